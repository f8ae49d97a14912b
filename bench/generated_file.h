// The default benchmark file: generated once by make_kml.py into the
// temporary folder and kept there for later runs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace orv::bench {

// The path of the generated file named `name`, made first when it is
// missing; "" when the generator fails.
inline std::string GeneratedBenchmarkFile(const std::string& name) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  if (std::filesystem::exists(path)) return path;
  const std::string command =
      "python3 '" + (std::filesystem::path(__FILE__).parent_path() / "make_kml.py").string() +
      "' '" + path + "'";
  return std::system(command.c_str()) == 0 ? path : std::string();
}

}  // namespace orv::bench

#include "tests/support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orv::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = base && *base ? base : "/tmp";
  tmpl += "/orvanta-test-XXXXXX";
  if (!::mkdtemp(tmpl.data())) {
    const int error = errno;
    // Without a folder of its own the test cannot go on, and there is nothing
    // to remove afterwards.
    ADD_FAILURE() << "cannot make a temporary folder " << tmpl << ": " << std::strerror(error);
    throw std::runtime_error("no temporary folder");
  }
  path_ = tmpl;
}

TempDir::~TempDir() {
  if (!path_.empty()) QDir(QString::fromLocal8Bit(path_.c_str())).removeRecursively();
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  const std::string full = path_ + "/" + name;
  std::ofstream(full, std::ios::binary) << bytes;
  return full;
}

std::string dataFile(const std::string& name) { return std::string(ORV_TEST_DATA) + "/" + name; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace orv::test

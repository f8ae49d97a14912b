// The fixed patterns of the program.
#pragma once

#include <array>
#include <string_view>

namespace orv {

inline constexpr std::string_view kNamePattern = "<name>(.*?)</name>";
inline constexpr std::string_view kLatitudePattern = "<latitude>(.*?)</latitude>";
inline constexpr std::string_view kLongitudePattern = "<longitude>(.*?)</longitude>";
inline constexpr std::string_view kCoordinatesPattern = "<coordinates>(.*?)</coordinates>";

// The items of the pattern list, in list order.
inline constexpr std::array<std::string_view, 4> kPresetPatterns = {
    kNamePattern, kLatitudePattern, kLongitudePattern, kCoordinatesPattern};

// Result table columns.
enum ResultColumn {
  kColNumber = 0,
  kColName,
  kColLongitude,
  kColLatitude,
  kColAltitude,
  kColLongitude1,
  kColLatitude1,
  kResultColumns
};

// File results table columns.
enum FileResultColumn {
  kFileColNumber = 0,
  kFileColName,
  kFileColLongitude,
  kFileColLatitude,
  kFileColPoint,
  kFileResultColumns
};

// Where the values of each preset go. Extraction into the result table puts
// a match's first group into `resultColumn`; a coordinates value is split at
// its commas instead, the first part into 经度 and the second into 纬度. The
// per-file search puts every whole match into `fileColumn`.
struct PresetColumns {
  std::string_view pattern;
  int resultColumn;  // -1: the value is split into kColLongitude and kColLatitude
  int fileColumn;
};

inline constexpr std::array<PresetColumns, 4> kPresetColumns = {{
    {kCoordinatesPattern, -1, kFileColPoint},
    {kNamePattern, kColName, kFileColName},
    {kLatitudePattern, kColLatitude1, kFileColLatitude},
    {kLongitudePattern, kColLongitude1, kFileColLongitude},
}};

// The preset that `pattern` equals byte for byte; null for any other pattern.
constexpr const PresetColumns* FindPreset(std::string_view pattern) {
  for (const PresetColumns& p : kPresetColumns)
    if (p.pattern == pattern) return &p;
  return nullptr;
}

// Finds every element start tag of a text (held by the hidden edit box).
inline constexpr std::string_view kTagPattern =
    R"re(<(\\s*)?((\w+:)?\w+)(\w+(\s*=\s*((["'])(\\["'tbnr]|[^\7])*?\7|\w+)|.{0})|\s)*?(\\/s*)?>)re";

}  // namespace orv

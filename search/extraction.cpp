#include "search/extraction.h"

#include "platform/regex.h"
#include "platform/text.h"
#include "search/presets.h"

namespace orv {

namespace {

enum class Preset { None, Coordinates, Name, Latitude, Longitude };

Preset presetOf(std::string_view pattern) {
  if (pattern == kCoordinatesPattern) return Preset::Coordinates;
  if (pattern == kNamePattern) return Preset::Name;
  if (pattern == kLatitudePattern) return Preset::Latitude;
  if (pattern == kLongitudePattern) return Preset::Longitude;
  return Preset::None;
}

}  // namespace

void ExtractPatternToResultTable(std::string_view pattern, std::string_view text,
                                 ByteTableModel& table) {
  Regex re;
  re.Compile(pattern, false);
  const Preset preset = presetOf(pattern);
  long long number = 0;
  re.ForEachMatch(text, 1, [&](const std::vector<Span>& g) {
    const std::string_view value = g[1].in(text);
    const int row = table.appendRow(decimal(++number));
    switch (preset) {
      case Preset::Coordinates: {
        // First part before the first comma; second part up to the next comma.
        // Without a comma the whole value is the longitude and the latitude is empty.
        const size_t first = value.find(',');
        table.setCell(row, kColLongitude, value.substr(0, first));
        if (first != std::string_view::npos) {
          const std::string_view rest = value.substr(first + 1);
          table.setCell(row, kColLatitude, rest.substr(0, rest.find(',')));
        }
        break;
      }
      case Preset::Name:
        table.setCell(row, kColName, value);
        break;
      case Preset::Latitude:
        table.setCell(row, kColLatitude1, value);
        break;
      case Preset::Longitude:
        table.setCell(row, kColLongitude1, value);
        break;
      case Preset::None:
        break;
    }
    return true;
  });
}

std::string CollectPatternValues(std::string_view pattern, std::string_view text) {
  Regex re;
  re.Compile(pattern, false);
  std::string result;
  re.ForEachMatch(text, 0, [&](const std::vector<Span>& g) {
    result += "\r\n";
    result += g[0].in(text);
    result += "\r\n";
    return true;
  });
  return result;
}

}  // namespace orv

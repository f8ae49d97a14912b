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

// Finds every element start tag of a text (held by the hidden edit box).
inline constexpr std::string_view kTagPattern =
    R"re(<(\\s*)?((\w+:)?\w+)(\w+(\s*=\s*((["'])(\\["'tbnr]|[^\7])*?\7|\w+)|.{0})|\s)*?(\\/s*)?>)re";

}  // namespace orv

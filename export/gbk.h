// The code page the MIF header declares (GBK, code page 936) for saved text.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace orv {

// `text` as GBK bytes, without byte-order mark. Encoded as GB18030, which gives
// the same bytes for every GBK character and still encodes every other
// character, so nothing is lost. nullopt when the system offers no encoder.
std::optional<std::string> EncodeGbk(const QString& text);

}  // namespace orv

// The code page the MIF header declares (GBK, code page 936) for saved text.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The outcome of encoding a text as GBK: its bytes, or why it cannot be.
struct GbkText {
  std::string bytes;  // the GBK bytes, no byte-order mark; empty on failure
  std::string error;  // empty when every character was encoded
  bool ok() const { return error.empty(); }
};

// `utf8` (the system code page) encoded as GBK exactly: every character once,
// none as a four-byte GB18030 code. A character that GBK cannot hold, or a
// byte that is not UTF-8, fails the whole text; `error` then names the line
// and the character (in Chinese, for the user) and `bytes` stays empty.
GbkText EncodeGbk(std::string_view utf8);

}  // namespace orv

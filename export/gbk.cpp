#include "export/gbk.h"

#include <iconv.h>

#include <cerrno>

namespace orv {

std::optional<std::string> EncodeGbk(const QString& text) {
  iconv_t cd = ::iconv_open("GB18030", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  QByteArray utf8 = text.toUtf8();
  char* in = utf8.data();
  size_t inLeft = static_cast<size_t>(utf8.size());
  // GB18030 needs at most four bytes per character, UTF-8 at least one, and
  // at most twice as many bytes as UTF-8 for any character.
  std::string out(inLeft * 2 + 16, '\0');
  size_t done = 0;
  while (inLeft > 0) {
    char* to = out.data() + done;
    size_t outLeft = out.size() - done;
    const size_t r = ::iconv(cd, &in, &inLeft, &to, &outLeft);
    done = out.size() - outLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else {
      // Qt gives well-formed UTF-8; should a byte still be refused, it
      // becomes U+FFFD rather than ending the text.
      static constexpr char kReplacement[] = "\x84\x31\xA4\x37";
      if (out.size() - done < 4) out.resize(out.size() + 16);
      out.replace(done, 4, kReplacement, 4);
      done += 4;
      ++in;
      --inLeft;
    }
  }
  ::iconv_close(cd);
  out.resize(done);
  return out;
}

}  // namespace orv

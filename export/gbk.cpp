#include "export/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace orv {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 when the
// bytes there are not one.
size_t utf8SequenceLength(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.empty()) return 0;
  const unsigned char c = b(0);
  size_t n = 0;
  unsigned lowest = 0;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    lowest = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    lowest = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  unsigned code = c & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b(i) & 0x3F);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

unsigned codePoint(std::string_view sequence) {
  const auto c = static_cast<unsigned char>(sequence[0]);
  unsigned code = c & (0x7F >> sequence.size());
  for (size_t i = 1; i < sequence.size(); ++i)
    code = (code << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  return code;
}

std::string lineOf(std::string_view text, size_t offset) {
  // CR LF, a lone LF and a lone CR each end a line, as the editor shows them.
  size_t line = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
      ++line;
  }
  return std::to_string(line);
}

std::string refusal(std::string_view text, size_t offset) {
  const std::string_view rest = text.substr(offset);
  const size_t n = utf8SequenceLength(rest);
  char code[32];
  if (n == 0) {
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(rest[0]));
    return "第" + lineOf(text, offset) + "行有不是UTF-8字符的字节 " + code;
  }
  std::snprintf(code, sizeof code, "U+%04X", codePoint(rest.substr(0, n)));
  return "第" + lineOf(text, offset) + "行的字符“" + std::string(rest.substr(0, n)) + "”(" + code +
         ")不能用GBK编码保存";
}

class Converter {
 public:
  Converter() : cd_(::iconv_open("GBK", "UTF-8")) {}
  ~Converter() {
    if (valid()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Appends the GBK bytes of `run` (no ASCII byte in it) to `out`; gives how
  // many bytes of `run` were encoded before a refusal, all of them on success.
  size_t append(std::string_view run, std::string& out) {
    char* in = const_cast<char*>(run.data());
    size_t inLeft = run.size();
    while (inLeft > 0) {
      // Every GBK code is at most as long as its UTF-8 sequence.
      const size_t done = out.size();
      out.resize(done + inLeft);
      char* to = out.data() + done;
      size_t outLeft = inLeft;
      const size_t r = ::iconv(cd_, &in, &inLeft, &to, &outLeft);
      out.resize(out.size() - outLeft);
      if (r == static_cast<size_t>(-1) && errno != E2BIG) break;
    }
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return run.size() - inLeft;
  }

 private:
  iconv_t cd_;
};

}  // namespace

GbkText EncodeGbk(std::string_view utf8) {
  GbkText result;
  Converter converter;
  if (!converter.valid()) {
    result.error = "系统没有GBK编码器";
    return result;
  }
  std::string& out = result.bytes;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    // ASCII is the same in GBK; only runs of other bytes go through iconv.
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    const auto runEnd = std::find_if_not(utf8.begin() + i, utf8.end(), isAscii);
    const size_t asciiEnd = static_cast<size_t>(runEnd - utf8.begin());
    out.append(utf8.data() + i, asciiEnd - i);
    i = asciiEnd;
    if (i == utf8.size()) break;
    const auto otherEnd = std::find_if(utf8.begin() + i, utf8.end(), isAscii);
    const std::string_view run = utf8.substr(i, static_cast<size_t>(otherEnd - utf8.begin()) - i);
    // Each sequence is checked first: iconv would take some malformed ones.
    for (size_t k = 0; k < run.size();) {
      const size_t n = utf8SequenceLength(run.substr(k));
      if (n == 0) {
        result = GbkText{{}, refusal(utf8, i + k)};
        return result;
      }
      k += n;
    }
    const size_t encoded = converter.append(run, out);
    if (encoded < run.size()) {
      result = GbkText{{}, refusal(utf8, i + encoded)};
      return result;
    }
    i += run.size();
  }
  return result;
}

}  // namespace orv

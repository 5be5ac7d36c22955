#include <errno.h>
#include <iconv.h>

#include <map>
#include <tuple>
#include <string>
#include <utility>

#include "platform/codepage.h"

namespace platform {
namespace {

// iconv_t with the lifetime of a scope.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(handle_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

std::string CharsetName(int codepage) {
  if (codepage <= 0 || codepage == 65001) return "UTF-8";
  if (codepage == 1200) return "UTF-16LE";
  if (codepage == 28591) return "ISO-8859-1";
  if (codepage >= 28592 && codepage <= 28605) return "ISO-8859-" + std::to_string(codepage - 28590);
  if (codepage == 20127) return "ASCII";
  if (codepage == 20866) return "KOI8-R";
  if (codepage == 936) return "GBK";
  if (codepage == 950) return "BIG5";
  if (codepage == 932) return "SHIFT_JIS";
  if (codepage == 949) return "CP949";
  return "CP" + std::to_string(codepage);
}

// An open descriptor for a conversion, kept for the life of the thread: opening one costs more
// than converting a message. Null when iconv does not know a charset.
iconv_t CachedIconv(const std::string& to, const std::string& from) {
  thread_local std::map<std::pair<std::string, std::string>, Iconv> open;
  auto found = open.find({to, from});
  if (found == open.end()) {
    found = open.emplace(std::piecewise_construct, std::forward_as_tuple(to, from),
                         std::forward_as_tuple(to.c_str(), from.c_str()))
                .first;
  }
  if (!found->second.ok()) return nullptr;
  iconv(found->second.get(), nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  return found->second.get();
}

bool IsUtf8(int codepage) { return codepage <= 0 || codepage == 65001; }

// UTF-16 to UTF-8 without iconv, the common case natively; unpaired surrogates become '?'.
std::string Utf8OfUtf16(const std::u16string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xE000) {
      const bool paired =
          c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
      if (!paired) {
        out.push_back('?');
        continue;
      }
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Runs iconv over `in`, calling `on_bad` to skip an input sequence it cannot convert and
// append a replacement. Returns false when iconv reports something other than a bad sequence.
template <typename OnBad>
bool Convert(iconv_t cd, const char* data, std::size_t size, std::string* out, OnBad on_bad) {
  char* in = const_cast<char*>(data);
  std::size_t in_left = size;
  std::string buffer(size * 4 + 16, '\0');
  while (in_left > 0) {
    char* dst = &buffer[0];
    std::size_t dst_left = buffer.size();
    std::size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    out->append(buffer.data(), buffer.size() - dst_left);
    if (rc != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    if (errno != EILSEQ && errno != EINVAL) return false;
    std::size_t skip = on_bad(in, in_left, out);
    in += skip;
    in_left -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

}  // namespace

std::u16string ToUtf16(const std::string& text, int codepage, bool* ok) {
  if (ok) *ok = true;
  if (text.empty()) return {};
  iconv_t cd = CachedIconv("UTF-16LE", CharsetName(codepage));
  if (!cd) {
    if (ok) *ok = false;
    return {};
  }
  std::string bytes;
  bool done =
      Convert(cd, text.data(), text.size(), &bytes, [](const char*, std::size_t, std::string* out) {
        out->append("\xFD\xFF", 2);  // U+FFFD, little-endian
        return std::size_t{1};
      });
  if (!done && ok) *ok = false;
  std::u16string result(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < result.size(); ++i)
    result[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                      (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return result;
}

std::string FromUtf16(const std::u16string& text, int codepage, bool* ok) {
  if (ok) *ok = true;
  if (text.empty()) return {};
  if (IsUtf8(codepage)) return Utf8OfUtf16(text);
  iconv_t cd = CachedIconv(CharsetName(codepage), "UTF-16LE");
  if (!cd) {
    if (ok) *ok = false;
    return {};
  }
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  std::string result;
  bool done = Convert(cd, bytes.data(), bytes.size(), &result,
                      [](const char* at, std::size_t left, std::string* out) {
                        out->push_back('?');
                        // Skip a whole surrogate pair when the code page lacks its character.
                        if (left >= 4) {
                          unsigned hi = static_cast<unsigned char>(at[0]) |
                                        (static_cast<unsigned char>(at[1]) << 8);
                          unsigned lo = static_cast<unsigned char>(at[2]) |
                                        (static_cast<unsigned char>(at[3]) << 8);
                          if (hi >= 0xD800 && hi < 0xDC00 && lo >= 0xDC00 && lo < 0xE000)
                            return std::size_t{4};
                        }
                        return left >= 2 ? std::size_t{2} : left;
                      });
  if (!done && ok) *ok = false;
  return result;
}

int AnsiCodePage() { return 65001; }
int OemCodePage() { return 437; }

}  // namespace platform

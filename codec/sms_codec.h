// CSmsCodec: builds and parses SMS PDUs and smart messages. One per driver; it keeps its message
// request, PDU list, work fields and the received-message record between calls.
#pragma once
#include <string>

class CSmsCodec {
 public:
  // Alphabet classes returned by ClassifyText.
  static constexpr int TEXT_GSM7 = 9201;
  static constexpr int TEXT_8BIT = 9202;
  static constexpr int TEXT_UCS2 = 9203;

  // Character sets. Local text is 8-bit text in the encode (or decode) code page; binary data
  // travels as upper-case hex text.
  int ClassifyText(const std::string& text);
  std::string EncodeGsm7(const std::string& text);
  std::string DecodeGsm7(const std::string& hex);
  std::string EncodeUcs2(const std::string& text);
  std::string DecodeUcs2(const std::string& hex);

  // Windows code page numbers; 0 or below is the system's ANSI code page.
  int encode_code_page = 0;
  int decode_code_page = 0;
};

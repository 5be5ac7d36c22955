// CSmsCodec: the face of the codec layer. Its conversions take every input as an argument (the
// code page too) and return their result; the message builders are the plain functions of
// codec/submit_message.h (texts) and codec/smart_message.h (logos and ringtones). A driver
// keeps the record of the message it read last here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "codec/received_message.h"

class CSmsCodec {
 public:
  // Alphabet classes returned by ClassifyText.
  static constexpr int TEXT_GSM7 = 9201;
  static constexpr int TEXT_8BIT = 9202;
  static constexpr int TEXT_UCS2 = 9203;

  // How a message goes: stored in the phone, or sent.
  static constexpr int MODE_STORE = 9101;
  static constexpr int MODE_SEND = 9102;

  // A message has at most this many parts; longer input is refused.
  static constexpr int kMaxParts = 64;

  // Character sets. Local text is 8-bit text in the Windows code page `code_page` (0 or below:
  // the system's ANSI code page); binary data travels as upper-case hex text.
  static int ClassifyText(const std::string& text, int code_page);
  static std::string EncodeGsm7(const std::string& text, int code_page);
  static std::string DecodeGsm7(const std::string& hex, int code_page);
  static std::string EncodeUcs2(const std::string& text, int code_page);
  static std::string DecodeUcs2(const std::string& hex, int code_page);

  // Hex text. Reading never goes past the end of the text: a position past the end, or a pair
  // that is not two hex digits, reads as 0; a lone last digit is ignored.
  static std::string EncodeOctets(const std::string& text);
  static std::string DecodeOctets(const std::string& hex);
  static std::string HexOfBytes(const unsigned char* bytes, std::size_t count);
  static std::string HexOctet(int value);  // two digits of the low 8 bits
  static std::string HexWord(int value);   // four digits of the low 16 bits, high octet first
  // The low `octets` octets of the value, least significant first.
  static std::string HexLittleEndian(uint32_t value, int octets);
  static std::string SwapSemiOctets(const std::string& text);
  static int ReadOctet(const std::string& pdu, int position);

  // Telephone numbers as TP-DA/TP-OA address fields.
  struct Address {
    int type = 0x81;     // type of address octet: 0x91 international, 0x81 unknown
    int length = 0;      // number of digits
    std::string digits;  // semi-octets, padded with F
  };
  static Address EncodeAddress(const std::string& number);

  // Name of a Siemens object made from a file: no directory, its last extension replaced by
  // `extension` (".bmp", ".mid").
  static std::string SeoObjectName(const std::string& file_name, const std::string& extension);

  // A received message. The driver sets pdu, status and (for reads) index before
  // ParseReceivedPdu; the parser fills the rest.
  struct ReceivedSms {
    std::string pdu;    // hex text from the service centre field on
    int status = 0;     // +CMGR stat: 0 unread, 1 read, 2 stored unsent, 3 stored sent
    int index = 0;      // storage index; a status report's TP-MR replaces it
    std::string phone;  // sender, recipient of a report, or destination of a stored SUBMIT
    std::string text;   // for a status report: discharge time and " Delivered " / " Rejected "
    std::string time;   // YYMMDDhhmmss of the service centre time stamp
    int code = 0;       // 1 text, 3 autoshow, 4 flash, 5 8-bit data, 6 status report
    int delivered = 1;  // status reports: the transaction is complete (TP-ST 00 to 1F)
    ReceivedMessage decoded;  // everything the parser found, in UTF-16
  };
  ReceivedSms received;  // the message the driver read last

  // Decodes record.pdu into the record (ParseReceivedMessage, texts in `code_page`): 1, or -24
  // for a PDU text under 4 characters.
  static int ParseReceivedPdu(ReceivedSms& record, int code_page);
};

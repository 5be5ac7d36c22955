// CSmsCodec: builds and parses SMS PDUs and smart messages. One per driver; it keeps its message
// request, PDU list, work fields and the received-message record between calls.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/message_defaults.h"
#include "codec/mono_bitmap.h"
#include "codec/received_message.h"

struct MessageKind;
struct SubmitRequest;
struct SubmitMessage;

class CSmsCodec {
 public:
  // Alphabet classes returned by ClassifyText.
  static constexpr int TEXT_GSM7 = 9201;
  static constexpr int TEXT_8BIT = 9202;
  static constexpr int TEXT_UCS2 = 9203;

  // What the PDU list is for: stored in the phone, or sent.
  static constexpr int MODE_STORE = 9101;
  static constexpr int MODE_SEND = 9102;

  // The PDU list and the pieces hold this many parts; longer input is refused.
  static constexpr int kMaxParts = 64;

  // Character sets. Local text is 8-bit text in the encode (or decode) code page; binary data
  // travels as upper-case hex text.
  int ClassifyText(const std::string& text);
  std::string EncodeGsm7(const std::string& text);
  std::string DecodeGsm7(const std::string& hex);
  std::string EncodeUcs2(const std::string& text);
  std::string DecodeUcs2(const std::string& hex);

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

  // SMS-SUBMIT builders: 1, or a result code (rc::k...) with the PDU list not to be used. The
  // text builders run BuildTextMessage and BuildLongTextMessage (codec/submit_message.h) on the
  // message request, the text read in the encode code page, and take the PDUs into the list.
  // BuildEmsPdus builds the long text message (Code 2) and refuses any other Code.
  int BuildSubmitHeader();
  int BuildTextPdus();
  int BuildEmsPdus();

  // The dispatchers of the ringtone and logo Codes: each resolves the Code to its kind
  // (resolved_kind) by the table in codec/kinds.h and runs that kind's encoder and framing. 1,
  // or the encoder's or the framing's result code; -23 for a Code of another table.
  int EncodeRingtone();
  int EncodeLogo();

  // Logo encoders: load the picture named by logo_file (1, -47 unreadable, -23 for a picture or
  // operator code the format cannot carry) and leave its data for the kind's framing.
  int EncodeNokiaLogo();    // kinds 1001 to 1004: user_data
  int EncodeSiemensLogo();  // 1011: user_data (a 1-bit BMP file), object_name, object_type
  int EncodeAlcatelLogo();  // 1021: user_data, title
  int EncodeEmsPicture();   // 1041: pieces, piece_texts, piece_count

  // Ringtone encoders: take the form ConvertRingtone left in `ringtone` (1, or a result code)
  // and leave its data for the kind's framing.
  int EncodeNokiaRingtone();     // 2001: user_data, the ringing tone made from RTTTL
  int EncodeSiemensRingtone();   // 2011: user_data (the MIDI file), object_name, object_type
  int EncodeAlcatelRingtone();   // 2021: user_data (the iMelody text), an empty title
  int EncodeMotorolaRingtone();  // 2031: text, the checksummed ringtone text
  int EncodeEmsRingtone();       // 2041: pieces, piece_count (the iMelody sound element)

  // Name of a Siemens object made from a file: no directory, its last extension replaced by
  // `extension` (".bmp", ".mid").
  static std::string SeoObjectName(const std::string& file_name, const std::string& extension);

  // Decodes received.pdu into `received` (ParseReceivedMessage, texts in the decode code page):
  // 1, or -24 for a PDU text under 4 characters.
  int ParseReceivedPdu();

  // Message request, set by the driver before a builder runs; what an operation does not set
  // keeps its earlier value.
  std::string destination;  // "+" in front for an international number
  std::string text;
  std::string ringtone;  // ringtone text or file name
  // While a ringtone converted to MIDI is framed: `ringtone` names the private intermediate
  // file, and the object goes by kRingtoneMidiFile.
  bool converted_midi = false;
  std::string logo_file;  // picture file name
  int code = 0;           // message kind (the Code argument)
  int mode = MODE_SEND;
  int need_report = message_defaults::kNeedReport;  // ask for a status report (last part only)
  bool report_every_part = false;                   // text messages: every part asks for its report
  int validity = message_defaults::kValidityMinutes;  // minutes; 0 or below: no validity period
  // Windows code page numbers; 0 or below is the system's ANSI code page.
  int encode_code_page = 0;
  int decode_code_page = 0;
  // National language tables a text may use (the NationalLanguage property): 0 none, 1 to 13
  // that language's, -1 the language chosen per message.
  int national_language = 0;
  int mcc = message_defaults::kMobileMcc;
  int mnc = message_defaults::kMobileMnc;

  // PDU list: parts 0 to part_count - 1, in hex text. Entries past the count are stale.
  int part_count = 0;
  std::array<std::string, kMaxParts> pdus;

  // Work fields of the builders.
  std::string header;     // SMS-SUBMIT octets from the service centre field to TP-VP
  std::string user_data;  // the whole payload before it is cut into parts
  std::string udh;        // one part's user data header
  std::array<std::string, kMaxParts> pieces;  // what each part of a long or EMS message carries
  int dcs = 256;          // TP-DCS; outside 0 to 255 BuildSubmitHeader derives it from the text
  int udhi = 0;           // set TP-UDHI in the first octet
  int resolved_kind = 0;  // the Code after the dispatchers mapped it
  // Of an EMS message: the parts the encoder filled, and the text (hex) that follows the
  // information elements of each part.
  int piece_count = 0;
  std::array<std::string, kMaxParts> piece_texts;
  std::string title;        // Alcatel object title, hex text; may be empty
  std::string object_name;  // Siemens object: its name ("logo.bmp")
  std::string object_type;  // and its type text ("bmp")
  MonoBitmap picture;       // the last picture a logo encoder loaded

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
  ReceivedSms received;

 private:
  // Local text in the encode code page as UTF-16; bytes as Windows-1252 when the code page
  // cannot be converted.
  std::u16string LocalCharacters(const std::string& text);
  // GSM codes of local text, one byte each.
  std::string Gsm7Codes(const std::string& text);
  int BuildHeaderWithoutReport();
  // The message request of the text builders: the text in UTF-16 from the encode code page.
  SubmitRequest Request();
  // Takes a built message into the PDU list and the work fields; on failure the PDU list keeps
  // what it held. Returns `result`.
  int Adopt(int result, const SubmitMessage& message);
  // Fills the PDU list with header + body for each body, the last part's header asking for the
  // status report when one is wanted. -23 for more than kMaxParts bodies.
  int StoreParts(const std::vector<std::string>& bodies);
  // The concatenation element (8-bit reference) of part `sequence` (from 1) of `parts`.
  static std::string Concatenation(int reference, std::size_t parts, std::size_t sequence);
  int BuildLongText(int reference);
  // The reference of the next long text or EMS message.
  static int NextEmsReference();

  // The framings: each runs the kind's encoder and wraps what it leaves in the work fields into
  // the PDU list. 1, or a result code.
  int Frame(const MessageKind& kind);
  // The shared start of the smart messages: TP-DCS F5 (8-bit data, class 1), TP-UDHI as asked,
  // the SMS-SUBMIT header when asked (without a status report: StoreParts asks on the last
  // part), the work fields emptied, then the kind's encoder.
  int StartSmartMessage(const MessageKind& kind, bool with_udh = true, bool with_header = true);
  int FramePortMessage(const MessageKind& kind);    // Nokia: to an application port
  int FrameAlcatelObject(const MessageKind& kind);  // Alcatel: object element in every part
  int FrameSeoObject(const MessageKind& kind);      // Siemens "//SEO"; raw chunks for MODE_STORE
  int FrameEmsElements(int reference, const MessageKind& kind);
  int FrameTextMessage(const MessageKind& kind);  // one text message (Motorola ringtones)
};

// SMS TPDUs (3GPP TS 23.040) as the phone sees them: it checks what the host submits or stores,
// and builds what the network delivers (SMS-DELIVER, SMS-STATUS-REPORT). PDUs travel as upper-
// case hexadecimal text that begins with the service centre address field, as in PDU mode of
// 27.005.
#pragma once
#include <string>

namespace phonesim {

// Hexadecimal text <-> octets. FromHex fails on odd lengths and non-hex characters.
std::string ToHex(const std::string& octets);
bool FromHex(const std::string& hex, std::string* octets);

enum class TpduType { kDeliver = 0, kSubmit = 1, kStatusReport = 2 };

struct Tpdu {
  std::string service_centre;  // "+..." for an international number; empty when the field is 00
  TpduType type = TpduType::kDeliver;
  int first_octet = 0;
  int reference = 0;    // TP-MR (submit, status report)
  std::string address;  // TP-DA, TP-OA or TP-RA; "+" in front for type 0x91
  int address_type = 0x81;
  int pid = 0;
  int dcs = 0;
  std::string validity;        // TP-VP octets as given (submit)
  std::string timestamp;       // TP-SCTS octets (deliver, status report)
  std::string discharge_time;  // TP-DT octets (status report)
  int status = 0;              // TP-ST (status report)
  int udl = 0;
  std::string user_data;  // TP-UD octets, header included
  int tpdu_octets = 0;    // everything after the service centre field

  bool status_report_requested() const { return (first_octet & 0x20) != 0; }
  bool has_header() const { return (first_octet & 0x40) != 0; }
};

// Reads a PDU in hexadecimal text. False with `error` saying why when it is not a well-formed
// PDU whose user data length matches what follows it.
bool ParsePdu(const std::string& hex, Tpdu* pdu, std::string* error);

// The alphabet of a TP-DCS value: 0 GSM 7-bit, 1 8-bit data, 2 UCS2.
int DcsAlphabet(int dcs);

// The message text of a parsed PDU (user data header skipped) as UTF-8.
std::string MessageText(const Tpdu& pdu);

// Address field: length in digits, type, semi-octets. "+" in front gives type 0x91.
std::string EncodeAddress(const std::string& number);
// The service centre field: length in octets, type, semi-octets; "00" for an empty number.
std::string EncodeServiceCentre(const std::string& number);

// Semi-octet digits, swapped in each octet, F-padded ("4917" -> "9471").
std::string SwapDigits(const std::string& digits);

// Builds an SMS-DELIVER in hexadecimal text (service centre field first). `timestamp` is seven
// TP-SCTS octets.
std::string BuildDeliver(const std::string& service_centre, const std::string& sender, int pid,
                         int dcs, const std::string& timestamp, int udl,
                         const std::string& user_data, bool has_header, bool report_follows);

// Builds an SMS-STATUS-REPORT in hexadecimal text.
std::string BuildStatusReport(const std::string& service_centre, int reference,
                              const std::string& recipient, int recipient_type,
                              const std::string& timestamp, const std::string& discharge_time,
                              int status);

}  // namespace phonesim

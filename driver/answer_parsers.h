// One reader per query: what the driver takes out of a phone's answer, as a value. Each takes
// the answer as the channel gives it (information lines, then the final result) or, for the
// lines the phone sends unasked, the line itself. Nothing when the answer does not carry it.
#pragma once
#include <optional>
#include <string>
#include <vector>

// +CBC: connection state, charge. 0-100 on battery (a charge of 0 there means no battery:
// 102), 101 on the charger, 102 on external power; nothing for another state.
std::optional<int> BatteryLevel(const std::string& answer);
// +CSQ: the signal index as the phone gives it, 0-31 or 99 (unknown); nothing outside 0-99.
std::optional<int> SignalLevel(const std::string& answer);

// +COPS: mode, format, operator (and the access technology, which is not kept).
struct OperatorAnswer {
  int mode = 0;
  int format = 0;  // 0 long name, 1 short name, 2 numeric
  std::string name;
};
std::optional<OperatorAnswer> OperatorOf(const std::string& answer);
// The operator's numeric code (country and network code) when the +COPS answer is in the
// numeric format; nothing for a long or short name, whatever its characters ("3" is a name).
std::optional<std::string> NumericOperator(const std::string& answer);

// +CIMI: the subscriber identity, the first line of 5 to 15 digits.
std::optional<std::string> ImsiOf(const std::string& answer);
// The IMEI of an identity text: its first field ("490154203237518,SE393939TS" gives the IMEI).
std::string ImeiOf(const std::string& identity);

// +CPIN?: what the SIM waits for ("READY", "SIM PIN", "SIM PUK", "PH-SIM PIN", ...), trimmed.
std::optional<std::string> SimWaitsFor(const std::string& answer);
// The SIM PIN attempts left, as a modem tells them: +CPINR: SIM PIN,<left>,<first> (the
// standard's), +QPINC: "SC",<pin left>,<puk left> (Quectel) or ^CPIN: <code>,[<times>],<puk
// left>,<pin left>,... (Huawei).
std::optional<int> PinAttemptsLeft(const std::string& answer);

// +CCLK: the clock text "yy/MM/dd,hh:mm:ss[+-zz]" as the phone gives it.
std::optional<std::string> ClockText(const std::string& answer);
// +CSCA: the service centre number as the phone gives it (it may be in the phone's character
// set).
std::optional<std::string> ServiceCentre(const std::string& answer);

// +CPMS? / +CPBS? and the memory lists of +CPMS=: how full memory `memory` is, from the first
// group that names it (name, used, total).
struct MemoryUse {
  int used = 0;
  int total = 0;
};
std::optional<MemoryUse> MemoryUseOf(const std::string& answer, const std::string& prefix,
                                     const std::string& memory);
// The memory a +CPMS? answer names third: where the phone keeps the messages it receives.
std::optional<std::string> ReceiveMemory(const std::string& answer);
// The first memory a +CPMS? or +CPBS? answer names: the one in use.
std::optional<std::string> CurrentMemory(const std::string& answer, const std::string& prefix);

// +CPBR: one entry a line: place, number, number type, name (in the phone's character set).
// An international number (type 145) is given with its "+".
struct PhonebookEntry {
  int index = 0;
  std::string phone;
  std::string name;
};
std::vector<PhonebookEntry> PhonebookEntries(const std::string& answer);

// +CMGR: status, [alpha,] length, then the PDU line.
struct StoredPdu {
  int status = 0;       // as the phone keeps it: 0 unread, 1 read, 2 unsent, 3 sent
  int tpdu_length = 0;  // 0: an empty place
  std::string pdu;      // service centre field first; empty when the phone gave none
};
std::optional<StoredPdu> StoredPduOf(const std::string& answer);

// +CMGL: one message a header line and its PDU line: place, status, [alpha,] length, PDU.
struct ListedPdu {
  int index = 0;
  StoredPdu message;
};
std::vector<ListedPdu> MessageList(const std::string& answer);

// +CCFC: the number calls of `call_class` are forwarded to (a line for that class, or for all
// classes, whose status is active).
std::optional<std::string> ForwardedNumber(const std::string& answer, int call_class);

// +CMTI: / +CDSI: memory, place. Nothing for a place that is not a plain number.
struct AnnouncedPlace {
  std::string memory;
  int index = 0;
};
std::optional<AnnouncedPlace> AnnouncementOf(const std::string& line, const std::string& prefix);

// The caller's number: from a +CLIP: line, or from a +CLCC: line of a call coming in (a call
// this phone makes gives nothing).
std::optional<std::string> ClipCaller(const std::string& line);
std::optional<std::string> IncomingCallCaller(const std::string& line);

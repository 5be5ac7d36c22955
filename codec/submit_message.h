// The text message builders as plain functions: a request in, the SMS-SUBMIT PDUs out.
#pragma once
#include <string>
#include <vector>
#include "codec/message_defaults.h"

// What every message is sent with, whatever it carries.
struct MessageOptions {
  std::string destination;                          // "+" in front for an international number
  int need_report = message_defaults::kNeedReport;  // ask for a status report (last part only)
  bool report_every_part = false;  // with need_report: every part asks, so each can be followed
  int validity = message_defaults::kValidityMinutes;  // minutes; 0 or below: no validity period
  bool store = false;  // written into the phone rather than sent (Siemens objects go raw)
  int reference = 0;   // concatenation reference of the parts, low 8 bits used (16 for Siemens)
};

struct SubmitRequest : MessageOptions {
  std::u16string text;
  int code = 1;  // message kind: 1 to 5 (2 is the long text)
  // National language tables a text may use: 0 none, 1 to 13 that language's, -1 any.
  int language = 0;
};

struct SubmitMessage {
  int dcs = 0;
  bool udhi = false;
  std::string header;  // the last part's SMS-SUBMIT header
  std::vector<std::string> pdus;
};

// The SMS-SUBMIT octets from the service centre field to TP-VP, in hex text: 1, or -23 when
// TP-DA cannot carry the destination (the header is then empty).
int BuildSubmitHeaderText(const std::string& destination, bool report, int validity, bool udhi,
                          int dcs, std::string& header);

// Codes 1, 3, 4 and 5 (and the Motorola ringtone text): independent messages without a user
// data header. 1, or -23 (bad destination, more than 64 parts).
int BuildTextMessage(const SubmitRequest& request, SubmitMessage& message);

// Code 2: one message when the text fits, else concatenated parts. 1, or -23.
int BuildLongTextMessage(const SubmitRequest& request, SubmitMessage& message);

// The message of a text Code (1 to 5): Code 2 by BuildLongTextMessage with the next
// concatenation reference of the process (request.reference is not read), the others by
// BuildTextMessage. -23 for any other Code.
int BuildCodeMessage(SubmitRequest request, SubmitMessage& message);

// The next concatenation reference of a long text or EMS message; process-wide, so that two
// messages sent one after the other, from any control instance, do not share it.
int NextEmsReference();

// The number of parts the builders above would make of request.text, past the 64 they allow
// too, so that a text too long can be refused with its size before anything is sent.
std::size_t TextPartCount(const SubmitRequest& request);
std::size_t LongTextPartCount(const SubmitRequest& request);

// The program's commands. Each runs on a driver that is connected (or, for encode and time,
// that needs no phone) and prints through `out`; a failure says what went wrong.
#pragma once
#include <map>
#include <string>

#include "driver/mobile.h"
#include "tools/cli/failure.h"
#include "tools/cli/output.h"

namespace cli {

// Everything the command line gave a command.
struct Request {
  std::string number;                   // a phone number
  std::string text;                     // message text; "-" or none: standard input
  std::string file;                     // ringtone or picture file
  std::string ringtone_kind = "nokia";  // --kind
  std::string logo_kind = "nokia-picture";
  std::string storage;  // --storage; empty: the phone's current one
  std::string name;     // phone-book name
  std::string command;  // at: the raw AT command
  std::string digits;   // dtmf
  std::string server;   // time
  int server_port = 0;
  int index = 0;
  int parts = 1;  // send: the parts the text takes (PrepareMessage)
  // Seconds: each command its own, since the options share this record.
  int report_timeout = 600;
  int call_timeout = 30;
  int at_timeout = 10;
  bool flash = false;  // class 0: shown at once (--flash, --autoshow)
  bool autoshow = false;
  bool marked_flash = false;  // the text between U+0001 marks (--marked-flash)
  bool separate = false;      // independent messages rather than concatenated parts
  bool report = false;
  bool delete_after = false;  // inbox --delete
  bool join = false;          // inbox --join: the parts of long messages as one
  bool raw = false;           // read --raw: the text alone, as it is
  bool yes = false;           // ringtone, logo --yes: many parts may go without asking
  bool session = false;       // ussd --session: a menu's replies are asked for at the terminal
  bool no_reconnect = false;  // watch --no-reconnect: a lost link ends the watch
};

// send and encode, before the phone is touched: the text read (from standard input for "-" or
// none) and refused when it is not UTF-8 or takes more parts than a message may have.
Failure PrepareMessage(Request& q);

Failure Identify(CMobile& m, const Request& q, const Output& out);
Failure Send(CMobile& m, const Request& q, const Output& out);
Failure Encode(CMobile& m, const Request& q, const Output& out);
Failure Inbox(CMobile& m, const Request& q, const Output& out);
Failure Read(CMobile& m, const Request& q, const Output& out);
Failure Delete(CMobile& m, const Request& q, const Output& out);
Failure Watch(CMobile& m, const Request& q, const Output& out);
Failure PhonebookList(CMobile& m, const Request& q, const Output& out);
Failure PhonebookAdd(CMobile& m, const Request& q, const Output& out);
Failure PhonebookDelete(CMobile& m, const Request& q, const Output& out);
Failure Call(CMobile& m, const Request& q, const Output& out);
Failure Answer(CMobile& m, const Request& q, const Output& out);
Failure Hangup(CMobile& m, const Request& q, const Output& out);
Failure Dtmf(CMobile& m, const Request& q, const Output& out);
Failure Ringtone(CMobile& m, const Request& q, const Output& out);
Failure Logo(CMobile& m, const Request& q, const Output& out);
Failure Time(CMobile& m, const Request& q, const Output& out);
Failure At(CMobile& m, const Request& q, const Output& out);
Failure Ussd(CMobile& m, const Request& q, const Output& out);

// --kind names of ringtones and logos, with their Codes.
const std::map<std::string, int>& RingtoneKinds();
const std::map<std::string, int>& LogoKinds();

// "reference 17 (part 2 of 3)", or its JSON event, for a part the phone took.
void PrintSent(int part, int parts, int reference, const Output& out);

// The failure the driver's last error describes.
Failure LastFailure(const CMobile& m);
// The driver's last error as the phone's refusal of `setting` ("--storage ME").
Failure RefusedSetting(const CMobile& m, const std::string& setting);

}  // namespace cli

// CMobile, the phone driver: one per control. Its operations are split across the files of this
// folder by concern; this header holds the members they share.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codec/message_defaults.h"
#include "codec/sms_codec.h"
#include "driver/answer.h"
#include "driver/report_join.h"
#include "driver/unsolicited.h"
#include "link/connection.h"
#include "platform/services.h"

class CMobile {
 public:
  // The clock and devices the driver uses; a test passes its virtual clock and fakes.
  explicit CMobile(const platform::Services& services);
  virtual ~CMobile();

  // ---- Helpers every operation uses (answer.cpp, busy_guard.cpp, queries.cpp) ----

  // The busy guard: waits up to 20 rounds of 50 ms for the running operation to finish.
  // 0 when the driver is free, nonzero when it stayed busy.
  int WaitIdle();
  // Lets the host repaint and run its timers; drops keyboard and mouse input, keeps the rest.
  void PumpPaintMessages();
  // The answer judge: 1 when the answer ended with "OK"; otherwise -1 with the reason
  // (AnswerError, driver/answer.h) as the last error.
  int CheckAnswer(const std::string& answer);
  // Sends `command`: its answer when it ended with "OK"; otherwise nothing, with the reason as
  // the last error. The readers of driver/answer_parsers.h take the values out of it.
  std::optional<std::string> Query(const std::string& command, int timeout_ms = 2000);

  // ---- Connection and settings (connect.cpp, initialize.cpp) ----

  int Connect();
  int Disconnect();
  // 0 not connected, 1 connected but silent, 2 an operation is running, 3 the phone answers.
  int CheckConnection();
  // Bit 0 DTR, bit 1 RTS. While disconnected the flags are kept for the next Connect.
  int SetComDTRRTS(int flags);
  // 1 DSR on, 2 CTS on and DSR off, 0 neither, -1 failure.
  int GetComDSRCTS();
  // The initialisation sequence, run by Connect inside its frame.
  int Initialize();

  // ---- A link that heals (link_healing.cpp) ----

  // 1: a lost link is opened again and initialised anew, and the messages that came meanwhile
  // are reported; 0: a lost link stays lost until Disconnect or Connect.
  int AutoReconnect = 1;
  // The exchanges in a row without one byte from the phone that make its link lost.
  static constexpr int kSilentExchanges = 3;
  bool LinkLost() const { return link_.lost; }
  // Looks for the signs of a lost link after an operation or a pass; marks it lost, closes the
  // port and queues kLinkLost for the scan.
  void NoticeLostLink();
  // The memory the phone keeps new messages in (the third of "+CPMS?"); empty when it does not
  // say.
  std::string SMSReceiveStorage();
  // How long a booting phone is waited for while the link is set up.
  static constexpr uint32_t kBootPatienceMs = 30000;
  // The result code of what the SIM waits for (the text of +CPIN:): kOk when ready,
  // kPinRequired, kPukRequired, kPin2Required, kPuk2Required, kPhoneLockRequired, and
  // kSimFailure for a state it does not know.
  static int SimLockResult(const std::string& state);
  // How many tries of the SIM PIN remain, where the modem tells (sim_lock.cpp); -1 when it
  // does not.
  int PinAttempts();
  // Splits a "+CNMI: (0-2),(0-3),..." value list into at most `maximum` groups, each range
  // written out in full ("0-3" becomes "0,1,2,3"). Returns the number of groups.
  static int ExpandCnmiRanges(std::vector<std::string>& groups, const std::string& text,
                              int maximum);

  // ---- Phone information and clock (info.cpp, phone_text.cpp) ----

  std::string GetManufacturer();
  std::string GetModel();
  std::string GetIMEI();
  // The SIM's subscriber identity (AT+CIMI); empty on failure.
  std::string GetIMSI();
  std::string GetVersion();
  // 0-100 on battery, 101 and 102 on external power; -1 on failure.
  int GetBatteryLevel();
  // The signal index as the phone gives it (0-31, 99 unknown); -1 on failure.
  int GetSignalLevel();
  // The operator in numeric form (country code and network code).
  std::string GetNetInfo();
  std::string GetTime();
  int SetTime(const std::string& time);
  std::string GetSMSCNumber();
  int SetSMSCNumber(const std::string& number);
  // The raw pass-through: sends `command` with "\r" and returns the answer unjudged.
  std::string Command(const std::string& command, const std::string& exit, int timeout_ms);
  // Names and numbers between local text and the phone's character set.
  std::string DecodePhoneText(const std::string& text);
  std::string EncodePhoneText(const std::string& text);

  // ---- Phone book (phonebook.cpp) ----

  std::string PBGetStorage();
  int PBSetStorage(const std::string& storage);
  int PBGetCapacity();
  int PBGetCount();
  struct PhonebookRecord {
    int index = 0;
    std::string phone, name;
  };
  // What PBRead came to: 1 and the entry (an empty location has an empty phone and name), or
  // -1 with the reason in the last error. `asked` is false when the call was refused before the
  // phone was asked (a bad index, another operation running).
  struct EntryRead {
    int result = -1;
    std::optional<PhonebookRecord> entry;
    bool asked = false;
  };
  EntryRead PBRead(int index);
  // The entries of places `first` to `last` of the current phone book, names decoded, read in
  // ranges (AT+CPBR=a,b) of at most `chunk` places; a range the phone refuses is read again in
  // halves. 1, or -1 with the reason in the last error.
  int PBList(int first, int last, std::vector<PhonebookRecord>* entries, int chunk = 50);
  // An empty phone and name erase the entry.
  int PBSave(int index, const std::string& phone, const std::string& name);
  int PBDelete(int index);

  // ---- Voice calls and call forwarding (calls.cpp, call_forwarding.cpp) ----

  // 1 once the callee has answered; -1 otherwise, and the call is hung up.
  int CallDial(const std::string& phone, int timeout_s);
  // How the phone said the last dialled call ended ("BUSY", "NO ANSWER", "NO CARRIER",
  // "NO DIALTONE"); empty when it did not say.
  std::string dial_end;
  int CallAnswer();
  int CallHangup();
  int CallSendDTMF(const std::string& tones);
  int CallFRegister(int reason, int call_class, const std::string& phone, int time_s);
  // The number calls of `call_class` are forwarded to; empty when none.
  std::string CallFQuery(int reason, int call_class);
  int CallFErasure(int reason, int call_class);

  // ---- USSD (ussd.cpp) ----

  // Sends a USSD string ("*100#") and returns the network's answer; the empty text and -1 as
  // the last error's sign on failure (kUssd* codes, or the link's). While a menu waits for its
  // reply (UssdState 1) a new request fails with kUssdSessionOpen.
  std::string USSDSend(const std::string& code);
  // Answers the menu the last answer opened; kUssdNoSession when none is open.
  std::string USSDReply(const std::string& text);
  // Ends an open menu (AT+CUSD=2). 1, or -1 with the reason.
  int USSDCancel();
  // 0 no session, 1 the network waits for a reply.
  int USSDState() const { return ussd_.waiting ? 1 : 0; }
  // A +CUSD: line the network sent unasked, for the unsolicited scan: its USSD, with the
  // session's state following it. Nothing when the line is not a USSD result.
  std::optional<NewUssd> TakeUssdLine(const std::string& line);

  // ---- Network time client (standard_time.cpp) ----

  // The time server's time as local standard time "yy/mm/dd,HH:MM:SS"; the empty text on
  // failure. An empty server or a port of 0 or less takes the next built-in server.
  std::string GetStandardTime(const std::string& server, int port);
  struct TimeServer {
    std::string host;
    std::string port;  // read as an integer
  };
  // A setting, not a property: used in turn when a call names no server.
  std::array<TimeServer, 8> time_servers = BuiltInTimeServers();

  // ---- Message store, submission and unsolicited results (message_store.cpp,
  //      message_submission.cpp, submission_engine.cpp, unsolicited.cpp) ----

  std::string SMSGetStorage();
  int SMSSetStorage(const std::string& storage);
  // Places in, and messages held by, the current message storage; -1 on failure.
  int SMSGetCapacity();
  int SMSGetCount();
  // Reads place `index` of the current storage; an empty slot or a message without a sender
  // gives -1 (MessageRead, below).
  struct MessageRead;
  MessageRead SMSRead(int index);
  int SMSDelete(int index);
  // Inner operations, run inside the caller's frame.
  int SetMessageStorage(const std::string& storage);
  // What reading one place of the current storage came to: the message was read and decoded
  // (into codec.received); the place is empty or does not exist; or it could not be read now
  // (a busy SIM, a lost answer, a garbled line), which a later try may mend. `error` is the
  // reason when the message was not read.
  struct SlotRead {
    enum Outcome { kRead, kEmpty, kLater } outcome;
    int error;
  };
  SlotRead ReadMessage(int index);

  // The reference (+CMGS) or storage index (+CMGW) the phone gave the last part; -1 on failure.
  int SMSSend(const std::string& phone, const std::string& text, int code);
  int SMSSave(const std::string& phone, const std::string& text, int code);
  // Every PDU text, each followed by CR LF; empty on failure.
  std::string SMSEncode(const std::string& phone, const std::string& text, int code);
  // A ringtone is its text, or the name of a file holding it (or of a MIDI file); a logo is a
  // picture file. They are sent as SMSSend sends; the encode operations give the user data of
  // every part, each followed by CR LF.
  int RingtoneSend(const std::string& phone, const std::string& ringtone, int code);
  std::string RingtoneEncode(const std::string& ringtone, int code);
  int LogoSend(const std::string& phone, const std::string& file, int code);
  std::string LogoEncode(const std::string& file, int code);
  // The submission engine: sends (MODE_SEND) or stores (MODE_STORE) the PDUs in their order;
  // with JoinReports, the parts that asked for a report are remembered under `destination`.
  int SubmitPdus(const std::vector<std::string>& pdus, int mode, const std::string& destination);
  // Told of each part the engine has handed over: its number from 1, the number of parts and
  // the reference (or storage index) the phone gave it. Set by a host that shows progress.
  std::function<void(int part, int parts, int reference)> part_submitted;
  // Asked before each part is handed over and while a dialled call is followed: true ends the
  // submission (the parts already taken stay sent) or hangs the call up, with the last error
  // -58. Set by a host that lets its user stop a long operation.
  std::function<bool()> stop_requested;

  // ---- Siemens object download (message_submission.cpp, siemens_download.cpp) ----

  // Writes a ringtone (a MIDI file, or a text converted to one) into place `index` of a Siemens
  // phone, Code 2011; a logo picture, Code 1011. 1 when every part was taken, -1 otherwise
  // (-40: not a Siemens Code).
  int RingtoneSave(const std::string& ringtone, int index, int code);
  int LogoSave(const std::string& file, int code);
  // Erases the phone's logo (Code 1011).
  int LogoReset(int code);

  // One pass over what the phone sent unasked: the event found (0 link closed, -1 busy, 1 nothing
  // new, or a scan_event) and what it tells (driver/unsolicited.h).
  ScanResult CheckUnsolicited();
  // What the scan keeps between passes: the announcements not read yet, the parts held.
  const UnsolicitedScan& scan() const { return scan_; }
  // Waits up to `timeout_ms` for a line the phone sends unasked that starts with `prefix` (one
  // that came before counts) and takes it, so the scan never sees it: a +CUSD: after its
  // command's OK, a boot line. Nothing when none came in time or the link failed.
  // `mark` (connection.UnsolicitedMark()) leaves out the lines that came before it.
  std::optional<std::string> WaitForUnsolicited(const std::string& prefix, int timeout_ms,
                                                uint64_t mark = 0);

  struct LastReadMessage {
    int index = 0;  // the place in the memory
    std::string phone, text, time;
    int status = 0;  // as the phone keeps it: 0 unread, 1 read, 2 unsent, 3 sent
    int code = 0;
    int reference = -1;  // a status report: the TP-MR of the message it tells of
    int zone = 0;        // the time's zone in quarter hours east of UTC
    // A part of a long message: `part` (from 1) of `parts` with the sender's reference; parts
    // 0 for a message that stands alone.
    int part = 0, parts = 0, concat_reference = -1;
    std::u16string units;  // the text as decoded, before the code page (to join parts whole)
  };
  // What SMSRead came to: 1 and the message, or -1 with the reason in the last error. `asked`
  // is false when the call was refused before the phone was asked (another operation running).
  struct MessageRead {
    int result = -1;
    std::optional<LastReadMessage> message;
    bool asked = false;
  };
  // Every message of the current storage in one exchange (AT+CMGL=4): place, status and the
  // message, in the phone's order. A place whose PDU does not decode is left out (and left in
  // the phone). 1, or -1 with the reason in the last error.
  int SMSList(std::vector<LastReadMessage>* messages);

  // Every unread message of the current memory (one AT+CMGL) becomes a pending read, so that
  // the scan's passes report each once: for a host that starts listening and wants what came
  // before. 1, or -1 with the reason.
  int ReportStoredUnread();
  // The parts of the messages sent on this link whose reports are joined (JoinReports 1).
  ReportJoiner sent_reports;

  // ---- Driver settings, forwarded by the control's properties of the same names ----

  int DecodePage = 0;
  int EncodePage = 0;
  int AutoHangup = 0;
  int AutoDeleteMsg = 0;
  int AutoDeleteReport = 1;
  std::string InitPIN;
  std::string InitCNMI;
  int SMSSendTimeout = 20;   // seconds
  int SMSSendDelayTime = 3;  // seconds
  int SMSSendTryTimes = 3;
  int SMSSendValidity = message_defaults::kValidityMinutes;
  int SMSSendNeedReport = message_defaults::kNeedReport;
  int ConnectionMode = 0;  // 0 infrared, 1 serial
  int ComBaudrate = 9600;
  int ComNumber = 1;
  int MobileMCC = message_defaults::kMobileMcc;
  int MobileMNC = message_defaults::kMobileMnc;
  // National language tables texts may use: 0 none, 1 to 13 that language's, -1 chosen per
  // message (codec/gsm7_languages.h).
  int NationalLanguage = 0;
  int JoinParts = 0;       // 1: the parts of a long message make one NewMsg
  int JoinTimeout = 3600;  // seconds a part waits for the rest, and a sent message its reports
  int JoinReports = 0;     // 1: the reports on a sent message's parts make one NewReport
  int USSDTimeout = 30;    // seconds a USSD request waits for the network's answer
  // Not a property: applied to the serial lines at Connect. Bit 0 DTR, bit 1 RTS.
  int control_lines = 3;

  // ---- Phone identity, learnt by Connect ----

  std::string message_storage;
  std::string model;
  std::string charset;  // "UCS2", "HEX", "PCCP437", "8859-1" or "GSM"
  std::string imei;     // emptied by Disconnect
  std::string manufacturer;

  // ---- State every operation shares ----

  int last_error = 1;
  // The number of the last "+CME ERROR:" or "+CMS ERROR:" CheckAnswer saw; 0 for other answers.
  int last_error_number = 0;
  // Connect: the phone refused the AT+CNMI setting (InitCNMI or the one chosen from its offer),
  // so new messages may go unannounced.
  bool new_message_reporting_refused = false;
  int busy = 0;
  CConnection connection;
  CSmsCodec codec;

  // What every wait and time-out of this driver reads.
  platform::Clock& clock() const { return *clock_; }

 private:
  // ---- Inner operations, run inside the caller's frame ----

  // Sends `command`: 1 when answered with "OK", otherwise -1 with the reason in last_error.
  int RunCommand(const std::string& command, int timeout_ms = 2000);
  // Opens the link as the settings say and runs the initialisation; closes it again when that
  // fails. 1, or -1 with the reason.
  int OpenAndInitialize();
  // The link event (scan_event::kLinkLost, kLinkRestored) the scan reports next; 0 for none.
  int NextLinkEvent();
  int SelectCharset(const std::string& name);
  std::string QueryMessageStorage();
  std::string QueryIMEI();
  std::string QueryManufacturer();
  std::string QueryModel();
  std::string QueryPhonebookStorage();
  static std::array<TimeServer, 8> BuiltInTimeServers();
  bool SetAllThreeMemories(const std::string& storage);
  // Decodes a stored PDU of place `index` into codec.received; the parser's result.
  int DecodeStoredPdu(int index, int status, int tpdu_length, const std::string& pdu);
  // Connect with JoinParts 1: the parts of long messages the phone keeps in its current memory
  // are held again, so that a restart loses none.
  void PickUpHeldParts();
  // Opens the object of `code` at `index` ("mid" 2011, "bmp" 1011, whose place is always 0) and
  // writes the chunks (raw, in hex) as its parts.
  int SiemensDownload(int code, int index, const std::vector<std::string>& chunks);
  // SMSList and ReportStoredUnread inside the caller's frame.
  int ListStoredMessages(std::vector<LastReadMessage>* messages);
  int RememberUnread();
  // Adds a pending read, as an announcement of `index` in `memory` would.
  void RememberAnnounced(bool report, const std::string& memory, int index);

  platform::Clock* clock_;
  UnsolicitedScan scan_;
  // What this link has learnt of USSD: how the modem takes requests, and whether a menu is
  // open. Forgotten when the link is opened again.
  struct UssdLink {
    enum Form { kUnknown, kPlain, kPacked } form = kUnknown;
    bool waiting = false;
  };
  UssdLink ussd_;
  // What is known of the link since Connect: whether it is up, lost and being restored (and
  // when it is tried next), the phone's identity and the start-up lines said so far.
  struct LinkWatch {
    bool up = false;
    bool lost = false;
    uint32_t pause = 0;
    uint32_t next_try = 0;
    std::string imei;
    uint64_t boot_signs = 0;
    std::vector<int> events;  // link events the scan has still to report
    uint32_t lost_at = 0;
    uint32_t last_look = 0;      // the last look whether the port's device is there
    bool seen_absent = false;    // ... and it was not
    bool searched = false;       // the other ports were looked through since the loss
    uint32_t last_probe = 0;     // the last question to an idle phone
    bool settings_lost = false;  // the phone answered with its power-on settings
  };
  LinkWatch link_;
  // Places of messages that were unread when Connect listed the memory (JoinParts 1).
  std::vector<int> unread_at_connect_;
  // The link came up: the signs are counted from here on.
  void LinkUp();
  // One pass while the link is lost: tries to restore it when the pause is over.
  int HealPass();
  bool RestoreLink();
  // After the link came back: every unread message of the memory becomes a pending read.
  void CatchUp();
  // A cheap look, every 200 ms, whether the lost port's device came back since it was gone.
  bool PortReturned(uint32_t now);
  // The phone of the lost link on another port the system lists, found by its IMEI.
  bool FindPhoneElsewhere();
  // On an idle link, now and then: asks the phone its new-message reporting; found back at
  // power-on, the phone restarted unheard. Also how a phone that hangs is found silent.
  void ProbeIdleLink();
  std::function<std::vector<platform::SerialPortName>()> list_ports_;
  // The AT+CNMI value the initialisation set; empty when none was taken.
  std::string reporting_set_;
  std::string UssdExchange(const std::string& text);
  // The text of a +CUSD: line's string in the local code page.
  std::string UssdText(const std::string& str, int dcs);

  // While the link is set up: sends `command` and, while the phone answers that it is not ready
  // yet (IsNotReadyAnswer), sends it again after a pause that doubles from 0.5 s to 8 s, until
  // kBootPatienceMs have passed since the first such answer of this set-up (slow_boot.cpp).
  std::string SendWhileBooting(const std::string& command, const std::string& exit, int timeout_ms);
  // A new set-up: the patience starts anew at its first "not ready".
  void StartBootPatience();
  std::optional<uint32_t> boot_wait_started_;

  // Inside Connect with InitPIN set: asks the SIM what it waits for and sends the PIN only for
  // "SIM PIN". 1 to go on; -1 with the reason when the SIM wants another code or refused it.
  int EnterPin();
  void SetNewMessageReporting();
  void ChooseCharset();
  void WaitForSim();
};

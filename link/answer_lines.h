// How the lines a phone sends are read: which ends an answer, which the phone sends unasked,
// which belong to the command; and the splitting of a line into its fields.
#pragma once
#include <string>
#include <vector>

// A final result: OK, ERROR, +CME ERROR: <n or text>, +CMS ERROR: <n>, +CEER ERROR: <n>,
// a vendor's own refusal, NO CARRIER, BUSY, NO ANSWER, NO DIALTONE, CONNECT [...]. Trailing
// blanks are ignored.
bool IsFinalResult(const std::string& line);
// A vendor's word for a refused command in place of ERROR ("COMMAND NOT SUPPORT", "TOO MANY
// PARAMETERS" of Huawei sticks): it ends the exchange as a refusal.
bool IsVendorRefusal(const std::string& line);
// A status line a module sends on its own that tells a host nothing it asked for: start-up
// words ("RDY", "Call Ready", "SMS Ready", "+QIND:", "+UUSTS:", ...) and the periodic reports
// of signal, mode and traffic (^RSSI, ^HCSQ, ^MODE, ^SRVST, ^DSFLOWRPT, ...). It is neither an
// answer nor worth keeping, unless the command asked for its name.
bool IsVendorNoise(const std::string& line, const std::vector<std::string>& asked);
// A line a phone or module says as it starts ("RDY", "^SYSSTART", "Call Ready", "SMS Ready",
// "PB DONE", "+QIND: SMS DONE", ...): said outside Connect, the phone has restarted and lost its
// settings. Not one `asked` names (the answer to a question).
bool IsBootSign(const std::string& line, const std::vector<std::string>& asked);
// The final results that tell how a call went (NO CARRIER, BUSY, NO ANSWER, NO DIALTONE,
// CONNECT [...]): they may come long after the dial, and are news whenever they come.
bool IsCallProgress(const std::string& line);

// The name of a result line shaped "+XXX:", "^XXX:" or "*XXX:" ("+CSQ" for "+CSQ: 17,99");
// empty for any other line.
std::string ResultName(const std::string& line);

// The names of the extended commands in a command line ("AT+CPBR=1;+CSQ" gives "+CPBR" and
// "+CSQ"; "AT^SBNW=..." gives "^SBNW"). Quoted values are skipped.
std::vector<std::string> CommandNames(const std::string& command);

// A line the phone sends unasked, unless the command asked for its name: RING and every
// "+XXX:", "^XXX:", "*XXX:" line.
bool LooksUnsolicited(const std::string& line, const std::vector<std::string>& asked);

// +CMT: and +CDS: hand a message over directly: the line after them is its PDU.
bool AnnouncesPduLine(const std::string& line);

// A message or report announcement (+CMTI:, +CMT:, +CDSI:, +CDS:): kept longest when the
// store of unsolicited lines is full.
bool IsMessageLine(const std::string& line);

// The lines of `text`: CR, LF or both end a line; empty lines are left out.
std::vector<std::string> SplitLines(const std::string& text);

// The fields of a line, split at commas outside double quotes. Quotes are kept.
std::vector<std::string> SplitFields(const std::string& line);

// The last line of an answer when it is a final result (or the prompt), else empty.
std::string FinalResult(const std::string& answer);
// The answer ended with "OK".
bool AnswerOk(const std::string& answer);
// The answer ended with the ">" prompt.
bool PromptSeen(const std::string& answer);

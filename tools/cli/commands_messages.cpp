// send, encode, inbox, read and delete: short messages out of and into the phone.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>

#include "base/result_codes.h"
#include "base/scan_events.h"
#include "codec/kinds.h"
#include "codec/submit_message.h"
#include "platform/codepage.h"
#include "tools/cli/commands.h"
#include "tools/cli/console.h"
#include "tools/cli/events.h"
#include "tools/cli/iso_time.h"
#include "tools/cli/settings.h"
#include "tools/cli/utf8_check.h"

namespace cli {
namespace {

constexpr int kPollMs = 200;

int CodeOf(const Request& q) {
  if (q.marked_flash) return text_code::kFlash;
  if (q.flash || q.autoshow) return text_code::kAutoShow;
  return q.separate ? text_code::kText : text_code::kLongText;
}

// The text from the argument, or all of standard input for "-" or none; one line break that
// ends the input (as echo leaves it) is not part of the message.
Failure ReadText(const Request& q, std::string* text) {
  if (!q.text.empty() && q.text != "-") {
    *text = q.text;
    return {rc::kOk, ""};
  }
  text->assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  if (!text->empty() && text->back() == '\n') text->pop_back();
  if (!text->empty() && text->back() == '\r') text->pop_back();
  if (text->empty()) return {rc::kBadArgument, "no text to send"};
  return {rc::kOk, ""};
}

// "1, 2 and 3" of the references of parts sent.
std::string References(const std::vector<int>& references) {
  std::string list;
  for (std::size_t i = 0; i < references.size(); ++i) {
    if (i > 0) list += i + 1 == references.size() ? " and " : ", ";
    list += std::to_string(references[i]);
  }
  return list;
}

// "parts 3 to 5", "part 5"
std::string PartRange(int first, int last) {
  if (first == last) return "part " + std::to_string(first);
  return "parts " + std::to_string(first) + " to " + std::to_string(last);
}

// Which parts of `parts` went, with their references.
std::string WhatWent(const std::vector<int>& references, int parts) {
  if (references.empty()) return "nothing was sent";
  if (static_cast<int>(references.size()) == parts)
    return parts == 1 ? "the message went (reference " + References(references) + ")"
                      : "all " + std::to_string(parts) + " parts went (references " +
                            References(references) + ")";
  return PartRange(1, static_cast<int>(references.size())) + " of " + std::to_string(parts) +
         " went (reference" + (references.size() > 1 ? "s " : " ") + References(references) + ")";
}

// What a second interrupt says while part `part` of `parts` is with the phone.
std::string InDoubt(const std::vector<int>& references, int part, int parts) {
  std::string words = "pagewren: interrupted again: " +
                      (parts > 1 ? "part " + std::to_string(part) + " of " + std::to_string(parts)
                                 : std::string("the message")) +
                      " may or may not have been sent (the phone had not confirmed it)";
  if (!references.empty()) words += "; " + WhatWent(references, parts);
  if (part < parts) words += "; " + PartRange(part + 1, parts) + " not sent";
  return words + "\n";
}

// Waits for the final delivery report on message `reference`: reports that the centre still
// tries are shown and waited past. Other events are left in the phone.
Failure AwaitReport(CMobile& m, int reference, int seconds, const Output& out) {
  const uint32_t start = m.clock().TickCount();
  while (m.clock().TickCount() - start < static_cast<uint32_t>(seconds) * 1000u) {
    if (Interrupted()) return {rc::kStopped, "interrupted before the final delivery report came"};
    const ScanResult found = m.CheckUnsolicited();
    if (found.event == 0) return {rc::kNotConnected, ""};
    if (found.report && found.report->index == reference) {
      PrintReport(*found.report, out);
      switch (StateOf(*found.report)) {
        case ReportState::kDelivered: return {rc::kOk, ""};
        case ReportState::kFailed:
          return {rc::kTransferFailure, "the message was not delivered: the centre gave up"};
        case ReportState::kPending: break;
      }
      continue;
    }
    m.clock().Sleep(kPollMs);
  }
  return {rc::kNoAnswer, "no final delivery report within " + std::to_string(seconds) + " s"};
}

const char* StatusName(int status) {
  switch (status) {
    case 0: return "unread";
    case 1: return "read";
    case 2: return "unsent";
    case 3: return "sent";
    default: return "unknown";
  }
}

// "part 2 of 3, reference 17" for a part of a long message; null for one standing alone.
Field PartOf(const CMobile::LastReadMessage& m) {
  if (m.parts == 0) return Field{"part", "", false, true};
  return Text("part", "part " + std::to_string(m.part) + " of " + std::to_string(m.parts) +
                          ", reference " + std::to_string(m.concat_reference));
}

// A status report shows under its place too; the reference it tells of is a field of its own.
Record MessageRecord(const std::string& storage, const CMobile::LastReadMessage& m, Field index,
                     Field part) {
  Record record = {Text("storage", storage),
                   index,
                   Text("status", StatusName(m.status)),
                   Text("phone", m.phone),
                   Text("time", MessageTime(m.time, m.zone)),
                   Text("kind", KindName(m.code)),
                   part,
                   Text("text", m.text)};
  if (m.reference >= 0) record.push_back(Number("reference", m.reference));
  return record;
}

Record MessageRecord(const std::string& storage, const CMobile::LastReadMessage& m) {
  return MessageRecord(storage, m, Number("index", m.index), PartOf(m));
}

// The memory a command works on: the one given, else the one the phone keeps new messages in
// (whatever an earlier program chose to read stays out of it).
Failure UseStorage(CMobile& m, const std::string& given, std::string* storage) {
  *storage = given;
  if (storage->empty()) storage->assign(m.SMSReceiveStorage());
  if (storage->empty()) *storage = "SM";
  if (m.SMSSetStorage(*storage) == 1) return {rc::kOk, ""};
  return RefusedSetting(m, "--storage " + *storage);
}

// +CMS ERROR: 321, invalid memory index: nothing is stored there.
constexpr int kCmsInvalidIndex = 321;

}  // namespace

void PrintSent(int part, int parts, int reference, const Output& out) {
  out.Line({Text("event", "sent"), Number("part", part), Number("parts", parts),
            Number("reference", reference)},
           "reference " + std::to_string(reference) +
               (parts > 1 ? " (part " + std::to_string(part) + " of " + std::to_string(parts) + ")"
                          : ""));
}

Failure PrepareMessage(Request& q) {
  std::string text;
  if (Failure f = ReadText(q, &text); f.code != rc::kOk) return f;
  if (const std::size_t at = InvalidUtf8At(text); at != std::string::npos)
    return {rc::kBadArgument,
            "the text is not UTF-8: invalid byte at offset " + std::to_string(at)};
  q.text = text;
  SubmitRequest request;
  request.text = platform::ToUtf16(text, kUtf8CodePage);
  request.code = CodeOf(q);
  const std::size_t parts =
      request.code == text_code::kLongText ? LongTextPartCount(request) : TextPartCount(request);
  if (parts > static_cast<std::size_t>(CSmsCodec::kMaxParts))
    return {rc::kBadArgument, "text too long: " + std::to_string(parts) + " parts, at most " +
                                  std::to_string(CSmsCodec::kMaxParts)};
  q.parts = static_cast<int>(parts);
  return {rc::kOk, ""};
}

Failure Send(CMobile& m, const Request& q, const Output& out) {
  m.SMSSendNeedReport = q.report ? 1 : 0;
  // Every part asks for its report and the driver joins them into the message's one state; the
  // wait below ends first, with its own words.
  m.JoinReports = q.report ? 1 : 0;
  m.JoinTimeout = q.report_timeout + 60;
  const bool progress = IsTerminal(stderr) && !out.json();
  std::vector<int> references;
  SetLastWords(InDoubt(references, 1, q.parts));
  m.part_submitted = [&](int part, int parts, int reference) {
    references.push_back(reference);
    SetLastWords(part < parts ? InDoubt(references, part + 1, parts) : std::string());
    if (progress && parts > 1) std::fprintf(stderr, "part %d of %d sent\n", part, parts);
    PrintSent(part, parts, reference, out);
  };
  m.stop_requested = [] { return Interrupted(); };
  const int result = m.SMSSend(q.number, q.text, CodeOf(q));
  SetLastWords("");
  m.part_submitted = nullptr;
  m.stop_requested = nullptr;
  if (result == -1 && m.last_error != rc::kStopped) {
    Failure failure = LastFailure(m);
    if (!references.empty())
      failure.detail = Meaning(failure.code) + "; " + WhatWent(references, q.parts);
    return failure;
  }
  const int sent = static_cast<int>(references.size());
  if (Interrupted())
    return {rc::kStopped, "interrupted: " + WhatWent(references, q.parts) +
                              (sent < q.parts ? "; " + PartRange(sent + 1, q.parts) + " not sent"
                                              : std::string())};
  if (!q.report) return {rc::kOk, ""};
  // One report for the whole message, under the reference of its last part.
  return AwaitReport(m, references.back(), q.report_timeout, out);
}

Failure Encode(CMobile& m, const Request& q, const Output& out) {
  m.SMSSendNeedReport = q.report ? 1 : 0;
  const std::string lines = m.SMSEncode(q.number, q.text, CodeOf(q));
  if (lines.empty()) return LastFailure(m);
  int part = 0;
  for (std::size_t at = 0, end; (end = lines.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string pdu = lines.substr(at, end - at);
    out.Line({Number("part", ++part), Text("pdu", pdu)}, pdu);
  }
  return {rc::kOk, ""};
}

namespace {

// A message as listed: what the driver read, and its text in UTF-16 for joining parts, so that
// a character cut between two parts comes out whole.
struct Listed {
  std::string storage;
  CMobile::LastReadMessage message;
  std::u16string text;
};

bool SameLongMessage(const Listed& a, const Listed& b) {
  return a.message.parts > 0 && a.storage == b.storage && a.message.phone == b.message.phone &&
         a.message.concat_reference == b.message.concat_reference &&
         a.message.parts == b.message.parts;
}

// The texts of a long message's parts (sorted by part) as one, a part the phone does not hold
// marked where it belongs.
std::string JoinedText(const std::vector<const Listed*>& parts, int count) {
  std::string text;
  std::u16string run;
  auto add = [&](const std::string& piece) {
    if (!text.empty()) text += ' ';
    text += piece;
  };
  std::size_t next = 0;
  for (int part = 1; part <= count; ++part) {
    while (next < parts.size() && parts[next]->message.part < part) ++next;  // a copy
    if (next < parts.size() && parts[next]->message.part == part) {
      run += parts[next++]->text;
      continue;
    }
    if (!run.empty()) add(platform::FromUtf16(run, kUtf8CodePage));
    run.clear();
    add(MissingPart(part, count));
  }
  if (!run.empty()) add(platform::FromUtf16(run, kUtf8CodePage));
  return text;
}

// The parts of each long message as one message: the index field lists where its parts are.
std::vector<Record> Joined(const std::vector<Listed>& listed) {
  std::vector<std::vector<const Listed*>> messages;
  for (const Listed& item : listed) {
    auto message = std::find_if(messages.begin(), messages.end(), [&](const auto& parts) {
      return SameLongMessage(*parts.front(), item);
    });
    if (message == messages.end())
      messages.push_back({&item});
    else
      message->push_back(&item);
  }
  std::vector<Record> records;
  for (std::vector<const Listed*>& parts : messages) {
    std::stable_sort(parts.begin(), parts.end(), [](const Listed* a, const Listed* b) {
      return a->message.part < b->message.part;
    });
    CMobile::LastReadMessage message = parts.front()->message;
    std::string indexes;
    for (const Listed* part : parts)
      indexes += (indexes.empty() ? "" : ",") + std::to_string(part->message.index);
    Field part = PartOf(message);
    if (message.parts > 0) {
      message.text = JoinedText(parts, message.parts);
      part = Text("part", std::to_string(message.parts) + " parts, reference " +
                              std::to_string(message.concat_reference));
    }
    records.push_back(MessageRecord(parts.front()->storage, message, Text("index", indexes), part));
  }
  return records;
}

}  // namespace

Failure Inbox(CMobile& m, const Request& q, const Output& out) {
  const std::vector<std::string> storages = q.storage == "all"
                                                ? std::vector<std::string>{"SM", "ME"}
                                                : std::vector<std::string>{q.storage};
  std::vector<Listed> listed;
  for (const std::string& given : storages) {
    std::string storage;
    if (Failure f = UseStorage(m, given, &storage); f.code != rc::kOk) return f;
    // The whole memory in one listing; a message that does not decode stays in the phone.
    std::vector<CMobile::LastReadMessage> messages;
    if (m.SMSList(&messages) != 1) return LastFailure(m);
    for (CMobile::LastReadMessage& message : messages) {
      std::u16string units = message.units;
      listed.push_back({storage, std::move(message), std::move(units)});
    }
  }
  std::vector<Record> records;
  if (q.join) {
    records = Joined(listed);
  } else {
    for (const Listed& item : listed) records.push_back(MessageRecord(item.storage, item.message));
  }
  out.Table(records);
  if (q.delete_after)
    for (const Listed& item : listed)
      if (m.SMSSetStorage(item.storage) != 1 || m.SMSDelete(item.message.index) != 1)
        return LastFailure(m);
  return {rc::kOk, ""};
}

Failure Read(CMobile& m, const Request& q, const Output& out) {
  std::string storage;
  if (Failure f = UseStorage(m, q.storage, &storage); f.code != rc::kOk) return f;
  const CMobile::MessageRead read = m.SMSRead(q.index);
  if (read.result != 1) {
    if (m.last_error == rc::kOk || m.last_error == rc::kBadPdu ||
        (m.last_error == rc::kPhoneError && m.last_error_number == kCmsInvalidIndex))
      return {rc::kNotFound, "no message at index " + std::to_string(q.index) + " in " + storage};
    return LastFailure(m);
  }
  if (q.raw && !out.json()) {
    // As it is, control characters included: the user asked for it.
    std::fwrite(read.message->text.data(), 1, read.message->text.size(), stdout);
    std::fputc('\n', stdout);
    return {rc::kOk, ""};
  }
  out.Block(MessageRecord(storage, *read.message));
  return {rc::kOk, ""};
}

Failure Delete(CMobile& m, const Request& q, const Output&) {
  std::string storage;
  if (Failure f = UseStorage(m, q.storage, &storage); f.code != rc::kOk) return f;
  if (m.SMSDelete(q.index) != 1) return LastFailure(m);
  return {rc::kOk, ""};
}

}  // namespace cli

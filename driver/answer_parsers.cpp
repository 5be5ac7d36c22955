#include "driver/answer_parsers.h"

#include "driver/answer.h"
#include "driver/received_pdu.h"
#include "link/answer_lines.h"

namespace {

// The fields of `answer` after `prefix` when there are at least `least` of them.
std::optional<std::vector<std::string>> Fields(const std::string& answer, const char* prefix,
                                               std::size_t least) {
  auto fields = AnswerFields(answer, prefix);
  if (!fields || fields->size() < least) return std::nullopt;
  return fields;
}

// A number as a field holds it: digits only, blanks around allowed.
std::optional<int> PlainNumber(const std::string& field) {
  const std::size_t first = field.find_first_not_of(' ');
  const std::size_t last = field.find_last_not_of(' ');
  if (first == std::string::npos || field.find_first_not_of("0123456789", first) <= last)
    return std::nullopt;
  return AnswerInt(field);
}

// A field without the blanks around it.
std::string PlainText(const std::string& field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return field.substr(first, field.find_last_not_of(' ') + 1 - first);
}

// Every line of `answer` that starts with `prefix`, the final result excluded.
std::vector<std::string> LinesWith(const std::string& answer, const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(answer))
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  return lines;
}

// Reads every header line of `prefix` and the PDU line after it.
template <typename Each>
void ForEachPduLines(const std::string& answer, const std::string& prefix, Each each) {
  PduLines lines;
  for (std::size_t at = answer.find(prefix); at != std::string::npos;
       at = answer.find(prefix, at + prefix.size()))
    if (ReadPduLines(answer, at, prefix.size(), &lines)) each(lines);
}

}  // namespace

std::optional<int> BatteryLevel(const std::string& answer) {
  const auto fields = Fields(answer, "+CBC:", 2);
  if (!fields) return std::nullopt;
  switch (AnswerInt((*fields)[0])) {
    case 0: {
      const int charge = AnswerInt((*fields)[1]);
      return charge == 0 ? 102 : charge;
    }
    case 1: return 101;
    case 2: return 102;
    default: return std::nullopt;
  }
}

std::optional<int> SignalLevel(const std::string& answer) {
  const auto fields = Fields(answer, "+CSQ:", 1);
  if (!fields) return std::nullopt;
  const int level = AnswerInt(fields->front());
  if (level < 0 || level > 99) return std::nullopt;
  return level;
}

std::optional<OperatorAnswer> OperatorOf(const std::string& answer) {
  const auto fields = Fields(answer, "+COPS:", 3);
  if (!fields) return std::nullopt;
  return OperatorAnswer{AnswerInt((*fields)[0]), AnswerInt((*fields)[1]), (*fields)[2]};
}

std::optional<std::string> NumericOperator(const std::string& answer) {
  const auto network = OperatorOf(answer);
  if (!network || network->format != 2 || network->name.empty()) return std::nullopt;
  return network->name;
}

std::optional<std::string> ImsiOf(const std::string& answer) {
  for (const std::string& line : SplitLines(answer)) {
    if (IsFinalResult(line)) break;
    const std::string text = line.substr(0, line.find_last_not_of(' ') + 1);
    if (text.size() >= 5 && text.size() <= 15 &&
        text.find_first_not_of("0123456789") == std::string::npos)
      return text;
  }
  return std::nullopt;
}

std::optional<std::string> SimWaitsFor(const std::string& answer) {
  const auto fields = Fields(answer, "+CPIN:", 1);
  if (!fields) return std::nullopt;
  const std::string state = PlainText(fields->front());
  if (state.empty()) return std::nullopt;
  return state;
}

std::optional<int> PinAttemptsLeft(const std::string& answer) {
  struct Form {
    const char* prefix;
    std::size_t field;  // where the PIN's count stands
    const char* code;   // what the first field must name, or nothing to take any
  };
  static const Form kForms[] = {
      {"+CPINR:", 1, "SIM PIN"}, {"+QPINC:", 1, "SC"}, {"^CPIN:", 3, nullptr}};
  for (const Form& form : kForms) {
    for (const std::string& line : LinesWith(answer, form.prefix)) {
      const auto fields = Fields(line, form.prefix, form.field + 1);
      if (!fields) continue;
      if (form.code && PlainText((*fields)[0]) != form.code) continue;
      if (const auto left = PlainNumber((*fields)[form.field])) return left;
    }
  }
  return std::nullopt;
}

std::string ImeiOf(const std::string& identity) {
  const std::vector<std::string> fields = SplitFields(identity);
  std::string imei = fields.front();
  if (imei.size() >= 2 && imei.front() == '"' && imei.back() == '"')
    imei = imei.substr(1, imei.size() - 2);
  return imei;
}

std::optional<std::string> ClockText(const std::string& answer) {
  const auto fields = Fields(answer, "+CCLK:", 1);
  if (!fields) return std::nullopt;
  // The clock text holds a comma between date and time, so it comes back as two fields.
  return fields->size() >= 2 ? (*fields)[0] + "," + (*fields)[1] : (*fields)[0];
}

std::optional<std::string> ServiceCentre(const std::string& answer) {
  const auto fields = Fields(answer, "+CSCA:", 1);
  if (!fields) return std::nullopt;
  return fields->front();
}

std::optional<MemoryUse> MemoryUseOf(const std::string& answer, const std::string& prefix,
                                     const std::string& memory) {
  const auto fields = AnswerFields(answer, prefix);
  if (memory.empty() || !fields) return std::nullopt;
  for (std::size_t i = 0; i + 2 < fields->size(); ++i)
    if ((*fields)[i] == memory)
      return MemoryUse{AnswerInt((*fields)[i + 1]), AnswerInt((*fields)[i + 2])};
  return std::nullopt;
}

std::optional<std::string> ReceiveMemory(const std::string& answer) {
  const auto fields = Fields(answer, "+CPMS:", 7);
  if (!fields) return std::nullopt;
  return (*fields)[6];
}

std::optional<std::string> CurrentMemory(const std::string& answer, const std::string& prefix) {
  const auto fields = AnswerFields(answer, prefix);
  if (!fields || fields->empty()) return std::nullopt;
  return fields->front();
}

std::vector<PhonebookEntry> PhonebookEntries(const std::string& answer) {
  std::vector<PhonebookEntry> entries;
  for (const std::string& line : LinesWith(answer, "+CPBR:")) {
    const auto fields = Fields(line, "+CPBR:", 4);
    if (!fields) continue;
    PhonebookEntry entry{AnswerInt((*fields)[0]), (*fields)[1], (*fields)[3]};
    if ((*fields)[2] == "145" && entry.phone.compare(0, 1, "+") != 0) entry.phone.insert(0, "+");
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<StoredPdu> StoredPduOf(const std::string& answer) {
  const std::size_t header = answer.find("+CMGR:");
  PduLines lines;
  // Status, alpha, length and the PDU line; some phones leave the alpha field out.
  if (header == std::string::npos || !ReadPduLines(answer, header, 6, &lines) ||
      lines.fields.size() < 2)
    return std::nullopt;
  return StoredPdu{AnswerInt(lines.fields[0]), lines.tpdu_length, lines.pdu};
}

std::vector<ListedPdu> MessageList(const std::string& answer) {
  std::vector<ListedPdu> list;
  ForEachPduLines(answer, "+CMGL:", [&list](const PduLines& lines) {
    // Index, status, alpha (when given), length; then the PDU line.
    if (lines.fields.size() < 3) return;
    const auto index = PlainNumber(lines.fields[0]);
    if (!index) return;
    list.push_back({*index, {AnswerInt(lines.fields[1]), lines.tpdu_length, lines.pdu}});
  });
  return list;
}

std::optional<std::string> ForwardedNumber(const std::string& answer, int call_class) {
  // One line per class: status, class, and for an active entry the number and its type. An
  // inactive line carries only two fields, so each line is read on its own.
  const std::string wanted = std::to_string(call_class);
  for (const std::string& line : LinesWith(answer, "+CCFC:")) {
    const auto fields = Fields(line, "+CCFC:", 3);
    if (fields && (*fields)[0] == "1" && ((*fields)[1] == wanted || (*fields)[1] == "7"))
      return (*fields)[2];
  }
  return std::nullopt;
}

std::optional<AnnouncedPlace> AnnouncementOf(const std::string& line, const std::string& prefix) {
  const auto fields = AnswerFields(line, prefix);
  if (!fields || fields->size() < 2) return std::nullopt;
  const auto index = PlainNumber((*fields)[1]);
  if (!index) return std::nullopt;
  return AnnouncedPlace{(*fields)[0], *index};
}

std::optional<std::string> ClipCaller(const std::string& line) {
  const auto fields = Fields(line, "+CLIP:", 1);
  if (!fields) return std::nullopt;
  return fields->front();
}

std::optional<std::string> IncomingCallCaller(const std::string& line) {
  // Index, direction (1: coming in), state, mode, multiparty, number, type.
  const auto fields = Fields(line, "+CLCC:", 7);
  if (!fields || AnswerInt((*fields)[1]) != 1) return std::nullopt;
  return (*fields)[5];
}

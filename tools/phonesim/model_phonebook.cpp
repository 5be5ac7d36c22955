// Phone books (27.007 +CPBS, +CPBR, +CPBW) and the call lists the phone keeps itself.
#include "tools/phonesim/charset.h"
#include "tools/phonesim/gsm_alphabet.h"
#include "tools/phonesim/model_state.h"
#include "tools/phonesim/pdu.h"

namespace phonesim {
namespace {

using Kind = CommandForm;

bool FitsGsm(const std::u16string& name) {
  std::string septets;
  return ToGsmSeptets(name, &septets);
}

// Octets the name takes on the SIM: GSM septets, or 0x80 and UCS2.
int SimLength(const std::u16string& name) {
  std::string septets;
  if (ToGsmSeptets(name, &septets)) return static_cast<int>(septets.size());
  return 1 + 2 * static_cast<int>(name.size());
}

// Phones that pass the SIM's alpha field through show a UCS2 name as "80", the UCS2 digits and
// the record's FF padding; other names as plain text.
std::string NameOut(const ModelState& s, const std::u16string& name) {
  if (!s.profile.wavecom_names) return s.Encode(name);
  if (FitsGsm(name)) return EncodeCharset(name, s.charset == "HEX" ? "8859-1" : s.charset);
  std::string out = "80" + EncodeCharset(name, "UCS2");
  for (int used = SimLength(name); used < s.profile.name_length; ++used) out += "FF";
  return out;
}

bool NameIn(const ModelState& s, const std::string& text, std::u16string* name) {
  if (!s.profile.wavecom_names) return DecodeCharset(text, s.charset, name);
  if (text.size() >= 2 && text.compare(0, 2, "80") == 0) {
    // Drop the record's FF padding; a character may itself end in FF.
    std::string digits = text.substr(2);
    std::size_t end = digits.size();
    while (end >= 2 && digits.compare(end - 2, 2, "FF") == 0) end -= 2;
    if (end % 4 == 2 && end + 2 <= digits.size()) end += 2;
    digits.resize(end);
    if (DecodeCharset(digits, "UCS2", name)) return true;
  }
  return DecodeCharset(text, s.charset == "HEX" ? "8859-1" : s.charset, name);
}

bool ValidNumber(const std::string& number) {
  return number.find_first_not_of("+0123456789*#pwPW,", 0) == std::string::npos &&
         number.find('+', 1) == std::string::npos;
}

Phonebook& Current(ModelState& s) { return s.phonebooks[s.phonebook]; }

Result Cpbs(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok({"+CPBS: (\"SM\",\"ME\",\"MC\",\"LD\",\"RC\")"});
  Result error;
  if (!s.SimReady(&error, false)) return error;
  if (c.form == Kind::kRead) {
    const Phonebook& book = Current(s);
    return Ok({"+CPBS: " + Quoted(s.phonebook) + "," + std::to_string(book.entries.size()) + "," +
               std::to_string(book.capacity)});
  }
  std::vector<Param> p;
  if (!SetParams(c, &p) || p.size() != 1 || !p[0].quoted) return Error();
  if (s.phonebooks.count(p[0].text) == 0) return Cme(cme::kNotAllowed);
  s.phonebook = p[0].text;
  return Ok();
}

Result Cpbr(ModelState& s, const AtCommand& c) {
  Result error;
  if (!s.SimReady(&error, false)) return error;
  Phonebook& book = Current(s);
  if (c.form == Kind::kTest)
    return Ok({"+CPBR: (1-" + std::to_string(book.capacity) + ")," +
               std::to_string(s.profile.number_length) + "," +
               std::to_string(s.profile.name_length)});
  std::vector<Param> p;
  int first, last;
  if (!SetParams(c, &p) || p.empty() || p.size() > 2 || !ParamInt(p[0], &first) ||
      (p.size() == 2 && !ParamInt(p[1], &last)))
    return Error();
  if (p.size() == 1) last = first;
  if (first < 1 || last < first || last > book.capacity) return Cme(cme::kInvalidIndex);
  const int limit = s.profile.phonebook_range_limit;
  if (limit > 0 && last - first >= limit) return Cme(cme::kNotAllowed);
  std::vector<std::string> lines;
  for (auto it = book.entries.lower_bound(first); it != book.entries.end() && it->first <= last;
       ++it)
    lines.push_back("+CPBR: " + std::to_string(it->first) + "," + Quoted(it->second.number) + "," +
                    std::to_string(it->second.type) + "," + Quoted(NameOut(s, it->second.name)));
  return Ok(lines);
}

Result Cpbw(ModelState& s, const AtCommand& c) {
  Result error;
  if (!s.SimReady(&error, false)) return error;
  Phonebook& book = Current(s);
  if (c.form == Kind::kTest)
    return Ok({"+CPBW: (1-" + std::to_string(book.capacity) + ")," +
               std::to_string(s.profile.number_length) + ",(129,145,161)," +
               std::to_string(s.profile.name_length)});
  std::vector<Param> p;
  if (!SetParams(c, &p) || p.empty() || p.size() > 4) return Error();
  if (!book.writable) return Cme(cme::kNotAllowed);
  int index = 0;
  if (p[0].present) {
    if (!ParamInt(p[0], &index)) return Error();
    if (index < 1 || index > book.capacity) return Cme(cme::kInvalidIndex);
  }
  if (p.size() == 1) {
    if (index == 0) return Error();
    book.entries.erase(index);
    return Ok();
  }
  BookEntry entry;
  entry.number = p[1].text;
  if (!ValidNumber(entry.number)) return Cme(cme::kInvalidDial);
  if (static_cast<int>(entry.number.size()) > s.profile.number_length)
    return Cme(cme::kDialStringTooLong);
  entry.type = NumberType(entry.number);
  if (p.size() > 2 && p[2].present && (!ParamInt(p[2], &entry.type) || entry.type > 255))
    return Error();
  if (p.size() > 3 && !NameIn(s, p[3].text, &entry.name)) return Cme(cme::kInvalidText);
  if (SimLength(entry.name) > s.profile.name_length) return Cme(cme::kTextTooLong);
  if (index == 0) {
    for (int i = 1; i <= book.capacity && index == 0; ++i)
      if (book.entries.count(i) == 0) index = i;
    if (index == 0) return Cme(cme::kMemoryFull);
  }
  book.entries[index] = entry;
  return Ok();
}

}  // namespace

void AddToCallList(ModelState& s, const std::string& list, const std::string& number) {
  Phonebook& book = s.phonebooks[list];
  std::map<int, BookEntry> shifted;
  for (const auto& [index, entry] : book.entries)
    if (index < book.capacity) shifted[index + 1] = entry;
  BookEntry entry;
  entry.number = number;
  entry.type = NumberType(number);
  shifted[1] = entry;
  book.entries.swap(shifted);
}

bool ExecutePhonebook(ModelState& s, const AtCommand& c, Result* r) {
  if (c.name == "+CPBS")
    *r = Cpbs(s, c);
  else if (c.name == "+CPBR")
    *r = Cpbr(s, c);
  else if (c.name == "+CPBW")
    *r = Cpbw(s, c);
  else
    return false;
  return true;
}

}  // namespace phonesim

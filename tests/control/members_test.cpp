/*
 * Holds the control's dispatch tables against the interface definition that PW_CONTROL_IDL names.
 * IdlDispatchMembers() reads that text and reduces the declarations to a name, a result letter and
 * parameter letters, keyed by DISPID, which the first test compares with Properties() and
 * Methods(). The other tests look names up in the same tables and run AboutBox through its table
 * entry.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "control/method_table.h"
#include "control/pagewren_ctrl.h"
#include "control/properties.h"
#include "tests/control/control_fixture.h"

namespace {

using testing_support::ControlTest;
using testing_support::RecordingSite;

struct IdlMember {
  std::string name;
  char type;           // 'I', 'S' or 'V'
  std::string params;  // type letters; "-" for a property
};

// An IDL type outside these three becomes '?', which is kept and compared like the letters.
char TypeLetter(const std::string& idl_type) {
  return idl_type == "long" ? 'I' : idl_type == "BSTR" ? 'S' : idl_type == "void" ? 'V' : '?';
}

// The members of _DPagewren as the type library declares them, by DISPID. A property is a
// propget/propput pair on one DISPID (a read-only one a propget alone); it is listed once, by its
// propget, with "-" as its parameters, or "-r" when it has no propput.
std::map<int, IdlMember> IdlDispatchMembers() {
  std::ifstream in(PW_CONTROL_IDL);
  std::stringstream text;
  text << in.rdbuf();
  std::string idl = text.str();
  // The newline matters: without it the search could stop at _DPagewrenEvents, whose name starts
  // the same. Cutting at the events interface keeps its DISPIDs out of the map.
  std::size_t begin = idl.find("dispinterface _DPagewren\n");
  std::size_t end = idl.find("dispinterface _DPagewrenEvents");
  EXPECT_NE(begin, std::string::npos);
  idl = idl.substr(begin, end - begin);
  // Help strings may hold brackets and parentheses of their own.
  idl = std::regex_replace(idl, std::regex(R"(,\s*helpstring\(\s*"[^"]*"\s*\))"), "");
  std::map<int, IdlMember> members;
  std::map<int, std::string> puts;
  // Groups: 1 DISPID, 3 propget or propput, 4 type, 5 name, 6 parameter list. The optional minus
  // sign lets AboutBox's -552 match.
  std::regex line(R"(\[id\((-?\d+)\)(, (propget|propput))?\]\s*(\w+) (\w+)\(([^)]*)\);)");
  for (std::sregex_iterator it(idl.begin(), idl.end(), line), last; it != last; ++it) {
    const std::smatch& m = *it;
    const int dispid = std::stoi(m[1]);
    if (m[3] == "propput") {
      EXPECT_TRUE(puts.emplace(dispid, m[5]).second) << "propput " << dispid << " twice";
      // Kept apart so that a propput may stand before or after its propget; the two are paired
      // after the scan.
      continue;
    }
    IdlMember member{m[5], TypeLetter(m[4]), "-"};
    // For a method group 3 took no part in the match and compares as an empty string, so it gets
    // here too.
    if (m[3] != "propget") {
      member.params.clear();
      // Keeps the type word and drops the name: "BSTR phone, long index" gives "SI".
      std::regex param(R"((\w+) \w+)");
      std::string list = m[6];
      for (std::sregex_iterator p(list.begin(), list.end(), param), none; p != none; ++p)
        member.params += TypeLetter((*p)[1]);
    }
    EXPECT_TRUE(members.emplace(dispid, member).second) << "DISPID " << dispid << " twice";
  }
  for (auto& [dispid, member] : members)
    if (member.params == "-" && !puts.count(dispid)) member.params = "-r";
  for (const auto& [dispid, name] : puts) {
    EXPECT_EQ(members.count(dispid), 1u) << "propput " << name << " without its propget";
    // operator[] would insert an empty member for an unknown DISPID and spoil the count the caller
    // checks.
    if (members.count(dispid)) {
      EXPECT_EQ(members[dispid].name, name);
    }
  }
  return members;
}

TEST(DispatchTable, TheTypeLibraryDeclaresEveryPropertyAndMethodTheControlAnswers) {
  std::map<int, IdlMember> idl = IdlDispatchMembers();
  // The loops below follow the control's tables, so a member declared in the type library alone
  // would show up here and nowhere else.
  EXPECT_EQ(idl.size(), 32u + 53u);  // properties; methods with AboutBox
  for (const CPropertyInfo& p : Properties()) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(idl.count(p.dispid), 1u);
    // The type library keeps the old spelling of DISPID 19.
    EXPECT_EQ(idl[p.dispid].name, p.dispid == kAutoHangup ? "AutoHangeup" : p.name);
    EXPECT_EQ(idl[p.dispid].type, static_cast<char>(p.type));
    EXPECT_EQ(idl[p.dispid].params, p.read_only ? "-r" : "-");
  }
  for (const CMethodInfo& m : Methods()) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(idl.count(m.dispid), 1u);
    EXPECT_EQ(idl[m.dispid].name, m.name);
    EXPECT_EQ(idl[m.dispid].type, static_cast<char>(m.result));
    EXPECT_EQ(idl[m.dispid].params, m.params);
  }
}

TEST(DispatchTable, NamesAreFoundIgnoringCaseAndAutoHangupAnswersBothSpellings) {
  struct Case {
    std::u16string name;
    int32_t dispid;
  } cases[] = {
      {u"SMSLastReadPhone", 1}, {u"decodepage", 27},
      {u"AutoHangup", 19},      {u"AUTOHANGEUP", 19},
      {u"InitPIN", 23},         {u"GetLastError", 66},
      {u"aboutbox", -552},      {u"AutoHang", kUnknownDispid},
      {u"", kUnknownDispid},    {u"NeedLogX", kUnknownDispid},
  };
  // Names match as a whole: the shortened "AutoHang", the longer "NeedLogX" and the empty name are
  // unknown.
  for (const Case& c : cases) EXPECT_EQ(FindDispid(c.name), c.dispid);
  for (const CPropertyInfo& p : Properties())
    EXPECT_EQ(FindDispid(testing_support::U(p.name)), p.dispid) << p.name;
  for (const CMethodInfo& m : Methods())
    EXPECT_EQ(FindDispid(testing_support::U(m.name)), m.dispid) << m.name;
}

class ControlMethods : public ControlTest {};

TEST_F(ControlMethods, AboutBoxShowsTheBoxThenLogs) {
  CPagewrenCtrl ctrl{system_.services()};
  RecordingSite site;
  ctrl.SetSite(&site);
  LogOn(ctrl);
  FindMethod(kAboutBoxDispid)->invoke(ctrl, {});
  EXPECT_EQ(site.calls, std::vector<std::string>{"AboutBox"});
  // The comparison is exact, so it also shows that switching the log on writes no entry of its
  // own.
  EXPECT_EQ(Log(), "CPagewrenCtrl::AboutBox()\r\n");
  // The site was declared after the control and is destroyed first; the control must not keep a
  // pointer to it.
  ctrl.SetSite(nullptr);
}

}  // namespace

// The phone book group: the listing of all five phone books, and an entry saved to and deleted
// from the SIM.
#include "demo/resource.h"
#include "tests/wine/demo_checks.h"

using namespace demo_ui;

namespace {

const wchar_t* const kHeadings[] = {
    L"<<<<<<<<<<<Missed Call>>>>>>>>\r\n", L"<<<<<<<<<<<Dialled Call>>>>>>>\r\n",
    L"<<<<<<<<<Received Call>>>>>>>>\r\n", L"<<<<<<<<<<<<<<SIM>>>>>>>>>>>>>\r\n",
    L"<<<<<<<<<<<<<Phone>>>>>>>>>>>>\r\n"};

// Refreshes the listing and waits until its last phone book (the phone's own, with more than
// ten entries) is listed to slot 10.
std::wstring RefreshedListing(const DemoSession& s) {
  Type(s.main, IDC_PB_LIST, L"");  // so the listing seen next is the new one
  Press(s.main, IDC_PB_REFRESH);
  std::wstring list;
  WaitFor(
      [&] {
        list = ItemText(s.main, IDC_PB_LIST);
        const size_t phone = list.find(kHeadings[4]);
        return phone != std::wstring::npos &&
               list.find(L"\r\n10   ", phone) != std::wstring::npos &&
               list.compare(list.size() - 2, 2, L"\r\n") == 0;
      },
      90000);
  return list;
}

// The lines listed under the SIM heading.
std::wstring SimSection(const std::wstring& list) {
  const size_t start = list.find(kHeadings[3]), end = list.find(kHeadings[4]);
  if (start == std::wstring::npos || end == std::wstring::npos || end < start) return {};
  return list.substr(start, end - start);
}

}  // namespace

void CheckPhoneBook(const DemoSession& s) {
  Type(s.main, IDC_PB_INDEX, L"7");
  Type(s.main, IDC_PB_PHONE, L"+4930123456");
  Type(s.main, IDC_PB_NAME, L"Demo Entry");
  Press(s.main, IDC_PB_SAVE);
  std::wstring said = NextMessage(s, 30000);
  Check("Save(SIM) of entry 7 says \"Successful.\"", said == L"Successful.", said);

  std::wstring list = RefreshedListing(s);
  size_t at = 0;
  bool ordered = true;
  for (const wchar_t* heading : kHeadings) {
    at = list.find(heading, at);
    ordered = ordered && at != std::wstring::npos;
    if (!ordered) break;
  }
  Check("the listing shows the five phone books' headings in order", ordered, list);
  // 250 SIM slots: only the first ten are listed.
  std::wstring sim = SimSection(list);
  Check("the SIM lists slots 1 to 10, entry 7 with its number and name",
        sim.find(L"\r\n 7   +4930123456    Demo Entry\r\n") != std::wstring::npos &&
            sim.find(L"\r\n10   ") != std::wstring::npos &&
            sim.find(L"\r\n11   ") == std::wstring::npos,
        sim);

  Press(s.main, IDC_PB_DELETE);
  said = NextMessage(s, 30000);
  Check("Delete(SIM) of entry 7 says \"Successful.\"", said == L"Successful.", said);
  sim = SimSection(RefreshedListing(s));
  Check("after Delete(SIM) slot 7 shows just its number",
        sim.find(L"\r\n 7   \r\n") != std::wstring::npos, sim);
}

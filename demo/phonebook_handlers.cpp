// The main dialog's phone book group: the listing of every phone book, and saving and deleting
// entries in the SIM's.
#include "demo/list_lines.h"
#include "demo/pagewren_demo_dlg.h"
#include "demo/resource.h"

namespace {

// Entries listed at most in each phone book.
constexpr long kMaxListedEntries = 10;

struct CPhoneBook {
  const wchar_t* storage;
  const wchar_t* heading;
};
const CPhoneBook kPhoneBooks[] = {
    {L"MC", L"<<<<<<<<<<<Missed Call>>>>>>>>\r\n"}, {L"LD", L"<<<<<<<<<<<Dialled Call>>>>>>>\r\n"},
    {L"RC", L"<<<<<<<<<Received Call>>>>>>>>\r\n"}, {L"SM", L"<<<<<<<<<<<<<<SIM>>>>>>>>>>>>>\r\n"},
    {L"ME", L"<<<<<<<<<<<<<Phone>>>>>>>>>>>>\r\n"},
};

}  // namespace

void CPagewrenDemoDlg::RefreshPhoneBook() {
  f_.pb_list.clear();
  DoDataExchange(CDataExchange::Write({IDC_PB_LIST}));
  for (const CPhoneBook& book : kPhoneBooks) {
    f_.pb_list += book.heading;
    // Shown at once, so a phone book the phone refuses still shows its heading.
    DoDataExchange(CDataExchange::Write({IDC_PB_LIST}));
    if (pagewren_.PBSetStorage(book.storage) < 0) continue;
    const long capacity = pagewren_.PBGetCapacity();
    ListSlots(
        capacity, kMaxListedEntries, pagewren_.PBGetCount(),
        [&](long slot, std::wstring* entry) {
          if (pagewren_.PBRead(slot) <= 0) return false;
          const std::wstring phone = pagewren_.GetPBLastReadPhone();
          const std::wstring name = pagewren_.GetPBLastReadName();
          // Phones read an empty location as a success with nothing in it: that is no entry,
          // and counting it would leave a real one further on unlisted.
          if (phone.empty() && name.empty()) return false;
          *entry = phone + kListGap + name;
          return true;
        },
        [&](const std::wstring& line) {
          f_.pb_list += line;
          DoDataExchange(CDataExchange::Write({IDC_PB_LIST}));
        });
  }
}

void CPagewrenDemoDlg::OnPhoneBookSave() {
  ReadFields();
  pagewren_.PBSetStorage(L"SM");  // a refusal shows in PBSave's result
  ShowResult(pagewren_.PBSave(f_.pb_index, f_.pb_phone, f_.pb_name));
}

void CPagewrenDemoDlg::OnPhoneBookDelete() {
  ReadFields();
  pagewren_.PBSetStorage(L"SM");
  ShowResult(pagewren_.PBDelete(f_.pb_index));
}

#include "control/pagewren_ctrl.h"

#include "control/host_text.h"
#include "link/log_file.h"
#include "platform/file.h"

namespace {

// The order in which construction hands the defaults to the driver. NeedLog is not among them:
// another control in the process may have switched the shared log on.
constexpr int32_t kConstructionOrder[] = {
    kConnectionMode,   kComNumber,        kComBaudrate,     kSMSSendNeedReport, kSMSSendTimeout,
    kSMSSendDelayTime, kSMSSendTryTimes,  kSMSSendValidity, kMobileMCC,         kMobileMNC,
    kAutoDeleteMsg,    kAutoDeleteReport, kAutoHangup,      kEncodePage,        kDecodePage};

// What window creation copies into the driver once more.
constexpr int32_t kWindowCreationCopies[] = {
    kConnectionMode,   kComNumber,       kComBaudrate,    kAutoDeleteMsg,     kAutoDeleteReport,
    kAutoHangup,       kMobileMCC,       kMobileMNC,      kSMSSendNeedReport, kSMSSendTimeout,
    kSMSSendDelayTime, kSMSSendTryTimes, kSMSSendValidity};

}  // namespace

CPagewrenCtrl::CPagewrenCtrl(const platform::Services& services) : mobile_(services) {
  CLogFile& log = DiagnosticLog();
  log.SetScramble(kLogScramble);
  log.SetFileName(platform::DefaultLogPath());
  // The settings added later start with the driver's own defaults, unlogged.
  for (const CPropertyInfo& p : Properties()) numbers_[p.dispid] = p.default_number;
  for (int32_t dispid : kConstructionOrder) {
    numbers_[dispid] = FindProperty(dispid)->default_number;
    RunChangeHandler(dispid);
  }
  modified_ = false;  // a new control holds nothing worth saving
}

CPagewrenCtrl::~CPagewrenCtrl() {
  Disconnect();  // its failure has no one to go to
}

CHostValue CPagewrenCtrl::GetProperty(int32_t dispid) const {
  const CPropertyInfo* p = FindProperty(dispid);
  if (!p) return {};
  if (dispid == kUSSDState) return CHostValue::Number(mobile_.USSDState());
  if (p->type == CHostValue::kNumber) return CHostValue::Number(numbers_[dispid]);
  return CHostValue::Text(texts_[dispid]);
}

void CPagewrenCtrl::PutProperty(int32_t dispid, const CHostValue& value) {
  const CPropertyInfo* p = FindProperty(dispid);
  if (!p || p->read_only || p->type != value.type) return;
  if (value.type == CHostValue::kNumber)
    numbers_[dispid] = value.number;
  else
    texts_[dispid] = value.text;
  if (dispid >= kFirstSettingId) RunChangeHandler(dispid);
}

void CPagewrenCtrl::RunChangeHandler(int32_t dispid) {
  const CPropertyInfo& p = *FindProperty(dispid);
  if (p.type == CHostValue::kNumber) {
    DiagnosticLog().Format("On%sChanged: %d\r", p.name, numbers_[dispid]);
  } else {
    std::string text = ToLocalText(texts_[dispid]);
    if (dispid == kInitPIN) text.assign(text.size(), '*');
    DiagnosticLog().Format("On%sChanged: %s\r", p.name, text.c_str());
  }
  CopyToDriver(dispid);
  modified_ = true;
}

void CPagewrenCtrl::CopyToDriver(int32_t dispid) {
  const CPropertyInfo& p = *FindProperty(dispid);
  if (p.number_setting) mobile_.*p.number_setting = numbers_[dispid];
  if (p.text_setting) mobile_.*p.text_setting = ToLocalText(texts_[dispid]);
  if (dispid == kNeedLog) DiagnosticLog().SetEnabled(numbers_[dispid]);
}

void CPagewrenCtrl::OnWindowCreated() {
  for (int32_t dispid : kWindowCreationCopies) CopyToDriver(dispid);
}

void CPagewrenCtrl::AboutBox() {
  if (site_) site_->ShowAboutBox();
  DiagnosticLog().Write("CPagewrenCtrl::AboutBox()\r\n");
}

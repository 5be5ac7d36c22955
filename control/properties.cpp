#include "control/properties.h"

namespace {
constexpr auto I = CHostValue::kNumber;
constexpr auto S = CHostValue::kText;
}  // namespace

// The one list of the control's properties, with the values a fresh control starts with. These
// differ from the driver's own starting values on purpose (a control is set up for a serial
// cable and a two-day validity); the control puts each one to the driver when it is created.
const std::vector<CPropertyInfo>& Properties() {
  static const std::vector<CPropertyInfo> table = {
      {kSMSLastReadPhone, "SMSLastReadPhone", S, 0, nullptr, nullptr},
      {kSMSLastReadText, "SMSLastReadText", S, 0, nullptr, nullptr},
      {kSMSLastReadTime, "SMSLastReadTime", S, 0, nullptr, nullptr},
      {kSMSLastReadStatus, "SMSLastReadStatus", I, 0, nullptr, nullptr},
      {kSMSLastReadCode, "SMSLastReadCode", I, 0, nullptr, nullptr},
      {kPBLastReadPhone, "PBLastReadPhone", S, 0, nullptr, nullptr},
      {kPBLastReadName, "PBLastReadName", S, 0, nullptr, nullptr},
      {kConnectionMode, "ConnectionMode", I, 1, &CMobile::ConnectionMode, nullptr},
      {kComNumber, "ComNumber", I, 1, &CMobile::ComNumber, nullptr},
      {kComBaudrate, "ComBaudrate", I, 9600, &CMobile::ComBaudrate, nullptr},
      {kSMSSendNeedReport, "SMSSendNeedReport", I, 0, &CMobile::SMSSendNeedReport, nullptr},
      {kSMSSendTimeout, "SMSSendTimeout", I, 40, &CMobile::SMSSendTimeout, nullptr},
      {kSMSSendTryTimes, "SMSSendTryTimes", I, 3, &CMobile::SMSSendTryTimes, nullptr},
      {kSMSSendValidity, "SMSSendValidity", I, 2880, &CMobile::SMSSendValidity, nullptr},
      {kMobileMCC, "MobileMCC", I, 0, &CMobile::MobileMCC, nullptr},
      {kMobileMNC, "MobileMNC", I, 0, &CMobile::MobileMNC, nullptr},
      {kAutoDeleteMsg, "AutoDeleteMsg", I, 0, &CMobile::AutoDeleteMsg, nullptr},
      {kAutoDeleteReport, "AutoDeleteReport", I, 1, &CMobile::AutoDeleteReport, nullptr},
      {kAutoHangup, "AutoHangup", I, 0, &CMobile::AutoHangup, nullptr},
      // NeedLog switches the process-wide log rather than a driver setting.
      {kNeedLog, "NeedLog", I, 0, nullptr, nullptr},
      {kInitPIN, "InitPIN", S, 0, nullptr, &CMobile::InitPIN},
      {kInitCNMI, "InitCNMI", S, 0, nullptr, &CMobile::InitCNMI},
      {kSMSSendDelayTime, "SMSSendDelayTime", I, 1, &CMobile::SMSSendDelayTime, nullptr},
      {kEncodePage, "EncodePage", I, 0, &CMobile::EncodePage, nullptr},
      {kDecodePage, "DecodePage", I, 0, &CMobile::DecodePage, nullptr},
      {kJoinParts, "JoinParts", I, 0, &CMobile::JoinParts, nullptr},
      {kJoinTimeout, "JoinTimeout", I, 3600, &CMobile::JoinTimeout, nullptr},
      {kNationalLanguage, "NationalLanguage", I, 0, &CMobile::NationalLanguage, nullptr},
      {kAutoReconnect, "AutoReconnect", I, 1, &CMobile::AutoReconnect, nullptr},
      {kUSSDState, "USSDState", I, 0, nullptr, nullptr, true},
      {kUSSDTimeout, "USSDTimeout", I, 30, &CMobile::USSDTimeout, nullptr},
      {kJoinReports, "JoinReports", I, 0, &CMobile::JoinReports, nullptr},
  };
  return table;
}

const CPropertyInfo* FindProperty(int32_t dispid) {
  for (const CPropertyInfo& p : Properties())
    if (p.dispid == dispid) return &p;
  return nullptr;
}

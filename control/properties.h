// The control's properties: DISPIDs, names, types and defaults, and the driver setting each one
// is copied to when the host writes it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "control/host_value.h"
#include "driver/mobile.h"

enum PropertyId : int32_t {
  // Plain values that SMSRead and PBRead fill; writing them changes only the stored value.
  kSMSLastReadPhone = 1,
  kSMSLastReadText = 2,
  kSMSLastReadTime = 3,
  kSMSLastReadStatus = 4,
  kSMSLastReadCode = 5,
  kPBLastReadPhone = 6,
  kPBLastReadName = 7,
  // Settings: each write runs a change handler.
  kConnectionMode = 8,
  kComNumber = 9,
  kComBaudrate = 10,
  kSMSSendNeedReport = 11,
  kSMSSendTimeout = 12,
  kSMSSendTryTimes = 13,
  kSMSSendValidity = 14,
  kMobileMCC = 15,
  kMobileMNC = 16,
  kAutoDeleteMsg = 17,
  kAutoDeleteReport = 18,
  kAutoHangup = 19,
  kNeedLog = 20,
  kInitPIN = 23,
  kInitCNMI = 24,
  kSMSSendDelayTime = 25,
  kEncodePage = 26,
  kDecodePage = 27,
  // Added after the methods, so their DISPIDs follow the last method's.
  kJoinParts = 77,
  kJoinTimeout = 78,
  kNationalLanguage = 79,
  kAutoReconnect = 80,
  kUSSDState = 84,  // read-only: the driver's session state
  kUSSDTimeout = 85,
  kJoinReports = 86,
};
constexpr int32_t kLastPropertyId = kJoinReports;
constexpr int32_t kFirstSettingId = kConnectionMode;

struct CPropertyInfo {
  int32_t dispid;
  const char* name;
  CHostValue::Type type;
  int32_t default_number;        // texts start empty
  int CMobile::*number_setting;  // the driver setting a write is copied to, if any
  std::string CMobile::*text_setting;
  bool read_only = false;  // the host may read it only; the control answers it from the driver
};

// In DISPID order.
const std::vector<CPropertyInfo>& Properties();
// nullptr for a DISPID that is no property.
const CPropertyInfo* FindProperty(int32_t dispid);

#include "tools/cli/settings.h"

#include "control/properties.h"

namespace cli {
const std::vector<SettingOption>& SettingOptions() {
  static const std::vector<SettingOption> options = {
      {"--send-timeout", kSMSSendTimeout, "seconds to wait for the phone to take each part"},
      {"--send-tries", kSMSSendTryTimes, "attempts for each part"},
      {"--send-delay", kSMSSendDelayTime, "least seconds between two submissions"},
      {"--validity", kSMSSendValidity, "validity period of sent messages in minutes (0: none)"},
      {"--mcc", kMobileMCC, "mobile country code for operator logos"},
      {"--mnc", kMobileMNC, "mobile network code for operator logos"},
      {"--auto-delete-msg", kAutoDeleteMsg, "1: delete new messages from the phone once read"},
      {"--auto-delete-report", kAutoDeleteReport, "1: delete delivery reports once read"},
  };
  return options;
}

int DefaultOf(int property) {
  const CPropertyInfo* info = FindProperty(property);
  return info ? info->default_number : 0;
}

Settings DefaultSettings() {
  Settings settings;
  for (const SettingOption& o : SettingOptions())
    settings.numbers[o.property] = DefaultOf(o.property);
  return settings;
}

void Apply(const Settings& settings, CMobile& mobile) {
  // Every number property first, so what the program does not offer keeps the control's default.
  for (const CPropertyInfo& p : Properties())
    if (p.number_setting) mobile.*p.number_setting = p.default_number;
  for (const auto& [property, value] : settings.numbers)
    if (const CPropertyInfo* p = FindProperty(property); p && p->number_setting)
      mobile.*p->number_setting = value;
  mobile.ComBaudrate = settings.baud;
  mobile.ConnectionMode = settings.infrared ? 0 : 1;
  mobile.InitCNMI = settings.cnmi;
  mobile.EncodePage = kUtf8CodePage;
  mobile.DecodePage = kUtf8CodePage;
}

}  // namespace cli

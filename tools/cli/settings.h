// The driver settings the program takes as options: the control's properties, with the
// control's defaults.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "control/properties.h"
#include "driver/mobile.h"

namespace cli {

// 65001: texts cross as UTF-8 on every system.
constexpr int kUtf8CodePage = 65001;

struct SettingOption {
  const char* option;  // "--send-timeout"
  int property;        // the control property's DISPID
  const char* help;
};
// The number settings a user may set.
const std::vector<SettingOption>& SettingOptions();
// The control's default for a property.
int DefaultOf(int property);

struct Settings {
  std::string port;  // --port, else PAGEWREN_PORT
  int baud = DefaultOf(kComBaudrate);
  bool infrared = false;
  bool json = false;
  bool verbose = false;
  std::string cnmi;            // InitCNMI; empty: the driver chooses
  std::map<int, int> numbers;  // property DISPID -> value, for every SettingOptions entry
};

// Settings with every option at the control's default.
Settings DefaultSettings();
// Copies the settings into the driver; texts cross in UTF-8 both ways.
void Apply(const Settings& settings, CMobile& mobile);

}  // namespace cli

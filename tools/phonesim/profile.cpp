#include "tools/phonesim/profile.h"

namespace phonesim {
namespace {

Profile Wavecom() {
  Profile p;
  p.name = "wavecom";
  p.manufacturer = "WAVECOM MODEM";
  p.model = "MULTIBAND  900E  1800";
  p.revision = "641b09gg.Q2406B 1266500 070104 17:06";
  p.charsets = {"GSM", "PCCP437", "HEX"};
  p.default_charset = "PCCP437";
  p.cnmi_ranges = "(0-3),(0-3),(0-3),(0-2),(0,1)";
  p.wavecom_names = true;
  return p;
}

Profile SonyEricsson() {
  Profile p;
  p.name = "sony-ericsson";
  p.manufacturer = "SONY ERICSSON";
  p.model = "T610";
  p.revision = "R1A081";
  p.charsets = {"GSM", "IRA", "8859-1", "UCS2"};
  p.default_charset = "GSM";
  p.cnmi_ranges = "(2),(0-3),(0,2),(0,1),(0)";
  p.empty_slot_zero_length = true;
  return p;
}

Profile MotorolaE365() {
  Profile p;
  p.name = "motorola-e365";
  p.manufacturer = "";
  p.model = "E365";
  p.revision = "R372_G_0D.41.1FR";
  p.charsets = {"8859-1", "GSM", "IRA", "UCS2"};
  p.cnmi_ranges = "(0-3),(0-3),(0-3),(0-2),(0,1)";
  return p;
}

Profile Siemens() {
  Profile p;
  p.name = "siemens";
  p.manufacturer = "SIEMENS";
  p.model = "S55";
  p.revision = "21";
  p.charsets = {"GSM", "UCS2"};
  p.default_charset = "GSM";
  p.cnmi_ranges = "(0-3),(0-3),(0,2,3),(0-2),(1)";
  p.siemens_objects = true;
  return p;
}

}  // namespace

bool FindProfile(const std::string& name, Profile* profile) {
  Profile p;
  if (name == "generic") {
  } else if (name == "wavecom") {
    p = Wavecom();
  } else if (name == "sony-ericsson") {
    p = SonyEricsson();
  } else if (name == "motorola-e365") {
    p = MotorolaE365();
  } else if (name == "siemens") {
    p = Siemens();
  } else if (name == "silent") {
    p.silent = true;
  } else if (name == "no-pdu") {
    p.pdu_mode = false;
  } else if (name == "slow-sim") {
    p.pin = "1234";
    p.sim_busy_ms = 3500;
  } else if (name == "noisy") {
    p.noise = {"+CREG: 1", "+CIEV: 2,3", "+CSSU: 0"};
  } else if (name == "chatty") {
    // A modem that reports signal, registration and its own state all the time.
    p.noise = {"^RSSI: 12", "+CREG: 1", "*EMRDY: 1", "+WIND: 4", "^BOOT:27217420,0,0,0,6"};
    p.noise_before = true;
    p.noise_interval_ms = 100;
  } else {
    return false;
  }
  p.name = name;
  *profile = p;
  return true;
}

std::vector<std::string> ProfileNames() {
  return {"generic", "wavecom", "sony-ericsson", "motorola-e365", "siemens",
          "silent",  "no-pdu",  "slow-sim",      "noisy",         "chatty"};
}

}  // namespace phonesim

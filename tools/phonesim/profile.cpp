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

// An EC25-class LTE module: it announces itself as it starts, counts message places from 0 and
// gives +CMS ERROR: 500 ("unknown error") for most refusals of SMS commands.
Profile Quectel() {
  Profile p;
  p.manufacturer = "Quectel";
  p.model = "EC25";
  p.revision = "Revision: EC25EFAR06A06M4G";
  p.imei = "861107030112345";
  p.charsets = {"GSM", "IRA", "UCS2"};
  p.default_charset = "GSM";
  p.cnmi_ranges = "(0-2),(0-3),(0,2),(0-2),(0,1)";
  p.boot_lines = {"RDY",       "+CFUN: 1",        "+CPIN: READY",
                  "+QUSIM: 1", "+QIND: SMS DONE", "+QIND: PB DONE"};
  p.message_memories = {"ME", "SM", "MT", "SR"};
  p.first_index = 0;
  p.cms_unknown_error = true;
  return p;
}

// A SIM800/SIM7600-class module: "Call Ready" and "SMS Ready" after the start, lines ending
// "\r\r\n", places from 0. Its operator here is named "3", which is a name, not a code.
Profile Simcom() {
  Profile p;
  p.manufacturer = "SIMCOM INCORPORATED";
  p.model = "SIMCOM_SIM7600E-H";
  p.revision = "Revision:SIM7600M22_V2.0";
  p.imei = "862636053012345";
  p.charsets = {"IRA", "GSM", "UCS2"};
  p.cnmi_ranges = "(0-2),(0-3),(0-2),(0-2),(0-1)";
  p.boot_lines = {"RDY", "+CPIN: READY", "SMS DONE", "PB DONE", "Call Ready", "SMS Ready"};
  p.cr_cr_lf = true;
  p.message_memories = {"SM", "ME", "SR"};
  p.first_index = 0;
  p.operator_numeric = "23420";
  p.operator_long = "3";
  p.operator_short = "3";
  return p;
}

// An E3372-class stick in AT mode: status lines every second, "COMMAND NOT SUPPORT" for what
// it lacks (no battery, no voice), places from 0, and +CPMS only with all three memories.
Profile HuaweiLte() {
  Profile p;
  p.manufacturer = "huawei";
  p.model = "E3372";
  p.revision = "21.180.01.00.00";
  p.imei = "866123031234567";
  p.charsets = {"IRA", "GSM", "UCS2"};
  p.cnmi_ranges = "(0-2),(0-3),(0,2),(0-2),(0,1)";
  p.noise = {"^RSSI: 18", "^HCSQ: \"LTE\",45,37,120,22", "^MODE: 7,17", "^SRVST: 2",
             "^DSFLOWRPT: 0000001E,00000000,00000000,0000000000000000,0000000000000000,"
             "00000000,00000000"};
  p.noise_interval_ms = 1000;
  p.noise_after_answers = false;
  p.unknown_command_result = "COMMAND NOT SUPPORT";
  p.refused_commands = {"+CBC", "+CLCC", "+VTS", "+CHUP", "+CCFC", "A", "D"};
  p.message_memories = {"SM", "ME", "SR"};
  p.first_index = 0;
  p.cpms_all_memories = true;
  p.ussd_packed = true;
  return p;
}

// A SARA-class module: with +CSCS="UCS2" it names the operator in UCS2 hex.
Profile Ublox() {
  Profile p;
  p.manufacturer = "u-blox";
  p.model = "SARA-U201";
  p.revision = "23.60";
  p.imei = "357520071234567";
  p.charsets = {"IRA", "GSM", "UCS2", "HEX", "8859-1"};
  p.cnmi_ranges = "(0-2),(0-3),(0-2),(0-2),(0,1)";
  p.boot_lines = {"+UUSTS: 0,0"};
  p.message_memories = {"MT", "ME", "SM", "SR"};
  p.operator_in_charset = true;
  p.operator_numeric = "20408";
  p.operator_long = "KPN";
  p.operator_short = "KPN";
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
  } else if (name == "quectel") {
    p = Quectel();
  } else if (name == "simcom") {
    p = Simcom();
  } else if (name == "huawei-lte") {
    p = HuaweiLte();
  } else if (name == "ublox") {
    p = Ublox();
  } else if (name == "silent") {
    p.silent = true;
  } else if (name == "no-pdu") {
    p.pdu_mode = false;
  } else if (name == "slow-sim") {
    p.pin = "1234";
    p.sim_busy_ms = 3500;
  } else if (name == "cold") {
    // A SIM800-class module just powered up: not ready for its first seconds.
    p.cold_ms = 5000;
    p.boot_lines = {"RDY", "Call Ready", "SMS Ready"};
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
  return {"generic", "wavecom",  "sony-ericsson", "motorola-e365", "siemens",
          "quectel", "simcom",   "huawei-lte",    "ublox",         "silent",
          "no-pdu",  "slow-sim", "cold",          "noisy",         "chatty"};
}

}  // namespace phonesim

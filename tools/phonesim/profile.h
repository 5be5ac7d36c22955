// What makes one simulated phone differ from another: identity, the character sets and +CNMI
// ranges it offers, the quirks drivers have to cope with, its SIM, its network and its memories.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace phonesim {

struct Profile {
  std::string name = "generic";

  // Identity (+CGMI, +CGMM, +CGMR, +CGSN). An empty manufacturer answers OK without a line.
  std::string manufacturer = "GENERIC";
  std::string model = "GSM Phone";
  std::string revision = "1.0";
  std::string imei = "490154203237518";
  std::string imsi = "262011234567890";  // +CIMI

  // +CSCS=? offers these, in order; AT&F selects `default_charset`.
  std::vector<std::string> charsets = {"GSM", "IRA", "8859-1", "PCCP437", "UCS2"};
  std::string default_charset = "IRA";
  // The +CNMI=? answer.
  std::string cnmi_ranges = "(0-2),(0-3),(0,2),(0-2),(0,1)";

  // Quirks.
  bool pdu_mode = true;          // false: AT+CMGF=0 is refused, +CMGF=? offers (1)
  bool silent = false;           // answers nothing at all
  bool siemens_objects = false;  // AT^SBNW stores ringtones and logos
  bool wavecom_names = false;    // phone-book names: "80" + UCS2 + FF padding, else plain text
  bool empty_slot_zero_length = false;  // +CMGR of an empty slot: "+CMGR: 0,,0" instead of 321
  std::vector<std::string> noise;       // unsolicited lines sent, in turn, after every answer
  uint32_t noise_delay_ms = 40;
  bool noise_before = false;            // a noise line also comes just before every answer
  uint32_t noise_interval_ms = 0;       // and, when not 0, one this often, answer or not
  bool noise_after_answers = true;      // false: the noise comes only on the interval
  std::vector<std::string> boot_lines;  // said once, unasked, as the module starts
  bool cr_cr_lf = false;                // lines end "\r\r\n" (some LTE firmware)
  // The final result of a command the phone does not know, instead of ERROR (Huawei sticks
  // say "COMMAND NOT SUPPORT"); `refused_commands` are answered so as well.
  std::string unknown_command_result;
  std::vector<std::string> refused_commands;
  bool cms_unknown_error = false;    // refusals of SMS commands come as +CMS ERROR: 500
  bool cpms_all_memories = false;    // AT+CPMS takes only the form naming all three memories
  bool operator_in_charset = false;  // +COPS names travel in the +CSCS set (UCS2 as hex)
  // USSD requests and answers are hex of packed septets, whatever +CSCS says (Huawei-class
  // sticks); a request in the character set is refused.
  bool ussd_packed = false;

  // SIM. An empty PIN means the SIM is not locked.
  std::string pin;
  std::string puk = "12345678";
  uint32_t sim_busy_ms = 0;  // SIM commands answer +CME ERROR: 14 this long after the PIN
  // A module still starting: this long after power-up its SIM and message commands answer
  // +CME ERROR: 14.
  uint32_t cold_ms = 0;

  // Timing of answers.
  uint32_t answer_delay_ms = 20;
  uint32_t submit_delay_ms = 1500;    // +CMGS: the network accepting a message
  uint32_t delivery_delay_ms = 2000;  // a message to the phone's own number coming back
  uint32_t report_delay_ms = 1000;    // the status report after the delivery
  uint32_t ussd_delay_ms = 1500;      // the network's answer to a USSD request, after the OK
  uint32_t ring_interval_ms = 4000;
  uint32_t ring_give_up_ms = 30000;  // an unanswered caller gives up

  // Network.
  std::string own_number = "+491700000001";
  std::string service_centre = "+491710760000";
  std::string operator_numeric = "26201";
  std::string operator_long = "Telekom.de";
  std::string operator_short = "TDG";

  // Memories: message stores and phone books with their capacities. "SR" holds status
  // reports: with it, a report +CNMI keeps goes there. Places count from `first_index`.
  std::vector<std::string> message_memories = {"SM", "ME"};
  int first_index = 1;
  int sm_capacity = 20;
  int me_capacity = 100;  // also "MT" and "SR"
  int phonebook_sm_capacity = 250;
  int phonebook_me_capacity = 500;
  int call_list_capacity = 10;    // MC, LD, RC
  int name_length = 18;           // octets of a name on the SIM
  int phonebook_range_limit = 0;  // +CPBR lists at most this many places at once (0: any)
  int number_length = 40;
};

// The named profiles: generic, wavecom, sony-ericsson, motorola-e365, siemens, quectel, simcom,
// huawei-lte, ublox, silent, no-pdu, slow-sim, cold, noisy, chatty. False for an unknown name.
bool FindProfile(const std::string& name, Profile* profile);
std::vector<std::string> ProfileNames();

}  // namespace phonesim

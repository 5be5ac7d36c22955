#include "tests/support/scripted_phone.h"

#include <algorithm>

namespace testing_support {

ScriptedPhone::ScriptedPhone() {
  line().on_write = [this](const std::string& command) { Answer(command); };
}

void ScriptedPhone::On(const std::string& command, std::vector<std::string> answers) {
  script_[command] = std::move(answers);
  used_[command] = 0;
}

void ScriptedPhone::Then(const std::string& command, const std::string& text, uint32_t delay_ms) {
  then_[command] = {text, delay_ms};
}

void ScriptedPhone::Attach(CMobile& mobile) {
  mobile.ConnectionMode = 1;
  mobile.connection.connection_mode = 1;
  mobile.connection.Connect();
}

void ScriptedPhone::Answer(const std::string& command) {
  commands.push_back(command);
  command_times.push_back(Now());
  if (echo) line().Feed(command);
  std::string answer = "OK";
  auto it = script_.find(command);
  if (it != script_.end() && !it->second.empty()) {
    std::size_t& n = used_[command];
    answer = it->second[std::min(n, it->second.size() - 1)];
    ++n;
  }
  if (!answer.empty()) line().Feed("\r\n" + answer + "\r\n", 10);
  auto later = then_.find(command);
  if (later != then_.end())
    line().Feed("\r\n" + later->second.first + "\r\n", later->second.second);
}

void ScriptOrdinaryPhone(ScriptedPhone& phone) {
  phone.On("AT+CGSN\r", {"351234567890123\r\n\r\nOK"});
  phone.On("AT+CGMI\r", {"SIEMENS\r\n\r\nOK"});
  phone.On("AT+CGMM\r", {"S55\r\n\r\nOK"});
  phone.On("AT+CNMI=?\r", {"+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)\r\n\r\nOK"});
  phone.On("AT+CSCS=?\r", {"+CSCS: (\"GSM\",\"IRA\",\"UCS2\")\r\n\r\nOK"});
  phone.On("AT+CPMS?\r", {"+CPMS: \"SM\",3,30,\"SM\",3,30,\"SM\",3,30\r\n\r\nOK"});
}

std::vector<std::string> OrdinaryConnectTranscript() {
  return {"AT\r",
          "AT&F\r",
          "ATE1\r",
          "ATV1\r",
          "ATQ0\r",
          "ATX4\r",
          "AT+CMEE=1\r",
          "AT+CMER=1\r",
          "AT+CGSN\r",
          "AT+CGMI\r",
          "AT+CGMM\r",
          "AT+CLIP=1\r",
          "AT+CMGF=0\r",
          "AT+CNMI=?\r",
          "AT+CNMI=2,3,0,1,0\r",
          "AT+CSCS=?\r",
          "AT+CSCS=\"UCS2\"\r",
          "AT+CPMS?\r"};
}

}  // namespace testing_support

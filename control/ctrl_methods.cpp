// The methods that do more than hand their arguments to the driver: the event timer, the
// properties they fill, their log entries, and the code pages of message and phone-book texts.
#include "control/host_text.h"
#include "control/pagewren_ctrl.h"
#include "link/log_file.h"
#include "base/result_codes.h"

int32_t CPagewrenCtrl::Connect() {
  const int32_t result = mobile_.Connect();
  DiagnosticLog().Format("Connect=%d\r\n", result);
  if (result == 1) {
    if (HasWindow())
      StartEvents();
    else
      DiagnosticLog().Write("Connect: GetSafeHwnd()==NULL\r\n");  // connected, but no events
  }
  return result;
}

int32_t CPagewrenCtrl::Disconnect() {
  const int32_t result = mobile_.Disconnect();  // the link's watch stops with it
  if (result == 1) {
    request_poll_ = nullptr;
    if (HasWindow()) {
      site_->KillTimer(kEventTimer);
      event_period_ = 0;
    } else
      DiagnosticLog().Write("Connect: GetSafeHwnd()==NULL\r\n");
  }
  DiagnosticLog().Format("Disconnect=0%d\r\n", result);
  return result;
}

std::u16string CPagewrenCtrl::GetNetInfo() {
  const std::string code = mobile_.GetNetInfo();
  // Only the properties change: the driver keeps its own values until the host writes them.
  if (code.size() == 5 && numbers_[kMobileMCC] == 0 && numbers_[kMobileMNC] == 0) {
    numbers_[kMobileMCC] = AnswerInt(code.substr(0, 3));
    numbers_[kMobileMNC] = AnswerInt(code.substr(3));
  }
  return FromLocalText(code);
}

int32_t CPagewrenCtrl::SetComDTRRTS(int32_t status) {
  const int32_t result = mobile_.SetComDTRRTS(status);
  DiagnosticLog().Format("SetComDTRRTS(%d)=%d", status, result);
  return result;
}

int32_t CPagewrenCtrl::GetComDSRCTS() {
  const int32_t result = mobile_.GetComDSRCTS();
  DiagnosticLog().Format("GetComDSRCTS()=%d", result);
  return result;
}

int32_t CPagewrenCtrl::PBRead(int32_t index) {
  const CMobile::EntryRead read = mobile_.PBRead(index);
  if (read.asked) last_entry_ = read.entry.value_or(CMobile::PhonebookRecord());
  texts_[kPBLastReadPhone] = FromLocalText(last_entry_.phone);
  texts_[kPBLastReadName] = FromMessageText(last_entry_.name);
  return read.result;
}

int32_t CPagewrenCtrl::PBSave(int32_t index, const std::u16string& phone,
                              const std::u16string& name) {
  std::string local_name;
  if (!ToMessageText(name, &local_name)) return -1;
  return mobile_.PBSave(index, ToLocalText(phone), local_name);
}

int32_t CPagewrenCtrl::SMSRead(int32_t index) {
  const CMobile::MessageRead read = mobile_.SMSRead(index);
  if (read.asked) last_message_ = read.message.value_or(CMobile::LastReadMessage());
  texts_[kSMSLastReadPhone] = FromLocalText(last_message_.phone);
  texts_[kSMSLastReadText] = FromMessageText(last_message_.text);
  texts_[kSMSLastReadTime] = FromLocalText(last_message_.time);
  numbers_[kSMSLastReadStatus] = last_message_.status;
  numbers_[kSMSLastReadCode] = last_message_.code;
  return read.result;
}

int32_t CPagewrenCtrl::SMSSend(const std::u16string& phone, const std::u16string& text,
                               int32_t code) {
  std::string local_text;
  if (!ToMessageText(text, &local_text)) return -1;
  return mobile_.SMSSend(ToLocalText(phone), local_text, code);
}

std::u16string CPagewrenCtrl::USSDSend(const std::u16string& code) {
  std::string local;
  if (!ToMessageText(code, &local)) return {};
  return FromMessageText(mobile_.USSDSend(local));
}

std::u16string CPagewrenCtrl::USSDReply(const std::u16string& text) {
  std::string local;
  if (!ToMessageText(text, &local)) return {};
  return FromMessageText(mobile_.USSDReply(local));
}

int32_t CPagewrenCtrl::SMSSave(const std::u16string& phone, const std::u16string& text,
                               int32_t code) {
  std::string local_text;
  if (!ToMessageText(text, &local_text)) return -1;
  return mobile_.SMSSave(ToLocalText(phone), local_text, code);
}

std::u16string CPagewrenCtrl::SMSEncode(const std::u16string& phone, const std::u16string& text,
                                        int32_t code) {
  std::string local_text;
  if (!ToMessageText(text, &local_text)) return {};
  return FromLocalText(mobile_.SMSEncode(ToLocalText(phone), local_text, code));
}

std::u16string CPagewrenCtrl::GetStandardTime(const std::u16string& server, int32_t port) {
  const std::string local_server = ToLocalText(server);
  const std::string time = mobile_.GetStandardTime(local_server, port);
  DiagnosticLog().Format("GetStandardTime(%s,%d) [%s]", local_server.c_str(), port, time.c_str());
  return FromLocalText(time);
}

bool CPagewrenCtrl::ToMessageText(const std::u16string& text, std::string* local) {
  bool ok = true;
  *local = ToLocalText(text, numbers_[kEncodePage], &ok);
  if (!ok) {
    mobile_.last_error = rc::kBadArgument;
    return false;
  }
  return true;
}

std::u16string CPagewrenCtrl::FromMessageText(const std::string& local) {
  return FromLocalText(local, numbers_[kDecodePage]);
}

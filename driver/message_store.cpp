// The phone's message memories: choosing one, its size, and reading and deleting messages.
#include "driver/mobile.h"
#include "driver/operation_frame.h"
#include "link/answer_lines.h"
#include "driver/received_pdu.h"
#include "link/result_codes.h"

std::string CMobile::SMSGetStorage() {
  OperationFrame frame(*this);
  return frame ? QueryMessageStorage() : std::string();
}

int CMobile::SetMessageStorage(const std::string& storage) {
  last_error = rc::kOk;
  if (storage.empty() || !SafeInCommand(storage, AtField::kQuoted)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  if (RunCommand(QuotedCommand("AT+CPMS=", storage)) != 1) return -1;
  message_storage = storage;
  return 1;
}

int CMobile::SMSSetStorage(const std::string& storage) {
  OperationFrame frame(*this);
  return frame ? SetMessageStorage(storage) : -1;
}

int CMobile::SMSGetCapacity() {
  OperationFrame frame(*this);
  return frame ? MemoryFigure(*this, QueryMessageStorage(), "AT+CPMS?\r", "+CPMS:", 2) : -1;
}

int CMobile::SMSGetCount() {
  OperationFrame frame(*this);
  return frame ? MemoryFigure(*this, QueryMessageStorage(), "AT+CPMS?\r", "+CPMS:", 1) : -1;
}

int CMobile::ReadMessage(int index) {
  last_error = rc::kOk;
  if (index <= 0) {
    last_error = rc::kBadArgument;
    return -1;
  }
  const std::string answer =
      connection.SendCommand("AT+CMGR=" + std::to_string(index) + "\r", "", 5000);
  if (!AnswerOk(answer) || ParseAnswer(answer, "+CMGR:") != 1 || field_count < 4) {
    CheckAnswer(answer);
    return -1;
  }
  const int tpdu_length = AnswerInt(fields[2]);
  CSmsCodec::ReceivedSms& received = codec.received;
  received = CSmsCodec::ReceivedSms();
  received.pdu = fields[3];
  received.index = index;
  received.status = AnswerInt(fields[0]);
  codec.decode_code_page = DecodePage;
  last_error = HoldsTpdu(received.pdu, tpdu_length) ? codec.ParseReceivedPdu() : rc::kBadPdu;
  if (last_error == rc::kOk || tpdu_length == 0) return 1;  // length 0: an empty slot
  CheckAnswer(answer);
  return -1;
}

int CMobile::SMSRead(int index) {
  OperationFrame frame(*this);
  if (!frame) return -1;
  sms_last_read = LastReadMessage();
  if (ReadMessage(index) != 1 || codec.received.phone.empty()) return -1;
  const CSmsCodec::ReceivedSms& received = codec.received;
  sms_last_read = {received.index, received.phone, received.text,
                   received.time,  received.status, received.code};
  return 1;
}

int CMobile::SMSDelete(int index) {
  if (index <= 0) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  return RunCommand("AT+CMGD=" + std::to_string(index) + "\r");
}

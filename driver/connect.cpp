// Opening and closing the link, and supervising it: Connect, Disconnect, CheckConnection and the
// serial control lines.
#include "driver/mobile.h"
#include "driver/command_text.h"
#include "driver/operation_frame.h"
#include "link/answer_lines.h"
#include "link/log_file.h"
#include "base/result_codes.h"
#include "platform/codepage.h"

int CMobile::Connect() {
  CLogFile& log = DiagnosticLog();
  log.Write("CMobile::Connect()\r");
  log.Format("CodePage=%d\r", platform::OemCodePage());
  if (!SafeInCommand(InitPIN, AtField::kQuoted) || !SafeInCommand(InitCNMI, AtField::kUnquoted)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  link_ = LinkWatch();  // a Connect ends the healing of an earlier link
  OperationFrame frame(*this);
  if (!frame) return -1;
  connection.baud_rate = ComBaudrate;
  connection.connection_mode = ConnectionMode;
  connection.port_number = ComNumber;
  if (OpenAndInitialize() != 1) return -1;
  scan_.ForgetAnnouncements();  // announcements of an earlier link
  unread_at_connect_.clear();
  if (JoinParts == 1) PickUpHeldParts();
  LinkUp();
  log.Write("CMobile::Connect()=1\r");
  return 1;
}

int CMobile::OpenAndInitialize() {
  if (connection.Connect() != 1) {
    last_error = connection.Status();
    return -1;
  }
  // Each link starts with an empty store of unsolicited lines: the scan starts at its beginning,
  // or a message of the new link would sit before where the old one's scan stopped, unseen.
  scan_.InputStarted();
  ussd_ = UssdLink();    // a new link may be another modem
  sent_reports.Clear();  // references are the phone's: another link counts anew
  if (connection.Serial()) connection.serial.SetDtrRts(control_lines);
  if (Initialize() != 1) {
    connection.Disconnect();
    return -1;
  }
  return 1;
}

int CMobile::Disconnect() {
  DiagnosticLog().Write("CMobile::Disconnect()\r");
  if (link_.lost) {
    // The port is closed already: ending the healing is all there is to do.
    link_ = LinkWatch();
    imei.clear();
    last_error = rc::kOk;
    return 1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  link_ = LinkWatch();
  if (connection.Disconnect() != 1) {
    last_error = connection.Status();
    return -1;
  }
  imei.clear();
  DiagnosticLog().Write("CMobile::Disconnect()=1\r");
  return 1;
}

int CMobile::CheckConnection() {
  last_error = rc::kOk;
  if (link_.lost) {
    last_error = rc::kLinkLost;
    return 1;
  }
  if (!connection.IsOpen()) return 0;
  if (busy) return 2;
  // Held while probing, so that a host call or timer tick reached from inside the wait cannot
  // read the probe's answer away or slip its own commands in between.
  busy = 1;
  int result = 3;
  if (!AnswerOk(connection.SendCommand("AT\r", "", 2000))) {
    // Ctrl-Z ends a message text the phone may still be waiting for.
    connection.SendCommand(std::string(1, '\x1A'), "", 2000);
    if (!AnswerOk(connection.SendCommand("AT\r", "", 2000))) result = 1;
  }
  busy = 0;
  NoticeLostLink();
  if (link_.lost) last_error = rc::kLinkLost;
  return result;
}

int CMobile::SetComDTRRTS(int flags) {
  if (CheckConnection() == 0) {
    control_lines = flags;
    return 1;
  }
  if (ConnectionMode == 0) {
    last_error = rc::kNotAllowed;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  connection.serial.SetDtrRts(flags);
  return 1;
}

int CMobile::GetComDSRCTS() {
  if (ConnectionMode == 0) {
    last_error = rc::kNotAllowed;
    return -1;
  }
  if (CheckConnection() == 0) {
    last_error = rc::kNotConnected;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  return connection.serial.GetDsrCts();
}

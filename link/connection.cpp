#include "link/connection.h"

#include "link/log_file.h"

Transport& CConnection::Selected() {
  if (Serial()) return serial;
  return infrared;
}

int CConnection::Connect() {
  CLogFile& log = DiagnosticLog();
  log.Write("CConnection::Connect()\r");
  log.Format("ConnectionMode=%d\r", connection_mode);
  log.Format("ComNumber=%d\r", port_number);
  log.Format("ComBaudrate=%d\r", baud_rate);
  serial.port_number = port_number;
  serial.baud_rate = baud_rate;
  Transport& transport = Selected();
  channel_.Attach(&transport);
  const int result = transport.Open();
  status = transport.Status();
  if (result == 1) channel_.Reset();
  log.Format("CConnection::Connect()=%d\r", result);
  return result;
}

int CConnection::Disconnect() {
  CLogFile& log = DiagnosticLog();
  log.Write("CConnection::Disconnect()\r");
  Transport& transport = Selected();
  const int result = transport.Close();
  status = transport.Status();
  if (result == 1) channel_.Reset();
  log.Format("CConnection::Disconnect()=%d\r", result);
  return result;
}

bool CConnection::NotifyReadable(std::function<void()> notice) {
  if (notice) return Selected().NotifyReadable(std::move(notice));
  serial.NotifyReadable(nullptr);
  infrared.NotifyReadable(nullptr);
  return false;
}

int CConnection::IsOpen() { return Selected().Ready() ? 1 : 0; }

std::string CConnection::SendCommand(const std::string& command, const std::string& exit,
                                     int timeout_ms) {
  std::string answer = channel_.SendCommand(command, exit, timeout_ms);
  status = channel_.Status();
  return answer;
}

std::optional<UnsolicitedStore::Taken> CConnection::WaitForUnsolicited(const std::string& prefix,
                                                                       int timeout_ms) {
  auto taken = channel_.WaitForUnsolicited(prefix, timeout_ms);
  status = channel_.Status();
  return taken;
}

std::string CConnection::ReadInput() {
  std::string bytes = channel_.ReadInput();
  status = channel_.Status();
  return bytes;
}

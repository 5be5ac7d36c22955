#include "link/connection.h"

#include "link/log_file.h"

int CConnection::Connect() {
  CLogFile& log = DiagnosticLog();
  log.Write("CConnection::Connect()\r");
  log.Format("ConnectionMode=%d\r", connection_mode);
  log.Format("ComNumber=%d\r", port_number);
  log.Format("ComBaudrate=%d\r", baud_rate);
  int result;
  if (Serial()) {
    serial.port_number = port_number;
    serial.baud_rate = baud_rate;
    result = serial.Open();
    status = serial.status;
  } else {
    result = infrared.Open();
    status = infrared.status;
  }
  log.Format("CConnection::Connect()=%d\r", result);
  return result;
}

int CConnection::Disconnect() {
  CLogFile& log = DiagnosticLog();
  log.Write("CConnection::Disconnect()\r");
  int result;
  if (Serial()) {
    result = serial.Close();
    status = serial.status;
  } else {
    result = infrared.Close();
    status = infrared.status;
  }
  log.Format("CConnection::Disconnect()=%d\r", result);
  return result;
}

int CConnection::IsOpen() {
  if (Serial()) return serial.IsOpen() ? 1 : 0;
  return infrared.IsOpen() ? 1 : 0;
}

std::string CConnection::SendCommand(const std::string& command, const std::string& exit,
                                     int timeout_ms) {
  std::string answer;
  if (Serial()) {
    answer = serial.SendCommand(command, exit, timeout_ms);
    status = serial.status;
  } else {
    answer = infrared.SendCommand(command, exit, timeout_ms);
    status = infrared.status;
  }
  return answer;
}

std::string CConnection::ReadInput() {
  std::string chunk;
  if (Serial()) {
    chunk = serial.Read();
    status = serial.status;
  } else {
    chunk = infrared.Read();
    status = infrared.status;
  }
  return chunk;
}

std::string& CConnection::Buffer() {
  return Serial() ? serial.receive_buffer : infrared.receive_buffer;
}

std::string CConnection::GetInput() const {
  return Serial() ? serial.receive_buffer : infrared.receive_buffer;
}

void CConnection::DropInput(int n) {
  if (n < 1) return;
  std::string& buffer = Buffer();
  if (static_cast<std::size_t>(n) >= buffer.size())
    buffer.clear();
  else
    buffer.erase(0, static_cast<std::size_t>(n));
}

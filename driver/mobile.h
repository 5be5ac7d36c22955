// CMobile, the phone driver: one per control. Its operations are split across the files of this
// folder by concern; this header holds the members they share.
#pragma once
#include <array>
#include <string>

#include "link/connection.h"

class CMobile {
 public:
  static constexpr int kMaxFields = 64;

  CMobile();
  virtual ~CMobile();

  // The busy guard: waits up to 20 rounds of 50 ms for the running operation to finish.
  // 0 when the driver is free, nonzero when it stayed busy.
  int WaitIdle();
  // Lets the host repaint while dropping every other queued message.
  void PumpPaintMessages();
  // Splits an answer into at most 64 fields after `prefix`; 1 when parsed, -1 when not.
  int ParseAnswer(const std::string& answer, const std::string& prefix);
  // 1 when the answer holds "OK"; otherwise -1 with the reason in last_error.
  int CheckAnswer(const std::string& answer);

  // --- Network time client ---
  struct TimeServer {
    std::string host;
    std::string port;  // read as an integer
  };
  // Used in turn when a call names no server: eight public servers of the time protocol.
  std::array<TimeServer, 8> time_servers = BuiltInTimeServers();
  static std::array<TimeServer, 8> BuiltInTimeServers();
  // The time server's time as local standard time "yy/mm/dd,HH:MM:SS"; the empty text on
  // failure. An empty server or a port of 0 or less takes the next built-in server.
  std::string GetStandardTime(const std::string& server, int port);

  int last_error = 1;
  int busy = 0;
  std::array<std::string, kMaxFields> fields;
  int field_count = 0;
  CConnection connection;
};

// Reads an integer as answers carry it: leading blanks, an optional sign, digits up to the
// first other character; no digits give 0.
int AnswerInt(const std::string& text);

// A private PostgreSQL server for one test (or bench) program: initdb and pg_ctl in a temporary
// folder, reachable only through a Unix socket there, stopped and removed when the program ends.
// Run as root, the server runs as the `postgres` user (PostgreSQL refuses root).
#pragma once
#include <string>

namespace gateway_test {

class PgServer {
 public:
  // The program's server, started at the first call; nullptr when it cannot be started, with
  // the reason in `why_not` (no PostgreSQL binaries, initdb failed, ...).
  static PgServer* Get(std::string* why_not);

  ~PgServer();
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  // A new, empty database; returns its URL.
  std::string NewDatabase();
  // Stops the server (fast shutdown: open connections are cut) and starts it again.
  bool Stop();
  bool Start();

 private:
  PgServer() = default;
  bool Init(std::string* why_not);
  // Runs a PostgreSQL program (as `postgres` when this process is root); true on success.
  bool Run(const std::string& program_and_arguments, const std::string& log);
  std::string Url(const std::string& database) const;

  std::string folder_;
  bool running_ = false;
  int databases_ = 0;
};

}  // namespace gateway_test

/*
 * Runs a throwaway PostgreSQL server for tests through shell commands. Get builds the single
 * instance on first use: Init makes a temporary folder, creates the data directory in it and
 * starts the server, and the destructor stops the server and removes the folder. Start and Stop
 * set running_ from the result of pg_ctl, and the destructor relies on it. NewDatabase needs a
 * running server.
 */
#include "tests/gateway/pg_server.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "gateway/pg_db.h"

namespace gateway_test {
namespace {

const char kBin[] = "/usr/lib/postgresql/15/bin/";

// Quotes text for the shell. A single quote closes the string, adds an escaped quote and reopens
// it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Tail(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  const std::string all = text.str();
  return all.size() > 600 ? all.substr(all.size() - 600) : all;
}

}  // namespace

PgServer* PgServer::Get(std::string* why_not) {
  static std::string reason;
  // Initialised once, so a failed start is remembered and not tried again. Init copies the log
  // tails into reason before reset removes the folder holding them.
  static std::unique_ptr<PgServer> server = [] {
    std::unique_ptr<PgServer> made(new PgServer);
    if (!made->Init(&reason)) made.reset();
    return made;
  }();
  if (!server && why_not) *why_not = reason;
  return server.get();
}

bool PgServer::Init(std::string* why_not) {
  if (access((std::string(kBin) + "initdb").c_str(), X_OK) != 0) {
    *why_not = std::string("no PostgreSQL 15 binaries in ") + kBin + " (scripts/setup)";
    return false;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "pw-pg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    *why_not = "cannot make a temporary folder";
    return false;
  }
  folder_ = pattern;
  // mkdtemp opens the folder to its owner alone, so the postgres user must own it to work there.
  if (geteuid() == 0) {
    const passwd* postgres = getpwnam("postgres");
    if (!postgres || chown(folder_.c_str(), postgres->pw_uid, postgres->pw_gid) != 0) {
      *why_not = "running as root, and there is no postgres user to run the server as";
      return false;
    }
  }
  if (!Run("initdb -D " + Quoted(folder_ + "/data") + " -U postgres -A trust -E UTF8 --no-sync",
           "initdb.log")) {
    *why_not = "initdb failed: " + Tail(folder_ + "/initdb.log");
    return false;
  }
  {
    // Only the socket in the private folder; no TCP at all. Commits are flushed to disk as on
    // any server, so that the bench measures what a real one does.
    std::ofstream conf(folder_ + "/data/postgresql.conf", std::ios::app);
    // Appended at the end because PostgreSQL takes the last value given for a setting.
    conf << "listen_addresses = ''\n"
         << "unix_socket_directories = '" << folder_ << "'\n"
         << "max_connections = 50\n";
  }
  if (!Start()) {
    *why_not = "the server did not start: " + Tail(folder_ + "/server.log");
    return false;
  }
  return true;
}

PgServer::~PgServer() {
  if (running_) Stop();
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing out of the destructor.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

// The command reaches the shell as it is, so callers must quote the paths in it.
bool PgServer::Run(const std::string& command, const std::string& log) {
  const std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
  const std::string line = as + kBin + command + " >>" + Quoted(folder_ + "/" + log) + " 2>&1";
  return std::system(line.c_str()) == 0;
}

bool PgServer::Start() {
  running_ = Run("pg_ctl -D " + Quoted(folder_ + "/data") + " -l " +
                     Quoted(folder_ + "/server.log") + " -w -t 60 start",
                 "pg_ctl.log");
  return running_;
}

bool PgServer::Stop() {
  // A failed stop leaves running_ true, so the destructor tries once more.
  running_ =
      !Run("pg_ctl -D " + Quoted(folder_ + "/data") + " -m fast -w -t 60 stop", "pg_ctl.log");
  return !running_;
}

std::string PgServer::Url(const std::string& database) const {
  // libpq takes a host that starts with a slash as the folder of a Unix socket.
  return "postgresql:///" + database + "?host=" + folder_ + "&user=postgres";
}

std::string PgServer::NewDatabase() {
  const std::string name = "test_" + std::to_string(++databases_);
  // CREATE DATABASE has to be sent over a connection to an existing database, here postgres.
  gateway::PgDb admin(Url("postgres"));
  // The name is made here, never taken from outside; CREATE DATABASE takes no parameters.
  admin.ExecScript(("CREATE DATABASE " + name).c_str());
  return Url(name);
}

}  // namespace gateway_test

// The gateway's settings: a TOML file (--config) whose main settings the command line can
// override. Secrets never come from the file: the PIN from the environment variable the file
// names, the webhook's secret and the API's tokens from files of their own.
#pragma once
#include <string>
#include <vector>

#include "gateway/modem_worker.h"
#include "gateway/routing.h"

namespace gateway {

struct ModemConfig {
  std::string name;
  std::vector<std::string> ports;
  std::string imei;
  std::string pin_env;  // the environment variable that holds the SIM's PIN
  double min_interval_s = 0;
  int daily_quota = 0;
};

struct Config {
  std::string db = "sqlite:pagewren-gateway.db";
  std::string listen = "127.0.0.1:8080";
  std::string token_file;
  std::string webhook;
  std::string webhook_secret_file;
  std::vector<ModemConfig> modems;
  std::vector<PrefixRule> routes;
};

// Reads a TOML file over `config`. Throws std::runtime_error naming the file and the fault.
void ReadConfigFile(const std::string& path, Config* config);
// The settings as the command line gives them over the file's; false with `error` set (or
// `exit_code` for --help) when the program should not go on.
bool ReadCommandLine(int argc, char** argv, Config* config, std::string* error, int* exit_code);
// "HOST:PORT" split; false when it is not of that form.
bool SplitListen(const std::string& listen, std::string* host, int* port);
// A modem's settings for its worker; the PIN read from its environment variable.
ModemSettings WorkerSettings(const ModemConfig& modem);

}  // namespace gateway

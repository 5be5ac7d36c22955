/*
 * Fills one Config in layers: the struct's defaults, then the TOML file, then the command line. A
 * later layer overrides single settings, while modems add up. The typed readers turn a missing key
 * into a fallback and a wrong type into an exception that carries the file's path; ReadCommandLine
 * catches it and hands back a text and an exit code. SplitListen and WorkerSettings then turn the
 * finished settings into what the server and the workers take.
 */
#include "gateway/config.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <stdexcept>
#include <toml++/toml.h>

namespace gateway {
namespace {

[[noreturn]] void Fault(const std::string& path, const std::string& what) {
  throw std::runtime_error(path + ": " + what);
}

std::string Text(const toml::table& table, const char* key, const std::string& fallback,
                 const std::string& path) {
  const toml::node* node = table.get(key);
  if (!node) return fallback;
  if (!node->is_string()) Fault(path, std::string("\"") + key + "\" must be a string");
  return node->as_string()->get();
}

int64_t Number(const toml::table& table, const char* key, int64_t fallback,
               const std::string& path) {
  const toml::node* node = table.get(key);
  if (!node) return fallback;
  // Only TOML integers pass, so 5.0 is refused just as -5 is.
  if (!node->is_integer() || node->as_integer()->get() < 0)
    Fault(path, std::string("\"") + key + "\" must be a whole number, 0 or more");
  return node->as_integer()->get();
}

ModemConfig ReadModem(const toml::table& t, std::size_t index, const std::string& path) {
  if (t.contains("pin"))
    Fault(path, "a PIN is never kept in the file: name its environment variable with pin_env");
  ModemConfig m;
  m.name = Text(t, "name", "modem" + std::to_string(index + 1), path);
  if (const toml::node* ports = t.get("ports")) {
    const toml::array* list = ports->as_array();
    if (!list) Fault(path, "\"ports\" must be a list of device names");
    for (const toml::node& port : *list) {
      if (!port.is_string()) Fault(path, "\"ports\" must be a list of device names");
      m.ports.push_back(port.as_string()->get());
    }
  }
  // The short form for a single device. Given together with ports it goes to the end of the list:
  // ports = ["a"] with port = "b" gives a, then b.
  const std::string port = Text(t, "port", "", path);
  if (!port.empty()) m.ports.push_back(port);
  if (m.ports.empty()) Fault(path, "modem \"" + m.name + "\" names no port");
  m.imei = Text(t, "imei", "", path);
  m.pin_env = Text(t, "pin_env", "", path);
  // Read by hand because Number takes integers only, while this may be 0.5. A value that does not
  // convert to a double counts as -1 and is refused.
  const toml::node* interval = t.get("min_interval");
  if (interval) {
    if (!interval->is_number() || interval->value<double>().value_or(-1) < 0)
      Fault(path, "\"min_interval\" must be seconds, 0 or more");
    m.min_interval_s = interval->value<double>().value_or(0);
  }
  m.daily_quota = static_cast<int>(Number(t, "daily_quota", 0, path));
  return m;
}

}  // namespace

void ReadConfigFile(const std::string& path, Config* config) {
  toml::table file;
  try {
    file = toml::parse_file(path);
  } catch (const toml::parse_error& error) {
    Fault(path, std::string(error.description()));
  }
  // Each current value is its own fallback, so a key the file leaves out keeps what config held
  // before. Fields are written as they are read: after an exception config may be partly filled.
  config->db = Text(file, "db", config->db, path);
  config->listen = Text(file, "listen", config->listen, path);
  config->token_file = Text(file, "token_file", config->token_file, path);
  config->webhook = Text(file, "webhook", config->webhook, path);
  config->webhook_secret_file =
      Text(file, "webhook_secret_file", config->webhook_secret_file, path);
  if (file.contains("webhook_secret"))
    Fault(path, "the webhook secret is never kept here: name its file with webhook_secret_file");
  if (const toml::node* modems = file.get("modem")) {
    const toml::array* list = modems->as_array();
    if (!list) Fault(path, "\"modem\" must be a list of tables ([[modem]])");
    for (std::size_t i = 0; i < list->size(); ++i) {
      const toml::table* t = (*list)[i].as_table();
      if (!t) Fault(path, "\"modem\" must be a list of tables ([[modem]])");
      config->modems.push_back(ReadModem(*t, i, path));
    }
  }
  if (const toml::node* routes = file.get("route")) {
    const toml::array* list = routes->as_array();
    if (!list) Fault(path, "\"route\" must be a list of tables ([[route]])");
    for (const toml::node& node : *list) {
      const toml::table* t = node.as_table();
      if (!t) Fault(path, "\"route\" must be a list of tables ([[route]])");
      config->routes.push_back({Text(*t, "prefix", "", path), Text(*t, "modem", "", path)});
    }
  }
}

bool ReadCommandLine(int argc, char** argv, Config* config, std::string* error, int* exit_code) {
  CLI::App app("pagewren-gateway: a pool of modems behind a durable queue and an HTTP interface");
  std::string config_file, db, listen, token_file, webhook, secret_file;
  std::vector<std::string> modem_ports;
  app.add_option("--config", config_file, "TOML file with the settings")->check(CLI::ExistingFile);
  app.add_option("--db", db, "database URL (default sqlite:pagewren-gateway.db)");
  app.add_option("--listen", listen,
                 "address and port of the HTTP interface (default "
                 "127.0.0.1:8080)");
  app.add_option("--modem", modem_ports, "serial port of a modem (repeatable)");
  app.add_option("--token-file", token_file, "file of API tokens, one a line");
  app.add_option("--webhook", webhook, "URL that receives events");
  app.add_option("--webhook-secret-file", secret_file, "file holding the webhook's secret");
  // CLI11 reports --help by an exception too. app.exit prints the text and returns the code, and
  // error stays empty so that main prints nothing more.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    *exit_code = app.exit(e);
    return false;
  }
  try {
    if (!config_file.empty()) ReadConfigFile(config_file, config);
  } catch (const std::exception& e) {
    *error = e.what();
    *exit_code = 2;
    return false;
  }
  // The file has been read by now, so these options win over it. An empty string counts as an
  // option not given and leaves the earlier value.
  if (!db.empty()) config->db = db;
  if (!listen.empty()) config->listen = listen;
  if (!token_file.empty()) config->token_file = token_file;
  if (!webhook.empty()) config->webhook = webhook;
  if (!secret_file.empty()) config->webhook_secret_file = secret_file;
  // These modems join the file's instead of replacing them, and the numbering goes on from there:
  // with two modems in the file, the first --modem becomes modem3.
  for (const std::string& port : modem_ports) {
    ModemConfig m;
    m.name = "modem" + std::to_string(config->modems.size() + 1);
    m.ports = {port};
    config->modems.push_back(m);
  }
  return true;
}

bool SplitListen(const std::string& listen, std::string* host, int* port) {
  // The last colon separates the port, because an IPv6 host has colons of its own: [::1]:8080
  // splits into [::1] and 8080, and the brackets come off below.
  const std::size_t colon = listen.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= listen.size()) return false;
  const std::string digits = listen.substr(colon + 1);
  // At most five digits, so std::stoi below cannot overflow. 99999 still gets through here and is
  // refused by the range check at the end, after both outputs are written.
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *port = std::stoi(digits);
  *host = listen.substr(0, colon);
  if (host->size() > 2 && host->front() == '[' && host->back() == ']')
    *host = host->substr(1, host->size() - 2);  // [::1]:8080
  return *port <= 65535;
}

ModemSettings WorkerSettings(const ModemConfig& modem) {
  ModemSettings s;
  s.name = modem.name;
  s.ports = modem.ports;
  s.imei = modem.imei;
  if (!modem.pin_env.empty()) {
    const char* pin = std::getenv(modem.pin_env.c_str());
    s.pin = pin ? pin : "";
  }
  // Seconds to whole milliseconds, with any remaining fraction cut off: 1.5 becomes 1500.
  s.min_interval_ms = static_cast<int>(modem.min_interval_s * 1000);
  s.daily_quota = modem.daily_quota;
  return s;
}

}  // namespace gateway

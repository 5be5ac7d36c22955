// The HTTP interface under /v1: messages in and their states out, the inbox, the modems, and
// /healthz and /metrics. Every /v1 route and /metrics asks for a bearer token.
#pragma once
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gateway/modem_board.h"
#include "gateway/routing.h"
#include "gateway/store.h"
#include "gateway/tokens.h"

namespace gateway {

struct ApiSettings {
  TokenSet tokens;
  std::vector<std::string> modems;  // the configured modem names, for routing
  std::vector<PrefixRule> rules;
  std::function<int64_t()> now;  // milliseconds since 1970
};

class ApiServer {
 public:
  ApiServer(Store& store, ModemBoard& board, ApiSettings settings);
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  // Binds the address; port 0 takes a free one. The port, or -1 when it cannot be bound.
  int Bind(const std::string& host, int port);
  // Serves until Stop(), from any thread.
  void Run();
  void Stop();

 private:
  void Routes();
  bool Authorized(const httplib::Request& request, httplib::Response& response) const;

  Store& store_;
  ModemBoard& board_;
  ApiSettings settings_;
  httplib::Server server_;
};

}  // namespace gateway

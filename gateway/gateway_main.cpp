// pagewren-gateway: the modems, the queue, the HTTP interface and the webhook, until SIGTERM
// or SIGINT asks it to stop.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "gateway/api_server.h"
#include "gateway/config.h"
#include "gateway/iso_time.h"
#include "gateway/modem_board.h"
#include "gateway/modem_worker.h"
#include "gateway/store_url.h"
#include "gateway/webhook_sender.h"

namespace {

std::atomic<bool> g_stop{false};

// Well within a shared store's lease of claims.
constexpr int kHeartbeatMs = 5000;

// Only sets the flag: joining threads, locking or printing is not allowed in a signal handler, so
// the orderly stop is left to Serve.
extern "C" void OnStopSignal(int) { g_stop = true; }

// The secret as the file holds it, without the line end an editor adds.
std::string ReadSecret(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read the webhook secret file " + path);
  std::string secret((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
  if (secret.empty()) throw std::runtime_error("the webhook secret file " + path + " is empty");
  return secret;
}

// Checks the settings before touching the database, then opens the store, binds the port and only
// then starts threads. Returns 2 for settings it refuses here, 1 when the address cannot be bound
// and 0 after an orderly stop.
int Serve(const gateway::Config& config) {
  using namespace gateway;
  std::string host;
  int port = 0;
  if (!SplitListen(config.listen, &host, &port)) {
    std::fprintf(stderr, "pagewren-gateway: --listen wants HOST:PORT, not %s\n",
                 config.listen.c_str());
    return 2;
  }
  if (config.token_file.empty()) {
    std::fprintf(stderr,
                 "pagewren-gateway: give --token-file: the API is not served without "
                 "tokens\n");
    return 2;
  }
  if (!config.webhook.empty() && config.webhook_secret_file.empty()) {
    std::fprintf(stderr, "pagewren-gateway: a webhook needs --webhook-secret-file\n");
    return 2;
  }
  std::unique_ptr<Store> store = OpenStoreUrl(config.db);
  // Done before this run's workers exist, so no part they claim can be among those found here.
  const int in_doubt = store->RecoverInterrupted(WallClockMs());
  if (in_doubt > 0)
    std::fprintf(stderr,
                 "pagewren-gateway: %d part(s) were with a modem when the last run ended: "
                 "in_doubt, not resent\n",
                 in_doubt);
  // Follows the same condition as the sender further down, so events are switched on only when a
  // WebhookSender is there to deliver them.
  store->SetEventsEnabled(!config.webhook.empty());

  ModemBoard board;
  ApiSettings api;
  api.tokens = TokenSet::FromFile(config.token_file);
  for (const ModemConfig& m : config.modems) api.modems.push_back(m.name);
  api.rules = config.routes;
  api.now = WallClockMs;
  ApiServer server(*store, board, api);
  // Binding comes before any thread starts, so a port in use ends the program by a plain return
  // with nothing to stop or join.
  if (server.Bind(host, port) < 0) {
    std::fprintf(stderr, "pagewren-gateway: cannot listen on %s\n", config.listen.c_str());
    return 1;
  }

  std::atomic<bool> stop_workers{false};
  std::vector<std::unique_ptr<ModemWorker>> workers;
  std::vector<std::thread> threads;
  for (const ModemConfig& m : config.modems) {
    workers.push_back(std::make_unique<ModemWorker>(WorkerSettings(m), *store, board,
                                                    platform::SystemServices(), WallClockMs));
    // The pointer is copied into the lambda, because workers.back() could name another modem by
    // the time the thread runs. The ModemWorker itself stays put on the heap when the vector
    // grows.
    threads.emplace_back([&, worker = workers.back().get()] { worker->Run(stop_workers); });
  }
  std::unique_ptr<WebhookSender> webhook;
  if (!config.webhook.empty()) {
    webhook = std::make_unique<WebhookSender>(*store, config.webhook,
                                              ReadSecret(config.webhook_secret_file), WallClockMs);
    threads.emplace_back([&] { webhook->Run(stop_workers); });
  }
  // Keeps this gateway's claims alive in a shared database, and returns those of gateways that
  // stopped; a database that is away is tried again on the next beat.
  threads.emplace_back([&] {
    while (!stop_workers) {
      try {
        store->Heartbeat(WallClockMs());
      } catch (const std::exception& e) {
        std::fprintf(stderr, "pagewren-gateway: %s\n", e.what());
      }
      // Sleeps 5000 / 100 = 50 slices of 100 ms instead of 5 s at once, so a stop is noticed
      // within about one slice.
      for (int slice = 0; slice < kHeartbeatMs / 100 && !stop_workers; ++slice)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::thread serving([&] { server.Run(); });
  std::fprintf(stderr, "pagewren-gateway: listening on %s with %zu modem(s)\n",
               config.listen.c_str(), config.modems.size());

  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::fprintf(stderr, "pagewren-gateway: stopping\n");
  // The interface stops first and its thread is joined, so no request is still being served while
  // the workers wind down. Then the other threads are joined before the locals they use by
  // reference, the store among them, are destroyed.
  server.Stop();
  serving.join();
  stop_workers = true;
  for (std::thread& t : threads) t.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Installed before the settings are read, so a signal that comes during the start is kept in
  // g_stop and acted on once Serve reaches its loop.
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  gateway::Config config;
  std::string error;
  int exit_code = 0;
  if (!gateway::ReadCommandLine(argc, argv, &config, &error, &exit_code)) {
    if (!error.empty()) std::fprintf(stderr, "pagewren-gateway: %s\n", error.c_str());
    return exit_code;
  }
  try {
    return Serve(config);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pagewren-gateway: %s\n", e.what());
    return 1;
  }
}

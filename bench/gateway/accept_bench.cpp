// The gateway's accept rate: POST /v1/messages from keep-alive clients on several connections
// into SQLite on a temporary file (or, with "postgres", into a private PostgreSQL server started
// for the run), with the resident memory every tenth of the run.
//   pw_gateway_bench [MESSAGES (default 20000)] [CONNECTIONS (default 8)] [sqlite|postgres]
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gateway/api_server.h"
#include "gateway/iso_time.h"
#include "gateway/sqlite_store.h"
#ifdef PW_HAVE_POSTGRES
#include "gateway/postgres_store.h"
#include "tests/gateway/pg_server.h"
#endif

namespace {

// Resident memory in MiB (Linux).
double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int messages = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int connections = argc > 2 ? std::atoi(argv[2]) : 8;
  const auto folder =
      std::filesystem::temp_directory_path() / ("pw-gateway-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string database = argc > 3 ? argv[3] : "sqlite";
  int failures = 0;
  {
    std::unique_ptr<gateway::Store> opened;
    if (database == "postgres") {
#ifdef PW_HAVE_POSTGRES
      std::string why_not;
      gateway_test::PgServer* server = gateway_test::PgServer::Get(&why_not);
      if (!server) {
        std::fprintf(stderr, "pw_gateway_bench: no PostgreSQL server: %s\n", why_not.c_str());
        return 2;
      }
      opened = std::make_unique<gateway::PostgresStore>(server->NewDatabase());
#else
      std::fprintf(stderr, "pw_gateway_bench: built without PostgreSQL support\n");
      return 2;
#endif
    } else {
      opened = std::make_unique<gateway::SqliteStore>((folder / "bench.db").string());
    }
    gateway::Store& store = *opened;
    gateway::ModemBoard board;
    gateway::ApiSettings settings;
    settings.tokens = gateway::TokenSet({"bench"});
    settings.modems = {"a", "b", "c", "d"};
    settings.now = gateway::WallClockMs;
    gateway::ApiServer server(store, board, settings);
    const int port = server.Bind("127.0.0.1", 0);
    std::thread serving([&] { server.Run(); });

    std::atomic<int> next{0}, failed{0};
    const double start_memory = ResidentMiB();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
      clients.emplace_back([&] {
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        client.set_bearer_token_auth("bench");
        for (int i = next++; i < messages; i = next++) {
          const std::string body = "{\"to\":\"+4915100" + std::to_string(i % 100000) +
                                   "\",\"text\":\"bench message " + std::to_string(i) + "\"}";
          auto reply = client.Post("/v1/messages", body, "application/json");
          if (!reply || reply->status != 202) ++failed;
          if (i > 0 && i % (messages / 10 ? messages / 10 : 1) == 0)
            std::printf("  %7d accepted, resident %.1f MiB\n", i, ResidentMiB());
        }
      });
    }
    for (auto& t : clients) t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%s: accepted %d messages over %d keep-alive connections in %.2f s: %.0f "
        "messages/s\n",
        database.c_str(), messages, connections, seconds, messages / seconds);
    std::printf("resident memory: %.1f MiB at the start, %.1f MiB at the end\n", start_memory,
                ResidentMiB());
    failures = failed;
    if (failures) std::printf("%d submissions failed\n", failures);
    server.Stop();
    serving.join();
  }
  std::filesystem::remove_all(folder);
  return failures ? 1 : 0;
}

// pagewren-gateway as a program against pagewren-phonesim: killed outright in the middle of a
// run and started again, it loses no message and sends no part twice (the simulated phone's
// outbox is the judge); SIGTERM stops it cleanly.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/gateway/child_process.h"
#include "tests/gateway/temp_file.h"

namespace gateway_test {
namespace {

using nlohmann::json;

// Port 0 in the zeroed address makes the kernel pick an unused port; getsockname reads the choice
// back and ntohs turns it into host order. Closing the socket frees the number for the gateway.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

class GatewayProgramTest : public ::testing::Test {
 protected:
  // The phone starts once per test and outlives the gateway's kill, so its transcript covers both
  // runs. Its link must exist before StartGateway passes that path as the modem.
  void SetUp() override {
    std::ofstream(folder_.File("tokens")) << "# the test's token\nt0ken\n";
    phone_ = std::make_unique<ChildProcess>(
        PHONESIM_PROGRAM,
        std::vector<std::string>{"--link", folder_.File("phone"), "--transcript",
                                 folder_.File("transcript"), "--answer-delay", "5"},
        folder_.File("phone.log"));
    ASSERT_TRUE(WaitForPath(folder_.File("phone"), 5000));
    client_.set_bearer_token_auth("t0ken");
  }

  // Called again after the kill with the same database, port and modem, so the second run finds
  // what the first left behind.
  std::unique_ptr<ChildProcess> StartGateway() {
    auto gateway = std::make_unique<ChildProcess>(
        GATEWAY_PROGRAM,
        std::vector<std::string>{"--db", "sqlite:" + folder_.File("gateway.db"), "--listen",
                                 "127.0.0.1:" + std::to_string(port_), "--modem",
                                 folder_.File("phone"), "--token-file", folder_.File("tokens")},
        folder_.File("gateway.log"));
    // Up to 500 tries with 20 ms between them, so at least 10 s before giving up. A refused
    // connection gives an empty result, which counts as not up yet.
    for (int i = 0; i < 500; ++i) {
      auto health = client_.Get("/healthz");
      if (health && health->status == 200) return gateway;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the gateway did not come up: " << ReadFile(folder_.File("gateway.log"));
    return gateway;
  }

  // Empty when there is no 200 answer; the polling loop after the restart takes that as not
  // settled and asks again.
  std::string State(int64_t id) {
    auto reply = client_.Get(("/v1/messages/" + std::to_string(id)).c_str());
    if (!reply || reply->status != 200) return "";
    return json::parse(reply->body)["state"];
  }

  TempFolder folder_;
  // Declared before client_, whose initialiser reads it.
  int port_ = FreePort();
  httplib::Client client_{"127.0.0.1", port_};
  std::unique_ptr<ChildProcess> phone_;
};

TEST_F(GatewayProgramTest, KilledMidRunItGoesOnWithoutLosingOrRepeatingAPart) {
  auto gateway = StartGateway();
  constexpr int kMessages = 6;
  std::vector<int64_t> ids;
  for (int i = 0; i < kMessages; ++i) {
    auto reply = client_.Post("/v1/messages",
                              json{{"to", "+4915112345" + std::to_string(i)},
                                   {"text", "crash run message " + std::to_string(i)}}
                                  .dump(),
                              "application/json");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 202) << reply->body;
    ids.push_back(json::parse(reply->body)["id"]);
  }
  // Each part takes the simulated network 1.5 s: this lands in the middle of the run.
  std::this_thread::sleep_for(std::chrono::milliseconds(3700));
  int gone = 0;
  for (int64_t id : ids) gone += State(id) == "queued" ? 0 : 1;
  // Some messages must have left the queue and some must still wait, or the kill would not fall in
  // mid-run. At 1.5 s a part, 3.7 s is two parts and a piece of the third.
  ASSERT_GT(gone, 0);
  ASSERT_LT(gone, kMessages);
  // SIGKILL cannot be caught, so the gateway gets no chance to tidy its database. Waiting for its
  // end keeps two gateways from sharing the database and the modem.
  gateway->Signal(SIGKILL);
  gateway->Wait(5000);

  gateway = StartGateway();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  std::vector<std::string> states;
  for (;;) {
    states.clear();
    for (int64_t id : ids) states.push_back(State(id));
    const bool settled = std::all_of(states.begin(), states.end(), [](const std::string& s) {
      return s == "sent" || s == "delivered" || s == "in_doubt";
    });
    // On timeout the loop just ends; a message that never went out then fails the check for one
    // copy below.
    if (settled || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  gateway->Signal(SIGTERM);
  EXPECT_EQ(gateway->Wait(15000), 0) << ReadFile(folder_.File("gateway.log"));

  ChildProcess outbox(OUTBOX_PROGRAM, {folder_.File("transcript")}, folder_.File("outbox"));
  ASSERT_EQ(outbox.Wait(10000), 0);
  const std::string sent = ReadFile(folder_.File("outbox"));
  int in_doubt = 0;
  for (int i = 0; i < kMessages; ++i) {
    // The line end keeps message 1 from matching message 10, should kMessages grow past ten.
    const std::string line = "crash run message " + std::to_string(i) + "\n";
    int copies = 0;
    for (std::size_t at = sent.find(line); at != std::string::npos; at = sent.find(line, at + 1))
      ++copies;
    EXPECT_LE(copies, 1) << "sent twice: " << line << sent;
    // Accepted is never lost: it went once, or it is in doubt (it may have gone).
    if (states[i] == "in_doubt")
      ++in_doubt;
    else
      EXPECT_EQ(copies, 1) << line << " is " << states[i] << "\n" << sent;
  }
  EXPECT_LE(in_doubt, 1);  // only the part a modem had at the kill can be in doubt
}

}  // namespace
}  // namespace gateway_test

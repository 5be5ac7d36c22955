/*
 * Checks GetStandardTime against time servers on the loopback address, in a fixed time zone and on
 * a fake clock. A server answers a request with a scripted reply and keeps the request, so a test
 * can compare the returned local time, last_error and busy as well as what was sent and to whom.
 * The later tests replace the driver's built-in server list to follow which entry is asked, an
 * index that mobile_ carries from one call to the next. The last test reads the diagnostic log,
 * which is shared by the whole process.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "driver/mobile.h"
#include "link/log_file.h"
#include "base/result_codes.h"
#include "tests/support/loopback_time_server.h"
#include "tests/support/fake_system.h"

namespace {

using testing_support::FakeSystem;
using testing_support::LoopbackTimeServer;
using testing_support::NtpStamp;
using Reply = LoopbackTimeServer::Reply;

// Sets the process's time zone (a POSIX TZ text) for the life of the object.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The comma keeps both assignments under the if. The old text is copied before setenv, which
    // may invalidate the pointer from getenv.
    if (const char* old = getenv("TZ")) previous_ = old, had_ = true;
    setenv("TZ", zone, 1);
    // Makes the C library take up the changed variable; the destructor needs the same call after
    // restoring it.
    tzset();
  }
  ~ScopedTimeZone() {
    // A variable that was unset is removed again, not left as an empty text. Scopes may nest: an
    // inner object restores the zone of the outer one.
    had_ ? setenv("TZ", previous_.c_str(), 1) : unsetenv("TZ");
    tzset();
  }

 private:
  std::string previous_;
  bool had_ = false;
};

uint32_t Seconds1900(int year, int month, int day, int hour, int minute, int second) {
  // A stamp holds whole seconds in its upper 32 bits and the fraction in the lower 32, so the
  // shift leaves the seconds since 1900.
  return static_cast<uint32_t>(NtpStamp(year, month, day, hour, minute, second) >> 32);
}

class StandardTimeTest : public ::testing::Test {
 protected:
  std::unique_ptr<LoopbackTimeServer> Server(Reply reply) {
    return std::make_unique<LoopbackTimeServer>(system_.clock, std::move(reply));
  }
  std::string Ask(const LoopbackTimeServer& server) {
    return mobile_.GetStandardTime("127.0.0.1", server.port());
  }
  // Makes the eight built-in entries the given servers.
  void UseAsBuiltIn(const std::vector<std::unique_ptr<LoopbackTimeServer>>& servers) {
    // Needs at least as many servers as the driver has entries, since servers[i] is not checked.
    for (std::size_t i = 0; i < mobile_.time_servers.size(); ++i)
      mobile_.time_servers[i] = {"127.0.0.1", std::to_string(servers[i]->port())};
  }
  // Which of `servers` received a request since the last look.
  int Asked(std::vector<std::unique_ptr<LoopbackTimeServer>>& servers,
            std::vector<std::size_t>& seen) {
    // A server counts as asked when its number of requests differs from the one in seen, which is
    // then brought up to date. The result is -1 if none was asked, so callers must look after each
    // call they want to tell apart.
    int asked = -1;
    for (std::size_t i = 0; i < servers.size(); ++i) {
      const std::size_t n = servers[i]->requests().size();
      if (n != seen[i]) {
        EXPECT_EQ(asked, -1) << "more than one server asked";
        asked = static_cast<int>(i);
        seen[i] = n;
      }
    }
    return asked;
  }

  FakeSystem system_;
  // Declared before mobile_, so the zone is already set when the driver is built and is restored
  // after it is gone.
  ScopedTimeZone zone_{"CST-8"};  // UTC+8, no daylight saving
  CMobile mobile_{system_.services()};
};

TEST_F(StandardTimeTest, UtcPlus8TurnsNewYearsEveIntoTheNewYear) {
  // Equal receive and transmit times leave no offset to correct, so both kinds of reply must give
  // 23:30 plus 8 hours, 07:30 on the next day, month and year.
  const uint64_t t = NtpStamp(2023, 12, 31, 23, 30, 0, 500);
  const struct {
    const char* kind;
    Reply reply;
  } cases[] = {
      {"time protocol", LoopbackTimeServer::TimeProtocol(Seconds1900(2023, 12, 31, 23, 30, 0))},
      {"server reply", LoopbackTimeServer::ServerMode(t, t)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto server = Server(c.reply);
    mobile_.last_error = 0;
    EXPECT_EQ(Ask(*server), "24/01/01,07:30:00");
    EXPECT_EQ(mobile_.last_error, rc::kOk);
    EXPECT_EQ(mobile_.busy, 0);
    EXPECT_EQ(server->requests().size(), 1u);
  }
}

TEST_F(StandardTimeTest, TheResultIsTheServersClockCorrectedByTheOffset) {
  // The server received our request 10 s before it sent the reply: half of that is the
  // way out, so its clock stands 5 s behind the reply's transmit time here.
  const uint64_t sent = NtpStamp(2023, 12, 31, 23, 30, 0, 500);
  // Ten seconds are taken from the upper half of the stamp. The ull suffix matters, as shifting a
  // 32-bit value by 32 is undefined.
  const uint64_t received = sent - (10ull << 32);
  auto server = Server(LoopbackTimeServer::ServerMode(received, sent));
  EXPECT_EQ(Ask(*server), "24/01/01,07:29:55");
}

TEST_F(StandardTimeTest, OnlyTheStandardBiasIsApplied) {
  // POSIX zone texts count hours west of Greenwich as positive, so EST5 means UTC-5: 02:15:09 on 1
  // March 2024 becomes 21:15:09 on 29 February. In July, noon gives 07:00, where daylight saving
  // would give 08:00.
  const struct {
    const char* zone;
    uint32_t utc;
    const char* local;
  } cases[] = {
      {"UTC0", Seconds1900(2023, 12, 31, 23, 30, 0), "23/12/31,23:30:00"},
      {"EST5EDT", Seconds1900(2024, 3, 1, 2, 15, 9), "24/02/29,21:15:09"},
      {"EST5EDT", Seconds1900(2023, 7, 1, 12, 0, 0), "23/07/01,07:00:00"},  // summer: no DST
      {"NPT-5:45", Seconds1900(2009, 1, 2, 3, 4, 5), "09/01/02,08:49:05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ScopedTimeZone zone(c.zone);
    auto server = Server(LoopbackTimeServer::TimeProtocol(c.utc));
    EXPECT_EQ(Ask(*server), c.local);
  }
}

TEST_F(StandardTimeTest, TheRequestIsOneClientPacketCarryingOurTransmitTime) {
  auto server = Server(LoopbackTimeServer::Silent());
  // 2208988800 is the number of seconds from 1900 to 1970, which turns the system's time into the
  // scale of the packet.
  const uint64_t now = static_cast<uint64_t>(time(nullptr)) + 2208988800u;
  Ask(*server);
  ASSERT_EQ(server->requests().size(), 1u);
  const std::string& request = server->requests()[0];
  ASSERT_EQ(request.size(), 48u);
  // 27 is binary 00 011 011: version 3 and mode 3, a client.
  EXPECT_EQ(request[0], 27);
  EXPECT_EQ(request.substr(1, 39), std::string(39, '\0'));
  uint64_t seconds = 0;
  // The transmit seconds stand at octets 40 to 43, high byte first. The cast keeps bytes above
  // 0x7F from spreading their sign over the sum.
  for (int i = 40; i < 44; ++i) seconds = (seconds << 8) | static_cast<unsigned char>(request[i]);
  EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(now), 5.0);
}

TEST_F(StandardTimeTest, ASilentServerFailsAfterFiveSeconds) {
  auto server = Server(LoopbackTimeServer::Silent());
  const uint32_t start = system_.clock.TickCount();
  EXPECT_EQ(Ask(*server), "");
  EXPECT_EQ(mobile_.last_error, rc::kNoTime);
  EXPECT_EQ(mobile_.busy, 0);
  // Measured in ticks of the fake clock, with 100 ms allowed above the five seconds.
  const uint32_t waited = system_.clock.TickCount() - start;
  EXPECT_GE(waited, 5000u);
  EXPECT_LT(waited, 5100u);
}

TEST_F(StandardTimeTest, RepliesThatDoNotCountGiveMinus34) {
  const uint64_t t = NtpStamp(2023, 12, 31, 23, 30, 0);
  const Reply good = LoopbackTimeServer::ServerMode(t, t);
  // Builds a reply from the good one with a single octet changed, so a rejection can be put down
  // to that octet. The inner lambda captures by value because it is used after this one has
  // returned.
  const auto changed = [good](std::size_t at, char value) -> Reply {
    return [good, at, value](const std::string& request) {
      std::string reply = good(request);
      reply[at] = value;
      return reply;
    };
  };
  // The sizes chosen lie on either side of the two valid lengths, 4 and 48 octets, or well beyond
  // them.
  const auto sized = [](std::size_t n) -> Reply {
    return [n](const std::string&) { return std::string(n, '\x40'); };
  };
  const struct {
    const char* name;
    Reply reply;
  } cases[] = {
      {"client mode", changed(0, 0x23)},
      {"broadcast mode", changed(0, 0x25)},
      {"originate not our transmit time", changed(31, 0x7F)},
      {"zero transmit time",
       [good](const std::string& request) {
         std::string reply = good(request);
         reply.replace(40, 8, std::string(8, '\0'));
         return reply;
       }},
      {"3 bytes", sized(3)},
      {"5 bytes", sized(5)},
      {"47 bytes", sized(47)},
      {"49 bytes", sized(49)},
      {"68 bytes", sized(68)},
      {"longer than the room", sized(200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = Server(c.reply);
    EXPECT_EQ(Ask(*server), "");
    EXPECT_EQ(mobile_.last_error, rc::kNoTime);
    EXPECT_EQ(mobile_.busy, 0);
    // A reply that does not count is not followed by a second request.
    EXPECT_EQ(server->requests().size(), 1u);
  }
}

TEST_F(StandardTimeTest, APortOutOfRangeReachesNoServer) {
  auto server = Server(LoopbackTimeServer::TimeProtocol(Seconds1900(2023, 1, 1, 0, 0, 0)));
  // Cut to 16 bits, this port would equal the real one and the server would answer. The range must
  // be checked on the full number.
  EXPECT_EQ(mobile_.GetStandardTime("127.0.0.1", server->port() + 65536), "");
  EXPECT_EQ(mobile_.last_error, rc::kNoTime);
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(StandardTimeTest, ABusyDriverGivesMinus9AndSendsNothing) {
  auto server = Server(LoopbackTimeServer::TimeProtocol(Seconds1900(2023, 1, 1, 0, 0, 0)));
  mobile_.busy = 1;
  EXPECT_EQ(Ask(*server), "");
  EXPECT_EQ(mobile_.last_error, rc::kBusy);
  EXPECT_EQ(mobile_.busy, 1);  // still the running operation's
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(StandardTimeTest, FailingBuiltInServersAreTriedInTurn) {
  std::vector<std::unique_ptr<LoopbackTimeServer>> servers;
  for (int i = 0; i < 8; ++i) servers.push_back(Server(LoopbackTimeServer::Silent()));
  UseAsBuiltIn(servers);
  std::vector<std::size_t> seen(8, 0);
  std::vector<int> order;
  // Nine calls over eight servers show the wrap. Starting at 5, the order is 5, 6, 7, 0, 1, 2, 3,
  // 4, 5; the starting point itself is left open.
  for (int call = 0; call < 9; ++call) {
    EXPECT_EQ(mobile_.GetStandardTime("", 0), "");
    EXPECT_EQ(mobile_.last_error, rc::kNoTime);
    order.push_back(Asked(servers, seen));
  }
  ASSERT_NE(order[0], -1);
  for (int call = 1; call < 9; ++call) EXPECT_EQ(order[call], (order[0] + call) % 8);
}

TEST_F(StandardTimeTest, TheIndexStaysAfterASuccessOrAFailingNamedServer) {
  std::vector<std::unique_ptr<LoopbackTimeServer>> servers;
  // Server i reports second i, so the time returned names the server that gave it: 16:00:03 UTC
  // comes back as 00:00:03 from server 3.
  for (int i = 0; i < 8; ++i)
    servers.push_back(
        Server(LoopbackTimeServer::TimeProtocol(Seconds1900(2023, 12, 31, 16, 0, i))));
  UseAsBuiltIn(servers);
  std::vector<std::size_t> seen(8, 0);
  const std::string first = mobile_.GetStandardTime("", 37);
  ASSERT_NE(first, "");
  const int asked = Asked(servers, seen);
  ASSERT_NE(asked, -1);
  EXPECT_EQ(first, "24/01/01,00:00:0" + std::to_string(asked));

  // A failure of a server named by the caller must not move the index, so the next built-in call
  // is expected at the same server as before.
  auto silent = Server(LoopbackTimeServer::Silent());
  EXPECT_EQ(Ask(*silent), "");
  EXPECT_EQ(mobile_.last_error, rc::kNoTime);
  EXPECT_EQ(mobile_.GetStandardTime("some.host", -1), first);  // a port below 1: built-in
  EXPECT_EQ(Asked(servers, seen), asked);
}

TEST_F(StandardTimeTest, TheLogSaysWhetherABuiltInServerWasUsed) {
  // A writable array, because mkdtemp puts the final name in place of the X characters.
  char dir[] = "/tmp/pwtimeXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/time.log";
  CLogFile& log = DiagnosticLog();
  // The log is one object for the process, so its name and state are kept here and put back before
  // the text is checked.
  const std::string old_name = log.FileName();
  const int32_t old_enabled = log.Enabled();
  log.SetFileName(path);
  log.SetEnabled(1);

  auto server = Server(LoopbackTimeServer::TimeProtocol(Seconds1900(2023, 1, 1, 0, 0, 0)));
  // All entries lead to the same server, so the expected port does not depend on which entry comes
  // up.
  for (auto& entry : mobile_.time_servers) entry = {"127.0.0.1", std::to_string(server->port())};
  Ask(*server);
  mobile_.GetStandardTime("", 0);

  log.SetEnabled(old_enabled);
  log.SetFileName(old_name);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(path.c_str());
  rmdir(dir);
  const std::string port = std::to_string(server->port());
  // No line break comes between the Inside value and the first step, so the two texts are joined
  // directly.
  const std::string steps = "WSAStartup\r\nWSACheckVersion\r\nGetServerTime\r\n";
  EXPECT_EQ(text, "Server=127.0.0.1,Port=" + port + ",Inside=0" + steps +
                      "Server=127.0.0.1,Port=" + port + ",Inside=1" + steps);
}

}  // namespace

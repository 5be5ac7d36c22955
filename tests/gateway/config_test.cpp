// The settings file and the command line over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "gateway/config.h"
#include "tests/gateway/temp_file.h"

namespace gateway {
namespace {

class ConfigTest : public ::testing::Test {
 protected:
  // Writes to the same path each time, replacing the earlier text. The temporary stream closes at
  // the end of its statement, so the file is complete before it is read.
  std::string Write(const std::string& text) {
    const std::string path = folder_.File("gateway.toml");
    std::ofstream(path) << text;
    return path;
  }
  // Puts the program name first, as main would receive it. argv points into args, which is a copy
  // and lives until the call returns.
  bool Parse(std::vector<std::string> args, Config* config, std::string* error) {
    args.insert(args.begin(), "pagewren-gateway");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int exit_code = 0;
    return ReadCommandLine(static_cast<int>(argv.size()), argv.data(), config, error, &exit_code);
  }
  gateway_test::TempFolder folder_;
};

TEST_F(ConfigTest, FileSettingsAndFlagsOverThem) {
  const std::string path = Write(R"(
db = "sqlite:/var/lib/pw/queue.db"
listen = "0.0.0.0:9000"
token_file = "/etc/pw/tokens"

[[modem]]
name = "alpha"
ports = ["/dev/ttyUSB0", "/dev/ttyUSB1"]
imei = "490154203237518"
pin_env = "PW_TEST_ALPHA_PIN"
min_interval = 1.5
daily_quota = 500

[[route]]
prefix = "+44"
modem = "alpha"
)");
  Config config;
  std::string error;
  ASSERT_TRUE(Parse({"--config", path, "--listen", "127.0.0.1:8081", "--modem", "/dev/ttyACM0"},
                    &config, &error))
      << error;
  EXPECT_EQ(config.db, "sqlite:/var/lib/pw/queue.db");
  EXPECT_EQ(config.listen, "127.0.0.1:8081");
  ASSERT_EQ(config.modems.size(), 2u);
  EXPECT_EQ(config.modems[0].ports, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
  EXPECT_EQ(config.modems[1].ports, (std::vector<std::string>{"/dev/ttyACM0"}));
  // Given without a name, it is named after its place in the list.
  EXPECT_EQ(config.modems[1].name, "modem2");
  ASSERT_EQ(config.routes.size(), 1u);
  EXPECT_EQ(config.routes[0].modem, "alpha");

  // The file holds only the variable's name; the PIN is taken from the environment, so it must be
  // set when WorkerSettings runs.
  setenv("PW_TEST_ALPHA_PIN", "1234", 1);
  const ModemSettings s = WorkerSettings(config.modems[0]);
  unsetenv("PW_TEST_ALPHA_PIN");
  EXPECT_EQ(s.pin, "1234");
  // The file gives seconds, the worker takes milliseconds: 1.5 becomes 1500.
  EXPECT_EQ(s.min_interval_ms, 1500);
  EXPECT_EQ(s.daily_quota, 500);
  EXPECT_EQ(s.imei, "490154203237518");
}

TEST_F(ConfigTest, DefaultsWithoutAFile) {
  Config config;
  std::string error;
  ASSERT_TRUE(Parse({}, &config, &error));
  EXPECT_EQ(config.db, "sqlite:pagewren-gateway.db");
  EXPECT_EQ(config.listen, "127.0.0.1:8080");
}

TEST_F(ConfigTest, FaultsAndSecretsInTheFileAreRefused) {
  // In order: a PIN and a secret written into the file, a modem without a port, a number where
  // text is expected, a negative quota, and a missing value.
  const char* bad[] = {
      "[[modem]]\nport = \"/dev/ttyUSB0\"\npin = \"1234\"\n",
      "webhook_secret = \"abc\"\n",
      "[[modem]]\nname = \"x\"\n",
      "listen = 8080\n",
      "[[modem]]\nport = \"/dev/x\"\ndaily_quota = -1\n",
      "db = \n",
  };
  for (const char* text : bad) {
    Config config;
    std::string error;
    EXPECT_FALSE(Parse({"--config", Write(text)}, &config, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    // The message may name the faulty setting but must not repeat the PIN.
    EXPECT_EQ(error.find("1234"), std::string::npos);
  }
}

TEST_F(ConfigTest, ListenAddresses) {
  std::string host;
  int port = 0;
  EXPECT_TRUE(SplitListen("127.0.0.1:8080", &host, &port));
  EXPECT_EQ(host, "127.0.0.1");
  EXPECT_EQ(port, 8080);
  EXPECT_TRUE(SplitListen("[::1]:9000", &host, &port));
  // The brackets only keep the address's own colons apart from the port's; they are not part of
  // the host.
  EXPECT_EQ(host, "::1");
  // No colon, no host, no port, trailing text, and a port above 65535.
  for (const char* bad : {"8080", ":8080", "host:", "host:80x", "host:99999"})
    EXPECT_FALSE(SplitListen(bad, &host, &port)) << bad;
}

}  // namespace
}  // namespace gateway

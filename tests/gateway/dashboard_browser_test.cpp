// The dashboard in headless Chromium against the API server on a seeded SQLite database: the
// page opens with the token in its address, shows every modem and plots the last hour, and
// shows what came from outside as text. The screenshot is kept in build/test-artefacts/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "gateway/api_server.h"
#include "gateway/sqlite_store.h"
#include "tests/gateway/child_process.h"
#include "tests/gateway/temp_file.h"

namespace gateway {
namespace {

const char kToken[] = "dash-board-token";
constexpr int64_t kMinuteMs = 60000;

// Chromium from the PATH; empty when it is not installed.
std::string FindChromium() {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/chromium";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The text between `name="` and the next quote after the first `anchor`; empty without it.
std::string AttributeAfter(const std::string& html, const std::string& anchor,
                           const std::string& name) {
  const std::size_t at = html.find(anchor);
  if (at == std::string::npos) return "";
  const std::size_t start = html.find(name + "=\"", at);
  if (start == std::string::npos) return "";
  const std::size_t from = start + name.size() + 2;
  return html.substr(from, html.find('"', from) - from);
}

class DashboardBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = FindChromium();
    if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    Seed();
    if (HasFatalFailure()) return;
    ApiSettings settings;
    settings.tokens = TokenSet({kToken});
    settings.modems = {"alpha", "beta"};
    settings.now = Now;
    server_ = std::make_unique<ApiServer>(store_, board_, settings);
    port_ = server_->Bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->Run(); });
  }
  void TearDown() override {
    if (!thread_.joinable()) return;
    server_->Stop();
    thread_.join();
  }

  // Two modems, one with an operator name that looks like markup; five parts sent and three
  // messages received over the last hour; a failed message whose text looks like markup.
  void Seed() {
    ModemStatus alpha;
    alpha.name = "alpha";
    alpha.imei = "490154203237518";
    alpha.operator_code = "Telekom <i>DE</i>";
    alpha.signal = 21;
    alpha.registration = "home";
    alpha.link = "connected";
    board_.Update(alpha);
    ModemStatus beta;
    beta.name = "beta";
    beta.imei = "861107030112345";
    beta.operator_code = "26202";
    beta.link = "disconnected";
    beta.last_error = "the port went away";
    board_.Update(beta);

    const int64_t now = Now();
    for (int minutes_ago : {50, 30, 30, 10, 0}) {
      const int64_t at = now - minutes_ago * kMinuteMs;
      store_.Accept({"", "+4915100", "sent", "{}", 0, 0, "alpha", {{"00", false}}}, at);
      auto part = store_.Claim("alpha", alpha.imei, at);
      ASSERT_TRUE(part);
      store_.MarkSent(part->part_id, minutes_ago, at);
    }
    int received = 0;
    for (int minutes_ago : {40, 20, 20}) {
      const std::string n = std::to_string(++received);
      store_.Receive({0, alpha.imei, "+49170", "hello " + n, "2026-12-16T01:00:0" + n + "+01:00",
                      now - minutes_ago * kMinuteMs});
    }
    store_.Accept({"", "+4915199", "<img src=x id=injected>", "{}", 0, 0, "beta", {{"00", false}}},
                  now);
    auto failing = store_.Claim("beta", beta.imei, now);
    ASSERT_TRUE(failing);
    store_.MarkNotTaken(failing->part_id, "+CMS ERROR: 38", 1, now, now);
  }

  // Chromium on the page at `address`; its output (with --dump-dom the page as the script left
  // it) in `log`.
  void OpenPage(const std::string& address, const std::vector<std::string>& options,
                const std::string& log) {
    std::vector<std::string> arguments = {"--headless",
                                          "--no-sandbox",
                                          "--disable-gpu",
                                          "--no-first-run",
                                          "--user-data-dir=" + folder_.File("profile"),
                                          "--virtual-time-budget=5000"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("http://127.0.0.1:" + std::to_string(port_) + address);
    gateway_test::ChildProcess browser(chromium_, arguments, log);
    ASSERT_EQ(browser.Wait(60000), 0) << gateway_test::ReadFile(log);
  }

  std::string chromium_;
  gateway_test::TempFolder folder_;
  SqliteStore store_{folder_.File("dashboard.db")};
  ModemBoard board_;
  int port_ = 0;
  std::unique_ptr<ApiServer> server_;
  std::thread thread_;
};

TEST_F(DashboardBrowserTest, ShowsEveryModemThePlotAndOutsideTextAsText) {
  const std::string dom_file = folder_.File("dom.html");
  OpenPage(std::string("/?token=") + kToken, {"--dump-dom"}, dom_file);
  const std::string dom = gateway_test::ReadFile(dom_file);

  EXPECT_NE(dom.find("490154203237518"), std::string::npos) << dom;
  EXPECT_NE(dom.find("861107030112345"), std::string::npos);
  EXPECT_NE(dom.find("the port went away"), std::string::npos);
  EXPECT_NE(dom.find("<svg"), std::string::npos);
  // Sixty minutes, one point each, in both series; the totals are the seeded ones.
  for (const char* series : {"data-series=\"sent\"", "data-series=\"received\""}) {
    const std::string points = AttributeAfter(dom, series, "points");
    EXPECT_EQ(std::count(points.begin(), points.end(), ','), 60) << series << ": " << points;
  }
  EXPECT_NE(dom.find("<span id=\"sent-total\">5</span>"), std::string::npos);
  EXPECT_NE(dom.find("<span id=\"received-total\">3</span>"), std::string::npos);
  EXPECT_NE(dom.find("+CMS ERROR: 38"), std::string::npos);
  // Names and texts from outside are shown, never run as markup.
  EXPECT_NE(dom.find("Telekom &lt;i&gt;DE&lt;/i&gt;"), std::string::npos);
  EXPECT_NE(dom.find("&lt;img src=x id=injected&gt;"), std::string::npos);
  EXPECT_EQ(dom.find("<img"), std::string::npos);
  EXPECT_EQ(dom.find("<i>DE"), std::string::npos);
  // The token was taken and the sign-in form stayed hidden.
  EXPECT_NE(dom.find("<form id=\"login\" hidden"), std::string::npos);

  const std::filesystem::path artefacts = PW_TEST_ARTEFACTS;
  std::filesystem::create_directories(artefacts);
  const std::string screenshot = (artefacts / "dashboard.png").string();
  std::filesystem::remove(screenshot);
  OpenPage(std::string("/?token=") + kToken,
           {"--screenshot=" + screenshot, "--window-size=1280,760", "--hide-scrollbars"},
           folder_.File("screenshot.log"));
  EXPECT_GT(std::filesystem::exists(screenshot) ? std::filesystem::file_size(screenshot) : 0, 0u);
}

TEST_F(DashboardBrowserTest, AWrongTokenShowsNoDataAndAsksAgain) {
  const std::string dom_file = folder_.File("dom.html");
  OpenPage("/?token=not-the-token", {"--dump-dom"}, dom_file);
  const std::string dom = gateway_test::ReadFile(dom_file);
  EXPECT_NE(dom.find("<form id=\"login\">"), std::string::npos) << dom;
  EXPECT_NE(dom.find("did not accept that token"), std::string::npos);
  EXPECT_NE(dom.find("<div id=\"board\" hidden"), std::string::npos);
  EXPECT_EQ(dom.find("490154203237518"), std::string::npos);
}

}  // namespace
}  // namespace gateway

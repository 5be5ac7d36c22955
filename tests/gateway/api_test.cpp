// The HTTP interface through a real client against the server on a free local port.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "gateway/api_server.h"
#include "gateway/sqlite_store.h"
#include "tests/gateway/temp_file.h"

namespace gateway {
namespace {

using nlohmann::json;

// The fixture's client sends this on its requests. TokensAreRequiredExceptForHealth tries the same
// text with only the last letter's case changed, so change both together.
const char kToken[] = "s3cret-token";

// Runs a real server on its own thread and talks to it over HTTP, while the test body calls store_
// directly to play the modem's part: Claim, MarkSent, RecordReport, Receive. What a test does to
// the store is then read back through the API. The server is built from store_ and board_, so they
// are declared before it and outlive it.
class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"alpha", "beta"}) {
      ModemStatus modem;
      modem.name = name;
      modem.imei = name[0] == 'a' ? "490154203237518" : "490154203237519";
      board_.Update(modem);
    }
    ApiSettings settings;
    settings.tokens = TokenSet({kToken, "second"});
    settings.modems = {"alpha", "beta"};
    // Numbers starting with +44 belong to beta. The other tests write to +49 numbers, which match
    // no rule and are routed by queue length unless the message names a modem.
    settings.rules = {{"+44", "beta"}};
    // The server's clock is the fixture's now_, so results that depend on time are exact. A test
    // moves now_ before it sends a request, not during one.
    settings.now = [this] { return now_; };
    server_ = std::make_unique<ApiServer>(store_, board_, settings);
    // Port 0 asks the system for a free port, so runs side by side do not collide. The client
    // needs the number Bind returns, hence binding before the thread starts.
    port_ = server_->Bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->Run(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_bearer_token_auth(kToken);
  }
  void TearDown() override {
    // Stop comes before join: Run has to return first, or join would wait forever.
    server_->Stop();
    thread_.join();
  }

  // Sends the body as JSON and checks the status with EXPECT, so a wrong status is reported with
  // the reply's text and the test goes on. No reply at all gives a null value; a reply that is not
  // JSON gives a discarded one instead of an exception, because of the final false given to parse.
  json Post(const std::string& path, const json& body, int expected,
            const httplib::Headers& headers = {}) {
    auto result = client_->Post(path.c_str(), headers, body.dump(), "application/json");
    EXPECT_TRUE(result);
    if (!result) return {};
    EXPECT_EQ(result->status, expected) << result->body;
    return json::parse(result->body, nullptr, false);
  }
  json Get(const std::string& path, int expected = 200) {
    auto result = client_->Get(path.c_str());
    EXPECT_TRUE(result);
    if (!result) return {};
    EXPECT_EQ(result->status, expected) << result->body;
    return json::parse(result->body, nullptr, false);
  }

  gateway_test::TempFolder folder_;
  // Uses folder_ in its initializer, so it must stay declared after it.
  // StatsCountEachMinuteFromTheStore opens the same file a second time by this name.
  SqliteStore store_{folder_.File("api.db")};
  ModemBoard board_;
  int64_t now_ = 1765843200000;  // 2025-12-16T00:00:00Z
  int port_ = 0;
  std::unique_ptr<ApiServer> server_;
  std::thread thread_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(ApiTest, MessageAcceptedThenShownWithItsParts) {
  const json accepted = Post("/v1/messages", {{"to", "+4915123456789"}, {"text", "Hello"}}, 202);
  const int64_t id = accepted["id"];
  const json message = Get("/v1/messages/" + std::to_string(id));
  EXPECT_EQ(message["state"], "queued");
  EXPECT_EQ(message["delivery"], "none");
  EXPECT_EQ(message["text"], "Hello");
  ASSERT_EQ(message["parts"].size(), 1u);
  // A part has no reference until it is marked sent; the API shows null, not 0, which would look
  // like a real reference.
  EXPECT_TRUE(message["parts"][0]["reference"].is_null());

  auto c = store_.Claim(message["modem"], "IMEI", now_);
  ASSERT_TRUE(c);
  store_.MarkSent(c->part_id, 17, now_);
  // The report finds its part by the IMEI and the reference given to Claim and MarkSent, here
  // "IMEI" and 17. Status 0x00 means delivered and is shown unchanged as tp_st.
  store_.RecordReport("IMEI", 17, 0x00, now_);
  const json delivered = Get("/v1/messages/" + std::to_string(id));
  EXPECT_EQ(delivered["state"], "delivered");
  EXPECT_EQ(delivered["delivery"], "delivered");
  EXPECT_EQ(delivered["parts"][0]["reference"], 17);
  EXPECT_EQ(delivered["parts"][0]["tp_st"], 0);
}

TEST_F(ApiTest, LongTextBecomesPartsAndOnlyTheLastAsksForTheReport) {
  const json accepted =
      Post("/v1/messages", {{"to", "+4915123456789"}, {"text", std::string(400, 'a')}}, 202);
  const auto m = store_.Message(accepted["id"]);
  // One SMS holds 160 characters of the GSM alphabet, but only 153 when it is part of a longer
  // text. 400 letters make 153 + 153 + 94, so three parts.
  ASSERT_EQ(m->parts.size(), 3u);
  EXPECT_FALSE(m->parts[0].report);
  EXPECT_TRUE(m->parts[2].report);
  // Every part went and the last was delivered: the message was.
  for (int i = 0; i < 3; ++i) {
    auto c = store_.Claim(m->modem, "IMEI", now_);
    ASSERT_TRUE(c);
    store_.MarkSent(c->part_id, 30 + i, now_);
  }
  // The parts went out with references 30, 31 and 32. Only the last asked for a report, so this
  // single report settles the whole message.
  store_.RecordReport("IMEI", 32, 0x00, now_);
  EXPECT_EQ(Get("/v1/messages/" + accepted["id"].dump())["delivery"], "delivered");
}

// The repeat answers 202 like the first, so a client that lost the first reply can simply send
// again; "created" tells the two apart. The same body without the key is a new message.
TEST_F(ApiTest, IdempotencyKeyReturnsTheSameId) {
  const httplib::Headers key = {{"Idempotency-Key", "order-77"}};
  const json body = {{"to", "+4915123456789"}, {"text", "once"}};
  const json first = Post("/v1/messages", body, 202, key);
  const json again = Post("/v1/messages", body, 202, key);
  EXPECT_EQ(first["id"], again["id"]);
  EXPECT_EQ(again["created"], false);
  EXPECT_NE(Post("/v1/messages", body, 202)["id"], first["id"]);
}

TEST_F(ApiTest, BadSubmissionsAreRefusedWithTheReason) {
  // Each case pairs a body with a piece of text its error must contain, mostly the quoted name of
  // the field at fault. Among them are a number with a line break, which could otherwise begin a
  // command line of its own, a time without a zone offset, and a class 0 text of 200 characters,
  // which exceeds the 160 of a single SMS.
  const struct {
    json body;
    const char* says;
  } cases[] = {
      {{{"text", "no number"}}, "\"to\""},
      {{{"to", "+49151\r\nAT+CMGD=1"}, {"text", "x"}}, "\"to\""},
      {{{"to", "+49151"}, {"text", ""}}, "\"text\""},
      {{{"to", "+49151"}, {"text", 5}}, "\"text\""},
      {{{"to", "+49151"}, {"text", "x"}, {"not_before", "tomorrow"}}, "\"not_before\""},
      {{{"to", "+49151"}, {"text", "x"}, {"not_before", "2026-12-16T10:00:00"}}, "\"not_before\""},
      {{{"to", "+49151"}, {"text", "x"}, {"language", 14}}, "\"language\""},
      {{{"to", "+49151"}, {"text", "x"}, {"modem", "gamma"}}, "gamma"},
      {{{"to", "+49151"}, {"text", std::string(200, 'x')}, {"class0", true}}, "one part"},
      {json::array({1, 2}), "object"},
  };
  for (const auto& c : cases) {
    const json reply = Post("/v1/messages", c.body, 400);
    EXPECT_NE(reply["error"].get<std::string>().find(c.says), std::string::npos) << c.body;
  }
  // Sent past the Post helper, which dumps a json value and so cannot produce malformed text.
  auto raw = client_->Post("/v1/messages", "{not json", "application/json");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->status, 400);
  EXPECT_EQ(store_.PartCounts().size(), 0u);  // nothing was queued
}

TEST_F(ApiTest, RoutingByNamePrefixAndShortestQueue) {
  // Nothing is claimed in this test, so each submission stays queued and lengthens its modem's
  // queue; the order of the checks below matters.
  const auto modem_of = [&](const json& body) {
    return store_.Message(Post("/v1/messages", body, 202)["id"])->modem;
  };
  // A modem named in the message decides by itself; the next line has no name and goes by the +44
  // rule.
  EXPECT_EQ(modem_of({{"to", "+4915100"}, {"text", "x"}, {"modem", "beta"}}), "beta");
  EXPECT_EQ(modem_of({{"to", "+447700900"}, {"text", "x"}}), "beta");
  // beta holds two: the next goes to alpha, and then they take turns.
  EXPECT_EQ(modem_of({{"to", "+4915100"}, {"text", "x"}}), "alpha");
  EXPECT_EQ(modem_of({{"to", "+4915100"}, {"text", "x"}}), "alpha");
  // alpha has caught up with two messages against beta's two. In a tie either modem is right, so
  // the test does not fix which.
  const std::string third = modem_of({{"to", "+4915100"}, {"text", "x"}});
  EXPECT_TRUE(third == "alpha" || third == "beta");
}

// 02:00 at +01:00 is 01:00 UTC, one hour after now_. The API gives the time back in UTC.
TEST_F(ApiTest, ScheduledMessageKeepsItsTime) {
  const json accepted = Post(
      "/v1/messages",
      {{"to", "+4915100"}, {"text", "later"}, {"not_before", "2025-12-16T02:00:00+01:00"}}, 202);
  const json message = Get("/v1/messages/" + accepted["id"].dump());
  EXPECT_EQ(message["not_before"], "2025-12-16T01:00:00Z");
  EXPECT_FALSE(store_.Claim(message["modem"], "IMEI", now_));
  // 3600000 ms after now_ is exactly the scheduled moment, so a message may be claimed at its time
  // and not only after it.
  EXPECT_TRUE(store_.Claim(message["modem"], "IMEI", now_ + 3600000));
}

TEST_F(ApiTest, RetryResendsOnlyWhatIsInDoubtOrFailed) {
  const json accepted = Post("/v1/messages", {{"to", "+4915100"}, {"text", "x"}}, 202);
  const std::string path = "/v1/messages/" + accepted["id"].dump() + "/retry";
  Post(path, json::object(), 409);  // still queued: nothing to retry
  auto c = store_.Claim(store_.Message(accepted["id"])->modem, "IMEI", now_);
  // In doubt means the claim ended without a final result, so the message may or may not have
  // gone. It takes the explicit retry below to queue it again.
  store_.MarkInDoubt(c->part_id, "no final result", now_);
  EXPECT_EQ(Get("/v1/messages/" + accepted["id"].dump())["state"], "in_doubt");
  EXPECT_EQ(Post(path, json::object(), 202)["state"], "queued");
  // An unknown id is 404, unlike the 409 for a message that exists but has nothing to retry.
  Post("/v1/messages/999/retry", json::object(), 404);
}

TEST_F(ApiTest, InboxPagesByCursorAndDeletes) {
  for (int i = 0; i < 3; ++i)
    store_.Receive({0, "IMEI", "+49170", "msg " + std::to_string(i),
                    "2026-12-16T01:00:0" + std::to_string(i) + "+01:00", now_});
  json page = Get("/v1/inbox?limit=2");
  ASSERT_EQ(page["messages"].size(), 2u);
  EXPECT_EQ(page["messages"][0]["text"], "msg 0");
  EXPECT_EQ(page["messages"][0]["from"], "+49170");
  // The time keeps the offset it was received with; it is not turned into UTC as not_before is.
  EXPECT_EQ(page["messages"][0]["time"], "2026-12-16T01:00:00+01:00");
  // The cursor from the first page, which held msg 0 and msg 1, makes the next page start at msg
  // 2. It is a string, handed back as it came.
  page = Get("/v1/inbox?after=" + page["cursor"].get<std::string>());
  ASSERT_EQ(page["messages"].size(), 1u);
  EXPECT_EQ(page["messages"][0]["text"], "msg 2");
  const std::string id = page["messages"][0]["id"].dump();
  auto deleted = client_->Delete(("/v1/inbox/" + id).c_str());
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->status, 204);
  // Deleting the same id again finds nothing and gives 404, which shows the first call really
  // removed the message.
  EXPECT_EQ(client_->Delete(("/v1/inbox/" + id).c_str())->status, 404);
  Get("/v1/inbox?after=abc", 400);
}

TEST_F(ApiTest, TokensAreRequiredExceptForHealth) {
  httplib::Client bare("127.0.0.1", port_);
  EXPECT_EQ(bare.Get("/healthz")->status, 200);
  for (const char* path : {"/v1/modems", "/v1/inbox", "/metrics", "/v1/messages/1"})
    EXPECT_EQ(bare.Get(path)->status, 401) << path;
  EXPECT_EQ(bare.Post("/v1/messages", R"({"to":"+1","text":"x"})", "application/json")->status,
            401);
  // Differs from kToken only in the case of the last letter, so the comparison has to be exact
  // over the full length.
  bare.set_bearer_token_auth("s3cret-tokeN");
  EXPECT_EQ(bare.Get("/v1/modems")->status, 401);
  bare.set_bearer_token_auth("second");
  EXPECT_EQ(bare.Get("/v1/modems")->status, 200);
  // The POST refused with 401 must not have queued anything.
  EXPECT_EQ(store_.PartCounts().size(), 0u);
}

TEST_F(ApiTest, ModemsAndMetricsShowTheQueue) {
  Post("/v1/messages", {{"to", "+4915100"}, {"text", "x"}, {"modem", "alpha"}}, 202);
  const json modems = Get("/v1/modems")["modems"];
  ASSERT_EQ(modems.size(), 2u);
  EXPECT_EQ(modems[0]["name"], "alpha");
  EXPECT_EQ(modems[0]["imei"], "490154203237518");
  EXPECT_EQ(modems[0]["queue"], 1);
  EXPECT_EQ(modems[1]["queue"], 0);
  auto metrics = client_->Get("/metrics");
  ASSERT_TRUE(metrics);
  // The part is not claimed yet, and its modem label is empty even though the message names alpha.
  // The per-modem queue above does count it.
  EXPECT_NE(metrics->body.find("pagewren_parts{state=\"queued\",modem=\"\"} 1"), std::string::npos)
      << metrics->body;
  EXPECT_NE(metrics->body.find("pagewren_send_seconds_count 0"), std::string::npos);
}

TEST_F(ApiTest, StatsCountEachMinuteFromTheStore) {
  constexpr int64_t kMinute = 60000;
  // now_ becomes 00:00:45. The hour shown is 60 whole minutes, from 23:01:00 to the current one.
  // 59 minutes ago is 23:01:45, in the first slot; 60 minutes ago is 23:00:45, just before it; 40
  // seconds ago is 00:00:05, still in the last slot.
  now_ += 45000;  // within a minute, so that its start and end both matter
  // Sent 59 and 60 minutes ago (the first inside the hour, the second not), and twice in the
  // current minute.
  for (int64_t at : {now_ - 59 * kMinute, now_ - 60 * kMinute, now_ - 40000, now_}) {
    Post("/v1/messages", {{"to", "+4915100"}, {"text", "x"}, {"modem", "alpha"}}, 202);
    auto c = store_.Claim("alpha", "IMEI", at);
    ASSERT_TRUE(c);
    store_.MarkSent(c->part_id, 1, at);
  }
  Post("/v1/messages", {{"to", "+4915100"}, {"text", "x"}, {"modem", "alpha"}}, 202);
  // Claimed before "waiting" is posted, so the claim can only take the message meant to end in
  // doubt.
  store_.MarkInDoubt(store_.Claim("alpha", "IMEI", now_)->part_id, "no answer", now_);
  Post("/v1/messages", {{"to", "+4915100"}, {"text", "waiting"}}, 202);
  for (const char* text : {"one", "two"})
    store_.Receive({0, "IMEI", "+49170", text, "2025-12-16T00:55:00Z", now_ - 5 * kMinute});

  const json stats = Get("/v1/stats");
  EXPECT_EQ(stats["since"], "2025-12-15T23:01:00Z");
  std::vector<int> sent(60), received(60);
  sent[0] = 1;
  sent[59] = 2;
  // Received at 23:55:45, five minutes before the current slot: 59 - 5 = 54.
  received[54] = 2;
  EXPECT_EQ(stats["sent"].get<std::vector<int>>(), sent);
  EXPECT_EQ(stats["received"].get<std::vector<int>>(), received);
  // These totals cover the whole store, not the hour: four are sent, including the one that fell
  // outside the window above.
  EXPECT_EQ(stats["parts"], json({{"queued", 1},
                                  {"sending", 0},
                                  {"sent", 4},
                                  {"delivered", 0},
                                  {"failed", 0},
                                  {"expired", 0},
                                  {"in_doubt", 1}}));
  EXPECT_EQ(stats["inbox"], 2);
  EXPECT_EQ(Get("/v1/stats?minutes=2")["sent"], json({0, 2}));

  // The counts are the database's: a gateway started again on the file sees them.
  SqliteStore reopened(folder_.File("api.db"));
  // Dividing and multiplying rounds now_ down to 00:00:00; 59 minutes earlier is 23:01:00, the
  // same start as "since".
  const Activity again = reopened.PerMinute(now_ / kMinute * kMinute - 59 * kMinute, 60);
  EXPECT_EQ(again.sent, sent);
  EXPECT_EQ(again.received, received);

  // 0 and 1441 lie just outside the 1 to 1440 minutes of a day; text and an empty value are
  // refused too.
  for (const char* bad : {"0", "1441", "-5", "ten", ""})
    Get(std::string("/v1/stats?minutes=") + bad, 400);
}

TEST_F(ApiTest, FailuresListTheLatestFailedExpiredAndInDoubtMessages) {
  // Posts a message and claims it at once, returning the part id for the caller to settle. Each
  // one is settled before the next is submitted, so the claim finds the part just posted.
  const auto submit = [&](const char* text) -> int64_t {
    const int64_t id = Post("/v1/messages", {{"to", "+4915100"}, {"text", text}}, 202)["id"];
    auto c = store_.Claim(store_.Message(id)->modem, "IMEI", now_);
    EXPECT_TRUE(c);
    return c ? c->part_id : 0;
  };
  store_.MarkInDoubt(submit("in doubt"), "no final result", now_ + 1000);
  store_.MarkNotTaken(submit("refused"), "+CMS ERROR: 38", 1, now_, now_ + 2000);
  store_.MarkSent(submit("expired"), 9, now_);
  // Status 0x46 makes the message expired. It was sent at now_, but the report comes at now_ +
  // 3000, and that later time puts it first: the list runs from the newest change (3000, 2000,
  // 1000) to the oldest.
  store_.RecordReport("IMEI", 9, 0x46, now_ + 3000);
  store_.MarkSent(submit("went"), 10, now_ + 4000);
  Post("/v1/messages", {{"to", "+4915100"}, {"text", "waiting"}}, 202);

  json failures = Get("/v1/failures")["messages"];
  ASSERT_EQ(failures.size(), 3u) << failures;
  EXPECT_EQ(failures[0]["text"], "expired");
  EXPECT_EQ(failures[0]["state"], "expired");
  EXPECT_EQ(failures[1]["state"], "failed");
  EXPECT_EQ(failures[1]["error"], "+CMS ERROR: 38");
  EXPECT_EQ(failures[2]["state"], "in_doubt");
  EXPECT_EQ(Get("/v1/failures?limit=1")["messages"].size(), 1u);

  // Resent on purpose, the message in doubt is no longer among them.
  Post("/v1/messages/" + failures[2]["id"].dump() + "/retry", json::object(), 202);
  failures = Get("/v1/failures")["messages"];
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[1]["state"], "failed");
  for (const char* bad : {"0", "101", "x"}) Get(std::string("/v1/failures?limit=") + bad, 400);
}

TEST_F(ApiTest, DashboardIsServedWithoutATokenAndUnderAStrictPolicy) {
  httplib::Client bare("127.0.0.1", port_);
  const struct {
    const char* path;
    const char* type;
    const char* holds;
  } files[] = {{"/", "text/html; charset=utf-8", "<script src=\"/dashboard.js\""},
               {"/dashboard.js", "text/javascript; charset=utf-8", "sessionStorage"},
               {"/dashboard.css", "text/css; charset=utf-8", "font"}};
  for (const auto& f : files) {
    auto reply = bare.Get(f.path);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << f.path;
    EXPECT_EQ(reply->get_header_value("Content-Type"), f.type);
    EXPECT_NE(reply->body.find(f.holds), std::string::npos) << f.path;
    // This policy keeps browsers from running inline scripts, so the page has to load its code
    // from /dashboard.js, as the first case checks.
    EXPECT_EQ(reply->get_header_value("Content-Security-Policy"), "default-src 'self'");
    EXPECT_EQ(reply->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(reply->get_header_value("Referrer-Policy"), "no-referrer");
  }
  // The dashboard's data is the API's, which still asks for the token; so does a look-alike.
  for (const char* path : {"/v1/stats", "/v1/failures", "/dashboardXjs", "/index.html"})
    EXPECT_EQ(bare.Get(path)->status, 401) << path;
}

}  // namespace
}  // namespace gateway

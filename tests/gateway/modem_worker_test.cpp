// A modem worker against the simulated phone on the virtual clock: parts go out in order with
// their references, reports come back into them, received messages reach the inbox before the
// phone forgets them, and the modem is known by its identity.
#include <gtest/gtest.h>

#include "gateway/modem_worker.h"
#include "gateway/sqlite_store.h"
#include "gateway/submission.h"
#include "tests/gateway/temp_file.h"
#include "tests/support/simulated_phone.h"

namespace gateway {
namespace {

using testing_support::FakeSystem;
using testing_support::SimulatedPhone;

constexpr int64_t kEpoch = 1765843200000;  // 2025-12-16T00:00:00Z

// A store whose inbox fails, as a full disk would.
class FailingInbox : public SqliteStore {
 public:
  using SqliteStore::SqliteStore;
  // On from the start, so a test that needs storage switches it off first.
  bool failing = true;
  // Throws before the base class is called, so a refused message leaves nothing in the database.
  // ReceivePart does the same for the pieces of a long message.
  int64_t Receive(const InboxMessage& m) override {
    if (failing) throw SqliteError("disk full");
    return SqliteStore::Receive(m);
  }
  int64_t ReceivePart(const ReceivedPart& p, int64_t now) override {
    if (failing) throw SqliteError("disk full");
    return SqliteStore::ReceivePart(p, now);
  }
};

class ModemWorkerTest : public ::testing::Test {
 protected:
  ModemSettings Settings() {
    ModemSettings s;
    s.name = "alpha";
    s.ports = {"/dev/ttyFAKE0"};
    s.imei = phone_.model().profile().imei;
    return s;
  }
  // The worker's wall clock is kEpoch plus the virtual ticks, so its time moves only with the fake
  // clock. The lambda holds the fixture, which the worker must not outlive.
  std::unique_ptr<ModemWorker> Worker(const ModemSettings& settings) {
    return std::make_unique<ModemWorker>(settings, store_, board_, system_.services(),
                                         [this] { return kEpoch + system_.clock.TickCount(); });
  }
  // Drives the worker in the calling thread: Step returns how many milliseconds to sleep, and that
  // sleep advances the virtual clock. The last sleep may run past the end.
  void RunFor(ModemWorker& worker, uint32_t ms) {
    const uint32_t end = system_.clock.TickCount() + ms;
    // The signed difference survives the 32-bit tick count wrapping: with end at 5 and the clock
    // at 4294967291 it is -10, so the loop goes on.
    while (static_cast<int32_t>(system_.clock.TickCount() - end) < 0)
      system_.clock.Sleep(static_cast<uint32_t>(worker.Step()));
  }
  // The number and text go into the JSON unescaped, so they must hold no quote or backslash. The
  // modem name matches Settings, which routes the message to the worker under test.
  int64_t Queue(const std::string& to, const std::string& text) {
    Submission s = ReadSubmission("{\"to\":\"" + to + "\",\"text\":\"" + text + "\"}");
    EXPECT_EQ(s.error, "");
    s.message.modem = "alpha";
    return store_.Accept(s.message, kEpoch).id;
  }

  gateway_test::TempFolder folder_;
  FailingInbox store_{folder_.File("worker.db")};
  ModemBoard board_;
  FakeSystem system_;
  SimulatedPhone phone_{system_};
};

TEST_F(ModemWorkerTest, PartsGoOutOnceInOrderAndTheirReportsArrive) {
  store_.failing = false;
  // 300 characters exceed the 160 of a single SMS; split messages carry 153 a part, so 153 + 147
  // makes two.
  const int64_t id = Queue("+4915123456789", std::string(300, 'x'));
  auto worker = Worker(Settings());
  RunFor(*worker, 20000);
  const auto m = store_.Message(id);
  ASSERT_EQ(m->parts.size(), 2u);
  const std::vector<std::string> sent = phone_.model().SubmittedPdus();
  ASSERT_EQ(sent.size(), 2u) << phone_.TranscriptText();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(sent[i], m->parts[i].pdu);
    EXPECT_GE(m->parts[i].reference, 0);
    // Parts record the modem's IMEI, not its configured name "alpha".
    EXPECT_EQ(m->parts[i].modem, phone_.model().profile().imei);
  }
  EXPECT_NE(m->parts[0].reference, m->parts[1].reference);
  // Only the last part asked for a report; it came, so the message was delivered.
  EXPECT_EQ(m->parts[1].state, PartState::kDelivered);
  EXPECT_EQ(m->parts[1].tp_st, 0);
  EXPECT_EQ(MessageState(m->Statuses()), PartState::kDelivered);
  EXPECT_EQ(worker->status().sent, 2);
  EXPECT_EQ(worker->status().link, "connected");
}

TEST_F(ModemWorkerTest, ReceivedMessagesAreDeletedFromThePhoneOnlyOnceCommitted) {
  // 200 characters need two parts, 153 + 47, which with the short message makes three in the
  // phone.
  const std::string long_text(200, 'y');
  phone_.model().DeliverText("+491701234567", "short one", phonesim::Route::kStored);
  phone_.model().DeliverText("+491707654321", long_text, phonesim::Route::kStored);
  auto worker = Worker(Settings());
  RunFor(*worker, 5000);
  // The database refused them: the phone keeps all three parts.
  EXPECT_EQ(store_.InboxCount(), 0);
  EXPECT_EQ(phone_.model().Messages("SM").size(), 3u);

  store_.failing = false;
  RunFor(*worker, 40000);  // the next listing
  const auto inbox = store_.Inbox(0, 10);
  ASSERT_EQ(inbox.size(), 2u);
  EXPECT_EQ(inbox[0].sender, "+491701234567");
  EXPECT_EQ(inbox[0].text, "short one");
  EXPECT_EQ(inbox[0].modem, phone_.model().profile().imei);
  // 19 characters of date and time plus 6 of UTC offset.
  EXPECT_EQ(inbox[0].time.size(), 25u) << inbox[0].time;  // 2026-12-16T01:02:03+01:00
  EXPECT_EQ(inbox[1].text, long_text);
  EXPECT_TRUE(phone_.model().Messages("SM").empty());
}

TEST_F(ModemWorkerTest, AModemWithAnotherIdentityIsNotUsed) {
  store_.failing = false;
  Queue("+4915123456789", "hello");
  ModemSettings settings = Settings();
  settings.imei = "111111111111111";
  auto worker = Worker(settings);
  RunFor(*worker, 5000);
  EXPECT_TRUE(phone_.model().SubmittedPdus().empty());
  EXPECT_EQ(worker->status().link, "disconnected") << worker->status().last_error;
  EXPECT_NE(worker->status().last_error.find("111111111111111"), std::string::npos)
      << worker->status().last_error;
}

TEST_F(ModemWorkerTest, PacingAndTheDailyQuotaHoldPartsBack) {
  store_.failing = false;
  for (int i = 0; i < 3; ++i) Queue("+4915123456789", "n" + std::to_string(i));
  ModemSettings settings = Settings();
  settings.min_interval_ms = 10000;
  settings.daily_quota = 2;
  auto worker = Worker(settings);
  // Six seconds is less than the 10 s interval, so one part goes out. The further 60 s have room
  // for several more, so it is the quota of 2 that holds the third back.
  RunFor(*worker, 6000);
  EXPECT_EQ(phone_.model().SubmittedPdus().size(), 1u);
  RunFor(*worker, 60000);
  EXPECT_EQ(phone_.model().SubmittedPdus().size(), 2u);
  EXPECT_EQ((store_.PartCounts()[{"queued", ""}]), 1);
}

TEST_F(ModemWorkerTest, APartWithoutConfirmationIsInDoubtAndNotResent) {
  store_.failing = false;
  const int64_t id = Queue("+4915123456789", "maybe");
  // The phone goes silent the moment it has the PDU: its answer is lost.
  bool dropped = false;
  // The hook runs as the virtual clock advances and looks at the phone's last command. Its final
  // \x1A is the Ctrl-Z that ends a PDU, so the line drops when the phone has the PDU but the
  // worker has no answer yet. The flag limits this to one cut.
  system_.clock.on_advance.push_back([this, &dropped](uint32_t) {
    const auto commands = phone_.model().Commands();
    if (!dropped && !commands.empty() && commands.back().back() == '\x1A') {
      phone_.model().DropLine();
      dropped = true;
    }
  });
  auto worker = Worker(Settings());
  // Two virtual minutes leave time for a resend to show up, if there were one.
  RunFor(*worker, 120000);
  EXPECT_EQ(phone_.model().SubmittedPdus().size(), 1u);
  EXPECT_EQ(store_.Message(id)->parts[0].state, PartState::kInDoubt);
}

}  // namespace
}  // namespace gateway

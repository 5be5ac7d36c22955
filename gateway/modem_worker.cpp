#include "gateway/modem_worker.h"

#include "base/result_codes.h"
#include "base/scan_events.h"
#include "driver/operation_frame.h"
#include "tools/cli/iso_time.h"

namespace gateway {
namespace {

constexpr int64_t kDayMs = 86400000;
// Between rounds: a short pause while there is work, a longer one when idle.
constexpr int kBusyPauseMs = 50;
constexpr int kIdlePauseMs = 250;
// Stored messages are read (and reports taken) and kept on the phone until committed.
constexpr int kNoAutoDelete = 0;
// New messages stored and announced (+CMTI), status reports handed over directly (+CDS).
const char kMessageReporting[] = "2,1,0,1,0";
// A status report's code in the driver's listing.
constexpr int kStatusReportCode = 6;

bool Due(uint32_t now, uint32_t at) { return static_cast<int32_t>(now - at) >= 0; }

// The tick count's distance, whichever way the tick count wrapped.
uint32_t Since(uint32_t now, uint32_t then) { return now - then; }

}  // namespace

ModemWorker::ModemWorker(const ModemSettings& settings, Store& store, ModemBoard& board,
                         const platform::Services& services, std::function<int64_t()> wall_ms)
    : settings_(settings),
      store_(store),
      board_(board),
      wall_ms_(std::move(wall_ms)),
      mobile_(services),
      link_(mobile_, settings.ports, settings.imei, settings.pin) {
  // The gateway spaces each modem's parts itself; the driver's spacing is for the whole
  // process and would make every modem wait for the others.
  mobile_.SMSSendDelayTime = 0;
  // A part the modem refuses goes back to the queue, to be tried again later.
  mobile_.SMSSendTryTimes = 1;
  mobile_.AutoDeleteMsg = kNoAutoDelete;
  mobile_.AutoDeleteReport = 1;
  mobile_.JoinParts = 0;
  mobile_.InitCNMI = kMessageReporting;
  mobile_.DecodePage = 65001;
  mobile_.EncodePage = 65001;
  status_.name = settings.name;
  Publish();
}

ModemWorker::~ModemWorker() {
  if (link_.connected()) link_.Down();
}

void ModemWorker::LinkLost(const std::string& why) {
  link_.Down();
  status_.link = "disconnected";
  status_.last_error = why;
  Publish();
}

int ModemWorker::Step() {
  try {
    return Round();
  } catch (const std::exception& error) {
    // The database failed: nothing of this round was committed, and what the phone holds
    // stays there for a later round.
    status_.last_error = error.what();
    Publish();
    return kIdlePauseMs;
  }
}

int ModemWorker::Round() {
  if (!link_.connected()) {
    if (!link_.Up()) {
      status_.link = "disconnected";
      status_.last_error = link_.error();
      Publish();
      return kIdlePauseMs;
    }
    status_.link = "connected";
    status_.port = link_.port();
    status_.imei = link_.imei();
    status_.imsi = link_.imsi();
    status_.last_error.clear();
    store_.SeeModem({settings_.name, status_.imei, status_.imsi}, wall_ms_());
    list_now_ = true;
    next_status_ = mobile_.clock().TickCount();
    Publish();
  }
  Unsolicited();
  if (!link_.connected()) return kIdlePauseMs;
  const uint32_t now = mobile_.clock().TickCount();
  if (list_now_ || Due(now, next_list_)) CollectStored();
  if (link_.connected() && Due(mobile_.clock().TickCount(), next_status_)) ReadStatus();
  if (!link_.connected()) return kIdlePauseMs;
  return SendOne() ? kBusyPauseMs : kIdlePauseMs;
}

void ModemWorker::Run(const std::atomic<bool>& stop) {
  while (!stop) {
    int pause = Step();
    // Slept in slices, so that a stop is heard soon.
    while (pause > 0 && !stop) {
      const int slice = pause < 50 ? pause : 50;
      mobile_.clock().Sleep(static_cast<uint32_t>(slice));
      pause -= slice;
    }
  }
  if (link_.connected()) link_.Down();
  status_.link = "stopped";
  Publish();
}

void ModemWorker::Unsolicited() {
  // Several events may wait; each pass gives one.
  for (int pass = 0; pass < 16; ++pass) {
    const ScanResult found = mobile_.CheckUnsolicited();
    const int event = found.event;
    if (event == 0) return LinkLost("the link closed");
    if (event == scan_event::kNewReport) {
      const ::NewReport& report = *found.report;
      // Without TP-ST the driver still says whether the message arrived.
      const int tp_st = report.status >= 0 ? report.status : (report.delivery ? 0x00 : 0x40);
      store_.RecordReport(status_.imei, report.index, tp_st, wall_ms_());
    } else if (event == scan_event::kNewMessage) {
      const ::NewMessage& message = *found.message;
      if (message.index > 0) {
        list_now_ = true;  // still in the phone: the listing commits it, then deletes it
      } else {
        // Handed over directly: the phone keeps no copy, so the inbox is its only home.
        store_.Receive({0, status_.imei, message.phone, message.text,
                        cli::MessageTime(message.time, message.zone), wall_ms_()});
        ++status_.received;
        Publish();
      }
    } else if (event != scan_event::kIncomingCall && event != scan_event::kNewUssd) {
      return;  // nothing new, or busy
    }
  }
}

void ModemWorker::CollectStored() {
  list_now_ = false;
  next_list_ = mobile_.clock().TickCount() + static_cast<uint32_t>(settings_.list_every_ms);
  std::vector<CMobile::LastReadMessage> messages;
  if (mobile_.SMSList(&messages) != rc::kOk) {
    if (mobile_.CheckConnection() == 0) LinkLost("the link closed while listing");
    return;
  }
  for (const CMobile::LastReadMessage& message : messages) TakeListed(message);
}

void ModemWorker::TakeListed(const CMobile::LastReadMessage& m) {
  // Only what the network brought: messages this phone stored to send stay where they are.
  if (m.status > 1) return;
  const int64_t now = wall_ms_();
  if (m.code == kStatusReportCode) {
    store_.RecordReport(status_.imei, m.reference, StoredReportStatus(m), now);
  } else if (m.parts > 1) {
    store_.ReceivePart({status_.imei, m.phone, cli::MessageTime(m.time, m.zone), m.concat_reference,
                        m.parts, m.part, m.text},
                       now);
  } else {
    store_.Receive({0, status_.imei, m.phone, m.text, cli::MessageTime(m.time, m.zone), now});
    ++status_.received;
    Publish();
  }
  // Committed: only now may the phone forget it.
  mobile_.SMSDelete(m.index);
}

int ModemWorker::StoredReportStatus(const CMobile::LastReadMessage& m) {
  // The listing gives the report's verdict as text; its TP-ST is in the PDU, read once more.
  {
    OperationFrame frame(mobile_);
    if (frame && mobile_.ReadMessage(m.index).outcome == CMobile::SlotRead::kRead &&
        mobile_.codec.received.decoded.report_status >= 0)
      return mobile_.codec.received.decoded.report_status;
  }
  return m.text.find("Delivered") != std::string::npos ? 0x00 : 0x40;
}

void ModemWorker::ReadStatus() {
  next_status_ = mobile_.clock().TickCount() + static_cast<uint32_t>(settings_.status_every_ms);
  const int signal = mobile_.GetSignalLevel();
  if (signal < 0 && mobile_.CheckConnection() == 0) return LinkLost("the link closed");
  status_.signal = signal;
  status_.operator_code = mobile_.GetNetInfo();
  const std::string answer = mobile_.Command("AT+CREG?", "", 2000);
  const std::size_t at = answer.find("+CREG:");
  status_.registration =
      at == std::string::npos ? "" : answer.substr(at + 6, answer.find('\r', at) - at - 6);
  const std::size_t first = status_.registration.find_first_not_of(' ');
  status_.registration = first == std::string::npos ? "" : status_.registration.substr(first);
  Publish();
}

bool ModemWorker::SendOne() {
  const uint32_t tick = mobile_.clock().TickCount();
  if (sent_once_ && Since(tick, last_send_) < static_cast<uint32_t>(settings_.min_interval_ms))
    return false;
  const int64_t now = wall_ms_();
  if (settings_.daily_quota > 0 &&
      store_.SentSince(status_.imei, now / kDayMs * kDayMs) >= settings_.daily_quota)
    return false;
  const auto part = store_.Claim(settings_.name, status_.imei, now);
  if (!part) return false;
  // Another gateway took the claim over (this one was cut off for a whole lease): not sent here.
  if (!store_.MarkHanded(part->part_id, wall_ms_())) return true;
  int reference = -1;
  int result;
  {
    OperationFrame frame(mobile_);
    if (!frame) {
      result = -1;
    } else {
      mobile_.part_submitted = [&](int, int, int given) { reference = given; };
      // The gateway follows each part's report itself: the driver joins none (JoinReports 0),
      // so no destination is remembered with the part.
      result = mobile_.SubmitPdus({part->pdu}, CSmsCodec::MODE_SEND, std::string());
      mobile_.part_submitted = nullptr;
    }
  }
  sent_once_ = true;
  last_send_ = mobile_.clock().TickCount();
  const int error = mobile_.last_error;
  if (result >= 0 && reference >= 0) {
    store_.MarkSent(part->part_id, reference, wall_ms_());
    ++status_.sent;
    board_.AddLatency(Since(last_send_, tick) / 1000.0);
  } else if (error == rc::kSentUnconfirmed || error == rc::kNoCmgResult) {
    // The part may have gone: sending it again could deliver it twice.
    store_.MarkInDoubt(part->part_id,
                       "the modem did not confirm the part (" + std::to_string(error) + ")",
                       wall_ms_());
    ++status_.in_doubt;
  } else {
    store_.MarkNotTaken(part->part_id, "the modem refused the part (" + std::to_string(error) + ")",
                        settings_.max_attempts, wall_ms_() + settings_.retry_after_ms, wall_ms_());
    ++status_.refused;
    if (mobile_.CheckConnection() == 0 || error == rc::kNotConnected || error == rc::kWriteFailed)
      LinkLost("the link failed while sending");
  }
  Publish();
  return true;
}

}  // namespace gateway

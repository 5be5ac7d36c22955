/*
 * Serves the gateway's HTTP interface: clients submit messages, follow or retry them, read and
 * delete received ones, and fetch modem states, statistics and metrics. The constructor registers
 * the handlers, then Bind takes the port and Run serves on it until Stop. A request first passes
 * the token check, then its handler validates the input, calls the store or the modem board and
 * answers, mostly in JSON. Bad input is answered in the handler with a 4xx and an "error" text,
 * while an exception from the store becomes a 500 in one shared place.
 */
#include "gateway/api_server.h"

#include <nlohmann/json.hpp>

#include "gateway/dashboard_site.h"
#include "gateway/iso_time.h"
#include "gateway/metrics.h"
#include "gateway/submission.h"

namespace gateway {
namespace {

using nlohmann::json;

constexpr int kInboxPageDefault = 100;
// The inbox handler's 400 text spells this number out, so the two must change together.
constexpr int kInboxPageMost = 1000;
constexpr int64_t kDayMs = 86400000;
constexpr int64_t kMinuteMs = 60000;
constexpr int kStatsMinutesDefault = 60;
constexpr int kStatsMinutesMost = 1440;
constexpr int kFailuresDefault = 20;
constexpr int kFailuresMost = 100;

// dump() throws on a string that is not valid UTF-8, so a handler passing such text ends in the
// exception handler's 500.
void Reply(httplib::Response& response, int status, const json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

// Returns void like the handlers, so "return Problem(...)" answers and leaves the handler in one
// step.
void Problem(httplib::Response& response, int status, const std::string& message) {
  Reply(response, status, {{"error", message}});
}

// A non-negative decimal id; false for anything else (so "12abc" is not message 12).
bool ReadId(const std::string& text, int64_t* id) {
  // At most 18 digits are let through, so stoll cannot overflow: the largest int64_t has 19. Signs
  // and blanks fail the digit test, and *id is left untouched on failure.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *id = std::stoll(text);
  return true;
}

// The query parameter `name` as a number from 1 to `most`; `fallback` when it is absent. False
// (with a 400 answered) when it is something else.
bool ReadCount(const httplib::Request& request, httplib::Response& response, const char* name,
               int fallback, int most, int* value) {
  *value = fallback;
  if (!request.has_param(name)) return true;
  int64_t number = 0;
  // The range is tested on the 64-bit number, before the cast to int could cut it. "0" passes
  // ReadId and is refused here.
  if (ReadId(request.get_param_value(name), &number) && number >= 1 && number <= most) {
    *value = static_cast<int>(number);
    return true;
  }
  Problem(response, 400, "\"" + std::string(name) + "\" must be from 1 to " + std::to_string(most));
  return false;
}

// The message's state and delivery are not read from a field but worked out from its parts'
// statuses at each call.
json MessageJson(const MessageRecord& m) {
  json parts = json::array();
  for (const PartRecord& p : m.parts) {
    json part = {{"number", p.number}, {"state", StateName(p.state)}, {"modem", p.modem}};
    // A negative reference or tp_st means there is none yet and is given as null, since 0 is a
    // real value for both.
    part["reference"] = p.reference >= 0 ? json(p.reference) : json(nullptr);
    part["tp_st"] = p.tp_st >= 0 ? json(p.tp_st) : json(nullptr);
    parts.push_back(part);
  }
  const std::vector<PartStatus> statuses = m.Statuses();
  // The options are kept as JSON text; parsing them puts them in the reply as JSON instead of as a
  // quoted string.
  json body = {{"id", m.id},
               {"to", m.to},
               {"text", m.text},
               {"state", StateName(MessageState(statuses))},
               {"delivery", DeliveryState(statuses)},
               {"priority", m.priority},
               {"modem", m.modem},
               {"options", json::parse(m.options, nullptr, false)},
               {"created_at", FormatIsoUtc(m.created_at)},
               {"updated_at", FormatIsoUtc(m.updated_at)},
               {"parts", parts}};
  // These two keys are left out, not null, when there is nothing to tell.
  if (m.not_before > 0) body["not_before"] = FormatIsoUtc(m.not_before);
  if (!m.error.empty()) body["error"] = m.error;
  return body;
}

}  // namespace

ApiServer::ApiServer(Store& store, ModemBoard& board, ApiSettings settings)
    : store_(store), board_(board), settings_(std::move(settings)) {
  // Replies are small: without this, Nagle's algorithm holds each one back for the client's
  // delayed acknowledgement.
  server_.set_tcp_nodelay(true);
  // The handlers capture this, so the server object must stay at its address while it serves.
  Routes();
}

// Port 0 lets the system pick a free port. The return value is the port in use, or -1 when binding
// failed.
int ApiServer::Bind(const std::string& host, int port) {
  if (port == 0) return server_.bind_to_any_port(host);
  return server_.bind_to_port(host, port) ? port : -1;
}

// Blocks the calling thread until Stop is called, and needs a successful Bind first.
void ApiServer::Run() { server_.listen_after_bind(); }

void ApiServer::Stop() { server_.stop(); }

// When it returns false the 401 is already written, so the caller must only end the request. A
// missing header is checked as an empty string.
bool ApiServer::Authorized(const httplib::Request& request, httplib::Response& response) const {
  if (settings_.tokens.Accepts(request.get_header_value("Authorization"))) return true;
  response.set_header("WWW-Authenticate", "Bearer");
  Problem(response, 401, "a valid bearer token is required");
  return false;
}

void ApiServer::Routes() {
  using httplib::Request;
  using httplib::Response;
  // Every route but /healthz and the dashboard's files needs the token: it is checked once,
  // before routing.
  server_.set_pre_routing_handler([this](const Request& request, Response& response) {
    // Unhandled lets httplib go on to the routes; Handled ends the request with the 401 that
    // Authorized wrote.
    if (request.path == "/healthz" || IsDashboardPath(request.path) ||
        Authorized(request, response))
      return httplib::Server::HandlerResponse::Unhandled;
    return httplib::Server::HandlerResponse::Handled;
  });
  // A store failure (a full disk, a locked file) is the server's fault, never a lost reply.
  server_.set_exception_handler([](const Request&, Response& response, std::exception_ptr e) {
    std::string reason = "internal error";
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& error) {
      reason = error.what();
    } catch (...) {
    }
    Problem(response, 500, reason);
  });

  server_.Post("/v1/messages", [this](const Request& request, Response& response) {
    Submission submission = ReadSubmission(request.body);
    // Both refusals, for the body and for the route, come before Accept, so a message answered
    // with 400 is never stored.
    if (!submission.error.empty()) return Problem(response, 400, submission.error);
    NewMessage& message = submission.message;
    message.idempotency_key = request.get_header_value("Idempotency-Key");
    std::map<std::string, int> lengths;
    // Read only when the shortest queue decides: one pass over the open parts.
    const Route route = ChooseModem(message.modem, message.to, settings_.rules, settings_.modems,
                                    [&](const std::string& name) {
                                      if (lengths.empty()) lengths = store_.QueueLengths();
                                      // A modem absent from the map has nothing queued and counts
                                      // as 0.
                                      return lengths.count(name) ? lengths[name] : 0;
                                    });
    if (!route.error.empty()) return Problem(response, 400, route.error);
    message.modem = route.modem;
    const Store::Accepted accepted = store_.Accept(message, settings_.now());
    response.set_header("Location", "/v1/messages/" + std::to_string(accepted.id));
    Reply(response, 202, {{"id", accepted.id}, {"created", accepted.created}});
  });

  server_.Get(R"(/v1/messages/([^/]+))", [this](const Request& request, Response& response) {
    int64_t id = 0;
    if (!ReadId(request.matches[1], &id)) return Problem(response, 404, "no such message");
    const auto message = store_.Message(id);
    if (!message) return Problem(response, 404, "no such message");
    Reply(response, 200, MessageJson(*message));
  });

  server_.Post(R"(/v1/messages/([^/]+)/retry)", [this](const Request& request, Response& response) {
    int64_t id = 0;
    // The lookup tells an unknown message (404) from one that Retry finds nothing to do for (409).
    if (!ReadId(request.matches[1], &id) || !store_.Message(id))
      return Problem(response, 404, "no such message");
    if (!store_.Retry(id, settings_.now()))
      return Problem(response, 409, "no part of the message is in_doubt, failed or expired");
    // Read again after Retry, so the reply shows the states it set.
    Reply(response, 202, MessageJson(*store_.Message(id)));
  });

  server_.Get("/v1/inbox", [this](const Request& request, Response& response) {
    int64_t after = 0, limit = kInboxPageDefault;
    if (request.has_param("after") && !ReadId(request.get_param_value("after"), &after))
      return Problem(response, 400, "\"after\" must be a cursor the inbox gave");
    if (request.has_param("limit") &&
        (!ReadId(request.get_param_value("limit"), &limit) || limit < 1 || limit > kInboxPageMost))
      return Problem(response, 400, "\"limit\" must be from 1 to 1000");
    json messages = json::array();
    // The cursor is the id of the last message given, to be passed as "after" in the next request.
    // An empty page returns the caller's own cursor, so polling goes on from the same place.
    int64_t cursor = after;
    for (const InboxMessage& m : store_.Inbox(after, static_cast<int>(limit))) {
      messages.push_back({{"id", m.id},
                          {"from", m.sender},
                          {"time", m.time},
                          {"text", m.text},
                          {"modem", m.modem},
                          {"received_at", FormatIsoUtc(m.received_at)}});
      cursor = m.id;
    }
    Reply(response, 200, {{"messages", messages}, {"cursor", std::to_string(cursor)}});
  });

  server_.Delete(R"(/v1/inbox/([^/]+))", [this](const Request& request, Response& response) {
    int64_t id = 0;
    if (!ReadId(request.matches[1], &id) || !store_.DeleteInbox(id))
      return Problem(response, 404, "no such received message");
    // 204 carries no body, so Reply is not used.
    response.status = 204;
  });

  server_.Get("/v1/modems", [this](const Request&, Response& response) {
    // Integer division drops the time of day: 200000000 / 86400000 is 2, giving 172800000. "Today"
    // therefore starts at midnight UTC, not local time.
    const int64_t day_start = settings_.now() / kDayMs * kDayMs;
    json modems = json::array();
    for (const ModemStatus& m : board_.All())
      modems.push_back({{"name", m.name},
                        {"port", m.port},
                        {"imei", m.imei},
                        {"imsi", m.imsi},
                        {"operator", m.operator_code},
                        {"signal", m.signal},
                        {"registration", m.registration},
                        {"link", m.link},
                        {"last_error", m.last_error},
                        {"queue", store_.QueuedFor(m.name)},
                        {"sent_today", m.imei.empty() ? 0 : store_.SentSince(m.imei, day_start)}});
    Reply(response, 200, {{"modems", modems}});
  });

  // Parts sent and messages received in each minute up to the current one, and the parts by
  // state: what the dashboard plots.
  server_.Get("/v1/stats", [this](const Request& request, Response& response) {
    int minutes = 0;
    if (!ReadCount(request, response, "minutes", kStatsMinutesDefault, kStatsMinutesMost, &minutes))
      return;
    // The + 1 makes the current, unfinished minute the last one counted. In minute 100 with
    // minutes = 60, the start is minute 41, and 41 to 100 are 60 minutes.
    const int64_t since = (settings_.now() / kMinuteMs + 1 - minutes) * kMinuteMs;
    const Activity activity = store_.PerMinute(since, minutes);
    json parts = json::object();
    // Each state starts at 0, so one without parts still appears in the reply.
    for (PartState state : kAllPartStates) parts[StateName(state)] = 0;
    // Counts whose keys share a state are added up: 3 and 4 for the same state give 7.
    for (const auto& [key, count] : store_.PartCounts())
      parts[key.first] = parts.value(key.first, 0) + count;
    Reply(response, 200,
          {{"since", FormatIsoUtc(since)},
           {"sent", activity.sent},
           {"received", activity.received},
           {"parts", parts},
           {"inbox", store_.InboxCount()}});
  });

  server_.Get("/v1/failures", [this](const Request& request, Response& response) {
    int limit = 0;
    if (!ReadCount(request, response, "limit", kFailuresDefault, kFailuresMost, &limit)) return;
    json messages = json::array();
    for (const MessageRecord& m : store_.RecentFailures(limit)) messages.push_back(MessageJson(m));
    Reply(response, 200, {{"messages", messages}});
  });

  server_.Get("/healthz", [this](const Request&, Response& response) {
    store_.InboxCount();  // throws, and so answers 500, when the database does not answer
    response.set_content("ok\n", "text/plain");
  });

  server_.Get("/metrics", [this](const Request&, Response& response) {
    response.set_content(MetricsText(store_, board_), "text/plain; version=0.0.4");
  });

  // httplib tries handlers in the order they were added, so an API route above wins over a
  // dashboard handler for the same path.
  AddDashboardRoutes(server_);
}

}  // namespace gateway

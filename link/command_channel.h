// The AT command channel over one transport: sends a command and reads its answer as whole
// lines. The echo is removed as a line; a final result is a whole line; lines the phone sends
// unasked are set aside, in arrival order, for the unsolicited scan. Waits serve the thread's
// messages at least every 20 ms and return as soon as what they wait for has arrived.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/line_reader.h"
#include "link/transport.h"
#include "link/unsolicited_store.h"
#include "platform/clock.h"

class CommandChannel {
 public:
  static constexpr std::size_t kLineLimit = 4 * 1024;
  static constexpr std::size_t kStoreLimit = 64 * 1024;
  // What one answer may hold; the rest of an endless answer is dropped with a log line.
  static constexpr std::size_t kAnswerLimit = 1024 * 1024;
  static constexpr uint32_t kPumpInterval = 20;

  explicit CommandChannel(platform::Clock& clock)
      : clock_(clock), reader_(kLineLimit), store_(kStoreLimit) {}

  // The transport every later operation uses; nullptr for none.
  void Attach(Transport* transport) { transport_ = transport; }
  // Forgets what was received (the link was closed).
  void Reset();

  // Writes `command` as given (it carries its own CR) and reads the answer until a final
  // result, a line starting with `exit` (when not empty; ">" also takes the prompt that ends
  // no line), or the time-out. The result is the answer's information lines then its final
  // result, each ended by CR LF; without a final result in time, the lines that came. Empty
  // when the command could not be written. When the phone took a command (echoed it or
  // answered lines) but its final result did not come in time, the first OK or error result
  // that comes before anything of the next answer (its echo or an information line) is that
  // late one, and is dropped with a log line; a call's progress results are always news.
  std::string SendCommand(const std::string& command, const std::string& exit, int timeout_ms);
  // Reads what has arrived; its whole lines are set aside as unsolicited. Returns the bytes.
  std::string ReadInput();

  // Waits up to `timeout_ms` for a line the phone sends unasked that starts with `prefix` and
  // came at or after `mark` (UnsolicitedMark(); 0: one already set aside counts too), and takes
  // it out of the lines set aside. Nothing when none came in time or the link failed (Status()
  // tells).
  std::optional<UnsolicitedStore::Taken> WaitForUnsolicited(const std::string& prefix,
                                                            int timeout_ms, uint64_t mark = 0);
  // A mark for the lines the phone sends unasked from now on.
  uint64_t UnsolicitedMark() const { return store_.Mark(); }

  // The lines set aside, each ended by CR LF; a +CMT:/+CDS: line is followed by its PDU line.
  std::string UnsolicitedText() const { return store_.Text(); }
  // Removes the whole lines within the first `chars` characters of UnsolicitedText(); returns
  // the count of characters removed.
  std::size_t DropUnsolicited(std::size_t chars) { return store_.Drop(chars); }

  // 1, or the code of the last failure of the last operation.
  int Status() const { return status_; }
  // The exchanges in a row during which not one byte came from the phone.
  int SilentExchanges() const { return silent_exchanges_; }
  // How many of the lines a phone says as it starts (IsBootSign) came since the link opened.
  uint64_t BootSigns() const { return boot_signs_; }

 private:
  struct Exchange;
  // Reads once from the transport into the line reader; false when the read failed.
  bool Pull(std::string* bytes);
  // Sorts one line arriving outside an exchange.
  void SetAside(const std::string& line);
  // True when `line` is the final result an earlier exchange still owed; logs and forgets it.
  bool DropLateFinal(const std::string& line);
  // Sorts one line of an exchange; true when it ends the exchange.
  bool Take(Exchange& exchange, const std::string& line);

  platform::Clock& clock_;
  Transport* transport_ = nullptr;
  LineReader reader_;
  UnsolicitedStore store_;
  bool pdu_follows_ = false;  // the next line is the PDU of a +CMT:/+CDS: set aside
  // A +CUSD: line set aside ended inside its quoted text (a menu of several lines): the lines
  // up to the closing quote belong to it.
  bool quote_continues_ = false;
  // An exchange ended without its final result: when that comes late, it must not answer the
  // next command.
  bool final_owed_ = false;
  // The names of the command that got the prompt: the text sent after it is answered so.
  std::vector<std::string> prompted_;
  int status_ = 1;
  int silent_exchanges_ = 0;
  bool heard_ = false;  // a byte came during the exchange under way
  uint64_t boot_signs_ = 0;
};

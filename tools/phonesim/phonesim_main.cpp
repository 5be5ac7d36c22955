// pagewren-phonesim: the simulated phone on a pseudo-terminal. See --help.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "tools/phonesim/control_channel.h"
#include "tools/phonesim/control_fifo.h"
#include "tools/phonesim/own_file.h"
#include "tools/phonesim/phone_clock.h"
#include "tools/phonesim/phone_model.h"
#include "tools/phonesim/pseudo_terminal.h"

namespace {

// The handler only sets this flag, which is all it can safely do. Run tests it before each wait,
// and since no wait exceeds 100 ms, a signal landing just before poll is still noticed soon.
volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

void PrintHelp() {
  std::printf(
      "usage: pagewren-phonesim --link PATH [options]\n"
      "\n"
      "Serves a simulated GSM phone (27.007/27.005 AT commands, PDU mode) on a pseudo-terminal.\n"
      "PATH becomes a symbolic link to the terminal; the path is printed on standard output once\n"
      "the phone is ready. SIGTERM or SIGINT stops it and removes the link.\n"
      "\n"
      "options:\n"
      "  --link PATH        the symbolic link to create (required)\n"
      "  --profile NAME     the phone to be (default generic):\n"
      "                       generic, wavecom, sony-ericsson, motorola-e365, siemens, silent,\n"
      "                       no-pdu, slow-sim (PIN 1234, SIM busy after it),\n"
      "                       cold (not ready for 5 s after starting), noisy, chatty\n"
      "                       (an unsolicited line every 100 ms and around every answer),\n"
      "                       quectel, simcom, huawei-lte, ublox (LTE and IoT modules)\n"
      "  --answer-delay MS  how long the phone takes to answer (default 20; 0 answers at once)\n"
      "  --ussd-delay MS    how long the network takes to answer a USSD request (default 1500)\n"
      "  --number NUMBER    the phone's own number (default +491700000001); messages sent to it\n"
      "                     come back as incoming messages\n"
      "  --pin PIN          the SIM asks for this PIN (default: none, or the profile's)\n"
      "  --imei IMEI        the phone's IMEI (default: the profile's), so that several phones\n"
      "                     of one profile are told apart\n"
      "  --control PATH     a FIFO taking control commands, one per line (created if missing,\n"
      "                     removed on exit when created):\n"
      "%s"
      "  --transcript FILE  writes every byte each way, one chunk a line:\n"
      "                     <ms since start> host|phone \"<bytes with C escapes>\"\n"
      "  --help             this text\n",
      phonesim::ControlHelp());
}

// tm_year counts from 1900 and tm_mon from 0, hence the additions. The offset is passed in quarter
// hours: two hours east of UTC is 7200 / 900 = 8, and zones to the west come out negative.
std::string LocalClockText() {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return phonesim::ClockText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec, static_cast<int>(local.tm_gmtoff / 900));
}

// An empty number or imei leaves the profile's value alone. An empty PIN is a real choice (a SIM
// that is not locked), so pin_given records that the option was present.
struct Options {
  std::string link, profile = "generic", number, pin, control, transcript, imei;
  bool pin_given = false;
  int answer_delay_ms = -1;  // -1: the profile's
  int ussd_delay_ms = -1;
};

constexpr int kHelpShown = -1;

// 0 to run, kHelpShown, or an exit code.
int ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      PrintHelp();
      return kHelpShown;
    }
    // Every option except --help takes a value, so this is checked before the name: an unknown
    // option in last place is also told that it needs one.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "pagewren-phonesim: %s needs a value (see --help)\n", arg.c_str());
      return 2;
    }
    const std::string value = argv[++i];
    if (arg == "--link")
      o->link = value;
    else if (arg == "--profile")
      o->profile = value;
    else if (arg == "--number")
      o->number = value;
    else if (arg == "--imei")
      o->imei = value;
    else if (arg == "--pin") {
      o->pin = value;
      o->pin_given = true;
    } else if (arg == "--control")
      o->control = value;
    else if (arg == "--transcript")
      o->transcript = value;
    else if (arg == "--answer-delay" || arg == "--ussd-delay") {
      char* end = nullptr;
      const long ms = std::strtol(value.c_str(), &end, 10);
      // The whole value must be a number: "20ms" stops at the "m" and is refused. An empty value
      // needs its own test because end would then point at the terminating zero. A number too
      // large for long comes back as LONG_MAX and fails the upper limit.
      if (value.empty() || *end != '\0' || ms < 0 || ms > 60000) {
        std::fprintf(stderr, "pagewren-phonesim: %s takes 0 to 60000 ms\n", arg.c_str());
        return 2;
      }
      (arg == "--answer-delay" ? o->answer_delay_ms : o->ussd_delay_ms) = static_cast<int>(ms);
    } else {
      std::fprintf(stderr, "pagewren-phonesim: unknown option %s (see --help)\n", arg.c_str());
      return 2;
    }
  }
  if (o->link.empty()) {
    std::fprintf(stderr, "pagewren-phonesim: --link PATH is required (see --help)\n");
    return 2;
  }
  return 0;
}

// Serves the phone until a signal arrives.
class Server {
 public:
  Server(phonesim::PhoneModel& model, const Options& options) : model_(model), options_(options) {}

  // The link is made last, so the path appears only once the transcript, the FIFO and the terminal
  // are open. linked_ is set after that, so a failed start leaves the destructor nothing to
  // remove.
  bool Start() {
    std::string error;
    if (!options_.transcript.empty()) {
      const int fd = phonesim::OpenOwnFileForWriting(options_.transcript, &error);
      if (fd < 0) return Fail(error);
      transcript_.reset(fdopen(fd, "w"));
      if (!transcript_) {
        // fdopen takes over the descriptor only when it succeeds.
        close(fd);
        return Fail("cannot write " + options_.transcript + ": " + strerror(errno));
      }
    }
    if (!options_.control.empty() && !control_.Open(options_.control, &error)) return Fail(error);
    link_path_ = options_.link;
    if (!pty_.Open(&error) || !phonesim::PointLink(link_path_, pty_.terminal(), &error))
      return Fail(error);
    linked_ = pty_.terminal();
    start_ = platform::RealClock().TickCount();
    return true;
  }

  ~Server() {
    if (!linked_.empty()) phonesim::RemoveLink(link_path_, linked_);
  }

  // One thread does everything. Input and control commands are handled before TakeDue, so output
  // they make due at once leaves in the same round.
  bool Run() {
    while (!g_stop) {
      // POLLOUT is requested only while bytes wait; otherwise a writable terminal would end every
      // poll at once and the loop would spin. While unplugged the descriptor is -1, which poll
      // skips.
      pollfd fds[2] = {
          {pty_.fd(), static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0},
          {control_.fd(), POLLIN, 0}};
      if (poll(fds, control_.fd() >= 0 ? 2 : 1, Timeout()) < 0 && errno != EINTR)
        return Fail(std::string("poll: ") + strerror(errno));
      // The signed difference stays right when the 32-bit tick count wraps: with replug_at_ at
      // 0x10 and the clock at 0xFFFFFFF0 it is -32, so not yet due.
      if (unplugged_ && static_cast<int32_t>(platform::RealClock().TickCount() - replug_at_) >= 0 &&
          !Replug())
        return false;
      if (fds[0].revents & POLLIN) ReadLine();
      if (control_.fd() >= 0 && (fds[1].revents & POLLIN) && !Control()) return false;
      for (const phonesim::Output& out : model_.TakeDue()) pending_ += out.bytes;
      WriteLine();
      WriteTranscript();
    }
    return true;
  }

 private:
  // Always returns false so that callers can report and give up in one statement. Control ignores
  // the result for a bad command, which is reported without stopping the phone.
  bool Fail(const std::string& why) {
    std::fprintf(stderr, "pagewren-phonesim: %s\n", why.c_str());
    return false;
  }

  // Output due in 30 ms gives 30, overdue output gives 0, and anything further off gives 100. The
  // cap also bounds how late a replug can be, as NextDue is not asked about that.
  int Timeout() const {
    uint32_t due;
    if (!model_.NextDue(&due)) return 100;
    const int32_t wait = static_cast<int32_t>(due - platform::RealClock().TickCount());
    return wait <= 0 ? 0 : wait > 100 ? 100 : wait;
  }

  // Takes whatever bytes have arrived, not a line of text: a command may reach the model in
  // several pieces, and input beyond 1024 bytes waits for the next round.
  void ReadLine() {
    char buffer[1024];
    const ssize_t n = read(pty_.fd(), buffer, sizeof buffer);
    if (n > 0) model_.Receive(std::string(buffer, static_cast<std::size_t>(n)));
  }

  // The terminal may accept only part: if it takes 6 of 10 bytes, the other 4 stay in pending_ and
  // make Run poll for room.
  void WriteLine() {
    if (pending_.empty()) return;
    const ssize_t n = write(pty_.fd(), pending_.data(), pending_.size());
    if (n > 0) pending_.erase(0, static_cast<std::size_t>(n));
  }

  bool Control() {
    for (const std::string& line : control_.ReadLines()) {
      const phonesim::ControlResult result = phonesim::ApplyControl(model_, line);
      if (!result.ok) Fail("control: " + result.message);
      if (!result.drop_line) continue;
      // Bytes meant for the old line must not turn up on the new one.
      pending_.clear();
      if (result.restore_after_ms > 0) {
        // Unplugged: the terminal hangs up and the path is gone until the device comes back.
        pty_.Close();
        // Must come before link_path_ changes, because the link still stands under the old path.
        phonesim::RemoveLink(link_path_, linked_);
        linked_.clear();
        // A device that comes back under another name, as USB may re-enumerate it.
        if (result.fresh_path) link_path_ = options_.link + "-" + std::to_string(++appearances_);
        replug_at_ = platform::RealClock().TickCount() + result.restore_after_ms;
        unplugged_ = true;
        continue;
      }
      // With no delay the terminal is replaced at once. This also ends an unplugged spell early,
      // since Replug clears the flag.
      if (!Replug()) return false;
    }
    return true;
  }

  // Opening closes the old pair, and the new terminal may have another name, so the link is
  // pointed again before the model is told that the line is back. A failure here ends Run.
  bool Replug() {
    std::string error;
    unplugged_ = false;
    if (!pty_.Open(&error) || !phonesim::PointLink(link_path_, pty_.terminal(), &error))
      return Fail(error);
    linked_ = pty_.terminal();
    model_.RestoreLine();
    return true;
  }

  // Each entry is copied, so making its time relative leaves the model's own alone. Flushing every
  // round keeps the file current while the phone runs. The model's list is cleared even without a
  // file, or it would keep growing.
  void WriteTranscript() {
    if (transcript_) {
      for (phonesim::TranscriptEntry entry : model_.Transcript()) {
        entry.time_ms -= start_;
        std::fprintf(transcript_.get(), "%s\n", phonesim::FormatTranscriptEntry(entry).c_str());
      }
      std::fflush(transcript_.get());
    }
    model_.ClearTranscript();
  }

  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  phonesim::PhoneModel& model_;
  const Options& options_;
  phonesim::PseudoTerminal pty_;
  phonesim::ControlFifo control_;
  std::unique_ptr<std::FILE, FileCloser> transcript_;
  std::string link_path_;  // where the terminal is linked now
  int appearances_ = 1;    // of the device under a path of its own
  // The terminal the link points at; empty while there is no link of ours.
  std::string linked_;
  std::string pending_;
  uint32_t start_ = 0;
  bool unplugged_ = false;
  uint32_t replug_at_ = 0;
};

}  // namespace

// Exits with 2 for a bad command line, 1 when starting or serving fails, and 0 after --help or a
// stop signal.
int main(int argc, char** argv) {
  Options options;
  const int parsed = ParseOptions(argc, argv, &options);
  if (parsed != 0) return parsed == kHelpShown ? 0 : parsed;
  phonesim::Profile profile;
  if (!phonesim::FindProfile(options.profile, &profile)) {
    std::fprintf(stderr, "pagewren-phonesim: unknown profile %s (see --help)\n",
                 options.profile.c_str());
    return 2;
  }
  if (!options.number.empty()) profile.own_number = options.number;
  if (!options.imei.empty()) profile.imei = options.imei;
  if (options.pin_given) profile.pin = options.pin;
  if (options.answer_delay_ms >= 0)
    profile.answer_delay_ms = static_cast<uint32_t>(options.answer_delay_ms);
  if (options.ussd_delay_ms >= 0)
    profile.ussd_delay_ms = static_cast<uint32_t>(options.ussd_delay_ms);

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // Writing to a pipe whose reader has gone then returns an error instead of killing the process
  // before the link is removed.
  signal(SIGPIPE, SIG_IGN);

  phonesim::PhoneModel model(platform::RealClock(), profile);
  model.SetClock(LocalClockText());
  // Declared after model and options because it holds references to both and must be destroyed
  // first.
  Server server(model, options);
  if (!server.Start()) return 1;
  std::printf("%s\n", options.link.c_str());
  // Standard output to a pipe is buffered, so a script waiting for the path would not see it
  // without this.
  std::fflush(stdout);
  return server.Run() ? 0 : 1;
}

// pagewren: the phone from the command line. See --help and README.md.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/result_codes.h"
#include "codec/gsm7_languages.h"
#include "tools/cli/closest_name.h"
#include "tools/cli/commands.h"
#include "tools/cli/console.h"
#include "tools/cli/failure.h"
#include "tools/cli/session.h"
#include "tools/cli/validators.h"

namespace {

using namespace cli;

using CommandFunction = Failure (*)(CMobile&, const Request&, const Output&);

// What Ctrl-C (or SIGINT, SIGTERM) does during a command.
enum class OnInterrupt {
  kEnd,      // ends the program: nothing is lost by stopping anywhere
  kStop,     // the command stops at its next safe point and says what was done
  kAbandon,  // the command is given up at once, saying so
};

// Define fills this as a braced aggregate, so the order of the fields matters: {Identify, true}
// leaves `interrupt` at kEnd and `prepare` null. Run reads it once parsing is over.
struct Command {
  CommandFunction run;
  // When false, Run skips Connect but still builds the Session, because `run` takes its CMobile
  // from there.
  bool needs_phone;
  OnInterrupt interrupt = OnInterrupt::kEnd;
  // Checks and reads the command's input before the phone is touched.
  Failure (*prepare)(Request&) = nullptr;
};

// The release, as the control's version resource gives it.
const char kVersion[] = "2.5.0";

const char kExitStatuses[] =
    "Exit status: 0 success; 1 the message or file could not be made, or another failure;\n"
    "2 bad arguments (nothing was sent); 3 the port could not be opened or the link failed;\n"
    "4 the phone or SIM refused (PIN, index, memory); 5 the network refused or is not there;\n"
    "6 the phone, network or other party did not answer in time; 130 interrupted (Ctrl-C).\n"
    "A failure is described on "
    "standard error as \"pagewren: <what went wrong> (<result code>)\".\n"
    "PORT also comes from PAGEWREN_PORT; the SIM PIN only from PAGEWREN_PIN or a prompt.";

// One example of each command, in its --help and in the program's.
const std::pair<const char*, const char*> kExamples[] = {
    {"identify", "pagewren --port /dev/ttyUSB0 identify"},
    {"send", "pagewren send \"+44 7700 900123\" \"Running late\""},
    {"encode", "pagewren encode +447700900123 Hello"},
    {"inbox", "pagewren inbox --storage all --join"},
    {"read", "pagewren read 3"},
    {"delete", "pagewren delete 3"},
    {"watch", "pagewren --json watch --join"},
    {"phonebook", "pagewren phonebook add 7 +447700900123 \"Ann Lee\""},
    {"call", "pagewren call --timeout 60 +447700900123"},
    {"answer", "pagewren answer"},
    {"hangup", "pagewren hangup"},
    {"dtmf", "pagewren dtmf 1234#"},
    {"ringtone", "pagewren ringtone --kind ems +447700900123 tune.txt"},
    {"logo", "pagewren logo --kind nokia-operator --mcc 234 --mnc 15 +447700900123 logo.png"},
    {"time", "pagewren time pool.ntp.org 123"},
    {"at", "pagewren at AT+CSQ"},
    {"ussd", "pagewren ussd --session '*123#'"},
};

// Holds the parser together with the variables it writes into. The options keep references to
// `settings` and `q`, and the callbacks capture `this`, so a Program has to stay where it was
// built. The order of use is Define once, then parse, then Run.
struct Program {
  CLI::App app{"pagewren: a GSM phone or modem from the command line", "pagewren"};
  Settings settings = DefaultSettings();
  // Shared by all the subcommands: several bind the same field, as send and ussd both do with
  // `q.text`. That works because one run accepts a single command.
  Request q;
  // Null until parsing reaches a subcommand made by Add; then it points into `commands`.
  const Command* chosen = nullptr;
  // Held through pointers so that a Command keeps its address while the vector grows; the
  // callbacks made by Add have captured that address.
  std::vector<std::unique_ptr<Command>> commands;

  // Registers a subcommand together with what it runs, and returns it so that the caller can
  // attach options.
  CLI::App* Add(CLI::App* parent, const char* name, const char* help, Command command) {
    CLI::App* sub = parent->add_subcommand(name, help);
    commands.push_back(std::make_unique<Command>(command));
    const Command* entry = commands.back().get();
    // Only records the choice. The command itself starts in Run, after the whole command line has
    // been parsed and checked.
    sub->callback([this, entry] { chosen = entry; });
    return sub;
  }

  // Uses `transform` rather than `check`, so the validator may rewrite the argument and `q.number`
  // receives the rewritten form. Commands that send a message pass MessageNumber; call and
  // phonebook add keep the default.
  void AddNumber(CLI::App* sub, const CLI::Validator& kind = PhoneNumber) {
    sub->add_option("NUMBER", q.number,
                    "the phone number (spaces, dashes, dots and brackets "
                    "are dropped)")
        ->required()
        ->transform(kind);
  }

  // TEXT is not marked required, so the parser accepts a command line without it.
  void AddText(CLI::App* sub) {
    sub->add_option("TEXT", q.text, "the text (UTF-8); - or none: standard input")
        ->check(NonEmptyText);
    auto* flash =
        sub->add_flag("--flash", q.flash, "a flash message (class 0): shown at once, not kept");
    auto* autoshow = sub->add_flag("--autoshow", q.autoshow, "the same as --flash");
    auto* marked = sub->add_flag("--marked-flash", q.marked_flash,
                                 "the text between U+0001 marks, as some phones flash it");
    auto* separate = sub->add_flag("--separate", q.separate,
                                   "a long text as independent messages, not joined parts");
    // An exclusion in CLI11 works in both directions, so these three statements (1 + 2 + 3 pairs)
    // cover all six pairs of the four flags. Giving two of them is a parse error, which main turns
    // into kExitUsage. A new flag of this kind has to exclude each of the earlier ones.
    autoshow->excludes(flash);
    marked->excludes(flash)->excludes(autoshow);
    separate->excludes(flash)->excludes(autoshow)->excludes(marked);
  }

  // --language NAME|NUMBER|auto: the NationalLanguage setting, as a number.
  void AddLanguage(CLI::App* sub) {
    std::string help =
        "national language tables the text may use, when they save parts: auto (any), or";
    // The index runs from 1 up to and including kLanguageCount, so the table needs an entry at
    // that last index. The index is also the number the user may type, which is why it is printed
    // between the tag and the name.
    for (int n = 1; n <= gsm7::kLanguageCount; ++n)
      help += std::string(n == 1 ? " " : ", ") + gsm7::kLanguageTables[n].tag + " " +
              std::to_string(n) + " " + gsm7::kLanguageTables[n].name;
    // A CLI11 validator returns an empty string to accept a value and the error text to refuse it.
    // It takes the value by reference, which lets it replace a name with its number.
    const CLI::Validator language(
        [](std::string& value) -> std::string {
          // Stays at -2 when no branch below matches, so IsLanguageChoice has to refuse -2.
          // LanguageNamed returning 0 counts as no name and falls through to the digits test. At
          // most two digits are let through, which keeps std::stoi within 0 to 99: "007" and "-1"
          // both end up as -2.
          int number = -2;  // none
          if (value == "auto")
            number = gsm7::kAnyLanguage;
          else if (const int named = gsm7::LanguageNamed(value))
            number = named;
          else if (!value.empty() && value.size() <= 2 &&
                   value.find_first_not_of("0123456789") == std::string::npos)
            number = std::stoi(value);
          if (!gsm7::IsLanguageChoice(number)) return "not a national language: " + value;
          // The option is bound to a number, so the text has to be numeric by the time CLI11
          // converts it.
          value = std::to_string(number);
          return {};
        },
        "LANGUAGE");
    sub->add_option("--language", settings.numbers[kNationalLanguage], help)
        ->transform(language)
        ->type_name("LANGUAGE");
  }

  void AddIndex(CLI::App* sub) {
    sub->add_option("INDEX", q.index, "the place in the memory")
        ->required()
        ->check(CLI::Range(0, 65535));  // some modules count places from 0
  }

  // Without --storage a command works on the phone's own choice for new messages (or the SIM's
  // phone book), never on whatever an earlier program left selected.
  void AddStorage(CLI::App* sub, std::vector<std::string> names, const char* help) {
    // IsMember ignores case and also replaces the argument with the spelling in the list, so "sm"
    // arrives in `q.storage` as "SM" and later code can compare exactly.
    sub->add_option("--storage", q.storage, help)
        ->transform(CLI::IsMember(names, CLI::ignore_case));
  }
  // With `all` set, the list also accepts "all", which suits inbox. Commands that take an INDEX
  // pass false, since a place number means something only within one memory. The early return
  // matters: registering --storage twice on one subcommand makes CLI11 throw.
  void AddMessageStorage(CLI::App* sub, bool all) {
    if (all)
      return AddStorage(sub, {"SM", "ME", "MT", "SR", "all"},
                        "SM (SIM), ME (phone), MT (both), SR (status reports) or all (SM, then "
                        "ME); default: where the phone keeps new messages");
    AddStorage(sub, {"SM", "ME", "MT", "SR"},
               "SM (SIM), ME (phone), MT (both) or SR (status reports); default: where the "
               "phone keeps new messages");
  }

  // Every command's example under its --help, and all of them under the program's.
  void AddExamples() {
    // Has to run after every Add: get_subcommand throws for a name it does not know, and Define is
    // called outside main's try block. Each name in kExamples must therefore be a direct
    // subcommand of the program; "phonebook" is found, its nested "list" would not be.
    std::string all = "Examples (PAGEWREN_PORT set, or --port given):\n";
    for (const auto& [name, example] : kExamples) {
      app.get_subcommand(name)->footer(std::string("Example: ") + example);
      all += std::string("  ") + example + "\n";
    }
    app.footer(all + "\n" + kExitStatuses);
  }

  // Builds the whole command line. Defaults shown in the help are captured from `settings` and `q`
  // as each option is added, so both must already hold their defaults here.
  void Define() {
    app.require_subcommand(1);
    // Lets the program's options follow the command word, as in "pagewren identify --port COM3".
    // Subcommands inherit this when they are created, so it has to be set before the first Add.
    app.fallthrough();
    // The environment variable counts only when --port is not on the command line.
    app.add_option("--port", settings.port, "serial port: a device path natively, COMn on Windows")
        ->envname("PAGEWREN_PORT");
    app.add_option("--baud", settings.baud, "bit rate: 1200, 2400, ... 57600 or 115200")
        ->capture_default_str()
        ->check(BaudRate);
    app.set_version_flag("--version", std::string("pagewren ") + kVersion);
    app.add_flag("--infrared", settings.infrared, "use the infrared link instead of a port");
    app.add_flag("--json", settings.json, "one JSON object a line, texts in UTF-8");
    app.add_flag("-v,--verbose", settings.verbose,
                 "the diagnostic log on standard error (PINs masked)");
    // Each option writes straight into the `numbers` entry of its property, so a new entry in
    // SettingOptions needs no code here.
    for (const SettingOption& o : SettingOptions())
      app.add_option(o.option, settings.numbers[o.property], o.help)
          ->capture_default_str()
          ->check(CLI::NonNegativeNumber);
    app.add_option("--cnmi", settings.cnmi, "the AT+CNMI setting to use for new messages")
        ->check(AtParameters);

    Add(&app, "identify",
        "manufacturer, model, IMEI, revision, IMSI, signal, battery, "
        "network, service centre, clock",
        {Identify, true});

    // PrepareMessage runs before a Session exists, so input it refuses ends the command without a
    // port being opened.
    CLI::App* send = Add(&app, "send", "sends a text; long texts go as concatenated parts",
                         {Send, true, OnInterrupt::kStop, PrepareMessage});
    AddNumber(send, MessageNumber);
    AddText(send);
    AddLanguage(send);
    send->add_flag("--report", q.report,
                   "waits for the final delivery report (pending ones are shown) and prints it");
    send->add_option("--report-timeout,--report-wait", q.report_timeout,
                     "seconds to wait for the final report")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);

    // Shares PrepareMessage, the number, the text and the language options with send, so both take
    // their input the same way; only the phone is left out.
    CLI::App* encode = Add(&app, "encode", "prints the PDUs of a text without a phone",
                           {Encode, false, OnInterrupt::kEnd, PrepareMessage});
    AddNumber(encode, MessageNumber);
    AddText(encode);
    AddLanguage(encode);
    encode->add_flag("--report", q.report, "PDUs that ask for a delivery report");

    CLI::App* inbox = Add(&app, "inbox",
                          "every stored message: index, status, sender, time, "
                          "text",
                          {Inbox, true});
    AddMessageStorage(inbox, true);
    inbox->add_flag("--delete", q.delete_after, "deletes the messages once listed");
    inbox->add_flag("--join", q.join, "the parts of each long message as one message");

    CLI::App* read = Add(&app, "read", "one stored message", {Read, true});
    AddIndex(read);
    AddMessageStorage(read, false);
    read->add_flag("--raw", q.raw,
                   "the text alone, as it is: control characters reach the terminal");
    CLI::App* del = Add(&app, "delete", "deletes one stored message", {Delete, true});
    AddIndex(del);
    AddMessageStorage(del, false);

    CLI::App* watch = Add(&app, "watch",
                          "new messages, delivery reports and calls as they "
                          "come, until interrupted",
                          {Watch, true, OnInterrupt::kStop});
    // Set before Connect, which then picks up the parts of long messages already in the phone.
    watch->add_flag_function(
        "--join", [this](int64_t) { settings.numbers[kJoinParts] = 1; },
        "long messages whole, once every part has come");
    // Like --join above, this writes to `settings` during parsing, so the value is in place when
    // Run builds the Session from them. The --join of inbox is different: it sets `q.join`, which
    // only the command function receives.
    watch->add_flag_function(
        "--hangup", [this](int64_t) { settings.numbers[kAutoHangup] = 1; }, "refuses calls");
    watch->add_flag("--no-reconnect", q.no_reconnect,
                    "ends with status 3 when the link to the phone is lost, rather than "
                    "waiting for it to come back");

    // Added without Add because it is only a group: it has no Command, and the nested subcommand
    // sets `chosen`. Requiring one subcommand makes a bare "pagewren phonebook" a parse error.
    CLI::App* phonebook = app.add_subcommand("phonebook", "the phone book");
    phonebook->require_subcommand(1);
    phonebook->fallthrough();
    // Registered on the group, so list, add and delete share it; fallthrough lets it stand after
    // the nested word too, as in "phonebook list --storage ME".
    AddStorage(phonebook, {"SM", "ME"}, "SM (SIM, the default) or ME (phone)");
    Add(phonebook, "list", "every entry", {PhonebookList, true});
    CLI::App* add = Add(phonebook, "add", "writes an entry", {PhonebookAdd, true});
    AddIndex(add);
    AddNumber(add);
    add->add_option("NAME", q.name, "the name")->required()->check(EntryName);
    AddIndex(Add(phonebook, "delete", "erases an entry", {PhonebookDelete, true}));

    CLI::App* call = Add(&app, "call", "dials and waits for an answer; Ctrl-C hangs up",
                         {Call, true, OnInterrupt::kStop});
    AddNumber(call);
    call->add_option("--timeout", q.call_timeout, "seconds to wait for the answer")
        ->capture_default_str()
        ->check(CLI::Range(4, 3600));
    Add(&app, "answer", "answers the ringing call", {Answer, true});
    Add(&app, "hangup", "ends the call", {Hangup, true});
    Add(&app, "dtmf", "sends tones in a call", {Dtmf, true})
        ->add_option("DIGITS", q.digits, "0-9, *, #, A-D")
        ->required()
        ->check(DtmfDigits);

    CLI::App* ringtone = Add(&app, "ringtone",
                             "sends a ringtone (RTTTL, iMelody, Motorola "
                             "text or MIDI file)",
                             {Ringtone, true});
    AddNumber(ringtone, MessageNumber);
    // ExistingFile is tested while parsing, so a missing file ends with kExitUsage before any port
    // is opened.
    ringtone->add_option("FILE", q.file, "the ringtone file")->required()->check(CLI::ExistingFile);
    // Unlike --storage, the kind must match exactly, including its case.
    ringtone->add_option("--kind", q.ringtone_kind, "nokia, siemens, alcatel, motorola or ems")
        ->capture_default_str()
        ->check(CLI::IsMember(RingtoneKinds()));
    ringtone->add_flag("--yes", q.yes, "sends it at a terminal even when it takes over 5 messages");

    CLI::App* logo =
        Add(&app, "logo", "sends a logo or picture (BMP, GIF, PNG, JPEG)", {Logo, true});
    AddNumber(logo, MessageNumber);
    logo->add_option("PICTURE", q.file, "the picture file")->required()->check(CLI::ExistingFile);
    logo->add_option("--kind", q.logo_kind,
                     "nokia-picture, nokia-operator, nokia-cli, nokia-screensaver, siemens, "
                     "alcatel or ems")
        ->capture_default_str()
        ->check(CLI::IsMember(LogoKinds()));
    logo->add_flag("--yes", q.yes, "sends it at a terminal even when it takes over 5 messages");

    CLI::App* time = Add(&app, "time", "the time from an internet time server", {Time, false});
    // Positionals are filled in order, so a port can only follow a server: "pagewren time 123"
    // takes "123" as SERVER.
    time->add_option("SERVER", q.server, "the server; none: the built-in ones in turn");
    time->add_option("PORT", q.server_port, "its UDP port")->check(CLI::Range(1, 65535));

    // With kAbandon an interrupt does not wait for a safe point, so the user need not sit out a
    // timeout of up to 600 seconds.
    CLI::App* at = Add(&app, "at", "sends one raw AT command and prints the answer",
                       {At, true, OnInterrupt::kAbandon});
    at->add_option("COMMAND", q.command, "the command, as the phone takes it")
        ->required()
        ->check(NonEmptyCommand);
    at->add_option("--timeout", q.at_timeout, "seconds to wait for the answer")
        ->capture_default_str()
        ->check(CLI::Range(1, 600));
    CLI::App* ussd = Add(&app, "ussd",
                         "sends a USSD code (balance, top-up, an operator's menu) and prints "
                         "the answer",
                         {Ussd, true, OnInterrupt::kStop});
    ussd->add_option("CODE", q.text, "the code, for example *100#")->required()->check(UssdCode);
    ussd->add_flag("--session", q.session,
                   "answers a menu at the terminal, reply after reply; Ctrl-C or the end of "
                   "input cancels it (without it a menu is ended after its first answer)");
    AddExamples();
  }
};

// Runs the chosen command and returns the exit status. Each stage starts only if the one before
// left rc::kOk: prepare, connect, run. `p.chosen` must not be null; main checks that.
int Run(Program& p) {
  const Command& command = *p.chosen;
  const Output out(p.settings.json);
  Failure failure;
  // Without a `prepare` the default-made Failure is tested below, so its code has to start as
  // rc::kOk.
  if (command.prepare) failure = command.prepare(p.q);
  if (failure.code != rc::kOk) return Report(failure);
  // Handlers are installed after `prepare` and before the Session. Ctrl-C while input is still
  // being read therefore ends the program in the ordinary way, while connecting is already
  // covered.
  switch (command.interrupt) {
    case OnInterrupt::kEnd: break;
    case OnInterrupt::kStop: CatchInterrupts(); break;
    case OnInterrupt::kAbandon:
      AbandonOnInterrupt("pagewren: interrupted: the command was abandoned\n");
      break;
  }
  {
    // The inner block ends the Session's life before Report prints; `failure` is declared outside
    // so that it survives.
    Session session(p.settings);
    if (command.needs_phone) failure = session.Connect();
    if (failure.code == rc::kOk) failure = command.run(session.mobile(), p.q, out);
  }  // the link is closed and the log shown before any failure is
  return failure.code == rc::kOk ? kExitOk : Report(failure);
}

const char kUsage[] =
    "usage: pagewren [OPTIONS] COMMAND ... (pagewren --help; pagewren COMMAND --help)\n";

// The command word of the arguments, when it names no command: "unknown command 'frob'" with
// the command meant, or the list of commands. Empty when the command word is known or missing.
std::string UnknownCommand(const CLI::App& app, const std::vector<std::string>& arguments) {
  // Starts at 1 to skip the program's name. The loop ends at the first word that is not an option,
  // so only options of the program itself need to be recognised on the way.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word.size() > 1 && word[0] == '-') {
      const CLI::Option* option = app.get_option_no_throw(word.substr(0, word.find('=')));
      // Steps over an option's value so that it is not taken for the command: in "--port COM3
      // send", COM3 is skipped. "--port=COM3" carries its value in the same word, and a flag
      // expects none. An unknown option is passed over alone and left for the parser to report.
      if (option && option->get_expected_min() > 0 && word.find('=') == std::string::npos) ++i;
      continue;
    }
    std::vector<std::string> names;
    // The empty filter yields every defined subcommand; without an argument CLI11 would list the
    // parsed ones, and nothing is parsed yet. Nested names are not included, so a wrong word after
    // "phonebook" is left to the parser.
    for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
    if (std::find(names.begin(), names.end(), word) != names.end()) return {};
    const std::string meant = ClosestName(word, names);
    if (!meant.empty()) return "unknown command '" + word + "' (did you mean '" + meant + "'?)";
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return "unknown command '" + word + "' (the commands: " + list + ")";
  }
  // No command word at all, as with "pagewren --version": the parser deals with it.
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  PrepareConsole();
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  // The pointers refer to the strings in `arguments`, which must stay unchanged until parsing is
  // done.
  for (const std::string& a : arguments) pointers.push_back(a.c_str());

  Program program;
  program.Define();
  // Comes before parse so that a mistyped command gets the suggestion instead of the parser's own
  // message.
  if (const std::string unknown = UnknownCommand(program.app, arguments); !unknown.empty()) {
    std::fprintf(stderr, "pagewren: %s\n%s", unknown.c_str(), kUsage);
    return kExitUsage;
  }
  try {
    // Help and version requests arrive as exceptions derived from ParseError, so their handlers
    // must stand before the general one; otherwise --help would be reported as a usage error.
    program.app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::CallForHelp& e) {
    return program.app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return program.app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return program.app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Does not go through App::exit, whose own error codes would not fit the statuses listed in
    // kExitStatuses.
    std::fprintf(stderr, "pagewren: %s\n%s", e.what(), kUsage);
    return kExitUsage;
  }
  if (!program.chosen) return kExitUsage;  // CLI11 requires a command; never reached
  return Run(program);
}

// pagewren: the phone from the command line. See --help and README.md.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/result_codes.h"
#include "codec/gsm7_languages.h"
#include "tools/cli/commands.h"
#include "tools/cli/console.h"
#include "tools/cli/failure.h"
#include "tools/cli/session.h"
#include "tools/cli/validators.h"

namespace {

using namespace cli;

using CommandFunction = Failure (*)(CMobile&, const Request&, const Output&);

struct Command {
  CommandFunction run;
  bool needs_phone;
  bool interruptible;  // Ctrl-C ends it cleanly rather than ending the program
};

const char kExitStatuses[] =
    "Exit status: 0 success; 1 the message or file could not be made, or another failure;\n"
    "2 bad arguments (nothing was sent); 3 the port could not be opened or the link failed;\n"
    "4 the phone or SIM refused (PIN, index, memory); 5 the network refused or is not there;\n"
    "6 the phone, network or other party did not answer in time. A failure is described on\n"
    "standard error as \"pagewren: <what went wrong> (<result code>)\".\n"
    "PORT also comes from PAGEWREN_PORT; the SIM PIN only from PAGEWREN_PIN or a prompt.";

struct Program {
  CLI::App app{"pagewren: a GSM phone or modem from the command line", "pagewren"};
  Settings settings = DefaultSettings();
  Request q;
  const Command* chosen = nullptr;
  std::vector<std::unique_ptr<Command>> commands;

  CLI::App* Add(CLI::App* parent, const char* name, const char* help, Command command) {
    CLI::App* sub = parent->add_subcommand(name, help);
    commands.push_back(std::make_unique<Command>(command));
    const Command* entry = commands.back().get();
    sub->callback([this, entry] { chosen = entry; });
    return sub;
  }

  void AddNumber(CLI::App* sub) {
    sub->add_option("NUMBER", q.number, "the phone number")->required()->check(PhoneNumber);
  }

  void AddText(CLI::App* sub) {
    sub->add_option("TEXT", q.text, "the text; - or none: standard input");
    sub->add_flag("--flash", q.flash, "a flash message, shown at once and not kept");
    auto* autoshow = sub->add_flag("--autoshow", q.autoshow, "an autoshow message (class 0)");
    autoshow->excludes(sub->get_option("--flash"));
  }

  // --language NAME|NUMBER|auto: the NationalLanguage setting, as a number.
  void AddLanguage(CLI::App* sub) {
    std::string help =
        "national language tables the text may use, when they save parts: auto (any), or";
    for (int n = 1; n <= gsm7::kLanguageCount; ++n)
      help += std::string(n == 1 ? " " : ", ") + gsm7::kLanguageTables[n].tag + " " +
              std::to_string(n) + " " + gsm7::kLanguageTables[n].name;
    const CLI::Validator language(
        [](std::string& value) -> std::string {
          int number = -2;  // none
          if (value == "auto")
            number = gsm7::kAnyLanguage;
          else if (const int named = gsm7::LanguageNamed(value))
            number = named;
          else if (!value.empty() && value.size() <= 2 &&
                   value.find_first_not_of("0123456789") == std::string::npos)
            number = std::stoi(value);
          if (!gsm7::IsLanguageChoice(number)) return "not a national language: " + value;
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

  void AddStorage(CLI::App* sub) {
    sub->add_option("--storage", q.storage,
                    "the memory: SM (SIM), ME (phone), MT (both) or SR (status reports)")
        ->transform(CLI::IsMember({"SM", "ME", "MT", "SR"}, CLI::ignore_case));
  }

  void Define() {
    app.require_subcommand(1);
    app.fallthrough();
    app.footer(kExitStatuses);
    app.add_option("--port", settings.port, "serial port: a device path natively, COMn on Windows")
        ->envname("PAGEWREN_PORT");
    app.add_option("--baud", settings.baud, "bit rate (1200 to 115200)")
        ->capture_default_str()
        ->check(CLI::Range(1200, 115200));
    app.add_flag("--infrared", settings.infrared, "use the infrared link instead of a port");
    app.add_flag("--json", settings.json, "one JSON object a line, texts in UTF-8");
    app.add_flag("-v,--verbose", settings.verbose,
                 "the diagnostic log on standard error (PINs masked)");
    for (const SettingOption& o : SettingOptions())
      app.add_option(o.option, settings.numbers[o.property], o.help)
          ->capture_default_str()
          ->check(CLI::NonNegativeNumber);
    app.add_option("--cnmi", settings.cnmi, "the AT+CNMI setting to use for new messages")
        ->check(AtParameters);

    Add(&app, "identify",
        "manufacturer, model, IMEI, revision, IMSI, signal, battery, "
        "network, service centre, clock",
        {Identify, true, false});

    CLI::App* send =
        Add(&app, "send", "sends a text; long texts go as concatenated parts", {Send, true, true});
    AddNumber(send);
    AddText(send);
    AddLanguage(send);
    send->add_flag("--report", q.report, "waits for the delivery report and prints it");
    send->add_option("--report-wait", q.report_wait, "seconds to wait for the report")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);

    CLI::App* encode =
        Add(&app, "encode", "prints the PDUs of a text without a phone", {Encode, false, false});
    AddNumber(encode);
    AddText(encode);
    AddLanguage(encode);
    encode->add_flag("--report", q.report, "PDUs that ask for a delivery report");

    CLI::App* inbox = Add(&app, "inbox",
                          "every stored message: index, status, sender, time, "
                          "text",
                          {Inbox, true, false});
    AddStorage(inbox);
    inbox->add_flag("--delete", q.delete_after, "deletes the messages once listed");

    CLI::App* read = Add(&app, "read", "one stored message", {Read, true, false});
    AddIndex(read);
    AddStorage(read);
    CLI::App* del = Add(&app, "delete", "deletes one stored message", {Delete, true, false});
    AddIndex(del);
    AddStorage(del);

    CLI::App* watch = Add(&app, "watch",
                          "new messages, delivery reports and calls as they "
                          "come, until interrupted",
                          {Watch, true, true});
    // Set before Connect, which then picks up the parts of long messages already in the phone.
    watch->add_flag_function(
        "--join", [this](int64_t) { settings.numbers[kJoinParts] = 1; },
        "long messages whole, once every part has come");
    watch->add_flag_function(
        "--hangup", [this](int64_t) { settings.numbers[kAutoHangup] = 1; }, "refuses calls");

    CLI::App* phonebook = app.add_subcommand("phonebook", "the phone book");
    phonebook->require_subcommand(1);
    phonebook->fallthrough();
    AddStorage(phonebook);
    Add(phonebook, "list", "every entry", {PhonebookList, true, false});
    CLI::App* add = Add(phonebook, "add", "writes an entry", {PhonebookAdd, true, false});
    AddIndex(add);
    AddNumber(add);
    add->add_option("NAME", q.name, "the name")->required()->check(EntryName);
    AddIndex(Add(phonebook, "delete", "erases an entry", {PhonebookDelete, true, false}));

    CLI::App* call = Add(&app, "call", "dials and waits for an answer", {Call, true, false});
    AddNumber(call);
    call->add_option("--timeout", q.call_timeout, "seconds to wait for the answer")
        ->capture_default_str()
        ->check(CLI::Range(4, 3600));
    Add(&app, "answer", "answers the ringing call", {Answer, true, false});
    Add(&app, "hangup", "ends the call", {Hangup, true, false});
    Add(&app, "dtmf", "sends tones in a call", {Dtmf, true, false})
        ->add_option("DIGITS", q.digits, "0-9, *, #, A-D")
        ->required()
        ->check(DtmfDigits);

    CLI::App* ringtone = Add(&app, "ringtone",
                             "sends a ringtone (RTTTL, iMelody, Motorola "
                             "text or MIDI file)",
                             {Ringtone, true, false});
    AddNumber(ringtone);
    ringtone->add_option("FILE", q.file, "the ringtone file")->required()->check(CLI::ExistingFile);
    ringtone->add_option("--kind", q.ringtone_kind, "nokia, siemens, alcatel, motorola or ems")
        ->capture_default_str()
        ->check(CLI::IsMember(RingtoneKinds()));

    CLI::App* logo =
        Add(&app, "logo", "sends a logo or picture (BMP, GIF, PNG, JPEG)", {Logo, true, false});
    AddNumber(logo);
    logo->add_option("PICTURE", q.file, "the picture file")->required()->check(CLI::ExistingFile);
    logo->add_option("--kind", q.logo_kind,
                     "nokia-picture, nokia-operator, nokia-cli, nokia-screensaver, siemens, "
                     "alcatel or ems")
        ->capture_default_str()
        ->check(CLI::IsMember(LogoKinds()));

    CLI::App* time =
        Add(&app, "time", "the time from an internet time server", {Time, false, false});
    time->add_option("SERVER", q.server, "the server; none: the built-in ones in turn");
    time->add_option("PORT", q.server_port, "its UDP port")->check(CLI::Range(1, 65535));

    CLI::App* at =
        Add(&app, "at", "sends one raw AT command and prints the answer", {At, true, false});
    at->add_option("COMMAND", q.command, "the command, as the phone takes it")->required();
    at->add_option("--timeout", q.at_timeout, "seconds to wait for the answer")
        ->capture_default_str()
        ->check(CLI::Range(1, 600));
  }
};

int Run(Program& p) {
  const Command& command = *p.chosen;
  const Output out(p.settings.json);
  if (command.interruptible) CatchInterrupts();
  Failure failure;
  {
    Session session(p.settings);
    if (command.needs_phone) failure = session.Connect();
    if (failure.code == rc::kOk) failure = command.run(session.mobile(), p.q, out);
  }  // the link is closed and the log shown before any failure is
  return failure.code == rc::kOk ? kExitOk : Report(failure);
}

}  // namespace

int main(int argc, char** argv) {
  PrepareConsole();
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& a : arguments) pointers.push_back(a.c_str());

  Program program;
  program.Define();
  try {
    program.app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::CallForHelp& e) {
    return program.app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return program.app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr,
                 "pagewren: %s\nusage: pagewren [OPTIONS] COMMAND ... "
                 "(pagewren --help; pagewren COMMAND --help)\n",
                 e.what());
    return kExitUsage;
  }
  if (!program.chosen) return kExitUsage;  // CLI11 requires a command; never reached
  return Run(program);
}

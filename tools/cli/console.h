// What the program needs from the console and the system, one implementation per platform.
// Text crosses as UTF-8 everywhere.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace cli {

// The program's arguments as UTF-8 text (Windows: from the wide command line).
std::vector<std::string> Utf8Arguments(int argc, char** argv);
// Console output and input in UTF-8 where the console allows it; standard input as bytes.
void PrepareConsole();
bool IsTerminal(std::FILE* stream);
// Reads one line from the terminal without echoing it, after `prompt` on standard error. False
// when there is no terminal to ask.
bool PromptSecret(const std::string& prompt, std::string* secret);
// An interrupt (Ctrl-C, SIGINT, SIGTERM) only sets a flag from now on.
void CatchInterrupts();
bool Interrupted();
// What an interrupt after the first writes on standard error before it ends the program at once
// with status 130, for a wait the program cannot cut short; empty: it only sets the flag.
void SetLastWords(const std::string& text);
// From now on the first interrupt writes `text` on standard error and ends the program at once
// with status 130: for a command that can be abandoned at any point.
void AbandonOnInterrupt(const std::string& text);
// Points serial port `number` at the device PORT names. Natively PORT is a device path (or
// COMn, the port as PAGEWREN_COM<n> maps it); on Windows COMn or \\.\COMn. False when PORT
// names no port this system can open.
bool SelectPort(const std::string& port, int number_for_path, int* number);

}  // namespace cli

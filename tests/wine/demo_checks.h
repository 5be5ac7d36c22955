// The checks of the running demo, grouped by what a person tries, and what they share.
#pragma once
#include <windows.h>

#include <string>

#include "tests/wine/demo_ui.h"

// Prints PASS, or FAIL with what was seen instead; counts the failures.
bool Check(const char* name, bool ok, const std::wstring& seen = L"");
int Failures();

// The demo under test and what the checks need around it.
struct DemoSession {
  DWORD pid = 0;
  HWND main = nullptr;
  std::wstring artefacts;      // folder for screenshots
  std::wstring phone_control;  // the simulated phone's control pipe
};

// Tells the simulated phone to do something, e.g. "ring +4930555666".
bool PhoneDoes(const DemoSession& s, const std::string& command);
// The message box the demo shows next, answered; its text or empty when none came.
std::wstring NextMessage(const DemoSession& s, DWORD limit_ms);
// The demo's diagnostic log as plain text.
std::string ReadDiagnosticLog();
void DeleteDiagnosticLog();

// demo_layout_checks.cpp
void CheckDialogResource(const DemoSession& s);
void CheckAboutBox(const DemoSession& s);
// demo_connection_checks.cpp
void CheckFailedConnect(const DemoSession& s);
bool ConnectToPhone(const DemoSession& s);
// Before ConnectToPhone: battery and signal the information must then show.
void PreparePhoneForInformation(const DemoSession& s);
void CheckInformation(const DemoSession& s);
void CheckDisconnect(const DemoSession& s);
// demo_message_checks.cpp
void CheckMessageButtons(const DemoSession& s);
void CheckTextToOwnNumber(const DemoSession& s);
// demo_phonebook_checks.cpp
void CheckPhoneBook(const DemoSession& s);
// demo_call_checks.cpp
void CheckIncomingCall(const DemoSession& s);
void CheckRingWhileCallDialogOpen(const DemoSession& s);
void CheckOutgoingCall(const DemoSession& s);

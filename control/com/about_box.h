// The About box: the control's icon, name and version, and an OK button. Modal.
#pragma once
#include <windows.h>

void ShowPagewrenAboutBox(HWND owner);

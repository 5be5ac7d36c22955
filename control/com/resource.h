// Resource identifiers of Pagewren.ocx (shared by the .rc script and the code).
#pragma once

#define IDS_PAGEWREN 1
#define IDS_PAGEWREN_PPG 2
#define IDS_PAGEWREN_PPG_CAPTION 200

#define IDD_ABOUTBOX_PAGEWREN 1
#define IDD_PROPPAGE_PAGEWREN 200

#define IDI_ABOUTDLL 208
#define IDB_PAGEWREN 215

#define IDC_ABOUT_NAME 1000
#define IDC_ABOUT_ICON 1001

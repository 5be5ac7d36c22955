// Resource identifiers of PagewrenDemo. The numbers are fixed: the UI-automation test and
// anyone scripting the demo find the controls by them.
#pragma once

#define IDC_STATIC (-1)

#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_PAGEWRENDEMO_DIALOG 102
#define IDD_CALL_DIALOG 130
#define IDM_ABOUTBOX 0x0010

// Main dialog: connection
#define IDC_MODE 1000
#define IDC_COMPORT 1054
#define IDC_BAUDRATE 1001
#define IDC_CONNECT 1030
#define IDC_DISCONNECT 1031

// Main dialog: information
#define IDC_MANUFACTURER 1003
#define IDC_MODEL 1004
#define IDC_IMEI 1005
#define IDC_NETINFO 1006
#define IDC_BATTERY 1007
#define IDC_SIGNAL 1008
#define IDC_VERSION 1009
#define IDC_TIME 1010
#define IDC_REFRESH_INFO 1028
#define IDC_SET_TIME 1026
#define IDC_CALL 1051

// Main dialog: SMS
#define IDC_SMS_PHONE 1012
#define IDC_VALIDITY 1014
#define IDC_SMS_TEXT 1015
#define IDC_RINGTONE 1018
#define IDC_BROWSE_RINGTONE 1019
#define IDC_LOGO 1020
#define IDC_BROWSE_LOGO 1021
#define IDC_MCC 1016
#define IDC_MNC 1017
#define IDC_SMSC 1011
#define IDC_GET_SMSC 1029
#define IDC_SET_SMSC 1027
#define IDC_MESSAGE_TYPE 1022
#define IDC_NEED_REPORT 1013
#define IDC_SMS_INDEX 1033
#define IDC_SMS_DELETE 1034
#define IDC_SMS_REFRESH 1032
#define IDC_SEND 1023
#define IDC_SAVE 1024
#define IDC_RESET 1025

// Main dialog: phone book
#define IDC_PB_LIST 1038
#define IDC_PB_INDEX 1039
#define IDC_PB_PHONE 1040
#define IDC_PB_NAME 1041
#define IDC_PB_REFRESH 1035
#define IDC_PB_SAVE 1036
#define IDC_PB_DELETE 1037

#define IDC_SMS_LIST 1042
#define IDC_PAGEWREN 1043

// Call dialog
#define IDC_CALL_PHONE 1044
#define IDC_ANSWER 1045
#define IDC_HANGUP 1046
#define IDC_DIAL 1047
#define IDC_DTMF 1048
#define IDC_SEND_DTMF 1049
#define IDC_USSD_CODE 1060
#define IDC_USSD_SEND 1061
#define IDC_USSD_ANSWER 1062

// About box
#define IDC_ABOUT_ICON 1100

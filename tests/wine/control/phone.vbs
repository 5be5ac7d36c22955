' The control against the simulated phone on COM1: connect, the phone's information, the phone
' book, a call, the reasons of failures. Exits with the number of failed checks.
Option Explicit
Dim failures : failures = 0
Sub Check(name, ok, detail)
  If Not ok Then
    WScript.Echo "FAIL " & name & ": " & detail
    failures = failures + 1
  End If
End Sub
Sub CheckEqual(name, actual, expected)
  Check name, actual = expected And VarType(actual) = VarType(expected), _
        "got " & actual & " (type " & VarType(actual) & "), want " & expected
End Sub

Dim c : Set c = CreateObject("Pagewren")
c.ComNumber = 1
c.ComBaudrate = 115200
CheckEqual "Connect", c.Connect, CLng(1)
CheckEqual "GetLastError after Connect", c.GetLastError, CLng(1)
CheckEqual "CheckConnection: the phone answers", c.CheckConnection, CLng(3)

' Information.
Check "GetManufacturer", Len(c.GetManufacturer) > 0, "empty"
Check "GetModel", Len(c.GetModel) > 0, "empty"
Dim imei : imei = c.GetIMEI
Check "GetIMEI has 15 digits", Len(imei) = 15 And IsNumeric(imei), imei
Check "GetVersion", Len(c.GetVersion) > 0, "empty"
Dim level : level = c.GetBatteryLevel
Check "GetBatteryLevel", level >= 0 And level <= 102, level
level = c.GetSignalLevel
Check "GetSignalLevel", (level >= 0 And level <= 31) Or level = 99, level
Dim code : code = c.GetNetInfo
Check "GetNetInfo gives the numeric operator", Len(code) = 5 And IsNumeric(code), code
CheckEqual "GetNetInfo fills MobileMCC", c.MobileMCC, CLng(Left(code, 3))
CheckEqual "GetNetInfo fills MobileMNC", c.MobileMNC, CLng(Right(code, 2))
CheckEqual "SetTime", c.SetTime("24/02/29,13:45:00+04"), CLng(1)
Check "GetTime after SetTime", Left(c.GetTime, 17) = "24/02/29,13:45:00", c.GetTime
CheckEqual "SetSMSCNumber", c.SetSMSCNumber("+491710760000"), CLng(1)
CheckEqual "GetSMSCNumber", c.GetSMSCNumber, "+491710760000"
Dim answer : answer = c.Command("AT+CSQ", "OK", 2000)
Check "Command passes a raw command through", InStr(answer, "+CSQ:") > 0, answer

' Failures keep their reason in GetLastError.
CheckEqual "SetTime with an empty time fails", c.SetTime(""), CLng(-1)
CheckEqual "with a bad argument", c.GetLastError, CLng(-11)
CheckEqual "PBRead of index 0 fails", c.PBRead(0), CLng(-1)
CheckEqual "with a bad argument too", c.GetLastError, CLng(-11)
CheckEqual "PBSetStorage of a memory the phone lacks", c.PBSetStorage("XX"), CLng(-1)
Check "has the phone's reason", c.GetLastError < -1, c.GetLastError

' The phone book.
CheckEqual "PBSetStorage", c.PBSetStorage("SM"), CLng(1)
CheckEqual "PBGetStorage", c.PBGetStorage, "SM"
Check "PBGetCapacity", c.PBGetCapacity > 0, c.PBGetCapacity
CheckEqual "PBSave", c.PBSave(7, "+49 30 1234567", "Anna"), CLng(1)
CheckEqual "PBRead", c.PBRead(7), CLng(1)
CheckEqual "PBLastReadPhone", c.PBLastReadPhone, "+49301234567"
CheckEqual "PBLastReadName", c.PBLastReadName, "Anna"
Check "PBGetCount", c.PBGetCount >= 1, c.PBGetCount
CheckEqual "PBDelete", c.PBDelete(7), CLng(1)
CheckEqual "PBRead of the erased entry", c.PBRead(7), CLng(1)
CheckEqual "reads empty", c.PBLastReadName, ""

'' Messages: store one, count, read it back, delete it; send one.
CheckEqual "SMSSetStorage", c.SMSSetStorage("SM"), CLng(1)
CheckEqual "SMSGetStorage", c.SMSGetStorage, "SM"
CheckEqual "SMSSetStorage of a memory the phone lacks", c.SMSSetStorage("XX"), CLng(-1)
Check "SMSGetCapacity", c.SMSGetCapacity > 0, c.SMSGetCapacity
Dim index : index = c.SMSSave("+491701234567", "Stored by the test", 1)
Check "SMSSave gives the storage index", index >= 0, index & " (" & c.GetLastError & ")"
Check "SMSGetCount", c.SMSGetCount >= 1, c.SMSGetCount
CheckEqual "SMSRead", c.SMSRead(index), CLng(1)
CheckEqual "SMSLastReadText", c.SMSLastReadText, "Stored by the test"
CheckEqual "SMSLastReadCode", c.SMSLastReadCode, CLng(1)
CheckEqual "SMSDelete", c.SMSDelete(index), CLng(1)
CheckEqual "SMSRead of the deleted slot fails", c.SMSRead(index), CLng(-1)
CheckEqual "and empties SMSLastReadText", c.SMSLastReadText, ""
Dim reference : reference = c.SMSSend("+491701234567", "Hello from the test", 1)
Check "SMSSend gives the message reference", reference >= 0, reference & " (" & c.GetLastError & ")"
CheckEqual "SMSSend to an empty number fails", c.SMSSend("", "Hello", 1), CLng(-1)
CheckEqual "with a bad argument", c.GetLastError, CLng(-11)

' A call that is answered, then hung up (the runner tells the phone how +4930111 answers).
CheckEqual "CallDial", c.CallDial("+4930111", 20), CLng(1)
CheckEqual "CallHangup", c.CallHangup, CLng(1)
CheckEqual "CallDial of a busy number fails", c.CallDial("+4930222", 20), CLng(-1)
Check "with the reason", c.GetLastError < -1, c.GetLastError

CheckEqual "Disconnect", c.Disconnect, CLng(1)
CheckEqual "CheckConnection after Disconnect", c.CheckConnection, CLng(0)
CheckEqual "GetManufacturer while disconnected", c.GetManufacturer, ""
Check "fails with a reason", c.GetLastError < 0, c.GetLastError

If failures = 0 Then WScript.Echo "phone.vbs: all checks passed"
WScript.Quit failures

' The control against one of today's modules on the COM port given: it connects, tells its
' identity, and reads and deletes the message stored at place 0 (such modules count their places
' from 0). Exits with the number of failed checks.
Option Explicit
Dim failures : failures = 0
Sub CheckEqual(name, actual, expected)
  If actual <> expected Or VarType(actual) <> VarType(expected) Then
    WScript.Echo "FAIL " & name & ": got " & actual & " (type " & VarType(actual) & "), want " & _
                 expected
    failures = failures + 1
  End If
End Sub
Sub CheckTrue(name, condition)
  If Not condition Then
    WScript.Echo "FAIL " & name
    failures = failures + 1
  End If
End Sub

Dim c : Set c = CreateObject("Pagewren")
c.ComNumber = CLng(WScript.Arguments(0))
c.ComBaudrate = 115200
CheckEqual "Connect", c.Connect, CLng(1)
Dim imei : imei = c.GetIMEI
CheckTrue "GetIMEI gives the IMEI alone: " & imei, Len(imei) = 15 And IsNumeric(imei)
CheckTrue "GetManufacturer", Len(c.GetManufacturer) > 0
CheckTrue "GetModel", Len(c.GetModel) > 0
CheckEqual "SMSSetStorage", c.SMSSetStorage("SM"), CLng(1)
CheckEqual "SMSRead of place 0", c.SMSRead(0), CLng(1)
CheckEqual "its text", c.SMSLastReadText, "Hello from place zero"
CheckEqual "its sender", c.SMSLastReadPhone, "+4930123456"
CheckEqual "SMSDelete of place 0", c.SMSDelete(0), CLng(1)
CheckEqual "SMSRead of the deleted place fails", c.SMSRead(0), CLng(-1)
CheckEqual "Disconnect", c.Disconnect, CLng(1)

If failures = 0 Then WScript.Echo "modules.vbs: all checks passed"
WScript.Quit failures

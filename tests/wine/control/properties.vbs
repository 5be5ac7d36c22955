' The control's properties through VBScript: values coerced the way VBScript passes them, both
' spellings of AutoHangup, errors for wrong values. Exits with the number of failed checks
' (a runtime error alone would exit 0).
Option Explicit
Dim failures : failures = 0
Sub Check(name, actual, expected)
  If actual <> expected Or VarType(actual) <> VarType(expected) Then
    WScript.Echo "FAIL " & name & ": got " & actual & " (type " & VarType(actual) & "), want " & expected
    failures = failures + 1
  End If
End Sub

Dim value
Dim c : Set c = CreateObject("Pagewren")

' A few defaults and writes by name (properties.js walks all of them).
Check "default ComNumber", c.ComNumber, CLng(1)
Check "default SMSSendTimeout", c.SMSSendTimeout, CLng(40)
Check "default InitCNMI", c.InitCNMI, ""
Check "GetLastError of a fresh control", c.GetLastError, CLng(1)
c.SMSLastReadPhone = "+491701234567"
Check "write SMSLastReadPhone", c.SMSLastReadPhone, "+491701234567"

' AutoHangup answers to the type library's spelling too.
c.AutoHangeup = 7
Check "AutoHangup after AutoHangeup", c.AutoHangup, CLng(7)
c.AutoHangup = 0
Check "AutoHangeup after AutoHangup", c.AutoHangeup, CLng(0)

' Values arrive coerced the way scripts pass them.
c.ComNumber = "12"
Check "a numeric string to a number", c.ComNumber, CLng(12)
c.ComBaudrate = 19200.0
Check "a double to a number", c.ComBaudrate, CLng(19200)
c.InitCNMI = 21
Check "a number to a text", c.InitCNMI, "21"
Dim v : v = 5
c.MobileMNC = v
Check "a variable", c.MobileMNC, CLng(5)

' Wrong values and unknown members raise errors instead of passing silently.
On Error Resume Next
Err.Clear
c.ComNumber = "COM3"
Check "a text that is no number is refused", Err.Number <> 0, True
Check "and changes nothing", c.ComNumber, CLng(12)
Err.Clear
c.NoSuchProperty = 1
Check "an unknown property is refused", Err.Number <> 0, True
Err.Clear
value = c.GetLastError(1)
Check "a surplus argument is refused", Err.Number <> 0, True
On Error GoTo 0

' Each control has its own values.
Dim d : Set d = CreateObject("Pagewren")
Check "a second control starts from the defaults", d.ComNumber, CLng(1)

If failures = 0 Then WScript.Echo "properties.vbs: all checks passed"
WScript.Quit failures

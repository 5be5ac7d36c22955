' Ringtones and logos against the simulated Siemens phone on COM2: sent as messages, and written
' straight into the phone's memory. Exits with the number of failed checks.
Option Explicit
Dim failures : failures = 0
Sub CheckEqual(name, actual, expected)
  If actual <> expected Or VarType(actual) <> VarType(expected) Then
    WScript.Echo "FAIL " & name & ": got " & actual & " (type " & VarType(actual) & "), want " & _
                 expected
    failures = failures + 1
  End If
End Sub

Dim fso : Set fso = CreateObject("Scripting.FileSystemObject")
Dim data : data = fso.GetParentFolderName(fso.GetParentFolderName(fso.GetParentFolderName( _
                  WScript.ScriptFullName))) & "\data\"
Dim midi : midi = data & "midi\format1_conductor.mid"
Dim logo : logo = data & "pictures\bmp1.bmp"
Const own = "+491700000001"

Dim c : Set c = CreateObject("Pagewren")
c.ComNumber = 2
c.ComBaudrate = 115200
c.SMSSendDelayTime = 0
CheckEqual "Connect", c.Connect, CLng(1)
CheckEqual "RingtoneSave of a MIDI file at place 3", c.RingtoneSave(midi, 3, 2011), CLng(1)
CheckEqual "GetLastError after RingtoneSave", c.GetLastError, CLng(1)
CheckEqual "LogoSave of a bitmap", c.LogoSave(logo, 1011), CLng(1)
CheckEqual "LogoReset", c.LogoReset(1011), CLng(1)
CheckEqual "LogoReset of a Nokia logo kind", c.LogoReset(1001), CLng(-1)
CheckEqual "is not allowed", c.GetLastError, CLng(-40)
CheckEqual "RingtoneSave without a ringtone", c.RingtoneSave("", 3, 2011), CLng(-1)
CheckEqual "is a bad argument", c.GetLastError, CLng(-11)
Dim reference : reference = c.RingtoneSend(own, "Tune:d=4,o=5,b=120:c,e,g", 2001)
If reference < 0 Then CheckEqual "RingtoneSend gives the message reference", reference, CLng(0)
reference = c.LogoSend(own, logo, 1001)
If reference < 0 Then CheckEqual "LogoSend gives the message reference", reference, CLng(0)
CheckEqual "Disconnect", c.Disconnect, CLng(1)

If failures = 0 Then WScript.Echo "siemens.vbs: all checks passed"
WScript.Quit failures

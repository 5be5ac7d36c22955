' Lists the messages kept in the phone's SIM memory.
'   cscript //nologo list_inbox.vbs [COM-PORT]
Option Explicit
Dim port : port = 1
If WScript.Arguments.Count > 0 Then port = CLng(WScript.Arguments(0))

Dim phone : Set phone = CreateObject("Pagewren")
phone.ComNumber = port
phone.ComBaudrate = 115200
If phone.Connect <> 1 Then
  WScript.Echo "Connect on COM" & port & " failed: error " & phone.GetLastError
  WScript.Quit 1
End If
phone.SMSSetStorage "SM"

Dim capacity : capacity = phone.SMSGetCapacity
Dim count : count = phone.SMSGetCount
WScript.Echo count & " of " & capacity & " places in use"
Dim index, found
found = 0
For index = 1 To capacity
  If found >= count Then Exit For
  If phone.SMSRead(index) = 1 Then
    found = found + 1
    WScript.Echo index & ": from " & phone.SMSLastReadPhone & " at " & phone.SMSLastReadTime & _
                 ": " & phone.SMSLastReadText
  End If
Next
phone.Disconnect

' Connects to the phone, shows who it is, and sends a short message.
'   cscript //nologo send_sms.vbs [COM-PORT [NUMBER [TEXT]]]
' Defaults: COM1, +491701234567, a greeting. Register Pagewren.ocx first (regsvr32).
Option Explicit
Dim args : Set args = WScript.Arguments
Dim port, number, text
port = 1 : number = "+491701234567" : text = "Hello from Pagewren"
If args.Count > 0 Then port = CLng(args(0))
If args.Count > 1 Then number = args(1)
If args.Count > 2 Then text = args(2)

Dim phone : Set phone = CreateObject("Pagewren")
phone.ComNumber = port
phone.ComBaudrate = 115200
If phone.Connect <> 1 Then
  WScript.Echo "Connect on COM" & port & " failed: error " & phone.GetLastError
  WScript.Quit 1
End If

WScript.Echo "Manufacturer: " & phone.GetManufacturer
WScript.Echo "Model:        " & phone.GetModel
WScript.Echo "IMEI:         " & phone.GetIMEI
WScript.Echo "Firmware:     " & phone.GetVersion
WScript.Echo "Operator:     " & phone.GetNetInfo
WScript.Echo "Battery:      " & phone.GetBatteryLevel & "%"
WScript.Echo "Signal:       " & phone.GetSignalLevel & " of 31"

Dim reference : reference = phone.SMSSend(number, text, 1)
If reference >= 0 Then
  WScript.Echo "Sent to " & number & ", message reference " & reference
Else
  WScript.Echo "Sending failed: error " & phone.GetLastError
End If
phone.Disconnect
If reference < 0 Then WScript.Quit 1

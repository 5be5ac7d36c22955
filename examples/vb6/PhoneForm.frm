VERSION 5.00
Object = "{DB0EACB1-63DB-4C63-B950-04E3E32FDC0B}#2.5#0"; "Pagewren.ocx"
Begin VB.Form PhoneForm
   Caption         =   "Pagewren events"
   ClientHeight    =   3600
   ClientLeft      =   60
   ClientTop       =   345
   ClientWidth     =   6000
   Begin PAGEWRENLib.Pagewren Phone
      Left            =   120
      Top             =   120
      _Version        =   131077
      _ExtentX        =   847
      _ExtentY        =   847
   End
   Begin VB.CommandButton SendButton
      Caption         =   "Send"
      Height          =   375
      Left            =   4800
      Top             =   120
      Width           =   1095
   End
   Begin VB.TextBox NumberBox
      Height          =   375
      Left            =   720
      Text            =   "+491701234567"
      Top             =   120
      Width           =   3975
   End
   Begin VB.ListBox EventList
      Height          =   2700
      Left            =   120
      Top             =   720
      Width           =   5775
   End
End
Attribute VB_Name = "PhoneForm"
' A form with the Pagewren control (invisible at run time) that connects on load, lists the
' phone's events and sends a message. VBA: the same code in a UserForm with the control from
' Tools > Additional Controls.
Option Explicit

Private Sub Form_Load()
  Phone.ComNumber = 1           ' the modem's COM port
  Phone.ComBaudrate = 115200
  Phone.EncodePage = 65001      ' texts cross whole whatever their characters
  Phone.DecodePage = 65001
  Phone.SMSSendNeedReport = 1   ' NewReport tells when a message arrived
  If Phone.Connect() <> 1 Then
    MsgBox "Connect failed: error " & Phone.GetLastError()
    SendButton.Enabled = False
  End If
End Sub

Private Sub SendButton_Click()
  Dim reference As Long
  reference = Phone.SMSSend(NumberBox.Text, "Hello from VB6", 1)
  If reference < 0 Then
    EventList.AddItem "Not sent: error " & Phone.GetLastError()
  Else
    EventList.AddItem "Sent, reference " & reference
  End If
End Sub

Private Sub Phone_NewMsg(ByVal Index As Long, ByVal Phone As String, ByVal Text As String, _
                         ByVal Time As String, ByVal Code As Long)
  EventList.AddItem Time & " from " & Phone & ": " & Text
End Sub

Private Sub Phone_NewReport(ByVal Index As Long, ByVal Phone As String, ByVal Time As String, _
                            ByVal Delivery As Long)
  EventList.AddItem "Message " & Index & " to " & Phone & IIf(Delivery = 1, " delivered", _
                    " not delivered")
End Sub

Private Sub Phone_NewIncommingCall(ByVal Phone As String)
  EventList.AddItem "Call from " & Phone
End Sub

Private Sub Form_Unload(Cancel As Integer)
  Phone.Disconnect
End Sub

// A Delphi form with the Pagewren control. Import it first (Component > Import Component >
// Import ActiveX Control > Pagewren Control), which writes PAGEWRENLib_TLB.pas and installs
// TPagewren; drop it on the form as Pagewren1, with a TMemo named Memo1.
unit PhoneForm;

interface

uses
  Windows, SysUtils, Classes, Controls, Forms, Dialogs, StdCtrls, OleCtrls, PAGEWRENLib_TLB;

type
  TForm1 = class(TForm)
    Pagewren1: TPagewren;
    Memo1: TMemo;
    procedure FormCreate(Sender: TObject);
    procedure FormDestroy(Sender: TObject);
    procedure Pagewren1NewMsg(ASender: TObject; Index: Integer; const Phone, Text,
      Time: WideString; Code: Integer);
    procedure Pagewren1NewIncommingCall(ASender: TObject; const Phone: WideString);
  end;

var
  Form1: TForm1;

implementation

{$R *.dfm}

procedure TForm1.FormCreate(Sender: TObject);
begin
  Pagewren1.ComNumber := 1;
  Pagewren1.ComBaudrate := 115200;
  Pagewren1.DecodePage := 65001;
  if Pagewren1.Connect <> 1 then
    ShowMessage('Connect failed: error ' + IntToStr(Pagewren1.GetLastError));
end;

procedure TForm1.FormDestroy(Sender: TObject);
begin
  Pagewren1.Disconnect;
end;

procedure TForm1.Pagewren1NewMsg(ASender: TObject; Index: Integer; const Phone, Text,
  Time: WideString; Code: Integer);
begin
  Memo1.Lines.Add(Time + ' from ' + Phone + ': ' + Text);
end;

procedure TForm1.Pagewren1NewIncommingCall(ASender: TObject; const Phone: WideString);
begin
  Memo1.Lines.Add('Call from ' + Phone);
end;

end.

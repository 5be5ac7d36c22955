// Builds the PDUs of a message without a phone, for sending through a gateway of your own.
//   cscript //nologo encode.js [NUMBER [TEXT]]
// EncodePage 65001 passes the text as UTF-8, so any Unicode text arrives whole.
var args = WScript.Arguments;
var number = args.length > 0 ? args(0) : "+491701234567";
var text = args.length > 1 ? args(1) : "Gr\u00fc\u00dfe aus K\u00f6ln \u20ac";
var phone = new ActiveXObject("Pagewren");
phone.EncodePage = 65001;
var pdus = phone.SMSEncode(number, text, 1);
if (pdus === "") {
  WScript.Echo("Cannot encode: error " + phone.GetLastError());
  WScript.Quit(1);
}
var lines = pdus.split("\r\n");
for (var i = 0; i + 1 < lines.length; i++)
  WScript.Echo("PDU " + (i + 1) + ": " + lines[i]);

// The encode-only methods need no phone: they give the PDU texts a send would use.
// Exits with the number of failed checks.
var failures = 0;
function check(name, ok, detail) {
  if (!ok) {
    WScript.Echo("FAIL " + name + ": " + detail);
    failures++;
  }
}

var c = new ActiveXObject("Pagewren");
var pdus = c.SMSEncode("+491701234567", "Hello", 1);
check("SMSEncode of a short text gives one PDU line", /^[0-9A-F]+\r\n$/.test(pdus), pdus);
check("with the recipient and the packed text",
      pdus.indexOf("0C91947110325476") > 0 && pdus.indexOf("C8329BFD06") > 0, pdus);
var long = "";
for (var i = 0; i < 20; i++) long += "0123456789";
pdus = c.SMSEncode("+491701234567", long, 1);
check("a 200-character text gives two parts", pdus.split("\r\n").length == 3, pdus);
check("SMSEncode without a number fails", c.SMSEncode("", "Hello", 1) === "", "not empty");
check("as a bad argument", c.GetLastError() == -11, c.GetLastError());

// Ringtones and logos give the user data of every part, header included.
var fso = new ActiveXObject("Scripting.FileSystemObject");
var data = fso.GetParentFolderName(fso.GetParentFolderName(fso.GetParentFolderName(
    WScript.ScriptFullName))) + "\\data\\";
var tune = c.RingtoneEncode("Tune:d=4,o=5,b=120:c,e,g", 2001);
check("RingtoneEncode of an RTTTL tune for Nokia gives one line with the port header",
      /^06050415810000[0-9A-F]+\r\n$/.test(tune), tune + " (" + c.GetLastError() + ")");
var logo = c.LogoEncode(data + "pictures\\bmp1.bmp", 1004);
check("LogoEncode of a picture message gives its user data",
      /^[0-9A-F]+\r\n/.test(logo), logo + " (" + c.GetLastError() + ")");
check("LogoEncode of a missing file gives nothing", c.LogoEncode(data + "none.bmp", 1004) === "",
      "not empty");
check("as an unreadable picture", c.GetLastError() == -47, c.GetLastError());

if (failures == 0) WScript.Echo("encode.js: all checks passed");
WScript.Quit(failures);

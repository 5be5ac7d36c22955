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

if (failures == 0) WScript.Echo("encode.js: all checks passed");
WScript.Quit(failures);

// The control's properties through JScript: every default, a write and a read of each, the
// type library's spelling of AutoHangup, refusals. Exits with the number of failed checks.
var failures = 0;
function check(name, actual, expected) {
  if (actual !== expected) {
    WScript.Echo("FAIL " + name + ": got " + actual + " (" + typeof actual + "), want " + expected);
    failures++;
  }
}

var c = new ActiveXObject("Pagewren");
var defaults = {
  SMSLastReadPhone: "", SMSLastReadText: "", SMSLastReadTime: "", SMSLastReadStatus: 0,
  SMSLastReadCode: 0, PBLastReadPhone: "", PBLastReadName: "", ConnectionMode: 1, ComNumber: 1,
  ComBaudrate: 9600, SMSSendNeedReport: 0, SMSSendTimeout: 40, SMSSendTryTimes: 3,
  SMSSendValidity: 2880, MobileMCC: 0, MobileMNC: 0, AutoDeleteMsg: 0, AutoDeleteReport: 1,
  AutoHangup: 0, NeedLog: 0, InitPIN: "", InitCNMI: "", SMSSendDelayTime: 1, EncodePage: 0,
  DecodePage: 0
};
var count = 0, name;
for (name in defaults) {
  check("default " + name, c[name], defaults[name]);
  count++;
}
check("properties walked", count, 25);
check("GetLastError()", c.GetLastError(), 1);

// NeedLog stays off: the log is a file on drive C.
var n = 100;
for (name in defaults) {
  if (name == "NeedLog") continue;
  var value = typeof defaults[name] == "string" ? "x" + name : ++n;
  c[name] = value;
  check("write " + name, c[name], value);
}

c.SMSLastReadText = "G\u00fc\u00dfe \u041f\u0440\u0438\u0432\u0435\u0442";
check("a text property keeps any characters", c.SMSLastReadText,
      "G\u00fc\u00dfe \u041f\u0440\u0438\u0432\u0435\u0442");
c.AutoHangeup = 1;
check("AutoHangeup is AutoHangup", c.AutoHangup, 1);
c.AutoHangup = 2;
check("AutoHangup is AutoHangeup", c.AutoHangeup, 2);
c.EncodePage = "65001";
check("a numeric string", c.EncodePage, 65001);

var refused = false;
try { c.ComNumber = {}; } catch (e) { refused = true; }
check("an object is refused as a number", refused, true);
refused = false;
try { c.NoSuchMethod(); } catch (e) { refused = true; }
check("an unknown method is refused", refused, true);

if (failures == 0) WScript.Echo("properties.js: all checks passed");
WScript.Quit(failures);

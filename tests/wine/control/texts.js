// Texts that the ANSI code page cannot hold cross whole when EncodePage and DecodePage name a
// code page that can (65001: any text), against the simulated phone on COM1.
// Exits with the number of failed checks.
var failures = 0;
function check(name, actual, expected) {
  if (actual !== expected) {
    WScript.Echo("FAIL " + name + ": got " + actual + ", want " + expected);
    failures++;
  }
}

var cyrillic = "\u041f\u0440\u0438\u0432\u0435\u0442";  // "Privet"
var c = new ActiveXObject("Pagewren");
check("Connect", c.Connect(), 1);
c.EncodePage = 65001;
c.DecodePage = 65001;
check("PBSave of a Cyrillic name", c.PBSave(8, "+4930999", cyrillic), 1);
check("PBRead of it", c.PBRead(8), 1);
check("the name comes back whole", c.PBLastReadName, cyrillic);
check("PBDelete", c.PBDelete(8), 1);
var index = c.SMSSave("+491701234567", cyrillic, 1);
check("SMSSave of a Cyrillic text", index >= 0, true);
check("SMSRead of it", c.SMSRead(index), 1);
check("the text comes back whole", c.SMSLastReadText, cyrillic);
c.SMSDelete(index);
check("SMSSend of a Cyrillic text", c.SMSSend("+491701234567", cyrillic, 1) >= 0, true);
c.EncodePage = 12345;
check("an unknown code page refuses the text", c.PBSave(8, "+4930999", cyrillic), -1);
check("as a bad argument", c.GetLastError(), -11);
check("Disconnect", c.Disconnect(), 1);

if (failures == 0) WScript.Echo("texts.js: all checks passed");
WScript.Quit(failures);

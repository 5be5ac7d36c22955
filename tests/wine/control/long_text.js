// A long text of Code 2 with emoji, sent through the simulated phone on COM1. The suite then
// reads the simulator's outbox and checks that the parts, joined, are the text whole.
// Exits with the number of failed checks.
var failures = 0;
function check(name, actual, expected) {
  if (actual !== expected) {
    WScript.Echo("FAIL " + name + ": got " + actual + ", want " + expected);
    failures++;
  }
}

// 400 UTF-16 units: 66 Latin ones, so that the first emoji would straddle the end of the first
// 67-unit part, then emoji and text by turns, dots to the end. tests/wine/run builds the same.
var latin = "";
while (latin.length < 66) latin += "Gr\u00fc\u00dfe aus K\u00f6ln, ";
var text = latin.substring(0, 66);
var piece = "\ud83d\ude00 Sch\u00f6ne Gr\u00fc\u00dfe ";
while (text.length + piece.length <= 400) text += piece;
while (text.length < 400) text += ".";

var c = new ActiveXObject("Pagewren");
check("Connect", c.Connect(), 1);
c.EncodePage = 65001;
c.SMSSendDelayTime = 0;
check("the text has 400 units", text.length, 400);
check("SMSSend of the long text", c.SMSSend("+4930400400", text, 2) >= 0, true);
check("GetLastError", c.GetLastError(), 1);
check("Disconnect", c.Disconnect(), 1);

if (failures == 0) WScript.Echo("long_text.js: all checks passed");
WScript.Quit(failures);

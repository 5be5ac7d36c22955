// USSD through the control against the simulated phone on COM1: a balance code, a menu answered
// with USSDReply, a code the network refuses, a UCS2 answer, and the session's state throughout.
// Exits with the number of failed checks.
var failures = 0;
function check(name, actual, expected) {
  if (actual !== expected) {
    WScript.Echo("FAIL " + name + ": got " + actual + " (" + typeof actual + "), want " + expected);
    failures++;
  }
}

var c = new ActiveXObject("Pagewren");
check("USSDTimeout default", c.USSDTimeout, 30);
check("USSDState before Connect", c.USSDState, 0);
var refused = false;
try { c.USSDState = 1; } catch (e) { refused = true; }
check("USSDState is read-only", refused, true);
check("Connect", c.Connect(), 1);
c.EncodePage = 65001;
c.DecodePage = 65001;

check("USSDSend(*100#)", c.USSDSend("*100#"), "Balance: 5.00 EUR, valid until 31.12.2027");
check("GetLastError after it", c.GetLastError(), 1);
check("a UCS2 answer", c.USSDSend("*144#"),
      "\u0411\u0430\u043b\u0430\u043d\u0441: 42 \u20bd");

check("a menu", c.USSDSend("*123#"), "1 Balance\n2 Top up");
check("USSDState in the menu", c.USSDState, 1);
check("a second request while the menu waits", c.USSDSend("*100#"), "");
check("is refused as a session open", c.GetLastError(), -55);
check("USSDReply(2)", c.USSDReply("2"), "Enter the voucher code");
check("USSDReply(4711)", c.USSDReply("4711"), "Voucher 4711 accepted. Balance: 15.00 EUR");
check("USSDState after the menu", c.USSDState, 0);
check("USSDReply without a session", c.USSDReply("1"), "");
check("is refused as no session", c.GetLastError(), -57);

check("a menu again", c.USSDSend("*123#"), "1 Balance\n2 Top up");
check("USSDCancel", c.USSDCancel(), 1);
check("USSDState after USSDCancel", c.USSDState, 0);

check("an unknown code", c.USSDSend("*999#"), "");
check("is refused by the network", c.GetLastError(), -53);
check("a code with a quote", c.USSDSend("*100#\",0;+CFUN=0"), "");
check("is a bad argument", c.GetLastError(), -11);
check("Disconnect", c.Disconnect(), 1);

if (failures == 0) WScript.Echo("ussd.js: all checks passed");
WScript.Quit(failures);

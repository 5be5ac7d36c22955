// Times the control under Wine against the simulated phone on COM1: Connect, Connect plus the
// full identity, and one "AT" exchange through Command. Prints the figures in ms.
var c = new ActiveXObject("Pagewren");
c.ConnectionMode = 1;
c.ComNumber = 1;
c.ComBaudrate = 115200;

function ms(since) { return new Date().getTime() - since; }

var start = new Date().getTime();
if (c.Connect() != 1) { WScript.Echo("Connect failed: " + c.GetLastError()); WScript.Quit(1); }
var connect = ms(start);
c.GetManufacturer(); c.GetModel(); c.GetIMEI(); c.GetVersion();
c.GetSignalLevel(); c.GetBatteryLevel(); c.GetNetInfo();
var identity = ms(start);

var n = 500;
start = new Date().getTime();
for (var i = 0; i < n; i++)
  if (c.Command("AT", "", 2000).indexOf("OK") < 0) { WScript.Echo("no OK"); WScript.Quit(1); }
var exchange = ms(start) / n;
c.Disconnect();
WScript.Echo("connect_ms " + connect);
WScript.Echo("connect_and_identity_ms " + identity);
WScript.Echo("exchange_ms " + exchange);

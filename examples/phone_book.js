// Adds a contact to the phone's SIM phone book and lists the entries.
//   cscript //nologo phone_book.js [COM-PORT [NUMBER NAME]]
// Names may hold any characters: EncodePage and DecodePage 65001 carry them as UTF-8.
var args = WScript.Arguments;
var phone = new ActiveXObject("Pagewren");
phone.ComNumber = args.length > 0 ? parseInt(args(0), 10) : 1;
phone.ComBaudrate = 115200;
phone.EncodePage = 65001;
phone.DecodePage = 65001;
if (phone.Connect() != 1) {
  WScript.Echo("Connect failed: error " + phone.GetLastError());
  WScript.Quit(1);
}
phone.PBSetStorage("SM");
var capacity = phone.PBGetCapacity();

if (args.length > 2) {
  // The first free place takes the new contact.
  for (var free = 1; free <= capacity; free++) {
    if (phone.PBRead(free) == 1 && phone.PBLastReadPhone == "") break;
  }
  if (free > capacity || phone.PBSave(free, args(1), args(2)) != 1)
    WScript.Echo("Could not add the contact: error " + phone.GetLastError());
  else
    WScript.Echo("Added " + args(2) + " at " + free);
}

var count = phone.PBGetCount();
WScript.Echo(count + " of " + capacity + " entries in use");
for (var index = 1, found = 0; index <= capacity && found < count; index++) {
  if (phone.PBRead(index) == 1 && phone.PBLastReadPhone != "") {
    found++;
    WScript.Echo(index + ": " + phone.PBLastReadName + "  " + phone.PBLastReadPhone);
  }
}
phone.Disconnect();

// Sends a message through Pagewren, late bound with dynamic: no reference needed.
//   SendSms [COM-PORT [NUMBER [TEXT]]]
// Build for the bitness of the registered control (x86 for the 32-bit one, x64 for the 64-bit).
using System;

static class SendSms
{
    static int Main(string[] args)
    {
        Type type = Type.GetTypeFromProgID("Pagewren");
        if (type == null) { Console.WriteLine("Pagewren is not registered"); return 1; }
        dynamic phone = Activator.CreateInstance(type);
        phone.ComNumber = args.Length > 0 ? int.Parse(args[0]) : 1;
        phone.ComBaudrate = 115200;
        phone.EncodePage = 65001;  // any text crosses whole
        if (phone.Connect() != 1)
        {
            Console.WriteLine("Connect failed: error " + phone.GetLastError());
            return 1;
        }
        string number = args.Length > 1 ? args[1] : "+491701234567";
        string text = args.Length > 2 ? args[2] : "Hello from C#";
        int reference = phone.SMSSend(number, text, 1);
        Console.WriteLine(reference >= 0 ? "Sent, reference " + reference
                                         : "Not sent: error " + phone.GetLastError());
        phone.Disconnect();
        return reference >= 0 ? 0 : 1;
    }
}

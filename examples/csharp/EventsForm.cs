// A Windows Forms window with the Pagewren control, through a COM reference: add the control
// to the toolbox (Choose Toolbox Items > COM Components > Pagewren Control), which generates
// the AxPAGEWRENLib wrapper. The control needs a window for its events; the form gives it one.
using System;
using System.Windows.Forms;

class EventsForm : Form
{
    readonly AxPAGEWRENLib.AxPagewren phone = new AxPAGEWRENLib.AxPagewren();
    readonly ListBox events = new ListBox { Dock = DockStyle.Fill };

    EventsForm()
    {
        Text = "Pagewren events";
        Controls.Add(events);
        Controls.Add(phone);  // invisible at run time
        phone.NewMsg += (s, e) => events.Items.Add(e.time + " from " + e.phone + ": " + e.text);
        phone.NewReport += (s, e) => events.Items.Add(
            "Message " + e.index + (e.delivery == 1 ? " delivered" : " not delivered"));
        phone.NewIncommingCall += (s, e) => events.Items.Add("Call from " + e.phone);
        Load += (s, e) =>
        {
            phone.ComNumber = 1;
            phone.ComBaudrate = 115200;
            phone.DecodePage = 65001;
            if (phone.Connect() != 1)
                MessageBox.Show("Connect failed: error " + phone.GetLastError());
        };
        FormClosing += (s, e) => phone.Disconnect();
    }

    [STAThread]
    static void Main() => Application.Run(new EventsForm());
}

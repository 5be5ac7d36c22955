"""Sends a message through Pagewren from Python (pywin32: pip install pywin32).

    python send_sms.py [COM-PORT [NUMBER [TEXT]]]

Use the Python of the registered control's bitness (32-bit Python loads the 32-bit control).
"""
import sys

import win32com.client


def main(argv):
    phone = win32com.client.Dispatch("Pagewren")
    phone.ComNumber = int(argv[1]) if len(argv) > 1 else 1
    phone.ComBaudrate = 115200
    phone.EncodePage = 65001  # any text crosses whole
    if phone.Connect() != 1:
        print("Connect failed: error", phone.GetLastError())
        return 1
    try:
        print("Model:", phone.GetModel(), " signal:", phone.GetSignalLevel(), "of 31")
        number = argv[2] if len(argv) > 2 else "+491701234567"
        text = argv[3] if len(argv) > 3 else "Hello from Python"
        reference = phone.SMSSend(number, text, 1)
        if reference < 0:
            print("Not sent: error", phone.GetLastError())
            return 1
        print("Sent, reference", reference)
        return 0
    finally:
        phone.Disconnect()


if __name__ == "__main__":
    sys.exit(main(sys.argv))

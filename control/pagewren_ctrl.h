// CPagewrenCtrl: the control's own logic, a thin facade over one phone driver. Its properties
// are the driver settings plus the last read message and phone-book entry; its methods call the
// driver operations of the same names; its poll turns unsolicited results into events. The COM
// object in control/com/ exposes it to hosts and serves as its CControlSite.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "control/control_site.h"
#include "control/host_value.h"
#include "control/properties.h"
#include "driver/mobile.h"

class CPagewrenCtrl {
 public:
  static constexpr uint32_t kEventTimer = 1;
  static constexpr uint32_t kEventPeriodMs = 200;
  // While arriving bytes wake the poll the timer is only a safety net.
  static constexpr uint32_t kWokenEventPeriodMs = 2000;

  // The clock and devices go to the driver; a test passes its virtual clock and fakes.
  explicit CPagewrenCtrl(const platform::Services& services);
  // Disconnects first.
  ~CPagewrenCtrl();
  CPagewrenCtrl(const CPagewrenCtrl&) = delete;
  CPagewrenCtrl& operator=(const CPagewrenCtrl&) = delete;

  // nullptr: no window and no event sinks.
  void SetSite(CControlSite* site) { site_ = site; }

  // ---- Properties (by DISPID) ----

  // kNone for a DISPID that is no property.
  CHostValue GetProperty(int32_t dispid) const;
  // The value must have the property's type. Settings run their change handler.
  void PutProperty(int32_t dispid, const CHostValue& value);
  int32_t Number(int32_t dispid) const { return numbers_[dispid]; }
  const std::u16string& Text(int32_t dispid) const { return texts_[dispid]; }

  // Set by every change handler; persistence clears it.
  bool modified() const { return modified_; }
  void set_modified(bool modified) { modified_ = modified; }

  // ---- Window and events ----

  // The control's window now exists: the connection settings reach the driver once more.
  void OnWindowCreated();
  // The window is going: nothing may ask it for a poll any more.
  void OnWindowDestroyed();
  // One look at what the phone sent unasked (every timer tick, and message 9000); fires at most
  // one event. When it fired one it asks for the next pass at once; when it found nothing it
  // watches the link again.
  void Poll();

  // ---- Methods with bookkeeping of their own (the rest forward from the method table) ----

  // Starts the events when connected: the link wakes the poll when the phone sends, and the
  // timer polls as well (every 200 ms when the link cannot be watched).
  int32_t Connect();
  // Stops the events.
  int32_t Disconnect();
  // Fills MobileMCC and MobileMNC from a five-digit operator code while both are 0.
  std::u16string GetNetInfo();
  int32_t SetComDTRRTS(int32_t status);
  int32_t GetComDSRCTS();
  // Fills PBLastReadPhone and PBLastReadName, also when the read fails: with the entry read,
  // empty when the phone was asked in vain, the last entry read when it was not asked.
  int32_t PBRead(int32_t index);
  int32_t PBSave(int32_t index, const std::u16string& phone, const std::u16string& name);
  // Fills the SMSLastRead properties, also when the read fails, as PBRead does.
  int32_t SMSRead(int32_t index);
  int32_t SMSSend(const std::u16string& phone, const std::u16string& text, int32_t code);
  int32_t SMSSave(const std::u16string& phone, const std::u16string& text, int32_t code);
  std::u16string SMSEncode(const std::u16string& phone, const std::u16string& text, int32_t code);
  // USSD texts cross in the message code pages, as message texts do.
  std::u16string USSDSend(const std::u16string& code);
  std::u16string USSDReply(const std::u16string& text);
  // Logs the server, the port and the time it got.
  std::u16string GetStandardTime(const std::u16string& server, int32_t port);
  void AboutBox();
  int32_t GetLastError() const { return mobile_.last_error; }

  CMobile& mobile() { return mobile_; }

 private:
  void RunChangeHandler(int32_t dispid);
  void CopyToDriver(int32_t dispid);
  bool HasWindow() const { return site_ && site_->HasWindow(); }
  // Watches the link for arriving bytes when the site can be asked for a poll; sets the timer.
  void StartEvents();
  // Watches the link again after a pass that found nothing; false when it cannot.
  bool WatchLink();
  void SetEventPeriod(uint32_t ms);
  // Message texts and phone-book names cross in the EncodePage and DecodePage code pages (the
  // ANSI one when 0), so that a host can send and read text its ANSI code page cannot hold.
  // False, with the driver's last error -11, when the code page is unknown.
  bool ToMessageText(const std::u16string& text, std::string* local);
  std::u16string FromMessageText(const std::string& local);

  CMobile mobile_;
  CControlSite* site_ = nullptr;
  std::function<void()> request_poll_;  // set while the site can be asked for a poll
  uint32_t event_period_ = 0;           // the timer's, 0 when it is off
  std::array<int32_t, kLastPropertyId + 1> numbers_{};
  std::array<std::u16string, kLastPropertyId + 1> texts_;
  bool modified_ = false;
  // What SMSRead and PBRead read last, which a read refused before it asked the phone gives
  // the properties again.
  CMobile::LastReadMessage last_message_;
  CMobile::PhonebookRecord last_entry_;
};

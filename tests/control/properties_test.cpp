/*
 * Checks how property values travel from the host through the control to the driver and the log.
 * PutProperty() stores a setting, copies it to the matching CMobile field, marks the control
 * modified and logs the change; results of reads are just stored. Since the log belongs to the
 * process, several tests look at what one control's switch does to another. The last test covers
 * the second copy of the settings, made when the window is created.
 */
#include <gtest/gtest.h>

#include "control/pagewren_ctrl.h"
#include "control/properties.h"
#include "link/log_file.h"
#include "tests/control/control_fixture.h"

namespace {

using testing_support::ControlTest;
using testing_support::U;

class ControlProperties : public ControlTest {};

TEST_F(ControlProperties, AFreshControlHoldsTheDefaultsAndHandsTheSettingsToTheDriver) {
  CPagewrenCtrl ctrl{system_.services()};
  struct Expected {
    int32_t dispid;
    int32_t value;
    // The driver field that must hold the same value, or null where the test compares none.
    int CMobile::*setting;
  };
  // The driver starts from other values for most of these, so a missing hand-over shows.
  const Expected numbers[] = {
      {kSMSLastReadStatus, 0, nullptr},
      {kSMSLastReadCode, 0, nullptr},
      {kConnectionMode, 1, &CMobile::ConnectionMode},
      {kComNumber, 1, &CMobile::ComNumber},
      {kComBaudrate, 9600, &CMobile::ComBaudrate},
      {kSMSSendNeedReport, 0, &CMobile::SMSSendNeedReport},
      {kSMSSendTimeout, 40, &CMobile::SMSSendTimeout},
      {kSMSSendTryTimes, 3, &CMobile::SMSSendTryTimes},
      {kSMSSendValidity, 2880, &CMobile::SMSSendValidity},
      {kMobileMCC, 0, &CMobile::MobileMCC},
      {kMobileMNC, 0, &CMobile::MobileMNC},
      {kAutoDeleteMsg, 0, &CMobile::AutoDeleteMsg},
      {kAutoDeleteReport, 1, &CMobile::AutoDeleteReport},
      {kAutoHangup, 0, &CMobile::AutoHangup},
      {kNeedLog, 0, nullptr},
      {kSMSSendDelayTime, 1, &CMobile::SMSSendDelayTime},
      {kEncodePage, 0, &CMobile::EncodePage},
      {kDecodePage, 0, &CMobile::DecodePage},
      {kJoinParts, 0, &CMobile::JoinParts},
      {kJoinTimeout, 3600, &CMobile::JoinTimeout},
      {kNationalLanguage, 0, &CMobile::NationalLanguage},
      {kAutoReconnect, 1, &CMobile::AutoReconnect},
      {kUSSDState, 0, nullptr},
      {kUSSDTimeout, 30, &CMobile::USSDTimeout},
      {kJoinReports, 0, &CMobile::JoinReports},
  };
  for (const Expected& e : numbers) {
    SCOPED_TRACE(FindProperty(e.dispid)->name);
    CHostValue v = ctrl.GetProperty(e.dispid);
    EXPECT_EQ(v.type, CHostValue::kNumber);
    EXPECT_EQ(v.number, e.value);
    // A null member pointer must not be applied to the driver.
    if (e.setting) {
      EXPECT_EQ(ctrl.mobile().*e.setting, e.value);
    }
  }
  for (int32_t dispid : {kSMSLastReadPhone, kSMSLastReadText, kSMSLastReadTime, kPBLastReadPhone,
                         kPBLastReadName, kInitPIN, kInitCNMI}) {
    CHostValue v = ctrl.GetProperty(dispid);
    EXPECT_EQ(v.type, CHostValue::kText);
    EXPECT_EQ(v.text, u"");
  }
  EXPECT_EQ(ctrl.GetLastError(), 1);
  EXPECT_FALSE(ctrl.modified());
  // The 25 numbers and 7 texts above add up to 32, so a property added to the table without its
  // default being checked here shows up.
  EXPECT_EQ(Properties().size(), 32u);
  EXPECT_EQ(ctrl.GetProperty(21).type, CHostValue::kNone);  // DISPIDs 21 and 22 are unused
}

TEST_F(ControlProperties, EverySettingWriteIsLoggedCopiedAndMarksTheControlModified) {
  CPagewrenCtrl ctrl{system_.services()};
  LogOn(ctrl);
  // Counting up gives every setting its own value, 1001, 1002 and so on, so a copy into the wrong
  // driver field cannot pass. It also shows that the values are taken as they are, with no range
  // check.
  int value = 1000;
  std::string expected_log;
  for (const CPropertyInfo& p : Properties()) {
    // Texts and read results have no numeric driver field and are covered by other tests.
    if (!p.number_setting) continue;
    SCOPED_TRACE(p.name);
    // Reset for each property; otherwise the first write would satisfy the check for those after
    // it.
    ctrl.set_modified(false);
    ctrl.PutProperty(p.dispid, CHostValue::Number(++value));
    EXPECT_EQ(ctrl.Number(p.dispid), value);
    EXPECT_EQ(ctrl.mobile().*p.number_setting, value);
    EXPECT_TRUE(ctrl.modified());
    // The entries are expected in table order because the loop writes the properties in that
    // order.
    expected_log += std::string("On") + p.name + "Changed: " + std::to_string(value) + "\r\n";
  }
  EXPECT_EQ(Log(), expected_log);
}

TEST_F(ControlProperties, ThePinReachesTheDriverButTheLogShowsAsterisks) {
  CPagewrenCtrl ctrl{system_.services()};
  LogOn(ctrl);
  ctrl.PutProperty(kInitPIN, CHostValue::Text(u"4711"));
  ctrl.PutProperty(kInitCNMI, CHostValue::Text(u"2,1,0,0,0"));
  EXPECT_EQ(ctrl.mobile().InitPIN, "4711");
  EXPECT_EQ(ctrl.mobile().InitCNMI, "2,1,0,0,0");
  EXPECT_EQ(ctrl.Text(kInitPIN), u"4711");
  // The other text setting is logged in clear: the masking belongs to the PIN, not to texts in
  // general.
  EXPECT_EQ(Log(), "OnInitPINChanged: ****\r\nOnInitCNMIChanged: 2,1,0,0,0\r\n");
}

TEST_F(ControlProperties, ReadResultsTakeHostWritesSilently) {
  CPagewrenCtrl ctrl{system_.services()};
  LogOn(ctrl);
  ctrl.set_modified(false);
  ctrl.PutProperty(kSMSLastReadText, CHostValue::Text(U("Grüße")));
  ctrl.PutProperty(kSMSLastReadStatus, CHostValue::Number(3));
  EXPECT_EQ(ctrl.Text(kSMSLastReadText), U("Grüße"));
  EXPECT_EQ(ctrl.Number(kSMSLastReadStatus), 3);
  // Read results are not settings of the control, so writing one neither marks it modified nor
  // logs anything.
  EXPECT_FALSE(ctrl.modified());
  EXPECT_EQ(Log(), "");
}

TEST_F(ControlProperties, AValueOfTheWrongTypeOrAnUnknownDispidChangesNothing) {
  CPagewrenCtrl ctrl{system_.services()};
  ctrl.PutProperty(kComNumber, CHostValue::Text(u"7"));
  // DISPID 21 belongs to no property; the write is dropped without an error.
  ctrl.PutProperty(21, CHostValue::Number(7));
  // Still the default 1 on both sides: the text "7" is not converted to a number.
  EXPECT_EQ(ctrl.Number(kComNumber), 1);
  EXPECT_EQ(ctrl.mobile().ComNumber, 1);
}

TEST_F(ControlProperties, NeedLogSwitchesTheLogSharedByAllControls) {
  CPagewrenCtrl first{system_.services()}, second{system_.services()};
  // Written while the log is off, so this 2 must not appear in the log compared at the end.
  second.PutProperty(kComNumber, CHostValue::Number(2));
  EXPECT_FALSE(LogExists());  // off: no file is created
  first.PutProperty(kNeedLog, CHostValue::Number(1));
  second.PutProperty(kComNumber, CHostValue::Number(3));
  // Switching off is logged while the log is still on, then nobody writes any more.
  second.PutProperty(kNeedLog, CHostValue::Number(0));
  first.PutProperty(kComNumber, CHostValue::Number(4));
  // Of the three ComNumber writes just the 3 fell into the time the log was on. Either control can
  // switch it: the first turned it on, the second turned it off for both.
  EXPECT_EQ(Log(), "OnComNumberChanged: 3\r\nOnNeedLogChanged: 0\r\n");
}

TEST_F(ControlProperties, ANewControlLeavesTheSharedLogOnAndLogsItsDefaults) {
  CPagewrenCtrl first{system_.services()};
  LogOn(first);
  CPagewrenCtrl second{system_.services()};
  // The new control's own property says 0 while the shared log is on. Its default is not applied
  // to the log, or creating a second control would silence the first.
  EXPECT_EQ(second.Number(kNeedLog), 0);
  EXPECT_EQ(DiagnosticLog().Enabled(), 1);
  // Fifteen settings are logged as the second control is built; those of the first are absent
  // because the log was still off. Later settings such as JoinParts and AutoReconnect reach the
  // driver as well but write no entry here.
  EXPECT_EQ(Log(),
            "OnConnectionModeChanged: 1\r\nOnComNumberChanged: 1\r\nOnComBaudrateChanged: 9600\r\n"
            "OnSMSSendNeedReportChanged: 0\r\nOnSMSSendTimeoutChanged: 40\r\n"
            "OnSMSSendDelayTimeChanged: 1\r\nOnSMSSendTryTimesChanged: 3\r\n"
            "OnSMSSendValidityChanged: 2880\r\nOnMobileMCCChanged: 0\r\nOnMobileMNCChanged: 0\r\n"
            "OnAutoDeleteMsgChanged: 0\r\nOnAutoDeleteReportChanged: 1\r\n"
            "OnAutoHangupChanged: 0\r\nOnEncodePageChanged: 0\r\nOnDecodePageChanged: 0\r\n");
}

TEST_F(ControlProperties, WindowCreationCopiesTheConnectionAndMessageSettingsAgain) {
  CPagewrenCtrl ctrl{system_.services()};
  // A value other than the default, so that the copy is seen to take the current property and not
  // the default again.
  ctrl.PutProperty(kComNumber, CHostValue::Number(4));
  CMobile& m = ctrl.mobile();
  // 77 differs from every value expected afterwards, so a field that is not copied again stands
  // out.
  m.ComNumber = m.ComBaudrate = m.ConnectionMode = m.AutoDeleteMsg = m.AutoDeleteReport = 77;
  m.AutoHangup = m.MobileMCC = m.MobileMNC = m.SMSSendNeedReport = m.SMSSendTimeout = 77;
  m.SMSSendDelayTime = m.SMSSendTryTimes = m.SMSSendValidity = 77;
  m.EncodePage = m.DecodePage = 77;
  ctrl.OnWindowCreated();
  EXPECT_EQ(m.ComNumber, 4);
  EXPECT_EQ(m.ComBaudrate, 9600);
  EXPECT_EQ(m.ConnectionMode, 1);
  EXPECT_EQ(m.AutoDeleteReport, 1);
  EXPECT_EQ(m.SMSSendTimeout, 40);
  EXPECT_EQ(m.SMSSendValidity, 2880);
  EXPECT_EQ(m.SMSSendDelayTime, 1);
  EXPECT_EQ(m.SMSSendTryTimes, 3);
  for (int v : {m.AutoDeleteMsg, m.AutoHangup, m.MobileMCC, m.MobileMNC, m.SMSSendNeedReport})
    EXPECT_EQ(v, 0);
  // The code pages are not among them.
  EXPECT_EQ(m.EncodePage, 77);
  EXPECT_EQ(m.DecodePage, 77);
}

}  // namespace

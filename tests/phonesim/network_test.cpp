// The network behind the phone: a message to the phone's own number comes back, and a status
// report carries the reference the phone gave in +CMGS.
#include <gtest/gtest.h>

#include "tests/phonesim/phone_harness.h"
#include "tools/phonesim/pdu.h"

namespace {

using phonesim_test::kOk;
using phonesim_test::PhoneHarness;

// "Hello" to the phone's own number +491700000001, TP-SRR set: TPDU length 19.
constexpr char kToSelf[] = "0031000C919471000000100000AD05C8329BFD06";

phonesim::Tpdu Parse(const std::string& hex) {
  phonesim::Tpdu pdu;
  std::string why;
  EXPECT_TRUE(phonesim::ParsePdu(hex, &pdu, &why)) << why << " in " << hex;
  return pdu;
}

// The PDU line of a "+CMGR:" answer or of a direct "+CMT:"/"+CDS:" result.
std::string PduLine(const std::string& answer, const std::string& header) {
  const std::size_t at = answer.find(header);
  if (at == std::string::npos) return "";
  const std::size_t start = answer.find("\r\n", at) + 2;
  return answer.substr(start, answer.find("\r\n", start) - start);
}

std::string Send(PhoneHarness& phone, const std::string& pdu, int length) {
  EXPECT_EQ(phone.Say("AT+CMGS=" + std::to_string(length) + "\r"), "\r\n> ");
  return phone.Say(pdu + "\x1A", 2000);
}

TEST(PhoneNetwork, AMessageToItselfComesBackStoredWithAStoredReport) {
  PhoneHarness phone;
  ASSERT_EQ(phone.Say("ATE0;+CNMI=2,1,0,2,0\r"), "ATE0;+CNMI=2,1,0,2,0\r\r\nOK\r\n");
  EXPECT_EQ(Send(phone, kToSelf, 19), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(phone.Wait(2000), "\r\n+CMTI: \"SM\",1\r\n");
  EXPECT_EQ(phone.Wait(1000), "\r\n+CDSI: \"SM\",2\r\n");

  const phonesim::Tpdu message = Parse(PduLine(phone.Say("AT+CMGR=1\r"), "+CMGR: 0,,"));
  EXPECT_EQ(message.type, phonesim::TpduType::kDeliver);
  EXPECT_EQ(message.address, "+491700000001");
  EXPECT_EQ(message.service_centre, "+491710760000");
  EXPECT_EQ(phonesim::MessageText(message), "Hello");

  const phonesim::Tpdu report = Parse(PduLine(phone.Say("AT+CMGR=2\r"), "+CMGR: 0,,"));
  EXPECT_EQ(report.type, phonesim::TpduType::kStatusReport);
  EXPECT_EQ(report.reference, 1);
  EXPECT_EQ(report.address, "+491700000001");
  EXPECT_EQ(report.status, 0);
  // Read messages are no longer unread.
  EXPECT_EQ(phone.Say("AT+CMGR=1\r").substr(0, 14), "\r\n+CMGR: 1,,24");
}

TEST(PhoneNetwork, DirectDeliveryAndReportFollowTheReference) {
  PhoneHarness phone;
  ASSERT_EQ(phone.Say("ATE0;+CNMI=2,2,0,1,0\r"), "ATE0;+CNMI=2,2,0,1,0\r\r\nOK\r\n");
  Send(phone, kToSelf, 19);
  phone.Wait(4000);
  // The second submission gets the next reference; its report carries it.
  EXPECT_EQ(Send(phone, kToSelf, 19), "\r\n+CMGS: 2\r\n\r\nOK\r\n");
  const std::string unsolicited = phone.Wait(3000);
  const phonesim::Tpdu message = Parse(PduLine(unsolicited, "+CMT: ,"));
  EXPECT_EQ(phonesim::MessageText(message), "Hello");
  EXPECT_NE(unsolicited.find("+CMT: ," + std::to_string(message.tpdu_octets) + "\r\n"),
            std::string::npos);
  const phonesim::Tpdu report = Parse(PduLine(unsolicited, "+CDS: "));
  EXPECT_EQ(report.reference, 2);
  EXPECT_TRUE(phone.model.Messages("SM").empty());
}

TEST(PhoneNetwork, OtherNumbersGetOnlyTheReport) {
  PhoneHarness phone;
  ASSERT_EQ(phone.Say("ATE0;+CNMI=2,1,0,1,0\r"), "ATE0;+CNMI=2,1,0,1,0\r\r\nOK\r\n");
  EXPECT_EQ(Send(phone, "0031000C919471103254760000AD05C8329BFD06", 19),
            "\r\n+CMGS: 1\r\n\r\nOK\r\n");
  const std::string unsolicited = phone.Wait(4000);
  EXPECT_EQ(unsolicited.find("+CMTI"), std::string::npos);
  EXPECT_EQ(Parse(PduLine(unsolicited, "+CDS: ")).address, "+491701234567");
}

TEST(PhoneNetwork, InjectedMessagesFollowCnmiAndArriveWhole) {
  PhoneHarness phone;
  // +CNMI mode 0 holds indications until the host asks for them.
  ASSERT_EQ(phone.Say("ATE0;+CNMI=0,1\r"), "ATE0;+CNMI=0,1\r\r\nOK\r\n");
  ASSERT_TRUE(phone.model.DeliverText("+4930123", "Hi"));
  EXPECT_EQ(phone.Take(), "");
  EXPECT_EQ(phone.Say("AT+CNMI=2,1\r"), "\r\nOK\r\n\r\n+CMTI: \"SM\",1\r\n");

  // A long text arrives as concatenated parts that read back as the text.
  const std::string text(400, 'x');
  ASSERT_TRUE(phone.model.DeliverText("+4930123", "\xE2\x82\xAC" + text));
  EXPECT_EQ(phone.Take(), "\r\n+CMTI: \"SM\",2\r\n\r\n+CMTI: \"SM\",3\r\n\r\n+CMTI: \"SM\",4\r\n");
  std::string whole;
  for (int index : {2, 3, 4})
    whole += phonesim::MessageText(Parse(phone.model.Messages("SM")[index - 1].pdu));
  EXPECT_EQ(whole, "\xE2\x82\xAC" + text);

  ASSERT_TRUE(phone.model.DeliverStatusReport(7, "+4930123", 0x45, phonesim::Route::kDirect));
  EXPECT_EQ(Parse(PduLine(phone.Take(), "+CDS: ")).status, 0x45);
}

}  // namespace

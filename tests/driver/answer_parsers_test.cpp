// The readers of single answers, fed what phones and modules really send.
#include "driver/answer_parsers.h"

#include <gtest/gtest.h>

namespace {

TEST(AnswerParsers, BatteryAndSignal) {
  const struct {
    const char* answer;
    std::optional<int> level;
  } battery[] = {
      {"+CBC: 0,75\r\nOK\r\n", 75},
      {"+CBC: 0,0\r\nOK\r\n", 102},           // on battery with no charge: no battery fitted
      {"+CBC: 1,50\r\nOK\r\n", 101},          // charging
      {"+CBC: 2,0\r\nOK\r\n", 102},           // external power
      {"+CBC: 0,87,4115\r\nOK\r\n", 87},      // SIMCom adds the voltage in mV
      {"+CBC: 3,0\r\nOK\r\n", std::nullopt},  // a state the standard does not know
      {"+CBC: 0\r\nOK\r\n", std::nullopt},
      {"OK\r\n", std::nullopt},
  };
  for (const auto& c : battery) EXPECT_EQ(BatteryLevel(c.answer), c.level) << c.answer;

  const struct {
    const char* answer;
    std::optional<int> level;
  } signal[] = {
      {"+CSQ: 17,99\r\nOK\r\n", 17},
      {"+CSQ: 99,99\r\nOK\r\n", 99},
      {"+CSQ:31,0\r\nOK\r\n", 31},
      {"+CSQ: 120,0\r\nOK\r\n", std::nullopt},
      {"+CSQ: -1,0\r\nOK\r\n", std::nullopt},
  };
  for (const auto& c : signal) EXPECT_EQ(SignalLevel(c.answer), c.level) << c.answer;
}

TEST(AnswerParsers, OperatorClockAndServiceCentre) {
  auto op = OperatorOf("+COPS: 0,0,\"T-Mobile D\",7\r\nOK\r\n");
  ASSERT_TRUE(op);
  EXPECT_EQ(op->format, 0);
  EXPECT_EQ(op->name, "T-Mobile D");
  op = OperatorOf("+COPS: 0,2,\"26201\"\r\nOK\r\n");
  ASSERT_TRUE(op);
  EXPECT_EQ(op->format, 2);
  EXPECT_EQ(op->name, "26201");
  EXPECT_FALSE(OperatorOf("+COPS: 0\r\nOK\r\n")) << "not registered: no operator";

  EXPECT_EQ(ClockText("+CCLK: \"26/12/15,21:44:01+04\"\r\nOK\r\n"), "26/12/15,21:44:01+04");
  EXPECT_EQ(ClockText("+CCLK: 26/12/15,21:44:01\r\nOK\r\n"), "26/12/15,21:44:01");
  EXPECT_EQ(ServiceCentre("+CSCA: \"+491710760000\",145\r\nOK\r\n"), "+491710760000");
  EXPECT_EQ(ServiceCentre("+CSCA: \"002B00340039\",145\r\nOK\r\n"), "002B00340039");
  EXPECT_FALSE(ServiceCentre("OK\r\n"));
}

TEST(AnswerParsers, TheFormatFieldTellsAnOperatorCodeFromAName) {
  const struct {
    const char* answer;
    std::optional<std::string> code;
  } cases[] = {
      {"+COPS: 0,2,\"26201\"\r\nOK\r\n", "26201"},
      {"+COPS: 0,2,\"23420\",7\r\nOK\r\n", "23420"},
      {"+COPS: 0,0,\"3\"\r\nOK\r\n", std::nullopt},             // the long name of the operator "3"
      {"+COPS: 0,1,\"3\"\r\nOK\r\n", std::nullopt},             // its short name
      {"+COPS: 0,0,\"004B0050004E\"\r\nOK\r\n", std::nullopt},  // "KPN" in UCS2
      {"+COPS: 0,0,\"26201\"\r\nOK\r\n", std::nullopt},         // a name, whatever its characters
      {"+COPS: 0\r\nOK\r\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NumericOperator(c.answer), c.code) << c.answer;
}

TEST(AnswerParsers, SubscriberAndEquipmentIdentities) {
  EXPECT_EQ(ImsiOf("262011234567890\r\nOK\r\n"), "262011234567890");
  EXPECT_EQ(ImsiOf("+CIMI: 262011234567890\r\n262011234567890\r\nOK\r\n"), "262011234567890");
  EXPECT_EQ(ImsiOf("OK\r\n"), std::nullopt);
  EXPECT_EQ(ImsiOf("ERROR\r\n"), std::nullopt);
  EXPECT_EQ(ImsiOf("2620112345678901234\r\nOK\r\n"), std::nullopt) << "too long for an IMSI";
  EXPECT_EQ(ImeiOf("129512359199159,SE393939TS"), "129512359199159");
  EXPECT_EQ(ImeiOf("\"490154203237518\""), "490154203237518");
  EXPECT_EQ(ImeiOf("490154203237518"), "490154203237518");
}

TEST(AnswerParsers, SimStateAndPinAttempts) {
  EXPECT_EQ(SimWaitsFor("+CPIN: SIM PIN\r\nOK\r\n"), "SIM PIN");
  EXPECT_EQ(SimWaitsFor("+CPIN:READY \r\nOK\r\n"), "READY");
  EXPECT_EQ(SimWaitsFor("+CPIN: \"PH-SIM PIN\"\r\nOK\r\n"), "PH-SIM PIN");
  EXPECT_EQ(SimWaitsFor("OK\r\n"), std::nullopt);
  const struct {
    const char* answer;
    std::optional<int> left;
  } attempts[] = {
      {"+CPINR: SIM PIN,2,3\r\nOK\r\n", 2},
      {"+CPINR: SIM PUK,10,10\r\n+CPINR: SIM PIN,1,3\r\nOK\r\n", 1},  // the PIN's line
      {"+QPINC: \"SC\",3,10\r\nOK\r\n", 3},
      {"+QPINC: \"P2\",3,10\r\nOK\r\n", std::nullopt},  // PIN2's count, not the PIN's
      {"^CPIN: SIM PIN,3,10,3,10,3\r\nOK\r\n", 3},
      {"^CPIN: READY,,10,2,10,3\r\nOK\r\n", 2},
      {"+CPINR: SIM PIN,x,3\r\nOK\r\n", std::nullopt},
      {"ERROR\r\n", std::nullopt},
  };
  for (const auto& a : attempts) EXPECT_EQ(PinAttemptsLeft(a.answer), a.left) << a.answer;
}

TEST(AnswerParsers, MemoriesInUse) {
  const std::string cpms = "+CPMS: \"ME\",3,255,\"SM\",1,30,\"MT\",4,285\r\nOK\r\n";
  EXPECT_EQ(CurrentMemory(cpms, "+CPMS:"), "ME");
  EXPECT_EQ(ReceiveMemory(cpms), "MT");
  EXPECT_FALSE(ReceiveMemory("+CPMS: \"SM\",1,30\r\nOK\r\n")) << "an old phone names one";
  const auto sm = MemoryUseOf(cpms, "+CPMS:", "SM");
  ASSERT_TRUE(sm);
  EXPECT_EQ(sm->used, 1);
  EXPECT_EQ(sm->total, 30);
  EXPECT_FALSE(MemoryUseOf(cpms, "+CPMS:", "SR")) << "a memory not listed";
  EXPECT_FALSE(MemoryUseOf(cpms, "+CPMS:", ""));
  EXPECT_FALSE(MemoryUseOf("+CPMS: \"SM\",1\r\nOK\r\n", "+CPMS:", "SM")) << "cut short";
  const auto book = MemoryUseOf("+CPBS: \"SM\",12,250\r\nOK\r\n", "+CPBS:", "SM");
  ASSERT_TRUE(book);
  EXPECT_EQ(book->used, 12);
  EXPECT_EQ(book->total, 250);
  EXPECT_FALSE(CurrentMemory("OK\r\n", "+CPBS:"));
}

TEST(AnswerParsers, PhonebookRange) {
  const auto entries = PhonebookEntries(
      "+CPBR: 1,\"+4930123\",145,\"Smith, Ann\"\r\n"
      "+CPBR: 2,\"0301234\",129,\"Bob\"\r\n"
      "+CPBR: 7,\"+4917\",145,\"OK\"\r\n"
      "+CPBR: 9,\"4989\",145,\"Carl\"\r\n"
      "+CPBR: 11,\"12\"\r\n"  // cut short: not an entry
      "OK\r\n");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].index, 1);
  EXPECT_EQ(entries[0].phone, "+4930123") << "an international number keeps one +";
  EXPECT_EQ(entries[0].name, "Smith, Ann");
  EXPECT_EQ(entries[1].phone, "0301234");
  EXPECT_EQ(entries[2].name, "OK");
  EXPECT_EQ(entries[3].phone, "+4989") << "type 145 without a + in the number gets one";
  EXPECT_TRUE(PhonebookEntries("OK\r\n").empty()) << "an empty place";
}

TEST(AnswerParsers, StoredAndListedMessages) {
  auto stored = StoredPduOf(
      "+CMGR: "
      "1,,"
      "23\r\n07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07\r\nOK\r"
      "\n");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->status, 1);
  EXPECT_EQ(stored->tpdu_length, 23);
  EXPECT_EQ(stored->pdu.substr(0, 4), "0791");
  stored = StoredPduOf("+CMGR: 0,\"BOOKSHOP, Main St\",5\r\n0011000A\r\nOK\r\n");
  ASSERT_TRUE(stored) << "an alpha field with a comma";
  EXPECT_EQ(stored->tpdu_length, 5);
  stored = StoredPduOf("+CMGR: 0,,0\r\nOK\r\n");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->tpdu_length, 0) << "an empty place";
  EXPECT_TRUE(stored->pdu.empty());
  EXPECT_FALSE(StoredPduOf("OK\r\n"));

  // Modules that count their places from 0; one lists the alpha field, one leaves it out.
  const auto list = MessageList(
      "+CMGL: 0,1,,22\r\n0791AA\r\n"
      "+CMGL: 3,0,\"Ann\",24\r\n0791BB\r\n"
      "+CMGL: x,0,,24\r\n0791CC\r\n"
      "OK\r\n");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].index, 0);
  EXPECT_EQ(list[0].message.status, 1);
  EXPECT_EQ(list[0].message.tpdu_length, 22);
  EXPECT_EQ(list[0].message.pdu, "0791AA");
  EXPECT_EQ(list[1].index, 3);
  EXPECT_EQ(list[1].message.tpdu_length, 24);
  EXPECT_TRUE(MessageList("OK\r\n").empty());
}

TEST(AnswerParsers, CallForwarding) {
  const std::string answer =
      "+CCFC: 0,2\r\n+CCFC: 1,1,\"+4930123\",145\r\n+CCFC: 1,7,\"+4989\",145\r\nOK\r\n";
  EXPECT_EQ(ForwardedNumber(answer, 1), "+4930123");
  EXPECT_EQ(ForwardedNumber(answer, 4), "+4989") << "a line for all classes covers fax";
  EXPECT_FALSE(ForwardedNumber("+CCFC: 0,7\r\nOK\r\n", 1)) << "not active";
}

TEST(AnswerParsers, AnnouncementsAndCallers) {
  const auto me = AnnouncementOf("+CMTI: \"ME\",0\r\n", "+CMTI:");
  ASSERT_TRUE(me);
  EXPECT_EQ(me->memory, "ME");
  EXPECT_EQ(me->index, 0);
  const auto sr = AnnouncementOf("+CDSI: \"SR\",12", "+CDSI:");
  ASSERT_TRUE(sr);
  EXPECT_EQ(sr->memory, "SR");
  EXPECT_EQ(sr->index, 12);
  EXPECT_FALSE(AnnouncementOf("+CMTI: \"SM\",x1\r\n", "+CMTI:"));
  EXPECT_FALSE(AnnouncementOf("+CMTI: \"SM\"\r\n", "+CMTI:"));

  EXPECT_EQ(ClipCaller("+CLIP: \"+4930123\",145,,,,0\r\n"), "+4930123");
  EXPECT_EQ(IncomingCallCaller("+CLCC: 1,1,4,0,0,\"+4930123\",145\r\n"), "+4930123");
  EXPECT_FALSE(IncomingCallCaller("+CLCC: 1,0,2,0,0,\"+4930123\",145\r\n")) << "our own call";
  EXPECT_FALSE(IncomingCallCaller("+CLCC: 1,1,4\r\n"));
}

}  // namespace

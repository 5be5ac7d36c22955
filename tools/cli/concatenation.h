// watch --join: the parts of a long message, held until every part has come and then handed on
// as one message. Parts belong together by sender, concatenation reference and part count.
#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "driver/mobile.h"

namespace cli {

struct PartOf {
  int reference = 0;
  int parts = 0;
  int sequence = 0;  // from 1
};

// The concatenation element (8- or 16-bit reference) of a received SMS-DELIVER, given in hex
// from the service centre field on. False when it has none or the header does not hold together.
bool ConcatenationOf(const std::string& pdu, PartOf* part);

class PartJoiner {
 public:
  // True with `whole` set when `message` is a whole message or the part that completes one;
  // false while the message waits for more parts.
  bool Add(const CMobile::NewMessage& message, const std::string& pdu,
           CMobile::NewMessage* whole);
  // The messages still waiting, each with the texts of the parts that came, in order.
  std::vector<CMobile::NewMessage> TakeIncomplete();

 private:
  struct Pending {
    CMobile::NewMessage first;  // sender, time and kind of the message
    std::vector<std::string> texts;
    std::vector<bool> arrived;
  };
  std::map<std::tuple<std::string, int, int>, Pending> pending_;
};

}  // namespace cli

// watch --join: the parts of a long message, held until every part has come and then handed on
// as one message. Parts belong together by sender, concatenation reference and part count.
#pragma once
#include <functional>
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
  // The part's UCS2 characters in hex (user data after the header); empty for other alphabets.
  std::string ucs2;
};

// The concatenation element (8- or 16-bit reference) of a received SMS-DELIVER, given in hex
// from the service centre field on. False when it has none or the header does not hold together.
bool ConcatenationOf(const std::string& pdu, PartOf* part);

class PartJoiner {
 public:
  // `decode_ucs2` turns UCS2 hex into text. Parts in UCS2 are joined before they are decoded,
  // so that a character whose surrogate pair the sender cut between two parts arrives whole.
  explicit PartJoiner(std::function<std::string(const std::string&)> decode_ucs2)
      : decode_ucs2_(std::move(decode_ucs2)) {}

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
    std::vector<std::string> ucs2;
    std::vector<bool> arrived;
  };
  // The text of the parts that came, in order.
  std::string Joined(const Pending& p) const;

  std::function<std::string(const std::string&)> decode_ucs2_;
  std::map<std::tuple<std::string, int, int>, Pending> pending_;
};

}  // namespace cli

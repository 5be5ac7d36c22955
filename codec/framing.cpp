// What the smart-message framings share: the placing of the parts behind their SMS-SUBMIT
// headers.
#include "codec/framing.h"

#include "base/result_codes.h"
#include "codec/sms_codec.h"
#include "codec/submit_user_text.h"

int SmartMessagePdus(const MessageOptions& options, bool udhi,
                     const std::vector<std::string>& bodies, std::vector<std::string>& pdus) {
  pdus.clear();
  std::string header;
  const int result = BuildSubmitHeaderText(options.destination, false, options.validity, udhi,
                                           kSmartMessageDcs, header);
  if (result != rc::kOk) return result;
  if (bodies.size() > static_cast<std::size_t>(CSmsCodec::kMaxParts)) return rc::kCannotBuild;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // Only the last part asks for a status report: one report for the whole message.
    if (i + 1 == bodies.size() && options.need_report) submit::AskForReport(header);
    pdus.push_back(header + bodies[i]);
  }
  return rc::kOk;
}

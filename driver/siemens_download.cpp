// Ringtones and logos written straight into a Siemens phone's memory with "AT^SBNW": an
// opening command for the object, then the object's raw chunks as numbered parts.
#include "codec/kinds.h"
#include "codec/melody_convert.h"
#include "driver/mobile.h"
#include "driver/command_text.h"
#include "link/answer_lines.h"
#include "base/result_codes.h"

namespace {

// "mid" objects go to the given place; the logo "bmp" always to place 0.
std::string ObjectCommand(int code, int index, const std::string& rest) {
  return code == ringtone_kind::kSiemens
             ? "AT^SBNW=\"mid\"," + std::to_string(index) + "," + rest + "\r"
             : "AT^SBNW=\"bmp\",0," + rest + "\r";
}

}  // namespace

int CMobile::SiemensDownload(int code, int index, const std::vector<std::string>& chunks) {
  last_error = rc::kOk;
  if (code != ringtone_kind::kSiemens && code != logo_kind::kSiemens) {
    last_error = rc::kNotAllowed;
    return -1;
  }
  const int parts = static_cast<int>(chunks.size());
  // With no attempt allowed no part could be written: the opening command would only erase what
  // the place holds.
  if (parts > 0 && SMSSendTryTimes <= 0) {
    last_error = rc::kBadArgument;
    return -1;
  }
  if (CheckAnswer(connection.SendCommand(ObjectCommand(code, index, "0"), "", 5000)) != 1)
    return -1;
  const int timeout = SettingMilliseconds(SMSSendTimeout);
  for (int part = 1; part <= parts; ++part) {
    bool accepted = false;
    for (int attempt = 0; attempt < SMSSendTryTimes && !accepted; ++attempt) {
      const std::string probe = connection.SendCommand("AT\r", "", 5000);
      if (!AnswerOk(probe)) {
        CheckAnswer(probe);  // so a part that never got through is not reported as success
        continue;
      }
      // The phone may still be writing the part before to its memory: give it longer each time.
      if (attempt > 0)
        clock().Sleep(SettingMilliseconds(static_cast<long long>(SMSSendDelayTime) + attempt));
      const std::string numbered = std::to_string(part) + "," + std::to_string(parts);
      std::string answer =
          connection.SendCommand(ObjectCommand(code, index, numbered), ">", timeout);
      if (!PromptSeen(answer)) {
        CheckAnswer(answer);
        continue;
      }
      answer = connection.SendCommand(chunks[part - 1] + '\x1A', "", timeout);
      if (AnswerOk(answer)) {
        accepted = true;
      } else {
        CheckAnswer(answer);
      }
    }
    if (!accepted) return -1;
  }
  return 1;
}

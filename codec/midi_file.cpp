#include "codec/midi_file.h"

#include "base/result_codes.h"
#include "codec/file_name.h"
#include "codec/input_file.h"
#include "platform/file.h"

namespace {

// Far beyond any ringtone; keeps a wrong file from filling memory.
constexpr std::size_t kMaxMidiFileSize = 16 * 1024 * 1024;

// "C:\Tunes\Intro.MID" names its melody "intro".
std::string NameFromFileName(const std::string& file_name) {
  std::string name = FileBaseName(file_name);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const char* extension : {".midi", ".mid"}) {
    std::string ext(extension);
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
      name.resize(name.size() - ext.size());
      break;
    }
  }
  return name;
}

}  // namespace

int WriteMidiFile(const std::string& file_name, const Melody& melody) {
  std::string bytes;
  int result = EncodeMidi(melody, bytes);
  if (result != rc::kOk) return result;
  return platform::WriteWholeFile(file_name, bytes) ? rc::kOk : rc::kMidiNotCreated;
}

int ReadMidiFile(const std::string& file_name, Melody& melody) {
  std::string bytes;
  int result = ReadInputFile(file_name, kMaxMidiFileSize, &bytes);
  if (result != rc::kOk) return result;
  result = DecodeMidi(bytes, melody);
  if (result != rc::kOk) return result;
  if (melody.name.empty()) melody.name = NameFromFileName(file_name);
  return rc::kOk;
}

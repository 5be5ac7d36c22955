#include <fstream>
#include <iterator>

#include "codec/midi_file.h"
#include "base/result_codes.h"

namespace {

// Far beyond any ringtone; keeps a wrong file from filling memory.
constexpr std::streamoff kMaxMidiFileSize = 16 * 1024 * 1024;

// "C:\Tunes\Intro.MID" names its melody "intro".
std::string NameFromFileName(const std::string& file_name) {
  std::size_t slash = file_name.find_last_of("/\\");
  std::string name = file_name.substr(slash == std::string::npos ? 0 : slash + 1);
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
  std::ofstream file(file_name, std::ios::binary | std::ios::trunc);
  if (!file) return rc::kMidiNotCreated;
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return file ? rc::kOk : rc::kMidiNotCreated;
}

int ReadMidiFile(const std::string& file_name, Melody& melody) {
  std::ifstream file(file_name, std::ios::binary | std::ios::ate);
  if (!file) return rc::kPictureUnreadable;  // -47 covers every unreadable input file
  std::streamoff size = file.tellg();
  if (size < 0) return rc::kPictureUnreadable;
  if (size > kMaxMidiFileSize) return rc::kCannotBuild;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.seekg(0);
  if (!file.read(&bytes[0], size)) return rc::kPictureUnreadable;
  int result = DecodeMidi(bytes, melody);
  if (result != rc::kOk) return result;
  if (melody.name.empty()) melody.name = NameFromFileName(file_name);
  return rc::kOk;
}

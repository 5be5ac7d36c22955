#include "codec/melody.h"

bool Melody::Add(int pitch, int duration, int dot) {
  if (Full()) return false;
  MelodyElement element;
  element.pitch = static_cast<uint8_t>(pitch);
  element.duration = static_cast<uint8_t>(duration);
  element.dot = static_cast<uint8_t>(dot);
  elements.push_back(element);
  return true;
}

int MiddleOctave(const Melody& melody) {
  long sum = 0;
  long notes = 0;
  for (const MelodyElement& e : melody.elements) {
    if (e.pitch == 0) continue;
    sum += e.pitch;
    ++notes;
  }
  if (notes == 0) return 5;
  return static_cast<int>(sum / notes / 12);
}

#include <gtest/gtest.h>

#include "codec/midi_file.h"
#include "base/result_codes.h"
#include "tests/support/melody_test_support.h"

using melody_test::Element;
using melody_test::Elements;
using melody_test::MakeMelody;
using melody_test::ScratchDir;
using melody_test::Smf;
using melody_test::TestData;

namespace {

Melody Decode(const std::string& bytes) {
  Melody melody;
  EXPECT_EQ(rc::kOk, DecodeMidi(bytes, melody));
  return melody;
}

}  // namespace

TEST(MidiRead, ReadsBackTheOneNoteFile) {
  ScratchDir dir;
  std::string path = dir.File("one.mid");
  ASSERT_EQ(rc::kOk, WriteMidiFile(path, MakeMelody("a", 120, 90, {{60, 2, 0}})));
  Melody melody;
  ASSERT_EQ(rc::kOk, ReadMidiFile(path, melody));
  EXPECT_EQ("a", melody.name);
  EXPECT_EQ(120, melody.tempo);
  EXPECT_EQ(90, melody.division);
  EXPECT_EQ((std::vector<Element>{{60, 2, 0}}), Elements(melody));
}

// Every length and extension, as note and as rest, rests next to each other, at the divisions
// the readers use and around them: what the writer writes reads back unchanged.
TEST(MidiRead, ReadsBackEveryElementTheWriterWrites) {
  Melody melody = MakeMelody("round trip", 63, 0, {});
  for (int duration = 0; duration <= 5; ++duration) {
    for (int dot = 0; dot <= 3; ++dot) {
      melody.Add(60 + duration, duration, dot);
      melody.Add(0, duration, dot);
      melody.Add(0, 5 - duration, 3 - dot);
    }
  }
  melody.Add(1, 2, 0);
  melody.Add(127, 2, 0);
  for (int division : {40, 45, 90, 96, 120, 180, 360, 480, 1000, 10239}) {
    melody.division = division;
    std::string bytes;
    ASSERT_EQ(rc::kOk, EncodeMidi(melody, bytes));
    Melody back = Decode(bytes);
    EXPECT_EQ(Elements(melody), Elements(back)) << "division " << division;
    EXPECT_EQ(63, back.tempo);
    EXPECT_EQ(division, back.division);
  }
}

TEST(MidiRead, ReadsBackAMelodyOfRestsOnly) {
  Melody melody = MakeMelody("", 100, 90, {{0, 2, 0}, {0, 3, 2}});
  std::string bytes;
  ASSERT_EQ(rc::kOk, EncodeMidi(melody, bytes));
  EXPECT_EQ(Elements(melody), Elements(Decode(bytes)));
}

TEST(MidiRead, SplitsLengthsBeyondAWholeNote) {
  struct Case {
    const char* track;
    std::vector<Element> elements;
  };
  const Case cases[] = {
      // Two whole notes: a whole note and a whole rest.
      {"00 90 3C 7F  85 50 3C 00  00 FF 2F 00", {{60, 0, 0}, {0, 0, 0}}},
      // Two and a half: the half is a further rest.
      {"00 90 3C 7F  87 04 3C 00  00 FF 2F 00", {{60, 0, 0}, {0, 0, 0}, {0, 1, 0}}},
      // Between the writer's lengths: the longest value reached to within 8.3%, and the
      // extension that covers most of the rest.
      {"00 90 3C 7F  50 3C 00  00 FF 2F 00", {{60, 3, 3}}},  // 80: short of a quarter
      {"00 90 3C 7F  6E 3C 00  00 FF 2F 00", {{60, 2, 1}}},  // 110
      {"00 90 3C 7F  01 3C 00  00 FF 2F 00", {{60, 5, 0}}},  // far below a thirty-second
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.elements, Elements(Decode(Smf(0, 90, {c.track})))) << c.track;
  }
}

TEST(MidiRead, ReadsTheNoteTrackOfAFormat1File) {
  Melody melody;
  ASSERT_EQ(rc::kOk, ReadMidiFile(TestData("midi/format1_conductor.mid"), melody));
  EXPECT_EQ("A Long Melody Ti", melody.name);  // the first track's name, cut to 16
  EXPECT_EQ(100, melody.tempo);
  EXPECT_EQ(480, melody.division);
  EXPECT_EQ((std::vector<Element>{{69, 2, 0}, {71, 3, 0}, {72, 1, 0}, {0, 2, 0}, {76, 2, 2}}),
            Elements(melody));
}

TEST(MidiRead, EventsBetweenNotesKeepTheirTime) {
  Melody melody;
  ASSERT_EQ(rc::kOk, ReadMidiFile(TestData("midi/meta_between_notes.mid"), melody));
  EXPECT_EQ("Meta", melody.name);
  EXPECT_EQ(60, melody.tempo);
  EXPECT_EQ((std::vector<Element>{{60, 2, 0}, {0, 3, 0}, {62, 2, 0}}), Elements(melody));
}

TEST(MidiRead, TakesTheHighestNoteAndLeavesTheDrumsOut) {
  Melody melody;
  ASSERT_EQ(rc::kOk, ReadMidiFile(TestData("midi/chord_drums.mid"), melody));
  EXPECT_EQ("chord_drums", melody.name);
  EXPECT_EQ((std::vector<Element>{{67, 2, 0}, {72, 2, 0}, {74, 2, 0}}), Elements(melody));
}

TEST(MidiRead, NamesTheMelodyAfterTheFileWithoutATrackName) {
  ScratchDir dir;
  std::string bytes = Smf(0, 90, {"00 90 3C 7F 5A 3C 00 00 FF 2F 00"});
  for (const auto& c : {std::make_pair("Intro.MID", "intro"), std::make_pair("Song.midi", "song"),
                        std::make_pair("tune.mid.bak", "tune.mid.bak")}) {
    melody_test::WriteFile(dir.File(c.first), bytes);
    Melody melody;
    ASSERT_EQ(rc::kOk, ReadMidiFile(dir.File(c.first), melody));
    EXPECT_EQ(c.second, melody.name);
  }
}

TEST(MidiRead, TempoDefaultsTo90) {
  EXPECT_EQ(90, Decode(Smf(0, 90, {"00 90 3C 7F 5A 3C 00 00 FF 2F 00"})).tempo);
  // A tempo of 0 microseconds would divide by zero; a later real tempo still counts.
  EXPECT_EQ(90,
            Decode(Smf(0, 90, {"00 FF 51 03 00 00 00 00 90 3C 7F 5A 3C 00 00 FF 2F 00"})).tempo);
  EXPECT_EQ(60,
            Decode(Smf(0, 90, {"00 FF 51 03 00 00 00 00 FF 51 03 0F 42 40 00 FF 2F 00"})).tempo);
}

TEST(MidiRead, HoldsNotesUntilTheirOffOrTheEndOfTrack) {
  struct Case {
    const char* track;
    std::vector<Element> elements;
  };
  const Case cases[] = {
      // No off at all: the note lasts until the end of the track.
      {"00 90 3C 7F  5A FF 2F 00", {{60, 2, 0}}},
      // A struck-again key is a new note; each off ends the earlier one first.
      {"00 90 3C 7F  2D 3C 7F  2D 3C 00  2D 3C 00  00 FF 2F 00", {{60, 3, 0}, {60, 2, 0}}},
      // A held lower note carries on as the melody when the higher one ends.
      {"00 90 3C 7F  00 43 7F  5A 43 00  5A 3C 00  00 FF 2F 00", {{67, 2, 0}, {60, 2, 0}}},
      // A higher note over a held one interrupts it; the held one is struck again after.
      {"00 90 3C 7F  2D 43 7F  2D 43 00  2D 3C 00  00 FF 2F 00",
       {{60, 3, 0}, {67, 3, 0}, {60, 3, 0}}},
      // Silence before the first note and after the last is not kept; a stray off is ignored.
      {"83 00 90 3C 7F  5A 80 3C 00  00 3E 00  83 00 FF 2F 00", {{60, 2, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.elements, Elements(Decode(Smf(0, 90, {c.track})))) << c.track;
  }
}

TEST(MidiRead, KeepsWhatCameBeforeAMalformedEvent) {
  const char* const tracks[] = {
      "00 90 3C 7F 5A 3C 00 00 F4 00",     // an undefined status byte
      "00 90 3C 7F 5A 3C 00 00 FF 01 10",  // a meta event longer than the track
      "00 90 3C 7F 5A 3C 00 FF FF FF FF",  // a delta of more than four bytes
      "00 90 3C 7F 5A 3C 00 00 90 3C FF",  // a data byte with its top bit set
      "00 90 3C 7F 5A 3C 00 00 90",        // cut off inside an event
  };
  for (const char* track : tracks) {
    EXPECT_EQ((std::vector<Element>{{60, 2, 0}}), Elements(Decode(Smf(0, 90, {track})))) << track;
  }
  // Data with no status to run on reads as a file without notes.
  EXPECT_EQ(0, Decode(Smf(0, 90, {"00 3C 7F 5A 3C 00 00 FF 2F 00"})).count());
}

TEST(MidiRead, StopsAtTheMelodyCapacity) {
  std::string track;
  for (int i = 0; i < 3000; ++i) track += "3C 7F 5A 3C 00 00 ";
  EXPECT_EQ(Melody::kMaxElements, Decode(Smf(0, 90, {"00 90 " + track + "FF 2F 00"})).count());
}

TEST(MidiRead, RefusesWhatIsNoUsableMidiFile) {
  std::string good = Smf(0, 90, {"00 90 3C 7F 5A 3C 00 00 FF 2F 00"});
  std::string wrong_header_length = good;
  wrong_header_length[7] = 7;
  std::string smpte = good;
  smpte[12] = static_cast<char>(0xE7);  // -25 frames per second
  std::string zero_division = good;
  zero_division[12] = zero_division[13] = 0;
  std::string track_past_end = good;
  track_past_end[21] = static_cast<char>(track_past_end[21] + 1);
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"not MIDI", "RIFF....RMIDdata"},
      {"header length 7", wrong_header_length},
      {"SMPTE division", smpte},
      {"division 0", zero_division},
      {"no track", good.substr(0, 14)},
      {"only other chunks", good.substr(0, 14) + "XFIH" + std::string("\0\0\0\1x", 5)},
      {"track longer than the file", track_past_end},
  };
  for (const auto& c : cases) {
    Melody melody;
    EXPECT_EQ(rc::kCannotBuild, DecodeMidi(c.second, melody)) << c.first;
  }
  // Chunks of other types are skipped on the way to the track.
  std::string with_other_chunk =
      good.substr(0, 14) + "XFIH" + std::string("\0\0\0\1x", 5) + good.substr(14);
  EXPECT_EQ(1, Decode(with_other_chunk).count());
}

TEST(MidiRead, ReportsAFileThatCannotBeOpened) {
  ScratchDir dir;
  Melody melody;
  EXPECT_EQ(rc::kPictureUnreadable, ReadMidiFile(dir.File("missing.mid"), melody));
}

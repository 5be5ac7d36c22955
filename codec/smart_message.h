// Logos and ringtones as messages: each kind's encoder makes its payload from explicit inputs (a
// picture, the bytes of a file, MCC and MNC), and the kind's framing lays the payload out as
// SMS-SUBMIT PDUs with the message options. The kinds are in codec/kinds.h.
#pragma once
#include <string>
#include <vector>

#include "codec/input_file.h"
#include "codec/logo_images.h"
#include "codec/message_defaults.h"
#include "codec/mono_bitmap.h"
#include "codec/submit_message.h"

// What an encoder gives its kind's framing.
struct SmartPayload {
  std::string user_data;               // the data or the object, hex text
  std::string title;                   // Alcatel object title, hex text; may be empty
  std::string object_name;             // Siemens object: its name ("logo.bmp")
  std::string object_type;             // and its type text ("bmp")
  std::vector<logo::EmsPiece> pieces;  // EMS: each part's elements and the text after them
  std::u16string text;                 // a kind sent as a text message: the text
};

// What an encoder is made from.
struct SmartSource {
  int kind = 0;        // the resolved kind (codec/kinds.h)
  MonoBitmap picture;  // the logo kinds
  // The ringtone kinds: the form ConvertRingtone leaves; Siemens: the MIDI file as hex text.
  std::string content;
  std::string name;  // the file the object or the title is named after
  int mcc = message_defaults::kMobileMcc;
  int mnc = message_defaults::kMobileMnc;
  int code_page = 0;  // of the name and the ringtone texts; 0 or below: the system's ANSI page
};

// A built logo or ringtone message.
struct SmartMessage {
  int result = 0;  // 1, or a result code (rc::k...): then there are no PDUs
  int kind = 0;    // the Code resolved to its kind; rc::kCannotBuild for a Code of no table
  std::vector<std::string> pdus;
};

// The logo of `code` (codec/kinds.h) made from the picture file. The reference of the options
// is drawn here. -23 for a Code of another table, a destination TP-DA cannot carry, or a
// picture or operator code the kind cannot carry; -47 for a file that is no picture.
SmartMessage BuildLogoMessage(int code, const InputFile& picture, int mcc, int mnc,
                              const MessageOptions& options, int code_page);

// The ringtone of `code` made from `ringtone` (a text in one of the ringtone forms, or the name
// of a MIDI file), converted to the form the kind takes by way of a private MIDI file.
SmartMessage BuildRingtoneMessage(int code, const std::string& ringtone,
                                  const MessageOptions& options, int code_page);

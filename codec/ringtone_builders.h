// What the Siemens, Motorola and EMS ringtones carry, made from the form ConvertRingtone gives
// the ringtone. Each returns rc::kOk or a result code, and leaves its output empty on
// failure.
#pragma once
#include <string>

// The Motorola ringtone text as it is sent: spaces and line breaks dropped, upper case, any old
// "&&" checksum cut, a space after "L35&" and the tempo digit, then "&&" and the checksum of
// what follows that space. rc::kCannotBuild without "L35&" or without anything after the tempo
// digit.
int MotorolaRingtoneText(const std::string& ringtone, std::string& text);

// The EMS user defined sound element (identifier 0C, position 0) carrying the iMelody text, as
// hex text. rc::kCannotBuild unless the text holds "BEGIN:IMELODY", "MELODY:" and "END:IMELODY"
// in this order and letter case, or when the element with its header length does not fit the
// user data of one message.
int EmsSoundElement(const std::string& imelody, std::string& element);

// Every byte of the MIDI file, as hex text. rc::kPictureUnreadable when it cannot be read;
// rc::kCannotBuild when it is empty or larger than any list of messages carries.
int ReadMidiObject(const std::string& file_name, std::string& data);

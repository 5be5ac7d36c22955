// Nokia Smart Messaging ringing tone: the ringing tone programming command with one sound
// command holding a basic song of one pattern, made from an RTTTL text.
#pragma once
#include <string>

// Encodes the RTTTL text into `octets` (upper-case hex text; emptied first). Settings that are
// missing or out of range keep their defaults (d=4, o=5, b=63). rc::kOk, or rc::kCannotBuild for
// a text without its two ':' separators, without any element, or with more than 254 scale and
// note instructions, which one pattern cannot count.
int EncodeNokiaRingingTone(const std::string& rtttl, std::string& octets);

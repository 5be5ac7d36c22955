// The framings of the smart messages: each lays an encoder's payload out as SMS-SUBMIT PDUs
// with the message options (destination, validity, report, store, reference). 1, or a result
// code with the PDUs not to be used.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "codec/smart_message.h"

// TP-DCS of every smart message: 8-bit data, message class 1 (kept in the phone).
constexpr int kSmartMessageDcs = 0xF5;

int FramePortMessage(const SmartPayload& payload, int port, const MessageOptions& options,
                     std::vector<std::string>& pdus);  // Nokia: to an application port
int FrameSeoObject(const SmartPayload& payload, const MessageOptions& options,
                   std::vector<std::string>& pdus);  // Siemens "//SEO"; raw chunks when stored
int FrameAlcatelObject(const SmartPayload& payload, const MessageOptions& options,
                       std::vector<std::string>& pdus);  // object element in every part
int FrameEmsElements(const SmartPayload& payload, const MessageOptions& options,
                     std::vector<std::string>& pdus);
int FrameTextMessage(const SmartPayload& payload, const MessageOptions& options,
                     std::vector<std::string>& pdus);  // one text message (Motorola ringtones)

// The PDUs of a smart message: the SMS-SUBMIT header (TP-DCS kSmartMessageDcs, TP-UDHI as
// `udhi`) and each body, the last part's header asking for the status report when one is
// wanted. -23 for a destination TP-DA cannot carry or more than CSmsCodec::kMaxParts bodies.
int SmartMessagePdus(const MessageOptions& options, bool udhi,
                     const std::vector<std::string>& bodies, std::vector<std::string>& pdus);

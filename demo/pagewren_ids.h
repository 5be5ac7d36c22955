// The identifiers of the Pagewren control that the demo relies on: its class and its event
// interface (the DISPIDs are in CPagewren and CPagewrenEventConnection).
#pragma once
#include <objbase.h>

// {F34F8203-97A1-4BDA-B054-B2E9822BE152}
constexpr CLSID kPagewrenClsid = {
    0xF34F8203, 0x97A1, 0x4BDA, {0xB0, 0x54, 0xB2, 0xE9, 0x82, 0x2B, 0xE1, 0x52}};
constexpr wchar_t kPagewrenClsidText[] = L"{F34F8203-97A1-4BDA-B054-B2E9822BE152}";
// _DPagewrenEvents, {4E9E2E17-D33F-4275-ADAE-31B8FDF53FC4}
constexpr IID kPagewrenEventsIid = {
    0x4E9E2E17, 0xD33F, 0x4275, {0xAD, 0xAE, 0x31, 0xB8, 0xFD, 0xF5, 0x3F, 0xC4}};

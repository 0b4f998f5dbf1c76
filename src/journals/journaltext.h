#pragma once
// Text forms shared by the journal rows, the event texts and the journal
// exports. Qt-free.
#include <cstdint>

#include "platform/text.h"

// Bits 0 to n of value as n + 1 characters '1' or '0', bit 0 first; positions
// above bit 15 are '0'. n is at most 31.
String BitsToText(uint16_t value, unsigned n);

// day "/" month "/" year "  " hour "." minute "." second; every part but the
// year padded to two digits, none cut.
String JournalTimeText(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                       uint16_t second);

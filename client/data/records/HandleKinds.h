#pragma once
// Kinds of the 16-bit object handles a zone server hands out: the lowest bits of a handle are a
// prefix code for the kind (0 to 10), the rest its serial number. The 32-entry table is built
// once at start-up and read-only afterwards; main thread only.
#include <cstdint>

constexpr uint8_t kInvalidHandleKind = 255;

// Fills the 32 entries of the handle kind table from the prefix codes.
void BuildHandleKindTable();
// The kind of a handle (0..10) with its serial stored in ruiSerial, or kInvalidHandleKind for a
// pattern that is no code (ruiSerial untouched). Builds the table when it is not built yet.
uint8_t DecodeHandle(uint16_t uiHandle, uint16_t& ruiSerial);

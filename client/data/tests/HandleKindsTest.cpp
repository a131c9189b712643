/*
 * Checks that a 16-bit handle splits into a kind, given by a low-bit code of two to five bits, and
 * a serial in the bits above it. For example, 0x0025 is binary 10 0101: code 0101 means kind 0 and
 * the rest is serial 2.
 */
#include "client/data/records/HandleKinds.h"

#include <gtest/gtest.h>

TEST(HandleKindsTest, DecodesKindAndSerialOfEachCode)
{
    struct Case
    {
        uint16_t uiHandle;
        uint8_t uiKind;
        uint16_t uiSerial;
    };
    // Low bits and code length of each kind, with a serial of 1 or 2 above them.
    const Case akCases[] = {
        {0x0004, 5, 1},  {0x0009, 1, 1},  {0x000A, 2, 1},  {0x000E, 3, 1},
        {0x0025, 0, 2},  {0x001D, 4, 1},  {0x001B, 8, 1},  {0x0023, 9, 1},
        {0x0027, 6, 1},  {0x002F, 7, 1},  {0x0033, 10, 1}, {0x0000, 5, 0},
        {0xFFFC, 5, 0x3FFF},
    };
    BuildHandleKindTable();
    for (const Case& kCase : akCases)
    {
        // No case expects this value, so a decode that failed to write the serial would show, even
        // where the serial is 0.
        uint16_t uiSerial = 0xBEEF;
        EXPECT_EQ(DecodeHandle(kCase.uiHandle, uiSerial), kCase.uiKind) << std::hex << kCase.uiHandle;
        EXPECT_EQ(uiSerial, kCase.uiSerial) << std::hex << kCase.uiHandle;
    }
}

TEST(HandleKindsTest, InvalidPatternsLeaveTheSerialUntouched)
{
    for (uint16_t uiHandle : {uint16_t(0x0017), uint16_t(0x001F), uint16_t(0xFFFF), uint16_t(0x0037)})
    {
        uint16_t uiSerial = 77;
        EXPECT_EQ(DecodeHandle(uiHandle, uiSerial), kInvalidHandleKind) << std::hex << uiHandle;
        EXPECT_EQ(uiSerial, 77);
    }
}

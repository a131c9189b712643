/*
 * Sorts 16-bit handles into kinds by expanding variable-length prefix codes into a table indexed
 * by the low five bits, so that decoding is one lookup and one shift.
 */
#include "client/data/records/HandleKinds.h"

#include <array>

namespace
{
struct HandleCode
{
    uint8_t uiBits;    // the code, least significant bit first
    uint8_t uiLength;  // code length in bits
    uint8_t uiKind;
};

// Prefix codes of the handle kinds.
constexpr HandleCode kHandleCodes[] = {
    {0b00, 2, 5},     {0b001, 3, 1},    {0b010, 3, 2},    {0b110, 3, 3},
    {0b0101, 4, 0},   {0b1101, 4, 4},   {0b1011, 4, 8},   {0b00011, 5, 9},
    {0b00111, 5, 6},  {0b01111, 5, 7},  {0b10011, 5, 10},
};

struct HandleKindEntry
{
    uint8_t uiKind = kInvalidHandleKind;
    uint8_t uiLength = 0;
};

std::array<HandleKindEntry, 32> g_akHandleKindTable;
bool g_bHandleKindTableBuilt = false;
}  // namespace

void BuildHandleKindTable()
{
    // No code is a prefix of another, so the first match is the only one. Patterns 23 and 31 match
    // none and stay kInvalidHandleKind.
    for (uint32_t uiLow = 0; uiLow < 32; ++uiLow)
    {
        HandleKindEntry kEntry;
        for (const HandleCode& kCode : kHandleCodes)
        {
            const uint32_t uiMask = (1u << kCode.uiLength) - 1;
            if ((uiLow & uiMask) == kCode.uiBits)
            {
                kEntry.uiKind = kCode.uiKind;
                kEntry.uiLength = kCode.uiLength;
                break;
            }
        }
        g_akHandleKindTable[uiLow] = kEntry;
    }
    g_bHandleKindTableBuilt = true;
}

uint8_t DecodeHandle(uint16_t uiHandle, uint16_t& ruiSerial)
{
    if (!g_bHandleKindTableBuilt)
        BuildHandleKindTable();
    // Handle 41 (binary 101001) has low bits 01001, which match code 001: kind 1, length 3, serial
    // 41 >> 3 = 5.
    const HandleKindEntry& kEntry = g_akHandleKindTable[uiHandle & 31u];
    if (kEntry.uiKind != kInvalidHandleKind)
        ruiSerial = static_cast<uint16_t>(uiHandle >> kEntry.uiLength);
    return kEntry.uiKind;
}

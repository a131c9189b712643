#pragma once
// Little-endian reads of the packed, unaligned columns of data-table rows.
#include <cstdint>

inline uint16_t ReadTableU16(const uint8_t* pucBytes)
{
    return static_cast<uint16_t>(pucBytes[0] | (pucBytes[1] << 8));
}

inline uint32_t ReadTableU32(const uint8_t* pucBytes)
{
    return static_cast<uint32_t>(pucBytes[0]) | (static_cast<uint32_t>(pucBytes[1]) << 8) |
           (static_cast<uint32_t>(pucBytes[2]) << 16) | (static_cast<uint32_t>(pucBytes[3]) << 24);
}

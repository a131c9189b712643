#pragma once
// Test support: the first handle the server's numbering gives to an object of a kind (a ground
// item 1, a character 2, a mark object 6, a zone object 9); 0xFFFF when no handle has that kind.
#include "client/data/records/HandleKinds.h"

#include <cstdint>

inline uint16_t FirstHandleOfKind(uint8_t ucKind)
{
    for (uint32_t ui = 0; ui < 0x10000; ++ui)
    {
        uint16_t usSerial = 0;
        if (DecodeHandle(static_cast<uint16_t>(ui), usSerial) == ucKind)
            return static_cast<uint16_t>(ui);
    }
    return 0xFFFF;
}

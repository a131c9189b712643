#pragma once
// Fields of packed little-endian records kept as bytes (server records copied in whole, table
// rows): loads and stores at a byte address, unaligned, independent of the host's byte order.
// The caller keeps the address inside its record.
#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T>
inline T LoadPacked(const uint8_t* pucField)
{
    static_assert(std::is_arithmetic_v<T>, "packed fields are numbers");
    using Bits = std::conditional_t<sizeof(T) == 1, uint8_t,
                 std::conditional_t<sizeof(T) == 2, uint16_t,
                 std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    Bits uiBits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        uiBits |= static_cast<Bits>(static_cast<Bits>(pucField[i]) << (8 * i));
    T value;
    std::memcpy(&value, &uiBits, sizeof(T));
    return value;
}

template <class T>
inline void StorePacked(uint8_t* pucField, T value)
{
    static_assert(std::is_arithmetic_v<T>, "packed fields are numbers");
    using Bits = std::conditional_t<sizeof(T) == 1, uint8_t,
                 std::conditional_t<sizeof(T) == 2, uint16_t,
                 std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    Bits uiBits;
    std::memcpy(&uiBits, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i)
        pucField[i] = static_cast<uint8_t>(uiBits >> (8 * i));
}

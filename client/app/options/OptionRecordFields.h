#pragma once
// Field-by-field reading and writing of the option records through the byte reader and writer:
// each value is one little-endian field of its own size, so the bytes are the record's layout.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "client/app/options/OptionVersionStamp.h"
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

template <typename T>
void PutOptionField(ByteWriter& kOut, const T& value)
{
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if constexpr (sizeof(T) == 1)
        kOut.U8(std::bit_cast<uint8_t>(value));
    else if constexpr (sizeof(T) == 2)
        kOut.U16(std::bit_cast<uint16_t>(value));
    else if constexpr (sizeof(T) == 4)
        kOut.U32(std::bit_cast<uint32_t>(value));
    else
        kOut.U64(std::bit_cast<uint64_t>(value));
}

template <typename T>
void GetOptionField(ByteReader& kIn, T* pValue)
{
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if constexpr (sizeof(T) == 1)
        *pValue = std::bit_cast<T>(kIn.U8());
    else if constexpr (sizeof(T) == 2)
        *pValue = std::bit_cast<T>(kIn.U16());
    else if constexpr (sizeof(T) == 4)
        *pValue = std::bit_cast<T>(kIn.U32());
    else
        *pValue = std::bit_cast<T>(kIn.U64());
}

// Zeros the rest of a record of uiRecordBytes after its last field.
inline void PadOptionRecord(ByteWriter& kOut, size_t uiRecordBytes)
{
    if (kOut.Size() < uiRecordBytes)
        kOut.Fill(0, uiRecordBytes - kOut.Size());
}

inline void PutOptionStamp(ByteWriter& kOut, const OptionVersionStamp& kStamp)
{
    PutOptionField(kOut, kStamp.usFirst);
    PutOptionField(kOut, kStamp.ucSecond);
    PutOptionField(kOut, kStamp.ucThird);
    PutOptionField(kOut, kStamp.ucFourth);
    PutOptionField(kOut, kStamp.ucUnchecked);
}

inline void GetOptionStamp(ByteReader& kIn, OptionVersionStamp* pkStamp)
{
    GetOptionField(kIn, &pkStamp->usFirst);
    GetOptionField(kIn, &pkStamp->ucSecond);
    GetOptionField(kIn, &pkStamp->ucThird);
    GetOptionField(kIn, &pkStamp->ucFourth);
    GetOptionField(kIn, &pkStamp->ucUnchecked);
}

#pragma once
// Field-by-field reading and writing of the option records through the engine's memory stream:
// each value is one component of its own size, so the bytes are the record's little-endian layout.
#include <cstdint>
#include <type_traits>

#include "client/app/OptionVersionStamp.h"
#include "engine/core/system/EngineMemoryStream.h"

template <typename T>
void PutOptionField(EngineMemoryStream& kStream, const T& value)
{
    static_assert(std::is_arithmetic_v<T>);
    const uint32_t uiSize = sizeof(T);
    kStream.Write(&value, uiSize, &uiSize, 1);
}

template <typename T>
void GetOptionField(EngineMemoryStream& kStream, T* pValue)
{
    static_assert(std::is_arithmetic_v<T>);
    const uint32_t uiSize = sizeof(T);
    kStream.Read(pValue, uiSize, &uiSize, 1);
}

inline void PutOptionBytes(EngineMemoryStream& kStream, const void* pvBytes, uint32_t uiCount)
{
    const uint32_t uiOne = 1;
    kStream.Write(pvBytes, uiCount, &uiOne, 1);
}

inline void GetOptionBytes(EngineMemoryStream& kStream, void* pvBytes, uint32_t uiCount)
{
    StreamReadBytes(&kStream, pvBytes, uiCount);
}

// Copies what was written (exactly uiCount bytes: a record's size) out of the stream.
inline void CopyOptionBytes(const EngineMemoryStream& kStream, uint8_t* pucOut, uint32_t uiCount)
{
    for (uint32_t i = 0; i < uiCount; ++i)
        pucOut[i] = i < kStream.GetSize() ? kStream.GetData()[i] : 0;
}

inline void PutOptionStamp(EngineMemoryStream& kStream, const OptionVersionStamp& kStamp)
{
    PutOptionField(kStream, kStamp.usFirst);
    PutOptionField(kStream, kStamp.ucSecond);
    PutOptionField(kStream, kStamp.ucThird);
    PutOptionField(kStream, kStamp.ucFourth);
    PutOptionField(kStream, kStamp.ucUnchecked);
}

inline void GetOptionStamp(EngineMemoryStream& kStream, OptionVersionStamp* pkStamp)
{
    GetOptionField(kStream, &pkStamp->usFirst);
    GetOptionField(kStream, &pkStamp->ucSecond);
    GetOptionField(kStream, &pkStamp->ucThird);
    GetOptionField(kStream, &pkStamp->ucFourth);
    GetOptionField(kStream, &pkStamp->ucUnchecked);
}

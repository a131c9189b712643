#pragma once
// Small readers and writers the academy's messages share: a server text taken up to its
// terminator or the message end and cut to a length, and 16-byte name fields from texts.
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace academy
{
// The text from the reader's position to its first zero byte (or the end of the message), at
// most uiMaxLength bytes; never fails on a missing terminator.
inline std::string BoundedText(const ByteReader& rkReader, size_t uiMaxLength)
{
    const auto kRest = rkReader.Rest();
    const void* pvEnd = kRest.empty() ? nullptr : std::memchr(kRest.data(), 0, kRest.size());
    size_t uiLength = pvEnd != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(pvEnd) - kRest.data()) : kRest.size();
    uiLength = std::min(uiLength, uiMaxLength);
    return std::string(reinterpret_cast<const char*>(kRest.data()), uiLength);
}

// A 16-byte zero-filled field of at most 16 bytes of the text (no terminator when full).
inline void NameField(const char* pcText, uint8_t (&raucField)[16])
{
    std::memset(raucField, 0, sizeof(raucField));
    if (pcText != nullptr)
        std::memcpy(raucField, pcText, strnlen(pcText, sizeof(raucField)));
}
}  // namespace academy

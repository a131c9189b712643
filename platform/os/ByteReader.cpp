/*
 * Walks a byte span with one position and one failure flag. The fixed-size, block and text reads
 * go through Take, which checks the bytes left, advances and hands out an address; Seek and the
 * search for a terminator do their own checks. The position never exceeds the size, so the
 * subtraction that gives the bytes left cannot wrap. Views and sub-readers point into the caller's
 * bytes, which must outlive them.
 */
#include "platform/os/ByteReader.h"

#include "platform/os/PackedFields.h"

#include <algorithm>
#include <cstring>

// A null address counts as empty whatever size is given, so the first read of a byte fails instead
// of touching memory.
ByteReader::ByteReader(const void* pvData, size_t uiSize)
    : m_pucData(static_cast<const uint8_t*>(pvData)), m_uiSize(pvData ? uiSize : 0)
{
}

std::span<const uint8_t> ByteReader::Rest() const
{
    if (m_bFailed || m_pucData == nullptr)
        return {};
    return {m_pucData + m_uiPosition, m_uiSize - m_uiPosition};
}

const uint8_t* ByteReader::Take(size_t uiCount)
{
    // Compares with the bytes left rather than adding to the position, which could overflow for a
    // huge count. With size 10 and position 8, a count of 2 passes and 3 fails.
    if (m_bFailed || uiCount > m_uiSize - m_uiPosition)
    {
        m_bFailed = true;
        return nullptr;
    }
    const uint8_t* puc = m_pucData + m_uiPosition;
    m_uiPosition += uiCount;
    return puc;
}

bool ByteReader::Seek(size_t uiOffset)
{
    // An offset equal to the size is allowed and leaves the reader at its end. Moving back is
    // allowed too, but it does not revive a failed reader.
    if (m_bFailed || uiOffset > m_uiSize)
    {
        m_bFailed = true;
        return false;
    }
    m_uiPosition = uiOffset;
    return true;
}

bool ByteReader::Skip(size_t uiCount)
{
    Take(uiCount);
    return Ok();
}

uint8_t ByteReader::U8()
{
    const uint8_t* puc = Take(1);
    return puc ? puc[0] : 0;
}

uint16_t ByteReader::U16()
{
    const uint8_t* puc = Take(2);
    return puc ? LoadPacked<uint16_t>(puc) : 0;
}

uint32_t ByteReader::U32()
{
    const uint8_t* puc = Take(4);
    return puc ? LoadPacked<uint32_t>(puc) : 0;
}

uint64_t ByteReader::U64()
{
    const uint8_t* puc = Take(8);
    return puc ? LoadPacked<uint64_t>(puc) : 0;
}

float ByteReader::F32()
{
    const uint8_t* puc = Take(4);
    return puc ? LoadPacked<float>(puc) : 0.0f;
}

double ByteReader::F64()
{
    const uint8_t* puc = Take(8);
    return puc ? LoadPacked<double>(puc) : 0.0;
}

uint16_t ByteReader::U16BE()
{
    const uint8_t* puc = Take(2);
    // The first byte is the high one: 0x12 0x34 gives 0x1234.
    return puc ? static_cast<uint16_t>((puc[0] << 8) | puc[1]) : 0;
}

uint32_t ByteReader::U32BE()
{
    const uint8_t* puc = Take(4);
    if (!puc)
        return 0;
    // The casts come before the shifts because a byte of 0x80 or more, promoted to int, would not
    // fit when moved up 24 bits.
    return (static_cast<uint32_t>(puc[0]) << 24) | (static_cast<uint32_t>(puc[1]) << 16) |
           (static_cast<uint32_t>(puc[2]) << 8) | static_cast<uint32_t>(puc[3]);
}

bool ByteReader::Bytes(void* pvDest, size_t uiCount)
{
    const uint8_t* puc = Take(uiCount);
    // Tests the flag and not the pointer, since taking zero bytes from a reader without data
    // succeeds with a null address.
    if (!Ok())
    {
        if (pvDest != nullptr && uiCount != 0)
            std::memset(pvDest, 0, uiCount);
        return false;
    }
    if (uiCount != 0)
        std::memcpy(pvDest, puc, uiCount);
    return true;
}

std::span<const uint8_t> ByteReader::Span(size_t uiCount)
{
    const uint8_t* puc = Take(uiCount);
    return Ok() && puc ? std::span<const uint8_t>(puc, uiCount) : std::span<const uint8_t>();
}

// The parent moves past the whole block at once, however much of it the new reader uses. A later
// failure in that reader does not reach the parent, so each needs its own Ok() test.
ByteReader ByteReader::Sub(size_t uiCount)
{
    const uint8_t* puc = Take(uiCount);
    if (!Ok())
    {
        ByteReader kFailed;
        kFailed.m_bFailed = true;
        return kFailed;
    }
    return ByteReader(puc, uiCount);
}

// Consumes the whole field even when the text is shorter: "ab" in an 8-byte field yields 2
// characters and moves 8. A field without a zero byte yields all 8.
std::string ByteReader::FieldText(size_t uiFieldSize)
{
    const uint8_t* puc = Take(uiFieldSize);
    if (!Ok() || uiFieldSize == 0)
        return {};
    const void* pvEnd = std::memchr(puc, 0, uiFieldSize);
    const size_t uiLength = pvEnd ? static_cast<size_t>(static_cast<const uint8_t*>(pvEnd) - puc) : uiFieldSize;
    return std::string(reinterpret_cast<const char*>(puc), uiLength);
}

bool ByteReader::FieldText(char* pcDest, size_t uiDestSize, size_t uiFieldSize)
{
    // The field is consumed before the destination is looked at, so a null or zero-sized
    // destination still keeps the record in step.
    const uint8_t* puc = Take(uiFieldSize);
    if (pcDest == nullptr || uiDestSize == 0)
        return Ok();
    if (!Ok() || uiFieldSize == 0)
    {
        pcDest[0] = '\0';
        return Ok();
    }
    const void* pvEnd = std::memchr(puc, 0, uiFieldSize);
    size_t uiLength = pvEnd ? static_cast<size_t>(static_cast<const uint8_t*>(pvEnd) - puc) : uiFieldSize;
    // Leaves room for the terminator: 8 characters read into 5 bytes keep the first 4.
    uiLength = std::min(uiLength, uiDestSize - 1);
    std::memcpy(pcDest, puc, uiLength);
    pcDest[uiLength] = '\0';
    return true;
}

std::string ByteReader::TerminatedText(size_t uiMaxLength)
{
    if (m_bFailed)
        return {};
    const uint8_t* pucStart = m_pucData + m_uiPosition;
    const size_t uiLeft = m_uiSize - m_uiPosition;
    const void* pvEnd = uiLeft ? std::memchr(pucStart, 0, uiLeft) : nullptr;
    if (pvEnd == nullptr)
    {
        m_bFailed = true;
        return {};
    }
    const size_t uiLength = static_cast<size_t>(static_cast<const uint8_t*>(pvEnd) - pucStart);
    // The limit does not count the terminator: "abc" passes a limit of 3 and moves the position by
    // 4.
    if (uiLength > uiMaxLength)
    {
        m_bFailed = true;
        return {};
    }
    m_uiPosition += uiLength + 1;
    return std::string(reinterpret_cast<const char*>(pucStart), uiLength);
}

// Shared end of the three counted reads. If the length itself could not be read, the flag is
// already set and the zero length is not taken for an empty text.
std::string ByteReader::CountedText(size_t uiLength, size_t uiMaxLength)
{
    if (m_bFailed)
        return {};
    if (uiLength > uiMaxLength)
    {
        m_bFailed = true;
        return {};
    }
    const uint8_t* puc = Take(uiLength);
    return Ok() && uiLength ? std::string(reinterpret_cast<const char*>(puc), uiLength) : std::string();
}

std::string ByteReader::CountedText8(size_t uiMaxLength)
{
    const size_t uiLength = U8();
    return CountedText(uiLength, uiMaxLength);
}

std::string ByteReader::CountedText16(size_t uiMaxLength)
{
    const size_t uiLength = U16();
    return CountedText(uiLength, uiMaxLength);
}

std::string ByteReader::CountedText32(size_t uiMaxLength)
{
    const size_t uiLength = U32();
    return CountedText(uiLength, uiMaxLength);
}

// Example: a count of 1000 with 64 places, 12-byte elements and 100 bytes left gives min(1000, 64,
// 100 / 12 = 8) = 8. A count that is cut does not mark the reader failed. An element size of 0
// skips the bytes-left limit and avoids dividing by zero.
size_t ByteReader::ClampCount(uint64_t uiCount, size_t uiElementSize, size_t uiPlaces) const
{
    uint64_t uiFit = uiCount < uiPlaces ? uiCount : uiPlaces;
    if (uiElementSize != 0)
    {
        const uint64_t uiHeld = Remaining() / uiElementSize;
        uiFit = uiFit < uiHeld ? uiFit : uiHeld;
    }
    return static_cast<size_t>(uiFit);
}

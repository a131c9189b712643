/*
 * Builds a byte sequence either in a fixed buffer owned by the caller or in a vector that grows as
 * needed. Each write asks Append for room and fills the address it gets, while patches go through
 * At, which reaches only bytes already written. A write that does not fit sets a flag that later
 * writes and patches respect by doing nothing. Bytes from before the failure stay, so the result
 * may end in the middle of a record.
 */
#include "platform/os/ByteWriter.h"

#include "platform/os/PackedFields.h"

#include <cstring>
#include <limits>

ByteWriter::ByteWriter(std::span<uint8_t> kFixed) : m_kFixed(kFixed), m_bFixed(true) {}

std::span<const uint8_t> ByteWriter::Bytes() const
{
    if (m_bFixed)
        return {m_kFixed.data(), m_uiFixedUsed};
    return {m_kOwned.data(), m_kOwned.size()};
}

// Swapping leaves the writer's vector empty. A writer on a fixed buffer never fills that vector,
// so it yields an empty result here.
std::vector<uint8_t> ByteWriter::Release()
{
    std::vector<uint8_t> kOut;
    kOut.swap(m_kOwned);
    return kOut;
}

// The address is good only until the next append, because growing the vector may move its bytes. A
// count of 0 may give null without a failure, so callers with a variable count also test it.
uint8_t* ByteWriter::Append(size_t uiCount)
{
    if (m_bFailed)
        return nullptr;
    if (m_bFixed)
    {
        if (uiCount > m_kFixed.size() - m_uiFixedUsed)
        {
            m_bFailed = true;
            return nullptr;
        }
        uint8_t* puc = m_kFixed.data() + m_uiFixedUsed;
        m_uiFixedUsed += uiCount;
        return puc;
    }
    const size_t uiOld = m_kOwned.size();
    m_kOwned.resize(uiOld + uiCount);
    return m_kOwned.data() + uiOld;
}

uint8_t* ByteWriter::At(size_t uiOffset, size_t uiCount)
{
    // The offset is tested first so that the subtraction cannot wrap. With 10 bytes written, 4
    // bytes at offset 6 pass and at offset 7 fail.
    if (m_bFailed || uiOffset > Size() || uiCount > Size() - uiOffset)
    {
        m_bFailed = true;
        return nullptr;
    }
    return (m_bFixed ? m_kFixed.data() : m_kOwned.data()) + uiOffset;
}

void ByteWriter::U8(uint8_t uiValue)
{
    if (uint8_t* puc = Append(1))
        puc[0] = uiValue;
}

void ByteWriter::U16(uint16_t uiValue)
{
    if (uint8_t* puc = Append(2))
        StorePacked(puc, uiValue);
}

void ByteWriter::U32(uint32_t uiValue)
{
    if (uint8_t* puc = Append(4))
        StorePacked(puc, uiValue);
}

void ByteWriter::U64(uint64_t uiValue)
{
    if (uint8_t* puc = Append(8))
        StorePacked(puc, uiValue);
}

void ByteWriter::F32(float fValue)
{
    if (uint8_t* puc = Append(4))
        StorePacked(puc, fValue);
}

void ByteWriter::F64(double dValue)
{
    if (uint8_t* puc = Append(8))
        StorePacked(puc, dValue);
}

void ByteWriter::U16BE(uint16_t uiValue)
{
    if (uint8_t* puc = Append(2))
    {
        puc[0] = static_cast<uint8_t>(uiValue >> 8);
        puc[1] = static_cast<uint8_t>(uiValue);
    }
}

void ByteWriter::U32BE(uint32_t uiValue)
{
    // Shifts by 24, 16, 8 and 0, so 0x11223344 is stored as 11 22 33 44.
    if (uint8_t* puc = Append(4))
        for (int i = 0; i < 4; ++i)
            puc[i] = static_cast<uint8_t>(uiValue >> (8 * (3 - i)));
}

void ByteWriter::Bytes(const void* pvData, size_t uiCount)
{
    uint8_t* puc = Append(uiCount);
    if (puc != nullptr && uiCount != 0)
        std::memcpy(puc, pvData, uiCount);
}

void ByteWriter::Fill(uint8_t uiByte, size_t uiCount)
{
    uint8_t* puc = Append(uiCount);
    if (puc != nullptr && uiCount != 0)
        std::memset(puc, uiByte, uiCount);
}

// Cuts a long text to the field and pads a short one with zeros. A text that fills the field gets
// no terminator, which ByteReader::FieldText accepts.
void ByteWriter::FieldText(std::string_view kText, size_t uiFieldSize)
{
    const size_t uiLength = kText.size() < uiFieldSize ? kText.size() : uiFieldSize;
    uint8_t* puc = Append(uiFieldSize);
    if (puc == nullptr || uiFieldSize == 0)
        return;
    std::memcpy(puc, kText.data(), uiLength);
    std::memset(puc + uiLength, 0, uiFieldSize - uiLength);
}

// The text should hold no zero byte itself, as a reader would end it there.
void ByteWriter::TerminatedText(std::string_view kText)
{
    Bytes(kText.data(), kText.size());
    U8(0);
}

void ByteWriter::CountedText8(std::string_view kText)
{
    // A text too long for its length field fails before anything is written: 255 bytes pass, 256
    // do not. This keeps a shortened length from being stored in front of the full text.
    if (kText.size() > std::numeric_limits<uint8_t>::max())
    {
        m_bFailed = true;
        return;
    }
    U8(static_cast<uint8_t>(kText.size()));
    Bytes(kText.data(), kText.size());
}

void ByteWriter::CountedText16(std::string_view kText)
{
    if (kText.size() > std::numeric_limits<uint16_t>::max())
    {
        m_bFailed = true;
        return;
    }
    U16(static_cast<uint16_t>(kText.size()));
    Bytes(kText.data(), kText.size());
}

void ByteWriter::CountedText32(std::string_view kText)
{
    if (kText.size() > std::numeric_limits<uint32_t>::max())
    {
        m_bFailed = true;
        return;
    }
    U32(static_cast<uint32_t>(kText.size()));
    Bytes(kText.data(), kText.size());
}

void ByteWriter::PatchU16(size_t uiOffset, uint16_t uiValue)
{
    if (uint8_t* puc = At(uiOffset, 2))
        StorePacked(puc, uiValue);
}

// Overwrites four bytes in place without changing the size, for a value such as a length that is
// known only after later bytes are written. The place must have been filled first, for example by
// U32(0).
void ByteWriter::PatchU32(size_t uiOffset, uint32_t uiValue)
{
    if (uint8_t* puc = At(uiOffset, 4))
        StorePacked(puc, uiValue);
}

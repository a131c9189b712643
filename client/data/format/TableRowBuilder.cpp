/*
 * Packs one row's fields into a byte vector in the order of the calls, lowest byte first and
 * without padding between fields. Each Put appends and returns the builder, so calls chain.
 */
#include "client/data/format/TableRowBuilder.h"

#include <cstring>

TableRowBuilder& TableRowBuilder::PutU8(uint8_t ucValue)
{
    m_kData.push_back(ucValue);
    return *this;
}

TableRowBuilder& TableRowBuilder::PutU16(uint16_t usValue)
{
    m_kData.push_back(static_cast<uint8_t>(usValue));
    m_kData.push_back(static_cast<uint8_t>(usValue >> 8));
    return *this;
}

TableRowBuilder& TableRowBuilder::PutU32(uint32_t uiValue)
{
    // The shift picks one byte and the cast drops the rest: 0x0A0B0C0D is stored as 0D 0C 0B 0A.
    for (int i = 0; i < 4; ++i)
        m_kData.push_back(static_cast<uint8_t>(uiValue >> (8 * i)));
    return *this;
}

TableRowBuilder& TableRowBuilder::PutU64(uint64_t ulValue)
{
    for (int i = 0; i < 8; ++i)
        m_kData.push_back(static_cast<uint8_t>(ulValue >> (8 * i)));
    return *this;
}

TableRowBuilder& TableRowBuilder::PutF32(float fValue)
{
    uint32_t uiBits = 0;
    // Copies the float's bit pattern, not its numeric value: 1.0f becomes 0x3F800000, stored 00 00
    // 80 3F.
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    return PutU32(uiBits);
}

TableRowBuilder& TableRowBuilder::PutText(const std::string& kText, size_t uiFieldSize)
{
    // The smaller size also keeps the padding count from wrapping below zero: "abc" in 5 bytes
    // gets two zeros, "abcdef" in 4 is cut to "abcd".
    const size_t uiCopied = kText.size() < uiFieldSize ? kText.size() : uiFieldSize;
    m_kData.insert(m_kData.end(), kText.begin(), kText.begin() + static_cast<std::ptrdiff_t>(uiCopied));
    m_kData.insert(m_kData.end(), uiFieldSize - uiCopied, 0);
    return *this;
}

TableRowBuilder& TableRowBuilder::PutTerminatedText(const std::string& kText)
{
    m_kData.insert(m_kData.end(), kText.begin(), kText.end());
    m_kData.push_back(0);
    return *this;
}

TableRowBuilder& TableRowBuilder::PutBytes(const void* pData, size_t uiLength)
{
    const uint8_t* pucData = static_cast<const uint8_t*>(pData);
    // The source must not lie in m_kData itself, since the insert may move it.
    m_kData.insert(m_kData.end(), pucData, pucData + uiLength);
    return *this;
}

TableRowBuilder& TableRowBuilder::PutZeros(size_t uiCount)
{
    m_kData.insert(m_kData.end(), uiCount, 0);
    return *this;
}

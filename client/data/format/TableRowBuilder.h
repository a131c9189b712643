#pragma once
// Builds the data of one data-table row field by field, little-endian and packed, the way the
// table readers expect it. Used by the table writer's description reader, tools and tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TableRowBuilder
{
public:
    TableRowBuilder& PutU8(uint8_t ucValue);
    TableRowBuilder& PutU16(uint16_t usValue);
    TableRowBuilder& PutU32(uint32_t uiValue);
    TableRowBuilder& PutU64(uint64_t ulValue);
    TableRowBuilder& PutF32(float fValue);
    // The text's bytes cut or zero-padded to exactly uiFieldSize bytes (no terminator is
    // guaranteed when the text fills the field).
    TableRowBuilder& PutText(const std::string& kText, size_t uiFieldSize);
    // The text's bytes followed by one terminator.
    TableRowBuilder& PutTerminatedText(const std::string& kText);
    TableRowBuilder& PutBytes(const void* pData, size_t uiLength);
    TableRowBuilder& PutZeros(size_t uiCount);

    const std::vector<uint8_t>& GetData() const { return m_kData; }
    size_t GetLength() const { return m_kData.size(); }

private:
    std::vector<uint8_t> m_kData;
};

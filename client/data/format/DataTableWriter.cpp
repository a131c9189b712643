/*
 * Collects a table's layout id, flags, columns and rows in memory and turns them into one file
 * image in the byte layout DataTable reads. Setters and AddRow only record; Build computes the
 * sizes and lays the image out from scratch, so it can be called again after more rows are added.
 * WriteFile is Build followed by one whole-file write. Both AddRow forms end in the same length
 * test, which keeps every stored row describable by its 16-bit prefix.
 */
#include "client/data/format/DataTableWriter.h"

#include "client/data/format/DataTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "platform/os/File.h"

#include <cstring>

namespace
{
constexpr size_t kColumnNameSize = 48;

void PutWriterU32(std::vector<uint8_t>& kImage, size_t uiOffset, uint32_t uiValue)
{
    // Stores the low byte first: 0x000006C0 becomes C0 06 00 00. The image must already reach past
    // uiOffset + 3, as nothing here grows it.
    for (int i = 0; i < 4; ++i)
        kImage[uiOffset + i] = static_cast<uint8_t>(uiValue >> (8 * i));
}
}

DataTableWriter::DataTableWriter(uint32_t uiLayoutId) : m_uiLayoutId(uiLayoutId)
{
}

void DataTableWriter::SetHeaderRowLength(uint32_t uiRowLength)
{
    // The separate flag lets any value be set, 0 included, and the value is not compared with the
    // rows.
    m_uiHeaderRowLength = uiRowLength;
    m_bHeaderRowLengthSet = true;
}

void DataTableWriter::AddColumn(const std::string& kName, uint32_t uiType, uint32_t uiSize)
{
    m_kColumns.push_back({kName, uiType, uiSize});
}

bool DataTableWriter::AddRow(const void* pData, size_t uiLength)
{
    // The limit is 65533 because the prefix counts its own two bytes: 65533 + 2 is 65535, the
    // highest u16.
    if (uiLength > kMaxRowDataLength)
        return false;
    const uint8_t* pucData = static_cast<const uint8_t*>(pData);
    // The bytes are copied, so the caller may reuse its buffer at once.
    m_kRows.emplace_back(pucData, pucData + uiLength);
    return true;
}

bool DataTableWriter::AddRow(const TableRowBuilder& kRow)
{
    return AddRow(kRow.GetData().data(), kRow.GetLength());
}

std::vector<uint8_t> DataTableWriter::Build() const
{
    // Two columns and rows of 3 and 5 bytes need 52 + 112 + 5 + 7 = 176 bytes, and the default
    // header row length is 5 + 2 = 7.
    size_t uiSize = DataTable::kHeaderSize + DataTable::kColumnDescriptorSize * m_kColumns.size();
    size_t uiLongestRow = 0;
    for (const std::vector<uint8_t>& kRow : m_kRows)
    {
        uiSize += 2 + kRow.size();
        uiLongestRow = kRow.size() > uiLongestRow ? kRow.size() : uiLongestRow;
    }

    std::vector<uint8_t> kImage(uiSize, 0);
    PutWriterU32(kImage, 0, m_uiLayoutId);
    PutWriterU32(kImage, DataTable::kScrambleFlagOffset, m_bScrambled ? 1 : 0);
    PutWriterU32(kImage, DataTable::kRowCountOffset, static_cast<uint32_t>(m_kRows.size()));
    PutWriterU32(kImage, DataTable::kRowLengthOffset,
                 m_bHeaderRowLengthSet ? m_uiHeaderRowLength : static_cast<uint32_t>(uiLongestRow + 2));
    PutWriterU32(kImage, DataTable::kColumnCountOffset, static_cast<uint32_t>(m_kColumns.size()));

    size_t uiPosition = DataTable::kHeaderSize;
    for (const Column& kColumn : m_kColumns)
    {
        // At most 47 characters are copied into the zero-filled 48 bytes, so a zero always follows
        // the name.
        const size_t uiNameLength =
            kColumn.m_kName.size() < kColumnNameSize - 1 ? kColumn.m_kName.size() : kColumnNameSize - 1;
        std::memcpy(kImage.data() + uiPosition, kColumn.m_kName.data(), uiNameLength);
        PutWriterU32(kImage, uiPosition + kColumnNameSize, kColumn.m_uiType);
        PutWriterU32(kImage, uiPosition + kColumnNameSize + 4, kColumn.m_uiSize);
        uiPosition += DataTable::kColumnDescriptorSize;
    }
    for (const std::vector<uint8_t>& kRow : m_kRows)
    {
        const size_t uiLength = kRow.size() + 2;
        kImage[uiPosition] = static_cast<uint8_t>(uiLength);
        kImage[uiPosition + 1] = static_cast<uint8_t>(uiLength >> 8);
        // An empty vector may hand out a null pointer, which memcpy must not get even for length
        // 0; the row is then just its prefix, 2.
        if (!kRow.empty())
            std::memcpy(kImage.data() + uiPosition + 2, kRow.data(), kRow.size());
        uiPosition += uiLength;
    }

    // Must come last, since the counts from offset 40 on and all rows lie in this region. The flag
    // at 28 lies before it and stays readable. The image has at least 52 bytes, so the subtraction
    // cannot wrap.
    if (m_bScrambled)
        DataTable::Unscramble(kImage.data() + DataTable::kScrambledRegionOffset,
                              static_cast<uint32_t>(kImage.size() - DataTable::kScrambledRegionOffset));
    return kImage;
}

bool DataTableWriter::WriteFile(const char* pcPath) const
{
    if (pcPath == nullptr)
        return false;
    const std::vector<uint8_t> kImage = Build();
    return os::WriteWholeFile(pcPath, kImage.data(), kImage.size());
}

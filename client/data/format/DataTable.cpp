#include "client/data/format/DataTable.h"

#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableBytes.h"
#include "client/data/format/TableScrambleKey.h"
#include "platform/os/File.h"

#include <cstring>
#include <new>

DataTable::DataTable() = default;

DataTable::~DataTable()
{
    FreeAll();
}

bool DataTable::Load(const char* pcPath)
{
    if (pcPath == nullptr)
        return false;
    os::File kFile = os::File::Open(pcPath, os::FileMode::Read);
    if (!kFile)
        return false;
    // The length must fit the 32-bit size field.
    const int64_t iLength = kFile.Size();
    if (iLength < 0 || iLength > UINT32_MAX)
        return false;

    m_uiFileSize = static_cast<uint32_t>(iLength);
    if (m_uiBufferCapacity < m_uiFileSize || !m_pucImage)
    {
        FreeFile();
        // One byte at least, so that an empty file still has an image to fail on.
        m_pucImage.reset(new (std::nothrow) uint8_t[m_uiFileSize > 0 ? m_uiFileSize : 1]);
        if (!m_pucImage)
            return false;
        m_uiBufferCapacity = m_uiFileSize;
    }

    const size_t uiRead = m_uiFileSize > 0 ? kFile.Read(m_pucImage.get(), m_uiFileSize) : 0;
    kFile.Close();
    if (uiRead != m_uiFileSize || m_uiFileSize < kHeaderSize)
    {
        FreeFile();
        return false;
    }

    if (ReadTableU32(m_pucImage.get() + kScrambleFlagOffset) != 0)
        Unscramble(m_pucImage.get() + kScrambledRegionOffset, m_uiFileSize - kScrambledRegionOffset);

    if (!IndexRows())
    {
        FreeFile();
        return false;
    }

    const std::string kDigest = ComputeMd5Text(m_pucImage.get(), m_uiFileSize);
    if (kDigest.size() != kDigestLength)
    {
        FreeFile();
        return false;
    }
    std::memcpy(m_acDigest, kDigest.data(), kDigestLength);
    return DataFileChecksums::GetInstance().Store(pcPath, m_acDigest);
}

bool DataTable::IndexRows()
{
    const uint8_t* pucImage = m_pucImage.get();
    const uint64_t ulColumnCount = ReadTableU32(pucImage + kColumnCountOffset);
    const uint64_t ulFirstRowOffset = kHeaderSize + kColumnDescriptorSize * ulColumnCount;
    if (ulFirstRowOffset > m_uiFileSize)
        return false;
    const uint32_t uiRowCount = ReadTableU32(pucImage + kRowCountOffset);
    // Every row takes two bytes at least: a larger count cannot be true, and must not size the
    // row array.
    if (uiRowCount > (m_uiFileSize - ulFirstRowOffset) / 2)
        return false;

    if (m_uiRowArrayCapacity < uiRowCount || !m_ppucRows)
    {
        m_ppucRows.reset();
        m_uiRowArrayCapacity = 0;
        m_ppucRows.reset(new (std::nothrow) const uint8_t*[uiRowCount > 0 ? uiRowCount : 1]);
        if (!m_ppucRows)
            return false;
        m_uiRowArrayCapacity = uiRowCount;
    }

    m_pucFirstRow = pucImage + ulFirstRowOffset;
    uint64_t ulPosition = ulFirstRowOffset;
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        if (ulPosition + 2 > m_uiFileSize)
            return false;
        const uint16_t usLength = ReadTableU16(pucImage + ulPosition);
        if (usLength < 2 || ulPosition + usLength > m_uiFileSize)
            return false;
        m_ppucRows[i] = pucImage + ulPosition + 2;
        ulPosition += usLength;
    }
    m_uiRowCount = uiRowCount;
    return true;
}

bool DataTable::LoadChecked(const char* pcPath, uint32_t uiLayoutId, uint32_t uiRowLength)
{
    if (!Load(pcPath))
        return false;
    // Rows are checked whatever the header says: a refused file stays loaded, and its rows may
    // be read at the expected length.
    for (uint32_t i = 0; i < m_uiRowCount; ++i)
    {
        if (GetRowLength(i) < uiRowLength)
        {
            m_uiRowCount = 0;
            return false;
        }
    }
    const uint32_t uiHeaderRowLength = GetHeaderRowLength();
    return GetLayoutId() == uiLayoutId && uiHeaderRowLength >= 2 && uiHeaderRowLength - 2 == uiRowLength;
}

const uint8_t* DataTable::GetRow(uint32_t uiIndex) const
{
    if (!m_pucImage || uiIndex >= m_uiRowCount)
        return nullptr;
    return m_ppucRows[uiIndex];
}

uint32_t DataTable::GetRowLength(uint32_t uiIndex) const
{
    const uint8_t* pucRow = GetRow(uiIndex);
    return pucRow ? GetServedRowLength(pucRow) : 0;
}

uint32_t DataTable::GetServedRowLength(const uint8_t* pucRow)
{
    return ReadTableU16(pucRow - 2) - 2u;
}

uint32_t DataTable::GetRowCount() const
{
    return m_pucImage ? m_uiRowCount : 0;
}

const uint8_t* DataTable::GetHeader() const
{
    return m_pucImage.get();
}

uint32_t DataTable::GetLayoutId() const
{
    return m_pucImage ? ReadTableU32(m_pucImage.get()) : 0;
}

uint32_t DataTable::GetHeaderRowLength() const
{
    return m_pucImage ? ReadTableU32(m_pucImage.get() + kRowLengthOffset) : 0;
}

void DataTable::FreeFile()
{
    m_pucImage.reset();
    m_uiBufferCapacity = 0;
    m_pucFirstRow = nullptr;
    m_uiRowCount = 0;
}

void DataTable::FreeAll()
{
    FreeFile();
    m_ppucRows.reset();
    m_uiRowArrayCapacity = 0;
}

namespace
{
uint8_t NextScrambleKey(uint32_t uiPosition, uint8_t ucKey)
{
    return static_cast<uint8_t>(static_cast<uint8_t>(uiPosition * kTableScrambleKey.m_ucPositionFactor) ^
                                static_cast<uint8_t>(ucKey * kTableScrambleKey.m_ucKeyFactor +
                                                     kTableScrambleKey.m_ucKeyAddend));
}

// The key stream depends on the position only through its low byte, so a 256-byte block that
// starts at a multiple of 256 is restored with a pattern chosen by the key it is entered with:
// one XOR pass per block instead of a serial key chain per byte.
struct ScrambleBlockTable
{
    uint8_t m_aaucPattern[256][256];  // [entry key][offset in the block]
    uint8_t m_aucExitKey[256];        // the key after the block's first byte

    ScrambleBlockTable()
    {
        for (uint32_t uiEntry = 0; uiEntry < 256; ++uiEntry)
        {
            uint8_t ucKey = static_cast<uint8_t>(uiEntry);
            for (uint32_t uiOffset = 256; uiOffset-- > 0;)
            {
                m_aaucPattern[uiEntry][uiOffset] = ucKey;
                ucKey = NextScrambleKey(uiOffset, ucKey);
            }
            m_aucExitKey[uiEntry] = ucKey;
        }
    }
};

const ScrambleBlockTable& GetScrambleBlockTable()
{
    static const ScrambleBlockTable s_kTable;
    return s_kTable;
}
}

void DataTable::Unscramble(uint8_t* pucRegion, uint32_t uiLength)
{
    uint8_t ucKey = static_cast<uint8_t>(uiLength & 0xFF);
    // The bytes above the last multiple of 256, one by one.
    const uint32_t uiBlockBytes = uiLength & ~0xFFu;
    for (uint32_t i = uiLength; i-- > uiBlockBytes;)
    {
        pucRegion[i] ^= ucKey;
        ucKey = NextScrambleKey(i, ucKey);
    }
    const ScrambleBlockTable& kBlocks = GetScrambleBlockTable();
    for (uint32_t uiBlock = uiBlockBytes; uiBlock > 0;)
    {
        uiBlock -= 256;
        uint8_t* pucBlock = pucRegion + uiBlock;
        const uint8_t* pucPattern = kBlocks.m_aaucPattern[ucKey];
        for (uint32_t j = 0; j < 256; ++j)
            pucBlock[j] ^= pucPattern[j];
        ucKey = kBlocks.m_aucExitKey[ucKey];
    }
}

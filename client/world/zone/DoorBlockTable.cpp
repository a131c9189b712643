/*
 * Reads named door rectangles with their bit masks and stamps one mask at a time into the path
 * grid. Loading parses the entry list, adds up the mask lengths to learn the blob's size, and
 * copies the blob that follows. Apply then looks an entry up by name, picks its closed or open
 * half of the blob and walks it bit by bit. It does nothing until both a successful load and
 * SetGrid have taken place.
 */
#include "client/world/zone/DoorBlockTable.h"

#include "client/world/zone/PathGrid.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cstring>

namespace
{
constexpr uint64_t kMaxDoorFileBytes = 64u * 1024u * 1024u;
// A 32-byte name, four 4-byte corner coordinates, then the mask length and offset at 4 bytes each.
constexpr size_t kEntryBytes = 56;

// A stored name may fill all 32 bytes without a terminator, in which case pcName must end right
// after its 32nd character. The loop leaves at the first difference or shared end, so it does not
// read pcName past its terminator.
bool SameNameIgnoringCase(const std::array<char, 32>& acStored, const char* pcName)
{
    for (size_t i = 0; i < acStored.size(); ++i)
    {
        char cA = acStored[i];
        char cB = pcName[i];
        if (cA >= 'A' && cA <= 'Z')
            cA = static_cast<char>(cA - 'A' + 'a');
        if (cB >= 'A' && cB <= 'Z')
            cB = static_cast<char>(cB - 'A' + 'a');
        if (cA != cB)
            return false;
        if (cA == '\0')
            return true;
    }
    return pcName[acStored.size()] == '\0';
}
}

void DoorBlockTable::Clear()
{
    // The grid pointer is kept, so a reload needs no new SetGrid.
    m_uiCount = 0;
    m_kEntries.clear();
    m_kBlob.clear();
}

bool DoorBlockTable::Load(const char* pcPath)
{
    Clear();
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(pcPath, kMaxDoorFileBytes);
    if (!kBytes)
        return false;
    return LoadFromBytes(kBytes->data(), kBytes->size());
}

bool DoorBlockTable::LoadFromBytes(const uint8_t* pucBytes, size_t uiSize)
{
    Clear();
    ByteReader kReader(pucBytes, uiSize);
    const uint32_t uiCount = kReader.U32();
    // Checking the count against the bytes left bounds the loop below before it starts.
    if (!kReader.Ok() || uint64_t(uiCount) * kEntryBytes > kReader.Remaining())
        return false;
    std::vector<Entry> kEntries;
    uint64_t uiBlobSize = 0;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        Entry kEntry;
        kReader.Bytes(kEntry.acName.data(), kEntry.acName.size());
        kEntry.iX0 = kReader.I32();
        kEntry.iY0 = kReader.I32();
        kEntry.iX1 = kReader.I32();
        kEntry.iY1 = kReader.I32();
        kEntry.uiMaskLength = kReader.U32();
        kEntry.uiMaskOffset = kReader.U32();
        uiBlobSize += 2 * uint64_t(kEntry.uiMaskLength);
        // Entries past the limit are still read, since the blob starts after the last one and
        // their masks are part of its size.
        if (i < kMaxEntries)
            kEntries.push_back(kEntry);
    }
    if (!kReader.Ok() || uiBlobSize > kReader.Remaining())
        return false;
    std::span<const uint8_t> kBlob = kReader.Span(size_t(uiBlobSize));
    m_kBlob.assign(kBlob.begin(), kBlob.end());
    // The members are filled only once everything has been checked, so a failed load leaves the
    // table empty from the Clear above.
    m_kEntries = std::move(kEntries);
    m_uiCount = uiCount;
    return true;
}

int32_t DoorBlockTable::Apply(const char* pcName, bool bClosed)
{
    if (m_kEntries.empty() || m_pkGrid == nullptr)
        return 0;
    const Entry* pkEntry = nullptr;
    for (const Entry& kEntry : m_kEntries)
    {
        if (pcName == nullptr || SameNameIgnoringCase(kEntry.acName, pcName))
        {
            pkEntry = &kEntry;
            break;
        }
    }
    if (pkEntry == nullptr)
        return 0;

    // Both corners are included: x from 8 to 15 gives a width of 8. The 64-bit sums keep extreme
    // corners from overflowing.
    const int64_t iWidth = int64_t(pkEntry->iX1) - pkEntry->iX0 + 1;
    const int64_t iHeight = int64_t(pkEntry->iY1) - pkEntry->iY0 + 1;
    // Rows of the mask are width / 8 bytes: a width under 8 or not a multiple of 8 has no layout.
    if (iHeight <= 0 || iHeight % 8 != 0 || iWidth <= 0 || iWidth % 8 != 0)
    {
        os::MessageBoxA(nullptr, "Error Door Block Data", "Error", os::kMbOk);
        return 0;
    }
    const uint64_t uiLength = pkEntry->uiMaskLength;
    if (uiLength == 0)
        return 0;
    // With offset 100 and length 16, the closed mask is bytes 100 to 115 and the open one 116 to
    // 131.
    const uint64_t uiStart = uint64_t(pkEntry->uiMaskOffset) + (bClosed ? 0 : uiLength);
    if (uiStart + uiLength > m_kBlob.size())
        return 0; // the mask does not lie in the blob
    const uint8_t* pucMask = m_kBlob.data() + uiStart;
    const int64_t iBytesPerRow = iWidth / 8;
    int64_t iCounter = 0;
    for (uint64_t j = 0; j < uiLength; ++j)
    {
        // The counter is the column within the row and wraps at the width. At width 16 a row is 2
        // bytes, so byte 3 covers row 1, columns 8 to 15, lowest bit first.
        iCounter %= iWidth;
        const int64_t iY = int64_t(pkEntry->iY0) + int64_t(j) / iBytesPerRow;
        for (int iBit = 0; iBit < 8; ++iBit)
        {
            const int64_t iX = int64_t(pkEntry->iX0) + iCounter;
            ++iCounter;
            if ((pucMask[j] >> iBit) & 1)
                m_pkGrid->SetCellBlocked(iX, iY, true);
            else if (!bClosed)
                m_pkGrid->SetCellBlocked(iX, iY, false);
        }
    }
    return 1;
}

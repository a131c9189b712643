/*
 * Queues area names from server messages until a caller's test says they fired. A name is held as
 * eight words, and NameBytes turns them back into 32 bytes, so ByteReader and ByteWriter must
 * agree on byte order.
 */
#include "client/data/records/AreaWatchList.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

std::array<uint8_t, 32> AreaWatchEntry::NameBytes() const
{
    std::array<uint8_t, 32> aucBytes{};
    ByteWriter kWriter{std::span<uint8_t>(aucBytes)};
    for (uint32_t uiWord : auiName)
        kWriter.U32(uiWord);
    return aucBytes;
}

bool AreaWatchList::PushRequest(std::span<const uint8_t> kMessage, int32_t iKind)
{
    ByteReader kReader(kMessage);
    std::array<uint32_t, 8> auiName{};
    for (uint32_t& uiWord : auiName)
        uiWord = kReader.U32();
    // A short message is refused before Push, so no partial name is stored; bytes behind the name
    // are ignored.
    return kReader.Ok() && Push(auiName, iKind, AreaWatchEntry::kMessageMarker);
}

bool AreaWatchList::Push(const std::array<uint32_t, 8>& auiName, int32_t iKind, int32_t iMarker)
{
    if (GetCount() >= kCapacity)
        return false;
    AreaWatchEntry kEntry;
    kEntry.iMarker = iMarker;
    kEntry.auiName = auiName;
    kEntry.iKind = iKind;
    m_kEntries.push_back(kEntry);
    return true;
}

int AreaWatchList::RemoveFired(const std::function<bool(const AreaWatchEntry&)>& kFires)
{
    int iRemoved = 0;
    for (auto kIt = m_kEntries.begin(); kIt != m_kEntries.end();)
    {
        // The test runs once per entry and must not change this list, as kIt has to stay valid for
        // the erase.
        if (kFires(*kIt))
        {
            kIt = m_kEntries.erase(kIt);
            ++iRemoved;
        }
        else
        {
            ++kIt;
        }
    }
    return iRemoved;
}

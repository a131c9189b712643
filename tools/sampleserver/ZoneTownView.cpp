/*
 * Remembers what the zone has sent into view, so that the view can be sent again as it now stands.
 * NoteSent is given the sent messages and stores, moves or drops raw records in m_kEntries,
 * identified by kind and handle. Messages packs those records back into one list message for each
 * kind that has any. The lists use the layout NoteSent reads, so noting them again replaces
 * records rather than doubling them.
 */
#include "tools/sampleserver/ZoneTownView.h"

#include <algorithm>

namespace
{
constexpr size_t kPlayerBytes = 144;
constexpr size_t kMobBytes = 64;
constexpr size_t kDoorBytes = 48;
// A single door (7/15) may come without the list stride's last two bytes.
constexpr size_t kDoorLeast = 46;
constexpr size_t kItemBytes = 15;
constexpr size_t kPortalBytes = 60;
constexpr size_t kMoveBytes = 20;
// The list's count is a single byte.
constexpr size_t kListMost = 255;

uint16_t U16(const uint8_t* pucAt) { return static_cast<uint16_t>(pucAt[0] | pucAt[1] << 8); }
}  // namespace

// A record sent again replaces the old one in place, so the order of first sending is kept. The
// record needs at least 2 bytes, as its handle is read from the front.
void ZoneTownView::Keep(Kind eKind, const uint8_t* pucRecord, size_t uiSize)
{
    const uint16_t usHandle = U16(pucRecord);
    std::vector<uint8_t> kRecord(pucRecord, pucRecord + uiSize);
    for (Entry& rkEntry : m_kEntries)
        if (rkEntry.eKind == eKind && rkEntry.usHandle == usHandle)
        {
            rkEntry.kRecord = std::move(kRecord);
            return;
        }
    m_kEntries.push_back({eKind, usHandle, std::move(kRecord)});
}

// Trusts the count byte only as far as whole records follow: a count of 3 with 129 bytes of
// 64-byte records keeps (129 - 1) / 64 = 2. uiKept must not be larger than uiStride, or the last
// copy could run past the payload.
void ZoneTownView::NoteList(Kind eKind, const std::vector<uint8_t>& kPayload, size_t uiStride, size_t uiKept)
{
    if (kPayload.empty())
        return;
    const size_t uiCount = std::min<size_t>(kPayload[0], (kPayload.size() - 1) / uiStride);
    for (size_t i = 0; i < uiCount; ++i)
        Keep(eKind, kPayload.data() + 1 + i * uiStride, uiKept);
}

// Without bItemsToo, an item on the ground that has the same handle stays.
void ZoneTownView::Remove(uint16_t usHandle, bool bItemsToo)
{
    std::erase_if(m_kEntries, [&](const Entry& kEntry) {
        return kEntry.usHandle == usHandle && (bItemsToo || kEntry.eKind != Kind::kItem);
    });
}

// Updates the stored place, so a later list shows the player or monster where it moved to. An
// unknown handle changes nothing.
void ZoneTownView::Move(const std::vector<uint8_t>& kPayload)
{
    if (kPayload.size() < kMoveBytes)
        return;
    const uint16_t usHandle = U16(kPayload.data());
    for (Entry& rkEntry : m_kEntries)
    {
        if (rkEntry.usHandle != usHandle || (rkEntry.eKind != Kind::kPlayer && rkEntry.eKind != Kind::kMob))
            continue;
        // The place's x and y in the record: after the player's handle and 16-byte name, after
        // the monster's handle, mode and monster id.
        const size_t uiAt = rkEntry.eKind == Kind::kPlayer ? 18 : 5;
        // Copies 8 bytes, x and y together; the fixed record sizes of 144 and 64 leave room at
        // either offset.
        std::copy(kPayload.begin() + 10, kPayload.begin() + 18, rkEntry.kRecord.begin() + static_cast<ptrdiff_t>(uiAt));
    }
}

void ZoneTownView::NoteSent(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload)
{
    // Joins both numbers into one value for the switch: 7/6 becomes 7 * 1024 + 6 = 7174.
    const int iOpcode = iDepartment * 1024 + iCommand;
    switch (iOpcode)
    {
    case 7 * 1024 + 6:
        if (kPayload.size() >= kPlayerBytes)
            Keep(Kind::kPlayer, kPayload.data(), kPlayerBytes);
        break;
    case 7 * 1024 + 7: NoteList(Kind::kPlayer, kPayload, kPlayerBytes, kPlayerBytes); break;
    case 7 * 1024 + 8:
        if (kPayload.size() >= kMobBytes)
            Keep(Kind::kMob, kPayload.data(), kMobBytes);
        break;
    case 7 * 1024 + 9: NoteList(Kind::kMob, kPayload, kMobBytes, kMobBytes); break;
    case 7 * 1024 + 11: NoteList(Kind::kItem, kPayload, kItemBytes, kItemBytes); break;
    case 7 * 1024 + 15:
        if (kPayload.size() >= kDoorLeast)
        {
            // Cuts or pads the door to exactly 48 bytes: one of 46 gets two zero bytes. Without
            // this, the doors after it in a rebuilt list would be out of step.
            std::vector<uint8_t> kDoor(kPayload.begin(), kPayload.begin() + static_cast<ptrdiff_t>(std::min(kPayload.size(), kDoorBytes)));
            kDoor.resize(kDoorBytes, 0);
            Keep(Kind::kDoor, kDoor.data(), kDoorBytes);
        }
        break;
    case 7 * 1024 + 16: NoteList(Kind::kDoor, kPayload, kDoorBytes, kDoorBytes); break;
    case 7 * 1024 + 19:
        if (kPayload.size() >= kPortalBytes)
            Keep(Kind::kPortal, kPayload.data(), kPortalBytes);
        break;
    case 7 * 1024 + 20: NoteList(Kind::kPortal, kPayload, kPortalBytes, kPortalBytes); break;
    case 7 * 1024 + 14:
        if (kPayload.size() >= 2)
            Remove(U16(kPayload.data()), false);
        break;
    case 6 * 1024 + 5:
        if (kPayload.size() >= 2)
            Remove(U16(kPayload.data()), true);
        break;
    case 8 * 1024 + 24:
    case 8 * 1024 + 26: Move(kPayload); break;
    default: break;
    }
}

std::vector<ZoneViewMessage> ZoneTownView::Messages() const
{
    struct List
    {
        Kind eKind;
        int iCommand;
        const char* pcWhat;
    };
    static constexpr List kLists[] = {{Kind::kPlayer, 7, "town view again: players"},
                                      {Kind::kMob, 9, "town view again: monsters and NPCs"},
                                      {Kind::kDoor, 16, "town view again: doors"},
                                      {Kind::kItem, 11, "town view again: items on the ground"},
                                      {Kind::kPortal, 20, "town view again: house portal nodes"}};
    std::vector<ZoneViewMessage> kOut;
    for (const List& kList : kLists)
    {
        std::vector<uint8_t> kPayload = {0};
        for (const Entry& kEntry : m_kEntries)
        {
            // Stopping at 255 keeps the count byte from wrapping to 0; further records of that
            // kind are left out.
            if (kEntry.eKind != kList.eKind || kPayload[0] == kListMost)
                continue;
            ++kPayload[0];
            kPayload.insert(kPayload.end(), kEntry.kRecord.begin(), kEntry.kRecord.end());
        }
        // Taken before the payload is moved into the message, since the text still needs the
        // count.
        const unsigned uiCount = kPayload[0];
        if (uiCount != 0)
            kOut.push_back({7, kList.iCommand, std::move(kPayload),
                            std::string(kList.pcWhat) + " (" + std::to_string(uiCount) + ")"});
    }
    return kOut;
}

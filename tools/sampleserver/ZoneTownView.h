#pragma once
// What the sample zone keeps of the town's view while the character is away in its house: every
// character, door, ground item and house portal node the zone put into the view (7/6-7/9, 7/11,
// 7/15, 7/16, 7/19, 7/20), in the order they first appeared, at the place their last walk or run
// (8/24, 8/26) took them, less those it took out again (7/14, 6/5). A zone server sends the view of
// the map a character enters after the game's entry request (6/3); the town's comes back from
// here when the character steps out of the house: players in one 7/7, monsters and NPCs in one
// 7/9, doors in one 7/16, items in one 7/11 and the portal nodes in one 7/20 (lists of at most 255
// records; more are cut). Records shorter than their layout are not kept. Not thread-safe.
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>
#include <vector>

class ZoneTownView
{
public:
    // Notes one message the zone sent (other messages change nothing).
    void NoteSent(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload);
    // The town's view as it stands, in the order above; empty lists are left out.
    std::vector<ZoneViewMessage> Messages() const;
    size_t Count() const { return m_kEntries.size(); }

private:
    enum class Kind
    {
        kPlayer,
        kMob,
        kDoor,
        kItem,
        kPortal,
    };
    struct Entry
    {
        Kind eKind;
        uint16_t usHandle;
        std::vector<uint8_t> kRecord;
    };
    void Keep(Kind eKind, const uint8_t* pucRecord, size_t uiSize);
    void NoteList(Kind eKind, const std::vector<uint8_t>& kPayload, size_t uiStride, size_t uiKept);
    void Remove(uint16_t usHandle, bool bItemsToo);
    void Move(const std::vector<uint8_t>& kPayload);

    std::vector<Entry> m_kEntries;
};

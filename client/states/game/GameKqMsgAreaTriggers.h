#pragma once
// The area triggers the server places with (27, 5) and (27, 7): a quadrilateral (four corners of
// 32-bit x and y, 32 bytes in the message's order) that fires once when the main character is
// inside it (enter) or outside it (leave). The entries live in the data layer's area watch list
// (at most its capacity; later ones are not taken); the in-game frame checks them against the
// main character's position and a trigger that fires leaves the list. One program-wide list
// (Get), kept across zone changes; main thread only.
#include "client/data/AreaWatchList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

class AreaTriggerList
{
public:
    static constexpr size_t kTriggerBytes = 32;
    static constexpr int32_t kEnter = AreaWatchEntry::kReportEntering;
    static constexpr int32_t kLeave = AreaWatchEntry::kReportLeaving;
    static constexpr size_t kCapacity = AreaWatchList::kCapacity;

    static AreaTriggerList& Get();

    // Takes the message's first 32 bytes as a trigger of the kind; false for a shorter message or
    // a full list.
    bool Add(std::span<const uint8_t> kMessage, int32_t iKind);
    void Clear() { m_kList.Clear(); }
    size_t GetCount() const { return size_t(m_kList.GetCount()); }
    // Whether the point lies inside the quadrilateral the corners outline (in either order).
    static bool IsInside(const std::array<uint8_t, kTriggerBytes>& kPoints, float fX, float fY);
    // Every entry whose condition holds at the point leaves the list and is then handed to kFire
    // with its 32 bytes, in list order.
    void Check(float fX, float fY, const std::function<void(int32_t iKind, const std::array<uint8_t, kTriggerBytes>&)>& kFire);

private:
    AreaWatchList m_kList;
};

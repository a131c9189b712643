#pragma once
// The area triggers the server places with (27, 5) and (27, 7): a quadrilateral (four corners of
// 32-bit x and y, 32 bytes in the message's order) that fires once when the main character is
// inside it (enter) or outside it (leave). The in-game frame checks the list against the main
// character's position; a trigger that fires leaves the list. One program-wide list (Get), kept
// across zone changes; main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class AreaTriggerList
{
public:
    static constexpr size_t kTriggerBytes = 32;
    static constexpr uint8_t kEnter = 1;
    static constexpr uint8_t kLeave = 2;
    // Entries beyond this many are not taken.
    static constexpr size_t kCapacity = 1024;

    struct Entry
    {
        std::array<uint8_t, kTriggerBytes> kPoints{};
        uint8_t ucKind = kEnter;
    };

    static AreaTriggerList& Get();

    // Appends the entry; nothing while the list holds kCapacity entries.
    void Add(const std::array<uint8_t, kTriggerBytes>& kPoints, uint8_t ucKind);
    void Clear() { m_kEntries.clear(); }
    size_t GetCount() const { return m_kEntries.size(); }
    // Whether the point lies inside the quadrilateral the corners outline (in either order).
    static bool IsInside(const std::array<uint8_t, kTriggerBytes>& kPoints, float fX, float fY);
    // Every entry whose condition holds at the point leaves the list and is then handed to kFire,
    // in list order.
    void Check(float fX, float fY, const std::function<void(const Entry&)>& kFire);

private:
    std::vector<Entry> m_kEntries;
};

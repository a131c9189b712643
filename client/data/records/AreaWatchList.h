#pragma once
// The areas whose entering or leaving the server asked the client to report. Entries are kept in
// insertion order; the zone state tests them each frame and removes the ones that fired. The
// server adds entries at will, so the list holds at most kCapacity of them. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <span>

struct AreaWatchEntry
{
    // The 32 name bytes, as the reports to the server carry them.
    std::array<uint8_t, 32> NameBytes() const;

    static constexpr int32_t kMessageMarker = -1;
    static constexpr int32_t kReportEntering = 1;
    static constexpr int32_t kReportLeaving = 2;

    int32_t iMarker = 0;
    // The area name as the message carries it (32 bytes, not necessarily terminated).
    std::array<uint32_t, 8> auiName{};
    int32_t iKind = 0;
};

class AreaWatchList
{
public:
    static constexpr int kCapacity = 256;

    // Appends {marker, name, kind}; false (nothing added) when the list is full.
    bool Push(const std::array<uint32_t, 8>& auiName, int32_t iKind, int32_t iMarker);
    // The enter (kind 1) or leave (kind 2) request: the 32-byte area name, pushed with the message
    // marker. False when the message is shorter than the name or the list is full.
    bool PushRequest(std::span<const uint8_t> kMessage, int32_t iKind);
    // Walks the entries in order and removes each one for which the test answers true (it fired);
    // answers the number removed.
    int RemoveFired(const std::function<bool(const AreaWatchEntry&)>& kFires);
    void Clear() { m_kEntries.clear(); }

    int GetCount() const { return static_cast<int>(m_kEntries.size()); }
    const std::list<AreaWatchEntry>& GetEntries() const { return m_kEntries; }

private:
    std::list<AreaWatchEntry> m_kEntries;
};

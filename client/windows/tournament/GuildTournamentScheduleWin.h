#pragma once
// GuildTournamentScheduleWin: the guild tournament as a single-elimination bracket of 31 slots
// for 16 guilds (0-15 the first round, 16-23 the quarter-finalists, 24-27 the semi-finalists,
// 28-29 the finalists, 30 the champion). Each slot shows its guild coloured by its result, or,
// while empty, the time of the match that fills it; a status line tells the stage and two lines
// the tournament's times. A click on a slot asks to watch its match (29/215). The guild
// controller makes the window at its start and fills it from every schedule message 29/127.
//
// The message is read bounded: a body shorter than its 31 slot entries fills nothing. Times are
// written with strftime into fixed buffers from table formats; a text that does not fit shows
// nothing. Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <utility>

class PgWinText;

class GuildTournamentScheduleWin : public PgWinFrame
{
public:
    static constexpr uint32_t kSlots = 31;
    static constexpr size_t kSlotEntrySize = 21;
    static constexpr size_t kSlotEntries = 39;
    static constexpr size_t kMessageSize = kSlotEntries + kSlots * kSlotEntrySize;
    static constexpr time_t kTimeBShift = 120;

    bool LoadFromScene(PgEventSink* pkOwner);
    void Clear();
    void ShowStage(uint32_t uiStage);
    // Fills the time lines, the stage result and the slots from a whole 29/127 body; false for
    // an empty or short body (nothing changes).
    bool Fill(std::span<const uint8_t> kMessage);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // The slot pair whose winner fills slot 16 + j.
    static const std::array<std::pair<uint32_t, uint32_t>, 15>& FeedingPairs();
    PgWinText* GetSlotLabel(uint32_t uiSlot) const { return uiSlot < kSlots ? m_apkLabels[uiSlot] : nullptr; }
    PgWinText* GetStatusLine() const { return m_pkStatus; }
    PgWinText* GetTimeLine(uint32_t uiLine) const { return uiLine < 3 ? m_apkTimes[uiLine] : nullptr; }
    int32_t GetLastSlot() const { return m_iLastSlot; }

private:
    std::array<PgWinText*, kSlots> m_apkLabels{};
    std::array<PgWinText*, 3> m_apkTimes{};
    PgWinText* m_pkStatus = nullptr;
    int32_t m_iLastSlot = -1;
};
GuildTournamentScheduleWin* CreateGuildTournamentScheduleWin(PgEventSink* pkOwner);

// A time in local time through strftime with the format, at most uiMax characters; empty when the
// text does not fit or the time cannot be converted.
std::string FormatTournamentTime(const char* pcFormat, time_t tTime, size_t uiMax);

// Registers the class with the game window registry.
void RegisterTournamentScheduleWindow();

#pragma once
// The guild-war windows: GuildWarInformWin, a one-line announcement near the top of the screen
// that shows a war notice for three seconds, and GuildWarStateWin, the guild-war board: the upper
// list holds the player's guild's current wars with their remaining time and scores, the lower one
// a page of ten guilds against which war can be declared (29/34), with paging and column sorting.
// The in-game state makes both with its other windows; the board is opened by event 44 and its
// lists rebuilt on events 48 and 49.
//
// The windows read the guild's wars and records through GuildWarWindowHooks (the guild controller
// installs them): entries are visited as their 128-byte and 42-byte wire records. The upper rows
// keep the declaring guild's key of their entry, so the per-frame time refresh finds each row's
// own war after the player sorted the list by another column. Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class AnnounceTextNode;
class SlideBarWin;
class SlideListWin;
class PgWinText;

struct GuildWarWindowHooks
{
    using RecordVisitor = std::function<void(const uint8_t* pucRecord)>;
    // The war list's 128-byte entries and the current record page's 42-byte records, in order.
    std::function<void(const RecordVisitor&)> kForEachWar;
    std::function<void(const RecordVisitor&)> kForEachRecord;
    // The own guild: id, kind (profile byte 28), war state (profile byte 48), the grade test.
    std::function<uint32_t()> kOwnGuildId;
    std::function<uint8_t()> kOwnKind;
    std::function<uint8_t()> kOwnWarState;
    std::function<bool(uint8_t ucLimit)> kHasGradeAtMost;
    // The record page, the seconds since the last war-list refresh, page requests (29/36).
    std::function<uint32_t()> kRecordPage;
    std::function<float()> kRefreshAge;
    std::function<void()> kNextPage;
    std::function<void()> kPreviousPage;
    // Both lists emptied; the automatic refresh on or off.
    std::function<void()> kClearLists;
    std::function<void(bool bOn)> kAutoRefresh;
    // 29/34 to the world manager with the 16-byte name.
    std::function<void(const uint8_t* pucName16)> kDeclareWar;
    // The in-game state's wheel scrolling of a list (set only while the in-game state exists).
    std::function<void(SlideListWin* pkList, SlideBarWin* pkBar)> kWheelScroll;
};
GuildWarWindowHooks& GetGuildWarWindowHooks();

// The remaining-time text of a war: the duration less the elapsed seconds (0 once they pass it),
// as hours (only when not 0), minutes (only when not 0) and seconds (always).
std::string GuildWarRemainingText(uint32_t uiDuration, uint32_t uiElapsed);
// The sum of the seven 32-bit counters of war block 1 (bytes 56-83) or 2 (bytes 98-125).
uint32_t GuildWarBlockSum(const uint8_t* pucEntry, int iBlock);

class GuildWarInformWin : public PgWinFrame
{
public:
    static constexpr uint32_t kFont = 6;
    static constexpr float kSeconds = 3.0f;

    GuildWarInformWin();
    ~GuildWarInformWin() override;
    bool Build(PgEventSink* pkOwner);
    void ShowNotice(const char* pcText, float fSeconds = kSeconds);
    void SetTextColor(float fR, float fG, float fB, float fA);
    AnnounceTextNode* GetLine() const { return m_spLine.get(); }

private:
    NiRefPtr<AnnounceTextNode> m_spLine;
};
GuildWarInformWin* CreateGuildWarInformWin(PgEventSink* pkOwner);

class GuildWarStateWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdSlide = 2;
    static constexpr uintptr_t kCmdNextPage = 6;
    static constexpr uintptr_t kCmdPreviousPage = 7;
    static constexpr uintptr_t kCmdDeclare = 8;
    static constexpr uintptr_t kCmdWarColumn = 9;      // 9-14
    static constexpr uintptr_t kCmdRecordColumn = 15;  // 15-19 (20 sorts an empty column)
    static constexpr int kEventNotice = 24;
    static constexpr uint32_t kNoValue = 0xFFFFFFFFu;
    static constexpr uint32_t kListTitleFont = 2;

    bool LoadFromScene(PgEventSink* pkOwner);
    void RebuildWarList();
    void RebuildRecordList();
    void DeclareWar();
    void PlayOpenSound() override;
    void PlayCloseSound() override;
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    SlideListWin* GetWarList() const { return m_pkWars; }
    SlideListWin* GetRecordList() const { return m_pkRecords; }
    // The last refusal text sent as event 24.
    const std::string& GetLastNotice() const { return m_kNotice; }
    // The sort columns, kept while the window lives (they survive closing).
    uint32_t GetWarColumn() const { return m_uiWarColumn; }
    uint32_t GetRecordColumn() const { return m_uiRecordColumn; }
    // The titles over the war list and the record list.
    PgWinText* GetWarTitle() const { return m_pkWarTitle; }
    PgWinText* GetRecordTitle() const { return m_pkRecordTitle; }

private:
    void Notice(uint32_t uiKey);

    SlideListWin* m_pkWars = nullptr;
    SlideListWin* m_pkRecords = nullptr;
    SlideBarWin* m_pkSlideBar = nullptr;
    PgWinText* m_pkWarTitle = nullptr;
    PgWinText* m_pkRecordTitle = nullptr;
    uint32_t m_uiWarColumn = 0;
    uint32_t m_uiRecordColumn = 0;
    // Per war key: the duration the row's time was last refreshed for (kNoValue before).
    std::map<uint32_t, uint32_t> m_kRowValues;
    std::vector<std::array<uint8_t, 42>> m_kRecordCopies;
    std::string m_kNotice;
};
GuildWarStateWin* CreateGuildWarStateWin(PgEventSink* pkOwner);

// Registers both classes with the game window registry.
void RegisterGuildWarWindows();

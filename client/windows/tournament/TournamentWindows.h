#pragma once
// The guild tournament's match windows: the two flag pictures (GTIFlagWin), the compact and the
// full score windows (GTStatusMiniWin, GTStatusWin), the five-line information area (GTInformWin)
// and the dice throw (GTTDiceWin). The guild controller makes the flag, status and dice windows
// at its start and feeds them from the match messages; the in-game state makes the information
// area with its other windows and shows a line in it for each tournament notice. The windows read
// the current match and the bracket names through the tournament controller; what they need of
// the player's character and the game comes through TournamentWindowHooks (an unset hook answers
// the main character's values). Main thread only.
#include "client/app/helpers/IntervalTimer.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AnnounceTextNode;
class PgWinBut;
class PgWinImage;
class PgWinText;
class SlideBarWin;
class SlideListWin;

struct TournamentWindowHooks
{
    // The main character's guild id, name and 16-bit character number.
    std::function<uint32_t()> kOwnGuild;
    std::function<std::string()> kOwnName;
    std::function<uint16_t()> kOwnNumber;
    // The name of a guild grade (the member's grade byte).
    std::function<std::string(uint8_t ucGrade)> kGradeName;
    // The dice throw request 29/211 (no body) to the zone server.
    std::function<void()> kSendThrow;
    // The wheel over the member list scrolls it.
    std::function<void(SlideListWin* pkList, SlideBarWin* pkBar)> kWheelScroll;
};
TournamentWindowHooks& GetTournamentWindowHooks();

// ---- Flag ------------------------------------------------------------------------------------

class GTIFlagWin : public PgWinFrame
{
public:
    // UI texture 23 for side 0, 24 for any other side; "Game\GuildTFlag.nif", node "Plane01";
    // placed at 0.7 of the width and 0.25 (side 0) or 0.15 (other sides) of the height.
    bool LoadFromScene(PgWin* pkParent, int32_t iSide);
};
GTIFlagWin* CreateGTIFlagWin(PgWin* pkParent, int32_t iSide);

// ---- Status ----------------------------------------------------------------------------------

struct GTMemberScore
{
    std::string kName;
    uint32_t uiValue1 = 0;
    uint32_t uiValue2 = 0;
    uint32_t uiValue3 = 0;
    uint32_t uiValue4 = 0;
    uint32_t uiGrade = 0;
    uint32_t uiValue5 = 0;
    uint32_t uiGuild = 0;
};

class GTStatusMiniWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdMaximize = 0;
    bool LoadFromScene(PgEventSink* pkOwner);
    void ClearScores();
    void ShowGuildScore(const TournamentStatusMessage& kMessage);
    void ResetState(int32_t iFlag)
    {
        m_iResetFlag = iFlag;
        m_iCounter = 0;
    }
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnDestroy() override;

    PgWinText* GetNameText(int iSlot) const { return iSlot >= 0 && iSlot < 2 ? m_apkName[iSlot] : nullptr; }
    PgWinText* GetScoreText(int iSlot) const { return iSlot >= 0 && iSlot < 2 ? m_apkScore[iSlot] : nullptr; }
    PgWinText* GetFlagText(int iSlot) const { return iSlot >= 0 && iSlot < 2 ? m_apkFlag[iSlot] : nullptr; }

private:
    std::array<PgWinText*, 2> m_apkName{};
    std::array<PgWinText*, 2> m_apkScore{};
    std::array<PgWinText*, 2> m_apkFlag{};
    int32_t m_iResetFlag = 0;
    int32_t m_iCounter = 0;
};

class GTStatusWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdTabAll = 0;
    static constexpr uintptr_t kCmdTabOwn = 1;
    static constexpr uintptr_t kCmdTabOther = 2;
    static constexpr uintptr_t kCmdSlide = 3;
    static constexpr uintptr_t kCmdSortFirst = 4;  // 4 name ... 10 value5
    static constexpr uintptr_t kCmdMinimize = 11;
    static constexpr uint32_t kColumns = 7;

    bool LoadFromScene(PgEventSink* pkOwner);
    void Clear();
    // Merges one member record: every entry of that name takes its values and the guild, else
    // it is appended; the first batch is sorted by value1 descending once.
    void AddOrUpdateMember(const TournamentMemberRecord& kRecord, uint32_t uiGuild);
    void ShowGuildScore(uint32_t uiGuild, int32_t iScore);
    void SetSortedOnce(bool bSorted) { m_bSortedOnce = bSorted; }
    void RebuildList();
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void Update(float fTime) override;
    void OnDestroy() override;

    const std::vector<GTMemberScore>& GetEntries() const { return m_kEntries; }
    uint32_t GetTab() const { return m_uiTab; }
    PgWinText* GetTabLabel(uint32_t uiTab) const { return uiTab < 3 ? m_apkTabLabel[uiTab] : nullptr; }
    SlideListWin* GetList() const { return m_pkList; }
    PgWinText* GetNameText(int iSlot) const { return iSlot >= 0 && iSlot < 2 ? m_apkName[iSlot] : nullptr; }
    PgWinText* GetScoreText(int iSlot) const { return iSlot >= 0 && iSlot < 2 ? m_apkScore[iSlot] : nullptr; }
    // The seven columns' direction switches, kept for the process (tests reset them).
    static std::array<bool, kColumns>& SortToggles();

private:
    void SortBy(uint32_t uiColumn, bool bDescending);
    void AddRow(const GTMemberScore& kEntry, bool bOwn);

    std::vector<GTMemberScore> m_kEntries;
    uint32_t m_uiTab = 0;
    uint32_t m_uiSortColumn = 2;
    bool m_bSortDescending = true;
    bool m_bSortedOnce = false;
    SlideListWin* m_pkList = nullptr;
    SlideBarWin* m_pkSlideBar = nullptr;
    std::array<PgWinText*, 3> m_apkTabLabel{};
    std::array<PgWinText*, 2> m_apkName{};
    std::array<PgWinText*, 2> m_apkScore{};
};

// The status windows made last (null once destroyed): each switches to the other.
GTStatusMiniWin* CreateGTStatusMiniWin(PgEventSink* pkOwner);
GTStatusWin* CreateGTStatusWin(PgEventSink* pkOwner);
GTStatusMiniWin* FindTournamentStatusMiniWin();
GTStatusWin* FindTournamentStatusWin();

// ---- Information area ------------------------------------------------------------------------

class GTInformWin : public PgWinFrame
{
public:
    static constexpr uint32_t kLines = 5;
    static constexpr uint32_t kFont = 7;
    static constexpr uint32_t kColorRow = 35;
    static constexpr float kDefaultSeconds = 3.0f;

    GTInformWin();
    ~GTInformWin() override;
    bool Build(PgEventSink* pkOwner);
    // A display time of 0 shows the line for 3 seconds; clear-first empties every line first,
    // otherwise the lines move up by one.
    void ShowNotice(const char* pcText, uint8_t ucR, uint8_t ucG, uint8_t ucB, bool bClearFirst, float fSeconds);
    AnnounceTextNode* GetLine(uint32_t uiLine) const;

private:
    std::array<NiRefPtr<AnnounceTextNode>, kLines> m_aspLines;
};
GTInformWin* CreateGTInformWin(PgEventSink* pkOwner);

// ---- Dice ------------------------------------------------------------------------------------

class GTTDiceWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdThrow = 0;
    static constexpr uint32_t kFaces = 6;
    static constexpr int kCountdownEvent = 45;

    bool LoadFromScene(PgEventSink* pkOwner);
    void Reset();
    void SetCountdown(bool bOn) { m_bCountdown = bOn; }
    void ShowResult(uint32_t uiKind, bool bValue);
    void PlayOpenSound() override;
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // The face shown on die 0 (A) or 1 (B): 1-6, 0 when none is shown.
    uint32_t GetShownFace(int iDie) const;
    bool IsSpinning() const { return m_bSpinning; }
    bool IsCountdownActive() const { return m_bCountdown; }
    uint32_t GetCountdownNumber() const { return m_uiNumber; }
    PgWinText* GetNameText(int iSlot) const { return iSlot >= 0 && iSlot < 2 ? m_apkName[iSlot] : nullptr; }
    // The count-down texts raised so far (tests and the notice area read them).
    const std::string& GetLastCountdownText() const { return m_kCountdownText; }
    void OnDestroy() override;

private:
    void ShowFace(int iDie, uint32_t uiValue);

    std::array<PgWinText*, 2> m_apkName{};
    std::array<std::array<PgWinImage*, kFaces>, 2> m_aapkFaces{};
    bool m_bSpinning = false;
    std::array<bool, 2> m_abSpinShown{};
    IntervalTimer m_kSpinTimer;
    IntervalTimer m_kCountdownTimer;
    bool m_bCountdown = false;
    uint32_t m_uiFace = 0;
    uint32_t m_uiNumber = 1;
    std::string m_kCountdownText;
};

GTTDiceWin* CreateGTTDiceWin(PgEventSink* pkOwner);
// The dice window made last (null once destroyed).
GTTDiceWin* FindTournamentDiceWin();

// Registers the classes above with the game window registry.
void RegisterTournamentWindows();

#pragma once
// The quest journal: the quests the player has taken (display states 6, 7 and 8), one row each
// with the name, the state and a kind icon, filtered by three tabs (all kinds, kind 1, kind 4),
// grouped (mode 0 none, 1 in-progress first, 2 complete first) or sorted by name; beside it the
// scrolled summary of the selected quest with the embedded reward window at its end. The player
// gives a quest up (17/7 with the 16-bit quest id, at most once a second) and asks the full map
// for the quest's target. Built from "Game\QuestWin.nif". Main thread only.
#include "client/app/helpers/OneShotTimer.h"
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class PgWinBut;
class PgWinImage;
class PgWinText;
class QuestWindowOwner;
class RewardWin;
class SlideBarWin;
class SlideListWin;

// The row a quest of the journal is made from.
struct QuestListEntry
{
    uint32_t uiQuestId = 0;
    uint32_t uiKind = 0;
    std::string kName;
    std::string kState;
    uint32_t uiRowData = 0;
    uint32_t uiRed = 255;
    uint32_t uiGreen = 255;
    uint32_t uiBlue = 255;
};

// The journal's view of the quest book: the taken quests (display state 6, 7 or 8) and their
// count.
bool IsQuestTaken(uint16_t usQuestId);
int CountJournalQuests();
// The journal refresh request (set by the quest book's notices and by SelectQuest; taken by the
// journal's next update).
bool& QuestJournalRefreshRequest();

class QuestWin : public PgWinFrame
{
public:
    static constexpr uint32_t kTitleKey = 0xA604FBF0;
    static constexpr uint32_t kTabKeys[3] = {0xECEEF5FD, 0x9A829302, 0x768FDDE5};
    static constexpr uint32_t kCountKey = 0xEB00D757;
    static constexpr uint32_t kGiveUpKey = 0xEF05ED51;
    static constexpr uint32_t kNameHeaderKey = 0x94F8F4F9;
    static constexpr uint32_t kStateHeaderKey = 0xF807FCEC;
    static constexpr uint32_t kKindHeaderKey = 0xA6A69872;
    static constexpr uint32_t kLocateKey = 0xBAD4C4E8;  // second text table
    static constexpr uint32_t kStateTextKeys[3] = {0x9FB2A8D8, 0xD6EAF4F4, 0xDA03E902};
    static constexpr uint32_t kGiveUpQuestionKey = 0x8B87929C;
    static constexpr uint32_t kDescriptionKey = 0x9AF8F4FF;
    static constexpr uint32_t kObjectivesKey = 0x7A95849C;
    static constexpr uint32_t kMonstersKey = 0xEE023049;
    static constexpr uint32_t kDetailsKey = 0xEEE74F4D;
    static constexpr int kJournalLimit = 20;
    static constexpr uint32_t kIconsPerKind = 10;
    static constexpr uint32_t kKindCount = 5;

    bool BuildWindow(PgEventSink* pkOwner, QuestWindowOwner* pkGame);
    void PlayOpenSound() override;
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The give-up question's answer (event 26).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    // Keeps the reward window as a child below the summary, not movable.
    void AttachRewardWin(RewardWin* pkReward);
    void SelectQuest(int32_t iQuestId);
    void Refresh();

    // Commands (also what the buttons post).
    void SelectTab(uint32_t uiTab);
    void SelectRow(uint32_t uiRow);
    void SortByName();
    void CycleGroupMode();
    void AskGiveUp();
    void OnListScroll();
    void OnSummaryScroll();
    // The selected quest's target on the full map (nothing without a selection).
    void LocateQuestTarget();

    int32_t GetSelectedQuest() const { return m_iSelected; }
    uint32_t GetKindFilter() const { return m_uiKindFilter; }
    int32_t GetSortColumn() const { return m_iSortColumn; }
    uint32_t GetGroupMode() const { return m_uiGroupMode; }
    bool IsSortReversed() const { return m_bSortReversed; }
    SlideListWin* GetQuestList() const { return m_pkList; }
    SlideListWin* GetSummary() const { return m_pkSummary; }
    SlideBarWin* GetSummaryBar() const { return m_pkSummaryBar; }
    SlideBarWin* GetListBar() const { return m_pkListBar; }
    PgWinText* GetCountText() const { return m_pkCount; }
    RewardWin* GetRewardWin() const { return m_pkReward; }
    PgWinBut* GetLocateButton() const { return m_pkLocate; }
    PgWinText* GetLocateCaption() const { return m_pkLocateText; }
    bool IsTabMarked(uint32_t uiTab) const { return uiTab < 3 && m_abTabMarked[uiTab]; }
    // The kind icon shown over list slot n (null when none).
    PgWinImage* GetShownIcon(uint32_t uiKind, uint32_t uiIndex) const;

private:
    void RefreshList();
    void ShowQuestSummary(uint16_t usQuestId);
    void AddWrappedText(uint16_t usTextId, const char* pcPrefix);
    void AddSummaryRow(const std::string& kText);
    void PlaceKindIcons();
    void UpdateLocateButton(uint16_t usQuestId);
    void SetLocateShown(bool bShown);
    void MarkTab(uint32_t uiTab);

    QuestWindowOwner* m_pkGame = nullptr;
    int32_t m_iSelected = -1;
    uint32_t m_uiKindFilter = 1;
    int32_t m_iSortColumn = -1;
    uint32_t m_uiGroupMode = 0;
    bool m_bSortReversed = true;
    SlideListWin* m_pkSummary = nullptr;
    SlideListWin* m_pkList = nullptr;
    SlideBarWin* m_pkListBar = nullptr;
    SlideBarWin* m_pkSummaryBar = nullptr;
    std::array<PgWinBut*, 3> m_apkTabs{};
    std::array<bool, 3> m_abTabMarked{};
    PgWinText* m_pkCount = nullptr;
    std::array<std::array<PgWinImage*, kIconsPerKind>, kKindCount> m_aapkIcons{};
    RewardWin* m_pkReward = nullptr;
    OneShotTimer m_kGiveUpGuard;
    bool m_bGiveUpAsked = false;
    PgWinBut* m_pkLocate = nullptr;
    PgWinText* m_pkLocateText = nullptr;
};

QuestWin* CreateQuestWin(PgEventSink* pkOwner, QuestWindowOwner* pkGame);

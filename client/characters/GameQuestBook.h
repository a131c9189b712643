#pragma once
// The game's quest book: answers the character queries of the quest rules from the own
// character and hands the quest book's notifications to the quest window, through hooks the
// application sets (the character, bags, world and quest window live elsewhere). Unset hooks
// answer 0 (no place for the place lookup) and drop notifications. Main thread only.
#include "client/data/format/DataTable.h"
#include "client/data/records/QuestBook.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

struct GameQuestBookHooks
{
    std::function<uint8_t()> kLevel;
    std::function<uint16_t(uint16_t uiItemId)> kItemCount;
    std::function<uint8_t()> kClass;
    std::function<uint8_t()> kGender;
    // The quest window: an NPC waits for a talk, and something it shows changed.
    std::function<void(uint16_t uiNpcId)> kTalkPending;
    std::function<void()> kRefreshQuestWindow;
    // Names for the progress line and the line itself.
    std::function<std::string(uint16_t uiMonsterId)> kMonsterName;
    std::function<std::string(uint16_t uiItemId)> kItemName;
    std::function<void(const std::string& kText)> kShowProgress;
    // The reward report: a system message, and the names its lines need.
    std::function<void(const std::string& kText)> kSystemMessage;
    std::function<std::string(uint16_t uiAbStateId)> kAbStateName;
    std::function<std::string(uint8_t ucMiniHouseId)> kMiniHouseItemName;
    std::function<std::string(uint8_t ucTitleRow, uint8_t ucTextKind)> kTitleText;
};

class GameQuestBook : public QuestBook
{
public:
    explicit GameQuestBook(const QuestDataTable* pkQuestData) : QuestBook(pkQuestData) {}

    void SetHooks(GameQuestBookHooks kHooks) { m_kHooks = std::move(kHooks); }
    const GameQuestBookHooks& GetHooks() const { return m_kHooks; }

    // The rank of a class: 1 for 1, 3, 5, 8, 10 and 11; 2 for 15, 17 and 19; 3 for 22, 24 and
    // 26; else 0.
    static uint8_t ClassRankOf(uint8_t uiClass);
    // "name count/goal percent%"; the percentage is 0 when the count or the goal is 0, else
    // count x 100 / goal truncated.
    static std::string FormatProgress(const std::string& kName, int iCount, int iGoal);
    // Money as up to four parts, largest first, each the number followed by its unit text (gem
    // = amount / 100,000,000, gold = (amount / 1,000,000) mod 100, silver = (amount / 1000) mod
    // 1000, copper = amount mod 1000); parts that are 0 are left out, blanks between parts.
    static std::string FormatMoney(uint32_t uiAmount);

    // The reward the player picked for a quest; TakeChosenReward removes and answers it (-1 when
    // none was stored).
    void SetChosenReward(uint32_t uiQuestId, int32_t iIndex) { m_kChosenRewards[uiQuestId] = iIndex; }
    int32_t TakeChosenReward(uint32_t uiQuestId);
    // The system messages of a finished quest's rewards: the quest's line, then every reward of
    // group 1 and the chosen one of group 2 (the stored choice is used up). Completing a quest
    // (OnQuestCompleted) reports its rewards.
    void ReportRewards(uint16_t uiQuestId);

    void OnTalkPending(uint16_t uiNpcId) override;
    void NotifyKill(uint16_t uiQuestId, uint16_t uiMonsterId, int iCount, int iGoal) override;
    void NotifyLevel(uint16_t uiQuestId, int iLevel, int iRequired) override;
    void NotifyItemGained(uint16_t uiQuestId, uint16_t uiItemId, int iCount, int iGoal) override;
    void NotifyItemLost(uint16_t uiQuestId, uint16_t uiItemId, int iCount, int iGoal) override;
    void NotifyPlace(uint16_t uiQuestId, uint16_t uiMapId) override;
    void NotifyTalk(uint16_t uiQuestId, uint16_t uiNpcId) override;
    void NotifyClassRank(uint16_t uiQuestId, uint8_t uiRank) override;
    void NotifyClass(uint16_t uiQuestId, uint8_t uiClass) override;
    void NotifyTimer(uint16_t uiQuestId, uint16_t uiTimeLeft, uint16_t uiLimit) override;
    void OnObjectivesComplete(const QuestProgressEntry& kEntry, const QuestRecord& kRecord) override;
    void OnQuestFailed(const QuestProgressEntry& kEntry, const QuestRecord& kRecord) override;
    void OnObjectivesIncomplete(const QuestProgressEntry& kEntry, const QuestRecord& kRecord) override;
    void OnQuestCompleted(const QuestProgressEntry& kEntry, const QuestRecord& kRecord) override;

    uint8_t GetLevel() const override;
    uint16_t GetItemCount(uint16_t uiItemId) const override;
    uint8_t GetClassRank() const override;
    uint8_t GetClass() const override;
    uint8_t GetGender() const override;

private:
    void Refresh() const;

    GameQuestBookHooks m_kHooks;
    std::map<uint32_t, int32_t> m_kChosenRewards;
};

// The quest dialog table, the quest data and the game's quest book over them, loaded from a
// folder on first use; a failed load is tried again on the next call.
class QuestDatabase
{
public:
    // The folder is joined to the file names ("QuestDialog.qzt", "QuestData.qzt").
    explicit QuestDatabase(std::function<std::string(const char*)> kMakePath);

    // The quest book once both files have loaded, else null.
    GameQuestBook* Get();
    // The book whether loaded or not, to set its hooks.
    GameQuestBook& GetBook() { return m_kBook; }
    const QuestDataTable& GetQuestData() const { return m_kQuestData; }

private:
    std::function<std::string(const char*)> m_kMakePath;
    DataTable m_kDialogTable;
    QuestDataTable m_kQuestData;
    GameQuestBook m_kBook;
    bool m_bLoaded = false;
};

// The quest database of the game's system data folder: the quest book, or null while the quest
// files cannot be loaded.
GameQuestBook* GetQuestDatabase();
QuestDatabase& GetQuestDatabaseObject();

/*
 * Turns quest notifications into a refresh of the quest window, with a progress line for kills and
 * gained items and a report of the rewards on completion. What it needs of the player and the
 * screen comes through hooks that may be unset, so each is tested before its call. QuestDatabase
 * holds the dialog table, the quest data and the book built on them, and loads the files when the
 * book is first asked for. Callers reach the one shared instance through GetQuestDatabase and must
 * expect null while the files cannot be loaded.
 */
#include "client/characters/GameQuestBook.h"

#include "client/data/text/TextLookup.h"

#include "client/data/catalogue/DataFolder.h"

#include <cstdio>

uint8_t GameQuestBook::ClassRankOf(uint8_t uiClass)
{
    switch (uiClass)
    {
    case 1: case 3: case 5: case 8: case 10: case 11:
        return 1;
    case 15: case 17: case 19:
        return 2;
    case 22: case 24: case 26:
        return 3;
    // A class not listed has rank 0, which is also what GetClassRank gives while no class hook is
    // set.
    default:
        return 0;
    }
}

std::string GameQuestBook::FormatProgress(const std::string& kName, int iCount, int iGoal)
{
    // The product is taken in 64 bits so that a large count cannot overflow, and the division
    // rounds down: 3 of 7 gives 300 / 7 = 42. A goal of 0 gives 0 instead of dividing by it.
    // Nothing caps the result, so 12 of 10 shows 120%.
    const int iPercent = (iGoal != 0 && iCount != 0) ? static_cast<int>(static_cast<int64_t>(iCount) * 100 / iGoal) : 0;
    char acLine[256];
    // The line is cut at 255 characters; with a very long name it is the numbers at the end that
    // are lost.
    std::snprintf(acLine, sizeof(acLine), "%s %d/%d %d%%", kName.c_str(), iCount, iGoal, iPercent);
    return acLine;
}

void GameQuestBook::Refresh() const
{
    if (m_kHooks.kRefreshQuestWindow)
        m_kHooks.kRefreshQuestWindow();
}

void GameQuestBook::OnTalkPending(uint16_t uiNpcId)
{
    if (m_kHooks.kTalkPending)
        m_kHooks.kTalkPending(uiNpcId);
}

void GameQuestBook::NotifyKill(uint16_t, uint16_t uiMonsterId, int iCount, int iGoal)
{
    Refresh();
    if (m_kHooks.kShowProgress)
    {
        // Without a name hook the line is still shown, with an empty name before the numbers.
        const std::string kName = m_kHooks.kMonsterName ? m_kHooks.kMonsterName(uiMonsterId) : std::string();
        m_kHooks.kShowProgress(FormatProgress(kName, iCount, iGoal));
    }
}

void GameQuestBook::NotifyItemGained(uint16_t, uint16_t uiItemId, int iCount, int iGoal)
{
    Refresh();
    if (m_kHooks.kShowProgress)
    {
        const std::string kName = m_kHooks.kItemName ? m_kHooks.kItemName(uiItemId) : std::string();
        m_kHooks.kShowProgress(FormatProgress(kName, iCount, iGoal));
    }
}

void GameQuestBook::NotifyLevel(uint16_t, int, int) { Refresh(); }
void GameQuestBook::NotifyItemLost(uint16_t, uint16_t, int, int) { Refresh(); }
void GameQuestBook::NotifyPlace(uint16_t, uint16_t) { Refresh(); }
void GameQuestBook::NotifyTalk(uint16_t, uint16_t) { Refresh(); }
void GameQuestBook::NotifyClassRank(uint16_t, uint8_t) { Refresh(); }
void GameQuestBook::NotifyClass(uint16_t, uint8_t) { Refresh(); }
void GameQuestBook::NotifyTimer(uint16_t, uint16_t, uint16_t) { Refresh(); }
void GameQuestBook::OnObjectivesComplete(const QuestProgressEntry&, const QuestRecord&) { Refresh(); }
void GameQuestBook::OnQuestFailed(const QuestProgressEntry&, const QuestRecord&) { Refresh(); }
void GameQuestBook::OnObjectivesIncomplete(const QuestProgressEntry&, const QuestRecord&) { Refresh(); }
void GameQuestBook::OnQuestCompleted(const QuestProgressEntry&, const QuestRecord& kRecord)
{
    Refresh();
    ReportRewards(kRecord.GetId());
}

// In this and the following getters an unset hook reads as 0.
uint8_t GameQuestBook::GetLevel() const { return m_kHooks.kLevel ? m_kHooks.kLevel() : 0; }
uint16_t GameQuestBook::GetItemCount(uint16_t uiItemId) const { return m_kHooks.kItemCount ? m_kHooks.kItemCount(uiItemId) : 0; }
uint8_t GameQuestBook::GetClassRank() const { return ClassRankOf(GetClass()); }
uint8_t GameQuestBook::GetClass() const { return m_kHooks.kClass ? m_kHooks.kClass() : 0; }
uint8_t GameQuestBook::GetGender() const { return m_kHooks.kGender ? m_kHooks.kGender() : 0; }

// Each table is handed the address of the one it builds on, so the object must stay where it was
// constructed. Get calls kMakePath untested, so it must not be empty.
QuestDatabase::QuestDatabase(std::function<std::string(const char*)> kMakePath)
    : m_kMakePath(std::move(kMakePath)), m_kQuestData(&m_kDialogTable), m_kBook(&m_kQuestData)
{
}

GameQuestBook* QuestDatabase::Get()
{
    if (m_bLoaded)
        return &m_kBook;
    const std::string kDialogPath = m_kMakePath("QuestDialog.qzt");
    const std::string kDataPath = m_kMakePath("QuestData.qzt");
    // The quest data is not tried when the dialogs fail to load. A failure is not remembered: the
    // next call tries again from the dialog file.
    if (!m_kDialogTable.Load(kDialogPath.c_str()) || !m_kQuestData.Load(kDataPath.c_str(), 1))
        return nullptr;
    m_kBook.Reserve(m_kQuestData.GetQuestCount());
    m_bLoaded = true;
    return &m_kBook;
}

QuestDatabase& GetQuestDatabaseObject()
{
    static QuestDatabase s_kDatabase([](const char* pcName) { return MakeSystemDataPath(pcName); });
    return s_kDatabase;
}

GameQuestBook* GetQuestDatabase()
{
    return GetQuestDatabaseObject().Get();
}

// ---- Rewards ----------------------------------------------------------------------------------

namespace
{
constexpr uint32_t kTextQuestDone = 0x52210D1B;
constexpr uint32_t kTextMoney = 0x52210D7D;
constexpr uint32_t kTextGem = 0x475F9699;
constexpr uint32_t kTextGold = 0x47A395A3;
constexpr uint32_t kTextSilver = 0x98B595EF;
constexpr uint32_t kTextCopper = 0x88AF99F5;
constexpr uint32_t kTextItem = 0x5A181220;
constexpr uint32_t kTextAbState = 0x616B5459;
constexpr uint32_t kTextPoints = 0x5220FF1D;
constexpr uint32_t kTextMiniHouse = 0xA97656B1;
constexpr uint32_t kTextTitle = 0x59270770;

uint32_t RewardU32(std::span<const uint8_t, QuestRecord::kRewardSize> kReward, size_t uiAt)
{
    // Puts the bytes together lowest first, whatever the machine's own order: 01 02 00 00 gives
    // 513. The caller must keep uiAt + 3 inside the reward.
    return uint32_t(kReward[uiAt]) | uint32_t(kReward[uiAt + 1]) << 8 | uint32_t(kReward[uiAt + 2]) << 16 |
           uint32_t(kReward[uiAt + 3]) << 24;
}

uint16_t RewardU16(std::span<const uint8_t, QuestRecord::kRewardSize> kReward, size_t uiAt)
{
    return uint16_t(kReward[uiAt] | kReward[uiAt + 1] << 8);
}
}  // namespace

std::string GameQuestBook::FormatMoney(uint32_t uiAmount)
{
    // Splits the amount from the right into three digits of copper, three of silver and two of
    // gold, the rest being gems: 123456789 gives 1 gem, 23 gold, 456 silver and 789 copper.
    const struct
    {
        uint32_t uiValue;
        uint32_t uiUnit;
    } akParts[] = {{uiAmount / 100000000u, kTextGem},
                   {(uiAmount / 1000000u) % 100u, kTextGold},
                   {(uiAmount / 1000u) % 1000u, kTextSilver},
                   {uiAmount % 1000u, kTextCopper}};
    std::string kOut;
    for (const auto& k : akParts)
    {
        // Parts of zero are left out, so 5000000 reads as 5 gold alone and an amount of 0 gives an
        // empty string.
        if (k.uiValue == 0)
            continue;
        if (!kOut.empty())
            kOut += ' ';
        kOut += std::to_string(k.uiValue);
        kOut += GetTextByHash(k.uiUnit);
    }
    return kOut;
}

int32_t GameQuestBook::TakeChosenReward(uint32_t uiQuestId)
{
    const auto it = m_kChosenRewards.find(uiQuestId);
    if (it == m_kChosenRewards.end())
        return -1;
    // The index is copied before the erase, which makes the iterator invalid. A choice can be
    // taken only once; after that the quest answers -1, which matches no reward index.
    const int32_t iIndex = it->second;
    m_kChosenRewards.erase(it);
    return iIndex;
}

void GameQuestBook::ReportRewards(uint16_t uiQuestId)
{
    const QuestDataTable* pkData = GetQuestData();
    const QuestRecord* pkRecord = pkData != nullptr ? pkData->GetQuest(uiQuestId) : nullptr;
    // The message hook is tested once here, so Say can call it freely. Leaving at this point keeps
    // a chosen reward stored.
    if (pkRecord == nullptr || !m_kHooks.kSystemMessage)
        return;
    // The arguments are views, often of temporary strings; these live until the whole Say call
    // ends, so the text must be formatted within it.
    const auto Say = [this](uint32_t uiKey, std::initializer_list<std::string_view> kArgs) {
        m_kHooks.kSystemMessage(FormatTableText(GetTextByHash(uiKey), kArgs));
    };
    Say(kTextQuestDone, {pkData->GetQuestName(uiQuestId)});
    const int32_t iChoice = TakeChosenReward(uiQuestId);
    for (int i = 0; i < QuestRecord::kRewardCount; ++i)
    {
        const auto kReward = pkRecord->GetReward(i);
        // Byte 0 tells how a reward is given: 1 goes to everyone, 2 only if its index was chosen.
        // With kinds 1, 2, 2 and choice 2, rewards 0 and 2 are reported; without a choice, only
        // reward 0.
        if (kReward[0] != 1 && !(kReward[0] == 2 && i == iChoice))
            continue;
        // Byte 1 selects the kind, and with it where the values lie: a 32-bit amount at 4 for
        // kinds 1 and 4, an item id at 4 with its count at 6 for kind 2, a 16-bit id at 8 for kind
        // 3, single bytes from 4 for kinds 6 and 7. Other kinds are passed over without a message.
        switch (kReward[1])
        {
        case 1: Say(kTextMoney, {FormatMoney(RewardU32(kReward, 4))}); break;
        case 2:
            Say(kTextItem, {std::to_string(RewardU16(kReward, 6)),
                            m_kHooks.kItemName ? m_kHooks.kItemName(RewardU16(kReward, 4)) : std::string()});
            break;
        case 3:
            Say(kTextAbState, {m_kHooks.kAbStateName ? m_kHooks.kAbStateName(RewardU16(kReward, 8)) : std::string()});
            break;
        case 4: Say(kTextPoints, {std::to_string(RewardU32(kReward, 4))}); break;
        case 6:
            Say(kTextMiniHouse,
                {m_kHooks.kMiniHouseItemName ? m_kHooks.kMiniHouseItemName(kReward[4]) : std::string()});
            break;
        case 7:
            Say(kTextTitle, {m_kHooks.kTitleText ? m_kHooks.kTitleText(kReward[4], kReward[5]) : std::string()});
            break;
        default: break;
        }
    }
}

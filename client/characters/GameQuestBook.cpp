#include "client/characters/GameQuestBook.h"

#include "client/data/DataFolder.h"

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
    default:
        return 0;
    }
}

std::string GameQuestBook::FormatProgress(const std::string& kName, int iCount, int iGoal)
{
    const int iPercent = iGoal > 0 ? static_cast<int>(static_cast<int64_t>(iCount) * 100 / iGoal) : 100;
    char acLine[256];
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
void GameQuestBook::OnQuestCompleted(const QuestProgressEntry&, const QuestRecord&) { Refresh(); }

bool GameQuestBook::GetPlace(uint16_t& uiMapId, int32_t& iX, int32_t& iY) const
{
    return m_kHooks.kPlace && m_kHooks.kPlace(uiMapId, iX, iY);
}

uint8_t GameQuestBook::GetLevel() const { return m_kHooks.kLevel ? m_kHooks.kLevel() : 0; }
uint16_t GameQuestBook::GetItemCount(uint16_t uiItemId) const { return m_kHooks.kItemCount ? m_kHooks.kItemCount(uiItemId) : 0; }
uint8_t GameQuestBook::GetClassRank() const { return ClassRankOf(GetClass()); }
uint8_t GameQuestBook::GetClass() const { return m_kHooks.kClass ? m_kHooks.kClass() : 0; }
uint8_t GameQuestBook::GetGender() const { return m_kHooks.kGender ? m_kHooks.kGender() : 0; }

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

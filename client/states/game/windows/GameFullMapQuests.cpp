// The in-game state as the full map's source of quests: the places of the quest target list (the
// quest record joined with its MobCoordinate row), the quest book's states and open entries, and
// the quest text builder's lines about a place. Without the builder nothing is listed or marked.
#include "client/characters/GameQuestBook.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/QuestData.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/windows/map/FullMapOwner.h"
#include "platform/os/ByteReader.h"

namespace
{
// A MobCoordinate row: row key (16-bit), MobInfo id, 12-byte map name, centre x and y, width,
// height and side (unsigned 32-bit, world units).
constexpr size_t kCoordinateMob = 2;
// The MobInfo row's monster name.
constexpr size_t kMobNameOffset = 34;
constexpr size_t kMobNameBytes = 32;

const QuestRecord* GameQuestRecord(uint16_t usQuestId)
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    const QuestDataTable* pkData = pkBook != nullptr ? pkBook->GetQuestData() : nullptr;
    return pkData != nullptr ? pkData->GetQuest(usQuestId) : nullptr;
}

// The 32-bit monster that drops the item objective's item (the first drop entry of that item), 0
// when none does.
uint32_t DropperOf(const QuestRecord& kQuest, uint16_t usItemId)
{
    for (int j = 0; j < kQuest.GetDropCount(); ++j)
        if (static_cast<uint16_t>(kQuest.GetDropItemId(j)) == usItemId)
            return static_cast<uint32_t>(kQuest.GetDropMobId(j));
    return 0;
}

// The builder with its text emptied, or null without one (a line is then empty).
QuestTextBuilder* LineBuilder()
{
    if (!HasQuestTextBuilder())
        return nullptr;
    QuestTextBuilder& rkBuilder = GetQuestTextBuilder();
    rkBuilder.ClearText();
    return &rkBuilder;
}
}  // namespace

std::vector<QuestTargetPlace> GameMaps::GetQuestTargetPlaces()
{
    std::vector<QuestTargetPlace> kPlaces;
    const MobCoordinateTable* pkTable = MobCoordinateTable::GetInstance();
    if (pkTable == nullptr || !HasQuestTextBuilder())
        return kPlaces;
    for (const QuestTarget& kTarget : GetQuestTargetList())
    {
        if (kTarget.pkQuest == nullptr || kTarget.uiCoordinateRow >= pkTable->GetRowCount())
            continue;
        QuestTargetPlace kPlace;
        ByteReader kRow = pkTable->GetRowReader(kTarget.uiCoordinateRow);
        kRow.Seek(kCoordinateMob);
        kPlace.usMobId = kRow.U16();
        kRow.Bytes(kPlace.acMap, sizeof(kPlace.acMap));
        kPlace.uiX = kRow.U32();
        kPlace.uiY = kRow.U32();
        kPlace.uiWidth = kRow.U32();
        kPlace.uiHeight = kRow.U32();
        kPlace.uiSide = kRow.U32();
        // A row too short for its place is no place on any map.
        if (!kRow.Ok())
            continue;
        const QuestRecord& kQuest = *kTarget.pkQuest;
        kPlace.usQuestId = kQuest.GetId();
        // The quest data holds no always-listed byte: every quest is listed by its state.
        kPlace.ucAlwaysListed = 0;
        for (int i = 0; i < QuestRecord::kTargetObjectiveCount && kQuest.IsTargetUsed(i); ++i)
            kPlace.akTargets[i] = {kQuest.GetTargetId(i), kQuest.GetTargetCount(i)};
        for (int k = 0; k < QuestRecord::kItemObjectiveCount && kQuest.IsItemUsed(k); ++k)
            kPlace.akItems[k] = {kQuest.GetItemId(k), DropperOf(kQuest, kQuest.GetItemId(k))};
        kPlaces.push_back(kPlace);
    }
    return kPlaces;
}

bool GameMaps::HasQuestTexts()
{
    return HasQuestTextBuilder();
}

uint32_t GameMaps::GetQuestState(uint16_t usQuestId)
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    return pkBook != nullptr ? static_cast<uint32_t>(pkBook->GetQuestState(usQuestId)) : 0;
}

bool GameMaps::IsQuestOpen(uint16_t usQuestId)
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    const QuestRecord* pkQuest = GameQuestRecord(usQuestId);
    return pkBook != nullptr && pkQuest != nullptr && QuestEntry::IsOpen(*pkBook, *pkQuest);
}

std::string GameMaps::GetQuestName(uint16_t usQuestId)
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    const QuestDataTable* pkData = pkBook != nullptr ? pkBook->GetQuestData() : nullptr;
    return pkData != nullptr ? pkData->GetQuestName(usQuestId) : std::string();
}

bool GameMaps::GetMobName(uint16_t usMobId, std::string& rkName)
{
    const MobInfoTable* pkTable = MobInfoTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    ByteReader kRow = pkTable->GetReaderById(usMobId);
    if (kRow.Size() == 0)
        return false;
    std::string kName = kRow.Seek(kMobNameOffset) ? kRow.FieldText(kMobNameBytes) : std::string();
    rkName = kRow.Ok() ? kName : std::string();
    return true;
}

std::string GameMaps::BuildMobLine(const QuestTargetPlace& kPlace, size_t uiTarget)
{
    QuestTextBuilder* pkBuilder = LineBuilder();
    const QuestRecord* pkQuest = GameQuestRecord(kPlace.usQuestId);
    if (pkBuilder == nullptr || pkQuest == nullptr || uiTarget >= QuestTargetPlace::kEntries)
        return std::string();
    std::string kOut;
    pkBuilder->AppendMobLines(*pkQuest, kOut, kPlace.akTargets[uiTarget].usId, true);
    return pkBuilder->GetText();
}

std::string GameMaps::BuildItemLine(const QuestTargetPlace& kPlace, size_t uiItem)
{
    QuestTextBuilder* pkBuilder = LineBuilder();
    const QuestRecord* pkQuest = GameQuestRecord(kPlace.usQuestId);
    if (pkBuilder == nullptr || pkQuest == nullptr || uiItem >= QuestTargetPlace::kEntries)
        return std::string();
    std::string kOut;
    pkBuilder->AppendItemLines(*pkQuest, kOut, static_cast<uint16_t>(kPlace.akItems[uiItem].uiItemId), true);
    return pkBuilder->GetText();
}

std::string GameMaps::BuildLevelLine(const QuestTargetPlace& kPlace)
{
    QuestTextBuilder* pkBuilder = LineBuilder();
    const QuestRecord* pkQuest = GameQuestRecord(kPlace.usQuestId);
    if (pkBuilder == nullptr || pkQuest == nullptr)
        return std::string();
    std::string kOut;
    pkBuilder->AppendLevelLine(*pkQuest, kOut);
    return pkBuilder->GetText();
}

std::string GameMaps::BuildExtraLine(const QuestTargetPlace& kPlace)
{
    QuestTextBuilder* pkBuilder = LineBuilder();
    const QuestRecord* pkQuest = GameQuestRecord(kPlace.usQuestId);
    if (pkBuilder == nullptr || pkQuest == nullptr)
        return std::string();
    std::string kOut;
    pkBuilder->AppendPlaceLine(*pkQuest, kOut);
    return pkBuilder->GetText();
}

std::string GameMaps::BuildTargetText(uint16_t usQuestId, uint16_t usTargetId)
{
    QuestTextBuilder* pkBuilder = LineBuilder();
    const QuestRecord* pkQuest = GameQuestRecord(usQuestId);
    if (pkBuilder == nullptr || pkQuest == nullptr)
        return std::string();
    return pkBuilder->BuildQuestText(*pkQuest, usTargetId);
}

bool GameMaps::IsTargetPending(uint16_t usQuestId, uint16_t usTargetId)
{
    const QuestRecord* pkQuest = GameQuestRecord(usQuestId);
    return pkQuest != nullptr && HasQuestTextBuilder() && GetQuestTextBuilder().IsTargetPending(*pkQuest, usTargetId);
}

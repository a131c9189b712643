/*
 * Builds the quest text and the tooltip text of a monster, both as coloured quest names followed
 * by progress lines. Registration walks the quest data and fills three stores: the registered
 * quests, the shared list of targets (quest plus MobCoordinate row) and the drop groups.
 * UpdateMobTooltip matches a monster against those targets, directly or through a drop group,
 * keeps the quests that still need it and leaves the text in m_kText, which DrawMobTooltip later
 * hands to the hooks. Registration therefore has to come first, and the quest records must outlive
 * the targets pointing at them.
 */
#include "client/characters/quests/QuestTextBuilder.h"

#include "client/characters/GameQuestBook.h"
#include "client/characters/character/Char.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/QuestBook.h"
#include "client/data/catalogue/QuestData.h"
#include "client/data/text/TextLookup.h"
#include "engine/core/math/NiPoint3.h"
#include "platform/os/ByteReader.h"

#include <memory>
#include <vector>

namespace
{
// Made by the first GetQuestTextBuilder call and released by DestroyQuestTextBuilder; a reference
// obtained before the release dangles after it.
std::unique_ptr<QuestTextBuilder> s_upBuilder;

// Offset of the used flag of drop entry 0; the flag of entry i lies kDropEntrySize * i bytes
// further on.
constexpr size_t kDropFlagOffset = 168;

// The drop entries the quest claims (byte 164), never more than the ten that exist; entries with
// flag 0 among them are the caller's to skip or stop at.
int ClaimedDropCount(const QuestRecord& kQuest)
{
    return kQuest.U8(164) < QuestRecord::kDropEntryCount ? kQuest.U8(164) : QuestRecord::kDropEntryCount;
}

bool IsDropUsed(const QuestRecord& kQuest, int i)
{
    return kQuest.U8(kDropFlagOffset + QuestRecord::kDropEntrySize * i) != 0;
}

uint16_t DropMob(const QuestRecord& kQuest, int i) { return static_cast<uint16_t>(kQuest.GetDropMobId(i)); }
uint16_t DropItem(const QuestRecord& kQuest, int i) { return static_cast<uint16_t>(kQuest.GetDropItemId(i)); }

// A name field of a keyed table's row; empty without table, row or field.
template <class Table>
std::string NameOf(uint16_t usId, size_t uiOffset, size_t uiSize)
{
    const Table* pkTable = Table::GetInstance();
    if (pkTable == nullptr || usId == QuestTextBuilder::kNone)
        return std::string();
    ByteReader kRow = pkTable->GetReaderById(usId);
    if (kRow.Size() == 0 || !kRow.Seek(uiOffset))
        return std::string();
    std::string kName = kRow.FieldText(uiSize);
    return kRow.Ok() ? kName : std::string();
}

bool HasMobView(uint16_t usMobId)
{
    const MobViewInfoTable* pkTable = MobViewInfoTable::GetInstance();
    return pkTable != nullptr && usMobId != QuestTextBuilder::kNone && pkTable->GetReaderById(usMobId).Size() > 0;
}

// This name only serves as the key that ties monsters to drop groups. The lines shown to the
// player take MobDisplayName, which comes from another table.
std::string MobViewName(uint16_t usMobId) { return NameOf<MobViewInfoTable>(usMobId, 2, 32); }
std::string MobDisplayName(uint16_t usMobId) { return NameOf<MobInfoTable>(usMobId, 34, 32); }
std::string ItemDisplayName(uint16_t usItemId) { return NameOf<ItemInfoTable>(usItemId, 34, 64); }

// The MobInfo id of a MobCoordinate row (bytes 2-3); false past the table.
bool CoordinateMob(uint32_t uiRow, uint16_t& rusMobId)
{
    const MobCoordinateTable* pkTable = MobCoordinateTable::GetInstance();
    if (pkTable == nullptr || uiRow >= pkTable->GetRowCount())
        return false;
    ByteReader kRow = pkTable->GetRowReader(uiRow);
    kRow.Seek(2);
    rusMobId = kRow.U16();
    return kRow.Ok();
}

// "- count/goal name".
std::string CountLine(uint32_t uiCount, uint32_t uiGoal, const std::string& kName)
{
    return "- " + std::to_string(uiCount) + "/" + std::to_string(uiGoal) + " " + kName;
}
}  // namespace

// One list for the whole process rather than a member of the builder. Its entries hold unowned
// pointers to quest records, and UnregisterQuest reads the quest id through them, so the entries
// have to go before the quest data does.
std::list<QuestTarget>& GetQuestTargetList()
{
    static std::list<QuestTarget> s_kList;
    return s_kList;
}

QuestTextBuilder& GetQuestTextBuilder()
{
    if (!s_upBuilder)
        s_upBuilder = std::make_unique<QuestTextBuilder>();
    return *s_upBuilder;
}

void DestroyQuestTextBuilder() { s_upBuilder.reset(); }

// Lets a caller test for the builder without creating it, which GetQuestTextBuilder would do.
bool HasQuestTextBuilder() { return s_upBuilder != nullptr; }

// The callbacks that connect the tooltip text to the screen. Each one is tested before it is
// called, so a hook may stay unset.
MobTooltipHooks& GetMobTooltipHooks()
{
    static MobTooltipHooks s_kHooks;
    return s_kHooks;
}

// A book set on the builder wins over the global quest database. The result can be null, so
// callers test it before use.
const QuestBook* QuestTextBuilder::Book() const
{
    return m_pkBook != nullptr ? m_pkBook : GetQuestDatabase();
}

// ---- Registration ------------------------------------------------------------------------------------

void QuestTextBuilder::RegisterAllQuests()
{
    const QuestBook* pkBook = Book();
    const QuestDataTable* pkData = pkBook != nullptr ? pkBook->GetQuestData() : nullptr;
    if (pkData == nullptr)
        return;
    for (uint32_t i = 0; i < pkData->GetQuestCount(); ++i)
    {
        const QuestRecord* pkQuest = pkData->GetQuestByIndex(i);
        if (pkQuest == nullptr)
            continue;
        const int iState = pkBook->GetQuestState(pkQuest->GetId());
        if (iState == 6 || iState == 7 || iState == 8)
            m_kQuests.push_back(pkQuest);
    }
    // Runs over the whole of m_kQuests, not just the quests added above, so the list is expected
    // to be empty on entry; a quest already in it would have its targets collected twice.
    for (const QuestRecord* pkQuest : m_kQuests)
    {
        CollectTargets(*pkQuest);
        CollectDropGroups(*pkQuest);
    }
}

// Adds the quest whatever its state is and without looking for an earlier registration; an id that
// is not in the quest data changes nothing.
void QuestTextBuilder::RegisterQuest(uint16_t usQuestId)
{
    const QuestBook* pkBook = Book();
    const QuestDataTable* pkData = pkBook != nullptr ? pkBook->GetQuestData() : nullptr;
    if (pkData == nullptr)
        return;
    for (uint32_t i = 0; i < pkData->GetQuestCount(); ++i)
    {
        const QuestRecord* pkQuest = pkData->GetQuestByIndex(i);
        if (pkQuest != nullptr && pkQuest->GetId() == usQuestId)
        {
            m_kQuests.push_back(pkQuest);
            CollectTargets(*pkQuest);
            CollectDropGroups(*pkQuest);
            return;
        }
    }
}

void QuestTextBuilder::UnregisterQuest(uint16_t usQuestId)
{
    for (auto kIt = m_kQuests.begin(); kIt != m_kQuests.end(); ++kIt)
    {
        if ((*kIt)->GetId() != usQuestId)
            continue;
        // The erase invalidates the iterator, so the function has to return before the loop steps
        // on. The id comes in by value, which keeps it usable in the two removals below.
        m_kQuests.erase(kIt);
        GetQuestTargetList().remove_if([usQuestId](const QuestTarget& k) { return k.pkQuest->GetId() == usQuestId; });
        m_kDropGroups.remove_if([usQuestId](const DropGroup& k) { return k.usQuestId == usQuestId; });
        return;
    }
}

void QuestTextBuilder::ClearTargets()
{
    m_kQuests.clear();
    GetQuestTargetList().clear();
}

void QuestTextBuilder::CollectTargets(const QuestRecord& kQuest)
{
    std::vector<uint16_t> kMobs;
    // Keeps each monster once, so one that is both a kill target and a drop source does not get
    // its places listed twice.
    const auto Add = [&kMobs](uint16_t usMob) {
        for (const uint16_t usKnown : kMobs)
            if (usKnown == usMob)
                return;
        kMobs.push_back(usMob);
    };
    // Target slot 0 counts as a monster to look for only in a quest with a level objective or a
    // single target; otherwise it is passed over and the slots after it are still read.
    const bool bTakeFirst = kQuest.HasLevelObjective() || IsSingleTargetQuest(kQuest);
    for (int i = 0; i < QuestRecord::kTargetObjectiveCount; ++i)
    {
        if (!kQuest.IsTargetUsed(i) || (i == 0 && !bTakeFirst))
            continue;
        Add(kQuest.GetTargetId(i));
    }
    // Of neighbouring drops with the same item only the first monster is added. Drops (mob 5, item
    // 9), (mob 6, item 9), (mob 7, item 3) add mobs 5 and 7; mob 6 can then be reached only
    // through its drop group.
    uint16_t usLastItem = kNone;
    for (int j = 0; j < ClaimedDropCount(kQuest); ++j)
    {
        if (!IsDropUsed(kQuest, j) || DropItem(kQuest, j) == usLastItem)
            continue;
        Add(DropMob(kQuest, j));
        usLastItem = DropItem(kQuest, j);
    }
    for (const uint16_t usMob : kMobs)
        AddMobPlaces(kQuest, usMob);
}

void QuestTextBuilder::AddMobPlaces(const QuestRecord& kQuest, uint16_t usMobId)
{
    const MobCoordinateTable* pkTable = MobCoordinateTable::GetInstance();
    if (pkTable == nullptr)
        return;
    // Finds the monster's first row, then takes the unbroken run of rows that follows. Rows of one
    // monster must therefore be adjacent: with row monsters 4, 7, 7, 9, 7, monster 7 gets rows 1
    // and 2 but not row 4. The second loop ends at the table's end because CoordinateMob answers
    // false there.
    uint32_t uiRow = 0;
    uint16_t usRowMob = kNone;
    while (uiRow < pkTable->GetRowCount() && !(CoordinateMob(uiRow, usRowMob) && usRowMob == usMobId))
        ++uiRow;
    while (CoordinateMob(uiRow, usRowMob) && usRowMob == usMobId)
        GetQuestTargetList().push_back({&kQuest, uiRow++});
}

// Makes one group for each run of drops with the same item, represented by the first monster of
// the run and keyed by its view name.
void QuestTextBuilder::CollectDropGroups(const QuestRecord& kQuest)
{
    std::string kName;
    uint16_t usLastItem = kNone;
    for (int j = 0; j < kQuest.GetDropCount(); ++j)
    {
        if (DropItem(kQuest, j) == usLastItem)
            continue;
        const uint16_t usMob = DropMob(kQuest, j);
        // A monster without a view row takes the name of the group made before it.
        if (HasMobView(usMob))
            kName = MobViewName(usMob);
        m_kDropGroups.push_back({kQuest.GetId(), usMob, kName});
        usLastItem = DropItem(kQuest, j);
    }
}

// ---- Queries -----------------------------------------------------------------------------------------

bool QuestTextBuilder::IsSingleTargetQuest(const QuestRecord& kQuest)
{
    // The end NPC is the NPC of bytes 19-20 (none when byte 19 is 0).
    const uint16_t usEndNpc = kQuest.HasStartNpc() ? kQuest.GetStartNpc() : kNone;
    // Slot 0's own used flag is not tested here; CollectTargets checks it separately before taking
    // the target.
    return !kQuest.IsTargetUsed(1) && !kQuest.IsItemUsed(0) && kQuest.GetTargetId(0) != usEndNpc;
}

// Tells whether killing the monster still helps the quest. Single-target and level quests accept
// it without looking at progress; the others must be in state 6 and have an unmet kill count, or
// an item this monster drops that is still short.
bool QuestTextBuilder::IsTargetNeeded(const QuestRecord& kQuest, uint16_t usMobId) const
{
    if (IsSingleTargetQuest(kQuest) || kQuest.HasLevelObjective())
        return true;
    const QuestBook* pkBook = Book();
    if (pkBook == nullptr || pkBook->GetQuestState(kQuest.GetId()) != 6)
        return false;
    const QuestProgressEntry* pkEntry = pkBook->FindEntry(kQuest.GetId());
    for (int i = 0; i < QuestRecord::kTargetObjectiveCount && kQuest.IsTargetUsed(i); ++i)
    {
        const uint32_t uiKills = pkEntry != nullptr ? pkEntry->GetCounter(i) : 0;
        if (kQuest.GetTargetId(i) == usMobId && uiKills < kQuest.GetTargetCount(i))
            return true;
    }
    for (int j = 0; j < kQuest.GetDropCount(); ++j)
    {
        if (DropMob(kQuest, j) != usMobId)
            continue;
        for (int k = 0; k < QuestRecord::kItemObjectiveCount && kQuest.IsItemUsed(k); ++k)
        {
            // The count comes from the inventory, not from the progress entry: with a goal of 5,
            // holding 3 makes the monster needed and holding 5 does not.
            if (kQuest.GetItemId(k) == DropItem(kQuest, j))
                return Inventory::Get().CountItem(kQuest.GetItemId(k)) < kQuest.GetItemCount(k);
        }
    }
    return false;
}

// Open means a progress entry exists outside states 2 and 4, neither flag is set, and some target
// of kind 1 to 3 differs from its goal. The test is for inequality, so a counter above the goal
// counts as open too.
bool QuestEntry::IsOpen(const QuestBook& kBook, const QuestRecord& kQuest)
{
    const QuestProgressEntry* pkEntry = kBook.FindEntry(kQuest.GetId());
    if (pkEntry == nullptr || pkEntry->GetState() == 2 || pkEntry->GetState() == 4 ||
        (pkEntry->GetFlags() & (QuestProgressEntry::kPlaceReached | QuestProgressEntry::kTalkDone)) != 0)
        return false;
    for (int i = 0; i < QuestRecord::kTargetObjectiveCount; ++i)
    {
        const uint8_t ucKind = kQuest.GetTargetType(i);
        if (kQuest.IsTargetUsed(i) && ucKind >= 1 && ucKind <= 3 && pkEntry->GetCounter(i) != kQuest.GetTargetCount(i))
            return true;
    }
    return false;
}

bool QuestTextBuilder::IsTargetPending(const QuestRecord& kQuest, uint16_t usTargetId) const
{
    const QuestBook* pkBook = Book();
    if (pkBook == nullptr)
        return false;
    // An open quest makes the answer true for any target id. Only when it is not open are this
    // target's own counters compared, with a missing entry counted as 0.
    if (QuestEntry::IsOpen(*pkBook, kQuest))
        return true;
    const QuestProgressEntry* pkEntry = pkBook->FindEntry(kQuest.GetId());
    for (int i = 0; i < QuestRecord::kTargetObjectiveCount; ++i)
        if (kQuest.IsTargetUsed(i) && kQuest.GetTargetId(i) == usTargetId &&
            (pkEntry != nullptr ? pkEntry->GetCounter(i) : 0) < kQuest.GetTargetCount(i))
            return true;
    return false;
}

// Replaces the monster by the one that represents its drop group. The item is that of the
// monster's first drop entry, and the last drop of that item whose monster has a view row supplies
// the name to look up. rusMobId changes only when the answer is true.
bool QuestTextBuilder::FindDropGroupTarget(const QuestRecord& kQuest, uint16_t& rusMobId) const
{
    if (ClaimedDropCount(kQuest) < 2)
        return false;
    const int iDrops = kQuest.GetDropCount();
    uint16_t usItem = kNone;
    for (int j = 0; j < iDrops; ++j)
    {
        if (DropMob(kQuest, j) == rusMobId)
        {
            usItem = DropItem(kQuest, j);
            break;
        }
    }
    std::string kName;
    for (int j = 0; j < iDrops; ++j)
    {
        const uint16_t usMob = DropMob(kQuest, j);
        if (DropItem(kQuest, j) == usItem && usMob != kNone && HasMobView(usMob))
            kName = MobViewName(usMob);
    }
    for (const DropGroup& kGroup : m_kDropGroups)
    {
        if (kGroup.usQuestId == kQuest.GetId() && kGroup.kName == kName)
        {
            rusMobId = kGroup.usMobId;
            return true;
        }
    }
    return false;
}

// ---- Lines -------------------------------------------------------------------------------------------

void QuestTextBuilder::AppendLine(std::string& rkOut, std::string kLine)
{
    // m_kText is scratch space here, so rkOut must never be m_kText itself: the text gathered so
    // far would be overwritten.
    m_kText = std::move(kLine);
    rkOut += "\n";
    rkOut += m_kText;
}

void QuestTextBuilder::AppendNameLine(const QuestRecord& kQuest, std::string& rkOut)
{
    const QuestBook* pkBook = Book();
    const QuestDataTable* pkData = pkBook != nullptr ? pkBook->GetQuestData() : nullptr;
    m_kText = "{color,yellow," + (pkData != nullptr ? pkData->GetQuestName(kQuest.GetId()) : std::string()) + "}";
    // The search covers the whole text, so a quest with several matching targets is named once;
    // quests that share a name share the line as well.
    if (rkOut.find(m_kText) == std::string::npos)
        rkOut += m_kText;
}

void QuestTextBuilder::AppendLevelLine(const QuestRecord& kQuest, std::string& rkOut)
{
    if (kQuest.HasLevelObjective())
        AppendLine(rkOut, "- Level : " + std::to_string(kQuest.GetObjectiveLevel()));
}

void QuestTextBuilder::AppendMobLines(const QuestRecord& kQuest, std::string& rkOut, uint16_t usMobId, bool bFilter)
{
    const QuestBook* pkBook = Book();
    const QuestProgressEntry* pkEntry = pkBook != nullptr ? pkBook->FindEntry(kQuest.GetId()) : nullptr;
    for (int i = 0; i < QuestRecord::kTargetObjectiveCount && kQuest.IsTargetUsed(i); ++i)
    {
        const uint16_t usTarget = kQuest.GetTargetId(i);
        switch (kQuest.GetTargetType(i))
        {
        case 1:
            if (!bFilter || usTarget == usMobId)
                AppendLine(rkOut, CountLine(pkEntry != nullptr ? pkEntry->GetCounter(i) : 1, kQuest.GetTargetCount(i),
                                            MobDisplayName(usTarget)));
            break;
        case 2:
        case 3:
        {
            // The monster filter does not apply to kinds 2 and 3; their lines appear whichever
            // monster was asked for.
            const uint32_t uiKey = kQuest.GetTargetType(i) == 2 ? kTextKind2 : kTextKind3;
            AppendLine(rkOut, "- " + FormatTableText(GetTextByHash(uiKey), {"", MobDisplayName(usTarget)}));
            break;
        }
        default:
            break;
        }
    }
}

// Without the filter usItemId is ignored, which is why BuildQuestText passes kNone. The loop stops
// at the first unused slot.
void QuestTextBuilder::AppendItemLines(const QuestRecord& kQuest, std::string& rkOut, uint16_t usItemId, bool bFilter)
{
    for (int k = 0; k < QuestRecord::kItemObjectiveCount && kQuest.IsItemUsed(k); ++k)
    {
        const uint16_t usItem = kQuest.GetItemId(k);
        if (bFilter && usItem != usItemId)
            continue;
        AppendLine(rkOut, CountLine(Inventory::Get().CountItem(usItem), kQuest.GetItemCount(k), ItemDisplayName(usItem)));
    }
}

void QuestTextBuilder::AppendPlaceLine(const QuestRecord& kQuest, std::string& rkOut)
{
    if (kQuest.HasPlaceObjective())
        AppendLine(rkOut, "- " + FormatTableText(GetTextByHash(kTextPlace), {""}));
}

// ---- Whole texts -------------------------------------------------------------------------------------

const std::string& QuestTextBuilder::BuildQuestText(const QuestRecord& kQuest, uint16_t usMobId)
{
    // Gathered in a local because the Append methods overwrite m_kText. The returned reference is
    // to m_kText, so its content lasts only until the next text is built.
    std::string kOut;
    AppendNameLine(kQuest, kOut);
    AppendLevelLine(kQuest, kOut);
    AppendMobLines(kQuest, kOut, usMobId, true);
    AppendItemLines(kQuest, kOut, kNone, false);
    AppendPlaceLine(kQuest, kOut);
    m_kText = std::move(kOut);
    return m_kText;
}

bool QuestTextBuilder::UpdateMobTooltip(const Char& kChar)
{
    return UpdateMobTooltip(kChar.GetModel().GetMobId(), kChar.GetHandle());
}

bool QuestTextBuilder::UpdateMobTooltip(uint16_t usMobId, uint16_t usHandle)
{
    // While the handle stays the same the text is not rebuilt, so its counts remain those of the
    // moment it was made.
    if (usHandle == m_usLastTooltipChar)
        return false;
    if (const auto& kClear = GetMobTooltipHooks().kClear)
        kClear();
    m_kText.clear();
    std::string kOut;
    uint16_t usLastQuest = kNone;
    uint16_t usLastTarget = kNone;
    for (const QuestTarget& kTarget : GetQuestTargetList())
    {
        const QuestRecord& kQuest = *kTarget.pkQuest;
        // A fresh copy for every target, since FindDropGroupTarget may replace it with the group's
        // monster.
        uint16_t usMob = usMobId;
        uint16_t usRowMob = kNone;
        if (!CoordinateMob(kTarget.uiCoordinateRow, usRowMob) || usRowMob != usMob)
        {
            if (!FindDropGroupTarget(kQuest, usMob))
                continue;
        }
        // A monster has one target entry per place, stored next to each other, so this keeps two
        // places from producing the same block twice.
        if (usMob == usLastTarget && kQuest.GetId() == usLastQuest)
            continue;
        m_usCurrentTarget = kNone;
        if (!IsTargetNeeded(kQuest, usMob))
            continue;
        if (!kOut.empty())
            kOut += "\n";
        AppendNameLine(kQuest, kOut);
        m_usCurrentTarget = usMob;
        usLastQuest = kQuest.GetId();
        usLastTarget = usMob;
        for (int j = 0; j < kQuest.GetDropCount(); ++j)
            if (DropMob(kQuest, j) == m_usCurrentTarget)
                AppendItemLines(kQuest, kOut, DropItem(kQuest, j), true);
        for (int i = 0; i < QuestRecord::kTargetObjectiveCount && kQuest.IsTargetUsed(i); ++i)
            if (kQuest.GetTargetId(i) == m_usCurrentTarget)
                AppendMobLines(kQuest, kOut, m_usCurrentTarget, true);
    }
    m_usLastTooltipChar = usHandle;
    // When no quest needs the monster, m_kText stays empty from the clear above, and the answer is
    // still true because the tooltip has changed.
    if (!kOut.empty())
        m_kText = std::move(kOut);
    return true;
}

void QuestTextBuilder::MobTooltipCorner(float fX, float fY, int32_t iWidth, int32_t iHeight, int32_t& riLeft,
                                        int32_t& riTop)
{
    const int32_t iTextWidth = iWidth - 2 * kTooltipMargin;
    const int32_t iTextHeight = iHeight - 2 * kTooltipMargin;
    // Half the text width rounded down, also for an odd negative width.
    const int32_t iHalf = iTextWidth >= 0 ? iTextWidth / 2 : -((-iTextWidth + 1) / 2);
    // Centres the text over the point and lifts it above. A text of 100 x 20 at (400, 300) gives
    // left 400 - 55 = 345 and top 300 - 58 = 242.
    riLeft = static_cast<int32_t>(fX - static_cast<float>(iHalf + 5));
    riTop = static_cast<int32_t>(fY - static_cast<float>(iTextHeight + 38));
}

bool QuestTextBuilder::DrawMobTooltip(float fX, float fY, float fZ)
{
    const MobTooltipHooks& kHooks = GetMobTooltipHooks();
    float fScreenX = 0.0f;
    float fScreenY = 0.0f;
    // The point is raised above the given position before it is projected. Without a projection,
    // or when it fails, nothing is set or moved.
    if (!kHooks.kProject || !kHooks.kProject(NiPoint3(fX, fY, fZ + kTooltipRaise), fScreenX, fScreenY))
        return false;
    // The text goes in before the size is asked for, so that the corner is worked out from the new
    // text. Size and move hooks are optional, whereas a missing or failing text hook ends the
    // draw.
    if (!kHooks.kSetText || !kHooks.kSetText(m_kText.c_str()))
        return false;
    int32_t iWidth = 0;
    int32_t iHeight = 0;
    if (kHooks.kGetSize)
        kHooks.kGetSize(iWidth, iHeight);
    int32_t iLeft = 0;
    int32_t iTop = 0;
    MobTooltipCorner(fScreenX, fScreenY, iWidth, iHeight, iLeft, iTop);
    if (kHooks.kMoveTo)
        kHooks.kMoveTo(iLeft, iTop);
    return true;
}

// The item information lines that read an item object and the tables around the item row:
// weapon titles, the description with the object's places, periods and times, set lines, and
// the whole compositions of an item and of an NPC shop item.
#include "client/windows/items/ItemInfoLines.h"

#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/stats/ClassMasks.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SetItemLookups.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/data/format/TableRows.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/windows/pattern/GameTextFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace iteminfokeys;
// The placed piece's handle in a furniture item's record.
constexpr uint32_t kFurniturePlacementAt = 3;

// Looks the key up through GetTextByHash; ItemKey2Text below does the same through GetText2ByHash.
// A key belongs to one of the two lookups, so the helper has to match the key's table.
std::string ItemKeyText(uint32_t uiKey, std::initializer_list<GameTextArg> kArgs)
{
    return FormatGameText(GetTextByHash(uiKey), kArgs);
}
std::string ItemKey2Text(uint32_t uiKey, std::initializer_list<GameTextArg> kArgs)
{
    return FormatGameText(GetText2ByHash(uiKey), kArgs);
}

// A terminated text at an offset of a row; empty when the row does not hold it terminated.
std::string ItemRowTextAt(ByteReader kRow, size_t uiOffset)
{
    std::string_view kText;
    // The reader is a copy, so seeking here leaves the caller's position alone. The same holds for
    // the other row helpers below.
    if (!kRow.Seek(uiOffset) || !ReadRowText(kRow, kText))
        return {};
    return std::string(kText);
}

// A text field of a row; empty when the row ends before the field.
std::string ItemRowFieldAt(ByteReader kRow, size_t uiOffset, size_t uiFieldSize)
{
    if (!kRow.Seek(uiOffset))
        return {};
    // The field is cut to what is left of the row: a 32-byte field at byte 98 of a 110-byte row is
    // read as 12 bytes.
    return kRow.FieldText(std::min(uiFieldSize, kRow.Remaining()));
}

// The first row, in row order, whose 32-byte name field at byte 2 equals the name; an empty
// reader when there is none.
template <class TTable>
ByteReader FindRowNamedAt2(const std::string& kName)
{
    const TTable* pkTable = TTable::GetInstance();
    // An empty name is turned away before the scan, because it would otherwise equal the first row
    // whose name field is blank.
    if (pkTable == nullptr || kName.empty())
        return ByteReader(nullptr, 0);
    // This is a linear scan that builds a string per row, so it suits composing a tooltip but not
    // work repeated for many items in a frame.
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (ItemRowFieldAt(kRow, 2, 32) == kName)
            return kRow;
    }
    return ByteReader(nullptr, 0);
}

// Reads a 16-bit value at an offset. The test comes after the read, so a value the row cannot
// supply gives 0; callers cannot tell that from a stored 0 and treat both as "none".
uint16_t ItemRowU16At(ByteReader kRow, size_t uiOffset)
{
    kRow.Seek(uiOffset);
    const uint16_t usValue = kRow.U16();
    return kRow.Ok() ? usValue : 0;
}
uint32_t ItemRowU32At(ByteReader kRow, size_t uiOffset)
{
    kRow.Seek(uiOffset);
    const uint32_t uiValue = kRow.U32();
    return kRow.Ok() ? uiValue : 0;
}

// Wraps a raw title row in a reader bounded by its served length. A null pointer becomes an empty
// reader, so the field helpers answer 0 or an empty text for it.
ByteReader TitleLevelRow(const uint8_t* pucRow)
{
    return pucRow != nullptr ? ByteReader(pucRow, DataTable::GetServedRowLength(pucRow)) : ByteReader(nullptr, 0);
}

// The remaining-time and expiry lines count from this time (the local clock).
void AddNamedRowPeriod(ItemInfoLines& kLines, ByteReader kRow, size_t uiHoursAt)
{
    if (kRow.Size() == 0)
        return;
    // The hours sit at a different offset in each table, so the caller passes it: 98 for a mini
    // house row, 130 for a riding row. Zero hours, stored or unreadable, add no line.
    const uint16_t usHours = ItemRowU16At(kRow, uiHoursAt);
    if (usHours != 0)
        AddPeriodLine(kLines, usHours);
}
}  // namespace

// Takes a snapshot of the player values that the lines are coloured and checked against. Later
// changes of the player do not reach it, so it has to be taken again for each composition that
// should show current values.
ItemInfoViewer ItemInfoViewer::FromPlayer()
{
    const PlayerCharData& kPlayer = PlayerCharData::Get();
    ItemInfoViewer kViewer;
    kViewer.m_uiClass = kPlayer.GetClass();
    kViewer.m_uiLevel = kPlayer.GetLevel();
    kViewer.m_iMoney = kPlayer.GetMoney();
    kViewer.m_iHonour = kPlayer.GetHonourPoints();
    // The points come through a registered function and not from the player data. While none is
    // registered, both tournament members keep their defaults and the shop composition depends on
    // m_bHasTournamentPoints to decide about the token line.
    if (const TournamentPointsSource pfnPoints = PointsSource())
        kViewer.m_bHasTournamentPoints = pfnPoints(kViewer.m_uiTournamentPoints);
    return kViewer;
}

// Returns a reference to the function's own static, so the same call serves to register a source
// and to read it. It starts as null, which FromPlayer tests before calling.
ItemInfoViewer::TournamentPointsSource& ItemInfoViewer::PointsSource()
{
    static TournamentPointsSource s_pfnSource = nullptr;
    return s_pfnSource;
}

// Builds one title line from the mob's name, the title row found for the kill count, the weapon
// kind word and the progress. The result is empty when the item, the mob or the title row is not
// found. The fields used from the title row are the prefix at 3, the word at 19, the threshold at
// 35, a bonus marker at 39 and the bonus at 41.
std::string FormatWeaponTitleText(uint16_t usMobId, uint32_t uiKillCount, uint16_t usItemId)
{
    const MobInfoTable* pkMobs = MobInfoTable::GetInstance();
    ItemInfoDetails kItem;
    if (pkMobs == nullptr || !ItemInfoDetails::Find(usItemId, kItem))
        return {};
    const ByteReader kMob = pkMobs->GetReaderById(usMobId);
    if (kMob.Size() == 0)
        return {};
    // Starts at -1 so that a lookup that leaves the level unset is caught by the test below.
    int iLevel = -1;
    const uint8_t* pucNext = WeaponTitleData.FindByCount(usMobId, uiKillCount, &iLevel);
    if (pucNext == nullptr || iLevel < 0)
        return {};
    const ByteReader kNext = TitleLevelRow(pucNext);
    // Level 0 has no row before it; its progress is then counted from zero kills.
    const uint8_t* pucPrevious = iLevel > 0 ? WeaponTitleData.GetByIndex(usMobId, iLevel - 1) : nullptr;

    // Progress in percent between the previous level's threshold and the next one's (unsigned).
    const uint32_t uiNextThreshold = ItemRowU32At(kNext, 35);
    uint32_t uiProgress = 0;
    if (pucPrevious != nullptr)
    {
        const uint32_t uiPreviousThreshold = ItemRowU32At(TitleLevelRow(pucPrevious), 35);
        // With thresholds 100 and 300 and 150 kills this is (150 - 100) * 100 = 5000, and 5000 /
        // 200 shows 25%.
        const uint32_t uiDone = (uiKillCount - uiPreviousThreshold) * 100u;
        // Two equal thresholds would divide by zero, so the next threshold alone becomes the
        // divisor, and when that is 0 as well nothing is divided.
        if (uiNextThreshold != uiPreviousThreshold)
            uiProgress = uiDone / (uiNextThreshold - uiPreviousThreshold);
        else
            uiProgress = uiNextThreshold != 0 ? uiDone / uiNextThreshold : uiDone;
    }
    else
        uiProgress = uiNextThreshold != 0 ? uiKillCount * 100u / uiNextThreshold : uiKillCount * 100u;

    // From level 9 on, or at the mob's last level if that comes sooner, the mastered text takes
    // the place of the percentage.
    const std::string kProgress = iLevel < 9 && iLevel < WeaponTitleData.GetLastLevel(usMobId)
                                      ? FormatGameText("%d%%", {static_cast<int64_t>(uiProgress)})
                                      : std::string(GetTextByHash(kWeaponTitleMastered));
    const std::string kMobName = ItemRowTextAt(kMob, 34);
    const std::string kPrefix = ItemRowFieldAt(kNext, 3, 16);
    const std::string kWord = ItemRowFieldAt(kNext, 19, 16);
    const std::string_view kKind = kItem.m_kWeaponKindWord;
    // A zero here marks a title without a bonus, whose line is built from a plain format. The
    // variants with and without a prefix are separate so that an empty prefix leaves no leading
    // blank.
    if (ItemRowU16At(kNext, 39) == 0)
    {
        if (kPrefix.empty())
            return FormatGameText("%s %s %s: %s", {kMobName, kWord, kKind, kProgress});
        return FormatGameText("%s %s %s %s: %s", {kPrefix, kMobName, kWord, kKind, kProgress});
    }
    // 1000 stands for no change and ten steps make one unit: 1150 gives 15, 900 gives -10.
    const int64_t iBonus = (int64_t{ItemRowU16At(kNext, 41)} - 1000) / 10;
    if (kPrefix.empty())
        return ItemKeyText(kWeaponTitleBonus, {kMobName, kWord, kKind, kProgress, iBonus});
    return ItemKeyText(kWeaponTitlePrefixBonus, {kPrefix, kMobName, kWord, kKind, kProgress, iBonus});
}

// Writes a line for each used title slot of an item of class 5, then the maker's name. Other
// classes, a null item and a full list add nothing.
void AddWeaponTitleLines(ItemInfoLines& kLines, const ItemObject* pkItem)
{
    if (pkItem == nullptr || pkItem->GetItemClass() != 5 || kLines.IsFull())
        return;
    const ItemRecord& kRecord = pkItem->GetRecord();
    bool bWritten = false;
    for (const uint32_t uiSlot : kWeaponTitleSlotOffsets)
    {
        // A slot holds the mob id in two bytes followed by the kill count in four. kNoItemId marks
        // an unused slot, which is skipped without ending the loop, so used slots need not be
        // adjacent.
        const uint16_t usMob = RecordU16(kRecord, uiSlot);
        if (usMob == kNoItemId)
            continue;
        // The count shares its four bytes with other bits, so it is masked before it is used as a
        // number.
        kLines.Write(FormatWeaponTitleText(usMob, RecordU32(kRecord, uiSlot + 2) & kWeaponTitleCountMask,
                                           pkItem->GetItemId()));
        bWritten = true;
    }
    // Without any used slot the maker's line is left out too.
    if (!bWritten)
        return;
    kLines.Separator();
    // The maker's name runs from byte 25 to its terminator, never past the record.
    constexpr size_t kMakerAt = 25;
    const char* pcMaker = reinterpret_cast<const char*>(kRecord.data() + kMakerAt);
    // The length is bounded by the record because a name that fills the space up to the record's
    // end has no terminator.
    const std::string_view kMaker(pcMaker, strnlen(pcMaker, kRecord.size() - kMakerAt));
    kLines.Write(ItemKeyText(kWeaponMaker, {kMaker}));
}

// Writes the description, then what the object's own record adds by item class, then the cooldown
// and the class 24 value. With a null item the description and the separators remain, which is how
// the shop composition uses it.
void AddDescriptionLines(ItemInfoLines& kLines, std::string_view kDescription, const ItemObject* pkItem,
                         const ItemTextWrap& kWrap, std::time_t tNow)
{
    if (kLines.IsFull())
        return;
    kLines.Separator();
    // A single dash means that the item has no description; FindItemDescription hands it out as
    // its default.
    if (kDescription != "-")
    {
        // The wrap function splits the text into lines. When none is set the description is not
        // written at all, and a failed write ends the loop since the later pieces would not fit
        // either.
        if (kWrap)
            for (const std::string& kPiece : kWrap(kDescription))
                if (!kLines.Write(kPiece))
                    break;
        kLines.Separator();
    }
    if (pkItem != nullptr)
    {
        const ItemRecord& kRecord = pkItem->GetRecord();
        const ItemInfoColumns* pkInfo = pkItem->GetInfo();
        // The mini house, furniture and riding tables are searched by this internal name. An item
        // without info gives an empty name, which finds no row.
        const std::string kName = pkInfo != nullptr ? pkInfo->acInternalName : "";
        switch (pkItem->GetItemClass())
        {
        case 13:
            AddSavedLocationLines(kLines, kRecord.data(), kRecord.size());
            break;
        case 18:
            AddNamedRowPeriod(kLines, FindRowNamedAt2<MiniHouseTable>(kName), 98);
            break;
        case 9:
        {
            const ByteReader kFurniture = FindRowNamedAt2<MiniHouseFurnitureTable>(kName);
            // This leaves the switch and not the function, so the general expiry test after the
            // switch still runs for furniture without a row.
            if (kFurniture.Size() == 0)
                break;
            const uint32_t uiKind = ItemRowU32At(kFurniture, 98);
            if (uiKind == 0 && ItemRowFieldAt(kFurniture, 66, 32) == "MINIGAME")
            {
                // An empty line carries the stake in coin row 0.
                int64_t iStake = 0;
                // The stake is an 8-byte value at byte 30 of the record. It is copied because that
                // offset is not a multiple of eight.
                std::memcpy(&iStake, kRecord.data() + 30, sizeof(iStake));
                // The coin row is tied to the line just written, one before the cursor. If the
                // write fails there is no such line, so no coin row is shown.
                if (kLines.Write(""))
                    kLines.ShowCoinRow(0, kLines.GetCursor() - 1, iStake, true);
            }
            else if (uiKind == 1)
                AddExpiryLines(kLines, RecordU32(kRecord, 5), tNow);
            break;
        }
        case 23:
            AddNamedRowPeriod(kLines, FindRowNamedAt2<RidingTable>(kName), 130);
            break;
        default:
            break;
        }
        // Runs for every class, after the class's own lines. A negative offset means that this
        // item keeps no expiry date.
        if (pkItem->GetExpiryOffset() >= 0)
            AddExpiryLines(kLines, RecordU32(kRecord, static_cast<uint32_t>(pkItem->GetExpiryOffset())), tNow);
    }
    kLines.Separator();
    if (pkItem != nullptr)
    {
        ItemInfoDetails kRow;
        // A skill name of "-" or an empty one means that the item starts no skill and so has no
        // cooldown to show.
        if (ItemInfoDetails::Find(pkItem->GetItemId(), kRow) && kRow.m_kSkillName != "-" && !kRow.m_kSkillName.empty())
            if (const uint8_t* pucSkill = LookupNamedRecord(kRow.m_kSkillName.c_str()))
            {
                uint16_t usSkillId = 0;
                // The skill id is the first two bytes of the named record.
                std::memcpy(&usSkillId, pucSkill, sizeof(usSkillId));
                const float fSeconds = GetCooldownRemaining(usSkillId);
                // The cap keeps the conversion in range: 4,000,000 s is 4,000,000,000 ms, which
                // still fits 32 bits, while converting a larger float would be undefined. 2.5 s
                // gives 2500. A remainder under one millisecond becomes 0 and writes no line.
                const uint32_t uiMs = fSeconds > 0.0f ? static_cast<uint32_t>(std::min(fSeconds, 4.0e6f) * 1000.0f) : 0;
                if (uiMs != 0)
                    kLines.Write(FormatGameText("%s: %s", {std::string_view(GetTextByHash(kCoolDown)), FormatDuration(uiMs)}));
            }
        // The value is four bytes at byte 2 of the record and is signed, so it passes through
        // int32_t before it is widened: 0xFFFFFFFF prints as -1.
        if (pkItem->GetItemClass() == 24)
            kLines.Write(FormatGameText("%s %d", {std::string_view(GetTextByHash(kClass24Value)),
                                                 static_cast<int64_t>(static_cast<int32_t>(RecordU32(pkItem->GetRecord(), 2)))}));
    }
    kLines.Separator();
}

// Lists the set's name, its members and its bonuses. The members have to come first, because that
// loop counts the worn pieces which decide the colour of the bonus lines.
void AddSetItemLines(ItemInfoLines& kLines, const ItemInfoDetails& kRow)
{
    if (!kRow.IsSetItem() || kLines.IsFull())
        return;
    const char* pcSet = kRow.m_kSetName.c_str();
    if (const uint8_t* pucView = FindSetItemView(pcSet))
    {
        const ByteReader kView(pucView, DataTable::GetServedRowLength(pucView));
        kLines.Write(FormatGameText("[%s]", {ItemRowTextAt(kView, 32)}), kLineSetName);
    }
    kLines.Write(" ");
    kLines.Write(GetText2ByHash(kSetMembers));

    uint32_t uiWorn = 0;
    if (const ItemInfoTable* pkItems = ItemInfoTable::GetInstance())
        for (uint32_t i = 0; i < pkItems->GetRowCount() && !kLines.IsFull(); ++i)
        {
            ItemInfoDetails kMember;
            if (!ItemInfoDetails::Read(pkItems->GetRowReader(i), kMember) || kMember.m_kSetName != kRow.m_kSetName)
                continue;
            LineColour kColour = kLineWhite;
            for (uint32_t uiSlot = 0; uiSlot < kEquipSlots; ++uiSlot)
            {
                const ItemObject* pkWorn = Inventory::Get().GetItem(kInvEquipment, uiSlot);
                // A member is yellow as soon as an equipment slot holds its item id. Each matching
                // slot adds one to the count compared with the bonuses below.
                if (pkWorn != nullptr && pkWorn->GetItemId() == kMember.m_usItemId)
                {
                    kColour = kLineYellow;
                    ++uiWorn;
                }
            }
            kLines.Write(kMember.m_kDisplayName, kColour);
        }

    std::vector<SetItemBonusRow> kBonuses;
    CollectSetBonuses(pcSet, kBonuses);
    // The outer loop puts the bonuses in order of pieces needed, whatever their order in the
    // table. Bonuses for fewer than 2 or more than 5 pieces are not listed.
    for (uint32_t n = 2; n <= 5; ++n)
        for (const SetItemBonusRow& kBonus : kBonuses)
        {
            if (kBonus.m_ucMembersNeeded != n || kLines.IsFull())
                continue;
            // With 3 pieces worn the bonuses for 2 and 3 are highlighted and those for 4 and 5
            // stay white.
            const bool bReached = uiWorn >= n;
            kLines.Write(" ");
            kLines.Write(ItemKey2Text(kSetBonus, {int64_t{n}}), bReached ? kLineLightBlue : kLineWhite);
            if (const uint8_t* pucEffect = FindSetItemEffect(kBonus.m_pcEffectName))
            {
                const ByteReader kEffect(pucEffect, DataTable::GetServedRowLength(pucEffect));
                kLines.Write(ItemRowTextAt(kEffect, 32), bReached ? kLineYellow : kLineWhite);
            }
        }
    kLines.Write(" ");
}

// Returns whether the item has a view row, not whether it has a text. A row whose text at byte 278
// cannot be read still gives true, with the description left at "-".
bool FindItemDescription(uint16_t usItemId, std::string& rkDescription)
{
    rkDescription = "-";
    const ItemViewInfoTable* pkViews = ItemViewInfoTable::GetInstance();
    if (pkViews == nullptr || usItemId == kNoItemId)
        return false;
    const ByteReader kView = pkViews->GetReaderById(usItemId);
    if (kView.Size() == 0)
        return false;
    std::string_view kText;
    ByteReader kAt = kView;
    if (kAt.Seek(278) && ReadRowText(kAt, kText))
        rkDescription = std::string(kText);
    return true;
}

namespace
{
// The item information lines of a row with the object's bonuses and stats.
void AddItemRowLines(ItemInfoLines& kLines, const ItemInfoDetails& kRow, uint32_t uiUpgradeLevel,
                     const ItemObject* pkItem, const ItemInfoViewer& kViewer)
{
    // The bonuses start from the item's upgrade row and level; an object of class 5 adds its
    // weapon title bonus to them below.
    ItemInfoBonuses kBonuses = ReadUpgradeBonuses(kRow.m_usUpgradeRow, uiUpgradeLevel);
    ItemStatInputs kStats;
    GradeItemStats kGrade;
    if (GradeItemStats::FindByName(kRow.m_kInternalName, kGrade))
        kStats.m_pkGrade = &kGrade;
    if (pkItem != nullptr)
    {
        const ItemRecord& kRecord = pkItem->GetRecord();
        if (pkItem->GetItemClass() == 5)
            kBonuses.m_uiWeaponTitle = ReadWeaponTitleBonus(kRecord.data(), kRecord.size());
        kStats.m_aiOptions = ReadItemOptionValues(kRecord.data(), kRecord.size(), pkItem->GetOptionListOffset());
        const int32_t iMarks = pkItem->GetStatMarksOffset();
        // The five enhancements are signed 16-bit values in a row, so an offset of 20 reads bytes
        // 20, 22, 24, 26 and 28. A negative offset means that the item has none.
        if (iMarks >= 0)
            for (uint32_t k = 0; k < 5; ++k)
                kStats.m_aiEnhancements[k] = static_cast<int16_t>(RecordU16(kRecord, static_cast<uint32_t>(iMarks) + 2 * k));
        if (const auto* pkCharged = dynamic_cast<const ChargedValueItem*>(pkItem))
        {
            kStats.m_bHasCharge = true;
            kStats.m_uiChargeValue = pkCharged->GetValue();
            kStats.m_uiChargeCapacity = pkCharged->GetChargedValue();
        }
    }
    char acClasses[256] = {};
    FormatAllowedClasses(kRow.m_uiClassMask, acClasses, sizeof(acClasses));
    AddItemInfoLines(kLines, kRow, uiUpgradeLevel, kBonuses, kStats, kViewer, acClasses);
}
}  // namespace

// Composes the full tooltip of an item. A null object gives the lines of the table row without
// those read from a record.
bool ComposeItemLines(ItemInfoLines& kLines, uint16_t usItemId, uint32_t uiUpgradeLevel, const ItemObject* pkItem,
                      const ItemComposeContext& kContext)
{
    ItemInfoDetails kRow;
    std::string kDescription;
    // Both lookups run before the first line is written, so a false result leaves the list
    // untouched.
    if (!ItemInfoDetails::Find(usItemId, kRow) || !FindItemDescription(usItemId, kDescription))
        return false;
    AddItemRowLines(kLines, kRow, uiUpgradeLevel, pkItem, kContext.m_kViewer);
    // A furniture item (its name has a MiniHouseFurniture row) placed in the house carries the
    // piece's handle in bytes 3-4 of its record (0xFFFF while it is not placed).
    if (pkItem != nullptr && FindRowNamedAt2<MiniHouseFurnitureTable>(kRow.m_kInternalName).Size() != 0)
    {
        const uint16_t usPlaced = RecordU16(pkItem->GetRecord(), kFurniturePlacementAt);
        if (usPlaced != 0xFFFF)
            kLines.SetFurnitureMark(usPlaced);
    }
    AddWeaponTitleLines(kLines, pkItem);
    AddDescriptionLines(kLines, kDescription, pkItem, kContext.m_kWrap, kContext.m_tNow);
    AddSetItemLines(kLines, kRow);
    return true;
}

// Composes a shop entry, for which no object exists yet: the shared helpers get a null item, and
// the lines on learning classes and price follow. An already full list counts as failure here.
bool ComposeShopItemLines(ItemInfoLines& kLines, uint16_t usItemId, uint32_t uiUpgradeLevel, uint32_t uiCount,
                          int64_t iUnitPrice, const ItemComposeContext& kContext)
{
    ItemInfoDetails kRow;
    std::string kDescription;
    if (kLines.IsFull() || !ItemInfoDetails::Find(usItemId, kRow) || !FindItemDescription(usItemId, kDescription))
        return false;
    const ItemInfoViewer& kViewer = kContext.m_kViewer;
    AddItemRowLines(kLines, kRow, uiUpgradeLevel, nullptr, kViewer);
    AddDescriptionLines(kLines, kDescription, nullptr, kContext.m_kWrap, kContext.m_tNow);

    // A skill book: the classes that may learn its skill.
    if (const uint8_t* pucSkill = LookupNamedRecord(kRow.m_kInternalName.c_str());
        pucSkill != nullptr && ActiveSkillViewTable::GetInstance() != nullptr &&
        FindRowNamedAt2<ActiveSkillViewTable>(kRow.m_kInternalName).Size() != 0)
    {
        const ByteReader kSkill(pucSkill, DataTable::GetServedRowLength(pucSkill));
        const uint32_t uiMask = ItemRowU32At(kSkill, 239);
        char acClasses[256] = {};
        FormatAllowedClasses(uiMask, acClasses, sizeof(acClasses));
        // Bit n of the mask stands for class n, so class 3 needs bit 0x08. The range test comes
        // first because shifting a 32-bit value by 32 or more is undefined.
        const bool bAllowed = kViewer.m_uiClass < 32 && ((uiMask >> kViewer.m_uiClass) & 1) != 0;
        kLines.Write(ItemKeyText(kSkillBookClasses, {std::string_view(acClasses)}), bAllowed ? kLineWhite : kLineRed);
        kLines.Write(" ");
    }
    if (kRow.m_uiHonourPrice != 0 && kRow.m_uiTokenPrice == 0)
    {
        // Multiplied in 64 bits, since count times price can exceed 32 bits.
        const int64_t iHonour = int64_t{uiCount} * kRow.m_uiHonourPrice;
        kLines.Write(FormatGameText("%s: %d", {std::string_view(GetTextByHash(kHonourPrice)), iHonour}),
                     iHonour < kViewer.m_iHonour ? kLineWhite : kLineRed);
        kLines.Write(" ");
    }
    // A token price replaces the money price, so such an item returns before the token line is
    // written. An honour price does not: its line is followed by the money lines.
    if (kRow.m_uiTokenPrice == 0)
    {
        AddPriceLines(kLines, uiCount, iUnitPrice, ItemPriceMode::ShopBuy, kViewer);
        return true;
    }
    // Without known points there is nothing to compare with, and the token line is left out.
    if (kViewer.m_bHasTournamentPoints)
    {
        kLines.Write(ItemKey2Text(kTokenPrice, {static_cast<int64_t>(kRow.m_uiTokenPrice)}),
                     kRow.m_uiTokenPrice < kViewer.m_uiTournamentPoints ? kLineWhite : kLineRed);
        kLines.Write(" ");
    }
    return true;
}

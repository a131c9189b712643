/*
 * Runs the same checks over a whole family of table classes and compares them with the table
 * catalogue. MakeCatalogueCase turns a class's static constants and functions into plain values
 * and function pointers, and AllCatalogueCases lists the results, so tests can loop over classes
 * with different bases. The load tests write a small file for a case, load it through the stored
 * pointer and look at the result; the others compare constants and need no files. Loaded tables
 * and the digest store are shared state, so the fixture releases and resets them.
 */
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/ColorInfoTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/catalogue/TableCatalogue.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
// What the catalogue test needs of one table class, whatever its base.
struct CatalogueCase
{
    // This name is spelled out by the test and also names the file written to the test folder;
    // m_pcClassFileName is the class's own constant. Keeping both lets the last test compare them.
    const char* m_pcFileName;
    uint32_t m_uiLayoutId;
    uint32_t m_uiMinRowLength;
    // Points at the object GetRowRule() returns, not at a copy, so the last test can compare the
    // address of its text list.
    const TableRowRule* m_pkRule;
    bool m_bIndexed;
    bool (*m_pfnLoad)(const char*);
    void (*m_pfnRelease)();
    // Null for classes without IndexedTableFile as a base, so m_bIndexed has to be checked before
    // calling it.
    const uint8_t* (*m_pfnGetById)(uint16_t);
    // Gives 0 when the class has no instance, so it can also be called before a load or after a
    // release.
    uint32_t (*m_pfnRowCount)();
    TableId m_eId;
    const char* m_pcClassFileName;
};

// Builds the case from T's static members. The braces fill CatalogueCase by position, so their
// order must follow the order of its fields. Lambdas without captures convert to the plain
// function pointers the fields need.
template <class T>
CatalogueCase MakeCatalogueCase(const char* pcFileName)
{
    CatalogueCase kCase{pcFileName, T::kLayoutId, T::kMinRowLength, &T::GetRowRule(), std::is_base_of_v<IndexedTableFile, T>,
                        &T::Load, &T::Release, nullptr,
                        []() -> uint32_t { return T::GetInstance() != nullptr ? T::GetInstance()->GetRowCount() : 0; },
                        T::kId, T::kFileName};
    // The constexpr test drops this branch for classes without the indexed base, so they need no
    // GetById. The lambda does not test GetInstance() for null: a load must have created the
    // instance before the call.
    if constexpr (std::is_base_of_v<IndexedTableFile, T>)
        kCase.m_pfnGetById = [](uint16_t usId) -> const uint8_t* { return T::GetInstance()->GetById(usId); };
    return kCase;
}

// The one list of classes that the loops here and TearDown share. A class left out would miss the
// load checks and the release; the last test catches that by comparing the number of distinct ids
// with kTableCount.
std::vector<CatalogueCase> AllCatalogueCases()
{
    return {
        MakeCatalogueCase<RaceNameInfoTable>("RaceNameInfo.qzt"),
        MakeCatalogueCase<MobViewInfoTable>("MobViewInfo.qzt"),
        MakeCatalogueCase<NPCViewInfoTable>("NPCViewInfo.qzt"),
        MakeCatalogueCase<RidingTable>("Riding.qzt"),
        MakeCatalogueCase<MobCoordinateTable>("MobCoordinate.qzt"),
        MakeCatalogueCase<ItemInfoTable>("ItemInfo.qzt"),
        MakeCatalogueCase<SetItemTable>("SetItem.qzt"),
        MakeCatalogueCase<SetItemViewTable>("SetItemView.qzt"),
        MakeCatalogueCase<SetItemEffectTable>("SetItemEffect.qzt"),
        MakeCatalogueCase<UpgradeInfoTable>("UpgradeInfo.qzt"),
        MakeCatalogueCase<KingdomQuestDescTable>("KingdomQuestDesc.qzt"),
        MakeCatalogueCase<HairInfoTable>("HairInfo.qzt"),
        MakeCatalogueCase<HairColorInfoTable>("HairColorInfo.qzt"),
        MakeCatalogueCase<FaceInfoTable>("FaceInfo.qzt"),
        MakeCatalogueCase<WeaponAttribTable>("WeaponAttrib.qzt"),
        MakeCatalogueCase<AbStateTable>("AbState.qzt"),
        MakeCatalogueCase<AbStateViewTable>("AbStateView.qzt"),
        MakeCatalogueCase<SubAbStateTable>("SubAbState.qzt"),
        MakeCatalogueCase<DamageSoundInfoTable>("DamageSoundInfo.qzt"),
        MakeCatalogueCase<ProduceTable>("Produce.qzt"),
        MakeCatalogueCase<ProduceViewTable>("ProduceView.qzt"),
        MakeCatalogueCase<GatherTable>("Gather.qzt"),
        MakeCatalogueCase<NpcDialogDataTable>("NpcDialogData.qzt"),
        MakeCatalogueCase<GradeItemOptionTable>("GradeItemOption.qzt"),
        MakeCatalogueCase<UpEffectTable>("UpEffect.qzt"),
        MakeCatalogueCase<ItemDismantleTable>("ItemDismantle.qzt"),
        MakeCatalogueCase<MiniHouseTable>("MiniHouse.qzt"),
        MakeCatalogueCase<ItemShopViewTable>("ItemShopView.qzt"),
        MakeCatalogueCase<ChargedEffectTable>("ChargedEffect.qzt"),
        MakeCatalogueCase<MiniHouseFurnitureTable>("MiniHouseFurniture.qzt"),
        MakeCatalogueCase<MiniHouseObjAniTable>("MiniHouseObjAni.qzt"),
        MakeCatalogueCase<MiniHouseEndureTable>("MiniHouseEndure.qzt"),
        MakeCatalogueCase<WorldMapAvatarInfoTable>("WorldMapAvatarInfo.qzt"),
        MakeCatalogueCase<MiniHouseFurnitureObjEffectTable>("MiniHouseFurnitureObjEffect.qzt"),
        MakeCatalogueCase<TownPortalTable>("TownPortal.qzt"),
        MakeCatalogueCase<GuildTournamentSkillDescTable>("GuildTournamentSkillDesc.qzt"),
        MakeCatalogueCase<GuildTournamentSkillTable>("GuildTournamentSkill.qzt"),
        MakeCatalogueCase<GuildTournamentRequireTable>("GuildTournamentRequire.qzt"),
        MakeCatalogueCase<ActionEffectInfoTable>("ActionEffectInfo.qzt"),
        MakeCatalogueCase<DiceDividindTable>("DiceDividind.qzt"),
        MakeCatalogueCase<MHEmotionTable>("MHEmotion.qzt"),
        MakeCatalogueCase<MobKillAnnounceTextTable>("MobKillAnnounceText.qzt"),
        MakeCatalogueCase<GTIViewTable>("GTIView.qzt"),
        MakeCatalogueCase<DamageEffectTable>("DamageEffect.qzt"),
        MakeCatalogueCase<ClassNameTable>("ClassName.qzt"),
        MakeCatalogueCase<MobInfoTable>("MobInfo.qzt"),
        MakeCatalogueCase<MapInfoTable>("MapInfo.qzt"),
        MakeCatalogueCase<MapViewInfoTable>("MapViewInfo.qzt"),
        MakeCatalogueCase<ItemViewInfoTable>("ItemViewInfo.qzt"),
        MakeCatalogueCase<ActionViewInfoTable>("ActionViewInfo.qzt"),
        MakeCatalogueCase<ColorInfoTable>("ColorInfo.qzt"),
        MakeCatalogueCase<EffectViewInfoTable>("EffectViewInfo.qzt"),
        MakeCatalogueCase<SlanderFilterTable>("SlanderFilter.qzt"),
        MakeCatalogueCase<EmotionFilterTable>("EmotionFilter.qzt"),
        MakeCatalogueCase<BadNameFilterTable>("BadNameFilter.qzt"),
        MakeCatalogueCase<ActiveSkillTable>("ActiveSkill.qzt"),
        MakeCatalogueCase<ActiveSkillViewTable>("ActiveSkillView.qzt"),
        MakeCatalogueCase<PassiveSkillTable>("PassiveSkill.qzt"),
        MakeCatalogueCase<PassiveSkillViewTable>("PassiveSkillView.qzt")
    };
}

// A row of the class's least length whose first byte (and u16) is the key and whose text fields
// hold short terminated texts.
TableRowBuilder CatalogueRow(const CatalogueCase& kCase, uint8_t ucKey, uint32_t uiLength)
{
    // Zero fill makes the key read the same as one byte or as a little-endian u16: key 5 is stored
    // as 05 00. It also ends the texts set below. uiLength must be at least 1, as byte 0 is
    // written without a check.
    std::vector<uint8_t> kBytes(uiLength, 0);
    kBytes[0] = ucKey;
    for (const TableTextField& kText : kCase.m_pkRule->m_kTexts)
    {
        // Writes the letter only if a zero byte can follow it inside the row. ItemInfo has a text
        // at offset 2, so a 4-byte row gets 'n' and a terminator, while a 2-byte row is left
        // alone. ClassName's text at offset 5 of a 6-byte row stays a lone zero, an empty text. A
        // text at offset 0, as in SlanderFilter, overwrites the key byte, which is not looked up
        // in a table without a key.
        if (kText.m_uiOffset + 1 < uiLength)
            kBytes[kText.m_uiOffset] = 'n';
    }
    TableRowBuilder kRow;
    kRow.PutBytes(kBytes.data(), kBytes.size());
    return kRow;
}
}

// Isolates the tests from the static tables, the digest store and the debug hook. GoogleTest
// builds a new fixture object for each test, so the folder member is new each time too.
class TableCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataFileChecksums::GetInstance().Reset();
        // The tests refuse many files on purpose, and a refusal can write debug text, so an empty
        // hook swallows it. The earlier hook is kept for TearDown to put back.
        m_kPreviousHook = os::SetDebugOutputHook([](const char*) {});
    }
    void TearDown() override
    {
        // Goes through the whole list, not just what a test loaded, so Release has to accept a
        // class that has no instance.
        for (const CatalogueCase& kCase : AllCatalogueCases())
            kCase.m_pfnRelease();
        os::SetDebugOutputHook(std::move(m_kPreviousHook));
        DataFileChecksums::GetInstance().Reset();
    }
    TableTestFolder m_kFolder;
    os::DebugOutputHook m_kPreviousHook;
};

TEST_F(TableCatalogueTest, EveryClassLoadsItsOwnLayoutAndRefusesOthers)
{
    for (const CatalogueCase& kCase : AllCatalogueCases())
    {
        SCOPED_TRACE(kCase.m_pcFileName);
        // Listed files count in the digest store, which refuses them after 25 stores.
        DataFileChecksums::GetInstance().Reset();
        // Tables with a small or zero minimum get a row of 4 bytes, room for a u16 key and a short
        // text; MapInfo keeps its 54.
        const uint32_t uiLength = kCase.m_uiMinRowLength > 4 ? kCase.m_uiMinRowLength : 4;
        // Layout id 44 also belongs to SetItemView, SlanderFilter and EmotionFilter, so these get
        // 54 rows as well, which their loads must accept.
        const int iRows = kCase.m_uiLayoutId == 44 ? 54 : 3;  // the colour table needs its 54 rows
        DataTableWriter kWriter(kCase.m_uiLayoutId);
        // The keys are odd from 5 up: 5, 7, 9 and so on, reaching 111 with 54 rows, which still
        // fits a byte. Key 7 is thus present and key 6 falls in a gap.
        for (int i = 0; i < iRows; ++i)
            kWriter.AddRow(CatalogueRow(kCase, static_cast<uint8_t>(5 + 2 * i), uiLength));
        const std::string kPath = m_kFolder.Path(kCase.m_pcFileName);
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        EXPECT_TRUE(kCase.m_pfnLoad(kPath.c_str()));
        EXPECT_EQ(kCase.m_pfnRowCount(), static_cast<uint32_t>(iRows));
        if (kCase.m_bIndexed)
        {
            EXPECT_NE(kCase.m_pfnGetById(7), nullptr);
            EXPECT_EQ(kCase.m_pfnGetById(6), nullptr);
        }

        // The rows and the path stay the same and only the layout id changes, for MapInfo from 403
        // to 404, so the id alone must cause the refusal.
        kWriter.SetLayoutId(kCase.m_uiLayoutId + 1);
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        EXPECT_FALSE(kCase.m_pfnLoad(kPath.c_str()));
    }
}

TEST_F(TableCatalogueTest, RowsBelowTheStatedLengthAreRefused)
{
    for (const CatalogueCase& kCase : AllCatalogueCases())
    {
        // A zero minimum gives no length to fall short of, and 0 - 1 would wrap round to a huge
        // unsigned length further down.
        if (kCase.m_uiMinRowLength == 0)
            continue;
        SCOPED_TRACE(kCase.m_pcFileName);
        DataFileChecksums::GetInstance().Reset();
        DataTableWriter kWriter(kCase.m_uiLayoutId);
        // The first row is long enough, so the failure has to come from the second. For MapInfo
        // they are 54 and 53 bytes, for MobViewInfo 4 and 1.
        kWriter.AddRow(CatalogueRow(kCase, 5, kCase.m_uiMinRowLength > 4 ? kCase.m_uiMinRowLength : 4));
        kWriter.AddRow(CatalogueRow(kCase, 7, kCase.m_uiMinRowLength - 1));
        const std::string kPath = m_kFolder.Path(kCase.m_pcFileName);
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        EXPECT_FALSE(kCase.m_pfnLoad(kPath.c_str()));
        // A refused file must leave no rows to serve, not even the good first one.
        EXPECT_EQ(kCase.m_pfnRowCount(), 0u);
    }
}

// Holds a second, hand-written copy of the catalogue's facts, so an accidental change to an id,
// name, layout, row length or key type shows up as a mismatch. An intended change has to be made
// in both places.
TEST_F(TableCatalogueTest, EveryEntryHoldsItsTablesFacts)
{
    struct Expected
    {
        TableId m_eId;
        const char* m_pcClassName;
        const char* m_pcFileName;
        uint32_t m_uiLayoutId;
        // 0 means that the table states no least row length.
        uint32_t m_uiMinRowLength;
        // None marks a table without lookup by id; U16 and U8 give the width of the key at the
        // start of the row.
        TableKey m_eKey;
    };
    const Expected kExpected[] = {
        {TableId::RaceNameInfo, "RaceNameInfoTable", "RaceNameInfo.qzt", 148, 0, TableKey::None},
        {TableId::MobViewInfo, "MobViewInfoTable", "MobViewInfo.qzt", 1196, 2, TableKey::U16},
        {TableId::NPCViewInfo, "NPCViewInfoTable", "NPCViewInfo.qzt", 15482, 0, TableKey::None},
        {TableId::Riding, "RidingTable", "Riding.qzt", 5585, 2, TableKey::U16},
        {TableId::MobCoordinate, "MobCoordinateTable", "MobCoordinate.qzt", 257, 2, TableKey::U16},
        {TableId::ItemInfo, "ItemInfoTable", "ItemInfo.qzt", 50629, 3, TableKey::U16},
        {TableId::SetItem, "SetItemTable", "SetItem.qzt", 90, 0, TableKey::None},
        {TableId::SetItemView, "SetItemViewTable", "SetItemView.qzt", 44, 0, TableKey::None},
        {TableId::SetItemEffect, "SetItemEffectTable", "SetItemEffect.qzt", 529, 0, TableKey::None},
        {TableId::UpgradeInfo, "UpgradeInfoTable", "UpgradeInfo.qzt", 2622, 2, TableKey::U16},
        {TableId::KingdomQuestDesc, "KingdomQuestDescTable", "KingdomQuestDesc.qzt", 30, 0, TableKey::None},
        {TableId::HairInfo, "HairInfoTable", "HairInfo.qzt", 13583, 0, TableKey::None},
        {TableId::HairColorInfo, "HairColorInfoTable", "HairColorInfo.qzt", 197, 0, TableKey::None},
        {TableId::FaceInfo, "FaceInfoTable", "FaceInfo.qzt", 571, 0, TableKey::None},
        {TableId::WeaponAttrib, "WeaponAttribTable", "WeaponAttrib.qzt", 14, 0, TableKey::None},
        {TableId::AbState, "AbStateTable", "AbState.qzt", 3906, 2, TableKey::U16},
        {TableId::AbStateView, "AbStateViewTable", "AbStateView.qzt", 5667, 2, TableKey::U16},
        {TableId::SubAbState, "SubAbStateTable", "SubAbState.qzt", 1162, 2, TableKey::U16},
        {TableId::DamageSoundInfo, "DamageSoundInfoTable", "DamageSoundInfo.qzt", 3829, 0, TableKey::None},
        {TableId::Produce, "ProduceTable", "Produce.qzt", 6303, 0, TableKey::None},
        {TableId::ProduceView, "ProduceViewTable", "ProduceView.qzt", 1030, 0, TableKey::None},
        {TableId::Gather, "GatherTable", "Gather.qzt", 972, 0, TableKey::None},
        {TableId::NpcDialogData, "NpcDialogDataTable", "NpcDialogData.qzt", 68, 2, TableKey::U16},
        {TableId::GradeItemOption, "GradeItemOptionTable", "GradeItemOption.qzt", 970, 0, TableKey::None},
        {TableId::UpEffect, "UpEffectTable", "UpEffect.qzt", 14887, 0, TableKey::None},
        {TableId::ItemDismantle, "ItemDismantleTable", "ItemDismantle.qzt", 9530, 0, TableKey::None},
        {TableId::MiniHouse, "MiniHouseTable", "MiniHouse.qzt", 488, 0, TableKey::None},
        {TableId::ItemShopView, "ItemShopViewTable", "ItemShopView.qzt", 4146, 0, TableKey::None},
        {TableId::ChargedEffect, "ChargedEffectTable", "ChargedEffect.qzt", 146, 0, TableKey::None},
        {TableId::MiniHouseFurniture, "MiniHouseFurnitureTable", "MiniHouseFurniture.qzt", 1038, 0, TableKey::None},
        {TableId::MiniHouseObjAni, "MiniHouseObjAniTable", "MiniHouseObjAni.qzt", 625, 0, TableKey::None},
        {TableId::MiniHouseEndure, "MiniHouseEndureTable", "MiniHouseEndure.qzt", 251, 0, TableKey::None},
        {TableId::WorldMapAvatarInfo, "WorldMapAvatarInfoTable", "WorldMapAvatarInfo.qzt", 37, 0, TableKey::None},
        {TableId::MiniHouseFurnitureObjEffect, "MiniHouseFurnitureObjEffectTable", "MiniHouseFurnitureObjEffect.qzt", 4631, 0, TableKey::None},
        {TableId::TownPortal, "TownPortalTable", "TownPortal.qzt", 148, 0, TableKey::None},
        {TableId::GuildTournamentSkillDesc, "GuildTournamentSkillDescTable", "GuildTournamentSkillDesc.qzt", 691, 0, TableKey::None},
        {TableId::GuildTournamentSkill, "GuildTournamentSkillTable", "GuildTournamentSkill.qzt", 261, 0, TableKey::None},
        {TableId::GuildTournamentRequire, "GuildTournamentRequireTable", "GuildTournamentRequire.qzt", 24, 0, TableKey::None},
        {TableId::ActionEffectInfo, "ActionEffectInfoTable", "ActionEffectInfo.qzt", 333, 0, TableKey::None},
        {TableId::DiceDividind, "DiceDividindTable", "DiceDividind.qzt", 2686, 0, TableKey::None},
        {TableId::MHEmotion, "MHEmotionTable", "MHEmotion.qzt", 483, 0, TableKey::None},
        {TableId::MobKillAnnounceText, "MobKillAnnounceTextTable", "MobKillAnnounceText.qzt", 140, 2, TableKey::U16},
        {TableId::GTIView, "GTIViewTable", "GTIView.qzt", 140, 0, TableKey::None},
        {TableId::DamageEffect, "DamageEffectTable", "DamageEffect.qzt", 134, 0, TableKey::None},
        {TableId::ClassName, "ClassNameTable", "ClassName.qzt", 196, 6, TableKey::None},
        {TableId::MobInfo, "MobInfoTable", "MobInfo.qzt", 1234, 3, TableKey::U16},
        {TableId::MapInfo, "MapInfoTable", "MapInfo.qzt", 403, 54, TableKey::U16},
        {TableId::MapViewInfo, "MapViewInfoTable", "MapViewInfo.qzt", 2650, 168, TableKey::U16},
        {TableId::ItemViewInfo, "ItemViewInfoTable", "ItemViewInfo.qzt", 90467, 632, TableKey::U16},
        {TableId::ActionViewInfo, "ActionViewInfoTable", "ActionViewInfo.qzt", 571, 2, TableKey::U8},
        {TableId::ColorInfo, "ColorInfoTable", "ColorInfo.qzt", 44, 0, TableKey::None},
        {TableId::EffectViewInfo, "EffectViewInfoTable", "EffectViewInfo.qzt", 117, 18, TableKey::None},
        {TableId::SlanderFilter, "SlanderFilterTable", "SlanderFilter.qzt", 44, 33, TableKey::None},
        {TableId::EmotionFilter, "EmotionFilterTable", "EmotionFilter.qzt", 44, 33, TableKey::None},
        {TableId::BadNameFilter, "BadNameFilterTable", "BadNameFilter.qzt", 24, 36, TableKey::None},
        {TableId::ActiveSkill, "ActiveSkillTable", "ActiveSkill.qzt", 130848, 207, TableKey::U16},
        {TableId::ActiveSkillView, "ActiveSkillViewTable", "ActiveSkillView.qzt", 27569, 2, TableKey::U16},
        {TableId::PassiveSkill, "PassiveSkillTable", "PassiveSkill.qzt", 3899, 2, TableKey::U16},
        {TableId::PassiveSkillView, "PassiveSkillViewTable", "PassiveSkillView.qzt", 13939, 2, TableKey::U16},
    };
    // Together with the duplicate check in the loop, this shows that the list names kTableCount
    // different tables: a repeated row cannot hide a forgotten one.
    ASSERT_EQ(std::size(kExpected), kTableCount);
    std::set<TableId> kSeen;
    for (const Expected& kCase : kExpected)
    {
        SCOPED_TRACE(kCase.m_pcClassName);
        EXPECT_TRUE(kSeen.insert(kCase.m_eId).second);
        const TableCatalogueEntry& kEntry = GetTableEntry(kCase.m_eId);
        // Checks the lookup itself: the entry returned must carry the id that was asked for.
        EXPECT_EQ(kEntry.m_eId, kCase.m_eId);
        EXPECT_STREQ(kEntry.m_pcClassName, kCase.m_pcClassName);
        EXPECT_STREQ(kEntry.m_pcFileName, kCase.m_pcFileName);
        EXPECT_EQ(kEntry.m_uiLayoutId, kCase.m_uiLayoutId);
        EXPECT_EQ(kEntry.m_uiMinRowLength, kCase.m_uiMinRowLength);
        EXPECT_EQ(kEntry.m_eKey, kCase.m_eKey);
    }
}

TEST_F(TableCatalogueTest, EntriesListTheTextsTheirReadersTake)
{
    struct Expected
    {
        TableId m_eId;
        std::vector<std::pair<uint32_t, uint32_t>> m_kTexts;  // offset, most bytes (0: to the row's end)
    };
    // Tables missing from this list are expected to have no texts. The fixed-width texts lie end
    // to end: in MapViewInfo 14 + 32 is 46 and 46 + 32 is 78, and in ItemViewInfo the last one
    // ends at 600 + 32 = 632, the table's least row length.
    const Expected kExpected[] = {
        {TableId::ItemInfo, {{2, 0}}},
        {TableId::ClassName, {{5, 0}}},
        {TableId::MobInfo, {{2, 0}}},
        {TableId::MapViewInfo, {{14, 32}, {46, 32}, {78, 32}}},
        {TableId::ItemViewInfo, {{536, 32}, {568, 32}, {600, 32}}},
        {TableId::ActionViewInfo, {{1, 0}}},
        {TableId::SlanderFilter, {{0, 32}, {32, 0}}},
        {TableId::EmotionFilter, {{0, 32}, {32, 0}}},
        {TableId::BadNameFilter, {{0, 32}}},
        {TableId::ActiveSkill, {{2, 0}}},
    };
    // Loops over the catalogue and not over the expected list, so a text added to a table that
    // should have none is caught too.
    for (const TableCatalogueEntry& kEntry : kTableCatalogue)
    {
        SCOPED_TRACE(kEntry.m_pcClassName);
        std::vector<std::pair<uint32_t, uint32_t>> kWanted;
        for (const Expected& kCase : kExpected)
        {
            if (kCase.m_eId == kEntry.m_eId)
                kWanted = kCase.m_kTexts;
        }
        // Copied into pairs so that the two vectors can be compared as a whole: number, order and
        // values must agree.
        std::vector<std::pair<uint32_t, uint32_t>> kFound;
        for (const TableTextField& kText : kEntry.m_kTexts)
            kFound.emplace_back(kText.m_uiOffset, kText.m_uiMaxBytes);
        EXPECT_EQ(kFound, kWanted);
    }
}

TEST_F(TableCatalogueTest, EveryNamedClassIsItsCatalogueEntry)
{
    std::set<TableId> kSeen;
    for (const CatalogueCase& kCase : AllCatalogueCases())
    {
        SCOPED_TRACE(kCase.m_pcFileName);
        EXPECT_TRUE(kSeen.insert(kCase.m_eId).second);
        const TableCatalogueEntry& kEntry = GetTableEntry(kCase.m_eId);
        EXPECT_STREQ(kCase.m_pcClassFileName, kCase.m_pcFileName);
        EXPECT_STREQ(kEntry.m_pcFileName, kCase.m_pcFileName);
        EXPECT_EQ(kCase.m_uiLayoutId, kEntry.m_uiLayoutId);
        EXPECT_EQ(kCase.m_uiMinRowLength, kEntry.m_uiMinRowLength);
        EXPECT_EQ(kCase.m_pkRule->m_uiMinRowLength, kEntry.m_uiMinRowLength);
        // Compares addresses, not contents: the class's rule must refer to the very array of texts
        // the catalogue holds, so the two cannot drift apart.
        EXPECT_EQ(kCase.m_pkRule->m_kTexts.data(), kEntry.m_kTexts.data());
        EXPECT_EQ(kCase.m_pkRule->m_kTexts.size(), kEntry.m_kTexts.size());
        // A class must derive from IndexedTableFile exactly when its entry has a key. MapInfo has
        // U16 and is indexed; ClassName has None and is not.
        EXPECT_EQ(kCase.m_bIndexed, kEntry.m_eKey != TableKey::None);
    }
    // Duplicates were reported above, so an equal count means that no catalogue table lacks a
    // class in the list.
    EXPECT_EQ(kSeen.size(), kTableCount);
}

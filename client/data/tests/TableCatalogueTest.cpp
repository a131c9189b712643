#include "client/data/ActionViewInfoTable.h"
#include "client/data/CatalogueTables.h"
#include "client/data/ClassNameTable.h"
#include "client/data/ColorInfoTable.h"
#include "client/data/DataFileChecksums.h"
#include "client/data/DataTableWriter.h"
#include "client/data/MapInfoTable.h"
#include "client/data/MapViewInfoTable.h"
#include "client/data/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace
{
// What the catalogue test needs of one table class, whatever its base.
struct CatalogueCase
{
    const char* m_pcFileName;
    uint32_t m_uiLayoutId;
    uint32_t m_uiMinRowLength;
    const TableRowRule* m_pkRule;
    bool m_bIndexed;
    bool (*m_pfnLoad)(const char*);
    void (*m_pfnRelease)();
    const uint8_t* (*m_pfnGetById)(uint16_t);
    uint32_t (*m_pfnRowCount)();
};

template <class T>
CatalogueCase MakeCatalogueCase(const char* pcFileName)
{
    CatalogueCase kCase{pcFileName, T::kLayoutId, T::kMinRowLength, &T::GetRowRule(), std::is_base_of_v<IndexedTableFile, T>,
                        &T::Load, &T::Release, nullptr,
                        []() -> uint32_t { return T::GetInstance() != nullptr ? T::GetInstance()->GetRowCount() : 0; }};
    if constexpr (std::is_base_of_v<IndexedTableFile, T>)
        kCase.m_pfnGetById = [](uint16_t usId) -> const uint8_t* { return T::GetInstance()->GetById(usId); };
    return kCase;
}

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
        MakeCatalogueCase<EffectViewInfoTable>("EffectViewInfo.qzt")
    };
}

// A row of the class's least length whose first byte (and u16) is the key and whose text fields
// hold short terminated texts.
TableRowBuilder CatalogueRow(const CatalogueCase& kCase, uint8_t ucKey, uint32_t uiLength)
{
    std::vector<uint8_t> kBytes(uiLength, 0);
    kBytes[0] = ucKey;
    for (const TableTextField& kText : kCase.m_pkRule->m_kTexts)
    {
        if (kText.m_uiOffset + 1 < uiLength)
            kBytes[kText.m_uiOffset] = 'n';
    }
    TableRowBuilder kRow;
    kRow.PutBytes(kBytes.data(), kBytes.size());
    return kRow;
}
}

class TableCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataFileChecksums::GetInstance().Reset();
        m_kPreviousHook = os::SetDebugOutputHook([](const char*) {});
    }
    void TearDown() override
    {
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
        const uint32_t uiLength = kCase.m_uiMinRowLength > 4 ? kCase.m_uiMinRowLength : 4;
        const int iRows = kCase.m_uiLayoutId == 44 ? 54 : 3;  // the colour table needs its 54 rows
        DataTableWriter kWriter(kCase.m_uiLayoutId);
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

        kWriter.SetLayoutId(kCase.m_uiLayoutId + 1);
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        EXPECT_FALSE(kCase.m_pfnLoad(kPath.c_str()));
    }
}

TEST_F(TableCatalogueTest, RowsBelowTheStatedLengthAreRefused)
{
    for (const CatalogueCase& kCase : AllCatalogueCases())
    {
        if (kCase.m_uiMinRowLength == 0)
            continue;
        SCOPED_TRACE(kCase.m_pcFileName);
        DataFileChecksums::GetInstance().Reset();
        DataTableWriter kWriter(kCase.m_uiLayoutId);
        kWriter.AddRow(CatalogueRow(kCase, 5, kCase.m_uiMinRowLength > 4 ? kCase.m_uiMinRowLength : 4));
        kWriter.AddRow(CatalogueRow(kCase, 7, kCase.m_uiMinRowLength - 1));
        const std::string kPath = m_kFolder.Path(kCase.m_pcFileName);
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        EXPECT_FALSE(kCase.m_pfnLoad(kPath.c_str()));
        EXPECT_EQ(kCase.m_pfnRowCount(), 0u);
    }
}

#include "client/data/catalogue/GameDataLoader.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ColorInfoTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/WordFilter.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

class GameDataLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseGameData();
        m_kFolder = os::CreateTempDirectory("marova_loader_test");
        ASSERT_FALSE(m_kFolder.empty());
        ASSERT_TRUE(WriteSampleDataSet(m_kFolder));
        SetSystemDataFolder(m_kFolder.c_str());
        m_kPreviousBox = os::SetMessageBoxHook([this](const char* pcText, const char* pcCaption, unsigned uiType) {
            m_kMessages.push_back(std::string(pcCaption) + "|" + pcText);
            EXPECT_EQ(uiType, os::kMbIconError);
            return os::kIdOk;
        });
        m_kHooks.kDrawLoadingProgress = [this](int iPercent) { m_kProgress.push_back(iPercent); };
        m_kHooks.kLoadActionFiles = [this] {
            ++m_iActionLoads;
            return m_bActionFilesLoad;
        };
    }
    void TearDown() override
    {
        ReleaseGameData();
        ResetWordFilters();
        os::SetMessageBoxHook(m_kPreviousBox);
        SetSystemDataFolder("");
        os::RemoveDirectoryTree(m_kFolder.c_str());
    }
    std::string Path(const std::string& kName) const { return m_kFolder + kName; }

    std::string m_kFolder;
    os::MessageBoxHook m_kPreviousBox;
    GameDataLoaderHooks m_kHooks;
    std::vector<std::string> m_kMessages;
    std::vector<int> m_kProgress;
    int m_iActionLoads = 0;
    bool m_bActionFilesLoad = true;
};

TEST_F(GameDataLoaderTest, TheSampleDataSetLoadsWhole)
{
    ASSERT_TRUE(LoadGameData(m_kHooks)) << (m_kMessages.empty() ? "" : m_kMessages.front());
    EXPECT_TRUE(m_kMessages.empty());
    EXPECT_EQ(m_kProgress, (std::vector<int>{40, 50, 60}));
    EXPECT_EQ(m_iActionLoads, 1);
    EXPECT_NE(FindItemRowByName("Red Tonic"), nullptr);
    EXPECT_NE(ItemInfoTable::GetInstance()->GetById(1002), nullptr);
    EXPECT_NE(LookupNamedRecord("Cleave02"), nullptr);
    uint32_t uiLevels = 0;
    EXPECT_EQ(GetSkillFamily(102, uiLevels), 100);
    EXPECT_EQ(ColorInfoTable::GetInstance()->GetRowCount(), 54u);
    EXPECT_NE(DamageEffectTable::GetInstance(), nullptr);
    // Every map has a title of its own for the player; the mini-house's is not its file name.
    const char acHouse[13] = "MHSample";
    const uint8_t* pucHouse = MapInfoTable::FindByName(acHouse);
    ASSERT_NE(pucHouse, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pucHouse) + 14), "Mini-house");
    // Every map plays its two tracks: the third name ends the list with "-" (a name there would be
    // played as a file of that name).
    for (uint16_t usMap = 1; usMap <= 3; ++usMap)
    {
        const uint8_t* pucView = GetMapViewInfoRow(usMap);
        ASSERT_NE(pucView, nullptr) << usMap;
        EXPECT_NE(pucView[14], '-') << usMap;
        EXPECT_NE(pucView[46], '-') << usMap;
        EXPECT_EQ(pucView[78], '-') << usMap;
    }
    // The digest of a listed file was kept (entry 8 is "iteminfo.qzt").
    EXPECT_NE(std::string(DataFileChecksums::GetInstance().GetDigest(8), 32), std::string(32, '\0'));
    // The text tables and word lists of the set load through their own users.
    EXPECT_TRUE(TextData::Load(Path("TextData.qzt").c_str()));
    EXPECT_STREQ(ApplySlanderFilter("you GRUMBLEWORD"), "you ***");
    EXPECT_TRUE(IsForbiddenName("xgmx"));
    TextData::Release();
}

TEST_F(GameDataLoaderTest, AMissingFileStopsTheLoadWithItsMessageAndOpensNothingAfter)
{
    const std::vector<std::string> kFiles = GetGameDataFileNames();
    ASSERT_EQ(kFiles.size(), 59u);  // 56 table steps, the three further skill tables
    for (size_t i = 0; i < kFiles.size(); ++i)
    {
        const std::string& kName = kFiles[i];
        SCOPED_TRACE(kName);
        ReleaseGameData();
        ResetWordFilters();
        m_kMessages.clear();
        const std::vector<uint8_t> kSaved = os::ReadWholeFile(Path(kName).c_str(), 1 << 20).value_or(std::vector<uint8_t>{});
        ASSERT_TRUE(os::DeleteFileA(Path(kName).c_str()));
        EXPECT_FALSE(LoadGameData(m_kHooks));
        const bool bSkill = kName == "ActiveSkill.qzt" || kName == "ActiveSkillView.qzt" ||
                            kName == "PassiveSkill.qzt" || kName == "PassiveSkillView.qzt";
        if (bSkill)
        {
            EXPECT_TRUE(m_kMessages.empty());
        }
        else
        {
            std::string kExpected = kName + " InitError!!";
            if (kName == "MHEmotion.qzt")
                kExpected = "MHEmotion.qzt!!";
            if (kName == "SlanderFilter.qzt")
                kExpected = "FilterSlander InitError!!";
            ASSERT_EQ(m_kMessages.size(), 1u);
            EXPECT_EQ(m_kMessages[0], "Application Initialize Error!|" + kExpected);
        }
        // No table after the failed one was loaded.
        if (kName != kFiles.back())
        {
            EXPECT_EQ(DamageEffectTable::GetInstance(), nullptr);
        }
        ASSERT_TRUE(os::WriteWholeFile(Path(kName).c_str(), kSaved.data(), kSaved.size()));
    }
}

TEST_F(GameDataLoaderTest, APaletteOfFiftyThreeColoursStopsAtItsStep)
{
    DataTableWriter kWriter(ColorInfoTable::kLayoutId);
    for (uint32_t i = 0; i < 53; ++i)
        kWriter.AddRow(TableRowBuilder().PutU32(i).PutU32(0));
    ASSERT_TRUE(kWriter.WriteFile(Path("ColorInfo.qzt").c_str()));
    EXPECT_FALSE(LoadGameData(m_kHooks));
    ASSERT_EQ(m_kMessages.size(), 1u);
    EXPECT_EQ(m_kMessages[0], "Application Initialize Error!|ColorInfo.qzt InitError!!");
    EXPECT_NE(ItemDismantleTable::GetInstance(), nullptr);  // the step before stays loaded
    EXPECT_EQ(MiniHouseTable::GetInstance(), nullptr);

}

TEST_F(GameDataLoaderTest, FailingActionFilesStopWithoutAMessage)
{
    m_bActionFilesLoad = false;
    EXPECT_FALSE(LoadGameData(m_kHooks));
    EXPECT_TRUE(m_kMessages.empty());
    EXPECT_EQ(m_kProgress, std::vector<int>{40});
    EXPECT_EQ(KingdomQuestDescTable::GetInstance(), nullptr);
}

TEST_F(GameDataLoaderTest, ALayoutIdOfAnotherTableMustStillMatchThisOne)
{
    // SetItemView shares layout id 44 with ColorInfo; a copy with 54 rows passes the layout check.
    DataTableWriter kSame(44);
    for (uint32_t i = 0; i < 54; ++i)
        kSame.AddRow(TableRowBuilder().PutU32(i));
    ASSERT_TRUE(kSame.WriteFile(Path("ColorInfo.qzt").c_str()));
    EXPECT_TRUE(LoadGameData(m_kHooks));
    ReleaseGameData();
    ResetWordFilters();
    DataTableWriter kOther(45);
    for (uint32_t i = 0; i < 54; ++i)
        kOther.AddRow(TableRowBuilder().PutU32(i));
    ASSERT_TRUE(kOther.WriteFile(Path("ColorInfo.qzt").c_str()));
    EXPECT_FALSE(LoadGameData(m_kHooks));
    ASSERT_EQ(m_kMessages.size(), 1u);
    EXPECT_EQ(m_kMessages[0], "Application Initialize Error!|ColorInfo.qzt InitError!!");
}

// A text table finds one text per key (the first row's): two rows of one key with different
// texts leave the second one's users showing the first one's words (the server command's word
// "servercmd" stood as the house information's greeting label). The keys below still carry two
// texts in the sample set (skill, guild, academy, arrest and house windows); a key whose texts
// are made one leaves the list, and no key joins it.
TEST_F(GameDataLoaderTest, TheSampleTextTablesGiveEachKeyOneText)
{
    const std::map<std::string, std::set<uint32_t>> kStillTwice = {
        {"TextData.qzt",
         {0xFBF1412E, 0x4F5F499F, 0x244190AA, 0x98F7ED01, 0xF6070722, 0x7674F4E5, 0x2382A293, 0x909880BD, 0x98B2A8EE,
          0xA3420FF4, 0x98A2FCFE, 0x9EB2A8F8, 0x304F413D, 0x5B531F00, 0xB8E4BFEC, 0xB1E4C83F, 0x363D3C93,
          0x3E3D34A2, 0x3E486D96, 0x88C9DFD4, 0x3D25058E, 0x9A8FD7D6, 0x86888DE3, 0xFAF63B39, 0x88B298A0, 0x24663F86}},
        {"TextData2.qzt",
         {0xFA4A423F, 0xD7F24143, 0xDEE82F0D, 0x809BDFE9, 0x9DAEF6E1, 0x7EC0BBE2, 0xEA563B2F, 0x725F917B, 0x9BA8F7E2,
          0xE6EC4424, 0x5A8C7393}}};
    for (const auto& [kFile, kKnown] : kStillTwice)
    {
        TextTableFile kTable;
        ASSERT_TRUE(kTable.LoadTable(Path(kFile).c_str(), TextTableFile::kLayoutId, TextTableFile::GetRowRule()))
            << kFile;
        std::map<uint32_t, std::string> kTexts;
        std::set<uint32_t> kTwice;
        for (uint32_t i = 0; i < kTable.GetRowCount(); ++i)
        {
            ByteReader kRow = kTable.GetRowReader(i);
            const uint32_t uiKey = kRow.U32();
            const std::string kText(reinterpret_cast<const char*>(kTable.GetRow(i)) + TextTableFile::kTextOffset);
            const auto [it, bNew] = kTexts.emplace(uiKey, kText);
            if (!bNew && it->second != kText)
                kTwice.insert(uiKey);
        }
        EXPECT_EQ(kTwice, kKnown) << kFile;
    }
}

// The tournament skill and storage windows in the in-game state: the guild controller makes them
// through the registry; the storage contents message (29/146 through the state's handler) fills
// the table, sets the inventory's storage mode and opens the window with its count; single items
// of tournament storage locations reach the table and the window, other types go on; the
// controller's skill messages open the compact icon with the points and close both windows.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/items/StorageSlots.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/handlers/GameChar59.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/tournament/GameTournamentItems.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/guild/tournament/GTTSkillWin.h"
#include "client/windows/guild/tournament/GuildTournamentItemWindows.h"
#include "client/windows/guild/tournament/GuildTournamentStorageWin.h"
#include "client/windows/items/ItemInfoLines.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/sample/guild/SampleTournamentItemScenes.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/input/NiInputKeyboard.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <memory>
#include <vector>

namespace gtitems_install_tests
{
NiRefPtr<NiSourceTexture>& GtxTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}
NiTexture* GtxTextureOf(uint32_t)
{
    return GtxTexture().get();
}

class GameTournamentItemsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_TRUE(m_kTables.Ready());
        ClearGameWindowRegistry();
        ResetReportedSeams();
        m_kSavedWindows = GetGameMessageWindowSeams();
        GetGameMessageWindowSeams().kEvent = [this](GameWindowEvent, uint32_t uiA, uint32_t, std::span<const uint8_t>) {
            m_kEventsPassedOn.push_back(uiA);
        };
        m_pkSavedItems = GetGuildTournamentItemOwner();
        InstallGameTournamentItems();
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
        GtxTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
        SetUiSceneHooks(nullptr, nullptr, nullptr, &GtxTextureOf);
        UiWindowManager::Get().ApplyDisplaySize(1000, 800, 800);
        const std::string kProgram = os::ResolvePath(GetProgramDir());
        ASSERT_TRUE(WriteSampleWindowScenes(kProgram));
        ASSERT_TRUE(WriteSampleTournamentItemScenes(kProgram));
        RegisterGuildTournamentItemWindows();
        GuildTournamentStorage::Get().Clear();
        m_upGame = std::make_unique<GameFrameWork>();
        // The test's state is not in the frame-work manager, where the install looks it up.
        GetGuildTournamentStorageHooks().kGame = [this]() -> StorageWinOwner* { return &m_upGame->Items(); };
        m_pkMode = CreateGuildTournamentMode(nullptr);
        ASSERT_NE(m_pkMode, nullptr);
        m_pkMode->OnStart();
        m_pkMatches = CreateGuildTournamentMatches(nullptr);
    }
    void TearDown() override
    {
        ReleaseGuildTournamentMatches();
        SetGuildTournamentItemOwner(m_pkSavedItems);
        ReleaseGuildTournamentMode();
        m_upGame.reset();
        FinishEventTree();
        GuildTournamentStorage::Get().Clear();
        GuildTournamentMatches::GetHooks() = {};
        GetGuildTournamentStorageHooks() = {};
        GetGTTSkillWinHooks() = {};
        GetGameMessageWindowSeams() = m_kSavedWindows;
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        GtxTexture() = nullptr;
        UiWindowManager::Get().Release();
        ClearGameWindowRegistry();
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    // One controller message (the guild controller hands them on in the game).
    void Offer(int iCommand, const std::vector<uint8_t>& kBody)
    {
        EXPECT_TRUE(m_pkMatches->OnPacket(29, iCommand, ByteReader(kBody.data(), kBody.size()))) << iCommand;
    }
    GuildTournamentStorageWin* Storage() const
    {
        return dynamic_cast<GuildTournamentStorageWin*>(m_pkMode->GetWindow(GuildModeWindow::kTournamentStorage));
    }

    ItemTableScope m_kTables;
    std::unique_ptr<GameFrameWork> m_upGame;
    GuildTournamentMode* m_pkMode = nullptr;
    GameMessageWindowSeams m_kSavedWindows;
    std::vector<uint32_t> m_kEventsPassedOn;
    GuildTournamentItemOwner* m_pkSavedItems = nullptr;
    GuildTournamentMatches* m_pkMatches = nullptr;
};
}  // namespace gtitems_install_tests

using namespace gtitems_install_tests;

TEST_F(GameTournamentItemsTest, TheStorageMessageFillsTheTableAndOpensTheWindow)
{
    GuildTournamentStorageWin* pkWin = Storage();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_EQ(pkWin->GetListener(), m_pkMode) << "the window's texts go through the controller";
    EXPECT_FALSE(pkWin->IsVisible());
    // 29/146: 4672, money 5 copper, count 7, four bytes, one entry: {length 1, slot 2, item 1000, 4}.
    std::vector<uint8_t> kBody = {0x40, 0x12, 5, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 1};
    for (uint8_t uc : {1, 0x02, 0x10, 0xE8, 0x03, 4})
        kBody.push_back(uc);
    ByteReader kReader(kBody.data(), kBody.size());
    m_upGame->Events().On_NC_GT_STORAGE_ACK(kReader);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkWin));
    ASSERT_NE(GuildTournamentStorage::Get().GetItem(2), nullptr);
    EXPECT_EQ(GuildTournamentStorage::Get().GetItem(2)->GetCount(), 4u);
    EXPECT_TRUE(pkWin->GetSlot(2)->IsEnabled()) << "the window shows the table";
    ASSERT_NE(GetGuildTournamentInfo(), nullptr);
    EXPECT_EQ(GetGuildTournamentInfo()->GetStorageCount(), 7u);
    EXPECT_EQ(GameNpc::ServicePairing(), 4) << "the inventory serves the tournament storage";
    EXPECT_TRUE(GetReportedSeams().empty());

    // A 12/1 that empties slot 2 reaches the table and, by its refresh event, the window.
    const ItemObjectPtr spHeld(GuildTournamentStorage::Get().GetItem(2));
    const auto CellChange = [this](uint16_t usDest) {
        const std::vector<uint8_t> kCell = {0x05, 0x24, static_cast<uint8_t>(usDest), static_cast<uint8_t>(usDest >> 8),
                                            0xFF, 0xFF};
        ByteReader kCellReader(kCell.data(), kCell.size());
        m_upGame->Items().On_NC_ITEM_CELLCHANGE_CMD(kCellReader);
    };
    CellChange(4 << 10 | 2);
    EXPECT_EQ(GuildTournamentStorage::Get().GetItem(2), nullptr);
    EXPECT_FALSE(pkWin->GetSlot(2)->IsEnabled());
    EXPECT_TRUE(m_kEventsPassedOn.empty());
    // Another storage's cell is the bank's, and its refresh goes on to the receivers before.
    StorageSlots::Get().SetSlot(spHeld.get(), 3);
    CellChange(6 << 10 | 3);
    EXPECT_EQ(StorageSlots::Get().GetSlot(3), nullptr);
    EXPECT_EQ(m_kEventsPassedOn, std::vector<uint32_t>{6u});
    StorageSlots::Reset();

    // The controller's count message (29/191) reaches the guild information.
    Offer(191, {0x41, 0x0C, 11, 0, 0, 0});
    EXPECT_EQ(GetGuildTournamentInfo()->GetStorageCount(), 11u);
    // Closing: mode 0 again.
    UiWindowManager::Get().CloseWindow(pkWin);
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkWin));
    EXPECT_EQ(GameNpc::ServicePairing(), 0);
}

namespace
{
class GtiKeyboard : public NiInputKeyboard
{
public:
    GtiKeyboard() : NiInputKeyboard(nullptr) {}
    using NiInputKeyboard::KeyDown;
    using NiInputKeyboard::KeyUp;
};
}  // namespace

// The tournament storage's split modifier is the keyboard's modifier bit of value 4 (left Alt,
// key 56) as the game installs it: with Shift (42) a click lifts the whole stack, with left Alt it
// asks for the count.
TEST_F(GameTournamentItemsTest, TheStorageSplitsAStackWithTheModifierOfValueFour)
{
    GuildTournamentStorageWin* pkWin = Storage();
    ASSERT_NE(pkWin, nullptr);
    std::vector<uint8_t> kBody = {0x40, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (uint8_t uc : {1, 0x02, 0x10, 0xE8, 0x03, 4})
        kBody.push_back(uc);
    ByteReader kReader(kBody.data(), kBody.size());
    m_upGame->Events().On_NC_GT_STORAGE_ACK(kReader);
    ASSERT_NE(GuildTournamentStorage::Get().GetItem(2), nullptr);
    NiRefPtr<GtiKeyboard> spKeyboard(new GtiKeyboard());
    UiWindowManager::Get().SetKeyboard(spKeyboard.get());

    spKeyboard->KeyDown(42);
    pkWin->OnEvent5(GuildTournamentStorageWin::kSlotClick, 2);
    EXPECT_FALSE(pkWin->IsSplitPending()) << "Shift is not this window's split key";
    EXPECT_EQ(pkWin->GetDragIcon().m_auiValues[3], 4u) << "the whole stack is lifted";
    spKeyboard->KeyUp(42);

    spKeyboard->KeyDown(56);
    pkWin->OnEvent5(GuildTournamentStorageWin::kSlotClick, 2);
    EXPECT_TRUE(pkWin->IsSplitPending()) << "left Alt asks for the count";
    spKeyboard->KeyUp(56);
    UiWindowManager::Get().SetKeyboard(nullptr);
}

// Item tooltips read the player's tournament points (compared with token prices) from the guild
// information's count as the controller's count message sets it; without the information there
// are none.
TEST_F(GameTournamentItemsTest, ItemTooltipsTakeTheTournamentPointsFromTheGuildInformation)
{
    ASSERT_NE(GetGuildTournamentInfo(), nullptr);
    Offer(191, {0x41, 0x0C, 25, 0, 0, 0});
    ItemInfoViewer kViewer = ItemInfoViewer::FromPlayer();
    EXPECT_TRUE(kViewer.m_bHasTournamentPoints);
    EXPECT_EQ(kViewer.m_uiTournamentPoints, 25u);
    ReleaseGuildTournamentMode();
    m_pkMode = nullptr;
    kViewer = ItemInfoViewer::FromPlayer();
    EXPECT_FALSE(kViewer.m_bHasTournamentPoints);
    EXPECT_EQ(kViewer.m_uiTournamentPoints, 0u);
}

// 29/148 "taken, none left" (kind 0, sub 0, count at most 1) empties the storage's record of the
// slot, not only its button: the window's next refresh draws it empty. A count of 2 leaves it.
TEST_F(GameTournamentItemsTest, TheLastPieceTakenEmptiesTheStorageRecordAndTheWindowStaysEmpty)
{
    GuildTournamentStorageWin* pkWin = Storage();
    ASSERT_NE(pkWin, nullptr);
    for (const uint64_t uiCount : {uint64_t{1}, uint64_t{2}})
    {
        // 29/146: one entry {length 1, slot 3, item 1000, 4}.
        std::vector<uint8_t> kBody = {0x40, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
        for (uint8_t uc : {1, 0x03, 0x10, 0xE8, 0x03, 4})
            kBody.push_back(uc);
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->Events().On_NC_GT_STORAGE_ACK(kReader);
        ASSERT_NE(GuildTournamentStorage::Get().GetItem(3), nullptr);
        // 29/148: kind 0, sub 0, the taker's 16-byte name, item 1000, slot 3, the count.
        std::vector<uint8_t> kTaken = {0, 0};
        kTaken.resize(18, 0);
        std::memcpy(kTaken.data() + 2, "Arwen", 5);
        for (uint8_t uc : {0xE8, 0x03, 0x03})
            kTaken.push_back(uc);
        for (int i = 0; i < 8; ++i)
            kTaken.push_back(static_cast<uint8_t>(uiCount >> (8 * i)));
        Offer(148, kTaken);
        pkWin->Refresh();
        if (uiCount == 1)
        {
            EXPECT_EQ(GuildTournamentStorage::Get().GetItem(3), nullptr);
            EXPECT_FALSE(pkWin->GetSlot(3)->IsEnabled()) << "a refresh draws the slot empty";
        }
        else
        {
            EXPECT_NE(GuildTournamentStorage::Get().GetItem(3), nullptr);
            EXPECT_TRUE(pkWin->GetSlot(3)->IsEnabled());
        }
    }
}

TEST_F(GameTournamentItemsTest, PointsBringUpTheCompactIconAndAResetClosesBoth)
{
    GTTSkillWin* pkFull = FindGTTSkillWin();
    GTTMiniSkillWin* pkMini = FindGTTMiniSkillWin();
    ASSERT_NE(pkFull, nullptr);
    ASSERT_NE(pkMini, nullptr);
    EXPECT_EQ(m_pkMode->GetWindow(GuildModeWindow::kTournamentSkill), pkFull);
    // 29/206: the points.
    Offer(206, {25, 0});
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkMini));
    EXPECT_EQ(pkMini->GetPoints(), 25);
    EXPECT_EQ(pkFull->GetPoints(), 25);
    // With the full window shown the icon stays closed.
    UiWindowManager::Get().CloseWindow(pkMini);
    UiWindowManager::Get().OpenWindow(pkFull);
    Offer(206, {15, 0});
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkMini));
    EXPECT_EQ(pkFull->GetPoints(), 15);
    // The match's end (29/132) closes both.
    Offer(132, {});
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkFull));
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkMini));
}

TEST_F(GameTournamentItemsTest, TheUsedSkillsNoticeNamesTheSkillByItsLookRow)
{
    // Skill 301 has its row and a look row named "War Drum"; 302 has a look row only; 303 a skill
    // row only.
    const std::string kData = os::ResolvePath(GetProgramDir()) + "/";
    DataTableWriter kSkills(GuildTournamentSkillTable::kLayoutId);
    for (uint16_t usId : {301, 303})
        ASSERT_TRUE(kSkills.AddRow(TableRowBuilder().PutU16(1).PutU16(usId).PutU16(10).PutZeros(32).PutU32(1).PutU32(5000)));
    ASSERT_TRUE(kSkills.WriteFile((kData + "GtSkillNames.qzt").c_str()));
    DataTableWriter kLooks(GuildTournamentSkillDescTable::kLayoutId);
    ASSERT_TRUE(kLooks.AddRow(TableRowBuilder().PutU16(1).PutU16(301).PutU32(0).PutText("Sheet", 32).PutText("War Drum", 32)));
    ASSERT_TRUE(kLooks.AddRow(TableRowBuilder().PutU16(2).PutU16(302).PutU32(0).PutText("Sheet", 32).PutText("Lone Look", 32)));
    ASSERT_TRUE(kLooks.WriteFile((kData + "GtSkillLooks.qzt").c_str()));
    ASSERT_TRUE(GuildTournamentSkillTable::Load((kData + "GtSkillNames.qzt").c_str()));
    ASSERT_TRUE(GuildTournamentSkillDescTable::Load((kData + "GtSkillLooks.qzt").c_str()));

    const GuildTournamentItemOwner* pkItems = GetGuildTournamentItemOwner();
    ASSERT_NE(pkItems, nullptr) << "the program installs the name look-up";
    EXPECT_EQ(pkItems->SkillName(301), "War Drum");
    EXPECT_EQ(pkItems->SkillName(302), "") << "no tournament skill row";
    EXPECT_EQ(pkItems->SkillName(303), "") << "no look row";
    EXPECT_EQ(pkItems->SkillName(999), "");
    GuildTournamentSkillTable::Release();
    GuildTournamentSkillDescTable::Release();
    EXPECT_EQ(pkItems->SkillName(301), "") << "without the tables";
}

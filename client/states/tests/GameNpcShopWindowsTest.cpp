// The NPC merchant and trainer windows in the running in-game state, installed the program's way
// (InstallGameState, the built window registry, the sample scenes): the shop list (15/9) opens the
// shop on tab 0 with the goods, the skill-book list (15/10) opens the trainer on the own class's
// tab and a learned skill (18/4) greys its book, the item list (15/11) opens the single-list
// merchant in service mode 1; closing ends the NPC service with 8/11 on the zone session. The
// skill window made the same way shows the game's skill tooltip over a learned skill's icon.
#include "client/states/tests/GameSessionPeers.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/app/net/NetworkManager.h"
#include "client/data/records/PlayerCharData.h"
#include "client/guild/mode/GuildTournamentInfo.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/controls/CalculatorWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/tooltips/SkillToolTipWin.h"
#include "client/windows/npc/shop/ItemShopWin.h"
#include "client/windows/npc/shop/NPCItemWin.h"
#include "client/windows/npc/trainer/NPCSkillWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/skills/SkillSlotButton.h"
#include "client/windows/skills/SkillWin.h"
#include "client/windows/sample/SampleSkillScenes.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/tests/npc/NpcShopTestTables.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game_npc_shop_window_tests
{
using namespace npcshoptest;

NiRefPtr<NiSourceTexture>& ShopUiTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}
NiTexture* ShopUiTextureOf(uint32_t)
{
    return ShopUiTexture().get();
}

class GameNpcShopWindowsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ClearGameWindowRegistry();
        ResetReportedSeams();
        m_kSavedSeams = GetGameMessageWindowSeams();
        m_kSavedGame = GetGameSeams();
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        GetGameSeams() = GameSeams();
        InstallGameState();
        // The windows' interface textures: one plain texture for every index.
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
        ShopUiTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
        SetUiSceneHooks(nullptr, nullptr, nullptr, &ShopUiTextureOf);
        GameNpc::ServicePairing() = 0;
        UiWindowManager::Get().ApplyDisplaySize(1000, 800, 800);
        ASSERT_TRUE(m_kTables.Ready());
        ASSERT_TRUE(statessets::CopySampleWindowScenes(os::ResolvePath(GetProgramDir())));
        RegisterBuiltGameWindows();
        m_upGame = std::make_unique<GameFrameWork>();
        ASSERT_TRUE(statessets::ConnectGameSessions(m_kZone, m_kWorld));
        ASSERT_TRUE(m_upGame->TakeSessions());
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
        PlayerCharData::Get().SetClass(1);
    }
    void TearDown() override
    {
        if (m_upGame)
        {
            m_upGame->Interface().ClearGameWindows();
            m_upGame->ReleaseSessions();
        }
        m_upGame.reset();
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        ShopUiTexture() = nullptr;
        ClearGameWindowRegistry();
        GetGameMessageWindowSeams() = m_kSavedSeams;
        GetGameSeams() = m_kSavedGame;
        GameNpc::ServicePairing() = 0;
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    void Packet(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(iDepartment, iCommand, kReader);
    }
    // The opcodes the zone peer received (after the session's flush).
    std::vector<uint16_t> ZoneOpcodes()
    {
        m_upGame->GetZoneSession()->Flush();
        LoopbackPeer::WaitFor([&] { return !DecodeClientFrames(m_kZone.Received(), 0x0101).empty(); }, 2000);
        std::vector<uint16_t> kOpcodes;
        for (const std::vector<uint8_t>& kFrame : DecodeClientFrames(m_kZone.Received(), 0x0101))
            if (kFrame.size() >= 2)
                kOpcodes.push_back(static_cast<uint16_t>(kFrame[0] | kFrame[1] << 8));
        return kOpcodes;
    }
    static bool IsShown(const PgWin* pkWin)
    {
        return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
    }
    GameWindows& W() { return m_upGame->GetWindows(); }

    NpcShopTables m_kTables;
    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    GameMessageWindowSeams m_kSavedSeams;
    GameSeams m_kSavedGame;
    std::unique_ptr<GameFrameWork> m_upGame;
};

TEST_F(GameNpcShopWindowsTest, TheShopListOpensTheShopOnItsFirstTabAndItsCloseEndsTheService)
{
    auto* pkShop = dynamic_cast<ItemShopWin*>(W().m_pkItemShopWin);
    ASSERT_NE(pkShop, nullptr) << "the window set makes the built shop";
    // A shop seen before on its second tab and page opens on tab 0, page 0 again.
    std::vector<ShopEntry> kEntries = Goods(kSword, 3);
    kEntries.push_back({0, kVest});
    Packet(15, 9, ShopListMessage(kEntries));
    EXPECT_TRUE(IsShown(pkShop));
    EXPECT_TRUE(IsShown(W().m_pkInventoryWin)) << "the inventory opens with the shop";
    EXPECT_EQ(GameNpc::ServicePairing(), 1);
    EXPECT_EQ(pkShop->GetTab(), 0u);
    EXPECT_NE(pkShop->GetSlot(2)->GetEntry(), nullptr);
    EXPECT_EQ(pkShop->GetSlot(3)->GetEntry(), nullptr);
    pkShop->SelectTab(1);
    Packet(15, 9, ShopListMessage(Goods(kSword, 1)));
    EXPECT_EQ(pkShop->GetTab(), 0u);
    EXPECT_EQ(pkShop->GetSlot(1)->GetEntry(), nullptr) << "the new list replaced the old";
    pkShop->OnEvent5(ItemShopWin::kClose, 0);
    EXPECT_FALSE(IsShown(pkShop));
    EXPECT_EQ(GameNpc::ServicePairing(), 0);
    EXPECT_EQ(ZoneOpcodes(), (std::vector<uint16_t>{8 << 10 | 11}));
}

TEST_F(GameNpcShopWindowsTest, TheSkillBookListOpensTheTrainerOnTheOwnClassAndALearnedSkillGreysItsBook)
{
    auto* pkTrainer = dynamic_cast<NPCSkillWin*>(W().m_pkNPCSkillWin);
    ASSERT_NE(pkTrainer, nullptr);
    pkTrainer->SelectClassTab(3);
    Packet(15, 10, ShopListMessage({{0, kBashBook}, {1, kGuardBook}}));
    EXPECT_TRUE(IsShown(pkTrainer));
    EXPECT_EQ(GameNpc::ServicePairing(), 1);
    EXPECT_EQ(pkTrainer->GetClassTab(), 0u) << "class 1's line";
    ASSERT_EQ(pkTrainer->GetSlot(0)->GetSkillId(), kBashSkill);
    EXPECT_EQ(pkTrainer->GetSlot(0)->GetIconColour()[3], 255.0f);
    // 18/4 {skill, active}: Bash is learned; the trainer greys its book at once.
    Packet(18, 4, {static_cast<uint8_t>(kBashSkill), 0, 0});
    EXPECT_EQ(pkTrainer->GetSlot(0)->GetIconColour()[3], static_cast<float>(kKnownActiveAlpha));
    EXPECT_EQ(pkTrainer->GetSlot(1)->GetIconColour()[3], 255.0f);
}

TEST_F(GameNpcShopWindowsTest, AHoveredBookShowsTheSkillTooltipWithItsPrice)
{
    auto* pkTrainer = dynamic_cast<NPCSkillWin*>(W().m_pkNPCSkillWin);
    ASSERT_NE(pkTrainer, nullptr);
    SkillToolTipWin* pkTip = GetSkillToolTipWin();
    ASSERT_NE(pkTip, nullptr) << "the window set makes the skill tooltip";
    ASSERT_FALSE(pkTip->IsVisible());
    Packet(15, 10, ShopListMessage({{0, kBashBook}}));
    ASSERT_EQ(pkTrainer->GetSlot(0)->GetSkillId(), kBashSkill);
    pkTrainer->GetSlot(0)->ShowTooltip();
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_EQ(pkTrainer->GetSlot(0)->GetTooltipWindow(), pkTip);
    EXPECT_GT(pkTip->GetComposedLines().GetCursor(), 0u) << "the skill's lines";
    EXPECT_TRUE(pkTip->GetCoinRow().AnyIconShown()) << "the book's price under them";
    for (const std::string& kSeam : GetReportedSeams())
        EXPECT_NE(kSeam, "Skill tooltip with a price");
    // No slot: nothing shown, nothing reported.
    pkTip->SetVisible(false);
    m_upGame->Npc().ShowSkillPriceTooltip(nullptr, kBashSkill, 700, false);
    EXPECT_FALSE(pkTip->IsVisible());
}

TEST_F(GameNpcShopWindowsTest, AHoveredSkillInTheSkillBookShowsTheGamesSkillTooltip)
{
    // The skill book's own scenes, then the window set made again with them.
    ASSERT_TRUE(WriteSampleSkillScenes(os::ResolvePath(GetProgramDir())));
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    auto* pkBook = dynamic_cast<SkillWin*>(W().m_pkSkillWin);
    ASSERT_NE(pkBook, nullptr) << "the window set makes the built skill window";
    SkillToolTipWin* pkTip = GetSkillToolTipWin();
    ASSERT_NE(pkTip, nullptr);
    ASSERT_EQ(pkTip, GameTooltips::Get().pkSkill) << "the tooltip the window set made as \"SkillToolTipWin\"";
    // 18/4 {skill, active}: Bash is learned; the skill window's key (message 13) opens the book.
    Packet(18, 4, {static_cast<uint8_t>(kBashSkill), 0, 0});
    m_upGame->OnFrameWorkMessage(13, 0, 0);
    ASSERT_TRUE(IsShown(pkBook));
    SkillSlotButton* pkIcon = pkBook->GetRow(0).pkSkill;
    ASSERT_EQ(pkIcon->GetSkillId(), kBashSkill);
    pkIcon->ShowTooltip();
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_EQ(pkIcon->GetTooltipWindow(), pkTip);
    EXPECT_GT(pkTip->GetComposedLines().GetCursor(), 0u) << "the skill's lines";
    EXPECT_FALSE(pkTip->GetCoinRow().AnyIconShown()) << "no price in the skill book";
    // An empty row shows nothing.
    pkTip->SetVisible(false);
    pkBook->GetRow(1).pkSkill->ShowTooltip();
    EXPECT_FALSE(pkTip->IsVisible());
}

TEST_F(GameNpcShopWindowsTest, TheItemListOpensTheSingleListMerchantAtItsFirstPage)
{
    auto* pkList = dynamic_cast<NPCItemWin*>(W().m_pkNPCItemWin);
    ASSERT_NE(pkList, nullptr);
    Packet(15, 11, ShopListMessage(Goods(kTonic, 50)));
    ASSERT_TRUE(IsShown(pkList));
    pkList->OnEvent5(NPCItemWin::kNextPage, 0);
    EXPECT_EQ(pkList->GetPage(), 1u);
    Packet(15, 11, ShopListMessage(Goods(kTonic, 50)));
    EXPECT_EQ(pkList->GetPage(), 0u);
    EXPECT_EQ(GameNpc::ServicePairing(), 1);
    EXPECT_NE(pkList->GetSlot(41)->GetEntry(), nullptr);
    pkList->OnEvent5(NPCItemWin::kClose, 0);
    EXPECT_FALSE(IsShown(pkList));
    EXPECT_EQ(GameNpc::ServicePairing(), 0);
    EXPECT_EQ(ZoneOpcodes(), (std::vector<uint16_t>{8 << 10 | 11}));
}

// Shift + right click on goods opens the game's count dialog at one, up to what the money buys;
// Enter then buys that one.
TEST_F(GameNpcShopWindowsTest, AShiftBuyOpensTheCountDialogAtOne)
{
    auto* pkList = dynamic_cast<NPCItemWin*>(W().m_pkNPCItemWin);
    auto* pkCalc = dynamic_cast<CalculatorWin*>(W().m_pkCalculatorWin);
    ASSERT_NE(pkList, nullptr);
    ASSERT_NE(pkCalc, nullptr);
    Packet(15, 11, ShopListMessage(Goods(kTonic, 50)));
    ASSERT_TRUE(IsShown(pkList));
    NiRefPtr<FrontEndKeyboard> spKeyboard = new FrontEndKeyboard();
    UiWindowManager::Get().SetKeyboard(spKeyboard.get());
    spKeyboard->KeyDown(0x2A);
    PlayerCharData::Get().SetMoney(1000);
    pkList->OnEvent5(NPCItemWin::kSlotBuy, 0);
    UiWindowManager::Get().SetKeyboard(nullptr);
    EXPECT_TRUE(IsShown(pkCalc));
    EXPECT_EQ(pkCalc->m_uiMaximum, 3u);
    EXPECT_EQ(pkCalc->GetValue(), 1u);
    ASSERT_NE(pkCalc->GetEdit(), nullptr);
    EXPECT_STREQ(pkCalc->GetEdit()->GetText(), "1");
}

// Point-priced goods (the ring: 20 points, stacks of 3) buy as many as the guild tournament
// information's count pays for; without the information a whole stack; a count that pays for none
// prints the refusal and sends nothing.
TEST_F(GameNpcShopWindowsTest, PointPricedGoodsBuyWhatTheTournamentCountPaysFor)
{
    auto* pkList = dynamic_cast<NPCItemWin*>(W().m_pkNPCItemWin);
    ASSERT_NE(pkList, nullptr);
    Packet(15, 11, ShopListMessage({{0, kTokenRing}}));
    ASSERT_TRUE(IsShown(pkList));
    // The counts of every buy request the zone peer has received so far (the peer's stream is
    // decoded from its start), once it holds the expected number of them.
    const auto BoughtCounts = [this](size_t uiExpected) {
        m_upGame->GetZoneSession()->Flush();
        std::vector<uint32_t> kCounts;
        LoopbackPeer::WaitFor(
            [&] {
                kCounts.clear();
                for (const std::vector<uint8_t>& kFrame : DecodeClientFrames(m_kZone.Received(), 0x0101))
                    if (kFrame.size() >= 8 && (kFrame[0] | kFrame[1] << 8) == (12 << 10 | 3))
                        kCounts.push_back(uint32_t(kFrame[4] | kFrame[5] << 8 | kFrame[6] << 16 | uint32_t(kFrame[7]) << 24));
                return kCounts.size() >= uiExpected;
            },
            2000);
        return kCounts;
    };
    ASSERT_EQ(GetGuildTournamentInfo(), nullptr);
    pkList->OnEvent5(NPCItemWin::kSlotBuy, 0);
    EXPECT_EQ(BoughtCounts(1), (std::vector<uint32_t>{3})) << "no information: a whole stack";

    ASSERT_NE(CreateGuildTournamentMode(nullptr), nullptr);
    ASSERT_NE(GetGuildTournamentInfo(), nullptr);
    GetGuildTournamentInfo()->SetStorageCount(50);
    pkList->OnEvent5(NPCItemWin::kSlotBuy, 0);
    EXPECT_EQ(BoughtCounts(2), (std::vector<uint32_t>{3, 2})) << "50 points buy two rings";
    // 19 points buy none: nothing goes out before the next buy, paid by 40 points.
    GetGuildTournamentInfo()->SetStorageCount(19);
    pkList->OnEvent5(NPCItemWin::kSlotBuy, 0);
    GetGuildTournamentInfo()->SetStorageCount(40);
    pkList->OnEvent5(NPCItemWin::kSlotBuy, 0);
    EXPECT_EQ(BoughtCounts(3), (std::vector<uint32_t>{3, 2, 2}));
    ReleaseGuildTournamentMode();
    EXPECT_TRUE(GetReportedSeams().empty());
}
}  // namespace game_npc_shop_window_tests

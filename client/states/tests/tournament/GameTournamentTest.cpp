// The tournament's install in the in-game state: entering the world makes the controller, its
// listener and the match windows through the registry; a status message offered to the listener
// tree fills the compact window and opens it; the dice phase opens the dice window; event 71's
// window operation writes the information area's newest line; the match start's scene plays in
// the window manager's model view; leaving destroys the windows and drops the controller.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/characters/character/AbStateHooks.h"
#include "client/characters/character/MainCharOwners.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/windows/sample/map/SampleScanEffect.h"
#include "client/world/effect/OneShotNifAnim.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/tournament/GameTournament.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/announce/AnnounceTextNode.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/ColorInfoTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/data/text/TextTableFile.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/guild/SampleTournamentEffects.h"
#include "client/windows/sample/guild/SampleTournamentScenes.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/tournament/TournamentWindows.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace gtinstall_tests
{
NiRefPtr<NiSourceTexture>& GtiTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}
NiTexture* GtiTextureOf(uint32_t)
{
    return GtiTexture().get();
}

// The information area draws with font 7: every font index answers the test font.
GlyphAtlasFont* GtiFontOf(uint32_t)
{
    return FrontEndFont().get();
}

void GtiPut32(std::vector<uint8_t>& rk, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        rk.push_back(uint8_t(v >> (8 * i)));
}

class GameTournamentTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ClearGameWindowRegistry();
        ResetReportedSeams();
        m_kSavedGame = GetGameSeams();
        m_kSavedEvents = GetGameEventWindowHooks();
        m_pkSavedTournament = GetCombatTournamentOwner();
        GetGameSeams() = GameSeams();
        GetGameEventWindowHooks() = GameEventWindowHooks();
        m_pkSavedMatchOwner = GetGuildTournamentMatchOwner();
        InstallGameTournament();
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
        GtiTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
        SetUiSceneHooks(nullptr, nullptr, nullptr, &GtiTextureOf);
        SetUiFontSource(&GtiFontOf);
        UiWindowManager::Get().ApplyDisplaySize(1000, 800, 800);
        const std::string kProgram = os::ResolvePath(GetProgramDir());
        ASSERT_TRUE(statessets::CopySampleWindowScenes(kProgram));
        ASSERT_TRUE(WriteSampleTournamentScenes(kProgram));
        RegisterTournamentWindows();
        m_upGame = std::make_unique<GameFrameWork>();
    }
    void TearDown() override
    {
        Step(GameStep::kReleaseListenerManagers);
        if (m_pkInform != nullptr)
            UiWindowManager::Get().DestroyWindow(m_pkInform);
        m_upGame.reset();
        FinishEventTree();
        GuildTournamentMatches::GetHooks() = {};
        SetGuildTournamentMatchOwner(m_pkSavedMatchOwner);
        GetTournamentWindowHooks() = {};
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        SetUiFontSource(&FrontEndUiFontOf);
        GtiTexture() = nullptr;
        ClearGameWindowRegistry();
        GetGameSeams() = m_kSavedGame;
        GetGameEventWindowHooks() = m_kSavedEvents;
        SetCombatTournamentOwner(m_pkSavedTournament);
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    void Step(GameStep eStep)
    {
        if (GetGameSeams().kStep)
            GetGameSeams().kStep(m_upGame.get(), eStep, 0.0f);
    }
    static void Offer(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        EXPECT_TRUE(OfferPacketToTree(iDepartment, iCommand, ByteReader(kBody.data(), kBody.size())));
    }

    std::unique_ptr<GameFrameWork> m_upGame;
    GameSeams m_kSavedGame;
    GameEventWindowHooks m_kSavedEvents;
    CombatTournamentOwner* m_pkSavedTournament = nullptr;
    GuildTournamentMatchOwner* m_pkSavedMatchOwner = nullptr;
    GTInformWin* m_pkInform = nullptr;
};
}  // namespace gtinstall_tests

using namespace gtinstall_tests;

TEST_F(GameTournamentTest, EnteringMakesTheMatchWindowsAndTheListenerFeedsThem)
{
    EXPECT_EQ(GetGuildTournamentMatches(), nullptr);
    Step(GameStep::kListenerManagers);
    ASSERT_NE(GetGuildTournamentMatches(), nullptr);
    GTStatusMiniWin* pkMini = FindTournamentStatusMiniWin();
    ASSERT_NE(pkMini, nullptr);
    ASSERT_NE(FindTournamentStatusWin(), nullptr);
    ASSERT_NE(FindTournamentDiceWin(), nullptr);
    EXPECT_FALSE(pkMini->IsVisible());

    // The match of guild 11 against 22, then a status line of guild 11 with one member.
    std::vector<uint8_t> kStart;
    GtiPut32(kStart, 11);
    GtiPut32(kStart, 22);
    kStart.push_back(1);
    kStart.push_back(0);
    GtiPut32(kStart, 11);
    Offer(29, 131, kStart);
    std::vector<uint8_t> kStatus = {1};
    GtiPut32(kStatus, 11);
    GtiPut32(kStatus, 7);
    GtiPut32(kStatus, 1);
    GtiPut32(kStatus, 1);
    kStatus.resize(kStatus.size() + 40, 0);
    std::memcpy(kStatus.data() + 17, "Ann", 3);
    Offer(29, 221, kStatus);
    EXPECT_TRUE(pkMini->IsVisible()) << "the compact window opens while the full one is hidden";
    ASSERT_EQ(FindTournamentStatusWin()->GetEntries().size(), 1u);
    EXPECT_EQ(FindTournamentStatusWin()->GetEntries()[0].kName, "Ann");
    EXPECT_STREQ(pkMini->GetScoreText(0)->GetText(), "7") << "the own guild (the match start's) in the first slot";

    // While the full window is shown a status line leaves the compact one closed; the match
    // result closes the compact window and opens the full one.
    GTStatusWin* pkFull = FindTournamentStatusWin();
    UiWindowManager::Get().CloseWindow(pkMini);
    UiWindowManager::Get().OpenWindow(pkFull);
    Offer(29, 221, kStatus);
    EXPECT_FALSE(pkMini->IsVisible()) << "the full window is shown";
    UiWindowManager::Get().CloseWindow(pkFull);
    Offer(29, 221, kStatus);
    ASSERT_TRUE(pkMini->IsVisible());
    std::vector<uint8_t> kResult;
    GtiPut32(kResult, 11);
    GtiPut32(kResult, 22);
    GtiPut32(kResult, 22);
    kResult.insert(kResult.end(), {1, 0});
    GtiPut32(kResult, 11);
    kResult.insert(kResult.end(), {3, 0});
    Offer(29, 226, kResult);
    EXPECT_FALSE(pkMini->IsVisible());
    EXPECT_TRUE(pkFull->IsVisible());
    UiWindowManager::Get().CloseWindow(pkFull);

    // The dice phase opens the dice window.
    std::vector<uint8_t> kDice;
    GtiPut32(kDice, 11);
    kDice.resize(kDice.size() + 18, 0);
    GtiPut32(kDice, 22);
    kDice.resize(44, 0);
    Offer(29, 210, kDice);
    EXPECT_TRUE(FindTournamentDiceWin()->IsVisible());

    Step(GameStep::kReleaseListenerManagers);
    EXPECT_EQ(GetGuildTournamentMatches(), nullptr);
    EXPECT_EQ(FindTournamentStatusMiniWin(), nullptr);
    EXPECT_EQ(FindTournamentDiceWin(), nullptr);
    EXPECT_FALSE(OfferPacketToTree(29, 221, ByteReader(kStatus.data(), kStatus.size())));
}

// Resetting the window positions during the game also puts the two match flags at their
// default places: side 0 at (0.58, 0.15) and side 1 at (0.7, 0.15) of the screen.
TEST_F(GameTournamentTest, ResettingWindowPositionsPlacesBothMatchFlags)
{
    Step(GameStep::kListenerManagers);
    const UiWindowManager& kUi = UiWindowManager::Get();
    const float afX[2] = {0.58f, 0.7f};
    for (int iSide = 0; iSide < 2; ++iSide)
    {
        PgWin* pkFlag = GetTournamentFlagWin(iSide);
        ASSERT_NE(pkFlag, nullptr) << "side " << iSide;
        pkFlag->SetPosition(3, 4);
    }
    EXPECT_EQ(GetTournamentFlagWin(2), nullptr);
    m_upGame->Interface().ResetWindowPositions();
    for (int iSide = 0; iSide < 2; ++iSide)
    {
        PgWin* pkFlag = GetTournamentFlagWin(iSide);
        const int32_t iX = pkFlag->GetX();
        const int32_t iY = pkFlag->GetY();
        pkFlag->PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), afX[iSide], 0.15f);
        EXPECT_EQ(iX, pkFlag->GetX()) << "side " << iSide;
        EXPECT_EQ(iY, pkFlag->GetY()) << "side " << iSide;
        EXPECT_NE(iX, 3) << "side " << iSide;
    }
    Step(GameStep::kReleaseListenerManagers);
    EXPECT_EQ(GetTournamentFlagWin(0), nullptr);
}

TEST_F(GameTournamentTest, TournamentNoticeWritesTheInformationAreasNewestLine)
{
    m_pkInform = CreateGTInformWin(m_upGame.get());
    ASSERT_NE(m_pkInform, nullptr);
    m_upGame->GetWindows().m_pkGTInformWin = m_pkInform;
    const char acText[] = "Hearthold takes the lead";
    RunGameEventWindowOp(m_upGame.get(), GameEventWindowOp::kTournamentNotice, reinterpret_cast<uintptr_t>(acText));
    EXPECT_STREQ(m_pkInform->GetLine(GTInformWin::kLines - 1)->GetText(), acText);
    EXPECT_FLOAT_EQ(m_pkInform->GetLine(GTInformWin::kLines - 1)->GetDisplayTime(), 3.0f);
    for (const std::string& kSeam : GetReportedSeams())
        EXPECT_EQ(kSeam.find("notice"), std::string::npos) << kSeam;
    m_upGame->GetWindows().m_pkGTInformWin = nullptr;
}

// Writes and loads a colour table whose row i is (10 + i, 200, 30).
bool LoadTestColorInfo(const char* pcFile)
{
    DataTableWriter kWriter(ColorInfoTable::kLayoutId);
    for (uint32_t i = 0; i < ColorInfoTable::kColorCount; ++i)
    {
        std::vector<uint8_t> kRow(std::max<size_t>(ColorInfoTable::kMinRowLength, 8), 0);
        kRow[4] = static_cast<uint8_t>(10 + i);
        kRow[5] = 200;
        kRow[6] = 30;
        if (!kWriter.AddRow(kRow.data(), kRow.size()))
            return false;
    }
    const std::string kPath = ::testing::TempDir() + pcFile;
    return kWriter.WriteFile(kPath.c_str()) && ColorInfoTable::Load(kPath.c_str());
}

// The mystery vault's level reached: the same guild-war notice line shows its text in ColorInfo
// row 1's colour, magenta without the table, whatever colour the line had before.
// Event 71 at the state's event handler: the guild-war notice window closes, the information
// area is reopened (at the front) and its newest line shows the text in ColorInfo row 35's colour
// for 3 seconds; the lines before move up one place.
TEST_F(GameTournamentTest, EventSeventyOneAddsTheTextBelowTheEarlierLinesInColourRowThirtyFive)
{
    ASSERT_TRUE(LoadTestColorInfo("InformColorInfo.qzt"));
    UiWindowManager& kUi = UiWindowManager::Get();
    m_pkInform = CreateGTInformWin(m_upGame.get());
    ASSERT_NE(m_pkInform, nullptr);
    GuildWarInformWin* pkWarNotice = CreateGuildWarInformWin(m_upGame.get());
    ASSERT_NE(pkWarNotice, nullptr);
    m_upGame->GetWindows().m_pkGTInformWin = m_pkInform;
    m_upGame->GetWindows().m_pkGuildWarInformWin = pkWarNotice;
    kUi.OpenWindow(pkWarNotice);
    ASSERT_FALSE(kUi.IsOpen(m_pkInform));
    const char acFirst[] = "Round one begins";
    const char acSecond[] = "Oakshield leads";
    m_upGame->OnEvent(GameEventType::kTournamentNotice, reinterpret_cast<uintptr_t>(acFirst), nullptr);
    EXPECT_TRUE(kUi.IsOpen(m_pkInform));
    EXPECT_FALSE(kUi.IsOpen(pkWarNotice));
    m_upGame->OnEvent(GameEventType::kTournamentNotice, reinterpret_cast<uintptr_t>(acSecond), nullptr);
    const AnnounceTextNode* pkNewest = m_pkInform->GetLine(GTInformWin::kLines - 1);
    EXPECT_STREQ(pkNewest->GetText(), acSecond);
    EXPECT_STREQ(m_pkInform->GetLine(GTInformWin::kLines - 2)->GetText(), acFirst);
    EXPECT_FLOAT_EQ(pkNewest->GetDisplayTime(), 3.0f);
    const NiColorRGBA& kColor = pkNewest->GetColor();
    EXPECT_FLOAT_EQ(kColor.r, 45.0f / 255.0f) << "row 35";
    EXPECT_FLOAT_EQ(kColor.g, 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(kColor.b, 30.0f / 255.0f);
    // No text: nothing is shown.
    m_upGame->OnEvent(GameEventType::kTournamentNotice, 0, nullptr);
    EXPECT_STREQ(pkNewest->GetText(), acSecond);
    m_upGame->GetWindows().m_pkGTInformWin = nullptr;
    m_upGame->GetWindows().m_pkGuildWarInformWin = nullptr;
    kUi.DestroyWindow(pkWarNotice);
    ColorInfoTable::Release();
}

TEST_F(GameTournamentTest, TheVaultNoticeTakesColorInfoRowOneOnTheGuildWarNoticeLine)
{
    ASSERT_TRUE(LoadTestColorInfo("VaultColorInfo.qzt"));
    GuildWarInformWin* pkNotice = CreateGuildWarInformWin(m_upGame.get());
    ASSERT_NE(pkNotice, nullptr);
    m_upGame->GetWindows().m_pkGuildWarInformWin = pkNotice;
    pkNotice->SetTextColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_upGame->Hud().ShowVaultReachedNotice();
    const NiColorRGBA& kColor = pkNotice->GetLine()->GetColor();
    EXPECT_FLOAT_EQ(kColor.r, 11.0f / 255.0f) << "row 1";
    EXPECT_FLOAT_EQ(kColor.g, 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(kColor.b, 30.0f / 255.0f);
    ColorInfoTable::Release();
    pkNotice->SetTextColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_upGame->Hud().ShowVaultReachedNotice();
    EXPECT_FLOAT_EQ(kColor.r, 1.0f);
    EXPECT_FLOAT_EQ(kColor.g, 0.0f) << "magenta without the table";
    EXPECT_FLOAT_EQ(kColor.b, 1.0f);
    m_upGame->GetWindows().m_pkGuildWarInformWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkNotice);
}

// A match announcement sets the notice colour (ColorInfo row 0) before its notices: the guild-war
// notice window's line takes that row's colour.
TEST_F(GameTournamentTest, TheMatchAnnouncementColoursTheGuildWarNoticeLine)
{
    ASSERT_TRUE(LoadTestColorInfo("GtColorInfo.qzt"));
    GuildWarInformWin* pkNotice = CreateGuildWarInformWin(m_upGame.get());
    ASSERT_NE(pkNotice, nullptr);
    m_upGame->GetWindows().m_pkGuildWarInformWin = pkNotice;
    Step(GameStep::kListenerManagers);
    pkNotice->SetTextColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Match 0 of guild 11 without an opponent (guild B zero).
    Offer(29, 144, {0, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0});
    const NiColorRGBA& kColor = pkNotice->GetLine()->GetColor();
    EXPECT_FLOAT_EQ(kColor.r, 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(kColor.g, 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(kColor.b, 30.0f / 255.0f);
    Step(GameStep::kReleaseListenerManagers);
    m_upGame->GetWindows().m_pkGuildWarInformWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkNotice);
    ColorInfoTable::Release();
}

// The own level-up to level 20 shows the guild-war text in the guild-war notice window; other
// levels leave its line as it was.
TEST_F(GameTournamentTest, ReachingLevelTwentyShowsTheGuildWarNotice)
{
    TableTestFolder kFolder;
    ASSERT_TRUE(LoadTestTexts(kFolder.Path(""), {{0x6BABCEC5u, "Guild wars are open to you"}}));
    GuildWarInformWin* pkNotice = CreateGuildWarInformWin(m_upGame.get());
    ASSERT_NE(pkNotice, nullptr);
    ASSERT_NE(pkNotice->GetLine(), nullptr);
    m_upGame->GetWindows().m_pkGuildWarInformWin = pkNotice;
    const auto LevelUp = [this](uint8_t ucLevel) {
        const uint8_t aucBody[1] = {ucLevel};
        ByteReader kReader(aucBody, sizeof(aucBody));
        m_upGame->Battle().On_NC_BAT_MYLEVELUP_CMD(kReader);
    };
    pkNotice->ShowNotice("kept", 5.0f);
    for (const uint8_t ucLevel : {19, 21})
    {
        LevelUp(ucLevel);
        EXPECT_STREQ(pkNotice->GetLine()->GetText(), "kept") << int(ucLevel);
    }
    LevelUp(20);
    EXPECT_STREQ(pkNotice->GetLine()->GetText(), "Guild wars are open to you");
    EXPECT_FLOAT_EQ(pkNotice->GetLine()->GetDisplayTime(), GuildWarInformWin::kSeconds);
    m_upGame->GetWindows().m_pkGuildWarInformWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkNotice);
    TextData::Release();
}

// 27/4 reopens the guild-war notice window; a guild-war code (8224-8227) shows its text there for
// three seconds, another code leaves the line as it was.
TEST_F(GameTournamentTest, TheGuildWarCommandShowsItsTextInTheNoticeWindow)
{
    TableTestFolder kFolder;
    ASSERT_TRUE(LoadTestTexts(kFolder.Path(""), {{0x0E2502FCu, "The war has begun"}}, true));
    GuildWarInformWin* pkNotice = CreateGuildWarInformWin(m_upGame.get());
    ASSERT_NE(pkNotice, nullptr);
    m_upGame->GetWindows().m_pkGuildWarInformWin = pkNotice;
    const auto Command = [this](uint32_t uiCode) {
        std::vector<uint8_t> kBody;
        GtiPut32(kBody, uiCode);
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->Events().On_NC_EVENT_GUILDWAR_CMD(kReader);
    };
    Command(8225);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkNotice));
    ASSERT_NE(pkNotice->GetLine(), nullptr);
    EXPECT_STREQ(pkNotice->GetLine()->GetText(), "The war has begun");
    EXPECT_FLOAT_EQ(pkNotice->GetLine()->GetDisplayTime(), 3.0f);
    UiWindowManager::Get().CloseWindow(pkNotice);
    pkNotice->ShowNotice("kept", 5.0f);
    Command(8228);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkNotice)) << "reopened all the same";
    EXPECT_STREQ(pkNotice->GetLine()->GetText(), "kept");
    m_upGame->GetWindows().m_pkGuildWarInformWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkNotice);
    TextData2::Release();
}

TEST_F(GameTournamentTest, AMatchStartAndEndReachTheGuildInformationTheCharacterMenuAndTheHitRecords)
{
    ASSERT_NE(CreateGuildTournamentMode(nullptr), nullptr);
    Step(GameStep::kListenerManagers);
    GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    ASSERT_NE(pkInfo, nullptr);
    const CombatTournamentOwner* pkHitRecords = GetCombatTournamentOwner();
    ASSERT_NE(pkHitRecords, nullptr);
    EXPECT_FALSE(IsGuildTournamentMatchRunning());
    EXPECT_EQ(pkHitRecords->CountHpTests(), 0);

    // Guild 11 (the own) against guild 22.
    std::vector<uint8_t> kStart;
    GtiPut32(kStart, 11);
    GtiPut32(kStart, 22);
    kStart.push_back(1);
    kStart.push_back(0);
    GtiPut32(kStart, 11);
    Offer(29, 131, kStart);
    EXPECT_TRUE(pkInfo->IsMatchRunning());
    EXPECT_TRUE(pkInfo->IsTournamentOpponent(22)) << "the relation tests make the opponent hostile";
    EXPECT_FALSE(pkInfo->IsTournamentOpponent(11));
    EXPECT_TRUE(IsGuildTournamentMatchRunning());
    EXPECT_EQ(pkHitRecords->CountHpTests(), 1) << "a running match off the tournament map";

    Offer(29, 132, {});
    EXPECT_FALSE(pkInfo->IsMatchRunning());
    EXPECT_FALSE(pkInfo->IsTournamentOpponent(22));
    EXPECT_FALSE(IsGuildTournamentMatchRunning());
    EXPECT_EQ(pkHitRecords->CountHpTests(), 0);

    Step(GameStep::kReleaseListenerManagers);
    ReleaseGuildTournamentMode();
    EXPECT_FALSE(IsGuildTournamentMatchRunning()) << "no guild information: no match";

    // The status window's grade column names the grades as the guild page does.
    ASSERT_TRUE(GetTournamentWindowHooks().kGradeName);
    EXPECT_EQ(GetTournamentWindowHooks().kGradeName(0), GuildGradeName(0));
    EXPECT_NE(GetTournamentWindowHooks().kGradeName(0), "0");
}

// The match start (29/224 kind 5) hands the mode's start scene (the sample data set's) to the model
// view at the screen's middle; the scene goes when its two seconds have run.
TEST_F(GameTournamentTest, TheMatchStartSceneShowsInTheModelView)
{
    ASSERT_TRUE(sample_tournament::WriteSampleTournamentEffects(os::ResolvePath(GetProgramDir())));
    UiWindowManager& kUi = UiWindowManager::Get();
    if (kUi.GetOverlayNode() == nullptr)
        ASSERT_TRUE(kUi.Init());
    GuildTournamentMode* pkMode = CreateGuildTournamentMode(nullptr);
    ASSERT_NE(pkMode, nullptr);
    pkMode->OnStart();
    NiNode* pkScene = pkMode->GetScene(0);
    ASSERT_NE(pkScene, nullptr);
    Step(GameStep::kListenerManagers);
    Offer(29, 224, {5, 0, 0, 0});
    EXPECT_EQ(pkScene->GetParent(), kUi.GetOverlayNode());
    EXPECT_FLOAT_EQ(pkScene->GetTranslate().x, static_cast<float>(kUi.GetScreenWidth()) * 0.5f);
    EXPECT_FLOAT_EQ(pkScene->GetTranslate().y, -500.0f);
    kUi.Update(m_upGame->GetFrameTimeNow() + 1.0f);
    EXPECT_EQ(pkScene->GetParent(), kUi.GetOverlayNode()) << "still playing";
    kUi.Update(m_upGame->GetFrameTimeNow() + 2.5f);
    EXPECT_EQ(pkScene->GetParent(), nullptr);
    Step(GameStep::kReleaseListenerManagers);
    ReleaseGuildTournamentMode();
}

// The match record feeds the in-game receivers: the mini map's marks by the player's side and the
// value the leave confirmation sends back (29/219); the flag action of 29/204 reaches the
// character of its handle.
TEST_F(GameTournamentTest, TheMatchRecordGivesTheMiniMapMarksAndTheLeaveValue)
{
    ASSERT_TRUE(statessets::CopySampleHudScenes(os::ResolvePath(GetProgramDir())));
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetGuildId(22);
    g_PKMAINCHAR->SetHandle(0x2001);
    MiniMapWin* pkMap = CreateMiniMapWin(m_upGame.get(), &m_upGame->Maps());
    ASSERT_NE(pkMap, nullptr);
    m_upGame->GetWindows().m_pkMiniMapWin = pkMap;
    uint32_t uiFirst = 0;
    uint32_t uiSecond = 0;
    uint8_t ucValue = 0;
    EXPECT_FALSE(m_upGame->Maps().GetGuildTournamentSides(uiFirst, uiSecond)) << "no tournament yet";
    Step(GameStep::kListenerManagers);
    EXPECT_FALSE(m_upGame->Maps().GetGuildTournamentSides(uiFirst, uiSecond)) << "no match yet: a guildless player is on no side";

    // 29/131: guild 11 against 22 (the player's), own number 5.
    std::vector<uint8_t> kStart;
    GtiPut32(kStart, 11);
    GtiPut32(kStart, 22);
    kStart.push_back(5);
    kStart.push_back(0);
    GtiPut32(kStart, 22);
    Offer(29, 131, kStart);
    ASSERT_TRUE(m_upGame->Maps().GetGuildTournamentSides(uiFirst, uiSecond));
    EXPECT_EQ(uiFirst, 11u);
    EXPECT_EQ(uiSecond, 22u);
    ASSERT_TRUE(m_upGame->Maps().GetGuildTournamentEntryValue(ucValue));
    EXPECT_EQ(ucValue, 0xFF) << "the stored value starts at -1";

    // 29/243: two pairs, then one: the marks are cleared before each list.
    std::vector<uint8_t> kMarks = {2, 0};
    for (uint32_t v : {100u, 200u, 300u, 400u})
        GtiPut32(kMarks, v);
    Offer(29, 243, kMarks);
    EXPECT_EQ(pkMap->GetMarkers().size(), 2u);
    std::vector<uint8_t> kOne = {1, 0};
    GtiPut32(kOne, 50);
    GtiPut32(kOne, 60);
    Offer(29, 243, kOne);
    EXPECT_EQ(pkMap->GetMarkers().size(), 1u);
    // A player of neither guild sees no marks.
    g_PKMAINCHAR->SetGuildId(33);
    Offer(29, 243, kMarks);
    EXPECT_TRUE(pkMap->GetMarkers().empty());

    // 29/216 (6976): the value 7 stored and sent back by the leave confirmation.
    std::vector<uint8_t> kEntered = {0x40, 0x1B, 7};
    GtiPut32(kEntered, 11);
    GtiPut32(kEntered, 22);
    Offer(29, 216, kEntered);
    ASSERT_TRUE(m_upGame->Maps().GetGuildTournamentEntryValue(ucValue));
    EXPECT_EQ(ucValue, 7);

    // 29/204: the flag action (at the normal speed) and back to idle for the main character's
    // handle; another handle names no character.
    g_PKMAINCHAR->SetTimeScale(0.25f);
    Offer(29, 204, {0x40, 0x1B, 0x02, 0x20});
    EXPECT_FLOAT_EQ(g_PKMAINCHAR->GetTimeScale(), 0.25f);
    Offer(29, 204, {0x40, 0x1B, 0x01, 0x20});
    EXPECT_FLOAT_EQ(g_PKMAINCHAR->GetTimeScale(), 1.0f) << "the flag action runs at the normal speed";
    Offer(29, 204, {0x51, 0x1B, 0x01, 0x20});

    Step(GameStep::kReleaseListenerManagers);
    m_upGame->GetWindows().m_pkMiniMapWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkMap);
    CharMgr::Get().Reset();
}

// The own character's scan state (index 374) holds the mini map's scan over the map while it
// lasts (another character's does nothing); when the state leaves, the scan is let go, so it ends
// after its running turn, and the tournament marks go with it. The state reaches the mini map
// through the program's own installation, found through the registered in-game state.
TEST_F(GameTournamentTest, TheOwnScanStateHoldsTheMiniMapsScanUntilItLeaves)
{
    const std::string kProgram = os::ResolvePath(GetProgramDir());
    ASSERT_TRUE(statessets::CopySampleHudScenes(kProgram));
    ASSERT_TRUE(sample_map::WriteSampleScanEffect(kProgram));
    SampleCharacterScope kCharacters;
    ASSERT_TRUE(kCharacters.Ready());
    SetFrameWorkCreator(kGameFrameWork, [] { return std::unique_ptr<PgFrameWork>(new GameFrameWork()); });
    RegisterFrameWorks();
    auto* pkGame = dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
    ASSERT_NE(pkGame, nullptr);
    const AbStateHooks kSavedHooks = GetAbStateHooks();
    MainCharGameOwner* pkSavedOwner = GetMainCharGameOwner();
    InstallGameMainCharSeams();
    ASSERT_NE(GetMainCharGameOwner(), nullptr);
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetGuildId(22);
    MiniMapWin* pkMap = CreateMiniMapWin(pkGame, &pkGame->Maps());
    ASSERT_NE(pkMap, nullptr);
    pkGame->GetWindows().m_pkMiniMapWin = pkMap;
    OneShotNifAnim* pkScan = pkMap->GetScanAnimation();
    ASSERT_NE(pkScan, nullptr);
    ASSERT_NE(pkScan->GetScene(), nullptr) << "the sample scan scene";

    Char kOther;
    kOther.AddAbState(374, -1.0f, false);
    EXPECT_FALSE(pkScan->IsPlaying()) << "another character's scan state";
    g_PKMAINCHAR->AddAbState(374, -1.0f, false);
    EXPECT_TRUE(pkScan->IsPlaying());
    EXPECT_TRUE(pkScan->hold) << "the scan goes on while the state lasts";

    // A tournament mark (29/131 puts the player's guild on a side, 29/243 places it), through the
    // fixture's state, which shares the mini map.
    m_upGame->GetWindows().m_pkMiniMapWin = pkMap;
    Step(GameStep::kListenerManagers);
    std::vector<uint8_t> kStart;
    GtiPut32(kStart, 11);
    GtiPut32(kStart, 22);
    kStart.push_back(5);
    kStart.push_back(0);
    GtiPut32(kStart, 22);
    Offer(29, 131, kStart);
    std::vector<uint8_t> kMark = {1, 0};
    GtiPut32(kMark, 100);
    GtiPut32(kMark, 200);
    Offer(29, 243, kMark);
    EXPECT_EQ(pkMap->GetMarkers().size(), 1u);

    g_PKMAINCHAR->RemoveAbState(374);
    EXPECT_FALSE(pkScan->hold) << "let go: the scan ends after its running turn";
    EXPECT_TRUE(pkMap->GetMarkers().empty());

    Step(GameStep::kReleaseListenerManagers);
    m_upGame->GetWindows().m_pkMiniMapWin = nullptr;
    pkGame->GetWindows().m_pkMiniMapWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkMap);
    CharMgr::Get().Reset();
    GetAbStateHooks() = kSavedHooks;
    SetMainCharGameOwner(pkSavedOwner);
    GetMainCharHooks() = MainCharHooks();
    SetFrameWorkCreator(kGameFrameWork, {});
    ResetFrameWorkIds();
}

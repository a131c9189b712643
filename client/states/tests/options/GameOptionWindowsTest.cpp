// The in-game state's side of the option and question windows: after the application applied a
// display mode the state takes the new size and sets the display-changed flag; an accepted
// graphic page then puts the windows at their default places once; the accepted flag lasts one
// update; the question (15/1) reaches the box whole with its dialog level.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/SystemOptions.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameDisplaySizes.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/items/GameItemMessages.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace game_option_window_tests
{
class GameOptionWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kSavedGame = GetGameSeams();
        m_kSavedWindows = GetGameMessageWindowSeams();
        GetGameSeams() = GameSeams();
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        InstallGameOptionWindows();
        ResetOptionStateForTest();
        GameDisplaySizes::DisplayChanged() = false;
        GetAppGlobals().bDisplayModeApplied = false;
        ResetReportedSeams();
    }
    void TearDown() override
    {
        GetGameSeams() = m_kSavedGame;
        GetGameMessageWindowSeams() = m_kSavedWindows;
        ResetOptionStateForTest();
        GameDisplaySizes::DisplayChanged() = false;
        GetAppGlobals().bDisplayModeApplied = false;
        ResetReportedSeams();
    }

    EngineStartupScope m_kEngine;
    GameSeams m_kSavedGame;
    GameMessageWindowSeams m_kSavedWindows;
    GameFrameWork m_kState;
};

TEST_F(GameOptionWindowsTest, AnAppliedDisplayModeIsTakenAndAnAcceptedPageRelaysTheWindowsOnce)
{
    AppGlobals& rkGlobals = GetAppGlobals();
    rkGlobals.iDisplayWidth = 1280;
    rkGlobals.iDisplayHeight = 800;
    rkGlobals.bDisplayModeApplied = true;
    RunGameStep(&m_kState, GameStep::kDisplayRelayout, 0.0f);
    EXPECT_FALSE(rkGlobals.bDisplayModeApplied) << "taken once";
    EXPECT_EQ(GetGameOptions().iScreenWidth, 1280);
    EXPECT_EQ(GetGameOptions().iScreenHeight, 800);
    EXPECT_TRUE(GameDisplaySizes::DisplayChanged()) << "no accepted page: the flag waits";

    m_kState.Interface().AcceptOptionPage(kOptionPageGraphic);  // no windows here: only the flag
    EXPECT_FALSE(m_kState.Interface().OptionsAccepted()) << "nothing was accepted without the graphic page";
    m_kState.Interface().OptionsAccepted() = true;
    RunGameStep(&m_kState, GameStep::kDisplayRelayout, 0.0f);
    EXPECT_FALSE(GameDisplaySizes::DisplayChanged()) << "the windows went to their default places";
    EXPECT_FALSE(m_kState.Interface().OptionsAccepted()) << "the accepted flag lasts one update";

    // Accepted without a display change: nothing to relay, the flag still ends.
    m_kState.Interface().OptionsAccepted() = true;
    RunGameStep(&m_kState, GameStep::kDisplayRelayout, 0.0f);
    EXPECT_FALSE(m_kState.Interface().OptionsAccepted());
    for (const std::string& kSeam : GetReportedSeams())
        EXPECT_NE(kSeam, "Window relayout after a display change");
}

// On entering the world the game page's record the server kept (28/11) is the one in force when
// the options are applied, through the program's own installation.
TEST_F(GameOptionWindowsTest, TheServersGamePageRecordIsInForceOnEntry)
{
    GetGameSeams() = GameSeams();
    InstallGameState();
    ReceivedSettings::Get().Reset();
    SystemOptions kServer;
    kServer.ucWisRej = 1;
    kServer.ucMyChrName = 0;
    std::vector<uint8_t> kBody(1 + kSystemOptionsBytes, 0);
    kBody[0] = 1;
    SystemOptionsToBytes(kServer, kBody.data() + 1);
    ByteReader kPayload(kBody.data(), kBody.size());
    ReceivedSettings::Get().OnChatOptions(kPayload);
    ASSERT_TRUE(ReceivedSettings::Get().IsChatOptionsReceived());
    ASSERT_EQ(GetSystemOptions().ucWisRej, 0);
    RunGameStep(&m_kState, GameStep::kApplyGameOptions, 0.0f);
    EXPECT_EQ(GetSystemOptions().ucWisRej, 1);
    EXPECT_EQ(GetSystemOptions().ucMyChrName, 0);
    ReceivedSettings::Get().Reset();
}

TEST_F(GameOptionWindowsTest, TheQuestionReachesTheBoxWholeWithItsDialogLevel)
{
    std::vector<uint8_t> kSeen;
    uint32_t uiLevel = 0;
    GetGameMessageWindowSeams().kEvent = [&](GameWindowEvent eEvent, uint32_t uiA, uint32_t, std::span<const uint8_t> kBytes) {
        if (eEvent == GameWindowEvent::kMessageBox)
        {
            kSeen.assign(kBytes.begin(), kBytes.end());
            uiLevel = uiA;
        }
    };
    std::vector<uint8_t> kMessage(220, 0);
    kMessage[0] = 'Q';
    kMessage[128] = 7;
    kMessage[141] = 3;
    kMessage[219] = 'z';
    ByteReader kReader(kMessage.data(), kMessage.size());
    m_kState.OnPacket(15, 1, kReader);
    EXPECT_EQ(kSeen, kMessage) << "the third label past the 128-byte body reaches the box";
    EXPECT_EQ(uiLevel, 7u);

    kSeen.clear();
    std::vector<uint8_t> kShort(128, 'a');
    ByteReader kShortReader(kShort.data(), kShort.size());
    m_kState.OnPacket(15, 1, kShortReader);
    EXPECT_TRUE(kSeen.empty()) << "a message without its dialog level is dropped";
}
}  // namespace game_option_window_tests

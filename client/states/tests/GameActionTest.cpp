// The in-game state's framework message table and its focus guards, the Escape layers, the exits,
// the display sizes, the movement keys and the skill-request timeout, with the operations of
// other parts recorded through the operation seam.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/GameOptions.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/windows/action/ActionWin.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/action/GameAction.h"
#include "client/world/map/WorldMap.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/app/application/PgApplication.h"
#include "client/states/game/windows/GameDisplaySizes.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/action/GamePointerState.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/windows/friends/FriendWin.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace game_action_tests
{
class GameActionTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        GetGameSeams().kOperation = [this](GameFrameWork*, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
            m_kOps.push_back(std::string(GetGameOperationName(eOperation)) + " " + std::to_string(uiA) + " " +
                             std::to_string(uiB));
            for (const auto& rkAnswer : m_kAnswers)
                if (rkAnswer.first == eOperation)
                    return rkAnswer.second;
            return false;
        };
        m_kSavedOptions = GetGameOptions();
        // Another test of the program may have left a display change behind.
        GameDisplaySizes::DisplayChanged() = false;
    }
    void TearDown() override
    {
        GetGameOptions() = m_kSavedOptions;
        GameDisplaySizes::DisplayChanged() = false;
        GetAppGlobals().bDisplayModeRequest = false;
        GetGameSeams() = GameSeams();
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    static std::string Op(GameOperation eOperation, uintptr_t uiA = 0, uintptr_t uiB = 0)
    {
        return std::string(GetGameOperationName(eOperation)) + " " + std::to_string(uiA) + " " + std::to_string(uiB);
    }
    std::vector<std::string> Post(int32_t iId, uintptr_t uiA = 0, uintptr_t uiB = 0)
    {
        m_kOps.clear();
        m_kGame.OnFrameWorkMessage(static_cast<uintptr_t>(static_cast<uint32_t>(iId)), uiA, uiB);
        return m_kOps;
    }
    void Answer(GameOperation eOperation, bool bResult) { m_kAnswers.emplace_back(eOperation, bResult); }

    GameFrameWork m_kGame;
    std::vector<std::string> m_kOps;
    std::vector<std::pair<GameOperation, bool>> m_kAnswers;
    GameOptions m_kSavedOptions;
};
}  // namespace game_action_tests
using game_action_tests::GameActionTest;
using GOp = GameOperation;

TEST_F(GameActionTest, MessageIdsRunTheirOperationsWithTheirArguments)
{
    struct Case
    {
        int32_t iId;
        uintptr_t uiA;
        uintptr_t uiB;
        std::vector<std::string> kExpected;
    };
    const auto O = [](GOp e, uintptr_t a = 0, uintptr_t b = 0) { return GameActionTest::Op(e, a, b); };
    const Case akCases[] = {
        // Ids without an operation, and ids outside the table.
        {21, 0, 0, {}},
        {92, 0, 0, {}},
        {231, 0, 0, {}},
        {38, 0, 0, {}},
        {8, 0, 0, {}},
        {243, 0, 0, {}},
        {-27, 0, 0, {}},
        // Toggles and their arguments.
        {12, 0, 0, {O(GOp::kToggleInventory)}},
        {16, 4, 0, {O(GOp::kToggleHelpWin, 4)}},
        {173, 0, 0, {O(GOp::kToggleChargedItemWin)}},
        // Quick slots: four rows of twelve ids, each row 18 slots on; 91 with both arguments.
        {43, 0, 0, {O(GOp::kUseShortCut, 0, 1)}},
        {54, 0, 0, {O(GOp::kUseShortCut, 11, 1)}},
        {55, 0, 0, {O(GOp::kUseShortCut, 18, 1)}},
        {90, 0, 0, {O(GOp::kUseShortCut, 65, 1)}},
        {91, 7, 0, {O(GOp::kUseShortCut, 7, 0)}},
        // Movement keys 96-99 set the flags 0, 1, 3, 2.
        {96, 0, 0, {O(GOp::kPressMoveKey, 0)}},
        {97, 0, 0, {O(GOp::kPressMoveKey, 1)}},
        {98, 0, 0, {O(GOp::kPressMoveKey, 3)}},
        {99, 0, 0, {O(GOp::kPressMoveKey, 2)}},
        // Party members, friend answers (the name record is the second argument).
        {29, 0, 0, {O(GOp::kSelectPartyMember, 0)}},
        {33, 0, 0, {O(GOp::kSelectPartyMember, 4)}},
        {116, 1, 555, {O(GOp::kAnswerFriendRequest, 555, 1)}},
        {117, 1, 555, {O(GOp::kAnswerFriendRequest, 555, 0)}},
        {118, 1, 556, {O(GOp::kRemoveFriend, 556)}},
        {125, 77, 0, {O(GOp::kShowCharacterMenu, 77)}},
        // Quick-slot bars, private store answers.
        {130, 0, 0, {O(GOp::kSwapShortCutBar, 1)}},
        {133, 2, 0, {O(GOp::kSwapShortCutSubBar, 2, 0)}},
        {153, 0, 0, {O(GOp::kOpenPrivateStore, 3)}},
        {154, 0, 0, {O(GOp::kOpenPrivateStore, 1)}},
        // Chat input modes and social tabs.
        {175, 0, 0, {O(GOp::kChatInputMode, 24)}},
        {176, 0, 0, {O(GOp::kChatInputMode, 22)}},
        {177, 0, 0, {O(GOp::kChatInputMode, 21)}},
        {178, 0, 0, {O(GOp::kChatInputMode, 20)}},
        {238, 0, 0, {O(GOp::kChatInputMode, 23)}},
        {233, 0, 0, {O(GOp::kToggleSocialTab, 1)}},
        {234, 0, 0, {O(GOp::kToggleSocialTab, 4)}},
        {235, 0, 0, {O(GOp::kToggleSocialTab, 5)}},
        {236, 0, 0, {O(GOp::kToggleSocialTab, 2)}},
        {237, 0, 0, {O(GOp::kToggleSocialTab, 3)}},
        // Wing stone pages, the world map key, the mini-house messages with their id.
        {224, 0, 0, {O(GOp::kWingStoneMenu, 5)}},
        {227, 0, 0, {O(GOp::kWingStoneMenu, 2)}},
        {169, 0, 0, {O(GOp::kToggleMap, 1)}},
        {170, 0, 0, {O(GOp::kToggleMap, 0)}},
        {212, 1, 0, {O(GOp::kMiniHouseMessage, 212, 1)}},
        // The rest of the table, one row per id: the ids are the key map's and the buttons'.
        {10, 0, 0, {O(GOp::kOpenChatInput)}},
        {11, 0, 0, {O(GOp::kToggleCharInfoWin)}},
        {104, 0, 0, {O(GOp::kToggleCharInfoWin)}},
        {13, 0, 0, {O(GOp::kToggleSkillWin)}},
        {106, 0, 0, {O(GOp::kToggleSkillWin)}},
        {14, 0, 0, {O(GOp::kToggleActionWin)}},
        {107, 0, 0, {O(GOp::kToggleActionWin)}},
        {15, 0, 0, {O(GOp::kToggleQuestWin)}},
        {17, 0, 0, {O(GOp::kToggleSocialWin)}},
        {108, 0, 0, {O(GOp::kToggleSocialWin)}},
        {18, 0, 0, {O(GOp::kToggleMiniHouseMenuWin)}},
        {151, 0, 0, {O(GOp::kToggleMiniHouseMenuWin)}},
        {19, 0, 0, {O(GOp::kToggleItemMallMenuWin)}},
        {20, 0, 0, {O(GOp::kToggleSystemWin)}},
        {28, 0, 0, {O(GOp::kSelectSelf)}},
        {37, 0, 0, {}},
        {39, 0, 0, {}},
        {40, 0, 0, {O(GOp::kToggleChargedItemWin)}},
        {179, 0, 0, {O(GOp::kToggleChargedItemWin)}},
        {42, 0, 0, {O(GOp::kCycleNearbyTarget)}},
        {67, 0, 0, {O(GOp::kUseShortCut, 36, 1)}},
        {79, 0, 0, {O(GOp::kUseShortCut, 54, 1)}},
        {93, 0, 0, {}},
        {94, 0, 0, {}},
        {95, 0, 0, {O(GOp::kToggleWalkRun)}},
        {101, 0, 0, {O(GOp::kToggleStance)}},
        {102, 0, 0, {O(GOp::kUseHpStone)}},
        {103, 0, 0, {O(GOp::kUseSpStone)}},
        {109, 0, 0, {O(GOp::kTogglePartyWinSize)}},
        {110, 0, 0, {O(GOp::kSendCurrentMotion)}},
        {111, 0, 0, {O(GOp::kAnswerPartyInvitation, 1)}},
        {112, 0, 0, {O(GOp::kAnswerPartyInvitation, 0)}},
        {113, 0, 0, {O(GOp::kAnswerTradeRequest, 1)}},
        {114, 0, 0, {O(GOp::kAnswerTradeRequest, 0)}},
        {115, 0, 0, {O(GOp::kTradeStep)}},
        {119, 0, 0, {}},
        {124, 0, 0, {}},
        {126, 0, 0, {}},
        {127, 0, 0, {O(GOp::kCancelTradeRequest)}},
        {128, 0, 0, {}},
        {129, 0, 0, {O(GOp::kCycleShortCutSubBars)}},
        {131, 0, 0, {O(GOp::kSwapShortCutBar, 0)}},
        {132, 3, 0, {O(GOp::kSwapShortCutSubBar, 3, 1)}},
        {134, 0, 0, {O(GOp::kRefreshShortCutBars)}},
        {152, 0, 0, {O(GOp::kAskOpenPrivateStore)}},
        {155, 0, 0, {O(GOp::kClearPrivateStoreQuestion)}},
        {156, 0, 0, {}},
        {159, 0, 0, {}},
        {161, 0, 0, {O(GOp::kToggleSit)}},
        {162, 0, 0, {}},
        {168, 0, 0, {}},
        {171, 0, 0, {O(GOp::kToggleRefusal)}},
        {172, 0, 0, {O(GOp::kToggleMiniHouseInventory)}},
        {174, 0, 0, {}},
        {180, 0, 0, {O(GOp::kMiniHouseMessage, 180, 0)}},
        {181, 0, 0, {}},
        {182, 0, 0, {}},
        {190, 0, 0, {}},
        {192, 0, 0, {}},
        {195, 0, 0, {}},
        {201, 0, 0, {}},
        {206, 0, 0, {}},
        {221, 0, 0, {O(GOp::kInventoryCellsDimmed, 1)}},
        {222, 0, 0, {O(GOp::kInventoryCellsDimmed, 0)}},
        {225, 0, 0, {O(GOp::kWingStoneMenu, 0)}},
        {229, 0, 0, {O(GOp::kWingStoneMenu, 4)}},
        {230, 9, 0, {O(GOp::kMiniHouseMessage, 230, 9)}},
    };
    for (const Case& rkCase : akCases)
        EXPECT_EQ(Post(rkCase.iId, rkCase.uiA, rkCase.uiB), rkCase.kExpected) << "id " << rkCase.iId;
}

TEST_F(GameActionTest, FocusGuardedIdsWaitWhileAnEditBoxHasTheFocus)
{
    NiRefPtr<PgWin> spParent = new PgWin();
    ASSERT_TRUE(spParent->Create(0, 0, 300, 100, nullptr, nullptr, 0));
    EditBoxWin* pkBox = CreateEditBox(10, 10, 200, 20, spParent.get(), 0, 64, 0, false, 0, false);
    ASSERT_NE(pkBox, nullptr);
    pkBox->SetFocus();
    ASSERT_EQ(GetFocusedEditBox(), pkBox);
    // The plain ids still work; their guarded twins do not.
    EXPECT_EQ(Post(12), std::vector<std::string>{Op(GOp::kToggleInventory)});
    EXPECT_TRUE(Post(105).empty());
    EXPECT_TRUE(Post(104).empty());
    EXPECT_TRUE(Post(151).empty());
    EXPECT_TRUE(Post(41).empty());
    EXPECT_TRUE(Post(100).empty());
    EXPECT_TRUE(Post(135).empty());
    EXPECT_FALSE(GameDisplaySizes::DisplayChanged());
    const int32_t iPending = m_kGame.GetPendingMessageCount();
    EXPECT_TRUE(Post(160).empty());
    EXPECT_EQ(m_kGame.GetPendingMessageCount(), iPending) << "160 posts nothing while typing";
    pkBox->KillFocus(false);
    ASSERT_EQ(GetFocusedEditBox(), nullptr);
    EXPECT_EQ(Post(105), std::vector<std::string>{Op(GOp::kToggleInventory)});
    EXPECT_EQ(Post(41), std::vector<std::string>{Op(GOp::kAttackTarget)});
    EXPECT_EQ(Post(135), std::vector<std::string>{Op(GOp::kRelayoutWindows)});
    EXPECT_TRUE(GameDisplaySizes::DisplayChanged());
    // 160 posts 152 to the state itself: the private-store question comes with the next delivery.
    EXPECT_TRUE(Post(160).empty());
    m_kOps.clear();
    m_kGame.ProcessMessages();
    EXPECT_EQ(m_kOps, std::vector<std::string>{Op(GOp::kAskOpenPrivateStore)});
}

TEST_F(GameActionTest, DisplaySizeMessagesWriteTheOptionRecordAndRelayOut)
{
    // 144 and 149 both select 1600 x 900.
    GetAppGlobals().bDisplayModeRequest = false;
    EXPECT_EQ(Post(144), (std::vector<std::string>{Op(GOp::kGraphicOptionSize, 1600, 900), Op(GOp::kRelayoutWindows)}));
    EXPECT_EQ(GetGameOptions().iScreenWidth, 1600);
    EXPECT_EQ(GetGameOptions().iScreenHeight, 900);
    EXPECT_TRUE(GameDisplaySizes::DisplayChanged());
    EXPECT_TRUE(GetAppGlobals().bDisplayModeRequest) << "the application applies the size at its next frame";
    GetAppGlobals().bDisplayModeRequest = false;
    GetGameOptions().iScreenWidth = 1;
    EXPECT_EQ(Post(149), (std::vector<std::string>{Op(GOp::kGraphicOptionSize, 1600, 900), Op(GOp::kRelayoutWindows)}));
    EXPECT_EQ(GetGameOptions().iScreenWidth, 1600);
    EXPECT_EQ(Post(145).front(), Op(GOp::kGraphicOptionSize, 1920, 1440));
    // The update's store: the record and the panel, no re-layout, the flag left alone.
    GameDisplaySizes::DisplayChanged() = false;
    GetAppGlobals().bDisplayModeRequest = false;
    m_kOps.clear();
    m_kGame.DisplaySizes().StoreDisplaySize(1280, 800);
    EXPECT_EQ(m_kOps, std::vector<std::string>{Op(GOp::kGraphicOptionSize, 1280, 800)});
    EXPECT_FALSE(GameDisplaySizes::DisplayChanged());
    EXPECT_FALSE(GetAppGlobals().bDisplayModeRequest) << "the size the application applied is not asked for again";
    EXPECT_EQ(GetGameOptions().iScreenHeight, 800);
    // Draw switches 2-5 toggle; 167 also hands its new value to the target gauge.
    const uint8_t ucWindows = m_kGame.GetDrawSwitch(2);
    Post(163);
    EXPECT_NE(m_kGame.GetDrawSwitch(2), ucWindows);
    Post(163);
    EXPECT_EQ(m_kGame.GetDrawSwitch(2), ucWindows);
    EXPECT_EQ(Post(167), std::vector<std::string>{Op(GOp::kTargetGaugeFlag, 1)});
    EXPECT_EQ(Post(167), std::vector<std::string>{Op(GOp::kTargetGaugeFlag, 0)});
}

TEST_F(GameActionTest, TheDisplayMenuOffersEachAdapterSizeOnceAndNever800x600)
{
    // 1600x900 at three refresh rates, 1440x900, 800x600, and a size the table does not hold.
    const std::vector<std::pair<uint32_t, uint32_t>> kAdapter = {
        {1600, 900}, {1600, 900}, {1600, 900}, {1440, 900}, {800, 600}, {1366, 768}, {1920, 1200}};
    const std::vector<uint32_t> kFull = m_kGame.DisplaySizes().ListDisplayModes(kAdapter, false, 0, 0);
    EXPECT_EQ(kFull, (std::vector<uint32_t>{7, 9, 13}));
    // Offered again on the next opening (the listed flags are cleared after each menu).
    EXPECT_EQ(m_kGame.DisplaySizes().ListDisplayModes(kAdapter, false, 0, 0), kFull);
    for (uint32_t i = 0; i < GameDisplaySizes::kDisplayModeCount; ++i)
        EXPECT_EQ(m_kGame.DisplaySizes().GetDisplayMode(i).ucAvailable, 0) << i;
    // Windowed: only what fits the desktop.
    EXPECT_EQ(m_kGame.DisplaySizes().ListDisplayModes(kAdapter, true, 1600, 1000), (std::vector<uint32_t>{7, 13}));
}

TEST_F(GameActionTest, EscapeClosesOneLayerAtATime)
{
    // Nothing open and a target: the first Escape only clears the target. The open windows are
    // looked through whether Escape is enabled or not (enabled, the window found is closed).
    Answer(GOp::kClearTarget, true);
    EXPECT_EQ(Post(27), (std::vector<std::string>{Op(GOp::kEscapeRepairTargeting), Op(GOp::kEscapeFurniture),
                                                  Op(GOp::kEscapeHouseEdit), Op(GOp::kCloseEscapeWindow),
                                                  Op(GOp::kClearTarget)}));
    // An open window of the set ends the key before the target is touched.
    Answer(GOp::kCloseEscapeWindow, true);
    EXPECT_EQ(Post(27).back(), Op(GOp::kCloseEscapeWindow));
    m_kAnswers.pop_back();
    // Without a target and with Escape enabled: the system window. The state enables Escape on
    // entering; a state never entered leaves the system window alone.
    m_kAnswers.clear();
    EXPECT_EQ(Post(27).back(), Op(GOp::kClearTarget));
    // A ground-skill choice is dropped before anything else is asked.
    m_kGame.Action().SetActionMode(1);
    EXPECT_EQ(Post(27), std::vector<std::string>{Op(GOp::kEscapeRepairTargeting)});
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 0);
    // A running skill request is cancelled: the mode goes back to 0.
    m_kGame.Action().SetActionMode(3);
    EXPECT_EQ(Post(27), std::vector<std::string>{Op(GOp::kEscapeRepairTargeting)});
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 0);
    // The repair-kit targeting takes the key first.
    m_kGame.Action().SetActionMode(1);
    Answer(GOp::kEscapeRepairTargeting, true);
    EXPECT_EQ(Post(27), std::vector<std::string>{Op(GOp::kEscapeRepairTargeting)});
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 1);
}

TEST_F(GameActionTest, ExitsAreRefusedInTheDiceGameAndOtherwiseOpenTheExitWindow)
{
    Answer(GOp::kDiceGameJoined, true);
    EXPECT_EQ(Post(23), std::vector<std::string>{Op(GOp::kDiceGameJoined)});
    m_kAnswers.clear();
    Answer(GOp::kOpenExitWindow, true);
    // Character selection: the exit window of kind 1, no settings sent.
    EXPECT_EQ(Post(23), (std::vector<std::string>{Op(GOp::kDiceGameJoined), Op(GOp::kOpenExitWindow, 1)}));
    // The server list and the login also file the friend window's option and send the settings.
    EXPECT_EQ(Post(22), (std::vector<std::string>{Op(GOp::kDiceGameJoined), Op(GOp::kOpenExitWindow, 0), Op(GOp::kSendPlayerSettings)}));
    EXPECT_EQ(Post(24), (std::vector<std::string>{Op(GOp::kDiceGameJoined), Op(GOp::kOpenExitWindow, 2), Op(GOp::kSendPlayerSettings)}));
    // Quitting sends the settings and asks the program to quit.
    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());
    EXPECT_EQ(Post(25), std::vector<std::string>{Op(GOp::kSendPlayerSettings)});
    EXPECT_TRUE(PgFrameWorkManager::Instance().IsQuitRequested());
}

TEST_F(GameActionTest, ServerListAndLoginExitsFileTheFriendWindowsOption)
{
    // The friend window refuses requests; the option block lost the byte since: the exits to the
    // server list and to the login write it back before the option record is filed, the exit to
    // the character selection does not.
    NiRefPtr<FriendWin> spFriends(new FriendWin());
    spFriends->ToggleAcceptRequests();
    ASSERT_EQ(spFriends->GetAcceptFriendRequests(), 0);
    m_kGame.GetWindows().m_pkFriendWin = spFriends.get();
    Answer(GOp::kOpenExitWindow, true);
    for (const auto& [iMessage, ucFiled] : {std::pair{23, 1}, std::pair{22, 0}, std::pair{24, 0}})
    {
        GetCharacterOptionRecord().ucFriendListToggle = 1;
        Post(iMessage);
        EXPECT_EQ(GetCharacterOptionRecord().ucFriendListToggle, ucFiled) << "exit message " << iMessage;
    }
    m_kGame.GetWindows().m_pkFriendWin = nullptr;
}

TEST_F(GameActionTest, WithoutTheExitWindowTheQuitExitLeavesAtOnce)
{
    // No countdown to wait for: the exit of kind 2 quits as the countdown would when it ran out.
    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());
    EXPECT_EQ(Post(24), (std::vector<std::string>{Op(GOp::kDiceGameJoined), Op(GOp::kOpenExitWindow, 2), Op(GOp::kSendPlayerSettings)}));
    EXPECT_TRUE(PgFrameWorkManager::Instance().IsQuitRequested());
}

TEST_F(GameActionTest, AutoRunTogglesPrintOnlyOnAChange)
{
    EXPECT_FALSE(m_kGame.Action().IsAutoRun());
    Post(240);
    EXPECT_TRUE(m_kGame.Action().IsAutoRun());
    EXPECT_EQ(m_kGame.Action().GetPointerState().aucDirections[GamePointerState::kForward], 1);
    m_kGame.Action().SetAutoRun(true);  // no change: nothing printed, still on
    EXPECT_TRUE(m_kGame.Action().IsAutoRun());
    Post(240);
    EXPECT_FALSE(m_kGame.Action().IsAutoRun());
}

TEST_F(GameActionTest, TheSkillRequestIsCancelledStrictlyAfterSixSeconds)
{
    uint32_t uiNow = 1000;
    m_kGame.Action().SetClock([&uiNow] { return uiNow; });
    m_kGame.Action().UpdateAction(1.0f);  // idle: the last idle time is 1000
    m_kGame.Action().SetActionMode(2);
    uiNow = 7000;
    m_kGame.Action().UpdateAction(2.0f);
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 2);
    uiNow = 7001;
    m_kGame.Action().UpdateAction(3.0f);
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 0);
    // Frames with mode 1 keep moving the idle time on.
    m_kGame.Action().SetActionMode(1);
    uiNow = 20000;
    m_kGame.Action().UpdateAction(4.0f);
    m_kGame.Action().SetActionMode(3);
    uiNow = 26000;
    m_kGame.Action().UpdateAction(5.0f);
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 3);
    uiNow = 26001;
    m_kGame.Action().UpdateAction(6.0f);
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 0);
}

TEST(GamePointerStateTest, KeysGiveMovesUnchangedFramesAndReleases)
{
    GamePointerState kState;
    const NiPoint3 kAt(1000.0f, 1000.0f, 0.0f);
    const NiPoint3 kNorth(0.0f, 1.0f, 0.0f);
    auto Free = [](float, float) { return false; };
    EXPECT_EQ(kState.Evaluate(kAt, kNorth, Free), GamePointerState::kNone);
    kState.SetDirection(GamePointerState::kForward, true);
    ASSERT_EQ(kState.Evaluate(kAt, kNorth, Free), GamePointerState::kMove);
    EXPECT_NEAR(kState.kTarget.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(kState.kTarget.y, 1100.0f, 1e-3f);
    // Same keys, same camera, same point: nothing new.
    EXPECT_EQ(kState.Evaluate(kAt, kNorth, Free), GamePointerState::kUnchanged);
    // The character moved 60 units on: a new point beyond 50 units of the last one.
    EXPECT_EQ(kState.Evaluate(NiPoint3(1000.0f, 1060.0f, 0.0f), kNorth, Free), GamePointerState::kMove);
    // Forward and right: the diagonal, 100 units long.
    kState.SetDirection(GamePointerState::kRight, true);
    ASSERT_EQ(kState.Evaluate(kAt, kNorth, Free), GamePointerState::kMove);
    EXPECT_NEAR(kState.kTarget.x - 1000.0f, 70.71f, 0.05f);
    EXPECT_NEAR(kState.kTarget.y - 1000.0f, 70.71f, 0.05f);
    // A camera turned to the east: forward and right now lead south-east.
    ASSERT_EQ(kState.Evaluate(kAt, NiPoint3(1.0f, 0.0f, 0.0f), Free), GamePointerState::kMove);
    EXPECT_NEAR(kState.kTarget.x - 1000.0f, 70.71f, 0.05f);
    EXPECT_NEAR(kState.kTarget.y - 1000.0f, -70.71f, 0.05f);
    // Released once, then nothing.
    kState.SetDirection(GamePointerState::kForward, false);
    kState.SetDirection(GamePointerState::kRight, false);
    EXPECT_EQ(kState.Evaluate(kAt, kNorth, Free), GamePointerState::kReleased);
    EXPECT_EQ(kState.Evaluate(kAt, kNorth, Free), GamePointerState::kNone);
}

TEST(GamePointerStateTest, KeyMovementStopsBeforeTheFirstBlockedCell)
{
    GamePointerState kState;
    const NiPoint3 kAt(0.0f, 0.0f, 0.0f);
    // A wall 30.5 units to the north.
    auto Wall = [](float, float fY) { return fY >= 30.5f; };
    kState.SetDirection(GamePointerState::kForward, true);
    ASSERT_EQ(kState.Evaluate(kAt, NiPoint3(0.0f, 1.0f, 0.0f), Wall), GamePointerState::kMove);
    EXPECT_NEAR(kState.kTarget.y, 30.0f, 1e-3f);
    // Walled in at once: no move is sent.
    GamePointerState kBlocked;
    kBlocked.ucAutoRun = 1;
    EXPECT_EQ(kBlocked.Evaluate(kAt, NiPoint3(0.0f, 1.0f, 0.0f), [](float, float) { return true; }),
              GamePointerState::kUnchanged);
}

namespace game_action_tests
{
// The main character at the origin of a flat open world, and another character placed by the test.
class GameWalkTest : public GameActionTest
{
protected:
    void SetUp() override
    {
        GameActionTest::SetUp();
        CharMgr::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 0.0f);
            return true;
        };
        g_PKMAINCHAR->SetHandle(1);
        g_PKMAINCHAR->PlaceAt(NiPoint3(0.0f, 0.0f, 0.0f), Char::kNoDirection);
        g_PKMAINCHAR->SetDestinationHere(NiPoint3(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        GameActionTest::TearDown();
    }
    Char* AddChar(uint16_t usHandle, uint8_t ucKind, float fX)
    {
        Char* pkChar = new Char();
        pkChar->SetKind(ucKind);
        pkChar->SetHandle(usHandle);
        CharMgr::Get().Register(pkChar, false);
        pkChar->PlaceAt(NiPoint3(fX, 0.0f, 0.0f), Char::kNoDirection);
        return pkChar;
    }
};
}  // namespace game_action_tests
using game_action_tests::GameWalkTest;

TEST_F(GameWalkTest, AnNpcAtTalkingDistanceOrFartherIsWalkedToWithin99Units)
{
    struct Case
    {
        float fDistance;
        bool bWalks;
    };
    for (const Case& rkCase : {Case{150.0f, true}, Case{400.0f, true}, Case{149.0f, false}})
    {
        Char* pkNpc = AddChar(40, 4, rkCase.fDistance);
        ASSERT_TRUE(pkNpc->IsNpc());
        MainChar* pkMain = g_PKMAINCHAR;
        pkMain->SetDestinationHere(NiPoint3(0.0f, 0.0f, 0.0f));
        pkMain->SelectTarget(pkNpc);
        pkMain->SetActivity(2);
        ASSERT_EQ(pkMain->GetActivity(), 2);
        m_kGame.Action().UpdateAction(1.0f);
        EXPECT_EQ(pkMain->GetActivity(), 0) << rkCase.fDistance;
        if (rkCase.bWalks)
        {
            EXPECT_NEAR(pkMain->GetMoveTarget().x, rkCase.fDistance - 99.0f, 1e-3f) << rkCase.fDistance;
            EXPECT_EQ(pkMain->GetMoveKind(), 0);
        }
        else
            EXPECT_NEAR(pkMain->GetMoveTarget().x, 0.0f, 1e-3f) << rkCase.fDistance;
        CharMgr::Get().Remove(pkNpc);
    }
}

TEST_F(GameWalkTest, AFollowedCharacterWithin50UnitsCausesNoWalk)
{
    Char* pkNear = AddChar(41, 0, 50.0f);
    m_kGame.Action().FollowCharacter(pkNear, true);
    EXPECT_EQ(m_kGame.Action().GetFollowTarget(), pkNear);
    EXPECT_NEAR(g_PKMAINCHAR->GetMoveTarget().x, 0.0f, 1e-3f);
    // One unit farther: a walk to 50 units short of it, on the main character's side.
    Char* pkFar = AddChar(42, 0, 51.0f);
    m_kGame.Action().FollowCharacter(pkFar, true);
    EXPECT_EQ(m_kGame.Action().GetFollowTarget(), pkFar);
    EXPECT_NEAR(g_PKMAINCHAR->GetMoveTarget().x, 1.0f, 1e-3f);
    // A character that is gone ends following; null stops it.
    CharMgr::Get().Remove(pkFar);
    m_kGame.Action().FollowCharacter(pkFar, true);
    EXPECT_EQ(m_kGame.Action().GetFollowTarget(), nullptr);
    m_kGame.Action().FollowCharacter(pkNear, true);
    m_kGame.Action().FollowCharacter(nullptr, false);
    EXPECT_EQ(m_kGame.Action().GetFollowTarget(), nullptr);
}

TEST_F(GameWalkTest, ChatCommandsAndOperationsReachTheStateThroughItsInstalledReceivers)
{
    InstallGameStateReceivers();
    Char* pkFar = AddChar(43, 0, 200.0f);
    // "/stick" without a target follows nobody and reports nothing missing.
    EXPECT_TRUE(m_kGame.Chat().RunChatCommand("stick"));
    EXPECT_EQ(m_kGame.Action().GetFollowTarget(), nullptr);
    ASSERT_TRUE(g_PKMAINCHAR->SelectTarget(pkFar));
    EXPECT_TRUE(m_kGame.Chat().RunChatCommand("stick"));
    EXPECT_EQ(m_kGame.Action().GetFollowTarget(), pkFar);
    EXPECT_NEAR(g_PKMAINCHAR->GetMoveTarget().x, 150.0f, 1e-3f);
    // "/attack" without a target does nothing; on an NPC target it starts the approach.
    ASSERT_TRUE(m_kGame.Action().ClearTarget());
    g_PKMAINCHAR->SetActivity(0);
    EXPECT_TRUE(m_kGame.Chat().RunChatCommand("attack"));
    EXPECT_EQ(g_PKMAINCHAR->GetActivity(), 0);
    Char* pkNpc = AddChar(44, 4, 300.0f);
    ASSERT_TRUE(g_PKMAINCHAR->SelectTarget(pkNpc));
    EXPECT_TRUE(m_kGame.Chat().RunChatCommand("attack"));
    EXPECT_EQ(g_PKMAINCHAR->GetActivity(), 2);
    g_PKMAINCHAR->SetActivity(0);

    EXPECT_FALSE(m_kGame.Action().IsAutoRun());
    EXPECT_TRUE(m_kGame.Chat().RunChatCommand("autorun"));
    EXPECT_TRUE(m_kGame.Action().IsAutoRun());
    EXPECT_TRUE(m_kGame.Chat().RunChatCommand("autorun"));
    EXPECT_FALSE(m_kGame.Action().IsAutoRun());

    // The state's own operations are carried out (the target cleared answers true once), the
    // rest go on to the receiver installed before.
    m_kOps.clear();
    EXPECT_TRUE(RunGameOperation(&m_kGame, GOp::kClearTarget));
    EXPECT_EQ(g_PKMAINCHAR->GetTargetHandle(), 0xFFFF);
    EXPECT_FALSE(RunGameOperation(&m_kGame, GOp::kClearTarget));
    RunGameOperation(&m_kGame, GOp::kOpenExitWindow, 1);
    EXPECT_EQ(m_kOps, std::vector<std::string>{Op(GOp::kOpenExitWindow, 1)});
    for (const std::string& rkSeam : GetReportedSeams())
        EXPECT_EQ(rkSeam.find("Follow"), std::string::npos) << rkSeam;
    m_kGame.Action().FollowCharacter(nullptr, false);
    GetGameCommandSeams() = GameCommandSeams();
}

// The distance to a character is measured in three dimensions: an NPC 100 units away on the
// ground but 120 above is not within talking reach (150) and is walked to. A walk toward a point
// the main character stands on leaves along its facing reversed, not nowhere.
TEST_F(GameWalkTest, DistancesToCharactersCountTheHeightAndAWalkFromItsGoalUsesTheFacing)
{
    struct Case
    {
        float fHeight;
        bool bWalks;
    };
    for (const Case& rkCase : {Case{0.0f, false}, Case{120.0f, true}})
    {
        SCOPED_TRACE(rkCase.fHeight);
        Char* pkNpc = AddChar(40, 4, 100.0f);
        pkNpc->PlaceAt(NiPoint3(100.0f, 0.0f, rkCase.fHeight), Char::kNoDirection);
        if (NiNode* pkRoot = pkNpc->GetRoot())
            pkRoot->SetTranslate(NiPoint3(100.0f, 0.0f, rkCase.fHeight));
        MainChar* pkMain = g_PKMAINCHAR;
        pkMain->SetDestinationHere(NiPoint3(0.0f, 0.0f, 0.0f));
        pkMain->SelectTarget(pkNpc);
        pkMain->ClearActivity();
        pkMain->SetActivity(2);
        m_kGame.Action().UpdateAction(1.0f);
        if (rkCase.bWalks)
            EXPECT_NEAR(pkMain->GetMoveTarget().x, 1.0f, 1e-3f);
        else
            EXPECT_NEAR(pkMain->GetMoveTarget().x, 0.0f, 1e-3f);
        CharMgr::Get().Remove(pkNpc);
    }
    // Facing +y on the goal itself: the walk ends 50 units behind it.
    MainChar* pkMain = g_PKMAINCHAR;
    pkMain->PlaceAt(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f));
    pkMain->SetDestinationHere(NiPoint3(0.0f, 0.0f, 0.0f));
    m_kGame.Action().WalkToPoint(NiPoint3(0.0f, 0.0f, 0.0f), 50.0f, 0);
    EXPECT_NEAR(pkMain->GetMoveTarget().x, 0.0f, 1e-3f);
    EXPECT_NEAR(pkMain->GetMoveTarget().y, -50.0f, 1e-3f);
}

// A walk to a character whose destination is blocked moves it to the first free block cell within
// 20 cells (6.25 units each) of it; the free cells here lie 9 to 11 cells east of it, beyond 20
// units but within 20 cells. With none free the character stays.
TEST_F(GameWalkTest, ABlockedWalkDestinationMovesToTheFirstFreeCellWithinTwentyCells)
{
    WorldMap& rkWorld = WorldMap::Get();
    struct WorldLeft
    {
        ~WorldLeft()
        {
            WorldMap::Get().GetPathGrid().Release();
            WorldMap::Get().Shutdown();
        }
    } kWorldLeft;
    ASSERT_TRUE(rkWorld.Initialize(64.0f, 64.0f));
    // 128 x 128 cells, all blocked but cells (73..75, 47..49).
    constexpr int32_t kBytesPerRow = 16;
    std::vector<uint8_t> kGrid(8 + kBytesPerRow * kBytesPerRow * 8, 0xFF);
    const int32_t aiHeader[2] = {kBytesPerRow, kBytesPerRow * 8};
    std::memcpy(kGrid.data(), aiHeader, sizeof(aiHeader));
    PathGrid& rkGrid = rkWorld.GetPathGrid();
    ASSERT_TRUE(rkGrid.LoadFromBytes(kGrid.data(), kGrid.size()));
    for (int64_t iX = 73; iX <= 75; ++iX)
        for (int64_t iY = 47; iY <= 49; ++iY)
            rkGrid.SetCellBlocked(iX, iY, false);
    MainChar* pkMain = g_PKMAINCHAR;
    pkMain->PlaceAt(NiPoint3(300.0f, 300.0f, 0.0f), Char::kNoDirection);
    pkMain->SetDestinationHere(NiPoint3(300.0f, 300.0f, 0.0f));
    Char* pkGoal = AddChar(45, 0, 400.0f);
    pkGoal->PlaceAt(NiPoint3(400.0f, 300.0f, 0.0f), Char::kNoDirection);
    ASSERT_TRUE(rkWorld.IsCellBlocked(400.0f, 300.0f));
    m_kGame.Action().WalkToCharacter(pkGoal, 0.0f, 0);
    const NiPoint3 kTarget = pkMain->GetMoveTarget();
    EXPECT_FALSE(rkWorld.IsCellBlocked(kTarget.x, kTarget.y));
    EXPECT_GT(kTarget.x, 450.0f);
    EXPECT_LT(kTarget.x, 475.0f);
    // Every cell within reach blocked: the character stays where it stands.
    for (int64_t iX = 73; iX <= 75; ++iX)
        for (int64_t iY = 47; iY <= 49; ++iY)
            rkGrid.SetCellBlocked(iX, iY, true);
    pkMain->SetDestinationHere(NiPoint3(300.0f, 300.0f, 0.0f));
    m_kGame.Action().WalkToCharacter(pkGoal, 0.0f, 0);
    EXPECT_NEAR(pkMain->GetMoveTarget().x, 300.0f, 1e-3f);
    EXPECT_FALSE(pkMain->IsMoving());
}

// Held by an abnormal state of kind 358, the walk of activity 1 waits: the character does not set
// off (the server hears of no walk) and the activity stays for the next frame; once the state is
// gone the walk starts and the activity ends.
TEST_F(GameWalkTest, AWalkWaitsInPlaceWhileTheCharacterIsHeldByState358)
{
    TableTestFolder kFolder;
    DataTableWriter kStates(AbStateTable::kLayoutId);
    ASSERT_TRUE(kStates.AddRow(TableRowBuilder().PutU16(31).PutText("Held", 32).PutU32(358).PutZeros(210)));
    ASSERT_TRUE(kStates.WriteFile(kFolder.Path(AbStateTable::kFileName).c_str()));
    AbStateTable::Release();
    ASSERT_TRUE(AbStateTable::Load(kFolder.Path(AbStateTable::kFileName).c_str()));
    MainChar* pkMain = g_PKMAINCHAR;
    ASSERT_TRUE(pkMain->AddAbStateRecord(31, -1.0f, true));
    ASSERT_TRUE(pkMain->FirstAbStateIsOfKind(358));
    pkMain->RequestMoveTo(NiPoint3(200.0f, 0.0f, 0.0f));
    pkMain->SetActivity(1);
    ASSERT_EQ(pkMain->GetActivity(), 1);
    m_kGame.Action().UpdateAction(1.0f);
    EXPECT_FALSE(pkMain->IsMoving()) << "held in place, the character does not walk";
    EXPECT_EQ(pkMain->GetActivity(), 1) << "the walk is tried again next frame";
    pkMain->RemoveAbStateRecord(31, true);
    m_kGame.Action().UpdateAction(2.0f);
    EXPECT_TRUE(pkMain->IsMoving());
    EXPECT_EQ(pkMain->GetActivity(), 0);
    AbStateTable::Release();
}

// The premium page reads its slots from the premium inventory (list 15, 42 slots) that the
// inventory message fills; an empty slot and a slot past the last are empty.
TEST_F(GameActionTest, ThePremiumPageReadsTheItemsTheInventoryMessagePutInThePremiumList)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    Inventory::Reset();
    ItemMessageBuilder kMessage;
    kMessage.U8(2).U8(kInvList15).Entry(MakeLocation(kInvList15, 3), 1107, {1}).Entry(MakeLocation(kInvList15, 41), 1000, {1});
    Inventory::Get().ReadInventoryMessage(ByteReader(kMessage.Data().data(), kMessage.Data().size()));
    ASSERT_NE(Inventory::Get().GetItem(kInvList15, 3), nullptr);
    struct Case
    {
        uint32_t uiSlot;
        uint16_t usItemId;
        uint32_t uiClass;
        const char* pcName;
    } const akCases[] = {{3, 1107, 0, "potion2"}, {41, 1000, 0, nullptr}, {4, 0, 0, ""}, {42, 0, 0, ""}, {1023, 0, 0, ""}};
    for (const Case& k : akCases)
    {
        const PremiumActionItem kItem = m_kGame.Action().GetPremiumSlotItem(k.uiSlot);
        EXPECT_EQ(kItem.usItemId, k.usItemId) << "slot " << k.uiSlot;
        EXPECT_EQ(kItem.uiItemClass, k.uiClass) << "slot " << k.uiSlot;
        const ItemObject* pkExpected = k.uiSlot < kList15Slots ? Inventory::Get().GetItem(kInvList15, k.uiSlot) : nullptr;
        EXPECT_EQ(kItem.uiObject, reinterpret_cast<uintptr_t>(pkExpected)) << "slot " << k.uiSlot;
        if (k.pcName != nullptr)
        {
            EXPECT_EQ(kItem.kInternalName, k.pcName) << "slot " << k.uiSlot;
        }
    }
    for (const std::string& rkSeam : GetReportedSeams())
        EXPECT_EQ(rkSeam.find("Premium"), std::string::npos) << rkSeam;
    Inventory::Reset();
}

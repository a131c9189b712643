// The in-game window set: windows made in their fixed order through the registry (owners and
// arguments as each class takes them), windows not built left null, leaving destroys them all,
// positions remembered across a leave and an entry, the stored window layout, the default places,
// toggles and the NPC service pairing, the social tabs and the Escape set.
#include "client/windows/help/HelpWin.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "client/windows/kingdom/KQuestTimeWin.h"
#include "client/windows/kingdom/KingdomQuestWin.h"
#include "client/windows/sysmenu/SystemWin.h"
#include "client/windows/sample/SampleKeyMap.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/items/tooltips/InfoToolTipWin.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/items/tooltips/TextToolTipWin.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/GameOptions.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/SystemOptions.h"
#include "client/app/options/OptionServices.h"
#include "client/app/options/WindowPositionList.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/states/ReceivedSettings.h"
#include "client/characters/GameQuestBook.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/quests/SampleQuests.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/HandleKinds.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"
#include "client/windows/dice/DiceWindows.h"
#include "client/windows/sample/dice/SampleDiceScenes.h"
#include "client/states/game/dice/GameDice.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/storage/StorageWin.h"
#include "client/states/game/handlers/GamePrison.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "client/windows/sample/minihouse/SampleHousePanelScenes.h"
#include "client/windows/sample/minihouse/SampleHouseInventoryScenes.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/app/application/PgApplication.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/link/GameLinks.h"
#include "client/states/game/windows/GameDisplaySizes.h"
#include "client/states/game/exits/GameExits.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/social/GameSocial.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextLookup.h"
#include "client/data/text/TextTableFile.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatPanelWin.h"
#include "client/windows/chat/SysMsgDisplayWin.h"
#include "client/windows/hud/OverheadGaugeWin.h"
#include "client/characters/events/DeferredEvents.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/ui/window/ScreenDropTarget.h"
#include "client/windows/academy/AcademyItemCompensationWin.h"
#include "client/windows/sample/academy/SampleAcademyItemScenes.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/ui/controls/CalculatorWin.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/events/GameEvent.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/friends/FriendWin.h"
#include "client/windows/friends/FriendAddWin.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/windows/hud/StatusbuffWin.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "client/windows/items/repair/ItemDurabilityWatcher.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/SampleWeddingScenes.h"
#include "client/windows/wedding/WeddingWindows.h"
#include "client/states/game/wedding/GameWeddingWindows.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/sample/SampleOptionScenes.h"
#include "client/windows/sample/items/SampleMallScenes.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/quickslot/ShortCutWin.h"
#include "client/windows/quickslot/QuickSlotBut.h"
#include "client/windows/sample/SampleQuickSlotScenes.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "platform/os/tests/WrittenOnceFolder.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/ui/controls/MessageWin.h"
#include "client/windows/gm/GmWindows.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/sample/guild/SampleGuildScenes.h"
#include "client/windows/keymap/KeyRemappingWin.h"
#include "client/windows/kingdom/KingdomQuestWin.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/map/FullMapLink.h"
#include "client/windows/map/MapIcon.h"
#include "client/windows/map/FullMapOwner.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SpeechBubbleWin.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "platform/browser/WebBrowser.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/windows/mall/MallWindows.h"
#include "client/ui/controls/WebCtrl.h"
#include "client/app/options/RegistrySettings.h"
#include "client/windows/sample/items/SampleWebPages.h"
#include "client/windows/prison/PrisonWindows.h"
#include "client/characters/manager/SpawnRecords.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/QuestData.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/tests/QuestTestRecords.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/windows/map/FullMapOwner.h"
#include "client/windows/quest/QuestWin.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/app/options/KeyBindingList.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/windows/keymap/KeyMapping.h"
#include "client/windows/map/FullMapWin.h"
#include "client/windows/menu/MainMenuWin.h"
#include "client/windows/ranking/PkKqRankingWin.h"
#include "client/windows/ranking/PkRealTiemRankWin.h"
#include "client/windows/tips/NewbieToolTipWin.h"
#include "client/windows/worldmap/WorldMapWin.h"
#include "client/windows/worldmap/WingStoneWin.h"
#include "client/windows/pattern/ExitCountdownTarget.h"
#include "client/windows/pattern/WindowRequest.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "client/windows/pattern/TextLineTooltip.h"
#include "client/data/records/PlayerCharData.h"
#include "engine/input/NiInputMouse.h"
#include "platform/os/OsServices.h"
#include "engine/core/system/NiSystem.h"
#include "platform/os/ByteReader.h"
#include "client/states/tests/GameSessionPeers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <tuple>
#include <string>
#include <functional>
#include <vector>

namespace game_window_set_tests
{
// Every class the window set asks for, in creation order, as "class/argument" with "-" for a
// window made without owner. The four tooltips are made without owner too.
const char* const kCreationOrder[] = {
    "OverheadGaugeWin/0",      "OverheadGaugeWin/0",     "TextToolTipWin/0-",      "ItemToolTipWin/0-",
    "SkillToolTipWin/0-",      "InfoToolTipWin/0-",      "PkRealTiemRankWin/0",    "StatusWin/0",
    "ItemUpgradeWin/0",        "TargetWin/0",            "MiniMapWin/0",           "ShortCutWin/0",
    "ShortCutWin/1",           "ShortCutSubWin/0",       "ShortCutSubWinV/0",      "ShortCutSubWin/1",
    "ShortCutSubWinV/1",       "ShortCutSubWin/2",       "ShortCutSubWinV/2",      "ShortCutSubWin/3",
    "ShortCutSubWinV/3",       "MainMenuWin/0",          "ChatDisplayWin2/0",      "SysMsgDisplayWin/0",
    "CharInfoWin/0",           "InventoryWin/0",         "StatusbuffWin/0",        "StatusbuffWin/1",
    "MiniHouseInventoryWin/0", "SkillWin/0",             "SystemWin/0",            "MiniHouseMenuWin/0",
    "PrivateStoreWin/0",       "NumberInputWin/0",       "CountInputWin/0",        "MoneyWin/0",
    "HolyRewardMoneyWin/0",    "MHDiceMoneyWin/1",       "MHDiceMoneyWin/0",       "DiceGameWin/0-",
    "DiceGameMainMinWin/0-",   "DiceHelpWin/0-",         "DiceRankWin/0-",         "DiceRateSheetWin/0-",
    "NPCDialogWin/0-",         "SpeechBubbleWin/0",      "KQuestTimeWin/0",        "PartyMemberWin/0",
    "MiniPartyMemberWin/0",    "PartyMemberWin/1",       "MiniPartyMemberWin/1",   "PartyMemberWin/2",
    "MiniPartyMemberWin/2",    "PartyMemberWin/3",       "MiniPartyMemberWin/3",   "ActionWin/0",
    "KingdomQuestWin/0",       "QuestWin/0",             "FriendWin/0",            "GuildWin/0",
    "PartyMatchingWin/0",      "WeddingInfoWin/0",       "HolyPromisWin/0",        "HolyPromiseAddWin/0",
    "GuildAcademyWin/0",       "BlockListWin/0",         "FriendAddWin/0",         "OptionBaseWin/0",
    "OptionGraphicWin/0",      "OptionSystemWin/0",      "OptionSoundWin/0",       "CalculatorWin/0",
    "ItemShopWin/0",           "UserTradeWin/0",         "NPCSkillWin/0",          "NPCSoulWin/0",
    "WeaponTitleWin/0",        "WeaponTitleDeleteWin/0", "FriendCallWin/0",        "ChargedItemWin/0",
    "NPCItemWin/0",            "MessageBoxWin/0",        "ReviveMenuWin/0",        "NPCDialogWin/1",
    "StorageWin/0",            "RewardWin/0",            "RidePetWin/0",           "GuildWarStateWin/0",
    "ItemMallMenuWin/0",       "QuickSlotDropTargetWin/0", "CastingBarWin/0",      "AnnounceWin/0",
    "GuildWarInformWin/0",     "WeaponTitleMsgHost/0",   "HelpWin/0",              "PkKqRankingWin/0",
    "ShopWin/0",               "KeyRemappingWin/0",      "QuestNewsWin/0",         "QuestFinishWin/0",
    "RoarWin/0",               "WingStoneWin/0",         "WingStoneMapWin/0",      "MysteryVaultWin/0",
    "AnnounceWin/0",           "mhInputPassWordWin/0",   "mhRepairObjWin/0",       "mhEmotionWin/0",
    "MyHomeMinButton/0",       "mhInfoWin/0",            "mhPortalListWin/0",      "mhGuestBookWin/0",
    "mhEditRoomWin/0",         "MiniHomeSetting/0",      "mhJoinWin/0",            "MyHomeMouseControl/0",
    "MakeKarisWin/0",          "NewbieToolTipWin/0",     "ItemRepairWin/0",        "MoveModeWin/0",
    "PrisonTimeWin/0",         "ReportWin/0",            "GMCommandWin/0",         "GMArrestWin/0",
    "TargetOfTheTargetWin/0",  "GTInformWin/0",
};

std::vector<std::string>& MessageHookTexts()
{
    static std::vector<std::string> s_kTexts;
    return s_kTexts;
}

int RecordMessageHook(const char* pcText, const char*)
{
    MessageHookTexts().emplace_back(pcText != nullptr ? pcText : "");
    return 0;
}

class GameWindowSetTest : public FrontEndTest
{
protected:
    // The zone and world sessions connected to the two loopback peers with their seeds.
    static bool ConnectSessions(LoopbackPeer& rkZone, LoopbackPeer& rkWorld)
    {
        for (auto [pkSession, pkPeer, usSeed] :
             {std::tuple{NetworkManager::Instance().GetCurrentSession(), &rkZone, uint16_t(0x0101)},
              std::tuple{NetworkManager::Instance().GetWorldSession(), &rkWorld, uint16_t(0x0202)}})
        {
            pkSession->SetServerAddress("127.0.0.1");
            pkSession->SetServerPort(pkPeer->GetPort());
            if (!pkSession->ConnectStored() || !pkPeer->WaitConnected())
                return false;
            pkSession->SetScrambleSeed(usSeed);
        }
        return true;
    }
    // The sample window scenes copied, the built windows registered, both sessions on their
    // loopback peers and the state's window set made.
    bool MakeWindowsOnSessions(LoopbackPeer& rkZone, LoopbackPeer& rkWorld)
    {
        if (!statessets::CopySampleWindowScenes(os::ResolvePath(GetProgramDir())))
            return false;
        RegisterBuiltGameWindows();
        return ConnectSessions(rkZone, rkWorld) && m_upGame->TakeSessions() &&
               m_upGame->Interface().CreateGameWindows();
    }
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ClearGameWindowRegistry();
        ClearWindowPositions();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        ReceivedSettings::Get().Reset();
        m_ucEntered = GameFrameWork::GameEnteredFlag();
        GameFrameWork::GameEnteredFlag() = 0;
        GetAppGlobals().bDisplayModeApplied = false;
        GameNpc::ServicePairing() = 0;
        UiWindowManager::Get().ApplyDisplaySize(1000, 800, 800);
        m_kOptions = GetGameOptions();
        GetGameOptions().iScreenWidth = 1000;
        GetGameOptions().iScreenHeight = 800;
        MessageHookTexts().clear();
        m_pfnPreviousHook = SetEngineMessageHook(&RecordMessageHook);
        m_kPreviousScreenSize = GetOptionServices().getScreenSize;
        GetOptionServices().getScreenSize = [](int* piWidth, int* piHeight) {
            *piWidth = static_cast<int>(UiWindowManager::Get().GetScreenWidth());
            *piHeight = static_cast<int>(UiWindowManager::Get().GetScreenHeight());
        };
        m_upGame = std::make_unique<GameFrameWork>();
    }
    void TearDown() override
    {
        if (m_upGame)
            m_upGame->Interface().ClearGameWindows();
        m_upGame.reset();
        GetOptionServices().getScreenSize = m_kPreviousScreenSize;
        SetEngineMessageHook(m_pfnPreviousHook);
        GetGameOptions() = m_kOptions;
        ClearGameWindowRegistry();
        ClearWindowPositions();
        GetGameSeams() = GameSeams();
        ReceivedSettings::Get().Reset();
        GameFrameWork::GameEnteredFlag() = m_ucEntered;
        GetAppGlobals().bDisplayModeApplied = false;
        FrontEndTest::TearDown();
    }

    // A plain frame of 100 x 40 named after its class (and argument), recording the request.
    void RegisterRecording(const char* pcClass)
    {
        const std::string kClass = pcClass;
        RegisterGameWindow(pcClass, [this, kClass](PgEventSink* pkOwner, int32_t iArg) -> PgWin* {
            m_kMade.push_back(kClass + "/" + std::to_string(iArg) + (pkOwner == nullptr ? "-" : ""));
            if (m_kFailing.count(kClass) != 0)
                return nullptr;
            const std::string kName = kClass + std::to_string(iArg);
            return CreateWindowOf<PgWinFrame>(
                [&](PgWinFrame& rkWin) { return rkWin.PgWin::Create(0, 0, 100, 40, nullptr, kName.c_str(), 0); });
        });
    }
    void RegisterAll()
    {
        std::set<std::string> kDone;
        for (const char* pcEntry : kCreationOrder)
        {
            const std::string kClass = std::string(pcEntry).substr(0, std::string(pcEntry).find('/'));
            // The option panels live in the option frame; the test gives the frame alone.
            if (kClass.rfind("Option", 0) == 0 && kClass != "OptionBaseWin")
                continue;
            if (kDone.insert(kClass).second)
                RegisterRecording(kClass.c_str());
        }
    }
    static bool IsOpen(const PgWin* pkWin) { return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin); }
    static bool IsShown(const PgWin* pkWin) { return IsOpen(pkWin) && pkWin->IsVisible(); }
    GameWindows& W() { return m_upGame->GetWindows(); }

    std::unique_ptr<GameFrameWork> m_upGame;
    std::vector<std::string> m_kMade;
    std::set<std::string> m_kFailing;
    GameOptions m_kOptions;
    uint8_t m_ucEntered = 0;
    EngineMessageHook m_pfnPreviousHook = nullptr;
    std::function<void(int*, int*)> m_kPreviousScreenSize;
};
}  // namespace game_window_set_tests
using game_window_set_tests::GameWindowSetTest;
using game_window_set_tests::kCreationOrder;
using game_window_set_tests::MessageHookTexts;

TEST_F(GameWindowSetTest, WindowsAreMadeInTheirFixedOrderWithTheirOwnersAndArguments)
{
    RegisterAll();
    for (const char* pcPanel : {"OptionGraphicWin", "OptionSystemWin", "OptionSoundWin"})
        RegisterGameWindow(pcPanel, [this, pcPanel](PgEventSink* pkOwner, int32_t iArg) -> PgWin* {
            m_kMade.push_back(std::string(pcPanel) + "/" + std::to_string(iArg) + (pkOwner == nullptr ? "-" : ""));
            return nullptr;
        });
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    const std::vector<std::string> kExpected(std::begin(kCreationOrder), std::end(kCreationOrder));
    EXPECT_EQ(m_kMade, kExpected);

    // Opened at creation: the heads-up windows; the rest wait hidden.
    for (PgWin* pkWin : {W().m_pkMainCharGaugeWin, W().m_pkTargetGaugeWin, W().m_pkStatusWin, W().m_pkMiniMapWin,
                         W().m_pkShortCutWin, W().m_pkMainMenuWin, W().m_pkChatDisplayWin, W().m_pkSysMsgDisplayWin,
                         W().m_pkStatusbuffWin, W().m_pkStatusbuffWin2, W().m_pkDropTargetWin, W().m_pkCastingBarWin,
                         W().m_pkAnnounceWin, W().m_pkGuildWarInformWin, W().m_pkQuestFinishWin,
                         W().m_pkMHAnnounceWin})
        EXPECT_TRUE(IsShown(pkWin)) << (pkWin != nullptr ? pkWin->GetName() : "null");
    for (PgWin* pkWin : {W().m_pkShortCutWinV, W().m_pkInventoryWin, W().m_pkSkillWin, W().m_pkFriendWin,
                         W().m_pkTargetOfTheTargetWin})
        EXPECT_FALSE(IsOpen(pkWin)) << pkWin->GetName();
    // The tooltips and the real-time ranking are opened, then hidden (the tooltips also disabled).
    GameTooltips& kTips = GameTooltips::Get();
    for (PgWin* pkTip : {kTips.pkText, kTips.pkItem, kTips.pkSkill, kTips.pkInfo})
    {
        ASSERT_NE(pkTip, nullptr);
        EXPECT_TRUE(IsOpen(pkTip));
        EXPECT_FALSE(pkTip->IsVisible());
        EXPECT_FALSE(pkTip->IsEnabled());
    }
    EXPECT_TRUE(IsOpen(W().m_pkPkRealTiemRankWin));
    EXPECT_FALSE(W().m_pkPkRealTiemRankWin->IsVisible());
    // The NPC service windows, in their order.
    const std::vector<PgWin*> kServices = {W().m_pkItemUpgradeWin, W().m_pkItemShopWin, W().m_pkNPCSkillWin,
                                           W().m_pkNPCSoulWin,     W().m_pkStorageWin,  W().m_pkNPCItemWin,
                                           W().m_pkWeaponTitleWin, W().m_pkMakeKarisWin};
    EXPECT_EQ(W().m_kNpcServiceWins, kServices);
    // The mini-house information window is the one shown; the main menu sits at the corner.
    EXPECT_EQ(W().m_pkMHShownInfoWin, W().m_pkMHInfoWin);
    EXPECT_EQ(W().m_pkMainMenuWin->GetX(), 1000 - 44);
    EXPECT_EQ(W().m_pkMainMenuWin->GetY(), 800 - 40);
    EXPECT_TRUE(MessageHookTexts().empty());
}

TEST_F(GameWindowSetTest, WindowsNotBuiltStayNullAndEveryUserSkipsThem)
{
    RegisterRecording("StatusWin");
    RegisterRecording("InventoryWin");
    RegisterRecording("QuestWin");
    RegisterRecording("mhRepairObjWin");
    m_kFailing.insert("QuestWin");
    m_kFailing.insert("mhRepairObjWin");
    const size_t uiLiveBefore = UiWindowManager::Get().GetLiveCount();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    EXPECT_NE(W().m_pkStatusWin, nullptr);
    EXPECT_NE(W().m_pkInventoryWin, nullptr);
    EXPECT_EQ(W().m_pkQuestWin, nullptr);
    EXPECT_EQ(W().m_pkSkillWin, nullptr);
    EXPECT_EQ(W().m_pkChatDisplayWin, nullptr);
    // Of the failed builds only the mini-house repair window reports; a class not registered
    // (the password window) is no failure.
    EXPECT_EQ(MessageHookTexts(), (std::vector<std::string>{"Reairwin Error"}));
    // The Escape set keeps a missing window as a null entry.
    m_upGame->Interface().RebuildCloseOnEscapeWins(false);
    m_upGame->Interface().RebuildCloseOnEscapeWins(true);
    EXPECT_EQ(W().m_kCloseOnEscapeWins.count(nullptr), 1u);
    EXPECT_EQ(W().m_kCloseOnEscapeWins.count(W().m_pkInventoryWin), 1u);
    // Operations on missing windows do nothing; placements skip them.
    m_upGame->Quests().ToggleSkillWin();
    m_upGame->Quests().ToggleQuestWin();
    m_upGame->Npc().OpenStorageWin();
    EXPECT_EQ(GameNpc::ServicePairing(), 0);
    m_upGame->Social().ToggleSocialWin();
    EXPECT_EQ(W().m_pkShownSocialWin, nullptr);
    m_upGame->Interface().PlaceWindowsAtDefaults();
    m_upGame->Interface().SaveAllWindowPositions();
    m_upGame->Interface().ClearGameWindows();
    EXPECT_EQ(UiWindowManager::Get().GetLiveCount(), uiLiveBefore);
}

TEST_F(GameWindowSetTest, LeavingDestroysEveryWindowAndTheNextEntryMakesThemAnew)
{
    RegisterAll();
    // The popup panel is the toolkit's own, made with or without registered windows.
    const size_t uiLiveBefore = UiWindowManager::Get().GetLiveCount();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    EXPECT_GT(UiWindowManager::Get().GetLiveCount(), uiLiveBefore + 100);
    m_upGame->Interface().ClearGameWindows();
    // The reward window, not handed to a quest window here, goes with the leave too.
    EXPECT_EQ(UiWindowManager::Get().GetLiveCount(), uiLiveBefore);
    EXPECT_EQ(W().m_pkStatusWin, nullptr);
    EXPECT_EQ(W().m_pkQuestWin, nullptr);
    EXPECT_EQ(W().m_pkRewardWin, nullptr);
    EXPECT_EQ(GameTooltips::Get().pkText, nullptr);
    EXPECT_TRUE(W().m_kNpcServiceWins.empty());
    // A second leave destroys nothing.
    m_upGame->Interface().ClearGameWindows();
    EXPECT_EQ(UiWindowManager::Get().GetLiveCount(), uiLiveBefore);
    // Entering again makes the tooltips again (they went with the leave).
    m_kMade.clear();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    EXPECT_EQ(std::count(m_kMade.begin(), m_kMade.end(), "TextToolTipWin/0-"), 1);
    EXPECT_NE(GameTooltips::Get().pkText, nullptr);
}

TEST_F(GameWindowSetTest, AStateDestroyedWithoutLeavingLeavesNoDurabilityWatcherPointingAtIt)
{
    // No window registered: the entry makes none (no window set left behind by the destroyed
    // state) and installs the watcher all the same.
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    ASSERT_NE(GetDurabilityWatcher(), nullptr);
    EXPECT_EQ(GetDurabilityWatcher()->GetRepairOwner(), static_cast<ItemRepairOwner*>(&m_upGame->Items()));
    // A watcher a later state installed stays with that state when an earlier one goes.
    {
        auto upLater = std::make_unique<GameFrameWork>();
        InstallDurabilityWatcher(&upLater->Items());
        auto upEarlier = std::make_unique<GameFrameWork>();
        upEarlier.reset();
        EXPECT_EQ(GetDurabilityWatcher()->GetRepairOwner(), static_cast<ItemRepairOwner*>(&upLater->Items()));
        InstallDurabilityWatcher(&m_upGame->Items());
    }
    m_upGame.reset();
    EXPECT_EQ(GetDurabilityWatcher(), nullptr);
    // A repair refusal and a durability update arriving now reach no freed state: nothing takes them.
    const uint8_t aucRefused[8] = {0, 0, 0, 0, 13, 8 << 2, 6785 & 0xFF, 6785 >> 8};
    EXPECT_FALSE(OfferPacketToTree(12, 54, ByteReader(aucRefused, sizeof(aucRefused))));
    EXPECT_FALSE(OfferPacketToTree(12, 55, ByteReader(aucRefused, 4)));
    UpdateEventTree(1.0f);
}

TEST_F(GameWindowSetTest, MovedWindowsComeBackWhereTheyWereAfterLeavingAndEnteringAgain)
{
    RegisterAll();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    m_upGame->Interface().PlaceWindowsAtDefaults();
    W().m_pkStatusWin->SetPosition(300, 200);
    W().m_pkInventoryWin->SetPosition(500, 100);
    W().m_pkChatDisplayWin->SetPosition(20, 600);
    W().m_apkShortCutSubWinV[2]->SetPosition(700, 400);
    const int32_t iMenuX = W().m_pkMainMenuWin->GetX();
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    EXPECT_EQ(W().m_pkStatusWin->GetX(), 300);
    EXPECT_EQ(W().m_pkStatusWin->GetY(), 200);
    EXPECT_EQ(W().m_pkInventoryWin->GetX(), 500);
    EXPECT_EQ(W().m_pkInventoryWin->GetY(), 100);
    EXPECT_EQ(W().m_apkShortCutSubWinV[2]->GetX(), 700);
    EXPECT_EQ(W().m_apkShortCutSubWinV[2]->GetY(), 400);
    // The chat display window is remembered only by the full save (its leave does not save it).
    EXPECT_NE(W().m_pkChatDisplayWin->GetY(), 600);
    EXPECT_EQ(W().m_pkMainMenuWin->GetX(), iMenuX);

    // After a display-mode change the heads-up windows go back to their defaults; the others
    // keep their remembered places.
    GameFrameWork::GameEnteredFlag() = 1;
    m_upGame->Interface().SaveAllWindowPositions();
    m_upGame->Interface().RestoreWindowPositions(true);
    EXPECT_EQ(W().m_pkStatusWin->GetX(), 0);
    EXPECT_EQ(W().m_pkStatusWin->GetY(), 0);
    EXPECT_EQ(W().m_pkInventoryWin->GetX(), 500);
    EXPECT_EQ(W().m_pkShortCutWinV->GetY(), 160);
}

TEST_F(GameWindowSetTest, TheStoredLayoutPlacesWindowsUntilAChatPanelWithoutSize)
{
    RegisterAll();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    for (int32_t i = 0; i < 24; ++i)
        m_upGame->Interface().GetLayoutWindow(i)->SetPosition(1, 1);
    EXPECT_EQ(m_upGame->Interface().GetLayoutWindow(24), nullptr);
    EXPECT_EQ(m_upGame->Interface().GetLayoutWindow(-1), nullptr);
    EXPECT_EQ(m_upGame->Interface().GetLayoutWindow(13), W().m_pkFriendWin);
    EXPECT_EQ(m_upGame->Interface().GetLayoutWindow(9), W().m_apkShortCutSubWinV[1]);

    // Index i at (i / 100, i / 50) of the screen; both chat panels 0 x 0; made at 1000 x 800.
    std::vector<uint8_t> kRecord(ReceivedSettings::Get().GetWindowLayout().begin(),
                                 ReceivedSettings::Get().GetWindowLayout().end());
    auto Put32 = [&](size_t uiOffset, uint32_t uiValue) { std::memcpy(&kRecord[uiOffset], &uiValue, 4); };
    auto PutF = [&](size_t uiOffset, float fValue) { std::memcpy(&kRecord[uiOffset], &fValue, 4); };
    Put32(6, 24);
    for (uint32_t i = 0; i < 24; ++i)
    {
        PutF(10 + 8 * i, static_cast<float>(i) / 100.0f);
        PutF(14 + 8 * i, static_cast<float>(i) / 50.0f);
    }
    for (size_t uiOffset : {202u, 206u, 210u, 214u})
        Put32(uiOffset, 0);
    Put32(218, 1000);
    Put32(222, 600);
    // The answer carries a present byte before the record.
    kRecord.insert(kRecord.begin(), 1);
    ByteReader kReader(kRecord.data(), kRecord.size());
    ReceivedSettings::Get().OnWindowLayout(kReader);
    ASSERT_TRUE(ReceivedSettings::Get().IsWindowLayoutReceived());
    // The stored width matches the options (the height does not): the layout is restored.
    m_upGame->Interface().PlaceWindowsOnEntry();
    EXPECT_EQ(m_upGame->Interface().GetLayoutWindow(19)->GetX(), static_cast<int32_t>(0.19f * 1000.0f));
    EXPECT_EQ(m_upGame->Interface().GetLayoutWindow(19)->GetY(), static_cast<int32_t>(0.38f * 800.0f));
    EXPECT_EQ(m_upGame->Interface().GetLayoutWindow(21)->GetX(), static_cast<int32_t>(0.21f * 1000.0f));
    // Index 22 (the chat display) has no panel size: it and every later index keep their places.
    EXPECT_EQ(m_upGame->Interface().GetLayoutWindow(22)->GetX(), 1);
    EXPECT_EQ(m_upGame->Interface().GetLayoutWindow(23)->GetX(), 1);

    // Neither stored size matching: the defaults instead (status window at the corner).
    Put32(1 + 218, 640);
    Put32(1 + 222, 480);
    ByteReader kOther(kRecord.data(), kRecord.size());
    ReceivedSettings::Get().OnWindowLayout(kOther);
    m_upGame->Interface().PlaceWindowsOnEntry();
    EXPECT_EQ(W().m_pkStatusWin->GetX(), 0);
    EXPECT_EQ(W().m_pkStatusWin->GetY(), 0);
    EXPECT_NE(W().m_pkChatDisplayWin->GetX(), 1);
    EXPECT_EQ(W().m_pkChatDisplayWin->GetY(), static_cast<int32_t>(0.72f * 800.0f));
}

TEST_F(GameWindowSetTest, DefaultPlacesPutTheChatWindowsLowerOnScreensOtherThan800x600)
{
    RegisterAll();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    struct Case
    {
        int32_t iWidth;
        int32_t iHeight;
        float fChatTop;
    };
    for (const Case& kCase : {Case{800, 600, 0.64f}, Case{1024, 768, 0.72f}, Case{800, 768, 0.72f}})
    {
        UiWindowManager::Get().ApplyDisplaySize(kCase.iWidth, kCase.iHeight, kCase.iHeight);
        GetGameOptions().iScreenWidth = kCase.iWidth;
        GetGameOptions().iScreenHeight = kCase.iHeight;
        m_upGame->Interface().PlaceWindowsAtDefaults();
        const auto iTop = static_cast<int32_t>(static_cast<float>(kCase.iHeight) * kCase.fChatTop);
        EXPECT_EQ(W().m_pkChatDisplayWin->GetY(), iTop) << kCase.iWidth << "x" << kCase.iHeight;
        EXPECT_EQ(W().m_pkSysMsgDisplayWin->GetY(), iTop);
        // The system-message window's right edge lands on the screen's right edge.
        EXPECT_EQ(W().m_pkSysMsgDisplayWin->GetX() + 99, kCase.iWidth);
        // Sub-bar i stands i bar heights above the first; vertical sub-bar i i widths left.
        EXPECT_EQ(W().m_apkShortCutSubWin[0]->GetY() - W().m_apkShortCutSubWin[3]->GetY(), 3 * 40);
        EXPECT_EQ(W().m_apkShortCutSubWinV[0]->GetX() - W().m_apkShortCutSubWinV[2]->GetX(), 2 * 100);
        EXPECT_EQ(W().m_apkShortCutSubWinV[3]->GetY(), 160);
    }
}

// The service window bound to the character's place goes with the window set: after the next
// entry a far walk closes nothing of the old set, and a newly shown service binds anew.
TEST_F(GameWindowSetTest, LeavingForgetsTheBoundNpcServiceWindow)
{
    RegisterAll();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetPosition(NiPoint3(0, 0, 0));
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    m_upGame->Npc().OpenNpcSkillWin();
    m_upGame->Npc().UpdateNpcServiceBinding();
    ASSERT_NE(W().m_pkNPCSkillWin, nullptr);
    EXPECT_EQ(m_upGame->Npc().GetNpcBoundWin(), W().m_pkNPCSkillWin);
    m_upGame->Interface().ClearGameWindows();
    EXPECT_EQ(m_upGame->Npc().GetNpcBoundWin(), nullptr);
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    g_PKMAINCHAR->SetPosition(NiPoint3(1000, 0, 0));
    if (g_PKMAINCHAR->GetRoot() != nullptr)
        g_PKMAINCHAR->GetRoot()->SetTranslate(NiPoint3(1000, 0, 0));
    m_upGame->Npc().UpdateNpcServiceBinding();
    EXPECT_EQ(m_upGame->Npc().GetNpcBoundWin(), nullptr);
    m_upGame->Npc().OpenNpcSkillWin();
    m_upGame->Npc().UpdateNpcServiceBinding();
    EXPECT_EQ(m_upGame->Npc().GetNpcBoundWin(), W().m_pkNPCSkillWin);
    // 170 units from where it was opened keeps it; a step farther closes it. (The figure's node
    // stands where the character is.)
    auto MoveTo = [](const NiPoint3& kAt) {
        g_PKMAINCHAR->SetPosition(kAt);
        if (g_PKMAINCHAR->GetRoot() != nullptr)
            g_PKMAINCHAR->GetRoot()->SetTranslate(kAt);
    };
    MoveTo(NiPoint3(1000, 170, 0));
    m_upGame->Npc().UpdateNpcServiceBinding();
    EXPECT_EQ(m_upGame->Npc().GetNpcBoundWin(), W().m_pkNPCSkillWin);
    EXPECT_TRUE(IsShown(W().m_pkNPCSkillWin));
    MoveTo(NiPoint3(1000, 170.5f, 0));
    m_upGame->Npc().UpdateNpcServiceBinding();
    EXPECT_EQ(m_upGame->Npc().GetNpcBoundWin(), nullptr);
    EXPECT_FALSE(IsShown(W().m_pkNPCSkillWin));
    m_upGame->Interface().ClearGameWindows();
    CharMgr::Get().Reset();
}

// Closing an NPC service window closes each service through its own operation; a window that is
// no service (the chat window) is left open.
TEST_F(GameWindowSetTest, ClosingAnNpcServiceLeavesOtherWindowsAlone)
{
    RegisterAll();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    for (PgWin* pkWin : {W().m_pkNPCSkillWin, W().m_pkNPCSoulWin, W().m_pkNPCItemWin, W().m_pkWeaponTitleWin})
    {
        ASSERT_NE(pkWin, nullptr);
        ASSERT_TRUE(UiWindowManager::Get().OpenWindow(pkWin));
        m_upGame->Npc().CloseNpcServiceWin(pkWin);
        EXPECT_FALSE(IsShown(pkWin)) << static_cast<const void*>(pkWin);
    }
    PgWin* pkChat = W().m_pkChatDisplayWin;
    ASSERT_NE(pkChat, nullptr);
    if (!IsOpen(pkChat))
    {
        ASSERT_TRUE(UiWindowManager::Get().OpenWindow(pkChat));
    }
    m_upGame->Npc().CloseNpcServiceWin(pkChat);
    EXPECT_TRUE(IsOpen(pkChat)) << "no service: left alone";
    m_upGame->Interface().ClearGameWindows();
    CharMgr::Get().Reset();
}

// The move-mode button is opened at entry only for a character in peace stance of level 20 or
// less.
TEST_F(GameWindowSetTest, TheMoveModeButtonOpensOnlyForAPeacefulCharacterUpToLevel20)
{
    RegisterAll();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    struct Case
    {
        uint8_t ucLevel;
        int32_t iStance;
        bool bOpen;
    };
    for (const Case& kCase : {Case{20, 0, true}, Case{21, 0, false}, Case{1, 1, false}})
    {
        PlayerCharData::Get().SetLevel(kCase.ucLevel);
        g_PKMAINCHAR->SetBattleStance(kCase.iStance);
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
        ASSERT_NE(W().m_pkMoveModeWin, nullptr);
        EXPECT_EQ(IsOpen(W().m_pkMoveModeWin), kCase.bOpen) << int(kCase.ucLevel) << "/" << kCase.iStance;
        m_upGame->Interface().ClearGameWindows();
    }
    CharMgr::Get().Reset();
}

// Of a pair of windows the shown one closes and the other opens, back and forth; with neither
// shown nothing opens.
TEST_F(GameWindowSetTest, APairOfWindowsTakesTurns)
{
    RegisterAll();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    PgWin* pkFirst = W().m_pkSkillWin;
    PgWin* pkSecond = W().m_pkActionWin;
    ASSERT_NE(pkFirst, nullptr);
    ASSERT_NE(pkSecond, nullptr);
    ASSERT_FALSE(IsShown(pkFirst));
    ASSERT_FALSE(IsShown(pkSecond));
    GameInterface::TogglePair(pkFirst, pkSecond);
    EXPECT_FALSE(IsShown(pkFirst));
    EXPECT_FALSE(IsShown(pkSecond));
    UiWindowManager::Get().OpenWindow(pkFirst);
    const struct
    {
        bool bFirstShown;
        bool bSecondShown;
    } akTurns[] = {{false, true}, {true, false}, {false, true}};
    for (const auto& k : akTurns)
    {
        GameInterface::TogglePair(pkFirst, pkSecond);
        EXPECT_EQ(IsShown(pkFirst), k.bFirstShown);
        EXPECT_EQ(IsShown(pkSecond), k.bSecondShown);
    }
}

TEST_F(GameWindowSetTest, TogglesOpenAndCloseAndNpcServicesPairWithTheInventory)
{
    RegisterAll();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    m_upGame->Quests().ToggleSkillWin();
    EXPECT_TRUE(IsShown(W().m_pkSkillWin));
    m_upGame->Quests().ToggleSkillWin();
    EXPECT_FALSE(IsShown(W().m_pkSkillWin));
    // The system window opens in the middle of the screen.
    m_upGame->Interface().ToggleSystemWin();
    EXPECT_TRUE(IsShown(W().m_pkSystemWin));
    EXPECT_NEAR(W().m_pkSystemWin->GetX(), (1000 - 100) / 2, 1);

    // Opening the skill trainer while the inventory is shown keeps the inventory.
    m_upGame->Interface().ToggleInventory();
    ASSERT_TRUE(IsShown(W().m_pkInventoryWin));
    m_upGame->Npc().OpenNpcSkillWin();
    EXPECT_TRUE(IsShown(W().m_pkInventoryWin));
    EXPECT_TRUE(IsShown(W().m_pkNPCSkillWin));
    EXPECT_EQ(GameNpc::ServicePairing(), 1);
    m_upGame->Npc().CloseNpcSkillWin();
    EXPECT_FALSE(IsShown(W().m_pkNPCSkillWin));
    EXPECT_EQ(GameNpc::ServicePairing(), 0);
    // Storage opens the inventory when hidden and pairs as 2.
    m_upGame->Interface().CloseInventoryWin();
    m_upGame->Npc().OpenStorageWin();
    EXPECT_TRUE(IsShown(W().m_pkInventoryWin));
    EXPECT_EQ(GameNpc::ServicePairing(), 2);
    // The item shop closes the upgrade window.
    m_upGame->Interface().OpenItemUpgradeWin();
    EXPECT_TRUE(IsShown(W().m_pkItemUpgradeWin));
    m_upGame->Npc().OpenItemShopWin();
    EXPECT_FALSE(IsShown(W().m_pkItemUpgradeWin));
    EXPECT_EQ(GameNpc::ServicePairing(), 1);
}

TEST_F(GameWindowSetTest, WindowRequestsGoOnTheSessionOfTheServerThatHearsThem)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(ConnectSessions(kZone, kWorld));
    ASSERT_TRUE(m_upGame->TakeSessions());
    // What the kingdom-quest, block-list, friend, key-remapping, action and mini-map windows hand
    // their owner: each travels on its own session, in the order sent.
    const std::vector<uint8_t> kName{'B', 'r', 'e', 'n', 'n', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const struct
    {
        WindowRequest kRequest;
        bool bWorld;
    } akCases[] = {
        {{22, 3, {4, 3, 2, 1}}, true},  {{22, 27, {0}}, true},  {{22, 7, {9, 0, 0, 0}}, true},
        {{42, 7, kName}, true},         {{42, 11, {}}, true},   {{21, 1, kName}, true},
        {{28, 22, {1, 2, 3}}, true},    {{8, 32, {4}}, false},  {{12, 11, {1, 2, 3, 4}}, false},
        {{29, 219, {5}}, false},
    };
    std::vector<std::vector<uint8_t>> kZoneWanted;
    std::vector<std::vector<uint8_t>> kWorldWanted;
    for (const auto& kCase : akCases)
    {
        m_upGame->SendRequest(kCase.kRequest);
        const uint16_t usOpcode = uint16_t(kCase.kRequest.ucDepartment << 10 | kCase.kRequest.ucCommand);
        std::vector<uint8_t> kFrame{uint8_t(usOpcode & 0xFF), uint8_t(usOpcode >> 8)};
        kFrame.insert(kFrame.end(), kCase.kRequest.kBody.begin(), kCase.kRequest.kBody.end());
        (kCase.bWorld ? kWorldWanted : kZoneWanted).push_back(kFrame);
    }
    // The guest-book tab of the mini-house panel asks the world manager for the guest book.
    m_upGame->MiniHouse().ShowMiniHouseTab(1);
    kWorldWanted.push_back({27, 2 << 2});
    m_upGame->GetZoneSession()->Flush();
    m_upGame->GetWorldSession()->Flush();
    LoopbackPeer::WaitFor(
        [&] {
            return DecodeClientFrames(kZone.Received(), 0x0101).size() >= kZoneWanted.size() &&
                   DecodeClientFrames(kWorld.Received(), 0x0202).size() >= kWorldWanted.size();
        },
        3000);
    EXPECT_EQ(DecodeClientFrames(kWorld.Received(), 0x0202), kWorldWanted);
    EXPECT_EQ(DecodeClientFrames(kZone.Received(), 0x0101), kZoneWanted);
    m_upGame->ReleaseSessions();
}

TEST_F(GameWindowSetTest, NpcServiceClosesSendTheEndOfTheDialogExceptTheShopWithoutSend)
{
    RegisterAll();
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(ConnectSessions(kZone, kWorld));
    ASSERT_TRUE(m_upGame->TakeSessions());
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    auto Flush = [&] {
        m_upGame->GetZoneSession()->Flush();
        m_upGame->GetWorldSession()->Flush();
    };
    m_upGame->Npc().OpenItemShopWin();
    m_upGame->Npc().CloseItemShopWin(false);
    m_upGame->Npc().OpenStorageWin();
    m_upGame->Items().CloseStorageWin();
    Flush();
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return !DecodeClientFrames(kZone.Received(), 0x0101).empty(); }, 3000));
    // One request: (8, 11) without body, from the storage's close.
    const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
    ASSERT_EQ(kFrames.size(), 1u);
    EXPECT_EQ(kFrames[0], (std::vector<uint8_t>{11, 8 << 2}));

    // Social tab 1 asks the world manager for (29, 190), (29, 195) and (38, 7); tab 2 asks nothing.
    // Tab 5 (the academy) asks for (38, 7) alone.
    m_upGame->Social().ToggleSocialTab(2);
    m_upGame->Social().ToggleSocialTab(1);
    m_upGame->Social().ToggleSocialTab(5);
    EXPECT_TRUE(IsShown(W().m_pkGuildAcademyWin));
    Flush();
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return DecodeClientFrames(kWorld.Received(), 0x0202).size() >= 4; }, 3000));
    const auto kWorldFrames = DecodeClientFrames(kWorld.Received(), 0x0202);
    const uint16_t usGuildList = (29 << 10) | 190;
    const uint16_t usGuildMore = (29 << 10) | 195;
    const uint16_t usAcademy = (38 << 10) | 7;
    ASSERT_EQ(kWorldFrames.size(), 4u);
    EXPECT_EQ(kWorldFrames[0], (std::vector<uint8_t>{uint8_t(usGuildList & 0xFF), uint8_t(usGuildList >> 8)}));
    EXPECT_EQ(kWorldFrames[1], (std::vector<uint8_t>{uint8_t(usGuildMore & 0xFF), uint8_t(usGuildMore >> 8)}));
    EXPECT_EQ(kWorldFrames[2], (std::vector<uint8_t>{uint8_t(usAcademy & 0xFF), uint8_t(usAcademy >> 8)}));
    EXPECT_EQ(kWorldFrames[3], kWorldFrames[2]);
    m_upGame->Interface().ClearGameWindows();
    m_upGame->ReleaseSessions();
}

TEST_F(GameWindowSetTest, SocialTabsShareOnePlaceAndOneShownWindow)
{
    RegisterAll();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    EXPECT_EQ(m_upGame->Social().GetSocialTab(), -1);
    // Message 17 twice: the friend list opens, then closes.
    m_upGame->Social().ToggleSocialWin();
    EXPECT_TRUE(IsShown(W().m_pkFriendWin));
    EXPECT_EQ(m_upGame->Social().GetSocialTab(), 0);
    m_upGame->Social().ToggleSocialWin();
    EXPECT_FALSE(IsShown(W().m_pkFriendWin));
    EXPECT_EQ(m_upGame->Social().GetSocialTab(), -1);
    EXPECT_EQ(W().m_pkShownSocialWin, nullptr);

    // The guild tab takes the friend window's place; message 17 then switches to the friend list.
    W().m_pkFriendWin->SetPosition(210, 120);
    m_upGame->Social().ToggleSocialTab(1);
    EXPECT_TRUE(IsShown(W().m_pkGuildWin));
    EXPECT_EQ(W().m_pkGuildWin->GetX(), 210);
    EXPECT_EQ(W().m_pkGuildWin->GetY(), 120);
    m_upGame->Social().ToggleSocialWin();
    EXPECT_FALSE(IsShown(W().m_pkGuildWin));
    EXPECT_TRUE(IsShown(W().m_pkFriendWin));
    EXPECT_EQ(m_upGame->Social().GetSocialTab(), 0);

    // Message 233 with another tab shown switches; again closes.
    m_upGame->Social().ToggleSocialTab(1);
    EXPECT_TRUE(IsShown(W().m_pkGuildWin));
    EXPECT_FALSE(IsShown(W().m_pkFriendWin));
    // Moving the guild window and closing it moves the friend window along.
    W().m_pkGuildWin->SetPosition(333, 44);
    m_upGame->Social().ToggleSocialTab(1);
    EXPECT_FALSE(IsShown(W().m_pkGuildWin));
    EXPECT_EQ(m_upGame->Social().GetSocialTab(), -1);
    EXPECT_EQ(W().m_pkFriendWin->GetX(), 333);
    EXPECT_EQ(W().m_pkFriendWin->GetY(), 44);

    // The party-matching tab toggles itself; tab numbers outside 1..5 do nothing.
    m_upGame->Social().ShowPartyMatchingTab();
    EXPECT_TRUE(IsShown(W().m_pkPartyMatchingWin));
    m_upGame->Social().ShowPartyMatchingTab();
    EXPECT_FALSE(IsShown(W().m_pkPartyMatchingWin));
    m_upGame->Social().ToggleSocialTab(6);
    m_upGame->Social().ToggleSocialTab(0);
    EXPECT_EQ(W().m_pkShownSocialWin, nullptr);

    // A tab closed by its own button is still remembered; message 17 forgets it and opens the
    // friend list instead of closing it.
    m_upGame->Social().ToggleSocialTab(3);
    UiWindowManager::Get().CloseWindow(W().m_pkWeddingInfoWin);
    m_upGame->Social().ToggleSocialWin();
    EXPECT_TRUE(IsShown(W().m_pkFriendWin));
    EXPECT_EQ(W().m_pkShownSocialWin, W().m_pkFriendWin);
    EXPECT_EQ(m_upGame->Social().GetSocialTab(), 0);
}

TEST_F(GameWindowSetTest, PartyWindowsSwitchBetweenTheirTwoForms)
{
    RegisterAll();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    GamePartyWindows& rkParty = W().m_kPartyWindows;
    for (PgWin* pkWin : rkParty.apkFull)
        UiWindowManager::Get().OpenWindow(pkWin);
    m_upGame->Social().TogglePartyWinSize();
    EXPECT_EQ(rkParty.ucForm, 1);
    for (uint32_t i = 0; i < GamePartyWindows::kSlotCount; ++i)
    {
        EXPECT_FALSE(IsOpen(rkParty.apkFull[i]));
        EXPECT_TRUE(IsOpen(rkParty.apkSmall[i]));
    }
    m_upGame->Social().TogglePartyWinSize();
    EXPECT_EQ(rkParty.ucForm, 0);
    EXPECT_TRUE(IsOpen(rkParty.apkFull[3]));
    EXPECT_FALSE(IsOpen(rkParty.apkSmall[3]));
    // While an edit box has the keyboard the key's message switches nothing.
    UiWindowManager::Get().SetFocus(W().m_pkFriendWin);
    m_upGame->Social().TogglePartyWinSize();
    UiWindowManager::Get().SetFocus(nullptr);
    EXPECT_EQ(rkParty.ucForm, 0);
    EXPECT_TRUE(IsOpen(rkParty.apkFull[3]));
}

TEST_F(GameWindowSetTest, EscapeClosesTheLastOpenWindowOfItsSetOneAtATime)
{
    RegisterAll();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    m_upGame->Interface().RebuildCloseOnEscapeWins(false);
    m_upGame->Interface().RebuildCloseOnEscapeWins(true);
    m_upGame->SetEscapeEnabled(true);
    // Nothing of the set is open (the heads-up windows are not in it).
    EXPECT_FALSE(m_upGame->Interface().CloseLastEscapeWindow());

    m_upGame->Interface().ToggleInventory();
    m_upGame->Quests().ToggleSkillWin();
    m_upGame->Npc().OpenItemShopWin();
    ASSERT_EQ(GameNpc::ServicePairing(), 1);
    // The shop was opened last: it goes first, through its own close (the pairing ends).
    EXPECT_TRUE(m_upGame->Interface().CloseLastEscapeWindow());
    EXPECT_FALSE(IsShown(W().m_pkItemShopWin));
    EXPECT_TRUE(IsShown(W().m_pkSkillWin));
    EXPECT_EQ(GameNpc::ServicePairing(), 0);
    EXPECT_TRUE(m_upGame->Interface().CloseLastEscapeWindow());
    EXPECT_FALSE(IsShown(W().m_pkSkillWin));
    EXPECT_TRUE(IsShown(W().m_pkInventoryWin));
    // While Escape is not enabled the open window is found but stays.
    m_upGame->SetEscapeEnabled(false);
    EXPECT_TRUE(m_upGame->Interface().CloseLastEscapeWindow());
    EXPECT_TRUE(IsShown(W().m_pkInventoryWin));
    m_upGame->SetEscapeEnabled(true);
    EXPECT_TRUE(m_upGame->Interface().CloseLastEscapeWindow());
    EXPECT_FALSE(m_upGame->Interface().CloseLastEscapeWindow());
}

TEST_F(GameWindowSetTest, TheInterfaceSwitchHidesAndShowsTheInterfaceWindowsEveryFrame)
{
    RegisterAll();
    InstallGameWindowSeams();
    RegisterRecording("StatusWin");
    RegisterRecording("TargetWin");
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    const SystemOptions kSaved = GetSystemOptions();
    GetSystemOptions().ucInterfaceName = 0;
    RunGameStep(m_upGame.get(), GameStep::kInterfaceVisibility, 0.0f);
    // The interface windows this fixture's stand-ins make (at least the status gauge).
    std::vector<PgWin*> kInterface;
    for (PgWin* pkWin : {W().m_pkMainMenuWin, W().m_pkStatusWin, W().m_pkMiniMapWin, W().m_pkChatDisplayWin,
                         W().m_pkStatusbuffWin, W().m_pkShortCutWin})
        if (pkWin != nullptr)
            kInterface.push_back(pkWin);
    ASSERT_NE(W().m_pkStatusWin, nullptr);
    for (PgWin* pkWin : kInterface)
        EXPECT_FALSE(pkWin->IsVisible()) << pkWin->GetName();
    ASSERT_NE(W().m_pkTargetWin, nullptr);
    EXPECT_FALSE(W().m_pkTargetWin->IsVisible());
    GetSystemOptions().ucInterfaceName = 1;
    RunGameStep(m_upGame.get(), GameStep::kInterfaceVisibility, 0.0f);
    for (PgWin* pkWin : kInterface)
        EXPECT_TRUE(pkWin->IsVisible()) << pkWin->GetName();
    // No target: the target window stays hidden; the casting bar is left to its own showing.
    EXPECT_FALSE(W().m_pkTargetWin->IsVisible());
    GetSystemOptions() = kSaved;
    GetGameSeams() = GameSeams();
}

TEST_F(GameWindowSetTest, InstalledSeamsMakeThePlacementAndPassOtherStepsOn)
{
    RegisterAll();
    std::vector<GameStep> kPassed;
    GetGameSeams().kStep = [&](GameFrameWork*, GameStep eStep, float) { kPassed.push_back(eStep); };
    InstallGameWindowSeams();
    // The gauge's own scene is not in this fixture's folder: a stand-in takes its place.
    RegisterRecording("StatusWin");
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    EXPECT_NE(W().m_pkStatusWin, nullptr);
    RunGameStep(m_upGame.get(), GameStep::kWindowPositions, 0.0f);
    EXPECT_EQ(W().m_pkStatusWin->GetX(), 0);
    RunGameStep(m_upGame.get(), GameStep::kCloseOnEscapeWindows, 0.0f);
    EXPECT_EQ(W().m_kCloseOnEscapeWins.count(W().m_pkMHJoinWin), 1u);
    RunGameStep(m_upGame.get(), GameStep::kAction, 0.0f);
    RunGameStep(m_upGame.get(), GameStep::kClearGameWindows, 0.0f);
    EXPECT_EQ(W().m_pkStatusWin, nullptr);
    // Only the steps of other parts reached the receiver installed before (the shortcut file, the
    // cool-down slots, the furniture, the listener windows, the action).
    EXPECT_EQ(std::count(kPassed.begin(), kPassed.end(), GameStep::kAction), 1);
    EXPECT_EQ(std::count(kPassed.begin(), kPassed.end(), GameStep::kWindowPositions), 0);
    EXPECT_EQ(std::count(kPassed.begin(), kPassed.end(), GameStep::kClearGameWindows), 0);
    EXPECT_EQ(std::count(kPassed.begin(), kPassed.end(), GameStep::kListenerEscapeWindows), 1);
    GetGameSeams() = GameSeams();
}

TEST_F(GameWindowSetTest, EscapeAndTogglesReachTheWindowSetThroughTheInstalledOperation)
{
    RegisterAll();
    std::vector<GameOperation> kPassed;
    GetGameSeams().kOperation = [&](GameFrameWork*, GameOperation eOperation, uintptr_t, uintptr_t) {
        kPassed.push_back(eOperation);
        return false;
    };
    InstallGameWindowSeams();
    // The built inventory, skill and system windows need their scenes; plain frames of the classes serve
    // the toggles here.
    RegisterRecording("InventoryWin");
    RegisterRecording("SkillWin");
    RegisterRecording("SystemWin");
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    RunGameStep(m_upGame.get(), GameStep::kCloseOnEscapeWindows, 0.0f);
    m_upGame->SetEscapeEnabled(true);

    RunGameOperation(m_upGame.get(), GameOperation::kToggleInventory);
    RunGameOperation(m_upGame.get(), GameOperation::kToggleSkillWin);
    EXPECT_TRUE(IsShown(W().m_pkInventoryWin));
    EXPECT_TRUE(IsShown(W().m_pkSkillWin));
    // Escape: the last open window of the set closes first, one per key, then the system window
    // opens once nothing of the set (and no target) is left.
    m_upGame->Exits().OnEscape();
    EXPECT_FALSE(IsShown(W().m_pkSkillWin));
    EXPECT_TRUE(IsShown(W().m_pkInventoryWin));
    m_upGame->Exits().OnEscape();
    EXPECT_FALSE(IsShown(W().m_pkInventoryWin));
    EXPECT_FALSE(IsShown(W().m_pkSystemWin));
    m_upGame->Exits().OnEscape();
    EXPECT_TRUE(IsShown(W().m_pkSystemWin));
    // Only operations of parts not built here reached the receiver installed before.
    EXPECT_EQ(std::count(kPassed.begin(), kPassed.end(), GameOperation::kCloseEscapeWindow), 0);
    EXPECT_EQ(std::count(kPassed.begin(), kPassed.end(), GameOperation::kToggleSystemWin), 0);
    EXPECT_EQ(std::count(kPassed.begin(), kPassed.end(), GameOperation::kEscapeFurniture), 3);
    GetGameCommandSeams() = GameCommandSeams();
}

TEST_F(GameWindowSetTest, TheInventoryOfTheWindowSetTakesTheStateForItsItemActions)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(MakeWindowsOnSessions(kZone, kWorld));
    auto* pkInventory = dynamic_cast<InventoryWin*>(W().m_pkInventoryWin);
    ASSERT_NE(pkInventory, nullptr);
    EXPECT_EQ(pkInventory->GetActionOwner(), static_cast<InventoryActionOwner*>(&m_upGame->Items()));
    EXPECT_EQ(pkInventory->GetActionOwner()->GetItemRepairWin(), W().m_pkItemRepairWin);
    // The count dialog of the set answers the inventory's Shift-click splits.
    EXPECT_NE(W().m_pkCalculatorWin, nullptr);
    EXPECT_EQ(m_upGame->Items().HasCalculatorWin(), W().m_pkCalculatorWin != nullptr);
}

// The window set's count input box is the message-box family's count input, built from the
// message-box scene by the program's registration; it opens with the maximum as its count.
TEST_F(GameWindowSetTest, TheWindowSetBuildsTheCountInputBox)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(MakeWindowsOnSessions(kZone, kWorld));
    auto* pkCount = dynamic_cast<CountInputWin*>(W().m_pkCountInputWin);
    ASSERT_NE(pkCount, nullptr);
    EXPECT_FALSE(IsShown(pkCount));
    pkCount->Open(nullptr, 7, 5, "How many?");
    EXPECT_TRUE(IsShown(pkCount));
    ASSERT_NE(pkCount->GetEdit(), nullptr);
    EXPECT_STREQ(pkCount->GetEdit()->GetText(), "5");
    UiWindowManager::Get().CloseWindow(pkCount);
    m_upGame->Interface().ClearGameWindows();
    EXPECT_EQ(W().m_pkCountInputWin, nullptr);
    m_upGame->ReleaseSessions();
}

TEST_F(GameWindowSetTest, AGroundClickWhileChoosingARepairTargetEndsTheRepair)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(MakeWindowsOnSessions(kZone, kWorld));
    ASSERT_NE(m_upGame->Items().GetItemRepairWin(), nullptr);
    int32_t iHitKind = 1;
    GetGameSeams().kPickUnderCursor = [&iHitKind](GameFrameWork*, GameHit& rkHit) {
        rkHit = GameHit();
        rkHit.iKind = iHitKind;
        return true;
    };
    // A click as a hand makes it: a press and a release, the game logic in each frame.
    float fTime = 1.0f;
    auto Click = [&] {
        for (bool bDown : {true, false})
        {
            m_spMouse->SaveState();
            if (bDown)
                m_spMouse->PressButton(0);
            else
                m_spMouse->ClearButton(0);
            UiWindowManager::Get().UpdateInput(true);
            m_upGame->Action().UpdateGameLogic(fTime += 0.02f);
        }
    };
    UiWindowManager::Get().SetPointer(790, 10);
    ASSERT_TRUE(m_upGame->Items().BeginRepairTarget(3));
    ASSERT_EQ(GameMouseState::Get().iRepairMode, GameMouseState::kRepairChoosing);
    // A click on a character is not the repair's.
    Click();
    EXPECT_EQ(GameMouseState::Get().iRepairMode, GameMouseState::kRepairChoosing);
    // A click on the ground ends it.
    iHitKind = 2;
    Click();
    EXPECT_EQ(GameMouseState::Get().iRepairMode, GameMouseState::kRepairOff);
    GetGameSeams().kPickUnderCursor = nullptr;
}

// A repair kit's item-target step through the program's window set: the inventory opens as the
// modal window in target mode 6 with the kit's cell dimmed, the repair window takes the kit's slot
// and the selection is pending; a second step while one is pending, or while the inventory is in a
// target mode, changes nothing.
TEST_F(GameWindowSetTest, AKitsTargetStepOpensTheInventoryModalInTargetModeOnce)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(MakeWindowsOnSessions(kZone, kWorld));
    auto* pkInventory = dynamic_cast<InventoryWin*>(W().m_pkInventoryWin);
    ItemRepairWin* pkRepair = m_upGame->Items().GetItemRepairWin();
    ASSERT_NE(pkInventory, nullptr);
    ASSERT_NE(pkRepair, nullptr);
    ItemTargetSelectionPending() = false;
    InventoryTargetMode() = 0;
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ItemObjectPtr spKit = CreateItemById(1000);
    ASSERT_TRUE(spKit);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spKit.get(), 3));

    StartItemTargetSelection(m_upGame.get(), spKit.get(), 3);
    EXPECT_EQ(InventoryTargetMode(), 6);
    EXPECT_TRUE(ItemTargetSelectionPending());
    EXPECT_EQ(pkRepair->GetKitSlot(), 3);
    EXPECT_EQ(UiWindowManager::Get().GetCurrentModal(), pkInventory);
    ASSERT_NE(pkInventory->GetBagCell(3), nullptr);
    EXPECT_TRUE(pkInventory->GetBagCell(3)->IsDimmed());

    // Pending: a second kit is refused; the first keeps its slot.
    StartItemTargetSelection(m_upGame.get(), spKit.get(), 4);
    EXPECT_EQ(pkRepair->GetKitSlot(), 3);
    // Not pending but the inventory still in its target mode: refused as well.
    ItemTargetSelectionPending() = false;
    StartItemTargetSelection(m_upGame.get(), spKit.get(), 4);
    EXPECT_EQ(pkRepair->GetKitSlot(), 3);
    EXPECT_FALSE(ItemTargetSelectionPending());

    // The repair's end gives the inventory its mode back and undims the cell.
    pkRepair->Cancel();
    EXPECT_EQ(InventoryTargetMode(), 0);
    EXPECT_FALSE(pkInventory->GetBagCell(3)->IsDimmed());
    Inventory::Reset();
    m_upGame->ReleaseSessions();
}

TEST_F(GameWindowSetTest, TheBuiltFriendAndPromiseWindowsHaveTheStateAsOwner)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(MakeWindowsOnSessions(kZone, kWorld));
    auto* pkFriendWin = dynamic_cast<FriendWin*>(W().m_pkFriendWin);
    ASSERT_NE(pkFriendWin, nullptr);
    EXPECT_NE(dynamic_cast<HolyPromisWin*>(W().m_pkHolyPromisWin), nullptr);
    EXPECT_NE(dynamic_cast<HolyPromiseAddWin*>(W().m_pkHolyPromiseAddWin), nullptr);
    // The menu bar needs the UI textures of a running program; here only its class is known.
    EXPECT_TRUE(IsGameWindowRegistered("MainMenuWin"));

    // The friend list's party invitation goes out on the world-manager session as (14, 2) with
    // the friend's name in a 16-byte field.
    FriendRecord kBob;
    kBob.SetName(CharNameKey::FromText("Bob"));
    pkFriendWin->AddFriend(kBob, true);
    SlideListWin* pkList = pkFriendWin->GetListBox();
    ASSERT_NE(pkList, nullptr);
    ASSERT_EQ(pkList->GetRowCount(), 1u);
    ASSERT_TRUE(pkList->SelectRow(0));
    pkFriendWin->OnEvent(FriendWin::kPartyEvent, 0, nullptr);
    m_upGame->GetWorldSession()->Flush();
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return !DecodeClientFrames(kWorld.Received(), 0x0202).empty(); }, 3000));
    const auto kFrames = DecodeClientFrames(kWorld.Received(), 0x0202);
    ASSERT_EQ(kFrames.size(), 1u);
    const uint16_t usInvite = (14 << 10) | 2;
    std::vector<uint8_t> kExpected{uint8_t(usInvite & 0xFF), uint8_t(usInvite >> 8), 'B', 'o', 'b'};
    kExpected.resize(2 + 16, 0);
    EXPECT_EQ(kFrames[0], kExpected);
    m_upGame->Interface().ClearGameWindows();
    m_upGame->ReleaseSessions();
}

namespace game_window_set_tests
{
// One grey texture for every interface texture index (the action window needs its tab texture).
NiRefPtr<NiSourceTexture>& OwnerTestTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}
NiTexture* OwnerTestUiTexture(uint32_t)
{
    return OwnerTestTexture().get();
}

// For a test's span the window scenes' UI texture hook answers one small owner texture.
struct OwnerTextureScope
{
    OwnerTextureScope()
    {
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
        OwnerTestTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
        SetUiSceneHooks(nullptr, nullptr, nullptr, &OwnerTestUiTexture);
    }
    ~OwnerTextureScope()
    {
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        OwnerTestTexture() = nullptr;
    }
};
}  // namespace game_window_set_tests

// The academy graduation's answer (37/61, code 7264) opens the reward claim dialog of the window
// set with the amount of its two 32-bit values, and the claim goes out as 37/64 on the zone.
TEST_F(GameWindowSetTest, TheGraduationAnswerOpensTheRewardClaimWithItsAmount)
{
    using namespace game_window_set_tests;
    OwnerTextureScope kOwnerTexture;
    const GamePrisonWindowHooks kSavedPrison = GetGamePrisonWindowHooks();
    InstallGameNpcDialog();
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(MakeWindowsOnSessions(kZone, kWorld));
    auto* pkReward = dynamic_cast<HolyRewardMoneyWin*>(W().m_pkMoveModeWin2);
    ASSERT_NE(pkReward, nullptr) << "the set holds the reward claim dialog";
    ResetReportedSeams();

    // +0 code 7264, then the amount's low and high halves: 1 gem (100000000) + 2 gold + 5 copper
    // in the low half, nothing in the high half.
    const uint32_t uiLow = 100000000u + 2000000u + 5u;
    const std::vector<uint8_t> kBody{0x60, 0x1C, uint8_t(uiLow), uint8_t(uiLow >> 8), uint8_t(uiLow >> 16),
                                     uint8_t(uiLow >> 24), 0, 0, 0, 0};
    ByteReader kReader(kBody.data(), kBody.size());
    m_upGame->OnPacket(37, 61, kReader);
    EXPECT_EQ(UiWindowManager::Get().GetCurrentModal(), pkReward);
    ASSERT_NE(pkReward->GetCoinText(3), nullptr);
    EXPECT_STREQ(pkReward->GetCoinText(3)->GetText(), "1") << "gem";
    EXPECT_STREQ(pkReward->GetCoinText(2)->GetText(), "2") << "gold";
    EXPECT_STREQ(pkReward->GetCoinText(0)->GetText(), "5") << "copper";
    ASSERT_NE(pkReward->GetClaimButton(), nullptr);
    EXPECT_TRUE(pkReward->GetClaimButton()->IsEnabled());
    EXPECT_TRUE(GetReportedSeams().empty()) << GetReportedSeams().front();

    pkReward->OnEvent5(HolyRewardMoneyWin::kCommandClaim, 0);
    m_upGame->GetZoneSession()->Flush();
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return !DecodeClientFrames(kZone.Received(), 0x0101).empty(); }, 3000));
    const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
    ASSERT_EQ(kFrames.size(), 1u);
    const uint16_t usClaim = (37 << 10) | 64;
    EXPECT_EQ(kFrames[0], (std::vector<uint8_t>{uint8_t(usClaim & 0xFF), uint8_t(usClaim >> 8), 0}));
    m_upGame->Interface().ClearGameWindows();
    m_upGame->ReleaseSessions();
    GetGamePrisonWindowHooks() = kSavedPrison;
}

TEST_F(GameWindowSetTest, TheTooltipWindowsAreMadeOnceOpenHiddenAndWithoutInput)
{
    using namespace game_window_set_tests;
    OwnerTextureScope kOwnerTexture;
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(MakeWindowsOnSessions(kZone, kWorld));
    GameTooltips& kTips = GameTooltips::Get();
    EXPECT_NE(dynamic_cast<ItemToolTipWin*>(kTips.pkItem), nullptr);
    EXPECT_NE(dynamic_cast<InfoToolTipWin*>(kTips.pkInfo), nullptr);
    EXPECT_NE(dynamic_cast<TextToolTipWin*>(kTips.pkText), nullptr);
    EXPECT_EQ(GetItemToolTipWin(), kTips.pkItem);
    for (PgWin* pkTip : {kTips.pkItem, kTips.pkInfo, kTips.pkText})
    {
        ASSERT_NE(pkTip, nullptr);
        EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkTip));
        EXPECT_FALSE(pkTip->IsVisible());
        EXPECT_FALSE(pkTip->IsEnabled());
    }
    // The text tooltip is the game windows' shared tooltip, gone with the windows.
    EXPECT_EQ(GetSharedUiTooltip(), kTips.pkText);
    m_upGame->Interface().ClearGameWindows();
    EXPECT_EQ(GetSharedUiTooltip(), nullptr);
    m_upGame->ReleaseSessions();
}

// Opening the storage at an NPC shows page 0 each time, also when the storage is still open on
// another page, and opens the inventory with it.
TEST_F(GameWindowSetTest, OpeningTheStorageAtAnNpcShowsPageZeroEvenWhenItIsOpen)
{
    using namespace game_window_set_tests;
    OwnerTextureScope kOwnerTexture;
    ASSERT_TRUE(statessets::CopySampleWindowScenes(os::ResolvePath(GetProgramDir())));
    RegisterBuiltGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    auto* pkStorage = dynamic_cast<StorageWin*>(m_upGame->GetWindows().m_pkStorageWin);
    ASSERT_NE(pkStorage, nullptr);
    m_upGame->Npc().OpenStorageWin();
    EXPECT_TRUE(IsOpen(pkStorage));
    EXPECT_TRUE(IsOpen(m_upGame->GetWindows().m_pkInventoryWin));
    pkStorage->SelectPage(1);
    ASSERT_EQ(pkStorage->GetPage(), 1u);
    m_upGame->Npc().OpenStorageWin();
    EXPECT_TRUE(IsOpen(pkStorage));
    EXPECT_EQ(pkStorage->GetPage(), 0u);
    m_upGame->Interface().ClearGameWindows();
}

// The three option pages go with their frame on leaving, also when the player never opened one
// (a page becomes a child of the frame only once shown): none stays registered with its owner gone.
TEST_F(GameWindowSetTest, LeavingTakesTheOptionPagesWithTheirFrameEvenWhenNeverShown)
{
    using namespace game_window_set_tests;
    OwnerTextureScope kOwnerTexture;
    ASSERT_TRUE(statessets::CopySampleWindowScenes(os::ResolvePath(GetProgramDir())));
    ASSERT_TRUE(WriteSampleOptionScenes(os::ResolvePath(GetProgramDir())));
    RegisterBuiltGameWindows();
    UiWindowManager& kUi = UiWindowManager::Get();
    const size_t uiLiveBefore = kUi.GetLiveCount();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    ASSERT_NE(W().m_pkOptionBaseWin, nullptr);
    const PgWin* apkPages[3] = {W().m_pkOptionGraphicWin, W().m_pkOptionSystemWin, W().m_pkOptionSoundWin};
    for (const PgWin* pkPage : apkPages)
    {
        ASSERT_NE(pkPage, nullptr);
        EXPECT_TRUE(kUi.IsAlive(pkPage));
    }
    // The sound page was shown once: it hangs under the frame and goes with it.
    W().m_pkOptionBaseWin->AddChildWin(W().m_pkOptionSoundWin);
    m_upGame->Interface().ClearGameWindows();
    for (const PgWin* pkPage : apkPages)
        EXPECT_FALSE(kUi.IsAlive(pkPage));
    EXPECT_EQ(W().m_pkOptionGraphicWin, nullptr);
    EXPECT_EQ(kUi.GetLiveCount(), uiLiveBefore);
}

TEST_F(GameWindowSetTest, TheActionMapKeyAndKingdomQuestWindowsReachTheStateAsTheirOwner)
{
    using namespace game_window_set_tests;
    OwnerTextureScope kOwnerTexture;
    const std::string kProgram = os::ResolvePath(GetProgramDir());
    ASSERT_TRUE(statessets::CopySampleWindowScenes(kProgram));
    ASSERT_TRUE(statessets::CopySampleHudScenes(kProgram));
    ASSERT_TRUE(WriteSampleMenuScenes(kProgram));
    ASSERT_TRUE(WriteSampleOptionScenes(kProgram));
    // The key map is saved into the system folder, as the installed game has it, beside the key
    // defaults the Default button loads (without them it changes nothing).
    ASSERT_TRUE(os::CreateDirectories(GetResSystemPath()));
    const std::string kSystemFolder = os::ResolvePath(GetResSystemPath());
    ASSERT_TRUE(WriteSampleKeyMapDefaults(kSystemFolder));
    struct DefaultsRemoved
    {
        std::string kPath;
        ~DefaultsRemoved() { std::filesystem::remove(kPath); }
    } kDefaultsRemoved{kSystemFolder + "/DefaultInputRemapping.ini"};
    RegisterBuiltGameWindows();
    EXPECT_TRUE(IsGameWindowRegistered("ActionWin"));
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(ConnectSessions(kZone, kWorld));
    ASSERT_TRUE(m_upGame->TakeSessions());
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    auto* pkAction = dynamic_cast<ActionWin*>(W().m_pkActionWin);
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(W().m_pkMiniMapWin);
    auto* pkKingdom = dynamic_cast<KingdomQuestWin*>(W().m_pkKingdomQuestWin);
    auto* pkKeys = dynamic_cast<KeyRemappingWin*>(W().m_pkKeyRemappingWin);
    ASSERT_NE(pkAction, nullptr);
    ASSERT_NE(pkMiniMap, nullptr);
    ASSERT_NE(pkKingdom, nullptr);
    ASSERT_NE(pkKeys, nullptr);

    // The action window: opened by its toggle, closed by its own close button through the owner.
    m_upGame->Interface().ToggleActionWin();
    EXPECT_TRUE(IsShown(pkAction));
    pkAction->OnEvent5(1, 0);
    EXPECT_FALSE(IsShown(pkAction));
    m_upGame->Action().ShowActionWinAt(40, 60);
    EXPECT_TRUE(IsShown(pkAction));
    EXPECT_EQ(pkAction->GetX(), 40);

    // The mini map's schedule button opens the kingdom quest window (and asks the world manager
    // for its list, (22, 27) with its one reserved byte, zero: the empty (22, 27) is the notice
    // that the game was entered); that window's close button closes it again.
    pkMiniMap->OnEvent5(MiniMapWin::CMD_SCHEDULE, 0);
    EXPECT_TRUE(IsShown(pkKingdom));
    m_upGame->GetWorldSession()->Flush();
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return !DecodeClientFrames(kWorld.Received(), 0x0202).empty(); }, 3000));
    const uint16_t usList = (22 << 10) | 27;
    EXPECT_EQ(DecodeClientFrames(kWorld.Received(), 0x0202).back(),
              (std::vector<uint8_t>{uint8_t(usList & 0xFF), uint8_t(usList >> 8), 0}));
    pkKingdom->OnEvent5(1, 0);
    EXPECT_FALSE(IsShown(pkKingdom));

    // The key remapping window binds the keys into the state's own list and sends the key map.
    KeyBindingList* pkBindings = m_upGame->QuickSlots().GetKeyBindings();
    ASSERT_NE(pkBindings, nullptr);
    pkKeys->OnEvent5(17, 0);
    EXPECT_FALSE(pkBindings->GetBindings().empty());
    EXPECT_EQ(pkBindings->GetTarget(), m_upGame.get());
    // The key map is a settings record: it goes to the world manager at once.
    const uint16_t usKeyMap = (28 << 10) | 22;
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            const auto kFrames = DecodeClientFrames(kWorld.Received(), 0x0202);
            return !kFrames.empty() && kFrames.back().size() >= 2 && kFrames.back()[0] == uint8_t(usKeyMap & 0xFF) &&
                   kFrames.back()[1] == uint8_t(usKeyMap >> 8);
        },
        3000));

    // The system menu the game built hands its choices to the state: the game option page opens
    // beside the menu; the key settings hide that page and open, the menu still open behind them.
    auto* pkMenu = dynamic_cast<SystemWin*>(W().m_pkSystemWin);
    PgWin* pkGamePage = W().m_pkOptionSystemWin;
    ASSERT_NE(pkMenu, nullptr);
    ASSERT_NE(pkGamePage, nullptr);
    UiWindowManager::Get().CloseWindow(pkKeys);
    ASSERT_FALSE(IsShown(pkKeys));
    m_upGame->Interface().ToggleSystemWin();
    ASSERT_TRUE(IsShown(pkMenu));
    pkMenu->OnEvent5(SystemMenuCommand::kGameOptions, 0);
    EXPECT_TRUE(IsOpen(W().m_pkOptionBaseWin));
    EXPECT_TRUE(pkGamePage->IsVisible());
    EXPECT_TRUE(IsShown(pkMenu));
    pkMenu->OnEvent5(SystemMenuCommand::kKeyRemapping, 0);
    EXPECT_FALSE(pkGamePage->IsVisible());
    EXPECT_TRUE(IsShown(pkKeys));
    EXPECT_TRUE(IsShown(pkMenu));
    m_upGame->Interface().ClearGameWindows();
    m_upGame->ReleaseSessions();
}

namespace game_window_set_tests
{
// An exit window that records what the state tells it.
class RecordingExitWin final : public PgWinFrame, public ExitCountdownTarget
{
public:
    void SetExitCommand(uint32_t uiKind) override { m_kKinds.push_back(uiKind); }
    void SetKeyBindingOwner(KeyMapOwner* pkOwner) override { m_pkOwner = pkOwner; }
    std::vector<uint32_t> m_kKinds;
    KeyMapOwner* m_pkOwner = nullptr;
};
}  // namespace game_window_set_tests

TEST_F(GameWindowSetTest, TheThreeExitsConfigureAndOpenTheExitWindowAndTellTheServer)
{
    using game_window_set_tests::RecordingExitWin;
    RegisterGameWindow("WeaponTitleMsgHost", [](PgEventSink*, int32_t) -> PgWin* {
        return CreateWindowOf<RecordingExitWin>(
            [](RecordingExitWin& rkWin) { return rkWin.PgWin::Create(0, 0, 200, 100, nullptr, "ExitWin", 0); });
    });
    InstallGameStateReceivers();
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(ConnectSessions(kZone, kWorld));
    ASSERT_TRUE(m_upGame->TakeSessions());
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    auto* pkExit = dynamic_cast<RecordingExitWin*>(W().m_pkWeaponTitleMsgHost);
    ASSERT_NE(pkExit, nullptr);
    EXPECT_FALSE(IsShown(pkExit));
    // Character selection (1), the server list (0), the login (2), each through its message.
    m_upGame->OnFrameWorkMessage(23, 0, 0);
    EXPECT_TRUE(IsShown(pkExit));
    EXPECT_EQ(pkExit->m_pkOwner, static_cast<KeyMapOwner*>(&m_upGame->QuickSlots()));
    m_upGame->OnFrameWorkMessage(22, 0, 0);
    m_upGame->OnFrameWorkMessage(24, 0, 0);
    EXPECT_EQ(pkExit->m_kKinds, (std::vector<uint32_t>{1, 0, 2}));
    // Each exit halts the character (its position, (8, 18), when it has one) and sends (4, 113).
    NetworkManager::Instance().GetCurrentSession()->Flush();
    const uint16_t usExit = (4 << 10) | 113;
    const std::vector<uint8_t> kExitFrame{uint8_t(usExit & 0xFF), uint8_t(usExit >> 8)};
    const auto CountExits = [&] {
        const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
        return std::count(kFrames.begin(), kFrames.end(), kExitFrame);
    };
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return CountExits() >= 3; }, 3000));
    EXPECT_EQ(CountExits(), 3);
    m_upGame->Interface().ClearGameWindows();
    m_upGame->ReleaseSessions();
}

namespace game_window_set_tests
{
// The shared text tooltip as the window set makes it here: a frame whose lines and owner are
// recorded.
class RecordingTextTooltip : public PgWinFrame, public TextLineTooltip
{
public:
    void ClearLines() override
    {
        for (Line& rkLine : m_akLines)
            rkLine.kText.clear();
    }
    bool SetLine(uint32_t uiLine, const char* pcText, uint8_t ucRed, uint8_t ucGreen, uint8_t ucBlue,
                 uint32_t uiFont) override
    {
        if (uiLine >= kLineCount)
            return false;
        m_akLines[uiLine] = {pcText, ucRed, ucGreen, ucBlue, uiFont};
        return true;
    }
    void ShowFor(PgWin* pkOwner) override
    {
        if (pkOwner == nullptr)
            return;
        m_pkOwnerWin = pkOwner;
        SetVisible(true);
    }
    PgWin* GetOwnerWin() const override { return m_pkOwnerWin; }

    struct Line
    {
        std::string kText;
        uint8_t ucRed = 0, ucGreen = 0, ucBlue = 0;
        uint32_t uiFont = 99;
    };
    std::array<Line, kLineCount> m_akLines;
    PgWin* m_pkOwnerWin = nullptr;
};

// A mouse whose wheel the test turns.
class WheelMouse : public NiInputMouse
{
public:
    WheelMouse() : NiInputMouse(nullptr) {}
    void Turn(int32_t iWheel) { m_akAxes[2].m_iValue = iWheel; }
};

// One wheel turn over a list (or away from it) and the slide bar position it leaves.
struct WheelCase
{
    const char* pcName;
    int32_t iWheel;
    bool bInside;
    int32_t iExpected;
};

// Each case: the wheel turned (read as a frame's input), the pointer over the list's corner or at
// (0, 0), then the step that scrolls; the bar's position is checked.
void CheckWheelCases(std::initializer_list<WheelCase> kCases, WheelMouse& rkMouse, SlideListWin* pkList,
                     SlideBarWin* pkBar, const std::function<void()>& kStep)
{
    int32_t iX = 0;
    int32_t iY = 0;
    pkList->GetScreenPosition(iX, iY);
    for (const WheelCase& k : kCases)
    {
        rkMouse.Turn(k.iWheel);
        UiWindowManager::Get().UpdateInput(true);
        UiWindowManager::Get().SetPointer(k.bInside ? iX + 4 : 0, k.bInside ? iY + 4 : 0);
        kStep();
        EXPECT_EQ(pkBar->m_iPosition, k.iExpected) << k.pcName;
    }
}

// The window set with the built friend and promise windows, both sessions on loopback peers,
// the state's receivers installed and the own name "Ann".
class GameCommunityTest : public GameWindowSetTest
{
protected:
    void SetUp() override
    {
        GameWindowSetTest::SetUp();
        ASSERT_TRUE(statessets::CopySampleWindowScenes(os::ResolvePath(GetProgramDir())));
        m_spWheelMouse = new WheelMouse();
        UiWindowManager::Get().SetMouse(m_spWheelMouse.get());
        InstallGameWindowSeams();
        RegisterGameWindow("TextToolTipWin", [](PgEventSink*, int32_t) -> PgWin* {
            return CreateWindowOf<RecordingTextTooltip>(
                [](RecordingTextTooltip& rkWin) { return rkWin.PgWin::Create(0, 0, 120, 60, nullptr, "TextTip", 0); });
        });
        ASSERT_TRUE(statessets::ConnectGameSessions(m_kZone, m_kWorld));
        ASSERT_TRUE(m_upGame->TakeSessions());
        CharBaseRecord kBase{};
        std::memcpy(kBase.data() + 4, "Ann", 3);
        PlayerCharData::Get().SetCharBase(kBase);
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
        m_pkFriendWin = dynamic_cast<FriendWin*>(W().m_pkFriendWin);
        m_pkPromiseWin = dynamic_cast<HolyPromisWin*>(W().m_pkHolyPromisWin);
        ASSERT_NE(m_pkFriendWin, nullptr);
        ASSERT_NE(m_pkPromiseWin, nullptr);
    }
    void TearDown() override
    {
        if (m_upGame)
        {
            m_upGame->Interface().ClearGameWindows();
            m_upGame->ReleaseSessions();
        }
        PlayerCharData::Get().Reset();
        GameWindowSetTest::TearDown();
    }
    // This frame's wheel turn, read by the window manager as a frame's input.
    void SetWheel(int32_t iWheel)
    {
        m_spWheelMouse->Turn(iWheel);
        UiWindowManager::Get().UpdateInput(true);
    }
    // The friend of the name, added and selected in the friend list.
    void AddSelectedFriend(const char* pcName)
    {
        FriendRecord kRecord;
        kRecord.SetName(CharNameKey::FromText(pcName));
        m_pkFriendWin->AddFriend(kRecord, true);
        SlideListWin* pkList = m_pkFriendWin->GetListBox();
        ASSERT_NE(pkList, nullptr);
        ASSERT_TRUE(pkList->SelectRow(pkList->GetRowCount() - 1));
    }
    // The world session's frames once at least uiCount have arrived.
    std::vector<std::vector<uint8_t>> WorldFrames(size_t uiCount)
    {
        m_upGame->GetWorldSession()->Flush();
        EXPECT_TRUE(LoopbackPeer::WaitFor(
            [&] { return DecodeClientFrames(m_kWorld.Received(), 0x0202).size() >= uiCount; }, 3000));
        return DecodeClientFrames(m_kWorld.Received(), 0x0202);
    }
    static std::vector<uint8_t> Frame(uint8_t ucDepartment, uint8_t ucCommand, std::initializer_list<const char*> kNames,
                                      std::initializer_list<uint8_t> kTail = {})
    {
        const uint16_t usOpcode = static_cast<uint16_t>((ucDepartment << 10) | ucCommand);
        std::vector<uint8_t> kFrame{uint8_t(usOpcode & 0xFF), uint8_t(usOpcode >> 8)};
        for (const char* pcName : kNames)
        {
            const size_t uiAt = kFrame.size();
            kFrame.resize(uiAt + 16, 0);
            std::memcpy(kFrame.data() + uiAt, pcName, std::strlen(pcName));
        }
        kFrame.insert(kFrame.end(), kTail);
        return kFrame;
    }

    NiRefPtr<WheelMouse> m_spWheelMouse;
    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    FriendWin* m_pkFriendWin = nullptr;
    HolyPromisWin* m_pkPromiseWin = nullptr;
};
}  // namespace game_window_set_tests
using game_window_set_tests::GameCommunityTest;
using game_window_set_tests::RecordingTextTooltip;

TEST_F(GameCommunityTest, TheFriendRemovalQuestionSendsTheRemovalOnlyWhenConfirmed)
{
    // Bob's removal asked and refused: no request; Cy's asked and confirmed: (21, 5) with the own
    // name and Cy's. Frames arrive in order, so a single frame proves the refusal sent nothing.
    AddSelectedFriend("Bob");
    m_pkFriendWin->OnEvent(FriendWin::kRemoveEvent, 0, nullptr);
    ASSERT_EQ(OpenBoxes().size(), 1u);
    EXPECT_EQ(OpenBoxes()[0]->GetKind(), 2u) << "two buttons";
    EXPECT_EQ(m_upGame->Social().GetFriendToRemove(), CharNameKey::FromText("Bob"));
    OpenBoxes()[0]->TakeResult(MessageWin::RESULT_SECOND);
    m_upGame->ProcessMessages();
    UiWindowManager::Get().ProcessEvents();
    EXPECT_TRUE(OpenBoxes().empty()) << "an answered box goes";

    AddSelectedFriend("Cy");
    m_pkFriendWin->OnEvent(FriendWin::kRemoveEvent, 0, nullptr);
    ASSERT_FALSE(OpenBoxes().empty());
    OpenBoxes()[0]->TakeResult(MessageWin::RESULT_FIRST);
    m_upGame->ProcessMessages();
    // A stray second confirmation without a question sends nothing more.
    m_upGame->OnFrameWorkMessage(118, 0, 0);
    const auto kFrames = WorldFrames(1);
    ASSERT_EQ(kFrames.size(), 1u);
    EXPECT_EQ(kFrames[0], Frame(21, 5, {"Ann", "Cy"}));
}

TEST_F(GameCommunityTest, APromiseRequestsQuestionAnswersTheRequestItWasAskedFor)
{
    // Two requests, two boxes; the later box answered no, the earlier yes: each answer names its
    // own requester, with the answer byte.
    uint8_t aucFirst[32] = {};
    std::memcpy(aucFirst, "Dee", 3);
    std::memcpy(aucFirst + 16, "Ann", 3);
    uint8_t aucSecond[32] = {};
    std::memcpy(aucSecond, "Eve", 3);
    std::memcpy(aucSecond + 16, "Ann", 3);
    m_pkPromiseWin->AddPendingRequest(aucFirst);
    m_pkPromiseWin->AddPendingRequest(aucSecond);
    std::vector<MessageWin*> kBoxes = OpenBoxes();
    ASSERT_EQ(kBoxes.size(), 2u);
    EXPECT_EQ(kBoxes[0]->GetKind(), 6u);
    EXPECT_EQ(kBoxes[0]->GetOwner(), m_pkPromiseWin) << "the asking window hears the answer";
    kBoxes[0]->TakeResult(MessageWin::RESULT_SECOND);
    kBoxes[1]->TakeResult(MessageWin::RESULT_FIRST);
    const auto kFrames = WorldFrames(2);
    ASSERT_EQ(kFrames.size(), 2u);
    EXPECT_EQ(kFrames[0], Frame(37, 5, {"Eve", "Ann"}, {0}));
    EXPECT_EQ(kFrames[1], Frame(37, 5, {"Dee", "Ann"}, {1}));
    EXPECT_EQ(m_pkPromiseWin->GetPendingRequestCount(), 0u) << "answered requests are forgotten";
}

TEST_F(GameCommunityTest, TheSharedTooltipShowsTheFriendsLinesAndOnlyItsOwnerHidesIt)
{
    auto* pkTip = dynamic_cast<RecordingTextTooltip*>(GameTooltips::Get().pkText);
    ASSERT_NE(pkTip, nullptr);
    pkTip->m_akLines[12].kText = "stale";
    AddSelectedFriend("Bob");
    UiWindowManager::Get().SetPointer(321, 234);
    m_pkFriendWin->OnEvent(FriendWin::kInfoEvent, 0, nullptr);
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_EQ(pkTip->GetOwnerWin(), m_pkFriendWin);
    EXPECT_EQ(pkTip->GetX(), 321);
    EXPECT_EQ(pkTip->GetY(), 234);
    // Line 0 the name in (1, 255, 255), font 0; the old lines cleared.
    EXPECT_EQ(pkTip->m_akLines[0].kText, "Bob");
    EXPECT_EQ(pkTip->m_akLines[0].ucRed, 1);
    EXPECT_EQ(pkTip->m_akLines[0].uiFont, 0u);
    EXPECT_EQ(pkTip->m_akLines[3].kText, "LV : 0");
    EXPECT_EQ(pkTip->m_akLines[12].kText, "");

    // Another window's hide leaves it; the friend list's own hide (event 8) takes it away.
    m_upGame->Social().HideTextTooltipOf(m_pkPromiseWin);
    EXPECT_TRUE(pkTip->IsVisible());
    m_pkFriendWin->OnEvent(8, 0, nullptr);
    EXPECT_FALSE(pkTip->IsVisible());
}

TEST_F(GameCommunityTest, TheWheelScrollsTheFrontListUnderTheCursorOneStep)
{
    for (int i = 0; i < 40; ++i)
        AddSelectedFriend(("F" + std::to_string(i)).c_str());
    SlideListWin* pkList = m_pkFriendWin->GetListBox();
    SlideBarWin* pkBar = m_pkFriendWin->GetSlideBar();
    ASSERT_NE(pkBar, nullptr);
    ASSERT_TRUE(UiWindowManager::Get().OpenWindow(m_pkFriendWin));
    UiWindowManager::Get().BringToFront(m_pkFriendWin);
    ASSERT_EQ(UiWindowManager::Get().GetFrontWindow(), m_pkFriendWin);
    pkBar->SetPos(5);
    CheckWheelCases({{"forward over the list", 120, true, 4},
                     {"backward over the list", -120, true, 5},
                     {"no turn", 0, true, 5},
                     {"outside the list", -120, false, 5}},
                    *m_spWheelMouse, pkList, pkBar, [&] { m_upGame->ListWheelScroll(pkList, pkBar); });
    int32_t iInsideX = 0;
    int32_t iInsideY = 0;
    pkList->GetScreenPosition(iInsideX, iInsideY);
    iInsideX += 4;
    iInsideY += 4;
    // Behind another window the list does not scroll.
    PgWin* pkOther = W().m_pkHolyPromisWin;
    ASSERT_TRUE(UiWindowManager::Get().OpenWindow(pkOther));
    UiWindowManager::Get().BringToFront(pkOther);
    ASSERT_EQ(UiWindowManager::Get().GetFrontWindow(), pkOther);
    SetWheel(120);
    UiWindowManager::Get().SetPointer(iInsideX, iInsideY);
    m_upGame->ListWheelScroll(pkList, pkBar);
    EXPECT_EQ(pkBar->m_iPosition, 5);
    SetWheel(0);
}

// A player's click on a community page (the friend list, the guild page, the promise list) while
// its request window is open and behind the page: the click brings the page up through the window
// manager, and the request window follows it to the front. The click is a real mouse press and
// release read by the window manager, on a point of the page's list that the request window does
// not cover.
TEST_F(GameCommunityTest, AClickOnACommunityPageKeepsItsRequestWindowInFront)
{
    // The window set made again with the guild page's sample scene.
    ASSERT_TRUE(WriteSampleGuildScenes(os::ResolvePath(GetProgramDir())));
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    m_pkFriendWin = dynamic_cast<FriendWin*>(W().m_pkFriendWin);
    m_pkPromiseWin = dynamic_cast<HolyPromisWin*>(W().m_pkHolyPromisWin);
    ASSERT_NE(m_pkFriendWin, nullptr);
    ASSERT_NE(m_pkPromiseWin, nullptr);
    auto* pkGuild = dynamic_cast<GuildWin*>(W().m_pkGuildWin);
    ASSERT_NE(pkGuild, nullptr);
    struct Case
    {
        const char* pcName;
        PgWin* pkPage;
        SlideListWin* pkList;
        PgWin* pkRequest;
    };
    const Case kCases[] = {
        {"friend list", m_pkFriendWin, m_pkFriendWin->GetListBox(), W().m_pkFriendAddWin},
        {"guild page", pkGuild, pkGuild->GetMemberList(), W().m_pkFriendAddWin},
        {"promise list", m_pkPromiseWin, m_pkPromiseWin->GetLowerList(), W().m_pkHolyPromiseAddWin},
    };
    UiWindowManager& rkUi = UiWindowManager::Get();
    for (const Case& k : kCases)
    {
        ASSERT_NE(k.pkList, nullptr) << k.pcName;
        ASSERT_NE(k.pkRequest, nullptr) << k.pcName;
        ASSERT_TRUE(rkUi.OpenWindow(k.pkRequest)) << k.pcName;
        ASSERT_TRUE(rkUi.OpenWindow(k.pkPage)) << k.pcName;
        ASSERT_EQ(rkUi.GetOpenList().back(), k.pkPage) << k.pcName << ": the page was opened over the request";
        rkUi.Update(0.016f);

        // A point of the list outside the request window.
        UiRect kList;
        k.pkList->GetScreenRect(kList);
        bool bFound = false;
        int32_t iX = 0;
        int32_t iY = 0;
        for (int32_t y = kList.m_iTop + 2; y < kList.m_iBottom - 1 && !bFound; y += 4)
            for (int32_t x = kList.m_iLeft + 2; x < kList.m_iRight - 1 && !bFound; x += 4)
                if (!k.pkRequest->IsPointInside(x, y))
                {
                    bFound = true;
                    iX = x;
                    iY = y;
                }
        ASSERT_TRUE(bFound) << k.pcName << ": the request window covers the whole list";

        rkUi.SetPointer(iX, iY);
        m_spWheelMouse->SaveState();
        m_spWheelMouse->PressButton(0);
        rkUi.UpdateInput(true);
        rkUi.ProcessEvents();
        m_spWheelMouse->SaveState();
        m_spWheelMouse->ClearButton(0);
        rkUi.UpdateInput(true);
        rkUi.ProcessEvents();

        const std::list<PgWin*>& kOpen = rkUi.GetOpenList();
        ASSERT_GE(kOpen.size(), 2u) << k.pcName;
        EXPECT_EQ(kOpen.back(), k.pkRequest) << k.pcName << ": the request window stays above the page";
        EXPECT_EQ(*std::prev(kOpen.end(), 2), k.pkPage) << k.pcName;
        rkUi.ClosePopups(nullptr);
        rkUi.CloseWindow(k.pkPage);
        rkUi.CloseWindow(k.pkRequest);
    }
}

// The dice hall of fame's list scrolls with the wheel under the cursor through the in-game state,
// as the dice game's installation wires it.
TEST_F(GameCommunityTest, TheWheelScrollsTheDiceHallOfFameUnderTheCursor)
{
    InstallGameDice();
    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    ASSERT_TRUE(WriteSampleDiceScenes(os::ResolvePath(GetProgramDir())));
    auto* pkRank = dynamic_cast<DiceRankWin*>(CreateRegisteredGameWindow("DiceRankWin", m_upGame.get(), 0));
    ASSERT_NE(pkRank, nullptr);
    // Twenty players in the first list (count at byte 2, 20-byte entries from byte 3).
    std::vector<uint8_t> kBody(DiceRankWin::kSecondList + 1, 0);
    kBody[2] = 20;
    for (uint32_t i = 0; i < 20; ++i)
    {
        const std::string kName = "P" + std::to_string(i);
        uint8_t* pucEntry = kBody.data() + 3 + i * DiceRankWin::kEntryBytes;
        std::memcpy(pucEntry, kName.data(), kName.size());
        const uint32_t uiAmount = 1000 - i;
        std::memcpy(pucEntry + 16, &uiAmount, 4);
    }
    pkRank->SetRankLists(ByteReader(kBody.data(), kBody.size()));
    SlideListWin* pkList = pkRank->GetListBox();
    SlideBarWin* pkBar = pkRank->GetSlideBar();
    ASSERT_NE(pkList, nullptr);
    ASSERT_NE(pkBar, nullptr);
    ASSERT_EQ(pkList->GetRowCount(), 20u);
    ASSERT_TRUE(UiWindowManager::Get().OpenWindow(pkRank));
    UiWindowManager::Get().BringToFront(pkRank);
    pkBar->SetPos(5);
    int32_t iInsideX = 0;
    int32_t iInsideY = 0;
    pkList->GetScreenPosition(iInsideX, iInsideY);
    UiWindowManager::Get().SetPointer(iInsideX + 4, iInsideY + 4);
    SetWheel(120);
    pkRank->Update(0.0f);
    EXPECT_EQ(pkBar->m_iPosition, 4);
    EXPECT_EQ(pkList->m_uiTopRow, 4u) << "the list follows its bar";
    SetWheel(-120);
    pkRank->Update(0.0f);
    EXPECT_EQ(pkBar->m_iPosition, 5);
    // Away from the list the wheel leaves it.
    UiWindowManager::Get().SetPointer(0, 0);
    pkRank->Update(0.0f);
    EXPECT_EQ(pkBar->m_iPosition, 5);
    SetWheel(0);
    UiWindowManager::Get().DestroyWindow(pkRank);
    RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
}

// The wheel over a chat panel scrolls its current list one line per turn and holds the
// wheel-over-chat flag (the camera does not zoom with it); away from the panel nothing moves, and a
// still wheel clears the flag.
TEST_F(GameCommunityTest, TheWheelOverAChatPanelScrollsItsListOneLine)
{
    ChatPanelWin* pkChat = CreateSysMsgDisplayWin(m_upGame.get(), &m_upGame->Chat());
    ASSERT_NE(pkChat, nullptr) << "built from its sample scene";
    PgWin* pkPanel = pkChat->GetBackground();
    ChatLineListWin* pkList = pkChat->GetCurrentList();
    ASSERT_NE(pkPanel, nullptr);
    ASSERT_NE(pkList, nullptr);
    for (int i = 0; i < 40; ++i)
    {
        const std::string kLine = "line " + std::to_string(i);
        pkList->AddLine(1, kLine.c_str(), static_cast<uint32_t>(kLine.size()));
    }
    const int32_t iNewest = pkList->GetScrollPos();
    int32_t iInsideX = 0;
    int32_t iInsideY = 0;
    pkPanel->GetScreenPosition(iInsideX, iInsideY);
    iInsideX += 10;
    iInsideY += 10;
    GameMouseState& rkMouse = GameMouseState::Get();
    rkMouse.bWheelLocked = false;

    SetWheel(120);
    UiWindowManager::Get().SetPointer(iInsideX, iInsideY);
    m_upGame->Chat().HandleChatWheel(pkPanel, pkList);
    const int32_t iUp = pkList->GetScrollPos();
    EXPECT_NE(iUp, iNewest) << "a forward turn scrolls one line up";
    EXPECT_TRUE(rkMouse.bWheelLocked);
    m_upGame->Chat().HandleChatWheel(pkPanel, pkList);
    EXPECT_NE(pkList->GetScrollPos(), iUp) << "each turn one more line";
    SetWheel(-120);
    m_upGame->Chat().HandleChatWheel(pkPanel, pkList);
    EXPECT_EQ(pkList->GetScrollPos(), iUp) << "a backward turn one line down";

    SetWheel(0);
    m_upGame->Chat().HandleChatWheel(pkPanel, pkList);
    EXPECT_EQ(pkList->GetScrollPos(), iUp);
    EXPECT_FALSE(rkMouse.bWheelLocked) << "a still wheel clears the flag";

    SetWheel(-120);
    UiWindowManager::Get().SetPointer(iInsideX - 20, iInsideY - 20);
    m_upGame->Chat().HandleChatWheel(pkPanel, pkList);
    EXPECT_EQ(pkList->GetScrollPos(), iUp) << "away from the panel";
    EXPECT_FALSE(rkMouse.bWheelLocked);
    m_upGame->Chat().HandleChatWheel(nullptr, pkList);
    SetWheel(0);
}

namespace game_window_set_tests
{
// The map tables of the map view tests: "Sample" (id 5) with its view values, "Closed" (id 6)
// whose view row refuses zooming and the full map, and "Short" (id 7) whose view row ends before
// the view values (as an older table's rows do).
void WriteMapViewTables(const std::string& kFolder)
{
    struct Map
    {
        uint16_t usId;
        const char* pcName;
        const char* pcTitle;
        float fScale;
        uint8_t ucZoom, ucFullMap, ucWorldMap;
        uint16_t ausBounds[4];
        uint8_t ucListOrder;
    };
    const Map akMaps[] = {{5, "Sample", "Sample Vale", 0.5f, 1, 1, 1, {10, 20, 300, 400}, 2},
                          {6, "Closed", "Closed Keep", 2.0f, 0, 0, 0, {0, 0, 100, 100}, 1}};
    DataTableWriter kMaps(MapInfoTable::kLayoutId);
    kMaps.SetScrambled(true);
    DataTableWriter kViews(MapViewInfoTable::kLayoutId);
    kViews.SetScrambled(true);
    for (const Map& rkMap : akMaps)
    {
        TableRowBuilder kInfo;
        kInfo.PutU16(rkMap.usId).PutText(rkMap.pcName, 12).PutText(rkMap.pcTitle, 32).PutU32(0).PutU32(0).PutU8(0);
        kInfo.PutText(rkMap.pcName, 12);
        ASSERT_TRUE(kMaps.AddRow(kInfo));
        TableRowBuilder kView;
        kView.PutU16(rkMap.usId).PutText(rkMap.pcName, 12).PutZeros(112 - 14).PutF32(rkMap.fScale).PutU8(rkMap.ucZoom);
        kView.PutU8(0).PutText(rkMap.pcName, 12).PutU8(rkMap.ucFullMap).PutU8(rkMap.ucWorldMap);
        kView.PutText("LoadingSample", 32).PutU32(0).PutU8(0);
        for (uint16_t usBound : rkMap.ausBounds)
            kView.PutU16(usBound);
        kView.PutText("-", 32).PutU8(rkMap.ucListOrder);
        ASSERT_TRUE(kViews.AddRow(kView));
    }
    TableRowBuilder kShort;
    kShort.PutU16(7).PutText("Short", 12).PutZeros(168 - 14);
    ASSERT_TRUE(kViews.AddRow(kShort));
    const std::string kMapPath = kFolder + "/MapInfo.qzt";
    const std::string kViewPath = kFolder + "/MapViewInfo.qzt";
    ASSERT_TRUE(kMaps.WriteFile(kMapPath.c_str()));
    ASSERT_TRUE(kViews.WriteFile(kViewPath.c_str()));
    ASSERT_TRUE(MapInfoTable::Load(kMapPath.c_str()));
    ASSERT_TRUE(MapViewInfoTable::Load(kViewPath.c_str()));
}

void SetOwnMap(const char* pcName)
{
    uint8_t aucName[12] = {};
    std::memcpy(aucName, pcName, std::strlen(pcName));
    PlayerCharData::Get().SetMapName(aucName);
}

// The window set made with the program's own installation, on the sample window scenes.
class GameStateInstallTest : public GameWindowSetTest
{
protected:
    void SetUp() override
    {
        GameWindowSetTest::SetUp();
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
        OwnerTestTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
        SetUiSceneHooks(nullptr, nullptr, nullptr, &OwnerTestUiTexture);
        const std::string kProgram = os::ResolvePath(GetProgramDir());
        ASSERT_TRUE(statessets::CopySampleWindowScenes(kProgram));
        ASSERT_TRUE(statessets::CopySampleHudScenes(kProgram));
        ASSERT_TRUE(os::CreateDirectories(GetResSystemPath()));
        WriteMapViewTables(kProgram);
        InstallGameState();
        ASSERT_TRUE(ConnectSessions(m_kZone, m_kWorld));
        ASSERT_TRUE(m_upGame->TakeSessions());
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    }
    void TearDown() override
    {
        // The nodes the operations left in the event tree go as when the game is left: a later
        // test's broadcast must not reach this state through them.
        FinishEventTree();
        if (m_upGame)
        {
            m_upGame->Interface().ClearGameWindows();
            m_upGame->ReleaseSessions();
        }
        MapInfoTable::Release();
        MapViewInfoTable::Release();
        SetOwnMap("");
        SetFullMapFactory(nullptr);
        SetNpcQuestMarkHooks(NpcQuestMarkHooks{});
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        OwnerTestTexture() = nullptr;
        GameWindowSetTest::TearDown();
    }
    // The game windows made again with the house panel's sample scenes; the panel's information
    // window (null when it was not made).
    mhInfoWin* MakeHousePanelWindows()
    {
        if (!WriteSampleHousePanelScenes(os::ResolvePath(GetProgramDir())))
            return nullptr;
        m_upGame->Interface().ClearGameWindows();
        if (!m_upGame->Interface().CreateGameWindows())
            return nullptr;
        return dynamic_cast<mhInfoWin*>(W().m_pkMHInfoWin);
    }
    // A character of the handle and name, known to the character manager, comes into the house
    // with the value the house keeps for it (35/12).
    void ComesIntoTheHouse(uint16_t usHandle, const char* pcName, uint8_t ucValue)
    {
        Char* pkChar = new Char;
        pkChar->SetHandle(usHandle);
        pkChar->SetName(pcName);
        CharMgr::Get().Register(pkChar, false);
        const uint8_t aucIn[3] = {ucValue, static_cast<uint8_t>(usHandle), static_cast<uint8_t>(usHandle >> 8)};
        ByteReader kIn(aucIn, sizeof(aucIn));
        m_upGame->OnPacket(35, 12, kIn);
    }
    // The sample quests (the quest database) and character tables with the monster names, written
    // into the folder of the program folder.
    void LoadSampleQuestData(const char* pcFolder)
    {
        const std::string kData = os::ResolvePath(GetProgramDir()) + pcFolder;
        ASSERT_TRUE(os::CreateDirectories(kData.c_str()));
        ASSERT_TRUE(WriteSampleQuests(kData));
        ASSERT_TRUE(WriteSampleCharacterTables(kData));
        SetSystemDataFolder((kData + "/").c_str());
        const bool bQuests = GetQuestDatabase() != nullptr;
        SetSystemDataFolder("");
        ASSERT_TRUE(bQuests);
        ASSERT_TRUE(MobInfoTable::Load((kData + "/" + MobInfoTable::kFileName).c_str()));
    }
    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
};
}  // namespace game_window_set_tests
using game_window_set_tests::GameStateInstallTest;

TEST_F(GameStateInstallTest, TheFriendAndPromiseRequestWindowsOpenWithTheTargetedPlayersName)
{
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetHandle(1);
    g_PKMAINCHAR->SetName("Hero");
    auto* pkAlly = new Char();
    pkAlly->SetName("Ally");
    pkAlly->SetHandle(7);
    CharMgr::Get().Register(pkAlly, false);
    ASSERT_TRUE(g_PKMAINCHAR->SelectTarget(pkAlly));
    auto* pkPromises = dynamic_cast<HolyPromisWin*>(W().m_pkHolyPromisWin);
    auto* pkFriendAdd = dynamic_cast<FriendAddWin*>(W().m_pkFriendAddWin);
    auto* pkPromiseAdd = dynamic_cast<HolyPromiseAddWin*>(W().m_pkHolyPromiseAddWin);
    ASSERT_NE(pkPromises, nullptr);
    ASSERT_NE(pkFriendAdd, nullptr);
    ASSERT_NE(pkPromiseAdd, nullptr);
    ASSERT_NE(pkPromiseAdd->GetInput(), nullptr);
    // The promise list's add button (16) asks its owner, the state, for the request window.
    pkPromises->OnEvent5(16, 0);
    EXPECT_TRUE(IsShown(pkPromiseAdd));
    EXPECT_STREQ(pkPromiseAdd->GetInput()->GetText(), "Ally");
    m_upGame->Social().OpenFriendAddWin();
    EXPECT_TRUE(IsShown(pkFriendAdd));
    EXPECT_STREQ(pkFriendAdd->GetInput()->GetText(), "Ally");
    CharMgr::Get().Reset();
}

TEST_F(GameStateInstallTest, AnEscapeAnotherWindowTookLeavesTheOpenWindowAndTheTarget)
{
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetHandle(1);
    auto* pkFoe = new Char();
    pkFoe->SetHandle(7);
    CharMgr::Get().Register(pkFoe, false);
    ASSERT_TRUE(g_PKMAINCHAR->SelectTarget(pkFoe));
    RunGameStep(m_upGame.get(), GameStep::kCloseOnEscapeWindows, 0.0f);
    m_upGame->Interface().ToggleInventory();
    ASSERT_TRUE(IsShown(W().m_pkInventoryWin));
    // A window (the chat input, a name box) took this frame's Escape: the inventory stays open
    // and so does the target.
    m_upGame->SetEscapeEnabled(false);
    m_upGame->Exits().OnEscape();
    EXPECT_TRUE(IsShown(W().m_pkInventoryWin));
    EXPECT_EQ(g_PKMAINCHAR->GetTargetHandle(), 7u);
    // The next Escape closes the inventory, the one after clears the target.
    m_upGame->SetEscapeEnabled(true);
    m_upGame->Exits().OnEscape();
    EXPECT_FALSE(IsShown(W().m_pkInventoryWin));
    EXPECT_EQ(g_PKMAINCHAR->GetTargetHandle(), 7u);
    m_upGame->Exits().OnEscape();
    EXPECT_EQ(g_PKMAINCHAR->GetTargetHandle(), 0xFFFFu);
    CharMgr::Get().Reset();
}

// The store question's answer opens the private store: an NPC service shown then closes as its
// own close does, ending the NPC dialog (8/11) with the server.
TEST_F(GameStateInstallTest, OpeningThePrivateStoreClosesTheNpcServiceAndEndsItsDialog)
{
    ASSERT_NE(W().m_pkPrivateStoreWin, nullptr);
    ASSERT_NE(W().m_pkNPCSkillWin, nullptr);
    m_upGame->Npc().OpenNpcSkillWin();
    ASSERT_TRUE(IsShown(W().m_pkNPCSkillWin));
    m_upGame->OnFrameWorkMessage(153, 0, 0);
    EXPECT_FALSE(IsShown(W().m_pkNPCSkillWin));
    EXPECT_TRUE(IsShown(W().m_pkPrivateStoreWin));
    EXPECT_TRUE(IsShown(W().m_pkInventoryWin));
    m_upGame->GetZoneSession()->Flush();
    const uint16_t usEnd = (8 << 10) | 11;
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            for (const auto& rkFrame : DecodeClientFrames(m_kZone.Received(), 0x0101))
                if (rkFrame.size() == 2 && (rkFrame[0] | rkFrame[1] << 8) == usEnd)
                    return true;
            return false;
        },
        3000));
    UiWindowManager::Get().CloseWindow(W().m_pkPrivateStoreWin);
}

// The NPC's title list (15/11: count, NPC handle, records) opens the NPC item window together with
// the inventory, paired with the NPC service.
TEST_F(GameStateInstallTest, TheNpcTitleListOpensTheItemWindowWithTheInventory)
{
    ASSERT_NE(W().m_pkNPCItemWin, nullptr);
    ASSERT_NE(W().m_pkInventoryWin, nullptr);
    CharMgr::Get().Reset();
    auto* pkNpc = new Char();
    pkNpc->SetKind(4);
    pkNpc->SetHandle(9);
    CharMgr::Get().Register(pkNpc, false);
    GameNpc::ServicePairing() = 0;
    ASSERT_FALSE(IsShown(W().m_pkInventoryWin));
    const uint8_t aucList[4] = {0, 0, 9, 0};
    ByteReader kList(aucList, sizeof(aucList));
    m_upGame->OnPacket(15, 11, kList);
    EXPECT_TRUE(IsShown(W().m_pkNPCItemWin));
    EXPECT_TRUE(IsShown(W().m_pkInventoryWin));
    EXPECT_EQ(GameNpc::ServicePairing(), 1);
    m_upGame->Npc().CloseNpcItemWin();
    CharMgr::Get().Reset();
}

TEST_F(GameStateInstallTest, KeyTooltipsNameTheirKeysOnTheMenuBarAndTheMapButtons)
{
    auto* pkMenu = dynamic_cast<MainMenuWin*>(m_upGame->GetWindows().m_pkMainMenuWin);
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(m_upGame->GetWindows().m_pkMiniMapWin);
    ASSERT_NE(pkMenu, nullptr);
    ASSERT_NE(pkMiniMap, nullptr);
    auto* pkFullMap = dynamic_cast<FullMapWin*>(pkMiniMap->GetFullMap());
    ASSERT_NE(pkFullMap, nullptr);
    ASSERT_NE(pkMenu->GetButton(6), nullptr);
    ASSERT_NE(pkMiniMap->GetFullMapButton(), nullptr);
    ASSERT_NE(pkFullMap->GetWorldMapButton(), nullptr);
    m_upGame->QuickSlots().SetKeyTooltip({KeyMapTooltipWindow::MainMenu, 6}, "Inventory (I)");
    m_upGame->QuickSlots().SetKeyTooltip({KeyMapTooltipWindow::MiniMap, 0}, "Full map (N)");
    m_upGame->QuickSlots().SetKeyTooltip({KeyMapTooltipWindow::FullMap, 0}, "World map (B)");
    // A button index past the bar changes nothing.
    m_upGame->QuickSlots().SetKeyTooltip({KeyMapTooltipWindow::MainMenu, 99}, "nothing");
    ASSERT_NE(pkMenu->GetButton(6)->GetTooltipText(), nullptr);
    EXPECT_STREQ(pkMenu->GetButton(6)->GetTooltipText(), "Inventory (I)");
    EXPECT_STREQ(pkMiniMap->GetFullMapButton()->GetTooltipText(), "Full map (N)");
    EXPECT_STREQ(pkFullMap->GetWorldMapButton()->GetTooltipText(), "World map (B)");
}

// Entering the world (the 6/3 request) shows the guild-quit panel when the own character arrived
// carrying the tournament state (state index 289) before the entry's mini map existed, and drops
// the extra popup entries until the server grants them again.
TEST_F(GameStateInstallTest, EnteringTheWorldShowsTheGuildQuitPanelForACarriedStateAndDropsTheExtraEntries)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    TableTestFolder kFolder;
    DataTableWriter kStates(AbStateTable::kLayoutId);
    ASSERT_TRUE(kStates.AddRow(TableRowBuilder().PutU16(31).PutText("GuildQuit", 32).PutU32(289).PutZeros(210)));
    ASSERT_TRUE(kStates.WriteFile(kFolder.Path(AbStateTable::kFileName).c_str()));
    AbStateTable::Release();
    ASSERT_TRUE(AbStateTable::Load(kFolder.Path(AbStateTable::kFileName).c_str()));
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(m_upGame->GetWindows().m_pkMiniMapWin);
    ASSERT_NE(pkMiniMap, nullptr);
    ASSERT_NE(pkMiniMap->GetGuildQuitPanel(), nullptr);

    // Without the state the panel stays hidden.
    pkMiniMap->ShowGuildQuitPanel(false);
    m_upGame->SendDept6Cmd3();
    EXPECT_FALSE(pkMiniMap->GetGuildQuitPanel()->IsVisible());

    // The state came first; the mini map made later shows no panel until the entry.
    ASSERT_TRUE(g_PKMAINCHAR->AddAbStateRecord(31, -1.0f, true));
    pkMiniMap->ShowGuildQuitPanel(false);
    const uint8_t aucGrant[] = {1};
    ByteReader kGrant(aucGrant, sizeof(aucGrant));
    m_upGame->OnPacket(4, 198, kGrant);
    ASSERT_EQ(m_upGame->GetExtraMenuFlag(), 1);
    m_upGame->SendDept6Cmd3();
    EXPECT_TRUE(pkMiniMap->GetGuildQuitPanel()->IsVisible());
    EXPECT_EQ(m_upGame->GetExtraMenuFlag(), 0);
    g_PKMAINCHAR->RemoveAbStateRecord(31, true);
    AbStateTable::Release();
    CharMgr::Get().Reset();
}

TEST_F(GameStateInstallTest, MessageOneTwentyFiveOpensTheCharacterMenuOfTheNameItCarries)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetName("Hero");
    StackPanelWin* pkPanel = m_upGame->Action().GetPopupMenuPanel();
    ASSERT_NE(pkPanel, nullptr);
    const auto MenuOpen = [pkPanel] {
        const auto& kPopups = UiWindowManager::Get().GetPopupList();
        return std::find(kPopups.begin(), kPopups.end(), pkPanel) != kPopups.end();
    };
    // The name is the message's first value (a party window or a gauge posts its own name field).
    static const char s_acName[] = "Brenna";
    m_upGame->OnFrameWorkMessage(125, reinterpret_cast<uintptr_t>(s_acName), 0);
    EXPECT_TRUE(MenuOpen());
    EXPECT_STREQ(m_upGame->Action().GetMenuSubjectName(), "Brenna");
    UiWindowManager::Get().ClosePopups(nullptr);
    // No name: nothing.
    m_upGame->OnFrameWorkMessage(125, 0, 0);
    EXPECT_FALSE(MenuOpen());
    CharMgr::Get().Reset();
}

TEST_F(GameStateInstallTest, TheMiniMapTakesTheMapsViewOnEntryAndTheFullMapOpensWhereTheRowAllows)
{
    using namespace game_window_set_tests;
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(W().m_pkMiniMapWin);
    ASSERT_NE(pkMiniMap, nullptr);
    auto* pkFullMap = dynamic_cast<PgWin*>(pkMiniMap->GetFullMap());
    ASSERT_NE(pkFullMap, nullptr);
    SetOwnMap("Sample");
    m_upGame->OnGameEntered();
    EXPECT_FLOAT_EQ(pkMiniMap->GetMapScale(), 0.5f);
    EXPECT_EQ((std::vector<int32_t>{pkMiniMap->GetMinX(), pkMiniMap->GetMinY(), pkMiniMap->GetMaxX(), pkMiniMap->GetMaxY()}),
              (std::vector<int32_t>{10, 20, 300, 400}));
    ASSERT_NE(pkMiniMap->GetZoomOutButton(), nullptr);
    EXPECT_TRUE(pkMiniMap->GetZoomOutButton()->IsEnabled() || pkMiniMap->GetZoomInButton()->IsEnabled());
    bool bFullMap = false;
    bool bWorldMap = false;
    EXPECT_TRUE(m_upGame->Maps().GetCurrentMapView(bFullMap, bWorldMap));
    EXPECT_TRUE(bFullMap);
    EXPECT_TRUE(bWorldMap);
    pkMiniMap->OpenFullMap();
    EXPECT_TRUE(IsShown(pkFullMap));
    UiWindowManager::Get().CloseWindow(pkFullMap);

    // The full map's rows: the two whole view rows in table order with their map's title and id;
    // the short row is left out.
    const std::vector<FullMapViewRow> kRows = m_upGame->Maps().GetMapViewRows();
    ASSERT_EQ(kRows.size(), 2u);
    EXPECT_EQ(std::string(kRows[0].acName, 6), "Sample");
    EXPECT_EQ(kRows[0].kTitle, "Sample Vale");
    EXPECT_TRUE(kRows[0].bHasMapInfo);
    EXPECT_EQ(kRows[0].usMapId, 5);
    EXPECT_FLOAT_EQ(kRows[0].fScale, 0.5f);
    EXPECT_EQ(kRows[0].iMaxY, 400);
    EXPECT_EQ(kRows[0].ucListOrder, 2);
    EXPECT_TRUE(kRows[0].bWorldMap);
    EXPECT_EQ(kRows[1].kTitle, "Closed Keep");
    EXPECT_EQ(kRows[1].ucListOrder, 1);
    EXPECT_FALSE(kRows[1].bWorldMap);

    // A map whose row refuses zooming and the full map: zoomed in with both buttons off, and the
    // full map stays closed.
    SetOwnMap("Closed");
    m_upGame->Maps().SetUpMiniMapForMap();
    EXPECT_FLOAT_EQ(pkMiniMap->GetMapScale(), 2.0f);
    EXPECT_EQ(pkMiniMap->GetMaxX(), 100);
    EXPECT_TRUE(pkMiniMap->IsZoomedIn());
    EXPECT_FALSE(pkMiniMap->GetZoomOutButton()->IsEnabled());
    EXPECT_FALSE(pkMiniMap->GetZoomInButton()->IsEnabled());
    EXPECT_TRUE(m_upGame->Maps().GetCurrentMapView(bFullMap, bWorldMap));
    EXPECT_FALSE(bFullMap);
    pkMiniMap->OpenFullMap();
    EXPECT_FALSE(IsShown(pkFullMap));

    // A row that ends before the bounds keeps the mini map's last values; its flags (zero) allow
    // neither map. A map without a view row answers no view at all.
    SetOwnMap("Short");
    m_upGame->Maps().SetUpMiniMapForMap();
    EXPECT_FLOAT_EQ(pkMiniMap->GetMapScale(), 2.0f);
    EXPECT_EQ(pkMiniMap->GetMaxX(), 100);
    bFullMap = bWorldMap = true;
    EXPECT_TRUE(m_upGame->Maps().GetCurrentMapView(bFullMap, bWorldMap));
    EXPECT_FALSE(bFullMap);
    EXPECT_FALSE(bWorldMap);
    SetOwnMap("Nowhere");
    bFullMap = bWorldMap = true;
    EXPECT_FALSE(m_upGame->Maps().GetCurrentMapView(bFullMap, bWorldMap));
    EXPECT_FALSE(bFullMap);
    EXPECT_FALSE(bWorldMap);
}

// The wheel over the full map's open map list steps its slide bar (and the list follows) each
// frame through the in-game state's wheel rule; away from the list it does nothing.
TEST_F(GameStateInstallTest, TheWheelScrollsTheFullMapsMapListUnderTheCursor)
{
    using namespace game_window_set_tests;
    NiRefPtr<WheelMouse> spMouse(new WheelMouse());
    UiWindowManager& kUi = UiWindowManager::Get();
    NiRefPtr<NiInputMouse> spOldMouse(kUi.GetMouse());
    kUi.SetMouse(spMouse.get());
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(W().m_pkMiniMapWin);
    ASSERT_NE(pkMiniMap, nullptr);
    auto* pkFullMap = dynamic_cast<FullMapWin*>(pkMiniMap->GetFullMap());
    ASSERT_NE(pkFullMap, nullptr);
    SetOwnMap("Sample");
    m_upGame->OnGameEntered();
    pkMiniMap->OpenFullMap();
    ASSERT_TRUE(IsShown(pkFullMap));
    kUi.BringToFront(pkFullMap);
    pkFullMap->OnEvent5(6, 0);  // the map-list button
    SlideListWin* pkList = pkFullMap->GetMapListBox();
    SlideBarWin* pkBar = pkFullMap->GetMapListBar();
    ASSERT_NE(pkList, nullptr);
    ASSERT_NE(pkBar, nullptr);
    ASSERT_TRUE(pkFullMap->IsMapListOpen());
    ASSERT_TRUE(pkList->IsVisible());
    ASSERT_EQ(pkList->GetRowCount(), 2u);
    pkBar->SetPos(1);
    CheckWheelCases({{"forward over the list", 120, true, 0},
                     {"backward over the list", -120, true, 1},
                     {"no turn", 0, true, 1},
                     {"outside the list", 120, false, 1}},
                    *spMouse, pkList, pkBar, [&] {
                        pkFullMap->Update(0.0f);
                        EXPECT_EQ(pkList->m_uiTopRow, static_cast<uint32_t>(pkBar->m_iPosition)) << "the list follows";
                    });
    spMouse->Turn(0);
    kUi.UpdateInput(true);
    kUi.CloseWindow(pkFullMap);
    kUi.SetMouse(spOldMouse.get());
}

// The wheel over the kingdom quest window's quest list steps its slide bar (and the list follows)
// through the in-game state's wheel rule, as the window's frame asks it; away from it, nothing.
TEST_F(GameStateInstallTest, TheWheelScrollsTheKingdomQuestListUnderTheCursor)
{
    using namespace game_window_set_tests;
    NiRefPtr<WheelMouse> spMouse(new WheelMouse());
    UiWindowManager& kUi = UiWindowManager::Get();
    NiRefPtr<NiInputMouse> spOldMouse(kUi.GetMouse());
    kUi.SetMouse(spMouse.get());
    auto* pkWin = dynamic_cast<KingdomQuestWin*>(W().m_pkKingdomQuestWin);
    ASSERT_NE(pkWin, nullptr);
    // Thirty quests in the all-quests view: more rows than the list shows.
    std::vector<uint8_t> kList = {30, 0};
    for (uint8_t i = 0; i < 30; ++i)
    {
        std::vector<uint8_t> kEntry(69, 0);
        kEntry[0] = static_cast<uint8_t>(i + 1);
        kEntry[9] = static_cast<uint8_t>('A' + i % 26);
        std::fill_n(kEntry.begin() + 43, 4, uint8_t{0xFF});  // no start time
        kList.insert(kList.end(), kEntry.begin(), kEntry.end());
    }
    m_upGame->Interface().OpenKingdomQuestWin();
    ASSERT_TRUE(IsShown(pkWin));
    kUi.BringToFront(pkWin);
    pkWin->OnEvent5(13, 0);
    ASSERT_TRUE(pkWin->AddQuests(kList));
    SlideListWin* pkList = pkWin->GetQuestList();
    SlideBarWin* pkBar = pkWin->GetQuestBar();
    ASSERT_NE(pkList, nullptr);
    ASSERT_NE(pkBar, nullptr);
    ASSERT_GT(pkBar->m_uiCount, 2u);
    pkBar->SetPos(1);
    CheckWheelCases({{"backward over the list", -120, true, 2},
                     {"forward over the list", 120, true, 1},
                     {"no turn", 0, true, 1},
                     {"outside the list", -120, false, 1}},
                    *spMouse, pkList, pkBar, [&] {
                        pkWin->Update(0.0f);
                        EXPECT_EQ(pkList->m_uiTopRow, static_cast<uint32_t>(pkBar->m_iPosition)) << "the list follows";
                    });
    spMouse->Turn(0);
    kUi.UpdateInput(true);
    kUi.CloseWindow(pkWin);
    kUi.SetMouse(spOldMouse.get());
}

TEST_F(GameStateInstallTest, TheSpeechBubbleIsMadeAndTheDisplaySizeMenuOffersTheSizesThenCancel)
{
    using namespace game_window_set_tests;
    // The bubble's class is registered by the installation: the window set has it.
    EXPECT_NE(dynamic_cast<SpeechBubbleWin*>(W().m_pkSpeechBubbleWin), nullptr);
    StackPanelWin* pkPanel = m_upGame->Action().GetPopupMenuPanel();
    ASSERT_NE(pkPanel, nullptr);
    // Each size under its menu label, the wide ones marked.
    const std::pair<uint32_t, const char*> akEntries[] = {
        {0, "800x600"}, {2, "1280x768(wide)"}, {3, "1280x960"}, {8, "1920x1440"}, {13, "1440x900(wide)"}};
    std::vector<uint32_t> kOffered;
    for (const auto& rkEntry : akEntries)
        kOffered.push_back(rkEntry.first);
    m_upGame->DisplaySizes().ShowDisplaySizeMenu(kOffered);
    EXPECT_TRUE(IsOpen(pkPanel));
    ASSERT_EQ(pkPanel->GetEntryCount(), std::size(akEntries) + 1);
    for (uint32_t i = 0; i < std::size(akEntries); ++i)
    {
        auto* pkItem = dynamic_cast<PopupMenuItem*>(pkPanel->GetEntry(i));
        ASSERT_NE(pkItem, nullptr);
        EXPECT_EQ(pkItem->GetCommandId(), 137u + akEntries[i].first);
        EXPECT_STREQ(pkItem->GetLabel()->GetText(), akEntries[i].second);
    }
    // The last entry is the cancel entry, which closes the panel.
    auto* pkCancel = dynamic_cast<PopupMenuItem*>(pkPanel->GetEntry(std::size(akEntries)));
    ASSERT_NE(pkCancel, nullptr);
    EXPECT_EQ(pkCancel->GetEntryTag(), 9u);
    // Message 136 offers what the adapter lists; without video only the cancel entry is left.
    m_upGame->OnFrameWorkMessage(136, 0, 0);
    EXPECT_TRUE(IsOpen(pkPanel));
    EXPECT_GE(pkPanel->GetEntryCount(), 1u);
    // Choosing size 3 (message 140) stores it.
    m_upGame->OnFrameWorkMessage(137 + 3, 0, 0);
    EXPECT_EQ(GetGameOptions().iScreenWidth, static_cast<int32_t>(m_upGame->DisplaySizes().GetDisplayMode(3).uiWidth));
    EXPECT_EQ(GetGameOptions().iScreenHeight, static_cast<int32_t>(m_upGame->DisplaySizes().GetDisplayMode(3).uiHeight));
}

namespace game_window_set_tests
{
// The installed state with the sample characters: the main character and a player 40 units ahead,
// both with the sample body, standing at full HP.
class GameStateAttackTest : public GameStateInstallTest
{
protected:
    static constexpr uint16_t kMain = 7;
    static constexpr uint16_t kFoe = 200;
    void SetUp() override
    {
        GameStateInstallTest::SetUp();
        ASSERT_TRUE(m_kCharacters.Ready()) << m_kCharacters.Describe();
        ASSERT_TRUE(LoadPlayerActionTables());
        // No world is loaded: flat ground, and the hits shown are recorded.
        GetCharWorldHooks().kRandom = [] { return 0; };
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 5.0f);
            return true;
        };
        GetCombatHooks().kShowHit = [this](uint16_t usTarget, uint32_t uiFlags) { m_kShown.emplace_back(usTarget, uiFlags); };
        CharMgr::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        ASSERT_TRUE(Dress(g_PKMAINCHAR, kMain, NiPoint3(0, 0, 5)));
        m_pkFoe = new Char();
        CharMgr::Get().Register(m_pkFoe, false);
        ASSERT_TRUE(Dress(m_pkFoe, kFoe, NiPoint3(0, 40, 5)));
    }
    void TearDown() override
    {
        CharMgr::Get().Reset();
        ReleaseActionTables();
        ResetCombatHooks();
        ResetCharWorldHooks();
        GameStateInstallTest::TearDown();
    }
    bool Dress(Char* pkChar, uint16_t usHandle, const NiPoint3& kAt)
    {
        const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | 0x80), 0, 0, 0};
        pkChar->GetModel().SetBaseAppearance(aucShape);
        pkChar->SetHandle(usHandle);
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, 1, 0);
        if (!spBody)
            return false;
        pkChar->SetBody(spBody.get());
        pkChar->SetAlwaysInView(true);
        pkChar->SetSpawned(true);
        pkChar->PlaceAt(kAt, NiPoint3(0, 1, 0));
        pkChar->SetMaxHp(100);
        pkChar->SetHp(100);
        pkChar->SetActMode(1);
        StepFrame(*pkChar, m_fTime);
        pkChar->ReturnToIdle();
        return true;
    }
    void Step(float fSeconds = 0.02f)
    {
        m_fTime += fSeconds;
        StepFrame(*g_PKMAINCHAR, m_fTime);
        StepFrame(*m_pkFoe, m_fTime);
    }
    int Send(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return m_upGame->OnPacket(iDepartment, iCommand, kReader);
    }
    // The frames the zone has received so far, each from its opcode on.
    std::vector<std::vector<uint8_t>> ZoneFrames(size_t uiAtLeast)
    {
        m_upGame->GetZoneSession()->Flush();
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(m_kZone.Received(), 0x0101).size() >= uiAtLeast; }, 3000);
        return DecodeClientFrames(m_kZone.Received(), 0x0101);
    }
    static std::vector<uint8_t> Opcode(int iDepartment, int iCommand)
    {
        const uint16_t usOpcode = uint16_t(iDepartment << 10 | iCommand);
        return {uint8_t(usOpcode & 0xFF), uint8_t(usOpcode >> 8)};
    }

    SampleCharacterScope m_kCharacters;
    Char* m_pkFoe = nullptr;
    float m_fTime = 1.0f;
    std::vector<std::pair<uint16_t, uint32_t>> m_kShown;
};
}  // namespace game_window_set_tests
using game_window_set_tests::GameStateAttackTest;

TEST_F(GameStateAttackTest, AnAttackQueuesTheRepeatingAttackThatTheServersSwingPlaysOut)
{
    MainChar* pkMain = g_PKMAINCHAR;
    pkMain->SetActMode(2);
    ASSERT_TRUE(pkMain->SelectTarget(m_pkFoe));
    pkMain->SetActivity(2);
    Step();
    const float fAttackTime = m_fTime;
    m_upGame->Action().UpdateAction(fAttackTime);

    // The attack request goes out without a body, after the position.
    const auto kFrames = ZoneFrames(2);
    ASSERT_FALSE(kFrames.empty());
    EXPECT_EQ(kFrames.back(), Opcode(9, 43));
    EXPECT_EQ(std::count(kFrames.begin(), kFrames.end(), Opcode(9, 43)), 1);
    EXPECT_EQ(kFrames.front().size() >= 2 ? std::vector<uint8_t>(kFrames.front().begin(), kFrames.front().begin() + 2)
                                          : kFrames.front(),
              Opcode(8, 18));

    // The repeating attack waits on the main character's queue: attack 0 from now, its blow one
    // second later (no weapon), aimed at the target by a record that carries no HP and shows
    // nothing; the character holds its next action meanwhile.
    ASSERT_EQ(pkMain->GetAttackCount(), 1u);
    const AttackEntry& kEntry = *pkMain->GetAttacks().front();
    EXPECT_EQ(kEntry.iAttackIndex, 0);
    EXPECT_FLOAT_EQ(kEntry.fStartTime, fAttackTime);
    EXPECT_FLOAT_EQ(kEntry.fDelay, 1.0f);
    EXPECT_TRUE(kEntry.bMerge);
    EXPECT_FALSE(kEntry.bHasHits);
    ASSERT_EQ(kEntry.kHits.GetCount(), 1u);
    const HitRecord& kAim = *kEntry.kHits.First();
    EXPECT_EQ(kAim.usTarget, kFoe);
    EXPECT_EQ(kAim.uiFlags, hit_flag::kText29);
    EXPECT_EQ(kAim.uiHpSequence, kNoHpSequence2);
    EXPECT_EQ(kAim.ucShow, 0);
    EXPECT_EQ(pkMain->GetHitTargetHandle(), kFoe);
    EXPECT_TRUE(pkMain->HasQueuedActionObject());
    EXPECT_EQ(m_pkFoe->GetHp(), 100);
    EXPECT_EQ(pkMain->GetActivity(), 0);
    EXPECT_TRUE(pkMain->HasArrivalAction());

    // While it waits, keeping up the attack sends nothing more.
    pkMain->SetActivity(3);
    m_upGame->Action().UpdateAction(fAttackTime);
    EXPECT_EQ(ZoneFrames(0).size(), kFrames.size());

    // The server's swing takes the waiting attack's place (no second entry) and the character
    // swings at its target; the blow shows the hit and the aim record shows nothing.
    const auto Body = [](std::initializer_list<std::pair<uint32_t, int>> kFields) {
        std::vector<uint8_t> kBytes;
        for (auto [uiValue, iSize] : kFields)
            for (int i = 0; i < iSize; ++i)
                kBytes.push_back(uint8_t(uiValue >> (8 * i)));
        return kBytes;
    };
    Send(9, 71, Body({{kMain, 2}, {kFoe, 2}, {0, 1}, {500, 2}}));
    ASSERT_EQ(pkMain->GetAttackCount(), 1u);
    EXPECT_FALSE(pkMain->GetAttacks().front()->bMerge);
    EXPECT_FLOAT_EQ(pkMain->GetAttacks().front()->fDelay, 0.5f);
    int32_t iGroup = -1;
    pkMain->GetSequenceId(false, &iGroup, nullptr);
    EXPECT_EQ(iGroup, 300000) << "the main character plays its attack";
    Send(9, 72, Body({{kMain, 2}, {kFoe, 2}, {0, 1}, {30, 2}, {70, 4}, {1, 2}}));
    EXPECT_EQ(m_pkFoe->GetHp(), 70);
    EXPECT_TRUE(m_kShown.empty()) << "nothing shows before the blow";
    for (int i = 0; i < 200 && m_kShown.empty(); ++i)
        Step();
    ASSERT_EQ(m_kShown.size(), 1u);
    EXPECT_EQ(m_kShown[0].first, kFoe);
    EXPECT_EQ(m_kShown[0].second & hit_flag::kDamageMask, 30u);
    // The attack repeats while its target lives: the series stays queued for the next swing.
    Step(0.5f);
    EXPECT_TRUE(pkMain->HasQueuedActionObject());
    // The next swing kills: the series ends at that blow and the target dies.
    Send(9, 71, Body({{kMain, 2}, {kFoe, 2}, {0, 1}, {500, 2}}));
    Send(9, 72, Body({{kMain, 2}, {kFoe, 2}, {0, 1}, {70, 2}, {0, 4}, {2, 2}}));
    for (int i = 0; i < 200 && pkMain->HasAttacks(); ++i)
        Step();
    EXPECT_FALSE(pkMain->HasQueuedActionObject());
    ASSERT_EQ(m_kShown.size(), 2u);
    EXPECT_EQ(m_kShown[1].second & hit_flag::kDamageMask, 70u);
    EXPECT_EQ(m_pkFoe->GetActMode(), 3);
}

// An attack the zone never answers (no swing follows the request: a target the zone does not let
// fall, a request lost) holds the character only for a while: a click on the NPC close by, made
// while the attack still waits, talks to it once the wait is over, and walks are sent again.
TEST_F(GameStateAttackTest, AnAttackTheZoneNeverAnswersDoesNotHoldTheCharacterForEver)
{
    MainChar* pkMain = g_PKMAINCHAR;
    pkMain->SetActMode(2);
    ASSERT_TRUE(pkMain->SelectTarget(m_pkFoe));
    pkMain->SetActivity(2);
    Step();
    m_upGame->Action().UpdateAction(m_fTime);
    ASSERT_TRUE(pkMain->HasQueuedActionObject()) << "the attack waits for the zone's swing";
    const auto kAttack = ZoneFrames(2);
    ASSERT_FALSE(kAttack.empty());
    ASSERT_EQ(kAttack.back(), Opcode(9, 43));

    // The NPC 60 units off, clicked twice as a player does: the first click targets it, the
    // second talks to it (activity 2), which waits while the attack is queued.
    Char* pkNpc = new Char();
    pkNpc->SetKind(4);
    pkNpc->SetHandle(0x4005);
    CharMgr::Get().Register(pkNpc, false);
    ASSERT_TRUE(pkNpc->IsNpc());
    pkNpc->PlaceAt(NiPoint3(60, 0, 5), NiPoint3(0, 1, 0));
    m_upGame->Action().OnCharacterClicked(pkNpc);
    ASSERT_TRUE(pkMain->IsTarget(pkNpc));
    m_upGame->Action().OnCharacterClicked(pkNpc);
    EXPECT_EQ(pkMain->GetActivity(), 2);
    const std::vector<uint8_t> kTalk = {0x0A, 0x20, 0x05, 0x40};
    auto Talks = [&] {
        const auto kFrames = ZoneFrames(0);
        return std::count(kFrames.begin(), kFrames.end(), kTalk);
    };
    for (int i = 0; i < 400 && Talks() == 0; ++i)
    {
        Step(0.05f);
        m_upGame->Action().UpdateAction(m_fTime);
        m_upGame->GetZoneSession()->Flush();
    }
    m_upGame->Action().ToggleWalkRun();
    const auto kFrames = ZoneFrames(kAttack.size() + 2);
    EXPECT_EQ(std::count(kFrames.begin(), kFrames.end(), kTalk), 1) << "the NPC is talked to once the wait is over";
    EXPECT_FALSE(pkMain->HasQueuedActionObject());
    EXPECT_EQ(pkMain->GetActivity(), 0);
    EXPECT_EQ(std::count(kFrames.begin(), kFrames.end(), Opcode(9, 43)), 1) << "the attack is not asked for again";
}

// The sample character's attack on the Mossling as a player makes it, by clicks through the game's
// own mouse handling: a click targets the monster (9, 1) and the zone tells its HP with the target
// information (9, 2); one more click on it, the target now, switches walking to running (8, 8),
// runs up to it and attacks it on arrival (9, 43) without another click. The zone's swing, damage
// and fatal hit then fell it.
TEST_F(GameStateAttackTest, ASecondClickOnTheTargetedMosslingRunsToItAndAttacksOnArrival)
{
    MainChar* pkMain = g_PKMAINCHAR;
    // The Mossling as the zone shows it (7, 9): monster 1 of the sample set, 120 units ahead.
    constexpr uint16_t kMossling = 0x4001;
    std::vector<uint8_t> kSpawn = {1, uint8_t(kMossling & 0xFF), uint8_t(kMossling >> 8), 0, 1, 0};
    for (uint32_t uiValue : {0u, 120u})
        for (int i = 0; i < 4; ++i)
            kSpawn.push_back(uint8_t(uiValue >> (8 * i)));
    kSpawn.resize(1 + 64, 0);
    Send(7, 9, kSpawn);
    Char* pkMossling = CharMgr::Get().FindByHandle(kMossling);
    ASSERT_NE(pkMossling, nullptr);
    ASSERT_TRUE(pkMossling->IsMob());
    ASSERT_FALSE(pkMossling->IsNpc());
    EXPECT_EQ(pkMossling->GetHp(), 0) << "the spawn record tells no HP";
    // Open ground: every path is the straight line to the point.
    GetCharWorldHooks().kFindPath = [](float, float, float fX, float fY, uint32_t uiCapacity, NiPoint3* pkPoints,
                                       uint32_t& ruiCount, bool& rbReached) {
        if (uiCapacity == 0)
            return false;
        pkPoints[0] = NiPoint3(fX, fY, 5.0f);
        ruiCount = 1;
        rbReached = true;
        return true;
    };
    GetGameSeams().kPickUnderCursor = [pkMossling](GameFrameWork*, GameHit& rkHit) {
        rkHit = GameHit();
        rkHit.iKind = 1;
        rkHit.pkChar = pkMossling;
        return true;
    };
    // One frame as the game runs it: the input read, the game logic, the action, the characters.
    auto RunFrame = [&](bool bLeftDown) {
        m_spMouse->SaveState();
        const bool bWasDown = m_spMouse->GetButton(0).m_ucDown != 0;
        if (bLeftDown && !bWasDown)
            m_spMouse->PressButton(0);
        else if (!bLeftDown && bWasDown)
            m_spMouse->ClearButton(0);
        m_fTime += 0.02f;
        UiWindowManager::Get().UpdateInput(true);
        m_upGame->Action().UpdateGameLogic(m_fTime);
        m_upGame->Action().UpdateAction(m_fTime);
        StepFrame(*pkMain, m_fTime);
        StepFrame(*pkMossling, m_fTime);
    };
    // One click as a hand makes it: held three frames, then released.
    auto Click = [&] {
        for (bool bDown : {true, true, true, false, false})
            RunFrame(bDown);
    };
    auto Count = [&](const std::vector<uint8_t>& rkOpcode) {
        const auto kFrames = ZoneFrames(0);
        return std::count_if(kFrames.begin(), kFrames.end(), [&](const std::vector<uint8_t>& rkFrame) {
            return rkFrame.size() >= 2 && rkFrame[0] == rkOpcode[0] && rkFrame[1] == rkOpcode[1];
        });
    };
    // Whether the zone has heard the request that many times.
    auto Heard = [&](const std::vector<uint8_t>& rkOpcode, long lCount) {
        m_upGame->GetZoneSession()->Flush();
        return LoopbackPeer::WaitFor([&] { return Count(rkOpcode) >= lCount; }, 3000);
    };
    UiWindowManager::Get().SetPointer(500, 400);
    RunFrame(false);
    ASSERT_FALSE(UiWindowManager::Get().IsPointerOverUi());
    Click();
    ASSERT_TRUE(Heard(Opcode(9, 1), 1)) << "the first click targets the Mossling";
    EXPECT_TRUE(pkMain->IsTarget(pkMossling));
    EXPECT_EQ(pkMain->GetActMode(), 1) << "a click that only targets does not run";
    // The zone's target information: kind 0, the handle, HP and maximum 120, SP 0 and 0, grade 0,
    // HP serial 0.
    std::vector<uint8_t> kInfo = {0, uint8_t(kMossling & 0xFF), uint8_t(kMossling >> 8), 120, 0, 0, 0, 120, 0, 0, 0};
    kInfo.resize(22, 0);
    Send(9, 2, kInfo);
    EXPECT_EQ(pkMossling->GetHp(), 120);

    // The second click runs to it (the walk is sent in legs) and attacks it where the run ends.
    Click();
    ASSERT_TRUE(Heard(Opcode(8, 8), 1)) << "the click on the target runs to the attack";
    EXPECT_EQ(pkMain->GetActMode(), 2);
    EXPECT_TRUE(Heard(Opcode(8, 25), 1)) << "the run is sent";
    for (int i = 0; i < 400 && (pkMain->IsMoving() || Count(Opcode(9, 43)) == 0); ++i)
    {
        RunFrame(false);
        m_upGame->GetZoneSession()->Flush();
    }
    const NiPoint3 kAt = pkMain->GetPosition();
    const NiPoint3 kThere = pkMossling->GetPosition();
    EXPECT_LT(std::hypot(kAt.x - kThere.x, kAt.y - kThere.y), pkMain->GetAttackReach(pkMossling) + 40.0f)
        << "the character ran up to the Mossling";
    ASSERT_TRUE(Heard(Opcode(9, 43), 1)) << "the run ends in the attack, without another click";
    EXPECT_EQ(Count(Opcode(9, 43)), 1);

    // The zone's answer as the sample zone gives it: the swing, its damage and the fatal hit shown.
    const auto Body = [](std::initializer_list<std::pair<uint32_t, int>> kFields) {
        std::vector<uint8_t> kBytes;
        for (auto [uiValue, iSize] : kFields)
            for (int i = 0; i < iSize; ++i)
                kBytes.push_back(uint8_t(uiValue >> (8 * i)));
        return kBytes;
    };
    Send(9, 71, Body({{kMain, 2}, {kMossling, 2}, {0, 1}, {800, 2}}));
    Send(9, 72, Body({{kMain, 2}, {kMossling, 2}, {0, 1}, {120, 2}, {0, 4}, {0, 2}}));
    Send(9, 91, Body({{1, 2}, {kMain, 2}, {kMossling, 2}, {0, 4}, {120, 2}, {1, 4}}));
    for (int i = 0; i < 300 && (m_kShown.empty() || pkMain->HasQueuedActionObject()); ++i)
        RunFrame(false);
    EXPECT_EQ(pkMossling->GetHp(), 0) << "the Mossling falls";
    // The blow shows the damage over it, and the attack series ends with the kill.
    ASSERT_EQ(m_kShown.size(), 1u);
    EXPECT_EQ(m_kShown[0].first, kMossling);
    EXPECT_EQ(m_kShown[0].second & hit_flag::kDamageMask, 120u);
    EXPECT_FALSE(pkMain->HasQueuedActionObject());

    // A target without HP left counts as fallen: a click on it attacks nothing.
    Click();
    m_upGame->Action().ToggleWalkRun();
    ASSERT_TRUE(Heard(Opcode(8, 8), 2));
    EXPECT_EQ(Count(Opcode(9, 43)), 1);
}

// The zone's target information (9, 2) about the player's own target writes that character's name
// into the arrest form's ID field; the target's own target (kind 1), an unknown handle and the
// "no target" handle leave the field as it is.
TEST_F(GameStateAttackTest, TheOwnTargetsInformationWritesItsNameIntoTheArrestForm)
{
    ASSERT_TRUE(WriteSampleMallScenes(os::ResolvePath(GetProgramDir())));
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    auto* pkArrest = dynamic_cast<GMArrestWin*>(W().m_pkGMArrestWin);
    ASSERT_NE(pkArrest, nullptr);
    ASSERT_NE(pkArrest->GetIdBox(), nullptr);
    m_pkFoe->SetName("Brenna");
    // Kind, handle, HP and maximum, SP and maximum, grade, HP serial.
    const auto Info = [](uint8_t ucKind, uint16_t usHandle) {
        std::vector<uint8_t> kInfo = {ucKind, uint8_t(usHandle & 0xFF), uint8_t(usHandle >> 8), 100, 0, 0, 0, 100, 0, 0, 0};
        kInfo.resize(22, 0);
        return kInfo;
    };
    struct Case
    {
        const char* pcName;
        uint8_t ucKind;
        uint16_t usHandle;
        const char* pcId;
    };
    const Case kCases[] = {
        {"the target's own target", 1, kFoe, ""},
        {"the own target", 0, kFoe, "Brenna"},
        {"an unknown handle", 0, 321, "Brenna"},
        {"no target", 0, 0xFFFF, "Brenna"},
    };
    for (const Case& k : kCases)
    {
        Send(9, 2, Info(k.ucKind, k.usHandle));
        const char* pcId = pkArrest->GetIdBox()->GetText();
        EXPECT_STREQ(pcId != nullptr ? pcId : "", k.pcId) << k.pcName;
    }
}

// The stance button follows a beginner's stance (level 20 or less): made at game entry it is open
// only in peace stance; a switch from battle to peace opens it and prints its hint, and its own
// click (framework message 101 to the state) switches to battle and closes it. Above level 20 the
// switches leave it closed and print nothing.
TEST_F(GameStateAttackTest, TheStanceButtonFollowsABeginnersStance)
{
    MainChar* pkMain = g_PKMAINCHAR;
    ASSERT_NE(pkMain, nullptr);
    UiWindowManager& rkUi = UiWindowManager::Get();
    // The hint's text in the second text table.
    constexpr uint32_t kHintKey = 0xACA48DFD;
    const std::string kHint = "Beginners move faster out of the battle stance.";
    const std::string kTexts = os::ResolvePath(GetProgramDir()) + "StanceHintTexts2.qzt";
    DataTableWriter kTexts2(TextTableFile::kLayoutId);
    ASSERT_TRUE(kTexts2.AddRow(TableRowBuilder().PutU32(kHintKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(kHint.c_str())));
    ASSERT_TRUE(kTexts2.WriteFile(kTexts.c_str()));
    ASSERT_TRUE(TextData2::Load(kTexts.c_str()));
    struct TextRelease
    {
        ~TextRelease()
        {
            TextData2::Release();
            std::remove(m_kPath.c_str());
        }
        std::string m_kPath;
    } kTextRelease{kTexts};
    ASSERT_EQ(std::string(GetText2ByHash(kHintKey)), kHint);
    ASSERT_TRUE(WriteSampleMenuScenes(os::ResolvePath(GetProgramDir())));

    struct EntryCase
    {
        uint8_t ucLevel;
        int32_t iStance;
        bool bOpen;
    };
    for (const EntryCase& k : {EntryCase{20, 0, true}, EntryCase{20, 1, false}, EntryCase{21, 0, false}})
    {
        PlayerCharData::Get().SetLevel(k.ucLevel);
        pkMain->SetBattleStance(k.iStance);
        m_upGame->Interface().ClearGameWindows();
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
        ASSERT_NE(W().m_pkMoveModeWin, nullptr);
        EXPECT_EQ(rkUi.IsOpen(W().m_pkMoveModeWin), k.bOpen)
            << "level " << int(k.ucLevel) << ", stance " << k.iStance;
    }

    ChatDisplayWin* pkSystem = m_upGame->Chat().GetSysMsgDisplayWin();
    ASSERT_NE(pkSystem, nullptr);
    ChatLineListWin* pkLines = pkSystem->GetList(pkSystem->GetCurrentListIndex());
    ASSERT_NE(pkLines, nullptr);
    for (const uint8_t ucLevel : {uint8_t(20), uint8_t(21)})
    {
        const bool bBeginner = ucLevel <= 20;
        PlayerCharData::Get().SetLevel(ucLevel);
        pkMain->SetBattleStance(1);
        auto* pkButton = dynamic_cast<MoveModeWin*>(W().m_pkMoveModeWin);
        ASSERT_NE(pkButton, nullptr);
        rkUi.CloseWindow(pkButton);
        const int32_t iLines = pkLines->GetStoredCount();
        m_upGame->Action().ToggleStance();
        EXPECT_EQ(pkMain->GetBattleStance(), 0) << int(ucLevel);
        EXPECT_EQ(rkUi.IsOpen(pkButton), bBeginner) << int(ucLevel);
        ASSERT_EQ(pkLines->GetStoredCount(), iLines + (bBeginner ? 1 : 0)) << int(ucLevel);
        if (bBeginner)
        {
            EXPECT_EQ(std::string(pkLines->GetLineText(iLines)), kHint);
        }
        // The button's click: message 101 to the state, which switches to battle.
        rkUi.OpenWindow(pkButton);
        pkButton->OnEvent5(0, 0);
        EXPECT_EQ(pkMain->GetBattleStance(), 1) << int(ucLevel);
        EXPECT_EQ(rkUi.IsOpen(pkButton), !bBeginner) << int(ucLevel) << ": only a beginner's button is closed";
    }
}

// ---- The count dialog of the window set ------------------------------------------------------------

namespace game_window_set_tests
{
// A window that asks the count dialog and records the answers it gets.
class AskingWin : public PgWin
{
public:
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override { m_kAnswers.push_back({uiA, uiB}); }
    std::vector<std::pair<uintptr_t, uintptr_t>> m_kAnswers;
};

void PressCalculatorKeys(CalculatorWin* pkCalc, std::initializer_list<uintptr_t> kKeys)
{
    for (uintptr_t uiKey : kKeys)
        pkCalc->DispatchEvent(UI_EVENT_NOTIFY, uiKey, 0);
    UiWindowManager::Get().ProcessEvents();
}
}  // namespace game_window_set_tests

TEST_F(GameStateInstallTest, TheCountDialogOpensWithItsMaximumAndOkAnswersTheAskingWindowWithEvent5)
{
    using game_window_set_tests::AskingWin;
    auto* pkCalc = dynamic_cast<CalculatorWin*>(W().m_pkCalculatorWin);
    ASSERT_NE(pkCalc, nullptr) << "the window set makes the count dialog from its sample scene";
    EXPECT_TRUE(m_upGame->Items().HasCalculatorWin());
    AskingWin* pkAsking =
        CreateWindowOf<AskingWin>([](AskingWin& rkWin) { return rkWin.Create(0, 0, 10, 10, nullptr, "Asking", 0); });
    ASSERT_NE(pkAsking, nullptr);

    m_upGame->Items().OpenCalculatorWin(pkAsking, 77, 500, 0x4F5F499Fu, 2);
    EXPECT_TRUE(IsShown(pkCalc));
    ASSERT_NE(pkCalc->GetEdit(), nullptr);
    EXPECT_STREQ(pkCalc->GetEdit()->GetText(), "500") << "the dialog starts at its maximum";
    EXPECT_EQ(m_upGame->Items().GetCalculatorFlag(), 2u);
    game_window_set_tests::PressCalculatorKeys(
        pkCalc, {CalculatorWin::KEY_CLEAR, CalculatorWin::KEY_DIGIT_0 + 4, CalculatorWin::KEY_DIGIT_0 + 2});
    EXPECT_STREQ(pkCalc->GetEdit()->GetText(), "42");
    EXPECT_TRUE(pkAsking->m_kAnswers.empty()) << "keys answer nobody";
    game_window_set_tests::PressCalculatorKeys(pkCalc, {CalculatorWin::KEY_OK});
    EXPECT_FALSE(IsOpen(pkCalc));
    ASSERT_EQ(pkAsking->m_kAnswers.size(), 1u);
    EXPECT_EQ(pkAsking->m_kAnswers[0], (std::pair<uintptr_t, uintptr_t>{77, 42}));
    EXPECT_EQ(m_upGame->Items().GetCalculatorValue(), 42u);

    // Cancel only closes.
    m_upGame->Items().OpenCalculatorWin(pkAsking, 78, 9, 0x4F5F499Fu, 1);
    EXPECT_TRUE(IsShown(pkCalc));
    game_window_set_tests::PressCalculatorKeys(pkCalc, {CalculatorWin::KEY_CANCEL});
    EXPECT_FALSE(IsOpen(pkCalc));
    EXPECT_EQ(pkAsking->m_kAnswers.size(), 1u);
}

TEST_F(GameStateInstallTest, AShiftClickOnABagStackOpensTheCountDialogAndItsOkSplitsThatManyWith12_13)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    auto* pkInventory = dynamic_cast<InventoryWin*>(W().m_pkInventoryWin);
    auto* pkCalc = dynamic_cast<CalculatorWin*>(W().m_pkCalculatorWin);
    ASSERT_NE(pkInventory, nullptr);
    ASSERT_NE(pkCalc, nullptr);
    ItemObjectPtr spStack = CreateItemById(1000);
    ASSERT_NE(spStack, nullptr);
    spStack->SetCount(9);
    Inventory::Get().PlaceItem(kInvBag, spStack.get(), 2);
    InventoryMode = 0;

    // Shift-click on the stack: the dialog asks for at most 8 (one stays behind).
    m_spKeyboard->KeyDown(0x2A);
    pkInventory->OnEvent5(InventoryWin::kCmdBagClick, 2);
    m_spKeyboard->KeyUp(0x2A);
    EXPECT_TRUE(IsShown(pkCalc));
    EXPECT_EQ(pkCalc->m_uiMaximum, 8u);
    EXPECT_EQ(pkCalc->m_pkTarget, pkInventory);
    EXPECT_EQ(UiWindowManager::Get().GetDrag(), nullptr) << "nothing lifted before the answer";

    // 3 and OK: three of the stack are on the cursor.
    game_window_set_tests::PressCalculatorKeys(
        pkCalc, {CalculatorWin::KEY_CLEAR, CalculatorWin::KEY_DIGIT_0 + 3, CalculatorWin::KEY_OK});
    EXPECT_FALSE(IsOpen(pkCalc));
    ASSERT_EQ(UiWindowManager::Get().GetDrag(), &pkInventory->GetDragRecord());
    EXPECT_EQ(pkInventory->GetDragIcon().m_iKind, kInvDragBag);
    EXPECT_EQ(pkInventory->GetDragIcon().m_auiValues[0], 2u);
    EXPECT_EQ(pkInventory->GetDragIcon().m_auiValues[3], 3u);

    // Dropped on bag cell 5: the split move {source, target, count} goes to the zone server.
    InvWin* pkTarget = pkInventory->GetBagCell(5);
    ASSERT_NE(pkTarget, nullptr);
    UiRect kRect;
    pkTarget->GetScreenRect(kRect);
    EXPECT_TRUE(pkTarget->OnDrop(&pkInventory->GetDragRecord(), (kRect.m_iLeft + kRect.m_iRight) / 2,
                                 (kRect.m_iTop + kRect.m_iBottom) / 2));
    UiWindowManager::Get().SetDrag(nullptr);
    m_upGame->GetZoneSession()->Flush();
    const std::vector<uint8_t> kWanted{13, 12 << 2, 0x02, 0x24, 0x05, 0x24, 3, 0, 0, 0};
    LoopbackPeer::WaitFor(
        [&] {
            const auto kFrames = DecodeClientFrames(m_kZone.Received(), 0x0101);
            return std::find(kFrames.begin(), kFrames.end(), kWanted) != kFrames.end();
        },
        3000);
    const auto kFrames = DecodeClientFrames(m_kZone.Received(), 0x0101);
    EXPECT_NE(std::find(kFrames.begin(), kFrames.end(), kWanted), kFrames.end());
    EXPECT_FALSE(pkInventory->IsSplitPending());

    Inventory::Get().ClearBag();
    InventoryMode = 0;
}

// The open world as a drop target, as the program makes and installs it: a bag item let go where
// no window lies reaches the invisible window behind all others, which asks the zone to drop it
// (12/7 {location, count, x, y}); the zone's 12/8 finishes the request. Other drags are refused
// unread; an academy compensation drag (kind 20) empties its slot instead.
TEST_F(GameStateInstallTest, ABagItemLetGoOverTheWorldAsksTheZoneToDropItAndOtherDragsAreRefused)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    UiWindowManager& rkUi = UiWindowManager::Get();
    auto* pkInventory = dynamic_cast<InventoryWin*>(W().m_pkInventoryWin);
    auto* pkTarget = dynamic_cast<ScreenDropTarget*>(W().m_pkDropTargetWin);
    ASSERT_NE(pkInventory, nullptr);
    ASSERT_NE(pkTarget, nullptr);
    EXPECT_EQ(pkTarget->GetWidth(), 2048);
    EXPECT_EQ(pkTarget->GetHeight(), 1536);
    EXPECT_TRUE(rkUi.IsOpen(pkTarget));
    EXPECT_EQ(pkTarget->GetLayer(), PgWin::kLayerBackground);
    EXPECT_EQ(rkUi.GetOpenList().front(), pkTarget) << "behind every other window";

    // A press on the world is no press on a window: the world still walks and turns the camera.
    const int32_t iWorldX = 500, iWorldY = 420;
    rkUi.SetPointer(iWorldX, iWorldY);
    m_spMouse->SaveState();
    m_spMouse->PressButton(1);
    rkUi.UpdateInput(true);
    EXPECT_FALSE(rkUi.IsPointerOverUi());
    m_spMouse->SaveState();
    m_spMouse->ClearButton(1);
    rkUi.UpdateInput(true);

    // The window manager's release: the open windows from the front, the first that takes it.
    const auto Release = [&rkUi](UiDrag* pkDrag, int32_t iX, int32_t iY) {
        const std::list<PgWin*> kOpen = rkUi.GetOpenList();
        for (auto it = kOpen.rbegin(); it != kOpen.rend(); ++it)
            if (rkUi.IsOpen(*it) && (*it)->OnDrop(pkDrag, iX, iY))
                return *it;
        return static_cast<PgWin*>(nullptr);
    };
    const auto ZoneFrames = [this](uint8_t ucDepartment) {
        m_upGame->GetZoneSession()->Flush();
        std::vector<std::vector<uint8_t>> kOut;
        for (const auto& kFrame : DecodeClientFrames(m_kZone.Received(), 0x0101))
            if (kFrame.size() >= 2 && (kFrame[1] >> 2) == ucDepartment)
                kOut.push_back(kFrame);
        return kOut;
    };

    ItemObjectPtr spStack = CreateItemById(1000);
    ASSERT_NE(spStack, nullptr);
    spStack->SetCount(4);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spStack.get(), 5));
    InventoryMode = 0;
    pkInventory->OnEvent5(InventoryWin::kCmdBagClick, 5);
    ASSERT_EQ(rkUi.GetDrag(), &pkInventory->GetDragRecord());
    EXPECT_EQ(Release(rkUi.GetDrag(), iWorldX, iWorldY), pkTarget);
    rkUi.SetDrag(nullptr);
    ItemDropRequest* pkRequest = pkTarget->GetLastRequest();
    ASSERT_NE(pkRequest, nullptr);
    // The listener tree starts it on its next pass: 12/7 {9 x 1024 + 5, 4, x, y} to the zone.
    UpdateEventTree(0.0f);
    const std::vector<uint8_t> kWanted{7, 12 << 2, 0x05, 0x24, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    LoopbackPeer::WaitFor([&] { return !ZoneFrames(12).empty(); }, 3000);
    const auto kSent = ZoneFrames(12);
    ASSERT_EQ(kSent.size(), 1u);
    EXPECT_EQ(kSent[0], kWanted);
    EXPECT_FALSE(pkRequest->IsFinished());

    // The zone's confirmation reaches the request through the listener tree and finishes it.
    NiRefPtr<ItemDropRequest> spRequest = pkRequest;
    const uint8_t aucDone[2] = {0x01, 0x03};
    ByteReader kDone(aucDone, sizeof(aucDone));
    m_upGame->OnPacket(12, 8, kDone);
    EXPECT_TRUE(spRequest->IsFinished());
    UpdateEventTree(0.0f);
    EXPECT_EQ(spRequest->GetParent(), nullptr) << "the finished request left the tree";

    // A skill dragged from the skill window, and a drag that is no slot record at all, are
    // refused and their data never read as an item; nothing more goes to the zone.
    DragSlotIcon kSkillIcon;
    kSkillIcon.m_iKind = DRAG_SLOT_SKILL_WIN;
    kSkillIcon.m_auiValues[0] = 5;
    kSkillIcon.m_auiValues[3] = 1;
    DragSlotRecord kSkillDrag;
    kSkillDrag.Start(&kSkillIcon, pkInventory);
    EXPECT_FALSE(pkTarget->CanDrop(&kSkillDrag, iWorldX, iWorldY));
    const uint8_t ucTiny = 0;
    UiDrag kForeign;
    kForeign.m_uiData = reinterpret_cast<uintptr_t>(&ucTiny);
    EXPECT_FALSE(pkTarget->CanDrop(&kForeign, iWorldX, iWorldY));
    rkUi.SetDrag(nullptr);
    UpdateEventTree(0.0f);
    EXPECT_EQ(ZoneFrames(12).size(), 1u);

    // A compensation slot (kind 20) let go over the world empties that slot of the academy's
    // compensation window; nothing is dropped.
    ASSERT_TRUE(WriteSampleAcademyItemScenes(os::ResolvePath(GetProgramDir())));
    RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    UpdateEventTree(0.0f);
    auto* pkGift = dynamic_cast<GuildAcademyItemCompensation*>(GetGuildAcademyItemCompensationWin());
    ASSERT_NE(pkGift, nullptr);
    EditBoxWin* pkCount = pkGift->GetCountBox(3);
    ASSERT_NE(pkCount, nullptr);
    pkCount->SetText("7");
    DragSlotIcon kGiftIcon;
    kGiftIcon.m_iKind = GuildAcademyItemCompensation::kDragFromSlot;
    kGiftIcon.m_auiValues[0] = 3;
    kGiftIcon.m_auiValues[3] = 1;
    DragSlotRecord kGiftDrag;
    kGiftDrag.Start(&kGiftIcon, pkGift);
    EXPECT_FALSE(pkTarget->CanDrop(&kGiftDrag, iWorldX, iWorldY));
    rkUi.SetDrag(nullptr);
    EXPECT_STREQ(pkCount->GetText(), "");
    UpdateEventTree(0.0f);
    EXPECT_EQ(ZoneFrames(12).size(), 1u);

    // The listener managers (the academy's controller and windows) go as when the game is left.
    RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
    Inventory::Get().ClearBag();
    InventoryMode = 0;
}

// The wedding messages reach their windows through the manager the program installs, also after
// the game was left and entered again: 8/78 opens the proposal window (emptied), 8/80 the answer
// window with the proposal, 8/82 with 4800 the outcome, 8/87 with 4928 the entry notice with both
// names; 8/89 with 4928 shows nothing.
TEST_F(GameStateInstallTest, TheWeddingMessagesOpenTheirWindowsThroughTheInstalledManager)
{
    ASSERT_TRUE(WriteSampleWeddingScenes(os::ResolvePath(GetProgramDir())));
    // A stay in the game and its end (the event tree finished with it), then the next entry: the
    // messages of the second stay reach the manager as those of the first did.
    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
    FinishEventTree();
    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    auto* pkInput = dynamic_cast<WeddingProposeInputWin*>(GetWeddingWindow(0));
    auto* pkOutput = dynamic_cast<WeddingProposeOutputWin*>(GetWeddingWindow(1));
    auto* pkResult = dynamic_cast<WeddingProposeResultWin*>(GetWeddingWindow(2));
    auto* pkEntry = dynamic_cast<WeddingEntryWin*>(GetWeddingWindow(3));
    ASSERT_NE(pkInput, nullptr);
    ASSERT_NE(pkOutput, nullptr);
    ASSERT_NE(pkResult, nullptr);
    ASSERT_NE(pkEntry, nullptr);
    UiWindowManager& rkUi = UiWindowManager::Get();
    const auto Send = [this](int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(iDepartment, iCommand, kReader);
    };
    const auto WithText = [](std::vector<uint8_t> kHead, const char* pcText) {
        kHead.insert(kHead.end(), pcText, pcText + std::strlen(pcText) + 1);
        return kHead;
    };

    pkInput->GetProposalBox()->SetText("left over");
    Send(8, 78, {});
    EXPECT_TRUE(rkUi.IsOpen(pkInput));
    EXPECT_STREQ(pkInput->GetProposalBox()->GetText(), "");
    Send(8, 80, WithText({0x21, 0x00}, "Marry me"));
    EXPECT_TRUE(rkUi.IsOpen(pkOutput));
    EXPECT_EQ(pkOutput->GetProposer(), 0x21);
    EXPECT_STREQ(pkOutput->GetMessageBox()->GetText(), "Marry me");
    Send(8, 82, WithText({0x21, 0x00, 0xC0, 0x12}, "Gladly"));
    EXPECT_TRUE(rkUi.IsOpen(pkResult));
    EXPECT_STREQ(pkResult->GetReplyLine()->GetText(), "Gladly");

    std::vector<uint8_t> kEntry = {0x40, 0x13};
    char acNames[32] = {};
    std::memcpy(acNames, "Arno", 4);
    std::memcpy(acNames + 16, "Bea", 3);
    kEntry.insert(kEntry.end(), acNames, acNames + 32);
    kEntry.resize(kEntry.size() + 16, 0);
    Send(8, 87, kEntry);
    EXPECT_TRUE(rkUi.IsOpen(pkEntry));
    EXPECT_STREQ(pkEntry->GetField(0)->GetText(), "Arno");
    EXPECT_STREQ(pkEntry->GetField(1)->GetText(), "Bea");
    rkUi.CloseWindow(pkEntry);
    Send(8, 89, {0x40, 0x13});
    EXPECT_FALSE(rkUi.IsOpen(pkEntry));

    RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
}

TEST_F(GameStateInstallTest, TheRankingMessagesFillTheRankingWindowsWithinTheirBytes)
{
    auto* pkTable = dynamic_cast<PkKqRankingWin*>(m_upGame->GetWindows().m_pkPkKqRankingWin);
    auto* pkBoard = dynamic_cast<PkRealTiemRankWin*>(m_upGame->GetWindows().m_pkPkRealTiemRankWin);
    ASSERT_NE(pkTable, nullptr);
    ASSERT_NE(pkBoard, nullptr);
    // 22/20: a count of 3, mode 9, one whole 34-byte entry and a cut one.
    std::vector<uint8_t> kRanking = {3, 9, 0, 0, 0};
    const char acName[16] = {'A', 'l', 'd', 'a'};
    kRanking.insert(kRanking.end(), acName, acName + 16);
    kRanking.insert(kRanking.end(), {0, 0, 10, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0});
    kRanking.resize(kRanking.size() + 30, 0x41);
    ByteReader kReader(kRanking.data(), kRanking.size());
    m_upGame->Events().On_NC_KQ_RANKING_CMD(kReader);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkTable));
    EXPECT_EQ(pkTable->GetMode(), 9u);
    ASSERT_EQ(pkTable->GetList()->GetRowCount(), 1u);
    EXPECT_STREQ(pkTable->GetList()->GetCellText(0, 3), "-5");
    // 22/33: the entries start at byte 18.
    std::vector<uint8_t> kScore(18, 0x7F);
    kScore[0] = 1;
    kScore.insert(kScore.end(), acName, acName + 16);
    kScore.insert(kScore.end(), {16, 0, 0, 0, 20, 0, 0, 0, 24, 0, 0, 0});
    ByteReader kScoreReader(kScore.data(), kScore.size());
    m_upGame->Events().On_NC_KQ_REALTIMERANK_CMD(kScoreReader);
    ASSERT_EQ(pkBoard->GetRecords().size(), 1u);
    EXPECT_EQ(pkBoard->GetRecords()[0].kName, "Alda");
    EXPECT_EQ(pkBoard->GetRecords()[0].uiFirst, 24u);
    EXPECT_TRUE(pkBoard->IsVisible());

    // A ranking message without entries empties the table, keeps the winner's name and opens it.
    UiWindowManager::Get().CloseWindow(pkTable);
    const auto Winner = [pkTable] {
        const char* pcText = pkTable->GetWinnerText()->GetText();
        return std::string(pcText != nullptr ? pcText : "");
    };
    const std::string kWinner = Winner();
    const std::vector<uint8_t> kEmpty = {0, 4, 0, 0, 0};
    ByteReader kEmptyReader(kEmpty.data(), kEmpty.size());
    m_upGame->Events().On_NC_KQ_RANKING_CMD(kEmptyReader);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkTable));
    EXPECT_EQ(pkTable->GetList()->GetRowCount(), 0u);
    EXPECT_EQ(pkTable->GetMode(), 4u);
    EXPECT_EQ(Winner(), kWinner);

    // Either move to another map empties and hides both; the next update shows the board again.
    const struct
    {
        const char* pcMove;
        void (GameLinks::*pfnReset)();
    } akMoves[] = {{"zone link", &GameLinks::ResetWindowsOnZoneLink}, {"server link", &GameLinks::ResetWindowsOnServerLink}};
    for (const auto& k : akMoves)
    {
        ByteReader kTableAgain(kRanking.data(), kRanking.size());
        m_upGame->Events().On_NC_KQ_RANKING_CMD(kTableAgain);
        ByteReader kBoardAgain(kScore.data(), kScore.size());
        m_upGame->Events().On_NC_KQ_REALTIMERANK_CMD(kBoardAgain);
        ASSERT_TRUE(UiWindowManager::Get().IsOpen(pkTable)) << k.pcMove;
        ASSERT_TRUE(pkBoard->IsVisible()) << k.pcMove;
        (m_upGame->Links().*k.pfnReset)();
        EXPECT_TRUE(pkBoard->GetRecords().empty()) << k.pcMove;
        EXPECT_FALSE(pkBoard->IsVisible()) << k.pcMove;
        EXPECT_EQ(pkTable->GetList()->GetRowCount(), 0u) << k.pcMove;
        EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkTable)) << k.pcMove;
        ByteReader kNext(kScore.data(), kScore.size());
        m_upGame->Events().On_NC_KQ_REALTIMERANK_CMD(kNext);
        EXPECT_TRUE(pkBoard->IsVisible()) << k.pcMove;
        EXPECT_EQ(pkBoard->GetRecords().size(), 1u) << k.pcMove;
    }
}

// Entering the world: both abnormal-state windows take the place and box stored in the
// character's options (the box in 20-pixel cells), the friend window's request option follows the
// stored byte, and the entry's set-up is complete (no part of it left unbuilt).
TEST_F(GameStateInstallTest, EnteringTheWorldPlacesTheBuffWindowsAndTheFriendOptionFromTheSavedOptions)
{
    GameWindows& w = m_upGame->GetWindows();
    auto* pkBuffs = dynamic_cast<StatusbuffWin*>(w.m_pkStatusbuffWin);
    auto* pkDebuffs = dynamic_cast<StatusbuffWin*>(w.m_pkStatusbuffWin2);
    auto* pkFriends = dynamic_cast<FriendWin*>(w.m_pkFriendWin);
    ASSERT_NE(pkBuffs, nullptr);
    ASSERT_NE(pkDebuffs, nullptr);
    ASSERT_NE(pkFriends, nullptr);
    ASSERT_EQ(pkFriends->GetAcceptFriendRequests(), 1);
    const uint32_t uiW = UiWindowManager::Get().GetScreenWidth();
    const uint32_t uiH = UiWindowManager::Get().GetScreenHeight();
    ASSERT_GT(uiW, 0u);
    CharacterOptionRecord& rkRecord = GetCharacterOptionRecord();
    rkRecord.kChat1 = {0.5f, 0.25f, 100, 40};
    rkRecord.kChat2 = {0.25f, 0.75f, 60, 60};
    rkRecord.ucFriendListToggle = 0;
    ResetReportedSeams();
    RunGameOperation(m_upGame.get(), GameOperation::kEntryWindows);
    EXPECT_EQ(pkBuffs->GetX(), static_cast<int32_t>(0.5f * static_cast<float>(uiW)));
    EXPECT_EQ(pkBuffs->GetY(), static_cast<int32_t>(0.25f * static_cast<float>(uiH)));
    EXPECT_EQ(pkBuffs->GetVisibleSlotCount(), 10u) << "5 x 2 cells";
    EXPECT_EQ(pkBuffs->GetResizeBox()->GetWidth(), 100);
    EXPECT_EQ(pkBuffs->GetResizeBox()->GetHeight(), 40);
    EXPECT_EQ(pkDebuffs->GetX(), static_cast<int32_t>(0.25f * static_cast<float>(uiW)));
    EXPECT_EQ(pkDebuffs->GetY(), static_cast<int32_t>(0.75f * static_cast<float>(uiH)));
    EXPECT_EQ(pkDebuffs->GetVisibleSlotCount(), 9u) << "3 x 3 cells";
    EXPECT_EQ(pkFriends->GetAcceptFriendRequests(), 0);
    EXPECT_EQ(rkRecord.ucFriendListToggle, 0);
    // A second entry with the option unchanged leaves the friend option as it is.
    RunGameOperation(m_upGame.get(), GameOperation::kEntryWindows);
    EXPECT_EQ(pkFriends->GetAcceptFriendRequests(), 0);
    const std::vector<std::string>& kReported = GetReportedSeams();
    EXPECT_EQ(std::find(kReported.begin(), kReported.end(), "Windows set up on entering the world"), kReported.end());
    GetCharacterOptionRecord() = CharacterOptionRecord();
}

// Event 59 (an NPC script closing the house menus): the popup menu closes, the house
// information window's texts are emptied and the portal list window's list is left empty, even
// while the house still keeps its portals.
TEST_F(GameStateInstallTest, TheHouseMenusCloseEventEmptiesTheInformationAndThePortalList)
{
    mhInfoWin* pkInfo = MakeHousePanelWindows();
    ASSERT_NE(pkInfo, nullptr);
    auto* pkPortals = dynamic_cast<mhPortalListWin*>(W().m_pkMHPortalListWin);
    ASSERT_NE(pkPortals, nullptr);
    pkInfo->SetFields("Seaside", "Owner", "6", "Hello");
    GameMiniHouseState::Get().Reset();
    ASSERT_TRUE(GameMiniHouseState::Get().AddPortal(HousePortal{600, 7}));
    ASSERT_TRUE(pkPortals->AddEntry(7, 600));
    m_upGame->OnEvent(GameEventType::kMiniHouseInfoClear, 0, nullptr);
    for (uint32_t i = 0; i < 4; ++i)
        if (PgWinText* pkField = pkInfo->GetField(i))
            EXPECT_TRUE(pkField->GetText() == nullptr || pkField->GetText()[0] == '\0') << i;
    EXPECT_TRUE(pkPortals->GetEntries().empty());
    GameMiniHouseState::Get().Reset();
}

// Framework message 218 at a dice table: the reward money window opens with the money of the
// furniture item chosen in the room-edit window (the 64-bit amount at byte 30 of its record) in
// its four units, and keeps the item's place for the claim.
TEST_F(GameStateInstallTest, TheDiceRewardMessageShowsTheChosenItemsMoneyInItsFourUnits)
{
    // The window the set makes for the reward (kind 1), from the dice scenes' samples.
    ASSERT_TRUE(WriteSampleDiceScenes(os::ResolvePath(GetProgramDir())));
    PgWin*& rpkSlot = m_upGame->GetWindows().m_pkMHDiceRewardMoneyWin;
    if (rpkSlot == nullptr)
        rpkSlot = CreateRegisteredGameWindow("MHDiceMoneyWin", m_upGame.get(), 1);
    auto* pkWin = dynamic_cast<MHDiceMoneyWin*>(rpkSlot);
    ASSERT_NE(pkWin, nullptr);
    Inventory::Reset();
    ItemRecord kRecord{};
    kRecord[0] = 0x03;
    kRecord[1] = 0x10;
    const uint64_t ulMoney = 1234567890123ull;  // 12345 gems, 67 gold, 890 silver, 123 copper
    for (size_t i = 0; i < 8; ++i)
        kRecord[30 + i] = static_cast<uint8_t>(ulMoney >> (8 * i));
    ItemObjectPtr spItem(new ChargedValueItem(kRecord));
    ASSERT_TRUE(Inventory::Get().PlaceFurniture(kInvFurnitureC, 5, spItem.get()));
    const auto usPlace = static_cast<uint16_t>(kInvFurnitureC << 10 | 5);
    GameMiniHouseState::Get().usSelectedItemSlot = usPlace;
    EXPECT_TRUE(RunGameOperation(m_upGame.get(), GameOperation::kMiniHouseMessage, 218, 0));
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkWin));
    const char* apcUnits[4] = {"12345", "67", "890", "123"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        ASSERT_NE(pkWin->GetAmountText(i), nullptr) << i;
        EXPECT_STREQ(pkWin->GetAmountText(i)->GetText(), apcUnits[i]) << i;
    }
    EXPECT_EQ(pkWin->GetItemSlot(), usPlace);
    UiWindowManager::Get().CloseWindow(pkWin);
    // An empty place opens nothing.
    GameMiniHouseState::Get().usSelectedItemSlot = static_cast<uint16_t>(kInvFurnitureC << 10 | 6);
    EXPECT_TRUE(RunGameOperation(m_upGame.get(), GameOperation::kMiniHouseMessage, 218, 0));
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkWin));
    GameMiniHouseState::Get().Reset();
    Inventory::Reset();
}

// Each abnormal-state window writes its own place (every frame) and box (after a resize) into
// its own option values: kind 0 the first layout, kind 1 the second.
TEST_F(GameStateInstallTest, EachBuffWindowStoresItsPlaceAndBoxInItsOwnOptionValues)
{
    GameWindows& w = m_upGame->GetWindows();
    auto* pkBuffs = dynamic_cast<StatusbuffWin*>(w.m_pkStatusbuffWin);
    auto* pkDebuffs = dynamic_cast<StatusbuffWin*>(w.m_pkStatusbuffWin2);
    ASSERT_NE(pkBuffs, nullptr);
    ASSERT_NE(pkDebuffs, nullptr);
    const float fW = static_cast<float>(UiWindowManager::Get().GetScreenWidth());
    const float fH = static_cast<float>(UiWindowManager::Get().GetScreenHeight());
    ASSERT_GT(fW, 0.0f);
    CharacterOptionRecord& rkRecord = GetCharacterOptionRecord();
    rkRecord.kChat1 = {0.0f, 0.0f, 400, 20};
    rkRecord.kChat2 = {0.0f, 0.0f, 400, 20};
    pkBuffs->SetPosition(static_cast<int32_t>(fW / 2), static_cast<int32_t>(fH / 4));
    pkDebuffs->SetPosition(static_cast<int32_t>(fW / 4), static_cast<int32_t>(fH / 2));
    pkBuffs->Update(0.0f);
    pkDebuffs->Update(0.0f);
    EXPECT_NEAR(rkRecord.kChat1.fLeftFraction, 0.5f, 0.01f);
    EXPECT_NEAR(rkRecord.kChat1.fTopFraction, 0.25f, 0.01f);
    EXPECT_NEAR(rkRecord.kChat2.fLeftFraction, 0.25f, 0.01f);
    EXPECT_NEAR(rkRecord.kChat2.fTopFraction, 0.5f, 0.01f);

    pkDebuffs->SetBoxSize(60, 80);
    bool bHovered = false;
    pkDebuffs->ProcessMouse(bHovered);
    EXPECT_EQ(rkRecord.kChat2.usWidth, 60);
    EXPECT_EQ(rkRecord.kChat2.usHeight, 80);
    EXPECT_EQ(rkRecord.kChat1.usWidth, 400);
    EXPECT_EQ(rkRecord.kChat1.usHeight, 20);
    GetCharacterOptionRecord() = CharacterOptionRecord();
}

// On entering, a character the world manager stored no shortcuts for and of level 5 or less is
// new: the quest news opens and NPC 111 ("Elder Maren" of the sample tables, her face shown)
// speaks dialog 110, the welcome, with her "Farewell" button that ends the talk. Any other
// character enters without them.
TEST_F(GameStateInstallTest, ANewCharacterIsWelcomedByNpc111WithTheQuestNewsOnEntering)
{
    ASSERT_NO_FATAL_FAILURE(LoadSampleQuestData("WelcomeData"));
    auto* pkDialog = dynamic_cast<NPCDialogWin*>(W().m_pkNPCDialogWin);
    PgWin* pkNews = W().m_pkQuestNewsWin;
    ASSERT_NE(pkDialog, nullptr);
    ASSERT_NE(pkNews, nullptr);
    UiWindowManager& rkUi = UiWindowManager::Get();
    ReceivedSettings& rkSettings = ReceivedSettings::Get();

    const struct
    {
        const char* pcWhat;
        uint8_t ucStored;
        uint8_t ucLevel;
        bool bWelcome;
    } akCases[] = {
        {"shortcuts stored", 1, 1, false},
        {"nothing stored, level 6", 0, 6, false},
        {"nothing stored, level 5", 0, 5, true},
    };
    for (const auto& kCase : akCases)
    {
        rkUi.CloseWindow(pkDialog);
        rkUi.CloseWindow(pkNews);
        rkSettings.Reset();
        ByteReader kAnswer(&kCase.ucStored, 1);
        rkSettings.OnShortcut(kAnswer, kCase.ucLevel);
        m_upGame->Quests().ShowEntryQuestNotices();
        EXPECT_EQ(rkUi.IsOpen(pkDialog), kCase.bWelcome) << kCase.pcWhat;
        EXPECT_EQ(rkUi.IsOpen(pkNews), kCase.bWelcome) << kCase.pcWhat;
    }
    EXPECT_EQ(pkDialog->GetNpcId(), 111);
    ASSERT_NE(pkDialog->GetFace(), nullptr);
    EXPECT_TRUE(pkDialog->GetFace()->IsVisible()) << "Elder Maren's face picture";
    NPCDialogTextWin* pkText = pkDialog->GetTextWin();
    ASSERT_NE(pkText, nullptr);
    ASSERT_NE(pkText->GetBody(), nullptr);
    ASSERT_NE(pkText->GetBody()->GetBlock(0), nullptr);
    const std::string kShown = pkText->GetBody()->GetBlock(0)->GetText();
    EXPECT_NE(kShown.find("Welcome to Hollowmere"), std::string::npos) << kShown;
    EXPECT_NE(kShown.find("Elder Maren"), std::string::npos) << "the speaker named: " << kShown;
    EXPECT_EQ(pkText->GetDialogContext(), -1) << "no quest";
    ASSERT_EQ(pkText->GetMenuButtonCount(), 1u);
    EXPECT_EQ(pkText->GetMenuButton(0)->GetAction(), "close");
    rkUi.CloseWindow(pkDialog);
    rkUi.CloseWindow(pkNews);
    rkSettings.Reset();
    MobInfoTable::Release();
}

// The zone's answers reach the window set's own windows: a saved wing-stone place (6/21) and a
// wing-stone flight (6/23) with code 4417 mark the wing-stone window; the vault level (4/212) with
// flag 1 shows the vault window for the vault item in the bag; the reset before a move to another
// server hides the old server's windows.
TEST_F(GameStateInstallTest, TheZoneAnswersReachTheWingStoneAndVaultWindowsAndTheServerMoveResetsWindows)
{
    ResetReportedSeams();
    const auto Send = [this](int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(iDepartment, iCommand, kReader);
    };
    UiWindowManager& rkUi = UiWindowManager::Get();
    auto* pkWing = dynamic_cast<WingStoneWin*>(W().m_pkWingStoneWin);
    ASSERT_NE(pkWing, nullptr);
    Send(6, 21, {0x43, 0x11});
    Send(6, 23, {0x45, 0x11});
    EXPECT_FALSE(pkWing->IsPositionSaved());
    EXPECT_FALSE(pkWing->IsDestinationChosen());
    Send(6, 21, {0x41, 0x11});
    EXPECT_TRUE(pkWing->IsPositionSaved());
    EXPECT_FALSE(pkWing->IsDestinationChosen());
    Send(6, 23, {0x41, 0x11});
    EXPECT_TRUE(pkWing->IsDestinationChosen());

    // The vault level with flag 1: the vault window (made from the menu scenes) shown for the vault
    // item in the bag; flag 0, or no vault item, shows nothing.
    ASSERT_TRUE(WriteSampleMenuScenes(os::ResolvePath(GetProgramDir())));
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    PgWin* pkVault = W().m_pkMysteryVaultWin;
    ASSERT_NE(pkVault, nullptr);
    Send(4, 212, {1});
    EXPECT_FALSE(rkUi.IsOpen(pkVault)) << "no vault item in the bag";
    ItemObjectPtr spVault = CreateItemById(1104);
    ASSERT_NE(spVault, nullptr);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spVault.get(), 3));
    Send(4, 212, {0});
    EXPECT_FALSE(rkUi.IsOpen(pkVault));
    Send(4, 212, {1});
    EXPECT_TRUE(rkUi.IsOpen(pkVault));
    Inventory::Reset();

    // A move to another server: the quest-finish notice of the old server is hidden.
    PgWin* pkFinish = W().m_pkQuestFinishWin;
    ASSERT_NE(pkFinish, nullptr);
    rkUi.OpenWindow(pkFinish);
    pkFinish->SetVisible(true);
    m_upGame->Links().ResetWindowsOnServerLink();
    EXPECT_FALSE(pkFinish->IsVisible());
    EXPECT_TRUE(GetReportedSeams().empty());
}

// The goddess wing's place list (message 224) is a popup menu with a row per saved place; choosing
// row i posts message 225 + i, which makes that place the wing-stone window's choice.
TEST_F(GameStateInstallTest, ChoosingARowOfTheWingPlaceMenuChoosesThatPlaceInTheWingWindow)
{
    constexpr uint16_t kWing = 2016;
    ItemTableScope kTables({{kWing, 0, 1, "GoddessWing"}});
    ASSERT_TRUE(kTables.Ready());
    BuildItemNameIndex();
    struct NamesReleased
    {
        ~NamesReleased()
        {
            ReleaseItemNameMap();
            Inventory::Reset();
        }
    } kReleased;
    ItemObjectPtr spWing = CreateItemById(kWing);
    ASSERT_NE(spWing, nullptr);
    ItemRecord& rkRecord = spWing->GetRecordForChange();
    rkRecord[2] = 3;  // three places, all empty (map id -1)
    for (uint32_t i = 0; i < 3; ++i)
        SetRecordU16(rkRecord, 3 + 10 * i, 0xFFFF);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spWing.get(), 4));
    auto* pkWing = dynamic_cast<WingStoneWin*>(W().m_pkWingStoneWin);
    ASSERT_NE(pkWing, nullptr);
    UiWindowManager& rkUi = UiWindowManager::Get();

    m_upGame->OnFrameWorkMessage(224, 0, 0);
    StackPanelWin* pkPanel = m_upGame->Action().GetPopupMenuPanel();
    ASSERT_NE(pkPanel, nullptr);
    ASSERT_EQ(pkPanel->GetEntryCount(), 3u);
    const auto& kPopups = rkUi.GetPopupList();
    EXPECT_NE(std::find(kPopups.begin(), kPopups.end(), pkPanel), kPopups.end());
    auto* pkRow = dynamic_cast<PopupMenuItem*>(pkPanel->GetEntry(2));
    ASSERT_NE(pkRow, nullptr);
    EXPECT_EQ(pkWing->GetSelectedIndex(), 0);
    pkRow->OnClick();
    rkUi.ProcessEvents();
    EXPECT_EQ(pkWing->GetSelectedIndex(), 2);
}

// The NPC's menu (8/28) and the server's NPC text (27/12) open the window set's own NPC dialog: the
// text as many bytes as counted when the message holds them, shown as it stands (never as a
// format); a cut message opens nothing.
TEST_F(GameStateInstallTest, TheNpcMenuAndTheServersNpcTextOpenTheNpcDialog)
{
    ASSERT_NO_FATAL_FAILURE(LoadSampleQuestData("NpcTextData"));
    struct MobNamesReleased
    {
        ~MobNamesReleased() { MobInfoTable::Release(); }
    } kReleased;
    auto* pkDialog = dynamic_cast<NPCDialogWin*>(W().m_pkNPCDialogWin);
    ASSERT_NE(pkDialog, nullptr);
    UiWindowManager& rkUi = UiWindowManager::Get();
    ResetReportedSeams();
    const auto Send = [this](int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(iDepartment, iCommand, kReader);
    };
    const auto Shown = [pkDialog]() -> std::string {
        NPCDialogTextWin* pkText = pkDialog->GetTextWin();
        if (pkText == nullptr || pkText->GetBody() == nullptr || pkText->GetBody()->GetBlock(0) == nullptr ||
            pkText->GetBody()->GetBlock(0)->GetText() == nullptr)
            return "";
        return pkText->GetBody()->GetBlock(0)->GetText();
    };

    Send(8, 28, {111});
    EXPECT_FALSE(rkUi.IsOpen(pkDialog)) << "a cut message";
    Send(8, 28, {111, 0});
    EXPECT_TRUE(rkUi.IsOpen(pkDialog));
    rkUi.CloseWindow(pkDialog);

    const auto Text = [](uint8_t ucCount, const std::string& kBytes) {
        std::vector<uint8_t> kBody = {111, 0, ucCount};
        kBody.insert(kBody.end(), kBytes.begin(), kBytes.end());
        return kBody;
    };
    Send(27, 12, Text(200, "short"));
    EXPECT_FALSE(rkUi.IsOpen(pkDialog)) << "fewer bytes than counted";
    Send(27, 12, Text(5, "hello world"));
    EXPECT_TRUE(rkUi.IsOpen(pkDialog));
    EXPECT_EQ(Shown(), "hello");
    Send(27, 12, Text(4, "%s%n"));
    EXPECT_EQ(Shown(), "%s%n");
    rkUi.CloseWindow(pkDialog);
    EXPECT_TRUE(GetReportedSeams().empty());
}

// A character coming into the house (35/12) is kept with its value among the world's house
// characters, and the house panel's information page lists it with that value beside its name;
// leaving (35/13) drops the value (the list shows 0 again).
TEST_F(GameStateInstallTest, AVisitorsValueFromTheHouseShowsBesideItsNameOnTheHousePanel)
{
    mhInfoWin* pkInfo = MakeHousePanelWindows();
    ASSERT_NE(pkInfo, nullptr);
    ASSERT_NE(pkInfo->GetList(), nullptr);
    CharMgr::Get().Reset();
    constexpr uint16_t kGuest = 0x3001;
    const auto ShownValue = [pkInfo]() -> std::string {
        const SlideListWin* pkList = pkInfo->GetList();
        for (uint32_t uiRow = 0; uiRow < pkList->GetRowCount(); ++uiRow)
            if (const char* pcName = pkList->GetCellText(uiRow, 0); pcName != nullptr && std::string(pcName) == "Brenna")
            {
                const char* pcValue = pkList->GetCellText(uiRow, 1);
                return pcValue != nullptr ? pcValue : "";
            }
        return "no row";
    };
    ComesIntoTheHouse(kGuest, "Brenna", 2);
    EXPECT_EQ(WorldMap::Get().GetMiniHouse().GetHouseCharFlag(kGuest), 2);
    EXPECT_EQ(ShownValue(), "2");
    EXPECT_EQ(pkInfo->GetPlayerCount(), 1);
    const uint8_t aucOut[2] = {static_cast<uint8_t>(kGuest), static_cast<uint8_t>(kGuest >> 8)};
    ByteReader kOut(aucOut, sizeof(aucOut));
    m_upGame->OnPacket(35, 13, kOut);
    EXPECT_EQ(WorldMap::Get().GetMiniHouse().GetHouseCharFlag(kGuest), 0);
    EXPECT_EQ(ShownValue(), "0");
    CharMgr::Get().Reset();
    GameMiniHouseState::Get().Reset();
}

// A map change out of a house (6/9 while the map is not an ordinary one) closes the house panel's
// shown page and the furniture mouse control; on an ordinary map the page stays.
TEST_F(GameStateInstallTest, AMapChangeOutOfAHouseClosesItsPanelPage)
{
    // The furniture mouse control comes with the house inventory's scenes.
    ASSERT_TRUE(WriteSampleHouseInventoryScenes(os::ResolvePath(GetProgramDir())));
    ASSERT_NE(MakeHousePanelWindows(), nullptr);
    struct Restore
    {
        ~Restore() { WorldMap::Get().mapKind = 0; }
    } kRestore;
    const uint8_t aucLink[10] = {1, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0};
    for (const uint8_t ucMapKind : {uint8_t(0), uint8_t(5)})
    {
        WorldMap::Get().mapKind = ucMapKind;
        m_upGame->MiniHouse().ShowMiniHouseTab(3);
        PgWin* pkPage = W().m_pkMHShownInfoWin;
        ASSERT_NE(pkPage, nullptr);
        ASSERT_TRUE(IsShown(pkPage));
        ASSERT_NE(W().m_pkMHMouseControlWin, nullptr);
        UiWindowManager::Get().OpenWindow(W().m_pkMHMouseControlWin);
        ByteReader kLink(aucLink, sizeof(aucLink));
        m_upGame->OnPacket(6, 9, kLink);
        if (ucMapKind == 0)
        {
            EXPECT_TRUE(IsShown(pkPage)) << "an ordinary map keeps the page";
            m_upGame->MiniHouse().CloseMHInfoPanel(true);
            continue;
        }
        EXPECT_FALSE(IsShown(pkPage));
        EXPECT_EQ(W().m_pkMHShownInfoWin, nullptr);
        EXPECT_FALSE(IsOpen(W().m_pkMHMouseControlWin));
    }
}

// A map change (4/79) closes the shown private store window, empties and hides both ranking
// windows, stops auto-run and leaves the action state at 0.
TEST_F(GameStateInstallTest, AMapChangeClosesTheStoreAndEmptiesTheRankings)
{
    auto* pkTable = dynamic_cast<PkKqRankingWin*>(W().m_pkPkKqRankingWin);
    auto* pkBoard = dynamic_cast<PkRealTiemRankWin*>(W().m_pkPkRealTiemRankWin);
    ASSERT_NE(pkTable, nullptr);
    ASSERT_NE(pkBoard, nullptr);
    ASSERT_NE(W().m_pkPrivateStoreWin, nullptr);
    std::vector<uint8_t> kRanking = {1, 9, 0, 0, 0};
    const char acName[16] = {'A', 'l', 'd', 'a'};
    kRanking.insert(kRanking.end(), acName, acName + 16);
    kRanking.insert(kRanking.end(), {0, 0, 10, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0});
    ByteReader kRankReader(kRanking.data(), kRanking.size());
    m_upGame->Events().On_NC_KQ_RANKING_CMD(kRankReader);
    std::vector<uint8_t> kScore(18, 0);
    kScore[0] = 1;
    kScore.insert(kScore.end(), acName, acName + 16);
    kScore.insert(kScore.end(), {16, 0, 0, 0, 20, 0, 0, 0, 24, 0, 0, 0});
    ByteReader kScoreReader(kScore.data(), kScore.size());
    m_upGame->Events().On_NC_KQ_REALTIMERANK_CMD(kScoreReader);
    ASSERT_TRUE(IsShown(pkTable));
    ASSERT_EQ(pkTable->GetList()->GetRowCount(), 1u);
    ASSERT_TRUE(pkBoard->IsVisible());
    m_upGame->OnFrameWorkMessage(153, 0, 0);
    ASSERT_TRUE(IsShown(W().m_pkPrivateStoreWin));
    m_upGame->Action().SetAutoRun(true);
    m_upGame->Action().SetActionMode(3);

    const uint8_t aucLink[10] = {1, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0};
    ByteReader kLink(aucLink, sizeof(aucLink));
    m_upGame->OnPacket(4, 79, kLink);
    EXPECT_FALSE(IsShown(W().m_pkPrivateStoreWin));
    EXPECT_FALSE(IsShown(pkTable));
    EXPECT_EQ(pkTable->GetList()->GetRowCount(), 0u);
    EXPECT_FALSE(pkBoard->IsVisible());
    EXPECT_TRUE(pkBoard->GetRecords().empty());
    EXPECT_FALSE(m_upGame->Action().IsAutoRun());
    EXPECT_EQ(m_upGame->Action().GetActionMode(), 0);
    UiWindowManager::Get().CloseWindow(W().m_pkPrivateStoreWin);
}

// The house information (35/11) fills the information window: the first seat's character as the
// owner, the house name and the visitor limit beside the player count, over whatever the window
// showed before (a visit through a town portal puts the portal's house name there). A new name
// (35/48) and limit (35/52) show at once.
TEST_F(GameStateInstallTest, TheHouseInformationFillsTheInformationWindow)
{
    mhInfoWin* pkInfo = MakeHousePanelWindows();
    ASSERT_NE(pkInfo, nullptr);
    for (uint32_t ui = 0; ui < 3; ++ui)
        ASSERT_NE(pkInfo->GetField(ui), nullptr) << ui;
    pkInfo->SetFields("Portal House", "Portal House", "", "");
    CharMgr::Get().Reset();
    constexpr uint16_t kOwner = 0x3002;
    ComesIntoTheHouse(kOwner, "Aldric", 1);
    std::vector<uint8_t> kInfo(143, 0);
    kInfo[0] = 4481 & 0xFF;
    kInfo[1] = 4481 >> 8;
    kInfo[4] = 2;  // visitors at most
    const char acName[] = "Sample Cottage";
    std::memcpy(&kInfo[6], acName, sizeof(acName) - 1);
    kInfo[140] = 0;  // the owner's seat
    kInfo[141] = static_cast<uint8_t>(kOwner);
    kInfo[142] = static_cast<uint8_t>(kOwner >> 8);
    ByteReader kAnswer(kInfo.data(), kInfo.size());
    m_upGame->OnPacket(35, 11, kAnswer);
    EXPECT_TRUE(pkInfo->IsVisible()) << "tab 0 shown";
    EXPECT_STREQ(pkInfo->GetField(0)->GetText(), "Aldric");
    EXPECT_STREQ(pkInfo->GetField(1)->GetText(), "Sample Cottage");
    EXPECT_STREQ(pkInfo->GetField(2)->GetText(), "1/2");
    const char acRenamed[] = "Hillside Den";
    ByteReader kName(reinterpret_cast<const uint8_t*>(acRenamed), sizeof(acRenamed) - 1);
    m_upGame->OnPacket(35, 48, kName);
    EXPECT_STREQ(pkInfo->GetField(1)->GetText(), "Hillside Den");
    const uint8_t ucLimit = 6;
    ByteReader kLimit(&ucLimit, 1);
    m_upGame->OnPacket(35, 52, kLimit);
    EXPECT_STREQ(pkInfo->GetField(2)->GetText(), "1/6");
    UiWindowManager::Get().CloseWindow(pkInfo);
    CharMgr::Get().Reset();
    GameMiniHouseState::Get().Reset();
}

// Inside a house the frame marks the piece whose furniture item an inventory's item tooltip shows
// (the world's info mark names the piece's handle from the item's record); another item, a hidden
// tooltip, a map outside a house or the tooltip of a room edit cell (whose click opens the piece's
// menu only when it is not the marked one) leave no mark.
TEST_F(GameStateInstallTest, ThePieceOfTheFurnitureItemUnderTheItemTooltipIsMarkedInTheRoom)
{
    // The house's windows, made again with their scenes.
    ASSERT_TRUE(WriteSampleHouseInventoryScenes(os::ResolvePath(GetProgramDir())));
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    ASSERT_NE(W().m_pkMHEditRoomWin, nullptr);
    constexpr uint16_t kChair = 7101;
    constexpr uint16_t kPebble = 7102;
    ItemTableScope kItems({{kChair, 18, 1, "Armchair"}, {kPebble, 18, 1, "Pebble"}});
    ASSERT_TRUE(kItems.Ready());
    DataTableWriter kRows(MiniHouseFurnitureTable::kLayoutId);
    const std::vector<uint8_t> kChairRow = sample_minihouse::FurnitureRow(1, "Armchair", "Armchair", 0, 1, 0, 1, 1);
    ASSERT_TRUE(kRows.AddRow(kChairRow.data(), kChairRow.size()));
    const std::string kRowPath = os::ResolvePath(GetProgramDir()) + "MiniHouseFurniture.qzt";
    ASSERT_TRUE(kRows.WriteFile(kRowPath.c_str()));
    ASSERT_TRUE(MiniHouseFurnitureTable::Load(kRowPath.c_str()));
    ItemToolTipWin* pkTip = GetItemToolTipWin();
    ASSERT_NE(pkTip, nullptr);
    MiniHouseWorld& rkHouse = WorldMap::Get().GetMiniHouse();
    const auto Item = [](uint16_t usItem, uint16_t usPlaced) {
        ItemRecord kRecord{};
        SetRecordU16(kRecord, 0, usItem);
        SetRecordU16(kRecord, 3, usPlaced);
        return CreateItemFromRecord(kRecord);
    };
    const struct
    {
        const char* pcWhat;
        uint8_t ucHouseMode;
        uint16_t usItem;
        uint16_t usPlaced;
        bool bShown;
        bool bEditRoom;
        int32_t iMark;
    } akCases[] = {
        {"the placed chair in the house", 1, kChair, 0x0203, true, false, 0x0203},
        {"another placed chair", 1, kChair, 0x0011, true, false, 0x0011},
        {"the tooltip gone", 1, kChair, 0x0011, false, false, -1},
        {"a pebble", 1, kPebble, 0x0203, true, false, -1},
        {"the chair in the bag", 1, kChair, 0xFFFF, true, false, -1},
        {"outside a house", 0, kChair, 0x0203, true, false, -1},
        {"a room edit cell", 1, kChair, 0x0203, true, true, -1},
    };
    for (const auto& kCase : akCases)
    {
        WorldMap::Get().miniHouseMode = kCase.ucHouseMode;
        const ItemObjectPtr spItem = Item(kCase.usItem, kCase.usPlaced);
        ASSERT_TRUE(spItem) << kCase.pcWhat;
        PgWin* pkControl = kCase.bEditRoom ? W().m_pkMHEditRoomWin : W().m_pkInventoryWin;
        ASSERT_TRUE(ShowItemTooltip(pkControl, spItem.get())) << kCase.pcWhat;
        pkTip->SetVisible(kCase.bShown);
        RunGameStep(m_upGame.get(), GameStep::kFurnitureHighlight, 0.0f);
        EXPECT_EQ(rkHouse.GetInfoMarkHandle(), kCase.iMark) << kCase.pcWhat;
        EXPECT_EQ(rkHouse.IsInfoMarkActive(), kCase.iMark != -1) << kCase.pcWhat;
    }
    pkTip->SetVisible(false);
    RunGameStep(m_upGame.get(), GameStep::kFurnitureHighlight, 0.0f);
    WorldMap::Get().miniHouseMode = 0;
    MiniHouseFurnitureTable::Release();
}

TEST_F(GameStateInstallTest, EnteringTheWorldFiresTheFirstTipAndTheMarksClickOpensItsWindow)
{
    auto* pkTips = dynamic_cast<NewbieToolTipWin*>(m_upGame->GetWindows().m_pkNewbieToolTipWin);
    ASSERT_NE(pkTips, nullptr);
    GetCharacterOptionRecord().uiTipBits = 0xFFFFFFFEu;
    RunGameOperation(m_upGame.get(), GameOperation::kEntryWindows);
    EXPECT_EQ(pkTips->GetTipState(1), 0);
    EXPECT_EQ(GetCharacterOptionRecord().uiTipBits & 2u, 0u) << "tip 1 saved as shown";
    EXPECT_EQ(pkTips->GetTipState(2), 1);
    EXPECT_TRUE(pkTips->IsTipWaiting());
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkTips));
    RunGameOperation(m_upGame.get(), GameOperation::kWorldObjectClicked, 10, 0);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkTips));
    EXPECT_FALSE(pkTips->IsTipWaiting());
    EXPECT_TRUE(pkTips->GetMarkerNode()->GetAppCulled());
    // Opening the inventory fires tip 4 once.
    m_upGame->Interface().ToggleInventoryWin();
    EXPECT_EQ(pkTips->GetTipState(4), 0);
    GetCharacterOptionRecord() = CharacterOptionRecord();
}

TEST_F(GameStateInstallTest, TheWorldsEventsFireTheirPendingTipsOnce)
{
    auto* pkTips = dynamic_cast<NewbieToolTipWin*>(m_upGame->GetWindows().m_pkNewbieToolTipWin);
    ASSERT_NE(pkTips, nullptr);
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetHandle(1);
    g_PKMAINCHAR->SetName("Hero");
    auto* pkFoe = new Char();
    pkFoe->SetName("Foe");
    pkFoe->SetHandle(7);
    pkFoe->SetActMode(5);
    CharMgr::Get().Register(pkFoe, false);
    auto* pkNpc = new Char();
    pkNpc->SetKind(4);
    pkNpc->SetHandle(8);
    CharMgr::Get().Register(pkNpc, false);
    GetCharacterOptionRecord().uiTipBits = 0xFFFFFFFEu;
    RunGameOperation(m_upGame.get(), GameOperation::kEntryWindows);
    auto Hand = [this](int iDepartment, int iCommand, std::vector<uint8_t> kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(iDepartment, iCommand, kReader);
    };
    // A quest page of value 202 (17/1: quest, kind 2, value, flag 0, dialog, code).
    const std::vector<uint8_t> kQuestPage = {5, 0, 2, 0, 0, 0, 202, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    struct Case
    {
        int32_t iTip;
        std::function<void()> kEvent;
    };
    const Case akCases[] = {
        {2, [] { g_PKMAINCHAR->StopMove(0); }},
        // The attack request (9/43) raises tip 4 only in battle stance.
        {4,
         [&] {
             g_PKMAINCHAR->SetBattleStance(0);
             m_upGame->Action().SendDept9Cmd43();
             EXPECT_EQ(pkTips->GetTipState(4), 1) << "not in battle stance";
             g_PKMAINCHAR->SetBattleStance(1);
             m_upGame->Action().SendDept9Cmd43();
         }},
        // 9/12: the own level rises to 2.
        {3, [&] { Hand(9, 12, {2}); }},
        {5, [&] { Hand(17, 1, kQuestPage); }},
        {6, [&] { m_upGame->Npc().OpenNpcItemWin(); }},
        {7, [&] { g_PKMAINCHAR->SelectTarget(pkFoe); }},
        // 9/74: the foe (7) gives up its attack on the own character (1).
        {8, [&] { Hand(9, 74, {7, 0, 1, 0}); }},
        // 9/12: the own level rises to 3 (level 4 raises nothing).
        {9,
         [&] {
             Hand(9, 12, {4});
             EXPECT_EQ(pkTips->GetTipState(9), 1) << "level 4";
             Hand(9, 12, {3});
         }},
        // 24/4: the second title gained (the first one raises nothing).
        {10, [&] { Hand(24, 4, {3, 1}); }},
        // The pointer rests on an NPC.
        {11,
         [&] {
             const auto kSaved = GetGameSeams().kPickObjectUnderCursor;
             GetGameSeams().kPickObjectUnderCursor = [pkNpc](GameFrameWork*, Char*& rpkChar, uint16_t& rusItem) {
                 rpkChar = pkNpc;
                 rusItem = 0;
                 return int32_t(1);
             };
             m_upGame->Action().UpdateGameLogic(0.0f);
             GetGameSeams().kPickObjectUnderCursor = kSaved;
         }},
        // 4/77: the own character died.
        {12, [&] { Hand(4, 77, {1, 0}); }},
    };
    Hand(24, 4, {2, 1});
    EXPECT_EQ(pkTips->GetTipState(10), 1) << "the first title raises no tip";
    for (const Case& kCase : akCases)
    {
        EXPECT_EQ(pkTips->GetTipState(kCase.iTip), 1) << kCase.iTip;
        kCase.kEvent();
        EXPECT_EQ(pkTips->GetTipState(kCase.iTip), 0) << kCase.iTip;
        EXPECT_EQ(GetCharacterOptionRecord().uiTipBits >> kCase.iTip & 1u, 0u) << "saved as shown: " << kCase.iTip;
    }
    // A tip already shown is not raised again (the window would flip it back to pending).
    g_PKMAINCHAR->StopMove(0);
    EXPECT_EQ(pkTips->GetTipState(2), 0);
    GetCharacterOptionRecord() = CharacterOptionRecord();
    CharMgr::Get().Reset();
}

TEST_F(GameStateInstallTest, TheFullMapMakesTheWorldMapThroughTheRegistry)
{
    auto* pkWorld = dynamic_cast<WorldMapWin*>(m_upGame->Maps().CreateWorldMapWin());
    ASSERT_NE(pkWorld, nullptr);
    EXPECT_NE(pkWorld->GetMapName(), nullptr);
    UiWindowManager::Get().DestroyWindow(pkWorld);
}

TEST_F(GameStateInstallTest, TheKingdomQuestTimeMessageStartsTheTimeWindowsCountdown)
{
    ASSERT_NE(dynamic_cast<KQuestTimeWin*>(W().m_pkKQuestTimeWin), nullptr);
    const auto Time = [this](std::vector<uint8_t> kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->Events().On_NC_MISC_KQTIME_CMD(kReader);
        return KingdomQuestTimeLeft();
    };
    KingdomQuestTimeLeft() = 0;
    // Kind 1: 300 seconds left; another kind or a short message leaves the time.
    EXPECT_EQ(Time({1, 0x2C, 0x01}), 300u);
    EXPECT_EQ(Time({2, 0x10, 0x00}), 300u);
    EXPECT_EQ(Time({1, 0x10}), 300u);
    KingdomQuestTimeLeft() = 0;
}

// The time-left message (22/34) counts down the time between its two 16-bit values: end - now,
// 0 when the end is not after now; a short message leaves the time.
TEST_F(GameStateInstallTest, TheKingdomQuestTimeLeftIsTheEndLessNowAndNeverBelowZero)
{
    ASSERT_NE(dynamic_cast<KQuestTimeWin*>(W().m_pkKQuestTimeWin), nullptr);
    const auto TimeLeft = [this](std::vector<uint8_t> kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(22, 34, kReader);
        return KingdomQuestTimeLeft();
    };
    KingdomQuestTimeLeft() = 7;
    EXPECT_EQ(TimeLeft({0x10, 0x00, 0x2C, 0x01}), 300u - 16u);
    EXPECT_EQ(TimeLeft({0x2C, 0x01, 0x10, 0x00}), 0u) << "an end below now shows 0";
    KingdomQuestTimeLeft() = 7;
    EXPECT_EQ(TimeLeft({0x05, 0x00, 0x05, 0x00}), 0u);
    KingdomQuestTimeLeft() = 7;
    EXPECT_EQ(TimeLeft({0x05, 0x00, 0x09}), 7u);
    KingdomQuestTimeLeft() = 0;
}

TEST_F(GameStateInstallTest, TheDisplayMessagesLayTheWindowsOutAgainAndEscapeWithoutARepairIsNoMissingPart)
{
    using namespace game_window_set_tests;
    ResetReportedSeams();
    PgWin* pkStatus = W().m_pkStatusWin;
    ASSERT_NE(pkStatus, nullptr);
    // Message 135 (and every display size, 137-150) lays the windows out for the screen: the status
    // window moved away goes back to its place at the top left.
    for (const int32_t iMessage : {135, 138})
    {
        pkStatus->SetPosition(300, 200);
        m_upGame->OnFrameWorkMessage(static_cast<uintptr_t>(iMessage), 0, 0);
        EXPECT_EQ(pkStatus->GetY(), 0) << iMessage;
        EXPECT_LT(pkStatus->GetX(), 300) << iMessage;
    }
    // Escape while no repair kit is targeting: not taken, and no part is missing for it.
    EXPECT_FALSE(RunGameOperation(m_upGame.get(), GameOperation::kEscapeRepairTargeting));
    for (const std::string& kSeam : GetReportedSeams())
        ADD_FAILURE() << "reported as not built: " << kSeam;
}

// A display mode applied during play: the frame lays the windows out again for the new screen.
// Once the first entry of the run is done the heads-up windows (status, quick-slot bar) go to their
// defaults on it and the others keep their remembered places; before it every window keeps its
// remembered place. A mode applied before the windows were placed (the start in full screen) is the
// screen they stand on: the entry's placement leaves the frame nothing to lay out again.
TEST_F(GameStateInstallTest, AnAppliedDisplayModeLaysTheHeadsUpWindowsOutForTheNewScreen)
{
    PgWin* pkStatus = W().m_pkStatusWin;
    PgWin* pkInventory = W().m_pkInventoryWin;
    PgWin* pkChat = W().m_pkChatDisplayWin;
    ASSERT_NE(pkStatus, nullptr);
    ASSERT_NE(pkInventory, nullptr);
    ASSERT_NE(pkChat, nullptr);
    AppGlobals& rkGlobals = GetAppGlobals();
    for (const uint8_t ucEntered : {uint8_t{1}, uint8_t{0}})
    {
        pkStatus->SetPosition(300, 200);
        pkInventory->SetPosition(500, 100);
        pkChat->SetPosition(40, 50);
        // Remembered places are fractions of the screen they were taken on.
        const int32_t iSavedW = static_cast<int32_t>(UiWindowManager::Get().GetScreenWidth());
        const int32_t iSavedH = static_cast<int32_t>(UiWindowManager::Get().GetScreenHeight());
        m_upGame->Interface().SaveAllWindowPositions();
        GameFrameWork::GameEnteredFlag() = ucEntered;
        UiWindowManager::Get().ApplyDisplaySize(1200, 900, 900);
        rkGlobals.iDisplayWidth = 1200;
        rkGlobals.iDisplayHeight = 900;
        rkGlobals.bDisplayModeApplied = true;
        RunGameStep(m_upGame.get(), GameStep::kDisplayRelayout, 0.0f);
        EXPECT_FALSE(rkGlobals.bDisplayModeApplied);
        EXPECT_EQ(pkInventory->GetX(), 500 * 1200 / iSavedW) << int{ucEntered};
        EXPECT_EQ(pkInventory->GetY(), 100 * 900 / iSavedH) << int{ucEntered};
        if (ucEntered != 0)
        {
            EXPECT_EQ(pkStatus->GetY(), 0);
            EXPECT_LT(pkStatus->GetX(), 300);
            EXPECT_EQ(pkChat->GetY(), 648) << "the chat window at 0.72 of the new screen's height";
        }
        else
        {
            EXPECT_EQ(pkStatus->GetX(), 300 * 1200 / iSavedW);
            EXPECT_EQ(pkStatus->GetY(), 200 * 900 / iSavedH);
            EXPECT_EQ(pkChat->GetY(), 50 * 900 / iSavedH);
        }
    }

    GameFrameWork::GameEnteredFlag() = 1;
    rkGlobals.bDisplayModeApplied = true;
    m_upGame->Interface().PlaceWindowsOnEntry();
    pkStatus->SetPosition(300, 200);
    m_upGame->Interface().SaveAllWindowPositions();
    RunGameStep(m_upGame.get(), GameStep::kDisplayRelayout, 0.0f);
    EXPECT_EQ(pkStatus->GetX(), 300);
    EXPECT_EQ(pkStatus->GetY(), 200);
}

// The eight sub-bars built from the bar scene share two root names; the window set names each
// after its orientation and index, so that their remembered places are eight entries and each bar
// comes back where the player left it.
TEST_F(GameStateInstallTest, EachQuickSlotSubBarKeepsItsOwnPlaceAcrossALeaveAndAnEntry)
{
    ASSERT_TRUE(WriteSampleQuickSlotScenes(os::ResolvePath(GetProgramDir())));
    m_upGame->Interface().ClearGameWindows();
    ClearWindowPositions();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    const auto Bars = [this] {
        std::vector<std::pair<std::string, PgWin*>> kBars;
        for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
        {
            kBars.emplace_back("ShortCutSubWin" + std::to_string(i), W().m_apkShortCutSubWin[i]);
            kBars.emplace_back("ShortCutSubWinV" + std::to_string(i), W().m_apkShortCutSubWinV[i]);
        }
        return kBars;
    };
    int32_t iPlace = 0;
    for (const auto& [kName, pkBar] : Bars())
    {
        ASSERT_NE(dynamic_cast<ShortCutWin*>(pkBar), nullptr) << kName;
        EXPECT_STREQ(pkBar->GetName(), kName.c_str());
        // Eighths of the 1000 x 800 screen, which the fractions keep exactly.
        pkBar->SetPosition(125 * iPlace, 100 * iPlace);
        ++iPlace;
    }
    m_upGame->Interface().SaveAllWindowPositions();
    std::set<std::string> kSaved;
    for (const WindowPositionEntry& kEntry : GetWindowPositions())
        kSaved.insert(kEntry.kName);
    for (const auto& [kName, pkBar] : Bars())
        EXPECT_EQ(kSaved.count(kName), 1u) << kName << " has no place of its own";

    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    iPlace = 0;
    for (const auto& [kName, pkBar] : Bars())
    {
        ASSERT_NE(pkBar, nullptr) << kName;
        EXPECT_EQ(pkBar->GetX(), 125 * iPlace) << kName;
        EXPECT_EQ(pkBar->GetY(), 100 * iPlace) << kName;
        ++iPlace;
    }
}

// The chat windows' requests reach the servers through the state: the name menu's report of a
// character (2/95 on the world session, the name in its zero-filled 16-byte field; an empty name
// sends nothing) and the emote menu's entry 59 + n, the action window's action n (8/32 with its
// row's id on the zone), over the sample data set's actions.
TEST_F(GameStateInstallTest, TheChatWindowsReportAndEmoteEntriesReachTheServers)
{
    const std::string kData = os::ResolvePath(GetProgramDir()) + "SampleDataSet/";
    ASSERT_TRUE(testfolders::CopyWrittenOnce("sample data set", kData,
                                             [](const std::string& kWritten) { return WriteSampleDataSet(kWritten); }));
    ASSERT_TRUE(ActionViewInfoTable::Load((kData + ActionViewInfoTable::kFileName).c_str()));
    struct TableReset
    {
        ~TableReset() { ActionViewInfoTable::Release(); }
    } kTableReset;
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    ASSERT_NE(dynamic_cast<ActionWin*>(W().m_pkActionWin), nullptr);
    ChatWindowOwner* pkChat = &m_upGame->Chat();
    ResetReportedSeams();
    // Wave (1) and Bow (2); no third action.
    for (uint32_t uiEntry : {59u, 60u, 61u})
        pkChat->UseAction(uiEntry - 59);
    pkChat->SendReportCharacter("Brenna");
    pkChat->SendReportCharacter("");
    NetworkManager::Instance().GetCurrentSession()->Flush();
    NetworkManager::Instance().GetWorldSession()->Flush();
    const auto Frame = [](int iDepartment, int iCommand, std::vector<uint8_t> kBody) {
        const uint16_t usOpcode = static_cast<uint16_t>(iDepartment << 10 | iCommand);
        kBody.insert(kBody.begin(), {uint8_t(usOpcode & 0xFF), uint8_t(usOpcode >> 8)});
        return kBody;
    };
    std::vector<uint8_t> kName(16, 0);
    std::memcpy(kName.data(), "Brenna", 6);
    const std::vector<std::vector<uint8_t>> kActions = {Frame(8, 32, {1}), Frame(8, 32, {2})};
    const std::vector<std::vector<uint8_t>> kReports = {Frame(2, 95, kName)};
    const auto Of = [](const std::vector<std::vector<uint8_t>>& kFrames, int iDepartment) {
        std::vector<std::vector<uint8_t>> kOut;
        for (const auto& kFrame : kFrames)
            if (kFrame.size() >= 2 && (kFrame[1] >> 2) == iDepartment)
                kOut.push_back(kFrame);
        return kOut;
    };
    EXPECT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            return Of(DecodeClientFrames(m_kZone.Received(), 0x0101), 8).size() >= kActions.size() &&
                   !Of(DecodeClientFrames(m_kWorld.Received(), 0x0202), 2).empty();
        },
        3000));
    EXPECT_EQ(Of(DecodeClientFrames(m_kZone.Received(), 0x0101), 8), kActions);
    EXPECT_EQ(Of(DecodeClientFrames(m_kWorld.Received(), 0x0202), 2), kReports);
    for (const std::string& kSeam : GetReportedSeams())
        ADD_FAILURE() << "reported as not built: " << kSeam;
}

TEST_F(GameStateInstallTest, AnActionInAQuickSlotIsUsedThroughTheActionWindowByItsRowsType)
{
    using namespace game_window_set_tests;
    // Emotes: the HP stone (id 1) and sit (2); actions: dance (20) and wave (21) with its linked
    // row (30); a premium action (40). The window is made again to take the rows.
    struct Row
    {
        uint8_t ucId;
        const char* pcName;
        int16_t sLinked;
        uint32_t uiGroup;
    };
    const Row akRows[] = {{1, "HPStone", -1, 0}, {2, "sit", -1, 0}, {20, "dance", -1, 1},
                          {21, "wave", -1, 1},   {30, "wave2", 21, 1}, {40, "gift", -1, 2}};
    DataTableWriter kWriter(ActionViewInfoTable::kLayoutId);
    for (const Row& kRow : akRows)
        kWriter.AddRow(TableRowBuilder()
                           .PutU8(kRow.ucId)
                           .PutText(kRow.pcName, 32)
                           .PutText(kRow.pcName, 32)
                           .PutU16(static_cast<uint16_t>(kRow.sLinked))
                           .PutText("Action000", 32)
                           .PutU16(0)
                           .PutU32(kRow.uiGroup));
    const std::string kTable = os::ResolvePath((std::string(GetResSystemPath()) + "/ActionViewInfo.qzt").c_str());
    ASSERT_TRUE(kWriter.WriteFile(kTable.c_str()));
    ASSERT_TRUE(ActionViewInfoTable::Load(kTable.c_str()));
    struct TableReset
    {
        ~TableReset()
        {
            ActionViewInfoTable::Release();
            ShortcutData::Reset();
            CharMgr::Get().Reset();
        }
    } kTableReset;
    ASSERT_TRUE(WriteSampleQuickSlotScenes(os::ResolvePath(GetProgramDir())));
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    auto* pkBar = dynamic_cast<ShortCutWin*>(W().m_pkShortCutWin);
    ASSERT_NE(pkBar, nullptr);
    ASSERT_NE(dynamic_cast<ActionWin*>(W().m_pkActionWin), nullptr);
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    PlayerCharData::Get().SetMaxHP(100);
    PlayerCharData::Get().SetHP(40);
    PlayerCharData::Get().SetHPStoneCount(3);

    // Entries {action id, origin, code}: the code is the button of the row's group, or the
    // premium slot. The last three name a slot past the 42, a code past the emotes and no row.
    const std::array<std::array<uint32_t, 3>, 6> aauiEntries = {
        {{1, 0, 0}, {21, 1, 1}, {40, 21, 5}, {40, 21, 42}, {1, 0, 18}, {77, 0, 0}}};
    for (uint32_t i = 0; i < aauiEntries.size(); ++i)
    {
        NiRefPtr<ActionShortcut> spEntry = new ActionShortcut();
        spEntry->m_auiValues = aauiEntries[i];
        ShortcutData::Get().SetEntry(spEntry.get(), i);
    }
    pkBar->RefreshSlots();
    const auto Sent = [this](size_t uiAtLeast) {
        NetworkManager::Instance().GetCurrentSession()->Flush();
        std::vector<std::vector<uint8_t>> kActions;
        LoopbackPeer::WaitFor(
            [&] {
                kActions.clear();
                for (const auto& kFrame : DecodeClientFrames(m_kZone.Received(), 0x0101))
                    if (kFrame.size() >= 2 && ((kFrame[1] >> 2) == 8 || (kFrame[1] >> 2) == 20))
                        kActions.push_back(kFrame);
                return kActions.size() >= uiAtLeast;
            },
            3000);
        return kActions;
    };
    const auto Frame = [](int iDepartment, int iCommand, std::vector<uint8_t> kBody) {
        const uint16_t usOpcode = static_cast<uint16_t>(iDepartment << 10 | iCommand);
        kBody.insert(kBody.begin(), {uint8_t(usOpcode & 0xFF), uint8_t(usOpcode >> 8)});
        return kBody;
    };
    // The HP stone (20/7), the wave sent as its linked row (8/32, 30) and premium slot 5 (8/103).
    const std::vector<std::vector<uint8_t>> kExpected = {Frame(20, 7, {}), Frame(8, 32, {30}), Frame(8, 103, {5})};

    // A right click on the bar's slot: the slot's use command by the row's type.
    ResetReportedSeams();
    for (uint32_t uiSlot = 0; uiSlot < aauiEntries.size(); ++uiSlot)
        pkBar->OnCommand(pkBar->GetSlot(uiSlot) != nullptr ? pkBar->GetSlot(uiSlot)->GetSecondId() : 0, uiSlot);
    EXPECT_EQ(Sent(3), kExpected);
    // The slots' keys (quick slot n uses entry n): the same uses; the stone is left out, its cool
    // time runs.
    for (uint32_t uiSlot = 1; uiSlot < aauiEntries.size(); ++uiSlot)
        RunGameOperation(m_upGame.get(), GameOperation::kUseShortCut, uiSlot, 1);
    const auto kAll = Sent(5);
    ASSERT_EQ(kAll.size(), 5u);
    EXPECT_EQ(kAll[3], kExpected[1]);
    EXPECT_EQ(kAll[4], kExpected[2]);
    for (const std::string& kSeam : GetReportedSeams())
        ADD_FAILURE() << "reported as not built: " << kSeam;
}

// The guild page's invitation goes through the department-29 name dialog: without a name it asks
// for one (an input box owned by the dialog); with the name the character menu chose it sends
// (29, 9) with it to the world manager.
TEST_F(GameStateInstallTest, TheGuildInvitationAsksForANameOrSendsTheChosenOne)
{
    GuildWinStateOwner* pkState = GetGuildWinStateOwner();
    ASSERT_NE(pkState, nullptr);
    GuildNameDialog* pkDialog = GetGuildNameDialog();
    pkDialog->SetName(nullptr);
    pkState->InviteToGuild();
    InputBoxWin* pkBox = nullptr;
    for (PgWin* pkOpen : UiWindowManager::Get().GetOpenList())
        if (auto* pkInput = dynamic_cast<InputBoxWin*>(pkOpen))
            pkBox = pkInput;
    ASSERT_NE(pkBox, nullptr) << "the name is asked";
    UiWindowManager::Get().DestroyWindow(pkBox);

    pkDialog->SetName("Brenna");
    pkState->InviteToGuild();
    NetworkManager::Instance().GetWorldSession()->Flush();
    const uint16_t usInvite = (29 << 10) | 9;
    std::vector<uint8_t> kExpected{uint8_t(usInvite & 0xFF), uint8_t(usInvite >> 8), 'B', 'r', 'e', 'n', 'n', 'a'};
    kExpected.resize(2 + 16, 0);
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            const auto kFrames = DecodeClientFrames(m_kWorld.Received(), 0x0202);
            return std::find(kFrames.begin(), kFrames.end(), kExpected) != kFrames.end();
        },
        3000));
    pkDialog->SetName(nullptr);
}


// ---- What the program's installation answers ---------------------------------------------------------

namespace game_window_set_tests
{
// Why the program's own installation leaves an operation unanswered (it then reports "not built");
// null for every operation it carries out. No default: a new operation is placed here by the
// compiler's error.
#pragma clang diagnostic push
#pragma clang diagnostic error "-Wswitch"
const char* UnansweredOperation(GameOperation e)
{
    switch (e)
    {
    case GameOperation::kOpenChatInput:
    case GameOperation::kToggleCharInfoWin:
    case GameOperation::kToggleInventory:
    case GameOperation::kToggleSkillWin:
    case GameOperation::kToggleActionWin:
    case GameOperation::kToggleQuestWin:
    case GameOperation::kToggleHelpWin:
    case GameOperation::kToggleSocialWin:
    case GameOperation::kToggleMiniHouseMenuWin:
    case GameOperation::kToggleItemMallMenuWin:
    case GameOperation::kToggleSystemWin:
    case GameOperation::kToggleChargedItemWin:
    case GameOperation::kToggleMiniHouseInventory:
    case GameOperation::kToggleSocialTab:
    case GameOperation::kTogglePartyWinSize:
    case GameOperation::kAskOpenPrivateStore:
    case GameOperation::kOpenPrivateStore:
    case GameOperation::kClearPrivateStoreQuestion:
    case GameOperation::kToggleMap:
    case GameOperation::kChatInputMode:
    case GameOperation::kWingStoneMenu:
    case GameOperation::kInventoryCellsDimmed:
    case GameOperation::kSelectSelf:
    case GameOperation::kSelectPartyMember:
    case GameOperation::kAttackTarget:
    case GameOperation::kCycleNearbyTarget:
    case GameOperation::kToggleWalkRun:
    case GameOperation::kPressMoveKey:
    case GameOperation::kPressActionKey:
    case GameOperation::kToggleStance:
    case GameOperation::kUseHpStone:
    case GameOperation::kUseSpStone:
    case GameOperation::kSendCurrentMotion:
    case GameOperation::kAnswerPartyInvitation:
    case GameOperation::kAnswerTradeRequest:
    case GameOperation::kTradeStep:
    case GameOperation::kAnswerFriendRequest:
    case GameOperation::kRemoveFriend:
    case GameOperation::kShowCharacterMenu:
    case GameOperation::kCancelTradeRequest:
    case GameOperation::kToggleSit:
    case GameOperation::kToggleRefusal:
    case GameOperation::kUseShortCut:
    case GameOperation::kCycleShortCutSubBars:
    case GameOperation::kSwapShortCutBar:
    case GameOperation::kSwapShortCutSubBar:
    case GameOperation::kRefreshShortCutBars:
    case GameOperation::kMiniHouseMessage:
    case GameOperation::kEscapeRepairTargeting:
    case GameOperation::kEscapeFurniture:
    case GameOperation::kEscapeHouseEdit:
    case GameOperation::kCloseEscapeWindow:
    case GameOperation::kClearTarget:
    case GameOperation::kRelayoutWindows:
    case GameOperation::kGraphicOptionSize:
    case GameOperation::kEntryWindows:
    case GameOperation::kEntryCloseWindows:
    case GameOperation::kQuestScriptEntry:
    case GameOperation::kDiceGameJoined:
    case GameOperation::kOpenExitWindow:
    case GameOperation::kSendPlayerSettings:
    case GameOperation::kCharacterClicked:
    case GameOperation::kWorldObjectClicked:
    case GameOperation::kTargetGaugeFlag:
    case GameOperation::kCount:
        return nullptr;
    case GameOperation::kMainCharFade:
        return "data gap: messages 35 and 36 switch the fade node through an operation taking 'the character's "
               "fade settings' and clear a 'fade request value' of the character, and message 34 clears a "
               "'fade-running flag'; the fade node defines no such operation or flag and the character no such "
               "settings or value";
    }
    return nullptr;
}

const char* UnansweredWindowOp(GameEventWindowOp e)
{
    switch (e)
    {
    case GameEventWindowOp::kGuildRefresh:
    case GameEventWindowOp::kGuildWarFirstList:
    case GameEventWindowOp::kGuildWarSecondList:
    case GameEventWindowOp::kGuildWarNotice:
    case GameEventWindowOp::kRoarRecordSlot:
    case GameEventWindowOp::kWingStoneRebuild:
    case GameEventWindowOp::kWingStoneRecordSlot:
    case GameEventWindowOp::kSkillFirstSubWin:
    case GameEventWindowOp::kSkillSecondSubWin:
    case GameEventWindowOp::kMiniHouseTab:
    case GameEventWindowOp::kMiniHouseInfoClear:
    case GameEventWindowOp::kAcademyRefresh:
    case GameEventWindowOp::kItemRepairTake:
    case GameEventWindowOp::kTournamentNotice:
    case GameEventWindowOp::kGuildNameDialog:
    case GameEventWindowOp::kPartyMarkMember:
    case GameEventWindowOp::kNpcDialogShow:
    case GameEventWindowOp::kGuildNpcMenu:
    case GameEventWindowOp::kItemUpgradeReset:
    case GameEventWindowOp::kCount:
        return nullptr;
    }
    return nullptr;
}
#pragma clang diagnostic pop

// The arguments an operation is asked with where 0 is not one the program sends.
uintptr_t OperationArgument(GameOperation eOperation)
{
    switch (eOperation)
    {
    case GameOperation::kWingStoneMenu: return 5;
    case GameOperation::kMiniHouseMessage: return 203;
    case GameOperation::kWorldObjectClicked: return 3;
    case GameOperation::kToggleMap: return 1;
    case GameOperation::kChatInputMode: return 24;
    case GameOperation::kOpenExitWindow: return 1;
    default: return 0;
    }
}
}  // namespace game_window_set_tests

// Every operation of the state and every window operation of its event handler runs through the
// program's own installation on the sample window set: the answered ones report nothing, and
// the unanswered ones (listed above with their reason) still report, so that the list shrinks
// when one gets built.
TEST_F(GameStateInstallTest, EveryOperationIsAnsweredOrListedWithItsReason)
{
    using game_window_set_tests::OperationArgument;
    using game_window_set_tests::UnansweredOperation;
    using game_window_set_tests::UnansweredWindowOp;
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetName("Hero");
    for (int i = 0; i < static_cast<int>(GameOperation::kCount); ++i)
    {
        const auto eOperation = static_cast<GameOperation>(i);
        ResetReportedSeams();
        RunGameOperation(m_upGame.get(), eOperation, OperationArgument(eOperation), 0);
        const std::vector<std::string> kExpected =
            UnansweredOperation(eOperation) != nullptr ? std::vector<std::string>{GetGameOperationName(eOperation)}
                                                       : std::vector<std::string>{};
        EXPECT_EQ(GetReportedSeams(), kExpected) << GetGameOperationName(eOperation);
    }
    for (int i = 0; i < static_cast<int>(GameEventWindowOp::kCount); ++i)
    {
        const auto eOp = static_cast<GameEventWindowOp>(i);
        ResetReportedSeams();
        RunGameEventWindowOp(m_upGame.get(), eOp, 0, 0);
        const std::vector<std::string> kExpected = UnansweredWindowOp(eOp) != nullptr
                                                       ? std::vector<std::string>{GetGameEventWindowOpName(eOp)}
                                                       : std::vector<std::string>{};
        EXPECT_EQ(GetReportedSeams(), kExpected) << GetGameEventWindowOpName(eOp);
    }
    CharMgr::Get().Reset();
}

// Message 167 flips draw switch 6 and hands its new value to the target gauge, which is shown over
// a targeted monster only while it is set.
TEST_F(GameStateInstallTest, TheTargetGaugeKeyShowsAndHidesTheTargetGauge)
{
    auto* pkGauge = dynamic_cast<OverheadGaugeWin*>(m_upGame->GetWindows().m_pkTargetGaugeWin);
    ASSERT_NE(pkGauge, nullptr);
    ASSERT_FALSE(pkGauge->IsTargetShown());
    ResetReportedSeams();
    m_upGame->OnFrameWorkMessage(167, 0, 0);
    EXPECT_EQ(m_upGame->GetDrawSwitch(6), 1u);
    EXPECT_TRUE(pkGauge->IsTargetShown());
    m_upGame->OnFrameWorkMessage(167, 0, 0);
    EXPECT_EQ(m_upGame->GetDrawSwitch(6), 0u);
    EXPECT_FALSE(pkGauge->IsTargetShown());
    EXPECT_TRUE(GetReportedSeams().empty());
}

// The developer commands reach the window set's own windows and the quest script: "action" opens
// the action window (a second time it stays open) and "run15" starts the quest script's time lapse.
TEST_F(GameStateInstallTest, TheDeveloperCommandsOpenTheActionWindowAndRunTheTimeLapse)
{
    struct ResetRunner
    {
        ~ResetRunner() { GetQuestScriptRunner().Reset(); }
    } kReset;
    GetQuestScriptRunner().Reset();
    ResetReportedSeams();
    PgWin* pkAction = W().m_pkActionWin;
    ASSERT_NE(pkAction, nullptr);
    ASSERT_FALSE(IsShown(pkAction));
    EXPECT_TRUE(m_upGame->Chat().RunDebugCommand("action"));
    EXPECT_TRUE(IsShown(pkAction));
    EXPECT_TRUE(m_upGame->Chat().RunDebugCommand("action"));
    EXPECT_TRUE(IsShown(pkAction));

    EXPECT_TRUE(m_upGame->Chat().RunDebugCommand("run15"));
    EXPECT_EQ(GetQuestScriptRunner().GetActionCount(), 1u);
    EXPECT_TRUE(GetReportedSeams().empty());
}

// With the option and mall scenes the window set has the option frame, the GM windows and the item
// mall: "go" and "goto" show the graphic page, "GM" opens the command and arrest windows only for
// a character the server marked as a game master, "ShopWin" opens the item mall.
TEST_F(GameStateInstallTest, TheDeveloperCommandsOpenTheOptionGmAndMallWindows)
{
    const std::string kProgram = os::ResolvePath(GetProgramDir());
    ASSERT_TRUE(WriteSampleOptionScenes(kProgram));
    ASSERT_TRUE(WriteSampleMallScenes(kProgram));
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    ResetReportedSeams();
    ASSERT_NE(W().m_pkOptionGraphicWin, nullptr);
    for (const char* pcCommand : {"go", "goto"})
    {
        UiWindowManager::Get().CloseWindow(W().m_pkOptionBaseWin);
        EXPECT_TRUE(m_upGame->Chat().RunDebugCommand(pcCommand));
        EXPECT_TRUE(IsOpen(W().m_pkOptionBaseWin)) << pcCommand;
        EXPECT_TRUE(W().m_pkOptionGraphicWin->IsVisible()) << pcCommand;
        EXPECT_FALSE(W().m_pkOptionSystemWin->IsVisible()) << pcCommand;
        EXPECT_FALSE(W().m_pkOptionSoundWin->IsVisible()) << pcCommand;
    }

    ASSERT_NE(W().m_pkGMCommandWin, nullptr);
    ASSERT_NE(W().m_pkGMArrestWin, nullptr);
    m_upGame->SetAdmin(false);
    EXPECT_FALSE(m_upGame->Chat().RunDebugCommand("GM")) << "the line goes on to the server";
    EXPECT_FALSE(IsOpen(W().m_pkGMCommandWin)) << "not a game master";
    EXPECT_FALSE(IsOpen(W().m_pkGMArrestWin));
    m_upGame->SetAdmin(true);
    EXPECT_FALSE(m_upGame->Chat().RunDebugCommand("GM"));
    EXPECT_TRUE(IsOpen(W().m_pkGMCommandWin));
    EXPECT_TRUE(IsOpen(W().m_pkGMArrestWin));

    ASSERT_NE(W().m_pkShopWin, nullptr);
    ASSERT_FALSE(IsOpen(W().m_pkShopWin));
    EXPECT_FALSE(m_upGame->Chat().RunDebugCommand("ShopWin"));
    EXPECT_TRUE(IsOpen(W().m_pkShopWin));
    EXPECT_TRUE(GetReportedSeams().empty());
}

// Game event 25 adds its formatted text to the system-message window as a line of kind 256: the
// text is never read as a format, and a text longer than a line is cut at 255 characters.
TEST_F(GameStateInstallTest, AFormattedTextEventAddsANoticeLineToTheSystemMessageWindow)
{
    ChatDisplayWin* pkSystem = m_upGame->Chat().GetSysMsgDisplayWin();
    ASSERT_NE(pkSystem, nullptr);
    ChatLineListWin* pkList = pkSystem->GetList(pkSystem->GetCurrentListIndex());
    ASSERT_NE(pkList, nullptr);
    const int32_t iBefore = pkList->GetStoredCount();
    const std::string kLong(400, 'x');
    struct Case
    {
        std::string kText;
        std::string kShown;
    };
    const Case kCases[] = {
        {"Brenna has defeated you.", "Brenna has defeated you."},
        {"100%s done %n%d", "100%s done %n%d"},
        {kLong, kLong.substr(0, 255)},
    };
    ResetReportedSeams();
    for (const Case& rkCase : kCases)
        m_upGame->OnEvent(GameEventType::kFormattedText, reinterpret_cast<uintptr_t>(rkCase.kText.c_str()), nullptr);
    EXPECT_TRUE(GetReportedSeams().empty());
    ASSERT_EQ(pkList->GetStoredCount(), iBefore + 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(std::string(pkList->GetLineText(iBefore + i)), kCases[i].kShown) << i;
        EXPECT_EQ(pkList->GetLineCategory(iBefore + i), 256u) << i;
    }
}

// The deferred character events' notices (sink event 25, e.g. who defeated the player) reach the
// system-message window as formatted lines of kind 256; their other texts stay system messages.
TEST_F(GameStateInstallTest, ADeferredNoticeIsAFormattedLineAndOtherTextsAreSystemMessages)
{
    ChatDisplayWin* pkSystem = m_upGame->Chat().GetSysMsgDisplayWin();
    ASSERT_NE(pkSystem, nullptr);
    ChatLineListWin* pkList = pkSystem->GetList(pkSystem->GetCurrentListIndex());
    ASSERT_NE(pkList, nullptr);
    const auto& kShowText = DeferredEventQueue::GetHooks().kShowText;
    ASSERT_TRUE(kShowText);
    // The frame's deferred-event step hands the queue's texts to this state.
    RunGameStep(m_upGame.get(), GameStep::kDropDeferredCharEvents, 0.0f);
    const int32_t iBefore = pkList->GetStoredCount();
    kShowText(25, "Brenna has defeated you.");
    kShowText(24, "You gained 12 experience.");
    RunGameStep(m_upGame.get(), GameStep::kReleaseDeferredCharEvents, 0.0f);
    ASSERT_EQ(pkList->GetStoredCount(), iBefore + 2);
    EXPECT_STREQ(pkList->GetLineText(iBefore), "Brenna has defeated you.");
    EXPECT_EQ(pkList->GetLineCategory(iBefore), 256u);
    EXPECT_STREQ(pkList->GetLineText(iBefore + 1), "You gained 12 experience.");
    EXPECT_EQ(pkList->GetLineCategory(iBefore + 1), 4u);
}

// The system-message window starts from the filter the chat options brought back (their word at
// 42) with 128 added: the "other" entry ticked only when 256 is in it, the notice entry always;
// and it starts locked.
TEST_F(GameStateInstallTest, TheSystemMessageWindowStartsLockedWithTheStoredFilterAnd128)
{
    const struct
    {
        uint32_t uiStored;
        uint32_t uiShown;
        bool bOtherTicked;
    } kCases[] = {{0x104, 0x184, true}, {0x004, 0x084, false}};
    // The menu's tick boxes come from the option pages' scene, as in the running program.
    ASSERT_TRUE(WriteSampleOptionScenes(os::ResolvePath(GetProgramDir())));
    for (const auto& kCase : kCases)
    {
        std::vector<uint8_t> kRecord(1 + 49, 0);
        kRecord[0] = 1;
        const uint8_t aucStamp[5] = {0xD6, 0x07, 11, 24, 0};
        std::memcpy(kRecord.data() + 1, aucStamp, sizeof(aucStamp));
        for (int i = 0; i < 4; ++i)
            kRecord[1 + 42 + i] = static_cast<uint8_t>(kCase.uiStored >> (8 * i));
        ByteReader kReader(kRecord.data(), kRecord.size());
        ReceivedSettings::Get().OnChatOptions(kReader);
        ASSERT_TRUE(ReceivedSettings::Get().IsChatOptionsReceived());
        m_upGame->Interface().ClearGameWindows();
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());

        auto* pkSystem = dynamic_cast<SysMsgDisplayWin*>(W().m_pkSysMsgDisplayWin);
        ASSERT_NE(pkSystem, nullptr);
        EXPECT_TRUE(IsOpen(pkSystem));
        EXPECT_EQ(pkSystem->GetList(0)->m_uiFilterMask, kCase.uiShown) << kCase.uiStored;
        StackPanelWin* pkMenu = pkSystem->GetFilterMenu();
        ASSERT_NE(pkMenu, nullptr);
        ASSERT_EQ(pkMenu->GetEntryCount(), 2u);
        auto* pkNotice = dynamic_cast<PopupMenuCheckItem*>(pkMenu->GetEntry(0));
        auto* pkOther = dynamic_cast<PopupMenuCheckItem*>(pkMenu->GetEntry(1));
        ASSERT_NE(pkNotice, nullptr);
        ASSERT_NE(pkOther, nullptr);
        EXPECT_TRUE(pkNotice->IsTicked()) << kCase.uiStored;
        EXPECT_EQ(pkOther->IsTicked(), kCase.bOtherTicked) << kCase.uiStored;
        EXPECT_FALSE(pkSystem->IsMovable());
        ASSERT_NE(pkSystem->GetBackground(), nullptr);
        EXPECT_TRUE(pkSystem->GetBackground()->IsLocked());
    }
}

// The key the full-map button's tooltip names (169) opens and closes the full map; the one the
// world-map button names (170) asks for the world map (which needs a loaded world's map name, so
// here it stays closed); neither zooms the mini map nor touches the other map. (Which operation
// each key reaches is checked in GameActionTest.)
TEST_F(GameStateInstallTest, TheMapKeysOpenAndCloseTheFullMapAndTheWorldMap)
{
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(m_upGame->GetWindows().m_pkMiniMapWin);
    ASSERT_NE(pkMiniMap, nullptr);
    ASSERT_NE(pkMiniMap->GetFullMap(), nullptr);
    PgWin* pkFull = pkMiniMap->GetFullMap()->GetWindow();
    PgWin* pkWorld = pkMiniMap->GetWorldMapWin();
    ASSERT_NE(pkFull, nullptr);
    ASSERT_NE(pkWorld, nullptr);
    // A map whose view row allows both maps.
    game_window_set_tests::SetOwnMap("Sample");
    m_upGame->OnGameEntered();
    pkMiniMap->SetZoomAllowed(true);
    const bool bZoomedIn = pkMiniMap->IsZoomedIn();
    ASSERT_FALSE(pkFull->IsVisible());
    ASSERT_FALSE(pkWorld->IsVisible());
    struct Step
    {
        int iKey;
        bool bFull;
        bool bWorld;
    } const akSteps[] = {{169, true, false}, {169, false, false}, {170, false, false}, {169, true, false}, {170, true, false}};
    for (const Step& k : akSteps)
    {
        m_upGame->OnFrameWorkMessage(k.iKey, 0, 0);
        EXPECT_EQ(pkFull->IsVisible(), k.bFull) << "key " << k.iKey;
        EXPECT_EQ(pkWorld->IsVisible(), k.bWorld) << "key " << k.iKey;
        EXPECT_EQ(pkMiniMap->IsZoomedIn(), bZoomedIn) << "key " << k.iKey;
    }
}

namespace game_window_set_tests
{
// The state's maps over spawned monsters: a gate NPC (view kind 5) leading to "Hollow", and the
// kingdom-quest boss (view name "KQ_G_Boss", kind 13), both wearing the sample monster's model.
class GameStateMapMarksTest : public GameStateInstallTest
{
protected:
    static constexpr uint16_t kGateMob = 60;
    static constexpr uint16_t kBossMob = 61;
    static constexpr uint16_t kGate = 300;  // handles of kind 5 (a character)
    static constexpr uint16_t kBoss = 304;
    void SetUp() override
    {
        GameStateInstallTest::SetUp();
        ASSERT_TRUE(m_kCharacters.Ready()) << m_kCharacters.Describe();
        const std::string kFolder = m_kCharacters.Data();
        DataTableWriter kMobs(MobInfoTable::kLayoutId);
        DataTableWriter kViews(MobViewInfoTable::kLayoutId);
        const struct
        {
            uint16_t usId;
            const char* pcKey;
            const char* pcName;
            uint8_t ucNpc;
            const char* pcView;
            uint32_t uiViewKind;
        } akMobs[] = {{kGateMob, "GateKeeper", "Gate Keeper", 1, "Gate", 5}, {kBossMob, "Warlord", "Warlord", 0, "KQ_G_Boss", 13}};
        for (const auto& k : akMobs)
        {
            ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(k.usId).PutText(k.pcKey, 32).PutText(k.pcName, 32).PutU32(5)
                                         .PutU32(500).PutU32(30).PutU32(60).PutU8(k.ucNpc).PutU32(1000).PutU32(1).PutU32(1)
                                         .PutZeros(108 - 95)));
            ASSERT_TRUE(kViews.AddRow(TableRowBuilder().PutU16(k.usId).PutText(k.pcView, 32).PutText("Mossling", 32)
                                          .PutText("-", 32).PutZeros(170 - 98).PutU32(k.uiViewKind)));
        }
        ASSERT_TRUE(kMobs.WriteFile((kFolder + "MapMarksMobInfo.qzt").c_str()));
        ASSERT_TRUE(kViews.WriteFile((kFolder + "MapMarksMobViewInfo.qzt").c_str()));
        MobInfoTable::Release();
        MobViewInfoTable::Release();
        ASSERT_TRUE(MobInfoTable::Load((kFolder + "MapMarksMobInfo.qzt").c_str()));
        ASSERT_TRUE(MobViewInfoTable::Load((kFolder + "MapMarksMobViewInfo.qzt").c_str()));
        // The maps: the kingdom-quest arena (kind 1) and the gate's destination.
        DataTableWriter kMaps(MapInfoTable::kLayoutId);
        kMaps.SetScrambled(true);
        const struct
        {
            uint16_t usId;
            const char* pcName;
            const char* pcTitle;
            uint8_t ucKind;
        } akMaps[] = {{20, "KQArena", "Arena of Kings", 1}, {21, "Hollow", "Hollowmere", 0}, {22, "Plain", "Plainfield", 0}};
        for (const auto& k : akMaps)
            ASSERT_TRUE(kMaps.AddRow(TableRowBuilder().PutU16(k.usId).PutText(k.pcName, 12).PutText(k.pcTitle, 32).PutU32(0)
                                         .PutU32(0).PutU8(k.ucKind).PutText(k.pcName, 12)));
        ASSERT_TRUE(kMaps.WriteFile((kFolder + "MapMarksMapInfo.qzt").c_str()));
        MapInfoTable::Release();
        ASSERT_TRUE(MapInfoTable::Load((kFolder + "MapMarksMapInfo.qzt").c_str()));
        CharMgr::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(7);
        m_pkMiniMap = dynamic_cast<MiniMapWin*>(m_upGame->GetWindows().m_pkMiniMapWin);
        ASSERT_NE(m_pkMiniMap, nullptr);
        m_pkFullMap = dynamic_cast<FullMapWin*>(m_pkMiniMap->GetFullMap());
        ASSERT_NE(m_pkFullMap, nullptr);
    }
    void TearDown() override
    {
        CharMgr::Get().Reset();
        GameStateInstallTest::TearDown();
    }
    void Appear(uint16_t usHandle, uint16_t usMobId, const char* pcGateMap = nullptr)
    {
        MobSpawnRecord kRecord;
        kRecord.usHandle = usHandle;
        kRecord.usMobId = usMobId;
        kRecord.uiX = 100;
        kRecord.uiY = 100;
        if (pcGateMap != nullptr)
        {
            kRecord.ucExtraKind = 1;
            std::memcpy(kRecord.aucExtra, pcGateMap, std::strlen(pcGateMap));
        }
        std::vector<uint8_t> kBody;
        WriteSpawnRecord(kRecord, kBody);
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(7, 8, kReader);
    }
    std::vector<NpcMapIcon*> MarkersOf(uint16_t usHandle) const
    {
        std::vector<NpcMapIcon*> kFound;
        for (NpcMapIcon* pkMarker : m_pkFullMap->GetNpcMarkers())
            if (pkMarker->GetHandle() == usHandle)
                kFound.push_back(pkMarker);
        return kFound;
    }

    SampleCharacterScope m_kCharacters;
    MiniMapWin* m_pkMiniMap = nullptr;
    FullMapWin* m_pkFullMap = nullptr;
};
}  // namespace game_window_set_tests
using game_window_set_tests::GameStateMapMarksTest;

// A gate's icon is named by where it leads, on the mini map and on the full map.
TEST_F(GameStateMapMarksTest, AGateIconShowsTheTextItsSpawnGaveIt)
{
    game_window_set_tests::SetOwnMap("KQArena");
    Appear(kGate, kGateMob, "Hollow");
    const Char* pkGate = CharMgr::Get().FindByHandle(kGate);
    ASSERT_NE(pkGate, nullptr);
    ASSERT_TRUE(pkGate->IsNpcOfViewKind5());
    EXPECT_STREQ(pkGate->GetViewTitle(), "Hollowmere");
    const auto& kIcons = m_pkMiniMap->GetNpcIcons();
    ASSERT_EQ(kIcons.size(), 1u);
    ASSERT_NE(kIcons[0]->GetImage(), nullptr);
    ASSERT_NE(kIcons[0]->GetImage()->GetTooltipText(), nullptr);
    EXPECT_STREQ(kIcons[0]->GetImage()->GetTooltipText(), "Hollowmere");
    const std::vector<NpcMapIcon*> kMarkers = MarkersOf(kGate);
    ASSERT_EQ(kMarkers.size(), 1u);
    ASSERT_NE(kMarkers[0]->GetImage(), nullptr);
    EXPECT_STREQ(kMarkers[0]->GetImage()->GetTooltipText(), "Hollowmere");
}

// On a kingdom-quest map the boss gets one mark on the full map; when it leaves the zone (6/5)
// the mark is hidden. On another map no mark is made.
TEST_F(GameStateMapMarksTest, TheKingdomQuestBossIsMarkedOnItsMapAndTheMarkHiddenWhenItLeaves)
{
    game_window_set_tests::SetOwnMap("Plain");
    Appear(kBoss, kBossMob);
    ASSERT_NE(CharMgr::Get().FindByHandle(kBoss), nullptr);
    EXPECT_TRUE(MarkersOf(kBoss).empty());
    game_window_set_tests::SetOwnMap("KQArena");
    Appear(kBoss, kBossMob);
    ASSERT_NE(CharMgr::Get().FindByHandle(kBoss), nullptr);
    std::vector<NpcMapIcon*> kMarkers = MarkersOf(kBoss);
    ASSERT_EQ(kMarkers.size(), 1u);
    EXPECT_TRUE(kMarkers[0]->IsVisible());
    // Spawned again: still one mark.
    Appear(kBoss, kBossMob);
    EXPECT_EQ(MarkersOf(kBoss).size(), 1u);
    const uint8_t aucLeave[2] = {uint8_t(kBoss & 0xFF), uint8_t(kBoss >> 8)};
    ByteReader kLeave(aucLeave, sizeof(aucLeave));
    m_upGame->OnPacket(6, 5, kLeave);
    kMarkers = MarkersOf(kBoss);
    ASSERT_EQ(kMarkers.size(), 1u);
    EXPECT_FALSE(kMarkers[0]->IsVisible());
}

// A character that was jailed when it was selected (31/7 with the prison code and 90 minutes)
// finds the prison window counting down its 5400 seconds when the game windows are made; without
// the flag the window stays closed.
TEST_F(GameStateInstallTest, APrisonTermToldAtSelectionCountsDownInTheGame)
{
    struct Case
    {
        uint16_t usCode;
        uint16_t usMinutes;
        bool bOpen;
        uint32_t uiSeconds;
    } const akCases[] = {{3504, 90, true, 5400}, {3505, 90, false, 0}};
    ASSERT_TRUE(WriteSampleMenuScenes(os::ResolvePath(GetProgramDir())));
    for (const Case& k : akCases)
    {
        m_upGame->Interface().ClearGameWindows();
        PrisonSecondsLeft() = 0;
        const uint8_t aucState[4] = {uint8_t(k.usCode & 0xFF), uint8_t(k.usCode >> 8), uint8_t(k.usMinutes & 0xFF),
                                     uint8_t(k.usMinutes >> 8)};
        ByteReader kState(aucState, sizeof(aucState));
        ReceivedSettings::Get().OnPrisonState(kState);
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
        PgWin* pkPrison = m_upGame->GetWindows().m_pkPrisonTimeWin;
        ASSERT_NE(pkPrison, nullptr);
        EXPECT_EQ(UiWindowManager::Get().IsOpen(pkPrison), k.bOpen) << k.usCode;
        EXPECT_EQ(PrisonSecondsLeft(), k.uiSeconds) << k.usCode;
    }
    ReceivedSettings::Get().Reset();
    PrisonSecondsLeft() = 0;
}

// With the sample data set's pages and settings read the way the program reads them at start-up,
// the help window and the mall (opened from its menu) hand their pages to the browser layer.
TEST_F(GameStateInstallTest, HelpAndTheMallOpenTheSampleDataSetsPagesInTheBrowser)
{
    const std::string kProgram = os::ResolvePath(GetProgramDir());
    ASSERT_TRUE(WriteSampleMallScenes(kProgram));
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    ASSERT_TRUE(WriteSampleWebPages(kProgram));
    ASSERT_TRUE(ApplyWebRootSetting());
    const bool bRegistered = IsWebCtrlClassRegistered();
    ASSERT_TRUE(RegisterWebCtrlClass());
    std::vector<std::string> kOpened;
    browser::SetOpener([&kOpened](const std::string& kAddress) {
        kOpened.push_back(kAddress);
        return true;
    });
    const std::string kMall = SampleMallAddress(kProgram);
    ASSERT_FALSE(kMall.empty());
    LoginServerInfo::Instance().SetStoreAddress(kMall.c_str());
    const std::string kGuide = kMall.substr(0, kMall.size() - std::string("mall.html").size()) + "swf/beginners_guide.html";

    m_upGame->Interface().ToggleHelpWin(0);
    ASSERT_TRUE(UiWindowManager::Get().IsOpen(m_upGame->GetWindows().m_pkHelpWin));
    EXPECT_EQ(kOpened, (std::vector<std::string>{kGuide}));
    auto* pkMenu = dynamic_cast<ItemMallMenuWin*>(m_upGame->GetWindows().m_pkItemMallMenuWin);
    ASSERT_NE(pkMenu, nullptr);
    pkMenu->OnEvent5(ItemMallMenuWin::kCmdMall, 0);
    ASSERT_TRUE(UiWindowManager::Get().IsOpen(m_upGame->GetWindows().m_pkShopWin));
    EXPECT_EQ(kOpened, (std::vector<std::string>{kGuide, kMall}));
    // Toggled again, the help window closes in its own way: its browser goes with it.
    auto* pkHelp = dynamic_cast<HelpWin*>(m_upGame->GetWindows().m_pkHelpWin);
    ASSERT_NE(pkHelp, nullptr);
    ASSERT_TRUE(pkHelp->IsBrowserOpen());
    m_upGame->Interface().ToggleHelpWin(0);
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkHelp));
    EXPECT_FALSE(pkHelp->IsBrowserOpen());
    EXPECT_EQ(pkHelp->GetBrowser(), nullptr);

    browser::SetOpener(nullptr);
    browser::SetWebRoot("");
    LoginServerInfo::Instance().SetStoreAddress("");
    if (!bRegistered)
        UnregisterWebCtrlClass();
    os::DeleteFileA(MakePath(GetProgramDir(), kRegistryFileName));
}

// An equipped item used from a quick slot (an entry of its item id) goes back to the bag through
// the inventory window: the window asks for the move (12/18 {equipment slot, first free bag slot}).
TEST_F(GameStateInstallTest, AnEquippedItemUsedFromAQuickSlotGoesBackToTheBag)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    ASSERT_NE(dynamic_cast<InventoryWin*>(m_upGame->GetWindows().m_pkInventoryWin), nullptr);
    Inventory::Reset();
    ItemRecord kRecord{};
    kRecord[0] = 0xF4;
    kRecord[1] = 0x01;
    NiRefPtr<ItemObject> spWorn(new ChargedValueItem(kRecord));
    ASSERT_TRUE(Inventory::Get().PlaceItem(8, spWorn.get(), 5));
    struct ShortcutReset
    {
        ~ShortcutReset() { ShortcutData::Reset(); }
    } kShortcutReset;
    NiRefPtr<ItemShortcut> spEntry = new ItemShortcut();
    spEntry->m_usItemId = 0x01F4;
    ShortcutData::Get().SetEntry(spEntry.get(), 2);
    ResetReportedSeams();
    m_upGame->QuickSlots().UseShortCut(2, 1);
    NetworkManager::Instance().GetCurrentSession()->Flush();
    const uint16_t usMove = (12 << 10) | 18;
    const std::vector<uint8_t> kExpected{uint8_t(usMove & 0xFF), uint8_t(usMove >> 8), 5, 0};
    EXPECT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            const auto kFrames = DecodeClientFrames(m_kZone.Received(), 0x0101);
            return std::find(kFrames.begin(), kFrames.end(), kExpected) != kFrames.end();
        },
        3000));
    EXPECT_TRUE(GetReportedSeams().empty());
    Inventory::Reset();
    CharMgr::Get().Reset();
}

// The journal's locate button reaches the full map that the mini map made: it opens (before, the
// press was reported as not built and nothing opened).
TEST_F(GameStateInstallTest, TheJournalsLocateButtonOpensTheFullMapOfTheMiniMap)
{
    auto* pkJournal = dynamic_cast<QuestWin*>(W().m_pkQuestWin);
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(W().m_pkMiniMapWin);
    ASSERT_NE(pkJournal, nullptr);
    ASSERT_NE(pkMiniMap, nullptr);
    auto* pkFullMap = dynamic_cast<FullMapWin*>(pkMiniMap->GetFullMap());
    ASSERT_NE(pkFullMap, nullptr);
    ASSERT_FALSE(IsOpen(pkFullMap));
    struct Reset
    {
        ~Reset() { DestroyQuestTextBuilder(); }
    } kReset;

    // Entering the world makes the quest text builder; the journal has a quest selected.
    GetQuestTextBuilder();
    ResetReportedSeams();
    pkJournal->SelectQuest(1);
    pkJournal->OnEvent5(16, 0);
    EXPECT_TRUE(IsOpen(pkFullMap));
    EXPECT_TRUE(GetReportedSeams().empty());
}

// The full map's quest places: each target-list entry joined with its MobCoordinate row (mob id
// at byte 2, the 12-byte map name, centre, width, height and side), the quest's counted targets
// (a zero count ends them) and its item objectives with the monster that drops each item. A row
// too short for its place, or past the table, gives no place; without the quest text builder
// there are none.
TEST_F(GameWindowSetTest, TheFullMapsQuestPlacesJoinEachTargetWithItsCoordinateRow)
{
    QuestRecordBytes kHunt(7);
    kHunt.Target(0, 50, 1, 3).Target(1, 51, 1, 2).Target(2, 52, 0, 0).Target(3, 53, 1, 1).Item(0, 1003, 2).Item(1, 1004, 1);
    kHunt.Put8(164, 1).Put8(168, 1).Put32(172, 54).Put32(180, 1003);
    QuestDataTable kData;
    ASSERT_TRUE(kData.LoadImage(BuildQuestFile({kHunt})));
    const QuestRecord* pkHunt = kData.GetQuest(7);
    ASSERT_NE(pkHunt, nullptr);
    TableTestFolder kFolder;
    DataTableWriter kRows(MobCoordinateTable::kLayoutId);
    ASSERT_TRUE(kRows.AddRow(TableRowBuilder().PutU16(0).PutU16(50).PutText("Hollowmere", 12).PutU32(500).PutU32(60)
                                 .PutU32(160).PutU32(120).PutU32(7)));
    ASSERT_TRUE(kRows.AddRow(TableRowBuilder().PutU16(1).PutU16(51).PutText("Ashgate", 12).PutU32(300)));
    ASSERT_TRUE(kRows.WriteFile(kFolder.Path("MobCoordinate.qzt").c_str()));
    MobCoordinateTable::Release();
    ASSERT_TRUE(MobCoordinateTable::Load(kFolder.Path("MobCoordinate.qzt").c_str()));
    struct Reset
    {
        ~Reset()
        {
            GetQuestTargetList().clear();
            DestroyQuestTextBuilder();
            MobCoordinateTable::Release();
        }
    } kReset;
    GetQuestTargetList() = {QuestTarget{pkHunt, 0}, QuestTarget{pkHunt, 1}, QuestTarget{pkHunt, 9}};
    DestroyQuestTextBuilder();
    EXPECT_TRUE(m_upGame->Maps().GetQuestTargetPlaces().empty()) << "no quest text builder";
    GetQuestTextBuilder();
    const std::vector<QuestTargetPlace> kPlaces = m_upGame->Maps().GetQuestTargetPlaces();
    ASSERT_EQ(kPlaces.size(), 1u);
    const QuestTargetPlace& kPlace = kPlaces[0];
    EXPECT_EQ(kPlace.usQuestId, 7);
    EXPECT_EQ(kPlace.usMobId, 50);
    EXPECT_EQ(std::string(kPlace.acMap, 10), "Hollowmere");
    EXPECT_EQ(kPlace.acMap[10], 0);
    EXPECT_EQ(kPlace.uiX, 500u);
    EXPECT_EQ(kPlace.uiY, 60u);
    EXPECT_EQ(kPlace.uiWidth, 160u);
    EXPECT_EQ(kPlace.uiHeight, 120u);
    EXPECT_EQ(kPlace.uiSide, 7u);
    EXPECT_EQ(kPlace.akTargets[0].usId, 50);
    EXPECT_EQ(kPlace.akTargets[0].usCount, 3);
    EXPECT_EQ(kPlace.akTargets[1].usId, 51);
    EXPECT_EQ(kPlace.akTargets[2].usCount, 0) << "the talk objective counts nothing and ends the list";
    EXPECT_EQ(kPlace.akItems[0].uiItemId, 1003u);
    EXPECT_EQ(kPlace.akItems[0].uiTargetId, 54u);
    EXPECT_EQ(kPlace.akItems[1].uiItemId, 1004u);
    EXPECT_EQ(kPlace.akItems[1].uiTargetId, 0u) << "no monster drops it";
    EXPECT_EQ(kPlace.akItems[2].uiItemId, 0u);
}

// A kingdom-quest boss (its MobViewInfo name begins with "KQ_G_Boss") leaving the zone (6/5) hides
// the boss marks of the full map; another monster leaving does not.
TEST_F(GameStateInstallTest, ARemovedKingdomQuestBossHidesItsMapMarks)
{
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(W().m_pkMiniMapWin);
    ASSERT_NE(pkMiniMap, nullptr);
    auto* pkFullMap = dynamic_cast<FullMapWin*>(pkMiniMap->GetFullMap());
    ASSERT_NE(pkFullMap, nullptr);
    TableTestFolder kFolder;
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    DataTableWriter kViews(MobViewInfoTable::kLayoutId);
    const struct
    {
        uint16_t usMobId;
        const char* pcViewName;
    } akMobs[] = {{77, "KQ_G_Boss01"}, {78, "Mossling"}};
    for (const auto& k : akMobs)
    {
        ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(k.usMobId).PutZeros(97).PutU32(0).PutZeros(5)));
        ASSERT_TRUE(kViews.AddRow(TableRowBuilder().PutU16(k.usMobId).PutText(k.pcViewName, 32).PutZeros(180)));
    }
    ASSERT_TRUE(kMobs.WriteFile(kFolder.Path("MobInfo.qzt").c_str()));
    ASSERT_TRUE(kViews.WriteFile(kFolder.Path("MobViewInfo.qzt").c_str()));
    MobInfoTable::Release();
    MobViewInfoTable::Release();
    ASSERT_TRUE(MobInfoTable::Load(kFolder.Path("MobInfo.qzt").c_str()));
    ASSERT_TRUE(MobViewInfoTable::Load(kFolder.Path("MobViewInfo.qzt").c_str()));
    // Two monster handles (a handle's low bits name its kind: 4 or another character kind).
    std::vector<uint16_t> kHandles;
    for (uint16_t usHandle = 1; usHandle < 0x4000 && kHandles.size() < 2; ++usHandle)
    {
        uint16_t usSerial = 0;
        const uint8_t ucKind = DecodeHandle(usHandle, usSerial);
        if (ucKind == 4)
            kHandles.push_back(usHandle);
    }
    ASSERT_EQ(kHandles.size(), 2u);
    const struct Case
    {
        uint16_t usHandle;
        uint16_t usMobId;
        bool bHidden;
    } akCases[] = {{kHandles[0], 78, false}, {kHandles[1], 77, true}};
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.usMobId);
        Char* pkMob = new Char;
        pkMob->SetHandle(k.usHandle);
        pkMob->SetMobRows(k.usMobId);
        ASSERT_NE(pkMob->GetMobRow(), nullptr);
        CharMgr::Get().Register(pkMob, false);
        const uint8_t aucRemove[2] = {static_cast<uint8_t>(k.usHandle), static_cast<uint8_t>(k.usHandle >> 8)};
        ByteReader kRemove(aucRemove, sizeof(aucRemove));
        m_upGame->OnPacket(6, 5, kRemove);
        EXPECT_EQ(pkFullMap->IsKingdomQuestHidden(), k.bHidden);
    }
    CharMgr::Get().Reset();
    MobInfoTable::Release();
    MobViewInfoTable::Release();
}

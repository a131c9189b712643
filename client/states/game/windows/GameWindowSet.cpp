// The in-game state's window set: made on entering in one fixed order through the window registry,
// destroyed on leaving. Windows of classes no library registered stay null; every step skips them.
#include "client/app/options/OptionFiles.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/app/options/WindowPositionList.h"
#include "client/characters/character/MainChar.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/handlers/GamePrison.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/ui/window/PgWinPosition.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/hud/OverheadGaugeWin.h"
#include "client/windows/items/repair/ItemDurabilityWatcher.h"
#include "client/windows/map/FullMapLink.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/quest/QuestWin.h"
#include "client/windows/quest/RewardWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "engine/core/system/NiSystem.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>

namespace
{
// Builds the windows of the in-game state by class name, wires some of them together, and later
// destroys them. Creation stores each result in a member of the shared GameWindows struct, opens
// the ones that start on screen and then restores remembered positions. Clearing first drops lists
// that hold window pointers and closes everything, then destroys window by window, saving the
// position of some beforehand. The tooltips are the exception in ownership of state: their
// pointers are process-wide, so they must be nulled on clearing for the next creation to make new
// ones. A separate two-part routine collects the windows that Escape may close from the same
// members.
constexpr uint32_t kChatTabFilterOffset = 22;
// Byte offset in the same options record as the tab masks. Tab t is read at 22 + 4 * t, so an
// index of 5 would already land on this word (22 + 20 = 42); the tab words have room for indexes 0
// to 4 only.
constexpr uint32_t kSysMsgFilterOffset = 42;
// Forced off for the chat tabs and forced on for the system message window, whatever the stored
// options hold.
constexpr uint32_t kFilterBit7 = 0x80;
// Window commands that toggle the chat windows' lock.
constexpr uintptr_t kChatLockCommand = 25;
constexpr uintptr_t kSysMsgLockCommand = 19;
// Inclusive limit: level 20 still qualifies, level 21 does not.
constexpr uint8_t kMoveModeMaxLevel = 20;

// Reads one 32-bit mask from the received chat options. A new reader starts at the record's
// beginning on each call, so the offset is absolute and calls do not depend on each other.
uint32_t WinSetChatOptionWord(uint32_t uiOffset)
{
    const auto& kRecord = ReceivedSettings::Get().GetChatOptions();
    ByteReader kReader(kRecord.data(), kRecord.size());
    kReader.Seek(uiOffset);
    return kReader.U32();
}

// Takes null so that callers can pass a member whose window was not made.
void WinSetOpen(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().OpenWindow(pkWin);
}

// The position is given as fractions of the screen, with the screen size taken at the moment of
// the call. A null window is ignored, so callers need not test what they pass.
void WinSetPlaceAt(PgWin* pkWin, float fX, float fY)
{
    if (pkWin == nullptr)
        return;
    const UiWindowManager& kUi = UiWindowManager::Get();
    pkWin->PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), fX, fY);
}

// The movable flag belongs to PgWinFrame, hence the cast. A window of another kind is only
// enabled, and null passes through both tests without effect.
void WinSetMakeMovable(PgWin* pkWin)
{
    if (auto* pkFrame = dynamic_cast<PgWinFrame*>(pkWin))
        pkFrame->SetMovable(true);
    if (pkWin != nullptr)
        pkWin->SetEnabled(true);
}

// Destroys the window and clears the member (nothing for a null member).
void WinSetDestroy(PgWin*& rpkWin)
{
    if (rpkWin == nullptr)
        return;
    // The reference is cleared only after this call because the manager needs the pointer to find
    // the window. Since the parameter is a reference, the caller's own variable becomes null;
    // passing a copy would clear only the copy.
    UiWindowManager::Get().DestroyWindow(rpkWin);
    rpkWin = nullptr;
}

// Used for windows whose place should be remembered for the next time the set is made. The
// position is read from the live window, so saving has to come before the destruction.
void WinSetSaveAndDestroy(PgWin*& rpkWin)
{
    if (rpkWin == nullptr)
        return;
    SaveWindowPosition(PgWinPosition(rpkWin));
    WinSetDestroy(rpkWin);
}

// The mini-house windows report their destruction on the debug output.
void WinSetDestroyNoted(PgWin*& rpkWin, const char* pcLine)
{
    // Nothing is printed for a null member, so a line on the debug output means that a window was
    // there to destroy.
    if (rpkWin == nullptr)
        return;
    WinSetDestroy(rpkWin);
    if (pcLine != nullptr)
        os::OutputDebugStringA(pcLine);
}
}  // namespace

// Looks at both forms regardless of which one is in use, and stops at the first pointer that is
// not null.
bool GamePartyWindows::HasWindows() const
{
    for (uint32_t i = 0; i < kSlotCount; ++i)
        if (apkFull[i] != nullptr || apkSmall[i] != nullptr)
            return true;
    return false;
}

// The function-local static is built on the first call and lasts until the process ends, so the
// pointers in it outlive a single stay in the game state.
GameTooltips& GameTooltips::Get()
{
    static GameTooltips s_kTooltips;
    return s_kTooltips;
}

// Makes the whole set in one pass. The result is true even when windows are missing; a caller
// learns of a missing window from its null member. The order matters: tooltips come before the
// windows that pick them up, parts are made before they are joined, and names are set before
// positions are restored.
bool GameInterface::CreateGameWindows()
{
    GameWindows& w = m_rkGame.GetWindows();
    PgEventSink* pkOwner = &m_rkGame;
    // Overwrites the member with whatever the registry returns, null included, and hands it back
    // so that the call can be tested in an if. It does not destroy a window already held there, so
    // the previous set must be cleared first. iArg tells apart windows of the same class; bOwner
    // false makes the window without the game state as its event sink.
    auto Make = [&](PgWin*& rpkMember, const char* pcClass, int32_t iArg = 0, bool bOwner = true) {
        rpkMember = CreateRegisteredGameWindow(pcClass, bOwner ? pkOwner : nullptr, iArg);
        return rpkMember;
    };
    // Each tooltip is made only when its process-wide variable is empty: opened, then hidden and
    // disabled.
    auto MakeTooltip = [&](PgWin*& rpkTooltip, const char* pcClass) {
        // A tooltip that is still alive is kept as it is, with no second window made over it.
        if (rpkTooltip != nullptr)
            return;
        if (Make(rpkTooltip, pcClass, 0, false) != nullptr)
        {
            WinSetOpen(rpkTooltip);
            rpkTooltip->SetVisible(false);
            rpkTooltip->SetEnabled(false);
        }
    };

    m_auiWindowTable.fill(0);
    if (Make(w.m_pkMainCharGaugeWin, "OverheadGaugeWin"))
        WinSetOpen(w.m_pkMainCharGaugeWin);
    if (Make(w.m_pkTargetGaugeWin, "OverheadGaugeWin"))
    {
        // Both gauges are of one class; this setting is what makes the second one differ from the
        // main character's gauge.
        if (auto* pkGauge = dynamic_cast<OverheadGaugeWin*>(w.m_pkTargetGaugeWin))
            pkGauge->SetFollowsSelf(false);
        WinSetOpen(w.m_pkTargetGaugeWin);
    }
    GameTooltips& kTips = GameTooltips::Get();
    MakeTooltip(kTips.pkText, "TextToolTipWin");
    MakeTooltip(kTips.pkItem, "ItemToolTipWin");
    MakeTooltip(kTips.pkSkill, "SkillToolTipWin");
    MakeTooltip(kTips.pkInfo, "InfoToolTipWin");
    // The game windows' shared tooltip (list cells, tabs, buttons) is the text tooltip; the
    // windows made below take it while they are built.
    GetUiNifBuilderFactories().kSharedTooltip = [] { return GameTooltips::Get().pkText; };
    if (Make(w.m_pkPkRealTiemRankWin, "PkRealTiemRankWin"))
    {
        WinSetOpen(w.m_pkPkRealTiemRankWin);
        WinSetPlaceAt(w.m_pkPkRealTiemRankWin, 0.9f, 0.5f);
        // Opened first and hidden afterwards, so the window is already among the open ones and
        // needs only to be made visible.
        w.m_pkPkRealTiemRankWin->SetVisible(false);
    }
    if (Make(w.m_pkStatusWin, "StatusWin"))
    {
        WinSetOpen(w.m_pkStatusWin);
        WinSetMakeMovable(w.m_pkStatusWin);
    }
    // A plain Make without WinSetOpen, here and below, leaves the window built but not opened by
    // this method.
    Make(w.m_pkItemUpgradeWin, "ItemUpgradeWin");
    if (Make(w.m_pkTargetWin, "TargetWin"))
        WinSetMakeMovable(w.m_pkTargetWin);
    if (Make(w.m_pkMiniMapWin, "MiniMapWin"))
    {
        WinSetOpen(w.m_pkMiniMapWin);
        WinSetMakeMovable(w.m_pkMiniMapWin);
    }
    if (Make(w.m_pkShortCutWin, "ShortCutWin", 0))
        WinSetOpen(w.m_pkShortCutWin);
    // Same class as the bar above, told apart by argument 1. Only the bar made with 0 is opened
    // here.
    Make(w.m_pkShortCutWinV, "ShortCutWin", 1);
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        // Each sub-bar takes a name of its own: the remembered window positions are kept by name,
        // and the eight sub-bars share two root names.
        char acName[32];
        if (Make(w.m_apkShortCutSubWin[i], "ShortCutSubWin", static_cast<int32_t>(i)))
        {
            // Gives ShortCutSubWin0 to ShortCutSubWin3, and the V loop ShortCutSubWinV0 to
            // ShortCutSubWinV3. The longest is 16 characters plus the terminator, well within the
            // 32-byte buffer.
            std::snprintf(acName, sizeof(acName), "ShortCutSubWin%i", static_cast<int>(i));
            w.m_apkShortCutSubWin[i]->SetName(acName);
        }
        if (Make(w.m_apkShortCutSubWinV[i], "ShortCutSubWinV", static_cast<int32_t>(i)))
        {
            std::snprintf(acName, sizeof(acName), "ShortCutSubWinV%i", static_cast<int>(i));
            w.m_apkShortCutSubWinV[i]->SetName(acName);
        }
        w.m_abShortCutSubWinShown[i] = 0;
    }
    // The loading screen is redrawn between batches of windows, with a higher value each time (12,
    // 30, 37, 48).
    m_rkGame.DrawLoadingScreen(12);
    RunGameStep(&m_rkGame, GameStep::kDefaultShortcutFile, 0.0f);
    if (Make(w.m_pkMainMenuWin, "MainMenuWin"))
        WinSetOpen(w.m_pkMainMenuWin);
    if (Make(w.m_pkChatDisplayWin, "ChatDisplayWin2"))
    {
        // The masks are set only if the registry really delivered this class. Tab 1, for example,
        // reads the word at 22 + 4 = 26, and a stored 0xFF becomes 0x7F once bit 7 is removed.
        if (auto* pkChat = dynamic_cast<ChatDisplayWin2*>(w.m_pkChatDisplayWin))
            for (uint32_t uiTab = 0; uiTab < ChatDisplayWin2::kTabCount; ++uiTab)
                pkChat->SetTabFilterMask(WinSetChatOptionWord(kChatTabFilterOffset + 4 * uiTab) & ~kFilterBit7, uiTab);
        // Toggled once from unlocked: the chat window starts locked and not movable.
        w.m_pkChatDisplayWin->OnEvent5(kChatLockCommand, 0);
        WinSetOpen(w.m_pkChatDisplayWin);
    }
    if (Make(w.m_pkSysMsgDisplayWin, "SysMsgDisplayWin"))
    {
        // Here bit 7 is added instead of removed: a stored 0x05 becomes 0x85, so this window keeps
        // that bit even if the options lack it.
        if (auto* pkSys = dynamic_cast<ChatDisplayWin*>(w.m_pkSysMsgDisplayWin))
            pkSys->SetFilterMask(WinSetChatOptionWord(kSysMsgFilterOffset) | kFilterBit7);
        // The command is a toggle like the chat window's, so it must be sent exactly once; a
        // second send would undo the first.
        w.m_pkSysMsgDisplayWin->OnEvent5(kSysMsgLockCommand, 0);
        WinSetOpen(w.m_pkSysMsgDisplayWin);
    }
    Make(w.m_pkCharInfoWin, "CharInfoWin");
    Make(w.m_pkInventoryWin, "InventoryWin");
    if (Make(w.m_pkStatusbuffWin, "StatusbuffWin", 0))
        WinSetOpen(w.m_pkStatusbuffWin);
    // The second window of the same class, told apart by argument 1.
    if (Make(w.m_pkStatusbuffWin2, "StatusbuffWin", 1))
        WinSetOpen(w.m_pkStatusbuffWin2);
    m_rkGame.DrawLoadingScreen(30);
    Make(w.m_pkMiniHouseInventoryWin, "MiniHouseInventoryWin");
    Make(w.m_pkSkillWin, "SkillWin");
    Make(w.m_pkSystemWin, "SystemWin");
    Make(w.m_pkMiniHouseMenuWin, "MiniHouseMenuWin");
    Make(w.m_pkPrivateStoreWin, "PrivateStoreWin");
    Make(w.m_pkNumberInputWin, "NumberInputWin");
    Make(w.m_pkCountInputWin, "CountInputWin");
    Make(w.m_pkMoneyWin, "MoneyWin");
    // The second move-mode slot holds the reward money dialog (the academy graduation's claim).
    Make(w.m_pkMoveModeWin2, "HolyRewardMoneyWin");
    // One class serves both dice money windows; the argument 1 or 0 decides which of the two is
    // built.
    Make(w.m_pkMHDiceRewardMoneyWin, "MHDiceMoneyWin", 1);
    Make(w.m_pkMHDiceExpectMoneyWin, "MHDiceMoneyWin", 0);
    // The dice windows, and the first NPC dialog after them, are made with a null owner: the last
    // argument is false.
    Make(w.m_pkDiceGameWin, "DiceGameWin", 0, false);
    Make(w.m_pkDiceGameMainMinWin, "DiceGameMainMinWin", 0, false);
    Make(w.m_pkDiceHelpWin, "DiceHelpWin", 0, false);
    Make(w.m_pkDiceRankWin, "DiceRankWin", 0, false);
    Make(w.m_pkDiceRateSheetWin, "DiceRateSheetWin", 0, false);
    // One of two windows of this class. This one has argument 0 and no owner; m_pkNPCDialogWin
    // further down has argument 1 and the game state as owner.
    Make(w.m_pkNPCDialogWin2, "NPCDialogWin", 0, false);
    Make(w.m_pkSpeechBubbleWin, "SpeechBubbleWin");
    Make(w.m_pkKQuestTimeWin, "KQuestTimeWin");
    for (uint32_t i = 0; i < GamePartyWindows::kSlotCount; ++i)
    {
        // The loop index goes in as the argument, so the window in array slot i is built with the
        // same number i. Both forms are made for each slot, whichever is in use.
        Make(w.m_kPartyWindows.apkFull[i], "PartyMemberWin", static_cast<int32_t>(i));
        Make(w.m_kPartyWindows.apkSmall[i], "MiniPartyMemberWin", static_cast<int32_t>(i));
    }
    // The party member windows of the look in use are open (each hidden until it shows a member).
    for (PgWin* pkWin : w.m_kPartyWindows.Current())
    {
        // Current() yields the full windows for ucForm 0 and the small ones otherwise, so only one
        // form is opened and the other stays built but unopened. Opening tolerates null, while the
        // hiding below needs its own test.
        WinSetOpen(pkWin);
        if (pkWin != nullptr)
            pkWin->SetVisible(false);
    }
    Make(w.m_pkActionWin, "ActionWin");
    Make(w.m_pkKingdomQuestWin, "KingdomQuestWin");
    Make(w.m_pkQuestWin, "QuestWin");
    Make(w.m_pkFriendWin, "FriendWin");
    Make(w.m_pkGuildWin, "GuildWin");
    Make(w.m_pkPartyMatchingWin, "PartyMatchingWin");
    Make(w.m_pkWeddingInfoWin, "WeddingInfoWin");
    Make(w.m_pkHolyPromisWin, "HolyPromisWin");
    Make(w.m_pkHolyPromiseAddWin, "HolyPromiseAddWin");
    Make(w.m_pkGuildAcademyWin, "GuildAcademyWin");
    Make(w.m_pkBlockListWin, "BlockListWin");
    w.m_pkShownSocialWin = nullptr;
    Make(w.m_pkFriendAddWin, "FriendAddWin");
    Make(w.m_pkOptionBaseWin, "OptionBaseWin");
    // The three option panels are parts of the option frame: made with the frame as their owner.
    Make(w.m_pkOptionGraphicWin, "OptionGraphicWin");
    Make(w.m_pkOptionSystemWin, "OptionSystemWin");
    Make(w.m_pkOptionSoundWin, "OptionSoundWin");
    m_rkGame.DrawLoadingScreen(37);
    Make(w.m_pkCalculatorWin, "CalculatorWin");
    Make(w.m_pkItemShopWin, "ItemShopWin");
    Make(w.m_pkUserTradeWin, "UserTradeWin");
    Make(w.m_pkNPCSkillWin, "NPCSkillWin");
    Make(w.m_pkNPCSoulWin, "NPCSoulWin");
    Make(w.m_pkWeaponTitleWin, "WeaponTitleWin");
    Make(w.m_pkWeaponTitleDeleteWin, "WeaponTitleDeleteWin");
    Make(w.m_pkFriendCallWin, "FriendCallWin");
    Make(w.m_pkChargedItemWin, "ChargedItemWin");
    Make(w.m_pkNPCItemWin, "NPCItemWin");
    Make(w.m_pkMessageBoxWin, "MessageBoxWin");
    Make(w.m_pkReviveMenuWin, "ReviveMenuWin");
    Make(w.m_pkNPCDialogWin, "NPCDialogWin", 1);
    Make(w.m_pkStorageWin, "StorageWin");
    Make(w.m_pkRewardWin, "RewardWin");
    // The journal embeds the reward window when both exist.
    if (auto* pkJournal = dynamic_cast<QuestWin*>(w.m_pkQuestWin); pkJournal != nullptr)
        pkJournal->AttachRewardWin(dynamic_cast<RewardWin*>(w.m_pkRewardWin));
    Make(w.m_pkRidePetWin, "RidePetWin");
    Make(w.m_pkGuildWarStateWin, "GuildWarStateWin");
    Make(w.m_pkItemMallMenuWin, "ItemMallMenuWin");
    // Made directly and not through Make: the member is a StackPanelWin pointer, which cannot be
    // bound to Make's reference to a PgWin pointer.
    w.m_pkPopupMenuPanel = CreateStackPanelWin(FindUiTexture(1), 5, 5, &m_rkGame);
    // Behind every other window: it is offered a drop last and, having no mouse handling, never
    // takes a click or a drag from the world.
    if (Make(w.m_pkDropTargetWin, "QuickSlotDropTargetWin"))
        UiWindowManager::Get().OpenWindowBackground(w.m_pkDropTargetWin);
    if (Make(w.m_pkCastingBarWin, "CastingBarWin", 0))
        WinSetOpen(w.m_pkCastingBarWin);
    if (Make(w.m_pkAnnounceWin, "AnnounceWin"))
        WinSetOpen(w.m_pkAnnounceWin);
    if (Make(w.m_pkGuildWarInformWin, "GuildWarInformWin"))
        UiWindowManager::Get().OpenWindowNormal(w.m_pkGuildWarInformWin);
    m_rkGame.DrawLoadingScreen(48);
    Make(w.m_pkWeaponTitleMsgHost, "WeaponTitleMsgHost");
    Make(w.m_pkHelpWin, "HelpWin");
    Make(w.m_pkPkKqRankingWin, "PkKqRankingWin");
    Make(w.m_pkShopWin, "ShopWin");
    Make(w.m_pkKeyRemappingWin, "KeyRemappingWin");
    Make(w.m_pkQuestNewsWin, "QuestNewsWin");
    if (Make(w.m_pkQuestFinishWin, "QuestFinishWin"))
        WinSetOpen(w.m_pkQuestFinishWin);
    Make(w.m_pkRoarWin, "RoarWin");
    Make(w.m_pkWingStoneWin, "WingStoneWin");
    Make(w.m_pkWingStoneMapWin, "WingStoneMapWin");
    Make(w.m_pkMysteryVaultWin, "MysteryVaultWin");
    // The lower announcement window stays open like the upper one: its rows are empty until the
    // house edit notice shows there, and it takes no mouse input.
    if (Make(w.m_pkMHAnnounceWin, "AnnounceWin"))
        WinSetOpen(w.m_pkMHAnnounceWin);
    // Only these two mini-house windows report a failed build to the player; a class no library
    // registered yet is no failure and stays silent.
    const EngineMessageHook pfnHook = GetEngineMessageHook();
    // Make stands first in the condition on purpose. The && operator stops at the first false
    // operand, so with the hook test in front the window would not be built when no hook is
    // installed.
    if (!Make(w.m_pkMHInputPassWordWin, "mhInputPassWordWin") && pfnHook != nullptr &&
        IsGameWindowRegistered("mhInputPassWordWin"))
        pfnHook("m_pkMHInputPassWordWin Error", "");
    if (!Make(w.m_pkMHItemInventoryWin, "mhRepairObjWin") && pfnHook != nullptr && IsGameWindowRegistered("mhRepairObjWin"))
        pfnHook("Reairwin Error", "");
    Make(w.m_pkMHEmotionWin, "mhEmotionWin");
    Make(w.m_pkMHMinimizeWin, "MyHomeMinButton");
    Make(w.m_pkMHInfoWin, "mhInfoWin");
    Make(w.m_pkMHPortalListWin, "mhPortalListWin");
    Make(w.m_pkMHGuestBookWin, "mhGuestBookWin");
    Make(w.m_pkMHEditRoomWin, "mhEditRoomWin");
    Make(w.m_pkMHSettingWin, "MiniHomeSetting");
    Make(w.m_pkMHJoinWin, "mhJoinWin");
    Make(w.m_pkMHMouseControlWin, "MyHomeMouseControl");
    w.m_pkMHShownInfoWin = w.m_pkMHInfoWin;
    // Neither call needs a test for a missing window, since WinSetPlaceAt ignores null.
    WinSetPlaceAt(w.m_pkMHInfoWin, 1.0f, 0.43f);
    WinSetPlaceAt(w.m_pkMHAnnounceWin, 0.5f, 0.8f);
    Make(w.m_pkMakeKarisWin, "MakeKarisWin");
    Make(w.m_pkNewbieToolTipWin, "NewbieToolTipWin");
    Make(w.m_pkItemRepairWin, "ItemRepairWin");
    // Paired with ReleaseDurabilityWatcher in ClearGameWindows.
    InstallDurabilityWatcher(&m_rkGame.Items());
    if (Make(w.m_pkMoveModeWin, "MoveModeWin"))
    {
        // Offered to new characters in peace stance only.
        const MainChar* pkMain = g_PKMAINCHAR;
        // The window is built in any case; only its opening depends on the character. With stance
        // 0, a level 20 character gets it opened and a level 21 character does not. Without a main
        // character it stays closed.
        if (pkMain != nullptr && pkMain->GetBattleStance() == 0 && PlayerCharData::Get().GetLevel() <= kMoveModeMaxLevel)
            WinSetOpen(w.m_pkMoveModeWin);
    }
    Make(w.m_pkPrisonTimeWin, "PrisonTimeWin");
    Make(w.m_pkReportWin, "ReportWin");
    Make(w.m_pkGMCommandWin, "GMCommandWin");
    Make(w.m_pkGMArrestWin, "GMArrestWin");
    // A character that entered while jailed (told at character selection) sees its term count down.
    if (ReceivedSettings::Get().IsInPrison() && w.m_pkPrisonTimeWin != nullptr)
        RunGamePrisonWindowOp(&m_rkGame, GamePrisonWindowOp::kPrisonCountdown,
                              static_cast<uintptr_t>(ReceivedSettings::Get().GetPrisonMinutes()) * 60);
    // Comes after the sub-bars have received their own names, because remembered positions are
    // matched by name. Run earlier, it could not tell the sub-bars apart.
    RestoreWindowPositions();
    // Copies the pointers as they are now, nulls included. The list does not follow later changes
    // of the members, so it has to be filled after these windows are made and emptied when they
    // are destroyed.
    w.m_kNpcServiceWins = {w.m_pkItemUpgradeWin, w.m_pkItemShopWin, w.m_pkNPCSkillWin, w.m_pkNPCSoulWin,
                           w.m_pkStorageWin,     w.m_pkNPCItemWin,  w.m_pkWeaponTitleWin, w.m_pkMakeKarisWin};
    if (Make(w.m_pkTargetOfTheTargetWin, "TargetOfTheTargetWin"))
        WinSetPlaceAt(w.m_pkTargetOfTheTargetWin, 0.57f, 0.2f);
    Make(w.m_pkGTInformWin, "GTInformWin");
    // The chat part works with the concrete classes, so the members are cast here. A missing
    // window, or one of another class, arrives as null.
    m_rkGame.Chat().SetChatWindows(dynamic_cast<ChatDisplayWin2*>(w.m_pkChatDisplayWin),
                                   dynamic_cast<ChatDisplayWin*>(w.m_pkSysMsgDisplayWin),
                                   dynamic_cast<AnnounceWin*>(w.m_pkAnnounceWin));
    return true;
}

// Undoes CreateGameWindows and nulls the members as it goes, so that the set can be made again.
// Steps that look at one window to decide about another, such as the parent tests below, must stay
// ahead of the destruction of the windows they look at.
void GameInterface::ClearGameWindows()
{
    GameWindows& w = m_rkGame.GetWindows();
    UiWindowManager& kUi = UiWindowManager::Get();
    // The set holds bare pointers that do not notice a window's end, so it is emptied before the
    // first window is destroyed.
    w.m_kCloseOnEscapeWins.clear();
    m_rkGame.Npc().ForgetNpcBoundWin();
    // Everything is closed before anything is destroyed, so the destructions below work on windows
    // that are no longer open.
    kUi.CloseAllWindows();
    RunGameStep(&m_rkGame, GameStep::kClearCoolDownSlots, 0.0f);
    WinSetDestroy(w.m_pkMainCharGaugeWin);
    WinSetDestroy(w.m_pkTargetGaugeWin);
    GameTooltips& kTips = GameTooltips::Get();
    // Nulling these matters more than for the other members: MakeTooltip skips a pointer that is
    // not null, so a stale one would be kept on the next entry. The shared tooltip function reads
    // pkText at each call and gives null from here on.
    WinSetDestroy(kTips.pkText);
    WinSetDestroy(kTips.pkItem);
    WinSetDestroy(kTips.pkSkill);
    WinSetDestroy(kTips.pkInfo);

    WinSetSaveAndDestroy(w.m_pkStatusWin);
    WinSetSaveAndDestroy(w.m_pkRidePetWin);
    WinSetDestroy(w.m_pkGuildWarStateWin);
    WinSetSaveAndDestroy(w.m_pkItemUpgradeWin);
    WinSetSaveAndDestroy(w.m_pkTargetWin);
    WinSetDestroy(w.m_pkMiniMapWin);
    WinSetSaveAndDestroy(w.m_pkShortCutWin);
    WinSetSaveAndDestroy(w.m_pkShortCutWinV);
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        // The positions are stored under the names given at creation, which keeps the sub-bars
        // from overwriting one another's entries.
        WinSetSaveAndDestroy(w.m_apkShortCutSubWin[i]);
        WinSetSaveAndDestroy(w.m_apkShortCutSubWinV[i]);
    }

    WinSetDestroy(w.m_pkMainMenuWin);
    WinSetDestroy(w.m_pkChatDisplayWin);
    WinSetDestroy(w.m_pkSysMsgDisplayWin);
    WinSetSaveAndDestroy(w.m_pkCharInfoWin);
    WinSetDestroy(w.m_pkStatusbuffWin);
    WinSetDestroy(w.m_pkStatusbuffWin2);
    WinSetDestroy(w.m_pkPrivateStoreWin);
    WinSetSaveAndDestroy(w.m_pkInventoryWin);
    WinSetSaveAndDestroy(w.m_pkMiniHouseInventoryWin);
    WinSetSaveAndDestroy(w.m_pkSkillWin);
    WinSetSaveAndDestroy(w.m_pkActionWin);
    WinSetSaveAndDestroy(w.m_pkKingdomQuestWin);
    // The reward window hangs under the quest window and goes with it; one never handed to a
    // quest window (it has no parent window) is destroyed on its own, so that none outlives the
    // state.
    if (w.m_pkRewardWin != nullptr && w.m_pkRewardWin->GetParentWin() == nullptr)
        WinSetDestroy(w.m_pkRewardWin);
    // Reached with a pointer still set only when the reward window has a parent. It is cleared
    // without a destroy call because the quest window takes its child along; destroying it here as
    // well would do so twice.
    if (w.m_pkQuestWin != nullptr)
        w.m_pkRewardWin = nullptr;
    // Must come after the two tests above, which still read the reward window.
    WinSetSaveAndDestroy(w.m_pkQuestWin);

    WinSetDestroy(w.m_pkQuestFinishWin);
    WinSetDestroy(w.m_pkShopWin);
    WinSetDestroy(w.m_pkRoarWin);
    WinSetDestroy(w.m_pkCalculatorWin);
    WinSetDestroy(w.m_pkKeyRemappingWin);
    WinSetDestroy(w.m_pkHelpWin);
    WinSetDestroy(w.m_pkQuestNewsWin);

    // The option pages are parts of the option frame and go with it; a page the player never
    // opened has not been put under the frame yet and is destroyed on its own.
    for (PgWin** ppkPage : {&w.m_pkOptionSoundWin, &w.m_pkOptionGraphicWin, &w.m_pkOptionSystemWin})
    {
        // A page is destroyed here when there is no frame or when its parent is not the frame. A
        // page that does hang under the frame is only forgotten, leaving its destruction to the
        // frame.
        if (*ppkPage != nullptr && (w.m_pkOptionBaseWin == nullptr || (*ppkPage)->GetParentWin() != w.m_pkOptionBaseWin))
            WinSetDestroy(*ppkPage);
        *ppkPage = nullptr;
    }
    // Follows the loop because the loop asks the pages for their parent, and pages under the frame
    // are gone once the frame is destroyed.
    WinSetSaveAndDestroy(w.m_pkOptionBaseWin);

    WinSetSaveAndDestroy(w.m_pkPartyMatchingWin);
    m_rkGame.Social().ReleasePartyInvitePrompt();
    WinSetSaveAndDestroy(w.m_pkWeddingInfoWin);
    WinSetSaveAndDestroy(w.m_pkHolyPromisWin);
    WinSetSaveAndDestroy(w.m_pkHolyPromiseAddWin);
    WinSetSaveAndDestroy(w.m_pkFriendWin);
    WinSetSaveAndDestroy(w.m_pkFriendAddWin);
    WinSetSaveAndDestroy(w.m_pkGuildWin);
    WinSetSaveAndDestroy(w.m_pkGuildAcademyWin);

    // WinSetDestroy takes a reference to a PgWin pointer, which the StackPanelWin member cannot
    // supply. It therefore clears only this local copy, and the member has to be nulled by hand.
    PgWin* pkPanel = w.m_pkPopupMenuPanel;
    WinSetDestroy(pkPanel);
    w.m_pkPopupMenuPanel = nullptr;
    WinSetDestroy(w.m_pkDropTargetWin);
    WinSetDestroy(w.m_pkWeaponTitleMsgHost);
    WinSetSaveAndDestroy(w.m_pkMiniHouseMenuWin);
    WinSetSaveAndDestroy(w.m_pkSystemWin);
    // Destroyed without saving a position. The list holds member addresses so that WinSetDestroy
    // nulls the members and not copies of them.
    for (PgWin** ppkWin : {&w.m_pkNumberInputWin, &w.m_pkCountInputWin, &w.m_pkMoneyWin, &w.m_pkMoveModeWin2,
                           &w.m_pkMHDiceRewardMoneyWin, &w.m_pkMHDiceExpectMoneyWin, &w.m_pkDiceGameWin,
                           &w.m_pkDiceGameMainMinWin, &w.m_pkDiceHelpWin, &w.m_pkDiceRankWin, &w.m_pkDiceRateSheetWin,
                           &w.m_pkNPCDialogWin2, &w.m_pkItemMallMenuWin})
        WinSetDestroy(*ppkWin);

    // Clears both forms, since both were made. ucForm is not reset here, so the chosen form is
    // left as it was.
    for (uint32_t i = 0; i < GamePartyWindows::kSlotCount; ++i)
    {
        WinSetDestroy(w.m_kPartyWindows.apkFull[i]);
        WinSetDestroy(w.m_kPartyWindows.apkSmall[i]);
    }

    for (PgWin** ppkWin :
         {&w.m_pkItemShopWin,  &w.m_pkUserTradeWin,      &w.m_pkNPCSkillWin,         &w.m_pkNPCSoulWin,
          &w.m_pkNPCDialogWin, &w.m_pkWeaponTitleWin,    &w.m_pkWeaponTitleDeleteWin, &w.m_pkFriendCallWin,
          &w.m_pkChargedItemWin, &w.m_pkNPCItemWin,      &w.m_pkMessageBoxWin,       &w.m_pkReviveMenuWin,
          &w.m_pkStorageWin,   &w.m_pkCastingBarWin,     &w.m_pkAnnounceWin,         &w.m_pkGuildWarInformWin,
          &w.m_pkPkKqRankingWin, &w.m_pkSpeechBubbleWin, &w.m_pkKQuestTimeWin,       &w.m_pkPkRealTiemRankWin,
          &w.m_pkPrisonTimeWin, &w.m_pkReportWin,        &w.m_pkGMArrestWin,         &w.m_pkGMCommandWin,
          &w.m_pkBlockListWin, &w.m_pkWingStoneWin,      &w.m_pkWingStoneMapWin})
        WinSetDestroy(*ppkWin);

    RunGameStep(&m_rkGame, GameStep::kReleaseFurnitureObjects, 0.0f);

    WinSetDestroyNoted(w.m_pkMHInputPassWordWin, "Clear m_pkMHInputPassWordWin\n");
    WinSetDestroyNoted(w.m_pkMHAnnounceWin, "Clear m_pkMHAnnounceWin\n");
    // A null line means the window is destroyed without a message.
    WinSetDestroyNoted(w.m_pkMHEmotionWin, nullptr);
    WinSetDestroyNoted(w.m_pkMHMouseControlWin, nullptr);
    WinSetDestroyNoted(w.m_pkMHJoinWin, "Clear m_pkMHJoinWin\n");
    WinSetDestroyNoted(w.m_pkMHInfoWin, "Clear m_pkMHInfoWin\n");
    WinSetDestroyNoted(w.m_pkMHSettingWin, "Clear m_pkMHSettingWin\n");
    WinSetDestroyNoted(w.m_pkMHPortalListWin, "Clear m_pkMHPortalListWin\n");
    WinSetDestroyNoted(w.m_pkMHGuestBookWin, "Clear m_pkMHGuestBookWin\n");
    WinSetDestroyNoted(w.m_pkMHEditRoomWin, "Clear m_pkMHEditRoomWin\n");
    WinSetDestroyNoted(w.m_pkMHMinimizeWin, "Clear m_pkMHMinimizeWin\n");
    WinSetDestroyNoted(w.m_pkMHItemInventoryWin, "Clear m_pkMHItemInventoryWin\n");

    ReleaseDurabilityWatcher();
    for (PgWin** ppkWin : {&w.m_pkMakeKarisWin, &w.m_pkNewbieToolTipWin, &w.m_pkItemRepairWin, &w.m_pkMoveModeWin,
                           &w.m_pkMysteryVaultWin, &w.m_pkTargetOfTheTargetWin, &w.m_pkGTInformWin})
        WinSetDestroy(*ppkWin);

    ReleasePopupMenus();
    // Destroying the windows nulled the members but not the copies in this list, so it is emptied
    // separately.
    w.m_kNpcServiceWins.clear();
    w.m_pkShownSocialWin = nullptr;
    m_rkGame.Social().ForgetSocialTab();
    // Withdraws the pointers handed over at the end of CreateGameWindows, so that the chat part
    // does not hold on to destroyed windows.
    m_rkGame.Chat().SetChatWindows(nullptr, nullptr, nullptr);
}

// Works in two calls: with false it empties the set and adds the main group, with true it adds the
// rest. The false call has to come first, as it would throw away what a true call had added. The
// set holds copies of the pointers, so it must be rebuilt after the windows have been made anew.
void GameInterface::RebuildCloseOnEscapeWins(bool bListenerPart)
{
    GameWindows& w = m_rkGame.GetWindows();
    std::set<PgWin*>& rkSet = w.m_kCloseOnEscapeWins;
    if (!bListenerPart)
    {
        rkSet.clear();
        // Missing windows are inserted as null without a test. A set keeps equal values once, so
        // three missing windows leave a single null entry, and whoever walks the set must skip it.
        for (PgWin* pkWin :
             {w.m_pkInventoryWin,    w.m_pkSkillWin,        w.m_pkSystemWin,     w.m_pkActionWin,
              w.m_pkQuestWin,        w.m_pkOptionSystemWin, w.m_pkNPCSkillWin,   w.m_pkItemShopWin,
              w.m_pkNPCSoulWin,      w.m_pkStorageWin,      w.m_pkWeaponTitleWin, w.m_pkWeaponTitleDeleteWin,
              w.m_pkNPCItemWin,      w.m_pkKingdomQuestWin, w.m_pkMiniHouseMenuWin, w.m_pkPrivateStoreWin,
              w.m_pkCharInfoWin,     w.m_pkOptionBaseWin,   w.m_pkFriendWin,     w.m_pkGuildWin,
              w.m_pkPartyMatchingWin, w.m_pkWeddingInfoWin, w.m_pkHolyPromisWin, w.m_pkKeyRemappingWin,
              w.m_pkItemUpgradeWin,  w.m_pkHelpWin,         w.m_pkItemMallMenuWin, w.m_pkChargedItemWin,
              w.m_pkWingStoneWin,    w.m_pkWingStoneMapWin})
            rkSet.insert(pkWin);
        // The minimap's full map and world map windows.
        auto* pkMiniMap = dynamic_cast<MiniMapWin*>(w.m_pkMiniMapWin);
        // The full map is reached through the minimap, so without a MiniMapWin there is none to
        // ask. Each missing link in the chain ends as a null entry, like the missing windows
        // above.
        FullMapLink* pkFullMap = pkMiniMap != nullptr ? pkMiniMap->GetFullMap() : nullptr;
        rkSet.insert(pkFullMap != nullptr ? pkFullMap->GetWindow() : nullptr);
        rkSet.insert(pkMiniMap != nullptr ? pkMiniMap->GetWorldMapWin() : nullptr);
        return;
    }
    // Adds to what the first part left and does not clear. Repeating this call alone is harmless
    // for windows already in the set, but it does not remove old entries.
    for (PgWin* pkWin : {w.m_pkGuildAcademyWin, w.m_pkBlockListWin, w.m_pkGuildWarStateWin, w.m_pkNPCDialogWin,
                         w.m_pkMessageBoxWin, w.m_pkReportWin, w.m_pkShopWin, w.m_pkMiniHouseInventoryWin,
                         w.m_pkMakeKarisWin, w.m_pkMHJoinWin})
        rkSet.insert(pkWin);
    // The windows of the listener nodes and the sub-windows of windows built elsewhere.
    RunGameStep(&m_rkGame, GameStep::kListenerEscapeWindows, 0.0f);
}

// The factories of the game window classes of this library. Each asks the owner for the
// interface its window needs (the event sink itself or one of its owner parts, FindOwnerInterface);
// an owner without it gets no window.
#include "client/windows/academy/AcademyWindows.h"
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/character/CharacterWindows.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/chat/SysMsgDisplayWin.h"
#include "client/windows/friends/FriendAddWin.h"
#include "client/windows/friends/FriendCallWin.h"
#include "client/windows/friends/FriendWin.h"
#include "client/windows/friends/FriendWindowOwner.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "client/windows/help/HelpWin.h"
#include "client/windows/hud/CastingBarWin.h"
#include "client/windows/hud/OverheadGaugeWin.h"
#include "client/windows/hud/StatusbuffOwner.h"
#include "client/windows/hud/StatusbuffWin.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/production/ProductionWin.h"
#include "client/windows/items/tooltips/TooltipWindows.h"
#include "client/windows/npc/shop/NpcShopWindows.h"
#include "client/windows/options/OptionWindows.h"
#include "client/windows/system/MessageBoxWin.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/windows/skills/SkillWindows.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/storage/GuildAcademyStorageWin.h"
#include "client/windows/items/storage/StorageWin.h"
#include "client/windows/items/trade/UserTradeWin.h"
#include "client/windows/items/privatestore/PrivateStoreWin.h"
#include "client/windows/keymap/KeyRemappingWin.h"
#include "client/windows/kingdom/KQuestTimeWin.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"
#include "client/windows/kingdom/KingdomQuestWin.h"
#include "client/windows/map/MiniMapOwner.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"
#include "client/windows/menu/MainMenuWin.h"
#include "client/windows/minihouse/entrance/HouseEntranceWindows.h"
#include "client/windows/npc/crafting/CraftingWindows.h"
#include "client/windows/party/PartyMemberWin.h"
#include "client/windows/party/PartyWindowOwner.h"
#include "client/windows/partymatch/PartyMatchingWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/quest/QuestNotices.h"
#include "client/windows/quest/QuestWin.h"
#include "client/windows/quest/QuestWindowOwner.h"
#include "client/windows/quest/RewardWin.h"
#include "client/windows/quickslot/QuickSlotWindows.h"
#include "client/windows/ranking/RankingWindows.h"
#include "client/windows/tips/NewbieToolTipWin.h"
#include "client/windows/worldmap/WorldMapWindows.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/status/StatusWin.h"
#include "client/windows/status/TargetWin.h"
#include "client/windows/sysmenu/SystemWin.h"
#include "client/windows/mount/RidePetWin.h"
#include "client/windows/mall/MallWindows.h"
#include "client/windows/gm/GmWindows.h"
#include "client/windows/weapontitle/WeaponTitleWin.h"
#include "client/windows/tournament/TournamentWindows.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "client/windows/guildmenu/GuildMenuWindows.h"
#include "client/windows/tournament/GuildTournamentScheduleWin.h"
#include "client/windows/guild/GuildWindows.h"
#include "client/windows/guild/tournament/GuildTournamentItemWindows.h"
#include "client/windows/prison/PrisonWindows.h"
#include "client/windows/wedding/WeddingWindows.h"
#include "client/windows/dice/DiceWindows.h"
#include "client/windows/minihouse/inventory/MiniHouseInventoryWin.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"
#include "client/ui/controls/SpeechBubbleWin.h"
#include "client/ui/controls/CalculatorWin.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/ScreenDropTarget.h"

namespace
{
// The window made by a create function that needs the owner's interface I (null without it): the
// owner's own, or that of the part of the owner state that implements it.
template <class I, class Make>
PgWin* WithOwner(PgEventSink* pkOwner, Make&& kMake)
{
    I* pkGame = FindOwnerInterface<I>(pkOwner);
    return pkGame != nullptr ? kMake(pkGame) : nullptr;
}
}  // namespace

void RegisterBuiltGameWindows()
{
    RegisterTooltipWindows();
    RegisterSkillWindows();
    RegisterQuickSlotWindows();
    RegisterProductionWindows();
    RegisterTradeWindows();
    RegisterPrivateStoreWindows();
    RegisterCraftingWindows();
    RegisterNpcShopWindows();
    RegisterNpcDialogWindows();
    RegisterOptionWindows();
    RegisterSystemWindows();
    RegisterSystemMenuWindows();
    RegisterMountWindows();
    RegisterPrisonWindows();
    RegisterPartyMatchWindows();
    RegisterRankingWindows();
    RegisterTipWindows();
    RegisterWorldMapWindows();
    RegisterCharacterWindows();
    RegisterMallWindows();
    RegisterWeaponTitleWindows();
    RegisterTournamentWindows();
    RegisterAcademyWindows();
    RegisterGuildWarWindows();
    RegisterGuildMenuWindows();
    RegisterTournamentScheduleWindow();
    RegisterGuildWindows();
    RegisterGuildTournamentItemWindows();
    RegisterGmWindows();
    RegisterWeddingWindows();
    RegisterDiceWindows();
    RegisterHouseInventoryWindows();
    RegisterHousePanelWindows();
    RegisterHouseEntranceWindows();
    RegisterGameWindow("OverheadGaugeWin", [](PgEventSink*, int32_t) -> PgWin* { return CreateOverheadGaugeWin(); });
    RegisterGameWindow("StatusbuffWin", [](PgEventSink* pkOwner, int32_t iKind) {
        return WithOwner<StatusbuffOwner>(pkOwner, [&](StatusbuffOwner* pkGame) -> PgWin* {
            return CreateStatusbuffWin(pkOwner, pkGame, static_cast<uint32_t>(iKind));
        });
    });
    RegisterGameWindow("CastingBarWin", [](PgEventSink* pkOwner, int32_t iKind) -> PgWin* {
        return CreateCastingBarWin(pkOwner, static_cast<uint32_t>(iKind));
    });
    RegisterGameWindow("KeyRemappingWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<KeyRemappingOwner>(
            pkOwner, [&](KeyRemappingOwner* pkGame) -> PgWin* { return CreateKeyRemappingWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("AnnounceWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateAnnounceWin(pkOwner); });
    RegisterGameWindow("FriendCallWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateFriendCallWin(pkOwner); });
    RegisterGameWindow("FriendAddWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<FriendWindowOwner>(
            pkOwner, [&](FriendWindowOwner* pkGame) -> PgWin* { return CreateFriendAddWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("ChatDisplayWin2", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<ChatWindowOwner>(
            pkOwner, [&](ChatWindowOwner* pkGame) -> PgWin* { return CreateChatDisplayWin2(pkOwner, pkGame); });
    });
    // The system-message window is a chat output window of its own scene and filter menu.
    RegisterGameWindow("SysMsgDisplayWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<ChatWindowOwner>(
            pkOwner, [&](ChatWindowOwner* pkGame) -> PgWin* { return CreateSysMsgDisplayWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("BlockListWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<BlockListOwner>(
            pkOwner, [&](BlockListOwner* pkGame) -> PgWin* { return CreateBlockListWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("KingdomQuestWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<KingdomQuestWinOwner>(
            pkOwner, [&](KingdomQuestWinOwner* pkGame) -> PgWin* { return CreateKingdomQuestWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("KQuestTimeWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<KingdomQuestOwner>(
            pkOwner, [&](KingdomQuestOwner* pkGame) -> PgWin* { return CreateKQuestTimeWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("MiniMapWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<MiniMapOwner>(pkOwner, [&](MiniMapOwner* pkGame) -> PgWin* { return CreateMiniMapWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("SpeechBubbleWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateSpeechBubbleWin(pkOwner);
    });
    // The count dialog of splits, sales and purchases; its openers set target, command and maximum.
    RegisterGameWindow("CalculatorWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateCalculatorWin(pkOwner); });
    // The count input box of the message-box family, made once and opened by its openers.
    RegisterGameWindow("CountInputWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateCountInputWin(pkOwner); });
    // The open world as a drop target: an invisible window of 2048 x 1536 behind every other one.
    RegisterGameWindow("QuickSlotDropTargetWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateQuickSlotDropTargetWin(kScreenDropTargetWidth, kScreenDropTargetHeight, pkOwner);
    });
    RegisterGameWindow("HelpWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<HelpWinOwner>(pkOwner, [&](HelpWinOwner* pkGame) -> PgWin* { return CreateHelpWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("FriendWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<FriendListOwner>(
            pkOwner, [&](FriendListOwner* pkGame) -> PgWin* { return CreateFriendWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("HolyPromisWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<PromiseWinOwner>(
            pkOwner, [&](PromiseWinOwner* pkGame) -> PgWin* { return CreateHolyPromisWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("HolyPromiseAddWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<PromiseWinOwner>(
            pkOwner, [&](PromiseWinOwner* pkGame) -> PgWin* { return CreateHolyPromiseAddWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("MainMenuWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateMainMenuWin(pkOwner); });
    RegisterGameWindow("ActionWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<ActionWinOwner>(pkOwner, [&](ActionWinOwner* pkGame) -> PgWin* { return CreateActionWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("ItemRepairWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<ItemRepairOwner>(
            pkOwner, [&](ItemRepairOwner* pkGame) -> PgWin* { return CreateItemRepairWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("MoneyWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<MoneyWinOwner>(pkOwner, [&](MoneyWinOwner* pkGame) -> PgWin* { return CreateMoneyWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("HolyRewardMoneyWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<MoneyWinOwner>(
            pkOwner, [&](MoneyWinOwner* pkGame) -> PgWin* { return CreateHolyRewardMoneyWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("StorageWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<StorageWinOwner>(
            pkOwner, [&](StorageWinOwner* pkGame) -> PgWin* { return CreateStorageWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("GuildAcademyStorageWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<StorageWinOwner>(
            pkOwner, [&](StorageWinOwner* pkGame) -> PgWin* { return CreateGuildAcademyStorageWin(pkOwner, pkGame); });
    });
    // Made once per game entry; every cell then on its page.
    RegisterGameWindow("InventoryWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        InventoryWin* pkWin = CreateInventoryWin(pkOwner);
        if (pkWin != nullptr)
        {
            pkWin->SetActionOwner(FindOwnerInterface<InventoryActionOwner>(pkOwner));
            pkWin->ShowAllCells();
        }
        return pkWin;
    });
    RegisterGameWindow("StatusWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<StatusWindowsOwner>(
            pkOwner, [&](StatusWindowsOwner* pkGame) -> PgWin* { return CreateStatusWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("TargetWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<StatusWindowsOwner>(
            pkOwner, [&](StatusWindowsOwner* pkGame) -> PgWin* { return CreateTargetWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("TargetOfTheTargetWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<StatusWindowsOwner>(
            pkOwner, [&](StatusWindowsOwner* pkGame) -> PgWin* { return CreateTargetOfTheTargetWin(pkOwner, pkGame); });
    });
    // The party member windows of slot 0-3 in their two looks.
    RegisterGameWindow("PartyMemberWin", [](PgEventSink* pkOwner, int32_t iSlot) {
        return WithOwner<PartyWindowOwner>(pkOwner, [&](PartyWindowOwner* pkGame) -> PgWin* {
            return CreatePartyMemberWin(pkOwner, pkGame, static_cast<uint32_t>(iSlot));
        });
    });
    RegisterGameWindow("MiniPartyMemberWin", [](PgEventSink* pkOwner, int32_t iSlot) {
        return WithOwner<PartyWindowOwner>(pkOwner, [&](PartyWindowOwner* pkGame) -> PgWin* {
            return CreateMiniPartyMemberWin(pkOwner, pkGame, static_cast<uint32_t>(iSlot));
        });
    });
    RegisterGameWindow("QuestWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<QuestWindowOwner>(pkOwner, [&](QuestWindowOwner* pkGame) -> PgWin* { return CreateQuestWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("RewardWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateRewardWin(pkOwner); });
    RegisterGameWindow("QuestFinishWin", [](PgEventSink* pkOwner, int32_t) {
        return WithOwner<QuestWindowOwner>(
            pkOwner, [&](QuestWindowOwner* pkGame) -> PgWin* { return CreateQuestFinishWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("QuestNewsWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateQuestNewsWin(pkOwner); });
}

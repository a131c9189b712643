/*
 * Turns a message's department and command numbers into the entry that says how the in-game state
 * treats it. The entries sit in one constant table, and each handler entry carries a plain
 * function that fetches the right owner from the state and runs one of its members on the payload.
 * FindGameRoute finds an entry by binary search, which works only because the table's order is
 * checked during the build. IsGameDepartment answers the coarser question from a separate list of
 * department numbers, and GetGameRoutes shows the whole table. Nothing here changes at run time.
 */
#include "client/states/game/frame/GameDispatchTable.h"

#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/view/GameView.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/character/GameCharacterRecords.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/link/GameLinks.h"
#include "client/states/game/exits/GameExits.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace
{
// The owner of a concern, as the state holds it.
template <class Owner>
Owner& OwnerOf(GameFrameWork& rkGame)
{
    // The choice is made while compiling. Only the branch that matches Owner is instantiated, so
    // the others need not convert to Owner&: for GameExits, the line that returns rkGame.Chat() is
    // dropped. A new owner class needs a branch here, besides its accessor in GameFrameWork,
    // before its members can stand in the table. The condition of the closing static_assert
    // depends on Owner, so it is evaluated only for a class that no branch names, and then it
    // stops the build with its message.
    if constexpr (std::is_same_v<Owner, GameChat>)
        return rkGame.Chat();
    else if constexpr (std::is_same_v<Owner, GameQuickSlots>)
        return rkGame.QuickSlots();
    else if constexpr (std::is_same_v<Owner, GameMiniHouse>)
        return rkGame.MiniHouse();
    else if constexpr (std::is_same_v<Owner, GameItems>)
        return rkGame.Items();
    else if constexpr (std::is_same_v<Owner, GameTrade>)
        return rkGame.Trade();
    else if constexpr (std::is_same_v<Owner, GameAction>)
        return rkGame.Action();
    else if constexpr (std::is_same_v<Owner, GameBattle>)
        return rkGame.Battle();
    else if constexpr (std::is_same_v<Owner, GameView>)
        return rkGame.View();
    else if constexpr (std::is_same_v<Owner, GameQuests>)
        return rkGame.Quests();
    else if constexpr (std::is_same_v<Owner, GameNpc>)
        return rkGame.Npc();
    else if constexpr (std::is_same_v<Owner, GameSocial>)
        return rkGame.Social();
    else if constexpr (std::is_same_v<Owner, GameEvents>)
        return rkGame.Events();
    else if constexpr (std::is_same_v<Owner, GameInterface>)
        return rkGame.Interface();
    else if constexpr (std::is_same_v<Owner, GameHud>)
        return rkGame.Hud();
    else if constexpr (std::is_same_v<Owner, GameCharacterRecords>)
        return rkGame.CharacterRecords();
    else if constexpr (std::is_same_v<Owner, GameMaps>)
        return rkGame.Maps();
    else if constexpr (std::is_same_v<Owner, GameCharacterWindows>)
        return rkGame.CharacterWindows();
    else if constexpr (std::is_same_v<Owner, GameLinks>)
        return rkGame.Links();
    else if constexpr (std::is_same_v<Owner, GameExits>)
        return rkGame.Exits();
    else
        static_assert(sizeof(Owner) == 0, "not an owner the state holds");
}

// Declared without a definition, so a member whose type the specialization below does not match
// stops the build at the entry that names it. That covers a member that returns void, is const or
// noexcept, or takes its payload by value.
template <class Member>
struct MemberOwner;
// Takes the class out of a member pointer's type: On_NC_ACCOUNT_CHARLIST_ACK of GameExits has the
// type int (GameExits::*)(ByteReader&), so Type is GameExits. It is the class that declares the
// member. For a member inherited from a base class, Type would be that base, and OwnerOf would
// need a branch for it.
template <class Owner>
struct MemberOwner<int (Owner::*)(ByteReader&)>
{
    using Type = Owner;
};

// The handler of an entry: the member run on the owner the member belongs to.
template <auto pfnMember>
int RunOnOwner(GameFrameWork& rkGame, ByteReader& rkPayload)
{
    using Owner = typename MemberOwner<decltype(pfnMember)>::Type;
    // The member is a template argument, so each distinct member gets a function of its own, all
    // with the same signature, and one column of the table can hold them. For the entry (3, 20)
    // this line amounts to rkGame.Exits().On_NC_ACCOUNT_CHARLIST_ACK(rkPayload). The member's int
    // goes back unchanged, and the payload is passed by reference, so what the member reads also
    // moves the caller's reader. The inner parentheses are needed because a call binds tighter
    // than the member-pointer operator.
    return (OwnerOf<Owner>(rkGame).*pfnMember)(rkPayload);
}

// Builds one handler entry. GAME_ROUTE(6, 5, GameView, On_NC_ZONE_OBJECTREMOVE_CMD) gives 6, 5,
// the kind kHandler, the texts "GameView" and "On_NC_ZONE_OBJECTREMOVE_CMD", and the address of
// RunOnOwner for that member. The texts and the function come from the same words, so the name in
// an entry matches the member it runs. A member that does not exist or is not public stops the
// build. Several commands may name one member, as (35, 30), (35, 32) and (35, 38) do; they then
// share one function. Entries of the other kinds are written out by hand with null names and a
// null function.
#define GAME_ROUTE(DEPARTMENT, COMMAND, OWNER, NAME) \
    {DEPARTMENT, COMMAND, GameRouteKind::kHandler, #OWNER, #NAME, &RunOnOwner<&OWNER::NAME>}

// By department, then command. A handler entry names its owner and the owner's member; its
// function stays null until the handler is built (the dispatcher then reports the entry once and
// drops the message).
constexpr GameRoute kRoutes[] = {
    GAME_ROUTE(2, 16, GameEvents, On_NC_MISC_KQTIME_CMD),
    GAME_ROUTE(2, 18, GameCharacterRecords, On_NC_MISC_PINGTEST_CLIENT_ZONE_DB),
    GAME_ROUTE(2, 19, GameCharacterRecords, On_NC_MISC_TIMESTAMP_REQ),
    GAME_ROUTE(2, 66, GameChat, On_NC_MISC_SERVERNOTICE_ACK),
    GAME_ROUTE(2, 69, GameChat, On_NC_MISC_CHATOPTION_CMD),
    GAME_ROUTE(2, 72, GameChat, On_NC_MISC_REMAINTIME_CMD),
    GAME_ROUTE(2, 96, GameCharacterRecords, On_NC_MISC_RESULT_CMD),
    GAME_ROUTE(2, 98, GameCharacterRecords, On_NC_MISC_NAMEDRESULT_ACK),
    GAME_ROUTE(2, 103, GameCharacterRecords, On_NC_MISC_RESULT_ACK),
    GAME_ROUTE(3, 20, GameExits, On_NC_ACCOUNT_CHARLIST_ACK),
    {3, 21, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(3, 23, GameCharacterWindows, On_NC_ACCOUNT_RESULT_CMD),
    GAME_ROUTE(3, 36, GameCharacterRecords, On_NC_ACCOUNT_MALLVALUE_CMD),
    GAME_ROUTE(4, 51, GameCharacterRecords, On_NC_CHARACTER_MONEY_CMD),
    GAME_ROUTE(4, 52, GameCharacterRecords, On_NC_CHARACTER_STATA_CMD),
    GAME_ROUTE(4, 53, GameCharacterRecords, On_NC_CHARACTER_STATB_CMD),
    GAME_ROUTE(4, 74, GameCharacterRecords, On_NC_CHARACTER_CHARGEDEFFECT_CMD),
    GAME_ROUTE(4, 77, GameBattle, On_NC_CHARACTER_DEAD_CMD),
    GAME_ROUTE(4, 79, GameLinks, On_NC_ZONE_LINKTO_CMD),
    GAME_ROUTE(4, 80, GameLinks, On_NC_ZONE_SERVERLINK_CMD),
    GAME_ROUTE(4, 89, GameCharacterRecords, On_NC_CHARACTER_CLASSCHANGE_ACK),
    GAME_ROUTE(4, 90, GameCharacterRecords, On_NC_CHARACTER_SOMEONECLASSCHANGE_CMD),
    {4, 91, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(4, 110, GameCharacterRecords, On_NC_CHARACTER_TAGOFF_CMD),
    GAME_ROUTE(4, 111, GameCharacterRecords, On_NC_CHARACTER_BASEVALUE_CMD),
    GAME_ROUTE(4, 150, GameCharacterRecords, On_NC_CHARACTER_TAGON_CMD),
    GAME_ROUTE(4, 175, GameCharacterRecords, On_NC_CHARACTER_METAMORPHOSIS_CMD),
    GAME_ROUTE(4, 189, GameCharacterRecords, On_NC_CHARACTER_WEAPONEFFECT_ACK),
    GAME_ROUTE(4, 190, GameCharacterRecords, On_NC_CHARACTER_WEAPONEFFECT_CMD),
    {4, 198, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(4, 212, GameCharacterRecords, On_NC_CHARACTER_VAULTLEVEL_CMD),
    GAME_ROUTE(6, 5, GameView, On_NC_ZONE_OBJECTREMOVE_CMD),
    GAME_ROUTE(6, 9, GameLinks, On_NC_ZONE_LINKTO_CMD),
    GAME_ROUTE(6, 10, GameLinks, On_NC_ZONE_SERVERLINK_CMD),
    GAME_ROUTE(6, 18, GameCharacterRecords, On_NC_ZONE_MAPFLAGB_CMD),
    {6, 19, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(6, 21, GameCharacterRecords, On_NC_ZONE_WINGSTONE_SAVE_ACK),
    GAME_ROUTE(6, 23, GameCharacterRecords, On_NC_ZONE_WINGSTONE_MOVE_ACK),
    GAME_ROUTE(6, 24, GameCharacterRecords, On_NC_ZONE_MAPFLAGA_CMD),
    {6, 25, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(6, 27, GameCharacterRecords, On_NC_ZONE_RESULT_CMD),
    GAME_ROUTE(6, 29, GameCharacterRecords, On_NC_ZONE_GUILDQUIT_ACK),
    GAME_ROUTE(7, 2, GameView, On_NC_VIEW_EQUIPCHANGE_CMD),
    GAME_ROUTE(7, 3, GameView, On_NC_VIEW_EQUIPUPGRADE_CMD),
    GAME_ROUTE(7, 4, GameView, On_NC_VIEW_UNEQUIP_CMD),
    GAME_ROUTE(7, 5, GameView, On_NC_VIEW_WEAPONEQUIP_CMD),
    GAME_ROUTE(7, 6, GameView, On_NC_VIEW_PLAYER_APPEAR_CMD),
    GAME_ROUTE(7, 7, GameView, On_NC_VIEW_PLAYER_LIST_CMD),
    GAME_ROUTE(7, 8, GameView, On_NC_VIEW_MOB_APPEAR_CMD),
    GAME_ROUTE(7, 9, GameView, On_NC_VIEW_MOB_LIST_CMD),
    GAME_ROUTE(7, 10, GameView, On_NC_VIEW_ITEMDROP_CMD),
    GAME_ROUTE(7, 11, GameView, On_NC_VIEW_GROUNDITEM_LIST_CMD),
    {7, 12, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(7, 13, GameView, On_NC_VIEW_GROUNDSKILL_LIST_CMD),
    GAME_ROUTE(7, 14, GameView, On_NC_VIEW_CHARREMOVE_CMD),
    GAME_ROUTE(7, 15, GameView, On_NC_VIEW_DOOR_APPEAR_CMD),
    GAME_ROUTE(7, 16, GameView, On_NC_VIEW_DOOR_LIST_CMD),
    GAME_ROUTE(7, 17, GameView, On_NC_VIEW_ZONEEFFECT_CMD),
    GAME_ROUTE(7, 18, GameView, On_NC_VIEW_ZONEEFFECTLIST_CMD),
    GAME_ROUTE(7, 19, GameView, On_NC_VIEW_PORTAL_APPEAR_CMD),
    GAME_ROUTE(7, 20, GameView, On_NC_VIEW_PORTAL_LIST_CMD),
    GAME_ROUTE(7, 24, GameView, On_NC_VIEW_ABSTATE_CMD),
    GAME_ROUTE(7, 25, GameView, On_NC_VIEW_ABSTATE_LIST_CMD),
    GAME_ROUTE(8, 2, GameChat, On_NC_ACT_CHAT_CMD),
    {8, 4, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    {8, 6, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(8, 9, GameBattle, On_NC_ACT_ACTMODE_CMD),
    GAME_ROUTE(8, 13, GameChat, On_NC_ACT_WHISPER_CMD),
    GAME_ROUTE(8, 14, GameChat, On_NC_ACT_WHISPER_ACK),
    GAME_ROUTE(8, 15, GameChat, On_NC_ACT_WHISPERECHO_CMD),
    GAME_ROUTE(8, 17, GameChat, On_NC_ACT_NOTICE_CMD),
    GAME_ROUTE(8, 19, GameBattle, On_NC_ACT_MOVE_CMD),
    GAME_ROUTE(8, 21, GameChat, On_NC_ACT_PARTYCHAT_CMD),
    GAME_ROUTE(8, 22, GameChat, On_NC_ACT_SHOUT_ACK),
    GAME_ROUTE(8, 24, GameBattle, On_NC_ACT_WALK_CMD),
    GAME_ROUTE(8, 26, GameBattle, On_NC_ACT_RUN_CMD),
    GAME_ROUTE(8, 27, GameBattle, On_NC_ACT_MAINMOVE_CMD),
    GAME_ROUTE(8, 28, GameBattle, On_NC_ACT_NPCDIALOG_CMD),
    GAME_ROUTE(8, 31, GameChat, On_NC_ACT_SHOUT_CMD),
    GAME_ROUTE(8, 33, GameBattle, On_NC_ACT_ACTION_CMD),
    GAME_ROUTE(8, 35, GameBattle, On_NC_ACT_TIMEDACTION_CMD),
    GAME_ROUTE(8, 37, GameBattle, On_NC_ACT_DAMAGEREACT_CMD),
    GAME_ROUTE(8, 38, GameBattle, On_NC_ACT_RUNSPEED_CMD),
    GAME_ROUTE(8, 40, GameBattle, On_NC_ACT_ACTIVITY_ACK),
    GAME_ROUTE(8, 41, GameBattle, On_NC_ACT_ACTIVITY_CMD),
    GAME_ROUTE(8, 43, GameBattle, On_NC_ACT_ACTIVITYEND_ACK),
    GAME_ROUTE(8, 44, GameBattle, On_NC_ACT_APPEARANCE_CMD),
    {8, 61, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(8, 62, GameBattle, On_NC_ACT_SPEED_CMD),
    GAME_ROUTE(8, 63, GameBattle, On_NC_ACT_MOUNT_ACK),
    GAME_ROUTE(8, 64, GameBattle, On_NC_ACT_MOUNT_CMD),
    GAME_ROUTE(8, 65, GameBattle, On_NC_ACT_RIDEERROR_CMD),
    GAME_ROUTE(8, 66, GameBattle, On_NC_ACT_DISMOUNT_ACK),
    GAME_ROUTE(8, 67, GameBattle, On_NC_ACT_DISMOUNT_CMD),
    GAME_ROUTE(8, 70, GameBattle, On_NC_ACT_RIDEVALUE_CMD),
    GAME_ROUTE(8, 71, GameBattle, On_NC_ACT_CASTBAR_CMD),
    {8, 72, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(8, 73, GameBattle, On_NC_ACT_PUSH_CMD),
    GAME_ROUTE(8, 74, GameBattle, On_NC_ACT_REINFORCE_STOP_CMD),
    GAME_ROUTE(8, 76, GameBattle, On_NC_ACT_RESULT76_CMD),
    GAME_ROUTE(8, 77, GameBattle, On_NC_ACT_MAINSTOP_CMD),
    GAME_ROUTE(8, 104, GameBattle, On_NC_ACT_RESULT104_CMD),
    GAME_ROUTE(8, 105, GameBattle, On_NC_ACT_DASH_CMD),
    GAME_ROUTE(9, 2, GameBattle, On_NC_BAT_TARGETINFO_CMD),
    GAME_ROUTE(9, 11, GameBattle, On_NC_BAT_EXP_CMD),
    GAME_ROUTE(9, 12, GameBattle, On_NC_BAT_MYLEVELUP_CMD),
    GAME_ROUTE(9, 13, GameBattle, On_NC_BAT_LEVELUP_CMD),
    GAME_ROUTE(9, 14, GameBattle, On_NC_BAT_HP_CMD),
    GAME_ROUTE(9, 15, GameBattle, On_NC_BAT_SP_CMD),
    GAME_ROUTE(9, 16, GameBattle, On_NC_BAT_IGNORED16_CMD),
    GAME_ROUTE(9, 17, GameBattle, On_NC_BAT_EXPLOSS_CMD),
    GAME_ROUTE(9, 39, GameBattle, On_NC_BAT_ABSTATEADD_CMD),
    GAME_ROUTE(9, 40, GameBattle, On_NC_BAT_ABSTATERESET_CMD),
    GAME_ROUTE(9, 41, GameBattle, On_NC_BAT_ABSTATEINFORM_CMD),
    GAME_ROUTE(9, 42, GameBattle, On_NC_BAT_ABSTATESET_CMD),
    GAME_ROUTE(9, 52, GameBattle, On_NC_BAT_SKILLUSE_ACK),
    {9, 53, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(9, 54, GameBattle, On_NC_BAT_SKILLONTARGET_CMD),
    GAME_ROUTE(9, 56, GameBattle, On_NC_BAT_SOMEONESKILLBASH_CASTCUT_CMD),
    GAME_ROUTE(9, 57, GameBattle, On_NC_BAT_SKILLBASH_OBJECT_ACK),
    GAME_ROUTE(9, 58, GameBattle, On_NC_BAT_SKILLBASH_HITME_CMD),
    GAME_ROUTE(9, 59, GameBattle, On_NC_BAT_SKILLBASH_AREA_CMD),
    GAME_ROUTE(9, 60, GameBattle, On_NC_BAT_HITRESULT_CMD),
    GAME_ROUTE(9, 61, GameBattle, On_NC_BAT_HITFLUSH_CMD),
    GAME_ROUTE(9, 63, GameBattle, On_NC_BAT_TARGETSELECT_CMD),
    GAME_ROUTE(9, 66, GameBattle, On_NC_BAT_SKILLONTARGET2_CMD),
    GAME_ROUTE(9, 67, GameBattle, On_NC_BAT_SKILLATPOINT_CMD),
    GAME_ROUTE(9, 69, GameBattle, On_NC_BAT_CASTEND_CMD),
    GAME_ROUTE(9, 70, GameBattle, On_NC_BAT_BASEVALUEADD_CMD),
    GAME_ROUTE(9, 71, GameBattle, On_NC_BAT_SWING_START_CMD),
    GAME_ROUTE(9, 72, GameBattle, On_NC_BAT_SWING_DAMAGE_CMD),
    GAME_ROUTE(9, 73, GameBattle, On_NC_BAT_SWING_RESULT_CMD),
    GAME_ROUTE(9, 74, GameBattle, On_NC_BAT_SWING_CANCEL_CMD),
    GAME_ROUTE(9, 75, GameBattle, On_NC_BAT_OWNVALUE_CMD),
    GAME_ROUTE(9, 77, GameBattle, On_NC_BAT_TARGET_CMD),
    GAME_ROUTE(9, 78, GameBattle, On_NC_BAT_SKILLCAST_ACK),
    GAME_ROUTE(9, 79, GameBattle, On_NC_BAT_SOMEONESKILLCAST_CMD),
    GAME_ROUTE(9, 80, GameBattle, On_NC_BAT_SKILLCAST_POINT_ACK),
    GAME_ROUTE(9, 81, GameBattle, On_NC_BAT_SOMEONESKILLCAST_POINT_CMD),
    GAME_ROUTE(9, 82, GameBattle, On_NC_BAT_SKILLBASH_HIT_DAMAGE_CMD),
    GAME_ROUTE(9, 85, GameBattle, On_NC_BAT_SKILL_ERROR_ACK),
    GAME_ROUTE(9, 86, GameBattle, On_NC_BAT_ACTIONSTOP_CMD),
    GAME_ROUTE(9, 87, GameBattle, On_NC_BAT_SKILLBASH_HIT_BLAST_CMD),
    GAME_ROUTE(9, 89, GameBattle, On_NC_BAT_MOBKILLANNOUNCE_CMD),
    GAME_ROUTE(9, 90, GameBattle, On_NC_BAT_SKILLEFFECT_CMD),
    GAME_ROUTE(9, 91, GameBattle, On_NC_BAT_SKILLEFFECT_ONE_CMD),
    GAME_ROUTE(12, 1, GameItems, On_NC_ITEM_CELLCHANGE_CMD),
    GAME_ROUTE(12, 2, GameItems, On_NC_ITEM_EQUIPCHANGE_CMD),
    GAME_ROUTE(12, 4, GameItems, On_NC_ITEM_RESULT4_ACK),
    GAME_ROUTE(12, 5, GameItems, On_NC_ITEM_RESULT5_ACK),
    GAME_ROUTE(12, 8, GameItems, On_NC_ITEM_RESULT8_ACK),
    GAME_ROUTE(12, 10, GameItems, On_NC_ITEM_USE_ACK),
    GAME_ROUTE(12, 12, GameItems, On_NC_ITEM_RESULT12_ACK),
    GAME_ROUTE(12, 14, GameItems, On_NC_ITEM_LOTRESULT_ACK),
    GAME_ROUTE(12, 17, GameItems, On_NC_ITEM_RESULT17_ACK),
    GAME_ROUTE(12, 19, GameItems, On_NC_ITEM_USEFAIL_ACK),
    {12, 20, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(12, 22, GameItems, On_NC_ITEM_USERESULT_ACK),
    GAME_ROUTE(12, 24, GameItems, On_NC_ITEM_UPGRADE_ACK),
    {12, 27, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(12, 29, GameItems, On_NC_ITEM_TIMER_ACK),
    GAME_ROUTE(12, 31, GameItems, On_NC_ITEM_TIMER2_ACK),
    GAME_ROUTE(12, 33, GameItems, On_NC_ITEM_ENTRYLIST_ACK),
    GAME_ROUTE(12, 36, GameItems, On_NC_ITEM_DESTROY_ACK),
    GAME_ROUTE(12, 37, GameItems, On_NC_ITEM_DESTROYCANCEL_ACK),
    GAME_ROUTE(12, 41, GameItems, On_NC_ITEM_EFFECT_CMD),
    GAME_ROUTE(12, 43, GameItems, On_NC_ITEM_PRODUCE_ACK),
    GAME_ROUTE(12, 45, GameItems, On_NC_ITEM_BAGLIST_CMD),
    GAME_ROUTE(12, 46, GameItems, On_NC_ITEM_RESULT46_ACK),
    GAME_ROUTE(12, 52, GameItems, On_NC_ITEM_HOUSEREPAIR_ACK),
    GAME_ROUTE(12, 56, GameItems, On_NC_ITEM_EQUIPCHECK_CMD),
    {12, 58, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(14, 3, GameSocial, On_NC_PARTY_INVITE_CMD),
    GAME_ROUTE(14, 7, GameSocial, On_NC_PARTY_JOIN_ACK),
    GAME_ROUTE(14, 9, GameSocial, On_NC_PARTY_MEMBERLIST_CMD),
    GAME_ROUTE(14, 11, GameSocial, On_NC_PARTY_LEAVE_CMD),
    GAME_ROUTE(14, 21, GameSocial, On_NC_PARTY_KICK_ACK),
    GAME_ROUTE(14, 30, GameSocial, On_NC_PARTY_DISMISS_CMD),
    GAME_ROUTE(14, 41, GameSocial, On_NC_PARTY_LEADER_ACK),
    GAME_ROUTE(14, 50, GameSocial, On_NC_PARTY_MEMBERHP_CMD),
    GAME_ROUTE(14, 51, GameSocial, On_NC_PARTY_MEMBERINFO_CMD),
    GAME_ROUTE(14, 61, GameSocial, On_NC_PARTY_MEMBERON_CMD),
    GAME_ROUTE(14, 71, GameSocial, On_NC_PARTY_MEMBEROFF_CMD),
    GAME_ROUTE(14, 73, GameSocial, On_NC_PARTY_MEMBERPOS_CMD),
    GAME_ROUTE(14, 74, GameSocial, On_NC_PARTY_MEMBERUNMARK_CMD),
    GAME_ROUTE(14, 76, GameSocial, On_NC_PARTY_LOOTMODE_CMD),
    GAME_ROUTE(14, 81, GameSocial, On_NC_PARTY_MATCHREFRESH_CMD),
    GAME_ROUTE(14, 83, GameSocial, On_NC_PARTY_MATCHADD_ACK),
    GAME_ROUTE(14, 85, GameSocial, On_NC_PARTY_MATCHLIST_CMD),
    GAME_ROUTE(14, 86, GameSocial, On_NC_PARTY_MATCHEND_CMD),
    GAME_ROUTE(15, 1, GameItems, On_NC_MENU_MESSAGEBOX_CMD),
    GAME_ROUTE(15, 3, GameItems, On_NC_MENU_SHOPOPEN_CMD),
    GAME_ROUTE(15, 4, GameItems, On_NC_MENU_SKILLSHOPOPEN_CMD),
    GAME_ROUTE(15, 5, GameItems, On_NC_MENU_SOULSHOP_CMD),
    {15, 6, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(15, 7, GameItems, On_NC_MENU_CLOSED_CMD),
    GAME_ROUTE(15, 8, GameItems, On_NC_MENU_STORAGE_CMD),
    GAME_ROUTE(15, 9, GameItems, On_NC_MENU_SHOPLIST_CMD),
    GAME_ROUTE(15, 10, GameItems, On_NC_MENU_SKILLLIST_CMD),
    GAME_ROUTE(15, 11, GameItems, On_NC_MENU_TITLELIST_CMD),
    GAME_ROUTE(17, 1, GameQuests, On_NC_QUEST_SCRIPT_CMD),
    GAME_ROUTE(17, 8, GameQuests, On_NC_QUEST_GIVEUP_ACK),
    GAME_ROUTE(17, 12, GameQuests, On_NC_QUEST_UPDATE_CMD),
    GAME_ROUTE(17, 13, GameQuests, On_NC_QUEST_STATE_CMD),
    {17, 16, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(17, 18, GameQuests, On_NC_QUEST_FULL_CMD),
    GAME_ROUTE(18, 4, GameQuests, On_NC_SKILL_LEARN_ACK),
    GAME_ROUTE(18, 5, GameQuests, On_NC_SKILL_LEARNFAIL_ACK),
    GAME_ROUTE(18, 14, GameQuests, On_NC_SKILL_FAIL_ACK),
    GAME_ROUTE(18, 15, GameQuests, On_NC_SKILL_RESET_ACK),
    GAME_ROUTE(18, 16, GameQuests, On_NC_SKILL_POINT_CMD),
    GAME_ROUTE(18, 20, GameQuests, On_NC_SKILL_EMPOWER_ACK),
    GAME_ROUTE(18, 30, GameQuests, On_NC_SKILL_OWNREVIVE_CMD),
    GAME_ROUTE(18, 31, GameQuests, On_NC_SKILL_REVIVE_CMD),
    GAME_ROUTE(18, 33, GameQuests, On_NC_SKILL_COOLDOWN_CMD),
    GAME_ROUTE(18, 35, GameQuests, On_NC_SKILL_EMPOWERRESET_ACK),
    GAME_ROUTE(18, 39, GameQuests, On_NC_SKILL_ERASE_ACK),
    GAME_ROUTE(18, 40, GameQuests, On_NC_SKILL_SUMMONAT_CMD),
    GAME_ROUTE(18, 41, GameQuests, On_NC_SKILL_REVIVEMENU_CMD),
    {18, 43, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(19, 2, GameTrade, On_NC_TRADE_PROPOSE_CMD),
    GAME_ROUTE(19, 4, GameTrade, On_NC_TRADE_PROPOSECANCEL_CMD),
    GAME_ROUTE(19, 8, GameTrade, On_NC_TRADE_PROPOSEREFUSE_CMD),
    GAME_ROUTE(19, 9, GameTrade, On_NC_TRADE_START_CMD),
    GAME_ROUTE(19, 11, GameTrade, On_NC_TRADE_CANCEL_CMD),
    GAME_ROUTE(19, 12, GameTrade, On_NC_TRADE_FAIL_CMD),
    GAME_ROUTE(19, 14, GameTrade, On_NC_TRADE_FULL_CMD),
    GAME_ROUTE(19, 15, GameTrade, On_NC_TRADE_PUTITEM_ACK),
    GAME_ROUTE(19, 16, GameTrade, On_NC_TRADE_OTHERITEM_CMD),
    GAME_ROUTE(19, 18, GameTrade, On_NC_TRADE_RESULT18_ACK),
    GAME_ROUTE(19, 19, GameTrade, On_NC_TRADE_OWNITEMOFF_CMD),
    GAME_ROUTE(19, 20, GameTrade, On_NC_TRADE_OTHERITEMOFF_CMD),
    GAME_ROUTE(19, 22, GameTrade, On_NC_TRADE_RESULT22_ACK),
    {19, 23, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(19, 24, GameTrade, On_NC_TRADE_OTHERMONEY_CMD),
    GAME_ROUTE(19, 26, GameTrade, On_NC_TRADE_RESULT26_ACK),
    {19, 27, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    {19, 28, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(19, 29, GameTrade, On_NC_TRADE_UNLOCK_CMD),
    {19, 30, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(19, 32, GameTrade, On_NC_TRADE_RESULT32_ACK),
    {19, 33, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    {19, 34, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(19, 35, GameTrade, On_NC_TRADE_DONE_CMD),
    GAME_ROUTE(19, 36, GameTrade, On_NC_TRADE_ABORT_CMD),
    GAME_ROUTE(20, 3, GameTrade, On_NC_SOULSTONE_HPCOUNT_CMD),
    GAME_ROUTE(20, 4, GameTrade, On_NC_SOULSTONE_SPCOUNT_CMD),
    GAME_ROUTE(20, 5, GameTrade, On_NC_SOULSTONE_BUYFAIL_ACK),
    GAME_ROUTE(20, 6, GameTrade, On_NC_SOULSTONE_USEFAIL_ACK),
    GAME_ROUTE(20, 8, GameTrade, On_NC_SOULSTONE_HPUSE_ACK),
    GAME_ROUTE(20, 10, GameTrade, On_NC_SOULSTONE_SPUSE_ACK),
    GAME_ROUTE(20, 11, GameTrade, On_NC_SOULSTONE_SOMEONEHPUSE_CMD),
    GAME_ROUTE(20, 12, GameTrade, On_NC_SOULSTONE_SOMEONESPUSE_CMD),
    GAME_ROUTE(21, 2, GameSocial, On_NC_FRIEND_ADD_ACK),
    GAME_ROUTE(21, 3, GameSocial, On_NC_FRIEND_ADDREQUEST_CMD),
    GAME_ROUTE(21, 6, GameSocial, On_NC_FRIEND_DEL_ACK),
    GAME_ROUTE(21, 7, GameSocial, On_NC_FRIEND_LIST_CMD),
    GAME_ROUTE(21, 8, GameSocial, On_NC_FRIEND_ADD_CMD),
    GAME_ROUTE(21, 9, GameSocial, On_NC_FRIEND_NEW_CMD),
    GAME_ROUTE(21, 10, GameSocial, On_NC_FRIEND_REMOVE_CMD),
    GAME_ROUTE(21, 11, GameSocial, On_NC_FRIEND_REFUSED_CMD),
    GAME_ROUTE(21, 12, GameSocial, On_NC_FRIEND_DELETED_CMD),
    GAME_ROUTE(21, 13, GameSocial, On_NC_FRIEND_INFO_CMD),
    GAME_ROUTE(21, 14, GameSocial, On_NC_FRIEND_DOVERA_CMD),
    GAME_ROUTE(21, 15, GameSocial, On_NC_FRIEND_STATE_CMD),
    GAME_ROUTE(22, 4, GameEvents, On_NC_KQ_ENTRY_CMD),
    GAME_ROUTE(22, 6, GameEvents, On_NC_KQ_JOIN_ACK),
    GAME_ROUTE(22, 8, GameEvents, On_NC_KQ_LEAVE_ACK),
    {22, 10, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(22, 11, GameEvents, On_NC_KQ_TEXT_CMD),
    {22, 12, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(22, 18, GameEvents, On_NC_KQ_SUCCESS_CMD),
    GAME_ROUTE(22, 19, GameEvents, On_NC_KQ_FAIL_CMD),
    GAME_ROUTE(22, 20, GameEvents, On_NC_KQ_RANKING_CMD),
    GAME_ROUTE(22, 24, GameEvents, On_NC_KQ_TIMESTATE_CMD),
    {22, 25, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(22, 28, GameEvents, On_NC_KQ_LIST_CMD),
    GAME_ROUTE(22, 29, GameEvents, On_NC_KQ_RESULT_CMD),
    GAME_ROUTE(22, 30, GameEvents, On_NC_KQ_IDLIST_CMD),
    GAME_ROUTE(22, 31, GameEvents, On_NC_KQ_SCORE_CMD),
    GAME_ROUTE(22, 33, GameEvents, On_NC_KQ_REALTIMERANK_CMD),
    GAME_ROUTE(22, 34, GameEvents, On_NC_KQ_TIMELEFT_CMD),
    GAME_ROUTE(22, 35, GameEvents, On_NC_KQ_RESULT_ACK),
    GAME_ROUTE(23, 2, GameCharacterWindows, On_NC_WTITLE_REGISTER_ACK),
    GAME_ROUTE(23, 3, GameCharacterWindows, On_NC_WTITLE_FAIL_ACK),
    GAME_ROUTE(23, 13, GameCharacterWindows, On_NC_WTITLE_LIST_CMD),
    GAME_ROUTE(24, 2, GameCharacterWindows, On_NC_TITLE_SET_ACK),
    GAME_ROUTE(24, 3, GameCharacterWindows, On_NC_TITLE_CHANGE_CMD),
    GAME_ROUTE(24, 4, GameCharacterWindows, On_NC_TITLE_GAIN_CMD),
    GAME_ROUTE(25, 2, GameQuests, On_NC_NOTICE_ANNOUNCE_CMD),
    GAME_ROUTE(26, 2, GameTrade, On_NC_STORE_OPEN_ACK),
    GAME_ROUTE(26, 3, GameTrade, On_NC_STORE_OPEN_CMD),
    GAME_ROUTE(26, 5, GameTrade, On_NC_STORE_CLOSE_ACK),
    GAME_ROUTE(26, 6, GameTrade, On_NC_STORE_CLOSE_CMD),
    GAME_ROUTE(26, 8, GameTrade, On_NC_STORE_SELLLIST_ACK),
    GAME_ROUTE(26, 9, GameTrade, On_NC_STORE_BUYLIST_ACK),
    GAME_ROUTE(26, 11, GameTrade, On_NC_STORE_SELLREFRESH_CMD),
    GAME_ROUTE(26, 12, GameTrade, On_NC_STORE_BUYREFRESH_CMD),
    GAME_ROUTE(26, 14, GameTrade, On_NC_STORE_RESULT_ACK),
    GAME_ROUTE(26, 15, GameTrade, On_NC_STORE_SLOTCOUNT_CMD),
    {26, 17, GameRouteKind::kInline, nullptr, nullptr, nullptr},
    GAME_ROUTE(26, 18, GameTrade, On_NC_STORE_SIGN_CMD),
    GAME_ROUTE(27, 1, GameEvents, On_NC_EVENT_EFFECT_CMD),
    {27, 2, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    {27, 3, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(27, 4, GameEvents, On_NC_EVENT_GUILDWAR_CMD),
    GAME_ROUTE(27, 5, GameEvents, On_NC_EVENT_AREAENTER_CMD),
    GAME_ROUTE(27, 7, GameEvents, On_NC_EVENT_AREALEAVE_CMD),
    GAME_ROUTE(27, 9, GameEvents, On_NC_EVENT_DOOR_CMD),
    GAME_ROUTE(27, 10, GameEvents, On_NC_EVENT_WORLDCOLOR_CMD),
    GAME_ROUTE(27, 11, GameEvents, On_NC_EVENT_CHARFLAG_CMD),
    GAME_ROUTE(27, 12, GameEvents, On_NC_EVENT_NPCTEXT_CMD),
    GAME_ROUTE(27, 13, GameEvents, On_NC_EVENT_ANIRESET_CMD),
    GAME_ROUTE(27, 14, GameEvents, On_NC_EVENT_WORLDLIGHT_CMD),
    GAME_ROUTE(27, 15, GameCharacterRecords, On_NC_EVENT_CHARMGR_CMD),
    GAME_ROUTE(27, 16, GameEvents, On_NC_EVENT_OX_CMD),
    GAME_ROUTE(29, 116, GameEvents, On_NC_GT_GUILDCHAT_CMD),
    GAME_ROUTE(29, 117, GameEvents, On_NC_GT_RESULT_ACK),
    GAME_ROUTE(29, 141, GameEvents, On_NC_GT_SIDE_CMD),
    GAME_ROUTE(29, 146, GameEvents, On_NC_GT_STORAGE_ACK),
    GAME_ROUTE(31, 2, GameSocial, On_NC_PRISON_ARREST_ACK),
    GAME_ROUTE(31, 3, GameSocial, On_NC_PRISON_SENTENCE_CMD),
    GAME_ROUTE(31, 5, GameSocial, On_NC_PRISON_TIME_CMD),
    GAME_ROUTE(31, 8, GameSocial, On_NC_PRISON_RELEASE_CMD),
    GAME_ROUTE(31, 10, GameSocial, On_NC_PRISON_RELEASE_ACK),
    GAME_ROUTE(32, 2, GameSocial, On_NC_REPORT_ACK),
    GAME_ROUTE(32, 4, GameSocial, On_NC_REPORT_CANCEL_ACK),
    GAME_ROUTE(32, 6, GameSocial, On_NC_REPORT_FORM_CMD),
    {35, 2, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(35, 4, GameMiniHouse, On_NC_MH_SETTINGSAVE_ACK),
    GAME_ROUTE(35, 5, GameMiniHouse, On_NC_MH_PORTAL_CMD),
    GAME_ROUTE(35, 8, GameMiniHouse, On_NC_MH_INVENTORY_CMD),
    GAME_ROUTE(35, 9, GameMiniHouse, On_NC_MH_FURNITURELOAD_CMD),
    GAME_ROUTE(35, 11, GameMiniHouse, On_NC_MH_INFO_ACK),
    GAME_ROUTE(35, 12, GameMiniHouse, On_NC_MH_VISITORIN_CMD),
    GAME_ROUTE(35, 13, GameMiniHouse, On_NC_MH_VISITOROUT_CMD),
    GAME_ROUTE(35, 15, GameMiniHouse, On_NC_MH_ENTERLEAVE_ACK),
    GAME_ROUTE(35, 17, GameMiniHouse, On_NC_MH_RESULT4481_ACK),
    GAME_ROUTE(35, 25, GameMiniHouse, On_NC_MH_LEAVE_ACK),
    GAME_ROUTE(35, 27, GameMiniHouse, On_NC_MH_EDIT_ACK),
    GAME_ROUTE(35, 28, GameMiniHouse, On_NC_MH_EDITMODE_CMD),
    GAME_ROUTE(35, 30, GameMiniHouse, On_NC_MH_RESULT4545_ACK),
    GAME_ROUTE(35, 32, GameMiniHouse, On_NC_MH_RESULT4545_ACK),
    GAME_ROUTE(35, 33, GameMiniHouse, On_NC_MH_FURNITUREMOVE_CMD),
    GAME_ROUTE(35, 35, GameMiniHouse, On_NC_MH_SETTING_ACK),
    GAME_ROUTE(35, 36, GameMiniHouse, On_NC_MH_FURNITURELIST_CMD),
    GAME_ROUTE(35, 38, GameMiniHouse, On_NC_MH_RESULT4545_ACK),
    GAME_ROUTE(35, 39, GameMiniHouse, On_NC_MH_FURNITUREGONE_CMD),
    GAME_ROUTE(35, 41, GameMiniHouse, On_NC_MH_RESULT4560_ACK),
    GAME_ROUTE(35, 42, GameMiniHouse, On_NC_MH_REVIVE_CMD),
    GAME_ROUTE(35, 44, GameMiniHouse, On_NC_MH_PASSWORD_ACK),
    GAME_ROUTE(35, 45, GameMiniHouse, On_NC_MH_GREETING_CMD),
    GAME_ROUTE(35, 47, GameMiniHouse, On_NC_MH_RESULT4481_ACK),
    GAME_ROUTE(35, 48, GameMiniHouse, On_NC_MH_NAME_CMD),
    GAME_ROUTE(35, 49, GameMiniHouse, On_NC_MH_FURNITURELABEL_CMD),
    GAME_ROUTE(35, 51, GameMiniHouse, On_NC_MH_RESULT4481_ACK),
    GAME_ROUTE(35, 52, GameMiniHouse, On_NC_MH_MAXVISITOR_CMD),
    GAME_ROUTE(35, 54, GameMiniHouse, On_NC_MH_RESULT54_ACK),
    GAME_ROUTE(35, 56, GameMiniHouse, On_NC_MH_RESULT56_ACK),
    GAME_ROUTE(35, 62, GameMiniHouse, On_NC_MH_RESULT5312_ACK),
    GAME_ROUTE(35, 63, GameMiniHouse, On_NC_MH_FURNITUREVALUE_CMD),
    GAME_ROUTE(35, 65, GameMiniHouse, On_NC_MH_FURNITURE_ACK),
    GAME_ROUTE(35, 66, GameMiniHouse, On_NC_MH_OBJEFFECT_CMD),
    GAME_ROUTE(35, 68, GameMiniHouse, On_NC_MH_SETTINGFLAG_ACK),
    GAME_ROUTE(35, 69, GameMiniHouse, On_NC_MH_NOTICEFLAG_CMD),
    GAME_ROUTE(35, 73, GameMiniHouse, On_NC_MH_RESULT73_ACK),
    GAME_ROUTE(35, 74, GameMiniHouse, On_NC_MH_NOTICE_CMD),
    GAME_ROUTE(35, 75, GameMiniHouse, On_NC_MH_PORTALLIST_CMD),
    GAME_ROUTE(35, 76, GameMiniHouse, On_NC_MH_PORTALADD_CMD),
    {35, 78, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(35, 79, GameMiniHouse, On_NC_MH_PORTALREMOVE_CMD),
    {35, 81, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    {35, 84, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    {35, 87, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    {35, 88, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(35, 97, GameMiniHouse, On_NC_MH_FURNITUREFLAGS_CMD),
    GAME_ROUTE(35, 99, GameMiniHouse, On_NC_MH_STANDUP_ACK),
    GAME_ROUTE(35, 100, GameMiniHouse, On_NC_MH_SEATLIST_CMD),
    GAME_ROUTE(35, 102, GameMiniHouse, On_NC_MH_STANDUP2_ACK),
    GAME_ROUTE(35, 103, GameMiniHouse, On_NC_MH_UNSEAT_CMD),
    GAME_ROUTE(36, 3, GameItems, On_NC_CHARGED_EFFECTADD_CMD),
    GAME_ROUTE(36, 4, GameItems, On_NC_CHARGED_EFFECTREMOVE_CMD),
    GAME_ROUTE(36, 11, GameItems, On_NC_CHARGED_TITLEDELETE_CMD),
    GAME_ROUTE(36, 12, GameItems, On_NC_CHARGED_FLAGS_CMD),
    GAME_ROUTE(36, 13, GameItems, On_NC_CHARGED_LEVELBARS_CMD),
    {36, 14, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    {36, 15, GameRouteKind::kAccepted, nullptr, nullptr, nullptr},
    GAME_ROUTE(36, 16, GameItems, On_NC_CHARGED_STORESLOTS_CMD),
    GAME_ROUTE(37, 2, GameSocial, On_NC_PROMISE_ADD_ACK),
    GAME_ROUTE(37, 3, GameSocial, On_NC_PROMISE_ADDED_CMD),
    GAME_ROUTE(37, 4, GameSocial, On_NC_PROMISE_REQUEST_CMD),
    GAME_ROUTE(37, 7, GameSocial, On_NC_PROMISE_DEL_ACK),
    GAME_ROUTE(37, 11, GameSocial, On_NC_PROMISE_REMOVE_ACK),
    GAME_ROUTE(37, 20, GameSocial, On_NC_PROMISE_LIST_CMD),
    GAME_ROUTE(37, 21, GameSocial, On_NC_PROMISE_LEVEL_ACK),
    GAME_ROUTE(37, 22, GameSocial, On_NC_PROMISE_ADD_CMD),
    GAME_ROUTE(37, 23, GameSocial, On_NC_PROMISE_REMOVE_CMD),
    GAME_ROUTE(37, 24, GameSocial, On_NC_PROMISE_REMOVED_CMD),
    GAME_ROUTE(37, 25, GameSocial, On_NC_PROMISE_INFO_CMD),
    GAME_ROUTE(37, 26, GameSocial, On_NC_PROMISE_ITEMREWARD_CMD),
    GAME_ROUTE(37, 27, GameSocial, On_NC_PROMISE_MONEYREWARD_CMD),
    GAME_ROUTE(37, 61, GameSocial, On_NC_PROMISE_GRADUATE_ACK),
    GAME_ROUTE(37, 65, GameSocial, On_NC_PROMISE_GRADUATE_FAIL_ACK),
    GAME_ROUTE(37, 69, GameSocial, On_NC_PROMISE_GRADUATE_CMD),
    GAME_ROUTE(38, 105, GameEvents, On_NC_ACADEMY_CHAT_CMD),
    GAME_ROUTE(38, 106, GameEvents, On_NC_ACADEMY_RESULT_ACK),
    GAME_ROUTE(38, 110, GameEvents, On_NC_ACADEMY_STORAGE_ACK),
    GAME_ROUTE(42, 2, GameSocial, On_NC_BLOCK_LIST_CMD),
    GAME_ROUTE(42, 6, GameSocial, On_NC_BLOCK_ADD_ACK),
    GAME_ROUTE(42, 10, GameSocial, On_NC_BLOCK_REMOVE_ACK),
    GAME_ROUTE(42, 14, GameSocial, On_NC_BLOCK_CLEAR_ACK),
    GAME_ROUTE(45, 13, GameSocial, On_NC_RENAME_CHANGED_CMD),
    GAME_ROUTE(45, 19, GameSocial, On_NC_RENAME_ITEMUSE_ACK),
};

// Tells whether the table rises strictly by department and then by command. It is constexpr so
// that the static_assert below can run it during the build; at run time it costs nothing.
constexpr bool IsSorted()
{
    // Starts at 1 because each round compares an entry with the one before it. A table of a single
    // entry would pass without any comparison.
    for (size_t i = 1; i < std::size(kRoutes); ++i)
    {
        const GameRoute& a = kRoutes[i - 1];
        const GameRoute& b = kRoutes[i];
        // Commands are compared only inside one department: (4, 212) followed by (6, 5) is in
        // order, although 212 is greater than 5. The >= also turns down an equal pair, so a second
        // (6, 9) right after the first would fail on 9 >= 9. With a plain > both would pass, and
        // FindGameRoute would return the first and hide the second.
        if (a.ucDepartment > b.ucDepartment || (a.ucDepartment == b.ucDepartment && a.usCommand >= b.usCommand))
            return false;
    }
    // Comparing neighbours is enough. If each entry is greater than the one before it, the whole
    // table rises, and two equal pairs standing apart cannot pass either, since the table would
    // have to fall somewhere between them.
    return true;
}
// A route put in the wrong place stops the build here instead of being missed by the binary search
// at run time. A new route therefore goes in at its sorted place, whatever its kind, and not at
// the end of its group or of the table.
static_assert(IsSorted(), "routes must be ordered by department and command, each pair once");

// The departments that occur in kRoutes, each once. The list stands apart from the table and the
// check above does not cover it, so the first route of a new department needs its number added
// here as well; otherwise FindGameRoute would find the route while IsGameDepartment says false. In
// the same way, a department whose last route is taken out of the table has to leave this list.
// The order has no effect on the result, since the list is searched from the front.
constexpr int kGameDepartments[] = {2,  3,  4,  6,  7,  8,  9,  12, 14, 15, 17, 18, 19, 20, 21,
                                    22, 23, 24, 25, 26, 27, 29, 31, 32, 35, 36, 37, 38, 42, 45};
#undef GAME_ROUTE
}  // namespace

// Tells whether the department has routes at all, not whether a given command has one. Department
// 8 gives true, yet (8, 84), which WeddingListener takes, has no entry in kRoutes; department 5
// gives false. A true result is therefore no promise that FindGameRoute returns an entry.
bool IsGameDepartment(int iDepartment)
{
    // std::find returns the end when the number is missing, so being different from the end is the
    // answer. A negative or very large department needs no test of its own: it is simply not in
    // the list.
    return std::find(std::begin(kGameDepartments), std::end(kGameDepartments), iDepartment) !=
           std::end(kGameDepartments);
}

// Gives the table's entry for exactly this pair, or null when there is none. Null is an ordinary
// result that the caller has to test for, as with the wedding messages (4, 129) and (8, 84), which
// are not in this table.
const GameRoute* FindGameRoute(int iDepartment, int iCommand)
{
    // Both bounds are inclusive: departments 0 to 63 and commands 0 to 1023 go on to the search,
    // and anything else is turned away first. The table now reaches department 45 and command 212,
    // so no entry lies outside. A route added beyond these bounds would still pass the order
    // check, but this line would keep it from being found until the bounds are raised too.
    if (iDepartment < 0 || iDepartment > 63 || iCommand < 0 || iCommand > 1023)
        return nullptr;
    // std::lower_bound calls this with a table entry first and the sought pair second, which is
    // why the two parameters differ in type and cannot be swapped. In the pair, first is the
    // department and second the command.
    const auto kLess = [](const GameRoute& kRoute, std::pair<int, int> kKey) {
        // This has to be the same order that IsSorted checks, or the search could throw away the
        // half that holds the entry. For the sought pair (8, 84), the entry (7, 25) is less by its
        // department and (8, 77) by its command, while (8, 104) is not less.
        return kRoute.ucDepartment < kKey.first || (kRoute.ucDepartment == kKey.first && kRoute.usCommand < kKey.second);
    };
    // Finds the first entry that is not less than the sought pair: either the pair itself or the
    // entry that would follow it. (8, 2) lands on its own entry, (8, 84) lands on (8, 104), and
    // (45, 20) lies behind the last entry, (45, 19), and gives the end.
    const auto* pkFound = std::lower_bound(std::begin(kRoutes), std::end(kRoutes), std::pair<int, int>(iDepartment, iCommand), kLess);
    // The end is tested first because it must not be dereferenced. Then both numbers are compared,
    // since the search may have stopped at a neighbour: (5, 1) stops at (6, 5) and fails on the
    // department, (8, 84) stops at (8, 104) and fails on the command. Without this test a message
    // that has no route would be given the handler of the next one.
    if (pkFound == std::end(kRoutes) || pkFound->ucDepartment != iDepartment || pkFound->usCommand != iCommand)
        return nullptr;
    // Points into the constant table, so it stays valid for the whole run, may be kept, and must
    // not be deleted. A found entry need not have a function: (8, 4) is kAccepted and (3, 21) is
    // kInline, both with a null function and null names, so the caller has to look at the kind or
    // the pointer before calling.
    return pkFound;
}

// Gives all the routes in their sorted order, with the kInline and kAccepted entries among the
// handlers. Code that walks them must therefore expect null names and null functions.
std::span<const GameRoute> GetGameRoutes()
{
    // A view made of a pointer and a length, not a copy. The table has static storage, so the span
    // stays valid after the return, and its const elements cannot be changed through it.
    return {kRoutes, std::size(kRoutes)};
}

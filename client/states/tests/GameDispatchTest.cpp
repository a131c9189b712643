// The in-game state's dispatcher without a server: every pair of the table reaches the entry
// named for it after the listener tree, the inline actions, the fallback results, the request
// throttle, and the handler helpers (money units, directions, class groups, colours, name records).
#include "client/characters/character/MainChar.h"
#include "client/states/game/action/GameAction.h"
#include "client/data/records/CommunityLists.h"
#include "client/characters/manager/CharMgr.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/ground/GroundSkillEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/trade/TradeState.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ColorInfoTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/frame/GameDispatchTable.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameStoreState.h"
#include "client/app/helpers/ResourcePaths.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace game_dispatch_tests
{
// Every pair the state dispatches itself: department, command, then the handler's name, '*' for
// an inline action or '-' for acceptance without action.
constexpr char kExpectedRoutes[] = R"(
2 16 On_NC_MISC_KQTIME_CMD
2 18 On_NC_MISC_PINGTEST_CLIENT_ZONE_DB
2 19 On_NC_MISC_TIMESTAMP_REQ
2 66 On_NC_MISC_SERVERNOTICE_ACK
2 69 On_NC_MISC_CHATOPTION_CMD
2 72 On_NC_MISC_REMAINTIME_CMD
2 96 On_NC_MISC_RESULT_CMD
2 98 On_NC_MISC_NAMEDRESULT_ACK
2 103 On_NC_MISC_RESULT_ACK
3 20 On_NC_ACCOUNT_CHARLIST_ACK
3 21 *
3 23 On_NC_ACCOUNT_RESULT_CMD
3 36 On_NC_ACCOUNT_MALLVALUE_CMD
4 51 On_NC_CHARACTER_MONEY_CMD
4 52 On_NC_CHARACTER_STATA_CMD
4 53 On_NC_CHARACTER_STATB_CMD
4 74 On_NC_CHARACTER_CHARGEDEFFECT_CMD
4 77 On_NC_CHARACTER_DEAD_CMD
4 79 On_NC_ZONE_LINKTO_CMD
4 80 On_NC_ZONE_SERVERLINK_CMD
4 89 On_NC_CHARACTER_CLASSCHANGE_ACK
4 90 On_NC_CHARACTER_SOMEONECLASSCHANGE_CMD
4 91 *
4 110 On_NC_CHARACTER_TAGOFF_CMD
4 111 On_NC_CHARACTER_BASEVALUE_CMD
4 150 On_NC_CHARACTER_TAGON_CMD
4 175 On_NC_CHARACTER_METAMORPHOSIS_CMD
4 189 On_NC_CHARACTER_WEAPONEFFECT_ACK
4 190 On_NC_CHARACTER_WEAPONEFFECT_CMD
4 198 *
4 212 On_NC_CHARACTER_VAULTLEVEL_CMD
6 5 On_NC_ZONE_OBJECTREMOVE_CMD
6 9 On_NC_ZONE_LINKTO_CMD
6 10 On_NC_ZONE_SERVERLINK_CMD
6 18 On_NC_ZONE_MAPFLAGB_CMD
6 19 *
6 21 On_NC_ZONE_WINGSTONE_SAVE_ACK
6 23 On_NC_ZONE_WINGSTONE_MOVE_ACK
6 24 On_NC_ZONE_MAPFLAGA_CMD
6 25 *
6 27 On_NC_ZONE_RESULT_CMD
6 29 On_NC_ZONE_GUILDQUIT_ACK
7 2 On_NC_VIEW_EQUIPCHANGE_CMD
7 3 On_NC_VIEW_EQUIPUPGRADE_CMD
7 4 On_NC_VIEW_UNEQUIP_CMD
7 5 On_NC_VIEW_WEAPONEQUIP_CMD
7 6 On_NC_VIEW_PLAYER_APPEAR_CMD
7 7 On_NC_VIEW_PLAYER_LIST_CMD
7 8 On_NC_VIEW_MOB_APPEAR_CMD
7 9 On_NC_VIEW_MOB_LIST_CMD
7 10 On_NC_VIEW_ITEMDROP_CMD
7 11 On_NC_VIEW_GROUNDITEM_LIST_CMD
7 12 *
7 13 On_NC_VIEW_GROUNDSKILL_LIST_CMD
7 14 On_NC_VIEW_CHARREMOVE_CMD
7 15 On_NC_VIEW_DOOR_APPEAR_CMD
7 16 On_NC_VIEW_DOOR_LIST_CMD
7 17 On_NC_VIEW_ZONEEFFECT_CMD
7 18 On_NC_VIEW_ZONEEFFECTLIST_CMD
7 19 On_NC_VIEW_PORTAL_APPEAR_CMD
7 20 On_NC_VIEW_PORTAL_LIST_CMD
7 24 On_NC_VIEW_ABSTATE_CMD
7 25 On_NC_VIEW_ABSTATE_LIST_CMD
8 2 On_NC_ACT_CHAT_CMD
8 4 -
8 6 -
8 9 On_NC_ACT_ACTMODE_CMD
8 13 On_NC_ACT_WHISPER_CMD
8 14 On_NC_ACT_WHISPER_ACK
8 15 On_NC_ACT_WHISPERECHO_CMD
8 17 On_NC_ACT_NOTICE_CMD
8 19 On_NC_ACT_MOVE_CMD
8 21 On_NC_ACT_PARTYCHAT_CMD
8 22 On_NC_ACT_SHOUT_ACK
8 24 On_NC_ACT_WALK_CMD
8 26 On_NC_ACT_RUN_CMD
8 27 On_NC_ACT_MAINMOVE_CMD
8 28 On_NC_ACT_NPCDIALOG_CMD
8 31 On_NC_ACT_SHOUT_CMD
8 33 On_NC_ACT_ACTION_CMD
8 35 On_NC_ACT_TIMEDACTION_CMD
8 37 On_NC_ACT_DAMAGEREACT_CMD
8 38 On_NC_ACT_RUNSPEED_CMD
8 40 On_NC_ACT_ACTIVITY_ACK
8 41 On_NC_ACT_ACTIVITY_CMD
8 43 On_NC_ACT_ACTIVITYEND_ACK
8 44 On_NC_ACT_APPEARANCE_CMD
8 61 *
8 62 On_NC_ACT_SPEED_CMD
8 63 On_NC_ACT_MOUNT_ACK
8 64 On_NC_ACT_MOUNT_CMD
8 65 On_NC_ACT_RIDEERROR_CMD
8 66 On_NC_ACT_DISMOUNT_ACK
8 67 On_NC_ACT_DISMOUNT_CMD
8 70 On_NC_ACT_RIDEVALUE_CMD
8 71 On_NC_ACT_CASTBAR_CMD
8 72 *
8 73 On_NC_ACT_PUSH_CMD
8 74 On_NC_ACT_REINFORCE_STOP_CMD
8 76 On_NC_ACT_RESULT76_CMD
8 77 On_NC_ACT_MAINSTOP_CMD
8 104 On_NC_ACT_RESULT104_CMD
8 105 On_NC_ACT_DASH_CMD
9 2 On_NC_BAT_TARGETINFO_CMD
9 11 On_NC_BAT_EXP_CMD
9 12 On_NC_BAT_MYLEVELUP_CMD
9 13 On_NC_BAT_LEVELUP_CMD
9 14 On_NC_BAT_HP_CMD
9 15 On_NC_BAT_SP_CMD
9 16 On_NC_BAT_IGNORED16_CMD
9 17 On_NC_BAT_EXPLOSS_CMD
9 39 On_NC_BAT_ABSTATEADD_CMD
9 40 On_NC_BAT_ABSTATERESET_CMD
9 41 On_NC_BAT_ABSTATEINFORM_CMD
9 42 On_NC_BAT_ABSTATESET_CMD
9 52 On_NC_BAT_SKILLUSE_ACK
9 53 *
9 54 On_NC_BAT_SKILLONTARGET_CMD
9 56 On_NC_BAT_SOMEONESKILLBASH_CASTCUT_CMD
9 57 On_NC_BAT_SKILLBASH_OBJECT_ACK
9 58 On_NC_BAT_SKILLBASH_HITME_CMD
9 59 On_NC_BAT_SKILLBASH_AREA_CMD
9 60 On_NC_BAT_HITRESULT_CMD
9 61 On_NC_BAT_HITFLUSH_CMD
9 63 On_NC_BAT_TARGETSELECT_CMD
9 66 On_NC_BAT_SKILLONTARGET2_CMD
9 67 On_NC_BAT_SKILLATPOINT_CMD
9 69 On_NC_BAT_CASTEND_CMD
9 70 On_NC_BAT_BASEVALUEADD_CMD
9 71 On_NC_BAT_SWING_START_CMD
9 72 On_NC_BAT_SWING_DAMAGE_CMD
9 73 On_NC_BAT_SWING_RESULT_CMD
9 74 On_NC_BAT_SWING_CANCEL_CMD
9 75 On_NC_BAT_OWNVALUE_CMD
9 77 On_NC_BAT_TARGET_CMD
9 78 On_NC_BAT_SKILLCAST_ACK
9 79 On_NC_BAT_SOMEONESKILLCAST_CMD
9 80 On_NC_BAT_SKILLCAST_POINT_ACK
9 81 On_NC_BAT_SOMEONESKILLCAST_POINT_CMD
9 82 On_NC_BAT_SKILLBASH_HIT_DAMAGE_CMD
9 85 On_NC_BAT_SKILL_ERROR_ACK
9 86 On_NC_BAT_ACTIONSTOP_CMD
9 87 On_NC_BAT_SKILLBASH_HIT_BLAST_CMD
9 89 On_NC_BAT_MOBKILLANNOUNCE_CMD
9 90 On_NC_BAT_SKILLEFFECT_CMD
9 91 On_NC_BAT_SKILLEFFECT_ONE_CMD
12 1 On_NC_ITEM_CELLCHANGE_CMD
12 2 On_NC_ITEM_EQUIPCHANGE_CMD
12 4 On_NC_ITEM_RESULT4_ACK
12 5 On_NC_ITEM_RESULT5_ACK
12 8 On_NC_ITEM_RESULT8_ACK
12 10 On_NC_ITEM_USE_ACK
12 12 On_NC_ITEM_RESULT12_ACK
12 14 On_NC_ITEM_LOTRESULT_ACK
12 17 On_NC_ITEM_RESULT17_ACK
12 19 On_NC_ITEM_USEFAIL_ACK
12 20 -
12 22 On_NC_ITEM_USERESULT_ACK
12 24 On_NC_ITEM_UPGRADE_ACK
12 27 *
12 29 On_NC_ITEM_TIMER_ACK
12 31 On_NC_ITEM_TIMER2_ACK
12 33 On_NC_ITEM_ENTRYLIST_ACK
12 36 On_NC_ITEM_DESTROY_ACK
12 37 On_NC_ITEM_DESTROYCANCEL_ACK
12 41 On_NC_ITEM_EFFECT_CMD
12 43 On_NC_ITEM_PRODUCE_ACK
12 45 On_NC_ITEM_BAGLIST_CMD
12 46 On_NC_ITEM_RESULT46_ACK
12 52 On_NC_ITEM_HOUSEREPAIR_ACK
12 56 On_NC_ITEM_EQUIPCHECK_CMD
12 58 -
14 3 On_NC_PARTY_INVITE_CMD
14 7 On_NC_PARTY_JOIN_ACK
14 9 On_NC_PARTY_MEMBERLIST_CMD
14 11 On_NC_PARTY_LEAVE_CMD
14 21 On_NC_PARTY_KICK_ACK
14 30 On_NC_PARTY_DISMISS_CMD
14 41 On_NC_PARTY_LEADER_ACK
14 50 On_NC_PARTY_MEMBERHP_CMD
14 51 On_NC_PARTY_MEMBERINFO_CMD
14 61 On_NC_PARTY_MEMBERON_CMD
14 71 On_NC_PARTY_MEMBEROFF_CMD
14 73 On_NC_PARTY_MEMBERPOS_CMD
14 74 On_NC_PARTY_MEMBERUNMARK_CMD
14 76 On_NC_PARTY_LOOTMODE_CMD
14 81 On_NC_PARTY_MATCHREFRESH_CMD
14 83 On_NC_PARTY_MATCHADD_ACK
14 85 On_NC_PARTY_MATCHLIST_CMD
14 86 On_NC_PARTY_MATCHEND_CMD
15 1 On_NC_MENU_MESSAGEBOX_CMD
15 3 On_NC_MENU_SHOPOPEN_CMD
15 4 On_NC_MENU_SKILLSHOPOPEN_CMD
15 5 On_NC_MENU_SOULSHOP_CMD
15 6 -
15 7 On_NC_MENU_CLOSED_CMD
15 8 On_NC_MENU_STORAGE_CMD
15 9 On_NC_MENU_SHOPLIST_CMD
15 10 On_NC_MENU_SKILLLIST_CMD
15 11 On_NC_MENU_TITLELIST_CMD
17 1 On_NC_QUEST_SCRIPT_CMD
17 8 On_NC_QUEST_GIVEUP_ACK
17 12 On_NC_QUEST_UPDATE_CMD
17 13 On_NC_QUEST_STATE_CMD
17 16 -
17 18 On_NC_QUEST_FULL_CMD
18 4 On_NC_SKILL_LEARN_ACK
18 5 On_NC_SKILL_LEARNFAIL_ACK
18 14 On_NC_SKILL_FAIL_ACK
18 15 On_NC_SKILL_RESET_ACK
18 16 On_NC_SKILL_POINT_CMD
18 20 On_NC_SKILL_EMPOWER_ACK
18 30 On_NC_SKILL_OWNREVIVE_CMD
18 31 On_NC_SKILL_REVIVE_CMD
18 33 On_NC_SKILL_COOLDOWN_CMD
18 35 On_NC_SKILL_EMPOWERRESET_ACK
18 39 On_NC_SKILL_ERASE_ACK
18 40 On_NC_SKILL_SUMMONAT_CMD
18 41 On_NC_SKILL_REVIVEMENU_CMD
18 43 -
19 2 On_NC_TRADE_PROPOSE_CMD
19 4 On_NC_TRADE_PROPOSECANCEL_CMD
19 8 On_NC_TRADE_PROPOSEREFUSE_CMD
19 9 On_NC_TRADE_START_CMD
19 11 On_NC_TRADE_CANCEL_CMD
19 12 On_NC_TRADE_FAIL_CMD
19 14 On_NC_TRADE_FULL_CMD
19 15 On_NC_TRADE_PUTITEM_ACK
19 16 On_NC_TRADE_OTHERITEM_CMD
19 18 On_NC_TRADE_RESULT18_ACK
19 19 On_NC_TRADE_OWNITEMOFF_CMD
19 20 On_NC_TRADE_OTHERITEMOFF_CMD
19 22 On_NC_TRADE_RESULT22_ACK
19 23 -
19 24 On_NC_TRADE_OTHERMONEY_CMD
19 26 On_NC_TRADE_RESULT26_ACK
19 27 *
19 28 *
19 29 On_NC_TRADE_UNLOCK_CMD
19 30 *
19 32 On_NC_TRADE_RESULT32_ACK
19 33 -
19 34 *
19 35 On_NC_TRADE_DONE_CMD
19 36 On_NC_TRADE_ABORT_CMD
20 3 On_NC_SOULSTONE_HPCOUNT_CMD
20 4 On_NC_SOULSTONE_SPCOUNT_CMD
20 5 On_NC_SOULSTONE_BUYFAIL_ACK
20 6 On_NC_SOULSTONE_USEFAIL_ACK
20 8 On_NC_SOULSTONE_HPUSE_ACK
20 10 On_NC_SOULSTONE_SPUSE_ACK
20 11 On_NC_SOULSTONE_SOMEONEHPUSE_CMD
20 12 On_NC_SOULSTONE_SOMEONESPUSE_CMD
21 2 On_NC_FRIEND_ADD_ACK
21 3 On_NC_FRIEND_ADDREQUEST_CMD
21 6 On_NC_FRIEND_DEL_ACK
21 7 On_NC_FRIEND_LIST_CMD
21 8 On_NC_FRIEND_ADD_CMD
21 9 On_NC_FRIEND_NEW_CMD
21 10 On_NC_FRIEND_REMOVE_CMD
21 11 On_NC_FRIEND_REFUSED_CMD
21 12 On_NC_FRIEND_DELETED_CMD
21 13 On_NC_FRIEND_INFO_CMD
21 14 On_NC_FRIEND_DOVERA_CMD
21 15 On_NC_FRIEND_STATE_CMD
22 4 On_NC_KQ_ENTRY_CMD
22 6 On_NC_KQ_JOIN_ACK
22 8 On_NC_KQ_LEAVE_ACK
22 10 -
22 11 On_NC_KQ_TEXT_CMD
22 12 -
22 18 On_NC_KQ_SUCCESS_CMD
22 19 On_NC_KQ_FAIL_CMD
22 20 On_NC_KQ_RANKING_CMD
22 24 On_NC_KQ_TIMESTATE_CMD
22 25 -
22 28 On_NC_KQ_LIST_CMD
22 29 On_NC_KQ_RESULT_CMD
22 30 On_NC_KQ_IDLIST_CMD
22 31 On_NC_KQ_SCORE_CMD
22 33 On_NC_KQ_REALTIMERANK_CMD
22 34 On_NC_KQ_TIMELEFT_CMD
22 35 On_NC_KQ_RESULT_ACK
23 2 On_NC_WTITLE_REGISTER_ACK
23 3 On_NC_WTITLE_FAIL_ACK
23 13 On_NC_WTITLE_LIST_CMD
24 2 On_NC_TITLE_SET_ACK
24 3 On_NC_TITLE_CHANGE_CMD
24 4 On_NC_TITLE_GAIN_CMD
25 2 On_NC_NOTICE_ANNOUNCE_CMD
26 2 On_NC_STORE_OPEN_ACK
26 3 On_NC_STORE_OPEN_CMD
26 5 On_NC_STORE_CLOSE_ACK
26 6 On_NC_STORE_CLOSE_CMD
26 8 On_NC_STORE_SELLLIST_ACK
26 9 On_NC_STORE_BUYLIST_ACK
26 11 On_NC_STORE_SELLREFRESH_CMD
26 12 On_NC_STORE_BUYREFRESH_CMD
26 14 On_NC_STORE_RESULT_ACK
26 15 On_NC_STORE_SLOTCOUNT_CMD
26 17 *
26 18 On_NC_STORE_SIGN_CMD
27 1 On_NC_EVENT_EFFECT_CMD
27 2 -
27 3 -
27 4 On_NC_EVENT_GUILDWAR_CMD
27 5 On_NC_EVENT_AREAENTER_CMD
27 7 On_NC_EVENT_AREALEAVE_CMD
27 9 On_NC_EVENT_DOOR_CMD
27 10 On_NC_EVENT_WORLDCOLOR_CMD
27 11 On_NC_EVENT_CHARFLAG_CMD
27 12 On_NC_EVENT_NPCTEXT_CMD
27 13 On_NC_EVENT_ANIRESET_CMD
27 14 On_NC_EVENT_WORLDLIGHT_CMD
27 15 On_NC_EVENT_CHARMGR_CMD
27 16 On_NC_EVENT_OX_CMD
29 116 On_NC_GT_GUILDCHAT_CMD
29 117 On_NC_GT_RESULT_ACK
29 141 On_NC_GT_SIDE_CMD
29 146 On_NC_GT_STORAGE_ACK
31 2 On_NC_PRISON_ARREST_ACK
31 3 On_NC_PRISON_SENTENCE_CMD
31 5 On_NC_PRISON_TIME_CMD
31 8 On_NC_PRISON_RELEASE_CMD
31 10 On_NC_PRISON_RELEASE_ACK
32 2 On_NC_REPORT_ACK
32 4 On_NC_REPORT_CANCEL_ACK
32 6 On_NC_REPORT_FORM_CMD
35 2 -
35 4 On_NC_MH_SETTINGSAVE_ACK
35 5 On_NC_MH_PORTAL_CMD
35 8 On_NC_MH_INVENTORY_CMD
35 9 On_NC_MH_FURNITURELOAD_CMD
35 11 On_NC_MH_INFO_ACK
35 12 On_NC_MH_VISITORIN_CMD
35 13 On_NC_MH_VISITOROUT_CMD
35 15 On_NC_MH_ENTERLEAVE_ACK
35 17 On_NC_MH_RESULT4481_ACK
35 25 On_NC_MH_LEAVE_ACK
35 27 On_NC_MH_EDIT_ACK
35 28 On_NC_MH_EDITMODE_CMD
35 30 On_NC_MH_RESULT4545_ACK
35 32 On_NC_MH_RESULT4545_ACK
35 33 On_NC_MH_FURNITUREMOVE_CMD
35 35 On_NC_MH_SETTING_ACK
35 36 On_NC_MH_FURNITURELIST_CMD
35 38 On_NC_MH_RESULT4545_ACK
35 39 On_NC_MH_FURNITUREGONE_CMD
35 41 On_NC_MH_RESULT4560_ACK
35 42 On_NC_MH_REVIVE_CMD
35 44 On_NC_MH_PASSWORD_ACK
35 45 On_NC_MH_GREETING_CMD
35 47 On_NC_MH_RESULT4481_ACK
35 48 On_NC_MH_NAME_CMD
35 49 On_NC_MH_FURNITURELABEL_CMD
35 51 On_NC_MH_RESULT4481_ACK
35 52 On_NC_MH_MAXVISITOR_CMD
35 54 On_NC_MH_RESULT54_ACK
35 56 On_NC_MH_RESULT56_ACK
35 62 On_NC_MH_RESULT5312_ACK
35 63 On_NC_MH_FURNITUREVALUE_CMD
35 65 On_NC_MH_FURNITURE_ACK
35 66 On_NC_MH_OBJEFFECT_CMD
35 68 On_NC_MH_SETTINGFLAG_ACK
35 69 On_NC_MH_NOTICEFLAG_CMD
35 73 On_NC_MH_RESULT73_ACK
35 74 On_NC_MH_NOTICE_CMD
35 75 On_NC_MH_PORTALLIST_CMD
35 76 On_NC_MH_PORTALADD_CMD
35 78 -
35 79 On_NC_MH_PORTALREMOVE_CMD
35 81 -
35 84 -
35 87 -
35 88 -
35 97 On_NC_MH_FURNITUREFLAGS_CMD
35 99 On_NC_MH_STANDUP_ACK
35 100 On_NC_MH_SEATLIST_CMD
35 102 On_NC_MH_STANDUP2_ACK
35 103 On_NC_MH_UNSEAT_CMD
36 3 On_NC_CHARGED_EFFECTADD_CMD
36 4 On_NC_CHARGED_EFFECTREMOVE_CMD
36 11 On_NC_CHARGED_TITLEDELETE_CMD
36 12 On_NC_CHARGED_FLAGS_CMD
36 13 On_NC_CHARGED_LEVELBARS_CMD
36 14 -
36 15 -
36 16 On_NC_CHARGED_STORESLOTS_CMD
37 2 On_NC_PROMISE_ADD_ACK
37 3 On_NC_PROMISE_ADDED_CMD
37 4 On_NC_PROMISE_REQUEST_CMD
37 7 On_NC_PROMISE_DEL_ACK
37 11 On_NC_PROMISE_REMOVE_ACK
37 20 On_NC_PROMISE_LIST_CMD
37 21 On_NC_PROMISE_LEVEL_ACK
37 22 On_NC_PROMISE_ADD_CMD
37 23 On_NC_PROMISE_REMOVE_CMD
37 24 On_NC_PROMISE_REMOVED_CMD
37 25 On_NC_PROMISE_INFO_CMD
37 26 On_NC_PROMISE_ITEMREWARD_CMD
37 27 On_NC_PROMISE_MONEYREWARD_CMD
37 61 On_NC_PROMISE_GRADUATE_ACK
37 65 On_NC_PROMISE_GRADUATE_FAIL_ACK
37 69 On_NC_PROMISE_GRADUATE_CMD
38 105 On_NC_ACADEMY_CHAT_CMD
38 106 On_NC_ACADEMY_RESULT_ACK
38 110 On_NC_ACADEMY_STORAGE_ACK
42 2 On_NC_BLOCK_LIST_CMD
42 6 On_NC_BLOCK_ADD_ACK
42 10 On_NC_BLOCK_REMOVE_ACK
42 14 On_NC_BLOCK_CLEAR_ACK
45 13 On_NC_RENAME_CHANGED_CMD
45 19 On_NC_RENAME_ITEMUSE_ACK
)";

// One parsed line of the list above. kName keeps the marks '*' and '-' as they stand, and the
// tests branch on them.
struct ExpectedRoute
{
    int iDepartment;
    int iCommand;
    std::string kName;
};

// Turns the list into records. Extraction skips white space, so the line breaks and the empty
// first line do not matter. The loop ends at the first line that does not parse and drops all
// lines after it without a word; the fixed count in the table test is what notices that.
std::vector<ExpectedRoute> ExpectedRoutes()
{
    std::vector<ExpectedRoute> kRoutes;
    std::istringstream kIn(kExpectedRoutes);
    ExpectedRoute kRoute;
    while (kIn >> kRoute.iDepartment >> kRoute.iCommand >> kRoute.kName)
        kRoutes.push_back(kRoute);
    return kRoutes;
}

// A listener that records what it is offered and may take it.
std::vector<std::string>& Seen()
{
    static std::vector<std::string> s_kSeen;
    return s_kSeen;
}

// Stands in for a listener in the event tree. It logs each offered message and answers with the
// value given at construction, so one class serves both the listener that lets messages pass and
// the one that takes them. The tests create it with new and keep no pointer; FinishEventTree
// clears the tree it hangs in.
class ProbeListener final : public PgEventNode
{
public:
    explicit ProbeListener(bool bTakes) : m_bTakes(bTakes) {}
    bool OnPacket(int iDepartment, int iCommand, const ByteReader&) override
    {
        // The text has the form "listener 8/2", and a test below compares it letter by letter.
        Seen().push_back("listener " + std::to_string(iDepartment) + "/" + std::to_string(iCommand));
        return m_bTakes;
    }
    bool m_bTakes;
};

// Runs a state of its own instead of the registered one and sends it messages through Packet. The
// event tree, the reported seams, the seam table, the inventory and the trade state are shared by
// the whole process, so they are reset on both sides of a test: before it against leftovers, after
// it for the tests that follow.
class GameDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FinishEventTree();
        ResetReportedSeams();
        Seen().clear();
        GetGameSeams() = GameSeams();
        Inventory::Reset();
        TradeState::Reset();
    }
    void TearDown() override
    {
        FinishEventTree();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        Inventory::Reset();
        TradeState::Reset();
        // The free stat points written by message (4, 91) live in this shared record, so it is
        // reset before another test can read them.
        PlayerCharData::Get().Reset();
    }
    // Sends one message and returns the dispatcher's answer. For a pair the table handles, the
    // tests expect the payload length. For an unknown pair the listeners decide: 0 when nobody
    // takes it, and otherwise, for the two-byte payloads used here, 2.
    int Packet(int iDepartment, int iCommand, std::vector<uint8_t> kPayload)
    {
        ByteReader kReader(kPayload.data(), kPayload.size());
        return m_kState.OnPacket(iDepartment, iCommand, kReader);
    }
    // Declared before the state so that the engine is started before the state is built and is
    // shut down after the state is destroyed.
    EngineStartupScope m_kEngine;
    GameFrameWork m_kState;
};
}  // namespace game_dispatch_tests
using game_dispatch_tests::ExpectedRoutes;
using game_dispatch_tests::GameDispatchTest;
using game_dispatch_tests::ProbeListener;
using game_dispatch_tests::Seen;

TEST_F(GameDispatchTest, TheTableHoldsExactlyTheListedPairs)
{
    const auto kExpected = ExpectedRoutes();
    // The number guards the list itself: a line that does not parse would shorten it, and the
    // comparison with the table would then blame the wrong side. Adding or removing a route means
    // changing the list and this count together.
    ASSERT_EQ(kExpected.size(), 413u);
    // Equal sizes, together with each listed pair being found below, leave no room for an unlisted
    // route, provided the list names no pair twice.
    EXPECT_EQ(GetGameRoutes().size(), kExpected.size());
    for (const auto& kRoute : kExpected)
    {
        const GameRoute* pkRoute = FindGameRoute(kRoute.iDepartment, kRoute.iCommand);
        ASSERT_NE(pkRoute, nullptr) << kRoute.iDepartment << "/" << kRoute.iCommand;
        // Inline and accepted entries are checked by their kind, the others by the handler name.
        // The name check alone would not notice a pair that moved from a handler to an inline
        // action.
        if (kRoute.kName == "*")
            EXPECT_EQ(pkRoute->eKind, GameRouteKind::kInline) << kRoute.iDepartment << "/" << kRoute.iCommand;
        else if (kRoute.kName == "-")
            EXPECT_EQ(pkRoute->eKind, GameRouteKind::kAccepted) << kRoute.iDepartment << "/" << kRoute.iCommand;
        else
            EXPECT_STREQ(pkRoute->pcName, kRoute.kName.c_str());
    }
}

// Each handler entry names the owner of its concern, and only handler entries name one. Whole
// departments belong to one owner; the mixed ones are listed by pair. The state's core keeps the
// messages of its own life cycle: the map and server moves and the return to the selection.
TEST(GameDispatchOwnersTest, EachHandlerNamesTheOwnerOfItsConcern)
{
    struct DepartmentOwner
    {
        int iDepartment;
        const char* pcOwner;
    };
    // The departments whose handlers all belong to one owner. Departments 2, 3, 4, 6, 8 and 27 are
    // missing because their messages are shared between several owners; samples of those stand in
    // the pair list below.
    static constexpr DepartmentOwner akDepartments[] = {
        {7, "GameView"},        {9, "GameBattle"},     {12, "GameItems"},  {14, "GameSocial"},
        {15, "GameItems"},      {17, "GameQuests"},    {18, "GameQuests"}, {19, "GameTrade"},
        {20, "GameTrade"},      {21, "GameSocial"},    {22, "GameEvents"}, {23, "GameCharacterWindows"},
        {24, "GameCharacterWindows"}, {25, "GameQuests"}, {26, "GameTrade"}, {29, "GameEvents"},
        {31, "GameSocial"},     {32, "GameSocial"},    {35, "GameMiniHouse"}, {36, "GameItems"},
        {37, "GameSocial"},     {38, "GameEvents"},    {42, "GameSocial"}, {45, "GameSocial"}};
    struct PairOwner
    {
        int iDepartment;
        int iCommand;
        const char* pcOwner;
    };
    // Samples from the mixed departments, not a full list. A mixed pair that is not named here is
    // checked only for having some owner. The map move appears twice, as (4, 79) and (6, 9), and
    // both must lead to GameLinks.
    static constexpr PairOwner akPairs[] = {
        {2, 16, "GameEvents"},           {2, 18, "GameCharacterRecords"}, {2, 66, "GameChat"},
        {2, 69, "GameChat"},             {2, 96, "GameCharacterRecords"}, {3, 20, "GameExits"},    
        {3, 23, "GameCharacterWindows"}, {3, 36, "GameCharacterRecords"}, {4, 51, "GameCharacterRecords"},
        {4, 77, "GameBattle"},           {4, 79, "GameLinks"},            {4, 80, "GameLinks"},
        {4, 212, "GameCharacterRecords"}, {6, 5, "GameView"},             {6, 9, "GameLinks"},
        {6, 10, "GameLinks"},            {6, 21, "GameCharacterRecords"}, {8, 2, "GameChat"},
        {8, 31, "GameChat"},             {8, 9, "GameBattle"},            {27, 15, "GameCharacterRecords"},
        {27, 1, "GameEvents"}};
    // Counts the handler routes that were compared with a department owner.
    size_t uiChecked = 0;
    for (const GameRoute& kRoute : GetGameRoutes())
    {
        SCOPED_TRACE(std::to_string(kRoute.ucDepartment) + "/" + std::to_string(kRoute.usCommand));
        // Inline and accepted entries must leave the owner empty, which also makes a non-null
        // owner a sign of a handler entry.
        if (kRoute.eKind != GameRouteKind::kHandler)
        {
            EXPECT_EQ(kRoute.pcOwner, nullptr);
            continue;
        }
        ASSERT_NE(kRoute.pcOwner, nullptr);
        // A route of a mixed department matches no row here and passes through the loop without a
        // comparison.
        for (const DepartmentOwner& kOwner : akDepartments)
            if (kOwner.iDepartment == kRoute.ucDepartment)
            {
                EXPECT_STREQ(kRoute.pcOwner, kOwner.pcOwner);
                ++uiChecked;
            }
    }
    // Without this floor the test would pass when the table is empty or its departments match
    // nothing in the list.
    EXPECT_GT(uiChecked, 250u);
    for (const PairOwner& kPair : akPairs)
    {
        const GameRoute* pkRoute = FindGameRoute(kPair.iDepartment, kPair.iCommand);
        ASSERT_NE(pkRoute, nullptr) << kPair.iDepartment << "/" << kPair.iCommand;
        ASSERT_NE(pkRoute->pcOwner, nullptr) << kPair.iDepartment << "/" << kPair.iCommand;
        EXPECT_STREQ(pkRoute->pcOwner, kPair.pcOwner) << kPair.iDepartment << "/" << kPair.iCommand;
    }
}

TEST_F(GameDispatchTest, EveryHandlerPairReachesItsNamedEntryAfterTheListeners)
{
    // The listener hangs under the tree's root and sees every message first.
    new ProbeListener(false);
    for (const auto& kRoute : ExpectedRoutes())
    {
        if (kRoute.kName == "*" || kRoute.kName == "-")
            continue;
        // The entry is looked up again because its function pointer decides the case. Entries that
        // have a function are left out: their effect depends on the payload, while this test
        // covers the path for entries that have a name but no function.
        const GameRoute* pkRoute = FindGameRoute(kRoute.iDepartment, kRoute.iCommand);
        ASSERT_NE(pkRoute, nullptr);
        if (pkRoute->pfnHandler != nullptr)
            continue;
        Seen().clear();
        // The number of reports is taken before the message, so the check below can limit the
        // growth to one line per message.
        const size_t uiSeamsBefore = GetReportedSeams().size();
        // Three bytes go in and 3 comes back: a message dropped for want of a function still
        // counts as consumed.
        EXPECT_EQ(Packet(kRoute.iDepartment, kRoute.iCommand, {1, 2, 3}), 3);
        ASSERT_EQ(Seen().size(), 1u);
        // A single log entry with the right pair shows that the tree was asked exactly once and
        // with the unchanged department and command.
        EXPECT_EQ(Seen()[0], "listener " + std::to_string(kRoute.iDepartment) + "/" + std::to_string(kRoute.iCommand));
        // An entry not built yet is reported once, with its name and pair, and the message dropped.
        const std::string kReport = kRoute.kName + " (" + std::to_string(kRoute.iDepartment) + "/" +
                                    std::to_string(kRoute.iCommand) + ")";
        // The report is searched for in the whole list instead of at its end, so the test does not
        // depend on where a report is stored. An expected text looks like "On_NC_ACT_CHAT_CMD
        // (8/2)".
        bool bFound = false;
        for (const std::string& kSeam : GetReportedSeams())
            bFound = bFound || kSeam == kReport;
        EXPECT_TRUE(bFound) << kReport;
        EXPECT_LE(GetReportedSeams().size(), uiSeamsBefore + 1);
    }
    // A second message of the same pair is not reported again.
    const size_t uiSeams = GetReportedSeams().size();
    EXPECT_EQ(Packet(8, 2, {0}), 1);
    EXPECT_EQ(GetReportedSeams().size(), uiSeams);
}

TEST_F(GameDispatchTest, DepartmentsWithoutATableAndUnknownCommandsAnswerTheListeners)
{
    struct Case
    {
        int iDepartment;
        int iCommand;
    };
    // The first six rows use departments that are absent from the list. The last three use listed
    // departments with an unlisted command. The pair {63, 1023} is the largest a 16-bit opcode can
    // hold with 6 bits for the department and 10 for the command, so it probes the upper end of
    // the lookup.
    const Case akCases[] = {{5, 7}, {16, 1}, {28, 3}, {43, 2}, {0, 1}, {63, 1023}, {8, 46}, {12, 26}, {2, 1000}};
    for (const Case& kCase : akCases)
    {
        // Removes the taking listener of the round before; with it still in the tree the next
        // message would answer 2 instead of 0.
        FinishEventTree();
        EXPECT_EQ(Packet(kCase.iDepartment, kCase.iCommand, {9, 9}), 0) << kCase.iDepartment << "/" << kCase.iCommand;
        new ProbeListener(true);
        EXPECT_EQ(Packet(kCase.iDepartment, kCase.iCommand, {9, 9}), 2) << kCase.iDepartment << "/" << kCase.iCommand;
    }
    // Unknown pairs are not the same as entries without a function: they leave no report.
    EXPECT_TRUE(GetReportedSeams().empty());
}

TEST_F(GameDispatchTest, AccountCommand21ClearsTheKeptWorldSessionAndAnswersTheListeners)
{
    m_kState.SetKeepWorldSession(true);
    // Unlike the other inline actions, this one does not answer the payload length. Two bytes go
    // in and 0 comes back, just as for an unknown pair, although the flag has been cleared.
    EXPECT_EQ(Packet(3, 21, {0, 0}), 0);
    EXPECT_FALSE(m_kState.IsKeepWorldSession());
    new ProbeListener(true);
    // The flag is set again because the first message cleared it. The second half shows that a
    // listener taking the message does not keep the flag from being cleared.
    m_kState.SetKeepWorldSession(true);
    EXPECT_EQ(Packet(3, 21, {0, 0}), 2);
    EXPECT_FALSE(m_kState.IsKeepWorldSession());
}

TEST_F(GameDispatchTest, InlineActionsChangeTheirStateAndAnswerTheLength)
{
    EXPECT_EQ(Packet(4, 91, {17}), 1);
    EXPECT_EQ(PlayerCharData::Get().GetFreeStatPoints(), 17);
    EXPECT_EQ(Packet(4, 91, {}), 0);  // nothing to read: dropped, the count stays
    EXPECT_EQ(PlayerCharData::Get().GetFreeStatPoints(), 17);
    // The payload is 5 but the flag becomes 1: a non-zero byte is stored as plain yes or no, not
    // as its value.
    EXPECT_EQ(Packet(4, 198, {5}), 1);
    EXPECT_EQ(m_kState.GetExtraMenuFlag(), 1);
    EXPECT_EQ(Packet(4, 198, {0}), 1);
    EXPECT_EQ(m_kState.GetExtraMenuFlag(), 0);
    // (6, 19) and (6, 25) clear the bits that the handlers of (6, 18) and (6, 24) set: every
    // other player, then those outside the party, no longer hostile.
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    // The test has no world map to register the figure with (reported once): not this test's line.
    ResetReportedSeams();
    // Both bits are set, 3 = 2 + 1. Message (6, 19) removes the 2 and leaves 1, then (6, 25)
    // removes the 1 and leaves 0. Starting with both bits shows that each message leaves the
    // other's bit alone.
    g_PKMAINCHAR->SetRelationFlags(3);
    EXPECT_EQ(Packet(6, 19, {}), 0);
    EXPECT_EQ(g_PKMAINCHAR->GetRelationFlags(), 1);
    EXPECT_EQ(Packet(6, 25, {}), 0);
    EXPECT_EQ(g_PKMAINCHAR->GetRelationFlags(), 0);
    // (7, 12): the ground skill record (view id 0x0101 at byte 4) joins the ground effects.
    TableTestFolder kFolder;
    // The effect's view id has to be found in this table, so a table with that single row is
    // written and loaded first. The payload below is twenty bytes of 1, which makes the two bytes
    // at offset 4 read as 0x0101, the key of this row.
    DataTableWriter kViews(ActiveSkillViewTable::kLayoutId);
    kViews.AddRow(TableRowBuilder().PutU16(0x0101).PutZeros(600));
    ASSERT_TRUE(kViews.WriteFile(kFolder.Path("ActiveSkillView.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillViewTable::Load(kFolder.Path("ActiveSkillView.qzt").c_str()));
    // Cleared first so that the single record counted below can come only from this message.
    GroundSkillEffects::Get().Clear();
    EXPECT_EQ(Packet(7, 12, std::vector<uint8_t>(20, 1)), 20);
    EXPECT_EQ(GroundSkillEffects::Get().GetRecords().size(), 1u);
    GroundSkillEffects::Get().Clear();
    // The table is global to the process, so it is released before the rest of the test and later
    // tests run.
    ActiveSkillViewTable::Release();
    // (8, 61): the sitting main character stands up (act mode 1).
    g_PKMAINCHAR->SetActMode(4);
    EXPECT_EQ(Packet(8, 61, {}), 0);
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 1);
    CharMgr::Get().Reset();
    // Anything reported while the main character existed is dropped here, because the last line of
    // the test expects an empty list.
    ResetReportedSeams();
    // (8, 72) cancels the casting bar (without one: nothing; the bar itself: GameCommandReceiversTest).
    EXPECT_EQ(Packet(8, 72, {}), 0);
    EXPECT_EQ(Packet(9, 53, {1, 2}), 2);
    EXPECT_EQ(m_kState.Action().GetActionMode(), 3);
    // The flag is raised by hand so that its being down afterwards can be credited to message (12,
    // 27).
    Inventory::Get().SetRequestPending(true);
    EXPECT_EQ(Packet(12, 27, {}), 0);
    EXPECT_FALSE(Inventory::Get().IsRequestPending());
    EXPECT_EQ(Packet(19, 27, {}), 0);
    // The four trade messages work on three flags: 27 raises A, 28 raises B, 30 lowers B again and
    // 34 raises C. B is therefore checked twice, and 30 has to follow 28 to have something to
    // lower.
    EXPECT_EQ(TradeState::Get().GetFlagA(), 1);
    EXPECT_EQ(Packet(19, 28, {}), 0);
    EXPECT_EQ(TradeState::Get().GetFlagB(), 1);
    EXPECT_EQ(Packet(19, 30, {}), 0);
    EXPECT_EQ(TradeState::Get().GetFlagB(), 0);
    EXPECT_EQ(Packet(19, 34, {}), 0);
    EXPECT_EQ(TradeState::Get().GetFlagC(), 1);
    // Set by hand, since no store is opened in this test and the message could otherwise not be
    // seen to close it.
    GameStoreState::Get().bOwnStoreOpen = true;
    EXPECT_EQ(Packet(26, 17, {4}), 1);
    EXPECT_FALSE(GameStoreState::Get().bOwnStoreOpen);
    // Accepted without action: the length, no report.
    for (const auto& kRoute : ExpectedRoutes())
        if (kRoute.kName == "-")
            EXPECT_EQ(Packet(kRoute.iDepartment, kRoute.iCommand, {1, 2, 3, 4}), 4);
    EXPECT_TRUE(GetReportedSeams().empty());
}

TEST_F(GameDispatchTest, RequestThrottleRefusesTheSameKeyAndOpcodeForOneSecond)
{
    // An opcode is the department shifted up by ten bits plus the command, so this is 7 x 1024 + 1
    // = 7169 and the next one is 7170.
    const uint16_t usOpcode = (7 << 10) | 1;
    const uint16_t usOther = (7 << 10) | 2;
    EXPECT_TRUE(m_kState.CheckRequestThrottle(10.0f, 5, &usOpcode));
    // The limit belongs to the key and the opcode together. At 10.5 the same pair is refused,
    // while another key or another opcode passes at the same moment.
    EXPECT_FALSE(m_kState.CheckRequestThrottle(10.5f, 5, &usOpcode));
    EXPECT_TRUE(m_kState.CheckRequestThrottle(10.5f, 6, &usOpcode));
    EXPECT_TRUE(m_kState.CheckRequestThrottle(10.5f, 5, &usOther));
    // A refused request does not restart the second. The pair was accepted at 10.0 and refused at
    // 10.5 and 10.99, yet it passes at 11.0; counted from a refusal it would still be blocked. The
    // limit is inclusive, so exactly one second is enough. The requests accepted in between for
    // the other key and opcode have not disturbed this pair's time.
    EXPECT_FALSE(m_kState.CheckRequestThrottle(10.99f, 5, &usOpcode));
    EXPECT_TRUE(m_kState.CheckRequestThrottle(11.0f, 5, &usOpcode));
}

TEST(GameHelpersTest, MoneySplitsIntoItsFourUnits)
{
    struct Case
    {
        uint64_t uiAmount;
        uint64_t aui[4];
    };
    // A thousand copper make a silver, a thousand silver a gold and a hundred gold a gem, so a gem
    // is 100000000 copper. For 123456789012 the last three digits give 12 copper, the next three
    // 789 silver, the next two 56 gold, and 1234 gems remain. The rows 99999999 and 100000000 sit
    // on both sides of the first gem, and the last row is the largest 64-bit amount.
    const Case akCases[] = {
        {123456789012ull, {1234, 56, 789, 12}},
        {0, {0, 0, 0, 0}},
        {99999999ull, {0, 99, 999, 999}},
        {100000000ull, {1, 0, 0, 0}},
        {0xFFFFFFFFFFFFFFFFull, {184467440737ull, 9, 551, 615}},
    };
    for (const Case& kCase : akCases)
    {
        const MoneyUnits kUnits = SplitMoney(kCase.uiAmount);
        EXPECT_EQ(kUnits.uiGems, kCase.aui[0]) << kCase.uiAmount;
        EXPECT_EQ(kUnits.uiGold, kCase.aui[1]) << kCase.uiAmount;
        EXPECT_EQ(kUnits.uiSilver, kCase.aui[2]) << kCase.uiAmount;
        EXPECT_EQ(kUnits.uiCopper, kCase.aui[3]) << kCase.uiAmount;
    }
    // The second form takes the amount as two 32-bit halves, the low one first. Here the high half
    // is 28 and the low half 3197704724; swapped halves would give another sum.
    const MoneyUnits kWords = SplitMoney(static_cast<uint32_t>(123456789012ull), static_cast<uint32_t>(123456789012ull >> 32));
    // Twenty-four characters hold the longest possible 64-bit number, twenty digits, with its
    // terminator. One size is passed for all four buffers, so they must stay equally long.
    char acGems[24], acGold[24], acSilver[24], acCopper[24];
    FormatMoneyUnits(kWords, acGems, acGold, acSilver, acCopper, sizeof(acGems));
    EXPECT_STREQ(acGems, "1234");
    EXPECT_STREQ(acGold, "56");
    EXPECT_STREQ(acSilver, "789");
    EXPECT_STREQ(acCopper, "12");
}

TEST(GameHelpersTest, ByteHeadingsTurnTheBaseDirection)
{
    // Heading h is h x 2 degrees.
    struct Case
    {
        uint8_t ucHeading;
        float fX;
        float fY;
    };
    // Heading 0 looks along +y and growing headings turn towards +x: 45 is 90 degrees and gives
    // (1, 0), 90 is 180 degrees and gives (0, -1). At 180 the full turn of 360 degrees is reached
    // and the first direction comes back.
    const Case akCases[] = {{0, 0.0f, 1.0f}, {45, 1.0f, 0.0f}, {90, 0.0f, -1.0f}, {135, -1.0f, 0.0f}, {180, 0.0f, 1.0f}};
    for (const Case& kCase : akCases)
    {
        NiPoint3 kDirection;
        DirectionFromByteAngle(kDirection, kCase.ucHeading);
        // The comparison allows a small error because a float sine or cosine of a quarter turn
        // need not come out as exactly 0 or 1. The z part involves no angle and must be exactly
        // zero.
        EXPECT_NEAR(kDirection.x, kCase.fX, 1e-5f) << int(kCase.ucHeading);
        EXPECT_NEAR(kDirection.y, kCase.fY, 1e-5f) << int(kCase.ucHeading);
        EXPECT_EQ(kDirection.z, 0.0f);
    }
}

TEST(GameHelpersTest, ClassGroupsAndGatherKinds)
{
    EXPECT_TRUE(ClassMatchesGroup(9, 8));
    EXPECT_FALSE(ClassMatchesGroup(9, 1));
    // Class 0 is refused even against group 0, while class 6 belongs to group 0. So a class does
    // not match merely because the two numbers are equal.
    EXPECT_FALSE(ClassMatchesGroup(0, 0));
    EXPECT_TRUE(ClassMatchesGroup(26, 22));
    EXPECT_TRUE(ClassMatchesGroup(6, 0));
    // The kinds do not follow the order of the types: type 3 gives 1, type 9 gives 0 and type 10
    // gives 2. No fixed offset between type and kind would give these results.
    EXPECT_EQ(GatherKindOfType(9), 0u);
    EXPECT_EQ(GatherKindOfType(10), 2u);
    EXPECT_EQ(GatherKindOfType(3), 1u);
}

TEST(GameHelpersTest, NameFieldsStayWithinSixteenBytes)
{
    // Sixteen name bytes and the terminator; the helpers shown here cut longer names to that
    // length.
    char acField[17];
    // The first text has 22 letters, longer than a name may be, and an embedded zero separates it
    // from the second one.
    const char acTexts[] = "ABCDEFGHIJKLMNOPQRSTUV\0next";
    const char* pcNext = ReadNameField(acField, acTexts);
    EXPECT_STREQ(acField, "ABCDEFGHIJKLMNOP");
    // The copy stops after 16 letters, but the returned pointer stands behind the terminator of
    // the whole text, at offset 23. If it stood behind the copied part, a caller reading several
    // names in a row would take the rest "QRSTUV" for the next name.
    EXPECT_STREQ(pcNext, "next");
    CharNameKey kKey;
    kKey.Set("ABCDEFGHIJKLMNOPQRS");
    char acName[17];
    kKey.CopyTo(acName);
    EXPECT_STREQ(acName, "ABCDEFGHIJKLMNOP");
    // The key is compared as 16 raw bytes, because a name of full length fills them and leaves no
    // room for a terminator. CopyTo adds it, which is why its target has 17 bytes.
    EXPECT_EQ(std::memcmp(kKey.aucBytes, "ABCDEFGHIJKLMNOP", 16), 0);
    kKey.Clear();
    kKey.CopyTo(acName);
    EXPECT_STREQ(acName, "");
    // The result is true when the texts differ, the reverse of an equality test.
    EXPECT_TRUE(StringsDiffer("a", "b"));
    EXPECT_FALSE(StringsDiffer("a", "a"));
}

// Checks for the fallback colour, which the lookup gives both without a table and for an index it
// has no colour for.
static void ExpectMagenta(const NiColorRGBA& kColor)
{
    EXPECT_FLOAT_EQ(kColor.r, 1.0f);
    EXPECT_FLOAT_EQ(kColor.g, 0.0f);
    EXPECT_FLOAT_EQ(kColor.b, 1.0f);
    EXPECT_FLOAT_EQ(kColor.a, 1.0f);
}

TEST(GameHelpersTest, ColorInfoRowsAndTheMagentaDefault)
{
    EngineStartupScope kEngine;
    NiColorRGBA kColor;
    // No table is loaded at this point, so the lookup has to fall back.
    GetColorInfoColor(kColor, 50);
    ExpectMagenta(kColor);
    DataTableWriter kWriter(ColorInfoTable::kLayoutId);
    for (uint32_t i = 0; i < ColorInfoTable::kColorCount; ++i)
    {
        // Bytes 4, 5 and 6 carry red, green and blue. Green holds the row number, so a colour read
        // from the wrong row shows itself. The row gets at least 8 bytes to keep these offsets
        // inside it.
        std::vector<uint8_t> kRow(std::max<size_t>(ColorInfoTable::kMinRowLength, 8), 0);
        kRow[4] = 255;
        kRow[5] = static_cast<uint8_t>(i);
        kRow[6] = 0;
        ASSERT_TRUE(kWriter.AddRow(kRow.data(), kRow.size()));
    }
    const std::string kPath = ::testing::TempDir() + "ColorInfoTest.qzt";
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(ColorInfoTable::Load(kPath.c_str()));
    GetColorInfoColor(kColor, 51);
    EXPECT_FLOAT_EQ(kColor.r, 1.0f);
    // Row 51 has green 51 of 255, or 0.2. The row supplies no alpha here, and the result is still
    // fully opaque.
    EXPECT_FLOAT_EQ(kColor.g, 51.0f / 255.0f);
    EXPECT_FLOAT_EQ(kColor.b, 0.0f);
    EXPECT_FLOAT_EQ(kColor.a, 1.0f);
    // If this index were read from a row, it would give green 54/255 and blue 0. Magenta instead
    // shows that the index is refused even with the table loaded.
    GetColorInfoColor(kColor, 54);
    ExpectMagenta(kColor);
    ColorInfoTable::Release();
}

TEST(GameHelpersTest, MapInfoByIdFindsTheFirstRowOrNone)
{
    EngineStartupScope kEngine;
    DataTableWriter kWriter(MapInfoTable::kLayoutId);
    kWriter.SetScrambled(true);
    // The id 9 stands twice, in rows marked 'B' and 'C', so the answer 'B' proves that the first
    // match wins. Ids below 256 need only the low byte of the row's id to be filled in.
    const uint16_t ausIds[] = {5, 9, 9};
    for (uint32_t i = 0; i < 3; ++i)
    {
        std::vector<uint8_t> kRow(MapInfoTable::kMinRowLength, 0);
        kRow[0] = static_cast<uint8_t>(ausIds[i]);
        kRow[2] = static_cast<uint8_t>('A' + i);
        ASSERT_TRUE(kWriter.AddRow(kRow.data(), kRow.size()));
    }
    const std::string kPath = ::testing::TempDir() + "MapInfoTest.qzt";
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(MapInfoTable::Load(kPath.c_str()));
    const uint8_t* pucRow = FindMapInfoById(9);
    ASSERT_NE(pucRow, nullptr);
    EXPECT_EQ(pucRow[2], 'B');
    EXPECT_EQ(FindMapInfoById(7), nullptr);
    MapInfoTable::Release();
    // Id 5 did have a row while the table was loaded, so finding nothing now shows that the lookup
    // copes with a released table.
    EXPECT_EQ(FindMapInfoById(5), nullptr);
    EXPECT_EQ(FindMobViewInfoById(0xFFFF), nullptr);
}

// ActionViewInfo by its first byte and by the 32-bit motion key at byte 105, MiniHouseFurniture by
// the name from byte 2: the first match in row order wins; no match, or no table, finds nothing.
TEST(GameHelpersTest, ActionViewInfoAndFurnitureLookupsTakeTheFirstMatch)
{
    EngineStartupScope kEngine;
    {
        DataTableWriter kWriter(ActionViewInfoTable::kLayoutId);
        kWriter.SetScrambled(true);
        // Row 'A' has id 4, rows 'B' and 'C' share id 9, and 'A' and 'C' share a motion key.
        // Searching by id 9 must therefore give 'B', and searching by the shared key must give
        // 'A'.
        const struct
        {
            uint8_t ucId;
            uint32_t uiMotion;
        } akRows[] = {{4, 0x01020304}, {9, 0x0A0B0C0D}, {9, 0x01020304}};
        for (uint32_t i = 0; i < 3; ++i)
        {
            // The motion key takes bytes 105 to 108, so the row needs at least 109 bytes even if
            // the table would accept less.
            std::vector<uint8_t> kRow(std::max<uint32_t>(ActionViewInfoTable::kMinRowLength, 109), 0);
            kRow[0] = akRows[i].ucId;
            kRow[1] = static_cast<uint8_t>('A' + i);
            // The key is written low byte first: 0x01020304 is stored as 04 03 02 01. The reversed
            // key 0x0D0C0B0A in the cases below has to miss, which would catch a lookup that reads
            // the bytes the other way round.
            for (int b = 0; b < 4; ++b)
                kRow[105 + b] = static_cast<uint8_t>(akRows[i].uiMotion >> (8 * b));
            ASSERT_TRUE(kWriter.AddRow(kRow.data(), kRow.size()));
        }
        const std::string kPath = ::testing::TempDir() + "ActionViewInfoLookupTest.qzt";
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        ASSERT_TRUE(ActionViewInfoTable::Load(kPath.c_str()));
        // The lookups run while this array is being filled, and the pointers they return lead into
        // the loaded table. They have to be read before the table is released.
        const struct
        {
            const uint8_t* pucFound;
            char cName;  // 0: no row
        } kCases[] = {{FindActionViewInfoById(9), 'B'},          {FindActionViewInfoById(4), 'A'},
                      {FindActionViewInfoById(5), 0},            {FindActionViewInfoByMotionKey(0x01020304), 'A'},
                      {FindActionViewInfoByMotionKey(0x0A0B0C0D), 'B'}, {FindActionViewInfoByMotionKey(0x0D0C0B0A), 0}};
        for (size_t i = 0; i < std::size(kCases); ++i)
        {
            if (kCases[i].cName == 0)
            {
                EXPECT_EQ(kCases[i].pucFound, nullptr) << i;
            }
            else
            {
                // A failed ASSERT ends the test here, so the next line cannot read through a null
                // pointer.
                ASSERT_NE(kCases[i].pucFound, nullptr) << i;
                EXPECT_EQ(kCases[i].pucFound[1], kCases[i].cName) << i;
            }
        }
        ActionViewInfoTable::Release();
        EXPECT_EQ(FindActionViewInfoById(9), nullptr);
    }
    {
        DataTableWriter kWriter(MiniHouseFurnitureTable::kLayoutId);
        kWriter.SetScrambled(true);
        const char* const apcNames[] = {"Chair", "Table", "Chair"};
        for (uint32_t i = 0; i < 3; ++i)
        {
            // The zero fill ends the name at byte 2 with a terminator, so the copy below can leave
            // it out.
            std::vector<uint8_t> kRow(160, 0);
            kRow[0] = static_cast<uint8_t>(10 + i);
            std::memcpy(kRow.data() + 2, apcNames[i], std::strlen(apcNames[i]));
            ASSERT_TRUE(kWriter.AddRow(kRow.data(), kRow.size()));
        }
        const std::string kPath = ::testing::TempDir() + "MiniHouseFurnitureLookupTest.qzt";
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        ASSERT_TRUE(MiniHouseFurnitureTable::Load(kPath.c_str()));
        const uint8_t* pucChair = FindMiniHouseFurnitureByName("Chair");
        ASSERT_NE(pucChair, nullptr);
        // Two rows are named "Chair", with 10 and 12 in byte 0. The 10 shows that the first one is
        // taken.
        EXPECT_EQ(pucChair[0], 10);
        const uint8_t* pucTable = FindMiniHouseFurnitureByName("Table");
        ASSERT_NE(pucTable, nullptr);
        EXPECT_EQ(pucTable[0], 11);
        // "Chai" is a beginning of a stored name and "Chairs" goes beyond one. Both must miss, so
        // the whole text is compared and not just the shorter length.
        EXPECT_EQ(FindMiniHouseFurnitureByName("Chai"), nullptr);
        EXPECT_EQ(FindMiniHouseFurnitureByName("Chairs"), nullptr);
        EXPECT_EQ(FindMiniHouseFurnitureByName(""), nullptr);
        MiniHouseFurnitureTable::Release();
        EXPECT_EQ(FindMiniHouseFurnitureByName("Chair"), nullptr);
    }
}

// The n-th MiniHouseObjAni row (from 0) whose keys at bytes 2 and 5 both match; rows matching only
// one key do not count; null past the last match. The lookup by the first field takes the first.
TEST(GameHelpersTest, MiniHouseObjAniRowCountsOnlyRowsMatchingBothKeys)
{
    EngineStartupScope kEngine;
    DataTableWriter kWriter(MiniHouseObjAniTable::kLayoutId);
    kWriter.SetScrambled(true);
    // The three columns of a test row: the id at byte 0, the first key at byte 2 and the second
    // key at byte 5.
    struct Row
    {
        uint16_t usId;
        uint16_t usKey;
        uint16_t usSecond;
    };
    // For the keys 3 and 30000, rows 0, 3 and 4 match. Row 1 has only the first key right and row
    // 2 only the second; they lie between the matches so that counting them would shift the
    // answers.
    const Row akRows[] = {{10, 3, 30000}, {11, 3, 1}, {12, 4, 30000}, {13, 3, 30000}, {13, 3, 30000}};
    for (const Row& kRow : akRows)
    {
        std::vector<uint8_t> kBytes(24, 0);
        kBytes[0] = static_cast<uint8_t>(kRow.usId);
        kBytes[2] = static_cast<uint8_t>(kRow.usKey);
        kBytes[3] = static_cast<uint8_t>(kRow.usKey >> 8);
        // The second key needs both bytes: 30000 is 0x7530, stored as 30 75. Writing the low byte
        // alone would turn it into 48.
        kBytes[5] = static_cast<uint8_t>(kRow.usSecond);
        kBytes[6] = static_cast<uint8_t>(kRow.usSecond >> 8);
        ASSERT_TRUE(kWriter.AddRow(kBytes.data(), kBytes.size()));
    }
    const std::string kPath = ::testing::TempDir() + "MiniHouseObjAniTest.qzt";
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(MiniHouseObjAniTable::Load(kPath.c_str()));
    // The results are compared as row addresses. Rows 3 and 4 have the same content, so comparing
    // bytes could not tell the second match from the third.
    const MiniHouseObjAniTable* pkTable = MiniHouseObjAniTable::GetInstance();
    EXPECT_EQ(FindMiniHouseObjAniRow(3, 30000, 0), pkTable->GetRow(0));
    EXPECT_EQ(FindMiniHouseObjAniRow(3, 30000, 1), pkTable->GetRow(3)) << "the second match, not the first";
    EXPECT_EQ(FindMiniHouseObjAniRow(3, 30000, 2), pkTable->GetRow(4));
    EXPECT_EQ(FindMiniHouseObjAniRow(3, 30000, 3), nullptr);
    // The keys 3 and 1 match row 1 alone, which is number 0; number 1 is already past the end.
    EXPECT_EQ(FindMiniHouseObjAniRow(3, 1, 1), nullptr);
    EXPECT_EQ(FindMiniHouseObjAniRow(5, 30000, 0), nullptr);
    // Id 13 stands in rows 3 and 4, and the lookup by the first field returns the earlier one.
    EXPECT_EQ(FindMiniHouseObjAniByKey(13), pkTable->GetRow(3));
    EXPECT_EQ(FindMiniHouseObjAniByKey(14), nullptr);
    MiniHouseObjAniTable::Release();
    EXPECT_EQ(FindMiniHouseObjAniRow(3, 30000, 0), nullptr);
}

TEST(GameHelpersTest, ActiveSkillViewByIdFindsTheIndexedRowOrNone)
{
    EngineStartupScope kEngine;
    DataTableWriter kWriter(ActiveSkillViewTable::kLayoutId);
    // Keys out of order and a later row with a key already used: the later one wins.
    const uint16_t ausIds[] = {40, 7, 40};
    for (uint32_t i = 0; i < 3; ++i)
    {
        std::vector<uint8_t> kRow(64, 0);
        kRow[0] = static_cast<uint8_t>(ausIds[i]);
        kRow[2] = static_cast<uint8_t>('A' + i);
        ASSERT_TRUE(kWriter.AddRow(kRow.data(), kRow.size()));
    }
    const std::string kPath = ::testing::TempDir() + "ActiveSkillViewTest.qzt";
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(ActiveSkillViewTable::Load(kPath.c_str()));
    struct Case
    {
        uint16_t usId;
        char cName;  // 0: no row
    };
    // The misses cover an id between the stored ones, one just above the largest, and 0xFFFF, the
    // value used elsewhere for no id.
    for (const Case& rkCase : {Case{7, 'B'}, Case{40, 'C'}, Case{8, 0}, Case{41, 0}, Case{0xFFFF, 0}})
    {
        const uint8_t* pucRow = FindActiveSkillView(rkCase.usId);
        if (rkCase.cName == 0)
        {
            EXPECT_EQ(pucRow, nullptr) << rkCase.usId;
            continue;
        }
        ASSERT_NE(pucRow, nullptr) << rkCase.usId;
        EXPECT_EQ(pucRow[2], rkCase.cName) << rkCase.usId;
    }
    ActiveSkillViewTable::Release();
    EXPECT_EQ(FindActiveSkillView(7), nullptr);
}

TEST(GameHelpersTest, TheLoadingStripGrowsFromHalfToTheWholeWidth)
{
    struct Case
    {
        int32_t iProgress;
        float fWidth;
    };
    // The width is one half plus progress / 200, as a fraction of the screen: 60 gives 0.5 + 0.3 =
    // 0.8, and 100 gives the whole width.
    const Case akCases[] = {{0, 0.5f}, {60, 0.8f}, {100, 1.0f}};
    for (const Case& kCase : akCases)
    {
        // The four outputs start at -1, a value no check accepts, so an output the function
        // forgets to write makes the test fail.
        float fX = -1.0f, fY = -1.0f, fWidth = -1.0f, fHeight = -1.0f;
        GetLoadingStripRect(kCase.iProgress, fX, fY, fWidth, fHeight);
        EXPECT_FLOAT_EQ(fX, 0.0f);
        // Top and height add up to 0.879 + 0.121 = 1, so the strip ends at the lower edge of the
        // screen whatever the progress.
        EXPECT_FLOAT_EQ(fY, 0.879f);
        EXPECT_FLOAT_EQ(fWidth, kCase.fWidth) << kCase.iProgress;
        EXPECT_FLOAT_EQ(fHeight, 0.121f);
    }
}

TEST(GameHelpersTest, ReplyStateAndPointerStateClear)
{
    // This is a reference to the shared state, not a copy, so the Clear below also removes the
    // test's own marks for whoever uses the state next.
    QuestScriptState& kState = GetQuestScriptState();
    kState.auiPending[9] = 5;
    kState.aucBlock[99] = 1;
    kState.Clear();
    EXPECT_EQ(kState.auiPending[9], 0u);
    EXPECT_EQ(kState.aucBlock[99], 0);
    PointerState kPointer;
    // High indices are marked in both arrays, because a Reset that covered just the first elements
    // would pass a check on index 0.
    kPointer.aucFlags[10] = 1;
    kPointer.afVectors[4][2] = 3.0f;
    kPointer.Reset();
    EXPECT_EQ(kPointer.aucFlags[10], 0);
    EXPECT_EQ(kPointer.afVectors[4][2], 0.0f);
}

TEST(GameHelpersTest, GatherRowsByKindAndToolAndWeaponTitleNamesWithoutTables)
{
    EngineStartupScope kEngine;
    DataTableWriter kGather(GatherTable::kLayoutId);
    // Together with the tools this gives three rows: 10 of kind 1 with "Pick", 11 of kind 0 with
    // "Axe" and 12 of kind 0 with "Saw". Kind 0 needs two rows so that the choice by tool differs
    // from the choice of the first row.
    const uint32_t auiKinds[] = {1, 0, 0};
    const char* apcTools[] = {"Pick", "Axe", "Saw"};
    for (uint32_t i = 0; i < 3; ++i)
    {
        std::vector<uint8_t> kRow(std::max<size_t>(GatherTable::kMinRowLength, 80), 0);
        // Byte 0 is the skill id the checks read back, byte 34 the kind, and the tool's name
        // starts at byte 38.
        kRow[0] = static_cast<uint8_t>(10 + i);
        kRow[34] = static_cast<uint8_t>(auiKinds[i]);
        std::memcpy(kRow.data() + 38, apcTools[i], std::strlen(apcTools[i]));
        ASSERT_TRUE(kGather.AddRow(kRow.data(), kRow.size()));
    }
    DataTableWriter kItems(ItemInfoTable::kLayoutId);
    std::vector<uint8_t> kItem(std::max<size_t>(ItemInfoTable::kMinRowLength, 40), 0);
    // The item with id 7 is named "Saw". The gather row is found through this text: the item id
    // leads to the name, and the name is compared with the row's tool.
    kItem[0] = 7;
    std::memcpy(kItem.data() + 2, "Saw", 3);
    ASSERT_TRUE(kItems.AddRow(kItem.data(), kItem.size()));
    const std::string kGatherPath = ::testing::TempDir() + "GatherTest.qzt";
    const std::string kItemPath = ::testing::TempDir() + "ItemInfoTest.qzt";
    ASSERT_TRUE(kGather.WriteFile(kGatherPath.c_str()));
    ASSERT_TRUE(kItems.WriteFile(kItemPath.c_str()));
    ASSERT_TRUE(GatherTable::Load(kGatherPath.c_str()));
    ASSERT_TRUE(ItemInfoTable::Load(kItemPath.c_str()));
    // Kind 1 without an item: none; kind 0 without an item: its first row; with the saw: its row.
    EXPECT_EQ(FindGatherRow(1, 0xFFFF), nullptr);
    ASSERT_NE(FindGatherRow(0, 0xFFFF), nullptr);
    EXPECT_EQ(FindGatherRow(0, 0xFFFF)[0], 11);
    ASSERT_NE(FindGatherRow(0, 7), nullptr);
    // Row 11 comes first among kind 0, but the saw selects row 12, so a given tool goes before the
    // row order.
    EXPECT_EQ(FindGatherRow(0, 7)[0], 12);
    // The saw exists and kind 1 exists, but the row of kind 1 wants "Pick". Both conditions have
    // to hold in the same row.
    EXPECT_EQ(FindGatherRow(1, 7), nullptr);
    // An item id without a row counts as no item.
    EXPECT_EQ(FindGatherRow(0, 99)[0], 11);
    EXPECT_EQ(FindGatherSkillOfKind(1), 10);
    // Here the answer is an id and not a pointer, so a kind without a row is reported as 0xFFFF.
    EXPECT_EQ(FindGatherSkillOfKind(5), 0xFFFF);
    GatherTable::Release();
    ItemInfoTable::Release();
    // A monster without a row gives the empty text.
    EXPECT_STREQ(FormatWeaponTitleName(4, 1), "");
}

// A weapon title names the titled monster between the level's prefix and suffix, or after no
// prefix; a level without an entry, or a monster without a row, gives the empty text.
TEST(GameHelpersTest, WeaponTitleNamesJoinPrefixMonsterAndSuffix)
{
    EngineStartupScope kEngine;
    constexpr uint16_t kMonster = 9;
    TableTestFolder kFolder;
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    // The two texts differ on purpose, "Mossling01" first and "Mossling" second, because the title
    // has to use the second one. The id and the texts take 2 + 32 + 32 = 66 bytes, which is why 66
    // is subtracted from the length to be filled with zeros.
    ASSERT_TRUE(kMobs.AddRow(TableRowBuilder()
                                 .PutU16(kMonster)
                                 .PutText("Mossling01", 32)
                                 .PutText("Mossling", 32)
                                 .PutZeros(std::max<size_t>(MobInfoTable::kMinRowLength, 108) - 66)));
    ASSERT_TRUE(kMobs.WriteFile(kFolder.Path("MobInfo.qzt").c_str()));
    // Releases a table that an earlier test may have left loaded, so that the names come from this
    // file.
    MobInfoTable::Release();
    ASSERT_TRUE(MobInfoTable::Load(kFolder.Path("MobInfo.qzt").c_str()));
    DataTableWriter kLevels(1728);
    // The pieces of a row below add up to 2 + 1 + 16 + 16 + 4 + 25 = 64 bytes, the row length
    // passed to Load, while the header is given 66. Changing a row's fields means keeping these
    // numbers in step.
    kLevels.SetHeaderRowLength(66);
    // The stored level counts from 0 and the argument of FormatWeaponTitleName from 1: this row
    // has level byte 0 and answers for level 1, the next has 1 and answers for level 2. Its prefix
    // is sixteen zero bytes, an empty text.
    kLevels.AddRow(
        TableRowBuilder().PutU16(kMonster).PutU8(0).PutZeros(16).PutText("Bane", 16).PutU32(100).PutZeros(25));
    kLevels.AddRow(
        TableRowBuilder().PutU16(kMonster).PutU8(1).PutText("Dread", 16).PutText("Slayer", 16).PutU32(200).PutZeros(25));
    ASSERT_TRUE(kLevels.WriteFile(kFolder.Path("WeaponTitleData.qzt").c_str()));
    ASSERT_TRUE(WeaponTitleData.Load(kFolder.Path("WeaponTitleData.qzt").c_str(), 1728, 64));
    // The empty prefix adds no space in front of the name.
    EXPECT_STREQ(FormatWeaponTitleName(kMonster, 1), "Mossling Bane");
    EXPECT_STREQ(FormatWeaponTitleName(kMonster, 2), "Dread Mossling Slayer");
    // Level 3 would need a row with level byte 2, which does not exist. The check after it fails
    // on the other condition, a monster id without rows.
    EXPECT_STREQ(FormatWeaponTitleName(kMonster, 3), "");
    EXPECT_STREQ(FormatWeaponTitleName(kMonster + 1, 1), "");
    WeaponTitleData.Release();
    MobInfoTable::Release();
}

namespace game_dispatch_tests
{
// Writes rows (each at least the table's shortest row) with the table's own writer and loads them.
template <class Table>
bool LoadLookupRows(const std::vector<std::vector<uint8_t>>& kRows, const char* pcFile)
{
    // The writer takes its layout id from the table type, so a file written for one table is not
    // loaded as another by mistake.
    DataTableWriter kWriter(Table::kLayoutId);
    // Each row is copied, because it is padded below and the caller's rows are const.
    for (std::vector<uint8_t> kRow : kRows)
    {
        // A row is lengthened to the largest of its own size, the table's shortest row and 64
        // bytes. Rows can therefore list just the fields a test cares about; the rest reads as
        // zero.
        kRow.resize(std::max<size_t>({kRow.size(), Table::kMinRowLength, size_t(64)}), 0);
        if (!kWriter.AddRow(kRow.data(), kRow.size()))
            return false;
    }
    const std::string kPath = ::testing::TempDir() + pcFile;
    // The old table is released before the new file is written and loaded. The load is tried only
    // if the write succeeded, so a false result can mean a refused row, a failed write or a failed
    // load.
    Table::Release();
    return kWriter.WriteFile(kPath.c_str()) && Table::Load(kPath.c_str());
}

// Builds a row from pairs of offset and bytes, zero everywhere else. The pair {34, LookupU32(9)}
// fills bytes 34 to 37. A field that reaches past the end makes the row longer, and where fields
// overlap the later one wins.
std::vector<uint8_t> LookupRow(std::initializer_list<std::pair<size_t, std::vector<uint8_t>>> kFields)
{
    std::vector<uint8_t> kRow(64, 0);
    for (const auto& [uiAt, kBytes] : kFields)
    {
        if (kRow.size() < uiAt + kBytes.size())
            kRow.resize(uiAt + kBytes.size(), 0);
        std::copy(kBytes.begin(), kBytes.end(), kRow.begin() + static_cast<std::ptrdiff_t>(uiAt));
    }
    return kRow;
}

// The terminator is included, so the stored text ends there whatever bytes follow it in the row.
std::vector<uint8_t> LookupText(const char* pcText)
{
    return std::vector<uint8_t>(pcText, pcText + std::strlen(pcText) + 1);
}

// Gives the value low byte first, as the rows store it: 0x00010004 becomes 04 00 01 00.
std::vector<uint8_t> LookupU32(uint32_t uiValue)
{
    return {uint8_t(uiValue), uint8_t(uiValue >> 8), uint8_t(uiValue >> 16), uint8_t(uiValue >> 24)};
}
}  // namespace game_dispatch_tests

// The scanning lookups answer the first row whose field matches, compare the whole field (a 32-bit
// column against a 16-bit id, a text against the whole text), and refuse empty names and id 0xFFFF.
TEST(GameHelpersTest, ScanningLookupsTakeTheFirstRowWhoseWholeFieldMatches)
{
    using namespace game_dispatch_tests;
    EngineStartupScope kEngine;
    ASSERT_TRUE(LoadLookupRows<AbStateTable>({LookupRow({{0, {1, 0}}, {34, LookupU32(7)}}),
                                              LookupRow({{0, {2, 0}}, {34, LookupU32(9)}}),
                                              LookupRow({{0, {3, 0}}, {34, LookupU32(9)}})},
                                             "LookupAbState.qzt"));
    // State index 9 stands in rows 1 and 2. The expected address is that of row 1, so both the
    // first match and the right column are checked.
    EXPECT_EQ(FindAbStateByStateIndex(9), AbStateTable::GetInstance()->GetRow(1));
    EXPECT_EQ(FindAbStateByStateIndex(8), nullptr);

    ASSERT_TRUE(LoadLookupRows<SubAbStateTable>({LookupRow({{0, {1, 0}}, {2, LookupText("Stun")}}),
                                                 LookupRow({{0, {2, 0}}, {2, LookupText("Sleep")}}),
                                                 LookupRow({{0, {3, 0}}, {2, LookupText("Stun")}})},
                                                "LookupSubAbState.qzt"));
    EXPECT_EQ(FindSubAbStateByName("Stun"), SubAbStateTable::GetInstance()->GetRow(0));
    EXPECT_EQ(FindSubAbStateByName("Sleep"), SubAbStateTable::GetInstance()->GetRow(1));
    // "Stu" is only the beginning of a stored name and must miss. The empty text and null are
    // refused as well, so a caller may pass a name it does not have.
    EXPECT_EQ(FindSubAbStateByName("Stu"), nullptr);
    EXPECT_EQ(FindSubAbStateByName(""), nullptr);
    EXPECT_EQ(FindSubAbStateByName(nullptr), nullptr);

    ASSERT_TRUE(LoadLookupRows<RidingTable>({LookupRow({{0, {1, 0}}, {2, LookupText("Pony")}}),
                                             LookupRow({{0, {2, 0}}, {2, LookupText("Ponytail")}})},
                                            "LookupRiding.qzt"));
    // "Pony" stands before "Ponytail" and is its beginning. A comparison limited to the length of
    // the stored name would stop at row 0 here.
    EXPECT_EQ(FindRidingByName("Ponytail"), RidingTable::GetInstance()->GetRow(1));
    EXPECT_EQ(FindRidingByName("Pony"), RidingTable::GetInstance()->GetRow(0));
    EXPECT_EQ(FindRidingByName(""), nullptr);

    // A row keyed 0xFFFF is never an answer.
    ASSERT_TRUE(LoadLookupRows<MobViewInfoTable>(
        {LookupRow({{0, {0xFF, 0xFF}}}), LookupRow({{0, {4, 0}}}), LookupRow({{0, {4, 0}}, {2, {1}}})},
        "LookupMobViewInfo.qzt"));
    EXPECT_EQ(FindMobViewInfoById(4), MobViewInfoTable::GetInstance()->GetRow(1));
    // Row 0 really has the key 0xFFFF, so this lookup has something to find and must still refuse
    // it.
    EXPECT_EQ(FindMobViewInfoById(0xFFFF), nullptr);
    EXPECT_EQ(FindMobViewInfoById(5), nullptr);

    ASSERT_TRUE(LoadLookupRows<MobKillAnnounceTextTable>(
        {LookupRow({{0, LookupU32(0x00010004)}}), LookupRow({{0, LookupU32(4)}})}, "LookupMobKill.qzt"));
    // The first row's key is 0x00010004, whose lower 16 bits are also 4. A lookup that cut the
    // column to 16 bits would answer row 0; comparing all 32 bits leads to row 1.
    EXPECT_EQ(FindMobKillAnnounceText(4), MobKillAnnounceTextTable::GetInstance()->GetRow(1));
    EXPECT_EQ(FindMobKillAnnounceText(0x00010004), MobKillAnnounceTextTable::GetInstance()->GetRow(0));
    EXPECT_EQ(FindMobKillAnnounceText(5), nullptr);

    ASSERT_TRUE(LoadLookupRows<ActionEffectInfoTable>(
        {LookupRow({{0, LookupU32(0x00010003)}}), LookupRow({{0, LookupU32(3)}})}, "LookupActionEffect.qzt"));
    // The same trap as with the announcement texts: row 0 holds 0x00010003 and must not pass for
    // 3.
    EXPECT_EQ(FindActionEffectInfoById(3), ActionEffectInfoTable::GetInstance()->GetRow(1));
    EXPECT_EQ(FindActionEffectInfoById(4), nullptr);

    ASSERT_TRUE(LoadLookupRows<DamageEffectTable>({LookupRow({{6, LookupText("Fire")}, {38, {1}}}),
                                                   LookupRow({{6, LookupText("Fire")}, {38, {2}}}),
                                                   LookupRow({{6, LookupText("Ice")}, {38, {2}}})},
                                                  "LookupDamageEffect.qzt"));
    // The name at byte 6 and the number at byte 38 have to match in the same row. "Fire" with 2
    // skips row 0, whose number is 1, and does not reach row 2, whose number fits but whose name
    // is "Ice".
    EXPECT_EQ(FindDamageEffect("Fire", 2), DamageEffectTable::GetInstance()->GetRow(1));
    EXPECT_EQ(FindDamageEffect("Ice", 2), DamageEffectTable::GetInstance()->GetRow(2));
    EXPECT_EQ(FindDamageEffect("Ice", 1), nullptr);
    EXPECT_EQ(FindDamageEffect("", 1), nullptr);

    // These tables are shared by the whole process, so all seven loaded here are released for the
    // tests that follow.
    AbStateTable::Release();
    SubAbStateTable::Release();
    RidingTable::Release();
    MobViewInfoTable::Release();
    MobKillAnnounceTextTable::Release();
    ActionEffectInfoTable::Release();
    DamageEffectTable::Release();
    // The same search found row 1 above, so the null comes from the released table and not from
    // the arguments.
    EXPECT_EQ(FindDamageEffect("Fire", 2), nullptr);
}

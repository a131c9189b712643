#pragma once
// The records that windows, popup menus and NPC dialog scripts hand to the in-game state's event
// operation (GameFrameWork::OnEvent), the event types it acts on, the parser of an NPC-script
// command line, and the window operations of the event handler that windows built elsewhere
// carry out (GameEventWindowHooks; an operation nobody installed is reported once and skipped).
// Records are read only while the event is delivered (synchronously); main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "client/windows/npc/dialog/NpcDialogEvents.h"

class GameFrameWork;

// Event types the in-game state acts on (every other type is ignored).
namespace GameEventType
{
constexpr int kPopupCommand = 14;
constexpr int kScriptRequest = 22;
constexpr int kScriptRequestToWorld = 23;
constexpr int kShowText = 24;
constexpr int kFormattedText = 25;
constexpr int kScriptCommand = 36;
constexpr int kSocialTab = 39;
constexpr int kGuildRefresh = 40;
constexpr int kGuildWarStateOpen = 44;
constexpr int kGuildWarNotice = 45;
constexpr int kGuildWarFirstList = 48;
constexpr int kGuildWarSecondList = 49;
constexpr int kRoarItem = 50;
constexpr int kWingStoneItem = 51;
constexpr int kReturnToCharSelect = 52;
constexpr int kSkillFirstSubWin = 53;
constexpr int kMiniHouseAnnounceClear = 55;
constexpr int kMiniHouseJoinReset = 56;
constexpr int kMiniHouseFirstTab = 58;
constexpr int kMiniHouseInfoClear = 59;
constexpr int kMiniHouseTab = 60;
constexpr int kMiniHouseMouseControlClose = 61;
constexpr int kMiniHouseLeave = 62;
constexpr int kMiniHouseMinimizeClose = 63;
constexpr int kMiniHouseEmotionClose = 64;
constexpr int kSkillSecondSubWin = 65;
constexpr int kAcademyRefresh = 69;
constexpr int kItemRepair = 70;
constexpr int kTournamentNotice = 71;
}  // namespace GameEventType

// Event 36: one line of NPC-script text and the quest it belongs to (ScriptCommandRecord, as the
// NPC dialog raises it).

// Events 22 and 23 carry the request record of the UI library (UiSendRequest: department, command,
// length and bytes), as windows and request nodes post it.

// The popup-menu commands of the character menu (event 14; the entry's user data is the name of
// the character the menu was opened for).
namespace PopupCommand
{
constexpr uint32_t kTrade = 1;
constexpr uint32_t kPartyInvite = 2;
constexpr uint32_t kPartyKick = 3;
constexpr uint32_t kPartyLeader = 4;
constexpr uint32_t kPartyLeave = 5;
constexpr uint32_t kFollow = 6;
constexpr uint32_t kWhisper = 7;
constexpr uint32_t kMetamorphosisEnd = 8;
constexpr uint32_t kClose = 9;
constexpr uint32_t kTournamentName = 10;
constexpr uint32_t kPartyLootOff = 15;
constexpr uint32_t kPartyLootOn = 16;
constexpr uint32_t kPromise = 1005;
constexpr uint32_t kPartyMark = 1013;
}  // namespace PopupCommand

// A script line cut into its keyword (at most 31 bytes; a longer one is cut and its argument
// starts at its 32nd byte) and its argument (after blanks and tabs; the rest of the line).
struct ScriptCommandParts
{
    char acKeyword[32] = {};
    std::string_view kArgument;
};
ScriptCommandParts ParseScriptCommand(const char* pcText);

// The event handler's operations on windows whose classes other parts build. a and b as listed.
enum class GameEventWindowOp : int
{
    kGuildRefresh,           // 40
    kGuildWarFirstList,      // 48
    kGuildWarSecondList,     // 49
    kGuildWarNotice,         // 45, a: the text (the window was reopened)
    kRoarRecordSlot,         // 50, a: the inventory index (the window was opened)
    kWingStoneRebuild,       // 51, before opening
    kWingStoneRecordSlot,    // 51, a: the inventory index (the window was opened)
    kSkillFirstSubWin,       // 53
    kSkillSecondSubWin,      // 65, a: the value
    kMiniHouseTab,           // 58 and 60, a: the menu entry
    kMiniHouseInfoClear,     // 59
    kAcademyRefresh,         // 69
    kItemRepairTake,         // 70, a: the item location (checked)
    kTournamentNotice,       // 71, a: the text (the window was reopened)
    kGuildNameDialog,        // popup 10, a: the 17-byte zero-filled name
    kPartyMarkMember,        // popup 1013, a: the name
    kNpcDialogShow,          // "linkto", a: the NPC, b: the dialog
    kGuildNpcMenu,           // "opendlg guildmenu": opens the guild NPC menu when not shown
    kItemUpgradeReset,       // "opendlg weapontitle": the item upgrade window's controls reset
    kCount,
};
const char* GetGameEventWindowOpName(GameEventWindowOp eOp);

struct GameEventWindowHooks
{
    std::function<void(GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB)> kWindowOp;
};
GameEventWindowHooks& GetGameEventWindowHooks();
// Runs kWindowOp, or reports the operation once when nobody installed it.
void RunGameEventWindowOp(GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA = 0, uintptr_t uiB = 0);

// An item place of event 70 (inventory type in the upper 6 bits, slot in the lower 10): true for
// equipment (type 8) below slot 29 and the bag (type 9) up to slot 95.
bool IsRepairableItemPlace(uint16_t usPlace);

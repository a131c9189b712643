#pragma once
// The class names under which the guild and tournament windows register their factories in the
// game window registry (RegisterGameWindow, client/windows/registry/GameWindowRegistry.h). The
// guild controller makes the windows it owns by these names when it starts, with its own event
// sink as the owner where it keeps one; a name nothing registered makes no window (the controller
// then goes on without it). A window folder registers its classes from its own
// Register<Concern>Windows(), called once from RegisterBuiltGameWindows().
//
// The integer argument of the factory is 0 except for the tournament flag, which takes its side
// (0 or 1).
namespace GuildWindowClass
{
// Made by the guild controller at its start, in this order.
constexpr const char* kNpcMenu = "GuildNpcMenuWin";                       // owner: controller
constexpr const char* kTournamentBase = "GuildTournamentBaseWin";         // owner: controller
constexpr const char* kTournamentSchedule = "GuildTournamentScheduleWin"; // owner: controller
constexpr const char* kTournamentStorage = "GuildTournamentStorageWin";   // owner: controller
constexpr const char* kTournamentDice = "GTTDiceWin";                     // no owner
constexpr const char* kTournamentSkill = "GTTSkillWin";                   // no owner
constexpr const char* kTournamentMiniSkill = "GTTMiniSkillWin";           // no owner
constexpr const char* kTournamentStatus = "GTStatusWin";                  // no owner
constexpr const char* kTournamentStatusMini = "GTStatusMiniWin";          // no owner
constexpr const char* kTournamentFlag = "GTIFlagWin";                     // no owner; argument: side
constexpr const char* kMenu = "GuildMenuWin";                             // owner: controller

// Made by the in-game state with its other game windows (owner: the in-game state).
constexpr const char* kTournamentInform = "GTInformWin";
constexpr const char* kGuildWin = "GuildWin";
}  // namespace GuildWindowClass

// Which of the controller's window slots a class fills; the controller answers the window it made
// for a slot (GetGuildModeWindow in the guild controller's header).
enum class GuildModeWindow : int
{
    kNpcMenu = 0,
    kTournamentBase,
    kTournamentSchedule,
    kTournamentStorage,
    kTournamentDice,
    kTournamentSkill,
    kTournamentMiniSkill,
    kTournamentStatus,
    kTournamentStatusMini,
    kTournamentFlag0,
    kTournamentFlag1,
    kMenu,
    kCount
};

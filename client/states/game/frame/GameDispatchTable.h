#pragma once
// The in-game state's dispatch table: every (department, command) pair that the state handles
// itself, with the owner of its concern and the owner's member that handles it, an inline action
// of the dispatcher, or acceptance without action. Departments without a table, and commands a table lacks, reach only the
// packet-listener tree. Read-only; any thread.
#include <cstdint>
#include <span>

class ByteReader;
class GameFrameWork;

enum class GameRouteKind : uint8_t
{
    kHandler,   // the named member of the named owner
    kInline,    // an action of the dispatcher itself
    kAccepted,  // taken without action
};

// Runs the entry's member on its owner, which the state holds.
using GameHandler = int (*)(GameFrameWork& rkGame, ByteReader& rkPayload);

struct GameRoute
{
    uint8_t ucDepartment;
    uint16_t usCommand;
    GameRouteKind eKind;
    // The class of the owner that handles the pair (GameChat, GameItems, ...); null for inline and
    // accepted entries.
    const char* pcOwner;
    // The handler's name ("On_NC_..."); null for inline and accepted entries.
    const char* pcName;
    // The handler; null while it is not built.
    GameHandler pfnHandler;
};

// Whether the department has a command table in the game (2, 3, 4, 6, 7, 8, 9, 12, 14, 15, 17-27,
// 29, 31, 32, 35-38, 42, 45).
bool IsGameDepartment(int iDepartment);
// The entry of a pair; null when the department has no table or the table lacks the command.
const GameRoute* FindGameRoute(int iDepartment, int iCommand);
// Every entry, by department and command.
std::span<const GameRoute> GetGameRoutes();

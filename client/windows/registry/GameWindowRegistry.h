#pragma once
// The registry of game window factories: one factory per window class name ("StatusWin",
// "ChatDisplayWin2", ...). Window libraries register their factories at start-up
// (RegisterBuiltGameWindows and the window folders' own registration); the in-game state makes
// its window set through it, by class name, so that a class no library registered is simply not
// made (null). A factory takes the window's owner (the in-game state as an event sink, or null for
// a window made without owner) and one integer argument (orientation, kind, index); it answers
// the window registered with the window manager and hidden, or null when it could not be built
// (a missing scene file, an owner that does not offer the interface the window needs).
//
// Filled once at start-up and read afterwards; main thread only.
#include <cstdint>
#include <functional>

class PgEventSink;
class PgWin;

using GameWindowFactory = std::function<PgWin*(PgEventSink* pkOwner, int32_t iArg)>;

// Registers (or replaces) the factory of a class name; an empty name or factory is ignored.
void RegisterGameWindow(const char* pcClass, GameWindowFactory kFactory);
bool IsGameWindowRegistered(const char* pcClass);
// Makes a window of the class through its factory; null when no factory is registered or the
// factory failed.
PgWin* CreateRegisteredGameWindow(const char* pcClass, PgEventSink* pkOwner, int32_t iArg);
// Empties the registry (tests).
void ClearGameWindowRegistry();

// Registers the factories of every game window class built in this library (idempotent).
void RegisterBuiltGameWindows();

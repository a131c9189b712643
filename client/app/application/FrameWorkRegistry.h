#pragma once
// The nine game states and their registration: each state's creator is installed by the library
// that builds it (SetFrameWorkCreator); RegisterFrameWorks creates the states in their fixed order,
// registers them with the framework manager and keeps the ids in the framework id table. A state
// without a creator (or whose creation fails) registers nothing and its id is 0.
//
// While no account state exists, the standby state takes the first slot so that the program runs:
// it draws nothing and, on Escape, asks whether to quit (yes: the manager's quit request).
#include "client/app/framework/FrameWorkCommand.h"

#include <cstdint>
#include <functional>
#include <memory>

class PgFrameWork;

enum FrameWorkSlot : int
{
    kAccountFrameWork = 0,
    kLoginWorldNetFrameWork,
    kZoneLoginNetFrameWork,
    kCharSelectFrameWork,
    kCharCreateFrameWork,
    kLoadingFrameWork,
    kGameFrameWork,
    kLinkFrameWork,
    kHairShopFrameWork,
    kFrameWorkSlotCount,
};

using FrameWorkCreator = std::function<std::unique_ptr<PgFrameWork>()>;
// Installs (or, with an empty function, removes) the creator of a slot.
void SetFrameWorkCreator(int iSlot, FrameWorkCreator kCreator);
// Creates and registers the nine states; the id table is filled in slot order.
void RegisterFrameWorks();
// The id registered for a slot (0 when none).
FrameWorkId GetFrameWorkId(int iSlot);
void ResetFrameWorkIds();
// The slot names, for the debugger output.
const char* GetFrameWorkSlotName(int iSlot);
// Whether the standby state answers the first slot.
bool IsStandbyFrameWorkInUse();
// How the standby state asks to quit (tests replace it); true: quit.
void SetStandbyQuitConfirm(std::function<bool()> kConfirm);
// A key pressed in the game window (virtual key); the standby state quits on Escape.
void NotifyStandbyKey(uint32_t uiVirtualKey);

#pragma once
// What the quick-slot bars take from the in-game state: the bars' layout records inside the saved
// client settings, the uses of items and actions named by shortcut entries, the action window's
// command object for items that need a server step, and the actions a mini-house allows. The
// in-game state installs them when the program starts (InstallGameState); one left
// empty does nothing, so that a bar built in a test without a state stays quiet. Main thread only.
#include <cstdint>
#include <functional>

class ActionShortcut;
class ItemObject;
class PgEventSink;

struct ShortCutServices
{
    // The three bytes {visible count, page, vertical flag} of a bar's layout record (0 the main
    // bar, k + 1 sub-bar k); null when there is none.
    std::function<uint8_t*(uint32_t uiRecord)> kLayoutRecord;
    // The in-game state's (the bar's owner) use of the item that a shortcut entry (0-99) names.
    std::function<void(PgEventSink* pkOwner, uint32_t uiEntryIndex)> kUseItemEntry;
    // The in-game state's (the bar's owner) use of an action entry through the action window (its
    // type picked by the action's row).
    std::function<void(PgEventSink* pkOwner, const ActionShortcut& kEntry)> kUseAction;
    // The action window's command object for an item that needs a server step: its parameter
    // set to the source index, then its command run with the receiver (which later gets event
    // 26 with 0 or 1). False when there is no command object.
    std::function<bool(uint32_t uiSourceIndex, PgEventSink* pkReceiver)> kRunActionCommand;
    // Whether the current mini-house lists the action among those it allows (its MHEmotion
    // rows); false outside a mini-house.
    std::function<bool(uint32_t uiActionId)> kMiniHouseActionListed;
};

// Calls the per-frame update with the time on every descendant window of the window, depth first
// (each child, then its children).
class PgWin;
void UpdateWindowTree(PgWin* pkWin, float fTime);

ShortCutServices& GetShortCutServices();

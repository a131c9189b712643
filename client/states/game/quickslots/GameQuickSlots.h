#pragma once
// GameQuickSlots: the in-game state's owner of the quick-slot bars' layout and use, the key
// bindings and the settings records stored on the server. Made with the state (GameFrameWork) and
// destroyed with it; it reaches the state's core and the other concerns' owners through the state.
// Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/keymap/KeyRemappingWin.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class ActionShortcut;
class GameFrameWork;
class KeyBindingList;
class PgWin;
struct WindowRequest;

class GameQuickSlots final : public PgOwnerPart, public KeyRemappingOwner
{
public:
    explicit GameQuickSlots(GameFrameWork& rkGame);
    ~GameQuickSlots() override;
    GameQuickSlots(const GameQuickSlots&) = delete;
    GameQuickSlots& operator=(const GameQuickSlots&) = delete;

    // ---- Quick-slot layout and the settings records stored on the server --------------------------
    // Opens one window of each described bar (vertical or horizontal as its byte says) at its page,
    // closes the sub-bars beyond the shown count, then refreshes the frames and slots of all ten.
    void ApplyQuickSlotLayout();
    // Without shortcut data from the server: the class line's default file from the system folder,
    // unknown skills dropped, the ten bars refreshed. A missing or bad file leaves the data as the
    // reading left it.
    void LoadDefaultShortcuts();
    // A key remapping record received at character selection becomes the key map in use and goes
    // to "KeyMapping.mco", which the key remapping window loads (RefreshKeyMapping); then the
    // quick-slot bars' key labels are rebuilt.
    void ApplyKeyMapping();
    // Carries out quick slot 0-99 (entry slot + 1 of the shortcut data) by its kind: a skill
    // (while no skill request runs), an action, an item by id, a filled bag slot below 96.
    void UseShortCut(uint32_t uiSlot, uintptr_t uiFlag);
    // An equipped item of the id is used in its equipment slot, else the first bag slot holding one.
    void UseShortCutItem(uint16_t usItemId, uintptr_t uiFlag);
    void UseShortCutSlot(uint32_t uiBagSlot, uintptr_t uiFlag);
    // An action entry of a quick slot, by the type of its action view row: an emote (type 0) or an
    // action (type 1) is used as the action window's button of the entry's code; a premium action
    // (type 2) asks the server for the premium slot of the code (8/103). Nothing without the
    // action window, its row, or a code beyond its group.
    void UseActionShortcut(const ActionShortcut& kEntry);
    // Message 129: shows the next extra bar in its orientation; with all four shown, closes them.
    void CycleShortCutSubBars();
    // Message 134: the slots of every open bar refreshed.
    void RefreshShortCutBars();
    // Messages 130 and 131 (GameQuickSlotSwap.cpp): the main bar shown in the other orientation,
    // on the page the hidden one showed (page 1 when it was not shown); the main bar's vertical
    // flag is stored in the layout record. When the bar to show is already open it is closed
    // instead and no main bar is left. Nothing when either window is null.
    void SwapShortCutBar(PgWin* pkShow, PgWin* pkHide);
    // Messages 132 and 133: the same for the extra bar whose window pkShow is; its vertical flag
    // in the layout record and its entry of m_abShortCutSubWinShown follow the window shown.
    void SwapShortCutSubBar(PgWin* pkShow, PgWin* pkHide);
    // The five settings requests to the world manager (department 28), each flushed at once; false
    // when nothing was sent (no session, or a shortcut block that does not fit its 1024 bytes).
    bool SendShortcutData();
    bool SendQuickSlotLayout();
    bool SendChatOptions();
    bool SendWindowLayout();
    bool SendKeyMapping();
    // The 5-second save: the shortcut block and the layout record, each only when changed.
    void SendChangedSettings();
    // All five, in the order the leave-time clean-up sends them.
    void SendPlayerSettings();

    // ---- Key bindings (GameKeyBindings.cpp) ------------------------------------------------------------
    // A new, empty list posting to the state (made with the state and again on each entry).
    void NewKeyBindings();
    // The default bindings set on the list (made once, the state its target); always true.
    bool BuildKeyBindings();
    // The bindings tested against this frame's keyboard and mouse (posting their messages).
    void EvaluateKeyBindings();
    // The list released on leaving.
    void ReleaseKeyBindings();

    // ---- Owner of the key remapping window ----------------------------------------------------------------
    // The state's key bindings, evaluated once per frame by the game logic.
    KeyBindingList* GetKeyBindings() override;
    void SetKeyTooltip(const KeyMapTooltipTarget& kTarget, const char* pcText) override;
    void RefreshQuickSlotLabels() override;
    void RefreshKeyMapping() override;
    bool HasServerKeyMap() const override;
    // Sent on the state's zone session.
    void SendRequest(const WindowRequest& kRequest) override;

private:
    GameFrameWork& m_rkGame;
    // The key bindings of the game (made on entering, filled by the key map and the key remapping
    // window), evaluated by the frame's game logic; released on leaving.
    NiRefPtr<KeyBindingList> m_spKeyMap;
};

// Installs the quick-slot layout, the default shortcut file, the 5-second settings save and the
// settings sent before leaving (the steps it does not take go on to the receiver before it).
void InstallGameQuickSlotSettings();
// Installs the quick-slot bar windows' operations, their key labels, their cool-down slots and
// what the bars take from the state.
void InstallGameQuickSlotWindows();

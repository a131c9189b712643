#pragma once
// AbStateIconBut: the slot button of an abnormal state on the character: a 16 x 16 icon from the
// state's view row (AbStateViewTable, keyed by the state's row id), a stack count ("x3"), and,
// when cancelling is allowed, a one-entry menu opened by a right click that asks the server to
// remove the state (request 9/84 with the state index of the state's AbStateTable row). Main
// thread only.
#include "client/ui/controls/ItemSlotButton.h"

#include <functional>

class StackPanelWin;
struct GameRequest;

// The in-game state's sender of a request: the sessions live above the interface, so the state
// installs it when the program starts (InstallGameState). Null drops the request.
using AbStateRequestSender = std::function<void(const GameRequest& kRequest)>;
void SetAbStateRequestSender(AbStateRequestSender kSender);

class AbStateIconBut : public ItemSlotButton
{
public:
    static constexpr uintptr_t kCancelCommand = 1013;
    // The badge drawn under a stack count: a cell of the game's own state sheet.
    static constexpr const char* kStackSheet = "AbState01";
    static constexpr int32_t kStackCell = 49;

    ~AbStateIconBut() override;
    // Destroys the cancel menu with the button.
    void OnDestroy() override;
    // Right press inside arms, right release inside opens the cancel menu at the pointer (only
    // while cancelling is allowed); then the slot button's handling.
    void ProcessMouse(bool& rbHovered) override;
    // The menu's choice 1013 (kind 14 from the menu, whose sink this button owns) cancels.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    bool Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent, bool bCancelEnabled);

    // The state's view row: a 16 x 16 icon when the row exists and its sheet name does not start
    // with "-" (shown), else hidden.
    void SetAbState(int32_t iStateIndex);
    // Cell 49 of the sheet "AbState01" and the text "x%d", shown.
    void SetStackCount(int32_t iCount);
    void ClearStackCount();
    // A state whose view kind (u32 at 522) is neither 0 nor 4 and that has its AbStateTable row
    // is asked off the server: 9/84 with the row's state index (u16 at 34), through the request
    // sender; otherwise text 0x9FEDBEC2 of the second table is printed for the player.
    void Cancel();

    int32_t GetStateIndex() const { return m_iStateIndex; }
    UiLabel* GetStackText() const { return m_pkStackText; }
    StackPanelWin* GetCancelMenu() const { return m_spCancelMenu.get(); }
    bool IsArmed() const { return m_bArmed; }

private:
    int32_t m_iStateIndex = -1;
    bool m_bCancelEnabled = false;
    bool m_bArmed = false;
    NiRefPtr<StackPanelWin> m_spCancelMenu;
    UiLabel* m_pkStackText = nullptr;
};

AbStateIconBut* CreateAbStateIconBut(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent,
                                     bool bCancelEnabled);

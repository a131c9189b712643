#pragma once
// AbStateIconBut: the slot button of an abnormal state on the character: a 16 x 16 icon from the
// state's view row, a stack count ("x3"), and, when cancelling is allowed, a one-entry menu
// opened by a right click that asks the server to remove the state. Main thread only.
#include "client/ui/controls/ItemSlotButton.h"

class StackPanelWin;

// What the button needs of the game: the state view row by index, the 16-bit state id of a
// state's own row, and the request that removes a state.
struct AbStateHooks
{
    ByteReader (*m_pfnViewRow)(int32_t iStateIndex) = nullptr;
    bool (*m_pfnStateId)(int32_t iStateIndex, uint16_t& rusStateId) = nullptr;
    void (*m_pfnRequestRemove)(uint16_t usStateId) = nullptr;
};
void SetAbStateHooks(const AbStateHooks& kHooks);

class AbStateIconBut : public ItemSlotButton
{
public:
    static constexpr uintptr_t kCancelCommand = 1013;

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
    // A state whose view kind (u32 at 522) is neither 0 nor 4 is removed through the request
    // hook; otherwise text 0x9FEDBEC2 of the second table is printed for the player.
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

#pragma once
// The drag records of the slot windows: a window that lets the player drag an entry out of it
// embeds a DragSlotRecord with its DragSlotIcon, fills the icon's fields when the drag starts and
// makes the record the window manager's current drag (UiWindowManager::SetDrag). The window under
// the pointer reads the icon's kind on release and accepts or ignores the drop. Main thread only.
#include "client/ui/window/PgWin.h"

#include <cstdint>

// Kinds of dragged entries these windows use.
enum DragSlotKind : int32_t
{
    DRAG_SLOT_NONE = 0,
    DRAG_SLOT_SKILL_WIN = 2,        // a skill of the skill window (value 1 to 3: row, content 1, skill id)
    DRAG_SLOT_ACTION = 9,           // an entry of the action window
    DRAG_SLOT_PRODUCT_SELECT = 12,  // a skill of the production skill choice (value 2 content 1, value 3 skill id)
    DRAG_SLOT_PREMIUM_ACTION = 21,  // a premium action
};

// The content kind a slot icon carries in its value 2 when the drag is a skill.
constexpr uintptr_t kDragContentSkill = 1;

class DragSlotIcon
{
public:
    virtual ~DragSlotIcon() = default;

    int32_t m_iKind = DRAG_SLOT_NONE;
    uintptr_t m_auiValues[5] = {};  // value 1 to value 5; pointer-sized (value 3 may be an object)
    uint8_t m_ucId = 0;
    int32_t m_iReserved = -1;
    uint32_t m_uiIconValue = 0;
    // 1: the entry may not be placed anywhere (a quick-slot drop refuses it).
    int32_t m_iLocked = 0;
    // 4: the entry names an inventory slot (value 5 holds the slot).
    uint32_t m_uiSlotMarker = 0;
};

// The record the window manager holds while the drag lasts: the drag's kind and data are the
// icon's kind and address, its source the owner window.
class DragSlotRecord : public UiDrag
{
public:
    virtual ~DragSlotRecord() = default;

    DragSlotIcon* GetIcon() const { return m_pkIcon; }
    PgWin* GetOwnerWin() const { return m_pkSource; }
    // Points the record at the icon and the owner window and makes it the current drag.
    void Start(DragSlotIcon* pkIcon, PgWin* pkOwner);
    // The icon of a drag when it is a slot record's (its data points at the icon), else null.
    static DragSlotIcon* IconOf(const UiDrag* pkDrag);

private:
    DragSlotIcon* m_pkIcon = nullptr;
};

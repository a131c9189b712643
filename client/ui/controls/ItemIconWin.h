#pragma once
// ItemIconWin: a 32 x 32 slot window that holds one icon button (a skill, an action or an item
// view) and accepts drops: a drop asks the owner through sink event 21 {payload, x, y, accepted}
// and, when the owner accepts, the window takes the dragged content. ActionIconBut: the slot
// button of an action. Main thread only.
#include "client/ui/controls/ItemSlotButton.h"

#include <cstdint>

// The drag payload of an icon: its kind (0 item object, 1 skill, 2 item record, 3 action,
// 6 item view index), its id or index, the object for kinds 0 and 2, and two values an item drag
// carries along.
struct IconDragPayload
{
    uint32_t m_uiKind = 0;
    uint32_t m_uiValue = 0;
    uintptr_t m_uiObject = 0;
    uint32_t m_auiValues[2] = {0, 0};
};

// The record of sink event 21.
struct IconDropQuery
{
    const IconDragPayload* m_pkPayload = nullptr;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    bool m_bAccepted = false;
};

class ActionIconBut : public ItemSlotButton
{
public:
    // The action's view row gives the icon (cell 32 x 32): shown and enabled; without a row the
    // icon is cleared and the button hidden and disabled.
    void SetAction(uint8_t ucActionId);
    bool Create(int32_t iX, int32_t iY, PgWin* pkParent);
};

ActionIconBut* CreateActionIconBut(int32_t iX, int32_t iY, PgWin* pkParent);

// Action view rows by action id (the action view table by default; null restores it).
using ActionViewRowSource = ByteReader (*)(uint8_t ucActionId);
void SetActionViewRowSource(ActionViewRowSource pfnSource);

class ItemIconWin : public PgWin
{
public:
    enum ContentKind : int32_t
    {
        CONTENT_NONE = -1,
        CONTENT_ITEM = 0,
        CONTENT_SKILL = 1,
        CONTENT_RECORD = 2,
        CONTENT_ACTION = 3,
        CONTENT_VIEW = 6,
    };

    ~ItemIconWin() override;
    // Event 21 through the sink (phase 1); accepted: the window takes the payload.
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;

    bool Create(int32_t iX, int32_t iY, PgWin* pkParent);
    void SetSkill(uint16_t usSkillId);
    void SetAction(uint8_t ucActionId);
    void SetItemIndex(int32_t iViewIndex);
    // An item record of 100 bytes (its id after the first byte).
    void SetRecord(const uint8_t* pucRecord);
    // By the payload's kind: 1 skill, 2 item record (the object points at its 100 bytes),
    // 3 action, 6 view index (0xFFFF ignored); 0 keeps the two values (the item object's icon is
    // the item module's).
    void SetFromDrag(const IconDragPayload& kPayload);
    // Detaches and releases the content; kind none.
    void Clear();
    // The skill id when the content is a skill, else -1.
    int32_t GetSkillId() const;

    int32_t GetContentKind() const { return m_iKind; }
    PgWin* GetContent() const { return m_spContent.get(); }
    const uint32_t* GetKeptValues() const { return m_auiKept; }
    void SetKeepDragOnRefusal(bool bKeep) { m_bKeepDrag = bKeep; }
    void SetChildPosition(int32_t iX, int32_t iY)
    {
        m_iChildX = iX;
        m_iChildY = iY;
    }

private:
    void Replace(PgWin* pkContent, int32_t iKind);

    bool m_bKeepDrag = false;
    int32_t m_iChildX = 0;
    int32_t m_iChildY = 0;
    int32_t m_iKind = CONTENT_NONE;
    uint32_t m_auiKept[2] = {0, 0};
    NiRefPtr<PgWin> m_spContent;
    uint16_t m_usSkillId = 0xFFFF;
};

ItemIconWin* CreateItemIconWin(int32_t iX, int32_t iY, PgWin* pkParent);

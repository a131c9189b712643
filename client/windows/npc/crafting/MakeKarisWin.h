#pragma once
// MakeKarisWin: turns an equipment item into karis. The player drops a bag item into the single
// slot, the window shows how much karis it yields (ItemDismantle table, by the item's upgrade
// level, class and group), and OK plays a short effect on the slot; when the effect has run the
// window sends 12/42 with the item's bag slot. The in-game state's result handler clears the slot
// on success (ClearSlot) and the busy flag either way (SetBusy(false)). Closing the window in any
// way ends the service (8/11) and gives the item back to its bag cell.
//
// The amount column is read only inside its row: the negative base of class 6 and an unknown
// group give 0. Made by CreateMakeKarisWin (hidden, registered); main thread only.
#include "client/app/helpers/OneShotTimer.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/npc/crafting/CraftingSlot.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/world/scene/SceneControllerSet.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstdint>

class CraftingWinOwner;
class PgWinImage;
class PgWinText;

class MakeKarisWin : public PgWinFrame, public CraftingSlotHost
{
public:
    enum Command : uintptr_t
    {
        kMake = 11,
        kCancel = 14,
        kSlotClick = 15,
    };
    // The UI event the window sends itself when the effect has run.
    static constexpr int32_t kEffectDoneEvent = 12;
    static constexpr uint32_t kTitleKey = 0x3F367F81;
    static constexpr uint32_t kLabelKey = 0x847C8683;
    static constexpr uint32_t kAmountKey = 0x403C7D83;
    static constexpr uint32_t kMakeCaptionKey = 0x6D874F7A;
    static constexpr uint32_t kCancelCaptionKey = 0x88A297E1;
    static constexpr uint32_t kSlotTooltipKey = 0x8DF3F602;
    static constexpr uint32_t kRefusedKey = 0xA7D2B8D9;
    static constexpr uint32_t kBusyKey = 0x3675817E;
    static constexpr uint32_t kEmptyKey = 0x3814292E;
    static constexpr uint32_t kMadeKey = 0x2E988872;
    static constexpr int32_t kMadeCode = 5760;

    MakeKarisWin();
    ~MakeKarisWin() override;

    // From "Game\makekaris.nif" after the karis effect: frame, title, panels, slot picture, the
    // hidden glow, the slot, the label and amount texts, close, make and cancel; hidden at
    // (0.3, 0.5) of the screen. False without the scene, the frame, "WinTitle", "ForgeText01" or
    // "ForgeText".
    bool LoadFromScene(PgEventSink* pkOwner, CraftingWinOwner* pkGame);

    // The item of the drop goes into the slot (nothing without an ItemDismantle row of its level).
    bool PutItem(ItemObject* pkItem, int32_t iDragKind, int32_t iBagSlot, PgWin* pkSource);
    // The slot emptied when it holds an item (the server made the karis).
    void ClearSlot();
    void SetBusy(bool bBusy) { m_bBusy = bBusy; }
    // OK: the checks, then the effect (the request follows when it has run).
    void OnMake();
    void Update(float fTime) override;
    void PlayOpenSound() override;
    void PlayCloseSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnOtherEvent(int32_t iType, uintptr_t uiA, uintptr_t uiB) override;
    void LiftSlot();

    bool DropOnSlot(CraftingSlot& rkSlot, const DragSlotIcon& kIcon, PgWin* pkSource) override;
    void ShowSlotTooltip(CraftingSlot& rkSlot) override;

    bool IsBusy() const { return m_bBusy; }
    CraftingSlot* GetSlot() const { return m_pkSlot; }
    PgWinText* GetAmountText() const { return m_pkAmountText; }
    PgWinImage* GetGlow() const { return m_pkGlow; }
    float GetAlphaStep() const { return m_fAlphaStep; }
    NiNode* GetEffect() const { return m_spEffect.get(); }
    bool IsEffectAttached() const { return m_bEffectAttached; }

private:
    void Print(uint32_t uiKey);
    void DetachEffect();

    OneShotTimer m_kEffectTimer;
    SceneControllerSet m_kEffectControllers;
    NiRefPtr<NiNode> m_spEffect;
    bool m_bEffectAttached = false;
    bool m_bBusy = false;
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    PgWinImage* m_pkSlotImage = nullptr;
    CraftingSlot* m_pkSlot = nullptr;
    PgWinText* m_pkAmountText = nullptr;
    PgWinImage* m_pkGlow = nullptr;
    float m_fAlphaStep = 1.0f;
    float m_fGlowAlpha = 0.0f;
    CraftingWinOwner* m_pkGame = nullptr;
};

MakeKarisWin* CreateMakeKarisWin(PgEventSink* pkOwner, CraftingWinOwner* pkGame);

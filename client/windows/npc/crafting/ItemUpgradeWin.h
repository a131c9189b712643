#pragma once
// ItemUpgradeWin: raises an item's upgrade level with an upgrade stone and up to three support
// items, shown as a slot machine. Eight stone slots form a ring (slots 0-7); slot 8 holds the item,
// slots 9-11 the support items. OK checks the items, sends 12/23 and starts the spin: a highlight
// runs round the ring at 15 steps a second until the server's result arrives (SetResult), then
// slows by 1.8 steps a second for every second since OK, crawls at 1.6 below 1.7 and stops on its
// target: the slot opposite the stone on success (then three marks: the target, the item, the
// stone), another slot on failure. The result is printed and its effect plays on the item's slot.
//
// The failure's stop is drawn from the game's random numbers (SoundRandom), which tests replace.
// A result that arrives while no spin runs is ignored (it would leave the window busy for good).
// Made by CreateItemUpgradeWin (hidden, registered); main thread only.
#include "client/app/helpers/IntervalTimer.h"
#include "client/app/helpers/OneShotTimer.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/npc/crafting/CraftingSlot.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/world/scene/SceneControllerSet.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <array>
#include <cstdint>

class CraftingWinOwner;
class PgWinBut;
class PgWinImage;
class PgWinText;

class ItemUpgradeWin : public PgWinFrame, public CraftingSlotHost
{
public:
    enum State : int32_t
    {
        kIdle = 0,
        kSpinning = 1,
        kStoppingAfterFailure = 2,
        kSuccessSequence = 3,
    };
    enum Command : uintptr_t
    {
        kSlotRightClick = 9,
        kSlotClick = 10,
        kOk = 11,
        kClose = 12,
        kUnused13 = 13,
    };
    static constexpr uint32_t kSlotCount = 12;
    static constexpr uint32_t kItemSlot = 8;
    static constexpr uint32_t kMarkCount = 3;
    static constexpr uint32_t kEffectCount = 5;
    static constexpr int32_t kSuccess1 = 2243;
    static constexpr int32_t kSuccess2 = 2244;
    static constexpr float kIdleRate = 10.0f;
    static constexpr float kStartRate = 15.0f;
    static constexpr float kDeceleration = 1.8f;
    static constexpr float kMarkPeriod = 2.0f / 3.0f;
    // Texts (first table).
    static constexpr uint32_t kTitleKey = 0x33598174;
    static constexpr uint32_t kOkCaptionKey = 0x9D06FADC;
    static constexpr uint32_t kOkSpinningKey = 0x30798C95;
    static constexpr uint32_t kOkAgainKey = 0xCF06FADC;
    static constexpr uint32_t kCancelCaptionKey = 0x97A4A8DF;
    static constexpr uint32_t kForgeText1Key = 0x333F8F7E;
    static constexpr uint32_t kForgeText2Key = 0xDFD9E4D8;
    static constexpr uint32_t kStoneTooltipKey = 0xD5174325;
    static constexpr uint32_t kItemTooltipKey = 0x92B9FCD4;
    static constexpr uint32_t kBusyKey = 0xC7E4E718;
    static constexpr uint32_t kNoItemKey = 0x699587F8;
    static constexpr uint32_t kNoStoneKey = 0xCB510E0B;
    static constexpr uint32_t kBelowStoneKey = 0xCBFD210A;
    static constexpr uint32_t kStoneGroupKey = 0xB9DFB7B5;
    static constexpr uint32_t kAboveStoneKey = 0xC7FA2512;
    static constexpr uint32_t kStoneCountKey = 0x946B8C9C;
    static constexpr uint32_t kStoneCountKey2 = 0x2B91B779;
    static constexpr uint32_t kNoFeeKey = 0xB3603424;
    static constexpr uint32_t kRefusedItemKey = 0xB6E3E423;
    static constexpr uint32_t kRefusedStoneKey = 0x0726426A;
    static constexpr uint32_t kRefusedSupport1Key = 0x09233929;
    static constexpr uint32_t kRefusedSupport2Key = 0x1527306F;
    static constexpr uint32_t kRefusedSupport3Key = 0x0C2A356E;
    // The support items' texts, slots 9, 10 and 11: group, level range, count.
    static constexpr uint32_t kSupportGroupKeys[3] = {0xBFDF0804, 0xA641020E, 0xA5380513};
    static constexpr uint32_t kSupportRangeKeys[3] = {0x96CCDCC7, 0x90D6C329, 0x93DBC220};
    static constexpr uint32_t kSupportCountKeys[3] = {0xD5BED8EF, 0xE1C2CF35, 0xD8C5D434};

    ItemUpgradeWin();
    ~ItemUpgradeWin() override;

    // From "Game\ItemUpgrade.nif" after the five result effects: frame, skin, title, panels, close,
    // OK and cancel with captions, the two texts, the 12 ring images with their slots, the
    // highlight and the three marks; at (0.3, 0.5) of the screen. False without the scene, the
    // frame or "WinTitle".
    bool LoadFromScene(PgEventSink* pkOwner, CraftingWinOwner* pkGame);

    // Highlight and marks hidden, every slot cleared, not busy. Also run when the window closes.
    void Reset();
    // The server's result: the spin slows down towards its stop (a failure moves the target).
    void SetResult(int32_t iCode);
    // The OK button: the checks, the spin and the request.
    void OnOk();
    // One frame of the spin, the success marks and the effect.
    void Update(float fTime) override;
    void PlayCloseSound() override;
    // Nothing unless the window takes input; else the frame's own handling with the left and right
    // press counts raised by one (when not 0), lowered again afterwards and the presses' handled
    // marks cleared.
    void ProcessMouse(bool& rbHovered) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The slot's bag item back onto the cursor (nothing while busy or for an empty slot).
    void LiftSlot(uint32_t uiSlot);

    bool DropOnSlot(CraftingSlot& rkSlot, const DragSlotIcon& kIcon, PgWin* pkSource) override;
    void ShowSlotTooltip(CraftingSlot& rkSlot) override;

    // The texts of a result code (0 for the error format).
    static uint32_t ResultTextKey(int32_t iCode);

    int32_t GetSpinState() const { return m_iState; }
    uint32_t GetSuccessStep() const { return m_uiSuccessStep; }
    bool IsBusy() const { return m_bBusy; }
    bool IsResultReceived() const { return m_bResultReceived; }
    uint32_t GetStoneSlot() const { return m_uiStoneSlot; }
    uint32_t GetTarget() const { return m_uiTarget; }
    uint32_t GetCurrent() const { return m_uiCurrent; }
    float GetStepPeriod() const { return m_kStepTimer.m_fPeriod; }
    float GetDeceleration() const { return m_fDeceleration; }
    int32_t GetResultCode() const { return m_iResultCode; }
    CraftingSlot* GetSlot(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_apkSlots[uiSlot] : nullptr; }
    PgWinImage* GetRingImage(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_apkRing[uiSlot] : nullptr; }
    PgWinImage* GetHighlight() const { return m_pkHighlight; }
    PgWinImage* GetMark(uint32_t uiMark) const { return uiMark < kMarkCount ? m_apkMarks[uiMark] : nullptr; }
    PgWinText* GetOkCaption() const { return m_pkOkCaption; }
    NiNode* GetPlayingEffect() const { return m_pkEffectPlaying; }
    NiNode* GetEffect(uint32_t uiIndex) const { return uiIndex < kEffectCount ? m_aspEffects[uiIndex].get() : nullptr; }
    // The last of the ring slots 0-7 that holds a stone, or -1.
    int32_t FindStoneSlot() const;

private:
    void Print(uint32_t uiKey);
    void BeginSpin(float fNow);
    void Finish();
    void PlayEffect(uint32_t uiIndex, float fNow);
    void PlaceOn(PgWinImage* pkImage, uint32_t uiRingSlot);
    bool CheckSupports(uint32_t uiItemLevel, uint32_t uiItemGroup);

    int32_t m_iState = kIdle;
    uint32_t m_uiSuccessStep = 0;
    PgWinText* m_pkOkCaption = nullptr;
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    std::array<PgWinImage*, kSlotCount> m_apkRing{};
    PgWinImage* m_pkHighlight = nullptr;
    std::array<PgWinImage*, kMarkCount> m_apkMarks{};
    std::array<CraftingSlot*, kSlotCount> m_apkSlots{};
    IntervalTimer m_kStepTimer;
    OneShotTimer m_kEffectTimer;
    SceneControllerSet m_kEffectControllers;
    std::array<NiRefPtr<NiNode>, kEffectCount> m_aspEffects;
    NiNode* m_pkEffectPlaying = nullptr;
    uint32_t m_uiStoneSlot = 0;
    uint32_t m_uiTarget = 0;
    uint32_t m_uiCurrent = 0;
    bool m_bBusy = false;
    bool m_bResultReceived = false;
    float m_fSpinStart = 0.0f;
    float m_fStartRate = kIdleRate;
    float m_fDeceleration = 0.0f;
    int32_t m_iResultCode = 0;
    // The frame time of the last update (OK and the result start from it).
    float m_fNow = 0.0f;
    CraftingWinOwner* m_pkGame = nullptr;
};

ItemUpgradeWin* CreateItemUpgradeWin(PgEventSink* pkOwner, CraftingWinOwner* pkGame);

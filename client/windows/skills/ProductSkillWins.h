#pragma once
// The production base skill windows (skills 29100-29199 with a product kind). ProductSelectWin
// offers five base skills and two choice slots: the skills held sit locked in the slots, the
// player drags or right-clicks offered skills into the free ones, confirms in a question box, and
// the window sends one learn request (18/34) per new choice. ProductInitWin takes one base skill
// dropped into its slot, asks, and sends the reset request (18/36) with the reset mode the NPC
// script gave. Both write their requests themselves (SendSkillWindowRequest) and are made by the
// skill window's build. Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>

class EditBoxWin;
class IconMaterialBut;
class MessageWin;
class PgWinText;

// The record of sink event 21 a production choice slot raises when a drag is dropped on it.
struct SkillDropQuery
{
    const DragSlotIcon* pkIcon = nullptr;
    int32_t iX = 0;
    int32_t iY = 0;
    bool bAccepted = false;
};

// A skill slot of the production windows (32 x 32, taking drops): a drop asks its owner through
// event 21 (SkillDropQuery); accepted, the slot shows the dragged skill.
class ProductChoiceSlot : public PgWin
{
public:
    bool Create(int32_t iX, int32_t iY, PgWin* pkParent);
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    void OnDestroy() override;

    // Shows the skill's icon; the slot holds the skill.
    void SetSkill(uint16_t usSkillId);
    void Clear();
    // The skill held, or -1.
    int32_t GetSkillId() const { return m_iSkillId; }
    bool IsEditable() const { return m_bEditable; }
    void SetEditable(bool bEditable) { m_bEditable = bEditable; }

private:
    IconMaterialBut* m_pkIcon = nullptr;
    int32_t m_iSkillId = -1;
    bool m_bEditable = true;
};

// The name the windows show for a production skill: its ProduceView name, else its active
// skill's display name, else its id.
std::string ProductSkillName(uint16_t usSkillId);

class ProductSelectWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kConfirmCommand = 1;
    static constexpr uintptr_t kCloseCommand = 2;
    static constexpr uintptr_t kDragCommand = 3;
    static constexpr uintptr_t kPutCommand = 4;
    static constexpr uint32_t kTitleKey = 3909808368u;
    static constexpr uint32_t kConfirmKey = 1331644831u;
    static constexpr uint32_t kCancelKey = 2292357089u;
    static constexpr uint32_t kEmptySlotKey = 2112800989u;
    static constexpr uint32_t kQuestionKey = 1941495008u;
    static constexpr uint16_t kOffered[5] = {29100, 29101, 29102, 29104, 29105};

    ~ProductSelectWin() override;
    // "Game\ProductSkillSelect.nif"; false without the scene, the frame or one of the rectangles
    // "IconSlot00" to "IconSlot06".
    bool LoadFromScene(PgEventSink* pkOwner);

    // The open hook: both slots editable and emptied, then the held base skills (at most two)
    // locked into them.
    void PlayOpenSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    void Confirm();
    // Right click of an offered skill: into the first editable empty slot.
    void PutIntoFreeSlot(uint16_t usSkillId);
    void BeginDrag(uint16_t usSkillId);

    ProductChoiceSlot* GetSlot(uint32_t uiSlot) const { return uiSlot < 2 ? m_apkSlots[uiSlot] : nullptr; }
    PgWinText* GetSlotText(uint32_t uiSlot) const { return uiSlot < 2 ? m_apkSlotTexts[uiSlot] : nullptr; }
    MessageWin* GetQuestion() const { return m_spQuestion.get(); }
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }
    const DragSlotRecord& GetDrag() const { return m_kDrag; }

private:
    void FillSlot(uint32_t uiSlot, uint16_t usSkillId, bool bEditable);
    void EmptySlot(uint32_t uiSlot);

    ProductChoiceSlot* m_apkSlots[2] = {};
    PgWinText* m_apkSlotTexts[2] = {};
    // The slot a drop filled last: the release of the button that dropped it is not a pick-up.
    int32_t m_iJustDropped = -1;
    NiRefPtr<MessageWin> m_spQuestion;
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
};

class ProductInitWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kConfirmCommand = 1;
    static constexpr uintptr_t kCloseCommand = 2;
    static constexpr uint32_t kTitleKey = 3909805808u;
    static constexpr uint32_t kConfirmKey = 2568150005u;
    static constexpr uint32_t kCancelKey = 2292357089u;
    static constexpr uint32_t kEmptySlotKey = 2112800989u;
    static constexpr uint32_t kHelpKey = 3590991944u;
    static constexpr uint32_t kQuestionKey = 1302887303u;
    static constexpr int32_t kHelpMaxBytes = 100;

    ~ProductInitWin() override;
    // "Game\ProductSkillReload.nif"; false without the scene, the frame or one of the rectangles
    // "IconTxt01_" and "IconSlot01".
    bool LoadFromScene(PgEventSink* pkOwner);

    // The open hook: reset mode 255, the slot editable and emptied.
    void PlayOpenSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    void Confirm();
    void SetResetMode(uint8_t ucMode) { m_uiResetMode = ucMode; }
    uint32_t GetResetMode() const { return m_uiResetMode; }
    bool IsPending() const { return m_ucPending != 0; }
    ProductChoiceSlot* GetSlot() const { return m_pkSlot; }
    PgWinText* GetSlotText() const { return m_pkSlotText; }
    EditBoxWin* GetHelpBox() const { return m_pkHelpBox; }
    MessageWin* GetQuestion() const { return m_spQuestion.get(); }

private:
    ProductChoiceSlot* m_pkSlot = nullptr;
    PgWinText* m_pkSlotText = nullptr;
    EditBoxWin* m_pkHelpBox = nullptr;
    uint32_t m_uiResetMode = 255;
    uint8_t m_ucPending = 0;
    NiRefPtr<MessageWin> m_spQuestion;
};

ProductSelectWin* CreateProductSelectWin(PgEventSink* pkOwner);
ProductInitWin* CreateProductInitWin(PgEventSink* pkOwner);

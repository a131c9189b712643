#pragma once
// ShortCutWin: a quick-slot bar: a row (or column) of 18 slots showing one page of the shortcut
// data (entries page x 18 + slot, pages 0-4), with page buttons, a page number, a length handle
// that hides the slots behind it, a turn button (the other orientation) and, on the main bars, a
// button that opens the sub-bars. One class serves the ten bars the in-game state makes: the main
// bar and four sub-bars, each horizontal ("ShortCutHorizontalWin", "ShortCutHorizontalSubWin")
// and vertical ("ShortCutVerticalWin", "ShortCutVerticalSubWin"); both orientations of a bar share
// its layout record {visible count, page, vertical flag} (0 the main bar, k + 1 sub-bar k).
// Entries are picked up with a left click (the drag record on the cursor) and dropped on slots,
// swapping with the target when they come from a bar. Items that need a server step before they
// can sit in a slot go through the action window's command object and wait as the pending entry.
// The bar posts framework messages to its owner state: 91 use a skill slot, 129 sub-bars,
// 130-133 turn, 134 redraw every shown bar. Main thread only.
#include "client/characters/skills/ShortcutData.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/DragSlotRecord.h"

#include <array>
#include <cstdint>
#include <vector>

class ItemObject;
class PgWinImage;
class PgWinText;
class QuickSlotBut;

// The length handle: a button the player drags along the bar; dragged while it is held.
class ShortCutLengthHandle : public PgWinBut
{
public:
    bool IsDragged() const { return IsPressed(); }
};

class ShortCutWin : public PgWinFrame
{
public:
    static constexpr uint32_t kSlotCount = 18;
    static constexpr uint32_t kPageCount = 5;
    static constexpr uint32_t kKeyedSlots = 12;
    static constexpr uint32_t kKeyMapFirstEntry = 48;
    static constexpr float kStoneCoolSeconds = 7.0f;

    ~ShortCutWin() override;

    // Loads "Game\QuickSlot.nif" (texture 4) and "Game\MainNumber.nif" twice (texture 14) and
    // builds the bar (see the .cpp); false without a texture, either scene, the frame or the page
    // number node.
    bool BuildWindow(PgEventSink* pkOwner, bool bVertical, bool bMain, int32_t iSubBar);

    // ---- What the in-game state calls ----------------------------------------------------------
    void RefreshSlots();
    void UpdatePageLabel();
    void PostMessage134();
    // The handle at the visible count of the layout record (0-17; a larger count holds at 17).
    void RestoreLength();
    void UpdateKeyLabels();
    void StartHpStoneCoolTime() { StartStoneCoolTime(8); }
    void StartSpStoneCoolTime() { StartStoneCoolTime(9); }
    void SetActionsRestricted(bool bRestricted);
    void FreezeSlotItems() { SetSlotItemsFrozen(true); }
    void UnfreezeSlotItems() { SetSlotItemsFrozen(false); }
    // The item of a finished server step becomes an action entry at the pending index.
    void CompletePendingItem(uint32_t uiSlotNumber, const ItemObject* pkItem);

    // ---- Page --------------------------------------------------------------------------------
    int32_t GetPage() const { return m_iPage; }
    // Pages past 4 hold at 4, below 0 at 0.
    void SetPage(int32_t iPage);

    // ---- Slots, pick-up and drop -------------------------------------------------------------
    void PickUpSlot(uint32_t uiSlot);
    // Places the drag at the entry index; answers whether the drop was taken.
    bool DropOnSlot(DragSlotIcon& rkIcon, uint32_t uiIndex);

    // ---- Overrides ---------------------------------------------------------------------------
    void SetVisible(bool bVisible) override;
    void ProcessMouse(bool& rbHovered) override;
    // Button commands 1-11 (see OnCommand).
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnCommand(uintptr_t uiCommand, uintptr_t uiArg);
    // Event 26 of the action window's command object: 0 pending, 1 cancelled.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void OnDestroy() override;

    // ---- Reads (tests and the state) ----------------------------------------------------------
    bool IsVertical() const { return m_bVertical; }
    bool IsMainBar() const { return m_bMain; }
    int32_t GetSubBar() const { return m_iSubBar; }
    uint32_t GetLayoutRecord() const { return m_uiLayoutRecord; }
    bool IsShown() const { return m_bShown; }
    bool IsPending() const { return m_bPending; }
    int32_t GetPendingIndex() const { return m_iPendingIndex; }
    QuickSlotBut* GetSlot(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_apkSlots[uiSlot] : nullptr; }
    PgWinImage* GetFramePart(uint32_t uiPart, uint32_t uiSlot) const;
    PgWinImage* GetKeyImage(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_apkKey[uiSlot] : nullptr; }
    PgWinImage* GetModifierImage(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_apkModifier[uiSlot] : nullptr; }
    // The node names the key and modifier images were made from ("" for none).
    const char* GetKeyName(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_aacKeyName[uiSlot] : ""; }
    const char* GetModifierName(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_aacModName[uiSlot] : ""; }
    PgWinText* GetPageText() const { return m_pkPageText; }
    ShortCutLengthHandle* GetLengthHandle() const { return m_pkHandle; }
    PgWinBut* GetTurnButton() const { return m_pkTurn; }
    PgWinBut* GetSubBarButton() const { return m_pkSubBarBut; }
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }
    // The slots left of the handle (what RefreshSlots stores as the visible count).
    uint32_t CountVisibleSlots() const;
    // Places the handle before slot button n (0-17): what a stored count of n shows.
    void PlaceHandleAt(uint32_t uiCount);
    // Moves the handle to a position along the bar (bar coordinates), held between slots 1 and 17.
    void DragHandleTo(int32_t iAlong);

    // The bars that exist, in order of creation.
    static std::vector<ShortCutWin*> GetLiveBars();
    void OnCreated() override;

    // Tests: the placed flag that all bars share.
    static void ResetHandlePlaced();

private:
    int32_t Along(const PgWin* pkWin) const;
    int32_t Across(const PgWin* pkWin) const;
    void SetAlong(PgWin* pkWin, int32_t iAlong) const;
    uint8_t* LayoutRecord() const;
    void PostToOwner(uintptr_t uiMessage, uintptr_t uiA, uintptr_t uiB) const;
    void ChangePage(int32_t iStep);
    void StartStoneCoolTime(uint32_t uiCode);
    void SetSlotItemsFrozen(bool bFrozen);
    // Replaces a key or modifier image by the named node of the number scene (none for null).
    void ReplaceNumberImage(PgWinImage*& rpkImage, char* pcName, const char* pcNode, int32_t iX, int32_t iY);
    void BeginDrag(ShortcutEntry& rkEntry, uint32_t uiIndex);
    void FinishDrop();
    void UseAction(uint32_t uiSlot);

    PgEventSink* m_pkOwner = nullptr;
    bool m_bVertical = false;
    bool m_bMain = true;
    int32_t m_iPage = 0;
    std::array<QuickSlotBut*, kSlotCount> m_apkSlots{};
    PgWinText* m_pkPageText = nullptr;
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    ShortCutLengthHandle* m_pkHandle = nullptr;
    PgWinBut* m_pkTurn = nullptr;
    PgWinBut* m_pkSubBarBut = nullptr;
    int32_t m_iTurnOffset = 0;
    int32_t m_iSubBarOffset = 0;
    uint32_t m_uiLayoutRecord = 0;
    int32_t m_iPitch = 0;
    std::array<PgWinImage*, kSlotCount> m_apkPart1{};
    std::array<PgWinImage*, kSlotCount> m_apkPart2{};
    std::array<PgWinImage*, kSlotCount> m_apkPart3{};
    std::array<PgWinImage*, kSlotCount> m_apkKey{};
    std::array<PgWinImage*, kSlotCount> m_apkModifier{};
    char m_aacKeyName[kSlotCount][16] = {};
    char m_aacModName[kSlotCount][16] = {};
    // The number scene's two roots, shared with every other live bar (see BuildWindow).
    NiRefPtr<NiNode> m_spNumberImages;
    NiRefPtr<NiNode> m_spNumberRects;
    bool m_bShown = false;
    bool m_bPending = false;
    int32_t m_iSubBar = -1;
    int32_t m_iPendingIndex = -1;
};

ShortCutWin* CreateShortCutWin(PgEventSink* pkOwner, bool bVertical);
ShortCutWin* CreateShortCutSubWin(PgEventSink* pkOwner, bool bVertical, int32_t iSubBar);

// The ten bars' drag icon fields: source (the icon's kind), source index, content, payload,
// count, inventory index, action id, second code, locked and slot-reference marker.
namespace shortcutdrag
{
enum Source : int32_t
{
    kFromBag = 0,
    kFromEquipment = 1,
    kFromSkillWindow = 2,
    kFromBar = 4,
    kFromActionWindow = 9,
    kFromPremiumAction = 21,
};
enum Content : uintptr_t
{
    kItem = 0,
    kSkill = 1,
    kAction = 3,
    kBarItem = 6,
};
inline uintptr_t& SourceIndex(DragSlotIcon& k) { return k.m_auiValues[0]; }
inline uintptr_t& ContentOf(DragSlotIcon& k) { return k.m_auiValues[1]; }
inline uintptr_t& Payload(DragSlotIcon& k) { return k.m_auiValues[2]; }
inline uintptr_t& Count(DragSlotIcon& k) { return k.m_auiValues[3]; }
inline uintptr_t& InventoryIndex(DragSlotIcon& k) { return k.m_auiValues[4]; }
}  // namespace shortcutdrag

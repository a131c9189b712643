#pragma once
// ActionWin: the character's emotes (up to 18) and actions (up to 18) as 32 x 32 icons from the
// action view table; a right click uses an entry, a left click picks its icon up for drag and
// drop. PremiumActionWin: the second page, the 42 premium actions the character owns; the pages
// swap through their tabs and share one screen position. What the pages need of the in-game
// state (the main character, chat input, requests, the mini-house furniture, the premium
// inventory) comes through ActionWinOwner. Made by CreateActionWin (which makes the premium page;
// both hidden, registered); main thread only.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/DragSlotRecord.h"

#include <array>
#include <cstdint>
#include <string>

class PremiumActionWin;
struct WindowRequest;

// An action view row as the action window reads it.
struct ActionViewEntry
{
    static constexpr uint32_t kRowBytes = 105;
    static constexpr int16_t kNoLink = -1;

    uint8_t ucId = 0;
    std::string kName;         // bytes 1-32
    std::string kDisplayText;  // bytes 33-64
    int16_t sLinkedId = kNoLink;  // byte 65
    std::string kIconFile;     // bytes 67-98
    uint16_t usIconIndex = 0;  // byte 99
    uint32_t uiGroup = 0;      // byte 101: 0 emote, 1 action

    // False for a row shorter than its fields.
    static bool Read(ByteReader kRow, ActionViewEntry& rkOut);
};

// A premium action item as the premium page shows it.
struct PremiumActionItem
{
    uintptr_t uiObject = 0;      // the item object (handed back in drags), 0 for none
    uint16_t usItemId = 0;
    uint32_t uiItemClass = 0;
    std::string kInternalName;   // the name an action view row carries
    uint32_t uiIconValue = 0;
};

class ActionWinOwner
{
public:
    virtual ~ActionWinOwner() = default;

    // The main character plays an animation of sequence group 500000 or its busy flag is set.
    virtual bool IsMainCharBusy() const = 0;
    virtual uint32_t GetMainCharActionState() const = 0;
    // 4 while seated on a mini-house furniture object.
    virtual uint32_t GetMainCharMotionMode() const = 0;
    // The selected target's name; null without a target.
    virtual const char* GetSelectedTargetName() const = 0;
    virtual void StopFollowAndAutoRun() = 0;
    // Hands a line to the chat input exactly as if typed.
    virtual void ParseChatInput(const char* pcLine) = 0;
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    virtual void CloseActionWin() = 0;
    // Moves the action window to the point and opens it (the premium page's tab).
    virtual void ShowActionWinAt(int32_t iX, int32_t iY) = 0;
    virtual uint32_t GetHPStoneCount() const = 0;
    virtual uint32_t GetSPStoneCount() const = 0;
    // The mini-house furniture: whether the current furniture's emotion row for the action
    // exists (and its fourth byte), whether a furniture object is selected, its use, leaving it.
    virtual bool FindFurnitureEmotion(uint8_t ucActionId, uint8_t& rucMotion) const = 0;
    virtual bool IsFurnitureUseSet() const = 0;
    virtual bool HasSelectedFurniture() const = 0;
    // Picks the ground under the cursor and starts the furniture action there.
    virtual void UseFurnitureAtCursor(uint8_t ucMotion) = 0;
    // Motion mode 0 and a stop at the current position.
    virtual void LeaveFurniture() = 0;
    // The premium inventory's slot 0-41 (empty item for none).
    virtual PremiumActionItem GetPremiumSlotItem(uint32_t uiSlot) const = 0;
    virtual void PlayItemSound(uint16_t usItemId) = 0;
};

// One emote or action: an item slot button with its index and group, its row and a linked row.
// In its own namespace: the toolkit's action slot button (client/ui/controls/ItemIconWin.h) has
// the same name and another shape, and one program holds both.
namespace actionwin
{
class ActionIconBut : public ItemSlotButton
{
public:
    // Shows or hides the overlay with the icon.
    void SetVisible(bool bVisible) override;
    // From "Game\IconMaterial.nif": the icon takes the blend of its node "Plane01" (a plain
    // blend when the node has none) and a 32 x 32 overlay quad with its own blend and vertex
    // colours is laid over the icon. Without the file the button has neither (false).
    bool AttachIconMaterial();
    // The overlay's colour (bytes); kept when there is no overlay quad.
    void SetOverlayColor(const std::array<uint8_t, 4>& aucColor);
    NiScreenElements* GetOverlayQuad() const { return m_spOverlayQuad.get(); }

    uint32_t m_uiIndex = 0;
    uint8_t m_ucGroup = 0;
    bool m_bHasRow = false;
    ActionViewEntry m_kRow;
    bool m_bHasLinked = false;
    ActionViewEntry m_kLinked;
    // The overlay's colour over the icon (bytes), fully transparent at first.
    std::array<uint8_t, 4> m_aucOverlay{0, 0, 0, 0};

private:
    NiRefPtr<NiScreenElements> m_spOverlayQuad;
};
} // namespace actionwin

class ActionWin : public PgWinFrame
{
public:
    static constexpr uint32_t kGroupSize = 18;
    static constexpr float kStoneCoolSeconds = 7.0f;

    ~ActionWin() override;

    // Builds from "Game\ActionWin.nif" (root "ActionWin"): frame, title, tabs (texture 19),
    // close (1), titles, the emote places "IconSlot001"-"018" and action places "019"-"036"
    // filled from the action view rows in table order, then the premium page; placed at the left
    // edge, centred vertically. False when the frame, the title or texture 19 is missing.
    bool LoadFromScene(PgEventSink* pkOwner, ActionWinOwner* pkGame);

    // 1 close, 2 pick up emote, 3 use emote, 4 pick up action, 5 use action, 6 premium page.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The HP-stone (ninth) and SP-stone (tenth) emotes darken by half without stones.
    void Update(float fTime) override;
    // The premium page goes with the window.
    void OnDestroy() override;

    void UseEmote(uint32_t uiIndex);
    void UseAction(uint32_t uiIndex);
    void StartHPStoneCoolTime();
    void StartSPStoneCoolTime();
    // Greys and disables (on) or restores the actions the current furniture cannot use.
    void SetFurnitureMode(bool bOn);
    void SetPremiumSlot(uint32_t uiKind, const PremiumActionItem& kItem, uint32_t uiSlot);
    void ShowPremiumPage();

    actionwin::ActionIconBut* GetEmote(uint32_t uiIndex) const { return uiIndex < kGroupSize ? m_apkEmotes[uiIndex] : nullptr; }
    actionwin::ActionIconBut* GetAction(uint32_t uiIndex) const { return uiIndex < kGroupSize ? m_apkActions[uiIndex] : nullptr; }
    uint32_t GetEmoteCount() const { return m_uiEmoteCount; }
    uint32_t GetActionCount() const { return m_uiActionCount; }
    PremiumActionWin* GetPremiumPage() const { return m_pkPremium; }
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }

private:
    void PickUp(actionwin::ActionIconBut* pkButton);
    bool GuardsPass() const;

    ActionWinOwner* m_pkGame = nullptr;
    std::array<actionwin::ActionIconBut*, kGroupSize> m_apkEmotes{};
    std::array<actionwin::ActionIconBut*, kGroupSize> m_apkActions{};
    uint32_t m_uiEmoteCount = 0;
    uint32_t m_uiActionCount = 0;
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    PremiumActionWin* m_pkPremium = nullptr;
};

// One premium slot: an item slot that posts its slot index and takes premium drops.
class ActionSlotBut : public IconSlotBut
{
public:
    // Drags of kind 0 and 21; a premium action from another slot asks the server to swap the
    // two (12/11). Never reported as taken: the server's answer moves the icons.
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;

    uint32_t m_uiSlot = 0;
    ActionWinOwner* m_pkGame = nullptr;
    PremiumActionItem m_kItem;
};

class PremiumActionWin : public PgWinFrame
{
public:
    static constexpr uint32_t kSlotCount = 42;
    static constexpr uint32_t kPremiumInventory = 15;

    ~PremiumActionWin() override;

    // Builds from "Game\ActionWin_Premium.nif" (root "PremiumActionWin"): frame, title, tabs,
    // close, the title text and 42 slots over "IconSlot001"-"042". False when the frame, the
    // title or texture 19 is missing.
    bool LoadFromScene(PgEventSink* pkOwner, ActionWinOwner* pkGame);

    // 3 action page, 5 (slot) use, 6 (slot) pick up.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // Kind 15 only: the item (empty clears) with the icon of its action view row.
    void SetSlot(uint32_t uiKind, const PremiumActionItem& kItem, uint32_t uiSlot);
    void RefreshIcons();
    void ShowActionPage();
    void SetFurnitureMode(bool bOn);

    ActionSlotBut* GetSlot(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_apkSlots[uiSlot] : nullptr; }
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }

private:
    ActionWinOwner* m_pkGame = nullptr;
    std::array<ActionSlotBut*, kSlotCount> m_apkSlots{};
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
};

// The premium action request (8/103 with the slot byte) after the guards of the action window.
void SendPremiumActionRequest(ActionWinOwner* pkGame, uint8_t ucSlot);

ActionWin* CreateActionWin(PgEventSink* pkOwner, ActionWinOwner* pkGame);
PremiumActionWin* CreatePremiumActionWin(PgEventSink* pkOwner, ActionWinOwner* pkGame);

// A window owner that is not the action window's owner itself but hands over the one that is
// (the in-game state hands over its action concern); the window's events still go to the owner.
class ActionWinOwnerSource
{
public:
    virtual ~ActionWinOwnerSource() = default;
    virtual ActionWinOwner* GetActionWinOwner() = 0;
};

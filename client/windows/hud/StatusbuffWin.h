#pragma once
// StatusbuffWin: the main character's abnormal states as small icons in a grid that the player
// resizes and moves. The in-game state makes two, kind 0 (buffs) and kind 1 (debuffs), opens
// both and restores their place and box size from the options; every frame the window rebuilds
// its icons from the character's state list and writes its place back into the options, and a
// resize writes the box size. A right click opens a two-entry menu that hides or shows the icons.
// Main thread only.
#include "client/windows/chat/ChatWindowParts.h"
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class AbStateIconBut;
class NiScreenElements;
class PgWinImage;
class PgWinSizableFrame;
class StackPanelWin;
class StatusbuffOwner;
struct StatusbuffState;

class StatusbuffWin final : public PgWinFrame
{
public:
    static constexpr uint32_t kSlotCount = 20;
    static constexpr uint32_t kCellSize = 20;
    static constexpr uint32_t kShowCode = 1012;
    static constexpr uint32_t kHideCode = 1013;
    static constexpr uint32_t kBuffTooltipKey = 0x96BEDFF2;
    static constexpr uint32_t kDebuffTooltipKey = 0xDE13DBE2;
    static constexpr uint32_t kTimedTooltipKey = 0xEC4E4530;
    static constexpr uint32_t kSecondsKey = 0x98B2A8E5;
    static constexpr uint32_t kMinutesKey = 0x9CACA8F0;

    ~StatusbuffWin() override;

    // The window from "Game\BuffDeBuffWin.nif" at the frame node "BuffBox" (kind 0) or
    // "DeBuffBox" (kind 1): the red overflow marker, the hidden resize box, the hide/show menu and
    // 20 slots cut from "CharBuffBox00" / "CharDeBuffBox00", laid out 20 x 1, placed at the screen
    // fractions (0.1, 0.22) or (0.1, 0.26). False when UI texture 4, the scene, the frame or the
    // slot node is missing.
    bool LoadFromScene(PgEventSink* pkOwner, StatusbuffOwner* pkGame, uint32_t uiKind);

    // The resize box's size (its own size operation).
    void SetBoxSize(uint32_t uiWidth, uint32_t uiHeight);
    // Places slot n (row by row) at (22 + 20 k - 2, 20 r) with its icon 2 pixels in; answers the
    // number of visible slots, columns x rows (which may exceed 20).
    uint32_t LayoutIcons(uint32_t uiColumns, uint32_t uiRows);
    // Per frame while open: stores the place, fades the resize box, rebuilds the icons from the
    // states (kind 0: groups 1, 2, 3 then 0; kind 1: group 4) and shows the overflow marker when
    // more states matched than slots are visible. While hidden by the menu only the place is
    // stored.
    void Update(float fTime) override;
    // A right press and release over the window open the menu at the pointer; the frame's
    // dragging; at a left release after a resize the box snaps to multiples of 20;
    // then the slots are laid out for the box and its size is stored.
    void ProcessMouse(bool& rbHovered) override;
    // Destroys the menu with the window.
    void OnDestroy() override;
    // A resize step of the left or top edge moves the window with it; the menu's codes 1012 and
    // 1013 show and hide the icons.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    // The tooltip of a state: its name alone without a time limit (below 0 or above 600000 s),
    // else the timed text with the seconds (below 60: whole seconds + 1, at most 59) or minutes.
    static std::string TooltipOf(const StatusbuffState& kState);
    // A box side snapped to the nearest multiple of 20, a remainder of exactly 10 rounding down.
    static int32_t SnapToCells(int32_t iSide);

    uint32_t GetKind() const { return m_uiKind; }
    uint32_t GetVisibleSlotCount() const { return m_uiVisibleSlots; }
    AbStateIconBut* GetIcon(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_apkIcons[uiSlot] : nullptr; }
    PgWinImage* GetSlotBackground(uint32_t uiSlot) const
    {
        return uiSlot < kSlotCount ? m_apkBackgrounds[uiSlot] : nullptr;
    }
    PgWinSizableFrame* GetResizeBox() const { return m_pkResizeBox; }
    StackPanelWin* GetMenu() const { return m_spMenu.get(); }
    NiScreenElements* GetOverflowMarker() const { return m_spOverflow.get(); }
    bool IsOverflowShown() const;
    bool AreIconsShown() const { return m_bShown; }
    // The states shown per slot after the last update (-1 for an empty slot); level slots keep
    // the state's index too.
    int32_t GetShownState(uint32_t uiSlot) const { return uiSlot < kSlotCount ? m_aiShownState[uiSlot] : -1; }

private:
    void ClearSlots();
    void FillStates(const std::vector<StatusbuffState>& kStates, uint32_t uiGroup, uint32_t& ruiCounter);
    void SetIconsShown(bool bShown);
    void StorePlace();

    StatusbuffOwner* m_pkGame = nullptr;
    uint32_t m_uiKind = 0;
    PgWinImage* m_apkBackgrounds[kSlotCount] = {};
    AbStateIconBut* m_apkIcons[kSlotCount] = {};
    int32_t m_aiShownState[kSlotCount] = {};
    uint32_t m_uiVisibleSlots = 0;
    PgWinSizableFrame* m_pkResizeBox = nullptr;
    ChatBackgroundFade m_kBoxFade;
    NiRefPtr<StackPanelWin> m_spMenu;
    NiRefPtr<NiScreenElements> m_spOverflow;
    bool m_bRightArmed = false;
    bool m_bResized = false;
    bool m_bShown = true;
};

// Registered and built, or null.
StatusbuffWin* CreateStatusbuffWin(PgEventSink* pkOwner, StatusbuffOwner* pkGame, uint32_t uiKind);

#pragma once
// PgWin: the window of the user interface. A window is a scene node (its quads and texts are
// child objects, its child windows are child nodes that are windows) and an event sink. It has
// an integer position relative to its parent window, an integer size, an identifier, enable and
// visibility states, an optional tooltip, mouse handling, drag-and-drop routing and UI event
// dispatch. Windows are made only by factories (CreateWindowOf below) and owned by the window
// manager's live list (UiWindowManager.h). Main thread only.
//
// UI event arguments and drag objects are pointer-sized: they often carry addresses.
#include "client/app/framework/PgEventSink.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstdint>
#include <memory>

class PgWin;

// Extent layout {left, right, top, bottom}; rectangle layout {left, top, right, bottom}. Right
// and bottom are inclusive.
struct UiExtent
{
    int32_t m_iLeft = 0;
    int32_t m_iRight = 0;
    int32_t m_iTop = 0;
    int32_t m_iBottom = 0;
};
struct UiRect
{
    int32_t m_iLeft = 0;
    int32_t m_iTop = 0;
    int32_t m_iRight = 0;
    int32_t m_iBottom = 0;
};

// A dragged object. The source window owns it; the manager holds a pointer to the current one.
struct UiDrag
{
    uintptr_t m_uiKind = 0;
    uintptr_t m_uiData = 0;
    PgWin* m_pkSource = nullptr;
};

// Interface sounds that windows play; the game installs the player (SetUiSoundPlayer).
enum class UiSound
{
    WindowOpen,
    WindowClose,
    Click,
};
using UiSoundPlayer = void (*)(UiSound eSound);
void SetUiSoundPlayer(UiSoundPlayer pfnPlayer);
void PlayUiSound(UiSound eSound);

// UI event types of PostUiEvent.
enum UiEventType : int32_t
{
    UI_EVENT_CLOSE = 1,
    UI_EVENT_DESTROY = 2,
    UI_EVENT_NOTIFY = 5,
    UI_EVENT_CHILD_MOUSE = 7,
};
// Child mouse codes of OnChildMouse.
enum UiChildMouseCode : uintptr_t
{
    UI_MOUSE_LEFT_HELD = 0,
    UI_MOUSE_LEFT_PRESSED = 1,
    UI_MOUSE_LEFT_RELEASED = 2,
    UI_MOUSE_RIGHT_PRESSED = 3,
    UI_MOUSE_RIGHT_RELEASED = 4,
};
// Raw notification kinds a window's sink sends about the pointer inside it.
enum UiRawKind : int
{
    UI_RAW_LEFT_PRESSED = 2,
    UI_RAW_LEFT_RELEASED = 3,
    UI_RAW_LEFT_DOWN = 4,
    UI_RAW_RIGHT_PRESSED = 5,
    UI_RAW_RIGHT_RELEASED = 6,
    UI_RAW_LEFT_PRESSED_ANYWHERE = 8,
    UI_RAW_RIGHT_PRESSED_ANYWHERE = 11,
};

class PgWin : public NiNode, public PgEventSink
{
    NI_DECLARE_TYPE_RECORD(PgWin, NiNode)

public:
    static constexpr uint32_t kLayerNormal = 0;
    static constexpr uint32_t kLayerBackground = 0xFFFFFFFFu;

    PgWin();
    ~PgWin() override;

    // Culls the children that are not windows first, then the child windows, each in child
    // order: a window's own visuals lie below its child windows.
    void OnVisible(NiSceneCuller* pkCuller) override;

    // ---- Geometry and placement ------------------------------------------------------------------
    virtual void SetName(const char* pcName);
    // Width and height times the scale, truncated.
    virtual int32_t GetWidth() const;
    virtual int32_t GetHeight() const;
    virtual void SetWidth(uint32_t uiWidth) { m_uiWidth = uiWidth; }
    virtual void SetHeight(uint32_t uiHeight) { m_uiHeight = uiHeight; }
    virtual void GetSize(int32_t& riWidth, int32_t& riHeight) const;
    virtual int32_t GetX() const;
    virtual int32_t GetY() const;
    // Store the coordinate; no node update.
    virtual void SetX(int32_t iX);
    virtual void SetY(int32_t iY);
    virtual void GetPosition(int32_t& riX, int32_t& riY) const;
    virtual void GetLocalExtent(UiExtent& kOut) const;
    virtual void GetLocalRect(UiRect& kOut) const;
    virtual int32_t GetLeft() const { return GetX(); }
    virtual int32_t GetRight() const { return GetX() + GetWidth() - 1; }
    virtual int32_t GetTop() const { return GetY(); }
    virtual int32_t GetBottom() const { return GetY() + GetHeight() - 1; }
    // The local extent widened by every child window's bounds (recursively, moved by the child's
    // position).
    virtual void GetBoundsWithChildren(UiExtent& kOut) const;
    // Own position plus every window ancestor's position.
    virtual void GetScreenPosition(int32_t& riX, int32_t& riY) const;
    virtual void GetScreenRect(UiRect& kOut) const;
    virtual void LocalToScreen(int32_t& riX, int32_t& riY) const;
    virtual void ScreenToLocal(int32_t& riX, int32_t& riY) const;
    // Place the bounds with children at a fraction of an area, clamped into it (a window larger
    // than the area gets area - size, which is negative).
    virtual void PlaceAtFractionX(uint32_t uiAreaW, uint32_t uiAreaH, float fX, int32_t iY);
    virtual void PlaceAtFractionY(uint32_t uiAreaW, uint32_t uiAreaH, int32_t iX, float fY);
    virtual void PlaceAtFraction(uint32_t uiAreaW, uint32_t uiAreaH, float fX, float fY);

    // ---- States --------------------------------------------------------------------------------
    virtual void SetEnabled(bool bEnabled) { m_ucEnabled = bEnabled ? 1 : 0; }
    virtual bool IsEnabled() const { return m_ucEnabled != 0; }
    // SetEnabled and SetChildrenEnabled on every child window; the window itself is untouched.
    virtual void SetChildrenEnabled(bool bEnabled);
    // SetEnabled on every descendant button.
    virtual void SetButtonsEnabled(bool bEnabled);
    virtual void SetVisible(bool bVisible) { SetAppCulled(!bVisible); }
    virtual bool IsVisible() const { return !GetAppCulled(); }
    virtual void PlayOpenSound();
    virtual void BringToFront();
    virtual void OnBroughtToFront() {}
    // Window alpha through a material property made on first use (emissive white, alpha 1).
    virtual void SetAlpha(float fAlpha);
    virtual float GetAlpha();
    // The material whose alpha SetAlpha writes (null until the first SetAlpha); controllers that
    // fade the window target it.
    NiMaterialProperty* GetAlphaMaterial() const { return m_spAlphaMaterial.get(); }
    // Negative scales become 0; a changed scale updates the node.
    virtual void SetScale(float fScale);
    virtual float GetScale() const { return NiAVObject::GetScale(); }
    // Rotation about the screen axis; node update.
    virtual void SetRotation(float fAngle);
    virtual void SetRotationMatrix(const float afMatrix[9]);
    virtual void SetID(int32_t iID) { m_iID = iID; }
    virtual int32_t GetID() const { return m_iID; }
    // SetX, SetY and a node update.
    virtual void SetPosition(int32_t iX, int32_t iY);
    // Enabled, shown with its parents, and no other window holds the mouse capture.
    virtual bool CanTakeInput() const;
    // One frame of mouse handling of this window alone (raw notifications, child mouse codes to
    // the parent, hover).
    virtual void ProcessMouse(bool& rbHovered);
    // Per-frame hook of open windows and their descendants.
    virtual void Update(float fTime) {}
    // Compacts the child array when it has more than the given number of empty slots.
    virtual void CompactChildren(uint32_t uiMaxHoles);
    virtual bool HitTest(int32_t iX, int32_t iY) { return IsPointInside(iX, iY); }
    virtual bool Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent,
                        const char* pcName, int32_t iID);
    // The inside test; on a hit the local point minus the own position.
    virtual bool HitTestLocal(int32_t iX, int32_t iY, int32_t& riOutX, int32_t& riOutY);
    // Screen point: inside when 0 <= local < size.
    virtual bool IsPointInside(int32_t iX, int32_t iY);
    // Last step of every dispatched UI event.
    virtual void OnUiEvent(int32_t iType, uintptr_t uiA, uintptr_t uiB) {}
    virtual void OnCreated() {}
    virtual void PlayCloseSound();
    virtual void OnDestroy() {}
    virtual void OnEvent3(uintptr_t uiA, uintptr_t uiB) {}
    virtual void OnEvent4(uintptr_t uiA, uintptr_t uiB) {}
    virtual void OnEvent5(uintptr_t uiA, uintptr_t uiB) {}
    virtual void OnEvent6(uintptr_t uiA, uintptr_t uiB) {}
    virtual void OnOtherEvent(int32_t iType, uintptr_t uiA, uintptr_t uiB) {}
    virtual void OnChildMouse(uintptr_t uiCode, PgWin* pkSender) {}

    // ---- Drag and drop ---------------------------------------------------------------------------
    virtual bool AcceptDrop(UiDrag* pkDrag, int32_t iX, int32_t iY);
    virtual bool DropToChildren(UiDrag* pkDrag, int32_t iX, int32_t iY);
    virtual bool OnDrop(UiDrag* pkDrag, int32_t iX, int32_t iY);
    virtual bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) { return false; }
    virtual bool CanDropAlt(UiDrag* pkDrag, int32_t iX, int32_t iY) { return false; }
    virtual void OnDropTaken(UiDrag* pkDrag) {}
    virtual void OnDropTakenAlt(UiDrag* pkDrag) {}

    // ---- Tooltips ------------------------------------------------------------------------------
    virtual void OnMouseOver() {}
    virtual void SetTooltipContent(const char* pcText) {}
    // On a tooltip window: places it above its anchor, on the side towards the screen centre.
    virtual void PlaceNextTo();
    virtual void PrepareTooltip() {}
    virtual bool GetMouseOpaque() const { return m_ucMouseOpaque != 0; }
    virtual void SetMouseOpaque(bool bOpaque) { m_ucMouseOpaque = bOpaque ? 1 : 0; }
    virtual void ShowTooltip();

    // ---- Event sink ------------------------------------------------------------------------------
    // SendEvent then BroadcastDown on every child window, in child order.
    void BroadcastDown(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // SendEvent on the parent window, the grandparent window, and so on.
    void BubbleUp(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    // ---- Non-virtual ---------------------------------------------------------------------------
    PgWin* GetParentWin() const;
    bool IsShownWithParents() const;
    // Child window iteration; empty slots and other children are skipped.
    PgWin* NextChildWin(uint32_t& ruiIndex) const;
    PgWin* LastChildWin(uint32_t& ruiIndex) const;
    PgWin* PrevChildWin(int64_t& riIndex) const;
    // Attaches a window as the last child (never into an empty slot) and updates this node.
    void AddChildWin(PgWin* pkChild);
    NiRefPtr<PgWin> RemoveChildWin(NiAVObject* pkChild);
    // UiWindowManager::DestroyWindow on every child window; each slot is emptied.
    void DestroyChildWindows();
    void SetTooltipText(const char* pcText);
    const char* GetTooltipText() const { return m_spTooltipText.get(); }
    void SetTooltipWindow(PgWin* pkTooltip) { m_pkTooltipWin = pkTooltip; }
    PgWin* GetTooltipWindow() const { return m_pkTooltipWin; }
    void SetTooltipAnchor(PgWin* pkAnchor) { m_pkTooltipAnchor = pkAnchor; }
    PgWin* GetTooltipAnchor() const { return m_pkTooltipAnchor; }
    void SetPlaySounds(bool bPlay) { m_ucPlaySounds = bPlay ? 1 : 0; }
    // Switches the open and close sounds of every window below this one off. A window that closes
    // without a sound calls it from its close hook: the window manager asks each of them as well.
    void SilenceChildWindows() const;
    void SetAcceptsDrops(bool bAccepts) { m_ucAcceptsDrops = bAccepts ? 1 : 0; }
    bool AcceptsDrops() const { return m_ucAcceptsDrops != 0; }
    uint32_t GetLayer() const { return m_uiLayer; }
    void SetLayer(uint32_t uiLayer) { m_uiLayer = uiLayer; }
    bool GetNodeUpdateEachFrame() const { return m_ucNodeUpdate != 0; }
    void SetNodeUpdateEachFrame(bool bUpdate) { m_ucNodeUpdate = bUpdate ? 1 : 0; }
    // Types 3 to 6 to OnEvent3..6, 7 to OnChildMouse, outside 1..7 to OnOtherEvent; then
    // OnUiEvent for every type.
    void DispatchEvent(int32_t iType, uintptr_t uiA, uintptr_t uiB);
    // The child windows' mouse trees from the last slot to the first, then the own handling;
    // true when any of them reported a hover.
    static bool ProcessMouseTree(PgWin* pkWin);
    // Whether the object is this window or lies under it.
    bool IsSelfOrAncestorOf(const NiAVObject* pkObject) const;
    // The node's engine update (the window's own Update is the per-frame hook).
    void UpdateNode(float fTime, bool bControllers) { NiAVObject::Update(fTime, bControllers); }

    static bool IsWindow(const NiAVObject* pkObject) { return IsKindOf(&ms_kTypeRecord, pkObject); }
    static PgWin* AsWindow(NiAVObject* pkObject)
    {
        return IsWindow(pkObject) ? static_cast<PgWin*>(pkObject) : nullptr;
    }

protected:
    // The base mouse handling for a window that answers the left button itself: the left press
    // and release are raised before it and marked unhandled after, so they are still set for the
    // window's own test.
    void ProcessMouseKeepingLeft(bool& rbHovered);
    // Ends such a frame: drops the left press and release the window handled, then one count of each.
    static void ConsumeLeftButton();

    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    uint8_t m_ucEnabled = 1;
    uint8_t m_ucPlaySounds = 1;
    uint8_t m_ucAcceptsDrops = 0;
    int32_t m_iID = 0;
    uint32_t m_uiLayer = kLayerNormal;
    NiRefPtr<NiMaterialProperty> m_spAlphaMaterial;
    uint8_t m_ucMouseOpaque = 1;
    PgWin* m_pkTooltipWin = nullptr;
    PgWin* m_pkTooltipAnchor = nullptr;
    std::unique_ptr<char[]> m_spTooltipText;
    uint8_t m_ucNodeUpdate = 1;
};

// Dispatches the event on the target at once when it is alive; false otherwise.
bool SendUiEventNow(PgWin* pkTarget, int32_t iType, uintptr_t uiA, uintptr_t uiB);

PgWin* CreatePgWin(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent,
                   const char* pcName, int32_t iID);

// An invisible container that hands its children's notifications on to its parent window.
class RelayWin : public PgWin
{
public:
    // False without a parent; otherwise a 1 x 1 window without name.
    virtual bool Create(int32_t iX, int32_t iY, PgWin* pkParent);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
};
RelayWin* CreateRelayWin(int32_t iX, int32_t iY, PgWin* pkParent);

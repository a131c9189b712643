#pragma once
// UiWindowManager: the one owner of the interface's windows at run time. It registers every
// window a factory makes (the live list), keeps the open top-level windows in back-to-front order
// (background layer first), a modal stack, the open popups and a node of 3-D overlay scenes; it
// turns the mouse and keyboard into per-frame button-event counts that windows consume; it routes
// mouse handling, drag and drop and tooltips; it queues UI events in a ring and dispatches them a
// frame later; and it draws the interface through its orthographic camera.
//
// Closing or destroying a window also forgets every capture, drag, hover, tooltip and modal entry
// that names the window or a window under it, so no closed window can hold the interface.
// Main thread only.
#include "client/app/helpers/OneShotTimer.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/scene/UiOrthoCamera.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/stream/TextureLookup.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class NiCursor;
class NiInputKeyboard;
class NiInputMouse;
class NiRenderer;

// One per-frame mouse-button event: a count that handlers consume, and a handled byte for
// handlers that decide during a longer handling and consume at its end.
class UiButtonEvent
{
public:
    virtual ~UiButtonEvent() = default;
    int32_t GetCount() const { return m_iCount; }
    void SetCount(int32_t iCount) { m_iCount = iCount; }
    bool IsSet() const { return m_iCount >= 1; }
    // Lowers the count by one when it is not 0.
    void Consume()
    {
        if (m_iCount != 0)
            --m_iCount;
    }
    // Raises the count by one when it is not 0 (to keep an event for an outer test).
    void Raise()
    {
        if (m_iCount != 0)
            ++m_iCount;
    }
    // When handled: clears the byte and consumes.
    void ConsumeIfHandled()
    {
        if (m_ucHandled != 0)
        {
            m_ucHandled = 0;
            Consume();
        }
    }
    bool IsHandled() const { return m_ucHandled != 0; }
    void SetHandled(bool bHandled) { m_ucHandled = bHandled ? 1 : 0; }

private:
    uint8_t m_ucHandled = 0;
    int32_t m_iCount = 0;
};

enum UiMouseButton : uint32_t
{
    UI_BUTTON_LEFT = 0,
    UI_BUTTON_RIGHT = 1,
    UI_BUTTON_MIDDLE = 2,
};

// One queued UI event.
struct UiEventRecord
{
    PgWin* m_pkTarget = nullptr;
    int32_t m_iType = 0;
    uintptr_t m_uiA = 0;
    uintptr_t m_uiB = 0;
};

// A growable ring of event records (doubling when full).
class UiEventRing
{
public:
    UiEventRing();
    void Push(PgWin* pkTarget, int32_t iType, uintptr_t uiA, uintptr_t uiB);
    // Takes the oldest record; false when empty.
    bool Pop(UiEventRecord& kOut);
    // The i-th queued record from the read position; null when there is none.
    UiEventRecord* GetQueued(uint32_t uiIndex);
    uint32_t GetQueuedCount() const;
    uint32_t GetCapacity() const { return m_uiCapacity; }
    // Slot of the oldest record (-1 when empty) and slot the next record goes to.
    int32_t GetReadIndex() const { return m_iRead; }
    uint32_t GetWriteIndex() const { return m_uiWrite; }

private:
    std::unique_ptr<UiEventRecord[]> m_spStorage;
    uint32_t m_uiCapacity = 1;
    int32_t m_iRead = -1;
    uint32_t m_uiWrite = 0;
};

// The interface culling process: every object that is not hidden is visible (no frustum test).
class UiCullingProcess : public NiSceneCuller
{
public:
    explicit UiCullingProcess(NiVisibleSet* pkVisibleSet) : NiSceneCuller(pkVisibleSet) {}
    void TestObject(NiAVObject* pkObject) override;
    void Process(NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleSet* pkVisibleSet) override;
};

class UiWindowManager
{
public:
    // The one instance (made on first use).
    static UiWindowManager& Get();
    // Deletes the instance (end of the program, and between tests).
    static void DestroyInstance();

    UiWindowManager();
    ~UiWindowManager();
    UiWindowManager(const UiWindowManager&) = delete;
    UiWindowManager& operator=(const UiWindowManager&) = delete;

    // Camera (with the windows root), overlay node, the load helper of the interface scene files;
    // the root moves 10 units along the camera axis; the mouse area from the current renderer.
    // True.
    bool Init();
    // Closes popups and windows, destroys every window and drops the devices and the camera; the
    // event pump's hold for a key notice ends with them.
    void Release();

    void SetCursor(NiCursor* pkCursor) { m_pkCursor = pkCursor; }
    void SetMouse(NiInputMouse* pkMouse);
    void SetKeyboard(NiInputKeyboard* pkKeyboard);
    NiInputKeyboard* GetKeyboard() const { return m_spKeyboard.get(); }
    NiInputMouse* GetMouse() const { return m_spMouse.get(); }
    NiCursor* GetCursor() const { return m_pkCursor; }
    // The helper every interface scene file is loaded with, so that equally named textures of
    // the windows' files are one texture (null before Init and after Release).
    TextureLookup* GetLoadHelper() const { return m_spLoadHelper.get(); }

    // ---- Registration and opening -----------------------------------------------------------------
    bool AddWindow(PgWin* pkWin);
    // Takes the window out of the open and live lists; the live list's reference (null when the
    // window was not registered).
    NiRefPtr<PgWin> RemoveWindow(PgWin* pkWin);
    bool IsAlive(const PgWin* pkWin) const;
    // Number of registered (live) windows.
    size_t GetLiveCount() const { return m_kLive.size(); }
    bool IsOpen(const PgWin* pkWin) const;
    bool OpenWindow(PgWin* pkWin);
    bool OpenWindowNormal(PgWin* pkWin);
    bool OpenWindowBackground(PgWin* pkWin);
    bool CloseWindow(PgWin* pkWin);
    void CloseAllWindows();
    void DestroyWindow(PgWin* pkWin);
    void DestroyAllWindows();
    bool OpenModal(PgWin* pkWin);
    void OpenPopup(PgWin* pkFrom, PgWin* pkPopup);
    void ClosePopups(PgWin* pkFrom);
    bool BringToFront(PgWin* pkWin);
    PgWin* GetFrontWindow() const { return m_kOpen.empty() ? nullptr : m_kOpen.back(); }
    void BroadcastEvent(int iKind, uintptr_t uiData);
    void SetMouseArea(NiRenderer* pkRenderer);
    // After a display-mode change: the render size becomes the screen size and the mouse area
    // (0, 0, W - 1, H - 1), and the camera takes the frustum of that size over the start render
    // height (UiOrthoCamera::SetDisplayFrustum). Sizes below 1 change nothing.
    void ApplyDisplaySize(int32_t iWidth, int32_t iHeight, int32_t iStartHeight);
    void PlayOverlayScene(float fTime, NiAVObject* pkScene);

    // ---- Per frame -------------------------------------------------------------------------------
    void UpdateInput(bool bAllowInput);
    // Dispatches the events queued when it starts (events they post wait for the next call); then,
    // once no edit-key notice (event 4) is queued any more, releases the event pump's hold.
    void ProcessEvents();
    void Update(float fTime);
    void Render(NiRenderer* pkRenderer);

    // ---- Events ---------------------------------------------------------------------------------
    bool PostEvent(PgWin* pkTarget, int32_t iType, uintptr_t uiA, uintptr_t uiB);
    // Pops every queued event without dispatching it (states call it after destroying their
    // windows when they are left).
    void DiscardEvents();
    UiEventRing& GetRing() { return m_kRing; }

    // ---- Interface state that windows read -----------------------------------------------------
    int32_t GetPointerX() const { return m_iPointerX; }
    int32_t GetPointerY() const { return m_iPointerY; }
    void SetPointer(int32_t iX, int32_t iY)
    {
        m_iPointerX = iX;
        m_iPointerY = iY;
    }
    uint32_t GetScreenWidth() const { return m_uiScreenWidth; }
    uint32_t GetScreenHeight() const { return m_uiScreenHeight; }
    const UiRect& GetMouseArea() const { return m_kMouseArea; }
    UiButtonEvent& Down(UiMouseButton eButton) { return m_akDown[eButton]; }
    UiButtonEvent& Pressed(UiMouseButton eButton) { return m_akPressed[eButton]; }
    UiButtonEvent& Released(UiMouseButton eButton) { return m_akReleased[eButton]; }
    int32_t GetAxis(uint32_t uiAxis) const { return uiAxis < 3 ? m_aiAxes[uiAxis] : 0; }
    bool IsCtrlHeld() const { return m_bCtrlHeld; }
    bool IsShiftPressed() const { return m_bShiftPressed; }
    PgWin* GetCapture() const { return m_pkCapture; }
    void SetCapture(PgWin* pkWin) { m_pkCapture = pkWin; }
    void ReleaseCapture() { m_pkCapture = nullptr; }
    UiDrag* GetDrag() const { return m_pkDrag; }
    void SetDrag(UiDrag* pkDrag) { m_pkDrag = pkDrag; }
    void SetKeepDrag(bool bKeep) { m_bKeepDrag = bKeep; }
    PgWin* GetHoveredWindow() const { return m_pkHovered; }
    void SetHoveredWindow(PgWin* pkWin) { m_pkHovered = pkWin; }
    PgWin* GetLastHovered() const { return m_pkLastHovered; }
    PgWin* GetTooltipShown() const { return m_pkTooltipShown; }
    void SetTooltipShown(PgWin* pkWin) { m_pkTooltipShown = pkWin; }
    bool IsPointerOverUi() const { return m_bPointerOverUi; }
    // True from a left press that a window took or that was made over a window until the button
    // comes up: the world acts on no press that began on the interface (a drag out of a window).
    bool IsLeftHeldFromUi() const { return m_bLeftHeldFromUi; }
    // The window that holds the keyboard focus (edit controls set it).
    PgWin* GetFocus() const { return m_pkFocus; }
    void SetFocus(PgWin* pkWin) { m_pkFocus = pkWin; }
    void SetInputEnabled(bool bEnabled) { m_bInputEnabled = bEnabled; }

    PgWin* GetCurrentModal() const { return m_spModal.get(); }
    size_t GetModalDepth() const { return m_kModalStack.size(); }
    const std::list<PgWin*>& GetOpenList() const { return m_kOpen; }
    const std::list<PgWin*>& GetPopupList() const { return m_kPopups; }
    UiOrthoCamera* GetCamera() const { return m_spCamera.get(); }
    NiNode* GetRoot() const { return m_spCamera ? m_spCamera->GetNode() : nullptr; }
    NiNode* GetOverlayNode() const { return m_spOverlay.get(); }

private:
    void InsertOpenWindow(PgWin* pkWin);
    // Forgets capture, drag, hover, tooltip and focus pointers into the window's subtree.
    void ForgetPointersInto(PgWin* pkWin);
    void RefreshButtons(NiInputMouse* pkMouse);
    // The mouse part of UpdateInput after the buttons are read: raw press broadcasts, popups,
    // the drop of the current drag, then the windows' mouse handling and the hovered window.
    void ProcessMouseInput();

    OneShotTimer m_kOverlayTimer;
    NiRefPtr<NiNode> m_spOverlay;
    NiRefPtr<UiOrthoCamera> m_spCamera;
    std::vector<NiRefPtr<PgWin>> m_kLive;
    std::list<PgWin*> m_kOpen;
    UiEventRing m_kRing;
    NiRefPtr<PgWin> m_spModal;
    std::list<PgWin*> m_kModalStack;
    NiCursor* m_pkCursor = nullptr;
    NiRefPtr<NiInputMouse> m_spMouse;
    NiRefPtr<NiInputKeyboard> m_spKeyboard;
    NiRefPtr<TextureLookup> m_spLoadHelper;
    bool m_bInputEnabled = true;
    std::list<PgWin*> m_kPopups;
    PgWin* m_pkTooltipShown = nullptr;
    PgWin* m_pkHovered = nullptr;
    bool m_bPointerOverUi = false;
    bool m_bLeftHeldFromUi = false;

    int32_t m_iPointerX = 0;
    int32_t m_iPointerY = 0;
    uint32_t m_uiScreenWidth = 0;
    uint32_t m_uiScreenHeight = 0;
    UiRect m_kMouseArea;
    UiButtonEvent m_akDown[3];
    UiButtonEvent m_akPressed[3];
    UiButtonEvent m_akReleased[3];
    int32_t m_aiAxes[3] = {0, 0, 0};
    bool m_bCtrlHeld = false;
    bool m_bShiftPressed = false;
    PgWin* m_pkCapture = nullptr;
    UiDrag* m_pkDrag = nullptr;
    bool m_bKeepDrag = false;
    PgWin* m_pkLastHovered = nullptr;
    PgWin* m_pkFocus = nullptr;
};

// Installs the manager's Init and Release as the application's window-manager start-up and
// shut-down steps (client/app NetworkAndUi).
void InstallWindowManagerHooks();

// Queue an event for the next ProcessEvents; false (nothing queued) for a target not alive.
bool PostUiEvent(PgWin* pkTarget, int32_t iType, uintptr_t uiA, uintptr_t uiB);
bool PostUiNotify(PgWin* pkTarget, uintptr_t uiA, uintptr_t uiB);

// The factory protocol of every window: construct and take a reference, register, run the
// create step, then OnCreated; on failure unregister and drop it (null).
template <class T, class CreateStep>
T* CreateWindowOf(CreateStep&& kCreate)
{
    NiRefPtr<T> spWin(new T());
    UiWindowManager& kManager = UiWindowManager::Get();
    kManager.AddWindow(spWin.get());
    if (!kCreate(*spWin))
    {
        kManager.RemoveWindow(spWin.get());
        return nullptr;
    }
    spWin->OnCreated();
    return spWin.get();
}

/*
 * Keeps the interface's windows: it holds them alive, orders the open ones, feeds them pointer
 * input and queued events, updates them and draws them. m_kLive has the owning references, while
 * m_kOpen lists the open windows from back to front. The modal stack, the popup list and the
 * capture, hover, drag and focus pointers only name windows, so closing or destroying one must
 * clear them. Posted events wait in a growing ring until ProcessEvents. UpdateInput finds the
 * hovered window and its tooltip, which last until Render has drawn the frame. Init has to come
 * first, as windows are attached under the camera's node.
 */
#include "client/ui/window/UiWindowManager.h"

#include "client/ui/text/EditBoxBridge.h"
#include "client/ui/text/UiScreenElements.h"

#include "client/app/application/NetworkAndUi.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "engine/core/scene/culling/NiAccumulator.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/screen/NiCursor.h"
#include "engine/input/NiInputKeyboard.h"
#include "engine/input/NiInputMouse.h"
#include "platform/window/EventPump.h"

#include <algorithm>

namespace
{
UiWindowManager* g_pkManager = nullptr;

// Keyboard key codes of the modifier keys (the keyboard device's compact codes: the right
// Control key is 107, not its scan code 0x9D, which the device never reports).
constexpr uint32_t kKeyLeftControl = 0x1D;
constexpr uint32_t kKeyRightControl = 107;
constexpr uint32_t kKeyLeftShift = 0x2A;
constexpr uint32_t kKeyRightShift = 0x36;

constexpr uint32_t kVisibleArraySize = 1024;
constexpr uint32_t kRootMaxHoles = 9;

template <class T>
void RemoveAllOf(std::list<T*>& kList, const T* pkValue)
{
    kList.remove_if([pkValue](const T* pkEntry) { return pkEntry == pkValue; });
}

bool Contains(const std::list<PgWin*>& kList, const PgWin* pkWin)
{
    return std::find(kList.begin(), kList.end(), pkWin) != kList.end();
}

// Every time controller of the subtree: started at the time; answers the latest end key time.
float StartControllers(NiAVObject* pkObject, float fTime)
{
    // Zero is the floor: a subtree without controllers answers 0, and end times of 1.5 and 4
    // answer 4.
    float fEnd = 0.0f;
    if (pkObject == nullptr)
        return fEnd;
    for (NiTimeController* pkC = pkObject->GetControllerHead(); pkC != nullptr; pkC = pkC->GetNext())
    {
        pkC->Start(fTime);
        fEnd = std::max(fEnd, pkC->GetEndKeyTime());
    }
    if (NiNode* pkNode = NiIsKindOf(&NiNode::ms_kTypeRecord, pkObject) ? static_cast<NiNode*>(pkObject) : nullptr)
    {
        // The child array can have empty slots; the recursive call answers 0 for them.
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            fEnd = std::max(fEnd, StartControllers(pkNode->GetAt(i), fTime));
    }
    return fEnd;
}
}

// ---- UiEventRing ---------------------------------------------------------------------------------

UiEventRing::UiEventRing() : m_spStorage(std::make_unique<UiEventRecord[]>(1)) {}

// A negative m_iRead alone means empty, so equal read and write positions mean full. With capacity
// 4, read 3 and write 1 the count is 1 + 4 - 3 = 2.
uint32_t UiEventRing::GetQueuedCount() const
{
    if (m_iRead < 0)
        return 0;
    const uint32_t uiRead = static_cast<uint32_t>(m_iRead);
    return m_uiWrite > uiRead ? m_uiWrite - uiRead : m_uiWrite + m_uiCapacity - uiRead;
}

// Never refuses a record: a full ring doubles. At capacity 1 the first push fills slot 0 and wraps
// the write position to 0; the second finds read equal to write, grows to 2, and puts its record
// in slot 1.
void UiEventRing::Push(PgWin* pkTarget, int32_t iType, uintptr_t uiA, uintptr_t uiB)
{
    const UiEventRecord kRecord{pkTarget, iType, uiA, uiB};
    if (m_iRead < 0)
    {
        m_spStorage[0] = kRecord;
        m_iRead = 0;
        m_uiWrite = 1;
    }
    else
    {
        if (static_cast<uint32_t>(m_iRead) == m_uiWrite)
        {
            const uint32_t uiCount = m_uiCapacity;
            auto spNew = std::make_unique<UiEventRecord[]>(m_uiCapacity * 2);
            uint32_t uiOut = 0;
            // Copies oldest first, from the read position to the end and then from the start to
            // the write position, so the order of events survives the move.
            for (uint32_t i = static_cast<uint32_t>(m_iRead); i < m_uiCapacity; ++i)
                spNew[uiOut++] = m_spStorage[i];
            for (uint32_t i = 0; i < m_uiWrite; ++i)
                spNew[uiOut++] = m_spStorage[i];
            m_spStorage = std::move(spNew);
            m_uiCapacity *= 2;
            m_iRead = 0;
            m_uiWrite = uiCount;
        }
        m_spStorage[m_uiWrite++] = kRecord;
    }
    // Wrapping here, on both paths, keeps m_uiWrite a valid index for the next push.
    if (m_uiWrite == m_uiCapacity)
        m_uiWrite = 0;
}

bool UiEventRing::Pop(UiEventRecord& kOut)
{
    if (m_iRead < 0)
        return false;
    kOut = m_spStorage[m_iRead];
    ++m_iRead;
    if (static_cast<uint32_t>(m_iRead) == m_uiCapacity)
        m_iRead = 0;
    // The last record is out. The positions are now equal, which would read as full, so the ring
    // is marked empty instead.
    if (static_cast<uint32_t>(m_iRead) == m_uiWrite)
    {
        m_iRead = -1;
        m_uiWrite = 0;
    }
    return true;
}

// Index 0 is the oldest record: with capacity 4 and read position 3, index 2 is slot (3 + 2) % 4 =
// 1. The pointer allows changes in place, but a Push that grows the ring makes it invalid.
UiEventRecord* UiEventRing::GetQueued(uint32_t uiIndex)
{
    if (!m_spStorage || m_iRead < 0 || uiIndex >= GetQueuedCount())
        return nullptr;
    return &m_spStorage[(static_cast<uint32_t>(m_iRead) + uiIndex) % m_uiCapacity];
}

// ---- UiCullingProcess ------------------------------------------------------------------------

void UiCullingProcess::TestObject(NiAVObject* pkObject) { pkObject->OnVisible(this); }

void UiCullingProcess::Process(NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleSet* pkVisibleSet)
{
    if (pkCamera == nullptr || pkScene == nullptr)
        return;
    m_pkCamera = pkCamera;
    // A set passed in serves for this call only and the former one is put back afterwards, which
    // lets Render draw two scenes with one culler. A null set means the one already held.
    NiVisibleSet* pkHeld = m_pkVisibleSet;
    if (pkVisibleSet != nullptr)
        m_pkVisibleSet = pkVisibleSet;
    if (m_pkVisibleSet != nullptr)
        pkScene->Cull(this);
    m_pkVisibleSet = pkHeld;
    m_pkCamera = nullptr;
}

// ---- UiWindowManager -------------------------------------------------------------------------

UiWindowManager& UiWindowManager::Get()
{
    // Made on first use, so a call after DestroyInstance creates a fresh manager that has not been
    // through Init.
    if (g_pkManager == nullptr)
        g_pkManager = new UiWindowManager();
    return *g_pkManager;
}

void UiWindowManager::DestroyInstance()
{
    delete g_pkManager;
    g_pkManager = nullptr;
}

UiWindowManager::UiWindowManager() = default;

UiWindowManager::~UiWindowManager()
{
    // Windows may reach the manager while they go; they find it still whole.
    m_kOpen.clear();
    m_kPopups.clear();
    m_kModalStack.clear();
    m_spModal = nullptr;
    m_pkCapture = m_pkHovered = m_pkLastHovered = m_pkTooltipShown = m_pkFocus = nullptr;
    m_pkDrag = nullptr;
    std::vector<NiRefPtr<PgWin>> kLive;
    // The references move to a local first, so m_kLive is already empty, and not in the middle of
    // being cleared, if a dying window calls back.
    kLive.swap(m_kLive);
    kLive.clear();
}

bool UiWindowManager::Init()
{
    m_spCamera = new UiOrthoCamera();
    m_spOverlay = new NiNode();
    m_spLoadHelper = new TextureLookup(false);
    NiNode* pkRoot = m_spCamera->GetNode();
    NiPoint3 kT = pkRoot->GetTranslate();
    kT.z += 10.0f;
    pkRoot->SetTranslate(kT);
    pkRoot->Update(0.0f, false);
    SetMouseArea(NiRenderer::GetCurrent());
    return true;
}

void UiWindowManager::Release()
{
    // The windows go while the camera still exists, because CloseWindow does nothing without a
    // root node.
    ClosePopups(nullptr);
    CloseAllWindows();
    DestroyAllWindows();
    m_spCamera = nullptr;
    m_spMouse = nullptr;
    m_spLoadHelper = nullptr;
    m_spKeyboard = nullptr;
    m_pkCursor = nullptr;
    m_spOverlay = nullptr;
    m_pkTooltipShown = nullptr;
    m_pkHovered = nullptr;
    // No window is left to act on a key notice: the keys behind one are read again.
    wnd::EventPump::Get().Release();
}

void UiWindowManager::SetMouse(NiInputMouse* pkMouse) { m_spMouse = pkMouse; }

void UiWindowManager::SetKeyboard(NiInputKeyboard* pkKeyboard) { m_spKeyboard = pkKeyboard; }

bool UiWindowManager::AddWindow(PgWin* pkWin)
{
    if (pkWin == nullptr)
        return false;
    // Duplicates are not looked for and RemoveWindow takes out only the first match, so a window
    // must be added once.
    m_kLive.emplace_back(pkWin);
    return true;
}

NiRefPtr<PgWin> UiWindowManager::RemoveWindow(PgWin* pkWin)
{
    RemoveAllOf(m_kOpen, pkWin);
    for (auto it = m_kLive.begin(); it != m_kLive.end(); ++it)
    {
        if (it->get() == pkWin)
        {
            // The reference is moved out before the entry is erased, so the window outlives its
            // removal and the caller decides when to let go.
            NiRefPtr<PgWin> spWin = std::move(*it);
            m_kLive.erase(it);
            return spWin;
        }
    }
    return nullptr;
}

bool UiWindowManager::IsAlive(const PgWin* pkWin) const
{
    if (pkWin == nullptr)
        return false;
    // Compares addresses and never reads through pkWin, so it may be asked about a window that is
    // already gone.
    return std::any_of(m_kLive.begin(), m_kLive.end(), [pkWin](const NiRefPtr<PgWin>& sp) { return sp.get() == pkWin; });
}

bool UiWindowManager::IsOpen(const PgWin* pkWin) const { return pkWin != nullptr && Contains(m_kOpen, pkWin); }

// Keeps the list in descending layer number, with a new window behind its equals: into layers 2,
// 1, 1 another 2 goes second and another 1 goes last, which is topmost.
void UiWindowManager::InsertOpenWindow(PgWin* pkWin)
{
    auto it = std::find_if(m_kOpen.begin(), m_kOpen.end(),
                           [pkWin](const PgWin* pkOpen) { return pkOpen->GetLayer() < pkWin->GetLayer(); });
    m_kOpen.insert(it, pkWin);
}

bool UiWindowManager::OpenWindow(PgWin* pkWin)
{
    NiNode* pkRoot = GetRoot();
    if (pkRoot == nullptr || pkWin == nullptr)
        return false;
    // An open window is left at its present depth; raising it is the work of BringToFront.
    if (IsOpen(pkWin))
        return true;
    pkWin->SetVisible(true);
    pkWin->PlayOpenSound();
    InsertOpenWindow(pkWin);
    // Children are drawn in array order and attaching appends, so a background window can only
    // come first if the others step aside. They are parked under a temporary node and attached
    // again behind it in their old order.
    if (pkWin->GetLayer() == PgWin::kLayerBackground)
    {
        NiRefPtr<NiNode> spHold = new NiNode();
        for (uint32_t i = 0; i < pkRoot->GetArrayCount(); ++i)
        {
            // Detaching by index leaves an empty slot and does not shift the rest, so the loop may
            // go on counting up. The smart pointer keeps the child alive between its two parents.
            NiRefPtr<NiAVObject> spChild = pkRoot->DetachChildAt(i);
            if (spChild)
                spHold->AttachChild(spChild.get(), false);
        }
        // Removes the emptied slots so that the background window lands at the start of the array.
        pkRoot->CompactChildArray();
        pkRoot->AttachChild(pkWin, false);
        for (uint32_t i = 0; i < spHold->GetArrayCount(); ++i)
        {
            NiRefPtr<NiAVObject> spChild = spHold->DetachChildAt(i);
            if (spChild)
                pkRoot->AttachChild(spChild.get(), false);
        }
    }
    else
    {
        pkRoot->AttachChild(pkWin, false);
    }
    pkWin->UpdateProperties();
    pkWin->UpdateEffects();
    pkRoot->Update(0.0f, false);
    return true;
}

// The layer is set before opening because OpenWindow reads it to choose the place in the list and
// the way of attaching.
bool UiWindowManager::OpenWindowNormal(PgWin* pkWin)
{
    if (pkWin != nullptr)
        pkWin->SetLayer(PgWin::kLayerNormal);
    return OpenWindow(pkWin);
}

bool UiWindowManager::OpenWindowBackground(PgWin* pkWin)
{
    if (pkWin != nullptr)
        pkWin->SetLayer(PgWin::kLayerBackground);
    return OpenWindow(pkWin);
}

namespace
{
void PlayCloseSounds(PgWin* pkWin)
{
    pkWin->PlayCloseSound();
    uint32_t uiIndex = 0;
    while (PgWin* pkChild = pkWin->NextChildWin(uiIndex))
        PlayCloseSounds(pkChild);
}
}

// Clears the pointers that name the window or anything below it, since a child can be hovered or
// focused while its top window closes. A drag is given up when its source lies in that subtree.
void UiWindowManager::ForgetPointersInto(PgWin* pkWin)
{
    auto Names = [pkWin](const PgWin* pkPointer) { return pkPointer != nullptr && pkWin->IsSelfOrAncestorOf(pkPointer); };
    if (Names(m_pkCapture))
        m_pkCapture = nullptr;
    if (m_pkDrag != nullptr && Names(m_pkDrag->m_pkSource))
    {
        m_pkDrag = nullptr;
        m_bKeepDrag = false;
    }
    if (Names(m_pkHovered))
        m_pkHovered = nullptr;
    if (Names(m_pkLastHovered))
        m_pkLastHovered = nullptr;
    if (Names(m_pkTooltipShown))
        m_pkTooltipShown = nullptr;
    if (Names(m_pkFocus))
        m_pkFocus = nullptr;
}

bool UiWindowManager::CloseWindow(PgWin* pkWin)
{
    NiNode* pkRoot = GetRoot();
    if (pkRoot == nullptr || pkWin == nullptr || !IsOpen(pkWin))
        return false;
    // Detaching drops the root's reference; this one keeps the window valid to the end of the
    // function.
    NiRefPtr<PgWin> spKeep(pkWin);
    PlayCloseSounds(pkWin);
    RemoveAllOf(m_kModalStack, pkWin);
    // The front of the stack is the active modal window: when B was opened over A, closing B makes
    // A modal again.
    m_spModal = m_kModalStack.empty() ? nullptr : m_kModalStack.front();
    RemoveAllOf(m_kPopups, pkWin);
    ForgetPointersInto(pkWin);
    pkWin->SetVisible(false);
    RemoveAllOf(m_kOpen, pkWin);
    pkRoot->DetachChild(pkWin);
    pkRoot->Update(0.0f, false);
    return true;
}

void UiWindowManager::CloseAllWindows()
{
    // Walks a copy, because CloseWindow takes entries out of m_kOpen.
    const std::list<PgWin*> kOpen = m_kOpen;
    for (PgWin* pkWin : kOpen)
        CloseWindow(pkWin);
}

void UiWindowManager::DestroyWindow(PgWin* pkWin)
{
    if (pkWin == nullptr)
        return;
    NiRefPtr<PgWin> spKeep(pkWin);
    CloseWindow(pkWin);
    NiRefPtr<PgWin> spLive = RemoveWindow(pkWin);
    // Having left the live list marks the window as destroyed, so a second call stops here and
    // OnDestroy is not run twice.
    if (!spLive)
        return;
    // A window destroyed while it is not open may still be named by the interface state.
    RemoveAllOf(m_kModalStack, pkWin);
    m_spModal = m_kModalStack.empty() ? nullptr : m_kModalStack.front();
    RemoveAllOf(m_kPopups, pkWin);
    ForgetPointersInto(pkWin);
    pkWin->DestroyChildWindows();
    // Queued events stay in the ring without a target and ProcessEvents skips them. If they kept
    // the address, a new window placed there would pass IsAlive and receive them.
    for (uint32_t i = 0; i < m_kRing.GetQueuedCount(); ++i)
    {
        UiEventRecord* pkRecord = m_kRing.GetQueued(i);
        if (pkRecord->m_pkTarget == pkWin)
            pkRecord->m_pkTarget = nullptr;
    }
    pkWin->OnDestroy();
}

void UiWindowManager::DestroyAllWindows()
{
    CloseAllWindows();
    // The copy holds every window until the function returns, so OnDestroy may change m_kLive, and
    // the last references fall only after the pointers below are cleared.
    const std::vector<NiRefPtr<PgWin>> kLive = m_kLive;
    for (const NiRefPtr<PgWin>& spWin : kLive)
        spWin->OnDestroy();
    m_kLive.clear();
    m_kModalStack.clear();
    m_spModal = nullptr;
    m_kPopups.clear();
    m_pkCapture = m_pkHovered = m_pkLastHovered = m_pkTooltipShown = m_pkFocus = nullptr;
    m_pkDrag = nullptr;
    for (uint32_t i = 0; i < m_kRing.GetQueuedCount(); ++i)
        m_kRing.GetQueued(i)->m_pkTarget = nullptr;
}

bool UiWindowManager::OpenModal(PgWin* pkWin)
{
    if (pkWin == nullptr)
        return false;
    OpenWindow(pkWin);
    // Newest first: CloseWindow takes the next modal window from the front.
    m_kModalStack.push_front(pkWin);
    m_spModal = pkWin;
    return true;
}

void UiWindowManager::OpenPopup(PgWin* pkFrom, PgWin* pkPopup)
{
    if (pkPopup == nullptr)
        return;
    int32_t iX = pkPopup->GetX();
    int32_t iY = pkPopup->GetY();
    const int32_t iW = static_cast<int32_t>(m_uiScreenWidth);
    const int32_t iH = static_cast<int32_t>(m_uiScreenHeight);
    if (pkPopup->GetLeft() < 0)
        iX = 0;
    if (pkPopup->GetTop() < 0)
        iY = 0;
    // Moves the popup back on screen: 200 wide on a 1024 screen, with its right edge past the
    // border, it goes to x = 824. For a popup larger than the screen these later tests win over
    // the two above.
    if (pkPopup->GetRight() >= iW)
        iX = iW - pkPopup->GetWidth();
    if (pkPopup->GetBottom() >= iH)
        iY = iH - pkPopup->GetHeight();
    pkPopup->SetPosition(iX, iY);
    // Runs before the new popup joins the list, so the new one is not among those closed.
    ClosePopups(pkFrom);
    OpenWindow(pkPopup);
    BringToFront(pkPopup);
    m_kPopups.push_back(pkPopup);
}

// Popups are listed in the order they opened. Given B out of A, B, C, this closes B and C; a
// window that is not in the list closes nothing, and null closes all.
void UiWindowManager::ClosePopups(PgWin* pkFrom)
{
    // The entries are moved to a local list first, because CloseWindow removes its window from
    // m_kPopups and would disturb a walk over it.
    std::list<PgWin*> kClose;
    if (pkFrom == nullptr)
    {
        kClose.swap(m_kPopups);
    }
    else
    {
        auto it = std::find(m_kPopups.begin(), m_kPopups.end(), pkFrom);
        if (it == m_kPopups.end())
            return;
        kClose.splice(kClose.end(), m_kPopups, it, m_kPopups.end());
    }
    for (PgWin* pkPopup : kClose)
        CloseWindow(pkPopup);
}

// The answer does not simply mean "moved": a background window stays where it is and gives true,
// while a window already topmost gives false.
bool UiWindowManager::BringToFront(PgWin* pkWin)
{
    if (pkWin == nullptr)
        return false;
    if (pkWin->GetLayer() == PgWin::kLayerBackground)
        return true;
    if (!m_kOpen.empty() && m_kOpen.back() == pkWin)
        return false;
    NiNode* pkRoot = GetRoot();
    if (pkRoot == nullptr)
        return false;
    // Only top-level windows hang under the root, so a child raises the outermost window it
    // belongs to.
    PgWin* pkTop = pkWin;
    while (PgWin* pkParent = pkTop->GetParentWin())
        pkTop = pkParent;
    if (pkTop->GetParent() == pkRoot)
    {
        // Detaching and attaching again puts the window last in the child array, hence drawn over
        // the others; the list is then changed to match, as input is offered from its end.
        NiRefPtr<NiAVObject> spHold = pkRoot->DetachChild(pkTop);
        pkRoot->AttachChild(pkTop, false);
    }
    auto it = std::find(m_kOpen.begin(), m_kOpen.end(), pkTop);
    if (it != m_kOpen.end() && std::next(it) != m_kOpen.end())
        m_kOpen.splice(m_kOpen.end(), m_kOpen, it);
    pkTop->OnBroughtToFront();
    return true;
}

void UiWindowManager::BroadcastEvent(int iKind, uintptr_t uiData)
{
    // A handler may open or close windows. The copy keeps the walk valid, and the IsOpen test
    // skips those closed meanwhile without reading through their pointers.
    const std::list<PgWin*> kOpen = m_kOpen;
    for (PgWin* pkWin : kOpen)
        if (IsOpen(pkWin))
            static_cast<PgEventSink*>(pkWin)->OnEvent(iKind, uiData, nullptr);
}

void UiWindowManager::SetMouseArea(NiRenderer* pkRenderer)
{
    if (pkRenderer == nullptr)
        return;
    NiRenderTargetGroup* pkGroup = pkRenderer->GetDefaultRenderTargetGroup();
    if (pkGroup == nullptr)
        return;
    m_uiScreenWidth = pkGroup->GetWidth(0);
    m_uiScreenHeight = pkGroup->GetHeight(0);
    // The last coordinates are inclusive: 1024 x 768 gives 0 to 1023 and 0 to 767.
    m_kMouseArea = {0, 0, static_cast<int32_t>(m_uiScreenWidth) - 1, static_cast<int32_t>(m_uiScreenHeight) - 1};
}

void UiWindowManager::ApplyDisplaySize(int32_t iWidth, int32_t iHeight, int32_t iStartHeight)
{
    // A size below 1 is ignored and the former size and camera frustum stay in force.
    if (iWidth < 1 || iHeight < 1)
        return;
    m_uiScreenWidth = static_cast<uint32_t>(iWidth);
    m_uiScreenHeight = static_cast<uint32_t>(iHeight);
    m_kMouseArea = {0, 0, iWidth - 1, iHeight - 1};
    if (m_spCamera)
        m_spCamera->SetDisplayFrustum(iWidth, iHeight, iStartHeight);
}

void UiWindowManager::PlayOverlayScene(float fTime, NiAVObject* pkScene)
{
    if (!m_spOverlay || pkScene == nullptr)
        return;
    m_spOverlay->AttachChild(pkScene, true);
    m_spOverlay->UpdateProperties();
    m_spOverlay->UpdateEffects();
    m_spOverlay->SetTranslate(0.0f, 0.0f, 100.0f);
    // The timer runs as long as the longest controller, after which Update empties the overlay.
    // The controllers of the whole overlay are started, so a scene still playing begins again with
    // the new one.
    m_kOverlayTimer.m_fDuration = StartControllers(m_spOverlay.get(), fTime);
    m_kOverlayTimer.Start(fTime, OneShotTimer::kPassed);
}

bool UiWindowManager::PostEvent(PgWin* pkTarget, int32_t iType, uintptr_t uiA, uintptr_t uiB)
{
    if (!IsAlive(pkTarget))
        return false;
    m_kRing.Push(pkTarget, iType, uiA, uiB);
    return true;
}

// Derives the edges from two successive states. For up, down, down, up the button counts as
// pressed in the second, down in the second and third, and released in the fourth.
void UiWindowManager::RefreshButtons(NiInputMouse* pkMouse)
{
    for (uint32_t b = 0; b < 3; ++b)
    {
        const InputButton& kButton = pkMouse->GetButton(b);
        const bool bDown = kButton.m_ucDown != 0;
        const bool bWasDown = kButton.m_ucPrevDown != 0;
        // Clears the mark of the previous pass; otherwise an event consumed then would hide the
        // new one.
        m_akDown[b].SetHandled(false);
        m_akPressed[b].SetHandled(false);
        m_akReleased[b].SetHandled(false);
        m_akDown[b].SetCount(bDown ? 1 : 0);
        m_akPressed[b].SetCount(bDown && !bWasDown ? 1 : 0);
        m_akReleased[b].SetCount(!bDown && bWasDown ? 1 : 0);
    }
    for (uint32_t a = 0; a < 3; ++a)
        m_aiAxes[a] = pkMouse->GetAxisValue(a);
}

void UiWindowManager::UpdateInput(bool bAllowInput)
{
    // With a software cursor its position is the pointer; without one the position set from
    // elsewhere stays.
    if (m_pkCursor != nullptr)
        SetPointer(m_pkCursor->GetX(), m_pkCursor->GetY());
    const bool bOnScreen = m_iPointerX >= 0 && m_iPointerX < static_cast<int32_t>(m_uiScreenWidth) && m_iPointerY >= 0 &&
                           m_iPointerY < static_cast<int32_t>(m_uiScreenHeight);
    if (m_spMouse && bOnScreen && bAllowInput)
        RefreshButtons(m_spMouse.get());
    // Read before the windows: their handling consumes the events.
    const bool bLeftPressed = m_akPressed[UI_BUTTON_LEFT].IsSet();
    const bool bLeftDown = m_akDown[UI_BUTTON_LEFT].IsSet();
    ProcessMouseInput();
    // A press that a window took (or that was made over one) keeps the world out until the button
    // comes up: whatever the pointer passes over while it is held belongs to that press.
    if (bLeftPressed && (m_bPointerOverUi || !m_akPressed[UI_BUTTON_LEFT].IsSet()))
        m_bLeftHeldFromUi = true;
    // Uses the state read before the windows ran, so a window consuming it is not mistaken for the
    // button coming up.
    if (!bLeftDown)
        m_bLeftHeldFromUi = false;
}

void UiWindowManager::ProcessMouseInput()
{

    // The broadcast passes the address of this local array, so receivers must read it during the
    // call. It also serves to restore the pointer further down.
    const int32_t aiPointer[2] = {m_iPointerX, m_iPointerY};
    const uintptr_t uiPointer = reinterpret_cast<uintptr_t>(aiPointer);
    if (m_akPressed[UI_BUTTON_LEFT].IsSet())
        BroadcastEvent(UI_RAW_LEFT_PRESSED_ANYWHERE, uiPointer);
    if (m_akPressed[UI_BUTTON_RIGHT].IsSet())
        BroadcastEvent(UI_RAW_RIGHT_PRESSED_ANYWHERE, uiPointer);

    if (m_spKeyboard)
    {
        uint32_t uiMods = 0;
        m_bCtrlHeld = m_spKeyboard->IsKeyDown(kKeyLeftControl) || m_spKeyboard->IsKeyDown(kKeyRightControl);
        m_bShiftPressed = m_spKeyboard->IsKeyJustPressed(kKeyLeftShift, uiMods) ||
                          m_spKeyboard->IsKeyJustPressed(kKeyRightShift, uiMods);
    }

    if (m_akReleased[UI_BUTTON_LEFT].IsSet())
    {
        // A release outside all popups closes every one of them; inside any popup it closes none
        // here. This comes before the windows handle the release.
        const bool bInPopup = std::any_of(m_kPopups.begin(), m_kPopups.end(), [this](PgWin* pkPopup) {
            return pkPopup->IsPointInside(m_iPointerX, m_iPointerY);
        });
        if (!bInPopup)
            ClosePopups(nullptr);
    }

    if (m_pkCursor != nullptr && m_pkDrag != nullptr)
    {
        // While something is dragged, the windows get no left press.
        m_akPressed[UI_BUTTON_LEFT].Consume();
        if (m_akReleased[UI_BUTTON_LEFT].IsSet())
        {
            const std::list<PgWin*> kOpen = m_kOpen;
            // Offers the drop from the topmost window down until one takes it. The drag is tested
            // each round because a handler that closes the source window clears it.
            for (auto it = kOpen.rbegin(); it != kOpen.rend() && m_pkDrag != nullptr; ++it)
            {
                if (IsOpen(*it) && (*it)->OnDrop(m_pkDrag, m_iPointerX, m_iPointerY))
                    break;
            }
            m_akReleased[UI_BUTTON_LEFT].Consume();
            // m_bKeepDrag carries the drag past this one release only, as the flag is reset right
            // after.
            if (!m_bKeepDrag)
                m_pkDrag = nullptr;
            m_bKeepDrag = false;
        }
    }

    // Raw press broadcasts, popup closing and drops above happen even with input disabled; only
    // the hover and click handling below is held back.
    if (!m_bInputEnabled)
        return;
    m_pkTooltipShown = nullptr;
    m_pkHovered = nullptr;
    // The modal window alone is walked, so those beneath it get neither hover nor clicks from this
    // pass.
    if (m_spModal)
    {
        PgWin::ProcessMouseTree(m_spModal.get());
        return;
    }
    // Capture lasts while the left or the right button is held, so letting go of one keeps it if
    // the other is still down.
    if (m_pkCapture != nullptr && !m_akDown[UI_BUTTON_LEFT].IsSet() && !m_akDown[UI_BUTTON_RIGHT].IsSet())
        m_pkCapture = nullptr;
    const std::list<PgWin*> kOpen = m_kOpen;
    bool bCaptureHovered = false;
    // The captured window is asked first; the others get their turn only if the pointer is not
    // over it.
    if (m_pkCapture != nullptr)
        bCaptureHovered = PgWin::ProcessMouseTree(m_pkCapture);
    if (!bCaptureHovered)
    {
        for (auto it = kOpen.rbegin(); it != kOpen.rend(); ++it)
        {
            PgWin* pkWin = *it;
            if (!IsOpen(pkWin) || !PgWin::ProcessMouseTree(pkWin))
                continue;
            // The window hovered before gets one more pass with the pointer at 0, 0, since the
            // loop ends at the first hit and might not reach it. The true position is then put
            // back for the rest of the pass.
            if (pkWin != m_pkLastHovered && m_pkLastHovered != nullptr && IsOpen(m_pkLastHovered))
            {
                SetPointer(0, 0);
                PgWin::ProcessMouseTree(m_pkLastHovered);
                SetPointer(aiPointer[0], aiPointer[1]);
            }
            m_pkLastHovered = pkWin;
            break;
        }
    }
    m_bPointerOverUi = m_pkHovered != nullptr;
    if (m_pkHovered != nullptr)
        m_pkHovered->ShowTooltip();
}

void UiWindowManager::ProcessEvents()
{
    SetMouseArea(NiRenderer::GetCurrent());
    // The count is fixed at the start, so events posted by the handlers wait for the next call and
    // two windows answering each other cannot keep this loop running.
    const uint32_t uiCount = m_kRing.GetQueuedCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        UiEventRecord kRecord;
        if (!m_kRing.Pop(kRecord))
            break;
        // An earlier event in this loop may have destroyed the target of this one.
        if (kRecord.m_pkTarget == nullptr || !IsAlive(kRecord.m_pkTarget))
            continue;
        if (kRecord.m_iType == UI_EVENT_CLOSE)
            CloseWindow(kRecord.m_pkTarget);
        else if (kRecord.m_iType == UI_EVENT_DESTROY)
            DestroyWindow(kRecord.m_pkTarget);
        else
        {
            // The handler may destroy its own window; this reference keeps it valid until
            // DispatchEvent returns.
            NiRefPtr<PgWin> spKeep(kRecord.m_pkTarget);
            kRecord.m_pkTarget->DispatchEvent(kRecord.m_iType, kRecord.m_uiA, kRecord.m_uiB);
        }
    }
    // An edit box's key notice holds the keyboard's events (EditBoxBridge) while it is passed
    // from window to window; once none is queued, its receiver has acted (moved the focus,
    // confirmed) and the keys typed after it may be read.
    wnd::EventPump& kPump = wnd::EventPump::Get();
    if (!kPump.IsHeld())
        return;
    // A key notice still queued, perhaps passed on by a handler just now, leaves the keyboard held
    // until a later call.
    for (uint32_t i = 0; i < m_kRing.GetQueuedCount(); ++i)
    {
        const UiEventRecord* pkQueued = m_kRing.GetQueued(i);
        if (pkQueued != nullptr && pkQueued->m_iType == UI_EVENT_EDIT_KEY)
            return;
    }
    kPump.Release();
}

namespace
{
void UpdateDescendants(PgWin* pkWin, float fTime)
{
    uint32_t uiIndex = 0;
    while (PgWin* pkChild = pkWin->NextChildWin(uiIndex))
    {
        pkChild->Update(fTime);
        UpdateDescendants(pkChild, fTime);
    }
}
}

void UiWindowManager::Update(float fTime)
{
    const std::list<PgWin*> kOpen = m_kOpen;
    for (PgWin* pkWin : kOpen)
    {
        if (!IsOpen(pkWin))
            continue;
        // The window may close or destroy itself in Update, yet it is still used in the lines
        // below.
        NiRefPtr<PgWin> spKeep(pkWin);
        pkWin->Update(fTime);
        UpdateDescendants(pkWin, fTime);
        if (pkWin->GetNodeUpdateEachFrame())
            pkWin->UpdateNode(fTime, true);
    }
    if (m_kOverlayTimer.Update(fTime) == OneShotTimer::kPassed && m_spOverlay)
        m_spOverlay->RemoveAllChildren();
    if (m_spOverlay)
        m_spOverlay->Update(fTime, true);
}

void UiWindowManager::Render(NiRenderer* pkRenderer)
{
    if (!m_spCamera || pkRenderer == nullptr)
        return;
    NiNode* pkRoot = GetRoot();
    // The difference is the number of empty slots left by closed windows: 30 slots with 20
    // children make 10, more than 9, so the array is packed. Packing keeps the drawing order.
    if (pkRoot->GetArrayCount() - pkRoot->GetChildCount() > kRootMaxHoles)
        pkRoot->CompactChildArray();
    // Clears depth alone: the picture already drawn stays, and its depth values cannot hide the
    // interface.
    if (pkRenderer->GetFrameState() == NiRenderer::FRAMESTATE_INSIDE_FRAME && pkRenderer->IsRenderTargetGroupActive())
        pkRenderer->ClearBuffer(nullptr, NiRenderer::CLEAR_ZBUFFER);

    // Without a sorter the windows are drawn in child order, which is what puts one over another.
    // The reference keeps the sorter alive while the renderer does not hold it, and it must be set
    // again for later scenes.
    NiRefPtr<NiAccumulator> spSorter = pkRenderer->GetSorter();
    pkRenderer->SetSorter(nullptr);
    {
        NiVisibleSet kWindows(kVisibleArraySize);
        UiCullingProcess kCuller(&kWindows);
        CullAndDrawScene(m_spCamera.get(), pkRoot, kCuller, &kWindows);
        if (m_spOverlay)
        {
            // The overlay is drawn second, over the windows, and collects into its own set.
            NiVisibleSet kOverlay(kVisibleArraySize);
            CullAndDrawScene(m_spCamera.get(), m_spOverlay.get(), kCuller, &kOverlay);
        }
    }
    pkRenderer->SetSorter(spSorter.get());

    // The tooltip is hidden as soon as it is drawn, so a later input pass has to show it again for
    // it to stay on screen.
    if (m_pkTooltipShown != nullptr)
        m_pkTooltipShown->SetVisible(false);
    m_pkTooltipShown = nullptr;
    m_pkHovered = nullptr;
}

bool PostUiEvent(PgWin* pkTarget, int32_t iType, uintptr_t uiA, uintptr_t uiB)
{
    return UiWindowManager::Get().PostEvent(pkTarget, iType, uiA, uiB);
}

bool PostUiNotify(PgWin* pkTarget, uintptr_t uiA, uintptr_t uiB) { return PostUiEvent(pkTarget, UI_EVENT_NOTIFY, uiA, uiB); }

void InstallWindowManagerHooks()
{
    // The text quads' clip camera is the manager's camera while the interface runs.
    SetWindowManagerHooks(
        [] {
            // Init comes first because it creates the camera passed on in the next line.
            const bool bReady = UiWindowManager::Get().Init();
            UiScreenElements::SetClipCamera(UiWindowManager::Get().GetCamera());
            return bReady;
        },
        [] {
            // The clip camera is cleared before Release lets go of the manager's camera, so the
            // text quads are not left with a pointer to it.
            UiScreenElements::SetClipCamera(nullptr);
            UiWindowManager::Get().Release();
        });
}

// Drops all queued events without delivering them; the ring keeps the capacity it has grown to.
void UiWindowManager::DiscardEvents()
{
    UiEventRecord kRecord;
    while (m_kRing.Pop(kRecord))
    {
    }
}

/*
 * Implements the base window of the interface on top of the scene graph: geometry, states, mouse
 * handling, drops, tooltips and event dispatch. Positions are relative to the parent window, so
 * screen coordinates come from summing positions up the chain of window parents. Each mouse pass
 * walks a tree from the last child to the first and then the parent, and the button events in the
 * window manager are shared, so the window reached first consumes them. What a window hears from
 * the mouse is posted to its parent as a child-mouse event, which DispatchEvent later turns into a
 * hook call.
 */
#include "client/ui/window/PgWin.h"

#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/UiWindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Null until a player is installed; until then PlayUiSound drops each request silently.
UiSoundPlayer g_pfnSoundPlayer = nullptr;
}

void SetUiSoundPlayer(UiSoundPlayer pfnPlayer) { g_pfnSoundPlayer = pfnPlayer; }

void PlayUiSound(UiSound eSound)
{
    if (g_pfnSoundPlayer != nullptr)
        g_pfnSoundPlayer(eSound);
}

PgWin::PgWin() = default;

PgWin::~PgWin() = default;

void PgWin::OnVisible(NiSceneCuller* pkCuller)
{
    // Both passes run over the same slots. A null slot is a hole left by a detached child, so the
    // array count can exceed the number of children.
    const uint32_t uiCount = GetArrayCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        NiAVObject* pkChild = GetAt(i);
        if (pkChild != nullptr && !IsWindow(pkChild))
            pkChild->Cull(pkCuller);
    }
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        NiAVObject* pkChild = GetAt(i);
        if (pkChild != nullptr && IsWindow(pkChild))
            pkChild->Cull(pkCuller);
    }
}

void PgWin::SetName(const char* pcName) { NiObjectNET::SetName(pcName); }

int32_t PgWin::GetWidth() const { return static_cast<int32_t>(static_cast<float>(m_uiWidth) * GetScale()); }

int32_t PgWin::GetHeight() const { return static_cast<int32_t>(static_cast<float>(m_uiHeight) * GetScale()); }

void PgWin::GetSize(int32_t& riWidth, int32_t& riHeight) const
{
    riWidth = GetWidth();
    riHeight = GetHeight();
}

// The node's translation is the only store of the position; the cast cuts any fraction towards
// zero, so -3.5 reads as -3.
int32_t PgWin::GetX() const { return static_cast<int32_t>(GetTranslate().x); }

int32_t PgWin::GetY() const { return static_cast<int32_t>(GetTranslate().y); }

void PgWin::SetX(int32_t iX)
{
    NiPoint3 kT = GetTranslate();
    kT.x = static_cast<float>(iX);
    SetTranslate(kT);
}

void PgWin::SetY(int32_t iY)
{
    NiPoint3 kT = GetTranslate();
    kT.y = static_cast<float>(iY);
    SetTranslate(kT);
}

void PgWin::GetPosition(int32_t& riX, int32_t& riY) const
{
    riX = GetX();
    riY = GetY();
}

// Right and bottom are inclusive: a width of 100 gives 0 to 99, and a width of 0 gives a right
// edge of -1.
void PgWin::GetLocalExtent(UiExtent& kOut) const { kOut = {0, GetWidth() - 1, 0, GetHeight() - 1}; }

void PgWin::GetLocalRect(UiRect& kOut) const { kOut = {0, 0, GetWidth() - 1, GetHeight() - 1}; }

// Hidden child windows count too. A window 100 wide with a child 30 wide at x = 90 gets the right
// edge max(99, 29 + 90) = 119, a span of 120 pixels.
void PgWin::GetBoundsWithChildren(UiExtent& kOut) const
{
    GetLocalExtent(kOut);
    uint32_t uiIndex = 0;
    while (PgWin* pkChild = NextChildWin(uiIndex))
    {
        UiExtent kChild;
        pkChild->GetBoundsWithChildren(kChild);
        const int32_t iX = pkChild->GetX();
        const int32_t iY = pkChild->GetY();
        kOut.m_iLeft = std::min(kOut.m_iLeft, kChild.m_iLeft + iX);
        kOut.m_iRight = std::max(kOut.m_iRight, kChild.m_iRight + iX);
        kOut.m_iTop = std::min(kOut.m_iTop, kChild.m_iTop + iY);
        kOut.m_iBottom = std::max(kOut.m_iBottom, kChild.m_iBottom + iY);
    }
}

// Adds plain positions without applying any ancestor's scale or rotation. The walk ends at the
// first parent that is not a window.
void PgWin::GetScreenPosition(int32_t& riX, int32_t& riY) const
{
    GetPosition(riX, riY);
    for (const PgWin* pkWin = GetParentWin(); pkWin != nullptr; pkWin = pkWin->GetParentWin())
    {
        int32_t iX = 0;
        int32_t iY = 0;
        pkWin->GetPosition(iX, iY);
        riX += iX;
        riY += iY;
    }
}

void PgWin::GetScreenRect(UiRect& kOut) const
{
    int32_t iX = 0;
    int32_t iY = 0;
    GetScreenPosition(iX, iY);
    kOut = {iX, iY, iX + GetWidth() - 1, iY + GetHeight() - 1};
}

void PgWin::LocalToScreen(int32_t& riX, int32_t& riY) const
{
    int32_t iX = 0;
    int32_t iY = 0;
    GetScreenPosition(iX, iY);
    riX += iX;
    riY += iY;
}

void PgWin::ScreenToLocal(int32_t& riX, int32_t& riY) const
{
    int32_t iX = 0;
    int32_t iY = 0;
    GetScreenPosition(iX, iY);
    riX -= iX;
    riY -= iY;
}

namespace
{
// One axis of the fraction placement.
int32_t PlaceAxis(uint32_t uiArea, uint32_t uiSize, float fFraction)
{
    // An empty area (no screen yet) counts as -1, not as the largest unsigned value.
    int32_t iPos = static_cast<int32_t>(fFraction * static_cast<float>(static_cast<int64_t>(uiArea) - 1)) -
                   static_cast<int32_t>(uiSize / 2);
    // The fraction places the middle of the window. Area 800, size 200, fraction 0.5: 399 - 100 =
    // 299. Fraction 0 gives -100, which becomes 0 here; this must happen before the unsigned sum
    // below, where a negative position would wrap.
    if (iPos < 0)
        iPos = 0;
    // Fraction 1 in the same example gives 699, and 200 + 699 exceeds 800, so the position becomes
    // 600. For a size of 1000 the unsigned difference wraps and the cast turns it into -200.
    if (uiSize + static_cast<uint32_t>(iPos) > uiArea)
        iPos = static_cast<int32_t>(uiArea - uiSize);
    return iPos;
}
}

void PgWin::PlaceAtFractionX(uint32_t uiAreaW, uint32_t, float fX, int32_t iY)
{
    UiExtent kB;
    GetBoundsWithChildren(kB);
    // The bounds are inclusive, hence the + 1 to get a size in pixels.
    SetPosition(PlaceAxis(uiAreaW, static_cast<uint32_t>(kB.m_iRight - kB.m_iLeft + 1), fX), iY);
}

void PgWin::PlaceAtFractionY(uint32_t, uint32_t uiAreaH, int32_t iX, float fY)
{
    UiExtent kB;
    GetBoundsWithChildren(kB);
    SetPosition(iX, PlaceAxis(uiAreaH, static_cast<uint32_t>(kB.m_iBottom - kB.m_iTop + 1), fY));
}

void PgWin::PlaceAtFraction(uint32_t uiAreaW, uint32_t uiAreaH, float fX, float fY)
{
    UiExtent kB;
    GetBoundsWithChildren(kB);
    SetPosition(PlaceAxis(uiAreaW, static_cast<uint32_t>(kB.m_iRight - kB.m_iLeft + 1), fX),
                PlaceAxis(uiAreaH, static_cast<uint32_t>(kB.m_iBottom - kB.m_iTop + 1), fY));
}

void PgWin::SetChildrenEnabled(bool bEnabled)
{
    uint32_t uiIndex = 0;
    while (PgWin* pkChild = NextChildWin(uiIndex))
    {
        pkChild->SetEnabled(bEnabled);
        pkChild->SetChildrenEnabled(bEnabled);
    }
}

void PgWin::SetButtonsEnabled(bool bEnabled)
{
    uint32_t uiIndex = 0;
    while (PgWin* pkChild = NextChildWin(uiIndex))
    {
        // The test picks only buttons for the switch, but the recursion below enters every child
        // window, so buttons nested in plain windows or in other buttons are reached.
        if (IsKindOf(&PgWinBut::ms_kTypeRecord, pkChild))
            pkChild->SetEnabled(bEnabled);
        pkChild->SetButtonsEnabled(bEnabled);
    }
}

void PgWin::PlayOpenSound()
{
    if (m_ucPlaySounds != 0)
        PlayUiSound(UiSound::WindowOpen);
}

void PgWin::PlayCloseSound()
{
    if (m_ucPlaySounds != 0)
        PlayUiSound(UiSound::WindowClose);
}

// Can be const because only the windows below change; this window's own sound flag stays as it is.
void PgWin::SilenceChildWindows() const
{
    uint32_t uiIndex = 0;
    while (PgWin* pkChild = NextChildWin(uiIndex))
    {
        pkChild->SetPlaySounds(false);
        pkChild->SilenceChildWindows();
    }
}

void PgWin::BringToFront() { UiWindowManager::Get().BringToFront(this); }

void PgWin::SetAlpha(float fAlpha)
{
    // Called for its side effect: it makes the material on first use, and without it the next line
    // could dereference null.
    GetAlpha();
    m_spAlphaMaterial->SetAlpha(std::clamp(fAlpha, 0.0f, 1.0f));
    // The revision number marks the material as changed, so it has to move after every write to
    // it.
    m_spAlphaMaterial->IncrementRevisionID();
}

// Not const, because even reading the alpha makes and attaches the material when there is none.
// UpdateProperties then carries the new property to the objects below this node.
float PgWin::GetAlpha()
{
    if (!m_spAlphaMaterial)
    {
        m_spAlphaMaterial = new NiMaterialProperty();
        m_spAlphaMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
        m_spAlphaMaterial->SetAlpha(1.0f);
        m_spAlphaMaterial->IncrementRevisionID();
        AttachProperty(m_spAlphaMaterial.get());
        UpdateProperties();
    }
    return m_spAlphaMaterial->GetAlpha();
}

void PgWin::SetScale(float fScale)
{
    if (fScale < 0.0f)
        fScale = 0.0f;
    // Compares with the node's stored scale and not with the virtual GetScale, which a derived
    // window may override. An unchanged value skips the node update.
    if (fScale == NiAVObject::GetScale())
        return;
    NiAVObject::SetScale(fScale);
    UpdateNode(0.0f, false);
}

void PgWin::SetRotation(float fAngle)
{
    // The angle is in radians. A quarter turn gives the rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), so
    // the third axis stays fixed.
    const float fC = std::cos(fAngle);
    const float fS = std::sin(fAngle);
    const float afM[9] = {fC, fS, 0.0f, -fS, fC, 0.0f, 0.0f, 0.0f, 1.0f};
    SetRotationMatrix(afM);
    UpdateNode(0.0f, false);
}

// Takes nine values row by row and only stores them; the caller has to update the node, as
// SetRotation does.
void PgWin::SetRotationMatrix(const float afMatrix[9])
{
    NiMatrix3x3 kM;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kM.m_afEntry[r][c] = afMatrix[r * 3 + c];
    SetRotate(kM);
}

void PgWin::SetPosition(int32_t iX, int32_t iY)
{
    SetX(iX);
    SetY(iY);
    // SetX and SetY only store, so one update covers both. Code that calls them directly must
    // update the node itself.
    UpdateNode(0.0f, false);
}

bool PgWin::CanTakeInput() const
{
    const PgWin* pkCapture = UiWindowManager::Get().GetCapture();
    // A capture admits exactly the capturing window; its own child windows are shut out as well.
    return IsEnabled() && IsShownWithParents() && (pkCapture == nullptr || pkCapture == this);
}

void PgWin::ProcessMouseKeepingLeft(bool& rbHovered)
{
    UiWindowManager& kM = UiWindowManager::Get();
    UiButtonEvent& kPressed = kM.Pressed(UI_BUTTON_LEFT);
    UiButtonEvent& kReleased = kM.Released(UI_BUTTON_LEFT);
    // Kept for the window's own test after the base handling consumed what it posted.
    kPressed.Raise();
    kReleased.Raise();
    // The qualified call runs the base handling even when the window overrides ProcessMouse, so an
    // override can use this helper without calling itself.
    PgWin::ProcessMouse(rbHovered);
    kPressed.SetHandled(false);
    kReleased.SetHandled(false);
}

// Acts on the manager's shared events, so windows visited later in the same pass see the reduced
// state. Belongs at the end of a frame begun with ProcessMouseKeepingLeft, after the window's own
// test.
void PgWin::ConsumeLeftButton()
{
    UiWindowManager& kM = UiWindowManager::Get();
    UiButtonEvent& kPressed = kM.Pressed(UI_BUTTON_LEFT);
    UiButtonEvent& kReleased = kM.Released(UI_BUTTON_LEFT);
    kPressed.ConsumeIfHandled();
    kReleased.ConsumeIfHandled();
    kPressed.Consume();
    kReleased.Consume();
}

void PgWin::ProcessMouse(bool& rbHovered)
{
    UiWindowManager& kM = UiWindowManager::Get();
    const int32_t iPX = kM.GetPointerX();
    const int32_t iPY = kM.GetPointerY();
    // The raw notifications carry the address of the pointer position.
    const int32_t aiPointer[2] = {iPX, iPY};
    // The address is that of a local array and is valid only during this call. A handler that
    // needs the position later must copy the two values.
    const uintptr_t uiData = reinterpret_cast<uintptr_t>(aiPointer);

    // The point's test is made at most once while no handler runs: the tests read only where
    // the windows lie, which only a handler (a raw notification's, the hover's) may move. Every
    // window of every open tree is visited each frame, most of them hidden, so a hidden window
    // with no button event under way makes no test at all.
    bool bTested = false;
    bool bInside = false;
    const auto Inside = [&]() {
        if (!bTested)
        {
            bInside = IsPointInside(iPX, iPY);
            bTested = true;
        }
        return bInside;
    };
    // The order of the table is the order in which the notifications go out when several events
    // are set at once.
    const struct
    {
        UiButtonEvent* m_pkEvent;
        int m_iKind;
    } akRaw[] = {
        {&kM.Down(UI_BUTTON_LEFT), UI_RAW_LEFT_DOWN},
        {&kM.Pressed(UI_BUTTON_LEFT), UI_RAW_LEFT_PRESSED},
        {&kM.Pressed(UI_BUTTON_RIGHT), UI_RAW_RIGHT_PRESSED},
        {&kM.Released(UI_BUTTON_LEFT), UI_RAW_LEFT_RELEASED},
        {&kM.Released(UI_BUTTON_RIGHT), UI_RAW_RIGHT_RELEASED},
    };
    bool bAnyRaw = false;
    for (const auto& kRaw : akRaw)
        bAnyRaw = bAnyRaw || kRaw.m_pkEvent->IsSet();
    // This comes before the visibility, enable and capture checks, so a hidden or disabled window
    // under the pointer also sends raw notifications. Testing bAnyRaw first avoids the point test
    // on quiet frames.
    if (bAnyRaw && Inside())
    {
        for (const auto& kRaw : akRaw)
        {
            // Read again for each entry, because a handler called for an earlier entry may have
            // changed the event.
            if (kRaw.m_pkEvent->IsSet())
            {
                // The window's own handler first (a window that overrides OnEvent hears its own
                // presses), then its owner and its ancestors.
                OnEvent(kRaw.m_iKind, uiData, this);
                DispatchPhase(kRaw.m_iKind, uiData, 1);
                bTested = false;
            }
        }
    }

    // Looks at the window's own flags only, not at its parents or the capture. A window can
    // therefore report a hover here and still get no button below.
    if (IsVisible() && IsEnabled())
    {
        rbHovered = Inside();
        if (rbHovered)
        {
            OnMouseOver();
            bTested = false;
        }
    }
    if (!CanTakeInput())
        return;
    // Asked again because OnMouseOver may have moved the window; if nothing ran since the last
    // test, the stored answer is used.
    rbHovered = Inside();
    if (!rbHovered)
        return;

    PgWin* pkParent = GetParentWin();
    const uintptr_t uiSender = reinterpret_cast<uintptr_t>(this);
    // The sender's address travels as the second argument, and DispatchEvent casts it back for
    // OnChildMouse. A window without a window parent posts nothing.
    auto PostCode = [&](uintptr_t uiCode) {
        if (pkParent != nullptr)
            PostUiEvent(pkParent, UI_EVENT_CHILD_MOUSE, uiCode, uiSender);
    };
    if (kM.Down(UI_BUTTON_LEFT).IsSet())
    {
        if (IsEnabled())
            BringToFront();
        // Taking the event off here keeps the windows visited later, such as the siblings below
        // and the parent, from answering the same button.
        kM.Down(UI_BUTTON_LEFT).Consume();
        PostCode(UI_MOUSE_LEFT_HELD);
    }
    if (kM.Pressed(UI_BUTTON_LEFT).IsSet())
    {
        if (IsEnabled())
            BringToFront();
        kM.Pressed(UI_BUTTON_LEFT).Consume();
        PostCode(UI_MOUSE_LEFT_PRESSED);
    }
    if (kM.Pressed(UI_BUTTON_RIGHT).IsSet())
    {
        if (IsEnabled())
            BringToFront();
        kM.Pressed(UI_BUTTON_RIGHT).Consume();
        PostCode(UI_MOUSE_RIGHT_PRESSED);
    }
    // Releases are posted like presses but do not change the window order.
    if (kM.Released(UI_BUTTON_LEFT).IsSet())
    {
        kM.Released(UI_BUTTON_LEFT).Consume();
        PostCode(UI_MOUSE_LEFT_RELEASED);
    }
    if (kM.Released(UI_BUTTON_RIGHT).IsSet())
    {
        kM.Released(UI_BUTTON_RIGHT).Consume();
        PostCode(UI_MOUSE_RIGHT_RELEASED);
    }
    // The first opaque window to get here keeps the hover. Children come before their parent and
    // later siblings before earlier ones, so it goes to the uppermost one.
    if (GetMouseOpaque() && kM.GetHoveredWindow() == nullptr)
        kM.SetHoveredWindow(this);
}

void PgWin::CompactChildren(uint32_t uiMaxHoles)
{
    // The difference is the number of holes: 10 slots with 7 children have 3, which compacts at a
    // limit of 2 but not at 3.
    if (GetArrayCount() - GetChildCount() > uiMaxHoles)
        CompactChildArray();
}

bool PgWin::Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent, const char* pcName,
                   int32_t iID)
{
    SetX(iX);
    SetY(iY);
    SetWidth(uiWidth);
    SetHeight(uiHeight);
    SetName(pcName);
    SetID(iID);
    SetEnabled(true);
    SetVisible(true);
    // Attached last, so that the node update in AddChildWin already sees the position. Without a
    // parent no node update happens here.
    if (pkParent != nullptr)
        pkParent->AddChildWin(this);
    return true;
}

bool PgWin::HitTestLocal(int32_t iX, int32_t iY, int32_t& riOutX, int32_t& riOutY)
{
    // On a miss the two outputs keep their old values.
    if (!IsPointInside(iX, iY))
        return false;
    int32_t iLX = iX;
    int32_t iLY = iY;
    ScreenToLocal(iLX, iLY);
    riOutX = iLX - GetX();
    riOutY = iLY - GetY();
    return true;
}

bool PgWin::IsPointInside(int32_t iX, int32_t iY)
{
    // The parameters are copies, so they can be converted in place. A window of zero width or
    // height contains no point, and visibility plays no part.
    ScreenToLocal(iX, iY);
    return iX >= 0 && iX < GetWidth() && iY >= 0 && iY < GetHeight();
}

bool PgWin::AcceptDrop(UiDrag* pkDrag, int32_t iX, int32_t iY)
{
    PgWin* pkSource = pkDrag != nullptr ? pkDrag->m_pkSource : nullptr;
    // The alternative is asked only after CanDrop refuses. The source hears through the hook that
    // matches the answer; a drag without a source is still accepted.
    if (CanDrop(pkDrag, iX, iY))
    {
        if (pkSource != nullptr)
            pkSource->OnDropTaken(pkDrag);
        return true;
    }
    if (CanDropAlt(pkDrag, iX, iY))
    {
        if (pkSource != nullptr)
            pkSource->OnDropTakenAlt(pkDrag);
        return true;
    }
    return false;
}

bool PgWin::DropToChildren(UiDrag* pkDrag, int32_t iX, int32_t iY)
{
    // Starts at the last slot because later children are drawn above earlier ones, so the
    // uppermost window gets the drop first.
    int64_t iIndex = static_cast<int64_t>(GetArrayCount()) - 1;
    while (PgWin* pkChild = PrevChildWin(iIndex))
    {
        if (pkChild->OnDrop(pkDrag, iX, iY))
            return true;
    }
    return false;
}

bool PgWin::OnDrop(UiDrag* pkDrag, int32_t iX, int32_t iY)
{
    // The children are asked before the point test, since they may reach beyond this window's own
    // rectangle.
    if (DropToChildren(pkDrag, iX, iY))
        return true;
    if (!IsPointInside(iX, iY))
        return false;
    if (m_ucAcceptsDrops != 0)
    {
        // The result is ignored on purpose of routing: true from OnDrop means the search ends
        // here, not that the object was taken.
        AcceptDrop(pkDrag, iX, iY);
        return true;
    }
    // A shown, enabled window that takes no drops still stops the drop from reaching what lies
    // beneath it.
    return IsVisible() && IsEnabled();
}

void PgWin::PlaceNextTo()
{
    if (m_pkTooltipAnchor == nullptr)
        return;
    UiRect kAnchor;
    m_pkTooltipAnchor->GetScreenRect(kAnchor);
    int32_t iY = kAnchor.m_iTop - GetHeight();
    if (iY < 0)
        iY = 0;
    const int32_t iCentre = kAnchor.m_iLeft + (kAnchor.m_iRight - kAnchor.m_iLeft) / 2;
    const uint32_t uiHalf = UiWindowManager::Get().GetScreenWidth() / 2;
    // Screen 800 wide, tooltip 120 wide: an anchor from 100 to 139 has its centre at 119, left of
    // 400, so x is 139. An anchor from 700 to 739 gives 700 - 120 = 580. The cast of the half
    // keeps the comparison signed for a centre left of the screen.
    int32_t iX = iCentre < static_cast<int32_t>(uiHalf) ? kAnchor.m_iRight : kAnchor.m_iLeft - GetWidth();
    // All values so far are screen coordinates, while SetPosition expects them relative to the
    // parent window.
    if (PgWin* pkParent = GetParentWin())
        pkParent->ScreenToLocal(iX, iY);
    SetPosition(iX, iY);
    // The anchor serves one placement. Later calls do nothing until ShowTooltip sets it again, and
    // no pointer to the anchor window lingers.
    m_pkTooltipAnchor = nullptr;
}

void PgWin::ShowTooltip()
{
    if (m_pkTooltipWin == nullptr)
        return;
    // Without an own text the tooltip window keeps whatever content it had.
    if (m_spTooltipText)
        m_pkTooltipWin->SetTooltipContent(m_spTooltipText.get());
    m_pkTooltipWin->SetVisible(true);
    m_pkTooltipWin->SetTooltipAnchor(this);
    // Runs after the content is set and before PlaceNextTo, which reads the tooltip's size and
    // needs the anchor; a size changed in this hook is thus taken into account.
    m_pkTooltipWin->PrepareTooltip();
    m_pkTooltipWin->PlaceNextTo();
    UiWindowManager& kM = UiWindowManager::Get();
    kM.BringToFront(m_pkTooltipWin);
    kM.SetTooltipShown(m_pkTooltipWin);
}

void PgWin::BroadcastDown(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    uint32_t uiIndex = 0;
    while (PgWin* pkChild = NextChildWin(uiIndex))
    {
        pkChild->SendEvent(iKind, uiData, pkSender);
        pkChild->BroadcastDown(iKind, uiData, pkSender);
    }
}

void PgWin::BubbleUp(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    for (PgWin* pkWin = GetParentWin(); pkWin != nullptr; pkWin = pkWin->GetParentWin())
        pkWin->SendEvent(iKind, uiData, pkSender);
}

bool PgWin::IsSelfOrAncestorOf(const NiAVObject* pkObject) const
{
    // Walks through every kind of node, unlike GetParentWin, so quads and other plain children
    // count as well. A null object gives false.
    for (const NiAVObject* pkWalk = pkObject; pkWalk != nullptr; pkWalk = pkWalk->GetParent())
    {
        if (pkWalk == this)
            return true;
    }
    return false;
}

// Null at the root and also when the parent node is not a window; the upward walks in this class
// end there.
PgWin* PgWin::GetParentWin() const { return AsWindow(GetParent()); }

bool PgWin::IsShownWithParents() const
{
    for (const PgWin* pkWin = this; pkWin != nullptr; pkWin = pkWin->GetParentWin())
    {
        if (!pkWin->IsVisible())
            return false;
    }
    return true;
}

// Start with index 0; it is left just past the returned slot. The count is read on each call, so
// the array may change length between calls.
PgWin* PgWin::NextChildWin(uint32_t& ruiIndex) const
{
    const uint32_t uiCount = GetArrayCount();
    while (ruiIndex < uiCount)
    {
        PgWin* pkChild = AsWindow(GetAt(ruiIndex++));
        if (pkChild != nullptr)
            return pkChild;
    }
    return nullptr;
}

PgWin* PgWin::LastChildWin(uint32_t& ruiIndex) const
{
    // Testing before the decrement lets the unsigned counter end after slot 0 without wrapping.
    // When there is no child window, the caller's index stays untouched.
    for (uint32_t i = GetArrayCount(); i-- > 0;)
    {
        if (PgWin* pkChild = AsWindow(GetAt(i)))
        {
            ruiIndex = i;
            return pkChild;
        }
    }
    return nullptr;
}

PgWin* PgWin::PrevChildWin(int64_t& riIndex) const
{
    // The index is signed because it ends at -1 after slot 0. Callers start with the count minus
    // 1, which is already -1 for an empty array.
    while (riIndex >= 0)
    {
        PgWin* pkChild = AsWindow(GetAt(static_cast<uint32_t>(riIndex--)));
        if (pkChild != nullptr)
            return pkChild;
    }
    return nullptr;
}

void PgWin::AddChildWin(PgWin* pkChild)
{
    if (pkChild == nullptr)
        return;
    AttachChild(pkChild, false);
    // Lets the new child take over the properties above it, such as this window's alpha material.
    UpdateProperties();
    UpdateNode(0.0f, true);
}

NiRefPtr<PgWin> PgWin::RemoveChildWin(NiAVObject* pkChild)
{
    // The reference returned by the detach keeps the child alive until the caller has its own. A
    // child that is not a window is detached too, but the answer is null.
    NiRefPtr<NiAVObject> spChild = DetachChild(pkChild);
    return NiRefPtr<PgWin>(AsWindow(spChild.get()));
}

void PgWin::DestroyChildWindows()
{
    const uint32_t uiCount = GetArrayCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        PgWin* pkChild = AsWindow(GetAt(i));
        if (pkChild == nullptr)
            continue;
        // Keeps the window alive through DestroyWindow, so the pointer compared afterwards cannot
        // belong to a new object at the same address. The slot is emptied only if it still holds
        // this child.
        NiRefPtr<PgWin> spKeep(pkChild);
        UiWindowManager::Get().DestroyWindow(pkChild);
        if (GetAt(i) == pkChild)
            DetachChildAt(i);
    }
}

void PgWin::SetTooltipText(const char* pcText)
{
    // Null leaves the present text alone, while an empty string clears it. Other text is copied,
    // so the caller's buffer need not outlive the call.
    if (pcText == nullptr)
        return;
    m_spTooltipText.reset();
    const size_t uiLength = std::strlen(pcText);
    if (uiLength == 0)
        return;
    m_spTooltipText = std::make_unique<char[]>(uiLength + 1);
    std::memcpy(m_spTooltipText.get(), pcText, uiLength + 1);
}

void PgWin::DispatchEvent(int32_t iType, uintptr_t uiA, uintptr_t uiB)
{
    switch (iType)
    {
    // Close and destroy have no hook of their own here and reach only OnUiEvent.
    case 1:
    case 2:
        break;
    case 3:
        OnEvent3(uiA, uiB);
        break;
    case 4:
        OnEvent4(uiA, uiB);
        break;
    case 5:
        OnEvent5(uiA, uiB);
        break;
    case 6:
        OnEvent6(uiA, uiB);
        break;
    case 7:
        OnChildMouse(uiA, reinterpret_cast<PgWin*>(uiB));
        break;
    default:
        OnOtherEvent(iType, uiA, uiB);
        break;
    }
    // Runs on this window after the hook above, so the window must still exist when that hook
    // returns.
    OnUiEvent(iType, uiA, uiB);
}

bool PgWin::ProcessMouseTree(PgWin* pkWin)
{
    if (pkWin == nullptr)
        return false;
    // Handlers may drop the last other reference to the window; this one keeps it valid until its
    // own handling is done.
    NiRefPtr<PgWin> spKeep(pkWin);
    bool bAny = false;
    int64_t iIndex = static_cast<int64_t>(pkWin->GetArrayCount()) - 1;
    while (PgWin* pkChild = pkWin->PrevChildWin(iIndex))
    {
        // No early exit on a hover: every child is visited, since each does its own tests and
        // notifications.
        if (ProcessMouseTree(pkChild))
            bAny = true;
    }
    bool bHovered = false;
    pkWin->ProcessMouse(bHovered);
    return bAny || bHovered;
}

bool SendUiEventNow(PgWin* pkTarget, int32_t iType, uintptr_t uiA, uintptr_t uiB)
{
    // The pointer is looked up before it is used, so a target that is already gone gives false
    // instead of being called.
    if (!UiWindowManager::Get().IsAlive(pkTarget))
        return false;
    pkTarget->DispatchEvent(iType, uiA, uiB);
    return true;
}

PgWin* CreatePgWin(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent, const char* pcName,
                   int32_t iID)
{
    return CreateWindowOf<PgWin>(
        [&](PgWin& kWin) { return kWin.Create(iX, iY, uiWidth, uiHeight, pkParent, pcName, iID); });
}

bool RelayWin::Create(int32_t iX, int32_t iY, PgWin* pkParent)
{
    if (pkParent == nullptr)
        return false;
    // The 1 x 1 size does not limit the children: their mouse handling and drops are tested
    // against their own rectangles.
    return PgWin::Create(iX, iY, 1, 1, pkParent, nullptr, 0);
}

// Only this event type is handed on, directly and with unchanged arguments. The other types end at
// this window, and without a window parent the notification is dropped.
void RelayWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    if (PgWin* pkParent = GetParentWin())
        pkParent->OnEvent5(uiA, uiB);
}

RelayWin* CreateRelayWin(int32_t iX, int32_t iY, PgWin* pkParent)
{
    return CreateWindowOf<RelayWin>([&](RelayWin& kWin) { return kWin.Create(iX, iY, pkParent); });
}

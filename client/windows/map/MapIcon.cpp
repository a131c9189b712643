/*
 * Builds the marker windows of a map layer and moves, turns, shows and removes them. A marker's
 * window origin is its map point, and its picture is a child image centred there, so hit tests and
 * the NPC marks work from that centre. NPC markers refresh their quest mark in Update through a
 * pair of hooks shared by the whole file, so changed hooks also reach markers that already exist.
 * Removing or raising a marker goes through DetachChildWindow, whose returned reference keeps the
 * window alive while it has no parent.
 */
#include "client/windows/map/MapIcon.h"

#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "client/world/motion/DirectionHelpers.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiPoint3.h"

namespace
{
NpcQuestMarkHooks g_kNpcQuestMarkHooks;

// Serves the icon types whose Create takes just these four arguments; NPC icons need their marks
// as well and so call CreateWindowOf themselves.
template <class T>
T* CreateIconOf(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent)
{
    return CreateWindowOf<T>([&](T& kIcon) { return kIcon.Create(iX, iY, pkImage, pkParent); });
}
}  // namespace

void SetNpcQuestMarkHooks(const NpcQuestMarkHooks& kHooks)
{
    g_kNpcQuestMarkHooks = kHooks;
}

MapIcon::~MapIcon() = default;

// Fails on a null image before any window is made, since the size comes from the image's state 0.
bool MapIcon::Create(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent)
{
    if (pkImage == nullptr)
        return false;
    const uint32_t uiW = pkImage->GetStateWidth(0);
    const uint32_t uiH = pkImage->GetStateHeight(0);
    if (!PgWin::Create(iX, iY, uiW, uiH, pkParent, nullptr, 0))
        return false;
    // Offsets the picture by half its size plus one pixel, so a 16 x 16 image sits at (-9, -9).
    // The halves are cast to signed before negation because the sizes are unsigned.
    m_pkImage = CreateImageControl(-static_cast<int32_t>(uiW / 2) - 1, -static_cast<int32_t>(uiH / 2) - 1, pkImage,
                                   this, nullptr, 0);
    return true;
}

// Shifts the point by half the window size because the picture is centred on the origin: for a 16
// x 16 icon, (-8, -8) is tested as (0, 0).
bool MapIcon::IsPointInside(int32_t iX, int32_t iY)
{
    return PgWin::IsPointInside(iX + GetWidth() / 2, iY + GetHeight() / 2);
}

NpcMapIcon::~NpcMapIcon() = default;

// A null mark array gives a plain icon; otherwise it must hold kMarkCount entries, of which null
// ones leave their slot empty.
bool NpcMapIcon::CreateWithMarks(int32_t iX, int32_t iY, WinStateImage* pkImage, WinStateImage* const* ppkMarks,
                                 PgWin* pkParent)
{
    if (!MapIcon::Create(iX, iY, pkImage, pkParent))
        return false;
    if (ppkMarks == nullptr)
        return true;
    // Two thirds of the icon's height above its centre: a height of 24 gives -16.
    const int32_t iAbove = (-2 * static_cast<int32_t>(pkImage->GetStateHeight(0))) / 3;
    for (uint32_t i = 0; i < kMarkCount; ++i)
    {
        m_apkMarks[i] = CreateCenteredImage(ppkMarks[i], 0, iAbove, this);
        if (m_apkMarks[i] == nullptr)
            continue;
        m_apkMarks[i]->SetVisible(false);
        m_apkMarks[i]->SetEnabled(false);
    }
    return true;
}

void NpcMapIcon::Update(float fTime)
{
    // Refreshes only when more than one second has passed since the last refresh.
    if (!(fTime - m_fLastMarkUpdate > 1.0f))
        return;
    m_fLastMarkUpdate = fTime;
    if (m_apkMarks[0] == nullptr && m_apkMarks[1] == nullptr && m_apkMarks[2] == nullptr)
        return;
    // Hiding the marks before the lookups means that an NPC not found, or a state without a mark,
    // ends with none shown.
    for (PgWinImage* pkMark : m_apkMarks)
        if (pkMark != nullptr)
            pkMark->SetVisible(false);
    uint16_t usMobId = 0;
    // A negative handle means there is no NPC to look up, and it must be rejected before the cast
    // to 16 bits.
    if (m_iHandle < 0 || g_kNpcQuestMarkHooks.m_pfnFindNpc == nullptr ||
        !g_kNpcQuestMarkHooks.m_pfnFindNpc(static_cast<uint16_t>(m_iHandle), usMobId))
        return;
    uint32_t uiState = 0;
    if (g_kNpcQuestMarkHooks.m_pfnBestQuestState == nullptr ||
        !g_kNpcQuestMarkHooks.m_pfnBestQuestState(usMobId, uiState))
        return;
    PgWinImage* pkShown = nullptr;
    switch (uiState)
    {
        case 4:
        case 5:
            pkShown = m_apkMarks[1];
            break;
        case 6:
            pkShown = m_apkMarks[0];
            break;
        case 8:
            pkShown = m_apkMarks[2];
            break;
        default:
            break;
    }
    if (pkShown != nullptr)
        pkShown->SetVisible(true);
}

MapIcon* CreateMapIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent)
{
    return CreateIconOf<MapIcon>(iX, iY, pkImage, pkParent);
}

NpcMapIcon* CreateNpcMapIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, WinStateImage* const* ppkMarks,
                             PgWin* pkParent)
{
    return CreateWindowOf<NpcMapIcon>(
        [&](NpcMapIcon& kIcon) { return kIcon.CreateWithMarks(iX, iY, pkImage, ppkMarks, pkParent); });
}

PartyMapIcon* CreatePartyMapIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent)
{
    return CreateIconOf<PartyMapIcon>(iX, iY, pkImage, pkParent);
}

QuestBallIcon* CreateQuestBallIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent)
{
    return CreateIconOf<QuestBallIcon>(iX, iY, pkImage, pkParent);
}

QuestAreaIcon* CreateQuestAreaIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent)
{
    return CreateIconOf<QuestAreaIcon>(iX, iY, pkImage, pkParent);
}

PositionMapIcon* CreatePositionMapIcon(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent)
{
    return CreateIconOf<PositionMapIcon>(iX, iY, pkImage, pkParent);
}

// Centres the image on (iX, iY): a 20 x 10 image at (0, -16) is placed at (-11, -22).
PgWinImage* CreateCenteredImage(WinStateImage* pkImage, int32_t iX, int32_t iY, PgWin* pkParent)
{
    if (pkImage == nullptr)
        return nullptr;
    const auto iW = static_cast<int32_t>(pkImage->GetStateWidth(0));
    const auto iH = static_cast<int32_t>(pkImage->GetStateHeight(0));
    return CreateImageControl(iX - iW / 2 - 1, iY - iH / 2 - 1, pkImage, pkParent, nullptr, 0);
}

NiRefPtr<PgWin> DetachChildWindow(NiNode* pkNode, NiAVObject* pkChild)
{
    if (pkNode == nullptr || pkChild == nullptr)
        return nullptr;
    NiRefPtr<NiAVObject> spChild = pkNode->DetachChild(pkChild);
    // A child that is not a window has already been detached here, although null is returned.
    if (!spChild || !PgWin::IsWindow(spChild.get()))
        return nullptr;
    return NiRefPtr<PgWin>(static_cast<PgWin*>(spChild.get()));
}

void RemoveMapIcon(NiNode* pkLayer, PgWin* pkIcon)
{
    if (pkIcon == nullptr)
        return;
    // Keeps the icon valid after the layer drops its reference, as the pointer is still used
    // below.
    NiRefPtr<PgWin> spKeep(pkIcon);
    DetachChildWindow(pkLayer, pkIcon);
    UiWindowManager& kUi = UiWindowManager::Get();
    if (kUi.IsAlive(pkIcon))
        kUi.DestroyWindow(pkIcon);
}

// Detaches and adds the icon again to renew its place among the layer's children; if the detach
// returns nothing, it is not added.
void RaiseMapIcon(PgWin* pkLayer, PgWin* pkIcon)
{
    if (pkLayer == nullptr || pkIcon == nullptr)
        return;
    NiRefPtr<PgWin> spIcon = DetachChildWindow(pkLayer, pkIcon);
    if (spIcon)
        pkLayer->AddChildWin(spIcon.get());
}

// A direction with neither x nor y leaves the icon's present rotation unchanged, whatever its z.
void TurnMapIcon(PgWin* pkIcon, const NiPoint3& kDirection)
{
    if (pkIcon == nullptr || (kDirection.x == 0.0f && kDirection.y == 0.0f))
        return;
    NiMatrix3x3 kRotation;
    MakeLookRotation(NiPoint3(kDirection.x, -kDirection.y, -kDirection.z), kRotation);
    float afMatrix[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            afMatrix[r * 3 + c] = kRotation.m_afEntry[r][c];
    pkIcon->SetRotationMatrix(afMatrix);
}

void ShowMapControl(PgWin* pkControl, bool bShown)
{
    if (pkControl == nullptr)
        return;
    pkControl->SetEnabled(bShown);
    pkControl->SetVisible(bShown);
}

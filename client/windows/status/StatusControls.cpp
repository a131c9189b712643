/*
 * Turns named scene nodes into gauges, wipes and texts for the status windows. The picture or
 * rectangle of a node gives a position in the scene, from which the corner of the frame or parent
 * is subtracted to place the control. A missing node ends in null before a control is made, so
 * callers test the result or go through ShowIfPresent.
 */
#include "client/windows/status/StatusControls.h"

#include "client/ui/controls/GaugeBar.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/status/SweepGauge.h"

#include <algorithm>

GaugeBar* StatusGaugeAtNode(GameWindowBuild& kBuild, const char* pcNode, PgWin* pkParent, uint32_t uiFillKind)
{
    int32_t iX = 0;
    int32_t iY = 0;
    NiRefPtr<WinStateImage> spImage =
        CreateWinStateImage(kBuild.GetScene(), pcNode, iX, iY, FindUiTexture(kGameWinTexture));
    if (!spImage)
        return nullptr;
    GaugeBar* pkBar =
        CreateGaugeBar(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), spImage.get(), pkParent, uiFillKind);
    if (pkBar != nullptr)
        pkBar->SetEnabled(false);
    return pkBar;
}

SweepGauge* StatusWipeAtNode(GameWindowBuild& kBuild, const char* pcNode, PgWin* pkParent, int32_t iParentX,
                             int32_t iParentY)
{
    int32_t iX = 0;
    int32_t iY = 0;
    NiRefPtr<WinStateImage> spImage =
        CreateWinStateImage(kBuild.GetScene(), pcNode, iX, iY, FindUiTexture(kGameWinTexture));
    if (!spImage)
        return nullptr;
    // The caller passes the parent's scene corner because the parent may be a button inside the
    // frame: a node at (304, 45) over a button at (300, 40) puts the wipe at (4, 5).
    return CreateSweepGauge(iX - iParentX, iY - iParentY, spImage.get(), 0.0f, 360.0f, pkParent);
}

bool ReadStatusNodeRect(GameWindowBuild& kBuild, const char* pcNode, StatusNodeRect& rkOut)
{
    // A reused struct is reset first, so no rectangle of an earlier node is carried into this
    // lookup.
    rkOut = StatusNodeRect();
    return GetNodeScreenRect(kBuild.GetScene(), pcNode, rkOut.iX, rkOut.iY, rkOut.iW, rkOut.iH);
}

PgWinText* StatusTextAtRect(const StatusNodeRect& kRect, uint32_t uiFont, int32_t iAlign, int32_t iOriginX,
                            int32_t iOriginY, PgWin* pkParent)
{
    // Sizes are clamped before the cast: a width of -1 would otherwise become 4294967295 as an
    // unsigned value.
    PgWinText* pkText = CreateTextControl(kRect.iX - iOriginX, kRect.iY - iOriginY,
                                          static_cast<uint32_t>(std::max(kRect.iW, 0)),
                                          static_cast<uint32_t>(std::max(kRect.iH, 0)), FindUiFont(uiFont), pkParent,
                                          nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(iAlign);
    pkText->SetText("");
    pkText->SetEnabled(false);
    return pkText;
}

PgWinText* StatusTextAtNode(GameWindowBuild& kBuild, const char* pcNode, uint32_t uiFont, int32_t iAlign, int32_t iDx,
                            int32_t iDy, int32_t iOriginX, int32_t iOriginY, PgWin* pkParent)
{
    StatusNodeRect kRect;
    if (!ReadStatusNodeRect(kBuild, pcNode, kRect))
        return nullptr;
    // Only the corner moves; width and height stay, so the alignment works within an equally large
    // box.
    kRect.iX += iDx;
    kRect.iY += iDy;
    return StatusTextAtRect(kRect, uiFont, iAlign, iOriginX, iOriginY, pkParent);
}

void ShowIfPresent(PgWin* pkWin, bool bShown)
{
    if (pkWin != nullptr)
        pkWin->SetVisible(bShown);
}

/*
 * Builds chat controls from the named nodes of a scene and holds the background fade and the
 * pointer tests. Node positions are found on the screen; the builders subtract the frame's corner
 * and the container's offset, so a control lands relative to its parent. The scene, texture and
 * origin must therefore be set before a build call. A missing node gives a null control instead of
 * a partly built one. The fade keeps its delay and alpha from frame to frame and turns the alpha
 * into a smoother value for a material.
 */
#include "client/windows/chat/ChatWindowParts.h"

#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "engine/core/property/NiMaterialProperty.h"

#include <algorithm>
#include <cmath>

bool ChatSceneBuild::NodeRect(const char* pcNode, int32_t iContainerX, int32_t iContainerY, int32_t& riX,
                              int32_t& riY, int32_t& riW, int32_t& riH) const
{
    if (!GetNodeScreenRect(m_spScene.get(), pcNode, riX, riY, riW, riH))
        return false;
    // A node at screen x 300, with the frame's corner at 100 and the container at 50, gives 150.
    // Width and height stay as measured.
    riX -= m_iOriginX + iContainerX;
    riY -= m_iOriginY + iContainerY;
    return true;
}

PgWinImage* ChatSceneBuild::Image(const char* pcNode, PgWin* pkParent, int32_t iContainerX, int32_t iContainerY) const
{
    UiNodeImage kImage;
    if (!BuildUiNodeImage(m_spScene.get(), pcNode, m_pkTexture, kImage))
        return nullptr;
    return CreateImageControl(kImage.m_iX - m_iOriginX - iContainerX, kImage.m_iY - m_iOriginY - iContainerY,
                              kImage.m_spImage.get(), pkParent, nullptr, 0);
}

PgWinBut* ChatSceneBuild::Button(uintptr_t uiCommand, const char* pcNormal, const char* pcPressed,
                                 const char* pcHover, PgWin* pkParent, int32_t iContainerX,
                                 int32_t iContainerY) const
{
    UiNodeImage kImage;
    if (!BuildUiNodeImage(m_spScene.get(), pcNormal, m_pkTexture, kImage))
        return nullptr;
    // The order fixes the state numbers: normal first, then pressed, then hover. A null name is
    // skipped, but a named node that is missing fails the whole button.
    for (const char* pcState : {pcPressed, pcHover})
        if (pcState != nullptr && !AddUiNodeState(kImage.m_spImage.get(), m_spScene.get(), pcState))
            return nullptr;
    return CreateButtonControl(kImage.m_iX - m_iOriginX - iContainerX, kImage.m_iY - m_iOriginY - iContainerY,
                               kImage.m_spImage.get(), pkParent, uiCommand, nullptr, 0);
}

ListRowBut* ChatSceneBuild::Toggle(uintptr_t uiCommand, const char* pcOff, const char* pcOn, PgWin* pkParent,
                                   int32_t iContainerX, int32_t iContainerY) const
{
    UiNodeImage kImage;
    if (!BuildUiNodeImage(m_spScene.get(), pcOff, m_pkTexture, kImage) ||
        !AddUiNodeState(kImage.m_spImage.get(), m_spScene.get(), pcOn))
        return nullptr;
    return CreateListRowBut(kImage.m_iX - m_iOriginX - iContainerX, kImage.m_iY - m_iOriginY - iContainerY,
                            kImage.m_spImage.get(), pkParent, uiCommand, 0);
}

PgWinText* ChatSceneBuild::TextAt(const char* pcNode, const char* pcText, int32_t iAlign, PgWin* pkParent,
                                  int32_t iContainerX, int32_t iContainerY) const
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!NodeRect(pcNode, iContainerX, iContainerY, iX, iY, iW, iH))
        return nullptr;
    // A negative size would turn into a huge number in the unsigned cast, so it is raised to 0
    // first.
    PgWinText* pkText = CreateTextControl(iX, iY, static_cast<uint32_t>(std::max(iW, 0)),
                                          static_cast<uint32_t>(std::max(iH, 0)), FindUiFont(0), pkParent, nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(iAlign);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
    return pkText;
}

PgWinText* CreateFillText(PgWin* pkWin, uint32_t uiFont, int32_t iAlign, const char* pcText)
{
    if (pkWin == nullptr)
        return nullptr;
    // The size is the window's at this moment; a later resize of the window is not followed here.
    PgWinText* pkText = CreateTextControl(0, 0, static_cast<uint32_t>(std::max(pkWin->GetWidth(), 0)),
                                          static_cast<uint32_t>(std::max(pkWin->GetHeight(), 0)), FindUiFont(uiFont),
                                          pkWin, nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(iAlign);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
    return pkText;
}

NiRefPtr<NiMaterialProperty> MakeChatMaterial()
{
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    const NiColorRGB kWhite(1.0f, 1.0f, 1.0f);
    spMaterial->SetAmbientColor(kWhite);
    spMaterial->SetDiffuseColor(kWhite);
    spMaterial->SetEmittance(kWhite);
    spMaterial->SetAlpha(1.0f);
    // Raised after the values are set, so that a reader comparing revision numbers sees the
    // change.
    spMaterial->IncrementRevisionID();
    return spMaterial;
}

void AttachChatMaterial(PgWin* pkWin, NiMaterialProperty* pkMaterial)
{
    if (pkWin == nullptr || pkMaterial == nullptr)
        return;
    pkWin->AttachProperty(pkMaterial);
    // An attached property reaches the geometry below the node when the property state is passed
    // down again.
    pkWin->UpdateProperties();
}

bool ChatBackgroundFade::Step(bool bHovered, bool bResizing, float fStep, float fDelayRate)
{
    if (bHovered)
    {
        // With a rate of 2 and steps of 0.1 s the delay of 1 lasts about five frames; the alpha
        // then gains 0.2 a frame.
        if (m_fHoverDelay > 0.0f)
            m_fHoverDelay -= fDelayRate * fStep;
        if (m_fHoverDelay <= 0.0f)
        {
            m_fAlpha = std::min(m_fAlpha + 2.0f * fStep, 1.0f);
            return true;
        }
        return m_fAlpha > 0.0f;
    }
    // A resize can carry the pointer off the window; the alpha is held until it ends.
    if (bResizing)
        return m_fAlpha > 0.0f;
    if (m_fAlpha > 0.0f)
    {
        m_fAlpha -= 2.0f * fStep;
        if (m_fAlpha <= 0.0f)
        {
            m_fAlpha = 0.0f;
            // Restored at the end of a fade, so a pointer that returns in mid-fade brightens the
            // background at once.
            m_fHoverDelay = 1.0f;
            return false;
        }
        return true;
    }
    // Leaving during the countdown ends here, and the delay keeps what was left of it.
    return false;
}

float ChatBackgroundFade::MaterialAlpha() const
{
    if (m_fAlpha >= 1.0f)
        return 1.0f;
    // A quarter of a sine wave: alpha 0.5 gives about 0.71, so the background is clearly seen
    // early in the fade.
    return std::sin(m_fAlpha * 3.14159265f / 2.0f);
}

bool PointerOnWindowCorner(const PgWin* pkWin)
{
    if (pkWin == nullptr)
        return false;
    const UiWindowManager& kUi = UiWindowManager::Get();
    int32_t iX = kUi.GetPointerX();
    int32_t iY = kUi.GetPointerY();
    // Changes both coordinates in place; the tests below are in the window's own pixels.
    pkWin->ScreenToLocal(iX, iY);
    const int32_t iW = pkWin->GetWidth();
    const int32_t iH = pkWin->GetHeight();
    const bool bLeft = iX >= 0 && iX < 14;
    const bool bRight = iX >= iW - 14 && iX < iW;
    const bool bTop = iY >= 0 && iY < 14;
    const bool bBottom = iY >= iH - 14 && iY < iH;
    // A corner needs a hit in both directions. In a window 200 wide the right strip is 186 to 199,
    // and the middle of a side does not count.
    return (bLeft || bRight) && (bTop || bBottom);
}

bool PointerOverWindow(PgWin* pkWin)
{
    if (pkWin == nullptr || !pkWin->IsShownWithParents())
        return false;
    const UiWindowManager& kUi = UiWindowManager::Get();
    return pkWin->IsPointInside(kUi.GetPointerX(), kUi.GetPointerY());
}

/*
 * Draws a mouse cursor as a textured quad laid out in fractions of the default render target.
 * SetImage builds the quad when there is none, and afterwards only swaps the texture in the shared
 * texturing property. SetPosition and Move keep the position in whole pixels, and
 * UpdateScreenPosition turns it into the quad's translation. Draw renders the quad while the show
 * count is at least 1.
 */
#include "engine/core/screen/NiCursor.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/property/NiTexturingProperty.h"

namespace
{
// How cursor images are kept by the renderer: true colour, binary alpha, no mipmaps.
constexpr NiTextureFormatPrefs kCursorTexturePrefs{NiTextureFormatPrefs::TRUE_COLOR_32,
                                                   NiTextureFormatPrefs::ALPHA_BINARY, NiTextureFormatPrefs::MIP_NO};
} // namespace

// A null renderer is tolerated: GetTargetSize then fails and Draw does nothing.
NiCursor::NiCursor(NiRenderer* pkRenderer) : m_spRenderer(pkRenderer) {}

// Members go in reverse order: quad, texturing property, texture, alpha property, renderer.
NiCursor::~NiCursor() = default;

bool NiCursor::GetTargetSize(float& rfWidth, float& rfHeight) const
{
    const NiRenderTargetGroup* pkGroup = m_spRenderer ? m_spRenderer->GetDefaultRenderTargetGroup() : nullptr;
    if (pkGroup == nullptr)
        return false;
    const uint32_t uiWidth = pkGroup->GetWidth(0);
    const uint32_t uiHeight = pkGroup->GetHeight(0);
    // Callers divide by these sizes, so a zero dimension counts as failure. The output arguments
    // are written only on success.
    if (uiWidth == 0 || uiHeight == 0)
        return false;
    rfWidth = float(uiWidth);
    rfHeight = float(uiHeight);
    return true;
}

int32_t NiCursor::Show(bool bShow)
{
    // The calls nest: after two hiding calls it takes two showing calls to get back to the same
    // count.
    m_iShowCount += bShow ? 1 : -1;
    return m_iShowCount;
}

bool NiCursor::SetPosition(float /*fTime*/, int32_t iX, int32_t iY)
{
    // The position is not checked against the limits that Move respects. True reports a changed
    // position, even when there is no quad yet to move.
    if (iX == m_iX && iY == m_iY)
        return false;
    m_iX = iX;
    m_iY = iY;
    UpdateScreenPosition();
    return true;
}

bool NiCursor::Move(float /*fTime*/, int32_t iDX, int32_t iDY)
{
    bool bMovedX = false;
    // Each axis is tested on its own, with the minimum inclusive and the maximum exclusive. A step
    // that would leave the range is dropped, not clamped: with a maximum of 800, x = 790 moves by
    // 5 to 795, but a step of 10 leaves it at 790.
    if ((iDX < 0 && m_iX + iDX >= m_iMinX) || (iDX > 0 && m_iX + iDX < m_iMaxX))
    {
        m_iX += iDX;
        bMovedX = true;
    }
    if ((iDY < 0 && m_iY + iDY >= m_iMinY) || (iDY > 0 && m_iY + iDY < m_iMaxY))
    {
        m_iY += iDY;
        UpdateScreenPosition();
        return true;
    }
    // Reached when y did not move; a change in x alone still has to be carried to the quad.
    if (bMovedX)
        UpdateScreenPosition();
    return bMovedX;
}

void NiCursor::Draw()
{
    if (m_iShowCount < 1 || !m_spRenderer)
        return;
    // The quad's coordinates are screen fractions, so the screen-space camera is set up before it
    // is rendered.
    if (m_spRenderer->IsDrawingAllowed())
        m_spRenderer->SetScreenSpaceCameraData(nullptr);
    if (m_spScreenQuad)
        m_spScreenQuad->RenderImmediate(m_spRenderer.get());
}

bool NiCursor::UpdateScreenPosition()
{
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    if (!m_spScreenQuad || !GetTargetSize(fWidth, fHeight))
        return false;
    // Pixel 400 on a target 800 wide becomes 0.5. The size is asked for on each call, so a resized
    // target is respected at the next move.
    m_spScreenQuad->SetTranslate(float(m_iX) / fWidth, float(m_iY) / fHeight, 0.5f);
    m_spScreenQuad->Update(0.0f);
    return true;
}

bool NiCursor::SetImage(const char* pcFileName)
{
    // If loading fails, the second overload is not reached and the current image stays.
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromFile(pcFileName, kCursorTexturePrefs, false);
    return spTexture && SetImage(spTexture.get());
}

bool NiCursor::SetImage(NiSourceTexture* pkTexture)
{
    if (pkTexture == nullptr)
        return false;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    // The quad is laid out in fractions of the target: without one there is nothing to place.
    if (!m_spScreenQuad && !GetTargetSize(fWidth, fHeight))
        return false;

    // The checks that can fail are done, so a rejected call leaves the previous image untouched.
    m_spTexture = pkTexture;
    if (!m_spTexProp)
        m_spTexProp = new NiTexturingProperty;
    m_spTexProp->SetBaseTexture(m_spTexture.get());
    // Nearest filtering keeps the cursor's pixels sharp, and replace mode shows the texture's own
    // colours.
    m_spTexProp->SetBaseMapParamB(NiTexturingProperty::FILTER_NEAREST);
    m_spTexProp->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);

    // Width and height were filled in above only if the quad was missing, so they may be used only
    // inside this block.
    if (!m_spScreenQuad)
    {
        if (!m_spAlpha)
        {
            m_spAlpha = new NiAlphaProperty;
            m_spAlpha->SetAlphaBlending(true);
        }
        NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1);
        const int iPolygon = spData->InsertPolygon(4, 0, nullptr);
        // The rectangle is shifted by the hot spot so that this point, not the corner, lies at the
        // cursor position: a hot spot of 8 on a target 800 wide puts the left edge at -0.01.
        spData->SetRectangle(iPolygon, -float(m_uiHotSpotX) / fWidth, -float(m_uiHotSpotY) / fHeight,
                             float(kCursorPixels) / fWidth, float(kCursorPixels) / fHeight);
        spData->UpdateBound();
        spData->SetTextureRect(iPolygon, 0, 0.0f, 0.0f, 1.0f, 1.0f);
        m_spScreenQuad = new NiScreenElements(spData.get());
        m_spScreenQuad->AttachProperty(m_spTexProp.get());
        m_spScreenQuad->AttachProperty(m_spAlpha.get());
        // Applies a position that was set before the quad existed.
        m_spScreenQuad->SetTranslate(float(m_iX) / fWidth, float(m_iY) / fHeight, 0.5f);
    }

    m_uiImageWidth = m_spTexture->GetWidth();
    m_uiImageHeight = m_spTexture->GetHeight();
    // Needed on both paths: a new quad has to take up its translation, and an existing one has to
    // pick up the changed texture.
    m_spScreenQuad->Update(0.0f);
    m_spScreenQuad->UpdateProperties();
    return true;
}

void NiCursor::GetDebugLines(DebugLineArray& kLines) const
{
    kLines.Add(ViewerStringHeader(NiCursor::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUInt("m_uiFlags", m_uiFlags));
    kLines.Add(ViewerStringUInt("m_uiHotSpotX", m_uiHotSpotX));
    kLines.Add(ViewerStringUInt("m_uiHotSpotY", m_uiHotSpotY));
    // Texture and quad add their own lines only once an image has been set.
    if (m_spTexture)
        m_spTexture->GetDebugLines(kLines);
    if (m_spScreenQuad)
        m_spScreenQuad->GetDebugLines(kLines);
}

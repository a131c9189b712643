/*
 * Darkens the screen with one textured black quad whose alpha follows a countdown. Start sets the
 * remaining and fade times and builds the quad, Update subtracts the time passed since its
 * previous call and rewrites the quad's colours, and Draw renders whatever quad exists. The quad
 * pointer is the shared switch: Update clears it when time runs out, and drawing, ending early and
 * reading the alpha then do nothing or give 0.
 */
#include "client/ui/controls/BlindOverlay.h"

#include "client/app/helpers/ResourcePaths.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint16_t kOverlayAlphaFlags = 207;
constexpr float kStartAlpha = 0.1f;

// The cast relies on BuildQuad having made the quad's model data as NiScreenElementsData; the quad
// must not be null.
NiScreenElementsData* QuadData(NiScreenElements* pkQuad)
{
    return static_cast<NiScreenElementsData*>(pkQuad->GetModelData());
}
}

const char* GetEffectFolderPath() { return GetResEffectPath(); }

void BlindOverlay::BuildQuad()
{
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, true, 1, 1, 1, 4, 4, 2, 2));
    // Update later addresses this polygon as 0, so it has to stay the first one inserted.
    const int iHandle = spData->InsertPolygon(4);
    spData->SetRectangle(iHandle, 0.0f, 0.0f, 1.0f, 1.0f);
    spData->UpdateBound();
    // The coordinates run past 0 to 1, so the picture itself fills only the middle fifth of the
    // quad's width and about 29% to 71% of its height.
    spData->SetTextureRect(iHandle, 0, -2.0f, -0.7f, 3.0f, 1.7f);
    spData->SetColors(iHandle, NiColorRGBA(0.0f, 0.0f, 0.0f, kStartAlpha));

    m_spQuad = new NiScreenElements(spData.get());
    NiVertexColorProperty* pkVertexColor = new NiVertexColorProperty();
    pkVertexColor->SetSourceMode(1);
    pkVertexColor->SetLightingMode(0);
    m_spQuad->AttachProperty(pkVertexColor);
    NiAlphaProperty* pkAlpha = new NiAlphaProperty();
    pkAlpha->SetFlags(kOverlayAlphaFlags);
    m_spQuad->AttachProperty(pkAlpha);
    NiTexturingProperty* pkTexturing = new NiTexturingProperty(MakePath(GetEffectFolderPath(), kBlindEffectTexture));
    pkTexturing->SetBaseMapParamA(0);
    pkTexturing->SetBaseMapParamB(0);
    pkTexturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    m_spQuad->AttachProperty(pkTexturing);
    m_spQuad->UpdateProperties();
    m_spQuad->Update(0.0f, true);
}

bool BlindOverlay::Start(float fDuration, float fFadeTime)
{
    m_fRemaining = fDuration;
    m_fFadeTime = fFadeTime;
    // Zero means no update yet: the first Update takes its own time as the baseline, so no time is
    // lost between Start and that call.
    m_fLastUpdate = 0.0f;
    BuildQuad();
    m_ucActive = 1;
    return true;
}

void BlindOverlay::Update(float fTime)
{
    if (!(m_fRemaining > 0.0f))
    {
        m_spQuad = nullptr;
        m_fLastUpdate = 0.0f;
        m_ucActive = 0;
        return;
    }
    if (m_fLastUpdate == 0.0f)
        m_fLastUpdate = fTime;
    m_fRemaining -= fTime - m_fLastUpdate;
    m_fLastUpdate = fTime;
    if (!m_spQuad || !(m_fFadeTime > m_fRemaining))
        return;
    // With a fade time of 4, alpha is about 0.2 as the fade begins, 0.6 with 2 left and 1 at the
    // end.
    const float fT = std::clamp((m_fFadeTime - m_fRemaining + 1.0f) / (m_fFadeTime + 1.0f), 0.0f, 1.0f);
    NiScreenElementsData* pkData = QuadData(m_spQuad.get());
    pkData->SetColors(0, NiColorRGBA(0.0f, 0.0f, 0.0f, fT));
    if (fT > 0.88f)
    {
        const float fS = std::sqrt(fT);
        float fX = 0.0f;
        float fY = 0.0f;
        float fW = 0.0f;
        float fH = 0.0f;
        // The growth starts from the current rectangle, so it adds up over calls; the shift is
        // half the added size, which keeps the centre in place.
        pkData->GetRectangle(0, fX, fY, fW, fH);
        pkData->SetRectangle(0, fX - 0.275f * fS, fY - 0.125f * fS, fW + 0.55f * fS, fH + 0.25f * fS);
        pkData->UpdateBound();
    }
    m_spQuad->Update(fTime, true);
}

void BlindOverlay::EndSoon()
{
    if (!m_spQuad || m_fFadeTime < 1.0f || m_fRemaining < 1.0f)
        return;
    // Must be computed before the fade time is overwritten. Fade 4 with 2 left becomes 0.5 of 1;
    // with 10 left it becomes 1, a whole fade in one second.
    m_fRemaining = std::min(m_fRemaining, m_fFadeTime) / m_fFadeTime;
    m_fFadeTime = 1.0f;
}

void BlindOverlay::Draw(NiRenderer* pkRenderer)
{
    if (!m_spQuad || pkRenderer == nullptr)
        return;
    if (pkRenderer->GetFrameState() == NiRenderer::FRAMESTATE_INSIDE_FRAME && pkRenderer->IsRenderTargetGroupActive())
        pkRenderer->SetScreenSpaceCameraData(nullptr);
    m_spQuad->RenderImmediate(pkRenderer);
}

float BlindOverlay::GetAlpha() const
{
    if (!m_spQuad)
        return 0.0f;
    // SetColors gives the whole polygon one colour, so the first vertex speaks for all of them.
    const NiColorRGBA* pkColors = QuadData(m_spQuad.get())->GetColors();
    return pkColors != nullptr ? pkColors[0].a : 0.0f;
}

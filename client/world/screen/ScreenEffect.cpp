/*
 * Builds and draws one full-screen pass: a texture wrapped as a render target, and a quad whose
 * shader reads that texture as map 0. Create and CreateFromTexture check what is needed and hand
 * over to BuildOver, which stores its results only after the last step that can fail. Once the
 * effect is created, SetTexture and Resize swap the texture under the same target group and quad
 * instead of building new ones. The renderer is looked up when needed and never kept.
 */
#include "client/world/screen/ScreenEffect.h"

#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiTexturingShaderMap.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/renderer/NiShader.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/core/texture/NiTextureFormatPrefs.h"

#include <memory>

namespace
{
// Passed both when asking for the shader and when applying it, so the support check and the build
// look for the same implementation.
constexpr uint32_t kAnyImplementation = 0xFFFFFFFFu;

bool ShaderExists(const char* pcName)
{
    ShaderFactory* pkFactory = ShaderFactory::GetInstance();
    if (pkFactory == nullptr || pcName == nullptr)
        return false;
    // A shader made for the question alone is held for it and let go: an effect that is never
    // created would otherwise leave it behind.
    const NiRefPtr<NiShader> spShader(pkFactory->RetrieveShader(pcName, kAnyImplementation, false));
    return spShader != nullptr;
}

// Makes a fresh map for each call, since the texturing property takes over the one it is given.
// Clamping on both axes keeps bilinear sampling at the screen's border from blending in texels of
// the opposite edge.
std::unique_ptr<NiTexturingShaderMap> ShaderMapOf(NiRenderedTexture* pkTexture)
{
    return std::make_unique<NiTexturingShaderMap>(pkTexture, 0, NiTexturingMap::CLAMP_S_CLAMP_T,
                                                  NiTexturingMap::FILTER_BILERP, 0);
}
}  // namespace

// Support is decided once, here, and this class does not ask again. The shader factory must
// therefore know the shader before the effect is constructed.
CScreenEffect::CScreenEffect(const char* pcName, bool bEnabled)
    : m_bSupported(ShaderExists(pcName)), m_bEnabled(bEnabled), m_kName(pcName != nullptr ? pcName : "")
{
}

CScreenEffect::~CScreenEffect() = default;

void CScreenEffect::Init()
{
    // Create is virtual, so a derived effect's own version runs here. Its result replaces the
    // flag, so a failure also marks an effect created earlier as not created.
    m_bCreated = Create(0, 0);
}

NiRefPtr<NiRenderedTexture> CScreenEffect::MakeTexture(uint32_t uiWidth, uint32_t uiHeight)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr)
        return nullptr;
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::TRUE_COLOR_32;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_DEFAULT;
    return NiRenderedTexture::Create(uiWidth, uiHeight, pkRenderer, kPrefs);
}

bool CScreenEffect::Create(uint32_t uiWidth, uint32_t uiHeight)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (!m_bSupported || pkRenderer == nullptr)
        return false;
    const NiRenderTargetGroup* pkBack = pkRenderer->GetDefaultRenderTargetGroup();
    if (pkBack == nullptr)
        return false;
    // Each zero is replaced on its own: Create(0, 256) with an 800 x 600 back buffer gives an 800
    // x 256 texture.
    if (uiWidth == 0)
        uiWidth = pkBack->GetWidth(0);
    if (uiHeight == 0)
        uiHeight = pkBack->GetHeight(0);
    NiRefPtr<NiRenderedTexture> spTexture = MakeTexture(uiWidth, uiHeight);
    if (!spTexture)
        return false;
    if (!BuildOver(spTexture.get()))
        return false;
    m_bCreated = true;
    return true;
}

bool CScreenEffect::CreateFromTexture(NiRenderedTexture* pkTexture)
{
    if (!m_bSupported || pkTexture == nullptr || NiRenderer::GetCurrent() == nullptr)
        return false;
    if (!BuildOver(pkTexture))
        return false;
    m_bCreated = true;
    return true;
}

// The callers have already checked that the renderer and the texture exist; neither is tested
// again here. The members are left alone until everything has succeeded, so a failed build keeps
// whatever the effect held before.
bool CScreenEffect::BuildOver(NiRenderedTexture* pkTexture)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    const NiRenderTargetGroup* pkBack = pkRenderer->GetDefaultRenderTargetGroup();
    const uint32_t uiWidth = pkTexture->GetWidth();
    const uint32_t uiHeight = pkTexture->GetHeight();
    // The back buffer's depth buffer serves a target of its size; smaller ones need none.
    const bool bBackSize = pkBack != nullptr && pkBack->GetWidth(0) == uiWidth && pkBack->GetHeight(0) == uiHeight;
    NiRefPtr<NiRenderTargetGroup> spGroup = NiRenderTargetGroup::Create(pkTexture->GetBuffer(), pkRenderer, bBackSize, false);
    if (!spGroup)
        return false;

    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1));
    const int iHandle = spData->InsertPolygon(4);
    // Position and texture coordinates both run from 0 to 1, so the quad covers the whole target
    // at any size and shows the full texture once.
    spData->SetRectangle(iHandle, 0.0f, 0.0f, 1.0f, 1.0f);
    spData->SetTextureRect(iHandle, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    spData->UpdateBound();
    NiRefPtr<NiScreenElements> spQuad(new NiScreenElements(spData.get()));
    if (!ShaderFactory::ApplyShaderByName(spQuad.get(), m_kName.c_str(), kAnyImplementation))
        return false;
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetShaderMap(0, ShaderMapOf(pkTexture));
    spQuad->AttachProperty(spTexturing.get());
    // The quad hangs in no scene graph that would update it, so this is done by hand.
    // UpdateProperties has to come after AttachProperty, or the quad would be drawn without its
    // shader map.
    spQuad->Update(0.0f);
    spQuad->UpdateEffects();
    spQuad->UpdateProperties();

    m_spTexture = pkTexture;
    m_spTargetGroup = spGroup;
    m_spQuad = spQuad;
    m_spTexturing = spTexturing;
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    return true;
}

// Only the device data goes; the reference, the target group and the created flag stay as they
// are.
void CScreenEffect::ReleaseTexture()
{
    if (m_spTexture && NiRenderer::GetCurrent() != nullptr)
        NiRenderer::GetCurrent()->PurgeTexture(m_spTexture.get());
}

bool CScreenEffect::Render(NiRenderTargetGroup* pkTarget)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (!m_bCreated || !m_spQuad || pkRenderer == nullptr || pkTarget == nullptr)
        return false;
    // One target group can be in use at a time, so one left open, such as the scene's, is closed
    // before the next begins.
    if (pkRenderer->IsRenderTargetGroupActive())
        pkRenderer->EndUsingRenderTargetGroup();
    if (!pkRenderer->BeginUsingRenderTargetGroup(pkTarget, 0))
        return false;
    pkRenderer->SetScreenSpaceCameraData(nullptr);
    m_spQuad->RenderImmediate(pkRenderer);
    // The back buffer's group stays open, so later drawing can go on top of the result. Another
    // target is closed so that its texture can be read by the next pass.
    if (pkTarget != pkRenderer->GetDefaultRenderTargetGroup())
        pkRenderer->EndUsingRenderTargetGroup();
    return true;
}

void CScreenEffect::SetShaderMap(uint32_t uiIndex, NiRenderedTexture* pkTexture)
{
    if (!m_spTexturing)
        return;
    m_spTexturing->SetShaderMap(uiIndex, ShaderMapOf(pkTexture));
    if (m_spQuad)
        m_spQuad->UpdateProperties();
}

bool CScreenEffect::SetTexture(NiRenderedTexture* pkTexture)
{
    if (pkTexture == nullptr)
        return false;
    if (!m_bCreated)
        return CreateFromTexture(pkTexture);
    m_spTexture = pkTexture;
    // Only the buffer inside the group is exchanged; the group object stays the same, so pointers
    // from GetRenderTargetGroup remain good.
    m_spTargetGroup->AttachBuffer(pkTexture->GetBuffer(), 0);
    SetShaderMap(0, pkTexture);
    m_uiWidth = pkTexture->GetWidth();
    m_uiHeight = pkTexture->GetHeight();
    return true;
}

bool CScreenEffect::Resize(uint32_t uiWidth, uint32_t uiHeight)
{
    if (!m_bCreated)
        return Create(uiWidth, uiHeight);
    if (uiWidth == m_uiWidth && uiHeight == m_uiHeight)
        return true;
    NiRefPtr<NiRenderedTexture> spTexture = MakeTexture(uiWidth, uiHeight);
    if (!spTexture)
        return false;
    // SetTexture takes its own reference before the local one goes. If making the texture failed
    // above, the old one is still in place and in use.
    return SetTexture(spTexture.get());
}

// The quad keeps the shader it was built with. The stored name is read again only when BuildOver
// runs, and the support flag still answers for the constructor's name.
void CScreenEffect::SetName(const char* pcName)
{
    if (m_bCreated && pcName != nullptr)
        m_kName = pcName;
}

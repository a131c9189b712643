/*
 * Sets up a camera, a square texture and a target group over that texture's buffer, then draws a
 * scene into them in a complete renderer frame. Create is the only way to obtain an object and
 * returns it only with its graphics resources ready; the scene must be set before Render does
 * anything. Render temporarily swaps two things shared beyond the object, the outline camera and
 * the renderer's sorter, and puts both back before returning true.
 */
#include "client/app/helpers/RenderToTexture.h"

#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "engine/core/scene/culling/NiAccumulator.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/core/texture/NiTextureFormatPrefs.h"
#include "platform/os/OsServices.h"

namespace
{
// The largest side is 1 << 12 = 4096 pixels; exponent 0 gives 1 x 1.
constexpr uint32_t kMaxSizeExponent = 12;
constexpr uint32_t kClearAll = 7;  // colour, depth and stencil

// One set of hooks for all objects, constructed on first use; both functions start empty, so
// Render tests them before calling.
RenderToTexture::OutlineCameraHooks& OutlineHooks()
{
    static RenderToTexture::OutlineCameraHooks s_kHooks;
    return s_kHooks;
}
}  // namespace

void RenderToTexture::SetOutlineCameraHooks(OutlineCameraHooks kHooks)
{
    OutlineHooks() = std::move(kHooks);
}

// The culler receives a bare pointer to the visible set, so the set must be declared before it: it
// is then built first and destroyed last.
RenderToTexture::RenderToTexture()
    : m_spCamera(new NiCamera), m_pkVisible(std::make_unique<NiVisibleSet>(128)),
      m_pkCuller(std::make_unique<NiSceneCuller>(m_pkVisible.get()))
{
    m_spCamera->SetTranslate(0.0f, 0.0f, -100.0f);
    m_spCamera->Update(0.0f);
    m_spCamera->LookAtPoint(NiPoint3(0.0f, 0.0f, 100.0f), NiPoint3(0.0f, -1.0f, 0.0f));
    // The view spans 31 units across and 33 down, mapped onto a square texture.
    m_spCamera->SetFrustum(NiViewFrustum(-15.5f, 15.5f, 16.5f, -16.5f, 0.01f, 10000.0f, true));
    m_spCamera->Update(0.0f);
}

RenderToTexture::~RenderToTexture()
{
    m_spScene = nullptr;
    m_spTargetGroup = nullptr;
    m_spTexture = nullptr;
    m_spRenderer = nullptr;
    m_spCamera = nullptr;
}

std::unique_ptr<RenderToTexture> RenderToTexture::Create(NiRenderer* pkRenderer, uint32_t uiSizeExponent)
{
    if (pkRenderer == nullptr || uiSizeExponent > kMaxSizeExponent)
        return nullptr;
    std::unique_ptr<RenderToTexture> pkObject(new RenderToTexture);
    pkObject->m_spRenderer = pkRenderer;
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::TRUE_COLOR_32;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_DEFAULT;
    const uint32_t uiSide = 1u << uiSizeExponent;
    pkObject->m_spTexture = NiRenderedTexture::Create(uiSide, uiSide, pkRenderer, kPrefs);
    if (!pkObject->m_spTexture)
        return nullptr;
    pkObject->m_spTargetGroup = NiRenderTargetGroup::Create(pkObject->m_spTexture->GetBuffer(), pkRenderer, true, true);
    if (!pkObject->m_spTargetGroup)
        return nullptr;
    return pkObject;
}

void RenderToTexture::SetScene(NiAVObject* pkScene)
{
    m_spScene = pkScene;
}

NiRenderedTexture* RenderToTexture::GetTexture() const
{
    return m_spTexture.get();
}

NiCamera* RenderToTexture::GetCamera() const
{
    return m_spCamera.get();
}

void RenderToTexture::SetCamera(NiCamera* pkCamera)
{
    m_spCamera = pkCamera;
}

bool RenderToTexture::Render()
{
    // The target group needs no test: Create returns no object without one and nothing replaces
    // it.
    if (!m_spRenderer || !m_spScene || !m_spTexture || !m_spCamera)
        return false;
    // The frame protocol allows one frame at a time: a call from inside the main frame would
    // break its state.
    if (m_spRenderer->GetFrameState() != 0)
    {
        os::OutputDebugStringA("RenderToTexture::Render> refused inside an open frame\n");
        return false;
    }
    const OutlineCameraHooks& rkHooks = OutlineHooks();
    NiCamera* pkPreviousOutlineCamera = rkHooks.kGet ? rkHooks.kGet() : nullptr;
    if (rkHooks.kSet)
        rkHooks.kSet(m_spCamera.get());

    m_spRenderer->SetBackgroundColor(m_kBackground);
    m_spRenderer->BeginFrame();
    m_spRenderer->BeginUsingRenderTargetGroup(m_spTargetGroup.get(), kClearAll);
    // Drawn at once, without the application's sorter.
    NiRefPtr<NiAccumulator> spSorter = m_spRenderer->GetSorter();
    m_spRenderer->SetSorter(nullptr);
    CullAndDrawScene(m_spCamera.get(), m_spScene.get(), *m_pkCuller);
    // The local reference kept the sorter alive while the renderer had none.
    m_spRenderer->SetSorter(spSorter.get());
    m_spRenderer->EndUsingRenderTargetGroup();
    m_spRenderer->EndFrame();
    m_spRenderer->DisplayFrame();

    // Both refusals return before the swap, so this one restore covers every path that made it.
    if (rkHooks.kSet)
        rkHooks.kSet(pkPreviousOutlineCamera);
    return true;
}

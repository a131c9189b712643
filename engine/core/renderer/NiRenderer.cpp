/*
 * Enforces the order of rendering calls and hands permitted ones to the Do_ operations of the
 * derived renderer. A frame moves through the states 0, 1, 2 and back to 0 by BeginFrame, EndFrame
 * and DisplayFrame, and each step is taken only when its Do_ call succeeds. Inside a frame, one
 * render target group at a time may be in use, and the renderer lock is held for that whole span.
 * Camera, clear and geometry calls pass through IsDrawingAllowed, which tests both conditions.
 */
#include "engine/core/renderer/NiRenderer.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/PixelFormatDesc.h"

NiRenderer* NiRenderer::ms_pkRenderer = nullptr;

namespace
{
// Shared by all renderers, since it describes the sorter type and not one renderer's state.
NiRenderer::SorterAsRefObject g_pfnSorterAsRefObject = nullptr;

// Null for a missing sorter or a missing hook; SetSorter then skips the counting.
NiRefObject* RendererSorterObject(NiAccumulator* pkSorter)
{
    return pkSorter && g_pfnSorterAsRefObject ? g_pfnSorterAsRefObject(pkSorter) : nullptr;
}
} // namespace

NiRenderer::NiRenderer()
{
    ms_pkRenderer = this;
}

NiRenderer::~NiRenderer()
{
    ms_pkRenderer = nullptr;
    // A renderer destroyed while a group is in use still holds its lock; a held lock must not be
    // destroyed.
    while (m_kRendererLock.GetDepth() > 0 && m_kRendererLock.IsOwnedByCurrentThread())
        m_kRendererLock.Unlock();
    // Gives back the reference on the sorter, so the hook must still be installed at this point.
    SetSorter(nullptr);
}

void NiRenderer::SetSorterRefHook(SorterAsRefObject pfnHook)
{
    g_pfnSorterAsRefObject = pfnHook;
}

void NiRenderer::SetSorter(NiAccumulator* pkSorter)
{
    // Setting the same sorter again must not touch its count.
    if (pkSorter == m_pkSorter)
        return;
    // The new sorter is counted before the old one is released, so it survives even if the old one
    // held the last other reference to it.
    if (NiRefObject* pkNew = RendererSorterObject(pkSorter))
        pkNew->IncRefCount();
    NiRefObject* pkOld = RendererSorterObject(m_pkSorter);
    // Stored before the release below, so code run by the old sorter's destruction already finds
    // the new one through GetSorter.
    m_pkSorter = pkSorter;
    if (pkOld)
        pkOld->DecRefCount();
}

bool NiRenderer::BeginFrame()
{
    if (m_uiFrameState != FRAMESTATE_IDLE || m_uiOffScreenFrameState != FRAMESTATE_IDLE)
        return false;
    // The state changes only after success, so a failed begin can simply be tried again.
    if (!Do_BeginFrame())
        return false;
    m_uiFrameState = FRAMESTATE_INSIDE_FRAME;
    return true;
}

bool NiRenderer::EndFrame()
{
    if (m_uiFrameState != FRAMESTATE_INSIDE_FRAME || m_uiOffScreenFrameState != FRAMESTATE_IDLE)
        return false;
    if (!Do_EndFrame())
        return false;
    m_uiFrameState = FRAMESTATE_WAITING_FOR_DISPLAY;
    return true;
}

bool NiRenderer::DisplayFrame()
{
    if (m_uiFrameState != FRAMESTATE_WAITING_FOR_DISPLAY || m_uiOffScreenFrameState != FRAMESTATE_IDLE)
        return false;
    if (!Do_DisplayFrame())
        return false;
    ++m_uiFrameCount;
    m_uiFrameState = FRAMESTATE_IDLE;
    return true;
}

void NiRenderer::EnterRendererLock()
{
    m_kRendererLock.Lock();
    // Depth counts nested entries. Two entries give depths 1 and 2, and LockRenderer runs only for
    // the first.
    if (m_kRendererLock.GetDepth() == 1)
        LockRenderer();
}

void NiRenderer::LeaveRendererLock()
{
    // Tested before unlocking, so UnlockRenderer runs while the lock is still held. Leaving from
    // depth 2 skips it; leaving from depth 1 runs it.
    if (m_kRendererLock.GetDepth() == 1)
        UnlockRenderer();
    m_kRendererLock.Unlock();
}

bool NiRenderer::BeginUsingRenderTargetGroup(NiRenderTargetGroup* pkGroup, uint32_t uiClearFlags)
{
    // Refused before the lock is taken, so a nested begin leaves the lock depth unchanged.
    if ((m_uiFrameState != FRAMESTATE_INSIDE_FRAME && m_uiOffScreenFrameState != FRAMESTATE_INSIDE_FRAME) ||
        m_bRenderTargetGroupActive)
        return false;
    if (pkGroup == nullptr)
    {
        EngineDebugOutput("NiRenderer::BeginUsingRenderTargetGroup> Failed - NULL pointer for render target. Call "
                          "BeginUsingDefaultRenderTargetGroup if you intended to use the backbuffer instead.");
        return false;
    }
    // Taken before the Do_ call so that binding the group already happens under the lock.
    EnterRendererLock();
    if (Do_BeginUsingRenderTargetGroup(pkGroup, uiClearFlags))
    {
        m_bRenderTargetGroupActive = true;
        return true;
    }
    // Balances the entry above; a failed begin must not leave the lock held.
    LeaveRendererLock();
    return false;
}

bool NiRenderer::BeginUsingDefaultRenderTargetGroup(uint32_t uiClearFlags)
{
    return BeginUsingRenderTargetGroup(GetDefaultRenderTargetGroup(), uiClearFlags);
}

// Call this on the thread that began the group, because it gives up that thread's level of the
// renderer lock.
bool NiRenderer::EndUsingRenderTargetGroup()
{
    if ((m_uiFrameState != FRAMESTATE_INSIDE_FRAME && m_uiOffScreenFrameState != FRAMESTATE_INSIDE_FRAME) ||
        !m_bRenderTargetGroupActive)
        return false;
    if (!Do_EndUsingRenderTargetGroup())
        return false;
    // Cleared while the lock is still held: a thread that takes it next sees the group ended.
    m_bRenderTargetGroupActive = false;
    LeaveRendererLock();
    return true;
}

bool NiRenderer::IsDrawingAllowed() const
{
    return (m_uiFrameState == FRAMESTATE_INSIDE_FRAME || m_uiOffScreenFrameState == FRAMESTATE_INSIDE_FRAME) &&
           m_bRenderTargetGroupActive;
}

bool NiRenderer::SetCameraData(const NiPoint3& kWorldLoc, const NiPoint3& kWorldDir, const NiPoint3& kWorldUp,
                               const NiPoint3& kWorldRight, const NiViewFrustum& kFrustum, const NiCameraPort& kPort)
{
    if (!IsDrawingAllowed())
        return false;
    Do_SetCameraData(kWorldLoc, kWorldDir, kWorldUp, kWorldRight, kFrustum, kPort);
    return true;
}

bool NiRenderer::SetScreenSpaceCameraData(const NiCameraPort* pkPort)
{
    if (!IsDrawingAllowed())
        return false;
    Do_SetScreenSpaceCameraData(pkPort);
    return true;
}

bool NiRenderer::ClearBuffer(const NiRect<float>* pkRect, uint32_t uiClearFlags)
{
    if (!IsDrawingAllowed())
        return false;
    Do_ClearBuffer(pkRect, uiClearFlags);
    return true;
}

bool NiRenderer::RenderShape(NiTriShape* pkShape, NiInheritedProperties* pkPropertyState,
                             NiInheritedEffects* pkEffectState)
{
    // Do_RenderShape receives only the shape, so both states have to be in place before it runs.
    // They are replaced even when drawing is refused.
    m_pkCurrProperties = pkPropertyState;
    m_pkCurrEffects = pkEffectState;
    if (!IsDrawingAllowed())
        return false;
    Do_RenderShape(pkShape);
    return true;
}

bool NiRenderer::RenderStrips(NiTriStrips* pkStrips, NiInheritedProperties* pkPropertyState,
                              NiInheritedEffects* pkEffectState)
{
    m_pkCurrProperties = pkPropertyState;
    m_pkCurrEffects = pkEffectState;
    if (!IsDrawingAllowed())
        return false;
    Do_RenderTristrips(pkStrips);
    return true;
}

bool NiRenderer::RenderPoints(NiParticles* pkParticles, NiInheritedProperties* pkPropertyState,
                              NiInheritedEffects* pkEffectState)
{
    m_pkCurrProperties = pkPropertyState;
    m_pkCurrEffects = pkEffectState;
    if (!IsDrawingAllowed())
        return false;
    Do_RenderPoints(pkParticles);
    return true;
}

bool NiRenderer::RenderLines(NiLines* pkLines, NiInheritedProperties* pkPropertyState,
                             NiInheritedEffects* pkEffectState)
{
    m_pkCurrProperties = pkPropertyState;
    m_pkCurrEffects = pkEffectState;
    if (!IsDrawingAllowed())
        return false;
    Do_RenderLines(pkLines);
    return true;
}

bool NiRenderer::RenderScreenTexture(NiScreenTexture* pkScreenTexture, NiInheritedProperties* pkPropertyState,
                                     NiInheritedEffects* pkEffectState)
{
    m_pkCurrProperties = pkPropertyState;
    m_pkCurrEffects = pkEffectState;
    if (!IsDrawingAllowed())
        return false;
    Do_RenderScreenTexture(pkScreenTexture);
    return true;
}

std::unique_ptr<PixelFormatDesc> NiRenderer::FindClosestDepthStencilFormat(const PixelFormatDesc* pkFrontFormat) const
{
    // Asks for 32 depth and 8 stencil bits through the overload that the implementation supplies.
    return FindClosestDepthStencilFormat(pkFrontFormat, 32, 8);
}

bool NiRenderer::IsReady(NiObject* /*pkObject*/)
{
    return true;
}

void NiRenderer::BeginBatch(NiInheritedProperties* pkPropertyState, NiInheritedEffects* pkEffectState)
{
    // Plain pointers without a reference: both states must stay alive for as long as they are
    // current.
    m_pkCurrProperties = pkPropertyState;
    m_pkCurrEffects = pkEffectState;
}

void NiRenderer::EndBatch() {}

void NiRenderer::BatchRenderShape(NiTriShape* pkShape, NiInheritedProperties* pkPropertyState,
                                  NiInheritedEffects* pkEffectState)
{
    // Draws at once instead of collecting, and replaces the states given to BeginBatch with this
    // shape's own. Whether it was drawn is not reported.
    RenderShape(pkShape, pkPropertyState, pkEffectState);
}

void NiRenderer::BatchRenderStrips(NiTriStrips* pkStrips, NiInheritedProperties* pkPropertyState,
                                   NiInheritedEffects* pkEffectState)
{
    RenderStrips(pkStrips, pkPropertyState, pkEffectState);
}

void NiRenderer::LockRenderer() {}

void NiRenderer::UnlockRenderer() {}

void NiRenderer::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiRenderer::ms_kTypeRecord.GetName()));
}

bool NiRenderer::WindowToBufferFraction(int32_t iPixelX, int32_t iPixelY, float& rfX, float& rfY) const
{
    const NiRenderTargetGroup* pkGroup = GetCurrentRenderTargetGroup();
    const Ni2DBuffer* pkBuffer = pkGroup ? pkGroup->GetBuffer(0) : nullptr;
    // The size test also prevents a division by zero below. The outputs are left untouched on
    // failure.
    if (pkBuffer == nullptr || pkBuffer->GetWidth() == 0 || pkBuffer->GetHeight() == 0)
        return false;
    rfX = float(iPixelX) / float(pkBuffer->GetWidth());
    // In an 800 by 600 buffer, pixel (200, 150) gives 0.25 and 1 - 0.25 = 0.75. Nothing is
    // clamped, so a pixel row of 750 gives -0.25.
    rfY = 1.0f - float(iPixelY) / float(pkBuffer->GetHeight());
    return true;
}

// Frames, clears, render-target groups and the clear values.
#include "engine/core/math/NiColor.h"
#include "engine/core/renderer/NiDepthStencilBuffer.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/render/renderer/Direct3DSystemDesc.h"
#include "engine/render/shaders/NiD3DDefaultShader.h"
#include "engine/render/targets/NiDX9AdditionalDepthStencilBufferData.h"
#include "engine/render/targets/NiDX9DepthStencilBufferData.h"
#include "engine/render/targets/NiDX9ImplicitBufferData.h"
#include "engine/render/renderer/NiDX9LightManager.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <algorithm>

using namespace d3d9;

namespace
{
uint32_t ColorChannelToByte(float fChannel)
{
    // Truncated, low 8 bits kept; negative and huge values are clamped first so that the
    // conversion is defined.
    const float fScaled = std::clamp(fChannel * 255.0f, -2147483648.0f, 2147483520.0f);
    return static_cast<uint32_t>(static_cast<int32_t>(fScaled)) & 0xFF;
}
} // namespace

// ---- Clear values -------------------------------------------------------------------------------

void NiDX9Renderer::SetBackgroundColor(const NiColorRGBA& kColor)
{
    m_uiBackgroundColor = D3DCOLOR_ARGB(ColorChannelToByte(kColor.a), ColorChannelToByte(kColor.r),
                                        ColorChannelToByte(kColor.g), ColorChannelToByte(kColor.b));
}

void NiDX9Renderer::SetBackgroundColor(const NiColorRGB& kColor)
{
    m_uiBackgroundColor = D3DCOLOR_ARGB(255, ColorChannelToByte(kColor.r), ColorChannelToByte(kColor.g),
                                        ColorChannelToByte(kColor.b));
}

void NiDX9Renderer::GetBackgroundColor(NiColorRGBA& kColor) const
{
    kColor.a = static_cast<float>((m_uiBackgroundColor >> 24) & 0xFF) / 255.0f;
    kColor.r = static_cast<float>((m_uiBackgroundColor >> 16) & 0xFF) / 255.0f;
    kColor.g = static_cast<float>((m_uiBackgroundColor >> 8) & 0xFF) / 255.0f;
    kColor.b = static_cast<float>(m_uiBackgroundColor & 0xFF) / 255.0f;
}

// ---- Frames -------------------------------------------------------------------------------------

bool NiDX9Renderer::Do_BeginFrame()
{
    if (!LostDeviceRestore())
        return true;
    PerformPrecache();
    if (NiD3DDefaultShader* pkDefault = GetDefaultShader())
        pkDefault->ResetEffectLists();
    if (m_spLightManager)
        m_spLightManager->StartFrame();
    if (Failed(m_kDevice->BeginScene()))
        return false;
    // A frame presents only what it ends; whatever an earlier frame left queued is dropped.
    while (!m_kDisplayQueue.empty())
        m_kDisplayQueue.pop_front();
    return true;
}

bool NiDX9Renderer::Do_EndFrame()
{
    if (m_bDeviceLost)
        return true;
    if (Failed(m_kDevice->EndScene()))
        return false;
    if (m_spVBManager)
        m_spVBManager->AdvanceFrame();
    return true;
}

bool NiDX9Renderer::Do_DisplayFrame()
{
    if (m_bDeviceLost)
        return true;
    while (!m_kDisplayQueue.empty())
    {
        NiRefPtr<NiDX92DBufferData> spData = m_kDisplayQueue.front();
        m_kDisplayQueue.pop_front();
        spData->DisplayFrame();
    }
    return true;
}

void NiDX9Renderer::Do_ClearBuffer(const NiRect<float>* pkRect, uint32_t uiClearFlags)
{
    if (uiClearFlags == 0 || m_bDeviceLost || m_pkCurrentRenderTargetGroup == nullptr)
        return;
    const uint32_t uiWidth = m_pkCurrentRenderTargetGroup->GetWidth(0);
    const uint32_t uiHeight = m_pkCurrentRenderTargetGroup->GetHeight(0);
    D3DRECT kRect{0, 0, static_cast<int32_t>(uiWidth), static_cast<int32_t>(uiHeight)};
    if (pkRect)
    {
        kRect.x1 = static_cast<int32_t>(pkRect->m_left * static_cast<float>(uiWidth));
        kRect.y1 = static_cast<int32_t>((1.0f - pkRect->m_top) * static_cast<float>(uiHeight));
        kRect.x2 = static_cast<int32_t>(pkRect->m_right * static_cast<float>(uiWidth));
        kRect.y2 = static_cast<int32_t>((1.0f - pkRect->m_bottom) * static_cast<float>(uiHeight));
    }
    DWORD uiFlags = 0;
    if (uiClearFlags & CLEAR_BACKBUFFER)
        uiFlags |= D3DCLEAR_TARGET;
    auto* pkDepthData = dynamic_cast<NiDX9DepthStencilBufferData*>(
        m_pkCurrentRenderTargetGroup->GetDepthStencilBufferRendererData());
    if (pkDepthData)
    {
        if ((uiClearFlags & CLEAR_ZBUFFER) && pkDepthData->HasDepth())
            uiFlags |= D3DCLEAR_ZBUFFER;
        if ((uiClearFlags & CLEAR_STENCIL) && pkDepthData->HasStencil())
            uiFlags |= D3DCLEAR_STENCIL;
    }
    if (uiFlags == 0)
        return;
    m_kViewport = D3DVIEWPORT9{0, 0, uiWidth, uiHeight, 0.0f, 1.0f};
    m_kDevice->SetViewport(&m_kViewport);
    m_kDevice->Clear(1, &kRect, uiFlags, m_uiBackgroundColor, m_fDepthClear, m_uiStencilClear);
}

// ---- Render-target groups -----------------------------------------------------------------------

NiDX92DBufferData* NiDX9Renderer::BufferDataOf(Ni2DBuffer* pkBuffer)
{
    return pkBuffer ? dynamic_cast<NiDX92DBufferData*>(pkBuffer->GetRendererData()) : nullptr;
}

bool NiDX9Renderer::RebindPreviousGroup(NiRenderTargetGroup* pkPrevious, uint32_t uiClearFlags, const char* pcReason)
{
    EngineDebugOutput("NiDX9Renderer::BeginUsingRenderTargetGroup> Failed - %s", pcReason);
    if (pkPrevious)
    {
        // One attempt only: the previous group was bound before, so it is not retried again.
        for (uint32_t i = 0; i < pkPrevious->GetBufferCount(); ++i)
            if (NiDX92DBufferData* pkData = BufferDataOf(pkPrevious->GetBuffer(i)))
                pkData->SetRenderTarget(m_kDevice.Get(), i);
        if (auto* pkDepth = dynamic_cast<NiDX9DepthStencilBufferData*>(pkPrevious->GetDepthStencilBufferRendererData()))
            pkDepth->SetDepthTarget(m_kDevice.Get());
        m_pkCurrentRenderTargetGroup = pkPrevious;
        Do_ClearBuffer(nullptr, uiClearFlags);
    }
    return false;
}

bool NiDX9Renderer::Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* pkGroup, uint32_t uiClearFlags)
{
    if (m_bDeviceLost)
        return true;
    if (pkGroup == nullptr)
        return false;
    for (uint32_t i = 1; i < NiDX92DBufferData::kMaxBoundTargets; ++i)
        if (NiDX92DBufferData::GetBoundRenderTarget(i))
            NiDX92DBufferData::ClearRenderTarget(m_kDevice.Get(), i);

    NiRenderTargetGroup* pkPrevious = m_pkCurrentRenderTargetGroup;
    for (uint32_t i = 0; i < pkGroup->GetBufferCount(); ++i)
    {
        NiDX92DBufferData* pkData = BufferDataOf(pkGroup->GetBuffer(i));
        if (pkData && !pkData->SetRenderTarget(m_kDevice.Get(), i))
            return RebindPreviousGroup(pkPrevious, uiClearFlags,
                                       "Setting an output target failed. Resetting to previous target.");
    }
    auto* pkDepthData = dynamic_cast<NiDX9DepthStencilBufferData*>(pkGroup->GetDepthStencilBufferRendererData());
    if (pkGroup->GetDepthStencilBuffer() && pkDepthData)
    {
        if (!pkDepthData->SetDepthTarget(m_kDevice.Get()))
            return RebindPreviousGroup(pkPrevious, uiClearFlags,
                                       "Setting the depth/stencil buffer failed. Resetting to previous target.");
    }
    else if (NiDX92DBufferData::GetBoundDepthStencil())
    {
        if (!NiDX92DBufferData::ClearDepthTarget(m_kDevice.Get()))
            return RebindPreviousGroup(pkPrevious, uiClearFlags,
                                       "Setting the depth/stencil buffer to NULL failed. Resetting to previous "
                                       "target.");
    }

    m_pkCurrentRenderTargetGroup = pkGroup;
    if (dynamic_cast<NiDX9OnscreenBufferData*>(BufferDataOf(pkGroup->GetBuffer(0))))
        m_pkCurrentOnscreenGroup = pkGroup;
    Do_ClearBuffer(nullptr, uiClearFlags);
    return true;
}

bool NiDX9Renderer::Do_EndUsingRenderTargetGroup()
{
    NiRenderTargetGroup* pkGroup = m_pkCurrentRenderTargetGroup;
    if (pkGroup == nullptr)
        return true;
    for (uint32_t i = 0; i < pkGroup->GetBufferCount(); ++i)
    {
        NiDX92DBufferData* pkData = BufferDataOf(pkGroup->GetBuffer(i));
        if (pkData == nullptr || !pkData->CanDisplayFrame())
            continue;
        const bool bQueued = std::any_of(m_kDisplayQueue.begin(), m_kDisplayQueue.end(),
                                         [pkData](const NiRefPtr<NiDX92DBufferData>& spQueued) {
                                             return spQueued.get() == pkData;
                                         });
        if (!bQueued)
            m_kDisplayQueue.push_back(pkData);
    }
    return true;
}

bool NiDX9Renderer::ValidateRenderTargetGroup(NiRenderTargetGroup* pkGroup)
{
    if (pkGroup == nullptr || pkGroup->GetBufferCount() > GetMaxBuffersPerRenderTargetGroup())
        return false;
    const uint32_t uiCount = pkGroup->GetBufferCount();
    for (uint32_t c = 0; c < uiCount; ++c)
    {
        NiDX92DBufferData* pkData = BufferDataOf(pkGroup->GetBuffer(c));
        if (pkData == nullptr || pkData->GetSurface() == nullptr)
            return false;
        for (uint32_t j = 0; j < c; ++j)
        {
            NiDX92DBufferData* pkOther = BufferDataOf(pkGroup->GetBuffer(j));
            D3DSURFACE_DESC kDescJ;
            D3DSURFACE_DESC kDescC;
            if (Failed(pkOther->GetSurface()->GetDesc(&kDescJ)) || Failed(pkData->GetSurface()->GetDesc(&kDescC)))
                return false;
            if (kDescJ.MultiSampleType != D3DMULTISAMPLE_NONE || kDescJ.Width != kDescC.Width ||
                kDescJ.Height != kDescC.Height)
                return false;
            if (!GetIndependentBufferBitDepths())
            {
                const PixelFormatDesc* pkFormatC = pkData->GetPixelFormat();
                const uint32_t uiBitsC = pkFormatC ? pkFormatC->GetBitsPerPixel() : 0;
                if (D3DFormatBits(kDescJ.Format) != uiBitsC)
                    return false;
            }
        }
    }
    if (auto* pkDepth = dynamic_cast<NiDX9DepthStencilBufferData*>(pkGroup->GetDepthStencilBufferRendererData()))
        if (pkDepth->GetSurface() == nullptr)
            return false;
    return true;
}

bool NiDX9Renderer::IsDepthBufferCompatible(Ni2DBuffer* pkBuffer, NiDepthStencilBuffer* pkDepthBuffer)
{
    NiDX92DBufferData* pkData = BufferDataOf(pkBuffer);
    NiDX92DBufferData* pkDepthData = BufferDataOf(pkDepthBuffer);
    if (pkData == nullptr || pkDepthData == nullptr || !pkData->GetSurface() || !pkDepthData->GetSurface())
        return false;
    if (pkDepthBuffer->GetWidth() < pkBuffer->GetWidth() || pkDepthBuffer->GetHeight() < pkBuffer->GetHeight())
        return false;
    D3DSURFACE_DESC kDesc;
    D3DSURFACE_DESC kDepthDesc;
    if (Failed(pkData->GetSurface()->GetDesc(&kDesc)) || Failed(pkDepthData->GetSurface()->GetDesc(&kDepthDesc)))
        return false;
    if (kDesc.MultiSampleType != kDepthDesc.MultiSampleType || kDesc.MultiSampleQuality != kDepthDesc.MultiSampleQuality)
        return false;
    return GetDirect3D() && Succeeded(GetDirect3D()->CheckDepthStencilMatch(m_uiAdapter, m_eDeviceType,
                                                                            m_eAdapterFormat, kDesc.Format,
                                                                            kDepthDesc.Format));
}

NiRenderTargetGroup* NiDX9Renderer::GetDefaultRenderTargetGroup() const { return m_spDefaultRenderTargetGroup.get(); }

NiDepthStencilBuffer* NiDX9Renderer::GetDefaultDepthStencilBuffer() const
{
    return m_pkCurrentOnscreenGroup ? m_pkCurrentOnscreenGroup->GetDepthStencilBuffer() : nullptr;
}

Ni2DBuffer* NiDX9Renderer::GetDefaultBackBuffer() const
{
    return m_pkCurrentOnscreenGroup ? m_pkCurrentOnscreenGroup->GetBuffer(0) : nullptr;
}

NiDX9ImplicitBufferData* NiDX9Renderer::GetDefaultImplicitBufferData() const
{
    if (!m_spDefaultRenderTargetGroup)
        return nullptr;
    return dynamic_cast<NiDX9ImplicitBufferData*>(BufferDataOf(m_spDefaultRenderTargetGroup->GetBuffer(0)));
}

const D3DPRESENT_PARAMETERS* NiDX9Renderer::GetPresentParameters() const
{
    NiDX9ImplicitBufferData* pkData = GetDefaultImplicitBufferData();
    return pkData ? &pkData->GetPresentParameters() : nullptr;
}

std::unique_ptr<PixelFormatDesc> NiDX9Renderer::FindClosestDepthStencilFormat(const PixelFormatDesc* pkFrontFormat,
                                                                              uint32_t uiDepthBits,
                                                                              uint32_t uiStencilBits) const
{
    NiDX9ImplicitBufferData* pkImplicit = GetDefaultImplicitBufferData();
    if (pkFrontFormat == nullptr || pkImplicit == nullptr || m_pkDeviceDesc == nullptr)
        return nullptr;
    const D3DFORMAT eDisplay = pkImplicit->GetPresentParameters().BackBufferFormat;
    const D3DFORMAT eTarget = D3DFormatFromDesc(*pkFrontFormat);
    const D3DFORMAT eDepth = m_pkDeviceDesc->FindDepthStencilFormat(eDisplay, eTarget, uiDepthBits, uiStencilBits);
    return eDepth == D3DFMT_UNKNOWN ? nullptr : NewDescFromD3DFormat(eDepth);
}

bool NiDX9Renderer::CreateDepthStencilRendererData(Ni2DBuffer* pkBuffer, const PixelFormatDesc& kFormat)
{
    if (!IsKindOf(&NiDepthStencilBuffer::ms_kTypeRecord, pkBuffer) || !m_kDevice)
        return false;
    return NiDX9AdditionalDepthStencilBufferData::Create(GetDirect3D(), m_uiAdapter, m_eDeviceType, m_eAdapterFormat,
                                                         m_kDevice.Get(), pkBuffer, kFormat) != nullptr;
}

/*
 * Finds the Direct3D texture behind an engine texture at draw time. Renderer data is looked up
 * and, for source textures only, created under the renderer's texture-data lock, so two threads
 * cannot both find it missing and create it twice. After that the kind of data decides the path:
 * rendered and dynamic data give their texture as it is, while source data may first copy its
 * image again. Precache does only the creation part, and GetFormatSlot relies on it for source
 * textures without data.
 */
#include "engine/render/targets/NiDX9TexturePreparer.h"

#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/targets/NiDX9BaseTextureData.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/targets/NiDX9SourceTextureData.h"

using namespace d3d9;

NiDX9TexturePreparer::NiDX9TexturePreparer(NiDX9Renderer* pkRenderer) : m_pkRenderer(pkRenderer)
{
    m_kDevice.Assign(pkRenderer ? pkRenderer->GetD3DDevice() : nullptr);
}

NiDX9TexturePreparer::~NiDX9TexturePreparer() = default;

IDirect3DBaseTexture9* NiDX9TexturePreparer::PrepareForRendering(NiTexture* pkTexture, bool& rbChanged,
                                                                  bool& rbMipmapped, bool& rbNonPow2)
{
    rbChanged = false;
    rbMipmapped = false;
    rbNonPow2 = false;
    if (pkTexture == nullptr)
        return nullptr;
    NiDX9BaseTextureData* pkData = nullptr;
    {
        NiCriticalSection::Scope kLock(m_pkRenderer->GetTextureDataLock());
        pkData = dynamic_cast<NiDX9BaseTextureData*>(pkTexture->GetRendererData());
        if (pkData == nullptr)
        {
            if (!IsKindOf(&NiSourceTexture::ms_kTypeRecord, pkTexture))
                return nullptr;
            pkData = NiDX9SourceTextureData::Create(static_cast<NiSourceTexture*>(pkTexture), m_pkRenderer);
            if (pkData == nullptr)
                return nullptr;
            rbChanged = true;
        }
    }
    // The sizes come from the renderer data, not from the engine texture; 256 x 100 sets the flag
    // because of the 100.
    rbNonPow2 = !IsPowerOfTwo(pkData->GetWidth()) || !IsPowerOfTwo(pkData->GetHeight());
    // Rendered and dynamic textures leave here, so rbMipmapped stays false for them whatever
    // levels they have.
    if (pkData->AsRenderedData() || pkData->AsDynamicData())
        return pkData->GetD3DTexture();
    NiDX9SourceTextureData* pkSource = pkData->AsSourceData();
    if (pkSource == nullptr)
        return nullptr;
    if (pkSource->GetD3DTexture() == nullptr)
    {
        // Data without a device texture is updated even when the texture is static; a static
        // texture that has one skips Update.
        pkSource->Update();
        rbChanged = true;
    }
    else if (!static_cast<NiSourceTexture*>(pkTexture)->GetStatic())
    {
        pkSource->Update();
    }
    rbMipmapped = pkSource->GetLevels() > 1;
    return pkSource->GetD3DTexture();
}

bool NiDX9TexturePreparer::Precache(NiTexture* pkTexture)
{
    if (pkTexture == nullptr)
        return false;
    NiCriticalSection::Scope kLock(m_pkRenderer->GetTextureDataLock());
    auto* pkData = dynamic_cast<NiDX9BaseTextureData*>(pkTexture->GetRendererData());
    if (pkData == nullptr)
    {
        if (!IsKindOf(&NiSourceTexture::ms_kTypeRecord, pkTexture))
            return false;
        pkData = NiDX9SourceTextureData::Create(static_cast<NiSourceTexture*>(pkTexture), m_pkRenderer);
        if (pkData == nullptr)
            return false;
    }
    if (pkData->AsRenderedData() || pkData->AsDynamicData())
        return pkData->GetD3DTexture() != nullptr;
    return true;
}

uint32_t NiDX9TexturePreparer::GetFormatSlot(NiTexture* pkTexture)
{
    if (pkTexture == nullptr)
        return NiDX9Renderer::kFormatSlotCount;
    if (pkTexture->GetRendererData() == nullptr && IsKindOf(&NiSourceTexture::ms_kTypeRecord, pkTexture))
        Precache(pkTexture);
    auto* pkData = dynamic_cast<NiDX9BaseTextureData*>(pkTexture->GetRendererData());
    // The format's extra data serves as the slot number; the slot count itself, one past the last
    // slot, means no data.
    return pkData ? pkData->GetPixelFormat()->GetExtraData() : NiDX9Renderer::kFormatSlotCount;
}

// The renderer's side of texture renderer data: creation on demand, the maps of rendered and
// dynamic textures, purging, dynamic-texture locking, copies between 2-D buffers and the
// screenshot of the back buffer.
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiRenderedCubeMap.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/core/texture/NiSourceCubeMap.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/renderer/D3DErrorName.h"
#include "engine/render/targets/NiDX92DBufferData.h"
#include "engine/render/targets/NiDX9DynamicTextureData.h"
#include "engine/render/targets/NiDX9RenderedCubeMapData.h"
#include "engine/render/targets/NiDX9RenderedTextureData.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/targets/NiDX9SourceTextureData.h"
#include "engine/render/targets/NiDX9TexturePreparer.h"

#include <algorithm>
#include <cstring>

using namespace d3d9;

namespace
{
// Null covers a null texture, a texture without data and data of a foreign type, so callers need a
// single test.
NiDX9BaseTextureData* TextureDataOf(NiTexture* pkTexture)
{
    return pkTexture ? dynamic_cast<NiDX9BaseTextureData*>(pkTexture->GetRendererData()) : nullptr;
}

// Compares through the NiTexture base, so a caller needs no downcast and may pass a texture of
// another kind; a texture that is not listed changes nothing.
template <class T>
void EraseEntry(std::vector<T*>& kMap, NiTexture* pkTexture)
{
    kMap.erase(std::remove(kMap.begin(), kMap.end(), pkTexture), kMap.end());
}

// Keeps entries unique. ResetDevice walks copies of these lists to purge and recreate each
// texture, and a duplicate would be handled twice.
template <class T>
void AddEntry(std::vector<T*>& kMap, T* pkTexture)
{
    if (std::find(kMap.begin(), kMap.end(), pkTexture) == kMap.end())
        kMap.push_back(pkTexture);
}

// A buffer rectangle (left, right, top, bottom) as a Direct3D rectangle, or the whole buffer.
RECT BufferRect(const NiRect<uint32_t>* pkRect, const Ni2DBuffer& kBuffer)
{
    // The right and bottom edges are exclusive, as Direct3D expects: a 640 by 480 buffer gives {0,
    // 0, 640, 480}.
    if (pkRect == nullptr)
        return RECT{0, 0, static_cast<int32_t>(kBuffer.GetWidth()), static_cast<int32_t>(kBuffer.GetHeight())};
    // NiRect and RECT order their members differently, so the edges are passed by name and not
    // copied as a block.
    return RECT{static_cast<int32_t>(pkRect->m_left), static_cast<int32_t>(pkRect->m_top),
                static_cast<int32_t>(pkRect->m_right), static_cast<int32_t>(pkRect->m_bottom)};
}
} // namespace

bool NiDX9Renderer::CreateSourceTextureRendererData(NiSourceTexture* pkTexture)
{
    if (pkTexture == nullptr)
        return false;
    // The lock spans both the test and the creation, so two threads asking for the same texture
    // cannot both create its data. Success is read from the texture afterwards, which also covers
    // data that was already there.
    NiCriticalSection::Scope kLock(GetTextureDataLock());
    if (pkTexture->GetRendererData() == nullptr)
        NiDX9SourceTextureData::Create(pkTexture, this);
    return pkTexture->GetRendererData() != nullptr;
}

bool NiDX9Renderer::CreateSourceCubeMapRendererData(NiSourceCubeMap* pkCubeMap)
{
    // A cube map is a source texture too, so the shared path supplies the null test and the lock.
    return CreateSourceTextureRendererData(pkCubeMap);
}

bool NiDX9Renderer::CreateRenderedTextureRendererData(NiRenderedTexture* pkTexture)
{
    if (pkTexture == nullptr)
        return false;
    // A cube map can arrive through its base type. It is sent on so that it gets cube map data and
    // lands in m_kRenderedCubeMaps, which ResetDevice purges and recreates separately.
    if (IsKindOf(&NiRenderedCubeMap::ms_kTypeRecord, pkTexture))
        return CreateRenderedCubeMapRendererData(static_cast<NiRenderedCubeMap*>(pkTexture));
    if (pkTexture->GetRendererData() == nullptr)
    {
        if (NiDX9RenderedTextureData::Create(pkTexture, this) == nullptr)
            return false;
        // Listed only after creation succeeded. ResetDevice calls this method again for each
        // texture it purged, and that puts the entry back.
        AddEntry(m_kRenderedTextures, pkTexture);
    }
    return true;
}

bool NiDX9Renderer::CreateRenderedCubeMapRendererData(NiRenderedCubeMap* pkCubeMap)
{
    if (pkCubeMap == nullptr)
        return false;
    if (pkCubeMap->GetRendererData() == nullptr)
    {
        if (NiDX9RenderedCubeMapData::Create(pkCubeMap, this) == nullptr)
            return false;
        AddEntry(m_kRenderedCubeMaps, pkCubeMap);
    }
    return true;
}

bool NiDX9Renderer::CreateDynamicTextureRendererData(NiTexture* pkTexture)
{
    if (pkTexture == nullptr)
        return false;
    NiDX9BaseTextureData* pkData = TextureDataOf(pkTexture);
    // Dynamic data already present counts as success. Data of another kind is refused and left in
    // place, since replacing it would pull it from under its user. Only a texture without data
    // gets new dynamic data.
    if (pkData == nullptr || pkData->AsDynamicData() == nullptr)
    {
        if (pkData)
            return false;
        if (NiDX9DynamicTextureData::Create(pkTexture) == nullptr)
            return false;
        AddEntry(m_kDynamicTextures, pkTexture);
    }
    return true;
}

void NiDX9Renderer::CreatePaletteRendererData(NiPalette*)
{
    // Palettized images are converted to colour formats before they reach the device; palettes
    // keep no device object.
}

// Clears the texture's pointer only if it still refers to pkData, so a late call for old data
// cannot detach newer data. The list entry goes in either case.
void NiDX9Renderer::RemoveRenderedTextureData(NiTexture* pkTexture, NiTexture::RendererData* pkData)
{
    if (pkTexture == nullptr)
        return;
    if (pkTexture->GetRendererData() == pkData)
        pkTexture->SetRendererData(nullptr);
    EraseEntry(m_kRenderedTextures, pkTexture);
}

// Works like RemoveRenderedTextureData but clears both lists, because a cube map is also a
// rendered texture and could be listed as either.
void NiDX9Renderer::RemoveRenderedCubeMapData(NiTexture* pkTexture, NiTexture::RendererData* pkData)
{
    if (pkTexture == nullptr)
        return;
    if (pkTexture->GetRendererData() == pkData)
        pkTexture->SetRendererData(nullptr);
    EraseEntry(m_kRenderedCubeMaps, pkTexture);
    EraseEntry(m_kRenderedTextures, pkTexture);
}

void NiDX9Renderer::RemoveDynamicTextureData(NiTexture* pkTexture, NiTexture::RendererData* pkData)
{
    if (pkTexture == nullptr)
        return;
    if (pkTexture->GetRendererData() == pkData)
        pkTexture->SetRendererData(nullptr);
    EraseEntry(m_kDynamicTextures, pkTexture);
}

// Detaches and deletes the texture's data but keeps the texture, which can get new data later. A
// null texture or one without data counts as purged. ResetDevice uses this to drop device data
// before it resets the device.
bool NiDX9Renderer::PurgeTexture(NiTexture* pkTexture)
{
    NiTexture::RendererData* pkData = pkTexture ? pkTexture->GetRendererData() : nullptr;
    if (pkData == nullptr)
        return true;
    auto* pkDX9Data = dynamic_cast<NiDX9BaseTextureData*>(pkData);
    if (pkDX9Data && pkDX9Data->AsRenderedData())
    {
        // The buffers carry renderer data of their own for the texture's surfaces. It is dropped
        // before the texture data is deleted, so no buffer is left with data for a texture that is
        // gone. A cube map has one buffer per face, a plain rendered texture just one.
        if (auto* pkCube = NiIsKindOf(&NiRenderedCubeMap::ms_kTypeRecord, pkTexture)
                               ? static_cast<NiRenderedCubeMap*>(pkTexture)
                               : nullptr)
        {
            for (uint32_t uiFace = 0; uiFace < NiRenderedCubeMap::kFaceCount; ++uiFace)
                if (Ni2DBuffer* pkBuffer = pkCube->GetFaceBuffer(uiFace))
                    pkBuffer->SetRendererData(nullptr);
        }
        else if (Ni2DBuffer* pkBuffer = static_cast<NiRenderedTexture*>(pkTexture)->GetBuffer())
        {
            pkBuffer->SetRendererData(nullptr);
        }
    }
    // The pointer is cleared before the delete, so nothing that runs during destruction can reach
    // the dying data through the texture.
    pkTexture->SetRendererData(nullptr);
    delete pkData;
    return true;
}

bool NiDX9Renderer::PurgeAllTextures(bool)
{
    // The lock keeps the global list unchanged during the walk. Deleting renderer data leaves the
    // texture itself alive, so its link to the next one can still be read.
    NiCriticalSection::Scope kLock(NiTexture::GetListLock());
    for (NiTexture* pkTexture = NiTexture::GetListHead(); pkTexture; pkTexture = pkTexture->GetListNext())
    {
        if (NiTexture::RendererData* pkData = pkTexture->GetRendererData())
        {
            pkTexture->SetRendererData(nullptr);
            delete pkData;
        }
    }
    return true;
}

bool NiDX9Renderer::PrecacheTexture(NiTexture* pkTexture)
{
    return m_spTexturePreparer && m_spTexturePreparer->Precache(pkTexture);
}

// Returns the pixels of level 0 and the row pitch in bytes, or null with pitch 0. A texture that
// is already locked is refused, so each successful lock needs an UnLockDynamicTexture before the
// next one.
void* NiDX9Renderer::LockDynamicTexture(NiTexture* pkTexture, uint32_t& ruiPitch)
{
    ruiPitch = 0;
    NiDX9BaseTextureData* pkBase = TextureDataOf(pkTexture);
    NiDX9DynamicTextureData* pkData = pkBase ? pkBase->AsDynamicData() : nullptr;
    if (pkData == nullptr || pkData->IsLocked())
        return nullptr;
    D3DLOCKED_RECT kLocked;
    // Starting from an error sends a missing texture or staging texture down the same path as a
    // failed LockRect.
    HRESULT hr = D3DERR_INVALIDCALL;
    if (m_bDynamicTextures)
    {
        // D3DLOCK_DISCARD throws the old contents away, so the caller must write the whole image.
        // In return the driver can hand out fresh memory instead of waiting for the GPU. The flag
        // is valid only for dynamic textures, hence the plain lock on the staging texture.
        if (auto* pkD3DTexture = static_cast<IDirect3DTexture9*>(pkData->GetD3DTexture()))
            hr = pkD3DTexture->LockRect(0, &kLocked, nullptr, D3DLOCK_DISCARD);
    }
    else if (IDirect3DTexture9* pkStaging = pkData->GetStagingTexture())
    {
        hr = pkStaging->LockRect(0, &kLocked, nullptr, 0);
    }
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9Renderer::LockDynamicTexture Failed> LockRect - %s", D3DErrorName(hr));
        return nullptr;
    }
    ruiPitch = static_cast<uint32_t>(kLocked.Pitch);
    pkData->SetLocked(true);
    return kLocked.pBits;
}

bool NiDX9Renderer::UnLockDynamicTexture(NiTexture* pkTexture)
{
    NiDX9BaseTextureData* pkBase = TextureDataOf(pkTexture);
    NiDX9DynamicTextureData* pkData = pkBase ? pkBase->AsDynamicData() : nullptr;
    if (pkData == nullptr || !pkData->IsLocked())
        return false;
    auto* pkD3DTexture = static_cast<IDirect3DTexture9*>(pkData->GetD3DTexture());
    // Must choose the same texture as LockDynamicTexture did; m_bDynamicTextures decides in both
    // places.
    IDirect3DTexture9* pkLocked = m_bDynamicTextures ? pkD3DTexture : pkData->GetStagingTexture();
    HRESULT hr = pkLocked ? pkLocked->UnlockRect(0) : D3DERR_INVALIDCALL;
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9Renderer::UnLockDynamicTexture Failed> UnlockRect - %s", D3DErrorName(hr));
        return false;
    }
    if (!m_bDynamicTextures)
    {
        // Without dynamic textures the caller wrote only to the staging copy, and this brings the
        // pixels to the texture used for drawing. It has to follow UnlockRect, because Direct3D
        // does not update from a locked source.
        hr = m_kDevice->UpdateTexture(pkLocked, pkD3DTexture);
        if (Failed(hr))
        {
            EngineDebugOutput("NiDX9Renderer::UnLockDynamicTexture Failed> UpdateTexture - %s", D3DErrorName(hr));
            return false;
        }
    }
    pkData->SetLocked(false);
    return true;
}

// Copies between surfaces and scales when the rectangles differ in size: a null source rectangle
// on a 640 by 480 buffer with a 320 by 240 destination rectangle halves the image. Both buffers
// need renderer data with a surface, and a lost device is refused at once.
bool NiDX9Renderer::Copy(Ni2DBuffer* pkSrc, Ni2DBuffer* pkDest, const NiRect<uint32_t>* pkSrcRect,
                         const NiRect<uint32_t>* pkDestRect, uint32_t uiFilter)
{
    if (m_bDeviceLost || pkSrc == nullptr || pkDest == nullptr)
        return false;
    NiDX92DBufferData* pkSourceData = BufferDataOf(pkSrc);
    NiDX92DBufferData* pkDestData = BufferDataOf(pkDest);
    if (pkSourceData == nullptr || pkDestData == nullptr)
    {
        EngineDebugOutput("NiDX9Renderer::Copy> Failed - %s", "No RendererData found");
        return false;
    }
    if (pkSourceData->GetSurface() == nullptr || pkDestData->GetSurface() == nullptr)
    {
        EngineDebugOutput("NiDX9Renderer::Copy> Failed - %s", "NULL Surface found");
        return false;
    }
    const RECT kSource = BufferRect(pkSrcRect, *pkSrc);
    const RECT kDest = BufferRect(pkDestRect, *pkDest);
    // 1 selects point and 2 linear filtering; other values, 0 included, pass no filter.
    const D3DTEXTUREFILTERTYPE eFilter = uiFilter == 1 ? D3DTEXF_POINT : uiFilter == 2 ? D3DTEXF_LINEAR : D3DTEXF_NONE;
    const HRESULT hr = m_kDevice->StretchRect(pkSourceData->GetSurface(), &kSource, pkDestData->GetSurface(), &kDest,
                                              eFilter);
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9Renderer::Copy> Failed StretchRect - %s", D3DErrorName(hr));
        return false;
    }
    return true;
}

// Unlike Copy, this takes no filter and insists on equal pixel formats. With a null pkSrcRect the
// whole source goes to the whole destination, and uiDestX and uiDestY are ignored.
bool NiDX9Renderer::FastCopy(Ni2DBuffer* pkSrc, Ni2DBuffer* pkDest, const NiRect<uint32_t>* pkSrcRect,
                             uint32_t uiDestX, uint32_t uiDestY)
{
    if (m_bDeviceLost || pkSrc == nullptr || pkDest == nullptr)
        return false;
    NiDX92DBufferData* pkSourceData = BufferDataOf(pkSrc);
    NiDX92DBufferData* pkDestData = BufferDataOf(pkDest);
    if (pkSourceData == nullptr || pkDestData == nullptr)
    {
        EngineDebugOutput("NiDX9Renderer::FastCopy> Failed - %s", "No RendererData found");
        return false;
    }
    const PixelFormatDesc* pkSourceFormat = pkSourceData->GetPixelFormat();
    const PixelFormatDesc* pkDestFormat = pkDestData->GetPixelFormat();
    if (pkSourceFormat == nullptr || pkDestFormat == nullptr || pkSourceFormat->Differs(*pkDestFormat))
    {
        EngineDebugOutput("NiDX9Renderer::FastCopy> Failed - %s", "Pixel formats do not match");
        return false;
    }
    if (pkSourceData->GetSurface() == nullptr || pkDestData->GetSurface() == nullptr)
    {
        EngineDebugOutput("NiDX9Renderer::FastCopy> Failed - %s", "NULL Surface found");
        return false;
    }
    HRESULT hr;
    if (pkSrcRect == nullptr)
    {
        hr = m_kDevice->StretchRect(pkSourceData->GetSurface(), nullptr, pkDestData->GetSurface(), nullptr,
                                    D3DTEXF_NONE);
    }
    else
    {
        // The destination reaches as far as the source's edges (not its size) from the corner.
        const RECT kSource = BufferRect(pkSrcRect, *pkSrc);
        const RECT kDest{static_cast<int32_t>(uiDestX), static_cast<int32_t>(uiDestY),
                         static_cast<int32_t>(uiDestX + pkSrcRect->m_right),
                         static_cast<int32_t>(uiDestY + pkSrcRect->m_bottom)};
        hr = m_kDevice->StretchRect(pkSourceData->GetSurface(), &kSource, pkDestData->GetSurface(), &kDest,
                                    D3DTEXF_NONE);
    }
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9Renderer::FastCopy> Failed StretchRect - %s", D3DErrorName(hr));
        return false;
    }
    return true;
}

// Copies the front group's buffer 0, or a part of it, into new pixel data of the same format
// without conversion. Null means no usable surface, a rectangle outside the buffer, a refused lock
// or failed pixel storage. Direct3D 9 locks a back buffer only if it was created lockable, which
// FBMODE_LOCKABLE requests.
NiRefPtr<NiPixelData> NiDX9Renderer::TakeScreenShot(const NiRect<uint32_t>* pkScreenRect)
{
    if (m_bDeviceLost || m_pkCurrentOnscreenGroup == nullptr)
        return nullptr;
    Ni2DBuffer* pkBuffer = m_pkCurrentOnscreenGroup->GetBuffer(0);
    NiDX92DBufferData* pkData = BufferDataOf(pkBuffer);
    if (pkData == nullptr || pkData->GetSurface() == nullptr || pkData->GetPixelFormat() == nullptr)
        return nullptr;
    const uint32_t uiTargetWidth = pkBuffer->GetWidth();
    const uint32_t uiTargetHeight = pkBuffer->GetHeight();
    uint32_t uiLeft = 0;
    uint32_t uiTop = 0;
    uint32_t uiWidth = uiTargetWidth;
    uint32_t uiHeight = uiTargetHeight;
    if (pkScreenRect)
    {
        // Rejecting these cases also keeps the unsigned subtractions below from wrapping around.
        if (pkScreenRect->m_left >= uiTargetWidth || pkScreenRect->m_top >= uiTargetHeight ||
            pkScreenRect->m_right < pkScreenRect->m_left || pkScreenRect->m_bottom < pkScreenRect->m_top)
            return nullptr;
        uiLeft = pkScreenRect->m_left;
        uiTop = pkScreenRect->m_top;
        // Right and bottom are inclusive here, unlike in BufferRect: left 0 and right 639 give
        // width 640. The sum is made in 64 bits because a right edge of 0xFFFFFFFF plus 1 would
        // wrap to 0 in 32. A rectangle reaching past the buffer is cut at its edge.
        uiWidth = std::min<uint64_t>(uint64_t(pkScreenRect->m_right) - uiLeft + 1, uiTargetWidth - uiLeft);
        uiHeight = std::min<uint64_t>(uint64_t(pkScreenRect->m_bottom) - uiTop + 1, uiTargetHeight - uiTop);
    }
    const RECT kArea{static_cast<int32_t>(uiLeft), static_cast<int32_t>(uiTop),
                     static_cast<int32_t>(uiLeft + uiWidth), static_cast<int32_t>(uiTop + uiHeight)};
    IDirect3DSurface9* pkSurface = pkData->GetSurface();
    D3DLOCKED_RECT kLocked;
    // Only the wanted area is locked, so pBits already points at its top left pixel and the copy
    // below adds no offset.
    if (Failed(pkSurface->LockRect(&kLocked, &kArea, D3DLOCK_READONLY)))
        return nullptr;
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(uiWidth, uiHeight, *pkData->GetPixelFormat(), 1, 1);
    if (!spPixels->IsValid())
    {
        // The surface must be unlocked on this way out too, or it would stay locked for later use.
        pkSurface->UnlockRect();
        return nullptr;
    }
    const size_t uiRowBytes = size_t(uiWidth) * (pkData->GetPixelFormat()->GetBitsPerPixel() / 8);
    const auto* pucSource = static_cast<const uint8_t*>(kLocked.pBits);
    uint8_t* pucDest = spPixels->GetPixels();
    // Copied row by row because the surface's pitch may include padding while the destination rows
    // are packed: at 32 bits and width 100 a row takes 400 bytes, even if the pitch is 512.
    for (uint32_t uiRow = 0; uiRow < uiHeight; ++uiRow)
        std::memcpy(pucDest + uiRow * uiRowBytes, pucSource + size_t(uiRow) * kLocked.Pitch, uiRowBytes);
    pkSurface->UnlockRect();
    return spPixels;
}

/*
 * Turns the pixels of a source cube map into a managed Direct3D cube texture and refreshes it when
 * they change. Create gets the pixels from the texture or its file, checks their shape and format,
 * converts them and copies them face by face. A failed check swaps in an error image and sets
 * m_bReplaced, which skips the remaining checks and the conversion. Update reuses the same
 * conversion and copy, guided by the pixel and palette revisions stored at creation.
 */
#include "engine/render/targets/NiDX9SourceCubeMapData.h"

#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceCubeMap.h"
#include "engine/render/renderer/D3DErrorName.h"
#include "engine/render/renderer/NiDX9Renderer.h"

using namespace d3d9;

NiDX9SourceCubeMapData::NiDX9SourceCubeMapData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer)
    : NiDX9SourceTextureData(pkTexture, pkRenderer)
{
}

NiDX9SourceCubeMapData* NiDX9SourceCubeMapData::Create(NiSourceCubeMap* pkTexture, NiDX9Renderer* pkRenderer)
{
    // The table is scanned first, so a device with no cube format costs no file load and no
    // allocation.
    bool bAnyFormat = false;
    for (uint32_t uiSlot = 0; uiSlot < NiDX9Renderer::kFormatSlotCount; ++uiSlot)
        bAnyFormat = bAnyFormat || pkRenderer->GetTextureFormat(NiDX9Renderer::TEXTURE_SOURCE_CUBE, uiSlot);
    if (!bAnyFormat)
    {
        EngineDebugOutput("NiDX9SourceCubeMapData::Create> No Cube Map texture formats supported\n");
        return nullptr;
    }
    auto* pkData = new NiDX9SourceCubeMapData(pkTexture, pkRenderer);
    const NiTextureFormatPrefs& kPrefs = pkTexture->GetFormatPreferences();
    NiRefPtr<NiPixelData> spPixels = pkTexture->GetSourcePixelData();
    const char* pcFile = pkTexture->GetPlatformSpecificFileName();
    // Turns false when even the error image cannot be used; creation is then abandoned.
    bool bUsable = true;
    if (!spPixels && pcFile && ImageConverterBase::GetCurrent())
        spPixels = ImageConverterBase::GetCurrent()->LoadImageFile(pcFile, nullptr);
    if (!spPixels || !spPixels->IsValid())
        bUsable = pkData->UseErrorImage(kErrorCubeNoImage, spPixels);
    // m_bReplaced is tested first because spPixels may be null after a failed UseErrorImage. A
    // 64x64 image with six faces passes, while 64x32 or 48x48 is replaced.
    if (!pkData->m_bReplaced &&
        (spPixels->GetNumFaces() != 6 || spPixels->GetWidth() != spPixels->GetHeight() ||
         !IsPowerOfTwo(spPixels->GetWidth())))
        bUsable = pkData->UseErrorImage(kErrorCubeFaces, spPixels);
    if (!pkData->m_bReplaced)
    {
        const PixelFormatDesc* pkFormat = pkRenderer->FindClosestFormat(spPixels->GetPixelFormat(), kPrefs,
                                                                        NiDX9Renderer::TEXTURE_SOURCE_CUBE);
        if (pkFormat == nullptr || IsPalettized(spPixels->GetPixelFormat()))
            bUsable = pkData->UseErrorImage(kErrorCubeFormat, spPixels);
        else
            pkData->m_kPixelFormat = *pkFormat;
    }
    if (!bUsable)
    {
        delete pkData;
        return nullptr;
    }
    const bool bMipCubes = pkRenderer->GetMipmapCubeMaps();
    const uint32_t uiMip = kPrefs.m_eMipMapped;
    // An explicit MIP_YES asks for mipmaps by itself, while MIP_DEFAULT needs both the global
    // default and the renderer's cube mipmap setting. Error images get none.
    pkData->m_bMipmapped = !pkData->m_bReplaced && (uiMip == NiTextureFormatPrefs::MIP_YES ||
                                                    (uiMip == NiTextureFormatPrefs::MIP_DEFAULT &&
                                                     NiTexture::GetMipmapByDefault() && bMipCubes));
    NiRefPtr<NiPixelData> spConverted = spPixels;
    if (!pkData->m_bReplaced)
    {
        spConverted = pkData->Convert(spPixels.get());
        // A conversion that loses faces counts as failed, since the copy below addresses six of
        // them.
        if (!spConverted || spConverted->GetNumFaces() != 6)
        {
            if (!pkData->UseErrorImage(kErrorCubeFormat, spPixels))
            {
                delete pkData;
                return nullptr;
            }
            pkData->m_bMipmapped = false;
            spConverted = spPixels;
        }
    }
    pkData->m_uiWidth = spConverted->GetWidth();
    pkData->m_uiHeight = spConverted->GetWidth();
    // The offset of the level after the last one gives the size of one face with its whole chain,
    // which is then multiplied by the number of faces.
    pkData->m_uiByteSize = spConverted->GetOffsetInBytes(spConverted->GetNumMipmapLevels()) * spConverted->GetNumFaces();
    // With cube mipmaps turned off the texture gets one level even if the converted image has
    // more, and CopyFaces stops at m_uiLevels.
    pkData->m_uiLevels = bMipCubes ? spConverted->GetNumMipmapLevels() : 1;
    // The revision comes from the source pixels and not from the converted copy, because Update
    // compares it with the source.
    pkData->m_uiCubePixelRevision = spPixels->GetRevisionID();

    IDirect3DDevice9* pkDevice = pkRenderer->GetD3DDevice();
    IDirect3DCubeTexture9* pkCube = nullptr;
    const HRESULT hr =
        pkDevice ? pkDevice->CreateCubeTexture(pkData->m_uiWidth, pkData->m_uiLevels, 0,
                                               NiDX9Renderer::D3DFormatFromDesc(pkData->m_kPixelFormat),
                                               D3DPOOL_MANAGED, &pkCube, nullptr)
                 : D3DERR_INVALIDCALL;
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9SourceCubeMapData::CreateCubeMap> Failed CreateCubeTexture - %s\n", D3DErrorName(hr));
        delete pkData;
        return nullptr;
    }
    pkData->m_kD3DTexture.Reset(pkCube);
    // A replaced cube map shows its one-face error image on every face.
    if (spConverted->GetNumFaces() == 6)
        pkData->CopyFaces(*spConverted);
    // Records the palette state now, so that the first Update does not take an unchanged palette
    // for a new one.
    pkData->TrackPalette(spPixels.get());
    pkTexture->SetRendererData(pkData);
    return pkData;
}

void NiDX9SourceCubeMapData::CopyFaces(const NiPixelData& kConverted)
{
    // The cast below is valid only for a cube texture, so the type is checked first.
    if (!m_kD3DTexture || m_kD3DTexture->GetType() != D3DRTYPE_CUBETEXTURE)
        return;
    auto* pkCube = static_cast<IDirect3DCubeTexture9*>(m_kD3DTexture.Get());
    for (uint32_t uiFace = 0; uiFace < 6; ++uiFace)
    {
        for (uint32_t i = 0; i < m_uiLevels && i < kConverted.GetNumMipmapLevels(); ++i)
        {
            D3DRef<IDirect3DSurface9> kSurface;
            const HRESULT hr = pkCube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(uiFace), i, kSurface.Out());
            if (Failed(hr))
            {
                EngineDebugOutput("NiDX9SourceCubeMapData::CopyDataToSurface> Failed GetSurfaceLevel (%d)- %s", i,
                                  D3DErrorName(hr));
                // Leaves the level loop only; the next face is still tried.
                break;
            }
            CopyDataToSurface(kConverted, i, kSurface.Get(), uiFace);
        }
    }
}

void NiDX9SourceCubeMapData::Update()
{
    auto* pkSource = static_cast<NiSourceTexture*>(m_pkTexture);
    NiPixelData* pkPixels = pkSource ? pkSource->GetSourcePixelData() : nullptr;
    if (m_bReplaced || pkPixels == nullptr)
        return;
    // Called outside the condition below so that the palette revision is recorded even when the
    // pixel revision has changed too.
    const bool bPaletteChanged = TrackPalette(pkPixels);
    if (pkPixels->GetRevisionID() == m_uiCubePixelRevision && !bPaletteChanged)
        return;
    NiRefPtr<NiPixelData> spConverted = Convert(pkPixels);
    // Stored even if the conversion fails, so a bad image is not converted again at each Update
    // until its revision changes.
    m_uiCubePixelRevision = pkPixels->GetRevisionID();
    if (spConverted && spConverted->GetNumFaces() == 6)
        CopyFaces(*spConverted);
}

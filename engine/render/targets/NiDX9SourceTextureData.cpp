/*
 * Turns a source texture's pixels into a managed Direct3D texture and keeps it up to date. Create
 * sends cube maps to their own class, may load a file straight into a texture, and otherwise picks
 * a format, converts, makes the surface and copies the levels. Unusable input is swapped for an
 * error image, and m_bReplaced then turns off mipmaps and later updates. Update compares stored
 * pixel and palette revisions and repeats the conversion and copy into the existing texture.
 * CopyDataToSurface does the locked copy for this class and for cube maps.
 */
#include "engine/render/targets/NiDX9SourceTextureData.h"

#include "engine/core/system/NiBinaryFile.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/system/PathComponents.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceCubeMap.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/PlaceholderPixelData.h"
#include "engine/render/renderer/D3DErrorName.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/targets/NiDX9SourceCubeMapData.h"

#include <cstring>

using namespace d3d9;

namespace
{
// ASCII comparison without regard to letter case.
bool SourceSameTextAnyCase(const char* pcA, const char* pcB)
{
    for (; *pcA && *pcB; ++pcA, ++pcB)
    {
        const char cA = (*pcA >= 'A' && *pcA <= 'Z') ? char(*pcA - 'A' + 'a') : *pcA;
        const char cB = (*pcB >= 'A' && *pcB <= 'Z') ? char(*pcB - 'A' + 'a') : *pcB;
        if (cA != cB)
            return false;
    }
    // Equal only if both strings ended together, so ".tga" does not match ".tgax".
    return *pcA == *pcB;
}

// Lists the Direct3D formats with signed U and V components, some of them with luminance or
// further channels. LoadTextureFile uses it to refuse an ordinary colour image for a texture that
// asks for a bump map.
bool SourceIsBumpFormat(D3DFORMAT eFormat)
{
    return eFormat == D3DFMT_V8U8 || eFormat == D3DFMT_L6V5U5 || eFormat == D3DFMT_X8L8V8U8 ||
           eFormat == D3DFMT_Q8W8V8U8 || eFormat == D3DFMT_V16U16 || eFormat == D3DFMT_Q16W16V16U16 ||
           eFormat == D3DFMT_CxV8U8 || eFormat == D3DFMT_A2W10V10U10;
}
} // namespace

NiDX9SourceTextureData::NiDX9SourceTextureData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer)
    : NiDX9BaseTextureData(pkTexture, pkRenderer)
{
}

NiDX9SourceTextureData::~NiDX9SourceTextureData() = default;

// Replaces the caller's pixels with the error image for the code and selects the default source
// format to match. The caller carries on with the new pixels on true and must give up on false.
// m_bReplaced is set in both cases, so callers can skip further checks without looking at the
// pixels, which may be null.
bool NiDX9SourceTextureData::UseErrorImage(int32_t iCode, NiRefPtr<NiPixelData>& rspPixels)
{
    m_bReplaced = true;
    const PixelFormatDesc* pkDefault = m_pkRenderer->GetDefaultTextureFormat(NiDX9Renderer::TEXTURE_SOURCE);
    rspPixels = GetErrorPixelData(m_pkTexture, iCode, true);
    if (pkDefault == nullptr || !rspPixels || !rspPixels->IsValid())
        return false;
    m_kPixelFormat = *pkDefault;
    return true;
}

// Tells whether the palette differs from the one seen last, by pointer or by revision, and
// remembers the present one. A first palette counts as changed. If the same palette goes from
// revision 3 to 4, one call returns true and the next returns false. Pixels without a palette
// return false and leave the stored state alone.
bool NiDX9SourceTextureData::TrackPalette(NiPixelData* pkPixels)
{
    NiPalette* pkPalette = pkPixels ? pkPixels->GetPalette() : nullptr;
    if (pkPalette == nullptr)
        return false;
    bool bChanged = true;
    if (pkPalette == m_spPalette.get())
        bChanged = pkPalette->GetRevisionID() != m_uiPaletteRevision;
    else
        m_spPalette = pkPalette;
    m_uiPaletteRevision = pkPalette->GetRevisionID();
    return bChanged;
}

// Converts to m_kPixelFormat, with mipmaps as m_bMipmapped says, so both must be set before the
// call. Null comes back when there is no converter or no pixels, and callers also treat a null
// from the converter as failure.
NiRefPtr<NiPixelData> NiDX9SourceTextureData::Convert(NiPixelData* pkPixels) const
{
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    if (pkConverter == nullptr || pkPixels == nullptr)
        return nullptr;
    return pkConverter->ConvertToFormat(pkPixels, m_kPixelFormat, pkPixels, m_bMipmapped);
}

NiDX9SourceTextureData* NiDX9SourceTextureData::Create(NiSourceTexture* pkTexture, NiDX9Renderer* pkRenderer)
{
    if (pkTexture == nullptr || pkRenderer == nullptr)
        return nullptr;
    // A cube map is also a source texture, so it has to be singled out before the flat-texture
    // path starts.
    if (IsKindOf(&NiSourceCubeMap::ms_kTypeRecord, pkTexture))
        return NiDX9SourceCubeMapData::Create(static_cast<NiSourceCubeMap*>(pkTexture), pkRenderer);

    auto* pkData = new NiDX9SourceTextureData(pkTexture, pkRenderer);
    const NiTextureFormatPrefs& kPrefs = pkTexture->GetFormatPreferences();
    const char* pcFile = pkTexture->GetPlatformSpecificFileName();
    NiRefPtr<NiPixelData> spPixels = pkTexture->GetSourcePixelData();
    if (!spPixels)
    {
        // The direct path is tried only when the texture holds no pixels of its own. If it fails,
        // the same object continues on the normal path: m_kD3DTexture is still unset, and the
        // other members it may have written are set again below.
        if (pkTexture->GetLoadDirectToRendererHint() && pcFile && pkData->LoadTextureFile(pcFile, kPrefs))
        {
            pkTexture->SetRendererData(pkData);
            return pkData;
        }
        if (pcFile && ImageConverterBase::GetCurrent())
            spPixels = ImageConverterBase::GetCurrent()->LoadImageFile(pcFile, nullptr);
    }

    bool bUsable = true;
    if (!spPixels || !spPixels->IsValid())
    {
        bUsable = pkData->UseErrorImage(kErrorNoImage, spPixels);
        EngineDebugOutput("Failed to find texture %s\n", pcFile ? pcFile : "");
    }
    else
    {
        const PixelFormatDesc* pkFormat = nullptr;
        const bool bPowerOfTwo = IsPowerOfTwo(spPixels->GetWidth()) && IsPowerOfTwo(spPixels->GetHeight());
        const uint32_t uiFlags = pkRenderer->GetFlags();
        // Sizes such as 256x64 pass on any device. A size such as 100x60 needs full support for
        // other sizes, or conditional support with the restrictions below, and otherwise gets the
        // error image.
        if (bPowerOfTwo || (uiFlags & NiDX9Renderer::NONPOW2_TEXTURES))
        {
            pkFormat = pkRenderer->FindClosestFormat(spPixels->GetPixelFormat(), kPrefs, NiDX9Renderer::TEXTURE_SOURCE);
        }
        else if (uiFlags & NiDX9Renderer::NONPOW2_CONDITIONAL_TEXTURES)
        {
            // Direct3D's conditional support excludes compressed formats, so a request for one
            // becomes 32-bit colour. The change is made on a copy, which leaves the texture's own
            // preferences as they were.
            NiTextureFormatPrefs kUncompressed = kPrefs;
            if (kUncompressed.m_ePixelLayout == NiTextureFormatPrefs::COMPRESSED)
                kUncompressed.m_ePixelLayout = NiTextureFormatPrefs::TRUE_COLOR_32;
            pkFormat = pkRenderer->FindClosestFormat(spPixels->GetPixelFormat(), kUncompressed,
                                                     NiDX9Renderer::TEXTURE_SOURCE);
        }
        else
        {
            bUsable = pkData->UseErrorImage(kErrorNotPowerOfTwo, spPixels);
        }
        // After a size error pkFormat is null and m_kPixelFormat already suits the error image, so
        // this step must not run.
        if (!pkData->m_bReplaced)
        {
            if (pkFormat)
                pkData->m_kPixelFormat = *pkFormat;
            else
                bUsable = pkData->UseErrorImage(kErrorNoFormat, spPixels);
        }
    }
    if (!bUsable)
    {
        delete pkData;
        return nullptr;
    }

    // Taken from the source pixels, since Update compares it with their revision and not with that
    // of the converted copy.
    pkData->m_uiPixelRevision = spPixels->GetRevisionID();
    pkData->m_uiWidth = spPixels->GetWidth();
    pkData->m_uiHeight = spPixels->GetHeight();
    const uint32_t uiMip = kPrefs.m_eMipMapped;
    // Must be settled before Convert, which reads m_bMipmapped.
    pkData->m_bMipmapped = !pkData->m_bReplaced && (uiMip == NiTextureFormatPrefs::MIP_YES ||
                                                    (uiMip == NiTextureFormatPrefs::MIP_DEFAULT &&
                                                     NiTexture::GetMipmapByDefault()));
    NiRefPtr<NiPixelData> spConverted = pkData->m_bReplaced ? spPixels : pkData->Convert(spPixels.get());
    // If the error image is unusable as well, spConverted stays null and the next test deletes the
    // data.
    if (!spConverted && pkData->UseErrorImage(kErrorNoFormat, spPixels))
    {
        // The converter could not produce the chosen format after all.
        pkData->m_bMipmapped = false;
        spConverted = spPixels;
        pkData->m_uiWidth = spPixels->GetWidth();
        pkData->m_uiHeight = spPixels->GetHeight();
    }
    if (!spConverted || !pkData->CreateSurf(*spConverted))
    {
        delete pkData;
        return nullptr;
    }
    // Needs the texture and the skip count that CreateSurf has just stored.
    pkData->CopyLevels(*spConverted);
    // Stores the starting palette revision, so the first Update converts again only after a real
    // change.
    pkData->TrackPalette(spPixels.get());
    // Counts the whole converted chain, including levels that CreateSurf left out of the texture.
    pkData->m_uiByteSize = spConverted->GetOffsetInBytes(spConverted->GetNumMipmapLevels()) * spConverted->GetNumFaces();
    pkTexture->SetRendererData(pkData);
    return pkData;
}

// Makes an empty managed texture for the converted image, leaving out the largest levels as the
// renderer's skip setting asks. A 256x64 image with 9 levels and a skip of 2 gives a 64x16 texture
// with 7 levels. On failure m_kD3DTexture is not changed.
bool NiDX9SourceTextureData::CreateSurf(const NiPixelData& kConverted)
{
    const D3DFORMAT eFormat = NiDX9Renderer::D3DFormatFromDesc(m_kPixelFormat);
    uint32_t uiWidth = kConverted.GetWidth();
    uint32_t uiHeight = kConverted.GetHeight();
    // Without full support for other sizes, an image that is not a power of two gets a single
    // level, as Direct3D's conditional support requires.
    const bool bFullChain = (IsPowerOfTwo(uiWidth) && IsPowerOfTwo(uiHeight)) ||
                            (m_pkRenderer->GetFlags() & NiDX9Renderer::NONPOW2_TEXTURES);
    const uint32_t uiLevels = bFullChain && kConverted.GetNumMipmapLevels() > 0 ? kConverted.GetNumMipmapLevels() : 1;
    uint32_t uiSkip = m_pkRenderer->GetMipmapSkipLevel();
    // Keeps at least one level. uiLevels is never 0 here, so the subtraction cannot wrap; with one
    // level the skip becomes 0.
    if (uiSkip > uiLevels - 1)
        uiSkip = uiLevels - 1;
    for (uint32_t i = 0; i < uiSkip; ++i)
    {
        // Adding 1 keeps a side of 1 at 1 instead of letting it fall to 0.
        uiWidth = (uiWidth + 1) / 2;
        uiHeight = (uiHeight + 1) / 2;
    }
    m_uiSkippedLevels = uiSkip;
    IDirect3DDevice9* pkDevice = m_pkRenderer->GetD3DDevice();
    IDirect3DTexture9* pkTexture = nullptr;
    const HRESULT hr = pkDevice ? pkDevice->CreateTexture(uiWidth, uiHeight, uiLevels - uiSkip, 0, eFormat,
                                                          D3DPOOL_MANAGED, &pkTexture, nullptr)
                                : D3DERR_INVALIDCALL;
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9SourceTextureData::CreateSurf> Failed CreateImageSurface - %s\n", D3DErrorName(hr));
        return false;
    }
    m_kD3DTexture.Reset(pkTexture);
    m_uiLevels = uiLevels - uiSkip;
    return true;
}

// Fills texture level i from converted level i plus m_uiSkippedLevels. With 9 converted levels and
// 2 skipped, texture levels 0 to 6 receive levels 2 to 8. The loop also stops at the texture's own
// level count, because Update may bring an image with a different chain.
void NiDX9SourceTextureData::CopyLevels(const NiPixelData& kConverted)
{
    // A directly loaded file can leave a cube texture here, for which the cast below would be
    // wrong.
    if (!m_kD3DTexture || m_kD3DTexture->GetType() != D3DRTYPE_TEXTURE)
        return;
    auto* pkTexture = static_cast<IDirect3DTexture9*>(m_kD3DTexture.Get());
    const uint32_t uiLevels = kConverted.GetNumMipmapLevels();
    for (uint32_t i = 0; i + m_uiSkippedLevels < uiLevels && i < pkTexture->GetLevelCount(); ++i)
    {
        D3DRef<IDirect3DSurface9> kSurface;
        const HRESULT hr = pkTexture->GetSurfaceLevel(i, kSurface.Out());
        if (Failed(hr))
        {
            EngineDebugOutput("NiDX9SourceTextureData::CopyDataToSurface> Failed GetSurfaceLevel (%d)- %s", i,
                              D3DErrorName(hr));
            return;
        }
        CopyDataToSurface(kConverted, m_uiSkippedLevels + i, kSurface.Get(), 0);
    }
}

void NiDX9SourceTextureData::Update()
{
    auto* pkSource = static_cast<NiSourceTexture*>(m_pkTexture);
    NiPixelData* pkPixels = pkSource ? pkSource->GetSourcePixelData() : nullptr;
    // A replaced texture keeps its error image, and one without source pixels has nothing to copy
    // from.
    if (m_bReplaced || pkPixels == nullptr)
        return;
    // Evaluated before the test so that the palette revision is stored whether or not the pixels
    // changed as well.
    const bool bPaletteChanged = TrackPalette(pkPixels);
    if (pkPixels->GetRevisionID() == m_uiPixelRevision && !bPaletteChanged)
        return;
    NiRefPtr<NiPixelData> spConverted = Convert(pkPixels);
    // Recorded even when the conversion fails, which avoids repeating it on each call for the same
    // revision.
    m_uiPixelRevision = pkPixels->GetRevisionID();
    // The existing texture is refilled and not made again, so its size, format and level count
    // stay as they were at creation.
    if (spConverted)
        CopyLevels(*spConverted);
}

// Takes over an existing Direct3D texture by reading its size, format and level count back from
// it. The texture itself is stored last, so a false result leaves m_kD3DTexture as it was, though
// other members may have been written. A type other than flat or cube is accepted with a byte size
// of 0 and no width, height or format read.
bool NiDX9SourceTextureData::InitializeFromD3DTexture(IDirect3DBaseTexture9* pkTexture)
{
    if (pkTexture == nullptr)
        return false;
    m_uiLevels = pkTexture->GetLevelCount();
    m_bMipmapped = m_uiLevels != 1;
    m_uiByteSize = 0;
    const D3DRESOURCETYPE eType = pkTexture->GetType();
    if (eType == D3DRTYPE_TEXTURE || eType == D3DRTYPE_CUBETEXTURE)
    {
        // Summed in 64 bits and clamped when stored in the 32-bit member. A 32-bit 4x4 texture
        // with three levels gives 64 + 16 + 4 = 84 bytes, or 504 for a cube.
        uint64_t uiBytes = 0;
        for (uint32_t i = 0; i < m_uiLevels; ++i)
        {
            D3DSURFACE_DESC kDesc;
            const HRESULT hr = eType == D3DRTYPE_TEXTURE
                                   ? static_cast<IDirect3DTexture9*>(pkTexture)->GetLevelDesc(i, &kDesc)
                                   : static_cast<IDirect3DCubeTexture9*>(pkTexture)->GetLevelDesc(i, &kDesc);
            if (Failed(hr))
                return false;
            if (i == 0)
            {
                // Palettized formats are refused, as nothing here would supply the palette.
                if (kDesc.Format == D3DFMT_P8 || kDesc.Format == D3DFMT_A8P8)
                    return false;
                m_uiWidth = kDesc.Width;
                m_uiHeight = kDesc.Height;
                // Read at level 0 and used for the size of the smaller levels too, since they
                // share one format.
                NiDX9Renderer::DescFromD3DFormat(kDesc.Format, m_kPixelFormat);
            }
            uiBytes += uint64_t(m_kPixelFormat.GetBitsPerPixel()) * kDesc.Width * kDesc.Height / 8;
        }
        if (eType == D3DRTYPE_CUBETEXTURE)
            uiBytes *= 6;
        m_uiByteSize = uiBytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(uiBytes);
    }
    m_kD3DTexture.Assign(pkTexture);
    return true;
}

// Loads a .bmp, .tga or .dds file into a managed texture in the file's own format, without the
// conversion, the mipmap skipping or the error images of the normal path. A false result sends
// Create back to that path.
bool NiDX9SourceTextureData::LoadTextureFile(const char* pcFileName, const NiTextureFormatPrefs& kPrefs)
{
    IDirect3DDevice9* pkDevice = m_pkRenderer ? m_pkRenderer->GetD3DDevice() : nullptr;
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    // The length is checked before the name is split into parts.
    if (pkDevice == nullptr || pkConverter == nullptr || pcFileName == nullptr ||
        std::strlen(pcFileName) > kMaxPathLength)
        return false;
    PathComponents kParts;
    kParts.Split(pcFileName);
    const char* pcExtension = kParts.m_acExtension;
    if (!SourceSameTextAnyCase(pcExtension, ".bmp") && !SourceSameTextAnyCase(pcExtension, ".tga") &&
        !SourceSameTextAnyCase(pcExtension, ".dds"))
        return false;
    {
        // Checks that the file opens and is not empty. The inner scope closes it before the
        // converter is given the same name.
        std::unique_ptr<NiBinaryFile> spFile = NiBinaryFile::Open(pcFileName, NiBinaryFile::READ_ONLY, 0x8000);
        if (!spFile->IsGood() || spFile->GetFileSize() <= 0)
            return false;
    }
    NiRefPtr<NiPixelData> spPixels = pkConverter->LoadImageFile(pcFileName, nullptr);
    if (!spPixels || !spPixels->IsValid())
        return false;
    PixelFormatDesc kFormat = spPixels->GetPixelFormat();
    kFormat.SetRendererHint(-1);
    const D3DFORMAT eFormat = NiDX9Renderer::D3DFormatFromDesc(kFormat);
    // The file's format has to exist in Direct3D as it stands, because no conversion follows.
    if (eFormat == D3DFMT_UNKNOWN || (kPrefs.m_ePixelLayout == NiTextureFormatPrefs::BUMPMAP && !SourceIsBumpFormat(eFormat)))
        return false;
    const uint32_t uiLevels = spPixels->GetNumMipmapLevels();
    HRESULT hr = D3DERR_INVALIDCALL;
    D3DRef<IDirect3DBaseTexture9> kTexture;
    if (spPixels->GetNumFaces() == 6)
    {
        IDirect3DCubeTexture9* pkCube = nullptr;
        hr = pkDevice->CreateCubeTexture(spPixels->GetWidth(), uiLevels, 0, eFormat, D3DPOOL_MANAGED, &pkCube, nullptr);
        // Takes charge of the new texture at once, so it is released on any return; pkCube is then
        // just a borrowed pointer. After a failed creation it is null, and the Succeeded test
        // keeps the loops from using it.
        kTexture.Reset(pkCube);
        for (uint32_t uiFace = 0; Succeeded(hr) && uiFace < 6; ++uiFace)
            for (uint32_t i = 0; i < uiLevels && i < pkCube->GetLevelCount(); ++i)
            {
                D3DRef<IDirect3DSurface9> kSurface;
                if (Succeeded(pkCube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(uiFace), i, kSurface.Out())))
                    CopyDataToSurface(*spPixels, i, kSurface.Get(), uiFace);
            }
    }
    else
    {
        IDirect3DTexture9* pkPlain = nullptr;
        hr = pkDevice->CreateTexture(spPixels->GetWidth(), spPixels->GetHeight(), uiLevels, 0, eFormat,
                                     D3DPOOL_MANAGED, &pkPlain, nullptr);
        kTexture.Reset(pkPlain);
        for (uint32_t i = 0; Succeeded(hr) && i < uiLevels && i < pkPlain->GetLevelCount(); ++i)
        {
            D3DRef<IDirect3DSurface9> kSurface;
            if (Succeeded(pkPlain->GetSurfaceLevel(i, kSurface.Out())))
                CopyDataToSurface(*spPixels, i, kSurface.Get(), 0);
        }
    }
    if (Failed(hr))
        return false;
    // kTexture gives up its reference on return, so the texture lives on through the one stored in
    // m_kD3DTexture.
    return InitializeFromD3DTexture(kTexture.Get());
}

// Copies one level of one face into a surface whose format must already match the pixels, as no
// conversion is done. Failures are written to the debug output or, for missing pixels, passed
// over, and the surface keeps its contents.
void CopyDataToSurface(const NiPixelData& kPixels, uint32_t uiLevel, IDirect3DSurface9* pkSurface, uint32_t uiFace)
{
    D3DSURFACE_DESC kDesc;
    HRESULT hr = pkSurface->GetDesc(&kDesc);
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9SourceTextureData::CopyDataToSurface> Failed GetDesc - %s", D3DErrorName(hr));
        return;
    }
    // Fetched before the lock, so that returning early cannot leave the surface locked.
    const uint8_t* pucSource = kPixels.GetPixels(uiLevel, uiFace);
    if (pucSource == nullptr)
        return;
    D3DLOCKED_RECT kLocked;
    hr = pkSurface->LockRect(&kLocked, nullptr, 0);
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9SourceTextureData::CopyDataToSurface> Failed GetSurfaceLevel - %s", D3DErrorName(hr));
        return;
    }
    const PixelFormatDesc& kFormat = kPixels.GetPixelFormat();
    const uint32_t uiWidth = kPixels.GetWidth(uiLevel);
    size_t uiRowBytes = size_t(uiWidth) * kFormat.GetBitsPerPixel() / 8;
    // The smaller height is used, so a taller image cannot write below the surface.
    uint32_t uiRows = kPixels.GetHeight(uiLevel) < kDesc.Height ? kPixels.GetHeight(uiLevel) : kDesc.Height;
    size_t uiPitch = static_cast<size_t>(kLocked.Pitch);
    if (IsCompressedFormat(kFormat))
    {
        // Compressed data is stored in 4x4 blocks, and here a block row is treated as four rows of
        // a quarter of its bytes. A DXT1 level 64 wide has 16 blocks of 8 bytes, so 128 bytes per
        // block row become 32 per row. Heights round up to a full block: a 1x1 DXT1 level becomes
        // 4 rows of 2 bytes, its single 8-byte block.
        uiRows = (uiRows + 3) & ~3u;
        uiPitch /= 4;
        // DXT1 uses 8 bytes per block and the other block formats 16, hence 2 or 4 bytes per block
        // in a quarter row.
        uiRowBytes = kDesc.Format == D3DFMT_DXT1 ? size_t((uiWidth + 3) / 4) * 2 : size_t((uiWidth + 3) & ~3u);
    }
    // Never read past the level.
    const size_t uiLevelBytes = kPixels.GetSizeInBytes(uiLevel);
    // Dividing avoids an overflow in the product, and the zero test guards the division. With 100
    // bytes in the level and 32 per row, at most 3 rows are copied.
    if (uiRowBytes != 0 && uiRows > uiLevelBytes / uiRowBytes)
        uiRows = static_cast<uint32_t>(uiLevelBytes / uiRowBytes);
    auto* pucDest = static_cast<uint8_t*>(kLocked.pBits);
    // Without padding the rows are contiguous on both sides, so one copy is enough.
    if (uiRowBytes == uiPitch)
    {
        std::memcpy(pucDest, pucSource, uiPitch * uiRows);
    }
    else
    {
        // For uncompressed rows, the driver may pad the pitch. Ten 24-bit pixels take 30 bytes, so
        // with a pitch of 32 each row copies 30 bytes and the destination advances by 32.
        const size_t uiCopy = uiRowBytes < uiPitch ? uiRowBytes : uiPitch;
        for (uint32_t i = 0; i < uiRows; ++i)
            std::memcpy(pucDest + i * uiPitch, pucSource + i * uiRowBytes, uiCopy);
    }
    // No path returns between the successful lock and this call, and a new early return there
    // would have to unlock too.
    pkSurface->UnlockRect();
}

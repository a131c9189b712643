#pragma once
// NiDX9SourceTextureData: the renderer data of a source texture. Creation takes the texture's
// pixel data (or reads its file, or loads a BMP, TGA or DDS file straight into a device texture
// when the texture asks for it), chooses the device format from the source table, converts the
// image, and makes a managed texture that leaves out the top levels the renderer's mipmap skip
// count drops. Images that cannot be shown are replaced by the engine's error image for a code:
// kErrorNoFormat, kErrorNoImage, kErrorNotPowerOfTwo. Update copies the image again when the
// pixel data's or the palette's revision changed.
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/targets/NiDX9BaseTextureData.h"

#include <cstdint>

class NiPalette;
class NiPixelData;
class NiSourceTexture;
struct NiTextureFormatPrefs;

class NiDX9SourceTextureData : public NiDX9BaseTextureData
{
public:
    // Error-image codes of the source kinds.
    static constexpr int32_t kErrorNoFormat = static_cast<int32_t>(0x80000004u);
    static constexpr int32_t kErrorNoImage = static_cast<int32_t>(0x80000005u);
    static constexpr int32_t kErrorNotPowerOfTwo = static_cast<int32_t>(0x80000006u);
    static constexpr int32_t kErrorCubeFormat = static_cast<int32_t>(0x80000007u);
    static constexpr int32_t kErrorCubeNoImage = static_cast<int32_t>(0x80000008u);
    static constexpr int32_t kErrorCubeFaces = static_cast<int32_t>(0x80000009u);
    // Longest file name the direct load takes (a longer one is refused).
    static constexpr uint32_t kMaxPathLength = 259;

    // New data registered as the texture's renderer data (cube-map data for a NiSourceCubeMap);
    // null when the device texture cannot be made.
    static NiDX9SourceTextureData* Create(NiSourceTexture* pkTexture, NiDX9Renderer* pkRenderer);
    ~NiDX9SourceTextureData() override;

    NiDX9SourceTextureData* AsSourceData() override { return this; }
    bool InitializeFromD3DTexture(d3d9::IDirect3DBaseTexture9* pkTexture) override;
    // Copies the image again when its pixel data or palette revision changed (never for a
    // replaced image).
    virtual void Update();
    NiPalette* GetPalette() const { return m_spPalette.get(); }

    bool IsReplaced() const { return m_bReplaced; }
    bool IsMipmapped() const { return m_bMipmapped; }
    uint32_t GetByteSize() const { return m_uiByteSize; }
    uint32_t GetSkippedLevels() const { return m_uiSkippedLevels; }
    uint32_t GetPixelRevision() const { return m_uiPixelRevision; }

    // Loads a ".bmp", ".tga" or ".dds" file (letter case ignored) into a device texture of the
    // image's own format, without conversion; a bump-map preference takes only bump formats.
    // False for other names, a name longer than kMaxPathLength, an empty or unreadable file, or
    // a format the device cannot hold.
    bool LoadTextureFile(const char* pcFileName, const NiTextureFormatPrefs& kPrefs);

protected:
    NiDX9SourceTextureData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer);

    // Takes the engine's error image for the code with the renderer's default format; false when
    // there is none.
    bool UseErrorImage(int32_t iCode, NiRefPtr<NiPixelData>& rspPixels);
    // Holds the pixel data's palette and records its revision; true when it changed.
    bool TrackPalette(NiPixelData* pkPixels);
    // Converts to the device format (null when the converter cannot).
    NiRefPtr<NiPixelData> Convert(NiPixelData* pkPixels) const;

    bool m_bReplaced = false;
    bool m_bMipmapped = false;
    uint32_t m_uiByteSize = 0;
    NiRefPtr<NiPalette> m_spPalette;
    uint32_t m_uiSkippedLevels = 0;
    uint32_t m_uiPixelRevision = 0;
    uint32_t m_uiPaletteRevision = 0;

private:
    // Makes the managed texture for the converted image; false (with a debug line) on failure.
    bool CreateSurf(const NiPixelData& kConverted);
    // Copies the levels kept on the device.
    void CopyLevels(const NiPixelData& kConverted);
};

// Copies one level of one face of the pixel data into the surface (locked here), block rows of
// four pixel rows for DXT formats; one block copy when the pitch equals the row size.
void CopyDataToSurface(const NiPixelData& kPixels, uint32_t uiLevel, d3d9::IDirect3DSurface9* pkSurface,
                       uint32_t uiFace);

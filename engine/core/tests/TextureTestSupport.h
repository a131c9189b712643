#pragma once
// Test support for pixel data, palettes and textures: a scope that starts the engine (with the
// named-object tests' classes) and restores every process-wide texture setting afterwards,
// and small builders of pixel data and scene-file bodies.
#include "NiObjectNETTestSupport.h"

#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceCubeMap.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/core/texture/PlaceholderPixelData.h"
#include "engine/core/texture/TextureFileName.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// The engine's start-up (through the named-object scope) registers the texture classes.
class TextureLoaderScope
{
public:
    // The texture tests choose their image converter: none is current at the start.
    TextureLoaderScope() { ImageConverterBase::SetCurrent(nullptr); }
    ~TextureLoaderScope()
    {
        NiSourceTexture::SetUsePreloading(true);
        NiSourceTexture::SetReleaseAfterUpload(false);
        ImageConverterBase::SetCurrent(nullptr);
        SetPlatformSubdirectory(nullptr);
        ReleasePlaceholders();
    }
    TextureLoaderScope(const TextureLoaderScope&) = delete;
    TextureLoaderScope& operator=(const TextureLoaderScope&) = delete;

private:
    NetLoaderScope m_kNetScope;
};

// Pixel data whose bytes count up from a seed (every face, every level).
inline NiRefPtr<NiPixelData> MakeCountingPixelData(uint32_t uiWidth, uint32_t uiHeight, const PixelFormatDesc& kFormat,
                                                   uint32_t uiLevels = 1, uint32_t uiFaces = 1, uint8_t ucSeed = 1)
{
    NiRefPtr<NiPixelData> spData = new NiPixelData(uiWidth, uiHeight, kFormat, uiLevels, uiFaces);
    uint8_t ucValue = ucSeed;
    for (uint32_t uiFace = 0; uiFace < spData->GetNumFaces(); ++uiFace)
    {
        for (uint32_t uiLevel = 0; uiLevel < spData->GetNumMipmapLevels(); ++uiLevel)
        {
            uint8_t* pucPixels = spData->GetPixels(uiLevel, uiFace);
            for (uint32_t i = 0; i < spData->GetSizeInBytes(uiLevel); ++i)
                pucPixels[i] = ucValue++;
        }
    }
    return spData;
}

// A palette of uiEntries entries (i, 255 - i, i / 2, 255).
inline NiRefPtr<NiPalette> MakeRampPalette(uint32_t uiEntries, bool bHasAlpha = false)
{
    std::vector<NiPalette::PaletteEntry> kEntries(uiEntries);
    for (uint32_t i = 0; i < uiEntries; ++i)
        kEntries[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 255};
    return new NiPalette(bHasAlpha, uiEntries, kEntries.data());
}

// The 58-byte descriptor form of a file body.
inline NetBytes& AppendPixelFormat(NetBytes& kBytes, const PixelFormatDesc& kFormat)
{
    kBytes.U32(kFormat.m_uiFormat).U8(kFormat.m_ucBitsPerPixel).I32(kFormat.m_iRendererHint).U32(kFormat.m_uiExtraData);
    kBytes.U8(kFormat.m_ucFlags).U32(kFormat.m_uiTiling);
    for (const PixelFormatDesc::Channel& kChannel : kFormat.m_akChannels)
        kBytes.U32(kChannel.m_uiComponent).U32(kChannel.m_uiRepresentation).U8(kChannel.m_ucBits).U8(kChannel.m_ucFlag);
    return kBytes;
}

// The NiObjectNET part of a body for the builder's version: no name, no extra data, no controller.
inline NetBytes NetPartOf(const NetFileBuilder& kBuilder, uint32_t uiVersion)
{
    NetBytes kBody = kBuilder.ObjectPart();
    AppendSceneNetFields(kBody, uiVersion, nullptr);
    return kBody;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TextureTempFolder
{
public:
    TextureTempFolder()
    {
        static std::atomic<int> s_iCounter{0};
        m_kPath = std::filesystem::temp_directory_path() /
                  ("textures_" + std::to_string(std::random_device{}()) + "_" + std::to_string(s_iCounter++));
        std::filesystem::create_directories(m_kPath);
    }
    ~TextureTempFolder()
    {
        std::error_code kError;
        std::filesystem::remove_all(m_kPath, kError);
    }
    TextureTempFolder(const TextureTempFolder&) = delete;
    TextureTempFolder& operator=(const TextureTempFolder&) = delete;

    std::string Path(const std::string& strName) const { return (m_kPath / strName).string(); }
    // Writes the bytes into the named file; answers its path.
    std::string Write(const std::string& strName, const std::vector<unsigned char>& kBytes) const
    {
        const std::string strPath = Path(strName);
        std::ofstream kFile(strPath, std::ios::binary);
        kFile.write(reinterpret_cast<const char*>(kBytes.data()), std::streamsize(kBytes.size()));
        return strPath;
    }

private:
    std::filesystem::path m_kPath;
};

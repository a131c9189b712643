#pragma once
// NiDX9BaseTextureData: the renderer data every drawn texture carries: the Direct3D texture that
// stands for it, the pixel format used on the device (its renderer format and slot set), the top
// level's size and the level count. The kinds (source, source cube map, rendered, rendered cube
// map, dynamic) add their own fields and creation.
//
// The texture owns its data (NiTexture deletes it); the data points back at the texture and at
// the renderer that made it, neither counted. Destruction tells the render-state object that the
// Direct3D texture goes away, then releases it. Main thread, except the source kinds' creation
// under the renderer's texture-creation lock.
#include "engine/core/texture/NiTexture.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <vector>

class NiDX9DynamicTextureData;
class NiDX9RenderedTextureData;
class NiDX9Renderer;
class NiDX9SourceTextureData;

class NiDX9BaseTextureData : public NiTexture::RendererData
{
public:
    ~NiDX9BaseTextureData() override;

    uint32_t GetWidth() const override { return m_uiWidth; }
    uint32_t GetHeight() const override { return m_uiHeight; }
    const PixelFormatDesc* GetPixelFormat() const { return &m_kPixelFormat; }
    uint32_t GetLevels() const { return m_uiLevels; }
    d3d9::IDirect3DBaseTexture9* GetD3DTexture() const { return m_kD3DTexture.Get(); }
    NiTexture* GetTexture() const { return m_pkTexture; }
    NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }

    // The object itself for its own kind, else null.
    virtual NiDX9RenderedTextureData* AsRenderedData() { return nullptr; }
    virtual NiDX9SourceTextureData* AsSourceData() { return nullptr; }
    virtual NiDX9DynamicTextureData* AsDynamicData() { return nullptr; }
    // Adopts an existing Direct3D texture (a reference is taken when it is kept): sizes, levels
    // and format from its descriptions; false for palettized formats and unreadable levels.
    virtual bool InitializeFromD3DTexture(d3d9::IDirect3DBaseTexture9* pkTexture);

protected:
    // Owner and renderer; default format, no Direct3D texture, sizes 0.
    NiDX9BaseTextureData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer);

    // Reads the top level's description of a texture or cube texture; false for other types.
    static bool GetTopLevelDesc(d3d9::IDirect3DBaseTexture9* pkTexture, d3d9::D3DSURFACE_DESC& kDesc);

    NiTexture* m_pkTexture;
    NiDX9Renderer* m_pkRenderer;
    PixelFormatDesc m_kPixelFormat;
    d3d9::D3DRef<d3d9::IDirect3DBaseTexture9> m_kD3DTexture;
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    uint32_t m_uiLevels = 0;
};

// Level 0 of a texture as the device holds it, read back for this call alone (no copy is kept):
// 0xAARRGGBB values, rows top first; empty when the texture has no 32-bit device level to read.
std::vector<uint32_t> ReadDeviceTexelsARGB(const NiTexture* pkTexture);

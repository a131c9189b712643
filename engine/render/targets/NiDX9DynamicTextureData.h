#pragma once
// NiDX9DynamicTextureData: the renderer data of a texture the program rewrites every so often: one
// level in the default pool, dynamic when the device allows it, else with a system-memory staging
// texture of the same size and format that the renderer locks and then uploads. Destruction
// removes the texture from the renderer's dynamic map.
#include "engine/render/targets/NiDX9BaseTextureData.h"

class NiDX9DynamicTextureData : public NiDX9BaseTextureData
{
public:
    // Uses the current renderer; new data registered as the texture's renderer data, or null.
    static NiDX9DynamicTextureData* Create(NiTexture* pkTexture);
    ~NiDX9DynamicTextureData() override;

    NiDX9DynamicTextureData* AsDynamicData() override { return this; }
    // The system-memory texture, or null when the device has dynamic textures.
    d3d9::IDirect3DTexture9* GetStagingTexture() const { return m_kStaging.Get(); }
    bool IsLocked() const { return m_bLocked; }
    void SetLocked(bool bLocked) { m_bLocked = bLocked; }

private:
    NiDX9DynamicTextureData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer);

    d3d9::D3DRef<d3d9::IDirect3DTexture9> m_kStaging;
    bool m_bLocked = false;
};

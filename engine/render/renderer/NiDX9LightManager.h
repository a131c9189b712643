#pragma once
// NiDX9LightManager: the device lights of the fixed-function pipeline. For each draw it turns the
// engine lights that reach the geometry into Direct3D lights (one index and record per engine
// light, at most 8 enabled), sums the ambient lights into the ambient render state, and sets
// lighting and the material sources from the vertex-colour property. The renderer owns one and
// calls it at every frame start, on PurgeEffect, before every device reset (ReleaseAllLights)
// and after it (ResetLightingState). Main thread only.
//
// Light indices are taken from a 4096-bit map and given back when a light is removed; a light
// that finds no free index is left out of the draw.
#include "platform/gfx/d3d/Direct3D9.h"

#include <bitset>
#include <cstdint>
#include <unordered_map>
#include <vector>

class DX9RenderState;
class NiInheritedEffects;
class NiLight;
class NiTexturingProperty;
class NiVertexColorProperty;

class NiDX9LightManager
{
public:
    static constexpr uint32_t kMaxIndices = 4096;
    static constexpr uint32_t kMaxLightsPerDraw = 8;

    // Keeps the render-state object (not counted) and holds the device.
    NiDX9LightManager(DX9RenderState* pkRenderState, d3d9::IDirect3DDevice9* pkDevice);
    ~NiDX9LightManager();
    NiDX9LightManager(const NiDX9LightManager&) = delete;
    NiDX9LightManager& operator=(const NiDX9LightManager&) = delete;

    // Lighting, material sources and lights for one draw.
    void UpdateLighting(const NiInheritedEffects* pkEffects, const NiTexturingProperty* pkTexturing,
                        const NiVertexColorProperty* pkVertexColor);
    // Disables every enabled light and forgets the last effect state.
    void StartFrame();
    // Disables the light when enabled, frees its index and record.
    void RemoveLight(NiLight* pkLight);
    // RemoveLight for every light with a record.
    void ReleaseAllLights();
    // Ambient 0, lighting off, material sources from the material, flags cleared.
    void ResetLightingState();

    uint32_t GetRecordCount() const { return static_cast<uint32_t>(m_kRecords.size()); }
    uint32_t GetEnabledCount() const { return static_cast<uint32_t>(m_kEnabled.size()); }
    uint32_t GetUsedIndexCount() const { return static_cast<uint32_t>(m_kIndicesInUse.count()); }
    // The device index of a light, or -1 when it has none.
    int32_t GetLightIndex(const NiLight* pkLight) const;
    // The Direct3D light of an engine light as the manager builds it.
    static d3d9::D3DLIGHT9 BuildLight(const NiLight& kLight);

private:
    struct Record
    {
        d3d9::D3DLIGHT9 kLight;
        uint32_t uiRevision = 0;
        uint32_t uiIndex = 0;
        bool bUnused = false;
        bool bEnabled = false;
    };

    void UpdateLights(const NiInheritedEffects* pkEffects);
    // The next free index from the search position; false when all are in use.
    bool TakeIndex(uint32_t& ruiIndex);
    void SetMaterialSources(d3d9::DWORD uiEmissive, d3d9::DWORD uiAmbient, d3d9::DWORD uiDiffuse);
    void Disable(Record& kRecord);

    DX9RenderState* m_pkRenderState;
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    std::unordered_map<NiLight*, Record*> m_kRecords;
    std::vector<NiLight*> m_kEnabled;
    std::bitset<kMaxIndices> m_kIndicesInUse;
    uint32_t m_uiNextIndex = 0;
    const NiInheritedEffects* m_pkLastEffects = nullptr;
    bool m_bLastNeedLights = false;
    bool m_bNeedLights = false;
    uint32_t m_uiLastSourceMode = 0xFFFFFFFFu;
};

#pragma once
// The adapters of the machine with their modes and device descriptions, built once per process
// from a Direct3D object and kept until the renderer library shuts down.
#include "engine/render/renderer/Direct3DAdapterDesc.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <memory>
#include <vector>

class Direct3DSystemDesc
{
public:
    explicit Direct3DSystemDesc(d3d9::IDirect3D9* pkDirect3D);

    uint32_t GetAdapterCount() const { return static_cast<uint32_t>(m_kAdapters.size()); }
    // Null beyond the count.
    const Direct3DAdapterDesc* GetAdapter(uint32_t uiAdapter) const;

    // The adapter formats the renderer enumerates, in order: A1R5G5B5, A8R8G8B8, R5G6B5,
    // X1R5G5B5, X8R8G8B8. Filled by the renderer library's start-up (or on first use), emptied
    // by its shut-down.
    static const std::vector<d3d9::D3DFORMAT>& GetAdapterFormats();
    static void FillAdapterFormats();
    static void ClearAdapterFormats();

private:
    std::vector<std::unique_ptr<Direct3DAdapterDesc>> m_kAdapters;
};

#pragma once
// NiD3DShaderInterface: the shader contract of the Direct3D renderer. Every geometry is drawn
// through a shader; per batch the renderer calls PreProcessPipeline (nonzero: skip the batch),
// PreparePasses, FirstPass, then per pass ApplyPassStates and per geometry SetupTransformations,
// BindGeometryStreams, SetupShaderPrograms, the draw and PostRender, then AdvancePass while it
// answers nonzero, and FinishPipeline. A shader on the renderer's notification list is told before
// a device reset (HandleDeviceLost), after it (HandleDeviceReset), and when the renderer goes
// away (ReleaseDeviceObjects). This interface answers neutral values; NiD3DShader does the work.
#include "engine/core/renderer/NiShader.h"
#include "platform/gfx/d3d/Direct3D9.h"

class DX9RenderState;
class GeometryBufferData;
class NiDX9Renderer;
class NiD3DShaderDeclaration;
class NiGeometry;
class NiInheritedEffects;
class NiInheritedProperties;
class NiSkinInstance;
class NiSphereBound;
class NiTransform3D;
class SkinPartitionRecord;

// The arguments of one draw as the shader operations receive them; any pointer may be null.
struct NiD3DDrawCall
{
    NiGeometry* pkGeometry = nullptr;
    NiSkinInstance* pkSkin = nullptr;
    SkinPartitionRecord* pkPartition = nullptr;
    GeometryBufferData* pkBufferData = nullptr;
    NiInheritedProperties* pkProperties = nullptr;
    NiInheritedEffects* pkEffects = nullptr;
    const NiTransform3D* pkWorld = nullptr;
    const NiSphereBound* pkWorldBound = nullptr;
};

class NiD3DShaderInterface : public NiShader
{
    NI_DECLARE_TYPE_RECORD(NiD3DShaderInterface, NiShader)

public:
    NiD3DShaderInterface() = default;
    // Clears renderer and render-state object and releases the device.
    ~NiD3DShaderInterface() override;

    // The renderer the shader works for (not counted), or null when detached.
    NiDX9Renderer* GetD3DRenderer() const { return m_pkD3DRenderer; }
    // Stores the renderer, holds its device and copies its render-state object; null clears all.
    virtual void SetD3DRenderer(NiDX9Renderer* pkRenderer);
    d3d9::IDirect3DDevice9* GetD3DDevice() const { return m_kDevice.Get(); }
    DX9RenderState* GetD3DRenderState() const { return m_pkRenderState; }

    virtual bool IsInitialized() const { return m_bInitialized; }
    // Sets the renderer and the initialized flag; true.
    virtual bool Initialize(NiDX9Renderer* pkRenderer);
    virtual uint32_t PreProcessPipeline(const NiD3DDrawCall&) { return 0; }
    virtual uint32_t PreparePasses(const NiD3DDrawCall&) { return 0; }
    virtual uint32_t ApplyPassStates(const NiD3DDrawCall&) { return 0; }
    virtual uint32_t SetupTransformations(const NiD3DDrawCall&) { return 0; }
    virtual uint32_t SetupShaderPrograms(const NiD3DDrawCall&) { return 0; }
    // The buffer data drawn from; null: nothing to draw.
    virtual GeometryBufferData* BindGeometryStreams(const NiD3DDrawCall&) { return nullptr; }
    virtual uint32_t PostRender(const NiD3DDrawCall&) { return 0; }
    virtual uint32_t FinishPipeline(const NiD3DDrawCall&) { return 0; }
    // The pass count; the passes still to draw.
    virtual uint32_t FirstPass() { return 0; }
    virtual uint32_t AdvancePass() { return 0; }
    virtual NiD3DShaderDeclaration* GetShaderDeclaration() const { return nullptr; }
    virtual void SetShaderDeclaration(NiD3DShaderDeclaration*) {}

    // Empty here.
    virtual void HandleDeviceLost() {}
    virtual void HandleDeviceReset() {}
    // Drops what the shader holds of the device.
    virtual void ReleaseDeviceObjects() {}
    virtual void RestoreDeviceObjects() {}
    virtual bool AllPassesHaveVertexProgram() const { return false; }
    virtual bool AnyPassHasVertexProgram() const { return false; }
    virtual bool AllPassesHavePixelProgram() const { return false; }
    virtual bool AnyPassHasPixelProgram() const { return false; }
    virtual bool IsBestImplementation() const { return m_bBestImplementation; }
    virtual void SetBestImplementation(bool bBest) { m_bBestImplementation = bBest; }

protected:
    bool m_bInitialized = false;

private:
    NiDX9Renderer* m_pkD3DRenderer = nullptr;
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    DX9RenderState* m_pkRenderState = nullptr;
    bool m_bBestImplementation = false;
};

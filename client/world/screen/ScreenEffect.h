#pragma once
// CScreenEffect: one full-screen pass. It owns a texture it can be drawn into (through its
// render-target group) and a screen quad covering the target that carries the shader of the
// effect's name and the texture as shader map 0. Drawing the effect draws the quad into a target
// the caller gives (the screen effect manager, or a chain of filters). Counted; made and used on
// the render thread. Creation fails (false) without the shader, a renderer or the texture.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>

class NiRenderedTexture;
class NiRenderTargetGroup;
class NiScreenElements;
class NiTexturingProperty;

class CScreenEffect : public NiRefObject
{
public:
    // Empty, 0 x 0; supported when the shader factory has a shader of the name.
    CScreenEffect(const char* pcName, bool bEnabled);
    ~CScreenEffect() override;

    // Create (0, 0) stored as the created flag.
    virtual void Init();
    // A texture of the size (0: the back buffer's), its target group, the quad with the shader
    // and the texture as shader map 0. False when not supported or a part cannot be made.
    virtual bool Create(uint32_t uiWidth, uint32_t uiHeight);
    // The renderer lets go of the texture's device data.
    virtual void ReleaseTexture();
    NiRenderTargetGroup* GetRenderTargetGroup() const { return m_spTargetGroup.get(); }
    NiRenderedTexture* GetTexture() const { return m_spTexture.get(); }
    // Draws the quad into the target (not cleared); a target other than the back buffer's is
    // ended after it. False when not created or the target cannot be begun.
    virtual bool Render(NiRenderTargetGroup* pkTarget);
    NiScreenElements* GetScreenQuad() const { return m_spQuad.get(); }
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsCreated() const { return m_bCreated; }
    bool IsSupported() const { return m_bSupported; }
    // As Create, over the given texture (shared) and at its size.
    virtual bool CreateFromTexture(NiRenderedTexture* pkTexture);
    // Points the target group and shader map 0 at the texture (not created: CreateFromTexture).
    virtual bool SetTexture(NiRenderedTexture* pkTexture);
    // Not created: Create; the same size: true; else a new texture of the size takes the old's
    // place in the target group and shader map 0.
    virtual bool Resize(uint32_t uiWidth, uint32_t uiHeight);
    // Only once created, and only the stored name changes.
    void SetName(const char* pcName);
    const std::string& GetName() const { return m_kName; }
    uint32_t GetWidth() const { return m_uiWidth; }
    uint32_t GetHeight() const { return m_uiHeight; }
    // The quad's texturing property (shader maps), null before creation.
    NiTexturingProperty* GetQuadTexturing() const { return m_spTexturing.get(); }
    // Shader map n of the quad points at the texture.
    void SetShaderMap(uint32_t uiIndex, NiRenderedTexture* pkTexture);

protected:
    // Target group and quad over the texture at its size.
    bool BuildOver(NiRenderedTexture* pkTexture);
    static NiRefPtr<NiRenderedTexture> MakeTexture(uint32_t uiWidth, uint32_t uiHeight);

    bool m_bCreated = false;
    bool m_bSupported = false;
    bool m_bEnabled = false;
    NiRefPtr<NiRenderTargetGroup> m_spTargetGroup;
    NiRefPtr<NiRenderedTexture> m_spTexture;
    NiRefPtr<NiScreenElements> m_spQuad;
    NiRefPtr<NiTexturingProperty> m_spTexturing;
    std::string m_kName;
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
};

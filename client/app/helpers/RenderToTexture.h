#pragma once
// Draws a small scene (a character model, a preview) into a square rendered texture with its own
// orthographic camera, so that windows can show it like any other texture. Render runs a whole
// frame of its own on the current renderer (begin, target group, cull and draw without sorting,
// end, display); it is refused inside another frame. Main thread only; owned by its caller.
#include "engine/core/math/NiColor.h"
#include "engine/core/object/NiRefPtr.h"

#include <functional>
#include <memory>

class NiAVObject;
class NiCamera;
class NiRenderedTexture;
class NiRenderer;
class NiRenderTargetGroup;
class NiSceneCuller;
class NiVisibleSet;

class RenderToTexture
{
public:
    // A texture and target group of 2^n x 2^n pixels on the renderer; null when either cannot be
    // made (or n is above 12).
    static std::unique_ptr<RenderToTexture> Create(NiRenderer* pkRenderer, uint32_t uiSizeExponent);
    ~RenderToTexture();
    RenderToTexture(const RenderToTexture&) = delete;
    RenderToTexture& operator=(const RenderToTexture&) = delete;

    void SetScene(NiAVObject* pkScene);
    // Draws the scene into the texture when renderer, scene, texture and camera are set; false
    // when something is missing or a frame is already open (then nothing is drawn).
    bool Render();

    NiRenderedTexture* GetTexture() const;
    NiCamera* GetCamera() const;
    // Draws through the caller's camera from now on (null: nothing is drawn until another is set).
    void SetCamera(NiCamera* pkCamera);
    void SetBackground(const NiColorRGBA& kColor) { m_kBackground = kColor; }

    // The outline-shading settings' camera, which Render points at its own camera for its frame
    // and restores afterwards (the world's shading installs the hooks).
    struct OutlineCameraHooks
    {
        std::function<NiCamera*()> kGet;
        std::function<void(NiCamera*)> kSet;
    };
    static void SetOutlineCameraHooks(OutlineCameraHooks kHooks);

private:
    RenderToTexture();

    NiRefPtr<NiCamera> m_spCamera;
    NiRefPtr<NiRenderer> m_spRenderer;
    NiRefPtr<NiRenderedTexture> m_spTexture;
    NiRefPtr<NiRenderTargetGroup> m_spTargetGroup;
    NiRefPtr<NiAVObject> m_spScene;
    NiColorRGBA m_kBackground = NiColorRGBA(1.0f, 0.0f, 0.0f, 1.0f);
    std::unique_ptr<NiVisibleSet> m_pkVisible;
    std::unique_ptr<NiSceneCuller> m_pkCuller;
};

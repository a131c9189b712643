#pragma once
// UiOrthoCamera: the orthographic camera of the user interface. Its frustum is the renderer's
// default render target in pixels, so one unit of a UI node is one pixel, and its scene node (the
// UI root: depth test and write off, emissive white material) is placed so that y grows
// downwards from the top-left corner. Main thread only.
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"

class NiAlphaController;
class NiRenderer;

class UiOrthoCamera : public NiCamera
{
public:
    // Builds the node, aims the camera along +z with y down, takes the current renderer and fits.
    UiOrthoCamera();
    ~UiOrthoCamera() override;

    // Frustum (0.5, W + 0.5, H - 0.5, -0.5, near 1, far 10000, orthographic) for the default
    // render target of W x H pixels; the node goes to (0, -H, 1). Nothing without a renderer.
    void FitToRenderTarget();
    // After a display-mode change: the frustum (0.5, W + 0.5, S - 0.5, S - H - 0.5, near 1, far
    // 10000, orthographic) for a render size of W x H, S being the render height at the end of
    // start-up (where the node stays), so that one unit is still one pixel from the top left.
    void SetDisplayFrustum(int32_t iWidth, int32_t iHeight, int32_t iStartHeight);

    NiNode* GetNode() const { return m_spNode.get(); }
    NiRenderer* GetRenderer() const { return m_spRenderer.get(); }

private:
    NiRefPtr<NiNode> m_spNode;
    NiRefPtr<NiRenderer> m_spRenderer;
};

// The loading screen's alpha pulse: alpha 0.2 -> 1.0 -> 0.2 over 1.4 s by linear keys, looping,
// timed from its start; returned not active, to be started once attached to a material.
NiRefPtr<NiAlphaController> CreateAlphaPulseController();

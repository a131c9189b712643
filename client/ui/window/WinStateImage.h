#pragma once
// State images: a picture of the interface as one textured screen quad per visual state (for
// buttons 0 normal, 1 pressed, 2 hover, 3 disabled), cut from texture rectangles or taken from a
// scene's rectangle node, with per-state regions that hold the texel rectangle, the visible size
// and an optional hit mask (1 = opaque pixel) that makes transparent parts click-through.
// Quads may be narrowed or cropped per state (gauges and bars). Several image windows may share
// one image, each through its own view. Main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/texture/NiTexture.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiAVObject;
class NiTexturingProperty;

// A texture's size as the screen quads see it: its source pixel data when it keeps some, else
// the texture's own; 0 x 0 for no texture.
void UiTextureSize(NiTexture* pkTexture, uint32_t& ruiW, uint32_t& ruiH);

// The texel rectangle of one state, its visible size and its hit mask.
class WinStateRegion : public NiRefObject
{
public:
    std::unique_ptr<uint8_t[]> m_spMask;
    uint32_t m_uiX = 0;
    uint32_t m_uiY = 0;
    uint32_t m_uiFullWidth = 0;
    uint32_t m_uiFullHeight = 0;
    uint32_t m_uiVisibleWidth = 0;
    uint32_t m_uiVisibleHeight = 0;
    // Texture coordinates in quad vertex order: top-left, bottom-left, bottom-right, top-right.
    NiFloatPair m_akUV[4];

    // Inside the region at a local point of the visible quad: mapped to the full size, within it,
    // and opaque in the mask when there is one. A zero visible size is never hit.
    bool HitTest(int32_t iX, int32_t iY) const;
};

// A texture rectangle {x, width, y, height}.
struct WinStateRect
{
    uint32_t m_uiX = 0;
    uint32_t m_uiWidth = 0;
    uint32_t m_uiY = 0;
    uint32_t m_uiHeight = 0;
};

class WinStateImage : public NiRefObject
{
public:
    WinStateImage() = default;

    // Appends a state. With a mask wanted and a texture present the region is cut from the
    // texture at (mask x, mask y, width, height); otherwise the whole quad with its own texture
    // coordinates and no mask.
    bool AddState(NiScreenElementsData* pkQuad, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiMaskX,
                  uint32_t uiMaskY, bool bMakeMask, NiAlphaProperty* pkAlpha = nullptr);

    // Appends a state whose region is the texture rectangle at (x, y, width, height) (its texture
    // coordinates from the texture's size), with a hit mask from the texture's alpha only when
    // wanted; without a texture, as AddState without a mask.
    bool AddTextureRectState(NiScreenElementsData* pkQuad, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiX,
                             uint32_t uiY, bool bMakeMask);

    // Appends a state from the named rectangle geometry of a loaded UI scene and its alpha
    // property (or a blending one); the image's texture is unchanged. False for a null scene, a
    // missing or non-geometry node, or a failed conversion.
    bool AddStateFromNode(NiAVObject* pkScene, const char* pcName);

    uint32_t GetStateCount() const { return static_cast<uint32_t>(m_kQuads.size()); }
    NiScreenElementsData* GetQuad(uint32_t uiState) const;
    WinStateRegion* GetRegion(uint32_t uiState) const;
    NiAlphaProperty* GetAlpha(uint32_t uiState) const;
    NiTexture* GetTexture() const { return m_spTexture.get(); }
    // Keeps the texture when it is a source texture, else none.
    void SetTexture(NiTexture* pkTexture);

    uint32_t GetStateWidth(uint32_t uiState) const;
    uint32_t GetStateHeight(uint32_t uiState) const;
    // Squeezes or stretches the quad to the width (anchored left, or keeping the right edge).
    bool SetVisibleWidth(uint32_t uiState, uint32_t uiWidth, bool bFromRight);
    bool SetVisibleHeight(uint32_t uiState, uint32_t uiHeight, bool bFromBottom);
    // Cuts the picture to the width: the quad narrows and its texture range with it.
    bool CropWidth(uint32_t uiState, uint32_t uiWidth, bool bFromRight);
    bool CropHeight(uint32_t uiState, uint32_t uiHeight, bool bFromBottom);
    bool ResetVisibleWidth(uint32_t uiState);
    bool ResetVisibleHeight(uint32_t uiState);

private:
    bool GetParts(uint32_t uiState, NiPoint3*& rpkVertices, NiFloatPair*& rpkUV, WinStateRegion*& rpkRegion) const;

    std::vector<NiRefPtr<NiScreenElementsData>> m_kQuads;
    std::vector<NiRefPtr<WinStateRegion>> m_kRegions;
    NiRefPtr<NiTexture> m_spTexture;
    std::vector<NiRefPtr<NiAlphaProperty>> m_kAlphas;
};

// A screen-element data object with one 4-vertex polygon of w x h at the origin, textured with
// the rectangle (x, y, w, h) of a texture of TW x TH.
NiRefPtr<NiScreenElementsData> CreateScreenQuadData(uint32_t uiTexWidth, uint32_t uiTexHeight, uint32_t uiX,
                                                    uint32_t uiY, uint32_t uiW, uint32_t uiH);
// One state showing the texture rectangle; null without a texture.
NiRefPtr<WinStateImage> CreateWinStateImageFromTexture(NiTexture* pkTexture, bool bMakeMask, uint32_t uiX,
                                                       uint32_t uiY, uint32_t uiW, uint32_t uiH);
// One state per rectangle, in order; null without a texture or rectangles.
NiRefPtr<WinStateImage> CreateWinStateImageFromRects(NiTexture* pkTexture, bool bMakeMask, const WinStateRect* pkRects,
                                                     uint32_t uiCount);

// One image window's nodes: a screen-elements node per state, with the state's alpha property
// and a texturing property showing the image's texture.
class WinStateImageView : public NiRefObject
{
public:
    explicit WinStateImageView(WinStateImage* pkImage);
    WinStateImage* GetImage() const { return m_spImage.get(); }
    uint32_t GetNodeCount() const { return static_cast<uint32_t>(m_kNodes.size()); }
    NiScreenElements* GetNode(uint32_t uiState) const;
    void SetTexture(NiTexture* pkTexture);

private:
    NiRefPtr<WinStateImage> m_spImage;
    std::vector<NiRefPtr<NiScreenElements>> m_kNodes;
};

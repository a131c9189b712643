#pragma once
// NiCursor: a software mouse cursor: a 32 x 32-pixel textured quad drawn in screen space on top
// of the frame, with a hot spot, a show counter and a movement rectangle.
//
// The game's cursor derives from it: it sets the hot spot before the first image, loads the
// images, sets the movement rectangle and moves the cursor with the mouse. The cursor is drawn
// while its show count is 1 or more. Positions are pixels of the renderer's default render
// target; the quad lives in normalised screen units. Main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTypeRecord.h"

#include <cstdint>

class DebugLineArray;
class NiAlphaProperty;
class NiRenderer;
class NiScreenElements;
class NiSourceTexture;
class NiTexturingProperty;

class NiCursor : public NiRefObject
{
    NI_DECLARE_ROOT_TYPE_RECORD(NiCursor)

public:
    // The drawn size of every cursor image, in pixels.
    static constexpr uint32_t kCursorPixels = 32;

    // Keeps a reference to the renderer; everything else empty or 0.
    explicit NiCursor(NiRenderer* pkRenderer);
    // Releases the texture, the quad, the renderer, the texturing property and the alpha property.
    ~NiCursor() override;
    NiCursor(const NiCursor&) = delete;
    NiCursor& operator=(const NiCursor&) = delete;

    // The class name, "m_uiFlags", "m_uiHotSpotX", "m_uiHotSpotY", then the texture's and the
    // quad's debug lines.
    virtual void GetDebugLines(DebugLineArray& kLines) const;
    // The show count grows by one for true and drops by one for false; answers the new count.
    virtual int32_t Show(bool bShow);
    // Stores the position; when it changed, UpdateScreenPosition runs and the answer is true.
    virtual bool SetPosition(float fTime, int32_t iX, int32_t iY);
    // Moves by a step on each axis when the step stays inside the movement rectangle (minimum
    // inclusive, maximum exclusive); a step that would leave it is refused whole, without
    // clamping. True when the cursor moved.
    virtual bool Move(float fTime, int32_t iDX, int32_t iDY);
    // Nothing while the show count is below 1. Otherwise, inside a frame with a render target
    // group in use, the renderer switches to its screen-space projection; then the quad draws
    // itself (which draws only while drawing is allowed).
    virtual void Draw();
    virtual void SetFlags(uint32_t uiFlags) { m_uiFlags = uiFlags; }
    // Loads the image file as the cursor's texture (true colour, binary alpha, no mipmaps). The
    // first image also makes the alpha property and the quad: one 32 x 32-pixel rectangle placed
    // so that the hot spot lies on the position, showing the whole texture. Later images only
    // change the texture. False when the image cannot be loaded (nothing changes then).
    virtual bool SetImage(const char* pcFileName);
    // The same with a texture made elsewhere (an atlas, a picture in memory).
    virtual bool SetImage(NiSourceTexture* pkTexture);
    // Without a quad false; otherwise the quad's translation becomes the position in fractions of
    // the default render target (z 0.5) and its transforms are updated; true.
    virtual bool UpdateScreenPosition();
    // The name the game's cursor uses for UpdateScreenPosition.
    bool UpdateScreenGeometry() { return UpdateScreenPosition(); }

    uint32_t GetFlags() const { return m_uiFlags; }
    uint32_t GetHotSpotX() const { return m_uiHotSpotX; }
    uint32_t GetHotSpotY() const { return m_uiHotSpotY; }
    uint32_t GetImageWidth() const { return m_uiImageWidth; }
    uint32_t GetImageHeight() const { return m_uiImageHeight; }
    int32_t GetX() const { return m_iX; }
    int32_t GetY() const { return m_iY; }
    int32_t GetShowCount() const { return m_iShowCount; }
    NiRenderer* GetRenderer() const { return m_spRenderer.get(); }
    NiSourceTexture* GetTexture() const { return m_spTexture.get(); }
    NiTexturingProperty* GetTexturingProperty() const { return m_spTexProp.get(); }
    NiAlphaProperty* GetAlphaProperty() const { return m_spAlpha.get(); }
    NiScreenElements* GetScreenQuad() const { return m_spScreenQuad.get(); }

protected:
    // The size of buffer 0 of the renderer's default render target group; false when there is
    // no such buffer or it is empty.
    bool GetTargetSize(float& rfWidth, float& rfHeight) const;

    NiRefPtr<NiRenderer> m_spRenderer;
    uint32_t m_uiFlags = 0;
    uint32_t m_uiHotSpotX = 0;
    uint32_t m_uiHotSpotY = 0;
    uint32_t m_uiImageWidth = 0;
    uint32_t m_uiImageHeight = 0;
    NiRefPtr<NiAlphaProperty> m_spAlpha;
    NiRefPtr<NiSourceTexture> m_spTexture;
    NiRefPtr<NiTexturingProperty> m_spTexProp;
    NiRefPtr<NiScreenElements> m_spScreenQuad;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iShowCount = 0;
    // The movement rectangle, set by the game's cursor.
    int32_t m_iMinX = 0;
    int32_t m_iMaxX = 0;
    int32_t m_iMinY = 0;
    int32_t m_iMaxY = 0;
};

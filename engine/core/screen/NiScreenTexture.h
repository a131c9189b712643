#pragma once
// NiScreenTexture: a texture drawn as a set of pixel-exact rectangles straight onto the render
// target, after the scene. The engine's two-dimensional text builds one rectangle per character
// with it; the application's frame-rate display draws one.
//
// The texture is the base map of the screen texture's own texturing property. The owner clears
// and refills the rectangles when its contents change, marks the changed parts in the change
// flags and draws the screen texture once per frame; a renderer that keeps drawing data for the
// rectangles rebuilds it while the flags are not 0 and then clears them. The renderer data is the
// renderer's own and is dropped through the current renderer when the screen texture goes.
// Main thread only.
#include "engine/core/math/NiColor.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>

class NiRenderer;
class NiTexture;
class NiTexturingProperty;

class NiScreenTexture : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiScreenTexture, NiObject)

public:
    // One rectangle: where it lies on the render target (pixels), which texels it shows from its
    // top-left texel on, and the colour multiplied into them. 28 bytes in scene files, in this
    // order.
    struct ScreenRect
    {
        int16_t m_sPixTop = 0;
        int16_t m_sPixLeft = 0;
        uint16_t m_usPixWidth = 0;
        uint16_t m_usPixHeight = 0;
        uint16_t m_usTexTop = 0;
        uint16_t m_usTexLeft = 0;
        NiColorRGBA m_kColor;
    };

    // Change flags: the low four bits mark the parts a renderer rebuilds.
    static constexpr uint16_t EVERYTHING_MASK = 0x000F;

    // A new texturing property with apply mode 0 (replace), the texture as its base map, clamped
    // in both directions (clamp mode 0); no rectangles; change flags 0.
    explicit NiScreenTexture(NiTexture* pkTexture);
    // Asks the current renderer to drop its data for this screen texture, then releases the
    // texturing property and frees the rectangles.
    ~NiScreenTexture() override;

    static NiObject* CreateObject();

    // Appends a rectangle (the array doubles when full, starting at 1 slot) and answers its
    // index. The change flags are not touched.
    uint32_t AddNewScreenRect(int16_t sTop, int16_t sLeft, uint16_t usWidth, uint16_t usHeight, uint16_t usTexTop,
                              uint16_t usTexLeft, const NiColorRGBA& kColor);
    // The name the two-dimensional text uses for AddNewScreenRect.
    uint32_t AddScreenRect(int16_t sTop, int16_t sLeft, uint16_t usWidth, uint16_t usHeight, uint16_t usTexTop,
                           uint16_t usTexLeft, const NiColorRGBA& kColor)
    {
        return AddNewScreenRect(sTop, sLeft, usWidth, usHeight, usTexTop, usTexLeft, kColor);
    }
    // Count 0; the storage is kept.
    void RemoveAllScreenRects() { m_uiNumRects = 0; }

    uint32_t GetNumScreenRects() const { return m_uiNumRects; }
    uint32_t GetScreenRectCapacity() const { return m_uiMaxRects; }
    // The rectangle at an index below the count, or null.
    ScreenRect* GetScreenRect(uint32_t uiIndex) const { return uiIndex < m_uiNumRects ? &m_pkScreenRects[uiIndex] : nullptr; }
    // The first of the GetNumScreenRects rectangles (null while there is no storage).
    const ScreenRect* GetScreenRects() const { return m_pkScreenRects.get(); }

    NiTexturingProperty* GetTexturingProperty() const { return m_spTexProp.get(); }
    // The base map's texture, or null.
    NiTexture* GetTexture() const;

    uint16_t GetChangeFlags() const { return m_usDirtyFlags; }
    void SetChangeFlags(uint16_t usFlags) { m_usDirtyFlags = usFlags; }
    // Adds change flags.
    void MarkAsChanged(uint16_t usFlags) { m_usDirtyFlags = uint16_t(m_usDirtyFlags | usFlags); }
    // The renderer clears the flags once it has rebuilt its data.
    void ClearChangeFlags() { m_usDirtyFlags = 0; }

    // The renderer's own data (owned by the renderer).
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* pvData) { m_pvRendererData = pvData; }

    // Only while the renderer is inside a frame (either frame state 1) with a render target group
    // in use: the renderer's screen-texture drawing operation, with its current property and
    // effect states left as they are. Otherwise (or without a renderer) nothing.
    void Draw(NiRenderer* pkRenderer);

    // ---- NiObject operations --------------------------------------------------------------------

    // A copy of every rectangle, the same texturing property (shared) and change flags.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiObject part: the rectangle count, each rectangle (six 16-bit fields, then the
    // colour) appended as by AddNewScreenRect, then the texturing property's link.
    void LoadBinary(NiObjectStream& kStream) override;
    // The texturing property; a link to another class refuses the file.
    void ResolveLinks(NiObjectStream& kStream) override;
    // The object, then its texturing property (with its textures).
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObject parts, the same rectangles (all six fields and the colour) and texturing
    // properties that compare equal.
    bool IsEqual(const NiObject* pkOther) const override;

protected:
    // No property, no rectangles (the loader's form).
    NiScreenTexture();

private:
    std::unique_ptr<ScreenRect[]> m_pkScreenRects;
    uint32_t m_uiMaxRects = 0;
    uint32_t m_uiNumRects = 0;
    NiRefPtr<NiTexturingProperty> m_spTexProp;
    uint16_t m_usDirtyFlags = 0;
    void* m_pvRendererData = nullptr;
};

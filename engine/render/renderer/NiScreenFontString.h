#pragma once
// NiScreenFontString: a font string drawn in screen space. Its layout is a screen texture over
// the font's texture (modulated by the colour) with one rectangle per character, rebuilt when the
// string changed; the owner draws that screen texture. Characters without a glyph are skipped, and
// so are characters whose place lies beyond the signed 16-bit screen coordinates.
#include "engine/render/renderer/NiFontString.h"

class NiScreenTexture;

class NiScreenFontString : public NiFontString
{
public:
    // The base construction at the position (x, y; their low 16 bits are the signed screen
    // coordinates), then the layout.
    NiScreenFontString(NiFont* pkFont, uint32_t uiFlags, uint32_t uiCapacity, const char* pcText,
                       const NiColorRGBA& kColor, int32_t iX, int32_t iY);
    ~NiScreenFontString() override;

    // The base SetText, then the layout again.
    void SetText(const char* pcText, uint32_t uiFlags = kKeepFlags);
    void SetPosition(int32_t iX, int32_t iY);
    int32_t GetX() const { return m_iX; }
    int32_t GetY() const { return m_iY; }

    // An empty string (length 0) drops the screen texture; otherwise a new screen texture over
    // the font's texture (apply mode modulate) receives the layout.
    void RebuildLayout();
    NiScreenTexture* GetScreenTexture() const { return m_spScreenTexture.get(); }

private:
    // One rectangle per character from the position; only while dirty.
    void Draw();

    NiRefPtr<NiScreenTexture> m_spScreenTexture;
};

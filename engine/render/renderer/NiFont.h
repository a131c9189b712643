#pragma once
// NiFont: a bitmap font read from a ".NFF" file: one 32-bit RGBA image holding every glyph, a
// rectangle per glyph (fractions of the image's width and height; character c uses glyph c - 32)
// and the heights used to lay text out. The image becomes a source texture made through the
// current renderer.
//
// The file is outside input: its glyph count, sizes and image size are checked against the bytes
// it holds and the path against its buffer, its glyph rectangles must lie inside the image (up to
// float rounding) and its heights within kMaxTextureSide; a file that does not fit is refused with
// kErrorNotAFont. Characters without a glyph (control characters, bytes beyond the glyphs and
// bytes above 127) are never looked up outside the table. Reference counted; main thread.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTypeRecord.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class DebugLineArray;
class NiPixelData;
class NiRenderer;
class NiSourceTexture;

class NiFont : public NiRefObject
{
    NI_DECLARE_ROOT_TYPE_RECORD(NiFont)

public:
    // The file's first four bytes: "NFF" and a zero.
    static constexpr uint32_t kMagic = 0x0046464Eu;
    static constexpr uint32_t kNewestVersion = 1;
    // Longest path the font takes (its buffer holds 260 characters); longer paths are refused.
    static constexpr size_t kMaxPathLength = 259;
    // Largest side of a font image.
    static constexpr uint32_t kMaxTextureSide = 8192;
    // Last-error codes: the file cannot be opened or is no font file; the file is newer than
    // this reader.
    static constexpr uint32_t kErrorNotAFont = 0x80000001u;
    static constexpr uint32_t kErrorNewerVersion = 0x80000002u;

    // One glyph's rectangle in fractions of the image.
    struct Glyph
    {
        float fLeft = 0.0f;
        float fTop = 0.0f;
        float fRight = 0.0f;
        float fBottom = 0.0f;
    };

    // A font that keeps the renderer and loads the file; null when loading fails.
    static NiRefPtr<NiFont> Create(NiRenderer* pkRenderer, const char* pcPath);
    // A font object that has loaded nothing yet (for Load; its last error is 0).
    explicit NiFont(NiRenderer* pkRenderer);
    ~NiFont() override;

    // Reads the file: header, image, texture. False with the reason in GetLastError.
    bool Load(const char* pcPath);

    // The glyph of a character (taken as a signed byte), or null when it has none.
    const Glyph* GetGlyph(char cCharacter) const;
    // Width of the widest line and height (one line per newline more) of a text in pixels;
    // characters outside 32 to 127 and without a glyph add no width.
    void MeasureText(const char* pcText, float& rfWidth, float& rfHeight) const;
    // The same for the first uiLength characters (newlines included).
    void MeasureText(const char* pcText, size_t uiLength, float& rfWidth, float& rfHeight) const;

    // Appends the debug texts: the "NiFont" header and the heights, flags, glyph count and image
    // values.
    void GetViewerStrings(DebugLineArray& kLines) const;

    uint32_t GetHeight() const { return m_uiHeight; }
    uint32_t GetCharHeight() const { return m_uiCharHeight; }
    uint32_t GetFlags() const { return m_uiFlags; }
    int32_t GetGlyphCount() const { return m_iGlyphCount; }
    const uint8_t* GetGlyphMap() const { return m_spGlyphMap.get(); }
    uint32_t GetTextureWidth() const { return m_uiTextureWidth; }
    uint32_t GetTextureHeight() const { return m_uiTextureHeight; }
    float GetTextureScale() const { return m_fTextureScale; }
    NiSourceTexture* GetTexture() const { return m_spTexture.get(); }
    uint32_t GetExtraValue(uint32_t uiIndex) const { return uiIndex < 4 ? m_auiExtra[uiIndex] : 0; }
    uint32_t GetLastError() const { return m_uiLastError; }

private:
    // Parses the whole file; false with the last error set.
    bool Parse(const uint8_t* pucBytes, size_t uiSize);

    NiRefPtr<NiRenderer> m_spRenderer;
    uint32_t m_uiHeight = 0;
    uint32_t m_uiCharHeight = 0;
    uint32_t m_uiFlags = 0;
    int32_t m_iGlyphCount = 0;
    std::unique_ptr<uint8_t[]> m_spGlyphMap;
    NiRefPtr<NiSourceTexture> m_spTexture;
    uint32_t m_uiTextureWidth = 0;
    uint32_t m_uiTextureHeight = 0;
    float m_fTextureScale = 0.0f;
    std::unique_ptr<Glyph[]> m_spGlyphs;
    uint32_t m_auiExtra[4] = {};
    uint32_t m_uiLastError = 0;
    NiRefPtr<NiPixelData> m_spImage;
};

#pragma once
// Fonts rendered on the host: a face found by family name (fonts held in memory first, then the
// system's fonts through fontconfig) at a pixel size, measuring and drawing texts of the game's
// code page (CP949) into 32-bit bitmaps. Texts stay CP949 bytes up to here; they are converted to
// Unicode with iconv inside this layer only. A character the face lacks is taken from a
// Korean-capable fallback face (NanumGothic when installed), so the interface's Korean texts
// always draw.
//
// Metrics follow the window system's logical fonts: a positive height is the cell height (ascent
// plus descent), a negative one the character height; every character of a face has the cell
// height; a character's width is its rounded advance, and a text's width is the sum of its
// characters' widths. Private fonts (the game's own font files, deciphered in memory) are
// registered as bytes and never written to a file. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace font
{
struct FontRequest
{
    const char* pcFace = nullptr;  // family name in CP949 bytes; null or empty: the default face
    int32_t iHeight = 0;           // > 0 cell height, < 0 character height, 0: 16-pixel cells
    int32_t iWeight = 400;         // 400 normal, 700 bold (>= 600 is bold)
    bool bItalic = false;
    bool bMonochrome = false;      // no antialiasing: coverage is 0 or full
};

class FontFace
{
public:
    // Null when no face at all can be opened (neither the family, nor any system font).
    static std::unique_ptr<FontFace> Create(const FontRequest& kRequest);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int32_t GetCellHeight() const { return m_iCellHeight; }
    int32_t GetAscent() const { return m_iAscent; }
    // The family name of the face that was opened (UTF-8).
    const std::string& GetFamilyName() const { return m_kFamily; }

    // Width of one character given by its bytes (one byte, or a lead byte and its trail byte).
    int32_t GetCharWidth(const char* pcChar, size_t uiBytes);
    // Sum of the character widths of the first uiBytes bytes (a lead byte takes the next byte).
    int32_t MeasureText(const char* pcText, size_t uiBytes);
    // Draws the first uiBytes bytes with the top of the cell at (x, y) into a top-down bitmap of
    // 32-bit words 0x00RRGGBB (uiPitch words a row), blending the colour over the pixels by the
    // glyph coverage; with bOpaque the text's box (its width by the cell height) is first filled
    // with the background. Everything is clipped to the bitmap.
    void DrawText(uint32_t* puiBits, int32_t iWidth, int32_t iHeight, int32_t iPitch, int32_t iX, int32_t iY,
                  const char* pcText, size_t uiBytes, uint32_t uiColor, bool bOpaque, uint32_t uiBackground);

    struct Impl;

private:
    FontFace() = default;
    std::unique_ptr<Impl> m_spImpl;
    std::string m_kFamily;
    int32_t m_iCellHeight = 0;
    int32_t m_iAscent = 0;
};

// Registers a font held in memory (a TrueType or OpenType file's bytes); it is found by its
// family name before the system's fonts. False when the bytes are no font. The family name
// (UTF-8) is written to pkFamily when given.
bool RegisterMemoryFont(std::vector<uint8_t> kBytes, std::string* pkFamily = nullptr);
// Forgets a registered memory font by family name (faces already open keep their bytes).
void UnregisterMemoryFont(const char* pcFamilyUtf8);
void UnregisterAllMemoryFonts();
// Whether a memory font or a system font has a family name that begins with the prefix (CP949
// bytes), ignoring letter case.
bool FamilyExistsWithPrefix(const char* pcPrefix);

// The Unicode code point of one CP949 character (one or two bytes); U+FFFD when it is none.
uint32_t CodePointOf(const char* pcChar, size_t uiBytes);
} // namespace font

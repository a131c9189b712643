#pragma once
// GlyphAtlasFont: the font of the whole user interface. Every character the interface draws is
// rendered once by the host font layer into an off-screen 32-bit bitmap, turned into a 16-bit
// image with four bits of alpha (white glyphs; with an outline, a black rim of the outline width
// around them) and copied into a cell of a square atlas texture. Text is drawn as one textured
// quad per character (LayoutTaggedText) held by text nodes (UiTextElements). The font also
// answers the width questions of line breaking and the measures of texts.
//
// All cells have the height of the first glyph; cells fill rows left to right, rows top to
// bottom, then the next texture up to the texture limit. A full atlas is rebuilt: emptied, and
// every registered text node laid out again. Main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace font
{
class FontFace;
}
class UiTextElements;
class NiAlphaProperty;
class NiVertexColorProperty;
struct UiRect;

// One rendered character's cell.
struct GlyphRecord
{
    uint8_t m_ucWidth = 0;
    uint8_t m_ucHeight = 0;
    uint16_t m_usX = 0;
    uint16_t m_usY = 0;
    uint8_t m_ucTexture = 0;
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fRight = 0.0f;
    float m_fBottom = 0.0f;
};

// The cells and textures of one font.
class GlyphAtlas
{
public:
    static constexpr int32_t kMaxTextures = 32;
    static constexpr uint32_t kPoolBlock = 64;

    GlyphAtlas() = default;
    ~GlyphAtlas() = default;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Stores limit and size, rewinds the packing cursor, makes texture 0 when its slot is empty;
    // whether the current texture exists.
    bool Init(int32_t iLimit, uint32_t uiSize);
    // Releases every texture, record and map entry; limit, size, cursor and count 0 (the cell
    // height stays).
    void Reset();
    // A new cell of w x h; null when h is not the cell height or the atlas is full.
    GlyphRecord* AllocateCell(int32_t iWidth, int32_t iHeight);
    GlyphRecord* Find(uint16_t usCode) const;
    void Insert(uint16_t usCode, GlyphRecord* pkRecord) { m_kGlyphs[usCode] = pkRecord; }

    NiSourceTexture* GetTexture(int32_t iIndex) const;
    int32_t GetCellHeight() const { return m_iCellHeight; }
    int32_t GetTextureLimit() const { return m_iTextureLimit; }
    uint32_t GetTextureSize() const { return m_uiTextureSize; }
    int32_t GetPenX() const { return m_iPenX; }
    int32_t GetRowTop() const { return m_iRowTop; }
    int32_t GetCurrentTexture() const { return m_iCurrentTexture; }
    int32_t GetGlyphCount() const { return m_iGlyphCount; }

private:
    // An empty texture of size x size in the 16-bit format with four alpha bits.
    bool CreateTexture(int32_t iIndex);
    GlyphRecord* TakeRecord();

    int32_t m_iCellHeight = 0;
    int32_t m_iTextureLimit = 0;
    uint32_t m_uiTextureSize = 0;
    int32_t m_iPenX = 0;
    int32_t m_iRowTop = 0;
    int32_t m_iCurrentTexture = 0;
    int32_t m_iGlyphCount = 0;
    NiRefPtr<NiSourceTexture> m_aspTextures[kMaxTextures];
    std::unordered_map<uint16_t, GlyphRecord*> m_kGlyphs;
    std::vector<std::unique_ptr<GlyphRecord[]>> m_kPool;
    uint32_t m_uiPoolUsed = kPoolBlock;
};

// A width and a height in pixels.
struct TextSize
{
    int32_t cx = 0;
    int32_t cy = 0;
};

class GlyphAtlasFont : public NiRefObject
{
public:
    static constexpr size_t kCarryOverSize = 128;

    GlyphAtlasFont();
    ~GlyphAtlasFont() override;

    // Opens the face (weight 400/700, quality 3 = no antialiasing) and the drawing bitmap, and
    // makes the first atlas texture; false leaves a font that must not be used. Width, character
    // set, output precision and pitch are the logical font's and do not change the host face.
    bool Create(const char* pcFace, int32_t iHeight, int32_t iWidth, int32_t iWeight, int32_t iItalic,
                int32_t iCharSet, int32_t iOutPrecision, int32_t iQuality, int32_t iPitchAndFamily,
                int32_t iOutline, uint32_t uiTextureSize, int32_t iTextureLimit);
    // The name other Parts use for Create.
    bool Init(const char* pcFace, int32_t iHeight, int32_t iWidth, int32_t iWeight, int32_t iItalic,
              int32_t iCharSet, int32_t iOutPrecision, int32_t iQuality, int32_t iPitchAndFamily, int32_t iOutline,
              uint32_t uiTextureSize, int32_t iTextureLimit)
    {
        return Create(pcFace, iHeight, iWidth, iWeight, iItalic, iCharSet, iOutPrecision, iQuality,
                      iPitchAndFamily, iOutline, uiTextureSize, iTextureLimit);
    }

    // The cell of the character at the text position (rendered on first use); null when the atlas
    // is full (which rebuilds it, see the header) or the text is empty.
    const GlyphRecord* GetGlyph(const char* pcChar);
    // Whether the word after the position (one blank at it skipped) fits the width.
    bool WordFits(const char* pcText, int32_t iAvailable);
    // Where the next line starts; null at the end of the text or when a glyph fails.
    const char* FindLineBreak(const char* pcText, int32_t iWidth, bool bTags);

    void RegisterTextNode(UiTextElements* pkNode);
    void UnregisterTextNode(UiTextElements* pkNode);
    int32_t GetTextureLimit() const { return m_kAtlas.GetTextureLimit(); }

    // ---- Measures -----------------------------------------------------------------------------
    // Size of the first uiBudget bytes laid out as LayoutTaggedText would; false (0 x 0) when a
    // glyph cannot be had.
    bool MeasureTaggedText(const char* pcText, int32_t iBudget, TextSize& rkSize, int32_t iSpacing, bool bWrap,
                           bool bTags, const UiRect* pkRect);
    // Size of a text without tags or wrap (host measure when a glyph cannot be had).
    TextSize MeasureText(const char* pcText, int32_t iBytes, TextSize& rkSize);
    // 0 x 0 for a null or empty text, else MeasureText of the whole text.
    void MeasureString(const char* pcText, TextSize& rkSize);
    // Where a caret after the first iBytes bytes stands.
    bool MeasureCaretOffset(const char* pcText, int32_t iBytes, TextSize& rkOffset, int32_t iSpacing, bool bWrap,
                            bool bTags, const UiRect* pkRect, int32_t iAlign);
    bool MeasureCaretOffsetRight(const char* pcText, int32_t iBytes, TextSize& rkOffset, const UiRect* pkRect);

    // ---- Accessors ----------------------------------------------------------------------------
    int32_t GetSpaceWidth() const { return m_iSpaceWidth; }
    int32_t GetTextHeight() const { return m_iTextHeight; }
    int32_t GetLineHeight() const { return m_iLineHeight; }
    int32_t GetOutlineWidth() const { return m_iOutline; }
    float GetScale() const { return m_fScale; }
    char* GetCarryOver() { return m_acCarryOver; }
    GlyphAtlas& GetAtlas() { return m_kAtlas; }
    font::FontFace* GetFace() const { return m_spFace.get(); }
    uint32_t GetTextureSize() const { return m_uiTextureSize; }
    // Host measure of a text (the width of its characters, plus the outline on both sides of
    // every character that is not a blank; height the text height plus the outline).
    TextSize HostMeasure(const char* pcText, int32_t iBytes);

    // Shared properties of every text quad (made on first use, released with any font).
    static NiAlphaProperty* GetSharedAlpha();
    static NiVertexColorProperty* GetSharedVertexColor();
    // Whether an atlas rebuild is under way (one flag for all fonts).
    static bool IsRebuilding() { return ms_bRebuilding; }
    // Raised by every atlas rebuild: a layout that sees it change stops (its quad sets are gone).
    uint32_t GetRebuildCount() const { return m_uiRebuildCount; }

private:
    // Where a walk over a text ends: pen position on the last line, widest line, line count.
    struct TextWalk
    {
        int32_t iPen = 0;
        int32_t iWidth = 0;
        int32_t iLines = 0;
    };
    // Walks the text as it would be laid out (blanks, line ends, colour tags, wrapping at the
    // available width); false when a character has no glyph.
    bool WalkTaggedText(const char* pcText, int32_t iBudget, bool bWrap, bool bTags, int32_t iAvailable,
                        TextWalk& rkWalk);
    const GlyphRecord* RenderGlyph(const char* pcChar);
    void DrawGlyph(const GlyphRecord& kRecord, const char* pcChar, size_t uiBytes);
    void DrawOutlinedGlyph(const GlyphRecord& kRecord, const char* pcChar, size_t uiBytes);
    // Writes w x h 16-bit pixels into the record's cell of its texture.
    void WriteCell(const GlyphRecord& kRecord, const uint16_t* pusPixels);
    void RelayoutTextNodes();

    GlyphAtlas m_kAtlas;
    std::unique_ptr<font::FontFace> m_spFace;
    std::vector<uint32_t> m_kBitmap;
    int32_t m_iBitmapSide = 0;
    int32_t m_iSpaceWidth = 0;
    float m_fScale = 1.0f;
    int32_t m_iTextHeight = 0;
    int32_t m_iLineHeight = 0;
    uint32_t m_uiTextureSize = 0;
    int32_t m_iTextureLimit = 0;
    std::vector<UiTextElements*> m_kTextNodes;
    int32_t m_iOutline = 0;
    char m_acCarryOver[kCarryOverSize] = {};
    uint32_t m_uiRebuildCount = 0;

    static bool ms_bRebuilding;
};

// The font the font service makes: a GlyphAtlasFont with the nominal height of its font-table
// entry.
class TableGlyphFont : public GlyphAtlasFont
{
public:
    int32_t m_iNominalHeight = 0;
};

// The number of bytes at the start of the text that fit into the width, character by character
// (a double-byte character counts 2); 0 for a null or empty text or no font.
int32_t CountBytesThatFit(GlyphAtlasFont* pkFont, const char* pcText, int32_t iWidth);

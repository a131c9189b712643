#pragma once
// Laid-out text: UiScreenElements holds the character quads of one atlas texture for one text
// node and can confine its drawing to a clip rectangle under the published UI camera;
// LayoutTaggedText breaks a text into lines for a rectangle, aligns them, reads colour tags and
// emits one quad per character into a text node's quad sets. Main thread only.
#include "client/ui/window/PgWin.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/screen/NiScreenElements.h"

#include <cstdint>
#include <string>
#include <vector>

class GlyphAtlasFont;
class NiCamera;

class UiScreenElements : public NiScreenElements
{
public:
    explicit UiScreenElements(NiScreenElementsData* pkData);
    ~UiScreenElements() override;

    // Answers the record of NiScreenElements, so kind tests see a plain screen-elements object.
    const NiTypeRecord* GetTypeRecord() const override { return &NiScreenElements::ms_kTypeRecord; }
    // Without the clip flag a plain draw; with it, the quads are drawn through a camera whose
    // frustum and port are the clip rectangle (nothing without a published camera or target).
    void RenderImmediate(NiRenderer* pkRenderer) override;

    void SetClipRect(const UiRect& kRect) { m_kClip = kRect; }
    const UiRect& GetClipRect() const { return m_kClip; }
    void SetClipFlag(bool bClip) { m_ucClip = bClip ? 1 : 0; }
    bool GetClipFlag() const { return m_ucClip != 0; }
    // Which stand-in text the quads show (FindPlaceholderText), -1 for none; set by the text node
    // at its layout, so a draw only tests this value.
    void SetPlaceholder(int8_t cPlaceholder) { m_cPlaceholder = cPlaceholder; }
    int8_t GetPlaceholder() const { return m_cPlaceholder; }

    // The UI camera used for clipping (the window manager's), published at start-up.
    static void SetClipCamera(NiCamera* pkCamera);
    static NiCamera* GetClipCamera();

private:
    UiRect m_kClip{0, 0, 1024, 768};
    uint8_t m_ucClip = 0;
    int8_t m_cPlaceholder = -1;
};

// Texts that only stand in until a window writes its own ("Column", the list cells' built-in
// text; "servercmd", a data word that is no label; "Text"): the index of the text in that list, or
// -1. A quad set that shows one reports it when first drawn: the log line "Placeholder text
// drawn: <text>" once per text, and the list below.
int8_t FindPlaceholderText(const char* pcText);
// The stand-in texts drawn so far, each once, in the order first drawn.
const std::vector<std::string>& GetPlaceholderTextsDrawn();
// Forgets them (tests), so each is reported again when next drawn.
void ResetPlaceholderTextsDrawn();

// One quad set of a text node: the quads of one atlas texture and whether the last layout put
// quads into it.
struct UiQuadSet
{
    NiRefPtr<UiScreenElements> m_spElements;
    uint8_t m_ucAttached = 0;
};

// Results of LayoutTaggedText.
enum UiLayoutResult : int32_t
{
    UI_LAYOUT_DONE = 0,
    UI_LAYOUT_BAD_RECT = 1,     // narrower than a blank, more than 1000 breaks, bad vertical alignment
    UI_LAYOUT_NO_GLYPH = 2,
    UI_LAYOUT_BAD_TEXTURE = 3,  // a glyph beyond the quad sets
};

// Horizontal part of the alignment: the offset of a line of used width in a width.
int32_t LineStartOffset(int32_t iHorizontal, int32_t iWidth, int32_t iUsed);

// Vertical part of the alignment: the top of the first line of a text with the line breaks in the
// rectangle (0x10 top, 0x20 centre, 0x30 bottom; 0 counts as centre). The text's block is the line
// step per break plus one line's height: centred, it has as much room above as below; on the
// bottom, its last line ends on the rectangle's bottom. False for another value.
bool TextBlockTop(const UiRect& kRect, int32_t iAlign, int32_t iLineStep, int32_t iLineHeight, int32_t iBreaks,
                  int32_t& riTop);

int32_t LayoutTaggedText(GlyphAtlasFont* pkFont, UiQuadSet* pkSets, int32_t iSetCount, const UiRect& kRect,
                         const char* pcText, const NiColorRGBA& kColor, bool bWrap, bool bTags, int32_t iOffsetX,
                         int32_t iOffsetY, int32_t iAlign, int32_t iSpacing);

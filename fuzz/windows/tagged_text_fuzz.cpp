// Interface texts from outside (chat, names, data tables) through the tagged-text layout, the
// measures, the line breaks, the tagged truncation and the width fitting. The first input byte
// picks wrap, tags and alignment; the rest is the text (cut at its first zero byte). A small
// atlas makes rebuilds happen. Checks: every line break and fit advances and stays inside the
// text; truncated and fitted texts stay inside their buffers and are terminated.
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/scene/UiNodeHelpers.h"
#include "client/ui/text/UiTextElements.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
GlyphAtlasFont* Font()
{
    static NiRefPtr<GlyphAtlasFont> s_spFont = [] {
        NiRefPtr<GlyphAtlasFont> spFont(new GlyphAtlasFont());
        FUZZ_CHECK(spFont->Create("NanumGothic", 14, 0, 400, 0, 1, 0, 3, 0, 1, 128, 2));
        return spFont;
    }();
    return s_spFont.get();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1 || uiSize > 4096)
        return 0;
    const uint8_t ucFlags = pucData[0];
    const std::string kText(reinterpret_cast<const char*>(pucData + 1), uiSize - 1);
    const char* pcText = kText.c_str();  // cut at the first zero byte
    const size_t uiLength = std::strlen(pcText);
    const bool bWrap = (ucFlags & 1) != 0;
    const bool bTags = (ucFlags & 2) != 0;
    const int32_t iAlign = ((ucFlags >> 2) & 3) | (((ucFlags >> 4) & 3) << 4);
    const int32_t iWidth = 20 + (ucFlags >> 6) * 60;
    GlyphAtlasFont* pkFont = Font();

    NiRefPtr<UiTextElements> spNode(new UiTextElements(pkFont));
    spNode->SetWrap(bWrap);
    spNode->SetTags(bTags);
    spNode->SetAlignFormat(iAlign);
    spNode->SetShadowOffset(ucFlags & 1);
    spNode->SetRectValues(0, 0, iWidth, 100);
    spNode->SetText(pcText);
    spNode->UpdateSubtree(0.0f, false);

    TextSize kSize;
    pkFont->MeasureTaggedText(pcText, static_cast<int32_t>(uiLength), kSize, 1, bWrap, bTags, &spNode->GetRect());
    pkFont->MeasureCaretOffset(pcText, static_cast<int32_t>(uiLength / 2), kSize, 0, bWrap, bTags,
                               &spNode->GetRect(), iAlign);
    pkFont->MeasureText(pcText, static_cast<int32_t>(uiLength), kSize);

    // Line breaks advance inside the text.
    const char* pcLine = pcText;
    for (int iLines = 0; pcLine != nullptr && *pcLine != '\0'; ++iLines)
    {
        const char* pcNext = pkFont->FindLineBreak(pcLine, iWidth, bTags);
        if (pcNext == nullptr)
            break;
        FUZZ_CHECK(pcNext > pcLine && pcNext <= pcText + uiLength);
        pcLine = pcNext;
        FUZZ_CHECK(iLines < 5000);
    }

    // Fitting to a width consumes the text in steps of at least one character.
    char acLine[kFitTextLineSize];
    const char* pcRest = pcText;
    while (*pcRest != '\0')
    {
        const int32_t iBytes = FitTextToWidth(acLine, sizeof(acLine), pcRest, pkFont, iWidth);
        FUZZ_CHECK(iBytes > 0 && static_cast<size_t>(iBytes) < sizeof(acLine));
        FUZZ_CHECK(pcRest + iBytes <= pcText + uiLength);
        pcRest += iBytes;
    }
    const int32_t iFit = CountBytesThatFit(pkFont, pcText, iWidth);
    FUZZ_CHECK(iFit >= 0 && static_cast<size_t>(iFit) <= uiLength);

    // Truncation stays inside its buffer.
    char acShort[TaggedTextWin::kShortTextSize];
    std::memset(acShort, 0x7F, sizeof(acShort));
    TaggedTextWin::TruncateTagged(acShort, sizeof(acShort), pcText, ucFlags & 31);
    FUZZ_CHECK(std::memchr(acShort, 0, sizeof(acShort)) != nullptr);
    TaggedTextWin::TruncatePlain(acShort, sizeof(acShort), pcText, ucFlags & 31);
    FUZZ_CHECK(std::memchr(acShort, 0, sizeof(acShort)) != nullptr);
    std::string kVisible;
    TaggedTextWin::VisibleText(pcText, kVisible);
    FUZZ_CHECK(kVisible.size() <= uiLength);
    pkFont->GetCarryOver()[0] = '\0';
    return 0;
}

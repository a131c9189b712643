// Tagged text layout through the text node: colour tags, carried colours, shadows, wrapping of
// mixed single- and double-byte text, alignment, limits, lazy layout and clipping.
#include "client/ui/text/TaggedText.h"
#include "client/ui/text/UiScreenElements.h"
#include "client/ui/tests/UiTextTestSupport.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
const NiColorRGBA kWhite(1, 1, 1, 1);
const NiColorRGBA kRed(1, 0, 0, 1);
const NiColorRGBA kBlue(0, 0, 1, 1);

bool SameColor(const NiColorRGBA& a, const NiColorRGBA& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class UiTextElementsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spFont = MakeTestFont();
        ASSERT_NE(m_spFont, nullptr);
        m_spNode = new UiTextElements(m_spFont.get());
    }
    // Lays out a text (tags on or off) and answers the quads' colours.
    std::vector<EmittedQuad> Lay(const char* pcText, bool bTags)
    {
        m_spNode->SetTags(bTags);
        m_spNode->SetText(pcText);
        m_spNode->MarkForLayout();
        LayOut(*m_spNode);
        return QuadsOf(*m_spNode);
    }
    NiRefPtr<GlyphAtlasFont> m_spFont;
    NiRefPtr<UiTextElements> m_spNode;
};
} // namespace

TEST(TaggedTextTest, ReadsColourTagsAndStopsAtTheTerminator)
{
    struct Case
    {
        const char* text;
        bool seen;
        ColorTagRead::Kind kind;
        size_t next;  // bytes from the brace
    };
    const Case kCases[] = {
        {"{color,red,x}", false, ColorTagRead::COLOR, 11},
        {"{ CoLoR , Yel low ,x}", false, ColorTagRead::COLOR, 19},
        {"{{color,red,x}", false, ColorTagRead::ORDINARY, 1},
        {"{colour,red,x}", false, ColorTagRead::ORDINARY, 1},
        {"{color,green,x}", false, ColorTagRead::ORDINARY, 1},
        {"{color,green,x}", true, ColorTagRead::ORDINARY_SKIP, 13},
        {"{color,red", false, ColorTagRead::COLOR, 10},   // ends inside the tag
        {"{color", false, ColorTagRead::ORDINARY, 1},
        {"{", false, ColorTagRead::ORDINARY, 1},
        {"{color,\xC7", false, ColorTagRead::ORDINARY, 1},  // a lone lead byte before the end
    };
    for (const Case& kCase : kCases)
    {
        const ColorTagRead kRead = ReadColorTag(kCase.text, kCase.seen);
        EXPECT_EQ(kRead.m_eKind, kCase.kind) << kCase.text;
        EXPECT_EQ(static_cast<size_t>(kRead.m_pcNext - kCase.text), kCase.next) << kCase.text;
    }
    EXPECT_TRUE(SameColor(ReadColorTag("{color,blue,", false).m_kColor, kBlue));
}

TEST_F(UiTextElementsTest, ColourTagsColourTheirTextOnlyWithTagsOn)
{
    auto kQuads = Lay("{color,red,Hi} there", true);
    ASSERT_EQ(kQuads.size(), 7u);
    for (size_t i = 0; i < kQuads.size(); ++i)
        EXPECT_TRUE(SameColor(kQuads[i].color, i < 2 ? kRed : kWhite)) << i;

    kQuads = Lay("{color,red,Hi} there", false);
    EXPECT_EQ(kQuads.size(), 19u);  // every character but the blank
    for (const EmittedQuad& kQuad : kQuads)
        EXPECT_TRUE(SameColor(kQuad.color, kWhite));

    kQuads = Lay("{{color,red,x}", true);  // a brace, then a red x
    ASSERT_EQ(kQuads.size(), 2u);
    EXPECT_TRUE(SameColor(kQuads[0].color, kWhite));
    EXPECT_TRUE(SameColor(kQuads[1].color, kRed));
    EXPECT_EQ(kQuads[0].w, m_spFont->GetGlyph("{")->m_ucWidth);

    EXPECT_EQ(Lay("{colour,red,x}", true).size(), 14u);  // drawn as it reads, closing brace included
    EXPECT_EQ(Lay("a}b", true).size(), 3u);              // a closing brace before any tag is drawn
    EXPECT_EQ(Lay("{color,blu", true).size(), 10u);      // an unknown name ends the text: drawn
}

TEST_F(UiTextElementsTest, AnOpenColourCarriesOverToTheNextLayoutOfTheFont)
{
    auto kQuads = Lay("{color,blue,abc", true);
    ASSERT_EQ(kQuads.size(), 3u);
    EXPECT_STREQ(m_spFont->GetCarryOver(), "{color,blue,");

    NiRefPtr<UiTextElements> spNext(new UiTextElements(m_spFont.get()));
    spNext->SetTags(true);
    spNext->SetText("def} g");
    LayOut(*spNext);
    kQuads = QuadsOf(*spNext);
    ASSERT_EQ(kQuads.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameColor(kQuads[i].color, kBlue)) << i;
    EXPECT_TRUE(SameColor(kQuads[3].color, kWhite));
    EXPECT_STREQ(m_spFont->GetCarryOver(), "");
}

TEST_F(UiTextElementsTest, AShadowDrawsEveryGlyphTwiceFirstBlackAndOffset)
{
    m_spNode->SetColor(1, 1, 0, 0.5f);
    m_spNode->SetShadowOffset(1);
    auto kQuads = Lay("{color,red,ab}", true);
    ASSERT_EQ(kQuads.size(), 4u);
    EXPECT_TRUE(SameColor(kQuads[0].color, NiColorRGBA(0, 0, 0, 0.5f)));  // tags leave the shadow black
    EXPECT_TRUE(SameColor(kQuads[1].color, NiColorRGBA(0, 0, 0, 0.5f)));
    EXPECT_TRUE(SameColor(kQuads[2].color, kRed));
    EXPECT_EQ(kQuads[0].x, kQuads[2].x + 1);
    EXPECT_EQ(kQuads[0].y, kQuads[2].y + 1);
}

TEST_F(UiTextElementsTest, WrapsMixedTextAtBlanksAndAlignsLines)
{
    const int32_t iHan = m_spFont->GetGlyph(kHanText.c_str())->m_ucWidth;
    const int32_t iA = m_spFont->GetGlyph("a")->m_ucWidth;
    const int32_t iSpace = m_spFont->GetSpaceWidth();
    // Room for "a한 " but not for the next word after it.
    const int32_t iWidth = iA + iHan + iSpace + iHan;
    m_spNode->SetRectValues(10, 20, 10 + iWidth, 200);
    m_spNode->SetWrap(true);
    m_spNode->SetAlignFormat(0x30 | 3);  // bottom, right
    const std::string kText = "a" + kHanText + " " + kGeulText + kGaText + "b";
    auto kQuads = Lay(kText.c_str(), false);
    ASSERT_EQ(kQuads.size(), 5u);
    const int32_t iLine = m_spFont->GetLineHeight();
    // First line two lines above the bottom, right-aligned with its blank counted.
    EXPECT_EQ(kQuads[0].y, 200 - 2 * iLine);
    EXPECT_EQ(kQuads[0].x, 10 + iWidth - (iA + iHan + iSpace));
    EXPECT_EQ(kQuads[1].x, kQuads[0].x + iA);
    // Second line ending on the bottom, its last glyph ending on the right edge.
    EXPECT_EQ(kQuads[2].y, 200 - iLine);
    EXPECT_EQ(kQuads[4].x + kQuads[4].w, 10 + iWidth);

    // A double-byte character is never split: each is one quad of its full width.
    for (int i : {1, 2, 3})
        EXPECT_EQ(kQuads[i].w, m_spFont->GetGlyph(i == 1 ? kHanText.c_str() : i == 2 ? kGeulText.c_str() : kGaText.c_str())->m_ucWidth);
}

// A row 20 pixels high: one line or two, at the top, centred or on the bottom, lie wholly inside
// it; centred, the room above and below differ by at most a pixel.
TEST_F(UiTextElementsTest, VerticalAlignmentKeepsTheLinesInsideTheirRectangle)
{
    const int32_t iLine = m_spFont->GetLineHeight();
    ASSERT_LE(2 * iLine, 40);
    struct Case
    {
        int32_t iVertical;
        const char* pcText;
        int32_t iHeight;
        int32_t iFirstTop;  // relative to the rectangle's top
    };
    const int32_t iRow = iLine + 8;
    const Case kCases[] = {
        {0x10, "ab", iRow, 0},
        {0x20, "ab", iRow, (iRow - iLine) / 2},
        {0x30, "ab", iRow, iRow - iLine},
        {0x20, "a\nb", 40, (40 - 2 * iLine) / 2},
        {0x30, "a\nb", 40, 40 - 2 * iLine},
    };
    for (const Case& kCase : kCases)
    {
        m_spNode->SetRectValues(5, 30, 105, 30 + kCase.iHeight);
        m_spNode->SetAlignFormat(kCase.iVertical | 1);
        const auto kQuads = Lay(kCase.pcText, false);
        ASSERT_FALSE(kQuads.empty()) << kCase.pcText;
        EXPECT_EQ(kQuads.front().y, 30 + kCase.iFirstTop) << std::hex << kCase.iVertical << " " << kCase.pcText;
        for (const EmittedQuad& kQuad : kQuads)
        {
            EXPECT_GE(kQuad.y, 30) << std::hex << kCase.iVertical;
            EXPECT_LE(kQuad.y + kQuad.h, 30 + kCase.iHeight) << std::hex << kCase.iVertical;
        }
        int32_t iTop = 0;
        ASSERT_TRUE(m_spNode->GetFirstLineTop(iTop));
        EXPECT_EQ(iTop, kQuads.front().y) << "the node's first line top is where the layout drew it";
    }
}

TEST_F(UiTextElementsTest, LayoutLimitsAreResults)
{
    UiQuadSet akSets[5];
    const UiRect kNarrow{0, 0, m_spFont->GetSpaceWidth() - 1, 100};
    EXPECT_EQ(LayoutTaggedText(m_spFont.get(), akSets, 5, kNarrow, "a", kWhite, false, false, 0, 0, 0x11, 0),
              UI_LAYOUT_BAD_RECT);
    const UiRect kRect{0, 0, 100, 100};
    EXPECT_EQ(LayoutTaggedText(m_spFont.get(), akSets, 5, kRect, nullptr, kWhite, false, false, 0, 0, 0x11, 0),
              UI_LAYOUT_DONE);
    EXPECT_EQ(LayoutTaggedText(m_spFont.get(), akSets, 5, kRect, "a", kWhite, false, false, 0, 0, 0x41, 0),
              UI_LAYOUT_BAD_RECT);
    EXPECT_EQ(LayoutTaggedText(m_spFont.get(), akSets, 0, kRect, "a", kWhite, false, false, 0, 0, 0x11, 0),
              UI_LAYOUT_BAD_TEXTURE);
    // More than 1000 line breaks: 1, with the quads emitted so far kept (none: the first pass).
    const std::string kLines(1001, '\n');
    EXPECT_EQ(LayoutTaggedText(m_spFont.get(), akSets, 5, kRect, (kLines + "a").c_str(), kWhite, false, false, 0, 0,
                               0x11, 0),
              UI_LAYOUT_BAD_RECT);
    const std::string kFew(1000, '\n');
    EXPECT_EQ(LayoutTaggedText(m_spFont.get(), akSets, 5, kRect, (kFew + "a").c_str(), kWhite, false, false, 0, 0,
                               0x11, 0),
              UI_LAYOUT_DONE);
    EXPECT_EQ(LineStartOffset(2, 101, 50), 25);
    EXPECT_EQ(LineStartOffset(3, 100, 40), 60);
    EXPECT_EQ(LineStartOffset(1, 100, 40), 0);
}

TEST_F(UiTextElementsTest, SettersMarkAndHiddenNodesWaitUntilShown)
{
    LayOut(*m_spNode);
    m_spNode->SetText("abc");
    EXPECT_TRUE(m_spNode->NeedsLayout());
    EXPECT_EQ(m_spNode->GetTextWidth(), m_spFont->GetGlyph("a")->m_ucWidth + m_spFont->GetGlyph("b")->m_ucWidth +
                                            m_spFont->GetGlyph("c")->m_ucWidth);
    EXPECT_EQ(m_spNode->GetTextHeight(), 14);
    LayOut(*m_spNode);
    EXPECT_FALSE(m_spNode->NeedsLayout());
    m_spNode->SetText("abc");  // the same text: no mark
    EXPECT_FALSE(m_spNode->NeedsLayout());
    m_spNode->SetLineSpacing(4);  // no mark
    EXPECT_FALSE(m_spNode->NeedsLayout());
    m_spNode->SetRectValues(0, 0, 1600, 1200);  // unchanged
    EXPECT_FALSE(m_spNode->NeedsLayout());

    m_spNode->SetAppCulled(true);
    m_spNode->SetText("abcd");
    LayOut(*m_spNode);
    EXPECT_TRUE(m_spNode->NeedsLayout());
    EXPECT_EQ(m_spNode->CountQuads(), 3u);
    m_spNode->SetAppCulled(false);
    LayOut(*m_spNode);
    EXPECT_EQ(m_spNode->CountQuads(), 4u);

    m_spNode->SetText("");
    EXPECT_EQ(m_spNode->GetText(), nullptr);
    EXPECT_EQ(m_spNode->GetTextWidth(), 0);
    LayOut(*m_spNode);
    EXPECT_EQ(m_spNode->CountQuads(), 0u);
    EXPECT_EQ(m_spNode->GetArrayCount() == 0 || m_spNode->GetAt(0) == nullptr, true);
}

// The line spacing takes effect only at the next layout something else asks for; a new node
// starts white, aligned top-left over the whole 1600 x 1200 rectangle.
TEST_F(UiTextElementsTest, LineSpacingWaitsForTheNextMarkedLayout)
{
    NiRefPtr<UiTextElements> spFresh(new UiTextElements(m_spFont.get()));
    float fR = 0, fG = 0, fB = 0;
    spFresh->GetColorRgb(fR, fG, fB);
    EXPECT_TRUE(fR == 1.0f && fG == 1.0f && fB == 1.0f && spFresh->GetAlpha() == 1.0f);
    EXPECT_EQ(spFresh->GetAlignFormat(), 0x11);
    const UiRect& kRect = spFresh->GetRect();
    EXPECT_TRUE(kRect.m_iLeft == 0 && kRect.m_iTop == 0 && kRect.m_iRight == 1600 && kRect.m_iBottom == 1200);

    const auto kBefore = Lay("a\nb", false);
    ASSERT_EQ(kBefore.size(), 2u);
    m_spNode->SetLineSpacing(6);
    LayOut(*m_spNode);
    auto kQuads = QuadsOf(*m_spNode);
    ASSERT_EQ(kQuads.size(), 2u);
    EXPECT_EQ(kQuads[1].y, kBefore[1].y) << "no layout: the old spacing still shows";
    m_spNode->SetAlpha(0.5f);
    LayOut(*m_spNode);
    kQuads = QuadsOf(*m_spNode);
    ASSERT_EQ(kQuads.size(), 2u);
    EXPECT_EQ(kQuads[0].y, kBefore[0].y);
    EXPECT_EQ(kQuads[1].y, kBefore[1].y + 6);
}

TEST_F(UiTextElementsTest, ClippedQuadsDrawNothingWithoutAPublishedCamera)
{
    NiRefPtr<TestRenderer> spRenderer(new TestRenderer());
    UiScreenElements::SetClipCamera(nullptr);
    m_spNode->SetText("ab");
    LayOut(*m_spNode);
    m_spNode->SetClip(true);
    UiScreenElements* pkQuads = m_spNode->GetQuadSet(0)->m_spElements.get();
    ASSERT_NE(pkQuads, nullptr);
    EXPECT_TRUE(pkQuads->GetClipFlag());
    EXPECT_EQ(pkQuads->GetTypeRecord(), &NiScreenElements::ms_kTypeRecord);
    ASSERT_TRUE(spRenderer->BeginFrame());
    ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    auto kCount = [&](const char* pcCall) {
        return std::count(spRenderer->Calls().begin(), spRenderer->Calls().end(), std::string(pcCall));
    };
    spRenderer->ClearCalls();
    pkQuads->RenderImmediate(spRenderer.get());
    EXPECT_EQ(kCount("Do_RenderShape"), 0);
    // With a camera the quads are drawn through the clip camera and the camera is restored.
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    UiScreenElements::SetClipCamera(spCamera.get());
    pkQuads->RenderImmediate(spRenderer.get());
    EXPECT_EQ(kCount("Do_RenderShape"), 1);
    EXPECT_EQ(kCount("Do_SetCameraData"), 2);
    UiScreenElements::SetClipCamera(nullptr);
    pkQuads->SetClipFlag(false);
    pkQuads->RenderImmediate(spRenderer.get());
    EXPECT_EQ(kCount("Do_RenderShape"), 2);
    spRenderer->EndUsingRenderTargetGroup();
    spRenderer->EndFrame();
}

namespace
{
// Keeps a copy of the frustum and port of every camera the quads hand the renderer.
class CameraRecordingRenderer : public TestRenderer
{
public:
    std::vector<NiViewFrustum> m_kFrustums;
    std::vector<NiCameraPort> m_kPorts;

protected:
    void Do_SetCameraData(const NiPoint3& kLoc, const NiPoint3& kDir, const NiPoint3& kUp, const NiPoint3& kRight,
                          const NiViewFrustum& kFrustum, const NiCameraPort& kPort) override
    {
        m_kFrustums.push_back(kFrustum);
        m_kPorts.push_back(kPort);
        TestRenderer::Do_SetCameraData(kLoc, kDir, kUp, kRight, kFrustum, kPort);
    }
};
} // namespace

// Clipped, the quads are drawn through an orthographic camera whose frustum and port are the clip
// rectangle moved by the quads' world position (y measured up from the target's bottom); the UI
// camera's own frustum and port are given back afterwards.
TEST_F(UiTextElementsTest, ClippedQuadsDrawThroughTheirRectanglesFrustumAndPort)
{
    NiRefPtr<CameraRecordingRenderer> spRenderer(new CameraRecordingRenderer());
    m_spNode->SetText("ab");
    LayOut(*m_spNode);
    m_spNode->SetClip(true);
    UiScreenElements* pkQuads = m_spNode->GetQuadSet(0)->m_spElements.get();
    ASSERT_NE(pkQuads, nullptr);
    pkQuads->SetClipRect(UiRect{10, 20, 110, 70});
    pkQuads->SetTranslate(3.7f, 4.2f, 0.0f);
    pkQuads->Update(0.0f);
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    const NiViewFrustum kOwn(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 50.0f, false);
    spCamera->SetFrustum(kOwn);
    UiScreenElements::SetClipCamera(spCamera.get());
    ASSERT_TRUE(spRenderer->BeginFrame());
    ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    pkQuads->RenderImmediate(spRenderer.get());
    spRenderer->EndUsingRenderTargetGroup();
    spRenderer->EndFrame();
    UiScreenElements::SetClipCamera(nullptr);

    ASSERT_EQ(spRenderer->m_kFrustums.size(), 2u);
    const float fW = 640.0f, fH = 480.0f;  // the test renderer's target
    const float fX0 = 13.0f, fX1 = 113.0f, fY0 = 24.0f, fY1 = 74.0f;  // world position taken as ints
    const NiViewFrustum& kClip = spRenderer->m_kFrustums[0];
    EXPECT_FLOAT_EQ(kClip.m_fLeft, fX0 + 0.5f);
    EXPECT_FLOAT_EQ(kClip.m_fRight, fX1 + 0.5f);
    EXPECT_FLOAT_EQ(kClip.m_fTop, fH - fY0 - 0.5f);
    EXPECT_FLOAT_EQ(kClip.m_fBottom, fH - fY1 + 0.5f);
    EXPECT_FLOAT_EQ(kClip.m_fNear, 1.0f);
    EXPECT_FLOAT_EQ(kClip.m_fFar, 1000.0f);
    EXPECT_TRUE(kClip.m_bOrtho);
    const NiCameraPort& kPort = spRenderer->m_kPorts[0];
    EXPECT_FLOAT_EQ(kPort.m_fLeft, fX0 / fW);
    EXPECT_FLOAT_EQ(kPort.m_fRight, fX1 / fW);
    EXPECT_FLOAT_EQ(kPort.m_fTop, (fH - fY0) / fH);
    EXPECT_FLOAT_EQ(kPort.m_fBottom, (fH - fY1) / fH);
    // The camera's own data afterwards.
    EXPECT_FLOAT_EQ(spRenderer->m_kFrustums[1].m_fFar, 50.0f);
    EXPECT_FALSE(spRenderer->m_kFrustums[1].m_bOrtho);
}

// A stand-in text is reported when its quads are drawn, once per text, and only then: a text
// laid out but not drawn, a text that only contains a stand-in word and a text changed away from
// one before its draw report nothing.
TEST_F(UiTextElementsTest, StandInTextsAreReportedWhenDrawnOnce)
{
    ResetPlaceholderTextsDrawn();
    NiRefPtr<TestRenderer> spRenderer(new TestRenderer());
    UiScreenElements::SetClipCamera(nullptr);
    ASSERT_TRUE(spRenderer->BeginFrame());
    ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    auto Draw = [&](const char* pcText) {
        m_spNode->SetText(pcText);
        LayOut(*m_spNode);
        for (int32_t i = 0; i < m_spNode->GetQuadSetCount(); ++i)
            if (UiQuadSet* pkSet = m_spNode->GetQuadSet(i); pkSet->m_ucAttached != 0 && pkSet->m_spElements)
                pkSet->m_spElements->RenderImmediate(spRenderer.get());
    };
    Draw("Columns");
    Draw("A Text");
    EXPECT_TRUE(GetPlaceholderTextsDrawn().empty());
    m_spNode->SetText("Column");
    LayOut(*m_spNode);
    EXPECT_TRUE(GetPlaceholderTextsDrawn().empty());  // laid out, not drawn
    Draw("Greeting");
    EXPECT_TRUE(GetPlaceholderTextsDrawn().empty());  // changed before its draw
    Draw("servercmd");
    Draw("Column");
    Draw("servercmd");
    EXPECT_EQ(GetPlaceholderTextsDrawn(), (std::vector<std::string>{"servercmd", "Column"}));
    spRenderer->EndUsingRenderTargetGroup();
    spRenderer->EndFrame();
    ResetPlaceholderTextsDrawn();
}

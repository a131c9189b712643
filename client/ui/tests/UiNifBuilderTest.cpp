// UI scene files: node rectangles, rectangle-to-quad conversion, scene loading, the control
// builder's state names, positions and text controls, and the node helpers.
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/scene/UiNodeHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/app/helpers/ResourcePaths.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/WinStateImage.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/ui/tests/UiTextTestSupport.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/NiPixelData.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A named geometry of rectangles {x0, y0, x1, y1}, each two triangles of six indices.
NiRefPtr<NiTriShape> MakeRects(const char* pcName, std::vector<std::array<float, 4>> kRects)
{
    // Four vertices go in per rectangle, none shared between rectangles, while the index list
    // holds six entries per rectangle. The count has to fit 16 bits, which allows up to 16383
    // rectangles.
    const auto usCount = static_cast<uint16_t>(kRects.size() * 4);
    // These arrays are handed to the NiTriShape constructor and not freed here; the shape takes
    // them over, so they have to come from new[].
    auto* pkV = new NiPoint3[usCount];
    auto* pkUV = new NiFloatPair[usCount];
    auto* pusList = new uint16_t[kRects.size() * 6];
    for (size_t r = 0; r < kRects.size(); ++r)
    {
        const auto& a = kRects[r];
        // Index of the rectangle's first vertex. For r = 1 it is 4, which makes the two triangles
        // 4, 5, 6 and 4, 6, 7; they share the diagonal from top-left to bottom-right.
        const auto b = static_cast<uint16_t>(r * 4);
        pkV[b + 0] = NiPoint3(a[0], a[1], 0);  // top-left
        pkV[b + 1] = NiPoint3(a[2], a[1], 0);  // top-right
        pkV[b + 2] = NiPoint3(a[2], a[3], 0);  // bottom-right
        pkV[b + 3] = NiPoint3(a[0], a[3], 0);  // bottom-left
        pkUV[b + 0] = NiFloatPair{0.0f, 0.0f};
        pkUV[b + 1] = NiFloatPair{1.0f, 0.0f};
        pkUV[b + 2] = NiFloatPair{1.0f, 1.0f};
        pkUV[b + 3] = NiFloatPair{0.0f, 1.0f};
        const uint16_t ausTris[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
        std::copy(ausTris, ausTris + 6, pusList + r * 6);
    }
    // No normals and no colours, one texture set, and two triangles per rectangle. The triangle
    // count has to agree with the six indices written per rectangle above.
    NiRefPtr<NiTriShape> spShape(new NiTriShape(usCount, pkV, nullptr, nullptr, pkUV, 1, 0,
                                                static_cast<uint16_t>(kRects.size() * 2), pusList));
    spShape->SetName(pcName);
    return spShape;
}

class UiNifBuilderTest : public UiTest
{
protected:
    // Builds a fresh scene for each test. That matters because converting a geometry to quads
    // moves its vertices, so a scene shared between tests would make positions depend on the order
    // of the tests.
    void SetUp() override
    {
        UiTest::SetUp();
        ResetFontManagerForTest();
        m_kDir = os::CreateTempDirectory("uinif");
        // A fatal failure here leaves SetUp before the scene is built; without a directory the
        // file tests would have nowhere to write.
        ASSERT_FALSE(m_kDir.empty());
        m_spScene = new NiNode();
        // Three button looks on one rectangle, 40 x 20 at (100, 50). There is deliberately no
        // "BtnDisble": the count rule test depends on that name being absent.
        for (const char* pcName : {"BtnNor", "BtnClick", "BtnOver"})
            m_spScene->AttachChild(MakeRects(pcName, {{100, 50, 140, 70}}).get());
        // The fractional corners exercise the rounding: 10.4 becomes 10, 20.6 becomes 21, 110.4
        // becomes 110 and 60.5 becomes 61, which gives a rectangle of 100 x 40 at (10, 21).
        m_spScene->AttachChild(MakeRects("Label", {{10.4f, 20.6f, 110.4f, 60.5f}}).get());
        // Two rectangles with a gap of 10 between them, so the area they span (30 x 10) is wider
        // than their widths added up.
        m_spScene->AttachChild(MakeRects("Twice", {{0, 0, 10, 10}, {20, 0, 30, 10}}).get());
        // A plain node with its geometry one level down. It serves both as a name that is found
        // but has no rectangle of its own and as a start for the search for a first geometry.
        NiRefPtr<NiNode> spGroup(new NiNode());
        spGroup->SetName("Group");
        spGroup->AttachChild(MakeRects("Inner", {{5, 5, 25, 15}}).get());
        m_spScene->AttachChild(spGroup.get());
    }
    // Undoes SetUp in reverse: the scene is released and the fonts are reset while the base
    // fixture is still up, and the base is torn down last.
    void TearDown() override
    {
        m_spScene = nullptr;
        ResetFontManagerForTest();
        os::RemoveDirectoryTree(m_kDir.c_str());
        UiTest::TearDown();
    }
    // Writes the objects as top-level objects of one stream, in the given order, and returns the
    // full path. The name is appended without a separator, so m_kDir has to end with one. A failed
    // save is reported with EXPECT_TRUE because the ASSERT macros cannot be used in a function
    // that returns a value.
    std::string Save(const char* pcName, std::vector<NiObject*> kObjects)
    {
        NiObjectStream kStream;
        for (NiObject* pkObject : kObjects)
            kStream.InsertTopLevelObject(pkObject);
        const std::string kPath = m_kDir + pcName;
        EXPECT_TRUE(kStream.SaveFile(kPath.c_str()));
        return kPath;
    }

    // Declared before the scene pointer, so it is constructed earlier and destroyed later: engine
    // objects still held by the fixture are released while the engine is up.
    EngineStartupScope m_kEngine;
    std::string m_kDir;
    NiRefPtr<NiNode> m_spScene;
};
} // namespace

TEST_F(UiNifBuilderTest, NodeRectanglesRoundHalfUp)
{
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    ASSERT_TRUE(GetNodeScreenRect(m_spScene.get(), "Label", iX, iY, iW, iH));
    EXPECT_EQ(iX, 10);
    EXPECT_EQ(iY, 21);
    EXPECT_EQ(iW, 100);
    EXPECT_EQ(iH, 40);
    // An unknown name is reported through the return value, so callers have to check it before
    // they use the four outputs.
    EXPECT_FALSE(GetNodeScreenRect(m_spScene.get(), "Missing", iX, iY, iW, iH));
    EXPECT_FALSE(GetNodeScreenRect(m_spScene.get(), "Group", iX, iY, iW, iH));  // not a geometry
    // Exactly half goes up: 2.5 gives 3. The negative counterpart, -2.5 giving -2, is checked with
    // the screen limits further down.
    EXPECT_EQ(HalfUp(2.5f), 3);
}

TEST_F(UiNifBuilderTest, RectanglesBecomeQuadsAndBadCornersFail)
{
    NiTriShape* pkTwice = static_cast<NiTriShape*>(m_spScene->FindObjectByName("Twice"));
    int32_t iX = -1, iY = -1, iW = 0, iH = 0;
    // Takes the triangle geometry and returns screen quads, one for each group of six indices. The
    // position and size of the area around all quads come back through the four references.
    NiRefPtr<NiScreenElementsData> spQuads = NodeQuadsToScreenData(pkTwice->GetModelData(), iX, iY, iW, iH);
    ASSERT_NE(spQuads, nullptr);
    EXPECT_EQ(spQuads->GetPQuantity(), 2);
    // The size covers both rectangles and the gap: from x = 0 to x = 30, not 10 + 10.
    EXPECT_EQ(iW, 30);
    EXPECT_EQ(iH, 10);
    // Corners in the order top-left, bottom-left, bottom-right, top-right.
    const NiPoint3* pkV = spQuads->GetVertices(1);
    ASSERT_NE(pkV, nullptr);
    EXPECT_FLOAT_EQ(pkV[0].x, 20);
    EXPECT_FLOAT_EQ(pkV[1].y, 10);
    EXPECT_FLOAT_EQ(pkV[2].x, 30);
    EXPECT_FLOAT_EQ(pkV[3].y, 0);
    // Texture coordinates are reordered together with the corners: entry 2 is the bottom-right
    // corner, whose u is 1.
    EXPECT_FLOAT_EQ(spQuads->GetTexCoords(1, 0)[2].x, 1.0f);

    // The geometry itself moved: a second conversion starts at 0, 0.
    NiTriShape* pkButton = static_cast<NiTriShape*>(m_spScene->FindObjectByName("BtnNor"));
    // The first conversion reports the left edge at 100 and shifts the vertices by it, which is
    // why the same call just below reports 0. A caller that needs the position has to keep it from
    // the first call.
    ASSERT_NE(NodeQuadsToScreenData(pkButton->GetModelData(), iX, iY, iW, iH), nullptr);
    EXPECT_EQ(iX, 100);
    ASSERT_NE(NodeQuadsToScreenData(pkButton->GetModelData(), iX, iY, iW, iH), nullptr);
    EXPECT_EQ(iX, 0);
    EXPECT_EQ(iY, 0);

    // Six indices that share fewer than four corners.
    auto* pkV2 = new NiPoint3[4]{NiPoint3(0, 0, 0), NiPoint3(10, 0, 0), NiPoint3(10, 10, 0), NiPoint3(0, 10, 0)};
    auto* pkUV = new NiFloatPair[4]{};
    // Both triangles name the vertices 0, 1, 2, so there are three distinct corners and no quad
    // can be formed, although the geometry does hold four vertices.
    NiRefPtr<NiTriShape> spBad(new NiTriShape(4, pkV2, nullptr, nullptr, pkUV, 1, 0, 2, new uint16_t[6]{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(NodeQuadsToScreenData(spBad->GetModelData(), iX, iY, iW, iH), nullptr);
    // An index beyond the vertices is refused.
    auto* pkV3 = new NiPoint3[4]{NiPoint3(0, 0, 0), NiPoint3(10, 0, 0), NiPoint3(10, 10, 0), NiPoint3(0, 10, 0)};
    // Index 9 with four vertices, where 3 is the highest valid one. The check has to come before
    // the vertex is read, or the conversion would read past the array.
    NiRefPtr<NiTriShape> spOut(new NiTriShape(4, pkV3, nullptr, nullptr, new NiFloatPair[4]{}, 1, 0, 2,
                                              new uint16_t[6]{0, 1, 2, 0, 2, 9}));
    EXPECT_EQ(NodeQuadsToScreenData(spOut->GetModelData(), iX, iY, iW, iH), nullptr);
}

TEST_F(UiNifBuilderTest, LoadsSceneFilesWithOneTopLevelNode)
{
    const std::string kOne = Save("one.nif", {m_spScene.get()});
    // The reference starts out filled, so the test shows that a load replaces what it held and,
    // further down, that a failed load clears it instead of leaving the earlier scene in place.
    NiRefPtr<NiNode> spRoot(new NiNode());
    ASSERT_TRUE(LoadNifRoot(kOne.c_str(), spRoot));
    ASSERT_NE(spRoot, nullptr);
    EXPECT_NE(spRoot->FindObjectByName("BtnClick"), nullptr);

    NiRefPtr<NiTriShape> spLoose = MakeRects("Loose", {{0, 0, 1, 1}});
    NiRefPtr<NiNode> spOther(new NiNode());
    // A node and a loose shape side by side: two top-level objects, which LoadNifRoot refuses even
    // though the first of them is a node.
    const std::string kTwo = Save("two.nif", {spOther.get(), spLoose.get()});
    EXPECT_FALSE(LoadNifRoot(kTwo.c_str(), spRoot));
    EXPECT_EQ(spRoot, nullptr);
    // The single top-level object is a shape, not a node, so having just one object is not enough.
    const std::string kShape = Save("shape.nif", {spLoose.get()});
    EXPECT_FALSE(LoadNifRoot(kShape.c_str(), spRoot));
    EXPECT_FALSE(LoadNifRoot((m_kDir + "missing.nif").c_str(), spRoot));

    // The same two-object file that LoadNifRoot refused is accepted here: both objects become
    // children of the returned node.
    NiRefPtr<NiNode> spAll = LoadNifObjectsAsNode(kTwo.c_str());
    ASSERT_NE(spAll, nullptr);
    EXPECT_EQ(spAll->GetChildCount(), 2u);
    EXPECT_EQ(LoadNifObjectsAsNode((m_kDir + "missing.nif").c_str()), nullptr);
}

// The state names are looked up in a fixed order: "Nor", "Click", "Over", "Disble", with k running
// from 0 to 3. The position k of the first missing name has to equal the requested count. With
// "Btn" the first gap is at k = 3, so a count of 3 succeeds and a count of 2 fails.
TEST_F(UiNifBuilderTest, ButtonsFromStateNamesFollowTheCountRule)
{
    PgWin* pkParent = CreateRecordingWin(0, 0, 400, 300);
    UiNifBuilder kBuilder;
    kBuilder.SetScene(m_spScene.get());
    EXPECT_EQ(kBuilder.SetParentWin(pkParent), pkParent);
    // The origin is subtracted from node positions to make them relative to the parent window: the
    // button at (100, 50) ends up at (80, 40).
    kBuilder.SetOrigin(20, 10);

    PgWinBut* pkThree = kBuilder.CreateButtonFromStates(7, "Btn", nullptr, 3);
    ASSERT_NE(pkThree, nullptr);
    EXPECT_EQ(pkThree->GetView()->GetImage()->GetStateCount(), 3u);
    EXPECT_EQ(pkThree->GetX(), 80);
    EXPECT_EQ(pkThree->GetY(), 40);
    EXPECT_EQ(pkThree->GetCommandId(), 7u);
    EXPECT_EQ(pkThree->GetParentWin(), pkParent);

    // Count 2: "Over" present; the missing "Disble" (k = 3) differs from the count: fails.
    EXPECT_EQ(kBuilder.CreateButtonFromStates(7, "Btn", nullptr, 2), nullptr);
    EXPECT_EQ(kBuilder.CreateButtonFromStates(7, "Btn", nullptr, 0), nullptr);
    EXPECT_EQ(kBuilder.CreateButtonFromStates(7, "None", nullptr, 3), nullptr);
    // Without "Over" (k = 2) and count 3: fails.
    NiRefPtr<NiNode> spNoOver(new NiNode());
    // Three of the four state images exist here, matching the count of 3, but the gap at "Over"
    // ends the run at k = 2. Images after a gap do not make up for it.
    spNoOver->AttachChild(MakeRects("XNor", {{0, 0, 4, 4}}).get());
    spNoOver->AttachChild(MakeRects("XClick", {{0, 0, 4, 4}}).get());
    spNoOver->AttachChild(MakeRects("XDisble", {{0, 0, 4, 4}}).get());
    kBuilder.SetScene(spNoOver.get());
    EXPECT_EQ(kBuilder.CreateButtonFromStates(1, "X", nullptr, 3), nullptr);
    kBuilder.SetScene(m_spScene.get());

    // With explicit names the count rule does not apply: the null name and the name absent from
    // the scene add no state, and the button is made from the two that exist.
    PgWinBut* pkExplicit = kBuilder.CreateButton(3, "BtnNor", "BtnClick", nullptr, "Missing", nullptr);
    ASSERT_NE(pkExplicit, nullptr);
    EXPECT_EQ(pkExplicit->GetView()->GetImage()->GetStateCount(), 2u);
    PgWinBut* pkHot = kBuilder.CreateHotspotButton(4, "Label");
    ASSERT_NE(pkHot, nullptr);
    EXPECT_EQ(pkHot->GetWidth(), 100);
    // 10 - 20 = -10: a node left of the origin gives a negative position, which is kept and not
    // clamped to 0.
    EXPECT_EQ(pkHot->GetX(), -10);
    EXPECT_NE(kBuilder.CreateImage("Inner", nullptr), nullptr);  // the first geometry under a node
    EXPECT_EQ(kBuilder.CreateImage("Missing", nullptr), nullptr);
    // Controls of other parts come from installed factories; none installed: null.
    EXPECT_EQ(kBuilder.CreateListRowButtonFromStates(1, "Btn", nullptr, 3), nullptr);
    EXPECT_EQ(kBuilder.CreateEditBox("Label", 1, 2, nullptr, 3), nullptr);
}

// Geometry far outside the screen (or not a number) has no rectangle and no quads, and the
// builder's controls at it fail; the refused geometry keeps its vertices. The largest screen
// coordinate itself is still a rectangle.
TEST_F(UiNifBuilderTest, NodesBeyondTheScreenCoordinatesAreRefused)
{
    // NaN compares false with everything, so a range check written as "greater than the limit"
    // would let it through. It gets its own row for that reason.
    const float fNaN = std::nanf("");
    const struct
    {
        const char* pcName;
        std::array<float, 4> kRect;
    } akFar[] = {
        {"right 3e9", {0, 0, 3e9f, 10}},
        {"down 7.27e22", {0, 0, 10, 7.27e22f}},
        {"left -3e9", {-3e9f, 0, 10, 10}},
        {"just beyond", {0, 0, kMaxScreenCoordinate * 1.001f, 10}},
        {"infinite", {0, 0, 10, HUGE_VALF}},
        {"not a number", {fNaN, 0, 10, 10}},
    };
    PgWin* pkParent = CreateRecordingWin(0, 0, 400, 300);
    for (const auto& c : akFar)
    {
        NiRefPtr<NiNode> spScene(new NiNode());
        // The shape is held separately from the scene so that its vertices can be inspected after
        // the conversion has refused it.
        NiRefPtr<NiTriShape> spFar = MakeRects("Far", {c.kRect});
        spScene->AttachChild(spFar.get());
        int32_t iX = 0, iY = 0, iW = 0, iH = 0;
        EXPECT_FALSE(GetNodeScreenRect(spScene.get(), "Far", iX, iY, iW, iH)) << c.pcName;
        EXPECT_EQ(NodeQuadsToScreenData(spFar->GetModelData(), iX, iY, iW, iH), nullptr) << c.pcName;
        const NiPoint3* pkV = spFar->GetModelData()->GetVertices();
        // Vertex 2 is the bottom-right corner. Had the conversion shifted the vertices before
        // refusing, the row "left -3e9" would show about 3e9 here instead of 10. The bytes are
        // compared, so nothing short of the identical float passes.
        EXPECT_EQ(std::memcmp(&pkV[2].x, &c.kRect[2], sizeof(float)), 0) << c.pcName << ": vertices left as they were";
        UiNifBuilder kBuilder;
        kBuilder.SetScene(spScene.get());
        kBuilder.SetParentWin(pkParent);
        EXPECT_EQ(kBuilder.CreateImage("Far", nullptr), nullptr) << c.pcName;
        EXPECT_EQ(kBuilder.CreateHotspotButton(1, "Far"), nullptr) << c.pcName;
        // The one name given has no usable rectangle, so no state is left and no button is made.
        EXPECT_EQ(kBuilder.CreateButton(2, "Far", nullptr, nullptr, nullptr, nullptr), nullptr) << c.pcName;
    }
    // An offset that carries a vertex beyond the coordinates refuses the conversion too.
    NiRefPtr<NiTriShape> spNear = MakeRects("Near", {{0, 0, 10, 10}});
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    // The geometry itself is a harmless 10 x 10; the offset of 4e9 takes it out of range. The
    // limit therefore has to be tested on the shifted vertices, not on the stored ones.
    EXPECT_EQ(NodeQuadsToScreenData(spNear->GetModelData(), iX, iY, iW, iH, 0.0f, 4e9f), nullptr);
    // The edge of the coordinates is kept.
    NiRefPtr<NiNode> spEdge(new NiNode());
    spEdge->AttachChild(MakeRects("Edge", {{-kMaxScreenCoordinate, 0, kMaxScreenCoordinate, 4}}).get());
    ASSERT_TRUE(GetNodeScreenRect(spEdge.get(), "Edge", iX, iY, iW, iH));
    EXPECT_EQ(iX, -1048575);
    // Halves go up on both sides of zero, so the edges are not symmetric: the left one rounds to
    // -1048575 and the right one to 1048576, a width of 2097151.
    EXPECT_EQ(iW, 1048576 + 1048575);
    // Rounding saturates instead of overflowing.
    EXPECT_EQ(HalfUp(3e9f), INT32_MAX);
    EXPECT_EQ(HalfUp(-7.27e22f), INT32_MIN);
    EXPECT_EQ(HalfUp(fNaN), 0);
    EXPECT_EQ(HalfUp(-2.5f), -2);
}

TEST_F(UiNifBuilderTest, TextControlsAtNodesUseFontTwoAndAreDisabled)
{
    UiNifBuilder kBuilder;
    kBuilder.SetScene(m_spScene.get());
    PgWin* pkParent = CreateRecordingWin(0, 0, 400, 300);
    kBuilder.SetParentWin(pkParent);
    const NiColorRGBA kYellow(1, 1, 0, 1);
    PgWinText* pkText = kBuilder.CreateTextAtNode("Label", "Name", kYellow, 5);
    ASSERT_NE(pkText, nullptr);
    // No origin is set here, so the expected values come straight from the node's rounded
    // rectangle at (10, 21): the text sits 2 to the left and 2 down, at (8, 23), and keeps the
    // width of 100.
    EXPECT_EQ(pkText->GetX(), 8);
    EXPECT_EQ(pkText->GetY(), 23);
    EXPECT_EQ(pkText->GetWidth(), 100);
    EXPECT_EQ(pkText->GetFont(), GetFont(2));
    EXPECT_STREQ(pkText->GetText(), "Name");
    EXPECT_FALSE(pkText->IsEnabled());
    EXPECT_EQ(pkText->GetTextNode()->GetAlignFormat(), 34);
    EXPECT_FLOAT_EQ(pkText->GetTextNode()->GetColor().g, 1.0f);

    PgWinText* pkOffset = kBuilder.CreateTextAtNodeOffset("Label", "x", kYellow, 0, 3, 4);
    ASSERT_NE(pkOffset, nullptr);
    // The two offsets are subtracted from the node position before the usual shift of 2: x is 10 -
    // 3 - 2 = 5 and y is 21 - 4 + 2 = 19.
    EXPECT_EQ(pkOffset->GetX(), 10 - 3 - 2);
    EXPECT_EQ(pkOffset->GetY(), 21 - 4 + 2);

    PgWinText* pkOnImage = kBuilder.CreateImageWithText("BtnOver", "ok", 2, kYellow, 0, nullptr, 1, 1);
    ASSERT_NE(pkOnImage, nullptr);
    // The picture lies at (100, 50) and is 40 wide. The text comes out at x = 101 and y = 55 with
    // a width of 38, two less than the picture.
    EXPECT_EQ(pkOnImage->GetX(), 100 + 2 - 1);
    EXPECT_EQ(pkOnImage->GetY(), 50 + 2 + 1 + 2);
    EXPECT_EQ(pkOnImage->GetWidth(), 38);

    TaggedTextWin* pkTagged = kBuilder.CreateImageWithTaggedText("Label", "{color,red,abc}", 0, kYellow, 0, nullptr, 1);
    ASSERT_NE(pkTagged, nullptr);
    // The full text is the source string with its markup, not the "abc" that the tag encloses.
    EXPECT_STREQ(pkTagged->GetFullText(), "{color,red,abc}");

    PgWinText* pkOnWin = kBuilder.CreateTextOnWin(pkParent, "all", kYellow, 0);
    ASSERT_NE(pkOnWin, nullptr);
    // Text laid over a window takes that window's width and starts 1 pixel down. It uses font 0,
    // unlike the text at nodes, which uses font 2.
    EXPECT_EQ(pkOnWin->GetY(), 1);
    EXPECT_EQ(pkOnWin->GetWidth(), 400);
    EXPECT_EQ(pkOnWin->GetFont(), GetFont(0));
    EXPECT_EQ(kBuilder.CreateTextAtNode("Missing", "x", kYellow, 0), nullptr);
}

namespace
{
// Owns the font that EditFontOf hands out as a raw pointer. It is a global because the font source
// is a plain function pointer and cannot carry state of its own.
NiRefPtr<GlyphAtlasFont> g_spEditFont;
GlyphAtlasFont* EditFontOf(int32_t iIndex) { return iIndex == 0 ? g_spEditFont.get() : nullptr; }
}

// The builder's edit box is a real edit box over the node's picture, placed inside the frame.
TEST_F(UiNifBuilderTest, EditBoxAtANodeSitsOverItsImage)
{
    g_spEditFont = MakeTestFont();
    // The font source is global state that outlasts the test body, so the end of the test
    // uninstalls it before the font is released.
    SetEditFontSource(&EditFontOf);
    UiNifBuilder kBuilder;
    kBuilder.SetScene(m_spScene.get());
    // The origin equals the corner of "BtnNor", so the picture lands at (0, 0) and the box's
    // position shows its inset in the frame directly: (2, 4).
    kBuilder.SetOrigin(100, 50);
    PgWin* pkParent = CreateRecordingWin(0, 0, 400, 300);
    kBuilder.SetParentWin(pkParent);

    EditBoxWin* pkBox = kBuilder.CreateEditBox("BtnNor", 16, kEditStyleDigits, nullptr, 0);
    ASSERT_NE(pkBox, nullptr);
    EXPECT_EQ(pkBox->GetParentWin(), pkParent);
    EXPECT_EQ(pkBox->GetX(), 2);
    EXPECT_EQ(pkBox->GetY(), 4);
    // The box is 10 wider than the 40 of the picture, while its height stays at the picture's 20.
    EXPECT_EQ(pkBox->GetWidth(), 40 + 10);
    EXPECT_EQ(pkBox->GetHeight(), 20);
    EXPECT_EQ(pkBox->GetStyle(), kEditStyleDigits);
    // The node's picture is there too, at the node position.
    uint32_t uiIndex = 0;
    // The search from index 0 yields the picture and not the box, so the picture comes first among
    // the parent's children.
    PgWin* pkImage = pkParent->NextChildWin(uiIndex);
    ASSERT_NE(pkImage, nullptr);
    EXPECT_NE(pkImage, pkBox);
    EXPECT_EQ(pkImage->GetX(), 0);
    EXPECT_EQ(pkImage->GetY(), 0);

    EXPECT_EQ(kBuilder.CreateEditBox("Missing", 16, kEditStyleSingleLine, nullptr, 0), nullptr);
    // An application font the box cannot have fails the box, not the picture.
    EXPECT_EQ(kBuilder.CreateEditBox("BtnNor", 16, kEditStyleSingleLine, nullptr, 5), nullptr);
    SetEditFontSource(nullptr);
    g_spEditFont = nullptr;
}

// The windows' scene files go through the window manager's load helper: two files that show
// the same texture file share one texture, and the helper goes with the manager.
TEST_F(UiNifBuilderTest, WindowScenesShareTheirEquallyNamedTextures)
{
    // LoadUiScene takes a bare file name and finds it in the resource menu folder, so these files
    // cannot go into m_kDir, and the test has to delete them itself.
    ASSERT_TRUE(os::CreateDirectories(GetResMenuPath()));
    const std::string kTexturePath = MakePath(GetResMenuPath(), "SharedFace.dds");
    {
        // The standard stream bypasses the os functions, so the path is resolved first. The
        // enclosing block closes the file before anything refers to it.
        std::ofstream kFile(os::ResolvePath(kTexturePath.c_str()), std::ios::binary);
        // Not a real image. The test compares texture objects and does not look at pixels, so the
        // file just has to exist.
        kFile << "face";
    }
    for (const char* pcFile : {"SharedFaceA.nif", "SharedFaceB.nif"})
    {
        NiRefPtr<NiNode> spRoot(new NiNode());
        NiRefPtr<NiTriShape> spShape = MakeRects("Face", {{0, 0, 10, 10}});
        NiTexturingProperty* pkTexturing = new NiTexturingProperty();
        pkTexturing->SetBaseTexture(NiSourceTexture::CreateFromFile(kTexturePath.c_str()).get());
        spShape->AttachProperty(pkTexturing);
        spRoot->AttachChild(spShape.get());
        // Each scene is saved through its own stream, so the two files have nothing in common but
        // the texture's file name. Any sharing must come from the load.
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spRoot.get());
        ASSERT_TRUE(kStream.SaveFile(MakePath(GetResMenuPath(), pcFile)));
    }
    // The loaded scene is released when the lambda returns. The raw pointer it gives back is
    // therefore compared as an address and not dereferenced. Null stands for a failed load, a
    // missing shape or a missing texture.
    auto FaceTexture = [](const char* pcFile) -> NiTexture* {
        NiRefPtr<NiNode> spScene = LoadUiScene(pcFile);
        if (!spScene)
            return nullptr;
        auto* pkShape = static_cast<NiAVObject*>(spScene->FindObjectByName("Face"));
        auto* pkTexturing =
            pkShape != nullptr ? static_cast<NiTexturingProperty*>(pkShape->GetProperty(NiProperty::TEXTURING)) : nullptr;
        return pkTexturing != nullptr ? pkTexturing->GetBaseTexture() : nullptr;
    };
    ASSERT_NE(Ui().GetLoadHelper(), nullptr);
    NiTexture* pkFirst = FaceTexture("SharedFaceA.nif");
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_EQ(FaceTexture("SharedFaceB.nif"), pkFirst);
    // Two loads but one entry: the second file found the texture already registered under its
    // name.
    EXPECT_EQ(Ui().GetLoadHelper()->GetCount(), 1u);
    os::DeleteFileA(MakePath(GetResMenuPath(), "SharedFaceA.nif"));
    os::DeleteFileA(MakePath(GetResMenuPath(), "SharedFaceB.nif"));
    os::DeleteFileA(kTexturePath.c_str());
    Ui().Release();
    EXPECT_EQ(Ui().GetLoadHelper(), nullptr);
}

// A controller of a type is looked for on the object, then down the first filled child slot of
// each node (an emptied slot before it is passed over); a later child's controller is not reached.
TEST_F(UiNifBuilderTest, AControllerIsFoundDownTheFirstFilledChildren)
{
    const NiTypeRecord* pkType = &NiTransformController::ms_kTypeRecord;
    NiRefPtr<NiNode> spTop(new NiNode());
    NiRefPtr<NiNode> spGone(new NiNode());
    NiRefPtr<NiNode> spFirst(new NiNode());
    NiRefPtr<NiNode> spSecond(new NiNode());
    NiRefPtr<NiNode> spLeaf(new NiNode());
    spTop->AttachChild(spGone.get());
    spTop->AttachChild(spFirst.get());
    spTop->AttachChild(spSecond.get());
    // Detaching empties slot 0 without moving the others up, so "first filled child" is slot 1.
    // The tree is now spTop with an empty slot, spFirst holding spLeaf, and spSecond.
    spTop->DetachChildAt(0);
    spFirst->AttachChild(spLeaf.get());
    EXPECT_EQ(FindControllerDownFirstChild(spTop.get(), pkType), nullptr);
    EXPECT_EQ(FindControllerDownFirstChild(nullptr, pkType), nullptr);

    auto* pkOnSecond = new NiTransformController();
    // Setting the target is what puts the controller on the node; no separate attach call is
    // needed for the search to find it.
    pkOnSecond->SetTarget(spSecond.get());
    EXPECT_EQ(FindControllerDownFirstChild(spTop.get(), pkType), nullptr) << "not down the second child";
    auto* pkOnLeaf = new NiTransformController();
    pkOnLeaf->SetTarget(spLeaf.get());
    // Found two levels down, through spFirst to spLeaf. The controller on spSecond is still there
    // and still ignored.
    EXPECT_EQ(FindControllerDownFirstChild(spTop.get(), pkType), pkOnLeaf);
    auto* pkOnTop = new NiTransformController();
    pkOnTop->SetTarget(spTop.get());
    EXPECT_EQ(FindControllerDownFirstChild(spTop.get(), pkType), pkOnTop) << "the object's own comes first";
}

TEST_F(UiNifBuilderTest, NodeHelpersFindProjectAndMake)
{
    NiGeometry* pkGeometry = nullptr;
    // "Group" has no geometry of its own, so the search descends and hands back its child through
    // the reference.
    ASSERT_TRUE(FindFirstGeometry(m_spScene->FindObjectByName("Group"), pkGeometry));
    EXPECT_STREQ(pkGeometry->GetName(), "Inner");
    NiCamera* pkFound = nullptr;
    EXPECT_FALSE(FindFirstCamera(m_spScene.get(), pkFound));
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    m_spScene->AttachChild(spCamera.get());
    ASSERT_TRUE(FindFirstCamera(m_spScene.get(), pkFound));
    EXPECT_EQ(pkFound, spCamera.get());

    NiRefPtr<NiPointLight> spLight(new NiPointLight());
    m_spScene->AttachChild(spLight.get());
    // The switch is applied to lights below the given node, not to the node alone: the light is a
    // child of the scene.
    SetLightsSwitch(m_spScene.get(), 0);
    EXPECT_FALSE(spLight->GetSwitch());
    SetLightsSwitch(m_spScene.get(), 1);
    EXPECT_TRUE(spLight->GetSwitch());

    // The camera looks along +x from the origin.
    spCamera->SetFrustum(NiViewFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f, false));
    // The camera's world data is brought up to date before projecting; the projection works from
    // that, not from the local transform.
    spCamera->Update(0.0f);
    float fX = 0, fY = 0, fDepth = 0;
    // A point on the viewing axis lands in the middle of the 640 x 480 screen, at (320, 240).
    ASSERT_TRUE(ProjectPointToScreen(spCamera.get(), 640, 480, NiPoint3(1, 0, 0), fX, fY, fDepth));
    EXPECT_NEAR(fX, 320.0f, 0.01f);
    EXPECT_NEAR(fY, 240.0f, 0.01f);
    EXPECT_NEAR(fDepth, 1.0f, 0.01f);
    ASSERT_TRUE(ProjectPointToScreen(spCamera.get(), 640, 480, NiPoint3(100, 0, 0), fX, fY, fDepth));
    // The depth is not the plain distance: it is 1 at distance 1 and 10000 at distance 100, which
    // fits the square of the distance.
    EXPECT_NEAR(fDepth, 10000.0f, 0.5f);
    // A point behind the camera is refused; dividing by its negative depth would otherwise mirror
    // it onto the screen.
    EXPECT_FALSE(ProjectPointToScreen(spCamera.get(), 640, 480, NiPoint3(-5, 0, 0), fX, fY, fDepth));

    NiRefPtr<NiSourceTexture> spColor = CreateColorTexture(1, 2, 3, 4);
    ASSERT_NE(spColor, nullptr);
    const uint8_t* pucPixel = spColor->GetSourcePixelData()->GetPixels();
    // The bytes are stored in the order of the arguments, with the fourth one last in the pixel.
    EXPECT_EQ(pucPixel[0], 1);
    EXPECT_EQ(pucPixel[3], 4);
    NiRefPtr<NiScreenElementsData> spQuad = CreateQuadDataOfSize(30, 20);
    float fL, fT, fW, fH;
    ASSERT_TRUE(spQuad->GetRectangle(0, fL, fT, fW, fH));
    EXPECT_FLOAT_EQ(fW, 30.0f);
    EXPECT_FLOAT_EQ(fH, 20.0f);

    const char* pcText = " \t x";
    // The pointer is passed by reference and moved past the space, the tab and the second space;
    // the text itself is not changed.
    SkipBlanks(pcText);
    EXPECT_STREQ(pcText, "x");
}

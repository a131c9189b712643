// Character portraits rendered offscreen over the OpenGL device, headless: a sample character's
// portrait shows the figure seen by its "Haduri01" camera on the class line's background, two
// requests of one appearance share a texture, and after the caches' release (a device reset) the
// next request renders a new one; shown through the portrait mask shader, the portrait fills the
// mask's opaque half and leaves the background where the mask is clear. The texels are read back
// from the rendered texture, the frames from the front buffer.
#include "client/app/helpers/RenderToTexture.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/figures/SampleFigures.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/portraits/CharPortraits.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/world/mask/MaskShader.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/targets/NiDX9BaseTextureData.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/tests/RenderedTexels.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace charportraitgl
{
// Line 1's background: (1.0, 188/255, 137/255).
constexpr uint32_t kLine1Background = 0xFFBC89;

// Compares the three low bytes one by one and ignores the top byte, so alpha has no influence.
// Each channel may differ by up to 2 to allow for rounding in rendering: 0xFDBA8B still counts as
// near 0xFFBC89, while 0xFCBC89 does not.
bool Near(uint32_t uiTexel, uint32_t uiRgb)
{
    for (int iShift = 0; iShift < 24; iShift += 8)
        if (std::abs(int((uiTexel >> iShift) & 0xFF) - int((uiRgb >> iShift) & 0xFF)) > 2)
            return false;
    return true;
}

// Gives each test its own 64 x 64 renderer and empty caches. The character manager, the hooks, the
// shader factory and the model cache are process-wide, so both SetUp and TearDown reset them to
// keep one test's state out of the next.
class CharPortraitGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but GoogleTest still calls TearDown, which
        // therefore has to cope with a setup that stopped halfway.
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        // The create function and the Direct3D state are cleared before the renderer is created,
        // so nothing an earlier test installed takes part in it.
        d3d9::SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        // Has to be read before Startup, since afterwards the library counts as started in either
        // case. TearDown uses it to shut down only what this fixture started.
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        m_spRenderer = NiDX9Renderer::Create(64, 64, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        // A fixed view replaces the random choice, so that repeated renders of one appearance are
        // comparable.
        GetPortraitHooks().kPickView = [] { return 1; };
        // Starts the test with no cached portraits; the tests that count portraits rely on
        // beginning at zero.
        ReleaseCharModelCache();
    }
    // Takes things down in dependency order: cached models, portraits and mask shaders go while
    // the renderer still exists, then the renderer reference, then Direct3D, and last the library.
    void TearDown() override
    {
        ReleaseCharModelCache();
        GetPortraitHooks().kPickView = nullptr;
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ReleaseMaskShaders();
        // The factory may be absent when SetUp stopped before installing it.
        if (ShaderFactory::GetInstance())
        {
            ShaderFactory::GetInstance()->RemoveAllShaders();
            ShaderFactory::GetInstance()->RemoveAllLibraries();
        }
        // Dropping the fixture's reference has to come before the Direct3D shutdown, because the
        // renderer works on that device.
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
    }

    // Constructed before SetUp runs, which checks that it is ready. As the first member it is also
    // destroyed last, after TearDown has released what was loaded from its files.
    SampleCharacterScope m_kScope;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    bool m_bStartedLibrary = false;
};

// A 2 x 2 mask: white, opaque on the left column, clear on the right (or opaque too).
NiRefPtr<NiTexture> MakeHalfMask(bool bRightOpaque = false)
{
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(2, 2, PixelFormatDesc::RGBA32));
    uint8_t* pucTexels = spPixels->GetPixels();
    // Texels run row by row with four bytes each, so an even index is the left column. Texel 3,
    // for example, is the lower right one, and its alpha at byte 15 is 0x00 unless the right side
    // is opaque too.
    for (uint32_t uiTexel = 0; uiTexel < 4; ++uiTexel)
    {
        pucTexels[4 * uiTexel + 0] = 0xFF;
        pucTexels[4 * uiTexel + 1] = 0xFF;
        pucTexels[4 * uiTexel + 2] = 0xFF;
        pucTexels[4 * uiTexel + 3] = (uiTexel % 2) == 0 || bRightOpaque ? 0xFF : 0x00;
    }
    return NiRefPtr<NiTexture>(NiSourceTexture::CreateFromPixelData(spPixels.get()).get());
}
}  // namespace charportraitgl

using namespace charportraitgl;

TEST_F(CharPortraitGLTest, APortraitShowsTheFigureOnItsLinesBackground)
{
    // The caller owns this character. The lookup by handle shows that creating it leaves no entry
    // in the manager, so deleting it here needs no unregistering.
    std::unique_ptr<Char> spChar(CreatePortraitChar(1, 1, 0, 0, 0));
    ASSERT_NE(spChar, nullptr);
    EXPECT_EQ(CharMgr::Get().FindByHandle(spChar->GetHandle()), nullptr) << "never registered";
    spChar.reset();

    std::unique_ptr<RenderToTexture> spPortrait = RenderCharPortrait(1, 1, 0, 0, 0, 6);
    ASSERT_NE(spPortrait, nullptr);
    ASSERT_NE(spPortrait->GetTexture(), nullptr);
    EXPECT_EQ(spPortrait->GetTexture()->GetWidth(), 64u);
    const std::vector<uint32_t> kTexels = ReadRenderedTexels(*m_spRenderer, spPortrait->GetTexture());
    ASSERT_EQ(kTexels.size(), 64u * 64u);
    uint32_t uiBackground = 0, uiFigure = 0;
    // The conditional picks which counter to raise, so each of the 4096 texels is counted exactly
    // once, either as background or as figure.
    for (uint32_t uiTexel : kTexels)
        (Near(uiTexel, kLine1Background) ? uiBackground : uiFigure) += 1;
    // The limits are deliberately loose: more than 64 texels is more than one full row of the
    // portrait. An empty target or one filled by a single colour fails one of the two checks.
    EXPECT_GT(uiBackground, 64u) << "the line's background around the head";
    EXPECT_GT(uiFigure, 64u) << "the figure seen by its face camera";
}

// The game picks one of the figure's three face views at random: each is a camera of its own
// on the standing sample figures that shows the head in the middle of the portrait, and the three
// see it from different sides.
TEST_F(CharPortraitGLTest, EachOfTheThreeFaceViewsShowsTheHeadFromItsOwnSide)
{
    ASSERT_TRUE(WriteSampleFigures(m_kScope.Root()));
    // Released after the figures are written, so that the next render loads the new files and not
    // a model cached earlier.
    ReleaseCharModelCache();
    std::vector<std::vector<uint32_t>> kViews;
    for (int iView = 1; iView <= 3; ++iView)
    {
        SCOPED_TRACE(iView);
        // The view number is captured by value because the hook outlives this iteration; it stays
        // installed until the next one replaces it or TearDown clears it.
        GetPortraitHooks().kPickView = [iView] { return iView; };
        // Rendered directly and not through GetPlayerPortrait, which would hand back the same
        // shared texture for this one appearance whatever view is picked.
        std::unique_ptr<RenderToTexture> spPortrait = RenderCharPortrait(1, 1, 0, 0, 0, 6);
        ASSERT_NE(spPortrait, nullptr);
        const std::vector<uint32_t> kTexels = ReadRenderedTexels(*m_spRenderer, spPortrait->GetTexture());
        ASSERT_EQ(kTexels.size(), 64u * 64u);
        uint32_t uiCentreFigure = 0, uiBackground = 0;
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x)
            {
                const bool bBackground = Near(kTexels[y * 64 + x], kLine1Background);
                uiBackground += bBackground;
                // Counts figure texels in the central block, columns and rows 24 to 39. That block
                // holds 256 texels, and the check below asks for more than three quarters of them,
                // 192.
                uiCentreFigure += !bBackground && x >= 24 && x < 40 && y >= 24 && y < 40;
            }
        EXPECT_GT(uiCentreFigure, 16u * 16u * 3u / 4u) << "the head fills the middle";
        EXPECT_GT(uiBackground, 64u) << "the line's background around it";
        kViews.push_back(kTexels);
    }
    // Guards the indexing below. The comparisons are exact, so a single differing texel makes two
    // views distinct; they fail if the picked view were ignored.
    ASSERT_EQ(kViews.size(), 3u);
    EXPECT_TRUE(kViews[0] != kViews[1]) << "views 1 and 2 alike";
    EXPECT_TRUE(kViews[0] != kViews[2]) << "views 1 and 3 alike";
    EXPECT_TRUE(kViews[1] != kViews[2]) << "views 2 and 3 alike";
}

TEST_F(CharPortraitGLTest, AClassNotToldYetGivesAnEmptyPortraitWithoutAFigure)
{
    // The counter is cumulative, so the test compares it before and after the render instead of
    // expecting zero.
    const uint32_t uiReads = CharResourceCache::Get().GetFileReadCount();
    std::unique_ptr<RenderToTexture> spPortrait = RenderCharPortrait(0, 1, 0, 0, 0, 6);
    ASSERT_NE(spPortrait, nullptr) << "a target to show, rendered again once the class is known";
    EXPECT_EQ(CharResourceCache::Get().GetFileReadCount(), uiReads) << "no body file is tried";
}

TEST_F(CharPortraitGLTest, OneAppearanceSharesItsPortraitUntilTheCachesAreReleased)
{
    NiTexture* pkFirst = GetPlayerPortrait(1, 1, 0, 0, 0);
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_NE(pkFirst, GetBlankPortraitTexture());
    // The same pointer and a count of one together show that the second request was served from
    // the cache.
    EXPECT_EQ(GetPlayerPortrait(1, 1, 0, 0, 0), pkFirst);
    EXPECT_EQ(GetPlayerPortraitCount(), 1u);
    // Another hair colour is another portrait.
    NiTexture* pkOther = GetPlayerPortrait(1, 1, 0, 0, 1);
    EXPECT_NE(pkOther, pkFirst);
    EXPECT_EQ(GetPlayerPortraitCount(), 2u);

    // This reference keeps the first texture alive past the release. Without it the memory could
    // be freed and the new texture could land at the same address, which would make the pointer
    // comparison below fail by chance.
    NiRefPtr<NiTexture> spKeep(pkFirst);
    ReleaseCharModelCache();
    EXPECT_EQ(GetPlayerPortraitCount(), 0u);
    NiTexture* pkAgain = GetPlayerPortrait(1, 1, 0, 0, 0);
    EXPECT_NE(pkAgain, pkFirst);
    const std::vector<uint32_t> kTexels = ReadRenderedTexels(*m_spRenderer, pkAgain);
    ASSERT_EQ(kTexels.size(), 64u * 64u);
    // A different pointer alone could also be the blank texture; finding the line's background
    // proves that a portrait was really drawn into it.
    EXPECT_TRUE(std::any_of(kTexels.begin(), kTexels.end(), [](uint32_t ui) { return Near(ui, kLine1Background); }));
}

// The portrait's pixels as the screen shows them: the portrait drawn through its mask shader on
// a quad that fills the 64 x 64 view, texture (0, 0) at the top left, over blue.
std::vector<uint32_t> ShowThroughMask(NiDX9Renderer& rkRenderer, NiTexture* pkPortrait, NiTexture* pkMask)
{
    // Two sets of four coordinates, one after the other: the portrait reads set 0 and the mask
    // reads set 1. Both are the same, so mask and portrait cover the quad alike.
    auto* pkUv = new NiFloatPair[8]{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Four vertices, two texture sets and two triangles that share the edge from vertex 1 to
    // vertex 2. Both triangles run counter-clockwise as the camera sees them; turning one round
    // could have it culled. The arrays pass to the shape, which frees them, as is usual for
    // Gamebryo geometry.
    NiRefPtr<NiTriShape> spQuad(new NiTriShape(
        4, new NiPoint3[4]{NiPoint3(-2, 2, 0), NiPoint3(2, 2, 0), NiPoint3(-2, -2, 0), NiPoint3(2, -2, 0)}, nullptr,
        nullptr, pkUv, 2, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(pkPortrait);
    // The mask travels in the dark map slot, and the 1 makes it use the second coordinate set.
    spTexturing->SetMap(NiTexturingProperty::DARK_INDEX, std::make_unique<NiTexturingMap>(pkMask, 1));
    NiRefPtr<NiInheritedProperties> spProperties(new NiInheritedProperties());
    spProperties->Store(spTexturing.get());
    NiRefPtr<NiInheritedEffects> spEffects(new NiInheritedEffects());
    // The checks in this function are EXPECT and not ASSERT, because a fatal GoogleTest assertion
    // can only be used in a function returning void.
    EXPECT_TRUE(ShaderFactory::ApplyShader(spQuad.get(), GetMaskShader()));
    // Blue is far from the line's background colour, so a pixel where the portrait is missing
    // cannot be mistaken for the portrait's own background.
    rkRenderer.SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(rkRenderer.BeginFrame());
    EXPECT_TRUE(rkRenderer.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    // The camera stands at z = -5 and looks along +z, so the quad lies at depth 5, between the
    // planes at 1 and 10. The parallel frustum spans -2 to 2 like the quad, which maps the 64
    // texels of the portrait onto 64 pixels. A perspective view would show the quad smaller.
    rkRenderer.SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                             NiDX9Frustum{-2.0f, 2.0f, 2.0f, -2.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
    // Brings the quad's world transform up to date, which the renderer draws with.
    spQuad->Update(0.0f);
    EXPECT_TRUE(rkRenderer.RenderShape(spQuad.get(), spProperties.get(), spEffects.get()));
    EXPECT_TRUE(rkRenderer.EndUsingRenderTargetGroup());
    EXPECT_TRUE(rkRenderer.EndFrame());
    EXPECT_TRUE(rkRenderer.DisplayFrame());
    // Read only after DisplayFrame, since the front buffer holds the new frame once it has been
    // presented.
    return ReadFrontBufferPixels(&rkRenderer, 64, 64);
}

// Pixels of the figure (neither the line's background nor blue) per band of 8 rows.
std::vector<uint32_t> FigureRowBands(const std::vector<uint32_t>& kPixels)
{
    // Row y goes to band y / 8, so rows 0 to 7 fill band 0 and rows 56 to 63 band 7, each with at
    // most 512 pixels. The input must hold 64 x 64 pixels, which the callers check first.
    std::vector<uint32_t> kBands(8, 0);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            kBands[y / 8] += !Near(kPixels[y * 64 + x], kLine1Background) && !Near(kPixels[y * 64 + x], 0x0000FF);
    return kBands;
}

// The portrait shown on the screen stands the right way up: the head in the middle with the
// line's background above it and the shoulders below, as the rendered texture holds it.
TEST_F(CharPortraitGLTest, OnTheScreenThePortraitShowsTheHeadAboveTheBody)
{
    ASSERT_TRUE(WriteSampleFigures(m_kScope.Root()));
    ReleaseCharModelCache();
    std::unique_ptr<RenderToTexture> spRendered = RenderCharPortrait(1, 1, 0, 0, 0, 6);
    ASSERT_NE(spRendered, nullptr);
    NiTexture* pkPortrait = spRendered->GetTexture();
    ASSERT_NE(pkPortrait, nullptr);
    ASSERT_EQ(pkPortrait->GetWidth(), 64u);
    const std::vector<uint32_t> kTexels = ReadRenderedTexels(*m_spRenderer, pkPortrait);
    ASSERT_EQ(kTexels.size(), 64u * 64u);
    // An opaque mask lets the whole portrait through, so that texture and screen can be compared
    // over their full area.
    NiRefPtr<NiTexture> spOpaque = MakeHalfMask(true);
    const std::vector<uint32_t> kPixels = ShowThroughMask(*m_spRenderer, pkPortrait, spOpaque.get());
    ASSERT_EQ(kPixels.size(), 64u * 64u);
    const std::vector<uint32_t> kTexelBands = FigureRowBands(kTexels);
    const std::vector<uint32_t> kScreenBands = FigureRowBands(kPixels);
    ::testing::Message kProfile;
    // Lists figure counts as texture/screen for each band; the trace prints them with any failure
    // below, which shows at once whether an image is flipped or shifted.
    for (uint32_t i = 0; i < 8; ++i)
        kProfile << kTexelBands[i] << "/" << kScreenBands[i] << " ";
    SCOPED_TRACE(kProfile);
    // The top band must hold less than half as many figure pixels as the bottom one. An
    // upside-down image swaps the two and fails.
    EXPECT_LT(kTexelBands[0] * 2, kTexelBands[7]) << "background above the head, the body below";
    EXPECT_LT(kScreenBands[0] * 2, kScreenBands[7]) << "the same way up on the screen";
    // Up to 64 pixels of difference per band, an eighth of its 512, leaves room for sampling
    // differences along the figure's outline.
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_NEAR(double(kScreenBands[i]), double(kTexelBands[i]), 64.0) << "band " << i;
}

TEST_F(CharPortraitGLTest, ThroughItsMaskThePortraitFillsTheOpaqueHalfOnly)
{
    NiTexture* pkPortrait = GetPlayerPortrait(1, 1, 0, 0, 0);
    ASSERT_NE(pkPortrait, nullptr);
    ASSERT_NE(pkPortrait, GetBlankPortraitTexture());
    // A quad filling the view, both texture sets (0,0) top left to (1,1) bottom right.
    auto* pkUv = new NiFloatPair[8]{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
    NiRefPtr<NiTriShape> spQuad(new NiTriShape(
        4, new NiPoint3[4]{NiPoint3(-2, 2, 0), NiPoint3(2, 2, 0), NiPoint3(-2, -2, 0), NiPoint3(2, -2, 0)}, nullptr,
        nullptr, pkUv, 2, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
    NiRefPtr<NiTexture> spMask = MakeHalfMask();
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(pkPortrait);
    spTexturing->SetMap(NiTexturingProperty::DARK_INDEX, std::make_unique<NiTexturingMap>(spMask.get(), 1));
    NiRefPtr<NiInheritedProperties> spProperties(new NiInheritedProperties());
    spProperties->Store(spTexturing.get());
    NiRefPtr<NiInheritedEffects> spEffects(new NiInheritedEffects());
    // Drawn step by step here and not through ShowThroughMask, so that a failing step ends the
    // test at once; a test body returns void and may use ASSERT.
    ASSERT_TRUE(ShaderFactory::ApplyShader(spQuad.get(), GetMaskShader()));

    m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    ASSERT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                NiDX9Frustum{-2.0f, 2.0f, 2.0f, -2.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
    spQuad->Update(0.0f);
    EXPECT_TRUE(m_spRenderer->RenderShape(spQuad.get(), spProperties.get(), spEffects.get()));
    ASSERT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
    ASSERT_TRUE(m_spRenderer->EndFrame());
    ASSERT_TRUE(m_spRenderer->DisplayFrame());
    const std::vector<uint32_t> kPixels = ReadFrontBufferPixels(m_spRenderer.get(), 64, 64);
    ASSERT_EQ(kPixels.size(), 64u * 64u);
    uint32_t uiLeftPortrait = 0, uiLeftFigure = 0, uiRightBlue = 0;
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
        {
            const uint32_t uiPixel = kPixels[y * 64 + x];
            // The mask's edge falls at x = 32. Columns 28 to 35 are left out so that blending at
            // the edge cannot matter, which leaves 28 columns on each side and 28 * 64 = 1792
            // pixels to match exactly.
            if (x < 28)
            {
                uiLeftPortrait += !Near(uiPixel, 0x0000FF);
                // Counted apart from the portrait pixels, because a portrait holding nothing but
                // its background would satisfy the first count as well.
                uiLeftFigure += !Near(uiPixel, 0x0000FF) && !Near(uiPixel, kLine1Background);
            }
            else if (x >= 36)
                uiRightBlue += Near(uiPixel, 0x0000FF);
        }
    EXPECT_EQ(uiLeftPortrait, 28u * 64u) << "the opaque half shows the portrait";
    EXPECT_GT(uiLeftFigure, 0u) << "and the figure in it";
    EXPECT_EQ(uiRightBlue, 28u * 64u) << "the clear half leaves the background";
}

TEST_F(CharPortraitGLTest, TheOwnPortraitIsRenderedAgainOnceWhenItsStateBeginsAndWhenItReturns)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    MainChar& rkMain = *g_PKMAINCHAR;
    const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
    rkMain.GetModel().SetBaseAppearance(aucShape);
    // Each portrait is held by a reference for the rest of the test. A replaced texture thus stays
    // allocated, and a later one cannot reuse its address and pass for the same.
    NiRefPtr<NiTexture> spFirst = GetOwnPortrait(rkMain);
    ASSERT_TRUE(spFirst);
    ASSERT_NE(spFirst.get(), GetBlankPortraitTexture());
    EXPECT_EQ(spFirst->GetWidth(), 128u);
    // The stored key has to match the key computed from the character's present appearance; while
    // it does and no state begins, the next request returns the same texture.
    EXPECT_EQ(GetOwnPortraitKey(), int64_t(GetCharPortraitKey(rkMain)));
    EXPECT_EQ(GetOwnPortrait(rkMain), spFirst.get());

    // The appearance is left alone here, so the new render comes from the state beginning.
    ASSERT_TRUE(rkMain.AddAbState(372, -1.0f, true));
    NiRefPtr<NiTexture> spStateBegun = GetOwnPortrait(rkMain);
    EXPECT_NE(spStateBegun.get(), spFirst.get()) << "rendered again when the state begins";
    EXPECT_EQ(GetOwnPortrait(rkMain), spStateBegun.get()) << "not again while it lasts";
    // Ending the state does not render anything: the portrait made when it began stays in use. The
    // removal still matters, because it lets the next AddAbState count as a new beginning.
    rkMain.RemoveAbState(372);
    EXPECT_EQ(GetOwnPortrait(rkMain), spStateBegun.get());
    ASSERT_TRUE(rkMain.AddAbState(372, -1.0f, true));
    NiRefPtr<NiTexture> spAgain = GetOwnPortrait(rkMain);
    EXPECT_NE(spAgain.get(), spStateBegun.get()) << "rendered again when it returns";
    EXPECT_EQ(GetOwnPortrait(rkMain), spAgain.get());
}

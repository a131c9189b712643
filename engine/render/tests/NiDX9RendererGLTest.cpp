// The renderer over the OpenGL device, headless: a frame clears to the background colour and
// presents it.
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/core/geometry/NiLines.h"
#include "engine/core/geometry/NiLinesData.h"
#include "engine/core/geometry/NiParticles.h"
#include "engine/core/geometry/NiParticlesData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/tests/SkinTestSupport.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace d3d9;

// Draws small scenes through the renderer on the OpenGL device and checks the presented pixels.
// Each test starts from a fresh Direct3D state, creates a renderer, runs one or more whole frames,
// copies the front buffer into memory and compares colours by position. The first two tests do all
// of this inline, while the later ones share helpers for the renderer, the camera, the read-back
// and the counting. Expected positions follow from the orthographic view, where 64 pixels span two
// world units. The Direct3D state and the current image converter are reached through static
// calls, so tests must put them back, and the renderer is released before Direct3D is shut down.
TEST(RendererOnOpenGLTest, ClearsPresentsAndReadsTheColourBack)
{
    // With no create function set, the renderer comes up on the OpenGL device, which the driver
    // string below confirms.
    SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    NiRefPtr<NiDX9Renderer> spRenderer =
        NiDX9Renderer::Create(96, 64, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    // The error text is streamed only when the assertion fails.
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    EXPECT_STREQ(spRenderer->GetDriverInfo(), "OpenGL device (HAL-PURE HWVP)");

    spRenderer->SetBackgroundColor(NiColorRGB(0.2f, 0.4f, 0.6f));
    ASSERT_TRUE(spRenderer->BeginFrame());
    ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
    ASSERT_TRUE(spRenderer->EndFrame());
    ASSERT_TRUE(spRenderer->DisplayFrame());

    // This pointer is used again after Recreate below, so the device object has to survive a
    // change of size; a reset keeps it, a new device would not.
    IDirect3DDevice9* pkDevice = spRenderer->GetD3DDevice();
    D3DRef<IDirect3DSurface9> kCopy;
    // GetFrontBufferData needs a D3DFMT_A8R8G8B8 surface in system memory, whatever the format of
    // the back buffer.
    ASSERT_EQ(pkDevice->CreateOffscreenPlainSurface(96, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(pkDevice->GetFrontBufferData(0, kCopy.Get()), D3D_OK);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t uiFirst = 0;
    uint32_t uiLast = 0;
    std::memcpy(&uiFirst, kLocked.pBits, 4);
    // The last pixel is in row 63, column 95. Rows are stepped by Pitch and not by 96 * 4, because
    // a locked surface may have padded rows.
    std::memcpy(&uiLast, static_cast<uint8_t*>(kLocked.pBits) + 63 * kLocked.Pitch + 95 * 4, 4);
    kCopy->UnlockRect();
    // The background channels are 0.2 * 255 = 51 = 0x33, 0.4 * 255 = 102 = 0x66 and 0.6 * 255 =
    // 153 = 0x99. Checking the first and last pixels shows that the clear reached both corners.
    EXPECT_EQ(uiFirst, 0xFF336699u);
    EXPECT_EQ(uiLast, 0xFF336699u);

    // A reset to a new size (the application's Recreate) keeps drawing.
    kCopy.Reset();
    EXPECT_EQ(spRenderer->Recreate(48, 32, 0, nullptr), static_cast<uint32_t>(NiDX9Renderer::RECREATESTATUS_OK));
    EXPECT_EQ(spRenderer->GetDefaultBackBuffer()->GetWidth(), 48u);
    spRenderer->SetBackgroundColor(NiColorRGB(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(spRenderer->BeginFrame());
    ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
    ASSERT_TRUE(spRenderer->EndFrame());
    ASSERT_TRUE(spRenderer->DisplayFrame());
    ASSERT_EQ(pkDevice->CreateOffscreenPlainSurface(48, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(pkDevice->GetFrontBufferData(0, kCopy.Get()), D3D_OK);
    ASSERT_EQ(kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::memcpy(&uiFirst, kLocked.pBits, 4);
    kCopy->UnlockRect();
    EXPECT_EQ(uiFirst, 0xFFFF0000u);

    // Surfaces go before the renderer that owns their device, and the renderer goes before
    // Direct3D is shut down.
    kCopy.Reset();
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}

namespace
{
// A quad of two triangles over [x0, x1] x [y0, y1] in the z = 0 plane, in one colour.
NiRefPtr<NiTriShape> MakeQuad(float fX0, float fY0, float fX1, float fY1, const NiColorRGBA& kColor)
{
    // The corners are numbered top left, top right, bottom left, bottom right, with y pointing up.
    // The arrays made here are handed to the shape and not freed in this function.
    auto* pkPoints = new NiPoint3[4]{NiPoint3(fX0, fY1, 0), NiPoint3(fX1, fY1, 0), NiPoint3(fX0, fY0, 0),
                                     NiPoint3(fX1, fY0, 0)};
    auto* pkColors = new NiColorRGBA[4]{kColor, kColor, kColor, kColor};
    // Both triangles, 0-2-1 and 2-3-1, run counter-clockwise as the test camera sees them, and
    // they share the edge from 2 to 1. Turning one round would make it face away from the camera
    // and risk losing it to culling.
    return NiRefPtr<NiTriShape>(
        new NiTriShape(4, pkPoints, nullptr, pkColors, nullptr, 0, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
}
} // namespace

TEST(RendererOnOpenGLTest, AShapeLandsOnItsPartOfTheTargetInItsColourAndNowhereElse)
{
    SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    NiRefPtr<NiDX9Renderer> spRenderer = NiDX9Renderer::Create(64, 64, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    // The quad covers x in [-1, 0] and y in [0, 1] of an orthographic view of [-1, 1] squared:
    // the top-left quarter of the target.
    NiRefPtr<NiTriShape> spQuad = MakeQuad(-1.0f, 0.0f, 0.0f, 1.0f, NiColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    NiDX9Frustum kFrustum;
    kFrustum.fLeft = -1.0f;
    kFrustum.fRight = 1.0f;
    kFrustum.fTop = 1.0f;
    kFrustum.fBottom = -1.0f;
    kFrustum.fNear = 1.0f;
    kFrustum.fFar = 10.0f;
    kFrustum.bOrtho = true;

    spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(spRenderer->BeginFrame());
    ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    // The camera stands at z = -5 and looks along +z, so the quad at z = 0 is 5 units away,
    // between the near plane at 1 and the far plane at 10.
    spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0), kFrustum,
                              NiDX9Viewport());
    EXPECT_TRUE(spRenderer->RenderShape(spQuad.get(), nullptr, nullptr));
    ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
    ASSERT_TRUE(spRenderer->EndFrame());
    ASSERT_TRUE(spRenderer->DisplayFrame());

    IDirect3DDevice9* pkDevice = spRenderer->GetD3DDevice();
    D3DRef<IDirect3DSurface9> kCopy;
    ASSERT_EQ(pkDevice->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(pkDevice->GetFrontBufferData(0, kCopy.Get()), D3D_OK);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // One world unit is 32 pixels, so the quad should fill columns 0 to 31 and rows 0 to 31. Red
    // is counted on both sides of that edge, so a shifted quad shows up as missing inside and
    // extra outside.
    size_t uiRedInside = 0, uiRedOutside = 0, uiBlueOutside = 0;
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
        {
            uint32_t uiPixel = 0;
            std::memcpy(&uiPixel, static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch + x * 4, 4);
            const bool bInside = x < 32 && y < 32;
            // The mask drops alpha, so only the colour channels are compared.
            if ((uiPixel & 0xFFFFFF) == 0xFF0000)
                (bInside ? uiRedInside : uiRedOutside)++;
            else if (!bInside && (uiPixel & 0xFFFFFF) == 0x0000FF)
                ++uiBlueOutside;
        }
    kCopy->UnlockRect();
    // The count is exact, so a gap along the diagonal shared by the two triangles would fail it as
    // well.
    EXPECT_EQ(uiRedInside, 32u * 32u);
    EXPECT_EQ(uiRedOutside, 0u);
    // The other three quarters, 4096 - 1024 = 3072 pixels, must still show the cleared blue.
    EXPECT_EQ(uiBlueOutside, 64u * 64u - 32u * 32u);
    spQuad = nullptr;
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}

namespace
{
// An offscreen renderer of 64 x 64 with an orthographic camera over [-1, 1] squared.
NiRefPtr<NiDX9Renderer> MakeOrthoRenderer()
{
    // Clears what an earlier test may have left in the static Direct3D state. No camera is set
    // here; a test calls SetOrthoCamera inside its frame, and has to check the returned pointer
    // before using it.
    SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    return NiDX9Renderer::Create(64, 64, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
}

// Gives a view in which world x lands at column (x + 1) * 32 and world y at row (1 - y) * 32. The
// point (0.5, 0.5) therefore lands at column 48, row 16. Objects must lie between z = -4 and z = 5
// to be within the near and far planes.
void SetOrthoCamera(NiDX9Renderer& kRenderer)
{
    NiDX9Frustum kFrustum;
    kFrustum.fLeft = -1.0f;
    kFrustum.fRight = 1.0f;
    kFrustum.fTop = 1.0f;
    kFrustum.fBottom = -1.0f;
    kFrustum.fNear = 1.0f;
    kFrustum.fFar = 10.0f;
    kFrustum.bOrtho = true;
    kRenderer.SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0), kFrustum,
                            NiDX9Viewport());
}

// The presented 64 x 64 image as 0xRRGGBB values, rows from the top.
std::vector<uint32_t> ReadBack(NiDX9Renderer& kRenderer)
{
    // The size is fixed to that of MakeOrthoRenderer. Callers check that 4096 values came back
    // before they index by y * 64 + x.
    return ReadFrontBufferPixels(&kRenderer, 64, 64);
}

// Pixels of the colour inside and outside the rectangle [x0, x1) x [y0, y1); pixels on the
// rectangle's one-pixel border are not counted (rasterisation may take or leave them).
struct PixelCount
{
    // Matching pixels within the rectangle; a full match equals its width times its height.
    uint32_t uiInside = 0;
    // Matching pixels beyond the one-pixel border, so stray colour right next to the rectangle
    // does not show up here.
    uint32_t uiOutside = 0;
};
// Scans the whole image for exact matches of a 0xRRGGBB value, so the colour must be given without
// alpha, and even a slightly blended pixel is not counted.
PixelCount CountColour(const std::vector<uint32_t>& kPixels, uint32_t uiColour, int iX0, int iY0, int iX1, int iY1)
{
    PixelCount kCount;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            if (kPixels[y * 64 + x] != uiColour)
                continue;
            const bool bInside = x >= iX0 && x < iX1 && y >= iY0 && y < iY1;
            // The upper bounds are included here but not in the line above, which makes the border
            // reach one pixel past each side. For columns 41 up to 55, the inside is 41 to 54 and
            // the border columns are 40 and 55.
            const bool bBorder = x >= iX0 - 1 && x <= iX1 && y >= iY0 - 1 && y <= iY1;
            if (bInside)
                ++kCount.uiInside;
            else if (!bBorder)
                ++kCount.uiOutside;
        }
    return kCount;
}
} // namespace

TEST(RendererOnOpenGLTest, ParticlesLinesAndScreenRectanglesLandWhereTheyShould)
{
    NiRefPtr<NiDX9Renderer> spRenderer = MakeOrthoRenderer();
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();

    // One red particle at (0.5, 0.5) of radius 0.25: a camera-facing square over x and y in
    // [0.25, 0.75], pixels 40 to 55 across and 8 to 23 down.
    NiRefPtr<NiParticlesData> spParticleData = new NiParticlesData;
    spParticleData->ReplaceArrays(1, new NiPoint3[1]{NiPoint3(0.5f, 0.5f, 0.0f)}, nullptr,
                                  new NiColorRGBA[1]{NiColorRGBA(1, 0, 0, 1)}, nullptr, 0, 0);
    // The number of live particles is set apart from the size of the arrays, so it is given
    // explicitly.
    spParticleData->SetActiveVertexCount(1);
    // One radius for each particle, handed over with its ownership.
    spParticleData->SetRadii(std::unique_ptr<float[]>(new float[1]{0.25f}));
    NiRefPtr<NiParticles> spParticles = new NiParticles(spParticleData.get());

    // A green line from (-1, -0.51) to (1, -0.51): row 48 across the target; its flags connect
    // the first vertex to the second only.
    NiRefPtr<NiLinesData> spLineData = new NiLinesData;
    // With 32 pixels to a unit, y = -0.51 lies at (1 + 0.51) * 32 = 48.32, inside row 48. At -0.5
    // it would fall exactly on the edge between rows 47 and 48, and either could be drawn.
    spLineData->ReplaceArrays(2, new NiPoint3[2]{NiPoint3(-1.0f, -0.51f, 0), NiPoint3(1.0f, -0.51f, 0)}, nullptr,
                              new NiColorRGBA[2]{NiColorRGBA(0, 1, 0, 1), NiColorRGBA(0, 1, 0, 1)}, nullptr, 0, 0);
    // One flag for each vertex: the 1 joins vertex 0 to vertex 1, and the 0 ends the line at
    // vertex 1.
    spLineData->SetFlags(std::unique_ptr<uint8_t[]>(new uint8_t[2]{1, 0}));
    NiRefPtr<NiLines> spLines = new NiLines(spLineData.get());

    // A white screen rectangle of 16 x 8 pixels at left 4, top 32.
    NiRefPtr<NiScreenTexture> spScreen = new NiScreenTexture(nullptr);
    // The top comes before the left here, then width and height.
    spScreen->AddNewScreenRect(32, 4, 16, 8, 0, 0, NiColorRGBA(1, 1, 1, 1));

    spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(spRenderer->BeginFrame());
    ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    // The world camera must be in place before the particle and the line, as the screen-space
    // camera set further down replaces it for the rectangle.
    SetOrthoCamera(*spRenderer);
    EXPECT_TRUE(spRenderer->RenderPoints(spParticles.get(), nullptr, nullptr));
    EXPECT_TRUE(spRenderer->RenderLines(spLines.get(), nullptr, nullptr));
    spRenderer->SetScreenSpaceCameraData(nullptr);
    EXPECT_TRUE(spRenderer->RenderScreenTexture(spScreen.get(), nullptr, nullptr));
    ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
    ASSERT_TRUE(spRenderer->EndFrame());
    ASSERT_TRUE(spRenderer->DisplayFrame());

    const std::vector<uint32_t> kPixels = ReadBack(*spRenderer);
    ASSERT_EQ(kPixels.size(), 64u * 64u);
    // The square spans columns 40 to 55 and rows 8 to 23. The counted rectangle is drawn in by one
    // pixel on each side, to columns 41 to 54 and rows 9 to 22, so that edge pixels may go either
    // way; that leaves 14 x 14.
    const PixelCount kRed = CountColour(kPixels, 0xFF0000, 41, 9, 55, 23);
    EXPECT_EQ(kRed.uiInside, 14u * 14u);
    EXPECT_EQ(kRed.uiOutside, 0u);
    uint32_t uiGreenOnRow = 0, uiGreenElsewhere = 0;
    // Counts green by row instead of by rectangle: the line may land one row above or below row
    // 48, but nowhere else.
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            if (kPixels[y * 64 + x] == 0x00FF00)
                (y >= 47 && y <= 49 ? uiGreenOnRow : uiGreenElsewhere)++;
    // Up to two pixels may be missing, since line rasterisation may leave out an end point; more
    // would mean a gap.
    EXPECT_GE(uiGreenOnRow, 62u);
    EXPECT_LE(uiGreenOnRow, 64u);
    EXPECT_EQ(uiGreenElsewhere, 0u);
    // Screen rectangles are placed to the pixel: exactly columns 4 to 19 of rows 32 to 39.
    const PixelCount kWhite = CountColour(kPixels, 0xFFFFFF, 4, 32, 20, 40);
    EXPECT_EQ(kWhite.uiInside, 16u * 8u);
    // CountColour ignores the border, so this count over the whole image is what proves that the
    // rectangle did not spill over by a pixel.
    EXPECT_EQ(std::count(kPixels.begin(), kPixels.end(), 0xFFFFFFu), 16 * 8);

    spParticles = nullptr;
    spLines = nullptr;
    spScreen = nullptr;
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}

TEST(RendererOnOpenGLTest, ASkinnedQuadIsBlendedByItsBonesOnTheDevice)
{
    NiRefPtr<NiDX9Renderer> spRenderer = MakeOrthoRenderer();
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    // Without hardware skinning the device would not do the blending that is under test, so the
    // test stops here.
    ASSERT_NE(spRenderer->GetFlags() & NiDX9Renderer::HW_SKINNING, 0u);

    // A red quad over the top-left quarter, every vertex weighted to bone 1, which sits one unit
    // right and one down: the quad lands on the bottom-right quarter.
    NiRefPtr<NiTriShape> spQuad = MakeQuad(-1.0f, 0.0f, 0.0f, 1.0f, NiColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    // The first bone gets no vertices at all; if bone indices were mixed up, the quad would stay
    // where it was built.
    SkinTestBone kStill, kMoved;
    // Each entry pairs a vertex index with its weight. A single weight of 1 for each vertex means
    // that the bone's movement applies in full.
    for (uint16_t v = 0; v < 4; ++v)
        kMoved.kWeights.push_back({v, 1.0f});
    NiRefPtr<NiSkinData> spSkinData = SkinMakeData({kStill, kMoved});
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiNode> spBone0 = new NiNode;
    NiRefPtr<NiNode> spBone1 = new NiNode;
    spBone1->SetTranslate(NiPoint3(1.0f, -1.0f, 0.0f));
    // Brings the world transforms up to date, so that the translation given to bone 1 has an
    // effect when its matrix is built.
    for (NiNode* pkNode : {spRoot.get(), spBone0.get(), spBone1.get()})
        pkNode->Update(0.0f);
    // The order must match that of the bones in the skin data, because weights refer to bones by
    // index: the moved node is number 1 in both.
    NiAVObject* apkBones[] = {spBone0.get(), spBone1.get()};
    NiRefPtr<NiSkinInstance> spSkin = new NiSkinInstance(spSkinData.get(), spRoot.get(), apkBones);
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    // The cast relies on the quad being a triangle shape, whose model data is triangle based.
    ASSERT_TRUE(spPartition->MakePartitions(static_cast<NiTriBasedGeomData*>(spQuad->GetModelData()),
                                            spSkinData.get(), 4, 2, true));
    spSkin->SetSkinPartition(spPartition.get());
    spQuad->SetSkinInstance(spSkin.get());
    // Checks the path before drawing, since a quad moved by other means could give the same
    // picture.
    ASSERT_TRUE(spRenderer->IsHardwareSkinned(spQuad.get(), nullptr));

    spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(spRenderer->BeginFrame());
    ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    SetOrthoCamera(*spRenderer);
    EXPECT_TRUE(spRenderer->RenderShape(spQuad.get(), nullptr, nullptr));
    ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
    ASSERT_TRUE(spRenderer->EndFrame());
    ASSERT_TRUE(spRenderer->DisplayFrame());

    const std::vector<uint32_t> kPixels = ReadBack(*spRenderer);
    ASSERT_EQ(kPixels.size(), 64u * 64u);
    // The quad built over x in [-1, 0] and y in [0, 1] moves by (1, -1) to x in [0, 1] and y in
    // [-1, 0]. That is columns 32 to 63 and rows 32 to 63.
    const PixelCount kRed = CountColour(kPixels, 0xFF0000, 32, 32, 64, 64);
    EXPECT_EQ(kRed.uiInside, 32u * 32u);
    // The total equals the inside count, so no red was left at the unskinned position.
    EXPECT_EQ(std::count(kPixels.begin(), kPixels.end(), 0xFF0000u), 32 * 32);

    spQuad = nullptr;
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}

namespace
{
// A 16 x 16 texture in four 8 x 8 quarters: red top left, green top right, blue bottom left,
// yellow bottom right.
NiRefPtr<NiSourceTexture> QuarterTexture()
{
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(16, 16, PixelFormatDesc::BGRA32, 1, 1);
    // Bytes in the order blue, green, red, alpha read as 0xAARRGGBB in a little-endian 32-bit
    // value, so 0xFFFF0000 is opaque red. Rows follow each other from the top, 16 texels apart.
    auto* puiTexels = reinterpret_cast<uint32_t*>(spPixels->GetPixels());
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            puiTexels[y * 16 + x] = y < 8 ? (x < 8 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 8 ? 0xFF0000FFu : 0xFFFFFF00u);
    NiTextureFormatPrefs kPrefs;
    // With no smaller mip levels there is no texel that mixes two quarters.
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiRefPtr<NiSourceTexture>(NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs));
}

// Every pixel inside each quarter of the 16 x 16 square at (iX, iY), one pixel in from the
// quarter's edges, shows that quarter's colour.
void ExpectQuarters(const std::vector<uint32_t>& kPixels, int iX, int iY, const char* pcWhat)
{
    // A quarter's offset from the top-left corner of the square, in pixels, and the colour
    // expected there.
    struct Quarter
    {
        int iDx, iDy;
        uint32_t uiColour;
    };
    for (const Quarter& kQuarter : {Quarter{0, 0, 0xFF0000u}, Quarter{8, 0, 0x00FF00u}, Quarter{0, 8, 0x0000FFu},
                                    Quarter{8, 8, 0xFFFF00u}})
    {
        // Leaves out one pixel on each side of an 8 x 8 quarter, so 6 x 6 = 36 remain. For the
        // particle at (40, 8), the green quarter starts at column 48 and is checked over columns
        // 49 to 54 and rows 9 to 14.
        const int iX0 = iX + kQuarter.iDx + 1, iY0 = iY + kQuarter.iDy + 1;
        // Only the inside count matters here; stray pixels outside the squares are looked for by
        // the caller.
        EXPECT_EQ(CountColour(kPixels, kQuarter.uiColour, iX0, iY0, iX0 + 6, iY0 + 6).uiInside, 36u)
            << pcWhat << " quarter at " << kQuarter.iDx << "," << kQuarter.iDy;
    }
}
} // namespace

TEST(RendererOnOpenGLTest, ATexturedParticleAndATexturedScreenRectangleShowTheirTexels)
{
    // The current converter is shared through a static call, so the earlier one is held by a
    // reference here until it is set again at the end.
    NiRefPtr<ImageConverterBase> spPreviousConverter = ImageConverterBase::GetCurrent();
    ImageConverterBase::SetCurrent(new ImageConverter());
    {
        // The inner scope lets the renderer, texture and shapes go before the previous converter
        // is put back.
        NiRefPtr<NiDX9Renderer> spRenderer = MakeOrthoRenderer();
        ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        NiRefPtr<NiSourceTexture> spTexture = QuarterTexture();
        ASSERT_NE(spTexture, nullptr);

        // One white particle at (0.5, 0.5) of radius 0.25: pixels 40 to 55 across, 8 to 23 down,
        // its texture replacing the vertex colour.
        NiRefPtr<NiParticlesData> spParticleData = new NiParticlesData;
        // The colour array is left null, so the colours seen on screen have to come from the
        // texture.
        spParticleData->ReplaceArrays(1, new NiPoint3[1]{NiPoint3(0.5f, 0.5f, 0.0f)}, nullptr, nullptr, nullptr, 0, 0);
        spParticleData->SetActiveVertexCount(1);
        spParticleData->SetRadii(std::unique_ptr<float[]>(new float[1]{0.25f}));
        NiRefPtr<NiParticles> spParticles = new NiParticles(spParticleData.get());
        NiRefPtr<NiTexturingProperty> spTexturing = new NiTexturingProperty();
        spTexturing->SetBaseTexture(spTexture.get());
        // Clamping keeps samples at the edge of the square from wrapping round to the opposite
        // side of the texture.
        spTexturing->SetBaseMapParamA(NiTexturingMap::CLAMP_S_CLAMP_T);
        // Each of the 16 x 16 texels covers one pixel, and nearest filtering keeps neighbouring
        // quarters from blending, so exact colour matches are possible.
        spTexturing->SetBaseMapParamB(NiTexturingMap::FILTER_NEAREST);
        spTexturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
        NiRefPtr<NiInheritedProperties> spProperties = new NiInheritedProperties();
        // The properties are passed to the draw call on their own, as the particle is not part of
        // a scene.
        spProperties->Store(spTexturing.get());
        NiRefPtr<NiInheritedEffects> spEffects = new NiInheritedEffects();

        // A screen rectangle of the whole texture, 16 x 16 pixels at left 8, top 40.
        NiRefPtr<NiScreenTexture> spScreen = new NiScreenTexture(spTexture.get());
        spScreen->AddNewScreenRect(40, 8, 16, 16, 0, 0, NiColorRGBA(1, 1, 1, 1));

        // Black makes any stray pixel easy to find, since all that is drawn has a non-zero colour.
        spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(spRenderer->BeginFrame());
        ASSERT_TRUE(spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        SetOrthoCamera(*spRenderer);
        EXPECT_TRUE(spRenderer->RenderPoints(spParticles.get(), spProperties.get(), spEffects.get()));
        // Replaces the orthographic camera, so the particle has to be drawn before this call.
        spRenderer->SetScreenSpaceCameraData(nullptr);
        EXPECT_TRUE(spRenderer->RenderScreenTexture(spScreen.get(), nullptr, nullptr));
        ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup());
        ASSERT_TRUE(spRenderer->EndFrame());
        ASSERT_TRUE(spRenderer->DisplayFrame());

        const std::vector<uint32_t> kPixels = ReadBack(*spRenderer);
        ASSERT_EQ(kPixels.size(), 64u * 64u);
        // The quarters also prove orientation: a texture that was flipped or mirrored would put
        // the right colours in the wrong places.
        ExpectQuarters(kPixels, 40, 8, "particle");
        ExpectQuarters(kPixels, 8, 40, "screen rectangle");
        // Nothing outside the two squares.
        uint32_t uiLit = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // Both squares are given in full, 16 x 16 pixels without a tolerance, so even one
                // lit pixel beyond an edge is counted.
                const bool bParticle = x >= 40 && x < 56 && y >= 8 && y < 24;
                const bool bScreen = x >= 8 && x < 24 && y >= 40 && y < 56;
                if (!bParticle && !bScreen && kPixels[y * 64 + x] != 0)
                    ++uiLit;
            }
        EXPECT_EQ(uiLit, 0u);
        spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }
    ImageConverterBase::SetCurrent(spPreviousConverter.get());
}

// The in-game loading screen drawn over the OpenGL device, headless: the map's loading image (its
// PNG when there is one, else its TGA; the fallback picture for a map without one) over the whole screen
// and the progress strip along the bottom, half the width at 0 percent and the whole width at 100,
// read back from the presented image.
#include "client/app/helpers/ResourcePaths.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/LoadingScreen.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/tests/UiTestSupport.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/images/PngImageReader.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace d3d9;

namespace game_loading_gl
{
constexpr uint32_t kWidth = 128;
constexpr uint32_t kHeight = 96;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kRed = 0xFF0000;

std::vector<uint32_t> ReadImage(NiDX9Renderer* pkRenderer)
{
    IDirect3DDevice9* pkDevice = pkRenderer->GetD3DDevice();
    D3DRef<IDirect3DSurface9> kCopy;
    if (pkDevice->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                              nullptr) != D3D_OK ||
        pkDevice->GetFrontBufferData(0, kCopy.Get()) != D3D_OK)
        return {};
    D3DLOCKED_RECT kLocked;
    if (kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return {};
    std::vector<uint32_t> kPixels(kWidth * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y)
        std::memcpy(&kPixels[y * kWidth], static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch, kWidth * 4);
    kCopy->UnlockRect();
    for (uint32_t& ruiPixel : kPixels)
        ruiPixel &= 0xFFFFFF;
    return kPixels;
}

// The image against the layout: the strip (red) over rows from 0.879 of the height and columns
// below the strip's width, the loading image (blue) elsewhere; the pixels on the borders are not
// judged (filtering may mix them).
void ExpectLoadingImage(const std::vector<uint32_t>& kPixels, float fStripWidth)
{
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
    const float fTop = 0.879f * kHeight;
    const float fRight = fStripWidth * kWidth;
    uint32_t uiWrong = 0;
    uint32_t uiJudged = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            const float fX = x + 0.5f;
            const float fY = y + 0.5f;
            if (std::abs(fY - fTop) < 1.5f || std::abs(fX - fRight) < 1.5f)
                continue;
            const uint32_t uiExpected = (fY > fTop && fX < fRight) ? kRed : kBlue;
            ++uiJudged;
            if (kPixels[y * kWidth + x] != uiExpected && uiWrong++ == 0)
                ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << "): 0x" << std::hex
                              << kPixels[y * kWidth + x] << " instead of 0x" << uiExpected;
        }
    EXPECT_GT(uiJudged, kWidth * kHeight / 2);
    EXPECT_EQ(uiWrong, 0u) << "wrong pixels";
}
// A 16 x 16 PNG of the pixels (0xAARRGGBB) through libpng's writer.
bool WritePng32(const std::string& kPath, const std::vector<uint32_t>& kPixels)
{
    std::vector<uint8_t> kRgba;
    for (const uint32_t uiPixel : kPixels)
        kRgba.insert(kRgba.end(), {static_cast<uint8_t>(uiPixel >> 16), static_cast<uint8_t>(uiPixel >> 8),
                                   static_cast<uint8_t>(uiPixel), static_cast<uint8_t>(uiPixel >> 24)});
    png_image kImage{};
    kImage.version = PNG_IMAGE_VERSION;
    kImage.width = 16;
    kImage.height = 16;
    kImage.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&kImage, kPath.c_str(), 0, kRgba.data(), 0, nullptr) != 0;
}
}  // namespace game_loading_gl

TEST(GameLoadingScreenGLTest, TheStripGrowsFromHalfTheWidthToTheWholeWidth)
{
    using namespace game_loading_gl;
    EngineStartupScope kEngine;
    SetDirect3DCreateFunction(nullptr);
    NiDX9Renderer::ShutdownDirect3D();
    ImageConverterScope kConverter;
    // PNG files are read as the program reads them (its converter takes the PNG reader at start).
    auto* pkConverter = dynamic_cast<ImageConverter*>(ImageConverterBase::GetCurrent());
    ASSERT_NE(pkConverter, nullptr);
    pkConverter->RegisterReader(new PngImageReader);
    NiRefPtr<NiDX9Renderer> spRenderer =
        NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    // The picture the screen must show is blue; a file it must not read is green. A map whose view
    // row names no image (or none that stays in the loading folder), or that has no row, shows the
    // fallback loading picture of the menu folder instead of asking for "Loading\.tga".
    struct Case
    {
        const char* pcWhat;
        const char* pcMapName;
        const char* pcRowImage;
        const char* pcBlueFile;
        const char* pcGreenFile;
    };
    const Case akCases[] = {
        {"the map's own image", "Sample", "GameLoadTest", "Loading\\GameLoadTest.tga", "Common\\Loading.tga"},
        {"the map's PNG before its TGA", "Sample", "GameLoadTest", "Loading\\GameLoadTest.png", "Loading\\GameLoadTest.tga"},
        {"a map without a view row", "Nowhere", "GameLoadTest", "Common\\Loading.tga", "Loading\\.tga"},
        {"a row without an image name", "Sample", "", "Common\\Loading.tga", "Loading\\.tga"},
        {"a name that leaves the folder", "Sample", "..\\Up", "Common\\Loading.tga", "Up.tga"},
    };
    const std::string kFolder = ::testing::TempDir() + "game_loading/";
    std::filesystem::create_directories(kFolder);
    const std::string kRoot = os::ResolvePath(GetProgramDir());
    std::filesystem::create_directories(kRoot + "Loading");
    std::filesystem::create_directories(kRoot + "loading");
    std::filesystem::create_directories(os::ResolvePath(GetResMenuPath()) + "Common");
    const std::vector<uint32_t> kBluePixels(16 * 16, 0xFF000000u | kBlue);
    const std::vector<uint32_t> kGreenPixels(16 * 16, 0xFF00FF00u);
    const std::vector<uint32_t> kRedPixels(16 * 16, 0xFF000000u | kRed);
    const std::string kStrip = std::string(GetProgramDir()) + "loading\\NowLoadingTextColor.tga";
    ASSERT_TRUE(WriteTga32(kStrip.c_str(), 16, 16, kRedPixels));
    for (const Case& c : akCases)
    {
        SCOPED_TRACE(c.pcWhat);
        DataTableWriter kViews(MapViewInfoTable::kLayoutId);
        kViews.SetScrambled(true);
        std::vector<uint8_t> kView(MapViewInfoTable::kMinRowLength, 0);
        kView[0] = 5;
        std::memcpy(kView.data() + 2, "Sample", 6);
        std::memcpy(kView.data() + 132, c.pcRowImage, std::strlen(c.pcRowImage));
        ASSERT_TRUE(kViews.AddRow(kView.data(), kView.size()));
        ASSERT_TRUE(kViews.WriteFile((kFolder + "MapViewInfo.qzt").c_str()));
        ASSERT_TRUE(MapViewInfoTable::Load((kFolder + "MapViewInfo.qzt").c_str()));
        uint8_t aucName[12] = {};
        std::memcpy(aucName, c.pcMapName, std::strlen(c.pcMapName));
        PlayerCharData::Get().SetMapName(aucName);
        // The fallback sits in the menu folder, the maps' images beside the program.
        const auto Place = [](const char* pcFile) {
            const bool bMenu = std::strncmp(pcFile, "Common", 6) == 0;
            return std::string(bMenu ? GetResMenuPath() : GetProgramDir()) + pcFile;
        };
        const std::string kBlue = Place(c.pcBlueFile);
        const std::string kGreen = Place(c.pcGreenFile);
        if (kBlue.ends_with(".png"))
            ASSERT_TRUE(WritePng32(os::ResolvePath(kBlue.c_str()), kBluePixels));
        else
            ASSERT_TRUE(WriteTga32(kBlue.c_str(), 16, 16, kBluePixels));
        ASSERT_TRUE(WriteTga32(kGreen.c_str(), 16, 16, kGreenPixels));
        ReleaseUiTexture(LoadingScreen::kUiTextureFallback);

        GameFrameWork kGame;
        const uint32_t uiFrames = spRenderer->GetFrameID();
        kGame.DrawLoadingScreen(0);
        EXPECT_EQ(spRenderer->GetFrameID(), uiFrames + 1);
        {
            SCOPED_TRACE("progress 0");
            ExpectLoadingImage(ReadImage(spRenderer.get()), 0.5f);
        }
        kGame.DrawLoadingScreen(100);
        {
            SCOPED_TRACE("progress 100");
            ExpectLoadingImage(ReadImage(spRenderer.get()), 1.0f);
        }
        std::filesystem::remove(os::ResolvePath(kBlue.c_str()));
        std::filesystem::remove(os::ResolvePath(kGreen.c_str()));
        ReleaseUiTexture(LoadingScreen::kUiTextureFallback);
        MapViewInfoTable::Release();
        PlayerCharData::Get().Reset();
    }
    std::filesystem::remove(os::ResolvePath(kStrip.c_str()));
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
}

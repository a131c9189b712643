// Screenshots of the OpenGL device (offscreen): the window clip, the numbering of the files, the
// name buffer, and a JPEG that reads back at the right size.
#include "client/app/application/AppCharacterOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/Screenshot.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/jpeg/JpegWriter.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace d3d9;
namespace fs = std::filesystem;

// Takes screenshots through a 64 by 48 renderer and reads the written JPEGs back to check their
// names, sizes and colours. SetUp points the user documents folder at a fresh temporary folder, so
// the shots and their numbering start from nothing in each test. A test that needs an image
// presents a frame first, since the shot is cut from what was presented. The documents override,
// the window area query and the Direct3D state outlive a single test, so TearDown puts them back.
class ScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device kRandom;
        fs::path kRoot;
        // create_directory returns false when the folder already exists, so the loop draws another
        // number until this run owns a new folder. TearDown can then delete the whole tree without
        // touching anyone else's files.
        do
            kRoot = fs::temp_directory_path() / ("marova_shots_" + std::to_string(kRandom()));
        while (!fs::create_directory(kRoot));
        m_kRoot = kRoot.string();
        os::SetUserDocumentsDirOverride(m_kRoot);
        // A create function or Direct3D state left by an earlier test must not carry over into the
        // renderer created here.
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(64, 48, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    }
    void TearDown() override
    {
        // A query may hold references to a test's local variables, so it must be gone before
        // another test can call it.
        SetScreenshotWindowRectQuery(nullptr);
        // The renderer reference is dropped before Direct3D itself is shut down.
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        os::SetUserDocumentsDirOverride("");
        // With the error code overload, a folder that cannot be deleted does not throw out of
        // TearDown.
        std::error_code kError;
        fs::remove_all(m_kRoot, kError);
    }
    // Presents a blue frame with a red rectangle.
    void PresentFrame(const D3DRECT& kRed)
    {
        IDirect3DDevice9* pkDevice = m_spRenderer->GetD3DDevice();
        // A rectangle count of 0 clears the whole target to blue; the second clear then paints
        // only the given rectangle red. Right and bottom are exclusive, so {8, 4, 40, 36} is 32 by
        // 32 pixels.
        ASSERT_EQ(pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0), D3D_OK);
        ASSERT_EQ(pkDevice->Clear(1, &kRed, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 255, 0, 0), 1.0f, 0), D3D_OK);
        ASSERT_EQ(pkDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    std::string ShotPath(const char* pcName) const { return m_kRoot + "/" + kScreenshotFolderName + "/" + pcName; }
    void Touch(const char* pcName) const
    {
        // Writes zero bytes, so the file takes up a number but cannot be read as a JPEG. Its
        // folder must already exist.
        os::WriteWholeFile(ShotPath(pcName).c_str(), "", 0);
    }

    std::string m_kRoot;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
};

TEST_F(ScreenshotTest, TheWindowAreaIsCutOutAndWrittenAsAJpegOfItsSize)
{
    PresentFrame(D3DRECT{8, 4, 40, 36});
    void* const pvWindow = reinterpret_cast<void*>(0x1);
    // The handle is only a marker. The query refuses every other handle, so a shot of the cut size
    // shows that the caller's window was the one asked about.
    SetScreenshotWindowRectQuery([pvWindow](HWND hWindow, RECT& rkRect) {
        if (hWindow != pvWindow)
            return false;
        rkRect = RECT{8, 4, 40, 36};
        return true;
    });
    char acName[32] = {};
    ASSERT_TRUE(TakeScreenshot(m_spRenderer.get(), pvWindow, acName, sizeof(acName)));
    EXPECT_STREQ(acName, "screenshot000.jpg");

    JpegPixels kRead;
    ASSERT_TRUE(ReadJpeg(ShotPath("screenshot000.jpg").c_str(), kRead));
    // 40 - 8 = 32 wide and 36 - 4 = 32 high.
    EXPECT_EQ(kRead.uiWidth, 32u);
    EXPECT_EQ(kRead.uiHeight, 32u);
    EXPECT_TRUE(kRead.bYCbCr);
    EXPECT_EQ(kRead.uiLumaVerticalSampling, 2u);
    // Only the red rectangle was inside the window.
    for (size_t i = 0; i < kRead.kRgb.size(); i += 3)
    {
        // JPEG is lossy, so red and blue are held to limits and not to exactly 255 and 0. With
        // three bytes per pixel, i / 3 names the failing pixel.
        ASSERT_GT(kRead.kRgb[i], 200) << i / 3;
        ASSERT_LT(kRead.kRgb[i + 2], 60) << i / 3;
    }

    // Without a window: the whole display-sized front buffer.
    ASSERT_TRUE(TakeScreenshot(m_spRenderer.get(), nullptr, nullptr, 0));
    ASSERT_TRUE(ReadJpeg(ShotPath("screenshot001.jpg").c_str(), kRead));
    D3DDISPLAYMODE kMode;
    ASSERT_EQ(m_spRenderer->GetD3DDevice()->GetDisplayMode(0, &kMode), D3D_OK);
    EXPECT_EQ(kRead.uiWidth, kMode.Width);
    EXPECT_EQ(kRead.uiHeight, kMode.Height);

    // The built-in window area is the presented image.
    SetScreenshotWindowRectQuery(nullptr);
    ASSERT_TRUE(TakeScreenshot(m_spRenderer.get(), pvWindow, nullptr, 0));
    ASSERT_TRUE(ReadJpeg(ShotPath("screenshot002.jpg").c_str(), kRead));
    EXPECT_EQ(kRead.uiWidth, 64u);
    EXPECT_EQ(kRead.uiHeight, 48u);
}

// Without an override the shots go to the "Marova" folder of the player's documents folder.
TEST_F(ScreenshotTest, ShotsGoToTheDocumentsFolder)
{
    PresentFrame(D3DRECT{0, 0, 4, 4});
    const char* apcVariables[] = {"HOME", "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR"};
    // The flag tells a variable that was set but empty from one that was not set, so that each can
    // be restored as it was.
    std::vector<std::pair<std::string, bool>> kSaved;
    for (const char* pcVariable : apcVariables)
    {
        const char* pcValue = std::getenv(pcVariable);
        kSaved.emplace_back(pcValue != nullptr ? pcValue : "", pcValue != nullptr);
    }
    setenv("HOME", (m_kRoot + "/home").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_PICTURES_DIR");
    // SetUp's override has to be lifted, or the shot would land directly under the temporary root
    // and the environment would not be consulted.
    os::SetUserDocumentsDirOverride("");
    char acName[32] = {};
    const bool bTaken = TakeScreenshot(m_spRenderer.get(), nullptr, acName, sizeof(acName));
    // The environment is restored before the assertions, because a failing ASSERT leaves the test
    // at once and later tests would inherit the changed variables.
    for (size_t i = 0; i < kSaved.size(); ++i)
    {
        if (kSaved[i].second)
            setenv(apcVariables[i], kSaved[i].first.c_str(), 1);
        else
            unsetenv(apcVariables[i]);
    }
    ASSERT_TRUE(bTaken);
    EXPECT_STREQ(acName, "screenshot000.jpg");
    JpegPixels kRead;
    // Nothing here created the home folder, so a readable file also shows that the missing folders
    // were made on the way.
    EXPECT_TRUE(ReadJpeg((m_kRoot + "/home/Documents/" + kScreenshotFolderName + "/screenshot000.jpg").c_str(), kRead));
    EXPECT_FALSE(fs::exists(m_kRoot + "/home/Pictures"));
}

TEST_F(ScreenshotTest, NumbersSkipExistingFilesAndTheNameFitsItsBuffer)
{
    PresentFrame(D3DRECT{0, 0, 4, 4});
    // No shot has been taken yet, so the folder that Touch writes into has to be made here.
    ASSERT_TRUE(os::CreateDirectories((os::GetUserDocumentsDir() + kScreenshotFolderName).c_str()));
    Touch("screenshot000.jpg");
    Touch("screenshot001.jpg");
    Touch("screenshot002.jpg");
    // One byte too small: the name has 17 characters plus the terminator. The shot is still saved
    // and the call succeeds, but the caller gets an empty name and not a shortened one.
    char acSmall[17] = {};
    ASSERT_TRUE(TakeScreenshot(m_spRenderer.get(), nullptr, acSmall, sizeof(acSmall)));
    EXPECT_STREQ(acSmall, "");   // "screenshot003.jpg" needs 18 bytes
    JpegPixels kRead;
    EXPECT_TRUE(ReadJpeg(ShotPath("screenshot003.jpg").c_str(), kRead));
    // The existing files are untouched.
    EXPECT_FALSE(ReadJpeg(ShotPath("screenshot000.jpg").c_str(), kRead));

    char acFits[18] = {};
    ASSERT_TRUE(TakeScreenshot(m_spRenderer.get(), nullptr, acFits, sizeof(acFits)));
    EXPECT_STREQ(acFits, "screenshot004.jpg");

    // Numbers 000 to 004 are taken by now, so this fills 005 to 999. The next free number is 1000,
    // which shows that three digits are a minimum width and not a limit.
    for (int n = 5; n < 1000; ++n)
    {
        char acName[32];
        std::snprintf(acName, sizeof(acName), "screenshot%03d.jpg", n);
        Touch(acName);
    }
    char acName[32] = {};
    ASSERT_TRUE(TakeScreenshot(m_spRenderer.get(), nullptr, acName, sizeof(acName)));
    EXPECT_STREQ(acName, "screenshot1000.jpg");
}

TEST_F(ScreenshotTest, FailuresWriteNothing)
{
    EXPECT_FALSE(TakeScreenshot(nullptr, nullptr, nullptr, 0));
    // A pictures folder that cannot be made.
    ASSERT_TRUE(os::WriteWholeFile((m_kRoot + "/blocker").c_str(), "", 0));
    // The documents folder is now a regular file, so no screenshot folder can be created beneath
    // it.
    os::SetUserDocumentsDirOverride(m_kRoot + "/blocker");
    EXPECT_FALSE(TakeScreenshot(m_spRenderer.get(), nullptr, nullptr, 0));
    // A window area outside the front buffer gives no image.
    os::SetUserDocumentsDirOverride(m_kRoot);
    SetScreenshotWindowRectQuery([](HWND, RECT& rkRect) {
        rkRect = RECT{5000, 5000, 5100, 5100};
        return true;
    });
    EXPECT_FALSE(TakeScreenshot(m_spRenderer.get(), reinterpret_cast<void*>(0x1), nullptr, 0));
    // The failed calls made under this root must leave no file behind, not even an empty one that
    // would use up a number.
    EXPECT_TRUE(os::ListDirectory((os::GetUserDocumentsDir() + kScreenshotFolderName).c_str()).empty());
}

TEST_F(ScreenshotTest, TheProgramsPrintScreenHookSavesTheGameWindowOfTheCurrentRenderer)
{
    PresentFrame(D3DRECT{8, 4, 40, 36});
    InstallCharacterSubsystem();
    // The hook cuts the shot to the published game window.
    void* const pvWindow = reinterpret_cast<void*>(0x2);
    GetAppGlobals().pvGameWindow = pvWindow;
    // Recording each handle shows both that the query ran once per shot and that it was given the
    // published game window.
    std::vector<void*> kAskedWindows;
    SetScreenshotWindowRectQuery([&kAskedWindows](HWND hWindow, RECT& rkRect) {
        kAskedWindows.push_back(hWindow);
        rkRect = RECT{8, 4, 40, 36};
        return true;
    });
    GetAppCharacterOwner().TakeScreenshot();
    GetAppCharacterOwner().TakeScreenshot();
    // The window and the owner are cleared before the ASSERT below, which could otherwise end the
    // test with both still set.
    GetAppGlobals().pvGameWindow = nullptr;
    SetAppCharacterOwner(nullptr);

    EXPECT_EQ(kAskedWindows, (std::vector<void*>{pvWindow, pvWindow}));
    JpegPixels kRead;
    ASSERT_TRUE(ReadJpeg(ShotPath("screenshot000.jpg").c_str(), kRead));
    EXPECT_EQ(kRead.uiWidth, 32u);
    EXPECT_EQ(kRead.uiHeight, 32u);
    EXPECT_TRUE(ReadJpeg(ShotPath("screenshot001.jpg").c_str(), kRead));
    // Two calls must give exactly two files, so the third number has to be free.
    EXPECT_FALSE(ReadJpeg(ShotPath("screenshot002.jpg").c_str(), kRead));
}

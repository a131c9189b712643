// The cursor module on cursor files the test writes: the atlas and its cells (small pictures at
// their own size, large ones cut), kinds in software and hardware mode, the item on the cursor,
// and start-up failures on missing or malformed files.
#include "client/ui/window/PgCursor.h"
#include "client/ui/window/UiToolkit.h"
#include "client/ui/controls/WebCtrl.h"
#include "client/app/application/AppInterfaceOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/ui/tests/UiTestSupport.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "platform/os/OsServices.h"
#include "platform/window/tests/CursorFileBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// Kind k's picture: colour 0x0A0000 * (k + 1) + x, opaque; the first column masked.
CursorPixel PixelOf(int32_t iKind, uint32_t x, uint32_t)
{
    return CursorPixel{0x0A0000u * static_cast<uint32_t>(iKind + 1) + x, x == 0};
}

class PgCursorTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        char acDir[] = "/tmp/pgcursor-XXXXXX";
        ASSERT_NE(mkdtemp(acDir), nullptr);
        m_kDir = acDir;
        std::filesystem::create_directories(m_kDir + "/cursor");
        for (int32_t iKind = 0; iKind < kCursorKindCount; ++iKind)
        {
            // Kind 0 is 16 x 16, kind 1 is 48 x 48, the others 32 x 32; kinds 11 and 12 share a file.
            const uint32_t uiSide = iKind == 0 ? 16 : iKind == 1 ? 48 : 32;
            const int32_t iPicture = iKind == 12 ? 11 : iKind;
            Write(iKind, MakeCursorFile(uiSide, uiSide, 32, static_cast<uint16_t>(iKind), 2,
                                        [&](uint32_t x, uint32_t y) { return PixelOf(iPicture, x, y); }));
        }
    }
    void TearDown() override
    {
        ShutdownCursors();
        SetItemCursorPainter(nullptr);
        std::filesystem::remove_all(m_kDir);
        UiTest::TearDown();
    }
    void Write(int32_t iKind, const std::vector<uint8_t>& kBytes)
    {
        std::string kName = GetCursorFileName(iKind);
        kName.replace(kName.find('\\'), 1, "/");
        std::ofstream kFile(m_kDir + "/" + kName, std::ios::binary | std::ios::trunc);
        kFile.write(reinterpret_cast<const char*>(kBytes.data()), static_cast<std::streamsize>(kBytes.size()));
    }
    bool Init() { return InitCursors(m_spRenderer.get(), (os::ToGamePath(m_kDir) + "\\").c_str()); }
    // The atlas pixel as A8R8G8B8.
    static uint32_t AtlasPixel(uint32_t x, uint32_t y)
    {
        const NiPixelData* pkPixels = GetSoftwareCursor()->GetAtlas()->GetSourcePixelData();
        const uint8_t* puc = pkPixels->GetPixels() + (y * kCursorAtlasSize + x) * 4;
        return (uint32_t(puc[3]) << 24) | (uint32_t(puc[0]) << 16) | (uint32_t(puc[1]) << 8) | puc[2];
    }
    static NiTexture* ShownTexture()
    {
        return GetSoftwareCursor()->GetTexturingProperty()->GetBaseTexture();
    }

    std::string m_kDir;
};
}  // namespace

TEST_F(PgCursorTest, AtlasCellsHoldEveryKindSmallOnesAtTheirOwnSize)
{
    ASSERT_TRUE(Init());
    ASSERT_NE(GetSoftwareCursor(), nullptr);
    EXPECT_FALSE(IsHardwareCursorMode());  // the headless desktop shows no colour cursors
    EXPECT_EQ(GetSoftwareCursor()->GetShowCount(), 1);
    EXPECT_EQ(GetCursorKind(), 0);
    // Kind 0 (16 x 16) at (0, 0): its pixels, then transparent to the cell's edge.
    EXPECT_EQ(AtlasPixel(0, 0), 0u);  // masked column
    EXPECT_EQ(AtlasPixel(5, 3), 0xFF000000u | (0x0A0000u + 5));
    EXPECT_EQ(AtlasPixel(20, 3), 0u);
    EXPECT_EQ(AtlasPixel(5, 20), 0u);
    // Kind 1 (48 x 48) cut to its cell at (32, 0).
    EXPECT_EQ(AtlasPixel(32 + 31, 31), 0xFF000000u | (0x0A0000u * 2 + 31));
    // Kind 5 at (32, 32); kinds 11 and 12 show the same picture.
    EXPECT_EQ(AtlasPixel(32 + 7, 32 + 9), 0xFF000000u | (0x0A0000u * 6 + 7));
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            ASSERT_EQ(AtlasPixel(96 + x, 64 + y), AtlasPixel(x, 96 + y));
    const PgCursor::Cell* pkCell = PgCursor::GetCell(5);
    ASSERT_NE(pkCell, nullptr);
    EXPECT_EQ(pkCell->iHotX, 5);
    EXPECT_EQ(pkCell->iHotY, 2);
}

TEST_F(PgCursorTest, KindsInSoftwareAndHardwareMode)
{
    ASSERT_TRUE(Init());
    EXPECT_TRUE(SetCursorKind(5));
    EXPECT_EQ(GetSoftwareCursor()->GetKind(), 5);
    EXPECT_EQ(GetSoftwareCursor()->GetCellX(), 32);
    EXPECT_EQ(GetSoftwareCursor()->GetCellY(), 32);
    EXPECT_EQ(GetSoftwareCursor()->GetHotSpotX(), 5u);
    // No cell 13: accepted, the shown cursor stays.
    EXPECT_TRUE(SetCursorKind(13));
    EXPECT_EQ(GetSoftwareCursor()->GetKind(), 5);
    EXPECT_TRUE(SetCursorKind(13));  // unchanged kind
    // Hardware mode: kinds above 12 fail and the kind stays; the software cursor is hidden.
    SetHardwareCursorMode(true);
    EXPECT_EQ(GetSoftwareCursor()->GetShowCount(), 0);
    EXPECT_TRUE(SetCursorKind(13));  // still the current kind
    SetHardwareCursorMode(false);
    EXPECT_TRUE(SetCursorKind(2));
    SetHardwareCursorMode(true);
    EXPECT_FALSE(SetCursorKind(13));
    EXPECT_EQ(GetCursorKind(), 2);
    SetHardwareCursorMode(false);
    EXPECT_EQ(GetSoftwareCursor()->GetShowCount(), 1);
    // Disabled: shows change nothing.
    EnableCursor(false);
    EXPECT_EQ(GetSoftwareCursor()->GetShowCount(), 0);
    EXPECT_FALSE(ShowMouseCursor(true));
    EXPECT_EQ(GetSoftwareCursor()->GetShowCount(), 0);
    EnableCursor(true);
    EXPECT_EQ(GetSoftwareCursor()->GetShowCount(), 1);
}

TEST_F(PgCursorTest, AnItemOnTheCursorAndItsDropRestoreTheNormalCursor)
{
    ASSERT_TRUE(Init());
    SetItemCursorPainter([](const UiDrag* pkDrag, uint32_t* puiPixels) {
        for (uint32_t i = 0; i < 32 * 32; ++i)
            puiPixels[i] = static_cast<uint32_t>(pkDrag->m_uiData);
        return true;
    });
    UiDrag kDrag;
    kDrag.m_uiData = 0x123456;
    Ui().SetDrag(&kDrag);
    UpdateItemCursor();
    EXPECT_TRUE(IsItemCursorActive());
    EXPECT_EQ(ShownTexture(), GetSoftwareCursor()->GetItemTexture());
    const uint8_t* pucItem = GetSoftwareCursor()->GetItemTexture()->GetSourcePixelData()->GetPixels();
    EXPECT_EQ(pucItem[0], 0x12);
    EXPECT_EQ(pucItem[3], 0xFF);
    EXPECT_FALSE(SetCursorKind(3));  // refused while the item is on the cursor
    Ui().SetDrag(nullptr);
    UpdateItemCursor();
    EXPECT_FALSE(IsItemCursorActive());
    EXPECT_EQ(GetCursorKind(), 0);  // the kind was 0 before and the normal cursor is back
    EXPECT_EQ(ShownTexture(), GetSoftwareCursor()->GetAtlas());
    // A drag without payload changes nothing.
    kDrag.m_uiData = 0;
    Ui().SetDrag(&kDrag);
    UpdateItemCursor();
    EXPECT_FALSE(IsItemCursorActive());
    Ui().SetDrag(nullptr);
}

TEST_F(PgCursorTest, MissingOrMalformedFilesFailStartUpAndLeaveNothing)
{
    Write(7, {0, 0, 2, 0, 1, 0});  // a directory without its entry
    EXPECT_FALSE(Init());
    EXPECT_EQ(GetSoftwareCursor(), nullptr);
    std::filesystem::remove(m_kDir + "/cursor/MiningCursor.cur");
    EXPECT_FALSE(Init());
    EXPECT_EQ(GetSoftwareCursor(), nullptr);
    EXPECT_EQ(PgCursor::GetCell(0), nullptr);
}

TEST_F(PgCursorTest, TheApplicationsCursorStepsRunTheCursorModule)
{
    InstallApplicationUiHooks();
    ASSERT_TRUE(HasAppInterfaceOwner());
    AppInterfaceOwner& rkInterface = GetAppInterfaceOwner();
    // Start-up reads the program folder, where the test wrote no cursors.
    EXPECT_FALSE(rkInterface.InitCursor());
    ASSERT_TRUE(Init());
    rkInterface.SetCursorPosition(100, 50);
    EXPECT_EQ(GetSoftwareCursor()->GetX(), 100);
    EXPECT_EQ(GetSoftwareCursor()->GetY(), 50);
    rkInterface.RebuildCursorDeviceObjects();
    rkInterface.DrawCursor();
    rkInterface.ReleaseCursor();
    EXPECT_EQ(GetSoftwareCursor(), nullptr);
    SetAppInterfaceOwner(nullptr);
}

TEST_F(PgCursorTest, TheSampleCursorsStartTheModule)
{
    std::filesystem::remove_all(m_kDir);
    std::filesystem::create_directories(m_kDir);
    ASSERT_TRUE(WriteSampleCursors(m_kDir.c_str()));
    ASSERT_TRUE(Init());
    // The arrow's tip is the hot spot, opaque; its far corner is transparent.
    EXPECT_EQ(AtlasPixel(0, 0) >> 24, 0xFFu);
    EXPECT_EQ(AtlasPixel(31, 31) >> 24, 0u);
    // The body is shaded, light near the tip and darker towards the foot, inside a dark rim.
    const auto Brightness = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    EXPECT_GT(Brightness(AtlasPixel(2, 4)), Brightness(AtlasPixel(2, 17)) + 60);
    EXPECT_GT(Brightness(AtlasPixel(2, 17)), Brightness(AtlasPixel(0, 17)));
    EXPECT_FALSE(WriteSampleCursors(nullptr));
}

TEST_F(PgCursorTest, TheProgramsInterfaceHooksPublishTheDevicesAndApplyADisplaySize)
{
    ASSERT_TRUE(Init());
    InstallApplicationUiHooks();
    ASSERT_TRUE(HasAppInterfaceOwner());
    AppInterfaceOwner& rkInterface = GetAppInterfaceOwner();

    // The devices the input system opened and the software cursor reach the window manager, and
    // leave it at shut-down.
    Ui().SetMouse(nullptr);
    NiRefPtr<NiInputMouse> spMouse(new NiInputMouse(nullptr));
    NiRefPtr<NiInputKeyboard> spKeyboard(new NiInputKeyboard(nullptr));
    rkInterface.PublishInput(spKeyboard.get(), spMouse.get());
    EXPECT_EQ(Ui().GetKeyboard(), spKeyboard.get());
    EXPECT_EQ(Ui().GetMouse(), spMouse.get());
    EXPECT_EQ(Ui().GetCursor(), GetSoftwareCursor());
    rkInterface.PublishInput(nullptr, nullptr);
    EXPECT_EQ(Ui().GetKeyboard(), nullptr);
    EXPECT_EQ(Ui().GetMouse(), nullptr);
    EXPECT_EQ(Ui().GetCursor(), nullptr);

    // A display-mode change to 800 x 600 after a start at 768 lines high.
    rkInterface.ApplyDisplayMode(800, 600, 768);
    EXPECT_EQ(Ui().GetScreenWidth(), 800u);
    EXPECT_EQ(Ui().GetScreenHeight(), 600u);
    EXPECT_EQ(Ui().GetMouseArea().m_iRight, 799);
    EXPECT_EQ(Ui().GetMouseArea().m_iBottom, 599);
    const NiViewFrustum& kFrustum = Ui().GetCamera()->GetViewFrustum();
    EXPECT_FLOAT_EQ(kFrustum.m_fLeft, 0.5f);
    EXPECT_FLOAT_EQ(kFrustum.m_fRight, 800.5f);
    EXPECT_FLOAT_EQ(kFrustum.m_fTop, 767.5f);
    EXPECT_FLOAT_EQ(kFrustum.m_fBottom, 167.5f);
    EXPECT_FLOAT_EQ(kFrustum.m_fNear, 1.0f);
    EXPECT_FLOAT_EQ(kFrustum.m_fFar, 10000.0f);
    EXPECT_TRUE(kFrustum.m_bOrtho);
    const UiExtent& kClip = GetSoftwareCursor()->GetClipRect();
    EXPECT_EQ(kClip.m_iLeft, 0);
    EXPECT_EQ(kClip.m_iRight, 800);
    EXPECT_EQ(kClip.m_iTop, 0);
    EXPECT_EQ(kClip.m_iBottom, 600);
    // The cursor now moves up to the new right edge and not beyond it.
    GetSoftwareCursor()->SetPosition(0.0f, 790, 10);
    EXPECT_TRUE(GetSoftwareCursor()->Move(0.0f, 9, 0));
    EXPECT_FALSE(GetSoftwareCursor()->Move(0.0f, 1, 0));

    // The embedded browser's class is registered at start-up and released at the end.
    UnregisterWebCtrlClass();
    EXPECT_TRUE(rkInterface.RegisterBrowserClass());
    EXPECT_TRUE(IsWebCtrlClassRegistered());
    rkInterface.ReleaseBrowser();
    EXPECT_FALSE(IsWebCtrlClassRegistered());
    SetAppInterfaceOwner(nullptr);
}

// Front-end windows drawn by the renderer over the offscreen OpenGL device and read back pixel by
// pixel: the developer login form (face, caption, list with its selection bar, fields, buttons
// and their hover look, the password shown masked), the world selection window from its sample
// scene (frame, the world buttons' atlas cells in their normal and hover looks, the status lamps,
// hidden rows, the select button) with its exit window, and the loading screen (background
// stretched over the screen, the tip on the side its view row names, the bars not opened), and the
// login state's background scene (its ground bands in their colours once the state has entered),
// and the raised, captioned buttons of the login panel and the selection bar with their hover looks.
#include "client/app/sample/SampleLoadingPicture.h"
#include "client/data/format/DataTableWriter.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/states/DeveloperLoginWin.h"
#include "client/states/LoadingScreen.h"
#include "client/states/WorldSelectWin.h"
#include "client/states/AccountWin.h"
#include "client/states/select/CharSelectMenuWin.h"
#include "client/states/select/SampleCharSelectFiles.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/states/select/CharNameInputWin.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace frontend_render_gl
{
using namespace d3d9;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}
uint32_t Rgb(const uint8_t (&aucColour)[3])
{
    return Rgb(aucColour[0], aucColour[1], aucColour[2]);
}
// Channels within the tolerance (textures read from image files may be stored with fewer bits).
bool Near(uint32_t uiHave, uint32_t uiWant, int iTolerance)
{
    for (int iShift : {0, 8, 16})
    {
        const int iHave = static_cast<int>((uiHave >> iShift) & 0xFF);
        const int iWant = static_cast<int>((uiWant >> iShift) & 0xFF);
        if (std::abs(iHave - iWant) > iTolerance)
            return false;
    }
    return true;
}

// The front-end fixture's set-up with the offscreen device as the one renderer (textures made
// for the interface, the font's included, belong to it).
class FrontEndRenderGLTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DestroyDeveloperLoginWin();
        NetworkManager::Instance().Reset();
        LoginServerInfo::Instance().Reset();
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        ReleaseUiTextures();
        SetEditFontSource(nullptr);
        SetUiFontSource(nullptr);
        FrontEndFont() = nullptr;
        m_spKeyboard = nullptr;
        m_spMouse = nullptr;
        m_spGL = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        ImageConverterBase::SetCurrent(m_spPreviousConverter.get());
        m_spPreviousConverter = nullptr;
        MapViewInfoTable::Release();
    }
    // The offscreen device of w x h, then the interface of that size with the front end's font
    // and sample files.
    void StartDevice(uint32_t uiW, uint32_t uiH)
    {
        m_spPreviousConverter = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_uiW = uiW;
        m_uiH = uiH;
        m_spGL = NiDX9Renderer::Create(uiW, uiH, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spGL, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spGL->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        UiWindowManager& kUi = UiWindowManager::Get();
        ASSERT_TRUE(kUi.Init());
        ASSERT_EQ(kUi.GetScreenWidth(), uiW);
        m_spMouse = new NiInputMouse(nullptr);
        m_spKeyboard = new FrontEndKeyboard();
        kUi.SetMouse(m_spMouse.get());
        kUi.SetKeyboard(m_spKeyboard.get());
        FrontEndFont() = new GlyphAtlasFont();
        ASSERT_TRUE(FrontEndFont()->Create("NanumGothic", 14, 0, 400, 0, 1, 0, 3, 0, 0, 512, 5));
        SetEditFontSource(&FrontEndFontOf);
        SetUiFontSource(&FrontEndUiFontOf);
        ASSERT_TRUE(statessets::CopySampleFrontEndFiles(GetResMenuPath()));
        ASSERT_TRUE(NetworkManager::Instance().Init());
        LoginServerInfo::Instance().Reset();
    }
    // One frame of input and drawing with the pointer at (x, y); then the presented image.
    void Draw(int32_t iX = -1, int32_t iY = -1)
    {
        UiWindowManager& kUi = UiWindowManager::Get();
        m_spMouse->SaveState();
        kUi.SetPointer(iX, iY);
        kUi.UpdateInput(true);
        kUi.ProcessEvents();
        kUi.Update(0.0f);
        ASSERT_TRUE(m_spGL->BeginFrame());
        ASSERT_TRUE(m_spGL->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        kUi.Render(m_spGL.get());
        ASSERT_TRUE(m_spGL->EndUsingRenderTargetGroup());
        ASSERT_TRUE(m_spGL->EndFrame());
        ASSERT_TRUE(m_spGL->DisplayFrame());
        ReadImage();
    }
    void ReadImage()
    {
        m_kPixels.clear();
        IDirect3DDevice9* pkDevice = m_spGL->GetD3DDevice();
        D3DRef<IDirect3DSurface9> kCopy;
        ASSERT_EQ(pkDevice->CreateOffscreenPlainSurface(m_uiW, m_uiH, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                                        nullptr),
                  D3D_OK);
        ASSERT_EQ(pkDevice->GetFrontBufferData(0, kCopy.Get()), D3D_OK);
        D3DLOCKED_RECT kLocked;
        ASSERT_EQ(kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
        m_kPixels.resize(size_t(m_uiW) * m_uiH);
        for (uint32_t y = 0; y < m_uiH; ++y)
            std::memcpy(&m_kPixels[y * m_uiW], static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch, m_uiW * 4);
        kCopy->UnlockRect();
        for (uint32_t& ruiPixel : m_kPixels)
            ruiPixel &= 0xFFFFFF;
    }
    uint32_t At(int32_t iX, int32_t iY) const { return m_kPixels[size_t(iY) * m_uiW + size_t(iX)]; }
    // Pixels of the screen rectangle (x, y, w, h) that fail the test; the first one is reported.
    uint32_t CountWrong(int32_t iX, int32_t iY, int32_t iW, int32_t iH, const std::function<bool(uint32_t)>& kTest,
                        const char* pcWhat) const
    {
        uint32_t uiWrong = 0;
        for (int32_t y = iY; y < iY + iH; ++y)
            for (int32_t x = iX; x < iX + iW; ++x)
                if (!kTest(At(x, y)) && uiWrong++ == 0)
                    ADD_FAILURE() << pcWhat << ": first wrong pixel (" << x << ", " << y << ") 0x" << std::hex << At(x, y);
        return uiWrong;
    }
    void ExpectColour(int32_t iX, int32_t iY, int32_t iW, int32_t iH, uint32_t uiColour, const char* pcWhat,
                      int iTolerance = 0) const
    {
        EXPECT_EQ(CountWrong(iX, iY, iW, iH, [&](uint32_t p) { return Near(p, uiColour, iTolerance); }, pcWhat), 0u)
            << pcWhat;
    }
    // Pixels of the rectangle near the colour.
    uint32_t CountNear(int32_t iX, int32_t iY, int32_t iW, int32_t iH, uint32_t uiColour, int iTolerance) const
    {
        uint32_t uiCount = 0;
        for (int32_t y = iY; y < iY + iH; ++y)
            for (int32_t x = iX; x < iX + iW; ++x)
                uiCount += Near(At(x, y), uiColour, iTolerance) ? 1 : 0;
        return uiCount;
    }
    // A raised button of the colour at (x, y, w, h) on the screen: its face left of the caption
    // (the first iMargin columns) near the colour within its shading, its upper rim lighter and its
    // lower rim darker than the face, and light caption ink in its middle.
    void ExpectRaisedButton(int32_t iX, int32_t iY, int32_t iW, int32_t iH, int32_t iMargin, uint32_t uiColour,
                            const char* pcWhat) const
    {
        SCOPED_TRACE(pcWhat);
        ExpectColour(iX + 2, iY + 2, iMargin - 3, iH - 4, uiColour, "the face beside the caption", 24);
        const auto Sum = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
        const uint32_t uiFace = Sum(At(iX + iMargin / 2, iY + iH / 2));
        EXPECT_GT(Sum(At(iX + iW / 2, iY)), uiFace + 60) << "upper rim";
        EXPECT_LT(Sum(At(iX + iW / 2, iY + iH - 1)) + 60, uiFace) << "lower rim";
        EXPECT_GE(CountNear(iX + iMargin, iY + 2, iW - 2 * iMargin, iH - 4, Rgb(248, 248, 232), 16), 30u)
            << "the caption's ink";
    }
    std::vector<uint32_t> Region(int32_t iX, int32_t iY, int32_t iW, int32_t iH) const
    {
        std::vector<uint32_t> kOut;
        for (int32_t y = iY; y < iY + iH; ++y)
            for (int32_t x = iX; x < iX + iW; ++x)
                kOut.push_back(At(x, y));
        return kOut;
    }

    EngineStartupScope m_kEngine;
    NiRefPtr<ImageConverterBase> m_spPreviousConverter;
    NiRefPtr<NiDX9Renderer> m_spGL;
    NiRefPtr<NiInputMouse> m_spMouse;
    NiRefPtr<FrontEndKeyboard> m_spKeyboard;
    uint32_t m_uiW = 0;
    uint32_t m_uiH = 0;
    std::vector<uint32_t> m_kPixels;
};

constexpr uint32_t kFormFace = 0xD4D0C8;
constexpr uint32_t kFormCaption = 0x0A246A;
constexpr uint32_t kFormWhite = 0xFFFFFF;
constexpr uint32_t kFormButton = 0xECE9D8;
constexpr uint32_t kFormButtonHover = 0xF8F7F0;
} // namespace frontend_render_gl
using frontend_render_gl::FrontEndRenderGLTest;
using namespace frontend_render_gl;

TEST_F(FrontEndRenderGLTest, DeveloperLoginFormDrawsItsControlsAndMasksThePassword)
{
    StartDevice(640, 480);
    AccountFrameWork kState;
    const std::string kPath = std::string(GetProgramDir()) + "logininfo_gl_test.txt";
    os::DeleteFileA(kPath.c_str());
    DeveloperLoginWin* pkForm = OpenDeveloperLoginWin(&kState, kPath.c_str());
    ASSERT_NE(pkForm, nullptr);
    const DeveloperLoginLayout& kL = GetDeveloperLoginLayout();
    const int32_t iFX = pkForm->GetX();
    const int32_t iFY = pkForm->GetY();
    Draw();
    ASSERT_FALSE(m_kPixels.empty());
    // Outside the form: the clear colour.
    ExpectColour(0, 0, iFX, 480, 0x000000, "left of the form");
    ExpectColour(iFX + kL.kForm.iW, 0, 640 - iFX - kL.kForm.iW, 480, 0x000000, "right of the form");
    // The face in the left margin, the caption strip right of its text.
    // (Texts may reach a pixel or two past their rectangles: the checked areas keep clear of them.)
    ExpectColour(iFX, iFY + 24, kL.kList.iX, kL.kForm.iH - 24, kFormFace, "face margin");
    ExpectColour(iFX + 150, iFY, kL.kForm.iW - 150, 20, kFormCaption, "caption strip");
    // "Login Setup" in white on the caption, the labels in black on the face.
    EXPECT_GT(CountNear(iFX, iFY, 150, 20, kFormWhite, 60), 30u) << "caption text";
    EXPECT_GT(CountNear(iFX + kL.kServerLabel.iX, iFY + kL.kServerLabel.iY, 80, kL.kServerLabel.iH, 0x000000, 80), 10u)
        << "Server List label";
    EXPECT_GT(CountNear(iFX + kL.kPasswordLabel.iX, iFY + kL.kPasswordLabel.iY, 60, kL.kPasswordLabel.iH, 0x000000, 80),
              10u)
        << "Password label";
    // The list: the selection bar on row 0 (right of its text), white below the rows.
    const int32_t iRowsX = iFX + kL.kList.iX + 1;
    const int32_t iRowsY = iFY + kL.kList.iY + 1;
    const int32_t iRowH = DeveloperLoginWin::kRowHeight;
    ExpectColour(iRowsX + 140, iRowsY, kL.kList.iW - 142, iRowH, kFormCaption, "selected row 0");
    ExpectColour(iRowsX + 140, iRowsY + iRowH, kL.kList.iW - 142, 2 * iRowH, kFormWhite, "rows 1 and 2");
    ExpectColour(iRowsX, iRowsY + 3 * iRowH + 6, kL.kList.iW - 2, kL.kList.iH - 3 * iRowH - 8, kFormWhite,
                 "list below the rows");
    // The row texts: white on the bar, black on the others.
    EXPECT_GT(CountNear(iRowsX, iRowsY, 120, iRowH, kFormWhite, 60), 20u) << "row 0 text";
    EXPECT_GT(CountNear(iRowsX, iRowsY + iRowH, 120, iRowH, 0x000000, 80), 20u) << "row 1 text";
    // Fields and buttons (the buttons' left strips, away from their captions).
    ExpectColour(iFX + kL.kIdBox.iX, iFY + kL.kIdBox.iY, kL.kIdBox.iW, kL.kIdBox.iH, kFormWhite, "empty ID box");
    ExpectColour(iFX + kL.kOk.iX, iFY + kL.kOk.iY, 12, kL.kOk.iH, kFormButton, "OK button");
    ExpectColour(iFX + kL.kCancel.iX, iFY + kL.kCancel.iY, 12, kL.kCancel.iH, kFormButton, "Cancel button");
    EXPECT_GT(CountNear(iFX + kL.kOk.iX, iFY + kL.kOk.iY, kL.kOk.iW, kL.kOk.iH, 0x000000, 80), 10u) << "OK caption";

    // Selecting row 2 moves the bar; the pointer over OK gives its hover look.
    pkForm->SelectServer(2);
    Draw(iFX + kL.kOk.iX + 5, iFY + kL.kOk.iY + 5);
    ExpectColour(iRowsX + 140, iRowsY, kL.kList.iW - 142, iRowH, kFormWhite, "row 0 after the move");
    ExpectColour(iRowsX + 140, iRowsY + 2 * iRowH, kL.kList.iW - 142, iRowH, kFormCaption, "selected row 2");
    ExpectColour(iFX + kL.kOk.iX, iFY + kL.kOk.iY, 12, kL.kOk.iH, kFormButtonHover, "OK button hovered");

    // Two passwords of one length look the same (stars); the same texts in the ID box do not.
    const DeveloperLoginLayout::Box kId = {iFX + kL.kIdBox.iX, iFY + kL.kIdBox.iY, kL.kIdBox.iW, kL.kIdBox.iH};
    const DeveloperLoginLayout::Box kPw = {iFX + kL.kPasswordBox.iX, iFY + kL.kPasswordBox.iY, kL.kPasswordBox.iW,
                                           kL.kPasswordBox.iH};
    std::vector<uint32_t> akIdLooks[2];
    std::vector<uint32_t> akPasswordLooks[2];
    const char* const apcTexts[2] = {"iiii", "MWMW"};
    for (int i = 0; i < 2; ++i)
    {
        pkForm->GetIdBox()->SetText(apcTexts[i]);
        pkForm->GetPasswordBox()->SetText(apcTexts[i]);
        pkForm->GetPasswordBox()->KillFocus(true);
        pkForm->GetIdBox()->KillFocus(true);
        Draw();
        akIdLooks[i] = Region(kId.iX, kId.iY, kId.iW, kId.iH);
        akPasswordLooks[i] = Region(kPw.iX, kPw.iY, kPw.iW, kPw.iH);
        EXPECT_GT(CountNear(kPw.iX, kPw.iY, kPw.iW, kPw.iH, 0x000000, 80), 10u) << "stars drawn";
    }
    EXPECT_NE(akIdLooks[0], akIdLooks[1]);
    EXPECT_EQ(akPasswordLooks[0], akPasswordLooks[1]);
    DestroyDeveloperLoginWin();
    os::DeleteFileA(kPath.c_str());
}

TEST_F(FrontEndRenderGLTest, WorldSelectionWindowShowsAtlasButtonsLampsAndItsExitWindow)
{
    StartDevice(640, 480);
    ASSERT_TRUE(os::CreateDirectories(GetResSystemPath()));
    os::DeleteFileA((std::string(GetResSystemPath()) + "WCInfo.hsb").c_str());
    // Worlds 1, 2 and 3 with the statuses of a good, a check and a busy lamp.
    const uint8_t aucWorlds[3][2] = {{1, 6}, {2, 1}, {3, 10}};
    std::vector<uint8_t> kPayload = {3};
    for (const auto& aucWorld : aucWorlds)
    {
        kPayload.push_back(aucWorld[0]);
        kPayload.resize(kPayload.size() + 16, 'W');
        kPayload.push_back(aucWorld[1]);
    }
    ByteReader kReader(kPayload.data(), kPayload.size());
    ASSERT_TRUE(LoginServerInfo::Instance().SetWorldList(kReader));
    AccountFrameWork kOwner;
    WorldSelectWin* pkWin = CreateWorldSelectWin(&kOwner);
    ASSERT_NE(pkWin, nullptr);
    UiWindowManager::Get().OpenWindow(pkWin);
    WorldSelectExitWin* pkExit = pkWin->GetExitWindow();
    ASSERT_NE(pkExit, nullptr);
    Draw();
    ASSERT_FALSE(m_kPixels.empty());
    int32_t iX = 0, iY = 0;
    pkWin->GetScreenPosition(iX, iY);

    // The sample scene: frame (0, 0, 240, 400), panel (10, 10, 220, 340), world buttons at
    // (40, 20 + 40 r, 98 x 37) showing the atlas cell of their world (normal look: red
    // 60 + 15 n, green 80, blue 160, with the world's name in light letters), lamps at (20, 32 + 40 r, 12 x 12), select button at
    // (70, 360, 100 x 30). The image files may keep fewer bits: a small tolerance.
    const int iTol = 8;
    const uint32_t auiLamps[3] = {Rgb(40, 200, 60), Rgb(200, 200, 40), Rgb(230, 150, 30)};
    ExpectColour(iX + 1, iY + 1, 8, 398, Rgb(SampleFrontEnd::kWorldListColour), "frame border", iTol);
    for (int32_t r = 0; r < 3; ++r)
    {
        SCOPED_TRACE(r);
        const uint32_t n = aucWorlds[r][0];
        // The cell's colour above and below its painted name (rows 12 to 25 of the cell), and
        // the name's light letters in between.
        ExpectColour(iX + 41, iY + 21 + 40 * r, 96, 10, Rgb(60 + 15 * n, 80, 160), "world button", iTol);
        ExpectColour(iX + 41, iY + 47 + 40 * r, 96, 9, Rgb(60 + 15 * n, 80, 160), "world button", iTol);
        EXPECT_GE(CountNear(iX + 41, iY + 32 + 40 * r, 96, 14, Rgb(250, 250, 240), iTol), 40u) << "world name";
        ExpectColour(iX + 21, iY + 33 + 40 * r, 10, 10, auiLamps[r], "lamp", iTol);
    }
    // Rows without a world show the panel: no button, no lamp.
    ExpectColour(iX + 20, iY + 20 + 40 * 3, 120, 40 * 5 - 4, Rgb(SampleFrontEnd::kFieldColour), "empty rows", iTol);
    // The select button raised, "SELECT" on it; the exit window's frame and its "EXIT" button.
    ExpectRaisedButton(iX + 70, iY + 360, 100, 30, 15, Rgb(SampleFrontEnd::kLoginColour), "select button");
    int32_t iEX = 0, iEY = 0;
    pkExit->GetScreenPosition(iEX, iEY);
    ASSERT_TRUE(iEX >= 0 && iEY >= 0 && iEX + 80 <= 640 && iEY + 40 <= 480) << iEX << ", " << iEY;
    ExpectRaisedButton(iEX + 8, iEY + 8, 64, 24, 9, Rgb(SampleFrontEnd::kQuitColour), "exit button");
    ExpectColour(iEX, iEY, 80, 6, Rgb(SampleFrontEnd::kWorldListColour), "exit frame", iTol);

    // The pointer over world 2's button: its hover cell (green 200).
    Draw(iX + 60, iY + 20 + 40 + 10);
    ExpectColour(iX + 41, iY + 61, 96, 10, Rgb(60 + 30, 200, 160), "hovered world button", iTol);
    ExpectColour(iX + 41, iY + 21, 96, 10, Rgb(60 + 15, 80, 160), "world button 1 unchanged", iTol);
    os::DeleteFileA((std::string(GetResSystemPath()) + "WCInfo.hsb").c_str());
}

TEST_F(FrontEndRenderGLTest, LoadingScreenFillsTheScreenWithItsTipOnTheRowsSide)
{
    StartDevice(1024, 768);
    const std::string kFolder = GetResMenuPath();
    ASSERT_TRUE(WriteSampleLoadingFiles(kFolder, "LoadingSample"));
    // Map 5's view row: the loading image's name, the tip side flag at byte 168 (per case).
    for (const uint8_t ucLeft : {uint8_t(0), uint8_t(1)})
    {
        SCOPED_TRACE(int(ucLeft));
        DataTableWriter kViews(MapViewInfoTable::kLayoutId);
        kViews.SetScrambled(true);
        std::vector<uint8_t> kView(std::max<size_t>(MapViewInfoTable::kMinRowLength, 169), 0);
        kView[0] = 5;
        std::memcpy(kView.data() + 2, "Sample", 6);
        std::memcpy(kView.data() + 132, "LoadingSample", 13);
        kView[168] = ucLeft;
        ASSERT_TRUE(kViews.AddRow(kView.data(), kView.size()));
        const std::string kViewPath = kFolder + "MapViewInfo.qzt";
        ASSERT_TRUE(kViews.WriteFile(kViewPath.c_str()));
        ASSERT_TRUE(MapViewInfoTable::Load(kViewPath.c_str()));

        LoadingScreen kScreen;
        ASSERT_TRUE(kScreen.Build(FindMapViewRowByName("Sample"), false, true));
        ASSERT_NE(kScreen.GetTip(), nullptr);
        Draw();
        ASSERT_FALSE(m_kPixels.empty());
        // The tip (96 x 48 at this size) centred at 0.2 or 0.8 of the width, 0.5 of the height:
        // x = trunc(0.2 x 1023) - 48 = 156 or trunc(0.8 x 1023) - 48 = 770; y = 383 - 24 = 359.
        // Elsewhere the background picture, one texel a pixel (its upper 1024 x 768).
        const int32_t iTipX = ucLeft != 0 ? 156 : 770;
        const int32_t iTipY = 359;
        const int iTol = 8;
        std::vector<uint8_t> kPicture;
        SampleLoadingPicture::Paint(kPicture, 1024, 1024, SampleFrontEnd::kLoadingViewHeight);
        // The tip is its card (frame, the tip colour inside) with writing in its ink.
        uint32_t uiWrong = 0;
        uint32_t uiTipCard = 0;
        uint32_t uiTipInk = 0;
        for (int32_t y = 0; y < 768; ++y)
            for (int32_t x = 0; x < 1024; ++x)
            {
                const bool bTip = x >= iTipX && x < iTipX + 96 && y >= iTipY && y < iTipY + 48;
                const bool bFrame = bTip && (x < iTipX + 2 || x >= iTipX + 94 || y < iTipY + 2 || y >= iTipY + 46);
                const uint8_t* pucTexel = kPicture.data() + (static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)) * 4;
                const uint8_t aucTexel[3] = {pucTexel[0], pucTexel[1], pucTexel[2]};
                bool bRight = false;
                if (bFrame)
                    bRight = Near(At(x, y), Rgb(SampleFrontEnd::kTipFrameColour), iTol);
                else if (bTip)
                {
                    const bool bCard = Near(At(x, y), Rgb(SampleFrontEnd::kTipColour), iTol);
                    const bool bInk = Near(At(x, y), Rgb(SampleFrontEnd::kTipInkColour), iTol);
                    uiTipCard += bCard ? 1 : 0;
                    uiTipInk += bInk ? 1 : 0;
                    bRight = bCard || bInk;
                }
                else
                    bRight = Near(At(x, y), Rgb(aucTexel), iTol);
                if (!bRight && uiWrong++ == 0)
                    ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << ") 0x" << std::hex << At(x, y);
            }
        EXPECT_EQ(uiWrong, 0u) << "background and tip";
        // "TIP n" and a hint of ten letters or more: some hundred pixels of ink on the card.
        EXPECT_GT(uiTipInk, 100u);
        EXPECT_GT(uiTipCard, uiTipInk * 3);
        kScreen.Release();
    }
}

namespace frontend_render_gl
{
GlyphAtlasFont* AnyEditFont(int32_t)
{
    return FrontEndFont().get();
}
} // namespace frontend_render_gl

TEST_F(FrontEndRenderGLTest, NameBoxInDeleteModeDrawsItsFieldAndOneConfirmButtonInPlace)
{
    StartDevice(800, 600);
    SetEditFontSource(&frontend_render_gl::AnyEditFont);
    CharSelectFrameWork kState;
    CharNameInputWin* pkBox = CreateCharNameInputWin(&kState);
    ASSERT_NE(pkBox, nullptr);
    UiWindowManager::Get().OpenWindow(pkBox);
    pkBox->SetMode(CharNameInputWin::MODE_DELETE, true);
    pkBox->SetName("");
    Draw();
    // The box of 300 x 140 centred at 55 % and 60 % of the screen: (439 - 150, 359 - 70).
    const int32_t iX = 289;
    const int32_t iY = 289;
    ASSERT_EQ(pkBox->GetX(), iX);
    ASSERT_EQ(pkBox->GetY(), iY);
    const uint32_t uiBox = (uint32_t(SampleFrontEnd::kBoxColour[0]) << 16) | (uint32_t(SampleFrontEnd::kBoxColour[1]) << 8) |
                           SampleFrontEnd::kBoxColour[2];
    // The box's own colour at its corner (no control was left at the box's origin), left of the
    // confirm button and between the field and the button.
    ExpectColour(iX + 4, iY + 30, 30, 20, uiBox, "the box left of the field", 8);
    ExpectColour(iX + 2, iY + 100, 50, 20, uiBox, "the box left of the confirm button", 8);
    ExpectColour(iX + 250, iY + 30, 40, 20, uiBox, "the box right of the prompt", 8);
    // The field and the delete button are drawn where their nodes are; the rename button
    // (hidden) and the cancel button share the row.
    EXPECT_EQ(CountNear(iX + 60 + 4, iY + 100 + 4, 64, 16, uiBox, 8), 0u) << "the delete button drawn at (60, 100)";
    EXPECT_EQ(CountNear(iX + 60, iY + 60 + 2, 160, 20, uiBox, 8), 0u) << "the field drawn at (40, 60)";
    // Rename mode swaps the button at the same place; mode 0 shows neither.
    pkBox->SetMode(CharNameInputWin::MODE_NONE, true);
    Draw();
    ExpectColour(iX + 60 + 4, iY + 100 + 4, 64, 16, uiBox, "no confirm button in mode 0", 8);
    UiWindowManager::Get().DestroyWindow(pkBox);
}

TEST_F(FrontEndRenderGLTest, LoginSceneDrawsItsGroundBandsInTheirColoursUnderTheSky)
{
    StartDevice(1024, 768);
    AccountFrameWork kState;
    ASSERT_TRUE(kState.OnEnter(nullptr));
    // The ground bands move under the shadows' receiver node when the state enters: they must keep
    // the look their scene gave them there.
    ASSERT_EQ(kState.GetShadowReceivers().size(), 3u);
    // The scene alone: the interface's windows (the vignette, the lost-connection box) closed.
    UiWindowManager::Get().CloseAllWindows();
    ASSERT_TRUE(m_spGL->BeginFrame());
    ASSERT_TRUE(m_spGL->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    kState.Draw();
    ASSERT_TRUE(m_spGL->EndUsingRenderTargetGroup());
    ASSERT_TRUE(m_spGL->EndFrame());
    ASSERT_TRUE(m_spGL->DisplayFrame());
    ReadImage();
    ASSERT_FALSE(m_kPixels.empty());
    // The camera sees 0.375 of the distance above and below its axis: the bands 40 high at 500
    // ahead, centred 120, 80 and 40 below it, cover rows 589-670, 507-589 and 425-507 of the
    // screen. Checked between the casters and their shadows (x 320-450), clear of the band
    // edges: each band in its own green, brighter up the screen.
    struct Band
    {
        int32_t iTop;
        uint32_t uiColour;
    };
    const Band akBands[] = {{595, Rgb(41, 56, 31)}, {513, Rgb(41, 69, 31)}, {431, Rgb(41, 82, 31)}};
    for (const Band& kBand : akBands)
        ExpectColour(320, kBand.iTop, 130, 70, kBand.uiColour, "a ground band", 4);
    kState.OnLeave();
}

TEST_F(FrontEndRenderGLTest, LoginPanelAndSelectionBarButtonsAreRaisedWithTheirCaptions)
{
    StartDevice(1024, 768);
    ASSERT_TRUE(WriteSampleCharSelectFiles(GetResMenuPath()));
    AccountFrameWork kOwner;
    AccountWin* pkPanel = CreateAccountWin(&kOwner);
    ASSERT_NE(pkPanel, nullptr);
    UiWindowManager::Get().OpenWindow(pkPanel);
    Draw();
    ASSERT_FALSE(m_kPixels.empty());
    int32_t iX = 0, iY = 0;
    pkPanel->GetScreenPosition(iX, iY);
    // "LOGIN" and "QUIT" in the panel's buttons (72 x 24: the captions 58 and 46 pixels wide).
    const int32_t* aiLogin = SampleFrontEnd::kLoginRect;
    const int32_t* aiQuit = SampleFrontEnd::kQuitRect;
    ExpectRaisedButton(iX + aiLogin[0], iY + aiLogin[1], 72, 24, 7, Rgb(SampleFrontEnd::kLoginColour), "login button");
    ExpectRaisedButton(iX + aiQuit[0], iY + aiQuit[1], 72, 24, 13, Rgb(SampleFrontEnd::kQuitColour), "quit button");
    // Under the pointer the login button shows its lighter hover look, still raised and captioned.
    Draw(iX + aiLogin[0] + 36, iY + aiLogin[1] + 12);
    ExpectRaisedButton(iX + aiLogin[0], iY + aiLogin[1], 72, 24, 7, Rgb(72, 196, 104), "hovered login button");
    pkPanel->SetVisible(false);

    // The selection bar's create button: raised in the bar's button colour (the window writes its
    // caption over the picture).
    CharSelectMenuWin* pkBar = CreateCharSelectMenuWin(nullptr);
    ASSERT_NE(pkBar, nullptr);
    UiWindowManager::Get().OpenWindow(pkBar);
    Draw();
    int32_t iBX = 0, iBY = 0;
    pkBar->GetScreenPosition(iBX, iBY);
    const int32_t* aiCreate = SampleCharSelect::kMenuButtonRects[0];
    const int32_t iCX = iBX + aiCreate[0] - SampleCharSelect::kMenuRect[0];
    const int32_t iCY = iBY + aiCreate[1] - SampleCharSelect::kMenuRect[1];
    ASSERT_TRUE(iCX >= 0 && iCY >= 0 && iCX + 120 <= 1024 && iCY + 40 <= 768) << iCX << ", " << iCY;
    ExpectColour(iCX + 3, iCY + 3, 10, 34, Rgb(SampleCharSelect::kMenuButtonColour), "create button's face", 24);
    const auto Sum = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    EXPECT_GT(Sum(At(iCX + 60, iCY)), Sum(At(iCX + 8, iCY + 20)) + 60) << "the create button's upper rim";
    EXPECT_LT(Sum(At(iCX + 60, iCY + 39)) + 60, Sum(At(iCX + 8, iCY + 20))) << "the create button's lower rim";
}

// Front-end windows drawn by the renderer over the offscreen OpenGL device and read back pixel by
// pixel: the developer login form (face, caption, list with its selection bar, fields, buttons
// and their hover look, the password shown masked), the world selection window from its sample
// scene (frame, the world buttons' atlas cells in their normal and hover looks, the status lamps,
// hidden rows, the select button) with its exit window, and the loading screen (background
// stretched over the screen, the tip on the side its view row names, the bars not opened), the
// login state's background scene (its ground bands in their colours down to the screen's foot, its
// casters shaded figures with their shadows on the ground), and the raised, captioned buttons of the login panel and the selection bar with their hover looks.
#include "client/app/sample/SampleLoadingPicture.h"
#include "client/app/tests/LoopbackPeer.h"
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
#include "client/world/map/CharacterShadows.h"
#include "client/world/zone/SampleMarkScenes.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/scene/culling/NiAlphaAccumulator.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <climits>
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
    const int32_t(&aiExit)[4] = SampleFrontEnd::kExitButtonRect;
    ASSERT_TRUE(iEX >= 0 && iEY >= 0 && iEX + SampleFrontEnd::kExitFrameW <= 640 &&
                iEY + SampleFrontEnd::kExitFrameH <= 480)
        << iEX << ", " << iEY;
    ExpectRaisedButton(iEX + aiExit[0], iEY + aiExit[1], aiExit[2], aiExit[3], 9, Rgb(SampleFrontEnd::kQuitColour),
                       "exit button");
    ExpectColour(iEX, iEY, SampleFrontEnd::kExitFrameW, aiExit[1], Rgb(SampleFrontEnd::kWorldListColour), "exit frame",
                 iTol);

    // The pointer over world 2's button: its hover cell (green 200).
    Draw(iX + 60, iY + 20 + 40 + 10);
    ExpectColour(iX + 41, iY + 61, 96, 10, Rgb(60 + 30, 200, 160), "hovered world button", iTol);
    ExpectColour(iX + 41, iY + 21, 96, 10, Rgb(60 + 15, 80, 160), "world button 1 unchanged", iTol);

    // Back to the panel and a new list (worlds 7 and 4): opened again, the buttons already drawn
    // show the new worlds' cells, not the ones drawn before.
    UiWindowManager::Get().CloseWindow(pkWin);
    const uint8_t aucAgain[2][2] = {{7, 6}, {4, 6}};
    std::vector<uint8_t> kAgain = {2};
    for (const auto& aucWorld : aucAgain)
    {
        kAgain.push_back(aucWorld[0]);
        kAgain.resize(kAgain.size() + 16, 'W');
        kAgain.push_back(aucWorld[1]);
    }
    ByteReader kAgainReader(kAgain.data(), kAgain.size());
    ASSERT_TRUE(LoginServerInfo::Instance().SetWorldList(kAgainReader));
    UiWindowManager::Get().OpenWindow(pkWin);
    Draw();
    for (int32_t r = 0; r < 2; ++r)
    {
        SCOPED_TRACE(r);
        const uint32_t n = aucAgain[r][0];
        ExpectColour(iX + 41, iY + 21 + 40 * r, 96, 10, Rgb(60 + 15 * n, 80, 160), "world button of the new list",
                     iTol);
    }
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

namespace frontend_render_gl
{
// The login state entered against a quiet peer (its connection stays up, no box opens) and run
// past the intro, so that the cat stands at its place and the shadows lie under the casters where
// they stand; then its windows closed, leaving the scene alone.
class LoginSceneGLTest : public FrontEndRenderGLTest
{
protected:
    void EnterPastTheIntro()
    {
        StartDevice(1024, 768);
        LoginServerInfo::Instance().SetServerAddress("127.0.0.1");
        LoginServerInfo::Instance().SetPort(m_kPeer.GetPort());
        // The shadow decal's scene in the system folder, as the sample data set has it.
        ASSERT_TRUE(WriteSampleMarkScenes(os::ResolvePath(GetProgramDir()).c_str()));
        ASSERT_TRUE(m_kState.OnEnter(nullptr));
        // As in the running program, blended geometry is drawn after the opaque (the shadows
        // after the ground they darken).
        m_spGL->SetSorter(new NiAlphaAccumulator);
        // The first update starts the scene's clock; the second poses it after the intro; the
        // third lays the shadows under that pose.
        const float fEnd = 1.0f + SampleFrontEnd::kIntroSeconds + 0.5f;
        for (const float fTime : {1.0f, fEnd, fEnd + 0.1f})
            m_kState.Update(fTime);
        UiWindowManager::Get().CloseAllWindows();
    }
    void TearDown() override
    {
        if (m_kState.IsActive())
            m_kState.OnLeave();
        FrontEndRenderGLTest::TearDown();
    }
    // The state's drawing of one frame, read back.
    std::vector<uint32_t> DrawScene()
    {
        EXPECT_TRUE(m_spGL->BeginFrame());
        EXPECT_TRUE(m_spGL->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        m_kState.Draw();
        EXPECT_TRUE(m_spGL->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spGL->EndFrame());
        EXPECT_TRUE(m_spGL->DisplayFrame());
        ReadImage();
        return m_kPixels;
    }
    // The screen place of a world point through the scene's camera (false when off the screen).
    bool ToScreen(const NiPoint3& kPoint, int32_t& riX, int32_t& riY) const
    {
        float fX = 0.0f, fY = 0.0f;
        if (!m_kState.GetCamera()->WorldToScreen(kPoint, fX, fY, 0.0f))
            return false;
        riX = static_cast<int32_t>(fX * static_cast<float>(m_uiW));
        riY = static_cast<int32_t>((1.0f - fY) * static_cast<float>(m_uiH));
        return true;
    }

    LoopbackPeer m_kPeer;
    AccountFrameWork m_kState;
};

int32_t Brightness(uint32_t p)
{
    return static_cast<int32_t>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
}
bool IsGroundGreen(uint32_t p)
{
    const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return g > r && g > b;
}
} // namespace frontend_render_gl
using frontend_render_gl::LoginSceneGLTest;

TEST_F(LoginSceneGLTest, GroundBandsLieInTheirColoursFromTheScreensFootToTheHills)
{
    EnterPastTheIntro();
    // The ground bands move under the shadows' receiver node when the state enters: they must keep
    // the look their scene gave them there.
    ASSERT_EQ(m_kState.GetShadowReceivers().size(), 3u);
    DrawScene();
    ASSERT_FALSE(m_kPixels.empty());
    // The bands lie flat, from the nearest (below the screen's foot) to the farthest: each band's
    // rows are where the camera sees its near and far edges. Checked between the dragon and the
    // cat (x 340-420), away from their shadows and a few rows clear of the band edges; the nearest
    // band reaches the screen's last row.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        int32_t iX = 0, iTop = 0, iBottom = static_cast<int32_t>(m_uiH);
        ASSERT_TRUE(ToScreen(NiPoint3(0.0f, SampleFrontEnd::kLoginGroundEdges[i + 1], 0.0f), iX, iTop));
        if (!ToScreen(NiPoint3(0.0f, SampleFrontEnd::kLoginGroundEdges[i], 0.0f), iX, iBottom))
            iBottom = static_cast<int32_t>(m_uiH); // below the screen's foot
        iBottom = std::min(iBottom, static_cast<int32_t>(m_uiH));
        ASSERT_GT(iBottom - iTop, 12);
        ExpectColour(340, iTop + 3, 80, iBottom - iTop - 6, Rgb(SampleFrontEnd::kLoginGroundColours[i]), "a ground band",
                     4);
    }
    ExpectColour(0, static_cast<int32_t>(m_uiH) - 2, static_cast<int32_t>(m_uiW), 2,
                 Rgb(SampleFrontEnd::kLoginGroundColours[0]), "the screen's last rows", 4);
}

TEST_F(LoginSceneGLTest, CastersAreShadedFiguresWithDarkerShadowsOnTheGroundBelowThem)
{
    EnterPastTheIntro();
    const std::vector<NiAVObject*>& kCasters = m_kState.GetShadowCasters();
    ASSERT_EQ(kCasters.size(), 3u);
    // Three pictures: the scene; without the casters (their shadows stay); without the shadows.
    const std::vector<uint32_t> kScene = DrawScene();
    for (NiAVObject* pkCaster : kCasters)
        pkCaster->SetAppCulled(true);
    const std::vector<uint32_t> kShadows = DrawScene();
    for (const NiRefPtr<ShadowDecal>& spProbe : m_kState.GetShadowProbes())
        spProbe->GetRoot()->SetAppCulled(true);
    const std::vector<uint32_t> kBare = DrawScene();
    ASSERT_EQ(kScene.size(), size_t(m_uiW) * m_uiH);

    // Each caster's share of the screen: the columns nearer its centre than the others'.
    int32_t aiCentre[3] = {};
    for (size_t i = 0; i < 3; ++i)
    {
        int32_t iY = 0;
        ASSERT_TRUE(ToScreen(kCasters[i]->GetWorldBound().m_kCenter, aiCentre[i], iY)) << i;
    }
    ASSERT_LT(aiCentre[0], aiCentre[1]);
    ASSERT_LT(aiCentre[1], aiCentre[2]);
    const int32_t aiFrom[3] = {0, (aiCentre[0] + aiCentre[1]) / 2, (aiCentre[1] + aiCentre[2]) / 2};
    const int32_t aiTo[3] = {aiFrom[1], aiFrom[2], static_cast<int32_t>(m_uiW)};
    const auto At = [this](const std::vector<uint32_t>& kImage, int32_t x, int32_t y) {
        return kImage[size_t(y) * m_uiW + size_t(x)];
    };

    struct Area
    {
        int32_t iX0 = INT32_MAX, iY0 = INT32_MAX, iX1 = -1, iY1 = -1;
        uint32_t uiCount = 0;
        int64_t iRowSum = 0;
        void Add(int32_t x, int32_t y)
        {
            iX0 = std::min(iX0, x);
            iY0 = std::min(iY0, y);
            iX1 = std::max(iX1, x);
            iY1 = std::max(iY1, y);
            ++uiCount;
            iRowSum += y;
        }
        int32_t Width() const { return iX1 - iX0 + 1; }
        int32_t Height() const { return iY1 - iY0 + 1; }
    };
    Area akFigures[3];
    Area akShadows[3];
    uint32_t auiShadowSeen[3] = {};
    for (size_t i = 0; i < 3; ++i)
        for (int32_t y = 0; y < static_cast<int32_t>(m_uiH); ++y)
            for (int32_t x = aiFrom[i]; x < aiTo[i]; ++x)
            {
                const uint32_t uiScene = At(kScene, x, y);
                const uint32_t uiShadow = At(kShadows, x, y);
                const uint32_t uiBare = At(kBare, x, y);
                if (uiScene != uiShadow)
                    akFigures[i].Add(x, y);
                // A shadow: the ground at less than half its brightness.
                if (IsGroundGreen(uiBare) && Brightness(uiShadow) * 2 < Brightness(uiBare))
                {
                    akShadows[i].Add(x, y);
                    auiShadowSeen[i] += uiScene == uiShadow ? 1 : 0;
                }
            }

    const char* const apcNames[3] = {"dragon", "cat", "ball"};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(apcNames[i]);
        const Area& kFigure = akFigures[i];
        const Area& kShadow = akShadows[i];
        // A figure of some size, not a filled box: no more than three quarters of its box.
        ASSERT_GT(kFigure.uiCount, 1500u);
        EXPECT_GT(kFigure.Width(), 60);
        EXPECT_GT(kFigure.Height(), 50);
        EXPECT_LT(kFigure.uiCount * 100, uint32_t(kFigure.Width() * kFigure.Height()) * 80);
        // Shaded: its light and its dark sides far apart.
        int32_t iLightest = 0, iDarkest = 3 * 255;
        for (int32_t y = kFigure.iY0; y <= kFigure.iY1; ++y)
            for (int32_t x = kFigure.iX0; x <= kFigure.iX1; ++x)
                if (At(kScene, x, y) != At(kShadows, x, y))
                {
                    iLightest = std::max(iLightest, Brightness(At(kScene, x, y)));
                    iDarkest = std::min(iDarkest, Brightness(At(kScene, x, y)));
                }
        EXPECT_GT(iLightest - iDarkest, 150);
        // Its shadow: a dark patch of the ground around its feet, lower on the screen than the
        // figure's middle, under it (its middle column within the figure's columns), and partly in
        // sight in front of it.
        ASSERT_GT(kShadow.uiCount, 400u);
        EXPECT_GT(kShadow.iRowSum / kShadow.uiCount, (kFigure.iY0 + kFigure.iY1) / 2);
        EXPECT_GT(kShadow.iY1, kFigure.iY1);
        const int32_t iShadowMiddle = (kShadow.iX0 + kShadow.iX1) / 2;
        EXPECT_GE(iShadowMiddle, kFigure.iX0);
        EXPECT_LE(iShadowMiddle, kFigure.iX1);
        EXPECT_GT(auiShadowSeen[i], 150u);
    }

    // The dragon: its head and its wings reach beyond its body's box (the box of the body's
    // points on the screen): the head to the left, the wings above.
    NiAVObject* pkBodyObject = static_cast<NiNode*>(kCasters[0])->FindObjectByName("DragonBody");
    auto* pkBody = dynamic_cast<NiTriShape*>(pkBodyObject);
    ASSERT_NE(pkBody, nullptr);
    Area kBodyBox;
    const NiGeometryData* pkBodyData = pkBody->GetModelData();
    for (uint32_t v = 0; v < pkBodyData->GetVertexCount(); ++v)
    {
        const NiPoint3 kWorld = pkBody->GetWorldRotate()
                                    .TimesPoint(pkBodyData->GetVertices()[v].Scale(pkBody->GetWorldScale()))
                                    .Add(pkBody->GetWorldTranslate());
        int32_t x = 0, y = 0;
        ASSERT_TRUE(ToScreen(kWorld, x, y));
        kBodyBox.Add(x, y);
    }
    uint32_t uiLeftOfBody = 0, uiAboveBody = 0;
    for (int32_t y = akFigures[0].iY0; y <= akFigures[0].iY1; ++y)
        for (int32_t x = akFigures[0].iX0; x <= akFigures[0].iX1; ++x)
            if (At(kScene, x, y) != At(kShadows, x, y))
            {
                uiLeftOfBody += x < kBodyBox.iX0 - 4 ? 1 : 0;
                uiAboveBody += y < kBodyBox.iY0 - 4 ? 1 : 0;
            }
    EXPECT_GT(uiLeftOfBody, 300u) << "the head and neck";
    EXPECT_GT(uiAboveBody, 500u) << "the wings";

    // The ball: round, so the corners of its box show the ground; lit from the upper left, so
    // that side is brighter than the lower right.
    const Area& kBall = akFigures[2];
    const int32_t iCorner = kBall.Width() / 8;
    for (const auto& [iCx, iCy] : {std::pair<int32_t, int32_t>{kBall.iX0, kBall.iY0},
                                   {kBall.iX1 - iCorner + 1, kBall.iY0},
                                   {kBall.iX0, kBall.iY1 - iCorner + 1},
                                   {kBall.iX1 - iCorner + 1, kBall.iY1 - iCorner + 1}})
        for (int32_t y = iCy; y < iCy + iCorner; ++y)
            for (int32_t x = iCx; x < iCx + iCorner; ++x)
                EXPECT_TRUE(At(kScene, x, y) == At(kShadows, x, y) && IsGroundGreen(At(kScene, x, y)))
                    << "ball box corner (" << x << ", " << y << ")";
    const auto QuarterBrightness = [&](int32_t iX0, int32_t iY0) {
        int64_t iSum = 0, iCount = 0;
        for (int32_t y = iY0; y < iY0 + kBall.Height() / 2; ++y)
            for (int32_t x = iX0; x < iX0 + kBall.Width() / 2; ++x)
                if (At(kScene, x, y) != At(kShadows, x, y))
                {
                    iSum += Brightness(At(kScene, x, y));
                    ++iCount;
                }
        return iCount == 0 ? 0 : iSum / iCount;
    };
    EXPECT_GT(QuarterBrightness(kBall.iX0, kBall.iY0),
              QuarterBrightness(kBall.iX0 + kBall.Width() / 2, kBall.iY0 + kBall.Height() / 2) + 60);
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

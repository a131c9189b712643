// HUD windows drawn from their sample scenes by the renderer over the offscreen OpenGL device and
// read back pixel by pixel: the block list's grey marked row and white names, the kingdom quest
// timer's red last minutes, the help window's panel and title, and the announcement lines fading
// out.
#include "client/app/helpers/ResourcePaths.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/characters/SampleCharacters.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SampleIconSheets.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/controls/AbStateIconBut.h"
#include "client/windows/announce/AnnounceTextNode.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/chat/SysMsgDisplayWin.h"
#include "client/windows/help/HelpWin.h"
#include "client/windows/hud/StatusbuffOwner.h"
#include "client/windows/hud/StatusbuffWin.h"
#include "client/windows/kingdom/KQuestTimeWin.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"
#include "client/windows/map/MapIcon.h"
#include "client/windows/map/FullMapOwner.h"
#include "client/windows/map/FullMapWin.h"
#include "client/windows/map/MiniMapOwner.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/SampleIcons.h"
#include "client/windows/sample/map/SampleScanEffect.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/world/mask/MaskShader.h"
#include "client/world/mask/TextureWin.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace d3d9;

namespace hudrendergl
{
constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 320;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}
uint32_t TextureColour(uint32_t i)
{
    return Rgb(i * 10, 100, 200 - i * 5);
}
bool IsRed(uint32_t p)
{
    return (p >> 16) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
}
bool IsWhite(uint32_t p)
{
    return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
}
bool IsGrey(uint32_t p)
{
    const uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 100 && r < 150 && g > 100 && g < 150 && b > 100 && b < 150;
}
bool IsYellow(uint32_t p)
{
    return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60;
}
bool IsMagenta(uint32_t p)
{
    return (p >> 16) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) > 200;
}

class NullKingdomOwner : public KingdomQuestOwner
{
public:
    void PrintSystemMessage(const char*) override {}
    void PlayUiSound(int32_t) override {}
};
class NullBlockListOwner : public BlockListOwner
{
public:
    void SendRequest(const WindowRequest&) override {}
    void CloseBlockListWin() override {}
};
class NullHelpOwner : public HelpWinOwner
{
public:
    void CloseHelpWin() override {}
    void GetMainWindowOrigin(int32_t& riX, int32_t& riY) const override { riX = riY = 0; }
};

class FixedBuffOwner : public StatusbuffOwner
{
public:
    void GetMainCharAbStates(std::vector<StatusbuffState>& rkOut) override { rkOut = m_kStates; }
    void StoreBuffWindowPosition(uint32_t, float, float) override {}
    void StoreBuffBoxSize(uint32_t, uint16_t, uint16_t) override {}
    std::vector<StatusbuffState> m_kStates;
};

class HudRenderTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        SetUiTextMeasurer(nullptr, nullptr, nullptr);
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        ASSERT_TRUE(Ui().Init());
        Ui().SetMouse(m_spMouse.get());
        ReleaseTexturesAndFont();
        MakeTexturesAndFont();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        KingdomQuestTimeLeft() = 0;
        // The game's shaders (the mini map's picture is drawn through the mask shader).
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
    }
    void TearDown() override
    {
        ReleaseMaskShaders();
        if (ShaderFactory::GetInstance() != nullptr)
        {
            ShaderFactory::GetInstance()->RemoveAllShaders();
            ShaderFactory::GetInstance()->RemoveAllLibraries();
        }
        KingdomQuestTimeLeft() = 0;
        Ui().Release();
        ReleaseAllPopupMenus();
        ReleaseTexturesAndFont();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        WindowTest::TearDown();
    }
    std::vector<uint32_t> Draw(int iFrames = 2, float fStep = 0.25f)
    {
        for (int i = 0; i < iFrames; ++i)
        {
            m_fNow += fStep;
            SetTestWindowClock(m_fNow, fStep);
            Ui().SetPointer(kWidth - 1, kHeight - 1);
            Ui().Update(m_fNow);
        }
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        Ui().Render(m_spRenderer.get());
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return windowtest::ReadFrontBuffer(m_spRenderer.get(), kWidth, kHeight);
    }
    // Pixels of the window-relative rectangle [x0, x1) x [y0, y1) that pass the test.
    static uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                          const std::function<bool(uint32_t)>& kTest, int32_t iLeft = kLeft, int32_t iTop = kTop)
    {
        uint32_t uiCount = 0;
        for (int32_t y = std::max(0, iTop + iY0); y < std::min<int32_t>(kHeight, iTop + iY1); ++y)
            for (int32_t x = std::max(0, iLeft + iX0); x < std::min<int32_t>(kWidth, iLeft + iX1); ++x)
                if (kTest(kPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]))
                    ++uiCount;
        return uiCount;
    }

    ImageConverterScope m_kConverter;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    float m_fNow = 100.0f;
};

TEST_F(HudRenderTest, BlockListDrawsMarkedNamesGreyAndOthersWhite)
{
    NullBlockListOwner kGame;
    BlockListWin* pkWin = CreateBlockListWin(nullptr, &kGame);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(kLeft, kTop);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    std::vector<uint8_t> kMessage = {2, 0};
    PutNameField(kMessage, "Amy");
    kMessage.push_back(0);
    kMessage.push_back(1);
    PutNameField(kMessage, "Bob");
    kMessage.push_back(0);
    kMessage.push_back(0);
    ASSERT_TRUE(pkWin->ApplyFullList(kMessage));
    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
    // The frame shows texture 4 at a corner nothing covers.
    EXPECT_EQ(kPixels[(kTop + 214) * kWidth + kLeft + 2], TextureColour(4));
    // Row 0 (the marked name, sorted first): grey glyphs and no white; row 1: white glyphs (the
    // rows are 14 pixels high, from 27 and 41).
    EXPECT_GT(Count(kPixels, 10, 26, 170, 41, IsGrey), 0u);
    EXPECT_EQ(Count(kPixels, 10, 26, 170, 41, IsWhite), 0u);
    EXPECT_GT(Count(kPixels, 10, 41, 170, 57, IsWhite), 0u);
    EXPECT_EQ(Count(kPixels, 10, 41, 170, 57, IsGrey), 0u);
    // Rows below the names show no glyphs.
    EXPECT_EQ(Count(kPixels, 10, 58, 170, 180, [](uint32_t p) { return IsWhite(p) || IsGrey(p); }), 0u);
}

// A list row's text lies wholly inside its row and is centred in it: the ink of the grey name
// (row 0) and of the white one (row 1) stays within each row's rectangle, and the middle of each
// name's ink lies within two pixels of its row's middle (the text once sat half a row too low,
// its lower half cut off by the row).
TEST_F(HudRenderTest, ListRowTextLiesWhollyInsideItsRowAndCentred)
{
    NullBlockListOwner kGame;
    BlockListWin* pkWin = CreateBlockListWin(nullptr, &kGame);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(kLeft, kTop);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    std::vector<uint8_t> kMessage = {2, 0};
    PutNameField(kMessage, "Amy");
    kMessage.push_back(0);
    kMessage.push_back(1);
    PutNameField(kMessage, "Bob");
    kMessage.push_back(0);
    kMessage.push_back(0);
    ASSERT_TRUE(pkWin->ApplyFullList(kMessage));
    SlideListWin* pkList = pkWin->GetListBox();
    ASSERT_NE(pkList, nullptr);
    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
    UiRect kListRect;
    pkList->GetScreenRect(kListRect);
    const std::function<bool(uint32_t)> kInks[] = {IsGrey, IsWhite};
    for (uint32_t uiSlot = 0; uiSlot < 2; ++uiSlot)
    {
        ListRowBut* pkRow = pkList->GetRowButton(uiSlot);
        ASSERT_NE(pkRow, nullptr);
        UiRect kRow;
        pkRow->GetScreenRect(kRow);
        uint32_t uiInside = 0;
        uint32_t uiOutside = 0;
        int64_t iSumY = 0;
        // The list's whole width, from a row above the first to a row below the second.
        for (int32_t y = std::max(0, kListRect.m_iTop); y <= std::min<int32_t>(kHeight - 1, kListRect.m_iBottom); ++y)
            for (int32_t x = std::max(0, kListRect.m_iLeft); x <= std::min<int32_t>(kWidth - 1, kListRect.m_iRight); ++x)
            {
                if (!kInks[uiSlot](kPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]))
                    continue;
                if (y >= kRow.m_iTop && y <= kRow.m_iBottom && x >= kRow.m_iLeft && x <= kRow.m_iRight)
                {
                    ++uiInside;
                    iSumY += y;
                }
                else
                    ++uiOutside;
            }
        EXPECT_GT(uiInside, 10u) << "row " << uiSlot << "'s name is drawn";
        EXPECT_EQ(uiOutside, 0u) << "row " << uiSlot << "'s ink outside its row " << kRow.m_iTop << ".." << kRow.m_iBottom;
        if (uiInside == 0)
            continue;
        const double dInkMiddle = static_cast<double>(iSumY) / uiInside;
        const double dRowMiddle = (kRow.m_iTop + kRow.m_iBottom) / 2.0;
        EXPECT_NEAR(dInkMiddle, dRowMiddle, 2.0) << "row " << uiSlot << " (" << kRow.m_iTop << ".." << kRow.m_iBottom << ")";
    }
}

TEST_F(HudRenderTest, KingdomQuestTimerTurnsRedInTheLastFiveMinutes)
{
    NullKingdomOwner kGame;
    KQuestTimeWin* pkWin = CreateKQuestTimeWin(nullptr, &kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    pkWin->StartCountdown(401);
    std::vector<uint32_t> kPixels = Draw(4, 0.25f);  // one tick: 06:40
    ASSERT_TRUE(pkWin->IsVisible());
    EXPECT_GT(Count(kPixels, 48, 10, 152, 38, IsWhite), 0u);
    EXPECT_EQ(Count(kPixels, 48, 10, 152, 38, IsRed), 0u);
    EXPECT_EQ(kPixels[(kTop + 60) * kWidth + kLeft + 150], TextureColour(4)) << "the frame below the panels";
    // No life marks are shown: their strip shows the frame only.
    EXPECT_EQ(Count(kPixels, 4, 44, 100, 60, [](uint32_t p) { return p != TextureColour(4); }), 0u);

    pkWin->StartCountdown(251);
    kPixels = Draw(4, 0.25f);
    EXPECT_GT(Count(kPixels, 48, 10, 152, 38, IsRed), 0u);
    EXPECT_EQ(Count(kPixels, 48, 10, 152, 38, IsWhite), 0u);
}

TEST_F(HudRenderTest, HelpWindowDrawsItsPanelAndYellowTitle)
{
    hudtest::ProgramFolder kTexts;
    hudtest::LoadTexts(kTexts.Root(), {{HelpWin::kTitleKey, "Guide"}});
    NullHelpOwner kGame;
    HelpWin* pkWin = CreateHelpWin(nullptr, &kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));  // centred on the screen
    const int32_t iLeft = pkWin->GetX();
    const int32_t iTop = pkWin->GetY();
    const std::vector<uint32_t> kPixels = Draw();
    // The panel (10, 24)-(290, 230): its word on the guide in white inside an 8-pixel margin (no
    // web control here: web pages cannot be shown), only the frame's colour in the margin.
    const auto NotFrame = [](uint32_t p) { return p != TextureColour(4); };
    EXPECT_EQ(Count(kPixels, 12, 30, 18, 228, NotFrame, iLeft, iTop), 0u);
    EXPECT_EQ(Count(kPixels, 282, 30, 288, 228, NotFrame, iLeft, iTop), 0u);
    EXPECT_GT(Count(kPixels, 18, 32, 282, 222, IsWhite, iLeft, iTop), 40u);
    // The title's glyphs are yellow; left of the title strip only the frame.
    EXPECT_GT(Count(kPixels, 20, 2, 260, 18, IsYellow, iLeft, iTop), 0u);
    EXPECT_EQ(kPixels[static_cast<size_t>(iTop + 10) * kWidth + static_cast<size_t>(iLeft + 5)], TextureColour(4));
    hudtest::ReleaseTexts();
}

TEST_F(HudRenderTest, AnnouncementLinesShowThenFadeOut)
{
    AnnounceWin* pkWin = CreateAnnounceWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    pkWin->Show("Castle gates open", 0, 0, 0, false, 1.0f);
    std::vector<uint32_t> kPixels = Draw(1, 0.1f);
    // ColorInfo is not loaded: the line is magenta, in the bottom row only.
    const int32_t iRowTop = pkWin->GetRow(2)->GetRect().m_iTop;
    EXPECT_GT(Count(kPixels, 0, iRowTop, 500, iRowTop + 14, IsMagenta), 0u);
    EXPECT_EQ(Count(kPixels, 0, -2, 500, iRowTop, IsMagenta), 0u);
    kPixels = Draw(8, 0.25f);  // 1 s shown, then the half-second fade
    EXPECT_EQ(Count(kPixels, 0, -2, 500, 45, [](uint32_t p) { return p != 0; }), 0u);
}

namespace
{
// The mini map over the whole of a 512 x 512 map picture: a map unit a pixel, bounds 0..511.
void ShowWholePicture(MiniMapWin* pkWin, NiTexture* pkPicture)
{
    pkWin->SetMapScale(1.0f);
    pkWin->SetMapBounds(0, 0, 511, 511);
    pkWin->SetMapTexture(pkPicture);
}

// The view rows of states 0 to 9 name the sheet "Buffs" with cell 0 (icon cell u32 at 34, sheet
// 32 bytes at 38); the table is loaded from the folder.
bool LoadBuffViews(const std::string& kFolder)
{
    DataTableWriter kViews(AbStateViewTable::kLayoutId);
    for (uint16_t i = 0; i < 10; ++i)
        if (!kViews.AddRow(TableRowBuilder().PutU16(i).PutZeros(32).PutU32(0).PutText("Buffs", 32).PutZeros(457)))
            return false;
    const std::string kPath = os::WithTrailingSeparator(kFolder) + AbStateViewTable::kFileName;
    return kViews.WriteFile(kPath.c_str()) && AbStateViewTable::Load(kPath.c_str());
}
NiTexture* BuffSheet(const char* pcName)
{
    return std::string(pcName) == "Buffs" ? windowtest::TextureOf(90) : nullptr;
}
bool IsGreen(uint32_t p)
{
    return p == 0x00FF00;
}
}  // namespace

TEST_F(HudRenderTest, BuffWindowDrawsItsIconsInRowsAndTintsRedOnlyWhileStatesOverflow)
{
    ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
    windowtest::Textures()[90] = MakeTexture(16, 16, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{0, 255, 0, 255};
    });
    ASSERT_TRUE(LoadBuffViews(m_kDir));
    SetUiIconSheetSource(&BuffSheet);
    FixedBuffOwner kGame;
    StatusbuffWin* pkWin = CreateStatusbuffWin(nullptr, &kGame, 0);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    pkWin->SetBoxSize(100, 40);
    pkWin->LayoutIcons(5, 2);
    for (int32_t i = 0; i < 10; ++i)
    {
        StatusbuffState kState;
        kState.iStateIndex = i;
        kState.bHasView = kState.bShown = true;
        kState.uiGroup = 1;
        kGame.m_kStates.push_back(kState);
    }
    std::vector<uint32_t> kPixels = Draw(1, 0.1f);
    // Two rows of five 16 x 16 icons from (22, 2), 20 pixels apart, over their slot backgrounds.
    EXPECT_EQ(Count(kPixels, 22, 2, 38, 18, IsGreen), 256u);
    EXPECT_EQ(Count(kPixels, 102, 22, 118, 38, IsGreen), 256u);
    EXPECT_EQ(Count(kPixels, 0, 0, 480, 300, IsGreen), 10u * 256u);
    EXPECT_EQ(kPixels[static_cast<size_t>(kTop + 21) * kWidth + kLeft + 21], TextureColour(4)) << "a background";
    // Right of the slots: the 442 x 20 frame in texture 4's colour, nothing below it.
    EXPECT_EQ(Count(kPixels, 120, 0, 442, 20, [](uint32_t p) { return p != TextureColour(4); }), 0u);
    EXPECT_EQ(Count(kPixels, 120, 20, 480, 100, [](uint32_t p) { return p != 0; }), 0u);

    // An eleventh buff: the frame inside its one-pixel border is covered at half alpha by texture 4
    // through the red material, (40, 0, 0) over (40, 100, 180); the icons stay.
    kGame.m_kStates.push_back(kGame.m_kStates.back());
    kPixels = Draw(1, 0.1f);
    const auto IsTinted = [](uint32_t p) {
        const uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return r > 32 && r < 48 && g > 42 && g < 58 && b > 82 && b < 98;
    };
    EXPECT_EQ(Count(kPixels, 120, 1, 441, 19, IsTinted), 321u * 18u);
    EXPECT_EQ(kPixels[static_cast<size_t>(kTop) * kWidth + kLeft + 200], TextureColour(4));
    EXPECT_EQ(Count(kPixels, 0, 0, 480, 300, IsGreen), 10u * 256u);

    kGame.m_kStates.pop_back();
    kPixels = Draw(1, 0.1f);
    EXPECT_EQ(Count(kPixels, 0, 0, 442, 20, IsTinted), 0u);
    AbStateViewTable::Release();
    SetUiIconSheetSource(nullptr);
}

namespace
{
NiRefPtr<NiSourceTexture>& SampleStateSheet()
{
    static NiRefPtr<NiSourceTexture> s_spSheet;
    return s_spSheet;
}
NiTexture* SampleStateSheetOf(const char* pcName)
{
    return std::string(pcName) == kSampleStateIconSheet ? SampleStateSheet().get() : nullptr;
}
}  // namespace

TEST_F(HudRenderTest, TheSampleHasteStunAndShieldStatesDrawTheirOwnPicturesInTheBuffWindow)
{
    // The sample data set's abnormal states and the sample state sheet (ARGB, 16 x 16 cells).
    ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
    ASSERT_TRUE(WriteSampleCharacterTables(m_kDir));
    const std::string kData = os::WithTrailingSeparator(m_kDir);
    ASSERT_TRUE(AbStateViewTable::Load((kData + AbStateViewTable::kFileName).c_str()));
    const std::vector<uint32_t> kSheet = PaintSampleIconSheet(kSampleStateIconSheet);
    ASSERT_EQ(kSheet.size(), 128u * 128u);
    SampleStateSheet() = MakeTexture(128, 128, [&](uint32_t x, uint32_t y) {
        const uint32_t p = kSheet[y * 128 + x];
        return std::array<uint8_t, 4>{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
    });
    SetUiIconSheetSource(&SampleStateSheetOf);
    FixedBuffOwner kGame;
    StatusbuffWin* pkWin = CreateStatusbuffWin(nullptr, &kGame, 0);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    pkWin->SetBoxSize(100, 40);
    pkWin->LayoutIcons(5, 2);
    // The own character under haste, stun and the shield (rows 1, 2 and 6).
    for (const uint16_t usRow : {1, 2, 6})
    {
        StatusbuffState kState;
        kState.iStateIndex = usRow;
        kState.bHasView = kState.bShown = true;
        kState.uiGroup = 1;
        kGame.m_kStates.push_back(kState);
    }
    const std::vector<uint32_t> kPixels = Draw(1, 0.1f);
    // Slot i of the first row at (22 + 20 i, 2) shows cell c of the sheet pixel for pixel.
    const auto Near = [](uint32_t a, uint32_t b) {
        for (int iShift : {0, 8, 16})
            if (std::abs(int((a >> iShift) & 0xFF) - int((b >> iShift) & 0xFF)) > 6)
                return false;
        return true;
    };
    const int32_t aiCells[] = {kSampleHasteIcon, kSampleStunIcon, kSampleShieldIcon};
    for (uint32_t i = 0; i < std::size(aiCells); ++i)
    {
        SCOPED_TRACE(i);
        const uint32_t uiCellX = uint32_t(aiCells[i]) % kSampleStateIconColumns * kSampleStateIconCell;
        const uint32_t uiCellY = uint32_t(aiCells[i]) / kSampleStateIconColumns * kSampleStateIconCell;
        const int32_t iSlotX = kLeft + 22 + 20 * static_cast<int32_t>(i);
        const int32_t iSlotY = kTop + 2;
        uint32_t uiWrong = 0;
        std::set<uint32_t> kColours;
        for (uint32_t y = 0; y < kSampleStateIconCell; ++y)
            for (uint32_t x = 0; x < kSampleStateIconCell; ++x)
            {
                const uint32_t p = kSheet[(uiCellY + y) * 128 + uiCellX + x];
                ASSERT_EQ(p >> 24, 0xFFu);
                const uint32_t uiHave =
                    kPixels[static_cast<size_t>(iSlotY + static_cast<int32_t>(y)) * kWidth + iSlotX + x];
                kColours.insert(uiHave);
                if (!Near(uiHave, p & 0xFFFFFF) && uiWrong++ == 0)
                    ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << "): 0x" << std::hex << uiHave
                                  << " instead of the icon's 0x" << (p & 0xFFFFFF);
            }
        EXPECT_EQ(uiWrong, 0u);
        EXPECT_GE(kColours.size(), 6u) << "a picture, not a flat box";
    }
    AbStateViewTable::Release();
    SetUiIconSheetSource(nullptr);
    SampleStateSheet() = nullptr;
}
namespace
{
class FixedMapOwner : public MiniMapOwner
{
public:
    bool FindCharacter(uint16_t usHandle, MapCharacter& rkOut) override
    {
        if (usHandle != 1)
            return false;
        rkOut = m_kNpc;
        return true;
    }
    bool FindCharacterByName16(const char*, MapCharacter&) override { return false; }
    bool GetMainCharacter(MapCharacter& rkOut) override
    {
        rkOut = m_kMain;
        return true;
    }
    bool ReadPartyMember(const void*, MapPartyMember&) override { return false; }
    uint32_t GetMainCharGuildId() override { return 0; }
    bool GetGuildTournamentSides(uint32_t&, uint32_t&) override { return false; }
    bool GetGuildTournamentEntryValue(uint8_t&) override { return false; }
    std::string GetCurrentMapTitle() override { return ""; }
    bool GetCurrentMapView(bool&, bool&) override { return false; }
    void OpenKingdomQuestWin() override {}
    void TogglePartyMatchingWin() override {}
    void SendRequest(const WindowRequest&) override {}
    MapCharacter m_kMain;
    MapCharacter m_kNpc;
};
uint32_t Channel(uint32_t p, int iShift)
{
    return (p >> iShift) & 0xFF;
}
// The quadrants of the sample map picture: north-west red, north-east green, south-west blue,
// south-east yellow.
char Quadrant(uint32_t p)
{
    const bool bR = Channel(p, 16) > 200;
    const bool bG = Channel(p, 8) > 200;
    const bool bB = Channel(p, 0) > 200;
    if (bR && !bG && !bB)
        return 'R';
    if (!bR && bG && !bB)
        return 'G';
    if (!bR && !bG && bB)
        return 'B';
    if (bR && bG && !bB)
        return 'Y';
    return '?';
}
}  // namespace

TEST_F(HudRenderTest, MiniMapShowsTheMapNorthUpAroundThePlayerWithIconsOnlyInsideTheCircle)
{
    ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
    // Interface pictures with a 4-texel opaque border and a clear middle, so the map shows
    // through the view's frame pictures.
    windowtest::Textures()[4] = MakeTexture(32, 32, [](uint32_t x, uint32_t y) {
        const bool bBorder = x < 4 || y < 4 || x >= 28 || y >= 28;
        return std::array<uint8_t, 4>{40, 100, 180, static_cast<uint8_t>(bBorder ? 255 : 0)};
    });
    NiRefPtr<NiSourceTexture> spMap = MakeTexture(512, 512, [](uint32_t x, uint32_t y) {
        if (y < 256)
            return x < 256 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 255, 0, 255};
        return x < 256 ? std::array<uint8_t, 4>{0, 0, 255, 255} : std::array<uint8_t, 4>{255, 255, 0, 255};
    });
    FixedMapOwner kGame;
    kGame.m_kMain.fX = kGame.m_kMain.fY = 256.0f * 50.0f;
    kGame.m_kNpc.bShown = kGame.m_kNpc.bIsNpc = kGame.m_kNpc.bHasViewRow = true;
    kGame.m_kNpc.fX = kGame.m_kMain.fX + 10.0f * 50.0f;  // 25 pixels east
    kGame.m_kNpc.fY = kGame.m_kMain.fY;
    MiniMapWin* pkWin = CreateMiniMapWin(nullptr, &kGame);
    ASSERT_NE(pkWin, nullptr);
    ShowWholePicture(pkWin, spMap.get());
    pkWin->SetZoomAllowed(true);
    std::vector<uint8_t> kSpawn(1 + MiniMapWin::kSpawnEntryBytes, 0);
    kSpawn[0] = 1;
    kSpawn[1] = 1;
    pkWin->AddNpcIcons(kSpawn);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    const auto At = [&](const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) {
        return kPixels[static_cast<size_t>(kTop + iY) * kWidth + static_cast<size_t>(kLeft + iX)];
    };
    const auto IsFrame = [](uint32_t p) { return p == TextureColour(4); };

    // The view's centre is (67, 84): the four quadrants meet there, north up.
    std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(Quadrant(At(kPixels, 47, 64)), 'R');
    EXPECT_EQ(Quadrant(At(kPixels, 87, 64)), 'G');
    EXPECT_EQ(Quadrant(At(kPixels, 47, 104)), 'B');
    EXPECT_EQ(Quadrant(At(kPixels, 87, 104)), 'Y');
    // The NPC's 8-pixel picture (a one-pixel ring here) is centred 25 pixels east of the centre.
    EXPECT_GT(Count(kPixels, 87, 79, 96, 88, IsFrame), 20u);
    EXPECT_EQ(Count(kPixels, 97, 64, 112, 104, IsFrame), 0u);

    // The player 10 units east: the map's middle line moves 25 pixels west when zoomed in, and
    // 10 / 0.7 pixels zoomed out. The NPC 18 units east of the player (45 pixels) lies inside the
    // square view but outside its circle: not drawn.
    kGame.m_kMain.fX += 10.0f * 50.0f;
    kGame.m_kNpc.fX += 18.0f * 50.0f;
    kPixels = Draw();
    EXPECT_EQ(Quadrant(At(kPixels, 67 - 30, 64)), 'R');
    EXPECT_EQ(Quadrant(At(kPixels, 67 - 20, 64)), 'G');
    // (Inside the round picture: the frame under its corners shows there.)
    EXPECT_EQ(Count(kPixels, 100, 79, 115, 90, IsFrame), 0u) << "no NPC picture outside the circle";
    pkWin->OnEvent5(MiniMapWin::CMD_ZOOM_OUT, 0);
    kPixels = Draw();
    EXPECT_EQ(Quadrant(At(kPixels, 67 - 17, 64)), 'R');
    EXPECT_EQ(Quadrant(At(kPixels, 67 - 11, 64)), 'G');
    EXPECT_EQ(Quadrant(At(kPixels, 67 - 11, 104)), 'Y');
}

// The sample scene's map geometry carries a disc as its dark map and the mask shader draws the
// picture through it: the view's corners show nothing of the map, its middle and the points 30
// pixels from the centre show it.
TEST_F(HudRenderTest, TheMiniMapsPictureIsCutRoundByTheMaskOfItsScene)
{
    ASSERT_TRUE(WriteSampleHudScenes(m_kDir));
    windowtest::Textures()[4] = MakeTexture(32, 32, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{0, 0, 0, 0};
    });
    NiRefPtr<NiSourceTexture> spMap = MakeTexture(512, 512, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{255, 0, 255, 255};
    });
    FixedMapOwner kGame;
    kGame.m_kMain.fX = kGame.m_kMain.fY = 256.0f * 50.0f;
    MiniMapWin* pkWin = CreateMiniMapWin(nullptr, &kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetMapImage(), nullptr);
    EXPECT_EQ(pkWin->GetMapImage()->GetWidth(), 100);
    EXPECT_EQ(pkWin->GetMapImage()->GetHeight(), 100);
    ShowWholePicture(pkWin, spMap.get());
    pkWin->SetZoomAllowed(true);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    const std::vector<uint32_t> kPixels = Draw();
    const auto At = [&](int32_t iX, int32_t iY) {
        return kPixels[static_cast<size_t>(kTop + iY) * kWidth + static_cast<size_t>(kLeft + iX)];
    };
    // The picture's square is (17, 34)-(117, 134), its centre (67, 84).
    const struct
    {
        int32_t iX, iY;
        bool bMap;
    } kPoints[] = {{67, 84, true},  {37, 84, true},  {97, 84, true},  {67, 54, true},   {67, 114, true},
                   {19, 36, false}, {115, 36, false}, {19, 132, false}, {115, 132, false}, {26, 43, false}};
    for (const auto& kPoint : kPoints)
        EXPECT_EQ(IsMagenta(At(kPoint.iX, kPoint.iY)), kPoint.bMap)
            << kPoint.iX << ", " << kPoint.iY << ": " << std::hex << At(kPoint.iX, kPoint.iY);
    // Nothing of the map outside the picture's square either.
    EXPECT_EQ(Count(kPixels, 0, 0, 160, 34, IsMagenta), 0u);
    EXPECT_EQ(Count(kPixels, 117, 0, 160, 180, IsMagenta), 0u);
    // The disc: about pi 50^2 of the 100 x 100 square.
    const uint32_t uiDisc = Count(kPixels, 17, 34, 117, 134, IsMagenta);
    EXPECT_GT(uiDisc, 7400u);
    EXPECT_LT(uiDisc, 8100u);
}

// The sample set's scan on screen: held, its green sweep and ring are drawn inside the mini map's
// view (none before it plays, none outside the view), and gone once let go after its turn.
TEST_F(HudRenderTest, TheScanSweepsGreenInsideTheMiniMapsView)
{
    ASSERT_TRUE(WriteSampleHudScenes(m_kDir));
    ASSERT_TRUE(sample_map::WriteSampleScanEffect(m_kDir));
    NiRefPtr<NiSourceTexture> spMap =
        MakeTexture(64, 64, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{60, 60, 60, 255}; });
    FixedMapOwner kGame;
    kGame.m_kMain.fX = kGame.m_kMain.fY = 256.0f * 50.0f;
    os::SetModuleFileNameOverride(os::ToGamePath(os::WithTrailingSeparator(m_kDir) + "Marova"));
    ResetResourcePathsForTest();
    MiniMapWin* pkWin = CreateMiniMapWin(nullptr, &kGame);
    os::SetModuleFileNameOverride("");
    ResetResourcePathsForTest();
    ASSERT_NE(pkWin, nullptr);
    ShowWholePicture(pkWin, spMap.get());
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    const auto Green = [](uint32_t p) { return (p >> 16 & 0xFF) < 140 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) < 190; };
    // The view: 100 x 100 at (17, 34) of the window.
    const auto InView = [&](const std::vector<uint32_t>& kPixels) { return Count(kPixels, 17, 34, 117, 134, Green); };
    const auto All = [&](const std::vector<uint32_t>& kPixels) { return Count(kPixels, -kLeft, -kTop, kWidth, kHeight, Green); };
    const std::vector<uint32_t> kBefore = Draw();
    EXPECT_EQ(All(kBefore), 0u);

    SetTestWindowClock(m_fNow, 0.0f);
    pkWin->PlayScanAnimation();
    const std::vector<uint32_t> kFirst = Draw();
    EXPECT_GT(InView(kFirst), 80u) << "the sweep over the view";
    EXPECT_EQ(All(kFirst), InView(kFirst)) << "nothing outside the view";
    // Held past its turn, it goes on (the arm elsewhere: the picture changes).
    const std::vector<uint32_t> kLater = Draw(9, 0.25f);
    EXPECT_GT(InView(kLater), 80u);
    EXPECT_NE(kLater, kFirst);

    pkWin->StopScanAnimation();
    const std::vector<uint32_t> kGone = Draw();
    EXPECT_EQ(All(kGone), 0u) << "let go after its turn: gone";
}

namespace
{
// The mini map's owner with the full map's data: one map "Rou" (bounds 0..511, scale 1: a pixel a
// map unit) and one quest target place with a 60 x 60 unit area.
class FixedFullMapOwner : public FixedMapOwner, public FullMapOwner
{
public:
    std::vector<FullMapViewRow> GetMapViewRows() override
    {
        FullMapViewRow kRow;
        kRow.usId = 1;
        std::memcpy(kRow.acName, "Rou", 3);
        kRow.fScale = 1.0f;
        kRow.iMaxX = kRow.iMaxY = 511;
        kRow.ucListOrder = 1;
        kRow.bHasMapInfo = true;
        kRow.kTitle = "Roumen";
        return {kRow};
    }
    bool GetCurrentMapName(char (&racName)[12]) override
    {
        std::memset(racName, 0, 12);
        std::memcpy(racName, "Rou", 3);
        return true;
    }
    bool LoadOtherMapTexture(const char*) override { return false; }
    NiTexture* GetOtherMapTexture() override { return nullptr; }
    bool GetViewName(uint16_t, std::string&) override { return false; }
    std::vector<QuestTargetPlace> GetQuestTargetPlaces() override
    {
        QuestTargetPlace kPlace;
        kPlace.usQuestId = 3;
        kPlace.usMobId = 30;
        kPlace.akTargets[0] = {30, 1};
        std::memcpy(kPlace.acMap, "Rou", 3);
        kPlace.uiX = 300 * 50;  // picture (300, 512 - 300)
        kPlace.uiY = 300 * 50;
        kPlace.uiWidth = kPlace.uiHeight = 60 * 50;
        return {kPlace};
    }
    bool HasQuestTexts() override { return true; }
    uint32_t GetQuestState(uint16_t) override { return 1; }
    bool IsQuestOpen(uint16_t) override { return true; }
    std::string GetQuestName(uint16_t) override { return "Quest"; }
    bool GetMobName(uint16_t, std::string&) override { return false; }
    std::string BuildMobLine(const QuestTargetPlace&, size_t) override { return ""; }
    std::string BuildItemLine(const QuestTargetPlace&, size_t) override { return ""; }
    std::string BuildLevelLine(const QuestTargetPlace&) override { return ""; }
    std::string BuildExtraLine(const QuestTargetPlace&) override { return ""; }
    std::string BuildTargetText(uint16_t, uint16_t) override { return ""; }
    bool IsTargetPending(uint16_t, uint16_t) override { return true; }
    PgWin* CreateWorldMapWin() override { return nullptr; }
    void ListWheelScroll(SlideListWin*, SlideBarWin*) override {}
};
}  // namespace

TEST_F(HudRenderTest, FullMapDrawsTheWholeMapNorthUpWithTheQuestAreaOfAChosenTarget)
{
    ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
    SetFullMapFactory(&MakeFullMapOfMiniMap);
    NiRefPtr<NiSourceTexture> spMap = MakeTexture(512, 512, [](uint32_t x, uint32_t y) {
        if (y < 256)
            return x < 256 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 255, 0, 255};
        return x < 256 ? std::array<uint8_t, 4>{0, 0, 255, 255} : std::array<uint8_t, 4>{255, 255, 0, 255};
    });
    FixedFullMapOwner kGame;
    kGame.m_kMain.fX = kGame.m_kMain.fY = 64.0f * 50.0f;
    MiniMapWin* pkMini = CreateMiniMapWin(nullptr, &kGame);
    ASSERT_NE(pkMini, nullptr);
    ShowWholePicture(pkMini, spMap.get());
    auto* pkFull = static_cast<FullMapWin*>(pkMini->GetFullMap());
    SetFullMapFactory(nullptr);
    ASSERT_NE(pkFull, nullptr);
    pkFull->RebuildQuestMarks();
    ASSERT_EQ(pkFull->GetQuestAreas().size(), 1u);
    ASSERT_TRUE(Ui().OpenWindow(pkFull));
    // The picture (at (24, 28) in the window) at the screen's corner (kLeft, kTop).
    pkFull->SetPosition(kLeft - 24, kTop - 28);
    const auto At = [&](const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) {
        return kPixels[static_cast<size_t>(kTop + iY) * kWidth + static_cast<size_t>(kLeft + iX)];
    };
    const auto IsArea = [](uint32_t p) { return p == TextureColour(22); };

    // The whole map fills the 512-pixel picture, north up; no area before a target is
    // chosen.
    std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(Quadrant(At(kPixels, 100, 100)), 'R');
    EXPECT_EQ(Quadrant(At(kPixels, 300, 100)), 'G');
    EXPECT_EQ(Quadrant(At(kPixels, 100, 290)), 'B');
    EXPECT_EQ(Quadrant(At(kPixels, 300, 290)), 'Y');
    EXPECT_EQ(Count(kPixels, 250, 160, 350, 270, IsArea), 0u);

    // The target's line chosen: its 60 x 60 area centred on (300, 212), with the quest's ball
    // drawn over the middle.
    pkFull->ShowQuestMarks(3, 30);
    kPixels = Draw();
    EXPECT_TRUE(IsArea(At(kPixels, 300, 190)));
    EXPECT_TRUE(IsArea(At(kPixels, 271, 183)));
    EXPECT_TRUE(IsArea(At(kPixels, 328, 240)));
    EXPECT_FALSE(IsArea(At(kPixels, 300, 212))) << "the ball";
    EXPECT_NE(Quadrant(At(kPixels, 300, 212)), 'G');
    EXPECT_FALSE(IsArea(At(kPixels, 300, 250)));
    EXPECT_FALSE(IsArea(At(kPixels, 340, 212)));
    // Nothing of the area outside its 60 x 60 square (at (300 - 30, 212 - 30)).
    EXPECT_EQ(Count(kPixels, 250, 160, 350, 270, IsArea), Count(kPixels, 270, 182, 330, 242, IsArea));
    EXPECT_GT(Count(kPixels, 270, 182, 330, 242, IsArea), 3000u);
    EXPECT_TRUE(IsArea(At(kPixels, 329, 241))) << "the square's last pixel";
}

namespace hudrendergl
{
uint32_t g_uiSageState = 0;
bool FindMarkedNpc(uint16_t usHandle, uint16_t& rusMobId)
{
    rusMobId = 7;
    return usHandle == 1;
}
bool MarkedNpcState(uint16_t, uint32_t& ruiState)
{
    ruiState = g_uiSageState;
    return g_uiSageState != 0;
}
bool IsMarkYellow(uint32_t p)
{
    return Channel(p, 16) > 200 && Channel(p, 8) > 185 && Channel(p, 0) < 100;
}
bool IsMarkGrey(uint32_t p)
{
    const uint32_t r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
    return std::min({r, g, b}) >= 135 && std::max({r, g, b}) <= 200 && std::max({r, g, b}) - std::min({r, g, b}) <= 16;
}
bool IsGuildBlue(uint32_t p)
{
    return Channel(p, 0) > 180 && Channel(p, 16) < 110 && Channel(p, 8) < 130;
}
}  // namespace hudrendergl

// The sample scene's marker pictures on the full map: an NPC of the guild's view kind draws the
// blue shield, and above it the quest mark of its best quest's state: a yellow "!" for a quest to
// take (state 4), a grey "?" while one is under way (6), none for state 7.
TEST_F(HudRenderTest, FullMapNpcMarkersDrawTheirPictogramWithTheQuestMarkOfTheNpcsState)
{
    using namespace hudrendergl;
    ASSERT_TRUE(WriteSampleHudScenes(m_kDir));
    SetFullMapFactory(&MakeFullMapOfMiniMap);
    NpcQuestMarkHooks kHooks;
    kHooks.m_pfnFindNpc = &FindMarkedNpc;
    kHooks.m_pfnBestQuestState = &MarkedNpcState;
    SetNpcQuestMarkHooks(kHooks);
    struct HookScope
    {
        ~HookScope()
        {
            SetNpcQuestMarkHooks(NpcQuestMarkHooks{});
            SetFullMapFactory(nullptr);
            g_uiSageState = 0;
        }
    } kHookScope;
    NiRefPtr<NiSourceTexture> spMap = MakeTexture(512, 512, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{30, 60, 30, 255};
    });
    FixedFullMapOwner kGame;
    kGame.m_kMain.fX = 400.0f * 50.0f;
    kGame.m_kMain.fY = 100.0f * 50.0f;
    // The NPC at picture (100, 112): a world unit is 0.02 pixels, y from the bottom.
    kGame.m_kNpc.bShown = kGame.m_kNpc.bIsNpc = kGame.m_kNpc.bHasViewRow = true;
    kGame.m_kNpc.uiViewKind = 1;
    kGame.m_kNpc.fX = 100.0f * 50.0f;
    kGame.m_kNpc.fY = 400.0f * 50.0f;
    MiniMapWin* pkMini = CreateMiniMapWin(nullptr, &kGame);
    ASSERT_NE(pkMini, nullptr);
    ShowWholePicture(pkMini, spMap.get());
    auto* pkFull = static_cast<FullMapWin*>(pkMini->GetFullMap());
    ASSERT_NE(pkFull, nullptr);
    std::vector<uint8_t> kSpawn(1 + MiniMapWin::kSpawnEntryBytes, 0);
    kSpawn[0] = 1;
    kSpawn[1] = 1;
    pkMini->AddNpcIcons(kSpawn);
    ASSERT_EQ(pkFull->GetNpcMarkers().size(), 1u);
    ASSERT_TRUE(Ui().OpenWindow(pkFull));
    pkFull->SetPosition(kLeft - 24, kTop - 28);
    // The 12-pixel shield over (93..104, 105..116); the 10 x 11 mark centred 8 pixels above the
    // icon's centre, over (94..103, 98..108), drawn over the shield's top rows.
    const auto Mark = [&](const std::vector<uint32_t>& kPixels, const std::function<bool(uint32_t)>& kTest) {
        return Count(kPixels, 91, 95, 107, 111, kTest);
    };
    const struct
    {
        uint32_t uiState;
        bool bYellow;
        bool bGrey;
    } kStates[] = {{4, true, false}, {6, false, true}, {7, false, false}, {8, true, false}};
    for (const auto& kCase : kStates)
    {
        g_uiSageState = kCase.uiState;
        // Past the marks' once-a-second update.
        const std::vector<uint32_t> kPixels = Draw(3, 0.5f);
        EXPECT_GT(Count(kPixels, 93, 105, 105, 117, IsGuildBlue), 30u) << kCase.uiState;
        EXPECT_EQ(Mark(kPixels, IsMarkYellow) >= 12, kCase.bYellow) << kCase.uiState << ": " << Mark(kPixels, IsMarkYellow);
        EXPECT_EQ(Mark(kPixels, IsMarkGrey) >= 12, kCase.bGrey) << kCase.uiState << ": " << Mark(kPixels, IsMarkGrey);
        EXPECT_LT(Mark(kPixels, IsMarkYellow) + Mark(kPixels, IsMarkGrey), kCase.bYellow || kCase.bGrey ? 60u : 1u)
            << kCase.uiState;
    }
}

// The system-message window hides its frame and message panel while the pointer is away (it never
// stays shown): what remains of it are its lines and its buttons, which stand together in one
// column at the message area's right end (lock, filter, scroll up, scroll down, newest line), not
// scattered over the screen. Under the pointer the frame shows behind them again.
TEST_F(HudRenderTest, SystemMessageWindowKeepsItsButtonsInOneColumnAndShowsItsFrameUnderThePointer)
{
    SysMsgDisplayWin* pkWin = CreateSysMsgDisplayWin(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEvent5(19, 0);  // locked, as the game opens it
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    const uint32_t uiFrame = TextureColour(4);
    const std::function<bool(uint32_t)> IsFrame = [uiFrame](uint32_t p) { return p == uiFrame; };
    // Away from the pointer (which the drawing keeps at the screen's lower right corner).
    pkWin->SetPosition(20, 20);
    std::vector<uint32_t> kPixels = Draw(8);
    EXPECT_EQ(Count(kPixels, 370, 40, 390, 140, IsFrame, 20, 20), 20u * 100u) << "the five buttons";
    EXPECT_EQ(Count(kPixels, 0, 0, 390, 176, IsFrame, 20, 20), 20u * 100u) << "nothing else of the skin";
    // Under the pointer: the frame's band above the message area.
    pkWin->SetPosition(static_cast<int32_t>(kWidth) - 390, static_cast<int32_t>(kHeight) - 60);
    kPixels = Draw(8);
    EXPECT_EQ(Count(kPixels, 4, 4, 360, 36, IsFrame, pkWin->GetX(), pkWin->GetY()), 356u * 32u);
}
}  // namespace hudrendergl

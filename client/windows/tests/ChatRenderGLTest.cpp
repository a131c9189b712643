// The chat display windows drawn from the sample chat scene by the renderer over the offscreen
// OpenGL device, read back pixel by pixel: chat lines with a colour tag wrapping at the list's
// width, tabs switching what is shown, the chat-command panel opened over the chat box, and over
// the sample skin the command-panel, spam and block-list buttons with their pictures.
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/chat/ChatLineCategory.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/tests/LabelPixels.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/File.h"

#include <cstdlib>
#include <functional>
#include <vector>

using namespace d3d9;

namespace chatrendergl
{
constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 240;
// Where the tests put the windows.
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

std::vector<uint32_t> ReadImage(NiDX9Renderer* pkRenderer)
{
    return windowtest::ReadFrontBuffer(pkRenderer, kWidth, kHeight);
}

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}
// The test textures' colour of interface texture i (WindowTestSupport.h).
uint32_t TextureColour(uint32_t i)
{
    return Rgb(i * 10, 100, 200 - i * 5);
}

class ChatRenderTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Real glyph widths: the rows wrap as they are drawn.
        SetUiTextMeasurer(nullptr, nullptr, nullptr);
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRealRenderer = NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRealRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        // The window manager's camera and screen follow the renderer current at its start.
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        ASSERT_TRUE(Ui().Init());
        Ui().SetMouse(m_spMouse.get());
        // Textures and glyphs made for this renderer.
        ReleaseTexturesAndFont();
        MakeTexturesAndFont();
        m_spRealRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        m_kOwner.m_bAutoHide = false;  // the background stays shown
    }
    void TearDown() override
    {
        Ui().Release();
        ReleaseAllPopupMenus();
        ReleaseTexturesAndFont();
        m_spRealRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        WindowTest::TearDown();
    }
    // Runs a few frames of window updates (the background fades in) and draws the interface.
    std::vector<uint32_t> Draw()
    {
        for (int i = 0; i < 8; ++i)
        {
            m_fNow += 0.25f;
            SetTestWindowClock(m_fNow, 0.25f);
            Ui().SetPointer(kWidth - 1, kHeight - 1);
            Ui().Update(m_fNow);
        }
        EXPECT_TRUE(m_spRealRenderer->BeginFrame());
        EXPECT_TRUE(m_spRealRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        Ui().Render(m_spRealRenderer.get());
        EXPECT_TRUE(m_spRealRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRealRenderer->EndFrame());
        EXPECT_TRUE(m_spRealRenderer->DisplayFrame());
        std::vector<uint32_t> kPixels = ReadImage(m_spRealRenderer.get());
        if (const char* pcDump = std::getenv("CHAT_RENDER_DUMP"))
        {
            // A look at the frame for whoever debugs it: a binary PPM image.
            std::string kImage = "P6 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 255\n";
            for (uint32_t uiPixel : kPixels)
                kImage += {char(uiPixel >> 16), char(uiPixel >> 8), char(uiPixel)};
            const std::string kPath = std::string(pcDump) + std::to_string(m_iDumps++) + ".ppm";
            os::WriteWholeFile(kPath.c_str(), kImage.data(), kImage.size());
        }
        return kPixels;
    }
    // Pixels of the window-relative rectangle [x0, x1) x [y0, y1) that satisfy the test.
    static uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                          const std::function<bool(uint32_t)>& kTest)
    {
        uint32_t uiCount = 0;
        for (int32_t y = kTop + iY0; y < kTop + iY1; ++y)
            for (int32_t x = kLeft + iX0; x < kLeft + iX1; ++x)
                if (kTest(kPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]))
                    ++uiCount;
        return uiCount;
    }
    static bool IsRed(uint32_t uiPixel)
    {
        return (uiPixel >> 16) > 200 && ((uiPixel >> 8) & 0xFF) < 60 && (uiPixel & 0xFF) < 60;
    }
    static bool IsMagenta(uint32_t uiPixel)
    {
        return (uiPixel >> 16) > 200 && ((uiPixel >> 8) & 0xFF) < 60 && (uiPixel & 0xFF) > 200;
    }
    // The top of list row i in window coordinates (the list lies 7 pixels inside the background).
    static int32_t RowTop(const ChatLineListWin* pkList, uint32_t uiRow)
    {
        const int32_t iPitch = pkList->GetRowHeight() + pkList->GetSpacing();
        const int32_t iOffset = (pkList->GetHeight() + 2 * pkList->GetSpacing()) % iPitch;
        return pkList->GetY() - pkList->GetSpacing() + static_cast<int32_t>(uiRow) * iPitch + iOffset;
    }

    // The application's image converter turns the textures' pixels into the device's formats.
    ImageConverterScope m_kConverter;
    NiRefPtr<NiDX9Renderer> m_spRealRenderer;
    float m_fNow = 100.0f;
    int m_iDumps = 0;
};

TEST_F(ChatRenderTest, TabbedWindowDrawsWrappedColouredLinesAndSwitchesTabs)
{
    ChatDisplayWin2* pkWin = CreateChatDisplayWin2(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(kLeft, kTop);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // The general tab takes every kind, the party tab party lines only.
    pkWin->SetTabFilterMask(0xFFFFFFFFu, 0);
    pkWin->SetTabFilterMask(CHAT_LINE_PARTY, 2);
    ChatLineListWin* pkGeneral = pkWin->GetList(0);
    // A line long enough to wrap, whose red span is cut by the wrap.
    std::string kLong = "[Ann] : ";
    while (kLong.size() < 50)
        kLong += "word ";
    kLong += "{color,red,";
    while (kLong.size() < 140)
        kLong += "redword ";
    kLong += "}";
    pkWin->AddOtherChatLine(kLong.c_str());
    pkWin->AddOtherChatLine("[Bob] : short");
    pkWin->AddPartyLine("%s : %s", "Cid", "party only");

    std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
    // The frame and the chat box show their textures where nothing covers them.
    EXPECT_EQ(kPixels[(kTop + 10) * kWidth + kLeft + 300], TextureColour(4));
    const uint32_t uiBox = TextureColour(11);
    EXPECT_EQ(kPixels[(kTop + 50) * kWidth + kLeft + 340], uiBox);

    const uint32_t uiRows = pkGeneral->VisibleRowCount();
    ASSERT_GE(uiRows, 4u);
    int32_t iLongRows = 0;
    for (uint32_t uiRow = 0; uiRow < uiRows; ++uiRow)
    {
        const char* pcRow = pkGeneral->GetRow(uiRow)->GetText();
        if (pcRow != nullptr && pcRow[0] != '\0' && std::string(pcRow) != "  " && uiRow + 2 < uiRows)
            ++iLongRows;
    }
    ASSERT_GE(iLongRows, 2) << "the long line wraps";
    const int32_t iListLeft = pkGeneral->GetX();
    const int32_t iListRight = iListLeft + pkGeneral->GetWidth();
    // Rows of the long line: red glyphs in the two rows that the span crosses, magenta before it.
    uint32_t uiRedRows = 0;
    for (uint32_t uiRow = 0; uiRow + 2 < uiRows; ++uiRow)
    {
        const int32_t iTop = RowTop(pkGeneral, uiRow);
        const uint32_t uiRed =
            Count(kPixels, iListLeft, iTop, iListRight, iTop + pkGeneral->GetRowHeight(), IsRed);
        if (uiRed > 0)
            ++uiRedRows;
    }
    EXPECT_GE(uiRedRows, 2u) << "the red span carries over the wrap";
    // Nothing is drawn past the list's right edge inside the chat box.
    const int32_t iBoxRight = pkWin->GetBackground()->GetX() + pkWin->GetBackground()->GetWidth();
    EXPECT_EQ(Count(kPixels, iListRight + 1, RowTop(pkGeneral, 0), iBoxRight - 1,
                    RowTop(pkGeneral, uiRows - 1) + pkGeneral->GetRowHeight(), [&](uint32_t p) { return p != uiBox; }),
              0u);
    // The bottom row holds the party line (magenta: no colour table), the row above it "short".
    const int32_t iBottom = RowTop(pkGeneral, uiRows - 1);
    EXPECT_GT(Count(kPixels, iListLeft, iBottom, iListRight, iBottom + pkGeneral->GetRowHeight(), IsMagenta), 0u);

    // The party tab shows only the party line: no red span, and above its row only the box.
    pkWin->ShowPartyTab();
    kPixels = Draw();
    ChatLineListWin* pkParty = pkWin->GetList(2);
    EXPECT_TRUE(pkParty->IsVisible());
    EXPECT_FALSE(pkGeneral->IsVisible());
    EXPECT_EQ(pkParty->GetStoredCount(), 1);
    EXPECT_EQ(Count(kPixels, iListLeft, pkParty->GetY(), iListRight, pkParty->GetY() + pkParty->GetHeight(), IsRed),
              0u);
    EXPECT_GT(Count(kPixels, iListLeft, iBottom, iListRight, iBottom + pkParty->GetRowHeight(), IsMagenta), 0u);
    EXPECT_EQ(Count(kPixels, iListLeft, pkParty->GetY(), iListRight, iBottom - 1, [&](uint32_t p) { return p != uiBox; }),
              0u);
    // Back on the general tab the red span is drawn again.
    pkWin->ShowGeneralTab();
    kPixels = Draw();
    EXPECT_GT(Count(kPixels, iListLeft, pkGeneral->GetY(), iListRight, pkGeneral->GetY() + pkGeneral->GetHeight(),
                    IsRed),
              0u);
}

TEST_F(ChatRenderTest, CommandPanelOpensOverTheChatBox)
{
    ChatDisplayWin2* pkWin = CreateChatDisplayWin2(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(kLeft, kTop);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // The panel node covers (20..140, 40..176), the chat box (20..370, 40..150); the panel's left
    // strip (20..23) has no button over it.
    auto PanelStrip = [&](const std::vector<uint32_t>& kPixels, uint32_t uiColour) {
        return Count(kPixels, 20, 60, 23, 146, [&](uint32_t p) { return p == uiColour; });
    };
    std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(PanelStrip(kPixels, TextureColour(11)), 3u * 86u);
    pkWin->OnEvent5(10, 0);
    EXPECT_TRUE(pkWin->GetCommandPanel()->IsVisible());
    kPixels = Draw();
    EXPECT_EQ(PanelStrip(kPixels, TextureColour(4)), 3u * 86u);
    // Each command button (24..136) is drawn over the panel.
    EXPECT_EQ(Count(kPixels, 24, 44, 136, 56, [](uint32_t p) { return p == TextureColour(4); }) > 0, true);
    pkWin->OnEvent5(10, 0);
    kPixels = Draw();
    EXPECT_EQ(PanelStrip(kPixels, TextureColour(11)), 3u * 86u);
}

// Over the sample skin the left column's command-panel, spam and block-list buttons each show
// their own picture (a bubble with a slash, a no-entry ring, a crossed list), not a blank button.
TEST_F(ChatRenderTest, TheCommandSpamAndBlockListButtonsShowTheirPictures)
{
    windowtest::UseSampleUiSkin();
    ChatDisplayWin2* pkWin = CreateChatDisplayWin2(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(kLeft, kTop);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    const std::vector<uint32_t> kPixels = Draw();
    UiSceneWriter kScene;
    AddChatSceneNodes(kScene);
    const struct
    {
        const char* pcNode;
        UiSkinLabel eLabel, eOther;
    } akCases[] = {{"ChatCommandNor", UiSkinLabel::ChatCommandNor, UiSkinLabel::ChatSpamNor},
                   {"SpamBlockNor", UiSkinLabel::ChatSpamNor, UiSkinLabel::ChatBlockListNor},
                   {"ChatBlockNor", UiSkinLabel::ChatBlockListNor, UiSkinLabel::ChatCommandNor}};
    for (const auto& kCase : akCases)
    {
        const windowtest::NodeBox kBox = windowtest::SceneNodeBox(kScene, kCase.pcNode);
        ASSERT_GT(kBox.iW, 0) << kCase.pcNode;
        const int32_t iX = kLeft + kBox.iX;
        const int32_t iY = kTop + kBox.iY;
        EXPECT_GT(windowtest::LabelInkShown(kPixels, kWidth, iX, iY, kCase.eLabel), 0.8) << kCase.pcNode;
        EXPECT_GT(windowtest::LabelPictureShown(kPixels, kWidth, iX, iY, kCase.eLabel, kBox.iW, kBox.iH), 0.9)
            << kCase.pcNode;
        EXPECT_LT(windowtest::LabelPictureShown(kPixels, kWidth, iX, iY, kCase.eOther, kBox.iW, kBox.iH), 0.9)
            << kCase.pcNode << " shows another button's picture";
    }
}

TEST_F(ChatRenderTest, OutputWindowDrawsItsCurrentList)
{
    ChatDisplayWin* pkWin = CreateBuiltWindow<ChatDisplayWin>(
        [&](ChatDisplayWin& kWin) { return kWin.BuildWindow(nullptr, &m_kOwner); });
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(kLeft, kTop);
    pkWin->GetList(0)->SetCapacity(100);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->AddShoutLine("[%s] : %s", "Ann", "{color,red,LOUD}");
    std::vector<uint32_t> kPixels = Draw();
    ChatLineListWin* pkList = pkWin->GetList(0);
    const int32_t iBottom = RowTop(pkList, pkList->VisibleRowCount() - 1);
    EXPECT_GT(Count(kPixels, pkList->GetX(), iBottom, pkList->GetX() + pkList->GetWidth(),
                    iBottom + pkList->GetRowHeight(), IsRed),
              0u);
    EXPECT_GT(Count(kPixels, pkList->GetX(), iBottom, pkList->GetX() + pkList->GetWidth(),
                    iBottom + pkList->GetRowHeight(), IsMagenta),
              0u);
    // Rows above the line: the chat box only.
    EXPECT_EQ(Count(kPixels, pkList->GetX(), pkList->GetY(), pkList->GetX() + pkList->GetWidth(), iBottom - 1,
                    [](uint32_t p) { return p != TextureColour(11); }),
              0u);
}
}  // namespace chatrendergl

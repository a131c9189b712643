// The house panel windows drawn from their sample scenes over the offscreen OpenGL device and read
// back: each window's yellow title (the action menu's white one), the count and list of the
// information tab, the portal list's rows and the repair window's endurance line.
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/minihouse/SampleHousePanelScenes.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <map>

namespace housepanelrender
{
// The size serves both the renderer and the owner's GetScreenSize, so windows and picture agree
// about the screen.
constexpr uint32_t kScreenW = 400;
constexpr uint32_t kScreenH = 360;
constexpr int32_t kLeft = 20;
constexpr int32_t kTop = 20;

// Red is shifted without a mask, so a pixel is expected as 0x00RRGGBB with an empty top byte. For
// 0x00FFFF00 the three functions give 255, 255 and 0.
uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
bool Yellow(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) < 60; }
// Blue has to be high as well, so the yellow of a title is not counted as light text.
bool Bright(uint32_t p) { return R(p) > 180 && G(p) > 180 && B(p) > 180; }

// Gives the windows fixed answers to draw and ignores what they send, since these tests look at
// pixels and not at messages. The one thing that a test changes is the list of characters.
struct RenderHouseOwner final : HousePanelOwner
{
    std::vector<HousePanelChar> kChars;
    void SendRequest(const WindowRequest&) override {}
    void PostHouseMessage(uintptr_t, uintptr_t) override {}
    void ShowHouseTab(uint32_t) override {}
    void AskThenPost(const char*, uintptr_t) override {}
    void PrintSystemMessage(const char*) override {}
    bool IsHouseOwner() const override { return true; }
    std::vector<HousePanelChar> ListHouseCharacters() const override { return kChars; }
    bool SelectHouseCharacter(const char*) override { return false; }
    // Item ids 1 and 2 have names, which are the two ids the portal test adds; other ids give an
    // empty name.
    std::string FindItemName(uint16_t us) const override { return us == 1 ? "Harbour gate" : (us == 2 ? "Tower gate" : ""); }
    bool HasRefusePiece() const override { return false; }
    bool DescribeFurniture(uint16_t, FurnitureMenuInfo& rk) const override
    {
        rk.kName = "Red chair";
        rk.kActions = {FurnitureAction{1, "Sit down", 0, ""}};
        return true;
    }
    void SelectFurniture(uint16_t) override {}
    bool ResolveRepair(uint8_t, uint16_t, std::time_t, RepairFigures& rk) const override
    {
        // 180 of 720 is the 25% that the endurance line is expected to show.
        rk = {48, "Red chair", 180, 720};
        return true;
    }
    void LeaveRepairMode() override {}
    // Reports a selection at every call, so the repair window has a piece to show as soon as it
    // opens.
    bool TakeRepairSelection(uint8_t& ruc, uint16_t& rus) const override
    {
        ruc = 1;
        rus = 0x0C00;
        return true;
    }
    void GetScreenSize(uint32_t& ruiW, uint32_t& ruiH) const override
    {
        ruiW = kScreenW;
        ruiH = kScreenH;
    }
    void GetMousePosition(int32_t& riX, int32_t& riY) const override
    {
        riX = 100;
        riY = 100;
    }
};
}  // namespace housepanelrender

class HousePanelRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleHousePanelScenes(m_kDir));
        // The renderer is started before any window is created, and the texts and the skin are
        // ready by then too.
        StartRenderer(housepanelrender::kScreenW, housepanelrender::kScreenH);
        PlaceWindowsAt(housepanelrender::kLeft, housepanelrender::kTop);
        ASSERT_TRUE(windowtest::LoadSampleTexts(m_kDir));
        windowtest::UseSampleUiSkin();
    }
    void TearDown() override
    {
        windowtest::ReleaseSampleTexts();
        // The windows are released while the renderer is still running, and the renderer stops
        // after them.
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    housepanelrender::RenderHouseOwner m_kOwner;
};

TEST_F(HousePanelRenderTest, InformationShowsTheCountAndTheGuests)
{
    auto* pkWin = CreateGameWindow<mhInfoWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetFields("Owner", "Owner", "Seaside", "Welcome");
    pkWin->SetMaxPlayers(10);
    Show(pkWin);
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    // The counted areas are measured from the window's corner: the title lies 2 to 18 pixels down
    // in a window that stands at 20, 20 on the screen.
    EXPECT_GT(Count(kEmpty, 20, 2, 240, 18, housepanelrender::Yellow), 10u) << "the yellow title";
    // The empty list may already have light pixels of its own, so they are counted first and the
    // guests must add more than 20 to them.
    const uint32_t uiBlankList = Count(kEmpty, 10, 176, 256, 250, housepanelrender::Bright);
    m_kOwner.kChars = {HousePanelChar{1, "Owner", true, 0}, HousePanelChar{2, "Guest", true, 5},
                       HousePanelChar{3, "Visitor", true, 1}};
    // The characters changed while the window was open; closing and showing it again makes it read
    // the new list.
    Ui().CloseWindow(pkWin);
    Show(pkWin);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 104, 100, 270, 118, housepanelrender::Bright), 5u) << "the count 3/10";
    EXPECT_GT(Count(kPixels, 10, 176, 256, 250, housepanelrender::Bright), uiBlankList + 20u) << "the guests' rows";
}

TEST_F(HousePanelRenderTest, SettingsAndPortalListShowTheirTitlesAndRows)
{
    auto* pkSettings = CreateGameWindow<MiniHomeSetting>(nullptr, &m_kOwner);
    Show(pkSettings);
    // Set after the window is shown, so the texts have to reach fields that are already on screen.
    pkSettings->SetValues(HouseSettingsValues{"Seaside", "", 6, 0, "Welcome to the house"});
    std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 240, 18, housepanelrender::Yellow), 10u) << "the settings title";
    // The values stand in their fields, not at the window's corner.
    EXPECT_GT(Count(kPixels, 104, 52, 270, 70, housepanelrender::Bright), 10u) << "the name in its field";
    EXPECT_GT(Count(kPixels, 12, 196, 268, 266, housepanelrender::Bright), 10u) << "the greeting in its field";
    Ui().CloseWindow(pkSettings);

    auto* pkPortals = CreateGameWindow<mhPortalListWin>(nullptr, &m_kOwner);
    Show(pkPortals);
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    EXPECT_GT(Count(kEmpty, 20, 2, 240, 18, housepanelrender::Yellow), 10u) << "the portal list title";
    const uint32_t uiBlank = Count(kEmpty, 10, 54, 256, 100, housepanelrender::Bright);
    // Entries are added to the open window, and the next frame has to show them without reopening
    // it.
    pkPortals->AddEntry(1, 1700000000u);
    pkPortals->AddEntry(2, 0);
    kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 10, 54, 256, 100, housepanelrender::Bright), uiBlank + 20u) << "two named rows";
}

TEST_F(HousePanelRenderTest, RepairAndActionMenuShowTheirFigures)
{
    auto* pkRepair = CreateGameWindow<mhRepairObjWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkRepair, nullptr);
    pkRepair->SetPosition(housepanelrender::kLeft, housepanelrender::kTop);
    const std::vector<uint32_t> kBlank = DrawFrame(0, 0);
    // With the window hidden no yellow may appear here, so the yellow counted after opening comes
    // from the window and not from the background.
    EXPECT_EQ(Count(kBlank, 0, 0, 260, 170, housepanelrender::Yellow), 0u) << "hidden: nothing drawn";
    ASSERT_TRUE(Ui().OpenWindow(pkRepair));
    // The position is set again after opening, so the areas below hold wherever opening has put
    // the window.
    pkRepair->SetPosition(housepanelrender::kLeft, housepanelrender::kTop);
    std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 220, 18, housepanelrender::Yellow), 10u) << "the repair title";
    EXPECT_GT(Count(kPixels, 114, 94, 250, 112, housepanelrender::Bright), 10u) << "180/720 (25%)";
    Ui().CloseWindow(pkRepair);

    auto* pkMenu = CreateGameWindow<mhEmotionWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkMenu, nullptr);
    // This call shows the menu by itself. The position is set afterwards, so that the counted
    // areas match.
    pkMenu->ShowForFurniture(4, true, true);
    pkMenu->SetPosition(housepanelrender::kLeft, housepanelrender::kTop);
    kPixels = DrawFrame(0, 0);
    // This title is white, so it is counted with Bright.
    EXPECT_GT(Count(kPixels, 10, 2, 190, 18, housepanelrender::Bright), 10u) << "the piece's name";
    EXPECT_GT(Count(kPixels, 30, 132, 170, 218, housepanelrender::Bright), 20u) << "the menu captions";
}

// The six tabs over the house windows carry their captions (INFO, BOOK, ROOM, GATE, SET, EXIT) in
// light letters inside the tab, the disabled guest book's too.
TEST_F(HousePanelRenderTest, TheHouseTabsShowTheirCaptions)
{
    auto* pkWin = CreateGameWindow<mhInfoWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    Show(pkWin);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    for (int32_t i = 0; i < 6; ++i)
    {
        // The tab (6 + 45 i, 24)-(+42, 42), less its 3-pixel rim.
        const int32_t iX = 6 + 45 * i;
        EXPECT_GT(Count(kPixels, iX + 3, 27, iX + 39, 39, housepanelrender::Bright), 15u) << "tab " << i;
    }
}

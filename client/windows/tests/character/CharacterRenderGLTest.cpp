// The character windows drawn from their sample scenes by the renderer over the offscreen OpenGL
// device and read back: the status window's frame, labels and a raised stat's green value; the
// title list's white and magenta rows; the revival menu's countdown with its grey disabled
// options; the shout window's text and count; the report window's captions.
#include "client/characters/SampleCharacters.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/records/PlayerCharData.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/character/CharInfoWin.h"
#include "client/windows/character/CharTitleWin.h"
#include "client/windows/character/CharacterWindowsOwner.h"
#include "client/windows/character/ReportWin.h"
#include "client/windows/character/ReviveMenuWin.h"
#include "client/windows/character/RoarWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleCharacterScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <optional>
#include <vector>

namespace characterrendergl
{
// Draws real windows into a small offscreen frame and judges them by the colours of the pixels
// read back. A test fills the shared player records or the stub owner, creates a window, places it
// at the fixed corner and opens it, and DrawFrame then returns the frame as one array. Count and
// At take places relative to the window and apply the colour predicates below. No exact glyph
// shapes are compared, so a check only says that text of some colour is or is not in a row. Player
// records and UI outlive a single window, so the fixture clears them around each test.
constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 500;
// Windows stand 10 pixels in from the frame's corner. The farthest places read, x 300 and y 344 of
// a window, become 310 and 354 and so stay inside the 320 by 500 frame.
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

// The flat colour expected where the windows show entry i of the test texture: red i * 10, green
// 100, blue 200 - i * 5. Entry 4 gives (40, 100, 180), or 0x2864B4. Red fits its byte only up to i
// = 25; the top byte stays zero up to there.
uint32_t TextureColour(uint32_t i) { return ((i * 10) << 16) | (100 << 8) | (200 - i * 5); }
// Red is taken as p >> 16 without a mask, here and in the three predicates below, so a pixel must
// have a zero top byte; a set alpha would count as a huge red. The limits are strict: 201 in each
// channel passes, 200 does not.
bool IsBright(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200; }
// Wide enough for blended glyph edges around the raised-stat colour (102, 255, 51), which
// CharacterWindowsTest checks exactly. White fails on red and blue.
bool IsGreenText(uint32_t p) { return (p >> 16) < 160 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 120; }
bool IsMagenta(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) > 200; }
// Each channel must lie in 101 to 159, but the three need not be equal. Blended edges of white
// text could pass too, so a grey check means little without a check that the same area has no
// bright pixels.
bool IsGrey(uint32_t p) { return (p >> 16) > 100 && (p >> 16) < 160 && ((p >> 8) & 0xFF) > 100 && ((p >> 8) & 0xFF) < 160; }

// Answers the windows without recording anything: requests are dropped, and the guild and title
// text queries report that there is none. Only kTitles changes what a window shows. It is both
// event sink and owner, so tests pass it twice to the create functions.
class Owner : public PgEventSink, public CharacterWindowsOwner
{
public:
    void SendRequest(const WindowRequest&) override {}
    void PrintSystemMessage(const char*) override {}
    bool GetTournamentGuildName(std::string&) override { return false; }
    void GetOwnTitles(OwnTitleList& rkOut) override { rkOut = kTitles; }
    bool GetOwnTitleText(std::string&) override { return false; }
    std::string GetWeaponTitleName(uint16_t, uint8_t) override { return std::string(); }
    bool SendReportRequest(const char*, const char*, const char*) override { return true; }
    bool SendReportWithdrawal(uint32_t) override { return true; }
    bool FilterShoutText(std::string&) override { return false; }
    void DimBagCell(uint32_t, bool) override {}
    bool IsOwnCharacterInState5() override { return false; }
    OwnTitleList kTitles;
};

class CharacterRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        // This comes first because the sample scenes are written below m_kDir, and the windows are
        // later built from those scenes.
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleCharacterScenes(m_kDir));
        PlayerCharData::Get().Reset();
        StartRenderer(kWidth, kHeight);
        // Made here and not with the fixture, so the folder's life lies between SetUp and
        // TearDown.
        m_kFolder.emplace();
    }
    void TearDown() override
    {
        // Teardown runs from the users to what they use: texts and windows go while the renderer
        // still runs, and the program folder goes only after the texts loaded from it.
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        PlayerCharData::Get().Reset();
        ClearTestWindowClock();
        WindowTest::TearDown();
    }
    // Counts the pixels of a window-relative rectangle that pass pfnTest. Callers ask for more
    // than 0 to prove text and for exactly 0 to prove its absence.
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   bool (*pfnTest)(uint32_t)) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, pfnTest);
    }
    uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) const
    {
        return PixelFrom(kPixels, kLeft, kTop, iX, iY);
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    Owner m_kOwner;
};

TEST_F(CharacterRenderTest, TheStatusWindowShowsItsLabelsAndARaisedStatInGreen)
{
    hudtest::LoadTexts(m_kFolder->Root(), {{0x535F9BA8u, "Strength"}, {0xD342414Au, "Weapon class"}});
    CharInfoWin* pkWin = CreateCharInfoWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    // Stat 0 shows base plus bonus, 20 + 5 = 25, and the 4 spent points only in the brackets; they
    // are not added to the 25. It is green because 25 is above the base of 20. The records change
    // after the window is built and no Refresh is called, so the window has to pick them up by
    // itself before the frame is read.
    PlayerCharData::Get().SetStatBase(0, 20);
    PlayerCharData::Get().SetStatBonus(0, 5);
    PlayerCharData::Get().AddSpentStatPoints(0, 4);
    pkWin->SetPosition(kLeft, kTop);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_EQ(At(kPixels, 3, 300), TextureColour(4)) << "the frame left of the panel";
    // The mask drops the top byte, so only the colour has to be black. Window x 300 is frame x
    // 310, still inside the frame.
    EXPECT_EQ(At(kPixels, 300, 300) & 0xFFFFFF, 0u) << "nothing right of the frame";
    // The strength row (y 148..164): its label bright, its value "25 (+4)" green.
    EXPECT_GT(Count(kPixels, 14, 148, 92, 164, &IsBright), 0u) << "Strength";
    EXPECT_GT(Count(kPixels, 96, 148, 190, 164, &IsGreenText), 0u) << "25 (+4)";
    // Rows are 18 pixels apart, so this is the row right below strength. It guards against the
    // green of one stat spreading to the next.
    EXPECT_EQ(Count(kPixels, 96, 166, 190, 182, &IsGreenText), 0u) << "dexterity at its base";
    EXPECT_GT(Count(kPixels, 14, 328, 92, 344, &IsBright), 0u) << "Weapon class";
}

// Over the sample data set's class table (as the sample data tool writes it: the data set, then
// the character tables) the class row shows the character's class and the name row its name and
// level: a class of the table shows its display name, one without a row nothing.
TEST_F(CharacterRenderTest, TheStatusWindowShowsTheClassOfTheSampleClassTable)
{
    const std::string kData = os::WithTrailingSeparator(m_kDir) + "data/";
    DataFileChecksums::GetInstance().Reset();
    ASSERT_TRUE(WriteSampleDataSet(kData));
    ASSERT_TRUE(WriteSampleCharacterTables(kData));
    ASSERT_TRUE(ClassNameTable::Load((kData + ClassNameTable::kFileName).c_str()));
    CharInfoWin* pkWin = CreateCharInfoWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(kLeft, kTop);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    struct Case
    {
        uint8_t ucClass;
        bool bShown;
    };
    // One window serves all cases, so each new class must reach it through the next frame. Class
    // 30 comes last on purpose: the row was filled by class 11 just before, so an empty row also
    // proves that the old name is cleared.
    for (const Case& kCase : {Case{1, true}, Case{11, true}, Case{30, false}})
    {
        PlayerCharData::Get().SetClass(kCase.ucClass);
        const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
        // The value column of the name row (y 52..68) and of the class row (y 70..86).
        EXPECT_GT(Count(kPixels, 96, 52, 266, 68, &IsBright), 0u) << "name and level";
        // The name row is checked in every case, so an empty class row cannot come from a window
        // that was not drawn at all. More than 10 pixels are asked for here, to tell a name from a
        // few stray bright ones.
        if (kCase.bShown)
            EXPECT_GT(Count(kPixels, 96, 70, 266, 86, &IsBright), 10u) << int(kCase.ucClass);
        else
            EXPECT_EQ(Count(kPixels, 96, 70, 266, 86, &IsBright), 0u) << int(kCase.ucClass);
    }
    // The table is reached through static calls, not through the window, and this fixture's
    // TearDown does not release it.
    ClassNameTable::Release();
}

TEST_F(CharacterRenderTest, TheTitleListColoursItsRowsByGrade)
{
    // The second byte packs the grade in its top two bits and the level in the low six: 0x80 is
    // grade 2, level 0, and 0xC1 is grade 3, level 1. Grade 0 would leave the row out of the list.
    m_kOwner.kTitles.kCharacterTitles = {{1, 0x80}, {1, 0xC1}};
    hudtest::LoadTexts(m_kFolder->Root(), {});
    CharTitleWin* pkWin = CreateCharTitleWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(kLeft, kTop);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // Rows of texts the table does not have show nothing; give them texts of their own.
    ASSERT_TRUE(pkWin->GetList()->SetCellText(0, 0, "Novice"));
    ASSERT_TRUE(pkWin->GetList()->SetCellText(1, 0, "Wanderer"));
    pkWin->GetList()->RefreshRows();
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 12, 30, 228, 48, &IsBright), 0u) << "the grade-2 row in white";
    // Together with the bright check this shows that the colour belongs to the row and not to the
    // whole list.
    EXPECT_EQ(Count(kPixels, 12, 30, 228, 48, &IsMagenta), 0u);
    EXPECT_GT(Count(kPixels, 12, 48, 228, 66, &IsMagenta), 0u) << "the grade-3 row in magenta";
    // Rows are 18 pixels high from y 30, so a third would start at 66. The area begins a little
    // lower to stay clear of the second row's text.
    EXPECT_EQ(Count(kPixels, 12, 70, 228, 250, &IsMagenta), 0u) << "no third row";
}

TEST_F(CharacterRenderTest, TheRevivalMenuCountsDownOverGreyOptions)
{
    hudtest::LoadTexts(m_kFolder->Root(), {{ReviveMenuWin::kMinutesFormatKey, "Back in %d:%02d"}});
    // The option labels are loaded with the last argument true, the countdown format without it,
    // so the two cannot share one call.
    hudtest::LoadTexts(m_kFolder->Root(), {{ReviveMenuWin::kReturnLabelKey, "Return"}, {ReviveMenuWin::kItemLabelKey, "Item %d"}},
                       true);
    ReviveMenuWin* pkMenu = CreateReviveMenuWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkMenu, nullptr);
    pkMenu->SetPosition(kLeft, kTop);
    // Two minutes from second 100 end at 220. With 60 seconds or more left the countdown uses the
    // minutes format, the only countdown format loaded here; a shorter wait would need the seconds
    // format as well.
    pkMenu->SetWaitMinutes(2);
    // The frames drawn count from 100 seconds on.
    pkMenu->SetStartTime(100.0f);
    // All options are disabled once the menu is built, so enabling only the first leaves the
    // second as the grey one to compare.
    pkMenu->EnableOption(0, true);
    ASSERT_TRUE(Ui().OpenWindow(pkMenu));
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 4, 26, 256, 46, &IsBright), 0u) << "the countdown line";
    EXPECT_GT(Count(kPixels, 20, 70, 240, 92, &IsBright), 0u) << "the enabled return option in white";
    EXPECT_GT(Count(kPixels, 20, 98, 240, 120, &IsGrey), 0u) << "the disabled item option in grey";
    EXPECT_EQ(Count(kPixels, 20, 98, 240, 120, &IsBright), 0u);
}

TEST_F(CharacterRenderTest, TheShoutAndReportWindowsShowTheirTexts)
{
    hudtest::LoadTexts(m_kFolder->Root(), {{RoarWin::kUsageKey, "Everyone hears it"},
                                           {ReportWin::kNameCaptionKey, "Character"},
                                           {ReportWin::kTypeCaptionKey, "Type"}});
    RoarWin* pkRoar = CreateRoarWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkRoar, nullptr);
    pkRoar->SetPosition(kLeft, kTop);
    ASSERT_TRUE(Ui().OpenWindow(pkRoar));
    const std::vector<uint32_t> kRoar = DrawFrame(0, 0);
    EXPECT_GT(Count(kRoar, 12, 126, 288, 146, &IsBright), 0u) << "the usage line";
    EXPECT_GT(Count(kRoar, 200, 150, 288, 166, &IsBright), 0u) << "the count";
    EXPECT_EQ(At(kRoar, 3, 100), TextureColour(4)) << "the frame";
    // Both windows stand at the same corner, so a shout window left open could add its own bright
    // pixels to the areas counted for the report.
    Ui().CloseWindow(pkRoar);

    ReportWin* pkReport = CreateReportWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkReport, nullptr);
    pkReport->SetPosition(kLeft, kTop);
    // Mode 0 is a new report being written. In mode 1 the process line is visible and the last
    // check of this test would not hold.
    pkReport->SetMode(0);
    ASSERT_TRUE(Ui().OpenWindow(pkReport));
    const std::vector<uint32_t> kReport = DrawFrame(0, 0);
    EXPECT_GT(Count(kReport, 14, 32, 100, 48, &IsBright), 0u) << "Character";
    EXPECT_GT(Count(kReport, 14, 96, 100, 112, &IsBright), 0u) << "Type";
    EXPECT_EQ(Count(kReport, 14, 264, 286, 280, &IsBright), 0u) << "no process line while composing";
}
}  // namespace characterrendergl

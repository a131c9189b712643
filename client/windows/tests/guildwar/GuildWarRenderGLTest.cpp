// The guild-war board, the guild menus and the guild-tendency box drawn from their sample scenes
// over the offscreen OpenGL device and read back: the board's war row and record row, the menu's
// caption, the master menu's buttons and the tendency box's check mark.
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/guildmenu/GuildMenuWindows.h"
#include "client/windows/guildmenu/GuildPropensityWin.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "client/windows/sample/guild/SampleGuildWarScenes.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tournament/GuildTournamentScheduleWin.h"

#include <array>
#include <cstring>

namespace gwrender
{
constexpr uint32_t kScreenW = 560;
constexpr uint32_t kScreenH = 460;
// Sample rectangles are window-relative, and Count adds this origin to them, so each window under
// test must have its top left corner here or the counts read the wrong pixels.
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

// Red is shifted down without a mask, so the pixel must be 0x00RRGGBB; anything in the top byte
// would push the result past 255 and upset the thresholds below.
uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
bool Bright(uint32_t p) { return R(p) > 180 && G(p) > 180 && B(p) > 180; }
// The blue limit keeps this apart from Bright: 0xFFFF00 passes here and fails there, while
// 0xFFFFFF does the reverse.
bool Yellow(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) < 60; }
}  // namespace gwrender

class GuildWarRenderTest : public windowtest::RenderWindowTest
{
protected:
    // The sample text tables (the captions), written once for the suite.
    static std::string& DataDir()
    {
        // A function-local static lets the static suite hooks and each test's SetUp share one
        // path, built on first use.
        static std::string s_kDir;
        return s_kDir;
    }
    static void SetUpTestSuite()
    {
        DataDir() = os::CreateTempDirectory("guildwarrender");
        ASSERT_TRUE(WriteSampleDataSet(DataDir()));
    }
    static void TearDownTestSuite() { os::RemoveDirectoryTree(DataDir().c_str()); }

    void SetUp() override
    {
        WindowTest::SetUp();
        // Loaded again for each test because TearDown releases it; only the files on disk last for
        // the whole suite.
        ASSERT_TRUE(TextData::Load((os::WithTrailingSeparator(DataDir()) + "TextData.qzt").c_str()));
        ASSERT_TRUE(WriteSampleGuildWarScenes(m_kDir));
        StartRenderer(gwrender::kScreenW, gwrender::kScreenH);
        PlaceWindowsAt(gwrender::kLeft, gwrender::kTop);
        windowtest::UseSampleUiSkin();
        GuildWarWindowHooks& w = GetGuildWarWindowHooks();
        // The vectors are read when the hook is called, not when it is set, so a test can push
        // records later and have the next rebuild see them. Both hooks capture this fixture and
        // must not outlive it.
        w.kForEachWar = [this](const GuildWarWindowHooks::RecordVisitor& kVisit) {
            for (const auto& k : m_kWars)
                kVisit(k.data());
        };
        w.kForEachRecord = [this](const GuildWarWindowHooks::RecordVisitor& kVisit) {
            for (const auto& k : m_kRecords)
                kVisit(k.data());
        };
        GetGuildMenuHooks().kIsGuildMaster = [] { return true; };
    }
    void TearDown() override
    {
        // The hooks are global and hold a pointer to this fixture, so they are emptied before it
        // is destroyed.
        GetGuildWarWindowHooks() = {};
        GetGuildMenuHooks() = {};
        TextData::Release();
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    // The rectangle is left, top, right, bottom in window coordinates; fractions are dropped by
    // the integer casts.
    uint32_t Count(const std::vector<uint32_t>& kPixels, const float* pfRect, const std::function<bool(uint32_t)>& kTest) const
    {
        return CountFrom(kPixels, gwrender::kLeft, gwrender::kTop, int32_t(pfRect[0]), int32_t(pfRect[1]),
                         int32_t(pfRect[2]), int32_t(pfRect[3]), kTest);
    }

    // Raw records, handed to the visitor as a bare pointer without a length, so the array size is
    // the limit of what a reader may touch.
    std::vector<std::array<uint8_t, 128>> m_kWars;
    std::vector<std::array<uint8_t, 42>> m_kRecords;
};

TEST_F(GuildWarRenderTest, BoardDrawsAWarRowAndARecordRow)
{
    GuildWarStateWin* pkBoard = CreateGuildWarStateWin(nullptr);
    Show(pkBoard);
    // Drawn while both vectors are still empty, giving a baseline: bright pixels that belong to
    // the board itself must not count as row text.
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    const uint32_t uiWarBlank = Count(kEmpty, kSampleWarRowRect, gwrender::Bright);
    const uint32_t uiRecordBlank = Count(kEmpty, kSampleRecordRowRect, gwrender::Bright);
    std::array<uint8_t, 128> kWar{};
    // The nine letters fill bytes 4 to 12; the zero-initialised array supplies the terminator
    // after them.
    std::memcpy(kWar.data() + 4, "Ravenhold", 9);
    kWar[21] = 2;
    kWar[22] = 0x10;  // 16 seconds
    m_kWars.push_back(kWar);
    std::array<uint8_t, 42> kRecord{};
    std::memcpy(kRecord.data() + 4, "Oakshield", 9);
    kRecord[20] = 2;
    m_kRecords.push_back(kRecord);
    // The records were added after the board was shown, so both lists are rebuilt through the
    // hooks before the second frame.
    pkBoard->RebuildWarList();
    pkBoard->RebuildRecordList();
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, kSampleWarRowRect, gwrender::Bright), uiWarBlank + 20u) << "the war row";
    EXPECT_GT(Count(kPixels, kSampleRecordRowRect, gwrender::Bright), uiRecordBlank + 20u) << "the record row";
}

TEST_F(GuildWarRenderTest, MenuAndMasterMenuShowTheirButtons)
{
    GuildMenuWin* pkMenu = CreateGuildMenuWin(nullptr);
    Show(pkMenu);
    // Used for both menus, which works because each is drawn at the same origin.
    const float afButton[4] = {20, kSampleGuildMenuButtonTop, 180, kSampleGuildMenuButtonTop + 24};
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, afButton, gwrender::Bright), 10u) << "the log-in notice caption";
    // The first menu is closed so that its caption, in the same rectangle, cannot satisfy the
    // count meant for the master menu. The pointer is used again on the next line, so the test
    // relies on closing not destroying the window.
    Ui().CloseWindow(pkMenu);
    pkMenu->OpenMasterMenu();
    GuildMasterMenuWin* pkMaster = pkMenu->GetMasterMenu();
    ASSERT_NE(pkMaster, nullptr);
    ASSERT_TRUE(pkMaster->IsVisible());
    pkMaster->SetPosition(gwrender::kLeft, gwrender::kTop);
    const std::vector<uint32_t> kMaster = DrawFrame(0, 0);
    EXPECT_GT(Count(kMaster, afButton, gwrender::Bright), 10u) << "the war board entry";
}

TEST_F(GuildWarRenderTest, TendencyBoxMarksTheChosenRadioBox)
{
    GuildCombatPropensityChangeWin* pkBox = OpenGuildCombatPropensityChangeWin("Guild Tendency");
    ASSERT_NE(pkBox, nullptr);
    pkBox->SetPosition(gwrender::kLeft, gwrender::kTop);
    const std::vector<uint32_t> kBefore = DrawFrame(0, 0);
    // Up to two stray yellow pixels are tolerated; a drawn mark has to give more than five.
    EXPECT_LE(Count(kBefore, kSampleTendencyRadio[1], gwrender::Yellow), 2u);
    // The command goes straight to the window's handler, so no mouse position or click is
    // involved. Index 1 in the sample rectangles is this second box.
    pkBox->OnEvent5(GuildCombatPropensityChangeWin::kCmdSecond, 0);
    const std::vector<uint32_t> kAfter = DrawFrame(0, 0);
    EXPECT_GT(Count(kAfter, kSampleTendencyRadio[1], gwrender::Yellow), 5u) << "the second box's mark";
    EXPECT_LE(Count(kAfter, kSampleTendencyRadio[0], gwrender::Yellow), 2u) << "the first box stays clear";
    const float afTitle[4] = {10, 2, 290, 18};
    EXPECT_GT(Count(kAfter, afTitle, gwrender::Yellow), 10u) << "the yellow title";
}

TEST_F(GuildWarRenderTest, TendencyBoxLabelsEachRadioBoxWithItsChoiceLine)
{
    GuildCombatPropensityChangeWin* pkBox = OpenGuildCombatPropensityChangeWin("Guild Tendency");
    ASSERT_NE(pkBox, nullptr);
    pkBox->SetTexts("Choose your guild's tendency.", "Peaceful: cannot be challenged.", "Warlike: fights warlike guilds.");
    pkBox->SetPosition(gwrender::kLeft, gwrender::kTop);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    // On each radio box's row, right of the box, its choice text.
    for (int i = 0; i < 2; ++i)
    {
        // Starts 2 pixels right of the box's right edge, so the box itself is not counted, and
        // stops 10 short of the window's width; top and bottom are the box's own.
        const float afBeside[4] = {kSampleTendencyRadio[i][2] + 2, kSampleTendencyRadio[i][1],
                                   kSampleTendencySize[0] - 10, kSampleTendencyRadio[i][3]};
        EXPECT_GT(Count(kPixels, afBeside, gwrender::Bright), 20u) << "the label of radio box " << i + 1;
    }
}

TEST_F(GuildWarRenderTest, ScheduleDrawsTheWinnerInYellowAndTheLoserInGrey)
{
    GuildTournamentScheduleWin* pkWin = CreateGuildTournamentScheduleWin(nullptr);
    Show(pkWin);
    std::vector<uint8_t> kBracket(GuildTournamentScheduleWin::kMessageSize, 0);
    // Writes one bracket entry: slots start at byte 39 and are 21 bytes apart, so slot 0 is at 39
    // and slot 1 at 60. The name starts 5 bytes in, leaving 16 bytes; a longer one would run into
    // the next slot. No terminator is copied, as the zero-filled buffer provides it.
    auto Slot = [&kBracket](uint32_t uiSlot, uint8_t ucState, uint8_t ucGuild, const char* pcName) {
        uint8_t* p = kBracket.data() + 39 + uiSlot * 21;
        p[0] = ucState;
        p[1] = ucGuild;
        std::memcpy(p + 5, pcName, std::strlen(pcName));
    };
    // The two slots differ in state, 1 against 2, and that is what the colour checks below tell
    // apart.
    Slot(0, 1, 11, "Oakshield");
    Slot(1, 2, 22, "Ravenhold");
    ASSERT_TRUE(pkWin->Fill(kBracket));
    float afWinner[4];
    float afLoser[4];
    SampleScheduleSlotRect(0, afWinner);
    SampleScheduleSlotRect(1, afLoser);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, afWinner, gwrender::Yellow), 10u) << "the winner's name";
    EXPECT_EQ(Count(kPixels, afLoser, gwrender::Yellow), 0u);
    // Grey is judged on red and green alone, each from 111 to 149, so neither white nor yellow
    // text can pass.
    EXPECT_GT(Count(kPixels, afLoser, [](uint32_t p) {
                  return gwrender::R(p) > 110 && gwrender::R(p) < 150 && gwrender::G(p) > 110 && gwrender::G(p) < 150;
              }),
              5u)
        << "the loser's name in grey";
}

// The tournament match windows drawn from their sample scenes over the offscreen OpenGL device
// and read back: the dice faces as red bars of their face's height, the status window's own line
// in its cyan and the yellow title, the compact window's scores, the flag picture at its place and
// the information area's newest line.
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/windows/sample/guild/SampleTournamentScenes.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tournament/TournamentWindows.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace gtrender
{
constexpr uint32_t kScreenW = 560;
constexpr uint32_t kScreenH = 420;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

// The red part is not masked, so these tests of a pixel expect the byte above it to be zero.
uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
// The face bars (the skin's red gauge with its lighter and darker bevel).
bool Red(uint32_t p) { return R(p) > G(p) + 40 && R(p) > B(p) + 40; }
bool Yellow(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) < 60; }
// The own line's (116, 245, 250).
bool Cyan(uint32_t p) { return R(p) > 80 && R(p) < 160 && G(p) > 200 && B(p) > 200; }
// Matches white text. The limit on blue keeps yellow out and the limit on red keeps the own line's
// cyan out.
bool Bright(uint32_t p) { return R(p) > 180 && G(p) > 180 && B(p) > 180; }
// The three parts are summed, so near-black background does not count: (20, 20, 20) gives 60 and
// is not above the limit.
bool Lit(uint32_t p) { return R(p) + G(p) + B(p) > 60; }

std::vector<uint8_t> Bracket()
{
    // The result 3392 with its low byte first, followed below by nine zero times of 4 bytes and
    // the stage 2.
    std::vector<uint8_t> k = {0x40, 0x0D};
    k.resize(2 + 36, 0);
    k.push_back(2);
    // Appends one 21-byte slot with state 1. The copy takes the name's full length, so names
    // passed here must have at most 16 letters.
    auto Slot = [&k](uint32_t uiGuild, const char* pcName) {
        k.push_back(1);
        for (int i = 0; i < 4; ++i)
            k.push_back(uint8_t(uiGuild >> (8 * i)));
        char acName[16] = {};
        std::memcpy(acName, pcName, std::strlen(pcName));
        k.insert(k.end(), acName, acName + 16);
    };
    Slot(11, "Oakshield");
    Slot(22, "Ravenhold");
    // Fills the other 29 slots with zeros, up to 690 bytes in all.
    k.resize(2 + 36 + 1 + 31 * 21, 0);
    return k;
}
}  // namespace gtrender

// Draws one window per test and counts pixels of a colour inside given rectangles. Guild 11 is the
// own guild and 22 the rival, as in the bracket that SetUp delivers.
class TournamentRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleTournamentScenes(m_kDir));
        StartRenderer(gtrender::kScreenW, gtrender::kScreenH);
        PlaceWindowsAt(gtrender::kLeft, gtrender::kTop);
        // The game texture is the sample skin, so that the dice faces show in their red.
        windowtest::UseSampleUiSkin();
        // Guild 11 is the bracket's slot 0, so its name is Oakshield. The hooks are set before the
        // matches object and the windows are made.
        GetTournamentWindowHooks().kOwnGuild = [] { return 11u; };
        GetTournamentWindowHooks().kOwnName = [] { return std::string("Me"); };
        m_pkMatches = CreateGuildTournamentMatches(nullptr);
        const std::vector<uint8_t> kBracket = gtrender::Bracket();
        // The bracket is the source of the guild names the windows show, so it must arrive before
        // a test draws.
        m_pkMatches->OnPacket(29, 127, ByteReader(kBracket.data(), kBracket.size()));
    }
    void TearDown() override
    {
        ReleaseGuildTournamentMatches();
        GetTournamentWindowHooks() = {};
        // The windows are released while the renderer still stands, and the renderer stops before
        // the base fixture cleans up.
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    // Red rows in a die's rectangle: the face's bar height.
    uint32_t RedRows(const std::vector<uint32_t>& kPixels, int iDie) const
    {
        // The four values are used as left, top, right and bottom.
        const float* pf = kSampleDieRects[iDie];
        uint32_t uiRows = 0;
        // A row counts when more than 20 of its pixels are red. Leaving out 4 pixels at each side
        // keeps the die's edges from adding rows.
        for (int32_t y = int32_t(pf[1]); y < int32_t(pf[3]); ++y)
            if (Count(kPixels, int32_t(pf[0]) + 4, y, int32_t(pf[2]) - 4, y + 1, gtrender::Red) > 20)
                ++uiRows;
        return uiRows;
    }

    GuildTournamentMatches* m_pkMatches = nullptr;
};

TEST_F(TournamentRenderTest, DiceShowTheFaceOfEachResult)
{
    GTTDiceWin* pkDice = CreateGTTDiceWin(nullptr);
    Show(pkDice);
    const std::vector<uint32_t> kHidden = DrawFrame(0, 0);
    // Before any result no bar may show. One row is allowed so that a thin red edge does not fail
    // the test.
    EXPECT_LE(RedRows(kHidden, 0), 1u);
    EXPECT_LE(RedRows(kHidden, 1), 1u);
    // The dice phase between the own guild (side A) and the rival, then the rolls 2 and 5.
    std::vector<uint8_t> kPhase = {11, 0, 0, 0, 5, 0};
    // One side of the phase is a 4-byte guild, a 2-byte number and a 16-byte name, 22 bytes. Two
    // sides make the 44 below, with both names left empty.
    kPhase.resize(6 + 16, 0);
    for (uint8_t b : {22, 0, 0, 0, 8, 0})
        kPhase.push_back(b);
    kPhase.resize(44, 0);
    m_pkMatches->OnPacket(29, 210, ByteReader(kPhase.data(), kPhase.size()));
    pkDice->Reset();
    const uint8_t aucOwn[] = {11, 0, 0, 0, 2, 0, 0, 0};
    const uint8_t aucRival[] = {22, 0, 0, 0, 5, 0, 0, 0};
    // The rival's roll goes first because the own result alone leaves the dice spinning. Each roll
    // is delivered before ShowResult is called for its side.
    m_pkMatches->OnPacket(29, 213, ByteReader(aucRival, sizeof(aucRival)));
    pkDice->ShowResult(1, false);
    m_pkMatches->OnPacket(29, 213, ByteReader(aucOwn, sizeof(aucOwn)));
    pkDice->ShowResult(0, false);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    const uint32_t uiStep = static_cast<uint32_t>(kSampleDieFaceStep);
    // A face's bar is as many steps high as its number: two steps for a 2, five for a 5. The 2
    // rows of tolerance allow for the bar's edges.
    EXPECT_NEAR(double(RedRows(kPixels, 0)), double(2 * uiStep), 2.0) << "the own die shows a 2";
    EXPECT_NEAR(double(RedRows(kPixels, 1)), double(5 * uiStep), 2.0) << "the rival's die shows a 5";
}

TEST_F(TournamentRenderTest, StatusShowsTheOwnLineInCyanUnderTheYellowTitle)
{
    GTStatusWin* pkWin = CreateGTStatusWin(nullptr);
    Show(pkWin);
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    // Checked before a member is added, so cyan found later in this strip must come from the new
    // line.
    EXPECT_EQ(Count(kEmpty, 8, 90, 452, 106, gtrender::Cyan), 0u);
    TournamentMemberRecord kMe;
    // The name equals the one the own-name hook returns, which makes this the own line.
    kMe.kName.Set("Me");
    kMe.auiValues = {3, 1, 0, 0, 0, 2};
    pkWin->AddOrUpdateMember(kMe, 11);
    pkWin->ShowGuildScore(11, 42);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 8, 90, 452, 106, gtrender::Cyan), 10u) << "the own line";
    EXPECT_GT(Count(kPixels, 152, 26, 220, 42, gtrender::Bright), 5u) << "the own guild's score";
}

TEST_F(TournamentRenderTest, CompactStatusShowsBothGuildsScores)
{
    GTStatusMiniWin* pkWin = CreateGTStatusMiniWin(nullptr);
    Show(pkWin);
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    // The blank count spans both lines, so it is at least as large as the count of either one.
    // Each single line must beat it by more than 5, which no fixed part of the picture can do.
    const uint32_t uiBlank = Count(kEmpty, 124, 46, 232, 82, gtrender::Bright);
    TournamentStatusMessage kOwn;
    kOwn.uiGuild = 11;
    kOwn.iScore = 120;
    kOwn.iFlags = 3;
    pkWin->ShowGuildScore(kOwn);
    // The copy keeps the flag number 3; just the guild and the score change.
    TournamentStatusMessage kRival = kOwn;
    kRival.uiGuild = 22;
    kRival.iScore = 90;
    pkWin->ShowGuildScore(kRival);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 124, 46, 232, 62, gtrender::Bright), uiBlank + 5u) << "first line's numbers";
    EXPECT_GT(Count(kPixels, 124, 66, 232, 82, gtrender::Bright), uiBlank + 5u) << "second line's numbers";
    // Blue is high and red low, which fits the rival's (62, 158, 255) and leaves out the white
    // numbers.
    EXPECT_GT(Count(kPixels, 8, 66, 120, 82, [](uint32_t p) { return gtrender::B(p) > 200 && gtrender::R(p) < 120; }),
              5u)
        << "the rival's name in blue";
}

TEST_F(TournamentRenderTest, FlagAndInformationAreaDrawWhereTheyStand)
{
    GTIFlagWin* pkFlag = CreateGTIFlagWin(nullptr, 0);
    Show(pkFlag);
    GTInformWin* pkInform = CreateGTInformWin(nullptr);
    ASSERT_NE(pkInform, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkInform));
    // The area gets a place of its own below the flag picture, so its pixels are counted from (20,
    // 200).
    pkInform->SetPosition(20, 200);
    const std::vector<uint32_t> kBefore = DrawFrame(0, 0);
    // The square has 4096 pixels; a quarter of them lit shows that a picture was drawn without
    // fixing its exact shape.
    EXPECT_GT(Count(kBefore, 0, 0, 64, 64, gtrender::Lit), 1000u) << "the flag picture";
    // Counted before the notice, so the text must add its own bright pixels to whatever stands
    // behind the area.
    const uint32_t uiBlank = CountFrom(kBefore, 20, 200, 0, 0, 500, 60, gtrender::Bright);
    pkInform->ShowNotice("Oakshield takes the flag", 255, 255, 255, false, 0.0f);
    const std::vector<uint32_t> kAfter = DrawFrame(0, 0);
    EXPECT_GT(CountFrom(kAfter, 20, 200, 0, 0, 500, 60, gtrender::Bright), uiBlank + 20u) << "the newest line";
}

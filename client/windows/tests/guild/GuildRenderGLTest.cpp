// The guild windows drawn from their sample scenes over the offscreen OpenGL device and read back:
// the guild page's members in the game in yellow, the others in grey, each on its own row, and the
// notice lines in the notice view only when the guild has a notice; the guild list's search match
// in yellow in the searched column only; the NPC menu's and the creation window's yellow titles.
#include "client/characters/guild/GuildMgr.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guild/list/GuildListBase.h"
#include "client/windows/guild/npc/GuildCreateWin.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "client/windows/sample/guild/SampleGuildScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <cstring>

namespace guildrender
{
// Each test puts a window at (10, 10) in this frame, feeds it data, draws, and counts the pixels
// of one colour in rectangles given in window coordinates. Text is therefore judged by its colour
// and place, not by its letters. The fixture supplies guild state through hooks and undoes them
// afterwards. The largest rectangle ends at (330, 326), which is (340, 336) in the frame, so a
// check further out needs a larger frame.
constexpr uint32_t kScreenW = 420;
constexpr uint32_t kScreenH = 440;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

// R has no mask, so pixels must come with a zero top byte: 0x00FFFF00 gives 255, while 0xFFFFFF00
// would give 65535 and fail the upper bound in Grey.
uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
// The three colour tests can't overlap, because blue alone separates them: below 60 for yellow,
// 171 to 229 for grey, above 235 for white. One pixel never counts for two colours.
bool Yellow(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) < 60; }
bool Grey(uint32_t p) { return R(p) > 170 && R(p) < 230 && G(p) > 170 && G(p) < 230 && B(p) > 170 && B(p) < 230; }
bool White(uint32_t p) { return R(p) > 235 && G(p) > 235 && B(p) > 235; }

// Answers the guild window's calls without doing anything. The own name is the same "Ardent" that
// the first test uses as member and notice writer, and the clock stands at 0 so that no result
// depends on when the test runs.
class NullGuildOwner : public PromiseWinOwner
{
public:
    void PrintSystemMessage(const char*) override {}
    void CloseSocialTabWin() override {}
    void PostCommunityTabEvent(uint32_t) override {}
    void OpenFriendAddWin() override {}
    void OpenPromiseAddWin() override {}
    void AskRemoveFriend(const CharNameKey&) override {}
    void SendPartyInvite(const char*) override {}
    void StartWhisper(const char*) override {}
    void ShowTextTooltip(const std::vector<TextTooltipLine>&, PgWin*) override {}
    void HideTextTooltipOf(PgWin*) override {}
    void ListWheelScroll(SlideListWin*, SlideBarWin*) override {}
    void BringAddWinToFront(PgWin*) override {}
    void SendToWorld(const WindowRequest&) override {}
    const char* GetOwnCharacterName() const override { return "Ardent"; }
    void ClosePromiseAddWin() override {}
    void ClearEscapeUnhandled() override {}
    int64_t GetCurrentTime() const override { return 0; }
    bool AskQuestion(const std::string&, PgEventSink*, int32_t) override { return false; }
};

// Builds one member record of fixed size. Everything not set here stays zero, and that zero fill
// also ends the name, since only its letters are copied. The name must be shorter than its field,
// as its length is not checked.
std::vector<uint8_t> MemberRecord(const char* pcName, uint8_t ucLevel, bool bOnline)
{
    std::vector<uint8_t> k(GuildMemberField::kSize, 0);
    std::memcpy(k.data(), pcName, std::strlen(pcName));
    k[GuildMemberField::kGrade] = 3;
    k[GuildMemberField::kStatus] = bOnline ? 1 : 0;
    k[GuildMemberField::kValueA] = 1;
    k[GuildMemberField::kValueB] = ucLevel;
    return k;
}
}  // namespace guildrender

// The hooks set here are global while the notice they read belongs to the fixture, so they live
// exactly as long as one test.
class GuildRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleGuildScenes(m_kDir));
        StartRenderer(guildrender::kScreenW, guildrender::kScreenH);
        GuildWinHooks& h = GetGuildWinHooks();
        h.kInGuild = [] { return true; };
        // Answers as a member of grade 3 would: a limit of 2 gives false, a limit of 3 or more
        // gives true. This matches the grade MemberRecord writes.
        h.kHasGradeAtMost = [](uint8_t ucLimit) { return ucLimit >= 3; };
        // The lambda reads m_kNotice at the moment of the call, so a test can change the notice
        // after the window is open and show it with a Refresh.
        h.kNotice = [this] { return m_kNotice; };
        EnsureGuildMgr();
    }
    void TearDown() override
    {
        // The hooks go first because they hold a pointer to this fixture. The windows are released
        // before StopRenderer, while the device they were drawn with still exists.
        GetGuildWinHooks() = GuildWinHooks{};
        ReleaseGuildMgr();
        ReleaseEventTree();
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    // Adds the window's corner, so tests can write positions as they are laid out inside the
    // window.
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   const std::function<bool(uint32_t)>& kTest) const
    {
        return CountFrom(kPixels, guildrender::kLeft, guildrender::kTop, iX0, iY0, iX1, iY1, kTest);
    }

    guildrender::NullGuildOwner m_kGame;
    GuildNoticeView m_kNotice;
};

TEST_F(GuildRenderTest, MembersInTheGameAreYellowOthersGreyAndTheNoticeShows)
{
    GuildWin* pkWin = CreateGuildWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(guildrender::kLeft, guildrender::kTop);
    pkWin->Refresh();
    // The empty window is the baseline: its own artwork has no yellow or grey in the first three
    // rows and no white in the notice view, so whatever is counted later comes from the text.
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    // The member list's rows (14 pixels from y 40) and the notice view (from y 216).
    EXPECT_EQ(Count(kEmpty, 8, 40, 330, 82, guildrender::Yellow), 0u);
    EXPECT_EQ(Count(kEmpty, 8, 40, 330, 82, guildrender::Grey), 0u);
    EXPECT_EQ(Count(kEmpty, 8, 216, 330, 326, guildrender::White), 0u);

    // Six bytes of header come before the records. The 2 at offset 4 matches the two members
    // appended below and has to change with them.
    std::vector<uint8_t> kBody = {0, 0, 0, 0, 2, 0};
    for (const auto& kMember : {guildrender::MemberRecord("Ardent", 40, true), guildrender::MemberRecord("Brenna", 22, false)})
        kBody.insert(kBody.end(), kMember.begin(), kMember.end());
    ASSERT_TRUE(GetGuildInfo()->StoreRange(kBody));
    m_kNotice.kText = "Meet at dawn";
    m_kNotice.kWriter = "Ardent";
    // Neither the stored range nor the new notice is sent to the window, so this Refresh has to
    // come after both and before the next frame.
    pkWin->Refresh();
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    // Row 0 covers y 40 to 54 and row 1 covers 54 to 68. Checking each row for the other's colour
    // as well catches swapped rows and a colour that carries over. The limit of 20 asks for
    // readable text without fixing the exact glyphs.
    EXPECT_GT(Count(kPixels, 8, 40, 330, 54, guildrender::Yellow), 20u) << "the member in the game";
    EXPECT_EQ(Count(kPixels, 8, 40, 330, 54, guildrender::Grey), 0u);
    EXPECT_GT(Count(kPixels, 8, 54, 330, 68, guildrender::Grey), 20u) << "the member away";
    EXPECT_EQ(Count(kPixels, 8, 54, 330, 68, guildrender::Yellow), 0u);
    EXPECT_GT(Count(kPixels, 8, 216, 330, 326, guildrender::White), 20u) << "the notice lines";
}

TEST_F(GuildRenderTest, GuildListShowsTheSearchMatchInYellowOnly)
{
    GuildListWin* pkWin = CreateGuildListWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(guildrender::kLeft, guildrender::kTop);
    // The guild name starts at offset 4 and the master's name at 20, which leaves 16 bytes for the
    // first. "Ravenhold" takes 9 of them and the zero fill ends it.
    auto Record = [](const char* pcName) {
        std::vector<uint8_t> k(42, 0);
        std::memcpy(k.data() + 4, pcName, std::strlen(pcName));
        std::memcpy(k.data() + 20, "Bran", 4);
        return k;
    };
    pkWin->AddGuild(Record("Ravenhold"), 1);
    pkWin->FillList(false);
    // The name column of the first row (x 40-140, rows from y 40).
    const std::vector<uint32_t> kPlain = DrawFrame(0, 0);
    // No yellow before the search shows that the yellow counted later is caused by SearchFor.
    EXPECT_EQ(Count(kPlain, 40, 40, 140, 54, guildrender::Yellow), 0u);
    EXPECT_GT(Count(kPlain, 40, 40, 140, 54, guildrender::White), 10u) << "the name in white";
    // "hold" is the tail of "Ravenhold", so one name must show both colours: "Raven" stays white
    // and "hold" turns yellow. The master "Bran" doesn't contain it.
    pkWin->SearchFor("hold");
    const std::vector<uint32_t> kFound = DrawFrame(0, 0);
    EXPECT_GT(Count(kFound, 40, 40, 140, 54, guildrender::Yellow), 10u) << "the match in yellow";
    EXPECT_GT(Count(kFound, 40, 40, 140, 54, guildrender::White), 10u) << "the rest of the name in white";
    EXPECT_EQ(Count(kFound, 140, 40, 240, 54, guildrender::Yellow), 0u) << "the master's column stays plain";
}

TEST_F(GuildRenderTest, NpcMenuAndCreationWindowShowTheirYellowTitles)
{
    hudtest::ProgramFolder kProgram;
    // The titles are looked up by these keys, so the texts are loaded before the menu is created.
    hudtest::LoadTexts(kProgram.Root(), {{909982867u, "Guild Master"}, {2379538907u, "Create a guild"}});
    GuildNpcMenuWin* pkMenu = CreateGuildNpcMenuWin(nullptr);
    ASSERT_NE(pkMenu, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkMenu));
    pkMenu->SetPosition(guildrender::kLeft, guildrender::kTop);
    const std::vector<uint32_t> kMenu = DrawFrame(0, 0);
    EXPECT_GT(Count(kMenu, 20, 0, 200, 20, guildrender::Yellow), 10u) << "the menu's title";
    // Both windows are placed at the same corner. With the menu still open, its yellow title could
    // be counted as the creation window's.
    Ui().CloseWindow(pkMenu);
    // The creation window is reached through the menu after the menu was closed, so closing must
    // leave the menu object alive.
    GuildCreateWin* pkCreate = pkMenu->GetCreateWin();
    ASSERT_NE(pkCreate, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkCreate));
    pkCreate->SetPosition(guildrender::kLeft, guildrender::kTop);
    const std::vector<uint32_t> kCreate = DrawFrame(0, 0);
    EXPECT_GT(Count(kCreate, 20, 0, 260, 20, guildrender::Yellow), 10u) << "the creation window's title";
    hudtest::ReleaseTexts();
}

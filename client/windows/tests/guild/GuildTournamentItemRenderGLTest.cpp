// The guild tournament's storage window and skill windows drawn from their sample scenes over the
// offscreen OpenGL device and read back: the storage's yellow title and count, a stored stack's
// count in its slot (an emptied slot shows none), the coins in their boxes; the skill window's
// yellow title, the costs beside the skills of the page (none beside empty places) and the points;
// the compact icon's points.
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/windows/guild/tournament/GTTSkillWin.h"
#include "client/windows/guild/tournament/GuildTournamentStorageWin.h"
#include "client/windows/items/storage/StorageWinOwner.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/guild/SampleTournamentItemScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <functional>
#include <vector>

namespace gtitemrender
{
// Each test fills the shared storage or the skill tables, opens a window at (10, 10), draws, and
// counts yellow or bright pixels in rectangles of window coordinates. A second frame after a
// change shows that the drawn numbers follow the data. Storage, tables, texts and hooks are
// global, so the fixture clears them around each test.
constexpr uint32_t GtrkWidth = 480;
constexpr uint32_t GtrkHeight = 360;
constexpr int32_t GtrkLeft = 10;
constexpr int32_t GtrkTop = 10;

uint32_t GtrR(uint32_t p) { return p >> 16; }
uint32_t GtrG(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t GtrB(uint32_t p) { return p & 0xFF; }
bool GtrYellow(uint32_t p) { return GtrR(p) > 200 && GtrG(p) > 200 && GtrB(p) < 60; }
// Has no upper bound, so it takes light grey as well as white. Yellow is excluded, since its blue
// is below 60 and this asks for more than 200.
bool GtrBright(uint32_t p) { return GtrR(p) > 200 && GtrG(p) > 200 && GtrB(p) > 200; }

// Stands in for the game around the storage window: requests and sounds go nowhere, and each
// question is answered with false or 0. The window gets it through the kGame hook, not through its
// create function.
class GtrQuietGame : public StorageWinOwner
{
public:
    void ClearEscapeUnhandled() override {}
    void PrintSystemMessage(const char*) override {}
    void SendRequest(const WindowRequest&) override {}
    void OpenCalculatorWin(PgWin*, uintptr_t, uint32_t, uint32_t, uint32_t) override {}
    uint32_t GetCalculatorValue() const override { return 0; }
    bool IsShiftHeld() const override { return false; }
    void PlayItemSound(uint16_t) override {}
    void CloseStorageWin() override {}
    void CloseAcademyStorageWin() override {}
    bool IsInventoryWinShown() const override { return false; }
    void ToggleInventoryWin() override {}
    void SetInventoryMode(int32_t) override {}
    bool IsGuildMaster() const override { return false; }
    bool IsOwnAcademyMaster() const override { return false; }
    bool IsGuildTournamentRunning() const override { return false; }
};
}  // namespace gtitemrender

using namespace gtitemrender;

class GuildTournamentItemRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleTournamentItemScenes(m_kDir));
        StartRenderer(GtrkWidth, GtrkHeight);
        // The storage is one object shared by the whole program, so it is emptied before the test
        // as well as after it. Items left by another test would otherwise appear in the slots.
        GuildTournamentStorage::Get().Clear();
        GetGuildTournamentStorageHooks().kGame = [this]() -> StorageWinOwner* { return &m_kGame; };
        hudtest::LoadTexts(m_kFolder.Root(), {{GuildTournamentStorageWin::kTitleKey, "TOURNAMENT STORAGE"}});
        // The count's format is a bare "%d", so a count of 36 is drawn as its two digits with no
        // words around them.
        hudtest::LoadTexts(m_kFolder.Root(), {{GuildTournamentStorageWin::kCountText2Key, "%d"},
                                              {GTTSkillWin::kTitleText2Key, "GUILD SKILLS"}},
                           true);
    }
    void TearDown() override
    {
        // The hook returns the address of m_kGame, so it is dropped before the fixture goes. The
        // skill tables are released here for both tests, although only one loads them. The windows
        // go before the renderer stops.
        GetGuildTournamentStorageHooks() = {};
        GuildTournamentStorage::Get().Clear();
        GuildTournamentSkillTable::Release();
        GuildTournamentSkillDescTable::Release();
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    // Opens and places a window but doesn't draw it, so the caller can still set values before the
    // first frame.
    void Open(PgWin* pkWin)
    {
        ASSERT_NE(pkWin, nullptr);
        ASSERT_TRUE(Ui().OpenWindow(pkWin));
        pkWin->SetPosition(GtrkLeft, GtrkTop);
    }
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   const std::function<bool(uint32_t)>& kTest) const
    {
        return CountFrom(kPixels, GtrkLeft, GtrkTop, iX0, iY0, iX1, iY1, kTest);
    }

    hudtest::ProgramFolder m_kFolder;
    GtrQuietGame m_kGame;
};

TEST_F(GuildTournamentItemRenderTest, StorageShowsTitleCountStackAndCoins)
{
    // The item tables have to be ready before CreateItemById can find item 1000, and they stay
    // loaded until the test body ends.
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ItemObjectPtr spStack = CreateItemById(1000);
    ASSERT_NE(spStack, nullptr);
    spStack->SetCount(7);
    GuildTournamentStorage::Get().SetItem(spStack.get(), 0);
    // The amount is split in groups of three digits from the right: 1234567 gives copper 567,
    // silver 234 and gold 1.
    GuildTournamentStorage::Get().SetMoney(1234567, 0);
    GuildTournamentStorageWin* pkWin = CreateGuildTournamentStorageWin(nullptr);
    Open(pkWin);
    // The stack and the money went into the storage, not the window, so Refresh comes after them.
    // The count 36 is set on the window directly and has nothing to do with the 7 in the stack.
    pkWin->Refresh();
    pkWin->SetCount(36);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 200, 18, GtrYellow), 10u) << "the yellow title";
    // The limit is lower than for the title because only two digits are drawn here.
    EXPECT_GT(Count(kPixels, 70, 24, 230, 40, GtrYellow), 4u) << "the yellow count";
    // Slot 0 (18-52, 48-82) shows the count 7; slot 1 beside it is empty.
    EXPECT_GT(Count(kPixels, 18, 48, 52, 82, GtrBright), 0u);
    // Slots are 34 pixels wide and touch, so slot 1 begins at x 52. Its zero shows that the number
    // stays in its own slot and that an empty slot has no bright artwork.
    EXPECT_EQ(Count(kPixels, 52, 48, 86, 82, GtrBright), 0u);
    // The coins (y 268-284): gem 0, gold 1, silver 234, copper 567 in boxes 38 wide, 56 apart.
    for (int32_t iBox = 0; iBox < 4; ++iBox)
        EXPECT_GT(Count(kPixels, 10 + 56 * iBox, 268, 48 + 56 * iBox, 286, GtrBright), 0u) << iBox;
    // The zone took the stack out (29/148): the slot shows nothing.
    pkWin->ClearSlot(0);
    const std::vector<uint32_t> kEmptied = DrawFrame(0, 0);
    EXPECT_EQ(Count(kEmptied, 18, 48, 52, 82, GtrBright), 0u);
}

TEST_F(GuildTournamentItemRenderTest, SkillWindowShowsCostsBesideItsSkillsAndThePoints)
{
    const std::string kData = m_kFolder.Root().string() + "/";
    // The rows are written to real table files and read back with Load, so the window gets its
    // skills the same way as from any other table file.
    DataTableWriter kSkills(GuildTournamentSkillTable::kLayoutId);
    DataTableWriter kDescs(GuildTournamentSkillDescTable::kLayoutId);
    for (uint16_t n = 1; n <= 2; ++n)
    {
        TableRowBuilder kSkill;
        // The third value is the cost, 40 + n, so skills 1 and 2 cost 41 and 42. The fields up to
        // here take 2 + 2 + 2 + 32 + 4 + 4 = 46 bytes.
        kSkill.PutU16(n).PutU16(uint16_t(100 + n)).PutU16(uint16_t(40 + n)).PutZeros(32).PutU32(1).PutU32(1000);
        // Fills the row up to 261 bytes. A field added above must also be added to the 46.
        kSkill.PutZeros(261 - 46);
        ASSERT_TRUE(kSkills.AddRow(kSkill));
        TableRowBuilder kDesc;
        // Carries the same two leading numbers as the skill row. The fields take 2 + 2 + 4 + 32 =
        // 40 bytes and the zeros fill the row up to 691.
        kDesc.PutU16(n).PutU16(uint16_t(100 + n)).PutU32(n).PutText("SkillIcon", 32).PutZeros(691 - 40);
        ASSERT_TRUE(kDescs.AddRow(kDesc));
    }
    ASSERT_TRUE(kSkills.WriteFile((kData + "Skill.qzt").c_str()));
    ASSERT_TRUE(kDescs.WriteFile((kData + "Desc.qzt").c_str()));
    ASSERT_TRUE(GuildTournamentSkillTable::Load((kData + "Skill.qzt").c_str()));
    ASSERT_TRUE(GuildTournamentSkillDescTable::Load((kData + "Desc.qzt").c_str()));

    GTTSkillWin* pkWin = CreateGTTSkillWin(nullptr);
    Open(pkWin);
    pkWin->SetPoints(87);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 220, 18, GtrYellow), 10u) << "the yellow title";
    // Cost boxes: beside place n at (14 + 80 (n % 3) + 38, 52 + 50 (n / 3) + 8), 36 x 18.
    auto CostBox = [&](const std::vector<uint32_t>& kShot, int n) {
        const int32_t iX = 14 + 80 * (n % 3) + 38;
        const int32_t iY = 52 + 50 * (n / 3) + 8;
        return Count(kShot, iX, iY, iX + 36, iY + 18, GtrBright);
    };
    EXPECT_GT(CostBox(kPixels, 0), 0u) << "41";
    EXPECT_GT(CostBox(kPixels, 1), 0u) << "42";
    // With two skills loaded, places 2 to 8 are empty. A cost of 0 drawn there would fail this
    // check.
    for (int n = 2; n < 9; ++n)
        EXPECT_EQ(CostBox(kPixels, n), 0u) << "no skill at place " << n;
    EXPECT_GT(Count(kPixels, 160, 216, 250, 240, GtrBright), 0u) << "the points";
    // The second tab holds no skill of kind 0: no cost anywhere.
    pkWin->OnEvent5(GTTSkillWin::kCmdTab2, 0);
    const std::vector<uint32_t> kSecond = DrawFrame(0, 0);
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(CostBox(kSecond, n), 0u) << n;

    // The icon has to exist before the skill window is closed, because that close is what opens
    // it.
    GTTMiniSkillWin* pkMini = CreateGTTMiniSkillWin(nullptr);
    Ui().CloseWindow(pkWin);  // the close brings the icon up
    ASSERT_TRUE(Ui().IsOpen(pkMini));
    pkMini->SetPosition(GtrkLeft, GtrkTop);
    const std::vector<uint32_t> kBlank = DrawFrame(0, 0);
    pkMini->SetPoints(87);
    const std::vector<uint32_t> kMini = DrawFrame(0, 0);
    // The icon's own artwork may be bright, so the frame with points is compared with the one
    // before them instead of with zero.
    EXPECT_GT(Count(kMini, 46, 14, 96, 36, GtrBright), Count(kBlank, 46, 14, 96, 36, GtrBright)) << "the points";
}

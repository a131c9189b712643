// The money dialog, the reward dialog and the storage window drawn from their sample scenes by
// the renderer over the offscreen OpenGL device and read back pixel by pixel: the frame's
// texture, the yellow title, the typed and shown coin amounts in their own boxes, and a stored
// item's count in its cell.
#include "client/characters/items/StorageSlots.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/storage/StorageWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <functional>
#include <optional>
#include <vector>

using namespace d3d9;

namespace moneystoragerendergl
{
constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 360;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

uint32_t TextureColour(uint32_t i)
{
    return ((i * 10) << 16) | (100 << 8) | (200 - i * 5);
}
uint32_t Red(uint32_t p) { return p >> 16; }
uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t Blue(uint32_t p) { return p & 0xFF; }
bool IsYellow(uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) < 60; }
bool IsBright(uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) > 200; }

class NullStorageOwner : public StorageWinOwner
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

class MoneyStorageRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        StartRenderer(kWidth, kHeight);
        StorageSlots::Reset();
    }
    void TearDown() override
    {
        StorageSlots::Reset();
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    void Texts(const hudtest::TextRows& kRows)
    {
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), kRows);
    }
    void Open(PgWin* pkWin, bool bModal = false)
    {
        ASSERT_NE(pkWin, nullptr);
        if (!bModal)
            ASSERT_TRUE(Ui().OpenWindow(pkWin));
        pkWin->SetPosition(kLeft, kTop);
    }
    std::vector<uint32_t> Draw() { return DrawFrame(0, 0); }
    // Pixels of [x0, x1) x [y0, y1) relative to the window's corner that pass the test.
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   const std::function<bool(uint32_t)>& kTest) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, kTest);
    }
    uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) const
    {
        return PixelFrom(kPixels, kLeft, kTop, iX, iY);
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    NullStorageOwner m_kGame;
};

TEST_F(MoneyStorageRenderTest, MoneyDialogShowsItsMessageAndTheTypedGoldOnly)
{
    MoneyWin* pkWin = CreateMoneyWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    pkWin->Open(nullptr, 1, 2, "PAY IN");
    pkWin->SetPosition(kLeft, kTop);
    ASSERT_NE(pkWin->GetBox(MoneyWin::kGold), nullptr);
    const std::vector<uint32_t> kBlank = Draw();
    EXPECT_EQ(At(kBlank, 2, 140), TextureColour(4)) << "the frame";
    EXPECT_GT(Count(kBlank, 10, 28, 250, 46, IsBright), 0u) << "the message";
    // No amounts yet (the copper box, which has the focus, shows its caret).
    EXPECT_EQ(Count(kBlank, 10, 62, 180, 82, IsBright), 0u);
    pkWin->GetBox(MoneyWin::kGold)->SetText("150");
    const std::vector<uint32_t> kTyped = Draw();
    // Coins in a row from x 10, 60 pixels apart: gem, gold, silver, copper.
    EXPECT_GT(Count(kTyped, 70, 62, 114, 82, IsBright), 0u) << "the gold box";
    EXPECT_EQ(Count(kTyped, 10, 62, 54, 82, IsBright), 0u) << "the gem box";
    EXPECT_EQ(Count(kTyped, 130, 62, 174, 82, IsBright), 0u) << "the silver box";
}

TEST_F(MoneyStorageRenderTest, RewardDialogShowsTheAmountInItsCoins)
{
    HolyRewardMoneyWin* pkWin = CreateHolyRewardMoneyWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    pkWin->Open(nullptr, 1, nullptr, nullptr);
    pkWin->SetPosition(kLeft, kTop);
    pkWin->SetMoney(100000000);  // one gem, nothing else
    const std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(At(kPixels, 2, 148), TextureColour(4)) << "the frame";
    EXPECT_GT(Count(kPixels, 10, 74, 54, 94, IsBright), 0u) << "the gem's 1";
    // The other coins show their 0 as well: every box carries a glyph.
    EXPECT_GT(Count(kPixels, 70, 74, 114, 94, IsBright), 0u);
    EXPECT_GT(Count(kPixels, 190, 74, 234, 94, IsBright), 0u);
}

TEST_F(MoneyStorageRenderTest, StorageShowsItsTitleItsMoneyAndTheCountOfAStoredStack)
{
    Texts({{StorageWin::kTitleKey, "STORAGE"}});
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ItemObjectPtr spStack = CreateItemById(1000);
    ASSERT_NE(spStack, nullptr);
    spStack->SetCount(7);
    StorageSlots::Get().SetSlot(spStack.get(), 0);
    StorageSlots::Get().SetMoney(1234567, 0);
    StorageWin* pkWin = CreateStorageWin(nullptr, &m_kGame);
    Open(pkWin);
    pkWin->ResetPage();
    const std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(At(kPixels, 2, 322), TextureColour(4)) << "the frame";
    EXPECT_GT(Count(kPixels, 20, 2, 200, 18, IsYellow), 0u) << "the yellow title";
    // Cell 0 (18-52, 48-82) shows the count 7; cell 1 beside it is empty.
    EXPECT_GT(Count(kPixels, 18, 48, 52, 82, IsBright), 0u);
    EXPECT_EQ(Count(kPixels, 52, 48, 86, 82, IsBright), 0u);
    // The money row (y 268-284): gem 0, gold 1, silver 234, copper 567, right-aligned in boxes
    // 38 wide from x 10, 56 apart.
    for (int32_t iBox = 0; iBox < 4; ++iBox)
        EXPECT_GT(Count(kPixels, 10 + 56 * iBox, 268, 48 + 56 * iBox, 286, IsBright), 0u) << iBox;
    // An empty storage page shows no counts.
    pkWin->OnEvent5(StorageWin::kFirstTab + 1, 0);
    const std::vector<uint32_t> kSecond = Draw();
    EXPECT_EQ(Count(kSecond, 18, 48, 52, 82, IsBright), 0u);
}
}  // namespace moneystoragerendergl

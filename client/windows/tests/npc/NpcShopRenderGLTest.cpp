// The NPC shop, the NPC item list and the skill trainer drawn from their sample scenes by the
// renderer over the offscreen OpenGL device and read back pixel by pixel: the frame's texture, the
// yellow title, the goods' icons in their slots and the empty slots beside them, the trainer's
// books with a known skill drawn darker than one not yet learned.
#include "client/data/records/PlayerCharData.h"
#include "client/windows/npc/shop/ItemShopWin.h"
#include "client/windows/npc/shop/NPCItemWin.h"
#include "client/windows/npc/trainer/NPCSkillWin.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/npc/NpcShopTestTables.h"

#include <functional>
#include <optional>
#include <vector>

namespace npcshoprendergl
{
using namespace npcshoptest;

constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 400;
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
// The icon sheets of the test: the item sheet plain magenta, the skill sheet plain white.
bool IsMagenta(uint32_t p) { return Red(p) > 200 && Green(p) < 40 && Blue(p) > 200; }
uint32_t Brightness(uint32_t p) { return Red(p) + Green(p) + Blue(p); }

NiRefPtr<NiSourceTexture>& ItemSheet()
{
    static NiRefPtr<NiSourceTexture> s_spSheet;
    return s_spSheet;
}
NiRefPtr<NiSourceTexture>& SkillSheet()
{
    static NiRefPtr<NiSourceTexture> s_spSheet;
    return s_spSheet;
}
NiTexture* SheetOf(const char* pcName)
{
    if (pcName != nullptr && std::string(pcName) == "ShopIcons")
        return ItemSheet().get();
    if (pcName != nullptr && std::string(pcName) == "SkillIcons")
        return SkillSheet().get();
    return nullptr;
}

class NpcShopRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        StartRenderer(kWidth, kHeight);
        ASSERT_TRUE(m_kTables.Ready());
        ItemSheet() = MakeTexture(64, 64, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{255, 0, 255, 255}; });
        SkillSheet() = MakeTexture(64, 64, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{255, 255, 255, 255}; });
        SetUiIconSheetSource(&SheetOf);
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), {{ItemShopWin::kTitleKey, "MERCHANT"},
                                               {NPCItemWin::kTitleKey, "GOODS"},
                                               {NPCSkillWin::kTitleKey, "TRAINER"}});
    }
    void TearDown() override
    {
        SetUiIconSheetSource(nullptr);
        ItemSheet() = nullptr;
        SkillSheet() = nullptr;
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    void Open(PgWin* pkWin)
    {
        ASSERT_NE(pkWin, nullptr);
        ASSERT_TRUE(Ui().OpenWindow(pkWin));
        pkWin->SetPosition(kLeft, kTop);
    }
    std::vector<uint32_t> Draw() { return DrawFrame(0, 0); }
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   const std::function<bool(uint32_t)>& kTest) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, kTest);
    }
    uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) const
    {
        return PixelFrom(kPixels, kLeft, kTop, iX, iY);
    }
    // The slot's icon square: slot n of a grid of the columns from (14, top), 34 apart, the icon
    // one pixel in, 32 x 32.
    static void SlotRect(uint32_t uiSlot, uint32_t uiColumns, int32_t iTop, int32_t& riX, int32_t& riY)
    {
        riX = 14 + static_cast<int32_t>(uiSlot % uiColumns) * 34 + 1;
        riY = iTop + static_cast<int32_t>(uiSlot / uiColumns) * 34 + 1;
    }
    uint32_t SlotCount(const std::vector<uint32_t>& kPixels, uint32_t uiSlot, uint32_t uiColumns, int32_t iTop,
                       const std::function<bool(uint32_t)>& kTest) const
    {
        int32_t iX = 0;
        int32_t iY = 0;
        SlotRect(uiSlot, uiColumns, iTop, iX, iY);
        return Count(kPixels, iX, iY, iX + 32, iY + 32, kTest);
    }
    uint64_t SlotBrightness(const std::vector<uint32_t>& kPixels, uint32_t uiSlot, uint32_t uiColumns, int32_t iTop) const
    {
        int32_t iX = 0;
        int32_t iY = 0;
        SlotRect(uiSlot, uiColumns, iTop, iX, iY);
        uint64_t ulSum = 0;
        for (int32_t y = iY + 4; y < iY + 28; ++y)
            for (int32_t x = iX + 4; x < iX + 28; ++x)
                ulSum += Brightness(At(kPixels, x, y));
        return ulSum;
    }

    NpcShopTables m_kTables;
    FakeShopOwner m_kGame;
    std::optional<hudtest::ProgramFolder> m_kFolder;
};

TEST_F(NpcShopRenderTest, ShopDrawsItsTitleAndTheTabsGoodsAndEmptySlots)
{
    // Tab A: two swords; tab B: one vest.
    std::vector<ShopEntry> kEntries = Goods(npcshoptest::kSword, 2);
    kEntries.push_back({0, kVest});
    ReadItemShop(kEntries);
    ItemShopWin* pkWin = CreateItemShopWin(nullptr, &m_kGame);
    Open(pkWin);
    pkWin->ResetTabAndPage();
    const std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(At(kPixels, 1, 298), TextureColour(4)) << "the frame";
    EXPECT_GT(Count(kPixels, 20, 2, 226, 20, IsYellow), 0u) << "the yellow title";
    // Slots 0 and 1 (7 to a row from y 48) show the magenta icon whole; slot 2 shows none.
    EXPECT_EQ(SlotCount(kPixels, 0, 7, 48, IsMagenta), 32u * 32u);
    EXPECT_EQ(SlotCount(kPixels, 1, 7, 48, IsMagenta), 32u * 32u);
    EXPECT_EQ(SlotCount(kPixels, 2, 7, 48, IsMagenta), 0u);
    // Tab B: one item, in slot 0 only.
    pkWin->OnEvent5(ItemShopWin::kFirstTab + 1, 0);
    const std::vector<uint32_t> kArmour = Draw();
    EXPECT_EQ(SlotCount(kArmour, 0, 7, 48, IsMagenta), 32u * 32u);
    EXPECT_EQ(SlotCount(kArmour, 1, 7, 48, IsMagenta), 0u);
}

TEST_F(NpcShopRenderTest, ItemListDrawsItsGoodsAroundAGap)
{
    ReadItemList({{0, npcshoptest::kTonic}, {2, npcshoptest::kElixir}});
    NPCItemWin* pkWin = CreateNPCItemWin(nullptr, &m_kGame);
    Open(pkWin);
    pkWin->Reset();
    const std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(At(kPixels, 1, 298), TextureColour(4)) << "the frame";
    EXPECT_GT(Count(kPixels, 20, 2, 226, 20, IsYellow), 0u) << "the yellow title";
    EXPECT_EQ(SlotCount(kPixels, 0, 7, 48, IsMagenta), 32u * 32u);
    EXPECT_EQ(SlotCount(kPixels, 1, 7, 48, IsMagenta), 0u) << "the gap";
    EXPECT_EQ(SlotCount(kPixels, 2, 7, 48, IsMagenta), 32u * 32u);
}

TEST_F(NpcShopRenderTest, TrainerDrawsAKnownSkillsBookDarker)
{
    ReadSkillBooks({{0, kBashBook}, {1, kGuardBook}});
    PlayerCharData::Get().SetClass(1);
    NPCSkillWin* pkWin = CreateNPCSkillWin(nullptr, &m_kGame);
    Open(pkWin);
    pkWin->SelectOwnClassTab(1);
    const std::vector<uint32_t> kUnknown = Draw();
    EXPECT_EQ(At(kUnknown, 1, 334), TextureColour(4)) << "the frame";
    EXPECT_GT(Count(kUnknown, 20, 2, 192, 20, IsYellow), 0u) << "the yellow title";
    // Six to a row from y 70: both books drawn, the third slot empty (the panel's texture).
    const uint64_t ulBash = SlotBrightness(kUnknown, 0, 6, 70);
    const uint64_t ulGuard = SlotBrightness(kUnknown, 1, 6, 70);
    const uint64_t ulEmpty = SlotBrightness(kUnknown, 2, 6, 70);
    EXPECT_NE(ulBash, ulEmpty);
    EXPECT_NE(ulGuard, ulEmpty);
    // Bash learned: its book greys, Guard's keeps its look.
    LearnedSkillList::Get().Add(kBashSkill, {}, 0);
    pkWin->Refresh();
    const std::vector<uint32_t> kKnown = Draw();
    EXPECT_LT(SlotBrightness(kKnown, 0, 6, 70), ulBash) << "the known skill's book is drawn darker";
    EXPECT_EQ(SlotBrightness(kKnown, 1, 6, 70), ulGuard);
}
}  // namespace npcshoprendergl

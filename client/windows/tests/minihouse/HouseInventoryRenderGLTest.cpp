// The mini-house inventory and room edit windows drawn from their sample scenes over the offscreen
// OpenGL device and read back: the yellow titles of the sample texts, the furniture icons in the
// cells of the page on show only, a dimmed piece drawn darker, and the menu's captions.
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/windows/minihouse/inventory/EditRoomWin.h"
#include "client/windows/minihouse/inventory/HouseInventoryOwner.h"
#include "client/windows/minihouse/inventory/MiniHouseInventoryWin.h"
#include "client/windows/minihouse/inventory/MyHomeWindows.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/minihouse/SampleHouseInventoryScenes.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <memory>
#include <string>

namespace houserender
{
constexpr uint32_t kScreenW = 400;
constexpr uint32_t kScreenH = 420;
constexpr int32_t kLeft = 20;
constexpr int32_t kTop = 20;
// The one item id that ViewById answers with a row, so each test piece must be created with it.
constexpr uint16_t kFurnitureItem = 1018;

// Pixels are read as 0x00RRGGBB. R has no mask, so it relies on a zero top byte: 0xFFFF0000 would
// give 65535 instead of 255.
uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
bool Yellow(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) < 60; }
bool Bright(uint32_t p) { return R(p) > 180 && G(p) > 180 && B(p) > 180; }
bool IconRed(uint32_t p) { return R(p) > 200 && G(p) < 40 && B(p) < 40; }
// The red range ends below 150 while IconRed starts above 200, so no pixel counts as both: red 255
// is IconRed, 127 is DimRed and 170 is neither.
bool DimRed(uint32_t p) { return R(p) > 50 && R(p) < 150 && G(p) < 40 && B(p) < 40; }

// The furniture item's view row: icon cell 0 of the sheet "HouseTestSheet".
std::vector<uint8_t>& ViewRow()
{
    // Built once and kept for the whole run, so the pointer that ViewById passes to its reader
    // stays valid.
    static std::vector<uint8_t> s_kRow = [] {
        std::vector<uint8_t> kRow(180, 0);
        const char acSheet[] = "HouseTestSheet";
        // The array size includes the terminating zero, so 15 bytes land at offsets 38 to 52.
        std::copy(acSheet, acSheet + sizeof(acSheet), kRow.begin() + 38);
        kRow[74] = '-';
        kRow[110] = '-';
        // With all bits set, these four bytes read as -1 when taken as a signed 32-bit number, as
        // do those at 106 to 109.
        kRow[70] = kRow[71] = kRow[72] = kRow[73] = 0xFF;
        kRow[106] = kRow[107] = kRow[108] = kRow[109] = 0xFF;
        return kRow;
    }();
    return s_kRow;
}
ByteReader ViewById(uint16_t usItemId)
{
    return usItemId == kFurnitureItem ? ByteReader(ViewRow().data(), ViewRow().size()) : ByteReader(nullptr, 0);
}
ByteReader NoInfo(uint16_t)
{
    return ByteReader(nullptr, 0);
}
NiRefPtr<NiSourceTexture>& Sheet()
{
    // This reference outlives each test, so TearDown must empty it before the renderer stops.
    static NiRefPtr<NiSourceTexture> s_spSheet;
    return s_spSheet;
}
// Ignores the sheet name and lends a plain pointer; the reference in Sheet() keeps the texture
// alive.
NiTexture* SheetOf(const char*)
{
    return Sheet().get();
}

// Answers with fixed values and drops every command, since these tests judge pixels only. A test
// that checks what a window sends needs an owner that records it.
struct RenderOwner final : HouseInventoryOwner
{
    void PostFrameWorkMessage(uintptr_t, uintptr_t, uintptr_t) override {}
    void PrintSystemMessage(const char*) override {}
    void DebugLine(const char*) override {}
    uint8_t GetMainCharState() const override { return 0; }
    bool IsStoreQuestionOpen() const override { return false; }
    void ShowStoreQuestionNotice(const char*) override {}
    void UseHouseInventorySlot(uint32_t) override {}
    void UseBagCell(uint32_t) override {}
    int32_t GetHouseEditMode() const override { return 1; }
    bool IsFurnitureGrabbed() const override { return false; }
    void PlayItemSound(uint16_t) override {}
    void SendItemSlotPair(uint16_t, uint16_t) override {}
    int32_t GetInfoMarkHandle() const override { return -1; }
    void SetInfoMarkActive(bool) override {}
    void OpenFurnitureItemMenu(const ItemObject&, uint16_t, bool, uint16_t) override {}
    bool IsHouseOwner() const override { return true; }
    bool IsRepairFurnitureChosen() const override { return false; }
    void OfferRepairFurniture(uint16_t) override {}
    void SelectHouseTab(uint32_t) override {}
    bool FindHousePreviewName(uint16_t, std::string&) const override { return false; }
    PgWin* GetSharedTooltip() const override { return nullptr; }
    bool TakeEscape() override { return false; }
};

ItemObjectPtr Furniture(bool bDimmed)
{
    ItemObjectPtr spItem = CreateItemById(kFurnitureItem);
    // Byte 2 of the item's record decides the dimming: 1 draws the icon darker, 0 in full colour.
    // A failed creation is returned as null.
    if (spItem)
        spItem->GetRecordForChange()[2] = bDimmed ? 1 : 0;
    return spItem;
}
}  // namespace houserender

class HouseInventoryRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleHouseInventoryScenes(m_kDir));
        StartRenderer(houserender::kScreenW, houserender::kScreenH);
        PlaceWindowsAt(houserender::kLeft, houserender::kTop);
        ASSERT_TRUE(windowtest::LoadSampleTexts(m_kDir));
        m_upTables = std::make_unique<ItemTableScope>();
        ASSERT_TRUE(m_upTables->Ready());
        Inventory::Reset();
        // Type and page are reached without a window and outlive it. The room edit test ends on
        // the second page, so without this reset a later window could open there.
        mhEditRoomWin::CurrentType() = 0;
        mhEditRoomWin::CurrentPage() = 0;
        // Every texel is opaque red, so whichever part of the sheet is drawn gives the same
        // colour. The pixel counts therefore prove an icon's place and brightness, not which cell
        // was picked.
        houserender::Sheet() = MakeTexture(64, 64, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{255, 0, 0, 255}; });
        SetUiIconSheetSource(&houserender::SheetOf);
        SetItemRowByIdSources(&houserender::ViewById, &houserender::NoInfo);
        windowtest::UseSampleUiSkin();
    }
    void TearDown() override
    {
        // The sources are unhooked first, then the windows go before the texture and the item
        // tables they draw from. The renderer stops only after the texture reference is dropped.
        SetItemRowByIdSources(nullptr, nullptr);
        SetUiIconSheetSource(nullptr);
        Ui().Release();
        houserender::Sheet() = nullptr;
        Inventory::Reset();
        m_upTables.reset();
        windowtest::ReleaseSampleTexts();
        StopRenderer();
        WindowTest::TearDown();
    }
    houserender::RenderOwner m_kOwner;
    std::unique_ptr<ItemTableScope> m_upTables;
};

TEST_F(HouseInventoryRenderTest, RoomEditShowsThePiecesOfThePageOnShowAndDimsThePlacedOne)
{
    const ItemObjectPtr spFree = houserender::Furniture(false);
    const ItemObjectPtr spPlaced = houserender::Furniture(true);
    ASSERT_TRUE(Inventory::Get().PlaceFurniture(kInvFurnitureA, 0, spFree.get()));
    ASSERT_TRUE(Inventory::Get().PlaceFurniture(kInvFurnitureA, 1, spPlaced.get()));
    auto* pkWin = CreateGameWindow<mhEditRoomWin>(nullptr, &m_kOwner);
    Show(pkWin);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    // Rectangles count from the window's corner: with the window at (20, 20), screen rows 2 to 18
    // would lie above it.
    EXPECT_GT(Count(kPixels, 20, 2, 280, 18, houserender::Yellow), 10u) << "the yellow title";
    // Slot 1 of the grid at (24, 84), slot 2 at (60, 84): the cells one pixel inside.
    EXPECT_GT(Count(kPixels, 25, 85, 57, 117, houserender::IconRed), 800u) << "the free piece";
    // A cell's inside is 32 by 32, or 1024 pixels. The test wants none in full red here, then over
    // 800 in dark red, so a missing icon cannot pass as a dimmed one.
    EXPECT_EQ(Count(kPixels, 61, 85, 93, 117, houserender::IconRed), 0u) << "the placed piece is dimmed";
    EXPECT_GT(Count(kPixels, 61, 85, 93, 117, houserender::DimRed), 800u) << "the placed piece is drawn darker";
    // The second page shows neither.
    pkWin->OnEvent5(mhEditRoomWin::kSecondPage, 0);
    // The earlier pixels are a snapshot, so the page change shows only in a newly drawn frame.
    const std::vector<uint32_t> kSecond = DrawFrame(0, 0);
    // One rectangle spans both cells and the gap between them; checking both reds catches either
    // piece if it stays behind.
    EXPECT_EQ(Count(kSecond, 25, 85, 93, 117, houserender::IconRed), 0u);
    EXPECT_EQ(Count(kSecond, 25, 85, 93, 117, houserender::DimRed), 0u);
}

TEST_F(HouseInventoryRenderTest, InventoryAndMenuDrawTheirTitlesItemsAndCaptions)
{
    const ItemObjectPtr spItem = houserender::Furniture(false);
    // The slot comes last here, after the item, whereas PlaceFurniture takes it before the item.
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvCharged, spItem.get(), 12));
    auto* pkInv = CreateGameWindow<MiniHouseInventoryWin>(nullptr, &m_kOwner);
    Show(pkInv);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 280, 18, houserender::Yellow), 10u) << "the yellow title";
    // Cell 2 (slot 12) at (48, 120) holds the piece; cell 1 is empty.
    EXPECT_GT(Count(kPixels, 49, 121, 81, 153, houserender::IconRed), 800u);
    // Cells are 36 pixels apart, so cell 1 starts at (12, 120). Finding no red there shows that
    // slot 12 is not drawn one cell too far left.
    EXPECT_EQ(Count(kPixels, 13, 121, 45, 153, houserender::IconRed), 0u);
    // Closed before the menu is drawn, so that the inventory's own yellow title cannot satisfy the
    // menu's title check.
    Ui().CloseWindow(pkInv);

    auto* pkMenu = CreateGameWindow<MiniHouseMenuWin>(nullptr, &m_kOwner);
    Show(pkMenu);
    const std::vector<uint32_t> kMenu = DrawFrame(0, 0);
    EXPECT_GT(Count(kMenu, 20, 2, 140, 18, houserender::Yellow), 10u) << "the yellow title";
    // Each caption has its own band of 24 rows, 30 apart: rows 30 to 54 for the first, 150 to 174
    // for the fifth. The bands never overlap, so one caption cannot stand in for another.
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(Count(kMenu, 20, 30 + 30 * i, 140, 54 + 30 * i, houserender::Bright), 10u) << "caption " << i;
}

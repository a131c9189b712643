// The inventory window drawn from its sample scene by the renderer over the offscreen OpenGL device
// and read back: it stands at (0.82, 0.58) of the screen, its bag cells show the icons of the page
// on show only, a dimmed cell is drawn darker, and the money's coin amounts are written in their
// boxes; a weapon with a title is framed in gold.
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/sample/items/SampleInventoryScenes.h"
#include "client/windows/tests/LabelPixels.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <functional>
#include <memory>
#include <vector>

using namespace d3d9;

namespace inventoryrendergl
{
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 600;
constexpr uint16_t kIconItem = 1000;
constexpr uint16_t kWeaponItem = 1101;  // class 5 in the test item tables

// The item's view row: icon cell 0 of the sheet "InvTestSheet", no second icon, no overlay.
std::vector<uint8_t>& ViewRow()
{
    static std::vector<uint8_t> s_kRow = [] {
        std::vector<uint8_t> kRow(180, 0);
        const char acSheet[] = "InvTestSheet";
        std::copy(acSheet, acSheet + sizeof(acSheet), kRow.begin() + 38);
        kRow[74] = '-';
        kRow[110] = '-';
        kRow[70] = kRow[71] = kRow[72] = kRow[73] = 0xFF;
        kRow[106] = kRow[107] = kRow[108] = kRow[109] = 0xFF;
        return kRow;
    }();
    return s_kRow;
}
ByteReader ViewById(uint16_t usItemId)
{
    return usItemId == kIconItem || usItemId == kWeaponItem ? ByteReader(ViewRow().data(), ViewRow().size()) : ByteReader(nullptr, 0);
}
ByteReader NoInfo(uint16_t)
{
    return ByteReader(nullptr, 0);
}
NiRefPtr<NiSourceTexture>& Sheet()
{
    static NiRefPtr<NiSourceTexture> s_spSheet;
    return s_spSheet;
}
NiTexture* SheetOf(const char*)
{
    return Sheet().get();
}

bool IsIconRed(uint32_t uiPixel)
{
    return ((uiPixel >> 16) & 0xFF) > 200 && ((uiPixel >> 8) & 0xFF) < 40 && (uiPixel & 0xFF) < 40;
}
bool IsBright(uint32_t uiPixel)
{
    return ((uiPixel >> 16) & 0xFF) > 150 && ((uiPixel >> 8) & 0xFF) > 150 && (uiPixel & 0xFF) > 150;
}
bool IsGold(uint32_t uiPixel)
{
    const uint32_t uiGreen = (uiPixel >> 8) & 0xFF;
    return ((uiPixel >> 16) & 0xFF) > 200 && uiGreen > 150 && uiGreen < 240 && (uiPixel & 0xFF) < 100;
}
bool IsDimRed(uint32_t uiPixel)
{
    const uint32_t uiRed = (uiPixel >> 16) & 0xFF;
    return uiRed > 60 && uiRed < 140 && ((uiPixel >> 8) & 0xFF) < 40 && (uiPixel & 0xFF) < 40;
}

class InventoryRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        StartRenderer(kWidth, kHeight, true);
        m_upTables = std::make_unique<ItemTableScope>();
        ASSERT_TRUE(m_upTables->Ready());
        Sheet() = MakeTexture(64, 64, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{255, 0, 0, 255}; });
        SetUiIconSheetSource(&SheetOf);
        SetItemRowByIdSources(&ViewById, &NoInfo);
        m_iMoney = PlayerCharData::Get().GetMoney();
    }
    void TearDown() override
    {
        PlayerCharData::Get().SetMoney(m_iMoney);
        SetItemRowByIdSources(nullptr, nullptr);
        SetUiIconSheetSource(nullptr);
        Ui().Release();
        ReleaseAllPopupMenus();
        Sheet() = nullptr;
        m_upTables.reset();
        StopRenderer();
        WindowTest::TearDown();
    }
    std::vector<uint32_t> Draw() { return DrawFrame(0, 0); }
    // Pixels of a window's screen rectangle that pass the test.
    static uint32_t Count(const std::vector<uint32_t>& kPixels, const PgWin* pkWin,
                          const std::function<bool(uint32_t)>& kTest)
    {
        UiRect kRect;
        pkWin->GetScreenRect(kRect);
        uint32_t uiCount = 0;
        for (int32_t y = std::max(0, kRect.m_iTop); y <= std::min<int32_t>(kHeight - 1, kRect.m_iBottom); ++y)
            for (int32_t x = std::max(0, kRect.m_iLeft); x <= std::min<int32_t>(kWidth - 1, kRect.m_iRight); ++x)
                if (kTest(kPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]))
                    ++uiCount;
        return uiCount;
    }

    std::unique_ptr<ItemTableScope> m_upTables;
    int64_t m_iMoney = 0;
};
}  // namespace inventoryrendergl
using inventoryrendergl::InventoryRenderTest;

TEST_F(InventoryRenderTest, TheWindowShowsThePageOnShowItsDimmedCellsAndTheMoney)
{
    using inventoryrendergl::IsBright;
    using inventoryrendergl::IsDimRed;
    using inventoryrendergl::IsIconRed;
    using inventoryrendergl::kIconItem;
    constexpr int32_t iWidth = static_cast<int32_t>(inventoryrendergl::kWidth);
    constexpr double dHeight = inventoryrendergl::kHeight;
    const ItemObjectPtr spFirst = CreateItemById(kIconItem);
    const ItemObjectPtr spSecondPage = CreateItemById(kIconItem);
    Inventory::Get().PlaceItem(kInvBag, spFirst.get(), 0);
    Inventory::Get().PlaceItem(kInvBag, spSecondPage.get(), 25);
    PlayerCharData::Get().SetMoney(0);
    InventoryWin* pkWin = CreateInventoryWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    pkWin->ShowAllCells();
    std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(Count(kPixels, pkWin, [](uint32_t p) { return p != 0; }), 0u) << "hidden until opened";

    Ui().OpenWindow(pkWin);
    kPixels = Draw();
    // Placed with its centre at (0.82, 0.58) of the screen, kept inside it.
    UiRect kRect;
    pkWin->GetScreenRect(kRect);
    // 0.82 of the width would put the 232-pixel window past the right edge: it stands against it.
    EXPECT_LE(kRect.m_iRight, iWidth - 1);
    EXPECT_GE(kRect.m_iRight, iWidth - 2);
    EXPECT_NEAR((kRect.m_iTop + kRect.m_iBottom) / 2.0, 0.58 * (dHeight - 1), 1.0);
    EXPECT_GT(Count(kPixels, pkWin, [](uint32_t p) { return p != 0; }), 200u * 400u);
    // Page 0: the first cell's icon is drawn; the second page's item is not.
    InvWin* pkFirst = pkWin->GetBagCell(0);
    InvWin* pkSecond = pkWin->GetBagCell(25);
    EXPECT_GT(Count(kPixels, pkFirst, IsIconRed), 30u * 30u);
    EXPECT_EQ(Count(kPixels, pkWin, IsIconRed), Count(kPixels, pkFirst, IsIconRed));
    const uint32_t uiZeroCopper = Count(kPixels, pkWin->GetCoinText(0), IsBright);
    EXPECT_GT(uiZeroCopper, 0u) << "a zero amount is written";

    // Dimmed, the icon is drawn at 0.4 of its colour.
    pkWin->DimAllCells();
    kPixels = Draw();
    EXPECT_EQ(Count(kPixels, pkFirst, IsIconRed), 0u);
    EXPECT_GT(Count(kPixels, pkFirst, IsDimRed), 30u * 30u);
    pkWin->UndimAllCells();

    // Page 1: only the second page's item; the money written in its four boxes.
    PlayerCharData::Get().SetMoney(123456789012);
    pkWin->SelectPage(1);
    kPixels = Draw();
    EXPECT_GT(Count(kPixels, pkSecond, IsIconRed), 30u * 30u);
    EXPECT_EQ(Count(kPixels, pkWin, IsIconRed), Count(kPixels, pkSecond, IsIconRed));
    EXPECT_STREQ(pkWin->GetCoinText(3)->GetText(), "1234");
    EXPECT_STREQ(pkWin->GetCoinText(2)->GetText(), "56");
    EXPECT_STREQ(pkWin->GetCoinText(1)->GetText(), "789");
    EXPECT_STREQ(pkWin->GetCoinText(0)->GetText(), "12");
    EXPECT_GT(Count(kPixels, pkWin->GetCoinText(0), IsBright), uiZeroCopper)
        << "two digits draw more than one";
    Ui().DestroyWindow(pkWin);
}

TEST_F(InventoryRenderTest, ATitledWeaponsCellIsFramedInGoldOverItsIcon)
{
    using inventoryrendergl::IsGold;
    using inventoryrendergl::IsIconRed;
    const ItemObjectPtr spPlain = CreateItemById(inventoryrendergl::kIconItem);
    const ItemObjectPtr spWeapon = CreateItemById(inventoryrendergl::kWeaponItem);
    ASSERT_EQ(spWeapon->GetItemClass(), 5u);
    SetRecordU16(spWeapon->GetRecordForChange(), kWeaponTitleSlotOffsets[2], 300);
    Inventory::Get().PlaceItem(kInvBag, spPlain.get(), 0);
    Inventory::Get().PlaceItem(kInvBag, spWeapon.get(), 1);
    InventoryWin* pkWin = CreateInventoryWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    Ui().OpenWindow(pkWin);
    std::vector<uint32_t> kPixels = Draw();
    InvWin* pkPlain = pkWin->GetBagCell(0);
    InvWin* pkWeapon = pkWin->GetBagCell(1);
    // A 2-pixel gold frame along the 32 x 32 cell's edges (4 x 32 x 2 - 16 = 240 pixels), the
    // red icon still drawn inside it; the plain item's cell has no gold.
    EXPECT_GE(Count(kPixels, pkWeapon, IsGold), 200u);
    EXPECT_LE(Count(kPixels, pkWeapon, IsGold), 260u);
    EXPECT_GE(Count(kPixels, pkWeapon, IsIconRed), 28u * 28u);
    EXPECT_LT(Count(kPixels, pkWeapon, IsIconRed), 30u * 30u) << "the frame covers the icon's edge";
    EXPECT_GT(Count(kPixels, pkPlain, IsIconRed), 30u * 30u);
    EXPECT_EQ(Count(kPixels, pkWin, IsGold), Count(kPixels, pkWeapon, IsGold));
    // The cell's top-left corner pixel is gold, its centre red.
    UiRect kRect;
    pkWeapon->GetScreenRect(kRect);
    const auto kAt = [&](int32_t x, int32_t y) {
        return kPixels[static_cast<size_t>(y) * inventoryrendergl::kWidth + static_cast<size_t>(x)];
    };
    EXPECT_TRUE(IsGold(kAt(kRect.m_iLeft, kRect.m_iTop))) << std::hex << kAt(kRect.m_iLeft, kRect.m_iTop);
    EXPECT_TRUE(IsIconRed(kAt(kRect.m_iLeft + 16, kRect.m_iTop + 16)));

    // The title taken off: the next frame draws the plain icon.
    SetRecordU16(spWeapon->GetRecordForChange(), kWeaponTitleSlotOffsets[2], kNoItemId);
    kPixels = Draw();
    EXPECT_EQ(Count(kPixels, pkWin, IsGold), 0u);
    EXPECT_GT(Count(kPixels, pkWeapon, IsIconRed), 30u * 30u);
    Ui().DestroyWindow(pkWin);
    Inventory::Reset();
}

// Over the sample skin, the page tabs carry their numbers, the compensation and charged-item tabs
// their captions, and the money amounts their coins: the labels' letters and coin faces are drawn
// where the scene puts their nodes.
TEST_F(InventoryRenderTest, ItsTabsShowTheirNumbersAndCaptionsAndItsAmountsTheirCoins)
{
    windowtest::UseSampleUiSkin();
    InventoryWin* pkWin = CreateInventoryWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    pkWin->ShowAllCells();
    Ui().OpenWindow(pkWin);
    const std::vector<uint32_t> kPixels = Draw();
    UiRect kRect;
    pkWin->GetScreenRect(kRect);
    UiSceneWriter kScene;
    AddInventorySceneNodes(kScene);
    const struct
    {
        const char* pcNode;
        UiSkinLabel eLabel;
    } akCases[] = {{"Num01", UiSkinLabel::InvPage1},          {"Num02", UiSkinLabel::InvPage2},
                   {"Num03", UiSkinLabel::InvPage3},          {"Num04", UiSkinLabel::InvPage4},
                   {"PCBangOff", UiSkinLabel::InvGiftOff},    {"InvCommercialOff", UiSkinLabel::InvMallOff},
                   {"GemBtn", UiSkinLabel::CoinGem},          {"GoldBtn", UiSkinLabel::CoinGold},
                   {"SilverBtn", UiSkinLabel::CoinSilver},    {"CopperBtn", UiSkinLabel::CoinCopper}};
    for (const auto& kCase : akCases)
    {
        const windowtest::NodeBox kBox = windowtest::SceneNodeBox(kScene, kCase.pcNode);
        ASSERT_GT(kBox.iW, 0) << kCase.pcNode;
        EXPECT_GT(windowtest::LabelInkShown(kPixels, inventoryrendergl::kWidth, kRect.m_iLeft + kBox.iX,
                                            kRect.m_iTop + kBox.iY, kCase.eLabel),
                  0.8)
            << kCase.pcNode;
    }
    // The numbers differ: tab 1 does not show tab 2's digit.
    const windowtest::NodeBox kFirst = windowtest::SceneNodeBox(kScene, "Num01");
    EXPECT_LT(windowtest::LabelInkShown(kPixels, inventoryrendergl::kWidth, kRect.m_iLeft + kFirst.iX,
                                        kRect.m_iTop + kFirst.iY, UiSkinLabel::InvPage2),
              0.8);
    Ui().DestroyWindow(pkWin);
}

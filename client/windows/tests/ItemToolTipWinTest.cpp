// The tooltip windows: made by class name through the registry (hidden, 50 or 20 lines, coin
// rows from the money scene), the item tooltip's compositions from an object, a row id and a
// record, its price lines and coin rows with affordability, the trailing-blank rule, the 50-line
// cap, its placement beside the hovered control, the information tooltip's soul stone lines and
// the text tooltip's lines with colour tags.
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/tooltips/InfoToolTipWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/items/tooltips/TextToolTipWin.h"
#include "client/windows/items/tooltips/TooltipWindows.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/items/SampleTooltipScenes.h"
#include "client/windows/tests/TooltipTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/world/minihouse/SampleMiniHouse.h"

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tooltipwintest
{
using namespace iteminfokeys;
using tooltiptest::ItemRow;

constexpr uint16_t kSword = 500;
constexpr uint16_t kPotion = 600;
constexpr uint16_t kFreeItem = 601;
constexpr uint16_t kScroll = 602;
constexpr uint16_t kMedal = 603;  // a stack of 10 at 5 honour each
constexpr uint16_t kBadge = 604;  // 30 tournament tokens (its honour price is then not asked)

// A line's text; an emptied line holds none.
std::string TextOf(const PgWinText* pkText)
{
    const char* pcText = pkText->GetText();
    return pcText != nullptr ? pcText : "";
}

std::vector<std::string> ShownTooltipTexts(const ItemToolTipWin& kTip)
{
    std::vector<std::string> kTexts;
    for (uint32_t i = 0; i < ItemToolTipWin::kLineCount; ++i)
        kTexts.emplace_back(TextOf(kTip.GetLine(i)));
    while (!kTexts.empty() && kTexts.back().empty())
        kTexts.pop_back();
    return kTexts;
}

bool IsTooltipRed(const PgWinText* pkText)
{
    const NiColorRGBA& kColour = pkText->GetTextNode()->GetColor();
    return kColour.r > 0.99f && kColour.g < 0.01f && kColour.b < 0.01f;
}
bool IsTooltipWhite(const PgWinText* pkText)
{
    const NiColorRGBA& kColour = pkText->GetTextNode()->GetColor();
    return kColour.r > 0.99f && kColour.g > 0.99f && kColour.b > 0.99f;
}
}  // namespace tooltipwintest
using namespace tooltipwintest;

class TooltipWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Ui().ApplyDisplaySize(800, 600, 600);
        m_kFolder.emplace();
        tooltiptest::LoadTooltipTexts(m_kFolder->Root());
        ASSERT_TRUE(tooltiptest::LoadItemTables(
            m_kFolder->Root(),
            {ItemRow(kSword, "Dawn Sword").U32(102, 5).U32(115, 1500),
             ItemRow(kPotion, "Potion").U32(106, 20).U32(203, 2500).U32(207, 700),
             ItemRow(kFreeItem, "Pebble").U32(106, 1),
             ItemRow(kScroll, "Scroll"),
             ItemRow(kMedal, "Medal").U32(106, 10).U32(211, 5),
             ItemRow(kBadge, "Badge").U32(106, 1).U32(211, 7).U32(215, 30)},
            {{kSword, "Forged at dawn"}, {kPotion, "-"}, {kFreeItem, "-"}, {kScroll, "-"}, {kMedal, "-"}, {kBadge, "-"}}));
        RegisterTooltipWindows();
    }
    void TearDown() override
    {
        tooltiptest::ReleaseItemTables();
        hudtest::ReleaseTexts();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    ItemToolTipWin* MakeItemTip()
    {
        auto* pkTip = dynamic_cast<ItemToolTipWin*>(CreateRegisteredGameWindow("ItemToolTipWin", nullptr, 0));
        if (pkTip != nullptr)
            Ui().OpenWindow(pkTip);
        return pkTip;
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
};

TEST_F(TooltipWinTest, TheThreeClassesAreMadeByNameHiddenWithTheirLinesAndCoins)
{
    PgWin* pkItem = CreateRegisteredGameWindow("ItemToolTipWin", nullptr, 0);
    PgWin* pkInfo = CreateRegisteredGameWindow("InfoToolTipWin", nullptr, 0);
    PgWin* pkText = CreateRegisteredGameWindow("TextToolTipWin", nullptr, 0);
    auto* pkItemTip = dynamic_cast<ItemToolTipWin*>(pkItem);
    auto* pkInfoTip = dynamic_cast<InfoToolTipWin*>(pkInfo);
    auto* pkTextTip = dynamic_cast<TextToolTipWin*>(pkText);
    ASSERT_NE(pkItemTip, nullptr);
    ASSERT_NE(pkInfoTip, nullptr);
    ASSERT_NE(pkTextTip, nullptr);
    EXPECT_EQ(dynamic_cast<TextLineTooltip*>(pkText), static_cast<TextLineTooltip*>(pkTextTip));
    for (PgWin* pkWin : {pkItem, pkInfo, pkText})
        EXPECT_FALSE(pkWin->IsVisible());
    EXPECT_NE(pkItemTip->GetLine(49), nullptr);
    EXPECT_EQ(pkItemTip->GetLine(50), nullptr);
    EXPECT_NE(pkInfoTip->GetLine(19), nullptr);
    EXPECT_EQ(pkInfoTip->GetLine(20), nullptr);
    EXPECT_NE(pkTextTip->GetLine(19), nullptr);
    EXPECT_EQ(pkTextTip->GetLine(20), nullptr);
    EXPECT_EQ(pkItemTip->GetBorderWidth(), 7);
    // The coins come from the money scene's pictures and start hidden.
    for (uint32_t uiRow = 0; uiRow < 2; ++uiRow)
    {
        EXPECT_EQ(pkItemTip->GetCoinRow(uiRow).GetIconWidth(), static_cast<int32_t>(kSampleCoinSide));
        EXPECT_FALSE(pkItemTip->GetCoinRow(uiRow).AnyIconShown());
    }
    EXPECT_EQ(GetItemToolTipWin(), pkItemTip);
    Ui().DestroyWindow(pkItem);
    EXPECT_EQ(GetItemToolTipWin(), nullptr);

    // Without the money scene the item and information tooltips are not made; the text tooltip is.
    ASSERT_TRUE(os::DeleteFileA((windowtest::MenuFolder() + "Game/Money.nif").c_str()));
    EXPECT_EQ(CreateRegisteredGameWindow("ItemToolTipWin", nullptr, 0), nullptr);
    EXPECT_EQ(CreateRegisteredGameWindow("InfoToolTipWin", nullptr, 0), nullptr);
    EXPECT_NE(CreateRegisteredGameWindow("TextToolTipWin", nullptr, 0), nullptr);
}

TEST_F(TooltipWinTest, AnItemObjectsLinesShowWithoutTheTrailingBlankBesideTheHoveredControl)
{
    ItemToolTipWin* pkTip = MakeItemTip();
    ASSERT_NE(pkTip, nullptr);
    const ItemObjectPtr spSword = CreateItemById(kSword);
    ASSERT_TRUE(spSword);
    PgWin* pkCell = CreatePgWin(700, 300, 32, 32, nullptr, "Cell", 0);
    ASSERT_TRUE(ShowItemTooltip(pkCell, spSword.get()));
    const std::vector<std::string> kExpected = {"Dawn Sword", " ", "One hand", " ", "Interval 1.5 s", " ", "Forged at dawn"};
    EXPECT_EQ(ShownTooltipTexts(*pkTip), kExpected);
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_EQ(pkCell->GetTooltipWindow(), pkTip);
    // Right half of the screen: the tooltip's right edge meets the control's left edge, its
    // bottom the control's top.
    EXPECT_EQ(pkTip->GetX(), 700 - pkTip->GetWidth());
    EXPECT_EQ(pkTip->GetY(), 300 - pkTip->GetHeight());
    // Fitted: seven lines of text (the blank ones measured too) and the margins.
    TextSize kLine;
    pkTip->GetLine(0)->GetFont()->MeasureString("Dawn Sword", kLine);
    EXPECT_EQ(pkTip->GetHeight(), 7 * (kLine.cy + 2) + 14);

    // Left half and near the top: right of the control, at the screen's top.
    PgWin* pkTop = CreatePgWin(10, 5, 32, 32, nullptr, "Top", 0);
    ASSERT_TRUE(ShowItemTooltipById(pkTop, kSword));
    EXPECT_EQ(pkTip->GetX(), 10 + 32 - 1);
    EXPECT_EQ(pkTip->GetY(), 0);
    EXPECT_EQ(ShownTooltipTexts(*pkTip), kExpected);  // a row without object shows the same here

    // A record makes its object; a record of an unknown id and a null object show nothing.
    ItemRecord kRecord{};
    kRecord[0] = static_cast<uint8_t>(kSword);
    kRecord[1] = static_cast<uint8_t>(kSword >> 8);
    for (uint32_t uiSlot : kWeaponTitleSlotOffsets)
        SetRecordU16(kRecord, uiSlot, kNoItemId);
    ASSERT_TRUE(ShowItemTooltipForRecord(pkCell, kRecord));
    EXPECT_EQ(ShownTooltipTexts(*pkTip), kExpected);
    kRecord[0] = 0x77;
    ASSERT_TRUE(ShowItemTooltipForRecord(pkCell, kRecord));
    EXPECT_TRUE(ShownTooltipTexts(*pkTip).empty());
    ASSERT_TRUE(ShowItemTooltip(pkCell, nullptr));
    EXPECT_TRUE(ShownTooltipTexts(*pkTip).empty());

    // Without the game's item tooltip nothing is shown.
    Ui().DestroyWindow(pkTip);
    EXPECT_FALSE(ShowItemTooltip(pkCell, spSword.get()));
}

// A furniture item (its name has a MiniHouseFurniture row) placed in the house names its piece
// (the handle in bytes 3-4 of its record) for the room's mark; the same item not placed (0xFFFF),
// another item with those bytes, and the next fill name none.
TEST_F(TooltipWinTest, APlacedFurnitureItemNamesItsPieceForTheRoomsMark)
{
    constexpr uint16_t kChairId = 610;
    ASSERT_TRUE(tooltiptest::LoadItemTables(
        m_kFolder->Root(), {ItemRow(kChairId, "Armchair").U32(102, 18), ItemRow(kFreeItem, "Pebble").U32(106, 1)},
        {{kChairId, "-"}, {kFreeItem, "-"}}));
    DataTableWriter kRows(MiniHouseFurnitureTable::kLayoutId);
    const std::vector<uint8_t> kChairRow = sample_minihouse::FurnitureRow(1, "Armchair", "Armchair", 0, 1, 0, 1, 1);
    ASSERT_TRUE(kRows.AddRow(kChairRow.data(), kChairRow.size()));
    const std::string kRowPath = (m_kFolder->Root() / "MiniHouseFurniture.qzt").string();
    ASSERT_TRUE(kRows.WriteFile(kRowPath.c_str()));
    ASSERT_TRUE(MiniHouseFurnitureTable::Load(kRowPath.c_str()));
    ItemToolTipWin* pkTip = MakeItemTip();
    ASSERT_NE(pkTip, nullptr);
    PgWin* pkCell = CreatePgWin(700, 300, 32, 32, nullptr, "Cell", 0);
    const struct
    {
        const char* pcWhat;
        uint16_t usItem;
        uint16_t usPlaced;
        int32_t iMark;
    } akCases[] = {
        {"the placed chair", kChairId, 0x0203, 0x0203},
        {"the chair in the bag", kChairId, 0xFFFF, -1},
        {"a pebble", kFreeItem, 0x0203, -1},
        {"the placed chair again", kChairId, 0x0011, 0x0011},
    };
    for (const auto& kCase : akCases)
    {
        ItemRecord kRecord{};
        SetRecordU16(kRecord, 0, kCase.usItem);
        SetRecordU16(kRecord, 3, kCase.usPlaced);
        ASSERT_TRUE(ShowItemTooltipForRecord(pkCell, kRecord)) << kCase.pcWhat;
        EXPECT_EQ(pkTip->GetComposedLines().GetFurnitureMark(), kCase.iMark) << kCase.pcWhat;
    }
    ASSERT_TRUE(ShowItemTooltip(pkCell, nullptr));
    EXPECT_EQ(pkTip->GetComposedLines().GetFurnitureMark(), -1) << "an emptied tooltip";
    MiniHouseFurnitureTable::Release();
}

TEST_F(TooltipWinTest, ShopPricesShowUnitAndStackCoinsRedOnlyWhenTheMoneyIsShort)
{
    ItemToolTipWin* pkTip = MakeItemTip();
    ASSERT_NE(pkTip, nullptr);
    for (const int64_t iMoney : {int64_t{2500}, int64_t{2499}})
    {
        SCOPED_TRACE(iMoney);
        ItemInfoViewer kViewer;
        kViewer.m_iMoney = iMoney;
        pkTip->SetViewer(kViewer);
        pkTip->ShowShopItem(kPotion);
        const bool bShort = iMoney < 2500;
        const std::vector<std::string> kTexts = ShownTooltipTexts(*pkTip);
        ASSERT_EQ(kTexts, (std::vector<std::string>{"Potion", " ", "Price (20)", " ", "Total"}));
        EXPECT_EQ(IsTooltipRed(pkTip->GetLine(2)), bShort);
        EXPECT_EQ(IsTooltipRed(pkTip->GetLine(4)), bShort);
        // Unit: 2 silver 500 copper after the label of line 2; total: 50 silver on line 4.
        const TooltipCoinRow& kUnit = pkTip->GetCoinRow(0);
        const TooltipCoinRow& kTotal = pkTip->GetCoinRow(1);
        EXPECT_FALSE(kUnit.GetIcon(0)->IsVisible());
        EXPECT_FALSE(kUnit.GetIcon(1)->IsVisible());
        EXPECT_TRUE(kUnit.GetIcon(2)->IsVisible());
        EXPECT_TRUE(kUnit.GetIcon(3)->IsVisible());
        EXPECT_STREQ(kUnit.GetAmount(2)->GetText(), "2");
        EXPECT_STREQ(kUnit.GetAmount(3)->GetText(), "500");
        EXPECT_EQ(IsTooltipRed(kUnit.GetAmount(3)), bShort);
        EXPECT_TRUE(kTotal.GetIcon(2)->IsVisible());
        EXPECT_FALSE(kTotal.GetIcon(3)->IsVisible());
        EXPECT_STREQ(kTotal.GetAmount(2)->GetText(), "50");
        EXPECT_EQ(IsTooltipRed(kTotal.GetAmount(2)), bShort);
        // The unit coins start 7 pixels after the label, on the label's row.
        TextSize kLabel;
        pkTip->GetLine(2)->GetFont()->MeasureString("Price (20)", kLabel);
        EXPECT_EQ(pkTip->GetCoinRowOffset(0), 7 + kLabel.cx);
        EXPECT_EQ(kUnit.GetAmount(2)->GetX(), 7 + kLabel.cx + 7);
        EXPECT_EQ(kUnit.GetAmount(2)->GetY(), 7 + 2 * (pkTip->GetLineHeight() + 2) + 3);
    }
    // A price of 0 shows one copper coin reading "0".
    ItemInfoViewer kViewer;
    pkTip->SetViewer(kViewer);
    pkTip->ShowShopItem(kFreeItem);
    const TooltipCoinRow& kUnit = pkTip->GetCoinRow(0);
    EXPECT_TRUE(kUnit.GetIcon(3)->IsVisible());
    EXPECT_STREQ(kUnit.GetAmount(3)->GetText(), "0");
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(kUnit.GetIcon(i)->IsVisible()) << i;
    EXPECT_TRUE(IsTooltipWhite(kUnit.GetAmount(3)));
    // Another entry point clears the coins.
    pkTip->ShowExp(5000000000);
    EXPECT_EQ(ShownTooltipTexts(*pkTip), std::vector<std::string>{"Exp:5000000000"});
    EXPECT_FALSE(pkTip->GetCoinRow(0).AnyIconShown());
    EXPECT_FALSE(pkTip->GetCoinRow(1).AnyIconShown());
}

// A shop item priced in honour shows the honour of a full stack (red unless the player has more)
// before its money lines; one priced in tournament tokens shows the token price (red unless the
// guild has more points) only while the tournament record exists, and no money lines.
TEST_F(TooltipWinTest, ShopHonourAndTokenPricesShowTheirLineRedUnlessThePlayerHasMore)
{
    ItemToolTipWin* pkTip = MakeItemTip();
    ASSERT_NE(pkTip, nullptr);
    struct Case
    {
        const char* pcName;
        uint16_t usItem;
        int64_t iHonour;
        bool bTournament;
        uint32_t uiPoints;
        std::vector<std::string> kTexts;
        bool bRed;  // line 2
        bool bCoins;
    };
    const std::vector<std::string> kMedalLines = {"Medal", " ", "Honour: 50", " ", "Price (10)", " ", "Total"};
    const std::vector<std::string> kBadgeLines = {"Badge", " ", "Tokens 30", " "};
    const Case kCases[] = {
        {"more honour than the stack costs", kMedal, 51, false, 0, kMedalLines, false, true},
        {"honour equal to the stack's", kMedal, 50, false, 0, kMedalLines, true, true},
        {"tokens without the tournament record", kBadge, 1000, false, 0, {"Badge", " "}, false, false},
        {"more points than the token price", kBadge, 0, true, 31, kBadgeLines, false, false},
        {"points equal to the token price", kBadge, 0, true, 30, kBadgeLines, true, false},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        ItemInfoViewer kViewer;
        kViewer.m_iMoney = 1000000;
        kViewer.m_iHonour = kCase.iHonour;
        kViewer.m_bHasTournamentPoints = kCase.bTournament;
        kViewer.m_uiTournamentPoints = kCase.uiPoints;
        pkTip->SetViewer(kViewer);
        pkTip->ShowShopItem(kCase.usItem);
        EXPECT_EQ(ShownTooltipTexts(*pkTip), kCase.kTexts);
        if (kCase.kTexts.size() > 2)
            EXPECT_EQ(IsTooltipRed(pkTip->GetLine(2)), kCase.bRed);
        EXPECT_EQ(pkTip->GetCoinRow(0).AnyIconShown(), kCase.bCoins);
        EXPECT_EQ(pkTip->GetCoinRow(1).AnyIconShown(), kCase.bCoins);
    }
}

TEST_F(TooltipWinTest, OwnPricesKeepTheBlankBeforeThemAndStoreItemsUseTheirCount)
{
    ItemToolTipWin* pkTip = MakeItemTip();
    ASSERT_NE(pkTip, nullptr);
    pkTip->SetViewer({});
    const ItemObjectPtr spSword = CreateItemById(kSword);
    pkTip->ShowSellPrice(spSword.get());
    EXPECT_EQ(ShownTooltipTexts(*pkTip), (std::vector<std::string>{"Dawn Sword", " ", "One hand", " ", "Interval 1.5 s", " ",
                                                            "Forged at dawn", " ", "Price (1)", " ", "Total"}));
    pkTip->ShowStoreItem(spSword.get(), 1000, 3);
    const std::vector<std::string> kTexts = ShownTooltipTexts(*pkTip);
    ASSERT_GE(kTexts.size(), 3u);
    EXPECT_EQ(kTexts[kTexts.size() - 3], "Each (3)");
    EXPECT_STREQ(pkTip->GetCoinRow(1).GetAmount(2)->GetText(), "3");  // 3000 copper: 3 silver
    EXPECT_FALSE(IsTooltipRed(pkTip->GetLine(static_cast<uint32_t>(kTexts.size() - 3))));
}

TEST_F(TooltipWinTest, TheInformationTooltipWrapsTheStoneTextUpToItsLastLineAndPutsThePriceBelow)
{
    std::string kLong;
    for (int i = 0; i < 30; ++i)
        kLong += "Many small words fill a line ";
    hudtest::LoadTexts(m_kFolder->Root(), {{InfoToolTipWin::kHpTitleKey, "HP stones"},
                                           {InfoToolTipWin::kOwnedKey, "Owned %d"},
                                           {InfoToolTipWin::kMaximumKey, "At most %d"},
                                           {InfoToolTipWin::kHpTextKey, "Restores life."},
                                           {InfoToolTipWin::kSpTextKey, kLong}});
    auto* pkTip = dynamic_cast<InfoToolTipWin*>(CreateRegisteredGameWindow("InfoToolTipWin", nullptr, 0));
    ASSERT_NE(pkTip, nullptr);
    EXPECT_EQ(pkTip->SetHpStone(3, 10), 5u);
    EXPECT_EQ(TextOf(pkTip->GetLine(0)), "HP stones");
    EXPECT_EQ(TextOf(pkTip->GetLine(1)), "Owned 3");
    EXPECT_EQ(TextOf(pkTip->GetLine(2)), "At most 10");
    EXPECT_EQ(TextOf(pkTip->GetLine(4)), "Restores life.");
    EXPECT_EQ(TextOf(pkTip->GetLine(5)), "");
    pkTip->SetSpStoneWithPrice(1, 5, 1500);
    EXPECT_NE(TextOf(pkTip->GetLine(19)), "");
    const TooltipCoinRow& kCoins = pkTip->GetCoinRow();
    EXPECT_TRUE(kCoins.GetIcon(2)->IsVisible());
    EXPECT_EQ(kCoins.GetIcon(2)->GetY(), 7 + 14 * 20 + 2);
    pkTip->FitToContent();
    EXPECT_GE(pkTip->GetHeight(), 14 + 20 * 2 + kCoins.GetIconHeight() + 2);
}

TEST_F(TooltipWinTest, TheTextTooltipShowsTaggedTextMeasuredWithoutItsTags)
{
    auto* pkTip = dynamic_cast<TextToolTipWin*>(CreateRegisteredGameWindow("TextToolTipWin", nullptr, 0));
    ASSERT_NE(pkTip, nullptr);
    Ui().OpenWindow(pkTip);
    PgWin* pkButton = CreatePgWin(100, 200, 20, 20, nullptr, "Button", 0);
    pkButton->SetTooltipText("Hair {color,red,Auburn}");
    pkButton->SetTooltipWindow(pkTip);
    pkButton->ShowTooltip();
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_EQ(TextOf(pkTip->GetLine(0)), "Hair {color,red,Auburn}");
    const int32_t iTaggedWidth = pkTip->GetWidth();
    const int32_t iHeight = pkTip->GetHeight();
    // The tag's characters are not measured: about the width of the plain text, far below the
    // width of the tagged text's characters.
    TextSize kWhole;
    pkTip->GetLine(0)->GetFont()->MeasureString("Hair {color,red,Auburn}", kWhole);
    EXPECT_LT(iTaggedWidth, 14 + kWhole.cx - 40);
    pkButton->SetTooltipText("Hair Auburn");
    pkButton->ShowTooltip();
    EXPECT_NEAR(pkTip->GetWidth(), iTaggedWidth, 4);
    EXPECT_EQ(pkTip->GetHeight(), iHeight);
    EXPECT_EQ(pkTip->GetX(), 100 + 20 - 1);
    EXPECT_EQ(pkTip->GetY(), 200 - iHeight);
    // A null content empties the lines and the fit keeps the old size.
    const int32_t iPlainWidth = pkTip->GetWidth();
    pkTip->SetTooltipContent(nullptr);
    pkTip->FitToContent();
    EXPECT_EQ(TextOf(pkTip->GetLine(0)), "");
    EXPECT_EQ(pkTip->GetWidth(), iPlainWidth);
    // Lines written by game code: an index above 19 is refused; Clear keeps the colours.
    EXPECT_TRUE(pkTip->SetLine(19, "last", 255, 0, 0, 0));
    EXPECT_FALSE(pkTip->SetLine(20, "beyond", 255, 0, 0, 0));
    pkTip->Clear();
    EXPECT_EQ(TextOf(pkTip->GetLine(19)), "");
    EXPECT_TRUE(IsTooltipRed(pkTip->GetLine(19)));
    pkTip->SetLine(0, "shown", 255, 255, 255, 0);
    pkTip->ShowFor(pkButton);
    EXPECT_EQ(pkTip->GetOwnerWin(), pkButton);
    EXPECT_EQ(Ui().GetTooltipShown(), pkTip);
}

// The reward window's two plain entry points: an amount of money is the first coin row alone at
// the content's corner (every non-zero coin, in the normal colour, the tooltip fitted to it), and
// a labelled value is one line "label:value" with the honour label; each clears what was shown.
TEST_F(TooltipWinTest, MoneyIsTheFirstCoinRowAtTheCornerAndALabelledValueOneLine)
{
    ItemToolTipWin* pkTip = MakeItemTip();
    ASSERT_NE(pkTip, nullptr);
    pkTip->SetViewer({});
    pkTip->ShowShopItem(kPotion);
    ASSERT_TRUE(pkTip->GetCoinRow(1).AnyIconShown());

    // 20 gems, 3 gold, no silver, 5 copper.
    pkTip->ShowMoney(2003000005);
    EXPECT_TRUE(ShownTooltipTexts(*pkTip).empty());
    EXPECT_FALSE(pkTip->GetCoinRow(1).AnyIconShown());
    const TooltipCoinRow& kRow = pkTip->GetCoinRow(0);
    const char* const apcAmounts[4] = {"20", "3", nullptr, "5"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(kRow.GetIcon(i)->IsVisible(), apcAmounts[i] != nullptr);
        if (apcAmounts[i] == nullptr)
            continue;
        EXPECT_STREQ(kRow.GetAmount(i)->GetText(), apcAmounts[i]);
        EXPECT_TRUE(IsTooltipWhite(kRow.GetAmount(i)));
    }
    // The gem amount at the content's corner, 3 lower; its coin 1 after it; the gold after that.
    const FitTextWin* pkGem = kRow.GetAmount(0);
    EXPECT_EQ(pkGem->GetX(), 7);
    EXPECT_EQ(pkGem->GetY(), 7 + 3);
    EXPECT_EQ(kRow.GetIcon(0)->GetX(), 7 + pkGem->GetWidth() + 1);
    EXPECT_EQ(kRow.GetIcon(0)->GetY(), 7);
    EXPECT_EQ(kRow.GetAmount(1)->GetX(), 7 + pkGem->GetWidth() + kRow.GetIconWidth() + 2);
    // Fitted to the coins alone: one coin row high, as wide as the row from the left margin.
    pkTip->FitToContent();
    EXPECT_EQ(pkTip->GetHeight(), kRow.GetIconHeight() + 2 + 14);
    EXPECT_EQ(pkTip->GetWidth(), kRow.GetWidth() + 14 + 14);

    hudtest::LoadTexts(m_kFolder->Root(), {{ItemToolTipWin::kLabelKey, "Honour"}});
    pkTip->ShowLabeledValue(-12);
    EXPECT_EQ(ShownTooltipTexts(*pkTip), std::vector<std::string>{"Honour:-12"});
    EXPECT_FALSE(pkTip->GetCoinRow(0).AnyIconShown());
}

// An own item's selling price (shop open): the ItemInfo sell price (byte 207) for each of the
// held count, and the total for all of them.
TEST_F(TooltipWinTest, TheSellPriceIsTheRowsSellPriceForEachHeldAndTheTotalForAll)
{
    ItemToolTipWin* pkTip = MakeItemTip();
    ASSERT_NE(pkTip, nullptr);
    pkTip->SetViewer({});
    struct Case
    {
        uint16_t usItem;
        uint8_t ucHeld;
        const char* pcPriceLine;
        std::vector<const char*> kUnit;   // gem, gold, silver, copper ("" = not shown)
        std::vector<const char*> kTotal;
    };
    const Case akCases[] = {
        {kPotion, 5, "Price (5)", {"", "", "", "700"}, {"", "", "3", "500"}},
        {kPotion, 1, "Price (1)", {"", "", "", "700"}, {"", "", "", "700"}},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.usItem);
        ItemObjectPtr spItem = CreateItemById(k.usItem);
        ASSERT_TRUE(spItem);
        spItem->SetCount(k.ucHeld);
        pkTip->ShowSellPrice(spItem.get());
        const std::vector<std::string> kTexts = ShownTooltipTexts(*pkTip);
        ASSERT_GE(kTexts.size(), 3u);
        EXPECT_EQ(kTexts[kTexts.size() - 3], k.pcPriceLine);
        for (uint32_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            for (const auto& [pcWhat, uiRow, pcAmount] :
                 {std::tuple{"unit", 0u, k.kUnit[i]}, std::tuple{"total", 1u, k.kTotal[i]}})
            {
                const TooltipCoinRow& kRow = pkTip->GetCoinRow(uiRow);
                EXPECT_EQ(kRow.GetIcon(i)->IsVisible(), pcAmount[0] != '\0') << pcWhat;
                if (pcAmount[0] != '\0')
                {
                    EXPECT_STREQ(kRow.GetAmount(i)->GetText(), pcAmount) << pcWhat;
                }
            }
        }
    }
}

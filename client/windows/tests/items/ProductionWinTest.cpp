// The production window built from its sample scene: recipes grouped by grade up to the own
// mastery with their colours and the gauge, the maximum count from the materials held (a material
// needed 0 times never divides), the series of items started by event 33 and stepped by the
// controller's answers, stopped by event 34, and the material text held to its buffer.
#include "client/characters/character/MainChar.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/production/ProductionRecipes.h"
#include "client/windows/items/production/ProductionWin.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/items/ProductionTestTables.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace productionwintest
{
using namespace productiontest;

// The window's events as the controller sees them when they are raised.
class EventRecorder : public PgEventSink
{
public:
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == ProductionWin::kEventProduce && uiData != 0)
            m_kProduced.push_back(*reinterpret_cast<const uint16_t*>(uiData));
        else if (iKind == ProductionWin::kEventStop)
            ++m_iStops;
        else if (iKind == ProductionWin::kEventShowText)
            ++m_iTexts;
    }
    std::vector<uint16_t> m_kProduced;
    int m_iStops = 0;
    int m_iTexts = 0;
};

class ProductionWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_upTables = std::make_unique<ProductionTables>();
        ASSERT_TRUE(m_upTables->Ready());
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), {{kMakeKey, "MAKE"}, {kStopKey, "STOP"}});
        m_pkWin = CreateProductionWin(nullptr);
        ASSERT_NE(m_pkWin, nullptr);
        m_pkWin->SetOwner(&m_kEvents);
    }
    void TearDown() override
    {
        if (Ui().IsAlive(m_pkWin))
            Ui().DestroyWindow(m_pkWin);
        m_kHeld.clear();
        hudtest::ReleaseTexts();
        m_kFolder.reset();
        m_upTables.reset();
        WindowTest::TearDown();
    }
    void Hold(uint16_t usId, uint8_t ucCount, uint32_t uiSlot)
    {
        ItemObjectPtr spItem = CreateItemById(usId);
        ASSERT_TRUE(spItem);
        spItem->SetCount(ucCount);
        Inventory::Get().PlaceItem(kInvBag, spItem.get(), uiSlot);
        m_kHeld.push_back(spItem);
    }
    static void Learn(uint16_t usRecipe, uint32_t uiValue) { ASSERT_TRUE(LearnedSkillList::Get().Add(usRecipe, {}, uiValue)); }
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> kRows;
        SlideListWin* pkList = m_pkWin->GetList();
        for (uint32_t i = 0; i < pkList->GetRowCount(); ++i)
        {
            uint32_t uiValue = 0;
            pkList->GetRowData(i, uiValue);
            const char* pcMastery = pkList->GetCellText(i, 1);
            kRows.push_back(std::string(pkList->GetCellText(i, 0)) + "|" + (pcMastery != nullptr ? pcMastery : "") + "|" +
                            (uiValue == ProductionWin::kHeaderRow ? std::string("-1") : std::to_string(uiValue)));
        }
        return kRows;
    }
    std::vector<uint32_t> RowColour(uint32_t uiRow) const
    {
        const auto& kCell = m_pkWin->GetList()->GetRow(uiRow)->m_kCells.at(0);
        return {kCell.m_uiRed, kCell.m_uiGreen, kCell.m_uiBlue};
    }
    void Select(uint32_t uiRow)
    {
        ASSERT_TRUE(m_pkWin->GetList()->SelectRow(uiRow));
        m_pkWin->OnEvent5(ProductionWin::kCmdRecipe, uiRow);
    }

    static constexpr uint32_t kMakeKey = 3640324598u;
    static constexpr uint32_t kStopKey = 2763192570u;
    std::unique_ptr<ProductionTables> m_upTables;
    std::optional<hudtest::ProgramFolder> m_kFolder;
    ProductionWin* m_pkWin = nullptr;
    EventRecorder m_kEvents;
    std::vector<ItemObjectPtr> m_kHeld;
};
}  // namespace productionwintest
using productionwintest::ProductionWinTest;
using namespace productiontest;

TEST_F(ProductionWinTest, RecipesAreGroupedByGradeUpToTheOwnMasteryWithTheirColoursAndTheGauge)
{
    // The learned potion recipe carries the mastery: 1000 is grade 1 (the second).
    Learn(kPotionRecipe, 1000);
    m_pkWin->OpenFor(kAlchemy);
    EXPECT_TRUE(Ui().IsOpen(m_pkWin));
    // Grade 1 by required mastery (the tonic and the second potion keep their table order; the
    // recipe of a product no item is named after is left out), grade 2; grade 3 lies above.
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Alchemy||-1", "  1||-1", " Small Potion|      0|20101",
                                                    " Tonic|    500|20102", " Small Potion|    500|20107", "  2||-1",
                                                    " Short Sword|   1000|20103"}));
    EXPECT_EQ(RowColour(1), (std::vector<uint32_t>{128, 128, 255})) << "a grade header";
    EXPECT_EQ(RowColour(2), (std::vector<uint32_t>{128, 128, 255})) << "learned";
    EXPECT_EQ(RowColour(3), (std::vector<uint32_t>{255, 255, 128})) << "within the mastery";
    EXPECT_EQ(RowColour(6), (std::vector<uint32_t>{255, 255, 128})) << "exactly at the mastery";
    EXPECT_STREQ(m_pkWin->GetGaugeText()->GetText(), "( 1000/12000 )");
    EXPECT_EQ(m_pkWin->GetGauge()->GetWidth(), m_pkWin->GetGaugeFullWidth() * 1000 / 12000);
    // Row 1 (the header) was selected: the recipe below it is shown.
    EXPECT_EQ(m_pkWin->GetList()->GetSelectedRow(), 2);
    EXPECT_STREQ(m_pkWin->GetProductNameText()->GetText(), "Small Potion");
}

TEST_F(ProductionWinTest, TheGradeEdgesOfTheMastery)
{
    struct Case
    {
        uint32_t uiMastery;
        const char* pcGauge;
        uint32_t uiRows;
        bool bFull;
    };
    // Below 1000: grade 1's recipes only, no second header; from 100000 the cap is 0 and the gauge full.
    const Case akCases[] = {{0, "( 0/1000 )", 5, false}, {999, "( 999/1000 )", 5, false}, {100000, "( 100000/0 )", 9, true}};
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.uiMastery);
        LearnedSkillList::Get().Clear();
        Learn(kPotionRecipe, k.uiMastery);
        m_pkWin->OpenFor(kAlchemy);
        EXPECT_STREQ(m_pkWin->GetGaugeText()->GetText(), k.pcGauge);
        EXPECT_EQ(m_pkWin->GetList()->GetRowCount(), k.uiRows);
        if (k.bFull)
            EXPECT_EQ(m_pkWin->GetGauge()->GetWidth(), m_pkWin->GetGaugeFullWidth());
        EXPECT_GE(m_pkWin->GetGaugeFullWidth(), 100);
    }
    // A skill of a kind outside 0-5 and a skill without a row leave the list empty.
    for (const uint16_t usSkill : {static_cast<uint16_t>(kBadKindSkill), static_cast<uint16_t>(29999)})
    {
        m_pkWin->OpenFor(usSkill);
        EXPECT_EQ(m_pkWin->GetList()->GetRowCount(), 0u) << usSkill;
    }
}

TEST_F(ProductionWinTest, TheMaximumCountComesFromTheMaterialsHeldAndANeedOfZeroNeverDivides)
{
    Learn(kPotionRecipe, 1000);
    Hold(kHerb, 5, 0);
    Hold(kOre, 1, 1);
    m_pkWin->OpenFor(kAlchemy);
    // The potion: herb 5 / 2, ore 1 / 1.
    EXPECT_EQ(m_pkWin->GetMaximum(), 1u);
    EXPECT_EQ(m_pkWin->GetCount(), 1u);
    EXPECT_STREQ(m_pkWin->GetMaterialText()->GetText(), "Red Herb (2)\nIron Ore (1)\n");
    ASSERT_TRUE(m_pkWin->GetMaterialSlot(0) && m_pkWin->GetMaterialSlot(2));
    EXPECT_TRUE(m_pkWin->GetMaterialSlot(1)->IsVisible());
    EXPECT_FALSE(m_pkWin->GetMaterialSlot(2)->IsVisible());
    EXPECT_STREQ(m_pkWin->GetMaterialSlot(0)->GetCountText()->GetText(), "5");
    // The sword: ore 1 / 5 gives 0; its gem is needed 0 times and does not divide.
    Select(6);
    EXPECT_EQ(m_pkWin->GetMaximum(), 0u);
    EXPECT_EQ(m_pkWin->GetCount(), 0u);
    m_pkWin->OnEvent5(ProductionWin::kCmdMore, 0);
    EXPECT_EQ(m_pkWin->GetCount(), 0u);
    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    EXPECT_EQ(m_kEvents.m_iTexts, 1) << "the count-0 message";
    EXPECT_TRUE(m_kEvents.m_kProduced.empty());

    const std::vector<ProductionMaterial> kOnlyFree = {{kGem, "Gem", 0, 0}};
    EXPECT_EQ(ProductionMaximum(kOnlyFree), kProductionUnlimited);
    EXPECT_EQ(ProductionMaximum({}), kProductionUnlimited);
}

TEST_F(ProductionWinTest, ASeriesStartsByEvent33StepsOnEachSuccessAndStopsByEvent34)
{
    Learn(kPotionRecipe, 0);
    Hold(kHerb, 10, 0);
    Hold(kOre, 3, 1);
    m_pkWin->OpenFor(kAlchemy);
    ASSERT_EQ(m_pkWin->GetMaximum(), 3u);
    m_pkWin->OnEvent5(ProductionWin::kCmdLess, 0);
    m_pkWin->OnEvent5(ProductionWin::kCmdMore, 0);
    m_pkWin->OnEvent5(ProductionWin::kCmdMore, 0);  // held at the maximum
    EXPECT_EQ(m_pkWin->GetCount(), 3u);
    auto Caption = [this]() { const char* pcText = m_pkWin->GetMakeText()->GetText(); return std::string(pcText != nullptr ? pcText : ""); };
    EXPECT_EQ(Caption(), "MAKE");

    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    EXPECT_EQ(m_kEvents.m_kProduced, (std::vector<uint16_t>{kPotionRecipe}));
    EXPECT_TRUE(m_pkWin->IsProducing());
    EXPECT_FALSE(m_pkWin->GetMoreButton()->IsEnabled());
    EXPECT_FALSE(m_pkWin->GetLessButton()->IsEnabled());
    EXPECT_FALSE(m_pkWin->GetSlideBar()->IsEnabled());
    EXPECT_EQ(Caption(), "STOP");
    // An inventory change while producing keeps the count.
    Inventory::Get().PlaceItem(kInvBag, nullptr, 1);
    m_pkWin->RefreshMaterials();
    EXPECT_EQ(m_pkWin->GetCount(), 3u);
    // The controller's answer to a success: the list refreshed and the next item.
    m_pkWin->RefreshList();
    EXPECT_TRUE(m_pkWin->ProductionStep());
    EXPECT_EQ(m_kEvents.m_kProduced.size(), 2u);
    EXPECT_EQ(m_pkWin->GetCount(), 2u);
    // The make button now stops; the controller answers with StopProduction.
    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    EXPECT_EQ(m_kEvents.m_iStops, 1);
    m_pkWin->StopProduction();
    EXPECT_FALSE(m_pkWin->IsProducing());
    EXPECT_TRUE(m_pkWin->GetMoreButton()->IsEnabled());
    EXPECT_EQ(Caption(), "MAKE");
    EXPECT_EQ(m_pkWin->GetCount(), 2u);

    // Two more: the last success ends the series.
    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    EXPECT_TRUE(m_pkWin->ProductionStep());
    EXPECT_FALSE(m_pkWin->ProductionStep());
    EXPECT_FALSE(m_pkWin->IsProducing());
    EXPECT_EQ(m_kEvents.m_kProduced.size(), 4u);
    EXPECT_EQ(m_kEvents.m_iStops, 1);
}

TEST_F(ProductionWinTest, AnUnlearnedRecipeIsRefusedAndClosingWhileProducingStops)
{
    Learn(kPotionRecipe, 1000);
    Hold(kHerb, 9, 0);
    m_pkWin->OpenFor(kAlchemy);
    Select(3);  // the tonic, not learned
    EXPECT_EQ(m_pkWin->GetMaximum(), 3u);
    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    EXPECT_EQ(m_kEvents.m_iTexts, 1);
    EXPECT_TRUE(m_kEvents.m_kProduced.empty());
    // A header row selects the recipe below it.
    Select(5);
    EXPECT_EQ(m_pkWin->GetList()->GetSelectedRow(), 6);
    EXPECT_STREQ(m_pkWin->GetProductNameText()->GetText(), "Short Sword");

    Select(4);  // the second potion: herb 1, not learned either
    Learn(kSecondPotionRecipe, 0);
    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    ASSERT_EQ(m_kEvents.m_kProduced, (std::vector<uint16_t>{kSecondPotionRecipe}));
    Ui().CloseWindow(m_pkWin);
    EXPECT_EQ(m_kEvents.m_iStops, 1);
}

TEST(ProductionRecipesTest, TheMaterialTextIsHeldToItsBufferAtACharacterBoundary)
{
    // Eight names of 30 double-byte characters: far past 259 bytes.
    std::string kLong;
    for (int i = 0; i < 30; ++i)
        kLong += "\xB0\xA1";
    std::vector<ProductionMaterial> kMaterials;
    for (int k = 0; k < 8; ++k)
        kMaterials.push_back({static_cast<uint16_t>(k), kLong, 1, 0});
    for (const size_t uiLimit : {size_t{259}, size_t{31}, size_t{33}, size_t{95}, size_t{0}})
    {
        SCOPED_TRACE(uiLimit);
        const std::string kText = ProductionMaterialText(kMaterials, uiLimit);
        EXPECT_LE(kText.size(), uiLimit);
        EXPECT_EQ(kText.compare(0, 60, kLong, 0, std::min<size_t>(60, kText.size())), 0);
        // Never half a character: the double-byte run ends on an even count.
        size_t uiRun = 0;
        for (size_t i = kText.size(); i > 0 && static_cast<uint8_t>(kText[i - 1]) >= 0xA1; --i)
            ++uiRun;
        EXPECT_EQ(uiRun % 2, 0u) << kText.size();
    }
    EXPECT_EQ(ProductionMaterialText({{1, "Ore", 12, 0}}, 259), "Ore (12)\n");
}

TEST(ProductionRecipesTest, GradesAndCaps)
{
    const uint32_t auiMastery[] = {0, 999, 1000, 11999, 12000, 34999, 35000, 99999, 100000, 4000000000u};
    const uint32_t auiGrade[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    for (size_t i = 0; i < std::size(auiMastery); ++i)
        EXPECT_EQ(GetProductionGrade(auiMastery[i]), auiGrade[i]) << auiMastery[i];
    const uint32_t auiCap[] = {0, 1000, 12000, 35000, 100000, 0};
    for (uint32_t g = 0; g < std::size(auiCap); ++g)
        EXPECT_EQ(GetProductionGradeCap(g), auiCap[g]) << g;
}

// Each material slot shows how many are held, white when they cover the need and red when not.
// The make button refuses with its message while the character is in life state 4 or 5, and does
// nothing while the character collects.
TEST_F(ProductionWinTest, MaterialCountsAreRedWhenShortAndTheMakeWaitsWhileTheCharacterMayNotMake)
{
    Learn(kPotionRecipe, 0);
    Hold(kHerb, 1, 0);  // needed 2
    Hold(kOre, 4, 1);   // needed 1
    m_pkWin->OpenFor(kAlchemy);
    struct Slot
    {
        const char* pcHeld;
        std::vector<uint8_t> kColour;
    };
    const Slot akSlots[] = {{"1", {255, 0, 0, 255}}, {"4", {255, 255, 255, 255}}};
    for (uint32_t k = 0; k < 2; ++k)
    {
        SCOPED_TRACE(k);
        UiLabel* pkCount = m_pkWin->GetMaterialSlot(k)->GetCountText();
        ASSERT_NE(pkCount, nullptr);
        EXPECT_TRUE(pkCount->IsVisible());
        EXPECT_STREQ(pkCount->GetText(), akSlots[k].pcHeld);
        uint8_t ucR = 0, ucG = 0, ucB = 0, ucA = 0;
        pkCount->GetColor(ucR, ucG, ucB, ucA);
        EXPECT_EQ((std::vector<uint8_t>{ucR, ucG, ucB, ucA}), akSlots[k].kColour);
    }

    Hold(kHerb, 9, 0);
    m_pkWin->RefreshMaterials();
    ASSERT_EQ(m_pkWin->GetCount(), 4u);
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    struct Case
    {
        uint8_t ucLifeState;
        int iTexts;
        size_t uiProduced;
    };
    for (const Case& k : {Case{4, 1, 0}, Case{5, 1, 0}, Case{1, 0, 1}})
    {
        SCOPED_TRACE(int(k.ucLifeState));
        const int iTextsBefore = m_kEvents.m_iTexts;
        const size_t uiProducedBefore = m_kEvents.m_kProduced.size();
        g_PKMAINCHAR->SetActMode(k.ucLifeState);
        m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
        EXPECT_EQ(m_kEvents.m_iTexts - iTextsBefore, k.iTexts);
        EXPECT_EQ(m_kEvents.m_kProduced.size() - uiProducedBefore, k.uiProduced);
        EXPECT_EQ(m_pkWin->IsProducing(), k.uiProduced != 0);
    }
    m_pkWin->StopProduction();

    // While the character collects, the make button does nothing: no message, no item.
    {
        // The sample character's action tables (its tables replace the window's for the while).
        SampleCharacterScope kCharacters;
        ASSERT_TRUE(kCharacters.Ready()) << kCharacters.Describe();
        ASSERT_TRUE(LoadPlayerActionTables());
    }
    m_upTables.reset();
    m_upTables = std::make_unique<ProductionTables>();
    ASSERT_TRUE(m_upTables->Ready());
    const uint8_t aucShape[4] = {1 << 2, 1, 1, 1};
    g_PKMAINCHAR->GetModel().SetBaseAppearance(aucShape);
    g_PKMAINCHAR->SetActMode(1);
    ASSERT_TRUE(g_PKMAINCHAR->StartGathering(g_PKMAINCHAR, 0xFFFF));
    ASSERT_TRUE(g_PKMAINCHAR->IsCollecting());
    const int iTextsBefore = m_kEvents.m_iTexts;
    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    EXPECT_EQ(m_kEvents.m_iTexts, iTextsBefore);
    EXPECT_FALSE(m_pkWin->IsProducing());
    // The character goes before the tables its action points into.
    CharMgr::Get().Reset();
    ReleaseActionTables();
}

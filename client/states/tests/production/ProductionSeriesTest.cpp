// The production controller with the production window it makes on its start (the sample scene,
// the registered window class): event 32 opens the window for the skill, the make button's event
// 33 sends 8/53 with the recipe id, each success answer (8/59, 0x0B01) refreshes the window and
// starts the next item until the count is used up, the make button during a series sends the stop
// (8/57) and frees the controls, a failure answer stops the series, and the window's refusals
// reach the controller's owner as texts.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/framework/PgEventNode.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/events/GameGather.h"
#include "client/states/game/items/GameInventoryWindow.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/ui/controls/SlideListWin.h"
#include "engine/input/NiInputMouse.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/production/ProductionWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/tests/items/ProductionTestTables.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace production_series_tests
{
using namespace productiontest;

struct SentRequest
{
    uint16_t usDepartment;
    uint16_t usCommand;
    std::vector<uint8_t> kBody;
    bool operator==(const SentRequest&) const = default;
};

struct TextSink : PgEventSink
{
    int iTexts = 0;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == 24 && uiData != 0)
            ++iTexts;
    }
};

class ProductionSeriesTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        const std::string kProgram = os::ResolvePath(GetProgramDir());
        ASSERT_TRUE(statessets::CopySampleWindowScenes(kProgram));
        ASSERT_TRUE(statessets::CopySampleHudScenes(kProgram));
        RegisterBuiltGameWindows();
        m_upTables = std::make_unique<ProductionTables>();
        ASSERT_TRUE(m_upTables->Ready());
        GetGatherHooks() = GatherHooks();
        GetGatherHooks().kSend = [this](const GameRequest& kRequest) {
            m_kSent.push_back({kRequest.ucDepartment, kRequest.usCommand, kRequest.kBody});
        };
        m_spRoot = new PgEventNode();
        m_spProduction = new ProductionController();
        m_spRoot->AttachChild(m_spProduction.get());
        m_spProduction->SetOwner(&m_kTexts);
        m_spRoot->UpdateChildren(0.0f);
        m_pkWin = m_spProduction->GetProductionWin();
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        m_spProduction->ReleaseProductionWin();
        // The controller must not outlive the fixture that owns its events: the tree's next pass
        // drops it (a later test's broadcast would reach this fixture's freed owner).
        m_spProduction->SetOwner(nullptr);
        m_spRoot->MarkSubtreeFinished();
        UpdateEventTree(0.0f);
        m_spProduction = nullptr;
        m_spRoot = nullptr;
        GetGatherHooks() = GatherHooks();
        m_kHeld.clear();
        m_upTables.reset();
        FrontEndTest::TearDown();
    }
    void Hold(uint16_t usId, uint8_t ucCount, uint32_t uiSlot)
    {
        ItemObjectPtr spItem = CreateItemById(usId);
        ASSERT_TRUE(spItem);
        spItem->SetCount(ucCount);
        Inventory::Get().PlaceItem(kInvBag, spItem.get(), uiSlot);
        m_kHeld.push_back(spItem);
    }
    void Answer(uint16_t usResult)
    {
        const std::vector<uint8_t> kBody = {0, 0, static_cast<uint8_t>(usResult), static_cast<uint8_t>(usResult >> 8)};
        EXPECT_TRUE(m_spProduction->OnPacket(8, 59, ByteReader(kBody.data(), kBody.size())));
    }
    void Open(uint16_t usSkill)
    {
        m_spProduction->OnEvent(ProductionController::kEventSelectProduct, reinterpret_cast<uintptr_t>(&usSkill), nullptr);
    }
    static SentRequest Make(uint16_t usRecipe)
    {
        return {8, 53, {static_cast<uint8_t>(usRecipe), static_cast<uint8_t>(usRecipe >> 8)}};
    }

    std::unique_ptr<ProductionTables> m_upTables;
    NiRefPtr<PgEventNode> m_spRoot;
    NiRefPtr<ProductionController> m_spProduction;
    ProductionWin* m_pkWin = nullptr;
    TextSink m_kTexts;
    std::vector<SentRequest> m_kSent;
    std::vector<ItemObjectPtr> m_kHeld;
};
}  // namespace production_series_tests
using production_series_tests::ProductionSeriesTest;
using production_series_tests::SentRequest;
using namespace productiontest;

TEST_F(ProductionSeriesTest, ThreeItemsAreThreeRequestsEachAfterTheSuccessBefore)
{
    ASSERT_TRUE(LearnedSkillList::Get().Add(kPotionRecipe, {}, 0));
    Hold(kHerb, 10, 0);
    Hold(kOre, 3, 1);
    Open(kAlchemy);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(m_pkWin));
    ASSERT_EQ(m_pkWin->GetCount(), 3u);
    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    EXPECT_EQ(m_kSent, (std::vector<SentRequest>{Make(kPotionRecipe)}));
    Answer(0x0B01);
    EXPECT_EQ(m_kSent.size(), 2u);
    Answer(0x0B01);
    EXPECT_EQ(m_kSent, (std::vector<SentRequest>{Make(kPotionRecipe), Make(kPotionRecipe), Make(kPotionRecipe)}));
    // The third success ends the series: nothing more is asked.
    Answer(0x0B01);
    EXPECT_EQ(m_kSent.size(), 3u);
    EXPECT_FALSE(m_pkWin->IsProducing());
    EXPECT_TRUE(m_pkWin->GetMoreButton()->IsEnabled());
}

TEST_F(ProductionSeriesTest, CancellingDuringTheSecondItemSendsTheStopAndFreesTheControls)
{
    ASSERT_TRUE(LearnedSkillList::Get().Add(kPotionRecipe, {}, 0));
    Hold(kHerb, 10, 0);
    Hold(kOre, 3, 1);
    Open(kAlchemy);
    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    Answer(0x0B01);
    ASSERT_TRUE(m_pkWin->IsProducing());
    EXPECT_FALSE(m_pkWin->GetLessButton()->IsEnabled());
    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    EXPECT_EQ(m_kSent, (std::vector<SentRequest>{Make(kPotionRecipe), Make(kPotionRecipe), {8, 57, {}}}));
    EXPECT_FALSE(m_pkWin->IsProducing());
    EXPECT_TRUE(m_pkWin->GetLessButton()->IsEnabled());

    // A failure answer stops a running series as well, with its text.
    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    ASSERT_TRUE(m_pkWin->IsProducing());
    const int iTexts = m_kTexts.iTexts;
    Answer(0x0B02);
    EXPECT_FALSE(m_pkWin->IsProducing());
    EXPECT_GT(m_kTexts.iTexts, iTexts);
}

TEST_F(ProductionSeriesTest, TheWindowsRefusalsReachTheControllersOwner)
{
    Open(kAlchemy);
    // Nothing held: the count is 0 and the make button's message goes on to the state.
    m_pkWin->OnEvent5(ProductionWin::kCmdMake, 0);
    EXPECT_EQ(m_kTexts.iTexts, 1);
    EXPECT_TRUE(m_kSent.empty());
    // The controller's end destroys its window.
    m_spProduction->ReleaseProductionWin();
    EXPECT_EQ(m_spProduction->GetProductionWin(), nullptr);
    EXPECT_FALSE(UiWindowManager::Get().IsAlive(m_pkWin));
}

namespace production_series_tests
{
class WheelMouse : public NiInputMouse
{
public:
    WheelMouse() : NiInputMouse(nullptr) {}
    void Turn(int32_t iWheel) { m_akAxes[2].m_iValue = iWheel; }
};
}  // namespace production_series_tests

// Over a recipe list longer than the window shows, the wheel moves the list one step per turn
// while the in-game state exists; outside the list it does nothing.
TEST_F(ProductionSeriesTest, TheWheelScrollsTheRecipeListUnderTheCursor)
{
    ASSERT_TRUE(LearnedSkillList::Get().Add(kPotionRecipe, {}, 0));
    Open(kAlchemy);
    ASSERT_TRUE(UiWindowManager::Get().IsOpen(m_pkWin));
    UiWindowManager::Get().BringToFront(m_pkWin);
    SlideListWin* pkList = m_pkWin->GetList();
    SlideBarWin* pkBar = m_pkWin->GetSlideBar();
    ASSERT_NE(pkList, nullptr);
    ASSERT_NE(pkBar, nullptr);
    // A long list: the bar runs over twenty rows.
    pkBar->m_uiCount = 20;
    pkBar->SetPos(5);
    GameFrameWork kGame;
    NiRefPtr<production_series_tests::WheelMouse> spMouse = new production_series_tests::WheelMouse();
    UiWindowManager& kUi = UiWindowManager::Get();
    NiRefPtr<NiInputMouse> spBefore = kUi.GetMouse();
    kUi.SetMouse(spMouse.get());
    int32_t iX = 0;
    int32_t iY = 0;
    pkList->GetScreenPosition(iX, iY);
    struct Case
    {
        const char* pcName;
        bool bState;
        int32_t iWheel;
        bool bInside;
        int32_t iExpected;
    } const akCases[] = {
        {"no in-game state", false, -120, true, 5},
        {"backward over the list", true, -120, true, 6},
        {"forward over the list", true, 120, true, 5},
        {"outside the list", true, -120, false, 5},
    };
    for (const Case& k : akCases)
    {
        m_spProduction->SetGameState(k.bState ? &kGame : nullptr);
        spMouse->Turn(k.iWheel);
        kUi.UpdateInput(true);
        kUi.SetPointer(k.bInside ? iX + 4 : 0, k.bInside ? iY + 4 : 0);
        m_pkWin->Update(1.0f);
        EXPECT_EQ(pkBar->m_iPosition, k.iExpected) << k.pcName;
    }
    spMouse->Turn(0);
    kUi.UpdateInput(true);
    kUi.SetMouse(spBefore.get());
    m_spProduction->SetGameState(nullptr);
    m_spProduction->SetOwner(&m_kTexts);
}

namespace production_series_tests
{
// The first cell's colour of the list row carrying the recipe id; empty when no row carries it.
std::vector<uint32_t> RecipeRowColour(const ProductionWin& kWin, uint16_t usRecipe)
{
    SlideListWin* pkList = kWin.GetList();
    for (uint32_t i = 0; i < pkList->GetRowCount(); ++i)
    {
        uint32_t uiValue = 0;
        if (pkList->GetRowData(i, uiValue) && uiValue == usRecipe)
        {
            const auto& kCell = pkList->GetRow(i)->m_kCells.at(0);
            return {kCell.m_uiRed, kCell.m_uiGreen, kCell.m_uiBlue};
        }
    }
    return {};
}
}  // namespace production_series_tests

// The in-game state keeps the open window current: a recipe learned (18/4, an id of 20000 or
// more) shows as learned at once, while a closed window is left alone; an inventory cell that
// changes shows the selected recipe's materials again with the count reset to what they allow.
TEST_F(ProductionSeriesTest, ALearnedRecipeAndAChangedBagCellRefreshTheOpenWindow)
{
    using production_series_tests::RecipeRowColour;
    ASSERT_TRUE(LearnedSkillList::Get().Add(kPotionRecipe, {}, 0));
    Hold(kHerb, 10, 0);
    Hold(kOre, 3, 1);
    Open(kAlchemy);
    ASSERT_TRUE(UiWindowManager::Get().IsOpen(m_pkWin));
    const std::vector<uint32_t> kLearned = {128, 128, 255};
    const std::vector<uint32_t> kOutOfReach = {255, 128, 128};
    ASSERT_EQ(RecipeRowColour(*m_pkWin, kTonicRecipe), kOutOfReach);
    GameFrameWork kGame;
    const auto Learned = [&kGame](uint16_t usRecipe) {
        const std::vector<uint8_t> kBody = {static_cast<uint8_t>(usRecipe), static_cast<uint8_t>(usRecipe >> 8), 0};
        ByteReader kReader(kBody.data(), kBody.size());
        kGame.OnPacket(18, 4, kReader);
    };
    Learned(kTonicRecipe);
    EXPECT_EQ(RecipeRowColour(*m_pkWin, kTonicRecipe), kLearned);
    UiWindowManager::Get().CloseWindow(m_pkWin);
    Learned(kSecondPotionRecipe);
    EXPECT_EQ(RecipeRowColour(*m_pkWin, kSecondPotionRecipe), kOutOfReach) << "a closed window is not refreshed";

    Open(kAlchemy);
    ASSERT_EQ(m_pkWin->GetCount(), 3u);
    m_pkWin->OnEvent5(ProductionWin::kCmdLess, 0);
    m_pkWin->OnEvent5(ProductionWin::kCmdLess, 0);
    ASSERT_EQ(m_pkWin->GetCount(), 1u);
    ItemObjectPtr spOre = CreateItemById(kOre);
    ASSERT_TRUE(spOre);
    spOre->SetCount(5);
    Inventory::Get().PlaceItem(kInvBag, spOre.get(), 1);
    m_kHeld.push_back(spOre);
    SetInventoryWindowCell(kInvBag, 1, spOre.get());
    EXPECT_EQ(m_pkWin->GetMaximum(), 5u);
    EXPECT_EQ(m_pkWin->GetCount(), 5u);
}

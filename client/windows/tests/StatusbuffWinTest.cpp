// The buff and debuff windows built from the sample scene: the failed builds, the grid layout
// and the overflow marker, the kind order of the groups, the level slot, the time texts of the
// tooltips, the box snapping, the hide and show menu, and the option values written back.
#include "client/ui/controls/AbStateIconBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/windows/hud/StatusbuffOwner.h"
#include "client/windows/hud/StatusbuffWin.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <cmath>
#include <map>
#include <utility>

namespace
{
// Feeds hand-made state lists to a buff window (kind 0) or a debuff window (kind 1) and checks
// what the window shows and reports back. The owner here answers the window's request for states
// from m_kStates and records the positions and box sizes the window asks it to store, keyed by
// kind. The fixture builds the window over this owner, and its Tick advances the test clock and
// runs one Update. Tests therefore change the list or the pointer first, tick, and only then read
// slots, marker or recorded values.
class RecordingBuffOwner : public StatusbuffOwner
{
public:
    // Hands out a copy of the list, so a test may edit, extend or clear m_kStates between ticks
    // and the window sees it only when it asks again.
    void GetMainCharAbStates(std::vector<StatusbuffState>& rkOut) override { rkOut = m_kStates; }
    void StoreBuffWindowPosition(uint32_t uiKind, float fX, float fY) override { m_kPlaces[uiKind] = {fX, fY}; }
    void StoreBuffBoxSize(uint32_t uiKind, uint16_t usW, uint16_t usH) override { m_kSizes[uiKind] = {usW, usH}; }

    // Adds a shown state of the group; its index is the next one.
    void Add(uint32_t uiGroup, float fSecondsLeft = -1.0f)
    {
        StatusbuffState kState;
        // Taken before the push, the index equals the state's position in m_kStates, so the
        // expected slot lists below read as list positions. After a clear() the numbering begins
        // at 0 again.
        kState.iStateIndex = static_cast<int32_t>(m_kStates.size());
        kState.bHasView = true;
        kState.bShown = true;
        kState.uiGroup = uiGroup;
        kState.kName = "State" + std::to_string(kState.iStateIndex);
        kState.fSecondsLeft = fSecondsLeft;
        m_kStates.push_back(kState);
    }

    std::vector<StatusbuffState> m_kStates;
    // The last stored value of each kind wins; earlier calls are not kept.
    std::map<uint32_t, std::pair<float, float>> m_kPlaces;
    std::map<uint32_t, std::pair<uint16_t, uint16_t>> m_kSizes;
};

class StatusbuffWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // m_kDir is inherited, so the base set-up has to run before the scenes are copied with it.
        WindowTest::SetUp();
        ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
    }
    StatusbuffWin* Make(uint32_t uiKind)
    {
        // Returns null when the build fails, and only a built window is opened, so callers check
        // the result before using it.
        StatusbuffWin* pkWin = CreateStatusbuffWin(nullptr, &m_kGame, uiKind);
        if (pkWin != nullptr)
            Ui().OpenWindow(pkWin);
        return pkWin;
    }
    // Lists the state index held by each slot in slot order. A state that takes two slots appears
    // twice, and a window without states gives an empty list.
    std::vector<int32_t> Shown(const StatusbuffWin* pkWin) const
    {
        std::vector<int32_t> kShown;
        for (uint32_t i = 0; i < StatusbuffWin::kSlotCount; ++i)
            kShown.push_back(pkWin->GetShownState(i));
        // -1 marks an empty slot. Only the tail is cut: a hole between two states stays in the
        // list as -1 and makes the comparison fail.
        while (!kShown.empty() && kShown.back() == -1)
            kShown.pop_back();
        return kShown;
    }
    void Tick(StatusbuffWin* pkWin)
    {
        // The clock is set before Update so that the window's time argument and the shared clock
        // agree on the same 0.1 s step.
        m_fNow += 0.1f;
        SetTestWindowClock(m_fNow, 0.1f);
        pkWin->Update(m_fNow);
    }

    RecordingBuffOwner m_kGame;
    float m_fNow = 100.0f;
};
}  // namespace

TEST_F(StatusbuffWinTest, BuildFailsWithoutItsNodesAndLeavesNothingRegistered)
{
    const size_t uiLiveBefore = Ui().GetLiveCount();
    for (const auto& kCase : {std::pair<const char*, uint32_t>{"BuffBox", 0}, {"CharBuffBox00", 0},
                              {"DeBuffBox", 1}, {"CharDeBuffBox00", 1}})
    {
        // A fresh writer for each case means that exactly one node is missing from the saved
        // scene, which replaces that of the case before. The number in each pair is the kind that
        // needs the node.
        UiSceneWriter kCut;
        AddBuffSceneNodes(kCut);
        ASSERT_TRUE(kCut.Remove(kCase.first));
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/BuffDeBuffWin.nif"));
        EXPECT_EQ(CreateStatusbuffWin(nullptr, &m_kGame, kCase.second), nullptr) << kCase.first;
        EXPECT_EQ(Ui().GetLiveCount(), uiLiveBefore) << kCase.first;
        // The other kind does not need the node.
        StatusbuffWin* pkOther = CreateStatusbuffWin(nullptr, &m_kGame, 1 - kCase.second);
        EXPECT_NE(pkOther, nullptr) << kCase.first;
        // Destroyed within the pass, because the next case again compares the live count with the
        // value taken before the loop.
        Ui().DestroyWindow(pkOther);
    }
}

TEST_F(StatusbuffWinTest, BuildsTwentySlotsInOneRowAtItsScreenPlace)
{
    for (uint32_t uiKind : {0u, 1u})
    {
        StatusbuffWin* pkWin = Make(uiKind);
        ASSERT_NE(pkWin, nullptr);
        EXPECT_EQ(pkWin->GetKind(), uiKind);
        EXPECT_EQ(pkWin->GetVisibleSlotCount(), 20u);
        EXPECT_TRUE(pkWin->IsMovable());
        for (uint32_t i = 0; i < StatusbuffWin::kSlotCount; ++i)
        {
            ASSERT_NE(pkWin->GetIcon(i), nullptr);
            // Cells are 20 pixels wide and start 20 pixels in, with the icon 2 pixels inside its
            // background: slot 3 has its background at 80 and its icon at 82.
            EXPECT_EQ(pkWin->GetSlotBackground(i)->GetX(), static_cast<int32_t>(20 + 20 * i));
            EXPECT_EQ(pkWin->GetIcon(i)->GetX(), static_cast<int32_t>(22 + 20 * i));
            EXPECT_EQ(pkWin->GetIcon(i)->GetY(), 2);
            EXPECT_FALSE(pkWin->GetSlotBackground(i)->IsVisible());
        }
        ASSERT_NE(pkWin->GetResizeBox(), nullptr);
        EXPECT_FALSE(pkWin->GetResizeBox()->IsVisible());
        // Twenty cells of 20 pixels each.
        EXPECT_EQ(pkWin->GetResizeBox()->GetWidth(), 400);
        EXPECT_FALSE(pkWin->IsOverflowShown());
        const float fCentreY = static_cast<float>(pkWin->GetY()) + pkWin->GetHeight() / 2.0f;
        // The window is placed by its centre, at 22% of the screen height for buffs and 26% for
        // debuffs. On a screen 600 pixels high that is 132 and 156; the tolerance of one pixel
        // absorbs rounding to whole positions.
        EXPECT_NEAR(fCentreY, Ui().GetScreenHeight() * (uiKind == 0 ? 0.22f : 0.26f), 1.0f);
        Ui().DestroyWindow(pkWin);
    }
}

TEST_F(StatusbuffWinTest, LayoutFillsRowsAndAnEleventhMatchingStateLightsTheOverflowMarker)
{
    StatusbuffWin* pkWin = Make(0);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetBoxSize(100, 40);
    // The arguments are columns and rows, and the result is the slot count, here 5 x 2. Slot 7
    // lands in column 7 % 5 = 2 and row 7 / 5 = 1, so its background is at (60, 20) and its icon
    // at (62, 22).
    EXPECT_EQ(pkWin->LayoutIcons(100 / 20, 40 / 20), 10u);
    // Slot 7 is the third of the second row.
    EXPECT_EQ(pkWin->GetIcon(7)->GetX(), 22 + 40);
    EXPECT_EQ(pkWin->GetIcon(7)->GetY(), 22);
    EXPECT_EQ(pkWin->GetSlotBackground(7)->GetX(), 60);
    EXPECT_EQ(pkWin->GetSlotBackground(7)->GetY(), 20);

    for (int i = 0; i < 10; ++i)
        m_kGame.Add(1);
    // States of other groups (and hidden ones) take no slot and never light the marker.
    m_kGame.Add(4);
    m_kGame.Add(4);
    // A copy of state 0, whose group does match this window, so that bShown alone has to keep it
    // out.
    m_kGame.m_kStates.push_back(m_kGame.m_kStates[0]);
    m_kGame.m_kStates.back().bShown = false;
    Tick(pkWin);
    EXPECT_EQ(Shown(pkWin).size(), 10u);
    // Ten matching states for ten slots is exactly full, which does not count as overflow.
    EXPECT_FALSE(pkWin->IsOverflowShown());
    EXPECT_TRUE(pkWin->GetIcon(9)->IsEnabled());
    EXPECT_FALSE(pkWin->GetIcon(10)->IsEnabled());

    // Group 0 belongs to the buffs as well, so this is the eleventh match. It lights the marker
    // but pushes none of the ten shown states out.
    m_kGame.Add(0);
    Tick(pkWin);
    EXPECT_TRUE(pkWin->IsOverflowShown());
    EXPECT_EQ(Shown(pkWin).size(), 10u);

    // The full row of twenty: a 21st state has no slot at all and still lights the marker.
    pkWin->LayoutIcons(20, 1);
    m_kGame.m_kStates.clear();
    for (int i = 0; i < 20; ++i)
        m_kGame.Add(2);
    Tick(pkWin);
    // The marker was lit before, so this also checks that each tick works it out anew and can put
    // it out.
    EXPECT_FALSE(pkWin->IsOverflowShown());
    m_kGame.Add(2);
    Tick(pkWin);
    EXPECT_TRUE(pkWin->IsOverflowShown());
}

// The slots are filled group by group, and within a group the list order is kept. Group 1 gives
// indexes 3 and 5, group 2 gives 4, group 3 gives 2 and group 0 gives 0 and 6; index 1 is the only
// one of group 4. Index 7 would match the buffs but has no view, so it appears nowhere.
TEST_F(StatusbuffWinTest, BuffsComeInGroupOrderOneTwoThreeThenZeroAndDebuffsTakeGroupFour)
{
    // Indexes 0..6 in list order with the groups 0, 4, 3, 1, 2, 1, 0; one state without a view row.
    for (uint32_t uiGroup : {0u, 4u, 3u, 1u, 2u, 1u, 0u})
        m_kGame.Add(uiGroup);
    m_kGame.Add(1);
    m_kGame.m_kStates.back().bHasView = false;
    StatusbuffWin* pkBuffs = Make(0);
    StatusbuffWin* pkDebuffs = Make(1);
    ASSERT_NE(pkBuffs, nullptr);
    ASSERT_NE(pkDebuffs, nullptr);
    Tick(pkBuffs);
    Tick(pkDebuffs);
    EXPECT_EQ(Shown(pkBuffs), (std::vector<int32_t>{3, 5, 4, 2, 0, 6}));
    EXPECT_EQ(Shown(pkDebuffs), (std::vector<int32_t>{1}));
    // Six states fill slots 0 to 5, and a background is visible only behind a taken slot.
    EXPECT_TRUE(pkBuffs->GetSlotBackground(5)->IsVisible());
    EXPECT_FALSE(pkBuffs->GetSlotBackground(6)->IsVisible());
    // A state that ends frees its slot at the next frame.
    m_kGame.m_kStates[3].bShown = false;
    Tick(pkBuffs);
    // The later states move up one slot each, so no hole is left at the front.
    EXPECT_EQ(Shown(pkBuffs), (std::vector<int32_t>{5, 4, 2, 0, 6}));
}

TEST_F(StatusbuffWinTest, AShownLevelTakesTheNextSlot)
{
    m_kGame.Add(1);
    m_kGame.m_kStates[0].uiLevel = 3;
    m_kGame.m_kStates[0].bLevelShown = true;
    m_kGame.Add(1);
    m_kGame.Add(1);
    m_kGame.m_kStates[2].uiLevel = 2;  // its row does not show levels
    StatusbuffWin* pkWin = Make(0);
    ASSERT_NE(pkWin, nullptr);
    Tick(pkWin);
    // State 0 takes two slots, its icon and then its level, so a shown level uses up room in the
    // grid. State 2 has a level too, but with bLevelShown unset it takes a single slot.
    EXPECT_EQ(Shown(pkWin), (std::vector<int32_t>{0, 0, 1, 2}));
    ASSERT_NE(pkWin->GetIcon(1)->GetStackText(), nullptr);
    EXPECT_STREQ(pkWin->GetIcon(1)->GetStackText()->GetText(), "3");
    EXPECT_TRUE(pkWin->GetSlotBackground(1)->IsVisible());
}

TEST_F(StatusbuffWinTest, TooltipsShowSecondsPlusOneUpToFiftyNineThenMinutes)
{
    hudtest::ProgramFolder kTexts;
    // The format only joins three strings, so the line breaks in the expected texts come from the
    // arguments and not from here.
    hudtest::LoadTexts(kTexts.Root(), {{StatusbuffWin::kTimedTooltipKey, "%s%s%s"},
                                       {StatusbuffWin::kSecondsKey, "%d s"},
                                       {StatusbuffWin::kMinutesKey, "%d min"}});
    // Below a minute the seconds are cut to a whole number, raised by one and held at 59: 58.2
    // gives 58 + 1 = 59, while 59.5 would give 60 and stays at 59. From 60 on the value is divided
    // by 60. Negative times and those above 600000 leave just the name, which is also why Add's
    // default of -1 means no time text.
    const struct
    {
        float fSeconds;
        const char* pcText;
    } kCases[] = {
        {59.5f, "Haste\n\n59 s"},   {58.2f, "Haste\n\n59 s"},     {30.0f, "Haste\n\n31 s"},
        {0.0f, "Haste\n\n1 s"},     {60.0f, "Haste\n\n1 min"},    {600.0f, "Haste\n\n10 min"},
        {600000.0f, "Haste\n\n10000 min"}, {600000.5f, "Haste"}, {-0.5f, "Haste"},
    };
    for (const auto& kCase : kCases)
    {
        StatusbuffState kState;
        kState.kName = "Haste";
        kState.fSecondsLeft = kCase.fSeconds;
        EXPECT_EQ(StatusbuffWin::TooltipOf(kState), kCase.pcText) << kCase.fSeconds;
    }
    // The icon carries it.
    m_kGame.Add(1, 30.0f);
    StatusbuffWin* pkWin = Make(0);
    ASSERT_NE(pkWin, nullptr);
    Tick(pkWin);
    EXPECT_STREQ(pkWin->GetIcon(0)->GetTooltipText(), "State0\n\n31 s");
    hudtest::ReleaseTexts();
}

TEST_F(StatusbuffWinTest, BoxSidesSnapToTwentiesAndTheSizeIsStoredAfterTheRelease)
{
    // A remainder of up to 10 over a multiple of 20 rounds down and a larger one rounds up, so the
    // exact half, 110, goes to 100 and 111 goes to 120.
    const std::pair<int32_t, int32_t> kSnaps[] = {{109, 100}, {111, 120}, {110, 100}, {100, 100},
                                                  {30, 20},   {31, 40},   {20, 20},   {599, 600}};
    for (const auto& kCase : kSnaps)
        EXPECT_EQ(StatusbuffWin::SnapToCells(kCase.first), kCase.second) << kCase.first;

    StatusbuffWin* pkWin = Make(1);
    ASSERT_NE(pkWin, nullptr);
    PgWinSizableFrame* pkBox = pkWin->GetResizeBox();
    pkBox->SetSize(109, 51);
    // A resize step that is not a left or top edge leaves the window in place.
    const int32_t iX = pkWin->GetX();
    SizableFrameResize kStep;
    // The change from the first width of 400 to 109. The box was already sized by hand above, so
    // the event only tells the window that a resize took place.
    kStep.m_iDeltaWidth = -291;
    pkWin->OnEvent(PgWinSizableFrame::kResizeEvent, reinterpret_cast<uintptr_t>(&kStep), pkBox);
    EXPECT_EQ(pkWin->GetX(), iX);
    bool bHovered = false;
    // The release count is raised for this one ProcessMouse call and cleared afterwards, so that
    // only this call sees the button come up. With a resize pending, it snaps 109 x 51 to 100 x
    // 60, lays out 5 x 3 slots and stores the size.
    Ui().Released(UI_BUTTON_LEFT).SetCount(1);
    pkWin->ProcessMouse(bHovered);
    Ui().Released(UI_BUTTON_LEFT).SetCount(0);
    EXPECT_EQ(pkBox->GetWidth(), 100);
    EXPECT_EQ(pkBox->GetHeight(), 60);
    EXPECT_EQ(pkWin->GetVisibleSlotCount(), 15u);
    EXPECT_EQ(m_kGame.m_kSizes[1], (std::pair<uint16_t, uint16_t>{100, 60}));
    // Without a resize the release does not snap.
    pkBox->SetSize(109, 51);
    Ui().Released(UI_BUTTON_LEFT).SetCount(1);
    pkWin->ProcessMouse(bHovered);
    Ui().Released(UI_BUTTON_LEFT).SetCount(0);
    EXPECT_EQ(pkBox->GetWidth(), 109);
    // Only whole cells count: 109 / 20 = 5 columns and 51 / 20 = 2 rows. The width staying at 109
    // shows that the first release used up the pending resize.
    EXPECT_EQ(pkWin->GetVisibleSlotCount(), 10u);
}

TEST_F(StatusbuffWinTest, TheRightMenuHidesTheIconsUntilItsShowEntry)
{
    for (int i = 0; i < 3; ++i)
        m_kGame.Add(1);
    StatusbuffWin* pkWin = Make(0);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(50, 50);
    Tick(pkWin);
    ASSERT_EQ(Shown(pkWin).size(), 3u);

    // Right press and release over the window open the menu at the pointer.
    Frame(55, 52, false, true);
    Frame(55, 52, false, false);
    ASSERT_NE(pkWin->GetMenu(), nullptr);
    EXPECT_TRUE(pkWin->GetMenu()->IsVisible());
    EXPECT_EQ(pkWin->GetMenu()->GetX(), 55);

    PopupChoice kHide;
    kHide.m_uiTag = StatusbuffWin::kHideCode;
    // The choice is passed as an integer holding its address, so kHide has to live until OnEvent
    // returns.
    pkWin->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kHide), pkWin->GetMenu());
    EXPECT_FALSE(pkWin->AreIconsShown());
    for (uint32_t i = 0; i < StatusbuffWin::kSlotCount; ++i)
        EXPECT_FALSE(pkWin->GetSlotBackground(i)->IsVisible()) << i;
    // With these there are 33 matching states, more than the 20 slots hold, yet a tick while
    // hidden must bring back neither the backgrounds nor the marker.
    for (int i = 0; i < 30; ++i)
        m_kGame.Add(1);
    Tick(pkWin);
    EXPECT_FALSE(pkWin->GetSlotBackground(0)->IsVisible());
    EXPECT_FALSE(pkWin->IsOverflowShown());

    PopupChoice kShow;
    kShow.m_uiTag = StatusbuffWin::kShowCode;
    pkWin->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kShow), pkWin->GetMenu());
    EXPECT_TRUE(pkWin->AreIconsShown());
    // The slots are read after another tick, in which Update places the states again; 20 of the 33
    // fit and the marker lights.
    Tick(pkWin);
    EXPECT_EQ(Shown(pkWin).size(), 20u);
    EXPECT_TRUE(pkWin->IsOverflowShown());
}

TEST_F(StatusbuffWinTest, EveryFrameStoresThePlaceAsScreenFractions)
{
    StatusbuffWin* pkWin = Make(0);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(static_cast<int32_t>(Ui().GetScreenWidth() / 4), static_cast<int32_t>(Ui().GetScreenHeight() / 2));
    Tick(pkWin);
    // Checked before the reads below, since operator[] on a missing kind would insert a pair of
    // zeros instead of failing.
    ASSERT_EQ(m_kGame.m_kPlaces.count(0), 1u);
    EXPECT_NEAR(m_kGame.m_kPlaces[0].first, 0.25f, 0.01f);
    EXPECT_NEAR(m_kGame.m_kPlaces[0].second, 0.5f, 0.01f);
}

TEST_F(StatusbuffWinTest, TheResizeBoxFadesInAfterTheHoverDelayAndOutWhenThePointerLeaves)
{
    StatusbuffWin* pkWin = Make(0);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(40, 60);
    PgWinSizableFrame* pkBox = pkWin->GetResizeBox();
    ASSERT_NE(pkBox, nullptr);
    int32_t iBoxX = 0;
    int32_t iBoxY = 0;
    // The pointer is set in screen coordinates, while the box is placed relative to its window, so
    // its screen position is needed.
    pkBox->GetScreenPosition(iBoxX, iBoxY);
    const auto Step = [&](float fStep) {
        m_fNow += fStep;
        SetTestWindowClock(m_fNow, fStep);
        pkWin->Update(m_fNow);
    };
    // The alpha is the sine of the fade times a quarter turn, not the fade itself: a fade of 0.1
    // gives about 0.156 and one of 0.8 about 0.951.
    const float fHalfPi = 1.5707963f;

    // Over the box the delay of 1 counts down ten times as fast: after 0.05 s it is still hidden.
    Ui().SetPointer(iBoxX + 3, iBoxY + 3);
    Step(0.05f);
    EXPECT_FALSE(pkBox->IsVisible());
    // At 0.1 s the delay is spent: shown, the fade rises by twice the step.
    Step(0.05f);
    EXPECT_TRUE(pkBox->IsVisible());
    EXPECT_NEAR(pkBox->GetAlpha(), std::sin(fHalfPi * 0.1f), 1e-3f);
    Step(0.05f);
    EXPECT_NEAR(pkBox->GetAlpha(), std::sin(fHalfPi * 0.2f), 1e-3f);
    // Ten steps would add 1.0 to the fade of 0.2, so this also checks that it stops at 1.
    for (int i = 0; i < 10; ++i)
        Step(0.05f);
    EXPECT_FLOAT_EQ(pkBox->GetAlpha(), 1.0f);

    // Elsewhere the fade falls by twice the step and the box hides at 0.
    Ui().SetPointer(iBoxX - 30, iBoxY - 30);
    Step(0.1f);
    EXPECT_TRUE(pkBox->IsVisible());
    EXPECT_NEAR(pkBox->GetAlpha(), std::sin(fHalfPi * 0.8f), 1e-3f);
    for (int i = 0; i < 3; ++i)
        Step(0.1f);
    EXPECT_TRUE(pkBox->IsVisible());
    EXPECT_NEAR(pkBox->GetAlpha(), std::sin(fHalfPi * 0.2f), 1e-3f);
    // The fade is about 0.2 here, so one step should use it up; the second covers a small rest
    // left by float rounding.
    for (int i = 0; i < 2; ++i)
        Step(0.1f);
    EXPECT_FALSE(pkBox->IsVisible());
    EXPECT_NEAR(pkBox->GetAlpha(), 0.0f, 1e-3f);

    // Hidden at 0, the delay is back at 1: the next hover waits for it again.
    Ui().SetPointer(iBoxX + 3, iBoxY + 3);
    Step(0.05f);
    EXPECT_FALSE(pkBox->IsVisible());
    Step(0.05f);
    EXPECT_TRUE(pkBox->IsVisible());
}

TEST_F(StatusbuffWinTest, DraggingTheBoxByItsLeftOrTopEdgeMovesTheWindowWithIt)
{
    StatusbuffWin* pkWin = Make(0);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(200, 200);
    PgWinSizableFrame* pkBox = pkWin->GetResizeBox();
    ASSERT_NE(pkBox, nullptr);
    pkBox->SetSize(100, 40);
    int32_t iBoxX = 0;
    int32_t iBoxY = 0;
    pkBox->GetScreenPosition(iBoxX, iBoxY);
    // Hovered until the box is shown.
    Ui().SetPointer(iBoxX + 10, iBoxY + 10);
    // One tick of 0.1 s already spends the hover delay, as 0.1 x 10 = 1; the others are margin.
    for (int i = 0; i < 3; ++i)
        Tick(pkWin);
    ASSERT_TRUE(pkBox->IsVisible());

    const struct
    {
        // The grab point is relative to the box's corner, followed by the pointer's travel and the
        // movement expected of the window.
        int32_t iGrabX, iGrabY, iDX, iDY;
        int32_t iMovedX, iMovedY;
    } kCases[] = {
        {0, 20, -40, 0, -40, 0},   // left edge: the window follows dx
        {50, 0, 0, -20, 0, -20},   // top edge: the window follows dy
        {-1, 20, 40, 0, 0, 0},     // right edge (-1: the box's width): the window stays
    };
    for (const auto& kCase : kCases)
    {
        // Read again for each case, because the earlier drags have moved the window and widened
        // the box; by the third case the right edge is at 140 and not 100.
        pkBox->GetScreenPosition(iBoxX, iBoxY);
        const int32_t iX = pkWin->GetX();
        const int32_t iY = pkWin->GetY();
        const int32_t iGrabX = iBoxX + (kCase.iGrabX < 0 ? pkBox->GetWidth() : kCase.iGrabX);
        // Press on the edge, move with the button held, then release at the same point. The
        // window's position is compared before the release, so it reflects the drag alone. The
        // travels are whole cells, so the snap on release changes no size.
        Frame(iGrabX, iBoxY + kCase.iGrabY, true);
        Frame(iGrabX + kCase.iDX, iBoxY + kCase.iGrabY + kCase.iDY, true);
        EXPECT_EQ(pkWin->GetX() - iX, kCase.iMovedX) << kCase.iGrabX << "," << kCase.iGrabY;
        EXPECT_EQ(pkWin->GetY() - iY, kCase.iMovedY) << kCase.iGrabX << "," << kCase.iGrabY;
        Frame(iGrabX + kCase.iDX, iBoxY + kCase.iGrabY + kCase.iDY, false);
    }
    // The box grew by 40, 20 and 40: 180 x 60 after the snaps, laid out 9 x 3 and stored.
    EXPECT_EQ(pkBox->GetWidth(), 180);
    EXPECT_EQ(pkBox->GetHeight(), 60);
    EXPECT_EQ(pkWin->GetVisibleSlotCount(), 27u);
    EXPECT_EQ(m_kGame.m_kSizes[0], (std::pair<uint16_t, uint16_t>{180, 60}));
}

TEST_F(StatusbuffWinTest, TheOverflowMarkerIsAHalfRedBlendedQuadOnePixelInsideTheFrame)
{
    StatusbuffWin* pkWin = Make(1);
    ASSERT_NE(pkWin, nullptr);
    NiScreenElements* pkMarker = pkWin->GetOverflowMarker();
    ASSERT_NE(pkMarker, nullptr);
    EXPECT_EQ(pkMarker->GetParent(), static_cast<NiNode*>(pkWin));
    auto* pkData = static_cast<NiScreenElementsData*>(pkMarker->GetModelData());
    ASSERT_NE(pkData, nullptr);
    // Without vertex colours the tint has to come from the material checked below.
    EXPECT_EQ(pkData->GetColors(), nullptr) << "no vertex colours";
    float fX = 0.0f;
    float fY = 0.0f;
    float fW = 0.0f;
    float fH = 0.0f;
    ASSERT_TRUE(pkData->GetRectangle(0, fX, fY, fW, fH));
    EXPECT_FLOAT_EQ(fX, 1.0f);
    EXPECT_FLOAT_EQ(fY, 1.0f);
    // One pixel is left free on each side, hence the size less 2.
    EXPECT_FLOAT_EQ(fW, static_cast<float>(pkWin->GetWidth() - 2));
    EXPECT_FLOAT_EQ(fH, static_cast<float>(pkWin->GetHeight() - 2));
    auto* pkMaterial = static_cast<NiMaterialProperty*>(pkMarker->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(pkMaterial, nullptr);
    EXPECT_FLOAT_EQ(pkMaterial->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(pkMaterial->GetDiffuseColor().r, 1.0f);
    EXPECT_FLOAT_EQ(pkMaterial->GetDiffuseColor().g, 0.0f);
    EXPECT_FLOAT_EQ(pkMaterial->GetDiffuseColor().b, 0.0f);
    auto* pkAlpha = static_cast<NiAlphaProperty*>(pkMarker->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(pkAlpha, nullptr);
    EXPECT_TRUE(pkAlpha->GetAlphaBlending());
    auto* pkTexturing = static_cast<NiTexturingProperty*>(pkMarker->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(pkTexturing, nullptr);
    // Compares pointers: the marker has to use the same texture object that the lookup returns,
    // not an equal one.
    EXPECT_EQ(pkTexturing->GetBaseTexture(), FindUiTexture(4));
    EXPECT_TRUE(pkMarker->GetAppCulled()) << "hidden until states overflow";
}

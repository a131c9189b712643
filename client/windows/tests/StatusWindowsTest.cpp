// The status gauge and the target windows built from their sample scenes with a recording owner:
// failed builds give no window, the experience pips, the stone use test and its requests, the
// stone blinking, the target's name colour, band, marks and level, the 15 + 15 abnormal states,
// the minimise and maximise buttons and the target-of-target's face click.
#include "client/ui/controls/AbStateIconBut.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleStatusScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/status/StatusLooks.h"
#include "client/windows/status/StatusWin.h"
#include "client/windows/status/SweepGauge.h"
#include "client/windows/status/TargetWin.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <string>
#include <vector>

namespace
{
// Plays the game's part for the status gauge, the target window and the target-of-target window.
// The windows pull their figures from it and push messages, requests, menu openings and target
// changes into it, where they are kept for the tests to compare. The fixture below sets up a level
// 30 character and a clock that moves by hand. A test alters the facts, moves the clock with Tick,
// calls Update and then reads the window's controls or the recorded calls. The order matters,
// because Tick itself updates no window.
class RecordingStatusOwner : public StatusWindowsOwner
{
public:
    void GetOwnFigures(OwnFigures& rkOut) override { rkOut = m_kOwn; }
    NiTexture* GetOwnPortraitTexture() override { return nullptr; }
    // A null text is stored as an empty string, since a std::string must not be built from null;
    // it still counts as one message.
    void PrintStatusMessage(const char* pcText) override { m_kMessages.emplace_back(pcText != nullptr ? pcText : ""); }
    void SendStatusRequest(const WindowRequest& kRequest) override { m_kRequests.push_back(kRequest); }
    void TargetSelf() override { ++m_iSelfTargets; }
    void OpenCharacterMenu(const std::string& kName) override { m_kMenus.push_back(kName); }
    // The facts are copied even when there is no target; the return value alone says whether they
    // count.
    bool GetTargetFacts(TargetFacts& rkOut) override
    {
        rkOut = m_kTarget;
        return m_bTarget;
    }
    bool GetTargetOfTargetFacts(TargetFacts& rkOut) override
    {
        rkOut = m_kOther;
        return m_bOther;
    }
    // Clears the flag as well as counting, so the next GetTargetFacts reports no target, as it
    // would after a real drop.
    void DropTarget() override
    {
        m_bTarget = false;
        ++m_iClears;
    }
    void ResetTargetInfoHandle() override { ++m_iHandleResets; }
    // Records the handle before answering, so a refused selection is seen too. The answer is yes
    // as long as the target of the target exists.
    bool SelectTargetByHandle(uint16_t usHandle) override
    {
        m_kSelected.push_back(usHandle);
        return m_bOther;
    }

    OwnFigures m_kOwn;
    TargetFacts m_kTarget;
    TargetFacts m_kOther;
    // Both flags start false: a test has to switch a target on before the windows find one.
    bool m_bTarget = false;
    bool m_bOther = false;
    std::vector<std::string> m_kMessages;
    // Kept in the order sent and compared whole: two numbers and the payload bytes.
    std::vector<WindowRequest> m_kRequests;
    std::vector<std::string> m_kMenus;
    std::vector<uint16_t> m_kSelected;
    int m_iSelfTargets = 0;
    int m_iClears = 0;
    int m_iHandleResets = 0;
};

class StatusWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // HP and SP start at half, so a stone is not refused for full points, and five stones of
        // each kind keep the one-stone blinking off.
        m_kGame.m_kOwn.iHp = 50;
        m_kGame.m_kOwn.iMaxHp = 100;
        m_kGame.m_kOwn.iSp = 20;
        m_kGame.m_kOwn.iMaxSp = 40;
        m_kGame.m_kOwn.uiLevel = 30;
        m_kGame.m_kOwn.uiHpStones = 5;
        m_kGame.m_kOwn.uiSpStones = 5;
        m_kGame.m_kOwn.kName = "Ardent";
        // Sets the window clock to the starting time before a test creates its window.
        Tick(0.0f);
    }
    // Moves the clock and reports the step as the frame's length. The caller still has to pass
    // m_fNow to Update for a window to notice.
    void Tick(float fStep)
    {
        m_fNow += fStep;
        SetTestWindowClock(m_fNow, fStep);
    }
    // Returns null when the build failed, so callers assert on the result before using it.
    StatusWin* MakeStatus()
    {
        StatusWin* pkWin = CreateStatusWin(nullptr, &m_kGame);
        if (pkWin != nullptr)
            Ui().OpenWindow(pkWin);
        return pkWin;
    }
    // A pip whose node was not in the scene counts as not shown, so the result has kPipCount
    // entries and compares directly with FirstShown.
    std::vector<bool> Pips(const StatusWin* pkWin) const
    {
        std::vector<bool> kShown;
        for (uint32_t i = 0; i < StatusWin::kPipCount; ++i)
            kShown.push_back(pkWin->GetPip(i) != nullptr && pkWin->GetPip(i)->IsVisible());
        return kShown;
    }
    // The expected pip pattern: for n = 5, indexes 0 to 4 are true and the rest false. n must not
    // exceed kPipCount, because the indexing is unchecked.
    static std::vector<bool> FirstShown(uint32_t n)
    {
        std::vector<bool> k(StatusWin::kPipCount, false);
        for (uint32_t i = 0; i < n; ++i)
            k[i] = true;
        return k;
    }

    // The windows receive this object's address, so a test can change the facts after a window was
    // made.
    RecordingStatusOwner m_kGame;
    // Starting at 100 rather than 0 puts a time stamp of 0 well in the past, not at the present
    // moment.
    float m_fNow = 100.0f;
};
}  // namespace

TEST_F(StatusWindowsTest, BuildsThatFailGiveNoWindowAndLeaveNothingRegistered)
{
    // Taken before any build, so a control left behind by a failed one shows up as a difference.
    const size_t uiLiveBefore = Ui().GetLiveCount();
    struct Case
    {
        const char* pcNode;
        int iWindow;  // 0 status, 1 target, 2 target of target
    };
    // Each case takes away one node its window cannot be built without. The scene is written anew
    // on each pass, so exactly one node is gone at a time.
    for (const Case& k : {Case{"Frame", 0}, Case{"Frame", 1}, Case{"Fill_HP_02", 1}, Case{"Fill_SP_02", 1},
                          Case{"CharBuffBox07", 1}, Case{"MonLev_Mask", 1}, Case{"MonClass_Mask", 1},
                          Case{"Frame", 2}, Case{"Fill_HP_02", 2}})
    {
        UiSceneWriter kCut;
        const char* pcFile = k.iWindow == 0 ? "MainGauge.nif" : k.iWindow == 1 ? "TargetWin.nif" : "TargetOppositeWin.nif";
        if (k.iWindow == 0)
            AddStatusGaugeSceneNodes(kCut);
        else if (k.iWindow == 1)
            AddTargetSceneNodes(kCut);
        else
            AddTargetOfTargetSceneNodes(kCut);
        // Remove fails when the scene has no such node. Without the assert, a renamed node would
        // leave a complete scene and a misleading failure further down.
        ASSERT_TRUE(kCut.Remove(k.pcNode));
        // The creators take no path, so the cut scene must be saved under the window's own file
        // name before they are called.
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/" + pcFile));
        // The casts give the three creators' results a common type, which the conditional operator
        // needs.
        PgWin* pkWin = k.iWindow == 0   ? static_cast<PgWin*>(CreateStatusWin(nullptr, &m_kGame))
                       : k.iWindow == 1 ? static_cast<PgWin*>(CreateTargetWin(nullptr, &m_kGame))
                                        : static_cast<PgWin*>(CreateTargetOfTheTargetWin(nullptr, &m_kGame));
        EXPECT_EQ(pkWin, nullptr) << pcFile << " without " << k.pcNode;
        // A null result is not enough: controls made before the failure must be gone as well.
        EXPECT_EQ(Ui().GetLiveCount(), uiLiveBefore) << pcFile << " without " << k.pcNode;
    }
}

// A gauge whose frame was made counts as built even when one of its text nodes is missing: the
// build stops there and the window shows what it made (the bars only when they came before).
TEST_F(StatusWindowsTest, AMissingTextNodeStopsTheGaugesBuildButKeepsTheWindow)
{
    const size_t uiLiveBefore = Ui().GetLiveCount();
    struct Case
    {
        const char* pcNode;
        bool bBars;  // the bars were built before the build stopped
    };
    // The cases show the build order: the level and name texts come before the bars, the SP and HP
    // numbers after them. Without "Num_Level" there is no HP bar, without "Num_HP" there is one.
    for (const Case& k : {Case{"Num_Level", false}, Case{"CharName", false}, Case{"Num_SP", true}, Case{"Num_HP", true}})
    {
        UiSceneWriter kCut;
        AddStatusGaugeSceneNodes(kCut);
        ASSERT_TRUE(kCut.Remove(k.pcNode));
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/MainGauge.nif"));
        StatusWin* pkWin = CreateStatusWin(nullptr, &m_kGame);
        ASSERT_NE(pkWin, nullptr) << k.pcNode;
        EXPECT_GT(Ui().GetLiveCount(), uiLiveBefore) << k.pcNode;
        EXPECT_GT(pkWin->GetWidth(), 0) << k.pcNode;
        EXPECT_EQ(pkWin->GetHpBar() != nullptr, k.bBars) << k.pcNode;
        // One stone left, a second passed and an Update lead the half-built window through its
        // blinking and figure code, which must cope with controls that were never made.
        m_kGame.m_kOwn.uiHpStones = 1;
        Tick(1.0f);
        pkWin->Update(m_fNow);
        Ui().DestroyWindow(pkWin);
        // Destroying the window must take the controls of the unfinished build with it.
        EXPECT_EQ(Ui().GetLiveCount(), uiLiveBefore) << k.pcNode;
    }
}

TEST_F(StatusWindowsTest, OptionalNodesMissingLeaveAWorkingGauge)
{
    UiSceneWriter kCut;
    AddStatusGaugeSceneNodes(kCut);
    // These nodes may be absent without stopping the build, so the code behind each has to accept
    // a null control.
    for (const char* pcNode : {"Exp05", "Fill_Exp", "HP_Panel", "HPLight", "HPCoolTime", "Fill_HP_01", "Chief_Party",
                               "FaceCut_Mask"})
        ASSERT_TRUE(kCut.Remove(pcNode)) << pcNode;
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/MainGauge.nif"));
    StatusWin* pkWin = MakeStatus();
    ASSERT_NE(pkWin, nullptr);
    // 70 of a span of 100 is 70 %, which calls for seven pips, indexes 0 to 6.
    m_kGame.m_kOwn.ulLevelStartExp = 0;
    m_kGame.m_kOwn.ulNextLevelExp = 100;
    m_kGame.m_kOwn.ulExp = 70;
    m_kGame.m_kOwn.uiHpStones = 1;
    Tick(0.5f);
    pkWin->Update(m_fNow);
    // Both the wipe that would show this cool time and the button's panel were removed; the call
    // must still start the time.
    pkWin->StartHpStoneCoolTime();
    pkWin->RefreshCharacter();
    // Ten seconds take the gauge past the 7 s cool time, so the stone use below is not refused as
    // too soon.
    Tick(10.0f);
    pkWin->Update(m_fNow);
    // "Exp05" is index 4. The gap must not stop the pips after it, so index 5 is still shown.
    EXPECT_EQ(pkWin->GetPip(4), nullptr);
    EXPECT_TRUE(pkWin->GetPip(5)->IsVisible());
    EXPECT_STREQ(pkWin->GetHpText()->GetText(), "50/100");
    pkWin->UseHpStone();
    EXPECT_EQ(m_kGame.m_kRequests.size(), 1u) << "the stone key still works without the button";
}

TEST_F(StatusWindowsTest, ExperiencePipsAndWipeAtZeroFiftyFiveAndNearlyFull)
{
    StatusWin* pkWin = MakeStatus();
    ASSERT_NE(pkWin, nullptr);
    m_kGame.m_kOwn.ulLevelStartExp = 10000;
    m_kGame.m_kOwn.ulNextLevelExp = 20000;
    struct Case
    {
        uint64_t ulExp;
        uint32_t uiPips;
        float fWipe;
    };
    // With a span of 10000, 15500 is 55 %: five full tenths give five pips, and the remaining 5 %
    // stand as 5.0 on the wipe's scale of 10. 19990 is 99.9 %, so nine pips and 9.9.
    for (const Case& k : {Case{10000, 0, 0.0f}, Case{15500, 5, 5.0f}, Case{19990, 9, 9.9f}})
    {
        m_kGame.m_kOwn.ulExp = k.ulExp;
        pkWin->Update(m_fNow);
        EXPECT_EQ(Pips(pkWin), FirstShown(k.uiPips)) << k.ulExp;
        ASSERT_NE(pkWin->GetExpWipe(), nullptr);
        EXPECT_NEAR(pkWin->GetExpWipe()->GetValue(), k.fWipe, 0.001f) << k.ulExp;
        EXPECT_EQ(pkWin->GetExpWipe()->GetMaximum(), 10.0f);
        // At the very start of a level the wipe must draw no triangles at all, not a thin sliver.
        EXPECT_EQ(pkWin->GetExpWipe()->GetDrawnTriangles() > 0, k.fWipe > 0.0f) << k.ulExp;
    }
    // The level now starts and ends at 10000, a span of 0 that cannot be divided by; the
    // experience is still 19990.
    m_kGame.m_kOwn.ulNextLevelExp = 10000;
    pkWin->Update(m_fNow);
    EXPECT_EQ(Pips(pkWin), FirstShown(0)) << "a level of span 0";
    EXPECT_STREQ(pkWin->GetLevelText()->GetText(), "30");
    EXPECT_STREQ(pkWin->GetSpText()->GetText(), "20/40");
    EXPECT_STREQ(pkWin->GetNameText()->GetText(), "Ardent");
    EXPECT_EQ(pkWin->GetHpBar()->GetValue(), 50.0f);
    // The first argument selects HP, the second which cap. At 50 of 100 the cap for "above 0"
    // shows and the cap for "full" does not.
    EXPECT_TRUE(pkWin->GetCap(true, true)->IsVisible()) << "HP above 0";
    EXPECT_FALSE(pkWin->GetCap(true, false)->IsVisible()) << "HP below its maximum";
}

TEST_F(StatusWindowsTest, StoneUseIsRefusedTooSoonWithoutStonesAndAtFullPoints)
{
    StatusWin* pkWin = MakeStatus();
    ASSERT_NE(pkWin, nullptr);
    // A confirmed HP stone: 4 s later the button is refused with its message, at 6 s the request
    // goes out although the wipe still shows.
    pkWin->StartHpStoneCoolTime();
    // The wipe appears with the confirmation itself, before an Update.
    ASSERT_TRUE(pkWin->GetCoolWipe(true)->IsVisible());
    Tick(4.0f);
    pkWin->Update(m_fNow);
    // The wipe runs from 1 down to 0 over 7 s, so after 4 s about 0.43 is left.
    EXPECT_NEAR(pkWin->GetCoolWipe(true)->GetValue(), 1.0f - 4.0f / 7.0f, 0.001f);
    pkWin->OnEvent5(StatusWin::kHpStoneCommand, 0);
    // Refusing a stone too soon prints one message and sends nothing.
    ASSERT_EQ(m_kGame.m_kMessages.size(), 1u);
    EXPECT_TRUE(m_kGame.m_kRequests.empty());
    Tick(2.0f);
    pkWin->Update(m_fNow);
    pkWin->OnEvent5(StatusWin::kHpStoneCommand, 0);
    ASSERT_EQ(m_kGame.m_kRequests.size(), 1u);
    EXPECT_EQ(m_kGame.m_kRequests[0], (WindowRequest{20, 7, {}}));
    // At 6 s about a seventh of the wipe is left: the use test allows the stone earlier than the
    // picture suggests.
    EXPECT_TRUE(pkWin->GetCoolWipe(true)->IsVisible());
    // 4 + 2 + 1.5 makes 7.5 s, past the end of the wipe.
    Tick(1.5f);
    pkWin->Update(m_fNow);
    EXPECT_FALSE(pkWin->GetCoolWipe(true)->IsVisible()) << "past 7 s";
    // The SP stone: none left prints its message; full SP, a busy or dead character: silent.
    m_kGame.m_kOwn.uiSpStones = 0;
    pkWin->OnEvent5(StatusWin::kSpStoneCommand, 0);
    EXPECT_EQ(m_kGame.m_kMessages.size(), 2u);
    // SP stands at 20 of 40 and only the HP stone's cool time was started, so this use goes
    // through.
    m_kGame.m_kOwn.uiSpStones = 3;
    pkWin->OnEvent5(StatusWin::kSpStoneCommand, 0);
    ASSERT_EQ(m_kGame.m_kRequests.size(), 2u);
    EXPECT_EQ(m_kGame.m_kRequests[1], (WindowRequest{20, 9, {}}));
    // HP is now at its maximum of 100, which refuses the stone.
    m_kGame.m_kOwn.iHp = 100;
    pkWin->UseHpStone();
    // HP is lowered again so that being busy is the only reason left to refuse.
    m_kGame.m_kOwn.iHp = 10;
    m_kGame.m_kOwn.bBusy = true;
    pkWin->UseHpStone();
    // Busy is cleared first, so the next call tests death alone.
    m_kGame.m_kOwn.bBusy = false;
    m_kGame.m_kOwn.bDead = true;
    pkWin->UseHpStone();
    // Both counts stand where they were before the three calls: these refusals send nothing and
    // print nothing.
    EXPECT_EQ(m_kGame.m_kRequests.size(), 2u);
    EXPECT_EQ(m_kGame.m_kMessages.size(), 2u);
}

TEST_F(StatusWindowsTest, OneStoneLeftBlinksUntilASecondArrives)
{
    StatusWin* pkWin = MakeStatus();
    ASSERT_NE(pkWin, nullptr);
    m_kGame.m_kOwn.uiHpStones = 1;
    pkWin->Update(m_fNow);
    // Blinking begins with the first Update that sees a single stone; no time has to pass.
    EXPECT_TRUE(pkWin->IsBlinking(true));
    std::vector<bool> kLight;
    // The light changes with every half-second step, beginning with on.
    for (int i = 0; i < 4; ++i)
    {
        Tick(0.5f);
        pkWin->Update(m_fNow);
        kLight.push_back(pkWin->GetLight(true)->IsVisible());
    }
    EXPECT_EQ(kLight, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(pkWin->GetLight(false)->IsVisible()) << "the SP stones are plenty";
    m_kGame.m_kOwn.uiHpStones = 2;
    // The light was off after the last step, so a gauge still blinking would turn it on now.
    // Finding it hidden shows that the blinking ended and is not merely in its dark half.
    Tick(0.5f);
    pkWin->Update(m_fNow);
    EXPECT_FALSE(pkWin->IsBlinking(true));
    EXPECT_FALSE(pkWin->GetLight(true)->IsVisible());
    EXPECT_STREQ(pkWin->GetStoneCount(true)->GetText(), "2");
}

TEST_F(StatusWindowsTest, ClicksOnTheGaugeTargetSelfOrOpenTheMenu)
{
    StatusWin* pkWin = MakeStatus();
    ASSERT_NE(pkWin, nullptr);
    // Releasing the left button targets the player and releasing the right opens the menu. The
    // press that follows must do nothing, or the self-target count would be 2.
    pkWin->OnChildMouse(UI_MOUSE_LEFT_RELEASED, pkWin->GetFace());
    pkWin->OnChildMouse(UI_MOUSE_RIGHT_RELEASED, pkWin->GetFace());
    pkWin->OnChildMouse(UI_MOUSE_LEFT_PRESSED, pkWin->GetFace());
    EXPECT_EQ(m_kGame.m_iSelfTargets, 1);
    EXPECT_EQ(m_kGame.m_kMenus, (std::vector<std::string>{"Ardent"}));
}

TEST_F(StatusWindowsTest, TargetWindowShowsAMonstersBandLevelAndMarks)
{
    TargetWin* pkWin = CreateTargetWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    Ui().OpenWindow(pkWin);
    // Hidden by hand first, to show that an Update without a target does not bring the window up.
    pkWin->SetVisible(false);
    pkWin->Update(m_fNow);
    EXPECT_FALSE(pkWin->IsVisible()) << "no target";
    m_kGame.m_bTarget = true;
    m_kGame.m_kTarget.kName = "Mossling";
    m_kGame.m_kTarget.bMob = true;
    m_kGame.m_kTarget.bMonsterFace = true;
    m_kGame.m_kTarget.iHp = 30;
    m_kGame.m_kTarget.iMaxHp = 60;
    m_kGame.m_kTarget.bHasMobInfo = true;
    m_kGame.m_kTarget.iGrade = 1;
    m_kGame.m_kTarget.iKind = 3;
    struct Case
    {
        uint32_t uiLevel;
        LevelBand eBand;
    };
    // The player is level 30, so 36 is 6 above (red), 28 is 2 below (yellow) and 24 is 6 below
    // (grey).
    for (const Case& k : {Case{36, LevelBand::Red}, Case{28, LevelBand::Yellow}, Case{24, LevelBand::Grey}})
    {
        m_kGame.m_kTarget.uiMobLevel = k.uiLevel;
        pkWin->Update(m_fNow);  // shows the window
        pkWin->Update(m_fNow);
        ASSERT_TRUE(pkWin->IsVisible());
        // The bands are indexed by the value of LevelBand, and exactly the matching one may be
        // visible.
        for (uint32_t i = 0; i < TargetWin::kBandCount; ++i)
            EXPECT_EQ(pkWin->GetBand(i)->IsVisible(), static_cast<int32_t>(i) == static_cast<int32_t>(k.eBand))
                << k.uiLevel << " band " << i;
        EXPECT_EQ(pkWin->GetLevelText()->GetText(), std::to_string(k.uiLevel));
    }
    EXPECT_STREQ(pkWin->GetNameText()->GetText(), "Mossling");
    // For a monster the two marks come from grade and kind: grade 1 gives cell 19, kind 3 gives
    // cell 2.
    EXPECT_EQ(pkWin->GetGradeMark()->GetIconIndex(), 19);
    EXPECT_EQ(pkWin->GetKindMark()->GetIconIndex(), 2);
    EXPECT_FALSE(pkWin->GetHpText()->IsVisible()) << "no numbers for monsters";
    EXPECT_EQ(pkWin->GetHpBar()->GetValue(), 30.0f);
    // 11 levels above the player: "Level_over" in place of the number.
    m_kGame.m_kTarget.uiMobLevel = 41;
    pkWin->Update(m_fNow);
    EXPECT_TRUE(pkWin->GetLevelOver()->IsVisible());
    EXPECT_FALSE(pkWin->GetLevelText()->IsVisible());
    // A target no longer visible is dropped; the window hides on the next frame.
    m_kGame.m_kTarget.bVisible = false;
    // This Update calls DropTarget, which makes the owner report no target from then on; the
    // window learns of it with the following Update.
    pkWin->Update(m_fNow);
    EXPECT_EQ(m_kGame.m_iClears, 1);
    pkWin->Update(m_fNow);
    EXPECT_FALSE(pkWin->IsVisible());
}

TEST_F(StatusWindowsTest, PlayerTargetsShowNumbersLevelMarkAndTheMenu)
{
    TargetWin* pkWin = CreateTargetWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    Ui().OpenWindow(pkWin);
    // bMob stays false, so the target is treated as a player.
    m_kGame.m_bTarget = true;
    m_kGame.m_kTarget.kName = "Brisk";
    m_kGame.m_kTarget.iHp = 70;
    m_kGame.m_kTarget.iMaxHp = 90;
    m_kGame.m_kTarget.ucClassLine = 8;
    pkWin->Update(m_fNow);
    pkWin->Update(m_fNow);
    EXPECT_STREQ(pkWin->GetHpText()->GetText(), "70/90");
    EXPECT_TRUE(pkWin->GetHpText()->IsVisible());
    // The facts carry no level for a player. Until SetTargetLevel is called the text is "-" and
    // the level mark stays blank.
    EXPECT_STREQ(pkWin->GetLevelText()->GetText(), "-") << "no level received";
    EXPECT_EQ(pkWin->GetGradeMark()->GetIconIndex(), kBlankMarkCell);
    pkWin->SetTargetLevel(55);
    pkWin->Update(m_fNow);
    // 30 against 55 is a difference of -25, which gives cell 49. For players this control shows
    // the level difference in place of a grade.
    EXPECT_EQ(pkWin->GetGradeMark()->GetIconIndex(), 49);
    EXPECT_EQ(pkWin->GetKindMark()->GetIconIndex(), 33);
    // No child is named, so the menu does not depend on hitting a particular control.
    pkWin->OnChildMouse(UI_MOUSE_RIGHT_RELEASED, nullptr);
    EXPECT_EQ(m_kGame.m_kMenus, (std::vector<std::string>{"Brisk"}));
    // There is no Update in between: the click itself must ask for the current facts.
    m_kGame.m_kTarget.bMob = true;
    pkWin->OnChildMouse(UI_MOUSE_RIGHT_RELEASED, nullptr);
    EXPECT_EQ(m_kGame.m_kMenus.size(), 1u) << "no menu for monsters";
}

TEST_F(StatusWindowsTest, TwentyBuffsShowTheFirstFifteenInKindOrder)
{
    TargetWin* pkWin = CreateTargetWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    Ui().OpenWindow(pkWin);
    m_kGame.m_bTarget = true;
    m_kGame.m_kTarget.kName = "Brisk";
    // Kinds 0, 3, 2, 1 five each (ids 100-119), then twenty debuffs (ids 200-219).
    uint16_t usId = 100;
    // This gives kind 0 the ids 100-104, kind 3 105-109, kind 2 110-114 and kind 1 115-119, so the
    // order of arrival is the reverse of the order shown.
    for (uint32_t uiKind : {0u, 3u, 2u, 1u})
        for (int i = 0; i < 5; ++i)
            m_kGame.m_kTarget.kStates.push_back({usId++, true, uiKind, true, "Buff"});
    for (uint16_t i = 0; i < 20; ++i)
        m_kGame.m_kTarget.kStates.push_back({static_cast<uint16_t>(200 + i), true, 4, true, "Debuff"});
    pkWin->Update(m_fNow);
    pkWin->Update(m_fNow);
    const std::vector<uint16_t>& kShown = pkWin->GetShownStateIds();
    // 15 buffs and 15 debuffs; the other five of each are left out.
    ASSERT_EQ(kShown.size(), 30u);
    EXPECT_EQ(kShown[0], 115) << "kind 1 first";
    EXPECT_EQ(kShown[5], 110) << "then kind 2";
    EXPECT_EQ(kShown[10], 105) << "then kind 3; kind 0 left out";
    // The debuffs follow the buffs in the list, so they begin at index 15. They keep their order
    // of arrival: 200 to 214 fit, 215 to 219 do not.
    EXPECT_EQ(kShown[15], 200);
    EXPECT_EQ(kShown[29], 214);
    for (uint32_t i = 0; i < TargetWin::kRowSize; ++i)
    {
        EXPECT_TRUE(pkWin->GetBuffIcon(i)->IsEnabled()) << i;
        EXPECT_TRUE(pkWin->GetDebuffIcon(i)->IsEnabled()) << i;
    }
    // The states gone: the rows empty again.
    m_kGame.m_kTarget.kStates.clear();
    // One Update is enough to empty the rows, since the window is already showing.
    pkWin->Update(m_fNow);
    EXPECT_TRUE(pkWin->GetShownStateIds().empty());
    EXPECT_FALSE(pkWin->GetBuffIcon(0)->IsVisible());
}

TEST_F(StatusWindowsTest, MinimiseKeepsTheTargetOfTargetClosedAndItsFaceClickRetargets)
{
    TargetWin* pkWin = CreateTargetWin(nullptr, &m_kGame);
    TargetOfTheTargetWin* pkOther = CreateTargetOfTheTargetWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkOther, nullptr);
    // The link through which the target window's buttons open and close the other window.
    pkWin->SetTargetOfTheTargetWin(pkOther);
    m_kGame.m_bOther = true;
    m_kGame.m_kOther.usHandle = 0x1234;
    m_kGame.m_kOther.kName = "Cinder";
    m_kGame.m_kOther.iHp = 5;
    m_kGame.m_kOther.iMaxHp = 10;
    // Opened by hand, so that the minimise command has something to close.
    Ui().OpenWindow(pkOther);
    pkWin->OnEvent5(TargetWin::kMinimiseCommand, 0);
    EXPECT_FALSE(Ui().IsOpen(pkOther));
    EXPECT_FALSE(pkWin->IsTargetOfTargetShown());
    // The two buttons take each other's place, so only the one that can act is visible.
    EXPECT_FALSE(pkWin->GetMinimiseButton()->IsVisible());
    EXPECT_TRUE(pkWin->GetMaximiseButton()->IsVisible());
    // Maximising must reopen the other window by itself; the test does not call OpenWindow again.
    pkWin->OnEvent5(TargetWin::kMaximiseCommand, 0);
    EXPECT_TRUE(Ui().IsOpen(pkOther));
    EXPECT_TRUE(pkWin->IsTargetOfTargetShown());
    // 0 stands for an unknown level and gives "-". The -1 used below stands for a hidden one and
    // shows the "Level_over" picture.
    pkOther->SetLevel(0);
    pkOther->Update(m_fNow);
    EXPECT_STREQ(pkOther->GetNameText()->GetText(), "Cinder");
    EXPECT_STREQ(pkOther->GetLevelText()->GetText(), "-");
    pkOther->SetLevel(-1);
    pkOther->Update(m_fNow);
    EXPECT_TRUE(pkOther->GetLevelOver()->IsVisible()) << "a hidden level";
    EXPECT_EQ(pkOther->GetHpBar()->GetValue(), 5.0f);
    // A click on the face has two effects: the owner selects the target by its handle, and a
    // request is sent.
    pkOther->OnChildMouse(UI_MOUSE_LEFT_RELEASED, pkOther->GetFace());
    EXPECT_EQ(m_kGame.m_kSelected, (std::vector<uint16_t>{0x1234}));
    ASSERT_EQ(m_kGame.m_kRequests.size(), 1u);
    // The payload is the handle 0x1234 with its low byte first: 0x34, then 0x12.
    EXPECT_EQ(m_kGame.m_kRequests[0], (WindowRequest{9, 1, {0x34, 0x12}}));
    // The character gone: the window closes itself.
    m_kGame.m_bOther = false;
    // The owner now reports no target of the target, and a single Update closes the window.
    pkOther->Update(m_fNow);
    EXPECT_FALSE(Ui().IsOpen(pkOther));
}

// The target-of-target's name fits the bar's width less 30 pixels: a longer name shows shortened
// with "...", its whole text in the shared text tooltip, which a pointer resting on it shows; a
// name that fits keeps no tooltip.
TEST_F(StatusWindowsTest, ALongTargetOfTargetNameIsShortenedWithItsWholeNameInTheTooltip)
{
    // Provides the shared tooltip window for as long as this scope lives, so it is declared at the
    // top of the test.
    windowtest::SharedTooltipScope kTip;
    PgWin* pkTip = kTip.Get();
    ASSERT_NE(pkTip, nullptr);
    TargetOfTheTargetWin* pkOther = CreateTargetOfTheTargetWin(nullptr, &m_kGame);
    ASSERT_NE(pkOther, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkOther));
    // Gives the window a known place, so the pointer can rest on the name and later move clear of
    // it.
    pkOther->SetPosition(10, 10);
    m_kGame.m_bOther = true;
    m_kGame.m_kOther.iHp = m_kGame.m_kOther.iMaxHp = 10;
    TaggedTextWin* pkName = pkOther->GetNameText();
    ASSERT_NE(pkName, nullptr);

    const std::string kWhole = "Wolfgangwolfhart";
    m_kGame.m_kOther.kName = kWhole;
    pkOther->Update(m_fNow);
    // The control keeps the whole name even while its text node carries the shortened one.
    EXPECT_EQ(std::string(pkName->GetFullText()), kWhole);
    const std::string kShown = pkName->GetTextNode()->GetText();
    EXPECT_LT(kShown.size(), kWhole.size()) << kShown;
    EXPECT_TRUE(kShown.ends_with("...")) << kShown;
    // With the three dots cut off, what remains must be the exact beginning of the name.
    EXPECT_EQ(kShown.substr(0, kShown.size() - 3), kWhole.substr(0, kShown.size() - 3));
    EXPECT_EQ(pkName->GetTooltipWindow(), pkTip);
    EXPECT_EQ(std::string(pkName->GetTooltipText() != nullptr ? pkName->GetTooltipText() : ""), kWhole);
    UiRect kRect;
    pkName->GetScreenRect(kRect);
    // The pointer goes to the middle of the name's rectangle on the screen, so the check does not
    // depend on how wide the text came out.
    Frame((kRect.m_iLeft + kRect.m_iRight) / 2, (kRect.m_iTop + kRect.m_iBottom) / 2, false);
    EXPECT_EQ(Ui().GetHoveredWindow(), pkName);
    EXPECT_TRUE(pkTip->IsVisible()) << "resting on the name shows it whole";
    // Takes the pointer off the name before the text changes.
    Frame(0, 300, false);

    m_kGame.m_kOther.kName = "Cinder";
    pkOther->Update(m_fNow);
    EXPECT_EQ(std::string(pkName->GetTextNode()->GetText()), "Cinder");
    // The tooltip of the longer name must be detached, or resting on "Cinder" would still show the
    // old text.
    EXPECT_EQ(pkName->GetTooltipWindow(), nullptr) << "a name that fits";
    // A name that fits is also disabled again, as it has nothing to show under the pointer.
    EXPECT_FALSE(pkName->IsEnabled());
}

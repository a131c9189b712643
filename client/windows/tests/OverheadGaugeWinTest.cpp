// The overhead gauges built from the sample gauge pictures: the two rows, the bars' values, the
// target gauge's visibility (switch, dead, non-monster, NPC, no target, the player itself), the HP
// and SP options and the placement over the projected name plate.
#include "client/ui/controls/GaugeBar.h"
#include "client/windows/hud/OverheadGaugeWin.h"
#include "client/windows/tests/HudBarTestSupport.h"

// Checks the gauge window against two subjects kept in the fixture, one for the player and one for
// the target, with no game behind them. SetUp installs hooks that read the fixture's fields on
// each call, so a test changes a field, runs Frame and reads the result from the window. The
// projection hook works both ways: it feeds the window a screen position or a failure, and keeps
// the world point it was asked for. The hooks are global, which is why TearDown has to clear them.
class OverheadGaugeTest : public HudBarTest
{
protected:
    void SetUp() override
    {
        HudBarTest::SetUp();
        m_kSelf.bExists = true;
        m_kSelf.bIsMainChar = true;
        m_kSelf.iHp = 30;
        m_kSelf.iMaxHp = 60;
        m_kSelf.iSp = 15;
        m_kSelf.iMaxSp = 60;
        m_kSelf.kNamePlate = NiPoint3(1.0f, 2.0f, 10.0f);
        // The target starts as a copy of the finished player subject, so this line must stay below
        // the player's values. It keeps the maximum of 60 and the name plate, and differs in HP
        // (45 against 30) so that a test can tell whose value a bar shows.
        m_kTarget = m_kSelf;
        m_kTarget.bIsMainChar = false;
        m_kTarget.bIsMob = true;
        m_kTarget.iHp = 45;
        OverheadGaugeHooks kHooks;
        kHooks.kSubject = [this](bool bMainChar) { return bMainChar ? m_kSelf : m_kTarget; };
        kHooks.kProject = [this](const NiPoint3& kWorld, float& rfX, float& rfY) {
            m_kProjected = kWorld;
            rfX = m_fScreenX;
            rfY = m_fScreenY;
            return m_bProjects;
        };
        kHooks.kShowHpBars = [this] { return m_bHpOption; };
        kHooks.kShowSpBars = [this] { return m_bSpOption; };
        SetOverheadGaugeHooks(std::move(kHooks));
    }
    void TearDown() override
    {
        // The installed lambdas hold this fixture's address, so they must be gone before the
        // fixture is destroyed.
        SetOverheadGaugeHooks({});
        HudBarTest::TearDown();
    }
    static void Frame(OverheadGaugeWin* pkWin)
    {
        pkWin->Update(0.0f);
        pkWin->Place();
    }

    OverheadGaugeSubject m_kSelf;
    OverheadGaugeSubject m_kTarget;
    NiPoint3 m_kProjected;
    float m_fScreenX = 400.3f;
    // The fraction makes the rounding visible: 300.6 - 6 is 294.6, which would truncate to 294,
    // while the added 0.5 gives 295.1 and so 295.
    float m_fScreenY = 300.6f;
    bool m_bProjects = true;
    bool m_bHpOption = true;
    bool m_bSpOption = true;
};

TEST_F(OverheadGaugeTest, BuildsTwoRowsOneRowHighWithoutInput)
{
    OverheadGaugeWin* pkWin = CreateOverheadGaugeWin();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_EQ(pkWin->GetWidth(), 60);
    EXPECT_EQ(pkWin->GetHeight(), 6);
    EXPECT_FALSE(pkWin->IsEnabled());
    EXPECT_TRUE(pkWin->FollowsSelf());
    EXPECT_FALSE(pkWin->IsTargetShown());
    // The backgrounds are named crosswise to the rows: the SP background lies with the HP gauge at
    // 0, the HP background with the SP gauge at 6. The window's height of 6 covers the first row
    // alone.
    EXPECT_EQ(pkWin->GetHpGauge()->GetY(), 0);
    EXPECT_EQ(pkWin->GetSpBackground()->GetY(), 0);
    EXPECT_EQ(pkWin->GetSpGauge()->GetY(), 6);
    EXPECT_EQ(pkWin->GetHpBackground()->GetY(), 6);
    EXPECT_FLOAT_EQ(pkWin->GetSpBackground()->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(pkWin->GetHpBackground()->GetAlpha(), 0.5f);
    EXPECT_EQ(pkWin->GetHpGauge()->GetFillKind(), uint32_t(GaugeBar::FILL_KEEP_LEFT));
}

TEST_F(OverheadGaugeTest, FailsWithoutAPictureOrTheScene)
{
    const size_t uiLiveBefore = Ui().GetLiveCount();
    for (const char* pcNode : {"Fill_HP", "Fill_SP"})
    {
        UiSceneWriter kCut;
        AddGaugeSceneNodes(kCut);
        // Remove has to succeed, or a misspelt node name would leave the scene whole and the case
        // would test nothing.
        ASSERT_TRUE(kCut.Remove(pcNode));
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/PtyWin.nif"));
        EXPECT_EQ(CreateOverheadGaugeWin(), nullptr) << pcNode;
        EXPECT_EQ(Ui().GetLiveCount(), uiLiveBefore) << pcNode;
    }
    // The loop leaves a scene without its last node on disk; deleting it turns the broken scene
    // into a missing one.
    ASSERT_TRUE(os::DeleteFileA((windowtest::MenuFolder() + "Game/PtyWin.nif").c_str()));
    EXPECT_EQ(CreateOverheadGaugeWin(), nullptr);
    EXPECT_EQ(Ui().GetLiveCount(), uiLiveBefore);
}

TEST_F(OverheadGaugeTest, SelfGaugeShowsTheOwnValuesCentredOverTheNamePlate)
{
    OverheadGaugeWin* pkWin = CreateOverheadGaugeWin();
    ASSERT_NE(pkWin, nullptr);
    Frame(pkWin);
    EXPECT_TRUE(pkWin->IsVisible());
    EXPECT_FLOAT_EQ(pkWin->GetHpGauge()->GetMaximum(), 60.0f);
    EXPECT_FLOAT_EQ(pkWin->GetHpGauge()->GetValue(), 30.0f);
    EXPECT_FLOAT_EQ(pkWin->GetSpGauge()->GetValue(), 15.0f);
    // 400.3 - 30 + 0.5 and 300.6 - 6 + 0.5, truncated; the point 3 over the name plate.
    EXPECT_EQ(pkWin->GetX(), 370);
    EXPECT_EQ(pkWin->GetY(), 295);
    EXPECT_FLOAT_EQ(m_kProjected.z, 13.0f);
    EXPECT_FLOAT_EQ(m_kProjected.x, 1.0f);
    // Behind the camera: hidden until it projects again.
    m_bProjects = false;
    Frame(pkWin);
    EXPECT_FALSE(pkWin->IsVisible());
    m_bProjects = true;
    Frame(pkWin);
    EXPECT_TRUE(pkWin->IsVisible());
    // Without a main character it hides.
    m_kSelf.bExists = false;
    Frame(pkWin);
    EXPECT_FALSE(pkWin->IsVisible());
}

TEST_F(OverheadGaugeTest, TargetGaugeShowsOnlyALivingMonsterWhileSwitchedOn)
{
    OverheadGaugeWin* pkWin = CreateOverheadGaugeWin();
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetFollowsSelf(false);
    struct Case
    {
        const char* pcName;
        bool bSwitch;
        bool bExists;
        bool bIsMainChar;
        bool bIsMob;
        bool bIsNpc;
        int32_t iHp;
        bool bShown;
    };
    // Each row after the first differs from the living monster in one field, so a wrong result
    // points at one condition. The NPC row keeps the monster flag set, which shows that the NPC
    // flag wins.
    const Case akCases[] = {
        {"living monster, switched on", true, true, false, true, false, 45, true},
        {"living monster, switched off", false, true, false, true, false, 45, false},
        {"dead monster", true, true, false, true, false, 0, false},
        {"another player", true, true, false, false, false, 45, false},
        {"an NPC", true, true, false, true, true, 45, false},
        {"no target", true, false, false, true, false, 45, false},
        {"the player itself", true, true, true, true, false, 45, false},
    };
    for (const Case& kCase : akCases)
    {
        // Visibility is set again for each case, so a hidden gauge was hidden by this frame and
        // not left over from the case before.
        pkWin->SetVisible(true);
        pkWin->SetTargetShown(kCase.bSwitch);
        m_kTarget.bExists = kCase.bExists;
        m_kTarget.bIsMainChar = kCase.bIsMainChar;
        m_kTarget.bIsMob = kCase.bIsMob;
        m_kTarget.bIsNpc = kCase.bIsNpc;
        m_kTarget.iHp = kCase.iHp;
        Frame(pkWin);
        EXPECT_EQ(pkWin->IsVisible(), kCase.bShown) << kCase.pcName;
        if (kCase.bShown)
        {
            EXPECT_FLOAT_EQ(pkWin->GetHpGauge()->GetValue(), 45.0f);
        }
    }
}

TEST_F(OverheadGaugeTest, OptionsShowTheirRowsApart)
{
    OverheadGaugeWin* pkWin = CreateOverheadGaugeWin();
    ASSERT_NE(pkWin, nullptr);
    const bool abOptions[][2] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& abOption : abOptions)
    {
        m_bHpOption = abOption[0];
        m_bSpOption = abOption[1];
        Frame(pkWin);
        EXPECT_EQ(pkWin->GetHpGauge()->IsVisible(), abOption[0]);
        // A background follows the option of the row it lies in, not that of its name: with HP off
        // and SP on, the SP background hides and the HP background stays.
        EXPECT_EQ(pkWin->GetSpBackground()->IsVisible(), abOption[0]);
        EXPECT_EQ(pkWin->GetSpGauge()->IsVisible(), abOption[1]);
        EXPECT_EQ(pkWin->GetHpBackground()->IsVisible(), abOption[1]);
    }
}

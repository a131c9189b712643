// The status gauge made by the in-game state through the window registry from its sample scene,
// and the target windows made from theirs, drawn over the offscreen OpenGL device: the gauge at the
// top left with its face panel, its HP bar filled to the share of the HP, its SP bar, its stone
// buttons and its yellow numbers; the target window with its name, its level band under the face,
// its HP bar and its abnormal-state boxes; the target-of-target window with its bar and name. The
// receivers the in-game state installs for them.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/tests/GameWindowsScreen.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/window/WinStateImage.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/status/StatusWin.h"
#include "client/windows/status/SweepGauge.h"
#include "client/windows/status/TargetWin.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace statusgl
{
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;

using namespace gamescreen;
// The names' red never occurs in the where-texture (its blue is 128).
bool IsRedName(uint32_t p) { return Red(p) > 150 && Green(p) < 60 && Blue(p) < 60; }

// The target windows' owner: a monster 6 levels above the player with five buffs and a debuff, and
// a target of its own.
class MonsterTargetOwner : public StatusWindowsOwner
{
public:
    void GetOwnFigures(OwnFigures& rkOut) override
    {
        rkOut = OwnFigures();
        rkOut.uiLevel = 20;
        rkOut.iHp = rkOut.iMaxHp = 100;
    }
    NiTexture* GetOwnPortraitTexture() override { return nullptr; }
    void PrintStatusMessage(const char*) override {}
    void SendStatusRequest(const WindowRequest&) override {}
    void TargetSelf() override {}
    void OpenCharacterMenu(const std::string&) override {}
    bool GetTargetFacts(TargetFacts& rkOut) override
    {
        rkOut = TargetFacts();
        rkOut.kName = "Cinder Hound";
        rkOut.bMob = true;
        rkOut.bMonsterFace = true;
        rkOut.uiMobLevel = 26;
        rkOut.iHp = 60;
        rkOut.iMaxHp = 60;
        for (uint16_t i = 0; i < 5; ++i)
            rkOut.kStates.push_back({static_cast<uint16_t>(i + 1), true, 1, true, "Buff"});
        rkOut.kStates.push_back({9, true, 4, true, "Debuff"});
        return true;
    }
    bool GetTargetOfTargetFacts(TargetFacts& rkOut) override
    {
        rkOut = TargetFacts();
        rkOut.usHandle = 7;
        rkOut.kName = "Ardent";
        rkOut.iHp = 30;
        rkOut.iMaxHp = 60;
        return true;
    }
    void DropTarget() override {}
    void ResetTargetInfoHandle() override {}
    bool SelectTargetByHandle(uint16_t) override { return true; }
};

// A player target (no monster face, figures shown) with HP 310 of 420 and SP 90 of 150.
class PlayerTargetOwner : public MonsterTargetOwner
{
public:
    bool GetTargetFacts(TargetFacts& rkOut) override
    {
        rkOut = TargetFacts();
        rkOut.kName = "Brenna";
        rkOut.iHp = 310;
        rkOut.iMaxHp = 420;
        rkOut.iSp = 90;
        rkOut.iMaxSp = 150;
        return true;
    }
    bool GetTargetOfTargetFacts(TargetFacts&) override { return false; }
};

class StatusWindowsRenderTest : public GameWindowsScreenTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Start(kWidth, kHeight);
        UseWhereTexture(kGameWinTexture);
        UseWhereTexture(kGameWinTabTexture);
        PlayerCharData& rkData = PlayerCharData::Get();
        m_kSaved = rkData.GetCharBase();
        rkData.SetLevel(20);
        rkData.SetMaxHP(200);
        rkData.SetHP(100);
        rkData.SetMaxSP(80);
        rkData.SetSP(80);
        rkData.SetHPStoneCount(5);
        rkData.SetSPStoneCount(5);
    }
    void TearDown() override
    {
        PlayerCharData::Get().SetCharBase(m_kSaved);
        Stop();
        WindowTest::TearDown();
    }
    std::optional<UiSkinPart> PartAt(const std::vector<uint32_t>& kPixels, const UiRect& kRect, int32_t iX,
                                     int32_t iY) const
    {
        return PartOf(kPixels[static_cast<size_t>(kRect.m_iTop + iY) * kWidth + static_cast<size_t>(kRect.m_iLeft + iX)]);
    }
    uint32_t Count(const std::vector<uint32_t>& kPixels, const UiRect& kRect, int32_t iX0, int32_t iY0, int32_t iX1,
                   int32_t iY1, const std::function<bool(uint32_t)>& kTest) const
    {
        uint32_t uiCount = 0;
        for (int32_t y = kRect.m_iTop + iY0; y < kRect.m_iTop + iY1; ++y)
            for (int32_t x = kRect.m_iLeft + iX0; x < kRect.m_iLeft + iX1; ++x)
                if (kTest(kPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]))
                    ++uiCount;
        return uiCount;
    }

    CharBaseRecord m_kSaved{};
};
}  // namespace statusgl
using statusgl::StatusWindowsRenderTest;

TEST_F(StatusWindowsRenderTest, TheStatusGaugeStandsTopLeftWithItsBarsButtonsAndNumbers)
{
    namespace sg = statusgl;
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    PgWin* pkStatus = m_upGame->GetWindows().m_pkStatusWin;
    ASSERT_NE(dynamic_cast<StatusWin*>(pkStatus), nullptr);
    m_upGame->Interface().PlaceWindowsAtDefaults();
    for (PgWin* pkWin : Ui().GetOpenList())
        if (pkWin != pkStatus)
            pkWin->SetVisible(false);
    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(sg::kWidth) * sg::kHeight);
    UiRect kRect;
    pkStatus->GetScreenRect(kRect);
    EXPECT_EQ(kRect.m_iLeft, 0);
    EXPECT_EQ(kRect.m_iTop, 0);
    // The frame at its rim.
    EXPECT_EQ(PartAt(kPixels, kRect, 2, 45), UiSkinPart::Frame);
    // HP 100 of 200: the bar (78-204) drawn over its first half only; SP full. (The bars' 8-texel
    // cells are told apart in their middle rows.)
    EXPECT_EQ(PartAt(kPixels, kRect, 110, 30), UiSkinPart::GaugeHp);
    EXPECT_EQ(PartAt(kPixels, kRect, 180, 30), UiSkinPart::Panel) << "past the HP";
    EXPECT_EQ(PartAt(kPixels, kRect, 160, 46), UiSkinPart::GaugeSp) << "left of the SP numbers";
    // The stone buttons in their normal look, with their white counts.
    EXPECT_EQ(PartAt(kPixels, kRect, 80, 75), UiSkinPart::ButtonNormal);
    EXPECT_EQ(PartAt(kPixels, kRect, 124, 75), UiSkinPart::ButtonNormal);
    // The yellow numbers over the bars.
    EXPECT_GT(Count(kPixels, kRect, 78, 22, 204, 52, sg::IsYellow), 10u) << "100/200 and 80/80";
}

TEST_F(StatusWindowsRenderTest, TheTargetWindowsShowAMonsterAndItsTarget)
{
    namespace sg = statusgl;
    sg::MonsterTargetOwner kOwner;
    TargetWin* pkTarget = CreateTargetWin(nullptr, &kOwner);
    TargetOfTheTargetWin* pkOther = CreateTargetOfTheTargetWin(nullptr, &kOwner);
    ASSERT_NE(pkTarget, nullptr);
    ASSERT_NE(pkOther, nullptr);
    pkTarget->SetTargetOfTheTargetWin(pkOther);
    Ui().OpenWindow(pkTarget);
    Ui().OpenWindow(pkOther);
    pkOther->SetLevel(20);
    pkOther->SetPosition(0, 300);
    const std::vector<uint32_t> kPixels = Draw();
    UiRect kRect;
    pkTarget->GetScreenRect(kRect);
    // At 0.53 of the width along the top.
    EXPECT_NEAR(kRect.m_iLeft + 120, static_cast<int32_t>(0.53f * (sg::kWidth - 1)), 2);
    EXPECT_EQ(kRect.m_iTop, 0);
    ASSERT_TRUE(pkTarget->IsVisible());
    // Six levels above: the red band under the face and the name in red.
    EXPECT_EQ(PartAt(kPixels, kRect, 30, 72), UiSkinPart::GaugeHp) << "MonLevelRed";
    EXPECT_GT(Count(kPixels, kRect, 70, 6, 200, 20, sg::IsRedName), 10u) << "Cinder Hound";
    // The full HP bar; five buff boxes and one debuff box shown, the rest of the rows empty.
    EXPECT_EQ(PartAt(kPixels, kRect, 100, 28), UiSkinPart::GaugeHp);
    EXPECT_EQ(PartAt(kPixels, kRect, 71, 52), UiSkinPart::Slot) << "first buff box";
    EXPECT_EQ(PartAt(kPixels, kRect, 70 + 11 * 4 + 1, 52), UiSkinPart::Slot) << "fifth buff box";
    EXPECT_EQ(PartAt(kPixels, kRect, 70 + 11 * 6 + 1, 52), UiSkinPart::Panel) << "no seventh";
    EXPECT_EQ(PartAt(kPixels, kRect, 71, 66), UiSkinPart::Panel) << "the debuff box (skin: panel)";
    // The target of the target: its bar half filled, its name drawn.
    UiRect kOther;
    pkOther->GetScreenRect(kOther);
    EXPECT_EQ(PartAt(kPixels, kOther, 60, 23), UiSkinPart::GaugeHp);
    EXPECT_NE(PartAt(kPixels, kOther, 130, 23), UiSkinPart::GaugeHp) << "past half the HP";
}

// The SP the zone tells after a skill (9/15) reaches the gauge at its next step: the SP bar holds
// the new value, its numbers read it, the full bar's right cap goes, and on the screen the bar
// ends halfway where it was full.
TEST_F(StatusWindowsRenderTest, TheZonesSpAfterASkillShortensTheGaugesSpBar)
{
    namespace sg = statusgl;
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    auto* pkStatus = dynamic_cast<StatusWin*>(m_upGame->GetWindows().m_pkStatusWin);
    ASSERT_NE(pkStatus, nullptr);
    m_upGame->Interface().PlaceWindowsAtDefaults();
    for (PgWin* pkWin : Ui().GetOpenList())
        if (pkWin != pkStatus)
            pkWin->SetVisible(false);
    UiRect kRect;
    pkStatus->GetScreenRect(kRect);
    std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(sg::kWidth) * sg::kHeight);
    // (The SP numbers stand right-aligned over the bar's right end: its fill is read left of them.)
    EXPECT_EQ(PartAt(kPixels, kRect, 160, 46), UiSkinPart::GaugeSp) << "80 of 80: full";
    EXPECT_TRUE(pkStatus->GetCap(false, false)->IsVisible()) << "the full bar's right cap";

    // SP 40 of 80 after the skill.
    const std::vector<uint8_t> kSp = {40, 0, 0, 0};
    ByteReader kReader(kSp.data(), kSp.size());
    m_upGame->OnPacket(9, 15, kReader);
    EXPECT_EQ(PlayerCharData::Get().GetSP(), 40);
    kPixels = Draw();
    EXPECT_EQ(pkStatus->GetSpBar()->GetValue(), 40.0f);
    EXPECT_EQ(pkStatus->GetSpBar()->GetMaximum(), 80.0f);
    EXPECT_STREQ(pkStatus->GetSpText()->GetText(), "40/80");
    EXPECT_TRUE(pkStatus->GetCap(false, true)->IsVisible()) << "SP above 0: the left cap";
    EXPECT_FALSE(pkStatus->GetCap(false, false)->IsVisible()) << "below the maximum: no right cap";
    // The bar (78-204) drawn over its first half only.
    EXPECT_EQ(PartAt(kPixels, kRect, 110, 46), UiSkinPart::GaugeSp);
    EXPECT_EQ(PartAt(kPixels, kRect, 160, 46), UiSkinPart::Panel) << "past the SP";

    // None left: the left cap goes too, and a short message changes nothing.
    const std::vector<uint8_t> kNone = {0, 0, 0, 0};
    ByteReader kEmpty(kNone.data(), kNone.size());
    m_upGame->OnPacket(9, 15, kEmpty);
    ByteReader kShort(kSp.data(), 3);
    m_upGame->OnPacket(9, 15, kShort);
    Draw();
    EXPECT_EQ(PlayerCharData::Get().GetSP(), 0);
    EXPECT_STREQ(pkStatus->GetSpText()->GetText(), "0/80");
    EXPECT_FALSE(pkStatus->GetCap(false, true)->IsVisible());
}

TEST_F(StatusWindowsRenderTest, TheInstalledReceiversSetUpTheTargetWindowAndStartTheStoneCoolTime)
{
    const GameSeams kSavedGame = GetGameSeams();
    InstallGameStatusWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    GameWindows& w = m_upGame->GetWindows();
    auto* pkStatus = dynamic_cast<StatusWin*>(w.m_pkStatusWin);
    auto* pkTarget = dynamic_cast<TargetWin*>(w.m_pkTargetWin);
    ASSERT_NE(pkStatus, nullptr);
    ASSERT_NE(pkTarget, nullptr);
    ASSERT_NE(dynamic_cast<TargetOfTheTargetWin*>(w.m_pkTargetOfTheTargetWin), nullptr);
    // Entering the world: the target window open but hidden (no target), the rest of the entry
    // set-up passed on.
    ResetReportedSeams();
    RunGameOperation(m_upGame.get(), GameOperation::kEntryWindows);
    EXPECT_TRUE(Ui().IsOpen(pkTarget));
    EXPECT_FALSE(pkTarget->IsVisible());
    const std::vector<std::string> kReported = GetReportedSeams();
    EXPECT_NE(std::find(kReported.begin(), kReported.end(), "Windows set up on entering the world"), kReported.end());
    // The minimise button closes the target-of-target window the entry linked.
    Ui().OpenWindow(w.m_pkTargetOfTheTargetWin);
    pkTarget->OnEvent5(TargetWin::kMinimiseCommand, 0);
    EXPECT_FALSE(Ui().IsOpen(w.m_pkTargetOfTheTargetWin));
    // A confirmed HP stone (20/8) starts the HP stone's cool-time wipe, not the SP stone's.
    const uint8_t ucNone = 0;
    ByteReader kHpUsed(&ucNone, 0);
    m_upGame->OnPacket(20, 8, kHpUsed);
    EXPECT_TRUE(pkStatus->GetCoolWipe(true)->IsVisible());
    EXPECT_FALSE(pkStatus->GetCoolWipe(false)->IsVisible());
    GetGameSeams() = kSavedGame;
}

// A player's figures stand over their own bars, inside the window's panel: the HP numbers over the
// HP bar, the SP numbers over the SP bar, and nothing over the window's top-left corner.
TEST_F(StatusWindowsRenderTest, APlayerTargetsFiguresStandOverTheirBars)
{
    namespace sg = statusgl;
    sg::PlayerTargetOwner kOwner;
    TargetWin* pkTarget = CreateTargetWin(nullptr, &kOwner);
    ASSERT_NE(pkTarget, nullptr);
    Ui().OpenWindow(pkTarget);
    pkTarget->Refresh();
    ASSERT_TRUE(pkTarget->IsVisible());
    EXPECT_STREQ(pkTarget->GetHpText()->GetText(), "310/420");
    EXPECT_STREQ(pkTarget->GetSpText()->GetText(), "90/150");
    UiRect kRect;
    pkTarget->GetScreenRect(kRect);
    UiRect kHp;
    pkTarget->GetHpText()->GetScreenRect(kHp);
    UiRect kSp;
    pkTarget->GetSpText()->GetScreenRect(kSp);
    // The texts' own rectangles: the bars' (74-196 across, HP 24-34, SP 38-46).
    EXPECT_EQ(kHp.m_iLeft - kRect.m_iLeft, 74);
    EXPECT_EQ(kHp.m_iTop - kRect.m_iTop, 24);
    EXPECT_EQ(kSp.m_iLeft - kRect.m_iLeft, 74);
    EXPECT_EQ(kSp.m_iTop - kRect.m_iTop, 38);
    const std::vector<uint32_t> kPixels = Draw();
    const std::function<bool(uint32_t)> IsLight = [](uint32_t p) { return gamescreen::Red(p) > 200 && gamescreen::Green(p) > 200; };
    EXPECT_GT(Count(kPixels, kRect, 74, 20, 196, 38, IsLight), 10u) << "310/420 over the HP bar";
    EXPECT_GT(Count(kPixels, kRect, 74, 36, 196, 50, IsLight), 10u) << "90/150 over the SP bar";
    EXPECT_EQ(Count(kPixels, kRect, 0, 0, 66, 20, IsLight), 0u) << "nothing over the face's corner";
}

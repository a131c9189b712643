// The party member windows made by the in-game state through the window registry from their
// sample scenes, fed by the frame's party window step that the program installs, and drawn over
// the offscreen OpenGL device: two members shown in windows 0 and 1 down the left edge (frame,
// name in white, the HP bar drawn to the member's share of its 60 pixels, buff and debuff slots),
// windows 2 and 3 not drawn, a leaver's window gone at the next frame, the compact look after the
// look switch (framework message 109), and the character menu's buff filter entry (1013) opening
// the member window's menu.
#include "client/characters/PartyInfo.h"
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/tests/GameWindowsScreen.h"
#include "client/states/game/social/GameSocial.h"
#include "client/windows/party/PartyMemberWin.h"
#include "client/windows/party/PartyWindowSet.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/SamplePartyScenes.h"
#include "client/windows/sample/SampleUiSkin.h"

#include <functional>
#include <optional>
#include <vector>

namespace partygl
{
constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
using namespace gamescreen;

class PartyWindowsRenderTest : public GameWindowsScreenTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        PartyInfo::Get().Reset();
        Start(kWidth, kHeight);
        ASSERT_TRUE(WriteSamplePartyScenes(m_kDir));
        UseWhereTexture(kGameWinTexture);
        // The receivers the program installs for the state's party steps.
        GetGameEventWindowHooks() = GameEventWindowHooks();
        InstallGamePartyWindows();
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    }
    void TearDown() override
    {
        Stop();
        GetGameSeams() = GameSeams();
        GetGameEventWindowHooks() = GameEventWindowHooks();
        PartyInfo::Get().Reset();
        WindowTest::TearDown();
    }
    GamePartyWindows& Party() { return m_upGame->GetWindows().m_kPartyWindows; }
    PartyMember* Join(const char* pcName, uint32_t uiHp, uint32_t uiMaxHp)
    {
        PartyMember* pkMember = PartyInfo::Get().AddMember(MakePartyName(pcName));
        if (pkMember != nullptr)
        {
            pkMember->uiHp = uiHp;
            pkMember->uiMaxHp = uiMaxHp;
            pkMember->uiSp = 50;
            pkMember->uiMaxSp = 100;
        }
        return pkMember;
    }
    // The frame's party step, then a drawn frame.
    std::vector<uint32_t> Frame()
    {
        RunGameStep(m_upGame.get(), GameStep::kPartyWindows, m_fNow);
        return Draw();
    }
    static uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY)
    {
        return kPixels[static_cast<size_t>(iY) * kWidth + static_cast<size_t>(iX)];
    }
    // Pixels of the window's rectangle [x0, x1) x [y0, y1) (window coordinates) that pass the test.
    static uint32_t Count(const std::vector<uint32_t>& kPixels, const PgWin* pkWin, int32_t iX0, int32_t iY0, int32_t iX1,
                          int32_t iY1, const std::function<bool(uint32_t)>& kTest)
    {
        uint32_t uiCount = 0;
        for (int32_t y = pkWin->GetY() + iY0; y < pkWin->GetY() + iY1; ++y)
            for (int32_t x = pkWin->GetX() + iX0; x < pkWin->GetX() + iX1; ++x)
                if (kTest(At(kPixels, x, y)))
                    ++uiCount;
        return uiCount;
    }
    static std::optional<UiSkinPart> PartAt(const std::vector<uint32_t>& kPixels, const PgWin* pkWin, int32_t iX, int32_t iY)
    {
        return PartOf(At(kPixels, pkWin->GetX() + iX, pkWin->GetY() + iY));
    }
};
}  // namespace partygl
using partygl::PartyWindowsRenderTest;

TEST_F(PartyWindowsRenderTest, TwoMembersShowInTheFirstTwoWindowsDownTheLeftEdgeWithTheirNamesAndBars)
{
    namespace pg = partygl;
    for (uint32_t i = 0; i < 4; ++i)
    {
        ASSERT_NE(AsPartyMemberWin(Party().apkFull[i]), nullptr) << i;
        ASSERT_NE(AsPartyMemberWin(Party().apkSmall[i]), nullptr) << i;
        EXPECT_TRUE(Ui().IsOpen(Party().apkFull[i])) << i;
        EXPECT_FALSE(Party().apkFull[i]->IsVisible()) << "hidden until it shows a member: " << i;
        EXPECT_FALSE(Ui().IsOpen(Party().apkSmall[i])) << i;
    }
    // No party: nothing of the windows is drawn.
    std::vector<uint32_t> kPixels = Frame();
    PgWin* pkFirst = Party().apkFull[0];
    EXPECT_EQ(PartAt(kPixels, pkFirst, 2, 30), std::nullopt);

    Join("Brenna", 420, 420);
    Join("Corwin", 130, 260);
    kPixels = Frame();
    PgWin* pkSecond = Party().apkFull[1];
    // Stacked at the left edge from a third of the screen's height, clear of the chat box's
    // bottom quarter and of the top bar rows.
    EXPECT_EQ(pkFirst->GetX(), 0);
    EXPECT_EQ(pkSecond->GetY(), pkFirst->GetY() + pkFirst->GetHeight());
    EXPECT_GT(pkFirst->GetY(), static_cast<int32_t>(pg::kHeight / 5));
    EXPECT_LT(Party().apkFull[3]->GetY() + pkFirst->GetHeight(), static_cast<int32_t>(pg::kHeight * 3 / 4));
    for (PgWin* pkWin : {pkFirst, pkSecond})
    {
        // The frame at its rim, the panel inside, the other-map face (nobody in view).
        EXPECT_EQ(PartAt(kPixels, pkWin, 1, 30), UiSkinPart::Frame);
        EXPECT_EQ(PartAt(kPixels, pkWin, 150, 30), UiSkinPart::Panel);
        EXPECT_EQ(PartAt(kPixels, pkWin, 20, 20), UiSkinPart::Panel) << "a face";
        // The name in white in its row.
        EXPECT_GT(Count(kPixels, pkWin, 58, 4, 146, 18, pg::IsWhite), 15u);
        // The SP bar drawn to half its length.
        EXPECT_EQ(PartAt(kPixels, pkWin, 47, 35), UiSkinPart::GaugeSp);
        EXPECT_NE(PartAt(kPixels, pkWin, 100, 35), UiSkinPart::GaugeSp);
    }
    // Brenna's HP bar drawn whole, Corwin's to half of its 60 pixels (46-106).
    EXPECT_EQ(PartAt(kPixels, pkFirst, 104, 27), UiSkinPart::GaugeHp);
    EXPECT_EQ(PartAt(kPixels, pkSecond, 70, 27), UiSkinPart::GaugeHp);
    EXPECT_NE(PartAt(kPixels, pkSecond, 90, 27), UiSkinPart::GaugeHp);
    // Windows 2 and 3 are not drawn.
    EXPECT_EQ(PartAt(kPixels, Party().apkFull[2], 1, 30), std::nullopt);
    EXPECT_EQ(PartAt(kPixels, Party().apkFull[3], 150, 30), std::nullopt);

    // Brenna leaves: Corwin takes window 0 at the next frame, window 1 is gone.
    PartyInfo::Get().RemoveMember(MakePartyName("Brenna"));
    kPixels = Frame();
    EXPECT_EQ(PartAt(kPixels, pkFirst, 70, 27), UiSkinPart::GaugeHp);
    EXPECT_NE(PartAt(kPixels, pkFirst, 90, 27), UiSkinPart::GaugeHp);
    EXPECT_EQ(PartAt(kPixels, pkSecond, 1, 30), std::nullopt);
}

TEST_F(PartyWindowsRenderTest, TheLookSwitchDrawsTheCompactWindowsAndTheMenuEntryOpensTheFilterMenu)
{
    namespace pg = partygl;
    Join("Corwin", 260, 260);
    AsPartyMemberWin(Party().apkFull[0])->SetBuffFilter(PartyMemberWinBase::kDebuffBit);
    // Framework message 109, as the key binding posts it.
    m_upGame->Social().TogglePartyWinSize();
    EXPECT_EQ(Party().ucForm, 1);
    std::vector<uint32_t> kPixels = Frame();
    PgWin* pkCompact = Party().apkSmall[0];
    EXPECT_FALSE(Party().apkFull[0]->IsVisible() && Ui().IsOpen(Party().apkFull[0]));
    EXPECT_EQ(AsPartyMemberWin(pkCompact)->GetBuffFilter(), PartyMemberWinBase::kDebuffBit);
    // The compact window's frame, its full HP bar (6-66) and its name; the buff expand button
    // shown (every buff kind filtered out).
    EXPECT_EQ(PartAt(kPixels, pkCompact, 1, 30), UiSkinPart::Frame);
    EXPECT_EQ(PartAt(kPixels, pkCompact, 64, 23), UiSkinPart::GaugeHp);
    EXPECT_GT(Count(kPixels, pkCompact, 18, 4, 110, 16, pg::IsWhite), 15u);
    EXPECT_EQ(PartAt(kPixels, pkCompact, 78, 23), UiSkinPart::ButtonNormal);
    // The character menu's entry 1013 for Corwin: the compact window opens its menu at its place.
    static char acName[] = "Corwin";
    RunGameEventWindowOp(m_upGame.get(), GameEventWindowOp::kPartyMarkMember, reinterpret_cast<uintptr_t>(acName));
    EXPECT_TRUE(AsPartyMemberWin(pkCompact)->IsMenuRequested());
    Frame();
    EXPECT_TRUE(Ui().IsOpen(AsPartyMemberWin(pkCompact)->GetMenu()));
    // Back to the full look.
    m_upGame->Social().TogglePartyWinSize();
    EXPECT_EQ(Party().ucForm, 0);
    kPixels = Frame();
    EXPECT_EQ(PartAt(kPixels, Party().apkFull[0], 104, 27), UiSkinPart::GaugeHp);
}

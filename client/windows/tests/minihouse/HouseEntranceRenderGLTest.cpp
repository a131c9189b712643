// The house entrance windows drawn from their sample scenes over the offscreen OpenGL device and
// read back, and what they hand to the in-game state: the password window hands the typed password
// over once and keeps nothing of it, the entrance form shows what the state reads of its fields
// (an empty maximum as 2, 20 as 15, an empty name as the default one) and its password switch
// hides the field, the guest book's tabs and close reach the house panel.
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/windows/minihouse/entrance/HouseEntranceWindows.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/minihouse/SampleHouseEntranceScenes.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <cstring>
#include <utility>
#include <vector>

namespace houseentrancerender
{
constexpr uint32_t kScreenW = 400;
constexpr uint32_t kScreenH = 360;
constexpr int32_t kLeft = 20;
constexpr int32_t kTop = 20;

uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
bool Yellow(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) < 60; }
bool Bright(uint32_t p) { return R(p) > 180 && G(p) > 180 && B(p) > 180; }

struct EntranceOwner final : HouseEntranceOwner
{
    std::vector<std::pair<uintptr_t, uintptr_t>> kMessages;
    std::vector<std::string> kPasswords;
    std::vector<HouseFormFields> kForms;
    std::vector<int32_t> kTabs;
    int iEscapes = 0;
    void PostHouseMessage(uintptr_t uiMessage, uintptr_t uiArgument) override { kMessages.emplace_back(uiMessage, uiArgument); }
    void SetEntryPassword(const char* pcPassword) override { kPasswords.emplace_back(pcPassword); }
    void SetHouseForm(const HouseFormFields& kForm) override { kForms.push_back(kForm); }
    void SwitchHouseTab(int32_t iTab) override { kTabs.push_back(iTab); }
    void TakeEscape() override { ++iEscapes; }
};
}  // namespace houseentrancerender

class HouseEntranceRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleHouseEntranceScenes(m_kDir));
        StartRenderer(houseentrancerender::kScreenW, houseentrancerender::kScreenH);
        PlaceWindowsAt(houseentrancerender::kLeft, houseentrancerender::kTop);
        ASSERT_TRUE(windowtest::LoadSampleTexts(m_kDir));
        windowtest::UseSampleUiSkin();
    }
    void TearDown() override
    {
        windowtest::ReleaseSampleTexts();
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    houseentrancerender::EntranceOwner m_kOwner;
};

TEST_F(HouseEntranceRenderTest, PasswordWindowHandsThePasswordOverOnceAndKeepsNothing)
{
    auto* pkWin = CreateGameWindow<HouseInputPasswordWin>(nullptr, &m_kOwner);
    Show(pkWin);
    ASSERT_NE(pkWin->GetPasswordEdit(), nullptr);
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    EXPECT_GT(Count(kEmpty, 10, 10, 230, 30, houseentrancerender::Bright), 10u) << "the question";
    EXPECT_GT(Count(kEmpty, 30, 80, 210, 104, houseentrancerender::Bright), 10u) << "the OK and Cancel captions";

    // The field shows one star per character, never the password.
    pkWin->GetPasswordEdit()->SetText("secret");
    auto* pkStars = dynamic_cast<PasswordTextNode*>(pkWin->GetPasswordEdit()->GetTextControl()->GetTextNode());
    ASSERT_NE(pkStars, nullptr);
    EXPECT_EQ(pkStars->GetShownText(), "******");
    EXPECT_STREQ(pkWin->GetPasswordEdit()->GetText(), "secret");

    // Cancel: nothing handed over, the field wiped.
    pkWin->OnEvent5(0, 0);
    EXPECT_TRUE(m_kOwner.kPasswords.empty());
    EXPECT_TRUE(m_kOwner.kMessages.empty());
    EXPECT_STREQ(pkWin->GetPasswordEdit()->GetText(), "");

    // OK: the password handed over, message 193 posted, the field wiped and the window closed.
    Show(pkWin);
    pkWin->GetPasswordEdit()->SetText("12345678");
    pkWin->OnEvent5(1, 0);
    EXPECT_EQ(m_kOwner.kPasswords, std::vector<std::string>{"12345678"});
    ASSERT_EQ(m_kOwner.kMessages.size(), 1u);
    EXPECT_EQ(m_kOwner.kMessages[0].first, 193u);
    EXPECT_STREQ(pkWin->GetPasswordEdit()->GetText(), "");
    EXPECT_FALSE(Ui().IsOpen(pkWin));
}

TEST_F(HouseEntranceRenderTest, EntranceFormShowsWhatTheStateReadsOfItsFields)
{
    auto* pkWin = CreateGameWindow<HouseJoinWin>(nullptr, &m_kOwner);
    Show(pkWin);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 280, 18, houseentrancerender::Yellow), 10u) << "the yellow title";
    EXPECT_STREQ(pkWin->GetMaxVisitorsEdit()->GetText(), "2") << "2 at start";
    EXPECT_FALSE(pkWin->GetPasswordEdit()->IsVisible()) << "the password hidden while its switch is off";
    // A typed name stands in its field, not at the window's corner.
    pkWin->GetNameEdit()->SetText("Rose Hall");
    const std::vector<uint32_t> kNamed = DrawFrame(0, 0);
    EXPECT_GT(Count(kNamed, 104, 30, 288, 48, houseentrancerender::Bright), 10u) << "the name in its field";

    struct Case
    {
        const char* pcMaximum;
        uint32_t uiHandedOver;
        const char* pcFieldAfter;
    } const akCases[] = {{"", 0, "2"}, {"0", 0, "2"}, {"7", 7, "7"}, {"15", 15, "15"}, {"20", 20, "15"}};
    for (const Case& kCase : akCases)
    {
        m_kOwner.kForms.clear();
        m_kOwner.kMessages.clear();
        pkWin->GetNameEdit()->SetText("Rose");
        pkWin->GetMaxVisitorsEdit()->SetText(kCase.pcMaximum);
        pkWin->OnEvent5(0, 0);
        ASSERT_EQ(m_kOwner.kForms.size(), 1u) << kCase.pcMaximum;
        EXPECT_EQ(m_kOwner.kForms[0].uiMaxVisitors, kCase.uiHandedOver) << kCase.pcMaximum;
        EXPECT_STREQ(pkWin->GetMaxVisitorsEdit()->GetText(), kCase.pcFieldAfter) << kCase.pcMaximum;
        ASSERT_EQ(m_kOwner.kMessages.size(), 1u);
        EXPECT_EQ(m_kOwner.kMessages[0].first, 189u);
    }

    // An empty name is the default one, in the field too; the switches travel with the form.
    m_kOwner.kForms.clear();
    pkWin->GetNameEdit()->SetText("");
    pkWin->GetGreetingEdit()->SetText("Hello");
    pkWin->OnEvent5(3, 0);
    pkWin->OnEvent5(2, 0);
    EXPECT_TRUE(pkWin->GetPasswordEdit()->IsVisible());
    pkWin->GetPasswordEdit()->SetText("abc");
    pkWin->OnEvent5(0, 0);
    ASSERT_EQ(m_kOwner.kForms.size(), 1u);
    EXPECT_EQ(m_kOwner.kForms[0].kName, "My house");
    EXPECT_STREQ(pkWin->GetNameEdit()->GetText(), "My house");
    EXPECT_EQ(m_kOwner.kForms[0].kPassword, "abc");
    EXPECT_EQ(m_kOwner.kForms[0].kGreeting, "Hello");
    EXPECT_EQ(m_kOwner.kForms[0].ucSecondSwitch, 1);

    // A checked switch with an empty password is unchecked by OK, and no password goes.
    m_kOwner.kForms.clear();
    pkWin->GetPasswordEdit()->SetText("");
    pkWin->OnEvent5(0, 0);
    EXPECT_FALSE(pkWin->IsPasswordSwitchOn());
    EXPECT_FALSE(pkWin->GetPasswordEdit()->IsVisible());
    ASSERT_EQ(m_kOwner.kForms.size(), 1u);
    EXPECT_EQ(m_kOwner.kForms[0].kPassword, "");

    // Filled from a house's values: the texts, the maximum as decimal text, and the password's
    // switch (with its field shown and usable) on exactly when the password is not empty.
    pkWin->SetValues("Seaside", "pw12", 6, 1, "Welcome");
    EXPECT_STREQ(pkWin->GetNameEdit()->GetText(), "Seaside");
    EXPECT_STREQ(pkWin->GetMaxVisitorsEdit()->GetText(), "6");
    EXPECT_STREQ(pkWin->GetGreetingEdit()->GetText(), "Welcome");
    EXPECT_STREQ(pkWin->GetPasswordEdit()->GetText(), "pw12");
    EXPECT_TRUE(pkWin->IsPasswordSwitchOn());
    EXPECT_TRUE(pkWin->IsSecondSwitchOn());
    EXPECT_TRUE(pkWin->GetPasswordEdit()->IsVisible());
    EXPECT_TRUE(pkWin->GetPasswordEdit()->IsEnabled());
    pkWin->SetPassword("");
    EXPECT_FALSE(pkWin->IsPasswordSwitchOn());
    EXPECT_FALSE(pkWin->GetPasswordEdit()->IsVisible());
    EXPECT_FALSE(pkWin->GetPasswordEdit()->IsEnabled());

    // Cancel resets the form to its start and closes it.
    pkWin->OnEvent5(1, 0);
    EXPECT_STREQ(pkWin->GetNameEdit()->GetText(), "");
    EXPECT_STREQ(pkWin->GetMaxVisitorsEdit()->GetText(), "2");
    EXPECT_FALSE(pkWin->IsSecondSwitchOn());
    EXPECT_FALSE(Ui().IsOpen(pkWin));
}

TEST_F(HouseEntranceRenderTest, GuestBookTabsSwitchTheHousePanelAndCloseMinimizesIt)
{
    auto* pkWin = CreateGameWindow<HouseGuestBookWin>(nullptr, &m_kOwner);
    Show(pkWin);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 280, 18, houseentrancerender::Yellow), 10u) << "the yellow title";
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(pkWin->GetTab(i), nullptr) << i;
    EXPECT_FALSE(pkWin->GetTab(1)->IsEnabled()) << "the guest-book tab is disabled";
    EXPECT_TRUE(pkWin->GetTab(3)->IsEnabled());
    pkWin->OnEvent5(3, 0);
    pkWin->OnEvent5(0, 0);
    EXPECT_EQ(m_kOwner.kTabs, (std::vector<int32_t>{3, 0}));
    pkWin->OnEvent5(6, 0);
    ASSERT_EQ(m_kOwner.kMessages.size(), 1u);
    EXPECT_EQ(m_kOwner.kMessages[0], (std::pair<uintptr_t, uintptr_t>{212u, 0u}));
}

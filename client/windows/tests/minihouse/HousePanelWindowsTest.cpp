// The house panel windows built from their sample scenes: the count and endurance texts for any
// values, the list without the owner, the settings a visitor cannot change, the portal list's
// entries and requests, the repair window's figures and clock, and the action menu's limit of 15.
#include "client/app/helpers/ResourcePaths.h"
#include "client/data/catalogue/SampleIconSheets.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/tests/UiCompositeSupport.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleIcons.h"
#include "client/windows/sample/minihouse/SampleHousePanelScenes.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"

#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <map>
#include <string>
#include <vector>

namespace housepanel_tests
{
struct FakeHouseOwner final : HousePanelOwner
{
    std::vector<WindowRequest> kSent;
    std::vector<std::pair<uintptr_t, uintptr_t>> kPosted;
    std::vector<uint32_t> kTabs;
    std::vector<std::pair<std::string, uintptr_t>> kAsked;
    std::vector<std::string> kPrinted;
    bool bOwner = true;
    bool bRefusePiece = false;
    std::vector<HousePanelChar> kChars;
    std::map<uint16_t, std::string> kItems;
    std::map<uint16_t, FurnitureMenuInfo> kPieces;
    std::vector<uint16_t> kSelected;
    bool bRepair = true;
    RepairFigures kRepair;
    int iLeftRepair = 0;
    bool bSelection = false;

    void SendRequest(const WindowRequest& k) override { kSent.push_back(k); }
    void PostHouseMessage(uintptr_t ui, uintptr_t uiArg) override { kPosted.emplace_back(ui, uiArg); }
    void ShowHouseTab(uint32_t ui) override { kTabs.push_back(ui); }
    void AskThenPost(const char* pc, uintptr_t ui) override { kAsked.emplace_back(pc != nullptr ? pc : "", ui); }
    void PrintSystemMessage(const char* pc) override { kPrinted.push_back(pc != nullptr ? pc : ""); }
    bool IsHouseOwner() const override { return bOwner; }
    std::vector<HousePanelChar> ListHouseCharacters() const override { return kChars; }
    bool SelectHouseCharacter(const char*) override { return false; }
    std::string FindItemName(uint16_t us) const override
    {
        auto it = kItems.find(us);
        return it != kItems.end() ? it->second : std::string();
    }
    bool HasRefusePiece() const override { return bRefusePiece; }
    bool DescribeFurniture(uint16_t us, FurnitureMenuInfo& rk) const override
    {
        auto it = kPieces.find(us);
        if (it == kPieces.end())
            return false;
        rk = it->second;
        return true;
    }
    void SelectFurniture(uint16_t us) override { kSelected.push_back(us); }
    bool ResolveRepair(uint8_t, uint16_t, std::time_t, RepairFigures& rk) const override
    {
        rk = kRepair;
        return bRepair;
    }
    void LeaveRepairMode() override { ++iLeftRepair; }
    bool TakeRepairSelection(uint8_t& ruc, uint16_t& rus) const override
    {
        ruc = 4;
        rus = 0x0C05;
        return bSelection;
    }
    void GetScreenSize(uint32_t& ruiW, uint32_t& ruiH) const override
    {
        ruiW = 800;
        ruiH = 600;
    }
    void GetMousePosition(int32_t& riX, int32_t& riY) const override
    {
        riX = 400;
        riY = 300;
    }
};

std::string Txt(const PgWinText* pk)
{
    const char* pc = pk != nullptr ? pk->GetText() : nullptr;
    return pc != nullptr ? pc : "";
}

HousePanelChar Person(uint16_t us, const char* pcName, bool bCounted, uint8_t ucValue = 0)
{
    HousePanelChar k;
    k.usHandle = us;
    k.kName = pcName;
    k.bCounted = bCounted;
    k.ucValue = ucValue;
    return k;
}
}  // namespace housepanel_tests

using housepanel_tests::Txt;

class HousePanelWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleHousePanelScenes(m_kDir));
    }
    housepanel_tests::FakeHouseOwner m_kOwner;
};

TEST(HousePanelTextsTest, CountAndEnduranceTextsHoldAnyValues)
{
    struct Case
    {
        int32_t iA, iB, iC;
        const char* pcCount;
        const char* pcEndurance;
    };
    const Case kCases[] = {
        {3, 10, 30, "3/10", "3/10 (30%)"},
        {0, 0, 0, "0/0", "0/0 (0%)"},
        // Wider than the seven characters a fixed buffer would have held.
        {1234567, 7654321, 100, "1234567/7654321", "1234567/7654321 (100%)"},
        {-2147483647 - 1, 2147483647, -5, "-2147483648/2147483647", "-2147483648/2147483647 (-5%)"},
    };
    for (const Case& k : kCases)
    {
        EXPECT_EQ(FormatHouseCount(k.iA, k.iB), k.pcCount);
        EXPECT_EQ(FormatEndurance(k.iA, k.iB, k.iC), k.pcEndurance);
    }
}

TEST_F(HousePanelWindowsTest, InformationCountsPlayersAndListsEveryoneButTheOwner)
{
    auto* pkWin = CreateGameWindow<mhInfoWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetList(), nullptr);
    using housepanel_tests::Person;
    m_kOwner.kChars = {Person(1, "Owner", true, 2), Person(2, "Guest", true, 5), Person(3, "", true, 1),
                       Person(4, "Wolf", false), Person(5, "Merchant", false)};
    pkWin->SetFields("Owner", "Owner", "Seaside", "Welcome");
    pkWin->SetMaxPlayers(10);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_EQ(pkWin->GetPlayerCount(), 3);
    EXPECT_EQ(Txt(pkWin->GetField(2)), "3/10") << "monsters and NPCs do not count";
    SlideListWin* pkList = pkWin->GetList();
    // The owner (the reference name) is left out; a character without a name is "UnKnown".
    ASSERT_EQ(pkList->GetRowCount(), 4u);
    EXPECT_STREQ(pkList->GetCellText(0, 0), "Guest");
    EXPECT_STREQ(pkList->GetCellText(0, 1), "5");
    EXPECT_STREQ(pkList->GetCellText(1, 0), "UnKnown");
    // Reopening rebuilds from scratch.
    Ui().CloseWindow(pkWin);
    EXPECT_EQ(pkList->GetRowCount(), 0u);
    m_kOwner.kChars.pop_back();
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_EQ(pkList->GetRowCount(), 3u);
    // Tabs ask the owner; the close button minimises (212).
    pkWin->OnEvent5(3, 0);
    pkWin->OnEvent5(9, 0);
    EXPECT_EQ(m_kOwner.kTabs, std::vector<uint32_t>{3});
    EXPECT_EQ(m_kOwner.kPosted, (std::vector<std::pair<uintptr_t, uintptr_t>>{{212, 0}}));
}

// The owner's and the house's names are tagged-text fields: a name wider than its field shows
// shortened with "..." and keeps its whole text (for the tooltip); they take the pointer, the
// count and the greeting never do.
TEST_F(HousePanelWindowsTest, InformationNamesAreTaggedFieldsShortenedToTheirWidth)
{
    auto* pkWin = CreateGameWindow<mhInfoWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    const std::string kLong = "The Very Long Seaside House Of The Northern Harbour Quarter";
    pkWin->SetFields("Owner", "Owner", kLong.c_str(), "Welcome");
    for (uint32_t i : {0u, 1u})
        ASSERT_NE(dynamic_cast<TaggedTextWin*>(pkWin->GetField(i)), nullptr) << i;
    auto* pkHouse = static_cast<TaggedTextWin*>(pkWin->GetField(1));
    EXPECT_TRUE(pkHouse->IsEnabled()) << "a shortened name takes the pointer for its tooltip";
    EXPECT_EQ(std::string(pkHouse->GetFullText()), kLong);
    const std::string kShown = pkHouse->GetTextNode()->GetText();
    EXPECT_LT(kShown.size(), kLong.size()) << kShown;
    EXPECT_TRUE(kShown.ends_with("...")) << kShown;
    EXPECT_STREQ(pkWin->GetField(0)->GetTextNode()->GetText(), "Owner");
    for (uint32_t i : {2u, 3u})
        EXPECT_FALSE(pkWin->GetField(i)->IsEnabled()) << i;
}

TEST_F(HousePanelWindowsTest, SettingsAreReadOnlyForVisitorsAndReadBackForTheOwner)
{
    auto* pkWin = CreateGameWindow<MiniHomeSetting>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    EXPECT_STRNE(pkWin->GetName(), "mhInfoWin") << "a name of its own, not the information window's";
    for (uint32_t i = 0; i < 4; ++i)
        ASSERT_NE(pkWin->GetEdit(i), nullptr) << i;
    HouseSettingsValues kValues{"Seaside", "pw12", 6, 1, "Hello"};
    pkWin->SetValues(kValues);
    EXPECT_TRUE(pkWin->IsSwitchChecked(0));
    EXPECT_TRUE(pkWin->GetEdit(MiniHomeSetting::kPasswordEdit)->IsVisible());
    HouseSettingsValues kRead = pkWin->ReadValues();
    EXPECT_EQ(kRead.kName, "Seaside");
    EXPECT_EQ(kRead.kPassword, "pw12");
    EXPECT_EQ(kRead.iMaxVisitors, 6);
    EXPECT_EQ(kRead.ucSecondSwitch, 1);
    EXPECT_EQ(kRead.kGreeting, "Hello");

    // A visitor: switches off, edits locked, no OK.
    m_kOwner.bOwner = false;
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_FALSE(pkWin->GetSwitchButton(0)->IsEnabled());
    EXPECT_FALSE(pkWin->GetSwitchButton(1)->IsEnabled());
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(pkWin->GetEdit(i)->IsFocusable()) << i;
    // A click on a field (its box's click, command 0) gives the visitor no keyboard focus.
    pkWin->GetEdit(MiniHomeSetting::kGreeting)->OnEvent5(0, 0);
    EXPECT_EQ(GetFocusedEditBox(), nullptr);
    EXPECT_FALSE(pkWin->GetOkButton()->IsVisible());
    Ui().CloseWindow(pkWin);
    EXPECT_TRUE(pkWin->GetOkButton()->IsVisible());
    EXPECT_TRUE(pkWin->GetEdit(0)->IsFocusable());

    // The owner: OK with the switch on but no password unchecks it before asking (189).
    m_kOwner.bOwner = true;
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // The owner's click on the greeting takes the keyboard focus there.
    pkWin->GetEdit(MiniHomeSetting::kGreeting)->OnEvent5(0, 0);
    EXPECT_EQ(GetFocusedEditBox(), pkWin->GetEdit(MiniHomeSetting::kGreeting));
    pkWin->GetEdit(MiniHomeSetting::kGreeting)->KillFocus(true);
    pkWin->GetEdit(MiniHomeSetting::kPasswordEdit)->SetText("");
    pkWin->OnEvent5(7, 0);
    EXPECT_FALSE(pkWin->IsSwitchChecked(0));
    ASSERT_EQ(m_kOwner.kAsked.size(), 1u);
    EXPECT_EQ(m_kOwner.kAsked[0].second, 189u);
    EXPECT_EQ(pkWin->ReadValues().kPassword, "") << "no password once the switch is off";
    // Checking the switch asks for the stored password (211); the second switch toggles.
    pkWin->OnEvent5(8, 0);
    EXPECT_TRUE(pkWin->IsSwitchChecked(0));
    EXPECT_EQ(m_kOwner.kPosted.back(), (std::pair<uintptr_t, uintptr_t>{211, 0}));
    pkWin->OnEvent5(9, 0);
    EXPECT_FALSE(pkWin->IsSwitchChecked(1));
    // A tab empties the password field first.
    pkWin->GetEdit(MiniHomeSetting::kPasswordEdit)->SetText("abc");
    pkWin->OnEvent5(0, 0);
    EXPECT_STREQ(pkWin->GetEdit(MiniHomeSetting::kPasswordEdit)->GetText(), "");
    EXPECT_EQ(m_kOwner.kTabs, std::vector<uint32_t>{0});
}

TEST_F(HousePanelWindowsTest, PortalListKeepsUnnamedEntriesAndSendsTheChosenOne)
{
    auto* pkWin = CreateGameWindow<mhPortalListWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetList(), nullptr);
    m_kOwner.kItems = {{0x0201, "Harbour gate"}, {0x0300, "Tower gate"}};
    EXPECT_TRUE(pkWin->AddEntry(0x0300, 0));
    EXPECT_TRUE(pkWin->AddEntry(0x0201, 1700000000u));
    EXPECT_TRUE(pkWin->AddEntry(0x0250, 5)) << "an item without a row is kept";
    EXPECT_FALSE(pkWin->AddEntry(0x0201, 42)) << "an existing entry keeps its time";
    EXPECT_EQ(pkWin->GetEntries().at(0x0201), 1700000000u);
    EXPECT_EQ(pkWin->GetEntries().size(), 3u);
    ASSERT_EQ(pkWin->GetList()->GetRowCount(), 2u) << "but not listed";
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 0), "Harbour gate");
    // The first row is selected: OK sends its id (35/80), Cancel 35/83 with one zero byte.
    EXPECT_EQ(pkWin->GetSelectedItemId(), 0x0201);
    pkWin->OnEvent5(9, 0);
    pkWin->OnEvent5(10, 0);
    EXPECT_EQ(m_kOwner.kSent, (std::vector<WindowRequest>{{35, 80, {0x01, 0x02}}, {35, 83, {0}}}));
    // Nothing while the refuse question stands.
    m_kOwner.bRefusePiece = true;
    pkWin->OnEvent5(9, 0);
    EXPECT_EQ(m_kOwner.kSent.size(), 2u);
    EXPECT_TRUE(pkWin->RemoveEntry(0x0201));
    EXPECT_FALSE(pkWin->RemoveEntry(0x0201));
    EXPECT_EQ(pkWin->GetList()->GetRowCount(), 1u);
    // A visitor sees no OK and no Cancel.
    m_kOwner.bOwner = false;
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_FALSE(pkWin->GetOkButton()->IsVisible());
    EXPECT_FALSE(pkWin->GetCancelButton()->IsVisible());
}

// Each listed row carries its entry's date in the game's tooltip window: an entry without a time
// says so, two items of one name both show the first entry's (id order), and an unnamed entry
// ahead of them ends the search with the tooltips left as they were.
TEST_F(HousePanelWindowsTest, PortalListRowsShowTheirEntrysDateAsTooltip)
{
    PgWin* pkTip = CreatePgWin(0, 0, 120, 20, nullptr, "SharedTip", 0);
    ASSERT_NE(pkTip, nullptr);
    GetUiNifBuilderFactories().kSharedTooltip = [pkTip] { return pkTip; };
    ASSERT_TRUE(windowtest::LoadSampleTexts(m_kDir));
    struct Restore
    {
        ~Restore()
        {
            GetUiNifBuilderFactories().kSharedTooltip = nullptr;
            windowtest::ReleaseSampleTexts();
        }
    } kRestore;
    auto* pkWin = CreateGameWindow<mhPortalListWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    SlideListWin* pkList = pkWin->GetList();
    ASSERT_NE(pkList, nullptr);
    ASSERT_GE(pkList->GetVisibleRowCount(), 3u);
    constexpr uint32_t kFirst = 1700000000u;
    constexpr uint32_t kSecond = 1710000000u;
    m_kOwner.kItems = {{0x0100, "Tower gate"}, {0x0201, "Harbour gate"}, {0x0202, "Harbour gate"}};
    ASSERT_TRUE(pkWin->AddEntry(0x0100, 0));
    ASSERT_TRUE(pkWin->AddEntry(0x0201, kFirst));
    ASSERT_TRUE(pkWin->AddEntry(0x0202, kSecond));
    ASSERT_NE(mhPortalListWin::TimeTooltip(kFirst), mhPortalListWin::TimeTooltip(0));
    auto Tip = [&](uint32_t uiSlot) {
        const ListRowBut* pkRow = pkList->GetRowButton(uiSlot);
        const char* pc = pkRow != nullptr ? pkRow->GetTooltipText() : nullptr;
        return std::string(pc != nullptr ? pc : "");
    };
    for (uint32_t uiSlot = 0; uiSlot < 3; ++uiSlot)
        EXPECT_EQ(pkList->GetRowButton(uiSlot)->GetTooltipWindow(), pkTip) << uiSlot;
    const std::string kExpected[3] = {mhPortalListWin::TimeTooltip(0), mhPortalListWin::TimeTooltip(kFirst),
                                      mhPortalListWin::TimeTooltip(kFirst)};
    for (uint32_t uiSlot = 0; uiSlot < 3; ++uiSlot)
        EXPECT_EQ(Tip(uiSlot), kExpected[uiSlot]) << "row " << uiSlot;
    // An unnamed entry first in id order: the rows keep the tooltips they had.
    ASSERT_TRUE(pkWin->AddEntry(0x0050, kSecond));
    ASSERT_EQ(pkList->GetRowCount(), 3u);
    for (uint32_t uiSlot = 0; uiSlot < 3; ++uiSlot)
        EXPECT_EQ(Tip(uiSlot), kExpected[uiSlot]) << "row " << uiSlot;
}

namespace housepanel_tests
{
int g_iEscapeClaims = 0;
void CountEscapeClaim() { ++g_iEscapeClaims; }
}  // namespace housepanel_tests

// Escape pressed while a panel page is shown minimises the panel (212) and claims the key, so that
// the in-game state does not also act on it (close another window, drop the target, open the
// system menu); a hidden page neither posts nor claims.
TEST_F(HousePanelWindowsTest, EscapeOnAShownPageMinimisesThePanelAndClaimsTheKey)
{
    PgWin* apkWins[] = {CreateGameWindow<mhInfoWin>(nullptr, &m_kOwner), CreateGameWindow<MiniHomeSetting>(nullptr, &m_kOwner),
                        CreateGameWindow<mhPortalListWin>(nullptr, &m_kOwner)};
    SetUiEscapeClaimHook(&housepanel_tests::CountEscapeClaim);
    for (size_t uiWin = 0; uiWin < std::size(apkWins); ++uiWin)
    {
        PgWin* pkWin = apkWins[uiWin];
        ASSERT_NE(pkWin, nullptr);
        for (const bool bShown : {false, true})
        {
            housepanel_tests::g_iEscapeClaims = 0;
            m_kOwner.kPosted.clear();
            if (bShown)
                ASSERT_TRUE(Ui().OpenWindow(pkWin));
            NiRefPtr<TestKeyboard> spKeyboard(new TestKeyboard());
            Ui().SetKeyboard(spKeyboard.get());
            spKeyboard->KeyDown(1);
            pkWin->Update(0.0f);
            EXPECT_EQ(housepanel_tests::g_iEscapeClaims, bShown ? 1 : 0) << "window " << uiWin << " shown " << bShown;
            using Posted = std::vector<std::pair<uintptr_t, uintptr_t>>;
            const Posted kExpected = bShown ? Posted{{212, 0}} : Posted{};
            EXPECT_EQ(m_kOwner.kPosted, kExpected) << "window " << uiWin;
            Ui().SetKeyboard(nullptr);
            Ui().CloseWindow(pkWin);
        }
    }
    SetUiEscapeClaimHook(nullptr);
}

TEST_F(HousePanelWindowsTest, RepairShowsEnduranceAndAsksBeforeOverfilling)
{
    auto* pkWin = CreateGameWindow<mhRepairObjWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    m_kOwner.kRepair = {48, "MHChair01", 180, 720};
    pkWin->SetKitSlot(4);
    pkWin->SetFurnitureHandle(0x0C05);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_TRUE(pkWin->IsBusy());
    EXPECT_EQ(Txt(pkWin->GetEnduranceText()), "180/720 (25%)");
    EXPECT_EQ(Txt(pkWin->GetKitText()), "48");
    EXPECT_EQ(Txt(pkWin->GetNameText()), "MHChair01");
    EXPECT_TRUE(pkWin->GetOkButton()->IsVisible());
    // Busy: the choice cannot change.
    pkWin->SetFurnitureHandle(7);
    EXPECT_EQ(pkWin->GetFurnitureHandle(), 0x0C05);
    pkWin->OnEvent5(0, 0);
    EXPECT_EQ(m_kOwner.kPosted, (std::vector<std::pair<uintptr_t, uintptr_t>>{{223, 0}}));
    // Hours beyond the maximum ask first.
    m_kOwner.kRepair = {48, "MHChair01", 700, 720};
    pkWin->OnEvent5(0, 0);
    ASSERT_EQ(m_kOwner.kAsked.size(), 1u);
    EXPECT_EQ(m_kOwner.kAsked[0].second, 223u);
    // A piece without a date is told, nothing sent.
    m_kOwner.kRepair = {48, "MHChair01", mhRepairObjWin::kNoDate, 720};
    pkWin->OnEvent5(0, 0);
    EXPECT_EQ(m_kOwner.kPrinted.size(), 1u);
    EXPECT_EQ(m_kOwner.kPosted.size(), 1u);
    // At 100 % the figures show but no repair button.
    Ui().CloseWindow(pkWin);
    pkWin->ResetBusy();
    m_kOwner.kRepair = {48, "MHChair01", 800, 720};
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_EQ(Txt(pkWin->GetEnduranceText()), "800/720 (100%)");
    EXPECT_FALSE(pkWin->GetOkButton()->IsVisible());
    // Cancel leaves the repair mode; closing while not busy forgets the choice.
    pkWin->OnEvent5(1, 0);
    EXPECT_EQ(m_kOwner.iLeftRepair, 1);
    pkWin->ResetBusy();
    Ui().CloseWindow(pkWin);
    EXPECT_EQ(pkWin->GetFurnitureHandle(), 0xFFFF);
}

TEST_F(HousePanelWindowsTest, RepairClockAdvancesInWholeMinutes)
{
    auto* pkWin = CreateGameWindow<mhRepairObjWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->AdvanceClock(500000);
    EXPECT_FALSE(pkWin->IsClockValid());
    pkWin->SetServerTime(1700000037, 1000);
    ASSERT_TRUE(pkWin->IsClockValid());
    const std::time_t tStart = pkWin->GetServerTime();
    EXPECT_EQ(tStart % 60, 0) << "seconds set to 0";
    pkWin->AdvanceClock(61000);
    EXPECT_EQ(pkWin->GetServerTime(), tStart) << "60 s have not passed yet (more than 60 000 ms needed)";
    pkWin->AdvanceClock(61001);
    EXPECT_EQ(pkWin->GetServerTime(), tStart + 60);
    pkWin->AdvanceClock(100000);
    EXPECT_EQ(pkWin->GetServerTime(), tStart + 60);
    pkWin->AdvanceClock(121002);
    EXPECT_EQ(pkWin->GetServerTime(), tStart + 120);
}

// Each action button shows its row's icon: the cell of the 32 x 32 cells of the named sheet
// (four to a row on the 128-pixel action sheet), on its first three looks.
TEST_F(HousePanelWindowsTest, ActionButtonsShowTheirIconCell)
{
    ImageConverterScope kConverter;
    ASSERT_TRUE(WriteSampleIcons(m_kDir));
    // The icon sheets are read from the program folder's menu resources.
    os::SetModuleFileNameOverride(os::WithTrailingSeparator(m_kDir) + "Marova");
    ResetResourcePathsForTest();
    struct Restore
    {
        ~Restore()
        {
            ClearIconCache();
            os::SetModuleFileNameOverride("");
            ResetResourcePathsForTest();
        }
    } kRestore;
    ClearIconCache();
    auto* pkWin = CreateGameWindow<mhEmotionWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    FurnitureMenuInfo kChair;
    kChair.kName = "MHChair01";
    kChair.kActions = {FurnitureAction{1, "Sit down", 5, kSampleActionIconSheet},
                       FurnitureAction{2, "Rest", 0, kSampleActionIconSheet}};
    m_kOwner.kPieces[9] = kChair;
    pkWin->ShowForFurniture(9, false, true);
    NiSourceTexture* pkSheet = LoadIconTexture(kSampleActionIconSheet);
    ASSERT_NE(pkSheet, nullptr);
    ASSERT_EQ(SampleIconSheetSide(kSampleActionIconSheet), 128u);
    struct Case
    {
        uint32_t uiButton;
        float fLeft, fTop;
    };
    for (const Case& k : {Case{0, 32.0f, 32.0f}, Case{1, 0.0f, 0.0f}})
    {
        PgWinBut* pkButton = pkWin->GetActionButton(k.uiButton);
        ASSERT_NE(pkButton, nullptr);
        WinStateImage* pkImage = pkButton->GetView()->GetImage();
        EXPECT_EQ(pkImage->GetTexture(), pkSheet) << k.uiButton;
        ASSERT_GE(pkImage->GetStateCount(), 3u);
        for (uint32_t uiLook = 0; uiLook < 3; ++uiLook)
        {
            const NiFloatPair* pkUV = pkImage->GetQuad(uiLook)->GetTexCoords(0, 0);
            ASSERT_NE(pkUV, nullptr);
            EXPECT_FLOAT_EQ(pkUV[0].x, k.fLeft / 128.0f) << k.uiButton << " look " << uiLook;
            EXPECT_FLOAT_EQ(pkUV[0].y, k.fTop / 128.0f) << k.uiButton << " look " << uiLook;
            EXPECT_FLOAT_EQ(pkUV[2].x, (k.fLeft + static_cast<float>(pkButton->GetWidth())) / 128.0f) << k.uiButton;
            EXPECT_FLOAT_EQ(pkUV[2].y, (k.fTop + static_cast<float>(pkButton->GetHeight())) / 128.0f) << k.uiButton;
        }
    }
}

TEST_F(HousePanelWindowsTest, ActionMenuShowsAtMostFifteenActionsAndOwnerOnlyEdits)
{
    auto* pkWin = CreateGameWindow<mhEmotionWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    FurnitureMenuInfo kChair;
    kChair.kName = "MHChair01";
    for (uint8_t i = 0; i < 20; ++i)
        kChair.kActions.push_back(FurnitureAction{static_cast<uint8_t>(100 + i), "act", 0, ""});
    m_kOwner.kPieces[9] = kChair;
    pkWin->ShowForFurniture(9, true, true);
    ASSERT_TRUE(pkWin->IsVisible());
    EXPECT_EQ(Txt(pkWin->GetTitle()), "MHChair01");
    for (uint32_t i = 0; i < mhEmotionWin::kMaxActions; ++i)
        EXPECT_TRUE(pkWin->GetActionButton(i)->IsVisible()) << i;
    EXPECT_EQ(m_kOwner.kSelected.back(), 9);
    EXPECT_TRUE(pkWin->GetMenuButton(1)->IsEnabled());
    // The fifteenth action posts 209 with its value, and the menu closes.
    pkWin->OnEvent5(14, 0);
    EXPECT_EQ(m_kOwner.kPosted.back(), (std::pair<uintptr_t, uintptr_t>{209, 114}));
    EXPECT_FALSE(pkWin->IsVisible());

    // A visitor: no move, no put back; a piece without actions shows none.
    m_kOwner.bOwner = false;
    m_kOwner.kPieces[10] = FurnitureMenuInfo{"Frame", false, {}};
    pkWin->ShowForFurniture(10, true, true);
    EXPECT_FALSE(pkWin->GetMenuButton(1)->IsEnabled());
    EXPECT_FALSE(pkWin->GetMenuButton(2)->IsEnabled());
    EXPECT_FALSE(pkWin->GetActionButton(0)->IsVisible());
    // A dice table's first button joins the game (217).
    m_kOwner.kPieces[11] = FurnitureMenuInfo{"Dice", true, {}};
    pkWin->ShowForFurniture(11, false, false);
    pkWin->OnEvent5(16, 0);
    EXPECT_EQ(m_kOwner.kPosted.back(), (std::pair<uintptr_t, uintptr_t>{217, 0}));
    // A piece removed meanwhile closes the menu on refresh.
    pkWin->ShowForFurniture(11, false, false);
    m_kOwner.kPieces.erase(11);
    EXPECT_FALSE(pkWin->Refresh());
    EXPECT_FALSE(pkWin->IsVisible());
}

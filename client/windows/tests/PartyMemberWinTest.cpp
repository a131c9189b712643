// The party member windows built from their sample scenes: the failed builds, the places of the
// four windows of each look, a member's name, colour, bars, caps, level, leader mark and class
// column, at most 15 buffs (kinds 1, 2, 3, 0) and 15 debuffs, the faces, the buff filter with its
// menu and expand buttons, the clicks, and the window set's refresh, leave, hiding, look switch and
// menu request.
#include "client/characters/PartyInfo.h"
#include "client/ui/controls/AbStateIconBut.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/party/PartyMemberWin.h"
#include "client/windows/party/PartyWindowOwner.h"
#include "client/windows/party/PartyWindowSet.h"
#include "client/windows/sample/SamplePartyScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace
{
// Plays the game's side for the party member windows, so that the tests can feed them and see what
// they ask for. Members live in the shared PartyInfo; what the game knows of a member's body and
// states comes from the views kept here under the member's name. A test fills both, hands the
// member to a window with SetMember or a refresh of the window rows, and calls Update where states
// or faces are to follow the view. Clicks come back as names in the target and menu lists, in call
// order and with repeats kept.
class RecordingPartyOwner : public PartyWindowOwner
{
public:
    // A name without a view returns false and leaves the output untouched; that is how a test puts
    // a member out of view.
    bool GetPartyMemberView(const char* pcName, PartyMemberView& rkOut) override
    {
        auto it = m_kViews.find(pcName);
        if (it == m_kViews.end())
            return false;
        rkOut = it->second;
        return true;
    }
    void SelectPartyMemberTarget(const char* pcName) override { m_kTargets.push_back(pcName); }
    void ShowPartyMemberMenu(const char* pcName) override { m_kMenus.push_back(pcName); }

    std::map<std::string, PartyMemberView> m_kViews;
    std::vector<std::string> m_kTargets;
    std::vector<std::string> m_kMenus;
};

// A shown state of the kind whose index is its list position.
PartyAbState State(const std::vector<PartyAbState>& kList, uint32_t uiKind, bool bShown = true, bool bView = true)
{
    PartyAbState kState;
    // The index is the list's size before the new state is added, so it matches the position only
    // when the state is then appended. States inserted at the front need renumbering afterwards.
    kState.iStateIndex = static_cast<int32_t>(kList.size());
    kState.bHasView = bView;
    kState.bShown = bShown;
    kState.uiKind = uiKind;
    kState.kName = "State" + std::to_string(kList.size());
    return kState;
}

// A text control's text ("" for none).
std::string Text(const char* pcText)
{
    return pcText != nullptr ? pcText : "";
}

// The default of 1 makes a member who is logged on; the tests set 0 for one who has logged off.
// The pointer may be null when the party takes no member, so the flag is written only after a
// check.
PartyMember* AddMember(const char* pcName, uint8_t ucDovera = 1)
{
    PartyMember* pkMember = PartyInfo::Get().AddMember(MakePartyName(pcName));
    if (pkMember != nullptr)
        pkMember->ucDovera = ucDovera;
    return pkMember;
}

class PartyMemberWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The party is a single object shared by the whole test program, so members left by
        // another test would shift the places of those added here.
        PartyInfo::Get().Reset();
    }
    void TearDown() override
    {
        PartyInfo::Get().Reset();
        WindowTest::TearDown();
    }
    PartyMemberWinBase* Make(bool bFull, uint32_t uiSlot = 0)
    {
        // The cast gives both arms of the conditional a common type. A failed build stays null and
        // is never opened, which lets the build test use this helper too.
        PartyMemberWinBase* pkWin = bFull ? static_cast<PartyMemberWinBase*>(CreatePartyMemberWin(nullptr, &m_kGame, uiSlot))
                                          : CreateMiniPartyMemberWin(nullptr, &m_kGame, uiSlot);
        if (pkWin != nullptr)
            Ui().OpenWindow(pkWin);
        return pkWin;
    }
    // Both looks, as the in-game state makes them.
    void MakeSet()
    {
        for (uint32_t i = 0; i < 4; ++i)
        {
            m_kFull[i] = Make(true, i);
            m_kCompact[i] = Make(false, i);
            // A failed ASSERT here leaves only this helper, not the test that called it.
            ASSERT_NE(m_kFull[i], nullptr);
            ASSERT_NE(m_kCompact[i], nullptr);
            // Make opens each window it builds, so the compact ones are closed again and the set
            // starts with the full look open.
            Ui().CloseWindow(m_kCompact[i]);
        }
    }
    static PartyMemberWinBase* P(PgWin* pkWin) { return AsPartyMemberWin(pkWin); }
    // Collects the shown state indexes from slot 0 up to the first -1. A gap would cut the list
    // short, so comparing the whole vector also proves that the slots are filled without holes.
    static std::vector<int32_t> Buffs(const PartyMemberWinBase* pkWin)
    {
        std::vector<int32_t> kShown;
        for (uint32_t i = 0; i < kPartyAbStateSlots && pkWin->GetShownBuff(i) != -1; ++i)
            kShown.push_back(pkWin->GetShownBuff(i));
        return kShown;
    }
    static std::vector<int32_t> Debuffs(const PartyMemberWinBase* pkWin)
    {
        std::vector<int32_t> kShown;
        for (uint32_t i = 0; i < kPartyAbStateSlots && pkWin->GetShownDebuff(i) != -1; ++i)
            kShown.push_back(pkWin->GetShownDebuff(i));
        return kShown;
    }
    // Plays one whole click in two mouse passes, first with the press counted and then with the
    // release. Both go straight to the given window, so the window itself has to decide whether
    // the pointer lies inside it.
    void Click(PartyMemberWinBase* pkWin, UiMouseButton iButton, int32_t iX, int32_t iY)
    {
        Ui().SetPointer(iX, iY);
        bool bHovered = false;
        Ui().Pressed(iButton).SetCount(1);
        pkWin->ProcessMouse(bHovered);
        // Each count returns to 0 after its pass; otherwise the release pass would see a second
        // press, and the next click an old release.
        Ui().Pressed(iButton).SetCount(0);
        Ui().Released(iButton).SetCount(1);
        pkWin->ProcessMouse(bHovered);
        Ui().Released(iButton).SetCount(0);
    }
    static void Choose(PartyMemberWinBase* pkWin, uint32_t uiEntry, bool bTicked)
    {
        // The event carries the address of this local choice as an integer, so it is valid only
        // while OnEvent runs.
        PopupChoice kChoice{uiEntry, bTicked ? 1u : 0u, 0};
        pkWin->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kChoice), pkWin->GetMenu());
    }

    RecordingPartyOwner m_kGame;
    PartyWindowRow m_kFull{};
    PartyWindowRow m_kCompact{};
};
}  // namespace

TEST_F(PartyMemberWinTest, BuildFailsWithoutTheFrameABarOrABuffSlotAndLeavesNothingRegistered)
{
    const size_t uiLiveBefore = Ui().GetLiveCount();
    // The last field tells whether the window still builds without the node. For the full look the
    // first and the last buff slot are both tried, so a check that stops early would show.
    const struct
    {
        bool bFull;
        const char* pcNode;
        bool bBuilds;
    } kCases[] = {
        {true, "Panel03", false},       {true, "Fill_HP", false},        {true, "Fill_SP", false},
        {true, "CharBuffBox00", false}, {true, "CharBuffBox14", false},  {false, "Panel01", false},
        {false, "CharBuffBox07", false}, {false, "Fill_SP", false},
        // Optional parts: the debuff slots, a face, a cap, the level, the expand buttons.
        {true, "CharDBuffBox03", true}, {true, "FaceCut_LogOff", true}, {true, "Fill_HP_End", true},
        {true, "Num_Level", true},      {false, "BuffExtendNor", true},
    };
    for (const auto& kCase : kCases)
    {
        // A new writer is filled for each case, so exactly one node is missing and cuts do not add
        // up. Saving replaces the look's scene file from the case before.
        UiSceneWriter kCut;
        (kCase.bFull ? AddPartyMemberSceneNodes : AddMiniPartyMemberSceneNodes)(kCut);
        ASSERT_TRUE(kCut.Remove(kCase.pcNode));
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + (kCase.bFull ? "Game/PtyWin.nif" : "Game/PtyWin_Mini.nif")));
        PartyMemberWinBase* pkWin = Make(kCase.bFull);
        EXPECT_EQ(pkWin != nullptr, kCase.bBuilds) << kCase.pcNode;
        // A window that did build is destroyed first, so the same live count must hold for both
        // outcomes.
        if (pkWin != nullptr)
            Ui().DestroyWindow(pkWin);
        EXPECT_EQ(Ui().GetLiveCount(), uiLiveBefore) << kCase.pcNode;
    }
}

TEST_F(PartyMemberWinTest, FourWindowsOfEachLookStackDownTheLeftEdgeFromAThirdOfTheHeight)
{
    for (bool bFull : {true, false})
    {
        PartyMemberWinBase* pkFirst = Make(bFull, 0);
        PartyMemberWinBase* pkThird = Make(bFull, 2);
        ASSERT_NE(pkFirst, nullptr);
        ASSERT_NE(pkThird, nullptr);
        EXPECT_EQ(pkFirst->GetX(), 0);
        // The centre, not the top, lies at a third of the height. On a screen 768 high that is 767
        // * 0.33, about 253; the tolerance leaves room for whole pixels and an odd window height.
        EXPECT_NEAR(pkFirst->GetY() + pkFirst->GetHeight() / 2.0f, (Ui().GetScreenHeight() - 1) * 0.33f, 2.5f);
        EXPECT_EQ(pkThird->GetX(), 0);
        // Slot 2 lies two window heights below slot 0, so the windows touch without a gap.
        EXPECT_EQ(pkThird->GetY(), pkFirst->GetY() + 2 * pkFirst->GetHeight());
        EXPECT_FALSE(pkFirst->IsMovable());
        EXPECT_EQ(pkFirst->IsFull(), bFull);
        EXPECT_EQ(pkFirst->GetBuffFilter(), PartyMemberWinBase::kAllKinds);
        EXPECT_FALSE(pkFirst->GetBuffExpand()->IsVisible());
        EXPECT_FALSE(pkFirst->GetDebuffExpand()->IsVisible());
        EXPECT_EQ(pkFirst->GetMenu()->GetEntryCount(), 5u);
        EXPECT_FALSE(pkFirst->GetMenu()->IsVisible());
        // Only the full look has a level text and a portrait, so code shared by both looks must
        // accept null for them.
        EXPECT_EQ(pkFirst->GetLevelText() != nullptr, bFull);
        EXPECT_EQ(pkFirst->GetPortrait() != nullptr, bFull);
        Ui().DestroyWindow(pkFirst);
        Ui().DestroyWindow(pkThird);
    }
}

TEST_F(PartyMemberWinTest, AMemberShowsItsNameColourBarsCapsLevelLeaderMarkAndClass)
{
    PartyMemberWinBase* pkWin = Make(true);
    ASSERT_NE(pkWin, nullptr);
    PartyMember* pkMember = AddMember("Corwin");
    ASSERT_NE(pkMember, nullptr);
    // The expected caps follow two rules: the start cap shows when the value is above 0, the end
    // cap when the value has reached the maximum. With 0 of 0 the second rule still holds, so an
    // empty bar shows its end cap and no start cap.
    const struct
    {
        uint32_t uiHp, uiMaxHp, uiSp, uiMaxSp;
        bool bHpStart, bHpEnd, bSpStart, bSpEnd;
    } kCases[] = {
        {800, 800, 120, 300, true, true, true, false},   // full HP: both HP caps
        {0, 800, 300, 300, false, false, true, true},    // no HP: no start cap
        {400, 800, 0, 0, true, false, false, true},      // no SP maximum: an empty bar
        {0, 0, 5, 10, false, true, true, false},
    };
    for (const auto& k : kCases)
    {
        pkMember->uiHp = k.uiHp;
        pkMember->uiMaxHp = k.uiMaxHp;
        pkMember->uiSp = k.uiSp;
        pkMember->uiMaxSp = k.uiMaxSp;
        // The member is edited in place, so it is handed over again to bring the new values into
        // the window.
        pkWin->SetMember(pkMember);
        const std::string kCase = std::to_string(k.uiHp) + "/" + std::to_string(k.uiMaxHp);
        EXPECT_EQ(pkWin->GetHpBar()->GetValue(), float(k.uiHp)) << kCase;
        EXPECT_EQ(pkWin->GetHpBar()->GetMaximum(), float(k.uiMaxHp)) << kCase;
        EXPECT_EQ(pkWin->GetSpBar()->GetValue(), float(k.uiSp)) << kCase;
        // Checks the fill arithmetic apart from the window, on a bar 60 long: 120 of 300 gives 24
        // and 5 of 10 gives 30. A maximum of 0 must give 0 and not divide by it.
        EXPECT_EQ(GaugeBar::FillLength(float(k.uiSp), float(k.uiMaxSp), 60), k.uiMaxSp == 0 ? 0u : 60u * k.uiSp / k.uiMaxSp);
        EXPECT_EQ(pkWin->GetHpStartCap()->IsVisible(), k.bHpStart) << kCase;
        EXPECT_EQ(pkWin->GetHpEndCap()->IsVisible(), k.bHpEnd) << kCase;
        EXPECT_EQ(pkWin->GetSpStartCap()->IsVisible(), k.bSpStart) << kCase;
        EXPECT_EQ(pkWin->GetSpEndCap()->IsVisible(), k.bSpEnd) << kCase;
    }
    EXPECT_TRUE(pkWin->IsVisible());
    EXPECT_STREQ(pkWin->GetMemberName(), "Corwin");
    const NiColorRGBA kWhite = pkWin->GetNameText()->GetTextNode()->GetColor();
    // Green alone is enough to tell the two name colours apart: 1.0 for white here, about 0.502
    // for the grey of a logged-off member below.
    EXPECT_FLOAT_EQ(kWhite.g, 1.0f);
    // Joined into an empty party, the player leads: no leader mark on the member.
    EXPECT_FALSE(pkWin->GetChiefMark()->IsVisible());
    // Leadership is kept in the party and not in the member, so the window learns of it at the
    // next SetMember.
    PartyInfo::Get().SetLeader(MakePartyName("Corwin"));
    pkWin->SetMember(pkMember);
    EXPECT_TRUE(pkWin->GetChiefMark()->IsVisible());
    // Values not received yet: the level is "?"; then the level itself.
    EXPECT_STREQ(pkWin->GetLevelText()->GetText(), "?");
    pkMember->uiLevel = 37;
    // This flag, not the level's value, decides between the number and the question mark.
    pkMember->ucValid = 1;
    pkWin->SetMember(pkMember);
    EXPECT_STREQ(pkWin->GetLevelText()->GetText(), "37");
    // The class line picks the icon's column: 1 -> 0, 8 -> 1, 15 -> 3, 22 -> 2, others 0.
    for (const auto& kClass : {std::pair<uint8_t, uint32_t>{3, 0}, {9, 1}, {17, 3}, {26, 2}, {30, 0}})
    {
        // A class belongs to the line with the highest start not above it: 17 lies in the line
        // from 15 and gives column 3, 26 in the line from 22 and gives column 2. The last two
        // columns are not in class order, and 30 lies past the lines and falls back to 0.
        pkMember->ucClass = kClass.first;
        pkWin->SetMember(pkMember);
        EXPECT_EQ(pkWin->GetClassColumn(), kClass.second) << int(kClass.first);
    }
    // Logged off: a grey name.
    pkMember->ucDovera = 0;
    pkWin->SetMember(pkMember);
    EXPECT_NEAR(pkWin->GetNameText()->GetTextNode()->GetColor().g, 128.0f / 255.0f, 1e-4);
    // None: the name and level cleared, the window hidden.
    pkWin->SetMember(nullptr);
    EXPECT_FALSE(pkWin->IsVisible());
    // The helper turns null into an empty string, so a cleared name may be either.
    EXPECT_EQ(Text(pkWin->GetMemberName()), "");
    EXPECT_EQ(Text(pkWin->GetLevelText()->GetText()), "");
    EXPECT_EQ(pkWin->GetMember(), nullptr);
}

TEST_F(PartyMemberWinTest, AtMostFifteenBuffsInKindOrderOneTwoThreeZeroAndFifteenDebuffs)
{
    // 20 buffs of the kinds 0, 3, 2, 1 in turn, 18 debuffs, a hidden buff and one without a row.
    std::vector<PartyAbState> kStates;
    // For i = 0, 1, 2, 3 the formula gives the kinds 0, 3, 2, 1, so 20 states hold five of each
    // kind. Their order in the list is the reverse of the order in which the kinds 1, 2, 3 must
    // appear.
    for (int i = 0; i < 20; ++i)
        kStates.push_back(State(kStates, (4 - i % 4) % 4));
    // Kind 4 marks a debuff. With 18 of them, three must be dropped.
    for (int i = 0; i < 18; ++i)
        kStates.push_back(State(kStates, 4));
    // The two front entries move the rest up by two: position 0 has no view, 1 is hidden, the
    // buffs take 2 to 21 and the debuffs 22 to 39.
    kStates.insert(kStates.begin(), State({}, 1, false));
    kStates.insert(kStates.begin(), State({}, 1, true, false));
    for (int32_t i = 0; i < static_cast<int32_t>(kStates.size()); ++i)
    {
        // Without renumbering, both front entries and the first buff would share index 0, and the
        // expected lists below could not name positions.
        kStates[static_cast<size_t>(i)].iStateIndex = i;
        kStates[static_cast<size_t>(i)].kName = "State" + std::to_string(i);
    }
    // Kind of position p (p >= 2, buffs up to 21): (4 - (p - 2) % 4) % 4 -> kind 1 at 5, 9, 13, 17, 21.
    const std::vector<int32_t> kBuffOrder = {5, 9, 13, 17, 21, 4, 8, 12, 16, 20, 3, 7, 11, 15, 19};
    std::vector<int32_t> kDebuffOrder;
    // The first 15 debuffs in list order, 22 to 36; 37 to 39 find no slot.
    for (int32_t i = 22; i < 37; ++i)
        kDebuffOrder.push_back(i);

    // The placing is checked on its own first, so a fault in the counts shows apart from a fault
    // in the windows. The 15 buffs are the five each of kinds 1, 2 and 3; kind 0 is crowded out.
    const PartyAbStatePlacing kPlacing = PlacePartyAbStates(kStates, PartyMemberWinBase::kAllKinds);
    EXPECT_EQ(kPlacing.uiBuffs, 15u);
    EXPECT_EQ(kPlacing.uiDebuffs, 15u);

    m_kGame.m_kViews["Brenna"].kStates = kStates;
    AddMember("Brenna");
    for (bool bFull : {true, false})
    {
        PartyMemberWinBase* pkWin = Make(bFull);
        ASSERT_NE(pkWin, nullptr);
        pkWin->SetMember(PartyInfo::Get().GetMember(0));
        pkWin->Update(0.1f);
        EXPECT_EQ(Buffs(pkWin), kBuffOrder) << bFull;
        EXPECT_EQ(Debuffs(pkWin), kDebuffOrder) << bFull;
        EXPECT_TRUE(pkWin->GetBuffBox(14)->IsVisible());
        EXPECT_TRUE(pkWin->GetDebuffBox(14)->IsVisible());
        EXPECT_STREQ(pkWin->GetBuffIcon(0)->GetTooltipText(), "State5");
        // Kind 1 unticked in the menu: kinds 2, 3, 0 move up; the debuffs unticked: none shown.
        Choose(pkWin, PartyMemberWinBase::kFirstMenuEntry, false);
        // Entry 4 of the menu stands for the debuffs; entries 0 to 3 stand for the buff kinds.
        Choose(pkWin, PartyMemberWinBase::kFirstMenuEntry + 4, false);
        pkWin->Update(0.1f);
        // The five slots freed by kind 1 go to kind 0, at positions 2, 6, 10, 14 and 18, which had
        // no room before. The filter is therefore applied before the limit of 15.
        EXPECT_EQ(Buffs(pkWin), (std::vector<int32_t>{4, 8, 12, 16, 20, 3, 7, 11, 15, 19, 2, 6, 10, 14, 18})) << bFull;
        EXPECT_TRUE(Debuffs(pkWin).empty()) << bFull;
        EXPECT_FALSE(pkWin->GetDebuffBox(0)->IsVisible());
        // A member out of view shows no states.
        m_kGame.m_kViews.erase("Brenna");
        pkWin->Update(0.1f);
        EXPECT_TRUE(Buffs(pkWin).empty());
        // The view is put back because the second look runs through the same steps and needs the
        // states again.
        m_kGame.m_kViews["Brenna"].kStates = kStates;
        Ui().DestroyWindow(pkWin);
    }
}

// Checks which of four faces shows, and that the other three are hidden each time.
TEST_F(PartyMemberWinTest, TheFaceTellsLoggedOffOtherMapMiniHouseOrThePortrait)
{
    PartyMemberWinBase* pkWin = Make(true);
    ASSERT_NE(pkWin, nullptr);
    PartyMember* pkMember = AddMember("Corwin");
    pkWin->SetMember(pkMember);
    enum Face
    {
        kPortrait,
        kLogOff,
        kOtherMap,
        kMiniHouse
    };
    // The rows give an order of precedence. Being logged off wins even with valid values and a
    // view; then values not received or a missing view mean another map; only a member in view can
    // show the mini house or the portrait.
    const struct
    {
        uint8_t ucDovera, ucValid;
        bool bInView, bRemoved;
        Face eFace;
    } kCases[] = {
        {0, 1, true, false, kLogOff},   {1, 0, true, false, kOtherMap}, {1, 1, false, false, kOtherMap},
        {1, 1, true, true, kMiniHouse}, {1, 1, true, false, kPortrait},
    };
    for (const auto& k : kCases)
    {
        pkMember->ucDovera = k.ucDovera;
        pkMember->ucValid = k.ucValid;
        m_kGame.m_kViews.clear();
        if (k.bInView)
            m_kGame.m_kViews["Corwin"].bRemoved = k.bRemoved;
        pkWin->SetMember(pkMember);
        pkWin->Update(0.1f);
        EXPECT_EQ(pkWin->GetPortrait()->IsVisible(), k.eFace == kPortrait) << int(k.eFace);
        EXPECT_EQ(pkWin->GetLogOffFace()->IsVisible(), k.eFace == kLogOff) << int(k.eFace);
        EXPECT_EQ(pkWin->GetOtherMapFace()->IsVisible(), k.eFace == kOtherMap) << int(k.eFace);
        EXPECT_EQ(pkWin->GetMiniHouseFace()->IsVisible(), k.eFace == kMiniHouse) << int(k.eFace);
    }
}

TEST_F(PartyMemberWinTest, UntickingAllFourBuffKindsShowsTheExpandButtonWhichTicksThemAgain)
{
    PartyMemberWinBase* pkWin = Make(true);
    ASSERT_NE(pkWin, nullptr);
    // The button is checked before each choice, so it must stay hidden while at least one buff
    // kind is still ticked and appear only after the fourth is gone.
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_FALSE(pkWin->GetBuffExpand()->IsVisible()) << i;
        Choose(pkWin, PartyMemberWinBase::kFirstMenuEntry + i, false);
    }
    EXPECT_EQ(pkWin->GetBuffFilter(), PartyMemberWinBase::kDebuffBit);
    EXPECT_TRUE(pkWin->GetBuffExpand()->IsVisible());
    EXPECT_TRUE(pkWin->GetBuffExpand()->IsEnabled());
    EXPECT_FALSE(pkWin->GetDebuffExpand()->IsVisible());
    // The sample scenes have no tick box: the entries are plain and a click switches the kind.
    ASSERT_EQ(dynamic_cast<PopupMenuCheckItem*>(pkWin->GetMenu()->GetEntry(0)), nullptr);
    // A plain entry has no tick to report, so the window ignores the passed false and flips the
    // kind: the first choice turns it on, the same choice again turns it off.
    Choose(pkWin, PartyMemberWinBase::kFirstMenuEntry + 2, false);
    // Entry i of the buff kinds switches bit 1 << i of the filter, so entry 2 is the value 4.
    EXPECT_EQ(pkWin->GetBuffFilter(), PartyMemberWinBase::kDebuffBit | 4u);
    EXPECT_FALSE(pkWin->GetBuffExpand()->IsVisible());
    Choose(pkWin, PartyMemberWinBase::kFirstMenuEntry + 2, false);
    EXPECT_EQ(pkWin->GetBuffFilter(), PartyMemberWinBase::kDebuffBit);
    // Another entry (or none of the menu's) changes nothing.
    Choose(pkWin, 1013, true);
    Choose(pkWin, 1019, true);
    EXPECT_EQ(pkWin->GetBuffFilter(), PartyMemberWinBase::kDebuffBit);
    pkWin->OnEvent5(PartyMemberWinBase::kBuffExpandCommand, 0);
    EXPECT_EQ(pkWin->GetBuffFilter(), PartyMemberWinBase::kAllKinds);
    EXPECT_FALSE(pkWin->GetBuffExpand()->IsVisible());
    EXPECT_FALSE(pkWin->GetBuffExpand()->IsEnabled());
    // The menu's ticks follow the filter (entries with a tick box).
    for (uint32_t i = 0; i < pkWin->GetMenu()->GetEntryCount(); ++i)
        if (auto* pkCheck = dynamic_cast<PopupMenuCheckItem*>(pkWin->GetMenu()->GetEntry(i)))
            EXPECT_TRUE(pkCheck->IsTicked()) << i;
    // The debuffs alone.
    Choose(pkWin, PartyMemberWinBase::kFirstMenuEntry + 4, false);
    // The two expand buttons are independent: with the buff kinds all ticked, only the debuff
    // button appears.
    EXPECT_TRUE(pkWin->GetDebuffExpand()->IsVisible());
    EXPECT_FALSE(pkWin->GetBuffExpand()->IsVisible());
    pkWin->OnEvent5(PartyMemberWinBase::kDebuffExpandCommand, 0);
    EXPECT_EQ(pkWin->GetBuffFilter(), PartyMemberWinBase::kAllKinds);
    EXPECT_FALSE(pkWin->GetDebuffExpand()->IsVisible());
    pkWin->SetBuffFilter(0);
    for (uint32_t i = 0; i < pkWin->GetMenu()->GetEntryCount(); ++i)
        if (auto* pkCheck = dynamic_cast<PopupMenuCheckItem*>(pkWin->GetMenu()->GetEntry(i)))
            EXPECT_FALSE(pkCheck->IsTicked()) << i;
}

TEST_F(PartyMemberWinTest, ALeftClickTargetsTheMemberARightClickOpensItsMenuAndANamelessWindowDoesNothing)
{
    PartyMemberWinBase* pkWin = Make(true);
    ASSERT_NE(pkWin, nullptr);
    // The window stands still at the left edge, so a point 10 pixels in from its corner stays
    // inside for all the clicks below.
    const int32_t iX = pkWin->GetX() + 10;
    const int32_t iY = pkWin->GetY() + 10;
    // No member: visible (opened) but without a name.
    pkWin->SetVisible(true);
    Click(pkWin, UI_BUTTON_RIGHT, iX, iY);
    Click(pkWin, UI_BUTTON_LEFT, iX, iY);
    EXPECT_TRUE(m_kGame.m_kMenus.empty());
    EXPECT_TRUE(m_kGame.m_kTargets.empty());
    pkWin->SetMember(AddMember("Corwin"));
    Click(pkWin, UI_BUTTON_LEFT, iX, iY);
    Click(pkWin, UI_BUTTON_RIGHT, iX, iY);
    // Outside the window nothing.
    Click(pkWin, UI_BUTTON_RIGHT, pkWin->GetX() + pkWin->GetWidth() + 5, iY);
    // Comparing the whole lists also proves that the left click opened no menu, the right click
    // chose no target, and the click outside added nothing.
    EXPECT_EQ(m_kGame.m_kTargets, (std::vector<std::string>{"Corwin"}));
    EXPECT_EQ(m_kGame.m_kMenus, (std::vector<std::string>{"Corwin"}));
}

TEST_F(PartyMemberWinTest, TheSetShowsMemberIInWindowIAndALeaverFreesTheLastWindow)
{
    MakeSet();
    // No party: every window hidden, hiding does nothing.
    RefreshPartyWindows(m_kFull, m_kCompact);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_FALSE(m_kFull[i]->IsVisible()) << i;
        EXPECT_FALSE(m_kCompact[i]->IsVisible()) << i;
    }
    // Ending the hidden state must not show a window that has no member.
    SetPartyWindowsHidden(m_kFull, false);
    EXPECT_FALSE(m_kFull[0]->IsVisible());

    AddMember("Brenna");
    AddMember("Corwin");
    RefreshPartyWindows(m_kFull, m_kCompact);
    EXPECT_STREQ(P(m_kFull[0])->GetMemberName(), "Brenna");
    EXPECT_STREQ(P(m_kFull[1])->GetMemberName(), "Corwin");
    EXPECT_TRUE(m_kFull[1]->IsVisible());
    EXPECT_FALSE(m_kFull[2]->IsVisible());
    // The refresh fills both rows, the closed compact one too, so that look is up to date when it
    // is opened.
    EXPECT_STREQ(P(m_kCompact[1])->GetMemberName(), "Corwin");
    // The interface switched off hides the windows of the members, then shows them again.
    SetPartyWindowsHidden(m_kFull, true);
    EXPECT_FALSE(m_kFull[0]->IsVisible());
    EXPECT_FALSE(m_kFull[1]->IsVisible());
    SetPartyWindowsHidden(m_kFull, false);
    EXPECT_TRUE(m_kFull[1]->IsVisible());

    // Brenna leaves (or is kicked): Corwin moves up to window 0, window 1 is hidden.
    PartyInfo::Get().RemoveMember(MakePartyName("Brenna"));
    // The windows follow the party only through a refresh. It must also clear the window that fell
    // free, or the old name would stay there and still take clicks and menu requests.
    RefreshPartyWindows(m_kFull, m_kCompact);
    EXPECT_STREQ(P(m_kFull[0])->GetMemberName(), "Corwin");
    EXPECT_FALSE(m_kFull[1]->IsVisible());
    EXPECT_EQ(Text(P(m_kFull[1])->GetMemberName()), "");
    // The party is left: all hidden.
    PartyInfo::Get().Clear();
    RefreshPartyWindows(m_kFull, m_kCompact);
    EXPECT_FALSE(m_kFull[0]->IsVisible());
    // A look without its first window is left alone.
    PartyWindowRow kGap = m_kFull;
    // The row is copied, so the gap is made in the copy and the fixture's row keeps its first
    // window.
    kGap[0] = nullptr;
    AddMember("Corwin");
    RefreshPartyWindowRow(kGap);
    EXPECT_FALSE(m_kFull[1]->IsVisible());
}

TEST_F(PartyMemberWinTest, TheLookSwitchOpensTheOtherLookAndKeepsEachBuffFilter)
{
    MakeSet();
    AddMember("Brenna");
    AddMember("Corwin");
    // Only window 1 gets a filter of its own, which shows below that filters are carried slot by
    // slot and not from one window to all.
    P(m_kFull[1])->SetBuffFilter(PartyMemberWinBase::kDebuffBit | 1u);
    uint8_t ucMode = 0;
    // The mode is passed by reference and turned over by the call: 0 means the full look is open,
    // 1 the compact one.
    TogglePartyWindowLook(m_kFull, m_kCompact, ucMode);
    EXPECT_EQ(ucMode, 1);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_FALSE(Ui().IsOpen(m_kFull[i])) << i;
        EXPECT_TRUE(Ui().IsOpen(m_kCompact[i])) << i;
    }
    EXPECT_EQ(P(m_kCompact[1])->GetBuffFilter(), PartyMemberWinBase::kDebuffBit | 1u);
    EXPECT_EQ(P(m_kCompact[0])->GetBuffFilter(), PartyMemberWinBase::kAllKinds);
    // The test has not refreshed the rows itself, so the name can only have come in through the
    // switch.
    EXPECT_STREQ(P(m_kCompact[1])->GetMemberName(), "Corwin");
    // Changed in the compact look, carried back.
    P(m_kCompact[0])->SetBuffFilter(2u);
    TogglePartyWindowLook(m_kFull, m_kCompact, ucMode);
    EXPECT_EQ(ucMode, 0);
    EXPECT_TRUE(Ui().IsOpen(m_kFull[3]));
    EXPECT_FALSE(Ui().IsOpen(m_kCompact[3]));
    EXPECT_EQ(P(m_kFull[0])->GetBuffFilter(), 2u);
    EXPECT_EQ(P(m_kFull[1])->GetBuffFilter(), PartyMemberWinBase::kDebuffBit | 1u);
    // Without the first full window nothing switches.
    PartyWindowRow kGap = m_kFull;
    kGap[0] = nullptr;
    // The mode must stay 0 as well; a mode turned without its windows would make the next switch
    // go the wrong way.
    TogglePartyWindowLook(kGap, m_kCompact, ucMode);
    EXPECT_EQ(ucMode, 0);
}

TEST_F(PartyMemberWinTest, TheMenuRequestGoesToTheWindowOfTheNameAndOpensTheMenuThere)
{
    MakeSet();
    AddMember("Brenna");
    AddMember("Corwin");
    RefreshPartyWindows(m_kFull, m_kCompact);
    EXPECT_FALSE(RequestPartyBuffMenu(m_kFull, "Stranger"));
    // Windows 2 and 3 have no name here, so an empty request must be refused and not matched to
    // one of them.
    EXPECT_FALSE(RequestPartyBuffMenu(m_kFull, ""));
    EXPECT_TRUE(RequestPartyBuffMenu(m_kFull, "Corwin"));
    EXPECT_FALSE(P(m_kFull[0])->IsMenuRequested());
    ASSERT_TRUE(P(m_kFull[1])->IsMenuRequested());
    // The request only sets a mark on the window; its next Update opens the menu and takes the
    // mark away, so one request opens the menu once.
    m_kFull[1]->Update(0.1f);
    EXPECT_FALSE(P(m_kFull[1])->IsMenuRequested());
    EXPECT_TRUE(P(m_kFull[1])->GetMenu()->IsVisible());
    EXPECT_TRUE(Ui().IsOpen(P(m_kFull[1])->GetMenu()));
}

TEST_F(PartyMemberWinTest, WithTickBoxesTheMenuTellsEachKindsTickAndFollowsTheFilter)
{
    // The tick box's scene (as the option page's scene carries it).
    UiSceneWriter kTick;
    kTick.AddRect("ChrOlineChNor", 0, 0, 12, 12);
    kTick.AddRect("ChrOlineChClick", 0, 0, 12, 12);
    // The scene must be saved before the window is made, because the menu's entries are built with
    // the window, and only with this scene do they get tick boxes.
    ASSERT_TRUE(kTick.Save(windowtest::MenuFolder() + "Game/Option_Graphic.nif"));
    PartyMemberWinBase* pkWin = Make(false);
    ASSERT_NE(pkWin, nullptr);
    StackPanelWin* pkMenu = pkWin->GetMenu();
    ASSERT_EQ(pkMenu->GetEntryCount(), 5u);
    std::vector<PopupMenuCheckItem*> kEntries;
    for (uint32_t i = 0; i < 5; ++i)
    {
        kEntries.push_back(dynamic_cast<PopupMenuCheckItem*>(pkMenu->GetEntry(i)));
        // The entries are used as pointers from here on, so one without a tick box ends the test
        // at once.
        ASSERT_NE(kEntries.back(), nullptr) << i;
        EXPECT_EQ(kEntries.back()->GetEntryTag(), PartyMemberWinBase::kFirstMenuEntry + i);
        EXPECT_TRUE(kEntries.back()->IsTicked()) << i;
    }
    // A tick told as it is: set stays set, cleared clears.
    Choose(pkWin, PartyMemberWinBase::kFirstMenuEntry + 1, true);
    // With a tick box the passed value is taken as the new state and not as a switch: true on a
    // kind already shown changes nothing, where a plain entry would have turned it off.
    EXPECT_EQ(pkWin->GetBuffFilter(), PartyMemberWinBase::kAllKinds);
    Choose(pkWin, PartyMemberWinBase::kFirstMenuEntry + 1, false);
    EXPECT_EQ(pkWin->GetBuffFilter(), PartyMemberWinBase::kAllKinds & ~2u);
    pkWin->SetBuffFilter(PartyMemberWinBase::kDebuffBit | 8u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(kEntries[i]->IsTicked(), i == 3 || i == 4) << i;
    // The entry's own click ticks it and sets the kind.
    kEntries[0]->OnClick();
    EXPECT_TRUE(kEntries[0]->IsTicked());
    EXPECT_EQ(pkWin->GetBuffFilter(), PartyMemberWinBase::kDebuffBit | 8u | 1u);
}

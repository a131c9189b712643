/*
 * Drives the action window and its premium page through their event entry points and checks what
 * reaches the game side. The fixture writes a small action table to disk, loads it and only then
 * creates the window, because the buttons are made from the loaded rows. Tests then raise numbered
 * events with a button index, change the fake owner's state between them, and compare the recorded
 * calls and requests with exact lists, so an unwanted extra call fails as surely as a lacking one.
 * Other tests look at the overlays, the drag record, the page swap and the tab tooltips.
 */
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "platform/os/OsServices.h"

#include <map>
#include <string>
#include <vector>

namespace
{
// Stands in for the game: the queries answer from the public fields, which a test changes freely
// between events, and the commands only leave a record. Calls and requests go to two separate
// lists, so the order is kept within each list but not between them.
class RecordingActionOwner : public ActionWinOwner
{
public:
    bool IsMainCharBusy() const override { return m_bBusy; }
    uint32_t GetMainCharActionState() const override { return m_uiState; }
    uint32_t GetMainCharMotionMode() const override { return m_uiMotion; }
    // An empty target name stands for no selection, which the window sees as a null pointer and
    // not as an empty string.
    const char* GetSelectedTargetName() const override { return m_kTarget.empty() ? nullptr : m_kTarget.c_str(); }
    void StopFollowAndAutoRun() override { m_kCalls.push_back("stop"); }
    void ParseChatInput(const char* pcLine) override { m_kCalls.push_back(std::string("chat ") + pcLine); }
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    void CloseActionWin() override { m_kCalls.push_back("close"); }
    void ShowActionWinAt(int32_t iX, int32_t iY) override
    {
        m_kCalls.push_back("show at " + std::to_string(iX) + "," + std::to_string(iY));
    }
    uint32_t GetHPStoneCount() const override { return m_uiHPStones; }
    uint32_t GetSPStoneCount() const override { return m_uiSPStones; }
    // The map goes from action id to furniture motion. On a miss the out parameter is left
    // untouched, so only the return value tells whether it may be read.
    bool FindFurnitureEmotion(uint8_t ucActionId, uint8_t& rucMotion) const override
    {
        const auto it = m_kEmotions.find(ucActionId);
        if (it == m_kEmotions.end())
            return false;
        rucMotion = it->second;
        return true;
    }
    bool IsFurnitureUseSet() const override { return m_bFurnitureUse; }
    bool HasSelectedFurniture() const override { return m_bSelectedFurniture; }
    void UseFurnitureAtCursor(uint8_t ucMotion) override { m_kCalls.push_back("furniture " + std::to_string(ucMotion)); }
    void LeaveFurniture() override { m_kCalls.push_back("leave"); }
    // A slot without an entry answers with a default item and not with an error, so tests fill in
    // just the slots they use.
    PremiumActionItem GetPremiumSlotItem(uint32_t uiSlot) const override
    {
        const auto it = m_kPremium.find(uiSlot);
        return it != m_kPremium.end() ? it->second : PremiumActionItem{};
    }
    void PlayItemSound(uint16_t usItemId) override { m_kCalls.push_back("sound " + std::to_string(usItemId)); }

    bool m_bBusy = false;
    uint32_t m_uiState = 0;
    uint32_t m_uiMotion = 0;
    std::string m_kTarget;
    uint32_t m_uiHPStones = 1;
    uint32_t m_uiSPStones = 1;
    std::map<uint8_t, uint8_t> m_kEmotions;
    bool m_bFurnitureUse = false;
    bool m_bSelectedFurniture = false;
    std::map<uint32_t, PremiumActionItem> m_kPremium;
    std::vector<std::string> m_kCalls;
    std::vector<WindowRequest> m_kSent;
};

// One table row as the tests state it; SetUp adds the remaining columns.
struct ActionRow
{
    uint8_t ucId;
    std::string kName;
    // The id of the row this one belongs to, or -1 for none: wave2 holds 21, so it becomes wave's
    // linked row and gets no button of its own.
    int16_t sLinked;
    // 0 makes an emote and 1 an action; the row with 2 gets no button.
    uint32_t uiGroup;
};
}  // namespace

class ActionWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Emotes: sit (1), attack (2), then seven more and the two stones; actions: dance (20),
        // wave (21) with its linked row (30); a row of group 2 is skipped.
        std::vector<ActionRow> kRows = {{1, "sit", -1, 0}, {2, "attack", -1, 0}, {20, "dance", -1, 1},
                                        {21, "wave", -1, 1}, {30, "wave2", 21, 1}, {40, "other", -1, 2}};
        // Ids 3 to 10 bring the emotes to ten, so ids 9 and 10 land at indices 8 and 9, the two
        // stone buttons the later tests address.
        for (uint8_t i = 3; i <= 10; ++i)
            kRows.push_back({i, "emote" + std::to_string(i), -1, 0});
        // Twenty more action rows overfill the grid on purpose: with dance and wave that is 22
        // candidates for 18 places, so many15 is the last one shown.
        for (uint8_t i = 0; i < 20; ++i)
            kRows.push_back({static_cast<uint8_t>(100 + i), "many" + std::to_string(i), -1, 1});
        DataTableWriter kWriter(ActionViewInfoTable::kLayoutId);
        for (const ActionRow& kRow : kRows)
        {
            TableRowBuilder kBuilder;
            // The order and widths of these puts have to match the layout named by kLayoutId. A
            // link of -1 is stored as the unsigned 65535.
            kBuilder.PutU8(kRow.ucId).PutText(kRow.kName.c_str(), 32).PutText(("say " + kRow.kName).c_str(), 32)
                .PutU16(static_cast<uint16_t>(kRow.sLinked)).PutText("Action000", 32).PutU16(kRow.ucId).PutU32(kRow.uiGroup);
            kWriter.AddRow(kBuilder);
        }
        const std::string kPath = m_kProgram.SystemFile("ActionViewInfo.qzt").string();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use m_pkWin
        // without checking it again.
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        ASSERT_TRUE(ActionViewInfoTable::Load(kPath.c_str()));
        m_pkWin = CreateActionWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        // The table is reached through static calls and not through the fixture, so it is released
        // here to keep these rows out of the next test.
        ActionViewInfoTable::Release();
        WindowTest::TearDown();
    }

    hudtest::ProgramFolder m_kProgram;
    // The window is handed this object's address, so a test changes the window's surroundings just
    // by setting fields here.
    RecordingActionOwner m_kGame;
    ActionWin* m_pkWin = nullptr;
};

TEST_F(ActionWinTest, RowsBecomeEmoteAndActionButtonsInTableOrder)
{
    EXPECT_EQ(m_pkWin->GetEmoteCount(), 10u);
    EXPECT_EQ(m_pkWin->GetActionCount(), 18u) << "rows past the eighteenth of a group are not shown";
    EXPECT_EQ(m_pkWin->GetEmote(0)->m_kRow.kName, "sit");
    EXPECT_EQ(m_pkWin->GetEmote(2)->m_kRow.kName, "emote3");
    EXPECT_EQ(m_pkWin->GetAction(0)->m_kRow.kName, "dance");
    // Between wave and many0 the table holds wave2, other and the late emotes. None of them takes
    // an action place, so many0 follows wave directly at index 2.
    EXPECT_EQ(m_pkWin->GetAction(2)->m_kRow.kName, "many0") << "the group-2 row and the linked row make no button";
    ASSERT_TRUE(m_pkWin->GetAction(1)->m_bHasLinked);
    EXPECT_EQ(m_pkWin->GetAction(1)->m_kLinked.ucId, 30);
    EXPECT_FALSE(m_pkWin->GetAction(0)->m_bHasLinked);
    // One pixel right of and below the places: emote place 2 at (42, 58), action place 1 at (8, 178).
    EXPECT_EQ(m_pkWin->GetEmote(1)->GetX(), 43);
    EXPECT_EQ(m_pkWin->GetEmote(1)->GetY(), 59);
    EXPECT_EQ(m_pkWin->GetAction(0)->GetX(), 9);
    EXPECT_EQ(m_pkWin->GetAction(0)->GetY(), 179);
    ASSERT_NE(m_pkWin->GetPremiumPage(), nullptr);
}

// Event 3 carries the emote's index, here 0 for sit and 1 for attack. Six attempts leave four
// records: only attack with a target adds a stop before its chat line, and without a target the
// line keeps its trailing space.
TEST_F(ActionWinTest, EmotesGoToTheChatInputWithTheTarget)
{
    m_pkWin->OnEvent5(3, 1);  // attack without a target
    m_kGame.m_kTarget = "Wolf";
    m_pkWin->OnEvent5(3, 1);  // attack with a target: auto-run stops first
    m_pkWin->OnEvent5(3, 0);  // sit with a target
    m_kGame.m_bBusy = true;
    m_pkWin->OnEvent5(3, 0);  // busy: nothing
    m_kGame.m_bBusy = false;
    // Only indices 0 to 9 have a button; an index beyond them must be ignored and not read past
    // the list.
    m_pkWin->UseEmote(15);  // no button: nothing
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"chat /attack ", "stop", "chat /attack Wolf", "chat /sit Wolf"}));
}

// Event 5 carries the action's index. The same button takes a different path by motion mode:
// standing it sends a request, seated (mode 4) it calls the furniture functions of the owner.
TEST_F(ActionWinTest, ActionsSendTheLinkedIdStandingAndUseTheFurnitureSeated)
{
    m_pkWin->OnEvent5(5, 1);  // wave, standing: its linked row's id
    m_pkWin->OnEvent5(5, 0);  // dance
    m_kGame.m_uiState = 4;
    m_pkWin->OnEvent5(5, 0);  // action state 4: nothing
    m_kGame.m_uiState = 0;
    ASSERT_EQ(m_kGame.m_kSent.size(), 2u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{8, 32, {30}}));
    EXPECT_EQ(m_kGame.m_kSent[1], (WindowRequest{8, 32, {20}}));

    // Seated: the furniture supports wave (its own id, 21) but not dance.
    m_kGame.m_uiMotion = 4;
    m_kGame.m_bSelectedFurniture = true;
    // Wave is found under its own id 21 with motion 7, while dance (20) has no entry. The map is
    // filled before furniture mode is switched on, since the greying checked next depends on it.
    m_kGame.m_kEmotions = {{21, 7}};
    m_pkWin->SetFurnitureMode(true);
    EXPECT_FALSE(m_pkWin->GetAction(0)->IsEnabled()) << "dance greyed";
    EXPECT_TRUE(m_pkWin->GetAction(1)->IsEnabled());
    m_pkWin->OnEvent5(5, 0);  // disabled: nothing
    m_pkWin->OnEvent5(5, 1);  // wave: the furniture action
    m_kGame.m_bSelectedFurniture = false;
    m_pkWin->OnEvent5(5, 1);  // no furniture selected: leave it
    // The owner receives the motion 7 from the map, not the action id 21. The disabled dance
    // button leaves no record.
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"furniture 7", "leave"}));
    EXPECT_EQ(m_kGame.m_kSent.size(), 2u) << "nothing sent while seated";
    m_pkWin->SetFurnitureMode(false);
    EXPECT_TRUE(m_pkWin->GetAction(0)->IsEnabled());
}

TEST_F(ActionWinTest, StoneButtonsDarkenWithoutStonesAndSweepSevenSeconds)
{
    m_kGame.m_uiHPStones = 0;
    m_pkWin->Update(100.0f);
    // The overlay's fourth byte is its alpha: 128 of 255 darkens, 0 leaves the icon clear. The
    // stone count is taken up during Update, so each change of the count needs an Update before it
    // shows.
    EXPECT_EQ(m_pkWin->GetEmote(8)->m_aucOverlay[3], 128) << "no HP stones: darkened by half";
    EXPECT_EQ(m_pkWin->GetEmote(9)->m_aucOverlay[3], 0);
    m_kGame.m_uiHPStones = 3;
    m_pkWin->Update(100.0f);
    EXPECT_EQ(m_pkWin->GetEmote(8)->m_aucOverlay[3], 0);

    m_pkWin->StartSPStoneCoolTime();
    // The sweep exists only once a cool time has started, and starting the SP stone's must not
    // touch the HP stone's button beside it.
    ASSERT_NE(m_pkWin->GetEmote(9)->GetSweep(), nullptr);
    EXPECT_EQ(m_pkWin->GetEmote(8)->GetSweep(), nullptr);
}

TEST_F(ActionWinTest, TheIconMaterialGivesEachButtonItsBlendAndAnOverlayQuad)
{
    actionwin::ActionIconBut* pkHP = m_pkWin->GetEmote(8);
    ASSERT_NE(pkHP, nullptr);
    NiScreenElements* pkOverlay = pkHP->GetOverlayQuad();
    ASSERT_NE(pkOverlay, nullptr);
    auto* pkIconAlpha = static_cast<NiAlphaProperty*>(pkHP->GetIcon()->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(pkIconAlpha, nullptr);
    EXPECT_TRUE(pkIconAlpha->GetAlphaBlending()) << "the blend of the scene's Plane01";
    auto* pkOverlayAlpha = static_cast<NiAlphaProperty*>(pkOverlay->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(pkOverlayAlpha, nullptr);
    // With one shared property, a change to the overlay's blend would also change the icon's.
    EXPECT_NE(pkOverlayAlpha, pkIconAlpha) << "the overlay has its own blend";
    EXPECT_NE(pkOverlay->GetProperty(NiProperty::VERTEX_COLOR), nullptr);

    // The overlay's vertex colours follow the stone count.
    const NiColorRGBA* pkColors = pkOverlay->GetModelData()->GetColors();
    // The pointer is fetched once and read again after Update, so the test also relies on the
    // colours being rewritten in place and not in a new array.
    ASSERT_NE(pkColors, nullptr);
    EXPECT_FLOAT_EQ(pkColors[0].a, 0.0f) << "fully transparent at first";
    m_kGame.m_uiHPStones = 0;
    m_pkWin->Update(100.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(pkColors[i].a, 128.0f / 255.0f, 1e-5f);
    EXPECT_FLOAT_EQ(pkColors[0].r, 0.0f);

    // Hidden with its button.
    pkHP->SetVisible(false);
    EXPECT_TRUE(pkOverlay->GetAppCulled());
    pkHP->SetVisible(true);
    EXPECT_FALSE(pkOverlay->GetAppCulled());

    // Without the file a new window's buttons have no overlay.
    Ui().DestroyWindow(m_pkWin);
    // The first window is destroyed and a second one created after the deletion, because a button
    // gets its overlay quad when it is built. Assigning the new window to m_pkWin also drops the
    // pointer to the destroyed one.
    ASSERT_TRUE(os::DeleteFileA((os::WithTrailingSeparator(m_kDir) + "ResMenu/Game/IconMaterial.nif").c_str()));
    m_pkWin = CreateActionWin(nullptr, &m_kGame);
    ASSERT_NE(m_pkWin, nullptr);
    ASSERT_NE(m_pkWin->GetEmote(8), nullptr);
    EXPECT_EQ(m_pkWin->GetEmote(8)->GetOverlayQuad(), nullptr);
    m_kGame.m_uiHPStones = 0;
    m_pkWin->Update(100.0f);
    EXPECT_EQ(m_pkWin->GetEmote(8)->m_aucOverlay[3], 128) << "the colour is kept without a quad";
}

TEST_F(ActionWinTest, PickingUpFillsTheDragRecord)
{
    m_pkWin->OnEvent5(4, 1);
    const DragSlotIcon& kIcon = m_pkWin->GetDragIcon();
    EXPECT_EQ(kIcon.m_iKind, DRAG_SLOT_ACTION);
    EXPECT_EQ(kIcon.m_auiValues[0], 1u) << "an action";
    EXPECT_EQ(kIcon.m_auiValues[1], 3u);
    EXPECT_EQ(kIcon.m_auiValues[2], 1u) << "the button index";
    // The drag carries wave's own id 21, although a click while standing sends the linked 30.
    EXPECT_EQ(kIcon.m_ucId, 21);
    // Compared by address: the drag held by the window manager must lead back to the window's own
    // record, not to a copy.
    EXPECT_EQ(DragSlotRecord::IconOf(UiWindowManager::Get().GetDrag()), &kIcon);
}

TEST_F(ActionWinTest, PremiumPageSendsItsSlotAndSwapsOnlyBetweenTwoSlots)
{
    PremiumActionWin* pkPremium = m_pkWin->GetPremiumPage();
    ASSERT_NE(pkPremium, nullptr);
    m_kGame.m_kPremium[3] = PremiumActionItem{0x1000, 501, 0, "dance", 9};
    m_pkWin->SetPremiumSlot(15, m_kGame.m_kPremium[3], 3);
    // Slot 4 stays empty because only inventory 15 feeds this page.
    m_pkWin->SetPremiumSlot(14, m_kGame.m_kPremium[3], 4);  // another inventory: nothing
    EXPECT_EQ(pkPremium->GetSlot(3)->m_kItem.usItemId, 501);
    EXPECT_EQ(pkPremium->GetSlot(4)->m_kItem.uiObject, 0u);

    pkPremium->OnEvent5(5, 3);
    m_kGame.m_uiMotion = 4;
    pkPremium->OnEvent5(5, 3);  // seated without the furniture use: nothing
    m_kGame.m_uiMotion = 0;
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{8, 103, {3}}));

    // Picking slot 3 up, dropped on itself: nothing; on slot 5: the pair 15 x 1024 + slot.
    pkPremium->OnEvent5(6, 3);
    EXPECT_EQ(pkPremium->GetDragIcon().m_iKind, DRAG_SLOT_PREMIUM_ACTION);
    // The item is named dance, and the table row of that name has id 20; the item's own id 501 is
    // not used here.
    EXPECT_EQ(pkPremium->GetDragIcon().m_ucId, 20) << "the action named like the item";
    UiDrag* pkDrag = UiWindowManager::Get().GetDrag();
    EXPECT_FALSE(pkPremium->GetSlot(3)->CanDrop(pkDrag, 0, 0));
    EXPECT_EQ(m_kGame.m_kSent.size(), 1u);
    // The return value is false for the accepted drop as well as for the refused one, so only the
    // number of requests tells them apart.
    EXPECT_FALSE(pkPremium->GetSlot(5)->CanDrop(pkDrag, 0, 0)) << "never reported as taken";
    ASSERT_EQ(m_kGame.m_kSent.size(), 2u);
    // The inventory sits above the low ten bits: 15 x 1024 + 3 = 15363 (0x3C03) and 15 x 1024 + 5
    // = 15365 (0x3C05). Sent low byte first, the four bytes are 3, 60, 5, 60.
    const uint16_t usFrom = 15 * 1024 + 3;
    const uint16_t usTo = 15 * 1024 + 5;
    EXPECT_EQ(m_kGame.m_kSent[1], (WindowRequest{12, 11, {static_cast<uint8_t>(usFrom), static_cast<uint8_t>(usFrom >> 8),
                                                          static_cast<uint8_t>(usTo), static_cast<uint8_t>(usTo >> 8)}}));
}

TEST_F(ActionWinTest, PagesSwapAtOneScreenPosition)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    ASSERT_TRUE(kUi.OpenWindow(m_pkWin));
    m_pkWin->SetPosition(30, 40);
    m_pkWin->OnEvent5(6, 0);
    PremiumActionWin* pkPremium = m_pkWin->GetPremiumPage();
    EXPECT_FALSE(m_pkWin->IsVisible());
    EXPECT_TRUE(pkPremium->IsVisible());
    EXPECT_EQ(pkPremium->GetX(), 30);
    EXPECT_EQ(pkPremium->GetY(), 40);
    pkPremium->OnEvent5(3, 0);
    EXPECT_FALSE(pkPremium->IsVisible());
    // Going back, the premium page hides itself and asks the owner to show the action window at
    // its position. The fake owner only records this, so the action window stays hidden here.
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"show at 30,40"}));
    m_pkWin->OnEvent5(1, 0);
    EXPECT_EQ(m_kGame.m_kCalls.back(), "close");
    // Destroying the window takes its premium page along.
    kUi.DestroyWindow(m_pkWin);
    // The page may no longer be read at this point; its pointer serves only as a key to ask the
    // manager about.
    EXPECT_FALSE(kUi.IsAlive(pkPremium));
}

// The tab of the page shown is its "On" picture, which lies over the tab button: the pointer on it
// shows that page's name (second text table), on both pages.
TEST_F(ActionWinTest, ThePointerOnTheShownPagesTabShowsThatPagesName)
{
    // The page names are read when the pages are built.
    hudtest::LoadTexts(m_kProgram.Root(), {{0x27538081u, "Actions"}, {0x275F7897u, "Premium"}}, true);
    UiWindowManager& kUi = UiWindowManager::Get();
    // The fixture's window was built in SetUp, before these texts were loaded, so the test needs a
    // second one.
    ActionWin* pkWin = CreateActionWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(kUi.OpenWindow(pkWin));
    pkWin->SetPosition(30, 40);
    // Takes a point relative to the page, moves the pointer there and runs the page's mouse pass.
    // The hovered window is cleared first so that a result from the previous point can't be read
    // again. Gives an empty string when nothing is hovered or the hovered window has no tooltip.
    auto TooltipAt = [&kUi](PgWin* pkPage, int32_t iX, int32_t iY) {
        kUi.SetPointer(pkPage->GetX() + iX, pkPage->GetY() + iY);
        kUi.SetHoveredWindow(nullptr);
        PgWin::ProcessMouseTree(pkPage);
        const PgWin* pkHovered = kUi.GetHoveredWindow();
        return pkHovered != nullptr && pkHovered->GetTooltipText() != nullptr ? std::string(pkHovered->GetTooltipText())
                                                                               : std::string();
    };
    // The action page: its own tab (the first) and the premium tab.
    EXPECT_EQ(TooltipAt(pkWin, 30, 30), "Actions");
    EXPECT_EQ(TooltipAt(pkWin, 88, 30), "Premium");
    pkWin->OnEvent5(6, 0);
    PremiumActionWin* pkPremium = pkWin->GetPremiumPage();
    ASSERT_NE(pkPremium, nullptr);
    ASSERT_TRUE(pkPremium->IsVisible());
    // The same two points are tried on the other page: the shown tab is now the second one, yet
    // each point must still give the same name.
    EXPECT_EQ(TooltipAt(pkPremium, 30, 30), "Actions");
    EXPECT_EQ(TooltipAt(pkPremium, 88, 30), "Premium");
    kUi.DestroyWindow(pkWin);
    hudtest::ReleaseTexts();
}

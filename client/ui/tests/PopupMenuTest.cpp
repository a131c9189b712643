/*
 * Tests the popup menus end to end: panels that stack entries and size themselves to them, plain,
 * tick and submenu entries, the functions that hand out ready entries, and the filling of text
 * templates. A test makes a panel and entries, adds and lays them out, opens the panel through
 * Ui(), then clicks or sends a notice and checks what reaches the entry's owner or the panel's
 * state. The functions that hand out entries keep some of them between calls and share one text
 * buffer, so tests depend on the teardown here to start afresh. Text tables are written to a
 * temporary file and loaded before the first entry that reads them is made.
 */
#include "client/ui/tests/UiCompositeSupport.h"

#include "client/app/framework/PgFrameWork.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/text/UiTextFormat.h"
#include "client/ui/tests/UiTextTestSupport.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "engine/input/NiInputKeyboard.h"

#include <cstdio>
#include <functional>
#include <string>

namespace
{
// Records the kind-14 choices that reach the owner of an entry's sink.
class ChoiceListener : public PgEventSink
{
public:
    // The event's data word carries a pointer for a choice. The choice is copied into the list, so
    // a test can read it after the call has returned.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        // The data word is read as a PopupChoice only for this kind. For other kinds just the
        // number is kept and the data is left alone.
        if (iKind == PopupMenuEntry::kChoiceKind)
            m_kChoices.push_back(*reinterpret_cast<const PopupChoice*>(uiData));
        else
            m_kOther.push_back(iKind);
    }
    std::vector<PopupChoice> m_kChoices;
    // Kinds stay in order of arrival; the plain entry's test reads the first one as the kind it
    // set with SetCommand.
    std::vector<int> m_kOther;
};
} // namespace

// Fixture for the popup tests: it owns the texture the panels are made from and releases the menus
// after each test, so that an entry kept by the menu functions does not carry its label or data
// into the next one.
class PopupTest : public UiCompositeTest
{
protected:
    void SetUp() override
    {
        UiCompositeTest::SetUp();
        // Each pixel gets the same opaque colour, since the tests look at sizes, places and events
        // and not at the panel's picture.
        m_spPanelTex = MakeTexture(64, 64, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{1, 1, 1, 255}; });
    }
    void TearDown() override
    {
        // Undoes SetUp backwards: menus first, then the texture, then the base fixture.
        // ReleasePopupMenus would not do here, because it leaves cached entries alive. The table
        // tests expect entries made once to show the texts they have just loaded, so none may be
        // left from an earlier test.
        ReleaseAllPopupMenus();
        m_spPanelTex = nullptr;
        UiCompositeTest::TearDown();
    }
    // Makes a plain entry without tag, owner or user data; a test that needs them sets them
    // afterwards. Command 0 is enough where only size, place or choice matters.
    PopupMenuItem* Item(const char* pcText, uintptr_t uiCommand = 0)
    {
        return CreatePopupMenuItem(pcText, uiCommand, 0, nullptr, nullptr, 0, false);
    }
    // Keeps a reference for the whole test, as the panels are given the bare pointer.
    NiRefPtr<NiSourceTexture> m_spPanelTex;
};

TEST_F(PopupTest, PanelSizesItselfToItsEntries)
{
    StackPanelWin* pkPanel = CreateStackPanelWin(m_spPanelTex.get(), 5, 5, nullptr);
    ASSERT_NE(pkPanel, nullptr);
    // The size a panel has before any entry is added. Layout on an empty panel with no minimum
    // must leave it alone rather than shrink it to its corners.
    EXPECT_EQ(pkPanel->GetWidth(), 138);
    EXPECT_EQ(pkPanel->GetHeight(), 22);
    pkPanel->Layout(0); // no entries, no minimum: unchanged
    EXPECT_EQ(pkPanel->GetWidth(), 138);

    // Texts of 56 and 88 pixels (8 a byte), 12 high; with corners 5: width 88 + 10 + 10,
    // height 2 x (12 + 4) + 10 + 10.
    PopupMenuItem* pkA = Item("spare");
    // Held back until the panel is full, to be the entry that is refused.
    ASSERT_NE(pkA, nullptr);
    PopupMenuItem* pkShort = CreatePopupMenuItem("1234567", 0, 0, nullptr, nullptr, 0, false);    // 56
    PopupMenuItem* pkLong = CreatePopupMenuItem("1234567890a", 0, 0, nullptr, nullptr, 0, false); // 88
    ASSERT_TRUE(pkShort && pkLong);
    ASSERT_TRUE(pkPanel->AddItem(pkShort));
    ASSERT_TRUE(pkPanel->AddItem(pkLong));
    // Places are checked before Layout is called again, so AddItem alone has to set them. The
    // first entry starts at the corner size, 5 and 5; the next one lies its height of 12 and a gap
    // of 4 lower, at 21.
    EXPECT_EQ(pkShort->GetX(), 5);
    EXPECT_EQ(pkShort->GetY(), 5);
    EXPECT_EQ(pkLong->GetY(), 5 + 12 + 4);
    pkPanel->Layout(0);
    EXPECT_EQ(pkPanel->GetWidth(), 88 + 10 + 10);
    EXPECT_EQ(pkPanel->GetHeight(), 32 + 10 + 10);
    // The argument is a least width for the entries, without the borders: 124 beats the widest
    // text, 88, so the panel becomes 124 + 10 + 10 = 144.
    pkPanel->Layout(124);
    EXPECT_EQ(pkPanel->GetWidth(), 144);

    // A 21st entry is refused and the panel stays as it was.
    for (uint32_t i = 2; i < StackPanelWin::kMaxEntries; ++i)
        ASSERT_TRUE(pkPanel->AddItem(Item("x")));
    // Two entries from above and 18 from the loop make 20, the limit. The refused entry must also
    // stay without a parent, so a caller can tell that the panel did not take it.
    EXPECT_FALSE(pkPanel->AddItem(pkA));
    EXPECT_EQ(pkPanel->GetEntryCount(), 20u);
    EXPECT_EQ(pkA->GetParentWin(), nullptr);

    pkShort->SetTag(77);
    EXPECT_FALSE(pkPanel->HasTag(77)); // hidden panel
    // The tag has not changed since the check above; being open is what makes HasTag find it.
    Ui().OpenPopup(nullptr, pkPanel);
    EXPECT_TRUE(pkPanel->HasTag(77));
    pkPanel->Clear();
    EXPECT_EQ(pkPanel->GetEntryCount(), 0u);
    // Read after Clear, so Clear must detach the entries and not destroy them.
    EXPECT_EQ(pkShort->GetParentWin(), nullptr);
    EXPECT_FALSE(pkPanel->HasTag(77));
}

// One click on a plain entry has to give its owner both the choice and the event set with
// SetCommand, and then close the popups.
TEST_F(PopupTest, PlainEntryReportsThreeWaysAndClosesEveryPopup)
{
    ChoiceListener kListener;
    StackPanelWin* pkPanel = CreateStackPanelWin(m_spPanelTex.get(), 5, 5, nullptr);
    StackPanelWin* pkOther = CreateStackPanelWin(m_spPanelTex.get(), 5, 5, nullptr);
    PopupMenuItem* pkItem = Item("choose", 119);
    ASSERT_TRUE(pkPanel && pkOther && pkItem);
    pkItem->SetTag(3);
    pkItem->SetUserData(0xABC);
    pkItem->SetOwner(&kListener);
    // make_unique zeroes the four bytes, so the payload is 42, 0, 0, 0. The move below hands its
    // ownership to the entry and leaves spData empty.
    auto spData = std::make_unique<uint8_t[]>(4);
    spData[0] = 42;
    pkItem->SetCommand(31, std::move(spData));
    pkPanel->AddItem(pkItem);
    pkPanel->Layout(0);
    Ui().OpenPopup(nullptr, pkOther);
    Ui().OpenPopup(pkOther, pkPanel);
    EXPECT_FALSE(Ui().IsOpen(pkOther)); // opening after a popup closes it and those after it
    Ui().OpenPopup(nullptr, pkPanel);

    // Called directly, with no pointer position or frame, so the checks cover only what the entry
    // does itself.
    pkItem->OnClick();
    ASSERT_EQ(kListener.m_kChoices.size(), 1u);
    EXPECT_EQ(kListener.m_kChoices[0].m_uiTag, 3u);
    // A plain entry has no tick box and reports 0 here; the tick entry's test expects 1 and then 0
    // in the same field.
    EXPECT_EQ(kListener.m_kChoices[0].m_uiTicked, 0u);
    EXPECT_EQ(kListener.m_kChoices[0].m_uiUserData, 0xABCu);
    // An ASSERT and not an EXPECT, because the next line reads element 0 and must not run on an
    // empty list.
    ASSERT_FALSE(kListener.m_kOther.empty());
    EXPECT_EQ(kListener.m_kOther[0], 31);
    EXPECT_FALSE(Ui().IsOpen(pkPanel));
    EXPECT_TRUE(Ui().GetPopupList().empty());
}

// A tick entry differs from a plain one in that a click leaves the popup open. Its state can
// change by a click, by its box's notice or by an event that names its tag.
TEST_F(PopupTest, CheckEntryTogglesStaysOpenAndTakesTheGamesState)
{
    EXPECT_EQ(CreatePopupMenuLabel("fog", 0, 0, nullptr, nullptr, 0), nullptr); // no tick-box nodes
    // Added only after the failed call above: without these two nodes the tick entry cannot be
    // made. Both are 14 by 14, which gives the box its size.
    Scene().Add("ChrOlineChNor", 0, 0, 14, 14);
    Scene().Add("ChrOlineChClick", 0, 0, 14, 14);
    ChoiceListener kListener;
    StackPanelWin* pkPanel = CreateStackPanelWin(m_spPanelTex.get(), 5, 5, nullptr);
    PopupMenuCheckItem* pkCheck = CreatePopupMenuLabel("fog", 0, 0, nullptr, nullptr, 0);
    ASSERT_TRUE(pkPanel && pkCheck);
    // The box's 14 plus the text's three letters at 8 pixels each, 24, makes 38.
    EXPECT_EQ(pkCheck->GetWidth(), 14 + 24);
    // The notice sent further down must carry this id, or the entry would not take it as coming
    // from its own box.
    EXPECT_EQ(pkCheck->GetTickBox()->GetCommandId(), 100u);
    pkCheck->SetTag(9);
    pkCheck->SetOwner(&kListener);
    pkPanel->AddItem(pkCheck);
    Ui().OpenPopup(nullptr, pkPanel);

    pkCheck->OnClick();
    EXPECT_TRUE(pkCheck->IsTicked());
    EXPECT_TRUE(Ui().IsOpen(pkPanel));
    // The tick box's own notice counts as a click.
    pkCheck->DispatchEvent(UI_EVENT_NOTIFY, 100, 0);
    EXPECT_FALSE(pkCheck->IsTicked());
    // The direct click and the box's notice each report once, with the state after the toggle:
    // first 1, then 0.
    ASSERT_EQ(kListener.m_kChoices.size(), 2u);
    EXPECT_EQ(kListener.m_kChoices[0].m_uiTicked, 1u);
    EXPECT_EQ(kListener.m_kChoices[1].m_uiTicked, 0u);

    // Holds a tag and a tick state. The entry has tag 9, so a state for tag 8 must pass it by
    // although it asks for a tick; only the second one, for tag 9, sets it.
    PopupCheckState kOther{8, 1};
    pkCheck->OnEvent(PopupMenuEntry::kCheckKind, reinterpret_cast<uintptr_t>(&kOther), nullptr);
    EXPECT_FALSE(pkCheck->IsTicked());
    PopupCheckState kMine{9, 1};
    pkCheck->OnEvent(PopupMenuEntry::kCheckKind, reinterpret_cast<uintptr_t>(&kMine), nullptr);
    EXPECT_TRUE(pkCheck->IsTicked());
}

TEST_F(PopupTest, SubmenuOpensAtThePanelsRightEdge)
{
    StackPanelWin* pkPanel = CreateStackPanelWin(m_spPanelTex.get(), 5, 5, nullptr);
    StackPanelWin* pkSub = CreateStackPanelWin(m_spPanelTex.get(), 5, 5, nullptr);
    PopupSubmenuItem* pkItem = CreatePopupSubmenuItem("more", 0, 0, nullptr, nullptr, 0);
    ASSERT_TRUE(pkPanel && pkSub && pkItem);
    // Put first so that the submenu's entry does not sit at the top: it lands at y 5 + 12 + 4 =
    // 21, and the submenu has to open at 50 + 21 = 71.
    pkPanel->AddItem(Item("first"));
    pkPanel->AddItem(pkItem);
    pkPanel->Layout(0);
    // Done after Layout, which fixes the panel's width; the submenu's x is the panel's x plus that
    // width.
    pkPanel->SetPosition(100, 50);
    Ui().OpenPopup(nullptr, pkPanel);
    pkItem->SetSubmenu(pkSub);
    pkItem->OnClick();
    EXPECT_TRUE(Ui().IsOpen(pkSub));
    EXPECT_EQ(pkSub->GetX(), 100 + pkPanel->GetWidth());
    EXPECT_EQ(pkSub->GetY(), 50 + pkItem->GetY());
}

namespace
{
// Stands in for the state behind a panel and keeps the three words of each message in order, so a
// test can compare them with the notice it sent.
class RecordingState : public PgFrameWork
{
public:
    void OnFrameWorkMessage(uintptr_t uiA, uintptr_t uiB, uintptr_t uiC) override
    {
        m_kMessages.push_back({uiA, uiB, uiC});
    }
    std::vector<std::array<uintptr_t, 3>> m_kMessages;
};
} // namespace

TEST_F(PopupTest, PanelHandsEntryNoticesToItsStateAndClosesOnEscape)
{
    // Given to the panel as its last argument, which makes it the receiver of the notices that
    // come from the panel's entries.
    RecordingState kState;
    StackPanelWin* pkPanel = CreateStackPanelWin(m_spPanelTex.get(), 5, 5, &kState);
    ASSERT_NE(pkPanel, nullptr);
    // The notice's id and its argument arrive as the first two words of the message, 124 and 5.
    pkPanel->DispatchEvent(UI_EVENT_NOTIFY, 124, 5);
    ASSERT_EQ(kState.m_kMessages.size(), 1u);
    EXPECT_EQ(kState.m_kMessages[0][0], 124u);
    EXPECT_EQ(kState.m_kMessages[0][1], 5u);

    NiRefPtr<TestKeyboard> spKeyboard(new TestKeyboard());
    Ui().SetKeyboard(spKeyboard.get());
    Ui().OpenPopup(nullptr, pkPanel);
    // A frame with no key down comes first and must leave the panel open. That way the closing
    // after KeyDown can be put down to the key and not to the passing of a frame.
    Ui().Update(1.0f);
    Ui().ProcessEvents();
    EXPECT_TRUE(Ui().IsOpen(pkPanel));
    spKeyboard->KeyDown(1);
    Ui().Update(2.0f);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkPanel));
    // Taken off before the local reference to the keyboard ends.
    Ui().SetKeyboard(nullptr);
}

// Covers how ready entries are told apart, which ones are reused, and where their data lives: in
// the entry itself or in the shared text buffer.
TEST_F(PopupTest, ResolutionEntriesAndCountTexts)
{
    PopupMenuItem* pkSeven = GetResolutionMenu(7);
    PopupMenuItem* pkTwelve = GetResolutionMenu(12);
    ASSERT_TRUE(pkSeven && pkTwelve);
    EXPECT_STREQ(pkSeven->GetLabel()->GetText(), "1600x900(wide)");
    EXPECT_STREQ(pkTwelve->GetLabel()->GetText(), "1600x900(wide)");
    // Both rows show the same text, so only the command id tells them apart. It is 137 plus the
    // index: 137 + 7 = 144 and 137 + 12 = 149.
    EXPECT_EQ(pkSeven->GetCommandId(), 144u);
    EXPECT_EQ(pkTwelve->GetCommandId(), 149u);
    // Past the last row there is no entry, and the caller gets null.
    EXPECT_EQ(GetResolutionMenu(14), nullptr);
    PopupMenuItem* pkGraphic = GetGraphicOptionItem(2, "High", 7);
    ASSERT_NE(pkGraphic, nullptr);
    EXPECT_EQ(pkGraphic->GetCommandId(), 227u);
    // The value is looked up by the option's index, 2, and not by the entry's command id, 227.
    EXPECT_EQ(GetGraphicOptionValue(2), 7u);

    // Once-made entries come back with the new data; entries made anew replace the last one.
    PopupMenuItem* pkTag1 = GetPopupEntryTag1(11);
    ASSERT_NE(pkTag1, nullptr);
    EXPECT_EQ(pkTag1->GetCommandId(), 119u);
    EXPECT_EQ(pkTag1->GetEntryTag(), 1u);
    // The same entry comes back with 22 in place of 11, so a pointer kept from the first call now
    // shows the second call's data.
    EXPECT_EQ(GetPopupEntryTag1(22), pkTag1);
    EXPECT_EQ(pkTag1->GetCommandArg(), 22u);
    EXPECT_EQ(pkTag1->GetUserData(), 22u);
    PopupMenuItem* pkTag10 = GetPopupEntryTag10(5);
    ASSERT_NE(pkTag10, nullptr);
    // This entry carries its data as user data only; the command argument stays 0, unlike the tag
    // 1 entry, which puts it in both.
    EXPECT_EQ(pkTag10->GetCommandArg(), 0u);
    EXPECT_EQ(pkTag10->GetUserData(), 5u);
    PopupMenuItem* pkTag7 = GetPopupEntryTag7("Somebody");
    ASSERT_NE(pkTag7, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(pkTag7->GetUserData()), "Somebody");
    // The user data is the address of the shared buffer and not a copy of the name. A later call
    // that writes another text there changes what this entry points to.
    EXPECT_EQ(pkTag7->GetUserData(), reinterpret_cast<uintptr_t>(GetPopupSharedText()));
    // Without an action table the stick entry is labelled "Stick"; it is made once.
    PopupMenuItem* pkStick = GetStickMenuItem("Buddy");
    ASSERT_NE(pkStick, nullptr);
    EXPECT_EQ(pkStick->GetEntryTag(), 6u);
    EXPECT_EQ(pkStick->GetCommandId(), 0u);
    EXPECT_EQ(GetStickMenuItem("Other"), pkStick);
    // Reuse again: the second name replaces the first in the entry that already exists.
    EXPECT_STREQ(reinterpret_cast<const char*>(pkStick->GetCommandArg()), "Other");
    // Far longer than the shared buffer takes: of the 600 letters, 255 are left.
    const std::string kLong(600, 'n');
    GetPopupEntryTag1005(kLong.c_str());
    EXPECT_EQ(std::strlen(GetPopupSharedText()), 255u);
    // The flag picks the command, 185 for 1 and 216 for 0, while the tag is 1000 either way.
    EXPECT_EQ(GetPopupEntryTag1000(1)->GetCommandId(), 185u);
    EXPECT_EQ(GetPopupEntryTag1000(0)->GetCommandId(), 216u);
    EXPECT_EQ(GetPopupEntryTag1000(0)->GetEntryTag(), 1000u);

    ReleasePopupMenus();
    EXPECT_TRUE(Ui().IsAlive(pkSeven)); // kept by the cache
}

// Template texts are filled in by the program's own formatter. Conversions without an argument
// left, or of a kind it does not fill, must not read memory or write to it as printf would.
TEST_F(PopupTest, TemplateTextsAreNeverFormats)
{
    struct Case
    {
        const char* pcTemplate;
        const char* pcExpect;
    };
    char acOut[64];
    // Each template gets the single argument 1500. In the second row the first %s takes it, the
    // second %s and %x find none left and give nothing, and %n is copied as it stands. A lone % at
    // the end is copied too.
    const Case kCases[] = {
        {"%d gold", "1500 gold"},     {"%s %s %n %x", "1500  %n "},    {"100%%", "100%"},
        {"%5d|", " 1500|"},           {"no conversion", "no conversion"}, {"%", "%"},
    };
    for (const Case& k : kCases)
    {
        FormatTemplateText(acOut, sizeof(acOut), k.pcTemplate, {1500u});
        EXPECT_STREQ(acOut, k.pcExpect) << k.pcTemplate;
    }
    // A huge width keeps its first two digits (99) and the text is cut at the buffer.
    EXPECT_EQ(FormatTemplateText(acOut, sizeof(acOut), "%999999d", {1500u}), 63u);
    // At width 99 the number would be 95 blanks and then 1500. The 64-byte buffer holds 63
    // characters and the terminator, so the cut falls before the first digit.
    EXPECT_EQ(std::string(acOut), std::string(63, ' '));
    char acSmall[4];
    // The result is the count written, 3, and not the 7 characters the whole text would need.
    EXPECT_EQ(FormatTemplateText(acSmall, sizeof(acSmall), "%s!", {"abcdef"}), 3u);
    EXPECT_STREQ(acSmall, "abc");
}

namespace
{
// Holds the font in a function static, since the font source is a plain function pointer and
// cannot capture the test's own reference.
NiRefPtr<GlyphAtlasFont>& MenuTestFont()
{
    static NiRefPtr<GlyphAtlasFont> s_spFont;
    return s_spFont;
}
// Gives the same font for each number asked for, and null once the test has dropped its reference.
GlyphAtlasFont* MenuFontSource(uint32_t)
{
    return MenuTestFont().get();
}
} // namespace

// The entry lit under the pointer is the one whose letters are drawn there: a table of pointer
// positions over the drawn rows of a real font's labels (each label centres its line from the
// middle of its box down, so the letters lie below the entry's box).
TEST_F(PopupTest, TheRowLitAndChosenIsTheOneDrawnUnderThePointer)
{
    // Font and source must be in place before the first entry is made, because each label is
    // expected to have a real text control right after creation.
    MenuTestFont() = MakeTestFont(12);
    ASSERT_TRUE(MenuTestFont());
    SetUiFontSource(&MenuFontSource);
    SetUiTextMeasurer(nullptr, nullptr, nullptr);
    ChoiceListener kListener;
    StackPanelWin* pkPanel = CreateStackPanelWin(m_spPanelTex.get(), 5, 5, nullptr);
    ASSERT_NE(pkPanel, nullptr);
    const char* const apcTexts[] = {"Brenna", "Trade", "Invite to party", "Whisper"};
    std::vector<PopupMenuItem*> kItems;
    for (uint32_t i = 0; i < 4; ++i)
    {
        PopupMenuItem* pkItem = Item(apcTexts[i]);
        ASSERT_NE(pkItem, nullptr);
        ASSERT_NE(pkItem->GetLabel()->GetTextControl(), nullptr);
        // Tags count from 1, so the entry at index 2 reports tag 3 when it is chosen at the end.
        pkItem->SetTag(i + 1);
        pkItem->SetOwner(&kListener);
        ASSERT_TRUE(pkPanel->AddItem(pkItem));
        kItems.push_back(pkItem);
    }
    pkPanel->Layout(0);
    pkPanel->SetPosition(100, 200);
    Ui().OpenPopup(nullptr, pkPanel);
    // The pointer is at 0, 0, away from the panel at 100, 200, so no entry starts out lit.
    Frame(0, 0, false);

    // The screen rows of each entry's letters, from the quads its label's layout emitted.
    struct Rows
    {
        int32_t m_iFirst;
        int32_t m_iLast;
        int32_t m_iLeft;
    };
    std::vector<Rows> kDrawn;
    for (PopupMenuItem* pkItem : kItems)
    {
        UiTextElements* pkNode = pkItem->GetLabel()->GetTextControl()->GetTextNode();
        // Laid out anew so that the quads read next belong to the label's present text and place.
        pkNode->Relayout();
        const std::vector<EmittedQuad> kQuads = QuadsOf(*pkNode);
        ASSERT_FALSE(kQuads.empty());
        int32_t iX = 0;
        int32_t iY = 0;
        // Turns the control's own origin, 0, 0, into its place on the screen, in the same two
        // variables. The quads are relative to the control and need this offset.
        pkItem->GetLabel()->GetTextControl()->LocalToScreen(iX, iY);
        // Starts from the opposite extremes, so the first quad sets all three values whatever its
        // place.
        Rows kRows{INT32_MAX, INT32_MIN, INT32_MAX};
        for (const EmittedQuad& kQuad : kQuads)
        {
            kRows.m_iFirst = std::min(kRows.m_iFirst, iY + static_cast<int32_t>(kQuad.y));
            // The last row is inside the letters, hence the minus 1: a quad at y 10 with height 12
            // covers rows 10 to 21.
            kRows.m_iLast = std::max(kRows.m_iLast, iY + static_cast<int32_t>(kQuad.y + kQuad.h) - 1);
            kRows.m_iLeft = std::min(kRows.m_iLeft, iX + static_cast<int32_t>(kQuad.x));
        }
        kDrawn.push_back(kRows);
    }
    // The drawn rows do not overlap, and the later ones lie below the earlier ones' boxes (the
    // fault this table catches: the box under the letters was the next entry's).
    for (size_t i = 1; i < kDrawn.size(); ++i)
        ASSERT_GT(kDrawn[i].m_iFirst, kDrawn[i - 1].m_iLast);

    struct Case
    {
        const char* m_pcWhere;
        int32_t m_iX;
        int32_t m_iY;
        int m_iLit;  // index of the entry lit, -1 for none
    };
    std::vector<Case> kCases;
    for (size_t i = 0; i < kDrawn.size(); ++i)
    {
        // Two pixels in from the left edge, to be over the letters and not on their border.
        const int32_t iX = kDrawn[i].m_iLeft + 2;
        const int iEntry = static_cast<int>(i);
        kCases.push_back({"first line of letters", iX, kDrawn[i].m_iFirst, iEntry});
        kCases.push_back({"middle of the letters", iX, (kDrawn[i].m_iFirst + kDrawn[i].m_iLast) / 2, iEntry});
        kCases.push_back({"last line of the letter cells", iX, kDrawn[i].m_iLast, iEntry});
    }
    // One pixel inside the panel at 100, 200 and so within its 5-pixel corner, where no entry
    // lies.
    kCases.push_back({"panel corner, above every row", 101, 201, -1});
    kCases.push_back({"left of the panel", 90, (kDrawn[1].m_iFirst + kDrawn[1].m_iLast) / 2, -1});
    for (const Case& kCase : kCases)
    {
        Frame(kCase.m_iX, kCase.m_iY, false);
        // Compares both ways for each entry: the expected one must be lit and the others must not.
        // For -1 no index matches, so none may be lit.
        for (size_t i = 0; i < kItems.size(); ++i)
            EXPECT_EQ(kItems[i]->GetLook() == PgWinBut::LOOK_HOVER, static_cast<int>(i) == kCase.m_iLit)
                << kCase.m_pcWhere << " (" << kCase.m_iX << ", " << kCase.m_iY << "), entry " << i;
    }

    // A click on the middle of the third entry's letters chooses the third entry.
    const int32_t iY = (kDrawn[2].m_iFirst + kDrawn[2].m_iLast) / 2;
    Click(kDrawn[2].m_iLeft + 2, iY);
    ASSERT_EQ(kListener.m_kChoices.size(), 1u);
    EXPECT_EQ(kListener.m_kChoices[0].m_uiTag, 3u);
    EXPECT_FALSE(Ui().IsOpen(pkPanel));

    // The source is removed before the font is let go. The static would otherwise hold the font
    // beyond this test.
    SetUiFontSource(nullptr);
    MenuTestFont() = nullptr;
}

TEST_F(PopupTest, EntryTextTakesTheColourOfTheButtonsLook)
{
    struct Case
    {
        uint32_t uiLook;
        uint8_t aucColor[3];
    };
    // Hover green, pressed cyan, disabled keeps the last colour, normal white.
    const Case kCases[] = {
        {PgWinBut::LOOK_HOVER, {54, 255, 0}},
        {PgWinBut::LOOK_PRESSED, {0, 255, 204}},
        {PgWinBut::LOOK_DISABLED, {0, 255, 204}},
        {PgWinBut::LOOK_NORMAL, {255, 255, 255}},
    };
    PopupMenuItem* pkPlain = Item("plain");
    PopupSubmenuItem* pkSub = CreatePopupSubmenuItem("more", 0, 0, nullptr, nullptr, 0);
    ASSERT_TRUE(pkPlain && pkSub);
    // The cast gives both pointers one type, which the braced list needs; the submenu entry must
    // follow the same colours as the plain one.
    for (PopupMenuItem* pkEntry : {pkPlain, static_cast<PopupMenuItem*>(pkSub)})
        for (const Case& k : kCases)
        {
            // The states are set one after another on the same entry, so the order of the rows
            // matters: disabled expects 0, 255, 204 only because pressed came just before it.
            pkEntry->SetButtonState(k.uiLook);
            uint8_t aucColor[4] = {};
            pkEntry->GetLabel()->GetColor(aucColor[0], aucColor[1], aucColor[2], aucColor[3]);
            EXPECT_EQ(aucColor[0], k.aucColor[0]) << k.uiLook;
            EXPECT_EQ(aucColor[1], k.aucColor[1]) << k.uiLook;
            EXPECT_EQ(aucColor[2], k.aucColor[2]) << k.uiLook;
            EXPECT_EQ(aucColor[3], 255) << k.uiLook;
        }
}

TEST_F(PopupTest, CascadeEntriesShareOnePanelOfTheTwoModesAndStyleEntriesHaveNone)
{
    // The two loot-mode texts, written by the table writer.
    DataTableWriter kWriter(385);
    // The first column is the key an entry looks up, and the last is the text its label shows. The
    // two columns between them only fill the row.
    kWriter.AddRow(TableRowBuilder().PutU32(0xE54F4142u).PutText("None", 32).PutText("None", 32).PutTerminatedText("Free"));
    kWriter.AddRow(TableRowBuilder().PutU32(0x78A8A1CFu).PutText("None", 32).PutText("None", 32).PutTerminatedText("Turns"));
    const std::string kPath = ::testing::TempDir() + "popup_cascade_TextData.qzt";
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(TextData::Load(kPath.c_str()));
    // The file can go at once, as the entries made below must find their texts in the loaded
    // table.
    std::remove(kPath.c_str());
    Scene().m_kUiTextures[1] = m_spPanelTex; // the interface texture the shared panel is made of
    PopupSubmenuItem* pkFirst = GetCascadeSubmenuItem(0);
    PopupSubmenuItem* pkSecond = GetCascadeSubmenuItem(1);
    ASSERT_TRUE(pkFirst && pkSecond);
    // There are two modes, 0 and 1; another index gives null and no entry.
    EXPECT_EQ(GetCascadeSubmenuItem(2), nullptr);
    EXPECT_EQ(GetCascadeSubmenuItem(0), pkFirst); // made once
    StackPanelWin* pkPanel = pkFirst->GetSubmenu();
    ASSERT_NE(pkPanel, nullptr);
    EXPECT_EQ(pkSecond->GetSubmenu(), pkPanel);
    ASSERT_EQ(pkPanel->GetEntryCount(), 2u);
    EXPECT_EQ(pkPanel->GetListener(), nullptr);
    EXPECT_STREQ(pkFirst->GetLabel()->GetText(), "Free");
    // HasTag finds nothing on a hidden panel, so it has to be open for the two checks that follow.
    Ui().OpenPopup(nullptr, pkPanel);
    EXPECT_TRUE(pkPanel->HasTag(15));
    EXPECT_TRUE(pkPanel->HasTag(16));
    Ui().ClosePopups(nullptr);

    PopupSubmenuItem* pkStyle = GetSubmenuStyleItem(1);
    ASSERT_NE(pkStyle, nullptr);
    EXPECT_EQ(pkStyle->GetSubmenu(), nullptr);
    EXPECT_EQ(GetSubmenuStyleItem(1), pkStyle);
    EXPECT_EQ(GetSubmenuStyleItem(2), nullptr);
    // Index 1 takes the text of the second mode, the same as the cascade entries use, but opens no
    // submenu.
    EXPECT_STREQ(pkStyle->GetLabel()->GetText(), "Turns");
    // The menus go before the table that their texts were read from.
    ReleasePopupMenus();
    TextData::Release();
}

TEST_F(PopupTest, CountEntriesNameTheTwoRoundAmountsAndFormatTheRest)
{
    DataTableWriter kWriter(TextTableFile::kLayoutId);
    for (const auto& [uiKey, pcText] : {std::pair<uint32_t, const char*>{0xA5CAE523u, "A hundred thousand"},
                                        {0xDF1C7F5Au, "Two hundred thousand"},
                                        {0x51819BC5u, "%d gold"},
                                        {0x606EA4BDu, "%d each"}})
        ASSERT_TRUE(kWriter.AddRow(
            TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText)));
    const std::string kPath = ::testing::TempDir() + "popup_count_TextData2.qzt";
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(TextData2::Load(kPath.c_str()));
    std::remove(kPath.c_str());

    struct Case
    {
        uint32_t uiAmount;
        const char* pcText;
    };
    // Just 100000 and 200000 have a text of their own. 300000 is as round but falls to the "%d
    // gold" template, as 1500 does.
    for (const Case& k : {Case{100000, "A hundred thousand"}, Case{200000, "Two hundred thousand"},
                          Case{1500, "1500 gold"}, Case{300000, "300000 gold"}})
    {
        PopupMenuItem* pkItem = GetCountMenuItem(k.uiAmount);
        ASSERT_NE(pkItem, nullptr) << k.uiAmount;
        EXPECT_STREQ(pkItem->GetLabel()->GetText(), k.pcText) << k.uiAmount;
        EXPECT_EQ(pkItem->GetCommandId(), 124u);
        EXPECT_EQ(pkItem->GetEntryTag(), 0u);
        // The first entry is still held by pkItem, so a different pointer shows that the second
        // call did not reuse it.
        EXPECT_NE(GetCountMenuItem(k.uiAmount), pkItem); // a new entry at every call
    }
    PopupMenuItem* pkEach = GetCountMenuItem2(100);
    ASSERT_NE(pkEach, nullptr);
    // Uses the other template, "%d each", but carries the same command as the entries above.
    EXPECT_STREQ(pkEach->GetLabel()->GetText(), "100 each");
    EXPECT_EQ(pkEach->GetCommandId(), 124u);

    // The named entry: large font, the shared buffer as argument and user data.
    PopupMenuItem* pkNamed = GetNamedMenuItem("Rowan");
    ASSERT_NE(pkNamed, nullptr);
    EXPECT_EQ(pkNamed->GetLabel()->GetFont(), 1u);
    EXPECT_EQ(pkNamed->GetCommandId(), 0u);
    // Argument and user data are both the shared buffer's address, so the name is valid only until
    // another text is written there.
    EXPECT_EQ(pkNamed->GetCommandArg(), reinterpret_cast<uintptr_t>(GetPopupSharedText()));
    EXPECT_EQ(pkNamed->GetUserData(), reinterpret_cast<uintptr_t>(GetPopupSharedText()));
    EXPECT_STREQ(GetPopupSharedText(), "Rowan");
    ReleasePopupMenus();
    TextData2::Release();
}

TEST_F(PopupTest, AClickOnACheckEntryTicksItOnceWhetherOnTheBoxOrTheText)
{
    Scene().Add("ChrOlineChNor", 0, 0, 14, 14);
    Scene().Add("ChrOlineChClick", 0, 0, 14, 14);
    ChoiceListener kListener;
    StackPanelWin* pkPanel = CreateStackPanelWin(m_spPanelTex.get(), 5, 5, nullptr);
    PopupMenuCheckItem* pkCheck = CreatePopupMenuLabel("fog", 0, 0, nullptr, nullptr, 0);
    ASSERT_TRUE(pkPanel && pkCheck);
    pkCheck->SetOwner(&kListener);
    pkPanel->AddItem(pkCheck);
    pkPanel->Layout(0);
    pkPanel->SetPosition(100, 100);
    Ui().OpenPopup(nullptr, pkPanel);
    int32_t iBoxX = 0, iBoxY = 0;
    // Gives the screen place of the box's top left corner. The points are then the middle of the
    // 14-pixel box and a spot 8 pixels past its right edge, within the 24-pixel text.
    pkCheck->GetTickBox()->LocalToScreen(iBoxX, iBoxY);
    // The tick box, then the entry beside it: each click toggles the tick exactly once.
    const std::pair<int32_t, int32_t> kPoints[] = {{iBoxX + 7, iBoxY + 7}, {iBoxX + 14 + 8, iBoxY + 7}};
    bool bTicked = false;
    for (const auto& [iX, iY] : kPoints)
    {
        Frame(iX, iY, false);
        Click(iX, iY);
        // Lets any notice still waiting from the click arrive before the check. If box and entry
        // both acted on one click, the tick would flip twice and look unchanged.
        Ui().ProcessEvents();
        bTicked = !bTicked;
        EXPECT_EQ(pkCheck->IsTicked(), bTicked) << iX;
        EXPECT_TRUE(Ui().IsOpen(pkPanel));
    }
    // One report for each click, so a doubled toggle cannot hide behind a correct final state.
    EXPECT_EQ(kListener.m_kChoices.size(), 2u);
}

// Every entry function of the menus by its row: the text by its key (first or second table), the
// command id, the tag, and whether a second call gives the same entry (made once) or a new one.
TEST_F(PopupTest, EachMenuEntryCarriesItsTextCommandAndTagAndIsMadeOnceOrAnew)
{
    // One row per entry function. The function is stored as a callable because it is run twice,
    // the second time to see whether the same entry returns.
    struct Case
    {
        const char* pcName;
        std::function<PopupMenuItem*()> kMake;
        uint32_t uiKey;
        bool bSecondTable;
        uintptr_t uiCommand;
        uint32_t uiTag;
        bool bOnce;
    };
    const Case akCases[] = {
        {"tag 1", [] { return GetPopupEntryTag1(0); }, 0xF44C4B3Bu, false, 119, 1, true},
        {"tag 8", [] { return GetPopupEntryTag8(); }, 0x4E427E7Cu, false, 119, 8, true},
        {"tag 2", [] { return GetPopupEntryTag2(0); }, 0x353D9AAAu, false, 120, 2, true},
        {"common", [] { return GetCommonPopupMenu(); }, 0xDDE7EBEFu, false, 124, 9, true},
        {"tag 3", [] { return GetPopupEntryTag3(0); }, 0xF2D4CFE7u, false, 0, 3, true},
        {"tag 10", [] { return GetPopupEntryTag10(0); }, 0x2C517CA2u, false, 0, 10, true},
        {"tag 4", [] { return GetPopupEntryTag4(0); }, 0xC1DDF228u, false, 122, 4, true},
        {"tag 5", [] { return GetPopupEntryTag5(); }, 0x48423F8Bu, false, 123, 5, true},
        {"tag 7", [] { return GetPopupEntryTag7("x"); }, 0xBEEF0012u, false, 0, 7, true},
        {"tag 1005", [] { return GetPopupEntryTag1005("x"); }, 0xD937143Fu, false, 0, 1005, true},
        {"tag 1013", [] { return GetPopupEntryTag1013("x"); }, 0x4F9E7082u, true, 0, 1013, true},
        {"183", [] { return GetPopupEntry183(); }, 0x46424637u, true, 183, 0, false},
        {"tag 1000 flag 1", [] { return GetPopupEntryTag1000(1); }, 0x5599F7CBu, true, 185, 1000, false},
        {"tag 1000 flag 0", [] { return GetPopupEntryTag1000(0); }, 0x5599F7CBu, true, 216, 1000, false},
        {"186", [] { return GetPopupEntry186(); }, 0x666EEAB1u, true, 186, 0, false},
        {"187", [] { return GetPopupEntry187(); }, 0x48828BCDu, true, 187, 0, false},
    };
    // Each key's text names the key, in the table the entry must read it from.
    DataTableWriter kFirst(TextTableFile::kLayoutId);
    DataTableWriter kSecond(TextTableFile::kLayoutId);
    for (const Case& k : akCases)
    {
        // Table and key are both part of the text, so reading the wrong table or the wrong key
        // shows up. The tag 7 entry, for example, must read "first 3203334162", its key in
        // decimal.
        const std::string kText = std::string(k.bSecondTable ? "second " : "first ") + std::to_string(k.uiKey);
        // The two rows for tag 1000 share a key, so it is added twice with the same text, and the
        // writer must accept that.
        ASSERT_TRUE((k.bSecondTable ? kSecond : kFirst)
                        .AddRow(TableRowBuilder().PutU32(k.uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(kText)));
    }
    const std::string kFirstPath = ::testing::TempDir() + "popup_entries_TextData.qzt";
    const std::string kSecondPath = ::testing::TempDir() + "popup_entries_TextData2.qzt";
    ASSERT_TRUE(kFirst.WriteFile(kFirstPath.c_str()) && kSecond.WriteFile(kSecondPath.c_str()));
    // Both tables are loaded before any entry is made, since an entry made once takes its label at
    // that time.
    ASSERT_TRUE(TextData::Load(kFirstPath.c_str()) && TextData2::Load(kSecondPath.c_str()));
    std::remove(kFirstPath.c_str());
    std::remove(kSecondPath.c_str());

    for (const Case& k : akCases)
    {
        // Adds the row's name to the failures in this pass, which would otherwise not tell which
        // entry they concern.
        SCOPED_TRACE(k.pcName);
        PopupMenuItem* pkItem = k.kMake();
        ASSERT_NE(pkItem, nullptr);
        EXPECT_EQ(std::string(pkItem->GetLabel()->GetText()),
                  std::string(k.bSecondTable ? "second " : "first ") + std::to_string(k.uiKey));
        EXPECT_EQ(pkItem->GetCommandId(), k.uiCommand);
        EXPECT_EQ(pkItem->GetEntryTag(), k.uiTag);
        // The first entry is compared with a second call's result: equal for those made once,
        // different for those made anew.
        EXPECT_EQ(k.kMake() == pkItem, k.bOnce);
    }
    ReleasePopupMenus();
    TextData::Release();
    TextData2::Release();
}

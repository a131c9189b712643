// The chat line list: storing and splitting lines, the ring and the view that follows the newest
// line, filters, scrolling, the bottom-up layout with wrapping and colour tags carried across
// rows, hidden kinds, and the whisper click and the name menu.
#include "client/data/catalogue/ColorInfoTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/text/TaggedText.h"
#include "client/ui/text/UiTextElements.h"
#include "client/windows/chat/ChatLineCategory.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatRowFit.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <cctype>
#include <string>
#include <vector>

namespace chatlisttest
{
// A list 80 pixels wide (10 bytes a row) and 56 high: (56 + 8) / (12 + 4) = 4 rows, offset 0.
class ChatListTest : public WindowTest
{
protected:
    ChatLineListWin* MakeList(int32_t iCapacity, bool bWhisper = false, PgWin* pkParent = nullptr,
                              uint32_t uiWidth = 80)
    {
        ChatLineListWin* pkList = CreateChatLineListWin(0, 0, uiWidth, 56, 0, bWhisper, pkParent);
        EXPECT_NE(pkList, nullptr);
        if (pkList != nullptr)
        {
            pkList->SetCapacity(iCapacity);
            pkList->SetChatOwner(&m_kOwner);
        }
        return pkList;
    }
    static std::vector<std::string> Rows(const ChatLineListWin* pkList)
    {
        std::vector<std::string> kRows;
        for (uint32_t i = 0; i < pkList->VisibleRowCount(); ++i)
        {
            const char* pcText = pkList->GetRow(i)->GetText();
            kRows.push_back(pcText != nullptr ? pcText : "");
        }
        return kRows;
    }
    static std::vector<std::string> Stored(const ChatLineListWin* pkList)
    {
        std::vector<std::string> kLines;
        for (int32_t i = 0; i < pkList->GetCapacity(); ++i)
            kLines.push_back(pkList->GetLineText(i));
        return kLines;
    }
};

TEST_F(ChatListTest, TextIsSplitAtNewlinesIntoNonEmptyLines)
{
    struct Case
    {
        const char* pcText;
        std::vector<std::string> kLines;
    };
    const Case akCases[] = {
        {"one\n\ntwo", {"one", "two"}},
        {"\n", {}},
        {"\nonly\n", {"only"}},
        {"single", {"single"}},
        {"", {}},
    };
    for (const Case& kCase : akCases)
    {
        ChatLineListWin* pkList = MakeList(8);
        pkList->AddText(CHAT_LINE_OWN, kCase.pcText);
        ASSERT_EQ(pkList->GetStoredCount(), static_cast<int32_t>(kCase.kLines.size())) << kCase.pcText;
        for (size_t i = 0; i < kCase.kLines.size(); ++i)
            EXPECT_EQ(std::string(pkList->GetLineText(static_cast<int32_t>(i))), kCase.kLines[i]);
    }
}

TEST_F(ChatListTest, RingKeepsTheNewestLinesAndTheViewFollowsThem)
{
    ChatLineListWin* pkList = MakeList(3);
    EXPECT_EQ(Stored(pkList), (std::vector<std::string>{"  ", "  ", "  "}));
    pkList->AddText(CHAT_LINE_OWN, "a");
    EXPECT_EQ(pkList->GetScrollPos(), 0);
    pkList->AddText(CHAT_LINE_OWN, "b");
    pkList->AddText(CHAT_LINE_OWN, "c");
    // The write position wrapped: the view shows the last slot, which holds the newest line.
    EXPECT_EQ(pkList->GetWritePos(), 0);
    EXPECT_EQ(pkList->GetScrollPos(), -1);
    pkList->AddText(CHAT_LINE_OWN, "d");
    pkList->AddText(CHAT_LINE_OWN, "e");
    EXPECT_EQ(Stored(pkList), (std::vector<std::string>{"d", "e", "c"}));
    EXPECT_EQ(pkList->GetScrollPos(), 1);
    EXPECT_EQ(pkList->GetStoredCount(), 3);
}

TEST_F(ChatListTest, ScrolledUpViewStaysUntilTheRingWraps)
{
    ChatLineListWin* pkList = MakeList(10);
    for (const char* pcLine : {"1", "2", "3", "4", "5", "6"})
        pkList->AddText(CHAT_LINE_OWN, pcLine);
    ASSERT_EQ(pkList->GetScrollPos(), 5);
    ASSERT_TRUE(pkList->ScrollUp());  // six one-row lines over four rows
    EXPECT_EQ(pkList->GetScrollPos(), 4);
    pkList->AddText(CHAT_LINE_OWN, "7");
    EXPECT_EQ(pkList->GetScrollPos(), 4);
    for (const char* pcLine : {"8", "9", "10"})
        pkList->AddText(CHAT_LINE_OWN, pcLine);
    EXPECT_EQ(pkList->GetWritePos(), 0);
    EXPECT_EQ(pkList->GetScrollPos(), -1);
}

TEST_F(ChatListTest, ScrollingStopsAtBothEnds)
{
    ChatLineListWin* pkList = MakeList(10);
    for (const char* pcLine : {"1", "2", "3"})
        pkList->AddText(CHAT_LINE_OWN, pcLine);
    EXPECT_FALSE(pkList->ScrollDown());  // the newest line is at the bottom
    EXPECT_FALSE(pkList->ScrollUp());    // three lines fit the four rows
    for (const char* pcLine : {"4", "5", "6"})
        pkList->AddText(CHAT_LINE_OWN, pcLine);
    EXPECT_TRUE(pkList->ScrollUp());
    EXPECT_TRUE(pkList->ScrollUp());
    EXPECT_FALSE(pkList->ScrollUp());  // lines 1..4 fill the view; nothing older
    EXPECT_EQ(pkList->GetScrollPos(), 3);
    EXPECT_TRUE(pkList->ScrollDown());
    pkList->ScrollToNewest();
    EXPECT_EQ(pkList->GetScrollPos(), 5);
}

TEST_F(ChatListTest, FilterMaskDropsKindsButNeverSystemMessages)
{
    ChatLineListWin* pkList = MakeList(8);
    pkList->m_uiFilterMask = 0;
    pkList->AddFilteredText(CHAT_LINE_SHOUT, "shout");
    pkList->AddFilteredText(CHAT_LINE_SYSTEM, "system");
    pkList->m_uiFilterMask = CHAT_LINE_PARTY;
    pkList->AddFilteredText(CHAT_LINE_PARTY, "party");
    pkList->AddFilteredText(CHAT_LINE_GUILD, "guild");
    EXPECT_EQ(pkList->GetStoredCount(), 2);
    EXPECT_STREQ(pkList->GetLineText(0), "system");
    EXPECT_STREQ(pkList->GetLineText(1), "party");
}

TEST_F(ChatListTest, StoredLinesAndCopiesAreCutToTheirBuffers)
{
    ChatLineListWin* pkList = MakeList(4);
    const std::string kLong(700, 'x');
    pkList->AddChat(kLong.c_str());  // the copy keeps 511 bytes, one line of them stays
    EXPECT_EQ(std::string(pkList->GetLineText(0)), std::string(255, 'x'));
    pkList->AddLine(CHAT_LINE_OWN, "ab", 200);  // a length past the text's end reads no further
    EXPECT_STREQ(pkList->GetLineText(1), "ab");
    EXPECT_EQ(pkList->GetLineText(4), nullptr);
    EXPECT_EQ(pkList->GetLineText(-1), nullptr);
}

// The chat window's rings hold 1,500 lines each: their text pages are made as lines arrive, so an
// empty ring holds no text, and a slot not yet written reads as an empty slot wherever it lies.
TEST_F(ChatListTest, TextPagesAreMadeAsLinesArriveAndTheRingStillWraps)
{
    constexpr int32_t kCapacity = 1500;
    const size_t uiPage = static_cast<size_t>(ChatLineListWin::kPageLines) * ChatLineListWin::kLineBytes;
    ChatLineListWin* pkList = MakeList(kCapacity);
    EXPECT_EQ(pkList->GetHeldTextBytes(), 0u);
    EXPECT_STREQ(pkList->GetLineText(0), "  ");
    EXPECT_STREQ(pkList->GetLineText(kCapacity - 1), "  ");

    pkList->AddText(CHAT_LINE_OWN, "hello");
    EXPECT_EQ(pkList->GetHeldTextBytes(), uiPage);
    EXPECT_STREQ(pkList->GetLineText(0), "hello");
    EXPECT_STREQ(pkList->GetLineText(1), "  ");
    EXPECT_STREQ(pkList->GetLineText(static_cast<int32_t>(ChatLineListWin::kPageLines)), "  ");

    // The whole ring and two lines more: every page made, the oldest slots overwritten in order.
    for (int32_t i = 1; i < kCapacity + 2; ++i)
        pkList->AddText(CHAT_LINE_OWN, ("line " + std::to_string(i)).c_str());
    const size_t uiPages = (kCapacity + ChatLineListWin::kPageLines - 1) / ChatLineListWin::kPageLines;
    EXPECT_EQ(pkList->GetHeldTextBytes(), uiPages * uiPage);
    EXPECT_EQ(pkList->GetStoredCount(), kCapacity);
    EXPECT_EQ(pkList->GetWritePos(), 2);
    EXPECT_STREQ(pkList->GetLineText(0), "line 1500");
    EXPECT_STREQ(pkList->GetLineText(1), "line 1501");
    EXPECT_STREQ(pkList->GetLineText(2), "line 2");
    EXPECT_STREQ(pkList->GetLineText(kCapacity - 1), "line 1499");
    pkList->Update(0.0f);
    EXPECT_EQ(Rows(pkList), (std::vector<std::string>{"line 1498", "line 1499", "line 1500", "line 1501"}));
}

TEST_F(ChatListTest, RowsFillBottomUpWithWrappedLines)
{
    ChatLineListWin* pkList = MakeList(8);
    pkList->AddText(CHAT_LINE_OWN, "first");
    // Ten bytes fit; the eleventh ("d") is still taken because a blank follows it.
    pkList->AddText(CHAT_LINE_OWN, "hello world again");
    pkList->Update(0.0f);
    // Slots never written hold kind 0, the hidden kind by default, so they take no rows; the
    // walk comes round to the lines shown and ends.
    EXPECT_EQ(Rows(pkList), (std::vector<std::string>{"", "first", "hello world", " again"}));
}

TEST_F(ChatListTest, LineThatDoesNotFitAtTheTopIsNotShown)
{
    ChatLineListWin* pkList = MakeList(8);
    pkList->AddText(CHAT_LINE_OWN, "abcdefghijabcdefghijabcdefghij");  // three rows
    pkList->AddText(CHAT_LINE_OWN, "x");
    pkList->AddText(CHAT_LINE_OWN, "y");
    pkList->Update(0.0f);
    EXPECT_EQ(Rows(pkList), (std::vector<std::string>{"", "", "x", "y"}));
}

TEST_F(ChatListTest, ColourTagsCarryAcrossAWrapOnly)
{
    ChatLineListWin* pkList = MakeList(8);
    // The hidden opening "{color,red" (80 px) widens the first row to 20 bytes.
    pkList->AddText(CHAT_LINE_OWN, "{color,red,abcdefghijklmnop}");
    pkList->Update(0.0f);
    EXPECT_EQ(Rows(pkList), (std::vector<std::string>{"", "", "{color,red,abcdefghi", "{color,red,jklmnop}"}));

    char acPrefix[kColorTagPrefixSize];
    struct Case
    {
        const char* pcRow;
        bool bOpen;
        const char* pcPrefix;
    };
    const Case akCases[] = {
        {"{color,red,ab", true, "{color,red,"},
        {"{color,red,ab} cd", false, ""},
        {"{color,red,ab}{color,blue,cd", false, ""},
        {"x {color,blue,cd", true, "{color,blue,"},
        {"{color,red", false, ""},
        {"plain", false, ""},
    };
    for (const Case& kCase : akCases)
    {
        acPrefix[0] = '\0';
        EXPECT_EQ(FindOpenColorTag(kCase.pcRow, acPrefix), kCase.bOpen) << kCase.pcRow;
        if (kCase.bOpen)
        {
            EXPECT_STREQ(acPrefix, kCase.pcPrefix) << kCase.pcRow;
        }
    }
    // A colour name longer than 127 bytes is not a tag.
    const std::string kLongName = "{color," + std::string(200, 'r') + ",ab";
    EXPECT_FALSE(FindOpenColorTag(kLongName.c_str(), acPrefix));
    EXPECT_EQ(MeasureColorTagPrefix(0, kLongName.c_str()), 0);
    EXPECT_EQ(MeasureColorTagPrefix(0, "ab{color,blue,x}"), 11 * 8);
}

namespace chatlisttest
{
// What a row draws as the toolkit's text reads it, each row on its own: its visible characters,
// those inside a recognised colour tag in capitals.
std::string Drawn(const char* pcRow)
{
    std::string kOut;
    bool bColorSeen = false;
    bool bColored = false;
    for (const char* p = pcRow; *p != '\0';)
    {
        if (*p == '{')
        {
            const ColorTagRead kTag = ReadColorTag(p, bColorSeen);
            if (kTag.m_eKind == ColorTagRead::COLOR)
                bColored = bColorSeen = true;
            else
                kOut += '{';
            p = kTag.m_pcNext;
            continue;
        }
        if (*p == '}' && bColorSeen)
            bColored = false;
        else
            kOut += bColored ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
        ++p;
    }
    return kOut;
}
} // namespace chatlisttest

TEST_F(ChatListTest, EveryWrapOfAColouredSpanKeepsItsColourOnTheNextRows)
{
    // A coloured span after lead-ins of every length up to a row, so that the wraps (ten bytes a
    // row, the hidden opening widening a row that holds it) fall on every byte of the opening
    // "{color,red," and inside the span: every row shows the span's characters coloured and no
    // part of the tag.
    for (size_t uiLead = 0; uiLead <= 12; ++uiLead)
    {
        SCOPED_TRACE(uiLead);
        ChatLineListWin* pkList = CreateChatLineListWin(0, 0, 80, 200, 0, false, nullptr);
        ASSERT_NE(pkList, nullptr);
        pkList->SetCapacity(2);
        pkList->SetChatOwner(&m_kOwner);
        const std::string kLead(uiLead, 'x');
        pkList->AddText(CHAT_LINE_OWN, (kLead + "{color,red,abcd efgh ijklmnopq}tail").c_str());
        pkList->Update(0.0f);
        std::string kDrawn;
        std::string kRows;
        for (const std::string& kRow : Rows(pkList))
        {
            kDrawn += chatlisttest::Drawn(kRow.c_str());
            kRows += "[" + kRow + "]";
        }
        EXPECT_EQ(kDrawn, kLead + "ABCD EFGH IJKLMNOPQtail") << kRows;
    }
}

TEST_F(ChatListTest, FittingNeverSplitsADoubleByteCharacter)
{
    // Four two-byte characters (16 px each) in 40 px: two fit, the third would exceed.
    const std::string kHan = kHanText + kGeulText + kGaText + kHanText;
    EXPECT_EQ(FitChatRow(0, kHan.c_str(), 40), 4u);
    EXPECT_EQ(FitChatRow(0, "abc", 0), 1u);  // a row takes one character at least
    EXPECT_EQ(FitChatRow(0, "", 80), 0u);
    EXPECT_EQ(FitChatRow(0, nullptr, 80), 0u);
}

TEST_F(ChatListTest, HiddenKindIsSkippedUntilShownInYellow)
{
    // Seven slots: the walk up from the newest line meets the write position after slot 0.
    ChatLineListWin* pkList = MakeList(7);
    pkList->m_uiHiddenCategory = CHAT_LINE_SPAM;
    pkList->AddText(CHAT_LINE_OWN, "1");
    pkList->AddText(CHAT_LINE_OWN, "2");
    pkList->AddText(CHAT_LINE_OWN, "3");
    pkList->AddText(CHAT_LINE_OWN, "4");
    pkList->AddText(CHAT_LINE_SPAM, "s1");
    pkList->AddText(CHAT_LINE_SPAM, "s2");
    pkList->Update(0.0f);
    EXPECT_EQ(Rows(pkList), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(pkList->ScrollUp());  // the hidden lines take no rows
    pkList->m_ucShowHidden = 1;
    pkList->Update(0.0f);
    EXPECT_EQ(Rows(pkList), (std::vector<std::string>{"3", "4", "s1", "s2"}));
    const NiColorRGBA& kColor = pkList->GetRow(3)->GetColor();
    EXPECT_EQ(kColor.r, 1.0f);
    EXPECT_EQ(kColor.g, 1.0f);
    EXPECT_EQ(kColor.b, 0.0f);
    EXPECT_TRUE(pkList->ScrollUp());
}

class ChatParentWin : public PgWin, public ChatListParent
{
public:
    void SetWhisperTarget(bool bSwitch) override { m_kCalls.push_back(bSwitch); }
    std::vector<bool> m_kCalls;
};

TEST_F(ChatListTest, LeftClickOnABracketedNameOpensAWhisper)
{
    ChatLineListWin* pkList = MakeList(8, true);
    pkList->AddText(CHAT_LINE_OTHER, "[Ann] : hi");
    pkList->AddText(CHAT_LINE_OTHER, "[A] : short");  // rows 2 and 3
    pkList->Update(0.0f);
    Ui().SetPointer(5, 34);  // row 2 spans 28..40: "[A] : shor"
    pkList->OnEvent(UI_RAW_LEFT_PRESSED, 0, pkList);
    EXPECT_TRUE(m_kOwner.m_kWhisperInputs.empty());  // one character between the brackets
    Ui().SetPointer(5, 18);  // row 1: "[Ann] : hi"
    pkList->OnEvent(UI_RAW_LEFT_PRESSED, 0, pkList);
    EXPECT_EQ(m_kOwner.m_kWhisperInputs, (std::vector<std::string>{"/w Ann"}));
    EXPECT_EQ(m_kOwner.m_iClicksConsumed, 1);
}

TEST_F(ChatListTest, RightClickOpensTheNameMenuOfTheLastWord)
{
    ChatParentWin* pkParent =
        CreateWindowOf<ChatParentWin>([](ChatParentWin& k) { return k.Create(0, 0, 200, 200, nullptr, nullptr, 0); });
    ASSERT_NE(pkParent, nullptr);
    ChatLineListWin* pkList = MakeList(8, true, pkParent, 400);
    pkList->AddText(CHAT_LINE_OTHER, "[Me] : mine");
    pkList->AddText(CHAT_LINE_OTHER, "[Guild Bob] : hi");
    pkList->Update(0.0f);

    Ui().SetPointer(5, 50);
    pkList->OnEvent(UI_RAW_RIGHT_PRESSED, 0, pkList);
    EXPECT_EQ(m_kOwner.m_kTarget, "Bob");
    EXPECT_STREQ(pkList->GetClickedName(), "Bob");
    EXPECT_EQ(pkParent->m_kCalls, (std::vector<bool>{false}));
    ASSERT_NE(pkList->GetNameMenu(), nullptr);
    EXPECT_TRUE(Ui().IsOpen(pkList->GetNameMenu()));
    // Title, whisper, friend, party, block, report, close.
    EXPECT_EQ(pkList->GetNameMenu()->GetEntryCount(), 7u);

    PopupChoice kFriend{ChatLineListWin::MENU_ADD_FRIEND, 0, 0};
    pkList->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kFriend), nullptr);
    PopupChoice kWhisper{ChatLineListWin::MENU_WHISPER, 0, 0};
    pkList->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kWhisper), nullptr);
    EXPECT_EQ(m_kOwner.m_kRequests, (std::vector<std::string>{"friend Bob"}));
    EXPECT_EQ(pkParent->m_kCalls, (std::vector<bool>{false, true}));

    // The player's own name opens no menu; a disabled name menu none either.
    Ui().CloseWindow(pkList->GetNameMenu());
    Ui().SetPointer(5, 34);
    pkList->OnEvent(UI_RAW_RIGHT_PRESSED, 0, pkList);
    EXPECT_FALSE(Ui().IsOpen(pkList->GetNameMenu()));
    pkList->SetNameMenuDisabled(true);
    Ui().SetPointer(5, 50);
    EXPECT_FALSE(pkList->PickNameAtMouse());
}

TEST_F(ChatListTest, PressesOverTheListReachItsHandlerThroughTheToolkitsMouseHandlingOnce)
{
    ChatParentWin* pkParent =
        CreateWindowOf<ChatParentWin>([](ChatParentWin& k) { return k.Create(0, 0, 200, 200, nullptr, nullptr, 0); });
    ASSERT_NE(pkParent, nullptr);
    ChatLineListWin* pkList = MakeList(8, true, pkParent, 400);
    ASSERT_NE(pkList, nullptr);
    pkList->AddText(CHAT_LINE_OTHER, "[Ann] : hi");
    pkList->AddText(CHAT_LINE_OTHER, "[Guild Bob] : hi");
    pkList->Update(0.0f);
    ASSERT_TRUE(Ui().OpenWindow(pkParent));

    // A left click (press frame, release frame) on a row: one whisper, one consumed click.
    Click(5, 34);  // row 2 spans 28..40: Ann's line
    EXPECT_EQ(m_kOwner.m_kWhisperInputs, (std::vector<std::string>{"/w Ann"}));
    EXPECT_EQ(m_kOwner.m_iClicksConsumed, 1);
    Click(5, 50);  // row 3: Bob's line
    EXPECT_EQ(m_kOwner.m_kWhisperInputs, (std::vector<std::string>{"/w Ann", "/w Guild Bob"}));
    EXPECT_EQ(m_kOwner.m_iClicksConsumed, 2);

    // A right press on Bob's row opens the name menu; its release does nothing more.
    Frame(5, 50, false, true);
    EXPECT_EQ(m_kOwner.m_kTarget, "Bob");
    ASSERT_NE(pkList->GetNameMenu(), nullptr);
    EXPECT_TRUE(Ui().IsOpen(pkList->GetNameMenu()));
    Frame(5, 50, false, false);
    EXPECT_EQ(pkParent->m_kCalls, (std::vector<bool>{false}));

    // A press that reaches the list from a window inside it (its name menu) is that window's, not
    // a press on a row.
    const int32_t aiPointer[2] = {5, 34};
    Ui().SetPointer(5, 34);
    pkList->OnEvent(UI_RAW_LEFT_PRESSED, reinterpret_cast<uintptr_t>(aiPointer), pkList->GetNameMenu());
    pkList->OnEvent(UI_RAW_RIGHT_PRESSED, reinterpret_cast<uintptr_t>(aiPointer), pkList->GetNameMenu());
    EXPECT_EQ(m_kOwner.m_kWhisperInputs.size(), 2u);
    EXPECT_EQ(m_kOwner.m_kTarget, "Bob") << "Ann's row picked no name";
}

TEST_F(ChatListTest, OperatorMenuAndLongNamesAreBounded)
{
    ChatParentWin* pkParent =
        CreateWindowOf<ChatParentWin>([](ChatParentWin& k) { return k.Create(0, 0, 200, 200, nullptr, nullptr, 0); });
    ChatLineListWin* pkList = MakeList(4, true, pkParent, 400);
    ASSERT_NE(pkList, nullptr);
    m_kOwner.m_bOperator = true;
    const std::string kLine = "[" + std::string(30, 'N') + "] : hello";
    pkList->AddText(CHAT_LINE_OTHER, kLine.c_str());
    pkList->Update(0.0f);
    Ui().SetPointer(5, 50);
    pkList->OnEvent(UI_RAW_RIGHT_PRESSED, 0, pkList);
    EXPECT_EQ(std::string(pkList->GetClickedName()), std::string(16, 'N'));
    // Title, whisper, friend, party, block, three operator entries, close.
    EXPECT_EQ(pkList->GetNameMenu()->GetEntryCount(), 9u);
    PopupChoice kFind{ChatLineListWin::MENU_OPERATOR_FIND, 0, 0};
    pkList->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kFind), nullptr);
    EXPECT_EQ(m_kOwner.m_kRequests, (std::vector<std::string>{"chat &pfind " + std::string(16, 'N')}));
}
TEST_F(ChatListTest, KindsTakeTheirPaletteColours)
{
    uint8_t ucR = 0;
    uint8_t ucG = 0;
    uint8_t ucB = 0;
    // Without the palette: magenta for the kinds that have a row, nothing for the others.
    ASSERT_TRUE(GetChatLineColor(CHAT_LINE_WHISPER, ucR, ucG, ucB));
    EXPECT_EQ((std::vector<uint8_t>{ucR, ucG, ucB}), (std::vector<uint8_t>{255, 0, 255}));
    EXPECT_FALSE(GetChatLineColor(3, ucR, ucG, ucB));
    DataTableWriter kWriter(ColorInfoTable::kLayoutId);
    for (uint32_t i = 0; i < ColorInfoTable::kColorCount; ++i)
        ASSERT_TRUE(kWriter.AddRow(TableRowBuilder()
                                       .PutU32(i)
                                       .PutU8(static_cast<uint8_t>(i))
                                       .PutU8(static_cast<uint8_t>(100 + i))
                                       .PutU8(static_cast<uint8_t>(200 - i))
                                       .PutZeros(37)));
    const std::string kPath = os::WithTrailingSeparator(m_kDir) + "ColorInfo.qzt";
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(ColorInfoTable::Load(kPath.c_str()));
    struct Case
    {
        uint32_t uiCategory;
        uint8_t ucRow;
    };
    const Case akCases[] = {{CHAT_LINE_OWN, 27},    {CHAT_LINE_WHISPER, 30},          {CHAT_LINE_OTHER, 28},
                            {CHAT_LINE_NOTICE, 35}, {CHAT_LINE_FLAGGED_WHISPER, 40}, {CHAT_LINE_GENERAL_NOTICE, 53},
                            {CHAT_LINE_FORMATTED_SYSTEM, 14}};
    for (const Case& kCase : akCases)
    {
        ASSERT_TRUE(GetChatLineColor(kCase.uiCategory, ucR, ucG, ucB));
        EXPECT_EQ((std::vector<uint8_t>{ucR, ucG, ucB}),
                  (std::vector<uint8_t>{kCase.ucRow, uint8_t(100 + kCase.ucRow), uint8_t(200 - kCase.ucRow)}))
            << kCase.uiCategory;
    }
    ASSERT_TRUE(GetChatLineColor(CHAT_LINE_SPAM, ucR, ucG, ucB));
    EXPECT_EQ((std::vector<uint8_t>{ucR, ucG, ucB}), (std::vector<uint8_t>{255, 255, 0}));
    ColorInfoTable::Release();
}
}  // namespace chatlisttest

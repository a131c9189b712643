// The two chat display windows built from the sample chat scene: their controls, ids and texts,
// failure on missing nodes, the emote menu, fading, held scrolling, channels and filters of the
// chat output window; tabs, input and whisper rules, and the spam filter of the tabbed window.
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/text/TextLookup.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/tests/UiCompositeSupport.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/chat/ChatLineCategory.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/ByteReader.h"
#include "platform/window/TextInput.h"
#include "platform/window/WindowMessages.h"

#include <map>
#include <string>
#include <vector>

namespace chatwintest
{
class RecordingSink : public PgEventSink
{
public:
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == ChatDisplayWin::kReportTextEvent)
            m_kTexts.push_back(reinterpret_cast<const char*>(uiData));
    }
    std::vector<std::string> m_kTexts;
};

class ChatWinTest : public WindowTest
{
protected:
    ChatDisplayWin* MakeWin1()
    {
        return CreateBuiltWindow<ChatDisplayWin>(
            [&](ChatDisplayWin& kWin) { return kWin.BuildWindow(&m_kSink, &m_kOwner); });
    }
    ChatDisplayWin2* MakeWin2() { return CreateChatDisplayWin2(&m_kSink, &m_kOwner); }
    static std::vector<std::string> Lines(const ChatLineListWin* pkList)
    {
        std::vector<std::string> kLines;
        for (int32_t i = 0; i < pkList->GetStoredCount(); ++i)
            kLines.push_back(pkList->GetLineText(i));
        return kLines;
    }
    // Submits a line as if Enter was pressed in the window's input line.
    static void Submit(ChatDisplayWin2* pkWin, const char* pcText)
    {
        pkWin->GetInput()->GetBridge()->SetEnteredText(pcText);
        pkWin->OnEvent4(1, 0);
    }
    static std::string TextOf(const PgWinText* pkText)
    {
        const char* pcText = pkText != nullptr ? pkText->GetText() : nullptr;
        return pcText != nullptr ? pcText : "";
    }
    RecordingSink m_kSink;
};

TEST_F(ChatWinTest, TabbedWindowBuildsItsControlsIdsAndTexts)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_STREQ(pkWin->GetName(), "ChatDisplayWin2");
    EXPECT_FALSE(pkWin->IsVisible());
    EXPECT_FALSE(pkWin->IsMovable());
    EXPECT_EQ(pkWin->GetDefaultPanelWidth(), 350);
    EXPECT_EQ(pkWin->GetDefaultPanelHeight(), 110);
    ASSERT_NE(pkWin->GetBackground(), nullptr);
    EXPECT_EQ(pkWin->GetBackground()->GetX(), 20);
    EXPECT_EQ(pkWin->GetBackground()->GetY(), 40);
    for (uint32_t uiTab = 0; uiTab < ChatDisplayWin2::kTabCount; ++uiTab)
    {
        ChatLineListWin* pkList = pkWin->GetList(uiTab);
        ASSERT_NE(pkList, nullptr);
        EXPECT_EQ(pkList->GetCapacity(), 1500);
        EXPECT_EQ(pkList->m_uiHiddenCategory, 0x6000u);
        EXPECT_TRUE(pkList->HasLeftClickWhisper());
        EXPECT_EQ(pkList->IsVisible(), uiTab == 0);
        EXPECT_EQ(pkList->GetWidth(), 350 - 14);
        ASSERT_NE(pkWin->GetFilterMenu(uiTab), nullptr);
        EXPECT_EQ(pkWin->GetFilterMenu(uiTab)->GetEntryCount(), 6u);
    }
    EXPECT_EQ(pkWin->GetList(0)->m_ucSpamCheck, 1);
    EXPECT_EQ(pkWin->GetList(0)->m_ucShowHidden, 0);
    EXPECT_EQ(pkWin->SpamThresholdPercent(), 55);
    // Tab buttons "Tab01".."Tab05" carry commands 20..24; button 5 is the general tab.
    const uintptr_t auiTabCommands[] = {24, 20, 21, 22, 23};
    for (uint32_t uiTab = 0; uiTab < ChatDisplayWin2::kTabCount; ++uiTab)
    {
        ASSERT_NE(pkWin->GetTabButton(uiTab), nullptr);
        EXPECT_EQ(pkWin->GetTabButton(uiTab)->GetCommandId(), auiTabCommands[uiTab]);
    }
    const char* const apcShortcuts[] = {"", "/w", "/s", "/p", "/g", "/", "/r", "", "/a"};
    for (uint32_t i = 0; i < ChatDisplayWin2::kCommandButtonCount; ++i)
    {
        ASSERT_NE(pkWin->GetCommandButton(i), nullptr) << i;
        EXPECT_EQ(pkWin->GetCommandButton(i)->GetCommandId(), 11u + i);
        EXPECT_FALSE(pkWin->GetCommandButton(i)->IsVisible());
        EXPECT_EQ(TextOf(pkWin->GetCommandText(i)), apcShortcuts[i]) << i;
    }
    // The reply command keeps a tooltip text but no tooltip window.
    EXPECT_STREQ(pkWin->GetCommandButton(6)->GetTooltipText(), "/r ()");
    EXPECT_EQ(pkWin->GetCommandButton(6)->GetTooltipWindow(), nullptr);
    EXPECT_STREQ(pkWin->GetCommandButton(8)->GetTooltipText(), "/a ()");
    ASSERT_NE(pkWin->GetLockToggle(), nullptr);
    EXPECT_EQ(pkWin->GetLockToggle()->GetCommandId(), 25u);
    ASSERT_NE(pkWin->GetBlockListButton(), nullptr);
    EXPECT_EQ(pkWin->GetBlockListButton()->GetCommandId(), 26u);
    ASSERT_NE(pkWin->GetRecentButton(), nullptr);
    EXPECT_EQ(pkWin->GetRecentButton()->GetCommandId(), 3u);
    ASSERT_NE(pkWin->GetSpamSlider(), nullptr);
    EXPECT_EQ(pkWin->GetSpamSlider()->m_uiCommandId, 29u);
    EXPECT_EQ(pkWin->GetSpamSlider()->m_uiCount, 11u);
    EXPECT_STREQ(pkWin->GetSpamMarker()->GetTooltipText(), "9");
    EXPECT_FALSE(pkWin->IsSpamPanelShown());
    ASSERT_NE(pkWin->GetInput(), nullptr);
    ASSERT_NE(pkWin->GetWhisperNameBox(), nullptr);
    EXPECT_FALSE(pkWin->IsInputPanelShown());
}

TEST_F(ChatWinTest, OutputWindowBuildsItsControlsIdsAndTexts)
{
    ChatDisplayWin* pkWin = MakeWin1();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_STREQ(pkWin->GetName(), "ChatDisplayWin");
    EXPECT_EQ(pkWin->GetY(), static_cast<int32_t>(0.8f * 480));
    EXPECT_EQ(pkWin->GetCurrentList(), pkWin->GetList(0));
    EXPECT_TRUE(pkWin->GetList(0)->IsNameMenuDisabled());
    EXPECT_FALSE(pkWin->GetList(0)->HasLeftClickWhisper());
    const char* const apcShortcuts[] = {"", "/w", "/s", "/p", "/g", "/", "/r", ""};
    for (uint32_t i = 0; i < ChatDisplayWin::kCommandButtonCount; ++i)
    {
        ASSERT_NE(pkWin->GetCommandButton(i), nullptr);
        EXPECT_EQ(pkWin->GetCommandButton(i)->GetCommandId(), 11u + i);
        EXPECT_EQ(TextOf(pkWin->GetCommandText(i)), apcShortcuts[i]);
    }
    // The reply tooltip is the fixed code-page text, and shows no tooltip window.
    EXPECT_STREQ(pkWin->GetCommandButton(6)->GetTooltipText(), "/r (\xB4\xEB\xC8\xAD\xB3\xBB\xBF\xEB)");
    EXPECT_EQ(pkWin->GetCommandButton(6)->GetTooltipWindow(), nullptr);
    ASSERT_NE(pkWin->GetChannelButton(), nullptr);
    EXPECT_EQ(pkWin->GetChannelButton()->GetCommandId(), 3u);
    EXPECT_EQ(pkWin->GetLockToggle()->GetCommandId(), 19u);
    EXPECT_EQ(pkWin->GetFilterMenu()->GetEntryCount(), 4u);
    EXPECT_EQ(pkWin->GetChannelMenu()->GetEntryCount(), 3u);
    EXPECT_FALSE(pkWin->GetCommandPanel()->IsVisible());
}

// The chat background of both windows: sized to "ChaBox", not movable but resizable, visible and
// taking no input; at least 100 (output window) or 400 (tabbed window) wide and at most 800, from
// 4 lines + 8 to 40 lines + 88 high in font 0's line height.
TEST_F(ChatWinTest, TheChatBackgroundsResizeWithinTheirWindowsLimits)
{
    const int32_t iLine = static_cast<int32_t>(GetUiFontHeight(0));
    ASSERT_GT(iLine, 0);
    ChatDisplayWin* pkWin1 = MakeWin1();
    ChatDisplayWin2* pkWin2 = MakeWin2();
    ASSERT_NE(pkWin1, nullptr);
    ASSERT_NE(pkWin2, nullptr);
    const struct
    {
        const char* pcWindow;
        PgWinSizableFrame* pkBackground;
        int32_t iMinWidth;
    } akCases[] = {{"output", pkWin1->GetBackground(), 100}, {"tabbed", pkWin2->GetBackground(), 400}};
    for (const auto& k : akCases)
    {
        SCOPED_TRACE(k.pcWindow);
        ASSERT_NE(k.pkBackground, nullptr);
        EXPECT_EQ(k.pkBackground->GetWidth(), 350);
        EXPECT_EQ(k.pkBackground->GetHeight(), 110);
        EXPECT_FALSE(k.pkBackground->IsMovable());
        EXPECT_TRUE(k.pkBackground->IsResizable());
        EXPECT_TRUE(k.pkBackground->IsVisible());
        EXPECT_FALSE(k.pkBackground->IsEnabled());
        EXPECT_EQ(k.pkBackground->GetMinWidth(), k.iMinWidth);
        EXPECT_EQ(k.pkBackground->GetMaxWidth(), 800);
        EXPECT_EQ(k.pkBackground->GetMinHeight(), 4 * iLine + 8);
        EXPECT_EQ(k.pkBackground->GetMaxHeight(), 40 * iLine + 88);
    }
}

TEST_F(ChatWinTest, MissingNodesFailTheBuildsAndLeaveNothingRegistered)
{
    struct Case
    {
        const char* pcMissing;
        bool bWin1Fails;
    };
    const Case akCases[] = {
        {"ChaMsgView", true}, {"CharNameEdit", false}, {"ChatCommandPanel", true}, {"ChaBox", true},
        {"Panel", false},     {"Frame", true},
    };
    for (const Case& kCase : akCases)
    {
        WriteChatSceneWithout({kCase.pcMissing});
        const size_t uiBefore = Ui().GetLiveCount();
        ChatDisplayWin* pkWin1 = MakeWin1();
        EXPECT_EQ(pkWin1 == nullptr, kCase.bWin1Fails) << kCase.pcMissing;
        if (pkWin1 != nullptr)
            Ui().DestroyWindow(pkWin1);
        const bool bWin2Fails = std::string(kCase.pcMissing) != "Frame";
        EXPECT_EQ(MakeWin2() == nullptr, bWin2Fails) << kCase.pcMissing;
        if (bWin2Fails)
            EXPECT_EQ(Ui().GetLiveCount(), uiBefore) << kCase.pcMissing;
    }
}

TEST_F(ChatWinTest, EmoteMenuTakesAtMostSeventeenQualifyingActions)
{
    DataTableWriter kWriter(ActionViewInfoTable::kLayoutId);
    for (uint32_t i = 0; i < 22; ++i)
    {
        // Rows 3 and 5 are not emotes: a linked view, a type other than 1.
        TableRowBuilder kRow;
        kRow.PutU8(static_cast<uint8_t>(i)).PutText("act" + std::to_string(i), 32).PutText("Emote " + std::to_string(i), 32);
        kRow.PutU16(i == 3 ? 7 : 0xFFFF).PutZeros(34).PutU32(i == 5 ? 2 : 1).PutZeros(8);
        ASSERT_TRUE(kWriter.AddRow(kRow));
    }
    const std::string kPath = os::WithTrailingSeparator(m_kDir) + "ActionViewInfo.qzt";
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(ActionViewInfoTable::Load(kPath.c_str()));
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    StackPanelWin* pkMenu = pkWin->GetEmoteMenu();
    ASSERT_EQ(pkMenu->GetEntryCount(), 17u);
    EXPECT_EQ(pkMenu->GetEntry(0)->GetEntryTag(), 59u);
    EXPECT_EQ(pkMenu->GetEntry(16)->GetEntryTag(), 75u);
    EXPECT_STREQ(static_cast<PopupMenuItem*>(pkMenu->GetEntry(3))->GetLabel()->GetText(), "Emote 4");
    // An emote entry plays the action of its button.
    PopupChoice kChoice{61, 0, 0};
    pkWin->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kChoice), nullptr);
    EXPECT_EQ(m_kOwner.m_kRequests, (std::vector<std::string>{"action 2"}));
    ActionViewInfoTable::Release();
}

TEST_F(ChatWinTest, BackgroundFadesOutInHalfASecondAndBackAfterTheHoverDelay)
{
    ChatDisplayWin* pkWin = MakeWin1();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    const int32_t iOverX = pkWin->GetX() + 100;
    const int32_t iOverY = pkWin->GetY() + 100;
    float fNow = 100.0f;
    auto Step = [&](int32_t iX, int32_t iY) {
        fNow += 0.25f;
        SetTestWindowClock(fNow, 0.25f);
        Ui().SetPointer(iX, iY);
        pkWin->Update(fNow);
        return pkWin->GetFade().m_fAlpha;
    };
    // Hovered: nothing for 1 s, then the alpha rises by 2 a second.
    EXPECT_EQ(Step(iOverX, iOverY), 0.0f);
    EXPECT_EQ(Step(iOverX, iOverY), 0.0f);
    EXPECT_EQ(Step(iOverX, iOverY), 0.0f);
    EXPECT_EQ(Step(iOverX, iOverY), 0.5f);
    EXPECT_EQ(Step(iOverX, iOverY), 1.0f);
    EXPECT_EQ(pkWin->GetFrameMaterial()->GetAlpha(), 1.0f);
    // Away: gone after 0.5 s, the panel hidden.
    EXPECT_EQ(Step(600, 10), 0.5f);
    EXPECT_EQ(Step(600, 10), 0.0f);
    EXPECT_FALSE(pkWin->GetBackground()->IsVisible());
    EXPECT_EQ(pkWin->GetFrameMaterial()->GetAlpha(), 0.0f);
    // A click on the list skips the delay.
    pkWin->OnEvent(UI_RAW_LEFT_PRESSED, 0, pkWin->GetCurrentList());
    EXPECT_EQ(Step(iOverX, iOverY), 0.5f);
    // With auto-hide off the background never fades.
    m_kOwner.m_bAutoHide = false;
    EXPECT_EQ(Step(600, 10), 1.0f);
    EXPECT_EQ(Step(600, 10), 1.0f);
}

TEST_F(ChatWinTest, HeldScrollButtonScrollsTenLinesASecond)
{
    ChatDisplayWin* pkWin = MakeWin1();
    ASSERT_NE(pkWin, nullptr);
    ChatLineListWin* pkList = pkWin->GetCurrentList();
    pkList->SetCapacity(100);
    for (int i = 0; i < 60; ++i)
        pkWin->AddSystemLine("line %d", i);
    ASSERT_EQ(pkList->GetScrollPos(), 59);
    pkWin->OnEvent(UI_RAW_LEFT_PRESSED, 0, pkWin->GetScrollUpButton());  // pressed at 100 s
    pkWin->GetScrollUpButton()->SetButtonState(PgWinBut::LOOK_PRESSED);
    SetTestWindowClock(101.0f, 1.0f);
    pkWin->Update(101.0f);
    EXPECT_NEAR(pkList->GetScrollPos(), 49, 1);
    const int32_t iHeld = pkList->GetScrollPos();
    pkWin->GetScrollUpButton()->SetButtonState(PgWinBut::LOOK_NORMAL);
    SetTestWindowClock(102.0f, 1.0f);
    pkWin->Update(102.0f);
    EXPECT_EQ(pkList->GetScrollPos(), iHeld);
}

TEST_F(ChatWinTest, ChannelsFiltersAndLockOfTheOutputWindow)
{
    ChatDisplayWin* pkWin = MakeWin1();
    ASSERT_NE(pkWin, nullptr);
    pkWin->GetList(0)->SetCapacity(10);
    pkWin->SetFilterMask(0);
    pkWin->AddShoutLine("[%s] : %s", "Ann", "loud");
    pkWin->AddSystemLine("%s", "system");
    EXPECT_EQ(Lines(pkWin->GetList(0)), (std::vector<std::string>{"system"}));
    // A party line arrives after the filter entry is ticked.
    PopupChoice kParty{19, 1, 0};
    pkWin->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kParty), nullptr);
    pkWin->AddPartyLine("%s : %s", "Bo", "hi");
    EXPECT_EQ(pkWin->GetList(0)->m_uiFilterMask, 16u);
    EXPECT_EQ(Lines(pkWin->GetList(0)).back(), "Bo : hi");

    // The party channel outside a party keeps the channel and reports the text.
    pkWin->SetChannel(1);
    pkWin->SetChannel(2);
    EXPECT_EQ(pkWin->GetChannel(), 1u);
    EXPECT_EQ(m_kSink.m_kTexts.size(), 1u);
    m_kOwner.m_bParty = true;
    pkWin->SetChannel(2);
    EXPECT_EQ(pkWin->GetChannel(), 2u);

    // Locking stops dragging the window and resizing its background.
    EXPECT_TRUE(pkWin->IsMovable());
    pkWin->OnEvent5(19, 0);
    EXPECT_FALSE(pkWin->IsMovable());
    EXPECT_TRUE(pkWin->GetBackground()->IsLocked());
    pkWin->OnEvent5(19, 0);
    EXPECT_TRUE(pkWin->IsMovable());
    EXPECT_FALSE(pkWin->GetBackground()->IsLocked());
}

// The command buttons open the input line with their texts; the list commands choose the list
// and name it in the channel caption; a refused guild channel keeps the channel and reports.
TEST_F(ChatWinTest, CommandsOpenTheInputWithTheirTextAndChooseTheList)
{
    hudtest::ProgramFolder kTexts;
    hudtest::LoadTexts(kTexts.Root(), {{0x43706657, "shout"}, {0xEF05252B, "All"}, {0xF54E1743, "Whisper"},
                                       {0xF605CB45, "Party"}, {0xEEFCDF27, "Guild"}, {0x76816B99, "no guild"}});
    ChatDisplayWin* pkWin = MakeWin1();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetInput(), nullptr);
    const std::pair<uint32_t, const char*> akInputs[] = {{11, ""},     {12, "/w "}, {13, "/s "},      {14, "/p "},
                                                         {15, "/g "}, {16, "/shout "}, {17, "/r "}};
    for (const auto& [uiCommand, pcText] : akInputs)
    {
        pkWin->GetInput()->SetTextCaretEnd("old");
        pkWin->OnEvent4(0, 0);
        ASSERT_FALSE(pkWin->GetInputPanel()->IsVisible());
        pkWin->OnEvent5(uiCommand, 0);
        EXPECT_TRUE(pkWin->GetInputPanel()->IsVisible()) << uiCommand;
        EXPECT_STREQ(pkWin->GetInput()->GetText(), pcText) << uiCommand;
    }
    const char* apcCaptions[] = {"All", "Whisper", "Party", "Guild"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        pkWin->OnEvent5(4 + i, 0);
        EXPECT_EQ(pkWin->GetCurrentListIndex(), i);
        EXPECT_EQ(TextOf(pkWin->GetChannelCaption()), apcCaptions[i]);
    }
    pkWin->SetChannel(1);
    pkWin->SetChannel(3);
    EXPECT_EQ(pkWin->GetChannel(), 1u);
    EXPECT_EQ(m_kSink.m_kTexts, std::vector<std::string>{"no guild"});
    hudtest::ReleaseTexts();
}

TEST_F(ChatWinTest, OutputWindowInputGoesOutByChannel)
{
    ChatDisplayWin* pkWin = MakeWin1();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetInput(), nullptr);
    pkWin->OnEvent5(14, 0);  // the input opens with "/p "
    EXPECT_TRUE(pkWin->GetInputPanel()->IsVisible());
    EXPECT_STREQ(pkWin->GetInput()->GetText(), "/p ");
    struct Case
    {
        uint32_t uiChannel;
        const char* pcSent;
    };
    m_kOwner.m_bParty = true;
    m_kOwner.m_bGuild = true;
    const Case akCases[] = {{0, "hello|-|-"}, {1, nullptr}, {2, "hello|/p |-"}, {3, "hello|/g |-"}};
    for (const Case& kCase : akCases)
    {
        m_kOwner.m_kParsed.clear();
        pkWin->SetChannel(kCase.uiChannel);
        pkWin->GetInput()->GetBridge()->SetEnteredText("hello");
        pkWin->OnEvent4(1, 0);
        EXPECT_EQ(m_kOwner.m_kParsed.empty() ? std::string() : m_kOwner.m_kParsed[0],
                  kCase.pcSent != nullptr ? kCase.pcSent : "");
        EXPECT_FALSE(pkWin->GetInputPanel()->IsVisible());
    }
}

TEST_F(ChatWinTest, TabsChooseTheListAndThePrefixOfTypedText)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    // A tab click on a window that has not faded in is ignored; the keyboard forces it.
    pkWin->OnEvent5(21, 0);
    EXPECT_EQ(pkWin->GetCurrentTab(), 0u);
    pkWin->ShowPartyTab();
    EXPECT_EQ(pkWin->GetCurrentTab(), 2u);
    EXPECT_TRUE(pkWin->GetList(2)->IsVisible());
    EXPECT_FALSE(pkWin->GetList(0)->IsVisible());

    struct Case
    {
        uint32_t uiCommand;
        const char* pcSent;
    };
    const Case akCases[] = {
        {24, "hello|-|-"}, {21, "hello|/p |-"}, {22, "hello|/g |-"}, {23, "hello|/a |-"}, {20, "hello|/w |-"}};
    for (const Case& kCase : akCases)
    {
        m_kOwner.m_kParsed.clear();
        pkWin->OnEvent5(kCase.uiCommand, 1);
        Submit(pkWin, "hello");
        ASSERT_EQ(m_kOwner.m_kParsed.size(), 1u) << kCase.uiCommand;
        EXPECT_EQ(m_kOwner.m_kParsed[0], kCase.pcSent);
    }

    // Command 19: the academy tab with its caption yellow and "/a " in the input.
    pkWin->OnEvent5(19, 0);
    EXPECT_EQ(pkWin->GetCurrentTab(), 4u);
    EXPECT_STREQ(pkWin->GetInputText(), "/a ");
    EXPECT_TRUE(pkWin->IsInputPanelShown());
    const NiColorRGBA& kYellow = pkWin->GetTabCaption(4)->GetTextNode()->GetColor();
    EXPECT_EQ(kYellow.r, 1.0f);
    EXPECT_EQ(kYellow.b, 0.0f);
    const NiColorRGBA& kGrey = pkWin->GetTabCaption(0)->GetTextNode()->GetColor();
    EXPECT_NEAR(kGrey.r, 155.0f / 255.0f, 1e-3);
}

// The command panel's buttons: each opens the input line with its text; the forced ones change
// the tab even on a window that has not faded in, the others (15 and 17) leave it; 17 also puts
// the whisper target into the name box; 26 asks for the block list. Each starts on the party tab.
TEST_F(ChatWinTest, CommandPanelButtonsOpenTheInputWithTheirTextAndTab)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    const std::string kInvite = std::string("/") + GetTextByHash(0x43706657) + " ";
    struct Case
    {
        uint32_t uiCommand;
        uint32_t uiTab;
        std::string kInput;
    };
    const Case akCases[] = {
        {11, 0, ""}, {12, 1, "/w "}, {13, 0, "/s "}, {14, 2, "/p "},
        {15, 2, "/g "}, {16, 2, kInvite}, {17, 2, "/r "}, {19, 4, "/a "},
    };
    m_kOwner.m_kTarget = "Zed";
    for (const Case& kCase : akCases)
    {
        pkWin->ShowPartyTab();
        pkWin->SetWhisperNameText("");
        pkWin->OnEvent5(kCase.uiCommand, 0);
        EXPECT_EQ(pkWin->GetCurrentTab(), kCase.uiTab) << kCase.uiCommand;
        EXPECT_TRUE(pkWin->IsInputPanelShown()) << kCase.uiCommand;
        EXPECT_EQ(std::string(pkWin->GetInputText()), kCase.kInput) << kCase.uiCommand;
        EXPECT_STREQ(pkWin->GetWhisperNameBox()->GetText(), kCase.uiCommand == 17 ? "Zed" : "") << kCase.uiCommand;
    }
    EXPECT_TRUE(m_kOwner.m_kRequests.empty());
    pkWin->OnEvent5(26, 0);
    EXPECT_EQ(m_kOwner.m_kRequests, (std::vector<std::string>{"block list"}));
}

// A filter menu entry of the tabbed window sets or clears its bit in the current tab's mask only,
// and the tab's mask goes to the option store under that tab.
TEST_F(ChatWinTest, TabFilterEntriesChangeAndStoreTheCurrentTabsMask)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    for (uint32_t i = 0; i < 5; ++i)
        pkWin->SetTabFilterMask(1, i);
    pkWin->ShowGuildTab();
    struct Case
    {
        uint32_t uiEntry;
        uint32_t uiTicked;
        uint32_t uiMask;
    };
    const Case akCases[] = {{17, 1, 1 | 512}, {21, 1, 1 | 512 | 4096}, {22, 1, 1 | 512 | 4096 | 2},
                            {17, 0, 1 | 4096 | 2},  {18, 1, 1 | 4096 | 2 | 8}, {19, 1, 1 | 4096 | 2 | 8 | 16},
                            {20, 1, 1 | 4096 | 2 | 8 | 16 | 32}, {22, 0, 1 | 4096 | 8 | 16 | 32}};
    for (const Case& kCase : akCases)
    {
        PopupChoice kChoice{kCase.uiEntry, kCase.uiTicked, 0};
        pkWin->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kChoice), nullptr);
        EXPECT_EQ(pkWin->GetList(3)->m_uiFilterMask, kCase.uiMask) << kCase.uiEntry;
        EXPECT_EQ(m_kOwner.m_kStoredFilters, (std::map<uint32_t, uint32_t>{{3u, kCase.uiMask}})) << kCase.uiEntry;
    }
    for (uint32_t i : {0u, 1u, 2u, 4u})
        EXPECT_EQ(pkWin->GetList(i)->m_uiFilterMask, 1u) << i;
}

TEST_F(ChatWinTest, WhisperRulesOfTheWhisperTab)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    pkWin->ShowWhisperTab();
    struct Case
    {
        const char* pcNameBox;
        const char* pcTarget;
        const char* pcText;
        const char* pcSent;  // null: nothing sent
    };
    const Case akCases[] = {
        {"Bob", "", "hello", "Bob hello|/w |Bob"},
        {"Bo b", "", "hello", nullptr},
        {"", "Zed", "hi", "Zed hi|/w |Zed"},
        {"", "", "hi", "hi|/w |-"},
        {"Bob", "", "   ", nullptr},
        {"Bob", "", "a {Color,red,x}", nullptr},
    };
    for (const Case& kCase : akCases)
    {
        m_kOwner.m_kParsed.clear();
        pkWin->SetWhisperNameText(kCase.pcNameBox);
        m_kOwner.m_kTarget = kCase.pcTarget;
        Submit(pkWin, kCase.pcText);
        if (kCase.pcSent == nullptr)
        {
            EXPECT_TRUE(m_kOwner.m_kParsed.empty()) << kCase.pcText;
        }
        else
        {
            ASSERT_EQ(m_kOwner.m_kParsed.size(), 1u) << kCase.pcText;
            EXPECT_EQ(m_kOwner.m_kParsed[0], kCase.pcSent);
        }
    }
    // A name with a space leaves the emptied input line open; a sent whisper closes it.
    const struct
    {
        const char* pcName;
        bool bOpen;
    } akOpen[] = {{"Bo b", true}, {"Bob", false}};
    for (const auto& kCase : akOpen)
    {
        pkWin->OpenInputWithText("");
        pkWin->SetWhisperNameText(kCase.pcName);
        Submit(pkWin, "hello");
        EXPECT_EQ(pkWin->IsInputPanelShown(), kCase.bOpen) << kCase.pcName;
        EXPECT_STREQ(pkWin->GetInputText(), "") << kCase.pcName;
    }
    // A chat restriction prints its notice and still sends.
    m_kOwner.m_iRestriction = 1;
    m_kOwner.m_kParsed.clear();
    pkWin->SetWhisperNameText("Bob");
    Submit(pkWin, "x");
    EXPECT_EQ(m_kOwner.m_kPrinted.size(), 1u);
    EXPECT_EQ(m_kOwner.m_kParsed.size(), 1u);
}

TEST_F(ChatWinTest, TypingPastTheInputLinesVisibleWidthIsCappedOnceOpened)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    EditBoxBridge* pkBridge = pkWin->GetInput()->GetBridge();
    ASSERT_NE(pkBridge, nullptr);
    // A line far wider than the 423 visible pixels; each further key-down past the width counts,
    // and after 128 - 85 of them the keys no longer change the shown text.
    const std::string kWide(120, 'W');
    ASSERT_GT(FindUiFont(0)->HostMeasure(kWide.c_str(), static_cast<int32_t>(kWide.size())).cx, 423);
    wnd::TextInputMessage kDown;
    kDown.uiMessage = wnd::WM_KEYDOWN;
    kDown.uiKey = 'A';
    auto PostedOf = [&](int iKeys) {
        uint32_t uiPosted = 0;
        for (int i = 0; i < iKeys; ++i)
        {
            const uint32_t uiBefore = Ui().GetRing().GetQueuedCount();
            pkBridge->HandleMessage(kDown);
            uiPosted += Ui().GetRing().GetQueuedCount() - uiBefore;
            Ui().ProcessEvents();
        }
        return uiPosted;
    };
    pkWin->OpenInputWithText(kWide.c_str());
    EXPECT_EQ(PostedOf(50), 43u);
}

TEST_F(ChatWinTest, KeepInputOpenKeepsTheLineActiveAfterEnterOnly)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    m_kOwner.m_bKeepOpen = true;
    pkWin->OpenInputWithText("");
    Submit(pkWin, "hello");
    EXPECT_TRUE(pkWin->IsInputPanelShown());
    // Escape on an empty line closes it even then.
    pkWin->GetInput()->GetBridge()->SetEnteredText("");
    pkWin->OnEvent4(4, 0);
    EXPECT_FALSE(pkWin->IsInputPanelShown());
    m_kOwner.m_bKeepOpen = false;
    pkWin->OpenInputWithText("");
    Submit(pkWin, "hello");
    EXPECT_FALSE(pkWin->IsInputPanelShown());
}

TEST_F(ChatWinTest, RepeatedLinesOfOneSpeakerWithinThirtySecondsAreSpam)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    ChatLineListWin* pkGeneral = pkWin->GetList(0);
    ChatLineListWin* pkParty = pkWin->GetList(2);
    pkGeneral->m_uiFilterMask = 0xFFFFFFFFu;
    pkParty->m_uiFilterMask = CHAT_LINE_OTHER;
    pkWin->AddOtherChatLine("[Ann] : buy cheap gold now");
    SetTestWindowClock(110.0f, 0.0f);
    pkWin->AddOtherChatLine("[Ann] : buy cheap gold now!");  // similar, 10 s later
    pkWin->AddOtherChatLine("[Bob] : buy cheap gold now");   // another speaker
    EXPECT_EQ(pkGeneral->GetLineCategory(1), CHAT_LINE_SPAM);
    EXPECT_EQ(pkGeneral->GetLineCategory(2), CHAT_LINE_OTHER);
    // Other tabs do not check: the party tab stores the copy as a normal line.
    EXPECT_EQ(Lines(pkParty).size(), 3u);
    EXPECT_EQ(pkParty->GetLineCategory(1), CHAT_LINE_OTHER);
    // 31 s after the last copies the line is no longer spam.
    SetTestWindowClock(141.0f, 0.0f);
    pkWin->AddOtherChatLine("[Ann] : buy cheap gold now");
    EXPECT_EQ(pkGeneral->GetLineCategory(3), CHAT_LINE_OTHER);
    // A different message of the same speaker is not spam; a line without a speaker never is.
    pkWin->AddOtherChatLine("[Ann] : hello there friends");
    EXPECT_EQ(pkGeneral->GetLineCategory(4), CHAT_LINE_OTHER);
    EXPECT_EQ(pkWin->IsNotSpam(0, "no speaker : buy cheap gold now"), 1);
    EXPECT_EQ(pkWin->IsNotSpam(0, "[ThisNameIsFarTooLong] : buy cheap gold now"), 1);
}

TEST_F(ChatWinTest, ThresholdOfAHundredPercentNeedsTheWholeText)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetSpamThreshold(100);
    EXPECT_EQ(pkWin->GetSpamSlider()->m_iPosition, 0);
    EXPECT_STREQ(pkWin->GetSpamMarker()->GetTooltipText(), "0");
    pkWin->AddOtherChatLine("[Ann] : abcdef");
    EXPECT_EQ(pkWin->IsNotSpam(0, "[Ann] : abcdefg"), 1);
    EXPECT_EQ(pkWin->IsNotSpam(0, "[Ann] : abcdef"), 0);
    // Out-of-range percents from the server keep the slider in its range.
    pkWin->SetSpamThreshold(250);
    EXPECT_EQ(pkWin->GetSpamSlider()->m_iPosition, 0);
    pkWin->SetSpamThreshold(0);
    EXPECT_EQ(pkWin->GetSpamSlider()->m_iPosition, 10);
}

TEST_F(ChatWinTest, ShownSpamAppearsInYellowInTheGeneralTab)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    ChatLineListWin* pkGeneral = pkWin->GetList(0);
    pkGeneral->m_uiFilterMask = 0xFFFFFFFFu;
    pkWin->AddOtherChatLine("[Ann] : spam spam");
    pkWin->AddOtherChatLine("[Ann] : spam spam");
    pkGeneral->Update(0.0f);
    const uint32_t uiBottom = pkGeneral->VisibleRowCount() - 1;
    EXPECT_STREQ(pkGeneral->GetRow(uiBottom)->GetText(), "[Ann] : spam spam");
    // The hidden copy takes no row; above the first copy, slots never written show blank rows.
    EXPECT_STREQ(pkGeneral->GetRow(uiBottom - 1)->GetText(), "  ");
    pkWin->OnEvent5(27, 0);  // show filtered
    EXPECT_TRUE(pkWin->GetShowFilteredToggle()->IsToggled());
    pkGeneral->Update(0.0f);
    EXPECT_STREQ(pkGeneral->GetRow(uiBottom - 1)->GetText(), "[Ann] : spam spam");
    EXPECT_EQ(pkGeneral->GetRow(uiBottom)->GetColor().b, 0.0f);
}

TEST_F(ChatWinTest, SpamSettingsGoToTheServerWhenThePanelCloses)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEvent5(28, 0);  // opens: nothing sent
    EXPECT_TRUE(pkWin->IsSpamPanelShown());
    EXPECT_TRUE(m_kOwner.m_kSpamSent.empty());
    pkWin->OnEvent5(30, 0);  // spam check off
    pkWin->GetSpamSlider()->SetPos(2);
    pkWin->OnEvent5(29, 0);
    pkWin->OnEvent5(28, 0);  // closes: {show, check, percent}
    ASSERT_EQ(m_kOwner.m_kSpamSent.size(), 1u);
    uint8_t aucRecord[ChatSpamSettings::kBytes];
    m_kOwner.m_kSpamSent[0].Write(aucRecord);
    EXPECT_EQ(std::vector<uint8_t>(aucRecord, aucRecord + 3), (std::vector<uint8_t>{0, 0, 90}));
    EXPECT_EQ(pkWin->GetList(0)->m_ucSpamCheck, 0);

    // The server's record: show filtered, check on, 70 percent; a short record changes nothing.
    const uint8_t aucFromServer[] = {1, 1, 70};
    ByteReader kReader(aucFromServer, sizeof(aucFromServer));
    ChatSpamSettings kSettings;
    ASSERT_TRUE(kSettings.Read(kReader));
    pkWin->ApplySpamSettings(kSettings);
    EXPECT_EQ(pkWin->SpamThresholdPercent(), 70);
    EXPECT_EQ(pkWin->GetList(0)->m_ucShowHidden, 1);
    EXPECT_EQ(pkWin->GetList(0)->m_ucSpamCheck, 1);
    ByteReader kShort(aucFromServer, 2);
    ChatSpamSettings kUntouched;
    EXPECT_FALSE(kUntouched.Read(kShort));
    EXPECT_EQ(kUntouched.ucThresholdPercent, 55);
}

TEST_F(ChatWinTest, RecentPartnersAndTheNameMenuLeadToTheWhisperTab)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    m_kOwner.m_kRecent = {"Ann", "", "Cid"};
    pkWin->OnEvent5(3, 0);
    ASSERT_NE(pkWin->GetRecentMenu(), nullptr);
    EXPECT_EQ(pkWin->GetRecentMenu()->GetEntryCount(), 2u);
    EXPECT_EQ(pkWin->GetRecentMenu()->GetEntry(1)->GetEntryTag(), 78u);
    PopupChoice kCid{78, 0, 0};
    pkWin->ShowGeneralTab();
    pkWin->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kCid), nullptr);
    // Not forced: the window has not faded in, so the tab stays, but the name is set.
    EXPECT_STREQ(pkWin->GetWhisperNameBox()->GetText(), "Cid");
    // The list's whisper entry switches to the whisper tab (forced).
    m_kOwner.m_kTarget = "Bob";
    pkWin->SetWhisperTarget(true);
    EXPECT_EQ(pkWin->GetCurrentTab(), 1u);
    EXPECT_STREQ(pkWin->GetWhisperNameBox()->GetText(), "Bob");
    EXPECT_TRUE(pkWin->IsInputPanelShown());
}
TEST_F(ChatWinTest, DraggingByTheTabsNeedsAJumpOfFourPixels)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    m_kOwner.m_bAutoHide = false;
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    float fNow = 100.0f;
    auto Tick = [&](int32_t iX, int32_t iY, bool bLeft) {
        fNow += 0.25f;
        SetTestWindowClock(fNow, 0.25f);
        Frame(iX, iY, bLeft);
        pkWin->Update(fNow);
    };
    Tick(600, 10, false);
    Tick(600, 10, false);
    ASSERT_EQ(pkWin->GetFade().m_fAlpha, 1.0f);
    // Held over the general tab (button "Tab05" at 300..366, 20..40), moved by 3: no drag.
    Tick(320, 30, true);
    Tick(323, 31, true);
    EXPECT_FALSE(pkWin->IsDragging());
    EXPECT_EQ(pkWin->GetX(), 0);
    // A jump of 4 starts the drag; the window follows the pointer; the tabs are disabled.
    Tick(327, 31, true);
    EXPECT_TRUE(pkWin->IsDragging());
    EXPECT_EQ(pkWin->GetX(), 4);
    EXPECT_FALSE(pkWin->GetTabButton(1)->IsEnabled());
    Tick(337, 36, true);
    EXPECT_EQ(pkWin->GetX(), 14);
    EXPECT_EQ(pkWin->GetY(), 5);
    Tick(337, 36, false);
    EXPECT_FALSE(pkWin->IsDragging());
    EXPECT_TRUE(pkWin->GetTabButton(1)->IsEnabled());
    EXPECT_EQ(pkWin->GetCurrentTab(), 0u);
    // Locked, the window does not move.
    pkWin->OnEvent5(25, 0);
    Tick(337 + 14, 36, true);
    Tick(337 + 30, 36, true);
    EXPECT_FALSE(pkWin->IsDragging());
    EXPECT_EQ(pkWin->GetX(), 14);
}

TEST_F(ChatWinTest, EscapeClosesTheCommandPanel)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    NiRefPtr<TestKeyboard> spKeyboard(new TestKeyboard());
    Ui().SetKeyboard(spKeyboard.get());
    bool bHovered = false;
    pkWin->ProcessMouse(bHovered);
    EXPECT_EQ(m_kOwner.m_iEscapesTaken, 0);
    pkWin->OnEvent5(10, 0);
    ASSERT_TRUE(pkWin->GetCommandPanel()->IsVisible());
    EXPECT_TRUE(pkWin->GetCommandButton(0)->IsVisible());
    spKeyboard->KeyDown(1);
    pkWin->ProcessMouse(bHovered);
    EXPECT_FALSE(pkWin->GetCommandPanel()->IsVisible());
    EXPECT_FALSE(pkWin->GetCommandButton(0)->IsVisible());
    EXPECT_EQ(m_kOwner.m_iEscapesTaken, 1);
    // With the panel closed, Escape is left to the game.
    pkWin->ProcessMouse(bHovered);
    EXPECT_EQ(m_kOwner.m_iEscapesTaken, 1);
    Ui().SetKeyboard(nullptr);
}

TEST_F(ChatWinTest, ResizingThePanelLaysTheListsAndTheInputOut)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    const int32_t iX = pkWin->GetX();
    pkWin->ResizePanel(500, 200);
    // The panel keeps its right edge: it grows to the left, the window stays.
    EXPECT_EQ(pkWin->GetBackground()->GetWidth(), 500);
    EXPECT_EQ(pkWin->GetX(), iX);
    EXPECT_EQ(pkWin->GetBackground()->GetX(), 20 - (500 - 350));
    for (uint32_t uiTab = 0; uiTab < ChatDisplayWin2::kTabCount; ++uiTab)
    {
        EXPECT_EQ(pkWin->GetList(uiTab)->GetWidth(), 500 - 14);
        EXPECT_EQ(pkWin->GetList(uiTab)->GetHeight(), 200 - 14);
        EXPECT_EQ(pkWin->GetList(uiTab)->GetX(), 20 - (500 - 350) + 7);
    }
    // The input panel keeps its width difference to the chat box (350 - 350 in the sample).
    EXPECT_EQ(pkWin->GetInputPanel()->GetWidth(), 500);
    EXPECT_EQ(pkWin->GetInput()->GetWidth(), 500 - 4);
    pkWin->ReloadLayout();
    EXPECT_EQ(pkWin->GetBackground()->GetWidth(), 350);
    EXPECT_EQ(pkWin->GetBackground()->GetX(), 20);
}

// Where a control sits inside its window: the scene's place, whatever column holds it.
static void PlaceInWindow(const PgWin* pkWin, const PgWin* pkControl, int32_t& riX, int32_t& riY)
{
    int32_t iWinX = 0;
    int32_t iWinY = 0;
    pkWin->LocalToScreen(iWinX, iWinY);
    riX = 0;
    riY = 0;
    pkControl->LocalToScreen(riX, riY);
    riX -= iWinX;
    riY -= iWinY;
}

TEST_F(ChatWinTest, LayoutPassKeepsEveryColumnWhereTheSceneDrawsIt)
{
    ChatDisplayWin2* pkTabbed = MakeWin2();
    ChatDisplayWin* pkOutput = MakeWin1();
    ASSERT_NE(pkTabbed, nullptr);
    ASSERT_NE(pkOutput, nullptr);
    struct Place
    {
        const char* pcName;
        const ChatPanelWin* pkWin;
        const PgWin* pkControl;
        int32_t iSceneX;
        int32_t iSceneY;
    };
    // The sample scene: right column filter (y 40), scroll up (80), scroll down (100), newest
    // (120); left column lock (80); input row at y 154.
    const Place akPlaces[] = {
        {"tabbed filter", pkTabbed, pkTabbed->GetFilterButton(), 370, 40},
        {"tabbed scroll up", pkTabbed, pkTabbed->GetScrollUpButton(), 370, 80},
        {"tabbed scroll down", pkTabbed, pkTabbed->GetScrollDownButton(), 370, 100},
        {"tabbed lock", pkTabbed, pkTabbed->GetLockToggle(), 0, 80},
        {"tabbed block list", pkTabbed, pkTabbed->GetBlockListButton(), 0, 120},
        {"tabbed input panel", pkTabbed, pkTabbed->GetInputPanel(), 20, 154},
        {"tabbed recent names", pkTabbed, pkTabbed->GetRecentButton(), 120, 154},
        {"output filter", pkOutput, pkOutput->GetFilterButton(), 370, 40},
        {"output scroll up", pkOutput, pkOutput->GetScrollUpButton(), 370, 80},
        {"output input panel", pkOutput, pkOutput->GetInputPanel(), 20, 154},
    };
    for (int iPass = 0; iPass < 2; ++iPass)
    {
        for (const Place& kPlace : akPlaces)
        {
            ASSERT_NE(kPlace.pkControl, nullptr) << kPlace.pcName;
            int32_t iX = 0;
            int32_t iY = 0;
            PlaceInWindow(kPlace.pkWin, kPlace.pkControl, iX, iY);
            EXPECT_EQ(iX, kPlace.iSceneX) << kPlace.pcName << " pass " << iPass;
            EXPECT_EQ(iY, kPlace.iSceneY) << kPlace.pcName << " pass " << iPass;
        }
        // The game lays both windows out again when it places them at their defaults.
        pkTabbed->ReloadLayout();
        pkOutput->ReloadLayout();
    }
    // On the whisper tab the input row moves right past the name box and still ends at the box's
    // right edge (x 370), inside the window.
    pkTabbed->ShowWhisperTab();
    pkTabbed->OpenInputWithText("");
    pkTabbed->Update(0.0f);
    int32_t iInX = 0;
    int32_t iInY = 0;
    PlaceInWindow(pkTabbed, pkTabbed->GetInputPanel(), iInX, iInY);
    EXPECT_EQ(iInX, 136);
    EXPECT_EQ(iInX + pkTabbed->GetInputPanel()->GetWidth(), 370);
    EXPECT_LE(iInX + 4 + pkTabbed->GetInput()->GetWidth(), 370);
    pkTabbed->ShowGeneralTab();
    pkTabbed->Update(0.0f);
    PlaceInWindow(pkTabbed, pkTabbed->GetInputPanel(), iInX, iInY);
    EXPECT_EQ(iInX, 20);
    EXPECT_EQ(pkTabbed->GetInputPanel()->GetWidth(), 350);
    // A taller panel moves the bottom row down by the same amount.
    pkTabbed->ResizePanel(350, 150);
    int32_t iX = 0;
    int32_t iY = 0;
    PlaceInWindow(pkTabbed, pkTabbed->GetInputPanel(), iX, iY);
    EXPECT_EQ(iY, 154 + 40);
}
// Dragging the message panel's top edge through the window manager: each step of the pointer
// moves the window by that step once and grows the panel by it.
TEST_F(ChatWinTest, DraggingThePanelsTopEdgeMovesTheWindowByThePointersStep)
{
    ChatDisplayWin2* pkWin = MakeWin2();
    ASSERT_NE(pkWin, nullptr);
    m_kOwner.m_bAutoHide = false;
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(100, 200);
    PgWinSizableFrame* pkPanel = pkWin->GetBackground();
    ASSERT_NE(pkPanel, nullptr);
    float fNow = 100.0f;
    auto Tick = [&](int32_t iX, int32_t iY, bool bLeft) {
        fNow += 0.25f;
        SetTestWindowClock(fNow, 0.25f);
        Frame(iX, iY, bLeft);
        pkWin->Update(fNow);
    };
    int32_t iPanelX = 0;
    int32_t iPanelY = 0;
    pkPanel->GetScreenPosition(iPanelX, iPanelY);
    const int32_t iGrabX = iPanelX + pkPanel->GetWidth() / 2;
    const int32_t iY = pkWin->GetY();
    const int32_t iHeight = pkPanel->GetHeight();
    Tick(iGrabX, iPanelY, false);
    Tick(iGrabX, iPanelY, true);
    Tick(iGrabX, iPanelY - 10, true);
    Tick(iGrabX, iPanelY - 20, true);
    Tick(iGrabX, iPanelY - 20, false);
    EXPECT_EQ(pkPanel->GetHeight() - iHeight, 20);
    EXPECT_EQ(pkWin->GetY() - iY, -20);
}
}  // namespace chatwintest


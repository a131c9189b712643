// The ACT chat handlers against the two chat windows built from the sample chat scene: a say line
// of a visible character lands in the chat windows as "[name] : text" when its flags ask for it,
// server text is shown as it stands, and a flags byte of 0 leaves the windows alone.
#include "client/app/options/OptionFiles.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextTableFile.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/announce/AnnounceTextNode.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace game_chat_tests
{
constexpr uint16_t kSpeaker = 40;
constexpr uint16_t kOwn = 7;

class GameChatHandlersTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CharMgr::Get().Reset();
        GetGameViewSeams() = GameViewSeams();
        ASSERT_TRUE(OverheadText::Get().Init());
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(kOwn);
        g_PKMAINCHAR->SetName("Self");
        Char* pkSpeaker = new Char;
        pkSpeaker->SetHandle(kSpeaker);
        pkSpeaker->SetName("Ana");
        CharMgr::Get().Register(pkSpeaker, false);
        m_pkChat = CreateChatDisplayWin2(nullptr, &m_kState.Chat());
        m_pkSystem = CreateBuiltWindow<ChatDisplayWin>([&](ChatDisplayWin& kWin) { return kWin.BuildWindow(nullptr, &m_kState.Chat()); });
        ASSERT_NE(m_pkChat, nullptr);
        ASSERT_NE(m_pkSystem, nullptr);
        m_kState.Chat().SetChatWindows(m_pkChat, m_pkSystem, nullptr);
    }
    void TearDown() override
    {
        m_kState.Chat().SetChatWindows(nullptr, nullptr, nullptr);
        GetSystemOptions().ucWisRej = 0;
        GameChat::MainCharChatBlock() = 0;
        OverheadText::Get().Shutdown();
        CharMgr::Get().Reset();
        GetGameViewSeams() = GameViewSeams();
        WindowTest::TearDown();
    }
    void Say(uint16_t usHandle, uint8_t ucFlags, const std::string& kText)
    {
        std::vector<uint8_t> kBody{uint8_t(usHandle & 0xFF), uint8_t(usHandle >> 8), uint8_t(kText.size()), ucFlags};
        kBody.insert(kBody.end(), kText.begin(), kText.end());
        ByteReader kReader(kBody.data(), kBody.size());
        m_kState.OnPacket(8, 2, kReader);
    }
    static std::vector<std::string> Lines(const ChatLineListWin* pkList)
    {
        std::vector<std::string> kLines;
        for (int32_t i = 0; pkList != nullptr && i < pkList->GetStoredCount(); ++i)
            kLines.push_back(pkList->GetLineText(i));
        return kLines;
    }

    void Whisper(const char* pcName, const std::string& kText, uint8_t ucFlags = 0)
    {
        std::vector<uint8_t> kBody(16, 0);
        std::memcpy(kBody.data(), pcName, strnlen(pcName, 16));
        kBody.push_back(ucFlags);
        kBody.push_back(static_cast<uint8_t>(kText.size()));
        kBody.insert(kBody.end(), kText.begin(), kText.end());
        ByteReader kReader(kBody.data(), kBody.size());
        m_kState.OnPacket(8, 13, kReader);
    }
    // The text of the character's speech balloon ("" without one).
    static std::string Balloon(uint16_t usHandle)
    {
        const SpeechBalloon* pkBalloon = OverheadText::Get().FindSpeechBalloon(usHandle);
        return pkBalloon != nullptr ? pkBalloon->m_kText : std::string();
    }

    GameFrameWork m_kState;
    ChatDisplayWin2* m_pkChat = nullptr;
    ChatDisplayWin* m_pkSystem = nullptr;
};
}  // namespace game_chat_tests
using game_chat_tests::GameChatHandlersTest;

TEST_F(GameChatHandlersTest, SayLinesLandInTheChatWindowsWhenTheirFlagsAskAndServerTextStaysText)
{
    Say(game_chat_tests::kSpeaker, 0, "balloon only");
    EXPECT_TRUE(Lines(m_pkChat->GetList(0)).empty());
    EXPECT_EQ(Balloon(game_chat_tests::kSpeaker), "balloon only");
    Say(game_chat_tests::kSpeaker, 2, "hello %s%n");
    EXPECT_EQ(Balloon(game_chat_tests::kSpeaker), "hello %s%n");
    const std::vector<std::string> kLines = Lines(m_pkChat->GetList(0));
    ASSERT_EQ(kLines.size(), 1u);
    EXPECT_NE(kLines[0].find("[Ana] : hello %s%n"), std::string::npos) << kLines[0];
    // Chat-window only (bit 0) lands there too; the own character's line as well.
    Say(game_chat_tests::kSpeaker, 3, "tabs only");
    EXPECT_EQ(Balloon(game_chat_tests::kSpeaker), "tabs only");
    Say(game_chat_tests::kOwn, 2, "mine");
    const std::vector<std::string> kAfter = Lines(m_pkChat->GetList(0));
    ASSERT_EQ(kAfter.size(), 3u);
    EXPECT_NE(kAfter[1].find("[Ana] : tabs only"), std::string::npos) << kAfter[1];
    EXPECT_NE(kAfter[2].find("[Self] : mine"), std::string::npos) << kAfter[2];
    EXPECT_EQ(Balloon(game_chat_tests::kOwn), "mine");
    EXPECT_EQ(Balloon(game_chat_tests::kSpeaker), "tabs only");
}

TEST_F(GameChatHandlersTest, ChatWindowOnlySayLinesKeepTheirOwnKindsAndSkipTheSpamTest)
{
    // The general tab lets kind 1024 and own lines through, not ordinary say lines (512).
    m_pkChat->SetTabFilterMask(1024u | 1u, 0);
    m_pkChat->SetSpamCheck(true);
    struct Case
    {
        uint16_t usSpeaker;
        uint8_t ucFlags;
        const char* pcText;
        uint32_t uiKind;
    };
    // Each line twice within the spam window: the chat-only ones stay whole, an ordinary own say
    // line is caught the second time.
    const Case akCases[] = {
        {game_chat_tests::kSpeaker, 3, "[Ana] : marked", 1024u},
        {game_chat_tests::kOwn, 3, "[Self] : mine only", 1u},
    };
    for (const Case& kCase : akCases)
    {
        ChatLineListWin* pkList = m_pkChat->GetList(0);
        const int32_t iBefore = pkList->GetStoredCount();
        const std::string kText = std::string(kCase.pcText).substr(std::string(kCase.pcText).find(" : ") + 3);
        Say(kCase.usSpeaker, kCase.ucFlags, kText);
        Say(kCase.usSpeaker, kCase.ucFlags, kText);
        ASSERT_EQ(pkList->GetStoredCount(), iBefore + 2) << kCase.pcText;
        for (int32_t i = iBefore; i < iBefore + 2; ++i)
        {
            EXPECT_NE(std::string(pkList->GetLineText(i)).find(kCase.pcText), std::string::npos) << pkList->GetLineText(i);
            EXPECT_EQ(pkList->GetLineCategory(i), kCase.uiKind) << kCase.pcText;
        }
    }
    // The filtered own say line goes through the spam test: its repeat is marked as spam.
    ChatLineListWin* pkList = m_pkChat->GetList(0);
    m_pkChat->SetTabFilterMask(0xFFFFFFFFu, 0);
    const int32_t iBefore = pkList->GetStoredCount();
    Say(game_chat_tests::kOwn, 2, "again and again");
    Say(game_chat_tests::kOwn, 2, "again and again");
    ASSERT_EQ(pkList->GetStoredCount(), iBefore + 2);
    EXPECT_EQ(pkList->GetLineCategory(iBefore), 1u);
    EXPECT_EQ(pkList->GetLineCategory(iBefore + 1), 0x6000u);
}

TEST_F(GameChatHandlersTest, TheRefuseWhispersOptionDropsReceivedWhispersAndKeepsThePartner)
{
    m_pkChat->SetTabFilterMask(0xFFFFFFFFu, 0);
    m_pkSystem->SetFilterMask(0xFFFFFFFFu);
    Whisper("Ana", "first");
    EXPECT_STREQ(m_kState.Chat().GetWhisperTarget(), "Ana");
    const int32_t iChat = m_pkChat->GetList(0)->GetStoredCount();
    const int32_t iSystem = m_pkSystem->GetList(0)->GetStoredCount();
    ASSERT_EQ(iChat, 1);
    // The panel's tick is the option byte the game reads.
    GetSystemOptions().ucWisRej = 1;
    Whisper("Bertrand", "second");
    EXPECT_EQ(m_pkChat->GetList(0)->GetStoredCount(), iChat);
    EXPECT_EQ(m_pkChat->GetList(1)->GetStoredCount(), 1);
    EXPECT_EQ(m_pkSystem->GetList(0)->GetStoredCount(), iSystem);
    EXPECT_STREQ(m_kState.Chat().GetWhisperTarget(), "Ana");
    GetSystemOptions().ucWisRej = 0;
    Whisper("Bertrand", "third");
    EXPECT_EQ(m_pkChat->GetList(0)->GetStoredCount(), iChat + 1);
    EXPECT_STREQ(m_kState.Chat().GetWhisperTarget(), "Bertrand");
    m_kState.Chat().SetWhisperTarget("");
    GameChat::LastWhisperPartner().Clear();
}

// While the main character's chat block is above 0 an unflagged whisper and an ordinary say line
// are not shown (the whisper's sender still becomes the partner to answer); a flagged whisper and a
// chat-window-only say line are shown. With the block at 0 whispers show again.
TEST_F(GameChatHandlersTest, TheChatBlockHidesUnflaggedLinesButKeepsTheWhisperPartner)
{
    m_pkChat->SetTabFilterMask(0xFFFFFFFFu, 0);
    m_pkSystem->SetFilterMask(0xFFFFFFFFu);
    GameChat::MainCharChatBlock() = 1;
    struct Case
    {
        const char* pcName;
        bool bWhisper;
        uint8_t ucFlags;
        const char* pcShown;  // null: not shown
    };
    const Case akCases[] = {
        {"unflagged whisper", true, 0, nullptr},
        {"flagged whisper", true, 1, "[From Cora] : flagged whisper"},
        {"say line", false, 2, nullptr},
        {"chat-window-only say line", false, 3, "[Ana] : chat-window-only say line"},
    };
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcName);
        const std::vector<std::string> kBefore = Lines(m_pkChat->GetList(0));
        const int32_t iSystem = m_pkSystem->GetList(0)->GetStoredCount();
        if (rkCase.bWhisper)
        {
            const char* pcSender = rkCase.ucFlags != 0 ? "Cora" : "Dara";
            Whisper(pcSender, rkCase.pcName, rkCase.ucFlags);
            EXPECT_STREQ(m_kState.Chat().GetWhisperTarget(), pcSender);
            EXPECT_STREQ(GameChat::LastWhisperPartner().Text().c_str(), pcSender);
        }
        else
            Say(game_chat_tests::kSpeaker, rkCase.ucFlags, rkCase.pcName);
        const std::vector<std::string> kAfter = Lines(m_pkChat->GetList(0));
        if (rkCase.pcShown == nullptr)
        {
            EXPECT_EQ(kAfter, kBefore);
            EXPECT_EQ(m_pkSystem->GetList(0)->GetStoredCount(), iSystem);
        }
        else
        {
            ASSERT_EQ(kAfter.size(), kBefore.size() + 1);
            EXPECT_NE(kAfter.back().find(rkCase.pcShown), std::string::npos) << kAfter.back();
        }
    }
    GameChat::MainCharChatBlock() = 0;
    const size_t uiBefore = Lines(m_pkChat->GetList(0)).size();
    Whisper("Dara", "open again");
    EXPECT_EQ(Lines(m_pkChat->GetList(0)).size(), uiBefore + 1);
    m_kState.Chat().SetWhisperTarget("");
    GameChat::LastWhisperPartner().Clear();
}

TEST_F(GameChatHandlersTest, WhisperToAPlayerShowsThePartnerInTheWhisperTabAndOtherTabsKeepTheirLines)
{
    // The character menu's whisper: the whisper tab with the partner in its name box, an empty
    // input, and the partner among the recent ones.
    m_kState.Social().StartWhisper("Brenna");
    EXPECT_EQ(m_pkChat->GetCurrentTab(), static_cast<uint32_t>(ChatDisplayWin2::TAB_WHISPER));
    ASSERT_NE(m_pkChat->GetWhisperNameBox(), nullptr);
    EXPECT_STREQ(m_pkChat->GetWhisperNameBox()->GetText(), "Brenna");
    EXPECT_TRUE(m_pkChat->IsInputPanelShown());
    ASSERT_EQ(m_kState.Chat().GetRecentWhisperNames().GetCount(), 1u);
    EXPECT_EQ(m_kState.Chat().GetRecentWhisperNames().GetName(0), "Brenna");
    EXPECT_STREQ(m_kState.Chat().GetWhisperTarget(), "Brenna");
    // The partner also fills the first of the six slots of the chat window's recent-partner menu.
    EXPECT_STREQ(m_kState.Chat().GetRecentWhisperPartner(0), "Brenna");
    EXPECT_STREQ(m_kState.Chat().GetRecentWhisperPartner(1), "");
    // An empty name changes nothing.
    m_kState.Social().StartWhisper("");
    EXPECT_EQ(m_kState.Chat().GetRecentWhisperNames().GetCount(), 1u);
    EXPECT_STREQ(m_kState.Chat().GetRecentWhisperPartner(1), "");

    // The general tab again: its lines of every kind stay (the tabs filter as the game sets them).
    m_pkChat->ShowGeneralTab();
    EXPECT_EQ(m_pkChat->GetCurrentTab(), 0u);
    m_pkChat->SetTabFilterMask(0xFFFFFEFBu, 0);
    m_pkChat->SetTabFilterMask(8, 1);
    CharNameKey kAna;
    kAna.Set("Ana");
    Say(game_chat_tests::kSpeaker, 2, "say");
    m_kState.Chat().AddShoutLine(kAna, "shout");
    m_kState.Chat().AddWhisperFromLine(kAna, "whisper");
    m_kState.Chat().AddPartyChatLine(kAna, "party");
    const std::vector<std::string> kGeneral = Lines(m_pkChat->GetList(0));
    ASSERT_EQ(kGeneral.size(), 4u);
    EXPECT_NE(kGeneral[0].find("[Ana] : say"), std::string::npos) << kGeneral[0];
    EXPECT_EQ(kGeneral[1], "[Ana] : shout");
    EXPECT_EQ(kGeneral[2], "[From Ana] : whisper");
    EXPECT_EQ(kGeneral[3], "Ana : party");
    EXPECT_EQ(Lines(m_pkChat->GetList(1)), (std::vector<std::string>{"[From Ana] : whisper"}));
    // The last partner is the program's own: no later test inherits it.
    m_kState.Chat().SetWhisperTarget("");
}

TEST_F(GameChatHandlersTest, AWhisperNamesItsSenderInTheWhisperBoxUnlessThePlayerIsTyping)
{
    ASSERT_NE(m_pkChat->GetWhisperNameBox(), nullptr);
    ASSERT_FALSE(m_pkChat->IsInputPanelShown());
    Whisper("SixteenCharName!", "hi");
    EXPECT_STREQ(m_pkChat->GetWhisperNameBox()->GetText(), "SixteenCharName!") << "a full name field stays terminated";
    // While the input panel is shown the box keeps what the player has there.
    m_kState.Social().StartWhisper("Brenna");
    ASSERT_TRUE(m_pkChat->IsInputPanelShown());
    Whisper("Cora", "hello");
    EXPECT_STREQ(m_pkChat->GetWhisperNameBox()->GetText(), "Brenna");
    // Both senders joined the recent whisper names.
    const RecentWhisperNames& kRecent = m_kState.Chat().GetRecentWhisperNames();
    ASSERT_EQ(kRecent.GetCount(), 3u);
    EXPECT_EQ(kRecent.GetName(0), "SixteenCharName!");
    EXPECT_EQ(kRecent.GetName(2), "Cora");
    m_kState.Chat().SetWhisperTarget("");
    GameChat::LastWhisperPartner().Clear();
}

TEST_F(GameChatHandlersTest, GuildAndAcademyLinesNeedTheOwnGuildAndASpeakerTheBlockListLetsThrough)
{
    auto* pkBlock = CreateWindowOf<BlockListWin>([](BlockListWin&) { return true; });
    ASSERT_NE(pkBlock, nullptr);
    m_kState.GetWindows().m_pkBlockListWin = pkBlock;
    for (const auto& [pcName, usValue] : {std::pair<const char*, uint16_t>{"Mallory", 0}, {"Trent", 1}})
    {
        ChatBlockEntry kEntry;
        std::memcpy(kEntry.aucName, pcName, std::strlen(pcName));
        kEntry.uiValue = usValue;
        pkBlock->GetList().AddOrUpdate(kEntry);
    }
    g_PKMAINCHAR->SetGuildId(77);
    m_pkChat->SetTabFilterMask(0xFFFFFFFFu, 0);
    auto GuildLine = [&](int iDepartment, int iCommand, uint32_t uiGuild, const char* pcName, uint8_t ucCount,
                         const std::string& kText) {
        std::vector<uint8_t> kBody{uint8_t(uiGuild), uint8_t(uiGuild >> 8), uint8_t(uiGuild >> 16), uint8_t(uiGuild >> 24)};
        const size_t uiAt = kBody.size();
        kBody.resize(uiAt + 16, 0);
        std::memcpy(kBody.data() + uiAt, pcName, strnlen(pcName, 16));
        kBody.push_back(ucCount);
        kBody.insert(kBody.end(), kText.begin(), kText.end());
        ByteReader kReader(kBody.data(), kBody.size());
        m_kState.OnPacket(iDepartment, iCommand, kReader);
    };
    GuildLine(29, 116, 78, "Other", 2, "hi");     // another guild
    GuildLine(29, 116, 77, "Mallory", 2, "no");   // blocked
    GuildLine(29, 116, 77, "Trent", 3, "yes");    // listed, still heard
    GuildLine(38, 105, 77, "SixteenCharsName", 250, "long");  // the text cut to what the message holds
    // A line cut inside its name field is dropped.
    const std::vector<uint8_t> kCut{77, 0, 0, 0, 'C', 'u', 't', 0, 0, 0, 0, 0, 0, 0};
    ByteReader kCutReader(kCut.data(), kCut.size());
    m_kState.OnPacket(29, 116, kCutReader);
    const std::vector<std::string> kLines = Lines(m_pkChat->GetList(0));
    ASSERT_EQ(kLines.size(), 2u);
    EXPECT_NE(kLines[0].find("Trent : yes"), std::string::npos) << kLines[0];
    EXPECT_NE(kLines[1].find("SixteenCharsName : long"), std::string::npos) << kLines[1];
    m_kState.GetWindows().m_pkBlockListWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkBlock);
}

// An announcement of kind 11 is a chat line: the text split at its first ':' into the name and the
// line; without a ':' the whole text is the name and the line is empty. The text ends at its
// terminator or at the message's end, stays text (never a format), and a body without its text
// is dropped.
TEST_F(GameChatHandlersTest, AChatAnnouncementIsSplitAtItsFirstColon)
{
    m_pkChat->SetTabFilterMask(0xFFFFFFFFu, 0);
    const auto Announce = [&](std::vector<uint8_t> kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        EXPECT_EQ(m_kState.OnPacket(25, 2, kReader), int(kBody.size()));
    };
    const auto Text = [](const std::string& kText, bool bTerminated) {
        std::vector<uint8_t> kBody{11, 0};
        kBody.insert(kBody.end(), kText.begin(), kText.end());
        if (bTerminated)
            kBody.insert(kBody.end(), {0, 'x'});
        return kBody;
    };
    Announce(Text("Herald:Gates open: now", true));
    Announce(Text("NoColon", false));
    Announce(Text("%s%n:50%", true));
    Announce({11});
    EXPECT_EQ(Lines(m_pkChat->GetList(0)),
              (std::vector<std::string>{"[Herald] : Gates open: now", "[NoColon] : ", "[%s%n] : 50%"}));
}

TEST_F(GameChatHandlersTest, SystemMessagesAndNoticesShowInTheSystemMessageWindowWithTheirKinds)
{
    // The filter the game sets from its default options: system lines, notices and admin lines.
    m_pkSystem->SetFilterMask(0x104u | 0x80u);
    m_kState.PrintSystemMessage("system %d");
    m_kState.Chat().PrintNoticeMessage("notice");
    m_kState.Chat().PrintAdminMessage("admin");
    const ChatLineListWin* pkList = m_pkSystem->GetList(0);
    ASSERT_EQ(Lines(pkList), (std::vector<std::string>{"system %d", "notice", "admin"}));
    EXPECT_EQ(pkList->GetLineCategory(0), 4u);
    EXPECT_EQ(pkList->GetLineCategory(1), 256u);
    EXPECT_EQ(pkList->GetLineCategory(2), 128u);
    // Every list keeps the last hundred lines.
    for (uint32_t i = 0; i < ChatDisplayWin::kListCount; ++i)
        EXPECT_EQ(m_pkSystem->GetList(i)->GetCapacity(), ChatDisplayWin::kListCapacity);
    for (int i = 0; i < 120; ++i)
        m_kState.PrintSystemMessage(("line " + std::to_string(i)).c_str());
    const std::vector<std::string> kKept = Lines(pkList);
    ASSERT_EQ(kKept.size(), 100u);
    EXPECT_NE(std::find(kKept.begin(), kKept.end(), "line 119"), kKept.end());
    EXPECT_EQ(std::find(kKept.begin(), kKept.end(), "line 19"), kKept.end());
}

TEST_F(GameChatHandlersTest, AnAdminMessageGoesToBothWindowsWithKind128AndANoticeOnlyToTheSystemWindow)
{
    m_pkChat->SetTabFilterMask(0xFFFFFFFFu, 0);
    m_pkSystem->SetFilterMask(0xFFFFFFFFu);
    m_kState.Chat().PrintAdminMessage("admin %s");
    m_kState.Chat().PrintNoticeMessage("notice");
    const ChatLineListWin* pkChatList = m_pkChat->GetList(0);
    ASSERT_EQ(Lines(pkChatList), std::vector<std::string>{"admin %s"});
    EXPECT_EQ(pkChatList->GetLineCategory(0), 128u);
    const ChatLineListWin* pkSystemList = m_pkSystem->GetList(0);
    ASSERT_EQ(Lines(pkSystemList), (std::vector<std::string>{"admin %s", "notice"}));
    EXPECT_EQ(pkSystemList->GetLineCategory(0), 128u);
}

// Shouts (8/31), party chat (8/21) and the own whisper's echo (8/15): their lines, kinds, the
// flagged shout's own kind and the limits of their texts.
TEST_F(GameChatHandlersTest, ShoutsPartyLinesAndWhisperEchoesShowWithTheirKindsAndLimits)
{
    m_pkChat->SetTabFilterMask(0xFFFFFFFFu, 0);
    m_pkSystem->SetFilterMask(0xFFFFFFFFu);
    auto Named = [&](uint16_t usCommand, const char* pcName, int iFlags, size_t uiCount, const std::string& kText) {
        std::vector<uint8_t> kBody(16, 0);
        std::memcpy(kBody.data(), pcName, strnlen(pcName, 16));
        if (iFlags >= 0)
            kBody.push_back(static_cast<uint8_t>(iFlags));
        kBody.push_back(static_cast<uint8_t>(uiCount));
        kBody.insert(kBody.end(), kText.begin(), kText.end());
        ByteReader kReader(kBody.data(), kBody.size());
        m_kState.OnPacket(8, usCommand, kReader);
    };
    const ChatLineListWin* pkChatList = m_pkChat->GetList(0);
    const ChatLineListWin* pkSystemList = m_pkSystem->GetList(0);

    Named(31, "Ana", 0, 3, "hey");
    ASSERT_EQ(Lines(pkChatList), std::vector<std::string>{"[Ana] : hey"});
    EXPECT_EQ(pkChatList->GetLineCategory(0), 2u);
    ASSERT_EQ(Lines(pkSystemList), std::vector<std::string>{"[Ana] : hey"});
    EXPECT_EQ(pkSystemList->GetLineCategory(0), 2u);
    EXPECT_EQ(Balloon(game_chat_tests::kSpeaker), "hey");
    // The flagged shout: the chat display window only, kind 2048; a name nobody nearby has gets
    // no balloon.
    Named(31, "Faraway", 1, 7, "special");
    ASSERT_EQ(Lines(pkChatList).size(), 2u);
    EXPECT_EQ(Lines(pkChatList)[1], "[Faraway] : special");
    EXPECT_EQ(pkChatList->GetLineCategory(1), 2048u);
    EXPECT_EQ(Lines(pkSystemList).size(), 1u);
    EXPECT_EQ(Balloon(game_chat_tests::kSpeaker), "hey");
    // Empty and over-long shouts are dropped, not cut.
    Named(31, "Ana", 0, 0, "");
    Named(31, "Ana", 0, 129, std::string(129, 's'));
    EXPECT_EQ(Lines(pkChatList).size(), 2u);
    EXPECT_EQ(Balloon(game_chat_tests::kSpeaker), "hey");

    // Party chat: "%s : %s" with kind 16 in both windows; a count above 128 keeps 128 bytes.
    Named(21, "Bo", -1, 200, std::string(200, 'p'));
    ASSERT_EQ(Lines(pkChatList).size(), 3u);
    EXPECT_EQ(Lines(pkChatList)[2], "Bo : " + std::string(128, 'p'));
    EXPECT_EQ(pkChatList->GetLineCategory(2), 16u);
    ASSERT_EQ(Lines(pkSystemList).size(), 2u);
    EXPECT_EQ(pkSystemList->GetLineCategory(1), 16u);

    // The echo of the own whisper: "[To %s] : %s", kind 8, and the partner becomes the last one.
    Named(15, "Cora", -1, 5, "hello");
    ASSERT_EQ(Lines(pkChatList).size(), 4u);
    EXPECT_EQ(Lines(pkChatList)[3], "[To Cora] : hello");
    EXPECT_EQ(pkChatList->GetLineCategory(3), 8u);
    EXPECT_STREQ(GameChat::LastWhisperPartner().Text().c_str(), "Cora");
    GameChat::LastWhisperPartner().Clear();
    m_kState.Chat().SetWhisperTarget("");
}

// An attacker is announced once while it is among the recent attackers: its name in text
// 0xE3E43B35 as a notice line; once the update dropped it (older than 30 s) it is announced again.
// An attacker the client does not know is noted but not announced.
TEST_F(GameChatHandlersTest, AnAttackerIsAnnouncedOnceWhileItIsARecentAttacker)
{
    TableTestFolder kFolder;
    ASSERT_TRUE(LoadTestTexts(kFolder.Path(""), {{0xE3E43B35, "%s attacks you!"}}));
    m_pkSystem->SetFilterMask(0xFFFFFFFFu);
    GameBattle& rkBattle = m_kState.Battle();
    m_kState.SetFrameTime(10.0f);
    rkBattle.NoteAttacker(game_chat_tests::kSpeaker);
    m_kState.SetFrameTime(39.0f);
    rkBattle.NoteAttacker(game_chat_tests::kSpeaker);
    rkBattle.NoteAttacker(999);
    EXPECT_EQ(Lines(m_pkSystem->GetList(0)), std::vector<std::string>{"Ana attacks you!"});
    rkBattle.DropOldAttackers(40.5f);
    m_kState.SetFrameTime(41.0f);
    rkBattle.NoteAttacker(game_chat_tests::kSpeaker);
    EXPECT_EQ(Lines(m_pkSystem->GetList(0)), (std::vector<std::string>{"Ana attacks you!", "Ana attacks you!"}));
    TextData::Release();
}

// A server notice (8/17): the line (the notice in the table's format, cut to 128 bytes) is
// announced in the caller's colour and printed as an admin line; an empty notice does nothing.
TEST_F(GameChatHandlersTest, ANoticeIsAnnouncedAndPrintedAsAnAdminLineCutTo128Bytes)
{
    TableTestFolder kFolder;
    ASSERT_TRUE(LoadTestTexts(kFolder.Path(""), {{0x3830508A, "[Notice] %s"}}));
    AnnounceWin* pkAnnounce = CreateAnnounceWin(nullptr);
    ASSERT_NE(pkAnnounce, nullptr);
    m_kState.Chat().SetChatWindows(m_pkChat, m_pkSystem, pkAnnounce);
    m_pkSystem->SetFilterMask(0xFFFFFFFFu);
    auto Notice = [&](const std::string& kText) {
        std::vector<uint8_t> kBody{static_cast<uint8_t>(kText.size())};
        kBody.insert(kBody.end(), kText.begin(), kText.end());
        ByteReader kReader(kBody.data(), kBody.size());
        m_kState.OnPacket(8, 17, kReader);
    };
    const auto Row = [pkAnnounce](uint32_t uiRow) {
        const char* pcText = pkAnnounce->GetRow(uiRow)->GetText();
        return std::string(pcText != nullptr ? pcText : "");
    };
    Notice("");
    EXPECT_EQ(Row(AnnounceWin::kRowCount - 1), "");
    EXPECT_EQ(m_pkSystem->GetList(0)->GetStoredCount(), 0);

    const std::string kLong(200, 'n');
    Notice(kLong);
    const std::string kLine = ("[Notice] " + kLong).substr(0, 128);
    EXPECT_EQ(Row(AnnounceWin::kRowCount - 1), kLine);
    EXPECT_FALSE(pkAnnounce->GetCallerColor()) << "the caller's colour was taken by that line";
    const ChatLineListWin* pkList = m_pkSystem->GetList(0);
    ASSERT_EQ(Lines(pkList), std::vector<std::string>{kLine});
    EXPECT_EQ(pkList->GetLineCategory(0), 128u);
    m_kState.Chat().SetChatWindows(m_pkChat, m_pkSystem, nullptr);
    UiWindowManager::Get().DestroyWindow(pkAnnounce);
    TextData::Release();
}

// The ACT chat handlers against the two chat windows built from the sample chat scene: a say line
// of a visible character lands in the chat windows as "[name] : text" when its flags ask for it,
// server text is shown as it stands, and a flags byte of 0 leaves the windows alone.
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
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
        GetGameViewSeams().kBlockListKind = [](const char (&)[16]) { return int32_t(-1); };
        GetGameViewSeams().kShowSpeechBalloon = [this](uint16_t, const char* pcText) { m_kBalloons.push_back(pcText); };
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(kOwn);
        g_PKMAINCHAR->SetName("Self");
        Char* pkSpeaker = new Char;
        pkSpeaker->SetHandle(kSpeaker);
        pkSpeaker->SetName("Ana");
        CharMgr::Get().Register(pkSpeaker, false);
        m_pkChat = CreateChatDisplayWin2(nullptr, &m_kState);
        m_pkSystem = CreateBuiltWindow<ChatDisplayWin>([&](ChatDisplayWin& kWin) { return kWin.BuildWindow(nullptr, &m_kState); });
        ASSERT_NE(m_pkChat, nullptr);
        ASSERT_NE(m_pkSystem, nullptr);
        m_kState.SetChatWindows(m_pkChat, m_pkSystem, nullptr);
    }
    void TearDown() override
    {
        m_kState.SetChatWindows(nullptr, nullptr, nullptr);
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

    GameFrameWork m_kState;
    ChatDisplayWin2* m_pkChat = nullptr;
    ChatDisplayWin* m_pkSystem = nullptr;
    std::vector<std::string> m_kBalloons;
};
}  // namespace game_chat_tests
using game_chat_tests::GameChatHandlersTest;

TEST_F(GameChatHandlersTest, SayLinesLandInTheChatWindowsWhenTheirFlagsAskAndServerTextStaysText)
{
    Say(game_chat_tests::kSpeaker, 0, "balloon only");
    EXPECT_TRUE(Lines(m_pkChat->GetList(0)).empty());
    Say(game_chat_tests::kSpeaker, 2, "hello %s%n");
    const std::vector<std::string> kLines = Lines(m_pkChat->GetList(0));
    ASSERT_EQ(kLines.size(), 1u);
    EXPECT_NE(kLines[0].find("[Ana] : hello %s%n"), std::string::npos) << kLines[0];
    // Chat-window only (bit 0) lands there too; the own character's line as well.
    Say(game_chat_tests::kSpeaker, 3, "tabs only");
    Say(game_chat_tests::kOwn, 2, "mine");
    const std::vector<std::string> kAfter = Lines(m_pkChat->GetList(0));
    ASSERT_EQ(kAfter.size(), 3u);
    EXPECT_NE(kAfter[1].find("[Ana] : tabs only"), std::string::npos) << kAfter[1];
    EXPECT_NE(kAfter[2].find("[Self] : mine"), std::string::npos) << kAfter[2];
    EXPECT_EQ(m_kBalloons, (std::vector<std::string>{"balloon only", "hello %s%n", "tabs only", "mine"}));
}

TEST_F(GameChatHandlersTest, WhisperToAPlayerShowsThePartnerInTheWhisperTabAndOtherTabsKeepTheirLines)
{
    // The character menu's whisper: the whisper tab with the partner in its name box, an empty
    // input, and the partner among the recent ones.
    m_kState.StartWhisper("Brenna");
    EXPECT_EQ(m_pkChat->GetCurrentTab(), static_cast<uint32_t>(ChatDisplayWin2::TAB_WHISPER));
    ASSERT_NE(m_pkChat->GetWhisperNameBox(), nullptr);
    EXPECT_STREQ(m_pkChat->GetWhisperNameBox()->GetText(), "Brenna");
    EXPECT_TRUE(m_pkChat->IsInputPanelShown());
    ASSERT_EQ(m_kState.GetRecentWhisperNames().GetCount(), 1u);
    EXPECT_EQ(m_kState.GetRecentWhisperNames().GetName(0), "Brenna");
    EXPECT_STREQ(m_kState.GetWhisperTarget(), "Brenna");
    // An empty name changes nothing.
    m_kState.StartWhisper("");
    EXPECT_EQ(m_kState.GetRecentWhisperNames().GetCount(), 1u);

    // The general tab again: its lines of every kind stay (the tabs filter as the game sets them).
    m_pkChat->ShowGeneralTab();
    EXPECT_EQ(m_pkChat->GetCurrentTab(), 0u);
    m_pkChat->SetTabFilterMask(0xFFFFFEFBu, 0);
    m_pkChat->SetTabFilterMask(8, 1);
    CharNameKey kAna;
    kAna.Set("Ana");
    Say(game_chat_tests::kSpeaker, 2, "say");
    m_kState.AddShoutLine(kAna, "shout");
    m_kState.AddWhisperFromLine(kAna, "whisper");
    m_kState.AddPartyChatLine(kAna, "party");
    const std::vector<std::string> kGeneral = Lines(m_pkChat->GetList(0));
    ASSERT_EQ(kGeneral.size(), 4u);
    EXPECT_NE(kGeneral[0].find("[Ana] : say"), std::string::npos) << kGeneral[0];
    EXPECT_EQ(kGeneral[1], "[Ana] : shout");
    EXPECT_EQ(kGeneral[2], "[From Ana] : whisper");
    EXPECT_EQ(kGeneral[3], "Ana : party");
    EXPECT_EQ(Lines(m_pkChat->GetList(1)), (std::vector<std::string>{"[From Ana] : whisper"}));
    // The last partner is the program's own: no later test inherits it.
    m_kState.SetWhisperTarget("");
}

TEST_F(GameChatHandlersTest, SystemMessagesAndNoticesShowInTheSystemMessageWindowWithTheirKinds)
{
    // The filter the game sets from its default options: system lines, notices and admin lines.
    m_pkSystem->SetFilterMask(0x104u | 0x80u);
    m_kState.PrintSystemMessage("system %d");
    m_kState.PrintNoticeMessage("notice");
    m_kState.PrintAdminMessage("admin");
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

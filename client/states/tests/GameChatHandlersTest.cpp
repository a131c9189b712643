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

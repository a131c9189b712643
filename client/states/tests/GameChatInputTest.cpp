// Chat input of the in-game state: the history and recent-partner lists, the name tests, and a
// table of typed lines with the requests they send on the zone and world sessions (over real
// loopback connections) and the texts they print; developer commands allowed and refused, prison
// orders refused part by part, the world clock commands, and the misc, account, character and
// zone handlers with short and over-counted messages.
#include "client/data/catalogue/ClassNameTable.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/states/tests/HandleKindSupport.h"
#include "client/states/tests/StatesSampleSets.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/TextInput.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/EditBoxBridge.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/app/options/KeyBindingList.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/tests/LoopbackPeer.h"
#include "client/characters/PartyInfo.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/records/HandleKinds.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/text/WordFilter.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/requests/ChatInputText.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/link/GameLinks.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/chat/GameChat.h"
#include "engine/input/NiInputDI8Keyboard.h"
#include "platform/input/DirectInputKeys.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/states/game/handlers/ZoneEffectMap.h"
#include "client/protocol/GameMessages.h"
#include "engine/core/math/NiPoint3.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/mall/MallWindows.h"
#include "client/windows/chat/ChatSpamSettings.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/characters/events/DeferredEvents.h"
#include "engine/input/NiInputKeyboard.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/GameSessionPeers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// ---- Lists and name tests ---------------------------------------------------------------------------

TEST(ChatInputTextTest, HistorySkipsRepeatsAndItsCursorStopsAtBothEnds)
{
    ChatHistory kHistory;
    EXPECT_EQ(kHistory.Previous(), nullptr);
    EXPECT_EQ(kHistory.Next(), nullptr);
    kHistory.Add("one");
    kHistory.Add("one");
    kHistory.Add("two");
    kHistory.Add("one");
    ASSERT_EQ(kHistory.GetCount(), 3u);
    kHistory.ResetCursor();
    EXPECT_STREQ(kHistory.Previous(), "one");
    EXPECT_STREQ(kHistory.Previous(), "two");
    EXPECT_STREQ(kHistory.Previous(), "one");
    EXPECT_STREQ(kHistory.Previous(), "one");  // stays on the oldest
    EXPECT_EQ(kHistory.GetCursor(), 0);
    EXPECT_STREQ(kHistory.Next(), "two");
    EXPECT_STREQ(kHistory.Next(), "one");
    EXPECT_STREQ(kHistory.Next(), "one");  // stays on the newest
    EXPECT_EQ(kHistory.GetCursor(), 2);
}

TEST(ChatInputTextTest, RecentNamesKeepNinetyNineDistinctNamesNewestLast)
{
    RecentWhisperNames kNames;
    EXPECT_EQ(kNames.Previous(), nullptr);
    EXPECT_EQ(kNames.Newest(), nullptr);
    for (int i = 0; i < 100; ++i)
        kNames.Add("n" + std::to_string(i));
    ASSERT_EQ(kNames.GetCount(), 99u);
    EXPECT_EQ(kNames.GetName(0), "n1");  // the 100th pushed out the oldest
    kNames.Add("n5");                    // a known name moves to the end
    EXPECT_EQ(kNames.GetCount(), 99u);
    EXPECT_EQ(kNames.GetName(98), "n5");
    EXPECT_EQ(kNames.GetName(4), "n6");

    RecentWhisperNames kTwo;
    kTwo.Add("Old");
    kTwo.Add("New");
    EXPECT_STREQ(kTwo.Newest(), "New");
    EXPECT_STREQ(kTwo.Previous(), "Old");
    EXPECT_STREQ(kTwo.Previous(), "Old");
    EXPECT_STREQ(kTwo.Next(), "New");
    EXPECT_STREQ(kTwo.Next(), "New");
}

TEST(ChatInputTextTest, NameTestsStepOverDoubleByteCharacters)
{
    struct Case
    {
        const char* pcText;
        bool bSymbol;
        bool bNonSyllable;
        bool bNonAscii;
    };
    const Case akCases[] = {
        {"Bob_9", false, false, false},
        {"a=b^c{d}", false, false, true},
        {"bad name", true, false, true},
        {"a@b", true, false, true},
        {"x]", true, false, true},
        // A syllable whose trail byte is '@' in the single-byte range is not a symbol... (0xB0 0xA1)
        {"\xB0\xA1", false, false, true},
        // 0xA4 0xA1 is a letter, not a syllable; 0xC8 0xFE is the last syllable.
        {"\xA4\xA1", false, true, true},
        {"\xC8\xFE", false, false, true},
        {"\xC9\xA1", false, true, true},
        // A lead byte with '\' as its trail byte hides the symbol.
        {"\x81\x5C", false, true, true},
    };
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcText);
        EXPECT_EQ(ContainsNameSymbol(rkCase.pcText), rkCase.bSymbol);
        EXPECT_EQ(ContainsNonSyllable(rkCase.pcText), rkCase.bNonSyllable);
        EXPECT_EQ(ContainsNonAsciiNameByte(rkCase.pcText), rkCase.bNonAscii);
    }
    // Only the first 90 bytes are looked at.
    EXPECT_FALSE(ContainsNameSymbol(std::string(90, 'a') + "!"));
    EXPECT_TRUE(ContainsNameSymbol(std::string(89, 'a') + "!"));
}

TEST(ChatInputTextTest, TrimKeepsADoubleByteCharacterEndingInABlankByte)
{
    std::string kText = "hi   ";
    TrimChatLine(kText);
    EXPECT_EQ(kText, "hi");
    kText = "\x81\x20 ";  // a lead byte whose trail byte is 0x20
    TrimChatLine(kText);
    EXPECT_EQ(kText, "\x81\x20");
    kText = "    ";
    TrimChatLine(kText);
    EXPECT_TRUE(kText.empty());
    EXPECT_EQ(ChatWordLength("\x81\x20x rest"), 3u);
}

TEST(ChatInputTextTest, TableTextsTakeOnlyTheirArguments)
{
    EXPECT_EQ(FormatTableText("%s blocked", {"Bob"}), "Bob blocked");
    EXPECT_EQ(FormatTableText("%d:%d left", {"3", "07"}), "3:07 left");
    // A conversion without an argument stays empty; others stand as written.
    EXPECT_EQ(FormatTableText("%s and %s %x 100%%", {"a"}), "a and  %x 100%");
    EXPECT_EQ(FormatTableText(nullptr, {"a"}), "");
}

// ---- The state over loopback sessions -----------------------------------------------------------------

namespace game_chat_tests
{
using Bytes = std::vector<uint8_t>;
constexpr uint16_t kZoneSeed = 0x0101;
constexpr uint16_t kWorldSeed = 0x0202;
constexpr uint8_t kMarkDepartment = 63;

enum class Route
{
    Zone,
    World
};

struct Frame
{
    Route eRoute;
    uint16_t usOpcode;
    Bytes kBody;
    bool operator==(const Frame& rkOther) const = default;
};

std::string Describe(const std::vector<Frame>& kFrames)
{
    std::string kOut;
    for (const Frame& rkFrame : kFrames)
    {
        kOut += rkFrame.eRoute == Route::Zone ? "Z " : "W ";
        kOut += std::to_string(rkFrame.usOpcode >> 10) + "/" + std::to_string(rkFrame.usOpcode & 0x3FF) + " [";
        for (uint8_t uc : rkFrame.kBody)
            kOut += std::to_string(uc) + " ";
        kOut += "]\n";
    }
    return kOut;
}

Bytes Name16(const char* pcName)
{
    Bytes kOut(16, 0);
    std::memcpy(kOut.data(), pcName, std::strlen(pcName));
    return kOut;
}

Bytes Counted(const std::string& kText)
{
    Bytes kOut{static_cast<uint8_t>(kText.size())};
    kOut.insert(kOut.end(), kText.begin(), kText.end());
    return kOut;
}

Bytes Cat(std::initializer_list<Bytes> kParts)
{
    Bytes kOut;
    for (const Bytes& rkPart : kParts)
        kOut.insert(kOut.end(), rkPart.begin(), rkPart.end());
    return kOut;
}

Frame Z(int iDepartment, int iCommand, Bytes kBody)
{
    return {Route::Zone, static_cast<uint16_t>(iDepartment << 10 | iCommand), std::move(kBody)};
}

Frame W(int iDepartment, int iCommand, Bytes kBody)
{
    return {Route::World, static_cast<uint16_t>(iDepartment << 10 | iCommand), std::move(kBody)};
}

// Keys of the texts the commands use, with the texts the test table holds.
const std::pair<uint32_t, const char*> kTexts[] = {
    {0x28597396, "Unknown command."},
    {0xBAD72752, "Bad whisper name."},
    {0x48706B65, "Nobody to answer."},
    {0x3E738588, "%s is blocked."},
    {0x7D9CEEE9, "You have no party."},
    {0x1622809D, "Not in your party."},
    {0x472CFCAB, "Not a party member."},
    {0x43706657, "invite"},
    {0xE7271D0A, "leave"},
    {0x31301252, "kick"},
    {0x8373A89C, "lead"},
    {0x9798BBB1, "cmd"},
    {0x34350B0E, "jail"},
    {0xA18DC7BF, "free"},
    {0xE61D1911, "Prison: name?"},
    {0xE61E1911, "Prison: number?"},
    {0xE61F1911, "Prison: not zero."},
    {0xE6201911, "Prison: reason?"},
    {0xE6211911, "Prison: empty reason."},
    {0xE6221911, "Prison: text?"},
    {0x1A5A5597, "%d seconds left."},
    {0xDAEBBECA, "No class."},
    {0xD6433C22, "Now a %s."},
    {0x78E7CEBF, "%s is now a %s."},
};

// The chat window's one texture, handed out by the interface's scene hook.
NiRefPtr<NiSourceTexture>& ChatTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}
NiTexture* ChatTextureOf(uint32_t)
{
    return ChatTexture().get();
}

class GameChatInputTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGameCommandSeams() = GameCommandSeams();
        m_kFolder = ::testing::TempDir() + "game_chat_input/";
        std::filesystem::remove_all(m_kFolder);
        std::filesystem::create_directories(m_kFolder);
        WriteTables();
        m_kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
        std::filesystem::remove_all(m_kLogFolder);
        std::filesystem::create_directories(m_kLogFolder);
        ASSERT_TRUE(statessets::ConnectSession(NetworkManager::Instance().GetCurrentSession(), m_kZone, kZoneSeed));
        ASSERT_TRUE(statessets::ConnectWorldSession(m_kWorld, kWorldSeed));
        m_pkGame = std::make_unique<GameFrameWork>();
        ASSERT_TRUE(m_pkGame->TakeSessions());
        uint8_t aucMap[12] = {'S', 'a', 'm', 'p', 'l', 'e'};
        PlayerCharData::Get().SetMapName(aucMap);
    }
    void TearDown() override
    {
        if (m_pkGame)
            m_pkGame->ReleaseSessions();
        m_pkGame.reset();
        GetGameCommandSeams() = GameCommandSeams();
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        ClearChargedEffects();
        GameChat::LastWhisperPartner().Clear();
        GameFrameWork::GetRequestTimers() = RequestTimers();
        PartyInfo::Get().Reset();
        TextData::Release();
        ActionViewInfoTable::Release();
        ResetWordFilters();
        SetSystemDataFolder("");
        std::filesystem::remove_all(m_kLogFolder);
        std::filesystem::remove_all(m_kFolder);
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    void WriteTables()
    {
        DataTableWriter kText(TextTableFile::kLayoutId);
        std::vector<std::pair<uint32_t, const char*>> kSorted(std::begin(kTexts), std::end(kTexts));
        std::sort(kSorted.begin(), kSorted.end());
        for (const auto& [uiKey, pcText] : kSorted)
            kText.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText));
        ASSERT_TRUE(kText.WriteFile((m_kFolder + "TextData.qzt").c_str()));
        ASSERT_TRUE(TextData::Load((m_kFolder + "TextData.qzt").c_str()));
        DataTableWriter kActions(ActionViewInfoTable::kLayoutId);
        kActions.AddRow(TableRowBuilder().PutU8(17).PutTerminatedText("Wave"));
        ASSERT_TRUE(kActions.WriteFile((m_kFolder + "ActionViewInfo.qzt").c_str()));
        ASSERT_TRUE(ActionViewInfoTable::Load((m_kFolder + "ActionViewInfo.qzt").c_str()));
        DataTableWriter kBadNames(24);
        kBadNames.AddRow(TableRowBuilder().PutText("Villain", 32).PutU32(0));
        ASSERT_TRUE(kBadNames.WriteFile((m_kFolder + "BadNameFilter.qzt").c_str()));
        ResetWordFilters();
        SetSystemDataFolder(m_kFolder.c_str());
    }
    // The chat window made from the sample scene and opened, with the game's receivers and its
    // key bindings installed as the program installs them; the closing undoes all of it.
    void OpenChatWithKeyBindings(ChatDisplayWin2*& rpkChat)
    {
        ASSERT_TRUE(statessets::CopySampleWindowScenes(os::ResolvePath(GetProgramDir())));
        ChatTexture() = MakeTexture(16, 16, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{90, 90, 90, 255}; });
        SetUiSceneHooks(nullptr, nullptr, nullptr, &ChatTextureOf);
        m_kSavedSeams = GetGameSeams();
        GetGameSeams() = GameSeams();
        InstallGameStateReceivers();
        InstallGameKeyBindings();
        rpkChat = CreateChatDisplayWin2(m_pkGame.get(), &m_pkGame->Chat());
        ASSERT_NE(rpkChat, nullptr);
        UiWindowManager::Get().OpenWindow(rpkChat);
        m_pkGame->GetWindows().m_pkChatDisplayWin = rpkChat;
        m_pkGame->Chat().SetChatWindows(rpkChat, nullptr, nullptr);
        ASSERT_TRUE(m_pkGame->QuickSlots().BuildKeyBindings());
    }
    void CloseChatWithKeyBindings(ChatDisplayWin2* pkChat)
    {
        m_pkGame->Chat().SetChatWindows(nullptr, nullptr, nullptr);
        m_pkGame->GetWindows().m_pkChatDisplayWin = nullptr;
        UiWindowManager::Get().DestroyWindow(pkChat);
        m_pkGame->QuickSlots().ReleaseKeyBindings();
        KeyBindingList::SetTextEntryFocusQuery(nullptr);
        GetGameSeams() = m_kSavedSeams;
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        ChatTexture() = nullptr;
    }
    std::string ReadLog() const
    {
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        return kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
    }
    // Runs the action, then sends a mark on both sessions and answers the frames the action sent
    // (both sessions, zone first) and the chat log lines it added.
    std::vector<Frame> Capture(const std::function<void()>& kAction, std::string* pkPrinted = nullptr)
    {
        const std::string kLogBefore = ReadLog();
        kAction();
        const Bytes kMark = {static_cast<uint8_t>(m_usMark), static_cast<uint8_t>(m_usMark >> 8)};
        m_pkGame->SendRequest(BuildRawRequest(kMarkDepartment, 1, RequestRoute::Zone, kMark.data(), kMark.size()));
        m_pkGame->SendRequest(BuildRawRequest(kMarkDepartment, 1, RequestRoute::World, kMark.data(), kMark.size()));
        m_pkGame->GetZoneSession()->Flush();
        m_pkGame->GetWorldSession()->Flush();
        const uint16_t usMarkOpcode = kMarkDepartment << 10 | 1;
        std::vector<Frame> kOut;
        auto Collect = [&](LoopbackPeer& rkPeer, uint16_t usSeed, Route eRoute) {
            std::vector<Bytes> kFrames;
            const bool bMarked = LoopbackPeer::WaitFor(
                [&] {
                    kFrames = DecodeClientFrames(rkPeer.Received(), usSeed);
                    return !kFrames.empty() && kFrames.back().size() == 4 &&
                           (kFrames.back()[0] | kFrames.back()[1] << 8) == usMarkOpcode &&
                           (kFrames.back()[2] | kFrames.back()[3] << 8) == m_usMark;
                },
                3000);
            EXPECT_TRUE(bMarked);
            // The frames after the previous mark.
            size_t uiStart = 0;
            for (size_t i = 0; i + 1 < kFrames.size(); ++i)
                if (kFrames[i].size() >= 2 && (kFrames[i][0] | kFrames[i][1] << 8) == usMarkOpcode)
                    uiStart = i + 1;
            for (size_t i = uiStart; i + 1 < kFrames.size(); ++i)
                kOut.push_back({eRoute, static_cast<uint16_t>(kFrames[i][0] | kFrames[i][1] << 8),
                                Bytes(kFrames[i].begin() + 2, kFrames[i].end())});
        };
        Collect(m_kZone, kZoneSeed, Route::Zone);
        Collect(m_kWorld, kWorldSeed, Route::World);
        ++m_usMark;
        if (pkPrinted != nullptr)
            *pkPrinted = ReadLog().substr(kLogBefore.size());
        return kOut;
    }
    // A server message through the state's dispatcher.
    void Dispatch(int iDepartment, int iCommand, const Bytes& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        m_pkGame->OnPacket(iDepartment, iCommand, kReader);
    }

    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    std::unique_ptr<GameFrameWork> m_pkGame;
    GameSeams m_kSavedSeams;
    std::string m_kFolder;
    std::string m_kLogFolder;
    uint16_t m_usMark = 1;
};

struct LineCase
{
    const char* pcLine;
    const char* pcPrefix;
    std::vector<Frame> kFrames;
    // The chat log lines the line adds ("" for none).
    const char* pcPrinted;
};
}  // namespace game_chat_tests
using namespace game_chat_tests;

TEST_F(GameChatInputTest, TypedLinesSendTheirRequestsAndPrintTheirRefusals)
{
    PlayerCharData::Get().Reset();
    // The last shout long enough ago.
    GameFrameWork::GetRequestTimers().uiLastShout = os::GetTickCount() - 10000;
    const Bytes kOwn = Name16(PlayerCharData::Get().GetName());
    const LineCase akCases[] = {
        // Say lines: trailing blanks removed; '%' lines skip the emotion filter but are sent.
        {"hello   ", nullptr, {Z(8, 1, Counted("hello"))}, ""},
        {"%grin", nullptr, {Z(8, 1, Counted("%grin"))}, ""},
        {"   ", nullptr, {}, ""},
        {"", nullptr, {}, ""},
        // A '$' line of a player without the admin flag is never sent.
        {"$cmd shutdown", nullptr, {}, ""},
        // Party commands: text-table words, prefix tests, the name after the first blank.
        {"/invite Ann", nullptr, {W(14, 2, Name16("Ann"))}, ""},
        {"/contractor Ann", nullptr, {W(14, 2, Name16("Ann"))}, ""},
        {"/invite", nullptr, {}, ""},
        {"/leave", nullptr, {}, "You have no party.\r\n"},
        // Without a party nobody is a member: refused with their texts (the members below).
        {"/kick Bo", nullptr, {}, "Not in your party.\r\n"},
        {"/lead Cy", nullptr, {}, "You have no party.\r\n"},
        // Chat modes by slash.
        {"/p   team up", nullptr, {W(8, 20, Counted("team up"))}, ""},
        {"/P ", nullptr, {}, "Unknown command.\r\n"},  // trimmed to "/P": no blank, no command
        {"/g guild", nullptr, {W(29, 115, Counted("guild"))}, ""},
        {"/a school", nullptr, {W(38, 104, Counted("school"))}, ""},
        // Whispers: name and message; over-long names refused with a text.
        {"/w Dee  hi there", nullptr, {W(8, 12, Cat({Name16("Dee"), Counted("hi there")}))}, ""},
        {"/W 0123456789abcdef x", nullptr, {W(8, 12, Cat({Name16("0123456789abcdef"), Counted("x")}))}, ""},
        {"/w 0123456789abcdefg x", nullptr, {}, "Bad whisper name.\r\n"},
        {"/w Dee", nullptr, {}, ""},
        {"/w Dee    ", nullptr, {}, ""},
        {"/w", nullptr, {}, "Unknown command.\r\n"},
        // A reply before any whisper partner is known.
        {"/r anyone?", nullptr, {}, "Nobody to answer.\r\n"},
        {"/friendship Eve", nullptr, {W(21, 1, Cat({kOwn, Name16("Eve")}))}, ""},
        {"/s everyone", nullptr, {Z(8, 30, Counted("everyone"))}, ""},
        {"/s again", nullptr, {}, ""},  // within 5000 ms of the last shout
        {"/n", nullptr, {}, ""},
        {"/nn", nullptr, {}, "Unknown command.\r\n"},
        {"/trade  Nobody", nullptr, {}, ""},
        // Ignore: ASCII names only, the request and the text with the name.
        {"/Ignore Foe_1", nullptr, {W(42, 3, Name16("Foe_1"))}, "Foe_1 is blocked.\r\n"},
        {"/Ignore Villain", nullptr, {}, ""},
        {"/Ignore Fo.e", nullptr, {}, ""},
        {"/Ignore \xB0\xA1\xB0\xA2", nullptr, {}, ""},
        {"/Ignore", nullptr, {}, ""},
        {"/Ignore 0123456789abcdefg", nullptr, {}, ""},
        // An action row's name matches no command.
        {"/Wave", nullptr, {}, "Unknown command.\r\n"},
        {"/dance", nullptr, {}, "Unknown command.\r\n"},
        // Lines of a chat mode: the prefix and the line form a command line.
        {"team", "/p ", {W(8, 20, Counted("team"))}, ""},
        {"clan", "/g ", {W(29, 115, Counted("clan"))}, ""},
        {"Gus how are you", "/w ", {W(8, 12, Cat({Name16("Gus"), Counted("how are you")}))}, ""},
        {"0123456789abcdefgh msg", "/w ", {}, "Bad whisper name.\r\n"},
        // A prefix that makes no command: the unknown text, then the line as a say line.
        {"x", "/zz ", {Z(8, 1, Counted("x"))}, "Unknown command.\r\n"},
        {"plain", "", {Z(8, 1, Counted("plain"))}, ""},
    };
    for (const LineCase& rkCase : akCases)
    {
        SCOPED_TRACE(std::string("line \"") + rkCase.pcLine + "\" prefix " + (rkCase.pcPrefix ? rkCase.pcPrefix : "none"));
        std::string kPrinted;
        const std::vector<Frame> kFrames = Capture([&] { m_pkGame->Chat().ParseChatInput(rkCase.pcLine, rkCase.pcPrefix, nullptr); }, &kPrinted);
        EXPECT_EQ(kFrames, rkCase.kFrames) << Describe(kFrames);
        EXPECT_EQ(kPrinted, rkCase.pcPrinted);
    }
}

TEST_F(GameChatInputTest, KickAndLeadAreSentOnlyForAMemberOfTheOwnParty)
{
    ASSERT_NE(PartyInfo::Get().AddMember(MakePartyName("Bo")), nullptr);
    const LineCase akCases[] = {
        {"/kick Bo", nullptr, {W(14, 20, Name16("Bo"))}, ""},
        {"/lead Bo", nullptr, {W(14, 40, Name16("Bo"))}, ""},
        // Names are whole: neither a prefix nor another character is a member.
        {"/kick B", nullptr, {}, "Not in your party.\r\n"},
        {"/kick Cy", nullptr, {}, "Not in your party.\r\n"},
        {"/lead Cy", nullptr, {}, "Not a party member.\r\n"},
        {"/lead Bob", nullptr, {}, "Not a party member.\r\n"},
    };
    for (const LineCase& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcLine);
        std::string kPrinted;
        const std::vector<Frame> kFrames = Capture([&] { m_pkGame->Chat().ParseChatInput(rkCase.pcLine, rkCase.pcPrefix, nullptr); }, &kPrinted);
        EXPECT_EQ(kFrames, rkCase.kFrames) << Describe(kFrames);
        EXPECT_EQ(kPrinted, rkCase.pcPrinted);
    }
}

TEST_F(GameChatInputTest, WhispersAreSentUnfilteredAndKeptInTheHistoryAsTyped)
{
    // The slander filter replaces "darn"; the whisper goes out as typed, a say line filtered.
    DataTableWriter kSlander(44);
    kSlander.AddRow(TableRowBuilder().PutText("darn", 32).PutTerminatedText("****"));
    ASSERT_TRUE(kSlander.WriteFile((m_kFolder + "SlanderFilter.qzt").c_str()));
    ResetWordFilters();
    const auto kWhisper = Capture([&] { m_pkGame->Chat().ParseChatInput("/w Hal darn it  ", nullptr, nullptr); });
    EXPECT_EQ(kWhisper, (std::vector<Frame>{W(8, 12, Cat({Name16("Hal"), Counted("darn it  ")}))})) << Describe(kWhisper);
    const ChatHistory& rkHistory = m_pkGame->Chat().GetChatHistory();
    ASSERT_GE(rkHistory.GetCount(), 1u);
    EXPECT_EQ(rkHistory.GetLine(rkHistory.GetCount() - 1), "/w Hal darn it  ");
    EXPECT_EQ(m_pkGame->Chat().GetRecentWhisperNames().GetName(0), "Hal");
    const auto kSay = Capture([&] { m_pkGame->Chat().ParseChatInput("darn", nullptr, nullptr); });
    EXPECT_EQ(kSay, (std::vector<Frame>{Z(8, 1, Counted("****"))})) << Describe(kSay);
    // A later whisper-mode line does not pick up the old raw line.
    const auto kMode = Capture([&] { m_pkGame->Chat().ParseChatInput("Ivy hello", "/w ", nullptr); });
    EXPECT_EQ(kMode, (std::vector<Frame>{W(8, 12, Cat({Name16("Ivy"), Counted("hello")}))})) << Describe(kMode);
    EXPECT_EQ(rkHistory.GetLine(rkHistory.GetCount() - 1), "hello");
    // A reply goes to the last partner and adds it to the recent names.
    GameChat::LastWhisperPartner().Set("Jon");
    const auto kReply = Capture([&] { m_pkGame->Chat().ParseChatInput("/r  back soon", nullptr, nullptr); });
    EXPECT_EQ(kReply, (std::vector<Frame>{W(8, 12, Cat({Name16("Jon"), Counted("back soon")}))})) << Describe(kReply);
    const auto kKoreanReply = Capture([&] { m_pkGame->Chat().ParseChatInput("/\xA4\xA1 ok", nullptr, nullptr); });
    EXPECT_EQ(kKoreanReply, (std::vector<Frame>{W(8, 12, Cat({Name16("Jon"), Counted("ok")}))})) << Describe(kKoreanReply);
    EXPECT_EQ(m_pkGame->Chat().GetRecentWhisperNames().GetCount(), 3u);
}

TEST_F(GameChatInputTest, CommandsReachTheChatWindowTheBlockListAndTheOtherPartsOperations)
{
    // The whisper command opens the chat window's input; the ignore command asks the block list
    // window; the other parts' commands go through their operations.
    ChatDisplayWin2* pkChat = nullptr;
    OpenChatWithKeyBindings(pkChat);
    BlockListWin* pkBlock = CreateBlockListWin(m_pkGame.get(), &m_pkGame->Social());
    ASSERT_NE(pkBlock, nullptr);
    m_pkGame->GetWindows().m_pkBlockListWin = pkBlock;
    std::vector<uint8_t> kList = {1, 0};
    kList.resize(2 + 18, 0);
    std::memcpy(kList.data() + 2, "Kim", 3);
    ASSERT_TRUE(pkBlock->ApplyFullList(kList));
    std::vector<std::string> kCalls;
    GameCommandSeams& rkSeams = GetGameCommandSeams();
    rkSeams.kAssistTarget = [&](GameFrameWork*) { kCalls.push_back("assist"); };
    rkSeams.kToggleAutoRun = [&](GameFrameWork*) { kCalls.push_back("autorun"); };
    rkSeams.kUseHpStone = [&](GameFrameWork*) { kCalls.push_back("hp"); };
    rkSeams.kUseSpStone = [&](GameFrameWork*) { kCalls.push_back("sp"); };
    m_pkGame->SetFrameTime(12.5f);
    // Without the blank the whisper command opens nothing.
    EXPECT_TRUE(Capture([&] { m_pkGame->Chat().ParseChatInput("/whisperLee", nullptr, nullptr); }).empty());
    EXPECT_FALSE(pkChat->IsInputActive());
    std::string kPrinted;
    const auto kFrames = Capture([&] {
        for (const char* pcLine : {"/attack", "/stick", "/whisper Lee", "/assist", "/autorun", "/HPSton", "/SPSton", "/Ignore Kim"})
            m_pkGame->Chat().ParseChatInput(pcLine, nullptr, nullptr);
    }, &kPrinted);
    // Kim is listed already; without a main character there is nobody to attack or follow.
    EXPECT_TRUE(kFrames.empty()) << Describe(kFrames);
    EXPECT_EQ(kPrinted, "");
    EXPECT_EQ(kCalls, (std::vector<std::string>{"assist", "autorun", "hp", "sp"}));
    EXPECT_TRUE(pkChat->IsInputActive());
    EXPECT_STREQ(pkChat->GetInputText(), "/w Lee ");
    EXPECT_FLOAT_EQ(m_pkGame->Action().GetActionTimer().m_fPeriod, 1.0f);
    EXPECT_FLOAT_EQ(m_pkGame->Action().GetActionTimer().m_fStart, 12.5f);
    EXPECT_EQ(m_pkGame->Action().GetFollowTarget(), nullptr);
    // A name the list does not hold is blocked.
    const auto kBlocked = Capture([&] { m_pkGame->Chat().ParseChatInput("/Ignore Lee", nullptr, nullptr); });
    EXPECT_EQ(kBlocked, (std::vector<Frame>{W(42, 3, Name16("Lee"))})) << Describe(kBlocked);
    m_pkGame->GetWindows().m_pkBlockListWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkBlock);
    CloseChatWithKeyBindings(pkChat);
}

TEST_F(GameChatInputTest, TheTradeCommandAsksACharacterWithAClassByItsName)
{
    Char* pkNed = new Char();
    pkNed->SetHandle(0x321);
    pkNed->SetName("Ned");
    CharMgr::Get().Register(pkNed, false);
    // Without a class the character is not asked.
    EXPECT_TRUE(Capture([&] { m_pkGame->Chat().ParseChatInput("/trade Ned", nullptr, nullptr); }).empty());
    pkNed->GetModel().SetClassId(3);
    const auto kFrames = Capture([&] { m_pkGame->Chat().ParseChatInput("/trade Ned", nullptr, nullptr); });
    EXPECT_EQ(kFrames, (std::vector<Frame>{Z(19, 1, {0x21, 0x03})})) << Describe(kFrames);
    CharMgr::Get().Remove(pkNed);
}

TEST_F(GameChatInputTest, DeveloperCommandsRunOnlyForAnAdmin)
{
    // Without the admin flag the line goes nowhere; with it the command line reaches the server.
    const auto kRefused = Capture([&] { m_pkGame->Chat().ParseChatInput("$cmd kick all", nullptr, nullptr); });
    EXPECT_TRUE(kRefused.empty()) << Describe(kRefused);
    m_pkGame->SetAdmin(true);
    struct Case
    {
        const char* pcLine;
        std::vector<Frame> kFrames;
        const char* pcPrinted;
    };
    const Bytes kName = Name16("Mo");
    const Case akCases[] = {
        {"$cmd kick all", {W(8, 16, Counted("kick all"))}, ""},
        {"$fdel Ned", {W(21, 5, Cat({Name16(PlayerCharData::Get().GetName()), Name16("Ned")}))}, ""},
        {"$fdel 0123456789abcdefg", {}, ""},
        {"$SendDT", {}, ""},  // checked below: the ping goes on the zone session
        {"$jail Mo 30 spam flooding the square", {W(31, 9, Cat({kName, {30, 0}, Name16("spam"), Counted(" flooding the square")}))}, ""},
        {"$free Mo 2 ok   done", {W(31, 1, Cat({kName, {2, 0}, Name16("ok"), Counted("   done")}))}, ""},
        {"$unknownword", {}, ""},
        {"$effect", {}, ""},
    };
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcLine);
        std::string kPrinted;
        std::vector<Frame> kFrames = Capture([&] { m_pkGame->Chat().ParseChatInput(rkCase.pcLine, nullptr, nullptr); }, &kPrinted);
        if (std::string(rkCase.pcLine) == "$SendDT")
        {
            ASSERT_EQ(kFrames.size(), 1u);
            EXPECT_EQ(kFrames[0].eRoute, Route::Zone);
            EXPECT_EQ(kFrames[0].usOpcode, 2 << 10 | 18);
            EXPECT_EQ(kFrames[0].kBody.size(), 76u);
            continue;
        }
        // The prison text is a 64-byte field: the counted form above names its bytes.
        for (Frame& rkFrame : kFrames)
            if (rkFrame.usOpcode >> 10 == 31)
            {
                ASSERT_EQ(rkFrame.kBody.size(), kPrisonOrderSize);
                const std::string kText(reinterpret_cast<const char*>(rkFrame.kBody.data() + 34));
                EXPECT_TRUE(std::all_of(rkFrame.kBody.begin() + 34 + kText.size(), rkFrame.kBody.end(), [](uint8_t uc) { return uc == 0; }));
                rkFrame.kBody.resize(34);
                rkFrame.kBody.push_back(static_cast<uint8_t>(kText.size()));
                rkFrame.kBody.insert(rkFrame.kBody.end(), kText.begin(), kText.end());
            }
        EXPECT_EQ(kFrames, rkCase.kFrames) << Describe(kFrames);
        EXPECT_EQ(kPrinted, rkCase.pcPrinted);
    }
    // Switches and the history: "effect" alone matches neither exact word and only enters the history.
    g_ucEffectsEnabled = 1;
    m_pkGame->Chat().ParseChatInput("$effectoff", nullptr, nullptr);
    EXPECT_EQ(g_ucEffectsEnabled, 0);
    m_pkGame->Chat().ParseChatInput("$effecton", nullptr, nullptr);
    EXPECT_EQ(g_ucEffectsEnabled, 1);
    const ChatHistory& rkHistory = m_pkGame->Chat().GetChatHistory();
    EXPECT_EQ(rkHistory.GetLine(rkHistory.GetCount() - 1), "$effect");
    // "atspeed" ends the line and does nothing: no request, not in the history.
    EXPECT_TRUE(Capture([&] { m_pkGame->Chat().ParseChatInput("$atspeed 2", nullptr, nullptr); }).empty());
    EXPECT_EQ(rkHistory.GetLine(rkHistory.GetCount() - 1), "$effect");
    m_pkGame->Chat().ParseChatInput("$ton", nullptr, nullptr);
    EXPECT_EQ(m_pkGame->GetDrawSwitch(4), 1);
    m_pkGame->Chat().ParseChatInput("$toff", nullptr, nullptr);
    EXPECT_EQ(m_pkGame->GetDrawSwitch(4), 0);
    // Developer windows (their windows are seen opening in the window set's tests): "go" and
    // "goto" end the line; "GM" lets the line go on.
    EXPECT_TRUE(m_pkGame->Chat().RunDebugCommand("go"));
    EXPECT_TRUE(m_pkGame->Chat().RunDebugCommand("goto"));
    EXPECT_FALSE(m_pkGame->Chat().RunDebugCommand("GM"));
}

TEST_F(GameChatInputTest, PrisonOrdersRefuseEachMissingOrOverlongPart)
{
    struct Case
    {
        const char* pcText;
        bool bRelease;
        uint32_t uiError;
    };
    const Case akCases[] = {
        {"jail Mo", false, 0xE61D1911},
        {"jail 0123456789abcdefg 3 r t", false, 0xE61D1911},
        {"jail Mo 3", false, 0xE61E1911},
        {"free Mo 0 r t", true, 0xE61F1911},
        {"jail Mo 3 reason", false, 0xE6201911},
        {"jail Mo 3 0123456789abcdef t", false, 0xE6201911},
    };
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcText);
        bool bResult = true;
        const auto kFrames = Capture([&] { bResult = m_pkGame->Chat().RunPrisonCommand(rkCase.pcText, 4, rkCase.bRelease); });
        EXPECT_FALSE(bResult);
        EXPECT_TRUE(kFrames.empty()) << Describe(kFrames);
        EXPECT_EQ(m_pkGame->Chat().GetLastPrisonError(), rkCase.uiError);
    }
    // The text runs from the blank after the reason: 64 bytes do not fit its field with a
    // terminator; 63 do.
    const std::string kLong = "jail Mo 3 r " + std::string(63, 't');
    EXPECT_FALSE(m_pkGame->Chat().RunPrisonCommand(kLong.c_str(), 4, false));
    EXPECT_EQ(m_pkGame->Chat().GetLastPrisonError(), 0xE6221911u);
    const std::string kFits = "jail Mo 3 r " + std::string(62, 't');
    const auto kFrames = Capture([&] { EXPECT_TRUE(m_pkGame->Chat().RunPrisonCommand(kFits.c_str(), 4, false)); });
    ASSERT_EQ(kFrames.size(), 1u);
    EXPECT_EQ(kFrames[0].kBody[97], 0);
    EXPECT_EQ(kFrames[0].kBody[96], 't');
}

// "getpos" prints the map name, one blank, then x and y truncated toward zero with two blanks
// between them; "hidechr" and "showchr" set and clear the own character's hidden flag.
TEST_F(GameChatInputTest, GetposPrintsTheMapAndTheTruncatedPositionAndTheCharacterHides)
{
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    ASSERT_NE(g_PKMAINCHAR->GetRoot(), nullptr);
    WorldMap::Get().SetMapName("Rou");
    // The character stands where its scene root is (placed by its update).
    g_PKMAINCHAR->SetPosition(NiPoint3(1234.7f, -55.2f, 8.0f));
    g_PKMAINCHAR->GetRoot()->SetTranslate(NiPoint3(1234.7f, -55.2f, 8.0f));
    std::string kPrinted;
    bool bResult = false;
    Capture([&] { bResult = m_pkGame->Chat().RunDebugCommand("getpos"); }, &kPrinted);
    EXPECT_TRUE(bResult);
    EXPECT_NE(kPrinted.find("Rou 1234  -55"), std::string::npos) << kPrinted;

    EXPECT_TRUE(m_pkGame->Chat().RunDebugCommand("hidechr"));
    EXPECT_TRUE(g_PKMAINCHAR->GetRoot()->GetAppCulled());
    EXPECT_TRUE(m_pkGame->Chat().RunDebugCommand("showchr"));
    EXPECT_FALSE(g_PKMAINCHAR->GetRoot()->GetAppCulled());
    WorldMap::Get().SetMapName("");
    CharMgr::Get().Reset();
}

// "zoomrate", "zoommin" and "zoommax" set the world camera's zoom step and distance limits, as
// the next zoom step shows.
TEST_F(GameChatInputTest, ZoomWordsSetTheCamerasRateAndLimits)
{
    WorldMap& rkWorld = WorldMap::Get();
    const bool bBuilt = rkWorld.GetWaterNode() != nullptr;
    if (!bBuilt)
        ASSERT_TRUE(rkWorld.Initialize(800.0f, 600.0f));
    EXPECT_TRUE(m_pkGame->Chat().RunDebugCommand("zoomrate 0.5"));
    EXPECT_TRUE(m_pkGame->Chat().RunDebugCommand("zoommin  50"));
    EXPECT_TRUE(m_pkGame->Chat().RunDebugCommand("zoommax 300"));
    const struct
    {
        float fSet;
        float fAfterZoom;
    } akCases[] = {{700.0f, 300.0f}, {20.0f, 50.0f}, {200.0f, 100.0f}};
    for (const auto& kCase : akCases)
    {
        rkWorld.SetCameraDistance(kCase.fSet);
        rkWorld.ZoomCamera(1);
        EXPECT_FLOAT_EQ(rkWorld.GetCameraTargetDistance(), kCase.fAfterZoom) << kCase.fSet;
    }
    rkWorld.SetCameraZoomRate(WorldMap::kStartZoomRate);
    rkWorld.SetCameraZoomMin(WorldMap::kStartZoomMin);
    rkWorld.SetCameraZoomMax(WorldMap::kStartZoomMax);
    if (!bBuilt)
        rkWorld.Shutdown();
}

TEST_F(GameChatInputTest, ClockCommandsFreezeRunOnAndChangeTheDayLength)
{
    LoginServerInfo& rkClock = LoginServerInfo::Instance();
    rkClock.SetGameTime(6, 0, 0, 100.0f);  // 21600 s of a 14400 s day: 7200 s into the day
    m_pkGame->SetAdmin(true);
    m_pkGame->SetFrameTime(150.0f);
    // "time 18 30": frozen at 18:30 of the game day (the day's fraction of the day length).
    EXPECT_FALSE(m_pkGame->Chat().RunDebugCommand("time 18 30"));
    const float fFrozen = (18.0f * 3600.0f + 30.0f * 60.0f) * 14400.0f / 86400.0f;
    EXPECT_FLOAT_EQ(rkClock.UpdateGameTime(400.0f), fFrozen);
    // "timetest 0": runs on from the frozen time without a jump.
    m_pkGame->SetFrameTime(400.0f);
    EXPECT_FALSE(m_pkGame->Chat().RunDebugCommand("timetest 0"));
    EXPECT_NEAR(rkClock.UpdateGameTime(400.0f), fFrozen, 0.01f);
    EXPECT_NEAR(rkClock.UpdateGameTime(410.0f), fFrozen + 10.0f, 0.01f);
    // "timer" is "time" without numbers: frozen at 00:00.
    EXPECT_FALSE(m_pkGame->Chat().RunDebugCommand("timer"));
    EXPECT_FLOAT_EQ(rkClock.UpdateGameTime(500.0f), 0.0f);
    EXPECT_FALSE(m_pkGame->Chat().RunDebugCommand("timetest 0"));
    // "onedaytime 600": a ten-minute day from now on, from the current time of day.
    rkClock.Reset();
    rkClock.SetGameTime(1, 0, 0, 0.0f);  // 3600 s
    m_pkGame->SetFrameTime(20.0f);
    EXPECT_TRUE(m_pkGame->Chat().RunDebugCommand("onedaytime 600"));
    EXPECT_FLOAT_EQ(rkClock.GetDayLength(), 600.0f);
    EXPECT_NEAR(rkClock.UpdateGameTime(20.0f), 3620.0f, 0.01f);
    EXPECT_NEAR(rkClock.UpdateGameTime(30.0f), 3630.0f, 0.01f);
    EXPECT_NEAR(rkClock.GetDaySeconds(), 30.0f, 0.01f);
    // A length of 0 would divide by zero: refused, the day unchanged.
    EXPECT_TRUE(m_pkGame->Chat().RunDebugCommand("onedaytime 0"));
    EXPECT_FLOAT_EQ(rkClock.GetDayLength(), 600.0f);
}

TEST_F(GameChatInputTest, ShortcutsTurnSlashWAndSlashRIntoARecentPartner)
{
    // Without a chat window nothing changes and the state stays idle.
    m_pkGame->Chat().GetRecentWhisperNames().Add("Old");
    m_pkGame->Chat().GetRecentWhisperNames().Add("New");
    m_pkGame->Chat().UpdateWhisperShortcut(m_spKeyboard.get());
    m_pkGame->Chat().UpdateReplyShortcut();
    EXPECT_EQ(m_pkGame->Chat().GetRecentWhisperNames().m_iShortcutState, 0);
}

TEST_F(GameChatInputTest, HandlersReadTheirBodiesAndDropShortMessages)
{
    std::vector<std::string> kCalls;
    GameCommandSeams& rkSeams = GetGameCommandSeams();
    // (4, 74) replaces the active charged effects (count, first record's effect id) and refreshes
    // the charged-item window's page.
    ClearChargedEffects();
    GetGameMessageWindowSeams().kEvent = [&](GameWindowEvent eEvent, uint32_t, uint32_t, std::span<const uint8_t>) {
        if (eEvent != GameWindowEvent::kRefreshChargedItems)
            return;
        const auto& kList = GetChargedEffectList();
        kCalls.push_back("charged " + std::to_string(kList.size()) +
                         (kList.empty() ? "" : " " + std::to_string(kList.front().usEffectId)));
    };
    // The item mall, shown with its browser before each message: (3, 36) with a value and (3, 23)
    // close the browser.
    auto* pkShop = new ShopWin();
    ASSERT_TRUE(UiWindowManager::Get().AddWindow(pkShop));
    ASSERT_TRUE(pkShop->Create(0, 0, nullptr, m_pkGame.get(), "ShopWin", 0));
    m_pkGame->GetWindows().m_pkShopWin = pkShop;
    struct Case
    {
        int iDepartment;
        int iCommand;
        Bytes kBody;
        std::vector<std::string> kCalls;
        const char* pcPrinted;
    };
    Bytes kCharged = {3, 0};  // claims three records, holds two
    for (int i = 0; i < 28; ++i)
        kCharged.push_back(static_cast<uint8_t>(i));
    const Case akCases[] = {
        {2, 16, {1, 0x2C, 0x01}, {}, ""},
        {2, 16, {2, 0x2C, 0x01}, {}, ""},
        {2, 16, {1, 0x2C}, {}, ""},
        {2, 72, {59, 0, 0, 0}, {}, "59 seconds left.\r\n"},
        {2, 72, {59, 0, 0}, {}, ""},
        {4, 74, kCharged, {"charged 2 1284"}, ""},  // effect id: bytes 4 and 5 of the first record
        {4, 74, {0, 0}, {"charged 0"}, ""},
        {4, 74, {9}, {}, ""},
        {3, 36, {7, 0, 0, 0}, {"mall browser closed"}, ""},
        {3, 36, {0xFF, 0xFF, 0xFF, 0xFF}, {}, ""},
        {3, 36, {7, 0, 0}, {}, ""},
        {3, 23, {1, 0}, {"mall browser closed"}, ""},
        {3, 23, {1}, {}, ""},
        {2, 96, {0x60, 0x21}, {}, ""},  // 8544: silent
    };
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(std::to_string(rkCase.iDepartment) + "/" + std::to_string(rkCase.iCommand) + " of " +
                     std::to_string(rkCase.kBody.size()) + " bytes");
        kCalls.clear();
        UiWindowManager::Get().OpenWindow(pkShop);
        ASSERT_TRUE(pkShop->IsBrowserShown());
        std::string kPrinted;
        const auto kFrames = Capture([&] { Dispatch(rkCase.iDepartment, rkCase.iCommand, rkCase.kBody); }, &kPrinted);
        if (!pkShop->IsBrowserShown())
            kCalls.push_back("mall browser closed");
        EXPECT_TRUE(kFrames.empty()) << Describe(kFrames);
        EXPECT_EQ(kCalls, rkCase.kCalls);
        EXPECT_EQ(kPrinted, rkCase.pcPrinted);
    }
    // The value of (3, 36) is kept by the mall; -1 is none.
    EXPECT_EQ(pkShop->GetMallValue(), 7);
    // On a map of another kind (3, 23) leaves the mall's browser.
    g_iMapMode = 2;
    UiWindowManager::Get().OpenWindow(pkShop);
    Dispatch(3, 23, {1, 0});
    EXPECT_TRUE(pkShop->IsBrowserShown());
    g_iMapMode = 0;
    m_pkGame->GetWindows().m_pkShopWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkShop);
    // (4, 150) and (4, 110) set and clear a known character's tag; for a character nobody knows
    // nothing is tagged; (4, 150) while the academy selection window is shown first tells the
    // world manager (38, 11).
    Char* pkTagged = new Char();
    pkTagged->SetHandle(0x22);
    CharMgr::Get().Register(pkTagged, false);
    rkSeams.kIsAcademySelectShown = [](GameFrameWork*) { return true; };
    const auto kAcademy = Capture([&] {
        Dispatch(4, 110, {0x21, 0, 5, 0, 0, 0});
        Dispatch(4, 150, {0x21, 0, 5, 0, 0, 0});
        Dispatch(4, 150, {0x21, 0, 5, 0, 0});  // short: dropped
    });
    EXPECT_EQ(kAcademy, (std::vector<Frame>{W(38, 11, {})})) << Describe(kAcademy);
    EXPECT_FALSE(pkTagged->IsTagged());
    rkSeams.kIsAcademySelectShown = nullptr;
    Dispatch(4, 150, {0x22, 0, 5, 0, 0, 0});
    EXPECT_TRUE(pkTagged->IsTagged());
    EXPECT_EQ(pkTagged->GetTagValue(), 5u);
    Dispatch(4, 150, {0x22, 0, 6, 0, 0});  // short: dropped
    EXPECT_EQ(pkTagged->GetTagValue(), 5u);
    Dispatch(4, 110, {0x22, 0, 9, 0, 0, 0});
    EXPECT_FALSE(pkTagged->IsTagged());
    EXPECT_EQ(pkTagged->GetTagValue(), 9u);
    CharMgr::Get().Remove(pkTagged);
    // (3, 23) code 1667 sets the disconnect notice.
    EXPECT_FALSE(LoginServerInfo::Instance().IsDisconnectNotice());
    Dispatch(3, 23, {0x83, 0x06});
    EXPECT_TRUE(LoginServerInfo::Instance().IsDisconnectNotice());
    // (4, 111): the field at byte 46 of the base record; a short message leaves it.
    Dispatch(4, 111, {0x78, 0x56, 0x34, 0x12});
    Dispatch(4, 111, {1, 2, 3});
    const CharBaseRecord& rkBase = PlayerCharData::Get().GetCharBase();
    EXPECT_EQ(rkBase[46] | rkBase[47] << 8 | rkBase[48] << 16 | static_cast<uint32_t>(rkBase[49]) << 24, 0x12345678u);
    // (4, 190) for an unknown character asks the server about it on the zone session.
    const auto kAsk = Capture([&] { Dispatch(4, 190, {0x21, 0, 1}); });
    ASSERT_EQ(kAsk.size(), 1u);
    EXPECT_EQ(kAsk[0].usOpcode, 7 << 10 | 1);
    EXPECT_EQ(Bytes(kAsk[0].kBody.begin() + 2, kAsk[0].kBody.end()), (Bytes{0xBE, 0x10, 0x21, 0}));
    // (3, 20): the avatar list taken, the world session pinged, the game left for selection.
    Bytes kList = {5, 0, 1};
    kList.resize(3 + 121, 0);
    std::memcpy(kList.data() + 3 + 1, "Ava", 3);
    EXPECT_FALSE(m_pkGame->IsKeepWorldSession());
    const auto kPing = Capture([&] { Dispatch(3, 20, kList); });
    // The selection goes on over the world manager's connection.
    EXPECT_TRUE(m_pkGame->IsKeepWorldSession());
    EXPECT_EQ(PlayerCharData::Get().GetAvatarCount(), 1);
    EXPECT_EQ(LoginServerInfo::Instance().GetAccountHandle(), 5);
    ASSERT_EQ(kPing.size(), 1u);
    EXPECT_EQ(kPing[0].eRoute, Route::World);
    m_pkGame->SetKeepWorldSession(false);
    Dispatch(3, 20, {5, 0});
    EXPECT_FALSE(m_pkGame->IsKeepWorldSession());
}

TEST_F(GameChatInputTest, TheChatWindowHandsItsLineToTheParserAndTheShortcutsWalkThePartners)
{
    ASSERT_TRUE(statessets::CopySampleWindowScenes(os::ResolvePath(GetProgramDir())));
    ChatTexture() = MakeTexture(16, 16, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{90, 90, 90, 255}; });
    SetUiSceneHooks(nullptr, nullptr, nullptr, &ChatTextureOf);
    ChatDisplayWin2* pkChat = CreateChatDisplayWin2(m_pkGame.get(), &m_pkGame->Chat());
    ASSERT_NE(pkChat, nullptr);
    m_pkGame->Chat().SetChatWindows(pkChat, nullptr, nullptr);
    // A line entered in the general tab is parsed and sent as a say line.
    const auto kSay = Capture([&] {
        pkChat->GetInput()->GetBridge()->SetEnteredText("hello world");
        pkChat->OnEvent4(1, 0);
    });
    EXPECT_EQ(kSay, (std::vector<Frame>{Z(8, 1, Counted("hello world"))})) << Describe(kSay);

    // "/w " in the open input becomes the newest partner; Up twice shows the older one and stays.
    m_pkGame->Chat().GetRecentWhisperNames().Add("Old");
    m_pkGame->Chat().GetRecentWhisperNames().Add("New");
    NiInputKeyboard* pkKeyboard = m_spKeyboard.get();
    // The arrow keys as the keyboard device reports them (its codes of the scan codes).
    const auto uiUp = static_cast<uint32_t>(NiInputDI8Keyboard::KeyCodeFromScanCode(dinput::DIK_UP));
    const auto uiDown = static_cast<uint32_t>(NiInputDI8Keyboard::KeyCodeFromScanCode(dinput::DIK_DOWN));
    auto Step = [&] {
        m_pkGame->Chat().UpdateWhisperShortcut(pkKeyboard);
        pkKeyboard->SaveState();
    };
    pkChat->OpenInputWithText("/W ");
    Step();
    EXPECT_STREQ(pkChat->GetInputText(), "/w New ");
    EXPECT_EQ(m_pkGame->Chat().GetRecentWhisperNames().m_iShortcutState, 1);
    m_spKeyboard->KeyDown(uiUp);
    Step();
    EXPECT_STREQ(pkChat->GetInputText(), "/w Old ");
    m_spKeyboard->KeyUp(uiUp);
    Step();
    m_spKeyboard->KeyDown(uiUp);
    Step();
    EXPECT_STREQ(pkChat->GetInputText(), "/w Old ");
    m_spKeyboard->KeyUp(uiUp);
    m_spKeyboard->KeyDown(uiDown);
    Step();
    EXPECT_STREQ(pkChat->GetInputText(), "/w New ");
    EXPECT_EQ(m_pkGame->Chat().GetRecentWhisperNames().m_iShortcutState, 1);
    // Any other key: typing; the list is left alone until the input is emptied.
    m_spKeyboard->KeyUp(uiDown);
    m_spKeyboard->KeyDown(30);
    Step();
    EXPECT_EQ(m_pkGame->Chat().GetRecentWhisperNames().m_iShortcutState, 2);
    m_spKeyboard->KeyUp(30);
    // Backspace from state 1 clears the name.
    pkChat->OpenInputWithText("");
    Step();
    EXPECT_EQ(m_pkGame->Chat().GetRecentWhisperNames().m_iShortcutState, 0);
    pkChat->OpenInputWithText("/w ");
    Step();
    m_spKeyboard->KeyDown(14);
    Step();
    EXPECT_STREQ(pkChat->GetInputText(), "/w ");
    EXPECT_EQ(m_pkGame->Chat().GetRecentWhisperNames().m_iShortcutState, 2);
    m_spKeyboard->KeyUp(14);
    // "/r " (any case) and the Korean letter form become a whisper to the newest partner.
    pkChat->OpenInputWithText("/R ");
    m_pkGame->Chat().UpdateReplyShortcut();
    EXPECT_STREQ(pkChat->GetInputText(), "/w New ");
    pkChat->OpenInputWithText("/\xA4\xA1 ");
    m_pkGame->Chat().UpdateReplyShortcut();
    EXPECT_STREQ(pkChat->GetInputText(), "/w New ");
    pkChat->OpenInputWithText("/rx");
    m_pkGame->Chat().UpdateReplyShortcut();
    EXPECT_STREQ(pkChat->GetInputText(), "/rx");
    // (2, 69): show-filtered, spam check and the percent into the window's spam controls.
    Dispatch(2, 69, {1, 0, 70});
    ChatSpamSettings kSettings = pkChat->GetSpamSettings();
    EXPECT_EQ(kSettings.ucShowFiltered, 1);
    EXPECT_EQ(kSettings.ucSpamCheck, 0);
    EXPECT_EQ(kSettings.ucThresholdPercent, 70);
    Dispatch(2, 69, {0, 1});  // short: dropped
    kSettings = pkChat->GetSpamSettings();
    EXPECT_EQ(kSettings.ucShowFiltered, 1);
    EXPECT_EQ(kSettings.ucSpamCheck, 0);
    m_pkGame->Chat().SetChatWindows(nullptr, nullptr, nullptr);
    UiWindowManager::Get().DestroyWindow(pkChat);
    SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
    ChatTexture() = nullptr;
}

// A sink for the messages the state's key bindings post while the test watches them.
class PostedCommands : public PgFrameWork
{
public:
    void OnFrameWorkMessage(uintptr_t uiArg0, uintptr_t, uintptr_t) override
    {
        m_kCommands.push_back(static_cast<int>(uiArg0));
    }
    std::vector<int> Drain()
    {
        m_kCommands.clear();
        ProcessMessages();
        return m_kCommands;
    }
    std::vector<int> m_kCommands;
};

TEST_F(GameChatInputTest, DefaultKeyBindingsAreTheTableAndARebuildKeepsOtherCommands)
{
    ASSERT_TRUE(m_pkGame->QuickSlots().BuildKeyBindings());
    KeyBindingList* pkKeys = m_pkGame->QuickSlots().GetKeyBindings();
    ASSERT_NE(pkKeys, nullptr);
    EXPECT_EQ(pkKeys->GetTarget(), m_pkGame.get());
    // 81 settings, 76 distinct commands.
    EXPECT_EQ(pkKeys->GetBindings().size(), 76u);
    struct Row
    {
        int32_t iCommand, iKey, iTrigger;
        uint32_t uiMask;
    };
    const Row kRows[] = {
        {10, 28, 1, 0},     {232, 53, 1, 0},    {27, 1, 1, 0},      {28, 59, 1, 0},     {33, 64, 1, 0},
        {191, 67, 1, 0},    {42, 15, 1, 0},     {43, 2, 1, 0},      {54, 13, 1, 0},     {55, 2, 0, 0x40},
        {66, 13, 0, 0x40},  {67, 2, 0, 0x01},   {78, 13, 0, 0x01},  {79, 2, 0, 0x04},   {90, 13, 0, 0x04},
        {101, 44, 1, 0},    {151, 35, 1, 0},    {161, 120, 1, 0},   {15, 38, 1, 0},     {19, 45, 1, 0},
        {180, 125, 1, 0},   {233, 44, 1, 0},
    };
    for (const Row& rkRow : kRows)
    {
        const auto& kBindings = pkKeys->GetBindings();
        const auto it = std::find_if(kBindings.begin(), kBindings.end(),
                                     [&](const KeyBinding& k) { return k.iCommand == rkRow.iCommand; });
        ASSERT_NE(it, kBindings.end()) << rkRow.iCommand;
        EXPECT_EQ(it->iKey, rkRow.iKey) << rkRow.iCommand;
        EXPECT_EQ(it->iTrigger, rkRow.iTrigger) << rkRow.iCommand;
        EXPECT_EQ(it->uiModifierMask, rkRow.uiMask) << rkRow.iCommand;
        EXPECT_TRUE(it->bIsKeyboard) << rkRow.iCommand;
    }
    // Entering again replaces the defaults command by command; a command bound by another part
    // stays, and the list is the same object.
    pkKeys->SetBinding(500, 30, 1, 0, 0);
    pkKeys->SetBinding(10, 57, 1, 0, 0);
    ASSERT_TRUE(m_pkGame->QuickSlots().BuildKeyBindings());
    EXPECT_EQ(m_pkGame->QuickSlots().GetKeyBindings(), pkKeys);
    EXPECT_EQ(pkKeys->GetBindings().size(), 77u);
    EXPECT_EQ(pkKeys->GetBindings().front().iKey, 28);
    // Leaving releases the list; the next entry makes a new one.
    m_pkGame->QuickSlots().ReleaseKeyBindings();
    EXPECT_EQ(m_pkGame->QuickSlots().GetKeyBindings(), nullptr);
}

TEST_F(GameChatInputTest, EnterInTheGameOpensTheChatInputAndEnterSendsTheTypedLine)
{
    ChatDisplayWin2* pkChat = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenChatWithKeyBindings(pkChat));
    ASSERT_NE(m_pkGame->QuickSlots().GetKeyBindings(), nullptr);

    // One frame of the game: the key change, the window manager's events, the game logic (which
    // evaluates the bindings) and the state's messages.
    auto GameFrame = [&](uint32_t uiKey, bool bDown) {
        m_spKeyboard->SaveState();
        if (bDown)
            m_spKeyboard->KeyDown(uiKey);
        else
            m_spKeyboard->KeyUp(uiKey);
        UiWindowManager::Get().ProcessEvents();
        m_pkGame->Action().UpdateGameLogic(0.016f);
        m_pkGame->ProcessMessages();
    };
    constexpr uint32_t kEnter = 28;
    constexpr uint32_t kZ = 44;
    EXPECT_FALSE(pkChat->IsInputActive());
    GameFrame(kEnter, true);
    EXPECT_FALSE(pkChat->IsInputActive()) << "Enter opens the input on its release";
    GameFrame(kEnter, false);
    ASSERT_TRUE(pkChat->IsInputActive());
    EXPECT_NE(GetFocusedEditBox(), nullptr);

    // While the line is typed no binding posts: a "z" is a letter, not the window key.
    PostedCommands kSink;
    KeyBindingList* pkKeys = m_pkGame->QuickSlots().GetKeyBindings();
    pkKeys->SetTarget(&kSink);
    GameFrame(kZ, true);
    GameFrame(kZ, false);
    EXPECT_TRUE(kSink.Drain().empty());

    // The line entered in the input: the parser sends it as a say line and the input closes.
    const auto kSay = Capture([&] {
        // The input hands its entered line to the window (the end-to-end road types it key by key).
        pkChat->GetInput()->GetBridge()->SetEnteredText("hello zone");
        pkChat->OnEvent4(1, 0);
    });
    EXPECT_EQ(kSay, (std::vector<Frame>{Z(8, 1, Counted("hello zone"))})) << Describe(kSay);
    // The window closes its input row in its next update.
    UiWindowManager::Get().Update(0.1f);
    EXPECT_FALSE(pkChat->IsInputActive());
    EXPECT_EQ(GetFocusedEditBox(), nullptr);

    // With the input closed the same key is the window key again (and command 233's, bound last
    // to it), on its release.
    GameFrame(kZ, true);
    EXPECT_TRUE(kSink.Drain().empty());
    GameFrame(kZ, false);
    EXPECT_EQ(kSink.Drain(), (std::vector<int>{101, 233}));
    pkKeys->SetTarget(m_pkGame.get());

    CloseChatWithKeyBindings(pkChat);
}

// A name clicked in a chat list opens the chat input with "/w NAME", unless the count dialog holds
// the keyboard. On the whisper tab a Tab in the input line gives the keyboard to the whisper-name
// box with its name selected; the Tab that gives it back from the box (the box's end code, handled
// before the game logic) leaves it with the input line; on another tab Tab does nothing.
TEST_F(GameChatInputTest, AClickedNameOpensTheWhisperInputAndTabGoesToTheNameBoxAndBack)
{
    ChatDisplayWin2* pkChat = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenChatWithKeyBindings(pkChat));
    UiWindowManager& rkUi = UiWindowManager::Get();
    auto GameFrame = [&](uint32_t uiKey, bool bDown) {
        m_spKeyboard->SaveState();
        if (bDown)
            m_spKeyboard->KeyDown(uiKey);
        else
            m_spKeyboard->KeyUp(uiKey);
        rkUi.ProcessEvents();
        m_pkGame->Action().UpdateGameLogic(0.016f);
        m_pkGame->ProcessMessages();
    };
    ResetReportedSeams();

    // A player's click (the button down and up inside one frame) on the name of the newest line of
    // the general tab opens the input with "/w NAME".
    pkChat->AddOtherChatLine("[Brenna] : Well met, traveller!");
    rkUi.Update(0.016f);
    UiRect kList;
    pkChat->GetList(0)->GetScreenRect(kList);
    auto Click = [&](int32_t iX, int32_t iY) {
        rkUi.SetPointer(iX, iY);
        m_spMouse->SaveState();
        m_spMouse->PressButton(0);
        rkUi.UpdateInput(true);
        rkUi.ProcessEvents();
        m_spMouse->SaveState();
        m_spMouse->ClearButton(0);
        rkUi.UpdateInput(true);
        rkUi.ProcessEvents();
    };
    // The newest line stands at the bottom of the list.
    for (int32_t iY = kList.m_iBottom - 2; iY > kList.m_iBottom - 40 && !pkChat->IsInputActive(); iY -= 3)
        Click(kList.m_iLeft + 10, iY);
    ASSERT_TRUE(pkChat->IsInputActive()) << "no click on the newest line's name opened the input";
    EXPECT_STREQ(pkChat->GetInputText(), "/w Brenna");
    pkChat->OnEvent4(4, 0);
    rkUi.Update(0.1f);
    ASSERT_FALSE(pkChat->IsInputActive());

    // The count dialog holds the keyboard: the click opens nothing.
    NiRefPtr<PgWin> spCount(new PgWin());
    m_pkGame->GetWindows().m_pkCountInputWin = spCount.get();
    rkUi.SetFocus(spCount.get());
    m_pkGame->Chat().OpenWhisperInput("/w Brenna");
    EXPECT_FALSE(pkChat->IsInputActive());
    rkUi.SetFocus(nullptr);
    m_pkGame->Chat().OpenWhisperInput("/w Brenna");
    ASSERT_TRUE(pkChat->IsInputActive());
    EXPECT_STREQ(pkChat->GetInputText(), "/w Brenna");
    m_pkGame->GetWindows().m_pkCountInputWin = nullptr;

    // The general tab: Tab leaves the keyboard with the input line.
    constexpr uint32_t kTab = 15;
    EditBoxWin* pkNameBox = pkChat->GetWhisperNameBox();
    ASSERT_NE(pkNameBox, nullptr);
    GameFrame(kTab, true);
    GameFrame(kTab, false);
    EXPECT_TRUE(pkChat->IsInputActive());
    EXPECT_FALSE(pkNameBox->IsActive());

    // The whisper tab: down and up in the input line, the name box takes the keyboard.
    pkChat->SetWhisperNameText("Brenna");
    pkChat->ShowWhisperTab();
    pkChat->OpenInputWithText("");
    GameFrame(kTab, true);
    EXPECT_TRUE(pkChat->IsInputActive()) << "Tab acts on its release";
    GameFrame(kTab, false);
    EXPECT_FALSE(pkChat->IsInputActive());
    EXPECT_TRUE(pkNameBox->IsActive());
    EXPECT_EQ(GetFocusedEditBox(), pkNameBox);

    // Tab in the name box: its end code gives the keyboard back, and its release stays there.
    GameFrame(kTab, true);
    pkChat->OnEvent4(2, 0);
    GameFrame(kTab, false);
    EXPECT_TRUE(pkChat->IsInputActive());
    EXPECT_FALSE(pkNameBox->IsActive());
    // Nothing of the whisper input or the Tab key is reported missing (the click also marks the
    // frame's click as used by the chat, the game logic's own concern).
    for (const std::string& kSeam : GetReportedSeams())
        EXPECT_TRUE(kSeam != "Whisper input of the chat window" && kSeam != "Tab key of the chat window") << kSeam;

    CloseChatWithKeyBindings(pkChat);
}

// (The windows these answers reach are seen in the window set's tests.)
TEST_F(GameChatInputTest, ZoneAndCharacterAnswersPrintTheirTexts)
{
    // The class names the texts name: class 5 is "Mage".
    DataTableWriter kClasses(ClassNameTable::kLayoutId);
    kClasses.AddRow(TableRowBuilder().PutU8(5).PutZeros(4).PutText("int5", 16).PutTerminatedText("Mage"));
    ASSERT_TRUE(kClasses.WriteFile((m_kFolder + "ClassName.qzt").c_str()));
    ASSERT_TRUE(ClassNameTable::Load((m_kFolder + "ClassName.qzt").c_str()));
    struct ClassNamesReleased
    {
        ~ClassNamesReleased() { ClassNameTable::Release(); }
    } kReleased;
    // Handles of a ground item (kind 1) and of a character (kind 2).
    const uint16_t usItem = FirstHandleOfKind(1);
    const uint16_t usPlayer = FirstHandleOfKind(2);
    ASSERT_NE(usItem, 0xFFFF);
    ASSERT_NE(usPlayer, 0xFFFF);
    auto Le = [](uint16_t us) { return Bytes{static_cast<uint8_t>(us), static_cast<uint8_t>(us >> 8)}; };
    // What leaves: a character in the house (its place among the house's characters) and an item
    // drop still queued for a ground item, each put back before every case.
    MiniHouseWorld& rkHouse = WorldMap::Get().GetMiniHouse();
    WorldMap::Get().miniHouseMode = 1;
    struct HouseLeft
    {
        ~HouseLeft()
        {
            WorldMap::Get().miniHouseMode = 0;
            DeferredEventQueue::Get().Clear();
        }
    } kHouseLeft;
    const auto Gone = [&] {
        std::vector<std::string> kGone;
        for (uint16_t usHandle : {uint16_t(33), usPlayer})
            if (rkHouse.GetHouseCharFlag(usHandle) == 0)
                kGone.push_back("leaves " + std::to_string(usHandle));
        if (!DeferredEventQueue::Get().RemoveMatching(kDeferredItemDrop, usItem, false))
            kGone.push_back("drop of " + std::to_string(usItem));
        return kGone;
    };
    struct Case
    {
        int iDepartment;
        int iCommand;
        Bytes kBody;
        const char* pcPrinted;
        std::vector<std::string> kGone = {};
    };
    const Case akCases[] = {
        {6, 21, {0x41, 0x11}, "Unknown text\r\n"},
        {6, 21, {0x43, 0x11}, "Unknown Text\r\n"},
        {6, 21, {0x42, 0x11}, ""},
        {6, 23, {0x41, 0x11}, "Unknown Text\r\n"},
        {6, 23, {0x45, 0x11}, "Unknown\r\n"},
        {6, 23, {0x45}, ""},
        {7, 14, {0x21, 0}, "", {"leaves 33"}},
        {7, 14, {0x21}, ""},
        {6, 5, Le(usItem), "", {"drop of " + std::to_string(usItem)}},
        {6, 5, Le(usPlayer), "", {"leaves " + std::to_string(usPlayer)}},
        // Level 5 or lower: the second table's text (not loaded here: an empty line).
        {4, 77, {1, 2}, "\r\n"},
        {4, 77, {1}, ""},
        {4, 89, {0}, "No class.\r\n"},
        {4, 89, {5}, "Now a Mage.\r\n"},
        {4, 89, {}, ""},
        {4, 212, {1}, ""},
        {4, 212, {0}, ""},
    };
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(std::to_string(rkCase.iDepartment) + "/" + std::to_string(rkCase.iCommand) + " of " +
                     std::to_string(rkCase.kBody.size()) + " bytes");
        DeferredEventQueue::Get().Clear();
        std::vector<uint8_t> kDrop(DeferredEventQueue::kItemDropSize, 0);
        kDrop[0] = static_cast<uint8_t>(usItem);
        kDrop[1] = static_cast<uint8_t>(usItem >> 8);
        ASSERT_TRUE(DeferredEventQueue::Get().QueueItemDrop(kDrop));
        for (uint16_t usHandle : {uint16_t(33), usPlayer})
            rkHouse.AddHouseChar(usHandle, 1);
        ASSERT_TRUE(Gone().empty());
        std::string kPrinted;
        const auto kFrames = Capture([&] { Dispatch(rkCase.iDepartment, rkCase.iCommand, rkCase.kBody); }, &kPrinted);
        EXPECT_TRUE(kFrames.empty()) << Describe(kFrames);
        EXPECT_EQ(kPrinted, rkCase.pcPrinted);
        EXPECT_EQ(Gone(), rkCase.kGone);
    }
    for (uint16_t usHandle : {uint16_t(33), usPlayer})
        rkHouse.RemoveHouseChar(usHandle);
    EXPECT_EQ(PlayerCharData::Get().GetClass(), 5);
    // (4, 189) 7680 with the flag off ends a pending pick-up with its text (the second table's).
    m_pkGame->Items().SetPickUpPending(true);
    Dispatch(4, 189, {0x00, 0x1E, 0});
    EXPECT_FALSE(m_pkGame->Items().IsPickUpPending());
    // (4, 80): the link record kept for the link state, the old zone session closed.
    Bytes kLink(30, 0);
    kLink[0] = 7;
    std::memcpy(kLink.data() + 10, "127.0.0.1", 9);
    Dispatch(4, 80, Bytes(kLink.begin(), kLink.end() - 1));  // short: dropped
    EXPECT_TRUE(m_pkGame->GetZoneSession()->IsConnected());
    Dispatch(4, 80, kLink);
    EXPECT_FALSE(m_pkGame->GetZoneSession()->IsConnected());
    EXPECT_EQ(Bytes(m_pkGame->Links().GetServerLinkRecord(), m_pkGame->Links().GetServerLinkRecord() + 30), kLink);
}

TEST_F(GameChatInputTest, ZoneEffectsAreReportedUnmadeAndTheMapStopsTogether)
{
    auto Record = [](uint16_t usId, uint32_t uiX, uint16_t usKind) {
        Bytes kOut = {static_cast<uint8_t>(usId), static_cast<uint8_t>(usId >> 8)};
        kOut.resize(2 + 32, 0);
        for (int i = 0; i < 4; ++i)
            kOut.push_back(static_cast<uint8_t>(uiX >> (8 * i)));
        kOut.insert(kOut.end(), {0x10, 0x27, 0, 0});  // y 10000
        kOut.push_back(45);                           // heading
        kOut.insert(kOut.end(), {static_cast<uint8_t>(usKind), static_cast<uint8_t>(usKind >> 8), 0xE8, 0x03});
        return kOut;
    };
    auto Reported = [] {
        const std::vector<std::string>& kSeams = GetReportedSeams();
        return std::count(kSeams.begin(), kSeams.end(), "Zone effects of the effect manager");
    };
    ZoneEffectMap& rkMap = ZoneEffectMap::Get();
    rkMap.StopAll();
    // A short record and a list whose count is 0 or whose first record is cut are dropped
    // without a report; a whole record (by placement words or by kind id) is read and reported
    // unmade: which effect either names is given by no table.
    Dispatch(7, 17, Bytes(46, 0));
    Dispatch(7, 18, {0});
    Bytes kCut = {1};
    kCut.resize(1 + 46, 0);
    Dispatch(7, 18, kCut);
    EXPECT_EQ(Reported(), 0);
    Dispatch(7, 17, Record(7, 3000, 0xFFFF));
    EXPECT_EQ(Reported(), 1);
    ResetReportedSeams();
    Bytes kList = {3};
    for (const Bytes& rkRecord : {Record(8, 1, 1), Record(9, 2, 2)})
        kList.insert(kList.end(), rkRecord.begin(), rkRecord.end());
    kList.insert(kList.end(), 20, 0);
    Dispatch(7, 18, kList);
    EXPECT_EQ(Reported(), 1);
    EXPECT_EQ(rkMap.GetCount(), 0u);
    // Effects that were made are kept by id (the same id replaces), and an object of kind 9
    // removed stops them all.
    rkMap.Place(7, 100);
    rkMap.Place(7, 101);
    rkMap.Place(8, 102);
    rkMap.Place(9, 0);  // none made: nothing kept
    EXPECT_EQ(rkMap.Find(7), 101u);
    EXPECT_EQ(rkMap.Find(9), 0u);
    EXPECT_EQ(rkMap.GetCount(), 2u);
    const uint16_t usZoneObject = FirstHandleOfKind(9);
    ASSERT_NE(usZoneObject, 0xFFFF);
    Dispatch(6, 5, {static_cast<uint8_t>(usZoneObject), static_cast<uint8_t>(usZoneObject >> 8)});
    EXPECT_EQ(rkMap.GetCount(), 0u);
}

TEST_F(GameChatInputTest, TheMapFlagsAnnounceAndMakePlayersHostile)
{
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    // (6, 18): every other player hostile (bit 1); (6, 24): players outside the party (bit 0).
    Capture([&] { Dispatch(6, 18, {}); }, nullptr);
    EXPECT_EQ(g_PKMAINCHAR->GetRelationFlags(), 2);
    Capture([&] { Dispatch(6, 24, {}); }, nullptr);
    EXPECT_EQ(g_PKMAINCHAR->GetRelationFlags(), 3);
    Capture([&] { Dispatch(6, 19, {}); }, nullptr);
    EXPECT_EQ(g_PKMAINCHAR->GetRelationFlags(), 1);
    CharMgr::Get().Reset();
    // Without a main character the announcement alone.
    Capture([&] { Dispatch(6, 18, {}); }, nullptr);
}

// A press held on the world ends typing in the chat (the typed text stays) and closes the
// mini-house emotion window.
TEST_F(GameChatInputTest, TheLeftButtonHeldOnTheWorldEndsTypingInTheChat)
{
    ChatDisplayWin2* pkChat = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenChatWithKeyBindings(pkChat));
    UiWindowManager& rkUi = UiWindowManager::Get();
    // The emotion window, at the screen's top left, away from the pointer.
    NiRefPtr<PgWin> spEmotion = new PgWin();
    ASSERT_TRUE(spEmotion->Create(0, 0, 20, 20, nullptr, nullptr, 0));
    ASSERT_TRUE(rkUi.AddWindow(spEmotion.get()));
    m_pkGame->GetWindows().m_pkMHEmotionWin = spEmotion.get();
    rkUi.OpenWindow(spEmotion.get());
    UiRect kChat;
    pkChat->GetScreenRect(kChat);
    // The world: right of the chat window.
    const int32_t iX = kChat.m_iRight + 40;
    const int32_t iY = kChat.m_iTop + 10;
    auto Frame = [&](bool bDown) {
        rkUi.SetPointer(iX, iY);
        m_spMouse->SaveState();
        if (bDown)
            m_spMouse->PressButton(0);
        else
            m_spMouse->ClearButton(0);
        rkUi.UpdateInput(true);
        rkUi.ProcessEvents();
        m_pkGame->Action().UpdateGameLogic(0.016f);
    };
    pkChat->OpenInputWithText("hello");
    ASSERT_TRUE(pkChat->IsInputActive());
    Frame(false);
    EXPECT_TRUE(pkChat->IsInputActive()) << "no button held: still typing";
    EXPECT_TRUE(spEmotion->IsVisible()) << "no button held: the emotion window stays";
    ASSERT_FALSE(rkUi.IsPointerOverUi());
    Frame(true);
    EXPECT_FALSE(pkChat->IsInputActive());
    EXPECT_STREQ(pkChat->GetInputText(), "hello");
    EXPECT_FALSE(spEmotion->IsVisible());
    Frame(false);
    m_pkGame->GetWindows().m_pkMHEmotionWin = nullptr;
    rkUi.RemoveWindow(spEmotion.get());
    CloseChatWithKeyBindings(pkChat);
}

// With the chat input active, Up and Down walk the typed lines when they are released (not when
// pressed); while the whisper shortcut chooses a partner the keys are its own. Escape while
// typing does not cancel the repair-kit targeting; without the input it does.
TEST_F(GameChatInputTest, UpAndDownWalkTheTypedLinesOnReleaseAndEscapeWhileTypingKeepsTheRepair)
{
    ChatDisplayWin2* pkChat = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenChatWithKeyBindings(pkChat));
    UiWindowManager& rkUi = UiWindowManager::Get();
    ChatHistory& rkHistory = m_pkGame->Chat().GetChatHistory();
    rkHistory.Add("first line");
    rkHistory.Add("second line");
    rkHistory.ResetCursor();
    constexpr uint32_t kUp = 121;
    constexpr uint32_t kDown = 126;
    constexpr uint32_t kEscape = 1;
    auto Frame = [&] {
        rkUi.UpdateInput(true);
        m_pkGame->Action().UpdateGameLogic(0.016f);
        m_spKeyboard->SaveState();
    };
    pkChat->OpenInputWithText("typing");
    ASSERT_TRUE(pkChat->IsInputActive());
    const struct
    {
        uint32_t uiKey;
        const char* pcAfterRelease;
    } akSteps[] = {{kUp, "second line"}, {kUp, "first line"}, {kDown, "second line"}};
    std::string kShown = "typing";
    for (const auto& kStep : akSteps)
    {
        m_spKeyboard->KeyDown(kStep.uiKey);
        Frame();
        EXPECT_EQ(std::string(pkChat->GetInputText()), kShown) << "pressed, not yet released";
        m_spKeyboard->KeyUp(kStep.uiKey);
        Frame();
        EXPECT_STREQ(pkChat->GetInputText(), kStep.pcAfterRelease);
        kShown = kStep.pcAfterRelease;
    }

    // The whisper shortcut is choosing: Up shows the older partner, never a typed line.
    m_pkGame->Chat().GetRecentWhisperNames().Add("Old");
    m_pkGame->Chat().GetRecentWhisperNames().Add("New");
    pkChat->OpenInputWithText("/w ");
    Frame();
    ASSERT_STREQ(pkChat->GetInputText(), "/w New ");
    ASSERT_EQ(m_pkGame->Chat().GetRecentWhisperNames().m_iShortcutState, 1);
    m_spKeyboard->KeyDown(kUp);
    Frame();
    m_spKeyboard->KeyUp(kUp);
    Frame();
    EXPECT_STREQ(pkChat->GetInputText(), "/w Old ");

    GameMouseState& rkMouse = GameMouseState::Get();
    rkMouse.iRepairMode = GameMouseState::kRepairChoosing;
    ASSERT_TRUE(pkChat->IsInputActive());
    m_spKeyboard->KeyDown(kEscape);
    Frame();
    EXPECT_EQ(rkMouse.iRepairMode, GameMouseState::kRepairChoosing) << "typing in the chat";
    pkChat->EndInput();
    Frame();
    m_spKeyboard->KeyUp(kEscape);
    EXPECT_EQ(rkMouse.iRepairMode, GameMouseState::kRepairCancelled);
    rkMouse = GameMouseState();
    CloseChatWithKeyBindings(pkChat);
}

// The in-game state's event handler over loopback: the character menu's entries send their
// requests with the menu's character (a real entry click), popup commands without a subject skip
// their request, NPC-script lines are cut into keyword and argument and run their commands
// ("server_ack", "quest_ack", "logout beautyshop", "getin weddinghall", "HolyReward_Req"), script
// requests go out as recorded, texts of event 24 are shown once, unknown events do nothing.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/states/game/GameEvent.h"
#include "client/states/game/GameFrameWork.h"
#include "client/states/game/GameSeams.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/PopupMenu.h"
#include "client/ui/UiSceneSeam.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace game_event_tests
{
using Frames = std::vector<std::vector<uint8_t>>;

template <class... T>
std::vector<uint8_t> Req(int iDepartment, int iCommand, T... aValues)
{
    const uint16_t usOpcode = static_cast<uint16_t>(iDepartment << 10 | iCommand);
    std::vector<uint8_t> kFrame{static_cast<uint8_t>(usOpcode & 0xFF), static_cast<uint8_t>(usOpcode >> 8)};
    const auto Put = [&kFrame](auto tValue) {
        for (size_t i = 0; i < sizeof(tValue); ++i)
            kFrame.push_back(static_cast<uint8_t>(static_cast<uint64_t>(tValue) >> (8 * i)));
    };
    (Put(aValues), ...);
    return kFrame;
}

std::vector<uint8_t> WithName(std::vector<uint8_t> kFrame, const char* pcName)
{
    uint8_t aucName[16] = {};
    std::strncpy(reinterpret_cast<char*>(aucName), pcName, sizeof(aucName));
    kFrame.insert(kFrame.end(), aucName, aucName + sizeof(aucName));
    return kFrame;
}

NiRefPtr<NiSourceTexture>& GreyTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}

NiTexture* GreyUiTexture(uint32_t)
{
    return GreyTexture().get();
}

class GameEventTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        GetGameEventWindowHooks() = GameEventWindowHooks();
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
        std::memset(spPixels->GetPixels(), 160, 16 * 16 * 4);
        GreyTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
        SetUiSceneHooks(nullptr, nullptr, nullptr, &GreyUiTexture);
        ClearGameWindowRegistry();
        UiWindowManager::Get().ApplyDisplaySize(800, 600, 600);
        CharMgr::Get().Reset();
        PartyInfo::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetName("Hero");
        g_PKMAINCHAR->SetHandle(1);
        m_pkOther = new Char();
        m_pkOther->SetName("Brenna");
        m_pkOther->SetHandle(0x3001);
        CharMgr::Get().Register(m_pkOther, false);
        m_kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
        std::filesystem::remove_all(m_kLogFolder);
        std::filesystem::create_directories(m_kLogFolder);
        for (auto [pkSession, pkPeer, usSeed] :
             {std::tuple{NetworkManager::Instance().GetCurrentSession(), &m_kZone, uint16_t(0x0101)},
              std::tuple{NetworkManager::Instance().GetWorldSession(), &m_kWorld, uint16_t(0x0202)}})
        {
            pkSession->SetServerAddress("127.0.0.1");
            pkSession->SetServerPort(pkPeer->GetPort());
            ASSERT_TRUE(pkSession->ConnectStored());
            ASSERT_TRUE(pkPeer->WaitConnected());
            pkSession->SetScrambleSeed(usSeed);
        }
        m_upGame = std::make_unique<GameFrameWork>();
        ASSERT_TRUE(m_upGame->TakeSessions());
        ASSERT_TRUE(m_upGame->CreateGameWindows());
        ASSERT_NE(m_upGame->GetPopupMenuPanel(), nullptr);
    }
    void TearDown() override
    {
        m_upGame->ClearGameWindows();
        m_upGame->ReleaseSessions();
        m_upGame.reset();
        GetGameSeams() = GameSeams();
        GetGameEventWindowHooks() = GameEventWindowHooks();
        PartyInfo::Get().Reset();
        CharMgr::Get().Reset();
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        GreyTexture() = nullptr;
        std::filesystem::remove_all(m_kLogFolder);
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    // The frames a peer received since the last call, up to (not including) a marker request sent
    // last on the same session, so that "nothing sent" is seen without waiting for a time-out.
    Frames SentBefore(LoopbackPeer& rkPeer, PgNetSession* pkSession, uint16_t usSeed, size_t& ruiSeen)
    {
        const std::vector<uint8_t> kMarker = Req(2, 1000 & 0x3FF, uint8_t(0xEE));
        pkSession->AppendOpcode(static_cast<uint16_t>(2 << 10 | (1000 & 0x3FF)));
        const uint8_t ucMark = 0xEE;
        pkSession->EndPacket(&ucMark, 1);
        pkSession->Flush();
        Frames kAll;
        LoopbackPeer::WaitFor(
            [&] {
                kAll = DecodeClientFrames(rkPeer.Received(), usSeed);
                return kAll.size() > ruiSeen && kAll.back() == kMarker;
            },
            3000);
        EXPECT_FALSE(kAll.empty());
        if (kAll.empty())
            return {};
        Frames kNew(kAll.begin() + static_cast<std::ptrdiff_t>(std::min(ruiSeen, kAll.size())), kAll.end() - 1);
        ruiSeen = kAll.size();
        return kNew;
    }
    Frames SentToZone() { return SentBefore(m_kZone, m_upGame->GetZoneSession(), 0x0101, m_uiZoneSeen); }
    Frames SentToWorld() { return SentBefore(m_kWorld, m_upGame->GetWorldSession(), 0x0202, m_uiWorldSeen); }
    void Script(const char* pcText, uint16_t usQuest = 0, uint8_t ucStep = 0, int32_t iValue = -1)
    {
        ScriptCommandRecord kRecord{pcText, usQuest, ucStep, iValue};
        m_upGame->OnEvent(GameEventType::kScriptCommand, reinterpret_cast<uintptr_t>(&kRecord), nullptr);
    }
    void Popup(uint32_t uiCommand, const char* pcName)
    {
        PopupChoice kChoice{uiCommand, 0, reinterpret_cast<uintptr_t>(pcName)};
        m_upGame->OnEvent(GameEventType::kPopupCommand, reinterpret_cast<uintptr_t>(&kChoice), nullptr);
    }
    bool MenuOpen() const
    {
        const auto& kPopups = UiWindowManager::Get().GetPopupList();
        return std::find(kPopups.begin(), kPopups.end(), m_upGame->GetPopupMenuPanel()) != kPopups.end();
    }
    std::string ReadLog() const
    {
        const auto kBytes = os::ReadWholeFile(GameFrameWork::GetChatLogPath(), 1 << 20);
        return kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
    }

    std::string m_kLogFolder;
    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    std::unique_ptr<GameFrameWork> m_upGame;
    Char* m_pkOther = nullptr;
    size_t m_uiZoneSeen = 0;
    size_t m_uiWorldSeen = 0;
};
}  // namespace game_event_tests
using game_event_tests::Frames;
using game_event_tests::GameEventTest;
using game_event_tests::Req;
using game_event_tests::WithName;

TEST(GameEventParse, ScriptLinesAreCutIntoKeywordAndArgument)
{
    struct Case
    {
        const char* pcText;
        const char* pcKeyword;
        const char* pcArgument;
    };
    const std::string kLong(40, 'k');
    const Case akCases[] = {
        {"opendlg itemupgrade", "opendlg", "itemupgrade"},
        // Blanks and tabs before the argument are skipped; those after it stay part of it.
        {"opendlg \t  itemupgrade ", "opendlg", "itemupgrade "},
        {"server_ack", "server_ack", ""},
        // A tab does not end the keyword.
        {"linkto\t3 4", "linkto\t3", "4"},
        {"", "", ""},
        // A keyword of more than 31 bytes is cut; its argument starts at its 32nd byte.
        {kLong.c_str(), "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk", "kkkkkkkkk"},
    };
    for (const Case& kCase : akCases)
    {
        const ScriptCommandParts kParts = ParseScriptCommand(kCase.pcText);
        EXPECT_STREQ(kParts.acKeyword, kCase.pcKeyword) << kCase.pcText;
        EXPECT_EQ(kParts.kArgument, kCase.pcArgument) << kCase.pcText;
    }
    EXPECT_STREQ(ParseScriptCommand(nullptr).acKeyword, "");
}

TEST(GameEventParse, OnlyEquipmentAndBagPlacesAreRepairable)
{
    const struct
    {
        uint16_t usPlace;
        bool bRepairable;
    } akCases[] = {{8 << 10 | 0, true},   {8 << 10 | 28, true},  {8 << 10 | 29, false}, {9 << 10 | 0, true},
                   {9 << 10 | 95, true},  {9 << 10 | 96, false}, {9 << 10 | 1023, false}, {7 << 10 | 3, false},
                   {10 << 10 | 3, false}, {0, false}};
    for (const auto& kCase : akCases)
        EXPECT_EQ(IsRepairableItemPlace(kCase.usPlace), kCase.bRepairable) << kCase.usPlace;
}

TEST_F(GameEventTest, TheCharacterMenusInviteEntrySendsThePartyInvitationForItsCharacter)
{
    m_upGame->ShowCharacterMenu("Brenna");
    ASSERT_TRUE(MenuOpen());
    StackPanelWin* pkPanel = m_upGame->GetPopupMenuPanel();
    PopupMenuEntry* pkInvite = nullptr;
    for (uint32_t i = 0; i < pkPanel->GetEntryCount(); ++i)
        if (pkPanel->GetEntry(i)->GetEntryTag() == PopupCommand::kPartyInvite)
            pkInvite = pkPanel->GetEntry(i);
    ASSERT_NE(pkInvite, nullptr);
    // The menu is opened for another character before the entry is chosen: the entry's name is
    // the one of the last menu (one shared name, as the menu is rebuilt every time).
    pkInvite->OnClick();
    EXPECT_EQ(SentToWorld(), (Frames{WithName(Req(14, 2), "Brenna")}));
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(SentToZone(), Frames{});
}

TEST_F(GameEventTest, PopupCommandsSendTheirRequestsAndSkipThemWithoutASubject)
{
    struct Case
    {
        uint32_t uiCommand;
        const char* pcName;
        Frames kZone;
        Frames kWorld;
    };
    const Case akCases[] = {
        {PopupCommand::kTrade, "Brenna", {Req(19, 1, uint16_t(0x3001))}, {}},
        // A character that left the view is not traded with.
        {PopupCommand::kTrade, "Gone", {}, {}},
        {PopupCommand::kTrade, nullptr, {}, {}},
        {PopupCommand::kPartyInvite, nullptr, {}, {}},
        {PopupCommand::kPartyKick, "Brenna", {}, {WithName(Req(14, 20), "Brenna")}},
        {PopupCommand::kPartyKick, "", {}, {}},
        {PopupCommand::kPartyLeader, "Brenna", {}, {WithName(Req(14, 40), "Brenna")}},
        {PopupCommand::kPartyLeader, nullptr, {}, {}},
        {PopupCommand::kPartyLeave, nullptr, {}, {Req(14, 10)}},
        {PopupCommand::kMetamorphosisEnd, nullptr, {Req(4, 176)}, {}},
        {PopupCommand::kPartyLootOff, nullptr, {}, {Req(14, 75, uint8_t(0))}},
        {PopupCommand::kPartyLootOn, nullptr, {}, {Req(14, 75, uint8_t(1))}},
        {PopupCommand::kClose, "Brenna", {}, {}},
        {11, "Brenna", {}, {}},
        {1006, "Brenna", {}, {}},
    };
    for (const Case& kCase : akCases)
    {
        m_upGame->ShowCharacterMenu("Brenna");
        ASSERT_TRUE(MenuOpen());
        Popup(kCase.uiCommand, kCase.pcName);
        EXPECT_EQ(SentToZone(), kCase.kZone) << kCase.uiCommand;
        EXPECT_EQ(SentToWorld(), kCase.kWorld) << kCase.uiCommand;
    }
}

TEST_F(GameEventTest, TheLeaderEntryWithoutANameOnlyClosesThePanel)
{
    m_upGame->ShowCharacterMenu("Brenna");
    ASSERT_TRUE(MenuOpen());
    Popup(PopupCommand::kPartyLeader, nullptr);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(SentToWorld(), Frames{});
    EXPECT_EQ(SentToZone(), Frames{});
}

TEST_F(GameEventTest, FollowingMakesTheNamedCharacterTheFollowedOne)
{
    Popup(PopupCommand::kFollow, "Brenna");
    EXPECT_EQ(m_upGame->GetFollowTarget(), m_pkOther);
    Popup(PopupCommand::kFollow, "Nobody");
    // An unknown name changes nothing.
    EXPECT_EQ(m_upGame->GetFollowTarget(), m_pkOther);
}

TEST_F(GameEventTest, ServerAckSendsTheLowByteOfItsNumber)
{
    const struct
    {
        const char* pcLine;
        uint8_t ucValue;
    } akCases[] = {{"server_ack 300", 44}, {"server_ack 7", 7}, {"server_ack \t12", 12}, {"server_ack\t12", 0xFF}, {"server_ack many", 0},
                   {"server_ack", 0}};
    for (const auto& kCase : akCases)
    {
        Script(kCase.pcLine);
        // Only a blank ends the keyword: "server_ack<tab>12" is no command.
        const Frames kExpected = kCase.ucValue == 0xFF ? Frames{} : Frames{Req(8, 29, kCase.ucValue)};
        EXPECT_EQ(SentToZone(), kExpected) << kCase.pcLine;
    }
}

TEST_F(GameEventTest, QuestAckSendsTheQuestValueOnlyWhenTheDialogHasOne)
{
    Script("quest_ack 2", 0x1234, 3, -1);
    EXPECT_EQ(SentToZone(), (Frames{Req(17, 2, uint16_t(0x1234), uint8_t(3), uint32_t(2))}));
    Script("quest_ack 258", 0x1234, 3, 5);
    EXPECT_EQ(SentToZone(), (Frames{Req(17, 17, uint16_t(0x1234), uint32_t(5)),
                                    Req(17, 2, uint16_t(0x1234), uint8_t(3), uint32_t(2))}));
}

TEST_F(GameEventTest, KeywordsAndArgumentsMatchOnlyWhole)
{
    // None of these is a command: case, a longer keyword, an argument with a trailing blank.
    for (const char* pcLine : {"Server_ack 3", "server_ackx 3", "logout beautyshop ", "logout beauty", "getin wedding",
                               "opendlg itemupgrade ", "opendlg nothing", "unknown 1", ""})
    {
        Script(pcLine);
        EXPECT_EQ(SentToZone(), Frames{}) << pcLine;
        EXPECT_EQ(SentToWorld(), Frames{}) << pcLine;
        EXPECT_FALSE(m_upGame->IsLeaving()) << pcLine;
    }
}

TEST_F(GameEventTest, LogoutBeautyshopLeavesTheGameForTheHairShop)
{
    Script("logout   beautyshop");
    // The main character is halted where it stands (its position), then the shop is asked for.
    EXPECT_EQ(SentToZone(), (Frames{Req(8, 18, int32_t(0), int32_t(0)), Req(3, 50)}));
    EXPECT_TRUE(m_upGame->IsLeaving());
}

TEST_F(GameEventTest, WeddingHallAndPromiseRewardRequests)
{
    Script("getin weddinghall");
    EXPECT_EQ(SentToZone(), (Frames{Req(8, 86)}));
    Script("HolyReward_Req");
    EXPECT_EQ(SentToZone(), (Frames{Req(37, 60, uint8_t(0)), Req(8, 11)}));
}

TEST_F(GameEventTest, ScriptRequestsGoOutAsRecorded)
{
    const uint8_t aucBody[3] = {1, 2, 3};
    ScriptRequestRecord kRecord{12, 40, aucBody, sizeof(aucBody)};
    m_upGame->OnEvent(GameEventType::kScriptRequest, reinterpret_cast<uintptr_t>(&kRecord), nullptr);
    EXPECT_EQ(SentToZone(), (Frames{Req(12, 40, uint8_t(1), uint8_t(2), uint8_t(3))}));
    kRecord.uiLength = 0;
    m_upGame->OnEvent(GameEventType::kScriptRequestToWorld, reinterpret_cast<uintptr_t>(&kRecord), nullptr);
    EXPECT_EQ(SentToWorld(), (Frames{Req(12, 40)}));
}

TEST_F(GameEventTest, EventTextsAreShownAsTheyStandAndUnknownEventsDoNothing)
{
    ResetReportedSeams();
    m_upGame->OnEvent(GameEventType::kShowText, reinterpret_cast<uintptr_t>("100% done"), nullptr);
    EXPECT_EQ(ReadLog(), "100% done\r\n");
    for (const int iKind : {13, 15, 72, -1, 1000})
        m_upGame->OnEvent(iKind, reinterpret_cast<uintptr_t>("ignored"), nullptr);
    EXPECT_EQ(ReadLog(), "100% done\r\n");
    EXPECT_EQ(SentToZone(), Frames{});
    EXPECT_EQ(SentToWorld(), Frames{});
    EXPECT_TRUE(GetReportedSeams().empty());
}

TEST_F(GameEventTest, WindowEventsReachTheirWindowsOperationsWithTheirArguments)
{
    std::vector<std::pair<GameEventWindowOp, uintptr_t>> kOps;
    GetGameEventWindowHooks().kWindowOp = [&kOps](GameFrameWork*, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t) {
        kOps.emplace_back(eOp, uiA);
    };
    uint32_t uiEntry = 3;
    m_upGame->OnEvent(GameEventType::kMiniHouseTab, reinterpret_cast<uintptr_t>(&uiEntry), nullptr);
    m_upGame->OnEvent(GameEventType::kMiniHouseFirstTab, 0, nullptr);
    // Without the item repair window nothing is taken.
    uint16_t usPlace = 9 << 10 | 4;
    m_upGame->OnEvent(GameEventType::kItemRepair, reinterpret_cast<uintptr_t>(&usPlace), nullptr);
    // Arguments that must point somewhere are ignored when null.
    m_upGame->OnEvent(GameEventType::kMiniHouseTab, 0, nullptr);
    m_upGame->OnEvent(GameEventType::kScriptCommand, 0, nullptr);
    m_upGame->OnEvent(GameEventType::kPopupCommand, 0, nullptr);
    EXPECT_EQ(kOps, (std::vector<std::pair<GameEventWindowOp, uintptr_t>>{{GameEventWindowOp::kMiniHouseTab, 3},
                                                                          {GameEventWindowOp::kMiniHouseTab, 0}}));
}

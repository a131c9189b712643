// The in-game state's event handler and its prison, report and promise messages over loopback: the character menu's entries send their
// requests with the menu's character (a real entry click), popup commands without a subject skip
// their request, NPC-script lines are cut into keyword and argument and run their commands
// ("server_ack", "quest_ack", "logout beautyshop", "getin weddinghall", "HolyReward_Req"), script
// requests go out as recorded, texts of event 24 are shown once, unknown events do nothing; the
// report request's text is bounded, the promise rewards read only what the message holds, short
// prison and promise messages are dropped.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/handlers/GamePrison.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/data/records/PlayerCharData.h"
#include "client/ui/controls/MessageWin.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/window/ScreenDropTarget.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "client/windows/sample/items/SampleMallScenes.h"
#include "client/windows/weapontitle/WeaponTitleWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/tests/HudTestSupport.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/GameSessionPeers.h"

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
        ASSERT_TRUE(statessets::ConnectGameSessions(m_kZone, m_kWorld));
        m_upGame = std::make_unique<GameFrameWork>();
        ASSERT_TRUE(m_upGame->TakeSessions());
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
        ASSERT_NE(m_upGame->Action().GetPopupMenuPanel(), nullptr);
    }
    void TearDown() override
    {
        m_upGame->Interface().ClearGameWindows();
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
        TextData::Release();
        TextData2::Release();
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
    void Popup(uint32_t uiCommand, const char* pcName) { m_upGame->Action().OnPopupCommand(uiCommand, pcName); }
    // Text tables whose rows are "<key in hex>" with the conversions given.
    void WriteTexts(const hudtest::TextRows& kFirst, const hudtest::TextRows& kSecond)
    {
        hudtest::LoadTexts(m_kFolder.Path(""), kFirst);
        hudtest::LoadTexts(m_kFolder.Path(""), kSecond, true);
    }
    int Deliver(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload)
    {
        ByteReader kReader(kPayload.data(), kPayload.size());
        return m_upGame->OnPacket(iDepartment, iCommand, kReader);
    }
    static std::string BoxText(MessageWin* pkBox)
    {
        const UiLabel* pkLine = pkBox->GetLine(0);
        return pkLine != nullptr && pkLine->GetText() != nullptr ? pkLine->GetText() : "";
    }
    bool MenuOpen() const
    {
        const auto& kPopups = UiWindowManager::Get().GetPopupList();
        return std::find(kPopups.begin(), kPopups.end(), m_upGame->Action().GetPopupMenuPanel()) != kPopups.end();
    }
    std::string ReadLog() const
    {
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        return kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
    }

    TableTestFolder m_kFolder;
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
    m_upGame->Action().ShowCharacterMenu("Brenna");
    ASSERT_TRUE(MenuOpen());
    StackPanelWin* pkPanel = m_upGame->Action().GetPopupMenuPanel();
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
        // Only a member of the own party is removed or made the leader.
        {PopupCommand::kPartyKick, "Gone", {}, {}},
        {PopupCommand::kPartyLeader, "Brenna", {}, {WithName(Req(14, 40), "Brenna")}},
        {PopupCommand::kPartyLeader, "Gone", {}, {}},
        {PopupCommand::kPartyLeader, nullptr, {}, {}},
        {PopupCommand::kPartyLeave, nullptr, {}, {Req(14, 10)}},
        {PopupCommand::kMetamorphosisEnd, nullptr, {Req(4, 176)}, {}},
        {PopupCommand::kPartyLootOff, nullptr, {}, {Req(14, 75, uint8_t(0))}},
        {PopupCommand::kPartyLootOn, nullptr, {}, {Req(14, 75, uint8_t(1))}},
        {PopupCommand::kClose, "Brenna", {}, {}},
        {11, "Brenna", {}, {}},
        {1006, "Brenna", {}, {}},
    };
    ASSERT_NE(PartyInfo::Get().AddMember(MakePartyName("Brenna")), nullptr);
    for (const Case& kCase : akCases)
    {
        m_upGame->Action().ShowCharacterMenu("Brenna");
        ASSERT_TRUE(MenuOpen());
        Popup(kCase.uiCommand, kCase.pcName);
        EXPECT_EQ(SentToZone(), kCase.kZone) << kCase.uiCommand;
        EXPECT_EQ(SentToWorld(), kCase.kWorld) << kCase.uiCommand;
    }
}

TEST_F(GameEventTest, LeavingThePartyFromTheMenuWithoutAPartyPrintsItsTextAndSendsNothing)
{
    WriteTexts({{0x7D9CEEE9, "no party"}}, {});
    m_upGame->Action().ShowCharacterMenu("Brenna");
    ASSERT_TRUE(MenuOpen());
    Popup(PopupCommand::kPartyLeave, nullptr);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(SentToWorld(), Frames{});
    EXPECT_EQ(ReadLog(), "no party\r\n");
}

TEST_F(GameEventTest, ThePromiseWindowsRequestsGoOnTheWorldSession)
{
    // Dismissing a master (37, 6) and a disciple (37, 10), asking (37, 1) and answering (37, 5):
    // the promise lists live on the world server, never on the zone.
    const uint8_t aucName[16] = {'B', 'r', 'e', 'n', 'n', 'a'};
    for (const uint8_t ucCommand : {uint8_t(1), uint8_t(5), uint8_t(6), uint8_t(10)})
    {
        const std::vector<uint8_t> kBody = ucCommand == 6 ? std::vector<uint8_t>{} : std::vector<uint8_t>(aucName, aucName + 16);
        m_upGame->Social().SendToWorld(WindowRequest{37, ucCommand, kBody});
        Frames kExpected{Req(37, ucCommand)};
        kExpected[0].insert(kExpected[0].end(), kBody.begin(), kBody.end());
        EXPECT_EQ(SentToWorld(), kExpected) << int(ucCommand);
        EXPECT_EQ(SentToZone(), Frames{}) << int(ucCommand);
    }
}

TEST_F(GameEventTest, TheLeaderEntryWithoutANameOnlyClosesThePanel)
{
    m_upGame->Action().ShowCharacterMenu("Brenna");
    ASSERT_TRUE(MenuOpen());
    // An entry whose user data is not the character menu's name has no subject.
    const char acForeign[] = "Brenna";
    PopupChoice kChoice{PopupCommand::kPartyLeader, 0, reinterpret_cast<uintptr_t>(acForeign)};
    m_upGame->OnEvent(GameEventType::kPopupCommand, reinterpret_cast<uintptr_t>(&kChoice), nullptr);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(SentToWorld(), Frames{});
    EXPECT_EQ(SentToZone(), Frames{});
}

TEST_F(GameEventTest, FollowingMakesTheNamedCharacterTheFollowedOne)
{
    Popup(PopupCommand::kFollow, "Brenna");
    EXPECT_EQ(m_upGame->Action().GetFollowTarget(), m_pkOther);
    Popup(PopupCommand::kFollow, "Nobody");
    // An unknown name changes nothing.
    EXPECT_EQ(m_upGame->Action().GetFollowTarget(), m_pkOther);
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
    // The world manager's connection outlives the state: the hair shop asks it for the coupons.
    EXPECT_TRUE(m_upGame->IsKeepWorldSession());
    PgNetSession* pkWorld = m_upGame->GetWorldSession();
    ASSERT_NE(pkWorld, nullptr);
    m_upGame->ReleaseSessions();
    EXPECT_TRUE(pkWorld->IsConnected());
    EXPECT_EQ(m_upGame->GetWorldSession(), pkWorld);
    // The fixture's own end closes it.
    m_upGame->SetKeepWorldSession(false);
}

TEST_F(GameEventTest, WeddingHallAndPromiseRewardRequests)
{
    Script("getin weddinghall");
    EXPECT_EQ(SentToZone(), (Frames{Req(8, 86)}));
    Script("HolyReward_Req");
    EXPECT_EQ(SentToZone(), (Frames{Req(37, 60, uint8_t(0)), Req(8, 11)}));
}

TEST_F(GameEventTest, LinktoClosesTheNpcDialogShowsTheNamedPageAndOpensItAgain)
{
    PgWin* pkDialog = CreatePgWin(0, 0, 40, 40, nullptr, "NPCDialogWin", 0);
    ASSERT_NE(pkDialog, nullptr);
    m_upGame->GetWindows().m_pkNPCDialogWin = pkDialog;
    UiWindowManager::Get().OpenWindow(pkDialog);
    struct Shown
    {
        uintptr_t uiNpc;
        uintptr_t uiDialog;
        bool bOpenWhileShown;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> kShown;
    GetGameEventWindowHooks().kWindowOp = [&kShown, pkDialog](GameFrameWork*, GameEventWindowOp eOp, uintptr_t uiA,
                                                               uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kNpcDialogShow)
            kShown.push_back({uiA, uiB, UiWindowManager::Get().IsOpen(pkDialog)});
    };
    // Two numbers; a missing second one reads 0; text that is no number reads 0; a tab does not
    // end the keyword.
    Script("linkto 3 4");
    Script("linkto\t5");
    Script("linkto 7");
    Script("linkto x y");
    EXPECT_EQ(kShown, (std::vector<Shown>{{3, 4, false}, {7, 0, false}, {0, 0, false}}));
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkDialog));
    // Each close of the dialog tells the zone it ended.
    EXPECT_EQ(SentToZone(), (Frames{Req(8, 11), Req(8, 11), Req(8, 11)}));
    m_upGame->GetWindows().m_pkNPCDialogWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkDialog);
}

TEST_F(GameEventTest, ScriptRequestsGoOutAsRecorded)
{
    const uint8_t aucBody[3] = {1, 2, 3};
    UiSendRequest kRecord{12, 40, sizeof(aucBody), aucBody};
    m_upGame->OnEvent(GameEventType::kScriptRequest, reinterpret_cast<uintptr_t>(&kRecord), nullptr);
    EXPECT_EQ(SentToZone(), (Frames{Req(12, 40, uint8_t(1), uint8_t(2), uint8_t(3))}));
    kRecord.m_uiLength = 0;
    m_upGame->OnEvent(GameEventType::kScriptRequestToWorld, reinterpret_cast<uintptr_t>(&kRecord), nullptr);
    EXPECT_EQ(SentToWorld(), (Frames{Req(12, 40)}));
    // No opcode holds department 64 or command 1024: nothing goes out.
    for (const auto& [uiDepartment, uiCommand] : {std::pair<uint32_t, uint32_t>{64, 1}, {2, 1024}})
    {
        UiSendRequest kWide{uiDepartment, uiCommand, 0, nullptr};
        m_upGame->OnEvent(GameEventType::kScriptRequest, reinterpret_cast<uintptr_t>(&kWide), nullptr);
        m_upGame->OnEvent(GameEventType::kScriptRequestToWorld, reinterpret_cast<uintptr_t>(&kWide), nullptr);
    }
    EXPECT_EQ(SentToZone(), Frames{});
    EXPECT_EQ(SentToWorld(), Frames{});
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

// ---- Prison, report and promise ---------------------------------------------------------------------

TEST_F(GameEventTest, AReportWithoutTextSendsNothingAndALongOneIsCutTo2048Bytes)
{
    WriteTexts({{0xDE3C2B23, "Write what happened."}}, {});
    EXPECT_FALSE(m_upGame->Social().SendReport("Brenna", "Abuse", "Subject"));
    EXPECT_EQ(SentToWorld(), Frames{});
    ASSERT_EQ(OpenBoxes().size(), 1u);

    m_upGame->Social().SetReportText(std::string(3000, 'r'));
    EXPECT_TRUE(m_upGame->Social().SendReport("Brenna", "Abuse", "Subject"));
    const Frames kSent = SentToWorld();
    ASSERT_EQ(kSent.size(), 1u);
    const std::vector<uint8_t>& kFrame = kSent[0];
    ASSERT_EQ(kFrame.size(), 2u + 16 + 16 + 256 + 2 + 2048);
    EXPECT_EQ(std::vector<uint8_t>(kFrame.begin(), kFrame.begin() + 2), Req(32, 1));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kFrame[2])), "Brenna");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kFrame[18])), "Abuse");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kFrame[34])), "Subject");
    EXPECT_EQ(kFrame[290] | kFrame[291] << 8, 2048);
    EXPECT_EQ(kFrame.back(), 'r');
}

TEST_F(GameEventTest, MoneyRewardsShowOnlyTheUnitsThatAreNotZero)
{
    WriteTexts({{0x8EB36C96, "%s: %s"}, {0x475F9699, "g"}, {0x47A395A3, "G"}, {0x98B595EF, "s"}, {0x88AF99F5, "c"}}, {});
    const auto Reward = [this](uint64_t ulMoney) {
        std::vector<uint8_t> kPayload = WithName({}, "Brenna");
        for (int i = 0; i < 8; ++i)
            kPayload.push_back(static_cast<uint8_t>(ulMoney >> (8 * i)));
        Deliver(37, 27, kPayload);
    };
    Reward(0);
    EXPECT_EQ(ReadLog(), "");
    Reward(5003);
    EXPECT_EQ(ReadLog(), "Brenna: 5s3c\r\n");
    Reward(200000000ull + 7);
    EXPECT_EQ(ReadLog(), "Brenna: 5s3c\r\nBrenna: 2g7c\r\n");
    // A message without its whole amount is dropped.
    Deliver(37, 27, WithName({1, 2, 3}, "Brenna"));
    EXPECT_EQ(ReadLog(), "Brenna: 5s3c\r\nBrenna: 2g7c\r\n");
}

TEST_F(GameEventTest, GraduationAnnouncementsPrintTheirSecondTableTexts)
{
    WriteTexts({{0xEAF2BFE1, "%s promised you"}, {0x475F9699, "g"}, {0x47A395A3, "G"}, {0x98B595EF, "s"}, {0x88AF99F5, "c"}},
               {{0x163D3E3C, "not yet"}, {0xA5E72706, "%s graduated"}, {0x6E819FB1, "reward %s"}, {0x850799A6, "well done"}});
    // 37/3 {name}: the partner who made the promise is named.
    Deliver(37, 3, WithName({}, "Brenna"));
    // 37/65 {code}: only 7272 has its text.
    Deliver(37, 65, {0x68, 0x1C});
    Deliver(37, 65, {0x69, 0x1C});
    // 37/69 {money}: zero and negative amounts and a cut amount print nothing.
    const auto Graduate = [this](int64_t iMoney) {
        std::vector<uint8_t> kPayload;
        for (int i = 0; i < 8; ++i)
            kPayload.push_back(static_cast<uint8_t>(static_cast<uint64_t>(iMoney) >> (8 * i)));
        Deliver(37, 69, kPayload);
    };
    Graduate(0);
    Graduate(-5);
    Deliver(37, 69, {1, 2, 3});
    Graduate(10003);
    EXPECT_EQ(ReadLog(), "Brenna promised you\r\nnot yet\r\nHero graduated\r\nreward 10s3c\r\nwell done\r\n");
}

TEST_F(GameEventTest, AReportCancelAnswerShowsItsBoxAndOnlyASuccessIsAcknowledged)
{
    WriteTexts({{0x023C3216, "withdrawn"}, {0xC3E8E91A, "not withdrawn"}}, {});
    std::vector<std::pair<GamePrisonWindowOp, uintptr_t>> kOps;
    GetGamePrisonWindowHooks().kWindowOp = [&kOps](GameFrameWork*, GamePrisonWindowOp eOp, uintptr_t uiA, uintptr_t) {
        kOps.emplace_back(eOp, uiA);
    };
    NiRefPtr<PgWin> spReport = new PgWin();
    m_upGame->GetWindows().m_pkReportWin = spReport.get();
    // 32/4 {value, code}: 3905 refuses; 3904 puts the window into its cancelled state with the value.
    Deliver(32, 4, {9, 0, 0, 0, 0x41, 0x0F});
    EXPECT_EQ(SentToWorld(), Frames{});
    Deliver(32, 4, {0x44, 0x33, 0x22, 0x11, 0x40, 0x0F});
    Deliver(32, 4, {1, 0, 0, 0, 0x40});  // cut: dropped
    EXPECT_EQ(SentToWorld(), (Frames{Req(32, 5, uint8_t(0))}));
    EXPECT_EQ(kOps, (std::vector<std::pair<GamePrisonWindowOp, uintptr_t>>{
                        {GamePrisonWindowOp::kReportCancelled, uintptr_t(0x11223344)}}));
    std::vector<std::string> kTexts;
    for (MessageWin* pkBox : OpenBoxes())
        kTexts.push_back(BoxText(pkBox));
    std::sort(kTexts.begin(), kTexts.end());
    EXPECT_EQ(kTexts, (std::vector<std::string>{"not withdrawn", "withdrawn"}));
    m_upGame->GetWindows().m_pkReportWin = nullptr;
    GetGamePrisonWindowHooks() = GamePrisonWindowHooks();
}

TEST_F(GameEventTest, ArrestBlockAndNameRequestsGoOnTheWorldSession)
{
    ArrestRecord kRecord;
    for (size_t i = 0; i < kArrestRecordSize; ++i)
        kRecord.aucBytes[i] = static_cast<uint8_t>(i + 1);
    const std::vector<uint8_t> kRecordBytes(std::begin(kRecord.aucBytes), std::end(kRecord.aucBytes));
    uint8_t aucAmy[16] = {'A', 'm', 'y'};
    EXPECT_TRUE(m_upGame->Social().SendDept31Cmd1(kRecord));
    EXPECT_TRUE(m_upGame->Social().SendDept31Cmd9(kRecord));
    m_upGame->Social().SendBlockRemove(aucAmy);
    m_upGame->Social().SendDept2Cmd95(aucAmy);
    EXPECT_TRUE(m_upGame->Social().SendDept42Cmd3(aucAmy));
    const auto With = [](std::vector<uint8_t> kFrame, const std::vector<uint8_t>& kBody) {
        kFrame.insert(kFrame.end(), kBody.begin(), kBody.end());
        return kFrame;
    };
    EXPECT_EQ(SentToWorld(), (Frames{With(Req(31, 1), kRecordBytes), With(Req(31, 9), kRecordBytes), WithName(Req(42, 7), "Amy"),
                                     WithName(Req(2, 95), "Amy"), WithName(Req(42, 3), "Amy")}));
    // A name the block list holds is not sent again; another name is.
    ASSERT_TRUE(statessets::CopySampleWindowScenes(os::ResolvePath(GetProgramDir())));
    BlockListWin* pkBlock = CreateBlockListWin(m_upGame.get(), &m_upGame->Social());
    ASSERT_NE(pkBlock, nullptr);
    m_upGame->GetWindows().m_pkBlockListWin = pkBlock;
    std::vector<uint8_t> kList = WithName({1, 0}, "Amy");
    kList.insert(kList.end(), {0, 0});
    ASSERT_TRUE(pkBlock->ApplyFullList(kList));
    EXPECT_TRUE(m_upGame->Social().SendDept42Cmd3(aucAmy));
    uint8_t aucBo[16] = {'B', 'o'};
    EXPECT_TRUE(m_upGame->Social().SendDept42Cmd3(aucBo));
    EXPECT_EQ(SentToWorld(), (Frames{WithName(Req(42, 3), "Bo")}));
    m_upGame->GetWindows().m_pkBlockListWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkBlock);
}

// Removing a friend asks first; only the first button of the question sends (21, 5) with the own
// and the friend's names, once.
TEST_F(GameEventTest, RemovingAFriendAsksAndOnlyTheFirstButtonSendsTheRemoval)
{
    WriteTexts({{0x947EDDBC, "Remove %s?"}}, {});
    // The state's receivers as the program installs them (the fixture resets the state's seams).
    const GameCommandSeams kSavedCommands = GetGameCommandSeams();
    InstallGameStateReceivers();
    // The question just opened (an answered box may still be listed until it is destroyed).
    const auto Ask = [this]() -> MessageWin* {
        const auto kBefore = OpenBoxes();
        m_upGame->Social().AskRemoveFriend(CharNameKey::FromText("Brenna"));
        for (MessageWin* pkBox : OpenBoxes())
            if (std::find(kBefore.begin(), kBefore.end(), pkBox) == kBefore.end())
                return pkBox;
        return nullptr;
    };
    MessageWin* pkBox = Ask();
    ASSERT_NE(pkBox, nullptr);
    EXPECT_EQ(BoxText(pkBox), "Remove Brenna?");
    pkBox->TakeResult(MessageWin::RESULT_SECOND);
    m_upGame->ProcessMessages();
    EXPECT_EQ(SentToWorld(), Frames{});
    pkBox = Ask();
    ASSERT_NE(pkBox, nullptr);
    pkBox->TakeResult(MessageWin::RESULT_FIRST);
    m_upGame->ProcessMessages();
    std::vector<uint8_t> kWanted = WithName(Req(21, 5), PlayerCharData::Get().GetName());
    kWanted = WithName(kWanted, "Brenna");
    EXPECT_EQ(SentToWorld(), (Frames{kWanted}));
    // The question answers once: a second confirmation message sends nothing.
    m_upGame->Social().SendRemoveFriend();
    EXPECT_EQ(SentToWorld(), Frames{});
    GetGameCommandSeams() = kSavedCommands;
}

TEST_F(GameEventTest, ArrestAndReleaseAnswersShowTheirCodesBoxAndIgnoreOthers)
{
    WriteTexts({{0x807A9C6A, "arrested"}, {0x8984E0C2, "released"}}, {});
    const auto Answer = [](uint16_t usCode) {
        std::vector<uint8_t> kPayload(16, 0);
        kPayload.push_back(static_cast<uint8_t>(usCode & 0xFF));
        kPayload.push_back(static_cast<uint8_t>(usCode >> 8));
        return kPayload;
    };
    Deliver(31, 2, Answer(3457));
    Deliver(31, 2, Answer(3500));
    Deliver(31, 10, Answer(3489));
    Deliver(31, 10, Answer(3457));
    // Too short for the code.
    Deliver(31, 2, std::vector<uint8_t>(17, 0));
    std::vector<std::string> kTexts;
    for (MessageWin* pkBox : OpenBoxes())
        kTexts.push_back(BoxText(pkBox));
    std::sort(kTexts.begin(), kTexts.end());
    EXPECT_EQ(kTexts, (std::vector<std::string>{"arrested", "released"}));
}

TEST_F(GameEventTest, ASentenceWithoutAPartyPrintsItsTextAndAShortOneIsDropped)
{
    WriteTexts({{0x3A5A878D, "%s min %s: %s"}, {0x7D9CEEE9, "no party"}}, {});
    std::vector<uint8_t> kPayload{30, 0};
    kPayload = WithName(kPayload, "Hero");
    for (const char c : std::string("spam"))
        kPayload.push_back(static_cast<uint8_t>(c));
    Deliver(31, 3, kPayload);
    ASSERT_EQ(OpenBoxes().size(), 1u);
    EXPECT_EQ(BoxText(OpenBoxes()[0]), "30 min Hero: spam");
    EXPECT_EQ(ReadLog(), "no party\r\n");
    EXPECT_EQ(SentToWorld(), Frames{});
    Deliver(31, 3, {30, 0, 'H'});
    EXPECT_EQ(OpenBoxes().size(), 1u);
}

TEST_F(GameEventTest, PromiseAnswersNameTheirMemberAndKeepThePromiseList)
{
    WriteTexts({{0x7BCDBCD7, "%s joined"}, {0x62F2AFB0, "wait until %s"}, {0x64CCA7C4, "%Y"}, {0xDC481E32, "%s removed"},
                {0x8CA78BD0, "%s graduated"}, {0xA4D5C7CF, "%s left"}, {0xF3FCC131, "promise ended"}, {0x1931172D, "other ended"},
                {0x48497076, "%s level"}},
               {});
    // The promise window made from its sample scene, owned by the state as the window set makes it.
    ASSERT_TRUE(statessets::CopySampleWindowScenes(os::ResolvePath(GetProgramDir())));
    HolyPromisWin* pkWin = CreateHolyPromisWin(m_upGame.get(), &m_upGame->Social());
    ASSERT_NE(pkWin, nullptr);
    m_upGame->GetWindows().m_pkHolyPromisWin = pkWin;
    const auto Names = [pkWin] {
        std::vector<std::string> kNames;
        for (int i = 0; i < pkWin->GetPromises().GetCount(); ++i)
            kNames.push_back(pkWin->GetPromises().GetAt(i)->GetName().Text());
        return kNames;
    };
    // 37/2 {code, name, 6 bytes, time}: 5952 and 5969 add the name; 5962 shows the date to wait for.
    const auto Add = [this](uint16_t usCode, const char* pcName, uint32_t uiTime) {
        std::vector<uint8_t> kPayload = WithName({uint8_t(usCode & 0xFF), uint8_t(usCode >> 8)}, pcName);
        kPayload.resize(24, 0);
        for (int i = 0; i < 4; ++i)
            kPayload.push_back(static_cast<uint8_t>(uiTime >> (8 * i)));
        Deliver(37, 2, kPayload);
    };
    Add(5952, "Brenna", 0);
    Add(5969, "Cal", 0);
    Add(5962, "Dara", 331257600);  // mid-1980 in every time zone
    std::vector<uint8_t> kCut = WithName({0x40, 0x17}, "Gus");
    Deliver(37, 2, kCut);  // no time: dropped
    EXPECT_EQ(Names(), (std::vector<std::string>{"Brenna", "Cal"}));
    // 37/21 {code, name} and a second 37/2: a listed name keeps its entry (level, state), a new one
    // is listed.
    PromiseEntry kKnown;
    kKnown.SetName(CharNameKey::FromText("Brenna"));
    kKnown.SetLevel(30);
    kKnown.SetStatus(StatusWord::kDovera);
    pkWin->UpdateMember(kKnown);
    Deliver(37, 21, WithName({0x40, 0x17}, "Brenna"));
    Deliver(37, 21, WithName({0x51, 0x17}, "Ivo"));
    Add(5952, "Brenna", 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Brenna", "Cal", "Ivo"}));
    EXPECT_EQ(pkWin->GetPromises().GetAt(0)->GetLevel(), 30);
    EXPECT_EQ(pkWin->GetPromises().GetAt(0)->GetStatus(), StatusWord::kDovera);
    // 37/22 {name}: the same, a listed name keeps its entry and a new one is listed.
    Deliver(37, 22, WithName({}, "Brenna"));
    Deliver(37, 22, WithName({}, "Jon"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Brenna", "Cal", "Ivo", "Jon"}));
    EXPECT_EQ(pkWin->GetPromises().GetAt(0)->GetLevel(), 30);
    EXPECT_EQ(pkWin->GetPromises().GetAt(0)->GetStatus(), StatusWord::kDovera);
    // 37/11 {name, code}: 5952 removes the name.
    std::vector<uint8_t> kRemove = WithName({}, "Cal");
    kRemove.insert(kRemove.end(), {0x40, 0x17});
    Deliver(37, 11, kRemove);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Brenna", "Ivo", "Jon"}));
    // 37/24 {name, kind}: kind 1 and 2 have their texts, kind 0 of a name that is not the partner
    // the removal text, another kind none; each name leaves the list.
    for (const auto& [pcName, ucKind] : {std::pair<const char*, uint8_t>{"Brenna", 1}, {"Eli", 2}, {"Fay", 0}, {"Hal", 3}})
    {
        std::vector<uint8_t> kRemoved = WithName({}, pcName);
        kRemoved.push_back(ucKind);
        Deliver(37, 24, kRemoved);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ivo", "Jon"}));
    // 37/7 {result, code}: results 0 and 2 have their texts; a message without its code is dropped.
    Deliver(37, 7, {0, 0x40, 0x17});
    Deliver(37, 7, {2, 0x40, 0x17});
    Deliver(37, 7, {0, 0x40});
    EXPECT_EQ(ReadLog(), "Brenna joined\r\nCal joined\r\nwait until 1980\r\nBrenna level\r\nIvo level\r\nBrenna joined\r\nCal removed\r\nBrenna graduated\r\nEli left\r\n"
                         "Fay removed\r\npromise ended\r\nother ended\r\n");
    m_upGame->GetWindows().m_pkHolyPromisWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkWin);
}

TEST_F(GameEventTest, RenamingItemAndWeaponTitleAnswersShowTheirTexts)
{
    WriteTexts({{0x226625A6, "rename refused"}, {0xF03E111C, "title taken"}, {0xE90C344B, "title refused"},
                {0x746C6EE7, "title set"}},
               {{0x2E90813D, "rename ready"}, {0x8AEE8F92, "rename locked"}, {0x0A25201D, "rename spent"}});
    // 45/19 {code, item id}: 8377, 8378 and other codes print; 8368 shows its text in a box.
    for (const uint16_t usCode : {uint16_t(8377), uint16_t(8378), uint16_t(1)})
        Deliver(45, 19, {uint8_t(usCode & 0xFF), uint8_t(usCode >> 8), 7, 0});
    Deliver(45, 19, {0xB0, 0x20, 7});  // without its item id: dropped
    EXPECT_TRUE(OpenBoxes().empty());
    Deliver(45, 19, {0xB0, 0x20, 7, 0});  // 8368
    ASSERT_EQ(OpenBoxes().size(), 1u);
    EXPECT_EQ(BoxText(OpenBoxes()[0]), "rename ready");
    // 23/2 {title item place, weapon place, window flag, code}: 2491 and other codes print their
    // refusal; 2489 prints its text (an empty place has no item to show); a cut answer is dropped.
    const auto Title = [this](uint16_t usCode) {
        Deliver(23, 2, {0, 0x24, 3, 0x24, 1, uint8_t(usCode & 0xFF), uint8_t(usCode >> 8)});
    };
    Title(2491);
    Title(2500);
    Title(2489);
    Deliver(23, 2, {0, 0x24, 3, 0x24, 1, 0xB9});
    EXPECT_EQ(ReadLog(), "rename locked\r\nrename spent\r\nrename refused\r\ntitle taken\r\ntitle refused\r\ntitle set\r\n");
}

TEST_F(GameEventTest, ItemRewardsReadOnlyTheEntriesTheMessageHolds)
{
    WriteTexts({{0x900FB2E7, "%s x%s"}, {0x31BB639B, "%s"}}, {});
    DataTableWriter kItems(ItemInfoTable::kLayoutId);
    for (const auto& [usId, pcName] : {std::pair<uint16_t, const char*>{10, "Herb"}, {11, "Axe"}})
        ASSERT_TRUE(kItems.AddRow(TableRowBuilder().PutU16(usId).PutText("x", 32).PutText(pcName, 64).PutZeros(400 - 98)));
    ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("ItemInfo.qzt").c_str()));
    ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("ItemInfo.qzt").c_str()));
    // Five announced, two and a half present; an unknown item prints nothing.
    Deliver(37, 26, {5, 10, 0, 3, 0, 11, 0, 0, 0, 99, 0});
    EXPECT_EQ(ReadLog(), "Herb x3\r\nAxe\r\n");
    ItemInfoTable::Release();
}

TEST_F(GameEventTest, TheWeaponTitleDialogResetsTheItemUpgradeWindowOnlyForItsOwnKeyword)
{
    std::vector<GameEventWindowOp> kOps;
    GetGameEventWindowHooks().kWindowOp = [&kOps](GameFrameWork*, GameEventWindowOp eOp, uintptr_t, uintptr_t) {
        kOps.push_back(eOp);
    };
    Script("opendlg weapontitle");
    EXPECT_EQ(kOps, std::vector<GameEventWindowOp>{GameEventWindowOp::kItemUpgradeReset});
    // Without an item upgrade window the item upgrade dialog resets nothing; a near keyword does
    // nothing.
    Script("opendlg itemupgrade");
    Script("opendlg weapontitles");
    EXPECT_EQ(kOps, std::vector<GameEventWindowOp>{GameEventWindowOp::kItemUpgradeReset});
    EXPECT_EQ(SentToZone(), Frames{});
}

// The register window, made from its sample scene and owned by the state as the window set makes
// it, opens on the NPC script's "opendlg weapontitle"; a near keyword opens nothing.
TEST_F(GameEventTest, TheWeaponTitleWindowOpensOnTheScriptCommand)
{
    ASSERT_TRUE(WriteSampleMallScenes(os::ResolvePath(GetProgramDir())));
    WeaponTitleWin* pkRegister = CreateWeaponTitleWin(m_upGame.get());
    ASSERT_NE(pkRegister, nullptr);
    m_upGame->GetWindows().m_pkWeaponTitleWin = pkRegister;
    Script("opendlg weapontitles");
    EXPECT_FALSE(pkRegister->IsVisible());
    Script("opendlg weapontitle");
    EXPECT_TRUE(pkRegister->IsVisible());
    m_upGame->GetWindows().m_pkWeaponTitleWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkRegister);
}

// The answer 23/2 acts on the windows: a refusal (2491, or any other code) takes the title item
// out of the register window's row; a grant shows the weapon again in the window its byte 4 names
// (1 register, 0 delete), which empties the register window's row only when it is named.
TEST_F(GameEventTest, TheWeaponTitleAnswerEmptiesOrRefreshesTheWindowItNames)
{
    constexpr uint16_t kSword = 700;
    constexpr uint16_t kTitleItem = 701;
    DataTableWriter kItems(ItemInfoTable::kLayoutId);
    for (const auto& [usId, uiClass] : {std::pair<uint16_t, uint32_t>{kSword, 5}, {kTitleItem, 16}})
        ASSERT_TRUE(kItems.AddRow(TableRowBuilder().PutU16(usId).PutText("x", 32).PutText("x", 64).PutU32(0).PutU32(uiClass)
                                      .PutU32(1).PutZeros(400 - 110)));
    ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("ItemInfo.qzt").c_str()));
    ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("ItemInfo.qzt").c_str()));
    struct Cleanup
    {
        ~Cleanup()
        {
            Inventory::Reset();
            ItemInfoTable::Release();
        }
    } kCleanup;
    auto Make = [](uint16_t usId) {
        ItemRecord kRecord{};
        kRecord[0] = static_cast<uint8_t>(usId & 0xFF);
        kRecord[1] = static_cast<uint8_t>(usId >> 8);
        for (uint32_t i = 0; i < 3; ++i)
        {
            kRecord[5 + 6 * i] = 0xFF;
            kRecord[6 + 6 * i] = 0xFF;
        }
        return CreateItemFromRecord(kRecord);
    };
    ItemObjectPtr spSword = Make(kSword);
    ItemObjectPtr spTitle = Make(kTitleItem);
    ASSERT_TRUE(spSword && spTitle);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spSword.get(), 5));
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spTitle.get(), 7));
    ASSERT_TRUE(WriteSampleMallScenes(os::ResolvePath(GetProgramDir())));
    WeaponTitleWin* pkRegister = CreateWeaponTitleWin(m_upGame.get());
    WeaponTitleDeleteWin* pkDelete = CreateWeaponTitleDeleteWin(m_upGame.get());
    ASSERT_NE(pkRegister, nullptr);
    ASSERT_NE(pkDelete, nullptr);
    m_upGame->GetWindows().m_pkWeaponTitleWin = pkRegister;
    m_upGame->GetWindows().m_pkWeaponTitleDeleteWin = pkDelete;
    auto DropOn = [](WeaponTitleWin* pkWin, PgWin* pkSlot, ItemObject* pkItem, uint32_t uiBagSlot) {
        int32_t iX = 4;
        int32_t iY = 4;
        pkSlot->LocalToScreen(iX, iY);
        return pkWin->DropItem(pkItem, WeaponTitleWin::kDragFromBag, uiBagSlot, iX, iY);
    };
    ASSERT_TRUE(DropOn(pkRegister, pkRegister->GetTargetSlot(), spSword.get(), 5));
    // {title item at bag 7, weapon at bag 5, window, code}
    const auto Answer = [this](uint8_t ucWindow, uint16_t usCode) {
        Deliver(23, 2, {7, 0x24, 5, 0x24, ucWindow, uint8_t(usCode & 0xFF), uint8_t(usCode >> 8)});
    };
    const struct
    {
        uint8_t ucWindow;
        uint16_t usCode;
        bool bRowKept;
    } kCases[] = {{1, 2491, false}, {1, 2500, false}, {0, 2489, true}, {1, 2489, false}, {1, 2529, false}};
    for (const auto& kCase : kCases)
    {
        ASSERT_TRUE(DropOn(pkRegister, pkRegister->GetRowSlot(0), spTitle.get(), 7));
        ASSERT_TRUE(pkRegister->IsRowSlotFilled(0));
        Answer(kCase.ucWindow, kCase.usCode);
        EXPECT_EQ(pkRegister->IsRowSlotFilled(0), kCase.bRowKept) << kCase.usCode << " window " << int(kCase.ucWindow);
        EXPECT_TRUE(pkRegister->HasWeapon());
    }
    m_upGame->GetWindows().m_pkWeaponTitleWin = nullptr;
    m_upGame->GetWindows().m_pkWeaponTitleDeleteWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkRegister);
    UiWindowManager::Get().DestroyWindow(pkDelete);
}

TEST_F(GameEventTest, ReportWindowRequestsGoOutOnlyWhileTheReportWindowExists)
{
    std::vector<GamePrisonWindowOp> kOps;
    GetGamePrisonWindowHooks().kWindowOp = [&kOps](GameFrameWork*, GamePrisonWindowOp eOp, uintptr_t, uintptr_t) {
        kOps.push_back(eOp);
    };
    // Without the window: nothing sent, nothing opened.
    EXPECT_FALSE(m_upGame->Social().SendDept32Cmd3(0x01020304));
    m_upGame->Chat().RequestDept32Cmd5();
    m_upGame->Social().OpenReportWin();
    EXPECT_EQ(SentToWorld(), Frames{});
    EXPECT_TRUE(kOps.empty());
    NiRefPtr<PgWin> spReport = new PgWin();
    m_upGame->GetWindows().m_pkReportWin = spReport.get();
    EXPECT_TRUE(m_upGame->Social().SendDept32Cmd3(0x01020304));
    m_upGame->Chat().RequestDept32Cmd5();
    m_upGame->Social().OpenReportWin();
    m_upGame->GetWindows().m_pkReportWin = nullptr;
    EXPECT_EQ(SentToWorld(), (Frames{Req(32, 3, uint32_t(0x01020304)), Req(32, 5, uint8_t(0))}));
    EXPECT_EQ(SentToZone(), Frames{});
    EXPECT_EQ(kOps, std::vector<GamePrisonWindowOp>{GamePrisonWindowOp::kReportOpen});
    GetGamePrisonWindowHooks() = GamePrisonWindowHooks();
}

// The front-end road after the world choice, state by state over real loopback connections: the
// world-manager login (3/15, 3/20, 3/21), character selection (start, refusals, zone address,
// delete, rename), the zone login (6/1, 6/2 and the six settings requests, completion, 6/4), the
// loading state's switch and layout, and the link state's records and bounded reconnect; the
// quest book emptied on zone entry, and the loading and link states' key bindings and timer resets.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/KeyBindingList.h"
#include "client/app/tests/LoopbackPeer.h"
#include "client/characters/GameQuestBook.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/states/LinkFrameWork.h"
#include "client/states/LoadingFrameWork.h"
#include "client/states/LoginWorldNetFrameWork.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/ZoneLoginNetFrameWork.h"
#include "client/states/select/CharNameInputWin.h"
#include "client/states/select/CharSelectMenuWin.h"
#include "client/states/select/CharSelectScreen.h"
#include "client/states/select/CharSelectUi.h"
#include "client/states/select/CharSelectWindows.h"
#include "client/states/tests/CharSelectScreenSupport.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/ui/window/PgWinBut.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/WinStateImage.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"
#include "client/windows/prison/PrisonWindows.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/GameSessionPeers.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace frontend_road_tests
{
// A state that only records the framework messages it receives.
template <int N>
class ProbeFrameWork final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(ProbeFrameWork, PgFrameWork)
public:
    std::vector<std::array<uintptr_t, 3>> kSeen;
    void OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB) override { kSeen.push_back({uiId, uiA, uiB}); }
    bool Saw(uintptr_t uiId) const
    {
        for (const auto& kMessage : kSeen)
            if (kMessage[0] == uiId)
                return true;
        return false;
    }
};

// An avatar of a sample class (its figure stands on the selection screen).
std::vector<uint8_t> AvatarRecordBytes(uint8_t ucSlot, const char* pcName, uint8_t ucLevel = 10)
{
    const AvatarRecord kRecord = SelectionAvatar(ucSlot, pcName, 1, 0, ucLevel);
    return std::vector<uint8_t>(kRecord.begin(), kRecord.end());
}

class FrontEndRoadTest : public FrontEndTest, public FrameWorkDriver
{
protected:
    FrontEndRoadTest() : FrameWorkDriver(1.0f, kFrameWaitMs) {}

    void SetUp() override
    {
        FrontEndTest::SetUp();
        ReceivedSettings::Get().Reset();
        LoadingFrameWork::ResetReadyForTest();
        CharSelectFrameWork::ResetTitleSoundForTest();
        DataFileChecksums::GetInstance().Reset();
    }
    void TearDown() override
    {
        FrontEndTest::TearDown();
        // After the states have left: the selection screen's figures are gone.
        m_spSelection.reset();
        for (int i = 0; i < kFrameWorkSlotCount; ++i)
            SetFrameWorkCreator(i, {});
        ResetFrameWorkIds();
        ReceivedSettings::Get().Reset();
        LoadingFrameWork::ResetReadyForTest();
        DataFileChecksums::GetInstance().Reset();
        MapInfoTable::Release();
        MapViewInfoTable::Release();
    }

    static void Register() { RegisterFrameWorks(); }
    // The selection state makes its windows and its 3D screen with the avatars' figures as the
    // program does: its files and the sample characters, held until the states have left.
    void UseSelectionScreen()
    {
        m_spSelection = std::make_unique<CharSelectScreenScope>();
        ASSERT_TRUE(m_spSelection->Ready()) << m_spSelection->Describe();
        // The character tables' loads are counted in the run's digest store; the tests store their own.
        DataFileChecksums::GetInstance().Reset();
    }
    // At least uiCount frames of what the client sent to the peer, decoded from its seed.
    static std::vector<std::vector<uint8_t>> Frames(LoopbackPeer& rkPeer, uint16_t usSeed, size_t uiCount)
    {
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(rkPeer.Received(), usSeed).size() >= uiCount; }, 3000);
        return DecodeClientFrames(rkPeer.Received(), usSeed);
    }
    static int Packet(PgFrameWork* pkState, int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload)
    {
        ByteReader kReader(kPayload.data(), kPayload.size());
        return pkState->OnPacket(iDepartment, iCommand, kReader);
    }
    static void SetAvatars(const std::vector<std::vector<uint8_t>>& kRecords)
    {
        std::vector<uint8_t> kBytes;
        for (const auto& kRecord : kRecords)
            kBytes.insert(kBytes.end(), kRecord.begin(), kRecord.end());
        PlayerCharData::Get().SetAvatarList(kBytes.data(), kBytes.size(), static_cast<int>(kRecords.size()));
    }
    static bool StartTakesInput(CharSelectFrameWork* pkState)
    {
        return pkState->GetMenuWin()->GetButton(CharSelectMenuWin::CMD_START)->IsEnabled();
    }
    static const char* AvatarText(CharSelectFrameWork* pkState)
    {
        return pkState->GetMenuWin()->GetAvatarText()->GetText();
    }
    // Map tables: map index 5 "Sample" (its view row names the loading image), 6 "EldPri".
    void WriteMapTables()
    {
        const std::string kFolder = GetResMenuPath();
        ASSERT_TRUE(statessets::CopySampleLoadingFiles(kFolder));
        DataTableWriter kMaps(MapInfoTable::kLayoutId);
        kMaps.SetScrambled(true);
        DataTableWriter kViews(MapViewInfoTable::kLayoutId);
        kViews.SetScrambled(true);
        const char* apcNames[2] = {"Sample", "EldPri"};
        for (int i = 0; i < 2; ++i)
        {
            std::vector<uint8_t> kMap(MapInfoTable::kMinRowLength, 0);
            kMap[0] = static_cast<uint8_t>(5 + i);
            std::memcpy(kMap.data() + 2, apcNames[i], std::strlen(apcNames[i]));
            ASSERT_TRUE(kMaps.AddRow(kMap.data(), kMap.size()));
            std::vector<uint8_t> kView(MapViewInfoTable::kMinRowLength, 0);
            kView[0] = static_cast<uint8_t>(5 + i);
            std::memcpy(kView.data() + 2, apcNames[i], std::strlen(apcNames[i]));
            std::memcpy(kView.data() + 132, "LoadingSample", 13);
            ASSERT_TRUE(kViews.AddRow(kView.data(), kView.size()));
        }
        const std::string kMapPath = kFolder + "MapInfo.qzt";
        const std::string kViewPath = kFolder + "MapViewInfo.qzt";
        ASSERT_TRUE(kMaps.WriteFile(kMapPath.c_str()));
        ASSERT_TRUE(kViews.WriteFile(kViewPath.c_str()));
        ASSERT_TRUE(MapInfoTable::Load(kMapPath.c_str()));
        ASSERT_TRUE(MapViewInfoTable::Load(kViewPath.c_str()));
    }
    static void SetMap(const char* pcName)
    {
        uint8_t aucName[12] = {};
        std::memcpy(aucName, pcName, std::strlen(pcName));
        PlayerCharData::Get().SetMapName(aucName);
    }

    std::unique_ptr<CharSelectScreenScope> m_spSelection;
};
} // namespace frontend_road_tests
using frontend_road_tests::AvatarRecordBytes;
using frontend_road_tests::FrontEndRoadTest;
using frontend_road_tests::ProbeFrameWork;

TEST_F(FrontEndRoadTest, WorldManagerLoginSendsTheKeyAndKeepsFourAvatars)
{
    LoopbackPeer kPeer;
    Use<ProbeFrameWork<0>>(kAccountFrameWork);
    Use<LoginWorldNetFrameWork>(kLoginWorldNetFrameWork);
    Register();
    uint8_t aucKey[64];
    for (int i = 0; i < 64; ++i)
        aucKey[i] = static_cast<uint8_t>(i * 3);
    PlayerCharData::Get().SetAccount("sample", "");
    PlayerCharData::Get().SetLoginKey(aucKey);
    PgNetSession* pkWorld = NetworkManager::Instance().GetWorldSession();
    pkWorld->SetServerAddress("127.0.0.1");
    pkWorld->SetServerPort(kPeer.GetPort());

    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kAccountFrameWork), nullptr);
    kManager.StartNow(GetFrameWorkId(kLoginWorldNetFrameWork), nullptr);
    // The connection is made from the posted message, in a later frame.
    EXPECT_FALSE(pkWorld->IsConnected());
    ASSERT_TRUE(FramesUntil([&] { return kPeer.HasConnection(); }));

    const uint16_t usSeed = 0x0321;
    ASSERT_TRUE(kPeer.Send(ServerFrame(2, 7, {0x21, 0x03})));
    ASSERT_TRUE(FramesUntil([&] { return !DecodeClientFrames(kPeer.Received(), usSeed).empty(); }));
    auto kFrames = DecodeClientFrames(kPeer.Received(), usSeed);
    ASSERT_EQ(kFrames[0].size(), 2u + 82u);
    EXPECT_EQ(kFrames[0][0], 0x0F);
    EXPECT_EQ(kFrames[0][1], 0x0C);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kFrames[0].data() + 2)), "sample");
    EXPECT_EQ(std::memcmp(kFrames[0].data() + 2 + 18, aucKey, 64), 0);

    // Five records, the fifth beyond the four places: four kept, message 10, a ping after.
    std::vector<uint8_t> kList = {0x34, 0x12, 5};
    const uint8_t aucSlots[5] = {0, 1, 2, 3, 1};
    for (uint8_t ucSlot : aucSlots)
    {
        const auto kRecord = AvatarRecordBytes(ucSlot, "Avatar");
        kList.insert(kList.end(), kRecord.begin(), kRecord.end());
    }
    ASSERT_TRUE(kPeer.Send(ServerFrame(3, 20, kList)));
    auto* pkAccount = State<ProbeFrameWork<0>>(kAccountFrameWork);
    ASSERT_TRUE(FramesUntil([&] { return pkAccount->Saw(AccountFrameWork::MSG_AVATAR_LIST_RECEIVED); }));
    EXPECT_EQ(PlayerCharData::Get().GetAvatarCount(), 4);
    EXPECT_EQ(LoginServerInfo::Instance().GetAccountHandle(), 0x1234);
    kFrames = Frames(kPeer, usSeed, 2);
    ASSERT_EQ(kFrames.size(), 2u);
    EXPECT_EQ(kFrames[1], (std::vector<uint8_t>{0x0D, 0x08}));
    Frame();
    EXPECT_FALSE(IsActive(kLoginWorldNetFrameWork));
    EXPECT_TRUE(pkWorld->IsConnected());
}

TEST_F(FrontEndRoadTest, WorldManagerLoginRefusalAndEmptyListReachTheAccountState)
{
    Use<ProbeFrameWork<0>>(kAccountFrameWork);
    Use<LoginWorldNetFrameWork>(kLoginWorldNetFrameWork);
    Register();
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kAccountFrameWork), nullptr);
    kManager.StartNow(GetFrameWorkId(kLoginWorldNetFrameWork), nullptr);
    auto* pkState = State<LoginWorldNetFrameWork>(kLoginWorldNetFrameWork);
    auto* pkAccount = State<ProbeFrameWork<0>>(kAccountFrameWork);
    // Nothing listens at port 1 of the loopback: message 9 to the account state.
    pkState->GetWorldSession()->SetServerAddress("127.0.0.1");
    pkState->GetWorldSession()->SetServerPort(1);
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(pkAccount->Saw(AccountFrameWork::MSG_WORLD_CONNECT_FAILED));
    EXPECT_FALSE(IsActive(kLoginWorldNetFrameWork));

    kManager.StartNow(GetFrameWorkId(kLoginWorldNetFrameWork), nullptr);
    EXPECT_GT(Packet(pkState, 3, 21, {0x41, 0x06}), 0);
    EXPECT_EQ(Packet(pkState, 3, 21, {0x41}), 1);  // short: dropped, nothing posted
    Frame();
    Frame();
    int iRefusals = 0;
    for (const auto& kMessage : pkAccount->kSeen)
        if (kMessage[0] == AccountFrameWork::MSG_WORLD_LOGIN_REFUSED)
        {
            ++iRefusals;
            EXPECT_EQ(kMessage[1], 0x0641u);
        }
    EXPECT_EQ(iRefusals, 1);

    // An empty list still posts message 10.
    kManager.StartNow(GetFrameWorkId(kLoginWorldNetFrameWork), nullptr);
    Packet(pkState, 3, 20, {1, 0, 0});
    Frame();
    Frame();
    EXPECT_TRUE(pkAccount->Saw(AccountFrameWork::MSG_AVATAR_LIST_RECEIVED));
    EXPECT_EQ(PlayerCharData::Get().GetAvatarCount(), 0);
}

// The world manager closing the connection before its answer: the state leaves by itself and
// tells the account state nothing (that state's own update shows the lost world session).
TEST_F(FrontEndRoadTest, WorldManagerLoginLeavesSilentlyWhenTheConnectionIsLost)
{
    LoopbackPeer kPeer;
    Use<ProbeFrameWork<0>>(kAccountFrameWork);
    Use<LoginWorldNetFrameWork>(kLoginWorldNetFrameWork);
    Register();
    PgNetSession* pkWorld = NetworkManager::Instance().GetWorldSession();
    pkWorld->SetServerAddress("127.0.0.1");
    pkWorld->SetServerPort(kPeer.GetPort());
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kAccountFrameWork), nullptr);
    kManager.StartNow(GetFrameWorkId(kLoginWorldNetFrameWork), nullptr);
    ASSERT_TRUE(FramesUntil([&] { return kPeer.HasConnection(); }));
    ASSERT_TRUE(IsActive(kLoginWorldNetFrameWork));

    kPeer.CloseConnection();
    ASSERT_TRUE(FramesUntil([&] { return !IsActive(kLoginWorldNetFrameWork); }));
    EXPECT_TRUE(pkWorld->IsErrorDisconnect());
    auto* pkAccount = State<ProbeFrameWork<0>>(kAccountFrameWork);
    EXPECT_TRUE(pkAccount->kSeen.empty());
}

TEST_F(FrontEndRoadTest, StartingTwiceSendsOneStartAndARefusalResetsIt)
{
    ASSERT_NO_FATAL_FAILURE(UseSelectionScreen());
    LoopbackPeer kPeer;
    Use<ProbeFrameWork<2>>(kZoneLoginNetFrameWork);
    Use<CharSelectFrameWork>(kCharSelectFrameWork);
    Register();
    SetAvatars({AvatarRecordBytes(0, "First"), AvatarRecordBytes(2, "Second")});
    const uint16_t usSeed = 0x0444;
    ASSERT_TRUE(statessets::ConnectWorldSession(kPeer, usSeed));
    PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    auto* pkState = State<CharSelectFrameWork>(kCharSelectFrameWork);
    ASSERT_TRUE(pkState->IsActive());
    // The screen stands both figures and starts with none selected; the player picks the second.
    CharSelectScreen* pkScreen = GetCharSelectScreen();
    ASSERT_NE(pkScreen, nullptr);
    ASSERT_NE(pkScreen->GetAvatar(0), nullptr);
    ASSERT_NE(pkScreen->GetAvatar(2), nullptr);
    EXPECT_EQ(PlayerCharData::Get().GetSelectedSlot(), 255);
    pkScreen->SelectSlot(2);
    EXPECT_EQ(PlayerCharData::Get().GetSelectedSlot(), 2);

    pkState->StartGame();
    pkState->StartGame();
    EXPECT_TRUE(pkState->IsStartRequested());
    EXPECT_NE(pkState->GetMessageBox(), nullptr);
    ASSERT_NE(pkState->GetMenuWin(), nullptr);
    EXPECT_FALSE(StartTakesInput(pkState)) << "the menu takes no input while the start is outstanding";
    // A rename request marks the end of what the two presses sent.
    pkState->SendRename("Marker");
    pkState->GetWorldSession()->Flush();
    auto kFrames = Frames(kPeer, usSeed, 2);
    ASSERT_EQ(kFrames.size(), 2u);
    EXPECT_EQ(kFrames[0], (std::vector<uint8_t>{0x01, 0x10, 2}));
    EXPECT_EQ(kFrames[1][0], 0x0F);
    EXPECT_EQ(kFrames[1][1], 0x14);
    EXPECT_EQ(kFrames[1].size(), 2u + 17u);

    // A refusal replaces the box; its confirmation resets the selection and a new start is sent.
    Packet(pkState, 4, 2, {0x82, 0x05});  // 1410
    MessageWin* pkBox = pkState->GetMessageBox();
    ASSERT_NE(pkBox, nullptr);
    pkBox->TakeResult(MessageWin::RESULT_FIRST);
    Frame();
    EXPECT_FALSE(pkState->IsStartRequested());
    pkState->StartGame();
    pkState->GetWorldSession()->Flush();
    kFrames = Frames(kPeer, usSeed, 3);
    ASSERT_EQ(kFrames.size(), 3u);
    EXPECT_EQ(kFrames[2], (std::vector<uint8_t>{0x01, 0x10, 2}));

    // 4/3: the zone address is kept and the zone login starts beside the selection.
    std::vector<uint8_t> kAddress(18, 0);
    std::memcpy(kAddress.data(), "127.0.0.9", 9);
    kAddress[16] = 0x2A;
    kAddress[17] = 0x23;
    Packet(pkState, 4, 3, kAddress);
    Frame();
    EXPECT_STREQ(LoginServerInfo::Instance().GetZoneServerAddress(), "127.0.0.9");
    EXPECT_EQ(LoginServerInfo::Instance().GetZoneServerPort(), 0x232A);
    EXPECT_TRUE(IsActive(kZoneLoginNetFrameWork));
    EXPECT_TRUE(IsActive(kCharSelectFrameWork));
}

TEST_F(FrontEndRoadTest, StartRefusalTexts)
{
    const struct
    {
        uint16_t usCode;
        uint32_t uiKey;
        bool bSecond;
    } kCases[] = {
        {321, 0x0E452836u, false}, {322, 0x325B828Fu, false}, {323, 0x325B828Fu, false}, {324, 0x2B4E8FA1u, false},
        {325, 0x807B787Eu, false}, {326, 0x807B787Eu, false}, {327, 0x807B787Eu, false}, {328, 0x719584DDu, true},
        {1410, 0xE08E774Bu, false}, {1419, 0x29956D5Fu, false}, {1429, 0xB24FEB22u, false},
        {1430, 0x807B787Eu, false}, {0, 0x807B787Eu, false},
    };
    for (const auto& kCase : kCases)
    {
        const CharSelectFrameWork::RefusalText kText = CharSelectFrameWork::StartRefusalText(kCase.usCode);
        EXPECT_EQ(kText.uiKey, kCase.uiKey) << kCase.usCode;
        EXPECT_EQ(kText.bSecondTable, kCase.bSecond) << kCase.usCode;
    }
}

TEST_F(FrontEndRoadTest, StartIsRefusedLocallyForAMustRenameAvatarOrNoSelection)
{
    ASSERT_NO_FATAL_FAILURE(UseSelectionScreen());
    LoopbackPeer kPeer;
    Use<CharSelectFrameWork>(kCharSelectFrameWork);
    Register();
    auto kRecord = AvatarRecordBytes(1, "Renamer");
    kRecord[115] = 1;
    SetAvatars({kRecord});
    const uint16_t usSeed = 0x0101;
    ASSERT_TRUE(statessets::ConnectWorldSession(kPeer, usSeed));
    PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    auto* pkState = State<CharSelectFrameWork>(kCharSelectFrameWork);
    pkState->StartGame();  // nothing selected
    EXPECT_FALSE(pkState->IsStartRequested());
    pkState->SelectSlot(7);  // not a slot
    EXPECT_EQ(PlayerCharData::Get().GetSelectedSlot(), 255);
    pkState->SelectSlot(1);
    const size_t uiBoxes = OpenBoxes().size();
    pkState->StartGame();
    EXPECT_FALSE(pkState->IsStartRequested());
    EXPECT_EQ(OpenBoxes().size(), uiBoxes + 1);
    pkState->SendRename("Marker");
    pkState->GetWorldSession()->Flush();
    const auto kFrames = Frames(kPeer, usSeed, 1);
    ASSERT_EQ(kFrames.size(), 1u);
    EXPECT_EQ(kFrames[0][1], 0x14);  // the marker only: no 4/1

    // A forced rename answer for that avatar takes the name and clears both rename bytes.
    EnableCharSelectStartDelete(pkState, false);
    OpenCharSelectRename(pkState, "Current", true);
    std::vector<uint8_t> kAnswer = {0xC0, 0x20, 1};  // 8384, slot 1
    kAnswer.resize(19, 0);
    std::memcpy(kAnswer.data() + 3, "Renamed", 7);
    Packet(pkState, 45, 12, kAnswer);
    const AvatarRecord* pkAvatar = PlayerCharData::Get().FindAvatarBySlot(1);
    ASSERT_NE(pkAvatar, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pkAvatar->data() + 4)), "Renamed");
    EXPECT_EQ((*pkAvatar)[115], 0);
    EXPECT_EQ((*pkAvatar)[116], 0);
    EXPECT_TRUE(StartTakesInput(pkState));
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkState->GetNameInputWin()));
    pkState->StartGame();
    EXPECT_TRUE(pkState->IsStartRequested());
}

TEST_F(FrontEndRoadTest, DeletionAndRenameFlows)
{
    ASSERT_NO_FATAL_FAILURE(UseSelectionScreen());
    LoopbackPeer kPeer;
    Use<CharSelectFrameWork>(kCharSelectFrameWork);
    Register();
    SetAvatars({AvatarRecordBytes(0, "Keeper"), AvatarRecordBytes(2, "Goner")});
    const uint16_t usSeed = 0x0202;
    ASSERT_TRUE(statessets::ConnectWorldSession(kPeer, usSeed));
    PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    auto* pkState = State<CharSelectFrameWork>(kCharSelectFrameWork);

    pkState->SetDeleteSlot(2);
    pkState->OnFrameWorkMessage(CharSelectFrameWork::MSG_DELETE_CONFIRMED, 0, 0);
    EXPECT_FALSE(pkState->IsDeletePending());
    pkState->GetWorldSession()->Flush();
    auto kFrames = Frames(kPeer, usSeed, 1);
    ASSERT_EQ(kFrames.size(), 1u);
    EXPECT_EQ(kFrames[0], (std::vector<uint8_t>{0x07, 0x14, 2}));

    // A slot outside the four places is ignored; the real answer removes the avatar and its figure
    // leaves the screen.
    ASSERT_NE(pkState->GetMenuWin(), nullptr);
    CharSelectScreen* pkScreen = GetCharSelectScreen();
    ASSERT_NE(pkScreen, nullptr);
    ASSERT_NE(pkScreen->GetAvatar(2), nullptr);
    pkState->GetMenuWin()->GetAvatarText()->SetText("marker");
    Packet(pkState, 5, 12, {9});
    EXPECT_EQ(PlayerCharData::Get().GetAvatarCount(), 2);
    Packet(pkState, 5, 12, {2});
    EXPECT_EQ(PlayerCharData::Get().GetAvatarCount(), 1);
    EXPECT_EQ(pkScreen->GetAvatar(2), nullptr);
    EXPECT_NE(pkScreen->GetAvatar(0), nullptr);
    // One avatar is left: not the no-character text; the deleted one's text goes, the menu shows
    // its first text (no character selected).
    EXPECT_STRNE(AvatarText(pkState), "marker");
    EXPECT_STREQ(AvatarText(pkState), GetTextByHash(CharSelectMenuWin::kTextInitial));
    EXPECT_EQ(pkState->GetSelectedSlot(), -1);

    // A refused deletion: its box, the selection cleared.
    pkState->SetDeleteSlot(0);
    const size_t uiBoxes = OpenBoxes().size();
    Packet(pkState, 5, 10, {199, 0});
    EXPECT_EQ(OpenBoxes().size(), uiBoxes + 1);
    EXPECT_EQ(pkState->GetSelectedSlot(), -1);

    // Deleting the last avatar leaves the no-character text.
    Packet(pkState, 5, 12, {0});
    EXPECT_EQ(PlayerCharData::Get().GetAvatarCount(), 0);
    EXPECT_STREQ(AvatarText(pkState), GetTextByHash(CharSelectMenuWin::kTextNoCharacters));

    // Rename answers: 208 takes the name, 209 tells the name is taken, others nothing.
    WriteMapTables();
    auto kOld = AvatarRecordBytes(3, "Old");
    std::memcpy(kOld.data() + 23, "Sample", 6);
    SetAvatars({kOld});
    pkState->GetMenuWin()->GetAvatarText()->SetText("marker");
    std::vector<uint8_t> kRename = {3};
    kRename.resize(19, 0);
    std::memcpy(kRename.data() + 1, "SixteenLettersXY", 16);
    kRename[17] = 208;
    Packet(pkState, 5, 16, kRename);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(PlayerCharData::Get().FindAvatarBySlot(3)->data() + 4), 16),
              "SixteenLettersXY");
    EXPECT_STRNE(AvatarText(pkState), "marker") << "the renamed avatar's text is shown again";
    const size_t uiBefore = OpenBoxes().size();
    kRename[17] = 209;
    Packet(pkState, 5, 16, kRename);
    kRename[17] = 210;
    Packet(pkState, 5, 16, kRename);
    size_t uiOpen = 0;
    for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
        uiOpen += dynamic_cast<MessageWin*>(pkWin) != nullptr ? 1 : 0;
    EXPECT_EQ(uiOpen, uiBefore + 1);

    // Four avatars leave no place for a new one: its box, no switch.
    SetAvatars({AvatarRecordBytes(0, "a"), AvatarRecordBytes(1, "b"), AvatarRecordBytes(2, "c"),
                AvatarRecordBytes(3, "d")});
    const size_t uiCommands = PgFrameWorkManager::Instance().GetPendingCommandCount();
    pkState->CreateCharacter();
    EXPECT_EQ(PgFrameWorkManager::Instance().GetPendingCommandCount(), uiCommands);
}

// The selection's boxes say which refusal came: a deletion refused for a guild member or
// otherwise, a taken name; a lost world connection says whether the account was logged in
// elsewhere, and answering that box ends the program.
TEST_F(FrontEndRoadTest, SelectionBoxesNameTheRefusalAndALostWorldConnectionEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(UseSelectionScreen());
    Use<CharSelectFrameWork>(kCharSelectFrameWork);
    Register();
    SetAvatars({AvatarRecordBytes(0, "Keeper"), AvatarRecordBytes(1, "Second")});
    // Each box's own text, so that a box with another one shows.
    TableTestFolder kFolder;
    const auto WriteTexts = [&kFolder](const char* pcFile, std::initializer_list<std::pair<uint32_t, const char*>> kRows) {
        DataTableWriter kTable(TextTableFile::kLayoutId);
        for (const auto& [uiKey, pcText] : kRows)
            kTable.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText));
        return kTable.WriteFile(kFolder.Path(pcFile).c_str());
    };
    ASSERT_TRUE(WriteTexts("TextData.qzt", {{CharSelectFrameWork::kTextDeleteRefusedGuild, "Leave the guild first"},
                                            {CharSelectFrameWork::kTextDeleteRefused, "Cannot delete"},
                                            {CharSelectFrameWork::kTextRenameTaken, "Name taken"},
                                            {CharSelectFrameWork::kTextRenameRefused8401, "Rename refused 8401"},
                                            {CharSelectFrameWork::kTextDuplicateLogin, "Logged in elsewhere"},
                                            {CharSelectFrameWork::kTextWorldLost, "World connection lost"}}));
    ASSERT_TRUE(WriteTexts("TextData2.qzt", {{CharSelectFrameWork::kText2RenameDone, "Renamed"},
                                             {CharSelectFrameWork::kText2RenameRefused8391, "Rename refused 8391"}}));
    ASSERT_TRUE(TextData::Load(kFolder.Path("TextData.qzt").c_str()));
    ASSERT_TRUE(TextData2::Load(kFolder.Path("TextData2.qzt").c_str()));
    struct TextRelease
    {
        ~TextRelease()
        {
            TextData::Release();
            TextData2::Release();
        }
    } kTextRelease;
    const auto FrontText = [] {
        const auto kBoxes = OpenBoxes();
        return kBoxes.empty() ? std::string("(none)") : std::string(kBoxes.front()->GetLine(0)->GetText());
    };
    const auto Text = [](uint32_t uiKey) { return std::string(GetTextByHash(uiKey)); };

    for (const bool bElsewhere : {false, true})
    {
        SCOPED_TRACE(bElsewhere ? "logged in elsewhere" : "connection lost");
        LoopbackPeer kPeer;
        ASSERT_TRUE(statessets::ConnectWorldSession(kPeer, 0x0303));
        PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
        auto* pkState = State<CharSelectFrameWork>(kCharSelectFrameWork);
        ASSERT_NE(pkState, nullptr);
        ASSERT_TRUE(pkState->IsActive());
        PgFrameWorkManager::Instance().Init();

        // 5/10: code 199 has its own text, every other code the general one.
        ASSERT_NE(Text(CharSelectFrameWork::kTextDeleteRefusedGuild), Text(CharSelectFrameWork::kTextDeleteRefused));
        const struct
        {
            uint16_t usCode;
            uint32_t uiKey;
        } kDeleteCases[] = {{199, CharSelectFrameWork::kTextDeleteRefusedGuild},
                            {200, CharSelectFrameWork::kTextDeleteRefused},
                            {0, CharSelectFrameWork::kTextDeleteRefused}};
        for (const auto& kCase : kDeleteCases)
        {
            pkState->SetDeleteSlot(1);
            Packet(pkState, 5, 10, {static_cast<uint8_t>(kCase.usCode), static_cast<uint8_t>(kCase.usCode >> 8)});
            EXPECT_EQ(FrontText(), Text(kCase.uiKey)) << kCase.usCode;
            EXPECT_EQ(pkState->GetSelectedSlot(), -1);
        }

        // 5/16 result 209: the name is taken.
        std::vector<uint8_t> kRename(19, 0);
        kRename[0] = 1;
        std::memcpy(kRename.data() + 1, "Taken", 5);
        kRename[17] = 209;
        Packet(pkState, 5, 16, kRename);
        EXPECT_EQ(FrontText(), Text(CharSelectFrameWork::kTextRenameTaken));

        // 45/12: each forced-rename result has its own text (two of them from the second table).
        const std::string kDone = GetText2ByHash(CharSelectFrameWork::kText2RenameDone);
        const std::string k8391 = GetText2ByHash(CharSelectFrameWork::kText2RenameRefused8391);
        const std::string k8401 = Text(CharSelectFrameWork::kTextRenameRefused8401);
        ASSERT_TRUE(kDone != k8391 && kDone != k8401 && k8391 != k8401);
        const std::pair<uint16_t, std::string> kForced[] = {{8391, k8391}, {8401, k8401}, {8384, kDone}};
        for (const auto& [usResult, kWant] : kForced)
        {
            std::vector<uint8_t> kAnswer = {static_cast<uint8_t>(usResult), static_cast<uint8_t>(usResult >> 8), 1};
            kAnswer.resize(19, 0);
            std::memcpy(kAnswer.data() + 3, "Second", 6);
            Packet(pkState, 45, 12, kAnswer);
            EXPECT_EQ(FrontText(), kWant) << usResult;
        }

        // The world manager closes the connection, after 3/23 code 1667 (logged in elsewhere) or not.
        ASSERT_NE(Text(CharSelectFrameWork::kTextDuplicateLogin), Text(CharSelectFrameWork::kTextWorldLost));
        LoginServerInfo::Instance().SetDisconnectNotice(false);
        if (bElsewhere)
        {
            Packet(pkState, 3, 23, {0x83, 0x06});
            EXPECT_TRUE(LoginServerInfo::Instance().IsDisconnectNotice());
        }
        kPeer.CloseConnection();
        const std::string kLost =
            Text(bElsewhere ? CharSelectFrameWork::kTextDuplicateLogin : CharSelectFrameWork::kTextWorldLost);
        ASSERT_TRUE(FramesUntil([&] { return FrontText() == kLost; })) << FrontText();
        EXPECT_FALSE(LoginServerInfo::Instance().IsDisconnectNotice()) << "the notice is used by that box";
        EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());
        OpenBoxes().front()->TakeResult(MessageWin::RESULT_FIRST);
        Frame();
        Frame();
        EXPECT_TRUE(PgFrameWorkManager::Instance().IsQuitRequested());

        // Out of the selection for the next round; its boxes go.
        pkState->LeaveSelf();
        Frame();
        for (MessageWin* pkBox : OpenBoxes())
            UiWindowManager::Get().DestroyWindow(pkBox);
    }
}

// The selection's own messages: 9, 10 and 12 go back to the account login with every session
// disconnected, 18 goes back without touching them, 15 goes on to loading, 17 cancels a deletion.
TEST_F(FrontEndRoadTest, SelectionMessagesLeadBackToTheLoginOnToLoadingOrCancelADeletion)
{
    ASSERT_NO_FATAL_FAILURE(UseSelectionScreen());
    Use<ProbeFrameWork<0>>(kAccountFrameWork);
    Use<ProbeFrameWork<5>>(kLoadingFrameWork);
    Use<CharSelectFrameWork>(kCharSelectFrameWork);
    Register();
    SetAvatars({AvatarRecordBytes(0, "Keeper"), AvatarRecordBytes(1, "Second")});
    const struct
    {
        uintptr_t uiMessage;
        int iNext;
        bool bDisconnected;
    } kCases[] = {
        {CharSelectFrameWork::MSG_BACK_9, kAccountFrameWork, true},
        {CharSelectFrameWork::MSG_BACK_10, kAccountFrameWork, true},
        {CharSelectFrameWork::MSG_BACK_12, kAccountFrameWork, true},
        {CharSelectFrameWork::MSG_TO_ACCOUNT, kAccountFrameWork, false},
        {CharSelectFrameWork::MSG_TO_GAME, kLoadingFrameWork, false},
    };
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    for (const auto& kCase : kCases)
    {
        SCOPED_TRACE(kCase.uiMessage);
        LoopbackPeer kPeer;
        ASSERT_TRUE(statessets::ConnectWorldSession(kPeer, 0x0505));
        kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
        auto* pkState = State<CharSelectFrameWork>(kCharSelectFrameWork);
        ASSERT_TRUE(pkState->IsActive());
        pkState->OnFrameWorkMessage(kCase.uiMessage, 0, 0);
        Frame();
        EXPECT_FALSE(IsActive(kCharSelectFrameWork));
        EXPECT_TRUE(IsActive(kCase.iNext));
        EXPECT_EQ(NetworkManager::Instance().GetWorldSession()->IsConnected(), !kCase.bDisconnected);
        NetworkManager::Instance().GetWorldSession()->Disconnect();
        State<PgFrameWork>(kCase.iNext)->LeaveSelf();
        Frame();
        ASSERT_TRUE(kManager.GetActiveList().empty());
    }

    // A deletion being confirmed is cancelled: nothing pending, no slot, the menu takes input.
    kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    auto* pkState = State<CharSelectFrameWork>(kCharSelectFrameWork);
    pkState->SetDeleteSlot(1);
    ApplyCharSelectUi(pkState, CharSelectUi::kMenuButtonsDisabled, -1);
    ASSERT_FALSE(StartTakesInput(pkState));
    pkState->OnFrameWorkMessage(CharSelectFrameWork::MSG_DELETE_CANCELLED, 0, 0);
    EXPECT_FALSE(pkState->IsDeletePending());
    EXPECT_EQ(pkState->GetSelectedSlot(), -1);
    EXPECT_TRUE(StartTakesInput(pkState));
}

// Going on to the game empties the selection's bodies from the character resource cache and
// loads the game's base bodies anew: the body of the avatar's line is then the game's (with its
// extra motions), not the selection's variant that is cached under the same key.
TEST_F(FrontEndRoadTest, GoingOnToTheGameReplacesTheSelectionsBodiesByTheGamesBodies)
{
    ASSERT_NO_FATAL_FAILURE(UseSelectionScreen());
    Use<ProbeFrameWork<5>>(kLoadingFrameWork);
    Use<CharSelectFrameWork>(kCharSelectFrameWork);
    Register();
    SetAvatars({AvatarRecordBytes(0, "Keeper")});
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    auto* pkState = State<CharSelectFrameWork>(kCharSelectFrameWork);
    ASSERT_TRUE(pkState->IsActive());
    Frame();
    CharResourceCache& kCache = CharResourceCache::Get();
    const NiSequenceDirector* pkSelection = kCache.FindBodyAnimation(1, 0);
    ASSERT_NE(pkSelection, nullptr) << "the selection's figure of line 1";
    ASSERT_EQ(kCache.GetExtraSequenceCount(pkSelection), 0u) << "the selection's variant has no extra motions";
    pkState->OnFrameWorkMessage(CharSelectFrameWork::MSG_TO_GAME, 0, 0);
    Frame();
    ASSERT_TRUE(IsActive(kLoadingFrameWork));
    const NiSequenceDirector* pkGame = kCache.FindBodyAnimation(1, 0);
    ASSERT_NE(pkGame, nullptr);
    EXPECT_GT(kCache.GetExtraSequenceCount(pkGame), 0u);
    State<PgFrameWork>(kLoadingFrameWork)->LeaveSelf();
    Frame();
}

TEST_F(FrontEndRoadTest, ZoneLoginSendsItsDigestsAsksForTheSettingsAndCompletes)
{
    LoopbackPeer kZonePeer;
    LoopbackPeer kWorldPeer;
    Use<ProbeFrameWork<3>>(kCharSelectFrameWork);
    Use<ZoneLoginNetFrameWork>(kZoneLoginNetFrameWork);
    Register();
    SetAvatars({AvatarRecordBytes(1, "SixteenLettersXY")});
    PlayerCharData::Get().SetSelectedSlot(1);
    LoginServerInfo::Instance().SetAccountHandle(0x0102);
    LoginServerInfo::Instance().SetZoneServerAddress("127.0.0.1");
    LoginServerInfo::Instance().SetZoneServerPort(kZonePeer.GetPort());
    DataFileChecksums& kDigests = DataFileChecksums::GetInstance();
    ASSERT_TRUE(kDigests.Store(kDigests.GetFileName(3), "0123456789abcdef0123456789abcdef"));
    const uint16_t usWorldSeed = 0x0505;
    ASSERT_TRUE(statessets::ConnectWorldSession(kWorldPeer, usWorldSeed));

    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    kManager.StartNow(GetFrameWorkId(kZoneLoginNetFrameWork), nullptr);
    ASSERT_TRUE(FramesUntil([&] { return kZonePeer.HasConnection(); }));
    const uint16_t usZoneSeed = 0x0777;
    ASSERT_TRUE(kZonePeer.Send(ServerFrame(2, 7, {0x77, 0x07})));
    ASSERT_TRUE(FramesUntil([&] { return !DecodeClientFrames(kZonePeer.Received(), usZoneSeed).empty(); }));
    const auto kLogin = DecodeClientFrames(kZonePeer.Received(), usZoneSeed)[0];
    ASSERT_EQ(kLogin.size(), 2u + 818u);
    EXPECT_EQ(kLogin[0], 0x01);
    EXPECT_EQ(kLogin[1], 0x18);
    EXPECT_EQ(kLogin[2], 0x02);
    EXPECT_EQ(kLogin[3], 0x01);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kLogin.data() + 4), 16), "SixteenLettersXY");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kLogin.data() + 20 + 3 * 32), 32),
              "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(kLogin[20], 0);  // digests not stored are zeros

    // 6/2: the six settings requests on the world session, in order.
    std::vector<uint8_t> kEntry(237, 0);
    kEntry[0] = 0x44;
    ASSERT_TRUE(kZonePeer.Send(ServerFrame(6, 2, kEntry)));
    ASSERT_TRUE(FramesUntil([&] { return DecodeClientFrames(kWorldPeer.Received(), usWorldSeed).size() >= 6; }));
    const auto kRequests = DecodeClientFrames(kWorldPeer.Received(), usWorldSeed);
    const std::vector<std::vector<uint8_t>> kExpected = {{0x02, 0x70}, {0x04, 0x70}, {0x0C, 0x70},
                                                         {0x0E, 0x70}, {0x0A, 0x70}, {0x06, 0x7C}};
    EXPECT_EQ(kRequests, kExpected);
    EXPECT_EQ(PlayerCharData::Get().GetEntryRecord()[0], 0x44);

    // Five answers: still waiting; the sixth completes the login.
    auto* pkSelection = State<ProbeFrameWork<3>>(kCharSelectFrameWork);
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    const std::vector<uint8_t> kAbsent = {0};
    ByteReader r1(kAbsent.data(), 1), r2(kAbsent.data(), 1), r3(kAbsent.data(), 1), r4(kAbsent.data(), 1),
        r5(kAbsent.data(), 1);
    kSettings.OnShortcut(r1, 10);
    kSettings.OnQuickSlotLayout(r2);
    kSettings.OnWindowLayout(r3);
    kSettings.OnKeyMapping(r4);
    kSettings.OnChatOptions(r5);
    Frame();
    Frame();
    EXPECT_FALSE(pkSelection->Saw(ZoneLoginNetFrameWork::kMsgToGame));
    const std::vector<uint8_t> kPrison = {0, 0, 0, 0};
    ByteReader r6(kPrison.data(), kPrison.size());
    kSettings.OnPrisonState(r6);
    Frame();
    Frame();
    EXPECT_TRUE(pkSelection->Saw(ZoneLoginNetFrameWork::kMsgToGame));
    EXPECT_FALSE(IsActive(kZoneLoginNetFrameWork));
    // What the zone sends now waits for the in-game state.
    EXPECT_FALSE(NetworkManager::Instance().GetCurrentSession()->IsReceiveEnabled());
}

// The selection state hands each settings answer of the world session to its handler; an absent
// shortcut record marks a new character by the level of the character's base record (the zone
// login filled it before the answers came), not by the avatar list's entry.
TEST_F(FrontEndRoadTest, TheSelectionStateRoutesTheSettingsAnswersAndJudgesANewCharacterByItsLevel)
{
    CharSelectFrameWork kState;
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    const struct
    {
        int iDepartment;
        int iCommand;
        ReceivedSettings::Answer eAnswer;
    } kRoutes[] = {
        {28, 3, ReceivedSettings::kShortcut},     {28, 5, ReceivedSettings::kQuickSlotLayout},
        {28, 13, ReceivedSettings::kWindowLayout}, {28, 15, ReceivedSettings::kKeyMapping},
        {28, 11, ReceivedSettings::kChatOptions},  {22, 11, ReceivedSettings::kChatOptions},
        {31, 7, ReceivedSettings::kPrison},
    };
    for (const auto& kRoute : kRoutes)
    {
        SCOPED_TRACE(kRoute.iDepartment * 1000 + kRoute.iCommand);
        kSettings.Reset();
        EXPECT_EQ(Packet(&kState, kRoute.iDepartment, kRoute.iCommand, {0, 0, 0, 0}), 4);
        EXPECT_TRUE(kSettings.IsReceived(kRoute.eAnswer));
    }
    kSettings.Reset();
    EXPECT_EQ(Packet(&kState, 36, 16, {7}), 1);
    EXPECT_EQ(kSettings.GetStoreSlotCount(), 7);
    EXPECT_EQ(Packet(&kState, 31, 7, {0xB0, 0x0D, 90, 0}), 4);
    EXPECT_TRUE(kSettings.IsInPrison());
    EXPECT_EQ(kSettings.GetPrisonMinutes(), 90);

    // The avatar list still says level 3; the base record says 6, then 3.
    SetAvatars({AvatarRecordBytes(1, "Grown", 3)});
    PlayerCharData::Get().SetSelectedSlot(1);
    const struct
    {
        uint8_t ucBaseLevel;
        bool bNew;
    } kLevels[] = {{6, false}, {3, true}};
    for (const auto& kLevel : kLevels)
    {
        SCOPED_TRACE(int(kLevel.ucBaseLevel));
        PlayerCharData::Get().SetLevel(kLevel.ucBaseLevel);
        Packet(&kState, 28, 3, {0});
        EXPECT_EQ(kSettings.IsNewCharacter(), kLevel.bNew);
    }
}

TEST_F(FrontEndRoadTest, RefusedZoneLoginNamesTheDataFileOnlyForAKnownIndex)
{
    Use<ProbeFrameWork<3>>(kCharSelectFrameWork);
    Use<ZoneLoginNetFrameWork>(kZoneLoginNetFrameWork);
    Register();
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    auto* pkState = State<ZoneLoginNetFrameWork>(kZoneLoginNetFrameWork);
    auto* pkSelection = State<ProbeFrameWork<3>>(kCharSelectFrameWork);
    const struct
    {
        std::vector<uint8_t> kPayload;
        uintptr_t uiMessage;
        bool bBox;
    } kCases[] = {
        {{0x47, 0x01, 3}, CharSelectFrameWork::MSG_BACK_12, true},
        {{0x47, 0x01, 200}, CharSelectFrameWork::MSG_BACK_12, true},
        {{0x05, 0x00, 3}, CharSelectFrameWork::MSG_ENTRY_FAILED_13, false},
    };
    for (const auto& kCase : kCases)
    {
        pkSelection->kSeen.clear();
        kManager.StartNow(GetFrameWorkId(kZoneLoginNetFrameWork), nullptr);
        const size_t uiBoxes = OpenBoxes().size();
        Packet(pkState, 6, 4, kCase.kPayload);
        EXPECT_EQ(OpenBoxes().size(), uiBoxes + (kCase.bBox ? 1 : 0));
        Frame();
        Frame();
        ASSERT_FALSE(pkSelection->kSeen.empty());
        EXPECT_EQ(pkSelection->kSeen.back()[0], kCase.uiMessage);
        // The refusal's code travels with the message.
        EXPECT_EQ(pkSelection->kSeen.back()[1], static_cast<uintptr_t>(kCase.kPayload[0] | kCase.kPayload[1] << 8));
        EXPECT_FALSE(IsActive(kZoneLoginNetFrameWork));
    }
}

TEST_F(FrontEndRoadTest, ALoadingImageNameThatLeavesTheLoadingFolderIsNotRead)
{
    WriteMapTables();
    // Each name reaches the sample loading image from outside the loading folder (or names it as
    // is, the control); only the plain name may be read.
    struct Case
    {
        const char* pcName;
        bool bRead;
    };
    const Case kCases[] = {
        {"LoadingSample", true},
        {"..\\Loading\\LoadingSample", false},
        {"x\\..\\..\\Loading\\LoadingSample", false},
        {"C:LoadingSample", false},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        std::vector<uint8_t> kRow(LoadingScreen::kLoadingNameOffset + LoadingScreen::kLoadingNameSize + 4, 0);
        std::memcpy(kRow.data() + LoadingScreen::kLoadingNameOffset, kCase.pcName, std::strlen(kCase.pcName));
        LoadingScreen kScreen;
        const bool bBuilt = kScreen.Build({kRow.data(), static_cast<uint32_t>(kRow.size())}, false, false);
        EXPECT_EQ(bBuilt && !kScreen.UsesFallbackTexture(), kCase.bRead);
    }
}

TEST_F(FrontEndRoadTest, LoadingSwitchesOnItsSecondFrameWithTheFixedLayout)
{
    WriteMapTables();
    Use<LoadingFrameWork>(kLoadingFrameWork);
    Use<ProbeFrameWork<6>>(kGameFrameWork);
    Register();
    SetMap("Sample");
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kLoadingFrameWork), nullptr);
    auto* pkState = State<LoadingFrameWork>(kLoadingFrameWork);
    ASSERT_TRUE(pkState->IsActive());
    const LoadingScreen& kScreen = pkState->GetScreen();
    ASSERT_NE(kScreen.GetBar(), nullptr);
    EXPECT_FALSE(kScreen.UsesFallbackTexture());
    EXPECT_EQ(kScreen.GetBar()->GetWidth(), 465);
    EXPECT_EQ(kScreen.GetBar()->GetHeight(), 77);
    EXPECT_EQ(kScreen.GetSecondBar()->GetWidth(), 465);
    EXPECT_EQ(kScreen.GetBackground()->GetWidth(), static_cast<int32_t>(UiWindowManager::Get().GetScreenWidth()));
    ASSERT_NE(kScreen.GetBarController(), nullptr);
    // The test screen is narrower than 1024: the tip is there with zero width.
    ASSERT_NE(kScreen.GetTip(), nullptr);
    EXPECT_EQ(kScreen.GetTip()->GetWidth(), 0);

    Frame();
    EXPECT_TRUE(LoadingFrameWork::IsReady());
    EXPECT_FALSE(IsActive(kGameFrameWork));
    Frame();
    EXPECT_TRUE(IsActive(kGameFrameWork));
    EXPECT_FALSE(IsActive(kLoadingFrameWork));
    EXPECT_EQ(kScreen.GetBar(), nullptr);

    // A second entry switches on its first update; "EldPri" has no tip.
    SetMap("EldPri");
    kManager.StartNow(GetFrameWorkId(kLoadingFrameWork), nullptr);
    EXPECT_EQ(pkState->GetScreen().GetTip(), nullptr);
    pkState->Update(m_fTime);
    EXPECT_EQ(pkState->GetSwitchRequests(), 1);

    // A map without a view row shows the fallback image and goes on to the game (which tells the
    // player that the map cannot be entered) instead of leaving an empty screen.
    SetMap("Nowhere");
    pkState->OnLeave();
    EXPECT_TRUE(pkState->OnEnter(nullptr));
    EXPECT_TRUE(pkState->GetScreen().UsesFallbackTexture());
    pkState->Update(m_fTime);
    EXPECT_EQ(pkState->GetSwitchRequests(), 1);
}

// The bars stand at (63, 487) and show their own rectangles of the loading image; the bar's alpha
// pulses 0.2 -> 1.0 -> 0.2 over 1.4 s and loops; the tip stands at a fifth of the screen when the
// view row's side flag is set, else at four fifths.
TEST_F(FrontEndRoadTest, LoadingBarsPulseAndTheTipSideFollowsTheViewRow)
{
    WriteMapTables();
    const uint32_t uiScreenW = UiWindowManager::Get().GetScreenWidth();
    for (const uint8_t ucSide : {uint8_t{1}, uint8_t{0}})
    {
        SCOPED_TRACE(static_cast<int>(ucSide));
        std::vector<uint8_t> kRow(LoadingScreen::kTipSideOffset + 4, 0);
        std::memcpy(kRow.data() + LoadingScreen::kLoadingNameOffset, "LoadingSample", 13);
        kRow[LoadingScreen::kTipSideOffset] = ucSide;
        LoadingScreen kScreen;
        ASSERT_TRUE(kScreen.Build({kRow.data(), static_cast<uint32_t>(kRow.size())}, false, true));
        ASSERT_FALSE(kScreen.UsesFallbackTexture());

        struct Bar
        {
            PgWinImage* pkImage;
            uint32_t uiSourceY;
        };
        for (const Bar& kBar : {Bar{kScreen.GetBar(), 780u}, Bar{kScreen.GetSecondBar(), 870u}})
        {
            ASSERT_NE(kBar.pkImage, nullptr);
            EXPECT_EQ(kBar.pkImage->GetX(), 63);
            EXPECT_EQ(kBar.pkImage->GetY(), 487);
            EXPECT_FALSE(kBar.pkImage->IsEnabled());
            ASSERT_NE(kBar.pkImage->GetView(), nullptr);
            const WinStateRegion* pkRegion = kBar.pkImage->GetView()->GetImage()->GetRegion(0);
            ASSERT_NE(pkRegion, nullptr);
            EXPECT_EQ(pkRegion->m_uiX, 0u);
            EXPECT_EQ(pkRegion->m_uiY, kBar.uiSourceY);
        }

        NiAlphaController* pkPulse = kScreen.GetBarController();
        ASSERT_NE(pkPulse, nullptr);
        NiMaterialProperty* pkMaterial = kScreen.GetBar()->GetAlphaMaterial();
        ASSERT_NE(pkMaterial, nullptr);
        EXPECT_EQ(pkPulse->GetTarget(), pkMaterial);
        EXPECT_EQ(pkPulse->GetEndKeyTime(), 1.4f);
        const struct
        {
            float fTime, fAlpha;
        } kKeys[] = {{0.0f, 0.2f}, {0.35f, 0.6f}, {0.7f, 1.0f}, {1.05f, 0.6f}, {1.4f + 0.35f, 0.6f}, {2.8f + 0.7f, 1.0f}};
        for (const auto& kKey : kKeys)
        {
            pkPulse->Update(kKey.fTime);
            EXPECT_NEAR(pkMaterial->GetAlpha(), kKey.fAlpha, 1e-4f) << kKey.fTime;
        }

        PgWinImage* pkTip = kScreen.GetTip();
        ASSERT_NE(pkTip, nullptr);
        const float fFraction = ucSide != 0 ? 0.2f : 0.8f;
        // Centred on the fraction of the screen width.
        EXPECT_NEAR(static_cast<float>(pkTip->GetX() + pkTip->GetWidth() / 2), fFraction * static_cast<float>(uiScreenW - 1),
                    1.0f);
    }
}

TEST_F(FrontEndRoadTest, TipSizeUsesIntegerScreenQuotients)
{
    const struct
    {
        uint32_t uiScreenW, uiScreenH, uiW, uiH;
    } kCases[] = {{640, 480, 0, 0}, {1023, 768, 0, 48}, {1024, 768, 96, 48}, {2047, 1535, 96, 48}, {2048, 1536, 192, 96}};
    for (const auto& kCase : kCases)
    {
        uint32_t uiW = 1, uiH = 1;
        LoadingScreen::TipSize(96, 48, kCase.uiScreenW, kCase.uiScreenH, uiW, uiH);
        EXPECT_EQ(uiW, kCase.uiW) << kCase.uiScreenW;
        EXPECT_EQ(uiH, kCase.uiH) << kCase.uiScreenH;
    }
}

TEST_F(FrontEndRoadTest, LinkReconnectIsBoundedAndEndsAtTheAccountLogin)
{
    WriteMapTables();
    Use<ProbeFrameWork<0>>(kAccountFrameWork);
    Use<ProbeFrameWork<6>>(kGameFrameWork);
    Use<LinkFrameWork>(kLinkFrameWork);
    Register();
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kGameFrameWork), nullptr);
    LinkRecord kRecord;
    kRecord.usMapIndex = 5;
    std::strcpy(kRecord.acAddress, "127.0.0.1");
    kRecord.usPort = 1;  // nothing listens there
    kRecord.usUserNumber = 0x0909;
    uint8_t aucRecord[kLinkRecordSize];
    BuildLinkRecord(kRecord, aucRecord);
    FrameWorkMessage kArgs;
    kArgs.auiArgs[1] = 0;
    kArgs.auiArgs[2] = reinterpret_cast<uintptr_t>(aucRecord);
    kManager.StartNow(GetFrameWorkId(kLinkFrameWork), &kArgs);
    auto* pkLink = State<LinkFrameWork>(kLinkFrameWork);
    ASSERT_TRUE(pkLink->IsActive());
    EXPECT_STREQ(pkLink->GetRecord().acAddress, "127.0.0.1");

    // Frames 50 ms apart: the tries are paced by the frame clock, one every 300..499 ms, so
    // 6 to 10 frames lie between two tries (a try waiting inside a frame would not need them).
    int iZoneIndexAfterFour = -1;
    std::vector<int> kTryFrames;
    for (int i = 0; i < 200 && pkLink->IsActive(); ++i)
    {
        const int iTriesBefore = pkLink->GetConnectTries();
        PgFrameWorkManager::Instance().Update(m_fTime += 0.05f);
        if (pkLink->GetConnectTries() != iTriesBefore)
            kTryFrames.push_back(i);
        if (pkLink->GetConnectTries() == 4 && iZoneIndexAfterFour < 0)
            iZoneIndexAfterFour = NetworkManager::Instance().GetCurrentZoneIndex();
    }
    ASSERT_EQ(kTryFrames.size(), size_t(LinkFrameWork::kMaxConnectTries));
    EXPECT_GE(kTryFrames.front(), 5);
    for (size_t i = 1; i < kTryFrames.size(); ++i)
    {
        EXPECT_GE(kTryFrames[i] - kTryFrames[i - 1], 6) << "try " << i + 1;
        EXPECT_LE(kTryFrames[i] - kTryFrames[i - 1], 10) << "try " << i + 1;
    }
    EXPECT_EQ(pkLink->GetConnectTries(), LinkFrameWork::kMaxConnectTries);
    EXPECT_EQ(iZoneIndexAfterFour, 1);  // try 4 moved to the next zone slot
    EXPECT_EQ(LoginServerInfo::Instance().GetAccountHandle(), 0x0909);
    EXPECT_FALSE(pkLink->IsActive());
    EXPECT_TRUE(IsActive(kAccountFrameWork));
}

TEST_F(FrontEndRoadTest, LinkMapChangeReportsTheOutcomeAndChecksTheMapIndex)
{
    WriteMapTables();
    Use<ProbeFrameWork<6>>(kGameFrameWork);
    Use<LinkFrameWork>(kLinkFrameWork);
    Register();
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kGameFrameWork), nullptr);
    auto* pkGame = State<ProbeFrameWork<6>>(kGameFrameWork);
    auto* pkLink = State<LinkFrameWork>(kLinkFrameWork);

    // Without a world to load into, the preparation takes the target map's row (the character's
    // map becomes that map) and the move succeeds; a position off the ground is the world
    // tests' case.
    const struct
    {
        uint16_t usMap;
        const char* pcMapName;
        bool bEnters;
        uintptr_t uiOutcome;
    } kCases[] = {{6, "EldPri", true, LinkFrameWork::kMsgGameSuccess},
                  {5, "Sample", true, LinkFrameWork::kMsgGameSuccess},
                  {77, "Sample", false, 0}};
    for (const auto& kCase : kCases)
    {
        pkGame->kSeen.clear();
        uint8_t aucChange[10] = {static_cast<uint8_t>(kCase.usMap), 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0};
        FrameWorkMessage kArgs;
        kArgs.auiArgs[1] = 1;
        kArgs.auiArgs[2] = reinterpret_cast<uintptr_t>(aucChange);
        kManager.StartNow(GetFrameWorkId(kLinkFrameWork), &kArgs);
        EXPECT_EQ(pkLink->IsActive(), kCase.bEnters) << kCase.usMap;
        if (!kCase.bEnters)
        {
            EXPECT_STREQ(PlayerCharData::Get().GetMapName(), kCase.pcMapName) << "no map was prepared";
            continue;
        }
        for (int i = 0; i < 4; ++i)
            Frame();
        EXPECT_FALSE(pkLink->IsActive()) << kCase.usMap;
        EXPECT_STREQ(PlayerCharData::Get().GetMapName(), kCase.pcMapName);
        EXPECT_TRUE(pkGame->Saw(kCase.uiOutcome)) << kCase.usMap;
    }
    // Without arguments there is nothing to carry out.
    EXPECT_FALSE(pkLink->OnEnter(nullptr));
}

TEST_F(FrontEndRoadTest, ZoneLoginEntryEmptiesThePreviousCharactersQuestList)
{
    Use<ProbeFrameWork<3>>(kCharSelectFrameWork);
    Use<ZoneLoginNetFrameWork>(kZoneLoginNetFrameWork);
    Register();
    GameQuestBook& kBook = GetQuestDatabaseObject().GetBook();
    // Two completed quests of the previous character (4 bytes, a count, the ids).
    const std::vector<uint8_t> kCompleted = {0, 0, 0, 0, 2, 0, 0x11, 0x00, 0x12, 0x00};
    ASSERT_TRUE(kBook.Reserve(8));
    kBook.ApplyCompletedList(kCompleted);
    ASSERT_EQ(kBook.GetEntryCount(), 2u);
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    kManager.StartNow(GetFrameWorkId(kZoneLoginNetFrameWork), nullptr);
    EXPECT_TRUE(IsActive(kZoneLoginNetFrameWork));
    EXPECT_EQ(kBook.GetEntryCount(), 0u);
    EXPECT_EQ(kBook.FindEntry(0x11), nullptr);
}

TEST_F(FrontEndRoadTest, LoadingAndLinkHoldTheTimerWindowsAtZeroWithTheirOwnKeyBindings)
{
    WriteMapTables();
    Use<LoadingFrameWork>(kLoadingFrameWork);
    Use<LinkFrameWork>(kLinkFrameWork);
    Use<ProbeFrameWork<6>>(kGameFrameWork);
    Register();
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();

    // Loading: bindings of its own (none bound, the state as target) while it runs.
    SetMap("Sample");
    kManager.StartNow(GetFrameWorkId(kLoadingFrameWork), nullptr);
    auto* pkLoading = State<LoadingFrameWork>(kLoadingFrameWork);
    ASSERT_TRUE(pkLoading->IsActive());
    ASSERT_NE(pkLoading->GetKeyBindings(), nullptr);
    EXPECT_EQ(pkLoading->GetKeyBindings()->GetTarget(), pkLoading);
    EXPECT_TRUE(pkLoading->GetKeyBindings()->GetBindings().empty());
    KingdomQuestTimeLeft() = 600;
    PrisonSecondsLeft() = 900;
    Frame();
    EXPECT_EQ(KingdomQuestTimeLeft(), 0u);
    EXPECT_EQ(PrisonSecondsLeft(), 0u);
    Frame();
    ASSERT_FALSE(pkLoading->IsActive());
    EXPECT_EQ(pkLoading->GetKeyBindings(), nullptr);

    // Link (a map change): 2/16 with flag 1 sets the kingdom-quest time, other flags do not; the
    // next frame holds it at 0 again.
    uint8_t aucChange[10] = {6, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0};
    FrameWorkMessage kArgs;
    kArgs.auiArgs[1] = 1;
    kArgs.auiArgs[2] = reinterpret_cast<uintptr_t>(aucChange);
    kManager.StartNow(GetFrameWorkId(kLinkFrameWork), &kArgs);
    auto* pkLink = State<LinkFrameWork>(kLinkFrameWork);
    ASSERT_TRUE(pkLink->IsActive());
    KeyBindingList* pkLinkBindings = pkLink->GetKeyBindings();
    ASSERT_NE(pkLinkBindings, nullptr);
    EXPECT_EQ(pkLinkBindings->GetTarget(), pkLink);
    EXPECT_TRUE(pkLink->GetKeyBindings()->GetBindings().empty());
    const struct
    {
        std::vector<uint8_t> kPayload;
        uint32_t uiTime;
    } kCases[] = {{{1, 0x2C, 0x01}, 300}, {{0, 0x2C, 0x01}, 0}, {{2, 0xFF, 0xFF}, 0}, {{1, 0x2C}, 0}};
    for (const auto& kCase : kCases)
    {
        KingdomQuestTimeLeft() = 0;
        Packet(pkLink, 2, 16, kCase.kPayload);
        EXPECT_EQ(KingdomQuestTimeLeft(), kCase.uiTime) << kCase.kPayload.size() << " " << int(kCase.kPayload[0]);
    }
    KingdomQuestTimeLeft() = 300;
    PrisonSecondsLeft() = 300;
    Frame();
    EXPECT_EQ(KingdomQuestTimeLeft(), 0u);
    EXPECT_EQ(PrisonSecondsLeft(), 0u);
    for (int i = 0; i < 4 && pkLink->IsActive(); ++i)
        Frame();
    ASSERT_FALSE(pkLink->IsActive());
    // The link's bindings are made once and kept for the next move.
    kManager.StartNow(GetFrameWorkId(kLinkFrameWork), &kArgs);
    ASSERT_TRUE(pkLink->IsActive());
    EXPECT_EQ(pkLink->GetKeyBindings(), pkLinkBindings);
    KingdomQuestTimeLeft() = 0;
}

TEST_F(FrontEndRoadTest, AZoneThatClosesAfterAShortEntryRefusesTheStartWithTheSelectionsBox)
{
    LoopbackPeer kZonePeer;
    Use<ProbeFrameWork<3>>(kCharSelectFrameWork);
    Use<ZoneLoginNetFrameWork>(kZoneLoginNetFrameWork);
    Register();
    SetAvatars({AvatarRecordBytes(0, "Short")});
    PlayerCharData::Get().SetSelectedSlot(0);
    LoginServerInfo::Instance().SetZoneServerAddress("127.0.0.1");
    LoginServerInfo::Instance().SetZoneServerPort(kZonePeer.GetPort());
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    kManager.StartNow(GetFrameWorkId(kZoneLoginNetFrameWork), nullptr);
    auto* pkSelection = State<ProbeFrameWork<3>>(kCharSelectFrameWork);
    ASSERT_TRUE(FramesUntil([&] { return kZonePeer.HasConnection(); }));
    ASSERT_TRUE(kZonePeer.Send(ServerFrame(2, 7, {0x77, 0x07})));
    ASSERT_TRUE(FramesUntil([&] { return !kZonePeer.Received().empty(); }));
    // An entry too short to read is dropped; the login still waits.
    ASSERT_TRUE(kZonePeer.Send(ServerFrame(6, 2, std::vector<uint8_t>(40, 0))));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(IsActive(kZoneLoginNetFrameWork));
    EXPECT_TRUE(pkSelection->kSeen.empty());
    // Then the zone closes: the selection hears of the failed entry (its box, its reset) once.
    kZonePeer.CloseConnection();
    ASSERT_TRUE(FramesUntil([&] { return !IsActive(kZoneLoginNetFrameWork); }));
    Frame();
    ASSERT_EQ(pkSelection->kSeen.size(), 1u);
    EXPECT_EQ(pkSelection->kSeen.back()[0], CharSelectFrameWork::MSG_ENTRY_FAILED);
    EXPECT_FALSE(NetworkManager::Instance().GetCurrentSession()->IsConnected());
}

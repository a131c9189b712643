// The guild NPC menu's academy buttons as the program installs them (InstallGameState): the academy
// menu the academy controller made opens at the place it is given and counts as shown; the
// academy storage counts as shown only while its window is open.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/data/records/GuildTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/tests/EffectSceneSupport.h"
#include "client/world/effect/Effect.h"
#include "client/world/effect/EffectManager.h"
#include "platform/os/ByteReader.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/guild/academy/GuildAcademySelectNode.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/windows/sample/guild/SampleAcademyScenes.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/OsServices.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/manager/SpawnRecords.h"
#include "client/world/effect/AttachEff.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/guild/GameGuildWarWindows.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "client/windows/registry/GameWindowRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game_academy_menu_wiring_tests
{
class GameAcademyMenuWiringTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ClearGameWindowRegistry();
        ResetReportedSeams();
        m_kSavedGame = GetGameSeams();
        GetGameSeams() = GameSeams();
        InstallGameState();
        // Plain stand-ins under the academy controller's class names.
        for (const char* pcClass : {AcademyWindowClass::kMenu, AcademyWindowClass::kRanking, AcademyWindowClass::kHonor,
                                    AcademyWindowClass::kMoneyCompensation, AcademyWindowClass::kItemCompensation,
                                    AcademyWindowClass::kStorage})
        {
            const std::string kName = pcClass;
            RegisterGameWindow(pcClass, [this, kName](PgEventSink* pkOwner, int32_t) {
                PgWin* pkWin = CreatePgWin(0, 0, 20, 20, nullptr, kName.c_str(), 0);
                m_kMade.push_back(pkWin);
                m_kMadeFor.push_back(pkOwner);
                return pkWin;
            });
        }
        m_upGame = std::make_unique<GameFrameWork>();
        RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
        UpdateEventTree(0.0f);
    }
    void TearDown() override
    {
        RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
        FinishEventTree();
        m_upGame.reset();
        for (PgWin* pkWin : m_kMade)
            if (UiWindowManager::Get().IsAlive(pkWin))
                UiWindowManager::Get().DestroyWindow(pkWin);
        ClearGameWindowRegistry();
        GetGameSeams() = m_kSavedGame;
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }

    // A plain window standing in as the game's academy page.
    PgWin* InstallAcademyPageStandIn()
    {
        PgWin* pkPage = CreatePgWin(0, 0, 20, 20, nullptr, "AcademyPageStandIn", 0);
        m_kMade.push_back(pkPage);
        m_upGame->GetWindows().m_pkGuildAcademyWin = pkPage;
        return pkPage;
    }

    std::unique_ptr<GameFrameWork> m_upGame;
    std::vector<PgWin*> m_kMade;
    // The owner each window was made for, in the order made.
    std::vector<PgEventSink*> m_kMadeFor;
    GameSeams m_kSavedGame;
};

// The academy controller's windows close on Escape with the other windows of the listener nodes.
TEST_F(GameAcademyMenuWiringTest, TheControllersWindowsCloseOnEscape)
{
    std::set<PgWin*>& rkSet = m_upGame->GetWindows().m_kCloseOnEscapeWins;
    rkSet.clear();
    RunGameStep(m_upGame.get(), GameStep::kListenerEscapeWindows, 0.0f);
    for (PgWin* pkWin : {GetGuildAcademyMenuWin(), GetGuildAcademyRankingWin(), GetGuildAcademyHonorWin(),
                         GetGuildAcademyMoneyCompensationWin(), GetGuildAcademyItemCompensationWin(),
                         GetGuildAcademyStorageWin()})
    {
        ASSERT_NE(pkWin, nullptr);
        EXPECT_EQ(rkSet.count(pkWin), 1u) << pkWin->GetName();
    }
}

TEST_F(GameAcademyMenuWiringTest, TheNpcMenusAcademyButtonOpensTheControllersMenuInItsPlace)
{
    GuildNpcMenuOwner* pkOwner = GetGuildNpcMenuOwner();
    ASSERT_NE(pkOwner, nullptr);
    PgWin* pkMenu = GetGuildAcademyMenuWin();
    ASSERT_NE(pkMenu, nullptr);
    EXPECT_FALSE(pkOwner->AcademyMenuShown());
    ASSERT_TRUE(pkOwner->OpenAcademyMenu(123, 45));
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkMenu));
    EXPECT_EQ(pkMenu->GetX(), 123);
    EXPECT_EQ(pkMenu->GetY(), 45);
    EXPECT_TRUE(pkOwner->AcademyMenuShown());
    UiWindowManager::Get().CloseWindow(pkMenu);
    EXPECT_FALSE(pkOwner->AcademyMenuShown());
    // No academy storage window has been opened.
    EXPECT_FALSE(pkOwner->AcademyStorageShown());
    EXPECT_FALSE(GetAcademyWindowHooks().kStorageShown());

    // Without the controller there is no menu to open.
    RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
    EXPECT_FALSE(pkOwner->OpenAcademyMenu(0, 0));
    EXPECT_FALSE(pkOwner->AcademyMenuShown());
}
}  // namespace game_academy_menu_wiring_tests

namespace game_academy_menu_wiring_tests
{
// The academy storage is the academy controller's sixth window: made last, for the in-game state,
// its events heard by the controller, watched with the state's NPC service windows; it counts as
// shown while it is open and goes when the state leaves.
TEST_F(GameAcademyMenuWiringTest, TheAcademyStorageIsTheControllersSixthWindow)
{
    ASSERT_EQ(m_kMade.size(), 6u);
    PgWin* pkStorage = GetGuildAcademyStorageWin();
    ASSERT_NE(pkStorage, nullptr);
    EXPECT_EQ(pkStorage, m_kMade.back());
    EXPECT_EQ(m_kMadeFor.back(), static_cast<PgEventSink*>(m_upGame.get()));
    EXPECT_EQ(m_kMadeFor.front(), nullptr) << "the menu is made without an owner";
    EXPECT_EQ(pkStorage->GetOwner(), static_cast<PgEventSink*>(GetGuildAcademyController()));
    const std::vector<PgWin*>& rkWatched = m_upGame->GetWindows().m_kNpcServiceWins;
    EXPECT_NE(std::find(rkWatched.begin(), rkWatched.end(), pkStorage), rkWatched.end());

    GuildNpcMenuOwner* pkOwner = GetGuildNpcMenuOwner();
    ASSERT_NE(pkOwner, nullptr);
    EXPECT_FALSE(pkOwner->AcademyStorageShown());
    ASSERT_TRUE(UiWindowManager::Get().OpenWindow(pkStorage));
    EXPECT_TRUE(pkOwner->AcademyStorageShown());
    EXPECT_TRUE(GetAcademyWindowHooks().kStorageShown());

    RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
    EXPECT_FALSE(UiWindowManager::Get().IsAlive(pkStorage)) << "the storage goes with the state";
    EXPECT_FALSE(pkOwner->AcademyStorageShown());
}

// The academy storage's guild standing as the in-game state answers it: the guild master and the
// running flag from the guild controller's information, the academy master from the academy.
TEST_F(GameAcademyMenuWiringTest, TheStoragesGuildStandingComesFromTheGuildAndTheAcademy)
{
    CharBaseRecord kBase{};
    std::memcpy(kBase.data() + 4, "Myself", 6);
    PlayerCharData::Get().SetCharBase(kBase);
    const GameFrameWork& rkGame = *m_upGame;
    EXPECT_FALSE(rkGame.Items().IsGuildTournamentRunning());
    EXPECT_FALSE(rkGame.Items().IsGuildMaster());
    EXPECT_FALSE(rkGame.Items().IsOwnAcademyMaster());

    GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    ASSERT_NE(pkInfo, nullptr);
    pkInfo->SetInGuild(true);
    EXPECT_TRUE(rkGame.Items().IsGuildTournamentRunning());
    EXPECT_FALSE(rkGame.Items().IsGuildMaster()) << "not in the member list";
    GuildMemberTable* pkMembers = GetGuildInfo();
    ASSERT_NE(pkMembers, nullptr);
    auto Member = [](const char* pcName, uint8_t ucGrade) {
        std::vector<uint8_t> kRecord(GuildMemberField::kSize, 0);
        std::memcpy(kRecord.data(), pcName, std::strlen(pcName));
        kRecord[GuildMemberField::kGrade] = ucGrade;
        return kRecord;
    };
    ASSERT_TRUE(pkMembers->Append(Member("Brenna", 0)));
    ASSERT_TRUE(pkMembers->Append(Member("Myself", 1)));
    EXPECT_FALSE(rkGame.Items().IsGuildMaster()) << "grade 1 is not the master";
    // The own grade becomes 0 (the grade message's body: the name, then the grade).
    std::vector<uint8_t> kGrade = Member("Myself", 0);
    kGrade.resize(CharNameKey::kSize + 1);
    kGrade[CharNameKey::kSize] = 0;
    ASSERT_TRUE(pkMembers->SetGrade(kGrade));
    EXPECT_TRUE(rkGame.Items().IsGuildMaster());
    pkInfo->SetInGuild(false);
    EXPECT_FALSE(rkGame.Items().IsGuildMaster()) << "outside the guild nobody is its master";

    academy::GuildAcademyData* pkAcademy = GetGuildAcademyData();
    ASSERT_NE(pkAcademy, nullptr);
    pkAcademy->GetInfo().kMaster = CharNameKey::FromText("Brenna");
    EXPECT_FALSE(rkGame.Items().IsOwnAcademyMaster());
    pkAcademy->GetInfo().kMaster = CharNameKey::FromText("Myself");
    EXPECT_TRUE(rkGame.Items().IsOwnAcademyMaster());
    for (const std::string& kSeam : GetReportedSeams())
        EXPECT_EQ(kSeam.find("Guild standing"), std::string::npos) << kSeam;
    PlayerCharData::Get().Reset();
}
}  // namespace game_academy_menu_wiring_tests

namespace game_academy_menu_wiring_tests
{
// The guild window's academy line reads the academy's record.
TEST_F(GameAcademyMenuWiringTest, TheGuildWindowsAcademyLineReachesTheAcademy)
{
    academy::GuildAcademyData* pkData = GetGuildAcademyData();
    ASSERT_NE(pkData, nullptr);
    ASSERT_NE(GetGuildAcademyMemberTable(), nullptr);
    pkData->GetInfo().uiValueA = 7;
    pkData->GetInfo().uiValueB = 9;
    pkData->GetInfo().uiTime = 3723;
    const GuildWinHooks& kHooks = GetGuildWinHooks();
    ASSERT_TRUE(kHooks.kAcademyCounts);
    const GuildAcademyCounts kCounts = kHooks.kAcademyCounts();
    EXPECT_EQ(kCounts.iValueA, 7);
    EXPECT_EQ(kCounts.iValueB, 9);
    EXPECT_EQ(kCounts.iSeconds, 3723);
    EXPECT_EQ(kCounts.iMembers, GetGuildAcademyMemberTable()->GetCount());
}

NiRefPtr<NiSourceTexture>& SelectTestTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}
NiTexture* SelectTestTextureOf(uint32_t)
{
    return SelectTestTexture().get();
}

// (4, 150) asks for the academy's selection list again (38/11) only while the selection window the
// academy's select node made is shown.
TEST_F(GameAcademyMenuWiringTest, TheAcademySelectionCountsAsShownOnlyWhileItsWindowIsOpen)
{
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
    SelectTestTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
    SetUiSceneHooks(nullptr, nullptr, nullptr, &SelectTestTextureOf);
    ASSERT_TRUE(WriteSampleAcademyScenes(os::ResolvePath(GetProgramDir())));
    RegisterGameWindow(AcademyWindowClass::kSelect, [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateGuildAcademySelect(pkOwner);
    });
    // The select node made at entry found no window class; made again, it builds its window.
    ReleaseGuildAcademySelectNode();
    GetOrCreateGuildAcademySelectNode(m_upGame.get());
    UpdateEventTree(0.0f);
    GuildAcademySelect* pkSelect = GetGuildAcademySelectWin();
    ASSERT_NE(pkSelect, nullptr);
    const auto& kShown = GetGameCommandSeams().kIsAcademySelectShown;
    ASSERT_TRUE(kShown);
    UiWindowManager::Get().CloseWindow(pkSelect);
    EXPECT_FALSE(kShown(m_upGame.get()));
    UiWindowManager::Get().OpenWindow(pkSelect);
    pkSelect->SetVisible(true);
    EXPECT_TRUE(kShown(m_upGame.get()));
    UiWindowManager::Get().CloseWindow(pkSelect);
    EXPECT_FALSE(kShown(m_upGame.get()));
    ReleaseGuildAcademySelectNode();
    UiWindowManager::Get().DestroyWindow(pkSelect);
    SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
    SelectTestTexture() = nullptr;
}

// 38/74 with result 6568 fills the honour window the controller made and opens it; a later page
// adds its rows to the open window; another result opens nothing.
TEST_F(GameAcademyMenuWiringTest, TheHonourAnswerFillsAndOpensTheHonourWindow)
{
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
    SelectTestTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
    SetUiSceneHooks(nullptr, nullptr, nullptr, &SelectTestTextureOf);
    ASSERT_TRUE(WriteSampleAcademyScenes(os::ResolvePath(GetProgramDir())));
    RegisterGameWindow(AcademyWindowClass::kHonor, [this](PgEventSink* pkOwner, int32_t) -> PgWin* {
        PgWin* pkWin = CreateGuildAcademyHonorWin(pkOwner);
        m_kMade.push_back(pkWin);
        return pkWin;
    });
    ReleaseGuildAcademyController();
    CreateGuildAcademyController(m_upGame.get());
    UpdateEventTree(0.0f);
    auto* pkHonour = dynamic_cast<GuildAcademyHonorWin*>(GetGuildAcademyHonorWin());
    ASSERT_NE(pkHonour, nullptr);
    const auto Page = [](uint16_t usResult, bool bFirst, const char* pcMember) {
        std::vector<uint8_t> k = {static_cast<uint8_t>(usResult), static_cast<uint8_t>(usResult >> 8),
                                  static_cast<uint8_t>(bFirst ? 1 : 0), 0, 0, 0, 0};
        const char acAcademy[16] = "Hearthold";
        k.insert(k.end(), acAcademy, acAcademy + 16);
        k.insert(k.end(), {0, 0, 0, 0, 5, 0, 1, 0});
        char acMember[16] = {};
        std::strncpy(acMember, pcMember, sizeof(acMember) - 1);
        k.insert(k.end(), acMember, acMember + 16);
        k.insert(k.end(), {1, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0});
        return k;
    };
    const auto Packet = [this](const std::vector<uint8_t>& kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(38, 74, kReader);
    };
    Packet(Page(6569, true, "Ann"));
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkHonour)) << "a refusal opens nothing";
    Packet(Page(6568, true, "Ann"));
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkHonour));
    EXPECT_EQ(pkHonour->GetList()->GetRowCount(), 1u);
    EXPECT_STREQ(pkHonour->GetNameText()->GetText(), "Hearthold");
    Packet(Page(6568, false, "Bob"));
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkHonour));
    EXPECT_EQ(pkHonour->GetList()->GetRowCount(), 2u);
    UiWindowManager::Get().CloseWindow(pkHonour);
    SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
    SelectTestTexture() = nullptr;
}
}  // namespace game_academy_menu_wiring_tests

namespace game_academy_menu_wiring_tests
{
// The academy storage contents (38/110) that the money compensation table asked for when its
// answer (38/50) filled it open no storage window; contents asked for otherwise open it, also
// after a refused request.
TEST_F(GameAcademyMenuWiringTest, StorageContentsTheMoneyTableAskedForOpenNoStorageWindow)
{
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
    SelectTestTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
    SetUiSceneHooks(nullptr, nullptr, nullptr, &SelectTestTextureOf);
    ASSERT_TRUE(WriteSampleAcademyScenes(os::ResolvePath(GetProgramDir())));
    RegisterGameWindow(AcademyWindowClass::kMoneyCompensation, [this](PgEventSink* pkOwner, int32_t) -> PgWin* {
        PgWin* pkWin = CreateGuildAcademyMoneyCompensation(pkOwner);
        m_kMade.push_back(pkWin);
        return pkWin;
    });
    // The controller made at entry found the stand-in; made again, it builds the real table.
    ReleaseGuildAcademyController();
    CreateGuildAcademyController(m_upGame.get());
    UpdateEventTree(0.0f);
    auto* pkMoney = dynamic_cast<GuildAcademyMoneyCompensation*>(GetGuildAcademyMoneyCompensationWin());
    ASSERT_NE(pkMoney, nullptr);
    PgWin* pkStorage = GetGuildAcademyStorageWin();
    ASSERT_NE(pkStorage, nullptr);
    const auto Packet = [this](int iCommand, const std::vector<uint8_t>& kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(38, iCommand, kReader);
    };
    // 38/50 (result 6272, no entries) fills the table, which asks for the storage contents.
    Packet(50, {0x80, 0x18, 0});
    ASSERT_TRUE(pkMoney->IsStorageRequested());
    // The contents: code 6104, money in two words, no entries.
    const std::vector<uint8_t> kContents = {0xD8, 0x17, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Packet(110, kContents);
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkStorage)) << "the table's own request";
    EXPECT_FALSE(pkMoney->IsStorageRequested());
    Packet(110, kContents);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkStorage)) << "contents the table did not ask for";
    UiWindowManager::Get().CloseWindow(pkStorage);
    // A refused request (6105, 6106) brings no contents: the contents after it open the storage.
    for (uint8_t ucRefusal : {uint8_t(0xD9), uint8_t(0xDA)})
    {
        Packet(50, {0x80, 0x18, 0});
        ASSERT_TRUE(pkMoney->IsStorageRequested());
        Packet(110, {ucRefusal, 0x17});
        EXPECT_FALSE(pkMoney->IsStorageRequested()) << int(ucRefusal);
        Packet(110, kContents);
        EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkStorage)) << int(ucRefusal);
        UiWindowManager::Get().CloseWindow(pkStorage);
    }
    SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
    SelectTestTexture() = nullptr;
}
}  // namespace game_academy_menu_wiring_tests

namespace game_academy_menu_wiring_tests
{
// 45/13 tells the state that a character was deleted: the guild window removes the member, and when
// it carried the academy mark, the mark stops and the academy forgets the name.
TEST_F(GameAcademyMenuWiringTest, ADeletedMemberCarryingTheAcademyMarkTakesTheMarkAway)
{
    EffectScenes kScenes({"GuildAcademyBuff"});
    ASSERT_TRUE(kScenes.Ready());
    EffectManager& rkEffects = EffectManager::Get();
    academy::GuildAcademyData* pkData = GetGuildAcademyData();
    ASSERT_NE(pkData, nullptr);
    pkData->GetInfo().kMaster = CharNameKey::FromText("Mentor");
    // The mark as the academy put it on the master's character: the manager's exclusive effect.
    Effect* pkMark = rkEffects.CreateEffect("GuildAcademyBuff", NiPoint3(), NiPoint3(1, 0, 0));
    ASSERT_NE(pkMark, nullptr);
    pkMark->loop = true;
    rkEffects.AddAndStart(pkMark);
    rkEffects.SetExclusiveEffect(pkMark->GetId());

    ASSERT_NE(EnsureGuildMgr(), nullptr);
    GuildMemberTable* pkMembers = GetGuildInfo();
    ASSERT_NE(pkMembers, nullptr);
    for (const char* pcName : {"Mentor", "Pupil"})
    {
        std::vector<uint8_t> kRecord(GuildMemberField::kSize, 0);
        std::memcpy(kRecord.data(), pcName, std::strlen(pcName));
        ASSERT_TRUE(pkMembers->Append(kRecord));
    }
    GuildWin* pkGuildWin = CreateWindowOf<GuildWin>(
        [](GuildWin& rkWin) { return rkWin.PgWin::Create(0, 0, 100, 40, nullptr, "GuildWin", 0); });
    ASSERT_NE(pkGuildWin, nullptr);
    m_upGame->GetWindows().m_pkGuildWin = pkGuildWin;
    const auto Deleted = [this](const char* pcName) {
        std::vector<uint8_t> kBody(33, 0);
        kBody[0] = 1;
        std::memcpy(&kBody[1], pcName, std::strlen(pcName));
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(45, 13, kReader);
    };

    // Another member, and a name the guild does not hold: the mark stays.
    Deleted("Pupil");
    Deleted("Stranger");
    EXPECT_EQ(pkMembers->FindMemberByName(CharNameKey::FromText("Pupil")), nullptr);
    EXPECT_EQ(rkEffects.GetExclusiveEffect(), pkMark->GetId());
    EXPECT_FALSE(pkMark->killed);
    EXPECT_EQ(pkData->GetInfo().kMaster.Text(), "Mentor");

    // The carrier: its mark ends and the academy keeps no name.
    Deleted("Mentor");
    EXPECT_EQ(pkMembers->FindMemberByName(CharNameKey::FromText("Mentor")), nullptr);
    EXPECT_EQ(rkEffects.GetExclusiveEffect(), 0u);
    EXPECT_TRUE(pkMark->killed);
    EXPECT_TRUE(pkData->GetInfo().kMaster.IsEmpty());

    m_upGame->GetWindows().m_pkGuildWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkGuildWin);
    ReleaseGuildMgr();
}
}  // namespace game_academy_menu_wiring_tests

namespace game_academy_menu_wiring_tests
{
// The window operations the installed receiver is asked for, recorded on their way to it; the
// receiver alone again at the end.
struct WindowOpsSeen
{
    std::vector<GameEventWindowOp> kOps;
    decltype(GameEventWindowHooks::kWindowOp) kInstalled = GetGameEventWindowHooks().kWindowOp;

    WindowOpsSeen()
    {
        GetGameEventWindowHooks().kWindowOp = [this](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA,
                                                     uintptr_t uiB) {
            kOps.push_back(eOp);
            if (kInstalled)
                kInstalled(pkState, eOp, uiA, uiB);
        };
    }
    ~WindowOpsSeen() { GetGameEventWindowHooks().kWindowOp = kInstalled; }
    bool Installed() const { return static_cast<bool>(kInstalled); }
};
}  // namespace game_academy_menu_wiring_tests

namespace game_academy_menu_wiring_tests
{
// The guild controller's academy refresh (raised when a member joins the academy, 38/46) reaches
// the state, which refreshes the academy page; before, the forwarding dropped it.
TEST_F(GameAcademyMenuWiringTest, TheControllersAcademyRefreshReachesTheAcademyPage)
{
    WindowOpsSeen kSeen;
    ASSERT_TRUE(kSeen.Installed());
    std::vector<GameEventWindowOp>& kOps = kSeen.kOps;
    InstallAcademyPageStandIn();

    ForwardGuildControllerEvent(GameEventType::kAcademyRefresh, 0, nullptr);
    EXPECT_EQ(kOps, std::vector<GameEventWindowOp>{GameEventWindowOp::kAcademyRefresh});

    // Without the page there is nothing to refresh.
    kOps.clear();
    m_upGame->GetWindows().m_pkGuildAcademyWin = nullptr;
    ForwardGuildControllerEvent(GameEventType::kAcademyRefresh, 0, nullptr);
    EXPECT_TRUE(kOps.empty());
    EXPECT_TRUE(GetReportedSeams().empty());
}
}  // namespace game_academy_menu_wiring_tests

namespace game_academy_menu_wiring_tests
{
// The academy tab of the social windows shows its page refreshed (the membership lines follow
// what is known now), as the friend window's tab button does.
TEST_F(GameAcademyMenuWiringTest, TheAcademyTabRefreshesItsPageWhenShown)
{
    WindowOpsSeen kSeen;
    ASSERT_TRUE(kSeen.Installed());
    std::vector<GameEventWindowOp>& kOps = kSeen.kOps;
    PgWin* pkPage = InstallAcademyPageStandIn();

    // Message 235 (the academy tab key).
    m_upGame->OnFrameWorkMessage(235, 0, 0);
    EXPECT_EQ(kOps, std::vector<GameEventWindowOp>{GameEventWindowOp::kAcademyRefresh});
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkPage));
    // The tab again closes it: nothing to refresh.
    kOps.clear();
    m_upGame->OnFrameWorkMessage(235, 0, 0);
    EXPECT_TRUE(kOps.empty());
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkPage));
    m_upGame->GetWindows().m_pkGuildAcademyWin = nullptr;
}
}  // namespace game_academy_menu_wiring_tests

namespace game_academy_menu_wiring_tests
{
// Walking away from the academy storage closes it as the storage's own close does: the window
// shuts and the inventory leaves its storage mode, so item clicks are no longer deposits.
TEST_F(GameAcademyMenuWiringTest, WalkingAwayFromTheAcademyStorageEndsTheInventorysStorageMode)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->PlaceAt(NiPoint3(0, 0, 0), Char::kNoDirection);
    PgWin* pkStorage = GetGuildAcademyStorageWin();
    ASSERT_NE(pkStorage, nullptr);
    m_upGame->Items().OpenAcademyStorageWin();
    ASSERT_TRUE(UiWindowManager::Get().IsOpen(pkStorage));
    ASSERT_NE(GameNpc::ServicePairing(), 0);
    m_upGame->Npc().UpdateNpcServiceBinding();
    ASSERT_EQ(m_upGame->Npc().GetNpcBoundWin(), pkStorage);
    g_PKMAINCHAR->PlaceAt(NiPoint3(200, 0, 0), Char::kNoDirection);
    if (NiNode* pkRoot = g_PKMAINCHAR->GetRoot())
        pkRoot->SetTranslate(NiPoint3(200, 0, 0));
    m_upGame->Npc().UpdateNpcServiceBinding();
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkStorage));
    EXPECT_EQ(GameNpc::ServicePairing(), 0);
    CharMgr::Get().Reset();
}
}  // namespace game_academy_menu_wiring_tests

namespace game_academy_menu_wiring_tests
{
// The academy mark follows the master's name as the controller's messages give it: 4/151 marks
// only another character, never the own one even when it is the master; 45/14 keeps the mark
// where it is when the named character is not in view; 38/91 and 38/129 then take it away.
TEST_F(GameAcademyMenuWiringTest, TheAcademyMarkFollowsTheMastersNameAsEachMessageGivesIt)
{
    EffectScenes kScenes({"GuildAcademyBuff"});
    ASSERT_TRUE(kScenes.Ready());
    EffectManager& rkEffects = EffectManager::Get();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetName("Myself");
    CharBaseRecord kBase{};
    std::memcpy(kBase.data() + 4, "Myself", 6);
    PlayerCharData::Get().SetCharBase(kBase);
    PlayerSpawnRecord kMentor;
    kMentor.usHandle = 730;
    std::strncpy(kMentor.acName, "Mentor", sizeof(kMentor.acName));
    kMentor.ucActMode = 1;
    kMentor.ucClass = 1;
    kMentor.aucAppearance[0] = uint8_t(1 << 2);  // the class bits of the shape agree with the class
    ASSERT_NE(CharMgr::Get().SpawnPlayerQueued(kMentor), nullptr);
    ASSERT_EQ(rkEffects.GetExclusiveEffect(), 0u);

    auto Offer = [](int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
        return OfferPacketToTree(iDepartment, iCommand, ByteReader(kBody.data(), kBody.size()));
    };
    auto Name = [](const char* pcName, size_t uiLead = 0) {
        std::vector<uint8_t> kBody(uiLead + 16, 0);
        std::memcpy(kBody.data() + uiLead, pcName, std::strlen(pcName));
        return kBody;
    };
    auto Info = [&](const char* pcMaster) {
        std::vector<uint8_t> kBody = {7, 0, 0, 0, 1};
        const std::vector<uint8_t> kName = Name(pcMaster);
        kBody.insert(kBody.end(), kName.begin(), kName.end());
        kBody.resize(5 + 672, 0);
        return kBody;
    };
    // The character carrying the exclusive effect, -1 when none does.
    auto MarkedHandle = [&]() -> int {
        const EffectId uiMark = rkEffects.GetExclusiveEffect();
        if (uiMark == 0 || !rkEffects.IsRegistered(uiMark))
            return -1;
        const auto* pkMark = static_cast<const AttachEff*>(CastIfKindOf(&AttachEff::ms_kTypeRecord, rkEffects.Find(uiMark)));
        return pkMark != nullptr ? pkMark->GetOwnerHandle() : 0;
    };

    ASSERT_TRUE(Offer(4, 151, Info("Myself")));
    ASSERT_TRUE(GetGuildAcademyData()->IsOwnCharMaster());
    EXPECT_EQ(MarkedHandle(), -1) << "the own character is never marked by 4/151";
    ASSERT_TRUE(Offer(4, 151, Info("Mentor")));
    EXPECT_EQ(MarkedHandle(), 730);
    ASSERT_TRUE(Offer(45, 14, Name("Ghost")));
    EXPECT_EQ(GetGuildAcademyData()->GetInfo().kMaster.Text(), "Ghost");
    EXPECT_EQ(MarkedHandle(), 730) << "45/14 leaves the mark when the master is not in view";
    ASSERT_TRUE(Offer(38, 91, Name("Ghost")));
    EXPECT_EQ(MarkedHandle(), -1) << "38/91 takes the mark away when the master is not in view";
    ASSERT_TRUE(Offer(45, 14, Name("Mentor")));
    EXPECT_EQ(MarkedHandle(), 730);
    ASSERT_TRUE(Offer(38, 129, Name("Ghost", 16)));
    EXPECT_EQ(MarkedHandle(), -1) << "38/129 likewise, its name at byte 16";
    CharMgr::Get().Reset();
    PlayerCharData::Get().SetCharBase(CharBaseRecord{});
}
}  // namespace game_academy_menu_wiring_tests

namespace game_academy_menu_wiring_tests
{
// The academy storage's money answers 12/48 (result 6112) and 12/50 (6560) open the inventory
// when it is not shown, through the hook the program installs; other results leave it closed.
TEST_F(GameAcademyMenuWiringTest, TheStorageMoneyAnswersOpenTheInventory)
{
    PgWin* pkInventory = CreatePgWin(0, 0, 20, 20, nullptr, "InventoryStandIn", 0);
    m_kMade.push_back(pkInventory);
    m_upGame->GetWindows().m_pkInventoryWin = pkInventory;
    struct Case
    {
        int iCommand;
        uint16_t usResult;
        bool bOpens;
    };
    for (const Case& k : {Case{48, 6113, false}, Case{48, 6112, true}, Case{50, 6112, false}, Case{50, 6560, true}})
    {
        UiWindowManager::Get().CloseWindow(pkInventory);
        std::vector<uint8_t> kBody(10, 0);
        kBody[8] = uint8_t(k.usResult);
        kBody[9] = uint8_t(k.usResult >> 8);
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(12, k.iCommand, kReader);
        EXPECT_EQ(UiWindowManager::Get().IsOpen(pkInventory), k.bOpens) << "12/" << k.iCommand << " " << k.usResult;
    }
    m_upGame->GetWindows().m_pkInventoryWin = nullptr;
}
}  // namespace game_academy_menu_wiring_tests

namespace game_academy_menu_wiring_tests
{
// The academy page coming to the front takes the state's friend-add window along, above itself,
// through the hook the program installs.
TEST_F(GameAcademyMenuWiringTest, TheAcademyPageBringsTheFriendAddWindowAlongToTheFront)
{
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
    SelectTestTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
    SetUiSceneHooks(nullptr, nullptr, nullptr, &SelectTestTextureOf);
    struct Restore
    {
        ~Restore()
        {
            SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
            SelectTestTexture() = nullptr;
        }
    } kRestore;
    ASSERT_TRUE(WriteSampleAcademyScenes(os::ResolvePath(GetProgramDir())));
    PgWin* pkAdd = CreatePgWin(0, 0, 20, 20, nullptr, "FriendAddStandIn", 0);
    m_kMade.push_back(pkAdd);
    m_upGame->GetWindows().m_pkFriendAddWin = pkAdd;
    GuildAcademyWin* pkPage = CreateGuildAcademyWin(m_upGame.get());
    ASSERT_NE(pkPage, nullptr);
    m_kMade.push_back(pkPage);
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.OpenWindow(pkAdd);
    kUi.OpenWindow(pkPage);
    ASSERT_EQ(kUi.GetOpenList().back(), pkPage);
    PgWin* pkOther = CreatePgWin(0, 0, 20, 20, nullptr, "OtherWindow", 0);
    m_kMade.push_back(pkOther);
    kUi.OpenWindow(pkOther);
    ASSERT_TRUE(kUi.BringToFront(pkPage));
    const std::list<PgWin*>& kOpen = kUi.GetOpenList();
    ASSERT_GE(kOpen.size(), 3u);
    EXPECT_EQ(kOpen.back(), pkAdd) << "the friend-add window above the page";
    EXPECT_EQ(*std::prev(kOpen.end(), 2), pkPage);
    m_upGame->GetWindows().m_pkFriendAddWin = nullptr;
}
}  // namespace game_academy_menu_wiring_tests

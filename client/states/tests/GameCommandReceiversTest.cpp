// The receivers of the command and view operations, reached through the handlers that use them on
// the registered in-game state: the block rule's list and the recent whisper names through a
// whisper, auto-run, following and the casting bar through the cast bar message, the bar's finish
// and cancel through the battle messages, the ride window through the own mount's messages, the
// windows reset through a server link, the assist command through the typed line.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/link/GameLinks.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/hud/CastingBarWin.h"
#include "client/windows/mount/RidePetWin.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/sample/items/SampleMallScenes.h"
#include "client/windows/weapontitle/WeaponTitleWin.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Each test drives the one in-game state that the framework driver holds. A test makes the window
// it needs, puts it in the matching slot of GetWindows(), feeds raw message bytes to a handler
// through Handle, and then reads the effect off the window or the state. The seam tables, the
// state and the window manager outlive a single test, so whatever a test puts there has to be
// taken out again by TearDown or by the test itself.
class GameCommandReceiversTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // The three seam tables are reset before the receivers are installed. In the other order
        // the resets would overwrite whatever the install had put into them.
        GetGameSeams() = GameSeams();
        GetGameViewSeams() = GameViewSeams();
        GetGameCommandSeams() = GameCommandSeams();
        InstallGameCommandReceivers();
        // The driver can hand out the state once its type is named and the frameworks are
        // registered, so the lookup comes last.
        FrameWorkDriver::Use<GameFrameWork>(kGameFrameWork);
        RegisterFrameWorks();
        m_pkGame = FrameWorkDriver::State<GameFrameWork>(kGameFrameWork);
        ASSERT_NE(m_pkGame, nullptr);
        const std::string kProgram = os::ResolvePath(GetProgramDir());
        // The sample scenes go under the resolved program directory before any test body runs,
        // because the windows the tests create read their layout from there.
        ASSERT_TRUE(statessets::CopySampleWindowScenes(kProgram));
        ASSERT_TRUE(statessets::CopySampleHudScenes(kProgram));
    }
    void TearDown() override
    {
        // The loop takes the addresses of the slots, not the window pointers, so it can destroy a
        // window and also empty its slot in the shared state. A test that fills another slot has
        // to clean that one up itself.
        GameWindows& w = m_pkGame->GetWindows();
        for (PgWin** ppkWin : {&w.m_pkBlockListWin, &w.m_pkCastingBarWin, &w.m_pkRidePetWin})
        {
            if (*ppkWin != nullptr)
                UiWindowManager::Get().DestroyWindow(*ppkWin);
            *ppkWin = nullptr;
        }
        GetGameSeams() = GameSeams();
        GetGameViewSeams() = GameViewSeams();
        GetGameCommandSeams() = GameCommandSeams();
        FrontEndTest::TearDown();
    }
    // Builds a whisper body: the name in 16 zero-padded bytes, one zero byte, the text length in
    // one byte, then the text without a terminator. Whisper("Trent", "hi") gives 20 bytes with a 2
    // at byte 17. The name must fit in 16 bytes and the text in 255, since neither is checked
    // here.
    static std::vector<uint8_t> Whisper(const char* pcName, const char* pcText)
    {
        std::vector<uint8_t> kBody(16, 0);
        std::memcpy(kBody.data(), pcName, std::strlen(pcName));
        kBody.push_back(0);
        kBody.push_back(static_cast<uint8_t>(std::strlen(pcText)));
        kBody.insert(kBody.end(), pcText, pcText + std::strlen(pcText));
        return kBody;
    }
    // Serves handlers that are members of the state itself. For a GameBattle, GameChat or
    // GameLinks handler the plain overloads below match equally well and win over the template,
    // which sends the call to the part that owns the handler. A handler of a further part needs
    // its own overload.
    template <class Handler>
    void Handle(Handler pfnHandler, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        (m_pkGame->*pfnHandler)(kReader);
    }
    void Handle(int (GameBattle::*pfnHandler)(ByteReader&), const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        (m_pkGame->Battle().*pfnHandler)(kReader);
    }
    void Handle(int (GameChat::*pfnHandler)(ByteReader&), const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        (m_pkGame->Chat().*pfnHandler)(kReader);
    }
    void Handle(int (GameLinks::*pfnHandler)(ByteReader&), const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        (m_pkGame->Links().*pfnHandler)(kReader);
    }
    // A sender among the recent names is the tests' sign that the whisper was let through, since a
    // blocked sender is not added.
    bool IsRecent(const char* pcName)
    {
        RecentWhisperNames& rkNames = m_pkGame->Chat().GetRecentWhisperNames();
        for (size_t i = 0; i < rkNames.GetCount(); ++i)
            if (rkNames.GetName(i) == pcName)
                return true;
        return false;
    }

    // Borrowed from the driver in SetUp; the tests do not delete it.
    GameFrameWork* m_pkGame = nullptr;
};
}  // namespace

TEST_F(GameCommandReceiversTest, WhispersFollowTheBlockListKindAndJoinTheRecentNames)
{
    BlockListWin* pkBlock = CreateBlockListWin(m_pkGame, &m_pkGame->Social());
    ASSERT_NE(pkBlock, nullptr);
    m_pkGame->GetWindows().m_pkBlockListWin = pkBlock;
    // Two listed names: Mallory blocked (kind 0), Trent listed with flag A (kind 1, still heard).
    std::vector<uint8_t> kList = {2, 0};
    for (const char* pcName : {"Mallory", "Trent"})
    {
        // One entry is 18 bytes: the name in bytes 0 to 15, the kind in byte 16, and byte 17 left
        // at zero. With the two leading bytes the whole list is 2 + 2 x 18 = 38 bytes.
        uint8_t aucEntry[18] = {};
        std::memcpy(aucEntry, pcName, std::strlen(pcName));
        aucEntry[16] = std::strcmp(pcName, "Trent") == 0 ? 1 : 0;
        kList.insert(kList.end(), aucEntry, aucEntry + sizeof(aucEntry));
    }
    ASSERT_TRUE(pkBlock->ApplyFullList(kList));

    // Mallory is tried first with the list in place, because the last step expects the same name
    // to get through once the window is gone. A name already stored would make that step prove
    // nothing.
    Handle(&GameChat::On_NC_ACT_WHISPER_CMD, Whisper("Mallory", "psst"));
    EXPECT_FALSE(IsRecent("Mallory"));
    Handle(&GameChat::On_NC_ACT_WHISPER_CMD, Whisper("Trent", "hi"));
    EXPECT_TRUE(IsRecent("Trent"));
    Handle(&GameChat::On_NC_ACT_WHISPER_CMD, Whisper("Carol", "hello"));
    EXPECT_TRUE(IsRecent("Carol"));
    // Without the block list window nobody is blocked.
    m_pkGame->GetWindows().m_pkBlockListWin = nullptr;
    Handle(&GameChat::On_NC_ACT_WHISPER_CMD, Whisper("Mallory", "again"));
    EXPECT_TRUE(IsRecent("Mallory"));
    // The slot is filled again so that TearDown finds the window and destroys it.
    m_pkGame->GetWindows().m_pkBlockListWin = pkBlock;
}

TEST_F(GameCommandReceiversTest, TheCastBarStopsAutoRunAndStartsTheCastingBar)
{
    CastingBarWin* pkBar = CreateCastingBarWin(m_pkGame, 0);
    ASSERT_NE(pkBar, nullptr);
    m_pkGame->GetWindows().m_pkCastingBarWin = pkBar;
    m_pkGame->Action().SetAutoRun(true);
    ASSERT_TRUE(m_pkGame->Action().IsAutoRun());
    // The bar must not be fading yet, otherwise the check after the message would pass without the
    // message doing anything.
    ASSERT_FALSE(pkBar->IsAutoFade());
    // The two bytes are read low byte first: 0x03E8 is 1000, in milliseconds, so the bar runs for
    // one second.
    Handle(&GameBattle::On_NC_ACT_CASTBAR_CMD, {0xE8, 0x03});
    EXPECT_FALSE(m_pkGame->Action().IsAutoRun());
    EXPECT_EQ(m_pkGame->Action().GetFollowTarget(), nullptr);
    EXPECT_TRUE(pkBar->IsAutoFade());
    // A short message changes nothing.
    m_pkGame->Action().SetAutoRun(true);
    // One byte is too short for the two-byte duration. Auto-run was switched on again just before,
    // so a handler that stopped it before checking the length would be noticed.
    Handle(&GameBattle::On_NC_ACT_CASTBAR_CMD, {0xE8});
    EXPECT_TRUE(m_pkGame->Action().IsAutoRun());
}

// Zone message 36/11 opens the weapon title delete window the state made, through the window
// event receivers the program installs.
TEST_F(GameCommandReceiversTest, ZoneMessage36Command11OpensTheWeaponTitleDeleteWindow)
{
    GetGameMessageWindowSeams() = GameMessageWindowSeams();
    InstallGameMallWindows();
    // The destructor puts the window seams back even when a failed ASSERT leaves the test body
    // early.
    struct Restore
    {
        ~Restore() { GetGameMessageWindowSeams() = GameMessageWindowSeams(); }
    } kRestore;
    ASSERT_TRUE(WriteSampleMallScenes(os::ResolvePath(GetProgramDir())));
    WeaponTitleDeleteWin* pkDelete = CreateWeaponTitleDeleteWin(m_pkGame);
    ASSERT_NE(pkDelete, nullptr);
    m_pkGame->GetWindows().m_pkWeaponTitleDeleteWin = pkDelete;
    EXPECT_FALSE(pkDelete->IsVisible());
    ByteReader kEmpty(nullptr, 0);
    // The message goes through the dispatcher instead of Handle, so the route, the handler and the
    // installed window receiver are tested as one chain. The payload is empty because opening the
    // window needs no data.
    m_pkGame->OnPacket(36, 11, kEmpty);
    EXPECT_TRUE(pkDelete->IsVisible());
    // TearDown does not cover this slot, so the test empties it before destroying the window and
    // leaves no dangling pointer in the shared state.
    m_pkGame->GetWindows().m_pkWeaponTitleDeleteWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkDelete);
}

TEST_F(GameCommandReceiversTest, TheBattleMessagesFinishOrCancelTheCastingBar)
{
    CastingBarWin* pkBar = CreateCastingBarWin(m_pkGame, 0);
    ASSERT_NE(pkBar, nullptr);
    m_pkGame->GetWindows().m_pkCastingBarWin = pkBar;
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    // Handle 1 is what the blast message below carries in its bytes 2 and 3, which makes that
    // skill the main character's own.
    g_PKMAINCHAR->SetHandle(1);
    // A running bar: a second long, its caps hidden.
    const auto Start = [&] {
        Handle(&GameBattle::On_NC_ACT_CASTBAR_CMD, {0xE8, 0x03});
        return pkBar->GetDurationSeconds() == 1.0f && !pkBar->GetStartCap()->IsVisible() &&
               !pkBar->GetEndCap()->IsVisible();
    };
    // The own skill's blast stops it full, both caps shown.
    ASSERT_TRUE(Start());
    Handle(&GameBattle::On_NC_BAT_SKILLBASH_HIT_BLAST_CMD, {0, 0, 1, 0});
    // Finishing and cancelling both set the duration to zero, so the caps are what tells them
    // apart: shown after a finish, hidden after a cancel.
    EXPECT_EQ(pkBar->GetDurationSeconds(), 0.0f);
    EXPECT_TRUE(pkBar->GetStartCap()->IsVisible());
    EXPECT_TRUE(pkBar->GetEndCap()->IsVisible());
    // A refused skill and the dispatcher's (8, 72) cancel it with its fill: the caps stay hidden.
    ASSERT_TRUE(Start());
    Handle(&GameBattle::On_NC_BAT_SKILLUSE_ACK, {0xC0, 0x0F});
    EXPECT_EQ(pkBar->GetDurationSeconds(), 0.0f);
    EXPECT_FALSE(pkBar->GetEndCap()->IsVisible());
    ASSERT_TRUE(Start());
    const std::vector<uint8_t> kEmpty;
    ByteReader kReader(kEmpty.data(), kEmpty.size());
    // This pair is an inline action of the dispatcher with no handler function to pass to Handle,
    // so it is sent as a packet. The answer 0 is the length of the empty payload.
    EXPECT_EQ(m_pkGame->OnPacket(8, 72, kReader), 0);
    EXPECT_EQ(pkBar->GetDurationSeconds(), 0.0f);
    EXPECT_FALSE(pkBar->GetEndCap()->IsVisible());
    CharMgr::Get().Reset();
}

TEST_F(GameCommandReceiversTest, TheRideWindowFollowsTheOwnMountItsHungerAndTheDismount)
{
    ASSERT_TRUE(WriteSampleMenuScenes(os::ResolvePath(GetProgramDir())));
    RidePetWin* pkWin = CreateRidePetWin(m_pkGame);
    ASSERT_NE(pkWin, nullptr);
    m_pkGame->GetWindows().m_pkRidePetWin = pkWin;
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    UiWindowManager& kUi = UiWindowManager::Get();
    ASSERT_FALSE(kUi.IsOpen(pkWin));
    // (8, 63): the own mount; the window opens on it.
    Handle(&GameBattle::On_NC_ACT_MOUNT_ACK, {0x34, 0x12});
    EXPECT_TRUE(kUi.IsOpen(pkWin));
    EXPECT_EQ(pkWin->GetMountId(), 0x1234u);
    // (8, 70): the hunger value; a short message changes nothing.
    Handle(&GameBattle::On_NC_ACT_RIDEVALUE_CMD, {7, 0});
    EXPECT_EQ(pkWin->GetHunger(), 7);
    // One byte cannot hold the two-byte value, so the 7 from the message before has to stay.
    Handle(&GameBattle::On_NC_ACT_RIDEVALUE_CMD, {9});
    EXPECT_EQ(pkWin->GetHunger(), 7);
    // (8, 66): off the mount, the window closes.
    Handle(&GameBattle::On_NC_ACT_DISMOUNT_ACK, {});
    EXPECT_FALSE(kUi.IsOpen(pkWin));
    CharMgr::Get().Reset();
}

TEST_F(GameCommandReceiversTest, AServerLinkResetsTheOldServersWindowsAndAutoRun)
{
    CastingBarWin* pkBar = CreateCastingBarWin(m_pkGame, 0);
    ASSERT_NE(pkBar, nullptr);
    m_pkGame->GetWindows().m_pkCastingBarWin = pkBar;
    Handle(&GameBattle::On_NC_ACT_CASTBAR_CMD, {0xE8, 0x03});
    // The bar must be running here, or a duration of zero after the link would not show that the
    // link cancelled it.
    ASSERT_EQ(pkBar->GetDurationSeconds(), 1.0f);
    m_pkGame->Action().SetAutoRun(true);
    // The record has 30 bytes. The address text starts at byte 10 and is copied without its
    // terminator, which the zero fill supplies. Bytes 26 and 27 hold 0x2335, or 9013, low byte
    // first.
    std::vector<uint8_t> kRecord(30, 0);
    kRecord[0] = 2;
    const char acAddress[] = "127.0.0.1";
    std::memcpy(kRecord.data() + 10, acAddress, sizeof(acAddress) - 1);
    kRecord[26] = 0x35;
    kRecord[27] = 0x23;
    Handle(&GameLinks::On_NC_ZONE_SERVERLINK_CMD, kRecord);
    EXPECT_EQ(pkBar->GetDurationSeconds(), 0.0f) << "the casting bar cancelled";
    EXPECT_FALSE(m_pkGame->Action().IsAutoRun());
    EXPECT_EQ(m_pkGame->Action().GetFollowTarget(), nullptr);
}

TEST_F(GameCommandReceiversTest, AssistTargetsTheTargetOfTheTarget)
{
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetName("Hero");
    g_PKMAINCHAR->SetHandle(1);
    // The two figures are handed to the character manager through Register and are not deleted
    // here; the Reset at the end clears the manager.
    Char* pkFriend = new Char();
    pkFriend->SetName("Friend");
    pkFriend->SetHandle(7);
    CharMgr::Get().Register(pkFriend, false);
    Char* pkFoe = new Char();
    pkFoe->SetName("Foe");
    pkFoe->SetHandle(9);
    CharMgr::Get().Register(pkFoe, false);
    // Without a target of the target the command changes nothing.
    ASSERT_TRUE(m_pkGame->Action().SelectTarget(pkFriend));
    m_pkGame->Chat().ParseChatInput("/assist", nullptr, nullptr);
    // The friend has no target yet, so the own target stays on the friend's handle 7.
    EXPECT_EQ(g_PKMAINCHAR->GetTargetHandle(), 7);
    // The friend's target becomes the own one.
    pkFriend->SetTargetHandle(9);
    m_pkGame->Chat().ParseChatInput("/assist", nullptr, nullptr);
    EXPECT_EQ(g_PKMAINCHAR->GetTargetHandle(), 9);
    CharMgr::Get().Reset();
}

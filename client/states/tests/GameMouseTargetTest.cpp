// The in-game mouse logic and targets: a right press and release without movement on a player
// opens its popup menu, a right drag that moves the mouse turns the camera and opens none; the
// cursor follows what lies under it; targets are selected, cleared and told to the server; the
// character menu for oneself in a party offers leaving and no invitation.
#include "client/app/net/PgNetSession.h"
#include "client/app/options/KeyBindingList.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/guild/mode/GuildTournamentInfo.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/guild/GuildMap.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/windows/status/StatusLooks.h"
#include "client/windows/status/StatusWindowsOwner.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgCursor.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/windows/chat/ChatPanelWin.h"
#include "client/windows/hud/StatusbuffWin.h"
#include "client/states/tests/StatesSampleSets.h"
#include "platform/os/OsServices.h"
#include "client/world/map/WorldMap.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "platform/os/ByteReader.h"
#include "client/states/tests/GameSessionPeers.h"

#include <algorithm>
#include <cstring>

namespace game_mouse_tests
{
// A mouse whose movement the test sets.
class MovingMouse : public NiInputMouse
{
public:
    MovingMouse() : NiInputMouse(nullptr) {}
    void Move(int32_t iDX, int32_t iDY, int32_t iWheel)
    {
        m_akAxes[0].m_iValue = iDX;
        m_akAxes[1].m_iValue = iDY;
        m_akAxes[2].m_iValue = iWheel;
    }
};

// One grey texture for every interface texture index (the popup panel's frame), made per test.
NiRefPtr<NiSourceTexture>& GreyTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}

NiTexture* GreyUiTexture(uint32_t)
{
    return GreyTexture().get();
}

class GameMouseTargetTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
        std::memset(spPixels->GetPixels(), 160, 16 * 16 * 4);
        GreyTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
        SetUiSceneHooks(nullptr, nullptr, nullptr, &GreyUiTexture);
        ClearGameWindowRegistry();
        GetGameSeams() = GameSeams();
        GameMouseState::Get() = GameMouseState();
        UiWindowManager::Get().ApplyDisplaySize(800, 600, 600);
        m_spMovingMouse = new MovingMouse();
        UiWindowManager::Get().SetMouse(m_spMovingMouse.get());
        UiWindowManager::Get().SetPointer(400, 300);
        CharMgr::Get().Reset();
        PartyInfo::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetName("Hero");
        g_PKMAINCHAR->SetHandle(1);
        m_pkPlayer = new Char();
        m_pkPlayer->SetName("Other");
        m_pkPlayer->SetHandle(7);
        CharMgr::Get().Register(m_pkPlayer, false);
        m_upGame = std::make_unique<GameFrameWork>();
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
        ASSERT_NE(m_upGame->Action().GetPopupMenuPanel(), nullptr);
        GetGameSeams().kPickObjectUnderCursor = [this](GameFrameWork*, Char*& rpkChar, uint16_t& rusItem) {
            rpkChar = m_pkUnderCursor;
            rusItem = m_usItemUnderCursor;
            return m_iObjectUnderCursor;
        };
    }
    void TearDown() override
    {
        m_upGame->Interface().ClearGameWindows();
        m_upGame->ReleaseSessions();
        // The state leaves the event tree with it (a refused target's text is broadcast there).
        FinishEventTree();
        m_upGame.reset();
        GetGameSeams() = GameSeams();
        GameMouseState::Get() = GameMouseState();
        PartyInfo::Get().Reset();
        CharMgr::Get().Reset();
        m_spMovingMouse = nullptr;
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        GreyTexture() = nullptr;
        FrontEndTest::TearDown();
    }
    // One frame: the right button as given, the mouse moved, the input read, the game logic run.
    void Frame(bool bRightDown, int32_t iDX = 0, int32_t iDY = 0, int32_t iWheel = 0)
    {
        m_spMovingMouse->SaveState();
        const bool bWasDown = m_spMovingMouse->GetButton(1).m_ucDown != 0;
        if (bRightDown && !bWasDown)
            m_spMovingMouse->PressButton(1);
        else if (!bRightDown && bWasDown)
            m_spMovingMouse->ClearButton(1);
        m_spMovingMouse->Move(iDX, iDY, iWheel);
        UiWindowManager::Get().UpdateInput(true);
        m_upGame->Action().UpdateGameLogic(m_fTime += 0.016f);
    }
    bool MenuOpen() const
    {
        const auto& kPopups = UiWindowManager::Get().GetPopupList();
        return std::find(kPopups.begin(), kPopups.end(), m_upGame->Action().GetPopupMenuPanel()) != kPopups.end();
    }
    // The other character stands at the point (its figure moved there too, where the position is read).
    void PlaceOther(const NiPoint3& kAt)
    {
        m_pkPlayer->SetPosition(kAt);
        if (NiNode* pkRoot = m_pkPlayer->GetRoot())
            pkRoot->SetTranslate(kAt);
    }
    std::vector<uint32_t> MenuCommands() const
    {
        std::vector<uint32_t> kTags;
        const StackPanelWin* pkPanel = m_upGame->Action().GetPopupMenuPanel();
        for (uint32_t i = 0; i < pkPanel->GetEntryCount(); ++i)
            kTags.push_back(pkPanel->GetEntry(i)->GetEntryTag());
        return kTags;
    }

    std::unique_ptr<GameFrameWork> m_upGame;
    NiRefPtr<MovingMouse> m_spMovingMouse;
    Char* m_pkPlayer = nullptr;
    Char* m_pkUnderCursor = nullptr;
    uint16_t m_usItemUnderCursor = 0;
    int32_t m_iObjectUnderCursor = 0;
    float m_fTime = 1.0f;
};
}  // namespace game_mouse_tests
using game_mouse_tests::GameMouseTargetTest;

TEST_F(GameMouseTargetTest, ARightClickOnAPlayerOpensItsMenuAndARightDragTurnsTheCameraInstead)
{
    m_pkUnderCursor = m_pkPlayer;
    m_iObjectUnderCursor = 1;
    // A drag: press, move, release over the player.
    Frame(true);
    EXPECT_TRUE(GameMouseState::Get().bDragging);
    Frame(true, 12, -4);
    EXPECT_TRUE(GameMouseState::Get().bTurned);
    // The cursor is put back where the drag started.
    EXPECT_EQ(UiWindowManager::Get().GetPointerX(), 400);
    EXPECT_EQ(UiWindowManager::Get().GetPointerY(), 300);
    Frame(false);
    EXPECT_FALSE(GameMouseState::Get().bDragging);
    EXPECT_FALSE(MenuOpen());
    EXPECT_FALSE(g_PKMAINCHAR->IsTarget(m_pkPlayer));
    EXPECT_FALSE(GameMouseState::Get().bTurned);

    // A click: press and release without movement.
    Frame(true);
    Frame(false);
    EXPECT_TRUE(MenuOpen());
    EXPECT_TRUE(g_PKMAINCHAR->IsTarget(m_pkPlayer));
    // Not in a party, not oneself: invite, whisper (the name and trade need the player in view,
    // which it is).
    const std::vector<uint32_t> kTags = MenuCommands();
    EXPECT_NE(std::find(kTags.begin(), kTags.end(), 1u), kTags.end());
    EXPECT_NE(std::find(kTags.begin(), kTags.end(), 2u), kTags.end());
    EXPECT_NE(std::find(kTags.begin(), kTags.end(), 7u), kTags.end());
    EXPECT_EQ(std::find(kTags.begin(), kTags.end(), 5u), kTags.end());
}

TEST_F(GameMouseTargetTest, TheMenuForOneselfInAPartyOffersLeavingAndNoInvitation)
{
    PartyName kName{};
    std::memcpy(kName.data(), "Hero", 4);
    PartyInfo::Get().AddMember(kName);
    std::memcpy(kName.data(), "Mate", 4);
    PartyInfo::Get().AddMember(kName);
    m_upGame->Action().ShowCharacterMenu("Hero");
    ASSERT_TRUE(MenuOpen());
    const std::vector<uint32_t> kTags = MenuCommands();
    EXPECT_NE(std::find(kTags.begin(), kTags.end(), 5u), kTags.end());
    EXPECT_EQ(std::find(kTags.begin(), kTags.end(), 2u), kTags.end());
    EXPECT_EQ(std::find(kTags.begin(), kTags.end(), 7u), kTags.end());

    // A name nobody near carries: no name or trade entry; invitation and whisper.
    m_upGame->Action().ShowCharacterMenu("Nobody");
    EXPECT_EQ(MenuCommands(), (std::vector<uint32_t>{2u, 7u}));
}

TEST_F(GameMouseTargetTest, OnesOwnMenuInAPartyNamesTheLootModeAndOnlyTheLeaderMayChooseIt)
{
    PartyName kName{};
    std::memcpy(kName.data(), "Hero", 4);
    PartyInfo::Get().AddMember(kName);
    PartyName kMate{};
    std::memcpy(kMate.data(), "Mate", 4);
    PartyInfo::Get().AddMember(kMate);
    ASSERT_TRUE(PartyInfo::Get().IsPlayerLeader());
    struct Case
    {
        const char* pcName;
        bool bLeader;
        uint32_t uiMode;
        PopupSubmenuItem* (*pfnEntry)(uint32_t);
        bool bChoice;
    } akCases[] = {
        {"the leader, mode 0", true, 0, &GetCascadeSubmenuItem, true},
        {"the leader, mode 1", true, 1, &GetCascadeSubmenuItem, true},
        {"a member, mode 1", false, 1, &GetSubmenuStyleItem, false},
        {"a member, an unknown mode shows mode 0", false, 7, &GetSubmenuStyleItem, false},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        PartyName kOwn{};
        std::memcpy(kOwn.data(), PlayerCharData::Get().GetName(), kOwn.size());
        PartyInfo::Get().SetLeader(k.bLeader ? kOwn : kMate);
        ASSERT_EQ(PartyInfo::Get().IsPlayerLeader(), k.bLeader);
        PartyInfo::Get().SetPartySetting(k.uiMode);
        m_upGame->Action().ShowCharacterMenu("Hero");
        const StackPanelWin* pkPanel = m_upGame->Action().GetPopupMenuPanel();
        ASSERT_EQ(MenuCommands(), (std::vector<uint32_t>{5u, 0u, 1013u}));
        auto* pkLoot = dynamic_cast<PopupSubmenuItem*>(pkPanel->GetEntry(1));
        ASSERT_NE(pkLoot, nullptr);
        EXPECT_EQ(pkLoot, k.pfnEntry(k.uiMode == 1 ? 1 : 0));
        EXPECT_EQ(pkLoot->GetSubmenu() != nullptr, k.bChoice);
    }
}

TEST_F(GameMouseTargetTest, TheLeadersMenuForAMemberInTheGameAddsTheSecondLeaderEntry)
{
    PartyName kName{};
    std::memcpy(kName.data(), "Hero", 4);
    PartyInfo::Get().AddMember(kName);
    std::memcpy(kName.data(), "Mate", 4);
    PartyInfo::Get().AddMember(kName);
    ASSERT_TRUE(PartyInfo::Get().IsPlayerLeader());
    PartyMember* pkMate = PartyInfo::Get().FindMember(kName);
    ASSERT_NE(pkMate, nullptr);
    // Mate is not in view: kick, whisper and the party entry; in the game also entry 4.
    pkMate->ucDovera = 1;
    m_upGame->Action().ShowCharacterMenu("Mate");
    EXPECT_EQ(MenuCommands(), (std::vector<uint32_t>{3u, 4u, 7u, 1013u}));
    pkMate->ucDovera = 0;
    m_upGame->Action().ShowCharacterMenu("Mate");
    EXPECT_EQ(MenuCommands(), (std::vector<uint32_t>{3u, 7u, 1013u}));
}

TEST_F(GameMouseTargetTest, TheCharacterMenuFollowsMetamorphosisTheDiceGameAndTheTournament)
{
    bool bDiceJoined = false;
    GetGameSeams().kOperation = [&bDiceJoined](GameFrameWork*, GameOperation eOperation, uintptr_t, uintptr_t) {
        return eOperation == GameOperation::kDiceGameJoined && bDiceJoined;
    };
    // The guild tournament's information says whether a match runs.
    ASSERT_NE(CreateGuildTournamentMode(m_upGame.get()), nullptr);
    GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    ASSERT_NE(pkInfo, nullptr);
    // Monster 3 is of kind 17 (MobInfo byte 99).
    TableTestFolder kFolder;
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(3).PutZeros(97).PutU32(17).PutZeros(5)));
    ASSERT_TRUE(kMobs.WriteFile(kFolder.Path("MobInfo.qzt").c_str()));
    MobInfoTable::Release();
    ASSERT_TRUE(MobInfoTable::Load(kFolder.Path("MobInfo.qzt").c_str()));
    struct Case
    {
        const char* pcName;
        bool bMetamorphosed;
        bool bDiceJoined;
        bool bMatch;
        std::vector<uint32_t> kCommands;  // 0 is the name entry
    } akCases[] = {
        {"plain: name, trade, invitation, whisper, follow", false, false, false, {0, 1, 2, 7, 6}},
        {"a running match adds the challenge after trade", false, false, true, {0, 1, 10, 2, 7, 6}},
        {"in the dice game: no trade or party entries", false, true, true, {0, 7, 6}},
        {"metamorphosed: its entry comes first", true, false, false, {8, 0, 1, 2, 7, 6}},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        bDiceJoined = k.bDiceJoined;
        pkInfo->SetMatchState(k.bMatch ? 2 : 0);
        // A player turned into a monster keeps its class and takes the monster's id and rows; the
        // own character counts as metamorphosed in a monster of kind 17.
        const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2)), 0, 0, 0};
        g_PKMAINCHAR->GetModel().SetBaseAppearance(aucShape);
        g_PKMAINCHAR->SetMobRows(k.bMetamorphosed ? 3 : 0xFFFF);
        ASSERT_EQ(g_PKMAINCHAR->IsMetamorphosed(), k.bMetamorphosed);
        m_upGame->Action().ShowCharacterMenu("Other");
        EXPECT_EQ(MenuCommands(), k.kCommands);
    }
    g_PKMAINCHAR->SetMobRows(0xFFFF);
    MobInfoTable::Release();
    ReleaseGuildTournamentMode();
}

TEST_F(GameMouseTargetTest, ACharacterWithinReachIsOfferedFollowingOneFartherThePromiseAndCancel)
{
    struct Case
    {
        const char* pcWhat;
        float fDistance;
        std::vector<uint32_t> kCommands;  // 0 is the name entry
    } akCases[] = {
        {"beside the own character", 0.0f, {0, 1, 2, 7, 6}},
        {"just within reach", 199.0f, {0, 1, 2, 7, 6}},
        {"just out of reach", 201.0f, {0, 1, 2, 7, 1005, 9}},
        {"far away", 5000.0f, {0, 1, 2, 7, 1005, 9}},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcWhat);
        PlaceOther(NiPoint3(k.fDistance * 0.6f, k.fDistance * 0.8f, 0.0f));
        m_upGame->Action().ShowCharacterMenu("Other");
        EXPECT_EQ(MenuCommands(), k.kCommands);
        EXPECT_TRUE(MenuOpen());
    }

    // The follow entry carries the character's name: choosing it follows that character.
    PlaceOther(NiPoint3(30.0f, 40.0f, 0.0f));
    m_upGame->Action().ShowCharacterMenu("Other");
    const StackPanelWin* pkPanel = m_upGame->Action().GetPopupMenuPanel();
    ASSERT_EQ(pkPanel->GetEntryCount(), 5u);
    auto* pkFollow = dynamic_cast<PopupMenuItem*>(pkPanel->GetEntry(4));
    ASSERT_NE(pkFollow, nullptr);
    // No "stick" row in the test's action table: the entry's own label.
    EXPECT_STREQ(pkFollow->GetLabel()->GetText(), "Stick");
    EXPECT_EQ(m_upGame->Action().GetFollowTarget(), nullptr);
    pkFollow->OnClick();
    EXPECT_EQ(m_upGame->Action().GetFollowTarget(), m_pkPlayer);
    EXPECT_FALSE(MenuOpen());
}

TEST_F(GameMouseTargetTest, TheCursorShowsWhatLiesUnderIt)
{
    Char* pkMob = new Char();
    pkMob->SetHandle(9);
    pkMob->SetName("Wolf");
    CharMgr::Get().Register(pkMob, false);
    struct Case
    {
        const char* pcWhat;
        int32_t iObject;
        Char* pkChar;
        int32_t iCursor;
    } akCases[] = {
        {"nothing", 0, nullptr, 0},
        {"an item on the ground", 3, nullptr, 2},
        {"a player", 1, m_pkPlayer, 0},
    };
    for (const Case& k : akCases)
    {
        m_iObjectUnderCursor = k.iObject;
        m_pkUnderCursor = k.pkChar;
        m_usItemUnderCursor = 44;
        SetCursorKind(9);
        Frame(false);
        EXPECT_EQ(GetCursorKind(), k.iCursor) << k.pcWhat;
        EXPECT_EQ(GameMouseState::Get().usHoveredItem, k.iObject == 3 ? 44 : 0) << k.pcWhat;
        // The character under the cursor is kept for its name plate.
        EXPECT_EQ(CharMgr::Get().GetCursorChar(), k.iObject == 1 ? k.pkChar : nullptr) << k.pcWhat;
    }
    // While the own character is turned into a monster (MobInfo kind 17) it acts on no one: a
    // player under the cursor shows the no-action cursor.
    TableTestFolder kFolder;
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(3).PutZeros(97).PutU32(17).PutZeros(5)));
    ASSERT_TRUE(kMobs.WriteFile(kFolder.Path("MobInfo.qzt").c_str()));
    MobInfoTable::Release();
    ASSERT_TRUE(MobInfoTable::Load(kFolder.Path("MobInfo.qzt").c_str()));
    const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2)), 0, 0, 0};
    g_PKMAINCHAR->GetModel().SetBaseAppearance(aucShape);
    g_PKMAINCHAR->SetMobRows(3);
    ASSERT_TRUE(g_PKMAINCHAR->IsMetamorphosed());
    m_iObjectUnderCursor = 1;
    m_pkUnderCursor = m_pkPlayer;
    Frame(false);
    EXPECT_EQ(GetCursorKind(), 6);
    g_PKMAINCHAR->SetMobRows(0xFFFF);
    MobInfoTable::Release();
    Frame(false);
    EXPECT_EQ(GetCursorKind(), 0) << "back to acting on the player";

    // Repair-kit targeting shows its own cursor and Escape cancels it.
    GameMouseState::Get().iRepairMode = GameMouseState::kRepairChoosing;
    Frame(false);
    EXPECT_EQ(GetCursorKind(), 12);
    EXPECT_EQ(GameMouseState::Get().iRepairMode, GameMouseState::kRepairChoosing);
    m_spKeyboard->KeyDown(1);
    Frame(false);
    m_spKeyboard->KeyUp(1);
    EXPECT_EQ(GameMouseState::Get().iRepairMode, GameMouseState::kRepairCancelled);
}

TEST_F(GameMouseTargetTest, TheChatAndBuffWindowsResizeBandsShowTheSideAndCornerCursors)
{
    // The windows built from the sample scenes.
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(statessets::CopySampleWindowScenes(os::ResolvePath(GetProgramDir())));
    ASSERT_TRUE(statessets::CopySampleHudScenes(os::ResolvePath(GetProgramDir())));
    RegisterBuiltGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    GameWindows& w = m_upGame->GetWindows();
    auto* pkChat = dynamic_cast<ChatPanelWin*>(w.m_pkChatDisplayWin);
    auto* pkBuffs = dynamic_cast<StatusbuffWin*>(w.m_pkStatusbuffWin);
    ASSERT_NE(pkChat, nullptr);
    ASSERT_NE(pkBuffs, nullptr);
    UiWindowManager::Get().OpenWindow(pkChat);
    UiWindowManager::Get().OpenWindow(pkBuffs);
    pkChat->SetVisible(true);
    pkBuffs->SetVisible(true);
    struct Case
    {
        const char* pcWhat;
        PgWinSizableFrame* pkFrame;
        int32_t iDX;  // from the frame's left border (-1: its right one)
        int32_t iDY;  // from its top border (-1: its bottom one)
        int32_t iCursor;
    } akCases[] = {
        {"chat panel, left side", pkChat->GetBackground(), 0, 20, 2},
        {"chat panel, bottom side", pkChat->GetBackground(), 30, -1, 2},
        {"chat panel, top left corner", pkChat->GetBackground(), 0, 0, 3},
        {"buff box, right side", pkBuffs->GetResizeBox(), -1, 15, 2},
        {"buff box, bottom right corner", pkBuffs->GetResizeBox(), -1, -1, 3},
    };
    pkBuffs->GetResizeBox()->SetVisible(true);
    pkBuffs->GetResizeBox()->SetSize(120, 60);
    for (const Case& k : akCases)
    {
        ASSERT_NE(k.pkFrame, nullptr) << k.pcWhat;
        ASSERT_TRUE(k.pkFrame->IsVisible()) << k.pcWhat;
        int32_t iX = 0;
        int32_t iY = 0;
        k.pkFrame->GetScreenPosition(iX, iY);
        UiWindowManager::Get().SetPointer(k.iDX < 0 ? iX + k.pkFrame->GetWidth() : iX + k.iDX,
                                          k.iDY < 0 ? iY + k.pkFrame->GetHeight() : iY + k.iDY);
        SetCursorKind(9);
        Frame(false);
        EXPECT_EQ(GetCursorKind(), k.iCursor) << k.pcWhat;
    }
    // Inside the chat panel, off its bands, the window's own cursor stays.
    int32_t iX = 0;
    int32_t iY = 0;
    pkChat->GetBackground()->GetScreenPosition(iX, iY);
    UiWindowManager::Get().SetPointer(iX + pkChat->GetBackground()->GetWidth() / 2,
                                      iY + pkChat->GetBackground()->GetHeight() / 2);
    SetCursorKind(9);
    Frame(false);
    EXPECT_EQ(GetCursorKind(), 9);
    // A hidden resize box, or one of a closed window, offers no band.
    pkBuffs->GetResizeBox()->GetScreenPosition(iX, iY);
    pkBuffs->GetResizeBox()->SetVisible(false);
    UiWindowManager::Get().SetPointer(iX, iY);
    SetCursorKind(9);
    Frame(false);
    EXPECT_NE(GetCursorKind(), 3) << "the box's corner is hidden (the chat panel's band may lie there)";
    UiWindowManager::Get().CloseWindow(pkChat);
    SetCursorKind(9);
    Frame(false);
    EXPECT_NE(GetCursorKind(), 2);
    EXPECT_NE(GetCursorKind(), 3);
}

TEST_F(GameMouseTargetTest, TargetsAreToldToTheServerAndClearedOnce)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(statessets::ConnectGameSessions(kZone, kWorld));
    ASSERT_TRUE(m_upGame->TakeSessions());
    EXPECT_FALSE(m_upGame->Action().SelectTarget(nullptr));
    Char kNoHandle;
    kNoHandle.SetHandle(0xFFFF);
    EXPECT_FALSE(m_upGame->Action().SelectTarget(&kNoHandle));
    EXPECT_FALSE(m_upGame->Action().ClearTarget());
    EXPECT_TRUE(m_upGame->Action().SelectTarget(m_pkPlayer));
    EXPECT_TRUE(g_PKMAINCHAR->IsTarget(m_pkPlayer));
    EXPECT_TRUE(m_upGame->Action().ClearTarget());
    EXPECT_FALSE(m_upGame->Action().ClearTarget());
    EXPECT_EQ(g_PKMAINCHAR->GetTargetHandle(), 0xFFFF);
    // The pending invitation answered with the inviter's name and forgotten.
    PartyName kInviter{};
    std::memcpy(kInviter.data(), "Leader", 6);
    PartyInfo::Get().SetInvitation(kInviter, 1.0f);
    m_upGame->Social().AcceptPartyInvitation();
    EXPECT_FALSE(PartyInfo::Get().IsInvitationPending());
    // Walking becomes running.
    g_PKMAINCHAR->SetActMode(1);
    m_upGame->Action().ToggleWalkRun();
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 2);
    m_upGame->GetZoneSession()->Flush();
    m_upGame->GetWorldSession()->Flush();
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return DecodeClientFrames(kZone.Received(), 0x0101).size() >= 3; }, 3000));
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return !DecodeClientFrames(kWorld.Received(), 0x0202).empty(); }, 3000));
    const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
    ASSERT_EQ(kFrames.size(), 3u);
    // (9, 1) with the handle 7, then (9, 8) without body, then (8, 8) with mode 2.
    EXPECT_EQ(kFrames[0], (std::vector<uint8_t>{1, 9 << 2, 7, 0}));
    EXPECT_EQ(kFrames[1], (std::vector<uint8_t>{8, 9 << 2}));
    EXPECT_EQ(kFrames[2], (std::vector<uint8_t>{8, 8 << 2, 2}));
    // (14, 4) to the world manager with the 16-byte name field.
    const auto kWorldFrames = DecodeClientFrames(kWorld.Received(), 0x0202);
    ASSERT_EQ(kWorldFrames.size(), 1u);
    std::vector<uint8_t> kAccept = {4, 14 << 2, 'L', 'e', 'a', 'd', 'e', 'r'};
    kAccept.resize(2 + 16, 0);
    EXPECT_EQ(kWorldFrames[0], kAccept);
}

TEST_F(GameMouseTargetTest, TheGamesKeyBindingsPostTheirCommandsToTheStateOncePerPress)
{
    KeyBindingList* pkBindings = m_upGame->QuickSlots().GetKeyBindings();
    ASSERT_NE(pkBindings, nullptr);
    EXPECT_EQ(pkBindings->GetTarget(), m_upGame.get());
    // Command 12 (the inventory) on a key's press, command 27 (Escape) on another key's release.
    constexpr int32_t kInventoryKey = 23;
    constexpr int32_t kEscapeKey = 1;
    pkBindings->SetBinding(12, kInventoryKey, 0, 0, 0);
    pkBindings->SetBinding(27, kEscapeKey, 1, 0, 0);
    const auto FrameWithKeys = [&] {
        UiWindowManager::Get().UpdateInput(true);
        m_upGame->Action().UpdateGameLogic(m_fTime += 0.016f);
        m_spKeyboard->SaveState();
    };
    m_spKeyboard->SaveState();
    FrameWithKeys();
    EXPECT_EQ(m_upGame->GetPendingMessageCount(), 0);
    m_spKeyboard->KeyDown(kInventoryKey);
    m_spKeyboard->KeyDown(kEscapeKey);
    FrameWithKeys();
    EXPECT_EQ(m_upGame->GetPendingMessageCount(), 1);
    // Held: the press does not fire again; released: the release binding fires.
    FrameWithKeys();
    EXPECT_EQ(m_upGame->GetPendingMessageCount(), 1);
    m_spKeyboard->KeyUp(kEscapeKey);
    FrameWithKeys();
    EXPECT_EQ(m_upGame->GetPendingMessageCount(), 2);
}

// One left click on an NPC that is already the target and within talking reach, held down over
// several frames as a hand holds it, talks to it once: the zone hears one (8, 10) with its handle.
TEST_F(GameMouseTargetTest, OneClickOnTheTargetedNpcWithinReachTalksToItOnce)
{
    InstallGameStateReceivers();
    LoopbackPeer kZone;
    ASSERT_TRUE(statessets::ConnectZoneSession(kZone));
    ASSERT_TRUE(m_upGame->TakeSessions());

    Char* pkNpc = new Char();
    pkNpc->SetKind(4);
    pkNpc->SetHandle(0x4003);
    CharMgr::Get().Register(pkNpc, false);
    ASSERT_TRUE(pkNpc->IsNpc());
    g_PKMAINCHAR->PlaceAt(NiPoint3(0.0f, 0.0f, 0.0f), Char::kNoDirection);
    g_PKMAINCHAR->SetDestinationHere(NiPoint3(0.0f, 0.0f, 0.0f));
    pkNpc->PlaceAt(NiPoint3(60.0f, 0.0f, 0.0f), Char::kNoDirection);
    ASSERT_TRUE(g_PKMAINCHAR->SelectTarget(pkNpc));
    m_pkUnderCursor = pkNpc;
    m_iObjectUnderCursor = 1;
    GetGameSeams().kPickUnderCursor = [pkNpc](GameFrameWork*, GameHit& rkHit) {
        rkHit = GameHit();
        rkHit.iKind = 1;
        rkHit.pkChar = pkNpc;
        return true;
    };

    // The frames as the game runs them: the input read, the game logic, then the action.
    auto RunFrame = [this](bool bLeftDown) {
        m_spMovingMouse->SaveState();
        const bool bWasDown = m_spMovingMouse->GetButton(0).m_ucDown != 0;
        if (bLeftDown && !bWasDown)
            m_spMovingMouse->PressButton(0);
        else if (!bLeftDown && bWasDown)
            m_spMovingMouse->ClearButton(0);
        m_spMovingMouse->Move(0, 0, 0);
        m_fTime += 0.016f;
        UiWindowManager::Get().UpdateInput(true);
        m_upGame->Action().UpdateGameLogic(m_fTime);
        m_upGame->Action().UpdateAction(m_fTime);
    };
    // The button up first (the world takes presses made in it), then one click held four frames.
    // Each group of frames ends with a walk/run switch (8, 8): once the zone has it, everything
    // sent before it has arrived.
    auto Received = [&](const std::vector<uint8_t>& rkMarker) {
        m_upGame->Action().ToggleWalkRun();
        m_upGame->GetZoneSession()->Flush();
        EXPECT_TRUE(LoopbackPeer::WaitFor(
            [&] {
                const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
                return std::find(kFrames.begin(), kFrames.end(), rkMarker) != kFrames.end();
            },
            3000));
        return DecodeClientFrames(kZone.Received(), 0x0101);
    };
    const std::vector<uint8_t> kTalk = {10, 8 << 2, 0x03, 0x40};
    g_PKMAINCHAR->SetActMode(1);
    // The button up first (the world takes presses made in it), then one click held four frames.
    RunFrame(false);
    for (bool bDown : {true, true, true, true, false, false, false})
        RunFrame(bDown);
    auto kFrames = Received(std::vector<uint8_t>{8, 8 << 2, 2});
    EXPECT_EQ(std::count(kFrames.begin(), kFrames.end(), kTalk), 1);
    // The click stays a click: the next one talks again.
    for (bool bDown : {true, true, false, false})
        RunFrame(bDown);
    kFrames = Received(std::vector<uint8_t>{8, 8 << 2, 1});
    EXPECT_EQ(std::count(kFrames.begin(), kFrames.end(), kTalk), 2);
}

TEST_F(GameMouseTargetTest, AClickOnAPlayerKeepingAStoreWithinReachAsksForItsGoods)
{
    LoopbackPeer kZone;
    ASSERT_TRUE(statessets::ConnectZoneSession(kZone));
    ASSERT_TRUE(m_upGame->TakeSessions());
    g_PKMAINCHAR->PlaceAt(NiPoint3(0.0f, 0.0f, 0.0f), Char::kNoDirection);
    g_PKMAINCHAR->SetActMode(1);

    // Each case clicks the player once (it becomes the target) and clears the target again.
    const struct
    {
        const char* pcWhat;
        uint8_t ucPlayerMode;
        uint8_t ucOwnMode;
        float fDistance;
        bool bVisits;
    } akCases[] = {
        {"a store within reach", 5, 1, 149.0f, true},
        {"a store at the reach itself", 5, 1, 150.0f, false},
        {"a player without a store", 1, 1, 60.0f, false},
        {"the own character keeping a store", 5, 5, 60.0f, false},
        {"the own character at rest", 5, 4, 60.0f, false},
    };
    size_t uiVisits = 0;
    for (const auto& kCase : akCases)
    {
        m_pkPlayer->SetActMode(kCase.ucPlayerMode);
        g_PKMAINCHAR->SetActMode(kCase.ucOwnMode);
        PlaceOther(NiPoint3(0.0f, kCase.fDistance, 0.0f));
        m_upGame->Action().OnCharacterClicked(m_pkPlayer);
        EXPECT_TRUE(g_PKMAINCHAR->IsTarget(m_pkPlayer) || kCase.ucOwnMode != 1) << kCase.pcWhat;
        m_upGame->Action().ClearTarget();
        uiVisits += kCase.bVisits ? 1 : 0;
    }
    // The marker (8, 8) last: everything sent before it has arrived.
    g_PKMAINCHAR->SetActMode(1);
    m_upGame->Action().ToggleWalkRun();
    m_upGame->GetZoneSession()->Flush();
    const std::vector<uint8_t> kMarker = {8, 8 << 2, 2};
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
            return std::find(kFrames.begin(), kFrames.end(), kMarker) != kFrames.end();
        },
        3000));
    const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
    // (26, 7) with the player's handle 7, once: only the store within reach.
    const std::vector<uint8_t> kVisit = {7, 26 << 2, 7, 0};
    EXPECT_EQ(static_cast<size_t>(std::count(kFrames.begin(), kFrames.end(), kVisit)), uiVisits);
}

TEST_F(GameMouseTargetTest, TheServersTargetMessagesClickAndInteractWithTheCharacterOfTheirHandle)
{
    const auto Handle = [this](int (GameBattle::*pfnHandler)(ByteReader&), std::vector<uint8_t> kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        (m_upGame->Battle().*pfnHandler)(kReader);
    };
    // (9, 77) with the other's handle: as a click on it, which makes it the target.
    Handle(&GameBattle::On_NC_BAT_TARGET_CMD, {7, 0});
    EXPECT_TRUE(g_PKMAINCHAR->IsTarget(m_pkPlayer));
    // 0xFFFF clears the target; an unknown handle or a short message changes nothing.
    Handle(&GameBattle::On_NC_BAT_TARGET_CMD, {0xFF, 0xFF});
    EXPECT_EQ(g_PKMAINCHAR->GetTargetHandle(), 0xFFFF);
    Handle(&GameBattle::On_NC_BAT_TARGET_CMD, {99, 0});
    Handle(&GameBattle::On_NC_BAT_TARGET_CMD, {7});
    EXPECT_EQ(g_PKMAINCHAR->GetTargetHandle(), 0xFFFF);
    // (9, 63): the game interacts with the character, which selects it.
    Handle(&GameBattle::On_NC_BAT_TARGETSELECT_CMD, {7, 0});
    EXPECT_TRUE(g_PKMAINCHAR->IsTarget(m_pkPlayer));
    Handle(&GameBattle::On_NC_BAT_TARGETSELECT_CMD, {99, 0});
    EXPECT_TRUE(g_PKMAINCHAR->IsTarget(m_pkPlayer));
}

TEST_F(GameMouseTargetTest, ClicksOnCharactersDoNothingUnderAbnormalState61)
{
    // AbState row 30 is of state index 61.
    TableTestFolder kFolder;
    DataTableWriter kStates(AbStateTable::kLayoutId);
    ASSERT_TRUE(kStates.AddRow(TableRowBuilder().PutU16(30).PutText("Bound", 32).PutU32(61).PutZeros(210)));
    ASSERT_TRUE(kStates.WriteFile(kFolder.Path(AbStateTable::kFileName).c_str()));
    AbStateTable::Release();
    ASSERT_TRUE(AbStateTable::Load(kFolder.Path(AbStateTable::kFileName).c_str()));
    ASSERT_TRUE(g_PKMAINCHAR->AddAbStateRecord(30, -1.0f, true));
    ASSERT_TRUE(g_PKMAINCHAR->HasAbStateOfKind(61));
    m_upGame->Action().OnCharacterClicked(m_pkPlayer);
    EXPECT_FALSE(g_PKMAINCHAR->IsTarget(m_pkPlayer)) << "the click did nothing";
    g_PKMAINCHAR->RemoveAbStateRecord(30, true);
    m_upGame->Action().OnCharacterClicked(m_pkPlayer);
    EXPECT_TRUE(g_PKMAINCHAR->IsTarget(m_pkPlayer)) << "without the state the click selects the player";
    AbStateTable::Release();
}

TEST_F(GameMouseTargetTest, ARightClickOnAnNpcSelectsItAndGoesToGreetItWithoutAMenu)
{
    // Monster 5 of the MobInfo table, shown as an NPC (kind 4).
    TableTestFolder kFolder;
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(5).PutZeros(97).PutU32(0).PutZeros(5)));
    ASSERT_TRUE(kMobs.WriteFile(kFolder.Path("MobInfo.qzt").c_str()));
    MobInfoTable::Release();
    ASSERT_TRUE(MobInfoTable::Load(kFolder.Path("MobInfo.qzt").c_str()));
    Char* pkNpc = new Char();
    ASSERT_TRUE(pkNpc->InitFromMobId(5, 0x4003));
    pkNpc->SetKind(4);
    CharMgr::Get().Register(pkNpc, false);
    ASSERT_TRUE(pkNpc->IsNpc() && pkNpc->IsMob());
    g_PKMAINCHAR->SetActMode(1);
    g_PKMAINCHAR->ClearActivity();
    m_upGame->Action().OnCharacterRightClicked(pkNpc);
    EXPECT_TRUE(g_PKMAINCHAR->IsTarget(pkNpc));
    EXPECT_EQ(g_PKMAINCHAR->GetActivity(), 2) << "the approach that ends in the greeting talk";
    EXPECT_FALSE(MenuOpen());
    // A player: selected and its menu, no approach.
    g_PKMAINCHAR->ClearActivity();
    m_upGame->Action().OnCharacterRightClicked(m_pkPlayer);
    EXPECT_TRUE(g_PKMAINCHAR->IsTarget(m_pkPlayer));
    EXPECT_EQ(g_PKMAINCHAR->GetActivity(), 0);
    EXPECT_TRUE(MenuOpen());
    MobInfoTable::Release();
}

TEST_F(GameMouseTargetTest, BothButtonsHeldPressForwardAndEndAutoRun)
{
    GamePointerState& rkPointer = m_upGame->Action().GetPointerState();
    auto LogicFrame = [&](bool bLeft, bool bRight) {
        m_spMovingMouse->SaveState();
        for (uint32_t b : {0u, 1u})
        {
            const bool bDown = b == 0 ? bLeft : bRight;
            const bool bWas = m_spMovingMouse->GetButton(b).m_ucDown != 0;
            if (bDown && !bWas)
                m_spMovingMouse->PressButton(b);
            else if (!bDown && bWas)
                m_spMovingMouse->ClearButton(b);
        }
        std::memset(rkPointer.aucDirections, 0, sizeof(rkPointer.aucDirections));
        UiWindowManager::Get().UpdateInput(true);
        m_upGame->Action().UpdateGameLogic(m_fTime += 0.016f);
    };
    struct Case
    {
        const char* pcName;
        bool bLeft, bRight;
        uint8_t ucForward;
    };
    const Case kCases[] = {
        {"left alone", true, false, 0},
        {"right alone", false, true, 0},
        {"both", true, true, 1},
        {"both, still held", true, true, 1},
        {"none", false, false, 0},
    };
    for (const Case& k : kCases)
    {
        LogicFrame(k.bLeft, k.bRight);
        EXPECT_EQ(rkPointer.aucDirections[GamePointerState::kForward], k.ucForward) << k.pcName;
    }
    // Auto-run gives way to both buttons.
    rkPointer.ucAutoRun = 1;
    LogicFrame(true, true);
    EXPECT_EQ(rkPointer.ucAutoRun, 0);
    EXPECT_EQ(rkPointer.aucDirections[GamePointerState::kForward], 1);
    // A stunned character does not run by them.
    LogicFrame(false, false);
    g_PKMAINCHAR->SetImmobileStateCount(1);
    LogicFrame(true, true);
    EXPECT_EQ(rkPointer.aucDirections[GamePointerState::kForward], 0);
    g_PKMAINCHAR->SetImmobileStateCount(0);
    LogicFrame(false, false);
}

TEST_F(GameMouseTargetTest, AClickOnAnNpcTheZoneServesItselfIsToldToTheZoneOnAMapWithAMapInfoRow)
{
    LoopbackPeer kZone;
    ASSERT_TRUE(statessets::ConnectZoneSession(kZone));
    ASSERT_TRUE(m_upGame->TakeSessions());
    // Monster 5 is of MobInfo kind 15, monster 6 of kind 4; the map "Town" has a MapInfo row.
    TableTestFolder kFolder;
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(5).PutZeros(97).PutU32(15).PutZeros(5)));
    ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(6).PutZeros(97).PutU32(4).PutZeros(5)));
    ASSERT_TRUE(kMobs.WriteFile(kFolder.Path("MobInfo.qzt").c_str()));
    MobInfoTable::Release();
    ASSERT_TRUE(MobInfoTable::Load(kFolder.Path("MobInfo.qzt").c_str()));
    DataTableWriter kMaps(MapInfoTable::kLayoutId);
    std::vector<uint8_t> kMap(MapInfoTable::kMinRowLength, 0);
    kMap[0] = 1;
    std::memcpy(kMap.data() + 2, "Town", 4);
    ASSERT_TRUE(kMaps.AddRow(kMap.data(), kMap.size()));
    ASSERT_TRUE(kMaps.WriteFile(kFolder.Path("MapInfo.qzt").c_str()));
    MapInfoTable::Release();
    ASSERT_TRUE(MapInfoTable::Load(kFolder.Path("MapInfo.qzt").c_str()));
    ASSERT_TRUE(WorldMap::Get().Initialize(64.0f, 64.0f));

    struct Case
    {
        const char* pcName;
        uint16_t usMobId;
        const char* pcMap;
        bool bTold;
    };
    const Case kCases[] = {
        {"kind 15 on a map with a row", 5, "Town", true},
        {"kind 15 on a map without a row", 5, "Wilds", false},
        {"another kind", 6, "Town", false},
    };
    uint16_t usHandle = 0x4010;
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.pcName);
        WorldMap::Get().SetMapName(k.pcMap);
        Char* pkNpc = new Char();
        ASSERT_TRUE(pkNpc->InitFromMobId(k.usMobId, ++usHandle));
        pkNpc->SetKind(4);
        CharMgr::Get().Register(pkNpc, false);
        m_upGame->Action().OnCharacterClicked(pkNpc);
        // A walk/run switch (8/8) after it: once the zone has that, the click's frames have come.
        m_upGame->Action().ToggleWalkRun();
        m_upGame->GetZoneSession()->Flush();
        const std::vector<uint8_t> kTold = {202, 29 << 2, static_cast<uint8_t>(usHandle), static_cast<uint8_t>(usHandle >> 8)};
        size_t uiSwitches = 0;
        ASSERT_TRUE(LoopbackPeer::WaitFor(
            [&] {
                const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
                uiSwitches = static_cast<size_t>(std::count_if(kFrames.begin(), kFrames.end(), [](const auto& kFrame) {
                    return kFrame.size() >= 2 && kFrame[0] == 8 && kFrame[1] == (8 << 2);
                }));
                return uiSwitches >= static_cast<size_t>(&k - kCases + 1);
            },
            3000));
        const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
        EXPECT_EQ(std::count(kFrames.begin(), kFrames.end(), kTold), k.bTold ? 1 : 0);
    }
    WorldMap::Get().Shutdown();
    MapInfoTable::Release();
    MobInfoTable::Release();
}

// The rules of selecting and attacking: a map that refuses targets keeps the server untold; the
// own character is no target inside a mini-house; a store owner far away is walked up to, at a
// walk; an own character keeping a store attacks nobody; attacking ends following.
TEST_F(GameMouseTargetTest, SelectingAndAttackingFollowTheRefusalTheHouseTheStoresAndFollowing)
{
    LoopbackPeer kZone;
    ASSERT_TRUE(statessets::ConnectZoneSession(kZone));
    ASSERT_TRUE(m_upGame->TakeSessions());
    MainChar* pkMain = g_PKMAINCHAR;
    pkMain->PlaceAt(NiPoint3(0.0f, 0.0f, 0.0f), Char::kNoDirection);
    pkMain->SetActMode(1);

    // Map modes 3 to 6 refuse a target: false, no target and nothing told.
    g_iMapMode = 3;
    EXPECT_FALSE(m_upGame->Action().SelectTarget(m_pkPlayer));
    g_iMapMode = 0;
    EXPECT_EQ(pkMain->GetTargetHandle(), 0xFFFF);
    // Inside a mini-house the self-target key does nothing; outside it targets oneself.
    InstallGameStateReceivers();
    WorldMap::Get().miniHouseMode = 1;
    m_upGame->PostFrameWorkMessage(28, 0, 0);
    m_upGame->ProcessMessages();
    WorldMap::Get().miniHouseMode = 0;
    EXPECT_EQ(pkMain->GetTargetHandle(), 0xFFFF);
    m_upGame->PostFrameWorkMessage(28, 0, 0);
    m_upGame->ProcessMessages();
    EXPECT_EQ(pkMain->GetTargetHandle(), 1);
    m_upGame->Action().ClearTarget();

    // A store owner 600 units away: selecting it starts the walk toward it.
    m_pkPlayer->SetActMode(5);
    PlaceOther(NiPoint3(0.0f, 600.0f, 0.0f));
    pkMain->ClearActivity();
    m_upGame->Action().InteractWithCharacter(m_pkPlayer);
    EXPECT_TRUE(pkMain->IsTarget(m_pkPlayer));
    EXPECT_EQ(pkMain->GetActivity(), 2);
    // Attacking it: a running character walks ((8, 8) with 1) toward it.
    pkMain->ClearActivity();
    pkMain->SetActMode(2);
    m_upGame->Action().AttackCharacter(m_pkPlayer);
    EXPECT_EQ(pkMain->GetActMode(), 1);
    EXPECT_EQ(pkMain->GetActivity(), 2);
    // An own character keeping a store attacks nobody.
    pkMain->ClearActivity();
    pkMain->SetActMode(5);
    m_upGame->Action().AttackCharacter(m_pkPlayer);
    EXPECT_EQ(pkMain->GetActivity(), 0);
    pkMain->SetActMode(1);
    // Following the player, then attacking: following ends.
    m_pkPlayer->SetActMode(1);
    m_upGame->Action().FollowCharacter(m_pkPlayer, false);
    ASSERT_EQ(m_upGame->Action().GetFollowTarget(), m_pkPlayer);
    m_upGame->Action().AttackCharacter(m_pkPlayer);
    EXPECT_EQ(m_upGame->Action().GetFollowTarget(), nullptr);

    // The marker (8, 8) with 2 last: everything sent before it has arrived.
    m_upGame->Action().ToggleWalkRun();
    m_upGame->GetZoneSession()->Flush();
    const std::vector<uint8_t> kMarker = {8, 8 << 2, 2};
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
            return std::find(kFrames.begin(), kFrames.end(), kMarker) != kFrames.end();
        },
        3000));
    const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
    // (9, 1) for the store owner and once for oneself (outside the house), and the walk switch
    // (8, 8) with 1.
    const std::vector<uint8_t> kSelectOther = {1, 9 << 2, 7, 0};
    const std::vector<uint8_t> kSelectSelf = {1, 9 << 2, 1, 0};
    const std::vector<uint8_t> kWalk = {8, 8 << 2, 1};
    EXPECT_EQ(std::count(kFrames.begin(), kFrames.end(), kSelectOther), 1);
    EXPECT_EQ(std::count(kFrames.begin(), kFrames.end(), kSelectSelf), 1);
    EXPECT_EQ(std::count(kFrames.begin(), kFrames.end(), kWalk), 1);
}

// The target window's name colour follows the guild map's owner test and the tournament's
// fighting state, as the game hands them over: a monster of the own guild is named white without
// a band; while a match runs any other monster is named red.
TEST_F(GameMouseTargetTest, TheTargetsNameColourFollowsTheGuildMapAndTheMatch)
{
    ASSERT_NE(CreateGuildTournamentMode(m_upGame.get()), nullptr);
    GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    ASSERT_NE(pkInfo, nullptr);
    // Monster 4 at level 20 (MobInfo byte 66), an ordinary kind.
    TableTestFolder kFolder;
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(4).PutText("Golem", 32).PutText("Golem", 32).PutU32(20).PutZeros(108 - 70)));
    ASSERT_TRUE(kMobs.WriteFile(kFolder.Path("MobInfo.qzt").c_str()));
    MobInfoTable::Release();
    ASSERT_TRUE(MobInfoTable::Load(kFolder.Path("MobInfo.qzt").c_str()));
    g_PKMAINCHAR->SetGuildId(77);
    Char* pkOwn = new Char();
    ASSERT_TRUE(pkOwn->InitFromMobId(4, 22));
    CharMgr::Get().Register(pkOwn, false);
    Char* pkWild = new Char();
    ASSERT_TRUE(pkWild->InitFromMobId(4, 23));
    CharMgr::Get().Register(pkWild, false);
    GetGuildMapSingleton()->Set(22, 77);
    GetGuildMapSingleton()->Set(23, 0);
    struct Case
    {
        const char* pcName;
        Char* pkTarget;
        bool bMatch;
        uint8_t aucColour[3];
        bool bBand;
    } const akCases[] = {
        {"own guild's monster", pkOwn, false, {255, 255, 255}, false},
        {"own guild's monster in a match", pkOwn, true, {255, 255, 255}, false},
        {"another monster in a match", pkWild, true, {255, 0, 0}, false},
        {"another monster, no match", pkWild, false, {0, 0, 0}, true},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        pkInfo->SetMatchState(k.bMatch ? 2 : 0);
        ASSERT_TRUE(g_PKMAINCHAR->SelectTarget(k.pkTarget));
        TargetFacts kFacts;
        ASSERT_TRUE(m_upGame->Hud().GetTargetFacts(kFacts));
        const NameLook kLook = GetTargetNameLook(kFacts, PlayerCharData::Get().GetLevel());
        if (k.bBand)
        {
            EXPECT_NE(kLook.eBand, LevelBand::None) << "the level band's colour";
            continue;
        }
        EXPECT_EQ(kLook.ucR, k.aucColour[0]);
        EXPECT_EQ(kLook.ucG, k.aucColour[1]);
        EXPECT_EQ(kLook.ucB, k.aucColour[2]);
        EXPECT_EQ(kLook.eBand, LevelBand::None);
    }
    g_PKMAINCHAR->SelectTarget(nullptr);
    ReleaseGuildMap();
    MobInfoTable::Release();
    ReleaseGuildTournamentMode();
}

// Page Down and Page Up zoom the camera by 70 in every frame they are held (Page Down first when
// both are); the wheel zooms by its delta only while the pointer is over no window.
TEST_F(GameMouseTargetTest, TheZoomKeysRepeatEveryFrameAndTheWheelZoomsOnlyOverTheWorld)
{
    WorldMap& rkWorld = WorldMap::Get();
    const bool bBuilt = rkWorld.IsInitialized();
    if (!bBuilt)
        ASSERT_TRUE(rkWorld.Initialize(800.0f, 600.0f));
    rkWorld.SetCameraZoomMin(0.0f);
    rkWorld.SetCameraZoomMax(10000.0f);
    // One unit of zoom moves the target distance by rate x distance = 0.001 x 300.
    constexpr float kStart = 300.0f;
    constexpr float kPerUnit = WorldMap::kStartZoomRate * kStart;
    const struct
    {
        const char* pcWhat;
        std::vector<uint32_t> kKeys;
        int iFrames;
        float fMoved;
    } akCases[] = {
        {"Page Up, ten frames", {122}, 10, -700.0f * kPerUnit},
        {"Page Down, three frames", {127}, 3, 210.0f * kPerUnit},
        {"both: Page Down", {122, 127}, 1, 70.0f * kPerUnit},
        {"no key", {}, 4, 0.0f},
    };
    for (const auto& k : akCases)
    {
        rkWorld.SetCameraDistance(kStart);
        for (uint32_t uiKey : k.kKeys)
            m_spKeyboard->KeyDown(uiKey);
        for (int i = 0; i < k.iFrames; ++i)
            Frame(false);
        for (uint32_t uiKey : k.kKeys)
            m_spKeyboard->KeyUp(uiKey);
        EXPECT_FLOAT_EQ(rkWorld.GetCameraTargetDistance(), kStart + k.fMoved) << k.pcWhat;
    }

    rkWorld.SetCameraDistance(kStart);
    Frame(false, 0, 0, 120);
    EXPECT_FLOAT_EQ(rkWorld.GetCameraTargetDistance(), kStart - 120.0f * kPerUnit) << "over the world";
    // A window under the pointer takes the wheel.
    NiRefPtr<PgWin> spWin = new PgWin();
    ASSERT_TRUE(spWin->Create(380, 280, 40, 40, nullptr, nullptr, 0));
    ASSERT_TRUE(UiWindowManager::Get().AddWindow(spWin.get()));
    UiWindowManager::Get().OpenWindow(spWin.get());
    rkWorld.SetCameraDistance(kStart);
    Frame(false, 0, 0, 120);
    EXPECT_TRUE(UiWindowManager::Get().IsPointerOverUi());
    EXPECT_FLOAT_EQ(rkWorld.GetCameraTargetDistance(), kStart) << "over a window";
    UiWindowManager::Get().DestroyWindow(spWin.get());

    rkWorld.SetCameraZoomMin(WorldMap::kStartZoomMin);
    rkWorld.SetCameraZoomMax(WorldMap::kStartZoomMax);
    if (!bBuilt)
        rkWorld.Shutdown();
}

// The quest book in the in-game state: the quest-script and give-up messages change the quest book
// and the quest targets, completing a quest reports its rewards, short messages are dropped, and
// the quest book's request goes out as 17/11 only between entering and leaving the world.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/GameQuestBook.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/QuestTestRecords.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/states/game/handlers/GameOverheadSeams.h"
#include "client/states/game/chat/GameChat.h"
#include "client/data/text/TextLookup.h"
#include "client/data/text/TextData2.h"
#include "client/protocol/GameRequests.h"
#include "platform/os/File.h"
#include "client/states/game/quests/GameQuestSeams.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "platform/os/ByteReader.h"
#include "client/states/tests/GameSessionPeers.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game_quest_tests
{
// Must stay below 256: the give-up messages in the tests list this constant as one byte followed
// by a zero high byte, and the brace initialiser of a uint8_t array rejects a constant that
// doesn't fit.
constexpr uint16_t kHunt = 7;
constexpr uint16_t kWolf = 70;

// Lays out a quest-script message by hand: quest id at bytes 0-1, kind at 2-5, value at 6-7, one
// extra byte at 8, multi-byte fields low byte first, the rest zero. ScriptMessage(7, 6, 7) gives
// 07 00 06 00 00 00 07 00 and eight zeros.
std::vector<uint8_t> ScriptMessage(uint16_t usQuest, int32_t iKind, uint16_t usValue, uint8_t ucByte = 0)
{
    std::vector<uint8_t> k(16, 0);
    k[0] = static_cast<uint8_t>(usQuest);
    k[1] = static_cast<uint8_t>(usQuest >> 8);
    // The kind is made unsigned before shifting, so a negative kind would also give its plain four
    // bytes. Kind 10 becomes 0A 00 00 00.
    for (int i = 0; i < 4; ++i)
        k[2 + i] = static_cast<uint8_t>(static_cast<uint32_t>(iKind) >> (8 * i));
    k[6] = static_cast<uint8_t>(usValue);
    k[7] = static_cast<uint8_t>(usValue >> 8);
    k[8] = ucByte;
    return k;
}

// Two quest books are in play here. Script() changes the fixture's own m_kBook, while hooks
// installed by InstallQuestTexts land on the book of GetQuestDatabaseObject(). A test has to look
// at the one its calls reach.
class GameQuestSeamsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        // The seams are reached through a global accessor, so handlers set by an earlier test
        // would still be installed. SetUp and TearDown both put empty ones back.
        GetGameSeams() = GameSeams();
        // The local record hides the constant of the same name for the rest of SetUp, hence the
        // qualified name in its constructor argument.
        QuestRecordBytes kHunt(game_quest_tests::kHunt);
        // Kill five wolves (objective 1; objective 0 is the NPC), money reward of group 1.
        kHunt.StartNpc(90).Target(0, 90, 0, 1).Target(1, kWolf, 1, 5).Put8(448, 1).Put8(449, 1).Put32(452, 1002003);
        // m_kBook was given the address of m_kData while that table was still empty. The record is
        // loaded in place here, before a message can make the book look up quest 7.
        ASSERT_TRUE(m_kData.LoadImage(BuildQuestFile({kHunt})));
        ASSERT_TRUE(m_kBook.Reserve(4));
        GameQuestBookHooks kHooks;
        kHooks.kSystemMessage = [this](const std::string& kText) { m_kLines.push_back(kText); };
        m_kBook.SetHooks(kHooks);
        DataTableWriter kCoordinates(MobCoordinateTable::kLayoutId);
        ASSERT_TRUE(kCoordinates.AddRow(TableRowBuilder().PutU16(0).PutU16(kWolf).PutZeros(40)));
        ASSERT_TRUE(kCoordinates.WriteFile(m_kFolder.Path("MobCoordinate.qzt").c_str()));
        // Releases what an earlier test may have loaded, so that the table holds just the wolf's
        // row written above.
        MobCoordinateTable::Release();
        ASSERT_TRUE(MobCoordinateTable::Load(m_kFolder.Path("MobCoordinate.qzt").c_str()));
        DestroyQuestTextBuilder();
        GetQuestTargetList().clear();
        // The text builder is made anew after the destroy above and pointed at the fixture's book,
        // so that quest texts count the progress that Script() and the tests write there.
        GetQuestTextBuilder().SetQuestBook(&m_kBook);
    }
    void TearDown() override
    {
        // Runs the leave step while m_kGame still has its sessions. A test may already have run
        // it, so the step has to bear being run a second time with no text builder left.
        RunGameStep(&m_kGame, GameStep::kReleaseQuestTexts, 0.0f);
        DestroyQuestTextBuilder();
        GetQuestTargetList().clear();
        MobCoordinateTable::Release();
        // InstallQuestTexts puts its hooks on the game's book, which is not a member of the
        // fixture. Empty hooks are set so that the next test doesn't start with them.
        GetQuestDatabaseObject().GetBook().SetHooks(GameQuestBookHooks());
        GetGameSeams() = GameSeams();
        m_kGame.ReleaseSessions();
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    // Feeds one message to the handler and returns the handler's result. The tests expect the
    // message's length from it, 16 for a whole message and 15 for a cut one, so the result doesn't
    // tell whether the message was applied.
    int Script(const std::vector<uint8_t>& kMessage)
    {
        return ApplyQuestScriptMessage(&m_kGame, &m_kBook, ByteReader(kMessage.data(), kMessage.size()));
    }

    TableTestFolder m_kFolder;
    QuestDataTable m_kData;
    // Holds a pointer to m_kData, so it must stay declared after it: members are built in order
    // and destroyed in reverse, which keeps the table alive for as long as the book.
    GameQuestBook m_kBook{&m_kData};
    GameFrameWork m_kGame;
    std::vector<std::string> m_kLines;
};
}  // namespace game_quest_tests

using game_quest_tests::GameQuestSeamsTest;
namespace gq = game_quest_tests;

TEST_F(GameQuestSeamsTest, TakingAQuestAddsItsTargetsAndCompletingItReportsTheRewardsAndRemovesThem)
{
    // Kind 6 takes the quest and leaves its entry in state 6. The record has two objectives, yet
    // one target entry is expected.
    EXPECT_EQ(Script(gq::ScriptMessage(gq::kHunt, 6, gq::kHunt)), 16);
    ASSERT_NE(m_kBook.FindEntry(gq::kHunt), nullptr);
    EXPECT_EQ(m_kBook.FindEntry(gq::kHunt)->GetState(), 6);
    ASSERT_EQ(GetQuestTargetList().size(), 1u);
    EXPECT_EQ(GetQuestTargetList().front().pkQuest->GetId(), gq::kHunt);

    // Kind 8 stores the byte at offset 8 in the entry, here 3, and the quest stays under way.
    EXPECT_EQ(Script(gq::ScriptMessage(gq::kHunt, 8, 0, 3)), 16);
    EXPECT_EQ(m_kBook.FindEntry(gq::kHunt)->GetValue(), 3);

    // Neither taking the quest nor its progress byte may print. With the list still empty here,
    // the two lines counted below can come only from the completion.
    EXPECT_TRUE(m_kLines.empty());
    Script(gq::ScriptMessage(gq::kHunt, 10, gq::kHunt));
    // The quest's line and the money line (without text tables the texts are the arguments' frame).
    EXPECT_EQ(m_kLines.size(), 2u);
    // A completed quest keeps its entry, now in state 2, while its targets go. An agreed give-up
    // removes the entry as well.
    EXPECT_EQ(m_kBook.FindEntry(gq::kHunt)->GetState(), 2);
    EXPECT_TRUE(GetQuestTargetList().empty());
}

TEST_F(GameQuestSeamsTest, ShortOrUnknownMessagesChangeNothing)
{
    std::vector<uint8_t> kShort = gq::ScriptMessage(gq::kHunt, 6, gq::kHunt);
    // 15 of the 16 bytes, with the quest id, kind and value all intact. The message must be
    // dropped for its length alone.
    kShort.pop_back();
    EXPECT_EQ(Script(kShort), 15);
    EXPECT_EQ(m_kBook.FindEntry(gq::kHunt), nullptr);
    Script(gq::ScriptMessage(999, 6, 999));  // not in the quest data
    EXPECT_EQ(m_kBook.GetEntryCount(), 0u);
    EXPECT_TRUE(GetQuestTargetList().empty());
    // The quest id and just the low byte of the two-byte result code, so one byte short of the
    // four that a give-up answer has. The handler still returns the length it was given.
    const uint8_t aucGiveUp[3] = {gq::kHunt, 0, 0x41};
    EXPECT_EQ(ApplyQuestGiveUpMessage(&m_kGame, &m_kBook, ByteReader(aucGiveUp, sizeof(aucGiveUp))), 3);
}

TEST_F(GameQuestSeamsTest, GivingUpRemovesTheQuestAndItsTargetsOnlyWhenTheServerAgrees)
{
    Script(gq::ScriptMessage(gq::kHunt, 6, gq::kHunt));
    ASSERT_EQ(GetQuestTargetList().size(), 1u);
    // The result code is sent low byte first: 42 0B is 0x0B42 = 2882, the refusal. It is applied
    // before the agreement because it needs the quest still in the book to show that nothing was
    // removed.
    const uint8_t aucRefused[4] = {gq::kHunt, 0, 0x42, 0x0B};  // 2882
    ApplyQuestGiveUpMessage(&m_kGame, &m_kBook, ByteReader(aucRefused, sizeof(aucRefused)));
    EXPECT_NE(m_kBook.FindEntry(gq::kHunt), nullptr);
    EXPECT_EQ(GetQuestTargetList().size(), 1u);
    const uint8_t aucAgreed[4] = {gq::kHunt, 0, 0x41, 0x0B};  // 2881
    ApplyQuestGiveUpMessage(&m_kGame, &m_kBook, ByteReader(aucAgreed, sizeof(aucAgreed)));
    EXPECT_EQ(m_kBook.FindEntry(gq::kHunt), nullptr);  // not repeatable: the entry goes
    EXPECT_TRUE(GetQuestTargetList().empty());
}

// Every message that changes the quest book has the NPCs take their quest marks again at the
// characters' next update (the hunt's start NPC turns from "quest offered" to "under way" and on);
// a dropped message or a refused give-up changes no mark.
TEST_F(GameQuestSeamsTest, AQuestBookChangeHasTheNpcsTakeTheirQuestMarksAgain)
{
    std::vector<uint8_t> kShort = gq::ScriptMessage(gq::kHunt, 6, gq::kHunt);
    kShort.pop_back();
    const uint8_t aucRefused[4] = {gq::kHunt, 0, 0x42, 0x0B};  // 2882
    const uint8_t aucAgreed[4] = {gq::kHunt, 0, 0x41, 0x0B};   // 2881
    // The cases run in order on one book and build on each other: the progress byte needs the
    // quest taken, the agreed give-up empties the book, and "taken again" fills it for the
    // hand-in. Moving or dropping a row changes what the later ones start from.
    const struct Case
    {
        const char* pcWhat;
        std::function<void()> kApply;
        uint8_t ucDirty;
    } akCases[] = {
        {"a short message", [&] { Script(kShort); }, 0},
        {"the quest taken", [&] { Script(gq::ScriptMessage(gq::kHunt, 6, gq::kHunt)); }, 1},
        {"its progress byte", [&] { Script(gq::ScriptMessage(gq::kHunt, 8, 0, 3)); }, 1},
        {"a refused give-up", [&] { ApplyQuestGiveUpMessage(&m_kGame, &m_kBook, ByteReader(aucRefused, 4)); }, 0},
        {"the give-up agreed", [&] { ApplyQuestGiveUpMessage(&m_kGame, &m_kBook, ByteReader(aucAgreed, 4)); }, 1},
        {"taken again", [&] { Script(gq::ScriptMessage(gq::kHunt, 6, gq::kHunt)); }, 1},
        {"handed in", [&] { Script(gq::ScriptMessage(gq::kHunt, 10, gq::kHunt)); }, 1},
    };
    for (const Case& kCase : akCases)
    {
        // Cleared before each case, so that a 1 afterwards comes from that case and not from the
        // one before.
        QuestMarksDirty = 0;
        kCase.kApply();
        EXPECT_EQ(QuestMarksDirty, kCase.ucDirty) << kCase.pcWhat;
    }
    // The quest book's own notices (a kill counted, objectives done) go through the hook the
    // program installs on the game's quest book.
    InstallQuestTexts();
    const GameQuestBookHooks& kHooks = GetQuestDatabaseObject().GetBook().GetHooks();
    // Checked before the call below, since an empty hook can't be called.
    ASSERT_TRUE(kHooks.kRefreshQuestWindow);
    QuestMarksDirty = 0;
    kHooks.kRefreshQuestWindow();
    EXPECT_EQ(QuestMarksDirty, 1);
    QuestMarksDirty = 0;
}

TEST_F(GameQuestSeamsTest, TheQuestBooksRequestIsSent1711WhileInTheWorld)
{
    LoopbackPeer kZone;
    ASSERT_TRUE(statessets::ConnectZoneSession(kZone));
    LoopbackPeer kWorld;
    ASSERT_TRUE(statessets::ConnectWorldSession(kWorld, std::nullopt));
    ASSERT_TRUE(m_kGame.TakeSessions());

    InstallQuestTexts();
    GameQuestBook& rkBook = GetQuestDatabaseObject().GetBook();
    // Of the three values sent in this test only 0x1234 falls between the rebuild step and the
    // release step. Had this one gone out, it would be the first frame in the list compared below.
    rkBook.OnTalkPending(0x1111);  // not in the world yet: nothing
    RunGameStep(&m_kGame, GameStep::kRebuildQuestTexts, 0.0f);
    rkBook.OnTalkPending(0x1234);
    RunGameStep(&m_kGame, GameStep::kReleaseQuestTexts, 0.0f);
    EXPECT_FALSE(HasQuestTextBuilder());
    rkBook.OnTalkPending(0x2222);  // left: nothing
    m_kGame.GetZoneSession()->Flush();
    const auto Frames = [&kZone] { return DecodeClientFrames(kZone.Received(), 0x0101); };
    // The peer receives on its own time, so the test polls for up to three seconds until a frame
    // has arrived and compares the whole list afterwards.
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return !Frames().empty(); }, 3000));
    // An opcode is the department shifted left by ten bits plus the command: 17 * 1024 + 11 =
    // 17419 = 0x440B, on the wire 0B 44. The value 0x1234 follows as 34 12.
    const uint16_t usOpcode = 17 << 10 | 11;
    EXPECT_EQ(Frames(), (std::vector<std::vector<uint8_t>>{
                            {static_cast<uint8_t>(usOpcode), static_cast<uint8_t>(usOpcode >> 8), 0x34, 0x12}}));
}

TEST_F(GameQuestSeamsTest, TheStonesTheUpgradeWindowAndTheInventoryFireTheWatchersOfAQuestScript)
{
    std::vector<std::pair<uint16_t, uint8_t>> kReports;
    // The hook keeps a reference to the local kReports, so the hooks are reset at the end of the
    // test, before that vector goes out of scope.
    GetScriptEventHooks().kSendReport = [&kReports](uint16_t usValue, uint8_t ucExtra) {
        kReports.emplace_back(usValue, ucExtra);
    };
    ScriptEventState& rkScript = GetQuestScriptRunner().GetState();
    rkScript.Reset();
    // Asks for watcher 3 with value 41 and extra byte 2, the pair that the report must carry back.
    // The second SP stone below comes after the report and must not send another.
    rkScript.Apply(3, 41, 2);
    m_kGame.Action().UseHpStone();
    EXPECT_TRUE(kReports.empty());  // the pair reports once both stones were used
    m_kGame.Action().UseSpStone();
    m_kGame.Action().UseSpStone();
    EXPECT_EQ(kReports, (std::vector<std::pair<uint16_t, uint8_t>>{{41, 2}}));

    // The upgrade window: only an opened window fires.
    rkScript.Apply(4, 42, 0);
    m_kGame.Interface().OpenItemUpgradeWin();  // no window made
    // Still the one report from the stones: with no upgrade window in the window set, the open
    // call does nothing for the script and the watcher stays armed for the next call.
    EXPECT_EQ(kReports.size(), 1u);
    NiRefPtr<PgWin> spWin = new PgWin();
    ASSERT_TRUE(UiWindowManager::Get().AddWindow(spWin.get()));
    m_kGame.GetWindows().m_pkItemUpgradeWin = spWin.get();
    m_kGame.Interface().OpenItemUpgradeWin();
    // The window set holds a plain pointer, so it is cleared here, before spWin lets the window go
    // at the end of the test.
    m_kGame.GetWindows().m_pkItemUpgradeWin = nullptr;
    EXPECT_EQ(kReports, (std::vector<std::pair<uint16_t, uint8_t>>{{41, 2}, {42, 0}}));

    // The inventory: the first toggle after the script asked reports once, the next one nothing.
    rkScript.Apply(1, 43, 5);
    m_kGame.Interface().ToggleInventoryWin();
    m_kGame.Interface().ToggleInventoryWin();
    EXPECT_EQ(kReports, (std::vector<std::pair<uint16_t, uint8_t>>{{41, 2}, {42, 0}, {43, 5}}));
    GetScriptEventHooks() = ScriptEventHooks();
    rkScript.Reset();
}

TEST_F(GameQuestSeamsTest, NamePlatesReadTheCurrentMapsTypeFromTheState)
{
    DataTableWriter kMaps(MapInfoTable::kLayoutId);
    kMaps.SetScrambled(true);
    // One zeroed row: the map id 5 in the first two bytes, the name from byte 2 and the type at
    // byte 54. The zero fill also ends the name, since just its nine letters are copied in.
    std::vector<uint8_t> kRow(MapInfoTable::kMinRowLength + 16, 0);
    kRow[0] = 5;
    std::memcpy(kRow.data() + 2, "GuildHall", 9);
    kRow[54] = 4;  // the guild map type
    ASSERT_TRUE(kMaps.AddRow(kRow.data(), kRow.size()));
    ASSERT_TRUE(kMaps.WriteFile(m_kFolder.Path("MapInfo.qzt").c_str()));
    MapInfoTable::Release();
    ASSERT_TRUE(MapInfoTable::Load(m_kFolder.Path("MapInfo.qzt").c_str()));
    // The same name as in the row, padded with zeros to twelve bytes. The type is found through
    // this name, so the two must match.
    const uint8_t aucMap[12] = {'G', 'u', 'i', 'l', 'd', 'H', 'a', 'l', 'l'};
    PlayerCharData::Get().SetMapName(aucMap);

    // The hooks are global and InstallOverheadTexts overwrites them, so they are saved first and
    // put back at the end.
    const OverheadTextHooks kSaved = OverheadText::GetHooks();
    InstallOverheadTexts();
    ASSERT_TRUE(OverheadText::GetHooks().kMapType);
    EXPECT_EQ(OverheadText::GetHooks().kMapType(), 0);  // no state before the frame's steps
    RunGameStep(&m_kGame, GameStep::kDropDeferredCharEvents, 0.0f);
    // The hook reads the type through the state that the step above made known: 0 before it, 4
    // from the row while it is known, and 0 again after the release step, although the map name
    // never changes.
    EXPECT_EQ(OverheadText::GetHooks().kMapType(), 4);
    RunGameStep(&m_kGame, GameStep::kReleaseDeferredCharEvents, 0.0f);
    EXPECT_EQ(OverheadText::GetHooks().kMapType(), 0);
    OverheadText::GetHooks() = kSaved;
    MapInfoTable::Release();
}

namespace game_quest_tests
{
// An item whose record is zero except for its id at offset 0. Callers pass get() of the returned
// temporary, which holds its reference just until the end of that statement.
ItemObjectPtr MakeItem(uint16_t usId)
{
    ItemRecord kRecord{};
    SetRecordU16(kRecord, 0, usId);
    return ItemObjectPtr(new ChargedValueItem(kRecord));
}

// The text tooltip window of the test: its text, a size that follows the text, and its place.
class TestTextTooltip : public PgWin
{
public:
    // As the game's text tooltip: new content keeps the size until the window is fitted to it.
    void SetTooltipContent(const char* pcText) override { m_kText = pcText != nullptr ? pcText : ""; }
    // The width follows the text only when this is called: ten characters give 14 + 60 = 74. Until
    // then GetWidth() still answers for the previous content, so a caller that places the window
    // before fitting it would use the old width.
    void PrepareTooltip() override { m_iFittedWidth = 14 + 6 * static_cast<int32_t>(m_kText.size()); }
    int32_t GetWidth() const override { return m_iFittedWidth; }
    // Fixed, so the expected place can be worked out: 44 less the same 14 leaves the 30 that the
    // check of the window's y adds to 38.
    int32_t GetHeight() const override { return 44; }
    // A start value that no test sets, so a tooltip that was emptied can be told from one that was
    // never given any content.
    std::string m_kText = "untouched";
    int32_t m_iFittedWidth = 40;
};
}  // namespace game_quest_tests

TEST_F(GameQuestSeamsTest, TheEquipEventAsksTheServerToMoveTheWeaponIntoTheFirstEmptyBagSlot)
{
    LoopbackPeer kZone;
    ASSERT_TRUE(statessets::ConnectZoneSession(kZone));
    ASSERT_TRUE(m_kGame.TakeSessions());
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    const ScriptEventHooks kSavedScript = GetScriptEventHooks();
    const OverheadTextHooks kSavedOverhead = OverheadText::GetHooks();
    const MobTooltipHooks kSavedTooltip = GetMobTooltipHooks();
    InstallOverheadTexts();
    // InstallOverheadTexts also fills the script event hooks, which is why three sets of hooks are
    // saved above and restored at the end.
    ASSERT_TRUE(GetScriptEventHooks().kUnequipWeapon);
    RunGameStep(&m_kGame, GameStep::kDropDeferredCharEvents, 0.0f);  // the state the events reach
    ScriptEventState& rkScript = GetQuestScriptRunner().GetState();
    rkScript.Reset();

    // The three cases that must send nothing come before the three that send. Frames arrive in
    // order, so a stray request from a refused case would stand ahead of the expected ones and
    // fail the comparison of the lists.
    const struct
    {
        const char* pcWhat;
        bool bStore;
        bool bWeapon;
        uint32_t uiFilledBag;  // slots 0 .. n-1 hold items
        int32_t iExpectedSlot;
    } akCases[] = {
        {"a store open", true, true, 2, -1},
        {"no weapon worn", false, false, 2, -1},
        {"a full bag", false, true, kBagSlots, -1},
        {"slots 0 and 1 taken", false, true, 2, 2},
        {"the usable pages taken: the search covers all 96", false, true, 48, 48},
        {"only the last slot free", false, true, kBagSlots - 1, 95},
    };
    std::vector<std::vector<uint8_t>> kExpected;
    const uint16_t usOpcode = 12 << 10 | 18;
    for (const auto& k : akCases)
    {
        // Each case starts from an empty inventory; otherwise the bag filled by the case before
        // would move the first free slot.
        Inventory::Reset();
        for (uint32_t i = 0; i < k.uiFilledBag; ++i)
            ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, gq::MakeItem(1000).get(), i));
        if (k.bWeapon)
            ASSERT_TRUE(Inventory::Get().PlaceItem(kInvEquipment, gq::MakeItem(1005).get(), 12));
        // Mode 5 stands for the open store and 1 for the ordinary case. It must be set before
        // Apply, which runs the equip event at once.
        g_PKMAINCHAR->SetActMode(k.bStore ? 5 : 1);
        rkScript.Apply(2, 0x0105, 3);
        // The watcher is armed with its value in all six cases, whether or not a request to take
        // the weapon off was sent.
        EXPECT_EQ(rkScript.GetWatcher(ScriptEventState::kEquip).ucArmed, 1) << k.pcWhat;
        EXPECT_EQ(rkScript.GetWatcher(ScriptEventState::kEquip).usValue, 0x0105) << k.pcWhat;
        // 12 * 1024 + 18 = 12306 = 0x3012, so with slots 0 and 1 taken the frame is 12 30 0C 02:
        // the opcode, the equipment slot 12 where the weapon was placed, and the bag slot 2 it
        // should go to.
        if (k.iExpectedSlot >= 0)
            kExpected.push_back({uint8_t(usOpcode), uint8_t(usOpcode >> 8), 12, uint8_t(k.iExpectedSlot)});
    }
    m_kGame.GetZoneSession()->Flush();
    const auto Frames = [&kZone] { return DecodeClientFrames(kZone.Received(), 0x0101); };
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return Frames().size() >= kExpected.size(); }, 3000));
    EXPECT_EQ(Frames(), kExpected);

    RunGameStep(&m_kGame, GameStep::kReleaseDeferredCharEvents, 0.0f);
    rkScript.Reset();
    Inventory::Reset();
    CharMgr::Get().Reset();
    GetScriptEventHooks() = kSavedScript;
    OverheadText::GetHooks() = kSavedOverhead;
    GetMobTooltipHooks() = kSavedTooltip;
}

// While the main character may not act (held by a state of index 335) the equip event takes
// nothing off: no 12/18 leaves, the unequip refusal is printed instead.
TEST_F(GameQuestSeamsTest, TheEquipEventTakesNoWeaponOffWhileTheCharacterMayNotAct)
{
    LoopbackPeer kZone;
    ASSERT_TRUE(statessets::ConnectZoneSession(kZone));
    ASSERT_TRUE(m_kGame.TakeSessions());
    DataTableWriter kStates(AbStateTable::kLayoutId);
    // State id 30 with index 335 in the field after its 32-byte name. The id is what
    // AddAbStateRecord is given below; the index is what stops the character from acting.
    ASSERT_TRUE(kStates.AddRow(TableRowBuilder().PutU16(30).PutText("Held", 32).PutU32(335).PutZeros(210)));
    ASSERT_TRUE(kStates.WriteFile(m_kFolder.Path(AbStateTable::kFileName).c_str()));
    AbStateTable::Release();
    ASSERT_TRUE(AbStateTable::Load(m_kFolder.Path(AbStateTable::kFileName).c_str()));
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    ASSERT_TRUE(g_PKMAINCHAR->AddAbStateRecord(30, -1.0f, true));
    // Makes sure the state really holds the character. Without this, a request refused for another
    // reason could pass for the one under test.
    ASSERT_FALSE(g_PKMAINCHAR->CanAct());
    Inventory::Reset();
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvEquipment, gq::MakeItem(1005).get(), 12));
    ASSERT_TRUE(LoadTestTexts(m_kFolder.Path(""), {{0xBEF92618, "Not now"}}, true));
    const std::string kRefusal = "Not now";
    // The chat log (in the program's "Log" folder) holds what the state printed.
    const std::string kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
    std::filesystem::create_directories(kLogFolder);
    // Returns an empty string when the log can't be read, so the length taken before the first
    // line is written is simply 0.
    auto ReadLog = [] {
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        return kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
    };
    // The log may already hold lines from earlier. Searching from this length on finds the refusal
    // only if this call printed it.
    const size_t uiLogBefore = ReadLog().size();

    EXPECT_FALSE(RequestWeaponToBag(m_kGame));
    const std::string kLog = ReadLog();
    EXPECT_NE(kLog.find(kRefusal, uiLogBefore), std::string::npos) << kLog.substr(uiLogBefore);
    // A marker sent after it is the first frame the zone hears.
    const uint8_t ucMark = 0x5A;
    // That nothing was sent can't be waited for, so a known frame is sent afterwards: 60 * 1024 +
    // 1 = 0xF001, on the wire 01 F0 5A. If it is the first to arrive, no weapon request went
    // before it.
    m_kGame.SendRequest(BuildRawRequest(60, 1, RequestRoute::Zone, &ucMark, 1));
    m_kGame.GetZoneSession()->Flush();
    const auto Frames = [&kZone] { return DecodeClientFrames(kZone.Received(), 0x0101); };
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return !Frames().empty(); }, 3000));
    const uint16_t usMark = 60 << 10 | 1;
    EXPECT_EQ(Frames().front(), (std::vector<uint8_t>{uint8_t(usMark), uint8_t(usMark >> 8), ucMark}));

    Inventory::Reset();
    CharMgr::Get().Reset();
    AbStateTable::Release();
    TextData2::Release();
    std::filesystem::remove_all(kLogFolder);
}

TEST_F(GameQuestSeamsTest, AMonsterStillNeededShowsItsQuestLinesInTheTextTooltipOverItsPlate)
{
    const OverheadTextHooks kSavedOverhead = OverheadText::GetHooks();
    const MobTooltipHooks kSavedTooltip = GetMobTooltipHooks();
    const ScriptEventHooks kSavedScript = GetScriptEventHooks();
    InstallOverheadTexts();
    // The world is not loaded here: every point projects to (400, 300).
    GetMobTooltipHooks().kProject = [](const NiPoint3&, float& rfX, float& rfY) {
        rfX = 400.0f;
        rfY = 300.0f;
        return true;
    };
    Script(gq::ScriptMessage(gq::kHunt, 6, gq::kHunt));
    auto spWolf = std::make_unique<Char>();
    spWolf->SetHandle(0x55);
    spWolf->SetName("Wolf");
    spWolf->GetModel().SetMobId(gq::kWolf);
    auto spOther = std::make_unique<Char>();
    spOther->SetHandle(0x56);
    // Mob id 71, one beyond the wolf, which the hunt doesn't ask for.
    spOther->GetModel().SetMobId(gq::kWolf + 1);

    // No tooltip window: reported once, nothing shown.
    GameTooltips::Get().pkText = nullptr;
    UpdateCursorMobTooltip(spWolf.get());
    EXPECT_FALSE(GameMouseState::Get().bMobTooltipShown);
    // Without a window the missing tooltip is noted by name, once, and the shown flag stays off.
    EXPECT_EQ(std::count(GetReportedSeams().begin(), GetReportedSeams().end(), "Text tooltip window"), 1);

    NiRefPtr<gq::TestTextTooltip> spTip = new gq::TestTextTooltip();
    spTip->SetVisible(false);
    GameTooltips::Get().pkText = spTip.get();
    UpdateCursorMobTooltip(spWolf.get());
    const std::string kText = GetQuestTextBuilder().GetText();
    // The wolf is objective 1 of the record: none of five felled so far.
    ASSERT_NE(kText.find("- 0/5"), std::string::npos) << kText;
    EXPECT_EQ(spTip->m_kText, kText);
    EXPECT_TRUE(spTip->IsVisible());
    // Centred 5 left of the point over the text's width, its text ending 38 above the point.
    const int32_t iTextWidth = 6 * static_cast<int32_t>(kText.size());
    // For a text of 20 characters the width is 120, so x is 400 - (60 + 5) = 335. The y is 300 -
    // 68 = 232 whatever the text.
    EXPECT_EQ(spTip->GetX(), 400 - (iTextWidth / 2 + 5));
    EXPECT_EQ(spTip->GetY(), 300 - (30 + 38));
    EXPECT_TRUE(GameMouseState::Get().bMobTooltipShown);

    // A monster no quest needs: the tooltip is emptied and hidden; nothing under the cursor keeps
    // it hidden.
    UpdateCursorMobTooltip(spOther.get());
    EXPECT_EQ(spTip->m_kText, "");
    EXPECT_FALSE(spTip->IsVisible());
    // Shown once more before the pointer leaves, so that the check for nullptr starts from a
    // visible tooltip.
    UpdateCursorMobTooltip(spWolf.get());
    EXPECT_TRUE(spTip->IsVisible());
    UpdateCursorMobTooltip(nullptr);
    EXPECT_FALSE(spTip->IsVisible());
    EXPECT_FALSE(GameMouseState::Get().bMobTooltipShown);

    // Two wolves felled while the pointer was away (a party member's kills): the quest's change
    // is noted and the next rest on the same wolf shows the count the journal shows.
    ASSERT_NE(m_kBook.FindEntry(gq::kHunt), nullptr);
    // Objective 1 is set to two kills directly in the entry, past the message handlers, so the
    // change has to be announced by the call that follows.
    m_kBook.FindEntry(gq::kHunt)->SetCounter(1, 2);
    NoteQuestStateChanged();
    UpdateCursorMobTooltip(spWolf.get());
    EXPECT_NE(spTip->m_kText.find("- 2/5"), std::string::npos) << spTip->m_kText;
    EXPECT_TRUE(spTip->IsVisible());
    UpdateCursorMobTooltip(nullptr);

    // The global tooltip set holds a plain pointer to the test's window, so it is cleared before
    // spTip releases it.
    GameTooltips::Get().pkText = nullptr;
    GameMouseState::Get() = GameMouseState();
    OverheadText::GetHooks() = kSavedOverhead;
    GetMobTooltipHooks() = kSavedTooltip;
    GetScriptEventHooks() = kSavedScript;
}

TEST_F(GameQuestSeamsTest, TheRewardReportNamesAbnormalStatesAndTitlesFromTheirTables)
{
    DataTableWriter kStates(AbStateTable::kLayoutId);
    ASSERT_TRUE(kStates.AddRow(TableRowBuilder().PutU16(12).PutText("Stoneskin", 32).PutU32(40).PutZeros(210)));
    ASSERT_TRUE(kStates.WriteFile(m_kFolder.Path(AbStateTable::kFileName).c_str()));
    ASSERT_TRUE(AbStateTable::Load(m_kFolder.Path(AbStateTable::kFileName).c_str()));
    DataTableWriter kTitles(CharacterTitleData::kLayoutId);
    // Two rows of four titles, each text naming its row and kind: "Title12" is row 1, kind 2. A
    // swap of the two arguments in the hook would therefore show.
    for (int i = 0; i < 2; ++i)
    {
        TableRowBuilder kRow;
        kRow.PutU32(static_cast<uint32_t>(i));
        for (int k = 0; k < 4; ++k)
            kRow.PutText("Title" + std::to_string(i) + std::to_string(k), 40);
        kTitles.AddRow(kRow);
    }
    ASSERT_TRUE(kTitles.WriteFile(m_kFolder.Path("CharacterTitleData.qzt").c_str()));
    ASSERT_TRUE(CharacterTitleData::Load(m_kFolder.Path("CharacterTitleData.qzt").c_str()));

    InstallQuestTexts();
    const GameQuestBookHooks& kHooks = GetQuestDatabaseObject().GetBook().GetHooks();
    ASSERT_TRUE(kHooks.kAbStateName && kHooks.kTitleText);
    EXPECT_EQ(kHooks.kAbStateName(12), "Stoneskin");
    EXPECT_EQ(kHooks.kAbStateName(13), "") << "no such row";
    EXPECT_EQ(kHooks.kTitleText(1, 2), "Title12");
    EXPECT_EQ(kHooks.kTitleText(2, 0), "") << "no such row";
    // Row 0 exists but its kinds run from 0 to 3, so 4 is the first one past the end and must give
    // an empty text.
    EXPECT_EQ(kHooks.kTitleText(0, 4), "") << "no such kind";
    AbStateTable::Release();
    CharacterTitleData::Release();
}

// A mini-house reward (kind 6) names the item that carries the MiniHouse row's name: the item's
// display name; nothing for an unknown house id or a house no item is named after.
TEST_F(GameQuestSeamsTest, TheRewardReportNamesAMiniHouseByTheItemNamedLikeItsRow)
{
    DataTableWriter kHouses(MiniHouseTable::kLayoutId);
    // A row is 488 bytes: 2 for the id, 32 for the name and 454 zeros. Only "Cottage" gets an item
    // below; "Tower" has a row but no item, which is a different failure from the missing house 5.
    ASSERT_TRUE(kHouses.AddRow(TableRowBuilder().PutU16(3).PutText("Cottage", 32).PutZeros(488 - 34)));
    ASSERT_TRUE(kHouses.AddRow(TableRowBuilder().PutU16(4).PutText("Tower", 32).PutZeros(488 - 34)));
    ASSERT_TRUE(kHouses.WriteFile(m_kFolder.Path("MiniHouse.qzt").c_str()));
    ASSERT_TRUE(MiniHouseTable::Load(m_kFolder.Path("MiniHouse.qzt").c_str()));
    DataTableWriter kItems(ItemInfoTable::kLayoutId);
    // The first name is the key that the house's row is matched on, the second is the one
    // displayed: 2 + 32 + 64 = 98 bytes, then 302 zeros to make 400.
    ASSERT_TRUE(kItems.AddRow(TableRowBuilder().PutU16(700).PutText("Cottage", 32).PutText("Forest Cottage", 64).PutZeros(400 - 98)));
    ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("ItemInfo.qzt").c_str()));
    ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("ItemInfo.qzt").c_str()));
    // The index is built from the item table, so it comes after the load, and it is released
    // before the table at the end.
    BuildItemNameIndex();

    InstallQuestTexts();
    const GameQuestBookHooks& kHooks = GetQuestDatabaseObject().GetBook().GetHooks();
    ASSERT_TRUE(kHooks.kMiniHouseItemName);
    // House 3 leads to the name "Cottage", that name to item 700, and the item to its display
    // name.
    EXPECT_EQ(kHooks.kMiniHouseItemName(3), "Forest Cottage");
    EXPECT_EQ(kHooks.kMiniHouseItemName(4), "") << "no item of that name";
    EXPECT_EQ(kHooks.kMiniHouseItemName(5), "") << "no such house";
    ReleaseItemNameMap();
    ItemInfoTable::Release();
    MiniHouseTable::Release();
}

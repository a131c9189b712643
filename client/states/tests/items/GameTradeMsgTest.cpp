// The TRADE, SOULSTONE and FRIEND handlers through the dispatcher, with the two sessions on
// loopback peers: the trade question (refused at once, answered, refused by itself after 15 s
// only while still asked), offers put in and taken out (trade slots of 12 or more and bag slots of
// 96 or more ignored), the partner's money, the stone counts and their uses, and the friend lists
// of both friend windows with the answers' texts. Short and over-counted messages change nothing
// beyond the whole records they hold.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/windows/status/SweepGauge.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/trade/TradeState.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/CommunityLists.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/protocol/GameRequests.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/states/DelayedCall.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/events/GameKqMsgSeams.h"
#include "client/characters/character/AbStateHooks.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/tests/EffectSceneSupport.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/friends/FriendCallWin.h"
#include "client/windows/friends/FriendWin.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/trade/UserTradeWin.h"
#include "client/windows/status/StatusWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/PgWinBut.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/GameSessionPeers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace game_trade_msg_tests
{
using TradeFrames = std::vector<std::vector<uint8_t>>;

// Little-endian body bytes.
struct TradeBody
{
    // Bytes in wire order. The builder methods append here and return the same object, so a body
    // is written as one chained expression and read off through this field at the end.
    std::vector<uint8_t> kBytes;
    // Keeps only the low 8 bits of the value. The wider writers are built on this one, so they
    // lean on that cut as well as on their own masks.
    TradeBody& U8(uint32_t uiValue)
    {
        kBytes.push_back(uint8_t(uiValue));
        return *this;
    }
    // Low byte first: 500 is 0x01F4 and goes out as F4 01. The shift binds tighter than the mask,
    // so the second byte is bits 8 to 15.
    TradeBody& U16(uint32_t uiValue) { return U8(uiValue & 0xFF).U8(uiValue >> 8 & 0xFF); }
    // The low half goes first, so 0x00434343 becomes 43 43 43 00, three letters and a terminator
    // when it is read as text.
    TradeBody& U32(uint32_t uiValue) { return U16(uiValue & 0xFFFF).U16(uiValue >> 16); }
    // Writes a field of exactly 16 bytes. A shorter name is padded with zeros; a name of 16
    // characters, such as "SixteenCharsLong", fills the field and leaves no terminator, and
    // anything longer is cut.
    TradeBody& Name(const std::string& kName)
    {
        char acField[16] = {};
        std::memcpy(acField, kName.data(), std::min<size_t>(kName.size(), 16));
        kBytes.insert(kBytes.end(), acField, acField + 16);
        return *this;
    }
    TradeBody& Zeros(size_t uiCount)
    {
        kBytes.insert(kBytes.end(), uiCount, 0);
        return *this;
    }
};

// Builds the frame a peer is expected to have received: the opcode in two bytes, then the body,
// with no length in front. The department sits above the ten command bits, so 19/2 gives 19 * 1024
// + 2 = 19458 = 0x4C02 and the bytes 02 4C.
std::vector<uint8_t> TradeMsg(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody = {})
{
    const uint16_t usOpcode = uint16_t(iDepartment << 10 | iCommand);
    std::vector<uint8_t> kFrame{uint8_t(usOpcode & 0xFF), uint8_t(usOpcode >> 8)};
    kFrame.insert(kFrame.end(), kBody.begin(), kBody.end());
    return kFrame;
}

// A friend record (68 bytes) as the friend windows read it: the status word, then the name.
std::vector<uint8_t> FriendRecordBytes(const std::string& kName, uint8_t ucLevel)
{
    // Status word 4, name 16 and two single bytes make 22, so 46 zeros fill the record to 68. The
    // level is the byte at offset 21.
    TradeBody kRecord;
    kRecord.U32(0).Name(kName).U8(3).U8(ucLevel).Zeros(68 - 22);
    return kRecord.kBytes;
}

constexpr uint16_t kPotion = 500;  // an item of class 0 (one data byte)
// WriteTables gives each of these keys a text made of the key itself in hex followed by "<%s>". A
// log line therefore shows which text was printed and whether a name was formatted into it. A test
// that expects another text needs its key added here.
const std::vector<uint32_t> kTextKeys = {
    0x6B9BE5DE, 0x89E1C8CB, 0xE8320D1D, 0x2B272E7A, 0x7CDFCCBF, 0x4AB3818E, 0x94B284D5, 0x990FD9DC,
    0x949676D1, 0x88E8C7C1, 0x3E4E223B, 0x32353C81, 0xD2FCD5E1, 0xE5FCC1DF, 0x67D7C9C6, 0xDCE7181D,
    0x6D7D63B6, 0x789E827F, 0x3193516A, 0x62A2B6B6, 0x70F1D7EE, 0xD2302531, 0x7D93A5B4, 0x8A91E3C9,
    0x3C4C2240, 0x1E211B32, 0x7F957CB5, 0x31480F32, 0x799FD0D4, 0xE9DDD32E, 0xD905C7E9, 0xC8D2CB46,
    0x7697DCC5, 0x3564277A, 0xE60FBF0F, 0x35592775, 0x40501919, 0x3E738588, 0xF1D6BF29, 0x91E3D4F9};
// Keys of the second text table, which is written the same way but loaded through TextData2.
const std::vector<uint32_t> kText2Keys = {0xD9103335, 0x2164D4D9, 0x98CAEA27, 0x06415E9C};

// Fixture that feeds message bodies straight into the game's dispatcher and looks at what comes
// out: frames on the two loopback peers, lines in the chat log, and the state of windows, trade,
// inventory and characters. The look-back helpers are incremental, so a test takes what is new and
// then goes on to its next step.
class GameTradeMsgTest : public FrontEndTest
{
protected:
    // Clears the process-wide state first, because the trade state, inventory, delayed calls and
    // seams are singletons that outlive a test. The sessions are connected before the game takes
    // them, and the sample scenes are copied before the windows are created from them.
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        GetGameViewSeams() = GameViewSeams();
        TradeState::Reset();
        Inventory::Reset();
        DelayedCallList::Get().Reset();
        WriteTables();
        CharMgr::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(1);
        // The old log folder is removed because TakeLog starts reading at position 0; lines left
        // by an earlier test would show up as new ones.
        m_kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
        std::filesystem::remove_all(m_kLogFolder);
        std::filesystem::create_directories(m_kLogFolder);
        ASSERT_TRUE(statessets::ConnectGameSessions(m_kZone, m_kWorld));
        ASSERT_TRUE(m_kGame.TakeSessions());
        // The state's own operations, over the dice game's answer.
        GetGameSeams().kOperation = [this](GameFrameWork*, GameOperation eOperation, uintptr_t, uintptr_t) {
            // Only the dice game question can be answered with true, and only while the flag is
            // set; any other operation gets false. The lambda holds the fixture's address, which
            // is one reason TearDown puts fresh seams in place.
            return eOperation == GameOperation::kDiceGameJoined && m_bInDiceGame;
        };
        InstallGameStateReceivers();
        // The trade, inventory and status windows from their sample scenes.
        ASSERT_TRUE(statessets::CopySampleWindowScenes(os::ResolvePath(GetProgramDir())));
        m_pkTrade = CreateUserTradeWin(&m_kGame, &m_kGame.Items());
        m_pkInventory = CreateInventoryWin(&m_kGame);
        m_pkStatus = CreateStatusWin(&m_kGame, &m_kGame.Hud());
        ASSERT_NE(m_pkTrade, nullptr);
        ASSERT_NE(m_pkInventory, nullptr);
        ASSERT_NE(m_pkStatus, nullptr);
        // The handlers reach the windows through this table, so a window has to be entered here as
        // well as created. The table holds plain pointers; the window manager destroys the
        // windows.
        GameWindows& rkWindows = m_kGame.GetWindows();
        rkWindows.m_pkUserTradeWin = m_pkTrade;
        rkWindows.m_pkInventoryWin = m_pkInventory;
        rkWindows.m_pkStatusWin = m_pkStatus;
    }
    // Undoes SetUp from the outside in. A question still on screen is released while its box
    // exists, and the window table is emptied before the manager destroys the windows, so no
    // pointer to a destroyed window stays in it. The shared singletons are cleared after that.
    void TearDown() override
    {
        m_kGame.Trade().ReleasePendingTradeQuestion();
        m_kGame.GetWindows() = GameWindows();
        m_kGame.ReleaseSessions();
        UiWindowManager::Get().DestroyAllWindows();
        DelayedCallList::Get().Reset();
        CharMgr::Get().Reset();
        PlayerCharData::Get().Reset();
        TradeState::Reset();
        Inventory::Reset();
        GetGameSeams() = GameSeams();
        GetGameCommandSeams() = GameCommandSeams();
        GetGameViewSeams() = GameViewSeams();
        // The refusal option is global and one test sets it. Clearing it here also covers a test
        // that stopped at a failed assertion.
        GetSystemOptions().ucTrdRej = 0;
        ItemInfoTable::Release();
        TextData::Release();
        TextData2::Release();
        DataFileChecksums::GetInstance().Reset();
        std::filesystem::remove_all(m_kLogFolder);
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    static bool IsOpen(const PgWin* pkWin) { return UiWindowManager::Get().IsOpen(pkWin); }
    // The trade window open with the two names.
    bool TradeOpenWith(const char* pcOwn, const char* pcOther) const
    {
        // The own name comes first, then the partner's. Both texts are copied into strings, since
        // comparing the raw pointers would compare addresses.
        return IsOpen(m_pkTrade) && std::string(m_pkTrade->GetMyNameText()->GetText()) == pcOwn &&
               std::string(m_pkTrade->GetOtherNameText()->GetText()) == pcOther;
    }
    // The partner's money as the four coin texts, copper first.
    std::vector<std::string> OtherMoney() const
    {
        std::vector<std::string> kCoins;
        for (uint32_t i = 0; i < 4; ++i)
            kCoins.emplace_back(m_pkTrade->GetOtherMoneyText(i)->GetText());
        return kCoins;
    }
    bool Dimmed(uint32_t uiBagSlot) const
    {
        // A bag slot without a cell counts as not dimmed, so loops over slots need no check of
        // their own.
        const InvWin* pkCell = m_pkInventory->GetBagCell(uiBagSlot);
        return pkCell != nullptr && pkCell->IsDimmed();
    }
    // Writes the small tables to the test folder and loads them through the real loaders.
    // ASSERT_TRUE ends only this function when it fails, not the SetUp that called it.
    void WriteTables()
    {
        DataTableWriter kItems(ItemInfoTable::kLayoutId);
        // One row of 400 bytes: id 2, name 32, zeros up to offset 379, one byte there, then 20
        // more zeros. The name starts at byte 2, and the item effect test relies on that, since it
        // expects an effect called "Potion".
        ASSERT_TRUE(kItems.AddRow(TableRowBuilder().PutU16(kPotion).PutText("Potion", 32).PutZeros(379 - 34).PutU8(0).PutZeros(20)));
        ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("ItemInfo.qzt").c_str()));
        // Every table load of the run files its digest; a long run fills the store.
        DataFileChecksums::GetInstance().Reset();
        ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("ItemInfo.qzt").c_str()));
        // Builds one text table from a key list. The rows differ only in the key and the text made
        // from it, and the text is written last because it has no fixed length.
        const auto Texts = [](const std::vector<uint32_t>& kKeys) {
            DataTableWriter kWriter(TextTableFile::kLayoutId);
            for (const uint32_t uiKey : kKeys)
                kWriter.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(
                    Key(uiKey) + "<%s>"));
            return kWriter;
        };
        ASSERT_TRUE(Texts(kTextKeys).WriteFile(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(Texts(kText2Keys).WriteFile(m_kFolder.Path("TextData2.qzt").c_str()));
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load(m_kFolder.Path("TextData2.qzt").c_str()));
    }
    static std::string Key(uint32_t uiKey)
    {
        char acKey[16];
        // Eight digits with leading zeros, so 0x06415E9C gives "06415E9C". With the terminator
        // that takes 9 of the 16 bytes.
        std::snprintf(acKey, sizeof(acKey), "%08X", uiKey);
        return acKey;
    }
    // The chat log's line of a text printed as it stands, and of one formatted with a name.
    static std::string Line(uint32_t uiKey) { return Key(uiKey) + "<%s>\r\n"; }
    // An empty name gives "<>", not "<%s>". That tells a text formatted with nothing apart from
    // one printed as it stands.
    static std::string LineWith(uint32_t uiKey, const std::string& kName) { return Key(uiKey) + "<" + kName + ">\r\n"; }
    // The chat log's lines since the last look.
    std::string TakeLog()
    {
        // Reads the whole log, up to 1 MiB, and returns what lies past the position of the last
        // look. A log that does not exist yet counts as empty. Tests also call this just to throw
        // away lines from earlier steps.
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        const std::string kLog = kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
        // substr throws when the start lies past the end, so the start is limited to the current
        // size; a log that has become shorter then gives an empty result.
        const std::string kNew = kLog.substr(std::min(m_uiLogSeen, kLog.size()));
        m_uiLogSeen = kLog.size();
        return kNew;
    }
    int Send(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        // The body goes to the dispatcher without passing through a socket, so the handler has run
        // by the time this returns. The reader looks at the caller's bytes in place. The result is
        // whatever OnPacket returns, which several tests compare with the body's length.
        ByteReader kReader(kBody.data(), kBody.size());
        return m_kGame.OnPacket(iDepartment, iCommand, kReader);
    }
    // The frames a session received since the last look, once at least the given number arrived.
    TradeFrames Received(PgNetSession* pkSession, LoopbackPeer& rkPeer, uint16_t usSeed, size_t& ruiSeen, size_t uiAtLeast)
    {
        // Pushes out what is still queued, because the peer can only see bytes that have left the
        // session.
        pkSession->Flush();
        // The peer's stream is decoded from its first byte with the session's seed on each try,
        // and the seen counter counts frames, not bytes. After 3000 ms the wait gives up; the
        // caller then gets fewer frames and its comparison fails.
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(rkPeer.Received(), usSeed).size() >= ruiSeen + uiAtLeast; },
                              3000);
        const auto kAll = DecodeClientFrames(rkPeer.Received(), usSeed);
        // Returns all new frames, even more than were waited for, so an unexpected extra frame
        // also fails the caller's comparison. The limit keeps the start iterator inside the list
        // if fewer frames were decoded than were already seen.
        TradeFrames kNew(kAll.begin() + std::ptrdiff_t(std::min(ruiSeen, kAll.size())), kAll.end());
        ruiSeen = kAll.size();
        return kNew;
    }
    // Nothing was sent on the session since the last look: a marker request sent now is the only
    // new frame.
    bool NothingSent(RequestRoute eRoute)
    {
        // Waiting for nothing would need a time-out, so a marker is sent instead. Frames keep
        // their order on a session: anything sent earlier arrives ahead of the marker and makes
        // the list differ. The call also marks the marker as seen, so the next look starts after
        // it.
        m_kGame.SendRequest(BuildEmptyRequest(2, 99, eRoute));
        return (eRoute == RequestRoute::Zone ? Zone(1) : World(1)) == TradeFrames{TradeMsg(2, 99)};
    }
    // The number is how many frames to wait for, not a limit on how many come back. The zone and
    // world sessions have their own seeds and their own counters.
    TradeFrames Zone(size_t uiAtLeast) { return Received(m_kGame.GetZoneSession(), m_kZone, 0x0101, m_uiZoneSeen, uiAtLeast); }
    TradeFrames World(size_t uiAtLeast) { return Received(m_kGame.GetWorldSession(), m_kWorld, 0x0202, m_uiWorldSeen, uiAtLeast); }
    // A character another player plays.
    Char* AddPlayer(uint16_t usHandle, const char* pcName)
    {
        // Tests use the returned pointer to set up or inspect the character and do not delete it.
        // The handle and name are set before the manager gets the character.
        Char* pkChar = new Char();
        pkChar->SetHandle(usHandle);
        pkChar->SetName(pcName);
        CharMgr::Get().Register(pkChar, false);
        return pkChar;
    }
    static ItemObjectPtr MakeItem()
    {
        // The record is zeroed and only the id at offset 0 is filled, with the one item that has a
        // row in the test's item table.
        ItemRecord kRecord{};
        SetRecordU16(kRecord, 0, kPotion);
        return CreateItemFromRecord(kRecord);
    }
    ItemObject* PutInBag(uint32_t uiSlot)
    {
        // The local pointer gives up its hold when the function ends, so the returned address is
        // usable only as long as the inventory keeps the item. EXPECT_TRUE is used because the
        // ASSERT macros cannot return from a function that has a result.
        ItemObjectPtr spItem = MakeItem();
        EXPECT_TRUE(spItem != nullptr && Inventory::Get().PlaceItem(kInvBag, spItem.get(), uiSlot));
        return spItem.get();
    }

    TableTestFolder m_kFolder;
    std::string m_kLogFolder;
    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    // Declared after the two peers, so it is destroyed before them and the peers outlast the game
    // that talks to them.
    GameFrameWork m_kGame;
    // What has already been looked at: frames for the two sessions, bytes for the chat log. Only
    // the look-back helpers move these counters.
    size_t m_uiZoneSeen = 0;
    size_t m_uiWorldSeen = 0;
    size_t m_uiLogSeen = 0;
    bool m_bInDiceGame = false;
    // Plain pointers to windows the manager holds; they are no longer valid once TearDown has
    // destroyed all windows.
    UserTradeWin* m_pkTrade = nullptr;
    InventoryWin* m_pkInventory = nullptr;
    StatusWin* m_pkStatus = nullptr;
};
}  // namespace game_trade_msg_tests
using game_trade_msg_tests::TradeBody;
using game_trade_msg_tests::TradeMsg;
using game_trade_msg_tests::TradeFrames;
using game_trade_msg_tests::GameTradeMsgTest;

TEST_F(GameTradeMsgTest, ATradeQuestionIsRefusedAtOnceWhileTradesAreRefusedOrInTheDiceGame)
{
    UiWindowManager& rkUi = UiWindowManager::Get();
    // A question box would raise the number of live windows, so an unchanged count shows that none
    // was made, not even a hidden one.
    const size_t uiLive = rkUi.GetLiveCount();
    GetSystemOptions().ucTrdRej = 1;
    Send(19, 2, {});
    EXPECT_FALSE(m_kGame.Trade().IsTradeQuestionDue());
    EXPECT_EQ(rkUi.GetLiveCount(), uiLive) << "no box";
    m_kGame.ProcessMessages();
    EXPECT_EQ(Zone(1), (TradeFrames{TradeMsg(19, 3)}));
    // In the dice game.
    GetSystemOptions().ucTrdRej = 0;
    // The option was switched off just before, so this second refusal can come only from the dice
    // game.
    m_bInDiceGame = true;
    Send(19, 2, {});
    EXPECT_EQ(rkUi.GetLiveCount(), uiLive);
    m_kGame.ProcessMessages();
    EXPECT_EQ(Zone(1), (TradeFrames{TradeMsg(19, 3)}));
}

TEST_F(GameTradeMsgTest, ATradeAskedOfAnotherIsRefusedWhileTradesAreRefusedAndHeldWhileAQuestionIsShown)
{
    // The two bytes of the handle differ, so the request further down also proves the byte order:
    // 0x0506 must go out as 06 05.
    Char* pkOther = AddPlayer(0x0506, "Brenna");
    TakeLog();
    // While the player refuses trades: the refusal text, nothing sent.
    GameAction::RefusalFlag() = 1;
    m_kGame.Trade().RequestTrade(pkOther);
    // The flag is reached by reference and shared, so it is put back before the next step.
    // Otherwise the silence tested there could come from the flag and not from the open question.
    GameAction::RefusalFlag() = 0;
    EXPECT_TRUE(NothingSent(RequestRoute::Zone));
    EXPECT_EQ(TakeLog(), Line(0xF1D6BF29));
    // While a trade question asked of the player is shown: nothing at all.
    Send(19, 2, {});
    ASSERT_NE(dynamic_cast<MessageWin*>(UiWindowManager::Get().GetFrontWindow()), nullptr);
    m_kGame.Trade().RequestTrade(pkOther);
    EXPECT_TRUE(NothingSent(RequestRoute::Zone));
    // An empty log sets this case apart from the one above: a held request prints no refusal text
    // either.
    EXPECT_EQ(TakeLog(), "");
    // Once it is gone the request goes out, followed by its text.
    m_kGame.Trade().ReleasePendingTradeQuestion();
    m_kGame.Trade().RequestTrade(pkOther);
    EXPECT_EQ(Zone(1), (TradeFrames{TradeMsg(19, 1, {0x06, 0x05})}));
    EXPECT_EQ(TakeLog(), Line(0x91E3D4F9));
}

TEST_F(GameTradeMsgTest, AnUnansweredQuestionIsRefusedAfterFifteenSecondsAndAnAnsweredOneIsNot)
{
    UiWindowManager& rkUi = UiWindowManager::Get();
    Send(19, 2, {});
    PgWin* pkBox = rkUi.GetFrontWindow();
    ASSERT_NE(dynamic_cast<MessageWin*>(pkBox), nullptr);
    // Update takes the running time, not a step. The question was asked at 0, so it falls due at
    // 15.0; 14.9 must leave the box alone.
    DelayedCallList::Get().Update(14.9f);
    m_kGame.ProcessMessages();
    EXPECT_TRUE(NothingSent(RequestRoute::Zone));
    EXPECT_TRUE(rkUi.IsAlive(pkBox));
    DelayedCallList::Get().Update(15.0f);
    m_kGame.ProcessMessages();
    EXPECT_EQ(Zone(1), (TradeFrames{TradeMsg(19, 3)}));
    EXPECT_FALSE(rkUi.IsAlive(pkBox)) << "the box is closed with the refusal";

    // Answered at once: the answer goes out, the time-out later sends nothing more; the box's
    // first button is the acceptance.
    Send(19, 2, {});
    auto* pkAsked = dynamic_cast<MessageWin*>(rkUi.GetFrontWindow());
    ASSERT_NE(pkAsked, nullptr);
    // Choosing a button only records the result; the answer is looked for after ProcessMessages
    // has run. Acceptance is 19/6, where the refusal is 19/3.
    pkAsked->TakeResult(MessageWin::RESULT_FIRST);
    m_kGame.ProcessMessages();
    EXPECT_EQ(Zone(1), (TradeFrames{TradeMsg(19, 6)}));
    // A new question 10 s later is not cut short by the first one's time-out.
    DelayedCallList::Get().Update(25.0f);
    // Asked at 25, so due at 40. The answered question from 15 would have been due at 30, and the
    // step to 30.5 passes that moment without reaching this question's own time.
    Send(19, 2, {});
    DelayedCallList::Get().Update(30.5f);
    m_kGame.ProcessMessages();
    EXPECT_TRUE(NothingSent(RequestRoute::Zone));
    DelayedCallList::Get().Update(40.0f);
    m_kGame.ProcessMessages();
    EXPECT_EQ(Zone(1), (TradeFrames{TradeMsg(19, 3)}));

    // Withdrawn by the asking player: the box goes, the text is printed, no refusal follows.
    TakeLog();
    Send(19, 2, {});
    PgWin* pkWithdrawn = rkUi.GetFrontWindow();
    // This question was asked at 40 and would be due at 55. The later step to 60 goes past that,
    // so the silence shows that the withdrawal also ended the time-out.
    Send(19, 4, {});
    EXPECT_FALSE(rkUi.IsAlive(pkWithdrawn));
    DelayedCallList::Get().Update(60.0f);
    m_kGame.ProcessMessages();
    EXPECT_TRUE(NothingSent(RequestRoute::Zone));
    EXPECT_EQ(TakeLog(), Line(0x89E1C8CB));
}

TEST_F(GameTradeMsgTest, TheTradeOpensWithThePartnersNameAndEndsClearedByEachClosingMessage)
{
    AddPlayer(40, "Partner");
    ASSERT_FALSE(IsOpen(m_pkTrade));
    // The body is the partner's handle. It is registered, so the name is found at once, and the
    // frame check further down would show a request sent for it.
    Send(19, 9, TradeBody().U16(40).kBytes);
    EXPECT_TRUE(TradeState::Get().IsOpen());
    EXPECT_TRUE(TradeOpenWith("Tester", "Partner"));
    EXPECT_TRUE(IsOpen(m_pkInventory)) << "the inventory opens with the trade";
    // An unknown partner is asked for and named "unknown" (the trade before is ended first: its
    // offered bag cell comes back).
    PutInBag(5);
    // The bag slot comes first, then the trade slot. The dimmed cell 5 gives the next opening
    // message something visible to clean up.
    Send(19, 15, TradeBody().U8(5).U8(3).kBytes);
    ASSERT_TRUE(Dimmed(5));
    Send(19, 9, TradeBody().U16(41).kBytes);
    EXPECT_FALSE(Dimmed(5));
    EXPECT_EQ(TradeState::Get().GetOwnItem(3), nullptr);
    EXPECT_TRUE(TradeOpenWith("Tester", "unknown"));
    // The request names the message that met the unknown handle, 19 * 1024 + 9 = 19465, and then
    // the handle 41. It is the only new frame, so the known partner 40 was not asked for.
    EXPECT_EQ(Zone(1), (TradeFrames{TradeMsg(7, 1, TradeBody().U16(1).U16(19 << 10 | 9).U16(41).kBytes)}));
    // Short: nothing.
    UiWindowManager::Get().CloseWindow(m_pkTrade);
    // Half a handle. The window was closed just before, because a window still open from the last
    // trade would hide whether this message opened it.
    Send(19, 9, TradeBody().U8(40).kBytes);
    EXPECT_FALSE(IsOpen(m_pkTrade));

    struct Case
    {
        int iCommand;
        uint32_t uiText;
    };
    // The four messages that end a trade, with the text expected for each. They must leave the
    // same state behind and differ only in what they print.
    const Case akCases[] = {{11, 0x2B272E7A}, {12, 0x7CDFCCBF}, {35, 0x3E4E223B}, {36, 0x32353C81}};
    for (const Case& rkCase : akCases)
    {
        TakeLog();
        // Each round rebuilds an open trade, since the message before has just ended it. Without
        // this, later rounds would find everything closed already and prove nothing.
        TradeState::Get().SetOpen(true);
        // Holds the item for the whole round, whatever the trade state does with its own entry
        // when it is cleared.
        const ItemObjectPtr spOffer = MakeItem();
        TradeState::Get().SetPartnerItem(spOffer.get(), 2);
        UiWindowManager::Get().OpenWindow(m_pkTrade);
        UiWindowManager::Get().OpenWindow(m_pkInventory);
        Send(19, rkCase.iCommand, {});
        EXPECT_FALSE(TradeState::Get().IsOpen()) << rkCase.iCommand;
        EXPECT_EQ(TradeState::Get().GetPartnerItem(2), nullptr) << rkCase.iCommand;
        EXPECT_FALSE(IsOpen(m_pkTrade)) << rkCase.iCommand;
        EXPECT_FALSE(IsOpen(m_pkInventory)) << rkCase.iCommand;
        EXPECT_EQ(TakeLog(), Line(rkCase.uiText)) << rkCase.iCommand;
    }
    // The texts that change nothing.
    for (const auto& [iCommand, uiText] : {std::pair<int, uint32_t>{14, 0x4AB3818E}, {18, 0x94B284D5}, {22, 0x990FD9DC},
                                           {26, 0x949676D1}, {32, 0x88E8C7C1}})
    {
        Send(19, iCommand, {});
        EXPECT_EQ(TakeLog(), Line(uiText)) << iCommand;
    }
}

TEST_F(GameTradeMsgTest, OffersUseOnlyTheTwelveTradeSlotsAndBagSlotsBelowNinetySix)
{
    ItemObject* pkItem = PutInBag(5);
    Send(19, 15, TradeBody().U8(5).U8(3).kBytes);
    EXPECT_EQ(TradeState::Get().GetOwnItem(3), pkItem);
    EXPECT_EQ(TradeState::Get().GetOwnBagSlot(3), 5);
    EXPECT_TRUE(Dimmed(5));
    // Trade slot 12, bag slot 96 and 255, an empty bag slot, a short message: nothing.
    PutInBag(7);
    // Bag slot 7 really holds an item, so in the first body only trade slot 12 can be the reason
    // for dropping it. The last body names the same bag slot but ends before the trade slot.
    // Dropped messages still report their full length.
    for (const auto& kBody : {TradeBody().U8(7).U8(12).kBytes, TradeBody().U8(96).U8(4).kBytes, TradeBody().U8(255).U8(4).kBytes,
                              TradeBody().U8(6).U8(4).kBytes, TradeBody().U8(7).kBytes})
        EXPECT_EQ(Send(19, 15, kBody), int(kBody.size()));
    // The whole range is checked, not just the slots named above, so an offer that landed in a
    // neighbouring place would be noticed too.
    for (uint32_t i = 0; i < kBagSlots; ++i)
        EXPECT_EQ(Dimmed(i), i == 5) << i;
    for (uint32_t i = 0; i < TradeState::kOfferCount; ++i)
        EXPECT_EQ(TradeState::Get().GetOwnItem(i), i == 3 ? pkItem : nullptr) << i;

    // Taken out again: the bag cell is restored; slot 12 and short messages change nothing.
    Send(19, 19, TradeBody().U8(12).kBytes);
    // An empty body must not be read as trade slot 0 or 3; the offer in slot 3 has to survive both
    // messages.
    Send(19, 19, {});
    EXPECT_TRUE(Dimmed(5));
    Send(19, 19, TradeBody().U8(3).kBytes);
    EXPECT_EQ(TradeState::Get().GetOwnItem(3), nullptr);
    EXPECT_FALSE(Dimmed(5));

    // The partner's offer: a compact item (id, one data byte); a cut record or slot 12 is dropped.
    Send(19, 16, TradeBody().U8(12).U16(500).U8(1).kBytes);
    // The id is complete but the data byte after it is cut off. The slot stays empty instead of
    // getting an item built from half a record.
    Send(19, 16, TradeBody().U8(4).U16(500).kBytes);
    for (uint32_t i = 0; i < TradeState::kOfferCount; ++i)
        EXPECT_EQ(TradeState::Get().GetPartnerItem(i), nullptr) << i;
    Send(19, 16, TradeBody().U8(4).U16(500).U8(1).kBytes);
    ASSERT_NE(TradeState::Get().GetPartnerItem(4), nullptr);
    EXPECT_EQ(TradeState::Get().GetPartnerItem(4)->GetItemId(), 500);
    Send(19, 20, TradeBody().U8(4).kBytes);
    EXPECT_EQ(TradeState::Get().GetPartnerItem(4), nullptr);

    // Money of 64 bits (8 589 934 599: 85 gems, 89 gold, 934 silver, 599 copper); a short one
    // changes nothing.
    Send(19, 24, TradeBody().U32(7).U32(2).kBytes);
    // The low word 7 and the high word 2 make 2 * 4 294 967 296 + 7 = 8 589 934 599. The last
    // three digits are copper, the next three silver, the next two gold, and the rest gems.
    EXPECT_EQ(OtherMoney(), (std::vector<std::string>{"599", "934", "89", "85"}));
    // Six of the eight bytes. A handler that used only the low word would show 7 copper here, so
    // the unchanged texts prove the amount is read whole or not at all.
    Send(19, 24, TradeBody().U32(7).U16(2).kBytes);
    EXPECT_EQ(OtherMoney(), (std::vector<std::string>{"599", "934", "89", "85"}));
    // The unlock: the own side's lock button usable again.
    ASSERT_NE(m_pkTrade->GetLockButton(), nullptr);
    // The button and the flag are put into the locked state by hand. Both would otherwise already
    // have the values checked below, and the message would not need to do anything.
    m_pkTrade->GetLockButton()->SetEnabled(false);
    TradeState::Get().SetFlagA(1);
    Send(19, 29, {});
    EXPECT_EQ(TradeState::Get().GetFlagA(), 0);
    EXPECT_TRUE(m_pkTrade->GetLockButton()->IsEnabled());
}

TEST_F(GameTradeMsgTest, StoneCountsAreSetAndAnOwnUseNeverGoesBelowZero)
{
    EffectScenes kScenes({"HPSoulStone", "SPSoulStone"});
    ASSERT_TRUE(kScenes.Ready());
    Send(20, 3, TradeBody().U16(2).kBytes);
    // 300 does not fit into one byte, so this count also shows that both bytes are read.
    Send(20, 4, TradeBody().U16(300).kBytes);
    // A single byte is not a count; the value 2 set above must stay.
    Send(20, 3, TradeBody().U8(9).kBytes);
    EXPECT_EQ(PlayerCharData::Get().GetHPStoneCount(), 2);
    EXPECT_EQ(PlayerCharData::Get().GetSPStoneCount(), 300);
    // Each own use starts its stone's cool-time wipe on the status window.
    ASSERT_FALSE(m_pkStatus->GetCoolWipe(true)->IsVisible());
    // Three uses against a count of 2 give 1, 0 and 0 again. The last one finds no stone left and
    // must not wrap the count round to a huge number.
    for (int i = 0; i < 3; ++i)
        Send(20, 8, {});
    EXPECT_TRUE(m_pkStatus->GetCoolWipe(true)->IsVisible());
    EXPECT_FALSE(m_pkStatus->GetCoolWipe(false)->IsVisible());
    Send(20, 10, {});
    EXPECT_TRUE(m_pkStatus->GetCoolWipe(false)->IsVisible());
    EXPECT_EQ(PlayerCharData::Get().GetHPStoneCount(), 0);
    EXPECT_EQ(PlayerCharData::Get().GetSPStoneCount(), 299);
    // Each own use attached its stone's effect to the main character.
    EXPECT_EQ(EffectManager::Get().GetCount(), 4u);
    // The main character got handle 1 in SetUp. The total of 4 above is three HP uses plus one SP
    // use, so the use at a count of zero plays its effect too.
    EXPECT_EQ(EffectScenes::EffectOf(1), "HPSoulStone");
    // Another character's use: a known one shows the effect, an unknown one is asked for.
    AddPlayer(60, "Other");
    Send(20, 11, TradeBody().U16(60).kBytes);
    Send(20, 12, TradeBody().U16(61).kBytes);
    // One byte of a handle. Its value 60 matches a known character, but nothing may be looked up
    // from half a field, and the single request checked below confirms it.
    Send(20, 12, TradeBody().U8(60).kBytes);
    EXPECT_EQ(EffectScenes::EffectOf(60), "HPSoulStone");
    EXPECT_EQ(EffectScenes::EffectOf(61), "");
    // Only handle 61 is asked for, with 20 * 1024 + 12 = 20492 as the message that needed it.
    EXPECT_EQ(Zone(1), (TradeFrames{TradeMsg(7, 1, TradeBody().U16(1).U16(20 << 10 | 12).U16(61).kBytes)}));
    // The failure texts.
    TakeLog();
    Send(20, 5, {});
    Send(20, 6, {});
    EXPECT_EQ(TakeLog(), Line(0xD2FCD5E1) + Line(0xE5FCC1DF));
}

TEST_F(GameTradeMsgTest, AnItemEffectPlaysTheItemsEffectAtAKnownCharacter)
{
    // 12/41 {handle, 8 bytes, item id}: the effect named at byte 2 of the item's row.
    EffectScenes kScenes({"Potion"});
    ASSERT_TRUE(kScenes.Ready());
    AddPlayer(60, "Other");
    const auto Effect = [this](uint16_t usHandle, uint16_t usItem) {
        // Twelve bytes: the handle, eight bytes sent here as zeros, then the item id at offset 10.
        Send(12, 41, TradeBody().U16(usHandle).U32(0).U32(0).U16(usItem).kBytes);
    };
    Effect(60, 999);  // an item without a row
    Effect(61, game_trade_msg_tests::kPotion);  // an unknown character (asked for)
    Send(12, 41, TradeBody().U16(60).U32(0).U32(0).U8(1).kBytes);  // cut before the item id
    // The failing messages come first, so a count of zero covers all three together, and the 1
    // after the last call belongs to that call alone.
    EXPECT_EQ(EffectManager::Get().GetCount(), 0u);
    Effect(60, game_trade_msg_tests::kPotion);
    EXPECT_EQ(EffectManager::Get().GetCount(), 1u);
}

namespace game_trade_msg_tests
{
// Adds the two friend windows to the trade fixture. Both keep a list of their own, so a friend
// message has to change them together. The base TearDown already empties the window table and
// destroys all windows, so nothing extra is undone here.
class GameFriendMsgTest : public GameTradeMsgTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it resets the window manager's surroundings and fills the
        // window table that gets two more entries below.
        GameTradeMsgTest::SetUp();
        m_pkFriends = CreateWindowOf<FriendWin>([](FriendWin&) { return true; });
        m_pkCall = CreateWindowOf<FriendCallWin>([](FriendCallWin&) { return true; });
        ASSERT_NE(m_pkFriends, nullptr);
        ASSERT_NE(m_pkCall, nullptr);
        m_kGame.GetWindows().m_pkFriendWin = m_pkFriends;
        m_kGame.GetWindows().m_pkFriendCallWin = m_pkCall;
    }
    std::vector<std::string> Names(const FriendList& kList) const
    {
        // Returns the names in list order, so a comparison also fails when the right friends stand
        // in the wrong places.
        std::vector<std::string> kNames;
        for (int i = 0; i < kList.GetCount(); ++i)
            kNames.push_back(kList.GetAt(i)->GetName().Text());
        return kNames;
    }
    void ExpectBoth(const std::vector<std::string>& kNames)
    {
        EXPECT_EQ(Names(m_pkFriends->GetFriends()), kNames);
        EXPECT_EQ(Names(m_pkCall->GetFriends()), kNames);
    }
    FriendWin* m_pkFriends = nullptr;
    FriendCallWin* m_pkCall = nullptr;
};
}  // namespace game_trade_msg_tests
using game_trade_msg_tests::FriendRecordBytes;
using game_trade_msg_tests::GameFriendMsgTest;

TEST_F(GameFriendMsgTest, TheListTakesItsWholeRecordsAndChangesReachBothWindows)
{
    // Three announced, two and a half sent.
    TradeBody kList;
    // The count promises 3 * 68 = 204 bytes, but 68 + 68 + 16 = 152 follow. Two records are whole,
    // and the last 16 bytes must not become a third friend.
    kList.U8(3);
    for (const char* pcName : {"Ann", "Bob"})
        for (uint8_t ucByte : FriendRecordBytes(pcName, 10))
            kList.U8(ucByte);
    kList.Name("Cut");
    Send(21, 7, kList.kBytes);
    ExpectBoth({"Ann", "Bob"});
    // Added (a 16-character name stays 16 characters), removed, and the values of one.
    Send(21, 8, FriendRecordBytes("SixteenCharsLong", 20));
    // One byte short of a record; the list below must not gain a fourth name.
    Send(21, 8, std::vector<uint8_t>(67, 1));
    ExpectBoth({"Ann", "Bob", "SixteenCharsLong"});
    Send(21, 10, TradeBody().Name("Bob").kBytes);
    // One byte short of a name field.
    Send(21, 10, std::vector<uint8_t>(15, 'A'));
    ExpectBoth({"Ann", "SixteenCharsLong"});
    Send(21, 14, TradeBody().Name("Ann").U8(1).kBytes);
    Send(21, 15, TradeBody().Name("Ann").U8(1).kBytes);
    // The three words spell "AAAABBBBCCC" and a final zero in memory, 12 bytes in all. The
    // comparison below covers all 12, terminator included.
    Send(21, 13, TradeBody().Name("Ann").U32(0x41414141).U32(0x42424242).U32(0x00434343).kBytes);
    // The windows hold separate lists, so both are checked. Ann is still at place 0, since
    // removing Bob from behind her did not move her.
    for (const FriendList* pkList : {&m_pkFriends->GetFriends(), &m_pkCall->GetFriends()})
    {
        const FriendRecord* pkAnn = pkList->GetAt(0);
        ASSERT_NE(pkAnn, nullptr);
        EXPECT_EQ(pkAnn->GetName().Text(), "Ann");
        EXPECT_NE(pkAnn->GetStatus(), 0u) << "dovera";
        EXPECT_EQ(pkAnn->GetFlag(), 1);
        EXPECT_EQ(std::memcmp(pkAnn->GetMapName(), "AAAABBBBCCC", 12), 0);
    }
    // A new friend prints its text and is listed once.
    TakeLog();
    Send(21, 9, TradeBody().Name("Cy").kBytes);
    ExpectBoth({"Ann", "SixteenCharsLong", "Cy"});
    EXPECT_EQ(TakeLog(), LineWith(0x3C4C2240, "Cy"));
    // An empty list empties both.
    Send(21, 7, TradeBody().U8(0).kBytes);
    ExpectBoth({});
}

TEST_F(GameFriendMsgTest, TheAddAnswerPrintsItsCodesTextOnlyForTheOwnCharacter)
{
    struct Case
    {
        uint16_t usCode;
        std::string kLog;
    };
    // Codes 2369 and 2378 print nothing. Code 9999 is unknown and gets the same text as 2372. The
    // text for 2381 comes from the second table, and 2377 prints fixed words without a name.
    const Case akCases[] = {
        {2369, ""},
        {2378, ""},
        {2370, "67D7C9C6<Dee>\r\n"},
        {2376, "62A2B6B6<Dee>\r\n"},
        {2377, "DB Error\r\n"},
        {2381, "2164D4D9<Dee>\r\n"},
        {2372, "70F1D7EE<Dee>\r\n"},
        {9999, "70F1D7EE<Dee>\r\n"},
    };
    for (const Case& rkCase : akCases)
    {
        TakeLog();
        // The own name, the other's name and a two-byte code, 34 bytes in all. The first name
        // decides whether the answer is meant for this player.
        Send(21, 2, TradeBody().Name("Tester").Name("Dee").U16(rkCase.usCode).kBytes);
        EXPECT_EQ(TakeLog(), rkCase.kLog) << rkCase.usCode;
        // Another character's answer, and one without its code, print nothing.
        Send(21, 2, TradeBody().Name("Someone").Name("Dee").U16(rkCase.usCode).kBytes);
        // 33 bytes: the own name matches, but the code is cut in half.
        Send(21, 2, TradeBody().Name("Tester").Name("Dee").U8(1).kBytes);
        EXPECT_EQ(TakeLog(), "") << rkCase.usCode;
    }
}

TEST_F(GameFriendMsgTest, ARequestIsRefusedWhileNotAcceptedAndAskedOtherwise)
{
    // The expected answer repeats both names, own first, and ends with 1 for accepted or 0 for
    // refused.
    const auto Answer = [](const char* pcOther, uint8_t ucFlag) {
        TradeBody kBody;
        kBody.Name("Tester").Name(pcOther).U8(ucFlag);
        return TradeMsg(21, 4, kBody.kBytes);
    };
    // Requests are accepted to begin with, so one toggle turns them off. The assertion confirms
    // this, because the same call would otherwise switch them on and the case would mean something
    // else.
    m_pkFriends->ToggleAcceptRequests();
    ASSERT_EQ(m_pkFriends->GetAcceptFriendRequests(), 0);
    Send(21, 3, TradeBody().Name("Tester").Name("Asker").kBytes);
    EXPECT_EQ(World(1), (TradeFrames{Answer("Asker", 0)}));
    m_pkFriends->ToggleAcceptRequests();
    TakeLog();
    // The name contains printf codes. It has to be shown as plain text, since %n in a format
    // string makes printf write to memory, and it must come back unchanged in the answer.
    Send(21, 3, TradeBody().Name("Tester").Name("Percent%s%n").kBytes);
    auto* pkBox = dynamic_cast<MessageWin*>(UiWindowManager::Get().GetFrontWindow());
    ASSERT_NE(pkBox, nullptr);
    // While the box waits for a choice, no answer may go out on its own.
    EXPECT_TRUE(NothingSent(RequestRoute::World));
    pkBox->TakeResult(MessageWin::RESULT_FIRST);
    m_kGame.ProcessMessages();
    EXPECT_EQ(World(1), (TradeFrames{Answer("Percent%s%n", 1)}));
    // A short request is dropped.
    Send(21, 3, TradeBody().Name("Tester").U8('A').kBytes);
    // The body held 17 of the 32 bytes the two names need, so neither a refusal nor a question may
    // follow from it.
    EXPECT_TRUE(NothingSent(RequestRoute::World));
}

TEST_F(GameFriendMsgTest, RemovalsAnswerWithTheirTextsAndTheOwnNameIsKept)
{
    // The own name is put into the list on purpose, so that the later deletion for "Tester" has an
    // entry it could wrongly remove.
    for (const char* pcName : {"Ann", "Bob", "Tester"})
        Send(21, 8, FriendRecordBytes(pcName, 1));
    TakeLog();
    Send(21, 6, TradeBody().Name("Tester").Name("Ann").U16(2385).kBytes);
    // Of the results sent in this test, 2385 is the one that removes a name. The others are sent
    // for Bob, who must still be listed afterwards.
    ExpectBoth({"Bob", "Tester"});
    Send(21, 6, TradeBody().Name("Tester").Name("Bob").U16(2386).kBytes);
    Send(21, 6, TradeBody().Name("Tester").Name("Bob").U16(2388).kBytes);
    Send(21, 6, TradeBody().Name("Tester").Name("Bob").U16(2387).kBytes);
    Send(21, 6, TradeBody().Name("Tester").Name("Bob").U16(7).kBytes);
    Send(21, 6, TradeBody().Name("Tester").Name("Bob").U8(7).kBytes);
    // Six answers leave four texts, in the order they came. The body with only one byte of its
    // code is among those that print nothing.
    EXPECT_EQ(TakeLog(), LineWith(0x7D93A5B4, "Ann") + " DB Error\r\n" + LineWith(0x789E827F, "Bob") + LineWith(0x8A91E3C9, "Bob"));
    ExpectBoth({"Bob", "Tester"});
    // Deleted by the other side: removed, except the own name; refused: text only.
    Send(21, 12, TradeBody().Name("Tester").kBytes);
    // Both deletions print their text, but only Bob goes. The message for the own name before it
    // must leave that entry where it is.
    Send(21, 12, TradeBody().Name("Bob").kBytes);
    Send(21, 11, TradeBody().Name("Eve").kBytes);
    ExpectBoth({"Tester"});
    EXPECT_EQ(TakeLog(), LineWith(0x7F957CB5, "Tester") + LineWith(0x7F957CB5, "Bob") + LineWith(0x1E211B32, "Eve"));
}

// ---- Kingdom quests, titles, area triggers, the block list --------------------------------------------

TEST_F(GameTradeMsgTest, TheKingdomQuestTextIsPlainTextCutToTheMessageAndTheMessageStaysAsItCame)
{
    struct Case
    {
        std::vector<uint8_t> kBody;
        std::string kLog;
    };
    // The first byte counts the text bytes. A count of 6 takes "a%s%n!" and leaves the 0xEE behind
    // it out, and the percent signs must come through as they are. A count of 200 over three bytes
    // takes three, and a zero inside the text ends it early.
    const Case akCases[] = {
        {TradeBody().U8(6).U8('a').U8('%').U8('s').U8('%').U8('n').U8('!').U8(0xEE).kBytes, "a%s%n!\r\n"},
        {TradeBody().U8(1).U8('x').U8('y').kBytes, ""},             // one byte: nothing printed
        {TradeBody().U8(200).U8('c').U8('u').U8('t').kBytes, "cut\r\n"},  // over-counted: what it holds
        {TradeBody().U8(4).U8('a').U8(0).U8('b').U8('c').kBytes, "a\r\n"},
        {{}, ""},
    };
    for (const Case& rkCase : akCases)
    {
        // Send lets the handler read kBody in place, so a terminator put into the buffer would
        // change kBody. This separate copy is what it is compared with.
        const std::vector<uint8_t> kBefore = rkCase.kBody;
        std::vector<uint8_t> kBody = rkCase.kBody;
        EXPECT_EQ(Send(22, 11, kBody), int(kBody.size()));
        EXPECT_EQ(kBody, kBefore) << "no terminator written into the received bytes";
        EXPECT_EQ(TakeLog(), rkCase.kLog);
    }
}

TEST_F(GameTradeMsgTest, KingdomQuestAnswersPrintTheTextsOfTheirCodes)
{
    // Codes 2448 and 2459 share one text, while 2457 and 2458 are answered with silence.
    const std::pair<uint16_t, std::string> akJoin[] = {
        {2449, Line(0x31480F32)}, {2448, Line(0xD905C7E9)}, {2450, Line(0x799FD0D4)}, {2456, Line(0xE9DDD32E)},
        {2457, ""},               {2458, ""},               {2459, Line(0xD905C7E9)},
    };
    for (const auto& [usCode, kLog] : akJoin)
    {
        Send(22, 6, TradeBody().U32(77).U16(usCode).kBytes);
        EXPECT_EQ(TakeLog(), kLog) << usCode;
    }
    // Seven messages are read back as one log. Three texts in this order are expected, so the
    // other messages, the two with a cut code among them, print nothing.
    Send(22, 6, TradeBody().U32(77).U8(1).kBytes);
    Send(22, 8, TradeBody().U32(0).U16(2465).kBytes);
    Send(22, 8, TradeBody().U32(0).U16(2466).kBytes);
    Send(22, 8, TradeBody().U32(0).U16(2467).kBytes);
    Send(22, 8, TradeBody().U16(2465).kBytes);
    Send(22, 35, TradeBody().U16(4356).kBytes);
    Send(22, 35, TradeBody().U16(4357).kBytes);
    EXPECT_EQ(TakeLog(), Line(0xC8D2CB46) + Line(0x7697DCC5) + Line(0x06415E9C));
}

TEST_F(GameTradeMsgTest, GainedTitlesKeepTheirLowSixLevelBitsAndStopAtTheListsPlaces)
{
    MainChar* pkMain = g_PKMAINCHAR;
    // The list is sent with a count of 0 and still holds one title: place 0 exists besides the
    // titles that are sent. The first gained title therefore lands on place 1.
    ASSERT_TRUE(pkMain->SetTitleList(TradeBody().U8(0).U8(0).U16(0xFFFF).U16(0).kBytes));
    ASSERT_EQ(pkMain->GetTitleCount(), 1u);
    Send(24, 4, TradeBody().U8(7).U8(0xC5).kBytes);
    EXPECT_EQ(pkMain->GetTitleCount(), 2u);
    EXPECT_EQ(pkMain->GetTitleKind(1), 7);
    // 0xC5 is 1100 0101 in binary. The low six bits give level 5; the upper two are not part of
    // it.
    EXPECT_EQ(pkMain->GetTitleFlags(1) & 0x3F, 5);
    EXPECT_EQ(TakeLog(), LineWith(0x3564277A, ""));
    Send(24, 4, TradeBody().U8(7).kBytes);
    EXPECT_EQ(pkMain->GetTitleCount(), 2u);
    // The server may count past the list: titles beyond its places are not stored.
    for (uint32_t i = 2; i < MainChar::kMaxTitles + 5; ++i)
        Send(24, 4, TradeBody().U8(uint8_t(i)).U8(1).kBytes);
    // The list held 2 titles before the loop, and the kinds sent run from 2 to kMaxTitles + 4. The
    // last five find no place. Each kind equals the place it should take, so the last place must
    // hold kMaxTitles - 1.
    EXPECT_EQ(pkMain->GetTitleCount(), MainChar::kMaxTitles);
    EXPECT_EQ(pkMain->GetTitleKind(MainChar::kMaxTitles - 1), uint8_t(MainChar::kMaxTitles - 1));
}

TEST_F(GameTradeMsgTest, EveryOwnTitleAnswerFirstClearsTheNewTitleMarks)
{
    // Accepted, refused and unknown results alike clear the worn title's "new" mark (0xC0 becomes
    // 0x80 with the grade kept) before the choice; a cut body changes nothing.
    MainChar* pkMain = g_PKMAINCHAR;
    // No list was set here, so this title takes place 0, and that is the place the checks below
    // read.
    ASSERT_TRUE(pkMain->GainTitle(3, 2));
    struct Case
    {
        const char* pcWhat;
        std::vector<uint8_t> kBody;
        uint8_t ucFlags;
    } akCases[] = {
        {"refused", TradeBody().U8(0).U8(0).U16(0).U16(2563).kBytes, 0x82},
        {"unknown result", TradeBody().U8(0).U8(0).U16(0).U16(9).kBytes, 0x82},
        {"a cut body", TradeBody().U8(3).U8(2).U16(0).kBytes, 0xC2},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcWhat);
        // Puts the mark back for each round, because the round before may have cleared it: the two
        // upper bits plus grade 2 give 0xC2. When they are cleared, 0x82 remains.
        ASSERT_TRUE(pkMain->MarkTitleWorn(3, 2, false));
        ASSERT_EQ(pkMain->GetTitleFlags(0), 0xC2);
        Send(24, 2, k.kBody);
        EXPECT_EQ(pkMain->GetTitleFlags(0), k.ucFlags);
    }
    TakeLog();
}

TEST_F(GameTradeMsgTest, TheOwnTitleChoiceMarksTheWornTitleAndRefusalsSayWhy)
{
    MainChar* pkMain = g_PKMAINCHAR;
    // Titles (3, grade 2, new) and (4, grade 1).
    ASSERT_TRUE(pkMain->SetTitleList(TradeBody().U8(0).U8(0).U16(0xFFFF).U16(2).U8(3).U8(0x42).U8(4).U8(0x01).kBytes));
    Send(24, 2, TradeBody().U8(3).U8(2).U16(0).U16(2561).kBytes);
    EXPECT_EQ(pkMain->GetTitleId(), 3);
    // The title came as 0x42 and both upper bits are now set, which marks it as worn; grade 2 in
    // the low bits stays. The other title's 0x01 must not change.
    EXPECT_EQ(pkMain->GetTitleFlags(1), 0xC2);
    EXPECT_EQ(pkMain->GetTitleFlags(2), 0x01);
    EXPECT_TRUE(pkMain->GetNameFlag());
    // The next choice clears the worn mark (192 and above) first; kind 0 hides the title.
    Send(24, 2, TradeBody().U8(0).U8(0).U16(0).U16(2561).kBytes);
    EXPECT_EQ(pkMain->GetTitleFlags(1), 0x82);
    EXPECT_FALSE(pkMain->GetNameFlag());
    TakeLog();
    // The act mode decides which refusal text is printed. The same refusal is sent in mode 4 and
    // in mode 1 and gives two different lines.
    pkMain->SetActMode(4);
    Send(24, 2, TradeBody().U8(3).U8(2).U16(0).U16(2563).kBytes);
    pkMain->SetActMode(1);
    Send(24, 2, TradeBody().U8(3).U8(2).U16(0).U16(2563).kBytes);
    Send(24, 2, TradeBody().U8(3).U8(2).U16(0).U16(9).kBytes);
    Send(24, 2, TradeBody().U8(3).U8(2).U16(0).kBytes);
    // Four messages, three lines: the mode 4 text, the ordinary refusal, and the same refusal
    // again for the unknown result 9. The cut body prints nothing.
    EXPECT_EQ(TakeLog(), Line(0x40501919) + Line(0xE60FBF0F) + Line(0xE60FBF0F));

    // Another character: kind 0 hides its title; a weapon title without a name changes nothing.
    Char* pkOther = AddPlayer(70, "Other");
    pkOther->SetTitleText("Old");
    pkOther->SetNameFlag(true);
    Send(24, 3, TradeBody().U16(70).U8(10).U8(1).U16(0x7777).kBytes);
    EXPECT_EQ(pkOther->GetTitle(), "Old");
    EXPECT_TRUE(pkOther->GetNameFlag());
    Send(24, 3, TradeBody().U16(70).U8(0).U8(0).U16(0).kBytes);
    EXPECT_FALSE(pkOther->GetNameFlag());
    EXPECT_EQ(pkOther->GetTitleId(), 0);
}

// The program's receiver of the own weapon title (installed at start-up): choosing the weapon title
// kind with no title takes the worn title off the own list and shows none.
TEST_F(GameTradeMsgTest, ChoosingNoWeaponTitleTakesTheWornTitleOff)
{
    // Installed only in this test, because the own weapon title goes through hooks that the
    // fixture's SetUp does not install.
    InstallGameMainCharSeams();
    MainChar* pkMain = g_PKMAINCHAR;
    ASSERT_TRUE(pkMain->SetTitleList(TradeBody().U8(3).U8(2).U16(0xFFFF).U16(1).U8(3).U8(0xC2).kBytes));
    ASSERT_EQ(pkMain->GetTitleFlags(1), 0xC2);
    // Kind 10 is the weapon title and 0xFFFF stands for no title; 2561 is the result that accepts
    // the choice.
    Send(24, 2, TradeBody().U8(10).U8(0).U16(0xFFFF).U16(2561).kBytes);
    EXPECT_EQ(pkMain->GetTitleId(), 10);
    // Place 0 now carries the worn mark while the title at place 1 falls from 0xC2 to 0x82, so the
    // mark has moved and was not just added.
    EXPECT_EQ(pkMain->GetTitleFlags(0), 0xC0);
    EXPECT_EQ(pkMain->GetTitleFlags(1), 0x82) << "no title is worn";
    EXPECT_FALSE(pkMain->GetNameFlag());
    // These three sets of hooks were filled by the install call above, and the fixture's TearDown
    // does not name them, so they are put back to their defaults here.
    GetKqMsgSeams() = KqMsgSeams();
    GetMainCharHooks() = MainCharHooks();
    GetAbStateHooks() = AbStateHooks();
}

TEST_F(GameTradeMsgTest, ANameAddedToTheBlockListIsPrintedTerminatedAndListed)
{
    auto* pkBlock = CreateWindowOf<BlockListWin>([](BlockListWin&) { return true; });
    ASSERT_NE(pkBlock, nullptr);
    // Entered by hand, since the fixture's SetUp does not create this window and the handler looks
    // for it in the table.
    m_kGame.GetWindows().m_pkBlockListWin = pkBlock;
    Send(42, 6, TradeBody().U16(7168).Name("SixteenCharsLong").U16(1).kBytes);
    // The accepted code with a name but without the last word; the name must not be listed.
    Send(42, 6, TradeBody().U16(7168).Name("Short").kBytes);
    // A complete message with another code: it adds no entry and prints no line here.
    Send(42, 6, TradeBody().U16(7170).Name("Other").U16(0).kBytes);
    ASSERT_EQ(pkBlock->GetList().GetCount(), 1);
    // The length is given explicitly because a name of 16 characters fills its field, and the
    // comparison should not depend on a terminator behind it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pkBlock->GetList().GetAt(0)->aucName), 16), "SixteenCharsLong");
    EXPECT_EQ(TakeLog(), LineWith(0x3E738588, "SixteenCharsLong"));
}

// Revival (18/31), a skill used at a point (18/40) and title changes (24/3) apply to a character
// the manager holds; an unknown handle is skipped without asking the server for the character.
TEST_F(GameTradeMsgTest, OtherCharactersHandlersSkipUnknownHandlesWithoutAsking)
{
    Char* pkOther = AddPlayer(81, "Fallen");
    pkOther->SetTitleText("Old");
    pkOther->SetNameFlag(true);
    // The same message first acts on a known character. That shows the handler works, so its
    // silence for handle 999 further down comes from the unknown handle.
    Send(24, 3, TradeBody().U16(81).U8(0).U8(0).U16(0).kBytes);
    EXPECT_FALSE(pkOther->GetNameFlag());
    Send(18, 31, TradeBody().U16(999).U32(90).U32(30).kBytes);
    Send(18, 40, TradeBody().U16(999).Zeros(8).U32(5).U32(6).U16(1).kBytes);
    Send(24, 3, TradeBody().U16(999).U8(0).U8(0).U16(0).kBytes);
    // The trade and stone messages ask the server about a handle they do not know. These three
    // must not, so both sessions are checked.
    EXPECT_TRUE(NothingSent(RequestRoute::Zone));
    EXPECT_TRUE(NothingSent(RequestRoute::World));
}

TEST_F(GameTradeMsgTest, AnotherCharacterIsRevivedWithTheServersValues)
{
    Char* pkOther = AddPlayer(80, "Fallen");
    pkOther->SetActMode(3);
    pkOther->SetKilled(true);
    // The main character is dead as well, to show that another character's revival does not revive
    // it.
    g_PKMAINCHAR->SetKilled(true);
    Send(18, 31, TradeBody().U16(80).U32(120).U32(40).kBytes);
    EXPECT_EQ(pkOther->GetActMode(), 1);
    EXPECT_EQ(pkOther->GetHp(), 120);
    EXPECT_FALSE(pkOther->IsKilled()) << "the dead mark goes with the revival";
    EXPECT_TRUE(g_PKMAINCHAR->IsKilled());
    // The second value is cut in half. The first value, 7, is complete but must not be used, so
    // the health stays at 120.
    Send(18, 31, TradeBody().U16(80).U32(7).U16(1).kBytes);
    EXPECT_EQ(pkOther->GetHp(), 120);
    // The own revival carries no handle. Its health goes to two places, the main character and the
    // player data, and both are checked.
    Send(18, 30, TradeBody().U32(500).U32(60).kBytes);
    EXPECT_EQ(g_PKMAINCHAR->GetHp(), 500);
    EXPECT_FALSE(g_PKMAINCHAR->IsKilled());
    EXPECT_EQ(PlayerCharData::Get().GetHP(), 500);
}

// The mini-house messages and requests of the in-game state against a loopback zone server: the
// furniture messages fill the bounded house state (a refused piece does not stop the next, counts
// beyond the records held take only whole records, labels stay within their field), the last
// furniture packet is answered with (35, 29) even when empty, results print their texts only when
// they are not the success code, seats change nothing on an ordinary map, and the settings go out
// byte-exact: one record for a new house, one request per changed field inside a house, nothing
// for unchanged settings or a refused text.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/states/game/GameFrameWork.h"
#include "client/states/game/GameMiniHouseState.h"
#include "client/states/game/GameSeams.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/world/WorldMap.h"
#include "engine/core/scene/NiNode.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace game_mini_house_tests
{
using Bytes = std::vector<uint8_t>;

// Builds packet bodies in wire order, low byte first, so a test can write a message as one chain
// of calls. Each call returns the object itself, and nothing is aligned or padded between fields.
struct Out
{
    Bytes kBytes;
    // Keeps just the low 8 bits of the value. The wider writers rely on that, because they pass
    // shifted values without masking them.
    Out& U8(uint32_t uiValue)
    {
        kBytes.push_back(static_cast<uint8_t>(uiValue));
        return *this;
    }
    // The low byte goes first: 3001 is 0x0BB9 and becomes B9 0B.
    Out& U16(uint32_t uiValue) { return U8(uiValue).U8(uiValue >> 8); }
    Out& U32(uint32_t uiValue) { return U16(uiValue).U16(uiValue >> 16); }
    Out& F32(float fValue)
    {
        // The float's bits are copied unchanged into an integer, so U32 can write them in the same
        // byte order as the other numbers.
        uint32_t uiBits = 0;
        std::memcpy(&uiBits, &fValue, 4);
        return U32(uiBits);
    }
    // Writes exactly uiSize bytes: a longer text is cut and a shorter one is filled up with zeros.
    // A text that fills the field gets no terminator, which lets the tests send unterminated
    // strings.
    Out& Field(const std::string& kText, size_t uiSize)
    {
        for (size_t i = 0; i < uiSize; ++i)
            U8(i < kText.size() ? static_cast<uint8_t>(kText[i]) : 0);
        return *this;
    }
    // One furniture record of 21 bytes: two 16-bit numbers, three 32-bit coordinates, the rotation
    // and a state byte. Negative coordinates go out in two's complement, so -200 becomes 38 FF FF
    // FF.
    Out& Placement(uint16_t usHandle, uint16_t usItem, int32_t iX, int32_t iY, int32_t iZ, float fRotation, uint8_t ucState)
    {
        return U16(usHandle).U16(usItem).U32(uint32_t(iX)).U32(uint32_t(iY)).U32(uint32_t(iZ)).F32(fRotation).U8(ucState);
    }
};

// {department, command, body} of a decoded client frame.
struct Frame
{
    int iDepartment;
    int iCommand;
    Bytes kBody;
    // Compares department, command and the whole body, so one EXPECT_EQ on a vector of frames
    // checks their number, order and contents together.
    bool operator==(const Frame&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print frames when a
// comparison fails. The bytes are cast to int because a uint8_t would be streamed as a character.
void PrintTo(const Frame& kFrame, std::ostream* pkOut)
{
    *pkOut << kFrame.iDepartment << "/" << kFrame.iCommand << " [";
    for (uint8_t ucByte : kFrame.kBody)
        *pkOut << " " << int(ucByte);
    *pkOut << " ]";
}

// Runs the game state between two loopback peers, one for the world server and one for the zone
// server. The state under test lives in singletons and global hooks, so both SetUp and TearDown
// put these back; otherwise one test's house, map kind or hooks would leak into the next.
class GameMiniHouseTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        GetGameMiniHouseSeams() = GameMiniHouseSeams();
        GameMiniHouseState::Get().Reset();
        WorldMap::Get().mapKind = 0;
        WorldMap::Get().miniHouseMode = 0;
        CharMgr::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(7);
        PgNetSession* pkWorld = NetworkManager::Instance().GetWorldSession();
        pkWorld->SetServerAddress("127.0.0.1");
        pkWorld->SetServerPort(m_kWorld.GetPort());
        ASSERT_TRUE(pkWorld->ConnectStored());
        ASSERT_TRUE(m_kWorld.WaitConnected());
        PgNetSession* pkZone = NetworkManager::Instance().GetCurrentSession();
        pkZone->SetServerAddress("127.0.0.1");
        pkZone->SetServerPort(m_kZone.GetPort());
        ASSERT_TRUE(pkZone->ConnectStored());
        ASSERT_TRUE(m_kZone.WaitConnected());
        // This must be the same seed that SentToZone passes to DecodeClientFrames. It is set
        // before the tests send their first request, since frames scrambled with another seed
        // would not decode.
        pkZone->SetScrambleSeed(0x0101);
        // Comes last because the game takes over the sessions that were connected above.
        ASSERT_TRUE(m_kGame.TakeSessions());
    }
    void TearDown() override
    {
        m_kGame.ReleaseSessions();
        CharMgr::Get().Reset();
        GameMiniHouseState::Get().Reset();
        WorldMap::Get().mapKind = 0;
        WorldMap::Get().miniHouseMode = 0;
        // The tests install lambdas that capture their own local variables by reference. Those
        // locals are gone once the test body ends, so the hooks are replaced with defaults here.
        GetGameSeams() = GameSeams();
        GetGameMiniHouseSeams() = GameMiniHouseSeams();
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    // Hands a body straight to the packet handler without going through a socket, so its effects
    // can be checked as soon as the call returns. The result is the handler's own return value.
    int Send(int iDepartment, int iCommand, const Out& kBody)
    {
        ByteReader kReader(kBody.kBytes.data(), kBody.kBytes.size());
        return m_kGame.OnPacket(iDepartment, iCommand, kReader);
    }
    // The frames the zone server has received, once at least that many arrived.
    std::vector<Frame> SentToZone(size_t uiAtLeast)
    {
        // Pushes out the requests still queued in the session, so that the peer can receive them.
        m_kGame.GetZoneSession()->Flush();
        // The received bytes are decoded from the start on each poll, so the count covers the
        // whole test and not just the newest frames. If the wait runs out, the function goes on
        // with whatever has arrived.
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(m_kZone.Received(), 0x0101).size() >= uiAtLeast; }, 3000);
        std::vector<Frame> kFrames;
        for (const Bytes& kFrame : DecodeClientFrames(m_kZone.Received(), 0x0101))
        {
            // The first two bytes are the opcode, low byte first, with the department in the bits
            // above the lower ten. For (35, 29) that is 35 * 1024 + 29 = 35869, or 0x8C1D, sent as
            // 1D 8C.
            const int iOpcode = kFrame[0] | kFrame[1] << 8;
            kFrames.push_back({iOpcode >> 10, iOpcode & 0x3FF, Bytes(kFrame.begin() + 2, kFrame.end())});
        }
        return kFrames;
    }
    // Sends the refusal request as a marker and answers the frames before it: what was sent
    // since the last marker.
    std::vector<Frame> SentBeforeMarker()
    {
        // Frames arrive in the order they were sent, so once this marker is in, everything sent
        // before it is in too. That lets a test prove that nothing was sent without sitting
        // through a timeout.
        m_kGame.SendMiniHouseRefuse();
        std::vector<Frame> kFrames;
        // The number of frames before the marker is unknown, so the loop asks for one more each
        // time until the newest frame is the marker (35, 86) or the wait falls short. With one
        // answer before the marker, it may stop at the first frame, see that it is not the marker,
        // and wait for the second.
        for (size_t uiWant = m_uiSeen + 1;; ++uiWant)
        {
            kFrames = SentToZone(uiWant);
            if (kFrames.size() < uiWant || (kFrames.back().iDepartment == 35 && kFrames.back().iCommand == 86))
                break;
        }
        std::vector<Frame> kNew(kFrames.begin() + static_cast<std::ptrdiff_t>(m_uiSeen), kFrames.end());
        // Counts the marker as well, so the next call starts behind it.
        m_uiSeen = kFrames.size();
        if (!kNew.empty())
            kNew.pop_back();
        return kNew;
    }

    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    // Declared after the two peers, so it is destroyed before them.
    GameFrameWork m_kGame;
    // Number of zone frames already handed out by SentBeforeMarker, markers included.
    size_t m_uiSeen = 0;
};

TEST_F(GameMiniHouseTest, FurnitureLoadsPastARefusedPieceAndTheLastPacketIsAnswered)
{
    std::vector<uint16_t> kMade;
    // Stands in for the world that creates the objects. It notes the handle before it answers, so
    // kMade lists the pieces that were tried, including the refused one.
    GetGameMiniHouseSeams().kAddFurnitureObject = [&](const FurniturePlacement& kPlacement) {
        kMade.push_back(kPlacement.usHandle);
        return kPlacement.usHandle != 66;  // the world refuses this one
    };
    Out kLoad;
    // Four records are announced, and the second byte says that more packets follow; 255 there
    // would mark the last one.
    kLoad.U8(4).U8(0);
    kLoad.Placement(65, 3001, 100, -200, 30, 1.5f, 1);
    kLoad.Placement(66, 3002, 0, 0, 0, 0.0f, 0);
    kLoad.Placement(67, 3003, -5, 5, 0, 0.25f, 2);
    kLoad.U16(68).U16(3004).U32(1);  // a cut record
    // The handler reports the full body as consumed, 2 + 3 * 21 + 8 = 73 bytes, although the last
    // record has just 8 of its 21 bytes.
    EXPECT_EQ(Send(35, 9, kLoad), int(kLoad.kBytes.size()));
    EXPECT_EQ(kMade, (std::vector<uint16_t>{65, 66, 67}));
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    ASSERT_EQ(rkHouse.GetFurniture().size(), 2u);
    const FurniturePlacement* pkFirst = rkHouse.FindFurniture(65);
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_EQ(pkFirst->usItemId, 3001);
    EXPECT_EQ(pkFirst->iY, -200);
    EXPECT_FLOAT_EQ(pkFirst->fRotation, 1.5f);
    EXPECT_EQ(rkHouse.FindFurniture(66), nullptr) << "a piece the world refused is not kept";
    EXPECT_NE(rkHouse.FindFurniture(67), nullptr);
    EXPECT_TRUE(SentBeforeMarker().empty()) << "no answer before the last packet";

    // The last packet (marker 255), even without furniture, is answered with (35, 29) and 1.
    Send(35, 9, Out().U8(0).U8(255));
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 29, {1}}}));
}

TEST_F(GameMiniHouseTest, FurnitureMovesValuesFlagsLabelsAndLeaves)
{
    // This list has a count but no marker byte, unlike command 9. Both records carry state 0, so
    // the 1 found below comes from the handler and not from the message.
    Send(35, 36, Out().U8(2).Placement(10, 3001, 1, 2, 3, 0.5f, 0).Placement(11, 3002, 4, 5, 6, 0.5f, 0));
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    ASSERT_EQ(rkHouse.GetFurniture().size(), 2u);
    EXPECT_EQ(rkHouse.FindFurniture(10)->ucState, 1) << "the list places its furniture with flag 1";

    // A move keeps the rotation when it is 0.0.
    Send(35, 33, Out().U8(0).U16(10).U32(70).U32(80).U32(90).F32(0.0f));
    EXPECT_EQ(rkHouse.FindFurniture(10)->iX, 70);
    EXPECT_FLOAT_EQ(rkHouse.FindFurniture(10)->fRotation, 0.5f);
    // A rotation other than 0.0 replaces the stored one, together with the position.
    Send(35, 33, Out().U8(0).U16(10).U32(1).U32(1).U32(1).F32(2.0f));
    EXPECT_FLOAT_EQ(rkHouse.FindFurniture(10)->fRotation, 2.0f);

    // The two values come before the handle in this message.
    Send(35, 63, Out().U16(300).U16(400).U16(11));
    EXPECT_EQ(rkHouse.FindFurniture(11)->usValueA, 300);
    EXPECT_EQ(rkHouse.FindFurniture(11)->usValueB, 400);

    // Three flag records announced, one and a half sent.
    Send(35, 97, Out().U8(3).U16(11).U8(9).U8(0).U16(10).U8(5));
    // A record takes four bytes: the handle, the flag and one more byte. The second record has
    // three, so handle 10 keeps its 0 even though the flag 5 did arrive.
    EXPECT_EQ(rkHouse.FindFurniture(11)->ucFlagValue, 9);
    EXPECT_EQ(rkHouse.FindFurniture(10)->ucFlagValue, 0);

    // A label fills at most its 20 bytes; an unknown handle changes nothing.
    std::vector<std::string> kTexts;
    GetGameMiniHouseSeams().kSetFurnitureText = [&](uint16_t, const char* pcText) { kTexts.push_back(pcText); };
    // The owner is written directly because the text handed to the world is the owner, a space and
    // the label.
    std::strcpy(rkHouse.FindFurniture(11)->acOwner, "Owner");
    Send(35, 49, Out().U16(11).Field(std::string(40, 'L'), 40));
    EXPECT_EQ(std::string(rkHouse.FindFurniture(11)->acLabel), std::string(20, 'L'));
    Send(35, 49, Out().U16(99).Field("Chair", 6));
    // A single entry shows that the message for the unknown handle 99 never reached the text hook.
    EXPECT_EQ(kTexts, std::vector<std::string>{"Owner " + std::string(20, 'L')});

    Send(35, 39, Out().U8(0).U16(10));
    EXPECT_EQ(rkHouse.FindFurniture(10), nullptr);
    EXPECT_EQ(rkHouse.GetFurniture().size(), 1u);
}

TEST_F(GameMiniHouseTest, ListsAreClampedToTheirRecordsAndTheHouseLimits)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    // Portals: 1000 announced, two whole records held.
    Send(35, 75, Out().U16(1000).U32(5).U16(1).U32(6).U16(2).U32(7));
    // A portal takes six bytes, a 32-bit number and then its id. After the count there are 16
    // bytes, which is two records and four bytes left over.
    EXPECT_EQ(rkHouse.GetPortals().size(), 2u);
    Send(35, 79, Out().U16(1));
    ASSERT_EQ(rkHouse.GetPortals().size(), 1u);
    EXPECT_EQ(rkHouse.GetPortals()[0].usId, 2);

    // Visitors beyond the limit are refused; a visitor entering twice is kept once.
    for (uint32_t i = 0; i < GameMiniHouseState::kVisitorLimit + 10; ++i)
        Send(35, 12, Out().U8(1).U16(100 + i));
    // Handle 100 is already in the full list, so its entry is updated in place and takes kind 2. A
    // new handle would be refused at this point.
    Send(35, 12, Out().U8(2).U16(100));
    EXPECT_EQ(rkHouse.GetVisitors().size(), GameMiniHouseState::kVisitorLimit);
    EXPECT_EQ(rkHouse.GetVisitors()[0].ucKind, 2);
    Send(35, 13, Out().U16(100));
    EXPECT_EQ(rkHouse.GetVisitors().size(), GameMiniHouseState::kVisitorLimit - 1);

    // Furniture beyond the house's limit is refused.
    for (uint32_t uiBatch = 0; uiBatch < 3; ++uiBatch)
    {
        // The count is a single byte, so one message can announce at most 255 pieces. Three
        // messages bring 765 different handles, 0 to 764, enough to run into the limit.
        Out kList;
        kList.U8(255);
        for (uint32_t i = 0; i < 255; ++i)
            kList.Placement(static_cast<uint16_t>(uiBatch * 255 + i), 3001, 0, 0, 0, 0.0f, 0);
        Send(35, 36, kList);
    }
    EXPECT_EQ(rkHouse.GetFurniture().size(), GameMiniHouseState::kFurnitureLimit);
}

TEST_F(GameMiniHouseTest, SeatsNeedAHouseMapAndEntryAnswersPostOnlyOnOrdinaryMaps)
{
    Char* pkGuest = new Char;
    pkGuest->SetHandle(50);
    CharMgr::Get().Register(pkGuest, false);
    std::vector<uint16_t> kSeated;
    GetGameMiniHouseSeams().kSeatCharacter = [&](Char* pkChar, const HouseSeat&) { kSeated.push_back(pkChar->GetHandle()); };
    // Removing a seat's object and stepping off it are stubbed out; the test records just who gets
    // seated.
    GetGameMiniHouseSeams().kRemoveSeatObject = [](uint16_t) {};
    GetGameMiniHouseSeams().kStepOffSeat = [](Char*) {};
    // Two records of three 16-bit numbers each, with the character first and the furniture last.
    // Nobody with handle 51 is registered, so that record has to be skipped.
    const Out kSeats = Out().U16(2).U16(50).U16(3).U16(900).U16(51).U16(1).U16(900);
    Send(35, 100, kSeats);
    EXPECT_TRUE(kSeated.empty()) << "an ordinary map has no seats";
    Send(35, 103, Out().U16(1).U16(50));

    // From here the map counts as a house, so the same bytes that did nothing before now seat the
    // guest.
    WorldMap::Get().mapKind = 5;
    Send(35, 100, kSeats);
    EXPECT_EQ(kSeated, std::vector<uint16_t>{50}) << "a character nobody knows is skipped";
    ASSERT_NE(GameMiniHouseState::Get().FindSeat(50), nullptr);
    EXPECT_EQ(GameMiniHouseState::Get().FindSeat(50)->usFurnitureHandle, 900);
    Send(35, 103, Out().U16(3).U16(50));
    EXPECT_EQ(GameMiniHouseState::Get().FindSeat(50), nullptr);

    // Inside a house the entry answer posts nothing; on an ordinary map 193 (enter) or 204.
    std::vector<uintptr_t> kMessages;
    // Collects the messages the game posts to itself. They arrive here when ProcessMessages runs,
    // not while the packet is being handled.
    GetGameSeams().kOperation = [&](GameFrameWork*, GameOperation eOperation, uintptr_t uiA, uintptr_t) {
        if (eOperation == GameOperation::kMiniHouseMessage)
            kMessages.push_back(uiA);
        return false;
    };
    Send(35, 15, Out().U32(4481).U8(1));
    EXPECT_EQ(m_kGame.GetPendingMessageCount(), 0);
    WorldMap::Get().mapKind = 0;
    Send(35, 15, Out().U32(4481).U8(1));
    Send(35, 15, Out().U32(4481).U8(0));
    Send(35, 15, Out().U32(4480).U8(1));
    Send(35, 15, Out().U32(4481));
    // Four answers are in, but two messages come out: 4481 with flag 1 gives 193 and with flag 0
    // gives 204. Code 4480 posts nothing, and neither does the answer that lacks its flag byte.
    m_kGame.ProcessMessages();
    EXPECT_EQ(kMessages, (std::vector<uintptr_t>{193, 204}));
}

TEST_F(GameMiniHouseTest, ResultsPrintTheirTextsOnlyWhenTheyAreNotTheSuccessCode)
{
    const std::string kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
    // Starts with an empty log folder, so lines from an earlier run are not counted.
    std::filesystem::remove_all(kLogFolder);
    std::filesystem::create_directories(kLogFolder);
    // Counts the line ends in the chat log. A log that cannot be read, for instance because
    // nothing has been printed yet, counts as zero lines.
    auto LogLines = [] {
        const auto kBytes = os::ReadWholeFile(GameFrameWork::GetChatLogPath(), 1 << 20);
        const std::string kText = kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
        size_t uiLines = 0;
        for (size_t uiAt = kText.find("\r\n"); uiAt != std::string::npos; uiAt = kText.find("\r\n", uiAt + 2))
            ++uiLines;
        return uiLines;
    };
    struct Case
    {
        int iCommand;
        Out kBody;
        size_t uiLines;
    };
    // Each row holds a command, its body and the number of log lines expected. The success code
    // differs between commands and is not always the first field: 65 and 99 have another number in
    // front of it. Command 56 carries a 32-bit code, which is why 70000 can be tried there. The
    // last row is too short to hold a code and must print nothing.
    const Case kCases[] = {
        {65, Out().U16(1).U16(5824), 0}, {65, Out().U16(1).U16(4000), 1},  {17, Out().U16(4481), 0},
        {17, Out().U16(4482), 1},        {30, Out().U16(4545), 0},         {38, Out().U16(1), 1},
        {41, Out().U16(4560), 0},        {62, Out().U16(5312), 0},         {56, Out().U32(4481), 0},
        {56, Out().U32(70000), 1},       {102, Out().U16(9), 1},           {99, Out().U32(0).U16(5896), 0},
        {35, Out().U16(4545), 0},        {35, Out().U16(4546), 1},         {17, Out().U8(1), 0},
    };
    for (const Case& kCase : kCases)
    {
        const size_t uiBefore = LogLines();
        Send(35, kCase.iCommand, kCase.kBody);
        // The log keeps growing, so the difference is checked and not the total.
        EXPECT_EQ(LogLines() - uiBefore, kCase.uiLines) << "35/" << kCase.iCommand;
    }
    EXPECT_TRUE(GameMiniHouseState::Get().bSettingFailed);
    std::filesystem::remove_all(kLogFolder);
}

TEST_F(GameMiniHouseTest, ANewHouseIsOneByteExactRecordAndItsLimitsAreKept)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    // A reference to the form that ApplyMiniHouseSettings reads, so these writes act like a
    // player's input.
    HouseInfo& rkForm = rkHouse.kSettingsForm;
    std::strcpy(rkForm.acName, "Rose Cottage");
    std::strcpy(rkForm.acPassword, "12345678");
    std::strcpy(rkForm.acGreeting, "Welcome");
    rkForm.ucOpenFlag = 1;
    rkForm.ucMaxVisitors = 0;
    EXPECT_TRUE(m_kGame.ApplyMiniHouseSettings());
    // The record is 133 bytes: the visitor limit at 0, the password at 1 in 9 bytes, the name at
    // 10 in 21, the open flag at 31 and the greeting from 32 to the end. Comparing the whole body
    // also checks that the unused bytes are zero.
    Bytes kExpected(133, 0);
    kExpected[0] = 2;  // 0 visitors becomes 2
    std::memcpy(&kExpected[1], "12345678", 8);
    std::memcpy(&kExpected[10], "Rose Cottage", 12);
    kExpected[31] = 1;
    std::memcpy(&kExpected[32], "Welcome", 7);
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 3, kExpected}}));
    // The entered settings wait in kPendingInfo until the server answers; the answer at the end of
    // this test moves them into kInfo.
    EXPECT_TRUE(rkHouse.bVisitPending);
    EXPECT_STREQ(rkHouse.kPendingInfo.acName, "Rose Cottage");

    // 16 visitors: the field becomes 15 and nothing is sent.
    rkForm.ucMaxVisitors = 16;
    EXPECT_FALSE(m_kGame.ApplyMiniHouseSettings());
    // Too many visitors are handled differently from 0: the form is corrected, but the request is
    // held back, so it has to be applied again.
    EXPECT_EQ(rkForm.ucMaxVisitors, 15);
    EXPECT_TRUE(SentBeforeMarker().empty());

    // A title that fills its field keeps its terminator in the record.
    std::memset(rkForm.acName, 'T', HouseInfo::kNameBytes);
    rkForm.ucMaxVisitors = 5;
    EXPECT_TRUE(m_kGame.ApplyMiniHouseSettings());
    const std::vector<Frame> kFrames = SentBeforeMarker();
    ASSERT_EQ(kFrames.size(), 1u);
    ASSERT_EQ(kFrames[0].kBody.size(), 133u);
    // The length 21 is given explicitly because a string built from the pointer alone would stop
    // at the terminator, and the terminator is what this line checks.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kFrames[0].kBody[10]), 21), std::string(20, 'T') + '\0');
    EXPECT_EQ(kFrames[0].kBody[0], 5);

    // The settings answer takes the entered information over and ends the waiting visit.
    Send(35, 4, Out().U16(4481));
    EXPECT_EQ(std::string(rkHouse.kInfo.acName), std::string(20, 'T'));
    EXPECT_EQ(rkHouse.kInfo.ucMaxVisitors, 5);
    EXPECT_FALSE(rkHouse.bVisitPending);
}

TEST_F(GameMiniHouseTest, InsideAHouseEachChangedSettingIsItsOwnRequest)
{
    // With this mode set, ApplyMiniHouseSettings compares the form with kInfo and sends just the
    // differences, instead of one record for a new house.
    WorldMap::Get().miniHouseMode = 1;
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    HouseInfo& rkInfo = rkHouse.kInfo;
    std::strcpy(rkInfo.acName, "Home");
    std::strcpy(rkInfo.acPassword, "pw");
    std::strcpy(rkInfo.acGreeting, "Hi");
    rkInfo.ucMaxVisitors = 6;
    rkInfo.ucOpenFlag = 0;

    // Unchanged settings send nothing.
    rkHouse.kSettingsForm = rkInfo;
    EXPECT_FALSE(m_kGame.ApplyMiniHouseSettings());
    EXPECT_TRUE(SentBeforeMarker().empty());

    // A visitor limit out of range falls back to the current one; the others each go out alone.
    HouseInfo& rkForm = rkHouse.kSettingsForm;
    std::strcpy(rkForm.acName, "Castle");
    std::strcpy(rkForm.acPassword, "secret1");
    std::strcpy(rkForm.acGreeting, "Come in");
    // 40 is out of range, so the form goes back to the current 6. That equals kInfo, which is why
    // no visitor request (35, 50) is among the frames expected below.
    rkForm.ucMaxVisitors = 40;
    rkForm.ucOpenFlag = 1;
    EXPECT_TRUE(m_kGame.ApplyMiniHouseSettings());
    Bytes kTitle(21, 0);
    std::memcpy(kTitle.data(), "Castle", 6);
    Bytes kPassword(9, 0);
    std::memcpy(kPassword.data(), "secret1", 7);
    // The greeting goes out as a length byte and its text without a terminator, while the title
    // and the password have fixed sizes of 21 and 9 bytes.
    Bytes kGreeting{7};
    kGreeting.insert(kGreeting.end(), {'C', 'o', 'm', 'e', ' ', 'i', 'n'});
    EXPECT_EQ(SentBeforeMarker(),
              (std::vector<Frame>{{35, 46, kTitle}, {35, 43, kPassword}, {35, 72, kGreeting}, {35, 67, {1}}}));
    EXPECT_EQ(rkForm.ucMaxVisitors, 6);
    // kInfo already holds the new password although no answer was delivered, so applying the same
    // form again would find no difference in it.
    EXPECT_STREQ(rkInfo.acPassword, "secret1");

    // Only the visitor limit changed: one request of one byte.
    rkHouse.kSettingsForm = rkInfo;
    // The form starts as a copy of the current settings, so the visitor limit is the one field
    // that differs.
    rkHouse.kSettingsForm.ucMaxVisitors = 15;
    EXPECT_TRUE(m_kGame.ApplyMiniHouseSettings());
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 50, {15}}}));
}

TEST_F(GameMiniHouseTest, HouseRequestsAreByteExact)
{
    m_kGame.SendHousePassword(3, "0123456789ABCDEF");
    m_kGame.SendHouseEntryPassword(0x1234, "longpassword");
    GameMiniHouseState::Get().usSelectedHouse = 0xBEEF;
    m_kGame.SendMiniHouseVisit();
    m_kGame.SendGuildHouseVisit(0x0102);
    // The store request below carries this position. The root node gets it too if there is one, so
    // both places agree.
    g_PKMAINCHAR->SetPosition(NiPoint3(1234.7f, -50.2f, 0.0f));
    if (NiNode* pkRoot = g_PKMAINCHAR->GetRoot())
        pkRoot->SetTranslate(NiPoint3(1234.7f, -50.2f, 0.0f));
    m_kGame.SendFurnitureStore(0x0203);
    m_kGame.SendRepairKitUse(9, 0x0A0B);
    m_kGame.LeaveMiniHouse();
    // After the leading 3, the sixteen characters are cut to ten and no terminator follows.
    Bytes kPassword{3, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The same command 16 in its other shape: a 16-bit house number, then eight characters of the
    // password and a closing zero.
    Bytes kEntry{0x34, 0x12, 'l', 'o', 'n', 'g', 'p', 'a', 's', 's', 0};
    // The coordinates are cut toward zero: 1234.7 becomes 1234, or D2 04 00 00, and -50.2 becomes
    // -50, or CE FF FF FF. Rounding down would give -51.
    Bytes kStore{3, 2, 1, 0, 0, 0, 0xD2, 0x04, 0, 0, 0xCE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 16, kPassword},
                                                      {35, 16, kEntry},
                                                      {35, 18, {0xEF, 0xBE}},
                                                      {35, 14, {0x02, 0x01}},
                                                      {12, 7, kStore},
                                                      {12, 51, {9, 0x0B, 0x0A}},
                                                      {35, 24, {}}}));
}
TEST_F(GameMiniHouseTest, TheInstalledReceiverRunsTheHouseMessagesAndLeavingEmptiesTheHouse)
{
    std::vector<uintptr_t> kPassedOn;
    // This hook has to be set before InstallGameMiniHouse. The installed receiver passes on what
    // it does not handle, and assigning the hook afterwards would replace the receiver.
    GetGameSeams().kOperation = [&](GameFrameWork*, GameOperation eOperation, uintptr_t uiA, uintptr_t) {
        if (eOperation == GameOperation::kMiniHouseMessage)
            kPassedOn.push_back(uiA);
        return false;
    };
    InstallGameMiniHouse();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    std::strcpy(rkHouse.kSettingsForm.acName, "Hut");
    rkHouse.kSettingsForm.ucMaxVisitors = 3;
    // 189 applies the settings (a new house here), 194 leaves; 200 is not the house's.
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 189, 0));
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 194, 0));
    EXPECT_FALSE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 200, 0));
    // 189 and 194 were handled by the house and did not reach the earlier hook.
    EXPECT_EQ(kPassedOn, std::vector<uintptr_t>{200});
    const std::vector<Frame> kFrames = SentBeforeMarker();
    ASSERT_EQ(kFrames.size(), 2u);
    EXPECT_EQ(kFrames[0].iCommand, 3);
    EXPECT_EQ(kFrames[0].kBody[0], 3);
    EXPECT_EQ(kFrames[1], (Frame{35, 24, {}}));

    Send(35, 36, Out().U8(1).Placement(10, 3001, 1, 2, 3, 0.5f, 0));
    ASSERT_EQ(rkHouse.GetFurniture().size(), 1u);
    // Leaving sends a request and nothing more in this test; the furniture list is emptied by this
    // release step.
    RunGameStep(&m_kGame, GameStep::kReleaseFurnitureObjects, 0.0f);
    EXPECT_TRUE(rkHouse.GetFurniture().empty());
}
TEST_F(GameMiniHouseTest, HouseInformationMessagesKeepTheirTextsWithinTheirFields)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    Char* pkGuest = new Char;
    pkGuest->SetHandle(50);
    pkGuest->SetName("Guest");
    CharMgr::Get().Register(pkGuest, false);
    // The message has no seat count of its own, so the visitors must be in the list before it
    // arrives: two visitors mean that two seat entries are expected.
    rkHouse.AddVisitor(50, 1);
    rkHouse.AddVisitor(51, 1);
    // Code 4481, limit 6, open, a name filling more than its field, the owner at 107, value 9, two
    // seat entries announced by the visitor count and only one and a half sent.
    Out kInfo;
    // The name field covers offsets 6 to 106, which puts the owner at 107, a second 16-byte text
    // at 123 and the value at 139. Seat entries start at 140.
    kInfo.U16(4481).U16(0).U8(6).U8(1).Field(std::string(40, 'N'), 101).Field("Owner", 16).Field("", 16).U8(9);
    kInfo.U8(2).U16(50).U8(3);
    Send(35, 11, kInfo);
    EXPECT_EQ(std::string(rkHouse.kInfo.acName), std::string(20, 'N'));
    EXPECT_STREQ(rkHouse.acEditOwner, "Owner");
    // The text from the message ends up in acEditOwner, while this field holds the name of the
    // registered character.
    EXPECT_STREQ(rkHouse.kInfo.acOwner, "Guest");
    EXPECT_EQ(rkHouse.kInfo.ucMaxVisitors, 6);
    EXPECT_EQ(rkHouse.kInfo.ucOpenFlag, 1);
    EXPECT_EQ(rkHouse.kInfo.ucValue, 9);
    ASSERT_NE(rkHouse.FindSeat(50), nullptr);
    // An entry is one byte and a handle, so the lone last byte makes no seat. The map kind is
    // still 0 here, so this message fills seats even where command 100 is ignored.
    EXPECT_EQ(rkHouse.GetSeats().size(), 1u);

    Send(35, 48, Out().Field(std::string(30, 'H'), 30));
    EXPECT_EQ(std::string(rkHouse.kInfo.acName), std::string(20, 'H'));
    EXPECT_EQ(std::string(rkHouse.kSettingsForm.acName), std::string(20, 'H'));
    // Three bytes without a terminator, arriving over a stored name of twenty letters; none of the
    // old letters may remain behind them.
    Send(35, 48, Out().Field("Den", 3));
    EXPECT_STREQ(rkHouse.kInfo.acName, "Den") << "a shorter name is taken as sent";
    // With 0 the shown greeting becomes a row of dots, and with 1 the greeting in the form is
    // emptied.
    Send(35, 45, Out().U8(0));
    EXPECT_STREQ(rkHouse.kInfo.acGreeting, "........");
    Send(35, 45, Out().U8(1));
    EXPECT_STREQ(rkHouse.kSettingsForm.acGreeting, "");
    Send(35, 52, Out().U8(12));
    EXPECT_EQ(rkHouse.kSettingsForm.ucMaxVisitors, 12);
    Send(35, 69, Out().U8(3));
    EXPECT_TRUE(rkHouse.kInfo.bNoticeFlag);
    // One byte comes before the notice text, and 600 characters are more than the field holds, so
    // the text is cut at kNoticeBytes.
    Send(35, 74, Out().U8(0).Field(std::string(600, 'x'), 600));
    EXPECT_EQ(std::string(rkHouse.kInfo.acNotice), std::string(HouseInfo::kNoticeBytes, 'x'));
    Send(35, 74, Out());
    EXPECT_EQ(std::strlen(rkHouse.kSettingsForm.acNotice), HouseInfo::kNoticeBytes) << "an empty message is dropped";
}
}  // namespace game_mini_house_tests

// The sample server's world manager and zone: each exchange of the road byte for byte, with the
// requests made by the client's own builders (scrambled as the client's transport does) and the
// answers read by the client's own readers and stores (the avatar list, the zone address, the
// rename answers, the zone refusal, the character records, the stored settings).
#include "client/app/net/NetSession.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "client/app/net/ScrambleTable.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/characters/character/MainChar.h"
#include "client/data/records/PlayerCharData.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/LoginProtocol.h"
#include "client/app/options/SystemOptions.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/create/CharCreateFrameWork.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/WorldConnection.h"
#include "tools/sampleserver/WorldGuild.h"
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/ZoneView.h"

#include "tools/sampleserver/character/ZoneCharacter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Frame
{
    int iDepartment = 0;
    int iCommand = 0;
    std::vector<uint8_t> kPayload;
};

// The server's frames as the client's session cuts them (a one-byte length, or 0 and 16 bits).
std::vector<Frame> CutFrames(const std::vector<uint8_t>& kBytes)
{
    std::vector<Frame> kFrames;
    size_t uiPos = 0;
    while (uiPos < kBytes.size())
    {
        size_t uiLength = kBytes[uiPos++];
        if (uiLength == 0)
        {
            EXPECT_LE(uiPos + 2, kBytes.size());
            if (uiPos + 2 > kBytes.size())
                break;
            uiLength = kBytes[uiPos] | (kBytes[uiPos + 1] << 8);
            uiPos += 2;
        }
        EXPECT_GE(uiLength, 2u);
        EXPECT_LE(uiPos + uiLength, kBytes.size());
        if (uiLength < 2 || uiPos + uiLength > kBytes.size())
            break;
        const uint16_t usOpcode = static_cast<uint16_t>(kBytes[uiPos] | (kBytes[uiPos + 1] << 8));
        kFrames.push_back(Frame{usOpcode >> 10, usOpcode & 0x3FF,
                                std::vector<uint8_t>(kBytes.begin() + static_cast<std::ptrdiff_t>(uiPos + 2),
                                                     kBytes.begin() + static_cast<std::ptrdiff_t>(uiPos + uiLength))});
        uiPos += uiLength;
    }
    return kFrames;
}

// A client of one connection: frames scrambled with the running key from the seed.
struct RoadClient
{
    RoadClient(const SampleScenario& kScenario, SampleRoadState& rkState, bool bZone, bool bSecondZone = false)
        : m_iKey(kScenario.usSeed % kScrambleTableSize)
    {
        auto kLog = [this](const std::string& kLine) { kLines.push_back(kLine); };
        if (bZone)
            spConnection = std::make_unique<ZoneConnection>(kScenario, rkState, 1, kLog, bSecondZone);
        else
            spConnection = std::make_unique<WorldConnection>(kScenario, rkState, 1, kLog);
        const std::vector<Frame> kSeed = Take();
        EXPECT_EQ(kSeed.size(), 1u);
        if (!kSeed.empty())
        {
            ByteReader kReader(kSeed[0].kPayload.data(), kSeed[0].kPayload.size());
            uint16_t usSeed = 0;
            EXPECT_TRUE(ReadSeedAck(kReader, usSeed));
            EXPECT_EQ(usSeed, kScenario.usSeed);
        }
    }
    void Send(int iDepartment, int iCommand, const uint8_t* pucPayload, size_t uiLength)
    {
        const uint16_t usOpcode = MakeOpcode(iDepartment, iCommand);
        std::vector<uint8_t> kBody = {static_cast<uint8_t>(usOpcode & 0xFF), static_cast<uint8_t>(usOpcode >> 8)};
        kBody.insert(kBody.end(), pucPayload, pucPayload + uiLength);
        for (uint8_t& rucByte : kBody)
        {
            rucByte ^= kScrambleTable[m_iKey];
            m_iKey = (m_iKey + 1) % kScrambleTableSize;
        }
        std::vector<uint8_t> kFrame;
        if (kBody.size() <= 255)
            kFrame.push_back(static_cast<uint8_t>(kBody.size()));
        else
            kFrame = {0, static_cast<uint8_t>(kBody.size() & 0xFF), static_cast<uint8_t>(kBody.size() >> 8)};
        kFrame.insert(kFrame.end(), kBody.begin(), kBody.end());
        // In two pieces: frames may arrive cut anywhere.
        const size_t uiHalf = kFrame.size() / 2;
        spConnection->Receive(kFrame.data(), uiHalf);
        spConnection->Receive(kFrame.data() + uiHalf, kFrame.size() - uiHalf);
    }
    void Send(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload = {})
    {
        Send(iDepartment, iCommand, kPayload.data(), kPayload.size());
    }
    std::vector<Frame> Take() { return CutFrames(spConnection->TakeOutgoing()); }
    bool Logged(const std::string& kPart) const
    {
        for (const std::string& kLine : kLines)
            if (kLine.find(kPart) != std::string::npos)
                return true;
        return false;
    }
    int Mismatches() const { return spConnection->GetMismatchCount(); }

    std::vector<std::string> kLines;
    std::unique_ptr<ServerConnection> spConnection;

private:
    int m_iKey;
};

SampleScenario Scenario()
{
    SampleScenario kScenario = MakeSampleScenario();
    kScenario.kCharacters.push_back(ScenarioCharacter{3, "SixteenLetterNam", 40, 15, "Ashgate", true, true});
    // The view set's cues have their own test (ZoneViewTest); these exchanges count every frame.
    kScenario.kViewCues.clear();
    return kScenario;
}

std::vector<uint8_t> WorldLogin(const char* pcAccount, uint8_t ucKeyFlip = 0)
{
    uint8_t aucKey[64];
    for (size_t i = 0; i < 64; ++i)
        aucKey[i] = static_cast<uint8_t>(0xA0 + (i & 0x1F));
    aucKey[5] ^= ucKeyFlip;
    uint8_t aucOut[kWorldLoginReqSize];
    const size_t uiLength = BuildWorldLoginReq(pcAccount, aucKey, aucOut);
    return std::vector<uint8_t>(aucOut, aucOut + uiLength);
}

std::vector<uint8_t> Slot(uint8_t ucSlot)
{
    uint8_t aucOut[1];
    BuildSlotReq(ucSlot, aucOut);
    return {aucOut[0]};
}

std::vector<uint8_t> Rename(uint8_t ucSlot, const char* pcName)
{
    uint8_t aucOut[kRenameReqSize];
    const size_t uiLength = BuildRenameReq(ucSlot, pcName, aucOut);
    return std::vector<uint8_t>(aucOut, aucOut + uiLength);
}

std::vector<uint8_t> ZoneLogin(uint16_t usUser, const char* pcName)
{
    uint8_t aucName[kAvatarNameSize] = {};
    std::memcpy(aucName, pcName, std::min(std::strlen(pcName), kAvatarNameSize));
    const char* apcDigests[kDigestCount];
    for (const char*& rpcDigest : apcDigests)
        rpcDigest = "0123456789abcdef0123456789ABCDEF";
    uint8_t aucOut[kZoneLoginReqSize];
    const size_t uiLength = BuildZoneLoginReq(usUser, aucName, apcDigests, aucOut);
    return std::vector<uint8_t>(aucOut, aucOut + uiLength);
}

ByteReader Reader(const Frame& kFrame)
{
    return ByteReader(kFrame.kPayload.data(), kFrame.kPayload.size());
}

// The zone connection of the started character, past its login (at second 10) and the game's
// entry, with their answers taken.
void EnterTheGame(RoadClient& rkClient)
{
    rkClient.spConnection->Tick(10.0);
    rkClient.Send(kDeptZone, NC_ZONE_LOGIN_REQ, ZoneLogin(4660, "Aldric"));
    rkClient.Send(kDeptZone, 3);
    rkClient.Take();
}
} // namespace

TEST(RoadScenarioTest, TheRoadDirectivesReadBackAndBadOnesNameTheirLine)
{
    SampleScenario kScenario = Scenario();
    kScenario.kWorldLogin = ScenarioAnswer{ScenarioAnswer::kRefuse, 7};
    kScenario.kZoneLogin = ScenarioAnswer{ScenarioAnswer::kRefuse, 327};
    kScenario.ucZoneLoginFileIndex = 24;
    kScenario.kCues.push_back(ScenarioCue{40, ScenarioCue::kClose, 0});
    kScenario.kCues.push_back(ScenarioCue{22, ScenarioCue::kLink, 0});
    ScenarioCue kSend{5, ScenarioCue::kSend, 0};
    kSend.iDepartment = 2;
    kSend.iCommand = 96;
    kSend.kPayload = {0xD4, 0x0F, 0x00, 0xAB};
    kScenario.kCues.push_back(kSend);
    ScenarioCue kAfterChat{5, ScenarioCue::kLink, 0};
    kAfterChat.kOnChat = "onward";
    kScenario.kCues.push_back(kAfterChat);
    kScenario.iZoneBPort = 9100;
    kScenario.kLinkMap = "Hollowmere";
    SampleScenario kRead;
    std::string kError;
    ASSERT_TRUE(ParseScenario(FormatScenario(kScenario), kRead, kError)) << kError;
    EXPECT_EQ(FormatScenario(kRead), FormatScenario(kScenario));
    ASSERT_EQ(kRead.kCharacters.size(), 3u);
    EXPECT_EQ(kRead.kCharacters[2].kName, "SixteenLetterNam");
    EXPECT_TRUE(kRead.kCharacters[2].bMustRename);
    // The game-master mark reads back: the sample's second character and the added one.
    EXPECT_FALSE(kRead.kCharacters[0].bGameMaster);
    EXPECT_TRUE(kRead.kCharacters[1].bGameMaster);
    EXPECT_TRUE(kRead.kCharacters[2].bGameMaster);
    EXPECT_EQ(kRead.kCharacters[0].kMap, "Hollowmere");
    EXPECT_EQ(kRead.kWorldLogin.usCode, 7);
    EXPECT_EQ(kRead.ucZoneLoginFileIndex, 24);
    // The sample scenario's own two cues (the notice, the stores on "stores"), then the added ones.
    ASSERT_EQ(kRead.kCues.size(), 6u);
    EXPECT_EQ(kRead.kCues[5].kOnChat, "onward");
    EXPECT_EQ(kRead.kCues[5].iTenths, 5);
    EXPECT_TRUE(kRead.kCues[0].kOnChat.empty());
    EXPECT_EQ(kRead.kCues[0].iTenths, 15);
    EXPECT_EQ(kRead.kCues[1].eKind, ScenarioCue::kStores);
    EXPECT_EQ(kRead.kCues[1].kOnChat, "stores");
    EXPECT_EQ(kRead.kCues[2].eKind, ScenarioCue::kClose);
    EXPECT_EQ(kRead.kCues[3].eKind, ScenarioCue::kLink);
    EXPECT_EQ(kRead.kCues[4].iCommand, 96);
    EXPECT_EQ(kRead.kCues[4].kPayload, kSend.kPayload);
    EXPECT_EQ(kRead.iZoneBPort, 9100);
    EXPECT_EQ(kRead.kLinkMap, "Hollowmere");

    struct Case
    {
        std::string kText;
        const char* pcError;
    };
    const Case akCases[] = {
        {"character 4 Aldric 1 1 Hollowmere\n", "character needs"},
        {"character 0 Aldric 1 1 Hollowmere\ncharacter 0 Maelis 1 1 Ashgate\n", "line 2: character slot 0 is taken"},
        {"character 0 SeventeenLetters! 1 1 Hollowmere\n", "character needs"},
        {"character 0 Aldric 1 1 ThirteenBytes\n", "character needs"},
        {"character 0 Aldric 0 1 Hollowmere\n", "character needs"},
        {"character 0 Aldric 1 1 Hollowmere renamed\n", "character needs"},
        {"character 0 Aldric 1 1 Hollowmere gm rename\n", "character needs"},
        {"character 0 Aldric 1 1 Hollowmere gm gm\n", "character needs"},
        {"zone_login refuse 327\n", "zone_login needs"},
        {"zone_login accept 3\n", "zone_login needs"},
        {"start_answer refuse\n", "start_answer needs"},
        {"world_login maybe\n", "world_login needs"},
        {"cue 1.25 close\n", "cue needs"},
        {"cue 601 close\n", "cue needs"},
        {"cue 2 system_message\n", "cue needs"},
        {"zone 127.0.0.1 70000\n", "zone needs"},
        {"cue 2 send 64/1\n", "cue needs"},
        {"cue 2 send 2/1024\n", "cue needs"},
        {"cue 2 send 2/66 D40\n", "cue needs"},
        {"cue 2 send 2/66 D4G0\n", "cue needs"},
        {"cue 2 send 2/66 " + std::string(2050, 'A') + "\n", "cue needs"},
        {"cue on_chat 2 close\n", "cue needs"},
        {"cue on_chat\n", "cue needs"},
        {"cue on_chat " + std::string(33, 'w') + " 1 close\n", "cue needs"},
        {"zone_b 127.0.0.1 9013 1\n", "zone_b needs"},
        {"zone_b 127.0.0.1 9013 70000 Ashgate\n", "zone_b needs"},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.kText.substr(0, 60));
        SampleScenario kOut;
        EXPECT_FALSE(ParseScenario(kCase.kText, kOut, kError));
        EXPECT_NE(kError.find(kCase.pcError), std::string::npos) << kError;
    }
}

TEST(WorldConnectionTest, TheWorldLoginAnswersTheAvatarListTheClientKeeps)
{
    const SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    RoadClient kClient(kScenario, kState, false);
    kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
    const std::vector<Frame> kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iDepartment, kDeptAccount);
    EXPECT_EQ(kOut[0].iCommand, NC_ACCOUNT_CHARLIST_ACK);
    // User number, count, three records of 121 bytes.
    EXPECT_EQ(kOut[0].kPayload.size(), 3u + 3u * 121u);
    ByteReader kReader = Reader(kOut[0]);
    CharListAck kAck;
    ASSERT_TRUE(ReadCharListAck(kReader, kAck));
    EXPECT_EQ(kAck.usUserNumber, kScenario.usUserNumber);
    EXPECT_EQ(kAck.iCount, 3);
    PlayerCharData& kData = PlayerCharData::Get();
    kData.Reset();
    kData.SetAvatarList(kAck.kRecords.data(), kAck.kRecords.size(), kAck.iCount);
    const AvatarRecord* pkLast = kData.FindAvatarBySlot(3);
    ASSERT_NE(pkLast, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pkLast->data() + 4), 16), "SixteenLetterNam");
    EXPECT_EQ((*pkLast)[20] | ((*pkLast)[21] << 8), 40);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pkLast->data() + 23)), "Ashgate");
    EXPECT_EQ(((*pkLast)[40] >> 2) & 0x1F, 15);
    // The gender in the appearance byte's top bit, as the client reads it: the scenario's own
    // characters are female in odd slots (Maelis) and male in even ones (Aldric).
    ASSERT_NE(kData.FindAvatarBySlot(1), nullptr);
    EXPECT_EQ((*kData.FindAvatarBySlot(1))[40] >> 7, 0);
    EXPECT_EQ((*kData.FindAvatarBySlot(0))[40] >> 7, 1);
    EXPECT_EQ((*pkLast)[115], 1);
    EXPECT_EQ((*kData.FindAvatarBySlot(0))[115], 0);
    kData.Reset();

    // The ping after the list is in its place.
    kClient.Send(kDeptMisc, NC_MISC_PING_REQ);
    EXPECT_TRUE(kClient.Logged("world#1 <- 2/13 ping"));
    EXPECT_TRUE(kClient.Logged("world#1 <- 3/15 world login sample (82 bytes)"));
    EXPECT_EQ(kClient.Mismatches(), 0);
}

TEST(WorldConnectionTest, WorldLoginLayoutsThatDifferAreMismatchesAndARefusalIs3_21)
{
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kPayload;
    };
    std::vector<uint8_t> kLong = WorldLogin("sample");
    kLong.push_back(0);
    std::vector<uint8_t> kUnpadded = WorldLogin("sample");
    kUnpadded[10] = 'x';
    const Case akCases[] = {
        {"another account", WorldLogin("someone")},
        {"another world key", WorldLogin("sample", 0x40)},
        {"83 bytes", kLong},
        {"81 bytes", std::vector<uint8_t>(kLong.begin(), kLong.begin() + 81)},
        {"bytes after the ID's end", kUnpadded},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        const SampleScenario kScenario = Scenario();
        SampleRoadState kState(kScenario);
        RoadClient kClient(kScenario, kState, false);
        kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, kCase.kPayload);
        EXPECT_GE(kClient.Mismatches(), 1);
        EXPECT_TRUE(kClient.Logged("MISMATCH world#1"));
    }
    // A ping or a start before the list, and a refused login.
    SampleScenario kScenario = Scenario();
    kScenario.kWorldLogin = ScenarioAnswer{ScenarioAnswer::kRefuse, 0x5C};
    SampleRoadState kState(kScenario);
    RoadClient kClient(kScenario, kState, false);
    kClient.Send(kDeptMisc, NC_MISC_PING_REQ);
    EXPECT_EQ(kClient.Mismatches(), 1);
    kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
    const std::vector<Frame> kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iCommand, NC_ACCOUNT_WORLD_LOGIN_FAIL_ACK);
    ByteReader kReader = Reader(kOut[0]);
    uint16_t usCode = 0;
    ASSERT_TRUE(ReadResultCode(kReader, usCode));
    EXPECT_EQ(usCode, 0x5C);
    kClient.Send(kDeptCharacter, NC_CHARACTER_START_REQ, Slot(0));
    EXPECT_EQ(kClient.Mismatches(), 2);
    EXPECT_TRUE(kClient.Take().empty());
}

TEST(WorldConnectionTest, StartDeleteAndRenameAnswersAndRefusals)
{
    struct Case
    {
        const char* pcName;
        ScenarioAnswer kStart;
        uint8_t ucSlot;
        int iCommand;       // the answer's command in department 4
        uint16_t usCode;    // 4/2's code
        int iMismatches;
    };
    const Case akCases[] = {
        {"accepted", ScenarioAnswer{}, 0, NC_CHARACTER_ZONE_ADDRESS_ACK, 0, 0},
        {"refused by the scenario", ScenarioAnswer{ScenarioAnswer::kRefuse, 1414}, 0, NC_CHARACTER_START_FAIL_ACK, 1414, 0},
        {"an empty slot", ScenarioAnswer{}, 2, NC_CHARACTER_START_FAIL_ACK, 325, 1},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        SampleScenario kScenario = Scenario();
        kScenario.kStartAnswer = kCase.kStart;
        kScenario.iZonePort = 40123;
        SampleRoadState kState(kScenario);
        RoadClient kClient(kScenario, kState, false);
        kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
        kClient.Take();
        kClient.Send(kDeptCharacter, NC_CHARACTER_START_REQ, Slot(kCase.ucSlot));
        const std::vector<Frame> kOut = kClient.Take();
        ASSERT_EQ(kOut.size(), 1u);
        EXPECT_EQ(kOut[0].iDepartment, kDeptCharacter);
        EXPECT_EQ(kOut[0].iCommand, kCase.iCommand);
        ByteReader kReader = Reader(kOut[0]);
        if (kCase.iCommand == NC_CHARACTER_ZONE_ADDRESS_ACK)
        {
            ZoneAddressAck kAck;
            ASSERT_TRUE(ReadZoneAddressAck(kReader, kAck));
            EXPECT_TRUE(kReader.AtEnd());
            EXPECT_STREQ(kAck.acAddress, "127.0.0.1");
            EXPECT_EQ(kAck.usPort, 40123);
            EXPECT_EQ(kState.iStartedSlot, 0);
            // A start after a zone login that failed is answered again (the count of starts is
            // the road's check, not the server's).
            kClient.Send(kDeptCharacter, NC_CHARACTER_START_REQ, Slot(1));
            EXPECT_EQ(kClient.Take().size(), 1u);
            EXPECT_EQ(kState.iStartedSlot, 1);
            EXPECT_EQ(kClient.Mismatches(), 0);
        }
        else
        {
            uint16_t usCode = 0;
            ASSERT_TRUE(ReadResultCode(kReader, usCode));
            EXPECT_EQ(usCode, kCase.usCode);
            EXPECT_EQ(kState.iStartedSlot, -1);
            EXPECT_EQ(kClient.Mismatches(), kCase.iMismatches);
        }
    }

    // Deletion: refused with the scenario's code, then accepted (the slot leaves the list).
    SampleScenario kScenario = Scenario();
    kScenario.kDeleteAnswer = ScenarioAnswer{ScenarioAnswer::kRefuse, 199};
    SampleRoadState kState(kScenario);
    RoadClient kClient(kScenario, kState, false);
    kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
    kClient.Take();
    kClient.Send(kDeptAvatar, NC_AVATAR_DELETE_REQ, Slot(1));
    std::vector<Frame> kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iCommand, NC_AVATAR_DELETE_FAIL_ACK);
    EXPECT_EQ(kOut[0].kPayload, (std::vector<uint8_t>{199, 0}));
    kScenario.kDeleteAnswer = ScenarioAnswer{};
    kClient.Send(kDeptAvatar, NC_AVATAR_DELETE_REQ, Slot(1));
    kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iCommand, NC_AVATAR_DELETE_ACK);
    ByteReader kSlotReader = Reader(kOut[0]);
    uint8_t ucSlot = 9;
    ASSERT_TRUE(ReadByte(kSlotReader, ucSlot));
    EXPECT_EQ(ucSlot, 1);
    EXPECT_EQ(kState.FindCharacter(1), nullptr);
    EXPECT_EQ(kClient.Mismatches(), 0);

    // Rename: a free name (208), a taken one (209), the forced rename of slot 3 (8384, flag
    // cleared) and one to a taken name (8391).
    kClient.Send(kDeptAvatar, NC_AVATAR_RENAME_REQ, Rename(0, "Brannoc"));
    kClient.Send(kDeptAvatar, NC_AVATAR_RENAME_REQ, Rename(0, "SixteenLetterNam"));
    kClient.Send(kDeptRename, NC_RENAME_FORCED_REQ, Rename(3, "Brannoc"));
    kClient.Send(kDeptRename, NC_RENAME_FORCED_REQ, Rename(3, "Tamsin"));
    kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 4u);
    RenameAck kAck;
    kSlotReader = Reader(kOut[0]);
    ASSERT_TRUE(ReadAvatarRenameAck(kSlotReader, kAck));
    EXPECT_EQ(kAck.usResult, 208);
    EXPECT_EQ(kAck.ucSlot, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kAck.aucName), 7), "Brannoc");
    kSlotReader = Reader(kOut[1]);
    ASSERT_TRUE(ReadAvatarRenameAck(kSlotReader, kAck));
    EXPECT_EQ(kAck.usResult, 209);
    kSlotReader = Reader(kOut[2]);
    ASSERT_TRUE(ReadRenameResultAck(kSlotReader, kAck));
    EXPECT_EQ(kOut[2].iDepartment, kDeptRename);
    EXPECT_EQ(kAck.usResult, 8391);  // Brannoc is slot 0's name now
    kSlotReader = Reader(kOut[3]);
    ASSERT_TRUE(ReadRenameResultAck(kSlotReader, kAck));
    EXPECT_EQ(kAck.usResult, 8384);
    EXPECT_EQ(kAck.ucSlot, 3);
    EXPECT_EQ(kState.FindCharacter(3)->kName, "Tamsin");
    EXPECT_FALSE(kState.FindCharacter(3)->bMustRename);
    EXPECT_EQ(kClient.Mismatches(), 0);
    // A client's text reaches the log only as printable characters: it cannot forge a line.
    kClient.Send(kDeptAvatar, NC_AVATAR_RENAME_REQ, Rename(0, "A\nMISMATCH x"));
    kClient.Take();
    EXPECT_TRUE(kClient.Logged("rename slot 0 to A?MISMATCH x"));
    for (const std::string& kLine : kClient.kLines)
        EXPECT_EQ(kLine.find('\n'), std::string::npos);
    // A rename of 16 bytes (the slot byte missing) is a mismatch and gets no answer.
    std::vector<uint8_t> kShort = Rename(0, "Brannoc");
    kShort.pop_back();
    kClient.Send(kDeptAvatar, NC_AVATAR_RENAME_REQ, kShort);
    EXPECT_EQ(kClient.Mismatches(), 1);
    EXPECT_TRUE(kClient.Take().empty());
}

namespace
{
// The world login of the sample account and the start of slot 0, their answers taken.
void LogInAndStart(RoadClient& rkClient)
{
    rkClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
    rkClient.Send(kDeptCharacter, NC_CHARACTER_START_REQ, Slot(0));
    rkClient.Take();
}

// The six settings requests the client sends after the zone accepted its login, in their order;
// the answers.
std::vector<Frame> AskTheSixSettings(RoadClient& rkClient)
{
    const int aaiRequests[6][2] = {{28, 2}, {28, 4}, {28, 12}, {28, 14}, {28, 10}, {31, 6}};
    for (const auto& aiRequest : aaiRequests)
        rkClient.Send(aiRequest[0], aiRequest[1]);
    return rkClient.Take();
}
} // namespace

// The world manager keeps the account's key map: the scenario's at first, answered on 28/15 so
// that the game takes it; the game's stored one (28/22) replaces it for the next login, and a
// body of another layout is refused and changes nothing.
TEST(WorldConnectionTest, AStoredKeyMapIsAnsweredAndReplacedByTheOneTheGameStores)
{
    SampleScenario kScenario = Scenario();
    kScenario.kKeyMap = {{0, 0}, {0, 27}};
    SampleRoadState kState(kScenario);
    RoadClient kClient(kScenario, kState, false);
    LogInAndStart(kClient);
    const auto KeyMapAnswer = [&]() {
        const std::vector<Frame> kOut = AskTheSixSettings(kClient);
        return kOut.size() == 6u ? kOut[3] : Frame{};
    };
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    kSettings.Reset();
    Frame kAnswer = KeyMapAnswer();
    ASSERT_EQ(kAnswer.iCommand, 15);
    EXPECT_EQ(kAnswer.kPayload.size(), 1u + kKeyMapStoreBytes);
    ByteReader kKeys = Reader(kAnswer);
    kSettings.OnKeyMapping(kKeys);
    ASSERT_TRUE(kSettings.IsKeyMappingReceived());
    EXPECT_EQ(kSettings.GetKeyMapping()[10 + 2 * 1 + 1], 27) << "entry 1: Escape";
    EXPECT_EQ(kSettings.GetKeyMapping()[6], 116) << "the entry count";

    // The game stores its own: entry 5 on Ctrl + Q.
    std::vector<uint8_t> kStored = kAnswer.kPayload;
    kStored.erase(kStored.begin());
    kStored[10 + 2 * 5] = 17;
    kStored[10 + 2 * 5 + 1] = 'Q';
    kClient.Send(kDeptKq, 27);
    kClient.Take();
    kClient.Send(28, 22, kStored);
    // Another layout's body (a wrong year) is refused.
    std::vector<uint8_t> kForeign = kStored;
    kForeign[0] = 0;
    kForeign[10 + 2 * 5 + 1] = 'Z';
    kClient.Send(28, 22, kForeign);
    EXPECT_EQ(kClient.Mismatches(), 1);
    kSettings.Reset();
    kAnswer = KeyMapAnswer();
    ByteReader kAgain = Reader(kAnswer);
    kSettings.OnKeyMapping(kAgain);
    ASSERT_TRUE(kSettings.IsKeyMappingReceived());
    EXPECT_EQ(kSettings.GetKeyMapping()[10 + 2 * 5], 17);
    EXPECT_EQ(kSettings.GetKeyMapping()[10 + 2 * 5 + 1], 'Q');
    kSettings.Reset();

    // Without a stored key map the answer says nothing is stored.
    SampleScenario kNone = Scenario();
    kNone.kKeyMap.clear();
    SampleRoadState kNoneState(kNone);
    EXPECT_TRUE(kNoneState.kKeyMapRecord.empty());
}

// The world manager keeps what a character's game stored of its chat: the chat option record
// (28/20) comes back as the answer to 28/10 on that character's next entry, and the spam-filter
// settings (2/70) as 2/69 when its game enters; another character gets neither. Spam settings of
// another size or with values outside their range are mismatches and are not kept.
TEST(WorldConnectionTest, TheChatSettingsTheGameStoresComeBackOnTheCharactersNextEntry)
{
    const SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    RoadClient kClient(kScenario, kState, false);
    LogInAndStart(kClient);
    std::vector<Frame> kOut = AskTheSixSettings(kClient);
    ASSERT_EQ(kOut.size(), 6u);
    EXPECT_EQ(kOut[4].kPayload, (std::vector<uint8_t>{0})) << "nothing stored yet";
    kClient.Send(kDeptKq, 27);
    for (const Frame& kFrame : kClient.Take())
        EXPECT_FALSE(kFrame.iDepartment == 2 && kFrame.iCommand == 69);

    kClient.Send(2, 70, {1, 0, 75});
    SystemOptions kOptions;
    kOptions.aiInterfaceState[1] = 0x18;
    std::vector<uint8_t> kChatBody(64, 0);
    SystemOptionsToBytes(kOptions, kChatBody.data());
    kClient.Send(28, 20, kChatBody);
    EXPECT_EQ(kClient.Mismatches(), 0);
    EXPECT_TRUE(kClient.Logged("spam-filter settings: show filtered 1, spam check 0, threshold 75"));
    EXPECT_TRUE(kClient.Logged("chat filters FFFFFEFB 00000018 00000010 00000020 00001000 00000104"));
    for (const std::vector<uint8_t>& kWrong : {std::vector<uint8_t>{2, 0, 75}, std::vector<uint8_t>{1, 3, 75},
                                               std::vector<uint8_t>{1, 0, 73}, std::vector<uint8_t>{1, 0, 45},
                                               std::vector<uint8_t>{1, 0}, std::vector<uint8_t>{1, 0, 75, 0}})
        kClient.Send(2, 70, kWrong);
    EXPECT_EQ(kClient.Mismatches(), 6);

    // The same character's next entry.
    RoadClient kAgain(kScenario, kState, false);
    LogInAndStart(kAgain);
    kOut = AskTheSixSettings(kAgain);
    ASSERT_EQ(kOut.size(), 6u);
    ASSERT_EQ(kOut[4].iCommand, 11);
    ReceivedSettings& rkSettings = ReceivedSettings::Get();
    rkSettings.Reset();
    ByteReader kChat = Reader(kOut[4]);
    rkSettings.OnChatOptions(kChat);
    ASSERT_TRUE(rkSettings.IsChatOptionsReceived());
    const auto& kRecord = rkSettings.GetChatOptions();
    EXPECT_EQ(kRecord[26], 0x18);
    EXPECT_TRUE(std::equal(kRecord.begin(), kRecord.end(), kChatBody.begin()));
    rkSettings.Reset();
    kAgain.Send(kDeptKq, 27);
    bool bSpam = false;
    for (const Frame& kFrame : kAgain.Take())
        if (kFrame.iDepartment == 2 && kFrame.iCommand == 69)
        {
            EXPECT_EQ(kFrame.kPayload, (std::vector<uint8_t>{1, 0, 75}));
            bSpam = true;
        }
    EXPECT_TRUE(bSpam);
    EXPECT_EQ(kAgain.Mismatches(), 0);

    // Another character of the account: nothing stored for it.
    RoadClient kOther(kScenario, kState, false);
    kOther.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
    kOther.Send(kDeptCharacter, NC_CHARACTER_START_REQ, Slot(1));
    kOther.Take();
    kOut = AskTheSixSettings(kOther);
    ASSERT_EQ(kOut.size(), 6u);
    EXPECT_EQ(kOut[4].kPayload, (std::vector<uint8_t>{0}));
    kOther.Send(kDeptKq, 27);
    for (const Frame& kFrame : kOther.Take())
        EXPECT_FALSE(kFrame.iDepartment == 2 && kFrame.iCommand == 69);
    EXPECT_EQ(kOther.Mismatches(), 0);
}

TEST(WorldConnectionTest, TheSixSettingsRequestsAreAnsweredInOrderAndTheClientTakesTheAnswers)
{
    const SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    RoadClient kClient(kScenario, kState, false);
    LogInAndStart(kClient);
    const std::vector<Frame> kOut = AskTheSixSettings(kClient);
    ASSERT_EQ(kOut.size(), 6u);
    const int aaiAnswers[6][2] = {{28, 3}, {28, 5}, {28, 13}, {28, 15}, {28, 11}, {31, 7}};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(kOut[i].iDepartment, aaiAnswers[i][0]) << i;
        EXPECT_EQ(kOut[i].iCommand, aaiAnswers[i][1]) << i;
    }
    EXPECT_EQ(kState.kSettingsAnswers, (std::vector<std::string>{"28/3", "28/5", "28/13", "28/15", "28/11", "31/7"}));
    EXPECT_EQ(kOut[0].kPayload.size(), 1u + 1024u);

    // The client's own handlers take them: the shortcut record inflates with its stamp, the
    // quick-slot layout's stamp matches, the others leave the defaults, and the six complete.
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    kSettings.Reset();
    const auto kWindowDefault = kSettings.GetWindowLayout();
    ByteReader kShortcut = Reader(kOut[0]);
    kSettings.OnShortcut(kShortcut, 12);
    ByteReader kQuickSlots = Reader(kOut[1]);
    kSettings.OnQuickSlotLayout(kQuickSlots);
    ByteReader kWindow = Reader(kOut[2]);
    kSettings.OnWindowLayout(kWindow);
    ByteReader kKeys = Reader(kOut[3]);
    kSettings.OnKeyMapping(kKeys);
    ByteReader kChat = Reader(kOut[4]);
    kSettings.OnChatOptions(kChat);
    EXPECT_FALSE(kSettings.TakeCompletion());  // five of six
    ByteReader kPrison = Reader(kOut[5]);
    kSettings.OnPrisonState(kPrison);
    EXPECT_TRUE(kSettings.IsShortcutDataReceived());
    // Stamp and count (10 bytes), then the one item entry: slot, header length, kind, data length
    // and the 16-bit item id (18 bytes).
    EXPECT_EQ(kSettings.GetShortcutRecord().size(), 28u);
    EXPECT_TRUE(kSettings.IsQuickSlotLayoutReceived());
    EXPECT_EQ(kSettings.GetShownSubBars(), 0);
    EXPECT_FALSE(kSettings.IsWindowLayoutReceived());
    EXPECT_EQ(kSettings.GetWindowLayout(), kWindowDefault);
    EXPECT_FALSE(kSettings.IsKeyMappingReceived());
    EXPECT_FALSE(kSettings.IsInPrison());
    EXPECT_TRUE(kSettings.TakeCompletion());
    kSettings.Reset();
    EXPECT_EQ(kClient.Mismatches(), 0);

    // Out of order, and with a payload: mismatches.
    kClient.Send(28, 4);
    kClient.Send(28, 2, {1});
    EXPECT_EQ(kClient.Mismatches(), 3);
    kClient.Take();
    // Before the game's entry an unknown request is a mismatch; after it (22/27) it is logged
    // unchecked, while the settings the game stores keep their sizes.
    kClient.Send(21, 1, {1, 2});
    EXPECT_EQ(kClient.Mismatches(), 4);
    kClient.Send(kDeptKq, 27);
    // The game's entry brings the sample guild's profile and member list.
    const std::vector<Frame> kEntry = kClient.Take();
    ASSERT_EQ(kEntry.size(), 2u);
    EXPECT_EQ(kEntry[0].iDepartment, 29);
    EXPECT_EQ(kEntry[0].iCommand, 25);
    EXPECT_EQ(kEntry[1].iDepartment, 29);
    EXPECT_EQ(kEntry[1].iCommand, 27);
    // (21/1 and 21/4 are a chat command's friend request and the friend answer, checked by their
    // layouts in the game.)
    kClient.Send(21, 9, {1, 2});
    EXPECT_TRUE(kClient.Logged("world#1 <- 21/9 in game, not checked (2 bytes)"));
    kClient.Send(28, 17, std::vector<uint8_t>(24, 0));
    kClient.Send(28, 21, std::vector<uint8_t>(225, 0));
    EXPECT_EQ(kClient.Mismatches(), 5);
    EXPECT_TRUE(kClient.Take().empty());
}

TEST(ZoneConnectionTest, TheZoneLoginAnswersTheDataBlocksAndTheEntryTheClientReads)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    const std::vector<uint8_t> kLogin = ZoneLogin(kScenario.usUserNumber, "Aldric");
    ASSERT_EQ(kLogin.size(), 818u);
    kClient.Send(kDeptZone, NC_ZONE_LOGIN_REQ, kLogin);
    EXPECT_TRUE(kClient.Logged("zone#1 <- 6/1 zone login Aldric (818 bytes)"));
    EXPECT_EQ(kClient.Mismatches(), 0);
    const std::vector<Frame> kOut = kClient.Take();
    // The gathering's bag, then the whole bag and the equipment of the sample inventory and the
    // house's furniture.
    ASSERT_EQ(kOut.size(), 13u);
    const int aaiExpected[13][2] = {{4, 56}, {4, 57}, {4, 60}, {4, 61}, {4, 62}, {4, 71}, {4, 71},
                                    {4, 71}, {4, 71}, {4, 73}, {4, 74}, {36, 16}, {6, 2}};
    for (size_t i = 0; i < kOut.size(); ++i)
    {
        EXPECT_EQ(kOut[i].iDepartment, aaiExpected[i][0]) << i;
        EXPECT_EQ(kOut[i].iCommand, aaiExpected[i][1]) << i;
    }
    // The base record as the client's store reads it: the map the loading state looks up.
    PlayerCharData& kData = PlayerCharData::Get();
    kData.Reset();
    ASSERT_EQ(kOut[0].kPayload.size(), kCharBaseRecordSize);
    CharBaseRecord kBase{};
    std::memcpy(kBase.data(), kOut[0].kPayload.data(), kCharBaseRecordSize);
    kData.SetCharBase(kBase);
    EXPECT_STREQ(kData.GetMapName(), "Hollowmere");
    EXPECT_EQ(kData.GetLevel(), 12);
    ASSERT_EQ(kOut[1].kPayload.size(), kShapeRecordSize);
    ShapeRecord kShape{};
    std::memcpy(kShape.data(), kOut[1].kPayload.data(), kShapeRecordSize);
    kData.SetShape(kShape);
    EXPECT_EQ(kData.GetClass(), 1);
    ByteReader kList = Reader(kOut[2]);
    kData.SetTrailingList(kList);
    EXPECT_EQ(kData.GetTrailingCount(), 0);
    kData.Reset();
    // The title list as the own character reads it: the "none" entry and the two owned titles,
    // none of them worn.
    MainChar kMain;
    ASSERT_TRUE(kMain.SetTitleList(kOut[9].kPayload));
    ASSERT_EQ(kMain.GetTitleCount(), 3u);
    for (uint32_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(kMain.GetTitleKind(i), 1) << i;
        EXPECT_EQ(kMain.GetTitleFlags(i), 0x80 | (i - 1)) << i;
    }
    // 6/2: the 236-byte entry record (handle, place) and the byte after it.
    ASSERT_EQ(kOut[12].kPayload.size(), kZoneEntrySize + 1);
    const std::vector<uint8_t>& kEntry = kOut[12].kPayload;
    EXPECT_EQ(kEntry[0] | (kEntry[1] << 8), kSampleOwnHandle);
    EXPECT_EQ(kEntry[230] | (kEntry[231] << 8), static_cast<int>(kSampleStartX));
    EXPECT_EQ(kEntry[234] | (kEntry[235] << 8), static_cast<int>(kSampleStartY));
    EXPECT_EQ(kOut[11].kPayload, (std::vector<uint8_t>{8}));
}

TEST(ZoneConnectionTest, ZoneLoginFaultsAndTheRefusal)
{
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kPayload;
        int iStartedSlot;
    };
    std::vector<uint8_t> kBadDigest = ZoneLogin(4660, "Aldric");
    kBadDigest[18 + 32 * 7 + 3] = 'z';
    std::vector<uint8_t> kUnpadded = ZoneLogin(4660, "Aldric");
    kUnpadded[2 + 10] = 'q';
    const Case akCases[] = {
        {"another user number", ZoneLogin(4661, "Aldric"), 0},
        {"another character", ZoneLogin(4660, "Maelis"), 0},
        {"a digest that is not hexadecimal", kBadDigest, 0},
        {"bytes after the name's end", kUnpadded, 0},
        {"817 bytes", std::vector<uint8_t>(kBadDigest.begin(), kBadDigest.end() - 1), 0},
        {"no character started", ZoneLogin(4660, "Aldric"), -1},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        const SampleScenario kScenario = Scenario();
        SampleRoadState kState(kScenario);
        kState.iStartedSlot = kCase.iStartedSlot;
        RoadClient kClient(kScenario, kState, true);
        kClient.Send(kDeptZone, NC_ZONE_LOGIN_REQ, kCase.kPayload);
        EXPECT_GE(kClient.Mismatches(), 1);
        EXPECT_TRUE(kClient.Logged("MISMATCH zone#1"));
    }
    // The refusal names a data file by its index.
    SampleScenario kScenario = Scenario();
    kScenario.kZoneLogin = ScenarioAnswer{ScenarioAnswer::kRefuse, 327};
    kScenario.ucZoneLoginFileIndex = 24;
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    kClient.Send(kDeptZone, NC_ZONE_LOGIN_REQ, ZoneLogin(4660, "Aldric"));
    const std::vector<Frame> kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    ByteReader kReader = Reader(kOut[0]);
    ZoneLoginFail kFail;
    ASSERT_TRUE(ReadZoneLoginFail(kReader, kFail));
    EXPECT_EQ(kFail.usCode, 327);
    EXPECT_EQ(kFail.ucFileIndex, 24);
    // Messages other than the login before it: mismatches; the entry request before an accepted
    // login too.
    kClient.Send(kDeptZone, 3);
    kClient.Send(8, 1, {1, 2});
    EXPECT_EQ(kClient.Mismatches(), 2);
}

TEST(ZoneConnectionTest, TheEntryGetsTheTimeAndTheCuesRunAtTheirTimes)
{
    SampleScenario kScenario = Scenario();
    kScenario.kCues = {ScenarioCue{40, ScenarioCue::kClose, 0}, ScenarioCue{15, ScenarioCue::kSystemMessage, 4052}};
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    kClient.spConnection->Tick(10.0);
    kClient.Send(kDeptZone, NC_ZONE_LOGIN_REQ, ZoneLogin(4660, "Aldric"));
    kClient.Take();
    kClient.spConnection->Tick(12.0);
    EXPECT_TRUE(kClient.Take().empty());  // no cue before the entry
    kClient.Send(kDeptZone, 3);
    std::vector<Frame> kOut = kClient.Take();
    // The time, then the character's free stat points and the friend list.
    ASSERT_EQ(kOut.size(), 3u);
    EXPECT_EQ(kOut[0].iDepartment, 2);
    EXPECT_EQ(kOut[0].iCommand, 14);
    EXPECT_EQ(kOut[0].kPayload, (std::vector<uint8_t>{12, 30, 0}));
    EXPECT_EQ(kOut[1].iDepartment, 4);
    EXPECT_EQ(kOut[1].iCommand, 91);
    EXPECT_EQ(kOut[1].kPayload, (std::vector<uint8_t>{kSampleFreeStatPoints}));
    EXPECT_EQ(kOut[2].iDepartment, 21);
    EXPECT_EQ(kOut[2].iCommand, 7);
    // The game's requests the road does not know are not checked once it runs; the entry request
    // again changes nothing.
    kClient.Send(9, 99, {1, 2, 3});
    kClient.Send(kDeptZone, 3);
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_EQ(kClient.Mismatches(), 0);

    kClient.spConnection->Tick(13.4);
    EXPECT_TRUE(kClient.Take().empty());
    kClient.spConnection->Tick(13.5);
    kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iCommand, 66);
    EXPECT_EQ(kOut[0].kPayload, (std::vector<uint8_t>{0xD4, 0x0F}));  // 4052
    EXPECT_FALSE(kClient.spConnection->WantsClose());
    kClient.spConnection->Tick(15.9);
    EXPECT_FALSE(kClient.spConnection->WantsClose());
    kClient.spConnection->Tick(16.0);
    EXPECT_TRUE(kClient.spConnection->WantsClose());
    EXPECT_TRUE(kClient.Logged("zone#1 closing (cue)"));
}

TEST(ZoneConnectionTest, InTheGameChatIsEchoedAsASayLineAndThePingRecordReturns)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    kClient.Send(8, 1, {2, 'h', 'i'});
    std::vector<Frame> kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iDepartment, 8);
    EXPECT_EQ(kOut[0].iCommand, 2);
    EXPECT_EQ(kOut[0].kPayload, (std::vector<uint8_t>{0x01, 0x20, 2, 2, 'h', 'i'}));
    EXPECT_TRUE(kClient.Logged("zone#1 <- 8/1 chat hi"));
    EXPECT_EQ(kClient.Mismatches(), 0);
    // A count the bytes do not hold, an empty line and a 128-byte one are faults, not echoed.
    kClient.Send(8, 1, {3, 'h', 'i'});
    kClient.Send(8, 1, {0});
    std::vector<uint8_t> kLong(129, 'x');
    kLong[0] = 128;
    kClient.Send(8, 1, kLong);
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_EQ(kClient.Mismatches(), 3);

    std::vector<uint8_t> kPing(76, 0);
    kPing[4] = 9;
    kClient.Send(2, 18, kPing);
    kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iCommand, 18);
    EXPECT_EQ(kOut[0].kPayload, kPing);
    kClient.Send(2, 18, std::vector<uint8_t>(75, 0));
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_EQ(kClient.Mismatches(), 4);
}

TEST(ZoneConnectionTest, WalksRunsAndStopsAreCheckedAndLoggedWithTheirPoints)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    auto Points = [](std::initializer_list<int32_t> kValues) {
        std::vector<uint8_t> kOut;
        for (int32_t iValue : kValues)
            for (int i = 0; i < 4; ++i)
                kOut.push_back(static_cast<uint8_t>(static_cast<uint32_t>(iValue) >> (8 * i)));
        return kOut;
    };
    kClient.Send(8, 25, Points({1000, 2000, 1200, -5}));
    kClient.Send(8, 23, Points({1200, -5, 1300, 7}));
    kClient.Send(8, 18, Points({1300, 7}));
    // The run and the walk go out into the view (8/26, 8/24: handle, start, end, speed 0); the
    // stop is told to the others in view only, and there are none.
    auto Echo = [&](std::initializer_list<int32_t> kValues) {
        std::vector<uint8_t> kOut = {static_cast<uint8_t>(kSampleOwnHandle & 0xFF),
                                     static_cast<uint8_t>(kSampleOwnHandle >> 8)};
        const std::vector<uint8_t> kPoints = Points(kValues);
        kOut.insert(kOut.end(), kPoints.begin(), kPoints.end());
        kOut.push_back(0);
        kOut.push_back(0);
        return kOut;
    };
    const auto kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 2u);
    EXPECT_EQ(kOut[0].iDepartment, 8);
    EXPECT_EQ(kOut[0].iCommand, 26);
    EXPECT_EQ(kOut[0].kPayload, Echo({1000, 2000, 1200, -5}));
    EXPECT_EQ(kOut[1].iCommand, 24);
    EXPECT_EQ(kOut[1].kPayload, Echo({1200, -5, 1300, 7}));
    EXPECT_TRUE(kClient.Logged("run from 1000,2000 to 1200,-5"));
    EXPECT_TRUE(kClient.Logged("walk from 1200,-5 to 1300,7"));
    EXPECT_TRUE(kClient.Logged("stop at 1300,7"));
    EXPECT_EQ(kClient.Mismatches(), 0);
    // Short and long bodies are faults.
    kClient.Send(8, 25, Points({1, 2, 3}));
    kClient.Send(8, 23, Points({1, 2, 3, 4, 5}));
    kClient.Send(8, 18, {1, 2, 3});
    EXPECT_EQ(kClient.Mismatches(), 3);
    // A refused move goes out to nobody.
    EXPECT_TRUE(kClient.Take().empty());
}

TEST(ZoneConnectionTest, ATargetIsLoggedWithItsHandleAndAWrongLengthIsAFault)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    // The Mossling's target information (its HP) answers the target request.
    kClient.Send(9, 1, {0x01, 0x40});
    const std::vector<Frame> kInfo = kClient.Take();
    ASSERT_EQ(kInfo.size(), 1u);
    EXPECT_EQ(kInfo[0].iDepartment * 1024 + kInfo[0].iCommand, 9 * 1024 + 2);
    EXPECT_TRUE(kClient.Logged("9/1 target 16385"));
    // The other monster's target request is only logged.
    kClient.Send(9, 1, {uint8_t(kViewMonsterB & 0xFF), uint8_t(kViewMonsterB >> 8)});
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_TRUE(kClient.Logged("9/1 target " + std::to_string(kViewMonsterB)));
    EXPECT_EQ(kClient.Mismatches(), 0);
    kClient.Send(9, 1, {0x01});
    kClient.Send(9, 1, {0x01, 0x40, 0});
    EXPECT_EQ(kClient.Mismatches(), 2);
}

TEST(ZoneConnectionTest, APickUpOfTheViewsItemTakesItOutOfTheViewOnceAndOtherHandlesAreFaults)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    const std::vector<uint8_t> kHandle = {uint8_t(kViewDropHandle & 0xFF), uint8_t(kViewDropHandle >> 8)};
    kClient.Send(12, 9, kHandle);
    const std::vector<Frame> kOut = kClient.Take();
    // The pick-up's answer first (12/10: item id, count 1, result 833, handle), then the view's
    // removal of the item (6/5), then the item in bag cell 2 (12/1), the first free one.
    ASSERT_EQ(kOut.size(), 3u);
    EXPECT_EQ(kOut[0].iDepartment, 12);
    EXPECT_EQ(kOut[0].iCommand, 10);
    const std::vector<uint8_t> kTaken = {uint8_t(kViewDropItem & 0xFF), uint8_t(kViewDropItem >> 8), 1, 0, 0, 0,
                                         uint8_t(833 & 0xFF), uint8_t(833 >> 8), kHandle[0], kHandle[1]};
    EXPECT_EQ(kOut[0].kPayload, kTaken);
    EXPECT_EQ(kOut[1].iDepartment, kDeptZone);
    EXPECT_EQ(kOut[1].iCommand, 5);
    EXPECT_EQ(kOut[1].kPayload, kHandle);
    EXPECT_EQ(kOut[2].iDepartment, 12);
    EXPECT_EQ(kOut[2].iCommand, 1);
    const std::vector<uint8_t> kBagCell = {0x02, 0x24, 0x02, 0x24, uint8_t(kViewDropItem & 0xFF),
                                           uint8_t(kViewDropItem >> 8), 1};
    EXPECT_EQ(kOut[2].kPayload, kBagCell);
    EXPECT_TRUE(kClient.Logged("12/9 pick up " + std::to_string(kViewDropHandle)));
    EXPECT_EQ(kClient.Mismatches(), 0);
    // The item is gone: a second pick-up, an item id in place of the handle and a short body are
    // faults, and nothing is answered.
    kClient.Send(12, 9, kHandle);
    kClient.Send(12, 9, {uint8_t(kViewDropItem & 0xFF), uint8_t(kViewDropItem >> 8)});
    kClient.Send(12, 9, {0x06});
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_EQ(kClient.Mismatches(), 3);
}

TEST(ZoneConnectionTest, AShoutComesBackWithTheSpeakersName)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    kClient.Send(8, 30, {5, 'h', 'e', 'l', 'l', 'o'});
    const std::vector<Frame> kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iDepartment, 8);
    EXPECT_EQ(kOut[0].iCommand, 31);
    std::vector<uint8_t> kExpected = {'A', 'l', 'd', 'r', 'i', 'c'};
    kExpected.resize(16, 0);
    kExpected.insert(kExpected.end(), {0, 5, 'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(kOut[0].kPayload, kExpected);
    // A shout that breaks its layout is a mismatch and goes nowhere.
    kClient.Send(8, 30, {9, 'x'});
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_EQ(kClient.Mismatches(), 1);
}

TEST(ZoneConnectionTest, AnItemUseIsAnsweredFromTheZonesBag)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    // A refusal: 12/22 with code 1812 (shown to the player; it ends the game's waiting use).
    const auto Refusal = [](const std::vector<Frame>& kOut) {
        return kOut.size() == 1 && kOut[0].iDepartment == 12 && kOut[0].iCommand == 22 && kOut[0].kPayload.size() == 4 &&
               (kOut[0].kPayload[0] | kOut[0].kPayload[1] << 8) == 1812;
    };
    // Cell 2 is empty before the pick-up: a fault, refused so the player sees it.
    kClient.Send(12, 21, {2});
    EXPECT_TRUE(Refusal(kClient.Take()));
    EXPECT_EQ(kClient.Mismatches(), 1);
    // The gathering tool (cell 0) has no use here: refused, not a fault. A short or long body is.
    kClient.Send(12, 21, {0});
    EXPECT_TRUE(Refusal(kClient.Take()));
    kClient.Send(12, 21);
    kClient.Send(12, 21, {3, 0});
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_EQ(kClient.Mismatches(), 3);
    // The login's stack of five Red Tonics in cell 3: a drink is accepted (12/22 {1792, 1003}),
    // the stack keeps four (12/1) and the HP is told (9/14, full already: 500).
    kClient.Send(12, 21, {3});
    std::vector<Frame> kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 3u);
    EXPECT_EQ(kOut[0].iDepartment, 12);
    EXPECT_EQ(kOut[0].iCommand, 22);
    EXPECT_EQ(kOut[0].kPayload, (std::vector<uint8_t>{0x00, 0x07, 0xEB, 0x03}));
    EXPECT_EQ(kOut[1].iCommand, 1);
    EXPECT_EQ(kOut[1].kPayload, (std::vector<uint8_t>{0x03, 0x24, 0x03, 0x24, 0xEB, 0x03, 4}));
    EXPECT_EQ(kOut[2].iDepartment, 9);
    EXPECT_EQ(kOut[2].iCommand, 14);
    EXPECT_EQ(kOut[2].kPayload, (std::vector<uint8_t>{0xF4, 0x01, 0, 0, 1, 0}));
    // The picked-up tonic lands in cell 2 and is drunk there; the cell empties.
    kClient.Send(12, 9, {uint8_t(kViewDropHandle & 0xFF), uint8_t(kViewDropHandle >> 8)});
    kClient.Take();
    kClient.Send(12, 21, {2});
    kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 3u);
    EXPECT_EQ(kOut[1].kPayload, (std::vector<uint8_t>{0x02, 0x24, 0x02, 0x24, 0xFF, 0xFF}));
    EXPECT_TRUE(kClient.Logged("12/21 use item in bag slot 2"));
    EXPECT_EQ(kClient.Mismatches(), 3);
    // Used up: a second use is a fault.
    kClient.Send(12, 21, {2});
    EXPECT_TRUE(Refusal(kClient.Take()));
    EXPECT_EQ(kClient.Mismatches(), 4);
}

TEST(ZoneConnectionTest, ATonicRaisesTheHpTheZoneLastToldUpToTheMaximum)
{
    SampleScenario kScenario = Scenario();
    kScenario.kViewCues.push_back({0, ScenarioViewCue::kHit});
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    kClient.Take();
    // The last HP the zone told.
    const auto HpOf = [](const std::vector<Frame>& kOut) -> int64_t {
        int64_t iHp = -1;
        for (const Frame& kFrame : kOut)
            if (kFrame.iDepartment == 9 && kFrame.iCommand == 14 && kFrame.kPayload.size() == 6)
                iHp = kFrame.kPayload[0] | kFrame.kPayload[1] << 8 | kFrame.kPayload[2] << 16;
        return iHp;
    };
    const int64_t iHit = static_cast<int64_t>(kViewHitHpLeft);
    ASSERT_LT(iHit, 500);
    kClient.Send(12, 21, {3});
    EXPECT_EQ(HpOf(kClient.Take()), std::min<int64_t>(500, iHit + 120));
    for (int i = 0; i < 3; ++i)
        kClient.Send(12, 21, {3});
    EXPECT_EQ(HpOf(kClient.Take()), 500);
    EXPECT_EQ(kClient.Mismatches(), 0);
}

TEST(ZoneConnectionTest, ACueWaitingForASayLineCountsFromItAndOnlyThatLineStartsIt)
{
    // The road's link waits for the road's own say line, however long the steps before it took.
    SampleScenario kScenario = Scenario();
    ScenarioCue kLink{5, ScenarioCue::kLink, 0};
    kLink.kOnChat = "onward";
    ScenarioCue kTimed{10, ScenarioCue::kSystemMessage, 4052};
    kScenario.kCues = {kLink, kTimed};
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    kClient.Send(kDeptZone, NC_ZONE_LOGIN_REQ, ZoneLogin(4660, "Aldric"));
    kClient.Send(kDeptZone, 3);
    kClient.Take();
    const auto Say = [&](const std::string& kText) {
        std::vector<uint8_t> kLine = {static_cast<uint8_t>(kText.size())};
        kLine.insert(kLine.end(), kText.begin(), kText.end());
        kClient.Send(kDeptAct, 1, kLine);
    };
    const auto Commands = [&]() {
        std::vector<int> kOut;
        for (const Frame& kFrame : kClient.Take())
            kOut.push_back(kFrame.iDepartment * 100 + kFrame.iCommand);
        return kOut;
    };
    // The timed cue is not held back by the waiting one; the waiting one never plays on time alone.
    kClient.spConnection->Tick(60.0);
    EXPECT_EQ(Commands(), (std::vector<int>{266}));
    Say("onwards");
    Say("Onward");
    kClient.spConnection->Tick(100.0);
    EXPECT_EQ(Commands(), (std::vector<int>{802, 802}));  // the echoes only
    Say("onward");
    kClient.spConnection->Tick(100.4);
    EXPECT_EQ(Commands(), (std::vector<int>{802}));
    kClient.spConnection->Tick(100.5);
    EXPECT_EQ(Commands(), (std::vector<int>{kDeptZone * 100 + 10}));
    // Played once.
    Say("onward");
    kClient.spConnection->Tick(200.0);
    EXPECT_EQ(Commands(), (std::vector<int>{802}));
    EXPECT_EQ(kClient.Mismatches(), 0);
}

TEST(ZoneConnectionTest, TheLinkCueLeadsToTheSecondZoneWhichPutsTheCharacterOnTheLinksMap)
{
    SampleScenario kScenario = Scenario();
    kScenario.iZoneBPort = 41234;
    ScenarioCue kSend{10, ScenarioCue::kSend, 0};
    kSend.iDepartment = 2;
    kSend.iCommand = 96;
    kSend.kPayload = {0x01, 0x02};
    kScenario.kCues = {ScenarioCue{20, ScenarioCue::kLink, 0}, kSend};
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kFirst(kScenario, kState, true);
    kFirst.Send(kDeptZone, NC_ZONE_LOGIN_REQ, ZoneLogin(4660, "Aldric"));
    kFirst.Send(kDeptZone, 3);
    kFirst.Take();
    kFirst.spConnection->Tick(1.0);
    std::vector<Frame> kOut = kFirst.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iDepartment, 2);
    EXPECT_EQ(kOut[0].iCommand, 96);
    EXPECT_EQ(kOut[0].kPayload, (std::vector<uint8_t>{1, 2}));
    kFirst.spConnection->Tick(2.0);
    kOut = kFirst.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iDepartment, kDeptZone);
    EXPECT_EQ(kOut[0].iCommand, 10);
    LinkRecord kLink;
    ASSERT_TRUE(ReadLinkRecord(kOut[0].kPayload.data(), kOut[0].kPayload.size(), kLink));
    EXPECT_EQ(kOut[0].kPayload.size(), kLinkRecordSize);
    EXPECT_EQ(kLink.usMapIndex, kScenario.usLinkMapIndex);
    EXPECT_STREQ(kLink.acAddress, "127.0.0.1");
    EXPECT_EQ(kLink.usPort, 41234);
    EXPECT_EQ(kLink.usUserNumber, 4660);

    // The second zone: the same login, the character on the link's map; it links nowhere.
    RoadClient kSecond(kScenario, kState, true, true);
    kSecond.Send(kDeptZone, NC_ZONE_LOGIN_REQ, ZoneLogin(4660, "Aldric"));
    EXPECT_TRUE(kSecond.Logged("zoneb#1 <- 6/1 zone login Aldric (818 bytes)"));
    kOut = kSecond.Take();
    ASSERT_FALSE(kOut.empty());
    ASSERT_EQ(kOut[0].kPayload.size(), kCharBaseRecordSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kOut[0].kPayload.data() + 58)), "Ashgate");
    kSecond.Send(kDeptZone, 3);
    kSecond.Take();
    kSecond.spConnection->Tick(5.0);
    kOut = kSecond.Take();
    ASSERT_EQ(kOut.size(), 1u);  // the message cue only
    EXPECT_EQ(kOut[0].iCommand, 96);
    EXPECT_EQ(kSecond.Mismatches(), 0);
}

TEST(ZoneConnectionTest, SkillRequestsAreAcceptedAndACancelEndsTheCast)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    // A skill on handle 9, a skill at (150, -30), then the cancel.
    kClient.Send(9, 64, {100, 0, 9, 0});
    kClient.Send(9, 65, {101, 0, 150, 0, 0, 0, 0xE2, 0xFF, 0xFF, 0xFF});
    kClient.Send(9, 68);
    const auto kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 3u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(kOut[i].iDepartment, 9);
        EXPECT_EQ(kOut[i].iCommand, 53);
        EXPECT_TRUE(kOut[i].kPayload.empty());
    }
    EXPECT_EQ(kOut[2].iCommand, 69);
    EXPECT_TRUE(kClient.Logged("skill 100 on 9"));
    EXPECT_TRUE(kClient.Logged("skill 101 at 150,-30"));
    EXPECT_EQ(kClient.Mismatches(), 0);
    // A cut request is a fault and is not answered.
    kClient.Send(9, 64, {100, 0, 9});
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_EQ(kClient.Mismatches(), 1);
}

TEST(ZoneConnectionTest, SittingAndStandingAreTakenWithTheActivityResult)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    // Sit down (8/39), then stand up (8/42): 8/40 and 8/43, each with the result 2689.
    kClient.Send(8, 39);
    kClient.Send(8, 42);
    const auto kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 2u);
    const int aiAnswers[2] = {40, 43};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(kOut[i].iDepartment, 8) << i;
        EXPECT_EQ(kOut[i].iCommand, aiAnswers[i]) << i;
        EXPECT_EQ(kOut[i].kPayload, (std::vector<uint8_t>{0x81, 0x0A})) << i;
    }
    EXPECT_TRUE(kClient.Logged("sit"));
    EXPECT_TRUE(kClient.Logged("stand"));
    EXPECT_EQ(kClient.Mismatches(), 0);
    // A sit request with a body is a fault and is not answered.
    kClient.Send(8, 39, {1});
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_EQ(kClient.Mismatches(), 1);
}

// An emote plays for everyone around, its doer among them: the action request (8/32) comes back
// as (8/33) {the own handle, the action}; the held emote's time (8/34) goes to the others only.
TEST(ZoneConnectionTest, AnActionIsShownToItsDoerAndAHeldOneToNobodyElse)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    kClient.Send(8, 32, {2});
    kClient.Send(8, 34, {2, 0xF4, 0x01});
    const auto kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iDepartment, 8);
    EXPECT_EQ(kOut[0].iCommand, 33);
    EXPECT_EQ(kOut[0].kPayload, (std::vector<uint8_t>{kSampleOwnHandle & 0xFF, kSampleOwnHandle >> 8, 2}));
    EXPECT_TRUE(kClient.Logged("action 2"));
    EXPECT_TRUE(kClient.Logged("timed action 2 500 ms"));
    EXPECT_EQ(kClient.Mismatches(), 0);
    // An action request without its id is a fault and is not shown.
    kClient.Send(8, 32);
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_EQ(kClient.Mismatches(), 1);
}

// A report of a character (2/95, the name zero-filled in 16 bytes) is taken with the generic
// result that shows nothing (2/96, 8544); a name with bytes after its end is a fault.
TEST(WorldConnectionTest, AReportOfACharacterIsTakenAndABrokenNameIsAFault)
{
    std::vector<uint8_t> kName(16, 0);
    std::memcpy(kName.data(), "Brenna", 6);
    std::vector<uint8_t> kDirty = kName;
    kDirty[10] = 'x';
    const struct
    {
        const char* pcName;
        std::vector<uint8_t> kBody;
        int iMismatches;
        bool bAnswered;
    } kCases[] = {
        {"a report", kName, 0, true},
        {"a name with bytes after its end", kDirty, 1, false},
        {"a short name field", std::vector<uint8_t>(kName.begin(), kName.begin() + 15), 1, false},
    };
    for (const auto& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        SampleScenario kScenario = Scenario();
        SampleRoadState kState(kScenario);
        kState.iStartedSlot = 0;
        RoadClient kClient(kScenario, kState, false);
        kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
        kClient.Send(22, 27);
        kClient.Take();
        kClient.Send(2, 95, kCase.kBody);
        EXPECT_EQ(kClient.Mismatches(), kCase.iMismatches);
        const auto kOut = kClient.Take();
        if (!kCase.bAnswered)
        {
            EXPECT_TRUE(kOut.empty());
            continue;
        }
        EXPECT_TRUE(kClient.Logged("report Brenna"));
        ASSERT_EQ(kOut.size(), 1u);
        EXPECT_EQ(kOut[0].iDepartment, 2);
        EXPECT_EQ(kOut[0].iCommand, 96);
        EXPECT_EQ(kOut[0].kPayload, (std::vector<uint8_t>{0x60, 0x21}));
    }
}

TEST(SampleRecordsTest, TheShortcutAnswerIsAWholeCompressedRecordWithinItsBody)
{
    const std::vector<uint8_t> kPayload = ShortcutAnswerPayload();
    ASSERT_EQ(kPayload.size(), 1025u);
    EXPECT_EQ(kPayload[0], 1);
    const uint32_t uiLength = kPayload[1] | (kPayload[2] << 8) | (kPayload[3] << 16) | (kPayload[4] << 24);
    EXPECT_GT(uiLength, 0u);
    EXPECT_LE(uiLength, 1020u);
    for (size_t i = 5 + uiLength; i < kPayload.size(); ++i)
        ASSERT_EQ(kPayload[i], 0) << i;
    // The client's reader finds the dropped item on quick slot 0 (entry 0), by its id.
    ShortcutData::Reset();
    ASSERT_TRUE(ShortcutData::Get().ReadFromStream(ByteReader(kPayload.data() + 1, kPayload.size() - 1)));
    const ShortcutEntry* pkEntry = ShortcutData::Get().GetEntry(0);
    ASSERT_NE(pkEntry, nullptr);
    EXPECT_EQ(pkEntry->GetKind(), 4u);
    EXPECT_EQ(static_cast<const ItemShortcut*>(pkEntry)->m_usItemId, kViewDropItem);
    for (uint32_t i = 0; i < ShortcutData::kEntryCount; ++i)
        EXPECT_TRUE(i == 0 || ShortcutData::Get().GetEntry(i) == nullptr) << i;
    ShortcutData::Reset();
    const std::vector<uint8_t> kQuick = QuickSlotLayoutAnswerPayload();
    EXPECT_EQ(kQuick.size(), 25u);
}

TEST(WorldConnectionTest, CreationAnswersARecordTheClientTakesOrRefusesATakenName)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    RoadClient kClient(kScenario, kState, false);
    kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
    kClient.Take();
    auto Create = [](uint8_t ucSlot, const char* pcName, uint8_t ucShape0, uint8_t ucHair = 0, uint8_t ucFace = 0) {
        uint8_t aucOut[21];
        const uint8_t aucShape[4] = {ucShape0, ucHair, 0, ucFace};
        const size_t uiLength = CharCreateFrameWork::BuildCreateReq(ucSlot, pcName, aucShape, aucOut);
        return std::vector<uint8_t>(aucOut, aucOut + uiLength);
    };
    // A name another character has: refused with 132, nothing added.
    const size_t uiBefore = kState.kCharacters.size();
    kClient.Send(kDeptAvatar, NC_AVATAR_CREATE_REQ, Create(2, kScenario.kCharacters[0].kName.c_str(), 0x80 | (8 << 2) | 1));
    std::vector<Frame> kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iCommand, NC_AVATAR_CREATEFAIL_ACK);
    EXPECT_EQ(kOut[0].kPayload, (std::vector<uint8_t>{132, 0}));
    EXPECT_EQ(kState.kCharacters.size(), uiBefore);
    // A free name: the record of the new character in the layout the client reads.
    // A female character (top bit clear) with hair 2 and face 3: the record keeps the look chosen.
    kClient.Send(kDeptAvatar, NC_AVATAR_CREATE_REQ, Create(2, "Newcomer", (15 << 2) | 1, 2, 3));
    kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iCommand, NC_AVATAR_CREATESUCC_ACK);
    ByteReader kReader = Reader(kOut[0]);
    std::array<uint8_t, 121> kRecord{};
    ASSERT_TRUE(ReadCreateSuccAck(kReader, kRecord));
    EXPECT_EQ(kRecord[22], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kRecord.data() + 4)), "Newcomer");
    EXPECT_EQ((kRecord[40] >> 2) & 0x1F, 15);
    EXPECT_EQ(kRecord[40] >> 7, 0);
    EXPECT_EQ(kRecord[41], 2);
    EXPECT_EQ(kRecord[43], 3);
    ASSERT_NE(kState.FindCharacter(2), nullptr);
    EXPECT_EQ(kClient.Mismatches(), 0);
    // A taken slot, a class no new character has, and a short request are mismatches.
    kClient.Send(kDeptAvatar, NC_AVATAR_CREATE_REQ, Create(2, "Another", 0x80 | (3 << 2) | 1));
    EXPECT_EQ(kClient.Mismatches(), 2);
    std::vector<uint8_t> kShort = Create(1, "Shorty", 0x85);
    kShort.pop_back();
    kClient.Take();
    kClient.Send(kDeptAvatar, NC_AVATAR_CREATE_REQ, kShort);
    EXPECT_EQ(kClient.Mismatches(), 3);
    EXPECT_TRUE(kClient.Take().empty());
}

// The scenario's character enters the game as the sample guild's master (its profile, 29/25, and
// member list, 29/27); a character made in this run belongs to no guild and is told of none.
TEST(WorldConnectionTest, OnlyTheScenariosCharactersEnterInTheSampleGuild)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    const auto GuildFrames = [](const std::vector<Frame>& kFrames) {
        size_t uiCount = 0;
        for (const Frame& kFrame : kFrames)
            uiCount += kFrame.iDepartment == 29 && (kFrame.iCommand == 25 || kFrame.iCommand == 27) ? 1 : 0;
        return uiCount;
    };
    {
        RoadClient kClient(kScenario, kState, false);
        LogInAndStart(kClient);
        kClient.Send(kDeptKq, 27);
        EXPECT_EQ(GuildFrames(kClient.Take()), 2u);
    }
    {
        RoadClient kClient(kScenario, kState, false);
        kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
        uint8_t aucCreate[21];
        const uint8_t aucShape[4] = {0x80 | (15 << 2) | 1, 0, 0, 0};
        const size_t uiLength = CharCreateFrameWork::BuildCreateReq(2, "Newcomer", aucShape, aucCreate);
        kClient.Send(kDeptAvatar, NC_AVATAR_CREATE_REQ, std::vector<uint8_t>(aucCreate, aucCreate + uiLength));
        kClient.Send(kDeptCharacter, NC_CHARACTER_START_REQ, Slot(2));
        kClient.Take();
        kClient.Send(kDeptKq, 27);
        EXPECT_EQ(GuildFrames(kClient.Take()), 0u);
        EXPECT_EQ(kClient.Mismatches(), 0);
    }
}

// A character made in this run has no shortcut record stored: its first start answers "nothing
// stored" (28/3 of one zero byte), which the client takes for a new character at level 1; the
// record the game then stores (28/16) is answered at its next start, and it is new no more. The
// scenario's characters keep the scenario's record.
TEST(WorldConnectionTest, ACharacterMadeInTheRunIsNewUntilTheGameStoresItsShortcuts)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    std::vector<uint8_t> kStored;
    {
        RoadClient kClient(kScenario, kState, false);
        kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
        uint8_t aucCreate[21];
        const uint8_t aucShape[4] = {0x80 | (15 << 2) | 1, 0, 0, 0};
        const size_t uiLength = CharCreateFrameWork::BuildCreateReq(2, "Newcomer", aucShape, aucCreate);
        kClient.Send(kDeptAvatar, NC_AVATAR_CREATE_REQ, std::vector<uint8_t>(aucCreate, aucCreate + uiLength));
        kClient.Send(kDeptCharacter, NC_CHARACTER_START_REQ, Slot(2));
        kClient.Take();
        const std::vector<Frame> kOut = AskTheSixSettings(kClient);
        ASSERT_EQ(kOut.size(), 6u);
        EXPECT_EQ(kOut[0].kPayload, std::vector<uint8_t>{0});
        kSettings.Reset();
        ByteReader kShortcut = Reader(kOut[0]);
        kSettings.OnShortcut(kShortcut, 1);
        EXPECT_TRUE(kSettings.IsNewCharacter());
        // The game stores a record of its own (the scenario's form of it, one byte changed).
        kStored = ShortcutAnswerPayload();
        ASSERT_EQ(kStored.size(), 1u + 1024u);
        kStored.erase(kStored.begin());
        kStored[1023] = 0x5A;
        kClient.Send(28, 16, kStored);
        EXPECT_EQ(kClient.Mismatches(), 0);
    }
    {
        RoadClient kClient(kScenario, kState, false);
        kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
        kClient.Send(kDeptCharacter, NC_CHARACTER_START_REQ, Slot(2));
        kClient.Take();
        const std::vector<Frame> kOut = AskTheSixSettings(kClient);
        ASSERT_EQ(kOut.size(), 6u);
        std::vector<uint8_t> kExpected{1};
        kExpected.insert(kExpected.end(), kStored.begin(), kStored.end());
        EXPECT_EQ(kOut[0].kPayload, kExpected);
        kSettings.Reset();
        ByteReader kShortcut = Reader(kOut[0]);
        kSettings.OnShortcut(kShortcut, 1);
        EXPECT_FALSE(kSettings.IsNewCharacter());
        EXPECT_TRUE(kSettings.IsShortcutDataReceived());
    }
    {
        RoadClient kClient(kScenario, kState, false);
        LogInAndStart(kClient);
        const std::vector<Frame> kOut = AskTheSixSettings(kClient);
        ASSERT_EQ(kOut.size(), 6u);
        EXPECT_EQ(kOut[0].kPayload, ShortcutAnswerPayload());
    }
    kSettings.Reset();
}

TEST(ZoneConnectionTest, LeavingForTheServerListIsTakenOnceLoggedInEvenBeforeTheEntry)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    // Before the zone login it is out of place.
    {
        RoadClient kClient(kScenario, kState, true);
        kClient.Send(kDeptZone, 28);
        EXPECT_EQ(kClient.Mismatches(), 1);
    }
    // After the login, before the entry (a link whose place could not be reached): taken.
    RoadClient kClient(kScenario, kState, true);
    kClient.Send(kDeptZone, NC_ZONE_LOGIN_REQ, ZoneLogin(4660, "Aldric"));
    kClient.Take();
    kClient.Send(kDeptZone, 28);
    EXPECT_EQ(kClient.Mismatches(), 0);
    EXPECT_TRUE(kClient.Logged("zone#1 <- 6/28 back to the server list"));
    EXPECT_TRUE(kClient.Take().empty());
    // It carries nothing.
    kClient.Send(kDeptZone, 28, {1});
    EXPECT_EQ(kClient.Mismatches(), 1);
    // A developer command gets no say-line echo (the sample account has no admin level).
    kClient.Send(kDeptZone, 3);
    kClient.Take();
    kClient.Send(8, 1, {11, '&', 'a', 'd', 'm', 'i', 'n', 'l', 'e', 'v', 'e', 'l'});
    EXPECT_TRUE(kClient.Logged("zone#1 <- 8/1 chat &adminlevel"));
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_EQ(kClient.Mismatches(), 1);
}

TEST(WorldConnectionTest, LeavingTheGameForTheSelectionKeepsTheConnectionAndAnswersTheAvatars)
{
    const SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    RoadClient kClient(kScenario, kState, false);
    kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
    kClient.Take();
    // 3/31 alone is the way back to the world list: nothing answered.
    kClient.Send(kDeptAccount, 31, {0});
    EXPECT_TRUE(kClient.Take().empty());
    // 3/24 with 1, then 3/31: the avatars again, and the connection stays.
    kClient.Send(kDeptAccount, 24, {1});
    EXPECT_FALSE(kClient.spConnection->WantsClose());
    EXPECT_TRUE(kClient.Take().empty());
    kClient.Send(kDeptAccount, 31, {0});
    const std::vector<Frame> kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 1u);
    EXPECT_EQ(kOut[0].iCommand, NC_ACCOUNT_CHARLIST_ACK);
    ByteReader kReader = Reader(kOut[0]);
    CharListAck kAck;
    ASSERT_TRUE(ReadCharListAck(kReader, kAck));
    EXPECT_EQ(kAck.iCount, 3);
    EXPECT_TRUE(kClient.Logged("world#1 <- 3/31 back to the character selection 0"));
    EXPECT_TRUE(kClient.Logged("world#1 -> 3/20 avatar list after the game"));
    EXPECT_FALSE(kClient.spConnection->WantsClose());
    // Only once: a further 3/31 is the world list's again.
    kClient.Send(kDeptAccount, 31, {0});
    EXPECT_TRUE(kClient.Take().empty());
    EXPECT_EQ(kClient.Mismatches(), 0);
    // 3/24 with 0 logs the account out: the connection closes; another byte is a fault.
    kClient.Send(kDeptAccount, 24, {2});
    EXPECT_EQ(kClient.Mismatches(), 1);
    kClient.Send(kDeptAccount, 24, {0});
    EXPECT_TRUE(kClient.spConnection->WantsClose());
}

TEST(ZoneConnectionTest, TheLogOutIsTakenOnceLoggedInEvenBeforeTheEntry)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    {
        RoadClient kClient(kScenario, kState, true);
        kClient.Send(kDeptAccount, 24, {1});
        EXPECT_EQ(kClient.Mismatches(), 1);
    }
    RoadClient kClient(kScenario, kState, true);
    kClient.Send(kDeptZone, NC_ZONE_LOGIN_REQ, ZoneLogin(4660, "Aldric"));
    kClient.Take();
    kClient.Send(kDeptAccount, 24, {1});
    EXPECT_EQ(kClient.Mismatches(), 0);
    EXPECT_TRUE(kClient.Logged("zone#1 <- 3/24 log-out 1"));
    EXPECT_TRUE(kClient.Take().empty());
    kClient.Send(kDeptAccount, 24, {1, 0});
    kClient.Send(kDeptAccount, 24, {3});
    EXPECT_EQ(kClient.Mismatches(), 2);
}

TEST(ZoneConnectionTest, TheRepairRequestIsAnsweredAndTheNextZoneSendsTheBagAsItWasLeft)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    // The kit in bag slot 7 on the bow in bag cell 8: the result, then the kit's cell.
    kClient.Send(12, 53, {7, 0x08, 0x24});
    const std::vector<Frame> kOut = kClient.Take();
    ASSERT_EQ(kOut.size(), 2u);
    EXPECT_EQ(kOut[0].iDepartment, 12);
    EXPECT_EQ(kOut[0].iCommand, 54);
    EXPECT_EQ(kOut[0].kPayload, (std::vector<uint8_t>{0xB6, 0x03, 0, 0, 0x08, 0x24, 0x80, 0x1A}));
    EXPECT_EQ(kOut[1].iDepartment, 12);
    EXPECT_EQ(kOut[1].iCommand, 1);
    EXPECT_TRUE(kClient.Logged("12/53 repair with the kit in bag slot 7 on 9:8"));
    EXPECT_EQ(kClient.Mismatches(), 0);
    // A request naming the tool's cell is a fault, refused.
    kClient.Send(12, 53, {0, 0x08, 0x24});
    ASSERT_EQ(kClient.Take().size(), 1u);
    EXPECT_EQ(kClient.Mismatches(), 1);

    // The second zone's login sends the bag with two kits and the bow at 950.
    RoadClient kSecond(kScenario, kState, true, true);
    kSecond.spConnection->Tick(10.0);
    kSecond.Send(kDeptZone, NC_ZONE_LOGIN_REQ, ZoneLogin(4660, "Aldric"));
    const std::vector<Frame> kLogin = kSecond.Take();
    // The last bag list (it replaces the ones before it) carries the kits and the bow as left.
    const auto itBag = std::find_if(kLogin.rbegin(), kLogin.rend(), [](const Frame& kFrame) {
        return kFrame.iDepartment == 4 && kFrame.iCommand == 71 && kFrame.kPayload.size() > 1 && kFrame.kPayload[1] == 9;
    });
    ASSERT_NE(itBag, kLogin.rend());
    SampleRepairState kLeft;
    kLeft.ucKits = 2;
    kLeft.uiDurability = 950;
    EXPECT_EQ(itBag->kPayload, WithSampleRepairItems(ZoneInventory().LoginBlocks()[0].kPayload, kLeft));
}

TEST(ZoneConnectionTest, OnlyTheGameMasterIsToldItsAdminLevel)
{
    const std::vector<uint8_t> kAsk = {11, '&', 'a', 'd', 'm', 'i', 'n', 'l', 'e', 'v', 'e', 'l'};
    for (const uint8_t ucSlot : {uint8_t{0}, uint8_t{1}})
    {
        SCOPED_TRACE(static_cast<int>(ucSlot));
        SampleScenario kScenario = Scenario();
        SampleRoadState kState(kScenario);
        kState.iStartedSlot = ucSlot;
        RoadClient kClient(kScenario, kState, true);
        kClient.spConnection->Tick(10.0);
        kClient.Send(kDeptZone, NC_ZONE_LOGIN_REQ, ZoneLogin(4660, ucSlot == 0 ? "Aldric" : "Maelis"));
        kClient.Send(kDeptZone, 3);
        kClient.Take();
        kClient.Send(8, 1, kAsk);
        // Another developer line is no question of the admin level.
        kClient.Send(8, 1, {6, '&', 'a', 'd', 'm', 'i', 'n'});
        const std::vector<Frame> kOut = kClient.Take();
        EXPECT_EQ(kClient.Mismatches(), 0);
        if (ucSlot == 0)
        {
            EXPECT_TRUE(kOut.empty());
            continue;
        }
        ASSERT_EQ(kOut.size(), 1u);
        EXPECT_EQ(kOut[0].iDepartment, 8);
        EXPECT_EQ(kOut[0].iCommand, 17);
        // The count, then the text with its terminator: exactly what the game compares.
        const char kText[] = "Admin level is 100";
        std::vector<uint8_t> kExpected = {sizeof(kText)};
        kExpected.insert(kExpected.end(), kText, kText + sizeof(kText));
        EXPECT_EQ(kOut[0].kPayload, kExpected);
    }
}

TEST(WorldConnectionTest, ArrestOrdersAreCheckedAndTakenFromTheGameMasterOnly)
{
    std::vector<uint8_t> kArrest(98, 0);
    std::memcpy(kArrest.data(), "Brenna", 6);
    kArrest[16] = 30;
    std::memcpy(kArrest.data() + 18, "spam", 4);
    std::memcpy(kArrest.data() + 34, "warned twice", 12);
    std::vector<uint8_t> kUnterminated = kArrest;
    std::memset(kUnterminated.data() + 34, 'x', 64);
    const struct
    {
        const char* pcName;
        uint8_t ucSlot;
        int iCommand;
        std::vector<uint8_t> kBody;
        int iMismatches;
        const char* pcLine;
    } kCases[] = {
        {"the game master's arrest", 1, 1, kArrest, 0, "arrest Brenna for 30 minutes"},
        {"the game master's change", 1, 9, kArrest, 0, "arrest change Brenna for 30 minutes"},
        {"a player's arrest", 0, 1, kArrest, 1, "arrest Brenna for 30 minutes"},
        {"a memo without its terminator", 1, 1, kUnterminated, 1, "arrest Brenna"},
        {"a short order", 1, 9, std::vector<uint8_t>(97, 0), 1, nullptr},
    };
    for (const auto& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        SampleScenario kScenario = Scenario();
        SampleRoadState kState(kScenario);
        kState.iStartedSlot = kCase.ucSlot;
        RoadClient kClient(kScenario, kState, false);
        kClient.Send(kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, WorldLogin("sample"));
        kClient.Send(22, 27);
        kClient.Take();
        kClient.Send(31, kCase.iCommand, kCase.kBody);
        EXPECT_EQ(kClient.Mismatches(), kCase.iMismatches);
        if (kCase.pcLine != nullptr)
            EXPECT_TRUE(kClient.Logged(kCase.pcLine));
        // The sample world has no prison: nothing is answered.
        EXPECT_TRUE(kClient.Take().empty());
    }
}

// The sample zone's tournament match, as the road plays it: "tournament" invites, taking part
// starts the match, the throw ends it with the sample guild the winner, the result box's button
// ends the match; every request out of turn or of another form is a mismatch without an answer.
TEST(ZoneConnectionTest, TheSampleTournamentMatchRunsInTurnAndRefusesRequestsOutOfTurn)
{
    SampleScenario kScenario = Scenario();
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    auto Commands = [](const std::vector<Frame>& kFrames) {
        std::vector<int> kOut;
        for (const Frame& kFrame : kFrames)
            kOut.push_back(kFrame.iDepartment * 1024 + kFrame.iCommand);
        return kOut;
    };
    auto U32At = [](const Frame& kFrame, size_t uiAt) {
        return static_cast<uint32_t>(kFrame.kPayload.at(uiAt) | (kFrame.kPayload.at(uiAt + 1) << 8) |
                                     (kFrame.kPayload.at(uiAt + 2) << 16) | (kFrame.kPayload.at(uiAt + 3) << 24));
    };
    constexpr int kG = 29 * 1024;

    // Out of turn before any invitation: the answer, the throw and the leave.
    kClient.Send(29, 156, {1});
    kClient.Send(29, 211);
    kClient.Send(4, 185);
    EXPECT_EQ(kClient.Mismatches(), 3);
    EXPECT_TRUE(kClient.Take().empty());

    // The chat line "tournament" is spoken as any other line, and invites.
    const std::string kWord = "tournament";
    std::vector<uint8_t> kLine = {static_cast<uint8_t>(kWord.size())};
    kLine.insert(kLine.end(), kWord.begin(), kWord.end());
    kClient.Send(8, 1, kLine);
    std::vector<Frame> kOut = kClient.Take();
    ASSERT_EQ(Commands(kOut), (std::vector<int>{kG + 155, 8 * 1024 + 2}));

    // An answer of another form: a mismatch, still invited.
    kClient.Send(29, 156, {2});
    EXPECT_EQ(kClient.Mismatches(), 4);
    kClient.Send(29, 156, {1});
    kOut = kClient.Take();
    ASSERT_EQ(Commands(kOut), (std::vector<int>{kG + 127, kG + 131, kG + 221, kG + 221, kG + 210, kG + 214}));
    // The match start: the own guild against the rival, match number 1, the own guild's side.
    EXPECT_EQ(U32At(kOut[1], 0), static_cast<uint32_t>(kSampleGuildId));
    EXPECT_EQ(kOut[1].kPayload.size(), 14u);
    // The dice phase names the started character as the own guild's thrower.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kOut[4].kPayload.data()) + 6), "Aldric");
    EXPECT_EQ(U32At(kOut[5], 0), 5u);

    // The leave before the result is out of turn; the throw ends the match.
    kClient.Send(4, 185);
    EXPECT_EQ(kClient.Mismatches(), 5);
    kClient.Send(29, 211, {0});
    EXPECT_EQ(kClient.Mismatches(), 6);
    EXPECT_TRUE(kClient.Take().empty());
    kClient.Send(29, 211);
    kOut = kClient.Take();
    ASSERT_EQ(Commands(kOut), (std::vector<int>{kG + 213, kG + 213, kG + 221, kG + 221, kG + 226}));
    EXPECT_EQ(U32At(kOut[0], 4), 5u);
    EXPECT_EQ(U32At(kOut[1], 4), 2u);
    // The winner is the sample guild.
    EXPECT_EQ(U32At(kOut[4], 8), static_cast<uint32_t>(kSampleGuildId));
    kClient.Send(29, 211);
    EXPECT_EQ(kClient.Mismatches(), 7);
    kClient.Send(4, 185);
    kOut = kClient.Take();
    ASSERT_EQ(Commands(kOut), (std::vector<int>{kG + 132}));
    EXPECT_TRUE(kClient.Logged("tournament leave"));
    // A second invitation declined ends it before it starts.
    kClient.Send(8, 1, kLine);
    kClient.Take();
    kClient.Send(29, 156, {0});
    EXPECT_TRUE(kClient.Take().empty());
    kClient.Send(29, 211);
    EXPECT_EQ(kClient.Mismatches(), 8);
}

// Back from the house, the zone sends the town's view again on the game's entry request, as a zone
// does for the map a character enters: the players, the monsters and NPCs still there (the one that
// left stays away, the one that ran stands where it ran to), the gate, the item on the ground and
// the house's node. In the house, and on any later entry request, nothing of the town comes.
TEST(ZoneConnectionTest, BackFromTheHouseTheEntryRequestBringsTheTownsViewAsItWasLeft)
{
    SampleScenario kScenario = Scenario();
    kScenario.kViewCues = {{5, ScenarioViewCue::kSpawn}, {20, ScenarioViewCue::kMove}, {50, ScenarioViewCue::kRemove}};
    const ZoneViewMessage kNode = ZoneHouse::NodeList();
    ScenarioCue kNodeCue{5, ScenarioCue::kSend, 0};
    kNodeCue.iDepartment = kNode.iDepartment;
    kNodeCue.iCommand = kNode.iCommand;
    kNodeCue.kPayload = kNode.kPayload;
    kScenario.kCues.push_back(kNodeCue);
    SampleRoadState kState(kScenario);
    kState.iStartedSlot = 0;
    RoadClient kClient(kScenario, kState, true);
    EnterTheGame(kClient);
    kClient.spConnection->Tick(20.0);  // every view cue played: the spawn, the run, the leave
    kClient.Take();
    auto Commands = [](const std::vector<Frame>& kFrames) {
        std::vector<std::string> kOut;
        for (const Frame& kFrame : kFrames)
            kOut.push_back(std::to_string(kFrame.iDepartment) + "/" + std::to_string(kFrame.iCommand));
        return kOut;
    };
    // Into the house: nothing of the town on the entry request there.
    kClient.Send(35, 14, {0x07, 0x01});
    std::vector<uint8_t> kPassword(11, 0);
    kPassword[0] = 0x07;
    kPassword[1] = 0x01;
    kClient.Send(35, 16, kPassword);
    ASSERT_EQ(Commands(kClient.Take()), (std::vector<std::string>{"35/15", "35/12", "35/11", "6/9"}));
    kClient.Send(kDeptZone, 3);
    EXPECT_TRUE(kClient.Take().empty());
    // Out again: the map change, then the town's view on the entry request.
    kClient.Send(35, 24);
    EXPECT_EQ(Commands(kClient.Take()), (std::vector<std::string>{"35/25", "6/9"}));
    kClient.Send(kDeptZone, 3);
    const std::vector<Frame> kView = kClient.Take();
    ASSERT_EQ(Commands(kView), (std::vector<std::string>{"7/7", "7/9", "7/16", "7/11", "7/20"}));
    auto Handles = [](const Frame& kList, size_t uiStride) {
        std::vector<uint16_t> kOut;
        for (size_t i = 0; i < kList.kPayload[0] && 1 + (i + 1) * uiStride <= kList.kPayload.size(); ++i)
            kOut.push_back(static_cast<uint16_t>(kList.kPayload[1 + i * uiStride] | kList.kPayload[2 + i * uiStride] << 8));
        EXPECT_EQ(kList.kPayload.size(), 1 + kOut.size() * uiStride);
        return kOut;
    };
    EXPECT_EQ(Handles(kView[0], 144), (std::vector<uint16_t>{kViewPlayerA, kViewPlayerB}));
    EXPECT_EQ(Handles(kView[1], 64),
              (std::vector<uint16_t>{kViewMonsterA, kViewNpc, kViewMerchant, kViewGuildNpc, kGatherBushHandle}))
        << "the Cinder Hound left the view";
    EXPECT_EQ(Handles(kView[2], 48), std::vector<uint16_t>{kViewDoor});
    EXPECT_EQ(Handles(kView[3], 15), std::vector<uint16_t>{kViewDropHandle});
    EXPECT_EQ(Handles(kView[4], 60), std::vector<uint16_t>{sample_house::kNodeHandle});
    EXPECT_EQ(std::vector<uint8_t>(kView[4].kPayload.begin() + 1, kView[4].kPayload.end()),
              std::vector<uint8_t>(kNode.kPayload.begin() + 1, kNode.kPayload.end()));
    // The Mossling stands where its run ended.
    uint32_t uiRunX = 0, uiRunY = 0;
    ViewRunTarget(kSampleStartX, kSampleStartY, uiRunX, uiRunY);
    ByteReader kMossling(kView[1].kPayload.data() + 1 + 5, 8);
    EXPECT_EQ(kMossling.U32(), uiRunX);
    EXPECT_EQ(kMossling.U32(), uiRunY);
    // Picked up, the item is not sent again; a further entry request brings nothing.
    kClient.Send(12, 9, {uint8_t(kViewDropHandle & 0xFF), uint8_t(kViewDropHandle >> 8)});
    kClient.Take();
    kClient.Send(kDeptZone, 3);
    EXPECT_TRUE(kClient.Take().empty());
    kClient.Send(35, 14, {0x07, 0x01});
    kClient.Send(35, 16, kPassword);
    kClient.Send(35, 24);
    kClient.Take();
    kClient.Send(kDeptZone, 3);
    EXPECT_EQ(Commands(kClient.Take()), (std::vector<std::string>{"7/7", "7/9", "7/16", "7/20"}));
    EXPECT_TRUE(kClient.Logged("town view again"));
    EXPECT_EQ(kClient.Mismatches(), 0);
}

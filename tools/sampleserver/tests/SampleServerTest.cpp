// The sample server: its scenario file (directives, errors with line numbers, the written form
// read back) and the login connection's checks and answers on frames a client would send.
#include "client/app/net/ScrambleTable.h"
#include "client/states/SampleFrontEndFiles.h"
#include "tools/sampleserver/LoginConnection.h"
#include "tools/sampleserver/SampleScenario.h"
#include "tools/sampleserver/ServerLoop.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

// Format and parse are checked against each other: a sample scenario is written as text, parsed
// into a fresh object and compared field by field. The list sizes are asserted before indexing,
// because a failed EXPECT would let the test go on and read past the end.
TEST(SampleScenarioTest, TheWrittenScenarioReadsBack)
{
    const SampleScenario kSample = MakeSampleScenario();
    SampleScenario kRead;
    std::string kError;
    ASSERT_TRUE(ParseScenario(FormatScenario(kSample), kRead, kError)) << kError;
    EXPECT_EQ(kRead.iLoginPort, kSample.iLoginPort);
    EXPECT_EQ(kRead.usSeed, kSample.usSeed);
    EXPECT_EQ(kRead.kAccountName, "sample");
    EXPECT_EQ(kRead.kAccountPassword, "sample123");
    ASSERT_EQ(kRead.kLoginAnswers.size(), 2u);
    EXPECT_EQ(kRead.kLoginAnswers[0].eKind, ScenarioAnswer::kDrop);
    // The number given to AnswerFor counts from zero: entry 0 is the drop, so 1 gives the accept.
    // An index past the end, such as 7 with two entries, gives the last entry and not an error.
    EXPECT_EQ(kRead.AnswerFor(1).eKind, ScenarioAnswer::kAccept);
    EXPECT_EQ(kRead.AnswerFor(7).eKind, ScenarioAnswer::kAccept);  // the last one repeats
    ASSERT_EQ(kRead.kWorlds.size(), 2u);
    EXPECT_EQ(kRead.kWorlds[1].kName, "Dovera");
    EXPECT_EQ(kRead.iWorldManagerPort, 9011);
    EXPECT_TRUE(kRead.kKeyMap.empty());
    // A stored key map reads back entry by entry.
    SampleScenario kWithKeys = kSample;
    // Two entries share the first number 0 on purpose: the key map is an ordered list of pairs, so
    // a reader that kept one entry per first number would lose {0, 0} or {0, 27}.
    kWithKeys.kKeyMap = {{0, 0}, {0, 27}, {18, 187}};
    // kRead still holds the first parse, whose key map was empty, so the entries compared below
    // can only come from this second parse.
    ASSERT_TRUE(ParseScenario(FormatScenario(kWithKeys), kRead, kError)) << kError;
    EXPECT_EQ(kRead.kKeyMap, kWithKeys.kKeyMap);
}

// The world list paints each world's name from the data set's atlas: the scenario's worlds show
// their own names there (not "WORLD <n>"), in letters the atlas can paint.
TEST(SampleScenarioTest, TheWorldListAtlasShowsTheScenarioWorldsByName)
{
    const SampleScenario kScenario = MakeSampleScenario();
    // Without this check an empty world list would skip the loop and the test would pass with
    // nothing compared.
    ASSERT_FALSE(kScenario.kWorlds.empty());
    for (const ScenarioWorld& kWorld : kScenario.kWorlds)
    {
        std::string kUpper = kWorld.kName;
        // toupper is undefined for negative values other than EOF, and a plain char can be
        // negative, hence the step through unsigned char.
        for (char& c : kUpper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string kPainted = SampleWorldAtlasName(kWorld.ucNumber);
        EXPECT_EQ(kPainted, kUpper);
        for (const char c : kPainted)
            EXPECT_TRUE(SamplePixelLetterKnown(c)) << "no pixel letter for '" << c << "' of " << kPainted;
    }
}

// Each case is a whole scenario text that ParseScenario must refuse, with a message holding the
// given fragment. A good list of answers follows, so that refusing everything would not pass.
TEST(SampleScenarioTest, BadLinesAreRefusedWithTheirNumber)
{
    struct Case
    {
        std::string kText;
        const char* pcError;
    };
    const Case akCases[] = {
        {"login_port 70000\n", "line 1"},
        {"# comment\nseed x\n", "line 2"},
        {"login_answers accept maybe\n", "unknown answer"},
        {"login_answers refuse\n", "refuse needs a code"},
        {"world 1 SeventeenLetters! 6\n", "world needs"},
        {"account name\n", "account needs"},
        {"worlds 1 a 2\n", "unknown directive"},
        {"seed 1 " + std::string(5000, 'x') + "\n", "too long"},
        {"key_map 0:27 0:256\n", "key_map entries"},
        {"key_map 0:27 27\n", "key_map entries"},
        {"key_map" + [] { std::string k; for (int i = 0; i < 117; ++i) k += " 0:0"; return k; }() + "\n", "at most 116"},
    };
    for (const Case& kCase : akCases)
    {
        // The trace is cut to 40 characters because one case holds a line of more than 5000.
        SCOPED_TRACE(kCase.kText.substr(0, 40));
        SampleScenario kOut;
        std::string kError;
        EXPECT_FALSE(ParseScenario(kCase.kText, kOut, kError));
        EXPECT_NE(kError.find(kCase.pcError), std::string::npos) << kError;
    }
    std::vector<ScenarioAnswer> kAnswers;
    std::string kError;
    // "refuse" takes the next word as its code, so these four words give three answers and 68
    // lands in the second. Commas separate the answers here; the test of several connections
    // separates them with spaces.
    ASSERT_TRUE(ParseAnswers("duplicate,refuse 68,accept", kAnswers, kError)) << kError;
    ASSERT_EQ(kAnswers.size(), 3u);
    EXPECT_EQ(kAnswers[1].eKind, ScenarioAnswer::kRefuse);
    EXPECT_EQ(kAnswers[1].usCode, 68);
}

namespace
{
// Frames of a client: prefix, then the body scrambled with the running key from the seed.
class FakeClient
{
public:
    // The key position starts at the seed modulo the table size and then moves on with each body
    // byte sent. It must be the seed that the connection's scenario holds, or the server would
    // unscramble at the wrong place.
    explicit FakeClient(uint16_t usSeed) : m_iKey(usSeed % kScrambleTableSize) {}
    // The opcode is the department shifted left by 10 with the command in the low bits, low byte
    // first: 3/1 gives 0x0C01, sent as 01 0C. Building a frame moves the key on, so frames have to
    // be received in the order they were built, with none left out.
    std::vector<uint8_t> Frame(int iDepartment, int iCommand, std::vector<uint8_t> kPayload)
    {
        std::vector<uint8_t> kBody = {static_cast<uint8_t>(((iDepartment << 10) | iCommand) & 0xFF),
                                      static_cast<uint8_t>(((iDepartment << 10) | iCommand) >> 8)};
        kBody.insert(kBody.end(), kPayload.begin(), kPayload.end());
        for (uint8_t& rucByte : kBody)
        {
            rucByte ^= kScrambleTable[m_iKey];
            m_iKey = (m_iKey + 1) % kScrambleTableSize;
        }
        // The prefix stays unscrambled, uses no key step and counts the body without itself: a
        // 65-byte payload gives 67. As it is one byte, a payload may have at most 253 bytes next
        // to the two of the opcode.
        std::vector<uint8_t> kFrame = {static_cast<uint8_t>(kBody.size())};
        kFrame.insert(kFrame.end(), kBody.begin(), kBody.end());
        return kFrame;
    }

private:
    int m_iKey;
};

// The leading 29 equals the 28 characters plus the closing zero, so the whole payload is 30 bytes.
// The mismatch cases change one character of this text to get a refused one.
std::vector<uint8_t> BuildText()
{
    std::vector<uint8_t> kPayload = {29};
    const std::string kText = "0123456789ABCDEF0123456789AB";
    kPayload.insert(kPayload.end(), kText.begin(), kText.end());
    kPayload.push_back(0);
    return kPayload;
}

// One server connection joined to one fake client, with the log lines kept for the tests. The log
// callback holds this, so a Session must stay where it was constructed and not be copied or moved.
struct Session
{
    explicit Session(const SampleScenario& kScenario)
        : kConnection(kScenario, 1, uiHandshakes, [this](const std::string& kLine) { kLog.push_back(kLine); }),
          kClient(kScenario.usSeed)
    {
    }
    void Send(int iDepartment, int iCommand, std::vector<uint8_t> kPayload)
    {
        const std::vector<uint8_t> kFrame = kClient.Frame(iDepartment, iCommand, std::move(kPayload));
        // Byte by byte: frames may arrive in any pieces.
        for (uint8_t ucByte : kFrame)
            kConnection.Receive(&ucByte, 1);
    }
    // The three frames go in this order: 3/1, 3/32, 3/4. The 65 zero bytes of 3/32 are an empty
    // text padded with zeros to its full length; the mismatch cases show that 64 bytes, or bytes
    // after the text's end, are refused.
    void Handshake()
    {
        Send(3, 1, {0xD6, 0x07, 4, 27, 0});
        Send(3, 32, std::vector<uint8_t>(65, 0));
        Send(3, 4, BuildText());
    }
    bool Logged(const std::string& kPart) const
    {
        for (const std::string& kLine : kLog)
            if (kLine.find(kPart) != std::string::npos)
                return true;
        return false;
    }
    // The counter and the log are declared before kConnection because members are constructed in
    // declaration order, and the connection is given both in its constructor.
    size_t uiHandshakes = 0;
    std::vector<std::string> kLog;
    LoginConnection kConnection;
    FakeClient kClient;
};
} // namespace

TEST(LoginConnectionTest, AGoodHandshakeIsAnsweredFromTheScenario)
{
    SampleScenario kScenario = MakeSampleScenario();
    // The sample scenario's first answer is a drop, so the list is replaced by a single accept to
    // get the full exchange on the first handshake.
    kScenario.kLoginAnswers = {ScenarioAnswer{ScenarioAnswer::kAccept, 0}};
    Session kSession(kScenario);
    // The seed frame is waiting before the client has sent anything. Taking it also empties the
    // outgoing bytes, so the next take starts at the 3/3 frame.
    const std::vector<uint8_t> kSeed = kSession.kConnection.TakeOutgoing();
    // 2/7 with the seed 1234 (0x04D2): prefix 4, opcode 0x0807.
    EXPECT_EQ(kSeed, (std::vector<uint8_t>{4, 0x07, 0x08, 0xD2, 0x04}));
    kSession.Handshake();
    const std::vector<uint8_t> kOut = kSession.kConnection.TakeOutgoing();
    // 3/3 (prefix 2, opcode), then the world list: prefix 2 + 1 + 2 x 18 = 39.
    ASSERT_EQ(kOut.size(), 3u + 40u);
    EXPECT_EQ(kOut[1], 0x03);
    EXPECT_EQ(kOut[2], 0x0C);
    EXPECT_EQ(kOut[3], 39);
    // The second frame starts at index 3 with its prefix, its opcode is at 4 and 5, and its
    // payload starts at 6 with the number of worlds.
    EXPECT_EQ(kOut[6], 2);  // two worlds
    EXPECT_EQ(kSession.kConnection.GetMismatchCount(), 0);
    EXPECT_FALSE(kSession.kConnection.WantsClose());

    // The world choice: 3/12 with the scenario's result, address and port.
    kSession.Send(3, 11, {1});
    const std::vector<uint8_t> kChoice = kSession.kConnection.TakeOutgoing();
    ASSERT_EQ(kChoice.size(), 1u + 2u + 83u);
    EXPECT_EQ(kChoice[3], 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kChoice[4])), "127.0.0.1");
    // The payload starts at index 3 with the result; the address text has the 16 bytes from 4 to
    // 19 and the port follows, low byte first: 9011 is 0x2333, so 0x33 then 0x23.
    EXPECT_EQ(kChoice[20] | (kChoice[21] << 8), 9011);
    EXPECT_EQ(kSession.kConnection.GetMismatchCount(), 0);
    EXPECT_TRUE(kSession.Logged("<- 3/11 world choice 1"));
}

TEST(LoginConnectionTest, WrongLayoutsAreMismatches)
{
    struct Case
    {
        const char* pcName;
        int iDepartment, iCommand;
        std::vector<uint8_t> kPayload;
    };
    // In the lower-case case k[0] is the length byte, so k[10] is the text's tenth character, the
    // '9'. In the token case the text "a" ends at byte 1, and the 'b' at 10 lies in what should be
    // zero padding.
    const Case akCases[] = {
        {"old version", 3, 1, {0xD5, 0x07, 4, 27, 0}},
        {"long version", 3, 1, {0xD6, 0x07, 4, 27, 0, 0}},
        {"short token", 3, 32, std::vector<uint8_t>(64, 0)},
        {"token with bytes after its end", 3, 32, [] { std::vector<uint8_t> k(65, 0); k[0] = 'a'; k[10] = 'b'; return k; }()},
        {"lower-case build text", 3, 4, [] { std::vector<uint8_t> k = BuildText(); k[10] = 'a'; return k; }()},
        {"world choice of two bytes", 3, 11, {1, 0}},
        {"unknown world", 3, 11, {9}},
        {"status request with a payload", 3, 27, {1}},
        {"unknown message", 5, 1, {}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        SampleScenario kScenario = MakeSampleScenario();
        kScenario.kLoginAnswers = {ScenarioAnswer{ScenarioAnswer::kAccept, 0}};
        Session kSession(kScenario);
        // Commands 4, 11 and 27 belong later in the exchange, so the good frames before them go
        // first: two for 4, all three for 11 and 27. That way the payload is what is wrong, not
        // the moment.
        if (kCase.iCommand == 4 || kCase.iCommand == 11 || kCase.iCommand == 27)
        {
            kSession.Send(3, 1, {0xD6, 0x07, 4, 27, 0});
            kSession.Send(3, 32, std::vector<uint8_t>(65, 0));
            if (kCase.iCommand != 4)
                kSession.Send(3, 4, BuildText());
        }
        kSession.Send(kCase.iDepartment, kCase.iCommand, kCase.kPayload);
        EXPECT_GE(kSession.kConnection.GetMismatchCount(), 1);
        EXPECT_TRUE(kSession.Logged("MISMATCH"));
    }
}

// Four connections are made one after another with one handshake counter. Each takes the answer at
// the counter's value, so the first gets the drop and the fourth the accept.
TEST(LoginConnectionTest, AnswersFollowTheHandshakeCountAcrossConnections)
{
    SampleScenario kScenario = MakeSampleScenario();
    std::string kError;
    ASSERT_TRUE(ParseAnswers("drop refuse 68 duplicate accept", kScenario.kLoginAnswers, kError));
    size_t uiHandshakes = 0;
    std::vector<std::string> kLog;
    struct Expect
    {
        bool bClose;
        uint8_t ucCommand;  // the last answer's command (0: only 3/3)
    };
    // A drop closes after the bare 3/3, the refusal answers 3/9 and stays open, the duplicate
    // answers 3/23 and closes, and the accept sends 3/10, the world list, and stays open.
    const Expect akExpect[] = {{true, 3}, {false, 9}, {true, 23}, {false, 10}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        LoginConnection kConnection(kScenario, i + 1, uiHandshakes, [&](const std::string& kLine) { kLog.push_back(kLine); });
        FakeClient kClient(kScenario.usSeed);
        // The seed frame is taken away here so that kOut below starts with 3/3.
        kConnection.TakeOutgoing();
        // The elements of a braced list are evaluated from left to right, so the three frames are
        // scrambled in sending order. As arguments of a function call they would have no such
        // order, and the key could run wrongly.
        for (auto& kFrame : {kClient.Frame(3, 1, {0xD6, 0x07, 4, 27, 0}), kClient.Frame(3, 32, std::vector<uint8_t>(65, 0)),
                             kClient.Frame(3, 4, BuildText())})
            kConnection.Receive(kFrame.data(), kFrame.size());
        const std::vector<uint8_t> kOut = kConnection.TakeOutgoing();
        EXPECT_EQ(kConnection.WantsClose(), akExpect[i].bClose);
        // The last frame's opcode: find it after 3/3 (3 bytes).
        ASSERT_GE(kOut.size(), 3u);
        // Index 3 is the second frame's prefix and 4 the low byte of its opcode, which is the
        // command itself for commands below 256: 3/9 is 0x0C09, so 9.
        const uint8_t ucCommand = kOut.size() == 3 ? 3 : kOut[4];
        EXPECT_EQ(ucCommand, akExpect[i].ucCommand);
        EXPECT_EQ(kConnection.GetMismatchCount(), 0);
    }
    EXPECT_EQ(uiHandshakes, 4u);
}

TEST(SampleServerLoopTest, ATakenPortIsNamedWithTheSettingThatChoosesIt)
{
    SampleScenario kFirst = MakeSampleScenario();
    // Port 0 lets the system pick a free port, so the test does not depend on what is running on
    // the machine. The picked numbers are read from kFirst below, so Listen has to store them
    // there.
    kFirst.iLoginPort = kFirst.iWorldManagerPort = kFirst.iZonePort = kFirst.iZoneBPort = 0;
    SampleServerLoop kFirstLoop(kFirst, nullptr);
    std::string kError;
    ASSERT_TRUE(kFirstLoop.Listen(kError)) << kError;

    // The login port taken: the scenario file's setting and the option are named.
    SampleScenario kSecond = MakeSampleScenario();
    kSecond.iLoginPort = kFirst.iLoginPort;
    // The other ports are 0, so the login port is the one that can collide. kFirstLoop has to live
    // until the test ends, since it keeps the ports taken.
    kSecond.iWorldManagerPort = kSecond.iZonePort = kSecond.iZoneBPort = 0;
    SampleServerLoop kSecondLoop(kSecond, nullptr);
    EXPECT_FALSE(kSecondLoop.Listen(kError, "ResSystem/SampleServer.txt"));
    EXPECT_NE(kError.find("127.0.0.1:" + std::to_string(kFirst.iLoginPort) + " for the login server"), std::string::npos)
        << kError;
    EXPECT_NE(kError.find("\"login_port\" setting of the scenario file ResSystem/SampleServer.txt"), std::string::npos)
        << kError;
    EXPECT_NE(kError.find("--login-port"), std::string::npos) << kError;

    // A zone port taken: only its option chooses it.
    SampleScenario kThird = MakeSampleScenario();
    kThird.iLoginPort = kThird.iWorldManagerPort = kThird.iZoneBPort = 0;
    kThird.iZonePort = kFirst.iZonePort;
    SampleServerLoop kThirdLoop(kThird, nullptr);
    EXPECT_FALSE(kThirdLoop.Listen(kError, "ResSystem/SampleServer.txt"));
    EXPECT_NE(kError.find("for the zone server: the port is taken"), std::string::npos) << kError;
    EXPECT_NE(kError.find("with --zone-port"), std::string::npos) << kError;
    // kError still held the login port's message before this Listen, so this also shows that the
    // old text was replaced and not added to.
    EXPECT_EQ(kError.find("login_port"), std::string::npos) << kError;
}

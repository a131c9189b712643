/*
 * Checks the way of the launcher's text from the clipboard into the client, along with the token
 * record file and the login-server record. A token given as an option is the key: the text is cut
 * into pieces, each enciphered to hex digits, joined with "|" and put on the clipboard, and the
 * client joins the deciphered pieces and splits them at commas. The hand-off tests build their
 * input with the project's own cipher, so the published vectors are what ties it to an outside
 * reference. The clipboard and the login-server record are shared by the process, so the fixture
 * clears both around its tests.
 */
#include "client/app/application/LauncherHandoff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/SeedCipher.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"
#include "platform/window/Clipboard.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// Reads two digits at a time; a single digit left at the end is dropped, and std::stoi throws on a
// pair that does not start with a hex digit.
Bytes FromHex(const char* pcHex)
{
    Bytes kOut;
    for (size_t i = 0; pcHex[i] && pcHex[i + 1]; i += 2)
        kOut.push_back(static_cast<uint8_t>(std::stoi(std::string(pcHex + i, 2), nullptr, 16)));
    return kOut;
}

// The launcher's order: every 32-bit word byte-reversed against the published vectors.
Bytes SwapWords(const Bytes& kIn)
{
    // Within a group of four, place i takes the byte at 3 - i % 4: byte 5 comes from 4 + 3 - 1 =
    // 6. The length has to be a multiple of four, or the last group would read past the end.
    // Swapping twice gives the input back.
    Bytes kOut(kIn.size());
    for (size_t i = 0; i < kIn.size(); ++i)
        kOut[i] = kIn[(i / 4) * 4 + 3 - i % 4];
    return kOut;
}

TEST(SeedCipher, PublishedVectorsHoldInTheLauncherByteOrder)
{
    struct Vector
    {
        const char* pcKey;
        const char* pcPlain;
        const char* pcCipher;
    };
    // The four block vectors of the published SEED definition (key, plain, cipher; big-endian words).
    const Vector akVectors[] = {
        {"00000000000000000000000000000000", "000102030405060708090A0B0C0D0E0F", "5EBAC6E0054E166819AFF1CC6D346CDB"},
        {"000102030405060708090A0B0C0D0E0F", "00000000000000000000000000000000", "C11F22F20140505084483597E4370F43"},
        {"4706480851E61BE85D74BFB3FD956185", "83A2F8A288641FB9A4E9A5CC2F131C7D", "EE54D13EBCAE706D226BC3142CD40D4A"},
        {"28DBC3BC49FFD87DCFA509B11D422BE7", "B41E6BE2EBA84A148E2EED84593C5EC7", "9B9B7BFCD1813CB95D0B3618F40F5122"},
    };
    for (const Vector& kVector : akVectors)
    {
        // Key, plain text and cipher text are all made of words, so the three need the same swap
        // before they can be compared.
        const Bytes kKey = SwapWords(FromHex(kVector.pcKey));
        const Bytes kPlain = SwapWords(FromHex(kVector.pcPlain));
        const Bytes kCipher = SwapWords(FromHex(kVector.pcCipher));
        SeedRoundKeys kRoundKeys;
        SeedKeySchedule(kKey.data(), &kRoundKeys);
        uint8_t aucOut[16];
        SeedEncryptBlock(kRoundKeys, kPlain.data(), aucOut);
        EXPECT_EQ(Bytes(aucOut, aucOut + 16), kCipher) << kVector.pcKey;
        // Deciphering starts from the published cipher text and not from the result above, so a
        // mistake made alike in both directions cannot cancel itself out.
        SeedDecryptBlock(kRoundKeys, kCipher.data(), aucOut);
        EXPECT_EQ(Bytes(aucOut, aucOut + 16), kPlain) << kVector.pcKey;
    }
}

TEST(SeedCipher, HexLengthsFollowTheBlocks)
{
    char acOut[256];
    // An empty text has no block, so it gives no digits instead of one block of padding.
    ASSERT_EQ(SeedEncipherToHex("", "token", acOut, sizeof(acOut)), 0);
    EXPECT_STREQ(acOut, "");
    // Sixteen characters fill one block and give 32 digits, with no block added for an end mark.
    // The seventeenth opens a second block, which gives 64.
    ASSERT_EQ(SeedEncipherToHex("0123456789abcdef", "token", acOut, sizeof(acOut)), 0);
    EXPECT_EQ(std::strlen(acOut), 32u);
    ASSERT_EQ(SeedEncipherToHex("0123456789abcdefg", "token", acOut, sizeof(acOut)), 0);
    EXPECT_EQ(std::strlen(acOut), 64u);
    for (const char* pc = acOut; *pc; ++pc)
        EXPECT_TRUE((*pc >= '0' && *pc <= '9') || (*pc >= 'a' && *pc <= 'f')) << *pc;

    char acPlain[256];
    ASSERT_EQ(SeedDecipherHex(acOut, "token", acPlain, sizeof(acPlain)), 0);
    EXPECT_STREQ(acPlain, "0123456789abcdefg");
    // Upper-case digits read the same.
    std::string kUpper = acOut;
    for (char& c : kUpper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(SeedDecipherHex(kUpper.c_str(), "token", acPlain, sizeof(acPlain)), 0);
    EXPECT_STREQ(acPlain, "0123456789abcdefg");
    // The output limits are kept.
    EXPECT_EQ(SeedEncipherToHex("0123456789abcdefg", "token", acOut, 64), -2);
    EXPECT_STREQ(acOut, "");
    // The refused call has emptied the buffer, so the digits have to be made again before the
    // limit of deciphering is tried.
    ASSERT_EQ(SeedEncipherToHex("0123456789abcdefg", "token", acOut, sizeof(acOut)), 0);
    // Seventeen characters need 18 bytes: 17 is one too few, and the call with 18 below is the
    // smallest that succeeds.
    EXPECT_EQ(SeedDecipherHex(acOut, "token", acPlain, 17), -2);
    EXPECT_STREQ(acPlain, "");
    EXPECT_EQ(SeedDecipherHex(acOut, "token", acPlain, 18), 0);
}

TEST(SeedCipher, TheKeyIsTheFirstSixteenTokenBytesZeroFilled)
{
    char acA[64];
    char acB[64];
    // Both tokens begin with the same sixteen characters and differ after them, so they give the
    // same key.
    ASSERT_EQ(SeedEncipherToHex("same text", "0123456789ABCDEF-tail-one", acA, sizeof(acA)), 0);
    ASSERT_EQ(SeedEncipherToHex("same text", "0123456789ABCDEF-other", acB, sizeof(acB)), 0);
    EXPECT_STREQ(acA, acB);
    ASSERT_EQ(SeedEncipherToHex("same text", "short", acA, sizeof(acA)), 0);
    // The initialiser sets the rest of the array to zero, which makes this the key expected of a
    // five-character token: its characters and eleven zero bytes.
    const char acPadded[16] = {'s', 'h', 'o', 'r', 't'};
    SeedRoundKeys kRoundKeys;
    SeedKeySchedule(reinterpret_cast<const uint8_t*>(acPadded), &kRoundKeys);
    // The nine characters are followed by seven zero bytes, the padding that the cipher is
    // expected to add by itself.
    uint8_t aucBlock[16] = {'s', 'a', 'm', 'e', ' ', 't', 'e', 'x', 't'};
    SeedEncryptBlock(kRoundKeys, aucBlock, aucBlock);
    // Two digits for each of 16 bytes and a terminator. Each snprintf writes its own terminator,
    // which the next pair overwrites.
    char acExpected[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(acExpected + i * 2, 3, "%02x", aucBlock[i]);
    EXPECT_STREQ(acA, acExpected);
}

TEST(SeedCipher, DecipheringRefusesBadHexAndStopsBlocksAtZeroBytes)
{
    char acPlain[128];
    // A field has to be whole blocks of 32 digits, so one digit less and one digit more are both
    // refused.
    const std::string k31(31, 'a');
    const std::string k33(33, 'a');
    EXPECT_EQ(SeedDecipherHex(k31.c_str(), "k", acPlain, sizeof(acPlain)), -1);
    EXPECT_EQ(SeedDecipherHex(k33.c_str(), "k", acPlain, sizeof(acPlain)), -1);
    // The length is right here, which leaves the letter g as the sole reason for the refusal.
    std::string kBad(32, 'a');
    kBad[5] = 'g';
    EXPECT_EQ(SeedDecipherHex(kBad.c_str(), "k", acPlain, sizeof(acPlain)), -1);
    EXPECT_STREQ(acPlain, "");

    // A block "ab\0cd..." contributes "ab"; trailing blanks go.
    SeedRoundKeys kRoundKeys;
    // The key is laid out by hand as the token "k" gives it: one character and fifteen zero bytes.
    const uint8_t aucKey[16] = {'k'};
    SeedKeySchedule(aucKey, &kRoundKeys);
    const uint8_t aucBlocks[2][16] = {{'a', 'b', 0, 'c', 'd', 'e'}, {'x', 'y', ' ', ' ', 'z', ' ', ' '}};
    std::string kHex;
    for (const auto& aucBlock : aucBlocks)
    {
        uint8_t aucCipher[16];
        SeedEncryptBlock(kRoundKeys, aucBlock, aucCipher);
        char acDigits[3];
        for (uint8_t ucByte : aucCipher)
        {
            // Upper-case digits this time, while the enciphering function writes lower-case ones.
            std::snprintf(acDigits, sizeof(acDigits), "%02X", ucByte);
            kHex += acDigits;
        }
    }
    ASSERT_EQ(SeedDecipherHex(kHex.c_str(), "k", acPlain, sizeof(acPlain)), 0);
    // The first block ends at its zero byte and gives "ab", so its c, d and e are lost. The second
    // gives "xy  z  ", and of its blanks those at the end go while the two inside stay.
    EXPECT_STREQ(acPlain, "abxy  z");
}

// Clipboard hand-off fixtures: the launcher's text is built with the project's own cipher.
class HandoffTest : public ::testing::Test
{
protected:
    // Each test starts with no launcher mode, no hand-off text and token recording switched off,
    // whatever ran before it.
    void SetUp() override
    {
        LoginServerInfo::Instance().Reset();
        SetClipboard(nullptr);
        SetTokenRecordingEnabled(false);
    }
    void TearDown() override
    {
        SetClipboard(nullptr);
        SetTokenRecordingEnabled(false);
        LoginServerInfo::Instance().Reset();
    }

    static uint32_t Format() { return wnd::RegisterClipboardFormatA(kHandoffClipboardFormat); }

    static void SetClipboard(const std::string* pkText)
    {
        // A failed ASSERT leaves this helper and not the test that called it, which would then go
        // on with the old clipboard.
        ASSERT_TRUE(wnd::OpenClipboard(nullptr));
        if (pkText)
            wnd::SetClipboardData(Format(), pkText->c_str(), pkText->size() + 1);
        else
            wnd::SetClipboardData(Format(), nullptr, 0);
        wnd::CloseClipboard();
    }

    // Each part enciphered under the token, joined with "|".
    static std::string LauncherText(const std::vector<std::string>& kParts, const char* pcToken)
    {
        std::string kText;
        for (size_t i = 0; i < kParts.size(); ++i)
        {
            // Padding adds up to 15 bytes, so 30 digits, and the terminator one more, which the
            // spare 64 covers. "10.20.30." has 9 characters and takes 32 digits and a terminator,
            // with 82 bytes at hand.
            std::vector<char> kHex(kParts[i].size() * 2 + 64);
            EXPECT_EQ(SeedEncipherToHex(kParts[i].c_str(), pcToken, kHex.data(), kHex.size()), 0);
            if (i)
                kText += '|';
            kText += kHex.data();
        }
        return kText;
    }

    static bool ClipboardHasHandoff() { return wnd::IsClipboardFormatAvailable(Format()); }
};

// The token has 23 characters, of which the first sixteen make the key.
constexpr char kTestToken[] = "TOKEN-0123456789-abcdef";

TEST_F(HandoffTest, FiveFieldsGiveTheAddressAndPortAndClearTheClipboard)
{
    // The pieces are cut across the fields on purpose: the address is split over the first two.
    // They have to be joined with nothing between them before the text is split at the commas.
    const std::string kText = LauncherText({"10.20.30.", "40,9011,user,", "sig,extra"}, kTestToken);
    SetClipboard(&kText);
    // The token is the argument after its option, and options before and after it must not disturb
    // the search.
    const char* apcArgs[] = {"Marova", "-w", "-vqk_token", kTestToken, "-p"};
    LauncherHandoff kOut;
    ASSERT_TRUE(ReadTokenOption(5, apcArgs, &kOut));
    EXPECT_STREQ(kOut.acAddress, "10.20.30.40");
    EXPECT_EQ(kOut.iPort, 9011);
    EXPECT_STREQ(kOut.aacFields[0], "user");
    EXPECT_STREQ(kOut.aacFields[1], "sig");
    EXPECT_STREQ(kOut.aacFields[2], "extra");
    // The sixth field is optional, and a text without it leaves the last entry empty.
    EXPECT_STREQ(kOut.aacFields[3], "");
    const LoginServerInfo& kInfo = LoginServerInfo::Instance();
    EXPECT_TRUE(kInfo.IsLauncherMode());
    EXPECT_STREQ(kInfo.GetToken(), kTestToken);
    EXPECT_FALSE(ClipboardHasHandoff());

    // The plain text is kept only enciphered again under the token.
    char acPlain[256];
    // Deciphering the kept text gives the joined plain text, with the piece borders gone.
    ASSERT_EQ(SeedDecipherHex(kInfo.GetHandoffCipher(), kTestToken, acPlain, sizeof(acPlain)), 0);
    EXPECT_STREQ(acPlain, "10.20.30.40,9011,user,sig,extra");

    // Wipe sets the port back to 0 as well as emptying the texts.
    kOut.Wipe();
    EXPECT_STREQ(kOut.acAddress, "");
    EXPECT_EQ(kOut.iPort, 0);
}

TEST_F(HandoffTest, SixFieldsAreTakenAndTheRestIsIgnored)
{
    // The address, the port and four texts are taken, so "d" is the last and "e" and "f" are
    // dropped.
    const std::string kText = LauncherText({"1.2.3.4,80,a,b,c,d,e,f"}, kTestToken);
    SetClipboard(&kText);
    LauncherHandoff kOut;
    ASSERT_TRUE(ClipboardHandoffParse(kTestToken, &kOut));
    EXPECT_STREQ(kOut.aacFields[3], "d");
}

TEST_F(HandoffTest, FourFieldsFail)
{
    // One field short: an address, a port and three texts are the least that is accepted.
    const std::string kText = LauncherText({"10.20.30.40,9011,user,sig"}, kTestToken);
    SetClipboard(&kText);
    LauncherHandoff kOut;
    EXPECT_FALSE(ClipboardHandoffParse(kTestToken, &kOut));
}

TEST_F(HandoffTest, AnEmptyClipboardFieldFails)
{
    // Data of the format with no bytes at all: nothing to copy from.
    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    // A valid pointer with length 0 leaves the format available but without bytes, as the
    // assertion below makes sure. The parse therefore gets as far as the data and fails on its
    // length, not on a missing format.
    const char cNone = 0;
    ASSERT_TRUE(wnd::SetClipboardData(Format(), &cNone, 0));
    wnd::CloseClipboard();
    ASSERT_TRUE(ClipboardHasHandoff());
    LauncherHandoff kOut;
    EXPECT_FALSE(ClipboardHandoffParse(kTestToken, &kOut));
}

TEST_F(HandoffTest, BadFieldsFailTheWholeReadAndKeepTheClipboard)
{
    // A piece that would be accepted alone comes first in the cases built on it, so one bad piece
    // has to fail the whole text.
    const std::string kGood = LauncherText({"1.2.3.4,80,a,b,c"}, kTestToken);
    const std::vector<std::string> kBadTexts = {
        kGood + "|" + std::string(31, 'a'),                       // 31 digits
        kGood + "|" + std::string(33, 'a'),                       // 33 digits
        kGood.substr(0, 10) + "x" + kGood.substr(11),             // not a hex digit
        kGood + "|" + std::string(8000, '0'),                     // longer than a field may be
        LauncherText({std::string(4000, 'p'), "x,y"}, kTestToken),  // joined text over 4095
    };
    for (const std::string& kText : kBadTexts)
    {
        SetClipboard(&kText);
        char acOut[20479];
        EXPECT_FALSE(ClipboardHandoffRead(acOut, sizeof(acOut), kTestToken, true)) << kText.substr(0, 40);
        // The last argument of the read asks for the clipboard to be cleared, but that happens
        // after a success; a failed read leaves the data where it was.
        EXPECT_TRUE(ClipboardHasHandoff());
    }
    SetClipboard(nullptr);
    char acOut[64];
    EXPECT_FALSE(ClipboardHandoffRead(acOut, sizeof(acOut), kTestToken, true));
}

TEST_F(HandoffTest, AReadThatDoesNotFitTheOutputFails)
{
    const std::string kText = LauncherText({"1.2.3.4,80,a,b,c"}, kTestToken);
    SetClipboard(&kText);
    // The plain text has exactly 16 characters, so 16 bytes lack room for the terminator and 17
    // are enough.
    char acOut[16];
    EXPECT_FALSE(ClipboardHandoffRead(acOut, sizeof(acOut), kTestToken, true));
    char acLarge[17];
    // With false as the last argument even a successful read leaves the hand-off on the clipboard.
    ASSERT_TRUE(ClipboardHandoffRead(acLarge, sizeof(acLarge), kTestToken, false));
    EXPECT_STREQ(acLarge, "1.2.3.4,80,a,b,c");
    EXPECT_TRUE(ClipboardHasHandoff());
}

TEST_F(HandoffTest, BadAddressPortOrOverlongFieldsAreRefused)
{
    // A port has to be a number from 1 to 65535, so 0 and 65536 are the nearest values outside.
    // The last text is one character longer than a field can hold.
    const std::vector<std::string> kPlains = {
        "123.123.123.1234,80,a,b,c",              // 16 characters: no room for the terminator
        "1.2.3.4,port,a,b,c",
        "1.2.3.4,0,a,b,c",
        "1.2.3.4,65536,a,b,c",
        "1.2.3.4,80," + std::string(2048, 'f') + ",b,c",
    };
    for (const std::string& kPlain : kPlains)
    {
        std::vector<std::string> kParts;
        // Pieces of up to 1000 characters become up to 2016 digits, far below the 8000 refused
        // above, so the long text fails for its field and not for its piece.
        for (size_t i = 0; i < kPlain.size(); i += 1000)
            kParts.push_back(kPlain.substr(i, 1000));
        const std::string kText = LauncherText(kParts, kTestToken);
        SetClipboard(&kText);
        LauncherHandoff kOut;
        EXPECT_FALSE(ClipboardHandoffParse(kTestToken, &kOut)) << kPlain.substr(0, 30);
    }
    // Blanks around the port are accepted, unlike letters.
    const std::string kText = LauncherText({"1.2.3.4, 443 ,a,b,c"}, kTestToken);
    SetClipboard(&kText);
    LauncherHandoff kOut;
    ASSERT_TRUE(ClipboardHandoffParse(kTestToken, &kOut));
    EXPECT_EQ(kOut.iPort, 443);
}

TEST_F(HandoffTest, ATokenOptionWithoutAValueTakesNoTokenAndReadsNothing)
{
    const std::string kText = LauncherText({"1.2.3.4,80,a,b,c"}, kTestToken);
    SetClipboard(&kText);
    // The option stands last in one line and has an empty value in the other; the "-p" behind the
    // empty value must not be taken as the token.
    const char* apcLast[] = {"Marova", "-vqk_token"};
    const char* apcEmpty[] = {"Marova", "-vqk_token", "", "-p"};
    LauncherHandoff kOut;
    EXPECT_FALSE(ReadTokenOption(2, apcLast, &kOut));
    EXPECT_FALSE(ReadTokenOption(4, apcEmpty, &kOut));
    // Launcher mode, the token and the clipboard all have to stay as they were, which shows that
    // the call stopped before the hand-off was looked at.
    EXPECT_FALSE(LoginServerInfo::Instance().IsLauncherMode());
    EXPECT_STREQ(LoginServerInfo::Instance().GetToken(), "");
    EXPECT_TRUE(ClipboardHasHandoff());
}

TEST_F(HandoffTest, AnOverlongTokenIsRefused)
{
    // As many characters as the buffer has bytes leave no room for the terminator; one fewer is
    // the longest token taken.
    const std::string kLong(LoginServerInfo::kTextBufferSize, 't');
    const char* apcArgs[] = {"Marova", "-vqk_token", kLong.c_str()};
    LauncherHandoff kOut;
    EXPECT_FALSE(ReadTokenOption(3, apcArgs, &kOut));
    EXPECT_FALSE(LoginServerInfo::Instance().IsLauncherMode());
    const std::string kFits(LoginServerInfo::kTextBufferSize - 1, 't');
    const char* apcFits[] = {"Marova", "-vqk_token", kFits.c_str()};
    EXPECT_FALSE(ReadTokenOption(3, apcFits, &kOut));  // no hand-off on the clipboard
    // The token is stored and launcher mode set before the clipboard is read, so both remain
    // although the call answered false.
    EXPECT_TRUE(LoginServerInfo::Instance().IsLauncherMode());
    EXPECT_EQ(std::strlen(LoginServerInfo::Instance().GetToken()), kFits.size());
}

TEST_F(HandoffTest, TheTokenIsWrittenOnlyByThePublisherEditionWhenAskedTo)
{
    namespace fs = std::filesystem;
    const fs::path kRecord = os::ResolvePath(GetTokenRecordPath().c_str());
    std::error_code kError;
    // A record left by an earlier run would look like one written now, so its absence is checked
    // just when there was none before.
    const bool bExistedBefore = fs::exists(kRecord, kError);
    SetTokenRecordingEnabled(true);
    const char* apcArgs[] = {"Marova", "-vqk_token", "record-me"};
    LauncherHandoff kOut;
    ReadTokenOption(3, apcArgs, &kOut);
    // The switch set at run time is not enough by itself: an edition built with 0 must write no
    // file even when recording is on.
    if (MAROVA_PUBLISHER_EDITION == 0)
    {
        if (!bExistedBefore)
        {
            EXPECT_FALSE(fs::exists(kRecord, kError));
        }
    }
    else
    {
        std::ifstream kIn(kRecord);
        std::string kContent((std::istreambuf_iterator<char>(kIn)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kContent, "record-me");
    }
    // Never at a drive root: the record lives in the user's data folder.
    EXPECT_EQ(GetTokenRecordPath().rfind(os::GetUserDataDir(), 0), 0u);
    EXPECT_NE(GetTokenRecordPath().find(kTokenRecordFileName), std::string::npos);
}

TEST(TokenRecord, TheFileIsReadableByTheUserAloneAndHoldsOnlyTheToken)
{
    namespace fs = std::filesystem;
    // The thread number in the name keeps test runs that go on at the same time out of each
    // other's folder.
    const fs::path kFolder = fs::temp_directory_path() / ("marova_token_test_" + std::to_string(os::GetCurrentThreadId()));
    fs::create_directories(kFolder);
    const fs::path kFile = kFolder / "Token.txt";
    {
        // The old text is longer than the new token, so a write without truncation would leave its
        // tail behind "abc123".
        std::ofstream kOld(kFile);
        kOld << "an older and longer content";
    }
    // The mode given when a file is created does not change one that exists, so the wide
    // permissions set here have to be narrowed by the write itself.
    fs::permissions(kFile, fs::perms::all);
    ASSERT_TRUE(WriteTokenRecord(os::ToGamePath(kFile.string()).c_str(), "abc123"));
    const fs::perms ePerms = fs::status(kFile).permissions();
    EXPECT_EQ(ePerms & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream kIn(kFile);
    std::string kContent((std::istreambuf_iterator<char>(kIn)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kContent, "abc123");
    EXPECT_FALSE(WriteTokenRecord(os::ToGamePath(kFile.string()).c_str(), nullptr));
    fs::remove_all(kFolder);
}

TEST(LoginServerInfoTest, ConstructedStateAndBoundedFields)
{
    LoginServerInfo& kInfo = LoginServerInfo::Instance();
    // The singleton may carry values from earlier tests; the defaults are expected after a reset.
    kInfo.Reset();
    EXPECT_STREQ(kInfo.GetServerAddress(), kDefaultLoginServerAddress);
    EXPECT_EQ(kInfo.GetPort(), 9010);
    EXPECT_EQ(kInfo.GetAccountHandle(), -1);
    EXPECT_EQ(kInfo.GetWorldCount(), 0);
    EXPECT_FALSE(kInfo.IsLauncherMode());
    EXPECT_STREQ(kInfo.GetZoneServerAddress(), "");

    // Fifteen characters and the terminator fill the address field exactly. The next call has one
    // more, is refused and must leave this address in place.
    EXPECT_TRUE(kInfo.SetServerAddress("255.255.255.255"));
    EXPECT_FALSE(kInfo.SetServerAddress("1234567890123456"));
    EXPECT_STREQ(kInfo.GetServerAddress(), "255.255.255.255");
    EXPECT_FALSE(kInfo.SetZoneServerAddress("1234567890123456"));
    // This setter has the limit of the general text buffers, so the text is as long as the whole
    // buffer and leaves no room for a terminator.
    EXPECT_FALSE(kInfo.SetServerAddressCopy(std::string(LoginServerInfo::kTextBufferSize, 'x').c_str()));
    EXPECT_TRUE(kInfo.SetStoreAddress("http://store"));
    EXPECT_STREQ(kInfo.GetStoreAddress(), "http://store");
    kInfo.Reset();
}

TEST(LoginServerInfoTest, WorldListsAreReadWithinTheirLength)
{
    LoginServerInfo& kInfo = LoginServerInfo::Instance();
    kInfo.Reset();
    // The list is a count byte followed by entries of 18 bytes: one byte, a name of 16 and one
    // byte.
    Bytes kPayload = {2};
    for (int iWorld = 0; iWorld < 2; ++iWorld)
    {
        kPayload.push_back(static_cast<uint8_t>(10 + iWorld));
        std::string kName = "World" + std::to_string(iWorld);
        // The name is filled with zeros to its fixed width, so the last byte of the entry falls at
        // its place.
        kName.resize(16, '\0');
        kPayload.insert(kPayload.end(), kName.begin(), kName.end());
        kPayload.push_back(static_cast<uint8_t>(20 + iWorld));
    }
    kPayload.push_back(0xEE);  // what follows the list
    ByteReader kList(kPayload.data(), kPayload.size());
    ASSERT_TRUE(kInfo.SetWorldList(kList));
    // 1 + 2 x 18 = 37 bytes are read, which leaves the reader on the 0xEE for whoever reads on.
    EXPECT_EQ(kList.Position(), 37u);
    EXPECT_EQ(kList.U8(), 0xEE);
    ASSERT_EQ(kInfo.GetWorldCount(), 2);
    EXPECT_STREQ(kInfo.GetWorld(1)->acName, "World1");
    EXPECT_EQ(kInfo.GetWorld(1)->ucFirstByte, 11);
    EXPECT_EQ(kInfo.GetWorld(1)->ucLastByte, 21);
    // The valid indices are 0 and 1; an index equal to the count gives null.
    EXPECT_EQ(kInfo.GetWorld(2), nullptr);

    // One byte short of the third entry: dropped, the list stays, the reader is failed.
    Bytes kShort = kPayload;
    // The count now promises three entries, but 1 + 3 x 18 - 1 = 54 bytes hold two and 17 bytes of
    // the third. The bytes are sound up to there, so a reader that stored entries as it went would
    // already have changed the list.
    kShort[0] = 3;
    kShort.resize(1 + 18 * 3 - 1, 0x55);
    ByteReader kShortList(kShort.data(), kShort.size());
    EXPECT_FALSE(kInfo.SetWorldList(kShortList));
    EXPECT_FALSE(kShortList.Ok());
    EXPECT_EQ(kInfo.GetWorldCount(), 2);
    EXPECT_STREQ(kInfo.GetWorld(0)->acName, "World0");
    // Without a byte there is not even a count, which is a failure and not an empty list.
    ByteReader kEmpty(kPayload.data(), 0);
    EXPECT_FALSE(kInfo.SetWorldList(kEmpty));
    EXPECT_EQ(kInfo.GetWorldCount(), 2);

    const uint8_t ucZero = 0;
    // A count of 0 is a valid list: it succeeds and removes the worlds, where the failed reads
    // above kept them.
    ByteReader kNone(&ucZero, 1);
    EXPECT_TRUE(kInfo.SetWorldList(kNone));
    EXPECT_TRUE(kNone.AtEnd());
    EXPECT_EQ(kInfo.GetWorldCount(), 0);
    EXPECT_EQ(kInfo.GetWorld(0), nullptr);
    kInfo.Reset();
}
}

// The sample academy's item compensation and storage answers: the table the world sends (38/54),
// the check of the table the master sends (38/61: 16-byte entries of rising levels 10-60), the
// gift's answer (38/70), the zone's storage (38/110) as the game's storage table reads it, and the
// chat lines that stand for the guild NPC and the appointment.
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/academy/AcademyCompensation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace academy_compensation_tests
{
// Every request goes through department 38, so a test picks only the command and the body; the
// money requests, which use department 12, have their own helper further down.
AcademyServerAnswer AskWorld(int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return AnswerWorldAcademyRequest(38, iCommand, kReader);
}

// Builds one 16-byte table entry, numbers low byte first: level at 0, item at 1-2, flag at 3, kind
// at 4-7, value at 8-15. Entry(20, 1003, 1, 3, 5) starts 20, 0xEB, 0x03, 1, then 3 and 5 each
// followed by their zero bytes. No range is checked, so the tests can build bad entries too.
std::vector<uint8_t> Entry(uint8_t ucLevel, uint16_t usItem, uint8_t ucFlag, uint32_t uiKind, int64_t iValue)
{
    std::vector<uint8_t> k = {ucLevel, uint8_t(usItem), uint8_t(usItem >> 8), ucFlag};
    for (int i = 0; i < 4; ++i)
        k.push_back(uint8_t(uiKind >> (8 * i)));
    // The value is made unsigned before it is shifted, so the bytes come from its plain bit
    // pattern whatever its sign.
    for (int i = 0; i < 8; ++i)
        k.push_back(uint8_t(uint64_t(iValue) >> (8 * i)));
    return k;
}

// Puts a one-byte count before the entries. iExtra makes that count differ from what follows: one
// entry with iExtra 1 gives 17 bytes whose first says 2.
std::vector<uint8_t> Table(std::initializer_list<std::vector<uint8_t>> kEntries, int iExtra = 0)
{
    std::vector<uint8_t> k = {uint8_t(kEntries.size() + iExtra)};
    for (const auto& kEntry : kEntries)
        k.insert(k.end(), kEntry.begin(), kEntry.end());
    return k;
}

TEST(AcademyCompensationTest, TheTableAnswerHoldsOneCountedTonicForLevelTwenty)
{
    const AcademyServerAnswer kAnswer = AskWorld(53, {});
    ASSERT_TRUE(kAnswer.bKnown);
    EXPECT_TRUE(kAnswer.kMismatch.empty());
    ASSERT_EQ(kAnswer.kAnswers.size(), 1u);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 54);
    // 6280 is 0x1888, sent as 0x88, 0x18. The 1 after it is the entry count, so the whole expected
    // payload is 2 + 1 + 16 = 19 bytes, and the comparison below checks its length as well as its
    // content.
    std::vector<uint8_t> kExpected = {uint8_t(6280 & 0xFF), uint8_t(6280 >> 8), 1};
    const std::vector<uint8_t> kEntry = Entry(20, kSampleCompensationItem, 1, 3, 5);
    kExpected.insert(kExpected.end(), kEntry.begin(), kEntry.end());
    EXPECT_EQ(kAnswer.kAnswers[0].kPayload, kExpected);
}

TEST(AcademyCompensationTest, TablesAndGiftsAreCheckedByTheirForm)
{
    struct Case
    {
        const char* pcWhat;
        int iCommand;
        std::vector<uint8_t> kBody;
        bool bMismatch;
        int iAnswer;  // the answer's command, 0 for none
    };
    // Levels 9 and 61 sit just outside the accepted 10 to 60, both ends of which pass in the
    // second row. That row's items run 1003, 1001, 1002, so only the levels have to rise. Kind 2
    // passes with value 0 and is refused with 1, while kinds 3 and 4 pass with 5 and 7.
    const Case akCases[] = {
        {"an empty table", 61, {0}, false, 62},
        {"three kinds in rising levels", 61,
         Table({Entry(10, 1003, 1, 3, 5), Entry(11, 1001, 1, 2, 0), Entry(60, 1002, 1, 4, 7)}), false, 62},
        {"a count of two with one entry", 61, Table({Entry(10, 1003, 1, 3, 5)}, 1), true, 0},
        {"level 9", 61, Table({Entry(9, 1003, 1, 3, 5)}), true, 0},
        {"level 61", 61, Table({Entry(61, 1003, 1, 3, 5)}), true, 0},
        {"falling levels", 61, Table({Entry(20, 1003, 1, 3, 5), Entry(15, 1003, 1, 3, 5)}), true, 0},
        {"no value flag", 61, Table({Entry(20, 1003, 0, 3, 5)}), true, 0},
        {"kind 5", 61, Table({Entry(20, 1003, 1, 5, 5)}), true, 0},
        {"a single item with a value", 61, Table({Entry(20, 1003, 1, 2, 1)}), true, 0},
        {"a count of 1000", 61, Table({Entry(20, 1003, 1, 3, 1000)}), true, 0},
        {"no body", 61, {}, true, 0},
        {"the gift", 69, {}, false, 70},
        {"a gift with a body", 69, {0}, true, 0},
        {"a table request with a body", 53, {1}, true, 0},
    };
    for (const Case& k : akCases)
    {
        const AcademyServerAnswer kAnswer = AskWorld(k.iCommand, k.kBody);
        // A refused body still counts as known: bKnown tells that the command is handled here,
        // kMismatch that its body has the wrong form.
        EXPECT_TRUE(kAnswer.bKnown) << k.pcWhat;
        EXPECT_EQ(!kAnswer.kMismatch.empty(), k.bMismatch) << k.pcWhat << ": " << kAnswer.kMismatch;
        // This must stop the test on failure, because the code below indexes the first answer.
        ASSERT_EQ(kAnswer.kAnswers.size(), k.iAnswer != 0 ? 1u : 0u) << k.pcWhat;
        if (k.iAnswer == 0)
            continue;
        EXPECT_EQ(kAnswer.kAnswers[0].iCommand, k.iAnswer) << k.pcWhat;
        const uint16_t usResult = uint16_t(kAnswer.kAnswers[0].kPayload[0] | kAnswer.kAnswers[0].kPayload[1] << 8);
        EXPECT_EQ(usResult, k.iAnswer == 62 ? 6408 : 6552) << k.pcWhat;
    }
}

TEST(AcademyCompensationTest, TheStorageAnswerIsReadByTheGamesStorageTable)
{
    std::vector<uint8_t> kEmpty;
    ByteReader kRequest(kEmpty.data(), kEmpty.size());
    const AcademyServerAnswer kAnswer = AnswerZoneAcademyStorage(38, 109, kRequest);
    ASSERT_TRUE(kAnswer.bKnown);
    ASSERT_EQ(kAnswer.kAnswers.size(), 1u);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 110);
    const std::vector<uint8_t>& kBody = kAnswer.kAnswers[0].kPayload;
    // Two bytes of result, eight of money and at least one for the count make 11.
    ASSERT_GE(kBody.size(), 11u);
    EXPECT_EQ(kBody[0] | kBody[1] << 8, 6104);
    // The game's table reads the money after the result and the entries after the count.
    AcademyStorageSlots& rkSlots = AcademyStorageSlots::Get();
    EXPECT_TRUE(rkSlots.ReadMessage(kBody));
    EXPECT_EQ(rkSlots.GetMoney(), 3020000u);
    // Get() hands out a shared table, so what was read here would otherwise stay for later tests
    // in the same process.
    rkSlots.Clear();

    const std::vector<uint8_t> kOne = {1};
    ByteReader kWrong(kOne.data(), kOne.size());
    EXPECT_FALSE(AnswerZoneAcademyStorage(38, 109, kWrong).kMismatch.empty());
    ByteReader kOther(kEmpty.data(), kEmpty.size());
    EXPECT_FALSE(AnswerZoneAcademyStorage(38, 110, kOther).bKnown);
}

// The academy storage's money: a draw or a payment of an 8-byte amount is answered with the amount
// and its result, and the academy's money notice carries the signed amount and the new total, as
// the game's controller reads them; a draw above the stored money is refused without a notice.
TEST(AcademyCompensationTest, TheStoragesMoneyRequestsAreAnsweredWithTheResultAndTheMoneyNotice)
{
    // One balance runs through all the rows below, so their order matters: each row starts from
    // the iStoredAfter of the one before.
    int64_t iStored = kSampleAcademyMoney;
    auto Ask = [&iStored](int iCommand, std::vector<uint8_t> kBody) {
        ByteReader kRequest(kBody.data(), kBody.size());
        return AnswerZoneAcademyMoney(12, iCommand, kRequest, "Aldric", iStored);
    };
    auto Amount = [](uint64_t uiAmount) {
        std::vector<uint8_t> k;
        for (int i = 0; i < 8; ++i)
            k.push_back(uint8_t(uiAmount >> (8 * i)));
        return k;
    };
    auto U16At = [](const std::vector<uint8_t>& k, size_t uiAt) { return k[uiAt] | k[uiAt + 1] << 8; };
    // Gathers the bytes unsigned and converts at the end, so an amount drawn from the storage
    // comes back negative, as -20000 does. The caller must have checked the size first.
    auto I64At = [](const std::vector<uint8_t>& k, size_t uiAt) {
        uint64_t ui = 0;
        for (int i = 0; i < 8; ++i)
            ui |= uint64_t(k[uiAt + i]) << (8 * i);
        return static_cast<int64_t>(ui);
    };
    // Starting from 3020000, paying in 500 gives 3020500 and drawing 20000 leaves 3000500. Drawing
    // 3000501 is one too many and changes nothing; drawing exactly 3000500 is allowed and leaves
    // 0.
    const struct
    {
        int iCommand;
        uint64_t uiAmount;
        int iAnswer;
        int iResult;
        int64_t iNoticeAmount;  // 0: no notice
        int64_t iStoredAfter;
    } akCases[] = {
        {49, 500, 50, 6560, 500, 3020500},
        {47, 20000, 48, 6112, -20000, 3000500},
        {47, 3000501, 48, 6113, 0, 3000500},
        {47, 3000500, 48, 6112, -3000500, 0},
    };
    for (const auto& k : akCases)
    {
        const AcademyServerAnswer kAnswer = Ask(k.iCommand, Amount(k.uiAmount));
        ASSERT_TRUE(kAnswer.bKnown);
        EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
        ASSERT_EQ(kAnswer.kAnswers.size(), k.iNoticeAmount != 0 ? 2u : 1u) << k.iCommand;
        const std::vector<uint8_t>& kResult = kAnswer.kAnswers[0].kPayload;
        EXPECT_EQ(kAnswer.kAnswers[0].iCommand, k.iAnswer);
        // Eight bytes of amount, then two of result. The amount is repeated as requested even when
        // the draw is refused.
        ASSERT_EQ(kResult.size(), 10u);
        EXPECT_EQ(I64At(kResult, 0), static_cast<int64_t>(k.uiAmount));
        EXPECT_EQ(U16At(kResult, 8), k.iResult);
        EXPECT_EQ(iStored, k.iStoredAfter);
        if (k.iNoticeAmount == 0)
            continue;
        const std::vector<uint8_t>& kNotice = kAnswer.kAnswers[1].kPayload;
        EXPECT_EQ(kAnswer.kAnswers[1].iDepartment, 38);
        EXPECT_EQ(kAnswer.kAnswers[1].iCommand, 115);
        // The new total is the last field, at 29 to 36, right after the signed amount at 21 to 28.
        ASSERT_EQ(kNotice.size(), 37u);
        EXPECT_EQ(kNotice[0], 3);
        EXPECT_EQ(kNotice[1], 2);
        // The string is read up to the first zero byte, so the name has to be zero-terminated
        // inside the notice.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(kNotice.data() + 2)), "Aldric");
        EXPECT_EQ(I64At(kNotice, 21), k.iNoticeAmount);
        EXPECT_EQ(I64At(kNotice, 29), k.iStoredAfter) << "the new total";
    }
    // A body that is too short, a zero amount, and -5, whose eight bytes would be a huge number if
    // read as unsigned.
    for (const std::vector<uint8_t>& kWrong : {std::vector<uint8_t>{1, 2, 3}, Amount(0), Amount(uint64_t(-5))})
        EXPECT_FALSE(Ask(49, kWrong).kMismatch.empty());
    EXPECT_EQ(iStored, 0) << "a wrong request changes nothing";
    std::vector<uint8_t> kEmpty;
    ByteReader kOther(kEmpty.data(), kEmpty.size());
    // 48 is the command of an answer, so it is not known as a request.
    EXPECT_FALSE(AnswerZoneAcademyMoney(12, 48, kOther, "Aldric", iStored).bKnown);
    // The storage's contents carry the money as it stands.
    ByteReader kAsk(kEmpty.data(), kEmpty.size());
    // 1234 differs from the 3020000 seen when the argument is left out, which shows that the
    // answer carries the money passed in.
    const AcademyServerAnswer kStorage = AnswerZoneAcademyStorage(38, 109, kAsk, 1234);
    ASSERT_EQ(kStorage.kAnswers.size(), 1u);
    EXPECT_EQ(I64At(kStorage.kAnswers[0].kPayload, 2), 1234);
}

TEST(AcademyCompensationTest, AChatLineNamesTheMaster)
{
    // The guild NPC's menu comes from a talk to the NPC (guild/ZoneGuildNpc), not from a chat line.
    EXPECT_TRUE(AnswerAcademyChatLine("guild npc", "Aldric").kAnswers.empty());
    const AcademyServerAnswer kMaster = AnswerAcademyChatLine("academy master", "Aldric");
    ASSERT_EQ(kMaster.kAnswers.size(), 1u);
    EXPECT_EQ(kMaster.kAnswers[0].iCommand, 91);
    // The name field is exactly 16 bytes. Only the six letters are copied, and the zeros already
    // there pad the rest.
    std::vector<uint8_t> kName(16, 0);
    std::memcpy(kName.data(), "Aldric", 6);
    EXPECT_EQ(kMaster.kAnswers[0].kPayload, kName);
    EXPECT_TRUE(AnswerAcademyChatLine("academy master", "").kAnswers.empty()) << "no character started";
    EXPECT_TRUE(AnswerAcademyChatLine("hello", "Aldric").kAnswers.empty());
}
}  // namespace academy_compensation_tests

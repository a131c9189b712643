// The settings the world manager returns after a zone login: the six answers and their
// completion, stamps that must match the client's own, the compressed shortcut record and its
// bounds, the prison state and the store slot count.
#include "client/states/ReceivedSettings.h"
#include "platform/os/ByteReader.h"
#include "platform/zlib/ZStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The settings object is a singleton shared by the whole test program, so the fixture resets it on
// both sides of a test and no answer flag or record leaks into the next. The tests ignore the
// handlers' int results and judge each message by the state it leaves.
class ReceivedSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { ReceivedSettings::Get().Reset(); }
    void TearDown() override
    {
        // The bounds test installs a loader that captures its locals by reference, and those are
        // gone once TearDown runs. Removing the loader before the reset leaves nothing that could
        // call into them.
        ReceivedSettings::SetShortcutLoader(nullptr);
        ReceivedSettings::Get().Reset();
    }
    using Handler = int (ReceivedSettings::*)(ByteReader&);
    // The reader's limit is the payload's own size, so a shortened vector acts as a truncated
    // message and an empty one as a message without bytes.
    static int Feed(Handler pfnHandler, const std::vector<uint8_t>& kPayload)
    {
        ByteReader kReader(kPayload.data(), kPayload.size());
        return (ReceivedSettings::Get().*pfnHandler)(kReader);
    }
    // OnShortcut also takes the character's level, so it does not fit the Handler pointer type and
    // needs its own feeder.
    static int FeedShortcut(const std::vector<uint8_t>& kPayload, uint8_t ucLevel)
    {
        ByteReader kReader(kPayload.data(), kPayload.size());
        return ReceivedSettings::Get().OnShortcut(kReader, ucLevel);
    }
    // Presence byte 1, then a record of uiSize bytes with the stamp and a marker at byte 7.
    static std::vector<uint8_t> Stamped(size_t uiSize, uint16_t usFirst, uint8_t a, uint8_t b, uint8_t c, uint8_t ucMark)
    {
        std::vector<uint8_t> kPayload(1 + uiSize, 0);
        kPayload[0] = 1;
        // The first stamp field is 16 bits, low byte first: 2007 is 0x07D7 and goes in as D7 07.
        // Payload indexes run one ahead of record indexes because of the presence byte, so payload
        // byte 8 is record byte 7.
        kPayload[1] = static_cast<uint8_t>(usFirst & 0xFF);
        kPayload[2] = static_cast<uint8_t>(usFirst >> 8);
        kPayload[3] = a;
        kPayload[4] = b;
        kPayload[5] = c;
        kPayload[6] = 0x99;  // the padding byte is never compared
        kPayload[8] = ucMark;
        return kPayload;
    }
    // A 1024-byte shortcut body: the compressed length, the zlib stream of the record, zeros.
    static std::vector<uint8_t> ShortcutBody(const std::vector<uint8_t>& kRecord, uint32_t uiClaimedLength = 0)
    {
        std::vector<uint8_t> kCompressed(zlib::CompressBound(kRecord.size()));
        // Compress reads this as the buffer's capacity and overwrites it with the stream's real
        // length.
        uint64_t uiLength = kCompressed.size();
        EXPECT_EQ(zlib::Compress(kCompressed.data(), &uiLength, kRecord.data(), kRecord.size(), 6), zlib::kOk);
        // A non-zero claim replaces the real length in the header while the stream stays intact,
        // so 1021 is written as FD 03 00 00 in front of a good stream.
        const uint32_t uiWritten = uiClaimedLength != 0 ? uiClaimedLength : static_cast<uint32_t>(uiLength);
        std::vector<uint8_t> kPayload(1 + 1024, 0);
        kPayload[0] = 1;
        for (int i = 0; i < 4; ++i)
            kPayload[1 + i] = static_cast<uint8_t>(uiWritten >> (8 * i));
        // The four length bytes leave 1020 of the 1024 for the stream. The cap keeps the copy
        // inside the payload.
        std::memcpy(kPayload.data() + 5, kCompressed.data(), std::min<size_t>(uiLength, 1020));
        return kPayload;
    }
    static std::vector<uint8_t> ShortcutRecord(size_t uiSize)
    {
        std::vector<uint8_t> kRecord(uiSize, 0);
        const uint8_t aucStamp[5] = {0xD6, 0x07, 5, 11, 0};
        std::memcpy(kRecord.data(), aucStamp, 5);
        return kRecord;
    }
};
} // namespace

TEST_F(ReceivedSettingsTest, TheSixAnswersCompleteOnceInAnyOrder)
{
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    EXPECT_FALSE(kSettings.TakeCompletion());
    // The prison answer has no presence byte: it is two 16-bit values, zone and minutes. In the
    // other five answers here the single 0 means that no record follows, and they still count
    // towards completion.
    Feed(&ReceivedSettings::OnPrisonState, {0, 0, 0, 0});
    Feed(&ReceivedSettings::OnChatOptions, {0});
    Feed(&ReceivedSettings::OnKeyMapping, {0});
    FeedShortcut({0}, 10);
    Feed(&ReceivedSettings::OnWindowLayout, {0});
    // Five of six: without the quick-slot answer the login is not complete.
    EXPECT_FALSE(kSettings.TakeCompletion());
    Feed(&ReceivedSettings::OnQuickSlotLayout, {0});
    EXPECT_TRUE(kSettings.TakeCompletion());
    // The flags were cleared by the completion.
    EXPECT_FALSE(kSettings.TakeCompletion());
    EXPECT_FALSE(kSettings.IsReceived(ReceivedSettings::kPrison));
}

TEST_F(ReceivedSettingsTest, WithNothingStoredTheChatOptionsKeepTheClientsDefaults)
{
    // The own record carries the defaults after its stamp: display switches, the five tab filters
    // (the general tab shows every kind but 0x104), the system-message filter and three switches.
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    Feed(&ReceivedSettings::OnChatOptions, {0});
    EXPECT_FALSE(kSettings.IsChatOptionsReceived());
    const auto& kRecord = kSettings.GetChatOptions();
    // The 49 bytes are compared whole. Filters are 32-bit, low byte first: the general tab's FB FE
    // FF FF is 0xFFFFFEFB, the exact complement of the system-message filter 0x104.
    const std::vector<uint8_t> kExpected = {
        0xD6, 0x07, 11, 24, 0, 0,                          // stamp 2006, 11, 24, 0
        1, 1, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0,   // display switches
        0xFB, 0xFE, 0xFF, 0xFF, 0x08, 0, 0, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0, 0x00, 0x10, 0, 0,
        0x04, 0x01, 0, 0,                                  // system-message filter
        1, 1, 1};
    EXPECT_EQ(std::vector<uint8_t>(kRecord.begin(), kRecord.end()), kExpected);
}

TEST_F(ReceivedSettingsTest, StampedRecordsAreTakenOnlyWithTheClientsStamp)
{
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    // The window layout: 2007, 1, 24, 0.
    Feed(&ReceivedSettings::OnWindowLayout, Stamped(226, 2007, 1, 24, 0, 0x5A));
    EXPECT_TRUE(kSettings.IsWindowLayoutReceived());
    EXPECT_EQ(kSettings.GetWindowLayout()[7], 0x5A);
    // An older layout keeps the stored one and clears its accepted flag.
    Feed(&ReceivedSettings::OnWindowLayout, Stamped(226, 2006, 1, 24, 0, 0x11));
    EXPECT_FALSE(kSettings.IsWindowLayoutReceived());
    EXPECT_EQ(kSettings.GetWindowLayout()[7], 0x5A);
    // Received means that an answer came, accepted means that its record was taken. A refused
    // record still sets the first, so it does not hold up the completion of the login.
    EXPECT_TRUE(kSettings.IsReceived(ReceivedSettings::kWindowLayout));
    // A record cut short is not taken.
    std::vector<uint8_t> kShort = Stamped(226, 2007, 1, 24, 0, 0x22);
    // The stamp is right and only the last of the 227 bytes is missing, so the length alone causes
    // the refusal.
    kShort.pop_back();
    Feed(&ReceivedSettings::OnWindowLayout, kShort);
    EXPECT_FALSE(kSettings.IsWindowLayoutReceived());
    EXPECT_EQ(kSettings.GetWindowLayout()[7], 0x5A);

    // Key remapping 2008, 3, 17, 0; quick-slot layout 5, 3, 24, 0 (its byte 7 gives the sub-bars).
    Feed(&ReceivedSettings::OnKeyMapping, Stamped(242, 2008, 3, 17, 0, 1));
    EXPECT_TRUE(kSettings.IsKeyMappingReceived());
    Feed(&ReceivedSettings::OnQuickSlotLayout, Stamped(23, 5, 3, 24, 0, 3));
    EXPECT_TRUE(kSettings.IsQuickSlotLayoutReceived());
    EXPECT_EQ(kSettings.GetShownSubBars(), 3);
    Feed(&ReceivedSettings::OnQuickSlotLayout, {0});
    EXPECT_FALSE(kSettings.IsQuickSlotLayoutReceived());

    // Chat options 2006, 11, 24, 0: a refused record leaves the accepted flag as it was.
    Feed(&ReceivedSettings::OnChatOptions, Stamped(49, 2006, 11, 24, 0, 7));
    EXPECT_TRUE(kSettings.IsChatOptionsReceived());
    // Only the fourth stamp field differs, 23 against 24, and marker 7 from the accepted record
    // must survive.
    Feed(&ReceivedSettings::OnChatOptions, Stamped(49, 2006, 11, 23, 0, 8));
    EXPECT_TRUE(kSettings.IsChatOptionsReceived());
    EXPECT_EQ(kSettings.GetChatOptions()[7], 7);
}

TEST_F(ReceivedSettingsTest, AnAbsentShortcutRecordMarksANewCharacterUpToLevelFive)
{
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    const struct
    {
        uint8_t ucLevel;
        bool bNew;
    } kCases[] = {{1, true}, {3, true}, {5, true}, {6, false}, {60, false}};
    // There is no reset between the cases, so the step from level 5 to 6 also shows that a later
    // answer takes the new-character mark back.
    for (const auto& kCase : kCases)
    {
        FeedShortcut({0}, kCase.ucLevel);
        EXPECT_EQ(kSettings.IsNewCharacter(), kCase.bNew) << int(kCase.ucLevel);
        EXPECT_FALSE(kSettings.IsShortcutDataReceived());
    }
}

TEST_F(ReceivedSettingsTest, TheShortcutRecordIsInflatedWithinItsBounds)
{
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    std::vector<std::vector<uint8_t>> kLoaded;
    int iReleases = 0;
    // A null record is the loader's release call and is counted apart. Real records are copied, so
    // the later comparison does not depend on the pointer staying valid.
    ReceivedSettings::SetShortcutLoader([&](const uint8_t* pucRecord, size_t uiLength) {
        if (pucRecord == nullptr)
            ++iReleases;
        else
            kLoaded.emplace_back(pucRecord, pucRecord + uiLength);
        return true;
    });
    const std::vector<uint8_t> kRecord = ShortcutRecord(58);
    FeedShortcut(ShortcutBody(kRecord), 10);
    EXPECT_TRUE(kSettings.IsShortcutDataReceived());
    ASSERT_EQ(kLoaded.size(), 1u);
    EXPECT_EQ(kLoaded[0], kRecord);
    EXPECT_EQ(iReleases, 1);

    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kPayload;
    };
    std::vector<uint8_t> kCut = ShortcutBody(kRecord);
    // The 58-byte record's stream ends well before byte 600, so this case is refused for the short
    // body and not for a cut stream.
    kCut.resize(600);
    std::vector<uint8_t> kOtherStamp = ShortcutRecord(58);
    // The stamp lies inside the compressed data, so this mismatch can only be seen after
    // inflating.
    kOtherStamp[2] = 6;
    std::vector<uint8_t> kCorrupt = ShortcutBody(kRecord);
    // Payload byte 8 is stream byte 3, past the two-byte zlib header, so the damage falls in the
    // compressed data itself.
    kCorrupt[8] ^= 0xFF;
    // The 5000-byte record is nearly all zeros and compresses far below 1020 bytes, so it passes
    // the input limit and meets the one on the inflated size.
    const std::vector<Case> kCases = {
        {"message without the whole body", kCut},
        {"compressed length above 1020", ShortcutBody(kRecord, 1021)},
        {"compressed length 0", ShortcutBody(kRecord, 0xFFFFFFFFu)},
        {"another stamp", ShortcutBody(kOtherStamp)},
        {"a record above 4096 bytes", ShortcutBody(ShortcutRecord(5000))},
        {"a broken stream", kCorrupt},
    };
    for (const Case& kCase : kCases)
    {
        kLoaded.clear();
        FeedShortcut(kCase.kPayload, 10);
        EXPECT_FALSE(kSettings.IsShortcutDataReceived()) << kCase.pcName;
        EXPECT_TRUE(kLoaded.empty()) << kCase.pcName;
        // Unlike the window layout, which keeps its stored copy, a refused shortcut record leaves
        // none behind, not even the good one loaded above.
        EXPECT_TRUE(kSettings.GetShortcutRecord().empty()) << kCase.pcName;
        EXPECT_TRUE(kSettings.IsReceived(ReceivedSettings::kShortcut)) << kCase.pcName;
    }
}

TEST_F(ReceivedSettingsTest, PrisonStateAndStoreSlots)
{
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    Feed(&ReceivedSettings::OnPrisonState, {0xB0, 0x0D, 90, 0});  // 3504, 90 minutes
    EXPECT_TRUE(kSettings.IsInPrison());
    EXPECT_EQ(kSettings.GetPrisonMinutes(), 90);
    // One above 3504 is no longer the prison, and the 90 minutes in the message are then reported
    // as 0.
    Feed(&ReceivedSettings::OnPrisonState, {0xB1, 0x0D, 90, 0});
    EXPECT_FALSE(kSettings.IsInPrison());
    EXPECT_EQ(kSettings.GetPrisonMinutes(), 0);

    Feed(&ReceivedSettings::OnStoreSlots, {20});
    EXPECT_EQ(kSettings.GetStoreSlotCount(), 20);
    // 20 is the highest count taken. A larger one or an empty message leaves the stored count
    // alone.
    Feed(&ReceivedSettings::OnStoreSlots, {21});
    EXPECT_EQ(kSettings.GetStoreSlotCount(), 20);
    Feed(&ReceivedSettings::OnStoreSlots, {});
    EXPECT_EQ(kSettings.GetStoreSlotCount(), 20);
}

TEST_F(ReceivedSettingsTest, ASavedQuickSlotLayoutIsHeldToSeventeenSlotsAndFivePages)
{
    // Record byte 8 + 3 x bar: the visible count, then the page (payload byte 1 + record byte).
    std::vector<uint8_t> kPayload = Stamped(23, 5, 3, 24, 0, 1);
    // The 23 bytes are 8 of head and 3 for each of five bars, so the last bar starts at record
    // byte 20. The pairs sit on and beyond both limits.
    const uint8_t aucSaved[5][2] = {{12, 0}, {18, 4}, {255, 5}, {17, 200}, {0, 3}};
    for (size_t uiBar = 0; uiBar < 5; ++uiBar)
    {
        kPayload[1 + 8 + 3 * uiBar] = aucSaved[uiBar][0];
        kPayload[1 + 8 + 3 * uiBar + 1] = aucSaved[uiBar][1];
    }
    Feed(&ReceivedSettings::OnQuickSlotLayout, kPayload);
    ASSERT_TRUE(ReceivedSettings::Get().IsQuickSlotLayoutReceived());
    const auto& kLayout = ReceivedSettings::Get().GetQuickSlotLayout();
    // Count and page are clamped separately and the record is still accepted: {18, 4} becomes {17,
    // 4}, {17, 200} becomes {17, 4}, and a count of 0 stays 0.
    const uint8_t aucHeld[5][2] = {{12, 0}, {17, 4}, {17, 4}, {17, 4}, {0, 3}};
    for (size_t uiBar = 0; uiBar < 5; ++uiBar)
    {
        EXPECT_EQ(kLayout[8 + 3 * uiBar], aucHeld[uiBar][0]) << uiBar;
        EXPECT_EQ(kLayout[8 + 3 * uiBar + 1], aucHeld[uiBar][1]) << uiBar;
    }
}

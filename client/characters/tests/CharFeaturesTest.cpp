// Class-mask texts and tests, stat point requests (one in flight, refusals, stat indexes outside
// the five stats), the guild tournament storage message, ground skill marks, the skill name index,
// portrait keys, face rows and the portrait caches' release, and the area watch firing once.
// Tables and messages are made by the project's own writers.
#include "client/app/framework/PgEventNode.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/CharRequests.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/ground/GroundSkillEffects.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/portraits/CharPortraits.h"
#include "client/characters/stats/ClassMasks.h"
#include "client/characters/stats/StatPointListener.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/characters/watch/AreaWatch.h"
#include "client/data/records/AreaWatchList.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/world/zone/MapFileWriter.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/Effect.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/SampleEffects.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/ByteReader.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/os/OsServices.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace char_features
{
// Runs client features against small tables and messages built on the spot, then compares what
// they return, send or store. Most of the state lives in process-wide tables, caches and
// singletons, so the tests load or clear it first and release it at the end, and a new test has to
// do the same. The helpers stand in for the surroundings: one scope supplies class names and
// texts, a recorder takes the outgoing requests and a sink takes the events for the owner. Stat
// point tests drive a listener through request and answer, while the portrait tests also write
// real picture files below the program folder and remove them afterwards.
constexpr uint32_t kTextEveryClass = 0x96FED6E1;
// ClassTextScope stores its two texts under these keys, so both must equal the keys
// FormatAllowedClasses looks up, or the expected "only" and "every class" would not appear.
constexpr uint32_t kTextClosing = 0xEA04D9F3;

// One captured request. The defaulted comparison covers all four fields, so a single check of the
// whole vector pins the number of requests, their order and their bytes.
struct Sent
{
    bool bWorld;
    int iDepartment;
    int iCommand;
    std::vector<uint8_t> kBody;
    bool operator==(const Sent&) const = default;
};

// Records every request instead of sending it.
class SentRecorder
{
public:
    SentRecorder()
    {
        // The lambda keeps a pointer to this recorder, so the recorder must stay where it is while
        // the sender is set. The destructor puts an empty sender back before the vector goes.
        SetCharRequestSender([this](bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
            m_kSent.push_back({bWorld, iDepartment, iCommand, kBody});
        });
    }
    ~SentRecorder() { SetCharRequestSender({}); }
    std::vector<Sent> m_kSent;
};

// An owner sink that keeps the events it hears.
struct RecordingSink : PgEventSink
{
    // The data is kept as a bare number. Where it carries a pointer, as event 24 does with its
    // text, nothing is copied, so a test has to read the text while its owner still holds it.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override { kEvents.emplace_back(iKind, uiData); }
    std::vector<std::pair<int, uintptr_t>> kEvents;
};

// The reader is built on the vector's own memory. The callers use it within the same expression or
// call, so a temporary such as {1} still lives while the listener reads it.
ByteReader Reader(const std::vector<uint8_t>& kBytes)
{
    return ByteReader(kBytes.data(), kBytes.size());
}

// The class names "C<n>" (byte 21 of the row) of classes 1 to 26 and the two mask texts.
class ClassTextScope
{
public:
    // A class row is the class number, 4 zero bytes, a 16 byte text and then the name, so the name
    // starts at 1 + 4 + 16 = 21. The text before it is "int<n>", so a reader that took the wrong
    // field would show up in the results. A text row has its key in 4 bytes and two 32 byte texts,
    // which puts the text itself at byte 68.
    ClassTextScope()
    {
        DataTableWriter kClasses(ClassNameTable::kLayoutId);
        for (uint8_t n = 1; n <= 26; ++n)
            kClasses.AddRow(TableRowBuilder().PutU8(n).PutZeros(4).PutText("int" + std::to_string(n), 16).PutTerminatedText(
                "C" + std::to_string(n)));
        DataTableWriter kTexts(TextTableFile::kLayoutId);
        for (const auto& [uiKey, pcText] : std::vector<std::pair<uint32_t, const char*>>{
                 {kTextEveryClass, "every class"}, {kTextClosing, "only"}})
            kTexts.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText));
        // Both files are written before either is loaded, and the chain stops at the first step
        // that fails. Ready() therefore answers for all four steps.
        m_bReady = kClasses.WriteFile(m_kFolder.Path("ClassName.qzt").c_str()) &&
                   kTexts.WriteFile(m_kFolder.Path("TextData.qzt").c_str()) &&
                   ClassNameTable::Load(m_kFolder.Path("ClassName.qzt").c_str()) &&
                   TextData::Load(m_kFolder.Path("TextData.qzt").c_str());
    }
    ~ClassTextScope()
    {
        ClassNameTable::Release();
        TextData::Release();
    }
    bool Ready() const { return m_bReady; }

private:
    TableTestFolder m_kFolder;
    bool m_bReady = false;
};

// The buffer starts full of 'x' and the result is read up to the first zero byte, so the formatter
// has to write the terminator itself. uiSize is the whole buffer, terminator included.
std::string MaskText(uint32_t uiMask, size_t uiSize = 256)
{
    std::vector<char> kBuffer(uiSize, 'x');
    FormatAllowedClasses(uiMask, kBuffer.data(), kBuffer.size());
    return std::string(kBuffer.data());
}
}  // namespace char_features

using namespace char_features;

// The class lines start at 1, 8, 15 and 22, seven apart, with five classes each; the two numbers
// after each line give an empty text. Entry 0 is null and must stay out of the loop, because a
// string cannot be compared with a null pointer.
TEST(ClassMaskTest, EachSingleClassFrom1To31GivesItsNameOrNothing)
{
    ClassTextScope kScope;
    ASSERT_TRUE(kScope.Ready());
    // Classes 6, 7, 13, 14, 20, 21 and 27 to 31 belong to no class line.
    const char* apcExpected[32] = {nullptr,   "C1 only",  "C2 only",  "C3 only",  "C4 only",  "C5 only",  "",
                                   "",        "C8 only",  "C9 only",  "C10 only", "C11 only", "C12 only", "",
                                   "",        "C15 only", "C16 only", "C17 only", "C18 only", "C19 only", "",
                                   "",        "C22 only", "C23 only", "C24 only", "C25 only", "C26 only", "",
                                   "",        "",         "",         ""};
    for (uint32_t n = 1; n <= 31; ++n)
        EXPECT_EQ(MaskText(1u << n), apcExpected[n]) << "class " << n;
}

// The expected texts pin the blanks and commas exactly, including whether a blank stands before
// the closing text. "Every class" already comes when the first class of each of the four lines is
// set, so a mask needs only bits 1, 8, 15 and 22 for it.
TEST(ClassMaskTest, LinesFourthTiersAndEveryClass)
{
    ClassTextScope kScope;
    ASSERT_TRUE(kScope.Ready());
    const struct
    {
        uint32_t uiMask;
        const char* pcText;
    } akCases[] = {
        {(1u << 1) | (1u << 15), "C1 C15 only"},
        {(1u << 8) | (1u << 22), "C8 C22 only"},
        // A fourth tier with a further class: the first two names of the mask.
        {(1u << 4) | (1u << 5), "C4, C5only"},
        {(1u << 25) | (1u << 26), "C25, C26 only"},
        // A later line's fourth tier replaces what the earlier lines wrote.
        {(1u << 18) | (1u << 19) | (1u << 1), "C1, C18only"},
        {(1u << 1) | (1u << 8) | (1u << 15) | (1u << 22), "every class"},
        {0xFFFFFFFFu, "every class"},
        {0u, ""},
        // Bit 31 names no class of a line, and bit 0 none at all.
        {0x80000001u, ""},
    };
    for (const auto& k : akCases)
        EXPECT_EQ(MaskText(k.uiMask), k.pcText) << std::hex << k.uiMask;
    // Cut to the buffer: a name goes in only with its blank, the closing text only whole.
    EXPECT_EQ(MaskText((1u << 1) | (1u << 15), 8), "C1 C15 ");
    // "C1 " and its terminator fill the 4 bytes exactly, so "C15 " is left out whole. In the 8
    // byte case above, "C1 C15 " takes 7 characters and the terminator the last byte, which leaves
    // no room for the closing text.
    EXPECT_EQ(MaskText((1u << 1) | (1u << 15), 4), "C1 ");
    // With one byte only the terminator fits, even for a mask that has a text. The 'x' proves that
    // the byte is really written.
    char acTiny[1] = {'x'};
    FormatAllowedClasses(0xFFFFFFFFu, acTiny, sizeof(acTiny));
    EXPECT_EQ(acTiny[0], '\0');
}

TEST(ClassMaskTest, LineTestsNeverReachBit32AndGroupsFollowTheModels)
{
    EXPECT_TRUE(MaskHasClassOfLine(0x80000000u, 0));
    EXPECT_FALSE(MaskHasClassOfLine(0x80000000u, 1));
    EXPECT_TRUE(MaskHasClassOfLine(1u << 26, 22));
    EXPECT_FALSE(MaskHasClassOfLine(1u << 26, 15));
    // The search begins at the second argument and goes upwards. With classes 3 and 10 set it
    // gives 3 from class 1, but 10 from class 4. The answer 0 means that no class was found, as
    // with class 27, which belongs to no line.
    EXPECT_EQ(FirstClassInMask((1u << 3) | (1u << 10), 1), 3);
    EXPECT_EQ(FirstClassInMask((1u << 3) | (1u << 10), 4), 10);
    EXPECT_EQ(FirstClassInMask(1u << 27, 1), 0);
    // The group cannot be worked out from a class's place in its line. In the lines from 1, 15 and
    // 22 the first, third and fifth class have a group, but in the line from 8 it is 8, 10 and 11,
    // while 12 gives 0. Numbers outside the lines, such as 0, 27 and 255, give 0 as well.
    const struct
    {
        uint8_t ucClass;
        int iGroup;
    } akGroups[] = {{1, 1}, {3, 1}, {5, 1}, {8, 1}, {10, 1}, {11, 1}, {15, 2}, {17, 2}, {19, 2}, {22, 3}, {24, 3},
                    {26, 3}, {2, 0},  {4, 0},  {9, 0},  {12, 0}, {0, 0},  {27, 0}, {255, 0}};
    for (const auto& k : akGroups)
        EXPECT_EQ(GetClassGroupIndex(k.ucClass), k.iGroup) << int(k.ucClass);
}

// Each test starts with 3 free points, no spent ones and a current listener whose events go to
// m_kOwner and whose requests go to m_kSent.
class StatPointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kTables.Ready());
        PlayerCharData::Get().Reset();
        PlayerCharData::Get().SetFreeStatPoints(3);
        m_spListener = new StatPointListener();
        m_spListener->SetOwner(&m_kOwner);
        // The check below expects the new listener to be the current one once the event tree has
        // been updated, so this update has to come before any test body.
        UpdateEventTree(0.0f);
        ASSERT_EQ(StatPointListener::GetCurrent(), m_spListener.get());
    }
    void TearDown() override
    {
        // The listener leaves and the event tree is finished here, while the engine scope and the
        // owner sink still exist; the fixture's members are destroyed only after TearDown.
        StatPointListener::ReleaseCurrent();
        FinishEventTree();
        PlayerCharData::Get().Reset();
    }
    // Feeds one answer of department 4 to the listener and returns whether the listener took it.
    bool Answer(int iCommand, const std::vector<uint8_t>& kBody)
    {
        return m_spListener->OnPacket(4, iCommand, Reader(kBody));
    }

    // Members are destroyed from the last to the first. The engine scope comes first so that it
    // outlives the rest, and the listener comes last so that its reference goes before the owner
    // sink it points to.
    EngineStartupScope m_kEngine;
    ItemTableScope m_kTables;
    SentRecorder m_kSent;
    RecordingSink m_kOwner;
    NiRefPtr<StatPointListener> m_spListener;
};

TEST_F(StatPointTest, OneSpendRequestInFlightUntilTheAnswer)
{
    EXPECT_EQ(m_spListener->RequestSpend(2), StatPointListener::kSpend);
    // A second request while one is pending returns the pending kind and sends nothing. The return
    // value alone therefore does not show that a request went out; the recorder's list below does.
    EXPECT_EQ(m_spListener->RequestSpend(3), StatPointListener::kSpend);
    EXPECT_EQ(m_kSent.m_kSent, (std::vector<Sent>{{false, 4, 92, {2}}}));
    // The answer names the stat, and only now do the numbers change: stat 2 goes from 0 to 1 spent
    // and the free points from 3 to 2. The request itself changes no count.
    EXPECT_TRUE(Answer(95, {2}));
    EXPECT_EQ(m_spListener->GetPending(), StatPointListener::kNone);
    EXPECT_EQ(PlayerCharData::Get().GetSpentStatPoints(2), 1);
    EXPECT_EQ(PlayerCharData::Get().GetTotalSpentStatPoints(), 1);
    EXPECT_EQ(PlayerCharData::Get().GetFreeStatPoints(), 2);
    // Event 28 carries 0 after a spend, although the stat was 2, so its data is not the stat
    // index. After a reset it carries 1.
    EXPECT_EQ(m_kOwner.kEvents, (std::vector<std::pair<int, uintptr_t>>{{28, 0}}));
    EXPECT_EQ(m_spListener->RequestSpend(3), StatPointListener::kSpend);
    EXPECT_EQ(m_kSent.m_kSent.size(), 2u);
    // Without free points nothing goes out and the count is answered.
    PlayerCharData::Get().SetFreeStatPoints(0);
    // The request for stat 3 is still unanswered. Without this reset the next call would return
    // the pending kind instead of the free point count, which is 0.
    StatPointListener::ResetPending();
    EXPECT_EQ(m_spListener->RequestSpend(1), 0);
    EXPECT_EQ(m_kSent.m_kSent.size(), 2u);
    // Other departments and commands are not the listener's.
    EXPECT_FALSE(m_spListener->OnPacket(4, 96, Reader({1})));
    // Command 95 is the listener's own, but only in department 4; with another department it
    // returns false and leaves the packet alone.
    EXPECT_FALSE(m_spListener->OnPacket(5, 95, Reader({1})));
}

TEST_F(StatPointTest, RefusalsShowTheirCodeAndFreeTheNextRequest)
{
    ASSERT_EQ(m_spListener->RequestSpend(0), StatPointListener::kSpend);
    // The code is two bytes, low byte first: {7, 0} is 7, and {0x34, 0x12} further down is 0x1234,
    // shown as 4660.
    EXPECT_TRUE(Answer(97, {7, 0}));
    EXPECT_EQ(m_spListener->GetLastText(), "err: 7");
    ASSERT_EQ(m_kOwner.kEvents.size(), 1u);
    EXPECT_EQ(m_kOwner.kEvents[0].first, 24);
    // The data of event 24 is the address of the text, not a number.
    EXPECT_STREQ(reinterpret_cast<const char*>(m_kOwner.kEvents[0].second), "err: 7");
    EXPECT_EQ(PlayerCharData::Get().GetSpentStatPoints(0), 0);
    EXPECT_EQ(m_spListener->RequestSpend(0), StatPointListener::kSpend);
    // Command 103 ends the pending spend in the same way as 97 does, with its code as text.
    EXPECT_TRUE(Answer(103, {0x34, 0x12}));
    EXPECT_EQ(m_spListener->GetLastText(), "err: 4660");
    EXPECT_EQ(m_spListener->GetPending(), StatPointListener::kNone);
}

TEST_F(StatPointTest, ResetsNeedTheItemAndAPointInTheStat)
{
    EXPECT_EQ(m_spListener->RequestReset(1), 0);
    EXPECT_TRUE(m_kSent.m_kSent.empty());
    // A reset needs item 1103 in the bag. The item alone is not enough: as long as the stat has no
    // spent point, the call returns that count, 0, and sends nothing.
    ItemObjectPtr spReset = CreateItemById(1103);
    ASSERT_TRUE(spReset);
    spReset->SetCount(2);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spReset.get(), 0));
    // Nothing spent on the stat yet: its count is answered.
    EXPECT_EQ(m_spListener->RequestReset(1), 0);
    EXPECT_TRUE(m_kSent.m_kSent.empty());
    PlayerCharData::Get().AddSpentStatPoints(1, 2);
    EXPECT_EQ(m_spListener->RequestReset(1), StatPointListener::kReset);
    // One pending slot serves both kinds. A spend asked for during a reset returns kReset and
    // sends nothing, so the list below holds only the reset, command 98 with the stat as its body.
    EXPECT_EQ(m_spListener->RequestSpend(1), StatPointListener::kReset);
    EXPECT_EQ(m_kSent.m_kSent, (std::vector<Sent>{{false, 4, 98, {1}}}));
    // Read just before the answer, so that the check for one point more holds whatever
    // AddSpentStatPoints did to the free points.
    const int32_t iFree = PlayerCharData::Get().GetFreeStatPoints();
    EXPECT_TRUE(Answer(101, {1}));
    EXPECT_EQ(PlayerCharData::Get().GetSpentStatPoints(1), 1);
    EXPECT_EQ(PlayerCharData::Get().GetTotalSpentStatPoints(), 1);
    EXPECT_EQ(PlayerCharData::Get().GetFreeStatPoints(), iFree + 1);
    EXPECT_EQ(m_kOwner.kEvents, (std::vector<std::pair<int, uintptr_t>>{{28, 1}}));
}

TEST_F(StatPointTest, StatIndexesOutsideTheFiveChangeNothing)
{
    // Puts a point on index 4, the last valid one. A bad index that was cut down to the range, or
    // a write beside it, would change this count or the total.
    PlayerCharData::Get().AddSpentStatPoints(4, 1);
    // Goes through the spend answer 95 and the reset answer 101 with three bad indexes each. Every
    // answer ends the pending request, so each round has to ask again; a reset answer ends a
    // pending spend too.
    for (int iCommand : {95, 101})
        for (uint8_t ucStat : {uint8_t(5), uint8_t(7), uint8_t(255)})
        {
            ASSERT_EQ(m_spListener->RequestSpend(0), StatPointListener::kSpend);
            EXPECT_TRUE(Answer(iCommand, {ucStat}));
            EXPECT_EQ(m_spListener->GetPending(), StatPointListener::kNone);
        }
    // A short answer ends the request as well.
    ASSERT_EQ(m_spListener->RequestSpend(0), StatPointListener::kSpend);
    EXPECT_TRUE(Answer(95, {}));
    EXPECT_EQ(m_spListener->GetPending(), StatPointListener::kNone);
    // None of the seven answers reached the owner: an index out of range or an empty body frees
    // the next request without an event.
    EXPECT_TRUE(m_kOwner.kEvents.empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PlayerCharData::Get().GetSpentStatPoints(i), 0) << i;
    EXPECT_EQ(PlayerCharData::Get().GetSpentStatPoints(4), 1);
    EXPECT_EQ(PlayerCharData::Get().GetTotalSpentStatPoints(), 1);
}

TEST(GuildTournamentStorageTest, TheMessageFillsOnlyTournamentSlotsAndStopsWhereItEnds)
{
    EngineStartupScope kEngine;
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    GuildTournamentStorage& rkStorage = GuildTournamentStorage::Get();
    rkStorage.Clear();
    // The old item in slot 20 is not named by the message and must be gone after it, since a
    // message replaces the whole contents instead of adding to them.
    ItemObjectPtr spOld = CreateItemById(1000);
    rkStorage.SetItem(spOld.get(), 20);
    ItemMessageBuilder kMessage;
    const uint64_t ulMoney = 7000000001ull;
    // The money travels as two 32 bit halves, the low one first. 7000000001 is 1 * 4294967296 +
    // 2705032705, so a reader that dropped the high half would return 2705032705.
    kMessage.U16(4672).U32(static_cast<uint32_t>(ulMoney)).U32(static_cast<uint32_t>(ulMoney >> 32)).U32(12);
    kMessage.Fill(4, 0).U8(6);
    // The first number of an entry joins the inventory type in the high bits with the slot in the
    // low ones, so 0x1000 | 3 is slot 3 of the tournament storage. Entries of another type or past
    // slot 35 are skipped and the reading goes on, as the last entry shows by arriving in slot 35.
    kMessage.Entry(0x1000 | 3, 1000, {4});    // slot 3
    kMessage.Entry(0x1000 | 36, 1000, {1});   // beyond the 36 slots
    kMessage.Entry(0x1800 | 5, 1000, {2});    // another inventory type
    kMessage.Entry(0x1000 | 35, 1001, {2, 0});
    // Six entries announced, four present.
    EXPECT_TRUE(rkStorage.ReadFromMessage(Reader(kMessage.Data())));
    EXPECT_EQ(rkStorage.GetMoney(), ulMoney);
    EXPECT_EQ(rkStorage.GetCount(), 12u);
    EXPECT_EQ(rkStorage.GetItem(20), nullptr);
    ASSERT_NE(rkStorage.GetItem(3), nullptr);
    EXPECT_EQ(rkStorage.GetItem(3)->GetCount(), 4u);
    ASSERT_NE(rkStorage.GetItem(35), nullptr);
    EXPECT_EQ(rkStorage.GetItem(35)->GetItemId(), 1001);
    EXPECT_EQ(rkStorage.GetItem(5), nullptr);
    EXPECT_EQ(rkStorage.GetItem(36), nullptr);
    // SetItem keeps to the same 36 slots as the message: slot 36 is ignored and stays empty.
    rkStorage.SetItem(spOld.get(), 36);
    EXPECT_EQ(rkStorage.GetItem(36), nullptr);
    rkStorage.RemoveItem(3);
    EXPECT_EQ(rkStorage.GetItem(3), nullptr);

    // No entries: every slot empty, the money set.
    ItemMessageBuilder kEmpty;
    kEmpty.U16(4672).U32(9).U32(0).U32(0).Fill(4, 0).U8(0);
    EXPECT_TRUE(rkStorage.ReadFromMessage(Reader(kEmpty.Data())));
    EXPECT_EQ(rkStorage.GetItem(35), nullptr);
    EXPECT_EQ(rkStorage.GetMoney(), 9u);
    // A message cut before its entry count empties the storage and keeps nothing of it.
    ItemMessageBuilder kShort;
    // The money 5 is complete here, but the entry count is not reached. The call still returns
    // true, and the money reads 0 afterwards.
    kShort.U16(4672).U32(5).U32(0);
    EXPECT_TRUE(rkStorage.ReadFromMessage(Reader(kShort.Data())));
    EXPECT_EQ(rkStorage.GetMoney(), 0u);
    rkStorage.Clear();
}

TEST(GroundSkillEffectsTest, AreasWithoutAViewRowAreNotListedAndTheOlderOfOneKeyGoesFirst)
{
    EngineStartupScope kEngine;
    TableTestFolder kFolder;
    DataTableWriter kViews(ActiveSkillViewTable::kLayoutId);
    // The two effect names follow the 2 byte id and 453 zero bytes, so they start at bytes 455 and
    // 519.
    kViews.AddRow(TableRowBuilder().PutU16(40).PutZeros(453).PutText("Ground_A", 64).PutText("Ground_A2", 64));
    kViews.AddRow(TableRowBuilder().PutU16(41).PutZeros(453).PutText("Ground_B", 64).PutText("Ground_B2", 64));
    ASSERT_TRUE(kViews.WriteFile(kFolder.Path("ActiveSkillView.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillViewTable::Load(kFolder.Path("ActiveSkillView.qzt").c_str()));
    GroundSkillEffects& rkEffects = GroundSkillEffects::Get();
    rkEffects.Clear();
    // Builds a record of 16 bytes: key, zero, view id, x, y and zero, with y fixed at 200. Taking
    // off the last byte leaves 15, and that record is refused whole.
    auto Record = [](uint16_t usKey, uint16_t usView, uint32_t uiX) {
        ItemMessageBuilder kRecord;
        kRecord.U16(usKey).U16(0).U16(usView).U32(uiX).U32(200).U16(0);
        return kRecord.Data();
    };
    // View 99 has no row, so nothing is listed. This test writes no effect files, and the later
    // records are still listed, so the view row is what decides.
    EXPECT_FALSE(rkEffects.Add(Record(7, 99, 100)));
    std::vector<uint8_t> kShort = Record(7, 40, 100);
    kShort.pop_back();
    EXPECT_FALSE(rkEffects.Add(kShort));
    EXPECT_TRUE(rkEffects.GetRecords().empty());

    EXPECT_TRUE(rkEffects.Add(Record(7, 40, 100)));
    EXPECT_TRUE(rkEffects.Add(Record(8, 41, 110)));
    EXPECT_TRUE(rkEffects.Add(Record(7, 41, 120)));
    ASSERT_EQ(rkEffects.GetRecords().size(), 3u);
    EXPECT_EQ(rkEffects.GetRecords().front().uiY, 200u);

    // Two records share key 7, and one call removes only the one added first, with x 100. Key 8
    // moves to the front and the younger record, with x 120, stays until the second call.
    EXPECT_TRUE(rkEffects.Remove(7));
    ASSERT_EQ(rkEffects.GetRecords().size(), 2u);
    EXPECT_EQ(rkEffects.GetRecords().front().usKey, 8);
    EXPECT_EQ(rkEffects.GetRecords().back().uiX, 120u);
    EXPECT_FALSE(rkEffects.Remove(9));
    EXPECT_TRUE(rkEffects.Remove(7));
    EXPECT_TRUE(rkEffects.Remove(8));
    EXPECT_TRUE(rkEffects.GetRecords().empty());
    rkEffects.Clear();
    ActiveSkillViewTable::Release();
}

// The area's second mark waits as the first one's follow-up: it outlasts its own length while the
// first still plays, starts when the first ends, and goes with the area.
TEST(GroundSkillEffectsTest, TheSecondMarkWaitsForTheFirstAndStartsWhenItEnds)
{
    EngineStartupScope kEngine;
    TableTestFolder kFolder;
    DataTableWriter kViews(ActiveSkillViewTable::kLayoutId);
    // A 1.5 s burst, then a 1 s number.
    kViews.AddRow(TableRowBuilder().PutU16(40).PutZeros(453).PutText("Eff_Burst", 64).PutText("Eff_HitNumber", 64));
    ASSERT_TRUE(kViews.WriteFile(kFolder.Path("ActiveSkillView.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillViewTable::Load(kFolder.Path("ActiveSkillView.qzt").c_str()));
    ASSERT_TRUE(WriteSampleEffects(kFolder.Path("fx/").c_str()));
    EffectManager& rkManager = EffectManager::Get();
    rkManager.ResetForTest();
    rkManager.SetEffectFolder(kFolder.Path("fx/ResEffect/").c_str());
    float fNow = 0.0f;
    // The hook reads the local fNow by reference, so setting it moves the manager's clock. The
    // reference is good only inside this test.
    rkManager.GetHooks().kFrameTime = [&fNow] { return fNow; };
    GroundSkillEffects& rkEffects = GroundSkillEffects::Get();
    rkEffects.Clear();

    ItemMessageBuilder kRecord;
    kRecord.U16(7).U16(0).U16(40).U32(100).U32(200).U16(0);
    ASSERT_TRUE(rkEffects.Add(kRecord.Data()));
    ASSERT_EQ(rkEffects.GetRecords().size(), 1u);
    // The numbers are kept instead of pointers, because Find returns null for an effect that has
    // ended.
    const uint32_t uiFirst = rkEffects.GetRecords().front().uiFirst;
    const uint32_t uiSecond = rkEffects.GetRecords().front().uiSecond;
    ASSERT_NE(rkManager.Find(uiFirst), nullptr);
    ASSERT_NE(rkManager.Find(uiSecond), nullptr);

    // 1.2 s is past the second mark's own length of 1 s but before the first one ends at 1.5 s. A
    // second mark whose time ran from the moment it was added would already be gone.
    fNow = 1.2f;
    rkManager.Update(fNow);
    EXPECT_NE(rkManager.Find(uiFirst), nullptr);
    ASSERT_NE(rkManager.Find(uiSecond), nullptr) << "the waiting mark ended before it was shown";
    fNow = 1.6f;
    rkManager.Update(fNow);
    EXPECT_EQ(rkManager.Find(uiFirst), nullptr);
    ASSERT_NE(rkManager.Find(uiSecond), nullptr);
    // The second mark starts at the time of the update that found the first one ended, 1.6, and
    // not at 1.5. It is over after 2.6, so the update at 2.7 removes it.
    EXPECT_EQ(rkManager.Find(uiSecond)->GetStartTime(), 1.6f);
    // Started, it runs its own second.
    fNow = 2.7f;
    rkManager.Update(fNow);
    EXPECT_EQ(rkManager.Find(uiSecond), nullptr);
    // The area's record outlives both of its marks and is still there to be removed.
    EXPECT_TRUE(rkEffects.Remove(7));

    // Removed with its area while it waits.
    ASSERT_TRUE(rkEffects.Add(kRecord.Data()));
    const uint32_t uiWaiting = rkEffects.GetRecords().back().uiSecond;
    // The area was added again at 2.7, so 1.3 s have passed: more than the second mark's 1 s, less
    // than the first one's 1.5 s. The second is therefore still waiting when its area is removed.
    fNow = 4.0f;
    rkManager.Update(fNow);
    ASSERT_NE(rkManager.Find(uiWaiting), nullptr);
    EXPECT_TRUE(rkEffects.Remove(7));
    EXPECT_EQ(rkManager.Find(uiWaiting), nullptr);
    rkEffects.Clear();
    rkManager.ResetForTest();
    ActiveSkillViewTable::Release();
}

TEST(SkillNameIndexTest, TheFirstRowOfANameWinsAndTheEmptyNameIsAKey)
{
    EngineStartupScope kEngine;
    TableTestFolder kFolder;
    DataTableWriter kSkills(ActiveSkillTable::kLayoutId);
    kSkills.AddRow(TableRowBuilder().PutU16(10).PutText("Blaze01", 32).PutZeros(300));
    kSkills.AddRow(TableRowBuilder().PutU16(11).PutText("", 32).PutZeros(300));
    kSkills.AddRow(TableRowBuilder().PutU16(12).PutText("Blaze01", 32).PutZeros(300));
    ASSERT_TRUE(kSkills.WriteFile(kFolder.Path("ActiveSkill.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillTable::Load(kFolder.Path("ActiveSkill.qzt").c_str()));
    // Rows 10 and 12 have the same name, and the lookup returns the row itself. Its id is the
    // first two bytes, low byte first.
    const uint8_t* pucBlaze = LookupNamedRecord("Blaze01");
    ASSERT_NE(pucBlaze, nullptr);
    EXPECT_EQ(pucBlaze[0] | (pucBlaze[1] << 8), 10);
    const uint8_t* pucEmpty = LookupNamedRecord("");
    ASSERT_NE(pucEmpty, nullptr);
    EXPECT_EQ(pucEmpty[0], 11);
    EXPECT_EQ(LookupNamedRecord("Blaze02"), nullptr);
    // A null name finds nothing, while the empty name above finds row 11, so the two must not be
    // treated alike.
    EXPECT_EQ(LookupNamedRecord(nullptr), nullptr);
    ActiveSkillTable::Release();
}

TEST(CharPortraitTest, KeysFaceRowsAndTheBlankPortrait)
{
    EngineStartupScope kEngine;
    // Bits 0-5 line, 6 gender, 7-14 face, 15-22 hair, 23-30 colour.
    EXPECT_EQ(MakePortraitKey(1, 1, 3, 4, 5), 42074561u);
    // The largest values fill their fields without touching the next one: 22 is 0x16, and the
    // three values of 255 fill bits 7 to 30, which gives 0x7FFFFF80 + 0x16.
    EXPECT_EQ(MakePortraitKey(22, 0, 255, 255, 255), 0x7FFFFF96u);
    // Values too large for their field are cut to its bits: 70 keeps its low six bits, 6, and
    // gender 2 keeps its low bit, 0.
    EXPECT_EQ(MakePortraitKey(70, 2, 0, 0, 0), 6u);

    TableTestFolder kFolder;
    DataTableWriter kFaces(FaceInfoTable::kLayoutId);
    // After the number and 37 zero bytes comes the male pair at byte 38. The female pair at byte
    // 40 is one higher in both values, so the two genders cannot be mixed up unnoticed.
    auto Face = [](uint8_t ucNumber, uint8_t ucA, uint8_t ucB) {
        TableRowBuilder kRow;
        kRow.PutU8(ucNumber).PutZeros(37).PutU8(ucA).PutU8(ucB).PutU8(uint8_t(ucA + 1)).PutU8(uint8_t(ucB + 1)).PutZeros(10);
        return kRow;
    };
    kFaces.AddRow(Face(3, 7, 8));
    kFaces.AddRow(Face(5, 7, 8));
    kFaces.AddRow(Face(6, 9, 9));
    ASSERT_TRUE(kFaces.WriteFile(kFolder.Path("FaceInfo.qzt").c_str()));
    ASSERT_TRUE(FaceInfoTable::Load(kFolder.Path("FaceInfo.qzt").c_str()));
    // Line 8: male pair at bytes 38/39, female at 40/41.
    const uint8_t* pucMale = FindFaceInfoRow(8, 1, 7, 8);
    ASSERT_NE(pucMale, nullptr);
    EXPECT_EQ(pucMale[0], 3);
    // The female pair 10/10 belongs to row 6, whose male pair is 9/9. Asking for 7/8 as female
    // finds nothing, because rows 3 and 5 hold 8/9 there.
    const uint8_t* pucFemale = FindFaceInfoRow(8, 0, 10, 10);
    ASSERT_NE(pucFemale, nullptr);
    EXPECT_EQ(pucFemale[0], 6);
    EXPECT_EQ(FindFaceInfoRow(8, 0, 7, 8), nullptr);
    EXPECT_EQ(FindFaceInfoRow(1, 1, 7, 8), nullptr);
    // A first argument of 2 finds no row even for the pair 0/0, although most bytes of these rows
    // are zero.
    EXPECT_EQ(FindFaceInfoRow(2, 1, 0, 0), nullptr);
    FaceInfoTable::Release();

    // Without a renderer a player portrait is the blank one, and its entry is tried again.
    ReleaseCharModelCache();
    // This reference keeps the old blank texture alive after the cache is released below. Without
    // it a new texture could get the same address, and the check that they differ would mean
    // nothing.
    NiRefPtr<NiSourceTexture> spBlank = GetBlankPortraitTexture();
    ASSERT_TRUE(spBlank);
    EXPECT_EQ(GetBlankPortraitTexture(), spBlank.get());
    // One opaque black pixel.
    const NiPixelData* pkBlankPixels = spBlank->GetSourcePixelData();
    ASSERT_NE(pkBlankPixels, nullptr);
    EXPECT_EQ(pkBlankPixels->GetWidth(), 1u);
    EXPECT_EQ(pkBlankPixels->GetHeight(), 1u);
    const uint8_t* pucBlank = pkBlankPixels->GetPixels();
    EXPECT_EQ((std::vector<uint8_t>(pucBlank, pucBlank + 4)), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(GetPlayerPortrait(1, 1, 0, 0, 0), spBlank.get());
    // The failed portrait has an entry of its own, and asking again uses that entry instead of
    // adding another, so the count stays at 1.
    EXPECT_EQ(GetPlayerPortraitCount(), 1u);
    EXPECT_EQ(GetPlayerPortrait(1, 1, 0, 0, 0), spBlank.get());
    EXPECT_EQ(GetPlayerPortraitCount(), 1u);
    // A monster without a view row, and one whose picture is missing, show the blank portrait.
    EXPECT_EQ(GetMobPortrait(77), spBlank.get());
    EXPECT_EQ(GetMobPortrait(77), spBlank.get());
    EXPECT_EQ(GetMobPortraitCount(), 1u);
    ReleaseCharModelCache();
    EXPECT_EQ(GetPlayerPortraitCount(), 0u);
    EXPECT_EQ(GetMobPortraitCount(), 0u);
    // -1 stands for no portrait. It cannot be a real key, since the fields end at bit 30.
    EXPECT_EQ(GetOwnPortraitKey(), -1);
    NiSourceTexture* pkNew = GetBlankPortraitTexture();
    EXPECT_NE(pkNew, spBlank.get());
    EXPECT_EQ(GetBlankPortraitTexture(), pkNew);
    ReleaseCharModelCache();
}

TEST(CharPortraitTest, AMonstersPortraitIsItsPictureFileAndANameOutOfTheFolderIsNotRead)
{
    EngineStartupScope kEngine;
    ReleaseCharModelCache();
    // View rows: 78 names a picture that exists, 79 one that would leave the portrait folder.
    TableTestFolder kFolder;
    DataTableWriter kViews(MobViewInfoTable::kLayoutId);
    // The picture name starts at byte 134, after the 2 byte id and 132 zero bytes.
    const auto View = [](uint16_t usId, const char* pcPicture) {
        return TableRowBuilder().PutU16(usId).PutZeros(132).PutText(pcPicture, 32);
    };
    ASSERT_TRUE(kViews.AddRow(View(78, "PortraitProbe")));
    ASSERT_TRUE(kViews.AddRow(View(79, "..\\PortraitProbe")));
    ASSERT_TRUE(kViews.WriteFile(kFolder.Path("MobViewInfo.qzt").c_str()));
    MobViewInfoTable::Release();
    ASSERT_TRUE(MobViewInfoTable::Load(kFolder.Path("MobViewInfo.qzt").c_str()));
    const std::string kPortraits = MakePath(GetResMenuPath(), "game\\MobPortrait\\");
    ASSERT_TRUE(os::CreateDirectories(kPortraits.c_str()));
    // The picture goes into the real portrait folder, because GetMobPortrait looks there and not
    // in the test folder. It is therefore removed by name at the end.
    const std::string kPicture = kPortraits + "PortraitProbe.tga";
    const std::vector<uint32_t> kPixels(8 * 4, 0xFF3366CCu);
    ASSERT_TRUE(WriteTga32(kPicture.c_str(), 8, 4, kPixels));

    NiRefPtr<NiSourceTexture> spBlank = GetBlankPortraitTexture();
    NiTexture* pkPortrait = GetMobPortrait(78);
    ASSERT_NE(pkPortrait, nullptr);
    EXPECT_NE(pkPortrait, spBlank.get());
    // The texture is the picture file the row names, found in the portrait folder.
    auto* pkSource = dynamic_cast<NiSourceTexture*>(pkPortrait);
    ASSERT_NE(pkSource, nullptr);
    ASSERT_NE(pkSource->GetFileName(), nullptr);
    const std::string kRead = pkSource->GetFileName();
    EXPECT_NE(kRead.find("PortraitProbe.tga"), std::string::npos) << kRead;
    EXPECT_NE(kRead.find("MobPortrait"), std::string::npos) << kRead;
    EXPECT_EQ(GetMobPortrait(78), pkPortrait) << "kept after the first read";
    EXPECT_EQ(GetMobPortrait(79), spBlank.get());
    // A player turned into monster 78 shows that monster's portrait, not a player's.
    {
        Char kTurned;
        // The character also has a class, so a player portrait would be possible. The player count
        // of 0 shows that the monster's rows were asked first and no player entry was made.
        kTurned.GetModel().SetClassId(1);
        kTurned.SetMobRows(78);
        ASSERT_TRUE(kTurned.IsMetamorphosed());
        EXPECT_EQ(GetCharPortrait(kTurned), pkPortrait);
        EXPECT_EQ(GetPlayerPortraitCount(), 0u);
    }
    ReleaseCharModelCache();
    EXPECT_EQ(GetMobPortraitCount(), 0u);
    MobViewInfoTable::Release();
    std::remove(kPicture.c_str());
}

// The sample data set's monsters show their portrait pictures: each view row names a picture the
// sample writer puts in the portrait folder, a face of the monster's colour.
TEST(CharPortraitTest, TheSampleMonstersShowThePortraitPicturesTheirViewRowsName)
{
    EngineStartupScope kEngine;
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    // Empties the caches before the pictures are written, so that no entry from an earlier test is
    // returned in place of a fresh read.
    ReleaseCharModelCache();
    // The pictures go below the program folder, where the running game looks for them.
    ASSERT_TRUE(WriteSamplePortraitPictures(GetProgramDir()));
    NiRefPtr<NiSourceTexture> spBlank = GetBlankPortraitTexture();
    for (const sample_char::SamplePortrait& kPortrait : sample_char::kSamplePortraits)
    {
        SCOPED_TRACE(kPortrait.pcName);
        auto* pkSource = dynamic_cast<NiSourceTexture*>(GetMobPortrait(kPortrait.usMobId));
        ASSERT_NE(pkSource, nullptr);
        ASSERT_NE(pkSource, spBlank.get());
        ASSERT_NE(pkSource->GetFileName(), nullptr);
        EXPECT_NE(std::string(pkSource->GetFileName()).find(std::string(kPortrait.pcName) + ".tga"), std::string::npos);
        // The pixels are loaded explicitly, because the checks below read them from memory without
        // anything being drawn.
        pkSource->LoadPixelDataFromFile();
        const NiPixelData* pkPixels = pkSource->GetSourcePixelData();
        ASSERT_NE(pkPixels, nullptr);
        ASSERT_EQ(pkPixels->GetWidth(), sample_char::kPortraitSide);
        // Rgb reads bytes 0 to 2 of a pixel, so a pixel must have at least three.
        ASSERT_GE(pkPixels->GetPixelStride(), 3u);
        // The centre is the monster's colour, the corner the frame's (red, green, blue in either order).
        const auto Rgb = [pkPixels](uint32_t x, uint32_t y) {
            // The pixel's place is row times width plus column, times the bytes per pixel. Both
            // orders are returned, since the file format decides whether red or blue comes first:
            // bytes 33 66 CC give 0x3366CC and 0xCC6633.
            const uint8_t* pucPixel =
                pkPixels->GetPixels() + (y * sample_char::kPortraitSide + x) * pkPixels->GetPixelStride();
            const uint32_t uiRgb = uint32_t(pucPixel[0]) << 16 | uint32_t(pucPixel[1]) << 8 | pucPixel[2];
            const uint32_t uiBgr = uint32_t(pucPixel[2]) << 16 | uint32_t(pucPixel[1]) << 8 | pucPixel[0];
            return std::pair<uint32_t, uint32_t>(uiRgb, uiBgr);
        };
        const auto kCentre = Rgb(16, 16);
        EXPECT_TRUE(kCentre.first == kPortrait.uiColour || kCentre.second == kPortrait.uiColour)
            << std::hex << kCentre.first;
        const auto kCorner = Rgb(0, 0);
        EXPECT_TRUE(kCorner.first == sample_char::kPortraitFrameColour ||
                    kCorner.second == sample_char::kPortraitFrameColour);
        // A face, not a flat square: light eyes above the middle, a mouth darker than the colour
        // below it, and the backdrop beside the head darker still.
        const auto Brightness = [](uint32_t uiRgb) { return (uiRgb >> 16 & 0xFF) + (uiRgb >> 8 & 0xFF) + (uiRgb & 0xFF); };
        // Brightness adds the three channels, so it is the same in either order and the first
        // value of the pair is enough. The eyes must pass 3 * 220 = 660 out of at most 765; mouth
        // and backdrop must stay below half of the monster's own sum.
        if (kPortrait.bFace)
        {
            for (const auto& kEye : {Rgb(11, 12), Rgb(21, 12)})
                EXPECT_GT(Brightness(kEye.first), 3u * 220u) << std::hex << kEye.first;
            EXPECT_LT(Brightness(Rgb(16, 21).first), Brightness(kPortrait.uiColour) / 2);
            EXPECT_LT(Brightness(Rgb(3, 16).first), Brightness(kPortrait.uiColour) / 2);
        }
        else
        {
            // The bush's clumps leave the backdrop between them at the top and the bottom.
            EXPECT_LT(Brightness(Rgb(16, 4).first), Brightness(kPortrait.uiColour) / 2);
            EXPECT_LT(Brightness(Rgb(16, 28).first), Brightness(kPortrait.uiColour) / 2);
        }
    }
    EXPECT_EQ(GetMobPortrait(2), spBlank.get()) << "a view row without a picture name";
    ReleaseCharModelCache();
    for (const sample_char::SamplePortrait& kPortrait : sample_char::kSamplePortraits)
        std::remove(MakePath(GetResMenuPath(), (std::string("game\\MobPortrait\\") + kPortrait.pcName + ".tga").c_str()));
}

// The pony's Riding row names its own portraits (fed at 234, hungry at 250, just fed at 266), not
// a monster's: each is a picture the sample writer puts in the portrait folder, a face of a
// pony colour.
TEST(CharPortraitTest, TheSamplePonyShowsItsOwnPortraits)
{
    EngineStartupScope kEngine;
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    ASSERT_TRUE(WriteSamplePortraitPictures(GetProgramDir()));
    const RidingTable* pkTable = RidingTable::GetInstance();
    ASSERT_NE(pkTable, nullptr);
    std::vector<std::string> kNames;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // The id and each name are read through copies of the reader, so kRow keeps its place and
        // every Seek starts from the same state.
        ByteReader kId = kRow;
        if (kId.U16() != sample_char::kPonyRiding)
            continue;
        // The three names are 16 bytes each and lie one after the other: 234 + 16 = 250 and 250 +
        // 16 = 266.
        for (const size_t uiAt : {234u, 250u, 266u})
        {
            ByteReader kField = kRow;
            ASSERT_TRUE(kField.Seek(uiAt));
            kNames.push_back(kField.FieldText(16));
        }
    }
    // Three names mean exactly one row with the pony's id: none would give 0 names, two rows would
    // give 6.
    ASSERT_EQ(kNames.size(), 3u) << "the pony's row";
    for (const std::string& kName : kNames)
    {
        SCOPED_TRACE(kName);
        for (const sample_char::SamplePortrait& kMonster : sample_char::kSamplePortraits)
            EXPECT_NE(kName, kMonster.pcName) << "a monster's face on the pony's window";
        const sample_char::SamplePortrait* pkPony = nullptr;
        // The loop variable has to stay a reference, because pkPony keeps its address after the
        // loop; the address of a copy would be dead by then.
        for (const sample_char::SamplePortrait& kPortrait : sample_char::kSamplePonyPortraits)
            if (kName == kPortrait.pcName)
                pkPony = &kPortrait;
        ASSERT_NE(pkPony, nullptr);
        const char* pcPath = MakePath(GetResMenuPath(), ("game\\MobPortrait\\" + kName + ".tga").c_str());
        ASSERT_TRUE(pcPath != nullptr && os::FileExists(pcPath));
        // Read straight from the file, since these pictures belong to a riding row and not to a
        // monster that GetMobPortrait could be asked for.
        NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromFile(pcPath);
        ASSERT_TRUE(spTexture);
        spTexture->LoadPixelDataFromFile();
        const NiPixelData* pkPixels = spTexture->GetSourcePixelData();
        ASSERT_NE(pkPixels, nullptr);
        ASSERT_EQ(pkPixels->GetWidth(), sample_char::kPortraitSide);
        const uint8_t* pucCentre =
            pkPixels->GetPixels() + (16 * sample_char::kPortraitSide + 16) * pkPixels->GetPixelStride();
        const uint32_t uiRgb = uint32_t(pucCentre[0]) << 16 | uint32_t(pucCentre[1]) << 8 | pucCentre[2];
        const uint32_t uiBgr = uint32_t(pucCentre[2]) << 16 | uint32_t(pucCentre[1]) << 8 | pucCentre[0];
        EXPECT_TRUE(uiRgb == pkPony->uiColour || uiBgr == pkPony->uiColour) << std::hex << uiRgb;
    }
    EXPECT_NE(kNames[0], kNames[1]) << "the hungry face differs from the fed one";
    ReleaseCharModelCache();
    for (const sample_char::SamplePortrait& kPortrait : sample_char::kSamplePortraits)
        std::remove(MakePath(GetResMenuPath(), (std::string("game\\MobPortrait\\") + kPortrait.pcName + ".tga").c_str()));
    // The writer made the monsters' pictures as well as the pony's, so both sets are removed.
    for (const sample_char::SamplePortrait& kPortrait : sample_char::kSamplePonyPortraits)
        std::remove(MakePath(GetResMenuPath(), (std::string("game\\MobPortrait\\") + kPortrait.pcName + ".tga").c_str()));
}

TEST(AreaWatchTest, AWatchFiresOnceAndOnlyWithAMainCharacter)
{
    EngineStartupScope kEngine;
    CharMgr::Get().Reset();
    WorldMap::Get().GetAreas().Clear();
    AreaFileEntry kPond;
    kPond.kName = "Pond";
    kPond.fCenterX = 100.0f;
    kPond.fCenterY = 100.0f;
    kPond.fRadius = 50.0f;
    const std::vector<uint8_t> kFile = WriteAreaFile({kPond});
    WorldMap::Get().GetAreas().LoadFromBytes(kFile.data(), kFile.size());

    AreaWatchList kList;
    // A name takes 32 bytes filled up with zeros. Report builds its string up to the first zero,
    // so a test name must be shorter than 32 characters.
    std::vector<uint8_t> kPondName(32, 0);
    std::memcpy(kPondName.data(), "Pond", 4);
    std::vector<uint8_t> kLakeName(32, 0);
    std::memcpy(kLakeName.data(), "Lake", 4);
    ASSERT_TRUE(kList.PushRequest(kPondName, AreaWatchEntry::kReportEntering));
    // The same request twice makes two entries, and both report later; equal watches are not
    // merged.
    ASSERT_TRUE(kList.PushRequest(kPondName, AreaWatchEntry::kReportEntering));
    ASSERT_TRUE(kList.PushRequest(kPondName, AreaWatchEntry::kReportLeaving));
    ASSERT_TRUE(kList.PushRequest(kLakeName, AreaWatchEntry::kReportEntering));
    ASSERT_TRUE(kList.PushRequest(kLakeName, AreaWatchEntry::kReportLeaving));
    // An entry not made by a message never reports.
    ASSERT_TRUE(kList.Push({}, AreaWatchEntry::kReportLeaving, 0));
    std::vector<std::pair<int32_t, std::string>> kReports;
    auto Report = [&](int32_t iKind, const std::array<uint8_t, 32>& kName) {
        kReports.emplace_back(iKind, std::string(reinterpret_cast<const char*>(kName.data())));
    };
    // Without a main character nothing fires and nothing is lost: all 6 entries wait for a later
    // call.
    EXPECT_EQ(UpdateAreaWatches(kList, Report), 0);
    EXPECT_EQ(kList.GetCount(), 6);

    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    // The distance to the pond's centre is about 283, well outside the radius of 50. A leave watch
    // asks only whether the character is outside now, so it fires without an earlier visit, and an
    // area the map does not know counts as outside.
    g_PKMAINCHAR->PlaceAt(NiPoint3(300.0f, 300.0f, 0.0f), Char::kNoDirection);
    // Outside the pond: its leave watch and the unknown lake's leave watch fire.
    EXPECT_EQ(UpdateAreaWatches(kList, Report), 2);
    EXPECT_EQ(kReports, (std::vector<std::pair<int32_t, std::string>>{{2, "Pond"}, {2, "Lake"}}));
    EXPECT_EQ(UpdateAreaWatches(kList, Report), 0);
    // Inside: both enter watches fire in the same frame, once.
    g_PKMAINCHAR->PlaceAt(NiPoint3(110.0f, 90.0f, 0.0f), Char::kNoDirection);
    EXPECT_EQ(UpdateAreaWatches(kList, Report), 2);
    EXPECT_EQ(kReports.size(), 4u);
    // Kind 1 reports entering and kind 2 leaving. A watch that has reported is taken off the list,
    // which brings it from 6 to 4 and then to 2.
    EXPECT_EQ(kReports[2], (std::pair<int32_t, std::string>{1, "Pond"}));
    EXPECT_EQ(UpdateAreaWatches(kList, Report), 0);
    EXPECT_EQ(kList.GetCount(), 2);  // the lake's enter watch and the entry of another maker
    CharMgr::Get().Reset();
    WorldMap::Get().GetAreas().Clear();
}

// The character data blocks of a zone login, byte-exact through the zone login state's packet
// path (and the link state's, which shares it), each reaching its reader: the skill state flag of
// the base record, the quest entry and completed lists, learned and passive skills, an inventory
// message, the own title list and the charged effects. Over-counted blocks give what they hold;
// short blocks leave what the previous ones gave.
#include "client/characters/GameQuestBook.h"
#include "client/data/records/PlayerCharData.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/states/CharacterDataBlocks.h"
#include "client/states/LinkFrameWork.h"
#include "client/states/ZoneLoginNetFrameWork.h"
#include "client/states/game/frame/GameLinkMap.h"
#include "client/states/game/frame/GameSeams.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace character_data_block_tests
{
using Bytes = std::vector<uint8_t>;

// Joins the parts in order into one message body. A braced part such as {1, 2} is a list of byte
// values, so {4} means one byte of value 4, not four bytes.
Bytes Cat(std::initializer_list<Bytes> kParts)
{
    Bytes kOut;
    for (const Bytes& k : kParts)
        kOut.insert(kOut.end(), k.begin(), k.end());
    return kOut;
}
// Low byte first, as the blocks hold their numbers: U16(0x0140) gives 40 01.
Bytes U16(uint16_t us) { return {uint8_t(us), uint8_t(us >> 8)}; }
// The low half goes first too, so U32(200) gives C8 00 00 00.
Bytes U32(uint32_t ui) { return Cat({U16(uint16_t(ui)), U16(uint16_t(ui >> 16))}); }
// The parentheses matter here: with braces the vector would hold the two values uiCount and 0
// instead of uiCount zero bytes.
Bytes Zeros(size_t uiCount) { return Bytes(uiCount, 0); }

// The base record with its skill state byte.
Bytes BaseRecord(uint8_t ucSkillByte)
{
    Bytes kRecord(kCharBaseRecordSize, 0);
    // Only the lowest bit of this byte reaches the flag: the cases below send 0x03 and expect 1,
    // and send 0x02 and expect 0.
    kRecord[93] = ucSkillByte;
    return kRecord;
}
// A quest entry record of 32 bytes: the id, state 1.
Bytes QuestEntry(uint16_t usId) { return Cat({U16(usId), {1}, Zeros(29)}); }
// A learned skill of 12 bytes: id, no cool-down, no levels, no value.
Bytes Skill(uint16_t usId) { return Cat({U16(usId), U32(0), {0, 0}, U32(0)}); }
// A class-0 item (one data byte) in a bag cell.
Bytes BagEntry(uint16_t usSlot, uint16_t usId) { return Cat({{1}, U16(MakeLocation(kInvBag, usSlot)), U16(usId), {7}}); }
// Title list header: no current title, no weapon title, the claimed count.
Bytes Titles(uint16_t usCount) { return Cat({{0, 0}, U16(0xFFFF), U16(usCount)}); }
// One charged effect of 14 bytes: the key, then 2, 100 and 200 in fields of two, four and four
// bytes.
Bytes Charged(uint32_t uiKey) { return Cat({U32(uiKey), U16(2), U32(100), U32(200)}); }

// The readers under test are shared objects that the fixture does not own, so SetUp builds what
// they need and TearDown empties them again for the next test.
class CharacterDataBlocksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kItems.Ready());
        CharMgr::Get().Reset();
        // Previous() and the title cases go through g_PKMAINCHAR, so a main character has to exist
        // before either runs.
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        GameQuestBook& rkBook = GetQuestDatabaseObject().GetBook();
        // Eight entries are more than any case needs. The fullest one ends with three: the quest
        // from Previous() and two completed ones.
        ASSERT_TRUE(rkBook.Reserve(8));
    }
    void TearDown() override
    {
        CharMgr::Get().Reset();
        GetQuestDatabaseObject().GetBook().ResetEntries();
        ClearLearnedSkills();
        LearnedSkillList::Get().ClearPassiveSkills();
        SetSkillPoints(0);
        SetSkillStateFlag(0);
    }
    // What each reader held before the block: one of everything, the flag at 5.
    static void Previous()
    {
        // Neither whole base record gives 5 (they give 1 and 0), so reading 5 after the cut record
        // shows that the flag was left alone.
        SetSkillStateFlag(5);
        GameQuestBook& rkBook = GetQuestDatabaseObject().GetBook();
        rkBook.ResetEntries();
        // Four zero bytes, a count of one and the id 0x30 leave exactly one quest in the book. A
        // completed list adds to what is there, which is why two more ids make three.
        rkBook.ApplyCompletedList(Cat({Zeros(4), U16(1), U16(0x30)}));
        ClearLearnedSkills();
        SetSkillPoints(0);
        // One skill and no points measure as 100, the value the cut skill list has to leave.
        AddLearnedSkill(110, {}, 0);
        LearnedSkillList::Get().ClearPassiveSkills();
        LearnedSkillList::Get().AddPassiveSkill(300);
        Inventory::Reset();
        // Cell 0 is filled and cell 3, the one the bag cases look at, stays empty, so this state
        // measures as 10000.
        Inventory::Get().ReadInventoryMessage(ByteReader(Cat({{1, kInvBag}, BagEntry(0, 1000)})));
        // GetTitleCount gives one more than the pairs sent: this single pair makes 2, and two
        // pairs make 3.
        g_PKMAINCHAR->SetTitleList(Cat({Titles(1), {1, 0x40}}));
        ClearChargedEffects();
        // The key 9 appears in no case. A block that is read replaces this effect, so two records
        // give a count of 2, not 3.
        AddChargedEffect(ChargedEffectRecord{9, 1, 0, 0});
    }
    static int Send(PgFrameWork& rkState, int iCommand, const Bytes& kBody)
    {
        // Hands the body straight to the state's packet entry, with no connection involved, and
        // returns the number of bytes the state reports as consumed.
        ByteReader kReader(kBody.data(), kBody.size());
        return rkState.OnPacket(kDeptCharacter, iCommand, kReader);
    }
    static int BagItems()
    {
        int iCount = 0;
        for (uint32_t i = 0; i < 24; ++i)
            iCount += Inventory::Get().GetItem(kInvBag, i) != nullptr;
        return iCount;
    }

    ItemTableScope m_kItems;
};

// One row of the table: the block to send, and a measure that is called only after it was read and
// boils the reader's state down to one number.
struct BlockCase
{
    const char* pcName;
    int iCommand;
    Bytes kBody;
    std::function<int()> kMeasure;
    int iExpected;
};

TEST_F(CharacterDataBlocksTest, EachBlockReachesItsReaderBoundedByWhatItHolds)
{
    const auto Flag = [] { return int(GetSkillStateFlag()); };
    const auto Quests = [] { return int(GetQuestDatabaseObject().GetBook().GetEntryCount()); };
    // Packs two results into one number: two skills and 4 points read as 2 * 100 + 4 = 204.
    const auto Learned = [] { return LearnedSkillList::Get().GetActiveSkillCount() * 100 + int(GetSkillPoints()); };
    const auto Passive = [] { return LearnedSkillList::Get().GetPassiveSkillCount(); };
    const auto Titled = [] { return int(g_PKMAINCHAR->GetTitleCount()); };
    const auto Effects = [] { return int(GetChargedEffectList().size()); };
    const auto Bag = [] {
        const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, 3);
        // Item count and the id in cell 3 together: two items with id 1000 in cell 3 give 2 *
        // 10000 + 1000 = 21000. An empty cell 3 adds nothing.
        return BagItems() * 10000 + (pkItem ? pkItem->GetItemId() : 0);
    };
    // The expected values also show whether a block replaces or adds. In the quest entry list the
    // byte after the four zeros decides: 1 drops the earlier quest, 0 keeps it, so one new entry
    // makes 2. The skill, passive, title, bag and effect blocks replace. A bag message whose only
    // slot is out of range therefore ends at 0, while the one cut before its header is complete
    // keeps the old item.
    const std::vector<BlockCase> kCases = {
        {"base record, flag set", NC_CHARACTER_BASE_CMD, BaseRecord(0x03), Flag, 1},
        {"base record, flag clear", NC_CHARACTER_BASE_CMD, BaseRecord(0x02), Flag, 0},
        {"base record cut", NC_CHARACTER_BASE_CMD, Bytes(kCharBaseRecordSize - 1, 0xFF), Flag, 5},
        {"entry list with reset", NC_CHARACTER_QUEST_LIST_CMD, Cat({Zeros(4), {1, 2}, QuestEntry(0x11), QuestEntry(0x12)}), Quests, 2},
        {"entry list added", NC_CHARACTER_QUEST_LIST_CMD, Cat({Zeros(4), {0, 1}, QuestEntry(0x11)}), Quests, 2},
        {"entry list over-counted", NC_CHARACTER_QUEST_LIST_CMD, Cat({Zeros(4), {1, 9}, QuestEntry(0x11)}), Quests, 1},
        {"entry list cut", NC_CHARACTER_QUEST_LIST_CMD, Zeros(5), Quests, 1},
        {"completed list", NC_CHARACTER_QUEST_LIST2_CMD, Cat({Zeros(4), U16(2), U16(0x21), U16(0x22)}), Quests, 3},
        {"completed list over-counted", NC_CHARACTER_QUEST_LIST2_CMD, Cat({Zeros(4), U16(500), U16(0x21)}), Quests, 2},
        {"skill list", NC_CHARACTER_SKILL_LIST_CMD, Cat({{4}, Zeros(4), U16(2), Skill(100), Skill(101)}), Learned, 204},
        {"skill list over-counted", NC_CHARACTER_SKILL_LIST_CMD, Cat({{3}, Zeros(4), U16(40), Skill(100)}), Learned, 103},
        {"skill list cut", NC_CHARACTER_SKILL_LIST_CMD, Cat({{4}, Zeros(4), {2}}), Learned, 100},
        {"passive list", NC_CHARACTER_PASSIVE_LIST_CMD, Cat({U16(2), U16(200), U16(201)}), Passive, 2},
        {"passive list over-counted", NC_CHARACTER_PASSIVE_LIST_CMD, Cat({U16(0xFFFF), U16(200)}), Passive, 1},
        {"passive list cut", NC_CHARACTER_PASSIVE_LIST_CMD, {2}, Passive, 1},
        {"bag", NC_CHARACTER_INVENTORY_CMD, Cat({{2, kInvBag}, BagEntry(3, 1000), BagEntry(4, 1000)}), Bag, 21000},
        {"bag over-counted", NC_CHARACTER_INVENTORY_CMD, Cat({{200, kInvBag}, BagEntry(3, 1000)}), Bag, 11000},
        {"bag slot out of range", NC_CHARACTER_INVENTORY_CMD, Cat({{1, kInvBag}, BagEntry(1000, 1000)}), Bag, 0},
        {"inventory cut", NC_CHARACTER_INVENTORY_CMD, {1}, Bag, 10000},
        {"title list", NC_CHARACTER_TITLE_LIST_CMD, Cat({Titles(2), {1, 0x40, 2, 0x41}}), Titled, 3},
        {"title list over-counted", NC_CHARACTER_TITLE_LIST_CMD, Cat({Titles(200), {1, 0x40}}), Titled, 2},
        {"title list cut", NC_CHARACTER_TITLE_LIST_CMD, Cat({{0, 0}, U16(0xFFFF), {3}}), Titled, 2},
        {"charged effects", NC_CHARACTER_CHARGEDEFFECT_CMD, Cat({U16(2), Charged(1), Charged(2)}), Effects, 2},
        {"charged effects over-counted", NC_CHARACTER_CHARGEDEFFECT_CMD, Cat({U16(900), Charged(1)}), Effects, 1},
        {"charged effects cut", NC_CHARACTER_CHARGEDEFFECT_CMD, {5}, Effects, 1},
    };
    for (const BlockCase& kCase : kCases)
    {
        // Each case gets a new state and the same starting contents, so no row depends on the rows
        // before it.
        ZoneLoginNetFrameWork kZoneLogin;
        Previous();
        // The whole block is the message's: its length is what the state consumed.
        EXPECT_EQ(Send(kZoneLogin, kCase.iCommand, kCase.kBody), int(kCase.kBody.size())) << kCase.pcName;
        EXPECT_EQ(kCase.kMeasure(), kCase.iExpected) << kCase.pcName;
    }
}

TEST_F(CharacterDataBlocksTest, TheLinkStateSharesTheReceiver)
{
    LinkFrameWork kLink;
    Previous();
    Send(kLink, NC_CHARACTER_PASSIVE_LIST_CMD, Cat({U16(3), U16(200), U16(201), U16(202)}));
    EXPECT_EQ(LearnedSkillList::Get().GetPassiveSkillCount(), 3);
    // The last of the three ids at index 2 shows that the list keeps the order of the message.
    EXPECT_EQ(LearnedSkillList::Get().GetPassiveSkillId(2), 202);
    Send(kLink, NC_CHARACTER_TITLE_LIST_CMD, Cat({Titles(1), {4, 0x41}}));
    ASSERT_EQ(g_PKMAINCHAR->GetTitleCount(), 2u);
    // The first pair sent is found at index 1, in line with the count being one higher than the
    // pairs.
    EXPECT_EQ(g_PKMAINCHAR->GetTitleKind(1), 4);
}

TEST_F(CharacterDataBlocksTest, ABlockItDoesNotReadIsNotTaken)
{
    Previous();
    // An empty reader is enough, since command 99 is turned down whatever the body holds.
    ByteReader kOther(nullptr, 0);
    EXPECT_FALSE(TakeCharacterDataBlock(99, kOther));
    const Bytes kPassive = Cat({U16(1), U16(200)});
    ByteReader kTaken(kPassive.data(), kPassive.size());
    EXPECT_TRUE(TakeCharacterDataBlock(NC_CHARACTER_PASSIVE_LIST_CMD, kTaken));
    // Index 0 held 300 from Previous(), so 200 here proves that the block was read and not just
    // accepted.
    EXPECT_EQ(LearnedSkillList::Get().GetPassiveSkillId(0), 200);
}
TEST_F(CharacterDataBlocksTest, LeavingTheGameEmptiesTheLearnedAndPassiveSkills)
{
    Previous();
    // Both lists must hold something first, or the zero counts at the end would prove nothing.
    ASSERT_EQ(LearnedSkillList::Get().GetPassiveSkillCount(), 1);
    ASSERT_GT(LearnedSkillList::Get().GetActiveSkillCount(), 0);
    ClearLearnedSkillLists();
    EXPECT_EQ(LearnedSkillList::Get().GetActiveSkillCount(), 0);
    EXPECT_EQ(LearnedSkillList::Get().GetPassiveSkillCount(), 0);
}
TEST_F(CharacterDataBlocksTest, EnteringTheWorldShowsTheCoolDownsTheSkillListGave)
{
    struct Shown
    {
        uint16_t usSkill;
        float fNow, fDuration, fElapsed;
    };
    std::vector<Shown> kShown;
    std::vector<GameStep> kPassed;
    float fNow = 10.0f;
    SkillHooks kHooks;
    // The clock is captured by reference, so a later change of fNow moves the time the skill code
    // sees.
    kHooks.kGetFrameTime = [&] { return fNow; };
    kHooks.kStartCoolTimeForKey = [&](uint16_t usSkill, float fAt, float fDuration, float fElapsed) {
        kShown.push_back({usSkill, fAt, fDuration, fElapsed});
    };
    SetSkillHooks(kHooks);
    GetGameSeams() = GameSeams();
    // The recorder has to be in place before InstallGameEntryResourceSteps(), which puts its own
    // receiver in front and passes on the steps it does not handle. kPassed thus lists only what
    // was passed on.
    GetGameSeams().kStep = [&](GameFrameWork*, GameStep eStep, float) { kPassed.push_back(eStep); };
    InstallGameEntryResourceSteps();
    ClearLearnedSkills();
    NiRefPtr<SkillCoolDown> spRunning(new SkillCoolDown());
    spRunning->m_uiSkillId = 100;
    spRunning->m_fDurationSeconds = 8.0f;
    spRunning->m_fStartTime = 7.0f;
    SkillCoolDownList::Get().Append(spRunning.get());
    // Drops any report made while the cool-down was set up, so the single entry checked below
    // comes from the step itself.
    kShown.clear();
    fNow = 12.5f;
    RunGameStep(nullptr, GameStep::kRestartCoolDowns, 0.0f);
    ASSERT_EQ(kShown.size(), 1u);
    EXPECT_EQ(kShown[0].usSkill, 100);
    EXPECT_FLOAT_EQ(kShown[0].fNow, 12.5f);
    EXPECT_FLOAT_EQ(kShown[0].fDuration, 8.0f);
    // Elapsed is the current time less the start: 12.5 - 7.0 = 5.5 of the 8 seconds.
    EXPECT_FLOAT_EQ(kShown[0].fElapsed, 5.5f);
    EXPECT_TRUE(kPassed.empty());
    // Other steps go on to the receiver before.
    RunGameStep(nullptr, GameStep::kListenerManagers, 0.0f);
    EXPECT_EQ(kPassed, std::vector<GameStep>{GameStep::kListenerManagers});
    EXPECT_EQ(kShown.size(), 1u);
    // The seam and the hooks hold references to this test's local variables, so both are replaced
    // before those go out of scope.
    GetGameSeams() = GameSeams();
    SetSkillHooks(SkillHooks());
    ClearLearnedSkills();
}
TEST(GameEntryResourceStepTest, EnteringTheWorldPreloadsTheCharactersSharedResources)
{
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    std::vector<GameStep> kPassed;
    GetGameSeams() = GameSeams();
    GetGameSeams().kStep = [&](GameFrameWork*, GameStep eStep, float) { kPassed.push_back(eStep); };
    InstallGameEntryResourceSteps();
    // The cache must start empty, because the count below is a total and would include sets loaded
    // earlier.
    ASSERT_EQ(CharResourceCache::Get().GetSetCount(), 0u);
    RunGameStep(nullptr, GameStep::kPreloadCharacterResources, 0.0f);
    // Sets 1, 2 and 255 of both genders of the four class lines.
    EXPECT_EQ(CharResourceCache::Get().GetSetCount(), 4u * 2u * 3u);
    EXPECT_TRUE(kPassed.empty());
    // Takes out the recorder, which refers to the local kPassed, before the test returns.
    GetGameSeams() = GameSeams();
}
}  // namespace character_data_block_tests

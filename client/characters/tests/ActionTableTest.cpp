// Action files (whole-file checks, terminated fields, lookups by id, sequence name and action name
// with the weapon mask), the text keys of a bound record, and the action manager's release of
// effects and sounds as a real sequence of the sample body plays.
#include "client/characters/action/ActionMgr.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/model/CharTableRows.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace actiontable
{
using namespace sample_char;

// Builds a record that plays nothing by itself: the sequence takes the action's name, and every
// effect and sound slot gets "-", which GetEffect and GetSound report as null. A test then fills
// just the slots it wants to see. The default mask -1 has all bits set, so any weapon bit fits it.
ActionRecord Record(const char* pcAction, int32_t iId, int32_t iMask = -1)
{
    ActionRecord k;
    std::strcpy(k.acAction, pcAction);
    std::strcpy(k.acSequence, pcAction);
    k.iSequenceId = iId;
    k.iWeaponMask = iMask;
    for (auto& ac : k.aacEffects)
        std::strcpy(ac, "-");
    for (auto& ac : k.aacSounds)
        std::strcpy(ac, "-");
    return k;
}

TEST(ActionFileTest, RecordsRoundTripThroughTheWriterAtTheirOffsets)
{
    // The values are picked to expose a wrong width or sign. -7 needs a signed effect value, and
    // 4000000000 is above the signed 32-bit limit of 2147483647, so the sound time has to be read
    // as unsigned.
    ActionRecord k = Record("Attack01", 301010, 3);
    k.usTextKeyCheck = 0x1234;
    std::strcpy(k.acSequence, "&Attack_Seq");
    std::strcpy(k.aacEffects[1], "*Eff_Burst");
    k.aiEffectAttach[1] = 13;
    k.aiEffectTimeMs[1] = 250;
    k.aiEffectValue[1] = -7;
    std::strcpy(k.aacSounds[0], "Swing");
    k.aiSoundAttach[0] = 10;
    k.auiSoundTimeMs[0] = 4000000000u;
    k.uiRandomSound = 1;
    const std::vector<uint8_t> kBytes = ActionTable::Write({Record("Stand", 101010), k});
    // A file is a 32-bit count followed by records of 352 bytes with no padding, here 4 + 704 =
    // 708 bytes.
    ASSERT_EQ(kBytes.size(), 4u + 2u * 352u);
    // Spot checks of the layout, computed by hand: record 1 starts at 356.
    EXPECT_EQ(kBytes[0], 2);
    // Numbers are stored low byte first, so 0x1234 starts with 0x34, and the id 301010 puts 0xD2
    // at its offset 108.
    EXPECT_EQ(kBytes[356 + 0], 0x34);
    EXPECT_EQ(kBytes[356 + 2], '&');
    EXPECT_EQ(kBytes[356 + 108], 0xD2);  // 301010 = 0x497D2
    EXPECT_EQ(kBytes[356 + 149], '*');  // effect 1
    EXPECT_EQ(kBytes[356 + 348], 1);      // random sound
    std::unique_ptr<ActionTable> spTable = ActionTable::Parse(kBytes, "Fighter-M");
    ASSERT_TRUE(spTable);
    ASSERT_EQ(spTable->GetCount(), 2u);
    const ActionRecord& r = spTable->GetRecord(1);
    EXPECT_EQ(r.usTextKeyCheck, 0x1234);
    EXPECT_STREQ(r.acSequence, "&Attack_Seq");
    // The leading '&' stays in the stored sequence name, so code that looks a sequence up by this
    // field has to reckon with it.
    EXPECT_TRUE(r.ReturnsToIdle());
    EXPECT_STREQ(r.acAction, "Attack01");
    EXPECT_EQ(r.iWeaponMask, 3);
    EXPECT_EQ(r.iSequenceId, 301010);
    EXPECT_EQ(r.GetEffect(0), nullptr) << "\"-\" is none";
    EXPECT_STREQ(r.GetEffect(1), "*Eff_Burst");
    EXPECT_EQ(r.aiEffectAttach[1], 13);
    EXPECT_EQ(r.aiEffectTimeMs[1], 250);
    EXPECT_EQ(r.aiEffectValue[1], -7);
    EXPECT_STREQ(r.GetSound(0), "Swing");
    EXPECT_EQ(r.aiSoundAttach[0], 10);
    EXPECT_EQ(r.auiSoundTimeMs[0], 4000000000u);
    EXPECT_EQ(r.uiRandomSound, 1u);
    EXPECT_EQ(r.GetEffect(3), nullptr);
    // An index past the slots must answer null. A third sound of 33 bytes, counted from offset
    // 264, would end at 363, beyond the 352 bytes of the record.
    EXPECT_EQ(r.GetSound(2), nullptr);
    // The record also keeps its file bytes unchanged in aucRaw, next to the decoded fields. Code
    // may therefore read a value by its file offset, and parsing must not alter this copy.
    EXPECT_EQ(std::memcmp(r.aucRaw.data(), kBytes.data() + 356, 352), 0);
    EXPECT_EQ(spTable->GetBaseName(), "Fighter-M");
}

TEST(ActionFileTest, AFileWhoseSizeIsNotTheCountsRecordsIsRefused)
{
    // Two records make 708 bytes, and the broken cases are cut, extended or recounted from these.
    // The size must match the count exactly: a count of 3 would need 4 + 3 * 352 = 1060 bytes.
    const std::vector<uint8_t> kGood = ActionTable::Write({Record("Stand", 101010), Record("Walk", 201010)});
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kBytes;
        bool bAccepted;
    } akCases[] = {
        {"two whole records", kGood, true},
        {"empty file", {}, false},
        {"count only, 0", {0, 0, 0, 0}, true},
        {"short count", {2, 0, 0}, false},
        {"one byte short", std::vector<uint8_t>(kGood.begin(), kGood.end() - 1), false},
        {"one byte over", [&] { auto k = kGood; k.push_back(0); return k; }(), false},
        {"over-counted", [&] { auto k = kGood; k[0] = 3; return k; }(), false},
        {"huge count", [&] { auto k = kGood; k[3] = 0xFF; return k; }(), false},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        // A count of 0 with nothing after it is a valid empty table, so a non-null result does not
        // promise a first record. The huge count is 0xFF000002, which would need about 1.5 TB of
        // records and must fail on the size check.
        EXPECT_EQ(ActionTable::Parse(k.kBytes, "x") != nullptr, k.bAccepted);
    }
}

TEST(ActionFileTest, FullFieldsAreCutAndTerminated)
{
    // The offsets below are counted within the record, and the extra 4 skips the file's count. The
    // action name fills bytes 35 to 67, so the next field begins at 68.
    std::vector<uint8_t> kBytes = ActionTable::Write({Record("Stand", 101010)});
    // Fill the action name (33 bytes at 35) and the first sound (33 at 264) without a zero.
    std::memset(kBytes.data() + 4 + 35, 'A', 33);
    std::memset(kBytes.data() + 4 + 264, 'S', 33);
    std::unique_ptr<ActionTable> spTable = ActionTable::Parse(kBytes, "x");
    ASSERT_TRUE(spTable);
    // The last of the 33 bytes is given up for the terminator, which leaves 32 letters. Without
    // it, strlen and every comparison of names would run on into the following field.
    EXPECT_EQ(std::strlen(spTable->GetRecord(0).acAction), 32u);
    EXPECT_EQ(std::strlen(spTable->GetRecord(0).aacSounds[0]), 32u);
    EXPECT_EQ(spTable->GetRecord(0).iWeaponMask, -1) << "the next field is still read from its own offset";
}

TEST(ActionFileTest, LookupsByIdSequenceNameAndActionNameWithTheWeaponMask)
{
    // The order of the records matters. A sword's bit 1 fits both mask 3 and mask -1, and the
    // lookup has to return the earlier record, 301010. The spelling "SWING" checks that action
    // names are compared without regard to case.
    std::unique_ptr<ActionTable> spTable = ActionTable::Parse(
        ActionTable::Write({Record("Swing", 301000, 0), Record("Swing", 301010, 3), Record("SWING", 301020, -1),
                            Record("Gather", 600000, 2048)}),
        "x");
    ASSERT_TRUE(spTable);
    EXPECT_EQ(spTable->FindById(301010)->iSequenceId, 301010);
    EXPECT_EQ(spTable->FindById(1), nullptr);
    EXPECT_NE(spTable->FindBySequenceName("Swing"), nullptr);
    EXPECT_EQ(spTable->FindBySequenceName("swing"), nullptr) << "sequence names are exact";

    // The kind and the two-handed flag together give the weapon bit: 1 for the sword, 2 for the
    // two-handed sword, 16 for the bow. Mask 3 covers the first two, while 3 & 16 is 0, so the bow
    // passes on to the record with mask -1.
    CharItemInfo kSword;
    kSword.uiWeaponType = 1;
    CharItemInfo kTwoHandSword = kSword;
    kTwoHandSword.ucTwoHanded = 1;
    CharItemInfo kBow;
    kBow.uiWeaponType = 10;
    kBow.ucTwoHanded = 1;
    CharItemInfo kHoe;
    kHoe.uiWeaponType = 15;
    std::strcpy(kHoe.acName, "hoe");
    struct Case
    {
        const char* pcName;
        const char* pcAction;
        const CharItemInfo* pkWeapon;
        bool bUseMask;
        int32_t iExpected;
    } akCases[] = {
        {"no weapon bits: mask 0", "swing", nullptr, true, 301000},
        {"sword: mask 3", "Swing", &kSword, true, 301010},
        {"two-handed sword: mask 3", "Swing", &kTwoHandSword, true, 301010},
        {"bow: only the any-weapon record", "Swing", &kBow, true, 301020},
        {"without the mask the first name", "sWiNg", &kBow, false, 301000},
        {"hoe by its name", "Gather", &kHoe, true, 600000},
        {"bow is no hoe", "Gather", &kBow, true, -2},
        {"unknown name", "Jump", nullptr, true, -2},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        const ActionRecord* pkFound = spTable->FindAction(k.pcAction, k.pkWeapon, k.bUseMask);
        // -2 stands for a null result, as no record here has that id. The bow asking for "Gather"
        // must end there: the name exists, but 2048 & 16 is 0, and the lookup does not fall back
        // to a match by name alone.
        EXPECT_EQ(pkFound ? pkFound->iSequenceId : -2, k.iExpected);
    }
}

TEST(ActionFileTest, WeaponBitsByKindAndFlag)
{
    // The flag can change the bit or remove it: kind 1 gives 1 or 2, kind 2 needs the flag, and
    // kind 5 loses its bit with it. Kind 15 goes by the item's name instead, so "AXE" gives 1024
    // and "Pick" 512. A pair without a bit gives 0, the same as no weapon.
    struct Case
    {
        uint32_t uiKind;
        uint8_t ucFlag;
        const char* pcName;
        uint32_t uiBits;
    } akCases[] = {{1, 0, "", 1},       {1, 1, "", 2},     {2, 0, "", 0},        {2, 1, "", 8},    {3, 1, "", 128},
                   {4, 1, "", 4},       {5, 0, "", 64},    {5, 1, "", 0},        {10, 1, "", 16},  {11, 1, "", 256},
                   {13, 0, "", 32},     {15, 0, "AXE", 1024}, {15, 1, "Pick", 512}, {16, 0, "", 65536}, {7, 1, "", 0}};
    for (const Case& k : akCases)
    {
        CharItemInfo kRow;
        kRow.uiWeaponType = k.uiKind;
        kRow.ucTwoHanded = k.ucFlag;
        std::strcpy(kRow.acName, k.pcName);
        EXPECT_EQ(GetWeaponBits(&kRow), k.uiBits) << k.uiKind << "/" << int(k.ucFlag);
    }
    EXPECT_EQ(GetWeaponBits(nullptr), 0u);
}

// ---- The action manager --------------------------------------------------------------------

class ActionMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        ActionEventHooks& kHooks = GetActionEventHooks();
        m_kSavedHooks = kHooks;
        // Each call is noted as a letter, the slot and the name, such as "E0Eff_Burst", so one
        // list shows both what fired and in which order. The name is appended unchecked, so the
        // hooks rely on being called for filled slots: an empty one would give a null string.
        kHooks.kPlayEffect = [this](const ActionRecord& kRecord, uint32_t uiIndex, Char&, Char*, bool) {
            m_kEvents.push_back(std::string("E") + std::to_string(uiIndex) + kRecord.GetEffect(uiIndex));
        };
        kHooks.kPlaySound = [this](const ActionRecord& kRecord, uint32_t uiIndex, Char&, Char*) {
            m_kEvents.push_back(std::string("S") + std::to_string(uiIndex) + kRecord.GetSound(uiIndex));
        };
        // The installed refresh must not run during these tests, which record effects and sounds
        // alone.
        kHooks.kRefreshOscillation = nullptr;
        m_spChar = MakeFighter();
        ASSERT_TRUE(m_spChar);
    }
    // A fighter with the sample body; null without it.
    static std::unique_ptr<Char> MakeFighter()
    {
        // Failure is reported by a null result because the fatal assertions of GoogleTest work
        // only in functions returning void. Callers therefore have to assert the pointer before
        // they use it.
        auto spChar = std::make_unique<Char>();
        const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
        spChar->GetModel().SetBaseAppearance(aucShape);
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, 1, 0);
        if (!spBody)
            return nullptr;
        spChar->SetBody(spBody.get());
        return spChar;
    }
    void TearDown() override
    {
        // The character goes first, while the recording hooks and the event list still exist. The
        // saved hooks must then come back, since the lambdas hold a pointer to this fixture and
        // would outlive it.
        m_spChar.reset();
        GetActionEventHooks() = m_kSavedHooks;
    }
    // Plays the sequence and steps the body and the manager at each time; the events so far.
    void Run(ActionMgr& kMgr, std::initializer_list<float> kTimes)
    {
        for (float fTime : kTimes)
        {
            // The body is stepped before the manager. Update is given no time, so it depends on
            // where the body's sequence stands, and in the reverse order it would work from the
            // previous step. The times are absolute seconds and must rise, and the manager passed
            // in has to be this character's own.
            m_spChar->AdvanceBody(fTime);
            kMgr.Update(nullptr);
        }
    }

    // Declared first and so destroyed last: the sample data outlives the character built from it.
    SampleCharacterScope m_kScope;
    ActionEventHooks m_kSavedHooks;
    std::unique_ptr<Char> m_spChar;
    std::vector<std::string> m_kEvents;
};

TEST_F(ActionMgrTest, EachEventFiresOncePerLoopOfALoopingSequence)
{
    // The three events are placed at the start, early and near the end of a loop of about one
    // second: the sound at 0, effect 0 at 0.2 s and effect 2 at 0.95 s. Unused slots keep their
    // "-" and must stay silent.
    ActionRecord kRecord = Record("Stand", kStandSequence);
    std::strcpy(kRecord.aacEffects[0], "Eff_Burst");
    kRecord.aiEffectTimeMs[0] = 200;
    std::strcpy(kRecord.aacEffects[2], "Eff_Arrow");
    kRecord.aiEffectTimeMs[2] = 950;
    std::strcpy(kRecord.aacSounds[1], "Step");
    kRecord.auiSoundTimeMs[1] = 0;
    // The last argument makes the sequence loop; the play-once test passes false and gets a
    // clamped one.
    ASSERT_TRUE(m_spChar->PlaySequence(kStandSequence, false, true));
    ActionMgr& kMgr = m_spChar->GetActionMgr();
    // The manager keeps the pointer and not a copy, so the record must stay alive and in place
    // while it is the current action.
    kMgr.SetAction(&kRecord);
    kMgr.SetActionStartTime(0.0f);
    Run(kMgr, {0.0f, 0.05f});
    EXPECT_EQ(m_kEvents, (std::vector<std::string>{"S1Step"})) << "an event at 0 fires on the first update";
    Run(kMgr, {0.1f, 0.3f, 0.5f, 0.9f});
    EXPECT_EQ(m_kEvents, (std::vector<std::string>{"S1Step", "E0Eff_Burst"}));
    // Into the second loop in one step: the end of the first (0.95) is still released, once.
    Run(kMgr, {1.1f, 1.15f});
    // The step from 0.9 to 1.1 crosses both 0.95 and the loop's start at 1.0, so effect 2 and then
    // the sound are released. The following step to 1.15 crosses nothing and must not repeat them.
    EXPECT_EQ(m_kEvents, (std::vector<std::string>{"S1Step", "E0Eff_Burst", "E2Eff_Arrow", "S1Step"}));
    // Into the third loop past 0.2 in one step: effects of a step go before its sounds.
    Run(kMgr, {1.3f, 1.6f, 1.99f, 2.3f, 2.31f});
    // The step from 1.99 to 2.3 crosses the sound at 2.0 and effect 0 at 2.2. The effect is still
    // listed first, so events within one step are not sorted by their times.
    EXPECT_EQ(m_kEvents, (std::vector<std::string>{"S1Step", "E0Eff_Burst", "E2Eff_Arrow", "S1Step", "E0Eff_Burst",
                                                   "E2Eff_Arrow", "E0Eff_Burst", "S1Step"}));
}

TEST_F(ActionMgrTest, APlayOnceSequenceNeverFiresEventsBeyondItsEnd)
{
    ActionRecord kRecord = Record("Attack", kAttackSequence);
    std::strcpy(kRecord.aacEffects[0], "Eff_Burst");
    kRecord.aiEffectTimeMs[0] = 400;
    std::strcpy(kRecord.aacEffects[1], "Eff_Arrow");
    kRecord.aiEffectTimeMs[1] = 600;  // the attack lasts 0.5 s
    ASSERT_TRUE(m_spChar->PlaySequence(kAttackSequence, false, false));
    EXPECT_EQ(m_spChar->GetSequence(kAttackSequence)->GetCycleType(), NiControllerSequence::CLAMP);
    ActionMgr& kMgr = m_spChar->GetActionMgr();
    kMgr.SetAction(&kRecord);
    kMgr.SetActionStartTime(0.0f);
    // Effect 0 at 0.4 s is crossed by the step to 0.45. After that the clamped sequence stays at
    // 0.5 s, so later updates neither reach 0.6 s nor release effect 0 again, even at 3.0.
    Run(kMgr, {0.0f, 0.2f, 0.45f, 0.7f, 1.0f, 3.0f});
    EXPECT_EQ(m_kEvents, (std::vector<std::string>{"E0Eff_Burst"}));
}

TEST_F(ActionMgrTest, ARandomSoundRecordPlaysEitherNameByTheDraw)
{
    // Odd draws take the first name, even ones the second, whichever event fires.
    const struct
    {
        const char* pcName;
        uint32_t uiRandom;
        std::vector<int> kDraws;
        std::vector<std::string> kPlayed;
    } akCases[] = {
        {"fixed names", 0, {}, {"S0Hum", "S1Clang"}},
        {"even then odd", 1, {2, 7}, {"S1Clang", "S0Hum"}},
        {"odd twice", 1, {3, 5}, {"S0Hum", "S0Hum"}},
    };
    float fStart = 0.0f;
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        // The cases start at 10, 20 and 30 seconds, so time does not run backwards between them.
        // The action's start time has to be the same value as the first step, because event times
        // count from it.
        fStart += 10.0f;
        ResetCharWorldHooks();
        // The list is shared with the hook because the hook stays installed after this scope and
        // uses up one draw per call. An empty list draws 0, which is even and would pick "Clang"
        // first, so the fixed case also shows that its names ignore the draw.
        auto spDraws = std::make_shared<std::vector<int>>(kCase.kDraws);
        GetCharWorldHooks().kRandom = [spDraws] {
            const int iDraw = spDraws->empty() ? 0 : spDraws->front();
            if (!spDraws->empty())
                spDraws->erase(spDraws->begin());
            return iDraw;
        };
        m_spChar = MakeFighter();
        ASSERT_TRUE(m_spChar);
        ActionRecord kRecord = Record("Attack", kAttackSequence);
        std::strcpy(kRecord.aacSounds[0], "Hum");
        kRecord.auiSoundTimeMs[0] = 0;
        std::strcpy(kRecord.aacSounds[1], "Clang");
        kRecord.auiSoundTimeMs[1] = 200;
        kRecord.uiRandomSound = kCase.uiRandom;
        ASSERT_TRUE(m_spChar->PlaySequence(kAttackSequence, false, false));
        ActionMgr& kMgr = m_spChar->GetActionMgr();
        kMgr.SetAction(&kRecord);
        kMgr.SetActionStartTime(fStart);
        m_kEvents.clear();
        Run(kMgr, {fStart, fStart + 0.1f, fStart + 0.3f, fStart + 0.45f});
        // With draws 2 and 7, the event at 0 ms gets an even number and plays "Clang", and the one
        // at 200 ms gets an odd number and plays "Hum". The hook receives the index of the drawn
        // name, not that of the event that came due.
        EXPECT_EQ(m_kEvents, kCase.kPlayed);
        // The record ends with this pass while the character lives on into the next one, so the
        // manager must let go of it here.
        kMgr.SetAction(nullptr);
    }
    // TearDown restores just the action hooks, so the random hook has to be removed here.
    ResetCharWorldHooks();
}

TEST_F(ActionMgrTest, ARangedMonsterShowsItsProjectileInsteadOfEffectZero)
{
    // A view row of the Mossling that attacks by projectile (32-bit 1 at byte 98).
    DataTableWriter kWriter(MobViewInfoTable::kLayoutId);
    // The id takes 2 bytes and the zeros 96, which brings the flag to byte 98. With its 4 bytes
    // and the closing 84 the row is 186 bytes long, so a change to the row's layout has to be
    // followed here.
    ASSERT_TRUE(kWriter.AddRow(TableRowBuilder().PutU16(kMonster).PutZeros(96).PutU32(1).PutZeros(84)));
    const std::string kFile = m_kScope.Data() + "RangedMobView.qzt";
    ASSERT_TRUE(kWriter.WriteFile(kFile.c_str()));
    ActionRecord kRecord = Record("Attack", kAttackSequence);
    std::strcpy(kRecord.aacEffects[0], "Eff_Burst");
    kRecord.aiEffectTimeMs[0] = 0;
    std::strcpy(kRecord.aacEffects[1], "Eff_Arrow");
    kRecord.aiEffectTimeMs[1] = 0;
    float fStart = 0.0f;
    for (const bool bRanged : {false, true})
    {
        SCOPED_TRACE(bRanged ? "ranged" : "in melee");
        fStart += 10.0f;
        DataFileChecksums::GetInstance().Reset();
        // The table is replaced before SetMobRows, so that the character picks up the new row. The
        // first pass uses the sample row, which is not ranged, and therefore has to come first.
        if (bRanged)
            ASSERT_TRUE(MobViewInfoTable::Load(kFile.c_str()));
        m_spChar = MakeFighter();
        ASSERT_TRUE(m_spChar);
        ASSERT_TRUE(m_spChar->PlaySequence(kAttackSequence, false, false));
        // The fighter's body attacking for the monster's rows.
        m_spChar->SetMobRows(kMonster);
        ASSERT_NE(m_spChar->GetMobRow(), nullptr);
        ASSERT_EQ(m_spChar->GetMobRow()->bRanged, bRanged);
        ActionMgr& kMgr = m_spChar->GetActionMgr();
        kMgr.SetAction(&kRecord);
        kMgr.SetActionStartTime(fStart);
        m_kEvents.clear();
        Run(kMgr, {fStart, fStart + 0.1f});
        // Both effects are due at 0 ms, so timing cannot explain the difference. A ranged attacker
        // loses slot 0 alone, and slot 1 plays as usual.
        const std::vector<std::string> kExpected =
            bRanged ? std::vector<std::string>{"E1Eff_Arrow"} : std::vector<std::string>{"E0Eff_Burst", "E1Eff_Arrow"};
        EXPECT_EQ(m_kEvents, kExpected);
        kMgr.SetAction(nullptr);
    }
    // The ranged row would otherwise remain in the shared table and change what later tests see.
    ASSERT_TRUE(m_kScope.LoadTables());
}

TEST_F(ActionMgrTest, NothingWithoutADirectorAnActionOrAPlayingSequence)
{
    ActionRecord kRecord = Record("Stand", kStandSequence);
    kRecord.aiEffectTimeMs[0] = 0;
    std::strcpy(kRecord.aacEffects[0], "Eff_Burst");
    // This manager has a record but no character, so Update must return quietly and the start time
    // must stay at 0 although 1.0 was given.
    ActionMgr kLoose;
    kLoose.SetAction(&kRecord);
    kLoose.Update(nullptr);
    kLoose.SetActionStartTime(1.0f);
    EXPECT_EQ(kLoose.GetStartTime(), 0.0f) << "without an owner only the log line";
    ActionMgr& kMgr = m_spChar->GetActionMgr();
    kMgr.SetAction(&kRecord);
    Run(kMgr, {0.0f, 0.5f});
    EXPECT_TRUE(m_kEvents.empty()) << "the stand sequence was never started";
    EXPECT_EQ(kMgr.GetLastAttackAction(), nullptr);
    const ActionRecord kAttack = Record("Attack", 301000);
    kMgr.SetAction(&kAttack);
    // The last attack is compared by address: the manager remembers the record passed in, here
    // 301000 from group 300000. Setting the stand record afterwards changes the current action but
    // leaves this pointer as it was.
    EXPECT_EQ(kMgr.GetLastAttackAction(), &kAttack);
    kMgr.SetAction(&kRecord);
    EXPECT_EQ(kMgr.GetLastAttackAction(), &kAttack) << "only group 300000 records are attacks";
}

TEST_F(ActionMgrTest, TextKeysNeedTheBoundRecordsCheckAndAnIndexItHas)
{
    ActionRecord kRecord = Record("Stand", kStandSequence);
    // The check character is the hexadecimal digit of those low bits: 10 + 11 + 12 + 13 = 46 is
    // 0x2E, and its last digit is 'e'.
    kRecord.usTextKeyCheck = 0xABCD;  // a + b + c + d = 46 -> low four bits 14 -> 'e'
    std::strcpy(kRecord.aacEffects[1], "Eff_Burst");
    std::strcpy(kRecord.aacSounds[0], "Swing");
    ASSERT_EQ(kRecord.GetTextKeyCheckChar(), 'e');
    ActionMgr& kMgr = m_spChar->GetActionMgr();
    EXPECT_FALSE(kMgr.OnTextKey("!eE1")) << "no bound record";
    // Binding and setting the action are separate steps, and a key needs both to name the same
    // record. This keeps the keys of a sequence from firing for a different action.
    kMgr.BindTextKeys(&kRecord);
    EXPECT_FALSE(kMgr.OnTextKey("!eE1")) << "bound but not the current action";
    kMgr.SetAction(&kRecord);
    // A key is exactly four characters: '!', the check character in lower case, 'E' or 'S', and
    // one digit for the slot. "!eE0" is well formed but fails because slot 0 holds "-", and
    // "!eE1x" fails on its length.
    struct Case
    {
        const char* pcKey;
        bool bPlayed;
    } akCases[] = {{"!eE1", true}, {"!eS0", true}, {"!EE1", false}, {"!dE1", false}, {"!eE0", false},
                   {"!eE3", false}, {"!eS2", false}, {"!eS9", false}, {"!eX1", false}, {"!eE", false},
                   {"!eE1x", false}, {"!eS00", false}, {"eE1!", false}, {"", false}, {nullptr, false}};
    for (const Case& k : akCases)
        EXPECT_EQ(kMgr.OnTextKey(k.pcKey), k.bPlayed) << (k.pcKey ? k.pcKey : "null");
    // Update is not called in this test, so both events come straight from the keys, without
    // waiting for the times in the record. The refused keys leave nothing in the list.
    EXPECT_EQ(m_kEvents, (std::vector<std::string>{"E1Eff_Burst", "S0Swing"}));
}

TEST_F(ActionMgrTest, SampleFilesLoadForEveryPlayerLineAndTheMonster)
{
    // Player tables have to be loaded up front, while a monster's table is fetched when it is
    // first asked for.
    ASSERT_TRUE(LoadPlayerActionTables());
    for (uint8_t ucClass : {1, 8, 15, 22})
        for (uint8_t ucGender : {0, 1})
            EXPECT_NE(GetPlayerActionTable(ucClass, ucGender), nullptr) << int(ucClass) << "/" << int(ucGender);
    // Classes share a table by line, so class 3 gets the very object of class 1. Class 0 belongs
    // to no line and gives null.
    EXPECT_EQ(GetPlayerActionTable(3, 1), GetPlayerActionTable(1, 1)) << "by class line";
    EXPECT_EQ(GetPlayerActionTable(0, 1), nullptr);
    const ActionTable* pkMob = GetMobActionTable(kMonster);
    ASSERT_NE(pkMob, nullptr);
    EXPECT_EQ(pkMob, GetMobActionTable(kMonster)) << "kept after the first use";
    EXPECT_EQ(pkMob->GetBaseName(), "Mossling");
    EXPECT_EQ(GetMobActionTable(999), nullptr);
    // Releasing drops the player tables too, and asking again does not reload them. Table pointers
    // obtained earlier, such as pkMob, must not be used after this.
    ReleaseActionTables();
    EXPECT_EQ(GetPlayerActionTable(1, 1), nullptr);
}
}  // namespace actiontable

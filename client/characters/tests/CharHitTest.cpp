// Hits over the sample bodies: what a hit record shows and does by its flag bits, the HP applied
// when a record is added, the damage-sound table bounds, the hit queue's speed fitting and
// catching up, hits released at once when nothing can show them, skill groups, death, the damage
// shake and the aim blend.
#include "client/app/application/AppCharacterOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/CharEffectOwner.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/action/ActionMgr.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/SampleEffects.h"
#include "client/world/effect/HitResultEffect.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace charhit
{
using namespace sample_char;

// Handles stay distinct because hits, effects and lookups name characters by handle alone. The
// tests use 4321 as a handle that no character was registered with.
constexpr uint16_t kAttacker = 100;
constexpr uint16_t kVictim = 200;
constexpr uint16_t kBystander = 300;

// Camera-shake rows: key, amplitude, period and decay in hundredths, kind.
std::vector<uint8_t> ShakeRow(uint16_t usKey, uint32_t uiAmplitude, uint32_t uiPeriod, uint32_t uiDecay, uint32_t uiKind)
{
    // The row is built byte by byte, low byte first, so it does not depend on struct padding: the
    // key takes bytes 0 and 1, and the four 32-bit values start at offsets 2, 6, 10 and 14. The
    // amplitude is in hundredths, so 200 here is read back by the tests as 2.0.
    std::vector<uint8_t> kRow(EffectViewInfoRow::kLength, 0);
    kRow[0] = uint8_t(usKey);
    kRow[1] = uint8_t(usKey >> 8);
    const uint32_t auiValues[] = {uiAmplitude, uiPeriod, uiDecay, uiKind};
    for (size_t i = 0; i < 4; ++i)
        for (size_t b = 0; b < 4; ++b)
            kRow[2 + i * 4 + b] = uint8_t(auiValues[i] >> (8 * b));
    return kRow;
}

// Fixture for hits between real characters, without a window or server. SetUp swaps the global
// hooks for lambdas that append to the member lists, Player registers characters with CharMgr,
// Attack builds queue entries, and Step moves every registered character along one shared clock. A
// test usually queues a hit, steps or calls the character directly, then compares the lists with
// what should have been shown.
class CharHitTest : public ::testing::Test
{
protected:
    // The order matters: the scope must be ready before its data folder is used, and the hooks are
    // reset before the recording ones go in, since a later reset would wipe them.
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ResetCombatHooks();
        // A fixed random value makes each choice drawn through this hook the same on every run.
        GetCharWorldHooks().kRandom = [] { return 0; };
        // The ground lies at height 5 everywhere, which is the z the tests give their characters,
        // so standing on the ground does not shift them.
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 5.0f);
            return true;
        };
        CombatHooks& kHooks = GetCombatHooks();
        // These lambdas capture this fixture, so they must not outlive it; TearDown resets the
        // hook tables for that reason.
        kHooks.kShowHit = [this](uint16_t usTarget, uint32_t uiFlags) { m_kShown.emplace_back(usTarget, uiFlags); };
        kHooks.kPlaySound = [this](const char* pcName, const NiPoint3&) { m_kSounds.emplace_back(pcName); };
        kHooks.kCameraShake = [this](uint32_t uiKey) { m_kCameraShakes.push_back(uiKey); };
        // The earlier hook is kept so that TearDown can put it back. Messages are appended, so a
        // test that compares the whole text has to clear the string between steps.
        m_kPreviousDebug = os::SetDebugOutputHook([this](const char* pcText) { m_kDebug += pcText; });
        ASSERT_TRUE(LoadPlayerActionTables());
        // Rows 4 and 5 are the ones the male and female player shakes use. Their different
        // amplitudes, 2.0 and 3.0, let a test tell which row was taken.
        DataTableWriter kShakes(EffectViewInfoTable::kLayoutId);
        for (const std::vector<uint8_t>& kRow : {ShakeRow(4, 200, 10, 500, 0), ShakeRow(5, 300, 10, 500, 0)})
            ASSERT_TRUE(kShakes.AddRow(kRow.data(), kRow.size()));
        // The file stays in the scope's data folder after loading, and the monster test loads it a
        // second time under this name after releasing the table.
        const std::string kPath = m_kScope.Data() + "TestShake.qzt";
        ASSERT_TRUE(kShakes.WriteFile(kPath.c_str()));
        ASSERT_TRUE(EffectViewInfoTable::Load(kPath.c_str()));
    }
    void TearDown() override
    {
        // Characters go first, while the tables and hooks they were used with are still in place.
        // The tables are process-wide, so without the releases the next test would start with this
        // one's rows.
        CharMgr::Get().Reset();
        EffectViewInfoTable::Release();
        DamageSoundInfoTable::Release();
        ReleaseActionTables();
        ResetCombatHooks();
        ResetCharWorldHooks();
        os::SetDebugOutputHook(m_kPreviousDebug);
    }
    // A registered player of the class and gender with the sample body, standing, at 100 HP.
    Char* Player(uint16_t usHandle, uint8_t ucClass, uint8_t ucGender, const NiPoint3& kAt)
    {
        // Until Register is called the character belongs to this function, which is why the early
        // return deletes it. After registration no test deletes it, and CharMgr::Reset clears it
        // away.
        auto* pkChar = new Char();
        // The first shape byte packs bit 0 set, the class from bit 2 upward and gender 1 in bit 7.
        // Class 1 with gender 1 gives 1 | 4 | 0x80 = 0x85, and with gender 0 it gives 0x05.
        const uint8_t aucShape[4] = {uint8_t(1 | (ucClass << 2) | (ucGender == 1 ? 0x80 : 0)), 0, 0, 0};
        pkChar->GetModel().SetBaseAppearance(aucShape);
        pkChar->SetHandle(usHandle);
        // A missing sample body yields null, so callers assert the returned pointer before using
        // it.
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(ucClass, ucGender, 0);
        if (!spBody)
        {
            delete pkChar;
            return nullptr;
        }
        pkChar->SetBody(spBody.get());
        pkChar->SetAlwaysInView(true);
        pkChar->SetSpawned(true);
        pkChar->PlaceAt(kAt, NiPoint3(0, 1, 0));
        pkChar->SetMaxHp(100);
        pkChar->SetHp(100);
        CharMgr::Get().Register(pkChar, false);
        // One frame at the fixture's clock gives the character a frame time before it goes idle.
        // Tests start from this state: sequence group 100000, and GetFrameTime as the base for
        // attack start times.
        StepFrame(*pkChar, m_fTime);
        pkChar->ReturnToIdle();
        return pkChar;
    }
    // The characters receive the absolute time, not the step, and all get the same value, so
    // attacker and victim cannot drift apart. The default of 0.02 s is fine enough for a 0.5 s
    // attack to pass through its blow over several frames.
    void Step(float fSeconds = 0.02f)
    {
        m_fTime += fSeconds;
        for (Char* pkChar : CharMgr::Get().GetChars())
            StepFrame(*pkChar, m_fTime);
    }
    // The group comes back through the out parameter, and -1 remains if none is written. In these
    // tests 100000 is standing, 200000 moving, 300000 attacking, 400000 the hit reaction and
    // 500000 death.
    static int32_t GroupOf(const Char& kChar)
    {
        int32_t iGroup = -1;
        kChar.GetSequenceId(false, &iGroup, nullptr);
        return iGroup;
    }
    // Builds one queue entry that should strike fDelay seconds after fStart. Target 0xFFFF stands
    // for an attack whose hits have not arrived: no record is added and bHasHits is not set.
    static std::unique_ptr<AttackEntry> Attack(uint16_t usTarget, uint32_t uiFlags, float fStart, float fDelay)
    {
        auto spEntry = std::make_unique<AttackEntry>();
        spEntry->fStartTime = fStart;
        spEntry->fDelay = fDelay;
        if (usTarget != 0xFFFF)
        {
            // The record goes straight into the list instead of through DamageEventQueue::Add, so
            // queueing it does not apply HP the way Add does. What the test sees afterwards comes
            // from the record being shown.
            spEntry->kHits.Records().push_back(HitRecord{1, uiFlags, usTarget, 50, kNoHpSequence});
            spEntry->bHasHits = true;
        }
        return spEntry;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    SampleCharacterScope m_kScope;
    // The clock only moves in Step. Player uses it for a character's first frame, so one created
    // late in a test starts at the same time as the rest.
    float m_fTime = 1.0f;
    // Target handle and flags in the order shown. The flags are those passed to the hook, after
    // the display bits have been masked, so a killing hit of 31 appears here as plain 31.
    std::vector<std::pair<uint16_t, uint32_t>> m_kShown;
    std::vector<std::string> m_kSounds;
    std::vector<uint32_t> m_kCameraShakes;
    std::string m_kDebug;
    os::DebugOutputHook m_kPreviousDebug;
};

// Runs one record per case through Apply and checks three separate results: the flags shown,
// whether the target shakes and whether it dies. They are listed apart because they do not go
// together: bit 28 shows twice without a shake, and a killing hit on a dying target shows and
// kills but does not shake.
TEST_F(CharHitTest, AHitRecordShowsShakesAndKillsByItsFlagBits)
{
    using namespace hit_flag;
    const struct
    {
        const char* pcName;
        uint32_t uiFlags;
        bool bTargetDying;
        std::vector<uint32_t> kShown;
        bool bShaken;
        bool bDead;
    } akCases[] = {
        {"plain damage", 25, false, {25}, true, false},
        {"no damage taken: nothing shown", kNoDamage | 25, false, {}, false, false},
        {"no damage with a hit text", kNoDamage | kText24 | 25, false, {(kNoDamage | kText24 | 25) & kDisplayMask}, false, false},
        {"bit 26 stops the death", kNoDamage | kText24 | kKilled, false, {(kNoDamage | kText24 | kKilled) & kDisplayMask}, false, false},
        {"bit 27 is left out of the display", kHidden27 | 7, false, {7}, true, false},
        {"bit 28: shown twice, no shake", kDisplay28 | 9, false, {kDisplay28 | 9, kDisplay28 | 9}, false, false},
        {"bit 29: a text, no shake", kText29 | 3, false, {kText29 | 3}, false, false},
        {"killing hit", kKilled | 40, false, {40}, true, true},
        {"killing hit on a dying target still shows", kKilled | 40, true, {40}, false, true},
        {"an ordinary hit on a dying target shows nothing", 40, true, {}, false, false},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        // Death and shake stay on a character, so each case needs a fresh pair; the shown list is
        // emptied for the same reason.
        CharMgr::Get().Reset();
        m_kShown.clear();
        Char* pkAttacker = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
        Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
        ASSERT_TRUE(pkAttacker && pkVictim);
        // This plays the death animation group without killing. The last case relies on the
        // difference: its target is in group 500000, yet its act mode is not 3 afterwards.
        if (kCase.bTargetDying)
            pkVictim->PlayGroup500000();
        // With kNoHpSequence the record carries no HP value, so a death in these cases comes from
        // the flag bits and not from the 0 in the HP field.
        const HitRecord kRecord{1, kCase.uiFlags, kVictim, 0, kNoHpSequence};
        kRecord.Apply(pkAttacker);
        std::vector<uint32_t> kShown;
        for (const auto& [usTarget, uiFlags] : m_kShown)
        {
            EXPECT_EQ(usTarget, kVictim);
            kShown.push_back(uiFlags);
        }
        EXPECT_EQ(kShown, kCase.kShown);
        EXPECT_EQ(!pkVictim->GetShake().IsIdle(), kCase.bShaken);
        // Act mode 3 is the dead state. It is checked instead of the animation group, which the
        // dying cases have set beforehand.
        EXPECT_EQ(pkVictim->GetActMode() == 3, kCase.bDead);
    }
}

// Covers both missing ends: no attacker with a valid target, then a valid attacker with an unknown
// target handle. In the second call the victim serves as the attacker, so a wrongly chosen target
// would show up in its shake.
TEST_F(CharHitTest, AHitWithoutAttackerOrTargetIsDroppedQuietly)
{
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkVictim);
    HitRecord{1, 30, kVictim, 0, kNoHpSequence}.Apply(nullptr);
    HitRecord{1, 30, 4321, 0, kNoHpSequence}.Apply(pkVictim);
    EXPECT_TRUE(m_kShown.empty());
    EXPECT_TRUE(pkVictim->GetShake().IsIdle());
}

// Traces the HP through four calls to Add, whose arguments include flags, target, HP sequence
// number and HP. The 60 is skipped because of bit 29, sequence 2 sets 80, and sequence 1 is older
// than 2, so its 10 is dropped. Each call still stores its record, hence the count of 4.
TEST_F(CharHitTest, AddingARecordAppliesTheHpUnlessBit29AndFeedsTheTargetWindow)
{
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkVictim);
    DamageEventQueue kHits;
    EXPECT_EQ(kHits.Add(hit_flag::kText29 | 5, kVictim, 1, 60, 1), 1);
    EXPECT_EQ(pkVictim->GetHp(), 100) << "bit 29 skips the HP outside tournaments";
    kHits.Add(20, kVictim, 2, 80, 1);
    EXPECT_EQ(pkVictim->GetHp(), 80);
    kHits.Add(20, kVictim, 1, 10, 1);
    EXPECT_EQ(pkVictim->GetHp(), 80) << "an older HP sequence number is ignored";
    kHits.Add(20, 4321, 3, 10, 1);
    EXPECT_EQ(kHits.GetCount(), 4u) << "a record for an absent character is kept but changes nothing";
    // No main character exists in this test, so no one has the victim selected and the window
    // value keeps its 0.
    EXPECT_EQ(pkVictim->GetTotHp(), 0) << "nobody follows the victim in the target window";
}

// The same Add call feeds two places by different rules. The followed target's window value is
// taken even with bit 29, while the character's own HP needs either a hit without that bit or a
// running tournament.
TEST_F(CharHitTest, TheFollowedTargetsWindowValueAndTheTournamentTestsTakeTheHp)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    ASSERT_NE(g_PKMAINCHAR, nullptr);
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkVictim);
    // Following is by handle, so the window value is updated only for records aimed at this one.
    g_PKMAINCHAR->SetTargetInfoHandle(kVictim);
    // The guild tournament with both of its tests holding.
    struct RunningTournament final : CombatTournamentOwner
    {
        int CountHpTests() const override { return 2; }
    } kTournament;
    // The owner is a local object, so the saved one must be back before the test returns. Between
    // the two calls the test uses EXPECT and not ASSERT, because a failed ASSERT would leave the
    // function with the global pointer still aimed at the dead local.
    CombatTournamentOwner* pkSaved = SetCombatTournamentOwner(&kTournament);
    DamageEventQueue kHits;
    kHits.Add(hit_flag::kText29, kVictim, 7, 55, 1);
    EXPECT_EQ(pkVictim->GetTotHp(), 55);
    EXPECT_EQ(pkVictim->GetHp(), 55) << "a running tournament applies the HP even with bit 29";
    kHits.Add(hit_flag::kText29, kVictim, kNoHpSequence, 44, 1);
    EXPECT_EQ(pkVictim->GetHp(), 55) << "no HP value: the tournament application is skipped";
    SetCombatTournamentOwner(pkSaved);
    // Sequence 8 is newer than the 7 applied before, so the age rule would let 33 through; with
    // the tournament gone, bit 29 alone holds the HP at 55.
    kHits.Add(hit_flag::kText29, kVictim, 8, 33, 1);
    EXPECT_EQ(pkVictim->GetHp(), 55) << "no tournament: bit 29 keeps the HP";
}

// Builds a table of 16 rows with 11 names of 32 bytes each and looks names up by 1-based attack
// and armour numbers. The cases sit on both sides of each edge: 1 and 16 work for the attack while
// 0 and 17 give null, and 1 and 11 work for the armour while 0 and 12 give null.
TEST_F(CharHitTest, DamageSoundNamesAreReadInsideTheTablesBoundsOnly)
{
    DataTableWriter kWriter(DamageSoundInfoTable::kLayoutId);
    for (int iRow = 1; iRow <= 16; ++iRow)
    {
        std::vector<uint8_t> kRow(11 * 32, 0);
        for (int iColumn = 1; iColumn <= 11; ++iColumn)
        {
            // A lone dash in the table means no sound, so the lookup for 2/2 returns null although
            // the field is not empty.
            const std::string kName =
                iRow == 2 && iColumn == 2 ? "-" : "Hit" + std::to_string(iRow) + "_" + std::to_string(iColumn);
            // The row starts zeroed, so copying without the terminator still leaves one behind
            // each short name. Column 11 begins at byte 320 and ends with the row at 352.
            std::memcpy(&kRow[size_t(iColumn - 1) * 32], kName.data(), kName.size());
        }
        // The last name fills its field without a terminator.
        if (iRow == 16)
            std::memset(&kRow[10 * 32], 'Z', 32);
        ASSERT_TRUE(kWriter.AddRow(kRow.data(), kRow.size()));
    }
    const std::string kPath = m_kScope.Data() + "TestDamageSound.qzt";
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(DamageSoundInfoTable::Load(kPath.c_str()));
    const struct
    {
        int32_t iAttack, iArmour;
        const char* pcExpected;
    } akCases[] = {{1, 1, "Hit1_1"}, {16, 1, "Hit16_1"}, {3, 11, "Hit3_11"}, {2, 2, nullptr},
                   {0, 1, nullptr},  {17, 1, nullptr},   {1, 0, nullptr},    {1, 12, nullptr}};
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(std::to_string(kCase.iAttack) + "/" + std::to_string(kCase.iArmour));
        const char* pcName = GetDamageSoundName(kCase.iAttack, kCase.iArmour);
        if (kCase.pcExpected)
            EXPECT_STREQ(pcName, kCase.pcExpected);
        else
            EXPECT_EQ(pcName, nullptr);
    }
    // This is the last field of the last row, so there is no zero inside it and no further name
    // behind it. The lookup has to end the text itself after 32 characters.
    const char* pcFull = GetDamageSoundName(16, 11);
    ASSERT_NE(pcFull, nullptr);
    EXPECT_EQ(std::strlen(pcFull), 32u) << "a full field is cut at its end";
}

// The speed is the attack's length divided by the time left until start plus delay: 0.5 / 0.25 =
// 2.0 and 0.5 / 1.0 = 0.5. When late, the time left is -2.25 + 0.25 = -2 s, raised to 0.1, which
// would give 5.0 and is cut to 3.0. With 100 s left, 0.005 is raised to 0.1.
TEST_F(CharHitTest, TheFirstAttackIsFittedToItsDelayWithinTheSpeedLimits)
{
    // The sample attack lasts 0.5 s.
    const struct
    {
        const char* pcName;
        float fStartBefore;
        float fDelay;
        float fSpeed;
    } akCases[] = {
        {"0.25 s left: twice as fast", 0.0f, 0.25f, 2.0f},
        {"1.0 s left: half speed", 0.0f, 1.0f, 0.5f},
        {"2 s late: remaining 0.1, capped at 3.0", 2.25f, 0.25f, 3.0f},
        {"far away: at least 0.1", 0.0f, 100.0f, 0.1f},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        CharMgr::Get().Reset();
        Char* pkAttacker = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
        Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
        ASSERT_TRUE(pkAttacker && pkVictim);
        // The attack animation has to be playing before the entry is added, so that the fitting
        // works on the 0.5 s sequence and the entry stays queued instead of landing at once.
        pkAttacker->StartAttackOn(pkVictim, 0);
        ASSERT_EQ(GroupOf(*pkAttacker), 300000);
        // Start times are taken from the character's own frame time, since that is the clock the
        // delay is measured against.
        const float fNow = pkAttacker->GetFrameTime();
        pkAttacker->AddAttack(Attack(kVictim, 30, fNow - kCase.fStartBefore, kCase.fDelay));
        ASSERT_EQ(pkAttacker->GetAttackCount(), 1u);
        // Called directly, without a frame, so no time passes and the expected speeds hold
        // exactly. Current and target speed agree because a single attack gets its speed at once,
        // unlike a series, which eases toward it.
        pkAttacker->SyncSpeed();
        EXPECT_NEAR(pkAttacker->GetCurrentSpeed(), kCase.fSpeed, 1e-4f);
        EXPECT_NEAR(pkAttacker->GetTargetSpeed(), kCase.fSpeed, 1e-4f);
        EXPECT_TRUE(pkAttacker->GetAttacks().front()->bSynced);
        EXPECT_TRUE(m_kShown.empty()) << "nothing lands before the blow";
    }
}

// The server's attack index chooses the swing only with a weapon in hand: a bare-handed fighter
// given index 1 (the second swing with a weapon) swings its first attack, which its body has.
TEST_F(CharHitTest, ABareHandedAttackerSwingsItsFirstAttackWhateverTheIndex)
{
    Char* pkAttacker = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkAttacker && pkVictim);
    ASSERT_EQ(pkAttacker->GetWeaponGroupSize(), 4) << "nothing in hand";
    ASSERT_EQ(GroupOf(*pkAttacker), 100000);
    std::unique_ptr<AttackEntry> spEntry = Attack(kVictim, 30, pkAttacker->GetFrameTime(), 0.5f);
    // The entry is changed before it is handed over, as AddAttack takes ownership of the pointer.
    spEntry->iAttackIndex = 1;
    pkAttacker->AddAttack(std::move(spEntry));
    // Nothing has started a swing yet, so it is this call that moves the body from standing to
    // group 300000. Sub-number 1000 then identifies the first attack.
    pkAttacker->SyncSpeed();
    EXPECT_EQ(GroupOf(*pkAttacker), 300000) << "the attack plays";
    EXPECT_EQ(Char::SequenceSubOf(pkAttacker->GetSequenceId(false, nullptr, nullptr)), 1000);
}

// A weapon taken off during an attack is held back; fitting the next attack puts the held change
// on first, even while that attack's hits have not arrived.
TEST_F(CharHitTest, FittingAnAttackAppliesTheEquipmentHeldBackDuringTheLastOne)
{
    Char* pkAttacker = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkAttacker && pkVictim);
    pkAttacker->StartAttackOn(pkVictim, 0);
    ASSERT_EQ(GroupOf(*pkAttacker), 300000);
    // The change is not made while the attack plays; it is counted in uiPending until something
    // applies it.
    pkAttacker->UnequipKind(12);
    ASSERT_EQ(pkAttacker->GetHoldSetB().uiPending, 1u) << "held during the attack";
    // An entry without hits shows that the held change depends on the fitting alone and does not
    // wait for the damage message.
    pkAttacker->AddAttack(Attack(0xFFFF, 0, pkAttacker->GetFrameTime(), 0.5f));
    pkAttacker->SyncSpeed();
    EXPECT_TRUE(pkAttacker->GetAttacks().front()->bSynced);
    EXPECT_EQ(pkAttacker->GetHoldSetB().uiPending, 0u) << "the held change went on";
    EXPECT_EQ(pkAttacker->GetHoldSetB().aucTakeOff[1], 0);
}

// Follows a two-attack series from its first frame to its end. Each frame closes a tenth of the
// gap to 5.0, so the speed goes 1.0, 1.4, 1.76, 2.084. The time scale has to match, otherwise the
// animation and the queue's timing would part.
TEST_F(CharHitTest, TwoQueuedAttacksSpeedTheFirstUpTowardFiveByATenthPerFrame)
{
    Char* pkAttacker = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkAttacker && pkVictim);
    pkAttacker->StartAttackOn(pkVictim, 0);
    const float fNow = pkAttacker->GetFrameTime();
    pkAttacker->AddAttack(Attack(kVictim, 30, fNow, 0.5f));
    // Both entries share a start time, so the second is due while the first is still playing; that
    // is what makes the series catch up. The kill bit also marks this entry as the last.
    pkAttacker->AddAttack(Attack(kVictim, hit_flag::kKilled | 31, fNow, 0.5f));
    ASSERT_EQ(pkAttacker->GetAttackCount(), 2u);
    EXPECT_TRUE(pkAttacker->GetAttacks().back()->bLast) << "the killing blow ends the series";
    // The first frame of a series only resets the speed.
    Step(0.005f);
    EXPECT_FLOAT_EQ(pkAttacker->GetCurrentSpeed(), 1.0f);
    float fExpected = 1.0f;
    // Steps of 5 ms keep these four frames within 0.02 s, well before the first blow, so the speed
    // can be checked while nothing has landed.
    for (int i = 0; i < 3; ++i)
    {
        Step(0.005f);
        fExpected += (5.0f - fExpected) * 0.1f;
        EXPECT_FLOAT_EQ(pkAttacker->GetTargetSpeed(), 5.0f);
        EXPECT_NEAR(pkAttacker->GetCurrentSpeed(), fExpected, 1e-4f);
        EXPECT_NEAR(pkAttacker->GetTimeScale(), fExpected, 1e-4f) << "the animation runs at that speed";
    }
    EXPECT_TRUE(m_kShown.empty());
    // Running on, the first blow lands, then the second, which kills; the series ends.
    for (int i = 0; i < 200 && pkAttacker->HasAttacks(); ++i)
        Step();
    // The loop above is limited to 200 frames, 4 s of clock time, so a series that never ends
    // fails here instead of hanging the test.
    EXPECT_FALSE(pkAttacker->HasAttacks());
    EXPECT_EQ(m_kShown, (std::vector<std::pair<uint16_t, uint32_t>>{{kVictim, 30}, {kVictim, 31}}));
    EXPECT_EQ(pkVictim->GetActMode(), 3);
    // An empty queue must return the time scale to normal, or the next animation would run at the
    // catch-up speed.
    EXPECT_FLOAT_EQ(pkAttacker->GetTimeScale(), 1.0f);
}

// A character in the death group has no swing to wait for, so AddAttack applies the hits itself
// and keeps no entry. The shown list is checked without a single Step in between.
TEST_F(CharHitTest, HitsOfAnAttackerThatCannotShowABlowLandAtOnce)
{
    Char* pkAttacker = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkAttacker && pkVictim);
    pkAttacker->PlayGroup500000();
    pkAttacker->AddAttack(Attack(kVictim, 12, m_fTime, 0.5f));
    EXPECT_FALSE(pkAttacker->HasAttacks());
    EXPECT_EQ(m_kShown, (std::vector<std::pair<uint16_t, uint32_t>>{{kVictim, 12}}));
    // Hits without a queued attack are released at once, too.
    m_kShown.clear();
    DamageEventQueue kHits;
    kHits.Records().push_back(HitRecord{1, 13, kVictim, 0, kNoHpSequence});
    // With no queued attack to attach to, AddHits applies the records directly.
    pkAttacker->AddHits(kHits);
    EXPECT_FALSE(pkAttacker->HasAttacks());
    EXPECT_EQ(m_kShown, (std::vector<std::pair<uint16_t, uint32_t>>{{kVictim, 13}}));
}

// The attack message and the damage message may arrive apart. An attack without hits holds the
// queue, and AddHits gives its records to that waiting entry instead of showing them, so the
// damage still appears with the blow.
TEST_F(CharHitTest, AnAttackWaitingForItsHitsHoldsAndTakesThemFromTheLaterMessage)
{
    Char* pkAttacker = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkAttacker && pkVictim);
    pkAttacker->StartAttackOn(pkVictim, 0);
    pkAttacker->AddAttack(Attack(0xFFFF, 0, pkAttacker->GetFrameTime(), 0.5f));
    Step();
    Step();
    EXPECT_TRUE(pkAttacker->IsWaitingForHits());
    EXPECT_TRUE(m_kShown.empty());
    DamageEventQueue kHits;
    kHits.Records().push_back(HitRecord{1, 21, kVictim, 0, kNoHpSequence});
    pkAttacker->AddHits(kHits);
    // The count staying at 1 shows that the hits joined the waiting attack rather than forming a
    // new entry.
    ASSERT_EQ(pkAttacker->GetAttackCount(), 1u);
    EXPECT_TRUE(pkAttacker->GetAttacks().front()->bHasHits);
    for (int i = 0; i < 200 && m_kShown.empty(); ++i)
        Step();
    EXPECT_EQ(m_kShown, (std::vector<std::pair<uint16_t, uint32_t>>{{kVictim, 21}}));
}

// Skill hits wait in groups found by a key and leave the queue as a whole. Both ways out are
// covered: applying, which here shows nothing, and clearing. Neither may leave a hit pending.
TEST_F(CharHitTest, SkillGroupsAreFoundByKeyAndAppliedOrClearedWhole)
{
    Char* pkAttacker = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
    ASSERT_TRUE(Player(kVictim, 1, 1, NiPoint3(0, 40, 5)));
    auto spGroup = std::make_unique<SkillHitGroup>();
    spGroup->usKey = 77;
    spGroup->kHits.Records().push_back(HitRecord{1, 5, kVictim, 0, kNoHpSequence});
    // Ownership moves to the character, so from here on the group is reached through
    // FindSkillGroup. Pushing null next must leave the queue usable.
    pkAttacker->Push(std::move(spGroup));
    pkAttacker->Push(nullptr);
    EXPECT_TRUE(pkAttacker->IsHitPending());
    EXPECT_TRUE(pkAttacker->HasQueuedSkillGroup());
    ASSERT_NE(pkAttacker->FindSkillGroup(77), nullptr);
    EXPECT_EQ(pkAttacker->FindSkillGroup(77)->GetCount(), 1u);
    EXPECT_EQ(pkAttacker->FindSkillGroup(78), nullptr);
    // A group without an ActiveSkillView row is not applied; clearing drops it unapplied.
    pkAttacker->ApplyPendingSkillShots();
    EXPECT_TRUE(m_kShown.empty());
    // The group is gone even though nothing was shown, so a skill without a view row cannot block
    // the queue.
    EXPECT_FALSE(pkAttacker->HasQueuedSkillGroup());
    auto spOther = std::make_unique<SkillHitGroup>();
    spOther->kHits.Records().push_back(HitRecord{1, 5, kVictim, 0, kNoHpSequence});
    pkAttacker->Push(std::move(spOther));
    pkAttacker->ClearSkillGroups();
    EXPECT_TRUE(pkAttacker->HasNoSkillGroups());
    EXPECT_FALSE(pkAttacker->IsHitPending());
    EXPECT_TRUE(m_kShown.empty());
}

// Dying has to settle everything in progress: queued hits land once, movement stops, HP drops to 0
// and the time scale returns to 1. Losing the hits would leave the victim without damage that was
// already sent.
TEST_F(CharHitTest, DyingLandsThePendingHitsStopsAndPlaysTheDeath)
{
    Char* pkAttacker = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkAttacker && pkVictim);
    pkAttacker->StartAttackOn(pkVictim, 0);
    pkAttacker->AddAttack(Attack(kVictim, 17, pkAttacker->GetFrameTime(), 0.5f));
    // Gives the character a movement, so that the later check for standing still has something to
    // prove.
    pkAttacker->MoveTo(NiPoint3(0, -200, 5));
    pkAttacker->Die();
    EXPECT_EQ(m_kShown, (std::vector<std::pair<uint16_t, uint32_t>>{{kVictim, 17}})) << "flushed, not lost";
    EXPECT_FALSE(pkAttacker->HasAttacks());
    EXPECT_EQ(pkAttacker->GetActMode(), 3);
    EXPECT_EQ(pkAttacker->GetHp(), 0);
    EXPECT_FALSE(pkAttacker->IsMoving());
    EXPECT_EQ(GroupOf(*pkAttacker), 500000);
    EXPECT_FLOAT_EQ(pkAttacker->GetTimeScale(), 1.0f);
}

// Moving replaces the attack animation, so its blow would not come. PlayMoveAnimation therefore
// applies the queued hits first, with no frame in between.
TEST_F(CharHitTest, StartingToMoveLandsTheQueuedHitsAtOnce)
{
    Char* pkAttacker = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkAttacker && pkVictim);
    pkAttacker->StartAttackOn(pkVictim, 0);
    pkAttacker->AddAttack(Attack(kVictim, 17, pkAttacker->GetFrameTime(), 0.5f));
    ASSERT_TRUE(pkAttacker->HasAttacks());
    ASSERT_TRUE(m_kShown.empty());
    pkAttacker->PlayMoveAnimation();
    EXPECT_EQ(m_kShown, (std::vector<std::pair<uint16_t, uint32_t>>{{kVictim, 17}}));
    EXPECT_FALSE(pkAttacker->HasAttacks());
    EXPECT_EQ(GroupOf(*pkAttacker), 200000);
}

// Amplitudes come from the rows written in SetUp: 200 / 100 = 2.0 for male, 300 / 100 = 3.0 for
// female, and a weak male hit takes 2.0 / 4 = 0.5. The reaction plays in all three cases because
// each victim is standing.
TEST_F(CharHitTest, TheDamageShakeTakesTheRowOfTheGenderAQuarterWhenWeakAndPlaysTheReaction)
{
    const struct
    {
        const char* pcName;
        uint8_t ucGender;
        bool bWeak;
        float fAmplitude;
    } akCases[] = {{"male: row 4", 1, false, 2.0f},
                   {"female: row 5", 0, false, 3.0f},
                   {"weak: a quarter", 1, true, 0.5f}};
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        CharMgr::Get().Reset();
        Char* pkVictim = Player(kVictim, 1, kCase.ucGender, NiPoint3(0, 40, 5));
        ASSERT_TRUE(pkVictim);
        ASSERT_EQ(GroupOf(*pkVictim), 100000);
        pkVictim->TryActDamage(0, kCase.bWeak);
        EXPECT_FALSE(pkVictim->GetShake().IsIdle());
        EXPECT_FLOAT_EQ(pkVictim->GetShake().GetAmplitude(), kCase.fAmplitude);
        EXPECT_EQ(GroupOf(*pkVictim), 400000) << "standing: the hit reaction";
    }
    // The shake moves the model holder and dies down.
    Char* pkVictim = CharMgr::Get().FindByHandle(kVictim);
    // The last case's victim is still registered, since the reset runs at the start of a case. The
    // offset is zero again at the end, so whether it moved has to be gathered frame by frame.
    bool bMoved = false;
    for (int i = 0; i < 200; ++i)
    {
        Step(0.01f);
        bMoved = bMoved || pkVictim->GetModelHolder()->GetTranslate().Length() > 0.0f;
    }
    EXPECT_TRUE(bMoved);
    EXPECT_TRUE(pkVictim->GetShake().IsIdle());
    // Compared with exact zero: a finished shake must put the holder back and not leave a small
    // offset behind.
    EXPECT_EQ(pkVictim->GetModelHolder()->GetTranslate().Length(), 0.0f);
}

// The two kinds of character treat missing data differently. A player without a shake row logs and
// does not react, while a monster without a view row logs, skips the shake and still plays its
// reaction.
TEST_F(CharHitTest, AShakeWithoutARowLogsAndAMonsterWithoutViewRowStillReacts)
{
    EffectViewInfoTable::Release();
    Char* pkPlayer = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkPlayer);
    pkPlayer->TryActDamage(0, false);
    // Log texts are compared in full, spelling and line break included, because each one tells
    // which branch of TryActDamage was taken.
    EXPECT_EQ(m_kDebug, "ShakeInfo Faile TryActDamage- with MainChar\n");
    EXPECT_EQ(GroupOf(*pkPlayer), 100000) << "without its row a player does not react";
    // The view table is gone while InitFromMobId runs, so this monster is set up without a view
    // row. The tables are loaded again before AssembleModel, which needs them for the body.
    MobViewInfoTable::Release();
    auto* pkMonster = new Char();
    ASSERT_TRUE(pkMonster->InitFromMobId(kMonster, kBystander));
    CharMgr::Get().Register(pkMonster, false);
    ASSERT_TRUE(m_kScope.LoadTables());
    pkMonster->SetAlwaysInView(true);
    StepFrame(*pkMonster, m_fTime);
    ASSERT_TRUE(pkMonster->AssembleModel(false, 0));
    pkMonster->ReturnToIdle();
    ASSERT_EQ(GroupOf(*pkMonster), 100000);
    // The player's message is still in the buffer and would spoil the comparison of the whole
    // text.
    m_kDebug.clear();
    pkMonster->TryActDamage(0, false);
    EXPECT_EQ(m_kDebug, "ShakeInfo Faile TryActDamage\n");
    EXPECT_TRUE(pkMonster->GetShake().IsIdle());
    EXPECT_EQ(GroupOf(*pkMonster), 400000);
}

// A monster with a view row shakes by its view row's key: a weak hit without that row logs and
// stops (no reaction), a normal one goes without the shake and still reacts. A riding player
// shakes but plays no hit reaction.
TEST_F(CharHitTest, AMonsterShakesByItsViewRowsKeyAndARiderPlaysNoHitReaction)
{
    auto* pkMonster = new Char();
    ASSERT_TRUE(pkMonster->InitFromMobId(kMonster, kBystander));
    CharMgr::Get().Register(pkMonster, false);
    pkMonster->SetAlwaysInView(true);
    StepFrame(*pkMonster, m_fTime);
    ASSERT_TRUE(pkMonster->AssembleModel(false, 0));
    ASSERT_NE(pkMonster->GetMobRow(), nullptr);
    ASSERT_TRUE(pkMonster->GetMobRow()->bHasView);
    // The key is read from the monster's own row, so the shake row written next matches whatever
    // the sample data holds.
    const uint16_t usKey = pkMonster->GetMobRow()->usShakeKey;

    // Its row present: the shake takes it, a quarter when weak.
    DataTableWriter kShakes(EffectViewInfoTable::kLayoutId);
    // An amplitude of 800 is 8.0, and the weak hit below takes a quarter of it, 2.0.
    const std::vector<uint8_t> kRow = ShakeRow(usKey, 800, 10, 500, 0);
    ASSERT_TRUE(kShakes.AddRow(kRow.data(), kRow.size()));
    const std::string kPath = m_kScope.Data() + "TestMobShake.qzt";
    ASSERT_TRUE(kShakes.WriteFile(kPath.c_str()));
    ASSERT_TRUE(EffectViewInfoTable::Load(kPath.c_str()));
    pkMonster->ReturnToIdle();
    pkMonster->TryActDamage(0, true);
    EXPECT_FLOAT_EQ(pkMonster->GetShake().GetAmplitude(), 2.0f);
    EXPECT_EQ(GroupOf(*pkMonster), 400000);

    // Without it: a weak hit logs and stops; a normal hit does not shake but reacts.
    EffectViewInfoTable::Release();
    // Three seconds let the first shake die down; otherwise the later idle checks would see the
    // old shake instead of the new hit's result.
    for (int i = 0; i < 300; ++i)
        Step(0.01f);
    ASSERT_TRUE(pkMonster->GetShake().IsIdle());
    pkMonster->ReturnToIdle();
    ASSERT_EQ(GroupOf(*pkMonster), 100000);
    m_kDebug.clear();
    pkMonster->TryActDamage(0, true);
    EXPECT_EQ(m_kDebug, "ShakeInfo Faile TryActDamage- with Dot\n");
    EXPECT_EQ(GroupOf(*pkMonster), 100000);
    m_kDebug.clear();
    pkMonster->TryActDamage(0, false);
    // Silence is part of the rule here: a monster that has a view row but no matching shake row
    // logs only for a weak hit.
    EXPECT_EQ(m_kDebug, "");
    EXPECT_TRUE(pkMonster->GetShake().IsIdle());
    EXPECT_EQ(GroupOf(*pkMonster), 400000);

    // A rider: the shake of its row, no reaction.
    ASSERT_TRUE(EffectViewInfoTable::Load((m_kScope.Data() + "TestShake.qzt").c_str()));
    // The table loaded above brings back row 4, which a male player needs to shake at all.
    Char* pkRider = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkRider);
    // Noted before mounting, because riding changes the animation and the standing id is wanted
    // again below.
    const int32_t iStanding = pkRider->GetSequenceId(false, nullptr, nullptr);
    pkRider->Mount(kPonyRiding);
    ASSERT_TRUE(pkRider->IsRiding());
    // The rider's body in the standing group, as the rule asks.
    ASSERT_TRUE(pkRider->PlaySequence(iStanding, true));
    ASSERT_EQ(GroupOf(*pkRider), 100000);
    // The body is in the standing group, which would normally bring the reaction, so riding is the
    // one thing left that can hold it back.
    pkRider->TryActDamage(0, false);
    EXPECT_FALSE(pkRider->GetShake().IsIdle());
    EXPECT_EQ(GroupOf(*pkRider), 100000) << "riding: no hit reaction";
}

// The four aim sequences work in two pairs, 0 with 1 for target A and 2 with 3 for target C. An
// update moves the target by 0.006 of its distance from the current weight and sets the weights
// from the result, so the weights follow the target at once.
TEST_F(CharHitTest, TheAimBlendStepsTheWeightsTowardLimitedTargets)
{
    Char* pkPlayer = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkPlayer);
    ASSERT_TRUE(pkPlayer->IsAimBlendOn());
    NiControllerSequence* apkAim[4] = {};
    for (uint32_t i = 0; i < 4; ++i)
    {
        apkAim[i] = pkPlayer->GetAimSequence(i);
        ASSERT_NE(apkAim[i], nullptr);
    }
    // A difference below 0.01 leaves the target and sets both weights to it.
    apkAim[0]->SetWeight(0.495f);
    apkAim[2]->SetWeight(0.25f);
    pkPlayer->SetAimTargets(0.5f, 0.25f);
    pkPlayer->UpdateAimBlend();
    EXPECT_FLOAT_EQ(pkPlayer->GetAimTargetA(), 0.5f);
    EXPECT_FLOAT_EQ(apkAim[0]->GetWeight(), 0.5f);
    EXPECT_FLOAT_EQ(apkAim[1]->GetWeight(), 0.5f);
    EXPECT_FLOAT_EQ(apkAim[2]->GetWeight(), 0.25f) << "C already at its target: untouched";
    // Targets beyond the ranges are limited before and after the step.
    pkPlayer->SetAimTargets(1.3f, 0.9f);
    pkPlayer->UpdateAimBlend();
    EXPECT_FLOAT_EQ(pkPlayer->GetAimTargetA(), 1.0f);
    EXPECT_FLOAT_EQ(apkAim[0]->GetWeight(), 1.0f);
    EXPECT_FLOAT_EQ(apkAim[1]->GetWeight(), 0.0f);
    EXPECT_FLOAT_EQ(pkPlayer->GetAimTargetC(), 0.5f);
    EXPECT_FLOAT_EQ(apkAim[2]->GetWeight(), 0.5f);
    EXPECT_FLOAT_EQ(apkAim[3]->GetWeight(), 0.0f);
    // A dead character looks straight ahead.
    pkPlayer->SetKilled(true);
    pkPlayer->UpdateAimBlend();
    // Death sets target A to 0.5 while the weight is still 1.0, a distance of -0.5, so the step
    // gives 0.5 - 0.003 = 0.497. The pair of weights still adds up to 1.
    EXPECT_NEAR(pkPlayer->GetAimTargetA(), 0.5f - 0.5f * 0.006f, 1e-6f);
    EXPECT_NEAR(apkAim[0]->GetWeight() + apkAim[1]->GetWeight(), 1.0f, 1e-6f);
}
}  // namespace charhit

namespace charhit
{
// The program's start-up lets the world's effects, projectiles and hit display reach the
// characters by handle.
TEST_F(CharHitTest, StartUpInstallsTheCharactersAsTheWorldsEffectOwner)
{
    // The effect owner is global and TearDown does not restore it, so it is saved here and put
    // back at the end.
    EffectOwner* pkSavedOwner = &GetEffectOwner();
    InstallCharacterSubsystem();
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkVictim);
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetHandle(kAttacker);
    // An attack in progress gives the sequence id a group other than standing, so the lookup by
    // handle is seen to return live state.
    pkVictim->StartAttackOn(g_PKMAINCHAR, 0);

    EffectOwner& rkOwner = GetEffectOwner();
    ASSERT_EQ(&rkOwner, &GetCharEffectOwner());
    uint32_t uiSequence = 0;
    EXPECT_TRUE(rkOwner.OwnerSequenceId(kVictim, uiSequence));
    EXPECT_EQ(int32_t(uiSequence), pkVictim->GetSequenceId(false, nullptr, nullptr));
    // Integer division drops the lower digits and leaves the group: 301234 / 10000 * 10000 is
    // 300000.
    EXPECT_EQ(int32_t(uiSequence) / 10000 * 10000, 300000);
    EXPECT_FALSE(rkOwner.OwnerSequenceId(4321, uiSequence));
    EXPECT_EQ(rkOwner.MainCharHandle(), kAttacker);
    NiPoint3 kPoint;
    // The shown state is refreshed in a frame, and the chest point is offered only for a character
    // that is shown.
    StepFrame(*pkVictim, m_fTime);
    ASSERT_TRUE(pkVictim->IsShown());
    EXPECT_TRUE(rkOwner.ShownChestPoint(kVictim, kPoint));
    EXPECT_EQ(kPoint.Subtract(GetCharHitPoint(*pkVictim)).Length(), 0.0f);
    EXPECT_FALSE(rkOwner.ShownChestPoint(4321, kPoint));

    EXPECT_TRUE(rkOwner.OwnerPoint(kVictim, kPoint));
    EXPECT_EQ(kPoint.Subtract(pkVictim->GetLookAtCameraPoint()).Length(), 0.0f);
    // Three answers are possible: 1 for visible, 0 for present but hidden, and -1 for a handle
    // that no character has.
    EXPECT_EQ(rkOwner.OwnerDisplay(kVictim), 1);
    EXPECT_EQ(rkOwner.OwnerDisplay(4321), -1);
    // The own character's auras go while its spectral glow is on.
    EXPECT_EQ(rkOwner.OwnerDisplay(kAttacker), 1);
    g_PKMAINCHAR->GetModel().SetSkinShaderOn(true);
    EXPECT_EQ(rkOwner.OwnerDisplay(kAttacker), 0);
    g_PKMAINCHAR->GetModel().SetSkinShaderOn(false);
    EXPECT_EQ(rkOwner.OwnerDisplay(kAttacker), 1);

    HitTarget kTarget;
    EXPECT_TRUE(rkOwner.FindHitTarget(kVictim, kTarget));
    EXPECT_FALSE(kTarget.bMonster);
    EXPECT_FLOAT_EQ(kTarget.kNamePlate.z, pkVictim->GetPosition().z + pkVictim->GetModel().GetHeadHeight());
    // The hit number rises from the name plate, its offset included.
    pkVictim->SetNamePlateOffset(12.0f);
    EXPECT_TRUE(rkOwner.FindHitTarget(kVictim, kTarget));
    EXPECT_EQ(kTarget.kNamePlate.Subtract(pkVictim->GetNamePlatePos()).Length(), 0.0f);
    EXPECT_FLOAT_EQ(kTarget.kNamePlate.z,
                    pkVictim->GetLookAtCameraPoint().z + pkVictim->GetModel().GetHeadHeight() + 12.0f);
    pkVictim->SetNamePlateOffset(0.0f);
    EXPECT_FALSE(rkOwner.FindHitTarget(4321, kTarget));
    EXPECT_FALSE(rkOwner.AttachCriticalEffect(4321));
    EXPECT_TRUE(GetCombatHooks().kShowHit && GetCombatHooks().kPlaySound && GetCombatHooks().kCameraShake);

    // TearDown resets the world and combat hooks but not these, so leaving them installed would
    // let later tests reach this test's characters.
    SetEffectOwner(pkSavedOwner);
    SetAppCharacterOwner(nullptr);
    SetSkillHooks({});
    GetActionEventHooks() = ActionEventHooks();
}
}  // namespace charhit

namespace charhit
{
// The death message waits for the killer's blow: the victim's last waiting hit becomes the
// killing one; a hit that kills already, or none at all, decide as they stand.
TEST_F(CharHitTest, ADeathWaitsForTheKillersPendingHitOnTheVictim)
{
    // DeferDeathToPendingHit returns true when the victim should die now and false when a waiting
    // hit will bring the death. The search runs from the newest hit to the oldest and looks only
    // at hits on the given victim.
    Char* pkKiller = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkKiller && pkVictim);
    EXPECT_TRUE(pkKiller->DeferDeathToPendingHit(kVictim)) << "no waiting hit: die now";
    pkKiller->StartAttackOn(pkVictim, 0);
    pkKiller->AddAttack(Attack(kVictim, 0, pkKiller->GetFrameTime(), 0.5f));
    pkKiller->AddAttack(Attack(kVictim, hit_flag::kNoDamage, pkKiller->GetFrameTime(), 0.5f));
    // The newest hit shows nothing: the older one with damage is taken.
    pkKiller->GetAttacks().front()->kHits.Records().front().uiFlags = 55;
    EXPECT_FALSE(pkKiller->DeferDeathToPendingHit(kVictim));
    // The old value 55 is replaced, not combined: the waiting hit carries the kill bit alone. The
    // victim counts as killed from this moment, before the blow has landed.
    EXPECT_EQ(pkKiller->GetAttacks().front()->kHits.Records().front().uiFlags, hit_flag::kKilled);
    EXPECT_TRUE(pkVictim->IsKilled());
    EXPECT_FALSE(pkKiller->DeferDeathToPendingHit(kVictim)) << "now a killing hit waits";
    // Both queued hits are aimed at the victim, so for another handle nothing is waiting and death
    // is immediate.
    EXPECT_TRUE(pkKiller->DeferDeathToPendingHit(kBystander));
}
}  // namespace charhit

namespace charhit
{
// A skill's projectile value is the arrow's impact kind: 1 places the hit effect at the target, 0
// hangs it on the target so that it follows; any other value shows no hit effect. The hits land
// on arrival either way.
TEST_F(CharHitTest, AShotsProjectileValueDecidesWhereItsHitEffectPlays)
{
    EffectOwner* pkSavedOwner = &GetEffectOwner();
    InstallCharacterSubsystem();
    EffectManager& rkEffects = EffectManager::Get();
    // The effect manager is shared by the whole process, so it is emptied before the sample folder
    // is set and again at the end.
    rkEffects.ResetForTest();
    const std::string kFolder = m_kScope.Root() + "fx/";
    ASSERT_TRUE(WriteSampleEffects(kFolder.c_str()));
    rkEffects.SetEffectFolder((kFolder + "ResEffect/").c_str());
    Char* pkShooter = Player(kAttacker, 1, 1, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, 1, 1, NiPoint3(0, 100, 5));
    ASSERT_TRUE(pkShooter && pkVictim);
    struct Case
    {
        int32_t iValue;
        size_t uiImpacts;
        bool bFollows;
    };
    for (const Case& k : {Case{1, 1, false}, Case{0, 1, true}, Case{7, 0, false}})
    {
        // An impact effect left from the previous case would be counted in this one.
        rkEffects.RemoveAll();
        m_kShown.clear();
        DamageEventQueue kHits;
        // Without an HP sequence number the victim's HP stays as it is, so the cases do not
        // influence each other.
        kHits.Add(20, kVictim, kNoHpSequence, 30, 1);
        ASSERT_TRUE(LaunchCharProjectile("Eff_Arrow", "Eff_Burst", *pkShooter, *pkVictim, 500.0f, kHits, k.iValue));
        // Launching takes the records out of the caller's queue, so they cannot be applied a
        // second time from here.
        EXPECT_TRUE(kHits.IsEmpty());
        ASSERT_EQ(rkEffects.GetCount(), 1u);
        // At speed 500 the arrow needs about 0.2 s for the distance of 100. The loop stops in the
        // frame the hit is shown, so the effects are counted right on arrival.
        for (float fAt = 0.1f; fAt <= 1.0f && m_kShown.empty(); fAt += 0.1f)
            rkEffects.Update(pkShooter->GetFrameTime() + fAt);
        EXPECT_EQ(m_kShown.size(), 1u) << k.iValue;
        // The arrow itself is gone by now, so the count is that of the impact effects: 1 for the
        // values 1 and 0, none for 7.
        EXPECT_EQ(rkEffects.GetCount(), k.uiImpacts) << k.iValue;
        // An effect hung on the victim can be found by its handle, while one placed at a point
        // cannot; this tells value 0 from value 1, which both show one effect.
        EXPECT_EQ(rkEffects.FindByOwnerHandle(kVictim) != nullptr, k.bFollows) << k.iValue;
    }
    rkEffects.ResetForTest();
    SetEffectOwner(pkSavedOwner);
    SetAppCharacterOwner(nullptr);
    SetSkillHooks({});
    GetActionEventHooks() = ActionEventHooks();
}
}  // namespace charhit

// The player's own character: click-to-move path following through the world's path search on a
// fixture grid (around a wall, to an unreachable point), the relation to others, the title list
// bounds, and a drawing of the character at the end of a clicked path on the offscreen device.
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/guild/GuildMap.h"
#include "client/characters/guild/GuildStanding.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/world/zone/MapFileWriter.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace d3d9;

namespace maincharpath
{
using namespace sample_char;

// Side of a grid cell in world units: 64 cells span 64 * 6.25 = 400. The tests multiply cell
// indices by it to get positions.
constexpr float kCell = 6.25f;

// Leaves z out, so height never counts towards a distance.
float PlaneDistance(const NiPoint3& a, const NiPoint3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The sample characters, a main character, flat ground at height 0, and the world map's path
// search over a grid the test writes.
class MainCharTest : public ::testing::Test
{
protected:
    // Managers and hooks are reset before anything is installed, so a test does not inherit state
    // from the one before. The hooks are in place before the main character is created, and the
    // model is assembled only once the action tables are loaded.
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        CharWorldHooks& kHooks = GetCharWorldHooks();
        kHooks.kRegisterCharSceneNode = [](NiNode*) {};
        kHooks.kUnregisterCharSceneNode = [](NiNode*) {};
        // A constant instead of a random number keeps each run repeatable.
        kHooks.kRandom = [] { return 0; };
        kHooks.kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 0.0f);
            return true;
        };
        // The one hook that is not a stub: clicks go through the world map's own search, which
        // reads the grid that LoadGrid fills.
        kHooks.kFindPath = &FindWorldPath;
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        m_pkMain = g_PKMAINCHAR;
        // A fighter's body: a character without one does not move.
        ASSERT_TRUE(LoadPlayerActionTables());
        // The first byte is 1 + 4 + 128 = 133 (0x85): a 1 in the lowest bits, a 1 at bit 2 and a 1
        // at bit 7.
        const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
        m_pkMain->GetModel().SetBaseAppearance(aucShape);
        ASSERT_TRUE(m_pkMain->AssembleModel(true, 0));
    }
    // Runs even when a fatal assertion has left the test body early, so global state is cleared
    // here and not at the end of each test. The standing and academy pointers go first: they point
    // at locals of the relation test, which no longer exist by now.
    void TearDown() override
    {
        // What the relation test publishes.
        SetGuildStanding(nullptr);
        SetGuildAcademyData(nullptr);
        PartyInfo::Get().Reset();
        ReleaseGuildMap();
        g_iMapMode = 0;
        // Tests that load no grid of their own must not find the walls of an earlier one.
        WorldMap::Get().GetPathGrid().Release();
        // The characters go while the test's hooks are still installed; the hooks are reset only
        // afterwards.
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ReleaseActionTables();
    }
    // Sends the image through its byte form, so the grid is read by the same loader that takes a
    // file's bytes.
    void LoadGrid(const BlockGridImage& kImage)
    {
        const std::vector<uint8_t> kBytes = kImage.Write();
        ASSERT_TRUE(WorldMap::Get().GetPathGrid().LoadFromBytes(kBytes.data(), kBytes.size()));
    }
    // What the in-game code does: a click, then every frame the character walks to the move
    // target the path following hands out. Answers the move targets handed out, in order.
    std::vector<NiPoint3> Walk(const NiPoint3& kClick, float fSeconds)
    {
        std::vector<NiPoint3> kTargets;
        // The request only records the click; ServicePath acts on it. It is called once before the
        // loop so that a first move target can already be there for the first frame.
        m_pkMain->RequestMoveTo(kClick);
        m_pkMain->ServicePath();
        // Starts at the current position, so a move target that merely equals where the character
        // stands is not counted as handed out.
        NiPoint3 kWalkingTo = m_pkMain->GetPosition();
        // Frames are 0.05 s apart, so 12 seconds make about 240 of them. The loop runs its full
        // time even if the character arrives early, which lets the tests check the state at rest
        // afterwards.
        for (float fTime = m_fTime; fTime < m_fTime + fSeconds; fTime += 0.05f)
        {
            const NiPoint3 kTarget = m_pkMain->GetMoveTarget();
            // A target counts as new only when it differs from the last one by more than 0.001
            // units. The move is therefore ordered once per target and not again on every frame.
            if (PlaneDistance(kTarget, kWalkingTo) > 0.001f)
            {
                kWalkingTo = kTarget;
                kTargets.push_back(kTarget);
                m_pkMain->MoveToPointChecked(kTarget, fTime, false, Char::kNoDirection, 1);
            }
            StepFrame(*m_pkMain, fTime);
        }
        // Moves the fixture's clock past this walk, so later frames in the same test never go back
        // in time.
        m_fTime += fSeconds;
        return kTargets;
    }

    // Built with the fixture, before SetUp checks it, and destroyed after TearDown, so it outlasts
    // everything the tests create.
    SampleCharacterScope m_kScope;
    // Borrowed from the character manager; the fixture never deletes it.
    MainChar* m_pkMain = nullptr;
    // Time of the next frame in seconds, shared by Walk and the tests that step frames themselves.
    float m_fTime = 1.0f;
};

TEST_F(MainCharTest, AClickedPathGoesAroundAWallInStepsAndEndsOnTheClickedPoint)
{
    // 64 x 64 cells (400 units); a wall across x cells 30-33 from y 0 to 40 (250 units high).
    BlockGridImage kImage(64);
    kImage.BlockRect(30, 0, 33, 40);
    LoadGrid(kImage);
    // Start and click both lie at y 60, so the straight line between them runs into the wall, and
    // the path has to climb above it and come down again.
    m_pkMain->PlaceAt(NiPoint3(100, 60, 0), NiPoint3(0, 1, 0));
    const NiPoint3 kClick(300.0f, 60.0f, 0.0f);
    const std::vector<NiPoint3> kTargets = Walk(kClick, 12.0f);
    ASSERT_GE(m_pkMain->GetPathPointCount(), 2u) << "the wall bends the path";
    EXPECT_TRUE(m_pkMain->ReachesTarget());
    for (uint32_t i = 0; i < m_pkMain->GetPathPointCount(); ++i)
    {
        const NiPoint3 kPoint = m_pkMain->GetPathPoint(i);
        EXPECT_FALSE(WorldMap::Get().GetPathGrid().IsBlockedAt(kPoint.x, kPoint.y)) << i;
    }
    // Every target handed out is at most a step length from the one before, none inside the wall.
    NiPoint3 kPrevious(100, 60, 0);
    for (const NiPoint3& kTarget : kTargets)
    {
        // The extra 0.01 absorbs rounding in steps that are exactly one step length long.
        EXPECT_LE(PlaneDistance(kTarget, kPrevious), MainChar::kDefaultStepLength + 0.01f);
        // The wall's last cells count as part of it, hence 34 and 41: x from 187.5 to 212.5 and y
        // below 256.25. The comparisons are strict, so a target exactly on the left or right edge
        // passes.
        EXPECT_FALSE(kTarget.x > 30 * kCell && kTarget.x < 34 * kCell && kTarget.y < 41 * kCell)
            << kTarget.x << ", " << kTarget.y;
        kPrevious = kTarget;
    }
    EXPECT_FALSE(m_pkMain->IsMoving());
    EXPECT_FALSE(m_pkMain->IsFollowing());
    EXPECT_FLOAT_EQ(m_pkMain->GetPosition().x, kClick.x) << "the last point is the click, not a cell corner";
    EXPECT_FLOAT_EQ(m_pkMain->GetPosition().y, kClick.y);
    EXPECT_EQ(m_pkMain->GetMoveState(), MainChar::MOVE_LEG_DONE);
}

TEST_F(MainCharTest, AnUnreachableClickEndsAtTheNearestFreePlaceAndFollowingStops)
{
    // The clicked point lies inside a closed box of blocked cells.
    BlockGridImage kImage(64);
    // Cells 40 to 50 on both axes, so the box begins at 250 units. The click at cell 45, which is
    // 281.25, is well inside it.
    kImage.BlockRect(40, 40, 50, 50);
    LoadGrid(kImage);
    m_pkMain->PlaceAt(NiPoint3(60, 60, 0), NiPoint3(0, 1, 0));
    Walk(NiPoint3(45 * kCell, 45 * kCell, 0), 10.0f);
    // The search still yields a path, but one that ends short of the click; this flag is how a
    // caller tells the two apart.
    EXPECT_FALSE(m_pkMain->ReachesTarget());
    EXPECT_FALSE(m_pkMain->IsFollowing());
    EXPECT_FALSE(m_pkMain->IsMoving());
    const NiPoint3 kAt = m_pkMain->GetPosition();
    EXPECT_FALSE(WorldMap::Get().GetPathGrid().IsBlockedAt(kAt.x, kAt.y));
    // The character comes up the diagonal from (60, 60), so it should stop within three cells,
    // 18.75 units, of the corner at (250, 250).
    EXPECT_LT(PlaneDistance(kAt, NiPoint3(40 * kCell, 40 * kCell, 0)), 3 * kCell) << "next to the box's near corner";
}

TEST_F(MainCharTest, StopsAndWarpsEndFollowingEvenWithoutGround)
{
    BlockGridImage kImage(64);
    LoadGrid(kImage);
    m_pkMain->PlaceAt(NiPoint3(10, 10, 0), NiPoint3(0, 1, 0));
    m_pkMain->RequestMoveTo(NiPoint3(300, 300, 0));
    m_pkMain->ServicePath();
    EXPECT_TRUE(m_pkMain->IsFollowing());
    EXPECT_EQ(m_pkMain->GetMoveState(), MainChar::MOVE_MOVING);
    // Swapped only after following has begun, so the warp finds a path to end but no ground to
    // land on.
    GetCharWorldHooks().kGetGroundPoint = [](float, float, NiPoint3&) { return false; };
    m_pkMain->WarpTo(50, 50, 1);
    EXPECT_FALSE(m_pkMain->IsFollowing());
    EXPECT_EQ(m_pkMain->GetMoveState(), MainChar::MOVE_IDLE);
    // No frame is stepped in this test, so the position is still the one PlaceAt gave.
    EXPECT_FLOAT_EQ(m_pkMain->GetPosition().x, 10.0f) << "no ground: the character stays";
    m_pkMain->RequestMoveTo(NiPoint3(300, 300, 0));
    m_pkMain->ServicePath();
    // With one immobilising state held, StopMove(1) leaves the path alone while StopMove(0) still
    // ends it. The new path started although the ground hook keeps failing.
    m_pkMain->SetImmobileStateCount(1);
    m_pkMain->StopMove(1);
    EXPECT_TRUE(m_pkMain->IsFollowing()) << "held by an immobilising state";
    m_pkMain->StopMove(0);
    EXPECT_FALSE(m_pkMain->IsFollowing());
    EXPECT_EQ(m_pkMain->GetActivity(), 0);
}

// An activity is taken only while none is set, except that 1 replaces 4.
TEST_F(MainCharTest, AnActivityIsTakenOnlyWhileNoneIsSetOrWhenOneReplacesFour)
{
    // The last three columns of thought are the held activity, the one asked for and the one
    // expected. The replacement works one way only: 4 then 1 gives 1, but 1 then 4 stays 1.
    const struct Case
    {
        int32_t iHeld;
        int32_t iMode;
        int32_t iExpected;
    } akCases[] = {{0, 3, 3}, {2, 3, 2}, {4, 1, 1}, {4, 2, 4}, {1, 4, 1}, {7, 1, 7}};
    for (const Case& k : akCases)
    {
        // Clears what the previous case left. Without it the held activity would itself be
        // refused, and the case would test the wrong pair.
        m_pkMain->StopMove(0);
        ASSERT_EQ(m_pkMain->GetActivity(), 0);
        m_pkMain->SetActivity(k.iHeld);
        m_pkMain->SetActivity(k.iMode);
        EXPECT_EQ(m_pkMain->GetActivity(), k.iExpected) << k.iHeld << " then " << k.iMode;
    }
}

// A dash ends with a stop: the player's own character leaves whatever it was about to do.
TEST_F(MainCharTest, TheEndOfADashStopsTheMainCharacter)
{
    m_pkMain->PlaceAt(NiPoint3(100, 100, 0), NiPoint3(0, 1, 0));
    StepFrame(*m_pkMain, m_fTime);
    // Read before the dash, to show that the normal run speed is back once it ends.
    const float fRun = m_pkMain->GetRunSpeed();
    // Gives the character something to lose: the stop at the end has to bring the activity back to
    // 0.
    m_pkMain->SetActivity(2);
    m_pkMain->MoveBySkillKind(100, 300, 36);
    ASSERT_TRUE(m_pkMain->IsDashing());
    // Frames shorter than the dash: it is seen moving before it arrives.
    for (int iFrame = 0; iFrame < 200 && m_pkMain->IsMoving(); ++iFrame)
        StepFrame(*m_pkMain, m_fTime += 0.01f);
    // The loop allows 200 frames of 0.01 s, two seconds in all, so a dash that never arrives fails
    // here instead of hanging the test.
    EXPECT_FALSE(m_pkMain->IsMoving());
    EXPECT_FLOAT_EQ(m_pkMain->GetPosition().y, 300.0f);
    EXPECT_FLOAT_EQ(m_pkMain->GetRunSpeed(), fRun);
    EXPECT_FALSE(m_pkMain->IsDashing());
    EXPECT_EQ(m_pkMain->GetActivity(), 0) << "stopped";
    EXPECT_EQ(m_pkMain->GetMoveState(), MainChar::MOVE_IDLE);
}

// Entering act mode 3 resets the actions; the player's own character also drops its pending request.
TEST_F(MainCharTest, ActMode3DropsThePendingRequest)
{
    m_pkMain->SetPendingRequest(7, 12);
    m_pkMain->SetActMode(3);
    EXPECT_EQ(m_pkMain->GetRequestValue(), 0);
    // The empty request has value 0 but id -1, so an id of 0 does not mean that there is none.
    EXPECT_EQ(m_pkMain->GetRequestId(), -1);
}

// Entering act mode 3 resets the actions: the walk and run speeds go back to the program's
// defaults, and the attack target handle and the selected target are cleared.
TEST_F(MainCharTest, ActMode3PutsTheDefaultSpeedsBackAndClearsTheTargets)
{
    Char* pkMonster = CharMgr::Get().SpawnMob(kMonster, 700, NiPoint3(30, 0, 0), NiPoint3(0, 1, 0), false, false);
    ASSERT_NE(pkMonster, nullptr);
    ASSERT_TRUE(m_pkMain->SelectTarget(pkMonster));
    // The Char:: prefix picks the base class's handle, which is checked apart from the main
    // character's own; act mode 3 has to clear both.
    m_pkMain->Char::SetTargetHandle(700);
    // Three times the default, so that a reset which did nothing would show.
    m_pkMain->SetWalkSpeed(GetDefaultWalkSpeed() * 3.0f);
    m_pkMain->SetRunSpeed(GetDefaultRunSpeed() * 3.0f);
    m_pkMain->SetActMode(3);
    EXPECT_FLOAT_EQ(m_pkMain->GetWalkSpeed(), GetDefaultWalkSpeed());
    EXPECT_FLOAT_EQ(m_pkMain->GetRunSpeed(), GetDefaultRunSpeed());
    // 0xFFFF is the handle for no target; 0 is not.
    EXPECT_EQ(m_pkMain->Char::GetTargetHandle(), 0xFFFF);
    EXPECT_EQ(m_pkMain->GetTarget(), nullptr);
    EXPECT_EQ(m_pkMain->GetTargetHandle(), 0xFFFF);
}

// The player's own guild as the guild controller would publish it: one guild at war, one listed
// in peace, one the current tournament opponent.
class FixtureStanding final : public GuildStanding
{
public:
    // Being listed is not the same as being at war: guild 12 answers true here and false to
    // IsAtWarWith, while guild 11 answers true to both.
    bool IsInWarList(int32_t iGuildId) const override { return iGuildId == kWarGuild || iGuildId == kListedGuild; }
    bool IsAtWarWith(int32_t iGuildId) const override { return iGuildId == kWarGuild; }
    bool IsTournamentOpponent(int32_t iGuildId) const override { return iGuildId == kOpponentGuild; }

    // These ids differ from each other and from the 7, 9 and 13 used in the test, so each guild
    // sets off only the rule it stands for.
    static constexpr int32_t kWarGuild = 11;
    static constexpr int32_t kListedGuild = 12;
    static constexpr int32_t kOpponentGuild = 15;
};

TEST_F(MainCharTest, RelationsToMonstersNpcsAndPlayers)
{
    constexpr int32_t kOwnGuild = 7;
    constexpr int32_t kOtherGuild = 9;
    constexpr int32_t kAcademyFoe = 13;
    // Monster 20 is never entered in the guild map, which makes it the one that no guild owns.
    Char* pkMob = CharMgr::Get().SpawnMob(kMonster, 20, NiPoint3(0, 0, 0), NiPoint3(0, 1, 0), false, false);
    Char* pkOwnMob = CharMgr::Get().SpawnMob(kMonster, 22, NiPoint3(0, 0, 0), NiPoint3(0, 1, 0), false, false);
    Char* pkOtherMob = CharMgr::Get().SpawnMob(kMonster, 23, NiPoint3(0, 0, 0), NiPoint3(0, 1, 0), false, false);
    Char* pkNpc = CharMgr::Get().SpawnMob(kNpcMob, 21, NiPoint3(0, 0, 0), NiPoint3(0, 1, 0), false, false);
    ASSERT_TRUE(pkMob && pkOwnMob && pkOtherMob && pkNpc);
    m_pkMain->SetGuildId(kOwnGuild);
    // The guild map gives monster 22 to the player's guild and 23 to another one.
    GetGuildMapSingleton()->Set(22, kOwnGuild);
    GetGuildMapSingleton()->Set(23, kOtherGuild);
    // A local whose address is published, so it must outlive every relation query made through it;
    // the same holds for the academy data below.
    FixtureStanding kStanding;
    SetGuildStanding(&kStanding);
    academy::GuildAcademyData kAcademy;
    kAcademy.InsertRelation(kAcademyFoe, academy::GuildAcademyData::kHostile);
    SetGuildAcademyData(&kAcademy);
    PartyInfo::Get().Reset();

    // Makes a bare character outside the character manager. The test owns it, and the name matters
    // because party membership goes by name.
    auto Player = [](const char* pcName, int32_t iGuild) {
        auto spChar = std::make_unique<Char>();
        spChar->SetName(pcName);
        spChar->SetGuildId(iGuild);
        return spChar;
    };
    const auto spGuildless = Player("Wanderer", 0);
    const auto spSameGuild = Player("Kin", kOwnGuild);
    const auto spOther = Player("Stranger", kOtherGuild);
    const auto spWar = Player("Raider", FixtureStanding::kWarGuild);
    const auto spListed = Player("Envoy", FixtureStanding::kListedGuild);
    const auto spOpponent = Player("Rival", FixtureStanding::kOpponentGuild);
    const auto spFoe = Player("Cadet", kAcademyFoe);
    // Same guild as the stranger, who is neutral without flags, so state 335 alone accounts for
    // the hostile result.
    const auto spMarked = Player("Marked", kOtherGuild);
    ASSERT_TRUE(spMarked->AddAbState(335, -1.0f, true));
    ASSERT_GT(spMarked->GetStateCount(335), 0);
    // Act mode 5 is all that makes this plain character a private store.
    Char kStore;
    kStore.SetActMode(5);
    // The party: the stranger, the envoy and the academy's foe.
    for (const char* pcName : {"Stranger", "Envoy", "Cadet"})
        ASSERT_NE(PartyInfo::Get().AddMember(MakePartyName(pcName)), nullptr);

    constexpr int32_t N = MainChar::RELATION_NONE;
    constexpr int32_t F = MainChar::RELATION_FRIEND;
    constexpr int32_t H = MainChar::RELATION_HOSTILE;
    // One row per rule. The rows for flag 1 vary one condition at a time: the marked party member
    // is hostile with map mode 4 and the check on, and neutral as soon as either is missing.
    struct Case
    {
        const char* pcName;
        const Char* pkOther;
        uint8_t ucFlags;
        int32_t iMapMode;
        bool bAcademyCheck;
        int32_t iRelation;
    } akCases[] = {
        {"none", nullptr, 0, 0, false, N},
        {"a private store", &kStore, 0, 0, false, H},
        {"a monster no guild owns", pkMob, 0, 0, false, H},
        {"a monster of the player's guild", pkOwnMob, 0, 0, false, F},
        {"a monster of another guild", pkOtherMob, 0, 0, false, H},
        {"an NPC", pkNpc, 0, 0, false, F},
        {"a player", spOther.get(), 0, 0, false, N},
        {"a player of a guild at war", spWar.get(), 0, 0, false, H},
        {"a player of a guild listed in peace", spListed.get(), 0, 0, false, N},
        {"a player of the tournament opponent", spOpponent.get(), 0, 0, false, H},
        {"a player under state 335", spMarked.get(), 0, 0, false, H},
        {"a player, everyone hostile", spOther.get(), 2, 0, false, H},
        {"itself", m_pkMain, 2, 0, false, N},
        {"outside the party", spGuildless.get(), 1, 0, false, H},
        {"a party member", spOther.get(), 1, 0, false, N},
        {"outside the party, own guild, guild fight map", spSameGuild.get(), 1, 4, false, N},
        {"outside the party, no guild, guild fight map", spGuildless.get(), 1, 4, false, H},
        {"outside the party, other guild, guild fight map", spWar.get(), 1, 4, false, H},
        {"a party member the academy marks, check on", spFoe.get(), 1, 4, true, H},
        {"a party member the academy marks, check off", spFoe.get(), 1, 4, false, N},
        {"the academy's mark off the guild fight map", spFoe.get(), 1, 0, true, N},
        {"a party member the academy does not mark, check on", spListed.get(), 1, 4, true, N},
    };
    for (const Case& k : akCases)
    {
        // All three settings outlive a case, so each row sets every one of them and does not rely
        // on the row before.
        m_pkMain->SetRelationFlags(k.ucFlags);
        g_iMapMode = k.iMapMode;
        kAcademy.SetRelationCheck(k.bAcademyCheck);
        EXPECT_EQ(m_pkMain->GetRelationTo(k.pkOther), k.iRelation) << k.pcName;
    }
    // Without the guild controller no guild is at war.
    SetGuildStanding(nullptr);
    // The last row left flag 1 and map mode 4 behind. Under those the raider is hostile for being
    // outside the party, which would hide the effect of the missing standing.
    m_pkMain->SetRelationFlags(0);
    g_iMapMode = 0;
    EXPECT_EQ(m_pkMain->GetRelationTo(spWar.get()), N);
}

TEST_F(MainCharTest, TheTitleListKeepsToItsCapacityAndTheMessage)
{
    // Builds a six-byte header and then the pairs of kind and flags. The header begins with the
    // current title's pair (3, 0xC5) and ends with the count, low byte first: 200 is written as
    // 0xC8, 0x00. The count is free to disagree with the pairs that follow.
    auto Message = [](uint16_t usCount, std::vector<uint8_t> kPairs) {
        std::vector<uint8_t> k = {3, 0xC5, 0xFF, 0xFF, uint8_t(usCount), uint8_t(usCount >> 8)};
        k.insert(k.end(), kPairs.begin(), kPairs.end());
        return k;
    };
    // Kinds 0 and 10 are skipped; a worn title that is not the current one is lowered.
    ASSERT_TRUE(m_pkMain->SetTitleList(Message(4, {1, 0x02, 0, 0x01, 3, 0xC5, 4, 0xC1})));
    // Of the four pairs the one with kind 0 is dropped; the other three and the current title,
    // which takes place 0, make four.
    ASSERT_EQ(m_pkMain->GetTitleCount(), 4u);
    // The current title's own entry does not keep the low bits of the 0xC5 sent: 0xC0 | 0x80 is
    // 0xC0.
    EXPECT_EQ(m_pkMain->GetTitleFlags(0), 0xC0 | 0x80);
    EXPECT_EQ(m_pkMain->GetTitleKind(1), 1);
    EXPECT_EQ(m_pkMain->GetTitleFlags(2), 0xC5) << "the current title stays worn";
    // 0xC1 without bit 0x40 is 0x81. The pair of kind 3 keeps that bit because it matches the
    // current title.
    EXPECT_EQ(m_pkMain->GetTitleFlags(3), 0x81) << "another worn title is lowered";
    // A count larger than the message: only the pairs it holds.
    ASSERT_TRUE(m_pkMain->SetTitleList(Message(200, {1, 1, 2, 2})));
    // The current title and the two pairs present.
    EXPECT_EQ(m_pkMain->GetTitleCount(), 3u);
    // 240 pairs fill the list's 239 places after the current title and stop there.
    std::vector<uint8_t> kMany;
    // The kinds run from 1 to 9 and start over, so none of the 240 pairs is skipped and only the
    // capacity limits the list.
    for (int i = 0; i < 240; ++i)
        kMany.insert(kMany.end(), {uint8_t(1 + i % 9), 1});
    ASSERT_TRUE(m_pkMain->SetTitleList(Message(240, kMany)));
    EXPECT_EQ(m_pkMain->GetTitleCount(), MainChar::kMaxTitles);
    // The same 240 pairs, but the declared count is now over the limit. The pairs are then ignored
    // altogether, not cut to fit, and the call still succeeds.
    ASSERT_TRUE(m_pkMain->SetTitleList(Message(241, kMany)));
    EXPECT_EQ(m_pkMain->GetTitleCount(), 1u) << "a count above 240 keeps only the current title";
    // Three bytes are less than the header, so the message is refused.
    EXPECT_FALSE(m_pkMain->SetTitleList(std::vector<uint8_t>{3, 0xC5, 0xFF}));
}

// ---- Drawn at the end of the path -------------------------------------------------------------

constexpr int kSize = 64;

// Answers the front buffer as 0xRRGGBB values, row by row from the top. A failure gives an empty
// vector, so the caller must check the size before indexing.
std::vector<uint32_t> ReadBack(NiDX9Renderer& kRenderer)
{
    std::vector<uint32_t> kPixels;
    IDirect3DDevice9* pkDevice = kRenderer.GetD3DDevice();
    D3DRef<IDirect3DSurface9> kCopy;
    // Direct3D 9 copies the front buffer only into a surface of this format in system memory.
    if (pkDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr) !=
            D3D_OK ||
        pkDevice->GetFrontBufferData(0, kCopy.Get()) != D3D_OK)
        return kPixels;
    D3DLOCKED_RECT kLocked;
    if (kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return kPixels;
    kPixels.resize(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint32_t uiPixel = 0;
            // Rows are found by Pitch, which may be larger than the 64 * 4 = 256 bytes of pixels
            // in a row.
            std::memcpy(&uiPixel, static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch + x * 4, 4);
            // Drops the top byte, so pixels compare directly with the plain colours expected.
            kPixels[y * kSize + x] = uiPixel & 0xFFFFFF;
        }
    kCopy->UnlockRect();
    return kPixels;
}

void DrawSubtree(NiDX9Renderer& kRenderer, NiAVObject* pkObject)
{
    // An empty child slot gives null, and a culled object hides everything below it.
    if (pkObject == nullptr || pkObject->GetAppCulled())
        return;
    // The type checks are what make the casts valid. A shape is drawn and ends the descent; a node
    // only passes the call on to its children.
    if (IsKindOf(&NiTriShape::ms_kTypeRecord, pkObject))
    {
        kRenderer.RenderShape(static_cast<NiTriShape*>(pkObject), nullptr, nullptr);
        return;
    }
    if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        for (uint32_t i = 0; i < static_cast<NiNode*>(pkObject)->GetArrayCount(); ++i)
            DrawSubtree(kRenderer, static_cast<NiNode*>(pkObject)->GetAt(i));
}

// An area in world units with the colour expected there; fX0 must be below fX1 and fY0 below fY1
// for the pixel test to find an inside.
struct Rect
{
    float fX0, fY0, fX1, fY1;
    uint32_t uiColour;
};

TEST_F(MainCharTest, TheCharacterIsDrawnAtTheEndOfAClickedPath)
{
    // A 64-unit square (about ten cells a side) with one blocked cell between start and click.
    BlockGridImage kImage(16);
    // The two cells cover x 18.75 to 25 and y 25 to 37.5, so they lie across the straight line at
    // y 30 from x 6 to x 32.
    kImage.SetBlocked(3, 4);
    kImage.SetBlocked(3, 5);
    LoadGrid(kImage);
    m_pkMain->PlaceAt(NiPoint3(6, 30, 0), NiPoint3(0, 1, 0));
    m_pkMain->ReturnToIdle();
    const std::vector<NiPoint3> kTargets = Walk(NiPoint3(32, 30, 0), 3.0f);
    ASSERT_FALSE(kTargets.empty());
    EXPECT_TRUE(m_pkMain->ReachesTarget());
    EXPECT_FLOAT_EQ(m_pkMain->GetPosition().x, 32.0f);
    EXPECT_FLOAT_EQ(m_pkMain->GetPosition().y, 30.0f);
    EXPECT_EQ(m_pkMain->GetBaseSequence(), 101010) << "back to the idle after the run";
    // Turned to +y, the way the figures are drawn in the spawn pictures.
    m_pkMain->PlaceAt(m_pkMain->GetPosition(), NiPoint3(0, 1, 0));
    // Lets the body take its idle pose in the new direction before it is drawn.
    m_pkMain->AdvanceBody(m_fTime + 1.0f);

    SetDirect3DCreateFunction(nullptr);
    // Puts away any Direct3D left from earlier, so the renderer below starts afresh.
    NiDX9Renderer::ShutdownDirect3D();
    NiRefPtr<NiDX9Renderer> spRenderer =
        NiDX9Renderer::Create(kSize, kSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
    spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    NiDX9Frustum kFrustum;
    // 64 units across a picture of 64 pixels: one world unit is one pixel.
    kFrustum.fLeft = -32.0f;
    kFrustum.fRight = 32.0f;
    kFrustum.fTop = 32.0f;
    kFrustum.fBottom = -32.0f;
    kFrustum.fNear = 1.0f;
    kFrustum.fFar = 10.0f;
    kFrustum.bOrtho = true;
    ASSERT_TRUE(spRenderer->BeginFrame() && spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    // Looks along +z from (32, 32), with y up and x to the right, so the picture shows x and y
    // from 0 to 64. The near and far planes at 1 and 10 take in z from -4 to 5.
    spRenderer->SetCameraData(NiPoint3(32, 32, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0), kFrustum,
                              NiDX9Viewport());
    DrawSubtree(*spRenderer, m_pkMain->GetRoot());
    // The frame must be displayed before ReadBack, which reads the front buffer and not the back
    // buffer.
    ASSERT_TRUE(spRenderer->EndUsingRenderTargetGroup() && spRenderer->EndFrame() && spRenderer->DisplayFrame());
    const std::vector<uint32_t> kPixels = ReadBack(*spRenderer);
    // The pixels are already copied, so the renderer can be released, and that has to come before
    // Direct3D is shut down.
    spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();

    // The figure upside down (as turned to +y) at (32, 30): body, legs, shoes, arm and hair.
    const float fPX = 32.0f, fPY = 30.0f;
    // With y pointing up, the body covers y 14 to 30 and the legs 30 to 46, while the hair is
    // lowest at 4 to 10.
    const std::vector<Rect> kRects = {{fPX - 6, fPY - 16, fPX + 6, fPY, kBodyColour},
                                      {fPX - 6, fPY, fPX + 6, fPY + 16, kLegColour},
                                      {fPX - 6, fPY + 16, fPX + 6, fPY + 20, kShoesColour},
                                      {fPX - 12, fPY - 10, fPX - 8, fPY, kArmColour},
                                      {fPX - 5, fPY - 26, fPX + 5, fPY - 20, kHairColour}};
    // Also catches a failed ReadBack, whose empty result must not be indexed below.
    ASSERT_EQ(kPixels.size(), size_t(kSize * kSize));
    uint32_t uiWrong = 0, uiChecked = 0;
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px)
        {
            // Sampled at the pixel's centre.
            const float fX = float(px) + 0.5f;
            // Picture rows run downwards and world y upwards: row 0 is y 63.5 and row 63 is y 0.5.
            const float fY = float(kSize) - (float(py) + 0.5f);
            uint32_t uiExpected = 0;
            bool bEdge = false;
            for (const Rect& kRect : kRects)
            {
                // A pixel takes the colour only if it is more than one unit inside. At the body's
                // left side, x 26, the centre 27.5 is inside, 26.5 and 25.5 are edge, and 24.5 is
                // background.
                if (fX > kRect.fX0 + 1 && fX < kRect.fX1 - 1 && fY > kRect.fY0 + 1 && fY < kRect.fY1 - 1)
                    uiExpected = kRect.uiColour;
                else if (fX > kRect.fX0 - 1 && fX < kRect.fX1 + 1 && fY > kRect.fY0 - 1 && fY < kRect.fY1 + 1)
                    bEdge = true;
            }
            // Edge pixels may fall either way in rasterising, so they are left out unless another
            // rectangle clearly covers them.
            if (bEdge && uiExpected == 0)
                continue;
            ++uiChecked;
            // The count goes up only on a mismatch, because && stops before it otherwise, and only
            // the first mismatch is reported in detail.
            if (kPixels[py * kSize + px] != uiExpected && uiWrong++ == 0)
                ADD_FAILURE() << "first wrong pixel (" << px << ", " << py << "): 0x" << std::hex
                              << kPixels[py * kSize + px] << " instead of 0x" << uiExpected;
        }
    EXPECT_EQ(uiWrong, 0u) << "wrong pixels of " << uiChecked;
    // Guards against a pass with hardly anything compared: more than 2048 of the 4096 pixels must
    // have been checked.
    EXPECT_GT(uiChecked, uint32_t(kSize * kSize / 2));
}
}  // namespace maincharpath

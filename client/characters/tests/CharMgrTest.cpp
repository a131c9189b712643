// The character manager over the sample data set: lookups and their fallbacks, removal, the
// pending-build queue (one build every second frame, kept by handle and serial), removal after
// the update, and spawning from department 7 message bodies built byte by byte.
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/sound/SampleSounds.h"
#include "client/app/sound/NearestSoundBank.h"
#include "client/app/sound/SoundManager.h"
#include "engine/audio/NiAudioLibrary.h"
#include "engine/audio/NiAudioSource.h"
#include "engine/audio/NiAudioSystem.h"
#include "platform/audio/AudioOutput.h"
#include "platform/os/OsServices.h"
#include "client/app/application/AppCharacterOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/action/ActionMgr.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/world/zone/MapFileWriter.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/AfterImgEff.h"
#include "client/world/effect/AfterImgShape.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/EffectOwner.h"
#include "client/world/effect/SampleEffects.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace charmgr
{
using namespace sample_char;

// Builds a player record with the fields the spawn path checks already consistent. Class 1 has to
// agree with the first appearance byte, 1 << 2 | 1 << 7 = 0x84; a test that changes ucClass alone
// gets a record that is refused or dropped.
PlayerSpawnRecord Player(uint16_t usHandle, const char* pcName, uint32_t uiX = 0, uint32_t uiY = 0)
{
    PlayerSpawnRecord k;
    k.usHandle = usHandle;
    // strncpy pads a short name with zeros up to 16 bytes, but a name of 16 characters or more
    // would fill the field and leave no terminator.
    std::strncpy(k.acName, pcName, 16);
    k.uiX = uiX;
    k.uiY = uiY;
    k.ucActMode = 1;
    k.ucClass = 1;
    k.aucAppearance[0] = uint8_t(1 << 2 | 1 << 7);
    // Fills bytes 4 to 43: i = 0 writes 4 and 5, i = 19 writes 42 and 43. Each pair then reads as
    // 0xFFFF in either byte order.
    for (int i = 0; i < 20; ++i)
    {
        k.aucAppearance[4 + 2 * i] = 0xFF;
        k.aucAppearance[5 + 2 * i] = 0xFF;
    }
    return k;
}

// Fields not set here keep the defaults of MobSpawnRecord. A test that needs another mode sets
// ucMode on the result before spawning, and the default one gives act mode 1.
MobSpawnRecord Mob(uint16_t usHandle, uint16_t usMobId, uint32_t uiX = 0, uint32_t uiY = 0)
{
    MobSpawnRecord k;
    k.usHandle = usHandle;
    k.usMobId = usMobId;
    k.uiX = uiX;
    k.uiY = uiY;
    return k;
}

// The body of a single-record message is the record's bytes alone, with no count in front. Going
// through the writer keeps the tests on the same byte layout as the reader, and a test can then
// shorten the result to make a cut-off message.
template <typename Record>
std::vector<uint8_t> Body(const Record& kRecord)
{
    std::vector<uint8_t> kBytes;
    WriteSpawnRecord(kRecord, kBytes);
    return kBytes;
}

// The count byte is written as given and is not taken from kRecords.size(), so a test can announce
// more records than follow, such as 6 with two present.
template <typename Record>
std::vector<uint8_t> ListBody(uint8_t ucCount, const std::vector<Record>& kRecords)
{
    std::vector<uint8_t> kBytes{ucCount};
    for (const Record& kRecord : kRecords)
        WriteSpawnRecord(kRecord, kBytes);
    return kBytes;
}

// Fixture for tests that share the one CharMgr. The manager and the world hooks outlive a test, so
// they are reset both before and after it. The hooks write to m_kLog, which lets a test check the
// order of scene registration and removal as text.
class CharMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp and the test body is not run, so the tests can rely on
        // the sample data without checking it again.
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        Mgr().Reset();
        ResetCharWorldHooks();
        CharWorldHooks& kHooks = GetCharWorldHooks();
        // Gives lines such as "register 10". The handle is found through the manager, so the
        // character must already be in its list when the hook runs, or the line ends in "?".
        kHooks.kRegisterCharSceneNode = [this](NiNode* pkRoot) { m_kLog.push_back("register " + Name(pkRoot)); };
        // Takes a snapshot at the moment of removal: the removed handle, then the handles fading
        // at that time, then "dirty" if the quest mark flag is set. This shows how far the update
        // had come when the character left.
        kHooks.kUnregisterCharSceneNode = [this](NiNode* pkRoot) {
            m_kLog.push_back("unregister " + Name(pkRoot) + FadingNow() + (QuestMarksDirty ? " dirty" : ""));
        };
    }
    void TearDown() override
    {
        // The manager is reset while the hooks still stand and the sample data still exists. The
        // hooks go next because their lambdas hold this fixture's address and must not outlive it.
        Mgr().Reset();
        ResetCharWorldHooks();
    }

    static CharMgr& Mgr() { return CharMgr::Get(); }
    // The handle of the character whose root this is, for the log.
    std::string Name(NiNode* pkRoot) const
    {
        // The lookup accepts a character's root and no other node of it, so the log depends on the
        // hooks being handed the root.
        Char* pkChar = Mgr().FindBySceneNode(pkRoot);
        return pkChar ? std::to_string(pkChar->GetHandle()) : "?";
    }

    // The handles of the characters whose root fades now, in list order.
    static std::string FadingNow()
    {
        // Each handle gets a leading space, so the text can be appended directly to the unregister
        // line and is empty when nobody fades.
        std::string kText;
        for (const Char* pkChar : Mgr().GetChars())
            if (pkChar->IsFading())
                kText += " " + std::to_string(pkChar->GetHandle());
        return kText;
    }

    // As a member, the scope is set up before SetUp runs and torn down after TearDown, so the
    // sample data outlasts the characters made from it.
    SampleCharacterScope m_kScope;
    std::vector<std::string> m_kLog;
};

TEST_F(CharMgrTest, LookupsFindByHandleNameAndNodeAndGiveNullOtherwise)
{
    ASSERT_TRUE(Mgr().CreateMainChar());
    ASSERT_NE(g_PKMAINCHAR, nullptr);
    // The main character is created first and holds the front of the list. Other tests rely on
    // this position when they check the order of updates and what is left after a bulk removal.
    EXPECT_EQ(Mgr().GetChars().front(), g_PKMAINCHAR);
    Char* pkA = Mgr().SpawnFromMessage(Player(10, "Alder"));
    Char* pkB = Mgr().SpawnFromMessage(Player(11, "Birch"));
    ASSERT_TRUE(pkA && pkB);
    EXPECT_EQ(Mgr().FindByHandle(11), pkB);
    EXPECT_EQ(Mgr().FindByName("Alder"), pkA);
    EXPECT_EQ(Mgr().FindByName("alder"), nullptr) << "names are compared exactly";
    EXPECT_EQ(Mgr().FindByName(nullptr), nullptr);
    // A fixed 16-byte field as it stands in a record: the initialiser gives five letters and the
    // language fills the other eleven bytes with zeros.
    const char acField[16] = {'B', 'i', 'r', 'c', 'h'};
    EXPECT_EQ(Mgr().FindByName16(acField), pkB);
    EXPECT_EQ(Mgr().FindBySceneNode(pkA->GetRoot()), pkA);
    // A node inside the character does not identify it; the match is on the root itself, without a
    // walk up through the parents.
    EXPECT_EQ(Mgr().FindBySceneNode(pkA->GetBodyNode()), nullptr);
    EXPECT_EQ(Mgr().FindBySceneNode(nullptr), nullptr);
    EXPECT_EQ(Mgr().Contains(pkB), pkB);
    EXPECT_EQ(Mgr().Contains(nullptr), nullptr);
    EXPECT_EQ(Mgr().FindByHandle(99), nullptr);
    // Removing an unknown handle reports false and reaches no unregister hook, which the log at
    // the end of the test confirms.
    EXPECT_FALSE(Mgr().RemoveByHandle(99));
    // 0xFFFF is nobody's, even a character carrying it.
    pkA->SetHandle(0xFFFF);
    EXPECT_EQ(Mgr().FindByHandle(0xFFFF), nullptr);
    EXPECT_EQ((std::vector<std::string>{"register 10", "register 11"}), m_kLog) << "zone characters only";
}

TEST_F(CharMgrTest, TheHandleFallbacksReachTheMainCharacterAndTheListAndNeedNoMainCharacter)
{
    EXPECT_EQ(Mgr().FindByHandle(3), nullptr) << "no main character and nothing registered";
    ASSERT_TRUE(Mgr().CreateMainChar());
    // The main character was registered under 0xFFFF and given its handle later.
    g_PKMAINCHAR->SetHandle(3);
    EXPECT_EQ(Mgr().FindByHandle(3), g_PKMAINCHAR);
    // Two characters with one handle: the map keeps the first, the list finds the second.
    Char* pkFirst = new Char;
    pkFirst->SetHandle(5);
    Char* pkSecond = new Char;
    pkSecond->SetHandle(5);
    // From here the manager owns the characters: the test does not delete them, and they go
    // through Remove and ReleaseAll.
    Mgr().Register(pkFirst, false);
    Mgr().Register(pkSecond, false);
    EXPECT_EQ(Mgr().FindByHandle(5), pkFirst);
    // Removing the second erases the single map entry, whichever character it names.
    Mgr().Remove(pkSecond);
    EXPECT_EQ(Mgr().FindByHandle(5), pkFirst) << "found by the list scan";
    // ReleaseAll takes the main character too and clears the global pointer, unlike RemoveAll,
    // which keeps it. A lookup afterwards must therefore cope with a null main character.
    Mgr().ReleaseAll();
    EXPECT_EQ(g_PKMAINCHAR, nullptr);
    EXPECT_TRUE(Mgr().GetChars().empty());
    EXPECT_EQ(Mgr().FindByHandle(3), nullptr) << "after the release";
}

TEST_F(CharMgrTest, RemovingTheMainCharactersTargetClearsTheTarget)
{
    ASSERT_TRUE(Mgr().CreateMainChar());
    Char* pkTarget = Mgr().SpawnFromMessage(Player(20, "Target"));
    ASSERT_NE(pkTarget, nullptr);
    g_PKMAINCHAR->SelectTarget(pkTarget);
    EXPECT_TRUE(g_PKMAINCHAR->IsTarget(pkTarget));
    EXPECT_TRUE(Mgr().RemoveByHandle(20));
    // 0xFFFF is the handle that stands for no target. The removal has to reset it, because the
    // target character is gone after this.
    EXPECT_EQ(g_PKMAINCHAR->GetTargetHandle(), 0xFFFF);
    // A new character under the old handle is not the old target.
    Char* pkNew = Mgr().SpawnFromMessage(Player(20, "Target"));
    EXPECT_FALSE(g_PKMAINCHAR->IsTarget(pkNew));
}

// A queued spawn returns a character that is in the list but has no body yet. ProcessSpawnQueue
// builds the waiting bodies later, so code that gets such a character must accept a null GetBody
// until then.
TEST_F(CharMgrTest, QueuedPlayersAreBuiltOneEverySecondFrameAndARemovedOneIsDropped)
{
    ASSERT_TRUE(Mgr().CreateMainChar());
    Char* apkChars[4] = {};
    for (uint16_t i = 0; i < 4; ++i)
    {
        apkChars[i] = Mgr().SpawnPlayerQueued(Player(uint16_t(30 + i), ("P" + std::to_string(i)).c_str()));
        ASSERT_NE(apkChars[i], nullptr);
        EXPECT_EQ(apkChars[i]->GetBody(), nullptr) << "the model waits for its frame";
    }
    EXPECT_EQ(Mgr().GetPendingBuildCount(), 4u);
    // The second player goes before its turn.
    Mgr().Remove(apkChars[1]);
    // The pointer is dead after Remove. Nulling it makes the loop below skip this slot.
    apkChars[1] = nullptr;
    EXPECT_EQ(Mgr().GetPendingBuildCount(), 3u);
    // Holds the frame in which each body was first seen, -1 until then. The expected result is 2,
    // 4 and 6 for the players 0, 2 and 3: the removed player 1 uses up no turn, or player 2 would
    // have waited until frame 6.
    int aiBuiltAt[4] = {-1, -1, -1, -1};
    for (int iFrame = 1; iFrame <= 10; ++iFrame)
    {
        Mgr().ProcessSpawnQueue(float(iFrame) * 0.1f);
        int iBuilds = 0;
        // The test for -1 counts a body in the frame it appears and not again in later frames, so
        // iBuilds is the number of new bodies in this frame.
        for (int i = 0; i < 4; ++i)
            if (apkChars[i] && apkChars[i]->GetBody() && aiBuiltAt[i] < 0)
            {
                aiBuiltAt[i] = iFrame;
                ++iBuilds;
            }
        EXPECT_LE(iBuilds, 1) << "frame " << iFrame;
    }
    EXPECT_EQ(aiBuiltAt[0], 2);
    EXPECT_EQ(aiBuiltAt[2], 4);
    EXPECT_EQ(aiBuiltAt[3], 6);
    EXPECT_EQ(Mgr().GetPendingBuildCount(), 0u);
}

TEST_F(CharMgrTest, APendingBuildIsNotRunOnANewCharacterThatTookTheHandle)
{
    ASSERT_TRUE(Mgr().CreateMainChar());
    Char* pkOld = Mgr().SpawnPlayerQueued(Player(40, "Old"));
    ASSERT_NE(pkOld, nullptr);
    // Replaced by a character of another name under the same handle (the old one is deleted);
    // a monster gets no queued build of its own.
    Char* pkNew = Mgr().SpawnMobFromRecord(Mob(40, kMonster));
    ASSERT_NE(pkNew, nullptr);
    // The monster has taken handle 40, but the queue is matched by serial as well, so the old
    // player's build is not found for it.
    EXPECT_FALSE(Mgr().BuildPendingNow(pkNew));
    const NiSequenceDirector* pkBody = pkNew->GetBody();
    // Two frames are needed because a build comes in every second one; after a single call an
    // unwanted build might simply not have had its turn.
    Mgr().ProcessSpawnQueue(0.1f);
    Mgr().ProcessSpawnQueue(0.2f);
    EXPECT_EQ(pkNew->GetBody(), pkBody) << "the monster keeps its own body";
    EXPECT_EQ(Mgr().GetPendingBuildCount(), 0u);
}

// Building at once also takes the entry out of the queue. The result tells whether something was
// waiting, so the second call gives false although the character has a body.
TEST_F(CharMgrTest, BuildPendingNowBuildsAtOnce)
{
    Char* pkChar = Mgr().SpawnPlayerQueued(Player(41, "Now"));
    ASSERT_NE(pkChar, nullptr);
    EXPECT_FALSE(Mgr().BuildPendingNow(nullptr));
    EXPECT_TRUE(Mgr().BuildPendingNow(pkChar));
    EXPECT_NE(pkChar->GetBody(), nullptr);
    EXPECT_FALSE(Mgr().BuildPendingNow(pkChar)) << "nothing waits any more";
}

TEST_F(CharMgrTest, ACharacterAskedToGoIsRemovedRightAfterItsUpdateInTheSameFrame)
{
    ASSERT_TRUE(Mgr().CreateMainChar());
    ASSERT_NE(Mgr().SpawnMobFromRecord(Mob(50, kMonster, 10, 0)), nullptr);
    ASSERT_NE(Mgr().SpawnMobFromRecord(Mob(51, kMonster, 20, 0)), nullptr);
    Mgr().RemoveAfterUpdate(50);
    Mgr().RemoveAfterUpdate(77);  // nobody has it yet
    // Drops the lines logged by the two spawns, so what follows comes from the update alone.
    m_kLog.clear();
    Mgr().ProcessSpawnQueue(1.0f);
    // Read the line as: 50 is removed; 65535, the main character still under its first handle, and
    // 50 itself are fading; the quest mark flag is set. 51 is missing from the fading handles
    // because its update had not run yet.
    EXPECT_EQ((std::vector<std::string>{"unregister 50 65535 50 dirty"}), m_kLog)
        << "the main character first, then each in list order, the one asked to go right after its own update "
           "(before 51's)";
    EXPECT_TRUE(Mgr().FindByHandle(51)->IsFading()) << "51 was updated after";
    EXPECT_EQ(Mgr().FindByHandle(50), nullptr);
    EXPECT_NE(Mgr().FindByHandle(51), nullptr);
    // A request for a handle that nobody has is kept after the frame and can still apply to a
    // character that arrives later under 77.
    EXPECT_TRUE(Mgr().IsRemovalRequested(77));
    EXPECT_EQ(QuestMarksDirty, 0) << "cleared once everyone updated";
}

TEST_F(CharMgrTest, ARemovalNamingTheMainCharactersHandleLeavesItInTheWorld)
{
    // Found by fuzzing the view messages: (7, 14) with the own handle freed the main character
    // while the game still held it.
    ASSERT_TRUE(Mgr().CreateMainChar());
    Char* pkMain = g_PKMAINCHAR;
    pkMain->SetHandle(7);
    ASSERT_NE(Mgr().SpawnMobFromRecord(Mob(50, kMonster, 10, 0)), nullptr);
    // One request is refused and one is carried out in the same frame. This shows that the refusal
    // covers the main character and does not stop the others from being removed.
    Mgr().RemoveAfterUpdate(7);
    Mgr().RemoveAfterUpdate(50);
    Mgr().ProcessSpawnQueue(1.0f);
    EXPECT_EQ(g_PKMAINCHAR, pkMain);
    EXPECT_EQ(Mgr().FindByHandle(7), pkMain);
    // The refused request must not stay in the set, where it would come up again in later frames.
    EXPECT_FALSE(Mgr().IsRemovalRequested(7)) << "the request is spent";
    EXPECT_EQ(Mgr().FindByHandle(50), nullptr);
}

TEST_F(CharMgrTest, APlayerBackInViewBeforeTheUpdateIsNotRemoved)
{
    ASSERT_NE(Mgr().SpawnPlayerQueued(Player(60, "Back")), nullptr);
    Mgr().RemoveAfterUpdate(60);
    // The second record has the same handle and the same name, so it refreshes the character in
    // place and withdraws the removal request. Without that, the next update would remove a player
    // who is in view again.
    ASSERT_NE(Mgr().SpawnPlayerQueued(Player(60, "Back", 50, 0)), nullptr);
    EXPECT_FALSE(Mgr().IsRemovalRequested(60));
    Mgr().ProcessSpawnQueue(1.0f);
    EXPECT_NE(Mgr().FindByHandle(60), nullptr);
}

TEST_F(CharMgrTest, APlayerRecordRefreshesTheSameNameAndReplacesAnother)
{
    Char* pkFirst = Mgr().SpawnPlayerQueued(Player(70, "Same", 100, 200));
    ASSERT_NE(pkFirst, nullptr);
    // The serial is the character's identity: it survives a refresh and changes with a
    // replacement, while the handle stays 70 in both cases.
    const uint64_t uiSerial = pkFirst->GetSerial();
    Char* pkRefreshed = Mgr().SpawnPlayerQueued(Player(70, "Same", 300, 400));
    EXPECT_EQ(pkRefreshed, pkFirst);
    EXPECT_EQ(pkRefreshed->GetSerial(), uiSerial);
    EXPECT_FLOAT_EQ(pkRefreshed->GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(pkRefreshed->GetPosition().y, 400.0f);
    EXPECT_TRUE(pkRefreshed->IsSpawned());
    // The queue now holds two entries for one character, one from the spawn and one from the
    // refresh.
    EXPECT_EQ(Mgr().GetPendingBuildCount(), 2u) << "a refresh queues a new build too";
    EXPECT_EQ(Mgr().GetChars().size(), 1u);
    Char* pkOther = Mgr().SpawnPlayerQueued(Player(70, "Other"));
    ASSERT_NE(pkOther, nullptr);
    // Compares serials and not pointers: the first character has been replaced, and a new object
    // may be given the same address.
    EXPECT_NE(pkOther->GetSerial(), uiSerial);
    EXPECT_EQ(Mgr().GetChars().size(), 1u);
    EXPECT_STREQ(Mgr().FindByHandle(70)->GetName(), "Other");
    // The replaced character's first build went with it; its second is dropped unbuilt in its
    // frame, and the new character's build comes in the next one.
    EXPECT_EQ(Mgr().GetPendingBuildCount(), 2u);
    // Count by count: the replacement leaves one stale entry and adds its own, which makes 2. The
    // first call drops the stale entry and leaves 1, and the second call builds the new character
    // and leaves 0.
    Mgr().ProcessSpawnQueue(0.1f);
    EXPECT_EQ(Mgr().GetPendingBuildCount(), 1u);
    EXPECT_EQ(pkOther->GetBody(), nullptr);
    Mgr().ProcessSpawnQueue(0.2f);
    EXPECT_NE(pkOther->GetBody(), nullptr);
    EXPECT_EQ(Mgr().GetPendingBuildCount(), 0u);
}

TEST_F(CharMgrTest, RemoveAllKeepsTheMainCharacterAndDoesNothingOnAnEmptyList)
{
    // RemoveAll returns early when the list is empty, so a request made beforehand stays. Once the
    // main character is in the list, the same call clears the requests and the queue, even though
    // that character itself is kept.
    Mgr().RemoveAfterUpdate(5);
    Mgr().RemoveAll();
    EXPECT_TRUE(Mgr().IsRemovalRequested(5)) << "an empty list leaves the set alone";
    ASSERT_TRUE(Mgr().CreateMainChar());
    ASSERT_NE(Mgr().SpawnPlayerQueued(Player(80, "Gone")), nullptr);
    Mgr().RemoveAll();
    EXPECT_FALSE(Mgr().IsRemovalRequested(5));
    EXPECT_EQ(Mgr().GetPendingBuildCount(), 0u);
    ASSERT_EQ(Mgr().GetChars().size(), 1u);
    EXPECT_EQ(Mgr().GetChars().front(), g_PKMAINCHAR);
}

TEST_F(CharMgrTest, RemoveNonNpcsKeepsTheMainCharacterAndTheNpcs)
{
    ASSERT_TRUE(Mgr().CreateMainChar());
    ASSERT_NE(Mgr().SpawnPlayerQueued(Player(90, "Player")), nullptr);
    ASSERT_NE(Mgr().SpawnMobFromRecord(Mob(91, kMonster)), nullptr);
    ASSERT_NE(Mgr().SpawnMobFromRecord(Mob(92, kNpcMob)), nullptr);
    Mgr().RemoveNonNpcs();
    // Of the four characters, the player 90 and the monster 91 go. The two spawned from mob
    // records are told apart by the kind of their mob id, not by the message they came from.
    ASSERT_EQ(Mgr().GetChars().size(), 2u);
    EXPECT_EQ(Mgr().GetChars().front(), g_PKMAINCHAR);
    EXPECT_EQ(Mgr().GetChars().back()->GetHandle(), 92);
    EXPECT_EQ(Mgr().GetPendingBuildCount(), 0u) << "the removed player's build went with it";
}

TEST_F(CharMgrTest, SpawnListMessagesSpawnTheWholeRecordsTheyHold)
{
    ASSERT_TRUE(Mgr().CreateMainChar());
    // The count byte and the number of records really present are set apart. "over-counted"
    // announces 6 and holds 2: the two are spawned and the result is still false, so false does
    // not mean that nothing was spawned.
    struct Case
    {
        const char* pcName;
        uint8_t ucCount;
        size_t uiRecords;
        bool bResult;
    } akCases[] = {{"exact", 2, 2, true}, {"empty", 0, 0, true}, {"over-counted", 6, 2, false}};
    // Runs on across the cases so that no handle is used twice. "exact" takes 200 to 205, "empty"
    // takes none and "over-counted" starts at 206.
    uint16_t usHandle = 200;
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        // Leaves just the main character, which is the 1 in the expected size below: 1 + 3 * 2 = 7
        // with two records of each kind, 1 with none.
        Mgr().RemoveAll();
        std::vector<PlayerSpawnRecord> kPlayers;
        std::vector<MobSpawnRecord> kMobs;
        std::vector<DoorSpawnRecord> kDoors;
        for (size_t i = 0; i < k.uiRecords; ++i)
        {
            const uint16_t usPlayer = usHandle++;
            kPlayers.push_back(Player(usPlayer, ("N" + std::to_string(usPlayer)).c_str()));
            kMobs.push_back(Mob(usHandle++, kMonster));
            DoorSpawnRecord kDoor;
            kDoor.usHandle = usHandle++;
            kDoor.usMobId = kMonster;
            // The scale is given in thousandths, so 1000 is the natural size.
            kDoor.usScaleThousandths = 1000;
            kDoors.push_back(kDoor);
        }
        std::vector<uint8_t> kPlayerBody = ListBody(k.ucCount, kPlayers);
        EXPECT_EQ(Mgr().OnSpawnPlayers(kPlayerBody), k.bResult);
        EXPECT_EQ(Mgr().OnSpawnMobs(ListBody(k.ucCount, kMobs)), k.bResult);
        EXPECT_EQ(Mgr().OnSpawnDoors(ListBody(k.ucCount, kDoors)), k.bResult);
        EXPECT_EQ(Mgr().GetChars().size(), 1 + 3 * k.uiRecords);
        // A part record after the whole ones is not read.
        kPlayerBody.resize(kPlayerBody.size() + 100, 0x01);
        kPlayerBody[0] = uint8_t(k.uiRecords + 1);
        EXPECT_FALSE(Mgr().OnSpawnPlayers(kPlayerBody));
    }
}

// The result speaks of the message, not of a spawn. A cut-off record gives false, while a whole
// record that is dropped on purpose, for the own handle or for class 0, gives true and adds no
// character.
TEST_F(CharMgrTest, SingleRecordMessagesDropShortRecordsTheOwnHandleAndClasslessPlayers)
{
    ASSERT_TRUE(Mgr().CreateMainChar());
    g_PKMAINCHAR->SetHandle(300);
    std::vector<uint8_t> kShort = Body(Player(301, "Short"));
    // One byte less than a whole record is already enough for a refusal.
    kShort.pop_back();
    EXPECT_FALSE(Mgr().OnSpawnPlayer(kShort));
    EXPECT_TRUE(Mgr().OnSpawnPlayer(Body(Player(300, "Me"))));
    PlayerSpawnRecord kClassless = Player(302, "NoClass");
    kClassless.ucClass = 0;
    EXPECT_TRUE(Mgr().OnSpawnPlayer(Body(kClassless)));
    std::vector<uint8_t> kShortMob = Body(Mob(303, kMonster));
    kShortMob.resize(63);
    EXPECT_FALSE(Mgr().OnSpawnMob(kShortMob));
    EXPECT_FALSE(Mgr().OnSpawnDoor(std::vector<uint8_t>(47, 0)));
    EXPECT_EQ(Mgr().GetChars().size(), 1u) << "only the main character";
    // The record named "Me" carried the own handle; the empty name shows that it was not applied
    // to the main character either.
    EXPECT_STREQ(g_PKMAINCHAR->GetName(), "");
}

TEST_F(CharMgrTest, MonsterAndDoorRecordsWithTheOwnHandleLeaveTheMainCharacterInPlace)
{
    ASSERT_TRUE(Mgr().CreateMainChar());
    MainChar* pkSelf = g_PKMAINCHAR;
    pkSelf->SetHandle(300);
    // The direct call reports the refusal with null, while the message handler below gives true
    // for the same record, since the message itself was whole. Replacing by handle, as for other
    // mobs, would delete the main character here.
    EXPECT_EQ(Mgr().SpawnMobFromRecord(Mob(300, kMonster)), nullptr);
    EXPECT_TRUE(Mgr().OnSpawnMob(Body(Mob(300, kMonster))));
    DoorSpawnRecord kDoor;
    kDoor.usHandle = 300;
    kDoor.usMobId = kMonster;
    kDoor.usScaleThousandths = 1000;
    EXPECT_EQ(Mgr().SpawnDoor(kDoor), nullptr);
    // In a list the record is skipped and the rest are taken.
    EXPECT_TRUE(Mgr().OnSpawnMobs(ListBody<MobSpawnRecord>(3, {Mob(301, kMonster), Mob(300, kMonster), Mob(302, kMonster)})));
    EXPECT_EQ(g_PKMAINCHAR, pkSelf);
    EXPECT_EQ(Mgr().FindByHandle(300), pkSelf);
    EXPECT_NE(Mgr().FindByHandle(301), nullptr);
    EXPECT_NE(Mgr().FindByHandle(302), nullptr);
    EXPECT_EQ(Mgr().GetChars().size(), 3u);
}

TEST_F(CharMgrTest, ARecordWhoseClassDisagreesWithItsShapeIsRefusedAndLeftAsReceived)
{
    PlayerSpawnRecord kRecord = Player(310, "Odd");
    kRecord.ucClass = 8;  // the shape byte says class 1
    const std::vector<uint8_t> kBody = Body(kRecord);
    // A second copy is kept because the handler gets the message bytes themselves; the comparison
    // afterwards shows that the refusal changed none of them.
    const std::vector<uint8_t> kCopy = kBody;
    EXPECT_FALSE(Mgr().OnSpawnPlayer(kBody));
    EXPECT_EQ(kBody, kCopy);
    EXPECT_EQ(Mgr().FindByHandle(310), nullptr);
    EXPECT_EQ(Mgr().GetPendingBuildCount(), 0u);
}

TEST_F(CharMgrTest, MobsReplaceTheirHandleAndDoorsTakeScaleNameAndHeading)
{
    Char* pkFirst = Mgr().SpawnMobFromRecord(Mob(400, kMonster));
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_EQ(pkFirst->GetActMode(), 1);
    MobSpawnRecord kDead = Mob(400, kMonster);
    // The first mob came with the default mode and has act mode 1, so the 3 seen later can only
    // come from the replacing record.
    kDead.ucMode = 3;
    Char* pkSecond = Mgr().SpawnMobFromRecord(kDead);
    ASSERT_NE(pkSecond, nullptr);
    EXPECT_EQ(Mgr().GetChars().size(), 1u);
    EXPECT_EQ(pkSecond->GetActMode(), 3);
    // Two ways to have no usable mob: the id 0xFFFF, and an id without a row in the table. Both
    // give null and not a half-made character.
    EXPECT_EQ(Mgr().SpawnMobFromRecord(Mob(401, 0xFFFF)), nullptr);
    EXPECT_EQ(Mgr().SpawnMobFromRecord(Mob(402, 999)), nullptr) << "no MobInfo row";
    DoorSpawnRecord kDoor;
    kDoor.usHandle = 410;
    kDoor.usMobId = kMonster;
    kDoor.ucHeading = 0;
    kDoor.ucState = 3;
    // Fills the 32-byte field to its last byte and leaves no terminator. GetDoorName must still
    // give exactly 32 characters, so the end has to come from the character and not from the
    // record.
    std::memset(kDoor.acName, 'G', 32);
    // 2500 thousandths become a scale of 2.5 on the door's root.
    kDoor.usScaleThousandths = 2500;
    Char* pkDoor = Mgr().SpawnDoor(kDoor);
    ASSERT_NE(pkDoor, nullptr);
    EXPECT_TRUE(pkDoor->IsDoor());
    EXPECT_FALSE(pkDoor->GetRoot()->GetAppCulled()) << "a door is shown at once";
    EXPECT_FLOAT_EQ(pkDoor->GetRoot()->GetScale(), 2.5f);
    EXPECT_EQ(std::string(pkDoor->GetDoorName()), std::string(32, 'G'));
    // Heading 0 + 90 steps: 180 degrees, facing -y.
    EXPECT_NEAR(pkDoor->GetHeadingVector().y, -1.0f, 1e-5f);
    kDoor.usMobId = 0xFFFF;
    EXPECT_EQ(Mgr().SpawnDoor(kDoor), nullptr);
}

// One step of the heading byte is 2 degrees, counted from +y towards +x. So 45 is 90 degrees and
// gives (1, 0), and 135 is 270 degrees and gives (-1, 0).
TEST_F(CharMgrTest, DirectionsFromTheHeadingByte)
{
    const struct
    {
        uint8_t ucHeading;
        float fX, fY;
    } akCases[] = {{0, 0, 1}, {45, 1, 0}, {90, 0, -1}, {135, -1, 0}};
    for (const auto& k : akCases)
    {
        const NiPoint3 kDirection = DirectionFromByteAngle(k.ucHeading);
        EXPECT_NEAR(kDirection.x, k.fX, 1e-5f) << int(k.ucHeading);
        EXPECT_NEAR(kDirection.y, k.fY, 1e-5f) << int(k.ucHeading);
    }
}
}  // namespace charmgr

namespace charmgrinstall
{
// Goes through the application's owner interface, not the manager, and checks that both see the
// same main character. The reset of owner and hooks at the end is needed because they are global
// and would stay installed for later tests.
TEST(CharMgrInstallTest, TheProgramsStartUpAndShutDownMakeAndReleaseTheMainCharacter)
{
    EngineStartupScope kEngine;
    CharMgr::Get().Reset();
    InstallCharacterSubsystem();
    AppCharacterOwner& rkOwner = GetAppCharacterOwner();
    // The window-layout file's key: no name before the own character exists, then its name.
    EXPECT_EQ(rkOwner.GetOwnCharacterName(), nullptr);
    EXPECT_TRUE(rkOwner.CreateMainChar());
    ASSERT_NE(g_PKMAINCHAR, nullptr);
    EXPECT_EQ(CharMgr::Get().GetChars().front(), g_PKMAINCHAR);
    g_PKMAINCHAR->SetName("Brannoc");
    ASSERT_NE(rkOwner.GetOwnCharacterName(), nullptr);
    EXPECT_STREQ(rkOwner.GetOwnCharacterName(), "Brannoc");
    // The start-up's two distance settings reach the characters' store.
    SetCharDistanceSettings(0.0f, 0.0f);
    GetAppCharacterOwner().SetCharacterDistances(60.0f, 115.0f);
    float fFirst = 0.0f, fSecond = 0.0f;
    GetCharDistanceSettings(fFirst, fSecond);
    EXPECT_EQ(fFirst, 60.0f);
    EXPECT_EQ(fSecond, 115.0f);
    rkOwner.ReleaseCharacters();
    EXPECT_EQ(g_PKMAINCHAR, nullptr);
    EXPECT_EQ(rkOwner.GetOwnCharacterName(), nullptr);
    EXPECT_TRUE(CharMgr::Get().GetChars().empty());
    SetAppCharacterOwner(nullptr);
    ResetCharWorldHooks();
}

TEST(CharMgrInstallTest, AMaximumHpStoredForThePlayerReachesTheOwnCharacter)
{
    EngineStartupScope kEngine;
    CharMgr::Get().Reset();
    InstallCharacterSubsystem();
    AppCharacterOwner& rkOwner = GetAppCharacterOwner();
    // Before the own character exists the value is only kept.
    PlayerCharData::Get().SetMaxHP(321);
    EXPECT_EQ(PlayerCharData::Get().GetMaxHP(), 321);
    ASSERT_TRUE(rkOwner.CreateMainChar());
    ASSERT_NE(g_PKMAINCHAR, nullptr);
    // A stat list that sets the maximum HP (stat id 16) also sets the character's.
    const uint8_t aucList[] = {1, 16, 0xF4, 0x01, 0x00, 0x00};
    ByteReader kList(aucList, sizeof(aucList));
    PlayerCharData::Get().ApplyStatList(kList);
    EXPECT_EQ(PlayerCharData::Get().GetMaxHP(), 500);
    EXPECT_EQ(g_PKMAINCHAR->GetMaxHp(), 500);
    // The character is released before the stored value is put back to 0, so that reset concerns
    // the player data alone. The data is shared by the whole program and would otherwise carry 500
    // into later tests.
    rkOwner.ReleaseCharacters();
    PlayerCharData::Get().SetMaxHP(0);
    SetAppCharacterOwner(nullptr);
    ResetCharWorldHooks();
}

TEST(CharMgrInstallTest, TheProgramsCharactersStandInTheWorldMapsCharacterLayer)
{
    EngineStartupScope kEngine;
    InstallCharacterSubsystem();
    WorldMap& rkWorld = WorldMap::Get();
    ASSERT_TRUE(rkWorld.Initialize(128.0f, 96.0f));
    // The reference held here keeps the node alive after it is taken out of the layer, so its
    // parent can still be checked.
    NiRefPtr<NiNode> spRoot = new NiNode;
    char_world::RegisterSceneNode(spRoot.get());
    EXPECT_EQ(spRoot->GetParent(), rkWorld.GetCharacterLayer());
    char_world::UnregisterSceneNode(spRoot.get());
    EXPECT_EQ(spRoot->GetParent(), nullptr);
    // No map loaded: no ground and no map name, as without a world.
    NiPoint3 kPoint;
    EXPECT_FALSE(char_world::GetGroundPoint(10.0f, 20.0f, kPoint));
    EXPECT_FALSE(char_world::IsCurrentMap("Hollowmere"));
    // The name is written straight into the world's field to test the comparison without loading a
    // map. It is emptied again below because the world map is shared with other tests.
    std::strcpy(rkWorld.currentMapName, "Hollowmere");
    EXPECT_TRUE(char_world::IsCurrentMap("Hollowmere"));
    rkWorld.currentMapName[0] = 0;
    rkWorld.Shutdown();
    SetAppCharacterOwner(nullptr);
    ResetCharWorldHooks();
}
TEST(CharMgrInstallTest, TheMasterLoaderReadsTheActionFilesAndActionsPlayThroughTheWorld)
{
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    // The installation puts its own action hooks in a global store, so a copy is taken first and
    // written back at the end.
    const ActionEventHooks kSavedActions = GetActionEventHooks();
    InstallCharacterSubsystem();
    // Tables left by an earlier test or by the sample scope would hide a loader that does nothing;
    // after this release, a table that is found must come from LoadActionFiles.
    ReleaseActionTables();
    ASSERT_EQ(GetPlayerActionTable(22, 0), nullptr);
    EXPECT_TRUE(GetAppCharacterOwner().LoadActionFiles());
    EXPECT_NE(GetPlayerActionTable(22, 0), nullptr);
    EXPECT_TRUE(GetActionEventHooks().kPlayEffect && GetActionEventHooks().kPlaySound);
    // The path search is the world map's: a grid without blocked cells leads straight there.
    EXPECT_TRUE(GetCharWorldHooks().kFindPath);
    BlockGridImage kImage(64);
    const std::vector<uint8_t> kGrid = kImage.Write();
    ASSERT_TRUE(WorldMap::Get().GetPathGrid().LoadFromBytes(kGrid.data(), kGrid.size()));
    NiPoint3 akPoints[4];
    uint32_t uiCount = 0;
    bool bReached = false;
    // The 4 is the room in akPoints, so the array and this argument must be changed together.
    EXPECT_TRUE(char_world::FindPath(10, 10, 200, 100, 4, akPoints, uiCount, bReached));
    EXPECT_TRUE(bReached);
    EXPECT_GE(uiCount, 1u);
    // A blocked target is replaced by a free cell: found, but not reached.
    BlockGridImage kWalled(64);
    // The blocked cells surround the target of the second search. A cell is 6.25 units wide, so 32
    // * 6.25 = 200 and 16 * 6.25 = 100 name the same point that was reached on the open grid, now
    // inside the block.
    kWalled.BlockRect(30, 14, 34, 18);
    const std::vector<uint8_t> kWalledGrid = kWalled.Write();
    ASSERT_TRUE(WorldMap::Get().GetPathGrid().LoadFromBytes(kWalledGrid.data(), kWalledGrid.size()));
    EXPECT_TRUE(char_world::FindPath(10, 10, 32 * 6.25f, 16 * 6.25f, 4, akPoints, uiCount, bReached));
    EXPECT_FALSE(bReached);
    WorldMap::Get().GetPathGrid().Release();
    ReleaseActionTables();
    GetActionEventHooks() = kSavedActions;
    SetAppCharacterOwner(nullptr);
    ResetCharWorldHooks();
}

TEST(CharMgrInstallTest, AnActionEffectPlacedWhereTheCharacterStandsLeavesItsWeaponTrails)
{
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    const ActionEventHooks kSavedActions = GetActionEventHooks();
    // The effect owner is kept by address, to be put back once the effects made in this test are
    // gone.
    EffectOwner* pkSavedOwner = &GetEffectOwner();
    InstallCharacterSubsystem();
    const std::string kProgram = kScope.Root() + "fx/";
    ASSERT_TRUE(WriteSampleEffects(kProgram.c_str()));
    EffectManager& rkEffects = EffectManager::Get();
    rkEffects.ResetForTest();
    rkEffects.SetEffectFolder((kProgram + "ResEffect/").c_str());
    Char kSwinger;
    kSwinger.SetHandle(55);
    kSwinger.PlaceAt(NiPoint3(10, 20, 0), NiPoint3(0, 1, 0));
    // Slot 0 is placed (attach flag 0), slot 1 hangs on a node (attach flag 1 at byte 244).
    ActionRecord kRecord;
    std::strcpy(kRecord.aacEffects[0], "Eff_TrailWeapon");
    std::strcpy(kRecord.aacEffects[1], "Eff_TrailWeapon");
    std::strcpy(kRecord.aacEffects[2], "-");
    kRecord.aucRaw[244] = 1;
    // kPlayEffect returns no id, so a known effect is played first to learn the latest one. Ids
    // are handed out in sequence, so the swing is uiProbe + 1, provided that nothing else is
    // played in between.
    EffectId uiProbe = 0;
    ASSERT_TRUE(rkEffects.PlayEffectAt("Eff_Burst", NiPoint3(0, 0, 0), NiPoint3(0, 1, 0), 0.0f, 1.0f, &uiProbe));
    GetActionEventHooks().kPlayEffect(kRecord, 0, kSwinger, nullptr, false);
    // Holds a reference for the rest of the test, so the swing stays valid while its time is moved
    // on by hand.
    const NiRefPtr<Effect> spSwing(rkEffects.Find(uiProbe + 1));
    ASSERT_TRUE(spSwing) << "the swing was registered";
    EXPECT_FALSE(IsKindOf(&AttachEff::ms_kTypeRecord, spSwing.get()));
    // Position kind 0: the head's point, without a model 53 above where the character stands.
    EXPECT_EQ(spSwing->GetTranslate().Subtract(NiPoint3(10, 20, 53)).Length(), 0.0f);
    ASSERT_EQ(spSwing->GetChildEffects().size(), 2u) << "the blade's and the tip's trails";
    for (const NiRefPtr<Effect>& spTrail : spSwing->GetChildEffects())
        EXPECT_TRUE(IsKindOf(&AfterImgEff::ms_kTypeRecord, spTrail.get()));
    const NiRefPtr<Effect> spBlade = spSwing->GetChildEffects()[0];
    // The swing moves along x, a step each 2 ms: its blade leaves samples behind it.
    float fTime = spSwing->GetStartTime();
    // Ten steps, x from 12 to 30, which is 20 ms in total. The order within a step matters: the
    // effect is moved, the scene update carries the move into the world positions, and the
    // effect's own update then has a new place to sample.
    for (float fX = 12.0f; fX <= 30.0f; fX += 2.0f)
    {
        fTime += 0.002f;
        spSwing->SetTranslate(NiPoint3(fX, 20, 53));
        spSwing->GetSceneRoot()->Update(fTime);
        spSwing->Update(fTime);
    }
    // The plain cast relies on the type check on the child effects above.
    const AfterImgShape* pkShape = static_cast<const AfterImgEff*>(spBlade.get())->GetShape();
    ASSERT_NE(pkShape, nullptr);
    EXPECT_GT(pkShape->GetSampleCount(), 1u) << "the swing leaves its swoosh";
    // The placed effect is the swinger's own.
    EXPECT_EQ(spSwing->GetOwner(), 55);
    // The attached slot hangs on the character's own node (position kind 8) and makes no trails.
    kRecord.aiEffectAttach[1] = 8;
    // The probe is played again because the trails and the swing may have used up ids since the
    // first one.
    ASSERT_TRUE(rkEffects.PlayEffectAt("Eff_Burst", NiPoint3(0, 0, 0), NiPoint3(0, 1, 0), 0.0f, 1.0f, &uiProbe));
    GetActionEventHooks().kPlayEffect(kRecord, 1, kSwinger, nullptr, false);
    const auto* pkHung =
        static_cast<const AttachEff*>(CastIfKindOf(&AttachEff::ms_kTypeRecord, rkEffects.Find(uiProbe + 1)));
    ASSERT_NE(pkHung, nullptr);
    EXPECT_EQ(pkHung->GetAttachNode(), kSwinger.GetRoot());
    EXPECT_TRUE(pkHung->GetChildEffects().empty());
    // The hung effect is tied to the node of kSwinger, a local object, so the effects are dropped
    // before it goes and before the former owner is put back.
    rkEffects.ResetForTest();
    SetEffectOwner(pkSavedOwner);
    GetActionEventHooks() = kSavedActions;
    SetAppCharacterOwner(nullptr);
    SetSkillHooks({});
    ResetCharWorldHooks();
}
}  // namespace charmgrinstall

TEST(CharMgrInstallTest, AnActionSoundPlaysAtTheNodeItsAttachmentCodeNames)
{
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    const ActionEventHooks kSavedActions = GetActionEventHooks();
    InstallCharacterSubsystem();
    // The sound system on a loopback driver with the sample sounds in the program folder.
    ASSERT_TRUE(miles::UseLoopbackOutput(22050, 2));
    RegisterAudioLoaders();
    const std::string kProgram = os::ResolvePath(GetProgramDir());
    ASSERT_TRUE(WriteSampleSounds(kProgram, kProgram + "/ResSystem"));
    SoundManager& rkSound = SoundManager::GetInstance();
    ASSERT_TRUE(rkSound.Initialize());

    // An actor and a target without models: their attachment nodes fall back to their roots.
    Char kActor;
    kActor.PlaceAt(NiPoint3(10, 20, 0), NiPoint3(0, 1, 0));
    // PlaceAt is followed by an update so that the node's world position is right before a sound
    // reads it.
    kActor.GetRoot()->Update(0.0f);
    Char kTarget;
    kTarget.PlaceAt(NiPoint3(200, 300, 0), NiPoint3(0, 1, 0));
    kTarget.GetRoot()->Update(0.0f);
    ActionRecord kRecord;
    std::strcpy(kRecord.aacSounds[0], "s_title");
    std::strcpy(kRecord.aacSounds[1], "-");
    // The actor stands at (10, 20, 0) and the target at (200, 300, 0), so the place of the sound
    // tells which of the two the code chose. The last row repeats code 9 without a target and must
    // fall back to the actor.
    const struct
    {
        int32_t iCode;
        Char* pkTarget;
        NiPoint3 kAt;
    } akCases[] = {
        {0, &kTarget, NiPoint3(10, 20, 0)},   // the actor's attachment node 1
        {8, &kTarget, NiPoint3(10, 20, 0)},   // the actor's root
        {9, &kTarget, NiPoint3(200, 300, 0)}, // the target's root
        {6, &kTarget, NiPoint3(200, 300, 0)}, // the target's attachment node 2
        {9, nullptr, NiPoint3(10, 20, 0)},    // no target: the actor stands for it
    };
    NearestSoundBank* pkBank = rkSound.GetEffectBank();
    ASSERT_NE(pkBank, nullptr);
    for (const auto& kCase : akCases)
    {
        kRecord.aiSoundAttach[0] = kCase.iCode;
        GetActionEventHooks().kPlaySound(kRecord, 0, kActor, kCase.pkTarget);
        // The count of exactly 1 relies on the clean-up at the end of the loop; a sound left from
        // the case before would make it 2 and could be the one read at index 0.
        ASSERT_EQ(pkBank->GetInstanceCount(), 1u) << kCase.iCode;
        const NiPoint3 kPlayed = pkBank->GetInstanceAt(0)->GetWorldTranslate();
        EXPECT_EQ(kPlayed.Subtract(kCase.kAt).Length(), 0.0f) << kCase.iCode;
        // Stopping is followed by an update so that the ended instance leaves the bank before the
        // next case, and before the final check for 0.
        rkSound.StopAllBanks();
        rkSound.Update(1.0f, nullptr);
    }
    // The name "-" plays nothing.
    GetActionEventHooks().kPlaySound(kRecord, 1, kActor, &kTarget);
    EXPECT_EQ(pkBank->GetInstanceCount(), 0u);

    // Taken down in the reverse order of the set-up: the manager, the audio system, the loaders,
    // and last the output they played on.
    rkSound.Shutdown();
    if (NiAudioSystem::GetAudioSystem() != nullptr)
        NiAudioSystem::GetAudioSystem()->Shutdown();
    UnregisterAudioLoaders();
    miles::UseDeviceOutput();
    GetActionEventHooks() = kSavedActions;
    SetAppCharacterOwner(nullptr);
}

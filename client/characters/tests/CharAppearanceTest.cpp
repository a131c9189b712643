// A character's looks and the values the server and tables give it, over the sample data set:
// NPC look rows and the NPCs dressed from them, the shape helpers, the weapon effect's switch,
// spawn titles, the audience of camera-shake notes and the notes themselves, scene-root effects,
// door stances, and the abnormal states of spawn records (mobs at once, players when built).
#include "client/app/options/OptionFiles.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharModelHooks.h"
#include "client/characters/model/CharTableRows.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/SampleIconSheets.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "platform/os/ByteReader.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/world/motion/CameraOscillator.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/Effect.h"
#include "client/world/effect/EffectManager.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/keys/TextKey.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/extradata/NiStringExtraData.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace charappearance
{
using namespace sample_char;

// Fills the smallest record a player can be spawned from. Byte 0 of the appearance packs the class
// from bit 2 up and the gender in bit 7, so class 1 with the male bit gives 4 + 128 = 132. The
// same class also goes into ucClass; a test that wants another class has to change both.
PlayerSpawnRecord Player(uint16_t usHandle, const char* pcName)
{
    PlayerSpawnRecord k;
    k.usHandle = usHandle;
    // strncpy pads a shorter name with zeros up to 16 bytes, but writes no terminator when the
    // name has 16 characters or more, so test names have to stay shorter than that.
    std::strncpy(k.acName, pcName, 16);
    k.ucActMode = 1;
    k.ucClass = 1;
    k.aucAppearance[0] = uint8_t(1 << 2 | 1 << 7);
    // Equipment ids are 16 bits wide and 0xFFFF is what an empty slot reads as, so forty 0xFF
    // bytes after the four shape bytes mean twenty empty slots. Left at zero they would read as
    // item 0.
    std::memset(k.aucAppearance + 4, 0xFF, 40);
    return k;
}

// The extra kind decides how the record's aucExtra bytes are read. The tests below use 0 for
// abnormal state bits, 1 for a portal's map name, and 2 where the bytes must not be taken as
// states.
MobSpawnRecord Mob(uint16_t usHandle, uint16_t usMobId, uint8_t ucExtraKind)
{
    MobSpawnRecord k;
    k.usHandle = usHandle;
    k.usMobId = usMobId;
    k.ucExtraKind = ucExtraKind;
    return k;
}

// Gives each test freshly reset singletons over the sample tables and replaces the effect hooks
// with ones that write to a log. Tests then check what a character asked of its effects by
// comparing log lines, so no real effect has to be created. The managers are global, which is why
// they are reset both before and after a test.
class CharAppearanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once and gtest skips the test body, so no test runs
        // on sample tables that did not load. TearDown still runs.
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        // Set after ResetCharWorldHooks, so the reset cannot overwrite them. Spawning and removing
        // characters then needs no world scene to register nodes in.
        GetCharWorldHooks().kRegisterCharSceneNode = [](NiNode*) {};
        GetCharWorldHooks().kUnregisterCharSceneNode = [](NiNode*) {};
        PlayerCharData::Get().Reset();
        PartyInfo::Get().Reset();
        CharModelHooks& kHooks = GetCharModelHooks();
        // Starts from default hooks, so a hook that is not replaced below cannot still be one from
        // an earlier test.
        kHooks = CharModelHooks();
        // The number is logged before it is incremented, so the log line and the returned handle
        // agree: the first call logs "attach <name> 1" and returns 1.
        kHooks.kAttachEffect = [this](const char* pcName, NiNode*, float) {
            m_kLog.push_back(std::string("attach ") + pcName + " " + std::to_string(m_uiNext));
            return CharEffectHandle(m_uiNext++);
        };
        kHooks.kRemoveEffect = [this](CharEffectHandle h) { m_kLog.push_back("remove " + std::to_string(h)); };
        kHooks.kSetEffectVisible = [this](CharEffectHandle h, bool b) {
            m_kLog.push_back((b ? "show " : "hide ") + std::to_string(h));
        };
    }
    // The characters go first, while the hooks still lead to this fixture's log. The hooks capture
    // this, so they must be replaced before the fixture is destroyed. The camera-shake option is
    // put back to 1 because it is global and one of the tests switches it off.
    void TearDown() override
    {
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        GetCharModelHooks() = CharModelHooks();
        CharMgr::WeaponTitleText() = nullptr;
        PartyInfo::Get().Reset();
        GetGameOptions().ucCameraShake = 1;
    }

    // A player of class 1 built at once.
    Char* BuiltPlayer(uint16_t usHandle, const char* pcName)
    {
        // The queued spawn returns the character before it has a body; running the waiting build
        // is what makes its body and attach points usable. A null spawn is passed on for the
        // caller to assert on.
        Char* pkChar = CharMgr::Get().SpawnPlayerQueued(Player(usHandle, pcName));
        if (pkChar != nullptr)
            CharMgr::Get().BuildPendingNow(pkChar);
        return pkChar;
    }

    SampleCharacterScope m_kScope;
    // Lines in call order: "attach <name> <handle>", "remove <handle>", "show <handle>" and "hide
    // <handle>". Tests compare these strings exactly, so a change of wording has to be made in
    // both places.
    std::vector<std::string> m_kLog;
    // Starts at 1 because 0 is what the model reports for an item without an effect.
    uintptr_t m_uiNext = 1;
};

TEST_F(CharAppearanceTest, LookRowsAreFoundByTheirIdAndShortRowsRefused)
{
    CharNpcLook kLook;
    // The same kLook is used for the following lookups on purpose. The shade's row has no item
    // names, so finding its first name empty afterwards proves that a lookup clears what the
    // previous row left behind.
    ASSERT_TRUE(CharNpcLook::Find(kGuardLook, kLook));
    EXPECT_EQ(kLook.uiKind, 0u);
    EXPECT_EQ(kLook.ucGender, 1);
    EXPECT_EQ(kLook.iMainSequence, kStandSequence);
    EXPECT_EQ(kLook.ucFlag, 1);
    EXPECT_STREQ(kLook.aacItems[0], "Oak Sword");
    EXPECT_STREQ(kLook.aacItems[4], "Leather Vest");
    EXPECT_STREQ(kLook.aacItems[18], "");
    // A 24-byte row: no item names, the 16-bit model id over the gender byte.
    ASSERT_TRUE(CharNpcLook::Find(kShadeLook, kLook));
    EXPECT_EQ(kLook.uiKind, 5u);
    EXPECT_EQ(kLook.usMobId, kMonster);
    EXPECT_STREQ(kLook.aacItems[0], "");
    EXPECT_FALSE(CharNpcLook::Find(99, kLook));
    // One byte under the 24 that a row needs at least, so the read is refused. The next array has
    // exactly 24 bytes and is accepted.
    const uint8_t aucShort[23] = {1, 0};
    EXPECT_FALSE(CharNpcLook::Read(ByteReader(aucShort, sizeof(aucShort)), kLook));
    // The id is a 16-bit little-endian value at byte 0 and the kind a 32-bit one at byte 2, so 7,
    // 0, 3 followed by zeros reads as id 7, kind 3.
    const uint8_t aucWhole[24] = {7, 0, 3};
    ASSERT_TRUE(CharNpcLook::Read(ByteReader(aucWhole, sizeof(aucWhole)), kLook));
    EXPECT_EQ(kLook.usId, 7);
    EXPECT_EQ(kLook.uiKind, 3u);
}

// One character goes through all the kinds in turn, so each row of the table also shows that the
// class left by the row before is replaced. Its mob id is set once at the start and has to survive
// every change of look.
TEST_F(CharAppearanceTest, TheLookKindGivesTheClassAndShapeAndKeepsTheMobId)
{
    Char kChar;
    kChar.SetMobRows(kGuardMob);
    const struct
    {
        uint32_t uiKind;
        uint8_t ucClass;
        // Kinds 0 to 3 choose the first class of each class line: 1, 8, 15 and 22. Kind 4 needs a
        // main character and none exists yet, so it ends like the unknown kind 7: it returns 32
        // and the model's class becomes 0.
        uint8_t ucModelClass;
    } akCases[] = {{0, 1, 1}, {1, 8, 8}, {2, 15, 15}, {3, 22, 22}, {4, 32, 0}, {7, 32, 0}};
    for (const auto& k : akCases)
    {
        CharNpcLook kLook;
        kLook.uiKind = k.uiKind;
        kLook.ucGender = 0;
        kLook.aucShape[0] = 0;  // face row
        kLook.aucShape[1] = 7;  // hair
        kLook.aucShape[2] = 9;  // hair colour
        EXPECT_EQ(kChar.ApplyNpcLookClass(kLook), k.ucClass) << "kind " << k.uiKind;
        EXPECT_EQ(kChar.GetModel().GetClassId(), k.ucModelClass) << "kind " << k.uiKind;
        EXPECT_EQ(kChar.GetModel().GetGender(), 0) << "kind " << k.uiKind;
        EXPECT_EQ(kChar.GetModel().GetHairId(), 7) << "kind " << k.uiKind;
        EXPECT_EQ(kChar.GetModel().GetHairColor(), 9) << "kind " << k.uiKind;
        EXPECT_EQ(kChar.GetModel().GetMobId(), kGuardMob) << "kind " << k.uiKind;
    }
    // Kind 5 changes nothing: the caller wears the monster's model.
    CharNpcLook kMonsterLook;
    // The hair byte says 1 while the model still has 7 from the loop above, so a 7 afterwards
    // proves the shape bytes were not applied.
    kMonsterLook.uiKind = 5;
    kMonsterLook.aucShape[1] = 1;
    EXPECT_EQ(kChar.ApplyNpcLookClass(kMonsterLook), 32);
    EXPECT_EQ(kChar.GetModel().GetHairId(), 7);
    // Kind 4 copies the main character's class, gender, hair, hair colour and face.
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    // 15 << 2 is 60 with bit 7 clear, which means class 15 and gender 0, followed by hair 3 and
    // hair colour 2. The look below asks for gender 1, so the 0 read back has to come from the
    // main character.
    const uint8_t aucMain[4] = {uint8_t(15 << 2), 3, 2, 0};
    g_PKMAINCHAR->GetModel().SetBaseAppearance(aucMain);
    g_PKMAINCHAR->GetModel().SetFaceIds(5, 6);
    CharNpcLook kCopy;
    kCopy.uiKind = 4;
    kCopy.ucGender = 1;
    EXPECT_EQ(kChar.ApplyNpcLookClass(kCopy), 15);
    EXPECT_EQ(kChar.GetModel().GetGender(), 0);
    EXPECT_EQ(kChar.GetModel().GetHairId(), 3);
    EXPECT_EQ(kChar.GetModel().GetHairColor(), 2);
    EXPECT_EQ(kChar.GetModel().GetFaceId(), 5);
    EXPECT_EQ(kChar.GetModel().GetFaceTextureId(), 6);
    EXPECT_EQ(kChar.GetModel().GetMobId(), kGuardMob);
}

TEST_F(CharAppearanceTest, TheLooksItemNamesFillTheirSlotsAndKind4CopiesTheMainCharactersRecord)
{
    Char kChar;
    CharNpcLook kLook;
    ASSERT_TRUE(CharNpcLook::Find(kGuardLook, kLook));
    // This name stands for a look row that mentions an item the tables do not have. It must leave
    // its slot empty and must not stop the names after it, which the shield at index 10 checks.
    std::strcpy(kLook.aacItems[2], "No Such Item");
    std::strcpy(kLook.aacItems[10], "Round Shield");
    kChar.DressNpcFromLook(kLook);
    // Names 0, 4 and 10 go to slots 1, 5 and 9; an unknown name and the unnamed slots stay empty.
    for (uint32_t uiSlot = 0; uiSlot < CharModel::kRecordSlots; ++uiSlot)
    {
        // The index of a name is not its slot number, so the three filled slots are spelled out
        // and the remaining ones must read 0xFFFF.
        const uint16_t usExpected = uiSlot == 1 ? kSwordItem : uiSlot == 5 ? kVestItem : uiSlot == 9 ? kShieldItem : 0xFFFF;
        EXPECT_EQ(kChar.GetModel().GetSlot(uiSlot), usExpected) << "slot " << uiSlot;
    }
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    uint8_t aucRecord[CharModel::kRecordSize];
    std::memset(aucRecord, 0xFF, sizeof(aucRecord));
    // A slot takes two bytes with the low byte first, so slot 12 lies at bytes 24 and 25. The
    // others keep 0xFFFF from the memset.
    aucRecord[12 * 2] = uint8_t(kHelmItem & 0xFF);
    aucRecord[12 * 2 + 1] = uint8_t(kHelmItem >> 8);
    g_PKMAINCHAR->GetModel().SetAppearanceRecord(aucRecord);
    // The look still holds its own item names and the figure still wears the sword in slot 1. With
    // kind 4 the main character's whole record replaces both, so the helm appears in slot 12 and
    // slot 1 becomes empty.
    kLook.uiKind = 4;
    kChar.DressNpcFromLook(kLook);
    EXPECT_EQ(kChar.GetModel().GetSlot(12), kHelmItem);
    EXPECT_EQ(kChar.GetModel().GetSlot(1), 0xFFFF);
}

TEST_F(CharAppearanceTest, AGuardIsDressedFromItsLookAndAShadeWearsTheMonstersModel)
{
    // The look row of this mob is a human figure, so the spawn gives it a player class and dresses
    // it while the model keeps the mob id. The shade further down has a look of kind 5 and keeps
    // class 0.
    Char* pkGuard = CharMgr::Get().SpawnMobFromRecord(Mob(600, kGuardMob, 2));
    ASSERT_NE(pkGuard, nullptr);
    ASSERT_NE(pkGuard->GetBody(), nullptr);
    EXPECT_EQ(pkGuard->GetModel().GetClassId(), 1);
    EXPECT_EQ(pkGuard->GetModel().GetMobId(), kGuardMob);
    EXPECT_EQ(pkGuard->GetModel().GetSlot(1), kSwordItem);
    EXPECT_NE(pkGuard->GetModel().GetAttachPoint(CharModel::ATTACH_WEAPON), nullptr) << "a player figure's skeleton";
    EXPECT_TRUE(pkGuard->HasNpcLookAction());
    EXPECT_TRUE(pkGuard->NpcLookHasFlag());
    EXPECT_EQ(pkGuard->GetBody()->GetTargetId(), kStandSequence) << "the look's main sequence";
    // Counts the NPCs whose look has its flag set. It must stay at 1 after the shade is spawned,
    // and it is 0 in a later test that spawns the same guard with the flag clear.
    EXPECT_EQ(CharMgr::Get().GetNpcSequenceMobCount(), 1u);

    Char* pkShade = CharMgr::Get().SpawnMobFromRecord(Mob(601, kShadeMob, 2));
    ASSERT_NE(pkShade, nullptr);
    ASSERT_NE(pkShade->GetBody(), nullptr);
    EXPECT_EQ(pkShade->GetModel().GetClassId(), 0);
    CharNpcLook kLook;
    EXPECT_TRUE(pkShade->GetNpcLookIfMonster(kLook));
    EXPECT_FALSE(pkGuard->GetNpcLookIfMonster(kLook)) << "the guard is NPC-like";
    EXPECT_FALSE(pkShade->HasNpcLookAction()) << "a monster, not an NPC";
    EXPECT_EQ(CharMgr::Get().GetNpcSequenceMobCount(), 1u);

    // The server's sequence for the guard: played with its value; a short body or another mob
    // id plays nothing.
    const uint8_t aucBody[7] = {uint8_t(kGuardMob), 0, 0x28, 0x11, 0x03, 0x00, 1};  // 201000
    EXPECT_TRUE(CharMgr::Get().PlayNpcSequence(aucBody));
    EXPECT_EQ(pkGuard->GetNpcActionState(), 2);
    EXPECT_EQ(pkGuard->GetBody()->GetTargetId(), 201000);
    // Six bytes leave out the value at the end, so the message is refused whole, although mob id
    // and sequence could still be read.
    EXPECT_FALSE(CharMgr::Get().PlayNpcSequence(std::span<const uint8_t>(aucBody, 6)));
    const uint8_t aucOther[7] = {uint8_t(kShadeMob), 0, 0x28, 0x11, 0x03, 0x00, 1};
    EXPECT_FALSE(CharMgr::Get().PlayNpcSequence(aucOther));
    // Back to the look's sequence once the server's one is over and the value was set.
    CharMgr::Get().Remove(pkShade);
    // Action state 2 stands for a sequence the server asked for. This call takes the guard back to
    // state 0, in which it plays the main sequence of its look.
    EXPECT_TRUE(pkGuard->PlayNpcLookSequence(true));
    EXPECT_EQ(pkGuard->GetNpcActionState(), 0);
    EXPECT_EQ(pkGuard->GetBody()->GetTargetId(), kStandSequence);
}

TEST_F(CharAppearanceTest, FaceInfoPairsByClassLineAndGender)
{
    // Written under the table's own file name into the sample data folder, then loaded again so
    // that the lookups below use this row.
    const std::string kPath = m_kScope.Data() + FaceInfoTable::kFileName;
    DataTableWriter kWriter(FaceInfoTable::kLayoutId);
    TableRowBuilder kRow;
    // The 34 zero bytes come before the face pairs. The pairs then hold 10 to 25, so an expected
    // value tells which byte was read: value minus 10 is the offset into the pairs.
    kRow.PutZeros(34);
    for (uint8_t i = 0; i < 16; ++i)
        kRow.PutU8(uint8_t(10 + i));
    ASSERT_TRUE(kWriter.AddRow(kRow));
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(FaceInfoTable::Load(kPath.c_str()));
    const struct
    {
        int32_t iLine;
        bool bMale;
        // Each class line has four bytes, the male pair before the female one. For class 15,
        // female: third line, so offset 2 * 4 + 2 = 10, giving 20 and 21. Class 2 does not start a
        // line and gets 255 for both, yet the call still succeeds because the row exists.
        uint8_t ucFirst, ucSecond;
    } akCases[] = {{1, true, 10, 11},  {1, false, 12, 13},  {8, true, 14, 15},   {8, false, 16, 17},
                   {15, true, 18, 19}, {15, false, 20, 21}, {22, true, 22, 23}, {22, false, 24, 25},
                   {2, true, 255, 255}};
    for (const auto& k : akCases)
    {
        // Zero appears in none of the expected pairs, so a call that left the outputs untouched
        // would be noticed.
        uint8_t ucFirst = 0, ucSecond = 0;
        EXPECT_TRUE(Char::GetFaceInfoPair(0, k.iLine, k.bMale, ucFirst, ucSecond));
        EXPECT_EQ(ucFirst, k.ucFirst) << k.iLine << (k.bMale ? " male" : " female");
        EXPECT_EQ(ucSecond, k.ucSecond) << k.iLine << (k.bMale ? " male" : " female");
    }
    uint8_t ucFirst = 0, ucSecond = 0;
    // Without a row the call returns false, but it still writes 255 to both outputs, so a caller
    // never keeps old values.
    EXPECT_FALSE(Char::GetFaceInfoPair(1, 1, true, ucFirst, ucSecond));
    EXPECT_EQ(ucFirst, 255);
    EXPECT_EQ(ucSecond, 255);
    // The defaults of a male knight (class 8) with face row 0.
    Char kChar;
    // 8 << 2 with bit 7 set is 160, a male of class 8. His pair is the third one in the row, 14
    // and 15: the first becomes the face, the second its texture.
    const uint8_t aucShape[4] = {uint8_t(8 << 2 | 1 << 7), 0, 0, 0};
    kChar.ApplyFaceInfoDefaults(aucShape);
    EXPECT_EQ(kChar.GetModel().GetFaceId(), 14);
    EXPECT_EQ(kChar.GetModel().GetFaceTextureId(), 15);
}

TEST_F(CharAppearanceTest, HairAndColourChangeOnlyWhenTheirRowsExist)
{
    Char* pkChar = BuiltPlayer(700, "Rowan");
    ASSERT_NE(pkChar, nullptr);
    // Hair 0 and colour 0 have rows in the sample tables and 9 has none. The two refused arrays
    // each have just one bad byte, so each of the two checks is tested alone.
    const uint8_t aucKnown[4] = {uint8_t(1 << 2 | 1 << 7), 0, 0, 0};
    EXPECT_TRUE(pkChar->SetHairAndColour(aucKnown));
    EXPECT_EQ(pkChar->GetModel().GetHairId(), 0);
    const uint8_t aucNoHair[4] = {uint8_t(1 << 2 | 1 << 7), 9, 0, 0};
    const uint8_t aucNoColour[4] = {uint8_t(1 << 2 | 1 << 7), 0, 9, 0};
    // A refused change must leave the figure as it was, which is why hair and colour are read
    // again after both calls.
    EXPECT_FALSE(pkChar->SetHairAndColour(aucNoHair));
    EXPECT_FALSE(pkChar->SetHairAndColour(aucNoColour));
    EXPECT_EQ(pkChar->GetModel().GetHairId(), 0);
    EXPECT_EQ(pkChar->GetModel().GetHairColor(), 0);
    EXPECT_FALSE(pkChar->SetHairColour(aucNoColour));
    EXPECT_TRUE(pkChar->SetHairColour(aucKnown));
    // No shape bytes means nothing to apply; the call reports false and does not read through the
    // null pointer.
    EXPECT_FALSE(pkChar->ApplyShapeBytesIfAny(nullptr, 0));
}

TEST_F(CharAppearanceTest, MotionsAndMountsHideTheHandsAndTheItemGlowUntilTheyEnd)
{
    // The steps are lambdas without captures, so they convert to plain function pointers and fit
    // in a table. A new case can therefore use constants but no local variables of the test.
    const struct
    {
        const char* pcName;
        void (*pfnStart)(Char&);
        void (*pfnEnd)(Char&);
        bool bHidden;
    } akCases[] = {
        {"standing", [](Char&) {}, [](Char&) {}, false},
        {"a social motion", [](Char& rkChar) { rkChar.StartMotion(kSampleActionMotions[0]); },
         [](Char& rkChar) { rkChar.ClearMotionMode(); }, true},
        {"riding", [](Char& rkChar) { rkChar.Mount(kPonyRiding); }, [](Char& rkChar) { rkChar.Dismount(); }, true},
    };
    // Handle and time run on across the cases: each case gets a character of its own, and the time
    // given to Update never goes backwards.
    uint16_t usHandle = 720;
    float fTime = 0.1f;
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        Char* pkChar = BuiltPlayer(usHandle++, "Ash");
        ASSERT_NE(pkChar, nullptr);
        // The sword needs an upgrade level to have a glow at all. Its handle is read right after
        // equipping, while the log lines that will be searched for are still to come.
        ASSERT_TRUE(pkChar->EquipItemWithLevel(kSwordItem, 3));
        const std::string kGlow = std::to_string(pkChar->GetModel().GetItemEffect(12, 0));
        NiNode* pkWeapon = pkChar->GetModel().GetAttachPoint(CharModel::ATTACH_WEAPON);
        NiNode* pkShield = pkChar->GetModel().GetAttachPoint(CharModel::ATTACH_SHIELD);
        ASSERT_TRUE(pkWeapon && pkShield);
        // Keeps the view test out of the result, so that what is hidden below is hidden by the
        // motion or the mount.
        pkChar->SetAlwaysInView(true);
        // The last word on the sword's glow in the frame's log.
        const auto GlowShown = [&] {
            // Searches from the newest line back, because a frame may say both "hide" and "show"
            // about one effect and the last call decides what is seen. A missing line is reported
            // with ADD_FAILURE, since a fatal assertion cannot be used in a function that returns
            // a value.
            for (auto it = m_kLog.rbegin(); it != m_kLog.rend(); ++it)
                if (*it == "show " + kGlow || *it == "hide " + kGlow)
                    return *it == "show " + kGlow;
            ADD_FAILURE() << "nothing said about the glow";
            return false;
        };
        kCase.pfnStart(*pkChar);
        // Cleared between the start step and the frame, so that only what Update itself says about
        // the glow is judged.
        m_kLog.clear();
        pkChar->Update(fTime += 0.1f);
        EXPECT_EQ(pkWeapon->GetAppCulled(), kCase.bHidden);
        EXPECT_EQ(pkShield->GetAppCulled(), kCase.bHidden);
        EXPECT_EQ(GlowShown(), !kCase.bHidden);
        kCase.pfnEnd(*pkChar);
        m_kLog.clear();
        pkChar->Update(fTime += 0.1f);
        EXPECT_FALSE(pkWeapon->GetAppCulled()) << "shown again";
        EXPECT_FALSE(pkShield->GetAppCulled());
        EXPECT_TRUE(GlowShown());
    }
}

// An equipment effect lives in the world's effect manager, not under the figure: a glowing,
// invisible or far figure hides it with its other effects, and a figure back in plain view shows it.
TEST_F(CharAppearanceTest, GlowingInvisibleOrFarFiguresHideTheirEquipmentEffects)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetSightRange(2000);
    const struct
    {
        const char* pcName;
        void (*pfnStart)(Char&);
        void (*pfnEnd)(Char&);
    } akCases[] = {
        {"glowing", [](Char& rkChar) { rkChar.GetModel().SetSkinShaderOn(true); },
         [](Char& rkChar) { rkChar.GetModel().SetSkinShaderOn(false); }},
        {"invisible", [](Char& rkChar) { rkChar.SetNotInvisible(false); },
         [](Char& rkChar) { rkChar.SetNotInvisible(true); }},
        // Beyond the view range (1000) but within the main character's sight (2000).
        {"walked out of view", [](Char& rkChar) { rkChar.PlaceAt(NiPoint3(1200, 0, 0), Char::kNoDirection); },
         [](Char& rkChar) { rkChar.PlaceAt(NiPoint3(300, 0, 0), Char::kNoDirection); }},
    };
    uint16_t usHandle = 740;
    float fTime = 0.1f;
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        Char* pkChar = BuiltPlayer(usHandle++, "Ash");
        ASSERT_NE(pkChar, nullptr);
        // Placed within view before the first frame, since the case has to start from a glow that
        // is shown.
        pkChar->PlaceAt(NiPoint3(300, 0, 0), Char::kNoDirection);
        ASSERT_TRUE(pkChar->EquipItemWithLevel(kSwordItem, 3));
        const std::string kGlow = std::to_string(pkChar->GetModel().GetItemEffect(12, 0));
        // Returns the first four letters of the newest line about the glow, which is enough
        // because "show" and "hide" are both four long. "none" means that the frame did not
        // mention it, and that fails the comparisons below.
        const auto LastWord = [&]() -> std::string {
            for (auto it = m_kLog.rbegin(); it != m_kLog.rend(); ++it)
                if (*it == "show " + kGlow || *it == "hide " + kGlow)
                    return it->substr(0, 4);
            return "none";
        };
        pkChar->Update(fTime += 0.1f);
        // Fatal checks: if the glow were not shown to begin with, a later "hide" would prove
        // nothing about the case.
        ASSERT_TRUE(pkChar->IsInView());
        ASSERT_EQ(LastWord(), "show");
        kCase.pfnStart(*pkChar);
        m_kLog.clear();
        pkChar->Update(fTime += 0.1f);
        EXPECT_EQ(LastWord(), "hide");
        kCase.pfnEnd(*pkChar);
        m_kLog.clear();
        pkChar->Update(fTime += 0.1f);
        EXPECT_EQ(LastWord(), "show");
    }
}

TEST_F(CharAppearanceTest, TheWeaponEffectIsRemovedAndMadeAgainWithTheSwitch)
{
    Char* pkChar = BuiltPlayer(701, "Ash");
    ASSERT_NE(pkChar, nullptr);
    // An upgraded sword makes its effect on both upgrade points, hidden.
    ASSERT_TRUE(pkChar->EquipItemWithLevel(kSwordItem, 3));
    // Equal lists, not just contained lines: the effect must be created once for each of the two
    // points, and both must be hidden before anything else happens. The handles come from the
    // fixture's counter, so an additional attach anywhere earlier would shift all the numbers
    // expected below.
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"attach itemeffect005 1", "attach itemeffect005 2", "hide 1", "hide 2"}));
    m_kLog.clear();
    // Turning the switch on does not simply show the existing pair. Handles 1 and 2 are removed, a
    // new pair 3 and 4 is made hidden as on equipping, and then the new pair is shown.
    pkChar->SetWeaponEffectEnabled(true);
    EXPECT_TRUE(pkChar->IsWeaponEffectEnabled());
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"remove 1", "remove 2", "attach itemeffect005 3", "attach itemeffect005 4",
                                                "hide 3", "hide 4", "show 3", "show 4"}));
    // The model must hold the new handle. If it still held 1, later show and remove calls would go
    // to an effect that is gone.
    EXPECT_EQ(pkChar->GetModel().GetItemEffect(12, 0), 3u);
    m_kLog.clear();
    // The frame step keeps it shown while the switch is on.
    pkChar->SetAlwaysInView(true);
    pkChar->Update(0.1f);
    // Only looks for the line, because a frame may log other calls as well.
    EXPECT_NE(std::find(m_kLog.begin(), m_kLog.end(), "show 3"), m_kLog.end());
    m_kLog.clear();
    pkChar->SetWeaponEffectEnabled(false);
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"remove 3", "remove 4"}));
    // The handle is set to 0 along with the removal, so nothing is left that could be shown or
    // removed a second time.
    EXPECT_EQ(pkChar->GetModel().GetItemEffect(12, 0), 0u);
    // A spawn record's flag alone makes nothing.
    m_kLog.clear();
    // This player is queued and not built. The flag from the record is already readable, but there
    // is no figure yet to carry an effect, so the log stays empty.
    PlayerSpawnRecord kRecord = Player(702, "Elm");
    kRecord.ucWeaponEffect = 1;
    Char* pkOther = CharMgr::Get().SpawnPlayerQueued(kRecord);
    ASSERT_NE(pkOther, nullptr);
    EXPECT_TRUE(pkOther->IsWeaponEffectEnabled());
    EXPECT_TRUE(m_kLog.empty());
}

TEST_F(CharAppearanceTest, SpawnTitlesAcademyAndViewTitles)
{
    // Stands in for the text lookup by mob id and variant and knows a single pair, 77 with 2. The
    // text contains format signs, so it would come out changed if it were used as a format string.
    // TearDown sets the pointer back to null.
    CharMgr::WeaponTitleText() = [](uint16_t usMobId, int iVariant) {
        return usMobId == 77 && iVariant == 2 ? "Blade %s%n" : nullptr;
    };
    PlayerSpawnRecord kRecord = Player(710, "Oak");
    // Title 10 is a weapon title: its text comes from the lookup above by mob and variant, not
    // from the title number alone.
    kRecord.ucTitle = 10;
    kRecord.usWeaponTitleMob = 77;
    kRecord.ucTitleVariant = 2;
    kRecord.ucAcademy = 1;
    Char* pkChar = CharMgr::Get().SpawnFromMessage(kRecord);
    ASSERT_NE(pkChar, nullptr);
    EXPECT_TRUE(pkChar->HasTitle());
    EXPECT_EQ(pkChar->GetTitle(), "Blade %s%n") << "a title is copied, never used as a format";
    EXPECT_EQ(pkChar->GetTitleId(), 10);
    EXPECT_TRUE(pkChar->IsAcademyMember());
    // Title 0 shows nothing; a weapon title without its text shows nothing either.
    PlayerSpawnRecord kPlain = Player(711, "Fir");
    Char* pkPlain = CharMgr::Get().SpawnFromMessage(kPlain);
    ASSERT_NE(pkPlain, nullptr);
    EXPECT_FALSE(pkPlain->HasTitle());
    EXPECT_FALSE(pkPlain->GetNameFlag());
    kPlain = Player(712, "Yew");
    // The title number is the same as for the first player, but mob 5 makes the lookup return
    // null. The character must then have no title, not an empty one.
    kPlain.ucTitle = 10;
    kPlain.usWeaponTitleMob = 5;
    Char* pkUnknown = CharMgr::Get().SpawnFromMessage(kPlain);
    ASSERT_NE(pkUnknown, nullptr);
    EXPECT_FALSE(pkUnknown->HasTitle());
    // Only talking NPCs (view kind 5) keep a view title.
    Char* pkGuard = CharMgr::Get().SpawnMobFromRecord(Mob(713, kGuardMob, 2));
    ASSERT_NE(pkGuard, nullptr);
    pkGuard->SetViewTitle("Gate");
    EXPECT_STREQ(pkGuard->GetViewTitle(), "");
}

// A portal NPC (an NPC of view kind 5) spawned with extra kind 1 takes as its view title the text
// at byte 14 of the MapInfo row whose 12 name bytes are the record's map name; a map no row names
// gives none.
TEST_F(CharAppearanceTest, APortalNpcShowsTheTitleOfTheMapItsRecordNames)
{
    // The sage's view row made a portal's.
    const MobViewInfoTable* pkViews = MobViewInfoTable::GetInstance();
    ASSERT_NE(pkViews, nullptr);
    DataTableWriter kViews(MobViewInfoTable::kLayoutId);
    // The table is written anew row by row with one value changed, so the other mobs keep the
    // views the sample set gives them.
    for (uint32_t i = 0; i < pkViews->GetRowCount(); ++i)
    {
        ByteReader kReader = pkViews->GetRowReader(i);
        const std::span<const uint8_t> kBytes = kReader.Rest();
        // The reader's span points into the loaded table, so the bytes are copied before one of
        // them is changed.
        std::vector<uint8_t> kRow(kBytes.begin(), kBytes.end());
        // The length is tested first, so that neither reading the id nor writing the view kind can
        // run past a short row. The kind is a 32-bit little-endian field, hence 5 followed by
        // three zero bytes; memcpy is used because the literal contains zeros.
        if (kRow.size() >= kSampleNpcViewLength && (kRow[0] | kRow[1] << 8) == kNpcMob)
            std::memcpy(&kRow[kSampleViewKindOffset], "\x05\0\0\0", 4);
        ASSERT_TRUE(kViews.AddRow(kRow.data(), kRow.size()));
    }
    const std::string kViewFile = m_kScope.Data() + MobViewInfoTable::kFileName;
    ASSERT_TRUE(kViews.WriteFile(kViewFile.c_str()));
    ASSERT_TRUE(MobViewInfoTable::Load(kViewFile.c_str()));
    TableTestFolder kFolder;
    DataTableWriter kMaps(MapInfoTable::kLayoutId);
    // Id (2 bytes) and name (12) put the title at byte 14. Its 32 bytes and the 9 zeros put a
    // second 12-byte text at byte 55.
    ASSERT_TRUE(kMaps.AddRow(TableRowBuilder().PutU16(1).PutText("Ashgate", 12).PutText("Road to Ashgate", 32)
                                 .PutZeros(9).PutText("Ash", 12)));
    ASSERT_TRUE(kMaps.AddRow(TableRowBuilder().PutU16(2).PutText("Hollowmere", 12).PutText("Gate to Hollowmere", 32)
                                 .PutZeros(9).PutText("Hollow", 12)));
    ASSERT_TRUE(kMaps.WriteFile(kFolder.Path("MapInfo.qzt").c_str()));
    ASSERT_TRUE(MapInfoTable::Load(kFolder.Path("MapInfo.qzt").c_str()));

    MobSpawnRecord kPortal = Mob(960, kNpcMob, 1);
    // Only the ten letters are copied. The remaining two of the twelve compared bytes keep the
    // record's initial value and have to equal the padding in the table row.
    std::memcpy(kPortal.aucExtra, "Hollowmere", 10);
    Char* pkPortal = CharMgr::Get().SpawnMobFromRecord(kPortal);
    ASSERT_NE(pkPortal, nullptr);
    EXPECT_STREQ(pkPortal->GetViewTitle(), "Gate to Hollowmere");
    MobSpawnRecord kNowhere = Mob(961, kNpcMob, 1);
    // "Hollow" is both the beginning of the second row's name and the whole of that row's later
    // text at byte 55. A prefix comparison or a comparison with the wrong field would find a title
    // here.
    std::memcpy(kNowhere.aucExtra, "Hollow", 6);
    Char* pkNowhere = CharMgr::Get().SpawnMobFromRecord(kNowhere);
    ASSERT_NE(pkNowhere, nullptr);
    EXPECT_STREQ(pkNowhere->GetViewTitle(), "") << "the whole 12 bytes must match";
    // The fixture's TearDown does not release this table, so the test does it itself to keep the
    // two made-up maps away from later tests.
    MapInfoTable::Release();
}

namespace
{
// An action table of one row: action 21 plays the motion.
bool LoadActionPlaying(TableTestFolder& rkFolder, int32_t iMotion)
{
    // The table stays loaded after a successful return; the calling test has to release it.
    DataTableWriter kActions(ActionViewInfoTable::kLayoutId);
    // The differences keep the byte offsets readable: the action id is at 0, a 16-bit 0xFFFF at
    // 65, the motion at 105, another 32-bit value at 109, and zeros fill the row from 113 up to
    // 571 bytes. The && chain stops at the first step that fails, so a file that was not written
    // is not loaded.
    return kActions.AddRow(TableRowBuilder().PutU8(21).PutZeros(65 - 1).PutU16(0xFFFF).PutZeros(105 - 67)
                               .PutU32(static_cast<uint32_t>(iMotion)).PutU32(0).PutZeros(571 - 113)) &&
           kActions.WriteFile(rkFolder.Path("ActionViewInfo.qzt").c_str()) &&
           ActionViewInfoTable::Load(rkFolder.Path("ActionViewInfo.qzt").c_str());
}
}  // namespace

TEST_F(CharAppearanceTest, AQueuedPlayerTakesUpTheActionItsRecordNamesOnceBuilt)
{
    // Action 21 plays the idle motion of the sample body.
    Char* pkProbe = BuiltPlayer(720, "Probe");
    ASSERT_NE(pkProbe, nullptr);
    const int32_t iMotion = pkProbe->GetBaseSequence();
    ASSERT_GT(iMotion, 0);
    TableTestFolder kFolder;
    ASSERT_TRUE(LoadActionPlaying(kFolder, iMotion));
    struct Case
    {
        const char* pcName;
        uint8_t ucAction;
        int32_t iMode;
    } const akCases[] = {{"Dancer", 21, 1}, {"NoAction", 0xFF, 0}, {"Unknown", 22, 0}};
    uint16_t usHandle = 721;
    for (const Case& k : akCases)
    {
        PlayerSpawnRecord kRecord = Player(usHandle++, k.pcName);
        kRecord.ucAction = k.ucAction;
        kRecord.usActionMs = 750;
        Char* pkChar = CharMgr::Get().SpawnPlayerQueued(kRecord);
        ASSERT_NE(pkChar, nullptr) << k.pcName;
        EXPECT_EQ(pkChar->GetMotionMode(), 0) << k.pcName << ": no body to play it on before the build";
        // The action waits in the queued record and is taken up by the build, since a motion needs
        // a body to play on.
        ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkChar));
        EXPECT_EQ(pkChar->GetMotionMode(), k.iMode) << k.pcName << ": mode 1 is the playing motion";
    }
    ActionViewInfoTable::Release();
}

TEST_F(CharAppearanceTest, AKnownPlayerSeenAgainTakesUpTheActionItsRecordNames)
{
    Char* pkDancer = BuiltPlayer(740, "Dancer");
    ASSERT_NE(pkDancer, nullptr);
    const int32_t iMotion = pkDancer->GetBaseSequence();
    ASSERT_GT(iMotion, 0);
    TableTestFolder kFolder;
    ASSERT_TRUE(LoadActionPlaying(kFolder, iMotion));
    // Same handle and name as the player already built, so the message finds the existing
    // character and returns the same pointer. There is no build to wait for, and the action can
    // start within the call.
    PlayerSpawnRecord kRecord = Player(740, "Dancer");
    kRecord.ucAction = 0xFF;
    EXPECT_EQ(CharMgr::Get().SpawnFromMessage(kRecord), pkDancer);
    EXPECT_EQ(pkDancer->GetMotionMode(), 0) << "no action named";
    // The record is sent again with just the action changed, so the change of mode comes from the
    // action and not from being seen again.
    kRecord.ucAction = 21;
    kRecord.usActionMs = 750;
    EXPECT_EQ(CharMgr::Get().SpawnFromMessage(kRecord), pkDancer) << "the same character, seen again";
    // Mode 2: the action's motion plays, held to the time the record names.
    EXPECT_EQ(pkDancer->GetMotionMode(), 2) << "the action of the record is playing";
    ActionViewInfoTable::Release();
}

TEST_F(CharAppearanceTest, TheAcademyMastersCharacterCarriesTheAcademyMarkWhenItComesIntoView)
{
    // The mark's scene in the effect folder.
    TableTestFolder kFolder;
    {
        // The scene is only needed in the file. The block releases the node and the stream before
        // the effect manager is used.
        NiRefPtr<NiNode> spMark(new NiNode());
        spMark->SetName("GuildAcademyBuff");
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spMark.get());
        ASSERT_TRUE(kStream.SaveFile(kFolder.Path("GuildAcademyBuff.nif").c_str()));
    }
    EffectManager& rkEffects = EffectManager::Get();
    // The effect manager is global and the fixture does not reset it, so the test starts and ends
    // with a reset of its own. The folder is set after the reset, so that it is not lost.
    rkEffects.ResetForTest();
    rkEffects.SetEffectFolder(kFolder.Path("").c_str());
    // Without academy data nobody is marked.
    ASSERT_NE(CharMgr::Get().SpawnPlayerQueued(Player(730, "Master")), nullptr);
    EXPECT_EQ(rkEffects.GetExclusiveEffect(), 0u);
    // The academy data as its controller publishes it, with the master's name.
    academy::GuildAcademyData kAcademy;
    kAcademy.GetInfo().kMaster = CharNameKey::FromText("Master");
    SetGuildAcademyData(&kAcademy);
    // kAcademy is a local object that a global pointer now points to. The guard clears the pointer
    // even when a fatal assertion leaves the test early. It is declared after kAcademy and so
    // destroyed before it, which means the pointer never outlives the data.
    struct Unpublish
    {
        ~Unpublish() { SetGuildAcademyData(nullptr); }
    } kUnpublish;
    ASSERT_NE(CharMgr::Get().SpawnPlayerQueued(Player(731, "Pupil")), nullptr);
    EXPECT_EQ(rkEffects.GetExclusiveEffect(), 0u) << "not the name the academy keeps";
    // The master was spawned before the data was published and got no mark then. Spawning the same
    // handle and name again is what makes the manager look at the academy data once more.
    ASSERT_NE(CharMgr::Get().SpawnPlayerQueued(Player(730, "Master")), nullptr);
    const EffectId uiMark = rkEffects.GetExclusiveEffect();
    ASSERT_NE(uiMark, 0u) << "the master's character came back into view";
    // The mark is also found by the character's handle, which shows that it belongs to character
    // 730 and not to the pupil.
    const AttachEff* pkMark = rkEffects.FindByOwnerHandle(730);
    ASSERT_NE(pkMark, nullptr);
    EXPECT_TRUE(rkEffects.IsRegistered(uiMark));
    EXPECT_FALSE(pkMark->loop) << "the mark plays as its scene does; it is not forced to loop";
    rkEffects.ResetForTest();
}

TEST_F(CharAppearanceTest, TheAudienceOfCameraShakeNotes)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    // Gives the main character a handle that none of the spawned characters uses.
    g_PKMAINCHAR->SetHandle(1);
    Char* pkAlly = CharMgr::Get().SpawnFromMessage(Player(20, "Ally"));
    Char* pkFoe = CharMgr::Get().SpawnFromMessage(Player(21, "Foe"));
    Char* pkMob = CharMgr::Get().SpawnMobFromRecord(Mob(22, kMonster, 2));
    ASSERT_TRUE(pkAlly && pkFoe && pkMob);
    ASSERT_NE(PartyInfo::Get().AddMember(MakePartyName("Ally")), nullptr);
    const struct
    {
        const char* pcWho;
        Char* pkChar;
        uint32_t uiFlag;
        bool bEnemyKinds;  // kinds 1 and 5
        bool bPartyKinds;  // kinds 2 and 6
    } akCases[] = {
        {"ally, party flag set", pkAlly, 1, true, true},    {"ally, flag clear", pkAlly, 0, false, false},
        {"foe, flag set", pkFoe, 1, false, false},          {"foe, flag clear", pkFoe, 0, true, false},
        {"monster", pkMob, 1, true, false},                 {"main character", g_PKMAINCHAR, 1, false, true},
    };
    for (const auto& k : akCases)
    {
        PartyInfo::Get().SetPartySetting(k.uiFlag);
        for (uint32_t uiKind = 0; uiKind < 9; ++uiKind)
        {
            // The remaining kinds 0, 3, 4, 7 and 8 must be accepted for each character, whatever
            // the party setting.
            const bool bExpected = uiKind == 1 || uiKind == 5 ? k.bEnemyKinds
                                   : uiKind == 2 || uiKind == 6 ? k.bPartyKinds
                                                                : true;
            EXPECT_EQ(k.pkChar->IsOscillationTarget(uiKind), bExpected) << k.pcWho << ", kind " << uiKind;
        }
    }
}

// Adds a camera-shake table with two rows, a recorder for the camera hook and a way to put text
// keys on a running sequence. The tests load the notes from those keys and then compare which
// table rows reach the camera.
class CamOscNotesTest : public CharAppearanceTest
{
protected:
    void SetUp() override
    {
        // The base SetUp resets the world hooks, so it has to run before this class installs its
        // own two further down.
        CharAppearanceTest::SetUp();
        m_kTable = m_kScope.Data() + "EffectViewInfo.qzt";
        DataTableWriter kWriter(EffectViewInfoTable::kLayoutId);
        // Row 0 is the one a note falls back to when its key gives no usable id, row 12 is the one
        // the keys ask for. Both must exist and differ, or a failed lookup could not be told from
        // a successful one.
        kWriter.AddRow(TableRowBuilder().PutU16(0).PutU32(100).PutU32(10).PutU32(50).PutU32(0));
        kWriter.AddRow(TableRowBuilder().PutU16(12).PutU32(300).PutU32(20).PutU32(50).PutU32(0));
        ASSERT_TRUE(kWriter.WriteFile(m_kTable.c_str()));
        ASSERT_TRUE(EffectViewInfoTable::Load(m_kTable.c_str()));
        // Reads the flag whenever it is called, so a test can start a "running" shake by setting
        // m_bShaking in the middle of its steps.
        GetCharWorldHooks().kIsCameraShaking = [this] { return m_bShaking; };
        GetCharWorldHooks().kShakeCamera = [this](const uint8_t* pucRow) { m_kShakes.push_back(pucRow); };
    }
    void TearDown() override
    {
        EffectViewInfoTable::Release();
        CharAppearanceTest::TearDown();
    }
    // The player's current sequence, animating, with the keys given at times relative to its
    // current time.
    NiControllerSequence* WithKeys(Char& rkChar, const std::vector<std::pair<float, const char*>>& kKeys)
    {
        // Moves the body on first, so that there is a current sequence and its time is not at the
        // start.
        rkChar.AdvanceBody(0.3f);
        NiControllerSequence* pkSequence = rkChar.GetBody()->GetCurrentSequence();
        if (pkSequence == nullptr)
            return nullptr;
        const float fNow = pkSequence->GetAccumulatedTime();
        std::vector<TextKey> kTextKeys;
        // Offsets are relative to the present moment: a negative one is a key the animation has
        // already passed, a positive one is still to come.
        for (const auto& [fAt, pcText] : kKeys)
            kTextKeys.emplace_back(fNow + fAt, pcText);
        NiRefPtr<NiTextKeyExtraData> spKeys = new NiTextKeyExtraData;
        spKeys->SetKeys(kTextKeys.data(), uint32_t(kTextKeys.size()));
        pkSequence->SetTextKeys(spKeys.get());
        return pkSequence;
    }

    std::string m_kTable;
    bool m_bShaking = false;
    // Pointers into the loaded table in the order of the camera calls. They are compared with what
    // FindCamShakeRow returns, so the table must not be loaded again while they are in use.
    std::vector<const uint8_t*> m_kShakes;
};

TEST_F(CamOscNotesTest, NotesTakeTheTwoCharacterKeyAtTheirTimeAsTheShakeRow)
{
    Char* pkChar = BuiltPlayer(730, "Reed");
    ASSERT_NE(pkChar, nullptr);
    // Each note is followed by a different kind of id key. "12" comes 0.00005 after the first note
    // and counts as its id; the second note's "12" is 0.1 away and does not. "7" is too short and
    // "x9" is not a number, so those notes fall back to row 0.
    ASSERT_NE(WithKeys(*pkChar, {{-0.5f, "MyCamOsc"}, {-0.49995f, "12"}, {-0.4f, "AllCamOsc"}, {-0.3f, "12"},
                                 {-0.2f, "FMyCamOsc"}, {-0.2f, "7"}, {-0.1f, "DmgOsc"}, {-0.1f, "x9"}}),
              nullptr);
    pkChar->LoadCamOscNotes();
    // The kinds are indexes: 4 for MyCamOsc, 7 for AllCamOsc, 0 for FMyCamOsc and 8 for DmgOsc.
    // Kind 1 had no key and must stay empty.
    const auto& kMy = pkChar->GetCamOscNotes(4);
    ASSERT_EQ(kMy.size(), 1u);
    EXPECT_EQ(kMy.begin()->second, FindCamShakeRow(12)) << "the key \"12\" within 0.0001";
    ASSERT_EQ(pkChar->GetCamOscNotes(7).size(), 1u);
    EXPECT_EQ(pkChar->GetCamOscNotes(7).begin()->second, FindCamShakeRow(0)) << "\"12\" 0.1 later is not its key";
    ASSERT_EQ(pkChar->GetCamOscNotes(0).size(), 1u);
    EXPECT_EQ(pkChar->GetCamOscNotes(0).begin()->second, FindCamShakeRow(0)) << "one character is no id";
    ASSERT_EQ(pkChar->GetCamOscNotes(8).size(), 1u);
    EXPECT_EQ(pkChar->GetCamOscNotes(8).begin()->second, FindCamShakeRow(0)) << "\"x9\" is no number";
    EXPECT_TRUE(pkChar->GetCamOscNotes(1).empty());
    pkChar->ClearCamOscNotes();
    EXPECT_TRUE(pkChar->GetCamOscNotes(4).empty());
}

TEST_F(CamOscNotesTest, NotesFireForATenthOfASecondAndTheGentleOnesWaitForARunningShake)
{
    Char* pkChar = BuiltPlayer(731, "Sedge");
    ASSERT_NE(pkChar, nullptr);
    // Past by 0.05 (fires), by 0.2 (too late) and still to come.
    ASSERT_NE(WithKeys(*pkChar, {{-0.05f, "MyCamOsc"}, {-0.05f, "12"}, {-0.2f, "AllCamOsc"}, {0.3f, "FAllCamOsc"},
                                 {-0.05f, "FMyCamOsc"}, {-0.05f, "DmgOsc"}}),
              nullptr);
    pkChar->LoadCamOscNotes();
    pkChar->DoOscillation();
    // The single "12" key serves both notes at that time. DmgOsc is due as well but does not go to
    // the camera; it starts the character's own shake, checked next.
    EXPECT_EQ(m_kShakes, (std::vector<const uint8_t*>{FindCamShakeRow(12), FindCamShakeRow(12)}))
        << "kind 0 (forced), then kind 4, both with the key \"12\" at their time";
    EXPECT_FALSE(pkChar->GetShake().IsIdle()) << "the character's own shake";
    // A running shake is interrupted only by the forced kinds.
    m_kShakes.clear();
    m_bShaking = true;
    // The body has not moved on since the first call, so the same notes are still due: firing does
    // not use a note up. Of the two camera notes only the forced one, kind 0, gets through while a
    // shake is running.
    pkChar->DoOscillation();
    EXPECT_EQ(m_kShakes, (std::vector<const uint8_t*>{FindCamShakeRow(12)}));
    // The option off: nothing.
    m_kShakes.clear();
    GetGameOptions().ucCameraShake = 0;
    pkChar->DoOscillation();
    EXPECT_TRUE(m_kShakes.empty());
}

// A gathering plays at full speed whatever speed was left (a held motion leaves 0), and once its
// animation passes the blow the gathered object shakes with camera-shake row 0.
TEST_F(CamOscNotesTest, AGatheringPlaysAtFullSpeedAndShakesTheGatheredObjectAtItsBlow)
{
    ASSERT_TRUE(LoadPlayerActionTables());
    // Releases the action tables when the test ends in whatever way, including through a failed
    // fatal assertion.
    struct Release
    {
        ~Release() { ReleaseActionTables(); }
    } kRelease;
    Char* pkGatherer = BuiltPlayer(740, "Reed");
    Char* pkBush = CharMgr::Get().SpawnMobFromRecord(Mob(741, kMonster, 0));
    ASSERT_TRUE(pkGatherer && pkBush);
    pkGatherer->SetAlwaysInView(true);
    float fTime = 1.0f;
    StepFrame(*pkGatherer, fTime);
    // Leaves the speed a held motion would leave. If StartGathering did not set it back to 1, the
    // animation would stand still and never reach the blow.
    pkGatherer->SetTimeScale(0.0f);
    ASSERT_TRUE(pkGatherer->StartGathering(pkBush, 0xFFFF));
    ASSERT_TRUE(pkGatherer->IsCollecting());
    EXPECT_EQ(pkGatherer->GetTimeScale(), 1.0f);
    EXPECT_EQ(pkGatherer->GetGatheringTarget(), 741);
    // The loop below stops as soon as this shake starts, so it has to be idle beforehand for the
    // result to mean anything.
    ASSERT_TRUE(pkBush->GetShake().IsIdle());
    // At most 100 frames of 0.05, that is 5 seconds. The limit turns a blow that never comes into
    // a failed check and not an endless loop.
    for (int i = 0; i < 100 && pkBush->GetShake().IsIdle(); ++i)
    {
        fTime += 0.05f;
        StepFrame(*pkGatherer, fTime);
    }
    EXPECT_FALSE(pkBush->GetShake().IsIdle()) << "the gathered object shakes at the blow";
    EXPECT_TRUE(pkGatherer->GetShake().IsIdle());
}

TEST_F(CharAppearanceTest, SceneRootsUnderAModelWithEffectDataBecomeEffects)
{
    Char kChar;
    // Returns a counted reference that the test keeps, so the raw pointers compared later stay
    // valid even after a node has been taken from its parent.
    auto Node = [](const char* pcName, NiNode* pkParent) {
        NiRefPtr<NiNode> spNode = new NiNode;
        spNode->SetName(pcName);
        if (pkParent != nullptr)
            pkParent->AttachChild(spNode.get());
        return spNode;
    };
    // The two scene roots are at different depths, one below the arm and one directly below the
    // model, and one has a word before "Scene Root" in its name. Finding both requires walking the
    // whole tree and accepting more than the exact name.
    NiRefPtr<NiNode> spModel = Node("Model", nullptr);
    NiRefPtr<NiNode> spArm = Node("Arm", spModel.get());
    NiRefPtr<NiNode> spFire = Node("Fire Scene Root", spArm.get());
    NiRefPtr<NiNode> spGlow = Node("Scene Root", spModel.get());
    // Without "#EF" the scene roots stay where they are.
    EXPECT_FALSE(kChar.CollectSceneRootEffects(spModel.get()));
    EXPECT_EQ(spFire->GetParent(), spArm.get());
    EXPECT_TRUE(m_kLog.empty());
    NiRefPtr<NiStringExtraData> spMark = new NiStringExtraData;
    spMark->SetName("#EF");
    ASSERT_TRUE(spModel->AddExtraData(spMark.get()));
    EffectManager& rkEffects = EffectManager::Get();
    // The manager is shared with other tests, so the counts are compared as differences from this
    // value.
    const size_t uiBefore = rkEffects.GetCount();
    EXPECT_TRUE(kChar.CollectSceneRootEffects(spModel.get()));
    ASSERT_EQ(kChar.GetSceneRootEffectCount(), 2u);
    EXPECT_EQ(rkEffects.GetCount() - uiBefore, 2u);
    // Each scene itself (no copy) is a started, looping effect that follows its old parent.
    const struct
    {
        NiNode* pkScene;
        NiNode* pkParent;
    } akMade[] = {{spFire.get(), spArm.get()}, {spGlow.get(), spModel.get()}};
    std::vector<EffectId> kIds;
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(akMade[i].pkScene->GetName());
        kIds.push_back(EffectId(kChar.GetSceneRootEffects()[i]));
        auto* pkEffect = dynamic_cast<AttachEff*>(rkEffects.Find(kIds.back()));
        ASSERT_NE(pkEffect, nullptr);
        // The node itself is checked, not its name: the scene must have been moved over to the
        // effect, since a copy would leave the original under its old parent.
        EXPECT_EQ(akMade[i].pkScene->GetParent(), pkEffect->GetPrimaryNode()) << "the effect holds the scene now";
        EXPECT_EQ(pkEffect->GetAttachNode(), akMade[i].pkParent);
        EXPECT_TRUE(pkEffect->loop);
        EXPECT_FALSE(pkEffect->GetSceneRoot()->GetAppCulled());
    }
    kChar.SetSceneRootEffectsVisible(false);
    for (EffectId uiId : kIds)
    {
        // Hiding must not unregister the effects, so they are looked up before their culling is
        // checked.
        ASSERT_NE(rkEffects.Find(uiId), nullptr);
        EXPECT_TRUE(rkEffects.Find(uiId)->GetSceneRoot()->GetAppCulled()) << "hidden";
    }
    kChar.RemoveSceneRootEffects();
    for (EffectId uiId : kIds)
        EXPECT_FALSE(rkEffects.IsRegistered(uiId)) << "removed";
    // Back to the earlier count, so the removal left nothing of these effects behind in the shared
    // manager.
    EXPECT_EQ(rkEffects.GetCount(), uiBefore);
    EXPECT_EQ(kChar.GetSceneRootEffectCount(), 0u);
    EXPECT_FALSE(kChar.CollectSceneRootEffects(nullptr));
}

TEST_F(CharAppearanceTest, DoorStatesSetTheStanceAndTheDoorsCollision)
{
    // The scale is given in thousandths, so 1000 is the natural size. The state is the one value
    // that differs between the doors.
    auto Door = [](uint16_t usHandle, uint8_t ucState) {
        DoorSpawnRecord k;
        k.usHandle = usHandle;
        k.usMobId = kMonster;
        k.ucState = ucState;
        k.usScaleThousandths = 1000;
        return CharMgr::Get().SpawnDoor(k);
    };
    // Gives null when the root's collision object is not NiCollisionData, and likewise when there
    // is none. The kind is checked before the cast because the pointer's static type is the more
    // general base.
    auto Collision = [](Char* pkChar) {
        NiCollisionObject* pkObject = pkChar->GetRoot()->GetCollisionObject();
        return IsKindOf(&NiCollisionData::ms_kTypeRecord, pkObject) ? static_cast<NiCollisionData*>(pkObject)
                                                                    : nullptr;
    };
    Char* pkClosed = Door(800, 0);
    Char* pkOpen = Door(801, 1);
    Char* pkOpen2 = Door(802, 2);
    Char* pkOther = Door(803, 3);
    ASSERT_TRUE(pkClosed && pkOpen && pkOpen2 && pkOther);
    EXPECT_EQ(pkClosed->GetBattleStance(), 0);
    EXPECT_EQ(Collision(pkClosed), nullptr) << "the peace stance makes no collision record";
    for (Char* pkDoor : {pkOpen, pkOpen2})
    {
        EXPECT_EQ(pkDoor->GetBattleStance(), 1);
        ASSERT_NE(Collision(pkDoor), nullptr);
        // In the battle stance the door is left out of collision tests, and PROPAGATE_NEVER keeps
        // the test from going on to its children.
        EXPECT_EQ(Collision(pkDoor)->GetCollisionMode(), NiCollisionData::NOTEST);
        EXPECT_EQ(Collision(pkDoor)->GetPropagationMode(), NiCollisionData::PROPAGATE_NEVER);
    }
    EXPECT_EQ(pkOther->GetBattleStance(), 0);
    EXPECT_EQ(Collision(pkOther), nullptr) << "state 3 leaves the stance alone";
    // Going back to peace keeps the collision record made for the battle stance and switches its
    // propagation on again. A door that has been open therefore has a record, while one that was
    // never opened has none.
    pkOpen->SetDoorStancePeace();
    EXPECT_EQ(pkOpen->GetBattleStance(), 0);
    EXPECT_EQ(Collision(pkOpen)->GetPropagationMode(), NiCollisionData::PROPAGATE_ALWAYS);
    // Only doors take stances.
    Char* pkMob = CharMgr::Get().SpawnMobFromRecord(Mob(804, kMonster, 2));
    ASSERT_NE(pkMob, nullptr);
    pkMob->SetDoorStanceBattle();
    EXPECT_EQ(pkMob->GetBattleStance(), 0);
    EXPECT_EQ(Collision(pkMob), nullptr);
}

// A door command plays the door's opening or closing sequence; once it has run the door takes the
// stance of its new state: the idle of that stance and the collision record with it.
TEST_F(CharAppearanceTest, ADoorCommandEndsInTheStanceOfItsStateWithItsIdleAndCollision)
{
    struct Case
    {
        uint8_t ucSpawnState, ucCommand;
        // Command 0 swings a door from state 0 into stance 1 with idle 102000; command 1 takes a
        // door from state 1 back to stance 0 with idle 101000. Each case starts in the opposite
        // stance, so the stance checked at the end cannot be left over from the spawn.
        int32_t iSwing, iStance, iIdle, iPropagation;
    } akCases[] = {{0, 0, 906020, 1, 102000, NiCollisionData::PROPAGATE_NEVER},
                   {1, 1, 906030, 0, 101000, NiCollisionData::PROPAGATE_ALWAYS}};
    uint16_t usHandle = 810;
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(int(k.ucCommand));
        DoorSpawnRecord kRecord;
        kRecord.usHandle = usHandle++;
        kRecord.usMobId = kMonster;
        kRecord.ucState = k.ucSpawnState;
        kRecord.usScaleThousandths = 1000;
        Char* pkDoor = CharMgr::Get().SpawnDoor(kRecord);
        ASSERT_NE(pkDoor, nullptr);
        ASSERT_TRUE(pkDoor->IsDoor());
        pkDoor->SetAlwaysInView(true);
        NiSequenceDirector* pkBody = pkDoor->GetBody();
        ASSERT_NE(pkBody, nullptr);
        // The swing, cross-fading from and to the two idles at once.
        NiRefPtr<NiControllerSequence> spSwing = new NiControllerSequence("DoorSwing", 1, 1);
        // A made-up sequence of half a second is registered under the id the command plays, so the
        // test knows how long the swing lasts.
        spSwing->SetKeyTimeRange(0.0f, 0.5f);
        ASSERT_TRUE(pkBody->ChangeSequence(k.iSwing, spSwing.get()));
        NiKfmFile* pkKfm = pkBody->GetKfmFile();
        ASSERT_NE(pkKfm, nullptr);
        for (const int32_t iIdle : {101000, 102000})
        {
            // Transitions are needed in both directions and for both idles: one leads into the
            // swing, the other out of it. The duration 0 keeps blending time out of the step
            // count.
            pkKfm->SetTransition(iIdle, k.iSwing, NiKfmFile::TYPE_CROSSFADE, 0.0f);
            pkKfm->SetTransition(k.iSwing, iIdle, NiKfmFile::TYPE_CROSSFADE, 0.0f);
        }
        float fTime = 1.0f;
        StepFrame(*pkDoor, fTime);
        pkDoor->PlayDoorSequence(fTime, k.ucCommand);
        // Fatal, because the loop below would end at once if the swing were not playing, and the
        // checks after it would test nothing.
        ASSERT_EQ(pkDoor->GetSequenceId(true, nullptr, nullptr), k.iSwing);
        // Steps until another sequence is current, at most 40 * 0.05 = 2 seconds, four times the
        // length of the swing.
        for (int i = 0; i < 40 && pkDoor->GetSequenceId(true, nullptr, nullptr) == k.iSwing; ++i)
        {
            fTime += 0.05f;
            StepFrame(*pkDoor, fTime);
        }
        EXPECT_EQ(pkDoor->GetBattleStance(), k.iStance);
        EXPECT_EQ(pkDoor->GetSequenceId(true, nullptr, nullptr), k.iIdle) << "the idle of the stance";
        NiCollisionObject* pkObject = pkDoor->GetRoot()->GetCollisionObject();
        ASSERT_TRUE(IsKindOf(&NiCollisionData::ms_kTypeRecord, pkObject));
        EXPECT_EQ(static_cast<NiCollisionData*>(pkObject)->GetPropagationMode(), k.iPropagation);
    }
}

TEST_F(CharAppearanceTest, SpawnRecordsStatesReachMobsAtOnceAndPlayersWhenBuilt)
{
    MobSpawnRecord kMob = Mob(900, kMonster, 0);
    // State n is bit n % 8 of byte n / 8; state 13, for example, would be bit 5 of byte 1. OR
    // keeps other bits of the same byte.
    kMob.aucExtra[kHasteState / 8] |= uint8_t(1u << (kHasteState % 8));
    Char* pkMob = CharMgr::Get().SpawnMobFromRecord(kMob);
    ASSERT_NE(pkMob, nullptr);
    EXPECT_TRUE(pkMob->HasAbStateOfKind(kHasteState));
    // The same bits under another extra kind are no states.
    kMob = Mob(901, kMonster, 2);
    kMob.aucExtra[kHasteState / 8] |= uint8_t(1u << (kHasteState % 8));
    pkMob = CharMgr::Get().SpawnMobFromRecord(kMob);
    ASSERT_NE(pkMob, nullptr);
    EXPECT_FALSE(pkMob->HasAbStateOfKind(kHasteState));

    PlayerSpawnRecord kPlayer = Player(902, "Hazel");
    // Set in the record and taken back below before the build. The player must never get this
    // state, which shows that the build reads the changed record and not the one first sent.
    kPlayer.aucAbStates[kStunState / 8] |= uint8_t(1u << (kStunState % 8));
    Char* pkPlayer = CharMgr::Get().SpawnPlayerQueued(kPlayer);
    ASSERT_NE(pkPlayer, nullptr);
    EXPECT_FALSE(pkPlayer->HasAbStateOfKind(kStunState)) << "not before the build";
    // Changes while the build waits go into the queued record.
    EXPECT_TRUE(CharMgr::Get().SetQueuedAbStateBit(902, kHasteState, true));
    EXPECT_TRUE(CharMgr::Get().SetQueuedAbStateBit(902, kStunState, false));
    EXPECT_FALSE(CharMgr::Get().SetQueuedAbStateBit(903, kHasteState, true)) << "no build of that handle waits";
    EXPECT_FALSE(CharMgr::Get().SetQueuedAbStateBit(902, 391, true)) << "past the bit set";
    ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkPlayer));
    EXPECT_TRUE(pkPlayer->HasAbStateOfKind(kHasteState));
    EXPECT_FALSE(pkPlayer->HasAbStateOfKind(kStunState));
    // The build has used up the queued record, so there is nothing left to change; a change now
    // has to go to the character itself.
    EXPECT_FALSE(CharMgr::Get().SetQueuedAbStateBit(902, kHasteState, false)) << "built: nothing waits";
}

TEST_F(CharAppearanceTest, HitSizeOfMonstersAndOfPlayersWithoutArmour)
{
    Char* pkMob = CharMgr::Get().SpawnMobFromRecord(Mob(950, kMonster, 2));
    Char* pkPlayer = BuiltPlayer(951, "Lark");
    ASSERT_TRUE(pkMob && pkPlayer);
    EXPECT_EQ(pkMob->GetHitSize(), 1);
    EXPECT_EQ(pkPlayer->GetHitSize(), 1) << "nothing in the own equipment's slot 7";
}

TEST_F(CharAppearanceTest, WeaponGroupSizesAndAttackVariantsByClassLine)
{
    Char* pkFighter = BuiltPlayer(960, "Birch");
    PlayerSpawnRecord kRanger = Player(961, "Vale");
    kRanger.ucClass = 15;
    // The class is packed into the appearance byte as well, 15 * 4 + 128 = 188, to agree with
    // ucClass. BuiltPlayer spawns class 1 only, so the ranger is queued and built by hand.
    kRanger.aucAppearance[0] = uint8_t(15 << 2 | 1 << 7);
    Char* pkRanger = CharMgr::Get().SpawnPlayerQueued(kRanger);
    Char* pkMob = CharMgr::Get().SpawnMobFromRecord(Mob(962, kMonster, 2));
    ASSERT_TRUE(pkFighter && pkRanger && pkMob);
    ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkRanger));
    const struct
    {
        const char* pcCase;
        Char* pkChar;
        uint16_t usItem;  // 0: nothing put on
        int32_t iSize;
        int32_t iVariantOf13, iVariantOf262;
    } akCases[] = {
        {"fighter, bare hands", pkFighter, 0, 4, 0, 0},
        {"fighter, sword (group 10)", pkFighter, kSwordItem, 2, 13 % 6, uint8_t(262) % 6},
        {"fighter, two-handed axe (group 70)", pkFighter, kAxeItem, 3, 13 % 6, uint8_t(262) % 6},
        {"ranger, sword", pkRanger, kSwordItem, 2, 1, 0},
        {"monster", pkMob, 0, 4, 0, 0},
    };
    for (const auto& k : akCases)
    {
        // The fighter's rows share one character and depend on their order: bare hands must be
        // tested before the sword is put on, and the axe then follows the sword.
        if (k.usItem != 0)
            ASSERT_TRUE(k.pkChar->EquipItemById(k.usItem)) << k.pcCase;
        EXPECT_EQ(k.pkChar->GetWeaponGroupSize(), k.iSize) << k.pcCase;
        EXPECT_EQ(k.pkChar->GetAttackVariant(13), k.iVariantOf13) << k.pcCase;
        EXPECT_EQ(k.pkChar->GetAttackVariant(262), k.iVariantOf262) << k.pcCase;
    }
}

// A character whose release of an attack entry's hits the test calls itself.
class ReleasingChar final : public Char
{
public:
    using Char::ReleaseAttack;
};

// Which attacks travel as a projectile: an archer-line character whose weapon kind is 2 or 10, and
// a monster without a view row (or one whose view row has the ranged flag); every other attacker's
// hits land at once. A projectile waits for a target character that exists, so an entry aimed at a
// handle nobody has keeps its hits on the projectile road and loses them on the at-once road.
TEST_F(CharAppearanceTest, ArchersOfAShootingKindAndMonstersWithoutAViewRowShootTheRestHitAtOnce)
{
    const struct
    {
        const char* pcCase;
        uint8_t ucClass;    // 0: a monster
        uint16_t usWeapon;  // 0xFFFF: bare hands
        bool bDropRows;
        int32_t iAttackType;  // -1: not checked
        bool bProjectile;
    } akCases[] = {
        {"fighter with a sword", 1, kSwordItem, false, 1, false},
        {"fighter with a weapon of kind 2", 1, kShieldItem, false, 2, false},
        {"archer with a sword", 15, kSwordItem, false, 1, false},
        {"archer with a weapon of kind 2", 15, kShieldItem, false, 2, true},
        {"archer bare-handed", 15, 0xFFFF, false, 0, false},
        {"monster whose view row is not ranged", 0, 0xFFFF, false, -1, false},
        {"monster without rows", 0, 0xFFFF, true, 1, true},
    };
    for (const auto& k : akCases)
    {
        SCOPED_TRACE(k.pcCase);
        ReleasingChar kChar;
        if (k.ucClass == 0)
        {
            // The mob is set up with its rows first and loses them afterwards, so the two monster
            // cases differ in nothing but the missing rows.
            ASSERT_TRUE(kChar.InitFromMobId(kMonster, 700));
            if (k.bDropRows)
                kChar.SetMobRows(0xFFFF);
        }
        else
        {
            // The class starts at bit 2 and bit 7 marks a male, as in the other shape bytes here.
            const uint8_t aucShape[4] = {uint8_t(1 | (k.ucClass << 2) | (1 << 7)), 0, 0, 0};
            kChar.GetModel().SetBaseAppearance(aucShape);
            uint8_t aucParts[CharModel::kRecordSize];
            std::memset(aucParts, 0xFF, sizeof(aucParts));
            // Slot 1 is bytes 2 and 3, low byte first. With 0xFFFF both bytes stay 0xFF, which
            // leaves the hand empty. The slot takes the id as it is, so a shield can stand for a
            // weapon of kind 2.
            aucParts[2] = uint8_t(k.usWeapon & 0xFF);  // slot 1: the weapon
            aucParts[3] = uint8_t(k.usWeapon >> 8);
            kChar.GetModel().SetAppearanceRecord(aucParts);
        }
        if (k.iAttackType >= 0)
        {
            EXPECT_EQ(kChar.GetAttackType(), k.iAttackType);
        }
        AttackEntry kEntry;
        // 0x7777 is a handle no character has, as this test spawns none through the manager. The
        // entry is therefore still full afterwards only if its hits were waiting for a target.
        kEntry.kHits.Records().push_back(HitRecord{1, 0, 0x7777, 50, kNoHpSequence});
        kChar.ReleaseAttack(kEntry);
        EXPECT_EQ(kEntry.kHits.GetCount(), k.bProjectile ? 1u : 0u);
    }
}

TEST_F(CharAppearanceTest, CatchUpSpeedAndDashTime)
{
    Char* pkChar = BuiltPlayer(970, "Wren");
    ASSERT_NE(pkChar, nullptr);
    pkChar->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    // Called while the character stands: working out a speed must not set it moving.
    pkChar->UpdateCatchUpSpeed();
    EXPECT_FALSE(pkChar->IsMoving());
    pkChar->MoveTo(NiPoint3(30, 0, 0));
    ASSERT_TRUE(pkChar->IsMoving());
    // Slower than needed, so the update has to raise it: 30 units / 0.3 s = 100. The 500 tried
    // afterwards is already above 100 and has to stay.
    pkChar->GetMover().SetSpeed(10.0f);
    pkChar->UpdateCatchUpSpeed();
    EXPECT_NEAR(pkChar->GetMover().GetSpeed(), 100.0f, 0.01f) << "30 units in 0.3 s";
    pkChar->GetMover().SetSpeed(500.0f);
    pkChar->UpdateCatchUpSpeed();
    EXPECT_FLOAT_EQ(pkChar->GetMover().GetSpeed(), 500.0f) << "never slowed";

    EXPECT_TRUE(pkChar->DashTimeElapsed()) << "never stamped";
    pkChar->Update(10.0f);
    pkChar->SetCulled(false);  // the world's culling finds it on screen
    pkChar->StampDashTime();
    EXPECT_FLOAT_EQ(pkChar->GetDashTime(), 10.0f);
    // Without a waiting attack the time counts as elapsed at once, even right after the stamp, and
    // the call also clears the stamp back to 0. That is why it is stamped again for the timed
    // part.
    EXPECT_TRUE(pkChar->DashTimeElapsed()) << "no attack waits";
    EXPECT_FLOAT_EQ(pkChar->GetDashTime(), 0.0f);
    pkChar->StampDashTime();
    // With an attack waiting, the 3 seconds are really awaited: 12.9 is 2.9 s after the stamp at
    // 10 and still too early, 13.1 is 3.1 s after it.
    pkChar->AddAttack(std::make_unique<AttackEntry>());
    pkChar->Update(12.9f);
    EXPECT_FALSE(pkChar->DashTimeElapsed());
    pkChar->Update(13.1f);
    // Makes sure an attack is waiting at this moment, so the answer comes from the time and not
    // from the shortcut for no attack.
    pkChar->AddAttack(std::make_unique<AttackEntry>());
    EXPECT_TRUE(pkChar->DashTimeElapsed()) << "3 s after the stamp";
}

TEST_F(CharAppearanceTest, TheHitTimeIsTheHitKeyOfTheCurrentSequence)
{
    Char* pkChar = BuiltPlayer(980, "Moss");
    ASSERT_NE(pkChar, nullptr);
    EXPECT_FALSE(pkChar->IsBeforeHit()) << "standing";
    ASSERT_TRUE(pkChar->PlaySequence(kAttackSequence, true));
    // Moves into the attack, so that a key can be placed both before and after the present time.
    pkChar->AdvanceBody(0.2f);
    NiControllerSequence* pkAttack = pkChar->GetCurrentSequence();
    ASSERT_NE(pkAttack, nullptr);
    const float fNow = pkAttack->GetAccumulatedTime();
    // Removes the sequence's own keys. The hit time then becomes the largest float, so no
    // animation time can reach it.
    pkAttack->SetTextKeys(nullptr);
    pkChar->UpdateHitTime();
    EXPECT_FLOAT_EQ(pkChar->GetHitTime(), 3.4028235e38f);
    EXPECT_TRUE(pkChar->IsBeforeHit()) << "without a key the whole attack is before the hit";
    for (const auto& [fKeyAt, bBefore] : {std::pair{fNow + 0.1f, true}, std::pair{fNow - 0.1f, false}})
    {
        const TextKey kKey(fKeyAt, "Hit");
        NiRefPtr<NiTextKeyExtraData> spKeys = new NiTextKeyExtraData;
        spKeys->SetKeys(&kKey, 1);
        pkAttack->SetTextKeys(spKeys.get());
        // The hit time is stored, not read from the keys on each question, so it has to be worked
        // out again after the keys were exchanged.
        pkChar->UpdateHitTime();
        EXPECT_FLOAT_EQ(pkChar->GetHitTime(), fKeyAt);
        EXPECT_EQ(pkChar->IsBeforeHit(), bBefore) << "key " << fKeyAt - fNow << " from now";
    }
}

TEST_F(CharAppearanceTest, SpeedScaleSetsTheGaitFrequenciesAndThePlateStandsOverTheModel)
{
    Char* pkChar = BuiltPlayer(990, "Sloe");
    ASSERT_NE(pkChar, nullptr);
    pkChar->SetSpeedScale(1.5f);
    // Used here mainly to get hold of the walk sequence. The following SetSpeedScale call then
    // shows that the scale reaches this same sequence without a further call for it.
    NiControllerSequence* pkWalk = pkChar->SetWalkSequenceFrequency(1.5f);
    ASSERT_NE(pkWalk, nullptr);
    EXPECT_FLOAT_EQ(pkWalk->GetFrequency(), 1.5f);
    pkChar->SetSpeedScale(0.5f);
    EXPECT_FLOAT_EQ(pkWalk->GetFrequency(), 0.5f);

    pkChar->PlaceAt(NiPoint3(5, 6, 7), NiPoint3(0, 1, 0));
    pkChar->SetNamePlateOffset(2.0f);
    const NiPoint3 kPlate = pkChar->GetNamePlatePos();
    EXPECT_FLOAT_EQ(kPlate.x, 5.0f);
    EXPECT_FLOAT_EQ(kPlate.y, 6.0f);
    EXPECT_FLOAT_EQ(kPlate.z, 7.0f + pkChar->GetModel().GetHeadHeight() + 2.0f);
    // A mini-house without a "Name" node: 56 over the look-at point.
    pkChar->SetActMode(4);
    // The 2.0 offset set above and the head height are both left out in this mode: the sum is 7 +
    // 56 = 63.
    EXPECT_FLOAT_EQ(pkChar->GetNamePlatePos().z, 7.0f + 56.0f);
}

// The guard's look row: its main sequence (0: none), the walk as its second sequence after
// 500 ms.
void WriteGuardLook(const std::string& kDataFolder, int32_t iMainSequence)
{
    const std::string kPath = kDataFolder + NPCViewInfoTable::kFileName;
    DataTableWriter kWriter(NPCViewInfoTable::kLayoutId);
    TableRowBuilder kRow;
    // Id 2 bytes, kind 4, gender 1 and four shape bytes come to 11. The two sequences and the wait
    // bring it to 23 and the flag, left clear, to 24. That is the shortest row a look is read
    // from, so this guard has no item names.
    kRow.PutU16(kGuardLook).PutU32(0).PutU8(1).PutU8(0).PutU8(0).PutU8(0).PutU8(0);
    kRow.PutU32(uint32_t(iMainSequence)).PutU32(uint32_t(kWalkSequence)).PutU32(500).PutU8(0);
    ASSERT_TRUE(kWriter.AddRow(kRow));
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(NPCViewInfoTable::Load(kPath.c_str()));
}

// The spawn starts the idle cycle with the look's main sequence (here the attack swing, not the
// NPC's plain idle).
TEST_F(CharAppearanceTest, AnNpcTurnsToItsSecondSequenceOnceTheLooksWaitHasPassed)
{
    // The helper uses fatal assertions, and those leave only the helper itself. The wrapper makes
    // the test stop too, so it does not go on with the old look table.
    ASSERT_NO_FATAL_FAILURE(WriteGuardLook(m_kScope.Data(), kAttackSequence));
    Char* pkGuard = CharMgr::Get().SpawnMobFromRecord(Mob(1000, kGuardMob, 2));
    ASSERT_NE(pkGuard, nullptr);
    ASSERT_NE(pkGuard->GetBody(), nullptr);
    EXPECT_EQ(CharMgr::Get().GetNpcSequenceMobCount(), 0u) << "the look's flag is clear";
    EXPECT_EQ(pkGuard->GetBody()->GetTargetId(), kAttackSequence);
    // The first call, at 1.0, starts the wait of 500 ms. At 1.5 exactly 0.5 s have passed and the
    // main sequence still plays; at 1.51 the wait is exceeded and the walk starts, with state 1.
    for (const auto& [fTime, iState, iTarget] : {std::tuple{1.0f, 0, kAttackSequence}, std::tuple{1.3f, 0, kAttackSequence},
                                                 std::tuple{1.5f, 0, kAttackSequence}, std::tuple{1.51f, 1, kWalkSequence}})
    {
        pkGuard->UpdateNpcIdleAction(fTime);
        EXPECT_EQ(pkGuard->GetNpcActionState(), iState) << "at " << fTime;
        EXPECT_EQ(pkGuard->GetBody()->GetTargetId(), iTarget) << "at " << fTime;
    }
}

// Until the look's main sequence starts it, the idle cycle rests: a look without one, or whose
// main sequence is the idle the NPC already plays, leaves the NPC in that idle, and the second
// sequence never comes.
TEST_F(CharAppearanceTest, AnNpcWhoseLookDoesNotStartItsCycleKeepsItsIdle)
{
    // First without a main sequence (the NPC's own idle shows which one it plays), then with that
    // idle as the main sequence.
    int32_t iIdle = 0;
    // The order matters: the pass without a main sequence finds out the idle that the second pass
    // then writes into the look.
    for (const bool bIdleAsMain : {false, true})
    {
        SCOPED_TRACE(bIdleAsMain);
        // Removes the guard of the first pass, since the second one spawns the same handle and
        // must read the newly written look.
        CharMgr::Get().Reset();
        ASSERT_NO_FATAL_FAILURE(WriteGuardLook(m_kScope.Data(), bIdleAsMain ? iIdle : 0));
        Char* pkGuard = CharMgr::Get().SpawnMobFromRecord(Mob(1000, kGuardMob, 2));
        ASSERT_NE(pkGuard, nullptr);
        ASSERT_NE(pkGuard->GetBody(), nullptr);
        if (!bIdleAsMain)
            iIdle = pkGuard->GetBody()->GetTargetId();
        // Makes sure that what was found really is an idle, since the second pass would otherwise
        // test some other main sequence.
        ASSERT_EQ(Char::SequenceGroupOf(iIdle), 100000);
        EXPECT_EQ(pkGuard->GetBody()->GetTargetId(), iIdle);
        // 1.6 and 3.0 lie more than the 500 ms wait after the first call, so a cycle that had
        // started would have turned to the walk by then. State 3 is the resting cycle.
        for (const float fTime : {1.0f, 1.6f, 3.0f})
        {
            pkGuard->UpdateNpcIdleAction(fTime);
            EXPECT_EQ(pkGuard->GetNpcActionState(), 3) << "at " << fTime;
            EXPECT_EQ(pkGuard->GetBody()->GetTargetId(), iIdle) << "at " << fTime;
        }
    }
}
}  // namespace charappearance

// The character resource cache over the sample data set: what is read once, what is handed out
// shared or cloned, the file patterns, the preloads and the fallbacks.
#include "client/app/application/AppCharacterOwner.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/character/NpcQuestMark.h"
#include "client/characters/portraits/CharPortraits.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/data/catalogue/SampleIconSheets.h"
#include "client/data/records/QuestBook.h"
#include "client/characters/model/CharSetParts.h"
#include "client/characters/model/CharTableRows.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "engine/animation/sequences/KfmFileWriter.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiTexture.h"
#include "platform/os/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace charcache
{
using namespace sample_char;

// A 4 x 4 uncompressed 32-bit DDS image.
std::vector<uint8_t> SmallDdsFile()
{
    // The image is 4 bytes of magic, a 124-byte header and 4 x 4 pixels of 4 bytes, so 128 + 64 =
    // 192 bytes. Everything starts at zero, so only the header fields that matter are written
    // below and the pixels stay transparent black.
    std::vector<uint8_t> kBytes(128 + 64, 0);
    // In DDS order: the "DDS " magic, the header's own size, its flags, height, width and the row
    // pitch, which is 4 pixels x 4 bytes = 16. The pitch has to change with the width.
    const uint32_t auiHeader[] = {0x20534444, 124, 0x100F, 4, 4, 16};
    std::memcpy(kBytes.data(), auiHeader, sizeof(auiHeader));
    const uint32_t auiFormat[] = {32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x1000};
    // The pixel format block starts at 76: 4 bytes of magic plus 72 into the header. Its 32 bytes
    // hold the size, flags, no FourCC, 32 bits and the red, green, blue and alpha masks; the ninth
    // value lands at 76 + 32 = 108, the surface caps.
    std::memcpy(kBytes.data() + 76, auiFormat, sizeof(auiFormat));
    return kBytes;
}

// Googletest builds a new fixture for each test, so the sample data folder and tables of m_kScope
// belong to one test and may be deleted or overwritten by it. Cache() by contrast hands out the
// one shared cache object. A failed assertion in SetUp keeps the test body from running.
class CharCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe(); }
    CharResourceCache& Cache() { return CharResourceCache::Get(); }
    SampleCharacterScope m_kScope;
};

TEST_F(CharCacheTest, BaseModelsPreloadEveryBodyAndItsBaseSetAndTheDamageShake)
{
    ASSERT_TRUE(Cache().PreloadBaseModels());
    // Four class lines times two genders make 8 bodies, and each has one base set, so both counts
    // are 8.
    EXPECT_EQ(Cache().GetBodyAnimationCount(), 8u);
    EXPECT_EQ(Cache().GetSetCount(), 8u);
    // One class number from each line, seven apart. Other classes of a line lead to the same
    // entries, as the tests below show for classes 1 to 4.
    for (int iLine : {1, 8, 15, 22})
        for (uint8_t ucGender : {uint8_t(0), uint8_t(1)})
        {
            CharSetParts* pkSet = Cache().GetSet(uint8_t(iLine), ucGender, 0);
            ASSERT_NE(pkSet, nullptr) << iLine;
            EXPECT_EQ(pkSet->GetLodCount(), 1u);
            // FindBodyAnimation looks only at what is already stored and loads nothing, so a
            // result here proves that the preload put the body there. It returns the cached
            // director itself, not a clone.
            NiSequenceDirector* pkBody = Cache().FindBodyAnimation(iLine, ucGender);
            ASSERT_NE(pkBody, nullptr);
            // The base set is bound to a copy of the body's own model.
            EXPECT_NE(pkSet->GetRoot(), pkBody->GetSceneRoot());
            EXPECT_NE(pkSet->GetRoot()->FindObjectByName("CharRoot"), nullptr);
        }
    NiTransformController* pkShake = Cache().GetDamageShakeController();
    ASSERT_NE(pkShake, nullptr);
    // Masks are used so that only these two bits are pinned: the one of value 8 must be clear and
    // the one of value 1 set, whatever the other flags hold.
    EXPECT_EQ(pkShake->GetFlags() & 8u, 0u);
    EXPECT_EQ(pkShake->GetFlags() & 1u, 1u);
    // The controller and its target are handed out by separate getters, so they must stay a
    // matching pair: the target the cache returns is the very object the controller drives.
    EXPECT_EQ(pkShake->GetTarget(), Cache().GetDamageShakeTarget());
}

// A renderer reset lets go of the offscreen portraits only: the bodies, their sequences that a
// character fetches when it first plays one, and the start-up's damage shake stay cached.
TEST_F(CharCacheTest, ARendererResetReleasesThePortraitsAndKeepsTheBodiesAndTheirSequences)
{
    // The owner that GetAppCharacterOwner returns has to be installed before its first use; the
    // test takes it out again at its end so that later tests don't find it.
    InstallCharacterSubsystem();
    ASSERT_TRUE(GetAppCharacterOwner().PreloadBaseModels());
    ASSERT_NE(Cache().FindBodyAnimation(1, 1), nullptr);
    ASSERT_TRUE(Cache().GetExtraSequence(1, 1, kAttackSequence));
    // The returned portrait is not needed. The call is made for its entry, so that the release
    // below has exactly one portrait to drop and the count can be seen to go from 1 to 0.
    GetMobPortrait(kNpcMob);
    ASSERT_EQ(GetMobPortraitCount(), 1u);

    // What the application's frame runs when the renderer's reset count changes.
    GetAppCharacterOwner().ReleaseModelCache();
    EXPECT_EQ(GetMobPortraitCount(), 0u);
    EXPECT_NE(Cache().FindBodyAnimation(1, 1), nullptr);
    EXPECT_TRUE(Cache().GetExtraSequence(1, 1, kAttackSequence)) << "a first attack still finds its sequence";
    EXPECT_NE(Cache().GetDamageShakeController(), nullptr);

    // The run's end releases both.
    GetAppCharacterOwner().ReleaseCharacters();
    // The same lookup that still succeeded after ReleaseModelCache now has to fail, which shows
    // the difference between the two releases.
    EXPECT_EQ(Cache().FindBodyAnimation(1, 1), nullptr);
    SetAppCharacterOwner(nullptr);
}

// The preload is all or nothing in its result: one missing body out of eight, or a missing shake
// file, makes it return false.
TEST_F(CharCacheTest, AMissingBodyOrShakeFileFailsThePreload)
{
    ASSERT_TRUE(os::DeleteFileA((m_kScope.Root() + "ResChar\\Archer-f\\Archer-f.kfm").c_str()));
    EXPECT_FALSE(Cache().PreloadBaseModels());
    // Bodies that were read before the first failure could still be held, so the cache is emptied.
    // The second preload then starts from the files, and the body count at the end speaks for that
    // run alone.
    Cache().ReleaseAll();
    ASSERT_TRUE(os::DeleteFileA((m_kScope.Root() + "ResCtrl\\CharDamageShake.nif").c_str()));
    EXPECT_FALSE(Cache().PreloadBaseModels());
    EXPECT_EQ(Cache().GetBodyAnimationCount(), 0u);
}

TEST_F(CharCacheTest, BodiesAreReadOnceAndHandedOutAsClonesWithTheBuiltInSequence)
{
    // Classes 3 and 1 belong to one line, so these requests differ in class number but lead to the
    // same stored body. Asking for the same class twice would not show that sharing.
    NiRefPtr<NiSequenceDirector> spFirst = Cache().GetBodyAnimation(3, 1, CharResourceCache::BODY_GAME);
    ASSERT_TRUE(spFirst);
    // The read counter is how these tests tell a cache hit from a file access: take it, make the
    // request, compare. It is taken after the first request so that the loading of the body and
    // its sequences is not counted.
    const uint32_t uiReads = Cache().GetFileReadCount();
    NiRefPtr<NiSequenceDirector> spSecond = Cache().GetBodyAnimation(1, 1, CharResourceCache::BODY_GAME);
    ASSERT_TRUE(spSecond);
    EXPECT_EQ(Cache().GetFileReadCount(), uiReads) << "the second request is answered from memory";
    NiSequenceDirector* pkCached = Cache().FindBodyAnimation(1, 1);
    ASSERT_NE(pkCached, nullptr);
    // Three directors exist now: the stored one and two clones. The clones' scene roots differ as
    // well, so one character can move or dress its model without changing another's or the stored
    // original.
    EXPECT_NE(spFirst.get(), pkCached);
    EXPECT_NE(spFirst.get(), spSecond.get());
    EXPECT_NE(spFirst->GetSceneRoot(), spSecond->GetSceneRoot());
    // Only the built-in motion is part of the director; the others wait as extra sequences.
    EXPECT_NE(spFirst->FindSequence(CharResourceCache::kBuiltInSequenceId), nullptr);
    EXPECT_EQ(spFirst->FindSequence(kWalkSequence), nullptr);
    // Stand, walk, attack, the built-in motion, the rider's second pose and the sample's variant,
    // jump and aim ids, and the sample actions' and skills' motions.
    EXPECT_EQ(Cache().GetExtraSequenceCount(pkCached),
              5u + std::size(kStandVariants) + std::size(kMoveVariants) + std::size(kAttackVariants) +
                  std::size(kJumpSequences) + std::size(kAimSequences) + std::size(kSampleActionMotions) +
                  std::size(kSkillSequences));
    // The sequence is asked for by class 2, which never requested a body itself; the lookup goes
    // by line and finds the one loaded for class 3.
    NiRefPtr<NiControllerSequence> spWalk = Cache().GetExtraSequence(2, 1, kWalkSequence);
    ASSERT_TRUE(spWalk);
    EXPECT_STREQ(spWalk->GetName(), "Walk");
    EXPECT_NE(spWalk.get(), Cache().GetExtraSequence(2, 1, kWalkSequence).get()) << "each request a clone";
    EXPECT_FALSE(Cache().GetExtraSequence(2, 1, 999999));
    // GetExtraSequence doesn't load a body on demand. A caller must have fetched the body of that
    // line and gender first, or it gets null even for a sequence whose file exists.
    EXPECT_FALSE(Cache().GetExtraSequence(2, 0, kWalkSequence)) << "the female body is not loaded";

    // Clear drops the bodies: the next request reads the file again.
    Cache().Clear();
    EXPECT_EQ(Cache().FindBodyAnimation(1, 1), nullptr);
    ASSERT_TRUE(Cache().GetBodyAnimation(1, 1, CharResourceCache::BODY_GAME));
    // Sequences went with the bodies, so the counter has to rise again here. The comparison is
    // "greater" and not an exact number because a body load reads several files.
    EXPECT_GT(Cache().GetFileReadCount(), uiReads);
}

TEST_F(CharCacheTest, AClassWithoutALineHasNoBodyAndReadsNoFile)
{
    // Class 0 (not told yet) and a class past the sample lines have no line name: no path of the
    // gender suffix alone ("ResChar\-m\-m.kfm") is tried, in the game or the menu folders.
    const uint32_t uiReads = Cache().GetFileReadCount();
    for (uint8_t ucClass : {uint8_t(0), uint8_t(200)})
        for (int32_t iKind :
             {CharResourceCache::BODY_GAME, CharResourceCache::BODY_SELECT, CharResourceCache::BODY_CREATE})
            EXPECT_FALSE(Cache().GetBodyAnimation(ucClass, 1, iKind)) << int(ucClass) << " kind " << iKind;
    // Failed opens are counted too, as the missing set shows further down, so an unchanged counter
    // over these six requests means that no path was even tried.
    EXPECT_EQ(Cache().GetFileReadCount(), uiReads);
}

TEST_F(CharCacheTest, AControlFileWithoutTheBuiltInSequenceStillLoads)
{
    // This control file takes the place of the sample one for class 8, male. It has to be written
    // before the first request for that body, since a body already in the cache would be returned
    // without reading the file again.
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelPath("Cleric-m.nif");
    spKfm->SetModelRoot("CharRoot");
    spKfm->AddSequence(kStandSequence, "Stand.kf", 0);
    // An entry whose file is missing only leaves that sequence out.
    spKfm->AddSequence(kAttackSequence, "Missing.kf", 0);
    const std::vector<uint8_t> kBytes = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    ASSERT_TRUE(os::WriteWholeFile((m_kScope.Root() + "ResChar\\Cleric-m\\Cleric-m.kfm").c_str(), kBytes.data(),
                                   kBytes.size()));
    NiRefPtr<NiSequenceDirector> spBody = Cache().GetBodyAnimation(8, 1, CharResourceCache::BODY_GAME);
    ASSERT_TRUE(spBody);
    EXPECT_EQ(spBody->FindSequence(CharResourceCache::kBuiltInSequenceId), nullptr);
    // Two sequences are named but only Stand.kf can be read, and there is no built-in motion to
    // add to the count as in the full sample bodies, so one extra sequence remains.
    EXPECT_EQ(Cache().GetExtraSequenceCount(Cache().FindBodyAnimation(8, 1)), 1u);
}

// A game body comes out of the cache with every light below its model's "Haduri Light" node
// switched off, in the stored body and in the clone handed out; its other lights stay on.
TEST_F(CharCacheTest, ABodysHaduriLightsAreSwitchedOffAndItsOtherLightsStayOn)
{
    const std::string kFolder = m_kScope.Root() + "ResChar\\Cleric-m\\";
    {
        NiRefPtr<NiNode> spRoot = new NiNode;
        spRoot->SetName("CharRoot");
        NiRefPtr<NiNode> spHaduri = new NiNode;
        spHaduri->SetName("Haduri Light");
        spRoot->AttachChild(spHaduri.get());
        // The light hangs one level deeper than a direct child of the named node, so the test
        // passes only if the switching goes down the whole subtree.
        NiRefPtr<NiNode> spInner = new NiNode;
        spHaduri->AttachChild(spInner.get());
        NiRefPtr<NiAmbientLight> spPortraitLight = new NiAmbientLight;
        spPortraitLight->SetName("PortraitLight");
        spInner->AttachChild(spPortraitLight.get());
        NiRefPtr<NiAmbientLight> spBodyLight = new NiAmbientLight;
        spBodyLight->SetName("BodyLight");
        // This light is a sibling of the named node, not below it, and serves as the control:
        // switching off every light of the model would fail the test.
        spRoot->AttachChild(spBodyLight.get());
        // The scene is saved inside its own block, so the references to these nodes are gone
        // before the cache loads the file. The lights examined later are therefore the ones read
        // back from disk.
        ASSERT_TRUE(SaveSampleScene(kFolder + "LitCleric-m.nif", {spRoot.get()}));
    }
    // No sequence is added: a control file that names only a model and its root is enough for a
    // body to load.
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelPath("LitCleric-m.nif");
    spKfm->SetModelRoot("CharRoot");
    const std::vector<uint8_t> kBytes = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    ASSERT_TRUE(os::WriteWholeFile((kFolder + "Cleric-m.kfm").c_str(), kBytes.data(), kBytes.size()));

    NiRefPtr<NiSequenceDirector> spBody = Cache().GetBodyAnimation(8, 1, CharResourceCache::BODY_GAME);
    ASSERT_TRUE(spBody);
    // Both pointers are cast to the same const type because a braced list in a range-for needs one
    // element type. Checking the stored body as well as the clone shows that later clones will
    // start with the light off too.
    for (const NiSequenceDirector* pkDirector : {static_cast<const NiSequenceDirector*>(spBody.get()),
                                                 static_cast<const NiSequenceDirector*>(Cache().FindBodyAnimation(8, 1))})
    {
        ASSERT_TRUE(pkDirector != nullptr && pkDirector->GetSceneRoot() != nullptr);
        const auto* pkPortraitLight =
            dynamic_cast<const NiAmbientLight*>(pkDirector->GetSceneRoot()->FindObjectByName("PortraitLight"));
        const auto* pkBodyLight = dynamic_cast<const NiAmbientLight*>(pkDirector->GetSceneRoot()->FindObjectByName("BodyLight"));
        ASSERT_TRUE(pkPortraitLight != nullptr && pkBodyLight != nullptr);
        EXPECT_FALSE(pkPortraitLight->GetSwitch());
        EXPECT_TRUE(pkBodyLight->GetSwitch());
    }
}

TEST_F(CharCacheTest, SetsAndTexturesAreSharedModelsAreCloned)
{
    CharSetParts* pkSet = Cache().GetSet(1, 1, 1);
    ASSERT_NE(pkSet, nullptr);
    EXPECT_STREQ(pkSet->GetRoot()->GetName(), "CharSet");
    // The set has been read by now, so the differences below count only the face, the hair and the
    // missing set.
    const uint32_t uiReads = Cache().GetFileReadCount();
    // Sets and textures are compared by pointer: the same object goes to every caller here, so a
    // change made through one of these pointers would show for the others. Hair below is cloned
    // because it is attached to a single character's scene.
    EXPECT_EQ(Cache().GetSet(2, 1, 1), pkSet) << "classes of a line share the set";
    NiTexture* pkFace = Cache().GetFaceTexture(1, 1, 0);
    ASSERT_NE(pkFace, nullptr);
    EXPECT_STREQ(pkFace->GetName(), "FaceTexture");
    EXPECT_EQ(Cache().GetFaceTexture(4, 1, 0), pkFace);
    NiRefPtr<NiNode> spHairA = Cache().GetHairPart(1, 1, 0, 0, "Hair01", "-");
    NiRefPtr<NiNode> spHairB = Cache().GetHairPart(1, 1, 0, 0, "Hair01", "-");
    ASSERT_TRUE(spHairA && spHairB);
    EXPECT_NE(spHairA.get(), spHairB.get());
    EXPECT_STREQ(spHairA->GetName(), "Hair");
    // Four requests, two reads: the face for class 4 and the second hair come from memory, the
    // hair as a new clone of the stored part.
    EXPECT_EQ(Cache().GetFileReadCount(), uiReads + 2) << "one face texture, one hair file";
    EXPECT_EQ(Cache().GetSet(1, 1, 77), nullptr) << "a missing set file";
    EXPECT_EQ(Cache().GetSet(1, 1, 77), nullptr);
    // The failure itself is not remembered. Each of the two requests for set 77 counts as one
    // attempt, so 2 + 2 = 4 since the count was taken.
    EXPECT_EQ(Cache().GetFileReadCount(), uiReads + 4) << "a missing file is tried again";
}

TEST_F(CharCacheTest, ItemTexturesAreKeyedByGenderByteAndNameAndReadFromTheGenderFolder)
{
    const std::string kItems = m_kScope.Root() + "ResItem\\";
    const std::vector<uint8_t> kDds = SmallDdsFile();
    ASSERT_TRUE(os::WriteWholeFile((kItems + "Gleam.dds").c_str(), kDds.data(), kDds.size()));
    ASSERT_TRUE(os::WriteWholeFile((kItems + "Male\\Gleam.dds").c_str(), kDds.data(), kDds.size()));
    // Gender byte 0xFF takes the file straight from the item folder, while 1 takes it from the
    // Male folder below. The byte goes into the key in decimal, hence "255_Gleam" and not
    // "FF_Gleam".
    NiRefPtr<NiTexture> spCommon = Cache().GetItemTexture("Gleam", 0xFF);
    ASSERT_TRUE(spCommon);
    EXPECT_TRUE(Cache().HasItemTexture("255_Gleam"));
    EXPECT_TRUE(Cache().GetItemTexture("Gleam", 1));
    EXPECT_TRUE(Cache().HasItemTexture("1_Gleam"));
    // The common texture of the same name is already cached at this point and still isn't used for
    // gender 0: there is no fallback from a gender to the common file, and the failed request
    // leaves no key behind.
    EXPECT_FALSE(Cache().GetItemTexture("Gleam", 0)) << "no female file";
    EXPECT_FALSE(Cache().HasItemTexture("0_Gleam"));
    EXPECT_FALSE(Cache().GetItemTexture("..\\ResChar\\Gleam", 0xFF));
}

TEST_F(CharCacheTest, QuestMarksByKindAndUnknownKindsAreNullAndNothingIsStored)
{
    // Kinds 4 and 5 share one model. Kind 7 lies between valid kinds and has no mark, so a simple
    // range check on the kind would not do.
    const struct
    {
        uint32_t uiKind;
        const char* pcGeometry;  // null: no mark
    } akCases[] = {{4, "GetQuest.nif"}, {5, "GetQuest.nif"}, {6, "IngQuest.nif"}, {8, "FinQuest.nif"},
                   {7, nullptr},        {0, nullptr},        {9, nullptr}};
    for (const auto& kCase : akCases)
    {
        NiRefPtr<NiNode> spMark = Cache().GetQuestMark(kCase.uiKind);
        EXPECT_EQ(spMark != nullptr, kCase.pcGeometry != nullptr) << kCase.uiKind;
        // This has to come after the request, because a mark enters the cache when it is first
        // asked for. For an unknown kind it shows that no null entry is stored.
        EXPECT_EQ(Cache().HasQuestMark(kCase.uiKind), kCase.pcGeometry != nullptr) << kCase.uiKind;
        if (spMark && kCase.pcGeometry)
            EXPECT_NE(spMark->FindObjectByName(kCase.pcGeometry), nullptr) << kCase.uiKind;
    }
}

// The sample's quest marks stand over the NPC's head where a player sees them: upright above the
// mark's origin and clear of the name plate just over the head, as tall as a third of a figure,
// crossed so that they are as wide across x as across y (read from every side), and lit by their
// own colour (no light needed).
TEST_F(CharCacheTest, TheSampleQuestMarksStandUprightAndCrossedOverTheHead)
{
    // An "!" is one cell of four units wide, a "?" five.
    const struct
    {
        uint32_t uiKind;
        const char* pcGeometry;
        float fWidth;
    } akCases[] = {{4, "GetQuest.nif", 4.0f}, {6, "IngQuest.nif", 20.0f}, {8, "FinQuest.nif", 20.0f}};
    for (const auto& [uiKind, pcGeometry, fWidth] : akCases)
    {
        NiRefPtr<NiNode> spMark = Cache().GetQuestMark(uiKind);
        ASSERT_TRUE(spMark) << pcGeometry;
        // The mark's shape: the first geometry below the mark's node.
        NiTriShape* pkShape = nullptr;
        // An explicit stack replaces recursion: take the last object, stop if it is a shape,
        // otherwise push its children. The child array of a node can have empty slots, so null
        // entries are skipped before they are pushed.
        std::vector<NiAVObject*> kOpen = {spMark.get()};
        while (pkShape == nullptr && !kOpen.empty())
        {
            NiAVObject* pkObject = kOpen.back();
            kOpen.pop_back();
            pkShape = dynamic_cast<NiTriShape*>(pkObject);
            if (auto* pkNode = dynamic_cast<NiNode*>(pkObject))
                for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
                    if (pkNode->GetAt(i) != nullptr)
                        kOpen.push_back(pkNode->GetAt(i));
        }
        ASSERT_NE(pkShape, nullptr) << pcGeometry;
        const NiGeometryData* pkData = pkShape->GetModelData();
        ASSERT_TRUE(pkData != nullptr && pkData->GetVertexCount() > 0) << pcGeometry;
        // The box starts from the first vertex and not from zero, which would pull the origin into
        // it and spoil the height check. That needs at least one vertex, hence the assertion
        // before it. Vertices are taken in the shape's own space, with no node transform applied.
        NiPoint3 kMin = pkData->GetVertices()[0];
        NiPoint3 kMax = kMin;
        for (uint16_t i = 0; i < pkData->GetVertexCount(); ++i)
        {
            const NiPoint3& p = pkData->GetVertices()[i];
            kMin = NiPoint3(std::min(kMin.x, p.x), std::min(kMin.y, p.y), std::min(kMin.z, p.z));
            kMax = NiPoint3(std::max(kMax.x, p.x), std::max(kMax.y, p.y), std::max(kMax.z, p.z));
        }
        EXPECT_GE(kMin.z, 10.0f) << pcGeometry << ": clear of the head and its name";
        EXPECT_GE(kMax.z - kMin.z, 20.0f) << pcGeometry;
        // The widths follow from cells of 4 units: one cell gives 4 for the "!" and five give 20
        // for the "?".
        EXPECT_FLOAT_EQ(kMax.x - kMin.x, fWidth) << pcGeometry;
        // A single flat quad would have no extent along y. Two planes crossed at right angles give
        // the same span on both axes, which makes the mark readable from the side.
        EXPECT_FLOAT_EQ(kMax.x - kMin.x, kMax.y - kMin.y) << pcGeometry << ": crossed";
        // GetProperty returns the base property type. The cast is valid because the lookup is by
        // property type, so a non-null result is a vertex colour property.
        const auto* pkLit = static_cast<const NiVertexColorProperty*>(pkShape->GetProperty(NiProperty::VERTEX_COLOR));
        ASSERT_NE(pkLit, nullptr) << pcGeometry;
        EXPECT_EQ(pkLit->GetSourceMode(), uint32_t(NiVertexColorProperty::SOURCE_EMISSIVE)) << pcGeometry;
    }
}

TEST_F(CharCacheTest, AnNpcWithoutQuestsShowsNoMark)
{
    NpcQuestMark kMark;
    // The holder is given a mark by hand so that its zero child count at the end proves that
    // Update removed it. The temporary reference lives until the end of this statement, by which
    // time the holder has taken its own.
    kMark.GetHolder()->AttachChild(Cache().GetQuestMark(4).get());
    QuestBook kBook(nullptr);
    kMark.Update(kBook, 17);
    // The NPC's number is kept even when no quest leads to a mark; only the kind, the quest and
    // the attached model stay empty.
    EXPECT_EQ(kMark.GetNpcId(), 17);
    EXPECT_EQ(kMark.GetMarkKind(), 0);
    EXPECT_EQ(kMark.GetQuest(), nullptr);
    EXPECT_EQ(kMark.GetHolder()->GetChildCount(), 0u);
}

TEST_F(CharCacheTest, MonsterScaleIsThousandthsAndAMissingViewRowGivesNone)
{
    NiRefPtr<NiSequenceDirector> spMob = Cache().GetMobAnimation(kMonster);
    ASSERT_TRUE(spMob);
    // The view row stores the scale as a whole number of thousandths, so 1500 there becomes 1.5 on
    // the scene root.
    EXPECT_FLOAT_EQ(spMob->GetSceneRoot()->GetScale(), 1.5f);
    // Player bodies leave the stand motion among the extra sequences to be fetched later. A
    // monster's director already holds it, so no separate fetch is needed before playing it.
    EXPECT_NE(spMob->FindSequence(kStandSequence), nullptr) << "monsters load every sequence";
    EXPECT_FALSE(Cache().GetMobAnimation(2)) << "a view row without a model name";
    EXPECT_FALSE(Cache().GetMobAnimation(999));
}

// A monster's texture (MobViewInfo bytes 66-97) goes onto the objects below its model root; the
// name "-" or an empty name gives the model as its file made it, even where a file of that name
// lies in the monster's folder.
TEST_F(CharCacheTest, AMonsterTextureNamedDashOrEmptyLeavesTheModelUntextured)
{
    const std::string kFolder = m_kScope.Root() + "ResChar\\Glimmer\\";
    ASSERT_TRUE(os::CreateDirectories(kFolder.c_str()));
    {
        NiRefPtr<NiNode> spRoot = new NiNode;
        spRoot->SetName("CharRoot");
        // The vertex and index arrays are allocated with new[] and not freed here because the
        // shape takes them over. They must not be shared between shapes or live on the stack.
        auto* pkPoints = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
        NiRefPtr<NiTriShape> spShape =
            new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2});
        spShape->SetName("GlimmerGeom");
        // The empty texturing property gives the cache a place to put the base texture, and gives
        // the test something to read when no texture is set.
        spShape->AttachProperty(NiRefPtr<NiTexturingProperty>(new NiTexturingProperty).get());
        spRoot->AttachChild(spShape.get());
        ASSERT_TRUE(SaveSampleScene(kFolder + "Glimmer.nif", {spRoot.get()}));
    }
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelPath("Glimmer.nif");
    spKfm->SetModelRoot("CharRoot");
    const std::vector<uint8_t> kKfm = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    ASSERT_TRUE(os::WriteWholeFile((kFolder + "Glimmer.kfm").c_str(), kKfm.data(), kKfm.size()));
    const std::vector<uint8_t> kDds = SmallDdsFile();
    for (const char* pcImage : {"GlimmerSkin.dds", "-.dds", ".dds"})
        ASSERT_TRUE(os::WriteWholeFile((kFolder + pcImage).c_str(), kDds.data(), kDds.size())) << pcImage;

    const struct
    {
        uint16_t usMob;
        const char* pcTexture;
        bool bTextured;
    } akCases[] = {{71, "GlimmerSkin", true}, {72, "-", false}, {73, "", false}};
    // The writer starts empty and its file replaces the sample table, so after the reload these
    // three rows are the only monsters there are.
    DataTableWriter kWriter(MobViewInfoTable::kLayoutId);
    for (const auto& kCase : akCases)
    {
        TableRowBuilder kRow;
        // The columns are packed without gaps: 2 bytes of number, then texts of 32 bytes each. The
        // third text therefore starts at 2 + 32 + 32 = 66.
        kRow.PutU16(kCase.usMob).PutText("Glimmer", 32).PutText("Glimmer", 32).PutText(kCase.pcTexture, 32);
        ASSERT_TRUE(kWriter.AddRow(kRow));
    }
    ASSERT_TRUE(kWriter.WriteFile((m_kScope.Data() + MobViewInfoTable::kFileName).c_str()));
    // Writing the file changes nothing in memory; the rows reach the cache's lookups only after
    // the tables are loaded again.
    ASSERT_TRUE(m_kScope.LoadTables());
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcTexture);
        NiRefPtr<NiSequenceDirector> spMob = Cache().GetMobAnimation(kCase.usMob);
        ASSERT_TRUE(spMob && spMob->GetSceneRoot());
        NiAVObject* pkShape = spMob->GetSceneRoot()->FindObjectByName("GlimmerGeom");
        ASSERT_NE(pkShape, nullptr);
        const auto* pkTexturing = static_cast<const NiTexturingProperty*>(pkShape->GetProperty(NiProperty::TEXTURING));
        ASSERT_NE(pkTexturing, nullptr);
        // Comparing the two truth values covers both directions in one line: the skin must be
        // there for monster 71 and absent for 72 and 73.
        EXPECT_EQ(pkTexturing->GetBaseTexture() != nullptr, kCase.bTextured);
    }
}

TEST_F(CharCacheTest, AViewRowNamingAPathOutsideTheFolderIsRefused)
{
    TableRowBuilder kRow;
    // Only the second text leads upwards out of the folder. The first is an ordinary name and the
    // texture is "-", so the refusal can only come from the second.
    kRow.PutU16(kMonster).PutText("Mossling", 32).PutText("..\\..\\Mossling", 32).PutText("-", 32);
    DataTableWriter kWriter(MobViewInfoTable::kLayoutId);
    ASSERT_TRUE(kWriter.AddRow(kRow));
    ASSERT_TRUE(kWriter.WriteFile((m_kScope.Data() + MobViewInfoTable::kFileName).c_str()));
    ASSERT_TRUE(m_kScope.LoadTables());
    const uint32_t uiReads = Cache().GetFileReadCount();
    EXPECT_FALSE(Cache().GetMobAnimation(kMonster));
    // A missing file would have raised the counter as well. That it stays the same shows the name
    // was turned down before any open, and not that the file just wasn't found.
    EXPECT_EQ(Cache().GetFileReadCount(), uiReads) << "nothing was opened";
}

TEST_F(CharCacheTest, AMiniHouseWithoutRowsShowsTheMushroomAndSaysSoOnce)
{
    std::vector<std::string> kLines;
    // The hook writes into kLines by reference, so it must be taken out before kLines goes out of
    // scope. That is why the previous hook is put back right after the two requests, ahead of the
    // assertions, which can leave the test early.
    os::DebugOutputHook kPrevious = os::SetDebugOutputHook([&kLines](const char* pcText) { kLines.push_back(pcText); });
    NiRefPtr<NiNode> spFirst = Cache().GetMiniHouseModel(77);
    NiRefPtr<NiNode> spSecond = Cache().GetMiniHouseModel(77);
    os::SetDebugOutputHook(kPrevious);
    ASSERT_TRUE(spFirst && spSecond);
    EXPECT_NE(spFirst->FindObjectByName("MushroomGeom"), nullptr);
    EXPECT_NE(spFirst.get(), spSecond.get());
    // The fallback model is stored under number 0 and not under the house asked for, so other
    // houses without rows can share it.
    EXPECT_TRUE(Cache().HasMiniHouseModel(0));
    size_t uiReports = 0;
    // The comparison gives true or false, which adds 1 or 0, so this counts the lines that mention
    // the mushroom. Two requests for the same house must leave one such line.
    for (const std::string& kLine : kLines)
        uiReports += kLine.find("mushroom") != std::string::npos;
    EXPECT_EQ(uiReports, 1u);
}

// A mini house its rows name (MiniHouse row, the item of its internal name, that item's view row)
// is read from the MiniHouse folder and wears the texture the view row names, read from the same
// folder once and kept by its name; a texture that is not there leaves the house untextured.
TEST_F(CharCacheTest, AMiniHouseItsRowsNameWearsTheTextureItsViewNames)
{
    const std::string kFolder = m_kScope.Root() + "ResChar\\MiniHouse\\";
    {
        NiRefPtr<NiNode> spRoot = new NiNode;
        spRoot->SetName("Hut");
        auto* pkPoints = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
        NiRefPtr<NiTriShape> spShape =
            new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2});
        spShape->SetName("HutGeom");
        spShape->AttachProperty(NiRefPtr<NiTexturingProperty>(new NiTexturingProperty).get());
        spRoot->AttachChild(spShape.get());
        ASSERT_TRUE(SaveSampleScene(kFolder + "Hut.nif", {spRoot.get()}));
    }
    const std::vector<uint8_t> kDds = SmallDdsFile();
    ASSERT_TRUE(os::WriteWholeFile((kFolder + "HutSkin.dds").c_str(), kDds.data(), kDds.size()));

    // Houses 5 and 6 (items 2901, 2902) share the hut skin; house 7 (item 2903) names a missing one.
    const struct
    {
        uint16_t usHouse;
        uint16_t usItem;
        const char* pcItemName;
        const char* pcTexture;
    } akHouses[] = {{5, 2901, "MHHutA", "HutSkin"}, {6, 2902, "MHHutB", "HutSkin"}, {7, 2903, "MHHutC", "NoSkin"}};
    DataTableWriter kHouses(MiniHouseTable::kLayoutId);
    DataTableWriter kInfo(ItemInfoTable::kLayoutId);
    DataTableWriter kView(ItemViewInfoTable::kLayoutId);
    for (const auto& kHouse : akHouses)
    {
        // The row is built as raw bytes of its full size, with the number at 0 and the name at 2.
        // The zero fill matters: memcpy copies the name without its terminator, and the bytes
        // after it end the text.
        std::vector<uint8_t> kHouseRow(488, 0);
        std::memcpy(&kHouseRow[0], &kHouse.usHouse, 2);
        std::memcpy(&kHouseRow[2], kHouse.pcItemName, std::strlen(kHouse.pcItemName));
        ASSERT_TRUE(kHouses.AddRow(kHouseRow.data(), kHouseRow.size()));
        std::vector<uint8_t> kInfoRow(380, 0);
        std::memcpy(&kInfoRow[0], &kHouse.usItem, 2);
        // The internal name joins the tables: house 5 gives "MHHutA", the item row with that name
        // gives 2901, and the view row 2901 gives the model "Hut" and the texture "HutSkin". The
        // name must match in both rows.
        std::memcpy(&kInfoRow[2], kHouse.pcItemName, std::strlen(kHouse.pcItemName));
        ASSERT_TRUE(kInfo.AddRow(kInfoRow.data(), kInfoRow.size()));
        std::vector<uint8_t> kViewRow(1588, 0);
        std::memcpy(&kViewRow[0], &kHouse.usItem, 2);
        // The model name is at 170 and the texture name 32 bytes on, at 202. The three houses name
        // the same model, so they differ only in number and texture.
        std::memcpy(&kViewRow[170], "Hut", 3);
        std::memcpy(&kViewRow[202], kHouse.pcTexture, std::strlen(kHouse.pcTexture));
        ASSERT_TRUE(kView.AddRow(kViewRow.data(), kViewRow.size()));
    }
    ASSERT_TRUE(kHouses.WriteFile((m_kScope.Data() + MiniHouseTable::kFileName).c_str()));
    ASSERT_TRUE(kInfo.WriteFile((m_kScope.Data() + ItemInfoTable::kFileName).c_str()));
    ASSERT_TRUE(kView.WriteFile((m_kScope.Data() + ItemViewInfoTable::kFileName).c_str()));
    ASSERT_TRUE(m_kScope.LoadTables());

    // Returns the base texture on the hut's shape, or null as soon as the house, the shape or the
    // property is missing, so the checks below need no steps of their own.
    auto HutTexture = [](NiNode* pkHouse) -> NiTexture* {
        NiAVObject* pkShape = pkHouse != nullptr ? pkHouse->FindObjectByName("HutGeom") : nullptr;
        const NiProperty* pkProperty = pkShape != nullptr ? pkShape->GetProperty(NiProperty::TEXTURING) : nullptr;
        return pkProperty != nullptr ? static_cast<const NiTexturingProperty*>(pkProperty)->GetBaseTexture() : nullptr;
    };
    NiRefPtr<NiNode> spFirst = Cache().GetMiniHouseModel(5);
    ASSERT_TRUE(spFirst);
    EXPECT_EQ(spFirst->FindObjectByName("MushroomGeom"), nullptr) << "not the fallback";
    NiTexture* pkSkin = HutTexture(spFirst.get());
    ASSERT_NE(pkSkin, nullptr);
    EXPECT_TRUE(Cache().HasMiniHouseModel(5));
    const uint32_t uiReads = Cache().GetFileReadCount();
    NiRefPtr<NiNode> spSecond = Cache().GetMiniHouseModel(6);
    ASSERT_TRUE(spSecond);
    EXPECT_EQ(HutTexture(spSecond.get()), pkSkin) << "the skin is kept by its name";
    // Models are kept by house number, so Hut.nif is read again for house 6 although house 5 used
    // the same file. The texture is kept by name and adds no read: one in total.
    EXPECT_EQ(Cache().GetFileReadCount(), uiReads + 1) << "only the second house's model is read";
    NiRefPtr<NiNode> spBare = Cache().GetMiniHouseModel(7);
    ASSERT_TRUE(spBare);
    // The missing texture doesn't bring the mushroom in: the request still succeeds, and the hut
    // just has no base texture.
    EXPECT_EQ(HutTexture(spBare.get()), nullptr);
}

TEST_F(CharCacheTest, CommonHairPartsAreStoredOnceForEveryClassAndGender)
{
    const std::string kCommon = m_kScope.Root() + "ResChar\\Common\\";
    ASSERT_TRUE(os::CreateDirectories(kCommon.c_str()));
    // A valid sample hair is copied under the common name, so the test needs no model of its own.
    const auto kHair = os::ReadWholeFile((m_kScope.Root() + "ResChar\\Fighter-m\\Hair01.nif").c_str(), 1u << 20);
    ASSERT_TRUE(kHair);
    ASSERT_TRUE(os::WriteWholeFile((kCommon + "_CHair.nif").c_str(), kHair->data(), kHair->size()));
    // The part is requested for class 15, gender 0, but the key checked next has 0 for both line
    // and gender. The two numbers after them, 3 and 2, stay in the key.
    ASSERT_TRUE(Cache().GetHairPart(15, 0, 3, 2, "_CHair", "-"));
    EXPECT_TRUE(Cache().HasHairPart(CharResourceCache::HairKey(0, 0, 3, 2)));
    const uint32_t uiReads = Cache().GetFileReadCount();
    ASSERT_TRUE(Cache().GetHairPart(1, 1, 3, 2, "_CHair", "-"));
    // Line and gender both differ from the first request, so only a key that ignores the two can
    // answer without a read.
    EXPECT_EQ(Cache().GetFileReadCount(), uiReads);
}

TEST_F(CharCacheTest, GamePreloadReadsSetsHairsAndFacesAndReportsSuccessWhateverIsMissing)
{
    EXPECT_TRUE(Cache().PreloadGameResources());
    // Sets 1, 2 and 255 of both genders of the four lines.
    EXPECT_EQ(Cache().GetSetCount(), 4u * 2u * 3u);
    // Hair is preloaded for gender 1 only, for each of the four lines, under its own line number
    // and not the shared 0 of common parts.
    for (int iLine : {1, 8, 15, 22})
        EXPECT_TRUE(Cache().HasHairPart(CharResourceCache::HairKey(iLine, 1, 0, 0))) << iLine;
    EXPECT_FALSE(Cache().HasHairPart(CharResourceCache::HairKey(1, 0, 0, 0))) << "women's hair waits for its first use";
    const uint32_t uiReads = Cache().GetFileReadCount();
    // Gender 0 of two different lines is picked here, so the unchanged counter also covers faces
    // and sets that the hair preload leaves out.
    EXPECT_NE(Cache().GetFaceTexture(22, 0, 0), nullptr);
    EXPECT_NE(Cache().GetSet(15, 0, 255), nullptr);
    EXPECT_EQ(Cache().GetFileReadCount(), uiReads) << "all preloaded";
}

// Set binding over hand-built set models.
NiRefPtr<NiNode> PartsUnder(const char* pcName)
{
    NiRefPtr<NiNode> spGroup = new NiNode;
    spGroup->SetName(pcName);
    // Each part is a named node with one triangle below it. The LOD check in the next test relies
    // on this depth, so an extra level here would break its two GetParent steps.
    for (const char* pcPart : {"Body", "Leg", "Shoes"})
    {
        NiRefPtr<NiNode> spPart = new NiNode;
        spPart->SetName(pcPart);
        auto* pkPoints = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
        // The new shape has no reference of its own here; attaching it at once makes the part node
        // its holder and ties its lifetime to the group.
        spPart->AttachChild(new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}));
        spGroup->AttachChild(spPart.get());
    }
    return spGroup;
}

TEST(CharSetPartsTest, BindsThreeLodLevelsOrThePartsWithoutLod)
{
    SampleCharacterScope kScope;
    const struct
    {
        const char* pcCase;
        std::vector<const char*> kGroups;
        bool bResult;
        uint32_t uiLodCount;
        bool bLodGroups;
    } akCases[] = {
        {"three levels", {"LOD0", "LOD1", "LOD2"}, true, 3, true},
        {"no LOD groups", {"Parts"}, true, 1, false},
        // LOD0 binds, LOD1 is missing: the parts below the root (inside LOD0) as the level
        // without LOD, counted on top of the level found first.
        {"LOD1 missing", {"LOD0", "LOD2"}, true, 2, false},
        {"nothing", {}, false, 0, false},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcCase);
        NiRefPtr<NiNode> spRoot = new NiNode;
        for (const char* pcGroup : kCase.kGroups)
            spRoot->AttachChild(PartsUnder(pcGroup).get());
        NiRefPtr<CharSetParts> spSet = new CharSetParts;
        EXPECT_EQ(spSet->Bind(spRoot.get()), kCase.bResult);
        EXPECT_EQ(spSet->GetLodCount(), kCase.uiLodCount);
        EXPECT_EQ(spSet->HasLodGroups(), kCase.bLodGroups);
        // A leg part at level 0 has to exist exactly when Bind succeeds, including the case with a
        // gap, where LOD0 was bound before LOD1 was found missing.
        EXPECT_EQ(spSet->GetPart(CharSetParts::PART_LEG, 0) != nullptr, kCase.bResult);
        if (kCase.bLodGroups)
        {
            // The part handed out is the shape itself: its parent is the "Shoes" node and the
            // parent of that is the LOD group. The std::string makes this a comparison of text;
            // two char pointers would be compared by address.
            EXPECT_EQ(spSet->GetPart(CharSetParts::PART_SHOES, 2)->GetParent()->GetParent()->GetName(),
                      std::string("LOD2"));
        }
    }
    // A null root is refused with false, like a model without parts, so a caller can pass on the
    // result of a failed load.
    NiRefPtr<CharSetParts> spSet = new CharSetParts;
    EXPECT_FALSE(spSet->Bind(nullptr));
}
} // namespace charcache

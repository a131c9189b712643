/*
 * Checks how old animation records become NiSequence objects, from streams filled by hand and from
 * file bytes built in memory. The hand-filled cases convert a stream helper, which pairs bone
 * names with a controller chain by position and takes the helper apart. The other cases load built
 * bytes with SceneFileLoad and inspect the resulting sequences, or the NiKeyframeManager that
 * holds them. In the built files a link number follows the order of the Add calls, while
 * GetObjectAt counts only the objects marked with Top.
 */
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/legacy/NiKeyframeManager.h"
#include "engine/animation/legacy/NiSequence.h"
#include "engine/animation/legacy/NiSequenceStreamHelper.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/extradata/NiStringExtraData.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
constexpr uint32_t kOldVersion = NiObjectStream::PackVersion(4, 1, 0, 2);
constexpr uint32_t kSequenceVersion = NiObjectStream::PackVersion(4, 2, 1, 0);
constexpr uint32_t kNull = NiObjectStream::kNullLinkId;

// A stream whose top objects are put in by hand, read as if loaded from a file of that version.
class HandStream : public NiObjectStream
{
public:
    // The version has to be set here because no load takes place that would set it, and the helper
    // conversion depends on it.
    explicit HandStream(uint32_t uiVersion) { m_uiFileVersion = uiVersion; }
};

// A time-controller body of files before 10.1.0.1: no group, next link, flags, frequency, phase,
// key range, target link.
SceneFileBytes ControllerBody(uint32_t uiNext = kNull)
{
    // Returned by value, so a caller can append the fields of its own record type behind the
    // shared part, as in ControllerBody().U32(kNull).
    SceneFileBytes kBody;
    // Frequency 1, phase 0 and a key range from 0 to 2; the target link is null, so the controller
    // belongs to no object in the file.
    kBody.U32(uiNext).U16(0x8).F32(1.0f).F32(0.0f).F32(0.0f).F32(2.0f).U32(kNull);
    return kBody;
}

// The stream helper of an old file: text keys, string extra data naming the bones and a chain
// of controllers.
NiRefPtr<NiSequenceStreamHelper> MakeHelper(std::initializer_list<const char*> kBones,
                                            std::initializer_list<NiTimeController*> kChain)
{
    NiRefPtr<NiSequenceStreamHelper> spHelper = new NiSequenceStreamHelper;
    spHelper->SetName("helper");
    NiRefPtr<NiTextKeyExtraData> spKeys = new NiTextKeyExtraData;
    const TextKey akKeys[] = {TextKey(0.0f, "start"), TextKey(1.0f, "end")};
    spKeys->SetKeys(akKeys, 2);
    // Extra data stands in name order: "b..." entries after the text keys' "a".
    spHelper->AddExtraDataWithName("a", spKeys.get());
    // The number keeps the bones in the order given, "b0" before "b1". This holds up to ten bones:
    // by name, "b10" would stand before "b2" and the pairs would shift.
    int i = 0;
    for (const char* pcBone : kBones)
    {
        NiRefPtr<NiStringExtraData> spName = new NiStringExtraData(pcBone);
        spHelper->AddExtraDataWithName(("b" + std::to_string(i++)).c_str(), spName.get());
    }
    // Prepending in reverse leaves the chain in the given order.
    std::vector<NiTimeController*> kControllers(kChain);
    // For a chain {A, B}, B is prepended first and A second, which gives A followed by B, so that
    // A meets the first bone name.
    for (auto it = kControllers.rbegin(); it != kControllers.rend(); ++it)
        spHelper->PrependController(*it);
    return spHelper;
}

// Follows one helper through the conversion: its name, its text keys, and its controllers paired
// with the bone names by position. The checks compare pointers, so the sequence must take over the
// helper's own objects and not copies of them.
TEST(LegacySequenceTest, AStreamHelperConvertsIntoASequence)
{
    AnimationLoaderScope kScope;
    NiRefPtr<NiTransformController> spFirst = new NiTransformController;
    NiRefPtr<NiTransformController> spSecond = new NiTransformController;
    NiRefPtr<NiSequenceStreamHelper> spHelper = MakeHelper({"Bone0", "Bone1"}, {spFirst.get(), spSecond.get()});
    // Taken before the conversion, because the helper has no extra data left afterwards. Index 0
    // is the text keys, since "a" sorts ahead of "b0" and "b1".
    NiTextKeyExtraData* pkKeys = static_cast<NiTextKeyExtraData*>(spHelper->GetExtraDataAt(0));
    HandStream kStream(kOldVersion);
    kStream.InsertTopLevelObject(spHelper.get());

    // Index 1 lies past the only top object. The failed call must also leave the helper untouched,
    // as the next call converts the same one.
    EXPECT_FALSE(CreateSequenceFromStream(kStream, 1, nullptr));
    NiRefPtr<NiSequence> spSequence = CreateSequenceFromStream(kStream, 0, nullptr);
    ASSERT_TRUE(spSequence);
    EXPECT_STREQ(spSequence->GetName(), "helper");
    ASSERT_EQ(spSequence->GetCount(), 2u);
    EXPECT_STREQ(spSequence->GetTargetName(0), "Bone0");
    EXPECT_STREQ(spSequence->GetTargetName(1), "Bone1");
    EXPECT_EQ(spSequence->GetController(0), spFirst.get());
    EXPECT_EQ(spSequence->GetController(1), spSecond.get());
    EXPECT_EQ(spSequence->GetTextKeys(), pkKeys);
    // A helper carries no such value, so the converted sequence shows 0, unlike the loaded
    // sequence records, which store one.
    EXPECT_EQ(spSequence->GetValue(), 0u);
    // The helper keeps no extra data and its chain is taken apart.
    EXPECT_EQ(spHelper->GetExtraDataSize(), 0u);
    // The first controller pointed to the second while both were in the chain. Now the sequence
    // refers to each of them separately, so the link must be gone.
    EXPECT_EQ(spFirst->GetNext(), nullptr);

    // A name renames the result; a file of 4.1.0.3 or newer holds no helpers.
    NiRefPtr<NiSequenceStreamHelper> spAgain = MakeHelper({"Bone0"}, {new NiTransformController});
    // A new helper and stream are needed, since the conversion above emptied the first helper.
    HandStream kRenamed(kOldVersion);
    kRenamed.InsertTopLevelObject(spAgain.get());
    EXPECT_STREQ(CreateSequenceFromStream(kRenamed, 0, "walk")->GetName(), "walk");
    HandStream kNewer(NiObjectStream::PackVersion(4, 1, 0, 3));
    kNewer.InsertTopLevelObject(MakeHelper({"Bone0"}, {}).get());
    EXPECT_FALSE(ConvertStreamHelper(kNewer, 0, nullptr));
    EXPECT_FALSE(CreateSequenceFromStream(kNewer, 0, nullptr));
}

// The number of pairs is the smaller of the two counts, and left-over names or controllers are
// dropped without failing the conversion.
TEST(LegacySequenceTest, UnpairedHelperEntriesStopThePairing)
{
    AnimationLoaderScope kScope;
    struct Case
    {
        const char* pcName;
        std::vector<const char*> kBones;
        uint32_t uiControllers;
        uint32_t uiPairs;
    };
    // The last two numbers of a row are the controllers in the chain and the pairs expected: three
    // names against two controllers give 2, one name against three controllers gives 1.
    const Case akCases[] = {
        {"more names than controllers", {"Bone0", "Bone1", "Bone2"}, 2, 2},
        {"more controllers than names", {"Bone0"}, 3, 1},
        {"no controllers", {"Bone0"}, 0, 0},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiRefPtr<NiSequenceStreamHelper> spHelper = new NiSequenceStreamHelper;
        int i = 0;
        for (const char* pcBone : kCase.kBones)
            spHelper->AddExtraDataWithName(("b" + std::to_string(i++)).c_str(), new NiStringExtraData(pcBone));
        // The order of prepending does not matter here, because only the number of pairs is
        // checked.
        for (uint32_t j = 0; j < kCase.uiControllers; ++j)
            spHelper->PrependController(new NiTransformController);
        HandStream kStream(kOldVersion);
        kStream.InsertTopLevelObject(spHelper.get());
        NiRefPtr<NiSequence> spSequence = ConvertStreamHelper(kStream, 0, "s");
        // Even the case with no pairs at all must give a sequence, an empty one, and not null.
        ASSERT_TRUE(spSequence);
        EXPECT_EQ(spSequence->GetCount(), kCase.uiPairs);
        EXPECT_EQ(spSequence->GetTextKeys(), nullptr);
    }
    // An entry that is not a string (a second text-key entry: only the first becomes the keys)
    // ends the pairing there.
    NiRefPtr<NiSequenceStreamHelper> spHelper = new NiSequenceStreamHelper;
    // In name order the entries are "a", "b0", "b1", "b2". "a" becomes the text keys and "b0"
    // takes the first controller; "b1" is no string, so "b2" is never reached although a second
    // controller is waiting. That leaves one pair.
    spHelper->AddExtraDataWithName("a", new NiTextKeyExtraData);
    spHelper->AddExtraDataWithName("b0", new NiStringExtraData("Bone0"));
    spHelper->AddExtraDataWithName("b1", new NiTextKeyExtraData);
    spHelper->AddExtraDataWithName("b2", new NiStringExtraData("Bone2"));
    spHelper->PrependController(new NiTransformController);
    spHelper->PrependController(new NiTransformController);
    HandStream kStream(kOldVersion);
    kStream.InsertTopLevelObject(spHelper.get());
    NiRefPtr<NiSequence> spSequence = ConvertStreamHelper(kStream, 0, "s");
    ASSERT_TRUE(spSequence);
    EXPECT_EQ(spSequence->GetCount(), 1u);
    EXPECT_NE(spSequence->GetTextKeys(), nullptr);
}

// A 4.2.1.0 file: a keyframe controller (1), a sequence "walk" driving Bone0 with it and Bone1
// with nothing (0), and objects after them.
SceneFileBuilder SequenceFile(uint32_t uiPairCount = 2, uint32_t uiFirstController = 1)
{
    // Both parameters go into the record unchecked, which lets a test write a wrong count or link:
    // uiPairCount changes only the stored number, and two pairs are written whatever it says.
    SceneFileBuilder kFile(kSequenceVersion);
    SceneFileBytes kSequence;
    // The order is name, value, text-key link and pair count; each pair is then a bone name
    // followed by a controller link.
    kSequence.Text("walk").U32(7).U32(kNull).U32(uiPairCount);
    kSequence.Text("Bone0").U32(uiFirstController).Text("Bone1").U32(kNull);
    kFile.Top(kFile.Add("NiSequence", kSequence));
    // Added second, so it gets link number 1, the default of uiFirstController. It is not marked
    // as a top object and is reached only through the sequence.
    kFile.Add("NiKeyframeController", ControllerBody().U32(kNull));
    return kFile;
}

TEST(LegacySequenceTest, SequenceRecordsAndTheirErrors)
{
    AnimationLoaderScope kScope;
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, SequenceFile().Build()));
    NiRefPtr<NiSequence> spSequence = CreateSequenceFromStream(kStream, 0, nullptr);
    ASSERT_TRUE(spSequence);
    EXPECT_STREQ(spSequence->GetName(), "walk");
    EXPECT_EQ(spSequence->GetValue(), 7u);
    ASSERT_EQ(spSequence->GetCount(), 2u);
    EXPECT_STREQ(spSequence->GetTargetName(1), "Bone1");
    // The record is stored as NiKeyframeController, yet the loaded object is a
    // NiTransformController.
    EXPECT_TRUE(IsKindOf(&NiTransformController::ms_kTypeRecord, spSequence->GetController(0)));
    EXPECT_EQ(spSequence->GetController(1), nullptr);
    // This renames the sequence held by the stream and makes no copy, which is why the controller
    // sequence made further down is expected to be called "run". Moving this line below that check
    // would break it.
    EXPECT_STREQ(CreateSequenceFromStream(kStream, 0, "run")->GetName(), "run");
    EXPECT_FALSE(CreateSequenceFromStream(kStream, 1, nullptr));

    // The installed reader makes controller sequences of such files.
    NiRefPtr<NiControllerSequence> spControllerSequence = NiControllerSequence::CreateFromStream(kStream, 0);
    ASSERT_TRUE(spControllerSequence);
    EXPECT_STREQ(spControllerSequence->GetName(), "run");

    // A pair count beyond the file, and a controller link to a keyframe manager (which would
    // own the sequence owning it), fail the load.
    NiObjectStream kBad;
    // The record claims 1000 pairs but holds two, so reading must stop with an error when the
    // pairs run out.
    EXPECT_FALSE(SceneFileLoad(kBad, SequenceFile(1000).Build()));
    // The first pair now links to object 2, which is the manager added next; the manager in turn
    // lists object 0, the sequence. With reference counts such a ring would never be released.
    SceneFileBuilder kCycle = SequenceFile(2, 2);
    kCycle.Add("NiKeyframeManager", ControllerBody().U32(1).U8(0).U32(0));
    // Counted just before the load, so an equal count afterwards shows that the failed load
    // released every object it had created.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    EXPECT_FALSE(SceneFileLoad(kBad, kCycle.Build()));
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

// A manager entry starts with a byte: 0 is followed by a link to a sequence in the same file, 1 by
// a name, a file path and an index into that file. Entries that cannot be resolved are dropped and
// do not fail the load.
TEST(LegacySequenceTest, KeyframeManagersKeepLinkedAndFileSequences)
{
    AnimationLoaderScope kScope;
    // The sequence file a manager names, below the working folder.
    const std::string kFolder = "kfm_legacy_" + std::to_string(std::random_device{}());
    // The folder and the file must exist before the manager is loaded, because the named sequences
    // are read during that load. The random suffix keeps runs in the same working folder apart.
    ASSERT_TRUE(os::CreateDirectories(kFolder.c_str()));
    const std::vector<unsigned char> kSequenceFile = SequenceFile().Build();
    const std::string kFile = kFolder + "\\walk.nif";
    ASSERT_TRUE(os::WriteWholeFile(kFile.c_str(), kSequenceFile.data(), kSequenceFile.size()));

    SceneFileBuilder kBuilder = SequenceFile();
    SceneFileBytes kManager = ControllerBody();
    // Five entries are announced and five follow, of which only the first two yield a sequence.
    kManager.U32(5);
    kManager.U8(0).U32(0);                                     // the linked sequence "walk"
    kManager.U8(1).Text("fromfile").Text(kFile.c_str()).U32(0); // loaded at once, renamed
    kManager.U8(1).Text("missing").Text((kFolder + "\\none.nif").c_str()).U32(0);
    kManager.U8(1).Text("outside").Text("..\\walk.nif").U32(0);
    // The file exists but has a single top object, so index 3 finds nothing.
    kManager.U8(1).Text("wrongindex").Text(kFile.c_str()).U32(3);
    kBuilder.Top(kBuilder.Add("NiKeyframeManager", kManager));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kBuilder.Build()));
    // Index 1, because the sequence was marked as a top object first; the keyframe controller
    // between them is not counted.
    NiKeyframeManager* pkManager = static_cast<NiKeyframeManager*>(kStream.GetObjectAt(1));
    ASSERT_TRUE(IsKindOf(&NiKeyframeManager::ms_kTypeRecord, pkManager));
    EXPECT_EQ(pkManager->GetSequenceCount(), 2u);
    EXPECT_EQ(pkManager->GetSequence("walk"), kStream.GetObjectAt(0));
    ASSERT_NE(pkManager->GetSequence("fromfile"), nullptr);
    // The stored name of this sequence is "walk" as well. The name from the entry replaces it, so
    // both can be found in one manager.
    EXPECT_EQ(pkManager->GetSequence("fromfile")->GetCount(), 2u);
    EXPECT_EQ(pkManager->GetSequence("missing"), nullptr);

    // Saved, it loads back without its sequences.
    NiRefPtr<NiObject> spReloaded = AnimationRoundTrip(pkManager);
    ASSERT_TRUE(spReloaded);
    // The manager itself survives the round trip; only its list of sequences is left out of the
    // record.
    EXPECT_EQ(static_cast<NiKeyframeManager*>(spReloaded.get())->GetSequenceCount(), 0u);
    // A clone is a manager of its own sharing the sequences.
    NiRefPtr<NiObject> spClone = pkManager->Clone();
    ASSERT_NE(spClone.get(), pkManager);
    EXPECT_EQ(static_cast<NiKeyframeManager*>(spClone.get())->GetSequence("walk"), pkManager->GetSequence("walk"));
    os::RemoveDirectoryTree(kFolder.c_str());
}

// At this version the entry holds the whole sequence in place of a link: after the 0 byte come
// name, value, text-key link, pair count and pairs.
TEST(LegacySequenceTest, AnOldKeyframeManagerEmbedsItsSequences)
{
    AnimationLoaderScope kScope;
    // Objects: the manager (0), three keyframe controllers (1-3), text keys (4).
    SceneFileBuilder kFile(kOldVersion, kSequenceVersion);
    SceneFileBytes kManager = ControllerBody();
    kManager.U32(3);
    // "idle" has value 1, the text keys of object 4 and one pair, Bone0 with controller 1.
    kManager.U8(0).Text("idle").U32(1).U32(4).U32(1).Text("Bone0").U32(1);
    kManager.U8(0).Text("walk").U32(2).U32(kNull).U32(2).Text("Bone0").U32(2).Text("Bone1").U32(3);
    // A pair count of 0 is valid and must still give a sequence that can be found by name.
    kManager.U8(0).Text("run").U32(3).U32(kNull).U32(0);
    kFile.Top(kFile.Add("NiKeyframeManager", kManager));
    for (int i = 0; i < 3; ++i)
        kFile.Add("NiKeyframeController", ControllerBody().U32(kNull));
    SceneFileBytes kKeys;
    // One text key, "hit" at time 0.5, which is the single key expected in "idle".
    kKeys.U32(kNull).U32(0).U32(1).F32(0.5f).Text("hit");
    kFile.Add("NiTextKeyExtraData", kKeys);

    SceneFileVersionStream kStream(kOldVersion);
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
    NiKeyframeManager* pkManager = static_cast<NiKeyframeManager*>(kStream.GetObjectAt(0));
    ASSERT_EQ(pkManager->GetSequenceCount(), 3u);
    NiSequence* pkIdle = pkManager->GetSequence("idle");
    NiSequence* pkWalk = pkManager->GetSequence("walk");
    NiSequence* pkRun = pkManager->GetSequence("run");
    ASSERT_TRUE(pkIdle && pkWalk && pkRun);
    EXPECT_EQ(pkIdle->GetValue(), 1u);
    ASSERT_NE(pkIdle->GetTextKeys(), nullptr);
    EXPECT_EQ(pkIdle->GetTextKeys()->GetKeyCount(), 1u);
    EXPECT_EQ(pkIdle->GetCount(), 1u);
    ASSERT_EQ(pkWalk->GetCount(), 2u);
    EXPECT_STREQ(pkWalk->GetTargetName(1), "Bone1");
    // Bone0 appears in both sequences with different links (1 and 2), so the controllers must
    // differ although the bone name is the same.
    EXPECT_NE(pkWalk->GetController(0), pkIdle->GetController(0));
    EXPECT_NE(pkWalk->GetController(0), pkWalk->GetController(1));
    EXPECT_EQ(pkRun->GetCount(), 0u);
}
} // namespace

/*
 * Builds KFM data in memory, writes it with the binary or text writer, loads it back into a
 * NiKfmFile and checks what survives. A common sample with transitions, chains and a layer group
 * feeds most of the round trips, while hand-made bytes and text lines cover headers, malformed
 * input and cut files. Loads are given a made-up path whose folder becomes the base for relative
 * paths. The resource root that limits those paths is process-wide state, so tests that need one
 * hold it in a scope object. One test at the end goes through real files on disk.
 */
#include "engine/animation/sequences/KfmFileWriter.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/core/object/NiRefPtr.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t V(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return NiKfmFile::MakeVersion(a, b, c, d);
}

// Sets the process-wide resource root for a test and clears it afterwards.
class ResourceRootScope
{
public:
    // The destructor sets the root to null and does not bring back an earlier one. Two scopes must
    // therefore not be nested: the end of the inner one would leave the outer one without its
    // root.
    explicit ResourceRootScope(const char* pcRoot) { NiKfmFile::SetResourceRoot(pcRoot); }
    ~ResourceRootScope() { NiKfmFile::SetResourceRoot(nullptr); }
};

// Takes the characters alone, without a terminating zero, so the loader has to stop at the given
// size and cannot lean on a terminator.
std::vector<uint8_t> Bytes(const std::string& kText)
{
    return std::vector<uint8_t>(kText.begin(), kText.end());
}

// The bytes come from memory and the path only tells the loader where they are supposed to lie.
// With the default path the base folder becomes C:\Data\Kfm\, which the expected paths in the
// tests build on. The result is a KFM code, 0 for success.
int32_t Load(NiKfmFile& kFile, const std::vector<uint8_t>& kBytes, const char* pcPath = "C:\\Data\\Kfm\\a.kfm")
{
    return kFile.LoadKfmBytes(kBytes.data(), kBytes.size(), pcPath);
}

// Sequences 10, 20, 30, 40; 10->20 blend with two pairs, 20->10 morph, 10->30 cross-fade, 30->40
// chain through 20 (2 s) and 10 (until "end"), 40->10 and 20->30 the shared default sync record,
// one layer group.
NiRefPtr<NiKfmFile> MakeSample()
{
    // Sequences go in before transitions, because SetTransition refuses a source sequence it does
    // not know. The checks are EXPECT and not ASSERT, since a gtest ASSERT returns without a value
    // and cannot stand in a function that returns one.
    NiRefPtr<NiKfmFile> spFile = new NiKfmFile;
    spFile->SetModelPath("Model\\body.nif");
    spFile->SetModelRoot("Bip01");
    spFile->AddSequence(10, "Anim\\idle.kf", 0);
    spFile->AddSequence(20, "Anim\\walk.kf", 1);
    spFile->AddSequence(30, "Anim\\walk.kf", 2);
    spFile->AddSequence(40, "Anim\\run.kf", 0);
    EXPECT_EQ(spFile->SetTransition(10, 20, NiKfmFile::TYPE_BLEND, 0.5f), 0);
    EXPECT_EQ(spFile->AddTextKeyPair(10, 20, "end", "start"), 0);
    // One null key is allowed in a pair, here the start key; a pair with both keys null is
    // refused. This entry lets the round trips show that a missing key comes back as null.
    EXPECT_EQ(spFile->AddTextKeyPair(10, 20, nullptr, "mid"), 0);
    EXPECT_EQ(spFile->SetTransition(20, 10, NiKfmFile::TYPE_MORPH, 0.3f), 0);
    EXPECT_EQ(spFile->SetTransition(10, 30, NiKfmFile::TYPE_CROSSFADE, 0.2f), 0);
    EXPECT_EQ(spFile->SetTransition(30, 40, NiKfmFile::TYPE_CHAIN, 0.4f), 0);
    // Steps can be added only after the transition has been set as a chain. They are kept in the
    // order of the calls, so 30 to 40 runs through 20 first and then 10.
    EXPECT_EQ(spFile->AddChainStep(30, 40, 20, 2.0f), 0);
    EXPECT_EQ(spFile->AddChainStep(30, 40, 10, -1.0f), 0);
    // The 0 given here is not what a lookup shows. A default-sync transition resolves to the
    // file's shared record, so its type and duration are read from there.
    EXPECT_EQ(spFile->SetTransition(40, 10, NiKfmFile::TYPE_DEFAULT_SYNC, 0.0f), 0);
    EXPECT_EQ(spFile->SetTransition(20, 30, NiKfmFile::TYPE_DEFAULT_SYNC, 0.0f), 0);
    spFile->AddLayerGroup(7, "upper");
    NiKfmFile::LayerMember kMember;
    kMember.m_iSequenceId = 20;
    kMember.m_iPriority = 3;
    kMember.m_fWeight = 0.5f;
    kMember.m_fEaseInTime = 0.1f;
    kMember.m_fEaseOutTime = 0.2f;
    kMember.m_iSynchronizeToId = 10;
    spFile->AddLayerMember(7, kMember);
    return spFile;
}

// Writes the same sample once per layout and loads it into a fresh object, so nothing can be left
// over from the case before. Most expectations are the same for all cases; two depend on the
// version, because older layouts have no room for the default records and for the member's
// synchronize id.
TEST(KfmFileTest, BinaryLayoutsOfEveryVersionReadBack)
{
    struct Case
    {
        uint32_t uiVersion;
        bool bBigEndian;
    };
    const Case akCases[] = {{V(1, 2, 0, 0), false}, {V(1, 2, 1, 0), false}, {V(1, 2, 2, 0), false},
                            {V(1, 2, 3, 0), false}, {V(1, 2, 4, 0), false}, {V(1, 2, 5, 0), false},
                            {V(1, 2, 6, 0), false}, {V(1, 2, 6, 0), true},  {V(2, 0, 0, 0), false},
                            {V(2, 0, 0, 0), true}};
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << kCase.uiVersion << " big-endian " << kCase.bBigEndian);
        NiRefPtr<NiKfmFile> spSource = MakeSample();
        // Default records other than the built-in ones: only versions that store them keep them.
        spSource->GetDefaultSyncTransition().m_eType = NiKfmFile::TYPE_BLEND;
        spSource->GetDefaultSyncTransition().m_fDuration = 0.75f;
        KfmWriteOptions kOptions;
        kOptions.m_uiVersion = kCase.uiVersion;
        kOptions.m_bBigEndian = kCase.bBigEndian;
        const std::vector<uint8_t> kBytes = WriteKfmBinary(*spSource, kOptions);
        if (kCase.bBigEndian)
            EXPECT_EQ(kBytes[std::string(";Corvexia KFM File Version 1.2.6.0b\n").size()], 0);

        NiRefPtr<NiKfmFile> spFile = new NiKfmFile;
        // The root has to be in place before the load, since loading already checks the paths. It
        // contains the base folder C:\Data\Kfm\, so the sample's relative paths are accepted.
        // Declared inside the loop, it is cleared again after each case.
        ResourceRootScope kRoot("C:\\Data\\");
        ASSERT_EQ(Load(*spFile, kBytes), NiKfmFile::KFM_SUCCESS);
        EXPECT_STREQ(spFile->GetBasePath(), "C:\\Data\\Kfm\\");
        EXPECT_STREQ(spFile->GetModelPath(), "C:\\Data\\Kfm\\Model\\body.nif");
        EXPECT_STREQ(spFile->GetModelRoot(), "Bip01");
        EXPECT_EQ(spFile->GetSequenceCount(), 4u);
        // The file stores only Anim\walk.kf; the base folder is put in front when the path is
        // asked for. Sequences 20 and 30 share this file name and are told apart by their
        // animation index, 1 and 2.
        EXPECT_STREQ(spFile->GetSequencePath(30), "C:\\Data\\Kfm\\Anim\\walk.kf");
        EXPECT_EQ(spFile->FindSequence(30)->m_iAnimIndex, 2);

        const NiKfmFile::Transition* pkBlend = spFile->FindTransition(10, 20);
        ASSERT_NE(pkBlend, nullptr);
        EXPECT_EQ(pkBlend->m_eType, NiKfmFile::TYPE_BLEND);
        EXPECT_FLOAT_EQ(pkBlend->m_fDuration, 0.5f);
        ASSERT_EQ(pkBlend->m_kTextKeyPairs.size(), 2u);
        EXPECT_STREQ(pkBlend->m_kTextKeyPairs[0].GetStartKey(), "end");
        EXPECT_STREQ(pkBlend->m_kTextKeyPairs[0].GetTargetKey(), "start");
        // The key left out in the sample must come back as a null pointer and not as an empty
        // string, because null is how a pair says that it has no key on that side.
        EXPECT_EQ(pkBlend->m_kTextKeyPairs[1].GetStartKey(), nullptr);
        EXPECT_EQ(spFile->FindTransition(20, 10)->m_eType, NiKfmFile::TYPE_MORPH);
        EXPECT_FLOAT_EQ(spFile->FindTransition(10, 30)->m_fDuration, 0.2f);

        const NiKfmFile::Transition* pkChain = spFile->FindTransition(30, 40);
        ASSERT_NE(pkChain, nullptr);
        ASSERT_EQ(pkChain->m_kChainSteps.size(), 2u);
        EXPECT_EQ(pkChain->m_kChainSteps[0].m_iSequenceId, 20);
        EXPECT_FLOAT_EQ(pkChain->m_kChainSteps[0].m_fDuration, 2.0f);
        EXPECT_FLOAT_EQ(pkChain->m_kChainSteps[1].m_fDuration, -1.0f);

        // Both default-sync transitions share the file's one record.
        EXPECT_EQ(spFile->FindTransition(40, 10), &spFile->GetDefaultSyncTransition());
        EXPECT_EQ(spFile->FindTransition(20, 30), &spFile->GetDefaultSyncTransition());
        const bool bHasDefaults = kCase.uiVersion >= V(1, 2, 2, 0);
        EXPECT_EQ(spFile->GetDefaultSyncTransition().m_eType,
                  bHasDefaults ? NiKfmFile::TYPE_BLEND : NiKfmFile::TYPE_MORPH);
        EXPECT_FLOAT_EQ(spFile->GetDefaultSyncTransition().m_fDuration, bHasDefaults ? 0.75f : 0.25f);
        EXPECT_EQ(spFile->GetDefaultNonSyncTransition().m_eType, NiKfmFile::TYPE_CROSSFADE);

        const NiKfmFile::LayerGroup* pkGroup = spFile->FindLayerGroup(7);
        ASSERT_NE(pkGroup, nullptr);
        EXPECT_STREQ(pkGroup->m_spName.get(), "upper");
        ASSERT_EQ(pkGroup->m_kMembers.size(), 1u);
        EXPECT_EQ(pkGroup->m_kMembers[0].m_iPriority, 3);
        EXPECT_FLOAT_EQ(pkGroup->m_kMembers[0].m_fEaseOutTime, 0.2f);
        EXPECT_EQ(pkGroup->m_kMembers[0].m_iSynchronizeToId, kCase.uiVersion >= V(1, 2, 1, 0) ? 10 : -2);
    }
}

// Checks in which layouts the writer's default folders end up in front of the names that the
// loader keeps. The source names have no folder of their own, so any prefix seen after loading
// comes from the options.
TEST(KfmFileTest, DefaultFoldersPrefixThePathsOfOldBinaryAndTextFiles)
{
    NiRefPtr<NiKfmFile> spSource = new NiKfmFile;
    spSource->SetModelPath("body.nif");
    spSource->SetModelRoot("Root");
    spSource->AddSequence(1, "idle.kf", 0);
    KfmWriteOptions kOptions;
    kOptions.m_pcModelFolder = "Model\\";
    kOptions.m_pcKeyframeFolder = "Anim\\";
    const std::pair<std::vector<uint8_t>, bool> akFiles[] = {
        {(kOptions.m_uiVersion = V(1, 2, 2, 0), WriteKfmBinary(*spSource, kOptions)), true},
        {(kOptions.m_uiVersion = V(1, 2, 3, 0), WriteKfmBinary(*spSource, kOptions)), false},
        {(kOptions.m_uiVersion = V(1, 1, 0, 0), WriteKfmText(*spSource, kOptions)), true},
        {(kOptions.m_bLegacyHeader = true, kOptions.m_uiVersion = V(2, 1, 0, 0), WriteKfmText(*spSource, kOptions)),
         true},
        // Legacy files below 2.1 ignore the folder flag.
        {Bytes(";Corvexium Version 2.0\nDEFAULTPATHS#1\nMODEL#body.nif#Root\n"
               "ANIMATION# EVENTCODE 1#a#idle.kf# INDEX 0\n"),
         false},
    };
    for (const auto& [kBytes, bPrefixed] : akFiles)
    {
        // Shows the header and the start of the body as the trace. An entry must have at least 40
        // bytes, or the range would run past the end of its vector.
        SCOPED_TRACE(std::string(kBytes.begin(), kBytes.begin() + 40));
        NiRefPtr<NiKfmFile> spFile = new NiKfmFile;
        ASSERT_EQ(Load(*spFile, kBytes), NiKfmFile::KFM_SUCCESS);
        // Compares the text as the loader stored it, not the resolved path, so the base folder
        // does not hide whether the prefix was added.
        EXPECT_STREQ(spFile->GetModelPathText(), bPrefixed ? "Model\\body.nif" : "body.nif");
        EXPECT_STREQ(spFile->FindSequence(1)->m_spFileName.get(), bPrefixed ? "Anim\\idle.kf" : "idle.kf");
    }
}

// Pairs many header lines with one valid binary body and one valid text body, so that the header
// alone decides between success and failure.
TEST(KfmFileTest, HeaderLinesAndVersions)
{
    NiRefPtr<NiKfmFile> spSample = MakeSample();
    KfmWriteOptions kOptions;
    kOptions.m_uiVersion = V(1, 2, 6, 0);
    std::vector<uint8_t> kBody = WriteKfmBinary(*spSample, kOptions);
    const std::string kCurrent = ";Corvexia KFM File Version 1.2.6.0b\n";
    kBody.erase(kBody.begin(), kBody.begin() + kCurrent.size()); // endian byte and body

    const std::string kText = "MODEL#m.nif#Root\nANIMATION# EVENTCODE 1#a#a.kf# INDEX 0\nEND_KFM_FILE\n";
    struct Case
    {
        std::string kHeader;
        bool bBinaryBody;
        int32_t iResult;
    };
    const Case akCases[] = {
        {";Corvexia KFM File Version 1.2.6.0b", true, 0},
        {";Corvexia KFM File Version 1.2.6.0", true, 14},
        {";Corvexia KFM File Version 2.0.0.0b", true, 0},
        {";Corvexia KFM File Version 2.0.0.1b", true, 15},
        {";Corvexia KFM File Version 1.1.0.0", false, 0},
        {";Corvexia KFM File Version 1.1.0.0b", false, 0},
        {";Corvexia KFM File Version 1.2.6.0b\r", true, 0},
        {";Corvexia KFM File Version x.2", true, 15},
        {";Corvexia KFM File Version 1.2.6.0.1b", true, 15},
        {";Corvexia KFM File Version 1.256.0.0b", true, 15},
        {";Corvexium Version 1.0", false, 15},
        {";Corvexium Version 1.1", false, 0},
        {";Corvexium Version 5.0", false, 0},
        {";Corvexium Version 5.1", false, 15},
        {";Corvexia KFM File", false, 15},
        {"", false, 15},
        {std::string(300, 'x'), false, 15},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.kHeader);
        std::vector<uint8_t> kBytes = Bytes(kCase.kHeader + "\n");
        if (kCase.bBinaryBody)
            kBytes.insert(kBytes.end(), kBody.begin(), kBody.end());
        else
            kBytes.insert(kBytes.end(), kText.begin(), kText.end());
        NiRefPtr<NiKfmFile> spFile = new NiKfmFile;
        EXPECT_EQ(Load(*spFile, kBytes), kCase.iResult);
        // The object is new, so sequences can only come from this load. A refused header must
        // leave it without any, and an accepted one must have led to the body being read.
        EXPECT_EQ(spFile->GetSequenceCount() > 0, kCase.iResult == 0);
    }
    NiRefPtr<NiKfmFile> spFile = new NiKfmFile;
    // No bytes at all count as a missing version line, and neither the null data pointer nor the
    // null path may be followed.
    EXPECT_EQ(spFile->LoadKfmBytes(nullptr, 0, nullptr), NiKfmFile::KFM_ERR_FILE_VERSION);
}

TEST(KfmFileTest, TextBodiesReadBlendsMorphsChainsAndGroups)
{
    // Sequence 30 chains to 40 through 20 and 10; 10 blends onward to 40 at its "end" key, so
    // that step's duration becomes 0; 20 blends to 10 with two pairs, so its step stays -1.
    NiRefPtr<NiKfmFile> spSource = MakeSample();
    // Sequence 40 is where the chain from 30 ends and 10 is its last step, so this blend is the
    // way out of that step. Its single pair starts at "end", which turns the step's duration into
    // 0 on loading.
    spSource->SetTransition(10, 40, NiKfmFile::TYPE_BLEND, 0.1f);
    spSource->AddTextKeyPair(10, 40, "end", nullptr);
    // Replaces the sample's morph from 20 to 10. The change of type has to come first, because
    // text key pairs are refused on a morph.
    spSource->SetTransition(20, 10, NiKfmFile::TYPE_BLEND, 0.1f);
    spSource->AddTextKeyPair(20, 10, "end", "start");
    spSource->AddTextKeyPair(20, 10, "hit", "start");
    KfmWriteOptions kOptions;
    kOptions.m_uiVersion = V(1, 1, 0, 0);
    NiRefPtr<NiKfmFile> spFile = new NiKfmFile;
    ASSERT_EQ(Load(*spFile, WriteKfmText(*spSource, kOptions)), NiKfmFile::KFM_SUCCESS);
    EXPECT_EQ(spFile->GetSequenceCount(), 4u);
    EXPECT_STREQ(spFile->GetModelRoot(), "Bip01");
    const NiKfmFile::Transition* pkChain = spFile->FindTransition(30, 40);
    ASSERT_NE(pkChain, nullptr);
    EXPECT_EQ(pkChain->m_eType, NiKfmFile::TYPE_CHAIN);
    ASSERT_EQ(pkChain->m_kChainSteps.size(), 2u);
    // The sample gave this step 2 seconds, but the text layout has no place for step durations.
    // The loader can only work them out from the text keys, and with two pairs on the way from 20
    // to 10 it leaves -1.
    EXPECT_FLOAT_EQ(pkChain->m_kChainSteps[0].m_fDuration, -1.0f);
    EXPECT_FLOAT_EQ(pkChain->m_kChainSteps[1].m_fDuration, 0.0f);
    EXPECT_EQ(spFile->FindTransition(10, 20)->m_kTextKeyPairs.size(), 2u);
    EXPECT_EQ(spFile->FindTransition(10, 30), nullptr); // cross-fades have no text form
    const NiKfmFile::LayerGroup* pkGroup = spFile->FindLayerGroup(7);
    ASSERT_NE(pkGroup, nullptr);
    ASSERT_EQ(pkGroup->m_kMembers.size(), 1u);
    EXPECT_EQ(pkGroup->m_kMembers[0].m_iPriority, 3);
    // A text member holds only a sequence id and a priority. The sample's weight of 0.5 and
    // synchronize id of 10 are lost, and the member gets 1.0 and -2 instead.
    EXPECT_FLOAT_EQ(pkGroup->m_kMembers[0].m_fWeight, 1.0f);
    EXPECT_EQ(pkGroup->m_kMembers[0].m_iSynchronizeToId, -2);

    // Hand-written bodies: no pairs, a pair of two NULL keys, comments, a legacy body with its
    // single pair and no steps, and a file ending without END_KFM_FILE.
    const std::string kHead = ";Corvexia KFM File Version 1.1.0.0\n; comment\n\nMODEL#m.nif#Root\n"
                              "ANIMATION# EVENTCODE 1#a#a.kf# INDEX 0\nANIMATION# EVENTCODE 2#b#b.kf# INDEX 1\n";
    // A TRANSITION line names only its destination. The source is the sequence of the last
    // ANIMATION line before it, here 2, which is why the lookups ask for 2 to 1. The same object
    // is loaded again and again; a successful load replaces what it held.
    ASSERT_EQ(Load(*spFile, Bytes(kHead + "\tTRANSITION# EVENTCODE 1# TYPE BLEND# DURATION 0.5# INTERMEDIATEANIMS "
                                          "0# TEXTKEYPAIRS 0\n")),
              0);
    EXPECT_TRUE(spFile->FindTransition(2, 1)->m_kTextKeyPairs.empty());
    EXPECT_FLOAT_EQ(spFile->FindTransition(2, 1)->m_fDuration, 0.5f);
    // The count of 2 covers four fields. NULL with NULL is read and dropped, while "hit" with NULL
    // stays because it has one key, so two announced pairs leave one.
    ASSERT_EQ(Load(*spFile, Bytes(kHead + "\tTRANSITION# EVENTCODE 1# TYPE BLEND# DURATION 0.5# INTERMEDIATEANIMS "
                                          "0# TEXTKEYPAIRS 2#NULL#NULL#hit#NULL\n")),
              0);
    ASSERT_EQ(spFile->FindTransition(2, 1)->m_kTextKeyPairs.size(), 1u);
    EXPECT_STREQ(spFile->FindTransition(2, 1)->m_kTextKeyPairs[0].GetStartKey(), "hit");
    EXPECT_EQ(spFile->FindTransition(2, 1)->m_kTextKeyPairs[0].GetTargetKey(), nullptr);
    const std::string kLegacy = ";Corvexium Version 1.5\nMODEL#m.nif#Root\nANIMATION# EVENTCODE 1#a#a.kf# INDEX 0\n"
                                "ANIMATION# EVENTCODE 2#b#b.kf# INDEX 1\n"
                                "\tTRANSITION# EVENTCODE 1# TYPE MORPH# DURATION 0.5#NULL#NULL\n";
    // In the legacy form the two key names follow the duration directly, without counts for steps
    // or pairs. Both are NULL here, which suits a morph, as it has no text keys.
    ASSERT_EQ(Load(*spFile, Bytes(kLegacy)), 0);
    EXPECT_EQ(spFile->FindTransition(2, 1)->m_eType, NiKfmFile::TYPE_MORPH);
}

// The bad line comes after a valid ANIMATION line, so the loader has already read one sequence
// when it fails. Seeing the old four sequences afterwards shows that a load replaces the content
// only once the whole file has been read.
TEST(KfmFileTest, MalformedTextBodiesFailAndKeepThePreviousContent)
{
    const std::string kHead = ";Corvexia KFM File Version 1.1.0.0\nANIMATION# EVENTCODE 1#a#a.kf# INDEX 0\n";
    // Covers unknown or misspelled words, fields that are missing and counts larger than what
    // follows: INTERMEDIATEANIMS 2 with one id, LAYERS 2 with one member. With DEFAULTPATHS#1 the
    // folder lines become required. The last body has a model path of 300 characters, which counts
    // as a format error here and not as a bad path.
    const std::string akBodies[] = {
        "UNKNOWN#1\n",
        "MODEL#only-path\n",
        "ANIMATION# EVENTCOD 2#b#b.kf# INDEX 0\n",
        "ANIMATION# EVENTCODE 2#b#b.kf# IDX 0\n",
        "ANIMATION# EVENTCODE 2#b#b.kf\n",
        "\tTRANSITION# EVENTCODE 1# TYPE FADE# DURATION 0.5# INTERMEDIATEANIMS 0# TEXTKEYPAIRS 0\n",
        "\tTRANSITION# EVENTCODE 1# TYPE BLEND# DURATION 0.5# INTERMEDIATEANIMS 2#1\n",
        "\tTRANSITION# EVENTCODE 1# TYPE BLEND# DURATION 0.5# INTERMEDIATEANIMS 0# TEXTKEYPAIRS 1#end\n",
        "LAYERGROUP# GROUPID 1#g# LAYERS 2#1#0\n",
        "DEFAULTPATHS#1\nDEFAULTNIFPATH#m\\\n",
        "DEFAULTPATHS#1\nDEFAULTNIFPATH#m\\\nDEFAULTKF#k\\\n",
        "MODEL#" + std::string(300, 'm') + "#Root\n",
    };
    NiRefPtr<NiKfmFile> spFile = MakeSample();
    ResourceRootScope kRoot("C:\\Data\\");
    // Loads the sample from its own output. The bytes are finished before the load begins, so
    // reading into the object that was written does no harm, and the object now holds content that
    // came from a file.
    ASSERT_EQ(Load(*spFile, WriteKfmBinary(*spFile, KfmWriteOptions{})), 0);
    for (const std::string& kBody : akBodies)
    {
        SCOPED_TRACE(kBody);
        EXPECT_EQ(Load(*spFile, Bytes(kHead + kBody)), NiKfmFile::KFM_ERR_FILE_FORMAT);
        EXPECT_EQ(spFile->GetSequenceCount(), 4u);
        EXPECT_STREQ(spFile->GetModelRoot(), "Bip01");
    }
}

// Tries damaged binary data in three ways: cut at each length, built by hand with impossible
// counts or lengths, and a good file with one byte changed. A failure has to be reported and must
// leave the object as it was.
TEST(KfmFileTest, CutAndInconsistentBinaryFilesFailWithoutAHalfBuiltResult)
{
    NiRefPtr<NiKfmFile> spSample = MakeSample();
    ResourceRootScope kRoot("C:\\Data\\");
    const std::vector<uint8_t> kGood = WriteKfmBinary(*spSample, KfmWriteOptions{});
    const size_t uiHeader = std::string(";Corvexia KFM File Version 2.0.0.0b\n").size();
    NiRefPtr<NiKfmFile> spFile = new NiKfmFile;
    // A marker to recognise the old content by. The sample's root is "Bip01", so a load that
    // failed late but had already stored something would show up as a changed root.
    spFile->SetModelRoot("Before");
    // Every cut inside the body fails (the layer group ends the file, so nothing is optional).
    for (size_t uiSize = uiHeader; uiSize < kGood.size(); ++uiSize)
    {
        // The shortest cut ends right after the header line, before the byte-order byte, and the
        // longest lacks only the last byte. The cast gives the signed type that iterator
        // arithmetic works with.
        const std::vector<uint8_t> kCut(kGood.begin(), kGood.begin() + long(uiSize));
        ASSERT_NE(Load(*spFile, kCut), 0) << uiSize;
        ASSERT_EQ(spFile->GetSequenceCount(), 0u);
        ASSERT_STREQ(spFile->GetModelRoot(), "Before");
    }

    // A huge count with nothing behind it, a negative text length (no text) and a text longer
    // than the file.
    auto make = [&](auto&& fill) {
        std::vector<uint8_t> kBytes = Bytes(";Corvexia KFM File Version 1.2.6.0b\n");
        kBytes.push_back(1);
        // Writes the lowest byte first, to match the byte-order byte. The value is made unsigned
        // before shifting so that negative numbers are split by their bit pattern: -5 becomes FB
        // FF FF FF.
        auto i32 = [&](int32_t i) {
            for (int b = 0; b < 4; ++b)
                kBytes.push_back(uint8_t(uint32_t(i) >> (8 * b)));
        };
        fill(i32, kBytes);
        return kBytes;
    };
    auto head = [](auto& i32) {
        i32(-5); // model path: none
        i32(0);  // model root: none
        i32(0), i32(1), i32(0), i32(0);
    };
    // The count claims 2147483647 entries and the data ends right there. The loader has to find
    // this out from the bytes that are left and must not reserve memory for the claimed number
    // first.
    EXPECT_EQ(Load(*spFile, make([&](auto& i32, auto&) {
                  head(i32);
                  i32(0x7FFFFFFF);
              })),
              NiKfmFile::KFM_ERR_BINARY_BODY);
    EXPECT_EQ(Load(*spFile, make([&](auto& i32, auto&) {
                  i32(1000); // model path longer than the file
              })),
              NiKfmFile::KFM_ERR_BINARY_BODY);
    // The same head followed by two zero counts is a complete file. This shows that the huge
    // count, and not the negative text length in the head, made the earlier load fail.
    EXPECT_EQ(Load(*spFile, make([&](auto& i32, auto&) {
                  head(i32);
                  i32(0), i32(0);
              })),
              NiKfmFile::KFM_SUCCESS);
    EXPECT_EQ(spFile->GetModelPathText(), nullptr);

    // Fuzz finding: the old layout's skipped chain step under a step count of INT32_MIN lowered
    // the count past the smallest int.
    NiRefPtr<NiKfmFile> spOld = new NiKfmFile;
    // A sequence with a transition to itself is the smallest file that has a transition with a
    // step count. With no layer groups, that count lies in the eight bytes at the end.
    spOld->AddSequence(1, "a.kf", 0);
    spOld->SetTransition(1, 1, NiKfmFile::TYPE_BLEND, 0.1f);
    KfmWriteOptions kOld;
    kOld.m_uiVersion = NiKfmFile::MakeVersion(1, 2, 0, 0);
    std::vector<uint8_t> kOldBytes = WriteKfmBinary(*spOld, kOld);
    ASSERT_EQ(Load(*spFile, kOldBytes), NiKfmFile::KFM_SUCCESS);
    // The last four bytes are the layer-group count and the four before them the step count. In
    // little-endian order the byte at size - 5 is the highest of the step count, so 0x80 there
    // makes it 0x80000000, the smallest int. The load just before shows that the file was good
    // without this change.
    kOldBytes[kOldBytes.size() - 5] = 0x80; // the step count, before the layer-group count
    EXPECT_EQ(Load(*spFile, kOldBytes), NiKfmFile::KFM_ERR_BINARY_BODY);

}

// A transition to a sequence the file lacks, and a chain step naming one, are kept as read in
// both layouts; the missing sequence itself is looked up as none.
TEST(KfmFileTest, TransitionsAndChainStepsNamingMissingSequencesAreKeptAsRead)
{
    NiRefPtr<NiKfmFile> spSource = new NiKfmFile;
    spSource->AddSequence(1, "a.kf", 0);
    spSource->AddSequence(2, "b.kf", 0);
    // Only the source has to exist when a transition is set. That makes it possible to build a
    // file with a destination, 99, that no sequence has.
    spSource->SetTransition(1, 99, NiKfmFile::TYPE_BLEND, 0.1f);
    spSource->SetTransition(1, 2, NiKfmFile::TYPE_CHAIN, 0.2f);
    ASSERT_EQ(spSource->AddChainStep(1, 2, 77, 0.5f), NiKfmFile::KFM_SUCCESS);
    KfmWriteOptions kText;
    kText.m_uiVersion = NiKfmFile::MakeVersion(1, 1, 0, 0);
    // The text layout carries no step durations: its steps read as -1 (not resolved here).
    const struct
    {
        const char* pcName;
        std::vector<uint8_t> kBytes;
        float fStepDuration;
    } akCases[] = {
        {"binary", WriteKfmBinary(*spSource, KfmWriteOptions{}), 0.5f},
        {"text", WriteKfmText(*spSource, kText), -1.0f},
    };
    for (const auto& c : akCases)
    {
        NiRefPtr<NiKfmFile> spFile = new NiKfmFile;
        ASSERT_EQ(Load(*spFile, c.kBytes), NiKfmFile::KFM_SUCCESS) << c.pcName;
        EXPECT_EQ(spFile->GetSequenceCount(), 2u) << c.pcName;
        const NiKfmFile::Transition* pkToMissing = spFile->FindTransition(1, 99);
        ASSERT_NE(pkToMissing, nullptr) << c.pcName;
        EXPECT_EQ(pkToMissing->m_eType, NiKfmFile::TYPE_BLEND) << c.pcName;
        EXPECT_FLOAT_EQ(pkToMissing->m_fDuration, 0.1f) << c.pcName;
        EXPECT_EQ(spFile->FindSequence(99), nullptr) << c.pcName;
        // A missing sequence holds no transitions, so asking for one that starts at 99 gives null,
        // just as for an unknown pair.
        EXPECT_EQ(spFile->FindTransition(99, 1), nullptr) << c.pcName;
        const NiKfmFile::Transition* pkChain = spFile->FindTransition(1, 2);
        ASSERT_NE(pkChain, nullptr) << c.pcName;
        ASSERT_EQ(pkChain->m_kChainSteps.size(), 1u) << c.pcName;
        EXPECT_EQ(pkChain->m_kChainSteps[0].m_iSequenceId, 77) << c.pcName;
        EXPECT_FLOAT_EQ(pkChain->m_kChainSteps[0].m_fDuration, c.fStepDuration) << c.pcName;
        EXPECT_EQ(spFile->FindSequence(77), nullptr) << c.pcName;
    }
}

TEST(KfmFileTest, PathsResolveAgainstTheBaseAndStayInsideTheResourceRoot)
{
    NiRefPtr<NiKfmFile> spFile = new NiKfmFile("C:\\Data\\Kfm\\");
    EXPECT_STREQ(spFile->ResolvePath("..\\Model\\a.nif", "C:\\Data\\Kfm\\"), "C:\\Data\\Model\\a.nif");
    EXPECT_STREQ(spFile->ResolvePath("..\\..\\a.nif", "C:\\Data\\Kfm\\"), "C:\\a.nif");
    EXPECT_STREQ(spFile->ResolvePath("a.nif", "C:\\"), "C:\\a.nif");

    struct Case
    {
        const char* pcRoot;
        const char* pcModelPath;
        const char* pcExpected; // null: refused
    };
    const Case akCases[] = {
        {"C:\\Data\\", "..\\Model\\a.nif", "C:\\Data\\Model\\a.nif"},
        {"c:/data", "..\\Model\\a.nif", "C:\\Data\\Model\\a.nif"},
        {"C:\\Data\\", "..\\..\\Windows\\a.nif", nullptr},
        {"C:\\Data\\", "Model\\..\\..\\..\\a.nif", nullptr},
        {"C:\\Data\\", "../Model/a.nif", nullptr},
        {"C:\\Data\\", "C:\\Data\\Model\\a.nif", "C:\\Data\\Model\\a.nif"},
        {"C:\\Data\\", "D:\\Other\\a.nif", nullptr},
        // Drives all name the host root.
        {"C:\\Data\\", "d:\\data\\a.nif", "d:\\data\\a.nif"},
        {"C:\\Data\\", "\\\\server\\share\\a.nif", nullptr},
        {"C:\\Data\\", "C:\\Database\\a.nif", nullptr},
        // Without a root the file's own folder is the limit.
        {nullptr, "Sub\\a.nif", "C:\\Data\\Kfm\\Sub\\a.nif"},
        {nullptr, "..\\Model\\a.nif", nullptr},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcModelPath);
        ResourceRootScope kRoot(kCase.pcRoot);
        spFile->SetModelPath(kCase.pcModelPath);
        const char* pcPath = spFile->GetModelPath();
        if (kCase.pcExpected == nullptr)
            EXPECT_EQ(pcPath, nullptr);
        else
            EXPECT_STREQ(pcPath, kCase.pcExpected);

        // A file naming that path loads only when it is usable.
        NiRefPtr<NiKfmFile> spSource = new NiKfmFile;
        // The loaded file gets the same base folder as the object above, through the default path
        // of Load, so both must agree. A refused path already fails the load and does not wait for
        // the first lookup.
        spSource->SetModelPath(kCase.pcModelPath);
        NiRefPtr<NiKfmFile> spLoaded = new NiKfmFile;
        EXPECT_EQ(Load(*spLoaded, WriteKfmBinary(*spSource, KfmWriteOptions{})),
                  kCase.pcExpected ? NiKfmFile::KFM_SUCCESS : NiKfmFile::KFM_ERR_BAD_PATH);
    }

    // No base path: relative paths have no place; a folder and a name that do not fit 259
    // characters together are refused, never cut.
    NiRefPtr<NiKfmFile> spNoBase = new NiKfmFile;
    spNoBase->SetModelPath("a.nif");
    EXPECT_EQ(spNoBase->GetModelPath(), nullptr);
    NiRefPtr<NiKfmFile> spSource = new NiKfmFile;
    spSource->SetModelPath(std::string(200, 'n').c_str());
    KfmWriteOptions kOptions;
    kOptions.m_uiVersion = V(1, 2, 2, 0);
    const std::string kFolder(100, 'f');
    kOptions.m_pcModelFolder = kFolder.c_str();
    EXPECT_EQ(Load(*spNoBase, WriteKfmBinary(*spSource, kOptions)), NiKfmFile::KFM_ERR_BAD_PATH);
}

TEST(KfmFileTest, RecordOperationsAndTheirResults)
{
    NiRefPtr<NiKfmFile> spFile = MakeSample();
    // The checks come in a fixed order: first the source sequence, then the transition, then its
    // type. Source 99 gives the sequence error, 10 to 40 the transition error, and a chain step on
    // the blend from 10 to 20 the type error.
    EXPECT_EQ(spFile->SetTransition(99, 10, NiKfmFile::TYPE_BLEND, 1.0f), NiKfmFile::KFM_ERR_NO_SEQUENCE);
    EXPECT_EQ(spFile->AddChainStep(99, 10, 20, 1.0f), NiKfmFile::KFM_ERR_NO_SEQUENCE);
    EXPECT_EQ(spFile->AddChainStep(10, 40, 20, 1.0f), NiKfmFile::KFM_ERR_NO_TRANSITION);
    EXPECT_EQ(spFile->AddChainStep(10, 20, 30, 1.0f), NiKfmFile::KFM_ERR_TRANSITION_TYPE);
    EXPECT_EQ(spFile->AddTextKeyPair(20, 10, "a", "b"), NiKfmFile::KFM_ERR_TRANSITION_TYPE);
    EXPECT_EQ(spFile->AddTextKeyPair(10, 20, nullptr, nullptr), NiKfmFile::KFM_ERR_NULL_TEXT_KEYS);
    EXPECT_EQ(spFile->AddTextKeyPair(10, 40, "a", "b"), NiKfmFile::KFM_ERR_NO_TRANSITION);
    EXPECT_EQ(spFile->AddLayerMember(8, NiKfmFile::LayerMember{}), NiKfmFile::KFM_ERR_NO_LAYER_GROUP);
    // Set to true beforehand so that the first call can show that an error leaves the output
    // alone. Callers have to look at the result before they use the flag.
    bool bExists = true;
    EXPECT_EQ(spFile->HasTransition(99, 10, bExists), NiKfmFile::KFM_ERR_NO_SEQUENCE);
    EXPECT_TRUE(bExists);
    EXPECT_EQ(spFile->HasTransition(10, 40, bExists), 0);
    EXPECT_FALSE(bExists);
    EXPECT_EQ(spFile->HasTransition(10, 20, bExists), 0);
    EXPECT_TRUE(bExists);

    // Replacing a sequence drops its transitions; ids come in bucket order (id modulo 37).
    spFile->AddSequence(10, "other.kf", 5);
    EXPECT_EQ(spFile->FindTransition(10, 20), nullptr);
    spFile->AddSequence(47, "x.kf", 0);
    // The buckets are 40 % 37 = 3, then 10 for both 47 and 10, then 20 and 30. Within a bucket the
    // newer entry comes first, so 47 stands before 10. Code that needs sorted ids has to sort
    // them.
    EXPECT_EQ(spFile->GetSequenceIds(), (std::vector<int32_t>{40, 47, 10, 20, 30}));

    // A chain may pass through 1000 sequences at most (source and destination included).
    spFile->SetTransition(20, 40, NiKfmFile::TYPE_CHAIN, 0.1f);
    // 998 steps with source 20 and destination 40 make exactly 1000. The next step is refused and
    // leaves the list at 998.
    for (int i = 0; i < 998; ++i)
        ASSERT_EQ(spFile->AddChainStep(20, 40, 30, -1.0f), 0) << i;
    EXPECT_EQ(spFile->AddChainStep(20, 40, 30, -1.0f), NiKfmFile::KFM_ERR_CHAIN_TOO_LONG);
    EXPECT_EQ(spFile->FindTransition(20, 40)->m_kChainSteps.size(), 998u);
    // A step through a chain of its own counts that chain's sequences too.
    spFile->SetTransition(10, 20, NiKfmFile::TYPE_CHAIN, 0.1f);
    spFile->SetTransition(10, 30, NiKfmFile::TYPE_CHAIN, 0.1f);
    EXPECT_EQ(spFile->AddChainStep(10, 30, 40, -1.0f), 0);
    EXPECT_EQ(spFile->AddChainStep(10, 20, 30, -1.0f), 0);
    std::vector<int32_t> kExpanded;
    spFile->ExpandChain(10, 20, *spFile->FindTransition(10, 20), kExpanded);
    // The step from 10 to 30 is a chain itself and is written out in full as 10, 40, 30, with its
    // own start. After the outer source 10 this gives 10 twice, and the outer destination 20
    // closes the list.
    EXPECT_EQ(kExpanded, (std::vector<int32_t>{10, 10, 40, 30, 20}));
}

TEST(KfmFileTest, VersionTexts)
{
    // The plain number pins the packing: 1 * 16777216 + 2 * 65536 = 16908288. Parts that are left
    // out count as 0, so "2" equals 2.0.0.0.
    const std::pair<const char*, uint32_t> akGood[] = {
        {"1.2.0.0", 16908288u}, {"2", V(2, 0, 0, 0)}, {"1.2", V(1, 2, 0, 0)}, {"255.0.0.1", V(255, 0, 0, 1)}};
    for (const auto& [pcText, uiExpected] : akGood)
    {
        uint32_t uiVersion = 0;
        EXPECT_TRUE(NiKfmFile::ParseVersion(pcText, uiVersion)) << pcText;
        EXPECT_EQ(uiVersion, uiExpected) << pcText;
    }
    // Empty parts, a fifth part and values above 255 are refused. So is "0001", although its value
    // would fit, and "1.2b", because the b that ends a binary header is not part of a version
    // number.
    for (const char* pcBad : {"", "1..2", "1.2.3.4.5", "256", "1.2b", "1.", "0001"})
    {
        uint32_t uiVersion = 0;
        EXPECT_FALSE(NiKfmFile::ParseVersion(pcBad, uiVersion)) << pcBad;
    }
}

TEST(KfmFileTest, FilesOnDiskLoadAndAMissingOneFailsToOpen)
{
    // The names below are appended without a separator, so the returned folder has to end with
    // one.
    const std::string kFolder = os::CreateTempDirectory("kfm");
    ASSERT_FALSE(kFolder.empty());
    NiRefPtr<NiKfmFile> spSample = MakeSample();
    const std::vector<uint8_t> kBytes = WriteKfmBinary(*spSample, KfmWriteOptions{});
    const std::string kPath = kFolder + "Kfm\\body.kfm";
    ASSERT_TRUE(os::CreateDirectories((kFolder + "Kfm").c_str()));
    ASSERT_TRUE(os::WriteWholeFile(kPath.c_str(), kBytes.data(), kBytes.size()));
    NiRefPtr<NiKfmFile> spFile = new NiKfmFile;
    // Tried first on the new object: the failed open must not prevent the same object from loading
    // a real file right after.
    EXPECT_EQ(spFile->LoadKfmFile((kFolder + "Kfm\\missing.kfm").c_str()), NiKfmFile::KFM_ERR_FILE_OPEN);
    ASSERT_EQ(spFile->LoadKfmFile(kPath.c_str()), NiKfmFile::KFM_SUCCESS);
    // The base is the folder of the loaded file, with its final backslash. No resource root is set
    // here, so that folder is also the limit, and Anim\run.kf lies inside it.
    EXPECT_EQ(std::string(spFile->GetBasePath()), kFolder + "Kfm\\");
    EXPECT_EQ(std::string(spFile->GetSequencePath(40)), kFolder + "Kfm\\Anim\\run.kf");
    os::RemoveDirectoryTree(kFolder.c_str());
}
} // namespace

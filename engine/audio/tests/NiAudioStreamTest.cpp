// Audio objects in scene files and clones: sources saved and loaded with their provider, the
// system and listener loading into the singletons, old files' audio flags, abstract sources,
// and clones sharing sound data.
#include "NiAudioTestSupport.h"

namespace
{
// Builds on the shared audio fixture, which supplies the running system, its listener and the
// helpers that write waves and render output. Two sources made by MakeFullSource from one path
// compare equal, so a test can change one value and see what IsEqual makes of it.
class NiAudioStreamTest : public AudioEngineTest
{
protected:
    // A positioned source with every value set, under a node.
    NiRefPtr<NiMilesSource> MakeFullSource(const std::string& kPath)
    {
        // Type 0 gives a positioned source and type 1 a plain one. The reference pointer takes the
        // new source at once, because the registry does not keep it alive.
        NiRefPtr<NiMilesSource> spSource = static_cast<NiMilesSource*>(m_pkSystem->CreateSource(0));
        spSource->SetName("sound");
        spSource->SetFilename(kPath.c_str());
        // A new source allows sharing, so false is the value that shows the flag really travels
        // through a file.
        spSource->SetAllowSharing(false);
        spSource->SetDirectionVector(NiPoint3(0.0f, 0.0f, 1.0f));
        spSource->SetUpVector(NiPoint3(1.0f, 0.0f, 0.0f));
        spSource->SetConeData(20.0f, 40.0f, 0.3f);
        spSource->SetMinMaxDistance(3.0f, 70.0f);
        // The source is not loaded and has no library handle, so this setter and those after it
        // only store their values, which is all that saving needs.
        spSource->SetGain(0.6f);
        spSource->SetLoopCount(0);
        spSource->SetPlaybackRate(22050);
        spSource->SetPlayTime(0.125f);
        spSource->SetPlayPosition(64);
        // Effects, occlusion and obstruction get 0.2, 0.3 and 0.4, so a reader that swaps two of
        // them fails the equality check.
        spSource->SetEffectsLevel(0.2f);
        spSource->SetOcclusion(0.3f);
        spSource->SetObstruction(0.4f);
        // The arguments are target gain, start time and duration: from 5 s to 7 s the gain would
        // move from 0.6 to 0.1. No test here updates this source, so the fade stays pending and is
        // saved with its start time.
        spSource->SetFade(0.1f, 5.0f, 2.0f);
        spSource->SetVelocity(NiPoint3(1.0f, 2.0f, 3.0f));
        spSource->SetTranslate(4.0f, 5.0f, 6.0f);
        return spSource;
    }
};

// Saves a source below a node, loads it back and compares every value, then plays the loaded
// source to show that the values also work on a library handle.
TEST_F(NiAudioStreamTest, SourceRoundTripsWithItsProvider)
{
    const std::string kPath = WriteWave("saved.wav", std::vector<int16_t>(4800, 5000), 1);
    NiRefPtr<NiMilesSource> spSource = MakeFullSource(kPath);
    NiRefPtr<NiNode> spRoot = new NiNode();
    spRoot->AttachChild(spSource.get());
    const std::vector<unsigned char> kBytes = AudioSceneSave({spRoot.get()});
    ASSERT_FALSE(kBytes.empty());

    NiObjectStream kStream;
    NiNode* pkLoadedRoot = static_cast<NiNode*>(AudioSceneLoad(kStream, kBytes));
    ASSERT_NE(pkLoadedRoot, nullptr) << kStream.GetLastErrorText();
    NiAVObject* pkChild = pkLoadedRoot->GetAt(0);
    ASSERT_TRUE(IsExactKindOf(&NiMilesSource::ms_kTypeRecord, pkChild));
    NiMilesSource* pkLoaded = static_cast<NiMilesSource*>(pkChild);
    // Equality is asked from both sides, since IsEqual runs on one object and could miss something
    // that only the other one holds.
    EXPECT_TRUE(pkLoaded->IsEqual(spSource.get()));
    EXPECT_TRUE(spSource->IsEqual(pkLoaded));
    EXPECT_EQ(pkLoaded->GetProvider(), m_pkSystem->GetCurrentProvider());
    EXPECT_STREQ(pkLoaded->GetFilename(), kPath.c_str());
    EXPECT_STREQ(pkLoaded->GetLocalName(), "saved.wav");
    EXPECT_TRUE(pkLoaded->IsConeSet());
    // A scene file carries the file name but not the sound, so a source read from it stays
    // unloaded until Load is called.
    EXPECT_FALSE(pkLoaded->IsLoaded());
    EXPECT_EQ(pkLoaded->GetLoopCount(), 0);
    EXPECT_EQ(pkLoaded->GetFadeStartTime(), 5.0f);
    // The original and the loaded source are both registered, which makes two. Loading adds to the
    // registry and does not replace an entry of the same name.
    EXPECT_EQ(m_pkSystem->GetSourceCount(), 2u);

    // The loaded source plays.
    ASSERT_TRUE(pkLoaded->Load());
    ASSERT_TRUE(pkLoaded->Play());
    float fInner = 0.0f;
    float fOuter = 0.0f;
    float fGain = 0.0f;
    // Read after Play has applied the stored values to the handle, so this also shows that playing
    // does not change them.
    pkLoaded->GetConeData(fInner, fOuter, fGain);
    EXPECT_EQ(fOuter, 40.0f);
    EXPECT_FLOAT_EQ(pkLoaded->GetGain(), 0.6f);
    EXPECT_EQ(pkLoaded->GetPlaybackRate(), 22050);
    pkLoaded->Stop();
}

// Covers both ways a loaded source gets its provider: a null name leaves it with the current one,
// a saved name finds one by text even when none is current.
TEST_F(NiAudioStreamTest, ProviderIsChosenByNameAndDefaultsToTheCurrentOne)
{
    const std::string kPath = WriteWave("prov.wav", std::vector<int16_t>(480, 5000), 1);
    NiRefPtr<NiMilesSource> spSource = MakeFullSource(kPath);
    // Saved without a provider: the loaded one keeps the current provider.
    spSource->SetFilenameAndProvider(kPath.c_str(), nullptr);
    // The file name is unchanged, yet the provider was replaced: an equal name is ignored only
    // while the source has a handle, and this one has none.
    ASSERT_EQ(spSource->GetProvider(), nullptr);
    std::vector<unsigned char> kBytes = AudioSceneSave({spSource.get()});
    {
        // The loaded source is used through a plain pointer, so it is only touched while the
        // stream that loaded it is in scope.
        NiObjectStream kStream;
        NiMilesSource* pkLoaded = static_cast<NiMilesSource*>(AudioSceneLoad(kStream, kBytes));
        ASSERT_NE(pkLoaded, nullptr);
        EXPECT_EQ(pkLoaded->GetProvider(), m_pkSystem->GetCurrentProvider());
    }
    // Saved with the provider: loaded with the provider whose name contains the saved one,
    // even while another provider is current.
    spSource->SetFilenameAndProvider(kPath.c_str(), m_pkSystem->GetCurrentProvider());
    kBytes = AudioSceneSave({spSource.get()});
    Miles3DProviderEntry* pkProvider = m_pkSystem->GetCurrentProvider();
    // Without a current provider the saved name is the only way to a provider. The pointer is kept
    // beforehand because the system can no longer be asked for it.
    m_pkSystem->SetCurrentProvider(nullptr);
    {
        NiObjectStream kStream;
        NiMilesSource* pkLoaded = static_cast<NiMilesSource*>(AudioSceneLoad(kStream, kBytes));
        ASSERT_NE(pkLoaded, nullptr);
        EXPECT_EQ(pkLoaded->GetProvider(), pkProvider);
    }
}

// A plain source writes no provider name and must read none. If saving and loading disagreed on
// this, the reader would take the bytes after the source for a name.
TEST_F(NiAudioStreamTest, PlainSourceCarriesNoProviderName)
{
    const std::vector<int16_t> kSound = audiotest::MakeRamp(480, 2);
    const std::string kPath = WriteWave("plainsave.wav", kSound, 2);
    NiRefPtr<NiMilesSource> spSource = static_cast<NiMilesSource*>(m_pkSystem->CreateSource(1));
    spSource->SetFilename(kPath.c_str());
    // Streaming is accepted because the source is plain, and it clears sharing. Both flags are
    // checked after the load.
    spSource->SetStreamed(true);
    // At full gain the mixer passes samples through unscaled, which lets the output be compared
    // exactly with the file.
    spSource->SetGain(1.0f);
    const std::vector<unsigned char> kBytes = AudioSceneSave({spSource.get()});
    NiObjectStream kStream;
    NiMilesSource* pkLoaded = static_cast<NiMilesSource*>(AudioSceneLoad(kStream, kBytes));
    ASSERT_NE(pkLoaded, nullptr) << kStream.GetLastErrorText();
    EXPECT_EQ(pkLoaded->GetType(), NiAudioSource::TYPE_PLAIN);
    EXPECT_TRUE(pkLoaded->GetStreamed());
    EXPECT_FALSE(pkLoaded->GetAllowSharing());
    EXPECT_TRUE(pkLoaded->IsEqual(spSource.get()));
    // The loaded stream plays the file.
    ASSERT_TRUE(pkLoaded->Load());
    ASSERT_TRUE(pkLoaded->Play());
    const std::vector<float> kOut = Render(480);
    // Samples are interleaved in both buffers, so one index walks both channels. The assertion
    // ends the test at the first difference instead of reporting one for each sample.
    for (size_t i = 0; i < kSound.size(); ++i)
        ASSERT_EQ(kOut[i], audiotest::ToFloat(kSound[i])) << i;
}

// Loading these objects creates nothing new: the values in the file are written into the running
// system and listener.
TEST_F(NiAudioStreamTest, SystemAndListenerLoadIntoTheSingletons)
{
    m_pkSystem->SetUnitsPerMeter(2.5f);
    m_pkListener->SetDirectionVector(NiPoint3(0.0f, 0.0f, -1.0f));
    m_pkListener->SetUpVector(NiPoint3(0.0f, 1.0f, 0.0f));
    // Saving the listener registers the system too.
    const std::vector<unsigned char> kBytes = AudioSceneSave({m_pkListener});
    ASSERT_FALSE(kBytes.empty());
    // Both values are moved away from the saved ones first, otherwise a load that did nothing
    // would pass too.
    m_pkSystem->SetUnitsPerMeter(1.0f);
    m_pkListener->SetDirectionVector(NiPoint3(1.0f, 0.0f, 0.0f));

    NiObjectStream kStream;
    NiObject* pkTop = AudioSceneLoad(kStream, kBytes);
    ASSERT_NE(pkTop, nullptr) << kStream.GetLastErrorText();
    EXPECT_EQ(pkTop, m_pkListener);
    EXPECT_TRUE(m_pkListener->GetDirectionVector().Equals(NiPoint3(0.0f, 0.0f, -1.0f)));
    // Only the listener was passed to the save, so 2.5 can come back only if the system was
    // written along with it.
    EXPECT_EQ(m_pkSystem->GetUnitsPerMeter(), 2.5f);
    EXPECT_EQ(NiAudioSystem::GetAudioSystem(), m_pkSystem);
}

// Loads hand-built system objects whose body is the units as a float followed by one flag byte.
TEST_F(NiAudioStreamTest, SystemObjectSetsUnitsWhenAboveZeroAndTheFlagByte)
{
    // The order matters: 3 is taken by the first pass, then 0 and -1 must leave that 3 in place.
    for (float fUnits : {3.0f, 0.0f, -1.0f})
    {
        AudioSceneFile kFile(NiObjectStream::kHighestVersion);
        AudioFileBytes kBody = kFile.ObjectPart();
        kBody.F32(fUnits).U8(7);
        kFile.Add("NiMilesAudioSystem", kBody);
        NiObjectStream kStream;
        ASSERT_NE(AudioSceneLoad(kStream, kFile.Build()), nullptr) << kStream.GetLastErrorText();
        EXPECT_EQ(m_pkSystem->GetUnitsPerMeter(), 3.0f) << fUnits;
        EXPECT_EQ(kStream.GetObjectAt(0), m_pkSystem);
    }
    // The flag byte goes back out as read: the last byte before the top-level count and link.
    const std::vector<unsigned char> kSaved = AudioSceneSave({m_pkSystem});
    // Guards the index below, since the unsigned subtraction would wrap around for a shorter
    // buffer.
    ASSERT_GE(kSaved.size(), 9u);
    // The count and the link take four bytes each, so the flag byte is the ninth from the end.
    EXPECT_EQ(kSaved[kSaved.size() - 9], 7);
}

// The abstract class has no create function, so it yields null by name and makes a whole file fail
// instead of being skipped.
TEST_F(NiAudioStreamTest, AbstractSourceInAFileIsNoObject)
{
    EXPECT_EQ(NiObjectStream::CreateObjectByClassName("NiAudioSource"), nullptr);
    AudioSceneFile kFile(NiObjectStream::kHighestVersion);
    kFile.Add("NiAudioSource", kFile.ObjectPart());
    NiObjectStream kStream;
    // The stream refuses a file whose object its class cannot create.
    EXPECT_EQ(AudioSceneLoad(kStream, kFile.Build()), nullptr);
    EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kNoCreateFunction);
}

TEST_F(NiAudioStreamTest, OldFilesTakeTheAudioFlagsFromTheObjectFlags)
{
    for (uint32_t uiVersion : {NiObjectStream::PackVersion(10, 0, 1, 1), NiObjectStream::PackVersion(10, 0, 1, 2)})
    {
        AudioSceneFile kFile(uiVersion);
        const bool bOld = uiVersion < NiObjectStream::PackVersion(10, 0, 1, 2);
        // Old files: cone set (audio bit 0) is object bit 6.
        AudioFileBytes kBody = kFile.SceneObjectPart("old", bOld ? 0x0050 : 0x0010);
        // Newer files store the flags separately, here with bit 0 set for the cone. In the older
        // layout 0x0050 holds 0x0040, which is bit 6, and the reader must move it down to bit 0.
        // Writing the extra field there would shift everything after it.
        if (!bOld)
            kBody.U16(0x0001);
        kBody.U32(0).Text("old.wav").U8(0).U8(1);
        kBody.F32(0).F32(0).F32(1).F32(0).F32(1).F32(0); // direction, up
        kBody.F32(15.0f).F32(45.0f).F32(0.5f);          // cone
        kBody.F32(1.0f).F32(10.0f).F32(0.9f);           // distances, gain
        kBody.U32(2).U32(0).F32(0.0f).U32(0);           // loops, rate, time, position
        kBody.F32(0).F32(0).F32(0);                      // effects, occlusion, obstruction
        // A fade start time of -1 means that no fade is running.
        kBody.F32(0).F32(0).F32(-1.0f).F32(0);           // fade
        kBody.F32(0).F32(0).F32(0);                      // velocity
        // The source is positioned, so its body must end with a provider name. The null text
        // leaves the current provider in place.
        kBody.Text(nullptr);                             // provider name
        kFile.Add("NiMilesSource", kBody);
        NiObjectStream kStream;
        NiMilesSource* pkLoaded = static_cast<NiMilesSource*>(AudioSceneLoad(kStream, kFile.Build()));
        ASSERT_NE(pkLoaded, nullptr) << kStream.GetLastErrorText();
        EXPECT_TRUE(pkLoaded->IsConeSet()) << std::hex << uiVersion;
        float fInner = 0.0f;
        float fOuter = 0.0f;
        float fGain = 0.0f;
        pkLoaded->GetConeData(fInner, fOuter, fGain);
        EXPECT_EQ(fOuter, 45.0f);
        EXPECT_EQ(pkLoaded->GetLoopCount(), 2);
        EXPECT_FLOAT_EQ(pkLoaded->GetGain(), 0.9f);
        // No such file is written by this test. Loading the scene only stores the name and does
        // not open the sound.
        EXPECT_STREQ(pkLoaded->GetFilename(), "old.wav");
        EXPECT_EQ(pkLoaded->GetProvider(), m_pkSystem->GetCurrentProvider());
    }
}

// A file cut short must give no object and leave no half-read source in the registry.
TEST_F(NiAudioStreamTest, TruncatedSourceFailsCleanly)
{
    const std::string kPath = WriteWave("cut.wav", std::vector<int16_t>(480, 5000), 1);
    NiRefPtr<NiMilesSource> spSource = MakeFullSource(kPath);
    const std::vector<unsigned char> kBytes = AudioSceneSave({spSource.get()});
    // The last eight bytes are the top-level count and link, so even the cut of 20 reaches into
    // the provider name at the end of the source. The larger cuts reach further back.
    for (size_t uiCut : {size_t(20), size_t(60), size_t(100)})
    {
        const std::vector<unsigned char> kShort(kBytes.begin(), kBytes.end() - uiCut);
        NiObjectStream kStream;
        EXPECT_EQ(AudioSceneLoad(kStream, kShort), nullptr) << uiCut;
    }
    // Only the original is left, so sources created during the failed loads have been destroyed
    // and unregistered.
    EXPECT_EQ(m_pkSystem->GetSourceCount(), 1u);
}

// A clone takes the same sound block without reading the file, and the block lives until its last
// registered holder is gone.
TEST_F(NiAudioStreamTest, ClonesShareSoundDataAndJoinTheRegistry)
{
    const std::vector<int16_t> kSound = audiotest::MakeRamp(2000, 1);
    NiRefPtr<NiMilesSource> spSource = LoadedSource(0, WriteWave("clone.wav", kSound, 1));
    spSource->SetConeData(10.0f, 20.0f, 0.5f);
    spSource->SetVelocity(NiPoint3(1.0f, 0.0f, 0.0f));
    NiRefPtr<NiObject> spCopyObject = spSource->Clone();
    ASSERT_TRUE(IsExactKindOf(&NiMilesSource::ms_kTypeRecord, spCopyObject.get()));
    NiMilesSource* pkCopy = static_cast<NiMilesSource*>(spCopyObject.get());
    EXPECT_EQ(m_pkSystem->GetSourceCount(), 2u);
    EXPECT_EQ(pkCopy->GetDataHandle(), spSource->GetDataHandle());
    EXPECT_EQ(pkCopy->GetProvider(), spSource->GetProvider());
    EXPECT_TRUE(pkCopy->IsLoaded());
    EXPECT_TRUE(pkCopy->IsEqual(spSource.get()));
    // Kept so that the library can be asked about the block after the sources that held it are
    // gone.
    void* pvData = spSource->GetDataHandle();
    spSource = nullptr; // unloads; the copy still holds the data
    miles::AILSOUNDINFO kInfo;
    // The library describes the block, so destroying the first source did not free it.
    EXPECT_EQ(miles::AIL_WAV_info(pvData, &kInfo), 1);
    ASSERT_TRUE(pkCopy->Play());
    EXPECT_GT(audiotest::MaxAbs(Render(100)), 0.0);
    spCopyObject = nullptr;
    // With the last holder destroyed the block is freed, and the same question now answers 0.
    EXPECT_EQ(miles::AIL_WAV_info(pvData, &kInfo), 0);
    EXPECT_EQ(m_pkSystem->GetSourceCount(), 0u);
}

// Floats are compared with a tolerance, while the playback rate and file name must match exactly.
TEST_F(NiAudioStreamTest, EqualityToleratesSmallDifferencesOnly)
{
    const std::string kPath = WriteWave("eq.wav", std::vector<int16_t>(480, 5000), 1);
    NiRefPtr<NiMilesSource> spA = MakeFullSource(kPath);
    NiRefPtr<NiMilesSource> spB = MakeFullSource(kPath);
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    // This gives 0.6003, a difference of 0.0003 that still counts as equal. The next gain is
    // 0.606, and its difference of 0.006 does not.
    spB->SetGain(0.6f * 1.0005f);
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    spB->SetGain(0.6f * 1.01f);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // Each value is put back before the next one is changed, so every failed comparison has a
    // single cause.
    spB->SetGain(0.6f);
    spB->SetPlaybackRate(22051);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    spB->SetPlaybackRate(22050);
    spB->SetFilename("other.wav");
    EXPECT_FALSE(spA->IsEqual(spB.get()));
}
}  // namespace

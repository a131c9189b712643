// Audio sources over the sound layer, rendered through its loopback driver: plain, streamed
// and positioned sources play, stop, loop, seek, fade, report status, share data and follow
// scene nodes.
#include "NiAudioTestSupport.h"

#include "platform/os/OsServices.h"

using audiotest::MakeRamp;
using audiotest::MaxAbs;
using audiotest::Rms;
using audiotest::ToFloat;

namespace
{
// Checks audio sources by the samples the loopback driver mixes as well as by the state they
// report. The fixture provides a running system with a two-channel driver, a chosen provider and
// an open listener; a test writes its sound into the temporary folder and creates a source on it.
// Play gives a source its library handle, and settings made earlier are stored and applied then.
// Type 1 sources are plain, type 0 sources are positioned. A positioned source needs its world
// transform refreshed before the system update hands it to the library. Tests advance time by
// hand, as times given to Update and frames given to Render.
class NiMilesSourceTest : public AudioEngineTest
{
};

// Exact equality works here because LoadedSource sets the gain to 1 and the file has the driver's
// own rate and channel count, so the mix must not alter a sample.
TEST_F(NiMilesSourceTest, PlainSourcePlaysTheFileExactlyAndReportsDoneAfterTheUpdate)
{
    // 3000 frames of two channels are 6000 samples. Rendering 4000 frames gives 8000 floats, so
    // the first 6000 hold the sound and the other 2000 what follows it.
    const std::vector<int16_t> kSound = MakeRamp(3000, 2);
    NiRefPtr<NiMilesSource> spSource = LoadedSource(1, WriteWave("plain.wav", kSound, 2));
    EXPECT_EQ(spSource->GetStatus(), NiAudioSource::NOT_SET);
    ASSERT_TRUE(spSource->Play());
    EXPECT_EQ(spSource->GetStatus(), NiAudioSource::PLAYING);
    const std::vector<float> kOut = Render(4000);
    for (size_t i = 0; i < kSound.size(); ++i)
        ASSERT_EQ(kOut[i], ToFloat(kSound[i])) << i;
    // Render fills its buffer with -9 beforehand, so a zero here means the driver wrote silence,
    // not that it left the tail untouched.
    EXPECT_EQ(MaxAbs(kOut, kSound.size()), 0.0);

    // The library reports the end; the per-frame update gives the handle back.
    EXPECT_EQ(spSource->GetStatus(), NiAudioSource::DONE);
    // The status is read on both sides of this call: before it the source still holds its handle,
    // after it the handle is gone, and DONE has to survive that change.
    m_pkSystem->UpdateAllSources(1.0f);
    EXPECT_EQ(spSource->GetLibraryHandle(), nullptr);
    EXPECT_EQ(spSource->GetPlayedMark(), 0);
    EXPECT_EQ(spSource->GetStatus(), NiAudioSource::DONE);
    // Playing again starts from the beginning.
    ASSERT_TRUE(spSource->Play());
    EXPECT_EQ(Render(10)[0], ToFloat(kSound[0]));
}

TEST_F(NiMilesSourceTest, StoppedSourceIsSilent)
{
    // One second of sound. The 1000 frames heard and the 4800 rendered after Stop end well before
    // it would, so the silence can only come from stopping.
    NiRefPtr<NiMilesSource> spSource = LoadedSource(1, WriteWave("stop.wav", MakeRamp(48000, 2), 2));
    ASSERT_TRUE(spSource->Play());
    EXPECT_GT(MaxAbs(Render(1000)), 0.0);
    EXPECT_TRUE(spSource->Stop());
    EXPECT_EQ(spSource->GetLibraryHandle(), nullptr);
    EXPECT_EQ(spSource->GetStatus(), NiAudioSource::NOT_SET);
    EXPECT_EQ(MaxAbs(Render(4800)), 0.0);
    // The first Stop gave the handle back, so a second one has nothing to stop and answers false.
    EXPECT_FALSE(spSource->Stop());
}

TEST_F(NiMilesSourceTest, LoopCountsAndEndlessLoops)
{
    const std::vector<int16_t> kSound = MakeRamp(500, 2, 11);
    const std::string kPath = WriteWave("loop.wav", kSound, 2);
    // The count is the total number of passes, not of repeats: 3 plays the 500 frames three times,
    // 1500 in all. A count of 0 never ends.
    for (int32_t iLoops : {3, 0})
    {
        NiRefPtr<NiMilesSource> spSource = LoadedSource(1, kPath);
        spSource->SetLoopCount(iLoops);
        ASSERT_TRUE(spSource->Play());
        const std::vector<float> kOut = Render(4000);
        const uint32_t uiHeard = iLoops == 0 ? 4000 : 1500;
        // Compares the left channel at index 2 * f. With a count of 3, frame 1250 is frame 250 of
        // the third pass, sample 500 of the sound, and frame 1500 is the first silent one. A gap
        // or a doubled frame at a loop seam would shift each later value and fail.
        for (uint32_t f = 0; f < 4000; ++f)
            ASSERT_EQ(kOut[2 * f], f < uiHeard ? ToFloat(kSound[2 * (f % 500)]) : 0.0f) << iLoops << " " << f;
        EXPECT_EQ(spSource->GetStatus(), iLoops == 0 ? NiAudioSource::PLAYING : NiAudioSource::DONE);
        // A loop count changed while playing reaches the library.
        if (iLoops == 0)
        {
            spSource->SetLoopCount(1);
            EXPECT_EQ(miles::AIL_sample_loop_count(static_cast<miles::HSAMPLE>(spSource->GetLibraryHandle())), 1);
        }
        spSource->Stop();
    }
}

// GetGain has two origins. While the source holds a handle it answers the library's level, which
// is limited to 1; without one it answers the value stored in the source. That is how a gain of 3
// reads as 1 during play and as 3 after Stop.
TEST_F(NiMilesSourceTest, GainIsStoredAndClampedForTheLibrary)
{
    const std::vector<int16_t> kSound = MakeRamp(2000, 2);
    NiRefPtr<NiMilesSource> spSource = LoadedSource(1, WriteWave("gain.wav", kSound, 2));
    // False means that the value did not reach the library, not that it was refused; the next line
    // reads it back.
    EXPECT_FALSE(spSource->SetGain(0.5f)); // no handle yet: stored for Play
    EXPECT_EQ(spSource->GetGain(), 0.5f);
    ASSERT_TRUE(spSource->Play());
    const std::vector<float> kOut = Render(200);
    for (size_t i = 0; i < kOut.size(); ++i)
        ASSERT_NEAR(kOut[i], 0.5f * ToFloat(kSound[i]), 1e-6f);
    EXPECT_TRUE(spSource->SetGain(3.0f));
    EXPECT_EQ(spSource->GetGain(), 1.0f); // the library's level
    spSource->Stop();
    EXPECT_EQ(spSource->GetGain(), 3.0f); // the stored value
}

TEST_F(NiMilesSourceTest, FadesMoveTheGainOverTime)
{
    NiRefPtr<NiMilesSource> spSource = LoadedSource(1, WriteWave("fade.wav", MakeRamp(48000, 2), 2));
    ASSERT_TRUE(spSource->Play());
    // The arguments are target gain, start time and duration: from the present gain to 0,
    // beginning at 2 and ending at 6. The present gain is captured now as the starting point.
    EXPECT_TRUE(spSource->SetFade(0.0f, 2.0f, 4.0f));
    EXPECT_EQ(spSource->GetFadeStartGain(), 1.0f);
    spSource->Update(1.0f); // before the start: nothing
    EXPECT_EQ(spSource->GetGain(), 1.0f);
    // One of four time units has passed, so the gain is a quarter of the way from 1 to 0, which is
    // 0.75.
    spSource->Update(3.0f);
    EXPECT_FLOAT_EQ(spSource->GetGain(), 0.75f);
    spSource->Update(6.0f);
    EXPECT_FLOAT_EQ(spSource->GetGain(), 0.0f);
    // An update past the end clears the fade: a start time of -1 and a duration of 0 stand for no
    // fade pending.
    spSource->Update(7.0f);
    EXPECT_EQ(spSource->GetFadeStartTime(), -1.0f);
    EXPECT_EQ(spSource->GetFadeDuration(), 0.0f);
    // These frames are dropped so that only the settled level is judged. The file lasts 48000
    // frames, so the silence that follows comes from the gain and not from the end of the sound.
    Render(1000);
    EXPECT_EQ(MaxAbs(Render(1000)), 0.0);

    // Duration 0: the target at the first update at or after the start.
    spSource->SetFade(0.8f, 10.0f, 0.0f);
    // Just short of the start time, so the gain stays where the previous fade left it. The update
    // at 10.0 then both sets the target and clears the fade.
    spSource->Update(9.9f);
    EXPECT_EQ(spSource->GetGain(), 0.0f);
    spSource->Update(10.0f);
    EXPECT_FLOAT_EQ(spSource->GetGain(), 0.8f);
    EXPECT_EQ(spSource->GetFadeStartTime(), -1.0f);
}

TEST_F(NiMilesSourceTest, PlayTimeAndPositionSeek)
{
    // 48000 frames last one second at the driver's rate. Each frame takes 4 bytes, two channels of
    // 16 bits, which the byte position below relies on.
    const std::vector<int16_t> kSound = MakeRamp(48000, 2, 1);
    NiRefPtr<NiMilesSource> spSource = LoadedSource(1, WriteWave("seek.wav", kSound, 2));
    float fLength = 0.0f;
    EXPECT_TRUE(spSource->GetPlayLength(fLength));
    EXPECT_FLOAT_EQ(fLength, 1.0f);

    // Stored before playing, applied when playing begins.
    EXPECT_FALSE(spSource->SetPlayTime(0.5f));
    EXPECT_EQ(spSource->GetPlayTime(), 0.5f);
    ASSERT_TRUE(spSource->Play());
    std::vector<float> kOut = Render(200);
    // Half a second is frame 24000, so output frame 100 is frame 24100 of the file, left sample
    // 48200.
    EXPECT_EQ(kOut[2 * 100], ToFloat(kSound[2 * (24000 + 100)]));
    // 200 frames are about 4.17 ms, giving roughly 0.5042 s. The tolerance of just over a
    // millisecond allows for a time reported in whole milliseconds.
    EXPECT_NEAR(spSource->GetPlayTime(), 0.504f, 0.0011f);

    // Play positions count bytes: 1000 frames of 4 bytes are 4000. The next sample heard is
    // therefore number 2000, the left one of frame 1000.
    EXPECT_TRUE(spSource->SetPlayPosition(1000 * 4));
    EXPECT_EQ(spSource->GetPlayPosition(), 4000);
    kOut = Render(10);
    EXPECT_EQ(kOut[0], ToFloat(kSound[2000]));
    spSource->Rewind();
    EXPECT_EQ(spSource->GetPlayPosition(), 0);
}

TEST_F(NiMilesSourceTest, StreamedSourcePlaysFromDisk)
{
    const std::vector<int16_t> kSound = MakeRamp(40000, 1, 3);
    const std::string kPath = WriteWave("music.wav", kSound, 1);
    NiRefPtr<NiMilesSource> spSource = static_cast<NiMilesSource*>(m_pkSystem->CreateSource(1));
    spSource->SetStreamed(true);
    EXPECT_TRUE(spSource->GetStreamed());
    EXPECT_FALSE(spSource->GetAllowSharing());
    // A streamed source has no data in memory to share, so asking for sharing is ignored as long
    // as it streams.
    spSource->SetAllowSharing(true);
    EXPECT_FALSE(spSource->GetAllowSharing());
    spSource->SetFilename(kPath.c_str());
    spSource->SetGain(1.0f);
    ASSERT_TRUE(spSource->Load());
    EXPECT_TRUE(spSource->IsLoaded());
    // Loading a streamed source marks it loaded without reading the sound into memory. Code that
    // takes IsLoaded as proof of a data handle would fail on streams.
    EXPECT_EQ(spSource->GetDataHandle(), nullptr);
    float fLength = 0.0f;
    EXPECT_FALSE(spSource->GetPlayLength(fLength)); // no stream open yet

    // Two passes of 40000 frames make 80000; rendering 82000 leaves 2000 frames that must be
    // silent.
    spSource->SetLoopCount(2);
    ASSERT_TRUE(spSource->Play());
    EXPECT_TRUE(spSource->GetPlayLength(fLength));
    EXPECT_NEAR(fLength, 40000.0f / kRate, 0.001f);
    const std::vector<float> kOut = Render(82000);
    for (uint32_t f = 0; f < 82000; ++f)
    {
        // Frame 40000 must be sample 0 again, so the stream has to wrap without a gap. The mono
        // sample is expected at full level in both output channels.
        const float fExpected = f < 80000 ? ToFloat(kSound[f % 40000]) : 0.0f;
        ASSERT_EQ(kOut[2 * f], fExpected) << f;
        ASSERT_EQ(kOut[2 * f + 1], fExpected) << f;
    }
    m_pkSystem->UpdateAllSources(0.0f);
    EXPECT_EQ(spSource->GetStatus(), NiAudioSource::DONE);
}

// Positioned sources need their whole sound in memory as PCM. Compressed files are therefore
// decoded by Load, and formats it does not take make Load fail.
TEST_F(NiMilesSourceTest, PositionedSourcesCannotStreamAndDecodeAtLoad)
{
    const std::vector<int16_t> kTone = audiotest::MakeSine(4800, 440.0);
    struct Case
    {
        const char* pcName;
        int iFormat;
        bool bLoads;
    };
    // 16-bit PCM, IMA ADPCM and MP3 load; float WAV and Ogg Vorbis are refused, so a WAV extension
    // alone does not decide it.
    const Case akCases[] = {
        {"pcm.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
        {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, true},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, true},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, false},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
    };
    for (const Case& kCase : akCases)
    {
        const std::string kPath = m_kFolder.File(kCase.pcName);
        ASSERT_TRUE(audiotest::WriteSoundFile(kPath, kTone, 1, kRate, kCase.iFormat)) << kCase.pcName;
        NiRefPtr<NiMilesSource> spSource = static_cast<NiMilesSource*>(m_pkSystem->CreateSource(0));
        spSource->SetStreamed(true);
        // The request to stream is dropped without an error for type 0, so callers have to read
        // the flag back to learn the outcome.
        EXPECT_FALSE(spSource->GetStreamed());
        spSource->SetFilename(kPath.c_str());
        EXPECT_EQ(spSource->Load(), kCase.bLoads) << kCase.pcName;
        EXPECT_EQ(spSource->IsLoaded(), kCase.bLoads) << kCase.pcName;
        if (!kCase.bLoads)
        {
            EXPECT_EQ(spSource->GetDataHandle(), nullptr);
            continue;
        }
        // The data is wave data now.
        miles::AILSOUNDINFO kInfo;
        ASSERT_EQ(miles::AIL_WAV_info(spSource->GetDataHandle(), &kInfo), 1) << kCase.pcName;
        EXPECT_EQ(kInfo.format, miles::WAVE_FORMAT_PCM);
        float fLength = 0.0f;
        EXPECT_TRUE(spSource->GetPlayLength(fLength));
        // 4800 frames are 0.1 s. Only a lower bound is set, since a compressed format need not
        // decode to exactly the frame count that was written.
        EXPECT_GT(fLength, 0.09f);
        spSource->SetGain(1.0f);
        EXPECT_TRUE(spSource->Play()) << kCase.pcName;
        EXPECT_GT(MaxAbs(Render(2400)), 0.001) << kCase.pcName;
        spSource->Stop();
    }
}

TEST_F(NiMilesSourceTest, MissingFiles)
{
    const std::string kMissing = m_kFolder.File("missing.wav");
    NiRefPtr<NiMilesSource> spPositioned = static_cast<NiMilesSource*>(m_pkSystem->CreateSource(0));
    spPositioned->SetFilename(kMissing.c_str());
    EXPECT_FALSE(spPositioned->Load());
    EXPECT_FALSE(spPositioned->Play());
    // A missing plain file, sample or stream, is a failed load that leaves the source unloaded.
    for (bool bStreamed : {false, true})
    {
        NiRefPtr<NiMilesSource> spMissing = static_cast<NiMilesSource*>(m_pkSystem->CreateSource(1));
        spMissing->SetStreamed(bStreamed);
        spMissing->SetFilename(kMissing.c_str());
        EXPECT_FALSE(spMissing->Load()) << bStreamed;
        EXPECT_FALSE(spMissing->IsLoaded()) << bStreamed;
        EXPECT_EQ(spMissing->GetDataHandle(), nullptr) << bStreamed;
        EXPECT_FALSE(spMissing->Play()) << bStreamed;
    }
    // Here the length is asked for without any Load, and the missing file has to give false.
    NiRefPtr<NiMilesSource> spPlain = static_cast<NiMilesSource*>(m_pkSystem->CreateSource(1));
    spPlain->SetFilename(kMissing.c_str());
    float fLength = 0.0f;
    EXPECT_FALSE(spPlain->GetPlayLength(fLength));
    NiRefPtr<NiMilesSource> spNoName = static_cast<NiMilesSource*>(m_pkSystem->CreateSource(1));
    EXPECT_FALSE(spNoName->Load());
    // Other types load nothing.
    NiRefPtr<NiMilesSource> spOther = static_cast<NiMilesSource*>(m_pkSystem->CreateSource(7));
    spOther->SetFilename(kMissing.c_str());
    // Load answers true for a type it does not handle, even though the file is missing. Its result
    // alone does not prove that there is data; IsLoaded does.
    EXPECT_TRUE(spOther->Load());
    EXPECT_FALSE(spOther->IsLoaded());
}

TEST_F(NiMilesSourceTest, GameFileNamesResolveWithoutRegardToCase)
{
    const std::vector<int16_t> kSound = MakeRamp(100, 2);
    WriteWave("Click.wav", kSound, 2);
    // The file on disk is Click.wav. The request differs in case and is written as a game path, so
    // both differences must be resolved to find it.
    const std::string kGameName = os::ToGamePath(m_kFolder.File("CLICK.WAV"));
    NiRefPtr<NiMilesSource> spSource = LoadedSource(1, kGameName);
    // The local name keeps the spelling the caller used, not the one found on disk.
    EXPECT_STREQ(spSource->GetLocalName(), "CLICK.WAV");
    EXPECT_NE(spSource->GetDataHandle(), nullptr);
    ASSERT_TRUE(spSource->Play());
    EXPECT_EQ(Render(10)[0], ToFloat(kSound[0]));
}

TEST_F(NiMilesSourceTest, SharedDataLivesUntilTheLastHolderUnloads)
{
    const std::vector<int16_t> kSound = MakeRamp(2000, 2);
    const std::string kPath = WriteWave("shared.wav", kSound, 2);
    NiRefPtr<NiMilesSource> spA = LoadedSource(1, kPath);
    NiRefPtr<NiMilesSource> spB = LoadedSource(1, kPath);
    // Kept apart from the sources so that the library can still be asked about the same data after
    // each holder has let go.
    void* pvData = spA->GetDataHandle();
    ASSERT_NE(pvData, nullptr);
    EXPECT_EQ(spB->GetDataHandle(), pvData);
    EXPECT_FALSE(m_pkSystem->IsDataUnshared(spA.get()));
    // The search passes over the source it is given and finds the other holder of the data.
    EXPECT_EQ(m_pkSystem->FindSharableDuplicate(spB.get()), spA.get());
    EXPECT_EQ(m_pkSystem->FindSourceByLocalName(spB.get()), spA.get());

    // A positioned source of the same file does not share with plain ones.
    NiRefPtr<NiMilesSource> spPositioned = LoadedSource(0, kPath);
    EXPECT_NE(spPositioned->GetDataHandle(), pvData);

    EXPECT_TRUE(spA->Unload());
    EXPECT_EQ(spA->GetDataHandle(), nullptr);
    miles::AILSOUNDINFO kInfo;
    EXPECT_EQ(miles::AIL_WAV_info(pvData, &kInfo), 1); // still there for B
    ASSERT_TRUE(spB->Play());
    EXPECT_EQ(Render(10)[0], ToFloat(kSound[0]));
    // With A unloaded, B is the only holder left, which is the condition for its Unload to free
    // the data.
    EXPECT_TRUE(m_pkSystem->IsDataUnshared(spB.get()));
    EXPECT_TRUE(spB->Unload());
    EXPECT_EQ(miles::AIL_WAV_info(pvData, &kInfo), 0); // freed with the last holder
    EXPECT_FALSE(spB->Unload());
}

TEST_F(NiMilesSourceTest, FileNameChanges)
{
    const std::string kFirst = WriteWave("first.wav", MakeRamp(20000, 2), 2);
    const std::string kSecond = WriteWave("second.wav", MakeRamp(100, 2), 2);
    NiRefPtr<NiMilesSource> spSource = LoadedSource(1, kFirst);
    ASSERT_TRUE(spSource->Play());
    void* pvHandle = spSource->GetLibraryHandle();
    // The same name while it has a handle: nothing changes.
    spSource->SetFilename(kFirst.c_str());
    EXPECT_EQ(spSource->GetLibraryHandle(), pvHandle);
    EXPECT_TRUE(spSource->IsLoaded());
    // Another name unloads it.
    void* pvData = spSource->GetDataHandle();
    // Changing the name during play gives up both the handle and the data. No other source shares
    // the data, so it is freed at once.
    spSource->SetFilename(kSecond.c_str());
    EXPECT_EQ(spSource->GetLibraryHandle(), nullptr);
    EXPECT_FALSE(spSource->IsLoaded());
    miles::AILSOUNDINFO kInfo;
    EXPECT_EQ(miles::AIL_WAV_info(pvData, &kInfo), 0);
    EXPECT_STREQ(spSource->GetLocalName(), "second.wav");
    // The same name again without a handle resets it; its data is let go, not lost.
    ASSERT_TRUE(spSource->Load());
    pvData = spSource->GetDataHandle();
    spSource->SetFilename(kSecond.c_str());
    EXPECT_FALSE(spSource->IsLoaded());
    EXPECT_EQ(spSource->GetDataHandle(), nullptr);
    EXPECT_EQ(miles::AIL_WAV_info(pvData, &kInfo), 0);
    // A reset by name leaves the mark at 6, whereas a sound that played out and was collected by
    // the update leaves it at 0.
    EXPECT_EQ(spSource->GetPlayedMark(), 6);
}

TEST_F(NiMilesSourceTest, PositionedSourceFollowsItsNodeWithZNegated)
{
    NiRefPtr<NiNode> spRoot = new NiNode();
    // A constant level makes the loudness independent of which part of the file is measured, and
    // two seconds outlast the four renders of 2400 frames below.
    NiRefPtr<NiMilesSource> spSource = LoadedSource(0, WriteWave("pos.wav", std::vector<int16_t>(96000, 8000), 1));
    spSource->SetMinMaxDistance(1.0f, 100.0f);
    spRoot->AttachChild(spSource.get());
    spRoot->SetTranslate(5.0f, 0.0f, 2.0f);
    // Order matters: the node's update works out the source's world position, and the system
    // update below passes that position to the library. Swapped, the library would get the old
    // one.
    spRoot->Update(0.0f, true);
    ASSERT_TRUE(spSource->Play());
    m_pkSystem->Update(0.0f, true);

    float afLibrary[3];
    miles::AIL_3D_position(static_cast<miles::H3DSAMPLE>(spSource->GetLibraryHandle()), &afLibrary[0],
        &afLibrary[1], &afLibrary[2]);
    EXPECT_EQ(afLibrary[0], 5.0f);
    // The library's z axis points the other way, so world z 2 is stored as -2. GetLibraryPosition
    // turns it back, and callers stay in scene coordinates.
    EXPECT_EQ(afLibrary[2], -2.0f);
    const NiPoint3 kBack = spSource->GetLibraryPosition();
    EXPECT_TRUE(kBack.Equals(NiPoint3(5.0f, 0.0f, 2.0f)));
    float fMin = 0.0f;
    float fMax = 0.0f;
    spSource->GetMinMaxDistance(fMin, fMax);
    EXPECT_EQ(fMin, 1.0f);
    EXPECT_EQ(fMax, 100.0f);

    // The listener looks along +y with +z up: +x is on the right.
    Render(2400);
    std::vector<float> kOut = Render(2400);
    // The last argument selects the channel, 1 for right and 0 for left. The render before this
    // one is dropped so that the level is measured after the change has settled.
    EXPECT_GT(Rms(kOut, 0, 2400, 2, 1), 3.0 * Rms(kOut, 0, 2400, 2, 0));
    spRoot->SetTranslate(-5.0f, 0.0f, 2.0f);
    spRoot->Update(0.1f, true);
    m_pkSystem->Update(0.1f, true);
    Render(2400);
    kOut = Render(2400);
    EXPECT_GT(Rms(kOut, 0, 2400, 2, 0), 3.0 * Rms(kOut, 0, 2400, 2, 1));
}

TEST_F(NiMilesSourceTest, DistanceAttenuatesAndTheMaximumSilences)
{
    NiRefPtr<NiMilesSource> spSource = LoadedSource(0, WriteWave("far.wav", std::vector<int16_t>(96000, 8000), 1));
    spSource->SetMinMaxDistance(2.0f, 50.0f);
    spSource->SetTranslate(0.0f, 2.0f, 0.0f);
    // Named by its base class because the source has an Update of its own. This one refreshes the
    // world transform, which the system update then reads.
    spSource->NiAVObject::Update(0.0f, true);
    ASSERT_TRUE(spSource->Play());
    m_pkSystem->Update(0.0f, true);
    Render(2400);
    // At distance 2, the minimum, the sound is not yet attenuated, so this level is the reference
    // for the next step.
    const double dNear = Rms(Render(2400), 0, 4800);
    spSource->SetTranslate(0.0f, 8.0f, 0.0f);
    spSource->NiAVObject::Update(0.0f, true);
    m_pkSystem->Update(0.0f, true);
    Render(2400);
    // Beyond the minimum the level falls as minimum over distance: 2 / 8 is a quarter. At 60, past
    // the maximum of 50, it has to be exactly zero and not merely faint.
    EXPECT_NEAR(Rms(Render(2400), 0, 4800), dNear / 4.0, dNear * 0.01);
    spSource->SetTranslate(0.0f, 60.0f, 0.0f);
    spSource->NiAVObject::Update(0.0f, true);
    m_pkSystem->Update(0.0f, true);
    Render(2400);
    EXPECT_EQ(MaxAbs(Render(2400)), 0.0);
}

TEST_F(NiMilesSourceTest, VelocityGoesAsMetersPerMillisecond)
{
    // With 2 units per meter, 1000 units per second are 500 meters per second, or 0.5 meters per
    // millisecond. In the same way 2000 becomes 1.0, and 3000 becomes 1.5 with its sign turned for
    // the library's z axis.
    ASSERT_TRUE(m_pkSystem->SetUnitsPerMeter(2.0f));
    NiRefPtr<NiMilesSource> spSource = LoadedSource(0, WriteWave("vel.wav", std::vector<int16_t>(9600, 8000), 1));
    spSource->SetVelocity(NiPoint3(1000.0f, 2000.0f, 3000.0f));
    EXPECT_TRUE(spSource->GetVelocity().Equals(NiPoint3(0.0f, 0.0f, 0.0f))); // no handle yet
    EXPECT_TRUE(spSource->GetStoredVelocity().Equals(NiPoint3(1000.0f, 2000.0f, 3000.0f)));
    ASSERT_TRUE(spSource->Play());
    spSource->Update(0.0f);
    float afLibrary[3];
    miles::AIL_3D_velocity(static_cast<miles::H3DSAMPLE>(spSource->GetLibraryHandle()), &afLibrary[0], &afLibrary[1],
        &afLibrary[2]);
    EXPECT_FLOAT_EQ(afLibrary[0], 0.5f);
    EXPECT_FLOAT_EQ(afLibrary[1], 1.0f);
    EXPECT_FLOAT_EQ(afLibrary[2], -1.5f);
    // The getter undoes scale and sign: 0.5 * 1000 * 2 is 1000 again, and z comes back positive.
    const NiPoint3 kBack = spSource->GetVelocity();
    EXPECT_FLOAT_EQ(kBack.x, 1000.0f);
    EXPECT_FLOAT_EQ(kBack.z, 3000.0f);
}

TEST_F(NiMilesSourceTest, ConeOrientationFollowsTheWorldRotation)
{
    NiRefPtr<NiMilesSource> spSource = LoadedSource(0, WriteWave("cone.wav", std::vector<int16_t>(9600, 8000), 1));
    EXPECT_FALSE(spSource->SetConeData(30.0f, 90.0f, 0.5f)); // stored for Play
    EXPECT_TRUE(spSource->IsConeSet());
    NiMatrix3x3 kRotate;
    // A quarter turn about z, which exchanges the x and y axes, so a source that ignored its
    // rotation would fail clearly.
    kRotate.FromZAngle(1.5707964f);
    spSource->SetRotate(kRotate);
    spSource->NiAVObject::Update(0.0f, true);
    ASSERT_TRUE(spSource->Play());
    spSource->Update(0.0f);
    float fInner = 0.0f;
    float fOuter = 0.0f;
    float fGain = 0.0f;
    spSource->GetConeData(fInner, fOuter, fGain);
    EXPECT_EQ(fInner, 30.0f);
    EXPECT_EQ(fOuter, 90.0f);
    EXPECT_EQ(fGain, 0.5f);
    NiPoint3 kFront;
    NiPoint3 kUp;
    spSource->GetLibraryOrientation(kFront, kUp);
    // An unrotated source faces along -x with +y up, unlike the listener, whose direction and up
    // vector are set explicitly. Both vectors stay in the xy plane under a turn about z, so
    // comparing x and y is enough.
    const NiPoint3 kExpectedFront = kRotate.TimesPoint(NiPoint3(-1.0f, 0.0f, 0.0f));
    const NiPoint3 kExpectedUp = kRotate.TimesPoint(NiPoint3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(kFront.x, kExpectedFront.x, 1e-6f);
    EXPECT_NEAR(kFront.y, kExpectedFront.y, 1e-6f);
    EXPECT_NEAR(kUp.x, kExpectedUp.x, 1e-6f);
    EXPECT_NEAR(kUp.y, kExpectedUp.y, 1e-6f);
}

// Without a handle these setters answer false but keep their values, and Play applies them. Once
// playing, they answer true and reach the library directly.
TEST_F(NiMilesSourceTest, EffectsOcclusionObstructionAndPreferences)
{
    NiRefPtr<NiMilesSource> spSource = LoadedSource(0, WriteWave("fx.wav", std::vector<int16_t>(9600, 8000), 1));
    EXPECT_FALSE(spSource->SetEffectsLevel(0.5f));
    EXPECT_FALSE(spSource->SetOcclusion(0.25f));
    EXPECT_FALSE(spSource->SetObstruction(0.75f));
    EXPECT_FALSE(spSource->GetSampleAttribute("Playback rate", nullptr));
    ASSERT_TRUE(spSource->Play());
    // The chosen levels are exact in binary, so they can be compared for equality after passing
    // through the library.
    EXPECT_EQ(spSource->GetEffectsLevel(), 0.5f);
    EXPECT_EQ(spSource->GetOcclusion(), 0.25f);
    EXPECT_EQ(spSource->GetObstruction(), 0.75f);
    EXPECT_TRUE(spSource->SetOcclusion(0.5f));
    EXPECT_EQ(miles::AIL_3D_sample_occlusion(static_cast<miles::H3DSAMPLE>(spSource->GetLibraryHandle())), 0.5f);
    int32_t iRate = 0;
    EXPECT_TRUE(spSource->GetSampleAttribute("Playback rate", &iRate));
    EXPECT_EQ(iRate, kRate);
    EXPECT_TRUE(spSource->SetPlaybackRate(kRate / 2));
    EXPECT_EQ(spSource->GetPlaybackRate(), kRate / 2);
    const int32_t iValue = 1;
    // A preference name the library does not know is refused even though the source holds a
    // handle.
    EXPECT_FALSE(spSource->SetSamplePreference("Anything", &iValue));
}

TEST_F(NiMilesSourceTest, PositionedPlayTimeUsesRateAndBits)
{
    const std::vector<int16_t> kSound = MakeRamp(48000, 1, 1);
    NiRefPtr<NiMilesSource> spSource = LoadedSource(0, WriteWave("time3d.wav", kSound, 1));
    ASSERT_TRUE(spSource->Play());
    EXPECT_TRUE(spSource->SetPlayTime(0.25f));
    // A quarter of a second is 12000 frames, and a mono 16-bit frame has 2 bytes, so the position
    // is 24000. A conversion that assumed stereo would be out by a factor of two.
    EXPECT_EQ(spSource->GetPlayPosition(), 12000 * 2);
    EXPECT_FLOAT_EQ(spSource->GetPlayTime(), 0.25f);
    Render(4800);
    // 4800 frames add 0.1 s to the 0.25 s that was set.
    EXPECT_NEAR(spSource->GetPlayTime(), 0.35f, 0.001f);
}

TEST_F(NiMilesSourceTest, PositionedSourceNeedsAProvider)
{
    const std::string kPath = WriteWave("noprov.wav", std::vector<int16_t>(960, 8000), 1);
    // Cleared before the source is created, so the source starts without a provider. Loading still
    // succeeds, as LoadedSource checks; only Play depends on one.
    m_pkSystem->SetCurrentProvider(nullptr);
    NiRefPtr<NiMilesSource> spSource = LoadedSource(0, kPath);
    EXPECT_EQ(spSource->GetProvider(), nullptr);
    EXPECT_FALSE(spSource->Play());
}

TEST_F(NiMilesSourceTest, ListenerFollowsItsTransform)
{
    NiMatrix3x3 kRotate;
    kRotate.FromZAngle(1.5707964f);
    m_pkListener->SetTranslate(1.0f, 2.0f, 3.0f);
    m_pkListener->SetRotate(kRotate);
    // The two updates do different work: this one computes the world transform, and the one
    // without arguments sends it to the library. Both are needed, in this order.
    m_pkListener->Update(0.0f, true);
    m_pkListener->Update();
    const NiPoint3 kPosition = m_pkListener->GetLibraryPosition();
    EXPECT_TRUE(kPosition.Equals(NiPoint3(1.0f, 2.0f, 3.0f)));
    float afRaw[3];
    miles::AIL_3D_position(m_pkListener->GetHandle(), &afRaw[0], &afRaw[1], &afRaw[2]);
    EXPECT_EQ(afRaw[2], -3.0f);
    NiPoint3 kFront;
    NiPoint3 kUp;
    m_pkListener->GetLibraryOrientation(kFront, kUp);
    // The fixture set the listener's direction to +y, and the world rotation turns it. Its up
    // vector lies on the axis of the turn and so stays (0, 0, 1).
    const NiPoint3 kExpected = kRotate.TimesPoint(NiPoint3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(kFront.x, kExpected.x, 1e-6f);
    EXPECT_NEAR(kFront.y, kExpected.y, 1e-6f);
    EXPECT_NEAR(kUp.z, 1.0f, 1e-6f);
    EXPECT_TRUE(m_pkListener->GetLibraryVelocity().Equals(NiPoint3(0.0f, 0.0f, 0.0f)));
    m_pkListener->Idle();
    m_pkListener->Release();
    EXPECT_EQ(m_pkListener->GetHandle(), nullptr);
    // After Release the queries answer zero instead of the last known position.
    EXPECT_TRUE(m_pkListener->GetLibraryPosition().Equals(NiPoint3(0.0f, 0.0f, 0.0f)));
    // Starting up without a provider opens nothing, and the listener stays without a handle.
    m_pkListener->Startup(nullptr);
    EXPECT_EQ(m_pkListener->GetHandle(), nullptr);
}
}  // namespace

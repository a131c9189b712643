// 2-D samples on a loopback driver: exact output, stop, end of play, loops, levels, positions
// and rates.
#include "platform/audio/tests/AudioTestSupport.h"

using namespace miles;
using namespace audiotest;

namespace
{
// Plays short generated sounds through a loopback driver and compares the rendered floats with the
// source. MakeSample puts a WAVE image into a library block and opens a sample on it; a test then
// starts the sample and pulls output with Render, which is what moves playback on. States and
// positions can therefore be checked at exact frames. Output is interleaved stereo, so frame f
// lies at 2f and 2f + 1. Byte positions count 4 bytes per stereo 16-bit frame.
class SampleTest : public LoopbackFixture
{
protected:
    // The image is kept in m_pvImage for TearDown to free. There is room for one, so a test that
    // calls this again must first free the image and clear the pointer. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value; after a failure the
    // caller gets a null handle.
    HSAMPLE MakeSample(const std::vector<int16_t>& kSamples, uint16_t usChannels)
    {
        m_pvImage = ToBlock(MakeWaveBytes(kSamples, usChannels, kRate));
        HSAMPLE hSample = AIL_allocate_file_sample(m_hDriver, m_pvImage, 0);
        EXPECT_NE(hSample, nullptr) << AIL_last_error();
        return hSample;
    }
    void TearDown() override
    {
        // The base class tears down first and the image goes last. Tests that freed the image
        // themselves leave null here, which the free call ignores.
        LoopbackFixture::TearDown();
        AIL_mem_free_lock(m_pvImage);
    }
    void* m_pvImage = nullptr;
};

TEST_F(SampleTest, StereoSamplePlaysExactlyItsSamples)
{
    const std::vector<int16_t> kSound = MakeRamp(1000, 2);
    HSAMPLE hSample = MakeSample(kSound, 2);
    // A sample that has never been started reads as done, not as stopped.
    EXPECT_EQ(AIL_sample_status(hSample), SMP_DONE);
    AIL_start_sample(hSample);
    EXPECT_EQ(AIL_sample_status(hSample), SMP_PLAYING);
    // 500 frames more than the sound has, so the silence after its end is rendered as well.
    const std::vector<float> kOut = Render(1500);
    for (size_t i = 0; i < kSound.size(); ++i)
        ASSERT_EQ(kOut[i], ToFloat(kSound[i])) << "sample " << i;
    // After its end the sample is done and the output silent.
    EXPECT_EQ(MaxAbs(kOut, kSound.size()), 0.0);
    EXPECT_EQ(AIL_sample_status(hSample), SMP_DONE);
}

TEST_F(SampleTest, MonoSamplePlaysOnBothSides)
{
    const std::vector<int16_t> kSound = MakeRamp(500, 1);
    HSAMPLE hSample = MakeSample(kSound, 1);
    AIL_start_sample(hSample);
    const std::vector<float> kOut = Render(500);
    // Both sides carry the full value: a mono sound is not halved when it is spread over two
    // channels.
    for (size_t f = 0; f < kSound.size(); ++f)
    {
        ASSERT_EQ(kOut[2 * f], ToFloat(kSound[f]));
        ASSERT_EQ(kOut[2 * f + 1], ToFloat(kSound[f]));
    }
}

TEST_F(SampleTest, StoppedSampleIsSilentAndStartContinues)
{
    const std::vector<int16_t> kSound = MakeRamp(4000, 2);
    HSAMPLE hSample = MakeSample(kSound, 2);
    AIL_start_sample(hSample);
    const std::vector<float> kFirst = Render(1000);
    EXPECT_GT(MaxAbs(kFirst), 0.0);
    AIL_stop_sample(hSample);
    EXPECT_EQ(AIL_sample_status(hSample), SMP_STOPPED);
    // These 2000 frames pass while the sample is stopped and must not move its position, as the
    // next check shows.
    EXPECT_EQ(MaxAbs(Render(2000)), 0.0);
    // Starting again continues where it stopped.
    EXPECT_EQ(AIL_sample_position(hSample), 1000u * 4u);
    AIL_start_sample(hSample);
    // Playback resumes at frame 1000, which is index 2000 in the interleaved source.
    const std::vector<float> kRest = Render(100);
    for (size_t i = 0; i < kRest.size(); ++i)
        ASSERT_EQ(kRest[i], ToFloat(kSound[2000 + i])) << i;
}

TEST_F(SampleTest, LoopCountPlaysThatManyPassesAndZeroLoopsWithoutEnd)
{
    struct Case
    {
        int32_t iLoops;
        uint32_t uiRenderFrames;
        uint32_t uiPassesHeard;
        uint32_t uiStatusAfter;
    };
    // Short sounds queue many copies ahead; long renders cross several service rounds.
    const Case akCases[] = {{1, 1000, 1, SMP_DONE}, {3, 1000, 3, SMP_DONE}, {70, 7000, 70, SMP_DONE},
        {0, 9000, 90, SMP_PLAYING}};
    // The sound has 100 frames. Three loops fill 300 of 1000 frames and leave 700 silent, 70 loops
    // fill 7000 exactly, and with a count of 0 the 90th pass ends at frame 9000 with the sample
    // still playing.
    for (const Case& kCase : akCases)
    {
        const std::vector<int16_t> kSound = MakeRamp(100, 2, 13);
        HSAMPLE hSample = MakeSample(kSound, 2);
        AIL_set_sample_loop_count(hSample, kCase.iLoops);
        EXPECT_EQ(AIL_sample_loop_count(hSample), kCase.iLoops);
        AIL_start_sample(hSample);
        const std::vector<float> kOut = Render(kCase.uiRenderFrames);
        for (uint32_t f = 0; f < kCase.uiRenderFrames; ++f)
        {
            // With 3 loops, frame 250 is still heard (250 < 300) and is frame 50 of the third
            // pass, source index 100; frame 300 must be silent. Only the left side is compared.
            const float fExpected = f < kCase.uiPassesHeard * 100 ? ToFloat(kSound[2 * (f % 100)]) : 0.0f;
            ASSERT_EQ(kOut[2 * f], fExpected) << "loops " << kCase.iLoops << " frame " << f;
        }
        EXPECT_EQ(AIL_sample_status(hSample), kCase.uiStatusAfter) << kCase.iLoops;
        // The sample goes before its image, and the pointer is cleared so that the next MakeSample
        // loses no block and TearDown does not free this one twice.
        AIL_release_sample_handle(hSample);
        AIL_mem_free_lock(m_pvImage);
        m_pvImage = nullptr;
    }
}

TEST_F(SampleTest, LevelsScaleTheOutputAndAreClamped)
{
    const std::vector<int16_t> kSound = MakeRamp(200, 2);
    HSAMPLE hSample = MakeSample(kSound, 2);
    AIL_set_sample_volume_levels(hSample, 0.25f, 0.25f);
    float fLeft = 0.0f;
    float fRight = 0.0f;
    AIL_sample_volume_levels(hSample, &fLeft, &fRight);
    EXPECT_FLOAT_EQ(fLeft, 0.25f);
    EXPECT_FLOAT_EQ(fRight, 0.25f);
    AIL_start_sample(hSample);
    // Scaling by 0.25 is floating-point work in the mixer, so a small tolerance replaces the exact
    // comparison used at full level.
    const std::vector<float> kOut = Render(200);
    for (size_t i = 0; i < kOut.size(); ++i)
        ASSERT_NEAR(kOut[i], 0.25f * ToFloat(kSound[i]), 1e-6f) << i;

    // Levels are held within 0 to 1, each side by itself: 3 becomes 1 and -1 becomes 0.
    AIL_set_sample_volume_levels(hSample, 3.0f, -1.0f);
    AIL_sample_volume_levels(hSample, &fLeft, &fRight);
    EXPECT_FLOAT_EQ(fLeft, 1.0f);
    EXPECT_FLOAT_EQ(fRight, 0.0f);
}

TEST_F(SampleTest, ZeroLevelIsSilent)
{
    HSAMPLE hSample = MakeSample(MakeRamp(5000, 2), 2);
    AIL_set_sample_volume_levels(hSample, 0.0f, 0.0f);
    AIL_start_sample(hSample);
    EXPECT_EQ(MaxAbs(Render(500)), 0.0);
    // Only 500 of 5000 frames have been rendered. Silence through the level must not be taken for
    // the end of the sound.
    EXPECT_EQ(AIL_sample_status(hSample), SMP_PLAYING);
}

TEST_F(SampleTest, PositionSetBeforeStartIsWhereItBegins)
{
    const std::vector<int16_t> kSound = MakeRamp(2000, 2);
    HSAMPLE hSample = MakeSample(kSound, 2);
    // Positions are in bytes: frame 600 is byte 2400.
    AIL_set_sample_position(hSample, 600 * 4);
    EXPECT_EQ(AIL_sample_position(hSample), 600u * 4u);
    AIL_start_sample(hSample);
    const std::vector<float> kOut = Render(100);
    // OpenAL fades a sound in over its first frames when it starts inside it (no click);
    // from then on the output is the sound from that frame.
    for (size_t i = 0; i < 2 * 64; ++i)
        ASSERT_LE(std::fabs(kOut[i]), std::fabs(ToFloat(kSound[600 * 2 + i])) + 1e-6f) << i;
    // The fade is over after 64 frames, two values each, and from index 128 on the match must be
    // exact.
    for (size_t i = 2 * 64; i < kOut.size(); ++i)
        ASSERT_EQ(kOut[i], ToFloat(kSound[600 * 2 + i])) << i;
    // 600 frames skipped and 100 rendered put the position at frame 700; the skipped part counts.
    EXPECT_EQ(AIL_sample_position(hSample), 700u * 4u);
}

TEST_F(SampleTest, MillisecondPositionsAndSeekWhilePlaying)
{
    const std::vector<int16_t> kSound = MakeRamp(48000, 2, 1);
    HSAMPLE hSample = MakeSample(kSound, 2);
    int32_t iTotal = 0;
    // Starts at -1 so that a call that leaves it untouched does not pass for position 0.
    int32_t iCurrent = -1;
    AIL_sample_ms_position(hSample, &iTotal, &iCurrent);
    EXPECT_EQ(iTotal, 1000);
    EXPECT_EQ(iCurrent, 0);
    AIL_start_sample(hSample);
    // 4800 of the 48000 frames in a second are 100 ms.
    Render(4800);
    // Either output pointer may be null when only the other value is wanted.
    AIL_sample_ms_position(hSample, nullptr, &iCurrent);
    EXPECT_EQ(iCurrent, 100);
    AIL_set_sample_ms_position(hSample, 500);
    AIL_sample_ms_position(hSample, nullptr, &iCurrent);
    EXPECT_EQ(iCurrent, 500);
    const std::vector<float> kOut = Render(10);
    // 500 ms is frame 24000, index 48000. It must be the very first output after the seek, so
    // nothing queued from the old place may still be heard.
    EXPECT_EQ(kOut[0], ToFloat(kSound[24000 * 2]));
}

TEST_F(SampleTest, PositionBeyondTheEndIsCutToTheLastFrame)
{
    HSAMPLE hSample = MakeSample(MakeRamp(100, 2), 2);
    AIL_set_sample_position(hSample, 1000000);
    // The position is cut to the start of the last frame, byte 396, and not to the end at byte
    // 400.
    EXPECT_EQ(AIL_sample_position(hSample), 99u * 4u);
}

TEST_F(SampleTest, DoubleRatePlaysInHalfTheTime)
{
    HSAMPLE hSample = MakeSample(MakeRamp(4800, 2), 2);
    EXPECT_EQ(AIL_sample_playback_rate(hSample), kRate);
    AIL_set_sample_playback_rate(hSample, 2 * kRate);
    EXPECT_EQ(AIL_sample_playback_rate(hSample), 2 * kRate);
    // A rate of 0 is ignored and the earlier rate stays.
    AIL_set_sample_playback_rate(hSample, 0);
    EXPECT_EQ(AIL_sample_playback_rate(hSample), 2 * kRate);
    AIL_start_sample(hSample);
    const std::vector<float> kOut = Render(3000);
    // At double rate 4800 frames last about 2400 output frames. The two checks leave 100 frames on
    // either side of that point, so the exact end of the resampled sound does not matter.
    EXPECT_GT(MaxAbs(kOut, 0, 2 * 2300), 0.0);
    EXPECT_EQ(MaxAbs(kOut, 2 * 2500), 0.0);
    EXPECT_EQ(AIL_sample_status(hSample), SMP_DONE);
}

TEST_F(SampleTest, RestartAfterTheEndPlaysFromTheStart)
{
    const std::vector<int16_t> kSound = MakeRamp(300, 2);
    HSAMPLE hSample = MakeSample(kSound, 2);
    AIL_start_sample(hSample);
    Render(400);
    ASSERT_EQ(AIL_sample_status(hSample), SMP_DONE);
    // Reaching the end sets the position back to 0, which is why the next start plays from the
    // beginning; a stopped sample keeps its place.
    EXPECT_EQ(AIL_sample_position(hSample), 0u);
    AIL_start_sample(hSample);
    const std::vector<float> kOut = Render(300);
    for (size_t i = 0; i < kOut.size(); ++i)
        ASSERT_EQ(kOut[i], ToFloat(kSound[i]));
}

TEST_F(SampleTest, TwoSamplesMix)
{
    const std::vector<int16_t> kA(400, 1000);
    const std::vector<int16_t> kB(400, 3000);
    // Two images are needed at once, so they are held in locals and not in m_pvImage.
    void* pvA = ToBlock(MakeWaveBytes(kA, 2, kRate));
    void* pvB = ToBlock(MakeWaveBytes(kB, 2, kRate));
    HSAMPLE hA = AIL_allocate_file_sample(m_hDriver, pvA, 0);
    HSAMPLE hB = AIL_allocate_file_sample(m_hDriver, pvB, 0);
    AIL_start_sample(hA);
    AIL_start_sample(hB);
    const std::vector<float> kOut = Render(100);
    // The sounds are added as they are; the mix is not divided by the number of samples.
    EXPECT_NEAR(kOut[10], ToFloat(1000) + ToFloat(3000), 1e-6f);
    AIL_mem_free_lock(pvA);
    AIL_mem_free_lock(pvB);
}

TEST_F(SampleTest, ImagesNotFromTheLibraryOrUndecodableAreRefused)
{
    const std::vector<uint8_t> kBytes = MakeWaveBytes(MakeRamp(100, 2), 2, kRate);
    // The bytes are a valid WAVE image, but outside a library block, and the refusal leaves an
    // error text.
    EXPECT_EQ(AIL_allocate_file_sample(m_hDriver, kBytes.data(), 0), nullptr);
    EXPECT_STRNE(AIL_last_error(), "");
    const std::vector<uint8_t> kJunk(64, 0x5A);
    void* pvJunk = ToBlock(kJunk);
    EXPECT_EQ(AIL_allocate_file_sample(m_hDriver, pvJunk, 0), nullptr);
    AIL_mem_free_lock(pvJunk);
    void* pvGood = ToBlock(kBytes);
    // Here the image is good and only the driver is missing.
    EXPECT_EQ(AIL_allocate_file_sample(nullptr, pvGood, 0), nullptr);
    AIL_mem_free_lock(pvGood);
}

TEST_F(SampleTest, ReleasedHandlesAreInert)
{
    HSAMPLE hSample = MakeSample(MakeRamp(100, 2), 2);
    AIL_release_sample_handle(hSample);
    // Calls on a released handle must do nothing: no sound starts, and status and position read 0.
    AIL_start_sample(hSample);
    EXPECT_EQ(AIL_sample_status(hSample), 0u);
    EXPECT_EQ(AIL_sample_position(hSample), 0u);
    EXPECT_EQ(MaxAbs(Render(100)), 0.0);
}

TEST_F(SampleTest, FreeingTheImageKeepsAPlayingSampleWhole)
{
    const std::vector<int16_t> kSound = MakeRamp(500, 2);
    HSAMPLE hSample = MakeSample(kSound, 2);
    AIL_start_sample(hSample);
    // The image goes before anything has been rendered, so all 500 frames must come from data the
    // sample no longer needs this block for.
    AIL_mem_free_lock(m_pvImage);
    m_pvImage = nullptr;
    const std::vector<float> kOut = Render(500);
    for (size_t i = 0; i < kOut.size(); ++i)
        ASSERT_EQ(kOut[i], ToFloat(kSound[i]));
}

TEST_F(SampleTest, ClosingTheDriverReleasesItsSamples)
{
    HSAMPLE hSample = MakeSample(MakeRamp(100, 2), 2);
    AIL_waveOutClose(m_hDriver);
    HDIGDRIVER hDriver = nullptr;
    AIL_quick_handles(&hDriver, nullptr, nullptr);
    EXPECT_EQ(hDriver, nullptr);
    EXPECT_EQ(AIL_sample_status(hSample), 0u);
    std::vector<float> kOut(100);
    // The closed driver's old handle is refused as well. The buffer's 100 floats would hold the 50
    // stereo frames asked for.
    EXPECT_FALSE(RenderLoopback(m_hDriver, kOut.data(), 50));
}
}  // namespace

// 3-D samples and the listener on a stereo loopback driver: placement left and right,
// distance attenuation, range, cone, offsets, loops, filters and the room's reverberation.
#include "platform/audio/tests/AudioTestSupport.h"

using namespace miles;
using namespace audiotest;

namespace
{
// Adds an open provider, its listener and a list of sound images to the loopback fixture. Tests
// place a sample, render a known number of frames and measure the result, so the frame counts in
// them are exact positions in the sound.
class Sample3DTest : public LoopbackFixture
{
protected:
    void SetUp() override
    {
        LoopbackFixture::SetUp();
        m_hProvider = OpenProvider();
        m_hListener = AIL_open_3D_listener(m_hProvider);
        ASSERT_NE(m_hListener, nullptr);
    }
    void TearDown() override
    {
        // The library is shut down before the images are freed, so no sample is left that could
        // still read from them.
        LoopbackFixture::TearDown();
        for (void* pvImage : m_kImages)
            AIL_mem_free_lock(pvImage);
    }
    // The image is mono at the driver's own rate, so at the normal playback rate one rendered
    // frame uses one sample frame. It goes into m_kImages and stays allocated until TearDown, even
    // when the handle is released earlier.
    H3DSAMPLE MakeSample(const std::vector<int16_t>& kMono)
    {
        void* pvImage = ToBlock(MakeWaveBytes(kMono, 1, kRate));
        m_kImages.push_back(pvImage);
        H3DSAMPLE hSample = AIL_allocate_3D_sample_handle(m_hProvider);
        EXPECT_NE(hSample, nullptr);
        EXPECT_EQ(AIL_3D_sample_status(hSample), SMP_FREE);
        EXPECT_EQ(AIL_set_3D_sample_file(hSample, pvImage), 1) << AIL_last_error();
        return hSample;
    }
    // Left and right loudness of a sound placed at a point, heard for 2400 frames (after the
    // first 2400, while gains settle).
    std::pair<double, double> LoudnessAt(float fX, float fY, float fZ)
    {
        // A constant level of 8000, about 0.244 of full scale, makes the loudness depend on gain
        // alone and not on where in a wave the measurement starts.
        H3DSAMPLE hSample = MakeSample(std::vector<int16_t>(48000, 8000));
        AIL_set_3D_position(hSample, fX, fY, fZ);
        AIL_start_3D_sample(hSample);
        const std::vector<float> kOut = Render(4800);
        AIL_release_3D_sample_handle(hSample);
        return {Rms(kOut, 2400, 2400, 2, 0), Rms(kOut, 2400, 2400, 2, 1)};
    }

    HPROVIDER m_hProvider = nullptr;
    H3DPOBJECT m_hListener = nullptr;
    std::vector<void*> m_kImages;
};

TEST_F(Sample3DTest, ListenerIsOneObjectWithVectors)
{
    EXPECT_EQ(AIL_open_3D_listener(m_hProvider), m_hListener);
    AIL_set_3D_position(m_hListener, 1.0f, 2.0f, 3.0f);
    AIL_set_3D_velocity_vector(m_hListener, 0.1f, 0.2f, 0.3f);
    // The front vector comes first, then the up vector, so the ones are read back at index 2
    // (front z) and index 4 (up y).
    AIL_set_3D_orientation(m_hListener, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    float afV[6] = {};
    AIL_3D_position(m_hListener, &afV[0], &afV[1], &afV[2]);
    EXPECT_EQ(afV[0], 1.0f);
    EXPECT_EQ(afV[2], 3.0f);
    AIL_3D_velocity(m_hListener, &afV[0], &afV[1], &afV[2]);
    EXPECT_FLOAT_EQ(afV[1], 0.2f);
    AIL_3D_orientation(m_hListener, &afV[0], &afV[1], &afV[2], &afV[3], &afV[4], &afV[5]);
    EXPECT_EQ(afV[2], 1.0f);
    EXPECT_EQ(afV[4], 1.0f);
    AIL_close_3D_listener(m_hListener);
    AIL_3D_position(m_hListener, &afV[0], nullptr, nullptr);
    EXPECT_EQ(afV[0], 0.0f);
}

TEST_F(Sample3DTest, PositiveXIsHeardOnTheRight)
{
    // Listener at the origin looking along +z with +y up: +x is the right side.
    AIL_set_3D_orientation(m_hListener, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    const auto kRight = LoudnessAt(5.0f, 0.0f, 0.0f);
    EXPECT_GT(kRight.second, 3.0 * kRight.first);
    const auto kLeft = LoudnessAt(-5.0f, 0.0f, 0.0f);
    EXPECT_GT(kLeft.first, 3.0 * kLeft.second);
    // Turning the listener round swaps the sides.
    AIL_set_3D_orientation(m_hListener, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
    const auto kTurned = LoudnessAt(5.0f, 0.0f, 0.0f);
    EXPECT_GT(kTurned.first, 3.0 * kTurned.second);
}

TEST_F(Sample3DTest, LoudnessFallsAsMinimumOverDistanceAndStopsBeyondTheMaximum)
{
    auto kLoudness = [&](float fDistance, float fMin, float fMax) {
        H3DSAMPLE hSample = MakeSample(std::vector<int16_t>(48000, 8000));
        // The library takes the maximum before the minimum, the reverse of this lambda's
        // parameters.
        AIL_set_3D_sample_distances(hSample, fMax, fMin);
        AIL_set_3D_position(hSample, 0.0f, 0.0f, fDistance);
        AIL_start_3D_sample(hSample);
        const std::vector<float> kOut = Render(4800);
        AIL_release_3D_sample_handle(hSample);
        return Rms(kOut, 2400, 2400, 2, 0) + Rms(kOut, 2400, 2400, 2, 1);
    };
    const double dNear = kLoudness(2.0f, 2.0f, 100.0f);
    EXPECT_GT(dNear, 0.05);
    EXPECT_NEAR(kLoudness(1.0f, 2.0f, 100.0f), dNear, dNear * 0.01);   // inside the minimum: full
    // Gain is the minimum over the distance: 2 / 4 gives half and 2 / 8 a quarter. At 101, past
    // the maximum of 100, the output has to be exactly zero, not the 0.02 the formula would give.
    EXPECT_NEAR(kLoudness(4.0f, 2.0f, 100.0f), dNear / 2.0, dNear * 0.01);
    EXPECT_NEAR(kLoudness(8.0f, 2.0f, 100.0f), dNear / 4.0, dNear * 0.01);
    EXPECT_EQ(kLoudness(101.0f, 2.0f, 100.0f), 0.0);
    float fMax = 0.0f;
    float fMin = 0.0f;
    H3DSAMPLE hSample = AIL_allocate_3D_sample_handle(m_hProvider);
    AIL_3D_sample_distances(hSample, &fMax, &fMin);
    EXPECT_EQ(fMax, 200.0f);
    EXPECT_EQ(fMin, 1.0f);
}

TEST_F(Sample3DTest, MovingTheListenerOutOfRangeSilencesTheSample)
{
    H3DSAMPLE hSample = MakeSample(std::vector<int16_t>(48000, 8000));
    AIL_set_3D_sample_distances(hSample, 10.0f, 1.0f);
    AIL_set_3D_position(hSample, 0.0f, 0.0f, 5.0f);
    AIL_start_3D_sample(hSample);
    EXPECT_GT(MaxAbs(Render(2400)), 0.0);
    // From -20 to the sample at 5 is 25, beyond its maximum of 10. The next 2400 frames are thrown
    // away because the gain may still be fading in them.
    AIL_set_3D_position(m_hListener, 0.0f, 0.0f, -20.0f);
    Render(2400);
    EXPECT_EQ(MaxAbs(Render(2400)), 0.0);
    // Being out of range silences the sample without stopping it.
    EXPECT_EQ(AIL_3D_sample_status(hSample), SMP_PLAYING);
}

TEST_F(Sample3DTest, StoppedSampleIsSilentAndCountsAsInactive)
{
    H3DSAMPLE hSample = MakeSample(std::vector<int16_t>(48000, 8000));
    AIL_set_3D_position(hSample, 0.0f, 0.0f, 1.0f);
    AIL_start_3D_sample(hSample);
    EXPECT_EQ(AIL_active_3D_sample_count(m_hProvider), 1);
    EXPECT_GT(MaxAbs(Render(1000)), 0.0);
    AIL_stop_3D_sample(hSample);
    EXPECT_EQ(AIL_3D_sample_status(hSample), SMP_STOPPED);
    // A stopped sample keeps its handle but drops out of the active count. The render that follows
    // allows no settling time: silence has to begin at once.
    EXPECT_EQ(AIL_active_3D_sample_count(m_hProvider), 0);
    EXPECT_EQ(MaxAbs(Render(2000)), 0.0);
    AIL_resume_3D_sample(hSample);
    EXPECT_EQ(AIL_3D_sample_status(hSample), SMP_PLAYING);
}

TEST_F(Sample3DTest, OffsetsLoopsAndEnd)
{
    H3DSAMPLE hSample = MakeSample(MakeRamp(1000, 1));
    // Offsets are bytes, two per mono frame: 500 frames are 1000 bytes, and 100 rendered frames
    // move the offset to 600 * 2 = 1200.
    AIL_set_3D_sample_offset(hSample, 500 * 2);
    EXPECT_EQ(AIL_3D_sample_offset(hSample), 1000u);
    AIL_set_3D_sample_loop_count(hSample, 2);
    EXPECT_EQ(AIL_3D_sample_loop_count(hSample), 2);
    AIL_start_3D_sample(hSample);
    Render(100);
    EXPECT_EQ(AIL_3D_sample_offset(hSample), 600u * 2u);
    // Rest of the first pass (400) and the whole second pass (1000), then done.
    Render(1399);
    // 1399 of the 1400 frames are rendered, so one is left and the sample still plays; the next
    // two frames run over the end.
    EXPECT_EQ(AIL_3D_sample_status(hSample), SMP_PLAYING);
    Render(2);
    EXPECT_EQ(AIL_3D_sample_status(hSample), SMP_DONE);
    EXPECT_EQ(MaxAbs(Render(500)), 0.0);
}

TEST_F(Sample3DTest, VolumeRateAndParametersAreKept)
{
    H3DSAMPLE hSample = MakeSample(std::vector<int16_t>(4800, 8000));
    EXPECT_EQ(AIL_3D_sample_volume(hSample), 1.0f);
    // Volume is limited to 1, as obstruction is further down, where 1.5 reads back as 1.
    AIL_set_3D_sample_volume(hSample, 2.0f);
    EXPECT_EQ(AIL_3D_sample_volume(hSample), 1.0f);
    AIL_set_3D_sample_volume(hSample, 0.0f);
    AIL_set_3D_position(hSample, 0.0f, 0.0f, 1.0f);
    AIL_start_3D_sample(hSample);
    EXPECT_EQ(MaxAbs(Render(1000)), 0.0);

    EXPECT_EQ(AIL_3D_sample_playback_rate(hSample), kRate);
    AIL_set_3D_sample_playback_rate(hSample, 24000);
    int32_t iRate = 0;
    EXPECT_EQ(AIL_3D_sample_attribute(hSample, "Playback rate", &iRate), 1);
    EXPECT_EQ(iRate, 24000);

    AIL_set_3D_sample_cone(hSample, 90.0f, 180.0f, 0.25f);
    float afCone[3] = {};
    AIL_3D_sample_cone(hSample, &afCone[0], &afCone[1], &afCone[2]);
    EXPECT_EQ(afCone[0], 90.0f);
    EXPECT_EQ(afCone[1], 180.0f);
    EXPECT_EQ(afCone[2], 0.25f);
    AIL_set_3D_sample_effects_level(hSample, 0.5f);
    AIL_set_3D_sample_occlusion(hSample, 0.25f);
    AIL_set_3D_sample_obstruction(hSample, 1.5f);
    EXPECT_EQ(AIL_3D_sample_effects_level(hSample), 0.5f);
    EXPECT_EQ(AIL_3D_sample_occlusion(hSample), 0.25f);
    EXPECT_EQ(AIL_3D_sample_obstruction(hSample), 1.0f);
    const int32_t iValue = 0;
    // A preference name the library doesn't know is turned down with 0.
    EXPECT_EQ(AIL_set_3D_sample_preference(hSample, "Anything", &iValue), 0);
}

TEST_F(Sample3DTest, ConeQuietsASampleFacingAway)
{
    auto kLoudness = [&](float fFrontZ) {
        H3DSAMPLE hSample = MakeSample(std::vector<int16_t>(48000, 8000));
        // The cone is 30 degrees inside and 60 outside, with volume 0 beyond that. The listener
        // lies towards -z from the sample, so a front of -1 is 0 degrees off the axis and a front
        // of 1 is 180.
        AIL_set_3D_sample_cone(hSample, 30.0f, 60.0f, 0.0f);
        AIL_set_3D_position(hSample, 0.0f, 0.0f, 2.0f);
        AIL_set_3D_orientation(hSample, 0.0f, 0.0f, fFrontZ, 0.0f, 1.0f, 0.0f);
        AIL_start_3D_sample(hSample);
        const std::vector<float> kOut = Render(4800);
        AIL_release_3D_sample_handle(hSample);
        return Rms(kOut, 2400, 2400, 2, 0);
    };
    // Facing the listener (towards -z) it is heard; facing away, outside the outer cone, not.
    EXPECT_GT(kLoudness(-1.0f), 0.01);
    EXPECT_LT(kLoudness(1.0f), 1e-4);
}

TEST_F(Sample3DTest, OcclusionMufflesHighFrequencies)
{
    auto kLoudness = [&](float fOcclusion) {
        // At 48000 frames a second an 8000 Hz tone has 6 frames per wave, so the 2400 measured
        // frames hold 400 whole waves and the phase doesn't affect the loudness.
        H3DSAMPLE hSample = MakeSample(MakeSine(48000, 8000.0));
        AIL_set_3D_position(hSample, 0.0f, 0.0f, 1.0f);
        AIL_set_3D_sample_occlusion(hSample, fOcclusion);
        AIL_start_3D_sample(hSample);
        const std::vector<float> kOut = Render(4800);
        AIL_release_3D_sample_handle(hSample);
        return Rms(kOut, 2400, 2400, 2, 0);
    };
    const double dClear = kLoudness(0.0f);
    EXPECT_GT(dClear, 0.01);
    EXPECT_LT(kLoudness(0.9f), dClear * 0.5);
}

TEST_F(Sample3DTest, EffectsLevelFeedsTheRoomsReverberation)
{
    auto kTail = [&](float fLevel) {
        H3DSAMPLE hSample = MakeSample(MakeSine(2400, 440.0));
        AIL_set_3D_position(hSample, 0.0f, 0.0f, 1.0f);
        AIL_set_3D_sample_effects_level(hSample, fLevel);
        AIL_start_3D_sample(hSample);
        const std::vector<float> kOut = Render(9600);
        AIL_release_3D_sample_handle(hSample);
        Render(48000); // let the tail die away
        // The tone lasts 2400 frames and index 2 * 4800 is frame 4800, so whatever is heard from
        // there on is reverberation.
        return MaxAbs(kOut, 2 * 4800);
    };
    AIL_set_3D_room_type(m_hProvider, 8); // cave
    // The room is the same for both runs; at level 0 nothing may reach the reverberation, so the
    // tail is exactly zero.
    EXPECT_EQ(kTail(0.0f), 0.0);
    EXPECT_GT(kTail(1.0f), 1e-4);
}

TEST_F(Sample3DTest, SamplesNeedAnOpenProviderAndABlock)
{
    const std::vector<uint8_t> kBytes = MakeWaveBytes(MakeRamp(100, 1), 1, kRate);
    H3DSAMPLE hSample = AIL_allocate_3D_sample_handle(m_hProvider);
    // The bytes are a valid WAVE image, but they lie in a vector and not in a block from
    // AIL_mem_alloc_lock, so the call returns 0.
    EXPECT_EQ(AIL_set_3D_sample_file(hSample, kBytes.data()), 0);
    AIL_close_3D_provider(m_hProvider);
    // After the provider is closed the old handle can still be passed in; its status reads 0, and
    // new samples are refused.
    EXPECT_EQ(AIL_3D_sample_status(hSample), 0u);
    EXPECT_EQ(AIL_allocate_3D_sample_handle(m_hProvider), nullptr);
}
}  // namespace

// Streams on a loopback driver: exact output across the refills, loops, pause, positions and
// file names.
#include "platform/audio/tests/AudioTestSupport.h"

using namespace miles;
using namespace audiotest;

namespace
{
// Plays WAVE files from a temporary folder through streams on a loopback driver and compares the
// output with the samples written. OpenWave writes the file and opens it; the test then starts the
// stream and pulls frames with Render, which also moves the stream's position. Output is
// interleaved stereo even for a mono file, so frame f lies at 2f and 2f + 1.
class StreamTest : public LoopbackFixture
{
protected:
    // The same file name is used each time, so a stream still open from an earlier call should be
    // closed before the file is written again. A failed open is reported here and the null handle
    // is passed on.
    HSTREAM OpenWave(const std::vector<int16_t>& kSamples, uint16_t usChannels)
    {
        const std::string kPath = m_kFolder.File("stream.wav");
        WriteBytes(kPath, MakeWaveBytes(kSamples, usChannels, kRate));
        HSTREAM hStream = AIL_open_stream(m_hDriver, kPath.c_str(), 0);
        EXPECT_NE(hStream, nullptr) << AIL_last_error();
        return hStream;
    }
    TempFolder m_kFolder;
};

TEST_F(StreamTest, PlaysTheWholeFileExactlyAcrossRefills)
{
    // Longer than the four queued pieces, so the queue is refilled while it plays.
    const std::vector<int16_t> kSound = MakeRamp(50000, 2, 3);
    HSTREAM hStream = OpenWave(kSound, 2);
    EXPECT_EQ(AIL_stream_status(hStream), SMP_DONE);
    AIL_start_stream(hStream);
    EXPECT_EQ(AIL_stream_status(hStream), SMP_PLAYING);
    // 2000 frames more than the file has, to cover the silence after its end. An error at the seam
    // between two pieces would show as a wrong value in the loop below.
    const std::vector<float> kOut = Render(52000);
    for (size_t i = 0; i < kSound.size(); ++i)
        ASSERT_EQ(kOut[i], ToFloat(kSound[i])) << "sample " << i;
    EXPECT_EQ(MaxAbs(kOut, kSound.size()), 0.0);
    EXPECT_EQ(AIL_stream_status(hStream), SMP_DONE);
}

TEST_F(StreamTest, LoopCountRepeatsTheFile)
{
    const std::vector<int16_t> kSound = MakeRamp(10000, 1, 5);
    for (int32_t iLoops : {2, 0})
    {
        HSTREAM hStream = OpenWave(kSound, 1);
        AIL_set_stream_loop_count(hStream, iLoops);
        EXPECT_EQ(AIL_stream_loop_count(hStream), iLoops);
        AIL_start_stream(hStream);
        const std::vector<float> kOut = Render(35000);
        // The file has 10000 frames. Two loops are heard for 20000 frames, followed by 15000
        // silent ones; a count of 0 goes on through all 35000, which is three and a half passes.
        const uint32_t uiHeard = iLoops == 0 ? 35000 : 20000;
        for (uint32_t f = 0; f < 35000; ++f)
        {
            // Frame 12345 lies in the second pass and must equal frame 2345 of the file.
            const float fExpected = f < uiHeard ? ToFloat(kSound[f % 10000]) : 0.0f;
            ASSERT_EQ(kOut[2 * f], fExpected) << "loops " << iLoops << " frame " << f;
            ASSERT_EQ(kOut[2 * f + 1], fExpected);
        }
        EXPECT_EQ(AIL_stream_status(hStream), iLoops == 0 ? SMP_PLAYING : SMP_DONE);
        // Closed before the next round, which writes the same file anew and opens it again.
        AIL_close_stream(hStream);
    }
}

TEST_F(StreamTest, PausedStreamIsSilentAndContinues)
{
    const std::vector<int16_t> kSound = MakeRamp(20000, 2);
    HSTREAM hStream = OpenWave(kSound, 2);
    AIL_start_stream(hStream);
    Render(1000);
    AIL_pause_stream(hStream, 1);
    // A paused stream reports the same state as a stopped one.
    EXPECT_EQ(AIL_stream_status(hStream), SMP_STOPPED);
    EXPECT_EQ(MaxAbs(Render(3000)), 0.0);
    AIL_pause_stream(hStream, 0);
    EXPECT_EQ(AIL_stream_status(hStream), SMP_PLAYING);
    const std::vector<float> kOut = Render(10);
    // 1000 frames were heard before the pause, so index 2000 comes next; the 3000 silent frames do
    // not count.
    EXPECT_EQ(kOut[0], ToFloat(kSound[2000]));
}

TEST_F(StreamTest, PositionsInBytesAndMilliseconds)
{
    const std::vector<int16_t> kSound = MakeRamp(96000, 2, 1);
    HSTREAM hStream = OpenWave(kSound, 2);
    int32_t iTotal = 0;
    int32_t iCurrent = -1;
    AIL_stream_ms_position(hStream, &iTotal, &iCurrent);
    // 96000 frames at 48000 a second are 2000 ms.
    EXPECT_EQ(iTotal, 2000);
    EXPECT_EQ(iCurrent, 0);
    // A start position set before playing.
    AIL_set_stream_position(hStream, 1000 * 4);
    EXPECT_EQ(AIL_stream_position(hStream), 4000u);
    AIL_start_stream(hStream);
    std::vector<float> kOut = Render(10);
    EXPECT_EQ(kOut[0], ToFloat(kSound[2000]));
    // The start position counts: 1000 frames skipped and 10 played make byte 4040.
    EXPECT_EQ(AIL_stream_position(hStream), 1010u * 4u);
    // Seeking while playing.
    AIL_set_stream_ms_position(hStream, 1500);
    AIL_stream_ms_position(hStream, nullptr, &iCurrent);
    EXPECT_EQ(iCurrent, 1500);
    kOut = Render(10);
    // 1500 ms is frame 72000. It has to come first after the seek, with nothing left over from the
    // old position.
    EXPECT_EQ(kOut[0], ToFloat(kSound[72000 * 2]));
}

TEST_F(StreamTest, LevelsAndRate)
{
    const std::vector<int16_t> kSound = MakeRamp(4800, 2);
    HSTREAM hStream = OpenWave(kSound, 2);
    AIL_set_stream_volume_levels(hStream, 0.5f, 0.5f);
    float fLeft = 0.0f;
    AIL_stream_volume_levels(hStream, &fLeft, nullptr);
    EXPECT_EQ(fLeft, 0.5f);
    EXPECT_EQ(AIL_stream_playback_rate(hStream), kRate);
    AIL_start_stream(hStream);
    const std::vector<float> kOut = Render(100);
    // Index 20 is the left value of frame 10, halved by the level.
    EXPECT_NEAR(kOut[20], 0.5f * ToFloat(kSound[20]), 1e-6f);
    AIL_set_stream_playback_rate(hStream, 2 * kRate);
    EXPECT_EQ(AIL_stream_playback_rate(hStream), 2 * kRate);
    // 4700 frames are left after the first 100. At double rate they last about 2350 output frames,
    // so 2400 reach the end.
    Render(2400);
    EXPECT_EQ(AIL_stream_status(hStream), SMP_DONE);
}

TEST_F(StreamTest, FileNamesGoThroughTheResolverAndMissingFilesFail)
{
    const std::string kPath = m_kFolder.File("music.wav");
    WriteBytes(kPath, MakeWaveBytes(MakeRamp(100, 2), 2, kRate));
    // Without a resolver this name does not lead to the file in the temporary folder.
    EXPECT_EQ(AIL_open_stream(m_hDriver, "Sound\\Music.WAV", 0), nullptr);
    // Only the one name is mapped and others pass unchanged, so the missing file below is really
    // looked for.
    SetFileNameResolver([&](const char* pcName) {
        return std::string(pcName) == "Sound\\Music.WAV" ? kPath : std::string(pcName);
    });
    EXPECT_NE(AIL_open_stream(m_hDriver, "Sound\\Music.WAV", 0), nullptr);
    EXPECT_EQ(AIL_open_stream(m_hDriver, m_kFolder.File("missing.wav").c_str(), 0), nullptr);
    EXPECT_EQ(AIL_open_stream(nullptr, kPath.c_str(), 0), nullptr);
}

TEST_F(StreamTest, ClosedStreamIsInert)
{
    HSTREAM hStream = OpenWave(MakeRamp(2000, 2), 2);
    AIL_start_stream(hStream);
    AIL_close_stream(hStream);
    EXPECT_EQ(AIL_stream_status(hStream), 0u);
    // Starting a closed stream must neither bring it back nor make a sound.
    AIL_start_stream(hStream);
    EXPECT_EQ(MaxAbs(Render(500)), 0.0);
}
}  // namespace

// Library start-up, driver, provider enumeration, speaker layouts, distance factor, rooms,
// attributes and the call trace.
#include "platform/audio/tests/AudioTestSupport.h"
#include "platform/audio/AudioDevice.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

using namespace miles;
using namespace audiotest;

namespace
{
// Checks what belongs to the library as a whole: start-up, the driver, the 3-D provider and its
// settings, the call trace and the real output devices. The order is to choose the output, call
// AIL_startup, open the driver with AIL_quick_startup, and only then open a provider. The plain
// tests go through these steps themselves, while ProviderTest gets a loopback driver from its
// fixture. The choice of output outlives a test, so tests that pick a loopback format switch back
// to the device at their end.
TEST(SoundLibraryTest, DriverNeedsStartupAndDigitalOutput)
{
    ASSERT_TRUE(UseLoopbackOutput(kRate, 2));
    EXPECT_EQ(AIL_quick_startup(1, 0, 0, 0, 0), 0);
    EXPECT_STRNE(AIL_last_error(), "");
    AIL_startup();
    EXPECT_EQ(AIL_quick_startup(0, 1, 0, 0, 0), 0);
    EXPECT_EQ(AIL_quick_startup(1, 0, 0, 0, 0), 1);
    HDIGDRIVER hFirst = nullptr;
    void* pvMidi = reinterpret_cast<void*>(1);
    AIL_quick_handles(&hFirst, &pvMidi, nullptr);
    EXPECT_NE(hFirst, nullptr);
    EXPECT_EQ(pvMidi, nullptr);
    // A second start keeps the open driver.
    EXPECT_EQ(AIL_quick_startup(1, 0, 0, 0, 0), 1);
    HDIGDRIVER hSecond = nullptr;
    AIL_quick_handles(&hSecond, nullptr, nullptr);
    EXPECT_EQ(hSecond, hFirst);
    AIL_quick_shutdown();
    AIL_quick_handles(&hSecond, nullptr, nullptr);
    EXPECT_EQ(hSecond, nullptr);
    AIL_shutdown();
    AIL_shutdown();
    UseDeviceOutput();
}

TEST(SoundLibraryTest, LoopbackFormatsAreChecked)
{
    // Three channels and a rate of 100 are refused; the third call shows that neither stereo nor
    // the usual rate is required.
    EXPECT_FALSE(UseLoopbackOutput(kRate, 3));
    EXPECT_FALSE(UseLoopbackOutput(100, 2));
    EXPECT_TRUE(UseLoopbackOutput(22050, 6));
    // The format accepted above would otherwise stay chosen for the tests that follow.
    UseDeviceOutput();
}

TEST(SoundLibraryTest, RedistFolderIsRemembered)
{
    AIL_set_redist_directory("first");
    // Setting a folder returns the one set before. The first call's result is not checked, since
    // it depends on what ran earlier in the process.
    EXPECT_STREQ(AIL_set_redist_directory("second"), "first");
}

class ProviderTest : public LoopbackFixture
{
};

TEST_F(ProviderTest, OneProviderIsEnumeratedAndOpensOnTheDriver)
{
    // The enumerator keeps the place between calls: the first call returns the provider and moves
    // it on, the second finds nothing more and returns 0.
    HPROENUM hEnum = HPROENUM_FIRST;
    HPROVIDER hProvider = nullptr;
    const char* pcName = nullptr;
    ASSERT_EQ(AIL_enumerate_3D_providers(&hEnum, &hProvider, &pcName), 1);
    EXPECT_STREQ(pcName, "Miles Fast 2D Positional Audio");
    EXPECT_NE(hProvider, nullptr);
    HPROVIDER hNext = nullptr;
    EXPECT_EQ(AIL_enumerate_3D_providers(&hEnum, &hNext, &pcName), 0);

    // A provider can be enumerated without being open; until it is opened, its speaker type reads
    // -1.
    EXPECT_EQ(AIL_3D_speaker_type(hProvider), -1);
    EXPECT_EQ(AIL_open_3D_provider(hProvider), M3D_NOERR);
    EXPECT_EQ(AIL_3D_speaker_type(hProvider), AIL_3D_2_SPEAKER);
    EXPECT_FLOAT_EQ(AIL_3D_distance_factor(hProvider), 1.0f);
    // Opening a provider that is already open is no error.
    EXPECT_EQ(AIL_open_3D_provider(hProvider), M3D_NOERR);
    AIL_close_3D_provider(hProvider);
    EXPECT_EQ(AIL_3D_speaker_type(hProvider), -1);

    // Without a driver the provider cannot open.
    AIL_waveOutClose(m_hDriver);
    EXPECT_EQ(AIL_open_3D_provider(hProvider), M3D_NOTINIT);
    // A null provider is reported as invalid even though the driver is missing too, so the
    // handle's own error comes first.
    EXPECT_EQ(AIL_open_3D_provider(nullptr), M3D_INVALID_PROVIDER);
}

TEST_F(ProviderTest, DistanceFactorRoomsAndAttributes)
{
    HPROVIDER hProvider = OpenProvider();
    AIL_set_3D_distance_factor(hProvider, 0.5f);
    EXPECT_FLOAT_EQ(AIL_3D_distance_factor(hProvider), 0.5f);
    // A factor of 0 is ignored and 0.5 stays.
    AIL_set_3D_distance_factor(hProvider, 0.0f);
    EXPECT_FLOAT_EQ(AIL_3D_distance_factor(hProvider), 0.5f);

    EXPECT_EQ(AIL_3D_room_type(hProvider), ENVIRONMENT_GENERIC);
    AIL_set_3D_room_type(hProvider, 8);
    EXPECT_EQ(AIL_3D_room_type(hProvider), 8);
    // ENVIRONMENT_COUNT is one past the last room and -1 lies below the first. Both are ignored,
    // so room 8 stays.
    AIL_set_3D_room_type(hProvider, ENVIRONMENT_COUNT);
    AIL_set_3D_room_type(hProvider, -1);
    EXPECT_EQ(AIL_3D_room_type(hProvider), 8);

    int32_t iVoices = 0;
    EXPECT_EQ(AIL_3D_provider_attribute(hProvider, "Maximum supported samples", &iVoices), 1);
    EXPECT_GT(iVoices, 0);
    EXPECT_EQ(AIL_3D_provider_attribute(hProvider, "No such thing", &iVoices), 0);
    const int32_t iValue = 1;
    EXPECT_EQ(AIL_set_3D_provider_preference(hProvider, "Anything", &iValue), 0);

    AIL_close_3D_provider(hProvider);
    // A closed provider has no room: it reads -1, not the room set last.
    EXPECT_EQ(AIL_3D_room_type(hProvider), -1);
}

TEST_F(ProviderTest, SpeakerLayoutsFollowTheOutputChannels)
{
    // abAccepted is indexed by speaker type. With 4 channels, for example, types 0 and 3 are taken
    // while 1, 2, 4 and 5 are refused.
    struct Case
    {
        int32_t iChannels;
        bool abAccepted[6];
    };
    const Case akCases[] = {
        {1, {true, false, false, false, false, false}},
        {2, {true, true, false, false, false, false}},
        {4, {true, false, false, true, false, false}},
        {6, {true, false, false, true, true, false}},
        {8, {true, false, false, true, true, true}},
    };
    for (const Case& kCase : akCases)
    {
        // The library is started anew for each case, because the number of output channels is
        // chosen at the start.
        AIL_shutdown();
        StartLibrary(kCase.iChannels);
        HPROVIDER hProvider = OpenProvider();
        for (int32_t iType = 0; iType < 6; ++iType)
        {
            // Goes back to a known type before each try. Otherwise a type left from the round
            // before could hide what a refused call does.
            AIL_set_3D_speaker_type(hProvider, AIL_3D_2_SPEAKER);
            AIL_set_3D_speaker_type(hProvider, iType);
            EXPECT_EQ(AIL_3D_speaker_type(hProvider) == iType, kCase.abAccepted[iType])
                << kCase.iChannels << " channels, type " << iType;
        }
    }
}

TEST_F(ProviderTest, TraceReportsStateChanges)
{
    std::vector<std::string> kCalls;
    SetCallTrace([&](const std::string& kCall) { kCalls.push_back(kCall); });
    HPROVIDER hProvider = OpenProvider();
    AIL_set_3D_speaker_type(hProvider, 5);
    AIL_set_3D_distance_factor(hProvider, 2.0f);
    // The trace is removed before the last call, which therefore must not be recorded: three
    // entries, not four. It also must not outlive kCalls, which it holds by reference.
    SetCallTrace(nullptr);
    AIL_set_3D_speaker_type(hProvider, 1);
    ASSERT_EQ(kCalls.size(), 3u);
    EXPECT_EQ(kCalls[0], "AIL_open_3D_provider");
    EXPECT_EQ(kCalls[1], "AIL_set_3D_speaker_type 5");
    EXPECT_EQ(kCalls[2], "AIL_set_3D_distance_factor 2");
}

TEST_F(ProviderTest, ShutdownClosesEverything)
{
    HPROVIDER hProvider = OpenProvider();
    H3DPOBJECT hListener = AIL_open_3D_listener(hProvider);
    ASSERT_NE(hListener, nullptr);
    AIL_shutdown();
    HDIGDRIVER hDriver = nullptr;
    AIL_quick_handles(&hDriver, nullptr, nullptr);
    EXPECT_EQ(hDriver, nullptr);
    HPROENUM hEnum = HPROENUM_FIRST;
    EXPECT_EQ(AIL_enumerate_3D_providers(&hEnum, &hProvider, nullptr), 0);
    // Starts at 1 so that the 0 read from the dead listener proves that the call wrote it. The two
    // null outputs are allowed.
    float fX = 1.0f;
    AIL_3D_position(hListener, &fX, nullptr, nullptr);
    EXPECT_EQ(fX, 0.0f);
}
}  // namespace

namespace
{
// The system's output device: where the machine has none the driver fails cleanly; where it has
// one, streams and looping samples are served by the driver's thread and shut-down joins it.
TEST(SoundLibraryTest, SystemDeviceServesFromItsThreadOrFailsCleanly)
{
    UseDeviceOutput();
    AIL_startup();
    // On a machine without a sound device the driver does not open. The test then checks for an
    // error text and no driver, shuts the library down and ends there.
    if (AIL_quick_startup(1, 0, 0, 0, 0) == 0)
    {
        EXPECT_STRNE(AIL_last_error(), "");
        HDIGDRIVER hNone = nullptr;
        AIL_quick_handles(&hNone, nullptr, nullptr);
        EXPECT_EQ(hNone, nullptr);
        AIL_shutdown();
        return;
    }
    HDIGDRIVER hDriver = nullptr;
    AIL_quick_handles(&hDriver, nullptr, nullptr);
    std::vector<float> kOut(64);
    EXPECT_FALSE(RenderLoopback(hDriver, kOut.data(), 16)); // not a loopback driver
    // A short sound looped many times only plays through when the thread tops its queue up.
    void* pvImage = ToBlock(MakeWaveBytes(std::vector<int16_t>(480, 100), 1, kRate));
    HSAMPLE hSample = AIL_allocate_file_sample(hDriver, pvImage, 0);
    ASSERT_NE(hSample, nullptr);
    // Level 0 keeps the test inaudible, while the sample still has to play through all its loops.
    AIL_set_sample_volume_levels(hSample, 0.0f, 0.0f);
    // 480 frames at 48000 a second are 10 ms, and 40 passes of them make the 0.4 s.
    AIL_set_sample_loop_count(hSample, 40); // 0.4 s
    AIL_start_sample(hSample);
    // No Render call drives this output, so the test waits in real time. The limit of 10 s turns a
    // stalled thread into a failure instead of a hang.
    const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (AIL_sample_status(hSample) == SMP_PLAYING && std::chrono::steady_clock::now() < kDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(AIL_sample_status(hSample), SMP_DONE);
    // Shut-down comes first, so the driver's thread has ended before the image is freed.
    AIL_shutdown();
    AIL_mem_free_lock(pvImage);
}
}  // namespace

namespace
{
// Asked for no sound output, the default device is OpenAL's silent one: no sound system is
// probed (no ALSA device opened, no errors printed about a missing card; on a machine without a
// sound card the device would not open at all), and it still opens.
TEST(SoundLibraryTest, TheDummyAudioDriverOpensTheSilentDevice)
{
    const char* pcDriver = std::getenv("SDL_AUDIODRIVER");
    // The null check has to come first, because a std::string must not be built from a null
    // pointer. GTEST_SKIP also leaves the test here, so no real device is opened.
    if (pcDriver == nullptr || std::string(pcDriver) != "dummy")
        GTEST_SKIP() << "run with SDL_AUDIODRIVER=dummy (as CTest does)";
    std::unique_ptr<AudioDevice> spDevice = AudioDevice::OpenDefault();
    ASSERT_NE(spDevice, nullptr);
    EXPECT_FALSE(spDevice->IsLoopback());
    // With this value OpenAL Soft uses only its null backend, which takes sound and plays nothing.
    // It is read after the device has been opened.
    EXPECT_STREQ(std::getenv("ALSOFT_DRIVERS"), "null");
}
}  // namespace

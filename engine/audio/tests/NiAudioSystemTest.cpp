// The engine audio system: library start-up and shut-down, the singleton and its loaders,
// providers, speaker layouts, units per meter, rooms and the source registry.
#include "NiAudioTestSupport.h"

namespace
{
// Walks the audio library through its whole life: registered, started with the engine, used by
// class name and ended. The library list is process-wide, so the test begins by resetting it and
// does not depend on the tests run before.
TEST(NiAudioLibraryTest, LoadersAndSingletonLiveBetweenStartAndEnd)
{
    // The engine's library list as a fresh program has it, whatever earlier tests of this run did.
    ResetEngineLibrariesForTests();
    // Registration only enters the pair of functions in the engine's list. The singleton still
    // does not exist until a start-up runs them.
    ASSERT_TRUE(RegisterLibraryInitShutdown(&RegisterAudioLoaders, &UnregisterAudioLoaders));
    UnregisterAudioLoaders(); // without a start-up: nothing
    EXPECT_EQ(NiAudioSystem::GetAudioSystem(), nullptr);
    EXPECT_GE(NiAudioLibrary::GetConstructionCount(), 1u);

    // The engine's start-up runs the audio library's start-up after the core library's.
    AudioLoaderScope kScope;
    // The scope must be the one that started the libraries, otherwise the checks below would look
    // at a system set up elsewhere.
    ASSERT_TRUE(kScope.IsOwner());
    NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem();
    ASSERT_NE(pkSystem, nullptr);
    EXPECT_TRUE(IsExactKindOf(&NiMilesAudioSystem::ms_kTypeRecord, pkSystem));
    EXPECT_TRUE(IsExactKindOf(&NiMilesListener::ms_kTypeRecord, pkSystem->GetListener()));
    RegisterAudioLoaders(); // once only
    // The same pointer shows that the repeated call did not replace the system, which would leave
    // the earlier pointer dangling.
    EXPECT_EQ(NiAudioSystem::GetAudioSystem(), pkSystem);

    // Both system names give the singleton, both listener names its listener.
    EXPECT_EQ(NiObjectStream::CreateObjectByClassName("NiAudioSystem"), pkSystem);
    EXPECT_EQ(NiObjectStream::CreateObjectByClassName("NiMilesAudioSystem"), pkSystem);
    EXPECT_EQ(NiObjectStream::CreateObjectByClassName("NiAudioListener"), pkSystem->GetListener());
    EXPECT_EQ(NiObjectStream::CreateObjectByClassName("NiMilesListener"), pkSystem->GetListener());
    EXPECT_EQ(NiObjectStream::CreateObjectByClassName("NiAudioSource"), nullptr);
    // Unlike the system and listener, a source is a new object on each call, so the result is held
    // by a reference that destroys it when cleared.
    NiRefPtr<NiObject> spSource = NiObjectStream::CreateObjectByClassName("NiMilesSource");
    ASSERT_TRUE(IsExactKindOf(&NiMilesSource::ms_kTypeRecord, spSource.get()));
    EXPECT_EQ(static_cast<NiMilesSource*>(spSource.get())->GetType(), NiAudioSource::TYPE_POSITIONED);
    // Creation by class name registers the source just as CreateSource does.
    EXPECT_EQ(pkSystem->GetSourceCount(), 1u);
    spSource = nullptr;
    EXPECT_EQ(pkSystem->GetSourceCount(), 0u);

    UnregisterAudioLoaders();
    EXPECT_EQ(NiAudioSystem::GetAudioSystem(), nullptr);
    // All six names must be gone. A loader left behind could still be found by a stream after the
    // system has been destroyed.
    for (const char* pcName : {"NiAudioListener", "NiAudioSource", "NiAudioSystem", "NiMilesListener",
             "NiMilesSource", "NiMilesAudioSystem"})
        EXPECT_EQ(NiObjectStream::GetLoader(pcName), nullptr) << pcName;
}

// Adds nothing to the shared fixture, which starts stereo output with an open provider. Tests that
// need mono output or a closed provider call TearDown and then StartAudio again, and must fetch
// their pointers after that.
class NiAudioSystemTest : public AudioEngineTest
{
};

// Follows the provider list and the digital driver through start-up, a second start-up and
// shut-down.
TEST_F(NiAudioSystemTest, StartupListsTheProviderClosedAndShutdownEndsTheLibrary)
{
    EXPECT_NE(m_pkSystem->GetDigitalDriver(), nullptr);
    NiPosition kPos;
    Miles3DProviderEntry* pkProvider = m_pkSystem->GetFirstProvider(kPos);
    ASSERT_NE(pkProvider, nullptr);
    EXPECT_STREQ(pkProvider->GetName(), "Miles Fast 2D Positional Audio");
    // The position was set by GetFirstProvider and is moved on by each further call. Null here
    // means the list has exactly one entry.
    EXPECT_EQ(m_pkSystem->GetNextProvider(kPos), nullptr);
    // Opened by the listener's start-up.
    EXPECT_TRUE(pkProvider->IsOpen());
    EXPECT_NE(m_pkListener->GetHandle(), nullptr);
    EXPECT_EQ(pkProvider->ActiveSampleCount(), 0);

    // A second start-up lists the providers afresh.
    ASSERT_TRUE(m_pkSystem->Startup("miles"));
    EXPECT_NE(m_pkSystem->GetFirstProvider(kPos), nullptr);
    EXPECT_EQ(m_pkSystem->GetNextProvider(kPos), nullptr);
    // A new start-up also forgets the current provider, so a caller has to choose one again. The
    // entry fetched earlier is not used beyond this point.
    EXPECT_EQ(m_pkSystem->GetCurrentProvider(), nullptr);

    m_pkSystem->Shutdown();
    EXPECT_EQ(m_pkSystem->GetDigitalDriver(), nullptr);
    EXPECT_EQ(m_pkSystem->GetFirstProvider(kPos), nullptr);
    EXPECT_EQ(m_pkListener->GetHandle(), nullptr);
    miles::HDIGDRIVER hDriver = nullptr;
    // Asks the library itself, because the system's own null pointer would not prove that the
    // driver was closed.
    miles::AIL_quick_handles(&hDriver, nullptr, nullptr);
    EXPECT_EQ(hDriver, nullptr);
}

// Without a provider the setters answer false and the getter -1. A layout the output cannot take
// is refused and leaves the former one in force.
TEST_F(NiAudioSystemTest, SpeakerLayoutsOnTheCurrentProvider)
{
    EXPECT_FALSE(m_pkSystem->SetProviderSpeakerType(nullptr, 0));
    EXPECT_FALSE(m_pkSystem->SetBestProviderSpeakerType(nullptr));
    EXPECT_EQ(m_pkSystem->GetProviderSpeakerType(nullptr), -1);
    EXPECT_EQ(m_pkSystem->GetSpeakerType(), miles::AIL_3D_2_SPEAKER);
    EXPECT_TRUE(m_pkSystem->SetSpeakerType(miles::AIL_3D_HEADPHONE));
    EXPECT_EQ(m_pkSystem->GetSpeakerType(), miles::AIL_3D_HEADPHONE);
    EXPECT_FALSE(m_pkSystem->SetSpeakerType(miles::AIL_3D_51_SPEAKER));
    EXPECT_EQ(m_pkSystem->GetSpeakerType(), miles::AIL_3D_HEADPHONE);

    // Stereo output: the best layout is headphones, found after 7.1, 5.1, 4 and surround.
    std::vector<std::string> kCalls;
    // The trace records the order of attempts, which the final layout alone would not show. The
    // search for the prefix at position 0 keeps only calls that set a speaker type.
    miles::SetCallTrace([&](const std::string& kCall) {
        if (kCall.rfind("AIL_set_3D_speaker_type", 0) == 0)
            kCalls.push_back(kCall);
    });
    EXPECT_TRUE(m_pkSystem->SetBestSpeakerType());
    // The search goes down from 5 and ends at the first layout the library accepts, so 0 is never
    // tried here.
    EXPECT_EQ(kCalls, (std::vector<std::string>{"AIL_set_3D_speaker_type 5", "AIL_set_3D_speaker_type 4",
                          "AIL_set_3D_speaker_type 3", "AIL_set_3D_speaker_type 2", "AIL_set_3D_speaker_type 1"}));
}

// With one output channel the headphone layout is refused as well, and the search runs down to its
// last candidate, 0.
TEST_F(NiAudioSystemTest, BestLayoutOnAProviderThatTakesOnlyTwoSpeakersTriesEveryOtherFirst)
{
    TearDown();
    StartAudio(1);
    std::vector<std::string> kCalls;
    miles::SetCallTrace([&](const std::string& kCall) {
        // Layout numbers have one digit, so the last character of the call text is enough.
        if (kCall.rfind("AIL_set_3D_speaker_type", 0) == 0)
            kCalls.push_back(kCall.substr(kCall.size() - 1));
    });
    EXPECT_TRUE(m_pkSystem->SetBestSpeakerType());
    EXPECT_EQ(kCalls, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(m_pkSystem->GetSpeakerType(), miles::AIL_3D_2_SPEAKER);
}

// Having a current provider is not enough: the layout calls also need it open. The room calls are
// then tried with no current provider at all.
TEST_F(NiAudioSystemTest, SpeakerOperationsNeedAnOpenCurrentProvider)
{
    TearDown();
    StartAudio(2, false);
    Miles3DProviderEntry* pkProvider = m_pkSystem->GetCurrentProvider();
    ASSERT_FALSE(pkProvider->IsOpen());
    EXPECT_FALSE(m_pkSystem->SetSpeakerType(0));
    EXPECT_FALSE(m_pkSystem->SetBestSpeakerType());
    m_pkSystem->SetCurrentProvider(nullptr);
    EXPECT_FALSE(m_pkSystem->SetRoomType(1));
    EXPECT_EQ(m_pkSystem->GetRoomType(), -1);
}

// The system stores the units at once but passes them only to providers that are open at that
// moment.
TEST_F(NiAudioSystemTest, UnitsPerMeterReachOpenProvidersOnly)
{
    TearDown();
    StartAudio(2, false);
    Miles3DProviderEntry* pkProvider = m_pkSystem->GetCurrentProvider();
    EXPECT_FALSE(m_pkSystem->SetUnitsPerMeter(0.0f));
    EXPECT_FALSE(m_pkSystem->SetUnitsPerMeter(-2.0f));
    // NaN is neither above nor below zero, so it needs its own case beside zero and the negative
    // value.
    EXPECT_FALSE(m_pkSystem->SetUnitsPerMeter(std::nanf("")));
    EXPECT_EQ(m_pkSystem->GetUnitsPerMeter(), 1.0f);

    // Set while the provider is closed: an opened provider keeps the library's own factor.
    EXPECT_TRUE(m_pkSystem->SetUnitsPerMeter(4.0f));
    ASSERT_TRUE(pkProvider->Open());
    EXPECT_EQ(miles::AIL_3D_distance_factor(pkProvider->GetHandle()), 1.0f);
    // Setting an equal value is not a wasted call: it is what carries the factor to the provider
    // opened since. A shortcut for unchanged values would break this.
    EXPECT_TRUE(m_pkSystem->SetUnitsPerMeter(4.0f));
    // The library wants meters per unit, the inverse of the stored value: 1 / 4 = 0.25.
    EXPECT_EQ(miles::AIL_3D_distance_factor(pkProvider->GetHandle()), 0.25f);
    EXPECT_EQ(m_pkSystem->GetUnitsPerMeter(), 4.0f);
}

// Collects the smaller provider calls. Those given a null provider answer false or -1.
TEST_F(NiAudioSystemTest, RoomsCapabilityErrorsAndWindowHandle)
{
    Miles3DProviderEntry* pkProvider = m_pkSystem->GetCurrentProvider();
    EXPECT_TRUE(m_pkSystem->ProviderSupportsRooms(pkProvider));
    EXPECT_FALSE(m_pkSystem->ProviderSupportsRooms(nullptr));
    EXPECT_TRUE(m_pkSystem->SetRoomType(8));
    EXPECT_EQ(m_pkSystem->GetRoomType(), 8);
    EXPECT_EQ(m_pkSystem->GetProviderRoomType(nullptr), -1);
    EXPECT_FALSE(m_pkSystem->QueryCapability());
    int32_t iVoices = 0;
    // The answer is written through the pointer, and iVoices starts at 0 so that the next check
    // shows it was filled in.
    EXPECT_TRUE(m_pkSystem->GetProviderAttribute(pkProvider, "Maximum supported samples", &iVoices));
    EXPECT_GT(iVoices, 0);
    EXPECT_FALSE(m_pkSystem->GetProviderAttribute(nullptr, "Maximum supported samples", &iVoices));
    EXPECT_FALSE(m_pkSystem->SetProviderPreference(pkProvider, "Anything", &iVoices));
    // The refused preference just above leaves an error text, which is why this check has to
    // follow it.
    EXPECT_STRNE(m_pkSystem->GetLastError(), "");
    m_pkSystem->SetWindowHandle(0x1234);
    EXPECT_EQ(m_pkSystem->GetWindowHandle(), 0x1234u);
}

// The registry lists sources without owning them: they enter on construction and leave on
// destruction, whether or not they are loaded.
TEST_F(NiAudioSystemTest, RegistryHoldsEverySourceFromConstructionToDestruction)
{
    NiRefPtr<NiAudioSource> spA = m_pkSystem->CreateSource(0);
    NiRefPtr<NiAudioSource> spB = m_pkSystem->CreateSource(1);
    ASSERT_EQ(m_pkSystem->GetSourceCount(), 2u);
    NiPosition kPos;
    // Sources are walked in the order in which they were created.
    EXPECT_EQ(m_pkSystem->GetFirstSource(kPos), spA.get());
    EXPECT_EQ(m_pkSystem->GetNextSource(kPos), spB.get());
    EXPECT_EQ(m_pkSystem->GetNextSource(kPos), nullptr);

    // Removal only happens while a source is being destroyed.
    m_pkSystem->RemoveSource(spA.get());
    // A call from outside on a live source is ignored, so a source cannot drop out of the updates
    // while it exists.
    EXPECT_EQ(m_pkSystem->GetSourceCount(), 2u);

    // Sources neither loaded nor held by anything else are still updated: their fades run.
    spA->SetGain(1.0f);
    // The fade runs from gain 1 at 10 s to 0 at 12 s. At 11 s half of it has passed, which gives
    // 0.5.
    spA->SetFade(0.0f, 10.0f, 2.0f);
    m_pkSystem->UpdateAllSources(11.0f);
    EXPECT_FLOAT_EQ(spA->GetGain(), 0.5f);
    // 12.5 s is past the end of the fade, so the gain stops at the target instead of going below
    // it, and the start time returns to -1.
    m_pkSystem->Update(12.5f, true);
    EXPECT_FLOAT_EQ(spA->GetGain(), 0.0f);
    EXPECT_EQ(spA->GetFadeStartTime(), -1.0f);

    spA = nullptr;
    EXPECT_EQ(m_pkSystem->GetSourceCount(), 1u);
    EXPECT_EQ(m_pkSystem->GetFirstSource(kPos), spB.get());
    m_pkSystem->Shutdown();
    // Shut-down empties the registry even though spB is still alive.
    EXPECT_EQ(m_pkSystem->GetSourceCount(), 0u);
    spB = nullptr; // leaves a registry it is no longer in
}

// Two plain sources of one file are started and stopped together through the registry.
TEST_F(NiAudioSystemTest, PlayAndStopAllSources)
{
    const std::string kPath = WriteWave("all.wav", audiotest::MakeRamp(20000, 2), 2);
    NiRefPtr<NiMilesSource> spA = LoadedSource(1, kPath);
    NiRefPtr<NiMilesSource> spB = LoadedSource(1, kPath);
    m_pkSystem->PlayAllSources();
    EXPECT_EQ(spA->GetStatus(), NiAudioSource::PLAYING);
    EXPECT_EQ(spB->GetStatus(), NiAudioSource::PLAYING);
    // Checked before stopping, so that the silence at the end cannot come from sources that never
    // sounded.
    EXPECT_GT(audiotest::MaxAbs(Render(100)), 0.0);
    m_pkSystem->StopAllSources();
    // Stopping also gives the library handle back, so a later Play has to get a new one.
    EXPECT_EQ(spA->GetLibraryHandle(), nullptr);
    EXPECT_EQ(spB->GetLibraryHandle(), nullptr);
    EXPECT_EQ(audiotest::MaxAbs(Render(1000)), 0.0);
}
}  // namespace

// Takes one provider entry through closed, open and closed again, checking what each call answers
// in each state.
TEST_F(NiAudioSystemTest, AClosedProviderEntryIsNoLongerOpen)
{
    TearDown();
    StartAudio(2, false);
    Miles3DProviderEntry* pkProvider = m_pkSystem->GetCurrentProvider();
    ASSERT_NE(pkProvider, nullptr);
    // An entry that was never opened has nothing to close and answers false.
    EXPECT_FALSE(pkProvider->Close());
    ASSERT_TRUE(pkProvider->Open());
    EXPECT_TRUE(pkProvider->IsOpen());
    EXPECT_EQ(pkProvider->ActiveSampleCount(), 0);
    EXPECT_TRUE(pkProvider->Close());
    // Closing clears the flag with the handle, so neither a second close nor the destructor
    // reaches the library with handle 0.
    EXPECT_FALSE(pkProvider->IsOpen());
    EXPECT_EQ(pkProvider->GetHandle(), nullptr);
    EXPECT_FALSE(pkProvider->Close());
    EXPECT_EQ(pkProvider->ActiveSampleCount(), 0);
    // An entry that has been closed does not open a second time.
    EXPECT_FALSE(pkProvider->Open());
}

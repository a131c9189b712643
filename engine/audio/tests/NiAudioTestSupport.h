#pragma once
// Test support for the engine audio classes: the audio library started on a loopback driver of
// the sound layer, its provider chosen and the listener opened as the game does, sound files
// written into a temporary folder, rendering of what the driver mixes, and scene files built
// byte by byte, saved and loaded.
#include "engine/audio/Miles3DProviderEntry.h"
#include "engine/audio/NiAudioLibrary.h"
#include "engine/audio/NiMilesAudioSystem.h"
#include "engine/audio/NiMilesListener.h"
#include "engine/audio/NiMilesSource.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"

#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/tests/SceneFileBytes.h"
#include "platform/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The engine's start-up for the lifetime of the scope: the core library registers the node
// class, the audio library its own classes and the audio system.
using AudioLoaderScope = EngineStartupScope;

// Little-endian bytes of an object body.
using AudioFileBytes = SceneFileBytes;

// A scene file of versions from 10.0.1.0 on holding objects of one or more classes, each its own
// top-level object.
class AudioSceneFile : public SceneFileBuilder
{
public:
    explicit AudioSceneFile(uint32_t uiVersion) : SceneFileBuilder(uiVersion) {}

    // The NiObject, NiObjectNET and NiAVObject parts: a name, no extra data or controller, the
    // flags, an identity transform, no properties, no collision object.
    AudioFileBytes SceneObjectPart(const char* pcName, uint16_t usFlags) const
    {
        AudioFileBytes kBody = NetPart(pcName);
        kBody.U16(usFlags).Floats({0, 0, 0});
        kBody.Floats({1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f});
        kBody.F32(1.0f).U32(0).U32(NiObjectStream::kNullLinkId);
        return kBody;
    }
    // Appends an object as a top-level object of the file.
    void Add(const char* pcClass, const AudioFileBytes& kBody) { Top(SceneFileBuilder::Add(pcClass, kBody)); }
};

// The objects saved as the top-level objects of a scene file (empty on failure).
inline std::vector<unsigned char> AudioSceneSave(const std::vector<NiObject*>& kTopObjects)
{
    return SceneFileSave(kTopObjects);
}

// Loads the bytes into the stream; its first top-level object, or null on failure.
inline NiObject* AudioSceneLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kBytes)
{
    if (!SceneFileLoad(kStream, kBytes))
        return nullptr;
    return kStream.GetObjectCount() > 0 ? kStream.GetObjectAt(0) : nullptr;
}

class AudioEngineTest : public ::testing::Test
{
protected:
    static constexpr int32_t kRate = audiotest::kRate;

    // Starts the library with a loopback driver of the channel count, then, as the game does:
    // the provider named like the fast 2-D positional one (else the first), units per meter 1,
    // the listener opened on it, direction (0, 1, 0) and up (0, 0, 1).
    void StartAudio(int32_t iChannels, bool bOpenListener = true)
    {
        ASSERT_TRUE(miles::UseLoopbackOutput(kRate, iChannels));
        m_iChannels = iChannels;
        RegisterAudioLoaders();
        m_pkSystem = static_cast<NiMilesAudioSystem*>(NiAudioSystem::GetAudioSystem());
        ASSERT_NE(m_pkSystem, nullptr);
        ASSERT_TRUE(m_pkSystem->Startup("miles"));
        NiPosition kPos;
        Miles3DProviderEntry* pkChosen = nullptr;
        for (Miles3DProviderEntry* pkProvider = m_pkSystem->GetFirstProvider(kPos); pkProvider;
             pkProvider = m_pkSystem->GetNextProvider(kPos))
        {
            if (std::strstr(pkProvider->GetName(), "Miles Fast 2D Positional Audio"))
            {
                pkChosen = pkProvider;
                break;
            }
        }
        ASSERT_NE(pkChosen, nullptr);
        m_pkSystem->SetCurrentProvider(pkChosen);
        m_pkSystem->SetUnitsPerMeter(1.0f);
        m_pkListener = static_cast<NiMilesListener*>(m_pkSystem->GetListener());
        if (bOpenListener)
        {
            m_pkListener->Startup(pkChosen);
            m_pkListener->SetDirectionVector(NiPoint3(0.0f, 1.0f, 0.0f));
            m_pkListener->SetUpVector(NiPoint3(0.0f, 0.0f, 1.0f));
            m_pkListener->NiAVObject::Update(0.0f, true);
            m_pkListener->Update();
        }
    }
    void SetUp() override { StartAudio(2); }
    void TearDown() override
    {
        if (NiAudioSystem::GetAudioSystem())
            NiAudioSystem::GetAudioSystem()->Shutdown();
        UnregisterAudioLoaders();
        miles::UseDeviceOutput();
        miles::SetFileNameResolver(nullptr);
        miles::SetCallTrace(nullptr);
    }

    // A WAV file of 16-bit samples in the temporary folder; answers its path.
    std::string WriteWave(const std::string& kName, const std::vector<int16_t>& kSamples, uint16_t usChannels)
    {
        const std::string kPath = m_kFolder.File(kName);
        audiotest::WriteBytes(kPath, audiotest::MakeWaveBytes(kSamples, usChannels, kRate));
        return kPath;
    }
    // A new source of the type on the file, loaded.
    NiRefPtr<NiMilesSource> LoadedSource(int32_t iType, const std::string& kPath, bool bStreamed = false)
    {
        NiRefPtr<NiMilesSource> spSource = static_cast<NiMilesSource*>(m_pkSystem->CreateSource(uint32_t(iType)));
        spSource->SetStreamed(bStreamed);
        spSource->SetFilename(kPath.c_str());
        spSource->SetGain(1.0f);
        EXPECT_TRUE(spSource->Load());
        return spSource;
    }
    std::vector<float> Render(uint32_t uiFrames)
    {
        std::vector<float> kOut(size_t(uiFrames) * size_t(m_iChannels), -9.0f);
        EXPECT_TRUE(miles::RenderLoopback(m_pkSystem->GetDigitalDriver(), kOut.data(), uiFrames));
        return kOut;
    }

    AudioLoaderScope m_kScope;
    audiotest::TempFolder m_kFolder;
    NiMilesAudioSystem* m_pkSystem = nullptr;
    NiMilesListener* m_pkListener = nullptr;
    int32_t m_iChannels = 2;
};

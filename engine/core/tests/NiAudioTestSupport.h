#pragma once
// Test support for the engine audio classes: the audio library started on a loopback driver of
// the sound layer, its provider chosen and the listener opened as the game does, sound files
// written into a temporary folder, rendering of what the driver mixes, and scene files built
// byte by byte, saved and loaded.
#include "engine/core/MilesProvider.h"
#include "engine/core/NiAudioLibrary.h"
#include "engine/core/NiMilesAudioSystem.h"
#include "engine/core/NiMilesListener.h"
#include "engine/core/NiMilesSource.h"
#include "engine/core/NiNode.h"
#include "engine/core/NiObjectStream.h"

#include "engine/core/tests/EngineStartupScope.h"
#include "platform/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The engine's start-up for the lifetime of the scope: the core library registers the node
// class, the audio library its own classes and the audio system.
using AudioLoaderScope = EngineStartupScope;

// Little-endian bytes of an object body.
class AudioFileBytes
{
public:
    AudioFileBytes& U8(uint8_t v)
    {
        m_kBytes.push_back(v);
        return *this;
    }
    AudioFileBytes& U16(uint16_t v) { return Put(v, 2); }
    AudioFileBytes& U32(uint32_t v) { return Put(v, 4); }
    AudioFileBytes& F32(float f)
    {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        return Put(v, 4);
    }
    // A counted text (length 0 for null).
    AudioFileBytes& Text(const char* pcText)
    {
        const uint32_t uiLength = pcText ? uint32_t(std::strlen(pcText)) : 0;
        U32(uiLength);
        m_kBytes.insert(m_kBytes.end(), pcText, pcText + uiLength);
        return *this;
    }
    AudioFileBytes& Raw(const std::vector<unsigned char>& kBytes)
    {
        m_kBytes.insert(m_kBytes.end(), kBytes.begin(), kBytes.end());
        return *this;
    }
    const std::vector<unsigned char>& Get() const { return m_kBytes; }

private:
    AudioFileBytes& Put(uint32_t v, int iBytes)
    {
        for (int i = 0; i < iBytes; ++i)
            m_kBytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    std::vector<unsigned char> m_kBytes;
};

// A scene file of versions from 10.0.1.0 on holding objects of one or more classes, each its own
// top-level object.
class AudioSceneFile
{
public:
    explicit AudioSceneFile(uint32_t uiVersion) : m_uiVersion(uiVersion) {}

    // The NiObject part (a group index up to 10.1.0.113).
    AudioFileBytes ObjectPart() const
    {
        AudioFileBytes kBody;
        if (m_uiVersion <= NiObjectStream::PackVersion(10, 1, 0, 113))
            kBody.U32(0);
        return kBody;
    }
    // The NiObject, NiObjectNET and NiAVObject parts: a name, no extra data or controller, the
    // flags, an identity transform, no properties, no collision object.
    AudioFileBytes SceneObjectPart(const char* pcName, uint16_t usFlags) const
    {
        AudioFileBytes kBody = ObjectPart();
        kBody.Text(pcName).U32(0).U32(NiObjectStream::kNullLinkId);
        kBody.U16(usFlags).F32(0).F32(0).F32(0);
        for (float f : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            kBody.F32(f);
        kBody.F32(1.0f).U32(0).U32(NiObjectStream::kNullLinkId);
        return kBody;
    }
    void Add(const char* pcClass, const AudioFileBytes& kBody) { m_kObjects.push_back({pcClass, kBody.Get()}); }

    std::vector<unsigned char> Build() const
    {
        AudioFileBytes kFile;
        const char acLine[] = "Corvexia File Format, Version 20.0.0.4\n";
        kFile.Raw(std::vector<unsigned char>(acLine, acLine + sizeof(acLine) - 1));
        kFile.U32(m_uiVersion);
        if (m_uiVersion >= NiObjectStream::PackVersion(20, 0, 0, 3))
            kFile.U8(1);
        if (m_uiVersion >= NiObjectStream::PackVersion(10, 0, 1, 8))
            kFile.U32(0);
        kFile.U32(uint32_t(m_kObjects.size()));
        kFile.U16(uint16_t(m_kObjects.size()));
        for (const Object& kObject : m_kObjects)
            kFile.Text(kObject.strClass.c_str());
        for (size_t i = 0; i < m_kObjects.size(); ++i)
            kFile.U16(uint16_t(i));
        kFile.U32(0); // no groups
        for (const Object& kObject : m_kObjects)
            kFile.Raw(kObject.kBody);
        kFile.U32(uint32_t(m_kObjects.size()));
        for (size_t i = 0; i < m_kObjects.size(); ++i)
            kFile.U32(uint32_t(i));
        return kFile.Get();
    }

private:
    struct Object
    {
        std::string strClass;
        std::vector<unsigned char> kBody;
    };
    uint32_t m_uiVersion;
    std::vector<Object> m_kObjects;
};

// The objects saved as the top-level objects of a scene file (empty on failure).
inline std::vector<unsigned char> AudioSceneSave(const std::vector<NiObject*>& kTopObjects)
{
    NiObjectStream kStream;
    for (NiObject* pkObject : kTopObjects)
        kStream.InsertTopLevelObject(pkObject);
    std::unique_ptr<unsigned char[]> spBuffer;
    uint32_t uiSize = 0;
    if (!kStream.Save(spBuffer, uiSize))
        return {};
    return std::vector<unsigned char>(spBuffer.get(), spBuffer.get() + uiSize);
}

// Loads the bytes into the stream; its first top-level object, or null on failure.
inline NiObject* AudioSceneLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kBytes)
{
    if (!kStream.Load(kBytes.data(), uint32_t(kBytes.size())))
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
        MilesProvider* pkChosen = nullptr;
        for (MilesProvider* pkProvider = m_pkSystem->GetFirstProvider(kPos); pkProvider;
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

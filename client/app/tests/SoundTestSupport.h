#pragma once
// Shared fixture of the sound tests: a program folder with ResSound and ResSystem in a fresh
// temporary folder, the engine started with the audio library on a loopback driver, sound files
// and data tables written there, rendering of what the driver mixes, and every process-wide
// sound setting put back afterwards.
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/sound/AmbienceTableFile.h"
#include "client/app/sound/SoundBank.h"
#include "client/app/sound/SoundBankList.h"
#include "client/app/sound/SoundServices.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextLookup.h"

#include "engine/audio/Miles3DProviderEntry.h"
#include "engine/audio/NiAudioLibrary.h"
#include "engine/audio/NiMilesAudioSystem.h"
#include "engine/audio/NiMilesListener.h"
#include "engine/audio/NiMilesSource.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/audio/tests/AudioTestSupport.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Row data of a data table with fields placed at byte offsets.
class SoundTableRow
{
public:
    explicit SoundTableRow(size_t uiLength) : m_kBytes(uiLength, 0) {}
    SoundTableRow& U16(size_t uiAt, uint16_t usValue) { return Put(uiAt, &usValue, 2); }
    SoundTableRow& U32(size_t uiAt, uint32_t uiValue) { return Put(uiAt, &uiValue, 4); }
    SoundTableRow& I32(size_t uiAt, int32_t iValue) { return Put(uiAt, &iValue, 4); }
    SoundTableRow& F32(size_t uiAt, float fValue) { return Put(uiAt, &fValue, 4); }
    SoundTableRow& Text(size_t uiAt, const std::string& kText) { return Put(uiAt, kText.data(), kText.size()); }
    const std::vector<uint8_t>& Bytes() const { return m_kBytes; }

private:
    // Little-endian host: the value's bytes as they are.
    SoundTableRow& Put(size_t uiAt, const void* pvData, size_t uiLength)
    {
        std::memcpy(m_kBytes.data() + uiAt, pvData, uiLength);
        return *this;
    }
    std::vector<uint8_t> m_kBytes;
};

class SoundTest : public ::testing::Test
{
protected:
    static constexpr int32_t kRate = audiotest::kRate;

    void SetUp() override
    {
        static int s_iSerial = 0;
        m_kRoot = std::filesystem::temp_directory_path() /
                  ("marova_sound_" + std::to_string(::getpid()) + "_" + std::to_string(++s_iSerial));
        std::filesystem::remove_all(m_kRoot);
        std::filesystem::create_directories(m_kRoot / "ResSound" / "interface");
        std::filesystem::create_directories(m_kRoot / "ResSystem" / "AmbienceSound");
        os::SetModuleFileNameOverride(os::ToGamePath(m_kRoot.string()) + "\\Marova");
        ResetResourcePathsForTest();
        m_kOldHook = os::SetDebugOutputHook([this](const char* pcText) { m_kDebugLines.emplace_back(pcText); });
        ASSERT_TRUE(miles::UseLoopbackOutput(kRate, 2));
        RegisterAudioLoaders();
        m_pkSystem = static_cast<NiMilesAudioSystem*>(NiAudioSystem::GetAudioSystem());
        ASSERT_NE(m_pkSystem, nullptr);
    }

    void TearDown() override
    {
        if (NiAudioSystem::GetAudioSystem())
            NiAudioSystem::GetAudioSystem()->Shutdown();
        UnregisterAudioLoaders();
        miles::UseDeviceOutput();
        miles::SetFileNameResolver(nullptr);
        SetSoundMasterVolume(1.0f);
        GetSoundServices() = SoundServices();
        SetTextSoundHooks({});
        ReleaseAmbienceTable();
        ItemViewInfoTable::Release();
        MapViewInfoTable::Release();
        MobInfoTable::Release();
        TextData::Release();
        PlayerCharData::Get().Reset();
        DataFileChecksums::GetInstance().Reset();
        os::SetDebugOutputHook(m_kOldHook);
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
        std::error_code kError;
        std::filesystem::remove_all(m_kRoot, kError);
    }

    // The audio system started as the sound manager does, for tests of banks on their own.
    void StartAudio()
    {
        ASSERT_TRUE(m_pkSystem->Startup("miles"));
        NiPosition kPos;
        Miles3DProviderEntry* pkProvider = m_pkSystem->GetFirstProvider(kPos);
        ASSERT_NE(pkProvider, nullptr);
        m_pkSystem->SetCurrentProvider(pkProvider);
        m_pkSystem->SetUnitsPerMeter(1.0f);
        auto* pkListener = static_cast<NiMilesListener*>(m_pkSystem->GetListener());
        pkListener->Startup(pkProvider);
        pkListener->SetDirectionVector(NiPoint3(0.0f, 1.0f, 0.0f));
        pkListener->SetUpVector(NiPoint3(0.0f, 0.0f, 1.0f));
        pkListener->NiAVObject::Update(0.0f, true);
        pkListener->Update();
    }

    // A bank of the class with its voices from the test's pool, enabled.
    template <class T>
    std::unique_ptr<T> MakeBank(int32_t iVoices)
    {
        auto spBank = std::make_unique<T>();
        EXPECT_TRUE(spBank->Init(m_kPool, iVoices));
        spBank->SetEnabled(true);
        return spBank;
    }

    // The host path of a file under the program folder ("ResSound/interface/x.wav").
    std::string HostPath(const std::string& kRelative) const { return (m_kRoot / kRelative).string(); }

    // A 16-bit WAV file under ResSound (the name uses '/' between folders).
    void WriteSound(const std::string& kName, const std::vector<int16_t>& kSamples, uint16_t usChannels = 2)
    {
        const std::filesystem::path kPath = m_kRoot / "ResSound" / kName;
        std::filesystem::create_directories(kPath.parent_path());
        audiotest::WriteBytes(kPath.string(), audiotest::MakeWaveBytes(kSamples, usChannels, kRate));
    }
    // uiFrames stereo frames of one value.
    static std::vector<int16_t> Constant(uint32_t uiFrames, int16_t sValue)
    {
        return std::vector<int16_t>(size_t(uiFrames) * 2, sValue);
    }

    std::vector<float> Render(uint32_t uiFrames)
    {
        std::vector<float> kOut(size_t(uiFrames) * 2, -9.0f);
        EXPECT_TRUE(miles::RenderLoopback(m_pkSystem->GetDigitalDriver(), kOut.data(), uiFrames));
        return kOut;
    }

    // Writes a data table of the layout with the rows to the path under the program folder.
    std::string WriteTable(const std::string& kRelative, uint32_t uiLayoutId, const std::vector<SoundTableRow>& kRows)
    {
        DataTableWriter kWriter(uiLayoutId);
        kWriter.SetScrambled(true);
        for (const SoundTableRow& kRow : kRows)
            EXPECT_TRUE(kWriter.AddRow(kRow.Bytes().data(), kRow.Bytes().size()));
        const std::string kPath = HostPath(kRelative);
        EXPECT_TRUE(kWriter.WriteFile(kPath.c_str()));
        return kPath;
    }

    bool HasDebugLine(const std::string& kLine) const
    {
        for (const std::string& kSeen : m_kDebugLines)
        {
            if (kSeen == kLine)
                return true;
        }
        return false;
    }

    EngineStartupScope m_kScope;
    std::filesystem::path m_kRoot;
    NiMilesAudioSystem* m_pkSystem = nullptr;
    SoundVoicePool m_kPool{100};
    os::DebugOutputHook m_kOldHook;
    std::vector<std::string> m_kDebugLines;
};

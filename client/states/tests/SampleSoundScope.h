#pragma once
// The sound system on a loopback driver with the sample sounds written into the program folder,
// for a test's span: started on construction, shut down with the audio loaders and the device
// output put back on destruction.
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/sound/SampleSounds.h"
#include "client/app/sound/SoundManager.h"
#include "engine/audio/NiAudioLibrary.h"
#include "engine/audio/NiAudioSystem.h"
#include "platform/audio/AudioOutput.h"
#include "platform/os/OsServices.h"

#include <string>

class SampleSoundScope
{
public:
    SampleSoundScope()
    {
        m_bOutput = miles::UseLoopbackOutput(22050, 2);
        if (!m_bOutput)
            return;
        RegisterAudioLoaders();
        const std::string kProgram = os::ResolvePath(GetProgramDir());
        m_bWritten = WriteSampleSounds(kProgram, kProgram + "/ResSystem");
        m_bStarted = m_bWritten && SoundManager::GetInstance().Initialize();
    }
    ~SampleSoundScope()
    {
        if (!m_bOutput)
            return;
        SoundManager::GetInstance().Shutdown();
        if (NiAudioSystem::GetAudioSystem() != nullptr)
            NiAudioSystem::GetAudioSystem()->Shutdown();
        UnregisterAudioLoaders();
        miles::UseDeviceOutput();
    }
    SampleSoundScope(const SampleSoundScope&) = delete;
    SampleSoundScope& operator=(const SampleSoundScope&) = delete;

    bool HasOutput() const { return m_bOutput; }
    bool HasSounds() const { return m_bWritten; }
    bool Started() const { return m_bStarted; }

private:
    bool m_bOutput = false;
    bool m_bWritten = false;
    bool m_bStarted = false;
};

#pragma once
// SoundManager: the one sound manager of the client. It starts the engine audio system, owns the
// seven sound banks (music, environment, spare, effect, interface, footstep, voice) that share a
// pool of 100 voices, keeps the audio listener in step with the camera, applies the volume
// settings and offers the play operations the rest of the client calls.
//
// Contract: one static instance (GetInstance) exists from program start with no banks;
// Initialize creates the banks and starts the audio system; Update runs once per frame; Shutdown
// stops and deletes everything and shuts the audio system down. A start-up failure leaves the
// client silent (every bank disabled). Operations whose bank does not exist do nothing and
// answer null; missing sound files and unknown table ids play nothing and report nothing. File
// names are relative to the ResSound folder; names from tables and the server never lead out of
// it. Main thread only.
#include "client/app/sound/SoundBank.h"

#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>
#include <span>

class EnvironmentBank;
class FootstepBank;
class InterfaceSoundBank;
class MusicBank;
class NamedSoundBank;
class NearestSoundBank;
class NiAudioListener;
class NiAudioSource;
class NiAudioSystem;
class NiAVObject;
class NiNode;
class SoundActor;

class SoundManager
{
public:
    static constexpr int32_t kVoicePoolSize = 100;
    // The skill-action record the action sounds read from.
    static constexpr size_t kActionRecordSize = 352;

    // No banks; listener scale 1.0; the monster-voices flag from the ResSound folder.
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The static instance.
    static SoundManager& GetInstance();

    // ---- Start-up and shut-down ---------------------------------------------------------------

    // Creates the banks (false when any did not get all its voices: they stay, disabled), the
    // sound root, starts the audio system from the "miles" folder of the program directory,
    // chooses the 3-D provider (the first named like "Miles Fast 2D Positional Audio", else the
    // first), opens the listener, picks the speaker layout and enables every bank. False, with
    // every bank disabled, when the audio library cannot start or offers no provider.
    bool Initialize();
    // Stops every bank, releases the sound root, deletes the banks (and any bank left in
    // SoundBankList) and shuts the audio system down.
    void Shutdown();
    // Each bank's enabled switch (a disabled bank plays nothing).
    void SetEnabled(bool bEnabled);
    // Creates the seven banks in order, each followed by its Init; true when every bank got all
    // its voices (32 of the 100).
    bool CreateBanks();
    void DeleteBanks();

    // ---- Per frame ----------------------------------------------------------------------------

    // With a camera: the listener takes the camera's world translation (times the listener
    // scale) and local rotation and pushes itself to the library; the sound root is updated.
    // Then the audio system's update and every bank's update.
    void Update(float fTime, NiAVObject* pkCamera);

    // ---- Volumes ------------------------------------------------------------------------------

    // The master volume; every bank takes it again.
    void SetMasterVolume(float fVolume);
    void SetMusicVolume(float fVolume);
    // Effect, interface (and its inner bank), voice and footstep banks.
    void SetEffectVolume(float fVolume);
    // Environment (and its inner bank) and spare banks.
    void SetVolumeGroup3(float fVolume);
    // Nothing before the music bank exists. Mute remembers the master volume and sets it to 0;
    // unmute gives back the remembered volume. Unmute only undoes a mute: without a mute in
    // force it leaves the master volume as it is (and a second mute keeps the first's volume).
    void SetMuted(bool bMute);
    bool IsMuted() const { return m_bMuted; }
    // The environment bank's per-area volumes again (after an unmute).
    void RefreshEnvironmentVolumes();

    // ---- Music and ambience -------------------------------------------------------------------

    // Music by file name, looped, volume factor 1.0.
    void PlayMusic(const char* pcName);
    // The map's music, not looped.
    void PlayMapMusic(uint16_t usMapId);
    void PlayMapMusicById(uint16_t usMapId) { PlayMapMusic(usMapId); }
    void StopMusic();
    // Stops every bank.
    void StopAllBanks();

    // ---- Interface sounds ---------------------------------------------------------------------

    // Interface sound iIndex (0 to 46; 10 has no file) once; null when it does not start.
    NiAudioSource* PlayUiSound(int32_t iIndex);
    // "interface\<name>.wav" once on the interface bank's named bank.
    NiAudioSource* PlaySoundByName(const char* pcName);
    // The item's ItemViewInfoTable sound at byte 600 (use) or 568 (equip), as PlaySoundByName;
    // nothing for an id without a row (ids above 0xFFFF have none).
    void PlayItemSound(uint32_t uiItemId);
    void PlayItemAltSound(uint32_t uiItemId);
    void PlayEquipSound(uint32_t uiItemId) { PlayItemAltSound(uiItemId); }

    // ---- Positioned sounds --------------------------------------------------------------------

    // "<name>.wav" at a world position on the effect bank, not looped.
    NiAudioSource* Play3DSound(const char* pcName, const NiPoint3& kPosition);
    // The item's sound at byte 536 of its ItemViewInfoTable row, as Play3DSound.
    void PlayItemWorldSound(uint32_t uiItemId, const NiPoint3& kPosition);
    void PlayItemDropSound(uint32_t uiItemId, const NiPoint3& kPosition) { PlayItemWorldSound(uiItemId, kPosition); }
    // Sound iIndex (0 or 1; or a random one when the record's random flag is set) of a 352-byte
    // skill-action record, at the actor's or target's node that the sound's attachment code
    // names (a missing target stands for the actor). A record shorter than 352 bytes plays
    // nothing.
    NiAudioSource* PlayActionSound(std::span<const uint8_t> kRecord, int32_t iIndex, const SoundActor* pkActor,
        const SoundActor* pkTarget);

    // ---- Voices -------------------------------------------------------------------------------

    // "FemaleVoice\<clip>.wav" or "MaleVoice\<clip>.wav" by the own character's gender bit, on the
    // voice bank; nothing for null.
    NiAudioSource* PlayTextVoice(const char* pcClip);
    // A sound file of the ResSound folder named whole, extension included ("s_title.wav"), once
    // on the voice bank; nothing for null.
    NiAudioSource* PlayVoiceFile(const char* pcFile);
    // One of the monster's numbered voice files "resvoice\<name>\<name>NN.wav" (NN from 01 while
    // the files exist), chosen at random; nothing without the resvoice folder, a MobInfoTable row
    // or a voice file.
    NiAudioSource* PlayMonsterVoice(uint32_t uiMonsterId);
    // How many consecutive files "<ResSound><stem>NN.wav" exist from NN = 01.
    static int32_t CountNumberedSoundFiles(const char* pcStem);

    // ---- Access -------------------------------------------------------------------------------

    MusicBank* GetMusicBank() const { return m_spMusicBank.get(); }
    EnvironmentBank* GetEnvironmentBank() const { return m_spEnvironmentBank.get(); }
    NearestSoundBank* GetSpareBank() const { return m_spSpareBank.get(); }
    NearestSoundBank* GetEffectBank() const { return m_spEffectBank.get(); }
    InterfaceSoundBank* GetInterfaceBank() const { return m_spInterfaceBank.get(); }
    FootstepBank* GetFootstepBank() const { return m_spFootstepBank.get(); }
    NamedSoundBank* GetVoiceBank() const { return m_spVoiceBank.get(); }
    NiAudioSystem* GetAudioSystem() const { return m_pkAudioSystem; }
    NiAudioListener* GetListener() const { return m_pkListener; }
    NiNode* GetSoundRoot() const { return m_spSoundRoot.get(); }
    const SoundVoicePool& GetVoicePool() const { return m_kVoicePool; }
    float GetSavedMasterVolume() const { return m_fSavedMasterVolume; }
    float GetListenerScale() const { return m_fListenerScale; }
    void SetListenerScale(float fScale) { m_fListenerScale = fScale; }
    bool HasMonsterVoices() const { return m_bMonsterVoices; }
    // Whether "resvoice" under ResSound is a folder (computed by the constructor).
    static bool FindMonsterVoiceFolder();

private:
    SoundVoicePool m_kVoicePool;
    std::unique_ptr<MusicBank> m_spMusicBank;
    std::unique_ptr<EnvironmentBank> m_spEnvironmentBank;
    std::unique_ptr<NearestSoundBank> m_spSpareBank;
    std::unique_ptr<NearestSoundBank> m_spEffectBank;
    std::unique_ptr<InterfaceSoundBank> m_spInterfaceBank;
    std::unique_ptr<FootstepBank> m_spFootstepBank;
    std::unique_ptr<NamedSoundBank> m_spVoiceBank;
    NiAudioSystem* m_pkAudioSystem = nullptr;
    NiAudioListener* m_pkListener = nullptr;
    NiRefPtr<NiNode> m_spSoundRoot;
    float m_fSavedMasterVolume = 0.0f;
    bool m_bMuted = false;
    float m_fListenerScale = 1.0f;
    bool m_bMonsterVoices = false;
};

// Installs the text tables' sound hooks: the voice column of a fetched text plays through
// PlayTextVoice, the sound column through PlaySoundByName, on the static instance.
void InstallTextSoundHooks();

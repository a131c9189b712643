/*
 * Opens an OpenAL device, gives it a context and, where the effects extension is present, one
 * reverberation slot. Both open paths put the device into an AudioDevice first and then call
 * CreateContext, which makes the context current, sets it up and calls LoadEffects; if a step
 * fails from there on, dropping the object cleans up through the destructor. Source, filter and
 * reverberation calls name no device but act on OpenAL's current context, so that must still be
 * this object's. Without effects the device stays usable: CreateLowpassFilter gives 0 and
 * SetRoomType false.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <strings.h>

namespace miles
{
namespace
{
// Indexed directly by the room type, so the order is part of the interface: type 0 is the generic
// room, type 8 the cave, type 25 the last. SetRoomType checks its argument against the same count
// of 26.
const EFXEAXREVERBPROPERTIES kRoomPresets[26] = {
    EFX_REVERB_PRESET_GENERIC, EFX_REVERB_PRESET_PADDEDCELL, EFX_REVERB_PRESET_ROOM,
    EFX_REVERB_PRESET_BATHROOM, EFX_REVERB_PRESET_LIVINGROOM, EFX_REVERB_PRESET_STONEROOM,
    EFX_REVERB_PRESET_AUDITORIUM, EFX_REVERB_PRESET_CONCERTHALL, EFX_REVERB_PRESET_CAVE,
    EFX_REVERB_PRESET_ARENA, EFX_REVERB_PRESET_HANGAR, EFX_REVERB_PRESET_CARPETEDHALLWAY,
    EFX_REVERB_PRESET_HALLWAY, EFX_REVERB_PRESET_STONECORRIDOR, EFX_REVERB_PRESET_ALLEY,
    EFX_REVERB_PRESET_FOREST, EFX_REVERB_PRESET_CITY, EFX_REVERB_PRESET_MOUNTAINS,
    EFX_REVERB_PRESET_QUARRY, EFX_REVERB_PRESET_PLAIN, EFX_REVERB_PRESET_PARKINGLOT,
    EFX_REVERB_PRESET_SEWERPIPE, EFX_REVERB_PRESET_UNDERWATER, EFX_REVERB_PRESET_DRUGGED,
    EFX_REVERB_PRESET_DIZZY, EFX_REVERB_PRESET_PSYCHOTIC};

// Zero stands for a channel count without a loopback layout (3 and 5, for example);
// IsLoopbackFormatKnown relies on that to reject the count.
ALCenum LoopbackChannelEnum(int32_t iChannels)
{
    switch (iChannels)
    {
    case 1: return ALC_MONO_SOFT;
    case 2: return ALC_STEREO_SOFT;
    case 4: return ALC_QUAD_SOFT;
    case 6: return ALC_5POINT1_SOFT;
    case 7: return ALC_6POINT1_SOFT;
    case 8: return ALC_7POINT1_SOFT;
    default: return 0;
    }
}

// No sound output asked for (SDL_AUDIODRIVER=dummy, as the tests and machines without sound set
// it): OpenAL is given its silent backend before its first call, so it probes no sound system
// (no ALSA device is opened, nothing is printed about a missing card) and the default device
// still plays, in time, into nothing. An OpenAL backend choice of the user's own is kept.
void SelectSilentBackendWhenAsked()
{
    static std::once_flag s_kOnce;
    std::call_once(s_kOnce, [] {
        const char* pcDriver = std::getenv("SDL_AUDIODRIVER");
        // The comparison ignores case, so "Dummy" works too. An ALSOFT_DRIVERS that is set but
        // empty still counts as the user's choice.
        if (pcDriver != nullptr && strcasecmp(pcDriver, "dummy") == 0 && std::getenv("ALSOFT_DRIVERS") == nullptr)
            setenv("ALSOFT_DRIVERS", "null", 1);
    });
}

// The caller must name the function pointer type that belongs to pcName, as the cast checks
// nothing. The result is null when OpenAL does not know the name.
template <class F>
F LoadAlcFunction(ALCdevice* pkDevice, const char* pcName)
{
    return reinterpret_cast<F>(alcGetProcAddress(pkDevice, pcName));
}

template <class F>
F LoadAlFunction(const char* pcName)
{
    return reinterpret_cast<F>(alGetProcAddress(pcName));
}
}  // namespace

// Entry points of the effects extension, looked up at run time by LoadEffects. The device keeps
// this table only when all of them were found, so code that has seen m_bEffects set can call them
// without a null check.
struct AudioDevice::Efx
{
    LPALGENEFFECTS pfnGenEffects = nullptr;
    LPALDELETEEFFECTS pfnDeleteEffects = nullptr;
    LPALEFFECTI pfnEffecti = nullptr;
    LPALEFFECTF pfnEffectf = nullptr;
    LPALEFFECTFV pfnEffectfv = nullptr;
    LPALGENFILTERS pfnGenFilters = nullptr;
    LPALDELETEFILTERS pfnDeleteFilters = nullptr;
    LPALFILTERI pfnFilteri = nullptr;
    LPALFILTERF pfnFilterf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS pfnGenSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS pfnDeleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI pfnSloti = nullptr;
};

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault()
{
    SelectSilentBackendWhenAsked();
    ALCdevice* pkDevice = alcOpenDevice(nullptr);
    if (pkDevice == nullptr)
        return nullptr;
    std::unique_ptr<AudioDevice> spDevice(new AudioDevice());
    spDevice->m_pvDevice = pkDevice;
    // The object already owns the device here, so returning null also closes it, along with a
    // context that was created but could not be made current.
    if (!spDevice->CreateContext(nullptr))
        return nullptr;
    return spDevice;
}

// Needs no open device: the extension is asked for on the null device. The silent backend is
// selected first because this query may be the program's first OpenAL call.
bool AudioDevice::IsLoopbackFormatKnown(int32_t iChannels)
{
    SelectSilentBackendWhenAsked();
    return LoopbackChannelEnum(iChannels) != 0 && alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE;
}

// The format is checked twice: first whether the channel count has a layout at all, then, once the
// device is open, whether it can render that layout as floats at iRate. The second check needs the
// device handle, so a refusal there closes the device again through spDevice.
std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback(int32_t iRate, int32_t iChannels)
{
    SelectSilentBackendWhenAsked();
    if (!IsLoopbackFormatKnown(iChannels))
        return nullptr;
    auto pfnOpen = LoadAlcFunction<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    auto pfnSupported = LoadAlcFunction<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
    if (pfnOpen == nullptr || pfnSupported == nullptr)
        return nullptr;
    ALCdevice* pkDevice = pfnOpen(nullptr);
    if (pkDevice == nullptr)
        return nullptr;
    std::unique_ptr<AudioDevice> spDevice(new AudioDevice());
    spDevice->m_pvDevice = pkDevice;
    spDevice->m_bLoopback = true;
    spDevice->m_iChannels = iChannels;
    const ALCenum eChannels = LoopbackChannelEnum(iChannels);
    if (pfnSupported(pkDevice, iRate, eChannels, ALC_FLOAT_SOFT) != ALC_TRUE)
        return nullptr;
    // Deterministic output for rendering by hand: no head-related filtering, no limiter.
    const ALCint aiAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, eChannels, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
        ALC_FREQUENCY, iRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    if (!spDevice->CreateContext(aiAttributes))
        return nullptr;
    return spDevice;
}

// Null attributes leave the format to OpenAL, as OpenDefault wants; otherwise they are key and
// value pairs ended by a 0. Missing effects do not make this fail.
bool AudioDevice::CreateContext(const int32_t* piAttributes)
{
    ALCdevice* pkDevice = static_cast<ALCdevice*>(m_pvDevice);
    ALCcontext* pkContext = alcCreateContext(pkDevice, piAttributes);
    if (pkContext == nullptr)
        return false;
    // Stored before the context is made current, so that the destructor destroys it even when that
    // next step fails.
    m_pvContext = pkContext;
    if (alcMakeContextCurrent(pkContext) != ALC_TRUE)
        return false;
    // Asks how many mono sources the context was given; this is the number GetVoiceCount reports.
    ALCint iMono = 0;
    alcGetIntegerv(pkDevice, ALC_MONO_SOURCES, 1, &iMono);
    m_iVoiceCount = iMono;
    // Distance model and speed of sound are state of the current context, so they can only be set
    // after alcMakeContextCurrent.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Velocities are given in meters per millisecond.
    alSpeedOfSound(0.3433f);
    LoadEffects();
    return true;
}

// Leaves m_bEffects false and the slot 0 on each early return; the members are filled in only
// after the effect and the slot both exist. Callers see the outcome through HasEffects.
void AudioDevice::LoadEffects()
{
    ALCdevice* pkDevice = static_cast<ALCdevice*>(m_pvDevice);
    if (alcIsExtensionPresent(pkDevice, "ALC_EXT_EFX") != ALC_TRUE)
        return;
    auto spEfx = std::make_unique<Efx>();
    spEfx->pfnGenEffects = LoadAlFunction<LPALGENEFFECTS>("alGenEffects");
    spEfx->pfnDeleteEffects = LoadAlFunction<LPALDELETEEFFECTS>("alDeleteEffects");
    spEfx->pfnEffecti = LoadAlFunction<LPALEFFECTI>("alEffecti");
    spEfx->pfnEffectf = LoadAlFunction<LPALEFFECTF>("alEffectf");
    spEfx->pfnEffectfv = LoadAlFunction<LPALEFFECTFV>("alEffectfv");
    spEfx->pfnGenFilters = LoadAlFunction<LPALGENFILTERS>("alGenFilters");
    spEfx->pfnDeleteFilters = LoadAlFunction<LPALDELETEFILTERS>("alDeleteFilters");
    spEfx->pfnFilteri = LoadAlFunction<LPALFILTERI>("alFilteri");
    spEfx->pfnFilterf = LoadAlFunction<LPALFILTERF>("alFilterf");
    spEfx->pfnGenSlots = LoadAlFunction<LPALGENAUXILIARYEFFECTSLOTS>("alGenAuxiliaryEffectSlots");
    spEfx->pfnDeleteSlots = LoadAlFunction<LPALDELETEAUXILIARYEFFECTSLOTS>("alDeleteAuxiliaryEffectSlots");
    spEfx->pfnSloti = LoadAlFunction<LPALAUXILIARYEFFECTSLOTI>("alAuxiliaryEffectSloti");
    // A single missing entry point turns effects off altogether, which spares the other methods a
    // check before each call.
    if (!spEfx->pfnGenEffects || !spEfx->pfnDeleteEffects || !spEfx->pfnEffecti || !spEfx->pfnEffectf ||
        !spEfx->pfnEffectfv || !spEfx->pfnGenFilters || !spEfx->pfnDeleteFilters || !spEfx->pfnFilteri ||
        !spEfx->pfnFilterf || !spEfx->pfnGenSlots || !spEfx->pfnDeleteSlots || !spEfx->pfnSloti)
        return;

    // OpenAL keeps an error until it is read. Clearing an older one here makes the check below
    // speak only for the two objects generated in between.
    alGetError();
    ALuint uiEffect = 0;
    ALuint uiSlot = 0;
    spEfx->pfnGenEffects(1, &uiEffect);
    spEfx->pfnGenSlots(1, &uiSlot);
    if (alGetError() != AL_NO_ERROR)
        return;
    spEfx->pfnEffecti(uiEffect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    // A device that rejects the EAX type sets an error, and the effect then becomes a standard
    // reverberation. The flag must match the type chosen, because the two types take different
    // parameter names in SetRoomType.
    m_bEaxReverb = alGetError() == AL_NO_ERROR;
    if (!m_bEaxReverb)
        spEfx->pfnEffecti(uiEffect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    m_uiReverbEffect = uiEffect;
    m_uiReverbSlot = uiSlot;
    m_spEfx = std::move(spEfx);
    m_bEffects = true;
    // Comes last because SetRoomType returns at once unless m_bEffects is set, and it uses the
    // table, the effect and the slot stored above. It also attaches the effect to the slot for the
    // first time.
    SetRoomType(0);
}

// Works from the inside out: effect objects while their context is still current, then the
// context, then the device, which OpenAL does not close while it has contexts. Each part may be
// absent after a failed opening. Sources and filters are not tracked here, so their users must
// delete them earlier.
AudioDevice::~AudioDevice()
{
    if (m_spEfx)
    {
        m_spEfx->pfnDeleteSlots(1, &m_uiReverbSlot);
        m_spEfx->pfnDeleteEffects(1, &m_uiReverbEffect);
    }
    if (m_pvContext)
    {
        // A current context must be released before it is destroyed; the comparison leaves another
        // device's current context alone.
        if (alcGetCurrentContext() == static_cast<ALCcontext*>(m_pvContext))
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(m_pvContext));
    }
    if (m_pvDevice)
        alcCloseDevice(static_cast<ALCdevice*>(m_pvDevice));
}

// Advances the loopback device's time by uiFrames. pfOut must have room for uiFrames times
// GetChannels() floats: 64 frames of stereo take 128.
bool AudioDevice::Render(float* pfOut, uint32_t uiFrames)
{
    if (!m_bLoopback || pfOut == nullptr)
        return false;
    auto pfnRender = LoadAlcFunction<LPALCRENDERSAMPLESSOFT>(static_cast<ALCdevice*>(m_pvDevice), "alcRenderSamplesSOFT");
    if (pfnRender == nullptr)
        return false;
    pfnRender(static_cast<ALCdevice*>(m_pvDevice), pfOut, static_cast<ALCsizei>(uiFrames));
    return true;
}

// Running out of sources shows only as an OpenAL error, so older errors are cleared first and the
// new one is turned into 0, which OpenAL never uses as a source name.
uint32_t AudioDevice::CreateSource()
{
    alGetError();
    ALuint uiSource = 0;
    alGenSources(1, &uiSource);
    return alGetError() == AL_NO_ERROR ? uiSource : 0;
}

void AudioDevice::DeleteSource(uint32_t uiSource)
{
    if (uiSource == 0)
        return;
    // OpenAL refuses to change the buffer of a playing source, hence the stop first. Detaching
    // then ends the source's hold on the buffer, which could not be deleted otherwise.
    alSourceStop(uiSource);
    alSourcei(uiSource, AL_BUFFER, 0);
    alDeleteSources(1, &uiSource);
}

// Writes the preset into the one shared effect, so the change reaches every sound sent to the
// slot. A refused type leaves the current room as it was.
bool AudioDevice::SetRoomType(int32_t iRoomType)
{
    if (!m_bEffects || iRoomType < 0 || iRoomType >= 26)
        return false;
    const EFXEAXREVERBPROPERTIES& kP = kRoomPresets[iRoomType];
    const ALuint uiE = m_uiReverbEffect;
    Efx& kEfx = *m_spEfx;
    if (m_bEaxReverb)
    {
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_DENSITY, kP.flDensity);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_DIFFUSION, kP.flDiffusion);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_GAIN, kP.flGain);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_GAINHF, kP.flGainHF);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_GAINLF, kP.flGainLF);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_DECAY_TIME, kP.flDecayTime);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_DECAY_HFRATIO, kP.flDecayHFRatio);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_DECAY_LFRATIO, kP.flDecayLFRatio);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_REFLECTIONS_GAIN, kP.flReflectionsGain);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_REFLECTIONS_DELAY, kP.flReflectionsDelay);
        kEfx.pfnEffectfv(uiE, AL_EAXREVERB_REFLECTIONS_PAN, kP.flReflectionsPan);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_LATE_REVERB_GAIN, kP.flLateReverbGain);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_LATE_REVERB_DELAY, kP.flLateReverbDelay);
        kEfx.pfnEffectfv(uiE, AL_EAXREVERB_LATE_REVERB_PAN, kP.flLateReverbPan);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_ECHO_TIME, kP.flEchoTime);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_ECHO_DEPTH, kP.flEchoDepth);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_MODULATION_TIME, kP.flModulationTime);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_MODULATION_DEPTH, kP.flModulationDepth);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, kP.flAirAbsorptionGainHF);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_HFREFERENCE, kP.flHFReference);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_LFREFERENCE, kP.flLFReference);
        kEfx.pfnEffectf(uiE, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, kP.flRoomRolloffFactor);
        kEfx.pfnEffecti(uiE, AL_EAXREVERB_DECAY_HFLIMIT, kP.iDecayHFLimit);
    }
    else
    {
        // The standard reverberation has no low-frequency gain or decay ratio, panning, echo,
        // modulation or reference frequencies, so those preset values are dropped and the room
        // sounds simpler.
        kEfx.pfnEffectf(uiE, AL_REVERB_DENSITY, kP.flDensity);
        kEfx.pfnEffectf(uiE, AL_REVERB_DIFFUSION, kP.flDiffusion);
        kEfx.pfnEffectf(uiE, AL_REVERB_GAIN, kP.flGain);
        kEfx.pfnEffectf(uiE, AL_REVERB_GAINHF, kP.flGainHF);
        kEfx.pfnEffectf(uiE, AL_REVERB_DECAY_TIME, kP.flDecayTime);
        kEfx.pfnEffectf(uiE, AL_REVERB_DECAY_HFRATIO, kP.flDecayHFRatio);
        kEfx.pfnEffectf(uiE, AL_REVERB_REFLECTIONS_GAIN, kP.flReflectionsGain);
        kEfx.pfnEffectf(uiE, AL_REVERB_REFLECTIONS_DELAY, kP.flReflectionsDelay);
        kEfx.pfnEffectf(uiE, AL_REVERB_LATE_REVERB_GAIN, kP.flLateReverbGain);
        kEfx.pfnEffectf(uiE, AL_REVERB_LATE_REVERB_DELAY, kP.flLateReverbDelay);
        kEfx.pfnEffectf(uiE, AL_REVERB_AIR_ABSORPTION_GAINHF, kP.flAirAbsorptionGainHF);
        kEfx.pfnEffectf(uiE, AL_REVERB_ROOM_ROLLOFF_FACTOR, kP.flRoomRolloffFactor);
        kEfx.pfnEffecti(uiE, AL_REVERB_DECAY_HFLIMIT, kP.iDecayHFLimit);
    }
    // A slot copies the effect's values when the effect is attached, so attach it again.
    kEfx.pfnSloti(m_uiReverbSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(uiE));
    return true;
}

// The new filter passes sound unchanged, with both gains at 1, until SetLowpass lowers them.
uint32_t AudioDevice::CreateLowpassFilter()
{
    if (!m_bEffects)
        return 0;
    alGetError();
    ALuint uiFilter = 0;
    m_spEfx->pfnGenFilters(1, &uiFilter);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    m_spEfx->pfnFilteri(uiFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    m_spEfx->pfnFilterf(uiFilter, AL_LOWPASS_GAIN, 1.0f);
    m_spEfx->pfnFilterf(uiFilter, AL_LOWPASS_GAINHF, 1.0f);
    return uiFilter;
}

void AudioDevice::DeleteFilter(uint32_t uiFilter)
{
    if (m_bEffects && uiFilter != 0)
        m_spEfx->pfnDeleteFilters(1, &uiFilter);
}

// Changes only the filter object. A source takes a copy of the values when the filter is attached,
// so the caller must attach it again for the new gains to be heard.
void AudioDevice::SetLowpass(uint32_t uiFilter, float fGain, float fGainHf)
{
    if (!m_bEffects || uiFilter == 0)
        return;
    // OpenAL rejects a gain outside the range and would keep the old one; clamping makes 1.2 act
    // as 1 and -0.5 as 0.
    m_spEfx->pfnFilterf(uiFilter, AL_LOWPASS_GAIN, std::clamp(fGain, 0.0f, 1.0f));
    m_spEfx->pfnFilterf(uiFilter, AL_LOWPASS_GAINHF, std::clamp(fGainHf, 0.0f, 1.0f));
}
}  // namespace miles

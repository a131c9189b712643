#pragma once
// Handles, status values, file types and records of the sound-library operations
// (MilesSound.h). Handles are opaque: their values are ids that are never reused, so a handle
// kept after its object was released (or after its driver or provider closed) is simply
// unknown to every operation, which then does nothing and answers 0 / null.
#include <cstdint>

namespace miles
{
struct DigitalDriverTag;
struct SampleTag;
struct Object3DTag;
struct StreamTag;
struct ProviderTag;

// The digital output (one OpenAL device and context).
using HDIGDRIVER = DigitalDriverTag*;
// A 2-D sample on the digital driver.
using HSAMPLE = SampleTag*;
// A 3-D object of a provider: a 3-D sample or the listener. Positions, velocities and
// orientations of both are set through the same operations.
using H3DPOBJECT = Object3DTag*;
using H3DSAMPLE = H3DPOBJECT;
// A stream read from a file while it plays.
using HSTREAM = StreamTag*;
// A 3-D provider (the renderer of positioned sound on the digital driver's device).
using HPROVIDER = ProviderTag*;
// Provider enumeration cursor: start with HPROENUM_FIRST.
using HPROENUM = uint32_t;
constexpr HPROENUM HPROENUM_FIRST = 0;

// Result of AIL_open_3D_provider.
using M3DRESULT = int32_t;
constexpr M3DRESULT M3D_NOERR = 0;
constexpr M3DRESULT M3D_NOTINIT = 1;       // no digital driver is open
constexpr M3DRESULT M3D_INVALID_PROVIDER = 2;

// Status of a sample, 3-D sample or stream.
constexpr uint32_t SMP_FREE = 1;               // no sound attached
constexpr uint32_t SMP_DONE = 2;               // attached but not started, or played to its end
constexpr uint32_t SMP_PLAYING = 4;
constexpr uint32_t SMP_STOPPED = 8;            // stopped (paused) by the program; start continues
constexpr uint32_t SMP_PLAYINGBUTRELEASED = 16;

// AIL_file_type answers.
constexpr int32_t AILFILETYPE_UNKNOWN = 0;
constexpr int32_t AILFILETYPE_PCM_WAV = 1;        // RIFF WAVE of integer PCM (also in an extensible header)
constexpr int32_t AILFILETYPE_ADPCM_WAV = 2;      // RIFF WAVE of IMA ADPCM
constexpr int32_t AILFILETYPE_OTHER_WAV = 3;      // any other RIFF WAVE encoding
constexpr int32_t AILFILETYPE_MPEG_L3_AUDIO = 13; // MPEG audio (plain, after an ID3 tag, or in a WAVE)

// Speaker layouts of a 3-D provider.
constexpr int32_t AIL_3D_2_SPEAKER = 0;
constexpr int32_t AIL_3D_HEADPHONE = 1;
constexpr int32_t AIL_3D_SURROUND = 2;
constexpr int32_t AIL_3D_4_SPEAKER = 3;
constexpr int32_t AIL_3D_51_SPEAKER = 4;
constexpr int32_t AIL_3D_71_SPEAKER = 5;

// Room types 0 to 25 (generic, padded cell, room, bathroom, living room, stone room,
// auditorium, concert hall, cave, arena, hangar, carpeted hallway, hallway, stone corridor,
// alley, forest, city, mountains, quarry, plain, parking lot, sewer pipe, under water, drugged,
// dizzy, psychotic); AIL_3D_room_type answers -1 for a provider without rooms.
constexpr int32_t ENVIRONMENT_GENERIC = 0;
constexpr int32_t ENVIRONMENT_COUNT = 26;

// WAVE format tags reported in AILSOUNDINFO::format.
constexpr int32_t WAVE_FORMAT_PCM = 0x0001;
constexpr int32_t WAVE_FORMAT_IMA_ADPCM = 0x0011;

// What AIL_WAV_info reports of a RIFF WAVE image. data_ptr points into the image.
struct AILSOUNDINFO
{
    int32_t format = 0;          // WAVE format tag (the sub-format's tag for an extensible header)
    const void* data_ptr = nullptr;
    uint32_t data_len = 0;       // bytes of the data chunk (cut to what the image holds)
    uint32_t rate = 0;           // frames per second
    int32_t bits = 0;            // bits per sample as stored
    int32_t channels = 0;
    uint32_t samples = 0;        // frames
    uint32_t block_size = 0;     // block alignment: bytes per frame, or per ADPCM block
    const void* initial_ptr = nullptr; // the image itself
};

// Called by AIL_decompress_ASI with the bytes decoded so far; unused by this layer's decoders.
using AILLENGTHYCB = int32_t (*)(uint32_t uiState, uintptr_t uiUser);
}  // namespace miles

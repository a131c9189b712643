#pragma once
// The sound-library operations the engine's audio system calls: library start-up, the digital
// driver, 3-D providers with their listener and speaker layout, 2-D samples, 3-D samples,
// streams, files and memory.
//
// Backed by OpenAL Soft (one device and context per digital driver; the single 3-D provider
// renders on that same device) and libsndfile (file decoding), with an IMA ADPCM decoder of our
// own for AIL_decompress_ADPCM, which works from the raw blocks of a WAVE data chunk.
//
// Conventions of the interface, kept here:
// - 3-D vectors are in the library's left-handed frame (x right, y up, z forward); the engine
//   negates z on its side, and this layer negates it again towards OpenAL's right-handed frame.
// - Positions and distances are in world units (the distance factor only records meters per
//   unit); velocities are in meters per millisecond.
// - Volumes and levels are 0..1 (clamped); a 3-D sample beyond its maximum distance is silent.
// - Loop counts: 0 loops without end, n plays the sound n times.
// - Byte positions count bytes of the sound's stored PCM form (block alignment per frame); for
//   compressed sounds, bytes of their 16-bit decoded form.
// - Memory blocks handed out (AIL_file_read, AIL_mem_alloc_lock, the decompressors) are freed
//   with AIL_mem_free_lock. File images given to samples must be such blocks: the layer knows
//   their sizes and never reads outside them; any other pointer is refused.
//
// Threading: every operation takes the layer's lock; a service thread of the driver refills
// streams and looping samples (in loopback mode RenderLoopback does it instead, see
// AudioOutput.h). Failures answer 0 / null / false; AIL_last_error tells why.
#include "platform/audio/MilesTypes.h"

#include <cstdint>

namespace miles
{
// ---- Library ------------------------------------------------------------------------------

// Remembers the folder the library reads its providers and codecs from (kept, not used: the
// providers and codecs are built in). Answers the previous folder (empty text at first).
const char* AIL_set_redist_directory(const char* pcFolder);
// Starts the library (idempotent). Answers 1.
int32_t AIL_startup();
// Closes every driver, sample, stream and provider and stops the library; nothing when not
// started. Safe to call at process exit.
void AIL_shutdown();
// Text of the last failure ("" when none).
const char* AIL_last_error();

// Opens the digital driver (an OpenAL device: the default one, or a loopback device when
// UseLoopbackOutput was called). Rate, bits and channels 0 take the device's defaults; MIDI is
// not offered. Answers 1, or 0 when the library is not started, digital output is not asked
// for or the device cannot be opened. A second call while the driver is open answers 1.
int32_t AIL_quick_startup(int32_t iUseDigital, int32_t iUseMidi, uint32_t uiOutputRate,
    int32_t iOutputBits, int32_t iOutputChannels);
// The open digital driver (null when none); the MIDI and DLS outputs are always null. Each
// pointer may be null.
void AIL_quick_handles(HDIGDRIVER* phDigital, void** ppMidi, void** ppDls);
// Closes what AIL_quick_startup opened (nothing when it is closed already).
void AIL_quick_shutdown();
// Closes the digital driver: every sample and stream is released and the provider is closed.
void AIL_waveOutClose(HDIGDRIVER hDriver);

// ---- 3-D providers ------------------------------------------------------------------------

// Enumeration: *phNext starts at HPROENUM_FIRST. Answers 1 with the next provider and its name
// (kept by the library), or 0 after the last. The library offers one provider,
// "Miles Fast 2D Positional Audio", which renders on the digital driver's device.
int32_t AIL_enumerate_3D_providers(HPROENUM* phNext, HPROVIDER* phDest, const char** ppcName);
// M3D_NOERR when the provider opened (or was open); M3D_NOTINIT without a digital driver.
M3DRESULT AIL_open_3D_provider(HPROVIDER hProvider);
// Releases every 3-D sample and the listener of the provider and closes it.
void AIL_close_3D_provider(HPROVIDER hProvider);
// 3-D samples of the provider that are playing.
int32_t AIL_active_3D_sample_count(HPROVIDER hProvider);
// Speaker layout (AIL_3D_*). A layout the device's output cannot carry is ignored: mono and
// stereo outputs take 2 speakers, stereo also headphones; quad and larger take 2 and 4
// speakers, 5.1 and larger also 5.1, 7.1 also 7.1. Surround (matrix-encoded stereo) is not
// offered. The provider starts with 2 speakers.
void AIL_set_3D_speaker_type(HPROVIDER hProvider, int32_t iSpeakerType);
// The layout in effect; -1 for an unknown or closed provider.
int32_t AIL_3D_speaker_type(HPROVIDER hProvider);
// Meters per world unit (above 0; other values are ignored); 1.0 when opened.
void AIL_set_3D_distance_factor(HPROVIDER hProvider, float fMetersPerUnit);
float AIL_3D_distance_factor(HPROVIDER hProvider);
// Room type 0..25 (the reverberation every 3-D sample's effects level feeds); ignored outside
// that range and when the device has no reverberation effects.
void AIL_set_3D_room_type(HPROVIDER hProvider, int32_t iRoomType);
// The room type in effect (ENVIRONMENT_GENERIC when opened); -1 when the provider is not open
// or the device has no reverberation effects.
int32_t AIL_3D_room_type(HPROVIDER hProvider);
// Provider preferences and attributes by name, 32-bit values. Attribute "Maximum supported
// samples" answers the device's voice count. No preference is settable: answers 0.
int32_t AIL_set_3D_provider_preference(HPROVIDER hProvider, const char* pcName, const void* pvValue);
int32_t AIL_3D_provider_attribute(HPROVIDER hProvider, const char* pcName, void* pvValue);

// ---- Listener -----------------------------------------------------------------------------

// The provider's listener (opened once; a second call answers the same handle); null when the
// provider is not open.
H3DPOBJECT AIL_open_3D_listener(HPROVIDER hProvider);
void AIL_close_3D_listener(H3DPOBJECT hListener);

// ---- 3-D objects (listener and 3-D samples) -----------------------------------------------

void AIL_set_3D_position(H3DPOBJECT hObject, float fX, float fY, float fZ);
void AIL_3D_position(H3DPOBJECT hObject, float* pfX, float* pfY, float* pfZ);
// Meters per millisecond.
void AIL_set_3D_velocity_vector(H3DPOBJECT hObject, float fDX, float fDY, float fDZ);
void AIL_3D_velocity(H3DPOBJECT hObject, float* pfDX, float* pfDY, float* pfDZ);
// Front and up vectors (a 3-D sample's front is the axis of its cone).
void AIL_set_3D_orientation(H3DPOBJECT hObject, float fFrontX, float fFrontY, float fFrontZ,
    float fUpX, float fUpY, float fUpZ);
void AIL_3D_orientation(H3DPOBJECT hObject, float* pfFrontX, float* pfFrontY, float* pfFrontZ,
    float* pfUpX, float* pfUpY, float* pfUpZ);

// ---- 3-D samples --------------------------------------------------------------------------

// A new 3-D sample (no sound: SMP_FREE); null when the provider is not open or out of voices.
H3DSAMPLE AIL_allocate_3D_sample_handle(HPROVIDER hProvider);
void AIL_release_3D_sample_handle(H3DSAMPLE hSample);
// Attaches a WAVE file image (a block of this library) to the sample, mixed down to mono;
// position 0, status SMP_DONE. Answers 1, or 0 when the image cannot be decoded.
int32_t AIL_set_3D_sample_file(H3DSAMPLE hSample, const void* pvFileImage);
void AIL_set_3D_sample_loop_count(H3DSAMPLE hSample, int32_t iLoopCount);
int32_t AIL_3D_sample_loop_count(H3DSAMPLE hSample);
// Starts from the current position (the start after SMP_DONE); a playing sample goes on.
void AIL_start_3D_sample(H3DSAMPLE hSample);
// Stops where it is (SMP_STOPPED); AIL_start_3D_sample or AIL_resume_3D_sample continue.
void AIL_stop_3D_sample(H3DSAMPLE hSample);
void AIL_resume_3D_sample(H3DSAMPLE hSample);
uint32_t AIL_3D_sample_status(H3DSAMPLE hSample);
void AIL_set_3D_sample_volume(H3DSAMPLE hSample, float fVolume);
float AIL_3D_sample_volume(H3DSAMPLE hSample);
// Cone angles in degrees (0..360) and the gain outside the outer cone (0..1). Until set the
// sample sounds the same in every direction.
void AIL_set_3D_sample_cone(H3DSAMPLE hSample, float fInnerAngle, float fOuterAngle, float fOuterVolume);
void AIL_3D_sample_cone(H3DSAMPLE hSample, float* pfInnerAngle, float* pfOuterAngle, float* pfOuterVolume);
// Full volume up to the minimum distance, falling as minimum / distance beyond it, silent
// beyond the maximum distance (world units). Defaults: minimum 1, maximum 200.
void AIL_set_3D_sample_distances(H3DSAMPLE hSample, float fMaxDistance, float fMinDistance);
void AIL_3D_sample_distances(H3DSAMPLE hSample, float* pfMaxDistance, float* pfMinDistance);
// Frames per second (pitch = rate / the sound's rate; 1..16 times the sound's rate).
void AIL_set_3D_sample_playback_rate(H3DSAMPLE hSample, int32_t iRate);
int32_t AIL_3D_sample_playback_rate(H3DSAMPLE hSample);
// Byte position in the current pass over the sound.
void AIL_set_3D_sample_offset(H3DSAMPLE hSample, uint32_t uiOffset);
uint32_t AIL_3D_sample_offset(H3DSAMPLE hSample);
// Share sent to the room's reverberation (0..1); occlusion muffles the direct sound and the
// reverberation, obstruction the direct sound only (0..1).
void AIL_set_3D_sample_effects_level(H3DSAMPLE hSample, float fLevel);
float AIL_3D_sample_effects_level(H3DSAMPLE hSample);
void AIL_set_3D_sample_occlusion(H3DSAMPLE hSample, float fOcclusion);
float AIL_3D_sample_occlusion(H3DSAMPLE hSample);
void AIL_set_3D_sample_obstruction(H3DSAMPLE hSample, float fObstruction);
float AIL_3D_sample_obstruction(H3DSAMPLE hSample);
// No sample preference is settable (answers 0); attribute "Playback rate" answers the rate.
int32_t AIL_set_3D_sample_preference(H3DSAMPLE hSample, const char* pcName, const void* pvValue);
int32_t AIL_3D_sample_attribute(H3DSAMPLE hSample, const char* pcName, void* pvValue);

// ---- 2-D samples --------------------------------------------------------------------------

// A new sample playing the file image (a block of this library: WAVE of any encoding libsndfile
// reads, or MPEG audio); status SMP_DONE. Mono sounds play equally on both sides. Null when the
// driver is unknown, the image cannot be decoded or no voice is free.
HSAMPLE AIL_allocate_file_sample(HDIGDRIVER hDriver, const void* pvFileImage, int32_t iBlock);
void AIL_release_sample_handle(HSAMPLE hSample);
void AIL_set_sample_loop_count(HSAMPLE hSample, int32_t iLoopCount);
int32_t AIL_sample_loop_count(HSAMPLE hSample);
void AIL_start_sample(HSAMPLE hSample);
void AIL_stop_sample(HSAMPLE hSample);
void AIL_resume_sample(HSAMPLE hSample);
uint32_t AIL_sample_status(HSAMPLE hSample);
// Left and right levels (0..1). The louder of the two is the sample's gain; the balance between
// them is kept but not rendered.
void AIL_set_sample_volume_levels(HSAMPLE hSample, float fLeft, float fRight);
void AIL_sample_volume_levels(HSAMPLE hSample, float* pfLeft, float* pfRight);
void AIL_set_sample_playback_rate(HSAMPLE hSample, int32_t iRate);
int32_t AIL_sample_playback_rate(HSAMPLE hSample);
// Milliseconds: total length of one pass and the current position (either pointer may be null).
void AIL_set_sample_ms_position(HSAMPLE hSample, int32_t iMilliseconds);
void AIL_sample_ms_position(HSAMPLE hSample, int32_t* piTotal, int32_t* piCurrent);
void AIL_set_sample_position(HSAMPLE hSample, uint32_t uiPosition);
uint32_t AIL_sample_position(HSAMPLE hSample);

// ---- Streams ------------------------------------------------------------------------------

// Opens a sound file to be read while it plays (any format libsndfile reads); status SMP_DONE.
// Null when the driver is unknown or the file cannot be opened or read. iStreamMemory is
// ignored.
HSTREAM AIL_open_stream(HDIGDRIVER hDriver, const char* pcFileName, int32_t iStreamMemory);
void AIL_close_stream(HSTREAM hStream);
void AIL_set_stream_loop_count(HSTREAM hStream, int32_t iLoopCount);
int32_t AIL_stream_loop_count(HSTREAM hStream);
void AIL_start_stream(HSTREAM hStream);
// 1 pauses (SMP_STOPPED), 0 continues.
void AIL_pause_stream(HSTREAM hStream, int32_t iOnOff);
uint32_t AIL_stream_status(HSTREAM hStream);
void AIL_set_stream_volume_levels(HSTREAM hStream, float fLeft, float fRight);
void AIL_stream_volume_levels(HSTREAM hStream, float* pfLeft, float* pfRight);
void AIL_set_stream_playback_rate(HSTREAM hStream, int32_t iRate);
int32_t AIL_stream_playback_rate(HSTREAM hStream);
void AIL_set_stream_ms_position(HSTREAM hStream, int32_t iMilliseconds);
void AIL_stream_ms_position(HSTREAM hStream, int32_t* piTotal, int32_t* piCurrent);
void AIL_set_stream_position(HSTREAM hStream, uint32_t uiPosition);
uint32_t AIL_stream_position(HSTREAM hStream);

// ---- Files and memory ---------------------------------------------------------------------

// Size in bytes of a file (the name resolved as by SetFileNameResolver); -1 when it cannot be
// read or is larger than 2 GiB - 1.
int32_t AIL_file_size(const char* pcFileName);
// Reads the whole file into pvDest (which must hold AIL_file_size bytes) or, for null, into a
// new block (freed with AIL_mem_free_lock). Answers the buffer, or null.
void* AIL_file_read(const char* pcFileName, void* pvDest);
// AILFILETYPE_* of a file image of uiSize bytes.
int32_t AIL_file_type(const void* pvData, uint32_t uiSize);
// Describes a WAVE image (a block of this library). Answers 1, or 0 when it is not a readable
// WAVE image.
int32_t AIL_WAV_info(const void* pvData, AILSOUNDINFO* pInfo);
// Decodes the IMA ADPCM data of the record into a new 16-bit PCM WAVE image. Answers 1 with
// the block in *ppOut and its size in *puiOutSize (when that pointer is not null), or 0.
int32_t AIL_decompress_ADPCM(const AILSOUNDINFO* pInfo, void** ppOut, uint32_t* puiOutSize);
// Decodes compressed audio (MPEG audio, or anything else libsndfile reads) of uiSize bytes into
// a new 16-bit PCM WAVE image, handed out as by AIL_decompress_ADPCM. The file name and the
// callback are not needed. Answers 1, or 0.
int32_t AIL_decompress_ASI(const void* pvData, uint32_t uiSize, const char* pcFileName,
    void** ppOut, uint32_t* puiOutSize, AILLENGTHYCB pfnCallback);
// A new block of uiSize bytes (null for 0 or when memory is exhausted).
void* AIL_mem_alloc_lock(uint32_t uiSize);
// Frees a block of this library; other pointers and null are ignored.
void AIL_mem_free_lock(void* pvBlock);
}  // namespace miles

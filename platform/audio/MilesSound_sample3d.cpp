// 3-D samples.
#include "platform/audio/AilState.h"
#include "platform/audio/AlBuffer.h"
#include "platform/audio/DigitalDriver.h"
#include "platform/audio/MilesSound.h"
#include "platform/audio/Sample3D.h"

#include <cstring>

namespace miles
{
namespace
{
// Searches the provider's samples, not the driver's. H3DSAMPLE and H3DPOBJECT are the same type,
// so the compiler accepts a listener handle here, but FindSample looks only among samples. Closing
// the provider empties that map, after which the old handles give null.
Sample3D* Find3DSample(H3DSAMPLE hSample)
{
    return AilState::Get().m_kProvider.FindSample(HandleId(hSample));
}
}  // namespace

// Reserves a voice from the provider but attaches no sound; AIL_set_3D_sample_file does that in a
// second step, unlike the 2-D call that takes the image at allocation.
H3DSAMPLE AIL_allocate_3D_sample_handle(HPROVIDER hProvider)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_allocate_3D_sample_handle");
    Provider3D* pkProvider = s.FindProvider(hProvider);
    if (pkProvider == nullptr || !pkProvider->IsOpen())
    {
        s.SetError("The 3-D provider is not open.");
        return nullptr;
    }
    const uintptr_t uiId = s.NewId();
    // Null comes back when the device has no source left to give. The provider keeps ownership of
    // a new sample, and the caller gets only its id.
    if (pkProvider->AllocateSample(uiId) == nullptr)
    {
        s.SetError("No voice is free.");
        return nullptr;
    }
    return IdHandle<H3DSAMPLE>(uiId);
}

void AIL_release_3D_sample_handle(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_release_3D_sample_handle");
    // Erasing the map entry destroys the sample. An id that is not in the map changes nothing, so
    // releasing twice is harmless.
    s.m_kProvider.ReleaseSample(HandleId(hSample));
}

// Answers 1 once the sound is attached and 0 otherwise.
int32_t AIL_set_3D_sample_file(H3DSAMPLE hSample, const void* pvFileImage)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_set_3D_sample_file");
    Sample3D* pkSample = Find3DSample(hSample);
    // The sample belongs to the provider, but decoded buffers come from the digital driver, so
    // both must be there.
    if (pkSample == nullptr || !s.m_spDriver)
        return 0;
    const std::optional<size_t> kSize = s.m_kBlocks.GetSize(pvFileImage);
    if (!kSize)
    {
        s.SetError("The file image is not a block of the sound library.");
        return 0;
    }
    // OpenAL positions only single-channel buffers and plays multi-channel ones without placing
    // them in space, hence the mono layout.
    std::shared_ptr<AlBuffer> spBuffer = s.m_spDriver->GetBuffer(static_cast<const uint8_t*>(pvFileImage), *kSize,
        s.m_kBlocks.GetGeneration(pvFileImage), AlBuffer::Layout::MONO);
    if (!spBuffer)
    {
        s.SetError("The file image cannot be decoded.");
        return 0;
    }
    // Reached only after the lookup and decoding have succeeded, so a failed call leaves the
    // sample with the sound it had. The buffer is handed over here and must not be used through
    // spBuffer afterwards.
    pkSample->SetBuffer(std::move(spBuffer));
    return 1;
}

void AIL_set_3D_sample_loop_count(H3DSAMPLE hSample, int32_t iLoopCount)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_sample_loop_count %d", iLoopCount);
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->GetVoice().SetLoopCount(iLoopCount);
}

int32_t AIL_3D_sample_loop_count(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample3D* pkSample = Find3DSample(hSample);
    return pkSample ? pkSample->GetVoice().GetLoopCount() : 0;
}

void AIL_start_3D_sample(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_start_3D_sample");
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->GetVoice().Start();
}

void AIL_stop_3D_sample(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_stop_3D_sample");
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->GetVoice().Stop();
}

void AIL_resume_3D_sample(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_resume_3D_sample");
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->GetVoice().Resume();
}

// As with 2-D samples, 0 means an unknown handle and lies outside the SMP_ values.
uint32_t AIL_3D_sample_status(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample3D* pkSample = Find3DSample(hSample);
    return pkSample ? pkSample->GetVoice().GetStatus() : 0;
}

void AIL_set_3D_sample_volume(H3DSAMPLE hSample, float fVolume)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_sample_volume %g", fVolume);
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->SetVolume(fVolume);
}

float AIL_3D_sample_volume(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample3D* pkSample = Find3DSample(hSample);
    return pkSample ? pkSample->GetVolume() : 0.0f;
}

void AIL_set_3D_sample_cone(H3DSAMPLE hSample, float fInnerAngle, float fOuterAngle, float fOuterVolume)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_sample_cone %g %g %g", fInnerAngle, fOuterAngle, fOuterVolume);
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->SetCone(fInnerAngle, fOuterAngle, fOuterVolume);
}

void AIL_3D_sample_cone(H3DSAMPLE hSample, float* pfInnerAngle, float* pfOuterAngle, float* pfOuterVolume)
{
    auto kGuard = LockAil();
    // GetCone fills three references, while the caller may pass null for some of the outputs. The
    // locals bridge the two, and they stay 0 when the handle is unknown, so the outputs are still
    // defined.
    float fInner = 0.0f;
    float fOuter = 0.0f;
    float fVolume = 0.0f;
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->GetCone(fInner, fOuter, fVolume);
    if (pfInnerAngle)
        *pfInnerAngle = fInner;
    if (pfOuterAngle)
        *pfOuterAngle = fOuter;
    if (pfOuterVolume)
        *pfOuterVolume = fVolume;
}

// The maximum comes before the minimum. Both are floats, so swapped arguments would compile
// without complaint.
void AIL_set_3D_sample_distances(H3DSAMPLE hSample, float fMaxDistance, float fMinDistance)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_sample_distances %g %g", fMaxDistance, fMinDistance);
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->SetDistances(fMaxDistance, fMinDistance);
}

// Keeps the setter's order, maximum first. Null pointers are skipped, and an unknown handle gives
// 0 for both.
void AIL_3D_sample_distances(H3DSAMPLE hSample, float* pfMaxDistance, float* pfMinDistance)
{
    auto kGuard = LockAil();
    Sample3D* pkSample = Find3DSample(hSample);
    if (pfMaxDistance)
        *pfMaxDistance = pkSample ? pkSample->GetMaxDistance() : 0.0f;
    if (pfMinDistance)
        *pfMinDistance = pkSample ? pkSample->GetMinDistance() : 0.0f;
}

void AIL_set_3D_sample_playback_rate(H3DSAMPLE hSample, int32_t iRate)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_sample_playback_rate %d", iRate);
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->SetRate(iRate);
}

int32_t AIL_3D_sample_playback_rate(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample3D* pkSample = Find3DSample(hSample);
    return pkSample ? pkSample->GetRate() : 0;
}

void AIL_set_3D_sample_offset(H3DSAMPLE hSample, uint32_t uiOffset)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_sample_offset %u", uiOffset);
    Sample3D* pkSample = Find3DSample(hSample);
    if (pkSample == nullptr || pkSample->GetVoice().GetBuffer() == nullptr)
        return;
    // The divisor is the frame size of the stored form, not of the mono buffer that is played. For
    // a 16-bit stereo file of 4 bytes per frame, offset 4099 selects frame 1024.
    pkSample->GetVoice().SetFrame(uiOffset / pkSample->GetVoice().GetBuffer()->GetSourceBytesPerFrame());
}

uint32_t AIL_3D_sample_offset(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample3D* pkSample = Find3DSample(hSample);
    if (pkSample == nullptr || pkSample->GetVoice().GetBuffer() == nullptr)
        return 0;
    // Gives the start of the current frame in stored bytes: frame 1024 at 4 bytes per frame reads
    // back as 4096, even if 4099 was set.
    return pkSample->GetVoice().GetFrame() * pkSample->GetVoice().GetBuffer()->GetSourceBytesPerFrame();
}

void AIL_set_3D_sample_effects_level(H3DSAMPLE hSample, float fLevel)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_sample_effects_level %g", fLevel);
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->SetEffectsLevel(fLevel);
}

float AIL_3D_sample_effects_level(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample3D* pkSample = Find3DSample(hSample);
    return pkSample ? pkSample->GetEffectsLevel() : 0.0f;
}

void AIL_set_3D_sample_occlusion(H3DSAMPLE hSample, float fOcclusion)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_sample_occlusion %g", fOcclusion);
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->SetOcclusion(fOcclusion);
}

float AIL_3D_sample_occlusion(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample3D* pkSample = Find3DSample(hSample);
    return pkSample ? pkSample->GetOcclusion() : 0.0f;
}

void AIL_set_3D_sample_obstruction(H3DSAMPLE hSample, float fObstruction)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_3D_sample_obstruction %g", fObstruction);
    if (Sample3D* pkSample = Find3DSample(hSample))
        pkSample->SetObstruction(fObstruction);
}

float AIL_3D_sample_obstruction(H3DSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample3D* pkSample = Find3DSample(hSample);
    return pkSample ? pkSample->GetObstruction() : 0.0f;
}

// No preference name is known, so each call records the error and answers 0, whatever the handle
// or value.
int32_t AIL_set_3D_sample_preference(H3DSAMPLE hSample, const char* pcName, const void* pvValue)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    // A null name is replaced because passing null to a %s format is undefined.
    s.Trace("AIL_set_3D_sample_preference %s", pcName ? pcName : "");
    s.SetError("No such sample preference.");
    return 0;
}

// Reads a sample property by name into the caller's memory and answers 1 if the name is known. The
// comparison is exact, including case and the space.
int32_t AIL_3D_sample_attribute(H3DSAMPLE hSample, const char* pcName, void* pvValue)
{
    auto kGuard = LockAil();
    Sample3D* pkSample = Find3DSample(hSample);
    // These cases return before SetError, so the last error text stays as it was.
    if (pkSample == nullptr || pcName == nullptr || pvValue == nullptr)
        return 0;
    if (std::strcmp(pcName, "Playback rate") == 0)
    {
        const int32_t iRate = pkSample->GetRate();
        // The target is an untyped pointer with no promised alignment, so the value is copied
        // bytewise. The caller must provide room for four bytes.
        std::memcpy(pvValue, &iRate, sizeof(iRate));
        return 1;
    }
    AilState::Get().SetError("No such sample attribute.");
    return 0;
}
}  // namespace miles

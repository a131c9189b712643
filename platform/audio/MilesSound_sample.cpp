// 2-D samples.
#include "platform/audio/AilState.h"
#include "platform/audio/AlBuffer.h"
#include "platform/audio/DigitalDriver.h"
#include "platform/audio/MilesSound.h"
#include "platform/audio/Sample2D.h"

#include <algorithm>

namespace miles
{
namespace
{
// Looks the handle's id up in the open driver. Null covers both a closed driver and an unknown id,
// so callers need one test. Each caller takes LockAil first and uses the pointer only while that
// guard lives.
Sample2D* Find2DSample(HSAMPLE hSample)
{
    AilState& s = AilState::Get();
    return s.m_spDriver ? s.m_spDriver->FindSample(HandleId(hSample)) : nullptr;
}
}  // namespace

HSAMPLE AIL_allocate_file_sample(HDIGDRIVER hDriver, const void* pvFileImage, int32_t iBlock)
{
    // The guard is a named local so that it lasts until the function returns. An unnamed temporary
    // would be destroyed at the end of this statement.
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_allocate_file_sample");
    DigitalDriver* pkDriver = s.FindDriver(hDriver);
    if (pkDriver == nullptr)
    {
        s.SetError("The digital driver is not open.");
        return nullptr;
    }
    // The caller passes a bare pointer without a length, so the size has to come from the
    // library's own record of its blocks. An image with no entry there is refused before a byte is
    // read.
    const std::optional<size_t> kSize = s.m_kBlocks.GetSize(pvFileImage);
    if (!kSize)
    {
        s.SetError("The file image is not a block of the sound library.");
        return nullptr;
    }
    // The generation goes along with the address because an address alone cannot tell a block from
    // a later one at the same place. This path asks for the stereo layout, while 3-D samples ask
    // for mono.
    std::shared_ptr<AlBuffer> spBuffer = pkDriver->GetBuffer(static_cast<const uint8_t*>(pvFileImage), *kSize,
        s.m_kBlocks.GetGeneration(pvFileImage), AlBuffer::Layout::STEREO);
    if (!spBuffer)
    {
        s.SetError("The file image cannot be decoded.");
        return nullptr;
    }
    // The id is drawn after the checks above. If no voice is free it is simply used up, which does
    // no harm since ids are not reused.
    const uintptr_t uiId = s.NewId();
    if (pkDriver->AllocateSample(uiId, std::move(spBuffer)) == nullptr)
    {
        s.SetError("No voice is free.");
        return nullptr;
    }
    return IdHandle<HSAMPLE>(uiId);
}

void AIL_release_sample_handle(HSAMPLE hSample)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_release_sample_handle");
    if (s.m_spDriver)
        s.m_spDriver->ReleaseSample(HandleId(hSample));
}

void AIL_set_sample_loop_count(HSAMPLE hSample, int32_t iLoopCount)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_sample_loop_count %d", iLoopCount);
    if (Sample2D* pkSample = Find2DSample(hSample))
        pkSample->GetVoice().SetLoopCount(iLoopCount);
}

int32_t AIL_sample_loop_count(HSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample2D* pkSample = Find2DSample(hSample);
    return pkSample ? pkSample->GetVoice().GetLoopCount() : 0;
}

void AIL_start_sample(HSAMPLE hSample)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_start_sample");
    if (Sample2D* pkSample = Find2DSample(hSample))
        pkSample->GetVoice().Start();
}

void AIL_stop_sample(HSAMPLE hSample)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_stop_sample");
    if (Sample2D* pkSample = Find2DSample(hSample))
        pkSample->GetVoice().Stop();
}

void AIL_resume_sample(HSAMPLE hSample)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_resume_sample");
    if (Sample2D* pkSample = Find2DSample(hSample))
        pkSample->GetVoice().Resume();
}

// An unknown handle answers 0, which is none of the SMP_ values (the smallest is 1), so a caller
// can tell it from a sample without a sound.
uint32_t AIL_sample_status(HSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample2D* pkSample = Find2DSample(hSample);
    return pkSample ? pkSample->GetVoice().GetStatus() : 0;
}

void AIL_set_sample_volume_levels(HSAMPLE hSample, float fLeft, float fRight)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_sample_volume_levels %g %g", fLeft, fRight);
    if (Sample2D* pkSample = Find2DSample(hSample))
        pkSample->SetLevels(fLeft, fRight);
}

// Either pointer may be null. For an unknown handle the targets are set to 0 rather than left as
// they were.
void AIL_sample_volume_levels(HSAMPLE hSample, float* pfLeft, float* pfRight)
{
    auto kGuard = LockAil();
    Sample2D* pkSample = Find2DSample(hSample);
    if (pfLeft)
        *pfLeft = pkSample ? pkSample->GetLeft() : 0.0f;
    if (pfRight)
        *pfRight = pkSample ? pkSample->GetRight() : 0.0f;
}

void AIL_set_sample_playback_rate(HSAMPLE hSample, int32_t iRate)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_sample_playback_rate %d", iRate);
    if (Sample2D* pkSample = Find2DSample(hSample))
        pkSample->SetRate(iRate);
}

int32_t AIL_sample_playback_rate(HSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample2D* pkSample = Find2DSample(hSample);
    return pkSample ? pkSample->GetRate() : 0;
}

void AIL_set_sample_ms_position(HSAMPLE hSample, int32_t iMilliseconds)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_sample_ms_position %d", iMilliseconds);
    Sample2D* pkSample = Find2DSample(hSample);
    // Without a buffer there is no rate to convert with. A negative time is dropped because the
    // cast below would turn it into a huge unsigned number.
    if (pkSample == nullptr || pkSample->GetVoice().GetBuffer() == nullptr || iMilliseconds < 0)
        return;
    // Milliseconds become frames at the buffer's own rate: 1500 ms at 22050 Hz is frame 33075. The
    // product needs 64 bits, since at 44100 Hz it passes 32 bits after about 97 seconds.
    const uint64_t ulFrame = uint64_t(iMilliseconds) * pkSample->GetVoice().GetBuffer()->GetRate() / 1000u;
    // The largest int32_t time at 44100 Hz exceeds 32 bits of frames. Clamping keeps such a
    // request far past the end instead of wrapping to an early frame.
    pkSample->GetVoice().SetFrame(static_cast<uint32_t>(std::min<uint64_t>(ulFrame, 0xFFFFFFFFu)));
}

void AIL_sample_ms_position(HSAMPLE hSample, int32_t* piTotal, int32_t* piCurrent)
{
    auto kGuard = LockAil();
    Sample2D* pkSample = Find2DSample(hSample);
    int32_t iTotal = 0;
    int32_t iCurrent = 0;
    if (pkSample && pkSample->GetVoice().GetBuffer())
    {
        const AlBuffer* pkBuffer = pkSample->GetVoice().GetBuffer();
        // The inverse of the setter's conversion, rounded down: 33075 frames at 22050 Hz give 1500
        // ms.
        iTotal = static_cast<int32_t>(uint64_t(pkBuffer->GetFrames()) * 1000u / pkBuffer->GetRate());
        iCurrent = static_cast<int32_t>(uint64_t(pkSample->GetVoice().GetFrame()) * 1000u / pkBuffer->GetRate());
    }
    if (piTotal)
        *piTotal = iTotal;
    if (piCurrent)
        *piCurrent = iCurrent;
}

void AIL_set_sample_position(HSAMPLE hSample, uint32_t uiPosition)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_sample_position %u", uiPosition);
    Sample2D* pkSample = Find2DSample(hSample);
    if (pkSample == nullptr || pkSample->GetVoice().GetBuffer() == nullptr)
        return;
    // Positions are bytes of the stored form, and a byte inside a frame rounds down to that
    // frame's start. With 4 bytes per frame, position 10 selects frame 2, which
    // AIL_sample_position reports as 8.
    pkSample->GetVoice().SetFrame(uiPosition / pkSample->GetVoice().GetBuffer()->GetSourceBytesPerFrame());
}

uint32_t AIL_sample_position(HSAMPLE hSample)
{
    auto kGuard = LockAil();
    Sample2D* pkSample = Find2DSample(hSample);
    if (pkSample == nullptr || pkSample->GetVoice().GetBuffer() == nullptr)
        return 0;
    return pkSample->GetVoice().GetFrame() * pkSample->GetVoice().GetBuffer()->GetSourceBytesPerFrame();
}
}  // namespace miles

/*
 * Drives a camera shake as a square wave: the offset jumps between plus and minus an amplitude
 * that fades towards a target. Start loads the settings from a table row, Update advances the
 * wave, and when the amplitude is nearly gone it sets the offset to zero and the last time to the
 * largest float, as Reset does.
 */
#include "client/world/CameraOscillator.h"

#include "client/data/EffectViewInfoTable.h"
#include "platform/os/PackedFields.h"

#include <cmath>
#include <numbers>

void Oscillator::Reset()
{
    m_fAmplitude = 0.0f;
    m_fTargetAmplitude = 0.0f;
    m_fOffset = 0.0f;
    m_fLastTime = std::numeric_limits<float>::max();
}

void CameraOscillator::Reset()
{
    Oscillator::Reset();
    m_iKind = 0;
}

void CameraOscillator::StartWith(float fAmplitude, float fPeriod, float fDecay, int32_t iKind, float fTime)
{
    m_fPhase = fTime;
    m_fLastTime = fTime;
    m_fAmplitude = fAmplitude;
    m_fNextFlip = fTime + m_fPeriod * 0.25f;
    m_fPeriod = fPeriod;
    m_fTargetAmplitude = 0.0f;
    m_fDecay = fDecay;
    m_iKind = iKind;
}

void CameraOscillator::Start(const uint8_t* pucRow, float fTime)
{
    if (pucRow == nullptr)
        return;
    // Amplitude, period and decay are stored in hundredths, so 250 becomes 2.5; the kind is taken
    // as it is.
    StartWith(static_cast<float>(LoadPacked<uint32_t>(pucRow + 2)) / 100.0f,
              static_cast<float>(LoadPacked<uint32_t>(pucRow + 6)) / 100.0f,
              static_cast<float>(LoadPacked<uint32_t>(pucRow + 10)) / 100.0f, LoadPacked<int32_t>(pucRow + 14), fTime);
}

void CameraOscillator::Update(float fTime)
{
    if (IsIdle())
        return;
    float fDt = fTime - m_fLastTime;
    if (m_fLastTime < m_fNextFlip && m_fNextFlip < fTime)
    {
        const float fOldFlip = m_fNextFlip;
        // The frame's lateness is added to both the phase and the next flip: due at 1.00, reached
        // at 1.03 with period 0.4, the next flip is 1.23.
        m_fPhase += fTime - m_fNextFlip;
        m_fNextFlip += m_fPeriod * 0.5f + (fTime - m_fNextFlip);
        fDt = fOldFlip - m_fLastTime;
    }
    m_fLastTime = fTime;
    const float fWave = m_fPeriod != 0.0f
                            ? std::sin(2.0f * std::numbers::pi_v<float> * (fTime - m_fPhase + m_fPhaseOffset) / m_fPeriod)
                            : 0.0f;
    m_fOffset = fWave >= 0.0f ? m_fAmplitude : -m_fAmplitude;
    // With amplitude 1, target 0, decay 5 and a step of 0.02 this gives 0.9.
    m_fAmplitude += fDt * (m_fTargetAmplitude - m_fAmplitude) * m_fDecay;
    if (m_fAmplitude < 0.01f)
    {
        m_fLastTime = std::numeric_limits<float>::max();
        m_fOffset = 0.0f;
    }
}

const uint8_t* FindCamShakeRow(uint32_t uiKey)
{
    const EffectViewInfoTable* pkTable = EffectViewInfoTable::GetInstance();
    if (pkTable == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        const uint8_t* pucRow = pkTable->GetRow(i);
        // Only the key's low 16 bits count.
        if (LoadPacked<uint16_t>(pucRow) == static_cast<uint16_t>(uiKey))
            return pucRow;
    }
    return nullptr;
}

void GetCamOscName(std::string& rkOut, uint32_t uiIndex)
{
    static const char* const s_apcNames[] = {"FMyCamOsc", "FEneCamOsc", "FParCamOsc", "FAllCamOsc", "MyCamOsc",
                                             "EneCamOsc", "ParCamOsc",  "AllCamOsc",  "DmgOsc"};
    // An index past the table leaves rkOut unchanged.
    if (uiIndex < std::size(s_apcNames))
        rkOut = s_apcNames[uiIndex];
}

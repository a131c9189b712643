/*
 * Drives the camera shake and looks up its settings. A row found by FindCamShakeRow goes to Start,
 * which converts it and hands it to StartWith; Update then runs once per frame and leaves a signed
 * offset for the camera. The largest float in m_fLastTime marks the idle state, in which Update
 * does nothing.
 */
#include "client/world/motion/CameraOscillator.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/TableRows.h"
#include "platform/os/ByteReader.h"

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
    EffectViewInfoRow kRow;
    // A null row gives the reader length 0; when the read fails, a shake already running is left
    // untouched.
    ByteReader kReader(pucRow, pucRow ? EffectViewInfoRow::kLength : 0);
    if (!EffectViewInfoRow::Read(kReader, kRow))
        return;
    StartWith(static_cast<float>(kRow.m_uiAmplitudeHundredths) / 100.0f,
              static_cast<float>(kRow.m_uiPeriodHundredths) / 100.0f,
              static_cast<float>(kRow.m_uiDecayHundredths) / 100.0f, static_cast<int32_t>(kRow.m_uiKind), fTime);
}

void CameraOscillator::Update(float fTime)
{
    if (IsIdle())
        return;
    float fDt = fTime - m_fLastTime;
    if (m_fLastTime < m_fNextFlip && m_fNextFlip < fTime)
    {
        // A frame rarely falls on the flip time, so the phase absorbs the delay and the wave is
        // sampled as if on time. With period 0.1, phase 0 and a flip due at 0.025, a frame at 0.03
        // moves the phase to 0.005, samples at 0.025 (the crest) and sets the next flip to 0.08.
        // Decay for this frame counts only up to the old flip.
        const float fOldFlip = m_fNextFlip;
        m_fPhase += fTime - m_fNextFlip;
        m_fNextFlip += m_fPeriod * 0.5f + (fTime - m_fNextFlip);
        fDt = fOldFlip - m_fLastTime;
    }
    m_fLastTime = fTime;
    const float fWave = m_fPeriod != 0.0f
                            ? std::sin(2.0f * std::numbers::pi_v<float> * (fTime - m_fPhase + m_fPhaseOffset) / m_fPeriod)
                            : 0.0f;
    // Only the wave's sign is used; a zero period gives a steady positive offset that just decays.
    m_fOffset = fWave >= 0.0f ? m_fAmplitude : -m_fAmplitude;
    m_fAmplitude += fDt * (m_fTargetAmplitude - m_fAmplitude) * m_fDecay;
    if (m_fAmplitude < 0.01f)
    {
        // Going idle also clears the offset, or the camera would stay displaced by the last
        // amplitude.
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
        EffectViewInfoRow kRow;
        if (pkTable->ReadRow(i, kRow) && kRow.m_usKey == static_cast<uint16_t>(uiKey))
            return pkTable->GetRow(i);
    }
    return nullptr;
}

void GetCamOscName(std::string& rkOut, uint32_t uiIndex)
{
    static const char* const s_apcNames[] = {"FMyCamOsc", "FEneCamOsc", "FParCamOsc", "FAllCamOsc", "MyCamOsc",
                                             "EneCamOsc", "ParCamOsc",  "AllCamOsc",  "DmgOsc"};
    if (uiIndex < std::size(s_apcNames))
        rkOut = s_apcNames[uiIndex];
}

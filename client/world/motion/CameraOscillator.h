#pragma once
// A decaying square-wave shake for the camera: its output flips between + and - amplitude every
// half period while the amplitude decays toward its target; below 0.01 it goes idle. Times are
// frame-clock seconds. Plain values; main thread only.
#include <cstdint>
#include <limits>
#include <string>

// The plain oscillator: timing, amplitude and output.
class Oscillator
{
public:
    virtual ~Oscillator() = default;
    // Amplitude, target amplitude and output 0; idle.
    virtual void Reset();
    bool IsIdle() const { return m_fLastTime == std::numeric_limits<float>::max(); }
    float GetOffset() const { return m_fOffset; }
    float GetAmplitude() const { return m_fAmplitude; }
    float GetPeriod() const { return m_fPeriod; }
    float GetNextFlip() const { return m_fNextFlip; }

protected:
    float m_fLastTime = std::numeric_limits<float>::max();
    float m_fNextFlip = 0.025f;
    float m_fPeriod = 0.1f;
    float m_fAmplitude = 0.0f;
    float m_fTargetAmplitude = 0.0f;
    float m_fOffset = 0.0f;
    float m_fPhase = 0.0f;
    float m_fPhaseOffset = 0.0f;
    float m_fDecay = 0.5f;
};

class CameraOscillator : public Oscillator
{
public:
    void Reset() override;
    // Starts at time t; the first flip comes a quarter of the period held before this call later.
    void StartWith(float fAmplitude, float fPeriod, float fDecay, int32_t iKind, float fTime);
    // The same from a camera-shake row (amplitude, period and decay in hundredths, and the kind).
    void Start(const uint8_t* pucRow, float fTime);
    void Update(float fTime);
    int32_t GetKind() const { return m_iKind; }

private:
    int32_t m_iKind = 0;
};

// The first camera-shake row (effect view-information table) whose 16-bit key equals the key's
// low 16 bits; null when none or no table is loaded.
const uint8_t* FindCamShakeRow(uint32_t uiKey);
// Assigns the camera-shake configuration name of index 0..8; larger indices leave the text.
void GetCamOscName(std::string& rkOut, uint32_t uiIndex);

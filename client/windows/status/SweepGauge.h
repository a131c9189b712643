#pragma once
// SweepGauge: a radial wipe over a picture. The picture (a rectangle of a UI texture) is drawn as a
// fan of triangles around its centre; the filled sector runs clockwise from the start angle (0 =
// twelve o'clock) over value / maximum of the full angle, and the rest of the picture is not drawn.
// The status gauge's experience ring and the stones' cool-time covers use it. Input disabled; main
// thread only.
#include "client/ui/window/PgWin.h"

#include "engine/core/geometry/NiTriShape.h"

class NiTexture;
class NiTexturingProperty;
class WinStateImage;

class SweepGauge : public PgWin
{
public:
    // Triangles of the fan: the sector is cut into steps of at most this many degrees, and the
    // picture's corners are steps of their own so that no triangle cuts a corner off.
    static constexpr float kStepDegrees = 10.0f;
    static constexpr uint16_t kMaxTriangles = 48;

    ~SweepGauge() override;

    // A w x h window at (x, y) showing the picture's first state (its texture and texture
    // rectangle); false without a picture, a state or a size.
    bool Create(int32_t iX, int32_t iY, WinStateImage* pkImage, float fStartDegrees, float fFullDegrees,
                PgWin* pkParent);
    // Negative arguments count as 0; the value is capped at the maximum; when both are unchanged
    // nothing happens, else the fan is rebuilt.
    void SetRatio(float fMaximum, float fValue);

    float GetValue() const { return m_fValue; }
    float GetMaximum() const { return m_fMaximum; }
    // The filled angle in degrees of the last rebuild.
    float GetFilledDegrees() const { return m_fFilled; }
    // Triangles drawn after the last rebuild (0 for an empty wipe).
    uint16_t GetDrawnTriangles() const { return m_usDrawn; }
    NiTriShape* GetShape() const { return m_spShape.get(); }

private:
    void Rebuild();

    NiRefPtr<NiTriShape> m_spShape;
    float m_fStart = 0.0f;
    float m_fFull = 360.0f;
    float m_fValue = -1.0f;
    float m_fMaximum = -1.0f;
    float m_fFilled = 0.0f;
    uint16_t m_usDrawn = 0;
    float m_fW = 0.0f;
    float m_fH = 0.0f;
    NiFloatPair m_akUV[4];  // top-left, bottom-left, bottom-right, top-right
};

// Registered, created and shown; null on failure.
SweepGauge* CreateSweepGauge(int32_t iX, int32_t iY, WinStateImage* pkImage, float fStartDegrees, float fFullDegrees,
                             PgWin* pkParent);

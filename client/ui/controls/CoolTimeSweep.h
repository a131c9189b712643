#pragma once
// CoolTimeSweep: the dark cover drawn over a 32 x 32 slot while its cool-down runs. Five
// triangles around the centre; as the time passes the cover shrinks clockwise from twelve
// o'clock and vanishes when the time is up. Input disabled; main thread only.
#include "client/ui/window/PgWin.h"

#include "engine/core/geometry/NiTriShape.h"

class CoolTimeSweep : public PgWin
{
public:
    static constexpr uint32_t kVertexCount = 15;
    static constexpr uint32_t kTriangleCount = 5;

    CoolTimeSweep() = default;
    ~CoolTimeSweep() override;

    // Fraction f = (time - start) / duration; at f >= 1 (or not running) the sweep stops and
    // hides; otherwise the passed triangles collapse and the current one's edge point moves.
    void Update(float fTime) override;

    // A 32 x 32 window at (x, y) with the shape (alpha blending, emissive black at 0.75 alpha).
    bool Create(int32_t iX, int32_t iY, PgWin* pkParent);
    // Running; start = now - elapsed; every vertex back to the full square.
    void Start(float fNow, float fDuration, float fElapsed);
    // Not running and hidden.
    void Stop();

    // The 15 vertices {x, y} of the shape at fraction f (0 <= f < 1), and the current triangle.
    static uint32_t ShapeAt(float fFraction, float afXY[kVertexCount][2]);
    static void FullShape(float afXY[kVertexCount][2]);

    bool IsRunning() const { return m_bRunning; }
    void SetShown(bool bShown) { m_bShown = bShown; }
    bool IsShown() const { return m_bShown; }
    NiTriShape* GetShape() const { return m_spShape.get(); }
    float GetStartTime() const { return m_fStart; }

private:
    void WriteShape(const float afXY[kVertexCount][2]);

    NiRefPtr<NiTriShape> m_spShape;
    bool m_bRunning = false;
    float m_fStart = 0.0f;
    float m_fDuration = 0.0f;
    bool m_bShown = true;
};

CoolTimeSweep* CreateCoolTimeSweep(int32_t iX, int32_t iY, PgWin* pkParent);

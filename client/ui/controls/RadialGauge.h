#pragma once
// RadialGauge: a ring or pie taken from a scene geometry (one triangle per 45-degree sector,
// clockwise) and filled to the fraction current / maximum between a start and an end angle: the
// sectors up to the fill angle are shown, the sectors after it collapse, and inside the current
// sector one vertex slides along its edge. Main thread only.
#include "client/ui/window/PgWin.h"

#include "engine/core/geometry/NiTriShape.h"

class RadialGauge : public PgWin
{
public:
    static constexpr float kSectorDegrees = 45.0f;

    ~RadialGauge() override;

    // Copies of the geometry (one vertex per triangle corner, in order); the window covers the
    // rounded extents of its vertices. False for a start angle from 45 to 315 degrees or a
    // geometry without vertices or triangles.
    bool Create(int32_t iX, int32_t iY, NiTriShape* pkGeometry, uint32_t uiDirection, float fStartDegrees,
                float fEndDegrees, PgWin* pkParent);
    // Negative values become 0; unchanged values do nothing; the current value is lowered to the
    // maximum; then the shape is worked out again.
    void SetValue(float fMaximum, float fCurrent);
    // Nothing unless the start lies in the first sector.
    void UpdateShape();

    NiTriShape* GetShape() const { return m_spShown.get(); }
    uint16_t GetTriangleCount() const;
    // Whether triangle t is collapsed onto its first vertex.
    bool IsCollapsed(uint16_t usTriangle) const;
    // The sector the fill angle lies in after the last update.
    int32_t GetCurrentSector() const { return m_iCurrentSector; }

private:
    uint32_t m_uiDirection = 0;
    NiRefPtr<NiTriShape> m_spShown;
    NiRefPtr<NiTriShape> m_spSource;
    float m_fStart = 0.0f;
    float m_fEnd = 0.0f;
    float m_fCurrent = 100.0f;
    float m_fMaximum = 100.0f;
    int32_t m_iCurrentSector = -1;
};

RadialGauge* CreateRadialGauge(int32_t iX, int32_t iY, NiTriShape* pkGeometry, uint32_t uiDirection,
                               float fStartDegrees, float fEndDegrees, PgWin* pkParent);

/*
 * Picks the counting rule by the strip count alone, so strips without a lengths array give 0, not
 * 3 x triangles.
 */
#include "engine/core/geometry/SkinPartitionRecord.h"

SkinPartitionRecord::~SkinPartitionRecord() = default;

uint32_t SkinPartitionRecord::GetIndexCount() const
{
    if (m_usStrips == 0)
        return 3u * m_usTriangles;
    uint32_t uiSum = 0;
    if (m_pusStripLengths)
    {
        for (uint16_t i = 0; i < m_usStrips; ++i)
            uiSum += m_pusStripLengths[i];
    }
    return uiSum;
}

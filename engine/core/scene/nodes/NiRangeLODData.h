#pragma once
// NiRangeLODData: levels of detail chosen by the distance from the camera to a centre, measured
// along the camera's viewing direction and scaled by the camera's LOD distance scale. Level i is
// shown while near(i) <= distance < far(i); the world values follow the node's world transform.
#include "engine/core/scene/nodes/NiLODData.h"
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <memory>

class NiRangeLODData : public NiLODData
{
    NI_DECLARE_TYPE_RECORD(NiRangeLODData, NiLODData)

public:
    struct Range
    {
        float m_fNear = 0.0f;
        float m_fFar = 0.0f;
        float m_fWorldNear = 0.0f;
        float m_fWorldFar = 0.0f;
    };

    // Zero centre, no ranges.
    NiRangeLODData();
    ~NiRangeLODData() override;

    static NiObject* CreateObject();

    const NiPoint3& GetCenter() const { return m_kCenter; }
    void SetCenter(const NiPoint3& kCenter) { m_kCenter = kCenter; }
    const NiPoint3& GetWorldCenter() const { return m_kWorldCenter; }
    uint32_t GetRangeCount() const { return m_uiRangeCount; }
    // Reallocates the ranges, keeping the first min(old, new); 0 frees them.
    void SetRangeCount(uint32_t uiCount);
    // Ignored beyond the count.
    void SetRange(uint32_t uiIndex, float fNear, float fFar);
    // False beyond the count.
    bool GetRange(uint32_t uiIndex, float& rfNear, float& rfFar) const;
    bool GetWorldRange(uint32_t uiIndex, float& rfNear, float& rfFar) const;

    // -1 without ranges; otherwise the first range whose world near <= d < world far, d being the
    // distance along the camera's direction times its LOD scale; -1 when none.
    int32_t GetLODLevel(const NiCamera* pkCamera, NiLODNode* pkNode) override;
    // World centre and world ranges from the node's world transform.
    void UpdateWorldData(NiLODNode* pkNode) override;
    NiLODData* Duplicate() const override;
    // -1 without ranges; otherwise the range that comes at the level's place when the ranges are
    // taken in increasing order of their near distances (the level itself for sorted ranges).
    int32_t GetLODIndex(int32_t iLevel) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The centre, the range count and each range's near and far.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The same count and the same near and far of each range (the centre is not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    // "m_kCenter", "m_kWorldCenter", one "range[%d] = %g   %g" line per range.
    void GetDebugLines(DebugLineArray& kLines) const override;

    // Reads the inline range record of old LOD nodes (centre, count, near and far per range).
    bool LoadInlineRanges(NiObjectStream& kStream);

private:
    void CopyValuesTo(NiRangeLODData& kCopy) const;

    NiPoint3 m_kCenter;
    NiPoint3 m_kWorldCenter;
    uint32_t m_uiRangeCount = 0;
    std::unique_ptr<Range[]> m_spRanges;
};

#pragma once
// NiScreenLODData: levels of detail chosen by the projected screen size of a bounding sphere. The
// proportions descend; the first level whose proportion the projected size reaches is shown, and
// past the last proportion the level is the proportion count. A stored bound of radius 0 is taken
// from the node's children at the first update and kept afterwards.
#include "engine/core/scene/nodes/NiLODData.h"
#include "engine/core/math/NiSphereBound.h"

#include <cstdint>
#include <memory>

class NiScreenLODData : public NiLODData
{
    NI_DECLARE_TYPE_RECORD(NiScreenLODData, NiLODData)

public:
    // Empty bounds, no proportions.
    NiScreenLODData();
    ~NiScreenLODData() override;

    static NiObject* CreateObject();

    const NiSphereBound& GetBound() const { return m_kBound; }
    void SetBound(const NiSphereBound& kBound) { m_kBound = kBound; }
    const NiSphereBound& GetWorldBound() const { return m_kWorldBound; }
    uint32_t GetProportionCount() const { return m_uiProportionCount; }
    // Nothing when n equals the count; otherwise a new array keeping the first min(old, n) values
    // (the others 0 until set); 0 leaves no array.
    void SetProportionCount(uint32_t uiCount);
    // Ignored beyond the count.
    void SetProportion(uint32_t uiIndex, float fProportion);
    // 0 beyond the count.
    float GetProportion(uint32_t uiIndex) const;

    // 0 when the camera is inside the world bound, at its centre, or without proportions;
    // otherwise the first level whose proportion is at most the projected size, or the count.
    int32_t GetLODLevel(const NiCamera* pkCamera, NiLODNode* pkNode) override;
    // The bound carried to world space; a bound of radius 0 is first gathered from the children.
    void UpdateWorldData(NiLODNode* pkNode) override;
    NiLODData* Duplicate() const override;
    // 0 for a negative level, else the smaller of the level and the proportion count.
    int32_t GetLODIndex(int32_t iLevel) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // Bound, world bound, proportion count, proportions.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Equal bounds, world bounds, counts and proportions.
    bool IsEqual(const NiObject* pkOther) const override;
    // The header, "Bound", "World Bound", one "Proportion[%d] = %g" line per proportion.
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    void CopyValuesTo(NiScreenLODData& kCopy) const;

    NiSphereBound m_kBound;
    NiSphereBound m_kWorldBound;
    uint32_t m_uiProportionCount = 0;
    std::unique_ptr<float[]> m_spProportions;
};

#pragma once
// NiMorphData: the shapes of a vertex morph: morph targets, each a full set of vertex positions
// with a name and a current weight (old files: also a weight interpolator). With the relative
// flag set, target 0 is the base shape and the others are offsets.
// Record: uint32 target count, uint32 vertices per target, the relative byte, then per target
// (from 10.1.0.104) the name, the weight and the vertices; older files store weight keys instead
// of name and weight (the target is named "MT <index>"). Counts the rest of the file cannot hold
// mark it malformed.
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/core/object/NiObject.h"

#include <memory>

class NiMorphData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiMorphData, NiObject)

public:
    struct MorphTarget
    {
        std::unique_ptr<NiPoint3[]> m_spVertices;
        std::unique_ptr<char[]> m_spName;
        float m_fWeight = 0.0f;
        NiRefPtr<NiFloatInterpolator> m_spLegacyInterpolator;
    };

    NiMorphData();
    ~NiMorphData() override;
    static NiObject* CreateObject();

    uint32_t GetTargetCount() const { return m_uiNumTargets; }
    uint32_t GetVertexCount() const { return m_uiNumVertsPerTarget; }
    bool GetRelativeTargets() const { return m_bRelativeTargets; }
    void SetRelativeTargets(bool bRelative) { m_bRelativeTargets = bRelative; }
    // Target count and vertices per target; every target gets zeroed vertices, no name, weight 0.
    void SetTargetLayout(uint32_t uiTargets, uint32_t uiVertices);
    // The target (null beyond the targets).
    MorphTarget* GetTarget(uint32_t uiIndex) const;
    // Replaces a target's name by a copy (null clears it).
    void SetTargetName(uint32_t uiIndex, const char* pcName);

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    uint32_t m_uiNumTargets = 0;
    uint32_t m_uiNumVertsPerTarget = 0;
    std::unique_ptr<MorphTarget[]> m_spTargets;
    bool m_bRelativeTargets = false;
};

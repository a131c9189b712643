#pragma once
// NiLines: line geometry over NiLinesData: segments between the vertices that the data's
// connectivity bytes join. Lit like particles and never given texture effects. Main thread only,
// except reference counting.
#include "engine/core/geometry/NiGeometry.h"

class NiLinesData;

class NiLines : public NiGeometry
{
    NI_DECLARE_TYPE_RECORD(NiLines, NiGeometry)

public:
    // Holds the data.
    explicit NiLines(NiLinesData* pkData);
    ~NiLines() override;

    // Loader of "NiLines".
    static NiObject* CreateObject();

    // Keeps the effect state filtered as for particles (NiParticles::FilterEffectState).
    void ApplyEffectState(NiInheritedEffects* pkState) override;
    // The base step, then the renderer's line draw with this object's states (drawn only while
    // drawing is allowed).
    void RenderImmediate(NiRenderer* pkRenderer) override;

    // An empty NiLines sharing this object's data.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // No data (the loader's form).
    NiLines();
};

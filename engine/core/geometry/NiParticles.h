#pragma once
// NiParticles: geometry drawn as a set of camera-facing sprites, one per live particle of its
// NiParticlesData, each with its own size and optionally its own rotation. The particle systems
// (and a few game effects) fill and edit the data every frame.
//
// The data is always VOLATILE. Particles are lit but never receive texture effects: the effect
// state handed down is filtered to its lights. Main thread only, except reference counting.
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/object/NiRefPtr.h"

class NiInheritedEffects;
class NiParticlesData;

class NiParticles : public NiGeometry
{
    NI_DECLARE_TYPE_RECORD(NiParticles, NiGeometry)

public:
    // Holds the data.
    explicit NiParticles(NiParticlesData* pkData);
    ~NiParticles() override;

    // Loader of "NiParticles", "NiAutoNormalParticles" and "NiRotatingParticles".
    static NiObject* CreateObject();

    // The state for particles and lines: null for null; the state itself when it holds no
    // texture effects (no projected lights or shadows, no environment or fog map); otherwise a
    // new state holding the given state's lights only.
    static NiRefPtr<NiInheritedEffects> FilterEffectState(NiInheritedEffects* pkState);

    // Keeps FilterEffectState (state).
    void ApplyEffectState(NiInheritedEffects* pkState) override;
    // The base step, then the renderer's point draw with this object's states (drawn only while
    // drawing is allowed).
    void RenderImmediate(NiRenderer* pkRenderer) override;
    // The model data becomes VOLATILE whatever the argument.
    void SetDefaultConsistency(bool bAssumeHardwareSkinning) override;

    // An empty NiParticles sharing this object's data.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // No data (the loaders' form).
    NiParticles();
};

/*
 * Exercises particle and line geometry through the behaviour both share: filtering of inherited
 * effects, drawing, cloning and stream round trips, plus the consistency rule of particle data.
 * Two builders make small data objects whose array lengths follow a single vertex count, and the
 * tests wrap these in NiParticles or NiLines. Drawing is observed through the call log and drawn
 * list of a TestRenderer, which stay empty of these shapes until a drawing scope is open. Round
 * trips run inside a loader scope.
 */
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/geometry/NiLines.h"
#include "engine/core/geometry/NiLinesData.h"
#include "engine/core/geometry/NiParticles.h"
#include "engine/core/geometry/NiParticlesData.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/core/scene/lights/NiTextureEffect.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds data in which all usCount vertices are active. Of the geometry arrays only positions are
// supplied; the others are passed as null. The radii and sizes come from make_unique, which fills
// them with zeros.
NiRefPtr<NiParticlesData> PtParticleData(uint16_t usCount)
{
    NiRefPtr<NiParticlesData> spData = new NiParticlesData;
    spData->ReplaceArrays(usCount, new NiPoint3[usCount], nullptr, nullptr, nullptr, 0, 0);
    spData->SetActiveVertexCount(usCount);
    // Files always carry radii and sizes.
    spData->SetRadii(std::make_unique<float[]>(usCount));
    spData->SetSizes(std::make_unique<float[]>(usCount));
    return spData;
}

// Takes the vertex count from the number of flags, so one flag byte belongs to each vertex. The
// positions zigzag: four flags give (0,0,0), (1,1,0), (2,0,0) and (3,1,0), so neighbouring
// vertices never coincide.
NiRefPtr<NiLinesData> PtLineData(const std::vector<uint8_t>& kFlags)
{
    const uint16_t usCount = uint16_t(kFlags.size());
    NiRefPtr<NiLinesData> spData = new NiLinesData;
    NiPoint3* pkPositions = new NiPoint3[usCount];
    for (uint16_t i = 0; i < usCount; ++i)
        pkPositions[i] = NiPoint3(float(i), float(i % 2), 0);
    spData->ReplaceArrays(usCount, pkPositions, nullptr, nullptr, nullptr, 0, 0);
    // SetFlags takes over a heap array, which a vector cannot release, so the bytes are copied
    // into one of the same length first.
    auto spBytes = std::make_unique<uint8_t[]>(usCount);
    std::copy(kFlags.begin(), kFlags.end(), spBytes.get());
    spData->SetFlags(std::move(spBytes));
    return spData;
}
} // namespace

TEST(NiParticlesTest, ParticlesAndLinesKeepOnlyTheLightsOfAnEffectState)
{
    NiRefPtr<NiPointLight> spFirst = new NiPointLight;
    NiRefPtr<NiPointLight> spSecond = new NiPointLight;
    NiRefPtr<NiTextureEffect> spEnvironment = new NiTextureEffect;
    spEnvironment->SetTextureType(NiTextureEffect::ENVIRONMENT_MAP);

    NiRefPtr<NiInheritedEffects> spLightsOnly = new NiInheritedEffects;
    spLightsOnly->Add(spFirst.get());
    spLightsOnly->Add(spSecond.get());
    // Starting from a copy of the lights-only state gives both states the same light list, and the
    // texture effect is then the one difference between them.
    NiRefPtr<NiInheritedEffects> spWithMap = new NiInheritedEffects(*spLightsOnly);
    spWithMap->Add(spEnvironment.get());
    ASSERT_TRUE(spWithMap->HasTextureEffects());

    NiRefPtr<NiParticles> spParticles = new NiParticles(PtParticleData(2).get());
    NiRefPtr<NiLines> spLines = new NiLines(PtLineData({1, 1}).get());
    // An initializer list needs a single element type, hence the casts to the common base.
    for (NiGeometry* pkGeometry : {static_cast<NiGeometry*>(spParticles.get()), static_cast<NiGeometry*>(spLines.get())})
    {
        pkGeometry->ApplyEffectState(spWithMap.get());
        NiInheritedEffects* pkHeld = pkGeometry->GetEffectState();
        ASSERT_NE(pkHeld, nullptr);
        // A state with a texture effect is not held itself: the geometry holds another object with
        // the same lights and no environment map.
        EXPECT_NE(pkHeld, spWithMap.get());
        EXPECT_FALSE(pkHeld->HasTextureEffects());
        EXPECT_EQ(pkHeld->GetEnvironmentMap(), nullptr);
        EXPECT_EQ(pkHeld->GetLights(), spWithMap->GetLights());

        pkGeometry->ApplyEffectState(spLightsOnly.get());
        // With nothing to strip, the very same state object is held, so a pointer comparison is
        // enough here.
        EXPECT_EQ(pkGeometry->GetEffectState(), spLightsOnly.get());
        pkGeometry->ApplyEffectState(nullptr);
        EXPECT_EQ(pkGeometry->GetEffectState(), nullptr);
    }
}

TEST(NiParticlesTest, ParticlesAndLinesDrawThroughTheirRendererCalls)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiParticles> spParticles = new NiParticles(PtParticleData(2).get());
    NiRefPtr<NiLines> spLines = new NiLines(PtLineData({1, 0, 1, 0}).get());
    spParticles->UpdateProperties();
    spLines->UpdateProperties();

    // Outside a drawing scope both calls must leave no trace. The two counts are unsigned, so a
    // sum of zero means that each is zero.
    spParticles->RenderImmediate(&kRenderer);
    spLines->RenderImmediate(&kRenderer);
    EXPECT_EQ(kRenderer.CountCalls("Do_RenderPoints") + kRenderer.CountCalls("Do_RenderLines"), 0u);
    {
        // The braces close the scope before the counts are read. Each shape has now been rendered
        // twice but may be logged once.
        GeomDrawingScope kScope(kRenderer);
        ASSERT_TRUE(kScope.IsOpen());
        spParticles->RenderImmediate(&kRenderer);
        spLines->RenderImmediate(&kRenderer);
    }
    EXPECT_EQ(kRenderer.CountCalls("Do_RenderPoints"), 1u);
    EXPECT_EQ(kRenderer.CountCalls("Do_RenderLines"), 1u);
    ASSERT_EQ(kRenderer.m_kDrawn.size(), 2u);
    EXPECT_EQ(kRenderer.m_kDrawn[0], static_cast<void*>(spParticles.get()));
    EXPECT_EQ(kRenderer.m_kDrawn[1], static_cast<void*>(spLines.get()));
}

TEST(NiParticlesTest, ParticleDataStaysVolatile)
{
    NiRefPtr<NiParticlesData> spData = PtParticleData(3);
    // The two rounds start from different values, STATIC and MUTABLE, and pass different
    // arguments. Without the second SetConsistency the last check would pass on what the first
    // round left behind.
    spData->SetConsistency(NiGeometryData::STATIC);
    NiRefPtr<NiParticles> spParticles = new NiParticles(spData.get());
    spParticles->SetDefaultConsistency(true);
    EXPECT_EQ(spData->GetConsistency(), NiGeometryData::VOLATILE);
    spData->SetConsistency(NiGeometryData::MUTABLE);
    spParticles->SetDefaultConsistency(false);
    EXPECT_EQ(spData->GetConsistency(), NiGeometryData::VOLATILE);
}

TEST(NiParticlesTest, ClonesShareTheDataAndFilesRoundTrip)
{
    GeomLoaderScope kScope;
    NiRefPtr<NiParticles> spParticles = new NiParticles(PtParticleData(4).get());
    spParticles->SetName("Sparks");
    NiRefPtr<NiObject> spCopy = spParticles->Clone();
    // The exact type is asserted before the static_cast below, which does no checking of its own.
    ASSERT_TRUE(IsExactKindOf(&NiParticles::ms_kTypeRecord, spCopy.get()));
    // Equal pointers show that a clone refers to the same model data, whereas the loaded object
    // further down is compared by value with IsEqual.
    EXPECT_EQ(static_cast<NiParticles*>(spCopy.get())->GetModelData(), spParticles->GetModelData());

    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spParticles.get());
    ASSERT_TRUE(spLoaded);
    ASSERT_TRUE(IsExactKindOf(&NiParticles::ms_kTypeRecord, spLoaded.get()));
    EXPECT_TRUE(spParticles->IsEqual(spLoaded.get()));
    EXPECT_TRUE(GeomHasLine(GeomDebugLines(*spParticles), "--- NiParticles ---"));

    NiRefPtr<NiLines> spLines = new NiLines(PtLineData({1, 1, 0}).get());
    NiRefPtr<NiObject> spLineCopy = spLines->Clone();
    ASSERT_TRUE(IsExactKindOf(&NiLines::ms_kTypeRecord, spLineCopy.get()));
    EXPECT_EQ(static_cast<NiLines*>(spLineCopy.get())->GetModelData(), spLines->GetModelData());
    NiRefPtr<NiObject> spLoadedLines = GeomRoundTrip(spLines.get());
    ASSERT_TRUE(spLoadedLines);
    EXPECT_TRUE(spLines->IsEqual(spLoadedLines.get()));
    EXPECT_TRUE(GeomHasLine(GeomDebugLines(*spLines), "--- NiLines ---"));
}

/*
 * Checks how NiInheritedEffects files the effects it is given: lights go into a list ordered by
 * index, texture effects into the list or single slot that their type selects. The tests pass raw
 * pointers to Add and Remove and read the result back through the getters, while local smart
 * pointers keep the effects alive. The last test covers the copy constructor, whose result refers
 * to the same effect objects but keeps its own lists.
 */
#include "NiSceneTestSupport.h"

#include <gtest/gtest.h>

class NiInheritedEffectsTest : public ::testing::Test
{
protected:
    // Built and torn down with the fixture, so it spans one whole test body.
    SceneLoaderScope m_kScope;
};

namespace
{
// Takes the type as a plain number, so that a test can also pass a value that matches none of the
// handled modes, such as 7 further down.
NiRefPtr<NiTextureEffect> EffectsTextureEffect(uint32_t eType)
{
    NiRefPtr<NiTextureEffect> spEffect = new NiTextureEffect;
    spEffect->SetTextureType(eType);
    return spEffect;
}
} // namespace

TEST_F(NiInheritedEffectsTest, LightsAreKeptSortedByIndexAndOnce)
{
    NiRefPtr<NiPointLight> spLow = new NiPointLight;
    NiRefPtr<NiAmbientLight> spMiddle = new NiAmbientLight;
    NiRefPtr<NiSpotLight> spHigh = new NiSpotLight;
    // The expected order below rests on indices that rise with creation, so the test stops here if
    // that does not hold.
    ASSERT_LT(spLow->GetIndex(), spMiddle->GetIndex());
    ASSERT_LT(spMiddle->GetIndex(), spHigh->GetIndex());

    NiRefPtr<NiInheritedEffects> spState = new NiInheritedEffects;
    // Added out of order, with the low light twice and a null at the end. Insertion by index must
    // still give low, middle, high, with the low light listed once.
    spState->Add(spMiddle.get());
    spState->Add(spLow.get());
    spState->Add(spHigh.get());
    spState->Add(spLow.get());
    spState->Add(nullptr);
    EXPECT_EQ(spState->GetLights(), (NiInheritedEffects::EffectList{spLow.get(), spMiddle.get(), spHigh.get()}));
    EXPECT_FALSE(spState->HasTextureEffects());

    spState->Remove(spMiddle.get());
    EXPECT_EQ(spState->GetLights(), (NiInheritedEffects::EffectList{spLow.get(), spHigh.get()}));
    spState->Remove(spMiddle.get()); // absent: unchanged
    spState->Remove(nullptr);
    EXPECT_EQ(spState->GetLights().size(), 2u);
}

TEST_F(NiInheritedEffectsTest, TextureEffectsGoWhereTheirModeSays)
{
    NiRefPtr<NiTextureEffect> spLight = EffectsTextureEffect(NiTextureEffect::PROJECTED_LIGHT);
    NiRefPtr<NiTextureEffect> spShadow = EffectsTextureEffect(NiTextureEffect::PROJECTED_SHADOW);
    NiRefPtr<NiTextureEffect> spFog = EffectsTextureEffect(NiTextureEffect::FOG_MAP);
    NiRefPtr<NiTextureEffect> spOdd = EffectsTextureEffect(7);

    NiRefPtr<NiInheritedEffects> spState = new NiInheritedEffects;
    // A type without a place of its own is dropped: it does not count as a texture effect here,
    // and the empty light list checked below shows that it did not land there either.
    spState->Add(spOdd.get());
    EXPECT_FALSE(spState->HasTextureEffects());
    spState->Add(spLight.get());
    EXPECT_TRUE(spState->HasTextureEffects());
    spState->Add(spShadow.get());
    spState->Add(spFog.get());
    EXPECT_EQ(spState->GetProjectedLights(), (NiInheritedEffects::EffectList{spLight.get()}));
    EXPECT_EQ(spState->GetProjectedShadows(), (NiInheritedEffects::EffectList{spShadow.get()}));
    // The fog map is a single pointer, unlike the projected lights and shadows, which are lists.
    EXPECT_EQ(spState->GetFogMap(), spFog.get());
    EXPECT_TRUE(spState->GetLights().empty());

    spState->Remove(spLight.get());
    spState->Remove(spShadow.get());
    EXPECT_TRUE(spState->HasTextureEffects()); // the fog map is left
    spState->Remove(spFog.get());
    EXPECT_FALSE(spState->HasTextureEffects());
}

TEST_F(NiInheritedEffectsTest, ASecondEnvironmentMapReplacesTheFirstWhichThenCannotRemoveIt)
{
    NiRefPtr<NiTextureEffect> spFirst = EffectsTextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
    NiRefPtr<NiTextureEffect> spSecond = EffectsTextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
    NiRefPtr<NiInheritedEffects> spState = new NiInheritedEffects;
    // There is one slot for the environment map, so the second Add overwrites the first. Remove
    // must compare pointers: spFirst no longer sits in the slot, and clearing the slot by type
    // alone would lose spSecond.
    spState->Add(spFirst.get());
    spState->Add(spSecond.get());
    EXPECT_EQ(spState->GetEnvironmentMap(), spSecond.get());
    spState->Remove(spFirst.get());
    EXPECT_EQ(spState->GetEnvironmentMap(), spSecond.get());
    EXPECT_TRUE(spState->HasTextureEffects());
}

TEST_F(NiInheritedEffectsTest, ACopyHasTheSameEffectsAndChangesOnItsOwn)
{
    NiRefPtr<NiAmbientLight> spLight = new NiAmbientLight;
    NiRefPtr<NiTextureEffect> spEnvironment = EffectsTextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
    NiRefPtr<NiInheritedEffects> spState = new NiInheritedEffects;
    spState->Add(spLight.get());
    spState->Add(spEnvironment.get());

    NiRefPtr<NiInheritedEffects> spCopy = new NiInheritedEffects(*spState);
    EXPECT_EQ(spCopy->GetLights(), spState->GetLights());
    EXPECT_EQ(spCopy->GetEnvironmentMap(), spEnvironment.get());
    EXPECT_TRUE(spCopy->HasTextureEffects());
    // The light leaves the copy's list while the original still counts one, which would fail if
    // both states shared a list.
    spCopy->Remove(spLight.get());
    EXPECT_TRUE(spCopy->GetLights().empty());
    EXPECT_EQ(spState->GetLights().size(), 1u);
}

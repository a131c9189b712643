// The texturing property: map slots, decals, shader maps, the scene-file layout across versions,
// malformed files, cloning, comparison and debug lines.
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/tests/NiPropertyTestSupport.h"
#include "engine/core/system/NiAssert.h"

#include <gtest/gtest.h>

namespace
{
// The old-file test gives the builder both numbers, but the layout of the texturing body follows
// the first one alone.
constexpr uint32_t kTexVersion33012 = NiObjectStream::PackVersion(3, 3, 0, 12);
constexpr uint32_t kTexHeader4210 = NiObjectStream::PackVersion(4, 2, 1, 0);

// The returned pointer holds one reference, which the reference counts checked below include. The
// name is what identifies a texture after loading, when its address is a new one.
NiRefPtr<PropTestTexture> MakeTexture(const char* pcName)
{
    NiRefPtr<PropTestTexture> spTexture = new PropTestTexture;
    spTexture->SetName(pcName);
    return spTexture;
}

// Clamp and filter differ from the WRAP_S_WRAP_T and FILTER_BILERP that a base map made by a
// setter gets. The last argument leaves the map without a transform.
std::unique_ptr<NiTexturingMap> MakeMap(NiTexture* pkTexture, uint32_t uiSet = 0)
{
    return std::make_unique<NiTexturingMap>(pkTexture, uiSet, NiTexturingMap::CLAMP_S_WRAP_T,
                                            NiTexturingMap::FILTER_TRILERP, nullptr);
}

// One map body laid out for the version.
struct TexMapBody
{
    // The null link stands for a map without a texture. Any other value is the index of an object
    // in the file.
    uint32_t uiLink = NiObjectStream::kNullLinkId;
    uint32_t uiClamp = NiTexturingMap::WRAP_S_WRAP_T;
    uint32_t uiFilter = NiTexturingMap::FILTER_BILERP;
    uint32_t uiSet = 0;
    bool bTransform = false;
};

// Writes the bytes by hand instead of through the engine's writer, so that a test can lay out old
// versions and out-of-range values. The order is link, clamp, filter and coordinate set, then the
// version-dependent parts.
void AppendMapBody(PropBytes& kBody, uint32_t uiVersion, const TexMapBody& kMap)
{
    kBody.U32(kMap.uiLink).U32(kMap.uiClamp).U32(kMap.uiFilter).U32(kMap.uiSet);
    // Older layouts carry filler words after the four fields. The reader ignores their values but
    // has to step over them, or all later fields would shift by two bytes per word.
    if (uiVersion < NiTexturingMap::kTwoWordsVersion)
        kBody.U16(0x1111).U16(0x2222);
    if (uiVersion < NiTexturingMap::kOneWordVersion)
        kBody.U16(0x3333);
    if (uiVersion >= NiTexturingMap::kTransformVersion)
    {
        kBody.U8(kMap.bTransform ? 1 : 0);
        // Translation x and y, scale x and y, rotation, method, then center x and y. All eight
        // values differ, so a reader that swaps two fields is caught.
        if (kMap.bTransform)
            kBody.F32(0.25f).F32(0.5f).F32(2.0f).F32(3.0f).F32(0.75f).U32(1).F32(0.125f).F32(0.375f);
    }
}

// The presence mark shrinks from four bytes to one at 4.1.0.0. Writing the wrong width would shift
// every field after it.
void AppendHasMap(PropBytes& kBody, uint32_t uiVersion, bool bHasMap)
{
    if (uiVersion >= NiObjectStream::PackVersion(4, 1, 0, 0))
        kBody.U8(bHasMap ? 1 : 0);
    else
        kBody.U32(bHasMap ? 7 : 0); // any non-zero value means present
}

// A named test texture body.
PropBytes TextureBody(const PropFileBuilder& kFile, const char* pcName)
{
    // The part that carries the name is the whole body; nothing specific to the texture follows
    // it.
    return kFile.NetPart(pcName);
}
} // namespace

TEST(NiTexturingPropertyTest, Defaults)
{
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    EXPECT_EQ(spProperty->GetApplyMode(), uint32_t(NiTexturingProperty::APPLY_MODULATE));
    EXPECT_FALSE(spProperty->GetMultiTexture());
    // Room for seven slots is reserved at once, but the used size stays 0 until a map is stored.
    // Loops and comparisons have to go by the used size.
    EXPECT_EQ(spProperty->GetMaps().GetAllocatedSize(), 7u);
    EXPECT_EQ(spProperty->GetMaps().GetSize(), 0u);
    EXPECT_EQ(spProperty->GetDecalMapCount(), 0u);
    // A null array, not an empty one. Comparison treats the two as different.
    EXPECT_EQ(spProperty->GetShaderMaps(), nullptr);
    EXPECT_EQ(spProperty->GetShaderMap(0), nullptr);
    EXPECT_EQ(spProperty->GetBaseTexture(), nullptr);
    EXPECT_EQ(spProperty->Type(), uint32_t(NiProperty::TEXTURING));
}

TEST(NiTexturingPropertyTest, BaseMapSettersCreateTheBaseMapWhenMissing)
{
    NiRefPtr<PropTestTexture> spTexture = MakeTexture("base");
    {
        // The inner block ends the life of both properties before the last reference count is
        // checked.
        NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
        // There is no base map yet, so this setter has to make one. The fields it was not given
        // get the defaults checked below: no texture, wrapping on both axes, set 0 and no
        // transform.
        spProperty->SetBaseMapParamB(NiTexturingMap::FILTER_TRILERP);
        NiTexturingMap* pkBase = spProperty->GetBaseMap();
        ASSERT_NE(pkBase, nullptr);
        EXPECT_EQ(pkBase->GetTexture(), nullptr);
        EXPECT_EQ(pkBase->GetClampMode(), uint32_t(NiTexturingMap::WRAP_S_WRAP_T));
        EXPECT_EQ(pkBase->GetFilterMode(), uint32_t(NiTexturingMap::FILTER_TRILERP));
        EXPECT_EQ(pkBase->GetTextureIndex(), 0u);
        EXPECT_EQ(pkBase->GetTextureTransform(), nullptr);

        spProperty->SetBaseTexture(spTexture.get());
        spProperty->SetBaseMapParamA(NiTexturingMap::CLAMP_S_CLAMP_T);
        // The later setters change the existing map and do not replace it, so pkBase stays valid.
        EXPECT_EQ(spProperty->GetBaseMap(), pkBase);
        EXPECT_EQ(spProperty->GetBaseTexture(), spTexture.get());
        EXPECT_EQ(pkBase->GetClampMode(), uint32_t(NiTexturingMap::CLAMP_S_CLAMP_T));
        // One reference is held by spTexture and one by the base map.
        EXPECT_EQ(spTexture->GetRefCount(), 2u);
        EXPECT_FALSE(spProperty->GetMultiTexture());

        // Passing null releases the texture but keeps the map itself, with its clamp and filter
        // modes.
        spProperty->SetBaseTexture(nullptr);
        EXPECT_EQ(spTexture->GetRefCount(), 1u);
        EXPECT_EQ(spProperty->GetBaseMap(), pkBase);

        // Storing a texture first also creates the base map, this time with the default filter.
        NiRefPtr<NiTexturingProperty> spOther = new NiTexturingProperty;
        spOther->SetBaseTexture(spTexture.get());
        ASSERT_NE(spOther->GetBaseMap(), nullptr);
        EXPECT_EQ(spOther->GetBaseMap()->GetFilterMode(), uint32_t(NiTexturingMap::FILTER_BILERP));
    }
    // Destroying the properties released their references.
    EXPECT_EQ(spTexture->GetRefCount(), 1u);
}

TEST(NiTexturingPropertyTest, DecalMapsKeepTheCountAndTheMultiTextureFlag)
{
    NiRefPtr<PropTestTexture> spTexture = MakeTexture("t");
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    spProperty->SetBaseTexture(spTexture.get());

    ASSERT_TRUE(spProperty->SetDecalMap(0, MakeMap(spTexture.get())));
    // Decal n lives in slot 6 + n, so decal 0 fills slot 6 and the used size becomes 7, although
    // slots 1 to 5 are empty.
    EXPECT_EQ(spProperty->GetMaps().GetSize(), 7u);
    EXPECT_EQ(spProperty->GetDecalMapCount(), 1u);
    EXPECT_TRUE(spProperty->GetMultiTexture());
    ASSERT_NE(spProperty->GetDecalMap(0), nullptr);

    // Clearing the only map beyond the base lowers the count and turns the flag off.
    ASSERT_TRUE(spProperty->SetDecalMap(0, nullptr));
    EXPECT_EQ(spProperty->GetDecalMapCount(), 0u);
    // The base map is still present, but it does not count towards the flag.
    EXPECT_FALSE(spProperty->GetMultiTexture());
    EXPECT_EQ(spProperty->GetDecalMap(0), nullptr);

    // Beyond the used size the array grows.
    ASSERT_TRUE(spProperty->SetDecalMap(3, MakeMap(spTexture.get())));
    // Decal 3 is slot 6 + 3 = 9, which makes ten used slots. The decal count stays at 1 because it
    // counts present maps, not slots.
    EXPECT_EQ(spProperty->GetMaps().GetSize(), 10u);
    EXPECT_EQ(spProperty->GetDecalMapCount(), 1u);
    // Replacing a present map by a present map keeps the count.
    ASSERT_TRUE(spProperty->SetDecalMap(3, MakeMap(spTexture.get(), 2)));
    EXPECT_EQ(spProperty->GetDecalMapCount(), 1u);
    EXPECT_EQ(spProperty->GetDecalMap(3)->GetTextureIndex(), 2u);
    // Decal 1 is slot 7, inside the used size, so only the count changes.
    ASSERT_TRUE(spProperty->SetDecalMap(1, MakeMap(spTexture.get())));
    EXPECT_EQ(spProperty->GetDecalMapCount(), 2u);

    // With a dark map present, clearing decals leaves the flag on.
    ASSERT_TRUE(spProperty->SetMap(NiTexturingProperty::DARK_INDEX, MakeMap(spTexture.get())));
    ASSERT_TRUE(spProperty->SetDecalMap(1, nullptr));
    ASSERT_TRUE(spProperty->SetDecalMap(3, nullptr));
    EXPECT_EQ(spProperty->GetDecalMapCount(), 0u);
    EXPECT_TRUE(spProperty->GetMultiTexture());

    // A decal slot at or beyond the limit is refused.
    EXPECT_FALSE(spProperty->SetDecalMap(NiTexturingProperty::kMaxMapCount, MakeMap(spTexture.get())));
    // The slot number has to be tested before 6 is added: 0xFFFFFFFF + 6 wraps around to 5 in 32
    // bits, which is the bump slot.
    EXPECT_FALSE(spProperty->SetDecalMap(0xFFFFFFFFu, MakeMap(spTexture.get())));
    EXPECT_EQ(spProperty->GetDecalMap(0xFFFFFFFFu), nullptr);
    // The refused calls must leave the array as it was.
    EXPECT_EQ(spProperty->GetMaps().GetSize(), 10u);
}

TEST(NiTexturingPropertyTest, SetMapKeepsSlotFiveABumpMapAndCountsDecals)
{
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    // A plain map is refused here because GetBumpMap hands out slot 5 as a NiTexturingBumpMap. The
    // refusal leaves the slot empty.
    EXPECT_FALSE(spProperty->SetMap(NiTexturingProperty::BUMP_INDEX, MakeMap(nullptr)));
    EXPECT_EQ(spProperty->GetBumpMap(), nullptr);
    ASSERT_TRUE(spProperty->SetMap(NiTexturingProperty::BUMP_INDEX, std::make_unique<NiTexturingBumpMap>()));
    ASSERT_NE(spProperty->GetBumpMap(), nullptr);
    EXPECT_TRUE(spProperty->GetMultiTexture());

    // Slot 8 is decal 2. Going through SetMap has to keep the decal count just as SetDecalMap
    // does.
    ASSERT_TRUE(spProperty->SetMap(8, MakeMap(nullptr)));
    EXPECT_EQ(spProperty->GetDecalMapCount(), 1u);
    ASSERT_TRUE(spProperty->SetMap(8, nullptr));
    EXPECT_EQ(spProperty->GetDecalMapCount(), 0u);
    // Slots run from 0 to kMaxMapCount - 1, so the limit itself is the first index refused.
    EXPECT_FALSE(spProperty->SetMap(NiTexturingProperty::kMaxMapCount, MakeMap(nullptr)));

    // Null is accepted in the bump slot, since it empties the slot and does not put a map of the
    // wrong type there. With the decal already gone, this also turns the flag off.
    ASSERT_TRUE(spProperty->SetMap(NiTexturingProperty::BUMP_INDEX, nullptr));
    EXPECT_FALSE(spProperty->GetMultiTexture());
}

TEST(NiTexturingPropertyDeathTest, HandingBackAMapTheSlotOwnsIsAProgrammingError)
{
    // The checks below wait for an assertion to end the process, which cannot happen when
    // assertions are compiled out.
    if (!kNiAssertsActive)
        GTEST_SKIP() << "assertions are compiled out";
    // In this style each death check starts the test program anew and runs up to the checked
    // statement, instead of going on from a forked copy of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    // Each slot needs a map first, so that there is an owned pointer to hand back.
    ASSERT_TRUE(spProperty->SetMap(NiTexturingProperty::DARK_INDEX, MakeMap(nullptr)));
    ASSERT_TRUE(spProperty->SetDecalMap(0, MakeMap(nullptr)));
    ASSERT_TRUE(spProperty->SetShaderMap(0, std::make_unique<NiTexturingShaderMap>()));
    // The temporary pointer becomes a second owner of the map in the slot. That happens only in
    // the child process, which the assertion ends; the parent never runs the statement, so its
    // maps stay intact for the checks that follow.
    EXPECT_DEATH(spProperty->SetMap(NiTexturingProperty::DARK_INDEX,
                                    std::unique_ptr<NiTexturingMap>(spProperty->GetMap(NiTexturingProperty::DARK_INDEX))),
                 "already owns");
    EXPECT_DEATH(spProperty->SetDecalMap(0, std::unique_ptr<NiTexturingMap>(spProperty->GetDecalMap(0))), "already owns");
    EXPECT_DEATH(spProperty->SetShaderMap(0, std::unique_ptr<NiTexturingShaderMap>(spProperty->GetShaderMap(0))),
                 "already owns");
    // Emptying an empty slot is no error.
    EXPECT_TRUE(spProperty->SetMap(NiTexturingProperty::GLOSS_INDEX, nullptr));
    // Decal 4 is slot 10, past the seven slots in use, and emptying it succeeds as well. Old and
    // new pointer are both null here, which must not be taken for handing back an owned map.
    EXPECT_TRUE(spProperty->SetDecalMap(4, nullptr));
}

TEST(NiTexturingPropertyTest, ShaderMapsAreCreatedOnFirstUse)
{
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    EXPECT_EQ(spProperty->GetShaderMap(0), nullptr);

    // Storing none beyond the used size makes the array and stores nothing.
    ASSERT_TRUE(spProperty->SetShaderMap(3, nullptr));
    ASSERT_NE(spProperty->GetShaderMaps(), nullptr);
    EXPECT_EQ(spProperty->GetShaderMapCount(), 0u);
    EXPECT_EQ(spProperty->GetShaderMap(3), nullptr);

    // The arguments are texture, coordinate set, clamp mode, filter mode and ID. Storing at index
    // 2 raises the used size to 3.
    ASSERT_TRUE(spProperty->SetShaderMap(2, std::make_unique<NiTexturingShaderMap>(nullptr, 1, 3, 1, 42)));
    EXPECT_EQ(spProperty->GetShaderMapCount(), 3u);
    ASSERT_NE(spProperty->GetShaderMap(2), nullptr);
    EXPECT_EQ(spProperty->GetShaderMap(2)->GetID(), 42u);
    // The indexes skipped on the way read as null, and so does an index past the end, so callers
    // have to test the result in both cases.
    EXPECT_EQ(spProperty->GetShaderMap(0), nullptr);
    EXPECT_EQ(spProperty->GetShaderMap(3), nullptr);

    // Storing over a present shader map replaces it; the ID going from 42 to 7 shows that.
    ASSERT_TRUE(spProperty->SetShaderMap(2, std::make_unique<NiTexturingShaderMap>(nullptr, 0, 3, 1, 7)));
    EXPECT_EQ(spProperty->GetShaderMap(2)->GetID(), 7u);
    ASSERT_TRUE(spProperty->SetShaderMap(2, nullptr));
    EXPECT_EQ(spProperty->GetShaderMap(2), nullptr);
    // Emptying the last slot does not shrink the array, so the count is a used size and not the
    // number of present maps.
    EXPECT_EQ(spProperty->GetShaderMapCount(), 3u);

    EXPECT_FALSE(spProperty->SetShaderMap(NiTexturingProperty::kMaxMapCount, std::make_unique<NiTexturingShaderMap>()));
    // Adding 1 to this index to get a size would wrap around to 0, so the limit has to be tested
    // on the index itself.
    EXPECT_FALSE(spProperty->SetShaderMap(0xFFFFFFFFu, std::make_unique<NiTexturingShaderMap>()));
    EXPECT_EQ(spProperty->GetShaderMapCount(), 3u);
}

TEST(NiTexturingPropertyTest, UpdateMultiTextureFlagStoresTrueAndRecomputesFalse)
{
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    // True is stored as given, even though no map backs it up.
    spProperty->UpdateMultiTextureFlag(true);
    EXPECT_TRUE(spProperty->GetMultiTexture());
    // False is not stored blindly: it asks for a fresh look at the slots, which here finds no map
    // beyond the base.
    spProperty->UpdateMultiTextureFlag(false);
    EXPECT_FALSE(spProperty->GetMultiTexture());
    spProperty->SetBaseTexture(nullptr);
    spProperty->UpdateMultiTextureFlag(false);
    EXPECT_FALSE(spProperty->GetMultiTexture()); // the base map does not count
    // This map has no texture. The presence of the map decides the flag, not whether it has a
    // texture.
    ASSERT_TRUE(spProperty->SetMap(NiTexturingProperty::GLOW_INDEX, MakeMap(nullptr)));
    spProperty->UpdateMultiTextureFlag(false);
    // The caller passed false, but the glow map makes the recomputed result true.
    EXPECT_TRUE(spProperty->GetMultiTexture());
}

TEST(NiTexturingPropertyTest, RoundTripAtTheCurrentVersion)
{
    PropLoaderScope kScope;
    NiRefPtr<PropTestTexture> spStone = MakeTexture("stone");
    NiRefPtr<PropTestTexture> spMoss = MakeTexture("moss");

    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    spProperty->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    // The base map uses set 1, other clamp and filter modes than the defaults, and a transform
    // with method 1, so that a field lost on the way cannot hide behind a default value.
    auto spBase = std::make_unique<NiTexturingMap>(
        spStone.get(), 1, NiTexturingMap::CLAMP_S_CLAMP_T, NiTexturingMap::FILTER_NEAREST_MIPLERP,
        std::make_unique<NiTextureTransform>(NiFloatPair(0.25f, 0.5f), 0.75f, NiFloatPair(2.0f, 3.0f),
                                             NiFloatPair(0.125f, 0.375f), 1));
    ASSERT_TRUE(spProperty->SetMap(NiTexturingProperty::BASE_INDEX, std::move(spBase)));
    ASSERT_TRUE(spProperty->SetMap(NiTexturingProperty::DARK_INDEX, MakeMap(spMoss.get())));
    // The bump map uses the same texture as the base map, and the dark map, the decal and the
    // first shader map all use the other one. The pointer checks after loading depend on this
    // sharing.
    auto spBump = std::make_unique<NiTexturingBumpMap>(spStone.get(), 0);
    spBump->SetLumaScale(2.0f);
    spBump->SetLumaOffset(0.5f);
    spBump->SetBumpMat00(0.1f);
    spBump->SetBumpMat01(0.2f);
    spBump->SetBumpMat10(0.3f);
    spBump->SetBumpMat11(0.4f);
    ASSERT_TRUE(spProperty->SetMap(NiTexturingProperty::BUMP_INDEX, std::move(spBump)));
    // Decal 1 goes to slot 7 and leaves slot 6 empty, so the file has to carry a gap.
    ASSERT_TRUE(spProperty->SetDecalMap(1, MakeMap(spMoss.get(), 2)));
    ASSERT_TRUE(spProperty->SetShaderMap(0, std::make_unique<NiTexturingShaderMap>(spMoss.get(), 0, 0, 2, 11)));
    // Index 1 stays empty, and this map has no texture, so a null link is saved as well.
    ASSERT_TRUE(spProperty->SetShaderMap(2, std::make_unique<NiTexturingShaderMap>(nullptr, 3, 1, 0, 12)));

    NiRefPtr<NiObject> spLoadedObject = PropRoundTrip(spProperty.get());
    ASSERT_TRUE(spLoadedObject);
    // The pointer does not own the object; spLoadedObject has to stay alive as long as pkLoaded is
    // used.
    NiTexturingProperty* pkLoaded = static_cast<NiTexturingProperty*>(spLoadedObject.get());
    // Compared in both directions, so that a check made on one side only would show.
    EXPECT_TRUE(spProperty->IsEqual(pkLoaded));
    EXPECT_TRUE(pkLoaded->IsEqual(spProperty.get()));

    EXPECT_EQ(pkLoaded->GetApplyMode(), uint32_t(NiTexturingProperty::APPLY_REPLACE));
    // The last used slot is 7, so eight slots come back, including the empty ones in between.
    EXPECT_EQ(pkLoaded->GetMaps().GetSize(), 8u);
    EXPECT_EQ(pkLoaded->GetDecalMapCount(), 1u);
    EXPECT_TRUE(pkLoaded->GetMultiTexture());
    EXPECT_EQ(pkLoaded->GetMap(6), nullptr);
    ASSERT_NE(pkLoaded->GetMap(7), nullptr);
    // The textures were saved once and are shared by the maps that name them.
    NiTexture* pkStone = pkLoaded->GetBaseTexture();
    ASSERT_NE(pkStone, nullptr);
    EXPECT_STREQ(pkStone->GetName(), "stone");
    ASSERT_NE(pkLoaded->GetBumpMap(), nullptr);
    // Compares addresses: both maps must point to one loaded object and not to two equal textures.
    EXPECT_EQ(pkLoaded->GetBumpMap()->GetTexture(), pkStone);
    // An exact comparison is right here, because a stored float comes back with the same bits.
    EXPECT_EQ(pkLoaded->GetBumpMap()->GetBumpMat10(), 0.3f);
    EXPECT_EQ(pkLoaded->GetMap(7)->GetTexture(), pkLoaded->GetMap(1)->GetTexture());
    EXPECT_EQ(pkLoaded->GetShaderMapCount(), 3u);
    ASSERT_NE(pkLoaded->GetShaderMap(0), nullptr);
    EXPECT_EQ(pkLoaded->GetShaderMap(0)->GetID(), 11u);
    EXPECT_EQ(pkLoaded->GetShaderMap(0)->GetTexture(), pkLoaded->GetMap(1)->GetTexture());
    EXPECT_EQ(pkLoaded->GetShaderMap(1), nullptr);
    EXPECT_EQ(pkLoaded->GetShaderMap(2)->GetTexture(), nullptr);

    // The transform comes back with its fields; its matrix is rebuilt on first use.
    NiTextureTransform* pkTransform = pkLoaded->GetBaseMap()->GetTextureTransform();
    ASSERT_NE(pkTransform, nullptr);
    // Equality looks at the fields only, so it already holds while the loaded transform has no
    // matrix yet.
    EXPECT_EQ(*pkTransform, *spProperty->GetBaseMap()->GetTextureTransform());
    EXPECT_EQ(pkTransform->GetMethod(), 1u);
    EXPECT_EQ(pkTransform->GetCenter().y, 0.375f);
    EXPECT_TRUE(pkTransform->IsMatrixDirty());
    const NiMatrix3x3 kExpected = spProperty->GetBaseMap()->GetTextureTransform()->GetMatrix();
    EXPECT_TRUE(pkTransform->GetMatrix().Equals(kExpected));
    EXPECT_FALSE(pkTransform->IsMatrixDirty());
}

TEST(NiTexturingPropertyTest, ComparisonLooksAtEverySlotAndShaderMap)
{
    NiRefPtr<PropTestTexture> spA = MakeTexture("a");
    // The same name on a second object, to tell comparison by content from comparison by address.
    NiRefPtr<PropTestTexture> spOtherA = MakeTexture("a");
    NiRefPtr<PropTestTexture> spB = MakeTexture("b");
    // Makes properties that differ at most in their base texture, so that each check below changes
    // one thing. Where the result is passed on directly, the temporary pointer keeps the property
    // alive until the comparison is done.
    auto fnMake = [&](NiTexture* pkBase) {
        NiRefPtr<NiTexturingProperty> sp = new NiTexturingProperty;
        sp->SetBaseTexture(pkBase);
        sp->SetMap(NiTexturingProperty::BUMP_INDEX, std::make_unique<NiTexturingBumpMap>());
        return sp;
    };
    NiRefPtr<NiTexturingProperty> spFirst = fnMake(spA.get());
    EXPECT_TRUE(spFirst->IsEqual(fnMake(spOtherA.get()).get())); // equal textures, not the same
    EXPECT_FALSE(spFirst->IsEqual(fnMake(spB.get()).get()));
    EXPECT_FALSE(spFirst->IsEqual(fnMake(nullptr).get()));

    NiRefPtr<NiTexturingProperty> spSecond = fnMake(spA.get());
    // Only a field of the bump map differs, so comparing the part shared by all maps would not be
    // enough.
    spSecond->GetBumpMap()->SetLumaOffset(0.1f);
    EXPECT_FALSE(spFirst->IsEqual(spSecond.get()));

    spSecond = fnMake(spA.get());
    // A transform with default values gives the identity matrix but still counts as different from
    // having no transform.
    spSecond->GetBaseMap()->SetTextureTransform(std::make_unique<NiTextureTransform>());
    EXPECT_FALSE(spFirst->IsEqual(spSecond.get()));

    spSecond = fnMake(spA.get());
    spSecond->SetShaderMap(0, nullptr); // an empty array is not the same as none
    EXPECT_FALSE(spFirst->IsEqual(spSecond.get()));
    // Gives the first property an empty array too, after which the two are equal again.
    spFirst->SetShaderMap(0, nullptr);
    EXPECT_TRUE(spFirst->IsEqual(spSecond.get()));
    // The two shader maps agree in everything but the ID.
    spFirst->SetShaderMap(0, std::make_unique<NiTexturingShaderMap>(nullptr, 0, 3, 1, 1));
    spSecond->SetShaderMap(0, std::make_unique<NiTexturingShaderMap>(nullptr, 0, 3, 1, 2));
    EXPECT_FALSE(spFirst->IsEqual(spSecond.get()));

    // Starts over, because both earlier properties now hold shader maps.
    spSecond = fnMake(spA.get());
    // The bump map in slot 5 gives six used slots. Storing null as decal 0, slot 6, makes it seven
    // without adding a map, and that alone makes the properties unequal.
    spSecond->SetDecalMap(0, nullptr); // a longer used size
    EXPECT_FALSE(fnMake(spA.get())->IsEqual(spSecond.get()));
}

TEST(NiTexturingPropertyTest, CloneCopiesMapsAndSharesTextures)
{
    NiRefPtr<PropTestTexture> spTexture = MakeTexture("shared");
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    spProperty->SetApplyMode(NiTexturingProperty::APPLY_DECAL);
    auto spBump = std::make_unique<NiTexturingBumpMap>(spTexture.get(), 1);
    // Six different values, so that a copy that mixes up two fields is caught.
    spBump->SetLumaScale(3.0f);
    spBump->SetLumaOffset(-1.0f);
    spBump->SetBumpMat00(1.0f);
    spBump->SetBumpMat01(2.0f);
    spBump->SetBumpMat10(3.0f);
    spBump->SetBumpMat11(4.0f);
    // Gives the clone something to copy deeply: the map owns its transform, while textures are
    // shared.
    spBump->SetTextureTransform(std::make_unique<NiTextureTransform>());
    spProperty->SetMap(NiTexturingProperty::BUMP_INDEX, std::move(spBump));
    spProperty->SetDecalMap(0, MakeMap(spTexture.get()));
    spProperty->SetShaderMap(1, std::make_unique<NiTexturingShaderMap>(spTexture.get(), 0, 3, 1, 99));

    NiRefPtr<NiObject> spCloneObject = spProperty->Clone();
    NiTexturingProperty* pkClone = static_cast<NiTexturingProperty*>(spCloneObject.get());
    ASSERT_NE(pkClone, nullptr);
    EXPECT_TRUE(spProperty->IsEqual(pkClone));
    EXPECT_EQ(pkClone->GetApplyMode(), uint32_t(NiTexturingProperty::APPLY_DECAL));
    EXPECT_EQ(pkClone->GetDecalMapCount(), 1u);
    EXPECT_TRUE(pkClone->GetMultiTexture());

    NiTexturingBumpMap* pkBump = pkClone->GetBumpMap();
    ASSERT_NE(pkBump, nullptr);
    // Equal content at another address: the clone owns its own bump map, so changing one property
    // leaves the other alone.
    EXPECT_NE(pkBump, spProperty->GetBumpMap());
    // The texture, in contrast, must be the very same object.
    EXPECT_EQ(pkBump->GetTexture(), spTexture.get());
    EXPECT_EQ(pkBump->GetLumaScale(), 3.0f);
    EXPECT_EQ(pkBump->GetLumaOffset(), -1.0f);
    EXPECT_EQ(pkBump->GetBumpMat00(), 1.0f);
    EXPECT_EQ(pkBump->GetBumpMat01(), 2.0f);
    EXPECT_EQ(pkBump->GetBumpMat10(), 3.0f);
    EXPECT_EQ(pkBump->GetBumpMat11(), 4.0f);
    ASSERT_NE(pkBump->GetTextureTransform(), nullptr);
    EXPECT_NE(pkBump->GetTextureTransform(), spProperty->GetBumpMap()->GetTextureTransform());
    ASSERT_NE(pkClone->GetShaderMap(1), nullptr);
    // Shader maps are copied like the other maps, each clone with its own object.
    EXPECT_NE(pkClone->GetShaderMap(1), spProperty->GetShaderMap(1));
    EXPECT_EQ(pkClone->GetShaderMap(1)->GetID(), 99u);
    EXPECT_EQ(spTexture->GetRefCount(), 7u); // ours, three maps in each property
}

// Files up to 3.3.0.12 have no bump slot: maps from file index 5 on move up one slot.
TEST(NiTexturingPropertyTest, OldFilesWithoutBumpSlotMoveDecalsUp)
{
    PropLoaderScope kScope;
    // Six maps end with file index 5 and seven with index 6. Three stop before the missing slot,
    // so nothing moves.
    for (uint32_t uiMapCount : {6u, 7u, 3u})
    {
        SCOPED_TRACE(uiMapCount);
        PropFileBuilder kFile(kTexVersion33012, kTexHeader4210);
        PropBytes kBody = kFile.PropertyPart("old", 0);
        kBody.U32(3); // apply mode 3 is read as 2
        kBody.U32(uiMapCount);
        const uint32_t uiFirstTexture = 1;
        for (uint32_t i = 0; i < uiMapCount; ++i)
        {
            // Indexes 1 to 4 are written as absent, so the reader also has to step over marks
            // without a body.
            const bool bPresent = i == 0 || i >= 5;
            AppendHasMap(kBody, kTexVersion33012, bPresent);
            if (bPresent)
            {
                TexMapBody kMap;
                // The property is object 0 and the textures follow it. Index 0 links to object 1,
                // index 5 to 1 + (5 - 4) = 2 and index 6 to 3.
                kMap.uiLink = uiFirstTexture + (i == 0 ? 0 : i - 4);
                // The coordinate set records the file index, which shows after loading where a
                // moved map came from.
                kMap.uiSet = i;
                AppendMapBody(kBody, kTexVersion33012, kMap);
            }
        }
        // The property has to be added first, since the links above count on the textures being
        // objects 1 to 3.
        kFile.Top(kFile.Add("NiTexturingProperty", kBody));
        const char* const apcNames[] = {"t0", "t5", "t6"};
        for (const char* pcName : apcNames)
            kFile.Add("PropTestTexture", TextureBody(kFile, pcName));

        PropOldVersionStream kStream(kTexVersion33012);
        NiRefPtr<NiObject> spLoaded = PropLoadOne(kFile, kStream);
        ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
        NiTexturingProperty* pkProperty = static_cast<NiTexturingProperty*>(spLoaded.get());
        EXPECT_EQ(pkProperty->GetApplyMode(), uint32_t(NiTexturingProperty::APPLY_MODULATE));
        ASSERT_NE(pkProperty->GetBaseMap(), nullptr);
        ASSERT_NE(pkProperty->GetBaseTexture(), nullptr);
        EXPECT_STREQ(pkProperty->GetBaseTexture()->GetName(), "t0");
        EXPECT_EQ(pkProperty->GetMap(NiTexturingProperty::BUMP_INDEX), nullptr);
        // All three maps lie below index 5, so the used size stays 3 and there are no decals.
        if (uiMapCount == 3)
        {
            EXPECT_EQ(pkProperty->GetMaps().GetSize(), 3u);
            EXPECT_EQ(pkProperty->GetDecalMapCount(), 0u);
            EXPECT_FALSE(pkProperty->GetMultiTexture());
            continue;
        }
        // The empty bump slot adds one: six maps in the file give seven used slots, and seven give
        // eight.
        EXPECT_EQ(pkProperty->GetMaps().GetSize(), uiMapCount + 1);
        ASSERT_NE(pkProperty->GetMap(6), nullptr);
        // The map now in slot 6 carries set 5, the index it had in the file.
        EXPECT_EQ(pkProperty->GetMap(6)->GetTextureIndex(), 5u);
        ASSERT_NE(pkProperty->GetMap(6)->GetTexture(), nullptr);
        EXPECT_STREQ(pkProperty->GetMap(6)->GetTexture()->GetName(), "t5");
        // Every map from file index 5 on is a decal: 6 - 5 = 1 and 7 - 5 = 2.
        EXPECT_EQ(pkProperty->GetDecalMapCount(), uiMapCount - 5);
        EXPECT_TRUE(pkProperty->GetMultiTexture());
        if (uiMapCount == 7)
        {
            ASSERT_NE(pkProperty->GetMap(7), nullptr);
            ASSERT_NE(pkProperty->GetMap(7)->GetTexture(), nullptr);
            EXPECT_STREQ(pkProperty->GetMap(7)->GetTexture()->GetName(), "t6");
        }
    }
}

TEST(NiTexturingPropertyTest, TenZeroOneFilesCarryFlagsInTheBaseAndIgnoredWordsInMaps)
{
    PropLoaderScope kScope;
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 0, 1, 0);
    struct ApplyCase
    {
        // The number in the file, and the mode expected after loading.
        uint32_t uiStored;
        uint32_t uiLoaded;
    };
    // Modes 0 and 1 are kept, while 4 and the out-of-range 77 are both read as 2.
    for (const ApplyCase& kApply : {ApplyCase{0, 0}, ApplyCase{1, 1}, ApplyCase{4, 2}, ApplyCase{77, 2}})
    {
        SCOPED_TRACE(kApply.uiStored);
        PropFileBuilder kFile(uiVersion);
        // At this version the flags are part of the property base. The loaded value is checked on
        // the stream further down, not on the property.
        PropBytes kBody = kFile.PropertyPart("p", 0xABCD);
        kBody.U32(kApply.uiStored).U32(6);
        for (uint32_t i = 0; i < 6; ++i)
        {
            AppendHasMap(kBody, uiVersion, i == 0 || i == 5);
            TexMapBody kMap;
            // Both maps, and the shader map below, link to object 1, the only texture in the file.
            kMap.uiLink = 1;
            if (i == 0)
            {
                kMap.uiClamp = 9;   // out of range: the default
                kMap.uiFilter = 77; // out of range: the default
                AppendMapBody(kBody, uiVersion, kMap);
            }
            else if (i == 5)
            {
                kMap.uiClamp = NiTexturingMap::CLAMP_S_WRAP_T;
                kMap.uiFilter = NiTexturingMap::FILTER_BILERP_MIPNEAREST;
                AppendMapBody(kBody, uiVersion, kMap);
                // The bump slot has six more floats after the common map fields, starting with the
                // luma scale and ending with the last matrix entry. The reader has to know from
                // the slot number alone that they are there.
                kBody.F32(1.5f).F32(0.5f).F32(0.25f).F32(0.0f).F32(0.0f).F32(0.75f);
            }
        }
        kBody.U32(2); // shader maps
        // The first shader map is absent: one byte and no body, yet it still takes up index 0.
        kBody.U8(0);
        kBody.U8(1);
        TexMapBody kShader;
        kShader.uiLink = 1;
        kShader.uiSet = 2;
        AppendMapBody(kBody, uiVersion, kShader);
        // The ID comes after the common map fields, so it is read correctly only if the whole body
        // before it was.
        kBody.U32(5150);
        kFile.Top(kFile.Add("NiTexturingProperty", kBody));
        kFile.Add("PropTestTexture", TextureBody(kFile, "tex"));

        NiObjectStream kStream;
        NiRefPtr<NiObject> spLoaded = PropLoadOne(kFile, kStream);
        ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
        NiTexturingProperty* pkProperty = static_cast<NiTexturingProperty*>(spLoaded.get());
        EXPECT_EQ(pkProperty->GetApplyMode(), kApply.uiLoaded);
        EXPECT_EQ(kStream.GetLegacyPropertyFlags(), 0xABCD);
        NiTexturingMap* pkBase = pkProperty->GetBaseMap();
        ASSERT_NE(pkBase, nullptr);
        EXPECT_EQ(pkBase->GetClampMode(), uint32_t(NiTexturingMap::WRAP_S_WRAP_T));
        EXPECT_EQ(pkBase->GetFilterMode(), uint32_t(NiTexturingMap::FILTER_BILERP));
        EXPECT_EQ(pkBase->GetTextureTransform(), nullptr);
        NiTexturingBumpMap* pkBump = pkProperty->GetBumpMap();
        ASSERT_NE(pkBump, nullptr);
        // Values in range are kept, unlike the two replaced in the base map.
        EXPECT_EQ(pkBump->GetFilterMode(), uint32_t(NiTexturingMap::FILTER_BILERP_MIPNEAREST));
        EXPECT_EQ(pkBump->GetLumaScale(), 1.5f);
        EXPECT_EQ(pkBump->GetBumpMat11(), 0.75f);
        EXPECT_EQ(pkBump->GetTexture(), pkBase->GetTexture());
        EXPECT_EQ(pkProperty->GetDecalMapCount(), 0u);
        // There are no decals; the bump map alone turns the flag on.
        EXPECT_TRUE(pkProperty->GetMultiTexture());
        EXPECT_EQ(pkProperty->GetShaderMapCount(), 2u);
        EXPECT_EQ(pkProperty->GetShaderMap(0), nullptr);
        ASSERT_NE(pkProperty->GetShaderMap(1), nullptr);
        EXPECT_EQ(pkProperty->GetShaderMap(1)->GetID(), 5150u);
        EXPECT_EQ(pkProperty->GetShaderMap(1)->GetTextureIndex(), 2u);
        EXPECT_EQ(pkProperty->GetShaderMap(1)->GetTexture(), pkBase->GetTexture());
    }
}

TEST(NiTexturingPropertyTest, FilesBeforeShaderMapsAndFilesWithTransforms)
{
    PropLoaderScope kScope;
    {
        // 5.0.0.16: no shader-map count; 4-byte group index in the NiObject part.
        const uint32_t uiVersion = NiObjectStream::PackVersion(5, 0, 0, 16);
        PropFileBuilder kFile(uiVersion);
        PropBytes kBody = kFile.PropertyPart("p", 0);
        kBody.U32(2).U32(1);
        AppendHasMap(kBody, uiVersion, true);
        // The default body has a null link, so the loaded base map is present but has no texture.
        AppendMapBody(kBody, uiVersion, TexMapBody{});
        kFile.Top(kFile.Add("NiTexturingProperty", kBody));
        // A second object right after the first catches a reader that takes too many bytes.
        // Looking for a shader-map count here would eat into this object and spoil its name.
        kFile.Top(kFile.Add("NiShadeProperty", kFile.PropertyPart("next", 0)));
        NiObjectStream kStream;
        ASSERT_TRUE(PropLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
        ASSERT_EQ(kStream.GetObjectCount(), 2u);
        NiTexturingProperty* pkProperty = static_cast<NiTexturingProperty*>(kStream.GetObjectAt(0));
        EXPECT_EQ(pkProperty->GetShaderMaps(), nullptr);
        ASSERT_NE(pkProperty->GetBaseMap(), nullptr);
        EXPECT_EQ(pkProperty->GetBaseTexture(), nullptr);
        EXPECT_STREQ(static_cast<NiObjectNET*>(kStream.GetObjectAt(1))->GetName(), "next");
    }
    {
        // 10.1.0.0: has-transform byte, two ignored words still present.
        const uint32_t uiVersion = NiObjectStream::PackVersion(10, 1, 0, 0);
        PropFileBuilder kFile(uiVersion);
        PropBytes kBody = kFile.PropertyPart("p");
        kBody.U16(0); // the property's own flags word (unused by texturing)
        kBody.U32(2).U32(1);
        AppendHasMap(kBody, uiVersion, true);
        TexMapBody kMap;
        kMap.bTransform = true;
        AppendMapBody(kBody, uiVersion, kMap);
        kBody.U32(0);
        kFile.Top(kFile.Add("NiTexturingProperty", kBody));
        NiObjectStream kStream;
        NiRefPtr<NiObject> spLoaded = PropLoadOne(kFile, kStream);
        // The texturing property reads no flags word of its own: the extra word breaks the body.
        EXPECT_FALSE(spLoaded);
    }
    {
        // The same body as in the block above but without the extra word. That it loads shows that
        // the word alone made the other one fail.
        const uint32_t uiVersion = NiObjectStream::PackVersion(10, 1, 0, 0);
        PropFileBuilder kFile(uiVersion);
        PropBytes kBody = kFile.PropertyPart("p");
        kBody.U32(2).U32(1);
        AppendHasMap(kBody, uiVersion, true);
        TexMapBody kMap;
        kMap.bTransform = true;
        AppendMapBody(kBody, uiVersion, kMap);
        kBody.U32(0);
        kFile.Top(kFile.Add("NiTexturingProperty", kBody));
        NiObjectStream kStream;
        NiRefPtr<NiObject> spLoaded = PropLoadOne(kFile, kStream);
        ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
        NiTextureTransform* pkTransform =
            static_cast<NiTexturingProperty*>(spLoaded.get())->GetBaseMap()->GetTextureTransform();
        ASSERT_NE(pkTransform, nullptr);
        // The expected numbers are the literals AppendMapBody writes, in the same order.
        EXPECT_EQ(pkTransform->GetTranslate().x, 0.25f);
        EXPECT_EQ(pkTransform->GetTranslate().y, 0.5f);
        EXPECT_EQ(pkTransform->GetScale().x, 2.0f);
        EXPECT_EQ(pkTransform->GetScale().y, 3.0f);
        EXPECT_EQ(pkTransform->GetRotate(), 0.75f);
        EXPECT_EQ(pkTransform->GetMethod(), 1u);
        EXPECT_EQ(pkTransform->GetCenter().x, 0.125f);
        EXPECT_EQ(pkTransform->GetCenter().y, 0.375f);
    }
}

TEST(NiTexturingPropertyTest, TheWriterOmitsIgnoredWordsAndAlwaysWritesTheTransformByte)
{
    PropLoaderScope kScope;
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    // Creates a base map with no texture, the default filter and no transform, which keeps the
    // expected file down to a single object.
    spProperty->SetBaseMapParamA(NiTexturingMap::CLAMP_S_WRAP_T);
    const std::vector<unsigned char> kBytes = PropSave({spProperty.get()});

    // The builder has to use the version the writer saves at, because whole files are compared.
    PropFileBuilder kFile(NiObjectStream::kHighestVersion);
    PropBytes kBody = kFile.PropertyPart();
    // The apply mode, a map count of 1 and the mark of the base map. The count is the used size,
    // not the seven reserved slots.
    kBody.U32(NiTexturingProperty::APPLY_MODULATE).U32(1).U8(1);
    // A null link, the clamp mode set above, the default filter, set 0, and a zero byte that is
    // written although there is no transform.
    kBody.U32(NiObjectStream::kNullLinkId).U32(1).U32(1).U32(0).U8(0);
    kBody.U32(0);
    kFile.Top(kFile.Add("NiTexturingProperty", kBody));
    // Byte for byte, so a single filler word too many would fail here.
    EXPECT_EQ(kBytes, kFile.Build());
}

TEST(NiTexturingPropertyTest, MalformedCountsAndLinksFailTheLoad)
{
    PropLoaderScope kScope;
    const uint32_t uiVersion = NiObjectStream::kHighestVersion;
    struct Case
    {
        // Shown as the trace text, so that a failure names its case.
        const char* pcWhat;
        // Appends what follows the property base: apply mode, map count, maps, shader-map count
        // and shader maps.
        std::function<void(PropBytes&)> fnBody;
    };
    const std::vector<Case> kCases = {
        {"map count beyond the file", [](PropBytes& k) { k.U32(2).U32(0xFFFFFFFFu); }},
        {"map count beyond the limit",
         [](PropBytes& k) {
             // The marks for all these maps really are in the file, so it does not simply run out
             // of bytes; the count itself has to be refused. A count equal to the limit is already
             // too many.
             k.U32(2).U32(NiTexturingProperty::kMaxMapCount);
             for (uint32_t i = 0; i < NiTexturingProperty::kMaxMapCount; ++i)
                 k.U8(0);
             k.U32(0);
         }},
        {"shader-map count beyond the file", [](PropBytes& k) { k.U32(2).U32(0).U32(0x40000000u); }},
        {"shader-map count beyond the limit",
         [](PropBytes& k) {
             // Again every mark is present, so that the limit is what fails and not the end of the
             // file.
             k.U32(2).U32(0).U32(NiTexturingProperty::kMaxMapCount + 5);
             for (uint32_t i = 0; i < NiTexturingProperty::kMaxMapCount + 5; ++i)
                 k.U8(0);
         }},
        {"texture link beyond the objects",
         [](PropBytes& k) {
             // The file holds two objects, so link 40 points past the last one.
             k.U32(2).U32(1).U8(1);
             k.U32(40).U32(3).U32(1).U32(0).U8(0);
             k.U32(0);
         }},
        {"texture link to another class",
         [](PropBytes& k) {
             // Object 1 exists but is a PropTestOther. The link must be checked for its class as
             // well as its range before it is used as a texture.
             k.U32(2).U32(1).U8(1);
             k.U32(1).U32(3).U32(1).U32(0).U8(0);
             k.U32(0);
         }},
        {"shader map texture link to another class",
         [](PropBytes& k) {
             // No maps and one shader map, with an ID at its end, so the links of shader maps get
             // the same class check.
             k.U32(2).U32(0).U32(1).U8(1);
             k.U32(1).U32(3).U32(1).U32(0).U8(0).U32(4);
         }},
        {"map cut short", [](PropBytes& k) { k.U32(2).U32(1).U8(1).U32(1).U32(3); }},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcWhat);
        PropFileBuilder kFile(uiVersion);
        PropBytes kBody = kFile.PropertyPart("bad");
        kCase.fnBody(kBody);
        kFile.Top(kFile.Add("NiTexturingProperty", kBody));
        // Always object 1, the target of the links to another class.
        kFile.Add("PropTestOther", kFile.NetPart("other"));
        std::vector<unsigned char> kBytes = kFile.Build();
        NiObjectStream kStream;
        EXPECT_FALSE(PropLoad(kStream, kBytes));
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
        // A failed load must not leave half-read objects in the stream.
        EXPECT_EQ(kStream.GetObjectCount(), 0u);
    }
}

TEST(NiTexturingPropertyTest, DebugLinesListPresentMapsAndShaderMaps)
{
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    // Creates the base map, with a filter other than the default so that the line shows the stored
    // value.
    spProperty->SetBaseMapParamB(NiTexturingMap::FILTER_NEAREST);
    spProperty->SetMap(NiTexturingProperty::BUMP_INDEX, std::make_unique<NiTexturingBumpMap>());
    // Index 0 stays empty and must produce no line of its own.
    spProperty->SetShaderMap(1, std::make_unique<NiTexturingShaderMap>(nullptr, 2, 0, 2, 6));
    const std::vector<std::string> kLines = PropDebugLines(*spProperty);
    // The lines before this header are not part of the check, so positions are counted from the
    // header on.
    const int iHeader = PropFindLine(kLines, "--- NiTexturingProperty ---");
    ASSERT_GE(iHeader, 0);
    // Slots 1 to 4 are empty and leave no trace. Slot 0 is listed under the decal label, and the
    // bump fields and the shader ID come before the fields common to all maps.
    const std::vector<std::string> kExpected = {
        "MultiTexture Decal Map = 0",
        "m_spTexture  = ",
        "m_eClamp  = WRAP_S_WRAP_T",
        "m_eFilter  = FILTER_NEAREST",
        "m_uiTexCoord  = 0",
        "MultiTexture Bump Map = 5",
        "m_fLumaScale = 1",
        "m_fLumaOffset = 0",
        "m_fBumpMat00 = 0.5",
        "m_fBumpMat01 = 0",
        "m_fBumpMat10 = 0",
        "m_fBumpMat11 = 0.5",
        "m_spTexture  = ",
        "m_eClamp  = WRAP_S_WRAP_T",
        "m_eFilter  = FILTER_BILERP",
        "m_uiTexCoord  = 0",
        "Shader Map = 1",
        "m_uiID = 6",
        "m_spTexture  = ",
        "m_eClamp  = CLAMP_S_CLAMP_T",
        "m_eFilter  = FILTER_TRILERP",
        "m_uiTexCoord  = 2",
    };
    // Rules out extra lines at the end and keeps the indexing in the loop within bounds.
    ASSERT_EQ(kLines.size(), size_t(iHeader) + 1 + kExpected.size());
    for (size_t i = 0; i < kExpected.size(); ++i)
    {
        const std::string& strLine = kLines[size_t(iHeader) + 1 + i];
        if (kExpected[i] == "m_spTexture  = ")
            EXPECT_EQ(strLine.rfind(kExpected[i], 0), 0u) << strLine; // the pointer value follows
        else
            EXPECT_EQ(strLine, kExpected[i]);
    }
    EXPECT_STREQ(NiTexturingProperty::GetMapSlotName(0), "NTM_BASE");
    EXPECT_STREQ(NiTexturingProperty::GetMapSlotName(5), "NTM_BUMP");
    // Slot 9 is decal 3, but the name carries no decal number.
    EXPECT_STREQ(NiTexturingProperty::GetMapSlotName(9), "NTM_DECAL");
}

TEST(NiTexturingPropertyTest, ImageFileConstructorMakesABaseMapOverASourceTexture)
{
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty("Data\\stone.dds");
    // The path alone is enough: the constructor makes both the texture and the base map, with the
    // same defaults as the setters.
    NiTexturingMap* pkBase = spProperty->GetBaseMap();
    ASSERT_NE(pkBase, nullptr);
    EXPECT_EQ(pkBase->GetClampMode(), uint32_t(NiTexturingMap::WRAP_S_WRAP_T));
    EXPECT_EQ(pkBase->GetFilterMode(), uint32_t(NiTexturingMap::FILTER_BILERP));
    EXPECT_EQ(pkBase->GetTextureIndex(), 0u);
    EXPECT_FALSE(spProperty->GetMultiTexture());
    NiSourceTexture* pkTexture = static_cast<NiSourceTexture*>(pkBase->GetTexture());
    ASSERT_NE(pkTexture, nullptr);
    // The cast above checks nothing at run time, so the class has to be confirmed before members
    // of NiSourceTexture are used.
    ASSERT_TRUE(IsKindOf(&NiSourceTexture::ms_kTypeRecord, pkTexture));
    EXPECT_STREQ(pkTexture->GetFileName(), "Data\\stone.dds");
    EXPECT_FALSE(pkTexture->GetLoadDirectToRendererHint());
}

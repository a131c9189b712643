// The default properties: one instance of each class at its type code while they exist.
#include "engine/core/property/NiDefaultProperties.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/tests/NiPropertyTestSupport.h"

#include <gtest/gtest.h>

TEST(NiDefaultPropertiesTest, CreatedDefaultsSitAtTheirTypeCodesWithClassDefaults)
{
    // The defaults are static state shared by the tests, so releasing them first gives a known
    // start.
    NiDefaultProperties::ReleaseDefaults();
    EXPECT_FALSE(NiDefaultProperties::AreCreated());
    for (uint32_t i = 0; i < NiProperty::MAX_TYPES; ++i)
        EXPECT_EQ(NiDefaultProperties::GetDefault(i), nullptr);

    NiDefaultProperties::CreateDefaults();
    EXPECT_TRUE(NiDefaultProperties::AreCreated());
    for (uint32_t i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        SCOPED_TRACE(i);
        NiProperty* pkDefault = NiDefaultProperties::GetDefault(i);
        ASSERT_NE(pkDefault, nullptr);
        EXPECT_EQ(pkDefault->Type(), i);
        // The set of defaults holds the sole reference, so releasing it frees the instance unless
        // a caller has taken one.
        EXPECT_EQ(pkDefault->GetRefCount(), 1u);
    }
    // MAX_TYPES is one past the last type code and gives null, as a missing default does.
    EXPECT_EQ(NiDefaultProperties::GetDefault(NiProperty::MAX_TYPES), nullptr);

    EXPECT_EQ(NiDefaultProperties::GetDefaultAlpha()->GetFlags(), 236);
    EXPECT_FALSE(NiDefaultProperties::GetDefaultDither()->GetDithering());
    EXPECT_FALSE(NiDefaultProperties::GetDefaultFog()->GetFog());
    EXPECT_EQ(NiDefaultProperties::GetDefaultMaterial()->GetShineness(), 4.0f);
    EXPECT_EQ(NiDefaultProperties::GetDefaultRendererSpecific()->Type(), uint32_t(NiProperty::RENDERER_SPECIFIC));
    EXPECT_TRUE(NiDefaultProperties::GetDefaultShade()->GetSmooth());
    EXPECT_FALSE(NiDefaultProperties::GetDefaultSpecular()->GetSpecular());
    EXPECT_FALSE(NiDefaultProperties::GetDefaultStencil()->GetStencilOn());
    EXPECT_EQ(NiDefaultProperties::GetDefaultTexturing()->GetApplyMode(), uint32_t(NiTexturingProperty::APPLY_MODULATE));
    EXPECT_EQ(NiDefaultProperties::GetDefaultTexturing()->GetMaps().GetSize(), 0u);
    EXPECT_EQ(NiDefaultProperties::GetDefaultVertexColor()->GetLightingMode(), 1u);
    EXPECT_FALSE(NiDefaultProperties::GetDefaultWireframe()->GetWireframe());
    EXPECT_EQ(NiDefaultProperties::GetDefaultZBuffer()->GetFlags(), 3);

    // Leaves no defaults behind for the tests that follow.
    NiDefaultProperties::ReleaseDefaults();
}

TEST(NiDefaultPropertiesTest, CreatingAgainReplacesAndReleaseDropsTheInstances)
{
    NiDefaultProperties::CreateDefaults();
    NiRefPtr<NiProperty> spOldAlpha = NiDefaultProperties::GetDefault(NiProperty::ALPHA);
    // One reference belongs to the set of defaults and one to spOldAlpha.
    EXPECT_EQ(spOldAlpha->GetRefCount(), 2u);

    NiDefaultProperties::CreateDefaults();
    // The old instance is still alive through spOldAlpha, so the new one cannot have been given
    // the same address and the comparison is meaningful.
    EXPECT_NE(NiDefaultProperties::GetDefault(NiProperty::ALPHA), spOldAlpha.get());
    EXPECT_EQ(spOldAlpha->GetRefCount(), 1u); // the earlier default was released

    NiRefPtr<NiProperty> spZ = NiDefaultProperties::GetDefault(NiProperty::ZBUFFER);
    NiDefaultProperties::ReleaseDefaults();
    EXPECT_FALSE(NiDefaultProperties::AreCreated());
    EXPECT_EQ(NiDefaultProperties::GetDefaultZBuffer(), nullptr);
    // Release gives up the set's reference and the count drops from 2 to 1, so a property that
    // someone still holds survives.
    EXPECT_EQ(spZ->GetRefCount(), 1u);
}

TEST(NiDefaultPropertiesTest, ADefaultPropertyStateHoldsTheDefaultsWhileTheyExist)
{
    NiDefaultProperties::CreateDefaults();
    {
        // A new state takes the current defaults into its slots, the same instances and not
        // copies.
        NiRefPtr<NiInheritedProperties> spState = new NiInheritedProperties;
        for (uint32_t i = 0; i < NiProperty::MAX_TYPES; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(spState->GetAt(i), NiDefaultProperties::GetDefault(i));
            ASSERT_NE(spState->GetAt(i), nullptr);
            EXPECT_EQ(spState->GetAt(i)->Type(), i);
        }
    }
    // The inner scope has ended, so spState gave back its references before the defaults are
    // released.
    NiDefaultProperties::ReleaseDefaults();
    NiRefPtr<NiInheritedProperties> spAfter = new NiInheritedProperties;
    // A state made after the release has nothing to take, and its slots stay null. Defaults must
    // therefore exist before the states that are meant to hold them.
    for (uint32_t i = 0; i < NiProperty::MAX_TYPES; ++i)
        EXPECT_EQ(spAfter->GetAt(i), nullptr);
}

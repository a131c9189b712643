/*
 * Checks NiInheritedProperties, a table with one property per type. It starts out filled with the
 * shared defaults, Store swaps the entry of the property's own type, and a copy changes
 * independently. Reference counts show that the table holds a counted reference to what it stores
 * and gives up the one it replaces.
 */
#include "NiSceneTestSupport.h"

#include <gtest/gtest.h>

class NiInheritedPropertiesTest : public ::testing::Test
{
protected:
    SceneLoaderScope m_kScope;
};

TEST_F(NiInheritedPropertiesTest, ANewStateHoldsTheDefaultOfEveryType)
{
    NiRefPtr<NiInheritedProperties> spState = new NiInheritedProperties;
    for (uint32_t i = 0; i < NiInheritedProperties::kSlotCount; ++i)
    {
        ASSERT_NE(spState->GetAt(i), nullptr) << i;
        EXPECT_EQ(spState->GetAt(i), NiDefaultProperties::GetDefault(i)) << i;
        EXPECT_EQ(spState->GetAt(i)->Type(), i);
    }
    // One past the last slot must give null rather than read beyond the table.
    EXPECT_EQ(spState->GetAt(NiInheritedProperties::kSlotCount), nullptr);
}

TEST_F(NiInheritedPropertiesTest, StoreReplacesTheSlotOfTheTypeAndIgnoresNull)
{
    NiRefPtr<NiInheritedProperties> spState = new NiInheritedProperties;
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    NiMaterialProperty* pkDefault = NiDefaultProperties::GetDefaultMaterial();
    // Read after the state was built, so the count includes the state's own reference, and Store
    // must lower it by exactly one.
    const uint32_t uiDefaultCount = pkDefault->GetRefCount();

    spState->Store(spMaterial.get());
    EXPECT_EQ(spState->GetAt(NiProperty::MATERIAL), spMaterial.get());
    // One reference from spMaterial and one from the slot. Storing the same material again must
    // leave it at 2, and the copy below adds the third.
    EXPECT_EQ(spMaterial->GetRefCount(), 2u);
    EXPECT_EQ(pkDefault->GetRefCount(), uiDefaultCount - 1);
    spState->Store(spMaterial.get());
    EXPECT_EQ(spMaterial->GetRefCount(), 2u);
    spState->Store(nullptr);
    EXPECT_EQ(spState->GetAt(NiProperty::MATERIAL), spMaterial.get());

    NiRefPtr<NiInheritedProperties> spCopy = new NiInheritedProperties(*spState);
    EXPECT_EQ(spCopy->GetAt(NiProperty::MATERIAL), spMaterial.get());
    EXPECT_EQ(spMaterial->GetRefCount(), 3u);
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
    spCopy->Store(spAlpha.get());
    EXPECT_EQ(spState->GetAt(NiProperty::ALPHA), NiDefaultProperties::GetDefault(NiProperty::ALPHA));
}

// Description records of the shader libraries: requirement ranges and platforms, shader and
// library descriptions, attribute values, types, ranges and getters, and the attribute cache.
#include "engine/render/shaders/NiAttributeDescription.h"
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/render/shaders/NiSCMExtraData.h"
#include "engine/render/shaders/NiShaderDescription.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks the plain data records that describe shaders, without a renderer or device. Requirements
// hold version ranges and platform bits, a shader description holds requirements by implementation
// index and attributes by name, and a library description holds shader descriptions. An attribute
// carries one typed value at a time, so its getters and range setters succeed just for the type
// set last. The cache record at the end is filled up to fixed capacities and then read back
// through a cursor.
TEST(ShaderDescriptionTest, RequirementsWidenTheirRangesAndKeepPlatformBits)
{
    // An empty range is stored inverted, with the minimum at its highest value and the maximum at
    // 0, so the first version added becomes both ends without a special case.
    NiRefPtr<NiRequirementDescription> spRequirement(new NiRequirementDescription);
    EXPECT_EQ(spRequirement->GetMinPixelShaderVersion(), 0xFFFFFFFFu);
    EXPECT_EQ(spRequirement->GetMaxPixelShaderVersion(), 0u);
    EXPECT_EQ(spRequirement->GetMinVertexShaderVersion(), 0xFFFFFFFFu);
    EXPECT_EQ(spRequirement->GetMaxVertexShaderVersion(), 0u);
    EXPECT_EQ(spRequirement->GetMinUserVersion(), 0xFFFFFFFFu);
    EXPECT_EQ(spRequirement->GetMaxUserVersion(), 0u);
    EXPECT_FALSE(spRequirement->GetSoftwareVPFallback());
    EXPECT_FALSE(spRequirement->GetSoftwareVPRequired());
    EXPECT_EQ(spRequirement->GetBonesPerPartition(), 0u);

    spRequirement->AddVertexShaderVersion(0xFFFE0200u);
    EXPECT_EQ(spRequirement->GetMinVertexShaderVersion(), 0xFFFE0200u);
    EXPECT_EQ(spRequirement->GetMaxVertexShaderVersion(), 0xFFFE0200u);
    // The lower version moves the minimum alone: 0x0101 is below 0x0200, so the range now runs
    // from one to the other.
    spRequirement->AddVertexShaderVersion(0xFFFE0101u);
    EXPECT_EQ(spRequirement->GetMinVertexShaderVersion(), 0xFFFE0101u);
    EXPECT_EQ(spRequirement->GetMaxVertexShaderVersion(), 0xFFFE0200u);

    spRequirement->AddPlatformFlags(0x2);
    // Platform bits accumulate: 0x2 combined with the Xenon bit 0x8 gives 0xA, and removing 0x2
    // leaves 0x8 untouched.
    spRequirement->SetPlatformXenon(true);
    EXPECT_EQ(spRequirement->GetPlatformFlags(), 0xAu);
    spRequirement->RemovePlatformFlags(0x2);
    EXPECT_EQ(spRequirement->GetPlatformFlags(), 0x8u);
    EXPECT_FALSE(spRequirement->IsPlatformDX9());
    EXPECT_TRUE(spRequirement->IsPlatformXenon());

    spRequirement->SetName("");
    EXPECT_EQ(spRequirement->GetName(), nullptr);
    spRequirement->SetName("Skinned");
    EXPECT_STREQ(spRequirement->GetName(), "Skinned");
}

TEST(ShaderDescriptionTest, ShadersHoldImplementationsAndFindAttributesExactly)
{
    NiRefPtr<NiShaderDescription> spShader(new NiShaderDescription);
    // Implementations are stored by index, so setting slot 3 leaves the slots below it null, and
    // an index past the end also reads as null.
    spShader->SetImplementation(3, new NiRequirementDescription);
    EXPECT_EQ(spShader->GetImplementation(0), nullptr);
    EXPECT_NE(spShader->GetImplementation(3), nullptr);
    EXPECT_EQ(spShader->GetImplementation(4), nullptr);
    NiRefPtr<NiAttributeDescription> spGloss(new NiAttributeDescription);
    spGloss->SetName("Gloss");
    spShader->AddAttribute(spGloss.get());
    // A null attribute is ignored, so the count stays at 1.
    spShader->AddAttribute(nullptr);
    EXPECT_EQ(spShader->GetAttributeCount(), 1u);
    EXPECT_EQ(spShader->FindAttribute("Gloss"), spGloss.get());
    // Names compare with case, so a caller must use the exact spelling; a null name simply finds
    // nothing.
    EXPECT_EQ(spShader->FindAttribute("gloss"), nullptr);
    EXPECT_EQ(spShader->FindAttribute(nullptr), nullptr);

    NiRefPtr<NiShaderLibraryDescription> spLibrary(new NiShaderLibraryDescription);
    EXPECT_FALSE(spLibrary->AddShaderDescription(nullptr));
    EXPECT_TRUE(spLibrary->AddShaderDescription(spShader.get()));
    EXPECT_EQ(spLibrary->GetShaderDescription(0), spShader.get());
    // One reference is held by the local pointer and the other by the library, so the library
    // shares the description and does not copy it.
    EXPECT_EQ(spShader->GetRefCount(), 2u);
}

TEST(ShaderDescriptionTest, AttributeValuesFollowTheirType)
{
    NiRefPtr<NiAttributeDescription> spAttribute(new NiAttributeDescription);
    EXPECT_EQ(spAttribute->GetType(), 0u);
    spAttribute->SetUnsignedInt(7);
    float fValue = 0.0f;
    // Getters do not convert: an unsigned 7 cannot be read as a float.
    EXPECT_FALSE(spAttribute->GetFloat(fValue));
    uint32_t uiValue = 0;
    EXPECT_TRUE(spAttribute->GetUnsignedInt(uiValue));
    EXPECT_EQ(uiValue, 7u);

    // Three components are enough; the fourth, alpha, is filled in as 1.
    spAttribute->SetColor(0.5f, 0.25f, 1.0f);
    float afColor[4] = {};
    ASSERT_TRUE(spAttribute->GetColor(afColor));
    EXPECT_EQ(afColor[3], 1.0f);
    EXPECT_EQ(afColor[1], 0.25f);

    spAttribute->SetString("LongerName");
    const char* pcText = nullptr;
    ASSERT_TRUE(spAttribute->GetString(pcText));
    EXPECT_STREQ(pcText, "LongerName");
    spAttribute->SetFloat(2.5f);
    EXPECT_EQ(spAttribute->GetType(), NiAttributeDescription::ATTRIB_TYPE_FLOAT);
    EXPECT_FALSE(spAttribute->GetString(pcText));
    EXPECT_EQ(spAttribute->GetSizeWord(), 0u) << "leaving the string frees it";

    const float afMatrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    spAttribute->SetMatrix4(afMatrix);
    float afOut[16] = {};
    // The result tells whether the type matches, not whether data was copied. A 4x4 matrix needs
    // 16 * 4 = 64 bytes, so the 32-byte request returns true and leaves the zeros in place;
    // callers must pass the full size.
    EXPECT_TRUE(spAttribute->GetMatrix4(afOut, 32));
    EXPECT_EQ(afOut[0], 0.0f) << "a 32-byte destination receives nothing";
    EXPECT_TRUE(spAttribute->GetMatrix4(afOut, 64));
    EXPECT_EQ(afOut[15], 16.0f);

    const float afNine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    spAttribute->SetMatrix3(afNine);
    float afBack[9] = {};
    ASSERT_TRUE(spAttribute->GetMatrix3(afBack));
    // All nine values differ, so comparing the 36 bytes would also catch a transposed or shortened
    // copy.
    EXPECT_EQ(std::memcmp(afBack, afNine, sizeof(afNine)), 0);

    // Ranges only for their own type; the flags stay as they were.
    spAttribute->SetFloat(1.0f);
    EXPECT_TRUE(spAttribute->SetRangeFloat(0.0f, 2.0f));
    // The attribute is a float at this point, so a range of another type is refused.
    EXPECT_FALSE(spAttribute->SetRangeUnsignedInt(0, 2));
    EXPECT_EQ(spAttribute->GetFlags(), 0u);
    spAttribute->SetHidden(true);
    spAttribute->SetLowFlagBit(true);
    // The two setters each own a separate bit, 1 and 2, which together make 3.
    EXPECT_EQ(spAttribute->GetFlags(), 3u);

    const uint16_t ausValues[3] = {1, 2, 3};
    spAttribute->SetArray(ausValues, 3, 2, 3);
    // The range must repeat the element size of the array. Size 4 for 3 elements would need 12
    // bytes where the source holds 6, while size 2 matches and stores 2 * 3 = 6 bytes.
    EXPECT_FALSE(spAttribute->SetRangeArray(4, 3, ausValues, ausValues));
    EXPECT_TRUE(spAttribute->SetRangeArray(2, 3, ausValues, ausValues));
    EXPECT_EQ(spAttribute->GetArrayRangeMax().size(), 6u);

    // The copy starts out untyped and must receive the name, the flags and the array contents
    // along with the type.
    NiRefPtr<NiAttributeDescription> spCopy(new NiAttributeDescription);
    spAttribute->SetName("Weights");
    ASSERT_TRUE(spCopy->CopyFrom(*spAttribute));
    const void* pvData = nullptr;
    uint32_t uiType = 0, uiSize = 0, uiCount = 0;
    ASSERT_TRUE(spCopy->GetArray(pvData, uiType, uiSize, uiCount));
    EXPECT_EQ(uiCount, 3u);
    EXPECT_EQ(static_cast<const uint16_t*>(pvData)[2], 3u);
    EXPECT_STREQ(spCopy->GetName(), "Weights");
    EXPECT_EQ(spCopy->GetFlags(), 3u);
}

TEST(ShaderDescriptionTest, AttributeCacheRecordsHaveTheirCapacities)
{
    // The capacities are 0 vertex entries and 4 pixel entries. A capacity of 0 leaves the vertex
    // array null, so adding to it fails.
    NiRefPtr<NiSCMExtraData> spRecord(new NiSCMExtraData("__ZAZ_SCMData", 0, 4));
    EXPECT_STREQ(spRecord->GetName(), "__ZAZ_SCMData");
    EXPECT_EQ(spRecord->GetVertexEntries(), nullptr);
    EXPECT_NE(spRecord->GetPixelEntries(), nullptr);
    EXPECT_FALSE(spRecord->AddVertexEntry(1, nullptr));
    NiRefPtr<NiFloatExtraData> spItem(new NiFloatExtraData);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(spRecord->AddPixelEntry(i, spItem.get()));
    // Key 5 is new, so the refusal comes from the four used slots; the same item under several
    // keys was accepted above.
    EXPECT_FALSE(spRecord->AddPixelEntry(5, spItem.get())) << "full";
    spRecord->ResetCursors();
    // A take succeeds only if its key equals the one at the cursor. A miss leaves the cursor where
    // it was, so the request for key 0 below still works and then moves it to 1; entries have to
    // be taken in the order they were added.
    EXPECT_EQ(spRecord->TakePixelEntry(1), nullptr) << "the key at the cursor is 0";
    EXPECT_EQ(spRecord->TakePixelEntry(0), spItem.get());
    EXPECT_EQ(spRecord->GetPixelCursor(), 1u);
    EXPECT_EQ(IsKindOf(&NiExtraData::ms_kTypeRecord, spRecord.get()), true);
}

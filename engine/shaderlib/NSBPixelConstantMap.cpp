/*
 * Works out the values of pixel shader constants for a draw call and hands them to the pixel
 * shader program. Predefined names are turned into ids, which SetupPredefinedEntry stores in the
 * entry; ComputePredefinedValue and SetPredefinedConstant later go by that stored id, so setup has
 * to come first. Predefined, constant and attribute entries each build their value in a zeroed
 * block of 16 floats and pass it on through SendValue, while SendArray forwards a caller's array
 * directly. LoadOperatorOperand gathers values in the same kind of block but sends nothing.
 */
#include "engine/shaderlib/NSBPixelConstantMap.h"

#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/shaders/NiD3DTimeSyncController.h"
#include "engine/render/shaders/NiSCMExtraData.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
struct NsbPredefined
{
    uint32_t uiId;
    const char* pcName;
};
// Long and short names may share an id, as MaterialDiffuse and Diffuse do with 8. The ids are also
// used as ranges and as a row offset further down (3 to 7 for time, 8 to 12 for material), so they
// cannot be renumbered on their own.
constexpr NsbPredefined kNsbPredefined[] = {
    {1, "TaylorSin"},        {2, "TaylorCos"},        {3, "time"},           {4, "sin_time"},
    {5, "cos_time"},         {6, "tan_time"},         {7, "time_sin_cos_tan"}, {8, "MaterialDiffuse"},
    {8, "Diffuse"},          {9, "MaterialAmbient"},  {9, "Ambient"},        {10, "MaterialSpecular"},
    {10, "Specular"},        {11, "MaterialEmissive"}, {11, "Emissive"},     {12, "MaterialPower"},
    {12, "SpecularPower"},
};

// The Taylor rows as their exact single-precision bit patterns.
const float kNsbTaylorSin[4] = {std::bit_cast<float>(0x3F800000u), std::bit_cast<float>(0xBE257EB5u),
                                std::bit_cast<float>(0x3C088865u), std::bit_cast<float>(0xB9500C47u)};
const float kNsbTaylorCos[4] = {std::bit_cast<float>(0xBF000000u), std::bit_cast<float>(0xBD2AAAAAu),
                                std::bit_cast<float>(0xBAB60B61u), std::bit_cast<float>(0x37D00D01u)};

// The time the geometry's time controller keeps.
bool NsbGeometryTime(const NiGeometry* pkGeometry, float& rfTime)
{
    if (pkGeometry == nullptr)
        return false;
    // The time is looked up on the geometry as named extra data, and its class is checked before
    // the static cast because the name alone does not prove the type.
    NiExtraData* pkExtra = pkGeometry->GetExtraData(NiD3DTimeSyncController::kTimeName);
    if (!IsKindOf(&NiFloatExtraData::ms_kTypeRecord, pkExtra))
        return false;
    rfTime = static_cast<NiFloatExtraData*>(pkExtra)->GetValue();
    return true;
}
} // namespace

// Names match without regard to case. 0 means that the name is not predefined, so no row may use
// it as an id.
uint32_t NSBPixelConstantMap::GetPredefinedId(const char* pcName)
{
    if (pcName == nullptr)
        return 0;
    for (const NsbPredefined& kRow : kNsbPredefined)
        if (strcasecmp(kRow.pcName, pcName) == 0)
            return kRow.uiId;
    return 0;
}

// Drops one underscore and one digit from the end: "Diffuse_1" becomes "Diffuse" and gives 8.
// "Diffuse_12" keeps its ending, because the character before the last is not an underscore, and
// gives 0.
uint32_t NSBPixelConstantMap::GetPredefinedIdWithoutSuffix(const char* pcName)
{
    if (pcName == nullptr)
        return 0;
    std::string kName = pcName;
    if (kName.size() >= 2 && kName[kName.size() - 2] == '_' && kName.back() >= '0' && kName.back() <= '9')
        kName.resize(kName.size() - 2);
    return GetPredefinedId(kName.c_str());
}

const float* NSBPixelConstantMap::GetTaylorSin()
{
    return kNsbTaylorSin;
}

const float* NSBPixelConstantMap::GetTaylorCos()
{
    return kNsbTaylorCos;
}

// Prepares an entry once so that later draws can switch on its id instead of comparing names. An
// unknown name leaves the entry untouched.
uint32_t NSBPixelConstantMap::SetupPredefinedEntry(ShaderConstantEntry* pkEntry)
{
    const uint32_t uiId = GetPredefinedId(pkEntry->GetKey());
    if (uiId == 0)
        return SCM_RET_INVALID_MAPPING;
    pkEntry->SetInternal(uiId);
    pkEntry->SetValueType(ShaderConstantEntry::VT_POINT4);
    // Only the Taylor rows are fixed and can be attached here, as 16 bytes or four floats; the
    // arrays have static storage, so their addresses stay valid. Ids 3 to 12 get no data because
    // they depend on the draw call.
    if (uiId == 1)
        pkEntry->SetData(16, 16, kNsbTaylorSin, false);
    else if (uiId == 2)
        pkEntry->SetData(16, 16, kNsbTaylorCos, false);
    return SCM_RET_SUCCESS;
}

// The result and rbHasValue say different things: a missing time is an error, while a missing
// material is a success without a value. Ids 1 and 2 match neither range and also come back
// without a value, which is why SetPredefinedConstant deals with them itself.
uint32_t NSBPixelConstantMap::ComputePredefinedValue(const ShaderConstantEntry* pkEntry, const NiD3DDrawCall& kCall,
                                                     float afValue[16], uint32_t& ruiType, bool& rbHasValue) const
{
    std::memset(afValue, 0, 16 * sizeof(float));
    ruiType = ShaderConstantEntry::VT_POINT4;
    rbHasValue = false;
    const uint32_t uiId = pkEntry->GetInternal();
    if (uiId >= 3 && uiId <= 7)
    {
        float t = 0.0f;
        if (!NsbGeometryTime(kCall.pkGeometry, t))
            return SCM_RET_ENTRY_NOT_FOUND;
        const float s = std::sin(t), c = std::cos(t), n = std::tan(t);
        // One row per id from 3 to 7, so id 3 takes row 0 and id 7 takes row 4. At time 0 id 7
        // yields 0, 0, 1, 0. The copy of 16 bytes moves exactly one row and leaves the other 12
        // floats at zero.
        const float afRows[5][4] = {{t, t, t, t}, {s, s, s, s}, {c, c, c, c}, {n, n, n, n}, {t, s, c, n}};
        std::memcpy(afValue, afRows[uiId - 3], 16);
        rbHasValue = true;
        return SCM_RET_SUCCESS;
    }
    if (uiId >= 8 && uiId <= 12)
    {
        auto* pkMaterial = kCall.pkProperties
                               ? static_cast<NiMaterialProperty*>(kCall.pkProperties->GetAt(NiProperty::MATERIAL))
                               : nullptr;
        // The block stays zeroed and rbHasValue false, so SetPredefinedConstant sends nothing and
        // still reports success.
        if (pkMaterial == nullptr)
            return SCM_RET_SUCCESS;
        // Id 12 selects no colour; the null pointer then leads to the shininess branch below.
        const NiColorRGB* pkColor = uiId == 8    ? &pkMaterial->GetDiffuseColor()
                                    : uiId == 9  ? &pkMaterial->GetAmbientColor()
                                    : uiId == 10 ? &pkMaterial->GetSpecularColor()
                                    : uiId == 11 ? &pkMaterial->GetEmittance()
                                                 : nullptr;
        if (pkColor)
        {
            // The colour has three components, so the material's alpha fills the fourth.
            afValue[0] = pkColor->r;
            afValue[1] = pkColor->g;
            afValue[2] = pkColor->b;
            afValue[3] = pkMaterial->GetAlpha();
        }
        else
        {
            // The single shininess value is repeated in all four components, so the shader can
            // read it from any of them.
            for (int i = 0; i < 4; ++i)
                afValue[i] = pkMaterial->GetShineness();
        }
        rbHasValue = true;
    }
    return SCM_RET_SUCCESS;
}

uint32_t NSBPixelConstantMap::SetPredefinedConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext)
{
    const uint32_t uiId = pkEntry->GetInternal();
    // An entry whose id lies outside 1 to 12 is skipped as a success, with nothing sent.
    if (uiId < 1 || uiId > 12)
        return SCM_RET_SUCCESS;
    float afValue[16] = {};
    // The Taylor rows need no draw call and are sent straight from the tables.
    if (uiId <= 2)
    {
        std::memcpy(afValue, uiId == 1 ? kNsbTaylorSin : kNsbTaylorCos, 16);
        return SendValue(kContext, pkEntry, afValue, 0);
    }
    // Stands in when the context has no draw call, since ComputePredefinedValue takes a reference
    // and needs an object to refer to.
    const NiD3DDrawCall kEmpty;
    uint32_t uiType = 0;
    bool bHasValue = false;
    const uint32_t uiResult =
        ComputePredefinedValue(pkEntry, kContext.pkCall ? *kContext.pkCall : kEmpty, afValue, uiType, bHasValue);
    // Without a value the zeroed block must not be sent, so the result is returned as it is, be it
    // an error or the success of a missing material.
    if (uiResult != SCM_RET_SUCCESS || !bHasValue)
        return uiResult;
    return SendValue(kContext, pkEntry, afValue, 0);
}

uint32_t NSBPixelConstantMap::SetConstantConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext)
{
    if (pkEntry->GetDataSource() == nullptr || pkEntry->GetDataSize() == 0)
        return SCM_RET_FAILED;
    // The entry's own data, in a zero-padded block.
    float afValue[16] = {};
    // The copy is limited to the 64 bytes of the block: 12 bytes of data fill three floats and
    // leave the rest zero, while of 80 bytes only the first 64 are taken.
    std::memcpy(afValue, pkEntry->GetDataSource(), std::min<uint32_t>(pkEntry->GetDataSize(), sizeof(afValue)));
    return SendValue(kContext, pkEntry, afValue, 0);
}

// The value is sought in three places in turn: the cache entry for this pass and register, the
// geometry's extra data under the entry's key, and last the entry's own default data.
uint32_t NSBPixelConstantMap::SetAttributeConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext)
{
    NiGeometry* pkGeometry = kContext.pkCall ? kContext.pkCall->pkGeometry : nullptr;
    // A geometry without its shader-constant record holds no attribute data: the entry fails (its
    // default is not taken), as for a missing geometry.
    if (pkGeometry == nullptr || kContext.pkCache == nullptr)
        return SCM_RET_FAILED;
    // The key holds the pass in the upper 16 bits and the register in the lower 16, so pass 1 with
    // register 5 gives 0x10005. The mask keeps a register number from reaching into the pass bits.
    NiExtraData* pkExtra =
        kContext.pkCache->TakePixelEntry(kContext.uiPass << 16 | (pkEntry->GetShaderRegister() & 0xFFFF));
    if (pkExtra == nullptr)
        pkExtra = pkGeometry->GetExtraData(pkEntry->GetKey());
    float afValue[16] = {};
    const uint32_t uiType = pkEntry->GetValueType();
    if (pkExtra)
    {
        // Extra data that cannot be read as the entry's type ends the call; the default applies
        // only when no extra data was found at all.
        if (ReadExtraData(pkExtra, uiType, afValue) != SCM_RET_SUCCESS)
            return SCM_RET_INVALID_MAPPING;
    }
    else
    {
        if (pkEntry->GetDataSource() == nullptr || pkEntry->GetDataSize() == 0)
            return SCM_RET_ENTRY_NOT_FOUND;
        LayOutConstantData(pkEntry, afValue);
    }
    // Matrices name their register count, 4 or 3, and the other listed types pass 0. A type not
    // listed here is reported as a success but is not sent.
    switch (uiType)
    {
    case ShaderConstantEntry::VT_MATRIX4: return SendValue(kContext, pkEntry, afValue, 4);
    case ShaderConstantEntry::VT_MATRIX3: return SendValue(kContext, pkEntry, afValue, 3);
    case ShaderConstantEntry::VT_BOOL:
    case ShaderConstantEntry::VT_UINT:
    case ShaderConstantEntry::VT_FLOAT:
    case ShaderConstantEntry::VT_POINT2:
    case ShaderConstantEntry::VT_POINT3:
    case ShaderConstantEntry::VT_POINT4:
    case ShaderConstantEntry::VT_COLOR: return SendValue(kContext, pkEntry, afValue, 0);
    default: return SCM_RET_SUCCESS;
    }
}

// Fetches one operand according to its mapping. rbRawLayout starts as true and is cleared once a
// value has been read from extra data or computed here, so it stays true for the operand's own
// data. An unlisted mapping succeeds without touching afValue.
uint32_t NSBPixelConstantMap::LoadOperatorOperand(uint32_t, const ShaderConstantEntry* pkOperand,
                                                  const NiD3DDrawCall& kCall, float afValue[16], uint32_t& ruiType,
                                                  bool& rbRawLayout) const
{
    const uint32_t uiMapping = pkOperand->GetMapping();
    ruiType = pkOperand->GetValueType();
    rbRawLayout = true;
    switch (uiMapping)
    {
    case ShaderConstantEntry::SCM_MAP_CONSTANT:
    case ShaderConstantEntry::SCM_MAP_GLOBAL: CopyOwnOperandData(pkOperand, afValue); return SCM_RET_SUCCESS;
    case ShaderConstantEntry::SCM_MAP_ATTRIBUTE:
    {
        // No shader-constant data on the geometry: the slot stays as it is.
        if (NiSCMExtraData::FindOn(kCall.pkGeometry) == nullptr)
            return SCM_RET_SUCCESS;
        // Unlike SetAttributeConstant, this lookup has no fallback to the entry's default data: an
        // attribute that is absent is an error.
        NiExtraData* pkExtra = kCall.pkGeometry->GetExtraData(pkOperand->GetKey());
        if (pkExtra == nullptr)
            return SCM_RET_ENTRY_NOT_FOUND;
        const uint32_t uiResult = ReadExtraData(pkExtra, ruiType, afValue);
        if (uiResult != SCM_RET_SUCCESS)
            return uiResult;
        ConvertUnsignedOperand(ruiType, afValue);
        rbRawLayout = false;
        return SCM_RET_SUCCESS;
    }
    case ShaderConstantEntry::SCM_MAP_DEFINED:
    {
        // The type follows from the key without its digit suffix, and is 0 for a name that is not
        // predefined. The type and value flag from ComputePredefinedValue are not passed on, so an
        // operand whose material is missing reads as zeros with a success.
        const uint32_t uiId = GetPredefinedIdWithoutSuffix(pkOperand->GetKey());
        ruiType = uiId >= 1 && uiId <= 12 ? uint32_t(ShaderConstantEntry::VT_POINT4) : 0u;
        uint32_t uiDefinedType = 0;
        bool bHasValue = false;
        const uint32_t uiResult = ComputePredefinedValue(pkOperand, kCall, afValue, uiDefinedType, bHasValue);
        rbRawLayout = false;
        return uiResult;
    }
    default: return SCM_RET_SUCCESS;
    }
}

// The size check comes first, so an entry that does not fit the staging block never reaches the
// program. That case, a missing program and a refused constant all give the same platform failure.
uint32_t NSBPixelConstantMap::SendValue(ShaderConstantContext& kContext, const ShaderConstantEntry* pkEntry,
                                        const float afValue[16], uint32_t uiRegisterCount)
{
    if (!NiD3DShaderConstantMap::ValueFitsStagingBlock(pkEntry, uiRegisterCount))
        return SCM_RET_PLATFORM_FAILURE;
    if (kContext.pkProgram == nullptr ||
        !kContext.pkProgram->SetPixelShaderConstant(pkEntry, afValue, uiRegisterCount))
        return SCM_RET_PLATFORM_FAILURE;
    return SCM_RET_SUCCESS;
}

// The values go to the program from the caller's memory, without the 16-float block and therefore
// without the check made in SendValue.
uint32_t NSBPixelConstantMap::SendArray(ShaderConstantContext& kContext, const ShaderConstantEntry* pkEntry,
                                        const void* pvValues, uint32_t uiElements, uint32_t uiRows,
                                        const uint16_t* pusIndices)
{
    if (kContext.pkProgram == nullptr ||
        !kContext.pkProgram->SetPixelShaderConstantArray(pkEntry, pvValues, uiElements, uiRows, pusIndices))
        return SCM_RET_PLATFORM_FAILURE;
    return SCM_RET_SUCCESS;
}

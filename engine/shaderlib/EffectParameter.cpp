/*
 * Turns a parsed effect parameter into a live one and feeds its value to a D3DX effect for each
 * draw. Initialize copies the parse record, publishes the default either as a global shader
 * constant or as an attribute description, and notes where a texture comes from. At draw time
 * SetValue picks one of four setters by kind: engine constants, values of a dynamic effect,
 * textures, or attributes read back by name. The setters answer 0 on success or a code that tells
 * why nothing usable was set. Initialize has to run first, because the setters depend on the
 * fields it fills.
 */
#include "engine/shaderlib/EffectParameter.h"

#include "engine/core/extradata/NiColorExtraData.h"
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/extradata/NiFloatsExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiTextureEffect.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceCubeMap.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/shaders/NiAttributeDescription.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/targets/NiDX9TexturePreparer.h"
#include "engine/render/shaders/ShaderConstantEntry.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using namespace d3d9;

namespace
{
// The bone matrices of the draw, as 4 x 4 row-major blocks; one buffer shared by every
// parameter, grown to the largest array seen.
std::vector<D3DXMATRIX>& BoneScratch()
{
    // The contents last only until the next skinned parameter is set, so they are passed to the
    // effect at once and no pointer into the buffer may be kept.
    static std::vector<D3DXMATRIX> s_kMatrices;
    return s_kMatrices;
}

// A range counts when no low limit lies above its high limit and at least one component has room
// to move. Lows {0, 0} with highs {1, 0} are usable; {0, 0} with {0, 0} means that no range was
// given. A count of 0 answers false.
bool RangeUsable(const float* pfLow, const float* pfHigh, uint32_t uiCount)
{
    bool bAllEqual = true;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        if (pfLow[i] > pfHigh[i])
            return false;
        bAllEqual = bAllEqual && pfLow[i] == pfHigh[i];
    }
    return !bAllEqual;
}

// The engine's slot code of a geometry map name.
uint32_t SlotOfMap(const std::string& kMap, int32_t iIndex)
{
    // The six fixed maps get their position plus 2 in the bits from 20 up: "base" is 0x200000 and
    // "bump" is 0x700000. Decals and shader maps use a flag bit above that and keep their index in
    // the low bits. No result is 0, so SetTexture can read a slot of 0 as no map at all.
    static const char* const kapcMaps[] = {"base", "dark", "detail", "gloss", "glow", "bump"};
    for (uint32_t i = 0; i < 6; ++i)
        if (strcasecmp(kMap.c_str(), kapcMaps[i]) == 0)
            return (i + 2) << 20;
    const uint32_t uiIndex = iIndex < 0 ? 0 : static_cast<uint32_t>(iIndex);
    if (strcasecmp(kMap.c_str(), "decal") == 0)
        return 0x1000000u | uiIndex;
    // A name that is not known is not an error: it is taken as a shader map with the given index.
    return 0x2000000u | uiIndex;
}
} // namespace

// ---- EffectAttributeTable -----------------------------------------------------------------------

EffectAttributeTable::EffectAttributeTable() = default;
EffectAttributeTable::~EffectAttributeTable() = default;

// The table holds its own reference to each entry. Names are unique without regard to letter case,
// so the first description added under a name stays.
bool EffectAttributeTable::Add(NiAttributeDescription* pkAttribute)
{
    if (pkAttribute == nullptr || pkAttribute->GetName() == nullptr || Find(pkAttribute->GetName()))
    {
        // Taking and dropping a reference frees a description that nobody else holds, so a caller
        // may pass a new object and forget it. A caller with its own reference, such as
        // Initialize, keeps the object alive.
        NiRefPtr<NiAttributeDescription> spDiscard(pkAttribute);
        return false;
    }
    m_kAttributes.emplace_back(pkAttribute);
    return true;
}

// Linear search that ignores letter case. The pointer is borrowed from the table, which keeps the
// reference.
NiAttributeDescription* EffectAttributeTable::Find(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    for (const auto& spAttribute : m_kAttributes)
        if (spAttribute->GetName() && strcasecmp(spAttribute->GetName(), pcName) == 0)
            return spAttribute.get();
    return nullptr;
}

NiAttributeDescription* EffectAttributeTable::GetAt(uint32_t uiIndex) const
{
    return uiIndex < m_kAttributes.size() ? m_kAttributes[uiIndex].get() : nullptr;
}

// ---- EffectParameter ----------------------------------------------------------------------------

EffectParameter::~EffectParameter() = default;

// Fills this parameter from the record and, where the kind calls for it, adds a description to the
// table. The only case that answers false is a texture without any source; a name that is already
// in the table does not count as a failure.
bool EffectParameter::Initialize(const ParameterParseRecord& kRecord, EffectAttributeTable& kTable)
{
    m_eKind = kRecord.eKind;
    m_bGlobal = kRecord.bGlobal;
    m_kName = kRecord.kName;
    // Built for each kind, though only some of them add it to the table. On the other paths this
    // reference is the last one and frees the object on return.
    NiRefPtr<NiAttributeDescription> spAttribute(new NiAttributeDescription);
    spAttribute->SetName(kRecord.kName.c_str());
    spAttribute->SetHidden(kRecord.bHidden);
    if (!kRecord.kDescription.empty())
        spAttribute->SetDescription(kRecord.kDescription.c_str());
    bool bAttribute = false;
    // A global value goes to the shader factory right away under its name. Otherwise only the flag
    // is raised, because the description is still incomplete here; it is added after the switch,
    // once the cases have set its value and range.
    auto Publish = [&](uint32_t uiGlobalType, uint32_t uiBytes, const void* pvData) {
        if (m_bGlobal)
            NiD3DShaderFactory::AddGlobalShaderConstant(m_kName.c_str(), uiGlobalType, uiBytes, pvData);
        else
            bAttribute = true;
    };
    const float* pfValue = kRecord.afValue;
    switch (kRecord.eKind)
    {
    case ParameterParseRecord::MATRIX:
        m_uiColumns = kRecord.uiColumns;
        m_uiRows = kRecord.uiRows;
        m_uiRegisterCount = kRecord.uiRows * kRecord.uiColumns;
        if (kRecord.uiRows == 3 && kRecord.uiColumns == 3)
        {
            // The parsed values are stored four to a row, so the fourth value of each row, at
            // indices 3 and 7, is skipped to get nine packed floats.
            const float afNine[9] = {pfValue[0], pfValue[1], pfValue[2], pfValue[4], pfValue[5],
                                     pfValue[6], pfValue[8], pfValue[9], pfValue[10]};
            Publish(8, 48, afNine);
            spAttribute->SetMatrix3(afNine);
        }
        else
        {
            // Each matrix shape other than 3 x 3 is handled as a full block of sixteen floats.
            Publish(9, 64, pfValue);
            spAttribute->SetMatrix4(pfValue);
        }
        break;
    case ParameterParseRecord::VECTOR:
    {
        m_uiRegisterCount = kRecord.uiColumns;
        // The record has at most four components to use per vector, so the width is capped before
        // the limits are compared. The register count above keeps the declared width.
        const uint32_t uiColumns = std::min(kRecord.uiColumns, 4u);
        const bool bRange = RangeUsable(kRecord.afLow, kRecord.afHigh, uiColumns);
        if (kRecord.bColor)
        {
            Publish(10, 4 * uiColumns, pfValue);
            if (uiColumns == 3)
            {
                spAttribute->SetColor(pfValue[0], pfValue[1], pfValue[2]);
                if (bRange)
                    spAttribute->SetRangeColor(kRecord.afLow, kRecord.afHigh);
            }
            else
            {
                spAttribute->SetColorA(pfValue[0], pfValue[1], pfValue[2], pfValue[3]);
                if (bRange)
                    spAttribute->SetRangeColorA(kRecord.afLow, kRecord.afHigh);
            }
        }
        else if (kRecord.uiRows == 1 && uiColumns == 2)
        {
            Publish(5, 8, pfValue);
            spAttribute->SetPoint2(pfValue);
            if (bRange)
                spAttribute->SetRangePoint2(kRecord.afLow, kRecord.afHigh);
        }
        else if (kRecord.uiRows == 1 && uiColumns == 3)
        {
            Publish(6, 12, pfValue);
            spAttribute->SetPoint3(pfValue);
            if (bRange)
                spAttribute->SetRangePoint3(kRecord.afLow, kRecord.afHigh);
        }
        else
        {
            // This branch also takes vectors of two or three columns that have more than one row,
            // and treats them as four floats.
            Publish(7, 16, pfValue);
            spAttribute->SetPoint4(pfValue);
            if (bRange)
                spAttribute->SetRangePoint4(kRecord.afLow, kRecord.afHigh);
        }
        break;
    }
    case ParameterParseRecord::FLOAT:
        m_uiRegisterCount = 1;
        Publish(4, 4, pfValue);
        spAttribute->SetFloat(pfValue[0]);
        // Equal limits mean that no range was given.
        if (kRecord.afLow[0] != kRecord.afHigh[0])
            spAttribute->SetRangeFloat(kRecord.afLow[0], kRecord.afHigh[0]);
        break;
    case ParameterParseRecord::BOOL:
    {
        // Stored as a single byte, which is the form SetAttribute reads back for a global BOOL.
        const uint8_t ucValue = pfValue[0] != 0.0f ? 1 : 0;
        Publish(1, 1, &ucValue);
        spAttribute->SetBool(ucValue != 0);
        break;
    }
    case ParameterParseRecord::INTEGER:
    {
        // The parser delivers numbers as floats, so a fraction is lost here: 2.9 becomes 2.
        const uint32_t uiValue = static_cast<uint32_t>(pfValue[0]);
        Publish(3, 4, &uiValue);
        spAttribute->SetUnsignedInt(uiValue);
        if (kRecord.afLow[0] != kRecord.afHigh[0])
            spAttribute->SetRangeUnsignedInt(static_cast<uint32_t>(kRecord.afLow[0]),
                                             static_cast<uint32_t>(kRecord.afHigh[0]));
        break;
    }
    case ParameterParseRecord::TEXTURE:
        // Kinds from 5 up name a texture of a dynamic effect. A lower kind is stored as 0, so
        // SetTexture does not look at the draw's effects for it.
        m_uiTextureEffectKind = kRecord.uiObjectKind >= 5 ? kRecord.uiObjectKind : 0;
        m_uiIndex = kRecord.uiObjectIndex;
        m_uiTextureType = kRecord.uiTextureType;
        // The sources are tried in a fixed order: object, geometry map, file, function. The first
        // one present wins and returns at once, so textures do not reach the shared Add after the
        // switch.
        if (kRecord.uiObjectKind != 0)
            return true;
        if (!kRecord.kMapName.empty())
        {
            m_uiTextureSlot = SlotOfMap(kRecord.kMapName, kRecord.iMapIndex);
            m_uiIndex = kRecord.iMapIndex < 0 ? 0 : static_cast<uint32_t>(kRecord.iMapIndex);
            // Only shader maps appear in the attribute table, with their index and no texture. The
            // fixed maps and decals are found through the slot alone.
            if ((m_uiTextureSlot & 0x2000000u) != 0)
            {
                spAttribute->SetTexture(m_uiIndex, nullptr);
                kTable.Add(spAttribute.get());
            }
            return true;
        }
        if (!kRecord.kFileName.empty())
        {
            m_kTextureFile = kRecord.kFileName;
            return true;
        }
        if (!kRecord.kFunction.empty())
        {
            m_kTextureFile = kRecord.kFunction;
            // The target is never left empty on this path. SetTexture uses that to tell a function
            // name from a file name, since both are kept in m_kTextureFile.
            m_kTarget = kRecord.kTarget.empty() ? "tx_1_0" : kRecord.kTarget;
            return true;
        }
        return false;
    case ParameterParseRecord::PREDEFINED:
        m_kName = kRecord.kName;
        m_uiRegisterCount = kRecord.uiRegisterCount;
        // The register count also serves as the array size, which limits how many bone matrices
        // SetPredefined sends.
        m_uiArrayCount = kRecord.uiRegisterCount;
        m_uiPredefinedId = kRecord.uiMappingId;
        m_uiIndex = kRecord.iMapIndex < 0 ? 0 : static_cast<uint32_t>(kRecord.iMapIndex);
        return true;
    case ParameterParseRecord::OBJECT:
        m_uiRegisterCount = 1;
        m_uiObjectId = kRecord.uiMappingId;
        m_uiObjectKind = kRecord.uiObjectKind;
        m_uiIndex = kRecord.uiObjectIndex;
        return true;
    case ParameterParseRecord::FLOAT_ARRAY:
    {
        m_uiRegisterCount = kRecord.uiElements;
        m_uiArrayCount = kRecord.uiElements;
        // Elements of one row with up to four columns are packed tightly, the others take 16
        // bytes. Ten elements of 1 x 3 give 12 bytes each and 120 in all.
        const uint32_t uiElementSize = kRecord.uiRows == 1 && kRecord.uiColumns <= 4 ? 4 * kRecord.uiColumns : 16;
        Publish(14, uiElementSize * kRecord.uiElements, pfValue);
        spAttribute->SetArray(pfValue, kRecord.uiElementFormat, uiElementSize, kRecord.uiElements);
        // Compares the complete limit arrays byte by byte. A single difference is enough for a
        // range, and unlike RangeUsable the order of low and high is not checked.
        if (std::memcmp(kRecord.afLow, kRecord.afHigh, sizeof(kRecord.afLow)) != 0)
            spAttribute->SetRangeArray(uiElementSize, kRecord.uiElements, kRecord.afLow, kRecord.afHigh);
        break;
    }
    }
    // Add turns down a name that the table already holds, in which case the parameters of that
    // name share the first description.
    if (bAttribute)
        kTable.Add(spAttribute.get());
    return true;
}

// Drops only the texture loaded from a file. The file name stays, so the next SetTexture loads it
// again.
void EffectParameter::ReleaseTexture()
{
    m_spFileTexture = nullptr;
}

// Answers null when the renderer, its preparer or the texture is missing, and the callers treat
// that as having no texture. The three flags are required by the call but are not used here.
d3d9::IDirect3DBaseTexture9* EffectParameter::PrepareTexture(NiDX9Renderer* pkRenderer, NiTexture* pkTexture)
{
    if (pkRenderer == nullptr || pkTexture == nullptr || pkRenderer->GetTexturePreparer() == nullptr)
        return nullptr;
    bool bChanged = false, bMipmapped = false, bNonPow2 = false;
    return pkRenderer->GetTexturePreparer()->PrepareForRendering(pkTexture, bChanged, bMipmapped, bNonPow2);
}

// Entry point for each draw. Kinds without a setter of their own end in SetAttribute, which reads
// the value by the parameter's name.
uint32_t EffectParameter::SetValue(ID3DXEffect* pkEffect, NiDX9Renderer* pkRenderer, const NiD3DDrawCall& kCall)
{
    if (pkEffect == nullptr)
        return kNotProduced;
    if (m_eKind == ParameterParseRecord::PREDEFINED)
        return SetPredefined(pkEffect, pkRenderer, kCall);
    if (m_eKind == ParameterParseRecord::OBJECT)
        return SetObject(pkEffect, kCall);
    if (m_eKind == ParameterParseRecord::TEXTURE)
        return SetTexture(pkEffect, pkRenderer, kCall);
    return SetAttribute(pkEffect, kCall);
}

uint32_t EffectParameter::SetPredefined(ID3DXEffect* pkEffect, NiDX9Renderer* pkRenderer, const NiD3DDrawCall& kCall)
{
    const uint32_t uiId = m_uiPredefinedId;
    // These ids count as handled without touching the effect, so the caller sees success.
    if ((uiId >= 69 && uiId <= 72) || uiId == 78 || uiId == 79)
        return 0;
    if (uiId >= 33 && uiId <= 36)
    {
        // The partition's bones from the skin instance's matrices (3 x 4 rows completed with
        // 0, 0, 0, 1, or 4 x 4), set transposed.
        NiSkinInstance* pkSkin = kCall.pkSkin;
        // A draw without a skin or without computed matrices is not a failure; the effect keeps
        // the matrices it had.
        if (pkSkin == nullptr || pkSkin->GetBoneMatrices() == nullptr)
            return 0;
        const uint32_t uiRows = pkSkin->GetBoneMatrixLayout() == 3 ? 3 : 4;
        const float* pfBones = static_cast<const float*>(pkSkin->GetBoneMatrices());
        const uint32_t uiMatrices = pkSkin->GetBoneMatrixCount();
        const uint16_t* pusBones = kCall.pkPartition ? kCall.pkPartition->m_pusBones.get() : nullptr;
        // With a partition its own bone count applies, otherwise all matrices of the skin, and in
        // both cases the declared array size is the cap: 20 bones for an array of 16 send 16. An
        // array size of 0 is treated as 1.
        const uint32_t uiCount =
            std::min(kCall.pkPartition ? uint32_t(kCall.pkPartition->m_usBones) : uiMatrices, std::max(1u, m_uiArrayCount));
        std::vector<D3DXMATRIX>& kScratch = BoneScratch();
        if (kScratch.size() < uiCount)
            kScratch.resize(uiCount);
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            // A partition numbers its bones locally, so slot i has to be translated to the skin's
            // bone index. Without a partition both numbers are the same.
            const uint32_t uiBone = pusBones ? pusBones[i] : i;
            // An index outside the skin's matrices would read past their end. The function leaves
            // before the effect is called, so no partly filled array is sent.
            if (uiBone >= uiMatrices)
                return kNotProduced;
            D3DXMATRIX& kOut = kScratch[i];
            // Zeroing first matters for the three-row layout: only 48 bytes are copied, the last
            // row stays 0, 0, 0 and its final 1 is set below.
            std::memset(kOut.m, 0, sizeof(kOut.m));
            std::memcpy(kOut.m, pfBones + static_cast<size_t>(uiBone) * uiRows * 4, uiRows * 16);
            if (uiRows == 3)
                kOut.m[3][3] = 1.0f;
        }
        return pkEffect->SetMatrixTransposeArray(m_hHandle, kScratch.data(), uiCount) == D3D_OK ? 0 : kNotProduced;
    }
    // The renderer's own values of the engine constants.
    NiRefPtr<NiD3DShaderConstantMap> spMap(new NiD3DShaderConstantMap(pkRenderer));
    // A temporary entry describes this parameter to the constant map, which computes the value
    // from the id, the extra index and the draw.
    NiRefPtr<ShaderConstantEntry> spEntry(new ShaderConstantEntry);
    spEntry->SetInternal(uiId);
    spEntry->SetExtra(m_uiIndex);
    spEntry->SetValueType(ShaderConstantEntry::VT_MATRIX4);
    float afValue[16];
    uint32_t uiType = 0;
    bool bHasValue = false;
    const uint32_t uiResult = spMap->ComputePredefinedValue(spEntry.get(), kCall, afValue, uiType, bHasValue);
    if (uiResult != 0)
        return kNotProduced;
    // Having no value is not an error; the effect keeps its current one.
    if (!bHasValue)
        return 0;
    HRESULT hResult = D3D_OK;
    // The id decides which effect call fits the value: up to 68 a matrix, 77 and 82 to 85 a single
    // float, the others a vector of four. The bone ids 33 to 36 have already returned above.
    if (uiId <= 68)
    {
        // The value already carries its inverse and transpose.
        D3DXMATRIX kMatrix;
        std::memcpy(kMatrix.m, afValue, sizeof(kMatrix.m));
        hResult = pkEffect->SetMatrix(m_hHandle, &kMatrix);
    }
    else if (uiId == 77 || (uiId >= 82 && uiId <= 85))
        hResult = pkEffect->SetFloat(m_hHandle, afValue[0]);
    else
        hResult = pkEffect->SetVector(m_hHandle, afValue);
    return hResult == D3D_OK ? 0 : kNotProduced;
}

// Sets a value taken from one of the draw's dynamic effects, chosen by object kind and index. The
// type reported for the id decides between float, matrix and vector.
uint32_t EffectParameter::SetObject(ID3DXEffect* pkEffect, const NiD3DDrawCall& kCall)
{
    uint32_t uiType = 0, uiRegisters = 0;
    if (!NiD3DShaderConstantMap::GetObjectConstantInfo(m_uiObjectId, uiType, uiRegisters))
        return kNoSource;
    NiDynamicEffect* pkDynamic = NiD3DShaderConstantMap::FindObjectEffect(kCall, m_uiObjectKind, m_uiIndex);
    float afValue[16];
    const bool bFound = NiD3DShaderConstantMap::ComputeObjectValue(afValue, m_uiObjectId, pkDynamic, kCall);
    HRESULT hResult = D3D_OK;
    if (uiType == ShaderConstantEntry::VT_FLOAT)
        hResult = pkEffect->SetFloat(m_hHandle, afValue[0]);
    else if (uiType == ShaderConstantEntry::VT_MATRIX4 || uiType == ShaderConstantEntry::VT_MATRIX3)
    {
        D3DXMATRIX kMatrix;
        std::memcpy(kMatrix.m, afValue, sizeof(kMatrix.m));
        hResult = pkEffect->SetMatrix(m_hHandle, &kMatrix);
    }
    else
        hResult = pkEffect->SetVector(m_hHandle, afValue);
    // Tested only after the value has been handed to the effect, so kMissingEffect takes
    // precedence over a failed set.
    if (!bFound)
        return kMissingEffect;
    return hResult == D3D_OK ? 0 : kNotProduced;
}

// Tries the dynamic effect, then the geometry map, then the file. A missing effect texture falls
// through to the next source, but a map slot is final: once one is set, the file is not tried.
uint32_t EffectParameter::SetTexture(ID3DXEffect* pkEffect, NiDX9Renderer* pkRenderer, const NiD3DDrawCall& kCall)
{
    // A dynamic effect's texture first.
    if (m_uiTextureEffectKind != 0 && kCall.pkEffects)
    {
        NiTextureEffect* pkTextureEffect = nullptr;
        if (m_uiTextureEffectKind == 5)
            pkTextureEffect = kCall.pkEffects->GetEnvironmentMap();
        else if (m_uiTextureEffectKind == 8)
            pkTextureEffect = kCall.pkEffects->GetFogMap();
        else
        {
            // Kind 6 selects the projected shadows, and each kind that is left selects the
            // projected lights. The list is walked from the start, so m_uiIndex is a position in
            // it; one past the end leaves the pointer null.
            const auto& kList = m_uiTextureEffectKind == 6 ? kCall.pkEffects->GetProjectedShadows()
                                                           : kCall.pkEffects->GetProjectedLights();
            uint32_t i = 0;
            for (NiDynamicEffect* pkEntry : kList)
                if (i++ == m_uiIndex)
                    pkTextureEffect = static_cast<NiTextureEffect*>(pkEntry);
        }
        if (pkTextureEffect)
            if (IDirect3DBaseTexture9* pkTexture = PrepareTexture(pkRenderer, pkTextureEffect->GetEffectTexture()))
                return pkEffect->SetTexture(m_hHandle, pkTexture) == D3D_OK ? 0 : kNotProduced;
    }
    // A map of the geometry.
    if (m_uiTextureSlot != 0)
    {
        auto* pkTexturing = kCall.pkProperties ? static_cast<NiTexturingProperty*>(
                                                     kCall.pkProperties->GetAt(NiProperty::TEXTURING))
                                               : nullptr;
        NiTexturingMap* pkMap = nullptr;
        if (pkTexturing)
        {
            // Undoes the coding of SlotOfMap. 0x1000002 is decal 2, and 0x400000 is fixed map 4 -
            // 2 = 2, the "detail" map. Shader map and decal indices come from the effect file, so
            // they are checked against the counts of this geometry's property first.
            if (m_uiTextureSlot & 0x2000000u)
                pkMap = (m_uiTextureSlot & 0xFFFFFu) < pkTexturing->GetShaderMapCount()
                            ? pkTexturing->GetShaderMap(m_uiTextureSlot & 0xFFFFFu)
                            : nullptr;
            else if (m_uiTextureSlot & 0x1000000u)
                pkMap = (m_uiTextureSlot & 0xFFFFFu) < pkTexturing->GetDecalMapCount()
                            ? pkTexturing->GetDecalMap(m_uiTextureSlot & 0xFFFFFu)
                            : nullptr;
            else
                pkMap = pkTexturing->GetMap((m_uiTextureSlot >> 20) - 2);
        }
        IDirect3DBaseTexture9* pkTexture = pkMap ? PrepareTexture(pkRenderer, pkMap->GetTexture()) : nullptr;
        // Covers a missing property, an empty map and a texture that could not be prepared.
        if (pkTexture == nullptr)
            return kNoSource;
        return pkEffect->SetTexture(m_hHandle, pkTexture) == D3D_OK ? 0 : kNotProduced;
    }
    // A file texture, read through the engine's image readers on first use: a plain texture, or
    // a cube map from a file of six faces. Procedural textures, volume textures (no image reader
    // takes them) and unknown types are never made.
    if (m_kTextureFile.empty() || !m_kTarget.empty() || (m_uiTextureType != 1 && m_uiTextureType != 3))
        return kNoSource;
    if (!m_spFileTexture && m_uiTextureType == 3)
    {
        ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
        NiRefPtr<NiPixelData> spFaces =
            pkConverter ? pkConverter->ReadImageFile(m_kTextureFile.c_str(), nullptr) : nullptr;
        // A cube map needs all of its faces in the one file. Nothing is stored on failure, so the
        // next draw tries to read the file again.
        if (!spFaces || spFaces->GetNumFaces() != NiSourceCubeMap::kFaceCount)
            return kNoSource;
        NiRefPtr<NiSourceCubeMap> spCube = new NiSourceCubeMap;
        spCube->SetSourcePixelData(spFaces.get());
        // The member keeps the cube alive for later draws and also makes the plain loading below
        // skip itself.
        m_spFileTexture = spCube.get();
    }
    if (!m_spFileTexture)
    {
        NiTextureFormatPrefs kPrefs;
        m_spFileTexture = NiSourceTexture::CreateFromFile(m_kTextureFile.c_str(), kPrefs);
    }
    // The preparer is asked on each draw, including those where the file texture was loaded
    // earlier.
    IDirect3DBaseTexture9* pkTexture = PrepareTexture(pkRenderer, m_spFileTexture.get());
    if (pkTexture == nullptr)
        return kNoSource;
    return pkEffect->SetTexture(m_hHandle, pkTexture) == D3D_OK ? 0 : kNotProduced;
}

// Gathers the value as a list of floats first, whatever its stored form, and then checks the
// list's length against the kind. A length that does not fit answers kNoSource and leaves the
// effect unchanged.
uint32_t EffectParameter::SetAttribute(ID3DXEffect* pkEffect, const NiD3DDrawCall& kCall)
{
    // The value's bytes: from the global constant, or from the geometry's extra data.
    std::vector<float> kFloats;
    uint32_t uiBytes = 0;
    if (m_bGlobal)
    {
        const void* pvData = nullptr;
        if (!NiD3DShaderFactory::GetGlobalShaderConstant(m_kName.c_str(), uiBytes, pvData) || pvData == nullptr)
            return kNoSource;
        // Global values are raw bytes in the form Initialize published them: one byte for BOOL,
        // four for INTEGER, floats for the rest.
        if (m_eKind == ParameterParseRecord::BOOL)
            kFloats.push_back(*static_cast<const uint8_t*>(pvData) ? 1.0f : 0.0f);
        else if (m_eKind == ParameterParseRecord::INTEGER)
        {
            uint32_t uiValue = 0;
            std::memcpy(&uiValue, pvData, std::min<uint32_t>(uiBytes, 4));
            // Integers also travel through the float list, which is exact up to 16777216; larger
            // values may be rounded.
            kFloats.push_back(static_cast<float>(uiValue));
        }
        else
        {
            kFloats.resize(uiBytes / 4);
            std::memcpy(kFloats.data(), pvData, kFloats.size() * 4);
        }
    }
    else
    {
        // Extra data is looked up on the geometry under the parameter's name, so each object can
        // carry its own value.
        NiExtraData* pkExtra = kCall.pkGeometry ? kCall.pkGeometry->GetExtraData(m_kName.c_str()) : nullptr;
        if (pkExtra == nullptr)
            return kNoSource;
        if (IsKindOf(&NiFloatExtraData::ms_kTypeRecord, pkExtra))
            kFloats.push_back(static_cast<NiFloatExtraData*>(pkExtra)->GetValue());
        else if (IsKindOf(&NiFloatsExtraData::ms_kTypeRecord, pkExtra))
        {
            auto* pkFloats = static_cast<NiFloatsExtraData*>(pkExtra);
            // Without an array the list stays empty, and the length checks below turn that into
            // kNoSource.
            if (pkFloats->GetArray())
                kFloats.assign(pkFloats->GetArray(), pkFloats->GetArray() + pkFloats->GetSize());
        }
        else if (IsKindOf(&NiColorExtraData::ms_kTypeRecord, pkExtra))
        {
            const NiColorRGBA& kColor = static_cast<NiColorExtraData*>(pkExtra)->GetValue();
            kFloats = {kColor.r, kColor.g, kColor.b, kColor.a};
        }
        else
            return kNoSource;
        if (m_eKind == ParameterParseRecord::BOOL || m_eKind == ParameterParseRecord::INTEGER)
            uiBytes = 4 * static_cast<uint32_t>(kFloats.size());
    }
    const size_t uiCount = kFloats.size();
    HRESULT hResult = D3D_OK;
    switch (m_eKind)
    {
    case ParameterParseRecord::MATRIX:
    {
        D3DXMATRIX kMatrix = {};
        if (uiCount == 16)
            std::memcpy(kMatrix.m, kFloats.data(), 64);
        else if (uiCount == 9)
        {
            // Nine floats fill the upper left 3 x 3 part. The rest stays zero except the last
            // diagonal element, which makes it a valid 4 x 4 transform.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    kMatrix.m[r][c] = kFloats[r * 3 + c];
            kMatrix.m[3][3] = 1.0f;
        }
        else
            return kNoSource;
        hResult = pkEffect->SetMatrix(m_hHandle, &kMatrix);
        break;
    }
    case ParameterParseRecord::VECTOR:
    {
        // Short vectors are completed according to their length: (1, 2) becomes (1, 2, 0, 0),
        // while (1, 2, 3) becomes (1, 2, 3, 1).
        float afVector[4] = {0, 0, 0, 0};
        if (uiCount == 2)
            afVector[0] = kFloats[0], afVector[1] = kFloats[1];
        else if (uiCount == 3)
            afVector[0] = kFloats[0], afVector[1] = kFloats[1], afVector[2] = kFloats[2], afVector[3] = 1.0f;
        else if (uiCount == 4)
            std::copy(kFloats.begin(), kFloats.end(), afVector);
        else
            return kNoSource;
        hResult = pkEffect->SetVector(m_hHandle, afVector);
        break;
    }
    case ParameterParseRecord::FLOAT:
        if (uiCount != 1)
            return kNoSource;
        hResult = pkEffect->SetFloat(m_hHandle, kFloats[0]);
        break;
    case ParameterParseRecord::BOOL:
        if (uiCount != 1)
            return kNoSource;
        hResult = pkEffect->SetBool(m_hHandle, kFloats[0] != 0.0f);
        break;
    case ParameterParseRecord::INTEGER:
        if (uiCount != 1)
            return kNoSource;
        hResult = pkEffect->SetInt(m_hHandle, static_cast<int32_t>(kFloats[0]));
        break;
    case ParameterParseRecord::FLOAT_ARRAY:
    {
        D3DXPARAMETER_DESC kDesc;
        if (pkEffect->GetParameterDesc(m_hHandle, &kDesc) != D3D_OK || uiCount == 0)
            return kNoSource;
        // The effect's own description decides the form. Scalars are sent as they are, capped at
        // the declared array size, so extra floats in the source are ignored.
        if (kDesc.Class == D3DXPC_SCALAR)
            hResult = pkEffect->SetFloatArray(m_hHandle, kFloats.data(), static_cast<UINT>(std::min<size_t>(uiCount, m_uiArrayCount)));
        else
        {
            // Spread into four-float elements.
            const uint32_t uiColumns = std::max(1u, std::min(kDesc.Columns, 4u));
            // Only complete elements count: seven floats in three columns give two elements and
            // the last float is dropped.
            const uint32_t uiElements = std::min<uint32_t>(static_cast<uint32_t>(uiCount / uiColumns), m_uiArrayCount);
            float afSpread[80] = {};
            for (uint32_t e = 0; e < uiElements && e < 20; ++e)
                for (uint32_t c = 0; c < uiColumns; ++c)
                    afSpread[e * 4 + c] = kFloats[e * uiColumns + c];
            hResult = pkEffect->SetVectorArray(m_hHandle, afSpread, uiElements);
        }
        break;
    }
    default: return kNoSource;
    }
    (void)uiBytes;
    // A set that the effect refuses answers kNoSource here, whereas the other setters answer
    // kNotProduced.
    return hResult == D3D_OK ? 0 : kNoSource;
}

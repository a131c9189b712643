// The engine values of constant maps: the defined-constant and object-constant tables, how each
// value is computed, and the operator entries.
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTextureTransform.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiTexturingShaderMap.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/render/shaders/NiD3DTimeSyncController.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiLight.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/core/scene/lights/NiSpotLight.h"
#include "engine/core/scene/lights/NiTextureEffect.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/shaders/ShaderMatrix4.h"

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// Ties a key name to a numeric id. The ids are more than labels: ComputePredefinedValue derives
// the matrix product, the inverse and the transpose from an id by arithmetic, so renumbering a row
// changes what is computed for it.
struct ScmNamedId
{
    // Zero is reserved for "no such constant", which is why the lookup skips the row that carries
    // it.
    uint32_t uiId;
    const char* pcName;
};

// The defined constants (several names share an id).
constexpr ScmNamedId kScmDefinedConstants[] = {
    {0, "Invalid"},
    {1, "Proj"}, {1, "Projection"}, {2, "InvProj"}, {2, "InvProjection"}, {13, "ProjTranspose"},
    {13, "ProjectionTranspose"}, {14, "InvProjTranspose"}, {14, "InvProjectionTranspose"},
    {3, "View"}, {4, "InvView"}, {15, "ViewTranspose"}, {16, "InvViewTranspose"},
    {5, "World"}, {6, "InvWorld"}, {17, "WorldTranspose"}, {18, "InvWorldTranspose"},
    {7, "WorldView"}, {8, "InvWorldView"}, {19, "WorldViewTranspose"}, {20, "InvWorldViewTranspose"},
    {9, "ViewProj"}, {9, "ViewProjection"}, {10, "InvViewProj"}, {10, "InvViewProjection"},
    {21, "ViewProjTranspose"}, {21, "ViewProjectionTranspose"}, {22, "InvViewProjTranspose"},
    {22, "InvViewProjectionTranspose"},
    {11, "WorldViewProj"}, {11, "WorldViewProjection"}, {12, "InvWorldViewProj"}, {12, "InvWorldViewProjection"},
    {23, "WorldViewProjTranspose"}, {23, "WorldViewProjectionTranspose"}, {24, "InvWorldViewProjTranspose"},
    {24, "InvWorldViewProjectionTranspose"},
    {25, "SkinWorldView"}, {26, "InvSkinWorldView"}, {27, "SkinWorldViewTranspose"},
    {28, "InvSkinWorldViewTranspose"},
    {29, "SkinWorldViewProj"}, {29, "SkinWorldViewProjection"}, {30, "InvSkinWorldViewProj"},
    {30, "InvSkinWorldViewProjection"}, {31, "SkinWorldViewProjTranspose"}, {31, "SkinWorldViewProjectionTranspose"},
    {32, "InvSkinWorldViewProjTranspose"}, {32, "InvSkinWorldViewProjectionTranspose"},
    {33, "BoneMatrix3"}, {34, "BoneMatrix4"}, {35, "SkinBoneMatrix3"}, {36, "SkinBoneMatrix4"},
    {37, "TexTransformBase"}, {38, "InvTexTransformBase"}, {39, "TexTransformBaseTranspose"},
    {40, "InvTexTransformBaseTranspose"},
    {41, "TexTransformDark"}, {42, "InvTexTransformDark"}, {43, "TexTransformDarkTranspose"},
    {44, "InvTexTransformDarkTranspose"},
    {45, "TexTransformDetail"}, {46, "InvTexTransformDetail"}, {47, "TexTransformDetailTranspose"},
    {48, "InvTexTransformDetailTranspose"},
    {49, "TexTransformGloss"}, {50, "InvTexTransformGloss"}, {51, "TexTransformGlossTranspose"},
    {52, "InvTexTransformGlossTranspose"},
    {53, "TexTransformGlow"}, {54, "InvTexTransformGlow"}, {55, "TexTransformGlowTranspose"},
    {56, "InvTexTransformGlowTranspose"},
    {57, "TexTransformBump"}, {58, "InvTexTransformBump"}, {59, "TexTransformBumpTranspose"},
    {60, "InvTexTransformBumpTranspose"},
    {61, "TexTransformDecal"}, {62, "InvTexTransformDecal"}, {63, "TexTransformDecalTranspose"},
    {64, "InvTexTransformDecalTranspose"},
    {65, "TexTransformShader"}, {66, "InvTexTransformShader"}, {67, "TexTransformShaderTranspose"},
    {68, "InvTexTransformShaderTranspose"},
    {69, "LightPosWS"}, {70, "LightDirWS"}, {71, "LightPosOS"}, {72, "LightDirOS"},
    {73, "MaterialDiffuse"}, {73, "Diffuse"}, {74, "MaterialAmbient"}, {74, "Ambient"},
    {75, "MaterialSpecular"}, {75, "Specular"}, {76, "MaterialEmissive"}, {77, "MaterialPower"},
    {77, "SpecularPower"},
    {78, "EyePos"}, {79, "EyeDir"},
    {80, "TaylorSin"}, {81, "TaylorCos"},
    {82, "time"}, {83, "sin_time"}, {84, "cos_time"}, {85, "tan_time"}, {86, "time_sin_cos_tan"},
    {87, "AmbientLight"},
};
// Adding or removing a name stops the build until this count is changed too, so a row can't get
// lost unnoticed. It counts names, aliases included, not distinct ids.
static_assert(sizeof(kScmDefinedConstants) / sizeof(kScmDefinedConstants[0]) == 108);

constexpr float kScmTaylorSin[4] = {1.0f, -0.161616161f, 0.00833330024f, -0.000198409994f};
constexpr float kScmTaylorCos[4] = {-0.5f, -0.0416666642f, -0.00138888892f, 0.0000248015876f};

// Describes one per-effect constant: the name used before "@@" in a key, and the shape its value
// has in shader registers.
struct ScmObjectConstant
{
    uint32_t uiId;
    const char* pcName;
    // Copied into the entry by SetupObjectEntry, so it has to agree with the layout
    // ComputeObjectValue writes for the same id.
    uint32_t uiType;
    // One register holds four floats, so a 4 x 4 matrix takes 4, a 3 x 3 matrix takes 3 with a
    // padded fourth column, and the rest take 1.
    uint32_t uiRegisters;
};
// Rows must stay in id order without gaps, because GetObjectConstantInfo reads row id - 1 directly
// instead of searching. A new row also means raising the limit of 22 in the range checks.
constexpr ScmObjectConstant kScmObjectConstants[] = {
    {1, "Dimmer", ShaderConstantEntry::VT_FLOAT, 1},
    {2, "UndimmedAmbient", ShaderConstantEntry::VT_POINT4, 1},
    {3, "UndimmedDiffuse", ShaderConstantEntry::VT_POINT4, 1},
    {4, "UndimmedSpecular", ShaderConstantEntry::VT_POINT4, 1},
    {5, "Ambient", ShaderConstantEntry::VT_POINT4, 1},
    {6, "Diffuse", ShaderConstantEntry::VT_POINT4, 1},
    {7, "Specular", ShaderConstantEntry::VT_POINT4, 1},
    {8, "WorldPosition", ShaderConstantEntry::VT_POINT4, 1},
    {9, "ModelPosition", ShaderConstantEntry::VT_POINT4, 1},
    {10, "WorldDirection", ShaderConstantEntry::VT_POINT4, 1},
    {11, "ModelDirection", ShaderConstantEntry::VT_POINT4, 1},
    {12, "WorldTransform", ShaderConstantEntry::VT_MATRIX4, 4},
    {13, "ModelTransform", ShaderConstantEntry::VT_MATRIX4, 4},
    {14, "SpotAttenuation", ShaderConstantEntry::VT_POINT4, 1},
    {15, "Attenuation", ShaderConstantEntry::VT_POINT4, 1},
    {16, "WorldProjectionMatrix", ShaderConstantEntry::VT_MATRIX3, 3},
    {17, "ModelProjectionMatrix", ShaderConstantEntry::VT_MATRIX3, 3},
    {18, "WorldProjectionTranslation", ShaderConstantEntry::VT_POINT4, 1},
    {19, "ModelProjectionTranslation", ShaderConstantEntry::VT_POINT4, 1},
    {20, "WorldClippingPlane", ShaderConstantEntry::VT_POINT4, 1},
    {21, "ModelClippingPlane", ShaderConstantEntry::VT_POINT4, 1},
    {22, "TexCoordGen", ShaderConstantEntry::VT_FLOAT, 1},
};

// Distance factor for giving a directional light a position. It is negative so that the point lies
// on the side the light comes from: direction (0, 0, -1) gives (0, 0, 1048576).
constexpr float kScmFar = -1048576.0f;

// Takes the 16 floats in their stored row order, without transposing. The caller's buffer must
// have room for all 16.
void ScmCopyMatrix(const d3d9::D3DMATRIX& kMatrix, float* pfOut)
{
    std::memcpy(pfOut, &kMatrix.m[0][0], 16 * sizeof(float));
}

// Plain, inverse, transpose, or inverse then transpose.
void ScmApplyForm(uint32_t uiForm, float* pfMatrix)
{
    // Forms are 0 plain, 1 inverse, 2 transpose and 3 both. The inverse is built in a separate
    // buffer and copied back, so the caller can treat the whole operation as working in place.
    if (uiForm == 1 || uiForm == 3)
    {
        float afInverse[16];
        shader_matrix::Invert(pfMatrix, afInverse);
        std::memcpy(pfMatrix, afInverse, sizeof(afInverse));
    }
    // Source and destination are the same buffer here, so Transpose has to keep supporting that.
    if (uiForm == 2 || uiForm == 3)
        shader_matrix::Transpose(pfMatrix, pfMatrix);
}

void ScmVector4(float* pfOut, float fX, float fY, float fZ, float fW)
{
    pfOut[0] = fX;
    pfOut[1] = fY;
    pfOut[2] = fZ;
    pfOut[3] = fW;
}

// A transform as a 4 x 4 row-vector matrix (scaled rotation rows, translation in the last row).
void ScmMatrixOf(const NiTransform3D& kTransform, float* pfOut)
{
    ScmCopyMatrix(NiDX9Renderer::MatrixFromTransform(kTransform.m_kRotate, kTransform.m_kTranslate, kTransform.m_fScale),
               pfOut);
}

// Properties are stored by type, so the type number doubles as the slot index. Callers cast the
// result to the class of that type and must handle null, which is also what they get when the draw
// call has no property list.
NiProperty* ScmPropertyOf(const NiD3DDrawCall& kCall, uint32_t uiType)
{
    return kCall.pkProperties ? kCall.pkProperties->GetAt(uiType) : nullptr;
}

// Reads the time from a float extra datum attached to the geometry under the time controller's
// name. Returns false and leaves rfTime untouched when there is no geometry or the datum is not a
// float one.
bool ScmHasTime(const NiD3DDrawCall& kCall, float& rfTime)
{
    if (kCall.pkGeometry == nullptr)
        return false;
    NiExtraData* pkExtra = kCall.pkGeometry->GetExtraData(NiD3DTimeSyncController::kTimeName);
    // The name alone does not prove the class, so the type is checked before the static_cast
    // below.
    if (!IsKindOf(&NiFloatExtraData::ms_kTypeRecord, pkExtra))
        return false;
    rfTime = static_cast<NiFloatExtraData*>(pkExtra)->GetValue();
    return true;
}
} // namespace

// ---- Defined constants -------------------------------------------------------------------------

uint32_t NiD3DShaderConstantMap::LookUpPredefinedMapping(const char* pcKey, uint32_t& ruiRegisterCount)
{
    ruiRegisterCount = 4;
    if (pcKey == nullptr)
        return 0;
    std::string kName = pcKey;
    // Only the last underscore can start a one-digit suffix ("time_sin_cos_tan_1").
    const size_t uiUnderscore = kName.rfind('_');
    // Exactly one character may follow the underscore and it must be a digit. In "sin_time" and
    // "time_sin_cos_tan" the text after the last underscore is longer, so those names stay whole.
    if (uiUnderscore != std::string::npos && uiUnderscore + 2 == kName.size() &&
        kName[uiUnderscore + 1] >= '0' && kName[uiUnderscore + 1] <= '9')
    {
        ruiRegisterCount = static_cast<uint32_t>(kName[uiUnderscore + 1] - '0');
        kName.resize(uiUnderscore);
    }
    // A linear search over the aliases. The row with id 0 is passed over, so the key "Invalid"
    // fails like any unknown name.
    for (const ScmNamedId& kRow : kScmDefinedConstants)
        if (kRow.uiId != 0 && strcasecmp(kRow.pcName, kName.c_str()) == 0)
            return kRow.uiId;
    // A suffix may already have changed the count, so the default is restored before reporting
    // failure.
    ruiRegisterCount = 4;
    return 0;
}

// Resolves the entry's key once and stores the id, value type and register count on the entry, so
// that later calls work from the id and not the string. An unknown key returns before the entry is
// changed.
uint32_t NiD3DShaderConstantMap::SetupPredefinedEntry(ShaderConstantEntry* pkEntry)
{
    uint32_t uiKeyCount = 4;
    const uint32_t uiId = LookUpPredefinedMapping(pkEntry->GetKey(), uiKeyCount);
    if (uiId == 0)
        return SCM_RET_INVALID_MAPPING;
    pkEntry->SetInternal(uiId);
    // The upper 16 bits of the extra value hold the bone count. An extra value of 0x00140000 means
    // 20 bones, which gives 60 registers for BoneMatrix3 and 80 for BoneMatrix4.
    const uint32_t uiBones = pkEntry->GetExtra() >> 16;
    // Skin and bone matrices have a fixed shape, so a key suffix does not affect their type. Only
    // the remaining matrix ids below 69 let a "_3" suffix choose the 3 x 3 type.
    if ((uiId >= 25 && uiId <= 32) || uiId == 34 || uiId == 36)
        pkEntry->SetValueType(ShaderConstantEntry::VT_MATRIX4);
    else if (uiId == 33 || uiId == 35)
        pkEntry->SetValueType(ShaderConstantEntry::VT_MATRIX3);
    else if (uiId >= 69)
        pkEntry->SetValueType(ShaderConstantEntry::VT_POINT4);
    else
        pkEntry->SetValueType(uiKeyCount == 3 ? ShaderConstantEntry::VT_MATRIX3 : ShaderConstantEntry::VT_MATRIX4);
    // The order of the tests matters: the last branch covers every remaining id below 69 and would
    // otherwise apply the suffix count to bones and skin matrices. Ids from 69 up get no register
    // count here and keep the one the entry already has.
    if (uiId == 33 || uiId == 35)
        pkEntry->SetRegisterCount(uiBones * 3);
    else if (uiId == 34 || uiId == 36)
        pkEntry->SetRegisterCount(uiBones * 4);
    else if (uiId >= 25 && uiId <= 32)
        pkEntry->SetRegisterCount(4);
    else if (uiId < 69)
        pkEntry->SetRegisterCount(uiKeyCount);
    // The Taylor rows do not depend on the draw call, so they can be handed to the entry at setup.
    // Sixteen bytes are four floats, one register.
    if (uiId == 80)
        pkEntry->SetData(16, 16, kScmTaylorSin, false);
    else if (uiId == 81)
        pkEntry->SetData(16, 16, kScmTaylorCos, false);
    return SCM_RET_SUCCESS;
}

// Works out the value of one defined constant for a draw call without sending it. Success with
// rbHasValue false means the input it needs is absent and there is nothing to send. Bone ids 33 to
// 36 get no value here, since their arrays do not fit in 16 floats; SetPredefinedConstant deals
// with them first.
uint32_t NiD3DShaderConstantMap::ComputePredefinedValue(const ShaderConstantEntry* pkEntry, const NiD3DDrawCall& kCall,
                                                        float afValue[16], uint32_t& ruiType, bool& rbHasValue) const
{
    // Cleared first so that a return without a value still leaves defined contents in the caller's
    // buffer.
    std::memset(afValue, 0, 16 * sizeof(float));
    rbHasValue = false;
    ruiType = pkEntry->GetValueType() == ShaderConstantEntry::VT_MATRIX3 ? ShaderConstantEntry::VT_MATRIX3
                                                                         : ShaderConstantEntry::VT_MATRIX4;
    const uint32_t uiId = pkEntry->GetInternal();
    NiDX9Renderer* pkRenderer = m_pkRenderer;
    // Ids 1 to 12 are six matrices, each plain then inverted; 13 to 24 repeat them transposed.
    if (uiId >= 1 && uiId <= 24)
    {
        if (pkRenderer == nullptr)
            return SCM_RET_SUCCESS;
        float afWorld[16], afView[16], afProj[16], afTemp[16];
        ScmCopyMatrix(pkRenderer->GetD3DWorld(), afWorld);
        ScmCopyMatrix(pkRenderer->GetD3DView(), afView);
        ScmCopyMatrix(pkRenderer->GetD3DProj(), afProj);
        // Removes the transposed half, then pairs plain with inverse. Id 20,
        // InvWorldViewTranspose, gives (19 % 12) / 2 = 3, which is world times view; being even it
        // is inverted, and being above 12 it is transposed as well.
        switch (((uiId - 1) % 12) / 2)
        {
        case 0: std::memcpy(afValue, afProj, 64); break;
        case 1: std::memcpy(afValue, afView, 64); break;
        case 2: std::memcpy(afValue, afWorld, 64); break;
        case 3: shader_matrix::Multiply(afWorld, afView, afValue); break;
        case 4: shader_matrix::Multiply(afView, afProj, afValue); break;
        default:
            // Matrices act on row vectors, so the transform applied first stands on the left:
            // world, then view, then projection.
            shader_matrix::Multiply(afWorld, afView, afTemp);
            shader_matrix::Multiply(afTemp, afProj, afValue);
            break;
        }
        const bool bInverse = uiId % 2 == 0;
        const bool bTranspose = uiId > 12;
        // The two flags add up to the form number, so InvProjTranspose (14) gives 1 + 2 = 3.
        ScmApplyForm((bInverse ? 1 : 0) + (bTranspose ? 2 : 0), afValue);
        rbHasValue = true;
        return SCM_RET_SUCCESS;
    }
    if (uiId >= 25 && uiId <= 32)
    {
        ruiType = ShaderConstantEntry::VT_MATRIX4;
        // Unskinned geometry is no error: the call succeeds without a value.
        if (pkRenderer == nullptr || kCall.pkSkin == nullptr || kCall.pkSkin->GetSkinToWorldMatrix() == nullptr)
            return SCM_RET_SUCCESS;
        float afSkin[16], afView[16], afProj[16], afTemp[16];
        // The skin-to-world matrix takes the place of the world matrix in the products below. It
        // is copied as 16 floats in the same row order as the renderer's matrices.
        std::memcpy(afSkin, kCall.pkSkin->GetSkinToWorldMatrix(), 64);
        ScmCopyMatrix(pkRenderer->GetD3DView(), afView);
        ScmCopyMatrix(pkRenderer->GetD3DProj(), afProj);
        if (uiId <= 28)
        {
            shader_matrix::Multiply(afSkin, afView, afValue);
        }
        else
        {
            shader_matrix::Multiply(afSkin, afView, afTemp);
            shader_matrix::Multiply(afTemp, afProj, afValue);
        }
        // Each group of four ids runs plain, inverse, transpose, both, the same order as the
        // forms. Id 31 gives 6 % 4 = 2, a transpose.
        ScmApplyForm((uiId - 25) % 4, afValue);
        rbHasValue = true;
        return SCM_RET_SUCCESS;
    }
    if (uiId >= 37 && uiId <= 68)
    {
        // Four ids per texture slot: id 54, InvTexTransformGlow, gives 17 / 4 = slot 4 with a
        // remainder of 1, the inverse form.
        const uint32_t uiSlot = (uiId - 37) / 4;
        NiTexturingMap* pkMap = nullptr;
        auto* pkTexturing = static_cast<NiTexturingProperty*>(ScmPropertyOf(kCall, NiProperty::TEXTURING));
        if (pkTexturing)
        {
            // Slots 0 to 5 are fixed maps. Decal and shader maps can occur several times, so the
            // entry's extra value picks which one.
            if (uiSlot < 6)
                pkMap = pkTexturing->GetMap(uiSlot);
            else if (uiSlot == 6)
                pkMap = pkTexturing->GetDecalMap(pkEntry->GetExtra());
            else
                pkMap = pkTexturing->GetShaderMap(pkEntry->GetExtra());
        }
        // Without a property, map or transform the shader still receives the identity, so
        // coordinates pass through unchanged. Inverting or transposing it would make no
        // difference, so the form is applied only to a real transform.
        shader_matrix::Identity(afValue);
        if (pkMap && pkMap->GetTextureTransform())
        {
            const NiMatrix3x3& kT = pkMap->GetTextureTransform()->GetMatrix();
            std::memset(afValue, 0, 64);
            // Rewrites the 3 x 3 texture matrix for row vectors. With input (u, v, 0, 1) the new u
            // is u * [0][0] + v * [0][1] + [0][2], so the first source row becomes column 0 and
            // its offset goes to the last row. The second source row fills column 1 in the same
            // way.
            afValue[0 * 4 + 0] = kT.m_afEntry[0][0];
            afValue[1 * 4 + 0] = kT.m_afEntry[0][1];
            afValue[3 * 4 + 0] = kT.m_afEntry[0][2];
            afValue[0 * 4 + 1] = kT.m_afEntry[1][0];
            afValue[1 * 4 + 1] = kT.m_afEntry[1][1];
            afValue[3 * 4 + 1] = kT.m_afEntry[1][2];
            ScmApplyForm((uiId - 37) % 4, afValue);
        }
        rbHasValue = true;
        return SCM_RET_SUCCESS;
    }
    // From here on the values are single four-float registers, so the matrix type chosen at the
    // top is replaced.
    ruiType = ShaderConstantEntry::VT_POINT4;
    if (uiId >= 73 && uiId <= 77)
    {
        auto* pkMaterial = static_cast<NiMaterialProperty*>(ScmPropertyOf(kCall, NiProperty::MATERIAL));
        if (pkMaterial == nullptr)
            return SCM_RET_SUCCESS;
        // Alpha is kept apart from the colours in the material, and goes into w for each of the
        // four colour constants.
        const float fAlpha = pkMaterial->GetAlpha();
        const NiColorRGB* pkColor = nullptr;
        switch (uiId)
        {
        case 73: pkColor = &pkMaterial->GetDiffuseColor(); break;
        case 74: pkColor = &pkMaterial->GetAmbientColor(); break;
        case 75: pkColor = &pkMaterial->GetSpecularColor(); break;
        case 76: pkColor = &pkMaterial->GetEmittance(); break;
        default: break;
        }
        if (pkColor)
            ScmVector4(afValue, pkColor->r, pkColor->g, pkColor->b, fAlpha);
        else
            ScmVector4(afValue, pkMaterial->GetShineness(), pkMaterial->GetShineness(), pkMaterial->GetShineness(),
                    pkMaterial->GetShineness());
        rbHasValue = true;
        return SCM_RET_SUCCESS;
    }
    if (uiId == 80 || uiId == 81)
    {
        std::memcpy(afValue, uiId == 80 ? kScmTaylorSin : kScmTaylorCos, 16);
        rbHasValue = true;
        return SCM_RET_SUCCESS;
    }
    if (uiId >= 82 && uiId <= 86)
    {
        float fTime = 0.0f;
        // Unlike a missing material or skin, a missing time is reported as an error code, which
        // SetPredefinedConstant passes on to its caller.
        if (!ScmHasTime(kCall, fTime))
            return SCM_RET_ENTRY_NOT_FOUND;
        const float fSin = std::sin(fTime), fCos = std::cos(fTime), fTan = std::tan(fTime);
        switch (uiId)
        {
        case 82: ScmVector4(afValue, fTime, fTime, fTime, fTime); break;
        case 83: ScmVector4(afValue, fSin, fSin, fSin, fSin); break;
        case 84: ScmVector4(afValue, fCos, fCos, fCos, fCos); break;
        case 85: ScmVector4(afValue, fTan, fTan, fTan, fTan); break;
        // Id 86 packs all four into one register as time, sine, cosine, tangent; time 0 gives (0,
        // 0, 1, 0).
        default: ScmVector4(afValue, fTime, fSin, fCos, fTan); break;
        }
        rbHasValue = true;
        return SCM_RET_SUCCESS;
    }
    if (uiId == 87)
    {
        // Adds up the ambient lights, each scaled by its dimmer, without clamping. Red 0.2 at
        // dimmer 0.5 plus red 0.4 at dimmer 1 gives 0.5. With no lights the result is black with w
        // at 1, and it still counts as a value.
        float afSum[3] = {};
        if (kCall.pkEffects)
        {
            for (NiDynamicEffect* pkEffect : kCall.pkEffects->GetLights())
            {
                if (pkEffect == nullptr || pkEffect->GetEffectType() != NiDynamicEffect::AMBIENT_LIGHT)
                    continue;
                auto* pkLight = static_cast<NiLight*>(pkEffect);
                afSum[0] += pkLight->GetAmbientColor().r * pkLight->GetDimmer();
                afSum[1] += pkLight->GetAmbientColor().g * pkLight->GetDimmer();
                afSum[2] += pkLight->GetAmbientColor().b * pkLight->GetDimmer();
            }
        }
        ScmVector4(afValue, afSum[0], afSum[1], afSum[2], 1.0f);
        rbHasValue = true;
        return SCM_RET_SUCCESS;
    }
    // 69-72, 78, 79: accepted, nothing is set.
    return SCM_RET_SUCCESS;
}

// Computes a defined constant for the current draw call and sends it. Bone arrays go through
// SendArray, everything else through SendValue. When there is no value nothing is sent and the
// result is still success.
uint32_t NiD3DShaderConstantMap::SetPredefinedConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext)
{
    const uint32_t uiId = pkEntry->GetInternal();
    // A default draw call takes the place of a null one, so the code below tests only the single
    // members. It must live until the function returns, because kCall may refer to it.
    const NiD3DDrawCall kEmpty;
    const NiD3DDrawCall& kCall = kContext.pkCall ? *kContext.pkCall : kEmpty;
    if (uiId >= 33 && uiId <= 36)
    {
        NiSkinInstance* pkSkin = kCall.pkSkin;
        if (pkSkin == nullptr || pkSkin->GetBoneMatrices() == nullptr)
            return SCM_RET_SUCCESS;
        // Rows per matrix come from the skin's own layout, not from whether the id is 33 or 34.
        // Any layout other than 3 or 4 rows is refused.
        const uint32_t uiRows = pkSkin->GetBoneMatrixLayout();
        if (uiRows != 3 && uiRows != 4)
            return SCM_RET_FAILED;
        // Without a partition all of the skin's matrices are sent in order. A partition has its
        // own bone count and a list that maps its slots to skin bones: the list {4, 9} means two
        // elements, taken from matrices 4 and 9.
        uint32_t uiElements = pkSkin->GetBoneMatrixCount();
        const uint16_t* pusIndices = nullptr;
        if (kCall.pkPartition)
        {
            uiElements = kCall.pkPartition->m_usBones;
            pusIndices = kCall.pkPartition->m_pusBones.get();
            // Every bone index must name one of the skin's matrices.
            for (uint32_t i = 0; pusIndices && i < uiElements; ++i)
                if (pusIndices[i] >= pkSkin->GetBoneMatrixCount())
                    return SCM_RET_PLATFORM_FAILURE;
            // Without an index list the partition uses the first matrices of the skin, so its
            // count must not run past the end of the array.
            if (pusIndices == nullptr && uiElements > pkSkin->GetBoneMatrixCount())
                return SCM_RET_PLATFORM_FAILURE;
        }
        return SendArray(kContext, pkEntry, pkSkin->GetBoneMatrices(), uiElements, uiRows, pusIndices);
    }
    if (uiId == 80 || uiId == 81)
    {
        // The entry's own data (the Taylor row).
        float afValue[16] = {};
        std::memcpy(afValue, uiId == 80 ? kScmTaylorSin : kScmTaylorCos, 16);
        return SendValue(kContext, pkEntry, afValue, 0);
    }
    float afValue[16];
    uint32_t uiType = 0;
    bool bHasValue = false;
    const uint32_t uiResult = ComputePredefinedValue(pkEntry, kCall, afValue, uiType, bHasValue);
    // Both an error and a success without a value end here, so the uninitialised-looking case of
    // sending a buffer with no result does not arise.
    if (uiResult != SCM_RET_SUCCESS || !bHasValue)
        return uiResult;
    return SendValue(kContext, pkEntry, afValue, 0);
}

// ---- Object constants --------------------------------------------------------------------------

uint32_t NiD3DShaderConstantMap::GetObjectConstantId(const char* pcName)
{
    if (pcName == nullptr)
        return 0;
    for (const ScmObjectConstant& kRow : kScmObjectConstants)
        if (strcasecmp(kRow.pcName, pcName) == 0)
            return kRow.uiId;
    return 0;
}

// Both outputs are left as they were when the id is out of range.
bool NiD3DShaderConstantMap::GetObjectConstantInfo(uint32_t uiId, uint32_t& ruiType, uint32_t& ruiRegisters)
{
    if (uiId < 1 || uiId > 22)
        return false;
    ruiType = kScmObjectConstants[uiId - 1].uiType;
    ruiRegisters = kScmObjectConstants[uiId - 1].uiRegisters;
    return true;
}

// Tells whether a constant makes sense for an object type. Positions and transforms (8, 9, 12, 13)
// fit all eight types, ids 16 and up need types 5 to 8, and the others need types 1 to 4.
// SpotAttenuation (14) with type 5 is therefore refused.
bool NiD3DShaderConstantMap::IsObjectConstantValidForType(uint32_t uiId, uint32_t uiObjectType)
{
    if (uiId < 1 || uiId > 22 || uiObjectType < 1 || uiObjectType > 8)
        return false;
    if (uiId == 8 || uiId == 9 || uiId == 12 || uiId == 13)
        return true;
    if (uiId >= 16)
        return uiObjectType >= 5;
    return uiObjectType <= 4;
}

// Handles keys of the form name, "@@", further text. Only the part before the first "@@" is looked
// up, so a key starting "WorldPosition@@" gets id 8, a four-float value and one register. A key
// without the marker, or with an unknown name, leaves the entry unchanged.
uint32_t NiD3DShaderConstantMap::SetupObjectEntry(ShaderConstantEntry* pkEntry)
{
    const char* pcKey = pkEntry->GetKey();
    const char* pcAt = pcKey ? std::strstr(pcKey, "@@") : nullptr;
    if (pcAt == nullptr)
        return SCM_RET_INVALID_MAPPING;
    const std::string kName(pcKey, static_cast<size_t>(pcAt - pcKey));
    const uint32_t uiId = GetObjectConstantId(kName.c_str());
    uint32_t uiType = 0, uiRegisters = 0;
    if (!GetObjectConstantInfo(uiId, uiType, uiRegisters))
        return SCM_RET_INVALID_MAPPING;
    pkEntry->SetInternal(uiId);
    pkEntry->SetValueType(uiType);
    pkEntry->SetRegisterCount(uiRegisters);
    return SCM_RET_SUCCESS;
}

// Finds the effect an entry refers to by object type and index. Null means there are no effects,
// too few that match, or an unknown type.
NiDynamicEffect* NiD3DShaderConstantMap::FindObjectEffect(const NiD3DDrawCall& kCall, uint32_t uiObjectType,
                                                          uint32_t uiIndex)
{
    const NiInheritedEffects* pkEffects = kCall.pkEffects;
    if (pkEffects == nullptr)
        return nullptr;
    // The index counts matching effects, not list positions. For a list of ambient, switched-off
    // point, switched-on point and spot lights, general light 1 is the spot light.
    auto Nth = [uiIndex](const NiInheritedEffects::EffectList& kList, auto&& fnTest) -> NiDynamicEffect* {
        uint32_t uiSeen = 0;
        for (NiDynamicEffect* pkEffect : kList)
        {
            if (pkEffect == nullptr || !fnTest(pkEffect))
                continue;
            // The counter is compared before it is raised, so index 0 is the first match.
            if (uiSeen++ == uiIndex)
                return pkEffect;
        }
        return nullptr;
    };
    switch (uiObjectType)
    {
    case ShaderConstantEntry::SCM_OBJ_GENERALLIGHT:
    case ShaderConstantEntry::SCM_OBJ_POINTLIGHT:
    case ShaderConstantEntry::SCM_OBJ_DIRECTIONALLIGHT:
    case ShaderConstantEntry::SCM_OBJ_SPOTLIGHT:
        return Nth(pkEffects->GetLights(), [uiObjectType](NiDynamicEffect* pkEffect) {
            // A light that is switched off is not counted, so turning one off moves later lights
            // of that kind down by one index.
            if (!pkEffect->GetSwitch())
                return false;
            const uint32_t uiType = pkEffect->GetEffectType();
            switch (uiObjectType)
            {
            case ShaderConstantEntry::SCM_OBJ_GENERALLIGHT:
                return uiType != NiDynamicEffect::AMBIENT_LIGHT && uiType != NiDynamicEffect::TEXTURE_EFFECT;
            case ShaderConstantEntry::SCM_OBJ_POINTLIGHT: return uiType == NiDynamicEffect::POINT_LIGHT;
            case ShaderConstantEntry::SCM_OBJ_DIRECTIONALLIGHT: return uiType == NiDynamicEffect::DIR_LIGHT;
            default: return uiType == NiDynamicEffect::SPOT_LIGHT;
            }
        });
    // There is a single environment map, and likewise a single fog map, so the index plays no part
    // for these two.
    case ShaderConstantEntry::SCM_OBJ_ENVIRONMENTMAP: return pkEffects->GetEnvironmentMap();
    case ShaderConstantEntry::SCM_OBJ_PROJECTEDSHADOWMAP:
        return Nth(pkEffects->GetProjectedShadows(), [](NiDynamicEffect*) { return true; });
    case ShaderConstantEntry::SCM_OBJ_PROJECTEDLIGHTMAP:
        return Nth(pkEffects->GetProjectedLights(), [](NiDynamicEffect*) { return true; });
    case ShaderConstantEntry::SCM_OBJ_FOGMAP: return pkEffects->GetFogMap();
    default: return nullptr;
    }
}

// Fills afValue with one constant of an effect. It returns false only when there is no effect, and
// then the buffer holds a neutral default that can still be sent.
bool NiD3DShaderConstantMap::ComputeObjectValue(float afValue[16], uint32_t uiId, NiDynamicEffect* pkEffect,
                                                const NiD3DDrawCall& kCall)
{
    std::memset(afValue, 0, 16 * sizeof(float));
    if (pkEffect == nullptr)
    {
        // Defaults keep a shader usable without the effect: colours are black, positions sit at
        // the origin, directions point along +x, transforms are the identity. Attenuation (1, 0,
        // 0) means no falloff, and the -1 pair is what a light that is no spot light also gets.
        // Ids 1 and 22 stay zero.
        switch (uiId)
        {
        case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 18: case 19:
            afValue[3] = 1.0f;
            break;
        case 10: case 11: afValue[0] = 1.0f; afValue[3] = 1.0f; break;
        case 12: case 13: case 16: case 17: shader_matrix::Identity(afValue); break;
        case 14: afValue[0] = -1.0f; afValue[1] = -1.0f; break;
        case 15: case 20: case 21: afValue[0] = 1.0f; break;
        default: break;
        }
        return false;
    }
    // Model space is that of the draw call's world transform if given, otherwise the geometry's
    // own. The fallback object is a named local because kG may refer to it until the end.
    const NiTransform3D kIdentity;
    const NiTransform3D& kG = kCall.pkWorld ? *kCall.pkWorld
                              : kCall.pkGeometry ? kCall.pkGeometry->GetWorldTransform()
                                                 : kIdentity;
    const uint32_t uiType = pkEffect->GetEffectType();
    // Exactly one of the two pointers below is set, so testing pkLight or pkTexture also tells
    // which kind of effect this is.
    const bool bLight = uiType != NiDynamicEffect::TEXTURE_EFFECT;
    auto* pkLight = bLight ? static_cast<NiLight*>(pkEffect) : nullptr;
    auto* pkTexture = bLight ? nullptr : static_cast<NiTextureEffect*>(pkEffect);
    const bool bExactDirectional = IsExactKindOf(&NiDirectionalLight::ms_kTypeRecord, pkEffect);
    // A directional light shines from no particular place, so a far point against its direction
    // stands in for its position. Other effects use their world translation.
    auto WorldPosition = [&]() {
        if (bExactDirectional)
        {
            const NiPoint3& kDir = static_cast<NiDirectionalLight*>(pkEffect)->GetWorldDirection();
            return NiPoint3(kScmFar * kDir.x, kScmFar * kDir.y, kScmFar * kDir.z);
        }
        return pkEffect->GetWorldTranslate();
    };
    // The direction in which the effect shines, in world space. A point light has none of its own,
    // so it is taken from the light to the centre of the drawn object's bound: a light at (0, 0,
    // 10) and a centre at the origin give (0, 0, -1).
    auto WorldDirection = [&]() {
        if (IsExactKindOf(&NiPointLight::ms_kTypeRecord, pkEffect))
        {
            const NiPoint3& kCentre = kCall.pkWorldBound ? kCall.pkWorldBound->m_kCenter
                                      : kCall.pkGeometry ? kCall.pkGeometry->GetWorldBound().m_kCenter
                                                         : NiPoint3(0, 0, 0);
            NiPoint3 kDir(kCentre.x - pkEffect->GetWorldTranslate().x, kCentre.y - pkEffect->GetWorldTranslate().y,
                          kCentre.z - pkEffect->GetWorldTranslate().z);
            kDir.Unitize();
            return kDir;
        }
        if (uiType == NiDynamicEffect::DIR_LIGHT)
            return static_cast<NiDirectionalLight*>(pkEffect)->GetWorldDirection();
        if (uiType == NiDynamicEffect::SPOT_LIGHT)
            return static_cast<NiSpotLight*>(pkEffect)->GetWorldDirection();
        // Effects with no direction of their own use their world x axis, which agrees with the +x
        // default for a missing effect.
        return pkEffect->GetWorldXAxis();
    };
    auto Colour = [&](const NiColorRGB& kColor, float fScale) {
        ScmVector4(afValue, kColor.r * fScale, kColor.g * fScale, kColor.b * fScale, 1.0f);
    };
    // A constant that does not apply to this kind of effect leaves the zeros from the start in
    // place, and the function still returns true, because the effect itself was found.
    switch (uiId)
    {
    case 1: afValue[0] = pkLight ? pkLight->GetDimmer() : 0.0f; break;
    case 2: if (pkLight) Colour(pkLight->GetAmbientColor(), 1.0f); break;
    case 3: if (pkLight) Colour(pkLight->GetDiffuseColor(), 1.0f); break;
    case 4: if (pkLight) Colour(pkLight->GetSpecularColor(), 1.0f); break;
    case 5: if (pkLight) Colour(pkLight->GetAmbientColor(), pkLight->GetDimmer()); break;
    case 6: if (pkLight) Colour(pkLight->GetDiffuseColor(), pkLight->GetDimmer()); break;
    case 7: if (pkLight) Colour(pkLight->GetSpecularColor(), pkLight->GetDimmer()); break;
    case 8:
    {
        const NiPoint3 kPos = WorldPosition();
        ScmVector4(afValue, kPos.x, kPos.y, kPos.z, 1.0f);
        break;
    }
    case 9:
    {
        // The inverse world transform of the object takes the world point into model space.
        const NiPoint3 kPos = kG.Invert().TransformPoint(WorldPosition());
        ScmVector4(afValue, kPos.x, kPos.y, kPos.z, 1.0f);
        break;
    }
    case 10:
    {
        const NiPoint3 kDir = WorldDirection();
        ScmVector4(afValue, kDir.x, kDir.y, kDir.z, 1.0f);
        break;
    }
    case 11:
    {
        // A direction is only rotated back. Translation has no meaning for it, and leaving out the
        // scale keeps its length.
        const NiPoint3 kDir = kG.m_kRotate.TransposeTimesPoint(WorldDirection());
        ScmVector4(afValue, kDir.x, kDir.y, kDir.z, 1.0f);
        break;
    }
    case 12:
    case 13:
    {
        // A copy, so that replacing the translation below does not move the light itself.
        NiTransform3D kEffect = pkEffect->GetWorldTransform();
        if (bExactDirectional)
            kEffect.m_kTranslate = WorldPosition();
        if (uiId == 13)
            kEffect = kG.Invert().Compose(kEffect);
        ScmMatrixOf(kEffect, afValue);
        break;
    }
    case 14:
        if (uiType == NiDynamicEffect::SPOT_LIGHT)
        {
            auto* pkSpot = static_cast<NiSpotLight*>(pkEffect);
            // The angle is in degrees and is sent as its cosine, so a shader can compare it with a
            // dot product; 60 degrees gives 0.5. The leading 1 distinguishes a spot light from the
            // -1 sent for other effects.
            ScmVector4(afValue, 1.0f, std::cos(3.14159265358979f * pkSpot->GetSpotAngle() / 180.0f),
                    pkSpot->GetSpotExponent(), 0.0f);
        }
        else
        {
            ScmVector4(afValue, -1.0f, -1.0f, 0.0f, 0.0f);
        }
        break;
    case 15:
        // Accepts classes derived from the point light too, unlike the exact test in
        // WorldDirection. Other effects get a constant term of 1, which means no falloff.
        if (IsKindOf(&NiPointLight::ms_kTypeRecord, pkEffect))
        {
            auto* pkPoint = static_cast<NiPointLight*>(pkEffect);
            ScmVector4(afValue, pkPoint->GetConstantAttenuation(), pkPoint->GetLinearAttenuation(),
                    pkPoint->GetQuadraticAttenuation(), 0.0f);
        }
        else
        {
            ScmVector4(afValue, 1.0f, 0.0f, 0.0f, 0.0f);
        }
        break;
    case 16:
    case 17:
        if (pkTexture)
        {
            NiMatrix3x3 kMatrix = pkTexture->GetWorldProjectionMatrix();
            if (uiId == 17)
                kMatrix = kMatrix.TimesMatrix(kG.m_kRotate.Transpose());
            // Each row of three is spread over a register of four floats, so row 1, column 2 lands
            // at index 6. The fourth column stays zero.
            for (int iRow = 0; iRow < 3; ++iRow)
                for (int iColumn = 0; iColumn < 3; ++iColumn)
                    afValue[iRow * 4 + iColumn] = kMatrix.m_afEntry[iRow][iColumn];
        }
        break;
    case 18:
    case 19:
        if (pkTexture)
        {
            NiPoint3 kTranslation = pkTexture->GetWorldProjectionTranslation();
            if (uiId == 19)
                kTranslation = kG.Invert().TransformPoint(kTranslation);
            ScmVector4(afValue, kTranslation.x, kTranslation.y, kTranslation.z, 1.0f);
        }
        break;
    case 20:
    case 21:
        // With clipping turned off the plane stays all zero.
        if (pkTexture && pkTexture->GetClippingPlaneEnable())
        {
            const NiPlaneEquation& kPlane = pkTexture->GetWorldClippingPlane();
            if (uiId == 20)
            {
                ScmVector4(afValue, kPlane.m_kNormal.x, kPlane.m_kNormal.y, kPlane.m_kNormal.z, kPlane.m_fConstant);
            }
            else
            {
                // n . (s R x + t) = c  gives  (s R^T n) . x = c - n . t.
                const NiPoint3 kNormal = kG.m_kRotate.TransposeTimesPoint(kPlane.m_kNormal);
                // With scale 2, no rotation, translation (0, 0, 3) and the world plane z = 5, the
                // normal becomes (0, 0, 2) and the constant 5 - 3 = 2. That is model z = 1, which
                // the transform takes back to 2 * 1 + 3 = 5.
                const float fConstant = kPlane.m_fConstant - (kPlane.m_kNormal.x * kG.m_kTranslate.x +
                                                              kPlane.m_kNormal.y * kG.m_kTranslate.y +
                                                              kPlane.m_kNormal.z * kG.m_kTranslate.z);
                ScmVector4(afValue, kNormal.x * kG.m_fScale, kNormal.y * kG.m_fScale, kNormal.z * kG.m_fScale, fConstant);
            }
        }
        break;
    case 22:
        if (pkTexture)
        {
            const uint32_t uiMode = pkTexture->GetTextureCoordGen();
            // Depends on the numeric order of the modes: 0 and 1 give 2, 2 and 3 give 3, 4 gives
            // 1, and anything above gives 0. Renumbering the modes would change the result without
            // any build error.
            afValue[0] = uiMode <= 1 ? 2.0f : uiMode <= 3 ? 3.0f : uiMode == 4 ? 1.0f : 0.0f;
        }
        break;
    default: break;
    }
    return true;
}

// Looks up the effect named by the entry, computes the constant and sends it. The default is sent
// even without an effect, so the registers do not keep values from an earlier draw.
uint32_t NiD3DShaderConstantMap::SetObjectConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext)
{
    const NiD3DDrawCall kEmpty;
    const NiD3DDrawCall& kCall = kContext.pkCall ? *kContext.pkCall : kEmpty;
    NiDynamicEffect* pkEffect = FindObjectEffect(kCall, pkEntry->GetObjectType(), pkEntry->GetExtra());
    float afValue[16];
    const bool bFound = ComputeObjectValue(afValue, pkEntry->GetInternal(), pkEffect, kCall);
    const uint32_t uiResult = SendValue(kContext, pkEntry, afValue, 0);
    // A failed send takes precedence over a missing effect; SCM_RET_MISSING_EFFECT therefore means
    // that the default was sent successfully.
    if (uiResult != SCM_RET_SUCCESS)
        return uiResult;
    return bFound ? SCM_RET_SUCCESS : SCM_RET_MISSING_EFFECT;
}

// The renderer side of a binary shader: its description, the hardware choice and the build of
// the NiBinaryShader from the chosen implementation.
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/shaders/NiAttributeDescription.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DRenderStateGroup.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"
#include "engine/render/shaders/NiD3DTextureStage.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/shaders/NiShaderDescription.h"
#include "engine/shaderlib/NSBConstantMap.h"
#include "engine/shaderlib/NSBPackingDef.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/NSBStateGroup.h"
#include "engine/shaderlib/NiBinaryShader.h"

#include <cstring>
#include <memory>

namespace
{
// The hook is never null: it starts at the default and SetCreateShaderHook puts the default back
// when given null, so GetD3DShader calls it without a check.
NSBShader::CreateShaderHook s_pfnCreateHook = &NSBShader::DefaultCreateNiBinaryShader;

// A missing map becomes a null reference instead of a call through null. Callers pass the raw
// pointer of the returned temporary straight to a setter, and that temporary dies at the end of
// the statement, so the receiver has to take its own reference to keep the map.
template <class Map>
NiRefPtr<NiD3DShaderConstantMap> ConvertMap(Map* pkMap, bool bPixel, NiDX9Renderer* pkRenderer,
                                            NiShaderDescription* pkDescription)
{
    if (pkMap == nullptr)
        return nullptr;
    return bPixel ? pkMap->GetD3DSCM_Pixel(pkRenderer, pkDescription) : pkMap->GetD3DSCM_Vertex(pkRenderer, pkDescription);
}

// Either file name is enough, so a pass with just a Xenon vertex program also counts and makes
// SetupNiBinaryShader demand a packing definition.
bool HasVertexProgram(const NSBPassDesc& kPass)
{
    return !kPass.kVertexProgram.kFile.empty() || !kPass.kVertexProgram.kXenonFile.empty();
}
} // namespace

// ---- Attribute descriptions ----------------------------------------------------------------------

NiRefPtr<NiAttributeDescription> NSBAttributeEntry::ToAttributeDescription() const
{
    const uint32_t uiType = GetType();
    // The unused types and numbers past the end of the enumeration have no renderer form and give
    // a null description. The test comes first, so nothing is allocated for them.
    if (uiType == ATTRIB_UNDEFINED || uiType == ATTRIB_UNUSED1 || uiType == ATTRIB_UNUSED2 || uiType >= ATTRIB_COUNT)
        return nullptr;
    NiRefPtr<NiAttributeDescription> spDescription(new NiAttributeDescription);
    spDescription->SetName(GetName());
    spDescription->SetDescription(GetDescription());
    // The raw range pointers are read as one, two, three or four floats depending on the type.
    // They are used just for ranged float, point and colour entries.
    const float* pfLow = GetRawLow();
    const float* pfHigh = GetRawHigh();
    // Sixteen floats fit the largest case, a 4x4 matrix; smaller types use the front of the array.
    // It starts at zero so that the setter gets defined numbers even if a getter writes nothing,
    // since the getters' results are not tested here.
    float afValue[16] = {};
    switch (uiType)
    {
    case ATTRIB_BOOL:
    {
        bool bValue = false;
        GetValue_Bool(bValue);
        spDescription->SetBool(bValue);
        break;
    }
    case ATTRIB_STRING:
    {
        const char* pcValue = nullptr;
        GetValue_String(pcValue);
        spDescription->SetString(pcValue);
        // A string's range is the one word the file keeps with the high value.
        if (IsRanged())
            spDescription->SetRangeUnsignedInt(GetUnsignedLow(), GetRangeWord());
        break;
    }
    case ATTRIB_UNSIGNEDINT:
    {
        // Integers have their own range accessors, so the limits stay whole numbers and don't pass
        // through the float pointers.
        uint32_t uiValue = 0;
        GetValue_UnsignedInt(uiValue);
        spDescription->SetUnsignedInt(uiValue);
        if (IsRanged())
        {
            spDescription->SetRangeUnsignedInt(GetUnsignedLow(), GetUnsignedHigh());
        }
        break;
    }
    case ATTRIB_FLOAT:
        GetValue_Float(afValue[0]);
        spDescription->SetFloat(afValue[0]);
        if (IsRanged())
            spDescription->SetRangeFloat(pfLow[0], pfHigh[0]);
        break;
    case ATTRIB_POINT2:
        GetValue_Point2(afValue);
        spDescription->SetPoint2(afValue);
        if (IsRanged())
            spDescription->SetRangePoint2(pfLow, pfHigh);
        break;
    case ATTRIB_POINT3:
        GetValue_Point3(afValue);
        spDescription->SetPoint3(afValue);
        if (IsRanged())
            spDescription->SetRangePoint3(pfLow, pfHigh);
        break;
    case ATTRIB_POINT4:
        GetValue_Point4(afValue);
        spDescription->SetPoint4(afValue);
        if (IsRanged())
            spDescription->SetRangePoint4(pfLow, pfHigh);
        break;
    // Matrices, like bools and textures, never get a range here, even if the entry is marked as
    // ranged.
    case ATTRIB_MATRIX3:
        GetValue_Matrix3(afValue);
        spDescription->SetMatrix3(afValue);
        break;
    case ATTRIB_MATRIX4:
        GetValue_Matrix4(afValue);
        spDescription->SetMatrix4(afValue);
        break;
    case ATTRIB_COLOR:
        GetValue_Color(afValue);
        spDescription->SetColorA(afValue[0], afValue[1], afValue[2], afValue[3]);
        if (IsRanged())
        {
            // A ranged colour also raises the low flag bit, as a ranged array does below. It has
            // to follow the value and range setters, because typed setters reset the flags.
            spDescription->SetRangeColorA(pfLow, pfHigh);
            spDescription->SetLowFlagBit(true);
        }
        break;
    case ATTRIB_TEXTURE:
    {
        uint32_t uiSlot = 0;
        const char* pcName = nullptr;
        GetValue_Texture(uiSlot, pcName);
        spDescription->SetTexture(uiSlot, pcName);
        break;
    }
    case ATTRIB_ARRAY:
        spDescription->SetArray(GetArrayValues().data(), GetArrayElementType(), GetArrayElementSize(), GetArrayCount());
        // An array's range needs both limit arrays. If either is empty the array is still
        // described, but without a range and without the low flag bit.
        if (IsRanged() && !GetArrayLow().empty() && !GetArrayHigh().empty())
        {
            spDescription->SetRangeArray(GetArrayElementSize(), GetArrayCount(), GetArrayLow().data(),
                                         GetArrayHigh().data());
            spDescription->SetLowFlagBit(true);
        }
        break;
    // A type inside the enumeration but without a case ends here, and the half-filled description
    // is freed with its reference.
    default: return nullptr;
    }
    // Typed setters reset the flags; the hidden bit goes on last.
    spDescription->SetHidden(IsHidden());
    return spDescription;
}

// ---- Stage, pass and implementation set-up -------------------------------------------------------

bool NSBStageDesc::SetupTextureStage(NiD3DTextureStage& kStage) const
{
    // The stage number comes from the description itself, while SetupRenderPass files the stage
    // under its position in m_kStages.
    kStage.SetStageIndex(uiStageIndex);
    kStage.SetTextureFlags(uiTextureFlags);
    kStage.SetTransformSource(uiTransformFlags);
    // The name is passed on as the stage spells it. GetD3DShader later swaps it for the global
    // attribute's own spelling, once all passes are built.
    kStage.SetGlobalTransformName(kGlobalTransformName.c_str());
    kStage.SetObjectTextureFlags(usObjectTextureFlags);
    // Stage and sampler states go into one shared stage group, which is created on first need. A
    // stage with neither kind of state never asks for a group here.
    if (m_pkStageStates && m_pkStageStates->GetStateCount() > 0)
        m_pkStageStates->SetupTextureStageStates(kStage.GetOrCreateStageGroup());
    if (m_pkSamplerStates && m_pkSamplerStates->GetStateCount() > 0)
        m_pkSamplerStates->SetupSamplerStates(kStage.GetOrCreateStageGroup());
    // This is a raw byte copy sized by the source array, so the stage's matrix must be at least
    // that large and use the same element layout.
    std::memcpy(&kStage.GetTextureMatrix(), afTextureTransform, sizeof(afTextureTransform));
    return true;
}

// Fills one render pass from this description: render states, constant maps, program names, then
// the texture stages. When it returns false the pass is only partly filled, and
// SetupNiBinaryShader then drops it without attaching it.
bool NSBPassDesc::SetupRenderPass(NiD3DRenderPass& kPass, NiDX9Renderer* pkRenderer,
                                  NiShaderDescription* pkDescription) const
{
    NiD3DRenderStateGroup* pkGroup = nullptr;
    if (m_pkRenderStates && m_pkRenderStates->GetStateCount() > 0)
    {
        pkGroup = NiD3DRenderStateGroup::Create();
        m_pkRenderStates->SetupRenderStateGroup(*pkGroup);
    }
    // The setter is called even when there are no states, so the pass is explicitly given a null
    // group.
    kPass.SetRenderStateGroup(pkGroup);
    kPass.SetPixelConstantMap(ConvertMap(m_spPixelMap.get(), true, pkRenderer, pkDescription).get());
    kPass.SetVertexConstantMap(ConvertMap(m_spVertexMap.get(), false, pkRenderer, pkDescription).get());
    kPass.SetVertexProgramFileName(kVertexProgram.kFile.c_str());
    kPass.SetPixelProgramFileName(kPixelProgram.kFile.c_str());
    kPass.SetPixelProgramEntryPoint(kPixelProgram.kEntryPoint.c_str());
    kPass.SetPixelProgramTarget(kPixelProgram.kTarget.c_str());
    kPass.SetVertexProgramEntryPoint(kVertexProgram.kEntryPoint.c_str());
    kPass.SetVertexProgramTarget(kVertexProgram.kTarget.c_str());
    kPass.SetSoftwareVertexProcessing(bSoftwareVP);
    // A pass with more stages than the shader system can blend is refused as a whole; stages are
    // not cut off at the limit.
    if (GetStageCount() > NiD3DShaderSystem::GetMaxTextureBlendStages())
        return false;
    // The index is the position in the array, and empty slots are skipped without closing the gap.
    // With stages A, null, B the pass gets A at 0 and B at 2.
    for (uint32_t i = 0; i < m_kStages.size(); ++i)
    {
        const NSBStageDesc* pkDesc = m_kStages[i].get();
        if (pkDesc == nullptr)
            continue;
        // A stage the pass already has is updated in place; otherwise a new one is made. The local
        // reference keeps a new stage alive until the pass takes it.
        NiRefPtr<NiD3DTextureStage> spStage(kPass.GetStage(i));
        const bool bNew = !spStage;
        if (bNew)
            spStage = NiD3DTextureStage::Create();
        if (!pkDesc->SetupTextureStage(*spStage))
            return false;
        // A new stage is attached after its set-up has succeeded, so a stage that failed is not
        // left in the pass.
        if (bNew)
            kPass.SetStage(i, spStage.get());
    }
    return true;
}

// Copies this implementation into the shader: requirements, shader-wide constant maps and states,
// then one render pass per description. On false the shader may already hold earlier passes, so
// the caller has to throw it away, as GetD3DShader does.
bool NSBImplementation::SetupNiBinaryShader(NiBinaryShader& kShader, NiShaderDescription* pkDescription,
                                            const char* pcShaderName)
{
    // Without requirements the default-constructed values are used. kNone is a named local so that
    // the reference below stays valid for the whole function.
    const NSBHardwareRequirements kNone;
    const NSBHardwareRequirements& kReq = m_pkRequirements ? *m_pkRequirements : kNone;
    kShader.SetUsesEngineRenderState(kReq.bUsesNiRenderState);
    kShader.SetUsesEngineLights(kReq.bUsesNiLightState);
    kShader.SetBonesPerPartition(kReq.uiBonesPerPartition);
    kShader.SetBoneMatrixRegisters(kReq.uiBoneMatrixRegisters);
    kShader.SetBoneCalcMethod(kReq.uiBoneCalcMethod);
    kShader.SetBinormalTangentMethod(kReq.uiBinormalTangentMethod);

    // The renderer is read back from the shader, so SetD3DRenderer must have been called before
    // this method.
    NiDX9Renderer* pkRenderer = kShader.GetD3DRenderer();
    // These maps belong to the whole implementation. Each pass may bring its own pair, which
    // SetupRenderPass converts separately.
    kShader.SetPixelConstantMap(ConvertMap(m_spPixelMap.get(), true, pkRenderer, pkDescription).get());
    kShader.SetVertexConstantMap(ConvertMap(m_spVertexMap.get(), false, pkRenderer, pkDescription).get());

    NiD3DRenderStateGroup* pkGroup = nullptr;
    if (m_pkRenderStates && m_pkRenderStates->GetStateCount() > 0)
    {
        pkGroup = NiD3DRenderStateGroup::Create();
        m_pkRenderStates->SetupRenderStateGroup(*pkGroup);
    }
    kShader.SetRenderStateGroup(pkGroup);

    // Counts the passes really built, so empty slots leave no gap in the shader. Descriptions A,
    // null, B become passes 0 and 1, unlike texture stages, which keep their positions.
    uint32_t uiCount = 0;
    for (const auto& pkPass : m_kPasses)
    {
        if (!pkPass)
            continue;
        // A vertex program needs a packing definition to describe its vertex input. Only the name
        // is tested here; GetD3DShader looks the definition up afterwards and fails if it is not
        // there.
        if (HasVertexProgram(*pkPass) && kPackingDefName.empty())
        {
            ShaderFactory::ReportError(1, false,
                                       "* ERROR: NSBImplementation::SetupNiBinaryShader\n"
                                       "    Failed to find packing definition for implementation that uses "
                                       "vertex shaders.\n"
                                       "    Shader %s, implementation %s\n",
                                       pcShaderName ? pcShaderName : "", kName.c_str());
            return false;
        }
        // The implementation's flag is pushed down into the pass before SetupRenderPass reads it.
        // It is never cleared here, so a pass that asks for software processing by itself keeps
        // it, and the change stays in the description after the build.
        if (bSoftwareVP)
            pkPass->bSoftwareVP = true;
        NiRefPtr<NiD3DRenderPass> spRenderPass(NiD3DRenderPass::Create());
        if (!pkPass->SetupRenderPass(*spRenderPass, pkRenderer, pkDescription))
            return false;
        kShader.SetPass(uiCount++, spRenderPass.get());
    }
    return true;
}

// ---- The shader ------------------------------------------------------------------------------------

NiShaderDescription* NSBShader::GetShaderDescription()
{
    // The description is built once and kept. While it is held, later changes to attributes or
    // implementations do not show up in it. The returned pointer is owned by m_spDescription.
    if (m_spDescription)
        return m_spDescription.get();
    NiRefPtr<NiShaderDescription> spDescription(new NiShaderDescription);
    spDescription->SetName(m_kName.c_str());
    spDescription->SetDescription(m_kDescription.c_str());
    // Each version range is given as two separate additions, first the lower end and then the
    // upper.
    spDescription->AddPixelShaderVersion(m_uiMinPS);
    spDescription->AddPixelShaderVersion(m_uiMaxPS);
    spDescription->AddVertexShaderVersion(m_uiMinVS);
    spDescription->AddVertexShaderVersion(m_uiMaxVS);
    spDescription->AddUserVersion(m_uiMinUser);
    spDescription->AddUserVersion(m_uiMaxUser);
    spDescription->AddPlatformFlags(m_uiPlatforms);
    for (uint32_t i = 0; i < m_kAttributes.GetCount(); ++i)
        if (const NSBAttributeEntry* pkEntry = m_kAttributes.GetAt(i))
            spDescription->AddAttribute(pkEntry->ToAttributeDescription().get());
    spDescription->SetImplementationCount(GetImplementationCount());
    // Empty slots are skipped but keep their number, so an implementation has the same index in
    // the description as in m_kImplementations.
    for (uint32_t i = 0; i < m_kImplementations.size(); ++i)
    {
        NSBImplementation* pkImpl = m_kImplementations[i].get();
        if (pkImpl == nullptr)
            continue;
        const NSBHardwareRequirements& kReq = *pkImpl->GetRequirements();
        // The first implementation speaks for the whole shader in bones per partition and tangent
        // method. If slot 0 is empty, neither value is set at shader level, even when later slots
        // are filled.
        if (i == 0)
        {
            spDescription->SetBonesPerPartition(kReq.uiBonesPerPartition);
            spDescription->SetBinormalTangentMethod(kReq.uiBinormalTangentMethod);
        }
        NiRefPtr<NiRequirementDescription> spImpl(new NiRequirementDescription);
        spImpl->SetName(pkImpl->kName.c_str());
        spImpl->SetDescription(pkImpl->kDescription.c_str());
        spImpl->AddPixelShaderVersion(kReq.uiPSVersion);
        spImpl->AddVertexShaderVersion(kReq.uiVSVersion);
        spImpl->AddUserVersion(kReq.uiUserVersion);
        spImpl->AddPlatformFlags(kReq.uiPlatform);
        spImpl->SetBonesPerPartition(kReq.uiBonesPerPartition);
        spImpl->SetBinormalTangentMethod(kReq.uiBinormalTangentMethod);
        spImpl->SetSoftwareVPFallback(kReq.bSoftwareVPFallback);
        spImpl->SetSoftwareVPRequired(kReq.bSoftwareVPRequired);
        spDescription->SetImplementation(i, spImpl.get());
    }
    m_spDescription = spDescription;
    return m_spDescription.get();
}

// Copies the renderer's capabilities into the form that ChooseImplementation compares. Without a
// renderer the default-constructed caps are returned.
NSBHardwareCaps NSBShader::ReadHardwareCaps(const NiDX9Renderer* pkRenderer)
{
    NSBHardwareCaps kCaps;
    if (pkRenderer == nullptr)
        return kCaps;
    // The array is read by position: 0 to 2 are the pixel shader's current, minimum and requested
    // versions, 3 to 5 the same for vertex shaders, 6 to 8 for the user version, and 9 is the
    // platform. The renderer has to fill at least ten words in this order.
    const uint32_t* puiCaps = pkRenderer->GetShaderCapabilities();
    kCaps.uiPSVersion = puiCaps[0];
    kCaps.uiMinPSVersion = puiCaps[1];
    kCaps.uiRequestedPSVersion = puiCaps[2];
    kCaps.uiVSVersion = puiCaps[3];
    kCaps.uiMinVSVersion = puiCaps[4];
    kCaps.uiRequestedVSVersion = puiCaps[5];
    kCaps.uiUserVersion = puiCaps[6];
    kCaps.uiMinUserVersion = puiCaps[7];
    kCaps.uiRequestedUserVersion = puiCaps[8];
    kCaps.uiPlatform = puiCaps[9];
    kCaps.bSoftwareVPAvailable = pkRenderer->GetSWVertexCapable();
    return kCaps;
}

// The hook is shared by all shaders of the program. Passing null brings the default back instead
// of switching creation off.
void NSBShader::SetCreateShaderHook(CreateShaderHook pfnHook)
{
    s_pfnCreateHook = pfnHook ? pfnHook : &NSBShader::DefaultCreateNiBinaryShader;
}

// Creates nothing. The null result makes GetD3DShader build a plain NiBinaryShader; a non-empty
// class name is traced first, because the implementation asked for a special class and no hook
// supplied it.
NiBinaryShader* NSBShader::DefaultCreateNiBinaryShader(const char* pcClassName)
{
    if (pcClassName && *pcClassName)
        EngineDebugOutput("NSBShader::DefaultCreateNiBinaryShader called for class name %s\n"
                          "   Did you intend to have a callback set for this???\n",
                          pcClassName);
    return nullptr;
}

// Publishes the matrix of each global attribute that a texture stage uses as its transform, so
// that it exists while the shader is built. A stage whose attribute is missing or is not a 4x4
// matrix makes the result false, but the walk goes on and registers the others.
bool NSBShader::RegisterGlobalStageVariables(const NSBImplementation& kImplementation)
{
    bool bResult = true;
    for (uint32_t p = 0; p < kImplementation.GetPassArraySize(); ++p)
    {
        NSBPassDesc* pkPass = const_cast<NSBImplementation&>(kImplementation).GetPass(p, false);
        if (pkPass == nullptr)
            continue;
        for (uint32_t s = 0; s < pkPass->GetStageArraySize(); ++s)
        {
            const NSBStageDesc* pkStage = pkPass->GetStage(s, false);
            // The top four bits of the flags tell where the transform comes from, and the lower 28
            // are masked off before the comparison. Stages with another source need no global
            // constant.
            if (pkStage == nullptr || (pkStage->uiTransformFlags & 0xF0000000) != NSBStageDesc::kTransformGlobal)
                continue;
            const NSBAttributeEntry* pkGlobal = m_kGlobalAttributes.Find(pkStage->kGlobalTransformName.c_str());
            float afMatrix[16] = {};
            if (pkGlobal == nullptr || !pkGlobal->GetValue_Matrix4(afMatrix))
            {
                bResult = false;
                continue;
            }
            // The constant is registered under the attribute's own name and not the stage's
            // spelling, with a size of 64 bytes for sixteen floats.
            NiD3DShaderFactory::AddGlobalShaderConstant(pkGlobal->GetName(), pkGlobal->GetType(), sizeof(afMatrix),
                                                        afMatrix);
        }
    }
    return bResult;
}

// Repeats the walk of RegisterGlobalStageVariables and releases by the same attribute name. Two
// stages that share one matrix attribute register it twice and release it twice, so the calls pair
// up as long as the passes and stages don't change in between.
bool NSBShader::ReleaseGlobalStageVariables(const NSBImplementation& kImplementation)
{
    bool bResult = true;
    for (uint32_t p = 0; p < kImplementation.GetPassArraySize(); ++p)
    {
        NSBPassDesc* pkPass = const_cast<NSBImplementation&>(kImplementation).GetPass(p, false);
        if (pkPass == nullptr)
            continue;
        for (uint32_t s = 0; s < pkPass->GetStageArraySize(); ++s)
        {
            const NSBStageDesc* pkStage = pkPass->GetStage(s, false);
            if (pkStage == nullptr || (pkStage->uiTransformFlags & 0xF0000000) != NSBStageDesc::kTransformGlobal)
                continue;
            const NSBAttributeEntry* pkGlobal = m_kGlobalAttributes.Find(pkStage->kGlobalTransformName.c_str());
            if (pkGlobal == nullptr)
            {
                bResult = false;
                continue;
            }
            NiD3DShaderFactory::ReleaseGlobalShaderConstant(pkGlobal->GetName());
        }
    }
    return bResult;
}

// Builds a new shader from the implementation that suits the renderer, or returns null. The order
// matters: renderer and names first, then the global constants, the passes, the renaming of global
// transforms, the vertex declaration and finally the release of the globals.
NiBinaryShader* NSBShader::GetD3DShader(NiDX9Renderer* pkRenderer, uint32_t uiImplementation)
{
    NSBImplementation* pkImpl = ChooseImplementation(ReadHardwareCaps(pkRenderer), uiImplementation);
    if (pkImpl == nullptr)
        return nullptr;
    // Count 0 until the caller takes it: failures below destroy it directly.
    NiBinaryShader* pkShader = s_pfnCreateHook(pkImpl->kClassName.c_str());
    // The hook may decline by returning null, and the base class is then used.
    if (pkShader == nullptr)
        pkShader = new NiBinaryShader;
    // The common way out for failures after the globals were registered. It releases them before
    // destroying the shader, so a failed build leaves no registration behind.
    const auto Discard = [&]() -> NiBinaryShader* {
        ReleaseGlobalStageVariables(*pkImpl);
        pkShader->DeleteThis(1);
        return nullptr;
    };
    // This has to come before SetupNiBinaryShader, which takes the renderer from the shader to
    // convert the constant maps.
    pkShader->SetD3DRenderer(pkRenderer);
    pkShader->SetName(m_kName.c_str());
    pkShader->SetImplementation(uiImplementation);
    pkShader->SetShaderUserData(m_spUserData.get());
    pkShader->SetImplementationUserData(pkImpl->GetUserData());
    for (uint32_t p = 0; p < pkImpl->GetPassArraySize(); ++p)
        if (NSBPassDesc* pkPass = pkImpl->GetPass(p, false))
            pkShader->SetPassUserData(p, pkPass->GetUserData());
    // A failed registration is just traced and the build continues, unlike a failed set-up or
    // declaration, which gives up the shader.
    if (!RegisterGlobalStageVariables(*pkImpl))
        EngineDebugOutput("NSBShader::GetD3DShader - %s - Failed to register global texture stage variables.\n",
                          m_kName.c_str());
    if (!pkImpl->SetupNiBinaryShader(*pkShader, GetShaderDescription(), m_kName.c_str()))
    {
        EngineDebugOutput("NSBShader::GetD3DShader - %s - Failed to setup the binary shader.\n", m_kName.c_str());
        return Discard();
    }
    // A stage names its global attribute in any case; the global constant is registered under
    // the attribute's own name, which the stage looks up when its pass is applied.
    for (uint32_t p = 0; p < pkShader->GetPassCount(); ++p)
    {
        NiD3DRenderPass* pkPass = pkShader->GetPass(p);
        // The null test sits in the loop condition, so an empty pass is passed over without a
        // separate branch.
        for (uint32_t s = 0; pkPass && s < NiD3DShaderSystem::GetMaxShaderStages(); ++s)
        {
            NiD3DTextureStage* pkStage = pkPass->GetStage(s);
            if (pkStage == nullptr || (pkStage->GetTransformSource() & NiD3DTextureStage::TTSRC_MASK) !=
                                          NiD3DTextureStage::TTSRC_GLOBAL)
                continue;
            // If no global attribute matches, the stage keeps the name it had.
            if (const NSBAttributeEntry* pkGlobal = m_kGlobalAttributes.Find(pkStage->GetGlobalTransformName().c_str()))
                pkStage->SetGlobalTransformName(pkGlobal->GetName());
        }
    }
    // Without a packing name the declaration is set to null. That can only happen when no pass has
    // a vertex program, since SetupNiBinaryShader has already refused the other case.
    if (!pkImpl->kPackingDefName.empty())
    {
        auto kIt = m_kPackingDefs.find(pkImpl->kPackingDefName);
        // An entry that exists but holds no definition is treated like a missing one.
        if (kIt == m_kPackingDefs.end() || !kIt->second)
        {
            EngineDebugOutput("NSBShader::GetD3DShader - %s - Failed to find packing definition for "
                              "implementation.\n",
                              m_kName.c_str());
            return Discard();
        }
        NiRefPtr<NiD3DShaderDeclaration> spDeclaration = kIt->second->GetShaderDeclaration(pkRenderer);
        if (!spDeclaration)
        {
            EngineDebugOutput("NSBShader::GetD3DShader - %s - Failed to convert packing definition to "
                              "NiD3DShaderDeclaration.\n",
                              m_kName.c_str());
            return Discard();
        }
        pkShader->SetShaderDeclaration(spDeclaration.get());
    }
    else
    {
        pkShader->SetShaderDeclaration(nullptr);
    }
    // The globals are needed just during the build, so success releases them too. A failed release
    // is traced and the finished shader is still returned.
    if (!ReleaseGlobalStageVariables(*pkImpl))
        EngineDebugOutput("NSBShader::GetD3DShader - %s - Failed to release global texture stage variables.\n",
                          m_kName.c_str());
    return pkShader;
}

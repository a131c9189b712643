/*
 * Chooses a shader for each geometry of a model from its skin and texture maps, and attaches it by
 * name through the shader factory. CharShadingHelper holds the current pair of names, outlined or
 * plain, and a model is shaded in one pass, with a second pass for tagged nodes while outlining is
 * on. SkinShaderSet lays its own two shaders over a model and goes back through the shared helper
 * to restore the normal ones. Shader names are looked up before the old shader is detached, so an
 * unknown name leaves the geometry as it was.
 */
#include "client/characters/model/CharShading.h"

#include "client/world/toon/ToonShading.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/NiShader.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstring>

bool g_bToonOutlining = true;

namespace
{
// Shaders of any implementation.
constexpr uint32_t kAnyImplementation = 0xFFFFFFFFu;

// A skin instance without skin data counts as unskinned.
bool IsSkinned(const NiGeometry& kGeometry)
{
    const NiSkinInstance* pkSkin = kGeometry.GetSkinInstance();
    return pkSkin && pkSkin->GetSkinData();
}

NiTexturingProperty* Texturing(const NiGeometry& kGeometry)
{
    return static_cast<NiTexturingProperty*>(kGeometry.GetProperty(NiProperty::TEXTURING));
}

// A gloss, glow or other extra map (slots 1, 3, 4, 5).
bool HasExtraMap(const NiTexturingProperty& kTexturing)
{
    for (uint32_t uiSlot : {1u, 3u, 4u, 5u})
        if (kTexturing.GetMap(uiSlot))
            return true;
    return false;
}

// Null and empty names are refused before the factory is asked, and without a factory no name is
// known.
bool ShaderKnown(const char* pcName)
{
    ShaderFactory* pkFactory = ShaderFactory::GetInstance();
    return pkFactory && pcName && pcName[0] && pkFactory->RetrieveShader(pcName, kAnyImplementation, false);
}

// Detaches the current shader, then attaches the named one.
bool Attach(NiGeometry* pkGeometry, const char* pcName)
{
    if (!ShaderKnown(pcName))
        return false;
    pkGeometry->SetShader(nullptr);
    return ShaderFactory::ApplyShaderByName(pkGeometry, pcName, kAnyImplementation);
}

// True means the toon registry has taken over and the caller must attach nothing more; false, with
// the switch off, lets the caller go on to choose a shader by maps.
bool ToonOutline(NiGeometry* pkGeometry)
{
    if (!g_bToonOutlining)
        return false;
    // The geometry is the registry's once handed over, outlined or not: it takes no skinning
    // shader (without a registry, or for geometry the registry refuses, it stays unshaded).
    ApplyToonShading(pkGeometry);
    return true;
}

// The nodes below the root whose name holds "#EF" or is "NOOUTLINE".
void CollectNoOutlineNodes(NiAVObject* pkObject, std::vector<NiAVObject*>& rkOut)
{
    auto* pkNode = dynamic_cast<NiNode*>(pkObject);
    if (!pkNode)
        return;
    // The root's own name is not tested. Children of a tagged node are searched as well, so nested
    // tags are listed separately.
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
    {
        NiAVObject* pkChild = pkNode->GetAt(i);
        if (!pkChild)
            continue;
        const char* pcName = pkChild->GetName();
        if (pcName && (std::strstr(pcName, "#EF") || std::strcmp(pcName, "NOOUTLINE") == 0))
            rkOut.push_back(pkChild);
        CollectNoOutlineNodes(pkChild, rkOut);
    }
}
}  // namespace

// Appends to rkOut without clearing it. The list holds references, so the geometry stays alive
// while it is being shaded.
void CollectGeometry(NiAVObject* pkObject, std::vector<NiRefPtr<NiGeometry>>& rkOut)
{
    if (!pkObject)
        return;
    if (auto* pkGeometry = dynamic_cast<NiGeometry*>(pkObject))
    {
        rkOut.emplace_back(pkGeometry);
        return;
    }
    if (auto* pkNode = dynamic_cast<NiNode*>(pkObject))
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            CollectGeometry(pkNode->GetAt(i), rkOut);
}

// Starts from the plain names, so that usable names are in place and m_bOutline is false if the
// outlined shader is not known yet.
CharShadingHelper::CharShadingHelper() : m_kSkinned(kSkinned), m_kDetail(kDetail)
{
    SetOutline(true);
}

// Built on the first call, which is when the constructor looks up the outlined shader; outlining
// starts on only if the factory already knows it by then.
CharShadingHelper& GetCharShadingHelper()
{
    static CharShadingHelper s_kHelper;
    return s_kHelper;
}

bool CharShadingHelper::SetOutline(bool bOn)
{
    if (!bOn)
    {
        m_kSkinned = kSkinned;
        m_kDetail = kDetail;
        m_bOutline = false;
        return true;
    }
    if (!ShaderKnown(kSkinnedOutline))
    {
        m_kSkinned = kSkinned;
        m_kDetail = kDetail;
        return false;
    }
    m_kSkinned = kSkinnedOutline;
    m_kDetail = kDetailOutline;
    m_bOutline = true;
    return true;
}

// The order of the tests decides: unskinned geometry goes to the toon registry first, then skinned
// geometry with an extra map. What is left needs a base map, and a map in slot 2 selects the
// detail shader over the skinned one. Geometry without a texturing property counts as done and
// keeps its shader.
bool CharShadingHelper::ShadeOutline(NiGeometry* pkGeometry) const
{
    if (!IsSkinned(*pkGeometry) && ToonOutline(pkGeometry))
        return true;
    NiTexturingProperty* pkTexturing = Texturing(*pkGeometry);
    if (!pkTexturing)
        return true;
    if (HasExtraMap(*pkTexturing) && ToonOutline(pkGeometry))
        return true;
    if (!pkTexturing->GetBaseMap())
        return false;
    return Attach(pkGeometry, pkTexturing->GetMap(2) ? m_kDetail.c_str() : m_kSkinned.c_str());
}

// Uses the fixed plain names, not the current members, so the result does not depend on
// SetOutline. Unskinned geometry and geometry with an extra map end up with no shader.
bool CharShadingHelper::ShadeSkinning(NiGeometry* pkGeometry)
{
    if (!IsSkinned(*pkGeometry))
    {
        pkGeometry->SetShader(nullptr);
        return true;
    }
    NiTexturingProperty* pkTexturing = Texturing(*pkGeometry);
    if (!pkTexturing)
        return true;
    if (HasExtraMap(*pkTexturing))
    {
        pkGeometry->SetShader(nullptr);
        return true;
    }
    if (!pkTexturing->GetBaseMap())
        return false;
    return Attach(pkGeometry, pkTexturing->GetMap(2) ? kDetail : kSkinned);
}

void CharShadingHelper::ApplyToModel(NiAVObject* pkRoot)
{
    std::vector<NiRefPtr<NiGeometry>> kGeometry;
    CollectGeometry(pkRoot, kGeometry);
    for (const NiRefPtr<NiGeometry>& spGeometry : kGeometry)
        ShadeOutline(spGeometry.get());
    if (!m_bOutline)
        return;
    // This pass must come second, because the first one has already given the tagged geometry the
    // outline choice and this replaces it. With outlining off the function has returned before
    // this point.
    std::vector<NiAVObject*> kPlain;
    CollectNoOutlineNodes(pkRoot, kPlain);
    for (NiAVObject* pkNode : kPlain)
    {
        std::vector<NiRefPtr<NiGeometry>> kBelow;
        CollectGeometry(pkNode, kBelow);
        for (const NiRefPtr<NiGeometry>& spGeometry : kBelow)
            ShadeSkinning(spGeometry.get());
    }
}

void CharShadingHelper::Reapply(NiAVObject* pkRoot)
{
    // ShadeOutline reads the current names, so they are switched for the length of the call and
    // the saved state is requested again afterwards.
    const bool bOutline = m_bOutline;
    SetOutline(false);
    ApplyToModel(pkRoot);
    SetOutline(bOutline);
}

void ShadeHouseNodeModel(NiAVObject* pkModel)
{
    if (pkModel == nullptr)
        return;
    CharShadingHelper& kShading = GetCharShadingHelper();
    if (kShading.IsOutline())
        kShading.ApplyToModel(pkModel);
    else
        kShading.Reapply(pkModel);
}

void SkinShaderSet::SetShaderNames(const char* pcSkinned, const char* pcUnskinned)
{
    m_kSkinned = pcSkinned ? pcSkinned : "";
    m_kUnskinned = pcUnskinned ? pcUnskinned : "";
    m_bValidated = false;
}

void SkinShaderSet::SetRoot(NiAVObject* pkRoot)
{
    m_spRoot = pkRoot;
    m_kGeometry.clear();
    CollectGeometry(pkRoot, m_kGeometry);
}

// Only success is remembered: a failed check is repeated on the next call, so shaders that become
// known later are picked up. SetShaderNames clears the result, and a null name, stored as empty,
// fails here.
bool SkinShaderSet::Validate()
{
    if (!m_bValidated)
        m_bValidated = ShaderKnown(m_kSkinned.c_str()) && ShaderKnown(m_kUnskinned.c_str());
    return m_bValidated;
}

bool SkinShaderSet::AttachTo(NiGeometry* pkGeometry) const
{
    return Attach(pkGeometry, IsSkinned(*pkGeometry) ? m_kSkinned.c_str() : m_kUnskinned.c_str());
}

// m_bOn changes only after the whole model is done. A failure partway leaves the earlier geometry
// with the set's shaders and the flag as it was.
bool SkinShaderSet::Apply(bool bOn)
{
    if (!Validate() || !m_spRoot)
        return false;
    m_kGeometry.clear();
    CollectGeometry(m_spRoot.get(), m_kGeometry);
    if (bOn)
    {
        for (const NiRefPtr<NiGeometry>& spGeometry : m_kGeometry)
            if (!AttachTo(spGeometry.get()))
                return false;
        m_bOn = true;
        return true;
    }
    // Detaching first matters because ShadeOutline leaves some geometry untouched, such as one
    // without a texturing property, which would otherwise keep the set's shader.
    for (const NiRefPtr<NiGeometry>& spGeometry : m_kGeometry)
        spGeometry->SetShader(nullptr);
    GetCharShadingHelper().ApplyToModel(m_spRoot.get());
    m_bOn = false;
    return true;
}

bool SkinShaderSet::ApplyToSubtree(NiAVObject* pkNode)
{
    if (!Validate())
        return false;
    std::vector<NiRefPtr<NiGeometry>> kBelow;
    CollectGeometry(pkNode, kBelow);
    for (const NiRefPtr<NiGeometry>& spGeometry : kBelow)
        if (!AttachTo(spGeometry.get()))
            return false;
    // Brings the whole model in line with m_bOn: the set's shaders again when on, the normal
    // shading when off.
    return Apply(m_bOn);
}

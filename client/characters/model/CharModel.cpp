/*
 * Assembles a character on a skeleton's scene graph by hanging face, hair and equipment on named
 * link nodes and by exchanging body geometry in place. BuildFromSkeleton comes first: it caches
 * raw pointers into the skeleton, and the later steps work through them. SetBaseAppearance only
 * stores ids, which ApplyFace and SetHair then turn into nodes. Hung pieces go through
 * AttachEquipmentNode, while ReplaceBodyPart clones a set's geometry and binds it to this
 * skeleton's bones; both paths shade the new piece with Shade. Item effects and the world object
 * are released in the destructor.
 */
#include "client/characters/model/CharModel.h"
#include "client/characters/model/CharShading.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharSceneHelpers.h"
#include "client/characters/model/CharSetParts.h"
#include "client/characters/model/CharTableRows.h"
#include "engine/animation/controllers/NiBoneLODController.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/extradata/NiStringExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiTexture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Indexed by the same numbers as m_apkAttach, since FindAttachPoints stores the node named by
// entry i in slot i. The order must therefore match the ATTACH_ constants, and the spelling must
// match the node names in the skeletons.
const char* const kapcAttachNames[CharModel::kAttachCount] = {
    "HatAcc",     "HairLink",      "FaceLink",     "Eye",          "Mouth",        "Chest",
    "Back",       "LeftShoulder",  "RightShoulder", "Shield",      "Weapon",       "LeftBracelet",
    "RightBracelet", "Belt",       "Tail",         "LeftShoesAcc", "RightShoesAcc", "LeftUpperArm",
    "RightUpperArm", "LeftThigh",  "RightThigh",   "LeftCalf",     "RightCalf",    "World"};

// A null object or one without a name matches nothing, so callers can pass child slots straight
// from GetAt.
bool NameContains(const NiAVObject* pkObject, const char* pcPart)
{
    const char* pcName = pkObject ? pkObject->GetName() : nullptr;
    return pcName != nullptr && std::strstr(pcName, pcPart) != nullptr;
}

bool NameIs(const NiAVObject* pkObject, const char* pcName)
{
    const char* pcOwn = pkObject ? pkObject->GetName() : nullptr;
    return pcOwn != nullptr && std::strcmp(pcOwn, pcName) == 0;
}

// Tests the node itself before its children and takes them in array order, so the first match in
// depth-first order wins. Only nodes count; a geometry whose name contains the text is passed
// over.
NiNode* FirstNodeContaining(NiAVObject* pkObject, const char* pcPart)
{
    NiNode* pkNode = AsNode(pkObject);
    if (pkNode == nullptr)
        return nullptr;
    if (NameContains(pkNode, pcPart))
        return pkNode;
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        if (NiNode* pkFound = FirstNodeContaining(pkNode->GetAt(i), pcPart))
            return pkFound;
    return nullptr;
}

// Nodes whose names contain the text, not descending into a match.
void CollectNodesContaining(NiAVObject* pkObject, const char* pcPart, std::vector<NiNode*>& rkOut)
{
    NiNode* pkNode = AsNode(pkObject);
    if (pkNode == nullptr)
        return;
    if (NameContains(pkNode, pcPart))
    {
        rkOut.push_back(pkNode);
        return;
    }
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        CollectNodesContaining(pkNode->GetAt(i), pcPart, rkOut);
}

// Changes only geometries that already have a texturing property; others keep their look, as no
// property is created here.
void SetTextureOnGeometry(NiAVObject* pkObject, NiTexture* pkTexture)
{
    if (pkObject == nullptr)
        return;
    if (IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
    {
        if (NiProperty* pkProperty = pkObject->GetProperty(NiProperty::TEXTURING))
            static_cast<NiTexturingProperty*>(pkProperty)->SetBaseTexture(pkTexture);
        return;
    }
    if (NiNode* pkNode = AsNode(pkObject))
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            SetTextureOnGeometry(pkNode->GetAt(i), pkTexture);
}

// The node below the object that carries a string extra datum containing the bone-LOD marker.
NiAVObject* FindBoneLodRoot(NiAVObject* pkObject)
{
    // The object itself is tested before its children, so a skin's root parent that carries the
    // marker is returned directly. The marker may stand anywhere in the string value.
    if (pkObject == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < pkObject->GetExtraDataSize(); ++i)
    {
        NiExtraData* pkExtra = pkObject->GetExtraDataAt(i);
        if (IsKindOf(&NiStringExtraData::ms_kTypeRecord, pkExtra))
        {
            const char* pcValue = static_cast<NiStringExtraData*>(pkExtra)->GetValue();
            if (pcValue != nullptr && std::strstr(pcValue, "NiBoneLOD#BoneRoot") != nullptr)
                return pkObject;
        }
    }
    if (NiNode* pkNode = AsNode(pkObject))
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            if (NiAVObject* pkFound = FindBoneLodRoot(pkNode->GetAt(i)))
                return pkFound;
    return nullptr;
}
}  // namespace

CharModel::CharModel()
{
    ClearAppearanceRecord();
}

CharModel::~CharModel()
{
    // Effects live behind hooks and handles, so dropping the nodes alone would not end them. A
    // handle of 0 means there is no effect to remove.
    for (uint32_t k = 0; k < kEffectKinds; ++k)
        ReleaseItemEffects(k);
    if (m_hMiniMonsterEffect != 0)
    {
        if (GetCharModelHooks().kRemoveEffect)
            GetCharModelHooks().kRemoveEffect(m_hMiniMonsterEffect);
        m_hMiniMonsterEffect = 0;
    }
    // Goes through the setter so that the remove hook still runs for an object that is being
    // shown.
    SetWorldObject(nullptr);
}

const char* CharModel::GetAttachName(uint32_t uiIndex)
{
    // An index out of range gives an empty string rather than null, so the result can be used as
    // text without a test.
    return uiIndex < kAttachCount ? kapcAttachNames[uiIndex] : "";
}

// Run on each new piece as it is fitted, so that a piece added while the skin shaders are on gets
// them too, without another SetSkinShaderOn call.
void CharModel::Shade(NiAVObject* pkModel)
{
    GetCharShadingHelper().ApplyToModel(pkModel);
    if (m_bSkinShaderOn)
        m_kSkinShaders.ApplyToSubtree(pkModel);
}

void CharModel::SetSkinShaders(const char* pcSkinned, const char* pcUnskinned)
{
    m_kSkinShaders.SetShaderNames(pcSkinned, pcUnskinned);
}

void CharModel::SetSkinShaderOn(bool bOn)
{
    // The flag is kept even without a skeleton, because Shade reads it for pieces fitted later.
    m_bSkinShaderOn = bOn;
    if (m_pkRoot == nullptr)
        return;
    m_kSkinShaders.SetRoot(m_pkRoot);
    m_kSkinShaders.Apply(bOn);
}

// ---- Building --------------------------------------------------------------------------------

void CharModel::ClearAttachPoints()
{
    // These are raw pointers into the previous skeleton and would dangle once it is freed, so they
    // are dropped before a new search fills them.
    for (NiNode*& rpkPoint : m_apkAttach)
        rpkPoint = nullptr;
    for (NiGeometry*& rpkPart : m_apkLodParts)
        rpkPart = nullptr;
    m_uiLodCount = 0;
    m_kSubItems.clear();
}

bool CharModel::BuildFromSkeleton(NiNode* pkRoot)
{
    // Class 0 uses the reduced search, which looks for six link points only and neither the face,
    // the eyes nor the body parts. The result of either search is not passed on; this method
    // returns true regardless.
    if (m_ucClass != 0)
        FindAttachPoints(pkRoot);
    else
        FindAttachPointsReduced(pkRoot);
    // Fallback height for a skeleton without a hair link.
    m_fHeadHeight = 53.0f;
    if (NiNode* pkHair = m_apkAttach[ATTACH_HAIR])
    {
        // World transforms are computed by Update, so the root is updated before the link's world
        // z is read. The height is a world value and thus includes any placement of the root
        // itself.
        if (m_pkRoot != nullptr)
            m_pkRoot->Update(0.0f, false);
        m_fHeadHeight = pkHair->GetWorldTranslate().z;
    }
    return true;
}

bool CharModel::FindAttachPoints(NiNode* pkRoot)
{
    ClearAttachPoints();
    m_pkRoot = pkRoot;
    // The skin shader set works on this skeleton from now on (a glow that is on follows it).
    m_kSkinShaders.SetRoot(pkRoot);
    for (NiGeometry*& rpkPart : m_apkCurrentParts)
        rpkPart = nullptr;
    // A null root is accepted as a way of clearing the model: the cached points and parts are
    // already empty here.
    if (pkRoot == nullptr)
        return true;
    for (uint32_t i = 0; i < kAttachCount; ++i)
        m_apkAttach[i] = FindNodeByName(pkRoot, kapcAttachNames[i]);
    m_pkFaceNode = FirstNodeContaining(pkRoot, "#Face");
    // The three lookups stop at the first level that fails, so bLods is true only when all levels
    // hold all three parts. Otherwise the current parts are searched by name from the root, and
    // m_uiLodCount stays below 3, which sends ReplaceBodyPart down its single-level path.
    const bool bLods = FindLodParts(0, "LOD0") && FindLodParts(1, "LOD1") && FindLodParts(2, "LOD2");
    for (uint32_t g = 0; g < 3; ++g)
        m_apkCurrentParts[g] =
            bLods ? m_apkLodParts[g * 3] : FirstGeometryOf(pkRoot->FindObjectByName(CharSetParts::PartName(g)));
    m_pkEyeShapeNode = FindNodeByName(pkRoot, "EyeShape");
    // The skeleton's own eye shape starts hidden; SetEyeState shows it when its flags ask for
    // that.
    if (m_pkEyeShapeNode != nullptr)
        m_pkEyeShapeNode->SetAppCulled(true);
    return true;
}

bool CharModel::FindAttachPointsReduced(NiNode* pkRoot)
{
    ClearAttachPoints();
    m_pkRoot = pkRoot;
    static constexpr uint32_t s_auiPoints[] = {ATTACH_HAIR, ATTACH_CHEST, ATTACH_SHIELD,
                                               ATTACH_WEAPON, ATTACH_LEFT_SHOES, ATTACH_RIGHT_SHOES};
    for (uint32_t uiIndex : s_auiPoints)
    {
        // Stops at the first missing point. Points found before it stay set and those after it
        // stay null.
        m_apkAttach[uiIndex] = FindNodeByName(pkRoot, kapcAttachNames[uiIndex]);
        if (m_apkAttach[uiIndex] == nullptr)
            return false;
    }
    return true;
}

bool CharModel::FindLodParts(uint32_t uiLod, const char* pcGroupName)
{
    if (uiLod >= 3 || m_pkRoot == nullptr)
        return false;
    NiNode* pkGroup = FindNodeByName(m_pkRoot, pcGroupName);
    if (pkGroup == nullptr)
        return false;
    // Collected locally first, so a group that lacks one of its parts leaves m_apkLodParts and the
    // level count unchanged.
    NiGeometry* apkFound[3] = {};
    for (uint32_t g = 0; g < 3; ++g)
    {
        apkFound[g] = FirstGeometryOf(pkGroup->FindObjectByName(CharSetParts::PartName(g)));
        if (apkFound[g] == nullptr)
            return false;
    }
    // Parts are grouped by body group, then by level: group 2 at level 1 goes to entry 2 * 3 + 1 =
    // 7. ReplaceBodyPart and SetPartTexture use the same layout.
    for (uint32_t g = 0; g < 3; ++g)
        m_apkLodParts[g * 3 + uiLod] = apkFound[g];
    ++m_uiLodCount;
    return true;
}

void CharModel::SetBaseAppearance(const uint8_t aucShape[4])
{
    // The first byte packs three values: bits 0 and 1 the base bits, bits 2 to 6 the class, bit 7
    // the gender. For example 0x96 gives base bits 2, class 5 and gender 1.
    m_ucBaseBits = aucShape[0] & 0x03;
    m_ucClass = (aucShape[0] >> 2) & 0x1F;
    m_ucGender = (aucShape[0] >> 7) & 1;
    m_ucHairId = aucShape[1];
    m_ucHairColor = aucShape[2];
    m_usMobId = 0xFFFF;
    CharFaceInfo kFace;
    if (CharFaceInfo::FindByIndex(aucShape[3], kFace))
    {
        // 255 marks a value that the face row does not give; the id stored before is then kept. An
        // unknown face index likewise leaves both ids alone.
        uint8_t ucFace = 255, ucTexture = 255;
        kFace.GetPair(GetCharClassLine(m_ucClass), m_ucGender == 1, ucFace, ucTexture);
        if (ucFace != 255)
            m_ucFaceId = ucFace;
        if (ucTexture != 255)
            m_ucFaceTextureId = ucTexture;
    }
}

// ---- Face, eyes, hair ------------------------------------------------------------------------

bool CharModel::ApplyTextureToSubtree(NiAVObject* pkNode, NiTexture* pkTexture)
{
    if (pkNode == nullptr)
        return false;
    SetTextureOnGeometry(pkNode, pkTexture);
    return true;
}

// Face id 0 means the face built into the skeleton; any other id hides that one and hangs a model
// from the cache on the face link. SetBaseAppearance has to have stored the ids first.
void CharModel::ApplyFace()
{
    CharResourceCache& kCache = CharResourceCache::Get();
    NiTexture* pkTexture = kCache.GetFaceTexture(m_ucClass, m_ucGender, m_ucFaceTextureId);
    if (m_ucFaceId != 0)
    {
        if (m_pkFaceNode != nullptr)
            m_pkFaceNode->SetAppCulled(true);
        NiRefPtr<NiNode> spFace = kCache.GetFaceModel(m_ucClass, m_ucGender, m_ucFaceId);
        if (!spFace)
            return;
        // Only the LOD group of the face model is hung. Holding it by a counted reference keeps it
        // alive while it changes parents, and effect slot 0 is released by the attach.
        NiRefPtr<NiNode> spGroup = FindNodeByName(spFace.get(), "LODGroup01");
        if (spGroup && AttachEquipmentNode(ATTACH_FACE, spGroup.get(), 0))
            m_spFacePart = spGroup.get();
        ApplyTextureToSubtree(m_apkAttach[ATTACH_FACE], pkTexture);
        SetEyeShape(FindNodeByName(spFace.get(), "EyeShape"));
        return;
    }
    if (m_pkFaceNode == nullptr)
        return;
    m_pkFaceNode->SetAppCulled(false);
    if (NiNode* pkFaceLink = m_apkAttach[ATTACH_FACE])
    {
        // Removes a face model hung earlier together with any eye shapes that SetEyeShape moved
        // here.
        pkFaceLink->RemoveAllChildren();
        pkFaceLink->Update(0.0f);
    }
    m_spFacePart = m_pkFaceNode;
    ApplyTextureToSubtree(m_pkFaceNode, pkTexture);
    // The replacement eye shape belonged to the removed face, so it is forgotten and SetEyeState
    // goes back to the skeleton's own EyeShape node.
    m_pkCurrentEyeShape = nullptr;
}

void CharModel::SetEyeShape(NiNode* pkNode)
{
    // A skeleton without its own EyeShape node takes no replacement either.
    if (m_pkEyeShapeNode == nullptr || pkNode == nullptr)
        return;
    // Both the skeleton's shape and the previous replacement are hidden, so that two pairs of eyes
    // are not drawn at once.
    m_pkEyeShapeNode->SetAppCulled(true);
    if (m_pkCurrentEyeShape != nullptr)
        m_pkCurrentEyeShape->SetAppCulled(true);
    NiNode* pkFaceLink = m_apkAttach[ATTACH_FACE];
    if (pkFaceLink == nullptr)
        return;
    // Detaching drops the parent's reference, which may be the last one; this one keeps the node
    // alive until the face link holds it.
    NiRefPtr<NiNode> spHold = pkNode;
    if (NiNode* pkParent = pkNode->GetParent())
        pkParent->DetachChild(pkNode);
    pkFaceLink->AttachChild(pkNode);
    pkFaceLink->Update(0.0f);
    m_pkCurrentEyeShape = pkNode;
}

void CharModel::SetEyeState(uint8_t ucFlags)
{
    // Class 0 has no eye nodes from its reduced search, and while m_bHairHidden is set the request
    // is ignored without being stored, so the same flags can be applied later.
    if (m_ucClass == 0 || m_bHairHidden || ucFlags == m_ucEyeState)
        return;
    m_ucEyeState = ucFlags;
    NiNode* pkEyes = m_pkCurrentEyeShape != nullptr ? m_pkCurrentEyeShape : m_pkEyeShapeNode;
    if (pkEyes == nullptr)
        return;
    // Either bit 0 or bit 4 shows the eyes: 0x10 shows them, 0x02 hides them.
    pkEyes->SetAppCulled((ucFlags & 0x11) == 0);
    if (NiNode* pkParent = pkEyes->GetParent())
        pkParent->Update(0.0f);
}

bool CharModel::FindHairRow(CharHairInfo& kRow) const
{
    return CharHairInfo::Find(m_ucHairId, kRow);
}

void CharModel::SetHair(uint8_t ucHairId)
{
    CharHairInfo kRow;
    // An unknown id returns before anything is cleared, so the current hair stays.
    if (!CharHairInfo::Find(ucHairId, kRow))
        return;
    m_ucHairId = ucHairId;
    ClearHair();
    for (uint32_t k = 0; k < kHairPartCount; ++k)
        SetHairPart(k, kRow.ucHairId, kRow.akParts[k].ucEnabled, kRow.akParts[k].acModel, kRow.akParts[k].acTexture);
    // Colour comes last because it is applied to the nodes in m_aspHairParts, which the loop above
    // has just filled.
    SetHairColor(m_ucHairColor);
}

void CharModel::SetHairPart(uint32_t uiPart, uint8_t ucHairKey, uint8_t ucFlag, const char* pcName,
                            const char* pcTexture)
{
    // An empty name or "-" means the row has no model for this part; the slot stays empty.
    if (uiPart >= kHairPartCount || pcName == nullptr || pcName[0] == '\0' || std::strcmp(pcName, "-") == 0)
        return;
    if (ucFlag != 0)
    {
        NiRefPtr<NiNode> spPart =
            CharResourceCache::Get().GetHairPart(m_ucClass, m_ucGender, ucHairKey, uint8_t(uiPart), pcName, pcTexture);
        // Hair parts carry no item effects: hanging one leaves every item's effects (a hat's
        // upgrade glow among them) as they are.
        if (spPart && AttachEquipmentNode(ATTACH_HAIR, spPart.get(), kNoEffectSlot))
            m_aspHairParts[uiPart] = spPart.get();
        return;
    }
    // With flag 0 the part is already in the skeleton under its name with a leading "#", so
    // "Hair01" is looked up as "#Hair01". It is shown again here after ClearHair has hidden it.
    char acName[kCharPathSize];
    if (m_pkRoot == nullptr || !FormatResourcePath(acName, "#%s", pcName))
        return;
    NiAVObject* pkOwn = m_pkRoot->FindObjectByName(acName);
    if (pkOwn == nullptr)
        return;
    m_aspHairParts[uiPart] = pkOwn;
    pkOwn->SetAppCulled(false);
    if (pcTexture != nullptr && pcTexture[0] != '\0' && std::strcmp(pcTexture, "-") != 0)
        CharResourceCache::Get().ApplyPartTexture(pkOwn, m_ucGender, m_ucClass, pcTexture);
}

void CharModel::ClearHair()
{
    // Hair comes from two sources and is undone in two ways: nodes of the skeleton are only
    // hidden, so that SetHairPart can show them again, while hung parts are detached by the name
    // AttachEquipmentNode gave them.
    std::vector<NiNode*> kOwnHair;
    CollectNodesContaining(m_pkRoot, "#Hair", kOwnHair);
    for (NiNode* pkNode : kOwnHair)
        pkNode->SetAppCulled(true);
    if (NiNode* pkHairLink = m_apkAttach[ATTACH_HAIR])
    {
        for (uint32_t i = 0; i < pkHairLink->GetArrayCount(); ++i)
            if (NameIs(pkHairLink->GetAt(i), "HairPartsNode"))
                pkHairLink->DetachChildAt(i);
        pkHairLink->Update(0.0f);
    }
    for (NiRefPtr<NiAVObject>& rspPart : m_aspHairParts)
        rspPart = nullptr;
}

void CharModel::SetHairColor(uint8_t ucRowIndex)
{
    m_ucHairColor = ucRowIndex;
    CharHairColor kColor;
    NiTexture* pkDetail = nullptr;
    // When no colour row matches, pkDetail stays null and the loop below removes the detail map
    // instead of setting one.
    if (CharHairColor::FindByIndex(ucRowIndex, kColor))
        pkDetail = CharResourceCache::Get().GetHairDetailTexture(kColor.ucKey, kColor.acTexture);
    // The hair table carries no special-part numbers here, so every part takes the detail map.
    for (NiRefPtr<NiAVObject>& rspPart : m_aspHairParts)
    {
        if (!rspPart)
            continue;
        std::vector<NiAVObject*> kStack{rspPart.get()};
        while (!kStack.empty())
        {
            NiAVObject* pkObject = kStack.back();
            kStack.pop_back();
            if (NiNode* pkNode = AsNode(pkObject))
            {
                for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
                    if (pkNode->GetAt(i))
                        kStack.push_back(pkNode->GetAt(i));
                continue;
            }
            NiProperty* pkProperty = pkObject->GetProperty(NiProperty::TEXTURING);
            if (pkProperty == nullptr)
                continue;
            NiTexturingProperty* pkTexturing = static_cast<NiTexturingProperty*>(pkProperty);
            // Each property owns its map, so a new map is made for every geometry while the
            // texture is shared.
            if (pkDetail != nullptr)
                pkTexturing->SetMap(NiTexturingProperty::DETAIL_INDEX,
                                    std::make_unique<NiTexturingMap>(pkDetail, 0, 3, 2));
            else
                pkTexturing->SetMap(NiTexturingProperty::DETAIL_INDEX, nullptr);
        }
        // Needed after changing properties, so that the geometries below pick up their new
        // property state.
        rspPart->UpdateProperties();
    }
}

void CharModel::SetHairPartsVisible(uint8_t ucFlags)
{
    if (ucFlags & 1)
    {
        for (NiRefPtr<NiAVObject>& rspPart : m_aspHairParts)
            if (rspPart)
                rspPart->SetAppCulled(false);
        if (m_spFacePart)
            m_spFacePart->SetAppCulled(false);
        m_bHairHidden = false;
        return;
    }
    // Without bit 0, bit k + 1 shows hair part k and bit 7 shows the face. For example 0x84 shows
    // part 1 and the face and hides the other parts.
    for (uint32_t k = 0; k < kHairPartCount; ++k)
        if (m_aspHairParts[k])
            m_aspHairParts[k]->SetAppCulled((ucFlags & (1u << (k + 1))) == 0);
    if (m_spFacePart)
        m_spFacePart->SetAppCulled((ucFlags & 0x80) == 0);
    // Follows the face bit rather than the hair bits; SetEyeState reads it to leave the eyes alone
    // while the face is hidden.
    m_bHairHidden = (ucFlags & 0x80) == 0;
}

// ---- Attach points ---------------------------------------------------------------------------

bool CharModel::AttachEquipmentNode(uint32_t uiIndex, NiNode* pkNode, uint32_t uiEffectSlot)
{
    // Without the point nothing is touched, and the effects in the slot stay too. A null node on
    // an existing point is valid and takes the equipment off, except on the hair point, where
    // nothing is detached.
    NiNode* pkPoint = GetAttachPoint(uiIndex);
    if (pkPoint == nullptr)
        return false;
    ReleaseItemEffects(uiEffectSlot);
    const char* pcName = uiIndex == ATTACH_HAIR ? "HairPartsNode" : "EquipedNode";
    // HairLink keeps several hair parts; every other point holds one equipment node.
    if (uiIndex != ATTACH_HAIR)
        for (uint32_t i = 0; i < pkPoint->GetArrayCount(); ++i)
            if (NameIs(pkPoint->GetAt(i), "EquipedNode"))
                pkPoint->DetachChildAt(i);
    if (pkNode != nullptr)
    {
        Shade(pkNode);
        // The name marks the node as hung here. Later calls, ClearHair and
        // ShowNonEquipmentChildren recognise it by this name alone, so the cached model's own name
        // is overwritten.
        pkNode->SetName(pcName);
        pkPoint->AttachChild(pkNode);
        // Properties and effects are inherited from parent nodes, so they are refreshed once the
        // node is in its new place.
        pkPoint->UpdateProperties();
        pkPoint->UpdateEffects();
    }
    pkPoint->Update(0.0f);
    return true;
}

void CharModel::SetAttachVisible(uint32_t uiIndex, bool bVisible)
{
    if (NiNode* pkPoint = GetAttachPoint(uiIndex))
        pkPoint->SetAppCulled(!bVisible);
}

void CharModel::ShowNonEquipmentChildren(uint32_t uiIndex, bool bVisible)
{
    NiNode* pkPoint = GetAttachPoint(uiIndex);
    if (pkPoint == nullptr)
        return;
    for (uint32_t i = 0; i < pkPoint->GetArrayCount(); ++i)
        if (NiAVObject* pkChild = pkPoint->GetAt(i))
            if (!NameIs(pkChild, "EquipedNode"))
                pkChild->SetAppCulled(!bVisible);
}

// ---- Body parts ------------------------------------------------------------------------------

NiNode* CharModel::FindBone(const char* pcName) const
{
    if (m_pkRoot == nullptr || pcName == nullptr)
        return nullptr;
    // An explicit stack replaces recursion; it holds nodes only, as a bone is looked for among
    // nodes.
    std::vector<NiNode*> kStack{m_pkRoot};
    // Depth first in child order: children pushed in reverse.
    while (!kStack.empty())
    {
        NiNode* pkNode = kStack.back();
        kStack.pop_back();
        // Attach points and everything below them are skipped, so a node inside hung equipment
        // that has the same name as a bone cannot be taken for the skeleton's bone.
        bool bAttach = false;
        for (NiNode* pkPoint : m_apkAttach)
            bAttach = bAttach || (pkPoint != nullptr && pkPoint == pkNode);
        if (bAttach)
            continue;
        if (NameIs(pkNode, pcName))
            return pkNode;
        for (uint32_t i = pkNode->GetArrayCount(); i-- > 0;)
            if (NiNode* pkChild = AsNode(pkNode->GetAt(i)))
                kStack.push_back(pkChild);
    }
    return nullptr;
}

namespace
{
// A skin for the geometry over the set skin's data and partition, the old skin's root parent and
// the skeleton's bones of the same names.
NiRefPtr<NiSkinInstance> RebindSkin(const CharModel& kModel, NiSkinInstance* pkSetSkin, NiSkinInstance* pkOldSkin)
{
    if (pkSetSkin == nullptr || pkSetSkin->GetSkinData() == nullptr)
        return nullptr;
    // Skin data refers to bones by position, so the list keeps the set's order and length. A bone
    // that this skeleton lacks leaves a null entry instead of shifting the ones after it.
    std::vector<NiAVObject*> kBones(pkSetSkin->GetBoneCount(), nullptr);
    for (uint32_t b = 0; b < pkSetSkin->GetBoneCount(); ++b)
    {
        NiAVObject* pkSetBone = pkSetSkin->GetBones()[b];
        kBones[b] = pkSetBone ? kModel.FindBone(pkSetBone->GetName()) : nullptr;
    }
    // Skin data and partition are shared with the set; only the root parent and the bones belong
    // to this character.
    NiRefPtr<NiSkinInstance> spSkin = new NiSkinInstance(
        pkSetSkin->GetSkinData(), pkOldSkin ? pkOldSkin->GetRootParent() : kModel.GetSkeletonRoot(), kBones.data());
    spSkin->SetSkinPartition(pkSetSkin->GetSkinPartition());
    return spSkin;
}
}  // namespace

bool CharModel::ReplacePartGeometry(NiGeometry*& rpkSlot, NiGeometry* pkSetGeometry, int32_t iLod)
{
    if (m_pkRoot == nullptr || rpkSlot == nullptr || pkSetGeometry == nullptr)
        return false;
    // The unit of exchange is the node above each geometry, and the old one needs a parent itself,
    // since its place in that parent is what the clone takes over.
    NiNode* pkSetPart = pkSetGeometry->GetParent();
    NiNode* pkOldPart = rpkSlot->GetParent();
    if (pkSetPart == nullptr || pkOldPart == nullptr || pkOldPart->GetParent() == nullptr)
        return false;
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    // Cloning leaves the set intact, so other characters can be dressed from it.
    NiRefPtr<NiObject> spCopy = pkSetPart->Clone();
    NiRefPtr<NiNode> spClone = AsNode(static_cast<NiAVObject*>(spCopy.get()));
    if (!spClone)
        return false;
    // The clone takes the old part's local placement. A negative scale is made positive: -1
    // becomes 1.
    spClone->SetRotate(pkOldPart->GetRotate());
    spClone->SetTranslate(pkOldPart->GetTranslate());
    spClone->SetScale(std::fabs(pkOldPart->GetScale()));
    NiGeometry* pkNew = FirstGeometryOf(spClone.get());
    if (pkNew == nullptr)
        return false;
    // Has to run while rpkSlot still names the old geometry, because the controller entry is found
    // through it and its skin. The result is not checked: a part without a matching controller is
    // still exchanged.
    if (iLod >= 0)
        RebindBoneLod(iLod, rpkSlot, pkSetGeometry, pkNew);
    NiRefPtr<NiSkinInstance> spSkin = RebindSkin(*this, pkSetGeometry->GetSkinInstance(), rpkSlot->GetSkinInstance());
    if (spSkin)
        pkNew->SetSkinInstance(spSkin.get());
    NiNode* pkParent = pkOldPart->GetParent();
    // Keeps the old part alive once its parent lets go of it. The clone goes into the same child
    // index, so the siblings keep their positions.
    NiRefPtr<NiNode> spOld = pkOldPart;
    for (uint32_t i = 0; i < pkParent->GetArrayCount(); ++i)
        if (pkParent->GetAt(i) == pkOldPart)
        {
            pkParent->SetChildAt(i, spClone.get());
            break;
        }
    Shade(spClone.get());
    rpkSlot = pkNew;
    pkNew->UpdateProperties();
    pkNew->UpdateEffects();
    spClone->Update(0.0f);
    return true;
}

// Makes the skeleton's bone LOD controller switch the cloned geometry instead of the one being
// replaced. pkOld is in the skeleton, pkNew in the set, and pkClone is the copy about to take
// pkOld's place.
bool CharModel::RebindBoneLod(int32_t iLod, NiGeometry* pkOld, NiGeometry* pkNew, NiGeometry* pkClone)
{
    // The set's own controller lists the set geometry (the clone is in no controller yet).
    NiSkinInstance* pkOldSkin = pkOld ? pkOld->GetSkinInstance() : nullptr;
    NiSkinInstance* pkNewSkin = pkNew ? pkNew->GetSkinInstance() : nullptr;
    if (iLod < 0 || pkOldSkin == nullptr || pkNewSkin == nullptr || pkClone == nullptr)
        return false;
    NiAVObject* pkOldRoot = FindBoneLodRoot(pkOldSkin->GetRootParent());
    NiAVObject* pkNewRoot = FindBoneLodRoot(pkNewSkin->GetRootParent());
    NiBoneLODController* pkOldLod = pkOldRoot ? NiSequenceDirector::FindBoneLodController(pkOldRoot) : nullptr;
    NiBoneLODController* pkNewLod = pkNewRoot ? NiSequenceDirector::FindBoneLodController(pkNewRoot) : nullptr;
    // Levels correspond only if both controllers have the same count, and iLod must lie below it:
    // level 2 needs at least 3.
    if (pkOldLod == nullptr || pkNewLod == nullptr || pkOldLod->GetLODCount() != pkNewLod->GetLODCount() ||
        pkOldLod->GetLODCount() <= uint32_t(iLod))
        return false;
    NiBoneLODController::ShapePair* pkOldPair = pkOldLod->FindShapePair(uint32_t(iLod), pkOld);
    NiBoneLODController::ShapePair* pkNewPair = pkNewLod->FindShapePair(uint32_t(iLod), pkNew);
    if (pkOldPair == nullptr || pkNewPair == nullptr)
        return false;
    // The new skin is built before the controller is changed, so each failure return leaves its
    // entries as they were.
    NiRefPtr<NiSkinInstance> spSkin = RebindSkin(*this, pkNewPair->m_spSkin.get(), pkOldPair->m_spSkin.get());
    if (!spSkin)
        return false;
    pkOldPair->m_spSkin = spSkin;
    pkOldPair->m_pkShape = pkClone;
    pkOldLod->ReplaceListedShape(pkOld, pkClone);
    return true;
}

bool CharModel::ReplaceBodyPart(uint32_t uiGroup, CharSetParts* pkSet)
{
    if (uiGroup >= 3 || pkSet == nullptr)
        return false;
    // Level by level exchange needs three levels on both sides, in the skeleton and in the set.
    if (m_uiLodCount == 3 && pkSet->HasLodGroups())
    {
        if (m_pvSkeletonObject == nullptr)
            return false;
        for (uint32_t uiLod = 0; uiLod < 3; ++uiLod)
            if (!ReplacePartGeometry(m_apkLodParts[uiGroup * 3 + uiLod], pkSet->GetPart(uiGroup, uiLod), int32_t(uiLod)))
                return false;
        // The current part is the level 0 geometry; for group 1 the entries are 3, 4 and 5, and
        // entry 3 is taken.
        m_apkCurrentParts[uiGroup] = m_apkLodParts[uiGroup * 3];
        return true;
    }
    // With a single geometry in use, the level entries are cleared so that SetPartTexture works on
    // the current part alone. The -1 skips the bone LOD controller.
    for (uint32_t uiLod = 0; uiLod < 3; ++uiLod)
        m_apkLodParts[uiGroup * 3 + uiLod] = nullptr;
    return ReplacePartGeometry(m_apkCurrentParts[uiGroup], pkSet->GetPart(uiGroup, 0), -1);
}

void CharModel::SetPartTexture(uint32_t uiGroup, NiTexture* pkTexture)
{
    if (uiGroup >= 3)
        return;
    // With levels in use the current part is also the level 0 entry, so it gets the same texture
    // twice, with the same result as once.
    NiGeometry* apkParts[4] = {m_apkCurrentParts[uiGroup], m_apkLodParts[uiGroup * 3], m_apkLodParts[uiGroup * 3 + 1],
                               m_apkLodParts[uiGroup * 3 + 2]};
    for (NiGeometry* pkPart : apkParts)
        if (pkPart != nullptr)
            if (NiProperty* pkProperty = pkPart->GetProperty(NiProperty::TEXTURING))
                static_cast<NiTexturingProperty*>(pkProperty)->SetBaseTexture(pkTexture);
}

// ---- World object ----------------------------------------------------------------------------

void CharModel::SetWorldObject(NiAVObject* pkObject)
{
    // Setting the same object again does not trigger the remove hook. For a different one the hook
    // runs while the reference is still held, so it receives a live object.
    if (m_spWorldObject && m_spWorldObject.get() != pkObject)
    {
        if (GetCharModelHooks().kRemoveWorldObject)
            GetCharModelHooks().kRemoveWorldObject(m_spWorldObject.get());
    }
    m_spWorldObject = pkObject;
}

void CharModel::UpdateWorldObject(float fTime)
{
    if (!m_spWorldObject)
        return;
    const CharModelHooks& kHooks = GetCharModelHooks();
    // The hook is asked before the update, so an object that is done is removed without another
    // update. If no hook is set, the object is updated until it is replaced.
    if (kHooks.kIsWorldObjectDone && kHooks.kIsWorldObjectDone(m_spWorldObject.get(), fTime))
        SetWorldObject(nullptr);
    else
        m_spWorldObject->Update(fTime);
}

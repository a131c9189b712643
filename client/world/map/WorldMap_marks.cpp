// The ground marks: the move-target mark where the player clicked to walk, the selection mark
// under the player's target (a decal in the target's colour) and the skill-area marker.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/world/map/CharacterShadows.h"
#include "client/world/scene/CollisionProbe.h"
#include "client/world/map/GroundMarks.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldMarkerNode.h"
#include "client/world/map/WorldMapNodes.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/ToonShading.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Holds what the ground marks and character shadows need between frames, and the WorldMap methods
// below build, place and hide it. CreateGroundMarks fills a set and stores it in m_spMarks only
// when it is complete, so the other methods treat a null m_spMarks as "no marks" and do nothing.
// UpdateGroundMarks then runs once a frame: it refreshes the move-target mark, the selection mark,
// the shadow decals and the marker, asking hooks for the player, the target and the shadow
// casters. The terrain is fetched again for each update because a load can replace it.
// ReleaseGroundMarks takes the nodes out of the scene before the set is dropped.
struct GroundMarkSet
{
    // Kept after creation because CreateShadowDecals builds its file path from it whenever the
    // decals are made again.
    std::string kSystemFolder;
    std::vector<NiRefPtr<ShadowDecal>> kShadowDecals;
    // The number of decals wanted, not the number that exist; UpdateShadowDecals creates them once
    // the list is shorter than this.
    uint32_t uiShadowDecalCount = 1;
    NiRefPtr<NiNode> spMoveTarget;
    NiRefPtr<NiNode> spSelect;
    CollisionProbe kSelectDecal;
    NiRefPtr<WorldMarkerNode> spMarker;
};

namespace groundmarks
{
// Edge length of the selection box for targets that are neither mobs nor NPCs, whose uiBoxSize is
// not read.
constexpr float kOtherBoxSize = 50.0f;

NiRefPtr<NiNode> LoadMark(const std::string& kFolder, const char* pcName)
{
    return LoadNifObjectsAsNode((kFolder + pcName).c_str());
}

// Channels stay in the 0-255 range here, and UpdateSelectMark divides them by 255 before they
// reach the material.
NiColorRGB Rgb(int iRed, int iGreen, int iBlue)
{
    return NiColorRGB(float(iRed), float(iGreen), float(iBlue));
}
}  // namespace groundmarks

// One shared set for the whole program, created on first use. Its hooks may be unset, so callers
// test each one before calling it.
GroundMarkHooks& GetGroundMarkHooks()
{
    static GroundMarkHooks s_kHooks;
    return s_kHooks;
}

NiColorRGB SelectMarkColor(const SelectMarkTarget& kTarget)
{
    using namespace groundmarks;
    // Party membership is tested before the kind, so a party member gets this colour whatever its
    // kind is.
    if (kTarget.bInParty)
        return Rgb(146, 164, 245);
    const int32_t d = kTarget.iLevelDifference;
    switch (kTarget.eKind)
    {
        case SelectMarkTarget::KIND_NPC:
            return Rgb(255, 243, 50);
        case SelectMarkTarget::KIND_MOB:
            // The tests run from the highest threshold down, so the first match decides: 4 fails
            // the test for 6 and gets the orange of 3 to 5, -2 is still yellow, -3 is green and -6
            // falls through to grey. Reordering them would make the upper bands unreachable.
            if (d >= 6)
                return Rgb(190, 37, 29);
            if (d >= 3)
                return Rgb(255, 160, 37);
            if (d >= -2)
                return Rgb(255, 243, 50);
            if (d >= -5)
                return Rgb(90, 231, 86);
            return Rgb(192, 192, 192);
        case SelectMarkTarget::KIND_PLAYER:
            return Rgb(225, 198, 31);
        default:
            return Rgb(255, 255, 255);
    }
}

// Any existing marks are released first, even if the creation then fails. The new set is built in
// a local pointer, so each early return leaves the map without marks rather than with half a set.
// A null folder counts as an empty prefix.
bool WorldMap::CreateGroundMarks(const char* pcSystemFolder)
{
    using namespace groundmarks;
    ReleaseGroundMarks();
    if (!IsInitialized())
        return false;
    const std::string kFolder = pcSystemFolder != nullptr ? pcSystemFolder : "";
    auto spMarks = std::make_shared<GroundMarkSet>();
    spMarks->kSystemFolder = kFolder;
    spMarks->spMoveTarget = LoadMark(kFolder, "Misc\\MoveTargetPoint.nif");
    if (!spMarks->spMoveTarget)
        return false;
    // Shown only once a walk places it.
    spMarks->spMoveTarget->SetAppCulled(true);
    NiRefPtr<NiNode> spSelectScene = LoadMark(kFolder, "Misc\\CharSelectMark.nif");
    // Only the properties of this plane are needed; they are cloned onto a fresh node, and the
    // loaded scene itself is never attached.
    NiAVObject* pkPlane = spSelectScene ? spSelectScene->FindObjectByName("Plane01") : nullptr;
    if (pkPlane == nullptr)
        return false;
    spMarks->spSelect = new NiNode();
    CloneMarkProperties(pkPlane, spMarks->spSelect.get());
    spMarks->spSelect->SetAppCulled(true);
    spMarks->kSelectDecal.SetUp();
    spMarks->kSelectDecal.terrain = GetTerrain();
    spMarks->kSelectDecal.SetCollidee(GetPlacedObjectsNode());

    spMarks->spMarker = new WorldMarkerNode();
    // A missing marker scene leaves the marker without plane; the start-up goes on.
    spMarks->spMarker->Init((kFolder + "Misc\\SkillAreaMark.nif").c_str(), GetTerrain(), GetPlacedObjectsNode());

    m_spSceneRoot->AttachChild(spMarks->spMoveTarget.get());
    m_spSceneRoot->AttachChild(spMarks->spSelect.get());
    if (NiNode* pkPlaneNode = spMarks->spMarker->GetPlaneNode())
        m_spSceneRoot->AttachChild(pkPlaneNode);
    // The new children have to pick up the root's properties, effects and world transform after
    // attaching, so these calls follow the last AttachChild.
    m_spSceneRoot->UpdateProperties();
    m_spSceneRoot->UpdateEffects();
    m_spSceneRoot->Update(0.0f, false);
    m_spMarks = std::move(spMarks);
    return true;
}

// The scene root holds its own references to the nodes, so dropping the set alone would leave them
// in the scene. The shadow decals are cleared before the reset because ClearShadowDecals reaches
// them through m_spMarks.
void WorldMap::ReleaseGroundMarks()
{
    if (!m_spMarks)
        return;
    if (m_spSceneRoot)
    {
        m_spSceneRoot->DetachChild(m_spMarks->spMoveTarget.get());
        m_spSceneRoot->DetachChild(m_spMarks->spSelect.get());
        if (NiNode* pkPlaneNode = m_spMarks->spMarker ? m_spMarks->spMarker->GetPlaneNode() : nullptr)
            m_spSceneRoot->DetachChild(pkPlaneNode);
    }
    ClearShadowDecals();
    m_spMarks.reset();
}

void WorldMap::UpdateGroundMarks(float fTime)
{
    if (!m_spMarks)
        return;
    UpdateMoveTargetMark(fTime);
    UpdateSelectMark(fTime);
    UpdateShadowDecals();
    // The terrain is read at each frame: a full load replaces it.
    m_spMarks->spMarker->SetTerrain(GetTerrain());
    m_spMarks->spMarker->Update(fTime);
}

// This step only ever hides the mark, once the player stands still; PlaceMoveTargetMark is what
// shows it again. Without the hook the mark stays as it is.
void WorldMap::UpdateMoveTargetMark(float fTime)
{
    if (!m_spMarks || !m_spMarks->spMoveTarget)
        return;
    const GroundMarkHooks& kHooks = GetGroundMarkHooks();
    if (kHooks.kPlayerStandsStill && kHooks.kPlayerStandsStill())
        m_spMarks->spMoveTarget->SetAppCulled(true);
    m_spMarks->spMoveTarget->Update(fTime, true);
}

void WorldMap::PlaceMoveTargetMark(const NiPoint3& kPoint)
{
    if (!m_spMarks || !m_spMarks->spMoveTarget)
        return;
    m_spMarks->spMoveTarget->SetTranslate(kPoint);
    m_spMarks->spMoveTarget->SetAppCulled(false);
    // Updating at once gives the mark its new world position without waiting for the next
    // UpdateGroundMarks.
    m_spMarks->spMoveTarget->Update(0.0f, true);
}

void WorldMap::UpdateSelectMark(float fTime)
{
    using namespace groundmarks;
    if (!m_spMarks || !m_spMarks->spSelect)
        return;
    NiNode* pkMark = m_spMarks->spSelect.get();
    const GroundMarkHooks& kHooks = GetGroundMarkHooks();
    SelectMarkTarget kTarget;
    // The hook fills kTarget and reports whether there is a target; without a hook or a target the
    // mark is hidden and its properties are left alone.
    if (!kHooks.kPlayerTarget || !kHooks.kPlayerTarget(kTarget))
    {
        pkMark->SetAppCulled(true);
        return;
    }
    // The property is created at most once: after it is attached, later frames find it on the
    // node, which also keeps it alive. The material below works the same way.
    auto* pkColours = static_cast<NiVertexColorProperty*>(pkMark->GetProperty(NiProperty::VERTEX_COLOR));
    if (pkColours == nullptr)
    {
        pkColours = new NiVertexColorProperty();
        pkMark->AttachProperty(pkColours);
    }
    auto* pkMaterial = static_cast<NiMaterialProperty*>(pkMark->GetProperty(NiProperty::MATERIAL));
    if (pkMaterial == nullptr)
    {
        pkMaterial = new NiMaterialProperty();
        pkMark->AttachProperty(pkMaterial);
    }
    // Vertex colours are ignored and lighting uses the emissive term alone, so the emittance set
    // below decides the mark's colour by itself.
    pkColours->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    pkColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    // The table's colours are 0-255; the engine's run from 0 to 1.
    const NiColorRGB kColour = SelectMarkColor(kTarget);
    // For the NPC colour (255, 243, 50) this gives about (1.0, 0.953, 0.196).
    pkMaterial->SetEmittance(NiColorRGB(kColour.r / 255.0f, kColour.g / 255.0f, kColour.b / 255.0f));
    pkMaterial->IncrementRevisionID();
    pkMark->UpdateProperties();
    pkMark->SetAppCulled(false);

    CollisionProbe& rkDecal = m_spMarks->kSelectDecal;
    if (kTarget.eKind == SelectMarkTarget::KIND_MOB || kTarget.eKind == SelectMarkTarget::KIND_NPC)
    {
        // A size of zero leaves the box at the size it last had.
        if (kTarget.uiBoxSize != 0)
            rkDecal.SetBoxSize(float(kTarget.uiBoxSize), float(kTarget.uiBoxSize));
    }
    else
    {
        rkDecal.SetBoxSize(kOtherBoxSize, kOtherBoxSize);
    }
    rkDecal.terrain = GetTerrain();
    rkDecal.Place(0.0f, pkMark, kTarget.kPosition);
    pkMark->Update(fTime, true);
}

void WorldMap::ProjectEffectDecal(NiNode* pkHolder, const NiPoint3& kPoint, float fSize)
{
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (!m_spNodes || pkHolder == nullptr || !(fSize > 0.0f))
        return;
    CollisionProbe& rkProbe = m_spNodes->kEffectDecalProbe;
    // The probe is set up on first use and then shared by all effect decals. It lives in
    // m_spNodes, so this works even when no ground marks exist.
    if (rkProbe.GetProbeNode() == nullptr)
    {
        rkProbe.SetCollidee(GetPlacedObjectsNode());
        rkProbe.SetUp();
    }
    // The box is touched only when the size changes, so repeated calls with one size skip the
    // resize.
    if (rkProbe.GetWidth() != fSize || rkProbe.GetHeight() != fSize)
        rkProbe.SetBoxSize(fSize, fSize);
    // A full load replaces the terrain.
    rkProbe.terrain = GetTerrain();
    rkProbe.Place(0.0f, pkHolder, kPoint);
}

void WorldMap::SetMarkerPosition(const NiPoint3& kPoint)
{
    if (m_spMarks)
        m_spMarks->spMarker->SetPosition(kPoint);
}

void WorldMap::SetMarkerVisible(bool bVisible)
{
    if (m_spMarks)
        m_spMarks->spMarker->SetVisible(bVisible);
}

void WorldMap::SetMarkerSize(float fSize)
{
    if (m_spMarks)
        m_spMarks->spMarker->SetSize(fSize);
}

// Returns a plain pointer that the caller does not own; it is null while no marks exist and should
// not be kept across ReleaseGroundMarks.
WorldMarkerNode* WorldMap::GetMarkerNode() const
{
    return m_spMarks ? m_spMarks->spMarker.get() : nullptr;
}

NiNode* WorldMap::GetMoveTargetMark() const
{
    return m_spMarks ? m_spMarks->spMoveTarget.get() : nullptr;
}

NiNode* WorldMap::GetSelectMark() const
{
    return m_spMarks ? m_spMarks->spSelect.get() : nullptr;
}

const CollisionProbe* WorldMap::GetSelectMarkDecal() const
{
    return m_spMarks ? &m_spMarks->kSelectDecal : nullptr;
}

// ---- Character shadows ------------------------------------------------------------------------------

NiNode* WorldMap::GetShadowDecalLayer() const
{
    return m_spNodes ? m_spNodes->spShadowDecalLayer.get() : nullptr;
}

// Takes effect at the next UpdateShadowDecals. Raising the count rebuilds the whole list; lowering
// it from 3 to 1 keeps all three decals, but only the first is used and the other two are hidden.
void WorldMap::SetShadowDecalCount(uint32_t uiCount)
{
    if (m_spMarks)
        m_spMarks->uiShadowDecalCount = uiCount;
}

uint32_t WorldMap::GetShadowDecalCount() const
{
    return m_spMarks ? m_spMarks->uiShadowDecalCount : 0;
}

size_t WorldMap::GetShadowDecalListSize() const
{
    return m_spMarks ? m_spMarks->kShadowDecals.size() : 0;
}

ShadowDecal* WorldMap::GetShadowDecal(size_t uiIndex) const
{
    return m_spMarks && uiIndex < m_spMarks->kShadowDecals.size() ? m_spMarks->kShadowDecals[uiIndex].get() : nullptr;
}

// Builds the list anew at the wanted count. Beyond the old decals, everything else under the layer
// is removed too, so nothing foreign may be parked there.
void WorldMap::CreateShadowDecals()
{
    NiNode* pkLayer = GetShadowDecalLayer();
    if (!m_spMarks || pkLayer == nullptr)
        return;
    ClearShadowDecals();
    pkLayer->RemoveAllChildren();
    const std::string kPath = m_spMarks->kSystemFolder + "Misc\\DecalPlane_Shadow.nif";
    for (uint32_t i = 0; i < m_spMarks->uiShadowDecalCount; ++i)
    {
        NiRefPtr<ShadowDecal> spDecal(new ShadowDecal(GetTerrain(), GetPlacedObjectsNode(), kPath.c_str()));
        pkLayer->AttachChild(spDecal->GetRoot());
        m_spMarks->kShadowDecals.push_back(spDecal);
    }
    pkLayer->UpdateProperties();
    pkLayer->UpdateEffects();
}

void WorldMap::RebindShadowDecals()
{
    NiNode* pkLayer = GetShadowDecalLayer();
    if (!m_spMarks || pkLayer == nullptr)
        return;
    // Property and effect updates run only if a decal really had to be attached again, so an
    // ordinary frame costs just the terrain assignment and a parent check.
    bool bAttached = false;
    for (const NiRefPtr<ShadowDecal>& spDecal : m_spMarks->kShadowDecals)
    {
        spDecal->GetProbe().terrain = GetTerrain();
        if (spDecal->GetRoot()->GetParent() != pkLayer)
        {
            pkLayer->AttachChild(spDecal->GetRoot());
            bAttached = true;
        }
    }
    if (bAttached)
    {
        pkLayer->UpdateProperties();
        pkLayer->UpdateEffects();
    }
}

void WorldMap::ClearShadowDecals()
{
    if (!m_spMarks)
        return;
    // Without a layer there is nothing to detach from, but the list is still emptied.
    if (NiNode* pkLayer = GetShadowDecalLayer())
        for (const NiRefPtr<ShadowDecal>& spDecal : m_spMarks->kShadowDecals)
            pkLayer->DetachChild(spDecal->GetRoot());
    m_spMarks->kShadowDecals.clear();
}

void WorldMap::UpdateShadowDecals()
{
    if (!m_spMarks)
        return;
    GroundMarkSet& rkMarks = *m_spMarks;
    // Only a list that is too short triggers a rebuild; a surplus is handled by uiLimit and the
    // hiding loop at the end.
    if (rkMarks.kShadowDecals.size() < rkMarks.uiShadowDecalCount)
        CreateShadowDecals();
    // A load empties the layer and replaces the terrain: the decals are bound again each frame.
    RebindShadowDecals();
    // The toon outline is off while the shadows are placed and back as it was afterwards.
    struct OutlineOff
    {
        NsPgToonExtraData* pkToon = GetToonParameters();
        // Members are initialised in declaration order, so pkToon must stay above ucWas. Both are
        // set before the constructor body clears the flag, which is how the old value survives.
        uint8_t ucWas = pkToon != nullptr ? pkToon->m_bOn : 0;
        OutlineOff()
        {
            if (pkToon != nullptr)
                pkToon->m_bOn = 0;
        }
        // Runs on every way out of the function, after the layer update at the end, so the outline
        // cannot stay off by accident.
        ~OutlineOff()
        {
            if (pkToon != nullptr)
                pkToon->m_bOn = ucWas;
        }
        OutlineOff(const OutlineOff&) = delete;
        OutlineOff& operator=(const OutlineOff&) = delete;
    } kOutlineOff;
    const ShadowHooks& kHooks = GetShadowHooks();
    NiPoint3 kPlayer;
    // Without a player position both placing passes are skipped, and the last loop hides every
    // decal.
    const bool bPlayer = kHooks.kPlayerPoint && kHooks.kPlayerPoint(kPlayer);
    std::vector<bool> kUsed(rkMarks.kShadowDecals.size(), false);
    size_t uiNext = 0;
    // Bounds every index into the decal list, whichever of the wanted count and the real size is
    // smaller.
    const size_t uiLimit = std::min<size_t>(rkMarks.uiShadowDecalCount, rkMarks.kShadowDecals.size());
    if (bPlayer && kHooks.kCharacters)
    {
        std::vector<ShadowCaster> kCasters;
        kHooks.kCharacters(kCasters);
        // Nearest first by the truncated distance; equal distances keep their order.
        std::multimap<uint32_t, const ShadowCaster*> kNear;
        // The map stores pointers into kCasters, so that vector must not grow or be reordered
        // until the placing loop is done.
        for (const ShadowCaster& kCaster : kCasters)
        {
            const float fDistance = kCaster.kLookAt.Subtract(kPlayer).Length();
            // The limit is checked before truncation: 1000.0 is kept, while 1000.4 is dropped
            // although it would truncate to 1000. Distances 12.2 and 12.9 share the key 12 and
            // keep the hook's order.
            if (fDistance <= 1000.0f)
                kNear.emplace(static_cast<uint32_t>(fDistance), &kCaster);
        }
        for (auto kIt = kNear.begin(); kIt != kNear.end() && uiNext < uiLimit; ++kIt)
        {
            const ShadowCaster& kCaster = *kIt->second;
            // The caster's mark node is hidden while its decal is placed and released again at the
            // end of the pass; an early continue between the two calls would leave it hidden.
            if (kHooks.kHideMarkNode)
                kHooks.kHideMarkNode(kCaster.uiId, true);
            if (kCaster.bAttackable)
            {
                ShadowDecal& rkDecal = *rkMarks.kShadowDecals[uiNext];
                // Slots go to different casters as distances change, so the default size is set
                // again each time; otherwise a slot last used for a mob would keep that mob's
                // size.
                if (!kCaster.bMobOrNpc)
                    rkDecal.GetProbe().SetBoxSize(ShadowDecal::kDefaultSize, ShadowDecal::kDefaultSize);
                else if (kCaster.uiBoxSize != 0)
                    rkDecal.GetProbe().SetBoxSize(float(kCaster.uiBoxSize), float(kCaster.uiBoxSize));
                // An attackable caster that fails this test still takes its slot, with the decal
                // hidden. With a limit of 1, the next nearest caster then gets none.
                const bool bShown = !kCaster.bSpectralGlowOn && kCaster.bWantsSpectralGlow;
                rkDecal.GetRoot()->SetAppCulled(!bShown);
                if (bShown)
                    rkDecal.Place(kCaster.pkNode, kCaster.kNodePosition);
                kUsed[uiNext] = true;
                ++uiNext;
            }
            if (kHooks.kHideMarkNode)
                kHooks.kHideMarkNode(kCaster.uiId, false);
        }
    }
    // Furniture gets only the slots the characters left over, in the order the hook lists it
    // rather than by distance.
    if (bPlayer && kHooks.kFurnitureNodes && uiNext < uiLimit)
    {
        std::vector<NiAVObject*> kFurniture;
        kHooks.kFurnitureNodes(kFurniture);
        for (NiAVObject* pkNode : kFurniture)
        {
            if (uiNext >= uiLimit)
                break;
            if (pkNode == nullptr || pkNode->GetTranslate().Subtract(kPlayer).Length() > 1000.0f)
                continue;
            ShadowDecal& rkDecal = *rkMarks.kShadowDecals[uiNext];
            rkDecal.GetRoot()->SetAppCulled(false);
            rkDecal.Place(pkNode, pkNode->GetTranslate());
            kUsed[uiNext] = true;
            ++uiNext;
        }
    }
    // Hides every decal no one claimed in this frame, including those beyond uiLimit, so that no
    // shadow from an earlier frame stays behind.
    for (size_t i = 0; i < rkMarks.kShadowDecals.size(); ++i)
        if (!kUsed[i])
            rkMarks.kShadowDecals[i]->GetRoot()->SetAppCulled(true);
    if (NiNode* pkLayer = GetShadowDecalLayer())
        pkLayer->Update(0.0f, true);
}

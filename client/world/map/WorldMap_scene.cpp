// The world's node tree, its frame (update and draw), layers and clearing.
#include "client/world/effect/OneShotNifAnim.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "client/world/mask/MaskShader.h"
#include "client/world/portal/ScenePortalBuilder.h"
#include "client/world/toon/ToonShading.h"
#include "client/world/motion/CameraOscillator.h"
#include "client/world/map/FarCellVisitor.h"
#include "client/world/map/WorldMapNodes.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/HitResultEffect.h"

#include "client/app/application/AppWorldOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/OptionFiles.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "engine/core/scene/culling/DrawOrder.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/nodes/NiSortAdjustNode.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/stream/TextureLookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>


// Builds the world's scene graph, camera and lights, runs its frame and empties it between maps.
// Initialize makes Nodes and the tree first, since the camera and lights are stored there; without
// Nodes the node getters return null. Each frame Update moves the sky, camera, objects and
// effects, then Cull fills one visible set for the sky and one for the scene, which DrawCulled
// draws and empties. ClearForLoad empties layers but keeps the tree, while Shutdown tears it down.
// The application drives start-up and shut-down through the owner that InstallWorldHooks
// registers.
WorldMap& WorldMap::Get()
{
    static WorldMap s_kWorld;
    return s_kWorld;
}

WorldMapHooks& WorldMap::GetHooks()
{
    // One set of hooks serves the whole program. A hook may be left empty, so the code below tests
    // it before calling it.
    static WorldMapHooks s_kHooks;
    return s_kHooks;
}

WorldMap::WorldMap() : m_spMiniHouse(std::make_unique<MiniHouseWorld>())
{
    m_spMiniHouse->SetModeMirror(&miniHouseMode);
    // Seven bytes: the six letters and the terminator.
    std::memcpy(currentMapName, "nonMap", 7);
    // The terrain exists from here on, even without a scene graph. Later clearing puts a fresh one
    // in its place instead of leaving the pointer null.
    m_spTerrain = std::make_unique<PgTerrain>();
    m_spPortalBuilder = std::make_unique<ScenePortalBuilder>();
}

WorldMap::~WorldMap()
{
    Shutdown();
}

void WorldMap::ShowNoticeBox(const char* pcText)
{
    // Closing the old box first keeps at most one notice box held here.
    CloseNoticeBox();
    // The text goes in as an argument of "%s", so a percent sign in it is shown and not read as a
    // format.
    m_spNoticeBox = ShowMessageWinModeless(0, "%s", pcText != nullptr ? pcText : "");
}

void WorldMap::CloseNoticeBox()
{
    if (!m_spNoticeBox)
        return;
    // A box the player answered has left the manager already; removing it again does nothing.
    UiWindowManager::Get().RemoveWindow(m_spNoticeBox.get());
    m_spNoticeBox = nullptr;
}

// These getters lend pointers that the scene graph owns. They return null before the graph is made
// and after Shutdown, so callers must test them and must not keep them across a new Initialize.
NiCamera* WorldMap::GetCamera() const { return m_spNodes ? m_spNodes->spCamera.get() : nullptr; }
NiNode* WorldMap::GetSceneRoot() const { return m_spSceneRoot.get(); }
NiNode* WorldMap::GetSkyNode() const { return m_spNodes ? m_spNodes->spSky.get() : nullptr; }
NiNode* WorldMap::GetTerrainPickNode() const { return m_spNodes ? m_spNodes->spTerrainPick.get() : nullptr; }
NiNode* WorldMap::GetStaticObjectRoot() const { return m_spNodes ? m_spNodes->spStaticRoot.get() : nullptr; }
NiNode* WorldMap::GetAnimatedObjectRoot() const { return m_spNodes ? m_spNodes->spAnimatedRoot.get() : nullptr; }
NiNode* WorldMap::GetGroundObjectNode() const { return m_spNodes ? m_spNodes->spGroundObject.get() : nullptr; }
NiNode* WorldMap::GetCollisionTree() const { return m_spNodes ? m_spNodes->spCollisionTree.get() : nullptr; }
NiNode* WorldMap::GetCameraBlockerTree() const { return m_spNodes ? m_spNodes->spCameraBlockerTree.get() : nullptr; }
NiNode* WorldMap::GetEffectLayer() const { return m_spNodes ? m_spNodes->spEffectLayer.get() : nullptr; }
NiNode* WorldMap::GetTooltipLayer() const { return m_spNodes ? m_spNodes->spTooltipLayer.get() : nullptr; }
NiNode* WorldMap::GetGroundItemLayer() const { return m_spNodes ? m_spNodes->spGroundItemLayer.get() : nullptr; }
NiNode* WorldMap::GetWaterNode() const { return m_spNodes ? m_spNodes->spWater.get() : nullptr; }
NiNode* WorldMap::GetPlacedObjectsNode() const { return m_spNodes ? m_spNodes->spPlacedObjects.get() : nullptr; }
// This can be null even with a scene graph: CreateSceneGraph does not make the node, and
// ResetScene drops it with the old map.
NiNode* WorldMap::GetMapEffectNode() const { return m_spNodes ? m_spNodes->spMapEffect.get() : nullptr; }
NiDirectionalLight* WorldMap::GetSecondDirectionalLight() const
{
    return m_spNodes ? m_spNodes->spDirectional2.get() : nullptr;
}

// Makes the node tree that the camera, the lights and the layers rely on, so it has to run first.
// Properties attached to the scene root are inherited by what hangs below it, unless a node brings
// its own of the same kind.
bool WorldMap::CreateSceneGraph()
{
    m_spNodes = std::make_unique<Nodes>();
    Nodes& n = *m_spNodes;
    m_spSceneRoot = new NiNode();
    NiRefPtr<NiVertexColorProperty> spVertexColor(new NiVertexColorProperty());
    // The vertex colours stand in for the material's ambient and diffuse colours, so the white
    // material below counts for geometry that follows another source mode.
    spVertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_AMB_DIFF);
    spVertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
    m_spSceneRoot->AttachProperty(spVertexColor.get());
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetAmbientColor(NiColorRGB(1.0f, 1.0f, 1.0f));
    spMaterial->SetDiffuseColor(NiColorRGB(1.0f, 1.0f, 1.0f));
    spMaterial->SetEmittance(NiColorRGB(0.0f, 0.0f, 0.0f));
    spMaterial->SetAlpha(1.0f);
    m_spSceneRoot->AttachProperty(spMaterial.get());
    n.spFog = new NiFogProperty();
    n.spFog->SetFog(true);
    n.spFog->SetFogFunction(NiFogProperty::FogFunction(0));
    n.spFog->SetDepth(0.6f);
    n.spFog->SetFogColor(NiColorRGB(1.0f, 1.0f, 1.0f));
    m_spSceneRoot->AttachProperty(n.spFog.get());

    // Four of these nodes are not attached to the tree below: the sky, the collision tree, the
    // camera blocker tree and the character collision root. Culling the scene root therefore does
    // not reach them, and the sky gets a pass of its own in Cull.
    for (NiRefPtr<NiNode>* pspNode :
         {&n.spWorld, &n.spStaticWorld, &n.spTerrainPick, &n.spLitLayer, &n.spCharacterLayer, &n.spMiniHouseLayer,
          &n.spShadowDecalLayer, &n.spGroundItemLayer, &n.spWater, &n.spEffectLayer, &n.spTooltipLayer,
          &n.spCharacterGroupRoot, &n.spSky, &n.spCollisionTree, &n.spCameraBlockerTree, &n.spCharacterCollisionRoot,
          &n.spGroundObject, &n.spAnimatedRoot, &n.spStaticRoot})
        *pspNode = new NiNode();
    n.spTerrainHolder = new NiSortAdjustNode();
    // Terrain pieces are left out of the sorting of transparent geometry, while the placed objects
    // below follow the mode of their parent.
    n.spTerrainHolder->SetSortingMode(NiSortAdjustNode::SORTING_OFF);
    n.spPlacedObjects = new NiSortAdjustNode();
    n.spPlacedObjects->SetName("[PN]");
    n.spPlacedObjects->SetSortingMode(NiSortAdjustNode::SORTING_INHERIT);

    NiRefPtr<NiAlphaProperty> spShadowAlpha(new NiAlphaProperty());
    spShadowAlpha->SetAlphaBlending(true);
    spShadowAlpha->SetSrcBlendMode(NiAlphaProperty::AlphaFunction(1));
    spShadowAlpha->SetDestBlendMode(NiAlphaProperty::AlphaFunction(2));
    spShadowAlpha->SetAlphaTesting(true);
    spShadowAlpha->SetTestMode(NiAlphaProperty::TEST_GREATER);
    // With TEST_GREATER, a pixel of alpha 8 is dropped and one of alpha 9 is drawn, so the nearly
    // clear rim of a decal costs no blending.
    spShadowAlpha->SetTestRef(8);
    n.spShadowDecalLayer->AttachProperty(spShadowAlpha.get());
    NiRefPtr<NiVertexColorProperty> spShadowColor(new NiVertexColorProperty());
    // The decal's vertex colours count as emitted light, so the scene's lights do not change how
    // dark a shadow looks.
    spShadowColor->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spShadowColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
    n.spShadowDecalLayer->AttachProperty(spShadowColor.get());
    // This property overrides the root's fog for the decals. With the root's white fog, distant
    // shadows would be mixed towards white.
    NiRefPtr<NiFogProperty> spNoFog(new NiFogProperty());
    spNoFog->SetFog(false);
    spNoFog->SetDepth(1.0f);
    spNoFog->SetFogColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    n.spShadowDecalLayer->AttachProperty(spNoFog.get());
    NiRefPtr<NiZBufferProperty> spSkyZ(new NiZBufferProperty());
    // The sky neither tests nor writes depth. It is drawn before the scene, so everything drawn
    // later covers it, however near its geometry is to the camera.
    spSkyZ->SetZBufferTest(false);
    spSkyZ->SetZBufferWrite(false);
    spSkyZ->SetTestFunction(3);
    n.spSky->AttachProperty(spSkyZ.get());

    // The nesting decides what a light or a pick reaches: the terrain and placed objects share
    // spStaticWorld, the characters and the mini-house share spLitLayer, and spTerrainPick holds
    // the terrain without the objects.
    n.spTerrainPick->AttachChild(n.spTerrainHolder.get());
    n.spStaticWorld->AttachChild(n.spTerrainPick.get());
    n.spStaticWorld->AttachChild(n.spPlacedObjects.get());
    n.spWorld->AttachChild(n.spStaticWorld.get());
    n.spWorld->AttachChild(n.spLitLayer.get());
    n.spLitLayer->AttachChild(n.spCharacterLayer.get());
    n.spLitLayer->AttachChild(n.spMiniHouseLayer.get());
    n.spWorld->AttachChild(n.spShadowDecalLayer.get());
    n.spWorld->AttachChild(n.spGroundItemLayer.get());
    n.spWorld->AttachChild(n.spWater.get());
    n.spWorld->AttachChild(n.spEffectLayer.get());
    n.spEffectLayer->AttachChild(n.spTooltipLayer.get());
    n.spPlacedObjects->AttachChild(n.spGroundObject.get());
    n.spPlacedObjects->AttachChild(n.spStaticRoot.get());
    n.spPlacedObjects->AttachChild(n.spAnimatedRoot.get());
    m_spSceneRoot->AttachChild(n.spWorld.get());
    m_spSceneRoot->AttachChild(n.spCharacterGroupRoot.get());
    return true;
}

bool WorldMap::CreateCamera(float fWidth, float fHeight)
{
    Nodes& n = *m_spNodes;
    // Both frustums start with a 4:3 window, 0.5 wide and 0.375 high. They differ in the far
    // plane: the scene ends at m_fMainFar, which may have been set before the camera existed,
    // while the sky reaches far beyond it.
    n.kMainFrustum = NiViewFrustum{-0.25f, 0.25f, 0.1875f, -0.1875f, 10.0f, m_fMainFar, false};
    n.kSkyFrustum = NiViewFrustum{-0.25f, 0.25f, 0.1875f, -0.1875f, 10.0f, 1000000.0f, false};
    n.spCamera = new NiCamera();
    // The camera hangs below its own parent, which is not part of the scene root's tree. Updating
    // the scene root does not move it, so Initialize updates this parent separately.
    n.spCameraParent = new NiNode();
    n.spCameraParent->AttachChild(n.spCamera.get());
    SetFieldOfView(m_fFieldOfView, fWidth, fHeight);
    CameraFollow& rkFollow = n.kCameraController;
    // Yaw about z; pitch about x, given negated, so that a positive pitch raises the camera above
    // the character and looks down on it; base direction y.
    rkFollow.SetAxes(0.0f, 0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    rkFollow.SetDistanceLimits(40.0f, 600.0f);
    rkFollow.SetPitchBand(89.0f, 295.0f);
    rkFollow.SetDistance(300.0f);
    rkFollow.SetTurn(200.0f, 35.0f);
    n.kCameraOscillator.Reset();
    return true;
}

namespace
{
// A light's rotation from its direction: columns d, v, w with v = unit(d x a) and
// w = unit(d x v), a being the axis least along d.
NiMatrix3x3 DirectionRotation(const NiPoint3& kDirection)
{
    NiPoint3 kD = kDirection;
    // The direction need not have unit length, but it must not be zero, as no axis could be
    // derived from it.
    kD.Unitize();
    const float fX = std::fabs(kD.x);
    const float fY = std::fabs(kD.y);
    const float fZ = std::fabs(kD.z);
    NiPoint3 kA(0.0f, 1.0f, 0.0f);
    // Taking the axis least along the direction keeps the cross product well away from zero. For
    // (0.5, 0.7, -0.4) the z part is the smallest, so a is (0, 0, 1) and v becomes about (0.81,
    // -0.58, 0).
    if (std::min(fX, fY) > fZ)
        kA = NiPoint3(0.0f, 0.0f, 1.0f);
    else if (fX < fY)
        kA = NiPoint3(1.0f, 0.0f, 0.0f);
    const NiPoint3 kV = kD.UnitCross(kA);
    const NiPoint3 kW = kD.UnitCross(kV);
    NiMatrix3x3 kRotation;
    // The direction is the first column because a directional light shines along its own x axis.
    kRotation.FromColumns(kD, kV, kW);
    return kRotation;
}
} // namespace

NiDirectionalLight* WorldMap::GetDirectionalLight() const
{
    return m_spNodes ? m_spNodes->spDirectional1.get() : nullptr;
}

NiAmbientLight* WorldMap::GetAmbientLight() const
{
    return m_spNodes ? m_spNodes->spAmbient.get() : nullptr;
}

bool WorldMap::CreateLights()
{
    Nodes& n = *m_spNodes;
    // Both directional lights share this rotation, so the ground and the characters are lit from
    // the same side.
    const NiMatrix3x3 kRotation = DirectionRotation(NiPoint3(0.5f, 0.7f, -0.4f));
    n.spAmbient = new NiAmbientLight();
    n.spAmbient->SetDimmer(1.0f);
    n.spAmbient->SetAmbientColor(NiColorRGB(0.2f, 0.2f, 0.2f));
    n.spAmbient->SetDiffuseColor(NiColorRGB(1.0f, 1.0f, 1.0f));
    n.spAmbient->SetSpecularColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    // The affected node decides what the light shines on, while the attachment below makes the
    // light part of the tree, so that it is updated with it. The ambient light covers all of
    // spWorld.
    n.spAmbient->AttachAffectedNode(n.spWorld.get());
    n.spWorld->AttachChild(n.spAmbient.get());
    n.spDirectional1 = new NiDirectionalLight();
    n.spDirectional1->SetDimmer(1.0f);
    n.spDirectional1->SetAmbientColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    n.spDirectional1->SetSpecularColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    n.spDirectional1->SetRotate(kRotation);
    // This light reaches the characters and the mini-house but not the terrain, which has
    // spDirectional2 instead.
    n.spDirectional1->AttachAffectedNode(n.spLitLayer.get());
    n.spLitLayer->AttachChild(n.spDirectional1.get());
    n.spDirectional2 = new NiDirectionalLight();
    n.spDirectional2->SetDimmer(1.0f);
    n.spDirectional2->SetAmbientColor(NiColorRGB(0.75f, 0.75f, 0.75f));
    n.spDirectional2->SetSpecularColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    n.spDirectional2->SetRotate(kRotation);
    // The ground light is the settings files' to switch: off until one turns it on.
    n.kWorldConfig.Attach(n.spStaticWorld.get(), n.spDirectional2.get());
    // The address points into Nodes, so it is good only as long as m_spNodes is not reset.
    ScreenEffectProperties::GetInstance().Add(&n.kWorldConfig);
    return true;
}

// A second call tears the old world down and builds a new one. On false the world may be partly
// built, so it must not be used as if it had started.
bool WorldMap::Initialize(float fScreenWidth, float fScreenHeight)
{
    if (IsInitialized())
        Shutdown();
    // The order matters: CreateCamera and CreateLights use m_spNodes without a test, and the ||
    // stops at the first step that fails.
    if (!CreateSceneGraph() || !CreateCamera(fScreenWidth, fScreenHeight) || !CreateLights())
        return false;
    m_spScenePick = std::make_unique<ScenePick>();
    m_spBlockGrid = std::make_unique<BlockBitGrid>();
    m_spTexturePalette = new TextureLookup(false);
    miniHouseMode = 0;
    // The house root hangs in the mini-house layer; a state not set up (2) fails the start-up.
    if (m_spMiniHouse->InitMiniHouseState(m_spNodes->spMiniHouseLayer.get()) != 1)
        return false;
    // Properties and lights attached during the build take effect only after they are pushed down
    // the tree, so this runs once everything is in place.
    m_spSceneRoot->UpdateEffects();
    m_spSceneRoot->UpdateProperties();
    m_spSceneRoot->Update(0.0f, true);
    m_spNodes->spCameraParent->Update(0.0f, true);
    pointerMode = 0;
    return true;
}

void WorldMap::Shutdown()
{
    // The minimap's picture is made on each map's load, also without a scene graph.
    ReleaseMiniMapTexture();
    if (!m_spNodes)
        return;
    CloseNoticeBox();
    // The mini-house scene hangs in a layer of this tree, so it is cleared while the nodes still
    // exist.
    m_spMiniHouse->ClearMiniHouseScene();
    miniHouseMode = 0;
    ReleaseGroundMarks();
    m_spGroups.reset();
    m_spBlockGrid.reset();
    m_spTexturePalette = nullptr;
    m_spScenePick.reset();
    // The lights are released before the tree, since they refer to nodes in it as the ones they
    // shine on.
    ReleaseLights();
    DestroySceneGraph();
}

void WorldMap::DestroySceneGraph()
{
    // The list of far cells holds references to nodes of the tree; emptying it first lets them go
    // with the rest.
    RestoreFarCells();
    m_kAnimatedGrid.Init(0, 0, 0.0f, nullptr);
    m_kStaticGrid.Init(0, 0, 0.0f, nullptr);
    // The two maps after this list are looked up by object pointer. An entry left behind could be
    // taken for a new object that gets the same address.
    m_kAnimatedObjects.clear();
    m_kAnimatedBounds.clear();
    m_kAnimationTimes.clear();
    m_spNodes.reset();
    m_spSceneRoot = nullptr;
    m_spTerrain = std::make_unique<PgTerrain>();
    if (m_spPortalBuilder)
        m_spPortalBuilder->Reset();
}

// Without a scene graph the call is dropped entirely. Otherwise m_fMainFar follows the new far
// plane, so that a camera made later starts with the same distance.
void WorldMap::SetMainFrustum(const NiViewFrustum& kFrustum)
{
    if (!m_spNodes)
        return;
    m_spNodes->kMainFrustum = kFrustum;
    m_fMainFar = kFrustum.m_fFar;
    m_spNodes->spCamera->SetFrustum(kFrustum);
}

void WorldMap::SetSkyFrustum(const NiViewFrustum& kFrustum)
{
    // The camera is left alone here: Cull and DrawCulled put this frustum on it just for the sky
    // and then return to the main one.
    if (m_spNodes)
        m_spNodes->kSkyFrustum = kFrustum;
}

void WorldMap::SetGroundViewDistance(float fDistance)
{
    // The distance is kept even without a scene graph, and CreateCamera picks it up.
    m_fMainFar = fDistance;
    if (m_spNodes)
    {
        m_spNodes->kMainFrustum.m_fFar = m_fMainFar;
        m_spNodes->spCamera->SetFrustum(m_spNodes->kMainFrustum);
    }
}

void WorldMap::ApplyViewDistance()
{
    // A map that fixes its own view distance keeps it over the option.
    const WorldMapHooks& kHooks = GetHooks();
    if (!m_bViewDistanceFixed)
        m_fMainFar = kHooks.kViewDistance ? kHooks.kViewDistance() : 5000.0f;
    // This runs for a fixed distance too, so the camera is brought in line with m_fMainFar in
    // either case. Without a hook the option counts as 5000.
    if (m_spNodes)
    {
        m_spNodes->kMainFrustum.m_fFar = m_fMainFar;
        m_spNodes->spCamera->SetFrustum(m_spNodes->kMainFrustum);
    }
}

// The order carries meaning: nodes are moved first, and the layers holding them are updated at the
// end, so that the frame is drawn with this frame's positions. Nothing happens before Initialize
// has succeeded.
void WorldMap::Update(float fTime)
{
    if (!IsInitialized())
        return;
    UpdateDayCycle(fTime);
    FollowPlayer(fTime);
    UpdateSkyAnimation(fTime);
    UpdateCamera(fTime);
    if (m_spNodes->spShadowDecalLayer)
        m_spNodes->spShadowDecalLayer->Update(fTime, true);
    UpdateCharacterGroups(fTime);
    UpdateAnimatedObjects(fTime);
    UpdateGroundMarks(fTime);
    // Effects end, start their follow-ups and follow their nodes before the layers are updated.
    EffectManager::Get().Update(fTime);
    m_spMiniHouse->UpdateMiniHouse(fTime);
    // Updating these layers earlier would leave effects and mini-house nodes moved above one frame
    // behind.
    for (NiNode* pkLayer : {m_spNodes->spGroundItemLayer.get(), m_spNodes->spMiniHouseLayer.get(),
                            m_spNodes->spWater.get(), m_spNodes->spEffectLayer.get()})
        pkLayer->Update(fTime, true);
}

void WorldMap::FollowPlayer(float fTime)
{
    const WorldMapHooks& kHooks = GetHooks();
    NiPoint3 kPlayer;
    if (!kHooks.kPlayerPosition || !kHooks.kPlayerPosition(kPlayer))
        return;
    // The sky is centred on the player, so walking never brings its edge nearer. It is outside the
    // scene root's tree and has to be updated here.
    m_spNodes->spSky->SetTranslate(kPlayer);
    m_spNodes->spSky->Update(fTime, false);
    // The map effect sits 100 units below the player. Its new place takes hold when Update reaches
    // the effect layer that holds it.
    if (m_spNodes->spMapEffect)
        m_spNodes->spMapEffect->SetTranslate(kPlayer.x, kPlayer.y, kPlayer.z - 100.0f);
}

// Watches objects whose one-shot animation is still playing and gathers the space they sweep. When
// the time is up, the object is filed in the grid by that whole space, so that a part that moved
// out of the resting bound is still covered.
void WorldMap::UpdateAnimatedObjects(float fTime)
{
    for (size_t i = 0; i < m_kAnimatedObjects.size();)
    {
        NiAVObject* pkObject = m_kAnimatedObjects[i].get();
        const NiSphereBound kCurrent = pkObject->GetWorldBound();
        auto kBound = m_kAnimatedBounds.find(pkObject);
        NiSphereBound kRecorded = kBound == m_kAnimatedBounds.end() ? kCurrent : kBound->second;
        const std::pair<float, float> kTimes = m_kAnimationTimes[pkObject];
        // The pair holds the length and then the start. With a length of 2 and a start at 10, time
        // 11.5 still merges bounds, and time 12 ends the animation. An object without an entry
        // gets 0 and 0, so it counts as finished at any time from 0 on.
        if (fTime - kTimes.second < kTimes.first)
        {
            kRecorded.Merge(kCurrent);
            m_kAnimatedBounds[pkObject] = kRecorded;
            ++i;
            continue;
        }
        // The one-shot animation is over: file the object by the union of its bounds.
        pkObject->SetWorldBound(kRecorded);
        m_kAnimatedGrid.Insert(pkObject);
        m_kAnimationTimes.erase(pkObject);
        m_kAnimatedBounds.erase(pkObject);
        // This comes last because the list's reference may be the one that keeps the object alive
        // while the maps are searched by its pointer. The next object moves into slot i, so i is
        // not raised.
        m_kAnimatedObjects.erase(m_kAnimatedObjects.begin() + ptrdiff_t(i));
        NiNode* pkRoot = m_spNodes->spAnimatedRoot.get();
        bool bSelective = false;
        bool bRigid = false;
        // The selective update at the end of this method goes by these flags, so they are worked
        // out again whenever an object changes from playing to filed.
        pkRoot->ComputeSelectiveUpdateFlags(bSelective, false, bRigid);
        pkRoot->UpdateProperties();
        pkRoot->UpdateEffects();
        pkRoot->Update(0.0f, true);
    }
    NiPoint3 kCentre;
    const WorldMapHooks& kHooks = GetHooks();
    // The cells are gated before the selective update, so that the choice counts for this frame.
    // Without a player position the choice of the last frame stays.
    if (kHooks.kPlayerPosition && kHooks.kPlayerPosition(kCentre))
        GatePlacedObjectCells(kCentre);
    // A selective update skips branches whose flags say that nothing in them moves, which matters
    // for a map full of placed objects.
    m_spNodes->spPlacedObjects->SelectiveUpdate(fTime);
}

// Turns selective updating back on for the cells recorded in m_kFarCells and then forgets them.
// With an empty list it does nothing, so it can be called at any time.
void WorldMap::RestoreFarCells()
{
    NiRefPtrArray<NiNode>& rkCells = m_kFarCells.m_kCells;
    for (uint32_t i = 0; i < rkCells.GetSize(); ++i)
    {
        if (NiNode* pkCell = rkCells.GetAt(i))
            pkCell->SetSelectiveUpdate(true);
    }
    rkCells.RemoveAll();
}

void WorldMap::GatePlacedObjectCells(const NiPoint3& kCentre)
{
    // Cells of the previous frame are restored first. Otherwise a cell the player has walked up to
    // would stay as it was when it was far away.
    RestoreFarCells();
    m_kFarCells.m_kCentre = kCentre;
    m_kFarCells.m_fRadius = kNearCellRange;
    FarCellVisitor kVisitor;
    kVisitor.Traverse(m_spNodes->spPlacedObjects.get(), &NiNode::ms_kTypeRecord, &m_kFarCells);
}

void WorldMap::Render()
{
    Cull();
    DrawCulled();
}

// Collects what is visible without drawing it. The sets hold bare geometry, so objects must not be
// freed between this call and DrawCulled.
void WorldMap::Cull()
{
    if (!IsInitialized())
        return;
    Nodes& n = *m_spNodes;
    n.kSkyVisible.RemoveAll();
    n.kSceneVisible.RemoveAll();
    // The sky needs its own far plane: culled with the main frustum, it could be cut off by a
    // short view distance. The camera ends the method with the main frustum on it again.
    n.spCamera->SetFrustum(n.kSkyFrustum);
    NiSceneCuller kCuller(&n.kSkyVisible);
    kCuller.Process(n.spCamera.get(), n.spSky.get(), &n.kSkyVisible);
    n.spCamera->SetFrustum(n.kMainFrustum);
    kCuller.Process(n.spCamera.get(), m_spSceneRoot.get(), &n.kSceneVisible);
}

void WorldMap::DrawCulled()
{
    if (!IsInitialized())
        return;
    Nodes& n = *m_spNodes;
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer != nullptr)
    {
        n.spCamera->SetFrustum(n.kSkyFrustum);
        // The renderer has to be told after each change of frustum, or the scene would be drawn
        // with the sky's projection.
        pkRenderer->SetCameraData(n.spCamera.get());
        DrawVisibleSet(n.spCamera.get(), n.kSkyVisible);
        n.spCamera->SetFrustum(n.kMainFrustum);
        pkRenderer->SetCameraData(n.spCamera.get());
        // The scene is sorted into a separate set, as blended geometry has to follow what it
        // covers. The sky is drawn in the order it was culled.
        OrderVisibleSetForDrawing(n.kSceneVisible, *n.spCamera, n.kSceneDrawOrder);
        DrawVisibleSet(n.spCamera.get(), n.kSceneDrawOrder);
    }
    // The sets name geometry that may be gone by the next frame.
    n.kSkyVisible.RemoveAll();
    n.kSceneVisible.RemoveAll();
    n.kSceneDrawOrder.RemoveAll();
}

// Hangs a node in a layer, which then holds a reference to it. It returns false for a null node or
// when no scene graph exists, as the layer getters then give null.
bool WorldMap::AttachToLayer(NiNode* pkLayer, NiAVObject* pkNode)
{
    if (pkNode == nullptr || pkLayer == nullptr)
        return false;
    pkLayer->AttachChild(pkNode);
    // The new parent brings its own position, lights and properties. Without these three calls the
    // node would be drawn with those of its former place until something else updated it.
    pkNode->Update(0.0f, false);
    pkNode->UpdateEffects();
    pkNode->UpdateProperties();
    return true;
}

// True says that a node was given, not that it hung in the layer: without a scene graph there is
// nothing to detach and the answer is the same. The layer's reference is dropped, so a caller who
// still needs the node must hold one.
bool WorldMap::DetachFromLayer(NiNode* pkLayer, NiAVObject* pkNode)
{
    if (pkNode == nullptr)
        return false;
    if (pkLayer != nullptr)
        pkLayer->DetachChild(pkNode);
    return true;
}

bool WorldMap::AttachGroundItem(NiAVObject* pkNode) { return AttachToLayer(GetGroundItemLayer(), pkNode); }
bool WorldMap::DetachGroundItem(NiAVObject* pkNode) { return DetachFromLayer(GetGroundItemLayer(), pkNode); }
NiNode* WorldMap::GetCharacterLayer() const { return m_spNodes ? m_spNodes->spCharacterLayer.get() : nullptr; }

bool WorldMap::AttachMiniHouseObject(NiAVObject* pkNode)
{
    return AttachToLayer(m_spNodes ? m_spNodes->spMiniHouseLayer.get() : nullptr, pkNode);
}
bool WorldMap::DetachMiniHouseObject(NiAVObject* pkNode)
{
    return DetachFromLayer(m_spNodes ? m_spNodes->spMiniHouseLayer.get() : nullptr, pkNode);
}
bool WorldMap::AttachToEffectLayer(NiAVObject* pkNode) { return AttachToLayer(GetEffectLayer(), pkNode); }
bool WorldMap::DetachFromEffectLayer(NiAVObject* pkNode) { return DetachFromLayer(GetEffectLayer(), pkNode); }

namespace
{
void RemoveAllChildren(NiNode* pkNode)
{
    if (pkNode == nullptr)
        return;
    // Going upwards relies on DetachChildAt leaving an empty slot behind. If the other children
    // moved down, every second one would be missed.
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        pkNode->DetachChildAt(i);
}
}

// Empties the layers for the next map and keeps the tree, the camera and the lights. spWorld and
// spLitLayer are not emptied themselves, since the lights and the inner layers are their children.
void WorldMap::ResetScene(bool bClearTooltip)
{
    if (!m_spNodes)
        return;
    Nodes& n = *m_spNodes;
    RemoveAllChildren(n.spCharacterLayer.get());
    RemoveAllChildren(n.spGroundItemLayer.get());
    // The items of the layer's nodes go with them: none is left to be found by handle or node.
    GroundItemMgr::Get().DeleteAll();
    RemoveAllChildren(n.spMiniHouseLayer.get());
    // The house root stays: the mini-house state hangs its nodes below it for the next map.
    if (NiNode* pkHouseRoot = m_spMiniHouse->GetHouseRoot())
        n.spMiniHouseLayer->AttachChild(pkHouseRoot);
    for (NiNode* pkNode : {n.spShadowDecalLayer.get(), n.spGroundObject.get(), static_cast<NiNode*>(n.spTerrainHolder.get()),
                           n.spAnimatedRoot.get(), n.spStaticRoot.get()})
        RemoveAllChildren(pkNode);
    if (n.spMapEffect)
    {
        // The map effect is taken out by itself, because the effect layer also holds the tooltip
        // layer and effects that do not belong to the map.
        n.spEffectLayer->DetachChild(n.spMapEffect.get());
        n.spMapEffect = nullptr;
    }
    RemoveAllChildren(n.spSky.get());
    RemoveAllChildren(n.spWater.get());
    // ClearForLoad passes false here, so tooltips outlive a change of map.
    if (bClearTooltip)
        RemoveAllChildren(n.spTooltipLayer.get());
    RemoveAllChildren(n.spCollisionTree.get());
    RemoveAllChildren(n.spCameraBlockerTree.get());
    RemoveAllChildren(n.spCharacterCollisionRoot.get());
    m_kAnimatedObjects.clear();
    m_kAnimatedBounds.clear();
    m_kAnimationTimes.clear();
    // The recorded cells have just lost their place in the tree; emptying the list drops what may
    // be the last references to them.
    RestoreFarCells();
    m_spTerrain = std::make_unique<PgTerrain>();
}

// Drops the map's picture, textures, sky animation and camera blockers but leaves the scene's
// nodes in place. The palette and the pick object are made anew, not left null, even when there is
// no scene graph.
void WorldMap::ClearForCharSelect()
{
    ReleaseMiniMapTexture();
    m_spTexturePalette = new TextureLookup(false);
    m_spScenePick = std::make_unique<ScenePick>();
    if (m_spNodes)
    {
        m_spNodes->kEnvCycle.Release();
        m_spNodes->kSkyAnimation.Release();
        m_spNodes->kOccludersNow.clear();
        m_spNodes->kOccluders.clear();
        m_spNodes->kFadingNodes.clear();
    }
}

void WorldMap::ClearForLoad()
{
    ClearForCharSelect();
    // The sky animation and the occluder lists are released above, before the nodes they work on
    // are detached.
    ResetScene(false);
}

void ApplyWorldCameraStartSettings(WorldMap& rkWorld)
{
    rkWorld.SetCameraZoomRate(WorldMap::kStartZoomRate);
    rkWorld.SetCameraZoomMin(WorldMap::kStartZoomMin);
    rkWorld.SetCameraZoomMax(WorldMap::kStartZoomMax);
    rkWorld.SetCameraDistance(WorldMap::kStartCameraDistance);
}

namespace
{
// What the application's start-up, display-mode change and shut-down ask of the world.
class WorldStartupOwner final : public AppWorldOwner
{
public:
    bool InitGroundItems() override { return GroundItemMgr::Get().Init(); }
    // The world's folders, its scene and camera; then the ground marks of the program's system
    // folder (their failure fails the world's start-up) and the characters' shadow decals (as
    // many as the world's decal count, one from its construction).
    bool InitWorld(float fWidth, float fHeight) override
    {
        WorldMap& rkWorld = WorldMap::Get();
        // The folders are set before Initialize, so that they are known to whatever the start-up
        // loads.
        rkWorld.SetProgramFolder(GetProgramDir());
        rkWorld.SetMapFolder(GetResMapPath());
        rkWorld.SetMenuFolder(GetResMenuPath());
        if (!rkWorld.Initialize(fWidth, fHeight) || !rkWorld.CreateGroundMarks(GetResSystemPath()))
            return false;
        rkWorld.CreateShadowDecals();
        return true;
    }
    bool InitEffects() override { return EffectManager::Get().Init(); }
    bool InitTextEffects() override { return HitResultEffect::Get().Init(); }
    // The leading :: reaches the free function; without it the name would find this class's own
    // method.
    bool CreateToonShading() override { return ::CreateToonShading(GetGameOptions().ucOutline != 0); }
    void CreateScreenEffects(const char* pcSettingsPath) override
    {
        ScreenEffectManager::GetInstance().LoadSettings(pcSettingsPath);
    }
    // Set once the world is made: zoom speed, zoom limits and the distance the camera starts at
    // behind the player's character.
    void ApplyCameraStartSettings() override { ApplyWorldCameraStartSettings(WorldMap::Get()); }
    void PrepareMaskShaders() override
    {
        GetMaskShader();
        GetMaskShaderNoAlphaBlend();
    }
    void ApplyDisplayMode(float fWidth, float fHeight) override { ApplyWorldDisplayMode(fWidth, fHeight); }
    void ReleaseScreenEffects() override { ScreenEffectManager::Destroy(); }
    void ShutdownTextEffects() override { HitResultEffect::Get().Shutdown(); }
    void ReleaseEffects() override { EffectManager::Get().Shutdown(); }
    void ReleaseWorld() override
    {
        // Shutdown releases the ground marks only when a scene graph exists, so they are released
        // here first to cover a start-up that did not get that far.
        WorldMap::Get().ReleaseGroundMarks();
        WorldMap::Get().Shutdown();
    }
    void ReleaseGroundItems() override { GroundItemMgr::Get().Clear(); }
    // Without the :: this method would call itself without end.
    void ReleaseMaskShaders() override { ::ReleaseMaskShaders(); }
};
}  // namespace

void InstallWorldHooks()
{
    // The application is given a bare pointer, so the owner is static and lives on after this
    // function returns.
    static WorldStartupOwner s_kOwner;
    SetAppWorldOwner(&s_kOwner);
    InstallScreenEffectHooks();
    InstallToonShadingHooks();
    InstallTerrainHeightReader();
    InstallSlotFinishEffect();
    // The hook lets the effects project a decal without knowing the world. The world is fetched at
    // each call, so nothing is captured that could go stale.
    GetEffectHooks().kProjectDecal = [](NiNode* pkHolder, const NiPoint3& kPoint, float fSize) {
        WorldMap::Get().ProjectEffectDecal(pkHolder, kPoint, fSize);
    };
}

// Takes an object out of whatever node holds it, without knowing the layer. An object with no
// parent also gives true; false means null. Detaching may drop the last reference, so the pointer
// is good afterwards only if the caller holds one.
bool WorldMap::RemoveObject(NiAVObject* pkObject)
{
    if (pkObject == nullptr)
        return false;
    if (NiNode* pkHolder = pkObject->GetParent())
        pkHolder->DetachChild(pkObject);
    return true;
}

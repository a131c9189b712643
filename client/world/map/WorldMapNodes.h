#pragma once
// The world map's node tree, camera, frustums and lights: shared by the world map's own sources
// only.
#include "client/world/map/WorldMap.h"
#include "client/world/motion/CameraFollow.h"
#include "client/world/motion/CameraOscillator.h"
#include "client/world/light/EnvCycle.h"
#include "client/world/light/SkyAnimation.h"
#include "client/world/scene/CollisionProbe.h"
#include "client/world/screen/WorldConfig.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/nodes/NiSortAdjustNode.h"
#include "engine/core/scene/culling/NiViewFrustum.h"
#include "engine/core/scene/culling/NiVisibleSet.h"

#include <map>

struct WorldMap::Nodes
{
    NiRefPtr<NiNode> spWorld, spStaticWorld, spTerrainPick, spLitLayer, spCharacterLayer, spMiniHouseLayer,
        spShadowDecalLayer, spGroundItemLayer, spWater, spEffectLayer, spTooltipLayer, spCharacterGroupRoot, spSky,
        spCollisionTree, spCameraBlockerTree, spCharacterCollisionRoot, spGroundObject, spAnimatedRoot, spStaticRoot,
        spMapEffect, spCameraParent;
    NiRefPtr<NiSortAdjustNode> spTerrainHolder, spPlacedObjects;
    NiRefPtr<NiFogProperty> spFog;
    NiRefPtr<NiCamera> spCamera;
    NiViewFrustum kMainFrustum;
    NiViewFrustum kSkyFrustum;
    // What the frame's culling found visible of the sky and of the scene, until it is drawn.
    NiVisibleSet kSkyVisible{1024, 1024};
    NiVisibleSet kSceneVisible{1024, 1024};
    // The scene's set in the order it is drawn (OrderVisibleSetForDrawing).
    NiVisibleSet kSceneDrawOrder{1024, 1024};
    NiRefPtr<NiAmbientLight> spAmbient;
    NiRefPtr<NiDirectionalLight> spDirectional1;
    NiRefPtr<NiDirectionalLight> spDirectional2;
    // The environment scene's day cycle of the fog, ambient and background colours.
    EnvCycle kEnvCycle;
    // The sky scene's animation over the game day.
    SkyAnimation kSkyAnimation;
    // The third-person follow controller and the shake of the game camera.
    CameraFollow kCameraController;
    CameraOscillator kCameraOscillator;
    // Occluder fading, each in address order and holding its nodes: the working set, the objects
    // faded out for standing in the way, and the nodes whose fade still runs.
    using NodeSet = std::map<NiAVObject*, NiRefPtr<NiAVObject>>;
    NodeSet kOccludersNow;
    NodeSet kOccluders;
    NodeSet kFadingNodes;
    // The settings holder "WorldSetting" that switches the ground's directional light.
    CWorldConfig kWorldConfig;
    // The projector of the effects' ground decals, bound to the placed objects and sized per decal.
    CollisionProbe kEffectDecalProbe;
};

#pragma once
// WorldMap: the one zone map of the client. A single global object (WorldMap::Get) that lives
// from program start to exit and is reloaded in place for every map: its fixed node tree (built
// by Initialize), the loaded terrain, the block and path grids, door blocks, named areas, the
// placed-object grids, the pick query and the ground, block and path queries over them.
//
// Load reads the map named by currentMapName and mapKind from the map folder: the MapInfo row
// gives the file name (a row too short to hold it, or no row, fails the load after the error
// "different Map ID"/"MapIDError"); the ".qzmd" description is read line by line (lines longer
// than 255 bytes are cut, never overrun), its scene paths are resolved against the program
// folder and must stay inside it; the ".qzbd", ".sbi" and ".aid" files are read by their
// bounded readers. Between its steps a load pumps the network manager; it empties the ground-item
// table and reads the map's screen-effect settings. The in-game mini-house state above the world
// is reached through the installed MiniHouseMapOwner. Other parts (loading screen, room and portal
// builder, the player's position, the view-distance option, character blockers) are reached
// through WorldMapHooks; one that is not installed is skipped and reported once as a seam.
// Main thread only.
#include "client/app/application/LoadingImageCache.h"
#include "client/world/zone/AreaTable.h"
#include "client/world/zone/BlockBitGrid.h"
#include "client/world/zone/DoorBlockTable.h"
#include "client/world/zone/PathGrid.h"
#include "client/world/zone/PgTerrain.h"
#include "client/world/scene/ScenePick.h"
#include "client/world/map/FarCellSet.h"
#include "client/world/map/WorldQuadtree.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/scene/culling/NiViewFrustum.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Char;
class CollisionProbe;
class GroundItem;
class NiAmbientLight;
class NiCamera;
class NiDirectionalLight;
class NiFogProperty;
class NiNode;
class NiSortAdjustNode;
class NiTexture;
class PgWin;
class ScenePortalBuilder;
class TextureLookup;
class WorldMarkerNode;
class CharacterGroupSet;
class MiniHouseWorld;
struct GroupCharacter;
struct CharacterGroupState;
class ShadowDecal;
struct GroundMarkSet;

struct WorldMapHooks
{
    // The loading screen at a percentage in place of the world's own (DrawLoadingScreen).
    std::function<void(int iPercent)> kDrawLoadingScreen;
    // The view-distance option (1500 to 5000); 5000 when not installed.
    std::function<float()> kViewDistance;
    // The player character's look-at point (near-cell gating, sky and map-effect following);
    // false when there is no player character.
    std::function<bool(NiPoint3& rkPoint)> kPlayerPosition;
    // The scene nodes of characters whose blocking record is on (camera segment tests).
    std::function<void(std::vector<NiAVObject*>& rkNodes)> kBlockingCharacters;
};

class WorldMap
{
public:
    static constexpr uint32_t kMapNameBytes = 12;
    static constexpr float kDefaultCeiling = 2000.0f;
    static constexpr float kNearCellRange = 2000.0f;
    // The game camera's start values (ApplyWorldCameraStartSettings).
    static constexpr float kStartZoomRate = 0.001f;
    static constexpr float kStartZoomMin = 40.0f;
    static constexpr float kStartZoomMax = 360.0f;
    static constexpr float kStartCameraDistance = 280.0f;

    // The one world map.
    static WorldMap& Get();
    static WorldMapHooks& GetHooks();

    WorldMap();
    ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    // The mini-house state (furniture, editing, lights, room shell); its edit mode is mirrored
    // in miniHouseMode.
    MiniHouseWorld& GetMiniHouse() { return *m_spMiniHouse; }

    // The map's notice box: a one-button message box with the text (a notice on show is removed
    // first), kept until the player answers it or CloseNoticeBox removes it from the window
    // manager. The mini-house shows the owner's editing in it.
    void ShowNoticeBox(const char* pcText);
    void CloseNoticeBox();
    PgWin* GetNoticeBox() const { return m_spNoticeBox.get(); }

    // ---- Life cycle (scene graph and frame) ----------------------------------------------------
    // Builds the node tree, camera, lights, pick query and block grid; false at the first failure.
    bool Initialize(float fScreenWidth, float fScreenHeight);
    // Releases everything Initialize and the loads made; the object can be initialised again.
    void Shutdown();
    bool IsInitialized() const { return m_spSceneRoot != nullptr; }
    void Update(float fTime);
    // The frame's drawing: Cull, then DrawCulled.
    void Render();
    // The sky (through its own frustum) and the scene culled against the camera; what is visible
    // is kept for DrawCulled.
    void Cull();
    // Draws what the last Cull found visible, the sky first, and forgets it.
    void DrawCulled();
    // Empties the layers, trees and terrain holder (the tooltip layer too when asked) and makes a
    // new empty terrain.
    void ResetScene(bool bClearTooltip);
    void ClearForCharSelect();
    void ClearForLoad();

    // ---- Layers -------------------------------------------------------------------------------
    // Attach: null -> false; otherwise attached, updated at time 0 without controllers, effects
    // and properties pushed down. Detach: null -> false; otherwise detached and released.
    bool AttachGroundItem(NiAVObject* pkNode);
    bool DetachGroundItem(NiAVObject* pkNode);
    bool AttachMiniHouseObject(NiAVObject* pkNode);
    bool DetachMiniHouseObject(NiAVObject* pkNode);
    bool AttachToEffectLayer(NiAVObject* pkNode);
    bool DetachFromEffectLayer(NiAVObject* pkNode);
    // The zone characters' root nodes: registered for the per-frame placement (the plain layer or
    // a tinted group, RegisterCharSceneNode) and hung under the plain layer, under the lit layer,
    // until that placement runs. Detaching unregisters the node and takes it from the layer or its
    // group.
    bool AttachCharacter(NiAVObject* pkNode);
    bool DetachCharacter(NiAVObject* pkNode);
    NiNode* GetCharacterLayer() const;

    // ---- Game camera ----------------------------------------------------------------------------
    // The field of view (degrees) at a window size sets both frustums' sides; ResizeCamera keeps
    // the stored field of view (50 degrees at start).
    void SetFieldOfView(float fDegrees, float fWidth, float fHeight);
    void ResizeCamera(float fWidth, float fHeight);
    float GetFieldOfView() const { return m_fFieldOfView; }
    // Follows the player's look-at point (WorldMapHooks::kPlayerPosition; nothing without it),
    // pulls the camera in before walls and adds the shake.
    void UpdateCamera(float fTime);
    void SetCameraZoomRate(float fRate);
    void SetCameraZoomMin(float fDistance);
    void SetCameraZoomMax(float fDistance);
    void SetCameraDistance(float fDistance);
    void SetCameraRotation(float fDx, float fDy);
    void ZoomCamera(int iWheelDelta);
    float GetCameraDistance() const;
    float GetCameraTargetDistance() const;
    // Fades the placed objects that stand between the target point and the camera (along the
    // unit direction, within the camera distance) out to alpha 0.2, and those that no longer do
    // back in from their current alpha. True when a fade out started.
    bool FadeOccluders(const NiPoint3& kTarget, const NiPoint3& kDirection);
    // The objects faded out for standing in the way, and the nodes whose fade is followed.
    size_t GetOccluderCount() const;
    size_t GetFadingNodeCount() const;
    // Starts the shake of a camera-shake row at the frame time; null does nothing.
    void CameraShake(const uint8_t* pucRow);
    bool IsCameraShaking() const;
    // The kind of the last shake started (1 up and down, any other sideways); 0 before any.
    int32_t GetCameraShakeKind() const;
    NiNode* GetCameraParent() const;

    // ---- Map loading --------------------------------------------------------------------------
    // The program folder (with its trailing "\") and the map folder ("ResMap\" below it); set by
    // the owner before a load.
    void SetProgramFolder(const char* pcFolder);
    void SetMapFolder(const char* pcFolder);
    const std::string& GetMapFolder() const { return m_kMapFolder; }
    // Reads the map of currentMapName and mapKind: quick (environment and fog only) or full.
    bool Load(bool bQuick);
    // The map's file path for an extension (".qzmd", ".ini", ...) and kind; empty for a kind
    // without a folder.
    std::string BuildMapFilePath(const char* pcExtension) const;
    void SetMapName(const char* pcName);
    void GetMapName(char* pcOut, size_t uiOutSize) const;

    // ---- Lights and fog the description sets ---------------------------------------------------
    void SetGlobalLightColor(const NiColorRGB& kColor);
    void SetFogColor(const NiColorRGB& kColor);
    void SetFogDepth(float fDepth);
    float GetFogDepth() const;
    NiColorRGB GetFogColor() const;
    const NiColorRGB& GetBackgroundColor() const { return m_kBackgroundColor; }
    // The second directional light's colours (the screen-effect world setting switches it).
    void SetDirectionalAmbient(const NiColorRGB& kColor);
    void SetDirectionalDiffuse(const NiColorRGB& kColor);
    NiAmbientLight* GetAmbientLight() const;
    NiDirectionalLight* GetDirectionalLight() const;

    // ---- Minimap texture, map music and loading screen -----------------------------------------
    // The menu folder ("ResMenu\") of the minimap and loading images.
    void SetMenuFolder(const char* pcFolder) { m_kMenuFolder = pcFolder ? pcFolder : ""; }
    // The current map's minimap ("minimap\<MapInfo file name>.dds"); a file that does not load
    // (or a map without row) gives a black 1 x 1 texture and false.
    bool LoadMiniMapTexture();
    // A black 1 x 1 texture; true.
    bool ResetMiniMapTexture();
    NiTexture* GetMiniMapTexture() const;
    // Another map's minimap (its MapViewInfo minimap name) in place of the current one; false
    // and nothing changed for the current map's own name (all 12 bytes), false and the black
    // texture when it cannot be loaded.
    bool GetMiniMapTextureOf(const char* pcName);
    void ReleaseMiniMapTexture();
    // Plays the current map's music, or stops the music when the map has no row or its music
    // name begins with "-" (false).
    bool PlayMapMusic();
    // One complete frame at once (its own frame unless one is open): the current map's loading
    // image over the screen and the bar ("loading\NowLoadingTextColor.tga" of the menu folder)
    // along the bottom (top 0.879, height 0.121) as wide as LoadingBarWidth. Nothing without a
    // renderer.
    void DrawLoadingScreen(int iPercent);
    // The loading bar's width in screen units at a percentage (half the screen at 0).
    static float LoadingBarWidth(int iPercent);
    // The current map's loading image: "Loading\<name>.png" of the menu folder when it opens,
    // else the ".tga"; empty without MapViewInfo row or name.
    std::string LoadingImagePath() const;

    // ---- Day cycle --------------------------------------------------------------------------------
    // Binds the day cycle of an environment scene file ("EnvSet.nif" of the map's folder);
    // false when the file does not load (the description's colours then stay).
    bool LoadEnvSet(const char* pcPath);
    void ReleaseEnvSet();
    // The ambient and the directional light released (detached from the nodes they light), then
    // the day cycle; the setters and the day cycle leave the lights alone afterwards.
    void ReleaseLights();
    // Runs the day cycle at frame time fTime and writes its colours into the fog, the ambient
    // light and the background colour (each only when its material was bound).
    void UpdateDayCycle(float fTime);
    // Plays the sky scene's animation once per game day ("KDVictor" on raw game seconds);
    // nothing without a sky or when the current map has no MapInfo row.
    void UpdateSkyAnimation(float fTime);
    void ReleaseSkyAnimation();
    int32_t GetSkyAnimationLength() const;

    // ---- Ground, block and path queries --------------------------------------------------------
    bool GetGroundPoint(float fX, float fY, NiPoint3& rkPoint);
    bool PickDown(float fX, float fY, NiPoint3& rkPoint, float* pfDistance);
    bool PickTerrainOrCollision(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiPoint3& rkPoint,
                                float* pfDistance);
    bool PickGround(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiPoint3& rkPoint, float* pfDistance);
    bool SegmentHit(const NiPoint3& kFrom, const NiPoint3& kTo, NiPoint3& rkPoint, NiPoint3& rkNormal,
                    float* pfDistance);
    bool TerrainRayHit(const NiPoint3& kFrom, const NiPoint3& kTo, NiPoint3& rkPoint, NiPoint3& rkNormal,
                       float& rfDistance) const;
    bool IsCellBlocked(float fX, float fY) const;
    bool IsPositionEnclosed(float fX, float fY) const;
    bool FindPath(float fStartX, float fStartY, float fTargetX, float fTargetY, uint32_t uiCapacity,
                  NiPoint3* pkPoints, uint32_t& ruiCount, bool& rbReached);
    bool IsInArea(const char* pcName, float fX, float fY) const;
    int32_t SetDoorBlock(const char* pcName, bool bClosed);

    // ---- Pointer picking and click classification ------------------------------------------------
    // Classification codes of ClassifyPick and ClassifyClick.
    enum PickClass : int32_t
    {
        PICK_NOTHING = 0,
        PICK_CHARACTER = 1,
        PICK_GROUND = 2,
        PICK_GROUND_ITEM = 3,
        PICK_FURNITURE = 4,
        // The mini-house's own results (ClassifyMiniHouseClick and ClassifyMiniHouseDrag): 5 a
        // piece chosen (repair mode), grabbed, or a drop refused; 6 the moved piece dropped;
        // 8 a piece under the pointer in normal mode; 9 the piece that asks the refuse question;
        // 11 no piece under the pointer in repair mode (the choice cleared).
        PICK_HOUSE_PIECE = 5,
        PICK_HOUSE_DROPPED = 6,
        PICK_HOUSE_NORMAL_PIECE = 8,
        PICK_HOUSE_REFUSE_PIECE = 9,
        PICK_TOOLTIP = 10,
        PICK_HOUSE_NO_PIECE = 11,
    };
    // The hits of an item or furniture win over a nearer hit within this distance.
    static constexpr float kPickTolerance = 40.0f;
    // The nearest character along the ray (the player and dead mobs left out), the tinted
    // groups' characters winning ties; false (null) for none.
    bool PickCharacter(const NiPoint3& kOrigin, const NiPoint3& kDirection, Char*& rpkChar, float& rfDistance);
    NiAVObject* PickFurniture(const NiPoint3& kOrigin, const NiPoint3& kDirection);
    // What lies under the pointer (hover): character, ground item or furniture.
    int32_t ClassifyPick(const NiPoint3& kOrigin, const NiPoint3& kDirection, Char*& rpkChar, GroundItem*& rpkItem,
                         int32_t& riFurniture);
    // What a click hits: ground item, mini-house object or character within 40 of the nearest
    // hit, else, on the ground, the house's answer (ClassifyMiniHouseClick with the edit mode, a
    // click) or the ground (2), with the ground point. Nothing while the house's furniture is
    // being moved (mini-house mode 3: the drag classification takes those clicks) or while the
    // house has a selected furniture object. The house's own pieces are not mini-house objects:
    // the layer's pick passes over them.
    int32_t ClassifyClick(const NiPoint3& kOrigin, const NiPoint3& kDirection, Char*& rpkChar, NiPoint3& rkGround,
                          GroundItem*& rpkItem, int32_t& riFurniture);
    // The house's piece under the ray by edit mode (0 outside a house: 0). No piece: repair mode
    // clears the hovered choice (11), other modes 0. A piece: normal mode gives 8 for a click and
    // otherwise selects it as a user click (9 for the refuse piece, which is never selected);
    // repair mode hovers it as the piece to repair unless the repair window is shown (5); other
    // modes grab the owner's piece when not a click (5). The ground point under the ray is
    // written first.
    int32_t ClassifyMiniHouseClick(int32_t iMode, const NiPoint3& kOrigin, const NiPoint3& kDirection,
                                   NiPoint3& rkPoint, bool bClick);
    // The house's click of a frame of the pointer: while a piece is moved it is dropped (6 sent
    // or done, 5 refused: the piece stays in the hand); otherwise the ground point and its
    // distance and ClassifyMiniHouseClick with the edit mode, not a click.
    int32_t ClassifyMiniHouseDrag(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiPoint3& rkPoint,
                                  float& rfDistance);
    int32_t ClassifyClickOuter(const NiPoint3& kOrigin, const NiPoint3& kDirection, Char*& rpkChar,
                               NiPoint3& rkGround, GroundItem*& rpkItem, int32_t& riFurniture);
    NiNode* GetCharacterGroupRoot() const;
    NiNode* GetMiniHouseLayer() const;

    // ---- Ground marks and the skill-area marker ---------------------------------------------------
    // Loads "Misc\MoveTargetPoint.nif", "Misc\CharSelectMark.nif" (its "Plane01" look) and
    // "Misc\SkillAreaMark.nif" from the system folder; false when either of the first two (or the
    // selection mark's Plane01) is missing. A marker without its scene is left without a plane.
    bool CreateGroundMarks(const char* pcSystemFolder);
    void ReleaseGroundMarks();
    // Per frame: the move-target mark hidden once the player stands still, the selection mark
    // under the player's target in the target's colour, the skill-area marker.
    void UpdateGroundMarks(float fTime);
    void UpdateMoveTargetMark(float fTime);
    void UpdateSelectMark(float fTime);
    // The move-target mark at the point, shown (the walk to a clicked point).
    void PlaceMoveTargetMark(const NiPoint3& kPoint);
    void SetMarkerPosition(const NiPoint3& kPoint);
    void SetMarkerVisible(bool bVisible);
    void SetMarkerSize(float fSize);
    // Lays an effect's decal holder on the ground under the point: a probe of the decal's size
    // over the terrain and the placed objects fills the holder with the decal's shapes. Nothing
    // before Initialize or for a size that is not above 0.
    void ProjectEffectDecal(NiNode* pkHolder, const NiPoint3& kPoint, float fSize);
    WorldMarkerNode* GetMarkerNode() const;
    NiNode* GetMoveTargetMark() const;
    NiNode* GetSelectMark() const;
    // The probe that lays the selection mark (its box size follows the target).
    const CollisionProbe* GetSelectMarkDecal() const;

    // ---- Character shadows ---------------------------------------------------------------------------
    // The decals the shadows use ("Misc\DecalPlane_Shadow.nif" of the marks' system folder), made
    // on first need; each frame they go under the nearest attackable characters within 1000 of
    // the player, then under furniture; unused ones are hidden.
    void CreateShadowDecals();
    void UpdateShadowDecals();
    // Each decal on the current terrain and under the shadow layer again (after a full load).
    void RebindShadowDecals();
    void ClearShadowDecals();
    void SetShadowDecalCount(uint32_t uiCount);
    uint32_t GetShadowDecalCount() const;
    size_t GetShadowDecalListSize() const;
    ShadowDecal* GetShadowDecal(size_t uiIndex) const;
    NiNode* GetShadowDecalLayer() const;

    // ---- Character scene nodes and groups ----------------------------------------------------------
    // Keeps a character's scene node for the per-frame placement (no duplicates); false for null.
    bool RegisterCharSceneNode(NiAVObject* pkNode);
    bool UnregisterCharSceneNode(NiAVObject* pkNode);
    // Empties the character layer and the registered nodes.
    void ClearCharSceneNodes();
    size_t GetCharSceneNodeCount() const;
    // Per frame, with the character side installed (CharacterGroupHooks::kDescribe): culls the
    // registered characters against the view, hangs the visible ones under the character layer
    // or their tint's group, and gathers the target candidates.
    void UpdateCharacterGroups(float fTime);
    const std::vector<GroupCharacter>& GetTargetCandidates() const;
    // The nearby-character list (the target candidates) by count and index; null past the end.
    size_t GetNearbyCount() const;
    const GroupCharacter* GetNearby(size_t uiIndex) const;
    CharacterGroupSet* GetCharacterGroups() const;

    // ---- State read by the rest of the client ----------------------------------------------------
    char currentMapName[kMapNameBytes + 1] = {};
    uint8_t mapKind = 0;
    uint8_t miniHouseMode = 0;
    uint32_t groundObjectCounter = 0;
    float ceilingHeight = kDefaultCeiling;
    int32_t pointerMode = 0;
    // Town flags read by the in-game state.
    bool townModeActive = false;
    bool townMap = false;

    PgTerrain* GetTerrain() const { return m_spTerrain.get(); }
    PathGrid& GetPathGrid() { return m_kPathGrid; }
    BlockBitGrid* GetBlockGrid() const { return m_spBlockGrid.get(); }
    DoorBlockTable& GetDoorBlocks() { return m_kDoorBlocks; }
    AreaTable& GetAreas() { return m_kAreas; }
    ScenePick* GetScenePick() const { return m_spScenePick.get(); }
    NiCamera* GetCamera() const;
    NiNode* GetSceneRoot() const;
    NiNode* GetSkyNode() const;
    NiNode* GetTerrainPickNode() const;
    NiNode* GetStaticObjectRoot() const;
    NiNode* GetAnimatedObjectRoot() const;
    NiNode* GetGroundObjectNode() const;
    NiNode* GetCollisionTree() const;
    NiNode* GetCameraBlockerTree() const;
    NiNode* GetEffectLayer() const;
    NiNode* GetTooltipLayer() const;
    NiNode* GetGroundItemLayer() const;
    NiNode* GetWaterNode() const;
    NiNode* GetPlacedObjectsNode() const;
    // Takes an object a character placed in the map out of the node that holds it (the holder's
    // reference goes); false for null.
    bool RemoveObject(NiAVObject* pkObject);
    NiNode* GetMapEffectNode() const;
    const std::vector<NiRefPtr<NiAVObject>>& GetAnimatedObjects() const { return m_kAnimatedObjects; }
    NiDirectionalLight* GetSecondDirectionalLight() const;
    // The frustums Render sets on the camera: the main one (its far distance follows the view
    // distance at each load) and the sky's.
    void SetMainFrustum(const NiViewFrustum& kFrustum);
    void SetSkyFrustum(const NiViewFrustum& kFrustum);
    // The main frustum's far distance (the view distance) and the sky frustum's.
    float GetMainFarDistance() const { return m_fMainFar; }
    // The ground view distance: the main frustum's far distance from now
    // on. The fixed switch is set while the map holds its own view distance: map loads then keep
    // the distance in force instead of taking the view-distance option.
    void SetGroundViewDistance(float fDistance);
    void SetViewDistanceFixed(bool bFixed) { m_bViewDistanceFixed = bFixed; }
    bool IsViewDistanceFixed() const { return m_bViewDistanceFixed; }
    // The characters' shadow mode in force (0, 1 or 8); kept for the shadows to read.
    void SetCharShadowMode(int32_t iMode) { m_iCharShadowMode = iMode; }
    int32_t GetCharShadowMode() const { return m_iCharShadowMode; }
    // Grid cells left out of the last update (out of the near range).
    size_t GetExcludedCellCount() const { return m_kFarCells.m_kCells.GetEffectiveSize(); }

    // Near-cell gating (the far-cell pass): the cells left out by the last pass get their
    // selective update back; then the quadtree cells below the placed objects that lie wholly
    // outside the square of kNearCellRange around the centre (x and y) lose it and are listed,
    // and nothing below them is searched (FarCellVisitor).
    void GatePlacedObjectCells(const NiPoint3& kCentre);
    // The zone's room and portal builder (its room group hangs below the ground objects).
    ScenePortalBuilder* GetPortalBuilder() const { return m_spPortalBuilder.get(); }

private:
    // The mini-house state comes first: it is made before and released after the rest.
    std::unique_ptr<MiniHouseWorld> m_spMiniHouse;
    NiRefPtr<PgWin> m_spNoticeBox;

    bool CreateSceneGraph();
    bool CreateCamera(float fWidth, float fHeight);
    bool CreateLights();
    void DestroySceneGraph();
    // Gives every cell of the last far-cell pass its selective update back and forgets them.
    void RestoreFarCells();
    void UpdateAnimatedObjects(float fTime);
    void FollowPlayer(float fTime);
    // Updates the fading nodes whose fade still runs and forgets the others.
    void UpdateFadingNodes(float fTime);
    // Raises the point to the ground under it plus the near plane's reach where it lies lower.
    void KeepAboveTerrain(NiPoint3& rkPoint, const NiViewFrustum& kFrustum) const;
    bool AttachToLayer(NiNode* pkLayer, NiAVObject* pkNode);
    bool DetachFromLayer(NiNode* pkLayer, NiAVObject* pkNode);
    void ApplyViewDistance();
    // Loading steps.
    const uint8_t* FindMapInfoRow(std::string& rkFileName);
    bool LoadFull();
    bool LoadQuick();
    bool ReadDescription(const std::string& kPath);
    std::string ResolveProgramPath(const std::string& kRelative) const;
    void MoveTaggedParts(NiNode* pkRoot);
    void LoadPlacedBlock(const std::string& kScenePath, const std::vector<std::array<float, 8>>& kInstances);
    void LoadMapEffect(const uint8_t* pucMapInfoRow);
    void Pump();
    void Progress(int iPercent);
    void ReportError(const char* pcText, const char* pcCaption);
    void ResetPlacedObjectGrids();

    bool LoadMiniMapFile(const std::string& kName);

    std::string m_kProgramFolder;
    std::string m_kMenuFolder;
    // The loading image, read once while the map loads (released when the load ends).
    LoadingImageCache m_kLoadingImage;
    NiRefPtr<NiTexture> m_spMiniMapTexture;
    std::string m_kMapFolder;
    std::string m_kMapFileName;
    std::unique_ptr<PgTerrain> m_spTerrain;
    PathGrid m_kPathGrid;
    std::unique_ptr<BlockBitGrid> m_spBlockGrid;
    GridSearch m_kGridSearch;
    DoorBlockTable m_kDoorBlocks;
    AreaTable m_kAreas;
    std::unique_ptr<ScenePick> m_spScenePick;
    // The rooms of the zone's scene files, gathered into one room group.
    std::unique_ptr<ScenePortalBuilder> m_spPortalBuilder;
    NiRefPtr<TextureLookup> m_spTexturePalette;
    WorldQuadtree m_kAnimatedGrid;
    WorldQuadtree m_kStaticGrid;
    std::vector<NiRefPtr<NiAVObject>> m_kAnimatedObjects;
    std::map<NiAVObject*, NiSphereBound> m_kAnimatedBounds;
    std::map<NiAVObject*, std::pair<float, float>> m_kAnimationTimes; // (length, start)
    // The cells the last far-cell pass left out of the selective update.
    FarCellSet m_kFarCells;
    NiColorRGB m_kBackgroundColor{1.0f, 1.0f, 1.0f};
    float m_fMainFar = 6000.0f; // until the first map load applies the view distance
    bool m_bViewDistanceFixed = false;
    int32_t m_iCharShadowMode = 0;
    float m_fFieldOfView = 50.0f;

    // The registered character nodes, the tinted groups and the target candidates.
    std::shared_ptr<CharacterGroupState> m_spGroups;
    // The ground marks and the marker (made by CreateGroundMarks).
    std::shared_ptr<GroundMarkSet> m_spMarks;
    struct Nodes;
    std::unique_ptr<Nodes> m_spNodes;
    NiRefPtr<NiNode> m_spSceneRoot;
};

// The game camera's start values: zoom rate 0.001, zoom limits 40 to 360, distance 280.
void ApplyWorldCameraStartSettings(WorldMap& rkWorld);

// Installs the world's owner of the application's start-up, display-mode change and shut-down
// (AppWorldOwner: ground items, world map and ground marks, effects, screen effects, camera start
// values, mask shaders, toon shading) and the screen effects' and toon outline's other hooks.
void InstallWorldHooks();

#pragma once
// The mini-house state of the world map: the cached furniture models, the furniture of the house,
// the placement collision group, the edit mode (0 outside a house, 1 normal, 2 repair, 3 moving
// furniture), the selection and hover, the moved copy of a piece and its turn, the four house
// lights, the marks, the furniture effect's box, the request sender and the room shell. The world map holds it as its first
// member and calls it when it builds its scene, loads a map, every frame and when it releases
// its scene; the in-game state drives editing through it.
//
// A piece is moved as a clone under the highlight node; the piece itself stays until the server
// confirms the move (35/33), a placement (35/36) or a removal, so a refused or lost request leaves
// the piece where it was. The contact state is one process-wide value written by the collision
// callbacks during the frame's test. Main thread only.
#include "client/ui/window/PgWin.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/MiniHouseRequests.h"
#include "client/world/minihouse/MiniHouseRoomShell.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class NiAmbientLight;
class NiAVObject;
class NiColliderGroup;
class NiNode;
class NiObject;
struct NiCollisionReport;

// What the mini-house state asks of the characters and the in-game state; a missing operation
// does nothing (no character, no message).
struct MiniHouseWorldHooks
{
    std::function<void(const char* pcText)> kPrintSystemMessage;
    // The main character's target cleared; whether the main character has one.
    std::function<void()> kClearMainTarget;
    std::function<bool()> kMainHasTarget;
    // The main character sits on furniture (motion mode 4), and its way off it.
    std::function<bool()> kMainSeated;
    std::function<void()> kLeaveFurniture;
    // A game event posted to the event tree (55, 56, 59, 61, 62, 63, 64).
    std::function<void(int iEvent)> kPostGameEvent;
    std::function<void()> kUnlockInventory;
    std::function<void()> kClearExtraInventories;
    std::function<void(int iKind)> kSetCursorKind;
    // The model node of a character the character manager knows (null: unknown).
    std::function<NiNode*(uint16_t usHandle)> kCharacterModel;
    // A click on the selected dice table asks to join the dice game; a double click offers the
    // piece's effects.
    std::function<void()> kJoinDiceGame;
    std::function<void(FurnitureObject* pkObject)> kOfferFurnitureEffect;
};

class MiniHouseWorld
{
public:
    enum EditMode : int32_t
    {
        EDIT_NONE = 0,
        EDIT_NORMAL = 1,
        EDIT_REPAIR = 2,
        EDIT_MOVE = 3,
        EDIT_CHARACTER = 5, // carried, never started
    };
    static constexpr float kDragRadiansPerPixel = 0.025f;
    static constexpr float kZeroAngle = 0.000001f;

    MiniHouseWorld();
    ~MiniHouseWorld();
    MiniHouseWorld(const MiniHouseWorld&) = delete;
    MiniHouseWorld& operator=(const MiniHouseWorld&) = delete;

    static MiniHouseWorldHooks& GetHooks();
    // The edit mode is mirrored into this byte (the world map's mini-house mode) for the readers
    // that only ask whether the player is in a house.
    void SetModeMirror(uint8_t* pucMirror) { m_pucModeMirror = pucMirror; }

    // ---- Life cycle ----------------------------------------------------------------------------
    // 2 for a null root, else 1.
    int32_t InitMiniHouseState(NiNode* pkSceneRoot);
    int32_t EnterMiniHouse(bool bOwnHouse);
    int32_t LeaveMiniHouse();
    int32_t UpdateMiniHouse(float fTime);
    int32_t ClearMiniHouseScene();
    // Leaving the game: the grab released, every piece and cached model released.
    void ReleaseFurnitureObjects();
    bool LoadRoomShell(NiNode* pkRoot, int32_t iFloor, int32_t iWall, int32_t iRoof, NiNode* pkCollisionRoot);

    // ---- Model cache ---------------------------------------------------------------------------
    ResModelElement* FindResModel(uint32_t uiItemId) const;
    // 4 null, 1 stored or already cached (the new one then not taken: it stays the caller's),
    // 5 insertion refused. On 1 with a new model the cache owns it (rspModel emptied).
    int32_t AddResModel(std::unique_ptr<ResModelElement>& rspModel);
    int32_t ReleaseMiniHouseResources();
    // A texture kept by the cache (one reference held).
    void AddResTexture(uint32_t uiKey, NiObject* pkTexture);
    size_t GetResModelCount() const { return m_kResModels.size(); }
    size_t GetResTextureCount() const { return m_kResTextures.size(); }

    // ---- Furniture -----------------------------------------------------------------------------
    int32_t AddFurniture(int32_t iHandle, uint16_t usItemId, const NiPoint3& kPosition, float fAngle, int32_t iVariant);
    int32_t MoveFurniture(int32_t iHandle, const NiPoint3& kPosition, float fAngle);
    int32_t SetFurnitureVariant(int32_t iVariant, int32_t iHandle);
    int32_t RemoveFurniture(int32_t iHandle, bool bConfirmed);
    int32_t PlayFurnitureAnimation(int32_t iHandle, int16_t sRowId, int16_t sPendingRowId);
    int32_t AttachFurnitureNode(int32_t iHandle, bool bRegisterCollision);
    void DetachFurnitureNode(FurnitureObject* pkObject);
    void DetachFromLightNode(NiAVObject* pkNode, bool bFromHighlight);
    FurnitureMap& GetFurniture() { return m_kFurniture; }

    // ---- Edit mode, hover, selection -------------------------------------------------------------
    int32_t SetHouseEditMode(int32_t iMode);
    int32_t GetHouseEditMode() const { return m_iEditMode; }
    bool IsOwner() const { return m_iRole == 2; }
    int32_t SetFurnitureHover(uint16_t usHandle);
    uint16_t GetHoverHandle() const { return m_usHover; }
    void SelectFurniture(FurnitureObject* pkObject, uint8_t ucClickKind);
    FurnitureObject* GetSelected() const { return m_pkSelected; }
    int32_t GetClickState() const { return m_iClickState; }
    FurnitureObject* FindFurnitureByPickedNode(NiAVObject* pkNode) const;
    int32_t GetGrabbedHandle() const;

    // ---- Moving ---------------------------------------------------------------------------------
    int32_t GrabFurniture(NiAVObject* pkNode, int32_t iMode, bool bNew);
    int32_t BeginDrag(int32_t iX, int32_t iY, const NiPoint3& kPoint);
    int32_t DragRotate(int32_t iX, int32_t iY);
    // A turn by a mouse movement since the last one (the game's relative mouse axes).
    int32_t TurnBy(int32_t iDX, int32_t iDY) { return DragRotate(m_iDragX + iDX, m_iDragY + iDY); }
    int32_t DropGrabbedFurniture(bool bForce, bool bConfirmed);
    // A drop sent (35/31, 35/34) waits this long on the frame clock for the server's answer; a drop
    // never answered lets the copy go (the piece stays where the server last put it) and is
    // reported, so the piece does not hang on the pointer for good.
    static constexpr float kDropAnswerWait = 10.0f;
    bool IsDropAnswerAwaited() const { return m_fDropDeadline >= 0.0f; }
    int32_t ReleaseGrabbedFurniture();
    NiAVObject* GetMovedNode() const { return m_spMoved.get(); }
    bool IsNewPlacement() const { return m_bNewPlacement; }
    int32_t GetNewPieceHandle() const { return m_iNewPiece; }
    int32_t GetDragStartX() const { return m_iDragStartX; }
    int32_t GetDragStartY() const { return m_iDragStartY; }
    // The surface rule: the copy takes the picked point when the surface (more than 5 letters)
    // is a floor, wall or roof the moved piece may stand on; true when it moved.
    bool FollowSurface(const NiPoint3& kPoint, const char* pcSurface);
    // The ground pick's choice among the hits (nearest first) of a house's collision root:
    // the last "Wall" hit, else the first "Floo" hit unless the moved piece hangs on walls,
    // else the first hit; -1 for no hits.
    int32_t ChooseSurfaceHit(const char* const* ppcNames, int32_t iCount) const;
    void SetSurfaceName(const char* pcName) { m_kSurfaceName = pcName != nullptr ? pcName : ""; }
    const std::string& GetSurfaceName() const { return m_kSurfaceName; }

    // ---- Collision, lights and marks --------------------------------------------------------------
    static int32_t GetContactState();
    static void ResetContactState();
    // The contact callback's classification of two node names.
    static void ClassifyContact(const char* pcName0, const char* pcName1);
    static int32_t OnContact(NiCollisionReport& rkReport);
    int32_t CreateHouseLight(const char* pcName);
    int32_t ApplyHouseLight(NiNode* pkNode, const char* pcName);
    NiAmbientLight* FindHouseLight(const char* pcName) const;
    // The light whose affected nodes hold the node; empty for none.
    std::string GetLightOf(const NiNode* pkNode) const;
    int32_t SetPlacementBlocked(bool bBlocked);
    bool IsPlacementBlocked() const { return m_bPlacementBlocked; }
    static void MarkFurniture(NiAVObject* pkRoot);
    static void UnmarkFurniture(NiAVObject* pkRoot);
    void SetFurnitureMarked(FurnitureObject* pkObject, bool bOn);
    void SetInfoMarkActive(int32_t iOn);
    bool IsInfoMarkActive() const;
    void SetInfoMarkHandle(int32_t iHandle) { m_iInfoMarkHandle = iHandle; }
    int32_t GetInfoMarkHandle() const { return m_iInfoMarkHandle; }

    // ---- The furniture effect's confirmation box ---------------------------------------------------
    // Holds the box (a reference) and the piece it asks about, in place of any earlier one (an
    // earlier box still on screen is closed unanswered).
    void SetEffectBox(PgWin* pkBox, uint16_t usHandle);
    // The piece the box asks about (-1: no box); taking it forgets the box (its answer came).
    int32_t GetEffectBoxHandle() const { return m_iEffectBoxHandle; }
    int32_t TakeEffectBoxHandle();
    PgWin* GetEffectBox() const { return m_spEffectBox.get(); }
    // Destroys a box still on screen unanswered and forgets it (leaving the house).
    void CloseEffectBox();

    // ---- House characters and requests ----------------------------------------------------------
    bool AddHouseChar(uint16_t usHandle, uint8_t ucValue);
    void RemoveHouseChar(uint16_t usHandle);
    uint8_t GetHouseCharFlag(uint16_t usHandle) const;
    void ReportEditEnd();
    MiniHouseRequests* GetRequests() const { return m_spRequests.get(); }
    // Tests hand in a request sender with their own send and clock.
    void SetRequests(std::unique_ptr<MiniHouseRequests> spRequests) { m_spRequests = std::move(spRequests); }

    NiNode* GetHouseRoot() const { return m_spHouseRoot.get(); }
    NiNode* GetNormalNode() const { return m_spNormal.get(); }
    NiNode* GetHighlightNode() const { return m_spHighlight.get(); }
    NiColliderGroup* GetCollisionGroup() const { return m_spGroup.get(); }
    MiniHouseRoomShell& GetRoomShell() { return m_kRoomShell; }

private:
    void ReleaseFurnitureAndModels();
    void AttachHouseNodes();
    void DetachHouseNodes();
    void ReleaseHouseWindows();
    void FinishGrab();
    void RemoveUnplacedPiece(int32_t iHandle);
    void RemoveLetGoNewPiece();
    void RegisterCollision(FurnitureObject* pkObject, bool bAsCollider);
    void RemoveCollision(FurnitureObject* pkObject);
    void SetCursor(int iKind);
    void ClearSelection();
    void PostEvent(int iEvent);

    std::map<uint32_t, std::unique_ptr<ResModelElement>> m_kResModels;
    std::map<uint32_t, NiRefPtr<NiObject>> m_kResTextures;
    FurnitureMap m_kFurniture;
    std::unique_ptr<NiColliderGroup> m_spGroup;
    int32_t m_iEditMode = EDIT_NONE;
    int32_t m_iRole = 0;
    uint8_t* m_pucModeMirror = nullptr;
    FurnitureObject* m_pkSelected = nullptr;
    int32_t m_iClickState = 0;
    uint16_t m_usHover = 0xFFFF;
    uint16_t m_usPointed = 0xFFFF;
    NiRefPtr<NiAVObject> m_spMoved;
    bool m_bNewPlacement = false;
    // The piece made from the inventory for the grab in progress (-1: the grab moves a placed
    // piece): the grab's end takes it away again, the server's list of placed pieces (35/36)
    // brings it back under its own handle, and a cancelled placement leaves nothing behind.
    int32_t m_iNewPiece = -1;
    int32_t m_iDragX = 0;
    int32_t m_iDragY = 0;
    int32_t m_iDragStartX = 0;
    int32_t m_iDragStartY = 0;
    NiPoint3 m_kDragPoint;
    int32_t m_iPendingVariant = 1;
    int32_t m_iPendingHandle = 0xFFFF;
    std::map<std::string, NiRefPtr<NiAmbientLight>> m_kLights;
    bool m_bPlacementBlocked = false;
    // The frame clock of the last update and the time a sent drop is given up (-1: none waits).
    float m_fNow = 0.0f;
    float m_fDropDeadline = -1.0f;
    int32_t m_iInfoMark = 0;
    int32_t m_iInfoMarkHandle = -1;
    NiRefPtr<PgWin> m_spEffectBox;
    int32_t m_iEffectBoxHandle = -1;
    std::map<uint16_t, uint8_t> m_kHouseChars;
    std::unique_ptr<MiniHouseRequests> m_spRequests;
    NiRefPtr<NiNode> m_spHouseRoot;
    NiRefPtr<NiNode> m_spNormal;
    NiRefPtr<NiNode> m_spHighlight;
    NiRefPtr<NiNode> m_spSelectEffect;
    std::string m_kSurfaceName;
    MiniHouseRoomShell m_kRoomShell;
};

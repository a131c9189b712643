/*
 * Runs the mini-house scene: the furniture pieces, their cached models, the house lights, the
 * collision group and the edit state. InitMiniHouseState comes first, creating the root and the
 * lights; EnterMiniHouse then hangs a normal and a highlight node under that root, and without the
 * root it attaches nothing. AddFurniture loads or reuses a model, and new pieces go under the
 * normal node and into the collision group. UpdateMiniHouse then tests contacts, finishes removals
 * and recolours the highlight node. LeaveMiniHouse empties the house but keeps the root and
 * lights, which ClearMiniHouseScene releases.
 */
#include "client/world/minihouse/MiniHouseWorld.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/minihouse/MiniHouseNames.h"
#include "client/world/minihouse/MiniHouseRows.h"
#include "engine/collision/NiColliderGroup.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/NiSystem.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <vector>

namespace minihouseworld
{
struct LightColour
{
    const char* pcName;
    float r, g, b;
    const char* pcLog;
};
// The names are the keys of m_kLights and are repeated as literals where lights are created and
// applied. A new colour needs an entry here and a creation in InitMiniHouseState, otherwise
// ApplyHouseLight returns 2 for it.
constexpr LightColour kLights[] = {
    {"LightAmbMoveNO", 1.0f, 0.5f, 0.5f, "----------MiniHouse LightRED OK---------- \n"},
    {"LightAmbMoveOK", 0.5f, 1.0f, 0.5f, "----------MiniHouse LightGREEN OK---------- \n"},
    {"LightAmbNormal", 1.0f, 1.0f, 1.0f, "----------MiniHouse LightNORMAL OK---------- \n"},
    {"LightAmbMoveRepair", 1.0f, 1.0f, 0.2f, "----------MiniHouse LightYELLOW OK---------- \n"},
};

// Does nothing while the engine has no message hook installed.
void Report(const char* pcText, const char* pcCaption)
{
    if (EngineMessageHook pfnHook = GetEngineMessageHook())
        pfnHook(pcText, pcCaption);
}

// Attaching or detaching children, properties or lights does not by itself reach the geometry
// below; the property and effect updates carry the changed state down, after the transforms are
// refreshed.
void UpdateNode(NiAVObject* pkNode, float fTime = 0.0f)
{
    if (pkNode == nullptr)
        return;
    pkNode->Update(fTime, true);
    pkNode->UpdateProperties();
    pkNode->UpdateEffects();
}

// Every geometry under the root (depth first through the nodes).
void CollectGeometry(NiAVObject* pkObject, std::vector<NiGeometry*>& rkOut)
{
    if (pkObject == nullptr)
        return;
    if (IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
    {
        rkOut.push_back(static_cast<NiGeometry*>(pkObject));
        return;
    }
    if (!IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        return;
    auto* pkNode = static_cast<NiNode*>(pkObject);
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        CollectGeometry(pkNode->GetAt(i), rkOut);
}
// GetNext returns the current element and advances the position, which is why the loop has no step
// of its own.
bool HasAffected(const NiDynamicEffect* pkLight, const NiNode* pkNode)
{
    const NiPtrList<NiNode>& kList = pkLight->GetAffectedNodeList();
    for (NiPosition kPos = kList.GetHeadPos(); kPos != nullptr;)
        if (kList.GetNext(kPos) == pkNode)
            return true;
    return false;
}
}  // namespace minihouseworld

MiniHouseWorld::MiniHouseWorld() : m_spGroup(std::make_unique<NiColliderGroup>()) {}

MiniHouseWorld::~MiniHouseWorld()
{
    // The pieces, the lights and the nodes go before the group that points at them.
    m_spMoved = nullptr;
    // A plain pointer to a piece the map owns, so it is dropped before the map is cleared.
    m_pkSelected = nullptr;
    m_spGroup->RemoveAll();
    m_kFurniture.Clear();
    for (auto& kEntry : m_kResModels)
        kEntry.second->Clear();
    m_kResModels.clear();
    m_kResTextures.clear();
    m_kLights.clear();
    m_spSelectEffect = nullptr;
    m_spHighlight = nullptr;
    m_spNormal = nullptr;
    m_spHouseRoot = nullptr;
    m_kRoomShell.Reset();
}

MiniHouseWorldHooks& MiniHouseWorld::GetHooks()
{
    // A function static, so all instances share one set of hooks. Callers test a hook before use:
    // one that is not installed is skipped.
    static MiniHouseWorldHooks s_kHooks;
    return s_kHooks;
}

void MiniHouseWorld::SetCursor(int iKind)
{
    if (GetHooks().kSetCursorKind)
        GetHooks().kSetCursorKind(iKind);
}

void MiniHouseWorld::PostEvent(int iEvent)
{
    if (GetHooks().kPostGameEvent)
        GetHooks().kPostGameEvent(iEvent);
}

// ---- Life cycle -----------------------------------------------------------------------------------

void MiniHouseWorld::ReleaseFurnitureAndModels()
{
    // The pieces are cleared only after the resources report 1, and the group is emptied only when
    // that clearing succeeds as well.
    if (ReleaseMiniHouseResources() == 1 && m_kFurniture.Clear())
        m_spGroup->RemoveAll();
    // Dropped whatever the result above, because the piece it points to may be gone.
    m_pkSelected = nullptr;
}

int32_t MiniHouseWorld::InitMiniHouseState(NiNode* pkSceneRoot)
{
    using namespace minihouseworld;
    m_spMoved = nullptr;
    ReleaseFurnitureAndModels();
    // By now the old furniture has been released, so a call without a scene root still empties the
    // house before it returns 2.
    if (pkSceneRoot == nullptr)
        return 2;
    m_spHouseRoot = new NiNode();
    pkSceneRoot->AttachChild(m_spHouseRoot.get());
    for (const char* pcName : {"LightAmbMoveOK", "LightAmbMoveNO", "LightAmbNormal", "LightAmbMoveRepair"})
        CreateHouseLight(pcName);
    // Has to read the mode before it is reset below: leaving repair mode this way also restores
    // the cursor and unlocks the inventory.
    if (m_iEditMode == EDIT_REPAIR)
    {
        SetCursor(0);
        if (GetHooks().kUnlockInventory)
            GetHooks().kUnlockInventory();
    }
    m_iEditMode = EDIT_NONE;
    // An optional byte outside this object that follows the edit mode; code that assigns
    // m_iEditMode directly has to write it too.
    if (m_pucModeMirror != nullptr)
        *m_pucModeMirror = 0;
    m_spHouseRoot->UpdateProperties();
    m_spHouseRoot->UpdateEffects();
    const std::string kEffect = std::string(GetResEffectPath()) + "FurnitureSelectEffect.nif";
    // Without the file the effect stays null and the set-up still succeeds.
    m_spSelectEffect = os::FileExists(kEffect.c_str()) ? LoadNifObjectsAsNode(kEffect.c_str()) : NiRefPtr<NiNode>();
    m_spRequests = std::make_unique<MiniHouseRequests>();
    return 1;
}

int32_t MiniHouseWorld::EnterMiniHouse(bool bOwnHouse)
{
    m_usPointed = 0xFFFF;
    if (bOwnHouse)
    {
        // The role is 2 in one's own house, 1 in another's and 0 after leaving.
        m_iRole = 2;
        if (GetHooks().kClearMainTarget)
            GetHooks().kClearMainTarget();
        ClearSelection();
        ReleaseGrabbedFurniture();
        // Still the mode from before this entry, since EDIT_NORMAL is assigned further down.
        if (m_iEditMode == EDIT_REPAIR)
            SetCursor(0);
    }
    else
        m_iRole = 1;
    m_iEditMode = EDIT_NORMAL;
    if (m_pucModeMirror != nullptr)
        *m_pucModeMirror = static_cast<uint8_t>(m_iEditMode);
    ReleaseFurnitureAndModels();
    AttachHouseNodes();
    ClearSelection();
    if (m_spNormal)
        m_spNormal->Update(0.0f, true);
    return 1;
}

void MiniHouseWorld::AttachHouseNodes()
{
    if (!m_spHouseRoot)
        return;
    // Makes a repeated entry start from an empty root instead of stacking a second pair of nodes.
    DetachHouseNodes();
    m_spNormal = new NiNode();
    m_spHighlight = new NiNode();
    m_spNormal->SetName("_MiniHouse_Node_");
    m_spHouseRoot->AttachChild(m_spHighlight.get());
    m_spHouseRoot->AttachChild(m_spNormal.get());
    // The lights are looked up by name, so they must have been created by InitMiniHouseState
    // before this point.
    ApplyHouseLight(m_spNormal.get(), "LightAmbNormal");
    ApplyHouseLight(m_spHighlight.get(), "LightAmbMoveOK");
    // The moved copy's pick nodes are the colliders (GrabFurniture); the highlight node itself
    // holds them and is not registered again, so a copy never touches itself.
    ResetContactState();
    minihouseworld::UpdateNode(m_spHouseRoot.get());
}

void MiniHouseWorld::DetachHouseNodes()
{
    m_spGroup->RemoveAll();
    for (NiRefPtr<NiNode>* pspNode : {&m_spNormal, &m_spHighlight})
    {
        if (!*pspNode)
            continue;
        // A light keeps a list of the nodes it affects. Both nodes are taken off every light
        // before they are released, so that no list still names them.
        for (auto& kLight : m_kLights)
            kLight.second->DetachAffectedNode(pspNode->get());
        (*pspNode)->RemoveAllChildren();
        *pspNode = nullptr;
    }
    if (m_spHouseRoot)
        m_spHouseRoot->RemoveAllChildren();
}

int32_t MiniHouseWorld::LeaveMiniHouse()
{
    // The character gives up its seat first, while the piece it sits on still exists.
    if (GetHooks().kMainSeated && GetHooks().kMainSeated() && GetHooks().kLeaveFurniture)
        GetHooks().kLeaveFurniture();
    // The dimming of the quick slots a seat put on (the furniture lock of the bars) is lifted by
    // the in-game state that owns the bars, around this call (MiniHouseMapOwner::LeaveMiniHouse).
    ReleaseGrabbedFurniture();
    DetachHouseNodes();
    ReleaseFurnitureAndModels();
    SetHouseEditMode(EDIT_NONE);
    ReleaseHouseWindows();
    if (IsInfoMarkActive())
    {
        m_iInfoMark = 0;
        if (m_iInfoMarkHandle != -1)
            if (FurnitureObject* pkObject = m_kFurniture.Find(m_iInfoMarkHandle))
                UnmarkFurniture(pkObject->GetRootNode());
    }
    m_iInfoMark = 0;
    // The highlight node is already gone, so ApplyHouseLight returns 8 without effect and only the
    // flag is cleared for the next house.
    SetPlacementBlocked(false);
    m_iInfoMarkHandle = -1;
    if (GetHooks().kClearExtraInventories)
        GetHooks().kClearExtraInventories();
    // The request object itself survives leaving; ClearMiniHouseScene is what drops it.
    if (m_spRequests)
        m_spRequests->ClearThrottle();
    ClearSelection();
    m_iRole = 0;
    return 1;
}

void MiniHouseWorld::ReleaseHouseWindows()
{
    for (int iEvent : {55, 56, 59, 63, 64})
        PostEvent(iEvent);
    CloseEffectBox();
}

void MiniHouseWorld::SetEffectBox(PgWin* pkBox, uint16_t usHandle)
{
    // One effect box at a time: an earlier one still on screen closes unanswered, so that its
    // confirmation can never send the effect of the newer piece.
    if (m_spEffectBox && m_spEffectBox.get() != pkBox)
        CloseEffectBox();
    m_spEffectBox = pkBox;
    // The handle is kept in 32 bits so that -1, meaning no box, lies outside the range of real
    // 16-bit handles.
    m_iEffectBoxHandle = pkBox != nullptr ? usHandle : -1;
}

// Hands the handle over once: a second call returns -1. The window is not destroyed here, only the
// reference to it is given up.
int32_t MiniHouseWorld::TakeEffectBoxHandle()
{
    const int32_t iHandle = m_iEffectBoxHandle;
    m_spEffectBox = nullptr;
    m_iEffectBoxHandle = -1;
    return iHandle;
}

void MiniHouseWorld::CloseEffectBox()
{
    // A box that answered has destroyed itself; one still up goes unanswered.
    NiRefPtr<PgWin> spBox = std::move(m_spEffectBox);
    // Both members are empty before the window is destroyed, so code that runs during the
    // destruction finds no open box, while the local reference holds the window until the end.
    m_iEffectBoxHandle = -1;
    UiWindowManager& rkUi = UiWindowManager::Get();
    if (spBox && rkUi.IsAlive(spBox.get()))
        rkUi.DestroyWindow(spBox.get());
}

int32_t MiniHouseWorld::UpdateMiniHouse(float fTime)
{
    m_fNow = fTime;
    // A negative deadline means that no drop is awaited. It is cleared before the piece is let go,
    // so the timeout acts once.
    if (m_fDropDeadline >= 0.0f && fTime >= m_fDropDeadline)
    {
        m_fDropDeadline = -1.0f;
        if (m_spMoved)
        {
            os::OutputDebugStringA("MiniHouseWorld::UpdateMiniHouse> furniture drop not answered; the piece is let go\n");
            ReleaseGrabbedFurniture();
        }
    }
    // Cleared before the collision test, so that the state read further down stems from this
    // update and not from an earlier contact.
    if (GetContactState() != 0)
        ResetContactState();
    m_spGroup->TestCollisions(fTime);
    m_kRoomShell.Update(fTime);
    // At most one finished removal is handled per call; a further one waits for the next update.
    if (m_kFurniture.AnyRemovalFinished(fTime))
        if (FurnitureObject* pkDone = m_kFurniture.FindFinishedRemoval())
        {
            // The handle, the selection and the scene nodes are dealt with while the piece exists,
            // as RemoveNow takes it out of the map.
            const int32_t iHandle = pkDone->GetHandle();
            if (pkDone == m_pkSelected)
                m_pkSelected = nullptr;
            DetachFurnitureNode(pkDone);
            m_kFurniture.RemoveNow(iHandle);
        }
    // While placement is blocked, the colour set by SetPlacementBlocked stands and contacts do not
    // change it.
    if (!m_bPlacementBlocked && m_spHighlight)
    {
        const int32_t iContact = GetContactState();
        if (iContact == 0)
            ApplyHouseLight(m_spHighlight.get(), m_iEditMode == EDIT_REPAIR ? "LightAmbMoveRepair" : "LightAmbMoveOK");
        else if (iContact == 1 && m_spMoved)
            ApplyHouseLight(m_spHighlight.get(), "LightAmbMoveNO");
    }
    if (m_spHouseRoot)
        m_spHouseRoot->Update(fTime, true);
    return 1;
}

int32_t MiniHouseWorld::ClearMiniHouseScene()
{
    m_spMoved = nullptr;
    // Must come before the lights are cleared, because it goes through them to take the nodes off
    // their lists.
    DetachHouseNodes();
    m_kLights.clear();
    os::OutputDebugStringA(m_kLights.empty() ? "----------MiniHouse LightClear OK---------- \n"
                                             : "----------MiniHouse LightClear ERROR!!!!!!!!!!!---------- \n");
    m_spGroup->RemoveAll();
    ReleaseFurnitureAndModels();
    m_spRequests.reset();
    // Unhooked from the scene while m_spHouseRoot still holds it; dropping the reference alone
    // would leave the node attached to its parent.
    if (m_spHouseRoot && m_spHouseRoot->GetParent() != nullptr)
        m_spHouseRoot->GetParent()->DetachChild(m_spHouseRoot.get());
    m_spHouseRoot = nullptr;
    m_spSelectEffect = nullptr;
    m_kHouseChars.clear();
    m_kRoomShell.Reset();
    m_iEditMode = EDIT_NONE;
    if (m_pucModeMirror != nullptr)
        *m_pucModeMirror = 0;
    return 1;
}

// Empties the house of furniture but leaves the normal and highlight nodes and the lights in
// place, unlike DetachHouseNodes. The nodes and the group let go of the pieces first, then the
// pieces go, and last the models they were made from.
void MiniHouseWorld::ReleaseFurnitureObjects()
{
    ReleaseGrabbedFurniture();
    for (const auto& kEntry : m_kFurniture.GetObjects())
        DetachFurnitureNode(kEntry.second.get());
    m_spGroup->RemoveAll();
    m_kFurniture.Clear();
    m_pkSelected = nullptr;
    m_usHover = 0xFFFF;
    for (auto& kEntry : m_kResModels)
        kEntry.second->Clear();
    m_kResModels.clear();
    m_kResTextures.clear();
}

bool MiniHouseWorld::LoadRoomShell(NiNode* pkRoot, int32_t iFloor, int32_t iWall, int32_t iRoof, NiNode* pkCollisionRoot)
{
    // The two local references keep the nodes alive during the call, even when the caller passes
    // freshly made ones that nothing holds yet. Such a node is freed on return unless something
    // has taken a reference by then.
    NiRefPtr<NiNode> spRoot(pkRoot);
    NiRefPtr<NiNode> spCollision(pkCollisionRoot);
    return m_kRoomShell.Apply(pkRoot, iFloor, iWall, iRoof, pkCollisionRoot);
}

// ---- Model cache ----------------------------------------------------------------------------------

ResModelElement* MiniHouseWorld::FindResModel(uint32_t uiItemId) const
{
    auto it = m_kResModels.find(uiItemId);
    return it != m_kResModels.end() ? it->second.get() : nullptr;
}

int32_t MiniHouseWorld::AddResModel(std::unique_ptr<ResModelElement>& rspModel)
{
    if (!rspModel)
        return 4;
    const uint32_t uiKey = rspModel->GetItemId();
    // An item already cached also returns 1, but the new model is not taken over: it stays with
    // the caller's pointer. After an insertion that pointer is empty.
    if (m_kResModels.find(uiKey) != m_kResModels.end())
        return 1;
    auto kResult = m_kResModels.emplace(uiKey, std::move(rspModel));
    return kResult.second ? 1 : 5;
}

void MiniHouseWorld::AddResTexture(uint32_t uiKey, NiObject* pkTexture)
{
    // A null texture is ignored, while a key that is already present has its texture replaced.
    if (pkTexture != nullptr)
        m_kResTextures[uiKey] = pkTexture;
}

int32_t MiniHouseWorld::ReleaseMiniHouseResources()
{
    if (m_kResModels.empty())
        return 1;
    for (auto it = m_kResModels.begin(); it != m_kResModels.end();)
    {
        it->second->Clear();
        // The erase returns the next valid position, so the loop has no increment of its own.
        it = m_kResModels.erase(it);
    }
    for (auto it = m_kResTextures.begin(); it != m_kResTextures.end();)
    {
        it->second = nullptr;
        it = m_kResTextures.erase(it);
    }
    // A result of 0 would make ReleaseFurnitureAndModels leave the pieces in place.
    if (!m_kResModels.empty())
    {
        minihouseworld::Report("m_mapResModels is not empty!", "error");
        return 0;
    }
    if (!m_kResTextures.empty())
    {
        minihouseworld::Report("m_mapResTex is not empty!", "error");
        return 0;
    }
    return 1;
}

// ---- Furniture ------------------------------------------------------------------------------------

int32_t MiniHouseWorld::AddFurniture(int32_t iHandle, uint16_t usItemId, const NiPoint3& kPosition, float fAngle,
                                     int32_t iVariant)
{
    // The cache is keyed by item id, so several pieces of one item share a single loaded model.
    ResModelElement* pkModel = FindResModel(usItemId);
    FurnitureItemRow kItem;
    MiniHouseFurnitureRow kRow;
    // The item id leads to the internal name and the name to the furniture row; if either is
    // missing, nothing is created and 0 is returned.
    if (!minihouse_rows::FindItem(usItemId, kItem) || !minihouse_rows::FindFurnitureByName(kItem.acName, kRow))
        return 0;
    if (pkModel == nullptr)
    {
        auto spModel = std::make_unique<ResModelElement>();
        spModel->LoadForItem(kRow.acModelName, usItemId, 0, 0, 10, 10000, 0, "ResEleRoot");
        // A model that loaded without a scene root is not cached, so the lookup below finds
        // nothing and the call returns 9. A cached one has to be fetched again, since its
        // ownership has moved into the map.
        if (spModel->GetSceneRoot() != nullptr)
            AddResModel(spModel);
        pkModel = FindResModel(usItemId);
        if (pkModel == nullptr)
            return 9;
    }
    // One byte per surface: wall in bits 0 to 7, floor in 8 to 15, roof in 16 to 23. Wall 1, floor
    // 0 and roof 1 give 0x010001.
    const uint32_t uiPlacement = static_cast<uint32_t>(kRow.ucWallFlag) | (static_cast<uint32_t>(kRow.ucFloorFlag) << 8) |
                                 (static_cast<uint32_t>(kRow.ucRoofFlag) << 16);
    // A handle that exists keeps its piece and its variant: it is only moved and turned.
    const bool bExisted = m_kFurniture.Find(iHandle) != nullptr;
    const int32_t iResult = m_kFurniture.Create(iHandle, pkModel, uiPlacement, FurnitureObject::kRootPrefix);
    m_kFurniture.SetPosition(iHandle, kPosition);
    m_kFurniture.SetRotation(iHandle, fAngle);
    // This is also what puts a new piece into the scene: SetFurnitureVariant attaches it under the
    // normal node and registers its collision.
    if (iResult == 1 && !bExisted)
        SetFurnitureVariant(iVariant, iHandle);
    return iResult;
}

int32_t MiniHouseWorld::MoveFurniture(int32_t iHandle, const NiPoint3& kPosition, float fAngle)
{
    int32_t iResult = m_kFurniture.SetPosition(iHandle, kPosition);
    // An angle of exactly 0 keeps the piece's turn.
    if (fAngle != 0.0f)
        iResult = m_kFurniture.SetRotation(iHandle, fAngle);
    // Checked after the two setters; for an unknown handle their result is discarded and 0
    // returned, and a grabbed piece is left alone.
    FurnitureObject* pkObject = m_kFurniture.Find(iHandle);
    if (pkObject == nullptr)
        return 0;
    // The server moved the piece under this handle: a piece made for the grab is the house's now.
    if (m_iNewPiece == iHandle)
        m_iNewPiece = -1;
    DropGrabbedFurniture(true, true);
    RemoveLetGoNewPiece();
    if (NiAVObject* pkRoot = pkObject->GetRootNode())
        pkRoot->Update(0.0f, true);
    return iResult;
}

int32_t MiniHouseWorld::SetFurnitureVariant(int32_t iVariant, int32_t iHandle)
{
    FurnitureObject* pkObject = m_kFurniture.Find(iHandle);
    if (pkObject == nullptr)
        return 0;
    // The variant of a piece in the hand is only noted for later. The call still returns 1,
    // although the piece has not changed yet.
    if (m_spMoved && GetGrabbedHandle() == iHandle)
    {
        m_iPendingVariant = iVariant;
        m_iPendingHandle = iHandle;
        return 1;
    }
    ReleaseGrabbedFurniture();
    // The root leaves the collision group and whichever light node holds it before the variant
    // changes; AttachFurnitureNode puts the root and its collision back afterwards.
    RemoveCollision(pkObject);
    DetachFromLightNode(pkObject->GetRootNode(), true);
    DetachFromLightNode(pkObject->GetRootNode(), false);
    const int32_t iApplied = pkObject->SetVariant(iVariant);
    AttachFurnitureNode(iHandle, true);
    return iApplied == 1 ? 1 : 0;
}

int32_t MiniHouseWorld::RemoveFurniture(int32_t iHandle, bool bConfirmed)
{
    FurnitureObject* pkObject = m_kFurniture.Find(iHandle);
    if (pkObject == nullptr)
        return 8;
    if (pkObject == m_pkSelected)
        SelectFurniture(nullptr, 0);
    // Cleared ahead of RemoveLetGoNewPiece, so this handle is no longer recorded as the new piece
    // when that runs.
    if (m_iNewPiece == iHandle)
        m_iNewPiece = -1;
    if (m_spMoved)
        DropGrabbedFurniture(true, bConfirmed);
    RemoveLetGoNewPiece();
    RemoveCollision(pkObject);
    // Taken before the detaching, so that the drop in the child count can confirm the removal at
    // the end.
    const uint32_t uiBefore = m_spNormal ? m_spNormal->GetChildCount() : 0;
    // An animated piece stays in the scene so that its removal can be seen; UpdateMiniHouse
    // detaches it once the animation has finished.
    const bool bAnimated = pkObject->HasRemovalAnimation();
    if (!bAnimated)
    {
        DetachFromLightNode(pkObject->GetRootNode(), true);
        DetachFromLightNode(pkObject->GetRootNode(), false);
    }
    const int32_t iRemoved = m_kFurniture.Remove(iHandle);
    // This result counts as success without the child count, which need not have changed yet.
    if (iRemoved == 14)
        return 1;
    const uint32_t uiAfter = m_spNormal ? m_spNormal->GetChildCount() : 0;
    // Five children before and four after give 1. An unchanged count gives 0, even though the
    // piece may already have left the map.
    return uiBefore == uiAfter + 1 ? 1 : 0;
}

int32_t MiniHouseWorld::PlayFurnitureAnimation(int32_t iHandle, int16_t sRowId, int16_t sPendingRowId)
{
    FurnitureObject* pkObject = m_kFurniture.Find(iHandle);
    return pkObject != nullptr && pkObject->PlayAnimation(sRowId, sPendingRowId) == 1 ? 1 : 0;
}

int32_t MiniHouseWorld::AttachFurnitureNode(int32_t iHandle, bool bRegisterCollision)
{
    const int32_t iResult = m_kFurniture.Attach(iHandle, m_spNormal.get());
    FurnitureObject* pkObject = m_kFurniture.Find(iHandle);
    if (pkObject == nullptr || pkObject->GetRootNode() == nullptr)
        return iResult;
    if (bRegisterCollision)
        RegisterCollision(pkObject, false);
    // The root may have been hidden, so it is made visible again whenever it is attached.
    pkObject->GetRootNode()->SetAppCulled(false);
    minihouseworld::UpdateNode(m_spNormal.get());
    return iResult;
}

void MiniHouseWorld::DetachFurnitureNode(FurnitureObject* pkObject)
{
    NiAVObject* pkRoot = pkObject != nullptr ? pkObject->GetRootNode() : nullptr;
    if (pkRoot == nullptr)
        return;
    // The piece may hang under either node; the call for the node that is not its parent does
    // nothing.
    DetachFromLightNode(pkRoot, false);
    DetachFromLightNode(pkRoot, true);
    minihouseworld::UpdateNode(m_spNormal.get());
    minihouseworld::UpdateNode(m_spHighlight.get());
}

void MiniHouseWorld::DetachFromLightNode(NiAVObject* pkNode, bool bFromHighlight)
{
    NiNode* pkLightNode = bFromHighlight ? m_spHighlight.get() : m_spNormal.get();
    // The parent test lets callers try both nodes in turn without knowing where the piece hangs.
    if (pkNode != nullptr && pkLightNode != nullptr && pkNode->GetParent() == pkLightNode)
        pkLightNode->DetachChild(pkNode);
}

void MiniHouseWorld::RegisterCollision(FurnitureObject* pkObject, bool bAsCollider)
{
    NiAVObject* pkRoot = pkObject->GetRootNode();
    const int iLast = CountNumberedChildren(pkRoot, "CollNode");
    for (int i = 0; i <= iLast; ++i)
    {
        // The names carry three digits, as in "CollNode000" and "CollNode001".
        std::string kName = "CollNode";
        AppendPaddedNumber(kName, i, 3);
        NiAVObject* pkNode = pkRoot->FindObjectByName(kName.c_str());
        // The first missing number ends the registration, so the nodes of a model have to be
        // numbered from 0 without gaps.
        if (pkNode == nullptr)
            return;
        auto* pkData = dynamic_cast<NiCollisionData*>(pkNode->GetCollisionObject());
        if (pkData == nullptr)
            return;
        // The callback is set on the numbered node's own collision data, while the group receives
        // the piece's root, once for each node found.
        pkData->SetCollideCallback(&MiniHouseWorld::OnContact);
        if (bAsCollider)
            m_spGroup->AddCollider(pkRoot);
        else
            m_spGroup->AddCollidee(pkRoot);
    }
}

void MiniHouseWorld::RemoveCollision(FurnitureObject* pkObject)
{
    NiAVObject* pkRoot = pkObject != nullptr ? pkObject->GetRootNode() : nullptr;
    const int iLast = CountNumberedChildren(pkRoot, "CollNode");
    // RegisterCollision may have added the root several times, so the removal is repeated over the
    // same range.
    for (int i = 0; i <= iLast; ++i)
        m_spGroup->Remove(pkRoot);
}

// ---- Lights and marks -----------------------------------------------------------------------------

int32_t MiniHouseWorld::CreateHouseLight(const char* pcName)
{
    using namespace minihouseworld;
    if (pcName == nullptr || pcName[0] == '\0')
        return 0;
    // Only names listed in kLights give a light; for others the function returns 0.
    for (const LightColour& kColour : kLights)
    {
        if (std::strcmp(kColour.pcName, pcName) != 0)
            continue;
        NiRefPtr<NiAmbientLight> spLight(new NiAmbientLight());
        spLight->SetName(pcName);
        const NiColorRGB kRgb(kColour.r, kColour.g, kColour.b);
        spLight->SetAmbientColor(kRgb);
        spLight->SetDiffuseColor(kRgb);
        spLight->SetSpecularColor(kRgb);
        spLight->SetDimmer(1.0f);
        // Replaces a light of the same name, so InitMiniHouseState can run again without
        // collecting duplicates. The new light affects no node until ApplyHouseLight attaches one.
        auto kResult = m_kLights.insert_or_assign(pcName, spLight);
        (void)kResult;
        os::OutputDebugStringA(kColour.pcLog);
        return 1;
    }
    return 0;
}

NiAmbientLight* MiniHouseWorld::FindHouseLight(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    auto it = m_kLights.find(pcName);
    return it != m_kLights.end() ? it->second.get() : nullptr;
}

int32_t MiniHouseWorld::ApplyHouseLight(NiNode* pkNode, const char* pcName)
{
    if (pkNode == nullptr)
        return 8;
    NiAmbientLight* pkLight = FindHouseLight(pcName);
    if (pkLight == nullptr)
        return 2;
    // Keeps the house lights exclusive: the node is taken off the others first, or their colours
    // would add up.
    for (auto& kEntry : m_kLights)
        if (kEntry.second.get() != pkLight)
            kEntry.second->DetachAffectedNode(pkNode);
    // UpdateMiniHouse may apply the same light on every call, so the node is attached only when it
    // is not yet in the list.
    if (!minihouseworld::HasAffected(pkLight, pkNode))
        pkLight->AttachAffectedNode(pkNode);
    minihouseworld::UpdateNode(pkNode);
    return 1;
}

std::string MiniHouseWorld::GetLightOf(const NiNode* pkNode) const
{
    // ApplyHouseLight leaves a node on one house light, so the first hit is the answer. An empty
    // string means that none affects it.
    for (const auto& kEntry : m_kLights)
        if (minihouseworld::HasAffected(kEntry.second.get(), pkNode))
            return kEntry.first;
    return std::string();
}

int32_t MiniHouseWorld::SetPlacementBlocked(bool bBlocked)
{
    // Lifting the block sets green even in repair mode; the next UpdateMiniHouse without a contact
    // changes it to the repair colour.
    ApplyHouseLight(m_spHighlight.get(), bBlocked ? "LightAmbMoveNO" : "LightAmbMoveOK");
    m_bPlacementBlocked = bBlocked;
    return 1;
}

void MiniHouseWorld::MarkFurniture(NiAVObject* pkRoot)
{
    if (pkRoot == nullptr)
        return;
    // The old alpha property goes first so that the root carries a single one, and marking twice
    // does not pile them up.
    pkRoot->RemoveProperty(NiProperty::ALPHA);
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetFlags(0x1A43);
    spAlpha->SetTestRef(9);
    pkRoot->AttachProperty(spAlpha.get());
    // Needed for the mark to show: the geometry below takes over the root's new property here.
    pkRoot->UpdateProperties();
}

void MiniHouseWorld::UnmarkFurniture(NiAVObject* pkRoot)
{
    if (pkRoot == nullptr)
        return;
    pkRoot->RemoveProperty(NiProperty::ALPHA);
    // Carries the removal down to the geometry, which would otherwise keep drawing with the mark.
    pkRoot->UpdateProperties();
}

void MiniHouseWorld::SetFurnitureMarked(FurnitureObject* pkObject, bool bOn)
{
    if (pkObject == nullptr)
        return;
    if (bOn)
    {
        MarkFurniture(pkObject->GetRootNode());
        return;
    }
    // A piece that is both in the hand and the target of the info mark keeps its mark; being one
    // of the two is not enough.
    if (pkObject->GetHandle() == GetGrabbedHandle() && pkObject->GetHandle() == m_iInfoMarkHandle)
        return;
    UnmarkFurniture(pkObject->GetRootNode());
}

void MiniHouseWorld::SetInfoMarkActive(int32_t iOn)
{
    if (iOn == m_iInfoMark)
        return;
    m_iInfoMark = iOn;
    // The marked piece may be gone by now: Find then gives null, which SetFurnitureMarked accepts.
    if (m_iInfoMarkHandle != -1)
        SetFurnitureMarked(m_kFurniture.Find(m_iInfoMarkHandle), iOn != 0);
}

bool MiniHouseWorld::IsInfoMarkActive() const
{
    // The value 1 counts as active only together with a chosen piece; other values apart from 0
    // are active on their own.
    if (m_iInfoMark == 1)
        return m_iInfoMarkHandle != -1;
    return m_iInfoMark != 0;
}

// ---- House characters and requests ----------------------------------------------------------------

bool MiniHouseWorld::AddHouseChar(uint16_t usHandle, uint8_t ucValue)
{
    // A handle that is already present keeps its first value, because emplace does not overwrite.
    m_kHouseChars.emplace(usHandle, ucValue);
    // Tells whether the character's model is available, not whether the entry was new; the entry
    // is made either way.
    return GetHooks().kCharacterModel && GetHooks().kCharacterModel(usHandle) != nullptr;
}

void MiniHouseWorld::RemoveHouseChar(uint16_t usHandle)
{
    // Erased before the model is looked up, so the entry goes even when the model no longer
    // exists.
    m_kHouseChars.erase(usHandle);
    NiNode* pkModel = GetHooks().kCharacterModel ? GetHooks().kCharacterModel(usHandle) : nullptr;
    if (pkModel == nullptr)
        return;
    // Up to two collision children of the character's model go, then the model leaves the group.
    for (int i = 0; i < 2; ++i)
        if (NiAVObject* pkCollider = pkModel->FindObjectByName("CharColiNode"))
            if (pkCollider->GetParent() != nullptr)
                pkCollider->GetParent()->DetachChild(pkCollider);
    m_spGroup->Remove(pkModel);
}

uint8_t MiniHouseWorld::GetHouseCharFlag(uint16_t usHandle) const
{
    // An unknown handle and a stored value of 0 both give 0, so the result does not tell whether
    // the character is in the house.
    auto it = m_kHouseChars.find(usHandle);
    return it != m_kHouseChars.end() ? it->second : 0;
}

void MiniHouseWorld::ReportEditEnd()
{
    // Sends the current mode, so it has to be called before the mode is reset. The request object
    // exists from InitMiniHouseState until ClearMiniHouseScene.
    if (m_spRequests)
        m_spRequests->SendEditEnd(m_iEditMode);
}

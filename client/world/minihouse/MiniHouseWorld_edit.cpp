// The edit side of the mini-house state: edit modes, hover and selection, the grab of a piece
// (a clone under the highlight node), its turn with the mouse, the surface rule, the drop and
// its requests, the placement contact state and the select effect.
#include "client/world/minihouse/MiniHouseWorld.h"

#include "client/world/minihouse/MiniHouseNames.h"
#include "client/world/minihouse/MiniHouseRows.h"
#include "engine/collision/NiColliderGroup.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace minihouseedit
{
// Bit-like summary of the contacts reported since the last reset: 0 none, 1 something other than a
// character, 2 a character, 3 both. OnContact is a static callback without an object, so the value
// lives here and not in MiniHouseWorld.
int32_t s_iContactState = 0;

constexpr const char kCharName[] = "_CharKolta_";
constexpr const char kOtherCharName[] = "_CharKolta_Other_";
// "이거 개뿔 잡을 수 없음" in the game's code page.
constexpr const char kImmovableText[] = "\xC0\xCC\xB0\xC5 \xB0\xB3\xBB\xD4 \xC0\xE2\xC0\xBB \xBC\xF6 \xBE\xF8\xC0\xBD";

// A null name matches nothing, so unnamed nodes can be passed straight in.
bool Is(const char* pcName, const char* pcText)
{
    return pcName != nullptr && std::strcmp(pcName, pcText) == 0;
}

// Walks depth first and appends raw pointers without taking references, so the list is only good
// while the tree stays alive. Null child slots end at the first test.
void CollectGeometries(NiAVObject* pkObject, std::vector<NiGeometry*>& rkOut)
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
        CollectGeometries(pkNode->GetAt(i), rkOut);
}
}  // namespace minihouseedit

int32_t MiniHouseWorld::GetContactState()
{
    return minihouseedit::s_iContactState;
}

void MiniHouseWorld::ResetContactState()
{
    minihouseedit::s_iContactState = 0;
}

// Only ever adds to the state; ResetContactState is what brings it back to 0. Starting at 0, a
// furniture contact gives 1 and a character contact after it gives 3; the other order goes 0, 2,
// 3.
void MiniHouseWorld::ClassifyContact(const char* pcName0, const char* pcName1)
{
    using namespace minihouseedit;
    const char* pcA = pcName0 != nullptr ? pcName0 : "";
    const char* pcB = pcName1 != nullptr ? pcName1 : "";
    // Equal names do not count as a contact, and neither does one character touching the other
    // kind. Two missing names both become empty text and are dropped here as well.
    if (std::strcmp(pcA, pcB) == 0 || (Is(pcA, kCharName) && Is(pcB, kOtherCharName)) ||
        (Is(pcA, kOtherCharName) && Is(pcB, kCharName)))
        return;
    const bool bCharacter = Is(pcA, kCharName) || Is(pcA, kOtherCharName) || Is(pcB, kCharName) || Is(pcB, kOtherCharName);
    int32_t& riState = s_iContactState;
    if (bCharacter)
        riState = (riState == 1 || riState == 3) ? 3 : 2;
    else
        riState = (riState == 0 || riState == 1) ? 1 : 3;
}

int32_t MiniHouseWorld::OnContact(NiCollisionReport& rkReport)
{
    ClassifyContact(rkReport.pkObject0 != nullptr ? rkReport.pkObject0->GetName() : nullptr,
                    rkReport.pkObject1 != nullptr ? rkReport.pkObject1->GetName() : nullptr);
    return 0;
}

// ---- Edit mode, hover and selection ------------------------------------------------------------------

int32_t MiniHouseWorld::SetHouseEditMode(int32_t iMode)
{
    if (iMode == EDIT_NORMAL)
    {
        // Anyone but the owner (role 2) just gets the mode and its mirror; target, selection and
        // grab are left alone.
        if (m_iRole != 2)
        {
            m_iEditMode = iMode;
            if (m_pucModeMirror != nullptr)
                *m_pucModeMirror = static_cast<uint8_t>(iMode);
            return 1;
        }
        if (GetHooks().kClearMainTarget)
            GetHooks().kClearMainTarget();
        ClearSelection();
    }
    if (iMode == EDIT_REPAIR)
    {
        // The release has to come before m_iEditMode changes: DropGrabbedFurniture refuses to end
        // a grab unless the mode is still EDIT_MOVE. The release itself passes through
        // EDIT_NORMAL, and the assignment at the end then sets EDIT_REPAIR.
        ReleaseGrabbedFurniture();
        ApplyHouseLight(m_spHighlight.get(), "LightAmbMoveRepair");
        SetCursor(11);
    }
    // m_iEditMode still holds the mode being left, which is how the end of repairing is
    // recognised.
    if (iMode == EDIT_NONE && m_iEditMode == EDIT_REPAIR)
    {
        SetCursor(0);
        if (GetHooks().kUnlockInventory)
            GetHooks().kUnlockInventory();
    }
    // Ending a grab calls this method again with EDIT_NORMAL. That nested call stops quickly
    // because FinishGrab has already emptied m_spMoved, so ReleaseGrabbedFurniture returns at
    // once.
    if (m_iRole == 2 && iMode == EDIT_NORMAL)
    {
        ReleaseGrabbedFurniture();
        if (m_iEditMode == EDIT_REPAIR)
            SetCursor(0);
    }
    m_iEditMode = iMode;
    if (m_pucModeMirror != nullptr)
        *m_pucModeMirror = static_cast<uint8_t>(iMode);
    return 1;
}

// Shows the hover by moving the piece's own root under the highlight node, and puts the piece
// hovered before back through AttachFurnitureNode. Returns 0 when the handle has not changed, else
// 1, even if no piece has the new handle.
int32_t MiniHouseWorld::SetFurnitureHover(uint16_t usHandle)
{
    if (usHandle == m_usHover)
        return 0;
    FurnitureObject* pkNew = m_kFurniture.Find(usHandle);
    FurnitureObject* pkOld = m_kFurniture.Find(m_usHover);
    const uint16_t usOld = m_usHover;
    m_usHover = usHandle;
    if (pkNew != nullptr && pkNew->GetRootNode() != nullptr && m_spHighlight)
    {
        // The root may hang under either light node, so it is taken off both before it gets its
        // new parent.
        DetachFromLightNode(pkNew->GetRootNode(), false);
        DetachFromLightNode(pkNew->GetRootNode(), true);
        m_spHighlight->AttachChild(pkNew->GetRootNode());
        m_spHighlight->Update(0.0f, true);
        m_spHighlight->UpdateEffects();
    }
    if (pkOld != nullptr && pkOld != pkNew)
    {
        DetachFromLightNode(pkOld->GetRootNode(), true);
        // Passing false leaves the collision registration as it is, since hovering only changed
        // the parent node.
        AttachFurnitureNode(usOld, false);
    }
    return 1;
}

// Forgets the selection without touching the glow; SelectFurniture keeps the old pointer so that
// it can take the glow off afterwards.
void MiniHouseWorld::ClearSelection()
{
    m_pkSelected = nullptr;
    m_iClickState = 0;
    os::OutputDebugStringA("mhSelectedObj::pkObj == NULL;\n");
}

namespace minihouseedit
{
// The select effect's glow map on every textured geometry of the piece's current root, or taken
// away again.
void SetSelectGlow(NiNode* pkEffect, FurnitureObject* pkObject, bool bShow)
{
    NiAVObject* pkRoot = pkObject != nullptr ? pkObject->GetRootNode() : nullptr;
    if (pkRoot == nullptr)
        return;
    const NiTexturingMap* pkGlow = nullptr;
    if (bShow)
    {
        // The glow map comes from the first geometry under "EffectNode". If the node, its
        // texturing property or the map is missing, the piece is left unchanged.
        NiAVObject* pkEffectNode = pkEffect != nullptr ? pkEffect->FindObjectByName("EffectNode") : nullptr;
        std::vector<NiGeometry*> kEffectShapes;
        CollectGeometries(pkEffectNode, kEffectShapes);
        const auto* pkProperty = kEffectShapes.empty() ? nullptr
                                                       : static_cast<const NiTexturingProperty*>(
                                                             kEffectShapes.front()->GetProperty(NiProperty::TEXTURING));
        pkGlow = pkProperty != nullptr ? pkProperty->GetMap(NiTexturingProperty::GLOW_INDEX) : nullptr;
        if (pkGlow == nullptr)
            return;
    }
    std::vector<NiGeometry*> kShapes;
    CollectGeometries(pkRoot, kShapes);
    for (NiGeometry* pkShape : kShapes)
    {
        auto* pkTexturing = static_cast<NiTexturingProperty*>(pkShape->GetProperty(NiProperty::TEXTURING));
        if (pkTexturing == nullptr)
            continue;
        // Each shape gets its own copy of the map, because the property takes ownership through
        // the unique_ptr. An empty pointer clears the glow slot.
        pkTexturing->SetMap(NiTexturingProperty::GLOW_INDEX,
                            bShow ? std::make_unique<NiTexturingMap>(*pkGlow) : std::unique_ptr<NiTexturingMap>());
        pkTexturing->UpdateMultiTextureFlag(false);
    }
    pkRoot->Update(0.0f, true);
}
}  // namespace minihouseedit

// A null piece deselects. A new piece takes over the glow and starts at click state 1; the
// selected piece clicked again with kind 1 goes to state 2 and runs the hooks, while other click
// kinds on it do nothing.
void MiniHouseWorld::SelectFurniture(FurnitureObject* pkObject, uint8_t ucClickKind)
{
    if (pkObject == nullptr)
    {
        FurnitureObject* pkWas = m_pkSelected;
        ClearSelection();
        if (pkWas != nullptr)
            minihouseedit::SetSelectGlow(m_spSelectEffect.get(), pkWas, false);
        return;
    }
    if (pkObject == m_pkSelected)
    {
        if (ucClickKind != 1)
            return;
        m_iClickState = 2;
        os::OutputDebugStringA("mhSelectedObj::pkObj = m_Object DBLClick;\n");
        MiniHouseFurnitureRow kRow;
        // Furniture kind 1 asks to join the dice game, and the effect offer below is still made
        // for it.
        if (minihouse_rows::FindFurnitureOfItem(pkObject->GetItemId(), kRow) && kRow.uiKind == 1 && GetHooks().kJoinDiceGame)
            GetHooks().kJoinDiceGame();
        if (GetHooks().kOfferFurnitureEffect)
            GetHooks().kOfferFurnitureEffect(pkObject);
        return;
    }
    if (m_pkSelected != nullptr)
        minihouseedit::SetSelectGlow(m_spSelectEffect.get(), m_pkSelected, false);
    minihouseedit::SetSelectGlow(m_spSelectEffect.get(), pkObject, true);
    if (pkObject->GetRootNode() != nullptr)
    {
        os::OutputDebugStringA(m_pkSelected != nullptr ? "mhSelectedObj::pkObj Change = m_Object FirstClick;\n"
                                                       : "mhSelectedObj::pkObj NULL= m_Object FirstClick;\n");
        m_pkSelected = pkObject;
        m_iClickState = 1;
    }
}

FurnitureObject* MiniHouseWorld::FindFurnitureByPickedNode(NiAVObject* pkNode) const
{
    return m_kFurniture.FindByPickedNode(pkNode);
}

// The copy carries the same root name as the piece it was cloned from, and that name leads back to
// the handle. Without a copy the result is -1.
int32_t MiniHouseWorld::GetGrabbedHandle() const
{
    if (!m_spMoved)
        return -1;
    return m_kFurniture.FindHandleByRootName(m_spMoved.get());
}

// ---- Moving --------------------------------------------------------------------------------------

int32_t MiniHouseWorld::GrabFurniture(NiAVObject* pkNode, int32_t iMode, bool bNew)
{
    if (pkNode == nullptr)
    {
        ReleaseGrabbedFurniture();
        return 4;
    }
    FurnitureObject* pkObject = m_kFurniture.FindByPickedNode(pkNode);
    MiniHouseFurnitureRow kRow;
    if (pkObject == nullptr || !minihouse_rows::FindFurnitureOfItem(pkObject->GetItemId(), kRow))
        return 0;
    if (kRow.ucMovable == 0)
    {
        if (GetHooks().kPrintSystemMessage)
            GetHooks().kPrintSystemMessage(minihouseedit::kImmovableText);
        return 0;
    }
    // The handle is kept because the release below can delete the object pkObject points to.
    const int32_t iHandle = pkObject->GetHandle();
    ReleaseGrabbedFurniture();
    // The release may have taken away a piece made for the grab before.
    pkObject = m_kFurniture.Find(iHandle);
    if (pkObject == nullptr)
        return 0;
    SetHouseEditMode(iMode);
    m_bNewPlacement = bNew;
    m_iNewPiece = bNew ? iHandle : -1;
    if (iMode != EDIT_MOVE)
        return 0;
    NiAVObject* pkRoot = pkObject->GetRootNode();
    // Names must be copied exactly: GetGrabbedHandle finds the piece by the root's name, and the
    // loop below looks for the collision nodes by theirs.
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    NiObject* pkCopy = pkRoot != nullptr ? pkRoot->Clone() : nullptr;
    if (pkCopy == nullptr || !IsKindOf(&NiAVObject::ms_kTypeRecord, pkCopy) || !m_spHighlight)
    {
        // Taking a reference here frees an unwanted copy on return; a null copy is harmless.
        NiRefPtr<NiObject> spDrop(pkCopy);
        m_spMoved = nullptr;
        return 8;
    }
    m_spMoved = static_cast<NiAVObject*>(pkCopy);
    m_spMoved->SetName(pkRoot->GetName());
    m_spHighlight->AttachChild(m_spMoved.get());
    if (!IsInfoMarkActive())
        MarkFurniture(pkRoot);
    if (GetHooks().kMainHasTarget && GetHooks().kMainHasTarget() && GetHooks().kClearMainTarget)
        GetHooks().kClearMainTarget();
    // The copy's collision nodes become its pick nodes, tested against the placed pieces.
    const int iLast = std::min(CountNumberedChildren(m_spMoved.get(), "CollNode"), 99);
    for (int i = 0; i <= iLast; ++i)
    {
        std::string kName = "CollNode";
        AppendPaddedNumber(kName, i, 3);
        NiAVObject* pkColl = m_spMoved->FindObjectByName(kName.c_str());
        if (pkColl == nullptr)
            break;
        // The new name matters to ClassifyContact, which ignores equal names: without it,
        // CollNode000 of the copy against CollNode000 of a placed piece would not count.
        // DropGrabbedFurniture also looks for the "Pick" names when it takes the colliders out
        // again.
        pkColl->SetName(("Pick" + kName).c_str());
        if (auto* pkData = dynamic_cast<NiCollisionData*>(pkColl->GetCollisionObject()))
        {
            pkData->SetCollideCallback(&MiniHouseWorld::OnContact);
            m_spGroup->AddCollider(pkColl);
        }
    }
    m_spMoved->Update(0.0f, true);
    m_spHighlight->UpdateEffects();
    SetCursor(3);
    return 1;
}

// Start and last position are set to the same point, so the DragRotate call here turns by zero and
// later calls measure from this point.
int32_t MiniHouseWorld::BeginDrag(int32_t iX, int32_t iY, const NiPoint3& kPoint)
{
    m_kDragPoint = kPoint;
    m_iDragX = m_iDragStartX = iX;
    m_iDragY = m_iDragStartY = iY;
    DragRotate(iX, iY);
    return 1;
}

// Turns by the horizontal movement since the last call, so the steps add up: from x 100 to x 90 is
// 10 * 0.025 = 0.25 radians about Z. The vertical position is stored but does not turn the piece.
// Returns 2 without a copy.
int32_t MiniHouseWorld::DragRotate(int32_t iX, int32_t iY)
{
    if (!m_spMoved)
        return 2;
    const float fAngle = static_cast<float>(m_iDragX - iX) * kDragRadiansPerPixel;
    m_iDragX = iX;
    m_iDragY = iY;
    NiMatrix3x3 kTurn;
    kTurn.FromZAngle(fAngle);
    m_spMoved->SetRotate(m_spMoved->GetRotate().TimesMatrix(kTurn));
    m_spMoved->Update(0.0f, true);
    return 1;
}

int32_t MiniHouseWorld::ChooseSurfaceHit(const char* const* ppcNames, int32_t iCount) const
{
    if (iCount <= 0)
        return -1;
    const int32_t iGrabbed = GetGrabbedHandle();
    const FurnitureObject* pkMoved = m_spMoved ? m_kFurniture.Find(iGrabbed) : nullptr;
    // Floor hits count only while a copy is held, and not if its piece has wall flag 1. A copy
    // whose piece is not found may still use the floor.
    const bool bFloorAllowed = m_spMoved && (pkMoved == nullptr || pkMoved->GetWallFlag() != 1);
    int32_t iChosen = -1;
    bool bFloorTaken = false;
    // Every wall hit replaces the choice, but a floor hit does so once at most. With the floor
    // allowed, Floor, Wall, Wall gives 2 and Roof, Floor, Floor gives 1; Roof alone falls back to
    // 0.
    for (int32_t i = 0; i < iCount; ++i)
    {
        const char* pcName = ppcNames[i] != nullptr ? ppcNames[i] : "";
        if (std::strncmp(pcName, "Wall", 4) == 0)
            iChosen = i;
        else if (std::strncmp(pcName, "Floo", 4) == 0 && bFloorAllowed && !bFloorTaken)
        {
            bFloorTaken = true;
            iChosen = i;
        }
    }
    return iChosen >= 0 ? iChosen : 0;
}

bool MiniHouseWorld::FollowSurface(const NiPoint3& kPoint, const char* pcSurface)
{
    if (!m_spMoved || pcSurface == nullptr)
        return false;
    // The length test turns away a bare "Floor" or "Wall1" (5 letters) and lets "Floor1" through.
    // An unchanged point reports no move.
    if (kPoint.Equals(m_spMoved->GetTranslate()) || std::strlen(pcSurface) <= 5)
        return false;
    if (m_iEditMode != EDIT_MOVE)
        return false;
    const FurnitureObject* pkObject = m_kFurniture.Find(GetGrabbedHandle());
    if (pkObject == nullptr)
        return false;
    uint8_t ucFlag = 0;
    if (std::strncmp(pcSurface, "Floor", 5) == 0)
        ucFlag = pkObject->GetFloorFlag();
    else if (std::strncmp(pcSurface, "Wall", 4) == 0)
        ucFlag = pkObject->GetWallFlag();
    else if (std::strncmp(pcSurface, "Roof", 4) == 0)
        ucFlag = pkObject->GetRoofFlag();
    else
        return false;
    if (ucFlag != 1)
        return false;
    m_spMoved->SetTranslate(kPoint);
    m_spMoved->Update(0.0f, true);
    return true;
}

// Works in two steps: an unconfirmed drop sends the request and keeps the copy in hand, a
// confirmed one ends the grab. bForce skips only the contact test; the mode must be EDIT_MOVE
// either way.
int32_t MiniHouseWorld::DropGrabbedFurniture(bool bForce, bool bConfirmed)
{
    if (!m_spMoved)
        return 1;
    if (GetContactState() != 0 && !bForce)
        return 0;
    if (m_iEditMode != EDIT_MOVE)
        return 0;
    const NiPoint3 kPosition = m_spMoved->GetTranslate();
    float fAngle = 0.0f, fX = 0.0f, fY = 0.0f, fZ = 0.0f;
    m_spMoved->GetRotate().ToAngleAxis(fAngle, fX, fY, fZ);
    FurnitureObject* pkObject = m_kFurniture.Find(GetGrabbedHandle());
    // The piece has gone while its copy was held, so there is nothing to send or unmark: the copy
    // is let go and the new piece's handle forgotten.
    if (pkObject == nullptr)
    {
        DetachFromLightNode(m_spMoved.get(), true);
        m_iNewPiece = -1;
        FinishGrab();
        SetHouseEditMode(EDIT_NORMAL);
        return 0;
    }
    if (!bConfirmed)
    {
        if (m_bPlacementBlocked)
            return 1;
        // The axis is expected along Z, so its sign gives the direction: angle 0.5 about (0, 0,
        // -1) is sent as -0.5.
        float fSent = fZ * fAngle;
        // The server's echo ignores an angle of exactly 0, so an unturned piece sends 0.000001.
        if (fSent == 0.0f)
            fSent = kZeroAngle;
        if (m_spRequests)
        {
            const uint16_t usHandle = static_cast<uint16_t>(pkObject->GetHandle());
            if (m_bNewPlacement)
            {
                m_bNewPlacement = false;
                m_spRequests->SendPlaceFurniture(usHandle, fSent, kPosition);
            }
            else
                m_spRequests->SendMoveFurniture(usHandle, fSent, kPosition);
            // Set only when a request went out. With the clock at 50 the wait ends at 60;
            // FinishGrab sets it back to -1.
            m_fDropDeadline = m_fNow + kDropAnswerWait;
        }
        return 1;
    }
    if (!IsInfoMarkActive())
        UnmarkFurniture(pkObject->GetRootNode());
    // The colliders are found by name inside the copy, so they must leave the group before
    // FinishGrab lets go of m_spMoved.
    const int iLast = CountNumberedChildren(m_spMoved.get(), "PickCollNode");
    for (int i = 0; i <= iLast; ++i)
    {
        std::string kName = "PickCollNode";
        AppendPaddedNumber(kName, i, 3);
        if (NiAVObject* pkPick = m_spMoved->FindObjectByName(kName.c_str()))
            m_spGroup->RemoveCollider(pkPick);
    }
    DetachFromLightNode(m_spMoved.get(), true);
    // FinishGrab must run before the mode change. For the owner EDIT_NORMAL releases any held
    // copy, which would lead back here without end if m_spMoved were still set.
    FinishGrab();
    SetHouseEditMode(EDIT_NORMAL);
    return 1;
}

// Selection and hover are cleared first because m_pkSelected is a raw pointer that would outlive
// the piece. Collision and scene node follow while the object still exists, and the map entry goes
// last.
void MiniHouseWorld::RemoveUnplacedPiece(int32_t iHandle)
{
    FurnitureObject* pkObject = m_kFurniture.Find(iHandle);
    if (pkObject == nullptr)
        return;
    if (m_pkSelected == pkObject)
        ClearSelection();
    if (m_usHover == iHandle)
        m_usHover = 0xFFFF;
    RemoveCollision(pkObject);
    DetachFurnitureNode(pkObject);
    m_kFurniture.RemoveNow(iHandle);
}

int32_t MiniHouseWorld::ReleaseGrabbedFurniture()
{
    if (!m_spMoved)
        return 1;
    // Has to happen before the drop: GetGrabbedHandle reads the copy's name and gives -1 once the
    // copy is gone.
    if (m_pkSelected != nullptr && m_pkSelected->GetHandle() == GetGrabbedHandle())
        SelectFurniture(nullptr, 1);
    // Forced and confirmed, so neither a contact nor a blocked placement holds it up and no
    // request is sent.
    const int32_t iResult = DropGrabbedFurniture(true, true);
    RemoveLetGoNewPiece();
    return iResult;
}

void MiniHouseWorld::RemoveLetGoNewPiece()
{
    // A piece made from the inventory that the server has not taken under its handle was only
    // the grab's: once the grab has ended it goes (the server's list of placed pieces, 35/36,
    // brings a placed one back under its own handle).
    if (m_iNewPiece < 0 || m_spMoved)
        return;
    const int32_t iNewPiece = m_iNewPiece;
    m_iNewPiece = -1;
    RemoveUnplacedPiece(iNewPiece);
}

// Common end of a grab. m_spMoved is emptied first, so whatever runs from here on sees no grab in
// progress.
void MiniHouseWorld::FinishGrab()
{
    m_spMoved = nullptr;
    m_fDropDeadline = -1.0f;
    SetCursor(0);
    PostEvent(61);
    PostEvent(62);
    // A variant change left waiting is applied now that the grab is over. It is forgotten only
    // when SetFurnitureVariant returns 1; otherwise it stays for the end of the next grab. 0xFFFF
    // means none is waiting.
    if (m_iPendingHandle != 0xFFFF)
    {
        if (SetFurnitureVariant(m_iPendingVariant, m_iPendingHandle) == 1)
        {
            m_iPendingVariant = 1;
            m_iPendingHandle = 0xFFFF;
        }
    }
}

// Pointer picking and click classification: what lies under the camera's ray through the
// pointer, a character, an item on the ground, mini-house furniture, the newbie tooltip object
// or the ground, with a tolerance of 40 units in favour of the smaller things.
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldMapNodes.h"
#include "client/world/map/WorldPickHooks.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstring>

namespace worldclick
{
// Classifies what a pointer ray meets by picking several node trees in turn and comparing the
// nearest distances. ClassifyPick and ClassifyClick test the kinds in a fixed order, so an item or
// a piece of furniture can win over something slightly nearer. Every tree goes through the one
// shared m_spScenePick, so a hit has to be copied out before the next pick replaces it. Answers
// from the game come through the hooks, each tested for being set before it is called. A click on
// the ground continues into ClassifyMiniHouseClick, which can also change the house's hover,
// selection or grabbed piece.
constexpr float kFarDistance = 3.4028235e38f;
// Only a starting value in PickCharacter, where it is not read until a real hit has replaced it.
constexpr float kNoCharacterDistance = 1e13f;
constexpr char kCharacterNodeName[] = "_CharKolta_";
constexpr uint16_t kNoFurnitureRecord = 0xFFFF;
// The piece whose click asks the refuse question instead of selecting it.
constexpr int32_t kRefusePiece = 60000;

// The first node above the object (from its parent) with the name; null for none.
const NiAVObject* OwnerNode(const NiAVObject* pkObject, const char* pcName)
{
    // An empty name is refused because it would match any ancestor whose name is empty.
    if (pkObject == nullptr || pcName == nullptr || pcName[0] == '\0')
        return nullptr;
    for (const NiAVObject* pkNode = pkObject->GetParent(); pkNode != nullptr; pkNode = pkNode->GetParent())
        if (pkNode->GetName() != nullptr && std::strcmp(pkNode->GetName(), pcName) == 0)
            return pkNode;
    return nullptr;
}

// Picks along the ray in the tree by collision bounding volumes; the results stay in the pick.
bool PickTree(ScenePick& rkPick, NiAVObject* pkTree, const NiPoint3& kOrigin, const NiPoint3& kDirection)
{
    if (pkTree == nullptr)
    {
        // Cleared so that a caller reading the results does not find those of the tree picked
        // before.
        rkPick.ClearResults();
        return false;
    }
    rkPick.SetTarget(pkTree);
    return rkPick.PickRay(kOrigin, kDirection);
}

bool IsPlayer(const Char* pkChar)
{
    const WorldPickHooks& kHooks = GetWorldPickHooks();
    return kHooks.kPlayer && pkChar == kHooks.kPlayer();
}

bool IsDeadMob(const Char* pkChar)
{
    const WorldPickHooks& kHooks = GetWorldPickHooks();
    return kHooks.kIsDeadMob && kHooks.kIsDeadMob(pkChar);
}

// Both bounds are strict. With a tolerance of 40 and a nearest distance of 100, 139 is within and
// 140 is not. The callers pass a minimum that already includes fDistance, so the first comparison
// decides. At kFarDistance the tolerance is lost in float rounding, and two such values do not
// count as within each other.
bool Within(float fDistance, float fNearest)
{
    return fDistance - WorldMap::kPickTolerance < fNearest && fNearest < fDistance + WorldMap::kPickTolerance;
}

bool IsBelow(const NiAVObject* pkObject, const NiAVObject* pkAncestor)
{
    // Without a house root nothing is below it, so PickLayerObject passes over no hit.
    if (pkAncestor == nullptr)
        return false;
    // The walk starts at the object itself, so the ancestor counts as below itself.
    for (const NiAVObject* pkNode = pkObject; pkNode != nullptr; pkNode = pkNode->GetParent())
        if (pkNode == pkAncestor)
            return true;
    return false;
}

// The nearest mini-house object along the ray in the layer, the house's own pieces passed over:
// the house root hangs in the layer so that the world's lights reach the pieces, but a piece is
// the house's click (ClassifyMiniHouseClick), not a mini-house object.
bool PickLayerObject(ScenePick& rkPick, NiNode* pkLayer, const NiAVObject* pkHouseRoot, const NiPoint3& kOrigin,
                     const NiPoint3& kDirection, NiRefPtr<NiAVObject>& rspObject, float& rfDistance)
{
    // On a miss both outputs keep their values; the callers rely on this by presetting the
    // distance to kFarDistance.
    if (!PickTree(rkPick, pkLayer, kOrigin, kDirection))
        return false;
    for (uint32_t i = 0; i < rkPick.GetResultCount(); ++i)
    {
        NiAVObject* pkObject = rkPick.GetResultObject(i);
        if (pkObject == nullptr)
            break;
        if (IsBelow(pkObject, pkHouseRoot))
            continue;
        rspObject = pkObject;
        rfDistance = rkPick.GetResultDistance(i);
        return true;
    }
    return false;
}
}  // namespace worldclick

WorldPickHooks& GetWorldPickHooks()
{
    // One instance, built at the first call and handed out by writable reference: setting a hook
    // on it changes picking everywhere.
    static WorldPickHooks s_kHooks;
    return s_kHooks;
}

Char* GetCharacterOfPick(const NiAVObject* pkObject)
{
    const NiAVObject* pkNode = worldclick::OwnerNode(pkObject, worldclick::kCharacterNodeName);
    const WorldPickHooks& kHooks = GetWorldPickHooks();
    return pkNode != nullptr && kHooks.kCharacterOfNode ? kHooks.kCharacterOfNode(pkNode) : nullptr;
}

GroundItem* GetGroundItemOfPick(const NiAVObject* pkObject)
{
    return GroundItemMgr::Get().FindByNode(worldclick::OwnerNode(pkObject, GroundItemMgr::kNodeName));
}

// Zero means that no furniture node lies above the object or its name hook is unset. 0xFFFF means
// that a furniture node was found but no hook can give its id.
uint16_t GetMiniHouseObjectOfPick(const NiAVObject* pkObject)
{
    const WorldPickHooks& kHooks = GetWorldPickHooks();
    if (!kHooks.kFurnitureNodeName)
        return 0;
    const NiAVObject* pkNode = worldclick::OwnerNode(pkObject, kHooks.kFurnitureNodeName());
    if (pkNode == nullptr)
        return 0;
    return kHooks.kFurnitureIdOfNode ? kHooks.kFurnitureIdOfNode(pkNode) : worldclick::kNoFurnitureRecord;
}

NiNode* WorldMap::GetCharacterGroupRoot() const
{
    return m_spNodes ? m_spNodes->spCharacterGroupRoot.get() : nullptr;
}

NiNode* WorldMap::GetMiniHouseLayer() const
{
    return m_spNodes ? m_spNodes->spMiniHouseLayer.get() : nullptr;
}

// Picks the character layer and then the group root, and returns the nearer of the two first
// acceptable hits. The player is passed over in both, dead mobs only in the layer. rfDistance is
// written only when a character is found, so the caller's preset survives a miss.
bool WorldMap::PickCharacter(const NiPoint3& kOrigin, const NiPoint3& kDirection, Char*& rpkChar, float& rfDistance)
{
    using namespace worldclick;
    rpkChar = nullptr;
    if (!m_spScenePick)
        return false;
    ScenePick& rkPick = *m_spScenePick;
    Char* pkFirst = nullptr;
    float fFirst = kNoCharacterDistance;
    if (PickTree(rkPick, GetCharacterLayer(), kOrigin, kDirection))
    {
        for (uint32_t i = 0; i < rkPick.GetResultCount() && pkFirst == nullptr; ++i)
        {
            Char* pkChar = GetCharacterOfPick(rkPick.GetResultObject(i));
            if (pkChar == nullptr || IsPlayer(pkChar) || IsDeadMob(pkChar))
                continue;
            pkFirst = pkChar;
            fFirst = rkPick.GetResultDistance(i);
        }
    }
    // This pick replaces the layer's results, which is why the first character and its distance
    // were copied out above.
    if (PickTree(rkPick, GetCharacterGroupRoot(), kOrigin, kDirection))
    {
        for (uint32_t i = 0; i < rkPick.GetResultCount(); ++i)
        {
            Char* pkChar = GetCharacterOfPick(rkPick.GetResultObject(i));
            if (pkChar == nullptr || IsPlayer(pkChar))
                continue;
            const float fGroup = rkPick.GetResultDistance(i);
            // On equal distances the group's character wins: 120 against 120 takes the else
            // branch, 119 in the layer against 120 keeps the layer's.
            if (pkFirst != nullptr && fFirst < fGroup)
            {
                rpkChar = pkFirst;
                rfDistance = fFirst;
            }
            else
            {
                rpkChar = pkChar;
                rfDistance = fGroup;
            }
            // The first acceptable group hit settles the result; the lines after the loop serve
            // only the case without one.
            return true;
        }
    }
    rpkChar = pkFirst;
    if (pkFirst != nullptr)
        rfDistance = fFirst;
    return pkFirst != nullptr;
}

NiAVObject* WorldMap::PickFurniture(const NiPoint3& kOrigin, const NiPoint3& kDirection)
{
    const WorldPickHooks& kHooks = GetWorldPickHooks();
    if (!m_spScenePick || !kHooks.kFurnitureRoot)
        return nullptr;
    // The reference keeps the root alive while the pick runs.
    NiRefPtr<NiNode> spRoot(kHooks.kFurnitureRoot());
    if (!worldclick::PickTree(*m_spScenePick, spRoot.get(), kOrigin, kDirection))
        return nullptr;
    return m_spScenePick->GetResultObject(0);
}

// Works without the ground, the tooltip object or the house's edit modes. With a character at 100,
// an item at 130 still wins because 130 - 40 is below 100, while an item at 150 loses to the
// character.
int32_t WorldMap::ClassifyPick(const NiPoint3& kOrigin, const NiPoint3& kDirection, Char*& rpkChar,
                               GroundItem*& rpkItem, int32_t& riFurniture)
{
    using namespace worldclick;
    rpkChar = nullptr;
    rpkItem = nullptr;
    // -1 stands for no furniture hit; after a hit the value comes from GetMiniHouseObjectOfPick
    // and can be 0 or 0xFFFF.
    riFurniture = -1;
    if (!m_spScenePick)
        return PICK_NOTHING;
    float fCharacter = kFarDistance;
    float fItem = kFarDistance;
    float fFurniture = kFarDistance;
    Char* pkChar = nullptr;
    const bool bCharacter = PickCharacter(kOrigin, kDirection, pkChar, fCharacter);
    ScenePick& rkPick = *m_spScenePick;
    // Holds a reference, since the furniture pick below replaces the results that the object came
    // from.
    NiRefPtr<NiAVObject> spItem;
    if (PickTree(rkPick, GetGroundItemLayer(), kOrigin, kDirection))
    {
        spItem = rkPick.GetResultObject(0);
        fItem = rkPick.GetResultDistance(0);
    }
    NiRefPtr<NiAVObject> spFurniture;
    PickLayerObject(rkPick, GetMiniHouseLayer(), m_spMiniHouse->GetHouseRoot(), kOrigin, kDirection, spFurniture,
                    fFurniture);
    const float fNearest = std::min({fItem, fFurniture, fCharacter});
    if (spItem && Within(fItem, fNearest))
    {
        rpkItem = GetGroundItemOfPick(spItem.get());
        return PICK_GROUND_ITEM;
    }
    if (spFurniture && Within(fFurniture, fNearest))
    {
        riFurniture = GetMiniHouseObjectOfPick(spFurniture.get());
        return PICK_FURNITURE;
    }
    // Item and furniture have failed their tolerance test by now, so neither of them was the
    // nearest; the character needs no tolerance of its own here.
    if (bCharacter && fNearest == fCharacter)
    {
        rpkChar = pkChar;
        return PICK_CHARACTER;
    }
    return PICK_NOTHING;
}

// Adds the ground to the comparison, so things well behind it are out of reach. With the ground at
// 500, an item at 530 wins because 490 is below 500, but one at 545 gives 505 and the click goes
// to the ground. The outputs of the kinds not chosen keep their reset values.
int32_t WorldMap::ClassifyClick(const NiPoint3& kOrigin, const NiPoint3& kDirection, Char*& rpkChar,
                                NiPoint3& rkGround, GroundItem*& rpkItem, int32_t& riFurniture)
{
    using namespace worldclick;
    rpkChar = nullptr;
    rpkItem = nullptr;
    riFurniture = -1;
    float fGround = kFarDistance;
    float fCharacter = kFarDistance;
    float fItem = kFarDistance;
    float fFurniture = kFarDistance;
    // Picked ahead of the early returns, so rkGround can hold a point even when the result is
    // PICK_NOTHING.
    const bool bGround = PickGround(kOrigin, kDirection, rkGround, &fGround);
    const WorldPickHooks& kHooks = GetWorldPickHooks();
    if ((kHooks.kFurnitureSelected && kHooks.kFurnitureSelected()) || miniHouseMode == 3)
        return PICK_NOTHING;
    if (!m_spScenePick)
        return PICK_NOTHING;
    Char* pkChar = nullptr;
    const bool bCharacter = PickCharacter(kOrigin, kDirection, pkChar, fCharacter);
    ScenePick& rkPick = *m_spScenePick;
    // The tooltip object wins whatever its distance, since this returns before any distances are
    // compared. Its hook is asked only if the ray hits the layer.
    if (PickTree(rkPick, GetTooltipLayer(), kOrigin, kDirection) && kHooks.kTooltipActive && kHooks.kTooltipActive())
        return PICK_TOOLTIP;
    NiRefPtr<NiAVObject> spItem;
    if (PickTree(rkPick, GetGroundItemLayer(), kOrigin, kDirection))
    {
        spItem = rkPick.GetResultObject(0);
        fItem = rkPick.GetResultDistance(0);
    }
    NiRefPtr<NiAVObject> spFurniture;
    PickLayerObject(rkPick, GetMiniHouseLayer(), m_spMiniHouse->GetHouseRoot(), kOrigin, kDirection, spFurniture,
                    fFurniture);
    const float fNearest = std::min({fGround, fCharacter, fFurniture, fItem});
    if (spItem && Within(fItem, fNearest))
    {
        rpkItem = GetGroundItemOfPick(spItem.get());
        return PICK_GROUND_ITEM;
    }
    if (spFurniture && Within(fFurniture, fNearest))
    {
        riFurniture = GetMiniHouseObjectOfPick(spFurniture.get());
        return PICK_FURNITURE;
    }
    // Unlike in ClassifyPick the tolerance matters here, because the ground may be the nearest: a
    // character at 520 still wins over ground at 500.
    if (bCharacter && Within(fCharacter, fNearest))
    {
        rpkChar = pkChar;
        return PICK_CHARACTER;
    }
    if (bGround && fNearest == fGround)
    {
        // A copy, because the house classification picks the ground again into the point it is
        // given.
        NiPoint3 kPoint = rkGround;
        // Passing true for bClick keeps this call from selecting or grabbing a piece; in repair
        // mode it can still change the hover.
        const int32_t iHouse =
            ClassifyMiniHouseClick(m_spMiniHouse->GetHouseEditMode(), kOrigin, kDirection, kPoint, true);
        // Outside the edit modes the house answers PICK_NOTHING, and the click is then a plain
        // ground click.
        return iHouse != PICK_NOTHING ? iHouse : PICK_GROUND;
    }
    return PICK_NOTHING;
}

// Sorts the pick by edit mode. With bClick set it selects and grabs nothing; without it, as
// ClassifyMiniHouseDrag calls it, normal mode selects the piece and the remaining modes let the
// owner grab it.
int32_t WorldMap::ClassifyMiniHouseClick(int32_t iMode, const NiPoint3& kOrigin, const NiPoint3& kDirection,
                                         NiPoint3& rkPoint, bool bClick)
{
    // Done before the mode is looked at, so rkPoint is refreshed even when no editing is going on.
    PickGround(kOrigin, kDirection, rkPoint, nullptr);
    if (iMode == MiniHouseWorld::EDIT_NONE)
        return PICK_NOTHING;
    MiniHouseWorld& rkHouse = *m_spMiniHouse;
    NiAVObject* pkObject = PickFurniture(kOrigin, kDirection);
    if (pkObject == nullptr)
    {
        // Only repair mode reports a miss as a result of its own, and it replaces the hovered
        // handle with 0xFFFF.
        if (iMode != MiniHouseWorld::EDIT_REPAIR)
            return PICK_NOTHING;
        rkHouse.SetFurnitureHover(0xFFFF);
        return PICK_HOUSE_NO_PIECE;
    }
    FurnitureObject* pkPiece = rkHouse.FindFurnitureByPickedNode(pkObject);
    if (iMode == MiniHouseWorld::EDIT_NORMAL)
    {
        if (bClick)
            return PICK_HOUSE_NORMAL_PIECE;
        // Tested before the selection, so this piece is reported without ever being selected here.
        if (pkPiece != nullptr && pkPiece->GetHandle() == worldclick::kRefusePiece)
            return PICK_HOUSE_REFUSE_PIECE;
        if (pkPiece != nullptr)
            rkHouse.SelectFurniture(pkPiece, 1);
        return PICK_HOUSE_NORMAL_PIECE;
    }
    if (iMode == MiniHouseWorld::EDIT_REPAIR)
    {
        const WorldPickHooks& kHooks = GetWorldPickHooks();
        const bool bWindowShown = kHooks.kRepairWindowVisible && kHooks.kRepairWindowVisible();
        // While the repair window is shown the hover stays on the piece it had; the result is the
        // same either way.
        if (pkPiece != nullptr && !bWindowShown)
        {
            os::OutputDebugStringA("\xB0\xA1\xB1\xB8 \xB9\xBA\xB0\xA1 \xC1\xF7\xBE\xFA\xB4\xD9!\n");
            rkHouse.SetFurnitureHover(static_cast<uint16_t>(pkPiece->GetHandle()));
        }
        return PICK_HOUSE_PIECE;
    }
    // Reached in the modes other than none, normal and repair. The result does not tell whether a
    // grab took place.
    if (!bClick && rkHouse.IsOwner())
        rkHouse.GrabFurniture(pkObject, MiniHouseWorld::EDIT_MOVE, false);
    return PICK_HOUSE_PIECE;
}

int32_t WorldMap::ClassifyMiniHouseDrag(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiPoint3& rkPoint,
                                        float& rfDistance)
{
    rfDistance = 0.0f;
    MiniHouseWorld& rkHouse = *m_spMiniHouse;
    const int32_t iMode = rkHouse.GetHouseEditMode();
    // A piece in hand is dropped before any picking, so on this path rkPoint is left alone and
    // rfDistance stays 0. Only a return of 1 counts as dropped; otherwise the piece is reported as
    // still being handled.
    if (iMode == MiniHouseWorld::EDIT_MOVE && rkHouse.GetMovedNode() != nullptr)
        return rkHouse.DropGrabbedFurniture(false, false) == 1 ? PICK_HOUSE_DROPPED : PICK_HOUSE_PIECE;
    // Picked here for the distance, which ClassifyMiniHouseClick does not ask for when it picks
    // the ground again.
    PickGround(kOrigin, kDirection, rkPoint, &rfDistance);
    return ClassifyMiniHouseClick(iMode, kOrigin, kDirection, rkPoint, false);
}

int32_t WorldMap::ClassifyClickOuter(const NiPoint3& kOrigin, const NiPoint3& kDirection, Char*& rpkChar,
                                     NiPoint3& rkGround, GroundItem*& rpkItem, int32_t& riFurniture)
{
    // Arguments and result pass straight through, so the output rules of ClassifyClick hold for
    // callers of this one too.
    return ClassifyClick(kOrigin, kDirection, rpkChar, rkGround, rpkItem, riFurniture);
}

// The name plates of items lying on the ground and of mini-house furniture objects (the world's
// furniture map): who gets one, what it says, in which colour and where it sits.
#include "client/app/options/OptionFiles.h"
#include "client/app/options/SystemOptions.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/screen/NiScreenElements.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// A ground item's plate stands this far above the item's node; a furniture object's plate this
// far above the object when its model has no "Name" node.
constexpr float kObjectPlateItemRaise = 12.0f;
constexpr float kObjectPlateFurnitureRaise = 56.0f;
// The plate's corner from the projected point.
constexpr float kObjectPlateOffsetX = 139.0f;
constexpr float kObjectPlateOffsetY = 22.0f;

uint16_t ObjectPlateHoveredItem()
{
    const auto& kHook = OverheadText::GetHooks().kHoveredGroundItem;
    return kHook ? kHook() : GroundItemMgr::kNoHandle;
}

// A mini-house furniture object as its plate sees it: its owner's name and its label, the world
// translation of its root and that of its model's node "Name" when it has one.
struct PlateFurniture
{
    std::string kName;
    std::string kText;
    NiPoint3 kWorld;
    bool bHasNamePoint = false;
    NiPoint3 kNamePoint;
};

// The object of the handle in the world's furniture map (false: none, or without a scene root).
bool ObjectPlateFindFurniture(uint16_t usHandle, PlateFurniture& rkObject)
{
    const FurnitureObject* pkObject = WorldMap::Get().GetMiniHouse().GetFurniture().Find(usHandle);
    NiAVObject* pkRoot = pkObject != nullptr ? pkObject->GetRootNode() : nullptr;
    if (pkRoot == nullptr)
        return false;
    rkObject.kName = pkObject->GetOwnerName();
    rkObject.kText = pkObject->GetLabel();
    rkObject.kWorld = pkRoot->GetWorldTranslate();
    const NiAVObject* pkName = pkRoot->FindObjectByName("Name");
    rkObject.bHasNamePoint = pkName != nullptr;
    if (pkName != nullptr)
        rkObject.kNamePoint = pkName->GetWorldTranslate();
    return true;
}

// The item's name, empty without an ItemInfo row.
std::string ObjectPlateItemName(const GroundItem& kItem)
{
    const char* pcName = kItem.GetName();
    return pcName != nullptr ? std::string(pcName) : std::string();
}

// "[name] text", the name cut at 16 bytes or its first zero.
std::string ObjectPlateFurnitureText(const PlateFurniture& kObject)
{
    const size_t uiNameBytes =
        strnlen(kObject.kName.c_str(), std::min(kObject.kName.size(), OverheadText::kFurnitureNameBytes));
    return "[" + kObject.kName.substr(0, uiNameBytes) + "] " + kObject.kText;
}
}  // namespace

uint32_t OverheadText::ItemPlateColour(uint16_t usItemId)
{
    ItemInfoColumns kRow;
    if (ItemInfoColumns::Find(usItemId, kRow) && kRow.uiUseKind == 0)
        return kEquipmentItemColour;
    return kOtherItemColour;
}

NamePlate* OverheadText::AddItemPlate(uint16_t usHandle, const char* pcText)
{
    if (NamePlate* pkPlate = FindNamePlateOfKind(usHandle, 1))
        return pkPlate;
    const GroundItem* pkItem = GroundItemMgr::Get().FindByHandle(usHandle);
    if (pkItem == nullptr || !pkItem->spNode)
        return nullptr;
    const NiPoint3 kAt = pkItem->spNode->GetTranslate();
    if (DistanceFromCamera(kAt, m_pkLastCamera) > kMaxDistance)
        return nullptr;
    const int32_t iCell = TakePlateCell(kAt);
    if (iCell < 0)
        return nullptr;
    NamePlate* pkPlate = CreateElement(m_kPlates, iCell, usHandle);
    if (pkPlate == nullptr)
        return nullptr;
    const std::string kName = ObjectPlateItemName(*pkItem);
    pkPlate->m_iKind = 1;
    pkPlate->m_uiColor = kItemPlateCreationColour;
    pkPlate->m_kHoverText = kName;
    SetPlateText(*pkPlate, pcText != nullptr ? std::string(pcText) : kName);
    return pkPlate;
}

NamePlate* OverheadText::AddFurniturePlate(uint16_t usHandle)
{
    if (NamePlate* pkPlate = FindNamePlateOfKind(usHandle, 2))
        return pkPlate;
    PlateFurniture kObject;
    if (!ObjectPlateFindFurniture(usHandle, kObject))
        return nullptr;
    if (DistanceFromCamera(kObject.kWorld, m_pkLastCamera) > kMaxDistance)
        return nullptr;
    const int32_t iCell = TakePlateCell(kObject.kWorld);
    if (iCell < 0)
        return nullptr;
    NamePlate* pkPlate = CreateElement(m_kPlates, iCell, usHandle);
    if (pkPlate == nullptr)
        return nullptr;
    const std::string kText = ObjectPlateFurnitureText(kObject);
    pkPlate->m_iKind = 2;
    pkPlate->m_uiColor = kFurnitureColour;
    pkPlate->m_kHoverText = kText;
    SetPlateText(*pkPlate, kText);
    return pkPlate;
}

void OverheadText::SetFurniturePlateText(uint16_t usHandle, const char* pcText)
{
    if (NamePlate* pkPlate = FindNamePlateOfKind(usHandle, 2))
        SetPlateText(*pkPlate, pcText != nullptr ? std::string(pcText) : std::string());
}

void OverheadText::GatherItemPlates(const NiCamera* pkCamera)
{
    const bool bOption = GetSystemOptions().ucItName != 0;
    const uint16_t usHovered = ObjectPlateHoveredItem();
    for (const auto& spItem : GroundItemMgr::Get().GetItems())
    {
        if (!spItem->spNode)
            continue;
        NamePlate* pkPlate = FindNamePlateOfKind(spItem->usHandle, 1);
        const bool bNear = DistanceFromCamera(spItem->spNode->GetTranslate(), pkCamera) <= kMaxDistance;
        const bool bWanted = bOption || spItem->usHandle == usHovered;
        if (pkPlate == nullptr && bNear && bWanted)
        {
            if (NamePlate* pkNew = AddItemPlate(spItem->usHandle, ObjectPlateItemName(*spItem).c_str()))
                pkNew->m_bKeep = true;
        }
        else if (pkPlate != nullptr && !(bNear && bWanted))
            pkPlate->m_bKeep = false;
    }
}

void OverheadText::GatherFurniturePlates(const NiCamera* pkCamera)
{
    std::vector<uint16_t> kObjects;
    for (const auto& kEntry : WorldMap::Get().GetMiniHouse().GetFurniture().GetObjects())
        kObjects.push_back(static_cast<uint16_t>(kEntry.first));
    for (uint16_t usHandle : kObjects)
    {
        PlateFurniture kObject;
        if (!ObjectPlateFindFurniture(usHandle, kObject))
            continue;
        NamePlate* pkPlate = FindNamePlateOfKind(usHandle, 2);
        const bool bNear = DistanceFromCamera(kObject.kWorld, pkCamera) <= kMaxDistance;
        if (pkPlate == nullptr && bNear)
        {
            if (NamePlate* pkNew = AddFurniturePlate(usHandle))
                pkNew->m_bKeep = true;
        }
        else if (pkPlate != nullptr && !bNear)
            pkPlate->m_bKeep = false;
    }
}

void OverheadText::PlateUpdateItem(NamePlate& rkPlate, float fTime, const NiCamera* pkCamera)
{
    const GroundItem* pkItem = GroundItemMgr::Get().FindByHandle(rkPlate.m_usKey);
    if (pkItem == nullptr || !pkItem->spNode)
    {
        rkPlate.m_bKeep = false;
        return;
    }
    const NiPoint3 kAt = pkItem->spNode->GetTranslate();
    rkPlate.m_uiColor = ItemPlateColour(pkItem->usItemId);
    rkPlate.m_iTitleLen = 0;
    const std::string kName = ObjectPlateItemName(*pkItem);
    SetPlateText(rkPlate, kName);
    rkPlate.m_kHoverText = kName;
    // Out of range: the plate goes (PlaceElement clears its keep flag); a failed projection
    // hides it.
    if (!PlaceElementAt(rkPlate, rkPlate.m_spQuad.get(), kAt, NiPoint3(kAt.x, kAt.y, kAt.z + kObjectPlateItemRaise),
                        kObjectPlateOffsetX, kObjectPlateOffsetY, pkCamera))
        return;
    HoverTestPlate(rkPlate, m_pkHoveredPlate);
    rkPlate.m_spQuad->Update(fTime, true);
}

void OverheadText::PlateUpdateFurniture(NamePlate& rkPlate, float fTime, const NiCamera* pkCamera)
{
    PlateFurniture kObject;
    if (!ObjectPlateFindFurniture(rkPlate.m_usKey, kObject))
    {
        rkPlate.m_bKeep = false;
        return;
    }
    // The plate keeps the text it was given (at creation, or by the furniture's text message).
    rkPlate.m_uiColor = kFurnitureColour;
    const NiPoint3 kProjected = kObject.bHasNamePoint
                                    ? kObject.kNamePoint
                                    : NiPoint3(kObject.kWorld.x, kObject.kWorld.y,
                                               kObject.kWorld.z + kObjectPlateFurnitureRaise);
    if (!PlaceElementAt(rkPlate, rkPlate.m_spQuad.get(), kObject.kWorld, kProjected, kObjectPlateOffsetX,
                        kObjectPlateOffsetY, pkCamera))
        return;
    HoverTestPlate(rkPlate, m_pkHoveredFurniturePlate);
    rkPlate.m_spQuad->Update(fTime, true);
}

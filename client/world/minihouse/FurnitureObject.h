#pragma once
// A piece of furniture placed in a mini-house: clones of its item's cached model (the base model
// in slot 1 and the alternates "_02" and "_03" in slots 2 and 3, chosen by the variant the server
// sends), the seats taken on it and the animation chain of an actor model. FurnitureMap keys the
// pieces of the house by the 16-bit furniture handle the server assigns. Also the durability of a
// furniture item (its expiry date against the lifetime of its MiniHouseEndure row).
// Main thread only.
#include "client/world/minihouse/ResNIFElement.h"

#include <cstdint>
#include <cstddef>
#include <ctime>
#include <map>
#include <memory>
#include <span>
#include <string>

class NiAVObject;
class NiNode;
struct NiPoint3;

class FurnitureObject
{
public:
    static constexpr const char* kRootPrefix = "Rooot";
    static constexpr int32_t kSlotCount = 6;

    FurnitureObject() = default;
    virtual ~FurnitureObject();
    FurnitureObject(const FurnitureObject&) = delete;
    FurnitureObject& operator=(const FurnitureObject&) = delete;

    // The animation step: for an actor the chain's answer (10002 when a removal ended, else 1),
    // 0 for a plain model.
    virtual int32_t UpdateAnimation(float fTime);

    // 1; 3 when the base clone failed, 4 for a null resource.
    int32_t Init(int32_t iHandle, const ResModelElement* pkResource, uint32_t uiPlacementBytes, const std::string& kName,
                 int32_t iOwnerValue);
    bool AddModel(int32_t iSlot, std::unique_ptr<ResNIFElement> spModel);
    // 1 when the variant's slot holds a model (the new model takes the old one's place and turn).
    int32_t SetVariant(int32_t iVariant);
    static int32_t VariantToSlot(int32_t iVariant);
    // 1 when the current model is an actor and the row was set.
    int32_t PlayAnimation(int16_t sRowId, int16_t sPendingRowId);
    bool HasRemovalAnimation() const;
    bool HasPlacementAnimation() const;

    bool IsSeatFree(uint8_t ucActPos) const;
    uint16_t GetSeatOccupant(uint8_t ucActPos) const;
    void SetSeat(uint8_t ucActPos, uint16_t usCharHandle);
    void RemoveSeatOf(uint16_t usCharHandle);
    void ClearSeats() { m_kSeats.clear(); }
    const std::map<uint8_t, uint16_t>& GetSeats() const { return m_kSeats; }

    NiAVObject* GetRootNode() const;
    ResNIFElement* GetCurrent() const { return m_pkCurrent; }
    ResNIFElement* GetModel(int32_t iSlot) const;
    int32_t GetHandle() const { return m_iHandle; }
    uint16_t GetItemId() const { return static_cast<uint16_t>(m_uiItemId); }
    const std::string& GetName() const { return m_kName; }
    // What the piece's name plate shows: its owner's name (at most 16 bytes) and its text, the
    // label the server gave it (at most 20 bytes). Both are cut at their first zero byte.
    static constexpr size_t kOwnerNameBytes = 16;
    static constexpr size_t kLabelBytes = 20;
    void SetOwnerName(const char* pcName);
    void SetLabel(const char* pcLabel);
    const std::string& GetOwnerName() const { return m_kOwnerName; }
    const std::string& GetLabel() const { return m_kLabel; }
    int32_t GetVariant() const { return m_iVariant; }
    uint8_t GetWallFlag() const { return static_cast<uint8_t>(m_usWallFloor & 0xFF); }
    uint8_t GetFloorFlag() const { return static_cast<uint8_t>(m_usWallFloor >> 8); }
    uint8_t GetRoofFlag() const { return m_ucRoof; }
    int32_t GetRowId() const { return m_iRowId; }
    FurnitureAniState& GetAnimation() { return m_kAnimation; }

private:
    int32_t m_iHandle = -1;
    uint32_t m_uiItemId = 0;
    int32_t m_iOwnerValue = -1;
    std::string m_kName = kRootPrefix;
    int32_t m_iVariant = 0;
    std::map<int32_t, std::unique_ptr<ResNIFElement>> m_kModels;
    ResNIFElement* m_pkCurrent = nullptr;
    uint16_t m_usWallFloor = 0xFFFF;
    uint8_t m_ucRoof = 0xFF;
    FurnitureAniState m_kAnimation;
    int32_t m_iRowId = -1;
    std::map<uint8_t, uint16_t> m_kSeats;
    std::string m_kOwnerName;
    std::string m_kLabel;
};

class FurnitureMap
{
public:
    FurnitureObject* Find(int32_t iHandle) const;
    // 1 made or already present, 0 an actor without ItemInfo row, 2 an alternate failed to load,
    // 5 insertion refused.
    int32_t Create(int32_t iHandle, const ResModelElement* pkResource, uint32_t uiPlacementBytes, const char* pcPrefix);
    int32_t FindHandleByRootName(const NiAVObject* pkNode) const;
    static NiAVObject* FindRootOfPicked(NiAVObject* pkNode);
    FurnitureObject* FindByPickedNode(NiAVObject* pkNode) const;
    // 1; 2 without a root; 8 not found.
    int32_t SetPosition(int32_t iHandle, const NiPoint3& kPosition);
    int32_t SetRotation(int32_t iHandle, float fAngle);
    // 1 deleted now, 14 its removal animation started, 8 not found.
    int32_t Remove(int32_t iHandle);
    int32_t RemoveNow(int32_t iHandle);
    // The current root under the node (its placement animation first): 1 when the node gained
    // one child; 8 not found or null node, 2 without a root.
    int32_t Attach(int32_t iHandle, NiNode* pkNode);
    FurnitureObject* FindBySeatedChar(uint16_t usCharHandle) const;
    bool AnyRemovalFinished(float fTime);
    FurnitureObject* FindFinishedRemoval() const;
    bool Clear();
    size_t GetCount() const { return m_kObjects.size(); }
    const std::map<int32_t, std::unique_ptr<FurnitureObject>>& GetObjects() const { return m_kObjects; }

private:
    std::map<int32_t, std::unique_ptr<FurnitureObject>> m_kObjects;
};

// Whole hours until the item record's expiry date (byte 25): 100000 never expires, 200000 no
// date, 0 passed, unconvertible or a record too short.
int32_t GetItemRemainingHours(std::span<const uint8_t> kItemRecord, std::time_t tNow);
// Remaining hours over the lifetime of the item's MiniHouseEndure row, in whole percent; 100 for
// a never-expiring item, 0 without rows or hours.
int32_t GetFurnitureEndurancePercent(std::span<const uint8_t> kItemRecord, std::time_t tNow);

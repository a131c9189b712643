#pragma once
// ScreenDropTarget: an invisible window as large as the screen behind every game window; an item
// dragged from an inventory and released over the open world lands on it and becomes an
// ItemDropRequest, which asks the in-game state (UI event 22 through its sink) to send the drop
// to the server (department 12, command 7) and, when the server confirms (command 8, result 769),
// tells the quest counts the new number of that item in the bag. Main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/ui/window/PgWin.h"

#include <array>
#include <cstdint>
#include <functional>

class ByteReader;

// The drag payload of an item dragged from an inventory window.
struct ItemDragPayload
{
    uint32_t m_uiSourceKind = 0;
    uint16_t m_usSourceSlot = 0;
    bool m_bInUse = false;
    uint32_t m_uiCount = 0;
};

// The record of UI event 22: a request the in-game state sends as it stands.
struct UiSendRequest
{
    uint32_t m_uiDepartment = 0;
    uint32_t m_uiCommand = 0;
    uint32_t m_uiLength = 0;
    const uint8_t* m_pucBytes = nullptr;
};

// What the drop needs of the game: the reading of a drag, sounds, the player's position, the
// inventories, the quest counts and the academy compensation window.
struct ItemDropHooks
{
    // The item payload of a drag: false for a drag that is no slot record of a window (its data is
    // then never read). The drop refuses every drag without this reader.
    std::function<bool(const UiDrag& kDrag, ItemDragPayload& rkPayload)> m_kReadPayload;
    std::function<void(uint32_t uiSound)> m_kPlaySound;
    std::function<void(uint16_t usSlot)> m_kAcademyCompensation;
    std::function<bool(float& rfX, float& rfY)> m_kPlayerPosition;
    // The item in the inventory slot: false when there is none (or without item data); else its
    // item id.
    std::function<bool(uint32_t uiInventory, uint32_t uiSlot, uint16_t& rusItemId)> m_kFindItem;
    std::function<uint32_t(uint16_t usItemId)> m_kCountInBag;
    std::function<void(uint16_t usItemId, uint32_t uiCount)> m_kQuestItemCount;
};
void SetItemDropHooks(ItemDropHooks kHooks);

// A node of the packet-listener tree: made under the tree's root, started by the tree's next
// update pass, offered every zone message, dropped by the tree once finished.
class ItemDropRequest : public PgEventNode
{
public:
    static constexpr int kSendEvent = 22;
    static constexpr uint32_t kDepartment = 12;
    static constexpr uint32_t kDropCommand = 7;
    static constexpr uint32_t kResultCommand = 8;
    static constexpr uint16_t kConfirmed = 769;
    static constexpr uint32_t kRequestLength = 14;

    // The 14 bytes {location u16, count i32, x i32, y i32} are made here, as the request goes out.
    ItemDropRequest(uint16_t usLocation, int32_t iCount, int32_t iX, int32_t iY);

    // A location whose inventory type or slot is not in the table, or an empty slot, finishes the
    // request; otherwise the count is cleared and event 22 {12, 7, 14 bytes} goes out (phase 1).
    void OnStart() override;
    // Department 12, command 8: 769 with the item still there updates the quest counts; the
    // request finishes. Answers whether the message was handled.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
    // Event 26 with value 1 finishes the request.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    bool IsFinished() const { return GetState() == kFinished; }
    uint16_t GetLocation() const { return m_usLocation; }
    int32_t GetCount() const { return m_iCount; }
    const std::array<uint8_t, kRequestLength>& GetBytes() const { return m_aucBytes; }

    // Inventory type and slot limit (inclusive) of a source kind; false for kinds not in the table.
    static bool InventoryOfSource(uint32_t uiSourceKind, uint32_t& ruiInventory, uint32_t& ruiSlotLimit);
    // Whether the location's inventory type is in the table and its slot within the limit.
    static bool IsKnownLocation(uint16_t usLocation);

private:
    uint16_t m_usLocation;
    int32_t m_iCount;
    int32_t m_iX;
    int32_t m_iY;
    std::array<uint8_t, kRequestLength> m_aucBytes{};
};

class ScreenDropTarget : public PgWin
{
public:
    // No mouse handling of its own.
    void ProcessMouse(bool& rbHovered) override {}
    // Turns an item drag into a drop request under the listener tree's root, owned by the owner's
    // sink (the tree starts it on its next pass).
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    virtual bool Create(uint32_t uiWidth, uint32_t uiHeight, PgEventSink* pkOwner);

    // The last request made.
    ItemDropRequest* GetLastRequest() const { return m_spLast.get(); }

private:
    PgEventSink* m_pkOwner = nullptr;
    NiRefPtr<ItemDropRequest> m_spLast;
};

// The size the in-game state makes it.
constexpr uint32_t kScreenDropTargetWidth = 2048;
constexpr uint32_t kScreenDropTargetHeight = 1536;
ScreenDropTarget* CreateScreenDropTarget(uint32_t uiWidth, uint32_t uiHeight, PgEventSink* pkOwner);
// The create function the in-game state's window set names ("QuickSlotDropTargetWin").
inline ScreenDropTarget* CreateQuickSlotDropTargetWin(uint32_t uiWidth, uint32_t uiHeight, PgEventSink* pkOwner)
{
    return CreateScreenDropTarget(uiWidth, uiHeight, pkOwner);
}

#pragma once
// GroundItemMgr: the items lying on the ground of the zone. Each shows as a clone of the
// ground-item scene "GrdNIFLarge" under a node named "_DropItem_", its geometry carrying the
// item's icon (a cell of the icon atlas, DynaminUV) and, for a large drop, a clone of the
// looping glow. Items come from the server's drop records (or single drops), go when the server
// takes them, when the main character is farther than its view range, and when the map changes.
//
// One global manager (Get). Items own their nodes; a node hangs under the world map's ground-item
// layer while its item lives. Scenes and icons are cached by name until Clear. The main
// character's point and view range come from GroundItemHooks (no hook: Update does nothing).
// Main thread only.
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class DynaminUV;
class NiAVObject;
class NiNode;
class NiTexture;

// The drop record as the server sends it (15 bytes, little-endian).
struct GroundItemRecord
{
    static constexpr size_t kSize = 15;
    static constexpr uint8_t kLargeDropBit = 0x08;

    uint16_t usHandle = 0;
    uint16_t usItemId = 0;
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    uint16_t usDropperHandle = 0;
    uint8_t ucFlags = 0;

    // False (record unchanged) for fewer than 15 bytes.
    static bool Read(std::span<const uint8_t> kBytes, GroundItemRecord& rkRecord);
};

struct GroundItemHooks
{
    // The main character's look-at point; false without a main character.
    std::function<bool(NiPoint3& rkPoint)> kPlayerPoint;
    // The main character's view range.
    std::function<uint32_t()> kViewRange;
};

class GroundItem
{
public:
    uint16_t usItemId = 0;
    uint16_t usHandle = 0;
    bool bLarge = false;
    NiRefPtr<NiNode> spNode;

    // The item's name (ItemInfo row text at byte 34), or null without a row.
    const char* GetName() const;
};

class GroundItemMgr
{
public:
    static constexpr uint16_t kNoHandle = 0xFFFF;
    static constexpr char kNodeName[] = "_DropItem_";
    static constexpr char kSceneName[] = "GrdNIFLarge";

    static GroundItemMgr& Get();
    static GroundItemHooks& GetHooks();

    GroundItemMgr();
    ~GroundItemMgr();
    GroundItemMgr(const GroundItemMgr&) = delete;
    GroundItemMgr& operator=(const GroundItemMgr&) = delete;

    // The item folder (its "GroundItem\" scenes) and the menu folder (its "Icon\" images); both
    // end in a backslash. Init takes the program's resource folders when none were set.
    void SetFolders(const char* pcItemFolder, const char* pcMenuFolder);
    // Makes the icon shader and loads the two large-drop scenes; true when both loaded.
    bool Init();
    // The ground point under the record's (x, y), then AddItem (large = flag bit 3).
    bool AddItemFromPacket(const GroundItemRecord& kRecord);
    // False for handle 0xFFFF, an item without view row or a scene that does not load; an item
    // of the same handle is replaced.
    bool AddItem(uint16_t usHandle, uint16_t usItemId, bool bLarge, const NiPoint3& kPosition, bool bLargeOnce);
    // Detaches and deletes the item; false when there is none.
    bool RemoveByHandle(uint16_t usHandle);
    GroundItem* FindByHandle(uint16_t usHandle) const;
    // The item whose "_DropItem_" node this is.
    GroundItem* FindByNode(const NiAVObject* pkNode) const;
    // Shows items nearer than the view range less 1000, hides the others, and removes those
    // beyond the view range (after the walk over the items).
    void Update();
    // Deletes every item (their nodes are released; the world's layer is emptied by the map).
    void DeleteAll();
    // DeleteAll, empties the caches, releases the large-drop scenes and the shader.
    void Clear();

    size_t GetItemCount() const { return m_kItems.size(); }
    // Every item on the ground, in the order added.
    const std::vector<std::unique_ptr<GroundItem>>& GetItems() const { return m_kItems; }
    DynaminUV* GetIconShader() const;

private:
    NiRefPtr<NiNode> BuildItemNode(const char* pcIconName, bool bLarge, bool bLargeOnce, int32_t iIconCell);
    NiRefPtr<NiNode> CloneCachedScene(const char* pcName);
    NiTexture* CachedIcon(const char* pcName);

    std::vector<std::unique_ptr<GroundItem>> m_kItems;
    std::map<std::string, NiRefPtr<NiNode>> m_kScenes;
    std::map<std::string, NiRefPtr<NiTexture>> m_kIcons;
    NiRefPtr<NiNode> m_spLoopScene;
    NiRefPtr<NiNode> m_spOnceScene;
    NiRefPtr<DynaminUV> m_spIconShader;
    std::string m_kItemFolder;
    std::string m_kMenuFolder;
};


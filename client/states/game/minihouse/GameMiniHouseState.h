#pragma once
// The mini-house state of the game: the furniture placed in the house (by furniture handle, with
// item id, position, rotation, flags, values and label), the visitors, the seats taken, the house
// portal list, the house information (name, owner, greeting, notice, visitor limit, open and notice
// flags), the edit mode and the flags of the house requests. The MH messages fill it; the
// mini-house windows show it; the world's furniture objects follow it (GameMiniHouseWorld.h). Every
// list has a fixed limit, so a server that sends more than a house can hold never grows it without
// bound (an entry beyond the limit is refused).
//
// One process-wide instance; Reset empties it (tests, leaving the game). Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

class Char;

struct FurniturePlacement
{
    uint16_t usHandle = 0;
    uint16_t usItemId = 0;
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iZ = 0;
    float fRotation = 0.0f;
    uint8_t ucState = 0;
    // The furniture's two values (35/63) and its flag value (35/97).
    uint16_t usValueA = 0;
    uint16_t usValueB = 0;
    uint8_t ucFlagValue = 0;
    // The label (20 bytes) and the owner's name (16 bytes), each kept terminated.
    char acLabel[21] = {};
    char acOwner[17] = {};
};

struct HouseVisitor
{
    uint16_t usHandle = 0xFFFF;
    uint8_t ucKind = 0;
};

struct HouseSeat
{
    uint16_t usCharHandle = 0xFFFF;
    uint16_t usActionPosition = 0;
    uint16_t usFurnitureHandle = 0xFFFF;
    // The action (MHEmotion action value) the character performs at the position.
    uint8_t ucAction = 0;
};

struct HousePortal
{
    uint32_t uiValue = 0;
    uint16_t usId = 0;
};

// The house information a house request carries and the information window shows.
struct HouseInfo
{
    static constexpr size_t kNameBytes = 20;
    static constexpr size_t kPasswordBytes = 8;
    static constexpr size_t kGreetingBytes = 99;
    static constexpr size_t kNoticeBytes = 255;
    uint8_t ucMaxVisitors = 0;
    uint8_t ucOpenFlag = 0;
    uint8_t ucValue = 0;
    bool bNoticeFlag = false;
    char acName[kNameBytes + 1] = {};
    char acOwner[17] = {};
    char acPassword[kPasswordBytes + 1] = {};
    char acGreeting[kGreetingBytes + 1] = {};
    char acNotice[kNoticeBytes + 1] = {};
};

class GameMiniHouseState
{
public:
    static constexpr size_t kFurnitureLimit = 512;
    static constexpr size_t kVisitorLimit = 64;
    static constexpr size_t kSeatLimit = 64;
    static constexpr size_t kPortalLimit = 128;
    // Edit modes of the house (0 and 1 normal, 2 edit).
    static constexpr uint8_t kEditModeNormal = 1;
    static constexpr uint8_t kEditModeEdit = 2;

    static GameMiniHouseState& Get();
    void Reset();

    // Adds or replaces the placement of its handle; false when the house holds its limit.
    bool AddFurniture(const FurniturePlacement& kPlacement);
    bool RemoveFurniture(uint16_t usHandle);
    FurniturePlacement* FindFurniture(uint16_t usHandle);
    // The owner's name a piece's plate shows: the piece's own when the server gave one, else the
    // house owner's (the pieces of a house are its owner's; no furniture record carries a name).
    const char* FurnitureOwner(const FurniturePlacement& kPlacement) const;
    const std::vector<FurniturePlacement>& GetFurniture() const { return m_kFurniture; }

    // Adds or replaces a visitor; false at the limit.
    bool AddVisitor(uint16_t usHandle, uint8_t ucKind);
    bool RemoveVisitor(uint16_t usHandle);
    const std::vector<HouseVisitor>& GetVisitors() const { return m_kVisitors; }

    // Adds or replaces the seat of its character; false at the limit.
    bool AddSeat(const HouseSeat& kSeat);
    bool RemoveSeat(uint16_t usCharHandle);
    const HouseSeat* FindSeat(uint16_t usCharHandle) const;
    const std::vector<HouseSeat>& GetSeats() const { return m_kSeats; }

    // Adds the portal of an id not yet listed; an id already listed keeps its entry (and its
    // time). False then and at the limit.
    bool AddPortal(const HousePortal& kPortal);
    bool RemovePortal(uint16_t usId);
    const std::vector<HousePortal>& GetPortals() const { return m_kPortals; }

    // The information of the house the player is in (the information window's).
    HouseInfo kInfo;
    // The information the player entered for a house being made (taken over by 35/4 with 4481).
    HouseInfo kPendingInfo;
    // The settings the settings or entrance window holds (what the settings request compares and
    // sends).
    HouseInfo kSettingsForm;
    // The house chosen in the information window or the guild's house, the furniture item chosen
    // in the edit room (its inventory slot) and the password typed into the password window.
    uint16_t usSelectedHouse = 0;
    uint16_t usSelectedItemSlot = 0;
    char acEntryPassword[HouseInfo::kPasswordBytes + 1] = {};
    // A new house password sent (35/43) and not yet answered: it becomes the house's on success.
    char acPendingPassword[HouseInfo::kPasswordBytes + 1] = {};
    bool bPasswordPending = false;
    // A new greeting (35/72) and open flag (35/67) sent and not yet answered, likewise.
    char acPendingGreeting[HouseInfo::kGreetingBytes + 1] = {};
    bool bGreetingPending = false;
    uint8_t ucPendingOpenFlag = 0;
    bool bOpenFlagPending = false;
    // The room-edit window's owner name.
    char acEditOwner[17] = {};
    uint8_t ucEditMode = 0;
    // Set by a refused house setting (35/35).
    bool bSettingFailed = false;
    // The request for a new house (35/3) waits for its answer (35/4).
    bool bVisitPending = false;
    // The furniture the emotion window shows (0xFFFF: none).
    uint16_t usEmotionFurniture = 0xFFFF;
    // The frame time the visit rule last ran.
    float fVisitTime = 0.0f;

    // The house panel's minimize button window's flag byte (1 while the panel is minimized).
    uint8_t ucMinimizeFlag = 0;
    // The name selected in the information window's visitor list (terminated).
    char acSelectedVisitor[17] = {};
    // The edit room's selected furniture item (24-bit id) and furniture object handle (0xFFFF:
    // none), and the value the last furniture menu was opened with.
    uint32_t uiSelectedEditItem = 0;
    uint16_t usSelectedObject = 0xFFFF;
    uint32_t uiFurnitureMenuValue = 0;
    // The furniture highlight of the house: the highlighted furniture id, the id of its object
    // animation row (key 30000) and the id remembered when a camera drag started (0xFFFF: none).
    uint16_t usHighlight = 0xFFFF;
    uint16_t usHighlightAni = 0xFFFF;
    uint16_t usDragHighlight = 0xFFFF;
    // A furniture piece follows the cursor (placed from the edit room or picked up).
    bool bPlacing = false;
    // The repair-kit window: the kit's inventory slot and its selected furniture (0xFFFF: none).
    uint8_t ucRepairKitSlot = 0;
    uint16_t usRepairKitTarget = 0xFFFF;
    // The inventory cells are locked by the house edit interface.
    bool bInventoryLocked = false;
    // The cursor position where turning the placed furniture with Control began.
    bool bTurning = false;
    int32_t iTurnStartX = 0;
    int32_t iTurnStartY = 0;

private:
    std::vector<FurniturePlacement> m_kFurniture;
    std::vector<HouseVisitor> m_kVisitors;
    std::vector<HouseSeat> m_kSeats;
    std::vector<HousePortal> m_kPortals;
};

// The grab of the world's house tools: the mode (3 moving furniture, 5 acting on a character), the
// grabbed object's handle and position, the house value the world map keeps (positions are taken
// only while it is above 5), the three surface names the world map holds and the grabbed
// furniture's placement flag for each (1: it may stand there).
struct HouseGrab
{
    int32_t iMode = 0;
    uint16_t usHandle = 0xFFFF;
    float afPosition[3] = {0.0f, 0.0f, 0.0f};
    int32_t iHouseValue = 0;
    const char* apcSurfaces[3] = {nullptr, nullptr, nullptr};
    uint8_t aucPlacementFlags[3] = {0, 0, 0};
};

// Whether a new position of the grabbed object is taken: not the object's own position, grab mode
// 3 or 5, the house value above 5, and a surface the grab allows (mode 3: one of the three names
// whose flag is 1; mode 5: only the first name).
bool IsHouseFurnitureMoveAllowed(const HouseGrab& kGrab, const float (&afPoint)[3], const char* pcSurface);

// Whether the player stands in a house as its owner (the world's house role 2, set on entry; the
// world map's mini-house byte is the edit mode and says nothing of the role).
bool IsMiniHouseOwner();

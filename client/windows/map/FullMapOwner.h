#pragma once
// FullMapOwner: what the full map needs of the game beyond the mini map's owner: the map view
// rows (bounds, list order, world-map flag, with the display name and id of the map's MapInfo
// row), the current map's name, the minimap picture of another map, the quest target places of
// the own character's quests and the quest texts written about them, and the world map window.
// The in-game state implements it on the same object it hands to the mini map; the full map finds
// it there. Not owned by the window. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class NiTexture;
class PgWin;
class SlideBarWin;
class SlideListWin;

// One MapViewInfo row joined with its MapInfo row.
struct FullMapViewRow
{
    uint16_t usId = 0;
    char acName[12] = {};
    float fScale = 0.0f;
    int32_t iMinX = 0;
    int32_t iMinY = 0;
    int32_t iMaxX = 0;
    int32_t iMaxY = 0;
    uint8_t ucListOrder = 0;
    bool bWorldMap = false;
    // The MapInfo row of the same name: without one the map is neither shown nor listed.
    bool bHasMapInfo = false;
    uint16_t usMapId = 0;
    std::string kTitle;
};

// One quest and one target place of it.
struct QuestTargetPlace
{
    static constexpr size_t kEntries = 5;
    uint16_t usQuestId = 0;
    uint8_t ucAlwaysListed = 0;
    struct Target
    {
        uint16_t usId = 0;
        uint16_t usCount = 0;  // 0 ends the list
    } akTargets[kEntries];
    struct Item
    {
        uint32_t uiItemId = 0;  // 0 ends the list
        uint32_t uiTargetId = 0;
    } akItems[kEntries];
    uint16_t usMobId = 0;  // the place's target
    char acMap[12] = {};
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    uint32_t uiSide = 0;
};

class FullMapOwner
{
public:
    virtual ~FullMapOwner() = default;

    // The map view rows in table order.
    virtual std::vector<FullMapViewRow> GetMapViewRows() = 0;
    // The current map's 12-byte name; false without a map.
    virtual bool GetCurrentMapName(char (&racName)[12]) = 0;
    // Loads the other map's picture into the world map's minimap texture: true when it is another
    // map and was loaded; its texture is then GetOtherMapTexture.
    virtual bool LoadOtherMapTexture(const char* pcName12) = 0;
    virtual NiTexture* GetOtherMapTexture() = 0;
    // The MobViewInfo name of the character of the handle; false without one.
    virtual bool GetViewName(uint16_t usHandle, std::string& rkName) = 0;

    // ---- Quests ---------------------------------------------------------------------------------
    virtual std::vector<QuestTargetPlace> GetQuestTargetPlaces() = 0;
    // Whether the quest text builder exists (without it nothing is listed or marked).
    virtual bool HasQuestTexts() = 0;
    virtual uint32_t GetQuestState(uint16_t usQuestId) = 0;
    virtual bool IsQuestOpen(uint16_t usQuestId) = 0;
    virtual std::string GetQuestName(uint16_t usQuestId) = 0;
    // The MobInfo name of the mob; false without a row.
    virtual bool GetMobName(uint16_t usMobId, std::string& rkName) = 0;
    virtual std::string BuildMobLine(const QuestTargetPlace& kPlace, size_t uiTarget) = 0;
    virtual std::string BuildItemLine(const QuestTargetPlace& kPlace, size_t uiItem) = 0;
    virtual std::string BuildLevelLine(const QuestTargetPlace& kPlace) = 0;
    virtual std::string BuildExtraLine(const QuestTargetPlace& kPlace) = 0;
    virtual std::string BuildTargetText(uint16_t usQuestId, uint16_t usTargetId) = 0;
    virtual bool IsTargetPending(uint16_t usQuestId, uint16_t usTargetId) = 0;

    // The world map window (made by its own subsystem), or null.
    virtual PgWin* CreateWorldMapWin() = 0;
    // The mouse wheel over the list, in the front window, steps its slide bar (the game's rule).
    virtual void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) = 0;
};

#pragma once
// FullMapWin: the large map window: a 512 x 512 picture of a whole zone map with markers for the
// player (blinking), NPCs by their role, party members, a kingdom-quest boss and guild-tournament
// positions; a grid overlay, a legend panel, the list of all maps (another one can be shown), and
// the quest guide: the quests whose targets lie on the shown map, numbered balls at their target
// places and an area picture sized to each place; the journal's locate button points it at a
// quest's next pending target (ShowQuestTarget). The mini map makes it at its build through the
// full-map factory (installed at start-up), keeps it and passes every icon change on to it.
// Main thread only.
#include "client/app/helpers/IntervalTimer.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/map/FullMapLink.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <initializer_list>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class FullMapOwner;
class MapIcon;
class MapPictureWin;
class MiniMapOwner;
class NpcMapIcon;
class PartyMapIcon;
class PgWinBut;
class PgWinImage;
class PgWinText;
class PositionMapIcon;
class SlideBarWin;
class SlideListWin;
class QuestAreaIcon;
class QuestBallIcon;
class WinStateImage;
struct QuestTargetPlace;
struct FullMapViewRow;

// One line of the map list or the quest list: its text, colour and value (0: none).
struct FullMapListLine
{
    std::string kText;
    uint8_t aucColor[3] = {255, 255, 255};
    uint32_t uiValue = 0;
};

// The text cut to n bytes with "..." appended; a double-byte character is never split. A text
// shorter than n bytes is copied whole (false).
bool TruncateText(std::string& rkOut, const char* pcText, size_t uiBytes);

class FullMapWin final : public PgWinFrame, public FullMapLink
{
public:
    enum : uintptr_t
    {
        CMD_CLOSE = 1,
        CMD_WORLD_MAP = 2,
        CMD_GRID = 3,
        CMD_LEGEND = 4,
        CMD_QUEST_LIST = 5,
        CMD_MAP_LIST = 6,
        CMD_MAP_ROW = 7,
        CMD_MAP_SCROLL = 8,
        CMD_QUEST_ROW = 9,
        CMD_QUEST_SCROLL = 10,
    };
    static constexpr uint32_t kPictureSize = 512;
    static constexpr uint32_t kGridCount = 22;
    static constexpr uint32_t kLegendCount = 20;
    static constexpr uint32_t kNumberCount = 20;
    static constexpr uint32_t kAreaCount = 200;
    static constexpr uint32_t kQuestTitleBase = 0xFFFF;
    static constexpr float kBlinkPeriod = 0.5f;
    static constexpr uint32_t kAreaTexture = 22;
    static constexpr int32_t kBallNear = 21;
    static constexpr int32_t kMinAreaSize = 40;

    FullMapWin();
    ~FullMapWin() override;

    // Builds from "Game\MinimapFull.nif"; false without a mini map, the scene or its "Frame".
    bool LoadFromScene(MiniMapWin* pkMiniMap, PgEventSink* pkOwner);
    void OnDestroy() override;
    // Opening restarts the blink and closes the map list; no sound.
    void PlayOpenSound() override;
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiCommand, uintptr_t uiArgument) override;

    // ---- FullMapLink ----------------------------------------------------------------------------
    PgWin* GetWindow() override { return this; }
    void SetMapScale(float fScale) override;
    void SetMapBounds(int32_t iMinX, int32_t iMinY, int32_t iMaxX, int32_t iMaxY) override;
    void ShowMap(bool bOtherMap) override;
    void RebuildQuestMarks() override;
    void AddNpcMarkers(std::span<const uint8_t> kSpawnList) override;
    void ClearNpcMarkers() override;
    void AddPartyMarker(const void* pkRecord) override;
    void RemovePartyMarker(const void* pkRecord) override;
    void ClearPartyMarkers() override;
    void AddWorldMarker(uint32_t uiX, uint32_t uiY) override;
    void ClearWorldMarkers() override;
    void AddKingdomQuestBoss(std::span<const uint8_t> kSpawnRecord) override;
    void HideKingdomQuestMarkers(bool bHide) override;
    bool IsKingdomQuestHidden() const { return m_bKingdomQuestHidden; }
    void OpenWorldMap() override;
    void CloseWorldMap() override;
    PgWin* GetWorldMapWin() override { return m_pkWorldMapWin; }

    // ---- Map ------------------------------------------------------------------------------------
    // The marker layer's point of a world point; false (outputs untouched) without a map size.
    bool WorldToPicture(float fWorldX, float fWorldY, float& rfX, float& rfY) const;
    bool IsShowingCurrentMap() const;
    void ToggleGrid();
    void ToggleLegend();
    void ToggleMapList();
    void FillMapList();
    void HighlightShownMap();
    void SelectMapRow(uint32_t uiRow);
    // The slide bar's range becomes the list's row count and its position the first row shown.
    void SyncMapListScroll();
    // The image of an NPC's view kind (any larger kind: the normal NPC's; 22: none).
    WinStateImage* ImageOfViewKind(uint32_t uiKind) const;

    // ---- Quest guide ----------------------------------------------------------------------------
    void FillQuestList();
    void LayoutQuestMarks();
    void ShowQuestList(bool bShow);
    // The numbered balls beside the quest titles of the list's visible rows (title n gets ball n
    // while the map has more than n balls); every other list ball hidden.
    void PlaceListBalls();
    // All list balls and their numbers disabled and hidden.
    void HideListBalls();
    void SelectQuestRow(uint32_t uiRow);
    void SyncQuestListScroll();
    void ShowQuestMarks(uint16_t usQuestId, uint16_t usTargetId);
    // Shows the shown map when a pending target of the quest lies on it, else the map of the last
    // pending target elsewhere (the current map without any), rebuilds the quest guide, opens the
    // window and shows the marks of that target only.
    void ShowQuestOnMap(uint16_t usQuestId);
    // The journal's locate button: the first call for a quest shows it as ShowQuestOnMap does;
    // each further call for the same quest moves on to its next pending target (a target and its
    // map, in target-list order), from the last back to the first.
    void ShowQuestTarget(uint16_t usQuestId);

    // ---- Read-back ------------------------------------------------------------------------------
    MapIcon* GetSelfMarker(uint32_t i) const { return i == 0 ? m_pkSelfA : m_pkSelfB; }
    PgWin* GetMarkerLayer() const { return m_pkMarkerLayer; }
    PgWinBut* GetWorldMapButton() const { return m_pkWorldMapButton; }
    MapPictureWin* GetMapPicture() const { return m_pkMapPicture; }
    const std::vector<NpcMapIcon*>& GetNpcMarkers() const { return m_kNpcMarkers; }
    const std::vector<PartyMapIcon*>& GetPartyMarkers() const { return m_kPartyMarkers; }
    const std::vector<PositionMapIcon*>& GetWorldMarkers() const { return m_kWorldMarkers; }
    const std::vector<QuestBallIcon*>& GetQuestBalls() const { return m_kQuestBalls; }
    const std::vector<PgWinImage*>& GetQuestBallNumbers() const { return m_kQuestBallNumbers; }
    const std::vector<QuestAreaIcon*>& GetQuestAreas() const { return m_kQuestAreas; }
    const std::vector<FullMapListLine>& GetMapList() const { return m_kMapList; }
    const std::vector<FullMapListLine>& GetQuestList() const { return m_kQuestList; }
    SlideListWin* GetMapListBox() const { return m_pkMapListBox; }
    SlideBarWin* GetMapListBar() const { return m_pkMapListBar; }
    SlideListWin* GetQuestListBox() const { return m_pkQuestListBox; }
    SlideBarWin* GetQuestListBar() const { return m_pkQuestListBar; }
    PgWinText* GetLegendText(uint32_t i) const { return i < kLegendCount ? m_apkLegendTexts[i] : nullptr; }
    PgWinImage* GetGridImage(uint32_t i) const { return i < kGridCount ? m_apkGrid[i] : nullptr; }
    // Panel06 (0) and Panel05 (1); the open (0) and close (1) buttons of the legend.
    PgWinImage* GetLegendPanel(uint32_t i) const { return i == 0 ? m_pkLegendPanelA : m_pkLegendPanelB; }
    PgWinBut* GetLegendButton(uint32_t i) const { return i == 0 ? m_pkLegendOpen : m_pkLegendClose; }
    bool IsMapListOpen() const { return m_bMapListOpen; }
    bool IsQuestListOpen() const { return m_bQuestListOpen; }
    bool IsLegendOpen() const { return m_bLegendOpen; }
    bool IsGridShown() const { return m_bGridShown; }
    const char* GetShownMapName() const { return m_acShownMapName; }
    uint16_t GetShownMapId() const { return m_usShownMapId; }
    PgWinText* GetTitle() const { return m_pkTitle; }
    PgWinImage* GetListBall(uint32_t k) const { return k < kNumberCount ? m_apkListBalls[k] : nullptr; }
    PgWinImage* GetListNumber(uint32_t k) const { return k < kNumberCount ? m_apkListNumbers[k] : nullptr; }
    WinStateImage* GetNumberImage(uint32_t k) const { return k < kNumberCount ? m_aspNumberImages[k].get() : nullptr; }

private:
    bool BuildControls(PgEventSink* pkOwner);
    bool HasMapSize() const;
    void DetachSelfMarkers();
    void AttachSelfMarkers();
    NpcMapIcon* MakeNpcMarker(WinStateImage* pkImage, uint16_t usHandle, const std::string& kTooltip);
    bool IsBossUnmarked(uint16_t usMobId);
    bool IsQuestListed(const QuestTargetPlace& kPlace);
    // The quest list's lines (FillQuestList puts them into the list control).
    void FillQuestLines();
    void ClearQuestMarks();
    // Shows the map, rebuilds the guide, opens the window with the target's marks only, and
    // remembers the target as the one shown last.
    void ShowQuestPlace(uint16_t usQuestId, uint16_t usTargetId, const char* pcMap12);
    void SetListVisible(bool bShow, std::initializer_list<PgWin*> kWindows);
    const FullMapViewRow* FindViewRow(const std::vector<FullMapViewRow>& kRows, const char* pcName12) const;

    MiniMapWin* m_pkMiniMap = nullptr;
    MiniMapOwner* m_pkGame = nullptr;
    FullMapOwner* m_pkData = nullptr;
    MapIcon* m_pkSelfA = nullptr;
    MapIcon* m_pkSelfB = nullptr;
    bool m_bKingdomQuestHidden = false;
    std::vector<NpcMapIcon*> m_kNpcMarkers;
    std::vector<PartyMapIcon*> m_kPartyMarkers;
    std::vector<PositionMapIcon*> m_kWorldMarkers;
    PgWinText* m_pkTitle = nullptr;
    NiRefPtr<WinStateImage> m_spPartyImage;
    // The view kinds' pictures, 0 to 23 (22: none).
    std::array<NiRefPtr<WinStateImage>, 24> m_aspKindImages;
    NiRefPtr<WinStateImage> m_aspQuestMarkImages[3];
    NiRefPtr<WinStateImage> m_spSelfImageA;
    NiRefPtr<WinStateImage> m_spSelfImageB;
    NiRefPtr<WinStateImage> m_spRedForceImage;
    NiRefPtr<WinStateImage> m_spBlueForceImage;
    IntervalTimer m_kBlink;
    PgWin* m_pkMarkerLayer = nullptr;
    MapPictureWin* m_pkMapPicture = nullptr;
    PgWin* m_pkWorldMapWin = nullptr;
    PgWinBut* m_pkWorldMapButton = nullptr;
    PgWinImage* m_apkGrid[kGridCount] = {};
    PgWinText* m_apkLegendTexts[kLegendCount] = {};
    PgWinImage* m_pkLegendPanelA = nullptr;
    PgWinImage* m_pkLegendPanelB = nullptr;
    PgWinBut* m_pkLegendOpen = nullptr;
    PgWinBut* m_pkLegendClose = nullptr;
    PgWinBut* m_pkQuestListOpen = nullptr;
    PgWinBut* m_pkQuestListClose = nullptr;
    PgWinImage* m_pkMapListPanelA = nullptr;
    PgWinImage* m_pkMapListPanelB = nullptr;
    SlideListWin* m_pkMapListBox = nullptr;
    SlideBarWin* m_pkMapListBar = nullptr;
    SlideListWin* m_pkQuestListBox = nullptr;
    SlideBarWin* m_pkQuestListBar = nullptr;
    PgWinImage* m_pkQuestPanelA = nullptr;
    PgWinImage* m_pkQuestPanelB = nullptr;
    NiRefPtr<WinStateImage> m_spQuestBallImage;
    std::array<NiRefPtr<WinStateImage>, kNumberCount> m_aspNumberImages;
    std::vector<NiRefPtr<WinStateImage>> m_kAreaImages;
    PgWinImage* m_apkListBalls[kNumberCount] = {};
    PgWinImage* m_apkListNumbers[kNumberCount] = {};
    std::vector<QuestBallIcon*> m_kQuestBalls;
    std::vector<PgWinImage*> m_kQuestBallNumbers;
    std::vector<QuestAreaIcon*> m_kQuestAreas;
    std::vector<FullMapListLine> m_kMapList;
    std::vector<FullMapListLine> m_kQuestList;
    bool m_bMapListOpen = false;
    bool m_bQuestListOpen = false;
    bool m_bLegendOpen = false;
    bool m_bGridShown = false;
    char m_acShownMapName[13] = {};
    std::string m_kShownMapTitle;
    uint16_t m_usShownMapId = 0;
    float m_fScale = 0.0f;
    int32_t m_iMinX = 0;
    int32_t m_iMinY = 0;
    int32_t m_iMaxX = 0;
    int32_t m_iMaxY = 0;
    float m_fPixelsPerUnitX = 0.0f;
    float m_fPixelsPerUnitY = 0.0f;
    // The quest target shown last by the locate button (quest -1: none yet).
    int32_t m_iLocatedQuest = -1;
    uint16_t m_usLocatedTarget = 0xFFFF;
    char m_acLocatedMap[12] = {};
};

// Registered and built (hidden), or null.
FullMapWin* CreateFullMapWin(MiniMapWin* pkMiniMap, PgEventSink* pkOwner);
// The full-map factory the mini map calls (installed at start-up).
FullMapLink* MakeFullMapOfMiniMap(MiniMapWin* pkMiniMap);

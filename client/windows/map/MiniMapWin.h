#pragma once
// MiniMapWin: the round mini map in the top-right corner: a part of the current map's picture
// (a texture window on the scene's "Map_Mask" geometry, cut by its mask) centred on the player,
// north up, with the player's arrow at the centre and icons for NPCs
// (gates with their own picture), party members and guild-tournament position markers, shown
// only inside the view circle; the map's title; zoom buttons; buttons for the full map, the
// kingdom quest window and party matching; and the panel to leave a guild tournament. The
// in-game state makes it with the game windows, sets the map values at every map entry (scale,
// bounds, zoom permission, texture, in that order) and feeds its icons from the spawn, party and
// tournament messages. Every icon change is passed on to the full map it owns (FullMapLink).
// Removed icons are taken out of the icon layer and unregistered. Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class FullMapLink;
class ListRowBut;
class MapIcon;
class TextureWin;
class MessageWin;
class MiniMapOwner;
class NiTexture;
class NpcMapIcon;
class OneShotNifAnim;
class PartyMapIcon;
class PgWinBut;
class PgWinImage;
class PgWinText;
class PositionMapIcon;
class WinStateImage;

class MiniMapWin final : public PgWinFrame
{
public:
    // Commands of the buttons.
    enum : uintptr_t
    {
        CMD_ZOOM_IN = 0,
        CMD_ZOOM_OUT = 1,
        CMD_FULL_MAP = 4,
        CMD_SCHEDULE = 5,
        CMD_PARTY_MATCHING = 6,
        CMD_GUILD_QUIT = 7,
    };
    static constexpr uint32_t kGuildQuitTextKey = 0x9CB0FCF1;
    static constexpr uint32_t kGuildQuitAskKey = 0x2B6E9B93;
    static constexpr uint8_t kGuildQuitDepartment = 29;
    static constexpr uint8_t kGuildQuitCommand = 219;
    static constexpr float kZoomedInFactor = 0.4f;
    static constexpr float kZoomedOutFactor = 0.7f;
    // Bytes of one spawn-list entry (its first 16 bits are the character handle).
    static constexpr size_t kSpawnEntryBytes = 64;

    MiniMapWin();
    ~MiniMapWin() override;

    // Builds the window from "Game\Minimap.nif" (UI texture 4), puts it in the top-right corner of
    // the screen and makes its full map through the installed factory. False when the scene, the
    // texture, the "Frame" node or the view node "Plane01" is missing.
    bool LoadFromScene(PgEventSink* pkOwner, MiniMapOwner* pkGame);
    // Destroys the full map with the window.
    void OnDestroy() override;

    // ---- Map values, at every map entry --------------------------------------------------------
    // A scale that is not a positive number is refused (the old one stays).
    void SetMapScale(float fScale);
    // Bounds with max below min are refused (the old ones stay), so that W and H are never 0.
    void SetMapBounds(int32_t iMinX, int32_t iMinY, int32_t iMaxX, int32_t iMaxY);
    void SetZoomAllowed(bool bAllowed);
    // The map picture; without one the scaled size is 512 x 512. Then the full map shows it.
    void SetMapTexture(NiTexture* pkTexture);

    // ---- Icons ---------------------------------------------------------------------------------
    // The spawn list as received: a count byte, then 64-byte entries whose first 16 bits are a
    // character handle; the count is clamped to the entries the message holds. NPCs with a view
    // row whose kind is not 22 get an icon, once per handle.
    void AddNpcIcons(std::span<const uint8_t> kSpawnList);
    void ClearNpcIcons();
    // The entries of the map being left (its NPC icons and the full map's NPC markers), dropped
    // when the game moves to another map or server.
    void ClearQueue() { ClearNpcIcons(); }
    void AddPartyIcon(const void* pkRecord);
    void RemovePartyIcon(const void* pkRecord);
    void ClearPartyIcons();
    // A tournament marker: red for the second side's guild, blue for the first's, none otherwise.
    void AddMarker(uint32_t uiX, uint32_t uiY);
    void ClearMarkers();
    void AddKingdomQuestBoss(std::span<const uint8_t> kSpawnRecord);
    void HideKingdomQuestMarkers(bool bHide);

    // ---- Other operations ----------------------------------------------------------------------
    void ShowGuildQuitPanel(bool bShow);
    void SetPartyMatchingState(bool bOn);
    void PlayScanAnimation();
    void StopScanAnimation();
    void ZoomIn();
    void ZoomOut();
    // Opens the full map when the map allows it; in every case the full map shows the current map
    // and rebuilds its quest marks.
    void OpenFullMap();
    void ToggleFullMap();
    void ToggleWorldMap();
    PgWin* GetWorldMapWin() const;

    // The window point of a world point: false (outputs untouched) outside the square view; else
    // the point is written and the answer is whether it lies inside the view circle.
    bool WorldToMiniMap(float fWorldX, float fWorldY, float& rfOutX, float& rfOutY) const;
    // The map picture's texture window for the player's place and the zoom.
    void UpdateMapView();

    // Per frame: title, party icons, NPC icons, the player's place and heading, markers, the scan.
    void Update(float fTime) override;
    // The buttons' commands.
    void OnEvent5(uintptr_t uiCommand, uintptr_t uiArgument) override;
    // The guild-quit box's answer (event 26): the first button sends 29/219.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    bool IsZoomedIn() const { return m_ucZoomedIn != 0; }
    float GetMapScale() const { return m_fScale; }
    int32_t GetMinX() const { return m_iMinX; }
    int32_t GetMinY() const { return m_iMinY; }
    int32_t GetMaxX() const { return m_iMaxX; }
    int32_t GetMaxY() const { return m_iMaxY; }
    float GetViewX() const { return m_fViewX; }
    float GetViewY() const { return m_fViewY; }
    float GetViewWidth() const { return m_fViewWidth; }
    float GetViewHeight() const { return m_fViewHeight; }
    float GetScaledTextureWidth() const { return m_fScaledTextureWidth; }
    float GetScaledTextureHeight() const { return m_fScaledTextureHeight; }
    PgWinBut* GetZoomInButton() const { return m_pkZoomIn; }
    PgWinBut* GetZoomOutButton() const { return m_pkZoomOut; }
    ListRowBut* GetPartyMatchingButton() const { return m_pkPartyMatching; }
    TextureWin* GetMapImage() const { return m_pkMapImage; }
    MapIcon* GetPlayerIcon() const { return m_pkPlayerIcon; }
    PgWin* GetIconLayer() const { return m_pkIconLayer; }
    PgWinText* GetTitle() const { return m_pkTitle; }
    PgWinImage* GetGuildQuitPanel() const { return m_pkGuildQuitPanel; }
    PgWinText* GetGuildQuitText() const { return m_pkGuildQuitText; }
    PgWinBut* GetGuildQuitCloseButton() const { return m_pkGuildQuitClose; }
    const std::vector<NpcMapIcon*>& GetNpcIcons() const { return m_kNpcIcons; }
    const std::vector<PartyMapIcon*>& GetPartyIcons() const { return m_kPartyIcons; }
    const std::vector<PositionMapIcon*>& GetMarkers() const { return m_kMarkers; }
    FullMapLink* GetFullMap() const { return m_pkFullMap; }
    PgWinBut* GetFullMapButton() const { return m_pkFullMapButton; }
    PgWinBut* GetScheduleButton() const { return m_pkSchedule; }
    MiniMapOwner* GetGame() const { return m_pkGame; }
    OneShotNifAnim* GetScanAnimation() const { return m_spScan.get(); }
    MessageWin* GetGuildQuitBox() const { return m_pkQuitBox; }

private:
    bool BuildControls(PgEventSink* pkOwner);
    void UpdateZoomButtons();
    void UpdatePlayerPosition();
    void UpdatePlayerHeading();
    // Moves the icon to the point when it lies in the view circle (shown), else hides it.
    void PlaceIcon(PgWin* pkIcon, float fWorldX, float fWorldY) const;
    float ZoomFactor() const { return m_ucZoomedIn != 0 ? kZoomedInFactor : kZoomedOutFactor; }
    bool HasMapSize() const;

    MiniMapOwner* m_pkGame = nullptr;
    PgWin* m_pkIconLayer = nullptr;
    TextureWin* m_pkMapImage = nullptr;
    PgWinBut* m_pkZoomIn = nullptr;
    PgWinBut* m_pkZoomOut = nullptr;
    PgWinBut* m_pkFullMapButton = nullptr;
    PgWinBut* m_pkSchedule = nullptr;
    ListRowBut* m_pkPartyMatching = nullptr;
    PgWinText* m_pkTitle = nullptr;
    uint8_t m_ucZoomedIn = 1;
    float m_fScaledTextureWidth = 512.0f;
    float m_fScaledTextureHeight = 512.0f;
    float m_fViewX = 0.0f;
    float m_fViewY = 0.0f;
    float m_fViewWidth = 0.0f;
    float m_fViewHeight = 0.0f;
    float m_fScale = 0.0f;
    float m_fPlayerWorldX = -1.0f;
    float m_fPlayerWorldY = -1.0f;
    float m_fPlayerX = -0.02f;
    float m_fPlayerY = -0.02f;
    NiRefPtr<WinStateImage> m_spPlayerImage;
    NiRefPtr<WinStateImage> m_spGateImage;
    NiRefPtr<WinStateImage> m_spPartyImage;
    NiRefPtr<WinStateImage> m_spNpcImage;
    MapIcon* m_pkPlayerIcon = nullptr;
    std::vector<NpcMapIcon*> m_kNpcIcons;
    std::vector<PartyMapIcon*> m_kPartyIcons;
    FullMapLink* m_pkFullMap = nullptr;
    int32_t m_iMinX = 0;
    int32_t m_iMinY = 0;
    int32_t m_iMaxX = 0;
    int32_t m_iMaxY = 0;
    PgWinText* m_pkGuildQuitText = nullptr;
    PgWinBut* m_pkGuildQuitClose = nullptr;
    PgWinImage* m_pkGuildQuitPanel = nullptr;
    NiRefPtr<WinStateImage> m_spRedForceImage;
    NiRefPtr<WinStateImage> m_spBlueForceImage;
    std::vector<PositionMapIcon*> m_kMarkers;
    std::unique_ptr<OneShotNifAnim> m_spScan;
    // The guild-quit box last opened; only compared with the sender of an answer (the box
    // destroys itself after answering).
    MessageWin* m_pkQuitBox = nullptr;
};

// Registered and built, or null.
MiniMapWin* CreateMiniMapWin(PgEventSink* pkOwner, MiniMapOwner* pkGame);

#pragma once
// GameMaps: the in-game state's owner of the mini map and the full map: what those windows (and
// the world map window) ask of the game, answered from the main character, the character manager,
// the party, the guild tournament, the world and the quest book. It is the owner those windows ask
// for (MiniMapOwner, FullMapOwner; one of the state's owner parts). Made with the state
// (GameFrameWork) and destroyed with it; it reaches the state's core and the other concerns'
// owners through the state. Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/map/FullMapOwner.h"
#include "client/windows/map/MiniMapOwner.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GameFrameWork;
class NiTexture;
class PgWin;
class SlideBarWin;
class SlideListWin;
struct WindowRequest;

class GameMaps final : public PgOwnerPart, public MiniMapOwner, public FullMapOwner
{
public:
    explicit GameMaps(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameMaps(const GameMaps&) = delete;
    GameMaps& operator=(const GameMaps&) = delete;

    // The mini map set up for the current map: the scale, bounds and zoom flag of its view row,
    // then the world's mini map picture (GameWindowOwners.cpp).
    void SetUpMiniMapForMap();

    // ---- Owner of the mini map and the full map (GameWindowOwners.cpp, GameFullMapQuests.cpp) ----------
    bool FindCharacter(uint16_t usHandle, MapCharacter& rkOut) override;
    bool FindCharacterByName16(const char* pcName16, MapCharacter& rkOut) override;
    bool GetMainCharacter(MapCharacter& rkOut) override;
    // Reads only a record the party still holds (any other pointer answers false).
    bool ReadPartyMember(const void* pkRecord, MapPartyMember& rkOut) override;
    uint32_t GetMainCharGuildId() override;
    bool GetGuildTournamentSides(uint32_t& ruiFirst, uint32_t& ruiSecond) override;
    bool GetGuildTournamentEntryValue(uint8_t& rucValue) override;
    std::string GetCurrentMapTitle() override;
    bool GetCurrentMapView(bool& rbFullMapAllowed, bool& rbWorldMapAllowed) override;
    // The state's kingdom-quest window and window request.
    void OpenKingdomQuestWin() override;
    void SendRequest(const WindowRequest& kRequest) override;
    void TogglePartyMatchingWin() override;
    std::vector<FullMapViewRow> GetMapViewRows() override;
    bool GetCurrentMapName(char (&racName)[12]) override;
    bool LoadOtherMapTexture(const char* pcName12) override;
    NiTexture* GetOtherMapTexture() override;
    bool GetViewName(uint16_t usHandle, std::string& rkName) override;
    std::vector<QuestTargetPlace> GetQuestTargetPlaces() override;
    bool HasQuestTexts() override;
    uint32_t GetQuestState(uint16_t usQuestId) override;
    bool IsQuestOpen(uint16_t usQuestId) override;
    std::string GetQuestName(uint16_t usQuestId) override;
    bool GetMobName(uint16_t usMobId, std::string& rkName) override;
    std::string BuildMobLine(const QuestTargetPlace& kPlace, size_t uiTarget) override;
    std::string BuildItemLine(const QuestTargetPlace& kPlace, size_t uiItem) override;
    std::string BuildLevelLine(const QuestTargetPlace& kPlace) override;
    std::string BuildExtraLine(const QuestTargetPlace& kPlace) override;
    std::string BuildTargetText(uint16_t usQuestId, uint16_t usTargetId) override;
    bool IsTargetPending(uint16_t usQuestId, uint16_t usTargetId) override;
    // The world map window through the window registry, the state its owner (null until its
    // library registers it).
    PgWin* CreateWorldMapWin() override;
    // The state's wheel rule for a list under the cursor.
    void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) override;

private:
    GameFrameWork& m_rkGame;
};

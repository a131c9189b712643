#pragma once
// MiniMapOwner: what the mini map needs of the in-game state: the characters it marks (by handle,
// by 16-byte name, the player's own), the party member records it was given, the guild
// tournament's sides and entry value, the current map's title and view flags, the windows it opens
// and the request it sends. The in-game state implements it and hands itself to
// CreateMiniMapWin; tests give a recording one. Not owned by the window. Main thread only.
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <string>

struct WindowRequest;

// One character as the map windows see it.
struct MapCharacter
{
    bool bShown = false;       // drawn (forced visible, or its scene node not culled)
    float fX = 0.0f;           // the model's world position
    float fY = 0.0f;
    NiPoint3 kDirection;       // the current direction vector
    uint16_t usMobId = 0;
    bool bIsNpc = false;
    bool bIsMob = false;
    bool bHasViewRow = false;  // its MobViewInfo row exists
    uint32_t uiViewKind = 0;   // that row's view kind
    bool bViewKind5 = false;   // an NPC of view kind 5 (a gate)
    std::string kTooltip;      // the text of a view-kind-5 NPC, else its MobInfo name
};

// A party member record as the map windows read it.
struct MapPartyMember
{
    char acName[16] = {};
    float fX = 0.0f;
    float fY = 0.0f;
    bool bPresent = false;
};

class MiniMapOwner
{
public:
    virtual ~MiniMapOwner() = default;

    // The character of the handle; false when there is none.
    virtual bool FindCharacter(uint16_t usHandle, MapCharacter& rkOut) = 0;
    // The character of the 16-byte name; false when there is none.
    virtual bool FindCharacterByName16(const char* pcName16, MapCharacter& rkOut) = 0;
    // The player's own character; false without one.
    virtual bool GetMainCharacter(MapCharacter& rkOut) = 0;
    // The party member record the window was given; false when it is no longer held.
    virtual bool ReadPartyMember(const void* pkRecord, MapPartyMember& rkOut) = 0;
    virtual uint32_t GetMainCharGuildId() = 0;
    // The guild ids of the current tournament match; false when there is none.
    virtual bool GetGuildTournamentSides(uint32_t& ruiFirst, uint32_t& ruiSecond) = 0;
    // The value kept from the server's tournament entry answer; false without tournament
    // information.
    virtual bool GetGuildTournamentEntryValue(uint8_t& rucValue) = 0;
    // The current map's display name (its MapInfo row); empty when the row is missing.
    virtual std::string GetCurrentMapTitle() = 0;
    // The current map's MapViewInfo flags; false when the row is missing.
    virtual bool GetCurrentMapView(bool& rbFullMapAllowed, bool& rbWorldMapAllowed) = 0;
    virtual void OpenKingdomQuestWin() = 0;
    virtual void TogglePartyMatchingWin() = 0;
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
};

#pragma once
// GameLinks: the in-game state's owner of the moves to another map and to another zone server:
// their messages, the link records handed to the link state (which runs above the in-game state
// and checks them) and the windows of the old map or server reset. Made with the state
// (GameFrameWork) and destroyed with it; it reaches the state's core and the other concerns'
// owners through the state. Main thread only.
#include <cstdint>

class ByteReader;
class GameFrameWork;

class GameLinks final
{
public:
    explicit GameLinks(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameLinks(const GameLinks&) = delete;
    GameLinks& operator=(const GameLinks&) = delete;

    // (4, 79) and (6, 9): the map-change record; the link state runs above this one.
    int On_NC_ZONE_LINKTO_CMD(ByteReader& rkPayload);
    // (4, 80) and (6, 10): the 30-byte link record; the link state moves the game to that server.
    int On_NC_ZONE_SERVERLINK_CMD(ByteReader& rkPayload);
    // A move to another map: the windows of the old map reset (mini-map queue, pending class,
    // rankings, the dice game, mini-house and guild-tournament windows).
    void ResetWindowsOnZoneLink();
    // A move to another zone server: the dice game left and the old server's windows reset before
    // the link state runs.
    void ResetWindowsOnServerLink();
    // The last zone-link record and whether it is valid; the last server-link record.
    const uint8_t* GetLinkRecord() const { return m_aucLinkRecord; }
    bool IsLinkRecordValid() const { return m_bLinkRecordValid; }
    const uint8_t* GetServerLinkRecord() const { return m_aucServerLinkRecord; }

private:
    GameFrameWork& m_rkGame;
    uint8_t m_aucLinkRecord[10] = {};
    uint8_t m_aucServerLinkRecord[30] = {};
    bool m_bLinkRecordValid = false;
};

#pragma once
// GameView: the in-game state's owner of the view: characters, items, doors, portals and zone
// effects entering and leaving the view. Made with the state (GameFrameWork) and destroyed with it;
// it reaches the state's core and the other concerns' owners through the state. Main thread only.
#include <cstdint>

class ByteReader;
class Char;
class GameFrameWork;
struct ZoneEffectRecord;

class GameView final
{
public:
    explicit GameView(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // ---- VIEW handlers (GameHandlers_view.cpp) ------------------------------------------------------
    int On_NC_VIEW_EQUIPCHANGE_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_EQUIPUPGRADE_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_UNEQUIP_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_WEAPONEQUIP_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_PLAYER_APPEAR_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_PLAYER_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_MOB_APPEAR_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_MOB_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_ITEMDROP_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_GROUNDITEM_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_GROUNDSKILL_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_DOOR_APPEAR_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_DOOR_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_PORTAL_APPEAR_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_PORTAL_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_ABSTATE_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_ABSTATE_LIST_CMD(ByteReader& rkPayload);

    // ---- Leaving the view and zone effects (GameView.cpp) ----------------------------------------------
    // (7, 14): a character leaves the view; (6, 5): an object of the zone is removed.
    int On_NC_VIEW_CHARREMOVE_CMD(ByteReader& rkPayload);
    int On_NC_ZONE_OBJECTREMOVE_CMD(ByteReader& rkPayload);
    // (7, 17): one zone effect record; (7, 18): a counted list of them (clamped to the records
    // present). Each is placed on the ground under its point and kept by its id.
    int On_NC_VIEW_ZONEEFFECT_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_ZONEEFFECTLIST_CMD(ByteReader& rkPayload);
    void PlaceZoneEffect(const ZoneEffectRecord& kRecord);

    // ---- Characters looked up or asked for (GameView.cpp) ----------------------------------------------
    // The character of a handle; null while the client changes zone, and null after asking the
    // server (7, 1) for a handle the character manager does not know.
    Char* FindCharOrRequest(uint16_t usHandle, int iDepartment, int iCommand);
    // (7, 1): asks for a character the state does not know (own handle, the opcode of the message
    // that named it, the handle); only when the throttle accepts (handle, opcode). True: sent.
    bool SendDept7Cmd1(int iDepartment, int iCommand, uint16_t usHandle);

private:
    GameFrameWork& m_rkGame;
};

#pragma once
// One client connection to the sample world manager: the seed, then the world login (3/15, the
// account ID and the world key the login server gave, 82 bytes) answered with the avatar list
// (3/20) or a refusal (3/21); the ping (2/13) the client sends after the list; the character
// requests: start (4/1 -> 4/3 with the zone address, or 4/2), delete (5/7 -> 5/12 or 5/10),
// rename (5/15 -> 5/16, 45/9 -> 45/12); the six stored-settings requests after a zone login
// (28/2, 28/4, 28/12, 28/14, 28/10, 31/6), each answered; and what the game sends on this session
// later (22/27 on entering, answered with the spam-filter settings stored before (2/69); the
// settings it stores (28/16 .. 28/22, 2/70), kept by character for its next entry; 3/31). Each request is checked against its
// byte layout and its place in the road; a difference is logged as "MISMATCH world#N ...". Once
// the game has entered (22/27), requests the road does not know are logged as unchecked. The hair
// shop: its coupon list (4/124 -> 4/125), a purchase (4/120 -> 4/121) and its leaving (3/31 ->
// 3/20).
#include "tools/sampleserver/RoadConnection.h"

#include <array>
#include <vector>

class WorldConnection final : public RoadConnection
{
public:
    WorldConnection(const SampleScenario& kScenario, SampleRoadState& rkState, int iNumber, ServerLog kLog);

    bool IsLoggedIn() const { return m_bLoggedIn; }

private:
    void OnMessage(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName) override;
    void OnWorldLogin(ByteReader& rkPayload, const std::string& kName);
    void OnStart(ByteReader& rkPayload, const std::string& kName);
    void OnDelete(ByteReader& rkPayload, const std::string& kName);
    void OnRename(int iDepartment, ByteReader& rkPayload, const std::string& kName);
    // 5/1: a name that another character has is refused (5/4 with 132); otherwise the character
    // joins the account and its record comes back (5/6).
    void OnCreate(ByteReader& rkPayload, const std::string& kName);
    // The hair shop's coupon list (4/124) and purchase (4/120).
    void OnHairShop(int iCommand, ByteReader& rkPayload, const std::string& kName);
    void OnSettingsRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    void OnStoredSettings(int iCommand, ByteReader& rkPayload, const std::string& kName);
    // 2/70 in the game: the chat window's spam-filter settings, checked and kept for the started
    // character's next entry.
    void OnSpamSettings(ByteReader& rkPayload, const std::string& kName);
    // The shortcut answer (28/3) of the started character: the scenario's record, the record the
    // game stored for it, or "nothing stored" for a character made in this run.
    std::vector<uint8_t> StartedShortcutPayload();
    // A one-byte slot request; false (with a mismatch) when it is not one byte.
    bool ReadSlot(ByteReader& rkPayload, const char* pcWhat, uint8_t& rucSlot);
    // The party requests (WorldParty.cpp); false for other messages.
    bool OnPartyRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The party-matching board and invitation answers (partymatch/WorldPartyMatch.cpp).
    bool OnPartyMatchRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The GM arrest form's arrest and change (31/1, 31/9, WorldArrest.cpp): checked, not answered.
    bool OnArrestRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The sample guild's requests (WorldGuild.cpp); false for other messages.
    bool OnGuildRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The sample academy's requests (academy/WorldAcademy.cpp); false for other messages.
    bool OnAcademyRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    bool OnGuildWarRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The guild page's notice, expulsion and grade requests (guild/WorldGuildWindow.cpp).
    bool OnGuildWindowRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The sample guild's member list, sent when the game enters.
    void SendSampleGuild();

    bool m_bLoggedIn = false;
    bool m_bListSent = false;
    bool m_bInGame = false;
    bool m_bInHairShop = false;
    // 3/24 with 1 came: the next 3/31 asks for the avatars of the character selection.
    bool m_bLeavingToSelection = false;
    // The account's hair-shop coupons by coupon index: {item id, count} (0xFFFF: none).
    std::array<std::pair<uint16_t, uint16_t>, 6> m_kHairCoupons = {{{1003, 2}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}}};
    int m_iSettingsAnswered = 0;
};

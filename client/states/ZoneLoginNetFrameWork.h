#pragma once
// ZoneLoginNetFrameWork: logs the selected character into the zone server named by the world
// manager's 4/3. Started beside the character selection state; no scene, no windows. It connects
// the current zone session, answers the seed with the zone login (6/1: the world-manager user
// number, the avatar's 16 name bytes, the 25 data-file digests), takes the character's data
// blocks, and on the zone's acceptance (6/2) asks the world manager for the stored settings. When
// their six answers have arrived (taken by the selection state), it posts message 15 to the
// selection state and leaves, leaving the zone session's further messages for the in-game state.
// Entering empties the quest book's lists (the character's own arrive with the login). Main
// thread only.
#include "client/app/framework/PgFrameWork.h"

#include <cstdint>

class PgNetSession;

// The character data blocks (4/56 to 4/74) of a zone login, shared with the link state; answers
// the payload length when the block is one of them, else 0. 4/72 is handled only when bTakeUnused.
int HandleCharacterDataBlock(int iCommand, ByteReader& rkPayload, bool bTakeUnused);
// 6/1 on the session: the user number, the selected avatar's name bytes and the 25 digests.
void SendZoneLoginOn(PgNetSession* pkSession);
// 6/2's entry record into PlayerCharData; false for a payload shorter than the record and its
// further byte (the message is then dropped).
bool TakeZoneEntry(ByteReader& rkPayload);

class ZoneLoginNetFrameWork final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(ZoneLoginNetFrameWork, PgFrameWork)
public:
    static constexpr uintptr_t kMsgConnect = 9;
    static constexpr uintptr_t kMsgToGame = 15;
    static constexpr uint16_t kCodeInvalidDataFile = 327;

    ZoneLoginNetFrameWork() = default;
    ~ZoneLoginNetFrameWork() override;

    bool OnEnter(const FrameWorkMessage* pkArgs) override;
    void Update(float fFrameTime) override;
    void OnLeave() override;
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override;
    void OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB) override;

    void SendZoneLogin();
    int On_NC_MISC_SEED_ACK(ByteReader& rkPayload);
    int On_NC_ZONE_LOGIN_ACK(ByteReader& rkPayload);
    int On_NC_ZONE_LOGIN_FAIL_ACK(ByteReader& rkPayload);

    PgNetSession* GetZoneSession() const { return m_pkZoneSession; }
    uintptr_t GetPendingMessage() const { return m_kToSelection.auiArgs[0]; }

private:
    void PostToSelection(const FrameWorkMessage& kMessage);

    PgNetSession* m_pkZoneSession = nullptr;
    FrameWorkMessage m_kToSelection;
};

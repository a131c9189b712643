#pragma once
// LinkFrameWork: carries the player to another map while the in-game state waits beneath it.
// Pushed with a map-change record (word 3 = 1: same zone server) or a link record (another zone
// server). It shows the target map's loading screen; for a link it reconnects the zone session to
// the new server and repeats the zone login there; then the map is prepared and the state pops
// itself, posting 9 (success) or 239 (unreachable position) to the in-game state.
//
// The reconnect never blocks the frame: each try waits 300..499 ms of frame time, tries 1..3 use
// the current zone session, later ones the next zone slot; after kMaxConnectTries failed tries
// the move ends like a refused login (its box, sessions closed, back to the account login).
// While it runs it evaluates its own key bindings (none are bound) and holds the in-game timer
// windows' times at 0; message 2/16 sets the kingdom-quest countdown. Main thread only.
#include "client/app/framework/PgFrameWork.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/states/LoadingScreen.h"

class KeyBindingList;
class PgNetSession;

class LinkFrameWork final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(LinkFrameWork, PgFrameWork)
public:
    static constexpr uintptr_t kMsgGameSuccess = 9;
    static constexpr uintptr_t kMsgGameFailure = 239;
    static constexpr uintptr_t kMsgReconnect = 10;
    static constexpr uintptr_t kMsgMapChange = 11;
    static constexpr uintptr_t kMsgLeaveToAccount = 14;
    static constexpr uint32_t kTextLoginRefused = 0x1B353333u;
    static constexpr int kMaxConnectTries = 8;
    static constexpr int kTriesOnCurrentSession = 3;

    LinkFrameWork();
    ~LinkFrameWork() override;

    // pkArgs words: [1] 1 = map change, else link; [2] the record's address (copied).
    bool OnEnter(const FrameWorkMessage* pkArgs) override;
    void Update(float fFrameTime) override;
    void Draw() override;
    void OnLeave() override;
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override;
    void OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB) override;

    int On_NC_MISC_SEED_ACK(ByteReader& rkPayload);
    int On_NC_MISC_KQTIME_CMD(ByteReader& rkPayload);
    int On_NC_ZONE_LOGIN_ACK(ByteReader& rkPayload);
    int On_NC_ZONE_LOGIN_FAIL_ACK(ByteReader& rkPayload);

    const LinkRecord& GetRecord() const { return m_kRecord; }
    bool IsMapChange() const { return m_bMapChange; }
    bool IsReconnecting() const { return m_bReconnecting; }
    int GetConnectTries() const { return m_iTries; }
    PgNetSession* GetZoneSession() const { return m_pkZoneSession; }
    // The state's key bindings: made on the first entry (owned, no binding, this state as
    // target) and kept for later entries.
    KeyBindingList* GetKeyBindings() const { return m_spKeyBindings.get(); }

private:
    void StartReconnect();
    void TryConnect(float fNow);
    void PrepareMap(bool bNewZone);
    void LeaveToAccount();
    void PostToGame(uintptr_t uiMessage);

    LoadingScreen m_kScreen;
    NiRefPtr<KeyBindingList> m_spKeyBindings;
    PgNetSession* m_pkZoneSession = nullptr;
    LinkRecord m_kRecord;
    bool m_bMapChange = false;
    bool m_bReconnecting = false;
    int m_iTries = 0;
    float m_fNextTry = -1.0f;
    float m_fNow = 0.0f;
};

#pragma once
// GameEvents: the in-game state's owner of the kingdom quests (their messages, window and
// scenes), the zone events (effects, doors, world colour and light, NPC texts, the OX answer, the
// area watch), and the guild tournament and academy messages. It answers the dispatch table's
// handlers of those departments and keeps the kingdom quest's model-view scenes. Made with the
// state (GameFrameWork) and destroyed with it; it reaches the state's core and the other
// concerns' owners through the state. Main thread only.
#include "client/data/records/CommunityLists.h"
#include "client/windows/kingdom/KingdomQuestWin.h"
#include "client/app/framework/PgOwnerParts.h"
#include "client/app/helpers/IntervalTimer.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <string>

class ByteReader;
class GameFrameWork;
class NiNode;
struct WindowRequest;

class GameEvents final : public PgOwnerPart, public KingdomQuestWinOwner
{
public:
    static constexpr uint32_t kQuestEffectCount = 4;

    explicit GameEvents(GameFrameWork& rkGame);
    ~GameEvents() override;
    GameEvents(const GameEvents&) = delete;
    GameEvents& operator=(const GameEvents&) = delete;

    // ---- KQ handlers (GameKqMsg.cpp) -------------------------------------------------------------------
    // (2, 16): the kingdom-quest time (kind 1 only).
    int On_NC_MISC_KQTIME_CMD(ByteReader& rkPayload);
    int On_NC_KQ_ENTRY_CMD(ByteReader& rkPayload);
    int On_NC_KQ_JOIN_ACK(ByteReader& rkPayload);
    int On_NC_KQ_LEAVE_ACK(ByteReader& rkPayload);
    int On_NC_KQ_TEXT_CMD(ByteReader& rkPayload);
    int On_NC_KQ_SUCCESS_CMD(ByteReader& rkPayload);
    int On_NC_KQ_FAIL_CMD(ByteReader& rkPayload);
    int On_NC_KQ_RANKING_CMD(ByteReader& rkPayload);
    int On_NC_KQ_TIMESTATE_CMD(ByteReader& rkPayload);
    int On_NC_KQ_LIST_CMD(ByteReader& rkPayload);
    int On_NC_KQ_RESULT_CMD(ByteReader& rkPayload);
    int On_NC_KQ_IDLIST_CMD(ByteReader& rkPayload);
    int On_NC_KQ_SCORE_CMD(ByteReader& rkPayload);
    int On_NC_KQ_REALTIMERANK_CMD(ByteReader& rkPayload);
    int On_NC_KQ_TIMELEFT_CMD(ByteReader& rkPayload);
    int On_NC_KQ_RESULT_ACK(ByteReader& rkPayload);

    // ---- EVENT, GT and ACADEMY handlers (GameMsg170Handlers.cpp) ---------------------------------------
    int On_NC_EVENT_EFFECT_CMD(ByteReader& rkPayload);
    int On_NC_EVENT_DOOR_CMD(ByteReader& rkPayload);
    int On_NC_EVENT_WORLDCOLOR_CMD(ByteReader& rkPayload);
    int On_NC_EVENT_CHARFLAG_CMD(ByteReader& rkPayload);
    int On_NC_EVENT_NPCTEXT_CMD(ByteReader& rkPayload);
    int On_NC_EVENT_ANIRESET_CMD(ByteReader& rkPayload);
    int On_NC_EVENT_WORLDLIGHT_CMD(ByteReader& rkPayload);
    // (27, 16): the OX answer shown for 4 seconds (answers other than 1 and 2 only restart the timer).
    int On_NC_EVENT_OX_CMD(ByteReader& rkPayload);
    int On_NC_GT_GUILDCHAT_CMD(ByteReader& rkPayload);
    int On_NC_GT_RESULT_ACK(ByteReader& rkPayload);
    int On_NC_ACADEMY_CHAT_CMD(ByteReader& rkPayload);
    int On_NC_ACADEMY_RESULT_ACK(ByteReader& rkPayload);

    // ---- Event, guild and academy handlers (GameKqMsgEvents.cpp) ---------------------------------------
    int On_NC_EVENT_GUILDWAR_CMD(ByteReader& rkPayload);
    int On_NC_GT_SIDE_CMD(ByteReader& rkPayload);
    int On_NC_ACADEMY_STORAGE_ACK(ByteReader& rkPayload);

    // ---- Area watch and tournament storage handlers (GameChar59_handlers.cpp) ------------------------
    int On_NC_EVENT_AREAENTER_CMD(ByteReader& rkPayload);
    int On_NC_EVENT_AREALEAVE_CMD(ByteReader& rkPayload);
    int On_NC_GT_STORAGE_ACK(ByteReader& rkPayload);
    // 27/6 and 27/8 with the area's 32 name bytes.
    void ReportAreaEntered(const std::array<uint8_t, 32>& kName);
    void ReportAreaLeft(const std::array<uint8_t, 32>& kName);

    // ---- The kingdom quest window's owner and the event requests ---------------------------------------
    void CloseKingdomQuestWin() override;
    // (27, 6) and (27, 8) with the text in a zero-filled 32-byte field.
    void SendEventText(const char* pcText);
    void SendEventText2(const char* pcText);
    // The kingdom quest's four model-view scenes read from the effect folder (on entering).
    void LoadQuestEffectNodes();
    NiNode* GetQuestEffectNode(uint32_t uiIndex) const;
    // The scenes let go (on leaving).
    void ReleaseQuestEffectNodes();
    // The timer of the OX answer's display (restarted by the OX event, run by the frame).
    IntervalTimer& GetOxTimer() { return m_kOxTimer; }
    // The frame's OX step when the timer ran out: the chosen answer's scene (O or X) at
    // (500, -500, 0) in the window manager's model view from the frame time.
    void ShowOxQuizMark(float fTime);

    // ---- What the kingdom quest windows share with the state's other owners (the state answers) ------
    void PrintSystemMessage(const char* pcText) override;
    void PlayUiSound(int32_t iIndex) override;
    void SendRequest(const WindowRequest& kRequest) override;
    uint8_t GetOwnLevel() const override;
    uint8_t GetMapType() const override;
    int64_t GetCurrentTime() const override;
    void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) override;

private:
    // A kingdom-quest scene (0 success, 1 failure) shown in the UI model view with its sound.
    void ShowKingdomQuestScene(uint32_t uiIndex, int32_t iSound);

    GameFrameWork& m_rkGame;
    std::array<NiRefPtr<NiNode>, kQuestEffectCount> m_aspQuestEffectNodes;
    IntervalTimer m_kOxTimer;
};

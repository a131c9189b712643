// The in-game state's KQ (department 22) handlers: the join and leave answers, the kingdom-quest
// list, state updates, removals and participants for the kingdom-quest window, the success and
// failure scenes, the ranking windows, the quest timer window and the server's texts. Bodies are
// read through a bounded reader: a message shorter than its fields is dropped, and a count takes
// only the whole records the message holds. The server's text (22/11) is copied out of the
// message and shown as plain text, never as a format.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/events/GameKqMsgSeams.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/ranking/PkKqRankingWin.h"
#include "client/windows/ranking/PkRealTiemRankWin.h"
#include "client/windows/ranking/RankingMessages.h"
#include "client/windows/kingdom/KQuestTimeWin.h"
#include "client/windows/kingdom/KingdomQuestWin.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <string>

// Turns the server's kingdom-quest messages into system texts, sounds, overlay scenes and updates
// of the quest, ranking and timer windows. Handlers that pick out fields read them from a copy,
// and each returns the handled length of the original reader, whether or not it could act. Windows
// are looked up anew for each message that needs one, and a missing window means its part is
// skipped. Work done elsewhere is reached through the functions in KqMsgSeams, and one that is not
// installed is reported by name.
KqMsgSeams& GetKqMsgSeams()
{
    static KqMsgSeams s_kSeams;
    return s_kSeams;
}

namespace kq_msg
{
constexpr uint16_t kCodeJoined = 2449;
// Entry i is the text for code 2450 + i, so the seven entries cover 2450 to 2456. The upper bound
// in On_NC_KQ_JOIN_ACK must change with the table's length.
constexpr uint32_t kJoinFailTexts[] = {0x799FD0D4, 0xE1D8BC4D, 0xC93E0E31, 0x67856478, 0x6E837263, 0x63616FD2, 0xE9DDD32E};
constexpr int32_t kJoinedSound = 20;

// The name serves only for the report when the function is not installed; an installed one gets
// just the forwarded arguments.
template <class F, class... Args>
void CallKqSeam(const F& kFunction, const char* pcName, Args&&... kArgs)
{
    if (kFunction)
        kFunction(std::forward<Args>(kArgs)...);
    else
        ReportSeam(pcName);
}
}  // namespace kq_msg

int GameEvents::On_NC_KQ_ENTRY_CMD(ByteReader& rkPayload)
{
    // Without the window the record is dropped before the seam is tried, so a missing seam is not
    // reported then.
    if (m_rkGame.GetWindows().m_pkKingdomQuestWin != nullptr)
        kq_msg::CallKqSeam(GetKqMsgSeams().kKingdomQuestEntry, "Kingdom-quest entry record", m_rkGame.GetWindows().m_pkKingdomQuestWin,
                           rkPayload.Rest());
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_JOIN_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    kBody.U32();  // the quest id: the window keeps the one it joined
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    auto* pkWin = dynamic_cast<KingdomQuestWin*>(m_rkGame.GetWindows().m_pkKingdomQuestWin);
    if (usCode == kq_msg::kCodeJoined)
    {
        PrintSystemMessage(GetTextByHash(0x31480F32));
        PlayUiSound(kq_msg::kJoinedSound);
        if (pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin))
            CloseKingdomQuestWin();
        // The window is told even if it was closed, so its own record of the join does not depend
        // on being on screen.
        if (pkWin != nullptr)
            pkWin->OnJoinResult(1);
        return game_handlers::HandledLength(rkPayload);
    }
    // Code 2450 gives index 0 and 2456 gives index 6, the last entry. The range test must come
    // before the subtraction is used as an index.
    if (usCode > kq_msg::kCodeJoined && usCode <= kq_msg::kCodeJoined + 7)
        PrintSystemMessage(GetTextByHash(kq_msg::kJoinFailTexts[usCode - kq_msg::kCodeJoined - 1]));
    else if (usCode < kq_msg::kCodeJoined || usCode > 2458)
        PrintSystemMessage(GetTextByHash(0xD905C7E9));
    // Codes 2457 and 2458 print no text but still reach this point, so the window learns of the
    // failed join.
    if (pkWin != nullptr)
        pkWin->OnJoinResult(0);
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_LEAVE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    // The first four bytes are not used. A code other than the two below prints nothing.
    kBody.Skip(4);
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    if (usCode == 2465)
        PrintSystemMessage(GetTextByHash(0xC8D2CB46));
    else if (usCode == 2466)
        PrintSystemMessage(GetTextByHash(0x7697DCC5));
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_TEXT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucCount = kBody.U8();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    // The text is copied out, cut at what the message holds; the received bytes stay as they are.
    const size_t uiCount = kBody.ClampCount(ucCount, 1, ucCount);
    const std::span<const uint8_t> kText = kBody.Span(uiCount);
    std::string kLine(reinterpret_cast<const char*>(kText.data()), kText.size());
    // Cuts the line at its first zero byte, if it has one: six bytes holding "Hello" and a zero
    // become five characters.
    kLine.resize(kLine.find('\0') == std::string::npos ? kLine.size() : kLine.find('\0'));
    // Tests the count the message announced, not the length left after the cuts, so a count of 0
    // or 1 prints nothing.
    if (ucCount > 1)
        PrintSystemMessage(kLine.c_str());
    return game_handlers::HandledLength(rkPayload);
}

// A missing node returns before the sound, so the sound is not played without its scene.
void GameEvents::ShowKingdomQuestScene(uint32_t uiIndex, int32_t iSound)
{
    NiNode* pkScene = GetQuestEffectNode(uiIndex);
    if (pkScene == nullptr)
        return;
    pkScene->SetTranslate(500.0f, -500.0f, 0.0f);
    UiWindowManager::Get().PlayOverlayScene(m_rkGame.GetFrameTimeNow(), pkScene);
    PlayUiSound(iSound);
}

int GameEvents::On_NC_KQ_SUCCESS_CMD(ByteReader& rkPayload)
{
    // The message body is not read; its arrival is the whole news. Success uses scene 0 with sound
    // 0, failure scene 1 with sound 1.
    ShowKingdomQuestScene(0, 0);
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_FAIL_CMD(ByteReader& rkPayload)
{
    ShowKingdomQuestScene(1, 1);
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_RANKING_CMD(ByteReader& rkPayload)
{
    // The final table: emptied, its mode stored, one row per entry the message holds, opened.
    KqRankingMessage kMessage;
    auto* pkWin = dynamic_cast<PkKqRankingWin*>(m_rkGame.GetWindows().m_pkPkKqRankingWin);
    // The message is read completely before the table is cleared, so an unreadable one leaves the
    // rows already shown in place.
    if (pkWin == nullptr || !ReadKqRankingMessage(rkPayload.Rest(), kMessage))
        return game_handlers::HandledLength(rkPayload);
    pkWin->Clear();
    pkWin->SetMode(kMessage.uiMode);
    // The flag byte holds two values: the low seven bits and the top bit. For example, 0x83 is
    // passed on as 3 and 1.
    for (const KqRankingEntry& kEntry : kMessage.kEntries)
        pkWin->AddRow(kEntry.kName.c_str(), kEntry.auiValues[0], kEntry.auiValues[1], kEntry.auiValues[2],
                      static_cast<uint8_t>(kEntry.ucFlag & 0x7F), static_cast<uint8_t>(kEntry.ucFlag >> 7),
                      kEntry.auiValues[3]);
    UiWindowManager::Get().OpenWindow(pkWin);
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_TIMESTATE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucState = kBody.U8();
    if (kBody.Ok() && m_rkGame.GetWindows().m_pkKQuestTimeWin != nullptr)
        kq_msg::CallKqSeam(GetKqMsgSeams().kKingdomQuestTimeState, "Kingdom-quest time state", m_rkGame.GetWindows().m_pkKQuestTimeWin,
                           ucState);
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_LIST_CMD(ByteReader& rkPayload)
{
    if (auto* pkWin = dynamic_cast<KingdomQuestWin*>(m_rkGame.GetWindows().m_pkKingdomQuestWin))
        pkWin->AddQuests(rkPayload.Rest());
    // Called whether or not the quest window exists, since this receiver does not depend on it.
    kq_msg::CallKqSeam(GetKqMsgSeams().kMiniHouseRepairKqList, "Mini-house repair holder", rkPayload.Rest());
    return game_handlers::HandledLength(rkPayload);
}

// Despite its name this only updates the states of quests in the window; the closing scenes come
// from the success and fail messages.
int GameEvents::On_NC_KQ_RESULT_CMD(ByteReader& rkPayload)
{
    if (auto* pkWin = dynamic_cast<KingdomQuestWin*>(m_rkGame.GetWindows().m_pkKingdomQuestWin))
        pkWin->UpdateStates(rkPayload.Rest());
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_IDLIST_CMD(ByteReader& rkPayload)
{
    auto* pkWin = dynamic_cast<KingdomQuestWin*>(m_rkGame.GetWindows().m_pkKingdomQuestWin);
    ByteReader kBody = rkPayload;
    const uint16_t usCount = kBody.U16();
    if (pkWin == nullptr || !kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    // Each id takes four bytes. If the message announces 5 ids but holds 10 bytes after the count,
    // only 2 are removed.
    const size_t uiCount = kBody.ClampCount(usCount, 4, usCount);
    for (size_t i = 0; i < uiCount; ++i)
        pkWin->RemoveQuest(kBody.U32());
    // The list is filled once after all removals, not after each one, and also when the count was
    // zero.
    pkWin->Fill();
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_SCORE_CMD(ByteReader& rkPayload)
{
    // The bytes are passed on unread, so checking their length is left to the window's
    // SetParticipants.
    if (auto* pkWin = dynamic_cast<KingdomQuestWin*>(m_rkGame.GetWindows().m_pkKingdomQuestWin))
        pkWin->SetParticipants(rkPayload.Rest());
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_REALTIMERANK_CMD(ByteReader& rkPayload)
{
    std::vector<KqScoreUpdateEntry> kEntries;
    auto* pkWin = dynamic_cast<PkRealTiemRankWin*>(m_rkGame.GetWindows().m_pkPkRealTiemRankWin);
    if (pkWin == nullptr || !ReadKqScoreUpdateMessage(rkPayload.Rest(), kEntries))
        return game_handlers::HandledLength(rkPayload);
    // Scores are updated without clearing or opening the window, unlike the final table. The
    // values go in as first, third, second, so the order of the arguments must not be tidied to
    // match the entry's fields.
    for (const KqScoreUpdateEntry& kEntry : kEntries)
        pkWin->UpdateScore(kEntry.kName.c_str(), kEntry.uiFirst, kEntry.uiThird, kEntry.uiSecond);
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_TIMELEFT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usNow = kBody.U16();
    const uint16_t usEnd = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    // With now 100 and end 160 the countdown starts at 60. With the end already reached it starts
    // at 0; without the comparison the negative difference would turn into a huge unsigned time.
    if (auto* pkWin = dynamic_cast<KQuestTimeWin*>(m_rkGame.GetWindows().m_pkKQuestTimeWin))
        pkWin->StartCountdown(usEnd > usNow ? uint32_t(usEnd - usNow) : 0u);
    return game_handlers::HandledLength(rkPayload);
}

int GameEvents::On_NC_KQ_RESULT_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    // Only this code has a text, and it comes from GetText2ByHash, a different lookup from the one
    // the other handlers use.
    if (kBody.Ok() && usCode == 4356)
        PrintSystemMessage(GetText2ByHash(0x06415E9C));
    return game_handlers::HandledLength(rkPayload);
}

// The in-game state's EVENT (27), GT (29), PRISON (31), PROMISE (37), ACADEMY (38), BLOCK (42)
// and RENAME (45) handlers of this file: zone effects, doors, world colour and light, character
// event bytes, NPC texts, animation resets and the OX answer; guild and academy chat and results;
// the prison countdown; the promise list; the chat block list; name changes. Every body is read
// through the bounded reader: a short message is dropped, fixed-width names (effects 16 bytes,
// sequences 32 bytes, characters 16 bytes) are copied terminated, chat texts are cut at 128 bytes
// and the NPC text at the 2047 bytes of its buffer, and server text is never a format.
#include "client/app/sound/SoundManager.h"
#include "client/states/game/events/GameMsg170Handlers.h"

#include "client/characters/PartyInfo.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/handlers/GamePrison.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/states/game/view/GameView.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/friends/FriendCallWin.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/friends/FriendWin.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/states/game/wedding/GameWeddingWindows.h"
#include "client/world/effect/EffectManager.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <string>

namespace
{
constexpr size_t kEvEffectNameBytes = 16;
constexpr size_t kEvSequenceNameBytes = 32;
constexpr size_t kEvNameBytes = 16;
constexpr size_t kEvNpcTextBytes = 2048;
constexpr float kEvOxSeconds = 4.0f;
constexpr uint32_t kEvOxSound = 30;
constexpr uint32_t kEvOxNodeO = 2;
constexpr uint32_t kEvOxNodeX = 3;

constexpr uint16_t kGtResultQuiet = 3371;
constexpr uint16_t kGtResultKnown = 3372;
constexpr uint32_t kTextGtKnown = 0x76816B99;
constexpr uint32_t kTextGtOther = 0xD2DF1F23;
constexpr uint16_t kPrisonCleared = 3496;
constexpr uint16_t kPrisonCountdown = 3497;
constexpr uint16_t kPrisonReleased = 3498;
constexpr uint16_t kBlockRemoved = 7184;
constexpr uint16_t kBlockCleared = 7200;

int EventLength(const ByteReader& rkPayload)
{
    return game_handlers::HandledLength(rkPayload);
}

template <class F, class... Args>
void CallEventSeam(const F& kFunction, const char* pcName, Args&&... kArgs)
{
    if (kFunction)
        kFunction(std::forward<Args>(kArgs)...);
    else
        ReportViewSeam(pcName);
}

// A fixed-width name field copied terminated (a full field keeps all its bytes).
template <size_t N>
bool ReadFixedName(ByteReader& rkReader, char (&acOut)[N], size_t uiFieldBytes)
{
    static_assert(N > 0);
    return rkReader.FieldText(acOut, N, uiFieldBytes);
}

BlockListWin* BlockWindowOf(GameFrameWork& rkState)
{
    return dynamic_cast<BlockListWin*>(rkState.GetWindows().m_pkBlockListWin);
}

// Whether the 16-byte name is the player's own (the promise window's own name).
bool IsOwnName(GameFrameWork& rkState, const CharNameKey& kName)
{
    return kName == CharNameKey::FromText(rkState.GetOwnCharacterName());
}
}  // namespace

GameEventState& GameEventState::Get()
{
    static GameEventState s_kState;
    return s_kState;
}

GameEventSeams& GetGameEventSeams()
{
    static GameEventSeams s_kSeams;
    return s_kSeams;
}

// ---- EVENT ------------------------------------------------------------------------------------------

int GameEvents::On_NC_EVENT_EFFECT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    char acName[kEvEffectNameBytes + 1];
    if (!ReadFixedName(kBody, acName, kEvEffectNameBytes) || g_PKMAINCHAR == nullptr)
        return EventLength(rkPayload);
    EffectManager::Get().PlayEffectAt(acName, g_PKMAINCHAR->GetPosition(), NiPoint3(0.0f, 1.0f, 0.0f), m_rkGame.GetFrameTimeNow(), 1.0f);
    return EventLength(rkPayload);
}

int GameEvents::On_NC_EVENT_DOOR_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    const uint8_t ucState = kBody.U8();
    if (!kBody.Ok())
        return EventLength(rkPayload);
    Char* pkDoor = m_rkGame.View().FindCharOrRequest(usHandle, 27, 9);
    if (pkDoor == nullptr || ucState > 2)
        return EventLength(rkPayload);
    // State 0 closes the door (its block applies), 1 and 2 open it. The door animates with the
    // same flag: 1 ends in the stance a door spawned in state 0 takes, 0 in that of states 1 and 2.
    const uint8_t ucClosed = ucState == 0 ? 1 : 0;
    pkDoor->PlayDoorSequence(m_rkGame.GetFrameTimeNow(), ucClosed);
    game_handlers::ApplyDoorBlock(pkDoor->GetDoorName(), ucClosed != 0);
    return EventLength(rkPayload);
}

int GameEvents::On_NC_EVENT_WORLDCOLOR_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucRed = kBody.U8();
    const uint8_t ucGreen = kBody.U8();
    const uint8_t ucBlue = kBody.U8();
    if (!kBody.Ok())
        return EventLength(rkPayload);
    CallEventSeam(GetGameEventSeams().kSetWorldColor, "World colour of events", ucRed / 255.0f, ucGreen / 255.0f,
                  ucBlue / 255.0f);
    return EventLength(rkPayload);
}

int GameEvents::On_NC_EVENT_CHARFLAG_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    const uint8_t ucValue = kBody.U8();
    if (!kBody.Ok())
        return EventLength(rkPayload);
    if (Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 27, 11))
        pkChar->SetEventByte(ucValue);
    return EventLength(rkPayload);
}

int GameEvents::On_NC_EVENT_NPCTEXT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usNpcId = kBody.U16();
    const uint8_t ucLength = kBody.U8();
    char acText[kEvNpcTextBytes] = {};
    if (!kBody.Ok() || !kBody.Bytes(acText, ucLength))
        return EventLength(rkPayload);
    // The server's text with a close button.
    if (auto* pkDialog = dynamic_cast<NPCDialogWin*>(m_rkGame.GetWindows().m_pkNPCDialogWin))
    {
        pkDialog->Open(usNpcId, acText, true);
        UiWindowManager::Get().OpenWindow(pkDialog);
    }
    return EventLength(rkPayload);
}

int GameEvents::On_NC_EVENT_ANIRESET_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    char acSequence[kEvSequenceNameBytes + 1];
    if (!ReadFixedName(kBody, acSequence, kEvSequenceNameBytes))
        return EventLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return EventLength(rkPayload);
    NiSequenceDirector* pkBody = pkChar->GetBody();
    if (pkBody == nullptr)
        return EventLength(rkPayload);
    pkBody->Reset();
    const int32_t iSequence = pkBody->FindSequenceId(acSequence);
    if (iSequence >= 0)
        pkChar->PlaySequence(iSequence, false);
    return EventLength(rkPayload);
}

int GameEvents::On_NC_EVENT_WORLDLIGHT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucPercent = kBody.U8();
    const uint16_t usValue = kBody.U16();
    if (!kBody.Ok())
        return EventLength(rkPayload);
    GameEventState& rkEvents = GameEventState::Get();
    rkEvents.fWorldLight = static_cast<float>(usValue);
    CallEventSeam(GetGameEventSeams().kSetWorldLightScale, "World light of events", ucPercent * 0.01f);
    rkEvents.bLightChanged = true;
    return EventLength(rkPayload);
}

int GameEvents::On_NC_EVENT_OX_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucAnswer = kBody.U8();
    if (!kBody.Ok())
        return EventLength(rkPayload);
    m_kOxTimer.m_fPeriod = kEvOxSeconds;
    m_kOxTimer.Restart(m_rkGame.GetFrameTimeNow());
    uint8_t ucChoice = GameEventState::kOxNone;
    if (ucAnswer == 1 && GetQuestEffectNode(kEvOxNodeO) != nullptr)
        ucChoice = GameEventState::kOxO;
    else if (ucAnswer == 2 && GetQuestEffectNode(kEvOxNodeX) != nullptr)
        ucChoice = GameEventState::kOxX;
    if (ucChoice == GameEventState::kOxNone)
        return EventLength(rkPayload);
    GameEventState::Get().ucOxChoice = ucChoice;
    m_rkGame.SetDrawSwitch(0, 1);
    SoundManager::GetInstance().PlayUiSound(static_cast<int32_t>(kEvOxSound));
    return EventLength(rkPayload);
}

void GameEvents::ShowOxQuizMark(float fTime)
{
    const uint8_t ucChoice = GameEventState::Get().ucOxChoice;
    if (ucChoice == GameEventState::kOxNone)
        return;
    NiNode* pkScene = GetQuestEffectNode(ucChoice == GameEventState::kOxO ? kEvOxNodeO : kEvOxNodeX);
    if (pkScene == nullptr)
        return;
    pkScene->SetTranslate(500.0f, -500.0f, 0.0f);
    UiWindowManager::Get().PlayOverlayScene(fTime, pkScene);
}

// ---- GT and ACADEMY -----------------------------------------------------------------------------

int GameEvents::On_NC_GT_GUILDCHAT_CMD(ByteReader& rkPayload)
{
    CharNameKey kName;
    std::string kText;
    if (m_rkGame.Chat().ReadGuildChat(rkPayload, kName, kText))
        m_rkGame.Chat().AddGuildChatLine(kName, kText.c_str());
    return EventLength(rkPayload);
}

int GameEvents::On_NC_ACADEMY_CHAT_CMD(ByteReader& rkPayload)
{
    CharNameKey kName;
    std::string kText;
    if (m_rkGame.Chat().ReadGuildChat(rkPayload, kName, kText))
        m_rkGame.Chat().AddAcademyChatLine(kName, kText.c_str());
    return EventLength(rkPayload);
}

int GameEvents::On_NC_GT_RESULT_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    if (!kBody.Ok() || usResult == kGtResultQuiet)
        return EventLength(rkPayload);
    PrintSystemMessage(GetTextByHash(usResult == kGtResultKnown ? kTextGtKnown : kTextGtOther));
    return EventLength(rkPayload);
}

int GameEvents::On_NC_ACADEMY_RESULT_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    if (!kBody.Ok())
        return EventLength(rkPayload);
    uint32_t uiText = 0;
    switch (usResult)
    {
    case 6137:
    case 6138: uiText = 0xB2EBE824; break;
    case 6139: uiText = 0xCEF8D8D4; break;
    case 6140: uiText = 0x38664AF3; break;
    default: break;
    }
    if (uiText != 0)
        PrintSystemMessage(GetTextByHash(uiText));
    return EventLength(rkPayload);
}

// ---- PRISON ----------------------------------------------------------------------------------------

int GameSocial::On_NC_PRISON_TIME_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    const uint32_t uiSeconds = kBody.U32();
    if (!kBody.Ok())
        return EventLength(rkPayload);
    GameEventState& rkEvents = GameEventState::Get();
    if (usCode == kPrisonCleared || usCode == kPrisonReleased)
        rkEvents.uiPrisonSeconds = 0;
    else if (usCode == kPrisonCountdown)
        rkEvents.uiPrisonSeconds = uiSeconds;
    else
        return EventLength(rkPayload);
    if (m_rkGame.GetWindows().m_pkPrisonTimeWin != nullptr)
        RunGamePrisonWindowOp(&m_rkGame, GamePrisonWindowOp::kPrisonCountdown, rkEvents.uiPrisonSeconds);
    return EventLength(rkPayload);
}

// ---- PROMISE ---------------------------------------------------------------------------------------

int GameSocial::On_NC_PROMISE_LIST_CMD(ByteReader& rkPayload)
{
    if (HolyPromisWin* pkWin = game_handlers::PromiseWindowOf(m_rkGame.GetWindows()))
        pkWin->SetAll(rkPayload.Rest());
    return EventLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_ADD_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    PromiseEntry kEntry;
    kBody.Bytes(kEntry.aucBytes, kEvNameBytes);
    HolyPromisWin* pkWin = game_handlers::PromiseWindowOf(m_rkGame.GetWindows());
    if (!kBody.Ok() || pkWin == nullptr || IsOwnName(m_rkGame, kEntry.GetName()))
        return EventLength(rkPayload);
    // A name already listed keeps its entry (its state and level); a new one is listed.
    pkWin->AddName(kEntry.GetName());
    return EventLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_REMOVE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    uint8_t aucName[kEvNameBytes];
    kBody.Bytes(aucName, sizeof(aucName));
    HolyPromisWin* pkWin = game_handlers::PromiseWindowOf(m_rkGame.GetWindows());
    const CharNameKey kName = CharNameKey::FromBytes(aucName);
    if (!kBody.Ok() || pkWin == nullptr || IsOwnName(m_rkGame, kName))
        return EventLength(rkPayload);
    pkWin->RemoveName(kName);
    return EventLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_INFO_CMD(ByteReader& rkPayload)
{
    // The info record is a member record (name, state word with the byte at 16, level).
    ByteReader kBody = rkPayload;
    PromiseEntry kEntry;
    kBody.Bytes(kEntry.aucBytes, sizeof(kEntry.aucBytes));
    if (!kBody.Ok())
        return EventLength(rkPayload);
    if (HolyPromisWin* pkWin = game_handlers::PromiseWindowOf(m_rkGame.GetWindows()))
        pkWin->UpdateMember(kEntry);
    return EventLength(rkPayload);
}

// ---- BLOCK -----------------------------------------------------------------------------------------

int GameSocial::On_NC_BLOCK_LIST_CMD(ByteReader& rkPayload)
{
    // The window reads the list with its own bounded reader (count clamped to the records held
    // and to the list's capacity), empties it first and refreshes.
    if (BlockListWin* pkWin = BlockWindowOf(m_rkGame))
        pkWin->ApplyFullList(rkPayload.Rest());
    return EventLength(rkPayload);
}

int GameSocial::On_NC_BLOCK_REMOVE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    uint8_t aucName[kEvNameBytes];
    kBody.Bytes(aucName, sizeof(aucName));
    BlockListWin* pkWin = BlockWindowOf(m_rkGame);
    if (!kBody.Ok() || usResult != kBlockRemoved || pkWin == nullptr)
        return EventLength(rkPayload);
    pkWin->GetList().Remove(aucName);
    pkWin->Refresh();
    return EventLength(rkPayload);
}

int GameSocial::On_NC_BLOCK_CLEAR_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    BlockListWin* pkWin = BlockWindowOf(m_rkGame);
    if (!kBody.Ok() || usResult != kBlockCleared || pkWin == nullptr)
        return EventLength(rkPayload);
    pkWin->ClearList();
    return EventLength(rkPayload);
}

// ---- RENAME ----------------------------------------------------------------------------------------

int GameSocial::On_NC_RENAME_CHANGED_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucKind = kBody.U8();
    uint8_t aucOld[kEvNameBytes];
    uint8_t aucNew[kEvNameBytes];
    kBody.Bytes(aucOld, sizeof(aucOld));
    kBody.Bytes(aucNew, sizeof(aucNew));
    if (!kBody.Ok())
        return EventLength(rkPayload);
    const CharNameKey kOld = CharNameKey::FromBytes(aucOld);
    const CharNameKey kNew = CharNameKey::FromBytes(aucNew);
    PartyName kOldParty{};
    PartyName kNewParty{};
    std::memcpy(kOldParty.data(), aucOld, kEvNameBytes);
    std::memcpy(kNewParty.data(), aucNew, kEvNameBytes);
    auto* pkFriends = dynamic_cast<FriendWin*>(m_rkGame.GetWindows().m_pkFriendWin);
    auto* pkFriendCall = dynamic_cast<FriendCallWin*>(m_rkGame.GetWindows().m_pkFriendCallWin);
    HolyPromisWin* pkPromise = game_handlers::PromiseWindowOf(m_rkGame.GetWindows());
    BlockListWin* pkBlock = BlockWindowOf(m_rkGame);
    const bool bGone = ucKind != 0;
    if (bGone)
    {
        if (pkFriends != nullptr)
            pkFriends->RemoveName(kOld);
        if (pkFriendCall != nullptr)
            pkFriendCall->RemoveName(kOld);
        if (pkPromise != nullptr)
            pkPromise->RemoveName(kOld);
        PartyInfo::Get().RemoveMember(kOldParty);
        if (pkBlock != nullptr)
            pkBlock->GetList().Remove(aucOld);
    }
    else
    {
        if (pkFriends != nullptr)
            pkFriends->RenameFriend(kOld, kNew);
        if (pkFriendCall != nullptr)
            pkFriendCall->RenameFriend(kOld, kNew);
        if (pkPromise != nullptr)
            pkPromise->RenameMember(kOld, kNew);
        PartyInfo::Get().RenameMember(kOldParty, kNewParty);
        if (pkBlock != nullptr)
            pkBlock->RenameEntry(aucOld, aucNew);
    }
    // The wedding record follows its partner's name.
    char acOldName[kEvNameBytes];
    char acNewName[kEvNameBytes];
    std::memcpy(acOldName, aucOld, sizeof(acOldName));
    std::memcpy(acNewName, aucNew, sizeof(acNewName));
    if (bGone)
        ClearWeddingPartnerIfNamed(acOldName);
    else
        RenameWeddingPartner(acOldName, acNewName);
    // The guild page, the academy page and the academy ranking follow the name.
    if (auto* pkGuild = dynamic_cast<GuildWin*>(m_rkGame.GetWindows().m_pkGuildWin))
    {
        if (bGone)
            pkGuild->OnCharacterDeleted(kOld);
        else
            pkGuild->OnCharacterRenamed(kOld, kNew);
    }
    if (auto* pkAcademy = dynamic_cast<GuildAcademyWin*>(m_rkGame.GetWindows().m_pkGuildAcademyWin))
    {
        if (bGone)
            pkAcademy->RemoveMember(kOld);
        else
            pkAcademy->RenameMember(kOld, kNew);
    }
    if (auto* pkRanking = dynamic_cast<GuildAcademyRanking*>(GetGuildAcademyRankingWin()); pkRanking != nullptr && !bGone)
        pkRanking->RenameInRanking(kOld, kNew);
    if (pkBlock != nullptr)
        pkBlock->Refresh();
    return EventLength(rkPayload);
}

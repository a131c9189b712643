// Handlers of the MISC, ACCOUNT, CHARACTER and ZONE messages: kingdom-quest time, results, the
// avatar list on the way back to selection, the item mall's values, charged effects, tags, base
// values, metamorphosis, weapon effects and map flags.
#include "client/states/game/view/GameView.h"
#include "client/windows/kingdom/KQuestTimeWin.h"
#include "client/windows/mall/MallWindows.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/Char.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/GameMessages.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/requests/ChatInputText.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/character/GameCharacterRecords.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/exits/GameExits.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/items/GameItemMessages.h"
#include "platform/os/ByteReader.h"

#include <string>

namespace
{
// A named result with this code prints the fixed text with the name filled in; a different code is
// looked up in the error-code table instead.
constexpr uint16_t kCodeNamedResult = 8552;
constexpr uint32_t kText2NamedResult = 0x21A39D6D;
constexpr uint16_t kCodeResultAck = 8560;
constexpr uint32_t kText2ResultAck = 0x72A18F74;
constexpr uint32_t kText2GuildQuit = 0x35AC8487;
constexpr uint16_t kCodeLoggedElsewhere = 1667;
constexpr uint32_t kText2MapFlag = 0x8AF6DEFC;
constexpr int32_t kMapFlagSound = 2;

// Handlers in these groups return this on their early exits as well as at the end, so a body that
// fails to read gives the same kind of result as one that was applied.
int MiscLength(const ByteReader& rkPayload)
{
    return static_cast<int>(rkPayload.Size());
}
}  // namespace

int GameEvents::On_NC_MISC_KQTIME_CMD(ByteReader& rkPayload)
{
    uint8_t ucKind = 0;
    uint16_t usValue = 0;
    // The kind is looked at only after a full read, and just kind 1 starts the countdown. The cast
    // gives null both for a missing window and for one of another type, so then the value is
    // dropped.
    if (ReadKqTime(rkPayload, ucKind, usValue) && ucKind == 1)
        if (auto* pkWin = dynamic_cast<KQuestTimeWin*>(m_rkGame.GetWindows().m_pkKQuestTimeWin))
            pkWin->StartCountdown(usValue);
    return MiscLength(rkPayload);
}

int GameCharacterRecords::On_NC_MISC_NAMEDRESULT_ACK(ByteReader& rkPayload)
{
    // Zeroed in full, so a name of up to 16 characters still ends in a zero byte when it is used
    // as text below.
    char acName[17] = {};
    uint16_t usCode = 0;
    if (!ReadNamedResult(rkPayload, acName, usCode))
        return MiscLength(rkPayload);
    // Only this code's text takes the name. The error-code text is printed as it stands, without
    // it.
    if (usCode == kCodeNamedResult)
        m_rkGame.PrintSystemMessage(FormatTableText(GetText2ByHash(kText2NamedResult), {acName}).c_str());
    else
        m_rkGame.PrintSystemMessage(GetErrorCodeText(usCode));
    return MiscLength(rkPayload);
}

int GameCharacterRecords::On_NC_MISC_RESULT_ACK(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    // The code is used only when the read succeeds, so a short body prints nothing rather than the
    // text of code 0.
    if (ReadResult16(rkPayload, usCode))
        m_rkGame.PrintSystemMessage(usCode == kCodeResultAck ? GetText2ByHash(kText2ResultAck) : GetErrorCodeText(usCode));
    return MiscLength(rkPayload);
}

int GameExits::On_NC_ACCOUNT_CHARLIST_ACK(ByteReader& rkPayload)
{
    CharListAck kAck;
    if (!ReadCharListAck(rkPayload, kAck))
        return MiscLength(rkPayload);
    // The account handle and the avatar list are stored before the return to the selection is
    // started, so both are in place by then. A list that cannot be read leaves the player in the
    // game with the old values.
    LoginServerInfo::Instance().SetAccountHandle(kAck.usUserNumber);
    // kAck is local to this handler, so the pointer handed over is good only until the handler
    // returns.
    PlayerCharData::Get().SetAvatarList(kAck.kRecords.data(), kAck.kRecords.size(), kAck.iCount);
    // The ping is optional: without a world session it is skipped and the return to the selection
    // still goes on.
    if (PgNetSession* pkWorld = m_rkGame.GetWorldSession())
        pkWorld->SendPing();
    ReturnToCharacterSelect();
    return MiscLength(rkPayload);
}

int GameCharacterWindows::On_NC_ACCOUNT_RESULT_CMD(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    if (!ReadResult16(rkPayload, usCode))
        return MiscLength(rkPayload);
    // On a map of kind 0 the mall closes its browser while shown.
    if (g_iMapMode == 0)
        CloseMallBrowser();
    // This is the only code that has an effect of its own here. It sets a notice flag and prints
    // nothing, while the mall step above runs for every code that could be read.
    if (usCode == kCodeLoggedElsewhere)
        LoginServerInfo::Instance().SetDisconnectNotice(true);
    return MiscLength(rkPayload);
}

int GameCharacterRecords::On_NC_ACCOUNT_MALLVALUE_CMD(ByteReader& rkPayload)
{
    // Read as unsigned but judged as signed: 0xFFFFFFFF turns into -1 and skips both steps below,
    // while 0 is an ordinary value and is passed on.
    uint32_t uiValue = 0;
    // The mall's value (not -1): the mall keeps it and closes its browser while shown.
    if (ReadValue32(rkPayload, uiValue) && static_cast<int32_t>(uiValue) != -1)
    {
        // The shop window may be missing; the browser is closed all the same.
        if (auto* pkShop = dynamic_cast<ShopWin*>(m_rkGame.GetWindows().m_pkShopWin))
            pkShop->SetMallValue(static_cast<int32_t>(uiValue));
        m_rkGame.CharacterWindows().CloseMallBrowser();
    }
    return MiscLength(rkPayload);
}

int GameCharacterRecords::On_NC_CHARACTER_CHARGEDEFFECT_CMD(ByteReader& rkPayload)
{
    // The list replaces the active charged effects (the zone login reads the same message), then
    // the charged-item window shows its page anew. A message without its count changes nothing.
    if (rkPayload.Size() >= 2)
    {
        // The size test consumes nothing, and the list is read through a reader of its own over
        // the same bytes, so rkPayload does not advance.
        ReadChargedEffectList(ByteReader(rkPayload.Data(), rkPayload.Size()));
        // Posted after the list is read, so that the window rebuilds its page from the new effects
        // and not from the replaced ones.
        PostGameWindowEvent(GameWindowEvent::kRefreshChargedItems);
    }
    return MiscLength(rkPayload);
}

int GameCharacterRecords::On_NC_CHARACTER_TAGOFF_CMD(ByteReader& rkPayload)
{
    uint16_t usHandle = 0;
    uint32_t uiValue = 0;
    if (!ReadHandleValue(rkPayload, usHandle, uiValue))
        return MiscLength(rkPayload);
    // This lookup only searches. A handle that is not known is skipped and the tag change is not
    // kept for later, unlike the weapon-effect handler, which goes through FindCharOrRequest.
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar != nullptr)
        pkChar->SetTag(uiValue, false);
    return MiscLength(rkPayload);
}

int GameCharacterRecords::On_NC_CHARACTER_TAGON_CMD(ByteReader& rkPayload)
{
    uint16_t usHandle = 0;
    uint32_t uiValue = 0;
    if (!ReadHandleValue(rkPayload, usHandle, uiValue))
        return MiscLength(rkPayload);
    // The hook may be unset, so it is tested before it is called. The 38/11 request goes out
    // before the character is looked up, and so also when the handle turns out to be unknown.
    const GameCommandSeams& rkSeams = GetGameCommandSeams();
    if (rkSeams.kIsAcademySelectShown && rkSeams.kIsAcademySelectShown(&m_rkGame))
        m_rkGame.SendRequest(BuildEmptyRequest(38, 11, RequestRoute::CurrentWorld));
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar != nullptr)
        pkChar->SetTag(uiValue, true);
    return MiscLength(rkPayload);
}

int GameCharacterRecords::On_NC_CHARACTER_BASEVALUE_CMD(ByteReader& rkPayload)
{
    uint32_t uiValue = 0;
    if (!ReadValue32(rkPayload, uiValue))
        return MiscLength(rkPayload);
    // A short body has returned by now, so the base value keeps its last setting instead of
    // falling to 0.
    game_handlers::SetOwnBaseValue(uiValue);
    return MiscLength(rkPayload);
}

int GameCharacterRecords::On_NC_CHARACTER_METAMORPHOSIS_CMD(ByteReader& rkPayload)
{
    uint16_t usHandle = 0;
    uint16_t usMobId = 0;
    uint16_t usSecond = 0;
    if (!ReadMetamorphosis(rkPayload, usHandle, usMobId, usSecond))
        return MiscLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return MiscLength(rkPayload);
    // A mob id of 0xFFFF means the way back to the own body; other ids start a change into that
    // mob. For example 0xFFFF with a second value of 0xFFFF plays the return, and 0xFFFF with 0
    // ends the change at once.
    if (usMobId == 0xFFFF)
    {
        pkChar->SetMetamorphOn(false);
        // The bird's way back plays its return before the own body comes back; otherwise at once.
        if (usSecond == 0xFFFF)
            pkChar->StartUnMetamorphosis();
        else
        {
            // The character is put to idle before the body is exchanged, while the changed body is
            // still the one in use.
            pkChar->ReturnToIdle();
            pkChar->EndMetamorphosis();
        }
        return MiscLength(rkPayload);
    }
    pkChar->SetMetamorphOn(true);
    pkChar->StartMetamorphosis(usMobId);
    // If the own character has the changed character as its target, the selection is dropped; a
    // target on someone else stays.
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->IsTarget(pkChar))
        g_PKMAINCHAR->SelectTarget(nullptr);
    return MiscLength(rkPayload);
}

int GameCharacterRecords::On_NC_CHARACTER_WEAPONEFFECT_CMD(ByteReader& rkPayload)
{
    uint16_t usHandle = 0;
    uint8_t ucFlag = 0;
    if (!ReadHandleFlag(rkPayload, usHandle, ucFlag))
        return MiscLength(rkPayload);
    // The result can be null. The flag is then dropped with this message and not applied when the
    // character turns up later.
    Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 4, 190);
    if (pkChar == nullptr)
        return MiscLength(rkPayload);
    pkChar->SetWeaponEffectEnabled(ucFlag != 0);
    return MiscLength(rkPayload);
}

namespace
{
// ucBit is a bit position, not a mask: 1 adds the value 2 and 0 adds the value 1. The flag is
// joined to those already set, so flags of 1 become 3 after bit 1. The announcement and the sound
// come even without a main character.
void ShowMapFlag(GameFrameWork* pkState, uint8_t ucBit)
{
    pkState->Chat().ShowAnnouncement(GetText2ByHash(kText2MapFlag));
    SoundManager::GetInstance().PlayUiSound(kMapFlagSound);
    // The map makes players hostile: bit 1 every other player, bit 0 those outside the party.
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SetRelationFlags(static_cast<uint8_t>(g_PKMAINCHAR->GetRelationFlags() | (1u << ucBit)));
}
}  // namespace

int GameCharacterRecords::On_NC_ZONE_MAPFLAGB_CMD(ByteReader& rkPayload)
{
    // The body is not read: the arrival of the message is the whole signal, so even an empty one
    // sets the flag.
    ShowMapFlag(&m_rkGame, 1);
    return MiscLength(rkPayload);
}

int GameCharacterRecords::On_NC_ZONE_MAPFLAGA_CMD(ByteReader& rkPayload)
{
    ShowMapFlag(&m_rkGame, 0);
    return MiscLength(rkPayload);
}

int GameCharacterRecords::On_NC_ZONE_GUILDQUIT_ACK(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    // Both codes lead to the same text. Other codes are passed over in silence, and no guild data
    // is changed here.
    if (ReadResult16(rkPayload, usCode) && (usCode == 7745 || usCode == 7746))
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2GuildQuit));
    return MiscLength(rkPayload);
}

// Handlers of the character and zone messages: weapon-effect and wing-stone answers, class
// changes and the move to another zone server.
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/view/GameView.h"
#include "client/windows/character/CharInfoWin.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/characters/stats/ClassMasks.h"
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/events/DeferredEvents.h"
#include "client/characters/ground/GroundSkillEffects.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/HandleKinds.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/GameMessages.h"
#include "client/states/game/requests/ChatInputText.h"
#include "client/states/game/character/GameCharacterRecords.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/handlers/ZoneEffectMap.h"
#include "client/states/game/minihouse/GameMiniHouseWorld.h"
#include "client/windows/worldmap/WingStoneWin.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/ground/GroundItemMgr.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace
{
// The first value of the weapon-effect answer is matched against these two codes; a code that is
// neither changes nothing and prints nothing.
constexpr uint16_t kCodeWeaponEffectSet = 7680;
constexpr uint16_t kCodeWeaponEffectRefused = 7681;
constexpr uint32_t kText2PickUpFull = 0xAFF3D4F6;
constexpr uint32_t kText2WeaponEffectRefused = 0x275D786C;
constexpr uint16_t kCodeWingStoneDone = 4417;
constexpr uint32_t kTextClassZero = 0xDAEBBECA;
constexpr uint32_t kTextClassChanged = 0xD6433C22;
constexpr uint32_t kTextSomeoneClassChanged = 0x78E7CEBF;

int ZoneLength(const ByteReader& rkPayload)
{
    return static_cast<int>(rkPayload.Size());
}

const char* OrFallback(const char* pcText, const char* pcFallback)
{
    // The pointer is tested before its first character is read. A text that is present but empty
    // also gives way to the fallback, so no blank line is printed.
    return pcText != nullptr && pcText[0] != '\0' ? pcText : pcFallback;
}

// A character's new class: the class effect at it, the class kept by its figure, the aura of the
// classes that carry one; the own character's information window shows the new class.
void ApplyClassChange(GameFrameWork& rkState, Char& rkChar, uint8_t ucClass, float fTime)
{
    // Both class-change handlers end here, for the own character and for others. The stored player
    // data and the system message are not touched; the handlers see to those before the call.
    game_handlers::PlayEffectAtChar("SkillLevelUp", rkChar, fTime);
    rkChar.GetModel().SetClassId(ucClass);
    // Compared by address, so another player's change does not alter the own information window,
    // and a missing main character matches nobody.
    if (&rkChar == static_cast<Char*>(g_PKMAINCHAR))
        if (auto* pkInfo = dynamic_cast<CharInfoWin*>(rkState.GetWindows().m_pkCharInfoWin))
            pkInfo->SetClassName(ucClass);
    if (game_handlers::IsAuraClass(ucClass))
        AttachAuraEffectNow(&rkChar, "Aura100");
}
}  // namespace

int GameCharacterRecords::On_NC_CHARACTER_WEAPONEFFECT_ACK(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    uint8_t ucFlag = 0;
    // The shared reader fits because the body is a 16-bit value and a byte. Here the 16-bit value
    // is a result code and not a character handle.
    if (!ReadHandleFlag(rkPayload, usCode, ucFlag))
        return ZoneLength(rkPayload);
    if (usCode == kCodeWeaponEffectSet)
    {
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->SetWeaponEffectEnabled(ucFlag != 0);
        // A pick-up marked as pending is settled only by an answer that turns the effect off. With
        // the flag at 1 it stays pending.
        if (ucFlag == 0 && m_rkGame.Items().IsPickUpPending())
        {
            // Cleared together with the message, so a second answer of this kind does not print
            // the text again.
            m_rkGame.Items().SetPickUpPending(false);
            m_rkGame.PrintSystemMessage(GetText2ByHash(kText2PickUpFull));
        }
    }
    else if (usCode == kCodeWeaponEffectRefused)
    {
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2WeaponEffectRefused));
    }
    return ZoneLength(rkPayload);
}

int GameCharacterRecords::On_NC_ZONE_WINGSTONE_SAVE_ACK(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    if (!ReadResult16(rkPayload, usCode))
        return ZoneLength(rkPayload);
    // Only kCodeWingStoneDone reaches the window; the other listed codes just print their text,
    // and unlisted ones do nothing.
    switch (usCode)
    {
    case kCodeWingStoneDone:
        m_rkGame.PrintSystemMessage(OrFallback(GetTextByHash(0x4C44427D), "Unknown text"));
        // The window may not exist. The message has been printed by then, so the player hears of
        // the result either way.
        if (WingStoneWin* pkWing = m_rkGame.Hud().GetWingStoneWin())
            pkWing->OnPlaceSaved();
        break;
    case 4419: m_rkGame.PrintSystemMessage(OrFallback(GetTextByHash(0x68A78683), "Unknown Text")); break;
    case 4420: m_rkGame.PrintSystemMessage(OrFallback(GetTextByHash(0x3E4F2E49), "Unknown Text")); break;
    case 4422: m_rkGame.PrintSystemMessage(OrFallback(GetTextByHash(0x85BA8AED), "Unknown Text")); break;
    default: break;
    }
    return ZoneLength(rkPayload);
}

int GameCharacterRecords::On_NC_ZONE_WINGSTONE_MOVE_ACK(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    if (!ReadResult16(rkPayload, usCode))
        return ZoneLength(rkPayload);
    switch (usCode)
    {
    case kCodeWingStoneDone:
        // Here the window is told first and the message follows, the other way round from saving.
        if (WingStoneWin* pkWing = m_rkGame.Hud().GetWingStoneWin())
            pkWing->OnFlown();
        m_rkGame.PrintSystemMessage(OrFallback(GetTextByHash(0xA39E7DA5), "Unknown Text"));
        break;
    // 4419 has a text of its own for moving, while 4420 and 4422 use the same texts as the saving
    // answer. 4421 is handled only here.
    case 4419: m_rkGame.PrintSystemMessage(OrFallback(GetTextByHash(0x7AAFCF08), "Unknown Text")); break;
    case 4420: m_rkGame.PrintSystemMessage(OrFallback(GetTextByHash(0x3E4F2E49), "Unknown Text")); break;
    case 4421: m_rkGame.PrintSystemMessage(OrFallback(GetTextByHash(0x988C9578), "Unknown")); break;
    case 4422: m_rkGame.PrintSystemMessage(OrFallback(GetTextByHash(0x85BA8AED), "Unknown Text")); break;
    default: break;
    }
    return ZoneLength(rkPayload);
}



int GameCharacterRecords::On_NC_CHARACTER_CLASSCHANGE_ACK(ByteReader& rkPayload)
{
    // The answer carries only the class, with no handle, because it concerns the own character.
    const uint8_t ucClass = rkPayload.U8();
    if (!rkPayload.Ok())
        return ZoneLength(rkPayload);
    // Class 0 is not a class to change to: its own text is printed, and the stored class and the
    // figure stay as they are.
    if (ucClass == 0)
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextClassZero));
        return ZoneLength(rkPayload);
    }
    m_rkGame.PrintSystemMessage(FormatTableText(GetTextByHash(kTextClassChanged), {GetClassDisplayName(ucClass)}).c_str());
    // The stored class is set even when there is no main character; only the visible part below
    // needs one.
    PlayerCharData::Get().SetClass(ucClass);
    if (g_PKMAINCHAR != nullptr)
        ApplyClassChange(m_rkGame, *g_PKMAINCHAR, ucClass, m_rkGame.GetFrameTimeNow());
    return ZoneLength(rkPayload);
}

int GameCharacterRecords::On_NC_CHARACTER_SOMEONECLASSCHANGE_CMD(ByteReader& rkPayload)
{
    uint16_t usHandle = 0;
    uint8_t ucClass = 0;
    // The same reader as for a handle and a flag; here the byte is the new class number.
    if (!ReadHandleFlag(rkPayload, usHandle, ucClass))
        return ZoneLength(rkPayload);
    // The own character can be named here too. Its stored class is set before the lookup, so it is
    // right even if the lookup below finds nobody.
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetHandle() == usHandle)
        PlayerCharData::Get().SetClass(ucClass);
    // The text needs the character's name and the effect needs its figure, so both are left out
    // when this gives null.
    Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 4, 90);
    if (pkChar == nullptr)
        return ZoneLength(rkPayload);
    m_rkGame.PrintSystemMessage(FormatTableText(GetTextByHash(kTextSomeoneClassChanged), {pkChar->GetName(), GetClassDisplayName(ucClass)})
                           .c_str());
    // For the own character this also updates the information window, through the address test in
    // ApplyClassChange.
    ApplyClassChange(m_rkGame, *pkChar, ucClass, m_rkGame.GetFrameTimeNow());
    return ZoneLength(rkPayload);
}

int GameCharacterRecords::On_NC_CHARACTER_VAULTLEVEL_CMD(ByteReader& rkPayload)
{
    const uint8_t ucFlag = rkPayload.U8();
    // Only the exact value 1 refreshes the window, so 2 does nothing, unlike the weapon-effect
    // flag, where each value other than 0 counts as on.
    if (rkPayload.Ok() && ucFlag == 1)
        m_rkGame.Hud().RefreshMysteryVaultWin();
    return ZoneLength(rkPayload);
}

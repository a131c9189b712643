// The in-game state's WTITLE (department 23) and TITLE (department 24) handlers: a weapon title
// registered on an item (or refused), the weapon-title list, the own title chosen, another
// character's title changed, and a title gained. Bodies are read through a bounded reader: a
// message shorter than its fields is dropped; item places outside the bag (96 cells) and the
// equipment (29 slots) are ignored, and a title gained beyond the own title list's places is not
// stored.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/windows/character/CharInfoWin.h"
#include "client/windows/character/CharTitleWin.h"
#include "client/windows/weapontitle/WeaponTitleWin.h"
#include "platform/os/ByteReader.h"

namespace title_msg
{
constexpr uint8_t kWeaponTitleKind = 10;
constexpr uint16_t kTitleAccepted = 2561;
constexpr uint16_t kTitleRefused = 2563;
constexpr int32_t kTitleGainedTip = 10;

// The weapon title's name, or null when the title has none.
const char* WeaponTitleName(uint16_t usTitleId, uint8_t ucLevel)
{
    const char* pcName = FormatWeaponTitleName(usTitleId, ucLevel);
    return pcName != nullptr && pcName[0] != '\0' ? pcName : nullptr;
}

void ShowTitle(Char* pkChar, const char* pcText, bool bShown)
{
    pkChar->SetTitleText(pcText);
    pkChar->SetNameFlag(bShown);
}
}  // namespace title_msg

int GameCharacterWindows::On_NC_WTITLE_REGISTER_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usTitleItemLocation = kBody.U16();
    const uint16_t usLocation = kBody.U16();
    const uint8_t ucWindow = kBody.U8();
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    PgWin* pkTitleWin = ucWindow != 0 ? m_rkGame.GetWindows().m_pkWeaponTitleWin : m_rkGame.GetWindows().m_pkWeaponTitleDeleteWin;
    if (usCode == 2489 || usCode == 2529)
    {
        const uint32_t uiType = usLocation >> 10;
        const uint32_t uiSlot = usLocation & 0x3FF;
        ItemObject* pkItem = nullptr;
        if ((uiType == kInvBag && uiSlot < kBagSlots) || (uiType == kInvEquipment && uiSlot < kEquipSlots))
            pkItem = Inventory::Get().GetItem(uiType, uiSlot);
        // The register (or delete) window applies the title to the item.
        if (auto* pkWin = dynamic_cast<WeaponTitleWin*>(pkTitleWin); pkWin != nullptr && pkItem != nullptr)
            pkWin->RefreshWeapon(pkItem);
        GetQuestScriptRunner().GetState().FireWeaponTitle();
        m_rkGame.PrintSystemMessage(GetTextByHash(0x746C6EE7));
        ReportSeam("Numbered sounds of the effect sound bank");
        return game_handlers::HandledLength(rkPayload);
    }
    m_rkGame.PrintSystemMessage(GetTextByHash(usCode == 2491 ? 0xF03E111C : 0xE90C344B));
    // The register window empties the row slot of the refused title item.
    if (auto* pkWin = dynamic_cast<WeaponTitleWin*>(m_rkGame.GetWindows().m_pkWeaponTitleWin))
        pkWin->ClearRowSlotOfItem(usTitleItemLocation);
    return game_handlers::HandledLength(rkPayload);
}

int GameCharacterWindows::On_NC_WTITLE_FAIL_ACK(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0x85F9C1CF));
    return game_handlers::HandledLength(rkPayload);
}

int GameCharacterWindows::On_NC_WTITLE_LIST_CMD(ByteReader& rkPayload)
{
    // The message names the monster the player killed (its 16-bit id first): the equipped weapon's
    // title slots that count it gain a kill. (It is also called the weapon-title list, but no
    // layout of such a list is given; the kill count is what the inventory's counters need.)
    ByteReader kBody = rkPayload;
    const uint16_t usMonsterId = kBody.U16();
    if (kBody.Ok())
        Inventory::Get().CountWeaponTitleKill(usMonsterId);
    return game_handlers::HandledLength(rkPayload);
}

int GameCharacterWindows::On_NC_TITLE_SET_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucKind = kBody.U8();
    const uint8_t ucLevel = kBody.U8();
    const uint16_t usTitleId = kBody.U16();
    const uint16_t usResult = kBody.U16();
    MainChar* pkMain = g_PKMAINCHAR;
    if (!kBody.Ok() || pkMain == nullptr)
        return game_handlers::HandledLength(rkPayload);
    // The title list's "new" marks and the shown weapon-title slot (back to owned) first.
    pkMain->ClearNewTitleMarks();
    if (usResult == title_msg::kTitleRefused)
    {
        if (pkMain->HasLinkedObject())
            m_rkGame.PrintSystemMessage(GetTextByHash(0x35592775));
        else if (pkMain->GetActMode() == 4 || pkMain->GetActMode() == 5)
            m_rkGame.PrintSystemMessage(GetTextByHash(0x40501919));
        else
            m_rkGame.PrintSystemMessage(GetTextByHash(0xE60FBF0F));
        return game_handlers::HandledLength(rkPayload);
    }
    if (usResult != title_msg::kTitleAccepted)
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(0xE60FBF0F));
        return game_handlers::HandledLength(rkPayload);
    }
    pkMain->SetTitleId(ucKind);
    auto* pkInfo = dynamic_cast<CharInfoWin*>(m_rkGame.GetWindows().m_pkCharInfoWin);
    const char* pcShown = nullptr;
    if (ucKind == title_msg::kWeaponTitleKind)
    {
        // The own weapon's titles taken again, the one of the id shown.
        pkMain->RefreshWeaponTitles(ucKind, usTitleId);
        if (const char* pcName = title_msg::WeaponTitleName(usTitleId, ucLevel))
        {
            title_msg::ShowTitle(pkMain, pcName, true);
            pcShown = pcName;
        }
    }
    else
    {
        const char* pcText = CharacterTitleData::GetTitleText(ucKind, ucLevel);
        if (ucKind != 0)
        {
            pkMain->MarkTitleWorn(ucKind, ucLevel, false);
            title_msg::ShowTitle(pkMain, pcText, true);
        }
        else
        {
            pkMain->MarkTitleWorn(0, 0, true);
            pkMain->SetNameFlag(false);
        }
        if (pcText != nullptr && pcText[0] != '\0')
            pcShown = pcText;
    }
    if (pkInfo != nullptr)
    {
        if (pcShown != nullptr)
            pkInfo->SetTitleText(pcShown);
        pkInfo->Refresh();
    }
    return game_handlers::HandledLength(rkPayload);
}

int GameCharacterWindows::On_NC_TITLE_CHANGE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    const uint8_t ucKind = kBody.U8();
    const uint8_t ucLevel = kBody.U8();
    const uint16_t usTitleId = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    // Only a character the manager holds: an unknown handle is skipped, not asked for.
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return game_handlers::HandledLength(rkPayload);
    pkChar->SetTitleId(ucKind);
    if (ucKind == title_msg::kWeaponTitleKind)
    {
        // A weapon title without a name leaves the shown title as it is.
        if (const char* pcName = title_msg::WeaponTitleName(usTitleId, ucLevel))
            title_msg::ShowTitle(pkChar, pcName, true);
    }
    else if (ucKind == 0)
        title_msg::ShowTitle(pkChar, CharacterTitleData::GetTitleText(0, 0), false);
    else
        title_msg::ShowTitle(pkChar, CharacterTitleData::GetTitleText(ucKind, ucLevel), true);
    return game_handlers::HandledLength(rkPayload);
}

int GameCharacterWindows::On_NC_TITLE_GAIN_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucTitleId = kBody.U8();
    const uint8_t ucLevel = kBody.U8() & 0x3F;
    MainChar* pkMain = g_PKMAINCHAR;
    if (!kBody.Ok() || pkMain == nullptr)
        return game_handlers::HandledLength(rkPayload);
    const uint32_t uiIndex = pkMain->GetTitleCount();
    // A list already full takes nothing more (its places are bounded).
    if (!pkMain->GainTitle(ucTitleId, ucLevel))
        return game_handlers::HandledLength(rkPayload);
    m_rkGame.PrintSystemMessage(
        FormatTableText(GetTextByHash(0x3564277A), {CharacterTitleData::GetTitleText(ucTitleId, ucLevel)}).c_str());
    if (uiIndex == 1)
        m_rkGame.Hud().RaiseBeginnerTip(title_msg::kTitleGainedTip);
    auto* pkInfo = dynamic_cast<CharInfoWin*>(m_rkGame.GetWindows().m_pkCharInfoWin);
    if (pkInfo != nullptr && pkInfo->GetCharTitleWin() != nullptr)
        pkInfo->GetCharTitleWin()->Refresh();
    return game_handlers::HandledLength(rkPayload);
}

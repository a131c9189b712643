// The in-game state's side of the charged item window (the item and charged-effect messages
// refresh its page, and a newly added charged effect opens it) and of the weapon title windows
// (the register answer refreshes the weapon or empties the refused title item's row; the
// server's 36/11 opens the delete window) and of the GM windows (the arrest form's requests) and
// of the item mall (the mall message, the browser closed on a map change). The "GM" and "ShopWin"
// developer commands open these windows themselves (GameFrameWork_debug.cpp).
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/handlers/GamePrison.h"
#include "client/characters/character/Char.h"
#include "client/ui/controls/MessageWin.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/gm/GmWindows.h"
#include "client/windows/mall/ChargedItemWin.h"
#include "client/windows/mall/MallWindows.h"

#include <algorithm>

namespace
{
GameFrameWork* GmwGame()
{
    return dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
}

ChargedItemWin* GmwChargedWin()
{
    GameFrameWork* pkState = GmwGame();
    return pkState != nullptr ? dynamic_cast<ChargedItemWin*>(pkState->GetWindows().m_pkChargedItemWin) : nullptr;
}
}  // namespace

bool GameCharacterWindows::IsMarkedGameMaster() const
{
    return m_rkGame.IsAdmin();
}

void GameCharacterWindows::SendArrestRequest(uint8_t ucCommand, const ArrestRequestBytes& kBytes)
{
    static_assert(sizeof(ArrestRecord{}.aucBytes) == kArrestRequestSize);
    if (!IsMarkedGameMaster())
        return;
    ArrestRecord kRecord;
    std::copy(kBytes.begin(), kBytes.end(), kRecord.aucBytes);
    if (ucCommand == GMArrestWin::kArrestCommand)
        m_rkGame.Social().SendDept31Cmd1(kRecord);
    else if (ucCommand == GMArrestWin::kChangeCommand)
        m_rkGame.Social().SendDept31Cmd9(kRecord);
}

void GameCharacterWindows::ShowModelessMessage(const char* pcText)
{
    ShowMessageWinModeless(0, "%s", pcText != nullptr ? pcText : "");
}

void InstallGameMallWindows()
{
    GameMessageWindowSeams& rkMessages = GetGameMessageWindowSeams();
    auto kNextEvent = rkMessages.kEvent;
    rkMessages.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        if (eEvent == GameWindowEvent::kRefreshChargedItems)
        {
            if (ChargedItemWin* pkWin = GmwChargedWin())
                pkWin->RefreshPage();
            return;
        }
        if (eEvent == GameWindowEvent::kWeaponTitleDelete)
        {
            GameFrameWork* pkState = GmwGame();
            if (pkState != nullptr && pkState->GetWindows().m_pkWeaponTitleDeleteWin != nullptr)
                UiWindowManager::Get().OpenWindow(pkState->GetWindows().m_pkWeaponTitleDeleteWin);
            return;
        }
        if (eEvent == GameWindowEvent::kOpenChargedItems)
        {
            if (ChargedItemWin* pkWin = GmwChargedWin())
                UiWindowManager::Get().OpenWindow(pkWin);
            return;
        }
        if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };

}

// The own target's name goes into the arrest form's ID field.
void GameCharacterWindows::NoteArrestTarget(uint8_t ucKind, bool bValid, const Char* pkChar)
{
    auto* pkArrest = dynamic_cast<GMArrestWin*>(m_rkGame.GetWindows().m_pkGMArrestWin);
    if (ucKind == 0 && bValid && pkChar != nullptr && pkArrest != nullptr)
        pkArrest->SetTargetName(pkChar->GetName());
}

void GameCharacterWindows::ToggleItemMall()
{
    m_rkGame.Interface().ToggleShopWin();
}

void GameCharacterWindows::CloseItemMall()
{
    m_rkGame.Interface().CloseShopWin();
}

void GameCharacterWindows::CloseMallBrowser()
{
    auto* pkShop = dynamic_cast<ShopWin*>(m_rkGame.GetWindows().m_pkShopWin);
    if (pkShop != nullptr && pkShop->IsBrowserShown())
        pkShop->Close();
}

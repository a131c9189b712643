#include "client/app/sound/SoundManager.h"
#include "client/states/game/handlers/GameOverheadSeams.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/events/DeferredEvents.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"

#include <functional>

namespace
{
// The in-game state whose frame applies the deferred events (their texts go to its system
// messages).
GameFrameWork* s_pkState = nullptr;
// The equipment slot of the weapon.
constexpr uint32_t kOverheadWeaponSlot = 12;
// Printed instead of the unequip request while the main character may not act.
constexpr uint32_t kOverheadUnequipLockedText2 = 0xBEF92618;
}  // namespace

bool RequestWeaponToBag(GameFrameWork& rkState)
{
    const MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || pkMain->IsActMode5())
        return false;
    // A character that may not act takes nothing off: the refusal is printed instead.
    if (!pkMain->CanAct())
    {
        rkState.PrintSystemMessage(GetText2ByHash(kOverheadUnequipLockedText2));
        return false;
    }
    const Inventory& kInventory = Inventory::Get();
    if (kInventory.GetItem(kInvEquipment, kOverheadWeaponSlot) == nullptr)
        return false;
    const int32_t iBagSlot = kInventory.FindFirstEmptyBagSlot();
    if (iBagSlot < 0)
        return false;
    return rkState.SendRequest(
        BuildDept12Cmd18(static_cast<uint8_t>(kOverheadWeaponSlot), static_cast<uint8_t>(iBagSlot)));
}

void InstallOverheadTexts()
{
    GameSeams& kSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNext = kSeams.kStep;
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // The deferred character events' two steps are this part's whole; the others go on to the
        // receiver before (the world's own update first, the rest of leaving the world).
        switch (eStep)
        {
        case GameStep::kDropDeferredCharEvents:
            s_pkState = pkState;
            DeferredEventQueue::Get().ProcessAll();
            return;
        case GameStep::kReleaseDeferredCharEvents:
            DeferredEventQueue::Get().Clear();
            s_pkState = nullptr;
            return;
        default:
            break;
        }
        if (kNext)
            kNext(pkState, eStep, fTime);
        else if (eStep != GameStep::kWorldAndEffects)
            ReportSeam(GetGameStepName(eStep));
        if (eStep == GameStep::kWorldAndEffects)
        {
            s_pkState = pkState;
            GetQuestScriptRunner().Update(fTime);
        }
    };

    // Deferred character events.
    DeferredEventHooks& kEvents = DeferredEventQueue::GetHooks();
    kEvents.kShowText = [](uint32_t uiSinkEvent, const std::string& kText) {
        if (s_pkState == nullptr)
            return;
        // A notice (event 25) is a formatted line of the system-message window; the rest are
        // system messages.
        if (uiSinkEvent == static_cast<uint32_t>(GameEventType::kFormattedText))
            s_pkState->OnEvent(GameEventType::kFormattedText, reinterpret_cast<uintptr_t>(kText.c_str()), nullptr);
        else
            s_pkState->PrintSystemMessage(kText.c_str());
    };
    kEvents.kPlayInterfaceSound = [](uint32_t uiSound) {
        SoundManager::GetInstance().PlayUiSound(static_cast<int32_t>(uiSound));
    };
    kEvents.kAttachEffect = [](Char* pkChar, const char* pcEffect) {
        AttachCharEffectNow(pkChar, pcEffect);
    };

    // Script events: reports as 17/2 and the windows they close.
    ScriptEventHooks& kScript = GetScriptEventHooks();
    kScript.kSendReport = [](uint16_t usValue, uint8_t ucExtra) {
        if (s_pkState == nullptr)
            return;
        const uint8_t aucBody[7] = {uint8_t(usValue), uint8_t(usValue >> 8), ucExtra, 1, 0, 0, 0};
        s_pkState->SendRequest(BuildRawRequest(17, 2, RequestRoute::Zone, aucBody, sizeof(aucBody)));
    };
    kScript.kCloseInventory = [] {
        if (s_pkState != nullptr)
            s_pkState->Interface().CloseInventoryWin();
    };
    // The equip event takes the weapon off first, so that the player puts one on.
    kScript.kUnequipWeapon = [] {
        if (s_pkState != nullptr)
            RequestWeaponToBag(*s_pkState);
    };
    kScript.kCloseItemUpgradeWin = [] {
        if (s_pkState != nullptr)
            s_pkState->Interface().CloseItemUpgradeWin(false);
    };

    // The ground item under the cursor gets its plate without the item-name option; the monster
    // under it shows its quest tooltip in the state's text tooltip.
    OverheadText::GetHooks().kHoveredGroundItem = [] { return GameMouseState::Get().usHoveredItemHandle; };
    InstallGameMobTooltip();

    // Name-plate colours on guild maps read the current map's type from the state.
    OverheadText::GetHooks().kMapType = [] { return s_pkState != nullptr ? static_cast<int32_t>(s_pkState->GetMapType()) : 0; };
}

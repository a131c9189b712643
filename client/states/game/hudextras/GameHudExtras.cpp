// The in-game state's side of the mount window, the prison countdown, the stance button and the
// mystery vault window: the receivers the handlers call (mount, dismount, hunger, feed result and
// speed item; prison time; the vault's level), and the state as the owner of the vault window.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/handlers/GamePrison.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "client/windows/kingdom/KQuestTimeWin.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"
#include "client/windows/mount/RidePetWin.h"
#include "client/windows/prison/PrisonWindows.h"
#include "platform/os/ByteReader.h"

namespace
{
constexpr uint32_t kGheVaultNoticeKey = 0x314B3839;  // second text table
constexpr float kGheNoticeSeconds = 3.0f;
constexpr uint32_t kGheVaultNoticeColorRow = 1;  // ColorInfo row (magenta when missing)
constexpr size_t kGheRequiredLevelAt = 119;
constexpr size_t kGheSpeedValueAt = 206;
constexpr uint32_t kGheBagType = 9;
constexpr uint32_t kGheBagSlots = 96;

GameFrameWork* GheGame()
{
    return dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
}

RidePetWin* GheRideWin(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<RidePetWin*>(pkState->GetWindows().m_pkRidePetWin) : nullptr;
}

PrisonTimeWin* GhePrisonWin(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<PrisonTimeWin*>(pkState->GetWindows().m_pkPrisonTimeWin) : nullptr;
}

// A 32-bit field of the item's ItemInfo row; false without table, row or field.
bool GheItemU32(uint16_t usItemId, size_t uiAt, uint32_t& ruiValue)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    ByteReader kRow = pkTable->GetReaderById(usItemId);
    if (!kRow.Ok() || !kRow.Seek(uiAt))
        return false;
    ruiValue = kRow.U32();
    return kRow.Ok();
}

// The prison countdown set; the window is updated (open) exactly while a term runs.
void GheSetPrisonTime(GameFrameWork* pkState, uint32_t uiSeconds)
{
    PrisonTimeWin* pkWin = GhePrisonWin(pkState);
    if (pkWin == nullptr)
    {
        PrisonSecondsLeft() = uiSeconds;
        return;
    }
    pkWin->SetTime(uiSeconds);
    UiWindowManager& kUi = UiWindowManager::Get();
    if (uiSeconds > 0)
        kUi.OpenWindow(pkWin);
    else
        kUi.CloseWindow(pkWin);
}

// Every frame: the kingdom-quest timer is open exactly while its countdown runs; the prison
// countdown opens its window while time is left and, once it has run out with the window still
// open, closes it and tells the world server (31, 4) with one reserved byte.
void GheCountdownWindows(GameFrameWork* pkState)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    if (PgWin* pkQuestTime = pkState->GetWindows().m_pkKQuestTimeWin)
    {
        const bool bOpen = kUi.IsOpen(pkQuestTime);
        if (KingdomQuestTimeLeft() != 0 && !bOpen)
            kUi.OpenWindow(pkQuestTime);
        else if (KingdomQuestTimeLeft() == 0 && bOpen)
            kUi.CloseWindow(pkQuestTime);
    }
    if (PrisonTimeWin* pkPrison = GhePrisonWin(pkState))
    {
        const bool bOpen = kUi.IsOpen(pkPrison);
        if (PrisonSecondsLeft() != 0)
        {
            if (!bOpen)
                kUi.OpenWindow(pkPrison);
        }
        else if (bOpen)
        {
            kUi.CloseWindow(pkPrison);
            const uint8_t ucReserved = 0;
            pkState->SendRequest(BuildRawRequest(31, 4, RequestRoute::World, &ucReserved, sizeof(ucReserved)));
        }
    }
}

// The vault window refreshed with the own level and the bag's vault item's required level,
// closed first and opened again; false without a vault item in the bag.
bool GheRefreshVault(GameFrameWork* pkState)
{
    auto* pkVault = pkState != nullptr ? dynamic_cast<MysteryVaultWin*>(pkState->GetWindows().m_pkMysteryVaultWin) : nullptr;
    if (pkVault == nullptr)
        return false;
    const int32_t iPlace = Inventory::Get().FindVaultItem();
    if (iPlace < 0)
        return false;
    const uint16_t usPlace = static_cast<uint16_t>(iPlace);
    if (LocationType(usPlace) != kGheBagType || LocationSlot(usPlace) >= kGheBagSlots)
        return false;
    const ItemObject* pkItem = Inventory::Get().GetItem(kGheBagType, LocationSlot(usPlace));
    uint32_t uiRequired = 0;
    if (pkItem == nullptr || !GheItemU32(pkItem->GetItemId(), kGheRequiredLevelAt, uiRequired))
        return false;
    pkState->Interface().CloseMysteryVaultWin();
    pkVault->SetLevels(pkState->GetOwnLevel(), uiRequired);
    pkState->Interface().OpenMysteryVaultWin();
    return true;
}
}  // namespace

void GameHud::PlayUiSound(int32_t iIndex)
{
    m_rkGame.PlayUiSound(iIndex);
}

void GameHud::SendRequest(const WindowRequest& kRequest)
{
    m_rkGame.SendRequest(kRequest);
}

uint8_t GameHud::GetOwnLevel() const
{
    return m_rkGame.GetOwnLevel();
}

void GameHud::ToggleInventoryWin()
{
    m_rkGame.Interface().ToggleInventoryWin();
}

void GameHud::CloseVaultWindow()
{
    m_rkGame.Interface().CloseMysteryVaultWin();
}

void GameHud::ShowVaultReachedNotice()
{
    const char* pcText = GetText2ByHash(kGheVaultNoticeKey);
    if (auto* pkNotice = dynamic_cast<GuildWarInformWin*>(m_rkGame.GetWindows().m_pkGuildWarInformWin))
    {
        NiColorRGBA kColor;
        GetColorInfoColor(kColor, kGheVaultNoticeColorRow);
        pkNotice->SetTextColor(kColor.r, kColor.g, kColor.b, kColor.a);
        pkNotice->ShowNotice(pcText, kGheNoticeSeconds);
    }
    else
        m_rkGame.PrintSystemMessage(pcText);
}

void GameHud::OpenRidePetWin(uint16_t usRideId)
{
    if (RidePetWin* pkWin = GheRideWin(&m_rkGame))
    {
        pkWin->SetMount(usRideId);
        UiWindowManager::Get().OpenWindow(pkWin);
    }
}

void GameHud::CloseRidePetWin()
{
    // The window stays while the main character still rides.
    RidePetWin* pkWin = GheRideWin(&m_rkGame);
    if (pkWin != nullptr && (g_PKMAINCHAR == nullptr || !g_PKMAINCHAR->HasLinkedObject()))
        UiWindowManager::Get().CloseWindow(pkWin);
}

void GameHud::SetRideHunger(uint16_t usValue)
{
    if (RidePetWin* pkWin = GheRideWin(&m_rkGame))
        pkWin->SetHunger(usValue);
}

void InstallGameHudExtras()
{
    // The item-use answers: a speed item shows its speed, a feed item the just-fed face.
    GameMessageWindowSeams& rkMessages = GetGameMessageWindowSeams();
    auto kNextEvent = rkMessages.kEvent;
    rkMessages.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        if (eEvent == GameWindowEvent::kRidePetValue)
        {
            uint32_t uiSpeed = 0;
            RidePetWin* pkWin = GheRideWin(GheGame());
            if (pkWin != nullptr && uiA <= 0xFFFF && GheItemU32(static_cast<uint16_t>(uiA), kGheSpeedValueAt, uiSpeed))
                pkWin->SetVelocity(static_cast<int32_t>(uiSpeed / 10));
            return;
        }
        if (eEvent == GameWindowEvent::kRefreshRidePet)
        {
            if (RidePetWin* pkWin = GheRideWin(GheGame()))
                pkWin->ShowFedFace();
            return;
        }
        if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };

    // The prison countdown: a sentence, a time update and its end.
    GamePrisonWindowHooks& rkPrison = GetGamePrisonWindowHooks();
    auto kNextPrisonOp = rkPrison.kWindowOp;
    rkPrison.kWindowOp = [kNextPrisonOp](GameFrameWork* pkState, GamePrisonWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GamePrisonWindowOp::kPrisonCountdown)
        {
            GheSetPrisonTime(pkState, static_cast<uint32_t>(uiA));
            return;
        }
        if (kNextPrisonOp)
            kNextPrisonOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGamePrisonWindowOpName(eOp));
    };
    GameSeams& rkSteps = GetGameSeams();
    auto kNextStep = rkSteps.kStep;
    rkSteps.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kCountdownWindows)
        {
            if (pkState != nullptr)
                GheCountdownWindows(pkState);
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}

// The vault's level: (4, 212) refreshes the window; the own level-up refreshes it and tells the
// server (16, 37) with 1.
bool GameHud::RefreshMysteryVaultWin()
{
    return GheRefreshVault(&m_rkGame);
}

void GameHud::RefreshVaultOnLevelUp()
{
    if (GheRefreshVault(&m_rkGame))
        m_rkGame.SendRequest(WindowRequest{16, 37, {1}});
}

// The key map kept on the server: the copy received at character selection becomes the map in use
// on entering the game; whenever the server keeps one (on entry, and after the key remapping
// window applied an edit) the map in use is written to the key map file, loaded by the key
// remapping window (which checks its stamp) and shown on its rows; then the quick-slot bars' key
// labels are rebuilt. The quick-slot owner is the key remapping window's owner: the key tooltips
// of the windows' buttons, the state's key bindings and its requests.
#include "client/app/options/KeyMapRecord.h"
#include "client/app/options/OptionFiles.h"
#include "client/protocol/GameRequests.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/ui/window/PgWin.h"
#include "client/windows/keymap/KeyMapping.h"
#include "client/windows/keymap/KeyRemappingWin.h"
#include "client/windows/map/FullMapWin.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/menu/MainMenuWin.h"
#include "client/windows/minihouse/inventory/MiniHouseInventoryWin.h"

void GameQuickSlots::ApplyKeyMapping()
{
    const ReceivedSettings& kSettings = ReceivedSettings::Get();
    if (kSettings.IsKeyMappingReceived())
        KeyMapRecordFromBytes(kSettings.GetKeyMapping().data(), &GetKeyMapRecord());
    RefreshKeyMapping();
}

void GameQuickSlots::RefreshKeyMapping()
{
    if (HasServerKeyMap())
    {
        // A file that cannot be written is passed over: the window loads whatever file is there.
        SaveKeyMapFile();
        if (auto* pkWin = dynamic_cast<KeyRemappingWin*>(m_rkGame.GetWindows().m_pkKeyRemappingWin))
        {
            LoadKeyMapping(pkWin->GetEntries(), 0, *this);
            pkWin->RefreshRows();
        }
    }
    RefreshQuickSlotLabels();
}

KeyBindingList* GameQuickSlots::GetKeyBindings()
{
    return m_spKeyMap.get();
}

void GameQuickSlots::SendRequest(const WindowRequest& kRequest)
{
    m_rkGame.SendRequest(kRequest);
}

void GameQuickSlots::SetKeyTooltip(const KeyMapTooltipTarget& kTarget, const char* pcText)
{
    // Each target button takes the text that names its key (a missing window or button: nothing).
    PgWin* pkButton = nullptr;
    switch (kTarget.eWindow)
    {
    case KeyMapTooltipWindow::StatusWin:
        m_rkGame.Hud().SetStatusKeyTooltip(kTarget.iButton, pcText);
        return;
    case KeyMapTooltipWindow::MainMenu:
        if (auto* pkMenu = dynamic_cast<MainMenuWin*>(m_rkGame.GetWindows().m_pkMainMenuWin); pkMenu != nullptr && kTarget.iButton >= 0)
            pkButton = pkMenu->GetButton(static_cast<uint32_t>(kTarget.iButton));
        break;
    case KeyMapTooltipWindow::MiniMap:
        if (auto* pkMiniMap = dynamic_cast<MiniMapWin*>(m_rkGame.GetWindows().m_pkMiniMapWin))
            pkButton = pkMiniMap->GetFullMapButton();
        break;
    case KeyMapTooltipWindow::FullMap:
        if (auto* pkMiniMap = dynamic_cast<MiniMapWin*>(m_rkGame.GetWindows().m_pkMiniMapWin))
            if (auto* pkFullMap = dynamic_cast<FullMapWin*>(pkMiniMap->GetFullMap()))
                pkButton = pkFullMap->GetWorldMapButton();
        break;
    case KeyMapTooltipWindow::MiniHouseMenu:
        if (auto* pkMenu = dynamic_cast<MiniHouseMenuWin*>(m_rkGame.GetWindows().m_pkMiniHouseMenuWin); pkMenu != nullptr && kTarget.iButton >= 0)
            pkButton = pkMenu->GetButton(static_cast<uint32_t>(kTarget.iButton));
        break;
    case KeyMapTooltipWindow::None:
        return;
    }
    if (pkButton != nullptr)
        pkButton->SetTooltipText(pcText);
}

bool GameQuickSlots::HasServerKeyMap() const
{
    // A key map the server sent at selection takes the place of the local file.
    return ReceivedSettings::Get().IsKeyMappingReceived();
}

// The key map kept on the server: the copy received at character selection becomes the map in use
// on entering the game; whenever the server keeps one (on entry, and after the key remapping
// window applied an edit) the map in use is written to the key map file, loaded by the key
// remapping window (which checks its stamp) and shown on its rows; then the quick-slot bars' key
// labels are rebuilt.
#include "client/app/options/KeyMapRecord.h"
#include "client/app/options/OptionFiles.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/windows/keymap/KeyMapping.h"
#include "client/windows/keymap/KeyRemappingWin.h"

void GameFrameWork::ApplyKeyMapping()
{
    const ReceivedSettings& kSettings = ReceivedSettings::Get();
    if (kSettings.IsKeyMappingReceived())
        KeyMapRecordFromBytes(kSettings.GetKeyMapping().data(), &GetKeyMapRecord());
    RefreshKeyMapping();
}

void GameFrameWork::RefreshKeyMapping()
{
    if (HasServerKeyMap())
    {
        // A file that cannot be written is passed over: the window loads whatever file is there.
        SaveKeyMapFile();
        if (auto* pkWin = dynamic_cast<KeyRemappingWin*>(m_kWindows.m_pkKeyRemappingWin))
        {
            LoadKeyMapping(pkWin->GetEntries(), 0, *this);
            pkWin->RefreshRows();
        }
    }
    RefreshQuickSlotLabels();
}

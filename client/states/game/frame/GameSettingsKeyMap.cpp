// The key remapping record received at character selection, applied on entering the game: written
// to the key map file, loaded by the key remapping window (which checks its stamp) and shown on its
// rows; then the quick-slot bars' key labels are rebuilt.
#include "client/app/options/OptionFileIo.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/windows/keymap/KeyMapping.h"
#include "client/windows/keymap/KeyRemappingWin.h"

void GameFrameWork::ApplyKeyMapping()
{
    const ReceivedSettings& kSettings = ReceivedSettings::Get();
    if (kSettings.IsKeyMappingReceived())
    {
        // A file that cannot be written is passed over: the window loads whatever file is there.
        const auto& kRecord = kSettings.GetKeyMapping();
        WriteOptionFile(kKeyMapFileName, kRecord.data(), kRecord.size());
        if (auto* pkWin = dynamic_cast<KeyRemappingWin*>(m_kWindows.m_pkKeyRemappingWin))
        {
            LoadKeyMapping(pkWin->GetEntries(), 0, *this);
            pkWin->RefreshRows();
        }
    }
    RefreshQuickSlotLabels();
}

// The windows the in-game state sets up from the character's saved options on entering the world:
// the two abnormal-state windows at their stored place with their stored box, and the friend
// window's request option as it was stored.
#include "client/app/options/OptionFiles.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/FriendWin.h"
#include "client/windows/hud/StatusbuffWin.h"

void GameHud::SetUpEntryWindows()
{
    const CharacterOptionRecord& kRecord = GetCharacterOptionRecord();
    const UiWindowManager& kUi = UiWindowManager::Get();
    const float fWidth = static_cast<float>(kUi.GetScreenWidth());
    const float fHeight = static_cast<float>(kUi.GetScreenHeight());
    const ChatWindowLayout* apkLayouts[2] = {&kRecord.kChat1, &kRecord.kChat2};
    PgWin* apkBuffs[2] = {m_rkGame.GetWindows().m_pkStatusbuffWin, m_rkGame.GetWindows().m_pkStatusbuffWin2};
    for (uint32_t i = 0; i < 2; ++i)
    {
        auto* pkBuff = dynamic_cast<StatusbuffWin*>(apkBuffs[i]);
        if (pkBuff == nullptr)
            continue;
        const ChatWindowLayout& kLayout = *apkLayouts[i];
        pkBuff->SetBoxSize(kLayout.usWidth, kLayout.usHeight);
        pkBuff->LayoutIcons(kLayout.usWidth / StatusbuffWin::kCellSize, kLayout.usHeight / StatusbuffWin::kCellSize);
        // The place the window stores every frame (its corner as fractions of the screen).
        pkBuff->SetPosition(static_cast<int32_t>(kLayout.fLeftFraction * fWidth),
                            static_cast<int32_t>(kLayout.fTopFraction * fHeight));
    }
    // The toggle writes the option byte back, so window and option agree afterwards.
    if (auto* pkFriends = dynamic_cast<FriendWin*>(m_rkGame.GetWindows().m_pkFriendWin))
        if (pkFriends->GetAcceptFriendRequests() != kRecord.ucFriendListToggle)
            pkFriends->ToggleAcceptRequests();
}

// The in-game state's ACT (department 8) handlers: movement, actions, rides and the results of the
// player's own action requests (the chat owner takes the chat lines and notices). Every body is
// read through a bounded reader: a message shorter than its fields is dropped.
// notices; the main character's act mode. Every body is read through a bounded reader: a message shorter than its fields is dropped, chat texts
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/view/GameView.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"
#include "engine/core/math/NiPoint3.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace game_handlers;

namespace game_handlers
{
namespace
{
}  // namespace
}  // namespace game_handlers

void GameFrameWork::SetMainCharActMode(bool bOn, int32_t iMode)
{
    if (g_PKMAINCHAR == nullptr)
        return;
    g_PKMAINCHAR->SetActMode(bOn ? static_cast<uint8_t>(iMode) : uint8_t(1));
    // The held item names no act sound of its own here: the default one.
    if (bOn)
        SoundManager::GetInstance().PlaySoundByName("SFX_LearnSkill");
}

void GameFrameWork::StopAutoRunAndFollow()
{
    SetAutoRun(false);
    FollowCharacter(nullptr, false);
}

#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/quickslots/GameQuickSlots.h"

#include "client/states/CharacterDataBlocks.h"
#include "client/states/game/academy/GameAcademy.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/events/GameGather.h"
#include "client/states/game/events/GameWedding.h"
#include "client/states/game/frame/GameCaches.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameWorldSteps.h"
#include "client/states/game/handlers/GameChar59.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/hudextras/GameRankingTipWing.h"
#include "client/states/game/handlers/GameOverheadSeams.h"
#include "client/states/game/quests/GameQuestSeams.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/items/GameGroundItems.h"
#include "client/states/game/items/GameInventoryWindow.h"
#include "client/states/game/items/GameItemDrop.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/game/minihouse/GameFurnitureHighlight.h"
#include "client/states/game/minihouse/GameHousePortalNodes.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/minihouse/GameHouseInventory.h"
#include "client/states/game/minihouse/GameMiniHousePanel.h"
#include "client/states/game/minihouse/GameMiniHouseSeats.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/tournament/GameGuildListeners.h"
#include "client/states/game/minihouse/GameMiniHouseWorld.h"
#include "client/states/game/tournament/GameTournament.h"
#include "client/states/game/tournament/GameTournamentItems.h"
#include "client/states/game/dice/GameDice.h"
#include "client/states/game/wedding/GameWeddingWindows.h"
#include "client/states/game/guild/GameGuildWindows.h"
#include "client/states/game/guild/GameGuildWarWindows.h"
#include "client/windows/map/MapWindowHooks.h"
#include "client/windows/pattern/DragSlotCursor.h"

// The order matters where a later receiver passes the steps it does not take to the one installed
// before it.
void InstallGameState()
{
    InstallGameFrameWork();
    // First of the step receivers: it ends the listener-manager steps the later ones pass on.
    InstallGameGuildListenerSteps();
    InstallGameEntryResourceSteps();
    InstallGameWindowSeams();
    InstallGameStorageWindows();
    InstallGameTradeWindows();
    // A slot drag shows the carried entry's icon on the cursor.
    InstallDragSlotCursor();
    InstallGamePartyWindows();
    // The mini maps' full maps and the NPC quest marks on them.
    InstallMapWindowHooks();
    InstallGameViewCharacterSeams();
    InstallGameWorldSteps();
    // After the world steps: its frame step runs the world's first, then the quest-script runner.
    InstallOverheadTexts();
    InstallGameItemRepair();
    InstallGameCraftingWindows();
    // The status gauge and the target windows: target information, stone uses, entry set-up.
    InstallGameStatusWindows();
    InstallQuestTexts();
    // After the quest texts: the quest windows follow the quest book.
    InstallGameQuestWindows();
    // The skill window follows the skill messages; the trainer and the reset scroll open the
    // production skill windows.
    InstallGameSkillWindows();
    // The NPC merchants and the trainer take their lists from the menu messages.
    InstallGameNpcShopWindows();
    // After the window seams: the NPC dialog's receivers keep the state its windows were made for.
    InstallGameNpcDialog();
    InstallGameKeyBindings();
    InstallGameQuickSlotSettings();
    InstallGameQuickSlotWindows();
    InstallGameOptions();
    // After the options: the options step ends its chain, so the server's game-page record must
    // be taken in front of it.
    InstallGameOptionWindows();
    InstallGameMessageBox();
    // After the message box and the NPC dialog: the item events and prison operations they pass on.
    InstallGameHudExtras();
    InstallGameCharacterWindows();
    InstallGameMallWindows();
    // Before the house interface: it passes the furniture release and the world's parts on to it.
    InstallGameMiniHouseWorld();
    InstallGameMiniHouse();
    InstallGameMiniHouseEdit();
    // The house inventory, menu, button, mouse-control and room edit windows.
    InstallGameHouseInventoryWindows();
    InstallGameMiniHousePanel();
    InstallGameMiniHouseSeats();
    InstallGameHousePortalNodes();
    InstallGameFurnitureHighlight();
    InstallGameCommandReceivers();
    InstallGameDice();
    InstallGameMainCharSeams();
    // After the overhead texts and world steps: ground items and the world's picks.
    InstallGameGroundItems();
    // Stat points, guild answers and list, ground skill marks, the area watch, tournament storage.
    InstallGameCharFeatures();
    // The tournament controller, its listener and match windows, the information area's lines.
    InstallGameTournament();
    // After it: the skill and storage windows' calls of the tournament controller.
    InstallGameTournamentItems();
    // The guild academy's controller, selection node, page refresh and windows' reach.
    InstallGameAcademy();
    // The guild page: its view of the guild, its requests, event 40 and the controller's lines.
    InstallGameGuildWindows();
    // The guild-war windows' lists and notices, the guild controller's events, the tendency box.
    InstallGameGuildWarWindows();
    // What stops the casting and gathering bars early.
    InstallTimedBarInterrupts();
    InstallGathering();
    InstallWeddingListener();
    InstallGameWeddingWindows();
    // The inventory window's cells, item pages and dimming; the entry's closed windows; auto pick-up.
    InstallGameInventoryWindow();
    // The open world as a drop target: a bag item let go over it asks the zone to drop it.
    InstallGameItemDrop();
    // The end-of-run clearing of the game's caches (quick slots, inventories, icon sheets, listeners).
    InstallGameCaches();
    // The ranking, beginner-tip and goddess-wing windows' steps, operations and answers.
    InstallGameRankingTipWingWindows();
}

#pragma once
// The installation of the in-game state: the state's creator and the receivers of its operations,
// steps and hooks. The program's start-up and the state's tests call InstallGameState, so a
// receiver the program does not reach fails a test; the others are its parts, in its order.

// Installs everything the program installs into the in-game state, in its order.
void InstallGameState();

// Registers the in-game state's creator (framework 6) and installs what the front-end states take
// from it (the link state's map preparation, the sessions after a link, the skill lists emptied).
void InstallGameFrameWork();

// Installs the receivers of the window set: its creation, the entry placement, the Escape set,
// the clearing, and the frame's NPC service and party window steps (each passes the steps it does
// not take to the receiver installed before it).
void InstallGameWindowSeams();
// The receivers of the money dialogs and the storage windows: the storage messages (15/8, 12/1
// of storage locations, 38/110) and their windows' refreshes.
void InstallGameStorageWindows();
// The receivers of the player trade and private store windows: the trade handlers' window calls
// (open, close, names, money, unlock, offers dimmed in the bag), the store question and opening,
// the store's slot count (36/16) and the own store's closing.
void InstallGameTradeWindows();

// Installs the receivers of the chat commands and of the state's operations that the window
// toggles, targets, following and exits carry out (InstallGameWindowSeams installs them too).
void InstallGameStateReceivers();

// Installs the key bindings' receivers: the list built on entry and evaluated by the frame's game
// logic (installed after InstallGameWindowSeams, whose game logic it runs before), and the text
// entry focus that holds every binding back while a line is typed.
void InstallGameKeyBindings();

// Installs the options applied on entering the game (ApplyGameOptions) and the
// world's view-distance option (the steps it does not take go on to the receiver before it).
void InstallGameOptions();

// The item repair: the kit's item-target step of the item use, the Escape of the targeting and
// event 70's hand-over to the repair window (GameItemRepair.cpp).
void InstallGameItemRepair();
// The soul stone, item upgrade and karis making windows: the soul-stone list (15/5), the upgrade
// result (12/24), the karis result (12/43) and the upgrade window's reset of "opendlg weapontitle"
// (GameCraftingWindows.cpp).
void InstallGameCraftingWindows();

#pragma once
// What the ITEM, MENU, CHARGED, quest and skill message handlers of the in-game state hand to
// windows and stores that other libraries own (the inventory, storage, action, shop, NPC, charged
// item, production, skill and quest windows, the bank and guild storages, the NPC lists). Cells,
// storages and NPC lists go straight to their receivers; the window events go through one
// replaceable operation that the owning windows install at start-up; an event nobody takes is
// passed over and reported once under its name ("<name>: not built; skipped").
// The handlers change the inventory, the item entry list, the charged effects, the shortcut
// references, the learned skills and the quest book themselves. Main thread only.
#include <cstdint>
#include <functional>
#include <span>

class ItemObject;

// The window events of the message handlers, with the values each carries (a, b, bytes).
enum class GameWindowEvent : uint8_t
{
    kRefreshInventory,       // the inventory window refreshed
    kRefreshEntryList,       // its item entry list view refreshed
    kEntryListAnswered,      // one outstanding entry-list request answered (never below 0)
    kRefreshChargedItems,    // the charged-item window's page refreshed
    kOpenChargedItems,       // the charged-item window opened
    kRefreshQuestFinish,     // the quest-finish window's quest list rebuilt
    kUpgradeResult,          // a: the upgrade result code
    kClearNumberInput,       // the number-input window's pending item cleared
    kRidePetValue,           // a: the item id whose ride value the ride-pet window shows
    kRefreshRidePet,         // the ride-pet window refreshed
    kProductionDone,         // a: 1 made (window reset), 0 refused; the busy flag cleared
    kHouseRepair,            // a: 1 repaired, b: the durability; the repair kit reset either way
    kRefreshStorage,         // a: the inventory type of the storage whose window refreshes
    kRefreshCharInfo,        // the character window's name and detail view follow the title
    kMessageBox,             // a: the dialog level; bytes: the whole question message (15/1)
    kNpcList,                // a: the list kind (GameNpcListKind); bytes: the list as received
    kWeaponTitleDelete,      // bytes: the record the weapon-title delete window takes
    kPrivateStoreSlots,      // a: the private store's slot count (at most 20)
    kCloseNpcDialog,         // the NPC dialog closed
    kQuestPage,              // a: dialog id, b: value; bytes: quest id and kind (u16, i32)
    kQuestAnswerPage,        // a: value; bytes: quest id and kind (u16, i32)
    kOpenNpcDialog,          // the NPC dialog opened
    kRefreshQuestNews,       // the quest-news window refreshed
    kRefreshSkillWin,        // the skill window refreshed (a: 1 when only marked changed)
    kRefreshSkillEmpower,    // the open skill-empower window refreshed (a: 1 to close it)
    kClearSkillSelection,    // the skill window's selection cleared
    kSkillErasedBox,         // the modeless box of an erased skill (a: the text key)
    kEffectSound,            // a: the sound of the effect sound bank
    kCount
};

// The NPC lists of the menu messages.
enum class GameNpcListKind : uint8_t
{
    kSoul = 0,
    kItems = 1,
    kSkills = 2,
    kTitles = 3,
    kStorage = 4,
};

struct GameMessageWindowSeams
{
    // Every window event.
    std::function<void(GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes)> kEvent;
};

GameMessageWindowSeams& GetGameMessageWindowSeams();

// Sends the event to the installed operation, else reports it once under its name.
void PostGameWindowEvent(GameWindowEvent eEvent, uint32_t uiA = 0, uint32_t uiB = 0,
                         std::span<const uint8_t> kBytes = {});
const char* GetGameWindowEventName(GameWindowEvent eEvent);

// Process-wide values the item and charged messages keep: the item-result flag (set by every
// (12, 8)), the charged level ((36, 12)), the level-bar level ((36, 13)) and the item-timer pair
// ((12, 29), (12, 31)). ResetItemMessageValues serves tests.
uint8_t& ItemResultFlag();
uint8_t& ChargedLevel();
uint8_t& LevelBarLevel();
struct ItemTimerPair
{
    uint32_t uiA = 0;
    uint32_t uiB = 0;
};
ItemTimerPair& GetItemTimerPair();
void ResetItemMessageValues();


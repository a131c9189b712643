#pragma once
// The key map: 116 entries of {modifier code, key code} in the program-wide KeyMapRecord
// (GetKeyMapRecord), the file "KeyMapping.mco" (the record's 242 bytes) and the defaults file
// "DefaultInputRemapping.ini" (one "modifier:key" line per entry, CR LF ended), both in the
// ResSystem folder, and LoadKeyMapping, which turns the entries into the game's key bindings.
// Key codes are the device's virtual-key codes, with Tab stored as 245, the main slash as 111 and
// the keypad slash as 191, both system keys as 91, and the mouse buttons as 248-255. Modifier
// codes are 0 none, 16 Shift, 17 Ctrl, 18 Alt.
// Files and messages are read with bounds: a file whose header differs from the record's, or that
// is shorter than the record, is refused whole and changes nothing. Main thread only.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class KeyBindingList;
struct KeyMapRecord;

constexpr int kKeyMapSlotCount = 116;
constexpr int kKeyMapRemappableCount = 96;
constexpr uint32_t kKeyMapFileBytes = 242;
constexpr uint32_t kKeyMapRequestBytes = 308;
constexpr char kKeyMapFileName[] = "KeyMapping.mco";
constexpr char kKeyMapDefaultsFileName[] = "DefaultInputRemapping.ini";

constexpr uint8_t kKeyModShift = 16;
constexpr uint8_t kKeyModCtrl = 17;
constexpr uint8_t kKeyModAlt = 18;
constexpr uint8_t kKeyCodeMouseLeft = 248;
constexpr uint8_t kKeyCodeMouseRight = 249;
constexpr uint8_t kKeyCodeMouseMiddle = 250;
constexpr uint8_t kKeyCodeTab = 245;

// One entry of the editing window's copy: its name (" " for an entry without a command) and codes.
struct KeyMapEntry
{
    std::string kName;
    uint8_t ucModifier = 0;
    uint8_t ucKey = 0;
};
using KeyMapEntries = std::array<KeyMapEntry, kKeyMapSlotCount>;

// The windows whose buttons name the key of an entry in their tooltips.
enum class KeyMapTooltipWindow
{
    None,
    MainMenu,      // button index of the main menu bar
    MiniHouseMenu, // button 0 (entry 30) or 1 (entry 35)
    StatusWin,     // button 0 (entry 32) or 1 (entry 33)
    MiniMap,       // entry 37
    FullMap,       // entry 38
};
struct KeyMapTooltipTarget
{
    KeyMapTooltipWindow eWindow = KeyMapTooltipWindow::None;
    int iButton = 0;
};

// What loading the key map needs of the in-game state: its binding list, the tooltips of other
// windows' buttons and the key labels of the quick-slot bars. The in-game state implements it.
class KeyMapOwner
{
public:
    virtual ~KeyMapOwner() = default;
    // The state's key bindings; null when there are none (nothing is bound then).
    virtual KeyBindingList* GetKeyBindings() = 0;
    // Sets the tooltip of the target window's button.
    virtual void SetKeyTooltip(const KeyMapTooltipTarget& kTarget, const char* pcText) = 0;
    // Rebuilds the key labels of the quick-slot bars (horizontal, vertical and their sub-bars).
    virtual void RefreshQuickSlotLabels() = 0;
};

// The display text of a key: the key's name, led by "Ctrl + ", "Alt + " or "Shift + " for the
// modifiers 17, 18 and 16. Code 0 is the not-assigned text.
std::string GetKeyText(uint8_t ucKey, uint8_t ucModifier);
// The keyboard device's key index of a key code; 0 for codes that have none (mouse buttons too).
int32_t VirtualKeyToKeyIndex(uint8_t ucKey);
// The key code a keyboard key index captures as; 0 for indexes that capture nothing.
uint8_t KeyIndexToVirtualKey(int32_t iKeyIndex);
// The binding mask of a modifier code: Shift 64, Ctrl 1, Alt 4, others 0.
uint32_t KeyModifierMask(uint8_t ucModifier);

// The command of an entry and its binding state kind (2 for the commands 96-99, else 1); false
// for entries without a command.
bool GetKeyMapEntryCommand(int iEntry, int32_t& riCommand, int32_t& riStateKind);
// The entry's name: its text from the text tables, or " " for entries without a command.
std::string GetKeyMapEntryName(int iEntry);
// The text key of an entry's name (0 when none); rbSecondTable tells which text table holds it.
uint32_t GetKeyMapEntryTextKey(int iEntry, bool& rbSecondTable);
// The button whose tooltip names the entry's key.
KeyMapTooltipTarget GetKeyMapEntryTooltip(int iEntry);
// The tooltip text of an entry: the text of key 0x9FBEF2E2 with the entry's name and the key text
// in place of its first two "%s" (the table text is never used as a format).
std::string BuildKeyTooltipText(const std::string& kEntryName, const std::string& kKeyText);

// The key map file's bytes: true (and the record replaced) when they hold at least the record's
// 242 bytes and bytes 0-4 equal the current record's header.
bool ParseKeyMapFile(std::span<const uint8_t> kBytes, KeyMapRecord& rkRecord);
// The defaults file: entries 0, 1, ... from its CR LF ended lines (at most 116; a last line
// without CR LF is not taken). Each line holds the modifier, ":", the key, as decimal numbers read
// like atoi and cut to their low byte; a line keeps at most 255 characters and each part at most
// 7, the rest is ignored. Answers the number of lines taken.
int ParseKeyMapIni(std::span<const uint8_t> kBytes, KeyMapEntries& rkEntries);

// Entry i's codes in the record (modifier in the low byte).
uint8_t GetKeyMapModifier(const KeyMapRecord& kRecord, int iEntry);
uint8_t GetKeyMapKey(const KeyMapRecord& kRecord, int iEntry);
void SetKeyMapCodes(KeyMapRecord& rkRecord, int iEntry, uint8_t ucModifier, uint8_t ucKey);
// Copies the 116 entries' codes into the record.
void CopyEntriesToKeyMap(const KeyMapEntries& kEntries, KeyMapRecord& rkRecord);
// Clears (both codes 0) every entry of the record other than iKeep with the same codes.
void ClearDuplicateKeys(KeyMapRecord& rkRecord, int iKeep);

// Fills the entries from a source (0 "KeyMapping.mco", 1 "DefaultInputRemapping.ini"), names them,
// binds them in the owner's key bindings (the lowest entry keeps a combination that several
// entries share; the others are cleared), refreshes the quick-slot labels and binds F1-F6 to the
// fixed commands 28-33. False, with nothing changed, when the file cannot be read or is refused.
bool LoadKeyMapping(KeyMapEntries& rkEntries, int iSource, KeyMapOwner& rkOwner);
// The bind steps of LoadKeyMapping over entries already filled.
void BindKeyMapEntries(KeyMapEntries& rkEntries, KeyMapOwner& rkOwner);
// Writes the program-wide record to "KeyMapping.mco"; false when it cannot be written.
bool SaveKeyMapFile();
// The body of the key map request (department 28, command 22): the record's 242 bytes and 66
// zero bytes.
std::vector<uint8_t> BuildKeyMapRequestBody(const KeyMapRecord& kRecord);

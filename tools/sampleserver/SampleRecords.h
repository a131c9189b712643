#pragma once
// The records the sample world manager and zone send, written byte by byte in the layouts the
// client's readers take: the avatar record of the avatar list (121 bytes), the character data
// blocks of a zone login (base record, shape, empty lists), the zone entry record of 6/2, and
// the stored settings answers (the compressed shortcut record, the quick-slot layout, the chat
// options, window layout and key remapping as "nothing stored", the prison state). Pure functions.
#include "tools/sampleserver/SampleScenario.h"

#include <cstdint>
#include <utility>
#include <vector>

constexpr size_t kSampleAvatarRecordSize = 121;
constexpr size_t kSampleBaseRecordSize = 97;
constexpr size_t kSampleEntryRecordSize = 236;
constexpr size_t kSampleShortcutBodySize = 1024;
// The handle and place of the own character in the zone: on the first sample map's plain (800 x
// 800 units, its plateau at 500..650, its stones at y 480 behind the game's camera), with room
// in front of the camera for the view's characters; on the second map (400 x 400) as well.
constexpr uint16_t kSampleOwnHandle = 0x2001;
constexpr uint32_t kSampleStartX = 380;
constexpr uint32_t kSampleStartY = 200;
// The place a link to the second zone leads to: free ground on the second sample map ("Ashgate",
// 400 x 400 units, MapInfo id 2), away from its plateau, stones and gate.
constexpr uint16_t kSampleLinkMapId = 2;
constexpr uint32_t kSampleLinkX = 300;
constexpr uint32_t kSampleLinkY = 300;
// The money the sample character carries when it enters a zone: 50 silver (in copper), enough to
// put money into a trade and to buy from the view's players' stores.
constexpr uint64_t kSampleCarriedMoney = 50000;
// The sample character's HP and its maximum (the base record's and the stats block's).
constexpr uint32_t kSampleMaxHp = 500;
// The character's SP and its maximum in the records the zone sends.
constexpr uint32_t kSampleSpMax = 200;

// 12/1: an item cell taking its new content in place (source and destination the cell's location,
// inventory type << 10 | cell): the item's id and its count byte 1, or, for kSampleNoItem, the
// emptied cell (nothing after the id).
constexpr uint16_t kSampleNoItem = 0xFFFF;
std::vector<uint8_t> ItemCellPayload(uint16_t usLocation, uint16_t usItemId);
// One avatar record of 3/20.
std::vector<uint8_t> AvatarRecord121(const ScenarioCharacter& kCharacter);
// 3/20: the user number, the count, the records.
std::vector<uint8_t> AvatarListPayload(uint16_t usUserNumber, const std::vector<ScenarioCharacter>& kCharacters);
// 4/56: the base record (number, name, level, the soul stones held, HP and SP, the carried money,
// map name, place).
std::vector<uint8_t> BaseRecordPayload(const ScenarioCharacter& kCharacter, uint32_t uiX = kSampleStartX,
                                       uint32_t uiY = kSampleStartY, uint16_t usHpStones = 0, uint16_t usSpStones = 0);
// 4/57: class and gender, hair, hair colour, face.
std::vector<uint8_t> ShapePayload(const ScenarioCharacter& kCharacter);
// 6/2: the 236-byte zone entry record (handle, stats block, place) and the byte after it.
// The place (uiX, uiY) is the character's; y is kept below 65536 (see the record's last bytes).
std::vector<uint8_t> ZoneEntryPayload(const ScenarioCharacter& kCharacter, uint32_t uiX = kSampleStartX,
                                      uint32_t uiY = kSampleStartY);
// 28/3: presence 1, then 1024 bytes: the compressed length and the zlib stream of a shortcut
// record whose one entry puts the item the view drops on quick slot 0 (entry 0, by item id),
// zeros to the end. Empty when the compression fails.
std::vector<uint8_t> ShortcutAnswerPayload();
// 28/5: presence 1 and the 24-byte quick-slot layout with its stamp (five bars, one sub-bar shown).
std::vector<uint8_t> QuickSlotLayoutAnswerPayload();
// 28/11, 28/13, and 28/15 without a stored key map: presence 0 (nothing stored: the client keeps
// its defaults).
std::vector<uint8_t> NothingStoredPayload();
// The key remapping record the world manager keeps (242 bytes: the header 2008/3/17/0, a byte of
// zero, the entry count 116, then one {modifier, key} pair per entry; entries past the given ones
// are zero).
constexpr size_t kKeyMapRecordBytes = 242;
constexpr size_t kKeyMapStoreBytes = 308;
std::vector<uint8_t> KeyMapRecordOf(const std::vector<std::pair<uint8_t, uint8_t>>& kEntries);
// True when a stored body (28/22) begins with the record's header.
bool HasKeyMapHeader(const uint8_t* pucBytes, size_t uiSize);
// The answer to the key remapping request (28/15): present, the record, zeros to the stored size.
std::vector<uint8_t> KeyMapAnswerPayload(const std::vector<uint8_t>& kRecord);
// 31/7: code 0 (not in prison), 0 minutes.
std::vector<uint8_t> PrisonStatePayload();
// 4/73: the own title list: none worn, no weapon title, the first two grades of title row 1
// owned.
std::vector<uint8_t> TitleListPayload();
// An entry of an item list (4/71): its data length, the location, the item id and the class data:
// the count byte of a stacking item, or the 32-bit durability of a durable item (class 26).
void PutStackEntry(std::vector<uint8_t>& rkOut, uint16_t usLocation, uint16_t usItemId, uint8_t ucCount);
void PutDurableEntry(std::vector<uint8_t>& rkOut, uint16_t usLocation, uint16_t usItemId, uint32_t uiDurability);
// 12/1 like ItemCellPayload, with the stack's count byte.
std::vector<uint8_t> ItemStackCellPayload(uint16_t usLocation, uint16_t usItemId, uint8_t ucCount);

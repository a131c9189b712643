#pragma once
// The skill book's rules over the skill tables and the learned lists: display names and their
// families ("Cleave(03)" is level 3 of the family "Cleave"), the entries a page of the skill
// window lists per mode (families merged to their highest learned level), the level a row steps
// to, which skills may be dragged, and the production-kind look-ups of the production tab and
// the production skill windows. Pure functions over the loaded tables; main thread only.
#include <cstdint>
#include <string>
#include <vector>

// The skill window's list modes.
enum SkillBookMode : int32_t
{
    SKILL_BOOK_ACTIVE = 0,
    SKILL_BOOK_PASSIVE = 1,
    SKILL_BOOK_PRODUCTION = 3,
};

struct SkillListEntry
{
    std::string kName;
    uint8_t ucLevel = 0;
    uint16_t usSkillId = 0xFFFF;
};

// A display name's family and level: the family is the name without its last four characters
// (an opening character, two digits, a closing character), the level the integer value of the
// two digits. A name shorter than four characters is its own family at level 0.
struct SkillFamilyName
{
    std::string kFamily;
    uint8_t ucLevel = 0;
};
SkillFamilyName SplitSkillFamilyName(const std::string& kDisplayName);

// The display name (byte 34) and index name (byte 2) of an active or passive skill row; false
// when the table has no row of the id (or the row ends before the name).
bool ReadActiveSkillNames(uint16_t usSkillId, std::string& rkIndexName, std::string& rkDisplayName);
bool ReadPassiveSkillNames(uint16_t usSkillId, std::string& rkIndexName, std::string& rkDisplayName);
bool HasSkillBookRow(uint16_t usSkillId);

// The list entries of a mode in list order (see SkillWin::Refresh). A learned passive skill
// without a row empties the whole passive list.
std::vector<SkillListEntry> BuildSkillList(int32_t iMode);
// How many entries the next-page test counts: the merged list for modes 0 and 1, every learned
// production skill for mode 3, -1 for other modes.
int32_t CountSkillListEntries(int32_t iMode);

// The level a row steps to: next wraps from the highest to 1, previous from 1 to the highest.
uint8_t NextSkillLevel(uint8_t ucCurrent, uint8_t ucHighest);
uint8_t PrevSkillLevel(uint8_t ucCurrent, uint8_t ucHighest);
// The learned active skill of the family at the level (0xFFFF when none is learned).
uint16_t FindLearnedFamilyLevel(const std::string& kFamily, uint8_t ucLevel);

// Whether the skill window lets a row's skill be dragged: not for 0xFFFF, nor for ids of 20000
// and above outside 29100-29199.
bool IsDraggableBookSkill(uint16_t usSkillId);

// Product kinds 0, 2, 3, 4 and 5 stay; every other value gives 1.
int32_t NormalizeProduceKind(int32_t iKind);
// The index of the first ProduceView row whose product kind (byte 134) is the kind; -1 when none.
int32_t FindProduceViewByKind(int32_t iKind);
// The name (byte 34) of the first ProduceView row whose id (byte 0) is the skill; false when none.
bool FindProduceViewName(uint16_t usSkillId, std::string& rkName);

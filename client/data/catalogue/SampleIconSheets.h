#pragma once
// The icon sheets of the sample data set ("ResMenu\Icon\<sheet>.dds", 128 x 128; 32 x 32 cells in
// rows of four, cell n at column n mod 4 and row n div 4; the abnormal-state sheet has 16 x 16
// cells in rows of eight; the item sheet is 256 x 256 with 32 x 32 cells in rows of eight): the
// view rows of the sample items, skills, actions and abnormal states name their sheet and cell
// here, and the interface writer paints the same cells.
#include <cstddef>
#include <cstdint>
#include <iterator>

inline constexpr const char* kSampleItemIconSheet = "SampleItemIcons";
inline constexpr const char* kSampleSkillIconSheet = "SampleSkillIcons";
inline constexpr const char* kSampleActionIconSheet = "SampleActionIcons";
inline constexpr uint32_t kSampleIconCell = 32;
inline constexpr uint32_t kSampleIconColumns = 4;

// The item sheet has eight cells a row and eight rows: the slots cut a cell out of it by its 32
// pixels, the icon shader of the items lying on the ground by eighths of the sheet, and both land
// on the same picture.
inline constexpr uint32_t kSampleItemIconColumns = 8;
inline constexpr uint32_t kSampleItemIconSide = kSampleIconCell * kSampleItemIconColumns;
// Every sample item by its cell: Oak Staff, Tin Helm and Red Tonic (1001-1003, the catalogue's own
// three), the equipment (2001-2007), the sickle and the moonleaf it gathers (2010, 2011), the
// repair kit and the hunter's bow (2012, 2013), the skill books (2103 Rally, 2101 Cleave, 2102
// Mend, 20101 Herbalism), the forge stone and the lucky charm (2014, 2015).
inline constexpr uint16_t kSampleIconItems[] = {1001, 1002, 1003, 2001, 2002, 2003, 2004,  2005, 2006, 2007,
                                                2010, 2011, 2012, 2013, 2103, 2101, 2102, 20101, 2014, 2015};
inline constexpr uint32_t kSampleItemIconCount = static_cast<uint32_t>(std::size(kSampleIconItems));
static_assert(kSampleItemIconCount <= kSampleItemIconColumns * kSampleItemIconColumns);
// The item's cell of the item sheet; -1 for an item without a picture of its own.
constexpr int32_t SampleItemIconCell(uint16_t usItem)
{
    for (uint32_t i = 0; i < kSampleItemIconCount; ++i)
        if (kSampleIconItems[i] == usItem)
            return static_cast<int32_t>(i);
    return -1;
}
// Skills by cell: Cleave01..03, Mend01 and the gathering skill.
inline constexpr uint16_t kSampleIconSkills[] = {100, 101, 102, 110, 20100};
// Actions 1 (Wave) and 2 (Bow): cells 0 and 1.
inline constexpr uint32_t kSampleActionIconCount = 2;

// Abnormal states by cell of their 16 x 16 sheet: haste, stun, shield (AbStateView rows 1, 2, 6).
inline constexpr const char* kSampleStateIconSheet = "SampleStateIcons";
inline constexpr uint32_t kSampleStateIconCell = 16;
inline constexpr uint32_t kSampleStateIconColumns = 8;
inline constexpr int32_t kSampleHasteIcon = 0;
inline constexpr int32_t kSampleStunIcon = 1;
inline constexpr int32_t kSampleShieldIcon = 2;
inline constexpr uint32_t kSampleStateIconCount = 3;

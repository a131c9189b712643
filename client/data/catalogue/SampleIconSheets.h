#pragma once
// The icon sheets of the sample data set ("ResMenu\Icon\<sheet>.dds", 32 x 32 cells in rows of
// four, cell n at column n mod 4 and row n div 4): the view rows of the sample items, skills and
// actions name their sheet and cell here, and the interface writer paints the same cells.
#include <cstdint>

inline constexpr const char* kSampleItemIconSheet = "SampleItemIcons";
inline constexpr const char* kSampleSkillIconSheet = "SampleSkillIcons";
inline constexpr const char* kSampleActionIconSheet = "SampleActionIcons";
inline constexpr uint32_t kSampleIconCell = 32;
inline constexpr uint32_t kSampleIconColumns = 4;

// Items 1001 (Oak Staff), 1002 (Tin Helm) and 1003 (Red Tonic): cells 0, 1, 2.
inline constexpr uint16_t kSampleFirstIconItem = 1001;
inline constexpr uint32_t kSampleItemIconCount = 3;
// Skills by cell: Cleave01..03, Mend01 and the gathering skill.
inline constexpr uint16_t kSampleIconSkills[] = {100, 101, 102, 110, 20100};
// Actions 1 (Wave) and 2 (Bow): cells 0 and 1.
inline constexpr uint32_t kSampleActionIconCount = 2;

#pragma once
// The icon sheets of the sample data set ("ResMenu\Icon\<sheet>.dds", 128 x 128 but the item
// sheet; 32 x 32 cells in rows of four, cell n at column n mod 4 and row n div 4; the abnormal-state sheet has 16 x 16
// cells in rows of eight): the view rows of the sample items, skills, actions and abnormal states
// name their sheet and cell here, and the interface writer paints the same cells.
#include <cstdint>

inline constexpr const char* kSampleItemIconSheet = "SampleItemIcons";
inline constexpr const char* kSampleSkillIconSheet = "SampleSkillIcons";
// The action window reads its sheet by this fixed name; the action view rows name it too.
inline constexpr const char* kSampleActionIconSheet = "Action000";
inline constexpr uint32_t kSampleIconCell = 32;
inline constexpr uint32_t kSampleIconColumns = 4;

// Items 1001 (Oak Staff), 1002 (Tin Helm) and 1003 (Red Tonic): cells 0, 1, 2.
inline constexpr uint16_t kSampleFirstIconItem = 1001;
inline constexpr uint32_t kSampleItemIconCount = 3;
// The item sheet alone is 256 x 256, eight cells a row, so that the ground items' icon shader (an
// 8 x 8 grid over the sheet named by the same view row) shows the cell the windows show. Every
// item of the sample character tables has a drawn cell: the table's item n takes cell n.
inline constexpr uint32_t kSampleItemIconColumns = 8;
inline constexpr uint32_t kSampleDrawnItemIcons = 31;
// Skills by cell: Cleave01..03, Mend01 and the gathering skill.
inline constexpr uint16_t kSampleIconSkills[] = {100, 101, 102, 110, 20100};
// Actions 1 (Wave) and 2 (Bow): cells 0 and 1. Both are social motions of the action window's
// action group; each plays its own motion sequence of the sample bodies (the emotion group 800000).
inline constexpr uint32_t kSampleActionIconCount = 2;
inline constexpr int32_t kSampleActionMotions[kSampleActionIconCount] = {801300, 801400};
// Emotes 3 to 12 by the next cells (2 to 11): the action window's emote group, each a chat command
// that its button types for the player (the ninth and tenth use the HP and SP soul stones).
inline constexpr uint32_t kSampleEmoteIconCount = 10;
inline constexpr const char* kSampleEmoteNames[kSampleEmoteIconCount] = {
    "attack", "assist", "stick", "trade", "whisper", "friendship", "looting", "autorun", "HPStone", "SPStone"};

// Abnormal states by cell of their 16 x 16 sheet: haste, stun, shield (AbStateView rows 1, 2, 6).
inline constexpr const char* kSampleStateIconSheet = "SampleStateIcons";
inline constexpr uint32_t kSampleStateIconCell = 16;
inline constexpr uint32_t kSampleStateIconColumns = 8;
inline constexpr int32_t kSampleHasteIcon = 0;
inline constexpr int32_t kSampleStunIcon = 1;
inline constexpr int32_t kSampleShieldIcon = 2;
inline constexpr uint32_t kSampleStateIconCount = 3;

#pragma once
// Class masks: bit n of a 32-bit mask allows class n (1 to 26, in the four class lines 1, 8, 15
// and 22 of five tiers each). The tests on such masks and the short text item tooltips and shop
// lists show for one. Class names come from the ClassName table (the row of class n, its text
// from byte 21), the every-class and closing texts from the first text table; a missing row or
// table gives an empty name. Texts are cut to the caller's buffer, always terminated. No state.
#include <cstddef>
#include <cstdint>

// 1 for classes 1, 3, 5, 8, 10, 11; 2 for 15, 17, 19; 3 for 22, 24, 26; 0 for every other value.
int GetClassGroupIndex(uint8_t ucClassId);
// True when the mask allows some class (1 to 31) of the line. Bit 32 does not exist in a 32-bit
// mask, so it is never tested.
bool MaskHasClassOfLine(uint32_t uiMask, int iLine);
// The first class from ucFrom up to 26 that the mask allows; 0 when none.
uint8_t FirstClassInMask(uint32_t uiMask, uint8_t ucFrom);
// The name of a class (empty without a row).
const char* GetClassDisplayName(uint8_t ucClassId);
// The buffer becomes the names of the first two classes of the mask, ascending, joined by ", ";
// it stops before a name that would not fit.
void AppendClassNames(uint32_t uiMask, char* pcBuffer, size_t uiSize);
// The tooltip text of a mask: the every-class text when all four lines are touched; else one
// name per touched line (lines 1, 15, 8, 22) and the closing text, or the two-name form when a
// line's first class is its fourth tier with further bits; empty when no line is touched.
void FormatAllowedClasses(uint32_t uiMask, char* pcBuffer, size_t uiSize);

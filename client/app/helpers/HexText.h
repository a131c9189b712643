#pragma once
// Small text helpers used when a text of hexadecimal digit pairs is turned back into bytes
// and the result is tidied. Pure functions; any thread.
#include <cstdint>

// The value of one hexadecimal digit ('0'-'9', 'A'-'F', 'a'-'f'), or -1 for any other character.
int HexDigitValue(char c);

// Reads hexadecimal digits ('0'-'9', 'A'-'F', 'a'-'f') from the start of the text; each shifts
// the result left by four bits and adds its value, so only the last eight digits count. The first
// other character or the end stops it; null, an empty text or a leading non-digit gives 0.
uint32_t ParseHex(const char* pcText);

// Replaces every space (32) at the end of the text by a terminating zero and answers the
// remaining length; other white space stays. Null gives -1.
int32_t TrimTrailingSpaces(char* pcText);

#pragma once
// Item names to "ItemInfo.qzt" rows (the name is the text at row byte 2), built once the item
// table is loaded. A name met again keeps its first row. Main thread only.
#include <cstdint>

// Rebuilds the map from the loaded item table (empty without one).
void BuildItemNameIndex();
// The row of the item so named, or null.
const uint8_t* FindItemRowByName(const char* pcName);
void ReleaseItemNameMap();

#pragma once
// The set-item lookups the item windows and the skill tooltip share: the SetItemView and
// SetItemEffect rows by name, the SetItem rows by effect name, and a set's bonus rows by set
// name. Every lookup is a scan in row order over the loaded table with a bounded reader (a name
// field is read only within its row); no table, a null or empty name finds nothing. Main thread
// only.
#include <cstdint>
#include <vector>

// The SetItemView or SetItemEffect row whose name (at the row's start) equals the text, first in
// row order; null for a null or empty text.
const uint8_t* FindSetItemView(const char* pcName);
const uint8_t* FindSetItemEffect(const char* pcName);
// Appends every SetItem row whose name at byte 33 (its SetItemEffect name) equals the text, in
// row order.
void CollectSetItems(const char* pcName, std::vector<const uint8_t*>& rkList);

// One bonus of a set: the SetItem row's member count needed (byte 32) and its SetItemEffect name
// (bytes 33 on).
struct SetItemBonusRow
{
    uint8_t m_ucMembersNeeded = 0;
    const char* m_pcEffectName = nullptr;  // into the row, terminated within it
};
// Appends every SetItem row whose set name (bytes 0-31) equals the text, in row order; rows too
// short for the member count are left out, and an effect name not terminated within its row
// reads as empty.
void CollectSetBonuses(const char* pcSetName, std::vector<SetItemBonusRow>& rkList);

#pragma once
// The facts of an abnormal state's AbStateView row that the party and buff windows show: whether
// the row exists, its kind (0-3 buffs, 4 debuffs), its display flag and its name. Read-only over
// the loaded table. Main thread only.
#include <cstdint>

struct PartyAbState;

// The view row of the AbState row id; bHasView false without the table or the row (or a row too
// short for its flags).
PartyAbState PartyAbStateViewOf(uint16_t usRowId);

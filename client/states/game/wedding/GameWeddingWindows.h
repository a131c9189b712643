#pragma once
// The wedding windows in the in-game state: the four proposal and entry windows made when the
// wedding listener starts (entering the game) and destroyed when the game is left, the wedding
// page of the community window, the listener's window operations, and the windows' access to the
// network, the target, the characters, the maps and the player's wedding record. Main thread only.
#include <cstdint>

class PgWin;
struct WeddingData;

void InstallGameWeddingWindows();
// The player's wedding record as the listener keeps it (state, date, partner, value).
const WeddingData& GetWeddingData();
// 45/13: the partner's character was deleted (the record and the page cleared) or renamed.
void ClearWeddingPartnerIfNamed(const char (&acName)[16]);
void RenameWeddingPartner(const char (&acOld)[16], const char (&acNew)[16]);
// The four windows the listener owns (null while the game is not entered): 0 input, 1 output,
// 2 result, 3 entry.
PgWin* GetWeddingWindow(uint32_t uiIndex);

#pragma once
// Registers the kingdom-quest ranking windows ("PkKqRankingWin", "PkRealTiemRankWin") with the
// game window registry; each is made only for an owner that is a RankingOwner.
void RegisterRankingWindows();

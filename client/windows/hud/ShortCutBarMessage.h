#pragma once
// What a quick-slot bar tells its owner state: framework message 134 (0, 0), on which the state
// refreshes the slots of every shown bar. The bar's owner is the listener it was built with (the
// in-game state). Main thread only.
class PgWin;

// Posts message 134 (0, 0) to the bar's owner state; nothing for a null bar, a bar without an
// owner, or an owner that is not a game state.
void PostShortCutMessage134(PgWin* pkBar);

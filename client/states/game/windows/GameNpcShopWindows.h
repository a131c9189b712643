#pragma once
// What the in-game state's NPC service openers do to the merchant and trainer windows they open
// (GameNpcShopWindows.cpp): the shop back to tab and page 0 and redrawn; the trainer on the own
// class's tab and redrawn. Nothing for a window of another class.
class PgWin;

void ResetItemShopOnOpen(PgWin* pkWin);
void SelectTrainerTabOnOpen(PgWin* pkWin);

#pragma once
// What the in-game state's NPC service openers do to the merchant and trainer windows they open
// (GameNpcShopWindows.cpp): the shop back to tab and page 0 and redrawn; the trainer on the own
// class's tab and redrawn. Nothing for a window of another class.
#include <cstdint>
#include <span>

class PgWin;
enum class GameNpcListKind : uint8_t;

void ResetItemShopOnOpen(PgWin* pkWin);
void SelectTrainerTabOnOpen(PgWin* pkWin);

// A merchant's list (items, skill books or title items) read into the shop lists, and every shop
// and trainer window of the game rebuilt from them; false (nothing read) for another list kind.
bool ReadNpcShopList(GameNpcListKind eKind, std::span<const uint8_t> kBody);

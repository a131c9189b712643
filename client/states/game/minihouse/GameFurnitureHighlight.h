#pragma once
// Installs the frame's furniture highlight of the mini-house: while the popup-menu panel shows the
// furniture menu (its entry of tag 1000) inside a house, the selected piece stays highlighted;
// otherwise the highlight is switched off (once, when the menu went) and, inside a house, the
// selected piece is forgotten. In the same step the piece whose furniture item the item tooltip
// of an inventory shows is marked in the room (the world's info mark), and unmarked once the
// tooltip goes (the room edit window's cells pick their piece by a click instead).
void InstallGameFurnitureHighlight();

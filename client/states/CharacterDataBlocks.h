#pragma once
// The character data blocks of a zone login (and of a link's zone login) that other parts read:
// the base record's skill state flag (4/56), the quest entry and completed lists (4/58, 4/59), the
// learned skills with their cool-downs (4/61), the passive skills (4/62), an inventory message
// (4/71), the own title list (4/73) and the charged effects (4/74). Each reader is bounded: short
// blocks change nothing they cannot hold, counts are clamped to the records present. Main thread.
class ByteReader;

// Hands the block to its reader; false for a block this receiver does not read.
bool TakeCharacterDataBlock(int iCommand, ByteReader& rkPayload);

// Two entry steps of the in-game state: the character resource cache preloads what the game's
// characters share, and the cool-down displays restart (every cool-down still running, which the
// skill list above gives, shows again on the slot buttons with the time it has left). Other steps
// go on to the receiver installed before.
void InstallGameEntryResourceSteps();

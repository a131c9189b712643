#pragma once
// The quest database record of the quest messages 17/12 and 17/13: the 32-byte progress entry of
// one quest in the layout of the entry list, which replaces the book's entry of that quest (or is
// added while there is room). A body shorter than the entry, or whose state byte (byte 2) is not a
// display state 0-8, is dropped (false); bytes after the entry are not read. Answers whether the
// entry was placed.
#include <cstdint>
#include <span>

class QuestBook;

bool ApplyQuestEntryRecord(QuestBook& rkBook, std::span<const uint8_t> kRecord);

// The record of 17/12 or 17/13 placed in the game's quest database (nothing without one); when it
// was placed, the quest marks and lists follow the changed states.
void ApplyQuestDatabaseRecord(std::span<const uint8_t> kRecord);

#pragma once
// Links the quest book and the quest texts into the in-game state: entering the world registers
// the accepted quests' targets and leaving forgets them; the quest book answers its character
// queries from the own character and bags, sends its quest requests (17/11), shows its progress
// in the announcement window and its reward reports as system messages. Steps it does not take go
// on to the receiver installed before it.
void InstallQuestTexts();

// The quest book changed (a quest taken, advanced, readied, handed in, given up or failed, the own
// level changed): every NPC takes its quest mark again at the characters' next update, and the
// quest journal refreshes at its next one.
void NoteQuestStateChanged();

#include <cstdint>

class ByteReader;
class GameFrameWork;
class GameQuestBook;

// The quest-script message (17/1: quest id, kind, value, flag, dialog id, code) applied to the
// quest book: 5 removes the quest's entry, 6 takes the quest (its targets registered), 7 gives it
// up, 8 sets its progress byte, 9 fails it, 10 completes it (its rewards reported, its targets
// removed), 12 sets state 1; kinds 0-2 belong to the NPC dialog. A message shorter than its 16
// bytes is dropped. Answers the bytes taken.
int ApplyQuestScriptMessage(GameFrameWork* pkState, GameQuestBook* pkBook, const ByteReader& rkPayload);
// The give-up answer (17/8: quest id, code): 2881 gives the quest up (text 0xCAF22853, targets
// removed), other codes print 0x96F4E9C7; both with the quest's name.
int ApplyQuestGiveUpMessage(GameFrameWork* pkState, GameQuestBook* pkBook, const ByteReader& rkPayload);

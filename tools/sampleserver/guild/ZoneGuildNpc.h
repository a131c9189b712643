#pragma once
// The sample zone's guild NPC, Osric the Guild Registrar (kViewGuildNpc, east of the start):
//   8/10 {his handle}: a talk to him opens the guild NPC's menu (15/12, no body), as a zone answers
//         a talk to a guild NPC; the game's menu then sends its requests itself (the guild list,
//         the tournament menu's 29/145, the academy storage's 38/109 are answered elsewhere).
//   8/11 (no body): the game ends the talk as it opens the menu (the first after 15/12), then the
//         end of the NPC service while his menu is open (the menu's close).
// A talk to another NPC ends his service. A request of another size is a mismatch and left
// unanswered. Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

class ByteReader;

class ZoneGuildNpc
{
public:
    // bKnown false for other messages and for an 8/11 while his menu is not open.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);

    bool IsOpen() const { return m_eState != State::kNone; }
    int GetTalks() const { return m_iTalks; }

private:
    enum class State
    {
        kNone,
        kTalked,    // 15/12 sent: the game's 8/11 on opening the menu follows
        kMenuOpen,  // the next 8/11 is the menu's close
    };
    State m_eState = State::kNone;
    int m_iTalks = 0;
};

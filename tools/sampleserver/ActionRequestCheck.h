#pragma once
// The layouts of the requests the game sends while the player acts in the world: skill use on a
// target and at a point (zone 9/64, 9/65), the skill request's cancel (9/68), targets (9/1, 9/8),
// the attack (9/43), walking or running (8/8), sitting and standing (8/39, 8/42), the soul stones
// (20/7, 20/9), motions (8/32, 8/34), talking to an NPC and visiting a store (8/10, 26/7), the refusal mode (2/23, 2/24), trade
// answers (19/6, 19/3), furniture use (35/98), the exit countdown (4/113), and the friend answer
// on the world session (21/4). The connection logs the line and counts a mismatch when the body
// does not keep its layout; a skill request is answered as accepted (9/53) and a cancel with the
// cast's end (9/69), sitting with the activity taken (8/40) and standing with its end (8/43).
// No state.
#include "tools/sampleserver/ChatRequestCheck.h"

class ByteReader;

// Reads the request of the pair on the zone session (bZone) or the world session; bKnown false for
// other pairs.
ChatRequestCheck CheckActionRequest(bool bZone, int iDepartment, int iCommand, ByteReader& rkPayload);

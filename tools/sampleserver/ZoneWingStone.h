#pragma once
// The goddess wing's requests at the sample zone: 6/20 (save the position into a place) and 6/22
// (fly to a place), each one byte, the place 0-4. The sample characters carry neither a goddess
// wing nor a wing stone, so the zone answers as a server does then: the save with 6/21 code 4422
// (the wing cannot be used) and the flight with 6/23 code 4421 (no wing stone). bKnown is false
// for other messages.
#include "tools/sampleserver/ZoneGathering.h"

class ByteReader;

ZoneGatherAnswer AnswerWingStoneRequest(int iDepartment, int iCommand, ByteReader& rkPayload);

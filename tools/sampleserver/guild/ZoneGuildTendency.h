#pragma once
// The sample zone's answer to a guild tendency change made with the tendency scroll of the bag
// (ZoneInventory, cell kSampleTendencyItemCell):
//   29/180 {bag cell, 1 byte; 1 for the first choice, 0 for the second, 1 byte}: the zone takes
//         the scroll (12/1, the cell emptied) and answers 29/181 {6744} (the tendency changed).
// A body of another size, a choice byte other than 0 or 1, or a cell that holds no tendency scroll
// is a mismatch and left unanswered. Pure function over the inventory.
#include "tools/sampleserver/ZoneGathering.h"

class ByteReader;
class ZoneInventory;

constexpr uint16_t kGuildTendencyChanged = 6744;

// bKnown false for other messages.
ZoneGatherAnswer AnswerGuildTendency(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneInventory& rkInventory);

#pragma once
// The sample zone's production, as a zone server answers the production window: the start of one
// item (8/53: the 16-bit recipe id, two bytes) must name the Smithing recipe the sample character
// has learned while the bag holds a stack of at least two Forge Stones and a free cell; the stones
// are used up from their stack, the Iron Helm made goes into the bag's first free cell, the two
// changed cells (12/1 each: the stones, the helm) go before the success answer (8/59: recipe id,
// code 2817). The stop of a series (8/57) must carry no bytes and is not answered. Requests of
// another shape, naming another recipe, or that the bag cannot pay for are mismatches and stay
// unanswered. Functions over the bag.
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>
#include <string>
#include <vector>

class ByteReader;
class ZoneInventory;

constexpr uint16_t kSampleProductionDone = 2817;

struct ZoneProductionAnswer
{
    bool bKnown = false;  // the message is one of the production requests
    std::string kLine;
    std::string kMismatch;
    std::vector<ZoneViewMessage> kAnswers;
};

// 8/53 and 8/57 checked and answered as above (the start against the bag, which it changes); other
// messages are not known.
ZoneProductionAnswer AnswerProductionRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneInventory& rkBag);

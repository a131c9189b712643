#pragma once
// The sample zone's soul stones, item upgrade and karis making. The soul-stone NPC's list (15/5:
// two offers {0, most stones held, price}) is built here for the NPC dialog's soul-stone entry.
// The purchases (20/1 HP, 20/2 SP: a 16-bit count) are checked against the offer and answered
// with the new count (20/3, 20/4); a purchase past the most stones held is refused (20/5 with its
// code). The character starts with SP stones (kSampleSpStonesHeld, told in its base record) and no
// HP stones; the SP stone's use (20/9, no body) with a stone held and SP spent takes one stone,
// is taken (20/10) and gives back up to kSampleSpStoneSp of the spent SP, told as the own SP
// (9/15); without a stone or with full SP it is refused (20/6). The upgrade request (12/23: nine bytes, the fee zero, bag slots below 96 or 255 for an
// empty support slot) must name the bag's Oak Sword (at most the stone's top level), a Forge Stone
// and Lucky Charms in the support slots named; the stone and the charms are used up, the sword
// rises a level, and the changed cells (12/1 each: stone, charms, sword) go before the result
// (12/24: success 2243). The karis request (12/42: one bag slot below 96) must name the Oak Sword,
// which is used up: its cell emptied (12/1), then the karis made (12/43: 5760). Requests of another
// shape, or naming what the bag does not hold, are mismatches and unanswered. The state lives with
// the road. Functions over the state and the bag.
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>
#include <string>
#include <vector>

class ByteReader;
class ZoneInventory;

constexpr uint32_t kSampleStoneMaximum = 15;
constexpr uint16_t kSampleSpStonesHeld = 3;
constexpr uint32_t kSampleSpStoneSp = 100;
constexpr uint32_t kSampleHpStonePrice = 100;
constexpr uint32_t kSampleSpStonePrice = 120;
constexpr uint16_t kStoneBuyRefused = 5120;
constexpr uint16_t kSampleUpgradeSuccess = 2243;
constexpr uint16_t kSampleKarisMade = 5760;

struct SampleCraftingState
{
    uint16_t usHpStones = 0;
    uint16_t usSpStones = kSampleSpStonesHeld;
};

// 15/5's body: the HP offer, then the SP offer.
std::vector<uint8_t> SampleSoulShopList();

struct ZoneCraftingAnswer
{
    bool bKnown = false;  // the message is one of the crafting requests
    std::string kLine;
    std::string kMismatch;
    std::vector<ZoneViewMessage> kAnswers;
};

// 20/9 checked and answered against the stones held and the SP spent (kSampleSpMax less the own
// SP), which a stone taken lowers.
ZoneCraftingAnswer AnswerSpStoneUse(ByteReader& rkPayload, SampleCraftingState& rkState, uint32_t& ruiSpSpent);

// 20/1, 20/2, 12/23 and 12/42 checked and answered (the last two against the bag, which they
// change); other messages are not known.
ZoneCraftingAnswer AnswerCraftingRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                         SampleCraftingState& rkState, ZoneInventory& rkBag);

#include "client/data/catalogue/SampleHouseInventoryTexts.h"

namespace
{
const SampleHouseInventoryText kHouseInventoryTexts[] = {
    // The mini-house inventory.
    {2532898032u, "House inventory"}, {304935962u, "Answer the private store question first."},
    // The house menu.
    {3845735487u, "My house"}, {2461138159u, "Rest"}, {3774241587u, "Stand up"}, {2632580331u, "Private store"},
    {4210441017u, "Enter my house"}, {2039321736u, "Change"}, {1010146193u, "Close"},
    {2280375260u, "No private store inside a house."},
    // An item tooltip's remaining time (the furniture items carry one).
    {0x27444090u, "Remaining: "},
};

const SampleHouseInventoryText kHouseInventoryTexts2[] = {
    // The minimised panel's button (the dice table's minimised button shows the same text) and the
    // room edit window with its tabs.
    {3623433806u, "Show the window again"}, {3874243620u, "Room edit"}, {19356529u, "Put the piece in hand down first."},
    {3053867021u, "Furniture"}, {2736736248u, "Walls and floors"}, {2731013630u, "Decorations"},
    {3908160996u, "Special"}, {2611541986u, "House information"}, {1279871523u, "Guest book"},
    {3622977859u, "Portals"}, {3739758349u, "Settings"}, {4199170623u, "Leave the house"},
    // The furniture item's menu: placing it, storing it and its durability lines.
    {0x666EEAB1u, "Place in the room"}, {0x48828BCDu, "Store"}, {0x51819BC5u, "%d hours left"},
    {0xA5CAE523u, "Does not wear out"}, {0xDF1C7F5Au, "No expiry date"}, {0x606EA4BDu, "Durability %d%%"},
};
}  // namespace

std::span<const SampleHouseInventoryText> GetSampleHouseInventoryTexts()
{
    return kHouseInventoryTexts;
}

std::span<const SampleHouseInventoryText> GetSampleHouseInventoryTexts2()
{
    return kHouseInventoryTexts2;
}

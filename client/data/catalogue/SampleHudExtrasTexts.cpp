/*
 * Supplies the fixed wording of several HUD windows as two arrays of key and text, filled at
 * compile time and never changed. Each getter wraps one array in a span, so a caller walks the
 * rows in the order written here and reads the strings in place. The getters share no state and
 * can be called in any order, even while other static objects are still being set up.
 */
#include "client/data/catalogue/SampleHudExtrasTexts.h"

namespace
{
// The blank at the start of " %d. Empty place" and " %d. %s" is part of the text: by printf rules,
// place 3 gives " 3. Empty place" or, with a name, " 3. Town", so empty and filled places line up.
// "Empty place" without a number is a row of its own. Placeholders leave this table unexpanded, so
// a change in their number or type must be matched where the text is formatted.
const SampleHudExtrasText kTexts[] = {
    // The final ranking: caption, close, the six column headers.
    {3774100545u, "Final standings"}, {2293405856u, "Close"}, {2444358637u, "Rank"}, {3825352497u, "Name"},
    {3897442868u, "Kills"}, {3997647935u, "Deaths"}, {759714095u, "Assists"}, {2684348915u, "Score"},
    // The goddess wing: title, explanations, buttons, place list and the answers.
    {0xF00AF4F0u, "Goddess Wing"}, {0x91A78CD3u, "A wing stone carries you to a saved place."},
    {0x37388C78u, "You need a wing stone to fly."}, {0x9DBEF9F3u, "Fly"}, {0xA9A2E0DEu, "Save Position"},
    {0xF2073F2Eu, "Preview"}, {0x4E3E2E25u, " %d. Empty place"}, {0x9BEBE5D9u, "Empty place"},
    {0x3E4F2E49u, "No place is saved there."}, {0x68A78683u, "No place can be saved on this map."},
    {0x4C44427Du, "The place was saved."}, {0xA39E7DA5u, "The goddess carries you away."},
    {0x7AAFCF08u, "You cannot fly from here."}, {0x988C9578u, "You have no wing stone."},
    {0x85BA8AEDu, "The wing cannot be used now."},
    // The wing's tooltip lines: the count of its places and each place; the mount's message.
    {0xA0A48F88u, "Saved places: %d"}, {0x333C156Du, " %d. %s"}, {0x43482579u, "You mount your ride."},
};

// A tip page is a heading followed by its lines, but the rows hold no page number; only the layout
// here shows where a page ends. Pages differ in length: "Moving" has three lines, "Fighting" six.
// A key cannot be worked out from its neighbour: 0x3E79796E, 0x3E7A796E and 0x3E7B796E climb
// evenly, then 0x9DC0C7B3 follows. "Close the window with Escape." appears twice under two keys,
// and both rows must stay. Lines that name keys such as N, I, Tab or Escape go stale if those
// controls change.
const SampleHudExtrasText kTexts2[] = {
    // The live score board: title and its two headers of the second table.
    {2659676051u, "Live score"}, {2561775767u, "Score"}, {2662436587u, "Kills"},
    // The beginner tips: title, close, the switch, and the pages.
    {0x8B92789Au, "Beginner tips"}, {0xDA2E403Fu, "Close"}, {0xCFE0BDF9u, "Do not show tips"},
    {0xEFB9CD15u, "Welcome to the world!"}, {0x3E79796Eu, "Click the ground to walk there."},
    {0x3E7A796Eu, "Press N for the map of this area."}, {0x3E7B796Eu, "Press I for your inventory."},
    {0x9DC0C7B3u, "Click the mark above your head to read a tip again."},
    {0xC5362AD8u, "Moving"}, {0x718F7998u, "Hold the right button to turn the camera."},
    {0x718F7999u, "The wheel brings the camera closer."}, {0x718F799Au, "The crossed swords take the battle stance; out of it beginners move faster."},
    {0xF4BFDC02u, "Your character"}, {0x437F885Bu, "The status window shows your strength."},
    {0x4380885Bu, "Points come with every level."}, {0x4381885Bu, "Spend them on what you need most."},
    {0xA2C6D6A0u, "Close the window with Escape."},
    {0xF4B5D507u, "Your inventory"}, {0x43758160u, "Items you carry are kept here."},
    {0x43768160u, "Drag an item onto yourself to wear it."}, {0x43778160u, "Right-click an item to use it."},
    {0xA2BCCFA5u, "Close the window with Escape."},
    {0xD7F8A6C0u, "Quests"}, {0x3047666Cu, "People with a mark above them have work for you."},
    {0x3047676Cu, "Talk to them to take a quest."}, {0x3047686Cu, "The quest window lists them."},
    {0x61A6686Cu, "Rewards wait at the end."}, {0x75A6ADBAu, "Good luck."},
    {0xD83330E1u, "Trading with people"}, {0x848C7FA1u, "Merchants buy and sell goods."},
    {0x848C7FA2u, "Drag an item to sell it."}, {0x848C7FA3u, "Shift asks for a count."},
    {0xD2D1DEE8u, "Close the shop with Escape."},
    {0xE22526E4u, "Targets"}, {0x8E7E75A4u, "Click someone to choose them."},
    {0x8E7E75A5u, "The target window shows their health."}, {0x8E7E75A6u, "Click again to attack."},
    {0x8E7E75A7u, "Tab picks the next one nearby."}, {0xDCC3D4ECu, "Escape clears the target."},
    {0xE9BCD309u, "Fighting"}, {0x387C7F62u, "Skills hit harder than plain blows."},
    {0x387D7F62u, "Put skills on the quick slots."}, {0x977D7F93u, "Numbers use the slots."},
    {0x387E7F62u, "Watch your health."}, {0x977E7F93u, "Potions restore it."},
    {0x97C3CDA7u, "Rest by sitting down."},
    {0xACED271Au, "Level three"}, {0x6C998069u, "New skills can be learned."},
    {0x6D998069u, "Trainers teach them."}, {0x6E998069u, "Look for them in town."},
    {0xB3E7C5C8u, "Keep going."},
    {0xDC4C0AD3u, "Titles"}, {0x88A55993u, "Deeds earn titles."}, {0x88A55994u, "Titles show above you."},
    {0x88A55995u, "Choose one in the status window."}, {0x88A55996u, "Some titles add strength."},
    {0xD6EAB8DBu, "Collect them all."},
    {0x2817FA51u, "Other people"}, {0x77D7A6AAu, "Right-click someone for a menu."},
    {0x77D8A6AAu, "Invite them to a party."}, {0x77D9A6AAu, "Or trade with them."},
    {0xD61EF4EFu, "Be kind."},
    {0x3C0C0258u, "Guilds"}, {0x8BCCAEB1u, "Guilds gather friends."}, {0x8BCDAEB1u, "Found one in town."},
    {0xEACDAEE2u, "It costs some money."}, {0x8BCEAEB1u, "Guilds may go to war."}, {0xEA13FCF6u, "Together is better."},
};
}  // namespace

// The array sits in an unnamed namespace, so its short name cannot clash with a kTexts elsewhere,
// and this getter is the way other source files reach it.
std::span<const SampleHudExtrasText> GetSampleHudExtrasTexts()
{
    return kTexts;
}

std::span<const SampleHudExtrasText> GetSampleHudExtrasTexts2()
{
    // "Score", "Kills" and "Close" are in this table and in the first under different keys, so one
    // span cannot stand in for the other.
    return kTexts2;
}

#include "client/data/catalogue/SampleGuildWarTexts.h"

namespace
{
// The guild window's texts carry the title "Guild war", the hour unit, "not in a guild" and
// "only the guild master" that these windows show too.
const SampleTournamentText kGuildWarTexts[] = {
    // The war board: titles, headers, the declare button.
    {538124679u, "Guilds"}, {3805230124u, "Declare war"},
    {2295064801u, "No."}, {2261895402u, "Guild"}, {2206692776u, "Time left"}, {2044063202u, "Ours"},
    {3453687899u, "Theirs"}, {2289860237u, "State"}, {2294931412u, "Kind"}, {455355511u, "Rank"},
    // Remaining time units, the declaring side, the war states, the guild kinds.
    {2712967138u, "min"}, {1398770841u, "s"},
    {3941732139u, "Declared"}, {2734429991u, "Challenged"},
    {1836288660u, "None"}, {2092288742u, "Declared"}, {2965033682u, "At war"}, {3300510187u, "Over"},
    {1044198562u, "Peaceful"}, {1044934038u, "Warlike"}, {84418096u, "-"},
    // The board's refusals.
    {1803776455u, "Only the guild master and the sub-master can declare war."},
    {8542872u, "Choose a guild first."}, {2900558907u, "Your guild is already at war."},
    {3291751203u, "Your guild cannot declare war on that guild."},
    // The member and master menus, leaving the guild.
    {909982867u, "Guild Menu"}, {2512443362u, "Leave guild"}, {443905921u, "Log-in notice "},
    {909839724u, "The guild master cannot leave the guild."}, {1590749673u, "You left the guild %s."},
    {221919384u, "You could not leave the guild."},
    {2105470940u, "Guild house"}, {2329274850u, "Guild storage"}, {2194398434u, "Alliances"},
    {3536446694u, "Emblem"}, {3572182807u, "Dissolve"},
    // The tournament schedule: stages, stage closings, the time formats, the panel's note.
    {1970760068u, "No tournament is planned."}, {1683314876u, "Entries are open."}, {1537651683u, "The draw is made."},
    {3232675090u, "Round of 16, upper half"}, {3232675091u, "Round of 16, lower half"},
    {2121316566u, "Quarter-finals"}, {595089810u, "Semi-finals"}, {3453820465u, "Final"},
    {3944224824u, "The champion is crowned."}, {3487371047u, "The tournament is over."},
    {1147615635u, "The upper half is decided."}, {1164392851u, "The lower half is decided."},
    {339885954u, "The quarter-finals are decided."}, {339884930u, "The semi-finals are decided."},
    {339884418u, "The final is decided."},
    {2055299984u, "Entries close %Y-%m-%d %H:%M"}, {2071554779u, "First match %H:%M"},
    {697724533u, "Click a slot to watch."},
    // The item use's question before a used item's window (the guild tendency scroll's).
    {0xDCEED50Eu, "Use %s?"},
};

const SampleTournamentText kGuildWarTexts2[] = {
    {1836233940u, "You cannot leave the guild during a guild war."},
    {2499206866u, "Guild Tournament"},
    // The guild-tendency box of a tendency item.
    {0x2A3B081Cu, "Guild Tendency"}, {0xDAD2CFCFu, "Choose your guild's tendency."},
    // The second and third lines label the first and the second radio box.
    {0x354C4285u, "Peaceful: cannot be challenged."}, {0x9497CCD3u, "Warlike: fights warlike guilds."},
    // The zone's yes to the change (29/181 6744).
    {3342867235u, "The guild's tendency has changed."},
};
}  // namespace

std::span<const SampleTournamentText> GetSampleGuildWarTexts()
{
    return kGuildWarTexts;
}

std::span<const SampleTournamentText> GetSampleGuildWarTexts2()
{
    return kGuildWarTexts2;
}

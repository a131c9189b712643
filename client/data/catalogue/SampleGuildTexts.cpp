/*
 * Holds the sample wording of the guild windows in two constant arrays and hands each out through
 * its own getter as a read-only span. The rows are plain number and string-literal pairs, so they
 * need no setup call and no clean-up, and the views stay valid for the whole run. Nothing here
 * checks or formats a text; placeholders such as %s and %d go out as written.
 */
#include "client/data/catalogue/SampleGuildTexts.h"

namespace
{
// A row is identified by its key, not its wording: "-" and "Points" each stand under two keys
// here, so rows with equal text must not be merged. In rows with placeholders, their number, type
// and order are part of the row's contract with whatever fills them in. For example "Give %s the
// grade %s?" takes the member first and the grade second, as in "Give Ann the grade Officer?", and
// the academy line takes four numbers. Limits quoted in a text, such as 1 to 8 characters, are
// wording only; changing them here changes no check.
const SampleGuildText kGuildTexts[] = {
    // The guild page: headers, count lines, notice lines and the date's units.
    {3101999084u, "Grade"}, {965382311u, "Points"},
    {3433242928u, "Members: %d, online: %d"}, {3478202674u, "Academy online %d / %d   Points %d / %d"},
    {2984560703u, "Academy time: %d h %d min"}, {3745456977u, "[ Guild notice ]"}, {2257832673u, "Written by"},
    {2207474837u, "Date"}, {1504807577u, "-"}, {2511574947u, "-"}, {1147118229u, "."}, {1219600035u, "h"},
    // Buttons and refusals.
    {3374660422u, "Guild war"}, {739451169u, "Invite"}, {2223147496u, "Guild menu"}, {2463218933u, "Notice"},
    {1988193177u, "You do not belong to a guild."}, {2161495003u, "Your grade cannot invite members."},
    {71048826u, "Your grade cannot write the guild notice."},
    // Grade names.
    {236267817u, "Master"}, {1667795051u, "Vice master"}, {218693381u, "Officer"}, {304422436u, "Member"},
    {487988255u, "Novice"}, {1672066249u, "Successor"},
    // The member menu, its questions and results.
    {966296978u, "grade"}, {859992241u, "Expel"}, {2718226965u, "Appoint academy master"},
    {2678109626u, "Appoint myself academy master"}, {3176029788u, "That member's grade is too low for the academy."},
    {1723173574u, "Only the academy master can appoint."}, {673398324u, "Only the guild master can do this."},
    {272432551u, "Expel %s from the guild?"}, {1921728424u, "Make %s the guild master's successor?"},
    {2230437361u, "Give %s the grade %s?"}, {3302338035u, "%s was expelled from the guild."},
    {1936350078u, "The member could not be expelled."}, {3185446982u, "The grade cannot be given."},
    {2645866063u, "The grade was changed."},
    // The guild NPC menu and the creation window.
    {2379538907u, "Create a guild"}, {941367612u, "Guild name"}, {708468327u, "Password"},
    {2190702753u, "Open to all"}, {2072890608u, "The password has 1 to 8 characters."},
    {2322886805u, "By invitation"}, {744972946u, "A guild name has at most 16 characters and no blank at its ends."},
    {909982867u, "Guild Master"}, {2307295463u, "Guild list"}, {764379807u, "Guild tournament"},
    {3806582816u, "Master's request"}, {1853375888u, "You already belong to a guild."},
    {3756526622u, "Only the guild master can make this request."},
    {1922102688u, "The academy storage is for guild members."},
    {2196755693u, "Enter the request (at most 10 characters)."}, {860035480u, "That one is taken. Enter another."},
    {578060437u, "The request was refused."}, {1953646049u, "The request cannot be made now."},
    // The tournament menu and the guild lists.
    {3671642601u, "Apply"}, {371399222u, "Schedule"}, {3872969780u, "Storage"}, {1044198562u, "Open"},
    {1044934038u, "Closed"}, {2294931412u, "Points"},
    // The notice editor.
    {1025836430u, "Guild Notice"}, {595019426u, "The guild notice was not accepted."},
};

// A row's place in this array rather than the one above decides which getter delivers it, so
// moving a row also moves it to the other text table. "Master" occurs in both arrays under
// different keys, and each is a row of its own. The hexadecimal key is an ordinary 32-bit number
// like the decimal ones.
const SampleGuildText kGuildTexts2[] = {
    // The stance switched off at a beginner's level (Z, the guild page's key, also switches the
    // stance).
    {0xACA48DFDu, "Beginners move faster out of the battle stance."},
    {2157699049u, "Storage: %d"}, {743650721u, "Guild List"}, {995377735u, "Total: %d"}, {3641371118u, "Guild"},
    {3759338284u, "Master"}, {649165967u, "No."}, {694369682u, "Tendency"}, {3220887077u, "Rank"},
    {1250851466u, "Show all"}, {1990264805u, "Entered guilds"}, {760566930u, "Enter the tournament for %s?"},
    {848204409u, "Make the guild master's request?"}, {2951454264u, "Your guild cannot make that request."},
    {1257408000u, "That request is already made."}, {3336938965u, "Rename the Guild"},
    {1759694544u, "Enter the guild's new name."}, {1441310432u, "A member cannot be expelled during a guild war."},
};
}  // namespace

std::span<const SampleGuildText> GetSampleGuildTexts()
{
    // The array converts to a span that carries its address and row count, so rows can be added or
    // removed without touching this function.
    return kGuildTexts;
}

// Shares its row type with the getter above, so only the function name tells a caller which table
// the rows belong to.
std::span<const SampleGuildText> GetSampleGuildTexts2()
{
    return kGuildTexts2;
}

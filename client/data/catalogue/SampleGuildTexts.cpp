#include "client/data/catalogue/SampleGuildTexts.h"

namespace
{
const SampleGuildText kGuildTexts[] = {
    // The guild page: headers, count lines, notice lines and the date's units.
    {3101999084u, "Grade"}, {965382311u, "Points"},
    {3433242928u, "Members: %d, online: %d"}, {3478202674u, "Academy: %d of %d online (%d / %d)"},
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
    // The notice editor.
    {1025836430u, "Guild Notice"}, {595019426u, "The guild notice was not accepted."},
};

const SampleGuildText kGuildTexts2[] = {
    {2157699049u, "Storage: %d"}, {1441310432u, "A member cannot be expelled during a guild war."},
};
}  // namespace

std::span<const SampleGuildText> GetSampleGuildTexts()
{
    return kGuildTexts;
}

std::span<const SampleGuildText> GetSampleGuildTexts2()
{
    return kGuildTexts2;
}

#include "client/data/catalogue/SampleTournamentTexts.h"

namespace
{
const SampleTournamentText kTournamentTexts[] = {
    // The invitation and a match without an opponent (the money units are the inventory's).
    {3453096765u, "Your guild is called to a tournament match. Take part?"},
    {942153611u, "The match has no opponent."},
    // Match announcements by round and the bye.
    {335239502u, "Round of 16: %s against %s"}, {335305038u, "Quarter-final: %s against %s"},
    {472124271u, "Semi-final: %s against %s"}, {3620467248u, "Final: %s against %s"},
    {1719369604u, "Grand final: %s against %s"}, {3671924027u, "%s and %s take the field."},
    {1600288165u, "%s goes on without a match."},
    // Storage notices.
    {3703093454u, "%s took %s from the tournament storage."}, {805766189u, "%s took %s x %s."},
    {721287981u, "%s put %s into the tournament storage."},
};

const SampleTournamentText kTournamentTexts2[] = {
    // The status windows: title, compact labels, tabs, column headers.
    {883070871u, "Tournament Status"}, {3672915470u, "Guild"}, {3712827679u, "Score"}, {3487291970u, "Flags"},
    {978533704u, "All"}, {3999287624u, "Own guild"}, {861248149u, "Opponent"},
    {793722778u, "Name"}, {794396812u, "Grade"}, {2157219052u, "Kills"}, {3253529328u, "Deaths"},
    {2314532061u, "Points"}, {2090853621u, "Assists"},
    // The dice phase, the flags, the result and the leave question.
    {2951743785u, "The guilds throw the dice for the first move."},
    {556302468u, "%s raised its flag."}, {606215730u, "%s lost its flag."},
    {3808626493u, "%s defeated %s (%s : %s)."}, {3809096782u, "%s lost to %s (%s : %s)."},
    {2224417229u, "The match is over. Leave the tournament map?"},
    {3506437614u, "The tournament prize: %s"},
};
}  // namespace

std::span<const SampleTournamentText> GetSampleTournamentTexts()
{
    return kTournamentTexts;
}

std::span<const SampleTournamentText> GetSampleTournamentTexts2()
{
    return kTournamentTexts2;
}

/*
 * Keeps two constant arrays of numeric keys with English strings and hands each out as a span over
 * static storage, so the views stay valid for the whole run and nothing is copied.
 */
#include "client/data/catalogue/SampleTournamentItemTexts.h"

namespace
{
constexpr SampleTournamentItemText kTournamentItemTexts[] = {
    {2311239131u, "Tournament storage"},
};

constexpr SampleTournamentItemText kTournamentItemTexts2[] = {
    {2157699049u, "Items stored: %d"},
    {3186895418u, "Tournament skills"},
    {3137260852u, "Attack"},
    {3056866627u, "Support"},
    {3289046226u, "Guild points"},
    {2592644821u, "%s used %s."},
};
}  // namespace

std::span<const SampleTournamentItemText> GetSampleTournamentItemTexts()
{
    return kTournamentItemTexts;
}

std::span<const SampleTournamentItemText> GetSampleTournamentItemTexts2()
{
    return kTournamentItemTexts2;
}

/*
 * Supplies fixed pairs of a numeric key and an English text in two arrays, one per text table.
 * Each getter returns a span over its whole array, so a new entry is picked up without a count to
 * adjust. The storage is static, and the spans and the string pointers in them stay valid for the
 * whole run.
 */
#include "client/data/catalogue/SampleWeddingTexts.h"

namespace
{
// The date pattern stands here under two keys, 1691133892 and 4143298517, so changing one leaves
// the other as it is. The %s and %d places must keep their number, order and kind, because the
// arguments are supplied by whoever formats the text.
const SampleWeddingText kWeddingTexts[] = {
    // Proposal, answer and outcome.
    {2227222986u, "Proposal"}, {541329992u, "Your words"}, {2797506020u, "Send"}, {34266590u, "Answer"},
    {3708018656u, "Yes"}, {4229111583u, "No"}, {2495771863u, "The answer"},
    {476204914u, "%s said yes."}, {3998348813u, "%s said no."}, {3908288481u, "Select the one you propose to."},
    {526667871u, "%s proposes to you."},
    // The proposal ring's question about the targeted character.
    {0x90CCBBDFu, "Propose to %s with the ring?"},
    // The wedding hall's entry.
    {3825139232u, "Wedding hall"}, {760293503u, "Groom"}, {3724728043u, "Bride"}, {659251035u, "Date"},
    {2263267520u, "Second date"}, {1973414889u, "Enter the wedding hall?"}, {3877495084u, "Enter"},
    {3741440806u, "Later"}, {1691133892u, "%Y-%m-%d %H:%M"},
    // The wedding page.
    {1052800877u, "Partner"}, {3641845039u, "State"}, {794461822u, "Wedding day"},
    {2768493274u, "Partner: %s"}, {4010009566u, "Anniversary count: %d"}, {4245741530u, "Married"},
    {4128121150u, "Engaged"}, {3977062437u, "Wedding planned"}, {4143298517u, "%Y-%m-%d %H:%M"},
    {997266748u, "Last seen: %s"}, {3742117675u, "online now"}, {1095246151u, "Now in %s"},
};

const SampleWeddingText kWeddingTexts2[] = {
    // The dice table's notices and the dealer.
    {2140193749u, "%s sits down at the dice table."}, {927277203u, "%s leaves the dice table."},
    {2326113465u, "No stakes are left on the table."}, {3438546429u, "Leave the table? Your stakes stay."},
    {3754999757u, "You leave after this roll."}, {1194662697u, "You left the dice table."},
    {2106490755u, "Table limit: %s"}, {1195778186u, "%s wins %s!"},
    {914247794u, "Place your bets, please."}, {573767082u, "The dice have spoken."},
    {594415481u, "The table opens in %s minutes."}, {4209355547u, "Stake limit: %s"},
    {861019414u, "Your stake: %s"}, {1311702359u, "Others' stakes: %s"}, {810031653u, "Pays %s"},
};
}  // namespace

// The array converts to a span that carries its length.
std::span<const SampleWeddingText> GetSampleWeddingTexts()
{
    return kWeddingTexts;
}

std::span<const SampleWeddingText> GetSampleWeddingTexts2()
{
    return kWeddingTexts2;
}

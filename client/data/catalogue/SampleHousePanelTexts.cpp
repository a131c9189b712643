/*
 * Keeps the wording of the house panel as two constant arrays of keys and texts, and lends each
 * one out through its own getter as a read-only span, with no copying, no set-up call and no state
 * that changes.
 */
#include "client/data/catalogue/SampleHousePanelTexts.h"

namespace
{
const SampleHousePanelText kHousePanelTexts[] = {
    {2817978084u, "Password"},
    {2060112345u, "Until %s"},
};

// "Password" stands in both tables under different keys (2817978084 in the first, 2645489377
// here), so equal wording does not make two rows interchangeable. The limits in "Visitors at most:
// 2 to 15." are plain digits, not placeholders, so another range needs another text.
const SampleHousePanelText kHousePanelTexts2[] = {
    // The six tabs of the house panel.
    {2611541986u, "House information"}, {1279871523u, "Guest book"}, {3874243620u, "Room edit"},
    {3622977859u, "Portal list"}, {3739758349u, "House settings"}, {4199170623u, "Leave the house"},
    // Information and settings.
    {3773955311u, "Owner"}, {572028541u, "House name"}, {2734357473u, "Players"},
    {2645489377u, "Password"}, {2126560226u, "Visitors at most"}, {3931519791u, "Open house"},
    {1918865787u, "On"}, {2207287726u, "Save the house settings?"}, {0x5A8C7393u, "Visitors at most: 2 to 15."},
    // Portal list, repair and the action menu.
    {1062155834u, "No time set"}, {3169660713u, "Furniture repair"}, {1401869021u, "Repair"},
    {136580154u, "This furniture does not wear out."},
    {1988991469u, "The kit holds more hours than the furniture can take. Repair anyway?"},
    {3840602817u, "Use"}, {726287527u, "Move"}, {1436153803u, "Put back"}, {2073386884u, "Join the dice game"},
    // Furniture effects.
    {727851906u, "Use the effect of %s?"}, {3709346862u, "will be paid."}, {442383191u, "You need %s."},
    {2444280534u, "You need level %d."}, {2228604895u, "Only characters up to level %d."},
};
}  // namespace

std::span<const SampleHousePanelText> GetSampleHousePanelTexts()
{
    // The span takes its length from the array type, here 2 rows, so an added row needs no count
    // changed.
    return kHousePanelTexts;
}

std::span<const SampleHousePanelText> GetSampleHousePanelTexts2()
{
    return kHousePanelTexts2;
}

#include "client/windows/sample/SampleKeyMap.h"

#include "client/windows/keymap/KeyMapping.h"
#include "platform/os/File.h"

namespace
{
// The entries that carry a key, by entry number, as the game binds their commands by default
// (virtual-key codes).
struct SampleKey
{
    int iEntry;
    uint8_t ucKey;
};
constexpr SampleKey kSampleKeys[] = {
    {1, 27},           // Escape (command 27)
    {2, 'C'},          // 104
    {3, 'I'},          // 105
    {4, 'K'},          // 106
    {5, 'L'},          // 15
    {6, 'F'},          // 108
    {7, 'H'},          // 151
    {8, 'V'},          // 107
    {9, 13},           // Enter (10)
    {15, 'X'},         // 19
    {16, 'Z'},         // the guild tab (233)
    {24, 'W'},         // forward (96)
    {25, 'S'},         // backward (97)
    {26, 'D'},         // right (98)
    {27, 'A'},         // left (99)
    {30, 36},          // Home (161)
    {31, 'P'},         // 110
    {32, 'E'},         // 102
    {33, 'Q'},         // 103
    {34, kKeyCodeTab}, // 42
    {35, 'B'},         // 160
    {36, 'M'},         // 109
    {37, 'N'},         // the full map (169)
};
// The quick-slot entries 48 to 95: twelve a bar, on the keys 1 to 9, 0, minus and equals, the
// first bar alone, the others with Shift, Ctrl and Alt.
constexpr int kQuickSlotEntry = 48;
constexpr uint8_t kQuickSlotKeys[12] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 189, 187};
constexpr uint8_t kQuickSlotModifiers[4] = {0, kKeyModShift, kKeyModCtrl, kKeyModAlt};
} // namespace

std::vector<std::pair<uint8_t, uint8_t>> SampleKeyMapEntries()
{
    std::vector<std::pair<uint8_t, uint8_t>> kEntries(kKeyMapRemappableCount, {0, 0});
    for (const SampleKey& kKey : kSampleKeys)
        kEntries[static_cast<size_t>(kKey.iEntry)] = {0, kKey.ucKey};
    for (int iBar = 0; iBar < 4; ++iBar)
        for (int iSlot = 0; iSlot < 12; ++iSlot)
            kEntries[static_cast<size_t>(kQuickSlotEntry + 12 * iBar + iSlot)] = {kQuickSlotModifiers[iBar],
                                                                                  kQuickSlotKeys[iSlot]};
    return kEntries;
}

std::string SampleKeyMapDefaultsText()
{
    std::string kText;
    for (const auto& kEntry : SampleKeyMapEntries())
        kText += std::to_string(kEntry.first) + ":" + std::to_string(kEntry.second) + "\r\n";
    return kText;
}

bool WriteSampleKeyMapDefaults(const std::string& kSystemFolder)
{
    const std::string kText = SampleKeyMapDefaultsText();
    const std::string kPath = kSystemFolder + "/" + kKeyMapDefaultsFileName;
    return os::WriteWholeFile(kPath.c_str(), kText.data(), kText.size());
}

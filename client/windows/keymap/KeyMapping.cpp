#include "client/windows/keymap/KeyMapping.h"

#include "client/app/options/KeyBindingList.h"
#include "client/app/options/KeyMapRecord.h"
#include "client/app/options/OptionFileIo.h"
#include "client/app/options/OptionFiles.h"
#include "client/data/text/TextLookup.h"
#include "platform/os/File.h"

#include <cstring>

namespace
{
constexpr uint32_t kNotAssignedTextKey = 0x3343908B;
constexpr uint32_t kTooltipFormatKey = 0x9FBEF2E2;
constexpr uint32_t kIniMaxBytes = 1u << 16;
constexpr size_t kIniLineChars = 255;
constexpr size_t kIniPartChars = 7;

struct KeyName
{
    uint8_t ucKey;
    const char* pcName;
};
constexpr KeyName kKeyNames[] = {
    {8, "BackSpace"}, {13, "Enter"}, {16, "Shift"}, {17, "Ctrl"}, {18, "Alt"}, {19, "Pause Break"},
    {20, "Caps Lock"}, {27, "Esc"}, {32, "Space"}, {33, "PGUP"}, {34, "PGDN"}, {35, "End"}, {36, "Home"},
    {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"}, {45, "Ins"}, {46, "Del"}, {91, "Win"},
    {106, "*"}, {107, "+"}, {109, "-"}, {189, "-"}, {110, "Decimal"}, {111, "/"}, {191, "/"},
    {144, "Num Lock"}, {145, "Scroll Lock"}, {186, ";"}, {187, "="}, {188, ","}, {190, "."}, {192, "`"},
    {219, "["}, {220, "\\"}, {221, "]"}, {222, "'"}, {245, "Tab"}, {248, "LMB"}, {249, "RMB"}, {250, "MMB"},
    {251, "MMOD_X1"}, {252, "MMOD_X2"}, {253, "MMOD_X3"}, {254, "MMOD_X4"}, {255, "MMOD_X5"},
};

struct CodeIndex
{
    uint8_t ucKey;
    uint8_t ucIndex;
};
// Key code -> keyboard key index; codes in ranges are handled in VirtualKeyToKeyIndex.
constexpr CodeIndex kCodeToIndex[] = {
    {8, 14}, {13, 28}, {16, 42}, {17, 29}, {18, 56}, {19, 119}, {20, 58}, {27, 1}, {32, 57}, {33, 122},
    {34, 127}, {35, 125}, {36, 120}, {37, 123}, {38, 121}, {39, 124}, {40, 126}, {45, 128}, {46, 129},
    {48, 11}, {65, 30}, {66, 48}, {67, 46}, {68, 32}, {69, 18}, {70, 33}, {71, 34}, {72, 35}, {73, 23},
    {74, 36}, {75, 37}, {76, 38}, {77, 50}, {78, 49}, {79, 24}, {80, 25}, {81, 16}, {82, 19}, {83, 31},
    {84, 20}, {85, 22}, {86, 47}, {87, 17}, {88, 45}, {89, 21}, {90, 44}, {91, 130}, {96, 82}, {97, 79},
    {98, 80}, {99, 81}, {100, 75}, {101, 76}, {102, 77}, {103, 71}, {104, 72}, {105, 73}, {106, 55},
    {107, 78}, {109, 74}, {110, 83}, {111, 53}, {122, 85}, {123, 86}, {144, 69}, {145, 70}, {186, 39},
    {187, 13}, {188, 51}, {189, 12}, {190, 52}, {191, 116}, {192, 41}, {219, 26}, {220, 43}, {221, 27},
    {222, 40}, {245, 15},
};
// Keyboard key index -> the key code a capture takes; ranges are in KeyIndexToVirtualKey.
constexpr CodeIndex kIndexToCode[] = {
    {1, 27}, {28, 13}, {106, 13}, {11, 48}, {12, 189}, {13, 187}, {16, 81}, {17, 87}, {18, 69}, {19, 82},
    {20, 84}, {21, 89}, {22, 85}, {23, 73}, {24, 79}, {25, 80}, {26, 219}, {27, 221}, {30, 65}, {31, 83},
    {32, 68}, {33, 70}, {34, 71}, {35, 72}, {36, 74}, {37, 75}, {38, 76}, {39, 186}, {40, 222}, {43, 220},
    {44, 90}, {45, 88}, {46, 67}, {47, 86}, {48, 66}, {49, 78}, {50, 77}, {51, 188}, {52, 190}, {53, 111},
    {55, 106}, {57, 32}, {66, 119}, {67, 120}, {68, 121}, {74, 109}, {78, 107}, {82, 96}, {79, 97},
    {80, 98}, {81, 99}, {75, 100}, {76, 101}, {77, 102}, {71, 103}, {72, 104}, {73, 105}, {83, 110},
    {85, 122}, {86, 123}, {116, 191}, {41, 192}, {58, 20}, {69, 144}, {70, 145}, {120, 36}, {121, 38},
    {123, 37}, {124, 39}, {125, 35}, {126, 40}, {127, 34}, {122, 33}, {128, 45}, {129, 46}, {130, 91},
    {131, 91}, {15, 245}, {14, 8}, {119, 19},
};

struct EntryInfo
{
    uint32_t uiTextKey;
    bool bSecond;
    int32_t iCommand;
};
// Entries 0-40; entries 22, 23 and 41-47 have no command.
constexpr EntryInfo kEntryInfo[41] = {
    {0xD8DC563D, false, 16},  {0x392C5A44, false, 27},  {0x1E6A9D86, false, 104}, {0x35849D96, false, 105},
    {0xDE33523A, false, 106}, {0xE8395936, false, 15},  {0x3085A787, false, 108}, {0x2B6EA294, false, 151},
    {0x24244F45, false, 107}, {0x29205A79, false, 10},  {0x6F6B96F6, false, 175}, {0x9B609A7D, false, 176},
    {0x877EA286, false, 177}, {0x687E0CCD, false, 178}, {0xC1E4E133, false, 179}, {0xE2F5413C, false, 19},
    {0x839E68F4, true, 233},  {0xE2DAD147, true, 234},  {0xCDC81050, true, 236},  {0x7C857D9E, true, 237},
    {0xC0EA0236, true, 235},  {0xABCEBA58, true, 238},  {0, false, 0},           {0, false, 0},
    {0xE2DB06F1, false, 96},  {0xD4D65134, false, 97},  {0xD8E05A37, false, 98},  {0xDC3A4E38, false, 99},
    {0x293D518B, false, 101}, {0xE8DE563E, false, 100}, {0xD83A4B44, false, 161}, {0xE7E75640, false, 110},
    {0x312B5A44, false, 102}, {0x31365A44, false, 103}, {0x7D6E9C97, false, 42},  {0xE72C5840, false, 160},
    {0xD43D5A43, false, 109}, {0x2F2FA284, false, 169}, {0x83D5E5D9, false, 170}, {0xAE1E232B, false, 171},
    {0xFB453836, true, 240},
};

const char* TextOf(uint32_t uiKey, bool bSecond)
{
    const char* pcText = bSecond ? GetText2ByHash(uiKey) : GetTextByHash(uiKey);
    return pcText != nullptr ? pcText : "";
}

// atoi of a part: blanks, a sign, then digits; stops at the first other character.
int32_t PartValue(const std::string& kPart)
{
    size_t i = 0;
    while (i < kPart.size() && (kPart[i] == ' ' || kPart[i] == '\t'))
        ++i;
    bool bNegative = false;
    if (i < kPart.size() && (kPart[i] == '-' || kPart[i] == '+'))
        bNegative = kPart[i++] == '-';
    uint32_t uiValue = 0;
    for (; i < kPart.size() && kPart[i] >= '0' && kPart[i] <= '9'; ++i)
        uiValue = uiValue * 10 + static_cast<uint32_t>(kPart[i] - '0');
    return bNegative ? -static_cast<int32_t>(uiValue) : static_cast<int32_t>(uiValue);
}

void ParseIniLine(const std::string& kLine, KeyMapEntry& rkEntry)
{
    std::string kModifier;
    std::string kKey;
    bool bAfterColon = false;
    for (char c : kLine)
    {
        if (c == ':')
        {
            bAfterColon = true;
            continue;
        }
        std::string& kPart = bAfterColon ? kKey : kModifier;
        if (kPart.size() < kIniPartChars)
            kPart.push_back(c);
    }
    rkEntry.ucModifier = static_cast<uint8_t>(PartValue(kModifier) & 0xFF);
    rkEntry.ucKey = static_cast<uint8_t>(PartValue(kKey) & 0xFF);
}

bool SameHeader(std::span<const uint8_t> kBytes, const KeyMapRecord& kRecord)
{
    uint8_t aucOwn[kKeyMapFileBytes];
    KeyMapRecordToBytes(kRecord, aucOwn);
    return kBytes.size() >= 5 && std::memcmp(kBytes.data(), aucOwn, 5) == 0;
}

void SetTooltip(int iEntry, const std::string& kName, const std::string& kKeyText, KeyMapOwner& rkOwner)
{
    const KeyMapTooltipTarget kTarget = GetKeyMapEntryTooltip(iEntry);
    if (kTarget.eWindow != KeyMapTooltipWindow::None)
        rkOwner.SetKeyTooltip(kTarget, BuildKeyTooltipText(kName, kKeyText).c_str());
}
}  // namespace

std::string GetKeyText(uint8_t ucKey, uint8_t ucModifier)
{
    std::string kName;
    if (ucKey == 0)
        kName = TextOf(kNotAssignedTextKey, false);
    else if (ucKey >= 48 && ucKey <= 57)
        kName = std::string(1, static_cast<char>(ucKey));
    else if (ucKey >= 96 && ucKey <= 105)
        kName = "Num" + std::to_string(ucKey - 96);
    else if (ucKey >= 112 && ucKey <= 123)
        kName = "F" + std::to_string(ucKey - 111);
    else
    {
        for (const KeyName& kKey : kKeyNames)
            if (kKey.ucKey == ucKey)
                kName = kKey.pcName;
        if (kName.empty())
            kName = std::string(1, static_cast<char>(ucKey));
    }
    switch (ucModifier)
    {
    case kKeyModCtrl: return "Ctrl + " + kName;
    case kKeyModAlt: return "Alt + " + kName;
    case kKeyModShift: return "Shift + " + kName;
    default: return kName;
    }
}

int32_t VirtualKeyToKeyIndex(uint8_t ucKey)
{
    if (ucKey >= 49 && ucKey <= 57)
        return ucKey - 49 + 2;
    if (ucKey >= 112 && ucKey <= 121)
        return ucKey - 112 + 59;
    for (const CodeIndex& kPair : kCodeToIndex)
        if (kPair.ucKey == ucKey)
            return kPair.ucIndex;
    return 0;
}

uint8_t KeyIndexToVirtualKey(int32_t iKeyIndex)
{
    if (iKeyIndex >= 2 && iKeyIndex <= 10)
        return static_cast<uint8_t>(iKeyIndex - 2 + 49);
    if (iKeyIndex >= 59 && iKeyIndex <= 65)
        return static_cast<uint8_t>(iKeyIndex - 59 + 112);
    for (const CodeIndex& kPair : kIndexToCode)
        if (kPair.ucKey == iKeyIndex)
            return kPair.ucIndex;
    return 0;
}

uint32_t KeyModifierMask(uint8_t ucModifier)
{
    switch (ucModifier)
    {
    case kKeyModShift: return 64;
    case kKeyModCtrl: return 1;
    case kKeyModAlt: return 4;
    default: return 0;
    }
}

bool GetKeyMapEntryCommand(int iEntry, int32_t& riCommand, int32_t& riStateKind)
{
    riCommand = 0;
    riStateKind = 1;
    if (iEntry >= 48 && iEntry < kKeyMapRemappableCount)
        riCommand = iEntry - 5;
    else if (iEntry >= 0 && iEntry < 41)
        riCommand = kEntryInfo[iEntry].iCommand;
    if (riCommand == 0)
        return false;
    if (riCommand >= 96 && riCommand <= 99)
        riStateKind = 2;
    return true;
}

uint32_t GetKeyMapEntryTextKey(int iEntry, bool& rbSecondTable)
{
    rbSecondTable = false;
    if (iEntry >= 0 && iEntry < 41)
    {
        rbSecondTable = kEntryInfo[iEntry].bSecond;
        return kEntryInfo[iEntry].uiTextKey;
    }
    if (iEntry < 48 || iEntry >= kKeyMapRemappableCount)
        return 0;
    // Quick-slot bar b, slot s: the top byte counts the bar, the low bytes the slot.
    const uint32_t uiBar = static_cast<uint32_t>(iEntry - 48) / 12;
    const uint32_t uiSlot = static_cast<uint32_t>(iEntry - 48) % 12;
    const uint32_t uiLow = uiSlot < 9 ? 0x9ADDF4u + 0x100u * uiSlot : 0xCADDF4u + 0x10000u * (uiSlot - 9);
    return ((0x4Fu + uiBar) << 24) | uiLow;
}

std::string GetKeyMapEntryName(int iEntry)
{
    int32_t iCommand = 0;
    int32_t iKind = 0;
    if (!GetKeyMapEntryCommand(iEntry, iCommand, iKind))
        return " ";
    bool bSecond = false;
    const uint32_t uiKey = GetKeyMapEntryTextKey(iEntry, bSecond);
    return TextOf(uiKey, bSecond);
}

KeyMapTooltipTarget GetKeyMapEntryTooltip(int iEntry)
{
    static constexpr int kMenuButtons[9] = {8, 0, 9, 6, 5, 4, 3, 1, 2};
    if (iEntry >= 0 && iEntry < 9)
        return {KeyMapTooltipWindow::MainMenu, kMenuButtons[iEntry]};
    switch (iEntry)
    {
    case 15: return {KeyMapTooltipWindow::MainMenu, 7};
    case 30: return {KeyMapTooltipWindow::MiniHouseMenu, 0};
    case 35: return {KeyMapTooltipWindow::MiniHouseMenu, 1};
    case 32: return {KeyMapTooltipWindow::StatusWin, 0};
    case 33: return {KeyMapTooltipWindow::StatusWin, 1};
    case 37: return {KeyMapTooltipWindow::MiniMap, 0};
    case 38: return {KeyMapTooltipWindow::FullMap, 0};
    default: return {};
    }
}

std::string BuildKeyTooltipText(const std::string& kEntryName, const std::string& kKeyText)
{
    const std::string kFormat = TextOf(kTooltipFormatKey, false);
    const std::string* apkArgs[2] = {&kEntryName, &kKeyText};
    std::string kOut;
    size_t uiArg = 0;
    for (size_t i = 0; i < kFormat.size(); ++i)
    {
        if (kFormat[i] == '%' && i + 1 < kFormat.size() && kFormat[i + 1] == 's' && uiArg < 2)
        {
            kOut += *apkArgs[uiArg++];
            ++i;
        }
        else if (kFormat[i] == '%' && i + 1 < kFormat.size() && kFormat[i + 1] == '%')
        {
            kOut.push_back('%');
            ++i;
        }
        else
            kOut.push_back(kFormat[i]);
    }
    return kOut;
}

bool ParseKeyMapFile(std::span<const uint8_t> kBytes, KeyMapRecord& rkRecord)
{
    if (kBytes.size() < kKeyMapFileBytes || !SameHeader(kBytes, rkRecord))
        return false;
    KeyMapRecordFromBytes(kBytes.data(), &rkRecord);
    return true;
}

int ParseKeyMapIni(std::span<const uint8_t> kBytes, KeyMapEntries& rkEntries)
{
    int iLines = 0;
    std::string kLine;
    size_t uiLineChars = 0;
    for (size_t i = 0; i < kBytes.size() && iLines < kKeyMapSlotCount; ++i)
    {
        const char c = static_cast<char>(kBytes[i]);
        if (c == '\r' && i + 1 < kBytes.size() && kBytes[i + 1] == '\n')
        {
            ParseIniLine(kLine, rkEntries[static_cast<size_t>(iLines++)]);
            kLine.clear();
            uiLineChars = 0;
            ++i;
            continue;
        }
        if (uiLineChars++ < kIniLineChars)
            kLine.push_back(c);
    }
    return iLines;
}

uint8_t GetKeyMapModifier(const KeyMapRecord& kRecord, int iEntry)
{
    return iEntry >= 0 && iEntry < kKeyMapSlotCount ? static_cast<uint8_t>(kRecord.ausEntries[iEntry] & 0xFF) : 0;
}

uint8_t GetKeyMapKey(const KeyMapRecord& kRecord, int iEntry)
{
    return iEntry >= 0 && iEntry < kKeyMapSlotCount ? static_cast<uint8_t>(kRecord.ausEntries[iEntry] >> 8) : 0;
}

void SetKeyMapCodes(KeyMapRecord& rkRecord, int iEntry, uint8_t ucModifier, uint8_t ucKey)
{
    if (iEntry >= 0 && iEntry < kKeyMapSlotCount)
        rkRecord.ausEntries[iEntry] = static_cast<uint16_t>(ucModifier | (ucKey << 8));
}

void CopyEntriesToKeyMap(const KeyMapEntries& kEntries, KeyMapRecord& rkRecord)
{
    for (int i = 0; i < kKeyMapSlotCount; ++i)
        SetKeyMapCodes(rkRecord, i, kEntries[static_cast<size_t>(i)].ucModifier, kEntries[static_cast<size_t>(i)].ucKey);
}

void ClearDuplicateKeys(KeyMapRecord& rkRecord, int iKeep)
{
    if (iKeep < 0 || iKeep >= kKeyMapSlotCount)
        return;
    const uint16_t usCodes = rkRecord.ausEntries[iKeep];
    for (int i = 0; i < kKeyMapSlotCount; ++i)
        if (i != iKeep && rkRecord.ausEntries[i] == usCodes)
            rkRecord.ausEntries[i] = 0;
}

void BindKeyMapEntries(KeyMapEntries& rkEntries, KeyMapOwner& rkOwner)
{
    const std::string kNotAssigned = GetKeyText(0, 0);
    KeyBindingList* pkBindings = rkOwner.GetKeyBindings();
    for (int i = 0; i < kKeyMapSlotCount; ++i)
        rkEntries[static_cast<size_t>(i)].kName = GetKeyMapEntryName(i);
    for (int i = 0; i < kKeyMapSlotCount; ++i)
    {
        KeyMapEntry& kEntry = rkEntries[static_cast<size_t>(i)];
        if (kEntry.ucModifier == 0 && kEntry.ucKey == 0)
        {
            SetTooltip(i, kEntry.kName, kNotAssigned, rkOwner);
            continue;
        }
        const std::string kKeyText = GetKeyText(kEntry.ucKey, kEntry.ucModifier);
        int32_t iCommand = 0;
        int32_t iKind = 0;
        if (!GetKeyMapEntryCommand(i, iCommand, iKind))
            continue;
        SetTooltip(i, kEntry.kName, kKeyText, rkOwner);
        const uint32_t uiMask = KeyModifierMask(kEntry.ucModifier);
        if (pkBindings != nullptr && kEntry.ucKey >= kKeyCodeMouseMiddle)
        {
            // Mouse binding masks sit eight bits higher than the keyboard's.
            const int32_t iButton = kEntry.ucKey - kKeyCodeMouseLeft;
            pkBindings->RemoveMouseBinding(iButton, uiMask << 8);
            pkBindings->RemoveCommand(iCommand);
            pkBindings->SetMouseBinding(iCommand, iButton, iKind, uiMask, 0);
        }
        else if (pkBindings != nullptr && kEntry.ucKey != kKeyCodeMouseLeft && kEntry.ucKey != kKeyCodeMouseRight)
        {
            const int32_t iIndex = VirtualKeyToKeyIndex(kEntry.ucKey);
            pkBindings->RemoveBinding(iIndex, uiMask);
            pkBindings->RemoveCommand(iCommand);
            pkBindings->SetBinding(iCommand, iIndex, iKind, uiMask, 0);
        }
        for (int j = 0; j < kKeyMapSlotCount; ++j)
        {
            KeyMapEntry& kOther = rkEntries[static_cast<size_t>(j)];
            if (j == i || kOther.ucModifier != kEntry.ucModifier || kOther.ucKey != kEntry.ucKey)
                continue;
            kOther.ucModifier = 0;
            kOther.ucKey = 0;
            SetTooltip(j, kOther.kName, kNotAssigned, rkOwner);
        }
    }
    rkOwner.RefreshQuickSlotLabels();
    // F1-F6 keep the fixed commands 28-33 alone: an entry put on one of them is dropped from the
    // key so that one press does not fire two commands.
    if (pkBindings != nullptr)
        for (int32_t k = 0; k < 6; ++k)
        {
            for (size_t uiLeft = pkBindings->GetBindings().size(); uiLeft > 0; --uiLeft)
                pkBindings->RemoveBinding(59 + k, 0);
            pkBindings->SetBinding(28 + k, 59 + k, 1, 0, 0);
        }
}

bool LoadKeyMapping(KeyMapEntries& rkEntries, int iSource, KeyMapOwner& rkOwner)
{
    if (iSource == 0)
    {
        uint8_t aucBytes[kKeyMapFileBytes] = {};
        bool bExists = false;
        const long lRead = ReadOptionFile(kKeyMapFileName, aucBytes, sizeof(aucBytes), &bExists);
        if (!bExists || lRead < 0)
            return false;
        KeyMapRecord& kRecord = GetKeyMapRecord();
        if (!ParseKeyMapFile(std::span<const uint8_t>(aucBytes, static_cast<size_t>(lRead)), kRecord))
            return false;
        const int iCount = kRecord.iEntryCount < 0 ? 0 : kRecord.iEntryCount > kKeyMapSlotCount ? kKeyMapSlotCount
                                                                                                  : kRecord.iEntryCount;
        for (int i = 0; i < iCount; ++i)
        {
            rkEntries[static_cast<size_t>(i)].ucModifier = GetKeyMapModifier(kRecord, i);
            rkEntries[static_cast<size_t>(i)].ucKey = GetKeyMapKey(kRecord, i);
        }
    }
    else if (iSource == 1)
    {
        std::vector<uint8_t> kBytes;
        uint64_t ullSize = 0;
        if (!ReadOptionFilePrefix(kKeyMapDefaultsFileName, kIniMaxBytes, &kBytes, &ullSize))
            return false;
        ParseKeyMapIni(kBytes, rkEntries);
    }
    else
        return false;
    BindKeyMapEntries(rkEntries, rkOwner);
    return true;
}

bool SaveKeyMapFile()
{
    uint8_t aucBytes[kKeyMapFileBytes];
    KeyMapRecordToBytes(GetKeyMapRecord(), aucBytes);
    return WriteOptionFile(kKeyMapFileName, aucBytes, sizeof(aucBytes));
}

std::vector<uint8_t> BuildKeyMapRequestBody(const KeyMapRecord& kRecord)
{
    std::vector<uint8_t> kBody(kKeyMapRequestBytes, 0);
    KeyMapRecordToBytes(kRecord, kBody.data());
    return kBody;
}

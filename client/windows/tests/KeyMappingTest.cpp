/*
 * Checks the path of a key setting: a key code and modifier, read from a record file or from ini
 * text, become entries, then bindings and button tooltips. LoadKeyMapping takes 0 for the saved
 * record and 1 for the ini defaults, and hands its results to a recording owner. The current
 * record is state shared between tests, so both fixtures reset the option state before and after.
 * Early tests cover the lookup tables and the parser by themselves; later ones load whole files,
 * and the last group checks that the sample data set's names, keys and tips agree.
 */
#include "client/app/options/KeyBindingList.h"
#include "client/app/options/KeyMapRecord.h"
#include "client/app/options/OptionFiles.h"
#include "client/windows/keymap/KeyMapping.h"
#include "client/windows/sample/SampleKeyMap.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/catalogue/SampleHudExtrasTexts.h"
#include "engine/core/object/NiRefPtr.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kNotAssignedKey = 0x3343908B;
constexpr uint32_t kTooltipFormatKey = 0x9FBEF2E2;

// Records what loading asks of the in-game state.
class RecordingKeyMapOwner : public KeyMapOwner
{
public:
    KeyBindingList* GetKeyBindings() override { return m_spBindings.get(); }
    void SetKeyTooltip(const KeyMapTooltipTarget& kTarget, const char* pcText) override
    {
        m_kTooltips[{static_cast<int>(kTarget.eWindow), kTarget.iButton}] = pcText;
    }
    void RefreshQuickSlotLabels() override { ++m_iSlotRefreshes; }

    // The commands bound to a keyboard key index and mask.
    std::vector<int32_t> KeyCommands(int32_t iKey, uint32_t uiMask) const
    {
        // Collecting all matches lets a test compare with a one-element vector and so prove that
        // no second command shares the key.
        std::vector<int32_t> kOut;
        for (const KeyBinding& kBinding : m_spBindings->GetBindings())
            if (kBinding.bIsKeyboard && kBinding.iKey == iKey && kBinding.uiModifierMask == uiMask)
                kOut.push_back(kBinding.iCommand);
        return kOut;
    }
    const KeyBinding* CommandBinding(int32_t iCommand) const
    {
        for (const KeyBinding& kBinding : m_spBindings->GetBindings())
            if (kBinding.iCommand == iCommand)
                return &kBinding;
        return nullptr;
    }

    NiRefPtr<KeyBindingList> m_spBindings{new KeyBindingList()};
    // Reading a pair that was not set yields an empty string, so a missing tooltip fails the
    // comparison.
    std::map<std::pair<int, int>, std::string> m_kTooltips;
    int m_iSlotRefreshes = 0;
};
}  // namespace

class KeyMappingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetOptionStateForTest();
        hudtest::LoadTexts(m_kFolder.Root(), {{kNotAssignedKey, "None"},
                                              {kTooltipFormatKey, "%s [%s] 100%%"},
                                              {0xD8DC563D, "Help"},
                                              {0xE8395936, "Quest"},
                                              {0x392C5A44, "System"}});
    }
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        ResetOptionStateForTest();
    }

    // Ends each line, the last one too, with CR LF, since the parser does not take a line without
    // it.
    static std::string Ini(const std::vector<std::string>& kLines)
    {
        std::string kOut;
        for (const std::string& kLine : kLines)
            kOut += kLine + "\r\n";
        return kOut;
    }
    static std::string RecordBytes(const KeyMapRecord& kRecord)
    {
        std::string kBytes(kKeyMapFileBytes, '\0');
        KeyMapRecordToBytes(kRecord, reinterpret_cast<uint8_t*>(kBytes.data()));
        return kBytes;
    }

    hudtest::ProgramFolder m_kFolder;
    RecordingKeyMapOwner m_kOwner;
    KeyMapEntries m_kEntries{};
};

TEST_F(KeyMappingTest, KeyTextsOfCodesAndModifiers)
{
    struct Case
    {
        uint8_t ucKey;
        uint8_t ucModifier;
        const char* pcText;
    };
    // 245 gives Tab and 248 LMB, codes of this key map's own rather than the Windows virtual keys.
    // A key of 0 still gets its modifier's prefix, and an unknown modifier such as 3 adds none.
    const Case akCases[] = {
        {71, kKeyModCtrl, "Ctrl + G"}, {87, kKeyModShift, "Shift + W"}, {112, kKeyModAlt, "Alt + F1"},
        {123, 0, "F12"},       {48, 0, "0"},           {96, 0, "Num0"},     {105, 0, "Num9"},
        {220, 0, "\\"},        {245, 0, "Tab"},        {248, 0, "LMB"},     {255, kKeyModShift, "Shift + MMOD_X5"},
        {189, 0, "-"},         {191, 0, "/"},          {0, 0, "None"},      {0, kKeyModCtrl, "Ctrl + None"},
        {65, 3, "A"},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(GetKeyText(kCase.ucKey, kCase.ucModifier), kCase.pcText) << int(kCase.ucKey);
}

TEST_F(KeyMappingTest, KeyIndexesAndTheCaptureTable)
{
    // The indexes do not simply follow the codes: 49 gives 2 and 57 gives 10, yet 48 gives 11, and
    // F10 at 68 is followed by F11 at 85. Tab must come as 245; the usual code 9 gives 0, no
    // index, as does mouse code 250.
    const std::pair<uint8_t, int32_t> akToIndex[] = {{8, 14},  {49, 2},   {57, 10},   {48, 11},  {112, 59},
                                                     {121, 68}, {122, 85}, {123, 86}, {245, 15}, {191, 116},
                                                     {111, 53}, {91, 130}, {250, 0},  {9, 0},    {87, 17}};
    for (const auto& kCase : akToIndex)
        EXPECT_EQ(VirtualKeyToKeyIndex(kCase.first), kCase.second) << int(kCase.first);
    // Keys captured from the keyboard device's indexes: both Enter keys, F7, both system keys.
    const std::pair<int32_t, uint8_t> akToCode[] = {{1, 27},   {28, 13},  {106, 13},  {2, 49},  {10, 57},
                                                    {65, 118}, {66, 119}, {130, 91},  {131, 91}, {15, 245},
                                                    {116, 191}, {53, 111}, {132, 0},  {42, 0},  {34, 71}};
    // This table is not the inverse of the first: indexes 28 and 106 both give 13, and 130 and 131
    // both give 91. Indexes without a usable key, such as 42, give 0.
    for (const auto& kCase : akToCode)
        EXPECT_EQ(KeyIndexToVirtualKey(kCase.first), kCase.second) << kCase.first;
    // The stored modifier codes 16, 17 and 18 become the mask bits 64, 1 and 4 that a keyboard
    // binding carries; another value such as 3 gives 0.
    EXPECT_EQ(KeyModifierMask(kKeyModShift), 64u);
    EXPECT_EQ(KeyModifierMask(kKeyModCtrl), 1u);
    EXPECT_EQ(KeyModifierMask(kKeyModAlt), 4u);
    EXPECT_EQ(KeyModifierMask(3), 0u);
}

TEST_F(KeyMappingTest, EntryCommandsNamesAndQuickSlotTextKeys)
{
    struct Case
    {
        int iEntry;
        bool bHasCommand;
        int32_t iCommand;
        int32_t iKind;
    };
    // Entry 48 is command 43 and entry 95 is command 90, the two ends of the quick slots, which
    // run in step. Kind 2 marks movement entries such as 24 and 27, whose bindings get trigger 2.
    // Entries such as 22 and 41 have no command.
    const Case akCases[] = {{0, true, 16, 1},   {16, true, 233, 1}, {20, true, 235, 1}, {22, false, 0, 1},
                            {24, true, 96, 2},  {27, true, 99, 2},  {40, true, 240, 1}, {41, false, 0, 1},
                            {48, true, 43, 1},  {95, true, 90, 1},  {96, false, 0, 1},  {115, false, 0, 1}};
    for (const Case& kCase : akCases)
    {
        int32_t iCommand = -1;
        int32_t iKind = -1;
        EXPECT_EQ(GetKeyMapEntryCommand(kCase.iEntry, iCommand, iKind), kCase.bHasCommand) << kCase.iEntry;
        if (kCase.bHasCommand)
        {
            EXPECT_EQ(iCommand, kCase.iCommand) << kCase.iEntry;
            EXPECT_EQ(iKind, kCase.iKind) << kCase.iEntry;
        }
    }
    bool bSecond = false;
    const std::pair<int, uint32_t> akKeys[] = {{48, 0x4F9ADDF4}, {56, 0x4F9AE5F4}, {57, 0x4FCADDF4},
                                               {60, 0x509ADDF4}, {95, 0x52CCDDF4}};
    for (const auto& kCase : akKeys)
        EXPECT_EQ(GetKeyMapEntryTextKey(kCase.first, bSecond), kCase.second) << kCase.first;
    // The flag says that the key belongs to the second text table; EachNameKeyHoldsOneText picks
    // the file by it.
    EXPECT_EQ(GetKeyMapEntryTextKey(16, bSecond), 0x839E68F4u);
    EXPECT_TRUE(bSecond);
    EXPECT_EQ(GetKeyMapEntryName(0), "Help");
    EXPECT_EQ(GetKeyMapEntryName(23), " ");
}

TEST_F(KeyMappingTest, IniLinesAreParsedWithBounds)
{
    struct Case
    {
        const char* pcName;
        std::string kBytes;
        int iLines;
        uint8_t ucModifier0;
        uint8_t ucKey0;
    };
    // 272 is 256 + 16 and 343 is 256 + 87, so the low bytes are 16 and 87. "00000087" keeps seven
    // characters, "0000008", which is 8. In "1:6:5" the second colon drops out and 6 and 5 join to
    // 65. The 300 nines are cut to 9999999, whose low byte is 127. A line without CR LF is not
    // counted at all.
    const Case akCases[] = {
        {"shift W", "16:87\r\n", 1, 16, 87},
        {"tab", "0:245\r\n", 1, 0, 245},
        {"no CR LF at the end", "16:87", 0, 0, 0},
        {"empty parts", ":\r\n", 1, 0, 0},
        {"only a modifier", "17\r\n", 1, 17, 0},
        {"further colons skipped", "1:6:5\r\n", 1, 1, 65},
        {"lone CR kept in the line", "1\r7:72\r\n", 1, 1, 72},
        {"low byte of large numbers", "272:343\r\n", 1, 16, 87},
        {"part cut at 7 characters", "0:00000087\r\n", 1, 0, 8},
        {"blanks and sign", " 17: +71\r\n", 1, 17, 71},
        {"line cut at 255 characters", "18:" + std::string(300, '9') + "\r\n", 1, 18, static_cast<uint8_t>(9999999 & 0xFF)},
    };
    for (const Case& kCase : akCases)
    {
        KeyMapEntries kEntries{};
        const std::span<const uint8_t> kBytes(reinterpret_cast<const uint8_t*>(kCase.kBytes.data()), kCase.kBytes.size());
        EXPECT_EQ(ParseKeyMapIni(kBytes, kEntries), kCase.iLines) << kCase.pcName;
        EXPECT_EQ(kEntries[0].ucModifier, kCase.ucModifier0) << kCase.pcName;
        EXPECT_EQ(kEntries[0].ucKey, kCase.ucKey0) << kCase.pcName;
    }
    // At most 116 lines are taken.
    std::string kMany;
    // 130 lines are 14 more than there are slots; the result counts the lines taken, not those in
    // the text.
    for (int i = 0; i < 130; ++i)
        kMany += "0:65\r\n";
    KeyMapEntries kEntries{};
    EXPECT_EQ(ParseKeyMapIni(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kMany.data()), kMany.size()),
                             kEntries),
              kKeyMapSlotCount);
}

TEST_F(KeyMappingTest, AFileWithAnotherHeaderIsRefusedAndChangesNothing)
{
    KeyMapRecord kOther;
    kOther.kStamp.ucThird = 18;  // another layout date
    SetKeyMapCodes(kOther, 0, 0, 65);
    m_kFolder.WriteSystemFile(kKeyMapFileName, RecordBytes(kOther));
    // The entries and the record both start at 66 while the file holds 65, so a load that copies
    // anything before checking the header would show.
    m_kEntries[0].ucKey = 66;
    SetKeyMapCodes(GetKeyMapRecord(), 0, 0, 66);

    EXPECT_FALSE(LoadKeyMapping(m_kEntries, 0, m_kOwner));
    EXPECT_EQ(m_kEntries[0].ucKey, 66);
    EXPECT_EQ(GetKeyMapKey(GetKeyMapRecord(), 0), 66);
    // Even the fixed F1 to F6 bindings, which a good load adds, are absent: the refusal comes
    // before any binding.
    EXPECT_TRUE(m_kOwner.m_spBindings->GetBindings().empty());
    EXPECT_EQ(m_kOwner.m_iSlotRefreshes, 0);

    // A short file with the right header is refused too; a missing file as well.
    m_kFolder.WriteSystemFile(kKeyMapFileName, RecordBytes(KeyMapRecord()).substr(0, 100));
    // The first 100 bytes of a valid file still carry a good header, so the length has to be
    // checked as well.
    EXPECT_FALSE(LoadKeyMapping(m_kEntries, 0, m_kOwner));
    std::filesystem::remove(m_kFolder.SystemFile(kKeyMapFileName));
    EXPECT_FALSE(LoadKeyMapping(m_kEntries, 0, m_kOwner));
    EXPECT_FALSE(LoadKeyMapping(m_kEntries, 1, m_kOwner));
    EXPECT_EQ(m_kEntries[0].ucKey, 66);
}

TEST_F(KeyMappingTest, SavedFileLoadsBackAndBinds)
{
    SetKeyMapCodes(GetKeyMapRecord(), 5, kKeyModCtrl, 81);  // entry 5: Ctrl + Q, command 15
    SetKeyMapCodes(GetKeyMapRecord(), 24, 0, 87);            // entry 24: W, command 96 (held)
    ASSERT_TRUE(SaveKeyMapFile());
    EXPECT_EQ(m_kFolder.ReadSystemFile(kKeyMapFileName).size(), kKeyMapFileBytes);
    // Emptying the shared record makes sure that the values below come from the file and not from
    // memory.
    GetKeyMapRecord() = KeyMapRecord();

    ASSERT_TRUE(LoadKeyMapping(m_kEntries, 0, m_kOwner));
    EXPECT_EQ(m_kEntries[5].ucModifier, kKeyModCtrl);
    EXPECT_EQ(m_kEntries[5].ucKey, 81);
    // A load with 0 fills the record as well as the entries, which a load with 1 does not.
    EXPECT_EQ(GetKeyMapKey(GetKeyMapRecord(), 24), 87);
    EXPECT_EQ(m_kEntries[5].kName, "Quest");
    EXPECT_EQ(m_kEntries[23].kName, " ");
    // Code 81 is key index 16 and Ctrl is mask 1, so entry 5's command 15 is found there.
    EXPECT_EQ(m_kOwner.KeyCommands(16, 1), std::vector<int32_t>{15});
    const KeyBinding* pkMove = m_kOwner.CommandBinding(96);
    ASSERT_NE(pkMove, nullptr);
    EXPECT_EQ(pkMove->iKey, 17);
    EXPECT_EQ(pkMove->iTrigger, 2);
    // Entry 5 names the main menu's Quest button (4); the literal "%%" of the format stays one "%".
    EXPECT_EQ((m_kOwner.m_kTooltips[{static_cast<int>(KeyMapTooltipWindow::MainMenu), 4}]), "Quest [Ctrl + Q] 100%");
    EXPECT_EQ((m_kOwner.m_kTooltips[{static_cast<int>(KeyMapTooltipWindow::MainMenu), 8}]), "Help [None] 100%");
    // The quick slot labels are refreshed once per load, not once per entry.
    EXPECT_EQ(m_kOwner.m_iSlotRefreshes, 1);
}

TEST_F(KeyMappingTest, DuplicatesStayWithTheLowestEntry)
{
    // Entries 0 and 5 both ask for Shift + W. The lower one keeps it, and entry 5 loses its
    // modifier too, not just its key.
    m_kFolder.WriteSystemFile(kKeyMapDefaultsFileName, Ini({"16:87", "0:65", "0:0", "0:0", "0:0", "16:87"}));
    ASSERT_TRUE(LoadKeyMapping(m_kEntries, 1, m_kOwner));
    EXPECT_EQ(m_kEntries[0].ucKey, 87);
    EXPECT_EQ(m_kEntries[5].ucKey, 0);
    EXPECT_EQ(m_kEntries[5].ucModifier, 0);
    EXPECT_EQ(m_kOwner.KeyCommands(17, 64), std::vector<int32_t>{16});
    EXPECT_EQ(m_kOwner.CommandBinding(15), nullptr);
    EXPECT_EQ((m_kOwner.m_kTooltips[{static_cast<int>(KeyMapTooltipWindow::MainMenu), 4}]), "Quest [None] 100%");
    // The ini load leaves the record alone; the window copies the entries over.
    EXPECT_EQ(GetKeyMapKey(GetKeyMapRecord(), 0), 0);
    // CopyEntriesToKeyMap is the step that carries ini defaults into the record, the form that
    // saving and the request body work from.
    CopyEntriesToKeyMap(m_kEntries, GetKeyMapRecord());
    EXPECT_EQ(GetKeyMapKey(GetKeyMapRecord(), 0), 87);

    KeyMapRecord kRecord;
    SetKeyMapCodes(kRecord, 3, kKeyModAlt, 70);
    SetKeyMapCodes(kRecord, 9, kKeyModAlt, 70);
    SetKeyMapCodes(kRecord, 10, 0, 70);
    // Here the given entry wins over lower ones: 9 keeps Alt + F and 3 loses it. Entry 10 holds F
    // without Alt, a different combination, and stays.
    ClearDuplicateKeys(kRecord, 9);
    EXPECT_EQ(GetKeyMapKey(kRecord, 3), 0);
    EXPECT_EQ(GetKeyMapKey(kRecord, 9), 70);
    EXPECT_EQ(GetKeyMapKey(kRecord, 10), 70);
}

TEST_F(KeyMappingTest, FunctionKeysOneToSixStayFixedAndMouseButtonsBindFromTheMiddleOn)
{
    // Entry 0 on F1, entry 1 on the left button, entry 2 on the right, entry 3 on the middle,
    // entry 4 on extra button 2 with Alt.
    m_kFolder.WriteSystemFile(kKeyMapDefaultsFileName, Ini({"0:112", "0:248", "0:249", "0:250", "18:252"}));
    ASSERT_TRUE(LoadKeyMapping(m_kEntries, 1, m_kOwner));
    // Indexes 59 to 64 are F1 to F6 and keep commands 28 to 33, so entry 0's command does not get
    // F1 although the file asks for it.
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(m_kOwner.KeyCommands(59 + k, 0), std::vector<int32_t>{28 + k}) << k;
    EXPECT_EQ(m_kOwner.CommandBinding(27), nullptr);   // left button: shown, never bound
    EXPECT_EQ(m_kOwner.CommandBinding(104), nullptr);  // right button
    const KeyBinding* pkMiddle = m_kOwner.CommandBinding(105);
    ASSERT_NE(pkMiddle, nullptr);
    EXPECT_FALSE(pkMiddle->bIsKeyboard);
    // The button number is the code minus 248: 250 gives 2, and 252 below gives 4.
    EXPECT_EQ(pkMiddle->iButton, 2);
    const KeyBinding* pkExtra = m_kOwner.CommandBinding(106);
    ASSERT_NE(pkExtra, nullptr);
    EXPECT_EQ(pkExtra->iButton, 4);
    // Alt is 0x400 for a mouse binding but 4 for a keyboard one, so the two masks cannot be mixed.
    EXPECT_EQ(pkExtra->uiModifierMask, 0x400u);
    EXPECT_EQ((m_kOwner.m_kTooltips[{static_cast<int>(KeyMapTooltipWindow::MainMenu), 0}]), "System [LMB] 100%");
}

TEST_F(KeyMappingTest, TheSampleDefaultsBindTheMovementKeysAndGiveZToTheGuildTab)
{
    // The default bindings of Z: command 101 and command 233 both fire on its release.
    m_kOwner.m_spBindings->SetBinding(101, 44, 1, 0, 0);
    m_kOwner.m_spBindings->SetBinding(233, 44, 1, 0, 0);
    // Both bindings exist before the load, so the checks below show that loading removes old ones
    // and does not merely add.
    m_kFolder.WriteSystemFile(kKeyMapDefaultsFileName, SampleKeyMapDefaultsText());
    ASSERT_TRUE(LoadKeyMapping(m_kEntries, 1, m_kOwner));
    // Forward, backward, right, left (commands 96 to 99) on W, S, D, A, fired in every frame held.
    const int32_t aiKeyIndex[4] = {17, 31, 32, 30};
    for (int32_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(m_kOwner.KeyCommands(aiKeyIndex[k], 0), std::vector<int32_t>{96 + k}) << k;
        const KeyBinding* pkMove = m_kOwner.CommandBinding(96 + k);
        ASSERT_NE(pkMove, nullptr) << k;
        EXPECT_EQ(pkMove->iTrigger, 2) << k;
    }
    // Z belongs to the guild tab's entry (16): the key settings list it there, and the stance
    // (command 101, entry 28) loses the default it shared.
    EXPECT_EQ(m_kEntries[16].ucKey, 'Z');
    EXPECT_EQ(m_kEntries[28].ucKey, 0);
    // Command 101 is gone from index 44 although its entry has no key to bind: an entry with key 0
    // clears the binding it had.
    EXPECT_EQ(m_kOwner.KeyCommands(44, 0), (std::vector<int32_t>{233}));
    // Quest (entry 5) on L names its key on the main menu's button; Help (entry 0) has none.
    EXPECT_EQ((m_kOwner.m_kTooltips[{static_cast<int>(KeyMapTooltipWindow::MainMenu), 4}]), "Quest [L] 100%");
    EXPECT_EQ((m_kOwner.m_kTooltips[{static_cast<int>(KeyMapTooltipWindow::MainMenu), 8}]), "Help [None] 100%");
}

TEST_F(KeyMappingTest, RequestBodyIsTheRecordAndZeros)
{
    KeyMapRecord kRecord;
    SetKeyMapCodes(kRecord, 115, kKeyModCtrl, 90);
    const std::vector<uint8_t> kBody = BuildKeyMapRequestBody(kRecord);
    ASSERT_EQ(kBody.size(), kKeyMapRequestBytes);
    // The first ten bytes are the header; bytes 6 to 9 hold the 116 slots as a little-endian
    // number.
    const std::vector<uint8_t> kExpectedHead = {0xD8, 0x07, 3, 17, 0, 0, 116, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(kBody.begin(), kBody.begin() + 10), kExpectedHead);
    // Each entry takes two bytes after the header, modifier before key, so entry 115 starts at 10
    // + 2 * 115 = 240.
    EXPECT_EQ(kBody[240], 17);
    EXPECT_EQ(kBody[241], 90);
    for (size_t i = kKeyMapFileBytes; i < kBody.size(); ++i)
        EXPECT_EQ(kBody[i], 0) << i;
}

// The sample data set's own texts and key defaults: what the key settings window and the main menu
// bar show the player.
class SampleKeyNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetOptionStateForTest();
        ASSERT_TRUE(windowtest::LoadSampleTexts(m_kFolder.Root().string()));
        m_kFolder.WriteSystemFile(kKeyMapDefaultsFileName, SampleKeyMapDefaultsText());
    }
    void TearDown() override
    {
        windowtest::ReleaseSampleTexts();
        ResetOptionStateForTest();
    }

    hudtest::ProgramFolder m_kFolder;
    RecordingKeyMapOwner m_kOwner;
    KeyMapEntries m_kEntries{};
};

TEST_F(SampleKeyNamesTest, EveryEntryIsNamedAfterWhatItsCommandDoes)
{
    // By command id, what the in-game state does on it.
    const std::map<int32_t, std::string> kNames = {
        {16, "Help"}, {27, "System menu"}, {104, "Character"}, {105, "Inventory"}, {106, "Skills"},
        {15, "Quests"}, {108, "Community"}, {151, "House menu"}, {107, "Actions"}, {10, "Chat"},
        {175, "Say"}, {176, "Guild chat"}, {177, "Party chat"}, {178, "Whisper"}, {179, "Charged items"},
        {19, "Item mall"}, {233, "Guild"}, {234, "Promises"}, {236, "Party matching"}, {237, "Wedding"},
        {235, "Guild academy"}, {238, "Academy chat"}, {96, "Move forward"}, {97, "Go back"},
        {98, "Move right"}, {99, "Move left"}, {101, "Switch stance"}, {100, "Act on target"},
        {161, "Sit down"}, {110, "Hold emote"}, {102, "HP stone"}, {103, "SP stone"}, {42, "Next target"},
        {160, "Private store"}, {109, "Party window size"}, {169, "Full map"},
        {170, "World map"}, {171, "Refuse requests"}, {240, "Auto run"}};
    int iNamed = 0;
    for (int i = 0; i < kKeyMapRemappableCount; ++i)
    {
        int32_t iCommand = 0;
        int32_t iKind = 0;
        if (!GetKeyMapEntryCommand(i, iCommand, iKind))
        {
            EXPECT_EQ(GetKeyMapEntryName(i), " ") << i;
            continue;
        }
        ++iNamed;
        // Twelve slots to a bar: command 43 is slot 0, "1-1", 54 is "1-12", 55 is "2-1" and 90 is
        // "4-12".
        if (iCommand >= 43 && iCommand <= 90)
        {
            // Quick slot s of bar b: "Quick slot b-s", counted from 1.
            const int iSlot = iCommand - 43;
            EXPECT_EQ(GetKeyMapEntryName(i), "Quick slot " + std::to_string(iSlot / 12 + 1) + "-" +
                                                 std::to_string(iSlot % 12 + 1))
                << i;
            continue;
        }
        const auto kName = kNames.find(iCommand);
        ASSERT_NE(kName, kNames.end()) << "entry " << i << " command " << iCommand;
        EXPECT_EQ(GetKeyMapEntryName(i), kName->second) << "entry " << i << " command " << iCommand;
    }
    // 39 named commands and 4 bars of 12 slots. Without the count, an entry that lost its command
    // would slip through the blank-name branch, and a name in the map could go unused.
    EXPECT_EQ(iNamed, 39 + 48);
}

TEST_F(SampleKeyNamesTest, TheMenuBarTooltipsNameTheButtonsWindowAndItsKey)
{
    // This load goes through the sample texts' own tooltip format, hence the round brackets where
    // the other fixture has square ones and a percent sign.
    ASSERT_TRUE(LoadKeyMapping(m_kEntries, 1, m_kOwner));
    // By button index (System, MiniHouse, Action, Comu, Quest, Skill, Inventory, ItemMall,
    // Question, Status): the window the button opens and the default key of the same command.
    const char* const apcTooltips[10] = {"System menu (Esc)", "House menu (H)", "Actions (V)", "Community (F)",
                                         "Quests (L)", "Skills (K)", "Inventory (I)", "Item mall (X)",
                                         "Help (None)", "Character (C)"};
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ((m_kOwner.m_kTooltips[{static_cast<int>(KeyMapTooltipWindow::MainMenu), b}]), apcTooltips[b]) << b;
    // The buttons of the house menu and of the main gauge window name sitting, the private store
    // and the soul stones with their keys.
    EXPECT_EQ((m_kOwner.m_kTooltips[{static_cast<int>(KeyMapTooltipWindow::MiniHouseMenu), 0}]), "Sit down (Home)");
    EXPECT_EQ((m_kOwner.m_kTooltips[{static_cast<int>(KeyMapTooltipWindow::MiniHouseMenu), 1}]), "Private store (B)");
    EXPECT_EQ((m_kOwner.m_kTooltips[{static_cast<int>(KeyMapTooltipWindow::StatusWin), 0}]), "HP stone (E)");
    EXPECT_EQ((m_kOwner.m_kTooltips[{static_cast<int>(KeyMapTooltipWindow::StatusWin), 1}]), "SP stone (Q)");
}

TEST_F(SampleKeyNamesTest, EachNameKeyHoldsOneText)
{
    // A key written twice shows its first row's text wherever it is looked up, and the second is
    // never seen: the help and item mall entries read "Questions" and "World map" so.
    std::map<uint32_t, std::set<std::string>> akTexts[2];
    for (int t = 0; t < 2; ++t)
    {
        TextTableFile kTable;
        const std::string kPath = (m_kFolder.Root() / "data" / (t == 0 ? "TextData.qzt" : "TextData2.qzt")).string();
        ASSERT_TRUE(kTable.LoadTable(kPath.c_str(), TextTableFile::kLayoutId, TextTableFile::GetRowRule())) << kPath;
        for (uint32_t i = 0; i < kTable.GetRowCount(); ++i)
        {
            const uint8_t* pucRow = kTable.GetRow(i);
            ASSERT_NE(pucRow, nullptr);
            // The row's first four bytes are its key, lowest byte first. Reading them singly needs
            // no alignment, and widening to uint32_t first keeps the shift by 24 out of the sign
            // bit of an int.
            const uint32_t uiKey = uint32_t(pucRow[0]) | uint32_t(pucRow[1]) << 8 | uint32_t(pucRow[2]) << 16 |
                                   uint32_t(pucRow[3]) << 24;
            // A set keeps distinct texts, so a key written twice with equal text does not count as
            // a clash.
            akTexts[t][uiKey].insert(reinterpret_cast<const char*>(pucRow) + TextTableFile::kTextOffset);
        }
    }
    for (int i = 0; i < kKeyMapRemappableCount; ++i)
    {
        bool bSecond = false;
        const uint32_t uiKey = GetKeyMapEntryTextKey(i, bSecond);
        if (uiKey == 0)
            continue;
        // A key missing from the table gives an empty set, so this catches absent texts as well as
        // clashing ones.
        EXPECT_EQ(akTexts[bSecond ? 1 : 0][uiKey].size(), 1u) << "entry " << i << " key " << std::hex << uiKey;
    }
}

// The beginner tips name keys a new player presses ("Press N ...", "R switches ..."): each such
// key is one the sample key map binds alone, else the tip sends the player to a key that does
// nothing.
TEST(SampleKeyTipsTest, TheBeginnerTipsNameOnlyKeysTheSampleMapBinds)
{
    std::set<uint8_t> kBound;
    // Keys that need a modifier are left out, since a tip tells the player to press the letter
    // alone.
    for (const auto& [ucModifier, ucKey] : SampleKeyMapEntries())
        if (ucModifier == 0 && ucKey != 0)
            kBound.insert(ucKey);
    // Group 1 takes the letter after "Press" anywhere in a text, with the word boundary keeping
    // out a phrase such as "Press Now". Group 2 takes a letter that opens the text before one of
    // the listed verbs. A match fills one of the two groups.
    const std::regex kKeyWord("Press ([A-Z])\\b|^([A-Z]) (?:switches|opens|shows|toggles|turns)");
    std::set<char> kNamed;
    for (const auto& kTexts : {GetSampleHudExtrasTexts(), GetSampleHudExtrasTexts2()})
        for (const SampleHudExtrasText& kText : kTexts)
        {
            const std::string kLine = kText.pcText;
            for (std::sregex_iterator it(kLine.begin(), kLine.end(), kKeyWord), kEnd; it != kEnd; ++it)
            {
                const char cKey = ((*it)[1].matched ? (*it)[1] : (*it)[2]).str()[0];
                kNamed.insert(cKey);
                // For A to Z the character and the virtual key code are the same number, so the
                // letter can be looked up directly.
                EXPECT_TRUE(kBound.count(static_cast<uint8_t>(cKey)) != 0) << "\"" << kLine << "\" names " << cKey;
            }
        }
    EXPECT_TRUE(kNamed.count('N') != 0 && kNamed.count('I') != 0) << "the map and the inventory tips are read";
}

// The character selection windows: the menu bar's place, captions and enabled states, the avatar
// text from the map and class tables, the name checks (Hangul syllables, name symbols, the word
// filter, ASCII letters, digits and '_'), and the delete, rename and forced-rename flows of the
// name input box with the bytes they send and the boxes a refusal shows.
#include "client/data/catalogue/ClassNameTable.h"
#include "client/app/net/PgNetSession.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/WordFilter.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/states/FrontEndHelpers.h"
#include "client/states/select/CharNameInputWin.h"
#include "client/states/select/CharSelectMenuWin.h"
#include "client/states/select/CharSelectScreen.h"
#include "client/states/select/CharSelectWindows.h"
#include "client/states/select/SampleCharSelectFiles.h"
#include "client/states/tests/CharSelectScreenSupport.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWinBut.h"
#include "client/world/map/WorldMap.h"
#include "client/states/tests/GameSessionPeers.h"

#include <cstring>
#include <memory>
#include <string>

namespace char_select_windows_test
{
GlyphAtlasFont* AnyFont(int32_t)
{
    return FrontEndFont().get();
}

AvatarRecord Avatar(uint8_t ucSlot, const char* pcName, const char* pcMap = "Rou", uint8_t ucClass = 8,
                    bool bMustRename = false)
{
    AvatarRecord kRecord{};
    std::memcpy(kRecord.data() + 4, pcName, std::min<size_t>(std::strlen(pcName), 16));
    kRecord[20] = 0x2C;  // level 300 (16-bit)
    kRecord[21] = 0x01;
    kRecord[22] = ucSlot;
    std::memcpy(kRecord.data() + 23, pcMap, std::min<size_t>(std::strlen(pcMap), 12));
    kRecord[40] = static_cast<uint8_t>((ucClass << 2) | 0x80 | 1);
    kRecord[115] = bMustRename ? 1 : 0;
    return kRecord;
}

class CharSelectWindowsTest : public FrontEndTest, public FrameWorkDriver
{
protected:
    CharSelectWindowsTest() : FrameWorkDriver(1.0f, kFrameWaitMs) {}

    void SetUp() override
    {
        FrontEndTest::SetUp();
        SetEditFontSource(&AnyFont);
        // The state makes its windows and its 3D screen with the avatars' figures on entry.
        m_spSelection = std::make_unique<CharSelectScreenScope>();
        ASSERT_TRUE(m_spSelection->Ready()) << m_spSelection->Describe();
        WriteTables();
    }
    void TearDown() override
    {
        PgFrameWorkManager::Instance().Reset();
        for (int i = 0; i < kFrameWorkSlotCount; ++i)
            SetFrameWorkCreator(i, {});
        ResetFrameWorkIds();
        ResetWordFilters();
        SetSystemDataFolder("");
        TextData::Release();
        TextData2::Release();
        MapInfoTable::Release();
        ClassNameTable::Release();
        FrontEndTest::TearDown();
        m_spSelection.reset();
    }

    void WriteTables()
    {
        DataTableWriter kText(TextTableFile::kLayoutId);
        const std::pair<uint32_t, const char*> akTexts[] = {
            {CharSelectMenuWin::kTextAvatarInfo, "%s Lv.%d %s in %s"},
            {CharSelectMenuWin::kTextAvatarInPrison, "%s is held in %s"},
            {CharSelectMenuWin::kTextInitial, "Pick a character"},
            {CharSelectMenuWin::kTextNoCharacters, "No characters yet"},
            {CharSelectMenuWin::kTextStart, "Start"},
            {CharNameInputWin::kTextBadName, "Bad name"},
            {CharNameInputWin::kTextTooShort, "Too short"},
            {CharNameInputWin::kTextRenamePrompt, "New name"},
        };
        for (const auto& [uiKey, pcText] : akTexts)
            kText.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText));
        ASSERT_TRUE(kText.WriteFile(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(LoadTestTexts(m_kFolder.Path(""),
                                  {{CharNameInputWin::kText2SameName, "Same name"},
                                   {CharNameInputWin::kText2DeletePrompt, "Type the name"},
                                   {CharSelectFrameWork::kText2RenameRefusedOther, "Renaming failed (code %d)"}},
                                  true));

        DataTableWriter kMaps(MapInfoTable::kLayoutId);
        const std::pair<const char*, const char*> akMaps[] = {{"Rou", "Roumen Field"}, {"EldPri", "Prison"},
                                                              {"GuildT04", "Arena"}};
        uint16_t usId = 1;
        for (const auto& [pcName, pcShown] : akMaps)
            kMaps.AddRow(TableRowBuilder().PutU16(usId++).PutText(pcName, 12).PutText(pcShown, 32).PutU32(0).PutU32(0));
        ASSERT_TRUE(kMaps.WriteFile(m_kFolder.Path("MapInfo.qzt").c_str()));
        ASSERT_TRUE(MapInfoTable::Load(m_kFolder.Path("MapInfo.qzt").c_str()));
        DataTableWriter kClasses(ClassNameTable::kLayoutId);
        // The internal name in the 16 bytes from 5 (the class line's folders), the display name the
        // screens show from 21.
        kClasses.AddRow(TableRowBuilder().PutU8(1).PutZeros(4).PutText("Fighter", 16).PutTerminatedText("Knight"));
        kClasses.AddRow(TableRowBuilder().PutU8(8).PutZeros(4).PutText("Cleric", 16).PutTerminatedText("Priest"));
        ASSERT_TRUE(kClasses.WriteFile(m_kFolder.Path("ClassName.qzt").c_str()));
        ASSERT_TRUE(ClassNameTable::Load(m_kFolder.Path("ClassName.qzt").c_str()));

        // The word filter's forbidden names: "GM" anywhere, "Admin" as the whole name.
        DataTableWriter kBad(24);
        kBad.AddRow(TableRowBuilder().PutText("GM", 32).PutU32(1));
        kBad.AddRow(TableRowBuilder().PutText("Admin", 32).PutU32(0));
        ASSERT_TRUE(kBad.WriteFile(m_kFolder.Path("BadNameFilter.qzt").c_str()));
        ResetWordFilters();
        SetSystemDataFolder(m_kFolder.Path("").c_str());
    }

    // Enters the selection state with the avatars, its world session connected to the peer.
    CharSelectFrameWork* Enter(const std::vector<AvatarRecord>& kAvatars)
    {
        for (const AvatarRecord& kRecord : kAvatars)
            EXPECT_TRUE(PlayerCharData::Get().AddAvatar(kRecord));
        EXPECT_TRUE(statessets::ConnectWorldSession(m_kPeer, kSeed));
        Use<CharSelectFrameWork>(kCharSelectFrameWork);
        RegisterFrameWorks();
        PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
        return State<CharSelectFrameWork>(kCharSelectFrameWork);
    }
    // Every frame the client sent so far (after a flush), as the server reads them.
    std::vector<std::vector<uint8_t>> Sent(CharSelectFrameWork* pkState, size_t uiAtLeast)
    {
        pkState->GetWorldSession()->Flush();
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(m_kPeer.Received(), kSeed).size() >= uiAtLeast; }, 2000);
        return DecodeClientFrames(m_kPeer.Received(), kSeed);
    }
    static std::string FrontBoxText()
    {
        const auto kBoxes = OpenBoxes();
        return kBoxes.empty() ? std::string("(none)") : std::string(kBoxes.front()->GetLine(0)->GetText());
    }
    static void Type(CharNameInputWin* pkInput, const char* pcText) { pkInput->GetEditBox()->SetText(pcText); }

    static constexpr uint16_t kSeed = 0x0303;
    std::unique_ptr<CharSelectScreenScope> m_spSelection;
    TableTestFolder m_kFolder;
    LoopbackPeer m_kPeer;
};
} // namespace char_select_windows_test
using char_select_windows_test::Avatar;
using char_select_windows_test::CharSelectWindowsTest;

TEST(CharNameRulesTest, SymbolsHangulWordCharactersAndTheFilter)
{
    struct Case
    {
        const char* pcName;
        bool bSymbol;
        bool bBroken;  // with no forbidden-name list loaded every name counts as forbidden
    } akCases[] = {
        {"Abcd_09", false, true},
        {"ab cd", true, true},
        {"ab-cd", true, true},
        {"ab~", true, true},
        {"a`b", true, true},
        {"a=b", false, true},     // '=' is no symbol, but no word character either
        {"a^b{c}", false, true},
        {"\xB0\xA1\xB0\xA2", false, true},  // two Hangul syllables: no symbol, not ASCII
        {"\x81\x41", false, true},          // a double-byte character outside the syllables
    };
    for (const auto& k : akCases)
        EXPECT_EQ(ContainsNameSymbol(k.pcName), k.bSymbol) << k.pcName;
    // A symbol after the first 90 bytes is not looked at.
    EXPECT_FALSE(ContainsNameSymbol((std::string(90, 'a') + "-").c_str()));
    EXPECT_TRUE(ContainsNameSymbol((std::string(89, 'a') + "-").c_str()));
    EXPECT_FALSE(ContainsNameSymbol(nullptr));
}

TEST_F(CharSelectWindowsTest, NameRulesWithTheWordFilter)
{
    const std::pair<const char*, bool> akCases[] = {
        {"Abcd_09", false}, {"ab cd", true}, {"ab.cd", true}, {"a=b", true}, {"\xB0\xA1\xB0\xA2", true},
        {"\x81\x41xx", true}, {"xxGMxx", true}, {"xxgmxx", true}, {"Admin", true}, {"Admins", false},
    };
    for (const auto& [pcName, bBroken] : akCases)
        EXPECT_EQ(BreaksNameCharacterRules(pcName), bBroken) << pcName;
}

TEST_F(CharSelectWindowsTest, MenuBarPlaceCaptionsAndEnabledStates)
{
    const std::pair<uint32_t, int32_t> akPlaces[] = {{1024, -64}, {800, -274}, {1280, 0}, {640, 0}};
    for (const auto& [uiWidth, iX] : akPlaces)
        EXPECT_EQ(CharSelectMenuWin::PlaceX(uiWidth), iX) << uiWidth;

    CharSelectFrameWork* pkState = Enter({Avatar(0, "Keeper")});
    ASSERT_NE(pkState, nullptr);
    CharSelectMenuWin* pkMenu = pkState->GetMenuWin();
    ASSERT_NE(pkMenu, nullptr);
    ASSERT_NE(pkState->GetNameInputWin(), nullptr);
    UiWindowManager& kUi = UiWindowManager::Get();
    EXPECT_TRUE(kUi.IsOpen(pkMenu));
    EXPECT_FALSE(kUi.IsOpen(pkState->GetNameInputWin()));
    EXPECT_EQ(pkMenu->GetX(), CharSelectMenuWin::PlaceX(kUi.GetScreenWidth()));
    EXPECT_EQ(pkMenu->GetY() + pkMenu->GetHeight(), static_cast<int32_t>(kUi.GetScreenHeight()));
    EXPECT_EQ(pkMenu->GetHeight(), SampleCharSelect::kMenuRect[3]);
    EXPECT_STREQ(pkMenu->GetAvatarText()->GetText(), "Pick a character");
    EXPECT_STREQ(pkMenu->GetCaption(CharSelectMenuWin::CMD_START)->GetText(), "Start");
    // The buttons sit where their nodes are, inside the bar.
    EXPECT_EQ(pkMenu->GetButton(CharSelectMenuWin::CMD_START)->GetX(), SampleCharSelect::kMenuButtonRects[2][0]);

    // Highlight: start lit, create plain, and back.
    uint8_t r = 0, g = 0, b = 0, a = 0;
    pkMenu->HighlightCaption(true);
    pkMenu->GetCaption(CharSelectMenuWin::CMD_START)->GetColor(r, g, b, a);
    EXPECT_EQ((std::array<uint8_t, 3>{r, g, b}), (std::array<uint8_t, 3>{55, 255, 0}));
    pkMenu->GetCaption(CharSelectMenuWin::CMD_CREATE)->GetColor(r, g, b, a);
    EXPECT_EQ((std::array<uint8_t, 3>{r, g, b}), (std::array<uint8_t, 3>{255, 255, 255}));
    pkMenu->HighlightCaption(false);
    pkMenu->GetCaption(CharSelectMenuWin::CMD_CREATE)->GetColor(r, g, b, a);
    EXPECT_EQ((std::array<uint8_t, 3>{r, g, b}), (std::array<uint8_t, 3>{55, 255, 0}));

    // A start request disables the bar but never the way back.
    pkState->OnFrameWorkMessage(CharSelectFrameWork::MSG_DELETE_CONFIRMED, 0, 0);
    for (auto eCommand : {CharSelectMenuWin::CMD_CREATE, CharSelectMenuWin::CMD_DELETE, CharSelectMenuWin::CMD_START})
        EXPECT_FALSE(pkMenu->GetButton(eCommand)->IsEnabled()) << eCommand;
    EXPECT_TRUE(pkMenu->GetButton(CharSelectMenuWin::CMD_BACK)->IsEnabled());
    pkState->OnFrameWorkMessage(CharSelectFrameWork::MSG_RESET, 0, 0);
    EXPECT_TRUE(pkMenu->GetButton(CharSelectMenuWin::CMD_START)->IsEnabled());
    pkMenu->EnableStartAndDelete(false);
    EXPECT_FALSE(pkMenu->GetButton(CharSelectMenuWin::CMD_START)->IsEnabled());
    EXPECT_FALSE(pkMenu->GetButton(CharSelectMenuWin::CMD_DELETE)->IsEnabled());
    EXPECT_TRUE(pkMenu->GetButton(CharSelectMenuWin::CMD_CREATE)->IsEnabled());

    // Leaving destroys both windows.
    CharNameInputWin* pkInput = pkState->GetNameInputWin();
    pkState->OnLeave();
    EXPECT_FALSE(kUi.IsAlive(pkMenu));
    EXPECT_FALSE(kUi.IsAlive(pkInput));
    EXPECT_EQ(pkState->GetMenuWin(), nullptr);
}

// Escape going down in a frame leaves the selection as the back button does (one switch queued);
// a held Escape does not ask again, nor does a frame without it.
TEST_F(CharSelectWindowsTest, EscapeOnTheSelectionBarGoesBackOnce)
{
    CharSelectFrameWork* pkState = Enter({Avatar(0, "Keeper")});
    ASSERT_NE(pkState, nullptr);
    CharSelectMenuWin* pkMenu = pkState->GetMenuWin();
    ASSERT_NE(pkMenu, nullptr);
    NiRefPtr<FrontEndKeyboard> spKeyboard(new FrontEndKeyboard());
    UiWindowManager::Get().SetKeyboard(spKeyboard.get());
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    const int32_t iBefore = kManager.GetPendingCommandCount();
    pkMenu->Update(0.0f);
    EXPECT_EQ(kManager.GetPendingCommandCount(), iBefore) << "no key";
    spKeyboard->KeyDown(1);
    pkMenu->Update(0.0f);
    EXPECT_EQ(kManager.GetPendingCommandCount(), iBefore + 1) << "Escape went down: back";
    spKeyboard->SaveState();
    pkMenu->Update(0.0f);
    EXPECT_EQ(kManager.GetPendingCommandCount(), iBefore + 1) << "Escape held";
    UiWindowManager::Get().SetKeyboard(nullptr);
}

TEST_F(CharSelectWindowsTest, EnteringResetsTheWorldsMapName)
{
    WorldMap::Get().SetMapName("Rou");
    CharSelectFrameWork* pkState = Enter({Avatar(0, "Keeper")});
    ASSERT_NE(pkState, nullptr);
    char acMap[16] = {};
    WorldMap::Get().GetMapName(acMap, sizeof(acMap));
    EXPECT_STREQ(acMap, "-");
}

TEST_F(CharSelectWindowsTest, AvatarTextFromTheMapAndClassTables)
{
    char acText[256];
    ASSERT_TRUE(CharSelectMenuWin::MakeAvatarText(Avatar(0, "Keeper"), acText, sizeof(acText)));
    EXPECT_STREQ(acText, "Keeper Lv.300 Priest in Roumen Field");
    ASSERT_TRUE(CharSelectMenuWin::MakeAvatarText(Avatar(0, "Jailed", "EldPri"), acText, sizeof(acText)));
    EXPECT_STREQ(acText, "Jailed is held in Prison");
    // Every "GuildT04..." map shares the row of "GuildT04"; a class without a row shows empty.
    ASSERT_TRUE(CharSelectMenuWin::MakeAvatarText(Avatar(0, "Duelist", "GuildT04_7", 15), acText, sizeof(acText)));
    EXPECT_STREQ(acText, "Duelist Lv.300  in Arena");
    EXPECT_FALSE(CharSelectMenuWin::MakeAvatarText(Avatar(0, "Lost", "Nowhere"), acText, sizeof(acText)));
    // A format in the text table is filled with the name as text, never read as a format itself.
    ASSERT_TRUE(CharSelectMenuWin::MakeAvatarText(Avatar(0, "%s%n%d"), acText, sizeof(acText)));
    EXPECT_STREQ(acText, "%s%n%d Lv.300 Priest in Roumen Field");

    CharSelectFrameWork* pkState = Enter({Avatar(0, "Keeper"), Avatar(1, "Lost", "Nowhere")});
    CharSelectMenuWin* pkMenu = pkState->GetMenuWin();
    ASSERT_NE(pkMenu, nullptr);
    ShowCharSelectAvatarInfo(pkState, 0);
    EXPECT_STREQ(pkMenu->GetAvatarText()->GetText(), "Keeper Lv.300 Priest in Roumen Field");
    ShowCharSelectAvatarInfo(pkState, 1);  // no map row: the text stays
    EXPECT_STREQ(pkMenu->GetAvatarText()->GetText(), "Keeper Lv.300 Priest in Roumen Field");
    ShowCharSelectAvatarInfo(pkState, 7);  // no such slot
    // Deleting the last avatar leaves the no-character text.
    PlayerCharData::Get().RemoveAvatarBySlot(1);
    std::vector<uint8_t> kDeleted = {0};
    ByteReader kReader(kDeleted.data(), kDeleted.size());
    pkState->OnPacket(5, 12, kReader);
    EXPECT_STREQ(pkMenu->GetAvatarText()->GetText(), "No characters yet");
}

TEST_F(CharSelectWindowsTest, DeleteFlowSendsTheSlotOfTheTypedName)
{
    CharSelectFrameWork* pkState = Enter({Avatar(0, "Keeper"), Avatar(2, "Goner"), Avatar(3, "Other")});
    CharNameInputWin* pkInput = pkState->GetNameInputWin();
    CharSelectMenuWin* pkMenu = pkState->GetMenuWin();
    ASSERT_NE(pkInput, nullptr);
    PlayerCharData::Get().SetSelectedSlot(0);

    pkMenu->OnEvent5(CharSelectMenuWin::CMD_DELETE, 0);
    UiWindowManager& kUi = UiWindowManager::Get();
    ASSERT_TRUE(kUi.IsOpen(pkInput));
    EXPECT_EQ(pkInput->GetMode(), CharNameInputWin::MODE_DELETE);
    EXPECT_STREQ(pkInput->GetLine(0)->GetText(), "Type the name");
    EXPECT_TRUE(pkInput->GetDeleteButton()->IsVisible());
    EXPECT_FALSE(pkInput->GetRenameButton()->IsVisible());
    EXPECT_STREQ(pkInput->GetName(), "");
    EXPECT_TRUE(pkInput->GetEditBox()->IsFocused());
    EXPECT_FALSE(pkMenu->GetButton(CharSelectMenuWin::CMD_START)->IsEnabled());
    EXPECT_FALSE(pkMenu->GetButton(CharSelectMenuWin::CMD_DELETE)->IsEnabled());

    // A name that no avatar has sends nothing; the typed name of another avatar than the selected
    // one (any case) deletes that one; the box stays open until the answer.
    Type(pkInput, "Nobody");
    pkInput->OnEvent5(CharNameInputWin::CMD_DELETE, 0);
    Type(pkInput, "gONER");
    pkInput->OnEvent5(CharNameInputWin::CMD_DELETE, 0);
    const auto kFrames = Sent(pkState, 1);
    ASSERT_EQ(kFrames.size(), 1u);
    EXPECT_EQ(kFrames[0], (std::vector<uint8_t>{0x07, 0x14, 2}));
    EXPECT_EQ(pkState->GetSelectedSlot(), 2);
    EXPECT_TRUE(kUi.IsOpen(pkInput));

    // The answer removes the avatar and closes the box; the deleted character's text goes with it
    // (two characters remain, none selected: the menu's first text).
    ShowCharSelectAvatarInfo(pkState, 2);
    ASSERT_STRNE(pkMenu->GetAvatarText()->GetText(), "Pick a character");
    std::vector<uint8_t> kAnswer = {2};
    ByteReader kReader(kAnswer.data(), kAnswer.size());
    pkState->OnPacket(5, 12, kReader);
    EXPECT_EQ(PlayerCharData::Get().FindAvatarBySlot(2), nullptr);
    EXPECT_FALSE(kUi.IsOpen(pkInput));
    EXPECT_EQ(pkState->GetSelectedSlot(), -1);
    EXPECT_STREQ(pkMenu->GetAvatarText()->GetText(), "Pick a character");
}

TEST_F(CharSelectWindowsTest, CancelOfADeletionClearsItAndEnablesTheBar)
{
    CharSelectFrameWork* pkState = Enter({Avatar(0, "Keeper")});
    CharNameInputWin* pkInput = pkState->GetNameInputWin();
    CharSelectMenuWin* pkMenu = pkState->GetMenuWin();
    pkState->OpenDeleteWindow();
    pkState->SetDeleteSlot(0);
    pkMenu->SetEnabled(false);
    pkInput->OnEvent5(CharNameInputWin::CMD_CANCEL, 0);
    UiWindowManager::Get().ProcessEvents();
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkInput));
    EXPECT_FALSE(pkState->IsDeletePending());
    EXPECT_EQ(pkState->GetSelectedSlot(), -1);
    EXPECT_EQ(pkInput->GetMode(), CharNameInputWin::MODE_NONE);
    EXPECT_FALSE(pkInput->GetDeleteButton()->IsVisible());
    for (auto eCommand : {CharSelectMenuWin::CMD_CREATE, CharSelectMenuWin::CMD_DELETE, CharSelectMenuWin::CMD_START})
        EXPECT_TRUE(pkMenu->GetButton(eCommand)->IsEnabled()) << eCommand;
    // Opening it again while it is open does nothing.
    pkState->OpenDeleteWindow();
    Type(pkInput, "typed");
    pkState->OpenDeleteWindow();
    EXPECT_STREQ(pkInput->GetName(), "typed");
}

TEST_F(CharSelectWindowsTest, RenameChecksRunBeforeAnythingIsSent)
{
    CharSelectFrameWork* pkState = Enter({Avatar(1, "Old-Name")});
    CharNameInputWin* pkInput = pkState->GetNameInputWin();
    UiWindowManager& kUi = UiWindowManager::Get();
    PlayerCharData::Get().SetSelectedSlot(1);
    OpenCharSelectRename(pkState, "Old-Name", false);
    ASSERT_TRUE(kUi.IsOpen(pkInput));
    EXPECT_EQ(pkInput->GetMode(), CharNameInputWin::MODE_RENAME);
    EXPECT_STREQ(pkInput->GetLine(0)->GetText(), "New name");
    EXPECT_STREQ(pkInput->GetName(), "Old-Name");
    EXPECT_TRUE(pkInput->GetRenameButton()->IsVisible());
    EXPECT_FALSE(pkInput->GetDeleteButton()->IsVisible());

    struct Case
    {
        const char* pcTyped;
        const char* pcBox;  // the box shown; nullptr none
        bool bStaysOpen;
    } akCases[] = {
        {"", nullptr, true},                    // empty: nothing
        {"two words", "Bad name", true},        // a blank
        {"Ren-ame", "Bad name", true},          // a symbol
        {"\xB0\xA1\xB0\xA2\xB0\xA3", "Bad name", true},  // Hangul: not ASCII
        {"xGMx", "Bad name", true},             // the word filter
        {"Abc", "Too short", true},             // three letters
    };
    for (const Case& k : akCases)
    {
        const size_t uiBoxes = OpenBoxes().size();
        Type(pkInput, k.pcTyped);
        pkInput->OnEvent5(CharNameInputWin::CMD_RENAME, 0);
        if (k.pcBox == nullptr)
            EXPECT_EQ(OpenBoxes().size(), uiBoxes) << k.pcTyped;
        else
            EXPECT_EQ(FrontBoxText(), k.pcBox) << k.pcTyped;
        EXPECT_EQ(kUi.IsOpen(pkInput), k.bStaysOpen) << k.pcTyped;
    }
    // Nothing went out for any of them; a good name sends 5/15 with the slot and 16 name bytes,
    // and the box closes with its mode cleared.
    Type(pkInput, "New_Name9");
    pkInput->OnEvent5(CharNameInputWin::CMD_RENAME, 0);
    const auto kFrames = Sent(pkState, 1);
    ASSERT_EQ(kFrames.size(), 1u);
    std::vector<uint8_t> kWant = {0x0F, 0x14, 1};
    kWant.resize(3 + 16, 0);
    std::memcpy(kWant.data() + 3, "New_Name9", 9);
    EXPECT_EQ(kFrames[0], kWant);
    EXPECT_FALSE(kUi.IsOpen(pkInput));
    EXPECT_EQ(pkInput->GetMode(), CharNameInputWin::MODE_NONE);
    EXPECT_FALSE(pkInput->GetRenameButton()->IsVisible());
}

TEST_F(CharSelectWindowsTest, ForcedRenameAndTheCurrentName)
{
    CharSelectFrameWork* pkState = Enter({Avatar(3, "Current", "Rou", 8, true)});
    CharNameInputWin* pkInput = pkState->GetNameInputWin();
    UiWindowManager& kUi = UiWindowManager::Get();
    PlayerCharData::Get().SetSelectedSlot(3);
    OpenCharSelectRename(pkState, "Current", true);
    EXPECT_EQ(pkInput->GetMode(), CharNameInputWin::MODE_FORCED_RENAME);

    // The current name again: its box, and the window closes with its mode left.
    pkInput->OnEvent5(CharNameInputWin::CMD_RENAME, 0);
    EXPECT_EQ(FrontBoxText(), "Same name");
    EXPECT_FALSE(kUi.IsOpen(pkInput));
    EXPECT_EQ(pkInput->GetMode(), CharNameInputWin::MODE_FORCED_RENAME);

    OpenCharSelectRename(pkState, "Current", true);
    Type(pkInput, "SixteenLetters16");
    pkInput->OnEvent5(CharNameInputWin::CMD_RENAME, 0);
    const auto kFrames = Sent(pkState, 1);
    ASSERT_EQ(kFrames.size(), 1u);
    std::vector<uint8_t> kWant = {0x09, 0xB4, 3};
    kWant.insert(kWant.end(), {'S', 'i', 'x', 't', 'e', 'e', 'n', 'L', 'e', 't', 't', 'e', 'r', 's', '1', '6'});
    EXPECT_EQ(kFrames[0], kWant);  // 16 characters: no terminator
}

// A forced-rename answer with a result the table has no own text for fills the result into the
// refusal text (a format of one number) and closes the name input.
TEST_F(CharSelectWindowsTest, AnUnlistedForcedRenameResultIsFilledIntoItsText)
{
    CharSelectFrameWork* pkState = Enter({Avatar(3, "Current", "Rou", 8, true)});
    UiWindowManager& kUi = UiWindowManager::Get();
    OpenCharSelectRename(pkState, "Current", true);
    std::vector<uint8_t> kAnswer = {uint8_t(8400 & 0xFF), uint8_t(8400 >> 8), 3};
    kAnswer.resize(19, 0);
    ByteReader kReader(kAnswer.data(), kAnswer.size());
    pkState->OnPacket(45, 12, kReader);
    EXPECT_EQ(FrontBoxText(), "Renaming failed (code 8400)");
    EXPECT_FALSE(kUi.IsOpen(pkState->GetNameInputWin()));
    const AvatarRecord* pkAvatar = PlayerCharData::Get().FindAvatarBySlot(3);
    ASSERT_NE(pkAvatar, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pkAvatar->data() + 4)), "Current");
}

TEST_F(CharSelectWindowsTest, NameInputModesShowOneConfirmButton)
{
    CharSelectFrameWork* pkState = Enter({Avatar(0, "Keeper")});
    CharNameInputWin* pkInput = pkState->GetNameInputWin();
    // Both confirm buttons come from one node of the box scene and stand at its place (the
    // sample box's second button look: 60, 100), not at the box's corner.
    EXPECT_EQ(pkInput->GetRenameButton()->GetX(), 60);
    EXPECT_EQ(pkInput->GetRenameButton()->GetY(), 100);
    EXPECT_EQ(pkInput->GetDeleteButton()->GetX(), 60);
    EXPECT_EQ(pkInput->GetDeleteButton()->GetY(), 100);
    const struct
    {
        int32_t iMode;
        bool bShow;
        int32_t iStored;
        bool bDelete, bRename;
    } akCases[] = {
        {1, true, 1, true, false}, {2, true, 2, false, true}, {3, true, 3, false, true},
        {2, false, 2, false, false}, {7, true, 0, false, false}, {0, true, 0, false, false},
    };
    for (const auto& k : akCases)
    {
        pkInput->SetMode(k.iMode, k.bShow);
        EXPECT_EQ(pkInput->GetMode(), k.iStored) << k.iMode;
        EXPECT_EQ(pkInput->GetDeleteButton()->IsVisible(), k.bDelete) << k.iMode;
        EXPECT_EQ(pkInput->GetDeleteButton()->IsEnabled(), k.bDelete) << k.iMode;
        EXPECT_EQ(pkInput->GetRenameButton()->IsVisible(), k.bRename) << k.iMode;
    }
}

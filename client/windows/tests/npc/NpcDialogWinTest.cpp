// The NPC dialog: the width search and the bounded texts; the NPC menu from the NPC's script
// (the own name, menu buttons with the close button, at most four, sections and the keep-open
// flag), the plain text, the town-portal destinations, the quest pages (answer buttons, [NEXT],
// at most ten answers, the reward choice, emotions and scenarios, [DELAY]), every button action
// with the events 35 and 36 and the requests the dialog sends itself, the wedding popup's
// question, and the closing by distance and by delay.
#include "client/characters/GameQuestBook.h"
#include "client/characters/quests/NpcScript.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"
#include "client/windows/npc/dialog/NpcDialogEvents.h"
#include "client/windows/npc/dialog/NpcDialogOwner.h"
#include "client/windows/quest/RewardWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace questwindowstest
{
// The quest data of the window tests (QuestWindowsTest.cpp), with the dialog pages 900 to 904.
GameQuestBook* LoadQuestData();
}  // namespace questwindowstest

namespace npcdialogtest
{
// These four NPCs get a row in the monster table and a script in the dialog table when SetUp runs.
constexpr uint16_t kSage = 3;
constexpr uint16_t kPorter = 40;
constexpr uint16_t kCrowded = 41;
constexpr uint16_t kDreian = 42;
// SetUp writes no monster row for this id, so it stands for an NPC the dialog cannot look up.
constexpr uint16_t kNoRow = 99;
// SetUp files its own words under these two keys ("Farewell" and "Choose a reward first."), and
// the tests compare captions and messages with those words.
constexpr uint32_t kCloseKey = 0x9AE7FBE7;
constexpr uint32_t kChooseKey = 0x90FCD9C7;
constexpr uint16_t kRewardQuest = 6;

// One event as the owner saw it. The fields are copied while the event is being raised, so a test
// can read them later without relying on the memory the event's data pointed to.
struct RaisedEvent
{
    int iKind = 0;
    std::string kText;
    uint16_t usContext = 0;
    uint8_t ucTag = 0;
    int32_t iReward = 0;
};

// Plays the game's part on both sides of the dialog: as event sink and owner it writes down what
// it is told, and it answers the dialog's questions from public fields. A test changes such a
// field before opening or updating the dialog to change the answer.
class RecordingDialogOwner : public PgEventSink, public NpcDialogOwner
{
public:
    // What uiData points to depends on iKind: a command record for kAction, a terminated text for
    // kShowText. Other kinds, and a zero uiData, are recorded with the kind alone and the defaults
    // for the rest, so the pointer is not read under the wrong type.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        RaisedEvent kEvent;
        kEvent.iKind = iKind;
        if (iKind == NpcDialogEvent::kAction && uiData != 0)
        {
            const auto& kRecord = *reinterpret_cast<const ScriptCommandRecord*>(uiData);
            kEvent.kText = kRecord.pcText;
            kEvent.usContext = kRecord.usQuestId;
            kEvent.ucTag = kRecord.ucQuestStep;
            kEvent.iReward = kRecord.iQuestValue;
        }
        else if (iKind == NpcDialogEvent::kShowText && uiData != 0)
        {
            kEvent.kText = reinterpret_cast<const char*>(uiData);
        }
        m_kEvents.push_back(kEvent);
    }
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    std::string GetDialogOwnName() const override { return m_kName; }
    uint8_t GetDialogOwnLevel() const override { return m_ucLevel; }
    // Returns true every time, so the dialog has a position to measure from; the walking test
    // moves the character by changing m_afPos.
    bool GetDialogOwnPosition(float& rfX, float& rfY, float& rfZ) const override
    {
        rfX = m_afPos[0];
        rfY = m_afPos[1];
        rfZ = m_afPos[2];
        return true;
    }
    std::string GetDialogMapName() const override { return m_kMap; }
    int32_t GetDialogWeddingState() const override { return m_iWedding; }
    void PlayDialogEmotion(int32_t iEmotion) override { m_kEmotions.push_back(iEmotion); }
    void ApplyDialogScenario(int32_t iScenario, uint16_t usQuestId, uint8_t ucTag) override
    {
        // The quest id and the tag are widened to int32_t so that one call is one row of three
        // numbers: scenario 4 for quest 1 with tag 7 is stored as {4, 1, 7}.
        m_kScenarios.push_back({iScenario, usQuestId, ucTag});
    }
    void ResetDialogScenario(int32_t iScenario) override { m_kResets.push_back(iScenario); }

    std::vector<RaisedEvent> m_kEvents;
    std::vector<WindowRequest> m_kSent;
    std::vector<int32_t> m_kEmotions;
    std::vector<std::vector<int32_t>> m_kScenarios;
    std::vector<int32_t> m_kResets;
    std::string m_kName = "Tamsin";
    uint8_t m_ucLevel = 10;
    float m_afPos[3] = {100.0f, 200.0f, 0.0f};
    std::string m_kMap = "Hollowmere";
    int32_t m_iWedding = 0;
};

// Fills table T the way the client does, from a file: the rows are written under T's layout id and
// then loaded by path. The rows land in the table's static storage, so a table loaded here also
// needs its Release in TearDown.
template <class T>
bool LoadRows(const std::filesystem::path& kFolder, const char* pcFile, const std::vector<TableRowBuilder>& kRows)
{
    DataTableWriter kWriter(T::kLayoutId);
    for (const TableRowBuilder& kRow : kRows)
        if (!kWriter.AddRow(kRow))
            return false;
    const std::string kPath = (kFolder / pcFile).string();
    // The load runs after a successful write and not otherwise, so a failed write cannot pick up
    // an older file of the same name.
    return kWriter.WriteFile(kPath.c_str()) && T::Load(kPath.c_str());
}

TableRowBuilder Mob(uint16_t usId, const char* pcName)
{
    return TableRowBuilder().PutU16(usId).PutText(pcName, 32).PutText(pcName, 32);
}

TableRowBuilder Script(uint16_t usId, const std::string& kScript)
{
    return TableRowBuilder().PutU16(usId).PutTerminatedText(kScript);
}

// The name that other tables refer to goes into the first and the last text column, the shown name
// between them. The two differ on purpose ("Ashgate" and "Ash Gate"), so a caption tells which one
// the dialog used.
TableRowBuilder Map(uint16_t usId, const char* pcName, const char* pcShown)
{
    return TableRowBuilder().PutU16(usId).PutText(pcName, MapInfoTable::kMapNameSize).PutText(pcShown, 32).PutZeros(9).PutText(pcName, MapInfoTable::kMapNameSize);
}

// The map is given by name and not by id, so a portal can name a map that has no row, as "Nowhere"
// does in SetUp.
TableRowBuilder Portal(uint8_t ucPortal, uint8_t ucLevel, const char* pcMap)
{
    return TableRowBuilder().PutU8(ucPortal).PutU8(ucLevel).PutText(pcMap, MapInfoTable::kMapNameSize);
}

// The role is the one value set besides the id; the 168 zero bytes bring it to its place in the
// row.
TableRowBuilder PortalView(uint16_t usId, uint32_t uiRole)
{
    TableRowBuilder kRow;
    kRow.PutU16(usId).PutZeros(168).PutU32(uiRole);
    return kRow;
}

// Compares the whole request at once. Leaving out kBody demands an empty body, so a request with
// surplus bytes does not match.
bool IsRequest(const WindowRequest& kRequest, uint8_t ucDepartment, uint8_t ucCommand,
               std::vector<uint8_t> kBody = {})
{
    return kRequest == WindowRequest{ucDepartment, ucCommand, std::move(kBody)};
}
}  // namespace npcdialogtest

using namespace npcdialogtest;

// ---- Width search and bounds ------------------------------------------------------------------

TEST(NpcDialogLayoutTest, TheWidthSearchFollowsItsRules)
{
    struct Case
    {
        const char* pcWhat;
        std::vector<DialogLineRecord> kRecords;
        uint32_t uiWidth;
        uint32_t uiHeight;
    };
    const Case akCases[] = {
        // 100 wide, 20 high: the search ends at 98 with a last row of 2 pixels, so the box widens
        // by 2 + 40 and the line fits on one row.
        {"short tail widened", {{100, 20, false}}, 140, 20},
        // A very long paragraph is held to 600 pixels, wrapped into 34 rows.
        {"held to 600", {{20000, 20, false}}, 600, 680},
        {"nothing to fit", {}, 0, 0},
    };
    for (const Case& kCase : akCases)
    {
        // The start values are what the lines need unwrapped: the widest line and the sum of the
        // heights. FitDialogWidth takes both by reference and replaces them. The long paragraph
        // goes in as 20000 x 20 and comes out as 600 x 680, since 20000 / 600 rounds up to 34 rows
        // of 20.
        uint32_t uiW = 0;
        uint32_t uiH = 0;
        for (const DialogLineRecord& kRecord : kCase.kRecords)
        {
            uiW = std::max(uiW, kRecord.uiWidth);
            uiH += kRecord.uiHeight;
        }
        FitDialogWidth(kCase.kRecords, uiW, uiH);
        EXPECT_EQ(uiW, kCase.uiWidth) << kCase.pcWhat;
        EXPECT_EQ(uiH, kCase.uiHeight) << kCase.pcWhat;
    }
}

TEST(NpcDialogLayoutTest, WrappedHeightCountsRowsAndKeepsFixedRecordsWhole)
{
    const std::vector<DialogLineRecord> kRecords = {{300, 20, true}, {250, 10, false}, {100, 10, false}};
    // Wrapped at 100 the row raises the width to 300: every record keeps one row.
    EXPECT_EQ(MeasureWrappedHeight(kRecords, 100), 20u + 10u + 10u);
    // Without the row 250 takes 2 + 1 rows at 100.
    EXPECT_EQ(MeasureWrappedHeight({{250, 10, false}, {100, 10, false}}, 100), 30u + 10u);
    // A line exactly as wide as the box takes one row.
    EXPECT_EQ(MeasureWrappedHeight({{120, 10, false}}, 120), 10u);
    // One pixel over the box width opens a second row, so the height doubles to 20.
    EXPECT_EQ(MeasureWrappedHeight({{121, 10, false}}, 120), 20u);
    // The lines of 250 and 100 are not fixed and do not count here, as they can be wrapped.
    EXPECT_EQ(WidestFixedRecord(kRecords), 300u);
}

TEST(NpcDialogLayoutTest, TextsAreHeldTo1023BytesAtACharacterBoundary)
{
    // 1022 single bytes, then a double-byte character that would end at byte 1024: it is left out
    // whole, and nothing appended later is taken.
    DialogTextBuffer kBuffer;
    kBuffer.Append(std::string(1022, 'a'));
    kBuffer.Append("\xB0\xA1");
    // A single byte would still fit, as 1022 + 1 is 1023. It is refused because the text was
    // already cut once, and a later piece must not close up to the words before the gap.
    kBuffer.Append("b");
    EXPECT_EQ(kBuffer.Get(), std::string(1022, 'a'));
    EXPECT_TRUE(kBuffer.IsFull());

    // The name goes in first and the result is cut afterwards: 1020 + 6 bytes would be 1026, so
    // the last three letters of "Tamsin" fall away.
    const std::string kLong = ReplacePlayerNameTag(std::string(1020, 'x') + "%n", "Tamsin");
    EXPECT_EQ(kLong.size(), 1023u);
    EXPECT_EQ(kLong.substr(1020), "Tam");
    // There is no escape for the percent sign: in "%%n" the first one stays as text and the second
    // forms the tag with the n. An unknown tag such as "%x" passes through unchanged.
    EXPECT_EQ(ReplacePlayerNameTag("Hello %n, %%n and %x", "Tamsin"), "Hello Tamsin, %Tamsin and %x");
    // A name longer than 16 bytes is cut there, on a character boundary.
    EXPECT_EQ(DialogOwnName("ABCDEFGHIJKLMNO\xB0\xA1"), "ABCDEFGHIJKLMNO");
}

// ---- The dialog ---------------------------------------------------------------------------------

class NpcDialogWinTest : public WindowTest
{
protected:
    // The order matters: the base fixture first, then the quest book, texts and tables, and the
    // dialog last, so that whatever it looks up is in place when it is made.
    void SetUp() override
    {
        WindowTest::SetUp();
        // The item table is a member and was filled when the fixture was constructed, before
        // SetUp; here it is just checked.
        ASSERT_TRUE(m_kItems.Ready());
        m_pkBook = questwindowstest::LoadQuestData();
        ASSERT_NE(m_pkBook, nullptr);
        ASSERT_TRUE(m_pkBook->Reserve(m_pkBook->GetQuestData()->GetQuestCount()));
        // The entries are cleared here and again in TearDown, so no quest state passes from one
        // test to the next.
        m_pkBook->ResetEntries();
        ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
        const std::filesystem::path kFolder(m_kDir);
        // Words for the keys the dialog looks up: its buttons, the wedding question and the quest
        // states. Without them the caption checks below would have nothing fixed to compare with.
        hudtest::LoadTexts(kFolder, {{kCloseKey, "Farewell"}, {kChooseKey, "Choose a reward first."},
                                     {kNextButtonTextKey, "Next"}, {0xEF584E26u, "Quests"},
                                     {0x84C1CDBDu, "Divorce"}, {0xB519170Du, "Stay"}, {0x0C4C2971u, "Part"},
                                     {0x64AB75BEu, "Part for good?"}, {0xA4FDEBBDu, "under way"}, {0x8988D7BAu, "new"}, {0x859CC9CDu, "ready"}});
        // Six button lines for kCrowded, two more than the bubble's row of four can take.
        std::string kSix;
        for (int i = 1; i <= 6; ++i)
            kSix += "[BUTTON_NPC] = [Goods " + std::to_string(i) + "] [server_ack " + std::to_string(i) + "]\n";
        // Ids 65 and 64 have a monster row but no script, since the tests open quest pages for
        // them and never a menu.
        ASSERT_TRUE(LoadRows<MobInfoTable>(kFolder, "MobInfo.qzt",
                                           {Mob(kSage, "OldSage"), Mob(kPorter, "Porter"), Mob(kCrowded, "Crowded"),
                                            Mob(kDreian, "WeddingDreian"), Mob(65, "Keeper"), Mob(64, "Warden")}));
        // The sage's script has two sections parted by [END]: section 0 is the greeting, section 1
        // the second page. The scripts of kPorter and kDreian hold no buttons, so what their menus
        // show beyond the close button is added by the dialog.
        ASSERT_TRUE(LoadRows<NpcDialogDataTable>(
            kFolder, "NpcDialogData.qzt",
            {Script(kSage, "Greetings, %n.\n[BUTTON_NPC] = [Wares] [server_ack 1]\n[BUTTON_NPC] = [Hair] [logout beautyshop]\n"
                           "[END]Second page.\n[BUTTON_NPC] = [Back] [linkto 3 0]\n[END]"),
             Script(kPorter, "Where to?\n"), Script(kCrowded, kSix), Script(kDreian, "Vows.\n")}));
        ASSERT_TRUE(LoadRows<MobViewInfoTable>(kFolder, "MobViewInfo.qzt", {PortalView(kPorter, 23)}));
        ASSERT_TRUE(LoadRows<MapInfoTable>(kFolder, "MapInfo.qzt",
                                           {Map(1, "Hollowmere", "Hollow Mere"), Map(2, "Ashgate", "Ash Gate"),
                                            Map(3, "Farhold", "Far Hold")}));
        ASSERT_TRUE(LoadRows<TownPortalTable>(
            kFolder, "TownPortal.qzt",
            {Portal(4, 1, "Hollowmere"), Portal(5, 1, "Ashgate"), Portal(6, 50, "Farhold"), Portal(7, 1, "Nowhere")}));
        // The clock is held at 100 so that a delay read from a quest page gives an exact closing
        // time.
        SetTestWindowClock(100.0f, 0.0f);
        // The owner is a member of the fixture, so the pointer stays valid until after TearDown.
        m_pkWin = CreateNPCDialogWin(&m_kOwner, true);
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        // One Release for each table that LoadRows fills in SetUp. A table added there belongs in
        // this list too, or its rows would stay for the next test.
        for (void (*pfnRelease)() : {&MobInfoTable::Release, &NpcDialogDataTable::Release, &MobViewInfoTable::Release,
                                     &MapInfoTable::Release, &TownPortalTable::Release})
            pfnRelease();
        hudtest::ReleaseTexts();
        m_pkBook->ResetEntries();
        // The script runner is reached through a global function and outlives the fixture, so a
        // scenario still pending from a quest page has to be dropped here.
        GetQuestScriptRunner().Reset();
        WindowTest::TearDown();
    }
    NPCDialogTextWin* Text() const { return m_pkWin->GetTextWin(); }
    // Reads the button row under the text, from left to right. The answers of a quest page are not
    // among these; they belong to the body window.
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> kOut;
        for (uint32_t i = 0; i < Text()->GetMenuButtonCount(); ++i)
            kOut.push_back(Text()->GetMenuButton(i)->GetCaption());
        return kOut;
    }
    std::vector<std::string> Actions() const
    {
        std::vector<std::string> kOut;
        for (uint32_t i = 0; i < Text()->GetMenuButtonCount(); ++i)
            kOut.push_back(Text()->GetMenuButton(i)->GetAction());
        return kOut;
    }
    // Joins the used text blocks into one string, so a test does not depend on where the dialog
    // splits its text. A block without text counts as empty.
    std::string BodyText() const
    {
        std::string kOut;
        NPCDialogBodyWin* pkBody = Text()->GetBody();
        for (uint32_t i = 0; i < pkBody->GetUsedBlocks(); ++i)
            kOut += pkBody->GetBlock(i)->GetText() != nullptr ? pkBody->GetBlock(i)->GetText() : "";
        return kOut;
    }
    // Hands the text window the notification of a clicked button directly, with the button's
    // address as data. Mouse and event queue are left out, so the results can be checked as soon
    // as this returns.
    void Click(PgWinBut* pkButton)
    {
        Text()->OnEvent5(NPCDialogTextWin::kButtonCommand, reinterpret_cast<uintptr_t>(pkButton));
    }
    // Both calls are needed: the first fills the dialog and sets its own open flag, the second
    // opens it with the window manager, which IsOpen and CloseWindow go by.
    void OpenMenu(uint16_t usNpc, int32_t iSection = 0)
    {
        m_pkWin->OpenMenu(usNpc, iSection);
        UiWindowManager::Get().OpenWindow(m_pkWin);
    }
    // The kinds in the order they were raised, so comparing the list also checks the order.
    std::vector<int> Kinds() const
    {
        std::vector<int> kOut;
        for (const RaisedEvent& kEvent : m_kOwner.m_kEvents)
            kOut.push_back(kEvent.iKind);
        return kOut;
    }

    ItemTableScope m_kItems{{{1003, 0, 10, "Tonic"}}};
    GameQuestBook* m_pkBook = nullptr;
    RecordingDialogOwner m_kOwner;
    NPCDialogWin* m_pkWin = nullptr;
};

TEST_F(NpcDialogWinTest, TheMenuShowsTheScriptWithTheOwnNameAndItsButtonsBeforeTheCloseButton)
{
    OpenMenu(kSage);
    EXPECT_TRUE(m_pkWin->IsOpenFlag());
    EXPECT_EQ(BodyText(), "Greetings, Tamsin.\n");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Wares", "Hair", "Farewell"}));
    EXPECT_EQ(Actions(), (std::vector<std::string>{"server_ack 1", "logout beautyshop", "close"}));
    // A menu belongs to no quest, which the dialog context shows as -1.
    EXPECT_EQ(Text()->GetDialogContext(), -1);
    // Buttons at 141 x i + 1 along the bubble's bottom edge, 140 wide; the bubble as wide as the
    // body + 10 and never narrower than the button row.
    for (uint32_t i = 0; i < 3; ++i)
    {
        DialogMenuButton* pkButton = Text()->GetMenuButton(i);
        EXPECT_EQ(pkButton->GetX(), static_cast<int32_t>(1 + 141 * i));
        EXPECT_EQ(pkButton->GetWidth(), 140);
        EXPECT_EQ(pkButton->GetY() + pkButton->GetHeight(), Text()->GetHeight());
    }
    EXPECT_EQ(Text()->GetWidth(), Text()->GetBody()->GetWidth() + 10);
    // With three buttons the row ends at 3 x 141 + 1 = 424. On a screen 1024 wide the limit is 650
    // - 30 = 620, so the row decides; on a narrow screen the limit does.
    const int32_t iMax = static_cast<int32_t>(UiWindowManager::Get().GetScreenWidth() * 650 / 1024 - 30);
    EXPECT_EQ(Text()->GetBody()->GetWidth(), std::min(3 * 141 + 1, iMax));
    // The bubble's right edge at 650/1024 of the screen.
    EXPECT_EQ(Text()->GetX() + Text()->GetWidth(), static_cast<int32_t>(UiWindowManager::Get().GetScreenWidth() * 650 / 1024));
}

TEST_F(NpcDialogWinTest, ASectionIsReadAfterItsEndTagsAndKeepsTheDialogOpenOnce)
{
    OpenMenu(kSage, 1);
    EXPECT_EQ(BodyText(), "Second page.\n");
    EXPECT_EQ(Actions(), (std::vector<std::string>{"linkto 3 0", "close"}));
    EXPECT_TRUE(m_pkWin->IsKeepOpen());
    // A clicked button raises kFinished after its kAction, so a section opened in answer to the
    // action would be closed again at once. The keep-open flag absorbs one such event; the second
    // one closes the dialog.
    m_pkWin->OnEvent(NpcDialogEvent::kFinished, 0, nullptr);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(m_pkWin));
    m_pkWin->OnEvent(NpcDialogEvent::kFinished, 0, nullptr);
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(m_pkWin));
    EXPECT_FALSE(m_pkWin->IsOpenFlag());
}

TEST_F(NpcDialogWinTest, AScriptWithMoreButtonsThanFitKeepsFourAndDropsTheRest)
{
    OpenMenu(kCrowded);
    // Four buttons in all: the first four of the script; the close button finds no room.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Goods 1", "Goods 2", "Goods 3", "Goods 4"}));
}

TEST_F(NpcDialogWinTest, AnNpcWithoutMonsterRowOpensNothing)
{
    // All three ways of opening are tried with the missing row, and none may leave the flag set or
    // a button behind.
    m_pkWin->OpenMenu(kNoRow, 0);
    m_pkWin->Open(kNoRow, "text", true);
    m_pkWin->OpenQuestDialog(kNoRow, 900, 1, 0);
    EXPECT_FALSE(m_pkWin->IsOpenFlag());
    EXPECT_EQ(Text()->GetMenuButtonCount(), 0u);
}

TEST_F(NpcDialogWinTest, APlainTextWithoutCloseButtonHasNoButtonRowAndALongTextIsCut)
{
    m_pkWin->Open(kSage, "Just words.", false);
    EXPECT_EQ(Text()->GetMenuButtonCount(), 0u);
    // Without a button row the bubble is the body plus 10 pixels, but no lower than its minimum
    // height.
    EXPECT_EQ(Text()->GetHeight(), std::max<int32_t>(Text()->GetBody()->GetHeight() + 10,
                                                     static_cast<int32_t>(Text()->GetMinimumHeight())));
    // 1030 bytes from the server: the dialog keeps 1023, not splitting the double-byte pair.
    const std::string kLong = std::string(1022, 'w') + "\xB0\xA1" + "tail";
    m_pkWin->Open(kSage, kLong.c_str(), true);
    EXPECT_EQ(BodyText(), std::string(1022, 'w'));
    EXPECT_EQ(Actions(), (std::vector<std::string>{"close"}));
}

TEST_F(NpcDialogWinTest, ATownPortalNpcListsOnlyReachableOtherMapsAndSendsTheChosenPortal)
{
    OpenMenu(kPorter);
    // Hollowmere is the current map, Farhold needs level 50 and Nowhere has no map row.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Ash Gate", "Farewell"}));
    EXPECT_TRUE(Text()->IsPortalMode());
    Click(Text()->GetMenuButton(0));
    ASSERT_EQ(m_kOwner.m_kSent.size(), 1u);
    // The body carries the portal's number from the table: the first button stands for portal 5,
    // not for its index 0.
    EXPECT_TRUE(IsRequest(m_kOwner.m_kSent[0], 6, 26, {5}));
    EXPECT_FALSE(Text()->IsPortalMode());
    // No kAction comes with it: the dialog sends the portal request itself and then just reports
    // that it is finished.
    EXPECT_EQ(Kinds(), (std::vector<int>{NpcDialogEvent::kFinished}));

    // A higher level reaches Farhold; its bubble sits 35 pixels further right.
    m_kOwner.m_ucLevel = 60;
    // The level is asked for again when the list is built, so the menu has to be opened anew to
    // show the change.
    OpenMenu(kPorter);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Ash Gate", "Far Hold", "Farewell"}));
    EXPECT_EQ(Text()->GetX() + Text()->GetWidth(),
              static_cast<int32_t>(UiWindowManager::Get().GetScreenWidth() * 650 / 1024 + 35));
}

// A town-portal list closed without the dialog's own close (Escape, the zone ending the talk)
// leaves no portal lookup behind: the next dialog's buttons raise their actions.
TEST_F(NpcDialogWinTest, AClosedTownPortalListDoesNotSwallowTheNextDialogsButtons)
{
    const struct
    {
        const char* pcWhat;
        // Opens the next dialog and returns the button to click. It runs inside the loop, after
        // the portal list was closed, since the order of the two is what is tested.
        std::function<PgWinBut*()> kOpen;
        const char* pcAction;
    } akCases[] = {
        {"quest page",
         [this] {
             m_pkWin->OpenQuestDialog(kSage, 900, 1, 7);
             return Text()->GetBody()->GetAnswer(0);
         },
         "quest_ack 1"},
        {"NPC menu",
         [this] {
             m_pkWin->OpenMenu(kSage, 0);
             return Text()->GetMenuButton(0);
         },
         "server_ack 1"},
    };
    for (const auto& kCase : akCases)
    {
        OpenMenu(kPorter);
        ASSERT_TRUE(Text()->IsPortalMode()) << kCase.pcWhat;
        // Closes through the window manager and not through the dialog's own Close, which is the
        // path that leaves the portal mode set until something else clears it.
        UiWindowManager::Get().CloseWindow(m_pkWin);
        // Cleared after the closing, so the two events counted below come from the click alone.
        m_kOwner.m_kEvents.clear();
        m_kOwner.m_kSent.clear();
        PgWinBut* pkButton = kCase.kOpen();
        ASSERT_NE(pkButton, nullptr) << kCase.pcWhat;
        EXPECT_FALSE(Text()->IsPortalMode()) << kCase.pcWhat;
        Click(pkButton);
        ASSERT_EQ(m_kOwner.m_kEvents.size(), 2u) << kCase.pcWhat;
        EXPECT_EQ(m_kOwner.m_kEvents[0].iKind, NpcDialogEvent::kAction) << kCase.pcWhat;
        EXPECT_EQ(m_kOwner.m_kEvents[0].kText, kCase.pcAction) << kCase.pcWhat;
        // A request here would mean the click was still taken for the choice of a portal.
        EXPECT_TRUE(m_kOwner.m_kSent.empty()) << kCase.pcWhat;
    }
    OpenMenu(kPorter);
    UiWindowManager::Get().CloseWindow(m_pkWin);
    // The plain text is the third way of opening. Its close button raises no action, so the mode
    // itself is checked.
    m_pkWin->Open(kSage, "Hello.", true);
    EXPECT_FALSE(Text()->IsPortalMode()) << "plain text";
}

TEST_F(NpcDialogWinTest, EachButtonActionSendsOrRaisesWhatItNames)
{
    // For one action, the requests the dialog must send itself and the kinds of event it must
    // raise, both in order.
    struct Case
    {
        const char* pcAction;
        std::vector<WindowRequest> kSent;
        std::vector<int> kEvents;
    };
    const Case akCases[] = {
        {"close", {WindowRequest{8, 11, {}}}, {NpcDialogEvent::kFinished}},
        {"MarryRequest", {WindowRequest{8, 83, {}}}, {NpcDialogEvent::kFinished}},
        {"server_ack 1", {}, {NpcDialogEvent::kAction, NpcDialogEvent::kFinished}},
        {"logout beautyshop", {}, {NpcDialogEvent::kAction, NpcDialogEvent::kFinished}},
        // The quest list's popup opens; the dialog stays.
        {"questlist", {}, {}},
    };
    for (const Case& kCase : akCases)
    {
        // Opened afresh in each round, because the click before has finished the dialog and the
        // first button's action was replaced. Recording starts after the opening, so just the
        // click is measured.
        OpenMenu(kSage);
        m_kOwner.m_kSent.clear();
        m_kOwner.m_kEvents.clear();
        DialogMenuButton* pkButton = Text()->GetMenuButton(0);
        pkButton->SetAction(kCase.pcAction);
        Click(pkButton);
        EXPECT_EQ(m_kOwner.m_kSent, kCase.kSent) << kCase.pcAction;
        EXPECT_EQ(Kinds(), kCase.kEvents) << kCase.pcAction;
        if (!kCase.kEvents.empty() && kCase.kEvents[0] == NpcDialogEvent::kAction)
        {
            EXPECT_EQ(m_kOwner.m_kEvents[0].kText, kCase.pcAction);
            // The event holds the context in 16 bits, so the menu's -1 arrives as 0xFFFF. The
            // reward is -1 as none was chosen.
            EXPECT_EQ(m_kOwner.m_kEvents[0].usContext, 0xFFFF);
            EXPECT_EQ(m_kOwner.m_kEvents[0].iReward, -1);
        }
    }
    // This relies on "questlist" being the last case, as its popup is still open when the loop
    // ends.
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(Text()->GetQuestPopup()));
    // A notification of another command, or of a button that is not the dialog's, does nothing.
    m_kOwner.m_kEvents.clear();
    Text()->OnEvent5(77, reinterpret_cast<uintptr_t>(Text()->GetMenuButton(0)));
    // The pointer is a real window but none of the dialog's buttons, so the text window has to
    // tell the two apart before it uses the data as a button.
    Text()->OnEvent5(NPCDialogTextWin::kButtonCommand, reinterpret_cast<uintptr_t>(Text()));
    EXPECT_TRUE(m_kOwner.m_kEvents.empty());
}

TEST_F(NpcDialogWinTest, TheWeddingNpcOffersADivorceWhoseAnswerIsSentOnYes)
{
    m_kOwner.m_iWedding = 2;
    OpenMenu(kDreian);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"DivorceRequest", "close"}));
    ASSERT_EQ(Text()->GetWeddingPopup()->GetEntryCount(), 2u);
    // The choice and the answers below live on the stack and are passed by address, which works
    // because they are handled within the call.
    PopupChoice kChoice{NPCDialogTextWin::kDivorceEntry, 0, 0};
    Text()->OnEvent(NpcDialogEvent::kPopupChoice, reinterpret_cast<uintptr_t>(&kChoice), nullptr);
    EXPECT_EQ(m_pkWin->GetWeddingMode(), 2);
    // The box reports its answer as a number behind the pointer: 0 is yes, 1 is no. The no sends
    // nothing and also leaves the question standing, since the yes after it still sends 8/92.
    uint32_t uiNo = 1;
    m_pkWin->OnEvent(NpcDialogEvent::kMessageBoxAnswer, reinterpret_cast<uintptr_t>(&uiNo), nullptr);
    EXPECT_TRUE(m_kOwner.m_kSent.empty());
    uint32_t uiYes = 0;
    m_pkWin->OnEvent(NpcDialogEvent::kMessageBoxAnswer, reinterpret_cast<uintptr_t>(&uiYes), nullptr);
    ASSERT_EQ(m_kOwner.m_kSent.size(), 1u);
    EXPECT_TRUE(IsRequest(m_kOwner.m_kSent[0], 8, 92));
    // Without the wedding state the same NPC offers only the close button.
    m_kOwner.m_iWedding = 0;
    OpenMenu(kDreian);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"close"}));
}

// A quest page with the menu mark lists the NPC's quests in a popup behind a "Quests" button when
// the NPC has two or more: numbered entries with level, name and state, commands from 39 and the
// quest's id; an NPC with one quest gets no such button.
TEST_F(NpcDialogWinTest, TheMenuMarkListsTheNpcsQuestsWhenItHasTwoOrMore)
{
    m_pkWin->OpenQuestDialog(65, 905, 0xFFFF, 0);
    // The quest list button is added behind the close button, whereas a script's own buttons stand
    // before it.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"close", "questlist"}));
    EXPECT_EQ(Captions().back(), "Quests");
    StackPanelWin* pkPopup = Text()->GetQuestPopup();
    ASSERT_NE(pkPopup, nullptr);
    ASSERT_EQ(pkPopup->GetEntryCount(), 4u);
    const uint16_t ausQuests[] = {6, 7, 8, 9};
    for (uint32_t i = 0; i < 4; ++i)
    {
        auto* pkEntry = dynamic_cast<PopupMenuItem*>(pkPopup->GetEntry(i));
        ASSERT_NE(pkEntry, nullptr) << i;
        // Each entry carries two numbers: the tag gives its place in the list, the user data the
        // quest it stands for. A choice needs the second to name the quest to the server.
        EXPECT_EQ(pkEntry->GetEntryTag(), NPCDialogTextWin::kFirstQuestEntry + i) << i;
        EXPECT_EQ(pkEntry->GetUserData(), ausQuests[i]) << i;
        ASSERT_NE(pkEntry->GetLabel(), nullptr);
        // Number, level, name and the state's text: each quest is open to take (state 5).
        EXPECT_STREQ(pkEntry->GetLabel()->GetText(), (std::to_string(i + 1) + ". (0) Gifts   (new)").c_str());
    }
    // The same page for an NPC with one quest, so the missing button is down to the number of
    // quests and not to the page.
    m_pkWin->OpenQuestDialog(64, 905, 0xFFFF, 0);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"close"})) << "one quest: no list";
}

TEST_F(NpcDialogWinTest, AQuestListEntrySendsTheNpcAndTheQuest)
{
    m_pkWin->OpenQuestDialog(kSage, 904, 1, 0);
    // The id 0x0102 has two different bytes, so the body shows their order: the NPC's 3 goes out
    // as 3, 0 and the quest as 0x02, 0x01, low byte first. The entry's place in the list is not
    // sent.
    PopupChoice kChoice{NPCDialogTextWin::kFirstQuestEntry + 3, 0, 0x0102};
    m_pkWin->OnEvent(NpcDialogEvent::kPopupChoice, reinterpret_cast<uintptr_t>(&kChoice), nullptr);
    ASSERT_EQ(m_kOwner.m_kSent.size(), 1u);
    EXPECT_TRUE(IsRequest(m_kOwner.m_kSent[0], 17, 15, {kSage, 0, 0x02, 0x01}));
}

TEST_F(NpcDialogWinTest, AQuestPageMakesAnswerButtonsAndRaisesTheirStepWithTheQuest)
{
    // Opens page 900 for quest 1 with tag 7; both numbers come back in the scenario call and in
    // the answer's event.
    m_pkWin->OpenQuestDialog(kSage, 900, 1, 7);
    NPCDialogBodyWin* pkBody = Text()->GetBody();
    EXPECT_EQ(m_pkWin->GetNpcId(), kSage);
    ASSERT_EQ(pkBody->GetUsedButtons(), 2u);
    EXPECT_STREQ(pkBody->GetAnswer(0)->GetCaption(), "Gladly");
    EXPECT_EQ(pkBody->GetAnswer(0)->GetAction(), "quest_ack 1");
    EXPECT_EQ(pkBody->GetAnswer(1)->GetAction(), "quest_ack 0");
    EXPECT_EQ(pkBody->GetAnswer(0)->GetX(), 10);
    EXPECT_GT(pkBody->GetAnswer(1)->GetY(), pkBody->GetAnswer(0)->GetY());
    // The quest's name heads the text, the own name replaces [NAME].
    EXPECT_EQ(BodyText(), "<Moss>\n\nWell met, Tamsin.\n");
    EXPECT_EQ(m_kOwner.m_kEmotions, (std::vector<int32_t>{3}));
    EXPECT_EQ(m_kOwner.m_kScenarios, (std::vector<std::vector<int32_t>>{{4, 1, 7}}));
    EXPECT_EQ(Text()->GetDialogContext(), 1);

    Click(pkBody->GetAnswer(0));
    ASSERT_EQ(m_kOwner.m_kEvents.size(), 2u);
    EXPECT_EQ(m_kOwner.m_kEvents[0].kText, "quest_ack 1");
    EXPECT_EQ(m_kOwner.m_kEvents[0].usContext, 1);
    EXPECT_EQ(m_kOwner.m_kEvents[0].ucTag, 7);
    EXPECT_EQ(m_kOwner.m_kEvents[1].iKind, NpcDialogEvent::kFinished);
    // Closing the dialog hands the pending scenario to the runner's reset, once.
    UiWindowManager::Get().OpenWindow(m_pkWin);
    // The dialog is opened and closed twice and the reset still appears once: the first closing
    // hands the scenario over and the second finds none pending.
    UiWindowManager::Get().CloseWindow(m_pkWin);
    UiWindowManager::Get().OpenWindow(m_pkWin);
    UiWindowManager::Get().CloseWindow(m_pkWin);
    EXPECT_EQ(m_kOwner.m_kResets, (std::vector<int32_t>{4}));
}

TEST_F(NpcDialogWinTest, TenAnswersAtMostAndNextIsTheFirstStep)
{
    m_pkWin->OpenQuestDialog(kSage, 903, 0xFFFF, 0);
    ASSERT_EQ(Text()->GetBody()->GetUsedButtons(), 10u);
    EXPECT_EQ(Text()->GetBody()->GetAnswer(9)->GetAction(), "quest_ack 10");
    // A quest id of 0xFFFF means the page has no quest, and the context becomes -1 as for a menu.
    EXPECT_EQ(Text()->GetDialogContext(), -1);

    m_pkWin->OpenQuestDialog(kSage, 904, 0xFFFF, 0);
    ASSERT_EQ(Text()->GetBody()->GetUsedButtons(), 1u);
    EXPECT_STREQ(Text()->GetBody()->GetAnswer(0)->GetCaption(), "Next");
    EXPECT_EQ(Text()->GetBody()->GetAnswer(0)->GetAction(), "quest_ack 1");
}

TEST_F(NpcDialogWinTest, AReleaseOverTheBubbleTakesTheOnlyQuestAnswer)
{
    m_pkWin->OpenQuestDialog(kSage, 904, 0xFFFF, 0);
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.OpenWindow(m_pkWin);
    // Three pixels inside the bubble's corner lies on the bubble but left of the answer, which
    // starts at 10 in the body. The answer is thus taken without being hit itself.
    kUi.SetPointer(Text()->GetX() + 3, Text()->GetY() + 3);
    kUi.Released(UI_BUTTON_LEFT).SetCount(1);
    bool bHovered = false;
    Text()->ProcessMouse(bHovered);
    // The release is taken back before the events are processed, so it cannot count a second time.
    kUi.Released(UI_BUTTON_LEFT).SetCount(0);
    kUi.ProcessEvents();
    std::vector<std::string> kActions;
    // Keeps just the actions: the kFinished that follows an answer is not of interest here, but a
    // doubled answer would show.
    for (const RaisedEvent& kEvent : m_kOwner.m_kEvents)
        if (kEvent.iKind == NpcDialogEvent::kAction)
            kActions.push_back(kEvent.kText);
    EXPECT_EQ(kActions, (std::vector<std::string>{"quest_ack 1"}));
}

TEST_F(NpcDialogWinTest, ARequiredRewardMustBeChosenBeforeTheAnswerGoesOut)
{
    m_pkWin->OpenQuestDialog(65, 902, kRewardQuest, 0);
    RewardWin* pkReward = Text()->GetRewardWin();
    ASSERT_TRUE(pkReward->IsVisible());
    EXPECT_TRUE(Text()->IsRewardChoiceRequired());
    EXPECT_EQ(pkReward->GetY(), Text()->GetBody()->GetHeight() + 10);
    DialogAnswerButton* pkDone = Text()->GetBody()->GetAnswer(0);
    // Without a choice the click yields the message and nothing more. As kFinished is missing too,
    // the dialog stays open for the player to choose.
    Click(pkDone);
    ASSERT_EQ(m_kOwner.m_kEvents.size(), 1u);
    EXPECT_EQ(m_kOwner.m_kEvents[0].iKind, NpcDialogEvent::kShowText);
    EXPECT_EQ(m_kOwner.m_kEvents[0].kText, "Choose a reward first.");

    // The first selectable reward (list entry 2) picked: the answer carries it.
    m_kOwner.m_kEvents.clear();
    // The pick counts among the selectable rewards, the stored index among all rewards of the
    // list: pick 0 is entry 2 here. The answer carries the 2, so the receiver needs the full list
    // to read it.
    pkReward->OnEvent5(RewardWin::kPickCommand, 0);
    ASSERT_EQ(pkReward->GetSelectedRewardIndex(), 2);
    Click(pkDone);
    ASSERT_EQ(m_kOwner.m_kEvents.size(), 2u);
    EXPECT_EQ(m_kOwner.m_kEvents[0].kText, "quest_ack 2");
    EXPECT_EQ(m_kOwner.m_kEvents[0].iReward, 2);
}

TEST_F(NpcDialogWinTest, WalkingAwayClosesTheDialogAndEndsTheService)
{
    OpenMenu(kSage);
    // The distance is taken from where the character stood when the dialog opened; the test gives
    // no position for the NPC.
    m_kOwner.m_afPos[0] += 120.0f;
    m_kOwner.m_afPos[1] += 120.0f;  // 169.7 units away: it stays
    m_pkWin->Update(0.0f);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(m_pkWin));
    EXPECT_TRUE(m_kOwner.m_kSent.empty());
    // Now the offsets are 120 and 121, which is about 170.4 units away. The limit lies between
    // this and the 169.7 before.
    m_kOwner.m_afPos[1] += 1.0f;
    m_pkWin->Update(0.0f);
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(m_pkWin));
    EXPECT_FALSE(m_pkWin->IsOpenFlag());
    ASSERT_EQ(m_kOwner.m_kSent.size(), 1u);
    EXPECT_TRUE(IsRequest(m_kOwner.m_kSent[0], 8, 11));
}

TEST_F(NpcDialogWinTest, ADelayedQuestDialogClosesWhenItsTimeHasCome)
{
    m_pkWin->OpenQuestDialog(kSage, 901, 0xFFFF, 0);
    UiWindowManager::Get().OpenWindow(m_pkWin);
    EXPECT_TRUE(m_pkWin->HasDelay());
    EXPECT_FLOAT_EQ(m_pkWin->GetDelayCloseTime(), 105.0f);
    // At exactly the closing time the dialog is still open; the time must have passed, as at
    // 105.5.
    SetTestWindowClock(105.0f, 0.0f);
    m_pkWin->Update(0.0f);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(m_pkWin));
    SetTestWindowClock(105.5f, 0.0f);
    m_pkWin->Update(0.0f);
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(m_pkWin));
    ASSERT_EQ(m_kOwner.m_kSent.size(), 1u);
    EXPECT_TRUE(IsRequest(m_kOwner.m_kSent[0], 8, 11));
    // A menu clears the delay.
    m_pkWin->OpenQuestDialog(kSage, 901, 0xFFFF, 0);
    OpenMenu(kSage);
    EXPECT_FALSE(m_pkWin->HasDelay());
}

TEST_F(NpcDialogWinTest, TheQuestDialogWithoutNpcHidesTheFaceAndPointsAtTheOwnCharacter)
{
    m_pkWin->OpenQuestDialogNoNpc(904, 0xFFFF, 0);
    EXPECT_TRUE(m_pkWin->IsOpenFlag());
    EXPECT_FALSE(m_pkWin->GetFace()->IsVisible());
    EXPECT_EQ(Text()->m_uiMode, 0u);
    // Without an NPC the right edge stands at 440/1024 of the screen's width instead of 650/1024.
    EXPECT_EQ(Text()->GetX() + Text()->GetWidth(), static_cast<int32_t>(UiWindowManager::Get().GetScreenWidth() * 440 / 1024));
}

TEST_F(NpcDialogWinTest, TheRegistryMakesTheDialogWithAndWithoutOwner)
{
    // The dialog has to be registered before it can be created by its name.
    RegisterNpcDialogWindows();
    PgWin* pkWithout = CreateRegisteredGameWindow("NPCDialogWin", nullptr, 0);
    ASSERT_NE(pkWithout, nullptr);
    EXPECT_EQ(static_cast<NPCDialogWin*>(pkWithout)->GetGame(), nullptr);
    // Without owner the dialog sends on the zone session.
    std::vector<WindowRequest> kSent;
    // The sender refers to the local kSent, so it has to be removed again before this test
    // returns.
    SetNpcDialogSender([&](const WindowRequest& kRequest) { kSent.push_back(kRequest); });
    static_cast<NPCDialogWin*>(pkWithout)->Close();
    SetNpcDialogSender(nullptr);
    ASSERT_EQ(kSent.size(), 1u);
    EXPECT_TRUE(IsRequest(kSent[0], 8, 11));
}

// Married or not: with wedding state 1 the wedding NPC offers the marriage first (8/83); the
// divorce popup's "stay" entry (1003) asks again and its yes sends 8/91.
TEST_F(NpcDialogWinTest, TheWeddingNpcOffersMarriageAndTheStayChoiceSendsItsAnswerOnYes)
{
    m_kOwner.m_iWedding = 1;
    OpenMenu(kDreian);
    // State 1 puts the marriage button first and state 2 the divorce button, each before the close
    // button.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"MarryRequest", "close"}));
    Click(Text()->GetMenuButton(0));
    ASSERT_EQ(m_kOwner.m_kSent.size(), 1u);
    EXPECT_TRUE(IsRequest(m_kOwner.m_kSent[0], 8, 83));

    m_kOwner.m_kSent.clear();
    m_kOwner.m_iWedding = 2;
    OpenMenu(kDreian);
    PopupChoice kChoice{NPCDialogTextWin::kMarryEntry, 0, 0};
    // This choice goes to the dialog itself, while the divorce test hands its own to the text
    // window; either way leads to the question.
    m_pkWin->OnEvent(NpcDialogEvent::kPopupChoice, reinterpret_cast<uintptr_t>(&kChoice), nullptr);
    // The mode remembers which question was asked, because the yes alone does not say: mode 1
    // sends 8/91, mode 2 sends 8/92.
    EXPECT_EQ(m_pkWin->GetWeddingMode(), 1);
    uint32_t uiYes = 0;
    m_pkWin->OnEvent(NpcDialogEvent::kMessageBoxAnswer, reinterpret_cast<uintptr_t>(&uiYes), nullptr);
    ASSERT_EQ(m_kOwner.m_kSent.size(), 1u);
    EXPECT_TRUE(IsRequest(m_kOwner.m_kSent[0], 8, 91));
}

// The quest states' texts in the NPC's quest list.
TEST_F(NpcDialogWinTest, QuestStatesNameTheirTexts)
{
    // States 4 and 6 share a text, and a state without a text of its own gives "." rather than an
    // empty string.
    const std::pair<int, const char*> akStates[] = {{4, "under way"}, {6, "under way"}, {5, "new"}, {8, "ready"},
                                                    {7, "."},         {0, "."}};
    for (const auto& [iState, pcText] : akStates)
        EXPECT_EQ(GetQuestStateText(iState), pcText) << iState;
}

// Where the bubble stands: its right edge at X, centred on a height; quest dialogs take other
// proportions on screens up to 800 x 600, the menu keeps its own.
TEST_F(NpcDialogWinTest, TheBubbleStandsByTheScreensProportions)
{
    UiWindowManager& rkUi = UiWindowManager::Get();
    // The window manager is shared by the tests, so its size is kept and put back at the end. The
    // checks in the loop are EXPECTs, which do not leave the function, so the last line is reached
    // even after a failure.
    const int32_t iOldWidth = static_cast<int32_t>(rkUi.GetScreenWidth());
    const int32_t iOldHeight = static_cast<int32_t>(rkUi.GetScreenHeight());
    struct Case
    {
        int32_t iWidth, iHeight;
        bool bQuest;
        int32_t iRight, iCentre;
    };
    // Worked out: 1280 x 650 / 1024 is 812 and 600 x 570 / 768 is 445, both rounded down. The 800
    // x 600 quest page departs from this with 650 and 488, while 1280 x 600 does not, as it is
    // wider than 800.
    const Case akCases[] = {
        {1024, 768, true, 650, 570},  {800, 600, true, 650, 488}, {1280, 600, true, 812, 445},
        {800, 600, false, 507, 445},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(std::to_string(k.iWidth) + "x" + std::to_string(k.iHeight) + (k.bQuest ? " quest" : " menu"));
        // The size is set before the dialog is opened, because the opening works out where the
        // bubble stands.
        rkUi.ApplyDisplaySize(k.iWidth, k.iHeight, k.iHeight);
        if (k.bQuest)
            m_pkWin->OpenQuestDialog(kSage, 904, 1, 0);
        else
            OpenMenu(kSage);
        EXPECT_EQ(Text()->GetX() + Text()->GetWidth(), k.iRight);
        EXPECT_EQ(Text()->GetY(), k.iCentre - Text()->GetHeight() / 2);
    }
    rkUi.ApplyDisplaySize(iOldWidth, iOldHeight, iOldHeight);
}

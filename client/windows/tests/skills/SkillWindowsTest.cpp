// The skill book: family names and merging, level stepping on a row, pages, the passive and
// production tabs, drags only of the ids the quick slots may take, the empowerment window's point
// and reset-item accounting and its request, and the production skill choice (18/34) and reset
// (18/36) windows with their question boxes.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/tooltips/SkillToolTipWin.h"
#include "client/windows/sample/SampleSkillScenes.h"
#include "client/windows/sample/items/SampleTooltipScenes.h"
#include "client/windows/skills/ProductSkillWins.h"
#include "client/windows/skills/SkillBook.h"
#include "client/windows/skills/SkillPowerWin.h"
#include "client/windows/skills/SkillSlotButton.h"
#include "client/windows/skills/SkillWin.h"
#include "client/windows/skills/SkillWindowOwner.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/core/property/NiMaterialProperty.h"

#include <array>
#include <string>
#include <vector>

namespace skillwindowstest
{
// The sender is installed as a free function that has no fixture at hand, so the requests are kept
// in a function-local static. It lasts for the whole process, which is why SetUp empties it.
std::vector<WindowRequest>& Sent()
{
    static std::vector<WindowRequest> s_kSent;
    return s_kSent;
}
void Record(const WindowRequest& kRequest)
{
    Sent().push_back(kRequest);
}

// Records what the skill windows ask of the game: empowerment records, the number of skill-point
// requests and the messages to show. Tests pass it as both the event sink and the owner.
class RecordingSkillOwner : public PgEventSink, public SkillWindowOwner
{
public:
    void RequestSkillEmpowerment(const SkillEmpowerRecord& kRecord) override { m_kRecords.push_back(kRecord); }
    void SendDept18Cmd10() override { ++m_iPointRequests; }
    // Event 24 carries a pointer to a text. The text is copied into a string, so the record does
    // not depend on how long the sender keeps its buffer.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == 24 && uiData != 0)
            m_kShown.push_back(reinterpret_cast<const char*>(uiData));
    }
    std::vector<SkillEmpowerRecord> m_kRecords;
    std::vector<std::string> m_kShown;
    int m_iPointRequests = 0;
};

// Hears the events broadcast from the event tree's root.
class EventEar : public PgEventNode
{
public:
    // The event's data is the address of a 16-bit skill id, not the id itself, so it is read and
    // copied during the call.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == SkillWin::kProductionEvent && uiData != 0)
            m_kHeard.push_back(*reinterpret_cast<const uint16_t*>(uiData));
    }
    std::vector<uint16_t> m_kHeard;
};

// An active skill row as the sample data set lays it out: id, index name, display name at 34,
// the four empowerment limits at 403.
TableRowBuilder ActiveRow(uint16_t usId, const std::string& kIndex, const std::string& kDisplay,
                          const std::array<int8_t, 4>& acLimits = {5, 5, 5, 5})
{
    // Builds the row by byte offsets: 2 + 32 + 161 + 12 = 207 bytes, zeros up to 403, four limits
    // of 4 bytes up to 419, then 68 zeros for 487 in all. A change to one field must be made up in
    // the padding, or the limits leave offset 403.
    TableRowBuilder kRow;
    kRow.PutU16(usId).PutText(kIndex, 32).PutText(kDisplay, 161).PutZeros(12);
    kRow.PutZeros(403 - 207);
    // The cast through uint8_t stops sign extension: a limit of -1 would be stored as 255, not as
    // 0xFFFFFFFF.
    for (int8_t cLimit : acLimits)
        kRow.PutU32(static_cast<uint8_t>(cLimit));
    kRow.PutZeros(475 - 419 + 12);
    return kRow;
}

// Gives each test freshly written scenes and tables, no learned skills, an empty inventory, zero
// points and an empty request list. The windows are driven by direct commands, and
// Ui().ProcessEvents() delivers what they post.
class SkillWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Confirming a production choice or reset opens a question box, and that box needs its own
        // scene on disk.
        ASSERT_TRUE(windowtest::WriteQuestionBoxScene());
        ASSERT_TRUE(WriteSampleSkillScenes(m_kDir));
        m_kData = os::WithTrailingSeparator(m_kDir) + "data/";
        // Every load stores its digest; the store keeps one run's worth.
        DataFileChecksums::GetInstance().Reset();
        ASSERT_TRUE(WriteSampleDataSet(m_kData));
        // An empty name selects the sample table. This needs m_kData to be set and the data set to
        // be written, so it cannot move further up.
        LoadActiveTable("");
        ASSERT_TRUE(ActiveSkillViewTable::Load((m_kData + ActiveSkillViewTable::kFileName).c_str()));
        ASSERT_TRUE(PassiveSkillTable::Load((m_kData + PassiveSkillTable::kFileName).c_str()));
        ASSERT_TRUE(PassiveSkillViewTable::Load((m_kData + PassiveSkillViewTable::kFileName).c_str()));
        ASSERT_TRUE(ProduceViewTable::Load((m_kData + ProduceViewTable::kFileName).c_str()));
        ASSERT_TRUE(TextData::Load((m_kData + "TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load((m_kData + "TextData2.qzt").c_str()));
        // Skills, requests, inventory and points are global state. They are reset here as well as
        // in TearDown so that a test does not depend on what ran before it.
        ClearLearnedSkills();
        ClearEmpowermentRequests();
        LearnedSkillList::Get().ClearPassiveSkills();
        Inventory::Reset();
        SetSkillPoints(0);
        Sent().clear();
        SetSkillWindowSender(&Record);
    }
    void TearDown() override
    {
        // Takes the recorder out before the windows are released, so nothing from the teardown
        // ends up in the list.
        SetSkillWindowSender(nullptr);
        ClearLearnedSkills();
        LearnedSkillList::Get().ClearPassiveSkills();
        for (auto pfnRelease : {&ActiveSkillTable::Release, &ActiveSkillViewTable::Release, &PassiveSkillTable::Release,
                                &PassiveSkillViewTable::Release, &ProduceViewTable::Release, &TextData::Release,
                                &TextData2::Release})
            pfnRelease();
        Ui().Release();
        WindowTest::TearDown();
    }
    // The sample active table, or one of the given rows.
    void LoadActiveTable(const std::string& kName, const std::vector<TableRowBuilder>& kRows = {})
    {
        // With a name given, the rows are written to a file of that name beside the sample tables
        // and loaded in place of the sample table from SetUp. The sample file itself stays
        // untouched.
        std::string kPath = m_kData + ActiveSkillTable::kFileName;
        if (!kName.empty())
        {
            DataTableWriter kWriter(ActiveSkillTable::kLayoutId);
            for (const TableRowBuilder& kRow : kRows)
                ASSERT_TRUE(kWriter.AddRow(kRow));
            kPath = m_kData + kName;
            ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        }
        ASSERT_TRUE(ActiveSkillTable::Load(kPath.c_str())) << kPath;
    }
    // Learns skills without any bought empowerment. A failed ASSERT leaves only this helper, not
    // the calling test, though the test is still marked as failed.
    void Learn(std::initializer_list<uint16_t> kIds)
    {
        for (uint16_t usId : kIds)
            ASSERT_TRUE(AddLearnedSkill(usId, {}, 0));
    }
    // Returns a value, so it can only use EXPECT; callers repeat the null check with ASSERT before
    // they use the window.
    SkillWin* MakeSkillWin()
    {
        SkillWin* pkWin = CreateSkillWin(&m_kGame, &m_kGame);
        EXPECT_NE(pkWin, nullptr);
        return pkWin;
    }
    // A missing control reads as "(none)" and a control without text as "". A comparison with ""
    // therefore fails when the control itself is absent.
    static std::string Text(const PgWinText* pkText)
    {
        const char* pcText = pkText != nullptr ? pkText->GetText() : "(none)";
        return pcText != nullptr ? pcText : "";
    }
    // Answers the open question box.
    static void Answer(MessageWin* pkBox, uint32_t uiAnswer)
    {
        // Hands the result straight to the box instead of clicking a button. A null box means that
        // no question was asked, and the check stops before the call.
        ASSERT_NE(pkBox, nullptr);
        pkBox->TakeResult(uiAnswer);
    }

    std::string m_kData;
    RecordingSkillOwner m_kGame;
};

TEST(SkillBookNamesTest, AFamilyIsTheDisplayNameWithoutItsLevelAndTheLevelItsTwoDigits)
{
    // The cases cover round and square brackets, a level of two real digits, a second character
    // that is no digit ("7x" gives 7), a name that is only a level, and a name without one, which
    // keeps its whole text and gets level 0.
    const struct
    {
        const char* pcName;
        const char* pcFamily;
        uint8_t ucLevel;
    } kCases[] = {
        {"Cleave(03)", "Cleave", 3}, {"Cleave(12)", "Cleave", 12}, {"Fire Bolt[01]", "Fire Bolt", 1},
        {"Odd(7x)", "Odd", 7},       {"(01)", "", 1},             {"Abc", "Abc", 0},
    };
    for (const auto& kCase : kCases)
    {
        const SkillFamilyName kSplit = SplitSkillFamilyName(kCase.pcName);
        EXPECT_EQ(kSplit.kFamily, kCase.pcFamily) << kCase.pcName;
        EXPECT_EQ(kSplit.ucLevel, kCase.ucLevel) << kCase.pcName;
    }
    // Levels wrap: the next of the highest is 1, the previous of 1 the highest.
    EXPECT_EQ(NextSkillLevel(3, 3), 1);
    // The second argument is the highest level, so a step inside the range moves by one: 1 of 3
    // goes to 2, and 2 of 3 goes back to 1.
    EXPECT_EQ(NextSkillLevel(1, 3), 2);
    EXPECT_EQ(PrevSkillLevel(1, 3), 3);
    EXPECT_EQ(PrevSkillLevel(2, 3), 1);
    // Kinds 0 and 2 to 5 pass unchanged. Any other tried value, negative or too large, falls back
    // to 1, and 1 itself maps to 1.
    for (int32_t iKind : {0, 2, 3, 4, 5})
        EXPECT_EQ(NormalizeProduceKind(iKind), iKind);
    for (int32_t iKind : {1, -1, 6, 100})
        EXPECT_EQ(NormalizeProduceKind(iKind), 1);
}

TEST_F(SkillWindowsTest, TheLevelsOfAFamilyMergeIntoOneRowOfTheHighestLevel)
{
    // Cleave's three levels are learned with Mend in between, so the merge must also join members
    // of a family that were not learned one after another.
    Learn({101, 110, 100, 102});
    const std::vector<SkillListEntry> kList = BuildSkillList(SKILL_BOOK_ACTIVE);
    ASSERT_EQ(kList.size(), 2u);
    EXPECT_EQ(kList[0].kName, "Cleave");
    EXPECT_EQ(kList[0].ucLevel, 3);
    EXPECT_EQ(kList[0].usSkillId, 102);
    EXPECT_EQ(kList[1].kName, "Mend");
    EXPECT_EQ(kList[1].usSkillId, 110);

    SkillWin* pkWin = MakeSkillWin();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    EXPECT_EQ(Text(pkWin->GetRow(0).pkName), "Cleave");
    // The text is the chosen level over the highest one, each with two digits. A refreshed row
    // starts at its highest level, so both numbers are 3 here.
    EXPECT_EQ(Text(pkWin->GetRow(0).pkLevel), "03/03");
    EXPECT_EQ(pkWin->GetRow(0).pkSkill->GetSkillId(), 102);
    EXPECT_EQ(Text(pkWin->GetRow(1).pkLevel), "01/01");
    // A family with a single level still shows its level button; only a row without a skill hides
    // it.
    EXPECT_TRUE(pkWin->GetRow(1).pkNext->IsVisible());
    EXPECT_EQ(Text(pkWin->GetRow(2).pkName), "");
    // 0xFFFF is the icon's id for no skill, so an empty row cannot be taken for a real id.
    EXPECT_EQ(pkWin->GetRow(2).pkSkill->GetSkillId(), 0xFFFF);
    EXPECT_FALSE(pkWin->GetRow(2).pkNext->IsVisible());
}

TEST_F(SkillWindowsTest, TheLevelButtonsStepThroughTheLearnedLevelsOnly)
{
    // Levels 1 and 3 of the cleave learned, level 2 not.
    Learn({100, 102});
    SkillWin* pkWin = MakeSkillWin();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    const SkillWin::Row& kRow = pkWin->GetRow(0);
    EXPECT_EQ(Text(kRow.pkLevel), "03/03");
    // The second argument is the row on the current page. From level 3 the next level wraps to 1,
    // which is learned as skill 100. The second number stays at 3, since the family's highest
    // level does not change.
    pkWin->OnEvent5(SkillWin::CMD_NEXT_LEVEL, 0);
    EXPECT_EQ(Text(kRow.pkLevel), "01/03");
    EXPECT_EQ(kRow.pkSkill->GetSkillId(), 100) << "the icon stands for the chosen level";
    pkWin->OnEvent5(SkillWin::CMD_NEXT_LEVEL, 0);
    EXPECT_EQ(Text(kRow.pkLevel), "01/03") << "level 2 is not learned: the row stays";
    EXPECT_EQ(kRow.pkSkill->GetSkillId(), 100);
    // Going back from level 1 wraps to 3. Had the refused step moved the row to level 2 unseen,
    // this step would lead to 1 instead.
    pkWin->OnEvent5(SkillWin::CMD_PREV_LEVEL, 0);
    EXPECT_EQ(Text(kRow.pkLevel), "03/03");
    EXPECT_EQ(kRow.pkSkill->GetSkillId(), 102);
    // An empty row and a row number past the rows do nothing.
    pkWin->OnEvent5(SkillWin::CMD_NEXT_LEVEL, 5);
    pkWin->OnEvent5(SkillWin::CMD_NEXT_LEVEL, 99);
    EXPECT_EQ(Text(pkWin->GetRow(5).pkLevel), "");
}

TEST_F(SkillWindowsTest, NineFamiliesMakeTwoPagesAndThePageButtonsStopAtTheEnds)
{
    // Nine different family names, so nothing merges and there are nine entries. A page holds
    // eight rows: Family7 is the last on page 0 and Family8 stands alone on page 1.
    std::vector<TableRowBuilder> kRows;
    for (uint16_t i = 0; i < 9; ++i)
        kRows.push_back(ActiveRow(static_cast<uint16_t>(300 + i), "Skill" + std::to_string(i),
                                  "Family" + std::to_string(i) + "(01)"));
    LoadActiveTable("NineFamilies.qzt", kRows);
    for (uint16_t i = 0; i < 9; ++i)
        Learn({static_cast<uint16_t>(300 + i)});
    SkillWin* pkWin = MakeSkillWin();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    EXPECT_EQ(Text(pkWin->GetRow(7).pkName), "Family7");
    // On the first page the previous-page command leaves the page at 0 and does not wrap, unlike
    // the level buttons.
    pkWin->OnEvent5(SkillWin::CMD_PREV_PAGE, 0);
    EXPECT_EQ(pkWin->GetPage(), 0u);
    pkWin->OnEvent5(SkillWin::CMD_NEXT_PAGE, 0);
    EXPECT_EQ(pkWin->GetPage(), 1u);
    EXPECT_EQ(Text(pkWin->GetRow(0).pkName), "Family8");
    EXPECT_EQ(Text(pkWin->GetRow(1).pkName), "");
    pkWin->OnEvent5(SkillWin::CMD_NEXT_PAGE, 0);
    EXPECT_EQ(pkWin->GetPage(), 1u) << "no third page";
    // A tab returns to page 0.
    pkWin->OnEvent5(SkillWin::CMD_ACTIVE_TAB, 0);
    EXPECT_EQ(pkWin->GetPage(), 0u);
}

TEST_F(SkillWindowsTest, PassiveSkillsShowTheirLevelWithoutLevelButtonsAndAMissingRowEmptiesThePage)
{
    SkillWin* pkWin = MakeSkillWin();
    ASSERT_NE(pkWin, nullptr);
    // The passive skill is learned after the window was made. The tab command reads the learned
    // list again, so no separate Refresh is needed.
    ASSERT_TRUE(LearnedSkillList::Get().AddPassiveSkill(200));
    pkWin->OnEvent5(SkillWin::CMD_PASSIVE_TAB, 0);
    EXPECT_EQ(pkWin->GetMode(), SKILL_BOOK_PASSIVE);
    EXPECT_EQ(Text(pkWin->GetRow(0).pkName), "Toughness");
    // A passive level is shown alone, without the highest level and the slash that an active row
    // has.
    EXPECT_EQ(Text(pkWin->GetRow(0).pkLevel), "01");
    EXPECT_FALSE(pkWin->GetRow(0).pkNext->IsVisible());
    EXPECT_FALSE(pkWin->GetRow(0).pkEmpower->IsVisible()) << "no empowerment on the passive tab";
    // A passive button posts nothing: no drag, no second click.
    pkWin->GetRow(0).pkSkill->OnClick();
    pkWin->GetRow(0).pkSkill->OnRightClick();
    Ui().ProcessEvents();
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    // A learned passive without a row empties the whole page.
    ASSERT_TRUE(LearnedSkillList::Get().AddPassiveSkill(201));
    pkWin->Refresh();
    EXPECT_EQ(Text(pkWin->GetRow(0).pkName), "");
    EXPECT_EQ(pkWin->GetRow(0).pkSkill->GetSkillId(), 0xFFFF);
}

TEST_F(SkillWindowsTest, HoveringASkillIconShowsTheGamesSkillTooltipForThatSkill)
{
    Learn({100, 102});
    ASSERT_TRUE(LearnedSkillList::Get().AddPassiveSkill(200));
    SkillWin* pkWin = MakeSkillWin();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    // Row 0 stands for the highest learned level, 102. The pointer stays usable through the test
    // because refreshing changes the button's skill, not the button.
    SkillSlotButton* pkIcon = pkWin->GetRow(0).pkSkill;
    ASSERT_EQ(pkIcon->GetSkillId(), 102);
    // Before the game has made its skill tooltip a hover shows nothing and breaks nothing.
    ASSERT_EQ(GetSkillToolTipWin(), nullptr);
    pkIcon->ShowTooltip();
    EXPECT_EQ(pkIcon->GetTooltipWindow(), nullptr);

    ASSERT_TRUE(WriteSampleTooltipScenes(m_kDir));
    // The tooltip is made through its own function and then found by the icons without being
    // handed to them. Its scenes must be written first.
    SkillToolTipWin* pkTip = CreateSkillToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    const auto FirstLine = [pkTip] { return Text(pkTip->GetLine(0)); };
    pkIcon->ShowTooltip();
    EXPECT_EQ(pkIcon->GetTooltipWindow(), pkTip);
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_NE(FirstLine().find("Cleave"), std::string::npos) << FirstLine();
    EXPECT_GT(pkTip->GetComposedLines().GetCursor(), 1u);

    // The passive tab's icon shows the passive skill's lines.
    pkTip->SetVisible(false);
    pkWin->OnEvent5(SkillWin::CMD_PASSIVE_TAB, 0);
    pkWin->GetRow(0).pkSkill->ShowTooltip();
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_EQ(FirstLine().rfind("Toughness", 0), 0u) << FirstLine();
    // An empty row shows nothing.
    pkTip->SetVisible(false);
    pkWin->GetRow(1).pkSkill->ShowTooltip();
    EXPECT_FALSE(pkTip->IsVisible());
    Ui().DestroyWindow(pkTip);
}

TEST_F(SkillWindowsTest, OnlyActiveSkillsAndProductionBaseSkillsAreDragged)
{
    // One skill of each sort: 100 is active, 20100 is a production skill outside the base range,
    // and 29100 is a base skill.
    Learn({100, 20100, 29100});
    SkillWin* pkWin = MakeSkillWin();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    // The icon's click asks the window to drag the row.
    pkWin->GetRow(0).pkSkill->OnClick();
    Ui().ProcessEvents();
    ASSERT_EQ(Ui().GetDrag(), &pkWin->GetDrag());
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(Ui().GetDrag());
    ASSERT_NE(pkIcon, nullptr);
    EXPECT_EQ(pkIcon->m_iKind, DRAG_SLOT_SKILL_WIN);
    // The drag's three values are the row, the kind of content and the skill id. Drop targets
    // elsewhere in these tests read the second and third.
    EXPECT_EQ(pkIcon->m_auiValues[0], 0u) << "the row";
    EXPECT_EQ(pkIcon->m_auiValues[1], kDragContentSkill);
    EXPECT_EQ(pkIcon->m_auiValues[2], 100u);
    // The drag is dropped here so that the later check for no drag really tests the refused
    // command.
    Ui().SetDrag(nullptr);

    pkWin->OnEvent5(SkillWin::CMD_PRODUCTION_TAB, 0);
    // The base skill first, then the others; no level text.
    EXPECT_EQ(pkWin->GetRow(0).pkSkill->GetSkillId(), 29100);
    EXPECT_EQ(pkWin->GetRow(1).pkSkill->GetSkillId(), 20100);
    EXPECT_EQ(Text(pkWin->GetRow(0).pkLevel), "");
    pkWin->OnEvent5(SkillWin::CMD_DRAG, 1);
    EXPECT_EQ(Ui().GetDrag(), nullptr) << "a production skill outside 29100-29199 stays";
    pkWin->OnEvent5(SkillWin::CMD_DRAG, 0);
    ASSERT_NE(DragSlotRecord::IconOf(Ui().GetDrag()), nullptr);
    EXPECT_EQ(DragSlotRecord::IconOf(Ui().GetDrag())->m_auiValues[2], 29100u);
    Ui().SetDrag(nullptr);
    pkWin->OnEvent5(SkillWin::CMD_DRAG, 4);
    EXPECT_EQ(Ui().GetDrag(), nullptr) << "an empty row";
}

TEST_F(SkillWindowsTest, TheProductionTabOffersTheChoiceAndABaseSkillsRightClickOpensProduction)
{
    Learn({20100, 29100});
    SkillWin* pkWin = MakeSkillWin();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetProductSelectWin(), nullptr);
    ASSERT_NE(pkWin->GetProductInitWin(), nullptr);
    // Listens for the broadcast that opens production. It is held by a reference-counted pointer,
    // as event nodes are.
    NiRefPtr<EventEar> spEar = new EventEar();
    pkWin->OnEvent5(SkillWin::CMD_PRODUCTION_TAB, 0);
    EXPECT_TRUE(pkWin->GetProductSelectWin()->IsVisible()) << "one base skill held: the choice opens";
    EXPECT_FALSE(pkWin->GetPointText(0)->IsVisible());
    // Row 1 holds skill 20100, which lies outside the base range, so the second-click command is
    // ignored.
    pkWin->OnEvent5(SkillWin::CMD_SECOND, 1);
    EXPECT_TRUE(spEar->m_kHeard.empty()) << "the gathering skill opens no production";
    pkWin->OnEvent5(SkillWin::CMD_SECOND, 0);
    ASSERT_EQ(spEar->m_kHeard.size(), 1u);
    EXPECT_EQ(spEar->m_kHeard[0], 29100);
    // On the active tab the same command does nothing.
    pkWin->OnEvent5(SkillWin::CMD_ACTIVE_TAB, 0);
    // The same row number on the active tab must broadcast nothing, so the count stays at 1.
    pkWin->OnEvent5(SkillWin::CMD_SECOND, 0);
    EXPECT_EQ(spEar->m_kHeard.size(), 1u);
    FinishEventTree();
}

TEST_F(SkillWindowsTest, ThePointTextsShowPointsOrWhatTheEmpowermentWindowHasLeft)
{
    Learn({100});
    SetSkillPoints(4);
    SkillWin* pkWin = MakeSkillWin();
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEmpowerResult(1);  // before the empowerment window exists: nothing happens
    pkWin->Refresh();
    // The point texts are written in Update, not in Refresh. The numbers are padded to two
    // characters, hence the leading blank.
    pkWin->Update(0.0f);
    EXPECT_EQ(Text(pkWin->GetPointText(0)), " 4");
    EXPECT_EQ(Text(pkWin->GetPointText(1)), " 0");
    // The first use of this command creates the empowerment window and loads the skill of row 0
    // into it. The load itself waits in the queue until ProcessEvents.
    pkWin->OnEvent5(SkillWin::CMD_EMPOWER, 0);
    SkillPowerWin* pkPower = pkWin->GetSkillPowerWin();
    ASSERT_NE(pkPower, nullptr);
    EXPECT_TRUE(pkPower->IsVisible());
    Ui().ProcessEvents();  // the slot's load command
    ASSERT_TRUE(pkPower->IsSlotShown());
    EXPECT_TRUE(pkPower->GetStat(0)->Raise());
    // The order matters: the empowerment window first publishes its remaining points, 4 - 1 = 3,
    // and then the skill window writes them. The other way round the text would still show 4.
    pkPower->Update(0.0f);
    pkWin->Update(0.0f);
    EXPECT_EQ(Text(pkWin->GetPointText(0)), " 3") << "the empowerment window's points left";
    // Closing the skill window closes the empowerment window.
    Ui().OpenWindow(pkWin);
    Ui().CloseWindow(pkWin);
    EXPECT_FALSE(pkPower->IsVisible());
    // Commands 17: the skill-point request through the owner.
    pkWin->OnEvent5(SkillWin::CMD_SKILL_POINTS_REQUEST, 0);
    EXPECT_EQ(m_kGame.m_iPointRequests, 1);
}

// The empowerment column follows the tab: leaving the active tab hides the empower buttons and the
// header and closes an open empowerment window; command 16 opens the empowerment window, on the
// production tab the production choice instead; command 12 shows the point texts and hides the column.
TEST_F(SkillWindowsTest, TheEmpowermentColumnAndWindowFollowTheTab)
{
    // One active skill for the empowerment side and one base skill for the production side; with a
    // single base skill the production tab opens the choice by itself.
    Learn({100, 29100});
    SkillWin* pkWin = MakeSkillWin();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetHeader(), nullptr);
    pkWin->OnEvent5(SkillWin::CMD_OPEN_POWER, 0);
    SkillPowerWin* pkPower = pkWin->GetSkillPowerWin();
    ASSERT_NE(pkPower, nullptr);
    EXPECT_TRUE(pkPower->IsVisible());

    pkWin->OnEvent5(SkillWin::CMD_PASSIVE_TAB, 0);
    EXPECT_FALSE(pkPower->IsVisible()) << "leaving the active tab closes the empowerment window";
    EXPECT_FALSE(pkWin->GetHeader()->IsVisible());
    pkWin->OnEvent5(SkillWin::CMD_ACTIVE_TAB, 0);
    EXPECT_TRUE(pkWin->GetHeader()->IsVisible());
    // The column belongs to the tab, not to the skills: rows 1 and up are empty here and still
    // show their empower button, whereas their level buttons would be hidden.
    for (uint32_t k = 0; k < SkillWin::kRowCount; ++k)
        EXPECT_TRUE(pkWin->GetRow(k).pkEmpower->IsVisible()) << "row " << k;

    // The window made by the first command is opened again, so the pointer taken earlier remains
    // valid.
    pkWin->OnEvent5(SkillWin::CMD_OPEN_POWER, 0);
    EXPECT_TRUE(pkPower->IsVisible());
    pkWin->OnEvent5(SkillWin::CMD_SHOW_POINTS, 0);
    EXPECT_FALSE(pkPower->IsVisible());
    EXPECT_FALSE(pkWin->GetHeader()->IsVisible());
    EXPECT_FALSE(pkWin->GetRow(0).pkEmpower->IsVisible());
    EXPECT_TRUE(pkWin->GetPointText(0)->IsVisible());

    pkWin->OnEvent5(SkillWin::CMD_PRODUCTION_TAB, 0);
    // Entering the production tab has already opened the choice. It is closed first so that its
    // return can only be due to the next command.
    Ui().CloseWindow(pkWin->GetProductSelectWin());
    pkWin->OnEvent5(SkillWin::CMD_OPEN_POWER, 0);
    EXPECT_TRUE(pkWin->GetProductSelectWin()->IsVisible()) << "production: the choice instead";
    EXPECT_FALSE(pkPower->IsVisible());
}

TEST_F(SkillWindowsTest, TheWindowIsNotBuiltWithoutARowTemplate)
{
    // Each pass builds the full set of nodes and removes a single one, so a refusal can be traced
    // to that node.
    for (const char* pcMissing : {"IconLevelPro", "PreLevelNor", "WinTitle"})
    {
        UiSceneWriter kCut;
        AddSkillWinSceneNodes(kCut);
        ASSERT_TRUE(kCut.Remove(pcMissing));
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/ChrSkill.nif"));
        // Compares the number of live windows before and after. A build that fails halfway must
        // leave no control behind.
        const size_t uiBefore = Ui().GetLiveCount();
        EXPECT_EQ(CreateSkillWin(&m_kGame, &m_kGame), nullptr) << pcMissing;
        EXPECT_EQ(Ui().GetLiveCount(), uiBefore) << pcMissing;
    }
}

// ---- The empowerment window -------------------------------------------------------------------------

TEST(EmpowerStatControlTest, RaisesCostPointsAndLoweringABoughtLevelTakesAResetItem)
{
    // The inputs are the shown level, the stored level, the maximum, the free points and the reset
    // items. Raising costs a point, and no level goes above 5 even with a maximum of 20. Lowering
    // returns a point, but going below the stored level costs an item. With level 1, stored 2 and
    // one point, a raise gives level 2, no points and the item back.
    const struct
    {
        const char* pcCase;
        int32_t iLevel, iStored, iMaximum, iPoints, iItems;
        bool bRaise;
        bool bTaken;
        int32_t iLevelAfter, iPointsAfter, iItemsAfter;
    } kCases[] = {
        {"raise", 0, 0, 5, 2, 0, true, true, 1, 1, 0},
        {"raise at 5", 5, 0, 20, 2, 0, true, false, 5, 2, 0},
        {"raise at the maximum", 2, 0, 2, 2, 0, true, false, 2, 2, 0},
        {"raise without points", 0, 0, 5, 0, 0, true, false, 0, 0, 0},
        {"raise a lowered stat returns its item", 1, 2, 5, 1, 0, true, true, 2, 0, 1},
        {"lower a raise", 3, 2, 5, 0, 0, false, true, 2, 1, 0},
        {"lower a bought level with an item", 2, 2, 5, 0, 1, false, true, 1, 1, 0},
        {"lower a bought level without an item", 2, 2, 5, 0, 0, false, false, 2, 0, 0},
        {"lower at 0", 0, 0, 5, 0, 3, false, false, 0, 0, 3},
    };
    for (const auto& kCase : kCases)
    {
        // The counters are declared before the stat that points at them, so they outlive it. In
        // the window the four stats work on one such pair.
        EmpowerCounters kCounters{kCase.iPoints, kCase.iItems};
        NiRefPtr<EmpowerStatControl> spStat = new EmpowerStatControl();
        EmpowerStatControl& kStat = *spStat;
        kStat.m_pkCounters = &kCounters;
        kStat.m_iLevel = kCase.iLevel;
        kStat.m_iStored = kCase.iStored;
        kStat.m_iMaximum = kCase.iMaximum;
        EXPECT_EQ(kCase.bRaise ? kStat.Raise() : kStat.Lower(), kCase.bTaken) << kCase.pcCase;
        EXPECT_EQ(kStat.m_iLevel, kCase.iLevelAfter) << kCase.pcCase;
        EXPECT_EQ(kCounters.iPointsLeft, kCase.iPointsAfter) << kCase.pcCase;
        EXPECT_EQ(kCounters.iResetItemsLeft, kCase.iItemsAfter) << kCase.pcCase;
        // The change count is net and signed: 1 for a raise, -1 for a lower, and untouched when
        // the step is refused.
        EXPECT_EQ(kStat.m_iChanges, kCase.bTaken ? (kCase.bRaise ? 1 : -1) : 0) << kCase.pcCase;
    }
}

TEST_F(SkillWindowsTest, ConfirmSendsTheRaisesAndLowersAsNibblesAndNothingWithoutAChange)
{
    // Cleave 1 learned with stat 2 bought twice.
    ASSERT_TRUE(AddLearnedSkill(100, {0, 2, 0, 0}, 0));
    SetSkillPoints(3);
    SkillPowerWin* pkPower = CreateSkillPowerWin(&m_kGame, &m_kGame);
    ASSERT_NE(pkPower, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkPower));
    pkPower->SetSkill(100);
    Ui().ProcessEvents();
    ASSERT_TRUE(pkPower->IsSlotShown());
    EXPECT_EQ(Text(pkPower->GetNameText()), "Cleave(01)");
    EXPECT_EQ(pkPower->GetStat(1)->m_iLevel, 2);
    EXPECT_EQ(pkPower->GetStat(1)->m_iStored, 2);
    EXPECT_EQ(pkPower->GetStat(0)->m_iMaximum, 5);
    // Raising a stat and lowering it again: no change, only the message.
    EXPECT_TRUE(pkPower->GetStat(0)->Raise());
    EXPECT_TRUE(pkPower->GetStat(0)->Lower());
    pkPower->OnEvent5(SkillPowerWin::kConfirmCommand, 0);
    EXPECT_TRUE(m_kGame.m_kRecords.empty());
    ASSERT_EQ(m_kGame.m_kShown.size(), 1u);
    EXPECT_EQ(m_kGame.m_kShown[0], "Nothing was changed.");
    // Stat 1 up twice and stat 4 up once (three points); stat 2 cannot go down without an item.
    EXPECT_TRUE(pkPower->GetStat(0)->Raise());
    EXPECT_TRUE(pkPower->GetStat(0)->Raise());
    EXPECT_TRUE(pkPower->GetStat(3)->Raise());
    EXPECT_FALSE(pkPower->GetStat(3)->Raise()) << "no points left";
    EXPECT_FALSE(pkPower->GetStat(1)->Lower()) << "no reset item";
    // Update passes the edited state on: the points left go to the shared skill view and the
    // levels to the slot. Both checks below need it.
    pkPower->Update(0.0f);
    EXPECT_EQ(GetSkillViewA(), 0u);
    // One byte per stat with stat 1 lowest: 02, 02, 00 and 01 read from the low end. Stat 2 shows
    // its stored level of 2.
    EXPECT_EQ(pkPower->GetSlot()->GetLevels(), 0x01000202u) << "the slot's bars show the edited levels";
    pkPower->OnEvent5(SkillPowerWin::kConfirmCommand, 0);
    ASSERT_EQ(m_kGame.m_kRecords.size(), 1u);
    EXPECT_EQ(m_kGame.m_kRecords[0].usSkillId, 100);
    // One nibble per stat with stat 1 lowest, holding raises and not levels: 2 for stat 1 and 1
    // for stat 4 give 0x1002. Stat 2 adds nothing because its two levels were bought before.
    EXPECT_EQ(m_kGame.m_kRecords[0].usRaises, 0x1002);
    EXPECT_EQ(m_kGame.m_kRecords[0].usLowers, 0);
    // The server's answer: the changes are spent, the slot empties at the next frame.
    pkPower->OnEmpowerResult(1);
    pkPower->Update(0.0f);
    EXPECT_FALSE(pkPower->IsSlotShown());
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(pkPower->GetStat(i)->m_iChanges, 0);
    pkPower->OnEvent5(SkillPowerWin::kConfirmCommand, 0);
    EXPECT_EQ(m_kGame.m_kRecords.size(), 1u) << "nothing to confirm while the slot is hidden";
}

TEST_F(SkillWindowsTest, ARaiseAndALowerGoOutAsTwoNibblesAndCancelEmptiesTheWindow)
{
    // Cleave 1 learned with stat 2 bought twice; one point and one reset item to spend.
    ASSERT_TRUE(AddLearnedSkill(100, {0, 2, 0, 0}, 0));
    SetSkillPoints(1);
    SkillPowerWin* pkPower = CreateSkillPowerWin(&m_kGame, &m_kGame);
    ASSERT_NE(pkPower, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkPower));
    pkPower->SetSkill(100);
    Ui().ProcessEvents();
    ASSERT_TRUE(pkPower->IsSlotShown());
    // The inventory is empty, so the item is written straight into the counters. The stats share
    // them, which makes the change count for the whole window.
    pkPower->GetStat(1)->m_pkCounters->iResetItemsLeft = 1;
    // Stat 2 drops from its stored 2 to 1, which uses the item and returns a point. The points go
    // from 1 to 2, just enough for the two raises of stat 3.
    EXPECT_TRUE(pkPower->GetStat(1)->Lower()) << "the reset item pays for a bought level";
    EXPECT_TRUE(pkPower->GetStat(2)->Raise());
    EXPECT_TRUE(pkPower->GetStat(2)->Raise()) << "the lowered level gave its point back";
    pkPower->Update(0.0f);
    pkPower->OnEvent5(SkillPowerWin::kConfirmCommand, 0);
    ASSERT_EQ(m_kGame.m_kRecords.size(), 1u);
    // Stat 3 is the third nibble, so two raises give 0x0200. Stat 2 is the second nibble, so one
    // lower gives 0x0010. The two directions travel in separate fields, each as a positive count.
    EXPECT_EQ(m_kGame.m_kRecords[0].usRaises, 0x0200);
    EXPECT_EQ(m_kGame.m_kRecords[0].usLowers, 0x0010);

    // Cancel: the points come back, the slot and the name empty, the stats stop taking input.
    pkPower->OnEvent5(SkillPowerWin::kCancelCommand, 0);
    pkPower->Update(0.0f);
    EXPECT_FALSE(pkPower->IsSlotShown());
    EXPECT_EQ(Text(pkPower->GetNameText()), "");
    // The point is back at its starting value, while the item count is taken from the inventory
    // again, so the item placed by hand is gone.
    EXPECT_EQ(GetSkillViewA(), 1u);
    EXPECT_EQ(GetSkillViewB(), 0u) << "the inventory holds no reset item";
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(pkPower->GetStat(i)->IsEnabled()) << i;
    pkPower->OnEvent5(SkillPowerWin::kConfirmCommand, 0);
    EXPECT_EQ(m_kGame.m_kRecords.size(), 1u) << "nothing to confirm after a cancel";

    // After the server's answer the slot stays empty until a skill is loaded again.
    pkPower->OnEmpowerResult(1);
    // The answer's flag would empty the slot at the next Update. Loading must clear it, which is
    // why Update runs before the slot is checked.
    pkPower->SetSkill(100);
    Ui().ProcessEvents();
    pkPower->Update(0.0f);
    EXPECT_TRUE(pkPower->IsSlotShown()) << "loading clears the answer's flag";
    EXPECT_EQ(Text(pkPower->GetNameText()), "Cleave(01)");
    EXPECT_TRUE(pkPower->GetStat(0)->IsEnabled());
    EXPECT_EQ(pkPower->GetStat(1)->m_iLevel, 2) << "the edits start again from the stored levels";
}

// A stat whose maximum is 0 cannot be raised at all: its icon is dimmed when the skill is loaded;
// loading a skill without such a stat, Cancel and Close take the dimming off again.
TEST_F(SkillWindowsTest, IconsOfStatsWithAMaximumOf0AreDimmedUntilCancelCloseOrAnotherSkill)
{
    // Replaces the sample table with two skills. The limits {5, 0, 2, 0} leave stats 2 and 4 of
    // Cleave with a maximum of 0, while Guard has none of that kind.
    LoadActiveTable("Limits.qzt", {ActiveRow(100, "Cleave", "Cleave(01)", {5, 0, 2, 0}),
                                   ActiveRow(101, "Guard", "Guard(01)", {5, 5, 5, 5})});
    // Stat 3 of Cleave bought up to its limit of 2: its maximum is 2, not 0.
    ASSERT_TRUE(AddLearnedSkill(100, {0, 0, 2, 0}, 0));
    ASSERT_TRUE(AddLearnedSkill(101, {0, 0, 0, 0}, 0));
    SkillPowerWin* pkPower = CreateSkillPowerWin(&m_kGame, &m_kGame);
    ASSERT_NE(pkPower, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkPower));
    // Judges the dimming by the red part of the icon's emissive colour, below 0.5. An icon without
    // a tint material counts as not dimmed.
    const auto Dimmed = [&](uint32_t uiStat) {
        const NiMaterialProperty* pkTint = pkPower->GetStat(uiStat)->m_pkIcon->GetTintMaterial();
        return pkTint != nullptr && pkTint->GetEmittance().r < 0.5f;
    };
    // The load must be processed before the icons are read. The ASSERT ends this lambda only, so
    // the checks after it would still run.
    const auto Load = [&](uint16_t usSkill) {
        pkPower->SetSkill(usSkill);
        Ui().ProcessEvents();
        ASSERT_TRUE(pkPower->IsSlotShown());
    };
    const auto ExpectDimmed = [&](const std::array<bool, 4>& abDimmed, const char* pcWhen) {
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(Dimmed(i), abDimmed[i]) << pcWhen << ", stat " << i;
    };
    Load(100);
    ExpectDimmed({false, true, false, true}, "Cleave loaded");
    EXPECT_FALSE(pkPower->GetStat(1)->Raise()) << "a dimmed stat does not go up";
    Load(101);
    ExpectDimmed({false, false, false, false}, "Guard loaded over Cleave");
    // Cleave is loaded again to bring the dimming back; after Guard there would be nothing for
    // Cancel to take off. The same holds before Close.
    Load(100);
    pkPower->OnEvent5(SkillPowerWin::kCancelCommand, 0);
    ExpectDimmed({false, false, false, false}, "after Cancel");
    Load(100);
    pkPower->OnEvent5(SkillPowerWin::kCloseCommand, 0);
    ExpectDimmed({false, false, false, false}, "after Close");
}

TEST_F(SkillWindowsTest, TheSlotRefusesHighIdsAndForeignDragsAndKeepsItsSkill)
{
    Learn({100, 102});
    SkillPowerWin* pkPower = CreateSkillPowerWin(&m_kGame, &m_kGame);
    ASSERT_NE(pkPower, nullptr);
    EmpowerSlotButton* pkSlot = pkPower->GetSlot();
    ASSERT_NE(pkSlot, nullptr);
    // Gives the slot a known skill, so that a refused drag can be shown to leave it in place
    // rather than merely leave the slot empty.
    EXPECT_TRUE(pkSlot->SetSkill(100));
    // The first two cases are refused for the skill, the last two for the source: 102 is learned
    // and has a row, and the same id is accepted below when it comes from the skill book.
    const struct
    {
        const char* pcCase;
        int32_t iSource;
        uintptr_t uiSkill;
    } kRefused[] = {{"a production skill", DRAG_SLOT_SKILL_WIN, 20100},
                    {"a skill without a row", DRAG_SLOT_SKILL_WIN, 4321},
                    {"a quick slot's skill", 4, 102},
                    {"the production choice", DRAG_SLOT_PRODUCT_SELECT, 102}};
    for (const auto& kCase : kRefused)
    {
        DragSlotIcon kIcon;
        kIcon.m_iKind = kCase.iSource;
        // An icon names its source in m_iKind, the content in value 1 and the skill in value 2.
        // Value 0, the row in the skill book, is not set here.
        kIcon.m_auiValues[1] = kDragContentSkill;
        kIcon.m_auiValues[2] = kCase.uiSkill;
        EXPECT_FALSE(pkSlot->AcceptIcon(kIcon)) << kCase.pcCase;
        EXPECT_EQ(pkSlot->GetSkillId(), 100) << kCase.pcCase << ": the refused id is not kept";
    }
    DragSlotIcon kFromBook;
    kFromBook.m_iKind = DRAG_SLOT_SKILL_WIN;
    kFromBook.m_auiValues[1] = kDragContentSkill;
    kFromBook.m_auiValues[2] = 102;
    EXPECT_TRUE(pkSlot->AcceptIcon(kFromBook));
    EXPECT_EQ(pkSlot->GetSkillId(), 102);
}

// ---- The production skill windows ------------------------------------------------------------------

TEST_F(SkillWindowsTest, TheChoiceLocksTheHeldSkillAndLearnsTheNewOneAfterTheAnswer)
{
    // The held skill takes slot 0 and locks it, so slot 1 is the only one a new choice can go to.
    Learn({29100});
    ProductSelectWin* pkWin = CreateProductSelectWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_EQ(pkWin->GetSlot(0)->GetSkillId(), 29100);
    EXPECT_FALSE(pkWin->GetSlot(0)->IsEditable());
    EXPECT_EQ(Text(pkWin->GetSlotText(0)), "Smithing");
    EXPECT_EQ(Text(pkWin->GetSlotText(1)), "(empty)");
    // A locked slot is not picked up.
    pkWin->OnEvent(3, 0, pkWin->GetSlot(0));
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    // The right click fills the free slot; a second one finds none.
    pkWin->OnEvent5(ProductSelectWin::kPutCommand, 29101);
    pkWin->OnEvent5(ProductSelectWin::kPutCommand, 29102);
    EXPECT_EQ(pkWin->GetSlot(1)->GetSkillId(), 29101);
    EXPECT_EQ(Text(pkWin->GetSlotText(1)), "Tailoring");
    // Picking the choice out again restores the placeholder and puts it on the cursor.
    pkWin->OnEvent(3, 0, pkWin->GetSlot(1));
    // An empty slot in this window reports -1, not the 0xFFFF of the skill book's rows.
    EXPECT_EQ(pkWin->GetSlot(1)->GetSkillId(), -1);
    EXPECT_EQ(Text(pkWin->GetSlotText(1)), "(empty)");
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(Ui().GetDrag());
    ASSERT_NE(pkIcon, nullptr);
    EXPECT_EQ(pkIcon->m_iKind, DRAG_SLOT_PRODUCT_SELECT);
    EXPECT_EQ(pkIcon->m_auiValues[2], 29101u);
    // Dropped back: only the window's own drags are taken.
    EXPECT_TRUE(pkWin->GetSlot(1)->CanDrop(Ui().GetDrag(), 0, 0));
    Ui().SetDrag(nullptr);
    EXPECT_EQ(pkWin->GetSlot(1)->GetSkillId(), 29101);
    // The mouse release that ends a drop also reaches the slot as an event. The first one after a
    // drop is ignored, or the skill would jump back to the cursor.
    pkWin->OnEvent(3, 0, pkWin->GetSlot(1));
    EXPECT_EQ(pkWin->GetSlot(1)->GetSkillId(), 29101) << "the release that dropped it is no pick-up";
    DragSlotRecord kForeign;
    DragSlotIcon kBookIcon;
    kBookIcon.m_iKind = DRAG_SLOT_SKILL_WIN;
    kBookIcon.m_auiValues[1] = kDragContentSkill;
    kBookIcon.m_auiValues[2] = 29104;
    kForeign.Start(&kBookIcon, nullptr);
    // The slot is emptied first, so the refusal can only come from the drag's source and not from
    // a slot in use.
    pkWin->GetSlot(1)->Clear();
    EXPECT_FALSE(pkWin->GetSlot(1)->CanDrop(&kForeign, 0, 0));
    Ui().SetDrag(nullptr);
    // The slot was cleared for the refused drag, so the choice is put back before it is confirmed.
    pkWin->OnEvent5(ProductSelectWin::kPutCommand, 29101);

    pkWin->OnEvent5(ProductSelectWin::kConfirmCommand, 0);
    EXPECT_TRUE(Sent().empty()) << "nothing before the answer";
    Answer(pkWin->GetQuestion(), MessageWin::RESULT_FIRST);
    ASSERT_EQ(Sent().size(), 1u) << "the held skill is not learned again";
    // The body is the skill id as two bytes, low byte first: 29101 is 0x71AD, sent as AD 71. Slot
    // 0 is locked and adds no request.
    EXPECT_EQ(Sent()[0], (WindowRequest{18, 34, {0xAD, 0x71}}));
    // The answer only posts the close; the window is hidden once the queue has been processed.
    Ui().ProcessEvents();
    EXPECT_FALSE(pkWin->IsVisible());
}

TEST_F(SkillWindowsTest, TheChoicesOwnPressesAndReleasesPickUpNoSlot)
{
    ProductSelectWin* pkWin = CreateProductSelectWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->OnEvent5(ProductSelectWin::kPutCommand, 29101);
    // No production skill is held, so slot 0 is free and takes the first id.
    ASSERT_EQ(pkWin->GetSlot(0)->GetSkillId(), 29101);
    // The raw notifications of the window's own sink, as its mouse handling sends them: only a
    // release over a slot (which the slot tells) picks the slot's choice up.
    int32_t aiPointer[2] = {};
    pkWin->GetScreenPosition(aiPointer[0], aiPointer[1]);
    // These kinds arrive with the window itself as sender. If the window went by the kind alone, a
    // press on its background would empty a slot.
    for (int iKind : {UI_RAW_LEFT_DOWN, UI_RAW_LEFT_PRESSED, UI_RAW_RIGHT_PRESSED, UI_RAW_LEFT_RELEASED, UI_RAW_RIGHT_RELEASED})
    {
        SCOPED_TRACE(iKind);
        pkWin->OnEvent(iKind, reinterpret_cast<uintptr_t>(aiPointer), pkWin);
        EXPECT_EQ(pkWin->GetSlot(0)->GetSkillId(), 29101);
        EXPECT_EQ(Ui().GetDrag(), nullptr);
    }
    // The same kind of event and the same pointer position as in the loop, but with the slot as
    // sender. That alone makes it a pick-up.
    pkWin->OnEvent(UI_RAW_LEFT_RELEASED, reinterpret_cast<uintptr_t>(aiPointer), pkWin->GetSlot(0));
    EXPECT_EQ(pkWin->GetSlot(0)->GetSkillId(), -1);
    EXPECT_NE(Ui().GetDrag(), nullptr);
    Ui().SetDrag(nullptr);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SkillWindowsTest, TwoNewChoicesSendTwoRequestsInSlotOrderAndNoneWithoutANewChoice)
{
    ProductSelectWin* pkWin = CreateProductSelectWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // The higher id is put first, so slot 0 holds 29105 and slot 1 holds 29102. The expected
    // requests then tell slot order from id order.
    pkWin->OnEvent5(ProductSelectWin::kPutCommand, 29105);
    pkWin->OnEvent5(ProductSelectWin::kPutCommand, 29102);
    pkWin->OnEvent5(ProductSelectWin::kConfirmCommand, 0);
    Answer(pkWin->GetQuestion(), MessageWin::RESULT_SECOND);
    EXPECT_TRUE(Sent().empty()) << "the second answer sends nothing";
    Ui().ProcessEvents();
    EXPECT_FALSE(pkWin->IsVisible()) << "the window closes after every answer";
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->OnEvent5(ProductSelectWin::kPutCommand, 29105);
    pkWin->OnEvent5(ProductSelectWin::kPutCommand, 29102);
    pkWin->OnEvent5(ProductSelectWin::kConfirmCommand, 0);
    Answer(pkWin->GetQuestion(), MessageWin::RESULT_FIRST);
    ASSERT_EQ(Sent().size(), 2u);
    // 29105 is 0x71B1 and 29102 is 0x71AE, each in a request of its own with the low byte first.
    EXPECT_EQ(Sent()[0], (WindowRequest{18, 34, {0xB1, 0x71}}));
    EXPECT_EQ(Sent()[1], (WindowRequest{18, 34, {0xAE, 0x71}}));
    Ui().ProcessEvents();
    EXPECT_FALSE(pkWin->IsVisible());

    // Two skills held: both slots locked, confirm only closes.
    Sent().clear();
    // The skills are learned while the window is closed. Opening it again reads them and locks
    // both slots.
    Learn({29100, 29101});
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_FALSE(pkWin->GetSlot(0)->IsEditable());
    EXPECT_FALSE(pkWin->GetSlot(1)->IsEditable());
    // With both slots locked the id finds no place, so Confirm sees no new choice, asks no
    // question and goes straight to closing.
    pkWin->OnEvent5(ProductSelectWin::kPutCommand, 29104);
    pkWin->OnEvent5(ProductSelectWin::kConfirmCommand, 0);
    EXPECT_EQ(pkWin->GetQuestion(), nullptr);
    Ui().ProcessEvents();
    EXPECT_FALSE(pkWin->IsVisible());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SkillWindowsTest, TheResetSendsTheScriptsModeBeforeTheSkill)
{
    Learn({29100});
    SkillWin* pkBook = MakeSkillWin();
    ASSERT_NE(pkBook, nullptr);
    ProductInitWin* pkWin = pkBook->GetProductInitWin();
    ASSERT_NE(pkWin, nullptr);
    // The 7 comes from the caller and is only kept by the window until the request is built, where
    // it becomes the first byte.
    pkBook->OpenProductInit(7);
    EXPECT_TRUE(pkWin->IsVisible());
    EXPECT_EQ(pkWin->GetResetMode(), 7u);
    EXPECT_EQ(Text(pkWin->GetSlotText()), "(empty)");
    // Without a skill in the slot Confirm does nothing, so the window is not left waiting for an
    // answer.
    pkWin->OnEvent5(ProductInitWin::kConfirmCommand, 0);
    EXPECT_FALSE(pkWin->IsPending()) << "nothing in the slot";
    // Drops: a skill from 29100 to 29200 from anywhere; nothing else.
    const struct
    {
        uintptr_t uiContent;
        uintptr_t uiSkill;
        bool bTaken;
    } kDrops[] = {{kDragContentSkill, 29201, false}, {0, 29100, false}, {kDragContentSkill, 29099, false},
                  {kDragContentSkill, 29100, true}};
    // The refused drops come first and leave the slot empty: an id above the range, a drag whose
    // content is no skill, and an id below the range. The last drop, 29100, then fills it.
    for (const auto& kDrop : kDrops)
    {
        DragSlotIcon kIcon;
        kIcon.m_iKind = DRAG_SLOT_SKILL_WIN;
        kIcon.m_auiValues[1] = kDrop.uiContent;
        kIcon.m_auiValues[2] = kDrop.uiSkill;
        DragSlotRecord kDrag;
        kDrag.Start(&kIcon, nullptr);
        EXPECT_EQ(pkWin->GetSlot()->CanDrop(&kDrag, 0, 0), kDrop.bTaken) << kDrop.uiSkill;
        // Each drag is a local of the loop, so it is taken off the cursor before it goes out of
        // scope.
        Ui().SetDrag(nullptr);
    }
    EXPECT_EQ(Text(pkWin->GetSlotText()), "Smithing");
    pkWin->OnEvent5(ProductInitWin::kConfirmCommand, 0);
    // Pending means that a question is open. Either answer ends it, and the second one keeps the
    // skill in the slot, so Confirm can ask again at once.
    EXPECT_TRUE(pkWin->IsPending());
    Answer(pkWin->GetQuestion(), MessageWin::RESULT_SECOND);
    EXPECT_FALSE(pkWin->IsPending());
    EXPECT_TRUE(Sent().empty());
    pkWin->OnEvent5(ProductInitWin::kConfirmCommand, 0);
    Answer(pkWin->GetQuestion(), MessageWin::RESULT_FIRST);
    ASSERT_EQ(Sent().size(), 1u);
    // Three bytes: the mode 7, then 29100 = 0x71AC with the low byte first. Swapping the two
    // fields would change the request's meaning.
    EXPECT_EQ(Sent()[0], (WindowRequest{18, 36, {7, 0xAC, 0x71}}));
    Ui().ProcessEvents();
    EXPECT_FALSE(pkWin->IsVisible());
}

TEST_F(SkillWindowsTest, TheResetWindowsTextBoxKeepsItsByteLimitAtACharacterBoundary)
{
    // 99 ASCII bytes, then a double-byte character that would end past byte 100.
    std::string kLong(99, 'a');
    // Adds two characters of two bytes each. The first takes bytes 100 and 101, so a plain cut at
    // 100 would keep only its lead byte.
    kLong += "\xB0\xA1\xB0\xA1";
    DataTableWriter kWriter(TextData::kLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU32(ProductInitWin::kHelpKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(kLong));
    ASSERT_TRUE(kWriter.WriteFile((m_kData + "LongText.qzt").c_str()));
    // Loads a table with only the help text in place of the sample texts. This comes before the
    // window is created, since the box gets its text while the window is built.
    ASSERT_TRUE(TextData::Load((m_kData + "LongText.qzt").c_str()));
    ProductInitWin* pkWin = CreateProductInitWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetHelpBox(), nullptr);
    EXPECT_EQ(pkWin->GetHelpBox()->GetStyle(), kEditStyleMultiLine);
    // The result is 99 bytes, one less than the limit, because half a character is not kept.
    EXPECT_EQ(std::string(pkWin->GetHelpBox()->GetText()), std::string(99, 'a')) << "the cut character is left out whole";
}
}  // namespace skillwindowstest

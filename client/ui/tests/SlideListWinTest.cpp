#include "client/ui/tests/UiCompositeSupport.h"

#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiNifBuilder.h"

class SlideListTest : public UiCompositeTest
{
protected:
    // A vertical slide bar over the scene's "Bar" node (100 high at y 20), a 20-pixel thumb,
    // command 3, five positions; null when it cannot be made.
    SlideBarWin* MakeVerticalBar(RecordingWin* pkParent)
    {
        Scene().Add("Bar", 10, 20, 12, 100);
        NiRefPtr<WinStateImage> spThumb =
            CreateWinStateImageFromTexture(Scene().m_spTexture.get(), false, 0, 0, 12, 20);
        SlideBarWin* pkBar = CreateSlideBar(Scene().m_spRoot.get(), "Bar", "Up", "Dn", spThumb.get(), 9, pkParent);
        if (pkBar == nullptr)
            return nullptr;
        pkBar->m_uiOrientation = 1;
        pkBar->m_uiCommandId = 3;
        pkBar->SetRange(5);
        return pkBar;
    }
    // A list window of 200 x height with a row image 18 high and two columns.
    SlideListWin* MakeList(uint32_t uiHeight, int32_t iGap, RecordingWin* pkParent = nullptr, bool bTagged = false)
    {
        Scene().Add("Row", 40, 60, 180, 18);
        Scene().Add("RowClick", 0, 0, 180, 18);
        Scene().Add("RowOver", 0, 0, 180, 18);
        Scene().Add("Col1", 42, 61, 60, 16);
        Scene().Add("Col2", 110, 61, 60, 16);
        SLWCreateInfo kInfo;
        auto spRow = kInfo.AddItem();
        spRow->m_uiKind = 1;
        spRow->m_spScene = Scene().m_spRoot;
        spRow->m_kNodeNames = {"Row", "RowClick", "RowOver"};
        for (const char* pcName : {"Col1", "Col2"})
        {
            auto spCol = kInfo.AddItem();
            spCol->m_uiKind = 2;
            spCol->m_spScene = Scene().m_spRoot;
            spCol->m_kNodeNames = {pcName};
        }
        EXPECT_TRUE(kInfo.Build(Scene().m_spTexture.get()));
        EXPECT_EQ(kInfo.m_kItems[1]->m_iX, 2);
        EXPECT_EQ(kInfo.m_kItems[2]->m_iX, 70);
        m_spArea = CreateWinStateImageFromTexture(Scene().m_spTexture.get(), false, 0, 0, 200, uiHeight);
        return CreateListBox(0, 0, m_spArea.get(), pkParent, kInfo, iGap, bTagged);
    }
    NiRefPtr<WinStateImage> m_spArea;
};

namespace
{
// The notifications a window heard (it also hears its children's mouse codes).
std::vector<std::string> Notices(const RecordingWin& kWin)
{
    std::vector<std::string> kOut;
    for (const std::string& kEntry : kWin.m_kLog)
        if (kEntry.rfind("notify ", 0) == 0)
            kOut.push_back(kEntry);
    return kOut;
}
}  // namespace

TEST_F(SlideListTest, RowGeometryFollowsTheRowImageAndTheGap)
{
    struct Case
    {
        uint32_t uiHeight;
        int32_t iGap;
        uint32_t uiRows;
        int32_t iFirstY, iPitch;
    };
    const Case kCases[] = {{100, 2, 5, 0, 20}, {100, 0, 5, 5, 18}, {17, 0, 0, 0, 0}};
    for (const Case& k : kCases)
    {
        SlideListWin* pkList = MakeList(k.uiHeight, k.iGap);
        if (k.uiRows == 0)
        {
            EXPECT_EQ(pkList, nullptr);
            continue;
        }
        ASSERT_NE(pkList, nullptr);
        EXPECT_EQ(pkList->GetVisibleRowCount(), k.uiRows);
        EXPECT_EQ(pkList->GetColumnCount(), 2u);
        EXPECT_EQ(pkList->GetRowButton(0)->GetY(), k.iFirstY);
        EXPECT_EQ(pkList->GetRowButton(1)->GetY(), k.iFirstY + k.iPitch);
        EXPECT_EQ(pkList->GetRowButton(0)->GetCells().size(), 2u);
        EXPECT_EQ(pkList->GetRowButton(0)->GetCells()[1]->GetX(), 70);
        EXPECT_STREQ(pkList->GetRowButton(0)->GetCells()[0]->GetText(), "Column");
        // No row yet: every row button is hidden, so the cells' built-in text never shows.
        for (uint32_t r = 0; r < k.uiRows; ++r)
            EXPECT_FALSE(pkList->GetRowButton(r)->IsVisible()) << "row button " << r;
    }
    // A record that was not built, or is built twice, makes no list.
    SLWCreateInfo kEmpty;
    EXPECT_FALSE(kEmpty.Build(nullptr));
    EXPECT_EQ(CreateListBox(0, 0, m_spArea.get(), nullptr, kEmpty, 0, false), nullptr);
}

// Each cell is sized to its column's image, centred (alignment 5), and reads colour tags only when
// the factory's last argument asks for it.
TEST_F(SlideListTest, CellsTakeTheirColumnsSizeAndColourTagsWhenAsked)
{
    for (bool bTagged : {false, true})
    {
        SlideListWin* pkList = MakeList(100, 2, nullptr, bTagged);
        ASSERT_NE(pkList, nullptr);
        for (uint32_t uiSlot : {0u, 4u})
        {
            UiLabel* pkFirst = pkList->GetCell(uiSlot, 0);
            UiLabel* pkSecond = pkList->GetCell(uiSlot, 1);
            ASSERT_TRUE(pkFirst != nullptr && pkSecond != nullptr);
            EXPECT_EQ(pkFirst->GetWidth(), 60);
            EXPECT_EQ(pkFirst->GetHeight(), 16);
            EXPECT_EQ(pkFirst->GetAlign(), 5u);
            EXPECT_EQ(pkFirst->GetFont(), 0u);
            EXPECT_EQ(pkFirst->GetColorTags(), bTagged);
            EXPECT_EQ(pkSecond->GetColorTags(), bTagged);
        }
    }
}

TEST_F(SlideListTest, ScrollRangeAndRefreshFollowTheRows)
{
    SlideListWin* pkList = MakeList(100, 2);
    ASSERT_NE(pkList, nullptr);
    for (int i = 0; i < 3; ++i)
        pkList->AddRow("r");
    EXPECT_EQ(pkList->GetScrollRange(), 0u);
    pkList->AddRow("r3");
    pkList->AddRow("r4");
    EXPECT_EQ(pkList->GetScrollRange(), 1u);
    EXPECT_EQ(pkList->AddRow("r5"), 5u);
    EXPECT_EQ(pkList->GetScrollRange(), 2u);

    pkList->SetCellColor(5, 1, 10, 20, 30);
    pkList->SetCellText(5, 1, "second");
    EXPECT_FALSE(pkList->SetCellColor(5, 2, 1, 1, 1));
    EXPECT_FALSE(pkList->SetCellText(6, 0, "x"));
    pkList->m_uiTopRow = 4;
    pkList->RefreshRows();
    EXPECT_TRUE(pkList->GetRowButton(0)->IsVisible());
    EXPECT_TRUE(pkList->GetRowButton(1)->IsVisible());
    EXPECT_FALSE(pkList->GetRowButton(2)->IsVisible());
    UiLabel* pkCell = pkList->GetRowButton(1)->GetCells()[1];
    EXPECT_STREQ(pkCell->GetText(), "second");
    uint8_t r, g, b, a;
    pkCell->GetColor(r, g, b, a);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(a, 255);

    EXPECT_TRUE(pkList->RemoveRow(0));
    EXPECT_FALSE(pkList->RemoveRow(5));
    EXPECT_EQ(pkList->GetScrollRange(), 1u);
    pkList->Clear();
    EXPECT_EQ(pkList->GetRowCount(), 0u);
    EXPECT_EQ(pkList->GetScrollRange(), 0u);
    EXPECT_EQ(pkList->m_uiTopRow, 4u);
    EXPECT_FALSE(pkList->GetRowButton(0)->IsVisible());
}

TEST_F(SlideListTest, ClickSelectsTheAbsoluteRowAndNotifiesAtOnce)
{
    RecordingWin* pkParent = CreateRecordingWin(0, 0, 300, 300);
    SlideListWin* pkList = MakeList(100, 2, pkParent);
    ASSERT_NE(pkList, nullptr);
    pkList->m_uiRowCommandId = 33;
    for (int i = 0; i < 8; ++i)
        pkList->AddRow("r");
    pkList->m_uiTopRow = 4;
    pkList->RefreshRows();

    pkList->DispatchEvent(UI_EVENT_NOTIFY, 0, 2);
    EXPECT_EQ(pkList->GetSelectedRow(), 6);
    ASSERT_EQ(pkParent->m_kLog.size(), 1u);
    EXPECT_EQ(pkParent->m_kLog[0], "notify 33,6");
    EXPECT_TRUE(pkList->GetRowButton(2)->IsSelected());

    // A row button beyond the last row clears the selection and sends nothing.
    pkList->DispatchEvent(UI_EVENT_NOTIFY, 0, 4);
    EXPECT_EQ(pkList->GetSelectedRow(), -1);
    EXPECT_EQ(pkParent->m_kLog.size(), 1u);
    // A slot beyond the buttons is ignored.
    pkList->SelectRow(1);
    pkList->DispatchEvent(UI_EVENT_NOTIFY, 0, 9);
    EXPECT_EQ(pkList->GetSelectedRow(), 1);
    EXPECT_FALSE(pkList->SelectRow(8));
    EXPECT_EQ(pkList->GetSelectedRow(), 1);
}

TEST_F(SlideListTest, SortsNumericallyOrByBytesAndReversesWhenDescending)
{
    SlideListWin* pkList = MakeList(100, 2);
    ASSERT_NE(pkList, nullptr);
    for (const char* pcText : {"10", "9", "abc"})
        pkList->AddRow(pcText);
    std::shared_ptr<SlideListWin::ListItem> spNine = pkList->GetRow(1);
    auto Texts = [&]() {
        std::string k;
        for (uint32_t i = 0; i < pkList->GetRowCount(); ++i)
            k += std::string(pkList->GetCellText(i, 0)) + " ";
        return k;
    };
    pkList->Sort(0, false, true);
    EXPECT_EQ(Texts(), "abc 9 10 ");
    // Sorting moves the rows themselves.
    EXPECT_EQ(pkList->GetRow(1), spNine);
    pkList->Sort(0, false, false);
    EXPECT_EQ(Texts(), "10 9 abc ");
    pkList->Sort(0, true, false);
    EXPECT_EQ(Texts(), "abc 9 10 ");

    // Bytes compare unsigned, and a prefix comes first.
    pkList->Clear();
    for (const char* pcText : {"\xB0x", "ab", "a", "Z"})
        pkList->AddRow(pcText);
    pkList->Sort(0, false, false);
    EXPECT_EQ(Texts(), "Z a ab \xB0x ");
}

TEST_F(SlideListTest, NumbersAreReadInDecimalFormOnly)
{
    struct Case
    {
        const char* pcText;
        double dValue;
    };
    const Case kCases[] = {{"  -2.5e1x", -25.0}, {"0x10", 0.0}, {"inf", 0.0}, {"", 0.0}, {".5", 0.5}, {"7e", 7.0}};
    for (const Case& k : kCases)
        EXPECT_DOUBLE_EQ(ParseListNumber(k.pcText), k.dValue) << k.pcText;
}

TEST_F(SlideListTest, SlideBarClampsAndPlacesItsThumb)
{
    RecordingWin* pkParent = CreateRecordingWin(0, 0, 300, 300);
    Scene().Add("UpNor", 10, 0, 12, 12);
    Scene().Add("DnNor", 10, 130, 12, 12);
    SlideBarWin* pkBar = MakeVerticalBar(pkParent);
    ASSERT_NE(pkBar, nullptr);
    pkBar->SetPos(7);
    EXPECT_EQ(pkBar->m_iPosition, 4);
    EXPECT_EQ(pkBar->GetThumb()->GetY(), 20 + 80);
    pkBar->SetPos(2);
    EXPECT_EQ(pkBar->GetThumb()->GetY(), 20 + 40);
    pkBar->SetRange(0);
    EXPECT_EQ(pkBar->m_iPosition, 0);

    // Step buttons move by one and notify {command id, notice value} at once.
    pkBar->SetRange(5);
    pkBar->DispatchEvent(UI_EVENT_NOTIFY, 1, 0);
    EXPECT_EQ(pkBar->m_iPosition, 1);
    pkBar->DispatchEvent(UI_EVENT_NOTIFY, 0, 0);
    pkBar->DispatchEvent(UI_EVENT_NOTIFY, 0, 0);
    EXPECT_EQ(pkBar->m_iPosition, 0);
    EXPECT_EQ(pkParent->m_kLog.size(), 3u);
    EXPECT_EQ(pkParent->m_kLog[0], "notify 3,9");

    // A horizontal bar with one position keeps the thumb at the track's left edge.
    pkBar->m_uiOrientation = 0;
    pkBar->SetRange(1);
    pkBar->SetPos(0);
    EXPECT_EQ(pkBar->GetThumb()->GetX(), 10);
    // Missing track node: no bar.
    NiRefPtr<WinStateImage> spThumb = CreateWinStateImageFromTexture(Scene().m_spTexture.get(), false, 0, 0, 12, 20);
    EXPECT_EQ(CreateSlideBar(Scene().m_spRoot.get(), "None", "Up", "Dn", spThumb.get(), 0, pkParent), nullptr);
}

TEST_F(SlideListTest, SceneBuilderMakesListRowButtonsOnceInstalled)
{
    InstallCompositeControlFactories();
    const auto& kFactory = GetUiNifBuilderFactories().kListRowButton;
    ASSERT_TRUE(kFactory);
    NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromTexture(Scene().m_spTexture.get(), false, 0, 0, 20, 10);
    PgWin* pkWin = kFactory(3, 4, spImage.get(), nullptr, 12);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(IsKindOf(&ListRowBut::ms_kTypeRecord, pkWin));
    EXPECT_EQ(static_cast<ListRowBut*>(pkWin)->GetCommandId(), 12u);
    GetUiNifBuilderFactories().kListRowButton = nullptr;
}

TEST_F(SlideListTest, CellPositionsAreGivenInTheListsParentsCoordinates)
{
    SlideListWin* pkList = MakeList(100, 2);
    ASSERT_NE(pkList, nullptr);
    pkList->SetPosition(30, 40);
    // Row slot 2 of gap 2 starts at 2 x 20 below the list; column 1 lies 70 right of the row.
    EXPECT_EQ(pkList->GetCell(2, 1), pkList->GetRowButton(2)->GetCells()[1]);
    EXPECT_EQ(pkList->GetCellX(2, 1), 30 + pkList->GetRowButton(2)->GetX() + 70);
    EXPECT_EQ(pkList->GetCellY(2, 1), 40 + 40 + pkList->GetRowButton(2)->GetCells()[1]->GetY());
    // A missing slot or column has no cell and the position 0.
    EXPECT_EQ(pkList->GetCell(5, 0), nullptr);
    EXPECT_EQ(pkList->GetCell(0, 2), nullptr);
    EXPECT_EQ(pkList->GetCellX(5, 0), 0);
    EXPECT_EQ(pkList->GetCellY(0, 2), 0);
}

// A row node without its "Over" partner still makes the list: the rows keep their two states and a
// hovered row shows image 0. The look of a row button: normal 0, pressed unchanged, hover 2,
// disabled 3, selected 1; an image state the button lacks shows image 0; the same look again
// changes nothing.
TEST_F(SlideListTest, RowButtonsShowTheImageOfTheirLookAndListsMissingAStateAreStillMade)
{
    SlideListWin* pkList = MakeList(100, 2);
    ASSERT_NE(pkList, nullptr);
    ListRowBut* pkBut = pkList->GetRowButton(0);
    ASSERT_NE(pkBut, nullptr);
    struct Step
    {
        uint32_t uiLook;
        int32_t iImage;
    };
    const Step akSteps[] = {{PgWinBut::LOOK_HOVER, 2},    {PgWinBut::LOOK_PRESSED, 2}, {ListRowBut::kLookSelected, 1},
                            {PgWinBut::LOOK_DISABLED, 0}, {PgWinBut::LOOK_HOVER, 2},   {PgWinBut::LOOK_NORMAL, 0}};
    for (const Step& k : akSteps)
    {
        pkBut->SetButtonState(k.uiLook);
        EXPECT_EQ(pkBut->GetLook(), k.uiLook);
        EXPECT_EQ(pkBut->GetState(), k.iImage) << "look " << k.uiLook;
    }
    pkBut->SetState(1);
    pkBut->SetButtonState(PgWinBut::LOOK_NORMAL);
    EXPECT_EQ(pkBut->GetState(), 1) << "the same look again changes nothing";

    // The same list from a scene whose row has no "RowOver" node.
    Scene().m_kNodes.erase("RowOver");
    SLWCreateInfo kInfo;
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = Scene().m_spRoot;
    spRow->m_kNodeNames = {"Row", "RowClick", "RowOver"};
    auto spCol = kInfo.AddItem();
    spCol->m_uiKind = 2;
    spCol->m_spScene = Scene().m_spRoot;
    spCol->m_kNodeNames = {"Col1"};
    ASSERT_TRUE(kInfo.Build(Scene().m_spTexture.get()));
    EXPECT_EQ(spRow->m_spImage->GetStateCount(), 2u);
    SlideListWin* pkTwoStates = CreateListBox(0, 0, m_spArea.get(), nullptr, kInfo, 2, false);
    ASSERT_NE(pkTwoStates, nullptr);
    ListRowBut* pkShort = pkTwoStates->GetRowButton(0);
    pkShort->SetButtonState(PgWinBut::LOOK_HOVER);
    EXPECT_EQ(pkShort->GetState(), 0);
    pkShort->SetButtonState(ListRowBut::kLookSelected);
    EXPECT_EQ(pkShort->GetState(), 1);
    // A row without its first node, or built twice, still gives no record.
    SLWCreateInfo kNoRow;
    auto spMissing = kNoRow.AddItem();
    spMissing->m_uiKind = 1;
    spMissing->m_spScene = Scene().m_spRoot;
    spMissing->m_kNodeNames = {"NoSuchRow"};
    EXPECT_FALSE(kNoRow.Build(nullptr));
    EXPECT_FALSE(kInfo.Build(nullptr));
}

// Clicks through the mouse: a left click on a row button selects the row it shows and notifies
// {row command id, row}; a right click notifies {second row command id, row}; a list that does not
// show the selection keeps its row buttons unselected.
TEST_F(SlideListTest, LeftAndRightClicksOnRowButtonsReachTheParentWithTheirCommandIds)
{
    RecordingWin* pkParent = CreateRecordingWin(0, 0, 300, 300);
    Ui().OpenWindow(pkParent);
    SlideListWin* pkList = MakeList(100, 2, pkParent);
    ASSERT_NE(pkList, nullptr);
    pkList->m_uiRowCommandId = 33;
    pkList->m_uiSecondRowCommandId = 44;
    for (int i = 0; i < 8; ++i)
        pkList->AddRow("r");
    pkList->m_uiTopRow = 4;
    pkList->RefreshRows();

    // Row slot 2 covers y 40 to 57.
    Click(10, 45);
    EXPECT_EQ(pkList->GetSelectedRow(), 6);
    EXPECT_EQ(Notices(*pkParent), (std::vector<std::string>{"notify 33,6"}));
    EXPECT_TRUE(pkList->GetRowButton(2)->IsSelected());

    Frame(10, 25, false, true);
    Frame(10, 25, false, false);
    EXPECT_EQ(pkList->GetSelectedRow(), 5);
    EXPECT_EQ(Notices(*pkParent), (std::vector<std::string>{"notify 33,6", "notify 44,5"}));

    pkList->m_bShowSelection = false;
    Click(10, 65);
    EXPECT_EQ(pkList->GetSelectedRow(), 7);
    EXPECT_FALSE(pkList->GetRowButton(3)->IsSelected());
    EXPECT_EQ(Notices(*pkParent), (std::vector<std::string>{"notify 33,6", "notify 44,5", "notify 33,7"}));
}

// The track held with the left button: the position is the pointer's fraction of the track times
// the count, truncated, and the parent is told; not outside the track, nor while the bar is hidden.
TEST_F(SlideListTest, HoldingTheTrackMovesTheThumbToThePointersFraction)
{
    RecordingWin* pkParent = CreateRecordingWin(0, 0, 300, 300);
    Ui().OpenWindow(pkParent);
    SlideBarWin* pkBar = MakeVerticalBar(pkParent);
    ASSERT_NE(pkBar, nullptr);

    Frame(15, 20 + 70, true);  // 0.7 of the track: 3.5 positions
    EXPECT_EQ(pkBar->m_iPosition, 3);
    EXPECT_EQ(pkBar->GetThumb()->GetY(), 20 + 60);
    EXPECT_EQ(Notices(*pkParent), (std::vector<std::string>{"notify 3,9"}));
    Frame(15, 20 + 10, true);
    EXPECT_EQ(pkBar->m_iPosition, 0);
    Frame(15, 20 + 10, false);

    // Outside the track, or hidden: no move and no notice.
    const size_t uiNotices = Notices(*pkParent).size();
    Frame(40, 20 + 90, true);
    Frame(40, 20 + 90, false);
    pkBar->SetVisible(false);
    Frame(15, 20 + 90, true);
    Frame(15, 20 + 90, false);
    EXPECT_EQ(pkBar->m_iPosition, 0);
    EXPECT_EQ(Notices(*pkParent).size(), uiNotices);
}

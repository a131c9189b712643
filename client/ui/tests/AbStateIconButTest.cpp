#include "client/ui/tests/UiCompositeSupport.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/protocol/GameRequests.h"
#include "client/ui/controls/AbStateIconBut.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "platform/os/OsServices.h"

namespace
{
std::vector<GameRequest> g_kSent;
std::vector<std::string> g_kStatePrinted;
NiTexture* g_pkStateSheet = nullptr;
void PrintState(PgEventSink*, const char* pcText)
{
    g_kStatePrinted.push_back(pcText);
}
NiTexture* StateSheet(const char*)
{
    return g_pkStateSheet;
}
// A view row of the state with the row id: icon cell 5 of the sheet (none: no sheet name) and the
// kind at 522.
TableRowBuilder StateViewRow(uint16_t usId, const char* pcSheet, uint32_t uiKind)
{
    TableRowBuilder kRow;
    kRow.PutU16(usId).PutZeros(32).PutU32(5).PutText(pcSheet, 32).PutZeros(522 - 70).PutU32(uiKind).PutU8(1);
    return kRow;
}
// A state's own row: the state index the server knows it by (u32 at 34).
TableRowBuilder StateRow(uint16_t usId, uint32_t uiStateIndex)
{
    TableRowBuilder kRow;
    kRow.PutU16(usId).PutText("State", 32).PutU32(uiStateIndex).PutZeros(210);
    return kRow;
}
} // namespace

class AbStateTest : public UiCompositeTest
{
protected:
    void SetUp() override
    {
        UiCompositeTest::SetUp();
        m_spPanelTex = MakeTexture(64, 64, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{1, 1, 1, 255}; });
        Scene().m_kUiTextures[1] = m_spPanelTex;
        g_pkStateSheet = Scene().m_spTexture.get();
        SetUiIconSheetSource(&StateSheet);
        SetAbStateRequestSender([](const GameRequest& kRequest) { g_kSent.push_back(kRequest); });
        SetUiSystemMessagePrinter(&PrintState);
        g_kSent.clear();
        g_kStatePrinted.clear();
        // State 2 cancellable (kind 1) with state index 0x0123; state 3 a kind-4 state; state 4 of
        // kind 1 without its own row; state 5 without an icon; state 6 with no sheet at all.
        m_kDir = os::CreateTempDirectory("abstate");
        ASSERT_FALSE(m_kDir.empty());
        DataTableWriter kViews(AbStateViewTable::kLayoutId);
        ASSERT_TRUE(kViews.AddRow(StateViewRow(2, "State01", 1)));
        ASSERT_TRUE(kViews.AddRow(StateViewRow(3, "State01", 4)));
        ASSERT_TRUE(kViews.AddRow(StateViewRow(4, "State01", 1)));
        ASSERT_TRUE(kViews.AddRow(StateViewRow(5, "-", 1)));
        ASSERT_TRUE(kViews.AddRow(StateViewRow(6, "", 1)));
        DataTableWriter kStates(AbStateTable::kLayoutId);
        ASSERT_TRUE(kStates.AddRow(StateRow(2, 0x0123)));
        ASSERT_TRUE(kStates.AddRow(StateRow(3, 0x0456)));
        const std::string kViewPath = os::WithTrailingSeparator(m_kDir) + AbStateViewTable::kFileName;
        const std::string kStatePath = os::WithTrailingSeparator(m_kDir) + AbStateTable::kFileName;
        ASSERT_TRUE(kViews.WriteFile(kViewPath.c_str()) && kStates.WriteFile(kStatePath.c_str()));
        ASSERT_TRUE(AbStateViewTable::Load(kViewPath.c_str()));
        ASSERT_TRUE(AbStateTable::Load(kStatePath.c_str()));
    }
    void TearDown() override
    {
        AbStateViewTable::Release();
        AbStateTable::Release();
        if (!m_kDir.empty())
            os::RemoveDirectoryTree(m_kDir.c_str());
        SetAbStateRequestSender(nullptr);
        SetUiSystemMessagePrinter(nullptr);
        SetUiIconSheetSource(nullptr);
        g_pkStateSheet = nullptr;
        UiCompositeTest::TearDown();
        m_spPanelTex = nullptr;
    }
    NiRefPtr<NiSourceTexture> m_spPanelTex;
    std::string m_kDir;
};

TEST_F(AbStateTest, StateIconStackCountAndCancelMenu)
{
    RecordingWin* pkParent = CreateRecordingWin(0, 0, 200, 200);
    Ui().OpenWindow(pkParent);
    AbStateIconBut* pkBut = CreateAbStateIconBut(20, 20, 16, 16, pkParent, true);
    ASSERT_NE(pkBut, nullptr);
    ASSERT_NE(pkBut->GetCancelMenu(), nullptr);
    EXPECT_FALSE(pkBut->GetCancelMenu()->IsVisible());

    pkBut->SetAbState(2);
    EXPECT_TRUE(pkBut->IsVisible());
    EXPECT_EQ(pkBut->GetIconIndex(), 5);
    EXPECT_EQ(pkBut->GetStateIndex(), 2);
    // No view row, a sheet named "-", no sheet, indexes outside the 16-bit row ids: hidden.
    for (int32_t iIndex : {7, 5, 6, -1, 0x10002})
    {
        pkBut->SetAbState(2);
        pkBut->SetAbState(iIndex);
        EXPECT_FALSE(pkBut->IsVisible()) << iIndex;
    }
    pkBut->SetAbState(2);

    pkBut->SetStackCount(3);
    EXPECT_STREQ(pkBut->GetStackText()->GetText(), "x3");
    EXPECT_EQ(pkBut->GetIconIndex(), 49);
    pkBut->ClearStackCount();
    EXPECT_FALSE(pkBut->GetStackText()->PgWin::IsVisible());

    // A right click over the button opens the menu at the pointer; its entry cancels.
    Frame(25, 25, false, true);
    EXPECT_TRUE(pkBut->IsArmed());
    Frame(25, 25, false, false);
    EXPECT_TRUE(Ui().IsOpen(pkBut->GetCancelMenu()));
    EXPECT_EQ(pkBut->GetCancelMenu()->GetX(), 25);
    pkBut->GetCancelMenu()->GetEntry(0)->OnClick();
    EXPECT_FALSE(Ui().IsOpen(pkBut->GetCancelMenu()));
    // The request asks the zone to remove the state by the index of its own row: 9/84, two bytes.
    ASSERT_EQ(g_kSent.size(), 1u);
    EXPECT_EQ(g_kSent[0].ucDepartment, 9);
    EXPECT_EQ(g_kSent[0].usCommand, 84);
    EXPECT_EQ(g_kSent[0].Opcode(), (9 << 10) | 84);
    EXPECT_EQ(g_kSent[0].eRoute, RequestRoute::Zone);
    EXPECT_EQ(g_kSent[0].kBody, (std::vector<uint8_t>{0x23, 0x01}));
    EXPECT_TRUE(g_kStatePrinted.empty());

    // A state of kind 4, and a state without its own row, cannot be cancelled: the player is told
    // instead.
    for (int32_t iIndex : {3, 4})
    {
        pkBut->SetAbState(iIndex);
        ASSERT_TRUE(pkBut->IsVisible());
        pkBut->Cancel();
    }
    EXPECT_EQ(g_kSent.size(), 1u);
    EXPECT_EQ(g_kStatePrinted.size(), 2u);
    // Without the state tables nothing is sent either.
    pkBut->SetAbState(2);
    AbStateTable::Release();
    pkBut->Cancel();
    EXPECT_EQ(g_kSent.size(), 1u);
    EXPECT_EQ(g_kStatePrinted.size(), 3u);

    // Without cancelling a right click opens nothing.
    AbStateIconBut* pkPlain = CreateAbStateIconBut(60, 20, 16, 16, pkParent, false);
    ASSERT_NE(pkPlain, nullptr);
    pkPlain->SetAbState(2);
    Frame(65, 25, false, true);
    Frame(65, 25, false, false);
    EXPECT_FALSE(Ui().IsOpen(pkPlain->GetCancelMenu()));
}

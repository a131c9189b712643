#include "client/ui/tests/UiCompositeSupport.h"

#include "client/ui/controls/AbStateIconBut.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "platform/os/ByteWriter.h"

namespace
{
std::vector<uint8_t> g_kStateRow;
std::vector<uint16_t> g_kRemoved;
std::vector<std::string> g_kStatePrinted;
NiTexture* g_pkStateSheet = nullptr;
ByteReader StateRow(int32_t iIndex)
{
    return iIndex == 2 ? ByteReader(g_kStateRow.data(), g_kStateRow.size()) : ByteReader(nullptr, 0);
}
bool StateId(int32_t iIndex, uint16_t& rusId)
{
    rusId = static_cast<uint16_t>(500 + iIndex);
    return true;
}
void Remove(uint16_t usId)
{
    g_kRemoved.push_back(usId);
}
void PrintState(PgEventSink*, const char* pcText)
{
    g_kStatePrinted.push_back(pcText);
}
NiTexture* StateSheet(const char*)
{
    return g_pkStateSheet;
}
std::vector<uint8_t> StateRowBytes(const char* pcSheet, uint32_t uiKind)
{
    ByteWriter kWriter;
    for (int i = 0; i < 34; ++i)
        kWriter.U8(0);
    kWriter.U32(5);
    char acField[32] = {};
    std::snprintf(acField, sizeof(acField), "%s", pcSheet);
    for (char c : acField)
        kWriter.U8(static_cast<uint8_t>(c));
    while (kWriter.Size() < 522)
        kWriter.U8(0);
    kWriter.U32(uiKind);
    return kWriter.Release();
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
        AbStateHooks kHooks;
        kHooks.m_pfnViewRow = &StateRow;
        kHooks.m_pfnStateId = &StateId;
        kHooks.m_pfnRequestRemove = &Remove;
        SetAbStateHooks(kHooks);
        SetUiSystemMessagePrinter(&PrintState);
        g_kRemoved.clear();
        g_kStatePrinted.clear();
    }
    void TearDown() override
    {
        SetAbStateHooks(AbStateHooks());
        SetUiSystemMessagePrinter(nullptr);
        SetUiIconSheetSource(nullptr);
        g_pkStateSheet = nullptr;
        UiCompositeTest::TearDown();
        m_spPanelTex = nullptr;
    }
    NiRefPtr<NiSourceTexture> m_spPanelTex;
};

TEST_F(AbStateTest, StateIconStackCountAndCancelMenu)
{
    RecordingWin* pkParent = CreateRecordingWin(0, 0, 200, 200);
    Ui().OpenWindow(pkParent);
    AbStateIconBut* pkBut = CreateAbStateIconBut(20, 20, 16, 16, pkParent, true);
    ASSERT_NE(pkBut, nullptr);
    ASSERT_NE(pkBut->GetCancelMenu(), nullptr);
    EXPECT_FALSE(pkBut->GetCancelMenu()->IsVisible());

    g_kStateRow = StateRowBytes("State01", 2);
    pkBut->SetAbState(2);
    EXPECT_TRUE(pkBut->IsVisible());
    EXPECT_EQ(pkBut->GetIconIndex(), 5);
    EXPECT_EQ(pkBut->GetStateIndex(), 2);
    pkBut->SetAbState(3); // no row
    EXPECT_FALSE(pkBut->IsVisible());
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
    EXPECT_EQ(g_kRemoved, std::vector<uint16_t>{502});
    EXPECT_FALSE(Ui().IsOpen(pkBut->GetCancelMenu()));

    // A state of kind 4 cannot be cancelled: the player is told instead.
    g_kStateRow = StateRowBytes("State01", 4);
    pkBut->Cancel();
    EXPECT_EQ(g_kRemoved.size(), 1u);
    EXPECT_EQ(g_kStatePrinted.size(), 1u);

    // Without cancelling a right click opens nothing.
    AbStateIconBut* pkPlain = CreateAbStateIconBut(60, 20, 16, 16, pkParent, false);
    ASSERT_NE(pkPlain, nullptr);
    pkPlain->SetAbState(2);
    Frame(65, 25, false, true);
    Frame(65, 25, false, false);
    EXPECT_FALSE(Ui().IsOpen(pkPlain->GetCancelMenu()));
}

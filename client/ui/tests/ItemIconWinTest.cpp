/*
 * Drops icon payloads of several kinds on one icon window and checks which content each leaves
 * behind. The path is payload, drag, CanDrop, then a query event to the owner, whose answer
 * decides whether the old content is replaced. Action rows and the icon sheet come from file-scope
 * state through plain function pointers, which SetUp installs and TearDown removes before the
 * scene goes.
 */
#include "client/ui/tests/UiCompositeSupport.h"

#include "client/ui/controls/ItemIconWin.h"
#include "platform/os/ByteWriter.h"

#include <cstring>

namespace
{
// The owner of a slot window: accepts drops of the kinds it allows.
class DropOwner : public PgEventSink
{
public:
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        // Event 21 carries the address of an IconDropQuery; the cast below holds for that kind
        // alone, so other events must leave first.
        if (iKind != 21)
            return;
        auto* pkQuery = reinterpret_cast<IconDropQuery*>(uiData);
        // Counted before the verdict, so a refused drop counts too. The total of 5 is skill,
        // refused action, accepted action, no-view and item; SetAction asks nobody.
        ++m_iAsked;
        m_iLastX = pkQuery->m_iX;
        // A refusal is given by leaving m_bAccepted as it arrived, not by writing false.
        if (pkQuery->m_pkPayload != nullptr && pkQuery->m_pkPayload->m_uiKind != m_uiRefusedKind)
            pkQuery->m_bAccepted = true;
    }
    // 99 matches none of the kinds dropped here (0, 1, 2, 3 and 6), so by default the owner
    // accepts.
    uint32_t m_uiRefusedKind = 99;
    int m_iAsked = 0;
    int32_t m_iLastX = 0;
};

// The readers point into these bytes, so the vector must outlive them.
std::vector<uint8_t> g_kActionRow;
ByteReader ActionRow(uint8_t ucId)
{
    // An id other than 7 gets an empty reader, which makes action 8 unknown in the test.
    return ucId == 7 ? ByteReader(g_kActionRow.data(), g_kActionRow.size()) : ByteReader(nullptr, 0);
}
NiTexture* g_pkActionSheet = nullptr;
NiTexture* ActionSheet(const char*)
{
    return g_pkActionSheet;
}
} // namespace

class ItemIconWinTest : public UiCompositeTest
{
protected:
    void SetUp() override
    {
        UiCompositeTest::SetUp();
        g_kActionRow = ActionViewRowBytes("Action01", 9);
        g_pkActionSheet = Scene().m_spTexture.get();
        SetActionViewRowSource(&ActionRow);
        SetUiIconSheetSource(&ActionSheet);
        Scene().m_kUiTextures[7] = Scene().m_spTexture;
    }
    void TearDown() override
    {
        SetActionViewRowSource(nullptr);
        SetUiIconSheetSource(nullptr);
        g_pkActionSheet = nullptr;
        UiCompositeTest::TearDown();
    }
    static bool Drop(ItemIconWin* pkWin, const IconDragPayload& kPayload)
    {
        UiDrag kDrag;
        // The payload travels as an address and must live until CanDrop returns.
        kDrag.m_uiData = reinterpret_cast<uintptr_t>(&kPayload);
        return pkWin->CanDrop(&kDrag, 12, 13);
    }
};

TEST_F(ItemIconWinTest, AcceptedDropsReplaceTheContentRefusedOnesKeepIt)
{
    DropOwner kOwner;
    ItemIconWin* pkWin = CreateItemIconWin(10, 10, nullptr);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetOwner(&kOwner);
    EXPECT_EQ(pkWin->GetContentKind(), ItemIconWin::CONTENT_NONE);

    IconDragPayload kSkill;
    kSkill.m_uiKind = 1;
    kSkill.m_uiValue = 20005;
    ASSERT_TRUE(Drop(pkWin, kSkill));
    EXPECT_EQ(kOwner.m_iLastX, 12);
    EXPECT_EQ(pkWin->GetSkillId(), 20005);
    PgWin* pkSkillBut = pkWin->GetContent();
    ASSERT_NE(pkSkillBut, nullptr);
    EXPECT_FALSE(pkSkillBut->IsEnabled());

    // The owner refuses actions: nothing changes, and the drag stays on the cursor when asked.
    kOwner.m_uiRefusedKind = 3;
    pkWin->SetKeepDragOnRefusal(true);
    IconDragPayload kAction;
    kAction.m_uiKind = 3;
    kAction.m_uiValue = 7;
    EXPECT_FALSE(Drop(pkWin, kAction));
    EXPECT_EQ(pkWin->GetContent(), pkSkillBut);

    kOwner.m_uiRefusedKind = 99;
    ASSERT_TRUE(Drop(pkWin, kAction));
    EXPECT_EQ(pkWin->GetContentKind(), ItemIconWin::CONTENT_ACTION);
    EXPECT_EQ(pkWin->GetSkillId(), -1);
    EXPECT_FALSE(Ui().IsAlive(pkSkillBut)); // the old content is gone
    auto* pkActionBut = static_cast<ActionIconBut*>(pkWin->GetContent());
    EXPECT_EQ(pkActionBut->GetIconIndex(), 9);
    EXPECT_TRUE(pkActionBut->IsVisible());

    // An unknown action hides its button; a view index of 0xFFFF is ignored; an item keeps
    // the payload's two values.
    pkWin->SetAction(8);
    EXPECT_FALSE(pkWin->GetContent()->IsVisible());
    IconDragPayload kNoView;
    kNoView.m_uiKind = 6;
    kNoView.m_uiValue = 0xFFFF;
    // The drop succeeds although no content results: the owner agreed, and the hidden action
    // button is still removed.
    ASSERT_TRUE(Drop(pkWin, kNoView));
    EXPECT_EQ(pkWin->GetContentKind(), ItemIconWin::CONTENT_NONE);
    IconDragPayload kItem;
    kItem.m_uiKind = 0;
    kItem.m_auiValues[0] = 3;
    kItem.m_auiValues[1] = 4;
    ASSERT_TRUE(Drop(pkWin, kItem));
    EXPECT_EQ(pkWin->GetContentKind(), ItemIconWin::CONTENT_ITEM);
    EXPECT_EQ(pkWin->GetKeptValues()[1], 4u);
    EXPECT_EQ(kOwner.m_iAsked, 5);

    // An item record: an item slot of the record's item (unknown here, so empty and disabled).
    uint8_t aucRecord[100] = {0, 0xBC, 0x02};
    IconDragPayload kRecord;
    kRecord.m_uiKind = 2;
    // Bytes 1 and 2 hold the item id, low byte first: 0xBC + 0x02 * 256 = 700.
    kRecord.m_uiObject = reinterpret_cast<uintptr_t>(aucRecord);
    ASSERT_TRUE(Drop(pkWin, kRecord));
    EXPECT_EQ(pkWin->GetContentKind(), ItemIconWin::CONTENT_RECORD);
    ASSERT_NE(pkWin->GetContent(), nullptr);
    EXPECT_FALSE(pkWin->GetContent()->IsEnabled());

    pkWin->Clear();
    EXPECT_EQ(pkWin->GetContent(), nullptr);
}

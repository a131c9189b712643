// The carried entry's picture on the cursor: a slot drag is painted with the icon its slot shows
// (the icon sheet's cell at 32 x 32), and through the game's installation the cursor takes it
// while the drag lasts and refuses other kinds until the drop puts the normal cursor back; the
// picture wears the item cursor's frame.
#include "client/ui/tests/UiCompositeSupport.h"

#include "client/ui/controls/ItemIconWin.h"
#include "client/ui/window/PgCursor.h"
#include "client/windows/pattern/DragSlotCursor.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/tests/WindowSampleSets.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/ByteWriter.h"

#include <vector>

namespace
{
std::vector<uint8_t> g_kActionRow;
ByteReader ActionRow(uint8_t ucId)
{
    return ucId == 7 ? ByteReader(g_kActionRow.data(), g_kActionRow.size()) : ByteReader(nullptr, 0);
}
NiTexture* g_pkSheet = nullptr;
NiTexture* Sheet(const char*)
{
    return g_pkSheet;
}
// The sheet's colour of a pixel: each 32 x 32 cell its own red (10 x the cell's index in rows of
// eight), green by the column inside the cell, blue by the row.
std::array<uint8_t, 4> SheetPixel(uint32_t x, uint32_t y)
{
    const uint32_t uiCell = (y / 32) * 8 + x / 32;
    return {static_cast<uint8_t>(uiCell * 10), static_cast<uint8_t>(x % 32 * 4), static_cast<uint8_t>(y % 32 * 4), 255};
}
// The action view row of action 7 (its icon is cell 9 of the sheet "Action01") and the sheet, as
// the sources the icons read.
void InstallActionSheet(NiTexture* pkSheet)
{
    g_kActionRow = ActionViewRowBytes("Action01", 9);
    g_pkSheet = pkSheet;
    SetActionViewRowSource(&ActionRow);
    SetUiIconSheetSource(&Sheet);
}
}  // namespace

class DragSlotCursorTest : public UiCompositeTest
{
protected:
    void SetUp() override
    {
        UiCompositeTest::SetUp();
        m_spSheet = MakeTexture(256, 256, &SheetPixel);
        InstallActionSheet(m_spSheet.get());
    }
    void TearDown() override
    {
        Ui().SetDrag(nullptr);
        UpdateItemCursor();
        SetItemCursorPainter(nullptr);
        ShutdownCursors();
        SetActionViewRowSource(nullptr);
        SetUiIconSheetSource(nullptr);
        g_pkSheet = nullptr;
        m_spSheet = nullptr;
        UiCompositeTest::TearDown();
    }
    // A slot drag of the content kind and payload, made the current drag.
    void StartDrag(uintptr_t uiKind, uintptr_t uiPayload)
    {
        m_kIcon = DragSlotIcon();
        m_kIcon.m_iKind = DRAG_SLOT_ACTION;
        m_kIcon.m_auiValues[1] = uiKind;
        m_kIcon.m_auiValues[2] = uiPayload;
        m_kDrag.Start(&m_kIcon, nullptr);
    }

    NiRefPtr<NiSourceTexture> m_spSheet;
    DragSlotIcon m_kIcon;
    DragSlotRecord m_kDrag;
};

TEST_F(DragSlotCursorTest, ASlotDragIsPaintedWithItsIconsCell)
{
    const size_t uiLiveBefore = Ui().GetLiveCount();
    StartDrag(ItemIconWin::CONTENT_ACTION, 7);
    std::vector<uint32_t> kPixels(32 * 32, 0u);
    ASSERT_TRUE(PaintDragSlotCursor(Ui().GetDrag(), kPixels.data()));
    // Cell 9 is at (32, 32): red 90 everywhere, green and blue following the column and the row.
    struct Case
    {
        uint32_t x, y;
    };
    for (const Case& k : {Case{0, 0}, Case{31, 0}, Case{0, 31}, Case{17, 5}, Case{31, 31}})
        EXPECT_EQ(kPixels[k.y * 32 + k.x], 0xFF000000u | 90u << 16 | (k.x * 4) << 8 | k.y * 4) << k.x << "," << k.y;
    EXPECT_EQ(Ui().GetLiveCount(), uiLiveBefore) << "the window the icon was cut from is gone";

    // Entries without an icon, and drags that are not slot drags, paint nothing.
    StartDrag(ItemIconWin::CONTENT_ACTION, 8);
    EXPECT_FALSE(PaintDragSlotCursor(Ui().GetDrag(), kPixels.data()));
    StartDrag(ItemIconWin::CONTENT_ITEM, 0);
    EXPECT_FALSE(PaintDragSlotCursor(Ui().GetDrag(), kPixels.data()));
    UiDrag kPlain{1, 5, nullptr};
    EXPECT_FALSE(PaintDragSlotCursor(&kPlain, kPixels.data()));
    EXPECT_EQ(Ui().GetLiveCount(), uiLiveBefore);
}

TEST_F(DragSlotCursorTest, ThroughTheInstallationTheCursorCarriesTheEntryUntilTheDrop)
{
    InstallDragSlotCursor();
    // The software cursor's kinds (no desktop here).
    SetHardwareCursorMode(false);
    ASSERT_TRUE(SetCursorKind(0));
    StartDrag(ItemIconWin::CONTENT_ACTION, 7);
    UpdateItemCursor();
    EXPECT_TRUE(IsItemCursorActive());
    EXPECT_FALSE(SetCursorKind(1)) << "no other kind while the entry is on the cursor";
    Ui().SetDrag(nullptr);
    UpdateItemCursor();
    EXPECT_FALSE(IsItemCursorActive());
    EXPECT_EQ(GetCursorKind(), 0);
    EXPECT_TRUE(SetCursorKind(1));
    EXPECT_TRUE(SetCursorKind(0));
    // An entry without a picture leaves the cursor as it is.
    StartDrag(ItemIconWin::CONTENT_ACTION, 8);
    UpdateItemCursor();
    EXPECT_FALSE(IsItemCursorActive());
}

// The carried entry's picture wears the item cursor's frame: the sample frame scene's node (a
// picture of its own, read through the program's scene loader from the sample HUD scenes) covers
// the icon with its rim and lets it through its see-through middle.
class DragSlotCursorFrameTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
        m_spSheet = MakeTexture(256, 256, &SheetPixel);
        InstallActionSheet(m_spSheet.get());
    }
    void TearDown() override
    {
        Ui().SetDrag(nullptr);
        SetActionViewRowSource(nullptr);
        SetUiIconSheetSource(nullptr);
        g_pkSheet = nullptr;
        m_spSheet = nullptr;
        WindowTest::TearDown();
    }
    NiRefPtr<NiSourceTexture> m_spSheet;
};

TEST_F(DragSlotCursorFrameTest, ThePictureWearsTheItemCursorsFrame)
{
    DragSlotIcon kIcon;
    kIcon.m_iKind = DRAG_SLOT_ACTION;
    kIcon.m_auiValues[1] = ItemIconWin::CONTENT_ACTION;
    kIcon.m_auiValues[2] = 7;
    DragSlotRecord kDrag;
    kDrag.Start(&kIcon, nullptr);
    std::vector<uint32_t> kPixels(32 * 32, 0u);
    ASSERT_TRUE(PaintDragSlotCursor(Ui().GetDrag(), kPixels.data()));
    struct Case
    {
        uint32_t x, y;
        bool bRim;
    };
    for (const Case& k : {Case{0, 0, true}, Case{1, 1, true}, Case{31, 0, true}, Case{0, 16, true},
                          Case{31, 31, true}, Case{30, 17, true}, Case{2, 2, false}, Case{17, 5, false},
                          Case{29, 29, false}})
    {
        const uint32_t uiIcon = 0xFF000000u | 90u << 16 | (k.x * 4) << 8 | k.y * 4;
        EXPECT_EQ(kPixels[k.y * 32 + k.x], k.bRim ? kItemCursorFrameRim : uiIcon) << k.x << "," << k.y;
    }
    Ui().SetDrag(nullptr);
}

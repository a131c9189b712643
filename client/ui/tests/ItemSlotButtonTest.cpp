/*
 * Checks icon slots and their count-text and skill variants: cool-down sweep and registry, icon
 * cells, rows that fill a slot, hover and title frames, and presses. The row tests build raw bytes
 * with ByteWriter, hand them out through function-pointer sources backed by file-scope vectors,
 * and then read the slot's texture coordinates, texts and visibility. Cool-down tests pass the
 * clock in by hand, so start times and Update times share one scale. The fixture empties the
 * static slot state after each test, while row and sheet sources are reset by the tests that
 * install them.
 */
#include "client/ui/tests/UiCompositeSupport.h"

#include "client/ui/controls/GaugeBar.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "platform/os/ByteWriter.h"

#include <algorithm>
#include <cstring>

#include <cmath>

namespace
{
// The maker is a plain function pointer and cannot carry state, so the counts are global and
// outlive a test. Plays and makes are counted apart to show that one effect object is reused.
int g_iFinishCount = 0;
int g_iFinishMade = 0;
class CountingFinish : public ItemSlotButton::FinishEffect
{
public:
    void Play(NiNode*, float) override { ++g_iFinishCount; }
    void Update(float) override {}
};
std::unique_ptr<ItemSlotButton::FinishEffect> MakeCountingFinish()
{
    ++g_iFinishMade;
    return std::make_unique<CountingFinish>();
}
} // namespace

class SlotTest : public UiCompositeTest
{
protected:
    void TearDown() override
    {
        // The registry holds raw slot pointers and, like the maker and the shared frames, is not
        // owned by the fixture. It is emptied before the base teardown takes the windows away.
        ClearCoolTimeSlots();
        ItemSlotButton::SetFinishEffectMaker(nullptr);
        ItemSlotButton::ReleaseSharedFrames();
        UiCompositeTest::TearDown();
    }
    static const NiFloatPair* IconUV(ItemSlotButton* pkBut)
    {
        // Gives the live texture corners of the icon's first element. The tests read corner 0 as
        // the cell's origin and corner 2 as its far side.
        return static_cast<NiScreenElementsData*>(pkBut->GetIcon()->GetModelData())->GetTexCoords(0, 0);
    }
};

TEST_F(SlotTest, SweepPointMovesClockwiseAroundTheSquare)
{
    struct Case
    {
        // The part of a full turn already swept, starting at the top centre (16, 0) of a 32 x 32
        // square whose centre is (16, 16).
        float fFraction;
        // The square's corners fall at 1/8, 3/8, 5/8 and 7/8. The first three still belong to the
        // triangle that ends there, but 0.875 already counts as triangle 4, so the boundary rule
        // differs at the last corner.
        uint32_t uiTriangle;
        // Between corners the point slides along an edge by a tangent. 0.1875 is 67.5 degrees from
        // the top, 22.5 short of the right centre, so y = 16 - 16 * tan(22.5) = 9.37; 0.9375 gives
        // the same distance as x on the top edge.
        float fX, fY;
    };
    // The moving point of the current triangle; passed triangles are collapsed.
    const Case kCases[] = {
        {0.0f, 0, 16, 0},    {0.125f, 0, 32, 0},  {0.25f, 1, 32, 16},   {0.375f, 1, 32, 32},
        {0.5f, 2, 16, 32},   {0.625f, 2, 0, 32},  {0.75f, 3, 0, 16},    {0.875f, 4, 0, 0},
        {0.9375f, 4, 9.372583f, 0}, {0.1875f, 1, 32, 16 - 16 * std::tan(3.14159265f / 8)},
    };
    for (const Case& k : kCases)
    {
        float afXY[CoolTimeSweep::kVertexCount][2];
        // ShapeAt fills the whole vertex array and returns the index of the triangle being swept.
        // Vertex 3 * index is that triangle's moving point.
        const uint32_t uiCurrent = CoolTimeSweep::ShapeAt(k.fFraction, afXY);
        EXPECT_EQ(uiCurrent, k.uiTriangle) << k.fFraction;
        EXPECT_NEAR(afXY[3 * uiCurrent][0], k.fX, 1e-3f) << k.fFraction;
        EXPECT_NEAR(afXY[3 * uiCurrent][1], k.fY, 1e-3f) << k.fFraction;
        // A passed triangle has its first and third vertices at one place, so it covers no area
        // and nothing of it is drawn.
        for (uint32_t t = 0; t < uiCurrent; ++t)
        {
            EXPECT_EQ(afXY[3 * t][0], afXY[3 * t + 2][0]) << k.fFraction << " triangle " << t;
            EXPECT_EQ(afXY[3 * t][1], afXY[3 * t + 2][1]) << k.fFraction << " triangle " << t;
        }
    }
}

TEST_F(SlotTest, CoolTimeRunsItsDurationAndPlaysTheFinishOnce)
{
    ItemSlotButton::SetFinishEffectMaker(&MakeCountingFinish);
    // Reset by hand, because the globals keep whatever an earlier run of this test left.
    g_iFinishCount = 0;
    g_iFinishMade = 0;
    RecordingWin* pkParent = CreateRecordingWin(0, 0, 100, 100);
    Ui().OpenWindow(pkParent);
    ItemSlotButton* pkSlot = CreateItemSlotButton(0, 0, 32, 32, pkParent);
    ASSERT_NE(pkSlot, nullptr);
    // Start 100, duration 8, of which 2 have already passed, so the end lies at 100 + 8 - 2 = 106.
    pkSlot->StartCoolTime(100.0f, 8.0f, 2.0f);
    CoolTimeSweep* pkSweep = pkSlot->GetSweep();
    ASSERT_NE(pkSweep, nullptr);
    EXPECT_FALSE(pkSweep->IsEnabled());

    // At the start time 2 of 8 is a fraction of 0.25, which puts the moving point of triangle 1 at
    // (32, 16), as in the table of the sweep test.
    Ui().Update(100.0f);
    EXPECT_TRUE(pkSweep->IsRunning());
    // The qualified call reads the base window's own answer, whatever the sweep class declares
    // under the same name.
    EXPECT_TRUE(pkSweep->PgWin::IsVisible());
    const NiPoint3* pkV = pkSweep->GetShape()->GetModelData()->GetVertices();
    // Vertex 3 is the first of triangle 1; vertices 0 and 2 coincide because triangle 0 has been
    // passed.
    EXPECT_NEAR(pkV[3].x, 32.0f, 1e-3f);
    EXPECT_NEAR(pkV[3].y, 16.0f, 1e-3f);
    EXPECT_EQ(pkV[0].x, pkV[2].x);

    Ui().Update(105.9f);
    EXPECT_TRUE(pkSweep->IsRunning());
    // The end is inclusive: 105.9 still runs, exactly 106.0 stops and hides the sweep.
    Ui().Update(106.0f);
    EXPECT_FALSE(pkSweep->IsRunning());
    EXPECT_FALSE(pkSweep->PgWin::IsVisible());
    // Two more frames after the end show that the finish is not played again on each later update.
    Ui().Update(106.1f);
    Ui().Update(107.0f);
    EXPECT_EQ(g_iFinishCount, 1);
    EXPECT_EQ(g_iFinishMade, 1);

    // A zero duration ends at once instead of dividing by zero.
    pkSlot->StartCoolTime(200.0f, 0.0f, 0.0f);
    Ui().Update(200.0f);
    EXPECT_FALSE(pkSweep->IsRunning());
    // Every end plays the slot's one effect again.
    Ui().Update(200.1f);
    EXPECT_EQ(g_iFinishCount, 2);
    EXPECT_EQ(g_iFinishMade, 1);
}

TEST_F(SlotTest, KeyedCoolTimeSkipsSlotsWithAHiddenIconAndSetKeyStopsTheSweep)
{
    ItemSlotButton* pkShown = CreateItemSlotButton(0, 0, 32, 32, nullptr);
    ItemSlotButton* pkHidden = CreateItemSlotButton(40, 0, 32, 32, nullptr);
    ItemSlotButton* pkOther = CreateItemSlotButton(80, 0, 32, 32, nullptr);
    ASSERT_TRUE(pkShown && pkHidden && pkOther);
    // Two slots share key 7 and differ in visibility, the third differs in key, so each reason for
    // being skipped is tested alone.
    pkShown->SetKey(7);
    pkHidden->SetKey(7);
    pkOther->SetKey(8);
    EXPECT_TRUE(pkShown->IsAssigned());
    pkHidden->SetVisible(false);
    for (ItemSlotButton* pkSlot : {pkShown, pkHidden, pkOther})
        RegisterCoolTimeSlot(pkSlot);
    // The sweep is made on demand. A skipped slot therefore still has none at all, which the null
    // checks below tell apart from a sweep that was made and stopped.
    StartCoolTimeForKey(7, 1.0f, 5.0f, 0.0f);
    ASSERT_NE(pkShown->GetSweep(), nullptr);
    EXPECT_TRUE(pkShown->GetSweep()->IsRunning());
    EXPECT_EQ(pkHidden->GetSweep(), nullptr);
    EXPECT_EQ(pkOther->GetSweep(), nullptr);
    // kNoKey stops the sweep but keeps the object, and IsAssigned stays true: it does not follow
    // the key back, so it cannot be used to ask whether a key is set.
    pkShown->SetKey(ItemSlotButton::kNoKey);
    EXPECT_FALSE(pkShown->GetSweep()->IsRunning());
    EXPECT_TRUE(pkShown->IsAssigned());
    ClearCoolTimeSlots();
    EXPECT_TRUE(GetCoolTimeSlots().empty());
}

// A destroyed slot leaves the registry at once, even while something still holds it, and a slot
// that is gone is never reached by a later cool-down start (the sanitizer sees any walk over it).
TEST_F(SlotTest, DestroyedSlotsLeaveTheCoolTimeRegistry)
{
    ItemSlotButton* pkKept = CreateItemSlotButton(0, 0, 32, 32, nullptr);
    ItemSlotButton* pkFreed = CreateItemSlotButton(40, 0, 32, 32, nullptr);
    ItemSlotButton* pkLive = CreateItemSlotButton(80, 0, 32, 32, nullptr);
    ASSERT_TRUE(pkKept && pkFreed && pkLive);
    for (ItemSlotButton* pkSlot : {pkKept, pkFreed, pkLive})
    {
        pkSlot->SetKey(7);
        RegisterCoolTimeSlot(pkSlot);
    }
    // Registering a slot a second time adds no entry, so the size stays 3.
    RegisterCoolTimeSlot(pkLive);
    ASSERT_EQ(GetCoolTimeSlots().size(), 3u);

    // This reference keeps pkKept in memory after its window is destroyed, while pkFreed has no
    // such holder in the test. Removal from the registry must hang on the destroying, not on the
    // memory being released.
    NiRefPtr<ItemSlotButton> spHeld(pkKept);
    Ui().DestroyWindow(pkKept);
    Ui().DestroyWindow(pkFreed);
    EXPECT_EQ(GetCoolTimeSlots(), std::vector<ItemSlotButton*>{pkLive});

    StartCoolTimeForKey(7, 1.0f, 5.0f, 0.0f);
    ASSERT_NE(pkLive->GetSweep(), nullptr);
    EXPECT_TRUE(pkLive->GetSweep()->IsRunning());
    // The held slot still has key 7; that it got no sweep shows the start did not reach it.
    EXPECT_EQ(spHeld->GetSweep(), nullptr);
}

TEST_F(SlotTest, IconCellsFollowTheSheetGrid)
{
    uint32_t x = 0, y = 0;
    // A sheet 256 wide has 256 / 32 = 8 columns. Index 10 is column 10 % 8 = 2 and row 10 / 8 = 1,
    // so the origin is (64, 32).
    ASSERT_TRUE(ItemSlotButton::CellOrigin(256, 10, 32, 32, x, y));
    EXPECT_EQ(x, 64u);
    EXPECT_EQ(y, 32u);
    EXPECT_FALSE(ItemSlotButton::CellOrigin(256, -1, 32, 32, x, y));
    // A sheet narrower than one cell has 16 / 32 = 0 columns. It must be refused before the index
    // is divided by that number.
    EXPECT_FALSE(ItemSlotButton::CellOrigin(16, 0, 32, 32, x, y));

    ItemSlotButton* pkSlot = CreateItemSlotButton(0, 0, 32, 32, nullptr);
    ASSERT_NE(pkSlot, nullptr);
    pkSlot->SetIcon(Scene().m_spTexture.get(), 10, 32, 32);
    // Coordinates are pixels over the sheet's size: the cell runs from 64 to 64 + 32 = 96 of 256.
    EXPECT_FLOAT_EQ(IconUV(pkSlot)[0].x, 64.0f / 256.0f);
    EXPECT_FLOAT_EQ(IconUV(pkSlot)[0].y, 32.0f / 256.0f);
    EXPECT_FLOAT_EQ(IconUV(pkSlot)[2].x, 96.0f / 256.0f);
    // -1 keeps the coordinates but stores -1; the same index again does not touch them.
    pkSlot->SetIcon(Scene().m_spTexture.get(), -1, 32, 32);
    EXPECT_EQ(pkSlot->GetIconIndex(), -1);
    EXPECT_FLOAT_EQ(IconUV(pkSlot)[0].x, 64.0f / 256.0f);
    pkSlot->SetIcon(Scene().m_spTexture.get(), 3, 32, 32);
    // The rectangle is overwritten by hand to make a rewrite visible: if SetIcon set the
    // coordinates again for index 3, the left edge would be 96 / 256 and not 0.
    static_cast<NiScreenElementsData*>(pkSlot->GetIcon()->GetModelData())->SetTextureRect(0, 0, 0, 0, 1, 1);
    pkSlot->SetIcon(Scene().m_spTexture.get(), 3, 32, 32);
    EXPECT_FLOAT_EQ(IconUV(pkSlot)[0].x, 0.0f);
}

TEST_F(SlotTest, ANewIconCellMarksTheCoordinatesChangedForASlotDrawnBefore)
{
    // A slot drawn with one item (its coordinates taken, the marks cleared) and then given another
    // must have the new cell drawn, not the coordinates taken before.
    ItemSlotButton* pkSlot = CreateItemSlotButton(0, 0, 32, 32, nullptr);
    ASSERT_NE(pkSlot, nullptr);
    auto* pkData = static_cast<NiScreenElementsData*>(pkSlot->GetIcon()->GetModelData());
    pkSlot->SetIcon(Scene().m_spTexture.get(), 2, 32, 32);
    pkData->ClearChangeMarks();
    pkSlot->SetIcon(Scene().m_spTexture.get(), 9, 32, 32);
    // Index 9 of 8 columns is column 1, row 1. The old index 2 lay at (64, 0), so both coordinates
    // have to move.
    EXPECT_FLOAT_EQ(IconUV(pkSlot)[0].x, 32.0f / 256.0f);
    EXPECT_FLOAT_EQ(IconUV(pkSlot)[0].y, 32.0f / 256.0f);
    EXPECT_NE(pkData->GetDirtyFlags() & NiGeometryData::TEXTURE_MASK, 0);
    // The same cell again changes nothing and marks nothing.
    pkData->ClearChangeMarks();
    pkSlot->SetIcon(Scene().m_spTexture.get(), 9, 32, 32);
    EXPECT_EQ(pkData->GetDirtyFlags() & NiGeometryData::TEXTURE_MASK, 0);
}

TEST_F(SlotTest, LevelBarsShowThreeTimesTheLevelPlusOneOfSixteen)
{
    // Creation fails while picture 7 is absent from the scene's textures; the next line supplies
    // it.
    EXPECT_EQ(CreateIconMaterialBut(0, 0, nullptr), nullptr);
    Scene().m_kUiTextures[7] = Scene().m_spTexture;
    IconMaterialBut* pkBut = CreateIconMaterialBut(0, 0, nullptr);
    ASSERT_NE(pkBut, nullptr);
    // The failed attempt above left no entry in the list of live buttons.
    EXPECT_EQ(IconMaterialBut::GetLiveButtons().size(), 1u);
    // Bars 0 to 3 are top, right, left and bottom. Each is 4 thick and 16 long, so the right bar
    // at x 28 and the bottom bar at y 28 end at the icon's edge, 32.
    const int32_t aiPlace[4][2] = {{0, 0}, {28, 0}, {0, 16}, {16, 28}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pkBut->GetBar(i)->GetX(), aiPlace[i][0]);
        EXPECT_EQ(pkBut->GetBar(i)->GetY(), aiPlace[i][1]);
        EXPECT_EQ(pkBut->GetBar(i)->GetValue(), 0.0f);
    }
    // Levels {0, 1, 5, 0}: bars 0, 4, 16 and 0 of 16; the top and bottom bars are horizontal.
    pkBut->SetLevels(0x00050100u);
    // The word holds one level per byte, lowest byte first: 00, 01, 05, 00. Level 1 gives 3 * 1 +
    // 1 = 4 and level 5 gives 16, but level 0 is a special case that gives an empty bar, not 1.
    const float afExpect[4] = {0, 4, 16, 0};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pkBut->GetBar(i)->GetValue(), afExpect[i]) << i;
        EXPECT_EQ(pkBut->GetBar(i)->GetMaximum(), 16.0f);
    }
    EXPECT_EQ(pkBut->GetBar(1)->GetHeight(), 4);  // right bar: 4 of 16 pixels
    EXPECT_EQ(pkBut->GetBar(2)->GetHeight(), 16); // left bar: full
    EXPECT_EQ(pkBut->GetBar(0)->GetWidth(), 0);
    EXPECT_EQ(pkBut->GetLevels(), 0x00050100u);

    pkBut->SetItemIndex(IconMaterialBut::kNoSkill);
    EXPECT_FALSE(pkBut->IsEnabled());
    EXPECT_FALSE(pkBut->IsVisible());
}

TEST_F(SlotTest, CountTextShowsPercentagesAndCounts)
{
    struct Case
    {
        // Class 24 turns the text into a percentage; class 3 shows a plain count.
        int32_t iClass;
        // For class 24 this is the part of uiMaximum still to be shown, as in 5 of 10 for "50%". A
        // maximum of 0 must yield "0%" without a division.
        int64_t iValue;
        uint32_t uiMaximum;
        // For class 24 the count plays no part: 9 pieces with value 0 still read "0%". Otherwise a
        // single piece shows no number, and 2 is the smallest count that appears.
        int64_t iCount;
        bool bShown;
        // Compared even when nothing is shown. The buffer starts uninitialised, so the function
        // must write an empty string before it returns false.
        const char* pcText;
    };
    const Case kCases[] = {
        {24, 50, 100, 1, true, "50%"}, {24, 7, 0, 1, true, "0%"},  {24, 0, 10, 9, true, "0%"},
        {3, 0, 0, 1, false, ""},       {3, 0, 0, 2, true, "2"},    {3, 0, 0, 12345, true, "12345"},
    };
    for (const Case& k : kCases)
    {
        char acText[32];
        EXPECT_EQ(IconSlotBut::FormatCountText(k.iClass, k.iValue, k.uiMaximum, k.iCount, acText, sizeof(acText)),
                  k.bShown);
        EXPECT_STREQ(acText, k.pcText);
    }
    // The buffer bounds the text.
    char acSmall[3];
    // Three bytes leave room for two characters and the terminator, so "12345" is cut to "12".
    IconSlotBut::FormatCountText(3, 0, 0, 12345, acSmall, sizeof(acSmall));
    EXPECT_STREQ(acSmall, "12");

    IconSlotBut* pkSlot = CreateIconSlotBut(0, 0, nullptr);
    ASSERT_NE(pkSlot, nullptr);
    EXPECT_EQ(pkSlot->GetCountText()->GetX(), 18);
    EXPECT_EQ(pkSlot->GetCountText()->GetAlign(), 2u);
    pkSlot->SetCount(24, 5, 10, 1);
    EXPECT_STREQ(pkSlot->GetCountText()->GetText(), "50%");
    EXPECT_TRUE(pkSlot->GetCountText()->PgWin::IsVisible());
    // The text was visible just before; a count of one has to hide it again, since slots are
    // reused for other items.
    pkSlot->SetCount(3, 0, 0, 1);
    EXPECT_FALSE(pkSlot->GetCountText()->PgWin::IsVisible());
}

namespace
{
// Filled by two tests and read through both ViewRow and ViewById. The readers point into it, so
// its bytes must stay in place while a slot is being filled.
std::vector<uint8_t> g_kViewRow;
NiTexture* g_pkSheet = nullptr;
// Keeps the sheet names in the order they were asked for, so a needless or missing lookup shows up
// in the comparison.
std::vector<std::string> g_kSheetNames;
ByteReader ViewRow(int32_t iIndex)
{
    return iIndex == 4 ? ByteReader(g_kViewRow.data(), g_kViewRow.size()) : ByteReader(nullptr, 0);
}
NiTexture* Sheet(const char* pcName)
{
    g_kSheetNames.push_back(pcName);
    return g_pkSheet;
}
void Field(ByteWriter& kWriter, const char* pcText)
{
    // Zero-filled, and at most 31 characters are copied, so the field ends in a terminator even
    // for a longer text.
    char acField[32] = {};
    std::strncpy(acField, pcText, sizeof(acField) - 1);
    // Writes the full 32 bytes, padding included; a shorter field would shift the offset of each
    // value after it.
    for (char c : acField)
        kWriter.U8(static_cast<uint8_t>(c));
}
} // namespace

TEST_F(SlotTest, ItemViewRowsGiveTheIconsAndTheGradeFrame)
{
    // Layout of the row: 34 leading bytes, three pairs of a 4-byte cell index and a 32-byte sheet
    // name, then six 4-byte values, which makes 34 + 3 * 36 + 24 = 166 bytes.
    ByteWriter kWriter;
    for (int i = 0; i < 34; ++i)
        kWriter.U8(0);
    kWriter.U32(10);
    Field(kWriter, "Item01");
    // Read as a signed number this is -1, no cell. The second icon stays culled and its sheet is
    // not asked for.
    kWriter.U32(0xFFFFFFFFu);
    Field(kWriter, "-");
    kWriter.U32(3);
    Field(kWriter, "Over01");
    // The six closing values decide the grade frame: with 255 in front it shows here, while the
    // by-id test writes six zeros and expects none.
    for (uint32_t uiValue : {255u, 0u, 0u, 0u, 0u, 0u})
        kWriter.U32(uiValue);
    g_kViewRow = kWriter.Release();
    g_pkSheet = Scene().m_spTexture.get();
    g_kSheetNames.clear();
    SetItemViewRowSource(&ViewRow);
    SetUiIconSheetSource(&Sheet);

    IconSlotBut* pkSlot = CreateIconSlotBut(0, 0, nullptr);
    ASSERT_NE(pkSlot, nullptr);
    pkSlot->SetItemIndex(4);
    EXPECT_TRUE(pkSlot->IsEnabled());
    EXPECT_TRUE(pkSlot->IsVisible());
    EXPECT_EQ(g_kSheetNames, (std::vector<std::string>{"Item01", "Over01"}));
    EXPECT_FLOAT_EQ(IconUV(pkSlot)[0].x, 64.0f / 256.0f);
    EXPECT_TRUE(pkSlot->IsGradeShown());
    EXPECT_FALSE(pkSlot->GetGradeOuter()->GetAppCulled());
    EXPECT_TRUE(pkSlot->GetSecondIcon()->GetAppCulled());
    EXPECT_FALSE(pkSlot->GetOverlay()->GetAppCulled());
    const NiFloatPair* pkOverlayUV =
        static_cast<NiScreenElementsData*>(pkSlot->GetOverlay()->GetModelData())->GetTexCoords(0, 0);
    // The third pair supplies the overlay: index 3 is column 3, 3 * 32 = 96.
    EXPECT_FLOAT_EQ(pkOverlayUV[0].x, 96.0f / 256.0f);
    EXPECT_FALSE(pkSlot->GetCountText()->PgWin::IsVisible());

    // A short row or -1 clears the slot.
    g_kViewRow.resize(100);
    // The row now ends at byte 100, inside the second sheet name, which spans bytes 74 to 105. A
    // row that cannot be read to its end empties the slot instead of leaving it half filled.
    pkSlot->SetItemIndex(4);
    EXPECT_FALSE(pkSlot->IsEnabled());
    EXPECT_FALSE(pkSlot->IsVisible());
    EXPECT_FALSE(pkSlot->IsGradeShown());
    pkSlot->SetItemIndex(-1);
    EXPECT_EQ(pkSlot->GetIconIndex(), -1);

    // The fixture does not know about these sources, so the test takes them out itself; left in,
    // they would serve this row to later tests.
    SetItemViewRowSource(nullptr);
    SetUiIconSheetSource(nullptr);
    g_pkSheet = nullptr;
}

namespace
{
std::vector<uint8_t> g_kSkillRow;
ByteReader SkillRow(uint16_t usId)
{
    // Both ids get the same bytes, so what differs between the two skills below comes from the id
    // alone.
    return usId == 1200 || usId == 21000 ? ByteReader(g_kSkillRow.data(), g_kSkillRow.size()) : ByteReader(nullptr, 0);
}
} // namespace

TEST_F(SlotTest, SkillSlotsTakeTheirIconAndColourFromTheSkillViewRow)
{
    // A skill row has 39 leading bytes, then the cell index, the 32-byte sheet name and three
    // colour parts as 4-byte numbers.
    ByteWriter kWriter;
    for (int i = 0; i < 39; ++i)
        kWriter.U8(0);
    kWriter.U32(10);
    Field(kWriter, "Skill01");
    for (uint32_t uiPart : {10u, 20u, 30u})
        kWriter.U32(uiPart);
    g_kSkillRow = kWriter.Release();
    g_pkSheet = Scene().m_spTexture.get();
    SetSkillViewRowSource(&SkillRow);
    SetUiIconSheetSource(&Sheet);
    Scene().m_kUiTextures[7] = Scene().m_spTexture;
    // The blend of "Plane01" in the material scene goes to the icon of a skill with levels.
    NiRefPtr<NiNode> spPlane(new NiNode());
    spPlane->SetName("Plane01");
    NiRefPtr<NiAlphaProperty> spPlaneAlpha(new NiAlphaProperty());
    spPlane->AttachProperty(spPlaneAlpha.get());
    Scene().m_spRoot->AttachChild(spPlane.get());

    IconMaterialBut* pkBut = CreateIconMaterialBut(0, 0, nullptr);
    ASSERT_NE(pkBut, nullptr);
    // Kept across SetItemIndex: the later checks read through this pointer and so rely on the
    // colours being changed in place, not in a new array.
    const NiColorRGBA* pkColors =
        static_cast<NiScreenElementsData*>(pkBut->GetColorQuad()->GetModelData())->GetColors();
    EXPECT_NEAR(pkColors[0].a, 128.0f / 255.0f, 1e-5f);

    pkBut->SetItemIndex(1200);
    EXPECT_EQ(pkBut->GetIcon()->GetProperty(NiProperty::ALPHA), spPlaneAlpha.get());
    EXPECT_TRUE(pkBut->IsEnabled());
    EXPECT_TRUE(pkBut->IsVisible());
    EXPECT_EQ(pkBut->GetIconIndex(), 10);
    // The green part is the second number of the row, 20 of 255. Alpha rises from the initial 128
    // / 255 to full once a skill is set.
    EXPECT_NEAR(pkColors[0].g, 20.0f / 255.0f, 1e-5f);
    EXPECT_EQ(pkColors[0].a, 1.0f);
    EXPECT_FALSE(pkBut->GetColorQuad()->GetAppCulled());
    // High ids show no colour quads; an id without a row changes nothing more.
    pkBut->SetItemIndex(21000);
    // The borrowed blend must be dropped again when the same button changes to a high id, or the
    // icon would keep the look of the earlier skill.
    EXPECT_NE(pkBut->GetIcon()->GetProperty(NiProperty::ALPHA), spPlaneAlpha.get());
    EXPECT_TRUE(pkBut->GetColorQuad()->GetAppCulled());
    EXPECT_TRUE(pkBut->GetOverlayQuad()->GetAppCulled());

    SetSkillViewRowSource(nullptr);
    SetUiIconSheetSource(nullptr);
    g_pkSheet = nullptr;
}

TEST_F(SlotTest, HoverFramesFollowThePointerAndTheLeftButton)
{
    // The frames are shared between slots, so any set left over is dropped before the slot is
    // created and has to be found among the nodes added here.
    ItemSlotButton::ReleaseSharedFrames();
    NiRefPtr<NiNode> spOver(new NiNode());
    spOver->SetName("ItemOver");
    NiRefPtr<NiNode> spClick(new NiNode());
    spClick->SetName("ItemClick");
    Scene().m_spRoot->AttachChild(spOver.get());
    Scene().m_spRoot->AttachChild(spClick.get());

    RecordingWin* pkParent = CreateRecordingWin(0, 0, 200, 200);
    Ui().OpenWindow(pkParent);
    ItemSlotButton* pkSlot = CreateItemSlotButton(10, 10, 32, 32, pkParent);
    ASSERT_NE(pkSlot, nullptr);
    ASSERT_NE(pkSlot->GetOverFrame(), nullptr);
    ASSERT_NE(pkSlot->GetClickFrame(), nullptr);
    EXPECT_NE(pkSlot->GetOverFrame(), spOver.get()); // a clone of its own
    EXPECT_TRUE(pkSlot->GetOverFrame()->GetAppCulled());

    // The slot covers 10 to 42 on both axes, so (20, 20) is over it and (100, 100) is not.
    Frame(20, 20, false); // frames off: nothing shows
    EXPECT_TRUE(pkSlot->GetOverFrame()->GetAppCulled());
    pkSlot->SetHoverFrames(true);
    Frame(20, 20, false);
    EXPECT_FALSE(pkSlot->GetOverFrame()->GetAppCulled());
    EXPECT_TRUE(pkSlot->GetClickFrame()->GetAppCulled());
    // Holding the button swaps the frames: at each step at most one of the two is drawn.
    Frame(20, 20, true);
    EXPECT_TRUE(pkSlot->GetOverFrame()->GetAppCulled());
    EXPECT_FALSE(pkSlot->GetClickFrame()->GetAppCulled());
    Frame(100, 100, false);
    EXPECT_TRUE(pkSlot->GetOverFrame()->GetAppCulled());
    EXPECT_TRUE(pkSlot->GetClickFrame()->GetAppCulled());
    pkSlot->SetHoverFrames(false);
    EXPECT_TRUE(pkSlot->GetClickFrame()->GetAppCulled());
}

namespace
{
std::vector<uint8_t> g_kInfoRow;
ByteReader ViewById(uint16_t usId)
{
    // Id 700 is the one known item; 701 gets an empty reader and so tests the missing-row path.
    return usId == 700 ? ByteReader(g_kViewRow.data(), g_kViewRow.size()) : ByteReader(nullptr, 0);
}
ByteReader InfoById(uint16_t usId)
{
    return usId == 700 ? ByteReader(g_kInfoRow.data(), g_kInfoRow.size()) : ByteReader(nullptr, 0);
}
} // namespace

TEST_F(SlotTest, ItemsByIdShowPercentagesOfTheirMaximumAndRecordCounts)
{
    // Same layout as the view row of the index test, but with the first icon alone and no grade
    // values.
    ByteWriter kView;
    for (int i = 0; i < 34; ++i)
        kView.U8(0);
    kView.U32(1);
    Field(kView, "Item01");
    kView.U32(0xFFFFFFFFu);
    Field(kView, "-");
    kView.U32(0xFFFFFFFFu);
    Field(kView, "-");
    for (int i = 0; i < 6; ++i)
        kView.U32(0);
    g_kViewRow = kView.Release();
    ByteWriter kInfo;
    // 106 leading bytes put the maximum of 200 at offset 106.
    for (int i = 0; i < 106; ++i)
        kInfo.U8(0);
    kInfo.U32(200);
    g_kInfoRow = kInfo.Release();
    g_pkSheet = Scene().m_spTexture.get();
    SetItemRowByIdSources(&ViewById, &InfoById);
    SetUiIconSheetSource(&Sheet);

    IconSlotBut* pkSlot = CreateIconSlotBut(0, 0, nullptr);
    ASSERT_NE(pkSlot, nullptr);
    // Value 100 of the maximum 200 gives 50%.
    ASSERT_TRUE(pkSlot->ShowItem(700, 24, 100, 1));
    EXPECT_STREQ(pkSlot->GetCountText()->GetText(), "50%");
    EXPECT_FALSE(pkSlot->IsGradeShown());
    // A maximum of 0 shows 0% rather than dividing by zero.
    std::fill(g_kInfoRow.begin(), g_kInfoRow.end(), 0);
    // The row was zeroed in place with its size kept. The slot must ask the source again on each
    // call, as a remembered maximum of 200 would still give 50%.
    ASSERT_TRUE(pkSlot->ShowItem(700, 24, 100, 1));
    EXPECT_STREQ(pkSlot->GetCountText()->GetText(), "0%");
    // An unknown id returns false and also disables the slot, so the item shown before does not
    // linger.
    EXPECT_FALSE(pkSlot->ShowItem(701, 3, 0, 5));
    EXPECT_FALSE(pkSlot->IsEnabled());

    // A record: the item id after the first byte; the info value as the count.
    g_kInfoRow[106] = 7;
    // Read low byte first, bytes 1 and 2 give 0x02BC = 700; the leading 0x09 is not part of the
    // id. The 7 shown comes from offset 106 of the info row, set just above.
    const uint8_t aucRecord[3] = {0x09, 0xBC, 0x02};
    ASSERT_TRUE(pkSlot->SetFromRecord(aucRecord, sizeof(aucRecord)));
    EXPECT_STREQ(pkSlot->GetCountText()->GetText(), "7");
    // Two bytes would cut the id in half, so the length is checked, and a null record is refused
    // whatever its stated length.
    EXPECT_FALSE(pkSlot->SetFromRecord(aucRecord, 2));
    EXPECT_FALSE(pkSlot->SetFromRecord(nullptr, 3));

    SetItemRowByIdSources(nullptr, nullptr);
    SetUiIconSheetSource(nullptr);
    g_pkSheet = nullptr;
}

TEST_F(SlotTest, TheTitleFrameShowsWhileTheCallerReportsATitleAndTheIconIsShown)
{
    ItemSlotButton* pkSlot = CreateItemSlotButton(0, 0, 40, 40, nullptr);
    ASSERT_NE(pkSlot, nullptr);
    pkSlot->UpdateWeaponTitle(false);
    EXPECT_FALSE(pkSlot->IsWeaponTitleShown());
    EXPECT_EQ(pkSlot->GetTitleFrame(), nullptr) << "made on the first titled frame only";

    pkSlot->UpdateWeaponTitle(true);
    ASSERT_NE(pkSlot->GetTitleFrame(), nullptr);
    EXPECT_TRUE(pkSlot->IsWeaponTitleShown());
    // Four bars along the edges of the 40 x 40 icon: top, bottom, left, right.
    auto* pkData = static_cast<NiScreenElementsData*>(pkSlot->GetTitleFrame()->GetModelData());
    // Each entry is left, top, right, bottom. The bars are 2 pixels thick, and the side bars run
    // from 2 to 38 so that the corners belong to the top and bottom bars and are not covered
    // twice.
    const float afExpected[4][4] = {{0, 0, 40, 2}, {0, 38, 40, 40}, {0, 2, 2, 38}, {38, 2, 40, 38}};
    for (int i = 0; i < 4; ++i)
    {
        const NiPoint3* pkCorners = pkData->GetVertices(i);
        ASSERT_NE(pkCorners, nullptr) << i;
        // The extremes are gathered over the four corners, so the check does not depend on the
        // order in which they are stored.
        float fMinX = 1e9f, fMinY = 1e9f, fMaxX = -1e9f, fMaxY = -1e9f;
        for (int v = 0; v < 4; ++v)
        {
            fMinX = std::min(fMinX, pkCorners[v].x);
            fMinY = std::min(fMinY, pkCorners[v].y);
            fMaxX = std::max(fMaxX, pkCorners[v].x);
            fMaxY = std::max(fMaxY, pkCorners[v].y);
        }
        EXPECT_FLOAT_EQ(fMinX, afExpected[i][0]) << i;
        EXPECT_FLOAT_EQ(fMinY, afExpected[i][1]) << i;
        EXPECT_FLOAT_EQ(fMaxX, afExpected[i][2]) << i;
        EXPECT_FLOAT_EQ(fMaxY, afExpected[i][3]) << i;
    }

    // Each frame follows the report; a hidden icon hides the frame, showing it again brings the
    // frame back while the title stays.
    pkSlot->UpdateWeaponTitle(false);
    EXPECT_FALSE(pkSlot->IsWeaponTitleShown());
    pkSlot->UpdateWeaponTitle(true);
    EXPECT_TRUE(pkSlot->IsWeaponTitleShown());
    // Hiding takes effect at once, without waiting for the next title report.
    pkSlot->SetVisible(false);
    EXPECT_FALSE(pkSlot->IsWeaponTitleShown());
    // A report that arrives while the icon is hidden is remembered but not shown; SetVisible(true)
    // then brings the frame back by itself.
    pkSlot->UpdateWeaponTitle(true);
    EXPECT_FALSE(pkSlot->IsWeaponTitleShown());
    pkSlot->SetVisible(true);
    EXPECT_TRUE(pkSlot->IsWeaponTitleShown());
    // The opposite order: once the title has ended, making the icon visible must not bring the
    // frame back.
    pkSlot->UpdateWeaponTitle(false);
    pkSlot->SetVisible(true);
    EXPECT_FALSE(pkSlot->IsWeaponTitleShown());
}

TEST_F(SlotTest, APressMovedOffASlotWithTheButtonHeldIsItsClickOnceAndThePressStaysTheInterfaces)
{
    RecordingWin* pkParent = CreateRecordingWin(0, 0, 200, 200);
    Ui().OpenWindow(pkParent);
    ItemSlotButton* pkSlot = CreateItemSlotButton(10, 10, 32, 32, pkParent);
    ASSERT_NE(pkSlot, nullptr);
    // Command id and argument reappear as "notify 3,9" in the parent's log.
    pkSlot->SetCommandId(3);
    pkSlot->SetCommandArg(9);
    PgWinBut* pkPlain = CreatePlainButton(100, 10, 32, 32, pkParent, 4, nullptr, 0);
    ASSERT_NE(pkPlain, nullptr);
    struct Case
    {
        const char* pcName;
        // The press is always at y 20: x 20 lies in the slot (10 to 42), x 110 in the plain button
        // (100 to 132).
        int32_t iFromX;
        std::vector<std::array<int32_t, 2>> kHeldAt;  // the pointer in the frames the button is held
        // The release uses this x with y 20, so in the third case the button comes up at (150,
        // 20), off the slot.
        int32_t iReleaseX;
        std::vector<std::string> kLog;
    };
    const Case kCases[] = {
        {"a click on the slot", 20, {}, 20, {"notify 3,9"}},
        {"moved within the slot", 20, {{25, 20}, {35, 30}}, 35, {"notify 3,9"}},
        {"moved off the slot and on", 20, {{30, 20}, {60, 30}, {150, 150}}, 150, {"notify 3,9"}},
        {"a plain button moved off is no click", 110, {{150, 30}, {170, 150}}, 170, {}},
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.pcName);
        // The cases share one parent window, so earlier notices are removed first.
        pkParent->m_kLog.clear();
        Frame(k.iFromX, 20, true);
        EXPECT_TRUE(Ui().IsLeftHeldFromUi());
        for (const auto& aiAt : k.kHeldAt)
            Frame(aiAt[0], aiAt[1], true);
        EXPECT_TRUE(Ui().IsLeftHeldFromUi()) << "the press stays the interface's while held";
        Frame(k.iReleaseX, 20, false);
        EXPECT_FALSE(Ui().IsLeftHeldFromUi());
        std::vector<std::string> kNotices;
        // Keeps the lines that begin with "notify"; the recorder may log other events during the
        // frames.
        for (const std::string& kLine : pkParent->m_kLog)
            if (kLine.rfind("notify", 0) == 0)
                kNotices.push_back(kLine);
        // The comparison is exact, so a slot that clicked on leaving and again on release would
        // fail with two entries.
        EXPECT_EQ(kNotices, k.kLog);
        // A capture or pressed state left behind would carry over into the next case, since the
        // slot and the interface are shared.
        EXPECT_EQ(Ui().GetCapture(), nullptr);
        EXPECT_FALSE(pkSlot->IsPressed());
    }
    // A press outside every window is not the interface's.
    Frame(300, 300, true);
    // The parent spans 0 to 200, so (300, 300) hits no window: the button reads as down, yet the
    // press is not claimed by the interface.
    EXPECT_TRUE(Ui().Down(UI_BUTTON_LEFT).IsSet());
    EXPECT_FALSE(Ui().IsLeftHeldFromUi());
    Frame(300, 300, false);
}

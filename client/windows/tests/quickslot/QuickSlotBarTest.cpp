// The quick-slot bars built from the sample bar scene: the ten bars and their roles, page wrap and
// page labels, key labels from the key map, the length handle and the saved visible count, the
// use commands, pick-up and drop with the swap between slots, the items that need a server step,
// and the availability tints.
#include "client/characters/items/Inventory.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/WinStateImage.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/keymap/KeyMapping.h"
#include "client/windows/sample/SampleSkillScenes.h"
#include "client/windows/skills/SkillSlotButton.h"
#include "client/windows/skills/SkillWin.h"
#include "client/windows/skills/SkillWindowOwner.h"
#include "client/windows/tests/quickslot/QuickSlotBarTestSupport.h"
#include "engine/core/property/NiMaterialProperty.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace quickslottest;

namespace
{
int g_iNumberSceneLoads = 0;

NiRefPtr<NiNode> CountNumberSceneLoads(const char* pcFile)
{
    if (std::strstr(pcFile, "MainNumber.nif") != nullptr)
        ++g_iNumberSceneLoads;
    return windowtest::LoadFromMenuFolder(pcFile);
}

// The size and texture corners of an image's first state.
std::vector<float> ImageQuad(const PgWinImage* pkImage)
{
    std::vector<float> kOut;
    if (pkImage != nullptr)
        kOut = {static_cast<float>(pkImage->GetWidth()), static_cast<float>(pkImage->GetHeight())};
    const NiScreenElements* pkNode = pkImage != nullptr && pkImage->GetView() != nullptr ? pkImage->GetView()->GetNode(0) : nullptr;
    const auto* pkData = pkNode != nullptr ? static_cast<const NiScreenElementsData*>(pkNode->GetModelData()) : nullptr;
    if (pkData == nullptr)
        return kOut;
    const NiFloatPair* pkUV = pkData->GetTexCoords(0, 0);
    for (int i = 0; pkUV != nullptr && i < 4; ++i)
        kOut.insert(kOut.end(), {pkUV[i].x, pkUV[i].y});
    return kOut;
}
}  // namespace

TEST_F(QuickSlotBarTest, TenBarsTakeTheirRolesRecordsAndPages)
{
    struct Case
    {
        bool bVertical;
        int32_t iSub;  // -1: main bar
        const char* pcRoot;
        uint32_t uiRecord;
        int32_t iPage;
    };
    const Case akCases[] = {{false, -1, "ShortCutHorizontalWin", 0, 0},   {true, -1, "ShortCutVerticalWin", 0, 0},
                            {false, 0, "ShortCutHorizontalSubWin", 1, 1}, {true, 0, "ShortCutVerticalSubWin", 1, 1},
                            {false, 1, "ShortCutHorizontalSubWin", 2, 2}, {true, 1, "ShortCutVerticalSubWin", 2, 2},
                            {false, 2, "ShortCutHorizontalSubWin", 3, 3}, {true, 2, "ShortCutVerticalSubWin", 3, 3},
                            {false, 3, "ShortCutHorizontalSubWin", 4, 4}, {true, 3, "ShortCutVerticalSubWin", 4, 4}};
    for (const Case& k : akCases)
    {
        ShortCutWin* pkBar = k.iSub < 0 ? CreateShortCutWin(&m_kState, k.bVertical)
                                        : CreateShortCutSubWin(&m_kState, k.bVertical, k.iSub);
        ASSERT_NE(pkBar, nullptr) << k.pcRoot << k.iSub;
        EXPECT_STREQ(pkBar->GetName(), k.pcRoot);
        EXPECT_EQ(pkBar->GetLayoutRecord(), k.uiRecord);
        EXPECT_EQ(pkBar->GetPage(), k.iPage);
        EXPECT_EQ(pkBar->IsMainBar(), k.iSub < 0);
        EXPECT_EQ(pkBar->GetSubBarButton() != nullptr, k.iSub < 0) << "only main bars open the sub-bars";
        for (uint32_t i = 0; i < ShortCutWin::kSlotCount; ++i)
            ASSERT_NE(pkBar->GetSlot(i), nullptr) << i;
        // The slots run along the bar, one pitch apart.
        const int32_t iStep = k.bVertical ? pkBar->GetSlot(1)->GetY() - pkBar->GetSlot(0)->GetY()
                                          : pkBar->GetSlot(1)->GetX() - pkBar->GetSlot(0)->GetX();
        EXPECT_EQ(iStep, kSampleBarPitch);
        char acPage[8];
        std::snprintf(acPage, sizeof(acPage), "%d", k.iPage + 1);
        EXPECT_STREQ(pkBar->GetPageText()->GetText(), acPage);
    }
    EXPECT_EQ(ShortCutWin::GetLiveBars().size(), 10u);
    EXPECT_EQ(CreateShortCutSubWin(&m_kState, false, 4), nullptr) << "there are four sub-bars";
}

TEST_F(QuickSlotBarTest, TheHorizontalBarsSitAtTheBottomLeftAndTheSubBarsAboveTheMainBar)
{
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    EXPECT_EQ(pkBar->GetY() + pkBar->GetHeight(), static_cast<int32_t>(Ui().GetScreenHeight()));
    ShortCutWin* pkSub0 = CreateShortCutSubWin(&m_kState, false, 0);
    ShortCutWin* pkSub2 = CreateShortCutSubWin(&m_kState, false, 2);
    ASSERT_NE(pkSub0, nullptr);
    ASSERT_NE(pkSub2, nullptr);
    EXPECT_LT(pkSub0->GetY(), pkBar->GetY());
    EXPECT_EQ(pkSub0->GetY() - pkSub2->GetY(), 2 * pkSub0->GetHeight()) << "each sub-bar one bar higher";
    ShortCutWin* pkVertical = CreateShortCutWin(&m_kState, true);
    ASSERT_NE(pkVertical, nullptr);
    EXPECT_EQ(pkVertical->GetY(), 160);
}

TEST_F(QuickSlotBarTest, PageButtonsWrapThroughFivePagesAndAskForARedraw)
{
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    m_kState.Take();
    pkBar->OnCommand(1, 0);
    EXPECT_EQ(pkBar->GetPage(), 4);
    EXPECT_STREQ(pkBar->GetPageText()->GetText(), "5");
    EXPECT_EQ(m_kState.Take(), (std::vector<Message>{{134, 0, 0}}));
    pkBar->OnCommand(2, 0);
    EXPECT_EQ(pkBar->GetPage(), 0);
    EXPECT_STREQ(pkBar->GetPageText()->GetText(), "1");
    pkBar->OnCommand(2, 0);
    pkBar->OnCommand(2, 0);
    EXPECT_EQ(pkBar->GetPage(), 2);
    // The shown bar writes its page into its layout record when it redraws.
    pkBar->RefreshSlots();
    EXPECT_EQ(m_aucLayout[1], 2);
    // A page from the saved settings past the last one holds at the last.
    pkBar->SetPage(9);
    EXPECT_EQ(pkBar->GetPage(), 4);
}

TEST_F(QuickSlotBarTest, KeyLabelsFollowTheKeyMapOnTheFirstTwelveSlotsOfPagesOneToFour)
{
    KeyMapRecord& rkKeys = GetKeyMapRecord();
    SetKeyMapCodes(rkKeys, 48, kKeyModCtrl, 49);       // page 0 slot 0: Ctrl + 1
    SetKeyMapCodes(rkKeys, 49, 0, 50);                 // page 0 slot 1: 2
    SetKeyMapCodes(rkKeys, 48 + 12 + 3, kKeyModAlt, 65);  // page 1 slot 3: Alt + A
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    auto CountChildren = [pkBar] {
        uint32_t uiIndex = 0;
        uint32_t uiCount = 0;
        while (pkBar->NextChildWin(uiIndex) != nullptr)
            ++uiCount;
        return uiCount;
    };
    const uint32_t uiChildren = CountChildren();
    const PgWinImage* pkBuiltKey = pkBar->GetKeyImage(0);
    pkBar->UpdateKeyLabels();
    EXPECT_EQ(CountChildren(), uiChildren) << "a replaced label leaves the bar";
    EXPECT_NE(pkBar->GetKeyImage(0), pkBuiltKey);
    EXPECT_STREQ(pkBar->GetKeyName(0), "49");
    EXPECT_STREQ(pkBar->GetModifierName(0), "CtrlPlus");
    EXPECT_STREQ(pkBar->GetKeyName(1), "50");
    EXPECT_STREQ(pkBar->GetModifierName(1), "SmallNumTrans01");
    EXPECT_STREQ(pkBar->GetKeyName(2), "SmallNumTrans02") << "key code 0 is unbound";
    EXPECT_STREQ(pkBar->GetKeyName(12), "SmallNumTrans02") << "slots 12-17 have no key";
    EXPECT_STREQ(pkBar->GetModifierName(12), "SmallNumTrans01");
    // The key image sits 24 pixels into the slot frame, the modifier where it was.
    ASSERT_NE(pkBar->GetKeyImage(0), nullptr);
    EXPECT_EQ(pkBar->GetKeyImage(0)->GetX(), pkBar->GetFramePart(1, 0)->GetX() + 24);
    pkBar->OnCommand(2, 0);
    EXPECT_STREQ(pkBar->GetKeyName(3), "65");
    EXPECT_STREQ(pkBar->GetModifierName(3), "AltPlus");
    EXPECT_STREQ(pkBar->GetKeyName(0), "SmallNumTrans02");
    // Page 4 has no keys whatever the key map holds.
    SetKeyMapCodes(rkKeys, 48 + 12 * 3, 0, 51);
    pkBar->SetPage(3);
    pkBar->UpdateKeyLabels();
    EXPECT_STREQ(pkBar->GetKeyName(0), "51");
    pkBar->SetPage(4);
    pkBar->UpdateKeyLabels();
    EXPECT_STREQ(pkBar->GetKeyName(0), "SmallNumTrans02");
}

// The game builds eighteen bars; they read the number scene once between them (two roots) while
// any of them lives, and every bar's key labels are the same pictures at the same places.
TEST_F(QuickSlotBarTest, AllLiveBarsShareOneLoadOfTheNumberScene)
{
    g_iNumberSceneLoads = 0;
    SetUiSceneHooks(nullptr, nullptr, &CountNumberSceneLoads, &windowtest::TextureOf);
    KeyMapRecord& rkKeys = GetKeyMapRecord();
    SetKeyMapCodes(rkKeys, 48, kKeyModCtrl, 49);       // page 0 slot 0: Ctrl + 1 (the main bars)
    SetKeyMapCodes(rkKeys, 48 + 12, kKeyModCtrl, 49);  // page 1 slot 0: the same (the first sub-bars)
    std::vector<ShortCutWin*> kBars = {CreateShortCutWin(&m_kState, false), CreateShortCutSubWin(&m_kState, false, 0),
                                       CreateShortCutWin(&m_kState, true), CreateShortCutSubWin(&m_kState, true, 0)};
    for (ShortCutWin* pkBar : kBars)
        ASSERT_NE(pkBar, nullptr);
    EXPECT_EQ(g_iNumberSceneLoads, 2) << "one pair of roots for every bar";
    for (ShortCutWin* pkBar : kBars)
        pkBar->UpdateKeyLabels();
    for (ShortCutWin* pkBar : kBars)
    {
        EXPECT_STREQ(pkBar->GetKeyName(0), "49");
        EXPECT_STREQ(pkBar->GetModifierName(0), "CtrlPlus");
        ASSERT_NE(pkBar->GetKeyImage(0), nullptr);
        EXPECT_EQ(pkBar->GetKeyImage(0)->GetX() - pkBar->GetFramePart(1, 0)->GetX(),
                  kBars[0]->GetKeyImage(0)->GetX() - kBars[0]->GetFramePart(1, 0)->GetX());
        EXPECT_EQ(pkBar->GetKeyImage(0)->GetY() - pkBar->GetFramePart(1, 0)->GetY(),
                  kBars[0]->GetKeyImage(0)->GetY() - kBars[0]->GetFramePart(1, 0)->GetY());
        EXPECT_EQ(ImageQuad(pkBar->GetKeyImage(0)).size(), 10u);
        EXPECT_EQ(ImageQuad(pkBar->GetKeyImage(0)), ImageQuad(kBars[0]->GetKeyImage(0)));
        EXPECT_EQ(ImageQuad(pkBar->GetModifierImage(0)), ImageQuad(kBars[0]->GetModifierImage(0)));
        EXPECT_EQ(ImageQuad(pkBar->GetKeyImage(5)), ImageQuad(kBars[0]->GetKeyImage(5))) << "an unbound key";
    }
    // With every bar gone nothing holds the scene: the next bar reads it again.
    for (ShortCutWin* pkBar : ShortCutWin::GetLiveBars())
        Ui().DestroyWindow(pkBar);
    ASSERT_NE(CreateShortCutWin(&m_kState, false), nullptr);
    EXPECT_EQ(g_iNumberSceneLoads, 4);
    SetUiSceneHooks(nullptr, nullptr, &windowtest::LoadFromMenuFolder, &windowtest::TextureOf);
}

TEST_F(QuickSlotBarTest, TheLengthHandleShowsTheSavedCountAndStaysBetweenOneAndSeventeenSlots)
{
    m_aucLayout[0] = 10;
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    SetSkill(9, kCheapSkill);
    SetSkill(10, kCheapSkill);
    pkBar->RefreshSlots();
    EXPECT_EQ(pkBar->CountVisibleSlots(), 10u);
    EXPECT_TRUE(pkBar->GetFramePart(1, 9)->IsVisible());
    EXPECT_FALSE(pkBar->GetFramePart(1, 10)->IsVisible());
    EXPECT_TRUE(pkBar->GetSlot(9)->IsVisible());
    EXPECT_FALSE(pkBar->GetSlot(10)->IsVisible()) << "a held slot behind the handle is hidden";
    EXPECT_TRUE(pkBar->GetSlot(10)->IsUnavailable());
    // The turn button follows the handle.
    EXPECT_GT(pkBar->GetTurnButton()->GetX(), pkBar->GetLengthHandle()->GetX());

    pkBar->DragHandleTo(5000);
    pkBar->RefreshSlots();
    EXPECT_EQ(pkBar->CountVisibleSlots(), 17u);
    EXPECT_EQ(m_aucLayout[0], 17) << "a shown bar stores its count";
    pkBar->DragHandleTo(-100);
    pkBar->RefreshSlots();
    EXPECT_EQ(pkBar->CountVisibleSlots(), 1u);

    // A saved count past the slot buttons holds at 17; the other orientation reads the same record.
    m_aucLayout[0] = 200;
    pkBar->RestoreLength();
    pkBar->RefreshSlots();
    EXPECT_EQ(pkBar->CountVisibleSlots(), 17u);
    m_aucLayout[0] = 10;
    ShortCutWin* pkVertical = CreateShortCutWin(&m_kState, true);
    ASSERT_NE(pkVertical, nullptr);
    EXPECT_EQ(pkVertical->CountVisibleSlots(), 10u);
    EXPECT_EQ(m_aucLayout[0], 10) << "a hidden bar writes nothing";
}

// Within a slot the handle shows its frame more finely: part 2 (with the modifier label) once the
// handle has passed part 1 by part 3's size, part 3 (with the key label) once it has passed it by
// parts 2 and 3 together; horizontally with the 3-pixel margin, vertically without it. The turn
// and sub-bar buttons keep their own offset from the handle.
TEST_F(QuickSlotBarTest, FramePartsAndTheButtonsFollowTheHandleWithinASlot)
{
    for (const bool bVertical : {false, true})
    {
        ShortCutWin* pkBar = CreateShortCutWin(&m_kState, bVertical);
        ASSERT_NE(pkBar, nullptr) << bVertical;
        const auto Along = [bVertical](const PgWin* pkWin) { return bVertical ? pkWin->GetY() : pkWin->GetX(); };
        const auto Size = [bVertical](const PgWin* pkWin) { return bVertical ? pkWin->GetHeight() : pkWin->GetWidth(); };
        const uint32_t uiSlot = 5;
        const int32_t iPart1 = Along(pkBar->GetFramePart(1, uiSlot));
        const int32_t iSize2 = Size(pkBar->GetFramePart(2, uiSlot));
        const int32_t iSize3 = Size(pkBar->GetFramePart(3, uiSlot));
        ASSERT_GT(iSize2, 1) << bVertical;
        ASSERT_GT(iSize3, 3) << bVertical;
        const int32_t iMargin = bVertical ? 0 : 3;
        struct Case
        {
            int32_t iHandle;
            bool bPart2;
            bool bPart3;
        };
        const Case akCases[] = {
            {iPart1 + iMargin + iSize3 - 1, false, false},
            {iPart1 + iMargin + iSize3, true, false},
            {iPart1 + iMargin + iSize2 + iSize3 - 1, true, false},
            {iPart1 + iMargin + iSize2 + iSize3, true, true},
        };
        int32_t iTurnOffset = 0;
        int32_t iSubOffset = 0;
        for (size_t c = 0; c < std::size(akCases); ++c)
        {
            const Case& k = akCases[c];
            // The vertical case without the margin must still leave the slot itself shown.
            if (k.iHandle - 3 < iPart1)
                continue;
            pkBar->DragHandleTo(k.iHandle);
            pkBar->RefreshSlots();
            ASSERT_EQ(Along(pkBar->GetLengthHandle()), k.iHandle) << bVertical << " case " << c;
            ASSERT_EQ(pkBar->CountVisibleSlots(), uiSlot + 1) << bVertical << " case " << c;
            EXPECT_TRUE(pkBar->GetFramePart(1, uiSlot)->IsVisible()) << bVertical << " case " << c;
            EXPECT_EQ(pkBar->GetFramePart(2, uiSlot)->IsVisible(), k.bPart2) << bVertical << " case " << c;
            EXPECT_EQ(pkBar->GetModifierImage(uiSlot)->IsVisible(), k.bPart2) << bVertical << " case " << c;
            EXPECT_EQ(pkBar->GetFramePart(3, uiSlot)->IsVisible(), k.bPart3) << bVertical << " case " << c;
            EXPECT_EQ(pkBar->GetKeyImage(uiSlot)->IsVisible(), k.bPart3) << bVertical << " case " << c;
            // The buttons move with the handle by the same amount.
            const int32_t iTurn = Along(pkBar->GetTurnButton()) - k.iHandle;
            const int32_t iSub = Along(pkBar->GetSubBarButton()) - k.iHandle;
            if (c > 0)
            {
                EXPECT_EQ(iTurn, iTurnOffset) << bVertical << " case " << c;
                EXPECT_EQ(iSub, iSubOffset) << bVertical << " case " << c;
            }
            iTurnOffset = iTurn;
            iSubOffset = iSub;
        }
    }
}

// The vertical bars stand at the right edge from y = 160, each sub-bar one bar width further left.
TEST_F(QuickSlotBarTest, TheVerticalBarsStandAtTheRightEdgeAndTheSubBarsToTheirLeft)
{
    ShortCutWin* pkMain = CreateShortCutWin(&m_kState, true);
    ShortCutWin* pkSub0 = CreateShortCutSubWin(&m_kState, true, 0);
    ShortCutWin* pkSub3 = CreateShortCutSubWin(&m_kState, true, 3);
    ASSERT_TRUE(pkMain != nullptr && pkSub0 != nullptr && pkSub3 != nullptr);
    const int32_t iScreen = static_cast<int32_t>(Ui().GetScreenWidth());
    EXPECT_EQ(pkMain->GetX() + pkMain->GetWidth(), iScreen);
    EXPECT_EQ(pkMain->GetY(), 160);
    EXPECT_LT(pkSub0->GetX(), pkMain->GetX());
    EXPECT_EQ(pkSub0->GetY(), 160);
    EXPECT_EQ(pkSub0->GetX() - pkSub3->GetX(), 3 * pkSub0->GetWidth());
    EXPECT_EQ(pkSub3->GetY(), 160);
}

// The player drags the length handle with the mouse through the window manager: while the button
// is held the handle follows the pointer (centred on it) between one and seventeen slots and the
// shown bar stores its count; on the first frame with the button up it snaps to the stored count.
TEST_F(QuickSlotBarTest, DraggingTheLengthHandleWithTheMouseSetsTheCountAndSnapsOnRelease)
{
    m_aucLayout[0] = 10;
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    pkBar->RefreshSlots();
    PgWin* pkHandle = pkBar->GetLengthHandle();
    ASSERT_NE(pkHandle, nullptr);
    int32_t iHandleX = 0;
    int32_t iHandleY = 0;
    pkHandle->GetScreenPosition(iHandleX, iHandleY);
    const int32_t iX = iHandleX + pkHandle->GetWidth() / 2;
    const int32_t iY = iHandleY + pkHandle->GetHeight() / 2;
    Frame(iX, iY, false);
    Frame(iX, iY, true);
    // Three slots shorter, a few pixels off a slot's edge, over several frames.
    const int32_t iShorter = iX - 3 * kSampleBarPitch - 4;
    for (int32_t i = 1; i <= 4; ++i)
        Frame(iX + (iShorter - iX) * i / 4, iY, true);
    EXPECT_EQ(pkBar->CountVisibleSlots(), 7u);
    EXPECT_EQ(m_aucLayout[0], 7) << "the shown bar stores its count while dragged";
    int32_t iHeldX = 0;
    pkHandle->GetScreenPosition(iHeldX, iHandleY);
    EXPECT_EQ(iHeldX + pkHandle->GetWidth() / 2, iShorter) << "the handle's middle under the pointer";
    const struct
    {
        int32_t iPointerX;
        uint32_t uiCount;
    } akClamps[] = {{iX + 5000, 17u}, {iX - 5000, 1u}, {iShorter, 7u}};
    for (const auto& kClamp : akClamps)
    {
        for (int32_t i = 0; i < 3; ++i)
            Frame(kClamp.iPointerX, iY, true);
        EXPECT_EQ(pkBar->CountVisibleSlots(), kClamp.uiCount) << kClamp.iPointerX;
        EXPECT_EQ(m_aucLayout[0], kClamp.uiCount);
    }
    Frame(iShorter, iY, false);
    EXPECT_EQ(pkBar->CountVisibleSlots(), 7u);
    int32_t iSnappedX = 0;
    pkHandle->GetScreenPosition(iSnappedX, iHandleY);
    EXPECT_NE(iSnappedX, iHeldX) << "snapped off the pointer's place";
    pkBar->RestoreLength();
    int32_t iRestoredX = 0;
    pkHandle->GetScreenPosition(iRestoredX, iHandleY);
    EXPECT_EQ(iSnappedX, iRestoredX) << "where the stored count puts it";
    // The pointer moving on with the button up leaves it there.
    Frame(iShorter - 2 * kSampleBarPitch, iY, false);
    EXPECT_EQ(pkBar->CountVisibleSlots(), 7u);
}

// Each bar's turn button posts the turn of its own role (the main bar by orientation, a sub-bar with
// its index) and the main bars' sub-bar button posts 129; both mark the shortcut data changed.
TEST_F(QuickSlotBarTest, TheTurnAndSubBarButtonsPostTheirBarsOwnMessages)
{
    const uintptr_t kNoSub = static_cast<uintptr_t>(-1);
    struct Case
    {
        bool bVertical;
        int32_t iSub;  // -1: main bar
        Message kTurn;
    };
    const Case akCases[] = {{false, -1, {130, 0, 0}}, {true, -1, {131, 0, 0}}, {false, 0, {132, 0, 0}},
                            {true, 0, {133, 0, 0}},   {false, 1, {132, 1, 0}},  {true, 1, {133, 1, 0}},
                            {false, 2, {132, 2, 0}},  {true, 2, {133, 2, 0}},   {false, 3, {132, 3, 0}},
                            {true, 3, {133, 3, 0}}};
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(std::to_string(k.bVertical) + " " + std::to_string(k.iSub));
        ShortCutWin* pkBar = k.iSub < 0 ? CreateShortCutWin(&m_kState, k.bVertical)
                                        : CreateShortCutSubWin(&m_kState, k.bVertical, k.iSub);
        ASSERT_NE(pkBar, nullptr);
        m_kState.Take();
        ShortcutData::Get().SetChanged(false);
        pkBar->OnCommand(5, 0);
        EXPECT_EQ(m_kState.Take(), std::vector<Message>{k.kTurn});
        EXPECT_TRUE(ShortcutData::Get().IsChanged());
        if (k.iSub >= 0)
            continue;
        ShortcutData::Get().SetChanged(false);
        pkBar->OnCommand(6, 0);
        EXPECT_EQ(m_kState.Take(), (std::vector<Message>{{129, kNoSub, 0}}));
        EXPECT_TRUE(ShortcutData::Get().IsChanged());
    }
}

// The key and modifier labels are the bar's own images, not children of a slot's frame: a slot
// behind the length handle hides them with its frame, on both orientations, and a slot that comes
// back shows them again.
TEST_F(QuickSlotBarTest, ASlotBehindTheLengthHandleHidesItsKeyLabels)
{
    for (const bool bVertical : {false, true})
    {
        m_aucLayout[0] = 5;
        ShortCutWin* pkBar = CreateShortCutWin(&m_kState, bVertical);
        ASSERT_NE(pkBar, nullptr) << bVertical;
        ASSERT_EQ(pkBar->CountVisibleSlots(), 5u) << bVertical;
        for (uint32_t i = 0; i < ShortCutWin::kSlotCount; ++i)
        {
            ASSERT_NE(pkBar->GetKeyImage(i), nullptr) << bVertical << " slot " << i;
            ASSERT_NE(pkBar->GetModifierImage(i), nullptr) << bVertical << " slot " << i;
            const bool bShown = i < 5;
            EXPECT_EQ(pkBar->GetFramePart(1, i)->IsVisible(), bShown) << bVertical << " slot " << i;
            EXPECT_EQ(pkBar->GetKeyImage(i)->IsVisible(), bShown) << bVertical << " key of slot " << i;
            EXPECT_EQ(pkBar->GetModifierImage(i)->IsVisible(), bShown) << bVertical << " modifier of slot " << i;
        }
        // The handle dragged out to the end: the labels of the slots before it come back.
        pkBar->DragHandleTo(5000);
        pkBar->RefreshSlots();
        ASSERT_EQ(pkBar->CountVisibleSlots(), 17u) << bVertical;
        for (uint32_t i = 0; i < 17; ++i)
        {
            EXPECT_TRUE(pkBar->GetKeyImage(i)->IsVisible()) << bVertical << " key of slot " << i;
            EXPECT_TRUE(pkBar->GetModifierImage(i)->IsVisible()) << bVertical << " modifier of slot " << i;
        }
        EXPECT_FALSE(pkBar->GetKeyImage(17)->IsVisible()) << bVertical << " the last slot stays behind the handle";
    }
}

TEST_F(QuickSlotBarTest, UseCommandsFollowTheEntryKind)
{
    Inventory& rkInventory = Inventory::Get();
    const ItemObjectPtr spPotion = CreateItemById(kPlainItem);
    rkInventory.PlaceItem(kInvBag, spPotion.get(), 3);
    SetSkill(18 + 0, kCheapSkill);
    SetItem(18 + 1, kPlainItem);
    SetItem(18 + 2, 1001);  // not in the inventory
    SetAction(18 + 3, kDanceAction, 4);
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    pkBar->OnCommand(2, 0);  // page 1
    pkBar->RefreshSlots();
    m_kState.Take();
    EXPECT_EQ(pkBar->GetSlot(0)->GetSecondId(), 4u);
    EXPECT_EQ(pkBar->GetSlot(1)->GetSecondId(), 9u);
    EXPECT_EQ(pkBar->GetSlot(3)->GetSecondId(), 8u) << "an action of type 1";
    pkBar->OnCommand(4, 0);
    EXPECT_EQ(m_kState.Take(), (std::vector<Message>{{91, 18, 1}}));
    pkBar->OnCommand(9, 1);
    pkBar->OnCommand(9, 2);
    EXPECT_EQ(m_kUsedEntries, (std::vector<uint32_t>{19})) << "only an item the inventory holds is used";
    // The right click sends the slot's use command with the slot index to the bar.
    pkBar->GetSlot(0)->OnRightClick();
    Ui().ProcessEvents();
    EXPECT_EQ(m_kState.Take(), (std::vector<Message>{{91, 18, 1}}));
}

TEST_F(QuickSlotBarTest, ASkillDraggedOntoAnItemSlotSwapsThem)
{
    Inventory& rkInventory = Inventory::Get();
    const ItemObjectPtr spPotion = CreateItemById(kPlainItem);
    rkInventory.PlaceItem(kInvBag, spPotion.get(), 0);
    SetSkill(2, kCheapSkill);
    SetItem(5, kPlainItem);
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    m_kState.Take();
    pkBar->OnCommand(3, 2);
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(Ui().GetDrag());
    ASSERT_NE(pkIcon, nullptr);
    EXPECT_EQ(pkIcon->m_iKind, 4);
    EXPECT_EQ(pkIcon->m_auiValues[0], 2u);
    EXPECT_EQ(pkIcon->m_auiValues[1], 1u) << "a skill";
    EXPECT_EQ(pkIcon->m_auiValues[2], kCheapSkill);
    EXPECT_EQ(ShortcutData::Get().GetEntry(2), nullptr);
    EXPECT_TRUE(ShortcutData::Get().IsChanged());
    EXPECT_FALSE(pkBar->GetSlot(2)->IsVisible());

    DropOn(pkBar->GetSlot(5));
    EXPECT_EQ(KindAt(5), 1u);
    EXPECT_EQ(static_cast<SkillShortcut*>(ShortcutData::Get().GetEntry(5))->m_usSkillId, kCheapSkill);
    EXPECT_EQ(KindAt(2), 4u) << "the item went to the slot the skill came from";
    EXPECT_EQ(m_kState.Take(), (std::vector<Message>{{134, 0, 0}}));
}

TEST_F(QuickSlotBarTest, DropsFollowTheSourceAndContent)
{
    Inventory& rkInventory = Inventory::Get();
    const ItemObjectPtr spPotion = CreateItemById(kPlainItem);
    const ItemObjectPtr spSlotItem = CreateItemById(kSlotItem);
    rkInventory.PlaceItem(kInvBag, spPotion.get(), 4);
    rkInventory.PlaceItem(kInvBag, spSlotItem.get(), 7);
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    auto Icon = [](int32_t iSource, uintptr_t uiIndex, uintptr_t uiContent, uintptr_t uiPayload) {
        DragSlotIcon kIcon;
        kIcon.m_iKind = iSource;
        kIcon.m_auiValues[0] = uiIndex;
        kIcon.m_auiValues[1] = uiContent;
        kIcon.m_auiValues[2] = uiPayload;
        return kIcon;
    };
    // A bag item becomes an item entry; a class-24 item an inventory-slot entry.
    DragSlotIcon kBag = Icon(0, 4, 0, reinterpret_cast<uintptr_t>(spPotion.get()));
    EXPECT_TRUE(pkBar->DropOnSlot(kBag, 0));
    EXPECT_EQ(KindAt(0), 4u);
    DragSlotIcon kSlot = Icon(0, 7, 0, reinterpret_cast<uintptr_t>(spSlotItem.get()));
    EXPECT_TRUE(pkBar->DropOnSlot(kSlot, 1));
    ASSERT_EQ(KindAt(1), 5u);
    EXPECT_EQ(static_cast<BagSlotShortcut*>(ShortcutData::Get().GetEntry(1))->m_uiBagSlot, 7u);
    // A skill from the skill window; an action from the action window.
    DragSlotIcon kSkill = Icon(2, 0, 1, kReducedSkill);
    EXPECT_TRUE(pkBar->DropOnSlot(kSkill, 2));
    EXPECT_EQ(KindAt(2), 1u);
    DragSlotIcon kAction = Icon(9, 1, 3, 6);
    kAction.m_ucId = kDanceAction;
    EXPECT_TRUE(pkBar->DropOnSlot(kAction, 3));
    ASSERT_EQ(KindAt(3), 2u);
    EXPECT_EQ(static_cast<ActionShortcut*>(ShortcutData::Get().GetEntry(3))->m_auiValues,
              (std::array<uint32_t, 3>{kDanceAction, 1, 6}));
    // Refused: a stale item (no longer at its source), a locked one, an unknown source, an item
    // from the skill window.
    DragSlotIcon kStale = Icon(0, 5, 0, reinterpret_cast<uintptr_t>(spPotion.get()));
    EXPECT_FALSE(pkBar->DropOnSlot(kStale, 10));
    DragSlotIcon kLocked = kBag;
    kLocked.m_iLocked = 1;
    EXPECT_FALSE(pkBar->DropOnSlot(kLocked, 10));
    DragSlotIcon kStorage = Icon(6, 0, 0, reinterpret_cast<uintptr_t>(spPotion.get()));
    EXPECT_FALSE(pkBar->DropOnSlot(kStorage, 10));
    DragSlotIcon kSkillItem = Icon(2, 0, 0, 0);
    EXPECT_FALSE(pkBar->DropOnSlot(kSkillItem, 10));
    EXPECT_EQ(ShortcutData::Get().GetEntry(10), nullptr);
    EXPECT_FALSE(pkBar->DropOnSlot(kSkill, 100)) << "entry 100 does not exist";
}

// A dialog script watching for a filled quick slot hears of a skill dropped onto the bar, once;
// an action dropped there is no skill and reports nothing.
TEST_F(QuickSlotBarTest, ASkillDroppedOnTheBarReportsTheArmedQuickSlotEventOnce)
{
    std::vector<std::pair<uint16_t, uint8_t>> kReports;
    struct Restore
    {
        ScriptEventHooks kSaved = GetScriptEventHooks();
        ~Restore()
        {
            GetScriptEventHooks() = kSaved;
            GetQuestScriptRunner().Reset();
        }
    } kRestore;
    GetQuestScriptRunner().Reset();
    GetScriptEventHooks().kSendReport = [&](uint16_t usValue, uint8_t ucExtra) {
        kReports.emplace_back(usValue, ucExtra);
    };
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    GetQuestScriptRunner().GetState().Apply(9, 0x0315, 4);

    DragSlotIcon kAction;
    kAction.m_iKind = 9;
    kAction.m_ucId = kDanceAction;
    kAction.m_auiValues[0] = 1;
    kAction.m_auiValues[1] = 3;
    kAction.m_auiValues[2] = 6;
    ASSERT_TRUE(pkBar->DropOnSlot(kAction, 3));
    EXPECT_TRUE(kReports.empty()) << "an action is no skill";

    DragSlotIcon kSkill;
    kSkill.m_iKind = 2;
    kSkill.m_auiValues[1] = 1;
    kSkill.m_auiValues[2] = kReducedSkill;
    ASSERT_TRUE(pkBar->DropOnSlot(kSkill, 2));
    ASSERT_EQ(kReports.size(), 1u);
    EXPECT_EQ(kReports[0], (std::pair<uint16_t, uint8_t>{0x0315, 4}));
    ASSERT_TRUE(pkBar->DropOnSlot(kSkill, 4));
    EXPECT_EQ(kReports.size(), 1u) << "fired once: the watcher is disarmed";
}

TEST_F(QuickSlotBarTest, ADropBehindTheLengthHandleIsRefused)
{
    m_aucLayout[0] = 4;
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    SetSkill(0, kCheapSkill);
    pkBar->RefreshSlots();
    pkBar->OnCommand(3, 0);
    ASSERT_NE(Ui().GetDrag(), nullptr);
    // The hidden slot's button takes no drop; a visible empty one does.
    pkBar->GetSlot(6)->SetVisible(true);
    DropOn(pkBar->GetSlot(6));
    EXPECT_EQ(ShortcutData::Get().GetEntry(6), nullptr);
    m_kState.Take();
    pkBar->GetSlot(3)->SetVisible(true);
    DropOn(pkBar->GetSlot(3));
    EXPECT_EQ(KindAt(3), 1u);
    EXPECT_EQ(m_kState.Take(), (std::vector<Message>{{134, 0, 0}}));
}

TEST_F(QuickSlotBarTest, AnItemThatNeedsAServerStepWaitsAsThePendingEntry)
{
    // Item 1200 is of class 27; its info row's byte 98 is the use kind: 1 asks for the step.
    m_upTables.reset();
    std::vector<TestItemRow> kRows = Items();
    kRows.back().uiUseKind = 1;
    m_upTables = std::make_unique<ItemTableScope>(kRows);
    ASSERT_TRUE(m_upTables->Ready());
    const ItemObjectPtr spPet = CreateItemById(1200);
    Inventory::Get().PlaceItem(kInvBag, spPet.get(), 9);
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    m_kState.Take();
    DragSlotIcon kIcon;
    kIcon.m_iKind = 0;
    kIcon.m_auiValues[0] = 9;
    kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(spPet.get());
    EXPECT_FALSE(pkBar->DropOnSlot(kIcon, 6)) << "the drop itself is refused";
    EXPECT_EQ(ShortcutData::Get().GetEntry(6), nullptr);
    ASSERT_EQ(m_kCommands.size(), 1u);
    EXPECT_EQ(m_kCommands[0].first, 9u);
    EXPECT_EQ(m_kCommands[0].second, static_cast<PgEventSink*>(pkBar));
    EXPECT_EQ(pkBar->GetPendingIndex(), 6);
    EXPECT_FALSE(pkBar->IsPending());
    // The command object reports the request; the server's move then completes the entry.
    pkBar->SendEvent(26, 0, nullptr);
    EXPECT_TRUE(pkBar->IsPending());
    pkBar->CompletePendingItem(0x3C00 | 5, spPet.get());
    ASSERT_EQ(KindAt(6), 2u);
    EXPECT_EQ(static_cast<ActionShortcut*>(ShortcutData::Get().GetEntry(6))->m_auiValues,
              (std::array<uint32_t, 3>{kPetAction, 21, 5}));
    EXPECT_FALSE(pkBar->IsPending());
    EXPECT_EQ(m_kState.Take(), (std::vector<Message>{{134, 0, 0}}));
    // A cancelled request clears the pending state; a later move changes nothing.
    EXPECT_FALSE(pkBar->DropOnSlot(kIcon, 7));
    pkBar->SendEvent(26, 0, nullptr);
    pkBar->SendEvent(26, 1, nullptr);
    EXPECT_FALSE(pkBar->IsPending());
    EXPECT_EQ(pkBar->GetPendingIndex(), -1);
    pkBar->CompletePendingItem(5, spPet.get());
    EXPECT_EQ(ShortcutData::Get().GetEntry(7), nullptr);
}

TEST_F(QuickSlotBarTest, SlotsTintByWhatCanBeUsedNow)
{
    PlayerCharData& rkPlayer = PlayerCharData::Get();
    struct Case
    {
        const char* pcWhat;
        std::function<void()> kSetUp;
        std::function<ShortcutEntryPtr()> kEntry;
        bool bChanges;
        std::array<uint8_t, 4> aucTint;
    };
    auto Skill = [](uint16_t usId) {
        return [usId] {
            ShortcutEntryPtr sp = ShortcutData::CreateEntry(1);
            static_cast<SkillShortcut*>(sp.get())->m_usSkillId = usId;
            return sp;
        };
    };
    auto Item = [](uint16_t usId) {
        return [usId] {
            ShortcutEntryPtr sp = ShortcutData::CreateEntry(4);
            static_cast<ItemShortcut*>(sp.get())->m_usItemId = usId;
            return sp;
        };
    };
    auto Action = [](uint32_t uiId, uint32_t uiCode) {
        return [uiId, uiCode] {
            ShortcutEntryPtr sp = ShortcutData::CreateEntry(2);
            static_cast<ActionShortcut*>(sp.get())->m_auiValues = {uiId, 0, uiCode};
            return sp;
        };
    };
    const ItemObjectPtr spPotion = CreateItemById(kPlainItem);
    const Case akCases[] = {
        {"SP below the cost", [&] { rkPlayer.SetSP(kSkillCost - 1); }, Skill(kCheapSkill), true, {255, 0, 0, 128}},
        {"SP enough", [&] { rkPlayer.SetSP(kSkillCost); }, Skill(kCheapSkill), true, {255, 0, 0, 0}},
        {"the empowerment lowers the cost",
         [&] {
             rkPlayer.SetSP(kSkillCost - kReduction);
             AddLearnedSkill(kReducedSkill, {0, 1, 0, 0}, 0);
         },
         Skill(kReducedSkill), true, {255, 0, 0, 0}},
        {"a special skill that gathers nothing", [] {}, Skill(29150), true, {0, 0, 0, 128}},
        {"a skill without row", [] {}, Skill(777), false, {}},
        {"an item not carried", [] {}, Item(kPlainItem), true, {0, 0, 0, 128}},
        {"an item carried", [&] { Inventory::Get().PlaceItem(kInvBag, spPotion.get(), 0); }, Item(kPlainItem), false, {}},
        {"no HP stone", [&] { rkPlayer.SetHPStoneCount(0); }, Action(kStoneAction, 8), true, {0, 0, 0, 128}},
        {"HP stones", [&] { rkPlayer.SetHPStoneCount(3); }, Action(kStoneAction, 8), true, {0, 0, 0, 0}},
        {"a premium action not held", [] {}, Action(kPremiumAction, 2), true, {0, 0, 0, 128}},
    };
    for (const Case& k : akCases)
    {
        Inventory::Reset();
        ClearLearnedSkills();
        k.kSetUp();
        const ShortcutEntryPtr spEntry = k.kEntry();
        uint8_t aucTint[4] = {9, 9, 9, 9};
        EXPECT_EQ(QuickSlotBut::ComputeTint(spEntry.get(), aucTint), k.bChanges) << k.pcWhat;
        if (k.bChanges)
            EXPECT_EQ((std::array<uint8_t, 4>{aucTint[0], aucTint[1], aucTint[2], aucTint[3]}), k.aucTint) << k.pcWhat;
    }
}

TEST_F(QuickSlotBarTest, AnHpStoneSlotSweepsForSevenSeconds)
{
    SetAction(0, kStoneAction, 8);
    SetAction(1, kStoneAction, 9);
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    SetTestWindowClock(50.0f, 0.0f);
    pkBar->StartHpStoneCoolTime();
    ASSERT_NE(pkBar->GetSlot(0)->GetSweep(), nullptr);
    EXPECT_TRUE(pkBar->GetSlot(0)->GetSweep()->IsRunning());
    EXPECT_FLOAT_EQ(pkBar->GetSlot(0)->GetSweep()->GetStartTime(), 50.0f);
    EXPECT_TRUE(pkBar->GetSlot(1)->GetSweep() == nullptr || !pkBar->GetSlot(1)->GetSweep()->IsRunning());
}

TEST_F(QuickSlotBarTest, FrozenInventorySlotEntriesKeepTheirLookUntilUnfrozen)
{
    const ItemObjectPtr spSlotItem = CreateItemById(kSlotItem);
    Inventory::Get().PlaceItem(kInvBag, spSlotItem.get(), 7);
    ShortcutEntryPtr spEntry = ShortcutData::CreateEntry(5);
    static_cast<BagSlotShortcut*>(spEntry.get())->m_uiBagSlot = 7;
    ShortcutData::Get().SetEntry(spEntry.get(), 0);
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    pkBar->FreezeSlotItems();
    EXPECT_TRUE(pkBar->GetSlot(0)->IsFrozen());
    // Half way through a move the slot is empty: a frozen slot keeps its entry.
    Inventory::Get().PlaceItem(kInvBag, nullptr, 7);
    pkBar->RefreshSlots();
    EXPECT_EQ(KindAt(0), 5u);
    pkBar->UnfreezeSlotItems();
    pkBar->RefreshSlots();
    EXPECT_EQ(ShortcutData::Get().GetEntry(0), nullptr) << "an inventory-slot entry without its item is dropped";
    EXPECT_FALSE(pkBar->GetSlot(0)->IsVisible());
}

namespace quickslottest
{
// The skill window's owner: the empowerment requests are not part of these tests.
class QuietSkillOwner : public PgEventSink, public SkillWindowOwner
{
public:
    void RequestSkillEmpowerment(const SkillEmpowerRecord&) override {}
    void SendDept18Cmd10() override {}
    void OnEvent(int, uintptr_t, PgEventSink*) override {}
};
}  // namespace quickslottest

TEST_F(QuickSlotBarTest, ASkillDraggedFromTheSkillWindowLandsOnASlotThatUsesItAndSweepsWithItsCoolDown)
{
    ASSERT_TRUE(WriteSampleSkillScenes(m_kDir));
    ASSERT_TRUE(AddLearnedSkill(kCheapSkill, {}, 0));
    QuietSkillOwner kOwner;
    SkillWin* pkBook = CreateSkillWin(&kOwner, &kOwner);
    ASSERT_NE(pkBook, nullptr);
    pkBook->Refresh();
    ASSERT_EQ(pkBook->GetRow(0).pkSkill->GetSkillId(), kCheapSkill);
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    pkBar->RefreshSlots();
    m_kState.Take();

    // The icon's click picks the skill up; the toolkit's drop on slot 4 of the bar's first page
    // stores it there as a skill entry.
    pkBook->GetRow(0).pkSkill->OnClick();
    Ui().ProcessEvents();
    ASSERT_NE(DragSlotRecord::IconOf(Ui().GetDrag()), nullptr);
    pkBar->GetSlot(4)->SetVisible(true);
    EXPECT_TRUE(DropOn(pkBar->GetSlot(4)));
    ASSERT_EQ(KindAt(4), 1u);
    EXPECT_EQ(static_cast<SkillShortcut*>(ShortcutData::Get().GetEntry(4))->m_usSkillId, kCheapSkill);
    EXPECT_EQ(m_kState.Take(), (std::vector<Message>{{134, 0, 0}})) << "the bars are redrawn";
    EXPECT_EQ(ShortcutData::Get().GetEntry(3), nullptr) << "nothing went to the slot beside it";

    // The slot now uses the skill: its use command asks the game to use entry 4.
    pkBar->RefreshSlots();
    EXPECT_EQ(pkBar->GetSlot(4)->GetSecondId(), 4u);
    pkBar->OnCommand(4, 4);
    EXPECT_EQ(m_kState.Take(), (std::vector<Message>{{91, 4, 1}}));
    // The skill's cool-down sweeps over that slot and no other.
    SetTestWindowClock(60.0f, 0.0f);
    StartCoolTimeForKey(kCheapSkill, 60.0f, 3.0f, 0.0f);
    ASSERT_NE(pkBar->GetSlot(4)->GetSweep(), nullptr);
    EXPECT_TRUE(pkBar->GetSlot(4)->GetSweep()->IsRunning());
    EXPECT_TRUE(pkBar->GetSlot(0)->GetSweep() == nullptr || !pkBar->GetSlot(0)->GetSweep()->IsRunning());
    Ui().DestroyWindow(pkBook);
}

// Seated on furniture the bar keeps the actions the piece has (the service lists them) and greys
// and disables its other actions; skills are no actions; getting up gives them back.
TEST_F(QuickSlotBarTest, TheFurnitureLockDisablesOnlyTheActionsThePieceHasNot)
{
    SetAction(0, kDanceAction, 1);
    SetAction(1, kStoneAction, 8);
    SetSkill(2, kCheapSkill);
    GetShortCutServices().kMiniHouseActionListed = [](uint32_t uiAction) { return uiAction == kDanceAction; };
    ShortCutWin* pkBar = MainBar();
    ASSERT_NE(pkBar, nullptr);
    pkBar->RefreshSlots();
    const bool bSkillEnabled = pkBar->GetSlot(2)->IsEnabled();
    pkBar->SetActionsRestricted(true);
    EXPECT_TRUE(pkBar->GetSlot(0)->IsEnabled()) << "the piece's own action";
    EXPECT_FALSE(pkBar->GetSlot(0)->IsUnavailable());
    EXPECT_FALSE(pkBar->GetSlot(1)->IsEnabled()) << "an action the piece has not";
    EXPECT_TRUE(pkBar->GetSlot(1)->IsUnavailable());
    EXPECT_EQ(pkBar->GetSlot(2)->IsEnabled(), bSkillEnabled) << "a skill is left as it was";
    // The changed slot is tinted grey 0.45 in all three channels (within a byte's step).
    const auto Tint = [pkBar](uint32_t uiSlot) {
        const NiMaterialProperty* pkTint = pkBar->GetSlot(uiSlot)->GetTintMaterial();
        return pkTint != nullptr ? pkTint->GetEmittance() : NiColorRGB(-1.0f, -1.0f, -1.0f);
    };
    for (float fChannel : {Tint(1).r, Tint(1).g, Tint(1).b})
        EXPECT_NEAR(fChannel, 0.45f, 1.0f / 255.0f);
    pkBar->SetActionsRestricted(false);
    EXPECT_TRUE(pkBar->GetSlot(1)->IsEnabled());
    EXPECT_FALSE(pkBar->GetSlot(1)->IsUnavailable());
    // Lifted: white 1.0 again.
    for (float fChannel : {Tint(1).r, Tint(1).g, Tint(1).b})
        EXPECT_FLOAT_EQ(fChannel, 1.0f);
}

// The sample key-label picture gives every key the sample key map puts on the bars a label of its
// own: the digits, minus and equals of the first bar's last two slots, the modifiers' letters;
// keys without a character share the dot.
TEST(SampleKeyLabelsTest, TheBarKeysHaveLabelsOfTheirOwn)
{
    std::vector<uint32_t> kSheet(size_t(kSampleKeySheetSide) * kSampleKeySheetSide, 0u);
    PaintKeyLabels(kSheet.data(), kSampleKeySheetSide);
    const auto Cell = [&kSheet](uint32_t uiCode) {
        std::vector<bool> kInk;
        for (uint32_t y = 0; y < kSampleKeyCell; ++y)
            for (uint32_t x = 0; x < kSampleKeyCell; ++x)
                kInk.push_back(kSheet[size_t((uiCode / 16) * kSampleKeyCell + y) * kSampleKeySheetSide +
                                      (uiCode % 16) * kSampleKeyCell + x] == kSampleKeyInk);
        return kInk;
    };
    const std::vector<bool> kDot = Cell(200);
    const uint32_t auiKeys[] = {'0', '1', '9', 189 /* minus */, 187 /* equals */, 16, 17, 18};
    std::vector<std::vector<bool>> kSeen;
    for (uint32_t uiKey : auiKeys)
    {
        const std::vector<bool> kInk = Cell(uiKey);
        EXPECT_NE(std::count(kInk.begin(), kInk.end(), true), 0) << uiKey;
        EXPECT_NE(kInk, kDot) << uiKey << " shows the dot of a key without a character";
        for (const std::vector<bool>& kOther : kSeen)
            EXPECT_NE(kInk, kOther) << uiKey;
        kSeen.push_back(kInk);
    }
    const std::vector<bool> kBlank = Cell(0);
    EXPECT_EQ(std::count(kBlank.begin(), kBlank.end(), true), 0) << "code 0 is the blank cell";
}

// The generated interface skin and icon sheets of the sample data set: the skin's cells lie in the
// picture's free rows without overlapping and each is shaded (never one flat colour); the sample
// scenes' nodes point at the cells their names call for; the icon sheets read back through the
// engine's image converter as they were painted, and every sample item, skill and action cell
// holds a picture while the unused cells stay empty.
#include "client/characters/SampleCharacters.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SampleIconSheets.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/quest/RewardWin.h"
#include "platform/os/ByteReader.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/ui/controls/AbStateIconBut.h"
#include "client/windows/sample/SampleIcons.h"
#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "engine/render/images/DdsImageWriter.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/sample/SampleCharacterScenes.h"
#include "client/windows/sample/SampleHudExtrasScenes.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/sample/SampleOptionScenes.h"
#include "client/windows/sample/SamplePartyMatchScenes.h"
#include "client/windows/sample/SampleQuestScenes.h"
#include "client/windows/sample/SampleQuickSlotScenes.h"
#include "client/windows/sample/SampleSkillScenes.h"
#include "client/windows/sample/SampleWeddingScenes.h"
#include "client/windows/sample/academy/SampleAcademyItemScenes.h"
#include "client/windows/sample/dice/SampleDiceScenes.h"
#include "client/windows/sample/guild/SampleAcademyScenes.h"
#include "client/windows/sample/guild/SampleGuildScenes.h"
#include "client/windows/sample/guild/SampleGuildWarScenes.h"
#include "client/windows/sample/guild/SampleTournamentItemScenes.h"
#include "client/windows/sample/guild/SampleTournamentScenes.h"
#include "client/windows/sample/items/SampleMallScenes.h"
#include "client/windows/sample/minihouse/SampleHouseEntranceScenes.h"
#include "client/windows/sample/minihouse/SampleHouseInventoryScenes.h"
#include "client/windows/sample/minihouse/SampleHousePanelScenes.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "platform/os/OsServices.h"

#include "client/windows/tests/LabelPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace sampleskintests
{
std::set<uint32_t> ColoursOf(const std::vector<uint32_t>& kPixels, uint32_t uiSide, const UiSkinCell& k)
{
    std::set<uint32_t> kColours;
    for (uint32_t y = k.uiY; y < k.uiY + k.uiH; ++y)
        for (uint32_t x = k.uiX; x < k.uiX + k.uiW; ++x)
            kColours.insert(kPixels[static_cast<size_t>(y) * uiSide + x]);
    return kColours;
}

bool Overlap(const UiSkinCell& a, const UiSkinCell& b)
{
    return a.uiX < b.uiX + b.uiW && b.uiX < a.uiX + a.uiW && a.uiY < b.uiY + b.uiH && b.uiY < a.uiY + a.uiH;
}

std::vector<UiSkinCell> AllCells()
{
    std::vector<UiSkinCell> kCells;
    for (uint32_t i = 0; i < static_cast<uint32_t>(UiSkinPart::Count); ++i)
        kCells.push_back(GetUiSkinCell(static_cast<UiSkinPart>(i)));
    for (uint32_t i = 0; i < kUiSkinMenuButtonCount; ++i)
    {
        kCells.push_back(GetUiSkinMenuButtonCell(i, false));
        kCells.push_back(GetUiSkinMenuButtonCell(i, true));
    }
    for (uint32_t i = 0; i < kUiSkinStanceLooks; ++i)
        kCells.push_back(GetUiSkinStanceCell(i));
    for (uint32_t i = 0; i < kUiSkinHouseTabCount; ++i)
        for (uint32_t uiLook = 0; uiLook < 3; ++uiLook)
            kCells.push_back(GetUiSkinHouseTabCell(i, uiLook));
    return kCells;
}
}  // namespace sampleskintests

TEST(SampleUiSkinTest, CellsLieInTheFreeRowsApartAndAreShaded)
{
    using namespace sampleskintests;
    std::vector<uint32_t> kPixels(static_cast<size_t>(kUiSkinSide) * kUiSkinSide, 0x12345678u);
    PaintUiSkin(kPixels);
    // The rows above the skin belong to the message box's pictures: untouched, but for the label
    // corner right of them.
    const UiSkinCell kUpper = kUiSkinUpperLabelArea;
    for (uint32_t i = 0; i < kUiSkinTop * kUiSkinSide; ++i)
    {
        const uint32_t x = i % kUiSkinSide, y = i / kUiSkinSide;
        if (x >= kUpper.uiX && x < kUpper.uiX + kUpper.uiW && y >= kUpper.uiY && y < kUpper.uiY + kUpper.uiH)
            continue;
        ASSERT_EQ(kPixels[i], 0x12345678u) << "pixel " << i;
    }
    EXPECT_GE(kUpper.uiX, 300u) << "the message box's pictures end at x 300";
    EXPECT_LE(kUpper.uiY + kUpper.uiH, kUiSkinTop);
    const std::vector<UiSkinCell> kCells = AllCells();
    for (size_t i = 0; i < kCells.size(); ++i)
    {
        const UiSkinCell& k = kCells[i];
        EXPECT_GE(k.uiY, kUiSkinTop) << i;
        EXPECT_LE(k.uiX + k.uiW, kUiSkinSide) << i;
        EXPECT_LE(k.uiY + k.uiH, kUiSkinSide) << i;
        EXPECT_GT(k.uiW * k.uiH, 0u) << i;
        for (size_t j = i + 1; j < kCells.size(); ++j)
            EXPECT_FALSE(Overlap(k, kCells[j])) << i << " and " << j;
        const std::set<uint32_t> kColours = ColoursOf(kPixels, kUiSkinSide, k);
        if (i == static_cast<size_t>(UiSkinPart::Rim))
        {
            // The rim cell is see-through inside its faint one-pixel rim.
            const uint32_t uiInside = kPixels[static_cast<size_t>(k.uiY + k.uiH / 2) * kUiSkinSide + k.uiX + k.uiW / 2];
            const uint32_t uiEdge = kPixels[static_cast<size_t>(k.uiY) * kUiSkinSide + k.uiX + k.uiW / 2];
            EXPECT_EQ(uiInside >> 24, 0u);
            EXPECT_GT(uiEdge >> 24, 0u);
            EXPECT_LT(uiEdge >> 24, 0xFFu);
            continue;
        }
        EXPECT_GE(kColours.size(), 4u) << "cell " << i << " is nearly flat";
        for (uint32_t uiPixel : kColours)
            EXPECT_EQ(uiPixel >> 24, 0xFFu) << "cell " << i << " has a see-through pixel";
    }
    // The pressed button is darker at its top than the raised one.
    const UiSkinCell kNor = GetUiSkinCell(UiSkinPart::ButtonNormal);
    const UiSkinCell kClick = GetUiSkinCell(UiSkinPart::ButtonPressed);
    const auto Green = [&](const UiSkinCell& k, uint32_t y) {
        return (kPixels[static_cast<size_t>(k.uiY + y) * kUiSkinSide + k.uiX + k.uiW / 2] >> 8) & 0xFF;
    };
    EXPECT_GT(Green(kNor, 4), Green(kClick, 4));
}

// The labels' cells lie in their areas of the skin picture, apart from one another and from the
// skin's own cells; each caption's letters are drawn in its ink, the coins in theirs.
TEST(SampleUiSkinTest, LabelCellsLieApartAndCarryTheirInk)
{
    using namespace sampleskintests;
    std::vector<uint32_t> kPixels(static_cast<size_t>(kUiSkinSide) * kUiSkinSide, 0u);
    PaintUiSkin(kPixels);
    const std::vector<UiSkinCell> kSkinCells = AllCells();
    std::vector<UiSkinCell> kLabels;
    for (uint32_t i = 0; i < static_cast<uint32_t>(UiSkinLabel::Count); ++i)
    {
        const UiSkinLabel eLabel = static_cast<UiSkinLabel>(i);
        const UiSkinCell k = GetUiLabelCell(eLabel);
        ASSERT_GT(k.uiW * k.uiH, 0u) << "label " << i << " found no room";
        bool bInArea = false;
        for (const UiSkinCell& kArea : kUiSkinLabelAreas)
            bInArea = bInArea || (k.uiX >= kArea.uiX && k.uiY >= kArea.uiY && k.uiX + k.uiW <= kArea.uiX + kArea.uiW &&
                                  k.uiY + k.uiH <= kArea.uiY + kArea.uiH);
        EXPECT_TRUE(bInArea) << "label " << i;
        for (const UiSkinCell& kSkin : kSkinCells)
            EXPECT_FALSE(Overlap(k, kSkin)) << "label " << i;
        for (size_t j = 0; j < kLabels.size(); ++j)
            EXPECT_FALSE(Overlap(k, kLabels[j])) << "labels " << j << " and " << i;
        kLabels.push_back(k);
        // The ink: at least a letter's worth of texels (a coin's face: most of the coin).
        const uint32_t uiInk = GetUiLabelInk(eLabel) | 0xFF000000u;
        uint32_t uiInked = 0;
        for (uint32_t y = k.uiY; y < k.uiY + k.uiH; ++y)
            for (uint32_t x = k.uiX; x < k.uiX + k.uiW; ++x)
            {
                const uint32_t p = kPixels[static_cast<size_t>(y) * kUiSkinSide + x];
                const bool bCoin = GetUiLabelCaption(eLabel)[0] == '\0';
                uiInked += bCoin ? (p >> 24 == 0xFF && ((p ^ uiInk) & 0xF0F0F0u) == 0 ? 1u : 0u) : (p == uiInk ? 1u : 0u);
            }
        EXPECT_GE(uiInked, GetUiLabelCaption(eLabel)[0] == '\0' ? 4u : 6u * static_cast<uint32_t>(std::strlen(GetUiLabelCaption(eLabel))))
            << "label " << i << " " << GetUiLabelCaption(eLabel);
    }
}

// Each die face shows as many separate pips as its number (so a roll reads on the table), and the
// ten digits differ from one another.
TEST(SampleUiSkinTest, DieFacesCarryTheirPipsAndDigitsDiffer)
{
    std::vector<uint32_t> kPixels(static_cast<size_t>(kUiSkinSide) * kUiSkinSide, 0u);
    PaintUiSkin(kPixels);
    const auto Texel = [&](uint32_t x, uint32_t y) { return kPixels[static_cast<size_t>(y) * kUiSkinSide + x]; };
    for (uint32_t uiFace = 1; uiFace <= 6; ++uiFace)
    {
        const UiSkinCell k = GetUiLabelCell(DiceFaceLabel(uiFace));
        const uint32_t uiPip = GetUiLabelInk(DiceFaceLabel(uiFace)) | 0xFF000000u;
        std::vector<uint8_t> kSeen(static_cast<size_t>(k.uiW) * k.uiH, 0);
        uint32_t uiBlobs = 0;
        for (uint32_t y = 0; y < k.uiH; ++y)
            for (uint32_t x = 0; x < k.uiW; ++x)
            {
                if (kSeen[y * k.uiW + x] != 0 || Texel(k.uiX + x, k.uiY + y) != uiPip)
                    continue;
                ++uiBlobs;
                std::vector<std::pair<uint32_t, uint32_t>> kStack{{x, y}};
                kSeen[y * k.uiW + x] = 1;
                while (!kStack.empty())
                {
                    const auto [cx, cy] = kStack.back();
                    kStack.pop_back();
                    const int32_t aiStep[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (const auto& d : aiStep)
                    {
                        const int64_t nx = static_cast<int64_t>(cx) + d[0], ny = static_cast<int64_t>(cy) + d[1];
                        if (nx < 0 || ny < 0 || nx >= k.uiW || ny >= k.uiH)
                            continue;
                        const size_t uiAt = static_cast<size_t>(ny) * k.uiW + static_cast<size_t>(nx);
                        if (kSeen[uiAt] == 0 && Texel(k.uiX + uint32_t(nx), k.uiY + uint32_t(ny)) == uiPip)
                        {
                            kSeen[uiAt] = 1;
                            kStack.emplace_back(uint32_t(nx), uint32_t(ny));
                        }
                    }
                }
            }
        EXPECT_EQ(uiBlobs, uiFace) << "face " << uiFace;
    }
    for (uint32_t a = 0; a <= 9; ++a)
        for (uint32_t b = a + 1; b <= 9; ++b)
        {
            const UiSkinCell kA = GetUiLabelCell(DiceDigitLabel(a));
            const UiSkinCell kB = GetUiLabelCell(DiceDigitLabel(b));
            ASSERT_EQ(kA.uiW * kA.uiH, kB.uiW * kB.uiH);
            bool bDiffer = false;
            for (uint32_t y = 0; y < kA.uiH && !bDiffer; ++y)
                for (uint32_t x = 0; x < kA.uiW && !bDiffer; ++x)
                    bDiffer = Texel(kA.uiX + x, kA.uiY + y) != Texel(kB.uiX + x, kB.uiY + y);
            EXPECT_TRUE(bDiffer) << "digits " << a << " and " << b;
        }
}

TEST(SampleUiSkinTest, NodeNamesChooseTheirCells)
{
    struct Case
    {
        const char* pcName;
        bool bAtOrigin;
        UiSkinPart ePart;
    };
    const Case kCases[] = {
        {"Frame", true, UiSkinPart::Frame},
        {"Plane01", true, UiSkinPart::Frame},
        {"Panel01", false, UiSkinPart::Panel},
        {"WinTitle", false, UiSkinPart::TitleBar},
        {"Theme", true, UiSkinPart::TitleBar},
        {"ClsNor", false, UiSkinPart::ButtonNormal},
        {"BtnOver02", false, UiSkinPart::ButtonOver},
        {"OkClick", false, UiSkinPart::ButtonPressed},
        {"Tab01On", false, UiSkinPart::TabOn},
        {"Tab01_Off", false, UiSkinPart::TabOff},
        {"Fill_HP", false, UiSkinPart::GaugeHp},
        {"Fill_SP", false, UiSkinPart::GaugeSp},
        {"IconSlot007", false, UiSkinPart::Slot},
        {"SlideBar", false, UiSkinPart::ScrollTrack},
        {"SlideBar_SlideBtnMiddle", false, UiSkinPart::ScrollThumb},
        {"SlideBar_UpBtnNor", false, UiSkinPart::ScrollArrow},
        {"SlideBar_DnBtnClick01", false, UiSkinPart::ButtonPressed},
        {"BuffBox", true, UiSkinPart::Rim},
        {"PrePageNor", false, UiSkinPart::PagePrev},
        {"NextPageOver", false, UiSkinPart::PageNext},
        {"NextPageClick", false, UiSkinPart::ButtonPressed},
    };
    for (const Case& k : kCases)
    {
        UiSkinCell kCell{};
        ASSERT_TRUE(GetUiSkinCellForNode(k.pcName, k.bAtOrigin, kCell)) << k.pcName;
        const UiSkinCell kWant = GetUiSkinCell(k.ePart);
        EXPECT_EQ(kCell.uiX, kWant.uiX) << k.pcName;
        EXPECT_EQ(kCell.uiY, kWant.uiY) << k.pcName;
    }
    // The menu bar's buttons have captioned cells of their own, the hover look apart.
    UiSkinCell kSystem{};
    UiSkinCell kSystemOver{};
    UiSkinCell kStatus{};
    ASSERT_TRUE(GetUiSkinCellForNode("SystemNor", false, kSystem));
    ASSERT_TRUE(GetUiSkinCellForNode("SystemOver", false, kSystemOver));
    ASSERT_TRUE(GetUiSkinCellForNode("StatusNor", false, kStatus));
    EXPECT_NE(kSystem.uiY, kSystemOver.uiY);
    EXPECT_NE(kSystem.uiX, kStatus.uiX);
    UiSkinCell kNone{};
    EXPECT_FALSE(GetUiSkinCellForNode("", false, kNone));
    EXPECT_FALSE(GetUiSkinCellForNode(nullptr, false, kNone));
}

// The page buttons ("PrePage..." and "NextPage...", in the skill, key settings, tips, charged item
// and house inventory windows) show a light triangle pointing to their page, not a blank button:
// the tip, one pixel, on the side the button turns to; the base, many, on the other.
TEST(SampleUiSkinTest, ThePageButtonsPointToTheirPages)
{
    std::vector<uint32_t> kPixels(static_cast<size_t>(kUiSkinSide) * kUiSkinSide, 0u);
    PaintUiSkin(kPixels);
    const auto LightInColumn = [&](const UiSkinCell& k, uint32_t x) {
        uint32_t uiCount = 0;
        for (uint32_t y = 0; y < k.uiH; ++y)
        {
            const uint32_t uiPixel = kPixels[static_cast<size_t>(k.uiY + y) * kUiSkinSide + k.uiX + x];
            if ((uiPixel & 0xFF) >= 220 && ((uiPixel >> 8) & 0xFF) >= 220 && ((uiPixel >> 16) & 0xFF) >= 220)
                ++uiCount;
        }
        return uiCount;
    };
    for (const char* pcNode : {"PrePageNor", "PrePageOver", "NextPageNor", "NextPageOver"})
    {
        SCOPED_TRACE(pcNode);
        UiSkinCell kCell{};
        ASSERT_TRUE(GetUiSkinCellForNode(pcNode, false, kCell));
        // The light columns inside the bevel, left to right.
        std::vector<uint32_t> kColumns;
        for (uint32_t x = 2; x + 2 < kCell.uiW; ++x)
            if (const uint32_t uiLight = LightInColumn(kCell, x); uiLight > 0)
                kColumns.push_back(uiLight);
        ASSERT_GE(kColumns.size(), 3u) << "a triangle on the button";
        const bool bPrev = pcNode[0] == 'P';
        EXPECT_EQ(bPrev ? kColumns.front() : kColumns.back(), 1u) << "the tip";
        EXPECT_GE(bPrev ? kColumns.back() : kColumns.front(), 5u) << "the base";
    }
}

// The system-message window's buttons (and the chat window's of the same names) show what they do
// in the sample skin: scroll up and down point their ways, the newest-line button's triangle stands
// over a bar, the lock toggle's two states are a padlock open and shut, the filter a funnel; none is
// a blank button like another.
TEST(SampleUiSkinTest, TheSystemMessageButtonsShowWhatTheyDo)
{
    UiSceneWriter kWriter;
    AddSystemMessageSceneNodes(kWriter);
    ApplyUiSkin(kWriter);
    PointChatButtonLabels(kWriter);
    std::vector<uint32_t> kPixels(static_cast<size_t>(kUiSkinSide) * kUiSkinSide, 0u);
    PaintUiSkin(kPixels);
    // The texels the node's corners point at.
    const auto Picture = [&](const char* pcNode, uint32_t& ruiW) {
        std::vector<uint32_t> kOut;
        NiNode* pkRoot = kWriter.GetRoot();
        for (uint32_t i = 0; i < pkRoot->GetArrayCount(); ++i)
        {
            auto* pkShape = static_cast<NiGeometry*>(pkRoot->GetAt(i));
            if (pkShape == nullptr || std::strcmp(pkShape->GetName(), pcNode) != 0)
                continue;
            const NiFloatPair* pkUV = pkShape->GetModelData()->GetTextures();
            const auto uiX0 = static_cast<uint32_t>(pkUV[0].x * kUiSkinSide);
            const auto uiY0 = static_cast<uint32_t>(pkUV[0].y * kUiSkinSide);
            const auto uiX1 = static_cast<uint32_t>(pkUV[2].x * kUiSkinSide);
            const auto uiY1 = static_cast<uint32_t>(pkUV[2].y * kUiSkinSide);
            ruiW = uiX1 - uiX0 + 1;
            for (uint32_t y = uiY0; y <= uiY1; ++y)
                for (uint32_t x = uiX0; x <= uiX1; ++x)
                    kOut.push_back(kPixels[static_cast<size_t>(y) * kUiSkinSide + x]);
        }
        return kOut;
    };
    const auto Light = [](uint32_t p) { return (p & 0xFF) >= 220 && ((p >> 8) & 0xFF) >= 220 && ((p >> 16) & 0xFF) >= 220; };
    // The light texels of each row that holds some, top to bottom.
    const auto LightRows = [&](const char* pcNode) {
        uint32_t uiW = 0;
        const std::vector<uint32_t> kPicture = Picture(pcNode, uiW);
        std::vector<uint32_t> kRows;
        for (size_t y = 0; uiW > 0 && y < kPicture.size() / uiW; ++y)
        {
            uint32_t uiLight = 0;
            for (uint32_t x = 2; x + 2 < uiW; ++x)
                uiLight += Light(kPicture[y * uiW + x]) ? 1u : 0u;
            if (uiLight > 0)
                kRows.push_back(uiLight);
        }
        return kRows;
    };
    const std::vector<uint32_t> kUp = LightRows("PreUpNor");
    const std::vector<uint32_t> kDown = LightRows("NextDownNor");
    const std::vector<uint32_t> kEnd = LightRows("DownNor");
    ASSERT_GE(kUp.size(), 3u);
    ASSERT_GE(kDown.size(), 3u);
    ASSERT_GE(kEnd.size(), 3u);
    EXPECT_LT(kUp.front(), kUp.back()) << "scroll up: the tip on top";
    EXPECT_GT(kDown.front(), kDown.back()) << "scroll down: the tip below";
    EXPECT_EQ(kEnd.back(), *std::max_element(kEnd.begin(), kEnd.end())) << "newest line: a bar under the triangle";
    EXPECT_LT(kEnd[kEnd.size() - 2], kEnd.back()) << "newest line: the tip above the bar";
    // Each button its own picture, and the lock's and the filter's with their ink.
    const char* const apcButtons[] = {"UnlockNor", "lockNor", "FillterNor", "PreUpNor", "NextDownNor", "DownNor"};
    std::vector<std::vector<uint32_t>> kPictures;
    for (const char* pcNode : apcButtons)
    {
        uint32_t uiW = 0;
        kPictures.push_back(Picture(pcNode, uiW));
        ASSERT_FALSE(kPictures.back().empty()) << pcNode;
        for (size_t j = 0; j + 1 < kPictures.size(); ++j)
            EXPECT_NE(kPictures[j], kPictures.back()) << apcButtons[j] << " and " << pcNode;
    }
    const auto Inked = [](const std::vector<uint32_t>& kPicture, uint32_t uiInk) {
        return static_cast<uint32_t>(std::count(kPicture.begin(), kPicture.end(), 0xFF000000u | uiInk));
    };
    EXPECT_GE(Inked(kPictures[0], GetUiLabelInk(UiSkinLabel::ChatUnlocked)), 40u) << "the open padlock";
    EXPECT_GE(Inked(kPictures[1], GetUiLabelInk(UiSkinLabel::ChatLocked)), 40u) << "the shut padlock";
    EXPECT_GE(Inked(kPictures[2], GetUiLabelInk(UiSkinLabel::ChatFilterNor)), 40u) << "the funnel";
}

// Lines of text lists stand on their row bars' face: the skin texels under the first pixels of the
// text column (where a line's first letter is drawn, the column's left edge, the text being
// left-aligned) are not the lit rim of the bar's left edge, which would cut through the first
// letter: the beginner tips, the quest journal's list and its summary.
TEST(SampleUiSkinTest, TextListsFirstLettersStandOnTheRowBarsFace)
{
    struct Case
    {
        void (*pfnScene)(UiSceneWriter&);
        const char* pcBar;
        const char* pcColumn;
    };
    const Case kCases[] = {{AddBeginnerTipSceneNodes, "ColumnNor", "Column01"},
                           {AddQuestJournalSceneNodes, "ColumnBarNor", "Column02"},
                           {AddQuestJournalSceneNodes, "ColumnBar01Nor", "Column04"}};
    std::vector<uint32_t> kPixels(static_cast<size_t>(kUiSkinSide) * kUiSkinSide, 0u);
    PaintUiSkin(kPixels);
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.pcColumn);
        UiSceneWriter kWriter;
        k.pfnScene(kWriter);
        ApplyUiSkin(kWriter);
        NiGeometry* pkBar = nullptr;
        NiGeometry* pkColumn = nullptr;
        NiNode* pkRoot = kWriter.GetRoot();
        for (uint32_t i = 0; i < pkRoot->GetArrayCount(); ++i)
            if (auto* pkShape = static_cast<NiGeometry*>(pkRoot->GetAt(i)); pkShape != nullptr)
            {
                if (std::strcmp(pkShape->GetName(), k.pcBar) == 0)
                    pkBar = pkShape;
                else if (std::strcmp(pkShape->GetName(), k.pcColumn) == 0)
                    pkColumn = pkShape;
            }
        ASSERT_NE(pkBar, nullptr);
        ASSERT_NE(pkColumn, nullptr);
        const NiPoint3* pkV = pkBar->GetModelData()->GetVertices();
        const NiFloatPair* pkUV = pkBar->GetModelData()->GetTextures();
        const float fBarLeft = pkV[0].x;
        const float fBarWidth = pkV[2].x - pkV[0].x;
        const float fTextLeft = pkColumn->GetModelData()->GetVertices()[0].x;
        const auto uiRow = static_cast<uint32_t>((pkUV[0].y + pkUV[2].y) / 2.0f * kUiSkinSide);
        // The left one of the two texels a filtered draw blends at the centre of a screen column.
        const auto Texel = [&](float fScreenX) {
            const float fU = pkUV[0].x + (fScreenX + 0.5f - fBarLeft) / fBarWidth * (pkUV[2].x - pkUV[0].x);
            return static_cast<uint32_t>(fU * kUiSkinSide - 0.5f);
        };
        // The lit rim: the texel at the bar's left edge.
        const uint32_t uiRim = kPixels[static_cast<size_t>(uiRow) * kUiSkinSide + Texel(fBarLeft)];
        for (float fX = fTextLeft; fX < fTextLeft + 3.0f; fX += 1.0f)
            for (uint32_t uiTexel : {Texel(fX), Texel(fX) + 1})
                EXPECT_NE(kPixels[static_cast<size_t>(uiRow) * kUiSkinSide + uiTexel], uiRim)
                    << "the bar's rim under the text column's pixel " << fX - fTextLeft;
    }
}

// The six community pages take one another's place at the shown page's corner: each is as high as
// the others and holds the six tabs at one place, so the row does not jump when another tab's page
// opens (a click meant for the next tab would fall on the world).
TEST(SampleUiSkinTest, EveryCommunityPageHoldsItsTabRowAtOnePlace)
{
    const struct
    {
        const char* pcPage;
        void (*pfnNodes)(UiSceneWriter&);
    } akPages[] = {{"friends", &AddFriendListSceneNodes},    {"guild", &AddGuildWinSceneNodes},
                   {"party matching", &AddPartyMatchSceneNodes}, {"wedding", &AddWeddingInfoSceneNodes},
                   {"promises", &AddPromiseSceneNodes},       {"academy", &AddAcademyPageSceneNodes}};
    const char* const apcTabs[] = {"FriendNor",  "MasterNor",     "GuildNor",
                                   "WeddingNor", "PartyMatchNor", "GuildAcademyNor"};
    std::vector<int32_t> kFirstRow;
    int32_t iFirstHeight = 0;
    for (const auto& kPage : akPages)
    {
        UiSceneWriter kScene;
        kPage.pfnNodes(kScene);
        std::vector<int32_t> kRow;
        for (const char* pcTab : apcTabs)
        {
            const windowtest::NodeBox kBox = windowtest::SceneNodeBox(kScene, pcTab);
            ASSERT_GT(kBox.iW, 0) << kPage.pcPage << " " << pcTab;
            kRow.insert(kRow.end(), {kBox.iX, kBox.iY, kBox.iW, kBox.iH});
        }
        const int32_t iHeight = windowtest::SceneNodeBox(kScene, "Frame").iH;
        if (kFirstRow.empty())
        {
            kFirstRow = kRow;
            iFirstHeight = iHeight;
        }
        EXPECT_EQ(kRow, kFirstRow) << kPage.pcPage << ": the tabs sit where the friend page has them";
        EXPECT_EQ(iHeight, iFirstHeight) << kPage.pcPage << ": as high as the friend page";
        EXPECT_LE(kRow[1] + kRow[3], iHeight) << kPage.pcPage << ": the row inside the page";
    }
}

TEST(SampleUiSkinTest, ApplyingTheSkinPointsEachNodeInsideItsCell)
{
    UiSceneWriter kWriter;
    AddChatSceneNodes(kWriter);
    ApplyUiSkin(kWriter);
    NiNode* pkRoot = kWriter.GetRoot();
    uint32_t uiChecked = 0;
    for (uint32_t i = 0; i < pkRoot->GetArrayCount(); ++i)
    {
        auto* pkShape = static_cast<NiGeometry*>(pkRoot->GetAt(i));
        if (pkShape == nullptr)
            continue;
        NiGeometryData* pkData = pkShape->GetModelData();
        const NiPoint3* pkV = pkData->GetVertices();
        UiSkinCell kCell{};
        ASSERT_TRUE(GetUiSkinCellForNode(pkShape->GetName(), pkV[0].x == 0.0f && pkV[0].y == 0.0f, kCell));
        for (uint16_t c = 0; c < 4; ++c)
        {
            const NiFloatPair& kUV = pkData->GetTextures()[c];
            EXPECT_GT(kUV.x * kUiSkinSide, static_cast<float>(kCell.uiX)) << pkShape->GetName();
            EXPECT_LT(kUV.x * kUiSkinSide, static_cast<float>(kCell.uiX + kCell.uiW)) << pkShape->GetName();
            EXPECT_GT(kUV.y * kUiSkinSide, static_cast<float>(kCell.uiY)) << pkShape->GetName();
            EXPECT_LT(kUV.y * kUiSkinSide, static_cast<float>(kCell.uiY + kCell.uiH)) << pkShape->GetName();
        }
        // The top-left corner takes the cell's top-left texel.
        EXPECT_LT(pkData->GetTextures()[0].x, pkData->GetTextures()[2].x) << pkShape->GetName();
        EXPECT_LT(pkData->GetTextures()[0].y, pkData->GetTextures()[2].y) << pkShape->GetName();
        ++uiChecked;
    }
    EXPECT_GT(uiChecked, 50u);
}

// The game windows' title strips draw from the skin sheet of the Skin folder beside ResMenu (the
// interface texture named "..\\Skin\\skin"): the sample writes it with the skin's cells, so the
// title-bar cell reads back bronze there as in the interface sheet.
TEST(SampleUiSkinTest, TheTitleStripSheetBesideResMenuHoldsTheSkin)
{
    ImageConverterScope kConverter;
    const std::string kDir = os::CreateTempDirectory("skin");
    ASSERT_FALSE(kDir.empty());
    ASSERT_TRUE(WriteSampleUiSkin(kDir));
    std::vector<uint32_t> kPainted(size_t(kUiSkinSide) * kUiSkinSide, 0u);
    PaintUiSkin(kPainted);
    const UiSkinCell kTitle = GetUiSkinCell(UiSkinPart::TitleBar);
    const size_t uiCentre = size_t(kTitle.uiY + kTitle.uiH / 2) * kUiSkinSide + kTitle.uiX + kTitle.uiW / 2;
    for (const char* pcFile : {"ResMenu/Game/Maininterface_3.tga", "Skin/skin.tga"})
    {
        const std::string kPath = os::WithTrailingSeparator(kDir) + pcFile;
        NiRefPtr<NiPixelData> spPixels = ImageConverterBase::GetCurrent()->ReadImageFile(kPath.c_str(), nullptr);
        ASSERT_NE(spPixels, nullptr) << kPath;
        ASSERT_EQ(spPixels->GetWidth(), kUiSkinSide);
        ASSERT_EQ(spPixels->GetPixelStride(), 4u);
        const uint8_t* pucTexel = spPixels->GetPixels() + uiCentre * 4;
        EXPECT_EQ(pucTexel[0], uint8_t(kPainted[uiCentre] >> 16)) << pcFile;
        EXPECT_EQ(pucTexel[1], uint8_t(kPainted[uiCentre] >> 8)) << pcFile;
        EXPECT_EQ(pucTexel[2], uint8_t(kPainted[uiCentre])) << pcFile;
        // Bronze: red over green over blue, not a blank white strip.
        EXPECT_GT(pucTexel[0], pucTexel[1]) << pcFile;
        EXPECT_GT(pucTexel[1], pucTexel[2]) << pcFile;
        EXPECT_LT(pucTexel[2], 200) << pcFile;
    }
    os::RemoveDirectoryTree(kDir.c_str());
}

// Every game window's title strip ("Theme", drawn with the interface texture "..\\Skin\\skin")
// in every scene file the sample set writes samples the skin's bronze title cell, under the
// windows' yellow titles: none takes a pale or blank part of the sheet.
using SampleTitleStripTest = WindowTest;

TEST_F(SampleTitleStripTest, EveryWindowsTitleStripSamplesTheTitleCell)
{
    // Some scenes carry animated pieces: their readers are there for the test.
    const bool bLoaders = !AreAnimationLoadersRegistered();
    RegisterAnimationLoaders();
    const std::string& kDir = m_kDir;
    for (bool (*pfnWrite)(const std::string&) :
         {&WriteSampleWindowScenes, &WriteSampleHudScenes, &WriteSampleSkillScenes, &WriteSampleQuickSlotScenes,
          &WriteSampleOptionScenes, &WriteSampleMenuScenes, &WriteSamplePartyMatchScenes, &WriteSampleCharacterScenes,
          &WriteSampleMallScenes, &WriteSampleTournamentScenes, &WriteSampleAcademyScenes, &WriteSampleAcademyItemScenes,
          &WriteSampleWeddingScenes, &WriteSampleDiceScenes, &WriteSampleHouseInventoryScenes, &WriteSampleGuildWarScenes,
          &WriteSampleGuildScenes, &WriteSampleTournamentItemScenes, &WriteSampleHousePanelScenes,
          &WriteSampleHouseEntranceScenes})
        ASSERT_TRUE(pfnWrite(kDir));
    const UiSkinCell kTitle = GetUiSkinCell(UiSkinPart::TitleBar);
    const std::string kGame = os::WithTrailingSeparator(kDir) + "ResMenu/Game";
    uint32_t uiStrips = 0;
    for (const std::filesystem::directory_entry& kEntry : std::filesystem::directory_iterator(os::ResolvePath(kGame.c_str())))
    {
        if (kEntry.path().extension() != ".nif")
            continue;
        // Read as the windows read their scenes.
        NiRefPtr<NiNode> spScene;
        ASSERT_TRUE(LoadNifRoot(kEntry.path().string().c_str(), spScene) && spScene) << kEntry.path();
        std::vector<NiAVObject*> kOpen = {spScene.get()};
        while (!kOpen.empty())
        {
            NiAVObject* pkObject = kOpen.back();
            kOpen.pop_back();
            if (auto* pkNode = dynamic_cast<NiNode*>(pkObject))
                for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
                    if (pkNode->GetAt(i) != nullptr)
                        kOpen.push_back(pkNode->GetAt(i));
            auto* pkShape = dynamic_cast<NiGeometry*>(pkObject);
            if (pkShape == nullptr || pkShape->GetName() == nullptr || std::strcmp(pkShape->GetName(), "Theme") != 0)
                continue;
            const NiGeometryData* pkData = pkShape->GetModelData();
            ASSERT_TRUE(pkData != nullptr && pkData->GetTextures() != nullptr) << kEntry.path();
            for (uint16_t c = 0; c < pkData->GetVertexCount(); ++c)
            {
                const NiFloatPair& kUV = pkData->GetTextures()[c];
                EXPECT_TRUE(kUV.x * kUiSkinSide > float(kTitle.uiX) && kUV.x * kUiSkinSide < float(kTitle.uiX + kTitle.uiW) &&
                            kUV.y * kUiSkinSide > float(kTitle.uiY) && kUV.y * kUiSkinSide < float(kTitle.uiY + kTitle.uiH))
                    << kEntry.path().filename() << " corner " << c << " at " << kUV.x * kUiSkinSide << ", "
                    << kUV.y * kUiSkinSide;
            }
            ++uiStrips;
        }
    }
    EXPECT_GT(uiStrips, 20u);
    if (bLoaders)
        UnregisterAnimationLoaders();
}

TEST(SampleIconsTest, SheetsReadBackAsPaintedWithEverySampleCellDrawn)
{
    ImageConverterScope kConverter;
    const std::string kDir = os::CreateTempDirectory("icons");
    ASSERT_FALSE(kDir.empty());
    ASSERT_TRUE(WriteSampleIcons(kDir));
    struct Sheet
    {
        const char* pcName;
        uint32_t uiUsed;
    };
    const Sheet kSheets[] = {{kSampleItemIconSheet, kSampleDrawnItemIcons},
                             {kSampleSkillIconSheet, static_cast<uint32_t>(std::size(kSampleIconSkills))},
                             {kSampleActionIconSheet, kSampleActionIconCount + kSampleEmoteIconCount}};
    const uint32_t uiSide = kSampleIconCell * kSampleIconColumns;
    for (const Sheet& kSheet : kSheets)
    {
        const std::vector<uint32_t> kPainted = PaintSampleIconSheet(kSheet.pcName);
        // The item sheet is twice as wide: eight cells a row.
        const uint32_t uiSheetSide = SampleIconSheetSide(kSheet.pcName);
        const uint32_t uiColumns = uiSheetSide / kSampleIconCell;
        EXPECT_EQ(uiSheetSide, std::string(kSheet.pcName) == kSampleItemIconSheet ? 2 * uiSide : uiSide);
        ASSERT_EQ(kPainted.size(), size_t(uiSheetSide) * uiSheetSide);
        const std::string kPath = os::WithTrailingSeparator(kDir) + "ResMenu/Icon/" + kSheet.pcName + ".dds";
        NiRefPtr<NiPixelData> spPixels = ImageConverterBase::GetCurrent()->ReadImageFile(kPath.c_str(), nullptr);
        ASSERT_NE(spPixels, nullptr) << kPath;
        ASSERT_EQ(spPixels->GetWidth(), uiSheetSide);
        ASSERT_EQ(spPixels->GetPixelStride(), 4u);
        const uint8_t* pucRead = spPixels->GetPixels();
        // The reader gives bytes red, green, blue, alpha.
        for (size_t i = 0; i < kPainted.size(); ++i)
        {
            const uint32_t p = kPainted[i];
            ASSERT_EQ(pucRead[i * 4 + 0], uint8_t(p >> 16)) << kSheet.pcName << " pixel " << i;
            ASSERT_EQ(pucRead[i * 4 + 1], uint8_t(p >> 8)) << kSheet.pcName << " pixel " << i;
            ASSERT_EQ(pucRead[i * 4 + 2], uint8_t(p)) << kSheet.pcName << " pixel " << i;
            ASSERT_EQ(pucRead[i * 4 + 3], uint8_t(p >> 24)) << kSheet.pcName << " pixel " << i;
        }
        for (uint32_t n = 0; n < uiColumns * uiColumns; ++n)
        {
            const UiSkinCell kCell{n % uiColumns * kSampleIconCell, n / uiColumns * kSampleIconCell, kSampleIconCell,
                                   kSampleIconCell};
            const std::set<uint32_t> kColours = sampleskintests::ColoursOf(kPainted, uiSheetSide, kCell);
            if (n < kSheet.uiUsed)
                EXPECT_GE(kColours.size(), 8u) << kSheet.pcName << " cell " << n;
            else
                EXPECT_EQ(kColours, std::set<uint32_t>{0u}) << kSheet.pcName << " cell " << n;
        }
    }
    // The cells differ from one another: each item, skill and action has its own picture.
    const std::vector<uint32_t> kItems = PaintSampleIconSheet(kSampleItemIconSheet);
    EXPECT_NE(sampleskintests::ColoursOf(kItems, 2 * uiSide, UiSkinCell{0, 0, 32, 32}),
              sampleskintests::ColoursOf(kItems, 2 * uiSide, UiSkinCell{32, 0, 32, 32}));
    // The abnormal-state sheet: 16 x 16 cells in rows of eight, the used ones drawn, each its own.
    const std::vector<uint32_t> kStates = PaintSampleIconSheet(kSampleStateIconSheet);
    ASSERT_EQ(kStates.size(), size_t(uiSide) * uiSide);
    std::vector<std::set<uint32_t>> kStateCells;
    for (uint32_t n = 0; n < kSampleStateIconColumns * kSampleStateIconColumns; ++n)
    {
        const UiSkinCell kCell{n % kSampleStateIconColumns * kSampleStateIconCell,
                               n / kSampleStateIconColumns * kSampleStateIconCell, kSampleStateIconCell,
                               kSampleStateIconCell};
        const std::set<uint32_t> kColours = sampleskintests::ColoursOf(kStates, uiSide, kCell);
        if (n < kSampleStateIconCount)
        {
            EXPECT_GE(kColours.size(), 6u) << "state cell " << n;
            EXPECT_EQ(kColours.count(0u), 0u) << "state cell " << n << " is opaque";
            for (const std::set<uint32_t>& kBefore : kStateCells)
                EXPECT_NE(kColours, kBefore) << "state cell " << n;
            kStateCells.push_back(kColours);
        }
        else
            EXPECT_EQ(kColours, std::set<uint32_t>{0u}) << "state cell " << n;
    }
    // The stack badge: its cell alone drawn, opaque and round (the corners stay clear), and written
    // under the sheet name the state buttons look up.
    const std::vector<uint32_t> kBadge = PaintSampleIconSheet(AbStateIconBut::kStackSheet);
    ASSERT_EQ(kBadge.size(), size_t(uiSide) * uiSide);
    for (uint32_t n = 0; n < kSampleStateIconColumns * kSampleStateIconColumns; ++n)
    {
        const UiSkinCell kCell{n % kSampleStateIconColumns * kSampleStateIconCell,
                               n / kSampleStateIconColumns * kSampleStateIconCell, kSampleStateIconCell,
                               kSampleStateIconCell};
        const std::set<uint32_t> kColours = sampleskintests::ColoursOf(kBadge, uiSide, kCell);
        if (n == uint32_t(AbStateIconBut::kStackCell))
        {
            EXPECT_GE(kColours.size(), 4u);
            EXPECT_EQ(kBadge[size_t(kCell.uiY) * uiSide + kCell.uiX], 0u) << "corner";
            EXPECT_NE(kBadge[size_t(kCell.uiY + 8) * uiSide + kCell.uiX + 8] >> 24, 0u) << "centre";
        }
        else
            EXPECT_EQ(kColours, std::set<uint32_t>{0u}) << "badge sheet cell " << n;
    }
    const std::string kBadgePath =
        os::WithTrailingSeparator(kDir) + "ResMenu/Icon/" + AbStateIconBut::kStackSheet + ".dds";
    EXPECT_TRUE(os::FileExists(kBadgePath.c_str())) << kBadgePath;
    // The reward sheet of the rewards that are not items: its experience, money and labelled-value
    // cells drawn, each its own, on a sheet of the item sheet's size; written under its name.
    const std::vector<uint32_t> kRewards = PaintSampleIconSheet(RewardSlotBut::kRewardSheet);
    ASSERT_EQ(SampleIconSheetSide(RewardSlotBut::kRewardSheet), 2 * uiSide);
    ASSERT_EQ(kRewards.size(), size_t(4) * uiSide * uiSide);
    const std::set<int32_t> kRewardCells = {RewardSlotBut::kExperienceCell, RewardSlotBut::kMoneyCell,
                                            RewardSlotBut::kLabeledValueCell};
    std::vector<std::set<uint32_t>> kDrawnRewards;
    for (uint32_t n = 0; n < 64; ++n)
    {
        const UiSkinCell kCell{n % 8 * kSampleIconCell, n / 8 * kSampleIconCell, kSampleIconCell, kSampleIconCell};
        const std::set<uint32_t> kColours = sampleskintests::ColoursOf(kRewards, 2 * uiSide, kCell);
        if (kRewardCells.count(int32_t(n)) == 0)
        {
            EXPECT_EQ(kColours, std::set<uint32_t>{0u}) << "reward sheet cell " << n;
            continue;
        }
        EXPECT_GE(kColours.size(), 8u) << "reward cell " << n;
        for (const std::set<uint32_t>& kBefore : kDrawnRewards)
            EXPECT_NE(kColours, kBefore) << "reward cell " << n;
        kDrawnRewards.push_back(kColours);
    }
    const std::string kRewardPath =
        os::WithTrailingSeparator(kDir) + "ResMenu/Icon/" + RewardSlotBut::kRewardSheet + ".dds";
    EXPECT_TRUE(os::FileExists(kRewardPath.c_str())) << kRewardPath;
    EXPECT_TRUE(PaintSampleIconSheet("NoSuchSheet").empty());
    EXPECT_TRUE(BuildDds32(2, 2, std::vector<uint32_t>(3, 0u)).empty());
    os::RemoveDirectoryTree(kDir.c_str());
}

TEST(SampleIconsTest, TheSampleViewRowsNameTheirSheetsAndCells)
{
    const std::string kDir = os::CreateTempDirectory("iconrows");
    ASSERT_FALSE(kDir.empty());
    ASSERT_TRUE(WriteSampleDataSet(kDir));
    const std::string kBase = os::WithTrailingSeparator(kDir);
    // Items 1001.. take cells 0.. of the item sheet.
    ASSERT_TRUE(ItemViewInfoTable::Load((kBase + ItemViewInfoTable::kFileName).c_str()));
    ASSERT_EQ(ItemViewInfoTable::GetInstance()->GetRowCount(), kSampleItemIconCount);
    for (uint32_t i = 0; i < kSampleItemIconCount; ++i)
    {
        ByteReader kRow = ItemViewInfoTable::GetInstance()->GetRowReader(i);
        ItemViewIcons kIcons;
        ASSERT_TRUE(ItemViewIcons::Read(kRow, kIcons)) << i;
        EXPECT_EQ(kIcons.m_kIconFile, kSampleItemIconSheet) << i;
        EXPECT_EQ(kIcons.m_iIcon, static_cast<int32_t>(i));
    }
    ItemViewInfoTable::Release();
    // Each sample skill's look: its cell (byte 39) in the skill sheet (byte 43).
    ASSERT_TRUE(ActiveSkillViewTable::Load((kBase + ActiveSkillViewTable::kFileName).c_str()));
    // The production base skills follow with the gathering skill's cell (4), then the trainer's
    // skill with the cleaves' cell (0).
    const size_t uiProduction = std::size(kSampleIconSkills) + std::size(kSampleProductionSkills);
    ASSERT_EQ(ActiveSkillViewTable::GetInstance()->GetRowCount(), uiProduction + 1);
    for (uint32_t i = 0; i < ActiveSkillViewTable::GetInstance()->GetRowCount(); ++i)
    {
        const bool bIconSkill = i < std::size(kSampleIconSkills);
        const bool bTrainerSkill = i == uiProduction;
        ByteReader kRow = ActiveSkillViewTable::GetInstance()->GetRowReader(i);
        EXPECT_EQ(kRow.U16(), bIconSkill      ? kSampleIconSkills[i]
                              : bTrainerSkill ? kSampleTrainerSkill
                                              : kSampleProductionSkills[i - std::size(kSampleIconSkills)].usId);
        ASSERT_TRUE(kRow.Seek(39));
        EXPECT_EQ(kRow.I32(), bIconSkill ? static_cast<int32_t>(i) : bTrainerSkill ? 0 : 4);
        EXPECT_EQ(kRow.FieldText(32), kSampleSkillIconSheet);
        EXPECT_TRUE(kRow.Ok());
    }
    ActiveSkillViewTable::Release();
    // The actions read whole as the action window reads them, each with its cell.
    ASSERT_TRUE(ActionViewInfoTable::Load((kBase + ActionViewInfoTable::kFileName).c_str()));
    // The emotes follow in group 0, their cells after the actions'.
    ASSERT_EQ(ActionViewInfoTable::GetInstance()->GetRowCount(), kSampleActionIconCount + kSampleEmoteIconCount);
    for (uint32_t i = 0; i < kSampleActionIconCount + kSampleEmoteIconCount; ++i)
    {
        ActionViewEntry kEntry;
        ASSERT_TRUE(ActionViewEntry::Read(ActionViewInfoTable::GetInstance()->GetRowReader(i), kEntry)) << i;
        EXPECT_EQ(kEntry.ucId, i + 1);
        EXPECT_EQ(kEntry.kIconFile, kSampleActionIconSheet);
        EXPECT_EQ(kEntry.usIconIndex, i);
        EXPECT_EQ(kEntry.uiGroup, i < kSampleActionIconCount ? 1u : 0u) << i;
    }
    EXPECT_NE(ActionViewInfoTable::FindByName("HPStone"), nullptr);
    EXPECT_NE(ActionViewInfoTable::FindByName("Wave"), nullptr);
    EXPECT_NE(ActionViewInfoTable::FindByName("Bow"), nullptr);
    ActionViewInfoTable::Release();
    // Haste, stun and the shield (abnormal-state view rows 1, 2, 6) name their cells of the state
    // sheet (cell u32 at 34, sheet 32 bytes at 38); the other states name no icon ("-").
    ASSERT_TRUE(WriteSampleCharacterTables(kDir));
    ASSERT_TRUE(AbStateViewTable::Load((kBase + AbStateViewTable::kFileName).c_str()));
    const AbStateViewTable* pkStates = AbStateViewTable::GetInstance();
    ASSERT_GT(pkStates->GetRowCount(), 6u);
    for (uint32_t i = 0; i < pkStates->GetRowCount(); ++i)
    {
        ByteReader kRow = pkStates->GetRowReader(i);
        const uint16_t usId = kRow.U16();
        ASSERT_TRUE(kRow.Seek(34));
        const int32_t iCell = kRow.I32();
        const std::string kSheet = kRow.FieldText(32);
        ASSERT_TRUE(kRow.Ok()) << usId;
        const int32_t iWant = usId == 1 ? kSampleHasteIcon : usId == 2 ? kSampleStunIcon : usId == 6 ? kSampleShieldIcon : -1;
        EXPECT_EQ(iCell, iWant) << usId;
        EXPECT_EQ(kSheet, iWant >= 0 ? kSampleStateIconSheet : "-") << usId;
    }
    AbStateViewTable::Release();
    os::RemoveDirectoryTree(kDir.c_str());
}

TEST(SampleIconsTest, TheSkillPowerIconsAndTheQuestAreaPictureReadBackAsPainted)
{
    ImageConverterScope kConverter;
    const std::string kDir = os::CreateTempDirectory("icons");
    ASSERT_FALSE(kDir.empty());
    ASSERT_TRUE(WriteSampleIcons(kDir));
    struct Picture
    {
        const char* pcFile;
        std::vector<uint32_t> kPainted;
        uint32_t uiSide;
    };
    const Picture kPictures[] = {{"SkillPwrIcon.tga", PaintSampleSkillPowerIcons(), kSampleIconCell * kSampleIconColumns},
                                 {"MainInterface_6.tga", PaintSampleAreaPicture(), 64}};
    for (const Picture& kPicture : kPictures)
    {
        const std::string kPath = os::WithTrailingSeparator(kDir) + "ResMenu/Game/" + kPicture.pcFile;
        NiRefPtr<NiPixelData> spPixels = ImageConverterBase::GetCurrent()->ReadImageFile(kPath.c_str(), nullptr);
        ASSERT_NE(spPixels, nullptr) << kPath;
        ASSERT_EQ(spPixels->GetWidth(), kPicture.uiSide);
        ASSERT_EQ(spPixels->GetHeight(), kPicture.uiSide);
        ASSERT_EQ(spPixels->GetPixelStride(), 4u);
        const uint8_t* pucRead = spPixels->GetPixels();
        for (size_t i = 0; i < kPicture.kPainted.size(); ++i)
        {
            const uint32_t p = kPicture.kPainted[i];
            ASSERT_EQ(pucRead[i * 4 + 0], uint8_t(p >> 16)) << kPicture.pcFile << " pixel " << i;
            ASSERT_EQ(pucRead[i * 4 + 3], uint8_t(p >> 24)) << kPicture.pcFile << " pixel " << i;
        }
    }
    // The four stat cells of the first row are each drawn, and drawn apart.
    const std::vector<uint32_t>& kPowers = kPictures[0].kPainted;
    const uint32_t uiSide = kPictures[0].uiSide;
    for (uint32_t uiCell = 0; uiCell < 4; ++uiCell)
    {
        const uint32_t uiMiddle = kPowers[16 * uiSide + uiCell * kSampleIconCell + 16];
        EXPECT_EQ(uiMiddle >> 24, 0xFFu) << "cell " << uiCell;
        EXPECT_NE(uiMiddle, kPowers[16 * uiSide + ((uiCell + 1) % 4) * kSampleIconCell + 16]) << "cell " << uiCell;
    }
    // The area: a see-through middle, clear corners.
    const std::vector<uint32_t>& kArea = kPictures[1].kPainted;
    EXPECT_GT(kArea[32 * 64 + 32] >> 24, 0u);
    EXPECT_LT(kArea[32 * 64 + 32] >> 24, 0xFFu);
    EXPECT_EQ(kArea[0] >> 24, 0u);
}

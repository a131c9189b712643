// The overhead texts' pixel work without a device: cell geometry, fitting without splitting a
// double-byte character, the two layouts, the frame and the composing into a cell, and the fade.
#include "client/characters/overhead/OverheadRaster.h"

#include <gtest/gtest.h>

#include <vector>

namespace overheadraster
{
// Every byte 10 pixels wide, a double-byte character 20.
const OverheadMeasure kTenPerByte = [](const char*, size_t uiBytes) { return static_cast<int32_t>(uiBytes) * 10; };

TEST(OverheadRasterTest, CellsTileTheirAtlasAndLieWhereTheirIndexSays)
{
    const struct
    {
        OverheadFamily eFamily;
        int32_t iCell, iX, iY;
    } akCases[] = {
        {OverheadFamily::kGuildLine, 0, 0, 0},      {OverheadFamily::kGuildLine, 3, 209, 22},
        {OverheadFamily::kGuildLine, 21, 209, 220}, {OverheadFamily::kNamePlate, 5, 0, 110},
        {OverheadFamily::kStoreSign, 17, 228, 440}, {OverheadFamily::kSpeechBalloon, 7, 148, 81},
        {OverheadFamily::kSpeechBalloon, 35, 740, 405},
    };
    for (const auto& k : akCases)
    {
        int32_t iX = -1, iY = -1;
        GetOverheadCellOrigin(GetOverheadFamilySpec(k.eFamily), k.iCell, iX, iY);
        EXPECT_EQ(iX, k.iX) << int(k.eFamily) << " cell " << k.iCell;
        EXPECT_EQ(iY, k.iY) << int(k.eFamily) << " cell " << k.iCell;
    }
    const int32_t aiCells[] = {22, 11, 18, 36};
    for (int f = 0; f < 4; ++f)
    {
        const OverheadFamilySpec& kSpec = GetOverheadFamilySpec(OverheadFamily(f));
        EXPECT_EQ(kSpec.iCells, aiCells[f]);
        EXPECT_EQ(kSpec.iCells, (kSpec.iAtlasWidth / kSpec.iCellWidth) * (kSpec.iAtlasHeight / kSpec.iCellHeight));
        // The last cell stays inside the atlas.
        int32_t iX = 0, iY = 0;
        GetOverheadCellOrigin(kSpec, kSpec.iCells - 1, iX, iY);
        EXPECT_LE(iX + kSpec.iCellWidth, kSpec.iAtlasWidth);
        EXPECT_LE(iY + kSpec.iCellHeight, kSpec.iAtlasHeight);
    }
}

TEST(OverheadRasterTest, FittingStopsBeforeTheCharacterThatWouldOverflowAndNeverSplitsAPair)
{
    const struct
    {
        const char* pcText;
        int32_t iMax;
        bool bNewline;
        int32_t iBytes, iPixels;
    } akCases[] = {
        {"AB\xB0\xA1" "C", 35, false, 2, 20},  // the pair would need 40
        {"AB\xB0\xA1" "C", 40, false, 4, 40},
        {"AB\xB0\xA1" "C", 100, false, 5, 50},
        {"AB\xB0", 100, false, 3, 30},          // a lead byte before the end stands alone
        {"", 100, false, 0, 0},
        {"ABCDE", 0, false, 0, 0},
        {"AB\nCD", 100, true, 3, 20},           // the newline is counted, not measured
        {"AB\nCD", 100, false, 5, 50},
        {"\nCD", 100, true, 1, 0},
    };
    for (const auto& k : akCases)
    {
        const FittedBytes kFit = CountFittingBytes(k.pcText, kTenPerByte, k.iMax, k.bNewline);
        EXPECT_EQ(kFit.iBytes, k.iBytes) << k.pcText << " in " << k.iMax;
        EXPECT_EQ(kFit.iPixels, k.iPixels) << k.pcText << " in " << k.iMax;
    }
    const FittedBytes kNull = CountFittingBytes(nullptr, kTenPerByte, 100);
    EXPECT_EQ(kNull.iBytes, 0);
    EXPECT_EQ(kNull.iPixels, 0);
}

TEST(OverheadRasterTest, PlainLayoutCentresOneLineAboveRowSixteenAndCutsAtTheFitWidth)
{
    const OverheadFamilySpec& kPlate = GetOverheadFamilySpec(OverheadFamily::kNamePlate);
    const OverheadLayout k = LayoutPlainText(kPlate, "Alder", kTenPerByte, 12);
    EXPECT_EQ(k.iLineCount, 1);
    EXPECT_EQ(k.iTextWidth, 50);
    EXPECT_EQ(k.iBlock, 12);
    EXPECT_EQ(k.iTextX, 114);  // (279 - 50) / 2
    EXPECT_EQ(k.iTextY, 4);
    EXPECT_EQ(k.iLeft, 113);
    EXPECT_EQ(k.iTop, 3);
    EXPECT_EQ(k.iRight, 164);
    EXPECT_EQ(k.iBottom, 16);
    // 30 letters of 10 pixels: only 27 fit into 270.
    const OverheadLayout kLong = LayoutPlainText(kPlate, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd", kTenPerByte, 12);
    EXPECT_EQ(kLong.akLines[0].iBytes, 27);
    EXPECT_EQ(kLong.iTextWidth, 270);
    // An empty text has no line.
    EXPECT_EQ(LayoutPlainText(kPlate, "", kTenPerByte, 12).iLineCount, 0);
}

TEST(OverheadRasterTest, BalloonLayoutKeepsAtMostFourLinesAndSignsBreakAtNewlines)
{
    const OverheadFamilySpec& kBalloon = GetOverheadFamilySpec(OverheadFamily::kSpeechBalloon);
    // 12 bytes a line (120 pixels); 60 bytes would make five lines.
    const std::string kText(60, 'x');
    const OverheadLayout k = LayoutFramedText(kBalloon, kText.c_str(), kTenPerByte, 12, false);
    EXPECT_EQ(k.iLineCount, 4);
    EXPECT_EQ(k.akLines[3].iStart, 36);
    EXPECT_EQ(k.iTextWidth, 120);
    EXPECT_EQ(k.iBlock, 52);
    EXPECT_EQ(k.iTextX, 14);
    EXPECT_EQ(k.iTextY, 18);
    EXPECT_EQ(k.iTop, 13);
    EXPECT_EQ(k.iBottom, 73);
    EXPECT_EQ(k.iLeft, 9);
    EXPECT_EQ(k.iRight, 138);
    // A balloon does not break at a newline; a sign does, and does not draw it.
    EXPECT_EQ(LayoutFramedText(kBalloon, "ab\ncd", kTenPerByte, 12, false).iLineCount, 1);
    const OverheadFamilySpec& kSign = GetOverheadFamilySpec(OverheadFamily::kStoreSign);
    const OverheadLayout kTwo = LayoutFramedText(kSign, "ab\ncde", kTenPerByte, 12, true);
    ASSERT_EQ(kTwo.iLineCount, 2);
    EXPECT_EQ(kTwo.akLines[0].iBytes, 2);
    EXPECT_EQ(kTwo.akLines[1].iStart, 3);
    EXPECT_EQ(kTwo.akLines[1].iBytes, 3);
    EXPECT_EQ(kTwo.iTextY, 44 - 26);
    EXPECT_EQ(kTwo.iBottom, 47);
}

struct Raster
{
    Raster(int32_t iW, int32_t iH, uint32_t uiFill) : kPixels(size_t(iW) * iH, uiFill), kView{kPixels.data(), iW, iH, iW} {}
    std::vector<uint32_t> kPixels;
    OverheadRaster kView;
};

TEST(OverheadRasterTest, PlainComposeShadesTheBoxCopiesTextAndTreatsKeyAndMarkerApart)
{
    const OverheadFamilySpec& kPlate = GetOverheadFamilySpec(OverheadFamily::kNamePlate);
    const OverheadLayout kLayout = LayoutPlainText(kPlate, "Alder", kTenPerByte, 12);
    Raster kScratch(512, 32, kOverheadKeyColour);
    Raster kCell(279, 22, 0x12345678);  // old pixels: all must be replaced
    kScratch.kView.Set(120, 8, 0x81E2D3);               // a text pixel
    kScratch.kView.Set(115, 5, kOverheadMarkerColour);  // a marker inside the shade
    kScratch.kView.Set(5, 20, kOverheadMarkerColour);   // a marker outside it
    kScratch.kView.Set(6, 20, 0xAAFF00FF);              // the key with a high byte: still the key
    ComposePlainCell(kScratch.kView, kCell.kView, kLayout);
    uint32_t uiWrong = 0;
    for (int32_t y = 0; y < 22; ++y)
        for (int32_t x = 0; x < 279; ++x)
        {
            // Shade: block + 4 rows from y - 2 (2..17), w + 8 columns from x - 4 (110..167).
            uint32_t uiExpected = (x >= 110 && x < 168 && y >= 2 && y < 18) ? kOverheadShade : 0u;
            if (x == 120 && y == 8)
                uiExpected = 0xFF81E2D3;
            if ((x == 115 && y == 5) || (x == 5 && y == 20))
                uiExpected = 0x80000000;
            if (kCell.kView.Get(x, y) != uiExpected && uiWrong++ == 0)
                ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << kCell.kView.Get(x, y) << " not "
                              << uiExpected;
        }
    EXPECT_EQ(uiWrong, 0u);
}

TEST(OverheadRasterTest, TheFrameHasItsCornerPatternsEdgesAndShadeAndMarkersTurnHalfBlack)
{
    const OverheadFamilySpec& kBalloon = GetOverheadFamilySpec(OverheadFamily::kSpeechBalloon);
    const OverheadLayout kLayout = LayoutFramedText(kBalloon, "Hello", kTenPerByte, 12, false);
    // w 50, x 49, block 13: L 44, R 103, T 52, B 73.
    ASSERT_EQ(kLayout.iLeft, 44);
    ASSERT_EQ(kLayout.iRight, 103);
    ASSERT_EQ(kLayout.iTop, 52);
    Raster kScratch(256, 128, kOverheadKeyColour);
    DrawOverheadFrame(kScratch.kView, kLayout);
    const uint32_t W = 0xFFFFFF, M = kOverheadMarkerColour, K = kOverheadKeyColour;
    // Top-left corner at (L - 3, T - 3) = (41, 49): 0 0 0 2 / 0 0 2 1 / 0 2 1 2 / 2 1 2 2.
    const uint32_t aauiTopLeft[4][4] = {{K, K, K, M}, {K, K, M, W}, {K, M, W, M}, {M, W, M, M}};
    // Bottom-right corner at (R, B) = (103, 73): 2 2 1 2 / 2 1 2 0 / 1 2 0 0 / 2 0 0 0.
    const uint32_t aauiBottomRight[4][4] = {{M, M, W, M}, {M, W, M, K}, {W, M, K, K}, {M, K, K, K}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(kScratch.kView.Get(41 + c, 49 + r), aauiTopLeft[r][c]) << r << "," << c;
            EXPECT_EQ(kScratch.kView.Get(103 + c, 73 + r), aauiBottomRight[r][c]) << r << "," << c;
        }
    // Edges: row T - 2 and B + 2 from L to R, columns L - 2 and R + 2 from T to B.
    for (int32_t x = 44; x <= 103; ++x)
    {
        EXPECT_EQ(kScratch.kView.Get(x, 50), W) << x;
        EXPECT_EQ(kScratch.kView.Get(x, 75), W) << x;
    }
    for (int32_t y = 52; y <= 73; ++y)
    {
        EXPECT_EQ(kScratch.kView.Get(42, y), W) << y;
        EXPECT_EQ(kScratch.kView.Get(105, y), W) << y;
    }
    Raster kCell(148, 81, 0x12345678);
    ComposeFramedCell(kScratch.kView, kCell.kView, kLayout);
    EXPECT_EQ(kCell.kView.Get(44, 49), 0x80000000u) << "a marker is half-transparent black";
    EXPECT_EQ(kCell.kView.Get(44, 50), 0xFFFFFFFFu) << "white edge";
    EXPECT_EQ(kCell.kView.Get(60, 60), kOverheadShade) << "inside the frame";
    EXPECT_EQ(kCell.kView.Get(41, 49), 0u) << "outside every band";
    EXPECT_EQ(kCell.kView.Get(0, 0), 0u);
    EXPECT_EQ(kCell.kView.Get(147, 80), 0u);
}

TEST(OverheadRasterTest, LayoutsAtTheRasterEdgesStayInside)
{
    // A text as wide as the fit width puts the frame's corners at the cell's edges; nothing is
    // written outside the raster (the sanitizer would see it) and the edges are clipped.
    const OverheadFamilySpec& kBalloon = GetOverheadFamilySpec(OverheadFamily::kSpeechBalloon);
    const std::string kText(200, 'w');
    const OverheadLayout kLayout = LayoutFramedText(kBalloon, kText.c_str(), kTenPerByte, 30, false);
    Raster kScratch(148, 81, kOverheadKeyColour);
    DrawOverheadFrame(kScratch.kView, kLayout);
    Raster kCell(148, 81, 0);
    ComposeFramedCell(kScratch.kView, kCell.kView, kLayout);
    EXPECT_LT(kLayout.iTop - 3, 0) << "the fixture must reach past the top";
}

TEST(OverheadRasterTest, FadeIsFullUpToSevenHundredAndGoneAtAThousand)
{
    const struct
    {
        float fDistance, fAlpha;
    } akCases[] = {{0.0f, 1.0f}, {699.0f, 1.0f}, {700.0f, 1.0f}, {850.0f, 0.5f}, {1000.0f, 0.0f}, {1200.0f, 0.0f}};
    for (const auto& k : akCases)
        EXPECT_FLOAT_EQ(OverheadFadeAlpha(k.fDistance, 700.0f, 1000.0f), k.fAlpha) << k.fDistance;
    EXPECT_FLOAT_EQ(OverheadFadeAlpha(500.0f, 500.0f, 500.0f), 1.0f);
}
}  // namespace overheadraster

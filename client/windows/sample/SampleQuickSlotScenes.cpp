/*
 * Generates the quick-slot bar scene, the key-label scene and the two pictures that go with them.
 * The bar's nodes are laid out once per orientation from shared numbers, skinned as a whole and
 * then pointed at single skin parts. The key-label nodes take their coordinates from a separate 16
 * x 16 cell picture instead. PaintKeyLabels and the pointing loops both find a cell as code % 16
 * across and code / 16 down, so they must change together. Everything is built in memory before
 * the first file is saved.
 */
#include "client/windows/sample/SampleQuickSlotScenes.h"

#include "client/app/sample/SamplePixelText.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The character a key code's label shows; 0 for the blank cell.
char QsKeyChar(uint32_t uiCode)
{
    // For digits and capital letters the key code equals the character code, so it passes through
    // unchanged.
    if (uiCode >= '0' && uiCode <= '9')
        return static_cast<char>(uiCode);
    if (uiCode >= 'A' && uiCode <= 'Z')
        return static_cast<char>(uiCode);
    // These twelve codes share one letter, so their labels look alike.
    if (uiCode >= 112 && uiCode <= 123)
        return 'F';
    // Codes 16, 17 and 18 give the letters that the modifier nodes in WriteSampleQuickSlotScenes
    // reuse. A code without a case of its own, such as 200, gets a dot rather than an empty cell.
    switch (uiCode)
    {
    case 0: return 0;
    case 16: return 'S';
    case 17: return 'C';
    case 18: return 'A';
    case 107: return '+';
    case 109:
    case 189: return '-';
    case 187: return '=';
    default: return '.';
    }
}

// Points a rectangle node's texture coordinates at a cell of a square picture (half a texel in).
void QsPointAtCell(UiSceneWriter& kWriter, const char* pcName, uint32_t uiX, uint32_t uiY, uint32_t uiW, uint32_t uiH,
                   uint32_t uiSide)
{
    // A missing node, one that is not geometry, or one without exactly four textured vertices is
    // left as it was, and the caller is not told.
    NiAVObject* pkNode = kWriter.GetRoot()->FindObjectByName(pcName);
    if (pkNode == nullptr || !IsKindOf(&NiGeometry::ms_kTypeRecord, pkNode))
        return;
    NiGeometryData* pkData = static_cast<NiGeometry*>(pkNode)->GetModelData();
    if (pkData == nullptr || pkData->GetTextures() == nullptr || pkData->GetVertexCount() != 4)
        return;
    const float fSide = static_cast<float>(uiSide);
    // Half a texel inwards keeps texture filtering from drawing in the neighbouring cell. Code 65
    // lies at pixel (8, 32) of the 128 wide picture, so u runs from 8.5 / 128 to 15.5 / 128.
    const float u0 = (static_cast<float>(uiX) + 0.5f) / fSide;
    const float v0 = (static_cast<float>(uiY) + 0.5f) / fSide;
    const float u1 = (static_cast<float>(uiX + uiW) - 0.5f) / fSide;
    const float v1 = (static_cast<float>(uiY + uiH) - 0.5f) / fSide;
    NiFloatPair* pkUV = pkData->GetTextures();
    // The corners are written as top left, top right, bottom right, bottom left. This relies on
    // the rectangle's vertices being stored in that order; with another order the label would come
    // out mirrored or turned.
    pkUV[0] = NiFloatPair{u0, v0};
    pkUV[1] = NiFloatPair{u1, v0};
    pkUV[2] = NiFloatPair{u1, v1};
    pkUV[3] = NiFloatPair{u0, v1};
}

// A rectangle along / across the bar: (x, y) on the horizontal bar, (y, x) on the vertical one.
void QsRect(UiSceneWriter& kW, bool bVertical, const std::string& kName, int32_t iAlong0, int32_t iAcross0,
            int32_t iAlong1, int32_t iAcross1)
{
    // Swapping the axes mirrors the layout about the diagonal: PrePanelNor is (4, 2) to (26, 12)
    // on the horizontal bar and (2, 4) to (12, 26) on the vertical one.
    if (bVertical)
        kW.AddRect(kName.c_str(), static_cast<float>(iAcross0), static_cast<float>(iAlong0),
                   static_cast<float>(iAcross1), static_cast<float>(iAlong1));
    else
        kW.AddRect(kName.c_str(), static_cast<float>(iAlong0), static_cast<float>(iAcross0),
                   static_cast<float>(iAlong1), static_cast<float>(iAcross1));
}
}  // namespace

void AddQuickSlotSceneNodes(UiSceneWriter& kW)
{
    for (bool bVertical : {false, true})
    {
        const std::string s = bVertical ? "02" : "01";
        // The length works out as 30 + 12 * 38 + 6 + 24 = 516.
        QsRect(kW, bVertical, "Frame" + s, 0, 0, kSampleBarLength, kSampleBarThickness);
        QsRect(kW, bVertical, "Panel" + s, 0, 0, kSampleBarPanel, kSampleBarThickness);
        // The page buttons and number inside the panel, one above the other across the bar.
        QsRect(kW, bVertical, "PrePanelNor" + s, 4, 2, 26, 12);
        QsRect(kW, bVertical, "PageNum" + s, 4, 14, 26, 26);
        QsRect(kW, bVertical, "NextPanelNor" + s, 4, 28, 26, 38);
        // The slot-frame parts: only their sizes along the bar and their place across it count.
        int32_t iAt = kSampleBarPanel;
        // iAt starts after the panel and adds up the part lengths, giving 30 to 44, 44 to 58 and
        // 58 to 68. The three parts make up one pitch of 38, the room of a single slot.
        const int32_t aiParts[3] = {kSampleBarPart1, kSampleBarPart2, kSampleBarPart3};
        for (int32_t p = 0; p < 3; ++p)
        {
            QsRect(kW, bVertical, "QSlot" + s + "_" + std::to_string(p + 1), iAt, 0, iAt + aiParts[p], kSampleBarThickness);
            iAt += aiParts[p];
        }
        QsRect(kW, bVertical, "MovePanelBtn" + s, 0, 0, kSampleBarHandle, kSampleBarThickness);
        QsRect(kW, bVertical, "MovePanel" + s, 0, 0, kSampleBarHandle, kSampleBarThickness);
        // The sub-bar and turn buttons: their own place along the bar is their offset from the handle.
        QsRect(kW, bVertical, "SubPanelBtnNor" + s, 8, 2, 22, 18);
        QsRect(kW, bVertical, "SubPanelBtnOver" + s, 8, 2, 22, 18);
        QsRect(kW, bVertical, "PanelTurnBtnNor" + s, 8, 22, 22, 38);
        QsRect(kW, bVertical, "PanelTurnBtnOver" + s, 8, 22, 22, 38);
    }
}

void AddMainNumberSceneNodes(UiSceneWriter& kW)
{
    char acName[8];
    // Starts at 1, so code 0 has no numbered node; the blank nodes below take its cell. The nodes
    // all lie at the origin, as they differ only in name and in the cell they are pointed at
    // later.
    for (uint32_t uiCode = 1; uiCode < 256; ++uiCode)
    {
        std::snprintf(acName, sizeof(acName), "%u", uiCode);
        kW.AddRect(acName, 0, 0, kSampleKeyCell, kSampleKeyCell);
    }
    for (const char* pcName : {"ShiftPlus", "CtrlPlus", "AltPlus", "SmallNumTrans01", "SmallNumTrans02"})
        kW.AddRect(pcName, 0, 0, kSampleKeyCell, kSampleKeyCell);
}

void PaintKeyLabels(uint32_t* puiArgb, uint32_t uiSide)
{
    // Only the side can be checked here. The caller must provide at least 128 rows of uiSide
    // pixels, because the sixteenth row of cells is written too.
    if (puiArgb == nullptr || uiSide < kSampleKeySheetSide)
        return;
    for (uint32_t uiCode = 0; uiCode < 256; ++uiCode)
    {
        // A character without glyph rows leaves its cell untouched, so the picture has to be
        // cleared beforehand.
        const char* const* ppcRows = SamplePixelText::GlyphRows(QsKeyChar(uiCode));
        if (ppcRows == nullptr)
            continue;
        // Code 65 falls in column 1, row 4, which puts the cell's corner at pixel (8, 32).
        const uint32_t uiCellX = (uiCode % 16) * kSampleKeyCell;
        const uint32_t uiCellY = (uiCode / 16) * kSampleKeyCell;
        for (uint32_t y = 0; y < SamplePixelText::kGlyphH; ++y)
            for (uint32_t x = 0; x < SamplePixelText::kGlyphW; ++x)
                if (ppcRows[y][x] == '#')
                    puiArgb[static_cast<size_t>(uiCellY + y) * uiSide + uiCellX + 1 + x] = kSampleKeyInk;
    }
}

bool WriteSampleQuickSlotScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    // Creating the folder first ends the work early when the target cannot be used.
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    UiSceneWriter kBar;
    AddQuickSlotSceneNodes(kBar);
    // The general skin goes on before the single parts, so that the choices in the loop below are
    // the last to act. Their results are not checked: a misspelt node name would not make the
    // write fail.
    ApplyUiSkin(kBar);
    for (const char* s : {"01", "02"})
    {
        const std::string kS(s);
        PointUiSkinNode(kBar, ("Frame" + kS).c_str(), UiSkinPart::Rim);
        PointUiSkinNode(kBar, ("Panel" + kS).c_str(), UiSkinPart::Frame);
        for (const char* pcPart : {"_1", "_2", "_3"})
            PointUiSkinNode(kBar, ("QSlot" + kS + pcPart).c_str(), UiSkinPart::Slot);
        PointUiSkinNode(kBar, ("MovePanelBtn" + kS).c_str(), UiSkinPart::ScrollThumb);
        PointUiSkinNode(kBar, ("MovePanel" + kS).c_str(), UiSkinPart::ScrollThumb);
        for (const char* pcStem : {"SubPanelBtn", "PanelTurnBtn"})
        {
            // The std::string around the state is needed, since two character pointers cannot be
            // added.
            PointUiSkinNode(kBar, (pcStem + std::string("Nor") + kS).c_str(), UiSkinPart::ButtonNormal);
            PointUiSkinNode(kBar, (pcStem + std::string("Over") + kS).c_str(), UiSkinPart::ButtonOver);
        }
        PointUiSkinNode(kBar, ("PrePanelNor" + kS).c_str(), UiSkinPart::ScrollArrow);
        PointUiSkinNode(kBar, ("NextPanelNor" + kS).c_str(), UiSkinPart::ScrollArrow);
        PointUiSkinNode(kBar, ("PageNum" + kS).c_str(), UiSkinPart::TitleBar);
    }

    // This scene does not go through ApplyUiSkin, because its coordinates refer to the key-label
    // picture and not to the skin.
    UiSceneWriter kNumbers;
    AddMainNumberSceneNodes(kNumbers);
    char acName[8];
    for (uint32_t uiCode = 1; uiCode < 256; ++uiCode)
    {
        std::snprintf(acName, sizeof(acName), "%u", uiCode);
        QsPointAtCell(kNumbers, acName, (uiCode % 16) * kSampleKeyCell, (uiCode / 16) * kSampleKeyCell, kSampleKeyCell,
                      kSampleKeyCell, kSampleKeySheetSide);
    }
    // Named nodes borrow the cell of a key code: "ShiftPlus" uses code 16, so column 0, row 1. The
    // two blanks use cell 0.
    const struct
    {
        const char* pcName;
        uint32_t uiCode;
    } kModifiers[] = {{"ShiftPlus", 16}, {"CtrlPlus", 17}, {"AltPlus", 18}, {"SmallNumTrans01", 0}, {"SmallNumTrans02", 0}};
    for (const auto& kModifier : kModifiers)
        QsPointAtCell(kNumbers, kModifier.pcName, (kModifier.uiCode % 16) * kSampleKeyCell,
                      (kModifier.uiCode / 16) * kSampleKeyCell, kSampleKeyCell, kSampleKeyCell, kSampleKeySheetSide);
    // Zero pixels have no alpha, so everything around the strokes stays transparent.
    std::vector<uint32_t> kLabels(static_cast<size_t>(kSampleKeySheetSide) * kSampleKeySheetSide, 0u);
    PaintKeyLabels(kLabels.data(), kSampleKeySheetSide);

    // The level bars of the skill slots: a 32 x 8 picture of gold bars (the bars cut their cells
    // from its top-left 24 x 8).
    constexpr uint32_t kBarsW = 32;
    constexpr uint32_t kBarsH = 8;
    // One colour fills the whole picture, so a cell cut from any place in it looks the same.
    std::vector<uint32_t> kBars(kBarsW * kBarsH, 0xFFE6B422u);
    // Saving stops at the first failure and leaves the files already written in place.
    return kBar.Save(kGame + "/QuickSlot.nif") && kNumbers.Save(kGame + "/MainNumber.nif") &&
           WriteTga32((kGame + "/ShortCut.tga").c_str(), kSampleKeySheetSide, kSampleKeySheetSide, kLabels) &&
           WriteTga32((kGame + "/MainInterface_2.tga").c_str(), kBarsW, kBarsH, kBars);
}

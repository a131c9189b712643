#include "client/windows/sample/SampleHudScenes.h"

#include "client/windows/sample/SampleIcons.h"
#include "client/windows/sample/SampleMapIcons.h"
#include "client/windows/sample/SamplePartyScenes.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

void AddBarSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Panel01", 0, 0, 200, 24);
    kW.AddRect("Panel02", 4, 14, 196, 22);
    kW.AddRect("Fill_HP", 10, 2, 190, 10);
    kW.AddRect("Fill_HP_Start", 6, 2, 10, 10);
    kW.AddRect("Fill_HP_End", 190, 2, 194, 10);
    kW.AddRect("PickPoint", 10, 0, 22, 24);
}

// The overhead gauge's bars are those of the party member window's scene (the same file).
void AddGaugeSceneNodes(UiSceneWriter& kW)
{
    AddPartyMemberSceneNodes(kW);
}

void AddBuffSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("BuffBox", 0, 0, 442, 20);
    kW.AddRect("DeBuffBox", 0, 0, 442, 20);
    kW.AddRect("ReSizeBox", 20, 0, 420, 20);
    kW.AddRect("CharBuffBox00", 0, 0, 20, 20);
    kW.AddRect("CharDeBuffBox00", 0, 0, 20, 20);
}

// The NPC speech bubble: a frame of corners, edges and a centre, and a tail at each corner.
void AddSpeechBubbleSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Frame", 20, 30, 120, 90);
    kW.AddRect("Corner01Nor", 20, 30, 30, 40);
    kW.AddRect("Corner02Nor", 110, 30, 120, 40);
    kW.AddRect("Corner03Nor", 20, 80, 30, 90);
    kW.AddRect("Corner04Nor", 110, 80, 120, 90);
    kW.AddRect("Middle_Up", 30, 30, 110, 40);
    kW.AddRect("Middle_Left", 20, 40, 30, 80);
    kW.AddRect("Middle_Down", 30, 80, 110, 90);
    kW.AddRect("Middle_Right", 110, 40, 120, 80);
    kW.AddRect("Center", 30, 40, 110, 80);
    kW.AddRect("Corner01ArrowUp", 20, 22, 30, 40);
    kW.AddRect("Corner01ArrowLeft01", 12, 30, 30, 40);
    kW.AddRect("Corner02ArrowUp", 110, 22, 120, 40);
    kW.AddRect("Corner02ArrowRight01", 110, 30, 128, 40);
    kW.AddRect("Corner03ArrowDown", 20, 80, 30, 98);
    kW.AddRect("Corner03ArrowLeft01", 12, 80, 30, 90);
    kW.AddRect("Corner04ArrowDown", 110, 80, 120, 98);
    kW.AddRect("Corner04ArrowRight01", 110, 80, 128, 90);
}

namespace
{
// The bubble's pieces cut from the skin's frame cell: its four 10-pixel corners, the edges between
// them and its middle, so that the stretched bubble is one opaque framed panel (gold rim, slate
// inside); a tail takes its corner's slice. The frame image under the pieces takes the middle.
bool SkinSpeechBubble(UiSceneWriter& kW)
{
    const UiSkinCell f = GetUiSkinCell(UiSkinPart::Frame);
    constexpr uint32_t e = 10;
    const UiSkinCell kTopLeft{f.uiX, f.uiY, e, e};
    const UiSkinCell kTopRight{f.uiX + f.uiW - e, f.uiY, e, e};
    const UiSkinCell kBottomLeft{f.uiX, f.uiY + f.uiH - e, e, e};
    const UiSkinCell kBottomRight{f.uiX + f.uiW - e, f.uiY + f.uiH - e, e, e};
    const UiSkinCell kMiddle{f.uiX + e, f.uiY + e, f.uiW - 2 * e, f.uiH - 2 * e};
    const struct
    {
        const char* pcNode;
        UiSkinCell kCell;
    } kPieces[] = {
        {"Frame", kMiddle},
        {"Corner01Nor", kTopLeft},
        {"Corner02Nor", kTopRight},
        {"Corner03Nor", kBottomLeft},
        {"Corner04Nor", kBottomRight},
        {"Middle_Up", {f.uiX + e, f.uiY, f.uiW - 2 * e, e}},
        {"Middle_Left", {f.uiX, f.uiY + e, e, f.uiH - 2 * e}},
        {"Middle_Down", {f.uiX + e, f.uiY + f.uiH - e, f.uiW - 2 * e, e}},
        {"Middle_Right", {f.uiX + f.uiW - e, f.uiY + e, e, f.uiH - 2 * e}},
        {"Center", kMiddle},
        {"Corner01ArrowUp", kTopLeft},
        {"Corner01ArrowLeft01", kTopLeft},
        {"Corner02ArrowUp", kTopRight},
        {"Corner02ArrowRight01", kTopRight},
        {"Corner03ArrowDown", kBottomLeft},
        {"Corner03ArrowLeft01", kBottomLeft},
        {"Corner04ArrowDown", kBottomRight},
        {"Corner04ArrowRight01", kBottomRight},
    };
    for (const auto& kPiece : kPieces)
        if (!PointUiSkinNodeAt(kW, kPiece.pcNode, kPiece.kCell))
            return false;
    return true;
}
}  // namespace

std::vector<uint32_t> MiniMapDiscMask()
{
    // White everywhere; opaque inside the disc touching the picture's edges, clear outside, with a
    // texel of soft edge.
    std::vector<uint32_t> kArgb(kMiniMapMaskSide * kMiniMapMaskSide);
    const float fCentre = static_cast<float>(kMiniMapMaskSide) * 0.5f;
    for (uint32_t y = 0; y < kMiniMapMaskSide; ++y)
        for (uint32_t x = 0; x < kMiniMapMaskSide; ++x)
        {
            const float dx = static_cast<float>(x) + 0.5f - fCentre;
            const float dy = static_cast<float>(y) + 0.5f - fCentre;
            const float fInside = std::clamp(fCentre + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            kArgb[y * kMiniMapMaskSide + x] = (static_cast<uint32_t>(fInside * 255.0f + 0.5f) << 24) | 0x00FFFFFFu;
        }
    return kArgb;
}

void AddMiniMapSceneNodes(UiSceneWriter& kW)
{
    static const char* const kStates[] = {"Nor", "Click", "Over"};
    kW.AddRect("Frame", 0, 0, 160, 180);
    kW.AddRect("WinTitle", 10, 2, 150, 18);
    kW.AddRect("Map_Mask01", 15, 32, 119, 136);
    // The map picture's geometry: its dark map is a disc, so the map shows round.
    kW.AddMaskedRect("Map_Mask", 17, 34, 117, 134, kMiniMapMaskSide, MiniMapDiscMask());
    kW.AddRect("Plane01", 17, 34, 143, 138);  // the view: 100 x 100 at (17, 34)
    kW.AddRect("ChrImg01", 0, 0, 16, 16);
    kW.AddRect("LinkImg", 0, 0, 12, 12);
    kW.AddRect("ParImg", 0, 0, 10, 10);
    kW.AddRect("NPCImg", 0, 0, 8, 8);
    kW.AddStates("MaxBtn", kStates, 3, 124, 40, 140, 56);
    kW.AddStates("MinBtn", kStates, 3, 124, 40, 140, 56);
    kW.AddStates("AllMapBtn", kStates, 3, 124, 60, 140, 76);
    kW.AddStates("ScheduleBtn", kStates, 3, 124, 80, 140, 96);
    kW.AddRect("PartyMatchingDisable", 124, 100, 140, 116);
    kW.AddRect("PartyMatchingEnable", 124, 100, 140, 116);
    kW.AddRect("GuildQuitPanel", 10, 140, 150, 170);
    kW.AddStates("Cls", kStates, 3, 142, 2, 156, 16);
    // The tournament markers' pictures are the full map's (no interface texture).
    AddMapPictogramNodes(kW, kMiniMapPictogramNames, kMiniMapPictogramCount);
}

void AddFullMapSceneNodes(UiSceneWriter& kW)
{
    static const char* const kStates[] = {"Nor", "Click", "Over"};
    kW.AddRect("Frame", 0, 0, 560, 560);
    kW.AddRect("WinTitle", 20, 4, 540, 22);
    kW.AddRect("Panel01", 0, 0, 560, 26);
    kW.AddStates("Cls", kStates, 3, 540, 4, 554, 18);
    kW.AddRect("fullmap", 24, 28, 536, 540);
    // The marker pictures carry their own pictograms (the skin leaves them alone); the names are
    // all known to the painter, so this cannot fail.
    AddMapPictogramNodes(kW, kFullMapPictogramNames, kFullMapPictogramCount);
    kW.AddRect("Gride_Num", 24, 28, 536, 36);
    kW.AddRect("Panel02", 0, 540, 560, 560);
    kW.AddStates("Grid", kStates, 3, 4, 542, 20, 558);
    kW.AddStates("AllMapBtn", kStates, 3, 24, 542, 40, 558);
    // The wing preview's flight button (the full map leaves it alone).
    kW.AddStates("Move", kStates, 3, 440, 542, 536, 558);
    char acNode[32];
    for (int i = 1; i <= 22; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), i < 10 ? "Grid0%d" : "Grid%d", i);
        const float fAt = 24.0f + static_cast<float>((i - 1) % 11) * 46.0f;
        if (i <= 11)
            kW.AddRect(acNode, fAt, 28, fAt + 1, 540);
        else
            kW.AddRect(acNode, 24, fAt - 24 + 28, 536, fAt - 24 + 29);
    }
    kW.AddRect("Panel05", 0, 28, 20, 300);
    kW.AddRect("Panel06", 0, 28, 20, 300);
    for (int i = 1; i <= 17; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "Text%02d", i);
        kW.AddRect(acNode, 0, 28 + 14.0f * static_cast<float>(i), 20, 40 + 14.0f * static_cast<float>(i));
    }
    static const char* const kExpand[] = {"Nor", "Over", "Click", "Nor01", "Over01", "Click01"};
    kW.AddStates("ExBtn_L_", kExpand, 6, 4, 300, 16, 316);
    kW.AddStates("ExBtn_R_", kExpand, 6, 544, 300, 556, 316);
    kW.AddRect("QuestListNumBall", 0, 0, 12, 12);
    for (int i = 1; i <= 20; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "QuestListNum%02d", i);
        kW.AddRect(acNode, 0, 0, 4, 6);
    }
    kW.AddRect("MobRange", 0, 0, 40, 40);
    kW.AddRect("Panel03", 540, 28, 560, 300);
    kW.AddRect("Panel04", 540, 28, 560, 300);
    static const char* const kListButton[] = {"Nor", "Over", "Click"};
    kW.AddStates("Btn", kListButton, 3, 44, 542, 60, 558);
    kW.AddRect("Btn_arrow", 48, 546, 56, 554);
    kW.AddRect("Panel07", 60, 400, 200, 540);
    kW.AddRect("Panel08", 60, 400, 200, 540);
    // The map list with its slide bar (its arrows named with the number after the state).
    kW.AddRect("SubText02", 62, 402, 186, 538);
    for (const char* pcState : {"Nor", "Click", "Over"})
        kW.AddRect((std::string("ColumnBar") + pcState + "01").c_str(), 62, 402, 186, 416);
    kW.AddRect("Column02", 64, 403, 184, 415);
    kW.AddRect("SlideBar01", 188, 414, 198, 526);
    for (const char* pcState : {"Nor", "Click", "Over"})
    {
        kW.AddRect((std::string("SlideBar_UpBtn") + pcState + "01").c_str(), 188, 402, 198, 414);
        kW.AddRect((std::string("SlideBar_DnBtn") + pcState + "01").c_str(), 188, 526, 198, 538);
    }
    // The quest list (shown 25 pixels right of its node) with its slide bar.
    kW.AddRect("SubText01", 540, 40, 680, 290);
    for (const char* pcState : {"Nor", "Click", "Over"})
        kW.AddRect((std::string("ColumnBar") + pcState).c_str(), 540, 40, 680, 54);
    kW.AddRect("Column03", 540, 41, 556, 53);
    kW.AddRect("Column01", 558, 41, 680, 53);
    kW.AddRect("SlideBar", 708, 52, 718, 278);
    kW.AddStates("SlideBar_UpBtn", kListButton, 3, 708, 40, 718, 52);
    kW.AddStates("SlideBar_DnBtn", kListButton, 3, 708, 278, 718, 290);
    kW.AddRect("SlideBar_SlideBtnMiddle", 708, 52, 718, 64);
}

namespace
{
bool WriteFrameBox(const std::string& kCommon)
{
    std::vector<uint32_t> kPixels(kFrameBoxSide * kFrameBoxSide, kFrameBoxPanelColour);
    for (uint32_t y = 0; y < kFrameBoxSide; ++y)
        for (uint32_t x = 0; x < kFrameBoxSide; ++x)
            if (x < 2 || y < 2 || x + 2 >= kFrameBoxSide || y + 2 >= kFrameBoxSide)
                kPixels[y * kFrameBoxSide + x] = kFrameBoxRimColour;
    return WriteTga32((kCommon + "/FrameBox.tga").c_str(), kFrameBoxSide, kFrameBoxSide, kPixels);
}

// The frame laid over a carried item's picture on the cursor: a 32 x 32 picture of its own, a
// light gold rim of two pixels around a see-through middle.
std::vector<uint32_t> ItemCursorFramePixels()
{
    std::vector<uint32_t> kPixels(kItemCursorFrameSide * kItemCursorFrameSide, 0x00000000u);
    for (uint32_t y = 0; y < kItemCursorFrameSide; ++y)
        for (uint32_t x = 0; x < kItemCursorFrameSide; ++x)
        {
            const uint32_t uiEdge = std::min(std::min(x, y), std::min(kItemCursorFrameSide - 1 - x,
                                                                      kItemCursorFrameSide - 1 - y));
            if (uiEdge < 2)
                kPixels[y * kItemCursorFrameSide + x] = kItemCursorFrameRim;
        }
    return kPixels;
}
}  // namespace

bool WriteSampleHudScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    const std::string kCommon = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Common";
    if (!os::CreateDirectories(kGame.c_str()) || !os::CreateDirectories(kCommon.c_str()) || !WriteFrameBox(kCommon))
        return false;
    UiSceneWriter kBar;
    AddBarSceneNodes(kBar);
    UiSceneWriter kGauge;
    AddGaugeSceneNodes(kGauge);
    UiSceneWriter kBuff;
    AddBuffSceneNodes(kBuff);
    UiSceneWriter kMiniMap;
    AddMiniMapSceneNodes(kMiniMap);
    UiSceneWriter kFullMap;
    AddFullMapSceneNodes(kFullMap);
    UiSceneWriter kBubble;
    AddSpeechBubbleSceneNodes(kBubble);
    UiSceneWriter kItemCursor;
    if (!kItemCursor.AddPicture("ItemCurser", 0.0f, 0.0f, kItemCursorFrameSide, kItemCursorFrameSide,
                                ItemCursorFramePixels()))
        return false;
    for (UiSceneWriter* pkWriter : {&kBar, &kGauge, &kBuff, &kMiniMap, &kFullMap})
        ApplyUiSkin(*pkWriter);
    if (!SkinSpeechBubble(kBubble))
        return false;
    // The quest areas draw the whole area picture stretched over each area, not a skin cell.
    if (!kFullMap.Remove("MobRange"))
        return false;
    kFullMap.AddRect("MobRange", 0, 0, 40, 40);
    // The mini map's view frame lies over the map's picture: see-through, its rim around the view.
    if (!PointUiSkinNode(kMiniMap, "Plane01", UiSkinPart::Rim))
        return false;
    // The buff rows draw nothing of their own: an empty row leaves the world in sight.
    if (!ClearUiSkinNode(kBuff, "BuffBox") || !ClearUiSkinNode(kBuff, "DeBuffBox"))
        return false;
    return WriteSampleUiSkin(kProgramFolder) && WriteSampleIcons(kProgramFolder) && kBubble.Save(kGame + "/SpeechBubbleWin.nif") && kBuff.Save(kGame + "/BuffDeBuffWin.nif") && kMiniMap.Save(kGame + "/Minimap.nif") && kFullMap.Save(kGame + "/MinimapFull.nif") && kBar.Save(kGame + "/CastingBar.nif") && kBar.Save(kGame + "/ProductBar.nif") &&
           kGauge.Save(kGame + "/PtyWin.nif") && kItemCursor.Save(kGame + "/ItemCursor.nif");
}

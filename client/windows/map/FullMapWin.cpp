/*
 * Draws the full map: a picture with markers for the own character, party, NPCs and quest targets,
 * and side panels with a legend, a map list and a quest list. The mini map passes in map values
 * and markers; map rows and quests come from the game object when it also implements FullMapOwner.
 * ShowMap settles the shown map's name, bounds and pixels per unit, and WorldToPicture turns world
 * places into picture places from these, so marks can be placed only after it. Update moves the
 * living markers each frame, while quest marks are rebuilt whenever another map or quest is
 * chosen.
 */
#include "client/windows/map/FullMapWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/map/FullMapOwner.h"
#include "client/windows/map/MapIcon.h"
#include "client/windows/map/MapPictureWin.h"
#include "client/world/mask/TextureWin.h"
#include "client/windows/map/MiniMapOwner.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/world/motion/DirectionHelpers.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Makes one of the two vertical list bars. Both take their thumb from the same scene node, and a
// missing thumb means no bar, so callers test for null. The command id is what OnEvent5 receives
// when the bar moves.
SlideBarWin* FullMapSlideBar(GameWindowBuild& kBuild, PgWin* pkParent, const char* pcTrack, const char* pcUp,
                             const char* pcDown, uintptr_t uiCommand)
{
    UiNodeImage kThumb;
    if (!BuildUiNodeImage(kBuild.GetScene(), "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        return nullptr;
    SlideBarWin* pkBar = CreateSlideBar(kBuild.GetScene(), pcTrack, pcUp, pcDown, kThumb.m_spImage.get(), 0, pkParent);
    if (pkBar != nullptr)
    {
        pkBar->m_uiOrientation = 1;
        pkBar->m_uiCommandId = uiCommand;
    }
    return pkBar;
}

// The lines into the list control: text, colour and value per row.
// Each line's text goes into the given column of its row.
void FillListControl(SlideListWin* pkList, const std::vector<FullMapListLine>& kLines, uint32_t uiColumn = 0)
{
    if (pkList == nullptr)
        return;
    pkList->Clear();
    for (const FullMapListLine& kLine : kLines)
    {
        // For column 0 the text goes in with the row. For another column the row is made empty
        // first and the cell set afterwards, which leaves column 0 free for the quest list's
        // balls.
        const uint32_t uiRow = pkList->AddRow(uiColumn == 0 ? kLine.kText.c_str() : nullptr);
        if (uiColumn != 0)
            pkList->SetCellText(uiRow, uiColumn, kLine.kText.c_str());
        pkList->SetRowColor(uiRow, kLine.aucColor[0], kLine.aucColor[1], kLine.aucColor[2]);
        pkList->SetRowData(uiRow, kLine.uiValue);
    }
    pkList->RefreshRows();
}

// The list's first shown row follows the bar, whose range is the row count.
void SyncListScroll(SlideListWin* pkList, SlideBarWin* pkBar)
{
    if (pkList == nullptr || pkBar == nullptr)
        return;
    // The range is set before the position is read, so the top row is taken from a bar that knows
    // the present row count. A negative position, as HighlightShownMap can ask for near the top,
    // gives top row 0.
    pkBar->SetRange(pkList->GetRowCount());
    pkList->m_uiTopRow = static_cast<uint32_t>(std::max(pkBar->m_iPosition, 0));
    pkList->RefreshRows();
}

// Node pictures of the view kinds 0 to 23 (22 has none).
const char* const kFullMapKindNodes[24] = {
    "NPCFurniture", "NPCGuild",     "NPCHelp",        "NPCItem",         "NPCKingdom",         "NPCLink",
    "NPCMine",      "NPCQuest",     "NPCSkill",       "NPCSmith",        "NPCSoulStone",       "NPCStore",
    "NPCTempler",   "NPCNormal",    "NPCWtitle",      "MiniHouse",       "GuilWarFlag_Red",    "GuilWarFlag_Blue",
    "GuilWarFlag_Yellow", "WarpBlue", "WarpRed",      "WarpGray",        nullptr,              "NPCLinkTown",
};
// These three are indices into the node table above and must move with it: 13 is "NPCNormal", 4 is
// "NPCKingdom" and 22 is the entry without a node.
constexpr uint32_t kFullMapNormalKind = 13;
constexpr uint32_t kFullMapKingdomKind = 4;
constexpr uint32_t kFullMapNoMarkerKind = 22;

// Text keys of the legend in node order: key 0 belongs to node "Text01", key 16 to "Text17".
const uint32_t kFullMapLegendKeys[17] = {0xE22C1F11, 0x3949342C, 0xD6C8D823, 0xC8D8F7C2, 0x3D463C7F, 0xC8D8EDD6,
                                  0x353E8671, 0xEAD62108, 0xD2E9D6D3, 0xE133110A, 0x37443837, 0x7E93A2C8,
                                  0x9B9989D7, 0x2C224582, 0xC3F32825, 0x2E51302B, 0x8BA6D9C9};

NiRefPtr<WinStateImage> FullMapNodeImage(NiNode* pkScene, const char* pcNode, NiTexture* pkTexture = nullptr)
{
    int32_t iX = 0;
    int32_t iY = 0;
    return CreateWinStateImage(pkScene, pcNode, iX, iY, pkTexture);
}

void FullMapSetVisible(PgWin* pkWin, bool bShown)
{
    if (pkWin != nullptr)
        pkWin->SetVisible(bShown);
}

// Compares all 12 bytes, so the bytes after a short name's terminator count too and both buffers
// must be filled the same way. A name that uses all 12 bytes needs no terminator.
bool FullMapSameName(const char* pcA, const char* pcB)
{
    return std::memcmp(pcA, pcB, 12) == 0;
}

// A lead byte of a double-byte character (the game's Korean code page).
bool FullMapIsLeadByte(unsigned char uc)
{
    return uc >= 0x81 && uc <= 0xFE;
}
}  // namespace

// Copies the text and adds "..." when it is cut; the result tells whether it was. Only a text
// shorter than uiBytes is copied whole. Double-byte characters are kept together, so the copy may
// run one byte past the limit: with a limit of 5, four double-byte characters (8 bytes) give three
// of them (6 bytes) and the dots. Null gives an empty text.
bool TruncateText(std::string& rkOut, const char* pcText, size_t uiBytes)
{
    rkOut.clear();
    if (pcText == nullptr)
        return false;
    const size_t uiLength = std::strlen(pcText);
    if (uiLength < uiBytes || uiLength == 0)
    {
        rkOut.assign(pcText, uiLength);
        return false;
    }
    size_t i = 0;
    while (i < uiBytes && i < uiLength)
    {
        // The second test keeps a lone lead byte at the very end from taking the terminator as its
        // other half; it is copied as a single byte.
        if (FullMapIsLeadByte(static_cast<unsigned char>(pcText[i])) && i + 1 < uiLength)
        {
            rkOut.append(pcText + i, 2);
            i += 2;
        }
        else
        {
            rkOut.push_back(pcText[i]);
            ++i;
        }
    }
    rkOut += "...";
    return true;
}

FullMapWin* CreateFullMapWin(MiniMapWin* pkMiniMap, PgEventSink* pkOwner)
{
    return CreateGameWindow<FullMapWin>(pkMiniMap, pkOwner);
}

// Has the signature of FullMapFactory, so it can be installed with SetFullMapFactory. The window
// gets no event sink of its own.
FullMapLink* MakeFullMapOfMiniMap(MiniMapWin* pkMiniMap)
{
    return CreateFullMapWin(pkMiniMap, nullptr);
}

FullMapWin::FullMapWin() = default;
FullMapWin::~FullMapWin() = default;

// The game pointers are set before the controls are built, because BuildControls already fills the
// map list from m_pkData. An owner that does not implement FullMapOwner leaves m_pkData null; the
// map then still loads, with empty lists and no quest marks. The world map window is made last, so
// a failed build leaves none behind.
bool FullMapWin::LoadFromScene(MiniMapWin* pkMiniMap, PgEventSink* pkOwner)
{
    if (pkMiniMap == nullptr)
        return false;
    m_pkMiniMap = pkMiniMap;
    m_pkGame = pkMiniMap->GetGame();
    m_pkData = dynamic_cast<FullMapOwner*>(m_pkGame);
    m_kBlink.m_fPeriod = kBlinkPeriod;
    if (!BuildControls(pkOwner))
        return false;
    if (m_pkData != nullptr)
        m_pkWorldMapWin = m_pkData->CreateWorldMapWin();
    return true;
}

// Creates the controls in stacking order, later ones above earlier ones. Only a missing scene or
// marker layer fails the build; other controls may stay null, which is why the code that shows,
// hides or fills them tests for it.
bool FullMapWin::BuildControls(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\MinimapFull.nif", "FullMapWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    // The table's null entry is skipped, so kind 22 keeps a null image.
    for (uint32_t uiKind = 0; uiKind < m_aspKindImages.size(); ++uiKind)
        if (kFullMapKindNodes[uiKind] != nullptr)
            m_aspKindImages[uiKind] = FullMapNodeImage(pkScene, kFullMapKindNodes[uiKind]);
    const char* const kMarks[3] = {"NPCQuestING", "NPCQuest", "NPCQuestEND"};
    for (uint32_t i = 0; i < 3; ++i)
        m_aspQuestMarkImages[i] = FullMapNodeImage(pkScene, kMarks[i]);
    m_spPartyImage = FullMapNodeImage(pkScene, "Party");
    m_spSelfImageA = FullMapNodeImage(pkScene, "Me01");
    m_spSelfImageB = FullMapNodeImage(pkScene, "Me02");
    m_spRedForceImage = FullMapNodeImage(pkScene, "ForceRed");
    m_spBlueForceImage = FullMapNodeImage(pkScene, "ForceBlue");

    kBuild.Image("Panel01", kGameWinTexture);
    kBuild.Button(CMD_CLOSE, "Cls");
    m_pkTitle = kBuild.TextAtNode("WinTitle", "", 1);
    if (m_pkTitle != nullptr)
    {
        m_pkTitle->SetEnabled(false);
        m_pkTitle->SetColorBytes(255, 255, 0, 255);
    }
    kBuild.Image("Gride_Num", kGameWinTexture);

    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (GetNodeScreenRect(pkScene, "fullmap", iX, iY, iW, iH))
    {
        // The layer covers the node "fullmap" and is the parent of the map picture and the
        // markers, so their places count from the picture's corner. The node's rectangle is in
        // screen terms and is made relative to the window by taking off the scene's origin.
        m_pkMarkerLayer = CreateWindowOf<PgWin>([&](PgWin& kLayer) {
            return kLayer.Create(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(),
                                 static_cast<uint32_t>(std::max(iW, 0)), static_cast<uint32_t>(std::max(iH, 0)), this,
                                 nullptr, 0);
        });
    }
    if (m_pkMarkerLayer == nullptr)
        return false;
    // The picture is made first so that the markers lie above it. The two own icons share one
    // place, and only one is visible at a time; Update swaps them to make the blink.
    m_pkMapPicture = CreateMapPictureWin(0, 0, kPictureSize, kPictureSize, m_pkMarkerLayer);
    m_pkSelfA = CreateMapIcon(0, 0, m_spSelfImageA.get(), m_pkMarkerLayer);
    m_pkSelfB = CreateMapIcon(0, 0, m_spSelfImageB.get(), m_pkMarkerLayer);
    FullMapSetVisible(m_pkSelfB, false);

    kBuild.Image("Panel02", kGameWinTexture);
    if (PgWinBut* pkGrid = kBuild.ButtonFromNodes(CMD_GRID, {"GridNor", "GridClick", "GridOver"}))
    {
        pkGrid->SetTooltipText(GetTextByHash(0x9A9C6BE6));
        pkGrid->SetTooltipWindow(GetSharedUiTooltip());
    }
    m_pkWorldMapButton = kBuild.ButtonFromNodes(CMD_WORLD_MAP, {"AllMapBtnNor", "AllMapBtnClick", "AllMapBtnOver"});
    if (m_pkWorldMapButton != nullptr)
    {
        m_pkWorldMapButton->SetTooltipText(GetTextByHash(0xFA4B2544));
        m_pkWorldMapButton->SetTooltipWindow(GetSharedUiTooltip());
    }
    char acNode[32];
    for (uint32_t i = 0; i < kGridCount; ++i)
    {
        // The nodes are numbered from 1 with two digits: i = 8 gives "Grid09" and i = 9 gives
        // "Grid10".
        std::snprintf(acNode, sizeof(acNode), i + 1 < 10 ? "Grid0%u" : "Grid%u", i + 1);
        m_apkGrid[i] = kBuild.Image(acNode, kGameWinTexture);
        FullMapSetVisible(m_apkGrid[i], false);
    }
    m_pkLegendPanelA = kBuild.Image("Panel06", kGameWinTexture);
    m_pkLegendPanelB = kBuild.Image("Panel05", kGameWinTexture);
    for (PgWin* pkPanel : {static_cast<PgWin*>(m_pkLegendPanelA), static_cast<PgWin*>(m_pkLegendPanelB)})
        ShowMapControl(pkPanel, false);
    for (uint32_t i = 0; i < 17; ++i)
    {
        const char* pcText = GetText2ByHash(kFullMapLegendKeys[i]);
        // A key without text leaves its slot null, and ToggleLegend passes over it.
        if (pcText == nullptr || pcText[0] == '\0')
            continue;
        std::snprintf(acNode, sizeof(acNode), "Text%02u", i + 1);
        m_apkLegendTexts[i] = kBuild.TextAtNode(acNode, pcText, 5);
        if (m_apkLegendTexts[i] != nullptr)
            m_apkLegendTexts[i]->SetFont(FindUiFont(3));
        ShowMapControl(m_apkLegendTexts[i], false);
    }
    // Builds a button whose three state nodes are named stem, state, suffix: "ExBtn_L_" with "01"
    // gives "ExBtn_L_Nor01", "ExBtn_L_Over01" and "ExBtn_L_Click01". The joined names are
    // temporaries that last only until the call returns.
    const auto MakeExpandButton = [&](const char* pcStem, const char* pcSuffix, uintptr_t uiCommand,
                                      uint32_t uiTooltipKey) {
        const std::string kStem(pcStem);
        const std::string kSuffix(pcSuffix);
        PgWinBut* pkButton = kBuild.ButtonFromNodes(uiCommand, {(kStem + "Nor" + kSuffix).c_str(),
                                                                (kStem + "Over" + kSuffix).c_str(),
                                                                (kStem + "Click" + kSuffix).c_str()});
        if (pkButton != nullptr)
        {
            pkButton->SetTooltipText(GetText2ByHash(uiTooltipKey));
            pkButton->SetTooltipWindow(GetSharedUiTooltip());
        }
        return pkButton;
    };
    // The open and close buttons send the same command, and one of them is shown at a time, so the
    // handler only has to toggle.
    m_pkLegendOpen = MakeExpandButton("ExBtn_L_", "", CMD_LEGEND, 0x8FA26CBF);
    m_pkLegendClose = MakeExpandButton("ExBtn_L_", "01", CMD_LEGEND, 0x8FA26CBF);
    ShowMapControl(m_pkLegendOpen, true);
    ShowMapControl(m_pkLegendClose, false);

    m_spQuestBallImage = FullMapNodeImage(pkScene, "QuestListNumBall");
    for (uint32_t k = 0; k < kNumberCount; ++k)
    {
        std::snprintf(acNode, sizeof(acNode), "QuestListNum%02u", k + 1);
        m_aspNumberImages[k] = FullMapNodeImage(pkScene, acNode);
    }
    // One image per possible area, all from the same node: area i takes image i. Without the
    // texture the list stays empty, and RebuildQuestMarks then makes balls but no areas.
    if (NiTexture* pkAreaTexture = FindUiTexture(kAreaTexture))
    {
        m_kAreaImages.reserve(kAreaCount);
        for (uint32_t i = 0; i < kAreaCount; ++i)
            m_kAreaImages.push_back(FullMapNodeImage(pkScene, "MobRange", pkAreaTexture));
    }
    m_pkQuestPanelA = kBuild.Image("Panel03", kGameWinTexture);
    m_pkQuestPanelB = kBuild.Image("Panel04", kGameWinTexture);
    ShowMapControl(m_pkQuestPanelA, false);
    ShowMapControl(m_pkQuestPanelB, false);
    m_pkQuestListOpen = MakeExpandButton("ExBtn_R_", "", CMD_QUEST_LIST, 0xEDF9B63E);
    m_pkQuestListClose = MakeExpandButton("ExBtn_R_", "01", CMD_QUEST_LIST, 0xEDF9B63E);
    ShowMapControl(m_pkQuestListOpen, false);
    ShowMapControl(m_pkQuestListClose, false);
    // Two columns: the first is left for the numbered balls, the second takes the text. The list
    // starts hidden and is shown by ShowQuestList.
    m_pkQuestListBox = BuildColumnList(kBuild, this, "SubText01", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                                       {"Column03", "Column01"}, 25);
    if (m_pkQuestListBox != nullptr)
    {
        m_pkQuestListBox->m_uiRowCommandId = CMD_QUEST_ROW;
        m_pkQuestListBox->SetAllAlign(1);
        m_pkQuestListBox->m_bShowSelection = false;
        m_pkQuestListBox->SetEnabled(false);
        m_pkQuestListBox->SetVisible(false);
    }
    m_pkQuestListBar = FullMapSlideBar(kBuild, this, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", CMD_QUEST_SCROLL);
    if (m_pkQuestListBar != nullptr)
        m_pkQuestListBar->SetVisible(false);
    // The list's balls lie above the list (made after it), hidden until a title row shows one.
    for (uint32_t k = 0; k < kNumberCount; ++k)
    {
        // Ball k and number k form a pair for the quest title with index k. They are separate
        // windows over the list, so PlaceListBalls has to move them when it scrolls.
        m_apkListBalls[k] = CreateImageControl(0, 0, m_spQuestBallImage.get(), this, nullptr, 0);
        m_apkListNumbers[k] = CreateImageControl(0, 0, m_aspNumberImages[k].get(), this, nullptr, 0);
    }
    HideListBalls();

    if (PgWinBut* pkMapList = kBuild.ButtonFromNodes(CMD_MAP_LIST, {"BtnNor", "BtnOver", "BtnClick"}))
    {
        pkMapList->SetTooltipText(GetText2ByHash(0x8E10C8C0));
        pkMapList->SetTooltipWindow(GetSharedUiTooltip());
    }
    if (PgWinImage* pkArrow = kBuild.Image("Btn_arrow", kGameWinTexture))
        pkArrow->SetEnabled(false);
    m_pkMapListPanelA = kBuild.Image("Panel07", kGameWinTexture);
    m_pkMapListPanelB = kBuild.Image("Panel08", kGameWinTexture);
    ShowMapControl(m_pkMapListPanelA, false);
    ShowMapControl(m_pkMapListPanelB, false);
    m_pkMapListBox = BuildColumnList(kBuild, this, "SubText02", {"ColumnBarNor01", "ColumnBarClick01", "ColumnBarOver01"},
                                     {"Column02"}, 0);
    if (m_pkMapListBox != nullptr)
    {
        m_pkMapListBox->m_uiRowCommandId = CMD_MAP_ROW;
        m_pkMapListBox->SetAllAlign(4);
        m_pkMapListBox->m_bShowSelection = false;
    }
    // Filled before the slide bar exists, so that the bar's first range below is already the real
    // row count.
    FillMapList();
    if (m_pkMapListBox != nullptr)
        m_pkMapListBox->SetVisible(false);
    // The scene names the map list's arrows with the number after the state; the slide bar
    // looks them up with the number first.
    for (const char* pcButton : {"Dn", "Up"})
        for (const char* pcState : {"Nor", "Click", "Over"})
        {
            // For "Dn" and "Nor" this renames "SlideBar_DnBtnNor01" to "SlideBar_DnBtn01Nor". It
            // has to happen before the bar is made, since that is when the names are looked up. A
            // node that is not there is passed over.
            const std::string kFrom = std::string("SlideBar_") + pcButton + "Btn" + pcState + "01";
            const std::string kTo = std::string("SlideBar_") + pcButton + "Btn01" + pcState;
            if (NiAVObject* pkNode = pkScene->FindObjectByName(kFrom.c_str()))
                pkNode->SetName(kTo.c_str());
        }
    m_pkMapListBar = FullMapSlideBar(kBuild, this, "SlideBar01", "SlideBar_UpBtn01", "SlideBar_DnBtn01", CMD_MAP_SCROLL);
    if (m_pkMapListBar != nullptr)
    {
        m_pkMapListBar->SetVisible(false);
        if (m_pkMapListBox != nullptr)
            m_pkMapListBar->SetRange(m_pkMapListBox->GetRowCount());
    }

    const UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.5f, 0.5f);
    // The window is moved right of the centre by half the width of each side panel. Panels 100 and
    // 200 wide give 50 + 100 = 150; a missing panel counts as 0.
    const int32_t iShift =
        (m_pkLegendPanelA != nullptr ? static_cast<int32_t>(static_cast<uint32_t>(m_pkLegendPanelA->GetWidth()) / 2)
                                     : 0) +
        (m_pkQuestPanelA != nullptr ? static_cast<int32_t>(static_cast<uint32_t>(m_pkQuestPanelA->GetWidth()) / 2)
                                    : 0);
    SetPosition(GetX() + iShift, GetY());
    return true;
}

void FullMapWin::OnDestroy()
{
    // The world map window may already have been destroyed by the window manager, so the pointer
    // is used only while the manager still knows it.
    if (m_pkWorldMapWin != nullptr && UiWindowManager::Get().IsAlive(m_pkWorldMapWin))
        UiWindowManager::Get().DestroyWindow(m_pkWorldMapWin);
    m_pkWorldMapWin = nullptr;
    PgWinFrame::OnDestroy();
}

// Plays nothing. It is the hook for each opening: the blink starts afresh from the present time,
// and a map list left open is closed.
void FullMapWin::PlayOpenSound()
{
    m_kBlink.m_fPeriod = kBlinkPeriod;
    m_kBlink.Restart(GetWindowClock().fNow);
    if (m_bMapListOpen)
        ToggleMapList();
}

// ---- Map values -----------------------------------------------------------------------------------

void FullMapWin::SetMapScale(float fScale)
{
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values; infinity is refused by the second test. WorldToPicture and RebuildQuestMarks divide
    // by this value. A refused scale leaves the earlier one in force.
    if (!(fScale > 0.0f) || !std::isfinite(fScale))
        return;
    m_fScale = fScale;
}

void FullMapWin::SetMapBounds(int32_t iMinX, int32_t iMinY, int32_t iMaxX, int32_t iMaxY)
{
    // Bounds with max below min would make a map width of 0 (or a wrapped one): refused.
    if (iMaxX < iMinX || iMaxY < iMinY)
        return;
    m_iMinX = iMinX;
    m_iMinY = iMinY;
    m_iMaxX = iMaxX;
    m_iMaxY = iMaxY;
}

// The pixels per unit are computed in ShowMap, so the size is not known until a map with a picture
// has been shown.
bool FullMapWin::HasMapSize() const
{
    return m_fScale > 0.0f && m_fPixelsPerUnitX > 0.0f && m_fPixelsPerUnitY > 0.0f;
}

// Turns a world place into a pixel of the picture; false, with the outputs untouched, while the
// map has no size.
bool FullMapWin::WorldToPicture(float fWorldX, float fWorldY, float& rfX, float& rfY) const
{
    if (!HasMapSize())
        return false;
    // World units times 0.02 over the scale give map units, from which the shown part's minimum is
    // taken. With scale 1, bounds 128 to 383 (2 pixels per unit) and world x 10000: 200 - 128 =
    // 72, so x is 144.
    rfX = (fWorldX * 0.02f / m_fScale - static_cast<float>(m_iMinX)) * m_fPixelsPerUnitX;
    // The picture's y runs down while the world's runs up, hence the 512 minus. The same bounds
    // and world y 10000 give 512 - 200 - 128 = 184, so y is 368.
    rfY = (512.0f - fWorldY * 0.02f / m_fScale - static_cast<float>(m_iMinY)) * m_fPixelsPerUnitY;
    return true;
}

// The result points into kRows, so the caller must keep its vector as long as it uses the row.
// Null when no name matches.
const FullMapViewRow* FullMapWin::FindViewRow(const std::vector<FullMapViewRow>& kRows, const char* pcName12) const
{
    for (const FullMapViewRow& kRow : kRows)
        if (FullMapSameName(kRow.acName, pcName12))
            return &kRow;
    return nullptr;
}

// Without game data or a current map the shown map counts as the current one, so the markers are
// not hidden for lack of a name to compare.
bool FullMapWin::IsShowingCurrentMap() const
{
    char acCurrent[12] = {};
    if (m_pkData == nullptr || !m_pkData->GetCurrentMapName(acCurrent))
        return true;
    return FullMapSameName(acCurrent, m_acShownMapName);
}

// Puts a map's picture and values in place. For another map the caller must already have written
// m_acShownMapName and loaded the texture; for the current map the name is written here. Nothing
// changes while the mini map has no picture.
void FullMapWin::ShowMap(bool bOtherMap)
{
    if (m_pkMiniMap == nullptr || m_pkMiniMap->GetMapImage() == nullptr)
        return;
    NiTexture* pkTexture = nullptr;
    if (bOtherMap && m_pkData != nullptr)
    {
        pkTexture = m_pkData->GetOtherMapTexture();
    }
    else
    {
        pkTexture = m_pkMiniMap->GetMapImage()->GetTexture();
        char acCurrent[12] = {};
        if (m_pkData != nullptr && m_pkData->GetCurrentMapName(acCurrent))
            std::memcpy(m_acShownMapName, acCurrent, 12);
    }
    // The scale and bounds must be taken over before the pixels per unit are worked out further
    // down, or the new picture would be measured with the earlier map's bounds.
    if (m_pkData != nullptr)
    {
        const std::vector<FullMapViewRow> kRows = m_pkData->GetMapViewRows();
        const FullMapViewRow* pkRow = FindViewRow(kRows, m_acShownMapName);
        // A map without its view row or its map row keeps the values it has (it is not listed).
        if (pkRow != nullptr && pkRow->bHasMapInfo)
        {
            SetMapScale(pkRow->fScale);
            SetMapBounds(pkRow->iMinX, pkRow->iMinY, pkRow->iMaxX, pkRow->iMaxY);
            m_kShownMapTitle = pkRow->kTitle;
            m_usShownMapId = pkRow->usId;
        }
    }
    HighlightShownMap();
    if (pkTexture == nullptr || m_pkMapPicture == nullptr)
        return;
    m_pkMapPicture->SetTexture(pkTexture);
    m_pkMapPicture->SetTextureWindow(0.0f, 0.0f, 1.0f, 1.0f);
    // The bounds include both ends, hence the plus 1: 0 to 511 is 512 units and 1 pixel per unit,
    // 128 to 383 is 256 units and 2 pixels per unit. SetMapBounds refuses a maximum below the
    // minimum, so the subtraction cannot go negative.
    const uint32_t uiW = static_cast<uint32_t>(m_iMaxX - m_iMinX) + 1;
    const uint32_t uiH = static_cast<uint32_t>(m_iMaxY - m_iMinY) + 1;
    m_fPixelsPerUnitX = 512.0f / static_cast<float>(uiW);
    m_fPixelsPerUnitY = 512.0f / static_cast<float>(uiH);
    m_pkMapPicture->UpdateNode(0.0f, false);
}

// ---- Per frame ------------------------------------------------------------------------------------

void FullMapWin::Update(float fTime)
{
    if (m_pkTitle != nullptr)
        m_pkTitle->SetText(m_kShownMapTitle.c_str());
    // Living characters are on the current map, so the own, party and NPC markers depend on this
    // when another map is being looked at.
    const bool bCurrent = IsShowingCurrentMap();
    float fX = 0.0f;
    float fY = 0.0f;
    MapCharacter kMain;
    if (m_pkGame != nullptr && m_pkGame->GetMainCharacter(kMain))
    {
        // Both own icons are turned and moved, the hidden one too, so the blink swaps them without
        // a jump.
        for (MapIcon* pkSelf : {m_pkSelfA, m_pkSelfB})
        {
            if (pkSelf == nullptr)
                continue;
            TurnMapIcon(pkSelf, kMain.kDirection);
            if (WorldToPicture(kMain.fX, kMain.fY, fX, fY))
                pkSelf->SetPosition(static_cast<int32_t>(fX), static_cast<int32_t>(fY));
        }
    }
    for (PartyMapIcon* pkMarker : m_kPartyMarkers)
    {
        // The record is read again each frame. A member who is not present is hidden, but the
        // marker stays in the list until RemovePartyMarker or ClearPartyMarkers takes it out.
        MapPartyMember kMember;
        if (m_pkGame == nullptr || !m_pkGame->ReadPartyMember(pkMarker->GetRecord(), kMember) || !kMember.bPresent)
        {
            pkMarker->SetVisible(false);
            continue;
        }
        float fWorldX = kMember.fX;
        float fWorldY = kMember.fY;
        MapCharacter kChar;
        // When the member's character is found and shown, its own position replaces the one in the
        // party record.
        if (m_pkGame->FindCharacterByName16(kMember.acName, kChar) && kChar.bShown)
        {
            fWorldX = kChar.fX;
            fWorldY = kChar.fY;
        }
        if (bCurrent && WorldToPicture(fWorldX, fWorldY, fX, fY))
        {
            pkMarker->SetVisible(true);
            pkMarker->SetPosition(static_cast<int32_t>(fX), static_cast<int32_t>(fY));
        }
        else
        {
            pkMarker->SetVisible(false);
        }
    }
    for (NpcMapIcon* pkMarker : m_kNpcMarkers)
    {
        MapCharacter kChar;
        // The handle is tested for below 0 before it is narrowed; otherwise -1 would become 65535
        // and be looked up as a real handle.
        if (m_pkGame == nullptr || pkMarker->GetHandle() < 0 ||
            !m_pkGame->FindCharacter(static_cast<uint16_t>(pkMarker->GetHandle()), kChar))
            continue;
        if (bCurrent && WorldToPicture(kChar.fX, kChar.fY, fX, fY))
        {
            if (!pkMarker->IsVisible())
                pkMarker->SetVisible(true);
            pkMarker->SetPosition(static_cast<int32_t>(fX), static_cast<int32_t>(fY));
        }
        else
        {
            pkMarker->SetVisible(false);
        }
    }
    for (PositionMapIcon* pkMarker : m_kWorldMarkers)
    {
        if (WorldToPicture(static_cast<float>(pkMarker->GetPlaceX()), static_cast<float>(pkMarker->GetPlaceY()), fX,
                           fY))
        {
            pkMarker->SetVisible(true);
            pkMarker->SetPosition(static_cast<int32_t>(fX), static_cast<int32_t>(fY));
        }
    }
    if (m_kBlink.m_fPeriod > 0.0f && m_kBlink.Update(fTime) >= 1 && m_pkSelfA != nullptr && m_pkSelfB != nullptr)
    {
        // The second icon always gets the opposite of the first, so one swap is enough to recover
        // after both were hidden.
        const bool bShowA = !m_pkSelfA->IsVisible();
        m_pkSelfA->SetVisible(bShowA);
        m_pkSelfB->SetVisible(!bShowA);
    }
    // Has to follow the blink, which would otherwise show one of the own icons on a map the player
    // is not on.
    if (!bCurrent)
    {
        FullMapSetVisible(m_pkSelfA, false);
        FullMapSetVisible(m_pkSelfB, false);
    }
    // The mouse wheel scrolls the map list or the quest list under the cursor.
    if (m_pkData != nullptr)
    {
        m_pkData->ListWheelScroll(m_pkMapListBox, m_pkMapListBar);
        m_pkData->ListWheelScroll(m_pkQuestListBox, m_pkQuestListBar);
    }
}

// ---- Markers --------------------------------------------------------------------------------------

void FullMapWin::DetachSelfMarkers()
{
    // Taken out of the layer before new markers are made and put back afterwards, which leaves the
    // own icons last among the children and so above the new ones. Each detach needs its
    // AttachSelfMarkers on the way out.
    for (MapIcon* pkSelf : {m_pkSelfA, m_pkSelfB})
        if (pkSelf != nullptr && m_pkMarkerLayer != nullptr)
            m_pkMarkerLayer->DetachChild(pkSelf);
}

void FullMapWin::AttachSelfMarkers()
{
    for (MapIcon* pkSelf : {m_pkSelfA, m_pkSelfB})
        if (pkSelf != nullptr && m_pkMarkerLayer != nullptr)
            m_pkMarkerLayer->AddChildWin(pkSelf);
}

// Kind 22 has no marker and gives null. A kind beyond the table falls back to the normal picture,
// 13. The result can also be null when the scene had no such node.
WinStateImage* FullMapWin::ImageOfViewKind(uint32_t uiKind) const
{
    if (uiKind == kFullMapNoMarkerKind)
        return nullptr;
    if (uiKind >= m_aspKindImages.size())
        uiKind = kFullMapNormalKind;
    return m_aspKindImages[uiKind].get();
}

// Creates the marker, gives its picture the tooltip and enters it in m_kNpcMarkers, from where
// Update moves it by its handle. The three mark images go along in the order running, available,
// finished, as the node names have them. Callers detach the own icons around this call.
NpcMapIcon* FullMapWin::MakeNpcMarker(WinStateImage* pkImage, uint16_t usHandle, const std::string& kTooltip)
{
    WinStateImage* apkMarks[3] = {m_aspQuestMarkImages[0].get(), m_aspQuestMarkImages[1].get(),
                                  m_aspQuestMarkImages[2].get()};
    NpcMapIcon* pkMarker = CreateNpcMapIcon(0, 0, pkImage, apkMarks, m_pkMarkerLayer);
    if (pkMarker == nullptr)
        return nullptr;
    if (PgWinImage* pkPicture = pkMarker->GetImage())
    {
        pkPicture->SetTooltipText(kTooltip.c_str());
        pkPicture->SetTooltipWindow(GetSharedUiTooltip());
    }
    pkMarker->SetHandle(usHandle);
    m_kNpcMarkers.push_back(pkMarker);
    return pkMarker;
}

void FullMapWin::AddNpcMarkers(std::span<const uint8_t> kSpawnList)
{
    if (m_pkGame == nullptr || m_pkMarkerLayer == nullptr)
        return;
    ByteReader kReader(kSpawnList);
    const uint8_t ucCount = kReader.U8();
    if (!kReader.Ok())
        return;
    // The count byte is not relied on: it is limited to the whole entries that really follow. A
    // count of 10 with bytes for 3 entries gives 3.
    const size_t uiCount = std::min<size_t>(ucCount, kReader.Remaining() / MiniMapWin::kSpawnEntryBytes);
    DetachSelfMarkers();
    for (size_t i = 0; i < uiCount; ++i)
    {
        // kReader stays just behind the count byte, so entry i is cut out by its offset from
        // there. Each entry gets its own reader, and only its leading handle is used.
        ByteReader kEntry(kReader.Rest().subspan(i * MiniMapWin::kSpawnEntryBytes, MiniMapWin::kSpawnEntryBytes));
        const uint16_t usHandle = kEntry.U16();
        MapCharacter kChar;
        if (!kEntry.Ok() || !m_pkGame->FindCharacter(usHandle, kChar))
            continue;
        // A handle has at most one marker. Finding one decides between skipping the entry and
        // making the marker again.
        auto it = std::find_if(m_kNpcMarkers.begin(), m_kNpcMarkers.end(),
                               [&](const NpcMapIcon* pkMarker) { return pkMarker->GetHandle() == usHandle; });
        if (it != m_kNpcMarkers.end())
        {
            // Only a guild-war flag or warp is replaced, so that a changed colour shows.
            if (!kChar.bIsNpc || !kChar.bHasViewRow || kChar.uiViewKind < 16 || kChar.uiViewKind > 21)
                continue;
            NpcMapIcon* pkOld = *it;
            // Out of the list first, then destroyed, so that the list does not keep a pointer to a
            // removed icon.
            m_kNpcMarkers.erase(it);
            RemoveMapIcon(m_pkMarkerLayer, pkOld);
        }
        else if (!kChar.bIsNpc || !kChar.bHasViewRow || kChar.uiViewKind == kFullMapNoMarkerKind)
        {
            continue;
        }
        WinStateImage* pkImage = ImageOfViewKind(kChar.uiViewKind);
        if (pkImage != nullptr)
            MakeNpcMarker(pkImage, usHandle, kChar.kTooltip);
    }
    AttachSelfMarkers();
}

void FullMapWin::ClearNpcMarkers()
{
    RemoveMapIcons(m_pkMarkerLayer, m_kNpcMarkers);
}

// Looks for a marker whose character has the same mob id, not the same handle, so a boss that
// appears again under a new handle is not marked twice. Finding one also clears the hidden flag.
// The caller has to make sure that m_pkGame is set.
bool FullMapWin::IsBossUnmarked(uint16_t usMobId)
{
    for (const NpcMapIcon* pkMarker : m_kNpcMarkers)
    {
        MapCharacter kChar;
        if (pkMarker->GetHandle() < 0 || !m_pkGame->FindCharacter(static_cast<uint16_t>(pkMarker->GetHandle()), kChar))
            continue;
        if (kChar.usMobId == usMobId)
        {
            m_bKingdomQuestHidden = false;
            return false;
        }
    }
    return true;
}

void FullMapWin::AddKingdomQuestBoss(std::span<const uint8_t> kSpawnRecord)
{
    if (m_pkGame == nullptr || m_pkData == nullptr || m_pkMarkerLayer == nullptr)
        return;
    // The part read is 5 bytes: a 16-bit handle, one byte passed over and the 16-bit mob id. A
    // shorter record is ignored.
    ByteReader kReader(kSpawnRecord);
    const uint16_t usHandle = kReader.U16();
    kReader.Skip(1);
    const uint16_t usMobId = kReader.U16();
    if (!kReader.Ok())
        return;
    MapCharacter kChar;
    if (!m_pkGame->FindCharacter(usHandle, kChar) || !kChar.bIsMob || !kChar.bHasViewRow)
        return;
    std::string kName;
    // The boss is known by its view name together with the normal view kind; any other mob is
    // ignored. It then gets the kingdom picture, 4, instead of the normal one.
    if (kChar.uiViewKind != kFullMapNormalKind || !m_pkData->GetViewName(usHandle, kName) || kName != "KQ_G_Boss")
        return;
    if (!IsBossUnmarked(usMobId))
        return;
    DetachSelfMarkers();
    MakeNpcMarker(m_aspKindImages[kFullMapKingdomKind].get(), usHandle, kChar.kTooltip);
    AttachSelfMarkers();
}

// Hiding acts at once on the markers. With false only the flag changes and no marker is shown from
// here.
void FullMapWin::HideKingdomQuestMarkers(bool bHide)
{
    m_bKingdomQuestHidden = bHide;
    if (!bHide || m_pkGame == nullptr)
        return;
    for (NpcMapIcon* pkMarker : m_kNpcMarkers)
    {
        MapCharacter kChar;
        if (!pkMarker->IsVisible() || pkMarker->GetHandle() < 0 ||
            !m_pkGame->FindCharacter(static_cast<uint16_t>(pkMarker->GetHandle()), kChar))
            continue;
        // Tests the character's kind, not the picture drawn, so a boss marker is included: its
        // character is of kind 13 although it shows picture 4.
        if (kChar.bHasViewRow && kChar.uiViewKind == kFullMapNormalKind)
            pkMarker->SetVisible(false);
    }
}

// The record's address is the marker's identity: Update reads the member through it, and
// RemovePartyMarker finds the marker by it. A record that cannot be read now still gets a marker,
// only without a tooltip.
void FullMapWin::AddPartyMarker(const void* pkRecord)
{
    if (m_pkMarkerLayer == nullptr)
        return;
    DetachSelfMarkers();
    if (PartyMapIcon* pkMarker = CreatePartyMapIcon(0, 0, m_spPartyImage.get(), m_pkMarkerLayer))
    {
        MapPartyMember kMember;
        if (m_pkGame != nullptr && m_pkGame->ReadPartyMember(pkRecord, kMember) && pkMarker->GetImage() != nullptr)
        {
            // The name may fill its whole buffer without a terminator, so the length is limited to
            // the buffer.
            const std::string kName(kMember.acName, strnlen(kMember.acName, sizeof(kMember.acName)));
            pkMarker->GetImage()->SetTooltipText(kName.c_str());
            pkMarker->GetImage()->SetTooltipWindow(GetSharedUiTooltip());
        }
        pkMarker->SetRecord(pkRecord);
        m_kPartyMarkers.push_back(pkMarker);
    }
    AttachSelfMarkers();
}

void FullMapWin::RemovePartyMarker(const void* pkRecord)
{
    auto it = std::find_if(m_kPartyMarkers.begin(), m_kPartyMarkers.end(),
                           [&](const PartyMapIcon* pkMarker) { return pkMarker->GetRecord() == pkRecord; });
    if (it == m_kPartyMarkers.end())
        return;
    PartyMapIcon* pkMarker = *it;
    m_kPartyMarkers.erase(it);
    RemoveMapIcon(m_pkMarkerLayer, pkMarker);
}

void FullMapWin::ClearPartyMarkers()
{
    RemoveMapIcons(m_pkMarkerLayer, m_kPartyMarkers);
}

// Marks a place of the guild tournament in the colour of the player's own side: red when the guild
// is the second side, blue when it is the first. A player of neither guild gets no marker, nor
// does anyone outside a tournament.
void FullMapWin::AddWorldMarker(uint32_t uiX, uint32_t uiY)
{
    uint32_t uiFirst = 0;
    uint32_t uiSecond = 0;
    if (m_pkGame == nullptr || m_pkMarkerLayer == nullptr || !m_pkGame->GetGuildTournamentSides(uiFirst, uiSecond))
        return;
    const uint32_t uiGuild = m_pkGame->GetMainCharGuildId();
    WinStateImage* pkImage = nullptr;
    if (uiGuild == uiSecond)
        pkImage = m_spRedForceImage.get();
    else if (uiGuild == uiFirst)
        pkImage = m_spBlueForceImage.get();
    if (pkImage == nullptr)
        return;
    DetachSelfMarkers();
    if (PositionMapIcon* pkMarker = CreatePositionMapIcon(0, 0, pkImage, m_pkMarkerLayer))
    {
        // The world place is stored, not a pixel, because the pixel depends on the map's values;
        // Update works it out.
        pkMarker->SetPlace(uiX, uiY);
        m_kWorldMarkers.push_back(pkMarker);
    }
    AttachSelfMarkers();
}

void FullMapWin::ClearWorldMarkers()
{
    RemoveMapIcons(m_pkMarkerLayer, m_kWorldMarkers);
}

// ---- Commands and panels --------------------------------------------------------------------------

void FullMapWin::OnEvent5(uintptr_t uiCommand, uintptr_t uiArgument)
{
    // The panels are switched directly, but closing is posted as an event, so the window is not
    // closed in the middle of its own handler.
    switch (uiCommand)
    {
        case CMD_CLOSE:
            PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
            break;
        case CMD_WORLD_MAP:
            OpenWorldMap();
            break;
        case CMD_GRID:
            ToggleGrid();
            break;
        case CMD_LEGEND:
            ToggleLegend();
            break;
        case CMD_QUEST_LIST:
            ShowQuestList(!m_bQuestListOpen);
            break;
        case CMD_MAP_LIST:
            ToggleMapList();
            break;
        case CMD_MAP_ROW:
            SelectMapRow(static_cast<uint32_t>(uiArgument));
            break;
        case CMD_MAP_SCROLL:
            SyncMapListScroll();
            break;
        case CMD_QUEST_ROW:
            SelectQuestRow(static_cast<uint32_t>(uiArgument));
            SyncQuestListScroll();
            break;
        case CMD_QUEST_SCROLL:
            SyncQuestListScroll();
            break;
        default:
            break;
    }
}

void FullMapWin::ToggleGrid()
{
    // The first grid image decides, so the toggle follows what is really on the screen. Only when
    // that image is missing does the stored flag decide.
    m_bGridShown = !(m_apkGrid[0] != nullptr ? m_apkGrid[0]->IsVisible() : m_bGridShown);
    for (PgWinImage* pkGrid : m_apkGrid)
        FullMapSetVisible(pkGrid, m_bGridShown);
}

void FullMapWin::ToggleLegend()
{
    m_bLegendOpen = !m_bLegendOpen;
    FullMapSetVisible(m_pkLegendPanelA, m_bLegendOpen);
    FullMapSetVisible(m_pkLegendPanelB, m_bLegendOpen);
    for (PgWinText* pkText : m_apkLegendTexts)
        FullMapSetVisible(pkText, m_bLegendOpen);
    // The button that opens the legend is shown while it is closed, and the other while it is
    // open.
    ShowMapControl(m_pkLegendOpen, !m_bLegendOpen);
    ShowMapControl(m_pkLegendClose, m_bLegendOpen);
}

void FullMapWin::ToggleMapList()
{
    m_bMapListOpen = !m_bMapListOpen;
    FullMapSetVisible(m_pkMapListPanelA, m_bMapListOpen);
    FullMapSetVisible(m_pkMapListPanelB, m_bMapListOpen);
    FullMapSetVisible(m_pkMapListBox, m_bMapListOpen);
    FullMapSetVisible(m_pkMapListBar, m_bMapListOpen);
    if (m_bMapListOpen)
    {
        // The order matters: highlighting refills the list and moves the bar to the shown map,
        // then the sync makes the list follow the bar.
        HighlightShownMap();
        SyncMapListScroll();
    }
}

void FullMapWin::SyncMapListScroll()
{
    SyncListScroll(m_pkMapListBox, m_pkMapListBar);
}

void FullMapWin::SyncQuestListScroll()
{
    SyncListScroll(m_pkQuestListBox, m_pkQuestListBar);
    // The balls do not scroll with the list's rows, so they are placed again after each scroll.
    PlaceListBalls();
}

// Goes by the map the player is on, not the one being looked at. Nothing opens when that map has
// no view row or its row lacks the world map flag.
void FullMapWin::OpenWorldMap()
{
    if (m_pkWorldMapWin == nullptr || m_pkData == nullptr)
        return;
    char acCurrent[12] = {};
    if (!m_pkData->GetCurrentMapName(acCurrent))
        return;
    const std::vector<FullMapViewRow> kRows = m_pkData->GetMapViewRows();
    const FullMapViewRow* pkRow = FindViewRow(kRows, acCurrent);
    if (pkRow == nullptr || !pkRow->bWorldMap)
        return;
    const UiWindowManager& kUi = UiWindowManager::Get();
    m_pkWorldMapWin->PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.5f, 0.5f);
    UiWindowManager::Get().OpenWindowNormal(m_pkWorldMapWin);
}

void FullMapWin::CloseWorldMap()
{
    if (m_pkWorldMapWin != nullptr && m_pkWorldMapWin->IsVisible())
        UiWindowManager::Get().CloseWindow(m_pkWorldMapWin);
}

// ---- Map list -------------------------------------------------------------------------------------

void FullMapWin::FillMapList()
{
    m_kMapList.clear();
    if (m_pkData == nullptr)
        return;
    const std::vector<FullMapViewRow> kRows = m_pkData->GetMapViewRows();
    // Lines by list order 1, 2, ..., rows of equal order in table order; order 0 or an order above
    // the row count is not listed, nor a map without its map row.
    for (size_t n = 1; n <= kRows.size(); ++n)
        for (const FullMapViewRow& kRow : kRows)
            if (kRow.ucListOrder == n && kRow.bHasMapInfo)
            {
                // With four rows A, B, C, D of orders 2, 0, 1, 2 the lines are C, A, D: C at n =
                // 1, A and D at n = 2 in table order, and B is left out.
                FullMapListLine kLine;
                kLine.kText = kRow.kTitle;
                kLine.uiValue = kRow.usMapId;
                m_kMapList.push_back(kLine);
            }
    FillListControl(m_pkMapListBox, m_kMapList);
}

// Colours the shown map yellow and the others white, by taking the blue part to 0. The control
// gets its colours along with the rows, so it is filled again before the bar is moved.
void FullMapWin::HighlightShownMap()
{
    for (FullMapListLine& kLine : m_kMapList)
    {
        const bool bShown = kLine.uiValue == m_usShownMapId;
        kLine.aucColor[0] = 255;
        kLine.aucColor[1] = 255;
        kLine.aucColor[2] = bShown ? 0 : 255;
    }
    FillListControl(m_pkMapListBox, m_kMapList);
    // The shown map's line about the middle of the visible rows.
    for (size_t i = 0; i < m_kMapList.size(); ++i)
        if (m_kMapList[i].uiValue == m_usShownMapId && m_pkMapListBar != nullptr && m_pkMapListBox != nullptr)
            m_pkMapListBar->SetPos(static_cast<int32_t>(i) -
                                   static_cast<int32_t>(m_pkMapListBox->GetVisibleRowCount() / 2));
}

void FullMapWin::SelectMapRow(uint32_t uiRow)
{
    if (uiRow >= m_kMapList.size() || m_kMapList[uiRow].uiValue == 0 || m_pkData == nullptr)
        return;
    const std::vector<FullMapViewRow> kRows = m_pkData->GetMapViewRows();
    const uint32_t uiValue = m_kMapList[uiRow].uiValue;
    auto it = std::find_if(kRows.begin(), kRows.end(),
                           [&](const FullMapViewRow& kRow) { return kRow.usId == uiValue && kRow.bHasMapInfo; });
    if (it == kRows.end())
        return;
    // The name must be set before ShowMap, which looks up the view row by it. If the picture
    // cannot be loaded, ShowMap writes the current map's name over it, so the marks rebuilt
    // afterwards belong to the map really shown.
    m_usShownMapId = it->usId;
    std::memcpy(m_acShownMapName, it->acName, 12);
    if (m_bMapListOpen)
        ToggleMapList();
    SyncMapListScroll();
    // The other map's picture; the current map (or a picture that cannot be loaded) falls back to
    // the current map.
    ShowMap(m_pkData->LoadOtherMapTexture(m_acShownMapName));
    RebuildQuestMarks();
}

// ---- Quest guide ----------------------------------------------------------------------------------

bool FullMapWin::IsQuestListed(const QuestTargetPlace& kPlace)
{
    // One of the three is enough. The text lines and the map marks both use this test, so they
    // choose from the same quests.
    return m_pkData->GetQuestState(kPlace.usQuestId) != 8 || m_pkData->IsQuestOpen(kPlace.usQuestId) ||
           kPlace.ucAlwaysListed != 0;
}

void FullMapWin::FillQuestList()
{
    // The lines have to be ready before the control is filled, and the control filled before the
    // balls are placed on its title rows.
    FillQuestLines();
    // The lines' texts stand in the second column, left-aligned; the first column holds the
    // titles' numbered balls.
    FillListControl(m_pkQuestListBox, m_kQuestList, 1);
    if (m_pkQuestListBox != nullptr)
        m_pkQuestListBox->SetAllAlign(4);
    SyncQuestListScroll();
}

// Turns the target places on the shown map into blocks: a title, the target and item lines, level
// and extra text, and an empty line. Places of one quest are expected next to each other, since a
// change of quest id starts a new block. Places of quests 7, 7, 9 give two blocks, with title
// values kQuestTitleBase and kQuestTitleBase + 1.
void FullMapWin::FillQuestLines()
{
    m_kQuestList.clear();
    if (m_pkData == nullptr || !m_pkData->HasQuestTexts())
        return;
    const auto AddLine = [&](const std::string& kText, bool bYellow, uint32_t uiValue) {
        FullMapListLine kLine;
        kLine.kText = kText;
        kLine.aucColor[2] = bYellow ? 0 : 255;
        kLine.uiValue = uiValue;
        m_kQuestList.push_back(kLine);
    };
    uint32_t n = 0;
    // Held wider than the 16-bit quest id so that -1 equals none of them and the first place
    // starts a block.
    int32_t iLastQuest = -1;
    std::string kCut;
    for (const QuestTargetPlace& kPlace : m_pkData->GetQuestTargetPlaces())
    {
        if (!FullMapSameName(kPlace.acMap, m_acShownMapName))
            continue;
        const bool bNewBlock = iLastQuest != kPlace.usQuestId;
        // Updated before the tests below, so later places of a skipped quest do not start a block
        // of their own.
        iLastQuest = kPlace.usQuestId;
        if (!bNewBlock || !IsQuestListed(kPlace))
            continue;
        const std::string kName = m_pkData->GetQuestName(kPlace.usQuestId);
        if (kName.empty())
            continue;
        TruncateText(kCut, kName.c_str(), 24);
        // The value marks the line as a title and carries its index, from which PlaceListBalls
        // finds the ball. The index moves on only for titles really added, so a quest without a
        // name uses up no number.
        AddLine(kCut, true, kQuestTitleBase + n);
        ++n;
        std::string kMob;
        if (m_pkData->IsQuestOpen(kPlace.usQuestId) && kPlace.ucAlwaysListed == 0 &&
            m_pkData->GetMobName(kPlace.akTargets[0].usId, kMob))
            AddLine("- NPC " + kMob, false, kPlace.akTargets[0].usId);
        // The list ends at the first count of 0 or after five entries. The line's value is the
        // target's id, which SelectQuestRow compares with the marks.
        for (size_t j = 0; j < QuestTargetPlace::kEntries && kPlace.akTargets[j].usCount != 0; ++j)
        {
            const std::string kLine = m_pkData->BuildMobLine(kPlace, j);
            if (kLine.empty())
                continue;
            TruncateText(kCut, kLine.c_str(), 24);
            AddLine(kCut, false, kPlace.akTargets[j].usId);
        }
        // Declared outside the loop because the level line uses it afterwards. With all five
        // entries used it is 5, and the level line then takes value 0 instead of reading past the
        // targets.
        size_t uiItems = 0;
        for (; uiItems < QuestTargetPlace::kEntries && kPlace.akItems[uiItems].uiItemId != 0; ++uiItems)
        {
            const std::string kLine = m_pkData->BuildItemLine(kPlace, uiItems);
            if (kLine.empty())
                continue;
            TruncateText(kCut, kLine.c_str(), 20);
            AddLine(kCut, false, kPlace.akItems[uiItems].uiTargetId);
        }
        const std::string kLevel = m_pkData->BuildLevelLine(kPlace);
        if (!kLevel.empty())
            AddLine(kLevel, false, uiItems < QuestTargetPlace::kEntries ? kPlace.akTargets[uiItems].usId : 0);
        const std::string kExtra = m_pkData->BuildExtraLine(kPlace);
        if (!kExtra.empty())
        {
            TruncateText(kCut, kExtra.c_str(), 20);
            AddLine(kCut, false, 0);
        }
        // Separates the blocks. Its value 0 makes a click on it do nothing.
        AddLine("\n", false, 0);
    }
}

// The balls and their numbers belong together by index, so the two lists are emptied together.
void FullMapWin::ClearQuestMarks()
{
    RemoveMapIcons(m_pkMarkerLayer, m_kQuestBalls);
    RemoveMapIcons(m_pkMarkerLayer, m_kQuestBallNumbers);
    RemoveMapIcons(m_pkMarkerLayer, m_kQuestAreas);
}

// Makes the marks of the shown map from scratch: one ball for each run of places with the same
// quest and target, one area for each place. The marks start hidden; SelectQuestRow or
// ShowQuestMarks shows the chosen ones. Without quest texts or a scale there are no marks, but the
// list and its panel are still brought up to date.
void FullMapWin::RebuildQuestMarks()
{
    ClearQuestMarks();
    if (m_pkData != nullptr && m_pkData->HasQuestTexts() && m_pkMarkerLayer != nullptr && m_fScale > 0.0f)
    {
        size_t i = 0;
        size_t k = 0;
        uint16_t usLastQuest = 0xFFFF;
        uint16_t usLastTarget = 0xFFFF;
        for (const QuestTargetPlace& kPlace : m_pkData->GetQuestTargetPlaces())
        {
            if (i >= kAreaCount)
                break;
            if (!FullMapSameName(kPlace.acMap, m_acShownMapName) || !IsQuestListed(kPlace))
                continue;
            // Several places of one target share a ball, so only a change of quest or target makes
            // a new one; the further places add areas.
            if (kPlace.usQuestId != usLastQuest || kPlace.usMobId != usLastTarget)
            {
                if (QuestBallIcon* pkBall = CreateQuestBallIcon(0, 0, m_spQuestBallImage.get(), m_pkMarkerLayer))
                {
                    pkBall->SetQuest(kPlace.usQuestId, kPlace.usMobId);
                    // Kept as a world place; LayoutQuestMarks turns it into a pixel once the marks
                    // are complete.
                    pkBall->SetPlace(kPlace.uiX, kPlace.uiY);
                    pkBall->SetVisible(false);
                    if (PgWinImage* pkPicture = pkBall->GetImage())
                    {
                        const std::string kTip = m_pkData->BuildTargetText(kPlace.usQuestId, kPlace.usMobId);
                        pkPicture->SetTooltipText(kTip.c_str());
                        pkPicture->SetTooltipWindow(GetSharedUiTooltip());
                    }
                    m_kQuestBalls.push_back(pkBall);
                    // All balls of one quest share its number.
                    if (kPlace.usQuestId == usLastQuest && k > 0)
                        --k;
                    // Targets (7, 1), (7, 2), (9, 4) trace as follows: the first ball takes k = 0
                    // and leaves 1, the second steps back to 0 and leaves 1, the third takes k =
                    // 1. Both balls of quest 7 show the first number, quest 9 the second.
                    PgWinImage* pkNumber = nullptr;
                    if (k < kNumberCount)
                        pkNumber = CreateImageControl(0, 0, m_aspNumberImages[k].get(), m_pkMarkerLayer, nullptr, 0);
                    if (pkNumber != nullptr)
                        pkNumber->SetEnabled(false);
                    // Entered even when null, past the last number image, so that number i keeps
                    // belonging to ball i.
                    m_kQuestBallNumbers.push_back(pkNumber);
                    ++k;
                }
                usLastQuest = kPlace.usQuestId;
                usLastTarget = kPlace.usMobId;
            }
            // Without an image there is no area, but the ball above has been made already and the
            // walk goes on.
            if (i >= m_kAreaImages.size())
                continue;
            QuestAreaIcon* pkArea = CreateQuestAreaIcon(0, 0, m_kAreaImages[i].get(), m_pkMarkerLayer);
            ++i;
            if (pkArea == nullptr)
                continue;
            pkArea->SetPlace(kPlace.uiX, kPlace.uiY);
            pkArea->SetQuest(kPlace.usQuestId, kPlace.usMobId);
            pkArea->SetVisible(false);
            pkArea->SetEnabled(false);
            // The same conversion as in WorldToPicture, for a length instead of a place. Width
            // 2000 at scale 1 is 40 map units, and at 2 pixels per unit 80 pixels.
            const float fUnit = 0.02f / m_fScale;
            const float a = static_cast<float>(kPlace.uiWidth) * fUnit * m_fPixelsPerUnitX;
            const float b = static_cast<float>(kPlace.uiHeight) * fUnit * m_fPixelsPerUnitY;
            uint32_t uiW = 0;
            uint32_t uiH = 0;
            // A place with a width or height is a rectangle; with neither it is a square of
            // uiSide, measured by the horizontal scale. A side never falls below kMinAreaSize, so
            // a tiny place can still be seen.
            if (a != 0.0f || b != 0.0f)
            {
                uiW = static_cast<uint32_t>(std::max(a, static_cast<float>(kMinAreaSize)));
                uiH = static_cast<uint32_t>(std::max(b, static_cast<float>(kMinAreaSize)));
            }
            else
            {
                const float s = static_cast<float>(kPlace.uiSide) * fUnit * m_fPixelsPerUnitX;
                uiW = uiH = static_cast<uint32_t>(std::max(s, static_cast<float>(kMinAreaSize)));
            }
            pkArea->SetWidth(uiW);
            pkArea->SetHeight(uiH);
            if (PgWinImage* pkPicture = pkArea->GetImage())
            {
                // The area's own picture is stretched to the place's size, its top-left corner
                // half its size up and left of the place's centre.
                pkPicture->SetVisibleWidth(uiW);
                pkPicture->SetVisibleHeight(uiH);
                pkPicture->SetWidth(uiW);
                pkPicture->SetHeight(uiH);
                // An area of 80 by 60 puts its picture at -40, -30, which centres it on the place.
                pkPicture->SetPosition(-static_cast<int32_t>(uiW / 2), -static_cast<int32_t>(uiH / 2));
            }
            m_kQuestAreas.push_back(pkArea);
        }
    }
    // The list is filled first, then opened or closed by whether the map has any balls, and the
    // marks are placed last. Opening also puts the numbered balls on the title rows just filled.
    FillQuestList();
    ShowQuestList(!m_kQuestBalls.empty());
    LayoutQuestMarks();
}

void FullMapWin::LayoutQuestMarks()
{
    float fX = 0.0f;
    float fY = 0.0f;
    for (QuestAreaIcon* pkArea : m_kQuestAreas)
        if (WorldToPicture(static_cast<float>(pkArea->GetPlaceX()), static_cast<float>(pkArea->GetPlaceY()), fX, fY))
            pkArea->SetPosition(static_cast<int32_t>(fX), static_cast<int32_t>(fY));
    // The places given out so far. Each later ball is compared with them in order, using its
    // already moved x. With balls 20 wide at (100, 50) and (120, 52), a third at (101, 51) goes to
    // 120 because of the first and then to 140 because of the second. Only x changes.
    std::vector<std::pair<int32_t, int32_t>> kUsed;
    for (size_t i = 0; i < m_kQuestBalls.size(); ++i)
    {
        QuestBallIcon* pkBall = m_kQuestBalls[i];
        if (!WorldToPicture(static_cast<float>(pkBall->GetPlaceX()), static_cast<float>(pkBall->GetPlaceY()), fX, fY))
            continue;
        int32_t x = static_cast<int32_t>(fX);
        const int32_t y = static_cast<int32_t>(fY);
        // A ball close to an earlier one moves just right of it.
        for (const auto& kPos : kUsed)
            if (std::abs(kPos.first - x) < kBallNear && std::abs(kPos.second - y) < kBallNear)
                x = kPos.first + pkBall->GetWidth();
        pkBall->SetPosition(x, y);
        kUsed.emplace_back(x, y);
        // The ball is raised first and its number after it, so that each number lies on its own
        // ball.
        RaiseMapIcon(m_pkMarkerLayer, pkBall);
        if (PgWinImage* pkNumber = i < m_kQuestBallNumbers.size() ? m_kQuestBallNumbers[i] : nullptr)
        {
            pkNumber->SetPosition(x - 5, y - 7);
            pkNumber->SetEnabled(false);
            pkNumber->SetVisible(true);
            RaiseMapIcon(m_pkMarkerLayer, pkNumber);
        }
    }
}

void FullMapWin::ShowQuestList(bool bShow)
{
    // Set before the balls are placed, because PlaceListBalls shows nothing while the flag is
    // false.
    m_bQuestListOpen = bShow;
    FullMapSetVisible(m_pkQuestPanelA, bShow);
    FullMapSetVisible(m_pkQuestPanelB, bShow);
    FullMapSetVisible(m_pkQuestListBox, bShow);
    FullMapSetVisible(m_pkQuestListBar, bShow);
    ShowMapControl(m_pkQuestListOpen, !bShow);
    ShowMapControl(m_pkQuestListClose, bShow);
    if (bShow)
        PlaceListBalls();
    else
        HideListBalls();
}

void FullMapWin::HideListBalls()
{
    for (uint32_t k = 0; k < kNumberCount; ++k)
    {
        ShowMapControl(m_apkListBalls[k], false);
        ShowMapControl(m_apkListNumbers[k], false);
    }
}

void FullMapWin::PlaceListBalls()
{
    // Starts from nothing shown, so the balls of titles that have scrolled out disappear.
    HideListBalls();
    // A closed list shows no balls (the list is filled before it is opened or closed).
    if (!m_bQuestListOpen || m_kQuestBalls.empty() || m_pkQuestListBox == nullptr)
        return;
    const SlideListWin& kList = *m_pkQuestListBox;
    for (uint32_t r = 0; r < kList.GetVisibleRowCount(); ++r)
    {
        uint32_t uiValue = 0;
        // Row data is asked for by the row's index in the whole list. It fails past the last row,
        // and a value below the title base belongs to a target or text line; both are passed over.
        if (!kList.GetRowData(kList.m_uiTopRow + r, uiValue) || uiValue < kQuestTitleBase)
            continue;
        const uint32_t uiIndex = uiValue - kQuestTitleBase;
        // Titles come in ball order: the first without a ball ends the walk. Only twenty
        // quests have a numbered ball.
        if (uiIndex >= m_kQuestBalls.size() || uiIndex >= kNumberCount)
            return;
        // Cells are asked for by the visible row, unlike the data above: with top row 5 and r = 2
        // the data is that of row 7, the place that of cell row 2.
        const int32_t x = kList.GetCellX(r, 0);
        const int32_t y = kList.GetCellY(r, 0);
        if (PgWinImage* pkBall = m_apkListBalls[uiIndex])
        {
            pkBall->SetPosition(x, y - 5);
            pkBall->SetVisible(true);
        }
        if (PgWinImage* pkNumber = m_apkListNumbers[uiIndex])
        {
            pkNumber->SetPosition(x + 6, y);
            pkNumber->SetVisible(true);
        }
    }
}

// A click on a target line shows that target's ball and areas and hides the others. The line holds
// only the target id, which two quests may share, so the quest is found from the line's block.
// Lines with value 0 change nothing.
void FullMapWin::SelectQuestRow(uint32_t uiRow)
{
    if (uiRow >= m_kQuestList.size())
        return;
    const uint32_t v = m_kQuestList[uiRow].uiValue;
    if (v == 0 || v == kQuestTitleBase)
        return;
    // The line's block: the titles up to and including it.
    int32_t n = -1;
    // With title, target, empty line, title, target, a click on row 4 meets two titles, so n goes
    // from -1 to 1: the second block.
    for (uint32_t r = 0; r <= uiRow; ++r)
        if (m_kQuestList[r].uiValue >= kQuestTitleBase)
            ++n;
    int32_t iQuest = -1;
    int32_t iSeen = -1;
    int32_t iPrev = -1;
    // Counts the runs of equal quest ids among the balls until run n. For balls of quests 7, 7, 9
    // and n = 1 the result is 9. This works because titles and balls come from the same list of
    // target places in the same order. If no run fits, iQuest stays -1 and matches no mark.
    for (const QuestBallIcon* pkBall : m_kQuestBalls)
    {
        if (pkBall->GetQuestId() != iPrev)
        {
            iPrev = pkBall->GetQuestId();
            if (++iSeen == n)
            {
                iQuest = iPrev;
                break;
            }
        }
    }
    for (QuestAreaIcon* pkArea : m_kQuestAreas)
        pkArea->SetVisible(pkArea->GetTargetId() == v && pkArea->GetQuestId() == iQuest);
    for (QuestBallIcon* pkBall : m_kQuestBalls)
        pkBall->SetVisible(pkBall->GetTargetId() == v && pkBall->GetQuestId() == iQuest);
}

// The same filter as in SelectQuestRow, for a caller that already knows the quest. It acts on the
// marks that exist now, so it must come after RebuildQuestMarks.
void FullMapWin::ShowQuestMarks(uint16_t usQuestId, uint16_t usTargetId)
{
    for (QuestAreaIcon* pkArea : m_kQuestAreas)
        pkArea->SetVisible(pkArea->GetQuestId() == usQuestId && pkArea->GetTargetId() == usTargetId);
    for (QuestBallIcon* pkBall : m_kQuestBalls)
        pkBall->SetVisible(pkBall->GetQuestId() == usQuestId && pkBall->GetTargetId() == usTargetId);
}

void FullMapWin::ShowQuestOnMap(uint16_t usQuestId)
{
    if (m_pkData == nullptr || !m_pkData->HasQuestTexts())
        return;
    // The first pending place on the shown map, else the last pending place elsewhere; without
    // one the current map. The target marked is the chosen place's own, so that a quest whose
    // first pending target lies on another map still shows its mark on the map chosen.
    char acChosen[12] = {};
    // The current map is the starting choice and stays when the quest has no pending place.
    m_pkData->GetCurrentMapName(acChosen);
    uint16_t usTarget = 0xFFFF;
    for (const QuestTargetPlace& kPlace : m_pkData->GetQuestTargetPlaces())
    {
        if (kPlace.usQuestId != usQuestId || !m_pkData->IsTargetPending(usQuestId, kPlace.usMobId))
            continue;
        // Each pending place overwrites the choice, and one on the shown map ends the search.
        // Pending places on maps A, B, C give B while B is shown, and C while none of them is.
        // Target and map are taken together so that they always belong to one place.
        usTarget = kPlace.usMobId;
        std::memcpy(acChosen, kPlace.acMap, 12);
        if (FullMapSameName(kPlace.acMap, m_acShownMapName))
            break;
    }
    ShowQuestPlace(usQuestId, usTarget, acChosen);
}

// Shows one target of a quest on its map and remembers both, so that ShowQuestTarget can go on
// from there. Callers have checked m_pkData and pass a full 12-byte name.
void FullMapWin::ShowQuestPlace(uint16_t usQuestId, uint16_t usTargetId, const char* pcMap12)
{
    m_iLocatedQuest = usQuestId;
    m_usLocatedTarget = usTargetId;
    std::memcpy(m_acLocatedMap, pcMap12, 12);
    std::memcpy(m_acShownMapName, pcMap12, 12);
    // A map whose picture cannot be loaded falls back to the current map.
    ShowMap(m_pkData->LoadOtherMapTexture(m_acShownMapName));
    // The marks are made hidden for the map now shown, so the chosen ones can be made visible only
    // after this, as the last step.
    RebuildQuestMarks();
    UiWindowManager::Get().OpenWindow(this);
    ShowQuestMarks(usQuestId, usTargetId);
}

void FullMapWin::ShowQuestTarget(uint16_t usQuestId)
{
    if (m_pkData == nullptr || !m_pkData->HasQuestTexts())
        return;
    // The first request for a quest picks a starting place; only a repeated one steps on through
    // its targets.
    if (m_iLocatedQuest != usQuestId)
    {
        ShowQuestOnMap(usQuestId);
        return;
    }
    // Asked again for the quest shown last: on to its next pending target (a target and the map
    // it lies on), in the order of the target list, after the last one back to the first.
    struct Stop
    {
        uint16_t usTarget;
        char acMap[12];
    };
    std::vector<Stop> kStops;
    for (const QuestTargetPlace& kPlace : m_pkData->GetQuestTargetPlaces())
    {
        if (kPlace.usQuestId != usQuestId || !m_pkData->IsTargetPending(usQuestId, kPlace.usMobId))
            continue;
        // Several places of the same target on the same map make one stop; otherwise a repeated
        // request would seem to do nothing.
        const bool bSeen = std::any_of(kStops.begin(), kStops.end(), [&](const Stop& kStop) {
            return kStop.usTarget == kPlace.usMobId && FullMapSameName(kStop.acMap, kPlace.acMap);
        });
        if (bSeen)
            continue;
        Stop kStop{kPlace.usMobId, {}};
        std::memcpy(kStop.acMap, kPlace.acMap, 12);
        kStops.push_back(kStop);
    }
    if (kStops.empty())
    {
        ShowQuestOnMap(usQuestId);
        return;
    }
    // With three stops and the last one shown, (2 + 1) % 3 = 0 goes back to the first. A target
    // that is no longer pending is not found, and the walk starts again at stop 0.
    size_t uiNext = 0;
    for (size_t i = 0; i < kStops.size(); ++i)
        if (kStops[i].usTarget == m_usLocatedTarget && FullMapSameName(kStops[i].acMap, m_acLocatedMap))
            uiNext = (i + 1) % kStops.size();
    ShowQuestPlace(usQuestId, kStops[uiNext].usTarget, kStops[uiNext].acMap);
}

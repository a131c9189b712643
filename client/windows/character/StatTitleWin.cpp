/*
 * Lays out the stat title window from its scene and closes it on OK or Cancel. LoadFromScene makes
 * the buttons, the title and the selection field, then one StatTitleRowPanel for each row whose
 * icon node is found, and the panel adds its own slot button and texts. Node rectangles are in
 * screen coordinates, so the build's origin is subtracted wherever a control is placed by hand.
 * Parts that could not be made leave null pointers, which the getters hand on, so callers have to
 * test them.
 */
#include "client/windows/character/StatTitleWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>

namespace
{
// Added on both axes: a selection icon node at (100, 40) in the window puts its slot button at
// (103, 43).
constexpr int32_t kSlotInset = 3;
constexpr uint32_t kSlotSide = 32;

// The first index is the row; in each row entry 0 is the icon and entries 1 to 5 are the texts.
// The names are written out because the endings differ from row to row: none in the first, then
// 01, 02 and 03.
constexpr const char* kRowNodes[4][6] = {
    {"Title1Icon", "Title1Name", "Title1Rank", "Title1Desc", "Title1NextTxt", "Title1NextDesc"},
    {"Title2Icon", "Title2Name01", "Title2Rank01", "Title2Desc01", "Title2NextTxt01", "Title2NextDesc01"},
    {"Title3Icon", "Title3Name02", "Title3Rank02", "Title3Desc02", "Title3NextTxt02", "Title3NextDesc02"},
    {"Title4Icon", "Title4Name03", "Title4Rank03", "Title4Desc03", "Title4NextTxt03", "Title4NextDesc03"},
};

PgWinText* WhiteText(NiNode* pkScene, const char* pcNode, int32_t iAlign, PgWin* pkParent, int32_t iOriginX, int32_t iOriginY)
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!GetNodeScreenRect(pkScene, pcNode, iX, iY, iW, iH))
        return nullptr;
    // Negative sizes become 0 before the cast, which would turn -1 into 4294967295.
    PgWinText* pkText = CreateTextControl(iX - iOriginX, iY - iOriginY, static_cast<uint32_t>(std::max(iW, 0)),
                                          static_cast<uint32_t>(std::max(iH, 0)), FindUiFont(0), pkParent, nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(iAlign);
    pkText->SetColorBytes(255, 255, 255, 255);
    pkText->SetText("");
    pkText->SetEnabled(false);
    return pkText;
}
}  // namespace

// Fails only if the panel itself cannot be created; a missing text node just leaves that text
// null.
bool StatTitleRowPanel::Create(NiNode* pkScene, int32_t iX, int32_t iY, uint32_t uiIndex, const char* const (&apcNodes)[6],
                               PgWin* pkParent, int32_t iOriginX, int32_t iOriginY)
{
    m_uiIndex = uiIndex;
    if (!PgWin::Create(iX, iY, kSlotSide, kSlotSide, pkParent, "StatTitleRowPanel", static_cast<int32_t>(uiIndex)))
        return false;
    // A child of the panel, so the inset counts from the panel's corner and needs no origin.
    m_pkSlot = CreateItemSlotButton(kSlotInset, kSlotInset, kSlotSide, kSlotSide, this);
    // The texts sit at their nodes in the window (the panel is the icon's square only).
    for (uint32_t i = 0; i < kTextCount; ++i)
        m_apkTexts[i] = WhiteText(pkScene, apcNodes[i + 1], 4, pkParent, iOriginX, iOriginY);
    return true;
}

bool StatTitleWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\StatTitle.nif", "StatTitleWin", pkOwner, "Plane01"))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    kBuild.Image("Plane02", kGameWinTexture);
    // Shares its command with the Cancel button below, so OnEvent5 closes the window for both
    // without a case of its own.
    kBuild.ButtonFromNodes(kCancelCommand, {"ClsNor", "ClsOver", "ClsClick"});
    // The title is optional here; the window loads without it.
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 5))
        pkTitle->SetColorBytes(255, 255, 0, 255);
    CreateButtonCaption(kBuild.ButtonFromNodes(kOkCommand, {"OkNor", "OkOver", "OkClick"}), GetTextByHash(kOkKey));
    CreateButtonCaption(kBuild.ButtonFromNodes(kCancelCommand, {"CancelNor", "CancelOver", "CancelClick"}),
                        GetTextByHash(kCancelKey));
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    // The name's text takes the node's place before the button takes the node.
    m_pkSelectionName = WhiteText(pkScene, "SelectionName", 5, this, kBuild.GetOriginX(), kBuild.GetOriginY());
    kBuild.ButtonFromNodes(kSelectionCommand, {"SelectionName"});
    if (GetNodeScreenRect(pkScene, "SelectIcon", iX, iY, iW, iH))
    {
        kBuild.Image("SelectIcon", kGameWinTexture);
        m_pkSelectionIcon = CreateItemSlotButton(iX - kBuild.GetOriginX() + kSlotInset, iY - kBuild.GetOriginY() + kSlotInset,
                                                 kSlotSide, kSlotSide, this);
    }
    for (uint32_t uiRow = 0; uiRow < 4; ++uiRow)
    {
        // A row without its icon node is skipped and its entry stays null, while the rows after it
        // keep their own index.
        if (!GetNodeScreenRect(pkScene, kRowNodes[uiRow][0], iX, iY, iW, iH))
            continue;
        kBuild.Image(kRowNodes[uiRow][0], kGameWinTexture);
        const int32_t iOriginX = kBuild.GetOriginX();
        const int32_t iOriginY = kBuild.GetOriginY();
        StatTitleRowPanel* pkPanel = CreateWindowOf<StatTitleRowPanel>([&](StatTitleRowPanel& kPanel) {
            return kPanel.Create(pkScene, iX - iOriginX, iY - iOriginY, uiRow, kRowNodes[uiRow], this, iOriginX, iOriginY);
        });
        m_apkRows[uiRow] = pkPanel;
    }
    kBuild.Place(0.79f, 0.5f);
    return true;
}

void StatTitleWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    // The close is posted to the window as an event instead of being carried out inside the
    // button's handler.
    if (uiA == kOkCommand || uiA == kCancelCommand)
        PostUiEvent(this, 1, 0, 0);
}

StatTitleWin* CreateStatTitleWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<StatTitleWin>(pkOwner);
}

// The bar itself: build, page, length handle, key labels, slot refresh and button commands.
// Pick-up, drops and the pending server step are in ShortCutWinDrop.cpp.
#include "client/windows/quickslot/ShortCutWin.h"

#include "client/app/framework/PgFrameWork.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/keymap/KeyMapping.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/quickslot/QuickSlotBut.h"
#include "client/windows/quickslot/ShortCutServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kBarNumberTexture = 14;
constexpr const char* kBarScene = "Game\\QuickSlot.nif";
constexpr const char* kBarNumberScene = "Game\\MainNumber.nif";
constexpr const char* kBarBlankKey = "SmallNumTrans02";
constexpr const char* kBarBlankModifier = "SmallNumTrans01";
// The index of the last slot, 17, which is also the largest count that PlaceHandleAt accepts.
constexpr uint32_t kBarMaxVisible = ShortCutWin::kSlotCount - 1;
// The last page has no keys of its own: UpdateKeyLabels leaves its labels blank.
constexpr int32_t kBarLastPage = static_cast<int32_t>(ShortCutWin::kPageCount) - 1;
constexpr float kBarRestrictedTint = 0.45f;

// Framework messages of the bar.
constexpr uintptr_t kBarMsgUseSkillSlot = 91;
constexpr uintptr_t kBarMsgSubBars = 129;
constexpr uintptr_t kBarMsgTurnMain = 130;
constexpr uintptr_t kBarMsgTurnMainVertical = 131;
constexpr uintptr_t kBarMsgTurnSub = 132;
constexpr uintptr_t kBarMsgTurnSubVertical = 133;
constexpr uintptr_t kBarMsgRefreshBars = 134;

// The bars alive now, not owned by this list. OnCreated adds a bar; OnDestroy and the destructor
// both take it out, so no dangling pointer stays whichever of them runs. BuildWindow searches it
// for number scenes to share.
std::vector<ShortCutWin*> g_kBarLiveBars;

// One flag for all bars: the length handle sits where the layout record says.
bool g_bBarHandlePlaced = false;

// The node name with the orientation's suffix ("01" horizontal, "02" vertical) after the stem.
std::string BarNodeName(const char* pcStem, bool bVertical, const char* pcTail = "")
{
    // For example the stem "QSlot" with the tail "_2" on a vertical bar gives "QSlot02_2".
    return std::string(pcStem) + (bVertical ? "02" : "01") + pcTail;
}

// Gives null when the scene or the node's image cannot be had, so callers have to cope with a
// missing label. The image is disabled because it is only a label lying over the slot.
PgWinImage* BarNumberImage(NiNode* pkScene, const char* pcNode, PgWin* pkParent, int32_t iX, int32_t iY)
{
    UiNodeImage kImage;
    if (pkScene == nullptr || !BuildUiNodeImage(pkScene, pcNode, FindUiTexture(kBarNumberTexture), kImage))
        return nullptr;
    PgWinImage* pkWin = CreateImageControl(iX, iY, kImage.m_spImage.get(), pkParent, nullptr, 0);
    if (pkWin != nullptr)
        pkWin->SetEnabled(false);
    return pkWin;
}

// With a null scene nothing is written, which is why callers set the four outputs to zero first.
bool BarNodeRect(NiNode* pkScene, const char* pcNode, int32_t& riX, int32_t& riY, int32_t& riW, int32_t& riH)
{
    return pkScene != nullptr && GetNodeScreenRect(pkScene, pcNode, riX, riY, riW, riH);
}

// A value that equals none of the three gives the blank node rather than null. The slot thus keeps
// an image, which ReplaceNumberImage needs in order to put another in its place later.
const char* BarModifierNode(uint8_t ucModifier)
{
    switch (ucModifier)
    {
    case kKeyModShift: return "ShiftPlus";
    case kKeyModCtrl: return "CtrlPlus";
    case kKeyModAlt: return "AltPlus";
    default: return kBarBlankModifier;
    }
}
}  // namespace

// Covers a bar that is deleted without OnDestroy; after OnDestroy there is nothing left to erase
// and the call has no effect.
ShortCutWin::~ShortCutWin()
{
    std::erase(g_kBarLiveBars, this);
}

// Clearing the flag makes the next bar that handles the mouse with the left button up put its
// handle back at the saved length.
void ShortCutWin::ResetHandlePlaced()
{
    g_bBarHandlePlaced = false;
}

// Along and Across let the layout code think in one direction: along is x on a horizontal bar and
// y on a vertical one. A null window counts as standing at 0.
int32_t ShortCutWin::Along(const PgWin* pkWin) const
{
    return pkWin == nullptr ? 0 : (m_bVertical ? pkWin->GetY() : pkWin->GetX());
}

int32_t ShortCutWin::Across(const PgWin* pkWin) const
{
    return pkWin == nullptr ? 0 : (m_bVertical ? pkWin->GetX() : pkWin->GetY());
}

// Moves the window on the bar's axis only; its other coordinate is written back unchanged.
void ShortCutWin::SetAlong(PgWin* pkWin, int32_t iAlong) const
{
    if (pkWin == nullptr)
        return;
    if (m_bVertical)
        pkWin->SetPosition(pkWin->GetX(), iAlong);
    else
        pkWin->SetPosition(iAlong, pkWin->GetY());
}

// Parts are numbered from 1, as in the node names, so part 0 gives null just as a slot beyond the
// last does.
PgWinImage* ShortCutWin::GetFramePart(uint32_t uiPart, uint32_t uiSlot) const
{
    if (uiSlot >= kSlotCount)
        return nullptr;
    switch (uiPart)
    {
    case 1: return m_apkPart1[uiSlot];
    case 2: return m_apkPart2[uiSlot];
    case 3: return m_apkPart3[uiSlot];
    default: return nullptr;
    }
}

// The pointer leads into the saved settings, so a write through it changes them directly. A
// service that is not installed and a record that does not exist both give null, and every caller
// has to test for it.
uint8_t* ShortCutWin::LayoutRecord() const
{
    const auto& kSource = GetShortCutServices().kLayoutRecord;
    return kSource ? kSource(m_uiLayoutRecord) : nullptr;
}

// A null owner, or one that is no PgFrameWork, makes the cast give null, and the message is
// dropped without notice.
void ShortCutWin::PostToOwner(uintptr_t uiMessage, uintptr_t uiA, uintptr_t uiB) const
{
    if (auto* pkState = dynamic_cast<PgFrameWork*>(m_pkOwner))
        pkState->PostFrameWorkMessage(uiMessage, uiA, uiB);
}

// ---- Build ------------------------------------------------------------------------------------

bool ShortCutWin::BuildWindow(PgEventSink* pkOwner, bool bVertical, bool bMain, int32_t iSubBar)
{
    // Set before any layout work, because Along and Across read m_bVertical. The main bar stores
    // -1 as its sub-bar index.
    m_pkOwner = pkOwner;
    m_iSubBar = bMain ? -1 : iSubBar;
    m_bVertical = bVertical;
    m_bMain = bMain;
    const bool v = bVertical;
    const char* pcRoot = bMain ? (v ? "ShortCutVerticalWin" : "ShortCutHorizontalWin")
                               : (v ? "ShortCutVerticalSubWin" : "ShortCutHorizontalSubWin");
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, kBarScene, pcRoot, pkOwner, BarNodeName("Frame", v).c_str()))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    // Positions along the bar and across it become (x, y) or (y, x).
    auto Place = [v](PgWin* pkWin, int32_t iAlong, int32_t iAcross) {
        if (pkWin != nullptr)
            pkWin->SetPosition(v ? iAcross : iAlong, v ? iAlong : iAcross);
    };
    auto SizeAlong = [v](const PgWin* pkWin) { return pkWin == nullptr ? 0 : (v ? pkWin->GetHeight() : pkWin->GetWidth()); };

    PgWinImage* pkPanel = kBuild.Image(BarNodeName("Panel", v).c_str(), kGameWinTexture);
    if (pkPanel != nullptr)
        pkPanel->SetEnabled(false);
    // The three slot-frame nodes: their sizes along the bar give the pitch, their places across it.
    int32_t aiSize[3] = {0, 0, 0};
    int32_t aiAcross[3] = {0, 0, 0};
    std::string akPartNodes[3];
    for (uint32_t p = 0; p < 3; ++p)
    {
        akPartNodes[p] = BarNodeName("QSlot", v, ("_" + std::to_string(p + 1)).c_str());
        int32_t iX = 0, iY = 0, iW = 0, iH = 0;
        if (BarNodeRect(pkScene, akPartNodes[p].c_str(), iX, iY, iW, iH))
        {
            aiSize[p] = v ? iH : iW;
            // Node rectangles are in screen coordinates, so the origin is subtracted to get a
            // place inside the bar. Only the place across the bar is kept; the one along it is
            // computed from the pitch.
            aiAcross[p] = (v ? iX : iY) - (v ? kBuild.GetOriginX() : kBuild.GetOriginY());
        }
    }
    // The distance from one slot to the next. Parts of 4, 28 and 4 would give 36, putting slot 5
    // at 180 past slot 0. A part whose node is missing adds 0.
    m_iPitch = aiSize[0] + aiSize[1] + aiSize[2];

    // Tested before the scenes are looked for, since no key label can be made without this texture
    // and the build fails as a whole.
    if (FindUiTexture(kBarNumberTexture) == nullptr)
        return false;
    // Two roots of the number scene: one gives the images (making an image moves its node's
    // vertices to the node's own corner, the same for every later image of that node), the other
    // the nodes' rectangles (read only). Every bar reads the same file the same way, so a bar built
    // while another lives shares that bar's two roots: the eighteen bars of the game hold one pair
    // rather than eighteen.
    for (const ShortCutWin* pkLive : g_kBarLiveBars)
    {
        // This bar may itself be in the list already, with its pointers still empty, and so is
        // passed over. Both roots are taken from the same bar or not at all.
        if (pkLive != this && pkLive->m_spNumberImages && pkLive->m_spNumberRects)
        {
            m_spNumberImages = pkLive->m_spNumberImages;
            m_spNumberRects = pkLive->m_spNumberRects;
            break;
        }
    }
    if (!m_spNumberImages)
    {
        m_spNumberImages = LoadUiScene(kBarNumberScene);
        m_spNumberRects = LoadUiScene(kBarNumberScene);
    }
    if (!m_spNumberImages || !m_spNumberRects)
        return false;
    int32_t iModX = 0, iModY = 0, iModW = 0, iModH = 0;
    // These two nodes give the common starting place across the bar for all modifier and key
    // labels.
    BarNodeRect(m_spNumberRects.get(), "ShiftPlus", iModX, iModY, iModW, iModH);
    int32_t iKeyX = 0, iKeyY = 0, iKeyW = 0, iKeyH = 0;
    BarNodeRect(m_spNumberRects.get(), "48", iKeyX, iKeyY, iKeyW, iKeyH);

    const int32_t iStart = Along(pkPanel) + SizeAlong(pkPanel);
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        const int32_t iAlong = iStart + static_cast<int32_t>(i) * m_iPitch;
        m_apkPart1[i] = kBuild.Image(akPartNodes[0].c_str(), kGameWinTexture);
        Place(m_apkPart1[i], iAlong, aiAcross[0]);
        m_apkPart2[i] = kBuild.Image(akPartNodes[1].c_str(), kGameWinTexture, m_apkPart1[i]);
        // Parts 2 and 3 are children of part 1, so their places are relative to it: 0 across, and
        // along the bar the sizes of the parts before them.
        Place(m_apkPart2[i], aiSize[0], 0);
        m_apkPart3[i] = kBuild.Image(akPartNodes[2].c_str(), kGameWinTexture, m_apkPart1[i]);
        Place(m_apkPart3[i], aiSize[0] + aiSize[1], 0);
        for (PgWinImage* pkPart : {m_apkPart1[i], m_apkPart2[i], m_apkPart3[i]})
            if (pkPart != nullptr)
                pkPart->SetEnabled(false);
        QuickSlotBut* pkSlot = CreateQuickSlotBut(0, 0, i, this);
        if (pkSlot != nullptr)
        {
            // The button is a child of the bar and not of part 1, so it takes the full position,
            // moved in from the frame by 3 along and 4 across. PlaceHandleAt depends on this 3
            // when it derives the handle's place from a button.
            Place(pkSlot, iAlong + 3, aiAcross[2] + 4);
            pkSlot->SetClickOnRelease(true);
            // Command 4 is only the starting value. The slot begins empty, and RefreshSlots at the
            // end of the build gives it its entry and the command that fits it.
            pkSlot->SetSecondId(4);
            pkSlot->SetEntry(nullptr);
            pkSlot->ShowEntry();
            pkSlot->SetHoverFrames(true);
        }
        m_apkSlots[i] = pkSlot;
        // Slots without a key still get blank images instead of none, because an image that was
        // not made here cannot be replaced later.
        const bool bKeyed = i < kKeyedSlots;
        const char* pcModifier = bKeyed ? "ShiftPlus" : kBarBlankModifier;
        const char* pcKey = bKeyed ? "48" : kBarBlankKey;
        m_apkModifier[i] = BarNumberImage(m_spNumberImages.get(), pcModifier, this, 0, 0);
        Place(m_apkModifier[i], iAlong + 5, iModY + 4);
        // The name is recorded only when the image exists, so an empty name means that there is no
        // image.
        std::snprintf(m_aacModName[i], sizeof(m_aacModName[i]), "%s", m_apkModifier[i] != nullptr ? pcModifier : "");
        m_apkKey[i] = BarNumberImage(m_spNumberImages.get(), pcKey, this, 0, 0);
        Place(m_apkKey[i], iAlong + aiSize[0] + aiSize[1] - 4, iKeyY + 4);
        std::snprintf(m_aacKeyName[i], sizeof(m_aacKeyName[i]), "%s", m_apkKey[i] != nullptr ? pcKey : "");
    }

    // The handle, the turn and sub-bar buttons after the last slot.
    const int32_t iEnd = iStart + static_cast<int32_t>(kSlotCount) * m_iPitch;
    const std::string kHandleNode = BarNodeName(bMain ? "MovePanelBtn" : "MovePanel", v);
    UiNodeImage kHandleImage;
    // A handle that cannot be built does not fail the bar: m_pkHandle stays null,
    // CountVisibleSlots then reports all slots, and RefreshSlots leaves out its hiding pass.
    if (BuildUiNodeImage(pkScene, kHandleNode.c_str(), FindUiTexture(kGameWinTexture), kHandleImage))
    {
        m_pkHandle = CreateWindowOf<ShortCutLengthHandle>([&](ShortCutLengthHandle& kHandle) {
            return kHandle.CreateFromImage(0, 0, kHandleImage.m_spImage.get(), this, 0, nullptr, 0);
        });
        Place(m_pkHandle, iEnd, (v ? kHandleImage.m_iX - kBuild.GetOriginX() : kHandleImage.m_iY - kBuild.GetOriginY()));
    }
    // Places a button relative to the handle. The node's own coordinate along the bar is taken as
    // its distance from the handle and handed back in riOffset, so that RefreshSlots can keep that
    // distance when the handle moves: an offset of 12 and a handle at 300 put the button at 312.
    // The hover node serves for the last two of the three images.
    auto OffsetButton = [&](uintptr_t uiCommand, const char* pcNor, const char* pcOver, int32_t& riOffset) -> PgWinBut* {
        const std::string kNor = BarNodeName(pcNor, v);
        const std::string kOver = BarNodeName(pcOver, v);
        int32_t iX = 0, iY = 0, iW = 0, iH = 0;
        if (!BarNodeRect(pkScene, kNor.c_str(), iX, iY, iW, iH))
            return nullptr;
        PgWinBut* pkBut = kBuild.ButtonFromNodes(uiCommand, {kNor.c_str(), kOver.c_str(), kOver.c_str()});
        const int32_t iOwnAlong = (v ? iY - kBuild.GetOriginY() : iX - kBuild.GetOriginX());
        const int32_t iOwnAcross = (v ? iX - kBuild.GetOriginX() : iY - kBuild.GetOriginY());
        riOffset = iOwnAlong;
        Place(pkBut, iEnd + iOwnAlong, iOwnAcross);
        return pkBut;
    };
    // On a sub-bar this pointer stays null, and RefreshSlots tests for that.
    if (bMain)
        m_pkSubBarBut = OffsetButton(6, "SubPanelBtnNor", "SubPanelBtnOver", m_iSubBarOffset);
    m_pkTurn = OffsetButton(5, "PanelTurnBtnNor", "PanelTurnBtnOver", m_iTurnOffset);
    kBuild.ButtonFromNodes(1, {BarNodeName("PrePanelNor", v).c_str()});
    kBuild.ButtonFromNodes(2, {BarNodeName("NextPanelNor", v).c_str()});

    // Sub-bar k starts on page k + 1.
    const int32_t k = std::max(iSubBar, 0);
    // The main bar's index of -1 was raised to 0 above, and its page is left alone here. The
    // minimum keeps a sub-bar from starting beyond the last page.
    if (!bMain)
        m_iPage = std::min(k + 1, kBarLastPage);
    // Required, since the page text takes its place and size from this image.
    PgWinImage* pkPageNum = kBuild.Image(BarNodeName("PageNum", v).c_str(), kGameWinTexture);
    if (pkPageNum == nullptr)
        return false;
    pkPageNum->SetEnabled(false);
    m_pkPageText = CreateTextControl(pkPageNum->GetX(), pkPageNum->GetY() + 2, static_cast<uint32_t>(pkPageNum->GetWidth()),
                                     static_cast<uint32_t>(pkPageNum->GetHeight()), FindUiFont(2), this, nullptr, 0);
    if (m_pkPageText != nullptr)
    {
        m_pkPageText->SetAlign(1);
        m_pkPageText->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
        m_pkPageText->SetEnabled(false);
    }
    UpdatePageLabel();

    // Bottom left for the horizontal main bar, the sub-bars stacked above it; the vertical bars
    // along the right edge from y = 160, the sub-bars to the left of the main bar.
    const UiWindowManager& kUi = UiWindowManager::Get();
    const uint32_t uiW = kUi.GetScreenWidth();
    const uint32_t uiH = kUi.GetScreenHeight();
    if (!v && bMain)
        PlaceAtFraction(uiW, uiH, 0.0f, 1.0f);
    else if (!v)
    {
        PlaceAtFraction(uiW, uiH, 0.0f, 0.925f);
        // Sub-bar 0 stays at the given height, and sub-bar 2 moves up by two bar heights.
        SetPosition(GetX(), GetY() - k * GetHeight());
    }
    else if (bMain)
    {
        PlaceAtFraction(uiW, uiH, 1.0f, 0.0f);
        SetPosition(GetX(), 160);
    }
    else
    {
        PlaceAtFraction(uiW, uiH, 0.945f, 0.0f);
        // The same stacking sideways: each further sub-bar stands one bar width more to the left.
        SetPosition(GetX() - k * GetWidth(), 160);
    }
    SetMovable(true);
    // Record 0 is the main bar's, and sub-bar 2 uses record 3. The order of these steps counts:
    // RestoreLength reads this record, and RefreshSlots then decides from the handle's position
    // which slots are shown.
    m_uiLayoutRecord = bMain ? 0u : static_cast<uint32_t>(k + 1);
    RestoreLength();
    RefreshSlots();
    return true;
}

ShortCutWin* CreateShortCutWin(PgEventSink* pkOwner, bool bVertical)
{
    return CreateBuiltWindow<ShortCutWin>(
        [&](ShortCutWin& kWin) { return kWin.BuildWindow(pkOwner, bVertical, true, -1); });
}

ShortCutWin* CreateShortCutSubWin(PgEventSink* pkOwner, bool bVertical, int32_t iSubBar)
{
    // Refused here because BuildWindow derives the page, the screen position and the layout record
    // from the index without checking it again.
    if (iSubBar < 0 || iSubBar > 3)
        return nullptr;
    return CreateBuiltWindow<ShortCutWin>(
        [&](ShortCutWin& kWin) { return kWin.BuildWindow(pkOwner, bVertical, false, iSubBar); });
}

// Returns a copy, so a caller may create or destroy bars while walking through it; the pointers in
// the copy still end with their bars.
std::vector<ShortCutWin*> ShortCutWin::GetLiveBars()
{
    return g_kBarLiveBars;
}

void ShortCutWin::OnCreated()
{
    PgWinFrame::OnCreated();
    g_kBarLiveBars.push_back(this);
}

void ShortCutWin::OnDestroy()
{
    // Out of the list before the scenes are let go, so that a bar built later does not turn to
    // this one for them.
    std::erase(g_kBarLiveBars, this);
    UiWindowManager& kUi = UiWindowManager::Get();
    // The drag object is a member of this bar. If the window manager kept pointing at it, that
    // pointer would outlive the bar.
    if (kUi.GetDrag() == &m_kDrag)
        kUi.SetDrag(nullptr);
    // Gives up only this bar's share; other bars that took the same roots keep them alive.
    m_spNumberImages = nullptr;
    m_spNumberRects = nullptr;
    PgWinFrame::OnDestroy();
}

// ---- Page and labels ----------------------------------------------------------------------------

void ShortCutWin::SetPage(int32_t iPage)
{
    // Changes only the number, so the caller still has to refresh slots and labels. A page out of
    // range stops at the nearest end, whereas ChangePage wraps around.
    m_iPage = std::clamp(iPage, 0, kBarLastPage);
}

void ShortCutWin::UpdatePageLabel()
{
    if (m_pkPageText == nullptr)
        return;
    char acText[16];
    std::snprintf(acText, sizeof(acText), "%u", static_cast<uint32_t>(m_iPage + 1));
    m_pkPageText->SetText(acText);
}

void ShortCutWin::PostMessage134()
{
    PostToOwner(kBarMsgRefreshBars, 0, 0);
}

void ShortCutWin::ChangePage(int32_t iStep)
{
    // Stepping back from page 0 leads to the last page, and stepping on from the last page leads
    // to page 0.
    int32_t iPage = m_iPage + iStep;
    if (iPage < 0)
        iPage = kBarLastPage;
    else if (iPage > kBarLastPage)
        iPage = 0;
    m_iPage = iPage;
    // The slots are not refilled here: the owner is told by message 134, while this bar's page
    // number and key labels are changed at once. Both labels read m_iPage, so it has to be set
    // before them.
    PostMessage134();
    UpdatePageLabel();
    UpdateKeyLabels();
}

// Swaps a label by destroying the old image and building a new one. The pointer comes by reference
// so that the bar's member does not go on naming a destroyed window. An absent or hidden image is
// left as it is, its name included, and a null node removes the label.
void ShortCutWin::ReplaceNumberImage(PgWinImage*& rpkImage, char* pcName, const char* pcNode, int32_t iX, int32_t iY)
{
    if (rpkImage == nullptr || !rpkImage->IsVisible())
        return;
    // Out of the bar's node as well: a destroyed child left attached would still be drawn.
    NiRefPtr<PgWin> spOld = RemoveChildWin(rpkImage);
    // The reference in spOld keeps the window alive between its removal from the bar and its
    // destruction.
    UiWindowManager::Get().DestroyWindow(spOld ? spOld.get() : rpkImage);
    rpkImage = pcNode != nullptr ? BarNumberImage(m_spNumberImages.get(), pcNode, this, iX, iY) : nullptr;
    std::snprintf(pcName, 16, "%s", rpkImage != nullptr ? pcNode : "");
}

void ShortCutWin::UpdateKeyLabels()
{
    const KeyMapRecord& kKeys = GetKeyMapRecord();
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        const char* pcKey = kBarBlankKey;
        const char* pcModifier = kBarBlankModifier;
        // Declared outside the inner block because pcKey may point into it until the end of this
        // pass.
        char acKey[16];
        if (i < kKeyedSlots && m_iPage < kBarLastPage)
        {
            // The key map holds kKeyedSlots entries for each page, one page after another: slot 3
            // on page 1 uses the entry kKeyedSlots + 3 past the first.
            const int iEntry = static_cast<int>(kKeyMapFirstEntry + kKeyedSlots * static_cast<uint32_t>(m_iPage) + i);
            const uint8_t ucKey = GetKeyMapKey(kKeys, iEntry);
            // A key of 0 means that none is assigned, so both labels stay blank even if a modifier
            // is stored.
            if (ucKey != 0)
            {
                // The nodes are named by the key code in decimal: code 48 selects the node "48".
                std::snprintf(acKey, sizeof(acKey), "%i", static_cast<int>(ucKey));
                pcKey = acKey;
                pcModifier = BarModifierNode(GetKeyMapModifier(kKeys, iEntry));
            }
        }
        PgWinImage* pkPart1 = m_apkPart1[i];
        int32_t iNodeX = 0, iNodeY = 0, iNodeW = 0, iNodeH = 0;
        // Measured in the second scene, because making images moves the vertices in the first. A
        // key code without a node leads to a null name below, which takes the label away.
        const bool bNode = BarNodeRect(m_spNumberRects.get(), pcKey, iNodeX, iNodeY, iNodeW, iNodeH);
        const int32_t iPartX = pkPart1 != nullptr ? pkPart1->GetX() : 0;
        const int32_t iPartY = pkPart1 != nullptr ? pkPart1->GetY() : 0;
        ReplaceNumberImage(m_apkKey[i], m_aacKeyName[i], bNode ? pcKey : nullptr, iPartX + 24 + iNodeX, iPartY + 4 + iNodeY);
        // Read before the swap, because the old image is destroyed in it and the new one is to
        // stand in the same place.
        const int32_t iModX = m_apkModifier[i] != nullptr ? m_apkModifier[i]->GetX() : 0;
        const int32_t iModY = m_apkModifier[i] != nullptr ? m_apkModifier[i]->GetY() : 0;
        ReplaceNumberImage(m_apkModifier[i], m_aacModName[i], pcModifier, iModX, iModY);
    }
}

// ---- Length -------------------------------------------------------------------------------------

void ShortCutWin::PlaceHandleAt(uint32_t uiCount)
{
    // A count of n puts the handle at slot button n, which leaves slots 0 to n - 1 before it; the
    // largest count, 17, therefore shows slots 0 to 16.
    const uint32_t uiSlot = std::min(uiCount, kBarMaxVisible);
    QuickSlotBut* pkSlot = m_apkSlots[uiSlot];
    if (m_pkHandle == nullptr || pkSlot == nullptr)
        return;
    // On a horizontal bar with slot n's frame at 200, its button is at 203 and the handle goes to
    // 201. RefreshSlots then compares 201 - 3 = 198 with 200 and hides slot n, while slot n - 1
    // stays. These margins and that test must be changed together.
    SetAlong(m_pkHandle, Along(pkSlot) - (m_bVertical ? 3 : 2));
}

void ShortCutWin::RestoreLength()
{
    // Without a record the bar takes the largest length.
    const uint8_t* pucRecord = LayoutRecord();
    // A saved count above 17 names no slot button: it holds at 17.
    PlaceHandleAt(pucRecord != nullptr ? pucRecord[0] : kBarMaxVisible);
}

void ShortCutWin::DragHandleTo(int32_t iAlong)
{
    if (m_pkHandle == nullptr)
        return;
    // The handle is moved first and corrected afterwards, since both limits compare where it now
    // stands. The lower limit is slot 1, so slot 0 cannot be dragged away. If that button is at 60
    // on a horizontal bar, a drag to 40 ends at 58, the very place PlaceHandleAt would choose for
    // a count of 1.
    SetAlong(m_pkHandle, iAlong);
    const int32_t iMargin = m_bVertical ? 3 : 2;
    PgWin* pkFirst = m_apkSlots[1];
    PgWin* pkLast = m_apkSlots[kBarMaxVisible];
    if (pkFirst != nullptr && Along(m_pkHandle) < Along(pkFirst))
        SetAlong(m_pkHandle, Along(pkFirst) - iMargin);
    if (pkLast != nullptr && Along(pkLast) < Along(m_pkHandle))
        SetAlong(m_pkHandle, Along(pkLast) - iMargin);
}

uint32_t ShortCutWin::CountVisibleSlots() const
{
    if (m_pkHandle == nullptr)
        return kSlotCount;
    // The same comparison as in RefreshSlots, so that the count agrees with what is drawn; the
    // first frame beyond the edge ends it.
    const int32_t iEdge = Along(m_pkHandle) - 3;
    for (uint32_t i = 0; i < kSlotCount; ++i)
        if (m_apkPart1[i] != nullptr && iEdge < Along(m_apkPart1[i]))
            return i;
    return kSlotCount;
}

void ShortCutWin::ProcessMouse(bool& rbHovered)
{
    PgWinFrame::ProcessMouse(rbHovered);
    UiWindowManager& kUi = UiWindowManager::Get();
    const bool bLeftDown = kUi.Down(UI_BUTTON_LEFT).IsSet();
    // Waits for the left button to be up so that a drag is not disturbed. A drag clears the flag
    // again below, so after the release this branch runs once more and snaps the handle from
    // wherever it was let go to the place of the saved count.
    if (!g_bBarHandlePlaced && !bLeftDown)
    {
        g_bBarHandlePlaced = true;
        RestoreLength();
        RefreshSlots();
    }
    if (m_pkHandle == nullptr || !m_pkHandle->IsDragged() || !bLeftDown)
        return;
    g_bBarHandlePlaced = false;
    int32_t iBarX = 0;
    int32_t iBarY = 0;
    GetScreenPosition(iBarX, iBarY);
    // The pointer is brought into the bar's own coordinates, and half the handle's size is taken
    // off so that its middle follows the pointer: at 250 with a handle 20 long it goes to 240.
    const int32_t iMouse = m_bVertical ? kUi.GetPointerY() - iBarY : kUi.GetPointerX() - iBarX;
    const int32_t iHalf = (m_bVertical ? m_pkHandle->GetHeight() : m_pkHandle->GetWidth()) / 2;
    if (iMouse - iHalf != Along(m_pkHandle))
        DragHandleTo(iMouse - iHalf);
    // Run in every frame of the drag, so slots appear and vanish while the handle moves and the
    // count to be restored on release is up to date.
    RefreshSlots();
}

// ---- Refresh ------------------------------------------------------------------------------------

void ShortCutWin::RefreshSlots()
{
    // Works in two passes: the first gives each slot its entry and right-click command, the second
    // hides what lies past the handle. They cannot be swapped, because ShowEntry makes a filled
    // slot visible again.
    ShortcutData& rkData = ShortcutData::Get();
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        QuickSlotBut* pkSlot = m_apkSlots[i];
        if (pkSlot == nullptr)
            continue;
        pkSlot->SetLevels(0);
        // Each page owns 18 entries in a row, so page 1 begins at entry 18.
        const uint32_t uiIndex = static_cast<uint32_t>(m_iPage) * kSlotCount + i;
        ShortcutEntry* pkEntry = rkData.GetEntry(uiIndex);
        pkSlot->SetEntry(pkEntry);
        pkSlot->ShowEntry();
        // Read back from the slot, because ShowEntry lets go of a bag-slot entry that has gone
        // stale; the pointer fetched above might then name an entry that no longer exists.
        pkEntry = pkSlot->GetEntry();
        switch (pkEntry != nullptr ? pkEntry->GetKind() : 0)
        {
        case 0:
        case 1:
        case 3:
            pkSlot->SetSecondId(4);
            break;
        case 2:
        {
            ActionViewEntry kRow;
            const ActionViewInfoTable* pkTable = ActionViewInfoTable::GetInstance();
            const uint32_t uiAction = static_cast<ActionShortcut*>(pkEntry)->m_auiValues[0];
            if (pkTable != nullptr && uiAction <= 0xFF &&
                ActionViewEntry::Read(pkTable->GetReaderById(static_cast<uint16_t>(uiAction)), kRow))
            {
                // Groups 0, 1 and 2 become commands 7, 8 and 11, all of which lead to UseAction. A
                // higher group or an unreadable row keeps the command the slot had.
                static constexpr uintptr_t kByType[3] = {7, 8, 11};
                if (kRow.uiGroup < 3)
                    pkSlot->SetSecondId(kByType[kRow.uiGroup]);
            }
            break;
        }
        case 4:
            pkSlot->SetSecondId(9);
            break;
        case 5:
            pkSlot->SetSecondId(10);
            break;
        default:
            break;
        }
    }
    // Hiding slots, saving the layout and placing the buttons all start from the handle, so
    // without one there is nothing more to do.
    if (m_pkHandle == nullptr)
        return;
    // The horizontal and the vertical bar of the same number use the same record. Only a shown bar
    // may write to it, or its hidden counterpart would overwrite the saved page and length.
    uint8_t* pucRecord = m_bShown ? LayoutRecord() : nullptr;
    if (pucRecord != nullptr)
        pucRecord[1] = static_cast<uint8_t>(m_iPage);
    const int32_t iHandle = Along(m_pkHandle);
    bool bCountStored = false;
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        PgWinImage* pkPart1 = m_apkPart1[i];
        QuickSlotBut* pkSlot = m_apkSlots[i];
        const bool bHidden = pkPart1 != nullptr && iHandle - 3 < Along(pkPart1);
        if (pkPart1 != nullptr)
            pkPart1->SetVisible(!bHidden);
        if (m_bVertical)
        {
            if (m_apkModifier[i] != nullptr)
                m_apkModifier[i]->SetVisible(!bHidden);
            if (m_apkKey[i] != nullptr)
                m_apkKey[i]->SetVisible(!bHidden);
        }
        if (pkSlot != nullptr)
        {
            // This is what makes CanDropAlt refuse, so nothing can be dropped on a slot beyond the
            // handle.
            pkSlot->SetUnavailable(bHidden);
            if (bHidden)
            {
                pkSlot->SetVisible(false);
                pkSlot->SetHoverFrames(false);
                pkSlot->SetEnabled(false);
            }
            else
            {
                // An empty slot within the length is enabled without being made visible.
                if (pkSlot->GetEntry() != nullptr)
                {
                    pkSlot->SetVisible(true);
                    pkSlot->SetHoverFrames(true);
                }
                pkSlot->SetEnabled(true);
            }
        }
        // Only the first hidden slot is recorded, and its index is the count of slots before it:
        // if slot 12 is the first one hidden, 12 is saved.
        if (bHidden && !bCountStored)
        {
            bCountStored = true;
            if (pucRecord != nullptr)
                pucRecord[0] = static_cast<uint8_t>(i);
        }
        // Parts 2 and 3 (with the modifier and key images) follow the handle more finely, on
        // hidden slots too: the images are the bar's own children, not part 1's, so a hidden slot
        // would otherwise leave its key labels drawn past the handle.
        if (pkPart1 == nullptr)
            continue;
        const int32_t iSize2 = m_apkPart2[i] != nullptr ? (m_bVertical ? m_apkPart2[i]->GetHeight() : m_apkPart2[i]->GetWidth()) : 0;
        const int32_t iSize3 = m_apkPart3[i] != nullptr ? (m_bVertical ? m_apkPart3[i]->GetHeight() : m_apkPart3[i]->GetWidth()) : 0;
        const int32_t iEdge = m_bVertical ? iHandle : iHandle - 3;
        // With a frame at 100 and parts 2 and 3 of sizes 28 and 4, part 2 appears once the edge
        // reaches 104 and part 3 once it reaches 132. The modifier label goes with part 2 and the
        // key label with part 3.
        const bool bPart2 = !bHidden && iEdge >= Along(pkPart1) + iSize3;
        const bool bPart3 = !bHidden && iEdge >= Along(pkPart1) + iSize2 + iSize3;
        if (m_apkPart2[i] != nullptr)
            m_apkPart2[i]->SetVisible(bPart2);
        if (m_apkModifier[i] != nullptr)
            m_apkModifier[i]->SetVisible(bPart2);
        if (m_apkPart3[i] != nullptr)
            m_apkPart3[i]->SetVisible(bPart3);
        if (m_apkKey[i] != nullptr)
            m_apkKey[i]->SetVisible(bPart3);
    }
    // Both buttons follow the handle at the distance noted when they were built.
    if (m_pkTurn != nullptr)
        SetAlong(m_pkTurn, iHandle + m_iTurnOffset);
    if (m_pkSubBarBut != nullptr)
        SetAlong(m_pkSubBarBut, iHandle + m_iSubBarOffset);
    // Brings tints and other per-frame state up to date at once instead of in the next frame.
    // UpdateWindowTree reaches only the descendants, so the bar's own Update is called separately.
    const float fNow = GetWindowClock().fNow;
    Update(fNow);
    UpdateWindowTree(this, fNow);
}

// ---- Other operations of the state --------------------------------------------------------------

void ShortCutWin::SetVisible(bool bVisible)
{
    // Remembered for RefreshSlots, which saves page and length only while this is set.
    m_bShown = bVisible;
    PgWinFrame::SetVisible(bVisible);
}

// Looks at the entries the slots hold now, so only the page on display is affected, and every slot
// with the same stone starts its wait.
void ShortCutWin::StartStoneCoolTime(uint32_t uiCode)
{
    const ActionViewInfoTable* pkTable = ActionViewInfoTable::GetInstance();
    for (QuickSlotBut* pkSlot : m_apkSlots)
    {
        ShortcutEntry* pkEntry = pkSlot != nullptr ? pkSlot->GetEntry() : nullptr;
        if (pkEntry == nullptr || pkEntry->GetKind() != 2 || pkTable == nullptr)
            continue;
        const auto* pkAction = static_cast<const ActionShortcut*>(pkEntry);
        ActionViewEntry kRow;
        if (pkAction->m_auiValues[0] > 0xFF ||
            !ActionViewEntry::Read(pkTable->GetReaderById(static_cast<uint16_t>(pkAction->m_auiValues[0])), kRow))
            continue;
        // The group has to be tested as well, because the same number in value 2 means an
        // inventory slot in group 2.
        if (kRow.uiGroup == 0 && pkAction->m_auiValues[2] == uiCode)
            pkSlot->StartCoolTime(GetWindowClock().fNow, kStoneCoolSeconds, 0.0f);
    }
}

// Dims and blocks the action slots of the current page, or releases them again. Slots with skills
// or items, and actions whose row cannot be read, are passed over.
void ShortCutWin::SetActionsRestricted(bool bRestricted)
{
    const ActionViewInfoTable* pkTable = ActionViewInfoTable::GetInstance();
    const auto& kListed = GetShortCutServices().kMiniHouseActionListed;
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        QuickSlotBut* pkSlot = m_apkSlots[i];
        ShortcutEntry* pkEntry = ShortcutData::Get().GetEntry(static_cast<uint32_t>(m_iPage) * kSlotCount + i);
        if (pkSlot == nullptr || pkEntry == nullptr || pkEntry->GetKind() != 2 || pkTable == nullptr)
            continue;
        const uint32_t uiAction = static_cast<const ActionShortcut*>(pkEntry)->m_auiValues[0];
        ActionViewEntry kRow;
        if (uiAction > 0xFF || !ActionViewEntry::Read(pkTable->GetReaderById(static_cast<uint16_t>(uiAction)), kRow))
            continue;
        // A listed action is passed over in both directions, neither blocked nor released. If the
        // service is not installed, every action counts as not listed.
        if (kListed && kListed(uiAction))
            continue;
        const float fTint = bRestricted ? kBarRestrictedTint : 1.0f;
        // Restricted gives 0.45 x 255 = 114.75, cut to 114; otherwise the full 255.
        const uint8_t ucTint = static_cast<uint8_t>(fTint * 255.0f);
        pkSlot->SetTint(ucTint, ucTint, ucTint);
        pkSlot->SetEnabled(!bRestricted);
        // RefreshSlots sets this flag and the enabled state anew from the handle's position, so a
        // restriction has to be applied after it.
        pkSlot->SetUnavailable(bRestricted);
    }
}

// Concerns bag-slot entries alone, the one kind for which ShowEntry looks at the flag.
void ShortCutWin::SetSlotItemsFrozen(bool bFrozen)
{
    for (QuickSlotBut* pkSlot : m_apkSlots)
    {
        ShortcutEntry* pkEntry = pkSlot != nullptr ? pkSlot->GetEntry() : nullptr;
        if (pkEntry != nullptr && pkEntry->GetKind() == 5)
            pkSlot->SetFrozen(bFrozen);
    }
}

// ---- Commands -----------------------------------------------------------------------------------

void ShortCutWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    OnCommand(uiA, uiB);
}

// The slot index is used on the array without a check, so the caller must have made sure that it
// is below kSlotCount, as OnCommand does.
void ShortCutWin::UseAction(uint32_t uiSlot)
{
    ShortcutEntry* pkEntry = m_apkSlots[uiSlot] != nullptr ? m_apkSlots[uiSlot]->GetEntry() : nullptr;
    if (pkEntry == nullptr || pkEntry->GetKind() != 2)
        return;
    if (const auto& kUse = GetShortCutServices().kUseAction)
        kUse(m_pkOwner, *static_cast<const ActionShortcut*>(pkEntry));
}

void ShortCutWin::OnCommand(uintptr_t uiCommand, uintptr_t uiArg)
{
    // The argument is limited while it still has its full width: a 64-bit 0x100000002 becomes 18
    // here, where a plain cast would have made it slot 2. The value 18 then fails the range test
    // of each command that needs a slot.
    const uint32_t uiSlot = static_cast<uint32_t>(std::min<uintptr_t>(uiArg, kSlotCount));
    const uint32_t uiIndex = static_cast<uint32_t>(m_iPage) * kSlotCount + uiSlot;
    switch (uiCommand)
    {
    case 1:
        ChangePage(-1);
        return;
    case 2:
        ChangePage(1);
        return;
    case 3:
        if (uiSlot < kSlotCount)
            PickUpSlot(uiSlot);
        return;
    case 4:
        if (uiSlot < kSlotCount)
            PostToOwner(kBarMsgUseSkillSlot, uiIndex, 1);
        return;
    case 5:
        if (m_bMain)
            PostToOwner(m_bVertical ? kBarMsgTurnMainVertical : kBarMsgTurnMain, 0, 0);
        else
            PostToOwner(m_bVertical ? kBarMsgTurnSubVertical : kBarMsgTurnSub, static_cast<uintptr_t>(m_iSubBar), 0);
        // Turning the bar alters no entry, yet the shortcut data is marked as changed along with
        // it.
        ShortcutData::Get().SetChanged(true);
        return;
    case 6:
        ShortcutData::Get().SetChanged(true);
        // The button for this command is built on the main bar only, where the index is -1, so the
        // owner receives that value converted to an unsigned number with all bits set.
        PostToOwner(kBarMsgSubBars, static_cast<uintptr_t>(m_iSubBar), 0);
        return;
    case 7:
    case 8:
    case 11:
        if (uiSlot < kSlotCount)
            UseAction(uiSlot);
        return;
    case 9:
    case 10:
    {
        ShortcutEntry* pkEntry = uiSlot < kSlotCount && m_apkSlots[uiSlot] != nullptr ? m_apkSlots[uiSlot]->GetEntry() : nullptr;
        if (pkEntry == nullptr)
            return;
        // Command and entry kind have to agree before the cast, so command 9 on a bag-slot entry
        // does nothing. An item that is no longer held ends here too, without a call to the
        // service.
        bool bHeld = false;
        if (uiCommand == 9 && pkEntry->GetKind() == 4)
        {
            const uint16_t usItem = static_cast<ItemShortcut*>(pkEntry)->m_usItemId;
            bHeld = usItem != 0xFFFF && Inventory::Get().FindItem(usItem) != nullptr;
        }
        else if (uiCommand == 10 && pkEntry->GetKind() == 5)
        {
            const uint32_t uiBag = static_cast<BagSlotShortcut*>(pkEntry)->m_uiBagSlot;
            const ItemObject* pkItem = uiBag < kBagSlots ? Inventory::Get().GetItem(kInvBag, uiBag) : nullptr;
            bHeld = pkItem != nullptr && pkItem->GetItemId() != 0xFFFF;
        }
        // The service gets the entry index counted across pages, not the slot's place on the bar.
        if (bHeld)
            if (const auto& kUse = GetShortCutServices().kUseItemEntry)
                kUse(m_pkOwner, uiIndex);
        return;
    }
    default:
        return;
    }
}

// Event 26 is the answer to an action command started for an item that needs a server step. The
// value 0 marks the step as pending, 1 ends it and forgets the remembered index, and other values
// change nothing. The base class sees every event first.
void ShortCutWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    if (iKind != 26)
        return;
    if (uiData == 0)
    {
        m_bPending = true;
    }
    else if (uiData == 1)
    {
        m_bPending = false;
        m_iPendingIndex = -1;
    }
}

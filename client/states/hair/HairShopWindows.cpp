/*
 * Builds the three windows of the hair shop from UI scene files and turns their clicks into calls
 * on the owning CHairShopFrameWork, which holds the look and the purchase. The framework's window
 * registry creates each window by class name; its Build lays out the controls and returns false as
 * soon as a required part is missing. Clicks come back to OnEvent5 as command ids. The style
 * window records a chosen topic there and switches to it in its next Update, which refills the
 * list through the grade tab. Its colour tabs work separately from the topic. The purchase lock
 * and the click filter share one replaceable millisecond clock.
 */
#include "client/states/hair/HairShopWindows.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/states/hair/HairShopFrameWork.h"
#include "client/states/select/AppearanceLists.h"
#include "client/ui/text/FontManager.h"
#include "client/states/FrontEndHelpers.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace hair_shop_windows_detail
{
// Index of the UI texture that the style window looks up before loading its scene; without it
// Build fails. kTurnTexture does the same for the turn window.
constexpr uint32_t kStyleTexture = 4;
constexpr uint32_t kTurnTexture = 5;
constexpr uint32_t kLabelFont = 3;
constexpr uint32_t kAlignCentre = 5;
constexpr uint32_t kAlignLeft = 0;
constexpr int32_t kPanelLineSpacing = 6;
constexpr int32_t kTitleDown = 2;
constexpr char kColorSheet[] = "HairColor";

// Null means the operating system's tick count is used.
HairShopClock g_pfnClock = nullptr;
// The style windows' click filter: the time of the click that set it, 0 when clear.
uint32_t g_uiClickFilterMs = 0;

// Both the buy lock and the click filter read the time here, so a replacement clock drives both.
// Callers only compare differences of unsigned values, which stay right across a wrap of the
// counter.
uint32_t NowMs()
{
    return g_pfnClock != nullptr ? g_pfnClock() : os::GetTickCount();
}

// A button from its normal node and its other state nodes, at its place in the frame.
PgWinBut* Button(NiNode* pkScene, const char* pcNormal, std::initializer_list<const char*> kStates, PgWin* pkFrame,
                 const UiNodeImage& kFrame, uintptr_t uiCommand)
{
    UiNodeImage kImage;
    // The normal node gives the button its place as well as its first image, so without it there
    // is no button.
    if (!BuildUiNodeImage(pkScene, pcNormal, nullptr, kImage))
        return nullptr;
    // The result is not checked: a missing extra state node does not stop the button from being
    // made.
    for (const char* pcState : kStates)
        AddUiNodeState(kImage.m_spImage.get(), pkScene, pcState);
    // Node positions are in scene coordinates, while a child is placed relative to its frame. With
    // the frame at (100, 50) and the node at (130, 90), the button goes to (30, 40).
    return CreateButtonControl(kImage.m_iX - kFrame.m_iX, kImage.m_iY - kFrame.m_iY, kImage.m_spImage.get(), pkFrame,
                               uiCommand, pcNormal, 0);
}

// A toggle-look tab: image 0 its normal node, image 1 its selected node.
ListRowBut* Tab(NiNode* pkScene, const char* pcNormal, const char* pcSelected, PgWin* pkFrame, const UiNodeImage& kFrame,
                uintptr_t uiCommand)
{
    UiNodeImage kImage;
    // Unlike Button, the second image is required here, because the selected look of a tab is that
    // image.
    if (!BuildUiNodeImage(pkScene, pcNormal, nullptr, kImage) ||
        !AddUiNodeState(kImage.m_spImage.get(), pkScene, pcSelected))
        return nullptr;
    return CreateListRowBut(kImage.m_iX - kFrame.m_iX, kImage.m_iY - kFrame.m_iY, kImage.m_spImage.get(), pkFrame,
                            uiCommand, 0);
}

// A centred label of the text over a control, as large as it, not taking input.
UiLabel* LabelOver(PgWin* pkControl, uint32_t uiTextKey)
{
    // The label is a child of the control, so it sits at (0, 0) and takes the control's own size.
    UiLabel* pkLabel = CreateUiLabel(0, 0, static_cast<uint32_t>(pkControl->GetWidth()),
                                     static_cast<uint32_t>(pkControl->GetHeight()), kLabelFont, pkControl);
    if (pkLabel != nullptr)
    {
        pkLabel->SetAlign(kAlignCentre);
        // A disabled label leaves the click to the button underneath it.
        pkLabel->SetEnabled(false);
        pkLabel->SetText(GetTextByHash(uiTextKey));
    }
    return pkLabel;
}

// Enabled and visible are switched together so that a hidden control cannot take input. A null
// control is accepted, so callers need not check each array entry.
void Show(PgWin* pkWin, bool bShown)
{
    if (pkWin == nullptr)
        return;
    pkWin->SetEnabled(bShown);
    pkWin->SetVisible(bShown);
}

// The id byte of the HairInfo row at a list position; false when the row is missing.
bool HairIdAt(int32_t iPosition, uint8_t& rucId)
{
    // The id is the first byte of the row. It is copied out only after the reader reports success,
    // so rucId keeps its old value when the table, the position or the row is missing.
    const HairInfoTable* pkTable = HairInfoTable::GetInstance();
    if (pkTable == nullptr || iPosition < 0)
        return false;
    ByteReader kRow = pkTable->GetRowReader(static_cast<uint32_t>(iPosition));
    const uint8_t ucId = kRow.U8();
    if (!kRow.Ok())
        return false;
    rucId = ucId;
    return true;
}

// Adapts a typed factory to the registry, which passes a plain event sink as owner. The checked
// cast gives null for a null owner or for another state, and then no window is created.
template <class T>
T* OwnedBy(PgEventSink* pkOwner, T* (*pfnCreate)(CHairShopFrameWork*))
{
    auto* pkState = dynamic_cast<CHairShopFrameWork*>(pkOwner);
    return pkState != nullptr ? pfnCreate(pkState) : nullptr;
}
} // namespace hair_shop_windows_detail

namespace hsw = hair_shop_windows_detail;

// Passing null goes back to the operating system's tick count. Change the clock only when no lock
// or filter is running, since a time already stored came from the previous clock.
void SetHairShopClock(HairShopClock pfnClock)
{
    hsw::g_pfnClock = pfnClock;
}

// The filter time is a global of this file, not a member, so it outlives a style window. Clearing
// it lets the next click through whatever the earlier window left behind.
void ResetHairShopClickFilter()
{
    hsw::g_uiClickFilterMs = 0;
}

// ---- The colour button ------------------------------------------------------------------------------

HairColorBut::~HairColorBut() = default;

// The base button must exist before its icon area is set up. The button starts without a colour,
// so a click does nothing until SetColor gives it one.
bool HairColorBut::Create(int32_t iX, int32_t iY, PgWin* pkParent)
{
    if (!PgWinItemBut::Create(iX, iY, kIconSize, kIconSize, pkParent, uintptr_t{0}, uintptr_t{0}))
        return false;
    InitIcon(kIconSize, kIconSize);
    m_ucColor = kNoColor;
    return true;
}

// Shows the icon at index ucColor of the colour sheet when the colour table has that row.
// Otherwise the button drops its icon and is hidden and disabled, which is how ChooseColorTab
// empties the slots it does not need.
void HairColorBut::SetColor(uint8_t ucColor)
{
    m_ucColor = ucColor;
    if (HasHairColorRow(ucColor))
    {
        SetIcon(LoadIconTexture(hsw::kColorSheet), ucColor, kIconSize, kIconSize);
        SetVisible(true);
        SetEnabled(true);
    }
    else
    {
        SetIconTexture(nullptr);
        SetVisible(false);
        SetEnabled(false);
    }
}

// Sends the colour byte to the parent as the argument of this button's command. In the style
// window that arrives in OnEvent5 as CMD_COLOR, which passes it on to SetHairColor.
void HairColorBut::OnClick()
{
    if (m_ucColor == kNoColor)
        return;
    if (PgWin* pkParent = GetParentWin())
        PostUiNotify(pkParent, GetCommandId(), m_ucColor);
}

// The text is looked up at the moment of showing, so it follows the colour last set. The base call
// comes last because it shows the text set just before.
void HairColorBut::ShowTooltip()
{
    if (HasHairColorRow(m_ucColor))
        SetTooltipText(HairColorName(m_ucColor).c_str());
    PgWin::ShowTooltip();
}

HairColorBut* CreateHairColorBut(int32_t iX, int32_t iY, PgWin* pkParent, uintptr_t uiCommand)
{
    return CreateWindowOf<HairColorBut>([&](HairColorBut& kBut) {
        if (!kBut.Create(iX, iY, pkParent))
            return false;
        kBut.SetCommandId(uiCommand);
        return true;
    });
}

// ---- The panel -----------------------------------------------------------------------------------------

CHairShopOkCancelWin::~CHairShopOkCancelWin() = default;

// Shifts the panel left on narrow screens: a width of 1024 gives -64, 800 gives -274, and every
// other width, such as 1280, gives 0.
int32_t CHairShopOkCancelWin::PlaceX(uint32_t uiScreenWidth)
{
    if (uiScreenWidth == 1024)
        return -64;
    if (uiScreenWidth == 800)
        return -274;
    return 0;
}

// Creates the frame first, because the text panel and the buttons are its children and are placed
// relative to it. Each missing node or failed control returns false.
bool CHairShopOkCancelWin::Build(CHairShopFrameWork* pkOwner)
{
    m_pkOwner = pkOwner;
    NiRefPtr<NiNode> spScene = LoadUiScene("\\shop\\ShopPanel.nif");
    if (!spScene)
        return false;
    UiNodeImage kFrame;
    if (!BuildUiNodeImage(spScene.get(), "Plane01", nullptr, kFrame) ||
        !CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, "CHairShopOkCancelWin", 0))
        return false;
    UiNodeImage kPanel;
    // This image is built only for its position and size: the first places the visible panel made
    // below, the second sizes the label inside it.
    if (!BuildUiNodeImage(spScene.get(), "TextPanel", nullptr, kPanel))
        return false;
    PgWinImage* pkPanel = CreateImageFromNode(spScene.get(), "TextPanel", nullptr, this);
    if (pkPanel == nullptr)
        return false;
    pkPanel->SetPosition(kPanel.m_iX - kFrame.m_iX, kPanel.m_iY - kFrame.m_iY);
    pkPanel->SetEnabled(false);
    m_pkText = CreateUiLabel(0, 0, kPanel.m_spImage->GetStateWidth(0), kPanel.m_spImage->GetStateHeight(0),
                             hsw::kLabelFont, pkPanel);
    if (m_pkText == nullptr)
        return false;
    m_pkText->SetAlign(hsw::kAlignLeft);
    m_pkText->SetLineSpacing(hsw::kPanelLineSpacing);
    m_pkText->SetEnabled(false);
    m_pkText->SetText(GetTextByHash(kTextExplanation));

    const struct
    {
        const char* pcStem;
        uint32_t uiLabel;
    } akButtons[3] = {{"PrePage", 0xDA473531u}, {"Start", 0x45B392ACu}, {"CreatChar", 0xBBE8DC30u}};
    // The loop index is both the place in m_apkButtons and the button's command id. The order of
    // akButtons must therefore match the CMD_ values, and m_apkButtons[CMD_BUY] relies on it.
    for (uintptr_t b = 0; b < 3; ++b)
    {
        const std::string kStem = akButtons[b].pcStem;
        m_apkButtons[b] = hsw::Button(spScene.get(), (kStem + "Nor").c_str(),
                                      {(kStem + "Click").c_str(), (kStem + "Over").c_str()}, this, kFrame, b);
        if (m_apkButtons[b] == nullptr)
            return false;
        m_apkLabels[b] = hsw::LabelOver(m_apkButtons[b], akButtons[b].uiLabel);
    }
    const UiWindowManager& kUi = UiWindowManager::Get();
    // The height is cast to signed before the subtraction. A screen 768 high and a window 200 high
    // give 768 - 200 + 4 = 572, so the lower edge lies 4 pixels below the screen.
    SetPosition(PlaceX(kUi.GetScreenWidth()), static_cast<int32_t>(kUi.GetScreenHeight()) - GetHeight() + 4);
    SetMovable(false);
    return true;
}

void CHairShopOkCancelWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (m_pkOwner == nullptr)
        return;
    switch (uiA)
    {
    case CMD_BUY:
        // A buy command that arrives while the lock is held is dropped, so one burst of clicks
        // leads to a single ConfirmPurchase.
        if (m_bBuyLocked)
            return;
        // The button is disabled first: the purchase's box may take the input at once.
        m_bBuyLocked = true;
        m_uiBuyLockMs = hsw::NowMs();
        if (m_apkButtons[CMD_BUY] != nullptr)
            m_apkButtons[CMD_BUY]->SetEnabled(false);
        m_pkOwner->ConfirmPurchase();
        break;
    case CMD_LEAVE: m_pkOwner->RequestLeave(); break;
    case CMD_REVERT: m_pkOwner->Revert(); break;
    default: break;
    }
}

// Ends the buy lock by time alone, whatever came of ConfirmPurchase, once more than kBuyLockMs has
// passed. As an example of the wrap, a lock taken at 0xFFFFFFF0 and checked at 0x10 has an age of
// 0x20, or 32 milliseconds.
void CHairShopOkCancelWin::Update(float)
{
    // Unsigned difference: the timer may wrap while the lock is held.
    if (!m_bBuyLocked || hsw::NowMs() - m_uiBuyLockMs <= kBuyLockMs)
        return;
    m_bBuyLocked = false;
    if (m_apkButtons[CMD_BUY] != nullptr)
        m_apkButtons[CMD_BUY]->SetEnabled(true);
}

// ---- The turn buttons ---------------------------------------------------------------------------------------

HairShopViewCtrlWin::~HairShopViewCtrlWin() = default;

// This window has no frame image. The buttons are first placed where the scene has them and the
// frame is then fitted to the two, so both must exist before FitFrameToTurnButtons runs.
bool HairShopViewCtrlWin::Build(CHairShopFrameWork* pkOwner)
{
    m_pkOwner = pkOwner;
    if (FindUiTexture(hsw::kTurnTexture) == nullptr)
        return false;
    NiRefPtr<NiNode> spScene = LoadUiScene("\\CharCreate\\CreatCharTurnButton.nif");
    if (!spScene || !Create(0, 0, nullptr, pkOwner, "HairShopViewCtrlWin", 0))
        return false;
    // Stands in for the frame in Button's position arithmetic, since this scene supplies no frame
    // node.
    const UiNodeImage kOrigin;
    m_pkLeft = hsw::Button(spScene.get(), "TurnL", {"TurnLClick"}, this, kOrigin, CMD_TURN_LEFT);
    m_pkRight = hsw::Button(spScene.get(), "TurnR", {"TurnRClick"}, this, kOrigin, CMD_TURN_RIGHT);
    if (m_pkLeft == nullptr || m_pkRight == nullptr)
        return false;
    FitFrameToTurnButtons(this, m_pkLeft, m_pkRight);
    const UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.33f, 0.44f);
    SetMovable(false);
    return true;
}

// The flag passed on is the direction: true for left, false for right. The framework keeps the
// turning state, so this window stores nothing about it.
void HairShopViewCtrlWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (m_pkOwner == nullptr)
        return;
    if (uiA == CMD_TURN_LEFT)
        m_pkOwner->ToggleTurning(true);
    else if (uiA == CMD_TURN_RIGHT)
        m_pkOwner->ToggleTurning(false);
}

// ---- The style window ----------------------------------------------------------------------------------------

HairShopWin::~HairShopWin() = default;

// Places everything relative to the node Panel01, which also gives the window its frame. Titles,
// topic buttons, tabs, the close button, the icon slots and the list are required; the background
// panels and the slot pictures may be missing.
bool HairShopWin::Build(CHairShopFrameWork* pkOwner)
{
    m_pkOwner = pkOwner;
    if (FindUiTexture(hsw::kStyleTexture) == nullptr)
        return false;
    NiRefPtr<NiNode> spScene = LoadUiScene("\\shop\\HairShopWin.nif");
    if (!spScene)
        return false;
    NiNode* pkScene = spScene.get();
    UiNodeImage kFrame;
    if (!BuildUiNodeImage(pkScene, "Panel01", nullptr, kFrame) ||
        !CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, "HairShopWin", 0))
        return false;
    for (const char* pcPanel : {"Panel01", "Panel03", "Panel02"})
    {
        UiNodeImage kPanel;
        // A missing panel is only skipped, because nothing else in the window is placed by it.
        if (!BuildUiNodeImage(pkScene, pcPanel, nullptr, kPanel))
            continue;
        if (PgWinImage* pkImage = CreateImageFromNode(pkScene, pcPanel, nullptr, this))
        {
            pkImage->SetPosition(kPanel.m_iX - kFrame.m_iX, kPanel.m_iY - kFrame.m_iY);
            // The panels are decoration and must not catch clicks meant for the controls.
            pkImage->SetEnabled(false);
        }
    }
    for (const auto& [pcNode, uiKey] : {std::pair<const char*, uint32_t>{"WinTitle01", 0x304F827Bu},
                                        std::pair<const char*, uint32_t>{"WinTitle02", 0x44553474u}})
    {
        UiNodeImage kTitle;
        if (!BuildUiNodeImage(pkScene, pcNode, nullptr, kTitle))
            return false;
        UiLabel* pkTitle = CreateUiLabel(kTitle.m_iX - kFrame.m_iX, kTitle.m_iY - kFrame.m_iY + hsw::kTitleDown,
                                         kTitle.m_spImage->GetStateWidth(0), kTitle.m_spImage->GetStateHeight(0),
                                         hsw::kLabelFont, this);
        if (pkTitle == nullptr)
            return false;
        pkTitle->SetAlign(hsw::kAlignCentre);
        pkTitle->SetColor(255, 255, 0, 255);
        pkTitle->SetEnabled(false);
        pkTitle->SetText(GetTextByHash(uiKey));
    }

    // All three topic buttons share these state nodes of the fourth tab; only their normal image
    // and their place come from their own node.
    const std::initializer_list<const char*> kTopicStates = {"Shape_Tab04_Click", "Shape_Tab04_Over", "Shape_Tab04_Off"};
    const struct
    {
        const char* pcNormal;
        uint32_t uiLabel;
    } akTopics[kTabCount] = {{"Shape_Tab01_On", 0x473C2122u}, {"Shape_Tab02_On", 0x3A362120u}, {"Shape_Tab03_On", 0xCFD7BBFBu}};
    for (uint32_t t = 0; t < kTabCount; ++t)
    {
        // The ids run on from CMD_TOPIC_HAIR, so the three topic commands must stay consecutive.
        // OnEvent5 subtracts the same base to get the topic back, and the tab commands below
        // follow the same rule.
        m_apkTopics[t] = hsw::Button(pkScene, akTopics[t].pcNormal, kTopicStates, this, kFrame, CMD_TOPIC_HAIR + t);
        if (m_apkTopics[t] == nullptr)
            return false;
        hsw::LabelOver(m_apkTopics[t], akTopics[t].uiLabel);
    }
    // One set of labels serves both the grade tabs and the colour tabs, because both choose their
    // grades through GradeRange.
    const uint32_t auiGradeLabels[kTabCount] = {0x827E8A77u, 0x788B80B6u, 0x958D927Du};
    for (uint32_t t = 0; t < kTabCount; ++t)
    {
        char acOff[32];
        char acOn[32];
        // Node names count from 1 while the arrays count from 0: t = 0 gives "Shape_Tab01_Off" and
        // "Shape_Tab01_On". The On nodes are also the normal images of the topic buttons, and
        // Update never leaves both groups shown.
        std::snprintf(acOff, sizeof(acOff), "Shape_Tab%02u_Off", t + 1);
        std::snprintf(acOn, sizeof(acOn), "Shape_Tab%02u_On", t + 1);
        m_apkGradeTabs[t] = hsw::Tab(pkScene, acOff, acOn, this, kFrame, CMD_GRADE_TAB0 + t);
        std::snprintf(acOff, sizeof(acOff), "Color_Tab%02u_Off", t + 1);
        std::snprintf(acOn, sizeof(acOn), "Color_Tab%02u_On", t + 1);
        m_apkColorTabs[t] = hsw::Tab(pkScene, acOff, acOn, this, kFrame, CMD_COLOR_TAB0 + t);
        if (m_apkGradeTabs[t] == nullptr || m_apkColorTabs[t] == nullptr)
            return false;
        hsw::LabelOver(m_apkGradeTabs[t], auiGradeLabels[t]);
        hsw::LabelOver(m_apkColorTabs[t], auiGradeLabels[t]);
    }
    m_pkClose = hsw::Button(pkScene, "Shape_Tab04_Nor", {"Shape_Tab04_Click", "Shape_Tab04_Over"}, this, kFrame, CMD_CLOSE);
    if (m_pkClose == nullptr)
        return false;
    hsw::LabelOver(m_pkClose, 0xD4D65134u);

    // Slots are numbered from 1, so the node IconSlot01 belongs to m_apkColors[0].
    for (uint32_t n = 1; n <= kColorButtonCount; ++n)
    {
        char acSlot[16];
        std::snprintf(acSlot, sizeof(acSlot), "IconSlot%02u", n);
        UiNodeImage kSlot;
        if (!BuildUiNodeImage(pkScene, acSlot, nullptr, kSlot))
            return false;
        const int32_t iX = kSlot.m_iX - kFrame.m_iX;
        const int32_t iY = kSlot.m_iY - kFrame.m_iY;
        if (PgWinImage* pkImage = CreateImageFromNode(pkScene, acSlot, nullptr, this))
        {
            pkImage->SetPosition(iX, iY);
            pkImage->SetEnabled(false);
        }
        // The button sits one pixel inside the slot picture on the left and at the top. All colour
        // buttons share the command CMD_COLOR and are told apart by the colour byte they send.
        HairColorBut* pkButton = CreateHairColorBut(iX + 1, iY + 1, this, CMD_COLOR);
        if (pkButton == nullptr)
            return false;
        pkButton->SetTooltipWindow(GameTooltips::Get().pkText);
        m_apkColors[n - 1] = pkButton;
    }

    SLWCreateInfo kInfo;
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = pkScene;
    spRow->m_kNodeNames = {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"};
    auto spColumn = kInfo.AddItem();
    spColumn->m_uiKind = 2;
    spColumn->m_spScene = pkScene;
    spColumn->m_kNodeNames = {"Column01"};
    UiNodeImage kArea;
    if (!kInfo.Build(nullptr) || !BuildUiNodeImage(pkScene, "TextBox", nullptr, kArea))
        return false;
    m_pkList = CreateListBox(kArea.m_iX - kFrame.m_iX, kArea.m_iY - kFrame.m_iY, kArea.m_spImage.get(), this, kInfo, 0,
                             false);
    if (m_pkList == nullptr)
        return false;
    // Gives row clicks the id that OnEvent5 handles by reading the selected row.
    m_pkList->m_uiRowCommandId = CMD_STYLE_ROW;

    const UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.8f, 0.4f);
    // The first Update shows the topic buttons.
    m_ucTopic = TOPIC_NONE;
    // The pending value has to differ from TOPIC_NO_CHANGE, or the first Update would return
    // without setting up the controls.
    m_ucPendingTopic = TOPIC_NONE;
    // The colours do not depend on the topic, so they are filled here and afterwards only when a
    // colour tab is clicked.
    ChooseColorTab(0);
    return true;
}

// Every command of the window passes the click filter first. With no time stored, a click stores
// its own time and is handled. Commands less than kClickFilterMs after that time are dropped. The
// first one later than that clears the time and is handled, and the one after it stores a new
// time.
void HairShopWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    const uint32_t uiNow = hsw::NowMs();
    if (hsw::g_uiClickFilterMs != 0)
    {
        if (uiNow - hsw::g_uiClickFilterMs < kClickFilterMs)
            return;
        hsw::g_uiClickFilterMs = 0;
    }
    else
    {
        hsw::g_uiClickFilterMs = uiNow;
    }
    switch (uiA)
    {
    case CMD_TOPIC_HAIR:
    case CMD_TOPIC_FACE:
    case CMD_TOPIC_GENDER:
    {
        // Works only while the topic values follow the order of the topic commands: the second
        // command gives TOPIC_HAIR + 1. The topic is merely recorded, so the buttons are not
        // hidden in the middle of their own click; Update does that.
        const uint8_t ucTopic = static_cast<uint8_t>(TOPIC_HAIR + (uiA - CMD_TOPIC_HAIR));
        if (m_ucPendingTopic != ucTopic)
            m_ucPendingTopic = ucTopic;
        break;
    }
    case CMD_GRADE_TAB0:
    case CMD_GRADE_TAB1:
    case CMD_GRADE_TAB2: ChooseGradeTab(static_cast<uint32_t>(uiA - CMD_GRADE_TAB0)); break;
    case CMD_CLOSE:
        // Closing means going back to the topic buttons, not closing the window. It has an effect
        // only while a topic is open.
        if (m_ucTopic > TOPIC_NONE && m_ucPendingTopic != TOPIC_NONE)
            m_ucPendingTopic = TOPIC_NONE;
        break;
    case CMD_COLOR_TAB0:
    case CMD_COLOR_TAB1:
    case CMD_COLOR_TAB2: ChooseColorTab(static_cast<uint32_t>(uiA - CMD_COLOR_TAB0)); break;
    case CMD_COLOR:
        // The argument is a colour byte of a button of this window; anything wider is no colour.
        if (m_pkOwner != nullptr && uiB < HairColorBut::kNoColor)
            m_pkOwner->SetHairColor(static_cast<uint8_t>(uiB));
        break;
    case CMD_STYLE_ROW:
    {
        if (m_pkList == nullptr || m_pkOwner == nullptr)
            break;
        const int32_t iRow = m_pkList->GetSelectedRow();
        // A negative row means nothing is selected, and a row without data is ignored as well.
        uint32_t uiValue = 0;
        if (iRow < 0 || !m_pkList->GetRowData(static_cast<uint32_t>(iRow), uiValue))
            break;
        // What the row's value means depends on the topic: a hair id, a face position or a gender
        // bit. This is consistent because Update changes m_ucTopic and refills or clears the list
        // in the same call.
        switch (m_ucTopic)
        {
        case TOPIC_HAIR: m_pkOwner->SetHair(static_cast<uint8_t>(uiValue)); break;
        case TOPIC_FACE: m_pkOwner->SetFace(static_cast<uint8_t>(uiValue)); break;
        case TOPIC_GENDER: m_pkOwner->SetGender(uiValue != 0 ? 1 : 0); break;
        default: break;
        }
        break;
    }
    default: break;
    }
}

// Carries out a recorded topic change once; on frames without one it returns at once. If several
// topics were recorded since the last call, only the last counts.
void HairShopWin::Update(float)
{
    if (m_ucPendingTopic == TOPIC_NO_CHANGE)
        return;
    // The topic must be set before the switch, because ChooseGradeTab leads to FillStyleList,
    // which reads m_ucTopic to decide what to list.
    m_ucTopic = m_ucPendingTopic;
    m_ucPendingTopic = TOPIC_NO_CHANGE;
    switch (m_ucTopic)
    {
    case TOPIC_NONE:
        // With no topic open the three topic buttons are the way in, so the grade tabs are hidden
        // and the rows of the last topic removed.
        for (PgWinBut* pkTopic : m_apkTopics)
            hsw::Show(pkTopic, true);
        for (uint32_t t = 0; t < kTabCount; ++t)
            hsw::Show(m_apkGradeTabs[t], false);
        if (m_pkList != nullptr)
            m_pkList->Clear();
        break;
    case TOPIC_HAIR:
    case TOPIC_FACE:
        for (PgWinBut* pkTopic : m_apkTopics)
            hsw::Show(pkTopic, false);
        for (uint32_t t = 0; t < kTabCount; ++t)
            hsw::Show(m_apkGradeTabs[t], true);
        // Each opened topic starts on the first grade tab, even if another was selected in the
        // topic before.
        ChooseGradeTab(0);
        break;
    case TOPIC_GENDER:
        for (PgWinBut* pkTopic : m_apkTopics)
            hsw::Show(pkTopic, false);
        for (uint32_t t = 0; t < kTabCount; ++t)
            hsw::Show(m_apkGradeTabs[t], false);
        // The grade tabs are hidden for gender, but this call is still needed since it fills the
        // list with the two gender rows.
        ChooseGradeTab(0);
        break;
    default: break;
    }
}

// Maps a tab to the grades it offers: tab 0 to 0 and 1, tab 1 to 4, tab 2 to 5. Grades 2 and 3 are
// in no tab. Under the framework's coupon rule a part from these tabs needs coupon index 0, 3 or 4
// in turn.
void HairShopWin::GradeRange(uint32_t uiTab, uint8_t& rucLow, uint8_t& rucHigh)
{
    switch (uiTab)
    {
    case 1: rucLow = rucHigh = 4; break;
    case 2: rucLow = rucHigh = 5; break;
    default:
        rucLow = 0;
        rucHigh = 1;
        break;
    }
}

// Selects one tab, deselects the others and refills the list. An index past the last tab changes
// nothing. The selected flag and the button's image are separate states, so both are set for every
// tab.
void HairShopWin::ChooseGradeTab(uint32_t uiTab)
{
    if (uiTab >= kTabCount)
        return;
    for (uint32_t t = 0; t < kTabCount; ++t)
        if (m_apkGradeTabs[t] != nullptr)
        {
            m_apkGradeTabs[t]->SetSelected(t == uiTab);
            m_apkGradeTabs[t]->SetButtonState(t == uiTab ? ListRowBut::kLookSelected : PgWinBut::LOOK_NORMAL);
        }
    FillStyleList(uiTab);
}

// Rebuilds the list for the current topic and the grades of the tab. It clears first, so with no
// topic open the list ends up empty.
void HairShopWin::FillStyleList(uint32_t uiTab)
{
    if (m_pkList == nullptr)
        return;
    m_pkList->Clear();
    uint8_t ucLow = 0;
    uint8_t ucHigh = 0;
    GradeRange(uiTab, ucLow, ucHigh);
    // The row data carries the value to apply, so a click never has to work it out from the row's
    // position or text.
    auto AddRow = [this](const std::string& kText, uint32_t uiValue) {
        const uint32_t uiRow = m_pkList->AddRow(kText.c_str());
        m_pkList->SetRowData(uiRow, uiValue);
    };
    std::vector<int32_t> kEntries;
    switch (m_ucTopic)
    {
    case TOPIC_HAIR:
    {
        // Class and gender are taken from the look being tried at the moment of filling, not from
        // the starting look. Without an owner the byte counts as 0.
        const uint8_t ucShape0 = m_pkOwner != nullptr ? m_pkOwner->GetShape()[0] : 0;
        BuildHairListInRange(Shape::ClassOf(ucShape0), Shape::GenderOf(ucShape0), ucLow, ucHigh, kEntries);
        // The list holds table positions; a row offers the hair by its id byte.
        for (int32_t iEntry : kEntries)
        {
            uint8_t ucId = 0;
            // Positions without a readable row, or whose id has no hair row, are left out, so the
            // rows need not line up with kEntries.
            if (hsw::HairIdAt(iEntry, ucId) && FindHairInfoRow(ucId) != nullptr)
                AddRow(HairName(ucId), ucId);
        }
        break;
    }
    case TOPIC_FACE:
        BuildFaceListInRange(ucLow, ucHigh, kEntries);
        // Faces differ from hair here: the table position itself is the value handed to SetFace,
        // with no id byte in between.
        for (int32_t iEntry : kEntries)
            if (iEntry >= 0 && HasFaceRow(static_cast<uint32_t>(iEntry)))
                AddRow(FaceName(static_cast<uint32_t>(iEntry)), static_cast<uint32_t>(iEntry));
        break;
    case TOPIC_GENDER:
        // The grades play no part for gender. The values 1 for male and 0 for female are the bits
        // that OnEvent5 passes to SetGender.
        AddRow(GetTextByHash(kTextMaleRow), 1);
        AddRow(GetTextByHash(kTextFemaleRow), 0);
        break;
    default: break;
    }
    m_pkList->SetAllAlign(hsw::kAlignCentre);
    m_pkList->RefreshRows();
}

// Selects the colour tab and deals the colours of its grades out to the buttons in list order. It
// leaves the style list and the topic alone.
void HairShopWin::ChooseColorTab(uint32_t uiTab)
{
    if (uiTab >= kTabCount)
        return;
    for (uint32_t t = 0; t < kTabCount; ++t)
        if (m_apkColorTabs[t] != nullptr)
        {
            m_apkColorTabs[t]->SetSelected(t == uiTab);
            m_apkColorTabs[t]->SetButtonState(t == uiTab ? ListRowBut::kLookSelected : PgWinBut::LOOK_NORMAL);
        }
    uint8_t ucLow = 0;
    uint8_t ucHigh = 0;
    GradeRange(uiTab, ucLow, ucHigh);
    std::vector<int32_t> kColors;
    BuildHairColorListInRange(ucLow, ucHigh, kColors);
    // Every button is set, not just those with a colour, so nothing remains from the previous tab.
    // With three colours listed, buttons 0 to 2 get them and the rest get kNoColor. Colours beyond
    // kColorButtonCount are not shown.
    for (uint32_t i = 0; i < kColorButtonCount; ++i)
    {
        if (m_apkColors[i] == nullptr)
            continue;
        // A colour position that does not fit the byte is no colour the shape can hold.
        const bool bListed = i < kColors.size() && kColors[i] >= 0 && kColors[i] < HairColorBut::kNoColor;
        m_apkColors[i]->SetColor(bListed ? static_cast<uint8_t>(kColors[i]) : HairColorBut::kNoColor);
    }
}

// ---- Factories -----------------------------------------------------------------------------------------------

CHairShopOkCancelWin* CreateHairShopOkCancelWin(CHairShopFrameWork* pkOwner)
{
    // The window is handed to Build inside CreateWindowOf, so a false return from Build is what
    // reports a failed window.
    return CreateWindowOf<CHairShopOkCancelWin>([&](CHairShopOkCancelWin& kWin) { return kWin.Build(pkOwner); });
}

HairShopViewCtrlWin* CreateHairShopViewCtrlWin(CHairShopFrameWork* pkOwner)
{
    return CreateWindowOf<HairShopViewCtrlWin>([&](HairShopViewCtrlWin& kWin) { return kWin.Build(pkOwner); });
}

HairShopWin* CreateHairShopWin(CHairShopFrameWork* pkOwner)
{
    return CreateWindowOf<HairShopWin>([&](HairShopWin& kWin) { return kWin.Build(pkOwner); });
}

// Makes the windows available by class name and must run before the framework asks for them. The
// integer argument is not used. Each name equals the one its Build gives the window, so change
// both together.
void RegisterHairShopWindows()
{
    RegisterGameWindow("CHairShopOkCancelWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return hsw::OwnedBy<CHairShopOkCancelWin>(pkOwner, &CreateHairShopOkCancelWin);
    });
    RegisterGameWindow("HairShopViewCtrlWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return hsw::OwnedBy<HairShopViewCtrlWin>(pkOwner, &CreateHairShopViewCtrlWin);
    });
    RegisterGameWindow("HairShopWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return hsw::OwnedBy<HairShopWin>(pkOwner, &CreateHairShopWin);
    });
}

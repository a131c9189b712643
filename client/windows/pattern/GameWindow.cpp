/*
 * Turns the named nodes of an interface scene into the controls of a window. Begin has to come
 * first: it loads the scene, picks the frame's texture, creates the window and sets the origin
 * that the other builders subtract from a node's screen position. Images note their node's
 * rectangle, and texts placed at the same node later use that note. A missing node mostly gives a
 * null control, so a window decides itself which parts it cannot do without. The free functions at
 * the end add captions, column lists and a special mouse pass.
 */
#include "client/windows/pattern/GameWindow.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/WinStateImage.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiTexturingProperty.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

// False when the scene, the frame node or a texture is missing, or when the window cannot be
// created. The window is created at (0, 0); Place moves it afterwards.
bool GameWindowBuild::Begin(PgWinFrame& kWin, const char* pcFile, const char* pcRootName, PgEventSink* pkOwner,
                            const char* pcFrameNode)
{
    m_pkWin = &kWin;
    m_spScene = LoadUiScene(pcFile);
    if (!m_spScene)
        return false;
    m_pkTexture = nullptr;
    // A named texture node must hold a geometry, or the build fails. A geometry without a base
    // texture is accepted and falls back to the shared window texture below.
    if (m_pcFrameTextureNode != nullptr)
    {
        NiGeometry* pkGeometry = nullptr;
        if (!FindFirstGeometry(m_spScene->FindObjectByName(m_pcFrameTextureNode), pkGeometry))
            return false;
        if (const auto* pkTexturing =
                static_cast<const NiTexturingProperty*>(pkGeometry->GetProperty(NiProperty::TEXTURING)))
            m_pkTexture = pkTexturing->GetBaseTexture();
    }
    if (m_pkTexture == nullptr)
        m_pkTexture = FindUiTexture(kGameWinTexture);
    if (m_pkTexture == nullptr)
        return false;
    UiNodeImage kFrame;
    if (!BuildUiNodeImage(m_spScene.get(), pcFrameNode, m_pkTexture, kFrame))
        return false;
    // Controls are placed relative to the frame: with the frame at (100, 50), a node at (130, 70)
    // becomes a control at (30, 20).
    m_iOriginX = kFrame.m_iX;
    m_iOriginY = kFrame.m_iY;
    return kWin.CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, pcRootName, 0);
}

bool GameWindowBuild::NodeScreenRect(const char* pcNode, int32_t& riX, int32_t& riY, int32_t& riW, int32_t& riH) const
{
    if (pcNode == nullptr || !m_spScene)
        return false;
    // A rectangle noted by ImageWith goes before the scene's answer, so a text lands where the
    // node was when its image was made.
    const auto it = m_kImagedRects.find(pcNode);
    if (it == m_kImagedRects.end())
        return GetNodeScreenRect(m_spScene.get(), pcNode, riX, riY, riW, riH);
    riX = it->second.iX;
    riY = it->second.iY;
    riW = it->second.iW;
    riH = it->second.iH;
    return true;
}

PgWinImage* GameWindowBuild::Image(const char* pcNode, uint32_t uiTexture, PgWin* pkParent)
{
    return ImageWith(pcNode, FindUiTexture(uiTexture), pkParent);
}

PgWinImage* GameWindowBuild::FrameTextureImage(const char* pcNode, PgWin* pkParent)
{
    return ImageWith(pcNode, m_pkTexture, pkParent);
}

PgWinImage* GameWindowBuild::ImageWith(const char* pcNode, NiTexture* pkTexture, PgWin* pkParent)
{
    ScreenRect kRect;
    // Noted before the image is built, and only the first time, so a second image of the same node
    // does not change where texts go. The note stays even if the image then fails.
    if (m_spScene && pcNode != nullptr && m_kImagedRects.find(pcNode) == m_kImagedRects.end() &&
        GetNodeScreenRect(m_spScene.get(), pcNode, kRect.iX, kRect.iY, kRect.iW, kRect.iH))
        m_kImagedRects.emplace(pcNode, kRect);
    UiNodeImage kImage;
    if (!m_spScene || !BuildUiNodeImage(m_spScene.get(), pcNode, pkTexture, kImage))
        return nullptr;
    return CreateImageControl(kImage.m_iX - m_iOriginX, kImage.m_iY - m_iOriginY, kImage.m_spImage.get(),
                              pkParent != nullptr ? pkParent : m_pkWin, nullptr, 0);
}

PgWinImage* GameWindowBuild::Picture(const char* pcNode, uint32_t uiTexture)
{
    NiGeometry* pkGeometry = nullptr;
    if (!m_spScene || !FindFirstGeometry(m_spScene->FindObjectByName(pcNode), pkGeometry))
        return nullptr;
    const auto* pkTexturing = static_cast<const NiTexturingProperty*>(pkGeometry->GetProperty(NiProperty::TEXTURING));
    // The node's own texture wins; uiTexture is looked up only for a node without one. Unlike
    // Image, this notes no rectangle for later texts.
    const bool bOwn = pkTexturing != nullptr && pkTexturing->GetBaseTexture() != nullptr;
    UiNodeImage kImage;
    if (!BuildUiNodeImage(m_spScene.get(), pcNode, bOwn ? nullptr : FindUiTexture(uiTexture), kImage))
        return nullptr;
    return CreateImageControl(kImage.m_iX - m_iOriginX, kImage.m_iY - m_iOriginY, kImage.m_spImage.get(), m_pkWin,
                              nullptr, 0);
}

PgWinBut* GameWindowBuild::Button(uintptr_t uiCommand, const char* pcStem, uint32_t uiTexture, PgWin* pkParent)
{
    const std::string kStem(pcStem);
    UiNodeImage kImage;
    if (!m_spScene || !BuildUiNodeImage(m_spScene.get(), (kStem + "Nor").c_str(), FindUiTexture(uiTexture), kImage))
        return nullptr;
    // The states are added in the order normal, click, over. Only the "Nor" node is required, and
    // it alone sets the button's position; the results for the other two are not checked.
    AddUiNodeState(kImage.m_spImage.get(), m_spScene.get(), (kStem + "Click").c_str());
    AddUiNodeState(kImage.m_spImage.get(), m_spScene.get(), (kStem + "Over").c_str());
    return CreateButtonControl(kImage.m_iX - m_iOriginX, kImage.m_iY - m_iOriginY, kImage.m_spImage.get(),
                               pkParent != nullptr ? pkParent : m_pkWin, uiCommand, nullptr, 0);
}

// For buttons whose nodes do not follow the Nor/Click/Over naming. The caller's order is the state
// order, and the first node must exist because it gives the position.
PgWinBut* GameWindowBuild::ButtonFromNodes(uintptr_t uiCommand, std::initializer_list<const char*> kNodes,
                                           PgWin* pkParent)
{
    UiNodeImage kImage;
    auto it = kNodes.begin();
    if (!m_spScene || it == kNodes.end() ||
        !BuildUiNodeImage(m_spScene.get(), *it, FindUiTexture(kGameWinTexture), kImage))
        return nullptr;
    for (++it; it != kNodes.end(); ++it)
        AddUiNodeState(kImage.m_spImage.get(), m_spScene.get(), *it);
    return CreateButtonControl(kImage.m_iX - m_iOriginX, kImage.m_iY - m_iOriginY, kImage.m_spImage.get(),
                               pkParent != nullptr ? pkParent : m_pkWin, uiCommand, nullptr, 0);
}

PgWinText* GameWindowBuild::TextAtNode(const char* pcNode, const char* pcText, int32_t iAlign, PgWin* pkParent)
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!NodeScreenRect(pcNode, iX, iY, iW, iH))
        return nullptr;
    // A negative size is raised to 0 first, as the cast to unsigned would turn it into a huge one.
    PgWinText* pkText = CreateTextControl(iX - m_iOriginX, iY - m_iOriginY, static_cast<uint32_t>(std::max(iW, 0)),
                                          static_cast<uint32_t>(std::max(iH, 0)), FindUiFont(0),
                                          pkParent != nullptr ? pkParent : m_pkWin, nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(iAlign);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
    return pkText;
}

PgWinText* GameWindowBuild::NoticeAtNode(const char* pcNode)
{
    constexpr int32_t kInset = 8;
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!NodeScreenRect(pcNode, iX, iY, iW, iH))
        return nullptr;
    // The inset is taken from both sides: a 200 x 60 node gives a 184 x 44 text, and one narrower
    // than 16 gives width 0.
    PgWinText* pkText = CreateTextControl(iX + kInset - m_iOriginX, iY + kInset - m_iOriginY,
                                          static_cast<uint32_t>(std::max(iW - 2 * kInset, 0)),
                                          static_cast<uint32_t>(std::max(iH - 2 * kInset, 0)), FindUiFont(0), m_pkWin,
                                          nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(5);
    pkText->SetColorBytes(255, 255, 255, 255);
    if (UiTextElements* pkNode = pkText->GetTextNode())
    {
        pkNode->SetWrap(true);
        pkNode->MarkForLayout();
    }
    pkText->SetEnabled(false);
    return pkText;
}

// Fails only before Begin has loaded a scene, or when a title is asked for and "WinTitle" is
// missing; images made up to then stay on the window. Other absent nodes are passed over.
bool GameWindowBuild::CommonNodes(uint32_t uiTitleKey, bool bNumberMark)
{
    if (m_pkWin == nullptr || !m_spScene)
        return false;
    Image("Theme", kGameWinSkinTexture);
    m_pkIconSlot = Image("IconSlot", kGameWinTexture);
    for (const char* pcPanel : {"Panel01", "Panel02"})
        if (PgWinImage* pkPanel = Image(pcPanel, kGameWinTexture))
        {
            pkPanel->SetEnabled(false);
            // Only "Panel01" is remembered, and a panel that is already set is kept.
            if (m_pkPanel == nullptr && std::string_view(pcPanel) == "Panel01")
                m_pkPanel = pkPanel;
        }
    if (bNumberMark)
        Image("Num01", kGameWinTexture);
    for (const char* pcImage : {"Title01", "Title02"})
        Image(pcImage, kGameWinTexture);
    if (uiTitleKey != 0)
    {
        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iW = 0;
        int32_t iH = 0;
        // Checked apart from TextAtNode, whose null could also mean that the text control was not
        // created, which is no failure here.
        if (!GetNodeScreenRect(m_spScene.get(), "WinTitle", iX, iY, iW, iH))
            return false;
        m_pkTitle = TextAtNode("WinTitle", GetTextByHash(uiTitleKey), 1);
        if (m_pkTitle != nullptr)
            m_pkTitle->SetColorBytes(255, 255, 0, 255);
    }
    UiNodeImage kClose;
    // The close button is cut from the frame's texture, which may be the scene's own, not from the
    // shared window texture.
    if (BuildUiNodeImage(m_spScene.get(), "ClsNor", m_pkTexture, kClose))
    {
        AddUiNodeState(kClose.m_spImage.get(), m_spScene.get(), "ClsClick");
        AddUiNodeState(kClose.m_spImage.get(), m_spScene.get(), "ClsOver");
        m_pkClose = CreateSimpleButtonControl(kClose.m_iX - m_iOriginX, kClose.m_iY - m_iOriginY,
                                              kClose.m_spImage.get(), m_pkWin);
    }
    return true;
}

// Index 3 reads "Tab03Off" and "Tab03On". The off picture is the button that sends the command and
// is required; the on picture may be missing. False also for an index of kMaxTabs or more.
bool GameWindowBuild::AddTab(uint32_t uiTab, uintptr_t uiCommand, uint32_t uiTooltipKey, bool bCurrent)
{
    if (uiTab >= kMaxTabs)
        return false;
    char acOff[16];
    char acOn[16];
    std::snprintf(acOff, sizeof(acOff), "Tab%02uOff", uiTab);
    std::snprintf(acOn, sizeof(acOn), "Tab%02uOn", uiTab);
    UiNodeImage kOff;
    if (!BuildUiNodeImage(m_spScene.get(), acOff, FindUiTexture(kGameWinTabTexture), kOff))
        return false;
    m_apkTabOff[uiTab] = CreateButtonControl(kOff.m_iX - m_iOriginX, kOff.m_iY - m_iOriginY, kOff.m_spImage.get(),
                                             m_pkWin, uiCommand, nullptr, 0);
    if (m_apkTabOff[uiTab] == nullptr)
        return false;
    m_apkTabOff[uiTab]->SetTooltipText(GetText2ByHash(uiTooltipKey));
    m_apkTabOff[uiTab]->SetTooltipWindow(GetSharedUiTooltip());
    m_apkTabOn[uiTab] = Image(acOn, kGameWinTabTexture);
    if (m_apkTabOn[uiTab] != nullptr)
    {
        // The on picture shows for the current tab only; the off button is made for every tab, the
        // current one included.
        m_apkTabOn[uiTab]->SetVisible(bCurrent);
        m_apkTabOn[uiTab]->SetEnabled(bCurrent);
    }
    return true;
}

void GameWindowBuild::Place(float fX, float fY)
{
    if (m_pkWin == nullptr)
        return;
    const UiWindowManager& kUi = UiWindowManager::Get();
    m_pkWin->PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), fX, fY);
}

// The label is a sibling of the control, not its child: it takes over the control's coordinates,
// one pixel lower, so pkParent should be the control's own parent.
PgWinText* CreateLabelOverControl(PgWin* pkControl, PgWin* pkParent, const char* pcText)
{
    if (pkControl == nullptr)
        return nullptr;
    PgWinText* pkLabel = CreateTextControl(pkControl->GetX(), pkControl->GetY() + 1,
                                           static_cast<uint32_t>(pkControl->GetWidth()),
                                           static_cast<uint32_t>(pkControl->GetHeight()), FindUiFont(0), pkParent,
                                           nullptr, 0);
    if (pkLabel == nullptr)
        return nullptr;
    pkLabel->SetAlign(5);
    pkLabel->SetText(pcText);
    pkLabel->SetEnabled(false);
    return pkLabel;
}

PgWinText* CreateButtonCaption(PgWin* pkButton, const char* pcText)
{
    if (pkButton == nullptr)
        return nullptr;
    // As a child of the button the caption starts at (0, 1) in the button's own space and needs no
    // position from it.
    PgWinText* pkText = CreateTextControl(0, 1, static_cast<uint32_t>(pkButton->GetWidth()),
                                          static_cast<uint32_t>(pkButton->GetHeight()), FindUiFont(0), pkButton,
                                          nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(5);
    pkText->SetColorBytes(255, 255, 255, 255);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
    return pkText;
}

// The row template goes in first, then one entry per column in the order given. Null when the
// templates cannot be built or the area node is missing.
SlideListWin* BuildColumnList(GameWindowBuild& kBuild, PgWin* pkParent, const char* pcArea,
                              std::initializer_list<const char*> kRow, std::initializer_list<const char*> kColumns,
                              int32_t iShiftX, int32_t iFitColumn)
{
    SLWCreateInfo kInfo;
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = kBuild.GetScene();
    spRow->m_kNodeNames.assign(kRow.begin(), kRow.end());
    int32_t iColumn = 0;
    for (const char* pcColumn : kColumns)
    {
        auto spColumn = kInfo.AddItem();
        spColumn->m_uiKind = 2;
        spColumn->m_spScene = kBuild.GetScene();
        spColumn->m_kNodeNames = {pcColumn};
        // iFitColumn counts from 0: with two columns, 1 marks the second, and -1 marks none.
        spColumn->m_bFitText = iColumn++ == iFitColumn;
    }
    UiNodeImage kArea;
    if (!kInfo.Build(FindUiTexture(kGameWinTexture)) ||
        !BuildUiNodeImage(kBuild.GetScene(), pcArea, FindUiTexture(kGameWinTexture), kArea))
        return nullptr;
    return CreateListBox(kArea.m_iX - kBuild.GetOriginX() + iShiftX, kArea.m_iY - kBuild.GetOriginY(),
                         kArea.m_spImage.get(), pkParent, kInfo, 0, false);
}

// Runs the frame's mouse handling with both buttons' press events raised, whatever their state was
// before. The events belong to the window manager and are shared, so they must not stay raised
// afterwards.
void ProcessFrameMouseWithRaisedPresses(PgWinFrame& rkFrame, bool& rbHovered)
{
    UiWindowManager& kM = UiWindowManager::Get();
    UiButtonEvent& kLeft = kM.Pressed(UI_BUTTON_LEFT);
    UiButtonEvent& kRight = kM.Pressed(UI_BUTTON_RIGHT);
    kLeft.Raise();
    kRight.Raise();
    // The qualified call skips virtual dispatch, so an override of ProcessMouse can use this
    // function without calling itself again.
    rkFrame.PgWinFrame::ProcessMouse(rbHovered);
    // Both presses are used up even if no control took them, and the handled marks are cleared so
    // that none is left over from this pass.
    kLeft.Consume();
    kRight.Consume();
    kLeft.SetHandled(false);
    kRight.SetHandled(false);
}

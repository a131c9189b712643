/*
 * Builds the three windows of the creation screen from scene files and passes their clicks to the
 * owning framework: a panel with confirm, cancel and reset, a pair of turn buttons, and the info
 * window with the appearance rows and the name box. Build makes the controls from named nodes, and
 * the event methods match a command number or a sender to an action. The info window keeps its
 * positions in the choice lists itself but writes the chosen values into a four-byte record shared
 * with its caller, then has the owner apply them to the figures. The Create functions at the end
 * run Build, which has to succeed before a window is used.
 */
#include "client/states/create/CharCreateWindows.h"
#include "client/characters/portraits/CharPortraits.h"

#include "client/data/text/TextLookup.h"
#include "client/states/create/CharCreateFrameWork.h"
#include "client/states/select/AppearanceLists.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/states/FrontEndHelpers.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <vector>

namespace char_create_windows_detail
{
// The turn window and the info window both look for this texture before they load anything, and
// refuse to build without it.
constexpr uint32_t kTurnTexture = 5;
constexpr uint32_t kLabelFont = 3;
constexpr uint32_t kEditStyle = 0x50000000u;
constexpr int32_t kNameMaxChars = 16;
// Captions stand this far to the left of their row's node: a row at x 100 has its caption at 100 -
// 60 = 40.
constexpr int32_t kCaptionLeft = 60;
constexpr int32_t kRowDown = 4;
constexpr uint32_t kCaptionName = 0x4EA49695u;

// A button from its normal node and its other state nodes (null: none), at its place in the frame.
PgWinBut* Button(NiNode* pkScene, const char* pcNormal, const char* pcClick, const char* pcOver, PgWin* pkFrame,
                 const UiNodeImage& kFrame, uintptr_t uiCommand)
{
    UiNodeImage kImage;
    // Only the normal node is required. Without it no button is made, and the caller gets null to
    // test.
    if (!BuildUiNodeImage(pkScene, pcNormal, nullptr, kImage))
        return nullptr;
    if (pcClick != nullptr)
        AddUiNodeState(kImage.m_spImage.get(), pkScene, pcClick);
    if (pcOver != nullptr)
        AddUiNodeState(kImage.m_spImage.get(), pkScene, pcOver);
    // Node positions are in the coordinates of the scene, while a child is placed relative to its
    // frame. A node at x 130 in a frame at x 100 therefore ends up at 30.
    return CreateButtonControl(kImage.m_iX - kFrame.m_iX, kImage.m_iY - kFrame.m_iY, kImage.m_spImage.get(), pkFrame,
                               uiCommand, pcNormal, 0);
}

// A label of the text over a control, as large as it.
UiLabel* LabelOver(PgWin* pkControl, uint32_t uiAlign, uint32_t uiTextKey)
{
    UiLabel* pkLabel = CreateUiLabel(0, 0, static_cast<uint32_t>(pkControl->GetWidth()),
                                     static_cast<uint32_t>(pkControl->GetHeight()), kLabelFont, pkControl);
    if (pkLabel != nullptr)
    {
        pkLabel->SetAlign(uiAlign);
        // Disabled because the label covers its whole parent, whose clicks it must not take.
        pkLabel->SetEnabled(false);
        pkLabel->SetText(GetTextByHash(uiTextKey));
    }
    return pkLabel;
}

// The next position of a cyclic step through n entries.
int32_t Step(int32_t iPosition, int32_t iCount, bool bForward)
{
    // Wraps at both ends: with 3 entries, forward from 2 gives 0 and back from 0 gives 2. Callers
    // rule out an empty list, for which a step back from 0 would give -1. A position already
    // beyond the end is not caught here, so callers check the result.
    if (bForward)
        return iPosition + 1 == iCount ? 0 : iPosition + 1;
    return iPosition == 0 ? iCount - 1 : iPosition - 1;
}
} // namespace char_create_windows_detail

namespace ccw = char_create_windows_detail;

// ---- The panel ------------------------------------------------------------------------------------

CharCreateOkCancelWin::~CharCreateOkCancelWin() = default;

// Two screen widths have fixed places; any other puts the window flush with the right edge, for
// example 1280 - 300 = 980. The width is made signed before the subtraction, so a window wider
// than the screen gets a negative x and not a huge one.
int32_t CharCreateOkCancelWin::PlaceX(uint32_t uiScreenWidth, int32_t iWindowWidth)
{
    if (uiScreenWidth == 1024)
        return 50;
    if (uiScreenWidth == 800)
        return 10;
    return static_cast<int32_t>(uiScreenWidth) - iWindowWidth;
}

bool CharCreateOkCancelWin::Build(CharCreateFrameWork* pkOwner)
{
    m_pkOwner = pkOwner;
    NiRefPtr<NiNode> spScene = LoadUiScene("\\CharCreate\\CreatPanel.nif");
    if (!spScene)
        return false;
    UiNodeImage kFrame;
    // The frame comes first because its position is the origin for every control placed below.
    if (!BuildUiNodeImage(spScene.get(), "Plane01", nullptr, kFrame) ||
        !CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, "CharCreateOkCancelWin", 0))
        return false;
    UiNodeImage kPanel;
    // The node is read once for its place and size and again to make the picture. If either fails,
    // the label is never created and the test further down ends the build.
    if (BuildUiNodeImage(spScene.get(), "TextPanel", nullptr, kPanel))
    {
        if (PgWinImage* pkPanel = CreateImageFromNode(spScene.get(), "TextPanel", nullptr, this))
        {
            pkPanel->SetPosition(kPanel.m_iX - kFrame.m_iX, kPanel.m_iY - kFrame.m_iY);
            pkPanel->SetEnabled(false);
            m_pkText = CreateUiLabel(0, 0, kPanel.m_spImage->GetStateWidth(0), kPanel.m_spImage->GetStateHeight(0),
                                     ccw::kLabelFont, pkPanel);
        }
    }
    // The label is required because SetPhase writes to it without a test.
    if (m_pkText == nullptr)
        return false;
    m_pkText->SetAlign(0);
    m_pkText->SetLineSpacing(6);
    m_pkText->SetEnabled(false);

    const struct
    {
        const char* pcNormal;
        const char* pcClick;
        const char* pcOver;
        uint32_t uiLabel;
    } akButtons[3] = {{"OkNor", "OkClick", "OkOver", 0x4F5F499Fu},
                      {"CancelNor", "CancelClick", "CancelOver", 0x45B392ACu},
                      {"ResetNor", "ResetClick", "ResetOver", 0xD3122C36u}};
    // The index serves as array position and as command number alike, so the order of the table
    // has to match CMD_OK, CMD_CANCEL and CMD_RESET.
    for (uintptr_t b = 0; b < 3; ++b)
    {
        m_apkButtons[b] =
            ccw::Button(spScene.get(), akButtons[b].pcNormal, akButtons[b].pcClick, akButtons[b].pcOver, this, kFrame, b);
        if (m_apkButtons[b] == nullptr)
            return false;
        m_apkLabels[b] = ccw::LabelOver(m_apkButtons[b], 5, akButtons[b].uiLabel);
    }
    const UiWindowManager& kUi = UiWindowManager::Get();
    // The bottom edge of the window meets that of the screen: a window 200 high on a screen of 768
    // starts at y 568.
    SetPosition(PlaceX(kUi.GetScreenWidth(), GetWidth()), static_cast<int32_t>(kUi.GetScreenHeight()) - GetHeight());
    SetMovable(false);
    // The qualified name calls the base version directly, even if a derived class overrides
    // SetEnabled.
    PgWinFrame::SetEnabled(false);
    // Called last, since it touches the text, the OK label and all three buttons without testing
    // them.
    SetPhase(0);
    return true;
}

void CharCreateOkCancelWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (m_pkOwner == nullptr)
        return;
    // The value is the command number that Build gave the button; others are ignored.
    switch (uiA)
    {
    case CMD_OK: m_pkOwner->Confirm(); break;
    case CMD_CANCEL: m_pkOwner->Cancel(); break;
    case CMD_RESET: m_pkOwner->Reset(); break;
    default: break;
    }
}

// Sets which buttons can be seen. Phase 0 leaves only Cancel, phases 1 and 2 show all three, and
// any other value changes nothing except that Cancel is made visible.
void CharCreateOkCancelWin::SetPhase(int32_t iPhase)
{
    PgWinBut* pkOk = m_apkButtons[CMD_OK];
    UiLabel* pkOkLabel = m_apkLabels[CMD_OK];
    PgWinBut* pkReset = m_apkButtons[CMD_RESET];
    switch (iPhase)
    {
    case 0:
        m_pkText->SetText(GetTextByHash(kTextPhase0));
        pkOkLabel->SetVisible(false);
        pkOk->SetVisible(false);
        pkOk->SetEnabled(false);
        pkReset->SetVisible(false);
        break;
    case 1:
    case 2:
        // Phase 1 describes the chosen class, so the class index has to be set before this call.
        // With an index outside 0 to 3 the former text stays.
        if (iPhase == 2)
            m_pkText->SetText(GetTextByHash(kTextPhase2));
        else if (m_iClassIndex >= 0 && m_iClassIndex < 4)
            m_pkText->SetText(GetTextByHash(kTextClass[m_iClassIndex]));
        pkOkLabel->SetVisible(true);
        pkOk->SetVisible(true);
        pkOk->SetEnabled(true);
        pkReset->SetVisible(true);
        break;
    default: break;
    }
    m_apkButtons[CMD_CANCEL]->SetVisible(true);
}

// ---- The turn buttons ------------------------------------------------------------------------------------

CharCreateViewCtrlWin::~CharCreateViewCtrlWin() = default;

bool CharCreateViewCtrlWin::Build(CharCreateFrameWork* pkOwner)
{
    m_pkOwner = pkOwner;
    if (FindUiTexture(ccw::kTurnTexture) == nullptr)
        return false;
    NiRefPtr<NiNode> spScene = LoadUiScene("\\CharCreate\\CreatCharTurnButton.nif");
    if (!spScene || !Create(0, 0, nullptr, pkOwner, "CharCreateViewCtrlWin", 0))
        return false;
    // This window has no frame image, so a default record takes the place of the frame in the
    // position arithmetic.
    const UiNodeImage kOrigin;
    m_pkLeft = ccw::Button(spScene.get(), "TurnL", "TurnLClick", nullptr, this, kOrigin, 2);
    m_pkRight = ccw::Button(spScene.get(), "TurnR", "TurnRClick", nullptr, this, kOrigin, 3);
    // Both buttons have to exist before the frame is fitted to them. Their command numbers play no
    // part in OnChildMouse, which goes by the sender's address.
    if (m_pkLeft == nullptr || m_pkRight == nullptr)
        return false;
    FitFrameToTurnButtons(this, m_pkLeft, m_pkRight);
    const UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.4f, 0.44f);
    SetMovable(false);
    return true;
}

void CharCreateViewCtrlWin::OnChildMouse(uintptr_t uiCode, PgWin* pkSender)
{
    // Only code 1 gets through. The owner's method is a toggle, so letting further codes of the
    // same click pass would switch the turning again.
    if (uiCode != 1 || m_pkOwner == nullptr)
        return;
    if (pkSender == m_pkLeft)
        m_pkOwner->ToggleTurning(true);
    else if (pkSender == m_pkRight)
        m_pkOwner->ToggleTurning(false);
}

// ---- The info window ---------------------------------------------------------------------------------------

CharCreateWin::~CharCreateWin() = default;

bool CharCreateWin::Build(uint8_t (&aucShape)[4], CharCreateFrameWork* pkOwner)
{
    m_pkOwner = pkOwner;
    // The address of the caller's array is kept, not a copy, so the array has to outlive the
    // window. Every choice made here is at once visible to the caller.
    m_paucShape = &aucShape;
    // These are positions in the choice lists, not the values stored in the record. For the hair,
    // 0 matches the first list entry that CreatePreviews puts there.
    m_iHairPosition = m_iColourPosition = m_iFacePosition = 0;
    if (FindUiTexture(ccw::kTurnTexture) == nullptr)
        return false;
    NiRefPtr<NiNode> spScene = LoadUiScene("\\CharCreate\\CreatCharInfo.nif");
    if (!spScene)
        return false;
    UiNodeImage kFrame;
    if (!BuildUiNodeImage(spScene.get(), "Panel", nullptr, kFrame) ||
        !CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, "CharCreateWin", 0))
        return false;

    const struct
    {
        const char* pcNode;
        uint32_t uiCaption;
        const char* pcArrows;  // null: none
        uintptr_t uiBack;
    } akRows[ROW_COUNT] = {{"Sex", 0x96B28AA0u, nullptr, 0},
                           {"Job", 0x8CA397EBu, nullptr, 0},
                           {"Hair", 0x46A48C95u, "Hair", CMD_PREV_FACE},
                           {"Color", 0x48B19295u, "Color", CMD_PREV_HAIR},
                           {"Face", 0x95AE95A3u, "Face", CMD_PREV_COLOUR}};
    // A caption that cannot be created is simply left out and does not fail the build.
    auto Caption = [this](int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiKey) {
        UiLabel* pkCaption = CreateUiLabel(iX - ccw::kCaptionLeft, iY + ccw::kRowDown, uiW, uiH, ccw::kLabelFont, this);
        if (pkCaption != nullptr)
        {
            pkCaption->SetColor(255, 255, 255, 255);
            pkCaption->SetAlign(0);
            pkCaption->SetEnabled(false);
            pkCaption->SetText(GetTextByHash(uiKey));
        }
        return pkCaption;
    };
    for (int32_t r = 0; r < ROW_COUNT; ++r)
    {
        UiNodeImage kRow;
        if (!BuildUiNodeImage(spScene.get(), akRows[r].pcNode, nullptr, kRow))
            return false;
        const int32_t iX = kRow.m_iX - kFrame.m_iX;
        const int32_t iY = kRow.m_iY - kFrame.m_iY;
        const uint32_t uiW = kRow.m_spImage->GetStateWidth(0);
        const uint32_t uiH = kRow.m_spImage->GetStateHeight(0);
        Caption(iX, iY, uiW, uiH, akRows[r].uiCaption);
        m_apkValues[r] = CreateUiLabel(iX, iY + ccw::kRowDown, uiW, uiH, ccw::kLabelFont, this);
        // Unlike a caption, a value label is required: RefreshTexts writes to all five without a
        // test.
        if (m_apkValues[r] == nullptr)
            return false;
        m_apkValues[r]->SetAlign(1);
        m_apkValues[r]->SetEnabled(false);
        // The first two rows have no arrows; their values come in through SetGender and SetClass.
        if (akRows[r].pcArrows == nullptr)
            continue;
        for (const char* pcSide : {"L", "R"})
        {
            const std::string kBase = std::string(akRows[r].pcArrows) + "Arrow" + pcSide;
            // The right arrow's command is the left one's plus 1, so each pair of command
            // constants has to stay adjacent, back before forward.
            const uintptr_t uiCommand = akRows[r].uiBack + (pcSide[0] == 'R' ? 1 : 0);
            // The names are put together from parts, for example "HairArrowLNor". The temporary
            // strings live until the end of this expression, long enough for the call.
            if (ccw::Button(spScene.get(), (kBase + "Nor").c_str(), (kBase + "Click").c_str(), (kBase + "Over").c_str(),
                            this, kFrame, uiCommand) == nullptr)
                return false;
        }
    }
    m_pkFace = CreateImageFromNode(spScene.get(), "Face_Mask", nullptr, this);
    if (m_pkFace != nullptr)
    {
        // The picture was created at its place in the scene, so the frame's position is subtracted
        // afterwards. It is optional, and SetFaceTexture tests for it.
        m_pkFace->SetPosition(m_pkFace->GetX() - kFrame.m_iX, m_pkFace->GetY() - kFrame.m_iY);
        m_pkFace->SetEnabled(false);
        // The blank portrait until the face view first renders.
        m_pkFace->SetTexture(GetBlankPortraitTexture());
    }
    UiNodeImage kName;
    if (!BuildUiNodeImage(spScene.get(), "Name", nullptr, kName))
        return false;
    const int32_t iNameX = kName.m_iX - kFrame.m_iX;
    const int32_t iNameY = kName.m_iY - kFrame.m_iY;
    const uint32_t uiNameW = kName.m_spImage->GetStateWidth(0);
    const uint32_t uiNameH = kName.m_spImage->GetStateHeight(0);
    // The box is moved in by 2 and made 2 narrower, so a node 120 wide gives 118 and the right
    // edge stays put. The width is unsigned; without the test, a node narrower than 2 would wrap
    // round to a huge value.
    m_pkNameBox = CreateEditBox(iNameX + 2, iNameY + 6, uiNameW > 2 ? uiNameW - 2 : 0, uiNameH, this, ccw::kEditStyle,
                                ccw::kNameMaxChars, 0, false, static_cast<int32_t>(ccw::kLabelFont), false);
    if (m_pkNameBox == nullptr)
        return false;
    m_pkNameBox->SetFocus();
    Caption(iNameX, iNameY, uiNameW, uiNameH, ccw::kCaptionName);
    SetPosition(0, 10);
    SetMovable(false);
    return true;
}

void CharCreateWin::SetVisible(bool bVisible)
{
    // Showing the window also returns the keyboard to the name box. Hiding it leaves the focus
    // alone; ReleaseNameFocus is there for that.
    SetAppCulled(!bVisible);
    if (bVisible && m_pkNameBox != nullptr)
        m_pkNameBox->SetFocus();
}

void CharCreateWin::Update(float)
{
    // The texts are read from the record on every update, so the methods that change the record
    // need not refresh anything themselves.
    RefreshTexts();
}

void CharCreateWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case CMD_PREV_FACE: PrevFace(); break;
    case CMD_NEXT_FACE: NextFace(); break;
    case CMD_PREV_HAIR: PrevHair(); break;
    case CMD_NEXT_HAIR: NextHair(); break;
    case CMD_PREV_COLOUR: PrevHairColor(); break;
    case CMD_NEXT_COLOUR: NextHairColor(); break;
    default: break;
    }
}

void CharCreateWin::RefreshTexts()
{
    if (m_paucShape == nullptr)
        return;
    const uint8_t(&aucShape)[4] = *m_paucShape;
    m_apkValues[ROW_CLASS]->SetText(ClassDisplayName(Shape::ClassOf(aucShape[0])).c_str());
    m_apkValues[ROW_GENDER]->SetText(GetTextByHash(Shape::GenderOf(aucShape[0]) == 0 ? kTextFemale : kTextMale));
    // The face text is first reset to the no-face wording or to nothing, then replaced if a row
    // exists for the current position. Hair and colour go by the record's bytes instead, and keep
    // their former text when no row is found.
    m_apkValues[ROW_FACE]->SetText(aucShape[3] == 0 ? GetTextByHash(kTextNoFace) : "");
    if (HasFaceRow(static_cast<uint32_t>(m_iFacePosition)))
        m_apkValues[ROW_FACE]->SetText(FaceName(static_cast<uint32_t>(m_iFacePosition)).c_str());
    if (FindHairInfoRow(aucShape[1]) != nullptr)
        m_apkValues[ROW_HAIR]->SetText(HairName(aucShape[1]).c_str());
    if (HasHairColorRow(aucShape[2]))
        m_apkValues[ROW_COLOUR]->SetText(HairColorName(aucShape[2]).c_str());
}

void CharCreateWin::StepFace(bool bForward)
{
    if (m_paucShape == nullptr)
        return;
    std::vector<int32_t> kList;
    BuildFaceList(0, kList);
    const int32_t iCount = static_cast<int32_t>(kList.size());
    // With an empty list, or when the new position has no face row, the position returns to 0 and
    // the record's byte stays as it was. The owner is called in each of these cases too.
    if (iCount == 0)
        m_iFacePosition = 0;
    else
    {
        m_iFacePosition = ccw::Step(m_iFacePosition, iCount, bForward);
        // The position itself names the face row.
        if (m_iFacePosition >= 0 && HasFaceRow(static_cast<uint32_t>(m_iFacePosition)))
            (*m_paucShape)[3] = static_cast<uint8_t>(m_iFacePosition);
        else
            m_iFacePosition = 0;
    }
    if (m_pkOwner != nullptr)
        m_pkOwner->ApplyFace();
}

void CharCreateWin::StepHair(bool bForward)
{
    if (m_paucShape == nullptr)
        return;
    std::vector<int32_t> kList;
    // The list depends on class and gender, so it is built anew for each step and not kept.
    BuildHairList(Shape::ClassOf((*m_paucShape)[0]), Shape::GenderOf((*m_paucShape)[0]), 0, kList);
    if (kList.empty())
    {
        m_iHairPosition = 0;
        (*m_paucShape)[1] = 0;
    }
    else
    {
        // With the list 3, 7, 9, a step forward from position 2 leads to 0 and stores 3. The range
        // test that follows catches a position carried over from a longer list.
        m_iHairPosition = ccw::Step(m_iHairPosition, static_cast<int32_t>(kList.size()), bForward);
        if (m_iHairPosition < 0 || m_iHairPosition >= static_cast<int32_t>(kList.size()))
            m_iHairPosition = 0;
        (*m_paucShape)[1] = static_cast<uint8_t>(kList[static_cast<size_t>(m_iHairPosition)]);
    }
    if (m_pkOwner != nullptr)
        m_pkOwner->ApplyHairAndColor();
}

void CharCreateWin::StepColour(bool bForward)
{
    if (m_paucShape == nullptr)
        return;
    std::vector<int32_t> kList;
    BuildHairColorList(0, kList);
    if (kList.empty())
    {
        m_iColourPosition = 0;
        (*m_paucShape)[2] = 0;
    }
    else
    {
        // Works like the hair step, but this list does not depend on class or gender, and the
        // owner only has to recolour the hair.
        m_iColourPosition = ccw::Step(m_iColourPosition, static_cast<int32_t>(kList.size()), bForward);
        if (m_iColourPosition < 0 || m_iColourPosition >= static_cast<int32_t>(kList.size()))
            m_iColourPosition = 0;
        (*m_paucShape)[2] = static_cast<uint8_t>(kList[static_cast<size_t>(m_iColourPosition)]);
    }
    if (m_pkOwner != nullptr)
        m_pkOwner->ApplyHairColor();
}

// Keeps the position, not the hair: position 1 in a new list 12, 15 stores 15, whatever was worn
// before. A position beyond the new list falls back to the first entry, and an empty list stores
// 0. The record is used without a test, so callers check it first.
void CharCreateWin::ChooseHairAgain()
{
    std::vector<int32_t> kList;
    BuildHairList(Shape::ClassOf((*m_paucShape)[0]), Shape::GenderOf((*m_paucShape)[0]), 0, kList);
    if (m_iHairPosition >= 0 && m_iHairPosition < static_cast<int32_t>(kList.size()))
        (*m_paucShape)[1] = static_cast<uint8_t>(kList[static_cast<size_t>(m_iHairPosition)]);
    else
    {
        m_iHairPosition = 0;
        (*m_paucShape)[1] = kList.empty() ? 0 : static_cast<uint8_t>(kList[0]);
    }
}

void CharCreateWin::SetClass(int32_t iClassIndex)
{
    if (m_paucShape == nullptr || iClassIndex < 0 || iClassIndex >= 4)
        return;
    (*m_paucShape)[0] = Shape::WithClass((*m_paucShape)[0], CharCreateFrameWork::ClassIdOf(iClassIndex));
    // The class has to be in the record already, because the hair list is chosen by it. The owner
    // is called only afterwards, so the previews are rebuilt once, with a hair that belongs to the
    // new class.
    ChooseHairAgain();
    if (m_pkOwner != nullptr)
        m_pkOwner->ApplyShape();
}

void CharCreateWin::SetGender(uint8_t ucBit)
{
    if (m_paucShape == nullptr)
        return;
    (*m_paucShape)[0] = Shape::WithGender((*m_paucShape)[0], ucBit);
    // The same order as for the class: gender first, then a hair from its list, then one rebuild.
    ChooseHairAgain();
    if (m_pkOwner != nullptr)
        m_pkOwner->ApplyShape();
}

const char* CharCreateWin::GetNameText() const
{
    // Null means that there is no name box, which differs from a box whose text is empty.
    return m_pkNameBox != nullptr ? m_pkNameBox->GetText() : nullptr;
}

void CharCreateWin::FocusNameBox()
{
    if (m_pkNameBox != nullptr)
        m_pkNameBox->SetFocus();
}

void CharCreateWin::ReleaseNameFocus()
{
    if (m_pkNameBox != nullptr)
        m_pkNameBox->KillFocus(true);
}

void CharCreateWin::ClearName()
{
    if (m_pkNameBox != nullptr)
        m_pkNameBox->ClearAll();
}

void CharCreateWin::SetFaceTexture(NiTexture* pkTexture)
{
    if (m_pkFace != nullptr)
        m_pkFace->SetTexture(pkTexture);
}

CharCreateOkCancelWin* CreateCharCreateOkCancelWin(CharCreateFrameWork* pkOwner)
{
    // Build runs on the window that the helper hands in, and its result tells the helper whether
    // the window can be used.
    return CreateWindowOf<CharCreateOkCancelWin>([&](CharCreateOkCancelWin& kWin) { return kWin.Build(pkOwner); });
}

CharCreateViewCtrlWin* CreateCharCreateViewCtrlWin(CharCreateFrameWork* pkOwner)
{
    return CreateWindowOf<CharCreateViewCtrlWin>([&](CharCreateViewCtrlWin& kWin) { return kWin.Build(pkOwner); });
}

CharCreateWin* CreateCharCreateWin(uint8_t (&aucShape)[4], CharCreateFrameWork* pkOwner)
{
    return CreateWindowOf<CharCreateWin>([&](CharCreateWin& kWin) { return kWin.Build(aucShape, pkOwner); });
}

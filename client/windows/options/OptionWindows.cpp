/*
 * Builds the option frame and its three pages from scene files and ties their controls to the live
 * option records. A page needs its controls loaded and its host set before it is shown; showing
 * fills the controls from the record, and the graphic and game pages also copy the record then.
 * Control events come to OnEvent5, which on those two pages edits the live record at once, so
 * accepting just ends the edit and cancelling writes the copy back. The sound page works the other
 * way: moving a slider changes the playing volume, and the stored record follows on Accept. The
 * frame holds no page pointers: it passes its commands, with its current page number where needed,
 * to the OptionWindowsOwner found through the event sink.
 */
#include "client/windows/options/OptionWindows.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/app/application/PgApplication.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundSettings.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/scene/culling/NiCamera.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// The frame.
constexpr uint32_t kOwOptionTitleKey = 0xE2F70740;
constexpr uint32_t kOwDefaultsLabelKey = 0x47A08085;
constexpr uint32_t kOwAcceptLabelKey = 0x9FF9F4E6;
constexpr uint32_t kOwCancelLabelKey = 0x9BE7FBE5;
constexpr uint32_t kOwNoteKey = 0xE4332521;  // second text table
struct OwPageTitles
{
    uint32_t uiFirst;
    uint32_t uiSecond;  // 0: the empty text
};
// Indexed by page number, so the rows stand in the order game (0), graphic (1), sound (2). SetPage
// checks the range before it reads here.
constexpr OwPageTitles kOwPageTitles[] = {{0xD9EFF842, 0xF5F7FCE9}, {0xDD594F31, 0x2E3A4C30}, {0x9EF6F6EB, 0}};
constexpr int32_t kOwAlignLeft = 4;
constexpr int32_t kOwAlignCentre = 5;
// Pages sit 15 pixels left of the scene coordinates they were laid out in.
constexpr int32_t kOwPageShiftX = -15;

// Graphic page.
constexpr float kOwGroundDistances[] = {1500.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f};
// Indexed by the shadow slider's step: step 2 gives mode 8. SetControls spells out the reverse
// mapping by hand, so a change here has to be made there too.
constexpr int32_t kOwShadowModes[] = {0, 1, 8};
constexpr uint32_t kOwMultiSampleOnKey = 0x819379D4;
constexpr uint32_t kOwMultiSampleOffKey = 0x8193BFCC;
// Command numbers belong to the window that receives them: 11 is the outline check here, the
// graphic page button in the frame and the second check on the game page. On this page 10 is taken
// by the sliders.
constexpr uintptr_t kOwGfxCmdOutline = 11;
constexpr uintptr_t kOwGfxCmdResolution = 12;
constexpr uintptr_t kOwGfxCmdFullScreen = 13;
constexpr uintptr_t kOwGfxCmdMultiSample = 14;
constexpr uintptr_t kOwGfxCmdGlow = 15;
constexpr uintptr_t kOwGfxCmdCameraShake = 17;
constexpr uintptr_t kOwGfxCmdAura = 18;

// Game page: command, label node, label key, check nodes; the byte is SystemOptionByte's.
struct OwSystemRow
{
    uintptr_t uiCommand;
    const char* pcLabel;
    uint32_t uiKey;
    const char* pcNormal;
    const char* pcChecked;
};
// The commands must run without gaps from the first row's, because SystemOptionByte and OnEvent5
// subtract that command to get an index. The rows must also keep the order of the byte list in
// SystemOptionByte: command 19 is row 9 in both. A new switch needs a row, a byte and a larger
// kCheckCount.
constexpr OwSystemRow kOwSystemRows[OptionSystemWin::kCheckCount] = {
    {10, "MyChrName", 0x2A428FA5, "MyNmChNor", "MyNmChClick"},
    {11, "OtChrName", 0xA18283D6, "OtNmChNor", "OtNmChClick"},
    {12, "NpcName", 0xE0FB4C37, "NPCNmChNor", "NPCNmChClick"},
    {13, "MonName", 0xDFFA4C36, "MonNmChNor", "MonNmChClick"},
    {14, "ItName", 0x6B8AE5EF, "ItNmChNor", "ItNmChClick"},
    {15, "HpName", 0x393C4A58, "HPNmChNor", "HPNmChClick"},
    {16, "SpName", 0x39474A58, "SPNmChNor", "SPNmChClick"},
    {17, "InterfaceName", 0xE33F303C, "InterfaceNmChNor", "InterfaceNmChClick"},
    {18, "SpeechName", 0x2844739D, "SpeechNmChNor", "SpeechNmChClick"},
    {19, "InterfacePosName", 0x333F838B, "InterfacePosChNor", "InterfacePosChClick"},
    {20, "ChattingHideName", 0x83C9EEDD, "ChattingHideChNor", "ChattingHideChClick"},
    {21, "WisRej", 0x838194A3, "WisRejChNor", "WisRejChClick"},
    {22, "TrdRej", 0x29468694, "TrdRejChNor", "TrdRejChClick"},
    {23, "ParRej", 0xF1D9CB42, "ParRejChNor", "ParRejChClick"},
    {24, "AgRej", 0xE9D0DF24, "AgRejChNor", "AgRejChClick"},
    {25, "SystemMsgRej", 0x9CA5E9DB, "SystemMsgChNor", "SystemMsgChClick"},
    {26, "OKMsgBoxRej", 0x91A8DFDA, "OKMsgBoxChNor", "OKMsgBoxChClick"},
    {27, "ChatInputRej", 0xA48492D0, "ChatInputChNor", "ChatInputChClick"},
};
// The one game page command that does more than flip its byte; it must stay equal to the
// InterfacePosName row's command.
constexpr uintptr_t kOwSysCmdInterfacePos = 19;

// Sound page: the slider stems and their labels.
struct OwSoundRow
{
    const char* pcStem;
    uint32_t uiKey;
};
// The row number is at once the slider index, the index posted with its events and the volume
// group of SetVolume, so the order master, music, effect, environment is fixed.
constexpr OwSoundRow kOwSoundRows[4] = {
    {"ToSdOpt", 0x2A7B899C}, {"BaGdOpt", 0xDE2B3549}, {"EfSdOpt", 0x31717A8F}, {"EnEfOpt", 0x9380AED3}};
// Positions 0 to 50; at 0.02 a step the top position is volume 1.0.
constexpr uint32_t kOwVolumeSteps = 51;

// Key 0 means no text and must not reach the lookup.
const char* OwTextOrEmpty(uint32_t uiKey) { return uiKey != 0 ? GetTextByHash(uiKey) : ""; }

// A text control on the node's rectangle one pixel lower, font 0, taking no input.
PgWinText* OwLabelAt(GameWindowBuild& kBuild, const char* pcNode, const char* pcText, int32_t iAlign, PgWin* pkParent = nullptr)
{
    // The result may be null, for which the shift is skipped; callers that keep the pointer test
    // it before use.
    PgWinText* pkText = kBuild.TextAtNode(pcNode, pcText, iAlign, pkParent);
    if (pkText != nullptr)
        pkText->SetPosition(pkText->GetX(), pkText->GetY() + 1);
    return pkText;
}

// A text control of font 0 over the whole button one pixel lower, taking no input.
PgWinText* OwLabelOnButton(PgWin* pkButton, const char* pcText)
{
    // Callers may pass a button straight from the builder, so a button that could not be made
    // simply yields no label.
    if (pkButton == nullptr)
        return nullptr;
    // The text takes the button's full size, so that centring it centres it on the button.
    PgWinText* pkText = CreateTextControl(0, 1, static_cast<uint32_t>(pkButton->GetWidth()),
                                          static_cast<uint32_t>(pkButton->GetHeight()), FindUiFont(0), pkButton, nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(kOwAlignCentre);
    pkText->SetText(pcText);
    // The label covers the button, so it must not take the clicks meant for the button underneath.
    pkText->SetEnabled(false);
    return pkText;
}

// A button of the stem with its label on it.
PgWinBut* OwLabelledButton(GameWindowBuild& kBuild, uintptr_t uiCommand, const char* pcStem, uint32_t uiLabelKey)
{
    PgWinBut* pkButton = kBuild.Button(uiCommand, pcStem);
    // With label key 0 the button is still made and returned, just without a text on it.
    if (pkButton != nullptr && uiLabelKey != 0)
        OwLabelOnButton(pkButton, GetTextByHash(uiLabelKey));
    return pkButton;
}

// A check button: look 0 its normal node, look 1 (shown while checked) its checked node.
ListRowBut* OwCheckAt(GameWindowBuild& kBuild, uintptr_t uiCommand, const char* pcNormal, const char* pcChecked)
{
    UiNodeImage kImage;
    if (kBuild.GetScene() == nullptr ||
        !BuildUiNodeImage(kBuild.GetScene(), pcNormal, FindUiTexture(kGameWinTexture), kImage))
        return nullptr;
    // Added after the normal node's picture, which makes it the second look, the one SetChecked
    // switches to.
    AddUiNodeState(kImage.m_spImage.get(), kBuild.GetScene(), pcChecked);
    // Node positions are in scene coordinates while the control's are relative to the window,
    // hence the subtraction: a node at x 300 in a window whose origin is 100 lands at 200. The
    // command is passed for both id arguments.
    return CreateListRowBut(kImage.m_iX - kBuild.GetOriginX(), kImage.m_iY - kBuild.GetOriginY(),
                            kImage.m_spImage.get(), kBuild.GetWindow(), uiCommand, uiCommand);
}

// A slider from the stem's track, low and high nodes and the thumb "MovingPoint", posting
// {10, index}; its thumb at the initial step.
SlideBarWin* OwSliderAt(GameWindowBuild& kBuild, const char* pcStem, int32_t iIndex, uint32_t uiSteps, int32_t iInitial)
{
    UiNodeImage kThumb;
    if (kBuild.GetScene() == nullptr ||
        !BuildUiNodeImage(kBuild.GetScene(), "MovingPoint", FindUiTexture(kGameWinTexture), kThumb))
        return nullptr;
    const std::string kStem(pcStem);
    // The three node names come from the stem: "ToSdOpt" gives "ToSdOptBar", "ToSdOptBarLow" and
    // "ToSdOptBarHigh". The index is what the bar reports in its events, so it has to match the
    // bar's place in the page's slider array.
    SlideBarWin* pkBar = CreateSlideBar(kBuild.GetScene(), (kStem + "Bar").c_str(), (kStem + "BarLow").c_str(),
                                        (kStem + "BarHigh").c_str(), kThumb.m_spImage.get(), iIndex, kBuild.GetWindow());
    if (pkBar == nullptr)
        return nullptr;
    // The same move from scene to window coordinates as in OwCheckAt, made here once for the bar
    // as a whole.
    pkBar->SetPosition(-kBuild.GetOriginX(), -kBuild.GetOriginY());
    pkBar->m_uiCommandId = kOptionCmdSlider;
    // The range is a number of positions, so 5 means steps 0 to 4.
    pkBar->SetRange(uiSteps);
    pkBar->SetPos(iInitial);
    return pkBar;
}

// Loads the page's scene with its panel as the page's picture, placed in the frame's coordinates.
bool OwBeginPage(GameWindowBuild& kBuild, PgWinFrame& kPage, const char* pcFile, const char* pcPanel,
               const char* pcName, PgEventSink* pkOwner)
{
    // The origin read below comes from the loaded scene, so a failed load has to return first.
    if (!kBuild.Begin(kPage, pcFile, pcName, pkOwner, pcPanel))
        return false;
    kPage.SetPosition(kOwPageShiftX + kBuild.GetOriginX(), kBuild.GetOriginY());
    return true;
}

// Pages call this without testing their sliders; a slider that could not be built is passed over.
bool OwSetSliderStep(SlideBarWin* pkBar, int32_t iStep)
{
    if (pkBar == nullptr)
        return false;
    pkBar->SetPos(iStep);
    return true;
}

// Raises a request flag and returns; the display mode itself is not switched here, so several
// requests in one event collapse into one.
void OwRequestDisplayChange() { GetAppGlobals().bDisplayModeRequest = true; }

// The aura byte of the options put into force: the attached-effect display option follows it and
// every live aura is shown or hidden to match.
void OwApplyAuraEffects(uint8_t ucOn)
{
    GetGameOptions().ucAuraEffects = ucOn;
    EffectManager::Get().SetFlaggedEffectsVisible(ucOn != 0);
}
}  // namespace

// ---- The frame -------------------------------------------------------------------------------------

bool OptionBaseWin::LoadFromScene(PgEventSink* pkOwner)
{
    // Owner() searches from this sink, so it has to be kept before any command can arrive.
    m_pkOwner = pkOwner;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\Option_common.nif", "OptionBaseWin", pkOwner) || !kBuild.CommonNodes(kOwOptionTitleKey))
        return false;
    OwLabelledButton(kBuild, kOptionCmdDefaults, "Ok", kOwDefaultsLabelKey);
    OwLabelledButton(kBuild, kOptionCmdAccept, "Creat", kOwAcceptLabelKey);
    OwLabelledButton(kBuild, kOptionCmdCancel, "Quit", kOwCancelLabelKey);
    // The graphic page's titles serve as a first text; SetPage replaces them when a page is shown.
    m_apkSubTitle[0] = kBuild.TextAtNode("SubTitle01", GetTextByHash(kOwPageTitles[1].uiFirst), kOwAlignCentre);
    m_apkSubTitle[1] = kBuild.TextAtNode("SubTitle02", GetTextByHash(kOwPageTitles[1].uiSecond), kOwAlignCentre);
    kBuild.TextAtNode("Text01", GetText2ByHash(kOwNoteKey), kOwAlignCentre);
    // The close button cancels like the cancel button (the plain close would keep the edits).
    if (PgWin* pkPlainClose = kBuild.GetCloseButton())
    {
        // Hidden and disabled both, so that it neither draws over nor takes clicks from the
        // replacement made below on the "Cls" node.
        pkPlainClose->SetVisible(false);
        pkPlainClose->SetEnabled(false);
    }
    kBuild.Button(kOptionCmdCancel, "Cls");
    const UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.0f, 0.5f);
    return true;
}

// Looked up anew at each call and possibly null, so callers test the result.
OptionWindowsOwner* OptionBaseWin::Owner() const { return FindOwnerInterface<OptionWindowsOwner>(m_pkOwner); }

void OptionBaseWin::SetPage(int32_t iPage)
{
    // Stored before the range check on purpose of order: the defaults and accept commands send
    // this number to the owner, while the check below protects the title table. With
    // kOptionPageNone the number changes and the old titles stay.
    m_iPage = iPage;
    if (iPage < kOptionPageGame || iPage > kOptionPageSound)
        return;
    // Both texts are set for each valid page, so nothing is left over from the page before: the
    // sound page has second key 0, which clears the second sub-title.
    for (int i = 0; i < 2; ++i)
        if (m_apkSubTitle[i] != nullptr)
            m_apkSubTitle[i]->SetText(OwTextOrEmpty(i == 0 ? kOwPageTitles[iPage].uiFirst : kOwPageTitles[iPage].uiSecond));
}

// The frame decides nothing itself. Page switches name the page wanted, defaults and accept name
// the page now shown, and cancel names none because it concerns the whole window.
void OptionBaseWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    OptionWindowsOwner* pkOwner = Owner();
    if (pkOwner == nullptr)
        return;
    switch (uiA)
    {
    case kOptionCmdGamePage:
        pkOwner->ShowOptionPage(kOptionPageGame);
        break;
    case kOptionCmdGraphicPage:
        pkOwner->ShowOptionPage(kOptionPageGraphic);
        break;
    case kOptionCmdSoundPage:
        pkOwner->ShowOptionPage(kOptionPageSound);
        break;
    case kOptionCmdDefaults:
        pkOwner->RestoreOptionPageDefaults(m_iPage);
        break;
    case kOptionCmdAccept:
        pkOwner->AcceptOptionPage(m_iPage);
        break;
    case kOptionCmdCancel:
        pkOwner->CancelOptions();
        break;
    default:
        break;
    }
}

// ---- Pages -----------------------------------------------------------------------------------------

OptionWindowsOwner* OptionPageWin::Owner() const { return FindOwnerInterface<OptionWindowsOwner>(m_pkOwner); }

// Sets two separate things: the selected flag, which IsChecked reads back, and the look that is
// drawn. Setting one without the other would let the picture and the state drift apart.
void OptionPageWin::SetChecked(ListRowBut* pkCheck, bool bChecked)
{
    if (pkCheck == nullptr)
        return;
    pkCheck->SetSelected(bChecked);
    pkCheck->SetButtonState(bChecked ? ListRowBut::kLookSelected : 0);
}

// A check that could not be built counts as unchecked.
bool OptionPageWin::IsChecked(const ListRowBut* pkCheck) { return pkCheck != nullptr && pkCheck->IsSelected(); }

// Needs m_pkHost to be set; the ShowPage methods test it before they call this. The page number
// goes to the frame first, so its titles and its accept and defaults commands already mean this
// page when the frame opens.
void OptionPageWin::ShowOnHost(int32_t iPage)
{
    m_pkHost->SetPage(iPage);
    // A page stays the frame's child after it is hidden, so showing it again must not add it a
    // second time.
    if (GetParentWin() != m_pkHost)
        m_pkHost->AddChildWin(this);
    SetVisible(true);
    UiWindowManager::Get().OpenWindow(m_pkHost);
}

// Hides the page alone; the frame stays open and keeps the page as a child, ready for another page
// to be shown in its place.
void OptionPageWin::HideOnHost()
{
    if (m_pkHost != nullptr)
        SetVisible(false);
}

// ---- Graphic page ----------------------------------------------------------------------------------

bool OptionGraphicWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkOwner = pkOwner;
    GameWindowBuild kBuild;
    if (!OwBeginPage(kBuild, *this, "Game\\Option_Graphic.nif", "Panel_Graphic", "", pkOwner))
        return false;
    // The arguments after the stem are index, number of steps and first step. The five steps match
    // the entries of kOwGroundDistances, and the three of the shadow slider match kOwShadowModes.
    // The first steps are placeholders until SetControls runs.
    m_apkSlider[0] = OwSliderAt(kBuild, "LongGround", 0, 5, 4);
    m_apkSlider[1] = OwSliderAt(kBuild, "LongObject", 1, 10, 5);
    m_apkSlider[2] = OwSliderAt(kBuild, "ChrShadow", 2, 3, 1);
    OwLabelAt(kBuild, "LongGround", GetTextByHash(0x2931AD8E), kOwAlignLeft);
    OwLabelAt(kBuild, "LongObject", GetTextByHash(0x3530A075), kOwAlignLeft);
    OwLabelAt(kBuild, "ChrShadow", GetTextByHash(0x39453B7B), kOwAlignLeft);
    m_apkCheck[kOutline] = OwCheckAt(kBuild, kOwGfxCmdOutline, "ChrOlineChNor", "ChrOlineChClick");
    OwLabelAt(kBuild, "ChrOline", GetTextByHash(0xEDFA4C3D), kOwAlignLeft);
    // Starts blank and is filled by SetResolution. The pointer is null when either the button or
    // its text could not be made.
    m_pkResolution = OwLabelOnButton(kBuild.Button(kOwGfxCmdResolution, "Resolution"), "");
    OwLabelAt(kBuild, "Resolution", GetTextByHash(0xCDB7D5D8), kOwAlignLeft);
    m_apkCheck[kFullScreen] = OwCheckAt(kBuild, kOwGfxCmdFullScreen, "WindowModNor", "WindowModClick");
    OwLabelAt(kBuild, "WindowMod", GetTextByHash(0x3354398D), kOwAlignLeft);
    m_apkCheck[kMultiSample] = OwCheckAt(kBuild, kOwGfxCmdMultiSample, "MultiSampleNor", "MultiSampleClick");
    // Kept, unlike the other check labels, because ShowMultiSample changes its wording with the
    // state.
    m_pkMultiSampleLabel = OwLabelAt(kBuild, "MultiSample", GetTextByHash(0x32347986), kOwAlignLeft);
    m_apkCheck[kGlow] = OwCheckAt(kBuild, kOwGfxCmdGlow, "GlowEffectNor", "GlowEffectClick");
    OwLabelAt(kBuild, "GlowEffect", GetTextByHash(0x352E4430), kOwAlignLeft);
    m_apkCheck[kCameraShake] = OwCheckAt(kBuild, kOwGfxCmdCameraShake, "CameraShakeNor", "CameraShaketClick");
    OwLabelAt(kBuild, "CameraShake", GetText2ByHash(0xF0D1C8CA), kOwAlignLeft);
    m_apkCheck[kAura] = OwCheckAt(kBuild, kOwGfxCmdAura, "ChrAuraNor", "ChrAuraClick");
    OwLabelAt(kBuild, "ChrAura", GetText2ByHash(0xA4A0E9ED), kOwAlignLeft);
    // Pages load hidden; ShowOnHost makes the chosen one visible.
    SetVisible(false);
    return true;
}

// Shows the state in two places, the check and the label's wording, and leaves the option record
// alone; callers write uiAntialias themselves.
void OptionGraphicWin::ShowMultiSample(bool bOn)
{
    SetChecked(m_apkCheck[kMultiSample], bOn);
    if (m_pkMultiSampleLabel != nullptr)
        m_pkMultiSampleLabel->SetText(GetTextByHash(bOn ? kOwMultiSampleOnKey : kOwMultiSampleOffKey));
}

// Writes the live record without asking for a display change and without touching m_bChanged. The
// resolution command has already raised that flag before the size list opens, so Cancel can take a
// chosen size back.
void OptionGraphicWin::SetResolution(int32_t iWidth, int32_t iHeight)
{
    GameOptions& rkOptions = GetGameOptions();
    rkOptions.iScreenWidth = iWidth;
    rkOptions.iScreenHeight = iHeight;
    if (m_pkResolution != nullptr)
    {
        // Large enough for any pair: two numbers of at most 11 characters, 3 for the separator and
        // the terminator make 26.
        char acText[32] = {};
        std::snprintf(acText, sizeof(acText), "%i x %i", iWidth, iHeight);
        m_pkResolution->SetText(acText);
    }
}

// More than a display refresh: resolution, glow, camera shake and aura are also put into force
// from the record. Outline, ground distance, object detail and shadow are just shown, so whoever
// changes those must apply them separately.
void OptionGraphicWin::SetControls(const GameOptions& kRecord)
{
    const GameOptions kCopy = kRecord;  // the record may be the live one that the steps below write
    SetChecked(m_apkCheck[kOutline], kCopy.ucOutline != 0);
    // Compared as whole numbers against the table: 3000.0 gives step 2. A distance that is not in
    // the table leaves the thumb where it stands.
    const int32_t iDistance = static_cast<int32_t>(kCopy.fGroundViewDistance);
    for (int32_t i = 0; i < 5; ++i)
        if (static_cast<int32_t>(kOwGroundDistances[i]) == iDistance)
            OwSetSliderStep(m_apkSlider[0], i);
    // The reverse of kOwShadowModes: mode 1 is step 1, mode 8 is step 2, and any other value shows
    // as step 0.
    OwSetSliderStep(m_apkSlider[2], kCopy.iShadowMode == 1 ? 1 : (kCopy.iShadowMode == 8 ? 2 : 0));
    // Rounded, not truncated: the factors of steps 3 and 4 (1.2, 1.1) come back just under their
    // step in float, and the thumb would show one step lower than the option in force.
    OwSetSliderStep(m_apkSlider[1], static_cast<int32_t>(std::lround((1.0f - kCopy.fObjectDetailScale) * 10.0f + 5.0f)));
    SetChecked(m_apkCheck[kFullScreen], kCopy.ucFullScreen != 0);
    ShowMultiSample(kCopy.uiAntialias != 0);
    SetResolution(kCopy.iScreenWidth, kCopy.iScreenHeight);
    SetChecked(m_apkCheck[kGlow], kCopy.ucGlow != 0);
    SetGlowEffectEnabled(kCopy.ucGlow);
    SetChecked(m_apkCheck[kCameraShake], kCopy.ucCameraShake != 0);
    // Written back because the record passed in need not be the live one.
    GetGameOptions().ucCameraShake = kCopy.ucCameraShake;
    SetChecked(m_apkCheck[kAura], kCopy.ucAuraEffects != 0);
    OwApplyAuraEffects(kCopy.ucAuraEffects);
}

void OptionGraphicWin::ShowPage()
{
    if (m_pkHost == nullptr)
        return;
    // The copy must be taken before SetControls, which writes to the live options; it is what
    // Cancel returns to.
    m_kCopy = GetGameOptions();
    SetControls(GetGameOptions());
    ShowOnHost(kOptionPageGraphic);
}

// Unlike the other two pages, hiding this one also clears the owner's display-changed flag.
void OptionGraphicWin::HidePage()
{
    if (m_pkHost == nullptr)
        return;
    if (OptionWindowsOwner* pkOwner = Owner())
        pkOwner->ClearDisplayChangedFlag();
    SetVisible(false);
}

// The edits are already live, so accepting means forgetting that there is anything to undo: with
// the flag down, a later Cancel leaves the options alone.
void OptionGraphicWin::Accept()
{
    m_bChanged = false;
    if (m_pkHost != nullptr)
        UiWindowManager::Get().CloseWindow(m_pkHost);
}

void OptionGraphicWin::Cancel()
{
    if (m_bChanged)
    {
        // The service, when one is installed, receives the whole record to apply; without it the
        // record is just overwritten.
        if (GetOptionServices().applyGameOptions)
            GetOptionServices().applyGameOptions(m_kCopy);
        else
            GetGameOptions() = m_kCopy;
        // Has to follow the restore, since it reads the live options.
        SetControls(GetGameOptions());
        // Asked for after any change, even one that did not concern the display, since the flag
        // does not tell which option was edited.
        OwRequestDisplayChange();
    }
    m_bChanged = false;
}

void OptionGraphicWin::RestoreDefaults()
{
    // Read before the defaults overwrite it, for the comparison at the end.
    const uint8_t ucFullScreenBefore = GetGameOptions().ucFullScreen;
    GameOptions kDefaults;
    ResetGameOptions(&kDefaults);
    if (GetOptionServices().applyGameOptions)
        GetOptionServices().applyGameOptions(kDefaults);
    else
        GetGameOptions() = kDefaults;
    SetControls(GetGameOptions());
    // Loading the defaults counts as an edit, so Cancel can still go back to the copy taken when
    // the page was shown.
    m_bChanged = true;
    if (GetGameOptions().ucFullScreen != ucFullScreenBefore)
        OwRequestDisplayChange();
}

// The event carries just the slider's index; the step is read from the slider itself. The step
// numbers used for a missing slider are plain fallbacks.
void OptionGraphicWin::OnSlider(int32_t iIndex)
{
    GameOptions& rkOptions = GetGameOptions();
    WorldMap& rkWorld = WorldMap::Get();
    switch (iIndex)
    {
    case 0:
    {
        const int32_t iStep = m_apkSlider[0] != nullptr ? m_apkSlider[0]->m_iPosition : 4;
        // The step indexes a five-entry table, so anything outside 0 to 4 is dropped and the
        // option keeps its value.
        if (iStep < 0 || iStep > 4)
            return;
        rkOptions.fGroundViewDistance = kOwGroundDistances[iStep];
        // While the map holds its view distance fixed, the choice is stored but not pushed to the
        // world.
        if (!rkWorld.IsViewDistanceFixed())
            rkWorld.SetGroundViewDistance(rkOptions.fGroundViewDistance);
        return;
    }
    case 1:
    {
        const int32_t iStep = m_apkSlider[1] != nullptr ? m_apkSlider[1]->m_iPosition : 5;
        // Step 5 is the neutral 1.0 and each step is worth 0.1, higher steps giving smaller
        // factors: step 0 gives 1.5, step 7 gives 0.8, step 9 gives 0.6. SetControls inverts this:
        // (1.0 - 0.8) * 10 + 5 is step 7 again.
        rkOptions.fObjectDetailScale = 1.0f - static_cast<float>(iStep - 5) * 0.1f;
        // There may be no camera yet; the factor is stored all the same.
        if (NiCamera* pkCamera = rkWorld.GetCamera())
            pkCamera->SetLODAdjust(rkOptions.fObjectDetailScale);
        return;
    }
    case 2:
    {
        const int32_t iStep = m_apkSlider[2] != nullptr ? m_apkSlider[2]->m_iPosition : 0;
        if (iStep < 0 || iStep > 2)
            return;
        rkOptions.iShadowMode = kOwShadowModes[iStep];
        rkWorld.SetCharShadowMode(rkOptions.iShadowMode);
        return;
    }
    default:
        return;
    }
}

void OptionGraphicWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    // Handled commands mark the page as changed and return early. The default branch puts the old
    // value back, so an unknown command does not make Cancel undo anything.
    const bool bWasChanged = m_bChanged;
    m_bChanged = true;
    GameOptions& rkOptions = GetGameOptions();
    switch (uiA)
    {
    case kOptionCmdSlider:
        OnSlider(static_cast<int32_t>(uiB));
        return;
    case kOwGfxCmdOutline:
    {
        // The new state comes from the check, not from the record, and is handed to
        // ApplyCharacterOption; this method does not write the outline byte itself.
        const bool bOn = !IsChecked(m_apkCheck[kOutline]);
        SetChecked(m_apkCheck[kOutline], bOn);
        ApplyCharacterOption(bOn ? 1 : 0);
        return;
    }
    case kOwGfxCmdResolution:
        // The owning state opens the list at its next update.
        if (auto* pkState = dynamic_cast<PgFrameWork*>(m_pkOwner))
            pkState->PostFrameWorkMessage(kOptionShowDisplaySizesMessage, 0, 0);
        return;
    case kOwGfxCmdFullScreen:
    {
        const bool bOn = !IsChecked(m_apkCheck[kFullScreen]);
        SetChecked(m_apkCheck[kFullScreen], bOn);
        rkOptions.ucFullScreen = bOn ? 1 : 0;
        // The new mode is only recorded here; the request makes it take effect later.
        OwRequestDisplayChange();
        return;
    }
    case kOwGfxCmdMultiSample:
    {
        const bool bOn = !IsChecked(m_apkCheck[kMultiSample]);
        ShowMultiSample(bOn);
        rkOptions.uiAntialias = bOn ? 1 : 0;
        OwRequestDisplayChange();
        return;
    }
    case kOwGfxCmdGlow:
    {
        // The new glow state is derived from the option while the check flips on its own. The two
        // agree because SetControls lines them up whenever the page is shown. Camera shake and
        // aura below work the same way.
        const uint8_t ucOld = rkOptions.ucGlow;
        SetChecked(m_apkCheck[kGlow], !IsChecked(m_apkCheck[kGlow]));
        SetGlowEffectEnabled(ucOld != 0 ? 0 : 1);
        return;
    }
    case kOwGfxCmdCameraShake:
        SetChecked(m_apkCheck[kCameraShake], !IsChecked(m_apkCheck[kCameraShake]));
        rkOptions.ucCameraShake = rkOptions.ucCameraShake != 0 ? 0 : 1;
        return;
    case kOwGfxCmdAura:
        SetChecked(m_apkCheck[kAura], !IsChecked(m_apkCheck[kAura]));
        OwApplyAuraEffects(rkOptions.ucAuraEffects != 0 ? 0 : 1);
        return;
    default:
        // Not a command of this page: undo the flag raised at the top.
        m_bChanged = bWasChanged;
        return;
    }
}

// ---- Sound page ------------------------------------------------------------------------------------

bool OptionSoundWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkOwner = pkOwner;
    GameWindowBuild kBuild;
    if (!OwBeginPage(kBuild, *this, "Game\\Option_Sound.nif", "Panel_Sound", "", pkOwner))
        return false;
    for (uint32_t i = 0; i < 4; ++i)
    {
        // One stem serves twice: as it stands it names the label's node, and with its suffixes the
        // nodes of the slider.
        OwLabelAt(kBuild, kOwSoundRows[i].pcStem, GetTextByHash(kOwSoundRows[i].uiKey), kOwAlignLeft);
        m_apkSlider[i] = OwSliderAt(kBuild, kOwSoundRows[i].pcStem, static_cast<int32_t>(i), kOwVolumeSteps, 4);
    }
    SetVisible(false);
    return true;
}

// Makes a step audible without storing it: step 25 is volume 0.5. The group must be below 4, as it
// indexes m_afApplied before the switch is reached; group 3 takes the default branch.
void OptionSoundWin::SetVolume(uint32_t uiGroup, int32_t iStep)
{
    const float fVolume = static_cast<float>(iStep) * kSoundSettingToVolume;
    m_afApplied[uiGroup] = fVolume;
    SoundManager& rkSound = SoundManager::GetInstance();
    switch (uiGroup)
    {
    case 0: rkSound.SetMasterVolume(fVolume); break;
    case 1: rkSound.SetMusicVolume(fVolume); break;
    case 2: rkSound.SetEffectVolume(fVolume); break;
    default: rkSound.SetVolumeGroup3(fVolume); break;
    }
}

// Puts the accepted volumes back into force, which drops whatever was tried out on the sliders.
// The list order must match the groups of SetVolume.
void OptionSoundWin::ApplyStored()
{
    const SoundOptions& kStored = GetSoundOptions();
    const int32_t aiSteps[4] = {kStored.iMasterVolume, kStored.iMusicVolume, kStored.iEffectVolume,
                                kStored.iEnvironmentVolume};
    for (uint32_t i = 0; i < 4; ++i)
        SetVolume(i, aiSteps[i]);
}

void OptionSoundWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    // The master slider is needed for the other groups too, as their upper limit, so without it no
    // event is handled.
    if (uiA != kOptionCmdSlider || uiB >= 4 || m_apkSlider[uiB] == nullptr || m_apkSlider[0] == nullptr)
        return;
    const int32_t iMaster = m_apkSlider[0]->m_iPosition;
    if (uiB == 0)
    {
        SetVolume(0, iMaster);
        // No group plays louder than the master.
        for (uint32_t i = 1; i < 4; ++i)
            if (m_apkSlider[i] != nullptr && m_apkSlider[i]->m_iPosition > iMaster)
            {
                // Thumb and volume are lowered together. With the master dragged to 30, music at
                // 35 drops to 30 and effects at 20 stay. Raising the master again does not bring
                // the music back up.
                m_apkSlider[i]->SetPos(iMaster);
                SetVolume(i, iMaster);
            }
        return;
    }
    SlideBarWin* pkBar = m_apkSlider[uiB];
    // A thumb pulled past the master is pushed back to it: with the master at 30, a drag to 45
    // ends at 30.
    if (pkBar->m_iPosition > iMaster)
    {
        pkBar->SetPos(iMaster);
        SetVolume(static_cast<uint32_t>(uiB), iMaster);
    }
    else
        SetVolume(static_cast<uint32_t>(uiB), pkBar->m_iPosition);
}

// No copy is kept here, because slider moves leave the stored record untouched until Accept.
void OptionSoundWin::ShowPage()
{
    if (m_pkHost == nullptr)
        return;
    const SoundOptions& kStored = GetSoundOptions();
    OwSetSliderStep(m_apkSlider[0], kStored.iMasterVolume);
    OwSetSliderStep(m_apkSlider[1], kStored.iMusicVolume);
    OwSetSliderStep(m_apkSlider[2], kStored.iEffectVolume);
    OwSetSliderStep(m_apkSlider[3], kStored.iEnvironmentVolume);
    ShowOnHost(kOptionPageSound);
}

void OptionSoundWin::HidePage() { HideOnHost(); }

void OptionSoundWin::Accept()
{
    SoundOptions kNew;
    // Fills the whole record first, so that a field whose slider is missing still has a value.
    MakeSoundOptionsRecord(&kNew);
    int32_t* apiSteps[4] = {&kNew.iMasterVolume, &kNew.iMusicVolume, &kNew.iEffectVolume, &kNew.iEnvironmentVolume};
    for (uint32_t i = 0; i < 4; ++i)
        if (m_apkSlider[i] != nullptr)
            *apiSteps[i] = m_apkSlider[i]->m_iPosition;
    // Must come before the window closes: PlayCloseSound applies the stored volumes again, and in
    // the reverse order the old ones would come back.
    StoreSoundOptions(kNew);
    if (m_pkHost != nullptr)
        UiWindowManager::Get().CloseWindow(m_pkHost);
}

// Unlike a slider move, this changes the stored record at once. The sliders and the sound manager
// are then brought in line with it.
void OptionSoundWin::RestoreDefaults()
{
    ResetSoundOptions();
    const SoundOptions& kStored = GetSoundOptions();
    OwSetSliderStep(m_apkSlider[0], kStored.iMasterVolume);
    OwSetSliderStep(m_apkSlider[1], kStored.iMusicVolume);
    OwSetSliderStep(m_apkSlider[2], kStored.iEffectVolume);
    OwSetSliderStep(m_apkSlider[3], kStored.iEnvironmentVolume);
    ApplyStored();
}

// Serves as the page's notice of closing. After Accept the stored volumes equal the sliders' and
// nothing audible changes; without it, the volumes being tried out are replaced by the stored
// ones.
void OptionSoundWin::PlayCloseSound()
{
    PgWinFrame::PlayCloseSound();
    ApplyStored();
}

// ---- Game page -------------------------------------------------------------------------------------

uint8_t* SystemOptionByte(SystemOptions& rkO, uintptr_t uiCommand)
{
    // Pointers into the caller's record, in the row order of kOwSystemRows; the one returned is
    // valid as long as that record is.
    uint8_t* const apucBytes[OptionSystemWin::kCheckCount] = {
        &rkO.ucMyChrName,  &rkO.ucOtChrName,    &rkO.ucNpcName,        &rkO.ucMonName,      &rkO.ucItName,
        &rkO.ucHpName,     &rkO.ucSpName,       &rkO.ucInterfaceName,  &rkO.ucSpeechName,   &rkO.ucInterfacePosName,
        &rkO.ucChattingHideName, &rkO.ucWisRej, &rkO.ucTrdRej,         &rkO.ucParRej,       &rkO.ucAgRej,
        &rkO.ucSystemMsgRej, &rkO.ucOKMsgBoxRej, &rkO.ucChatInputRej};
    // Accepts 10 to 27. Command 19 gives index 9, the ucInterfacePosName byte; 9 and 28 give null.
    if (uiCommand < kOwSystemRows[0].uiCommand || uiCommand >= kOwSystemRows[0].uiCommand + OptionSystemWin::kCheckCount)
        return nullptr;
    return apucBytes[uiCommand - kOwSystemRows[0].uiCommand];
}

bool OptionSystemWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkOwner = pkOwner;
    GameWindowBuild kBuild;
    if (!OwBeginPage(kBuild, *this, "Game\\Option_System.nif", "Panel_System", "", pkOwner))
        return false;
    // A check's index equals its row, which is its command minus 10; OnEvent5 relies on this to
    // find the check again.
    for (uint32_t i = 0; i < kCheckCount; ++i)
    {
        const OwSystemRow& kRow = kOwSystemRows[i];
        m_apkCheck[i] = OwCheckAt(kBuild, kRow.uiCommand, kRow.pcNormal, kRow.pcChecked);
        OwLabelAt(kBuild, kRow.pcLabel, GetTextByHash(kRow.uiKey), kOwAlignLeft);
    }
    SetVisible(false);
    return true;
}

// Only shows the record, in contrast to the graphic page's method of the same name, which also
// puts options into force.
void OptionSystemWin::SetControls(const SystemOptions& kRecord)
{
    // SystemOptionByte takes a record it may hand out for writing, so the constant one is copied
    // first.
    SystemOptions kCopy = kRecord;
    for (uint32_t i = 0; i < kCheckCount; ++i)
        if (const uint8_t* pucByte = SystemOptionByte(kCopy, kOwSystemRows[i].uiCommand))
            SetChecked(m_apkCheck[i], *pucByte != 0);
}

void OptionSystemWin::ShowPage()
{
    if (m_pkHost == nullptr)
        return;
    // Kept for Cancel; the checks edit the live record directly.
    m_kCopy = GetSystemOptions();
    SetControls(GetSystemOptions());
    ShowOnHost(kOptionPageGame);
}

void OptionSystemWin::HidePage() { HideOnHost(); }

void OptionSystemWin::Accept()
{
    m_bChanged = false;
    if (m_pkHost != nullptr)
        UiWindowManager::Get().CloseWindow(m_pkHost);
    // The edits have been local until now; this is the point where the page has them sent, through
    // the owner.
    if (OptionWindowsOwner* pkOwner = Owner())
        pkOwner->SendSystemOptions();
}

// Restoring the local record is enough, since the page sends nothing before Accept.
void OptionSystemWin::Cancel()
{
    if (m_bChanged)
    {
        GetSystemOptions() = m_kCopy;
        SetControls(m_kCopy);
    }
    m_bChanged = false;
}

void OptionSystemWin::RestoreDefaults()
{
    // Resets the live record in place. The flag raised below lets Cancel return to the copy, and
    // the defaults are sent only if the page is accepted.
    ResetSystemOptions(&GetSystemOptions());
    SetControls(GetSystemOptions());
    m_bChanged = true;
}

void OptionSystemWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    uint8_t* pucByte = SystemOptionByte(GetSystemOptions(), uiA);
    if (pucByte == nullptr)
        return;  // a command the page does not list leaves the changed flag as it was
    m_bChanged = true;
    // The index is within range because SystemOptionByte has already turned away commands outside
    // the rows.
    ListRowBut* pkCheck = m_apkCheck[uiA - kOwSystemRows[0].uiCommand];
    const bool bOn = !IsChecked(pkCheck);
    SetChecked(pkCheck, bOn);
    *pucByte = bOn ? 1 : 0;
    // The positions are reset when the switch goes on, not when it goes off.
    if (uiA == kOwSysCmdInterfacePos && bOn)
        if (OptionWindowsOwner* pkOwner = Owner())
            pkOwner->ResetWindowPositions();
}

// ---- Creation --------------------------------------------------------------------------------------

OptionBaseWin* CreateOptionBaseWin(PgEventSink* pkOwner) { return CreateGameWindow<OptionBaseWin>(pkOwner); }
OptionGraphicWin* CreateOptionGraphicWin(PgEventSink* pkOwner) { return CreateGameWindow<OptionGraphicWin>(pkOwner); }
OptionSoundWin* CreateOptionSoundWin(PgEventSink* pkOwner) { return CreateGameWindow<OptionSoundWin>(pkOwner); }
OptionSystemWin* CreateOptionSystemWin(PgEventSink* pkOwner) { return CreateGameWindow<OptionSystemWin>(pkOwner); }

// The strings are the names the registry finds the windows by. The creation functions need just
// the owner, so the registry's number argument is ignored.
void RegisterOptionWindows()
{
    RegisterGameWindow("OptionBaseWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateOptionBaseWin(pkOwner); });
    RegisterGameWindow("OptionGraphicWin",
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateOptionGraphicWin(pkOwner); });
    RegisterGameWindow("OptionSoundWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateOptionSoundWin(pkOwner); });
    RegisterGameWindow("OptionSystemWin",
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateOptionSystemWin(pkOwner); });
}

/*
 * Builds the guild creation dialog from its scene, moves the focus between the two edit boxes and
 * turns the entries into a request for the owner. The OK button and Enter in the password box both
 * end in OnCreate, which checks the name, then the password length, packs the body and dispatches
 * a record pointing at it. OnCreate does not close the window itself; cancel and Escape do.
 * PlayOpenSound resets the boxes and the focus state that OnEvent4 relies on.
 */
#include "client/windows/guild/npc/GuildCreateWin.h"

#include "client/data/text/TextLookup.h"
#include "client/data/text/WordFilter.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guild/GuildWindowFactories.h"
#include "client/windows/pattern/GameWindow.h"
#include "engine/input/NiInputKeyboard.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
constexpr uint32_t kGcTitleKey = 2379538907u;
constexpr uint32_t kGcOkKey = 1331644831u;
constexpr uint32_t kGcCancelKey = 2292357089u;
constexpr uint32_t kGcNameRefusedKey = 849182339u;
constexpr uint32_t kGcLabelFont = 2;
constexpr size_t kGcNameBytes = 16;
constexpr size_t kGcPasswordField = 12;
constexpr size_t kGcPasswordMax = 8;
constexpr int32_t kGcKeysEnterTab = 3;
constexpr uint32_t kGcEscapeKeyCode = 1;
constexpr uintptr_t kGcCloseEvent = 1;

struct LabelNode
{
    const char* pcNode;
    uint32_t uiKey;
};
// The five labels, then the help line that wraps over several lines.
constexpr LabelNode kGcLabels[] = {{"Text01", 941367612u}, {"Text03", 708468327u}, {"Text05", 2190702753u},
                                   {"Text09", 2072890608u}, {"Text06", 2322886805u}, {"Text08", 744972946u}};

// Fills the bytes with zeros in a way the compiler keeps.
void Wipe(uint8_t* pucBytes, size_t uiSize)
{
    // Writes through a volatile pointer are observable behaviour, so they are kept even though
    // nobody reads the array afterwards.
    volatile uint8_t* pucVolatile = pucBytes;
    for (size_t i = 0; i < uiSize; ++i)
        pucVolatile[i] = 0;
}

// Creates an edit box over the rectangle of a scene node, after adding the node's own image. The
// rectangle is in screen coordinates, so the build origin is subtracted: a node at x 300 with the
// origin at 250 gives a box at 52, two pixels inside the node. Returns null when the scene has no
// such node.
EditBoxWin* BoxOver(GameWindowBuild& kBuild, PgWin* pkParent, const char* pcNode, uint32_t uiStyle, int32_t iMax)
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!GetNodeScreenRect(kBuild.GetScene(), pcNode, iX, iY, iW, iH))
        return nullptr;
    kBuild.Image(pcNode, kGameWinTexture);
    // The sizes are raised to at least 1 before the cast, because a negative value would turn into
    // a huge unsigned one.
    return CreateEditBox(iX - kBuild.GetOriginX() + 2, iY - kBuild.GetOriginY() + 2,
                         static_cast<uint32_t>(std::max(iW, 1)), static_cast<uint32_t>(std::max(iH, 1)), pkParent,
                         uiStyle, iMax, kGcKeysEnterTab, false, 0, false);
}
}  // namespace

std::array<uint8_t, GuildCreateWin::kBodySize> BuildGuildCreateBody(const char* pcName, const char* pcPassword,
                                                                   bool bFirstOption)
{
    // The array starts zeroed, so short texts are padded by what is already there, while a text
    // that fills its field has no terminator. The name takes bytes 0-15, the password 16-27 and
    // the option 28; a password "abcd" fills bytes 16-19 and leaves 20-27 zero.
    std::array<uint8_t, GuildCreateWin::kBodySize> aucBody{};
    const size_t uiName = pcName != nullptr ? strnlen(pcName, kGcNameBytes) : 0;
    std::memcpy(aucBody.data(), pcName, uiName);
    const size_t uiPassword = pcPassword != nullptr ? strnlen(pcPassword, kGcPasswordField) : 0;
    std::memcpy(aucBody.data() + kGcNameBytes, pcPassword, uiPassword);
    aucBody[kGcNameBytes + kGcPasswordField] = bFirstOption ? 1 : 0;
    return aucBody;
}

bool GuildCreateWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildCreate.nif", "GuildCreateWin", pkOwner) || !kBuild.CommonNodes(0))
        return false;
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kGcTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    pkTitle->SetEnabled(false);
    // The loop indexes the table and m_apkLabels with the same counter, so a label added to one
    // must be added to the other.
    static_assert(std::size(kGcLabels) == kLabelCount);
    for (size_t i = 0; i < kLabelCount; ++i)
    {
        PgWinText* pkText = kBuild.TextAtNode(kGcLabels[i].pcNode, GetTextByHash(kGcLabels[i].uiKey), 0);
        if (pkText == nullptr)
            return false;
        if (GlyphAtlasFont* pkFont = FindUiFont(kGcLabelFont))
            pkText->SetFont(pkFont);
        pkText->SetEnabled(false);
        // Only the last table entry wraps, so the help line has to stay at the end of kGcLabels.
        if (i + 1 == kLabelCount)
            if (UiTextElements* pkNode = pkText->GetTextNode())
            {
                pkNode->SetWrap(true);
                pkNode->MarkForLayout();
            }
        m_apkLabels[i] = pkText;
    }
    TextOverButton(kBuild.Button(kCmdCreate, "AddFrnd"), GetTextByHash(kGcOkKey), 5, 1);
    TextOverButton(kBuild.ButtonFromNodes(kCmdCancel, {"AddFrndNor01", "AddFrndClick01", "AddFrndOver01"}),
                   GetTextByHash(kGcCancelKey), 5, 1);
    m_apkOptions[0] = kBuild.ButtonFromNodes(kCmdFirstOption, {"MyNmChNor", "MyNmChClick"});
    m_apkOptions[1] = kBuild.ButtonFromNodes(kCmdSecondOption, {"MyNmChNor01", "MyNmChClick01"});
    // A missing edit box does not fail the build; the methods that use the boxes check them for
    // null.
    m_pkName = BoxOver(kBuild, this, "Text02", kEditStyleSingleLine, static_cast<int32_t>(kGcNameBytes));
    m_pkPassword = BoxOver(kBuild, this, "Text07", kEditStylePassword, static_cast<int32_t>(kGcPasswordMax));
    SelectOption(true);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// The flag is changed only here, which keeps it in step with the look of the two toggles; exactly
// one of them is selected.
void GuildCreateWin::SelectOption(bool bFirst)
{
    m_bFirstOption = bFirst;
    // The selected toggle shows its pressed look.
    if (m_apkOptions[0] != nullptr)
        m_apkOptions[0]->SetButtonState(bFirst ? 1 : 0);
    if (m_apkOptions[1] != nullptr)
        m_apkOptions[1]->SetButtonState(bFirst ? 0 : 1);
}

// The same window can be opened again, so the texts of the last use, the password among them, are
// cleared. m_uiFocus goes back to 0 together with the focus on the name box, because OnEvent4
// chooses its branch by that value.
void GuildCreateWin::PlayOpenSound()
{
    m_uiFocus = 0;
    if (m_pkName != nullptr)
        m_pkName->ClearAll();
    if (m_pkPassword != nullptr)
        m_pkPassword->ClearAll();
    if (m_pkName != nullptr)
        m_pkName->SetFocus();
}

void GuildCreateWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    uint32_t uiModifiers = 0;
    if (pkKeyboard == nullptr || !pkKeyboard->IsKeyJustPressed(kGcEscapeKeyCode, uiModifiers))
        return;
    const auto& kEscape = GetGuildWinHooks().kClearEscape;
    if (kEscape)
        kEscape();
    // The check comes after the hook, so a window that the hook has closed gets no close event.
    if (UiWindowManager::Get().IsOpen(this))
        PostUiEvent(this, static_cast<int32_t>(kGcCloseEvent), 0, 0);
}

// Escape is left to Update. In state 0 (name box) both Enter and Tab go on to the password box; in
// state 1 Tab goes back to the name box and Enter creates. Each move changes the focus and
// m_uiFocus together.
void GuildCreateWin::OnEvent4(uintptr_t uiA, uintptr_t)
{
    if (uiA == 4)
        return;
    if (m_uiFocus == 0)
    {
        if (m_pkName != nullptr)
            m_pkName->KillFocus(true);
        if (m_pkPassword != nullptr)
            m_pkPassword->SetFocus();
        m_uiFocus = 1;
        return;
    }
    if (uiA == 2)
    {
        if (m_pkPassword != nullptr)
            m_pkPassword->KillFocus(true);
        if (m_pkName != nullptr)
            m_pkName->SetFocus();
        m_uiFocus = 0;
    }
    else if (uiA == 1)
        OnCreate();
}

void GuildCreateWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
        case kCmdCreate:
            OnCreate();
            break;
        case kCmdCancel:
            UiWindowManager::Get().CloseWindow(this);
            break;
        case kCmdFirstOption:
            SelectOption(true);
            break;
        case kCmdSecondOption:
            SelectOption(false);
            break;
        default:
            break;
    }
}

// The name is checked first, so a refused name shows its box even when the password is wrong too.
// True means that the request was handed up, not that the guild exists.
bool GuildCreateWin::OnCreate()
{
    const char* pcName = m_pkName != nullptr ? m_pkName->GetText() : nullptr;
    if (pcName == nullptr)
        pcName = "";
    if (IsForbiddenName(pcName) || IsBlankOrSpacePadded(pcName))
    {
        ShowMessageWinModeless(1, "%s", GetTextByHash(kGcNameRefusedKey));
        return false;
    }
    const char* pcPassword = m_pkPassword != nullptr ? m_pkPassword->GetText() : nullptr;
    const size_t uiPassword = pcPassword != nullptr ? std::strlen(pcPassword) : 0;
    // A password of the wrong length sends nothing and shows nothing (the label beside the box
    // states the rule).
    if (uiPassword < 1 || uiPassword > kGcPasswordMax)
        return false;
    // Packed straight from the edit box's text, so this array is the one copy of the password made
    // here.
    std::array<uint8_t, kBodySize> aucBody = BuildGuildCreateBody(pcName, pcPassword, m_bFirstOption);
    GuildRequestRecord kRecord;
    kRecord.usDepartment = 29;
    kRecord.usCommand = 5;
    // The record only points into the local array. A receiver must send or copy the body before
    // DispatchPhase returns, since the bytes are wiped right after and the array ends with this
    // call.
    kRecord.pucBody = aucBody.data();
    kRecord.uiLength = static_cast<uint32_t>(aucBody.size());
    // To the owner (and its upward notification), then up from this window's own sink.
    DispatchPhase(kRequestEvent, reinterpret_cast<uintptr_t>(&kRecord), 1);
    Wipe(aucBody.data(), aucBody.size());
    return true;
}

GuildCreateWin* CreateGuildCreateWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildCreateWin>(pkOwner);
}

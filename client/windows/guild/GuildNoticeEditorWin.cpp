/*
 * Takes a guild notice typed into a multi-line box and sends it as request 29/16, then waits for
 * the result in 29/17. The window does not send anything itself: OK passes the text to a
 * GuildNoticeRequest node and closes the window. The node builds the message body when it starts
 * and finishes when the result arrives, so it can outlast the window's closing. A file-wide
 * pointer leads to the newest node, which is reused until it has finished.
 */
#include "client/windows/guild/GuildNoticeEditorWin.h"

#include "client/characters/CharRequests.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "platform/os/ByteReader.h"

#include <algorithm>

namespace
{
constexpr uint32_t kGneTitleKey = 1025836430u;
constexpr uint32_t kGneOkKey = 1331644831u;
constexpr uint32_t kGneCancelKey = 2292357089u;
constexpr uint32_t kGneRefusedKey = 595019426u;
constexpr uint16_t kGneSuccess = 3137;
// The box reports Escape only.
constexpr int32_t kGneKeyEscape = 4;

// The node constructed last, or null; the constructor sets it and the destructor clears it.
GuildNoticeRequest* g_pkNoticeRequest = nullptr;
}  // namespace

bool GuildNoticeEditorWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildEditor.nif", "GuildNoticeEditorWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    for (const char* pcPanel : {"Panel01", "Panel02"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kGneTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    kBuild.Button(kCmdCancel, "Cls");
    TextOverButton(kBuild.Button(kCmdOk, "AddFrnd"), GetTextByHash(kGneOkKey), 5, 1);
    // Shares its command with the corner close button, so OnEvent5 treats both as a cancel.
    TextOverButton(kBuild.ButtonFromNodes(kCmdCancel, {"AddFrndNor01", "AddFrndClick01", "AddFrndOver01"}),
                   GetTextByHash(kGneCancelKey), 5, 1);
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!GetNodeScreenRect(kBuild.GetScene(), "Text01", iX, iY, iW, iH))
        return false;
    // The node's rectangle is in screen coordinates, so the origin is subtracted to place the box
    // inside the window. Clamping to 1 before the cast keeps a negative size from wrapping to a
    // huge unsigned one.
    m_pkBox = CreateEditBox(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), static_cast<uint32_t>(std::max(iW, 1)),
                            static_cast<uint32_t>(std::max(iH, 1)), this, kEditStyleMultiLine, kMaxLength,
                            kGneKeyEscape, false, 0, false);
    if (m_pkBox == nullptr)
        return false;
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// Plays no sound: it empties the box, so an earlier draft does not reappear, and gives it the
// focus for typing.
void GuildNoticeEditorWin::PlayOpenSound()
{
    if (m_pkBox == nullptr)
        return;
    m_pkBox->ClearAll();
    m_pkBox->SetFocus();
}

void GuildNoticeEditorWin::PlayCloseSound()
{
    SilenceChildWindows();
    if (m_pkBox != nullptr)
        m_pkBox->KillFocus(true);
}

// OK with an empty box creates no request and just closes the window, as cancel does.
void GuildNoticeEditorWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA != kCmdOk && uiA != kCmdCancel)
        return;
    if (uiA == kCmdOk && m_pkBox != nullptr)
    {
        const char* pcText = m_pkBox->GetText();
        if (pcText != nullptr && *pcText != '\0')
            GetGuildNoticeRequest()->SetText(pcText);
    }
    UiWindowManager::Get().CloseWindow(this);
}

GuildNoticeEditorWin* CreateGuildNoticeEditorWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildNoticeEditorWin>(pkOwner);
}

// The length field comes first, low byte first, and counts the terminating zero: "Hi" becomes 03
// 00 48 69 00. At the cut of 0xFFFE bytes the field holds 0xFFFF, its largest value.
std::vector<uint8_t> BuildGuildNoticeBody(const std::string& kText)
{
    // The length field is 16 bits: a text the box could never hold is cut so the field stays true.
    const size_t uiLength = std::min<size_t>(kText.size(), 0xFFFEu);
    std::vector<uint8_t> kBody;
    kBody.reserve(uiLength + 3);
    const uint16_t usField = static_cast<uint16_t>(uiLength + 1);
    kBody.push_back(static_cast<uint8_t>(usField & 0xFF));
    kBody.push_back(static_cast<uint8_t>(usField >> 8));
    kBody.insert(kBody.end(), kText.begin(), kText.begin() + static_cast<std::ptrdiff_t>(uiLength));
    kBody.push_back(0);
    return kBody;
}

GuildNoticeRequest::GuildNoticeRequest() : PgEventNode(nullptr)
{
    g_pkNoticeRequest = this;
}

GuildNoticeRequest::~GuildNoticeRequest()
{
    // A newer node may already have taken the pointer; an older one being destroyed must not clear
    // it.
    if (g_pkNoticeRequest == this)
        g_pkNoticeRequest = nullptr;
}

void GuildNoticeRequest::OnStart()
{
    WindowRequest kRequest;
    kRequest.ucDepartment = 29;
    kRequest.ucCommand = 16;
    kRequest.kBody = BuildGuildNoticeBody(m_kText);
    SendCharRequest(kRequest.ucDepartment, kRequest.ucCommand, kRequest.kBody.data(), kRequest.kBody.size(), true);
}

// Answers false on every path, even after handling the result. A payload too short for the 16-bit
// code leaves the node waiting; any complete code finishes it, and one other than kGneSuccess
// first shows the refusal text.
bool GuildNoticeRequest::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 29 || iCommand != 17 || GetState() == kFinished)
        return false;
    ByteReader kReader(rkPayload.Data(), rkPayload.Size());
    const uint16_t usResult = kReader.U16();
    if (!kReader.Ok())
        return false;
    if (usResult != kGneSuccess)
        ShowMessageWin(1, "%s", GetTextByHash(kGneRefusedKey));
    Finish();
    return false;
}

// Never creates a node; the result may be null or a node that has already finished.
GuildNoticeRequest* FindGuildNoticeRequest()
{
    return g_pkNoticeRequest;
}

GuildNoticeRequest* GetGuildNoticeRequest()
{
    // A node that has ended is not reused: its text would never be sent.
    if (g_pkNoticeRequest != nullptr && g_pkNoticeRequest->GetState() != PgEventNode::kFinished)
        return g_pkNoticeRequest;
    // The constructor stores the new node in the file-wide pointer, so the next call finds it.
    return new GuildNoticeRequest();
}

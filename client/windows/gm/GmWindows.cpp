#include "client/windows/gm/GmWindows.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kGmwBreakKey = 0x33414E85;
constexpr uint32_t kGmwArrestTitleKey = 0x92A08DDA;
constexpr uint32_t kGmwIdKey = 0x464C888A;
constexpr uint32_t kGmwTimeKey = 0x8B998D95;
constexpr uint32_t kGmwReasonKey = 0x9A8FD7D6;
constexpr uint32_t kGmwOkKey = 0x9995E4E0;
constexpr uint32_t kGmwModifKey = 0x2C3D282F;
constexpr uint32_t kGmwNoIdKey = 0x86888DE3;
constexpr uint32_t kGmwNoTimeKey = 0xDF433325;
constexpr uint32_t kGmwNoReasonKey = 0x2052296F;
constexpr uint32_t kGmwNoMemoKey = 0xD44D2C2A;
constexpr int32_t kGmwIdMax = 16;
constexpr int32_t kGmwTimeMax = 14;
constexpr int32_t kGmwReasonMax = 14;
constexpr int32_t kGmwMemoMax = 256;
constexpr size_t kGmwNameAt = 0;
constexpr size_t kGmwNameBytes = 16;
constexpr size_t kGmwMinutesAt = 16;
constexpr size_t kGmwReasonAt = 18;
constexpr size_t kGmwReasonBytes = 16;
constexpr size_t kGmwMemoAt = 34;
constexpr size_t kGmwMemoBytes = 64;

// The command panel's own texts, in the game's code page (the text renderer reads double-byte
// characters of that page): "GM명령어", "추적", "따라다니기", "대화저장".
constexpr char kGmwCommandTitle[] = "GM\xB8\xED\xB7\xC9\xBE\xEE";
constexpr char kGmwTrackLabel[] = "\xC3\xDF\xC0\xFB";
constexpr char kGmwFollowLabel[] = "\xB5\xFB\xB6\xF3\xB4\xD9\xB4\xCF\xB1\xE2";
constexpr char kGmwSaveChatLabel[] = "\xB4\xEB\xC8\xAD\xC0\xFA\xC0\xE5";

// Copies at most uiMax bytes of the text into the field; the rest of the field stays zero.
void GmwPut(ArrestRequestBytes& rkBytes, size_t uiAt, std::string_view kText, size_t uiMax)
{
    const size_t uiCount = std::min(kText.size(), uiMax);
    std::memcpy(rkBytes.data() + uiAt, kText.data(), uiCount);
}

// An edit box over the node's rectangle, focused by a click on it (without, nothing could ever be
// typed into the form); null without the node.
EditBoxWin* GmwEditAt(GameWindowBuild& kBuild, PgWin* pkParent, const char* pcNode, uint32_t uiStyle, int32_t iMax)
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!GetNodeScreenRect(kBuild.GetScene(), pcNode, iX, iY, iW, iH))
        return nullptr;
    return CreateEditBox(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), static_cast<uint32_t>(std::max(iW, 0)),
                         static_cast<uint32_t>(std::max(iH, 0)), pkParent, uiStyle, iMax, 1, false, 0, true);
}

std::string GmwText(EditBoxWin* pkBox)
{
    const char* pcText = pkBox != nullptr ? pkBox->GetText() : nullptr;
    return pcText != nullptr ? std::string(pcText) : std::string();
}
}  // namespace

ArrestRequestBytes BuildArrestRequest(std::string_view kName, std::string_view kMinutes, std::string_view kReason,
                                      std::string_view kMemo)
{
    ArrestRequestBytes kBytes{};
    GmwPut(kBytes, kGmwNameAt, kName, kGmwNameBytes);
    // The time field holds digits only; the number's low 16 bits go out.
    uint32_t uiMinutes = 0;
    for (const char c : kMinutes)
    {
        if (c < '0' || c > '9')
            break;
        uiMinutes = (uiMinutes * 10 + static_cast<uint32_t>(c - '0')) & 0xFFFFu;
    }
    kBytes[kGmwMinutesAt] = static_cast<uint8_t>(uiMinutes & 0xFF);
    kBytes[kGmwMinutesAt + 1] = static_cast<uint8_t>(uiMinutes >> 8);
    GmwPut(kBytes, kGmwReasonAt, kReason, kGmwReasonBytes - 1);
    GmwPut(kBytes, kGmwMemoAt, kMemo, kGmwMemoBytes - 1);
    return kBytes;
}

bool GMCommandWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GMCommand.nif", "GMCommandWin", pkOwner))
        return false;
    // The panel and the close button, under the title.
    kBuild.CommonNodes(0);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", kGmwCommandTitle, 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    struct Command
    {
        const char* pcNode;
        const char* pcLabel;
    };
    const Command akCommands[] = {{"Btn01Nor", kGmwTrackLabel},
                                  {"Btn02Nor", kGmwFollowLabel},
                                  {"Btn03Nor", GetTextByHash(kGmwBreakKey)},
                                  {"Btn04Nor", kGmwSaveChatLabel}};
    uintptr_t uiCommand = 1;
    for (const Command& kCommand : akCommands)
        if (PgWinBut* pkButton = kBuild.ButtonFromNodes(uiCommand++, {kCommand.pcNode}))
            CreateLabelOverControl(pkButton, this, kCommand.pcLabel);
    kBuild.Place(1.0f, 0.5f);
    return true;
}

bool GMArrestWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkOwner = FindOwnerInterface<GmWindowsOwner>(pkOwner);
    GameWindowBuild kBuild;
    // Named after its own class: a second window under the private store's name would answer for
    // that window in every lookup by name.
    if (!kBuild.Begin(*this, "Game\\GMArrest.nif", "GMArrestWin", pkOwner))
        return false;
    // The panel first: the labels and fields lie over it.
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kGmwArrestTitleKey), 1);
    PgWinText* pkId = kBuild.TextAtNode("ID", GetTextByHash(kGmwIdKey), 4);
    PgWinText* pkTime = kBuild.TextAtNode("Time", GetTextByHash(kGmwTimeKey), 4);
    PgWinText* pkReason = kBuild.TextAtNode("Reason", GetTextByHash(kGmwReasonKey), 4);
    if (pkTitle == nullptr || pkId == nullptr || pkTime == nullptr || pkReason == nullptr)
        return false;
    pkTitle->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    kBuild.Button(kCmdClose, "Cls");
    m_pkId = GmwEditAt(kBuild, this, "InputID", kEditStyleSingleLine, kGmwIdMax);
    m_pkTime = GmwEditAt(kBuild, this, "InputTime", kEditStyleDigits, kGmwTimeMax);
    m_pkReason = GmwEditAt(kBuild, this, "InputReason", kEditStyleSingleLine, kGmwReasonMax);
    // The memo box lies on the editor image's own rectangle (the image takes the node: read after
    // it, the node's rectangle is the image's local one at the form's corner, over the other fields).
    if (PgWinImage* pkEditor = kBuild.Image("Editor", kGameWinTexture))
    {
        pkEditor->SetEnabled(false);
        m_pkMemo = CreateEditBox(pkEditor->GetX(), pkEditor->GetY(), static_cast<uint32_t>(std::max(pkEditor->GetWidth(), 0)),
                                 static_cast<uint32_t>(std::max(pkEditor->GetHeight(), 0)), this, kEditStyleMultiLine,
                                 kGmwMemoMax, 1, false, 0, true);
    }
    else
        m_pkMemo = GmwEditAt(kBuild, this, "Editor", kEditStyleMultiLine, kGmwMemoMax);
    if (PgWinBut* pkOk = kBuild.ButtonFromNodes(kCmdArrest, {"Ok"}))
        CreateLabelOverControl(pkOk, this, GetTextByHash(kGmwOkKey));
    if (PgWinBut* pkModif = kBuild.ButtonFromNodes(kCmdChange, {"Modif"}))
        CreateLabelOverControl(pkModif, this, GetTextByHash(kGmwModifKey));
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void GMArrestWin::SetTargetName(const char* pcName)
{
    if (m_pkId != nullptr && pcName != nullptr)
        m_pkId->SetText(pcName);
}

void GMArrestWin::Submit(uint8_t ucCommand)
{
    const std::string kId = GmwText(m_pkId);
    const std::string kTime = GmwText(m_pkTime);
    const std::string kReason = GmwText(m_pkReason);
    const std::string kMemo = GmwText(m_pkMemo);
    uint32_t uiMissing = 0;
    if (kId.empty())
        uiMissing = kGmwNoIdKey;
    else if (kTime.empty())
        uiMissing = kGmwNoTimeKey;
    else if (kReason.empty())
        uiMissing = kGmwNoReasonKey;
    else if (kMemo.empty())
        uiMissing = kGmwNoMemoKey;
    if (m_pkOwner == nullptr)
        return;
    if (uiMissing != 0)
    {
        m_pkOwner->ShowModelessMessage(GetTextByHash(uiMissing));
        return;
    }
    // Arrests are only offered to a character the server marked as a game master.
    if (!m_pkOwner->IsMarkedGameMaster())
        return;
    m_pkOwner->SendArrestRequest(ucCommand, BuildArrestRequest(kId, kTime, kReason, kMemo));
}

void GMArrestWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case kCmdArrest: Submit(kArrestCommand); return;
    case kCmdChange: Submit(kChangeCommand); return;
    case kCmdCancel:
    case kCmdClose: PostUiEvent(this, 1, 0, 0); return;
    default: return;
    }
}

GMCommandWin* CreateGMCommandWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GMCommandWin>(pkOwner);
}

GMArrestWin* CreateGMArrestWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GMArrestWin>(pkOwner);
}

void RegisterGmWindows()
{
    RegisterGameWindow("GMCommandWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGMCommandWin(pkOwner); });
    RegisterGameWindow("GMArrestWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGMArrestWin(pkOwner); });
}

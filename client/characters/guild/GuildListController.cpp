/*
 * Keeps one controller and one window pointer for the program and passes the pages of the guild
 * list on to the installed owner. OnStart makes the window through that owner, so the owner has to
 * be installed before the node starts. The controller stores no guild entries itself:
 * OnListMessage cuts them out of the message and hands them over one at a time. The window pointer
 * is not owned here; releasing the controller only forgets it.
 */
#include "client/characters/guild/GuildListController.h"

#include "client/characters/CharRequests.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "platform/os/ByteReader.h"

namespace
{
NiRefPtr<GuildListController>& GuildListGlobal()
{
    static NiRefPtr<GuildListController> s_spController;
    return s_spController;
}

PgWin*& GuildListWindow()
{
    static PgWin* s_pkWin = nullptr;
    return s_pkWin;
}

GuildListWinOwner*& ListWinOwnerSlot()
{
    static GuildListWinOwner* s_pkOwner = nullptr;
    return s_pkOwner;
}
}  // namespace

void SetGuildListWinOwner(GuildListWinOwner* pkOwner)
{
    ListWinOwnerSlot() = pkOwner;
}

GuildListWinOwner* GetGuildListWinOwner()
{
    return ListWinOwnerSlot();
}

GuildListController::GuildListController(PgEventNode* pkParent) : PgEventNode(pkParent) {}

void GuildListController::OnStart()
{
    if (GuildListWinOwner* pkOwner = GetGuildListWinOwner())
        GuildListWindow() = pkOwner->CreateListWin(this);
}

bool GuildListController::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 29 || iCommand != 4)
        return false;
    OnListMessage(std::span<const uint8_t>(rkPayload.Data(), rkPayload.Size()));
    return true;
}

int GuildListController::OnListMessage(std::span<const uint8_t> kPayload)
{
    ByteReader kReader(kPayload);
    const uint16_t usCode = kReader.U16();
    // A body too short for the code is dropped, yet OnPacket still reports the message as handled.
    if (!kReader.Ok())
        return 1;
    PgWin* pkWin = GuildListWindow();
    GuildListWinOwner* pkOwner = GetGuildListWinOwner();
    // The window exists only where an owner made it.
    if (pkOwner == nullptr)
        return 1;
    if (usCode == kCodeShowAll)
    {
        if (pkWin != nullptr)
            pkOwner->ShowAll(pkWin);
        return 1;
    }
    if (usCode != kCodePage)
        return 1;
    const uint8_t ucFlags = kReader.U8();
    const uint16_t usTotal = kReader.U16();
    const uint16_t usCount = kReader.U16();
    if (!kReader.Ok() || pkWin == nullptr)
        return 1;
    // Clearing comes before the entries and filling after them, so an answer that fits one page
    // (flags 3) empties, appends and shows in a single call.
    if ((ucFlags & 1) != 0)
        pkOwner->Clear(pkWin);
    // A page that claims 10 entries but has 84 bytes left yields 2, so no span runs past the
    // message.
    const size_t uiCount = kReader.ClampCount(usCount, kEntrySize, usCount);
    for (size_t i = 0; i < uiCount; ++i)
        pkOwner->AddGuild(pkWin, kReader.Span(kEntrySize), usTotal);
    if ((ucFlags & 2) != 0)
        pkOwner->FillList(pkWin);
    return 1;
}

void CreateGuildListController(PgEventSink* pkOwner)
{
    if (!GuildListGlobal())
        GuildListGlobal() = new GuildListController();
    GuildListGlobal()->SetOwner(pkOwner);
}

GuildListController* GetGuildListController()
{
    return GuildListGlobal().get();
}

void ReleaseGuildListController()
{
    // The node is finished while the global reference still keeps it alive.
    if (GuildListGlobal())
        GuildListGlobal()->Finish();
    GuildListGlobal() = nullptr;
    GuildListWindow() = nullptr;
}

PgWin* GetGuildListWin()
{
    return GuildListWindow();
}

void RequestGuildList()
{
    SendCharRequest(29, 3, nullptr, 0, true);
}

void OpenGuildList()
{
    PgWin* pkWin = GuildListWindow();
    // Without a window, or with one already on screen, no request goes out.
    if (pkWin == nullptr || pkWin->IsVisible())
        return;
    RequestGuildList();
    UiWindowManager::Get().OpenWindow(pkWin);
}

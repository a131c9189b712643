/*
 * Keeps one shared listener node and a plain pointer to the selection window it creates. The node
 * fills and opens that window when the server sends a list, and raises a notice event when the
 * server answers with the other known code. Starting the node makes the window and offers it to
 * the state hook, so the hook has to be set before the start. Finishing only forgets the pointer,
 * as the window belongs to the window manager.
 */
#include "client/guild/academy/GuildAcademySelectNode.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "platform/os/ByteReader.h"

namespace
{
NiRefPtr<GuildAcademySelectNode>& SelectNodeGlobal()
{
    static NiRefPtr<GuildAcademySelectNode> s_spNode;
    return s_spNode;
}

GuildAcademySelect* s_pkSelectWin = nullptr;
}  // namespace

std::function<void(PgWin* pkWin)>& GuildAcademySelectNode::AddStateWindowHook()
{
    static std::function<void(PgWin*)> s_kHook;
    return s_kHook;
}

// Later calls return the same node and only replace its owner.
GuildAcademySelectNode* GetOrCreateGuildAcademySelectNode(PgEventSink* pkOwner)
{
    if (!SelectNodeGlobal())
        SelectNodeGlobal() = new GuildAcademySelectNode();
    SelectNodeGlobal()->SetOwner(pkOwner);
    return SelectNodeGlobal().get();
}

void ReleaseGuildAcademySelectNode()
{
    if (SelectNodeGlobal())
        SelectNodeGlobal()->Finish();
    SelectNodeGlobal() = nullptr;
}

GuildAcademySelect* GetGuildAcademySelectWin()
{
    return s_pkSelectWin;
}

void GuildAcademySelectNode::OnStart()
{
    s_pkSelectWin = dynamic_cast<GuildAcademySelect*>(CreateRegisteredGameWindow(AcademyWindowClass::kSelect, nullptr, 0));
    if (s_pkSelectWin == nullptr)
        return;
    s_pkSelectWin->SetOwner(this);
    if (AddStateWindowHook())
        AddStateWindowHook()(s_pkSelectWin);
}

void GuildAcademySelectNode::OnFinish()
{
    // The window manager keeps the window until the in-game state destroys its windows.
    s_pkSelectWin = nullptr;
    if (SelectNodeGlobal().get() == this)
        SelectNodeGlobal() = nullptr;
}

bool GuildAcademySelectNode::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 38 || iCommand != 12)
        return false;
    // Reading goes through a copy, so the list filled below still begins with the result code.
    ByteReader kReader = rkPayload;
    const uint16_t usResult = kReader.U16();
    if (!kReader.Ok())
        return true;
    if (usResult == 6312)
    {
        if (s_pkSelectWin == nullptr)
            return true;
        s_pkSelectWin->FillFromList(rkPayload.Rest());
        // A window already open is just refilled.
        if (!s_pkSelectWin->IsVisible() || !UiWindowManager::Get().IsOpen(s_pkSelectWin))
            UiWindowManager::Get().OpenWindow(s_pkSelectWin);
    }
    else if (usResult == 6313)
    {
        // The event carries a bare pointer, so the text is held in a member that outlives the
        // call.
        m_kNotice = GetTextByHash(3472414932u);
        DispatchPhase(kEventNotice, reinterpret_cast<uintptr_t>(m_kNotice.c_str()), 1);
    }
    return true;
}

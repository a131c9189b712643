#pragma once
// GuildAcademySelectNode: the node of the packet-listener tree that owns the academy selection
// window for the in-game state's life: it makes the window at its start (by class name) and fills
// it from each 38/12. One node at a time; main thread only.
#include "client/app/framework/PgEventNode.h"

#include <functional>
#include <string>

class GuildAcademySelect;
class PgWin;

class GuildAcademySelectNode final : public PgEventNode
{
public:
    static constexpr int kEventNotice = 24;
    // The window handed to the in-game state's NPC windows at the start.
    static std::function<void(PgWin* pkWin)>& AddStateWindowHook();

    GuildAcademySelectNode() : PgEventNode(nullptr) {}
    void OnStart() override;
    void OnFinish() override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

private:
    std::string m_kNotice;
};

GuildAcademySelectNode* GetOrCreateGuildAcademySelectNode(PgEventSink* pkOwner);
void ReleaseGuildAcademySelectNode();
// The selection window, or null.
GuildAcademySelect* GetGuildAcademySelectWin();

// The events owner's making, the kingdom quest's model-view scenes, and what the kingdom quest
// windows' interface shares with the state's other owners (the state answers those).
#include "client/states/game/events/GameEvents.h"

#include "client/app/helpers/LoadNifAsNode.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "engine/core/scene/nodes/NiNode.h"

namespace
{
// The position is the scene index used by GetQuestEffectNode: 0 success, 1 failure, 2 the O and 3
// the X.
constexpr const char* kQuestEffectFiles[GameEvents::kQuestEffectCount] = {
    "KQuestSucc.nif",
    "KQuestFail.nif",
    "OX_O.nif",
    "OX_X.nif",
};
}  // namespace

GameEvents::GameEvents(GameFrameWork& rkGame) : m_rkGame(rkGame) {}

// Defined here, where NiNode is a complete type; the header only declares it, and the node
// references are released on destruction.
GameEvents::~GameEvents() = default;

void GameEvents::LoadQuestEffectNodes()
{
    for (uint32_t i = 0; i < kQuestEffectCount; ++i)
    {
        const char* pcPath = MakePath(GetResEffectPath(), kQuestEffectFiles[i]);
        // An empty path skips the loading and leaves null in the slot. Loading again replaces the
        // earlier references.
        m_aspQuestEffectNodes[i] = pcPath[0] != '\0' ? LoadNifAsNode(pcPath) : nullptr;
    }
}

NiNode* GameEvents::GetQuestEffectNode(uint32_t uiIndex) const
{
    // The pointer is borrowed: callers must expect null for an index of 4 or more and before
    // loading or after release.
    return uiIndex < kQuestEffectCount ? m_aspQuestEffectNodes[uiIndex].get() : nullptr;
}

void GameEvents::ReleaseQuestEffectNodes()
{
    // Drops only this owner's references; a scene still referenced elsewhere lives on. A second
    // call does no harm.
    for (NiRefPtr<NiNode>& rspNode : m_aspQuestEffectNodes)
        rspNode = nullptr;
}

void GameEvents::PrintSystemMessage(const char* pcText)
{
    m_rkGame.PrintSystemMessage(pcText);
}

void GameEvents::PlayUiSound(int32_t iIndex)
{
    m_rkGame.PlayUiSound(iIndex);
}

void GameEvents::SendRequest(const WindowRequest& kRequest)
{
    m_rkGame.SendRequest(kRequest);
}

uint8_t GameEvents::GetOwnLevel() const
{
    return m_rkGame.GetOwnLevel();
}

uint8_t GameEvents::GetMapType() const
{
    return m_rkGame.GetMapType();
}

int64_t GameEvents::GetCurrentTime() const
{
    return m_rkGame.GetCurrentTime();
}

void GameEvents::ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar)
{
    m_rkGame.ListWheelScroll(pkList, pkBar);
}

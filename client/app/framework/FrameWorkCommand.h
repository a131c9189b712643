#pragma once
// One state change waiting in the framework manager's command queue.
#include <cstdint>

#include "client/app/framework/FrameWorkMessage.h"

// Command kinds, carried out by PgFrameWorkManager at the start of its next update.
enum class FrameWorkCommandKind : int32_t
{
    Enter = 0,       // OnEnter only; lists unchanged
    Leave = 1,       // out of both lists, then OnLeave
    LeaveChain = 2,  // leave, then the parent, and so on up the chain
    Start = 3,       // OnEnter; when accepted, active
    Switch = 4,      // leave chain of the requester, then start the other id
    Push = 5,        // requester paused, the other id entered as its child
    Pop = 6,         // leave; the parent resumes
    Post = 7,        // append a message to the state's queue
};

struct FrameWorkCommand
{
    FrameWorkCommandKind eKind = FrameWorkCommandKind::Enter;
    // The requesting state, or the target for Start and Post.
    FrameWorkId uiFrameWorkId = 0;
    // The target of Switch and Push; 0 otherwise.
    FrameWorkId uiOtherId = 0;
    uintptr_t auiArgs[3] = {};
};

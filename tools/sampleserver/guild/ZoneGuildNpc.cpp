/*
 * Follows a conversation with one NPC through three states. A valid 8/10 moves to kTalked and
 * sends the menu, the first 8/11 moves on to kMenuOpen and the second returns to kNone. The state
 * is what tells the two identical 8/11 messages apart.
 */
#include "tools/sampleserver/guild/ZoneGuildNpc.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneView.h"

#include <string>

ZoneGatherAnswer ZoneGuildNpc::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    if (iDepartment == 8 && iCommand == 10)
    {
        // A separate reader leaves the caller's reader where it was when the talk is to someone
        // else.
        ByteReader kPeek(rkPayload.Data(), rkPayload.Size());
        if (kPeek.U16() != kViewGuildNpc || !kPeek.Ok())
        {
            m_eState = State::kNone;
            return kOut;
        }
        kOut.bKnown = true;
        kOut.kLine = "talk to the guild NPC " + std::to_string(kViewGuildNpc);
        // A wrong size returns before the count and the state change, so an earlier talk's state
        // stays.
        if (rkPayload.Size() != 2)
        {
            kOut.kMismatch = "8/10 of " + std::to_string(rkPayload.Size()) + " bytes (2 expected)";
            return kOut;
        }
        ++m_iTalks;
        m_eState = State::kTalked;
        kOut.kAnswers.push_back({15, 12, {}, "the guild NPC's menu"});
        return kOut;
    }
    if (iDepartment == 8 && iCommand == 11 && m_eState != State::kNone)
    {
        kOut.bKnown = true;
        // The text depends on the state before the step below, so it must be chosen first.
        kOut.kLine = m_eState == State::kTalked ? "end of the talk: the guild NPC's menu opened"
                                                : "end of the NPC service: the guild NPC";
        if (rkPayload.Size() != 0)
            kOut.kMismatch = "8/11 of " + std::to_string(rkPayload.Size()) + " bytes (none expected)";
        m_eState = m_eState == State::kTalked ? State::kMenuOpen : State::kNone;
    }
    return kOut;
}

/*
 * Keeps track of whether the trader's dialog is open and turns talks, menu choices and the end of
 * service into answers. Two flags carry the state between messages: one says her business is open,
 * the other that she was the last NPC spoken to. A talk sets both, an end of service clears only
 * the first, and a talk to another NPC clears both. ZoneConnection::OnNpcDialogRequest passes
 * messages in with the shop and sends out what comes back.
 */
#include "tools/sampleserver/npc/ZoneNpcDialog.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/ZoneView.h"
#include "tools/sampleserver/npc/ZoneCrafting.h"
#include "tools/sampleserver/npc/ZoneShop.h"

#include <string>

namespace
{
// Compares the body's whole size, not the read position, so it works although the callers read
// through readers of their own. On failure the mismatch is filled in and the caller decides
// whether to stop.
bool Fits(ByteReader& rkPayload, size_t uiSize, ZoneGatherAnswer& rkOut, const char* pcWhat)
{
    if (!rkPayload.Failed() && rkPayload.Size() == uiSize)
        return true;
    rkOut.kMismatch = std::string(pcWhat) + " of " + std::to_string(rkPayload.Size()) + " bytes (" +
                      std::to_string(uiSize) + " expected)";
    return false;
}
}  // namespace

ZoneGatherAnswer ZoneNpcDialog::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneShop& rkShop)
{
    ZoneGatherAnswer kOut;
    if (iDepartment == 8 && iCommand == 10)
    {
        // A second reader over the same bytes leaves rkPayload unread when the talk turns out not
        // to be hers. A body too short for a handle counts as not hers.
        ByteReader kPeek(rkPayload.Data(), rkPayload.Size());
        if (kPeek.U16() != kViewMerchant || !kPeek.Ok())
        {
            // A talk to another NPC ends hers: her menu's choices are no longer hers.
            m_bOpen = false;
            m_bLastTalkHers = false;
            return kOut;
        }
        kOut.bKnown = true;
        kOut.kLine = "talk to the trader " + std::to_string(kViewMerchant);
        if (!Fits(rkPayload, 2, kOut, "8/10"))
            return kOut;
        ++m_iTalks;
        m_bOpen = true;
        m_bLastTalkHers = true;
        std::vector<uint8_t> kNpc;
        PutU16LE(kNpc, kViewMerchantMob);
        kOut.kAnswers.push_back({8, 28, kNpc, "the trader's dialog"});
        return kOut;
    }
    // A menu the game shows again by itself ("linkto" ends the service with 8/11 and shows another
    // section) still speaks for her: its choices are hers once she was spoken to, and reopen her
    // business (until another NPC is spoken to).
    if (iDepartment == 8 && iCommand == 29 && m_bLastTalkHers)
    {
        kOut.bKnown = true;
        m_bOpen = true;
        ByteReader kBody(rkPayload.Data(), rkPayload.Size());
        // An empty body is caught by the size check below, before the choice is used.
        const uint8_t ucChoice = kBody.U8();
        kOut.kLine = "the trader's menu choice " + std::to_string(ucChoice);
        if (!Fits(rkPayload, 1, kOut, "8/29"))
            return kOut;
        switch (ucChoice)
        {
        case 1: kOut.kAnswers.push_back(rkShop.OpenShop()); break;
        case 2: kOut.kAnswers.push_back(rkShop.OpenTrainer()); break;
        case 3: kOut.kAnswers.push_back({15, 5, SampleSoulShopList(), "the trader's soul stones"}); break;
        default: kOut.kLine += " (no service)"; break;
        }
        return kOut;
    }
    // From here on messages count only while her business is open, so an 8/11 after it has ended
    // is reported as not known.
    if (!m_bOpen)
        return kOut;
    if (iDepartment == 8 && iCommand == 11)
    {
        kOut.bKnown = true;
        kOut.kLine = "end of the NPC service: the trader";
        // The result is not used: a body of the wrong size is noted as a mismatch, but the service
        // ends all the same.
        Fits(rkPayload, 0, kOut, "8/11");
        // m_bLastTalkHers stays set, so a later 8/29 with choice 2 opens the trainer without a new
        // talk.
        m_bOpen = false;
        return kOut;
    }
    return kOut;
}

bool ZoneConnection::OnNpcDialogRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    ZoneGatherAnswer kAnswer = m_kNpcDialog.OnRequest(iDepartment, iCommand, rkPayload, m_kShop);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}

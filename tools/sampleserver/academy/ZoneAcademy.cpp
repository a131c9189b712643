// The sample zone's stand-ins for the academy's news: chat lines stand for them: "academies" makes
// the zone send the academy list (38/12) as the world manager answers the NPC's academy page
// (38/11); "academy master" makes the started character the academy's master (38/91). (The guild
// NPC's menu opens by a talk to the guild NPC, guild/ZoneGuildNpc.) The selection window the list opens asks the world for the ranking
// (38/77) and the honour list (38/73) itself. The academy storage request (38/109) is answered
// with the sample storage, its money requests (12/47, 12/49) with their answers and the academy's
// money notice, the item compensation table (38/61, sent on the current session) as the world
// answers it (AcademyCompensation.h).
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/academy/AcademyCompensation.h"
#include "tools/sampleserver/academy/WorldAcademy.h"

#include "platform/os/ByteReader.h"

#include <string>

bool ZoneConnection::OnAcademyChat(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    // The item compensation table goes out on the game's current session, the zone's in the game.
    const ScenarioCharacter* pkStarted =
        m_rkState.iStartedSlot >= 0 ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot)) : nullptr;
    const std::string kStartedName = pkStarted != nullptr ? pkStarted->kName : std::string();
    const AcademyServerAnswer kStorage =
        iDepartment == 38 && iCommand == 61 ? AnswerWorldItemCompensation(iCommand, rkPayload)
        : iDepartment == 12 ? AnswerZoneAcademyMoney(iDepartment, iCommand, rkPayload, kStartedName, m_iAcademyMoney)
                            : AnswerZoneAcademyStorage(iDepartment, iCommand, rkPayload, m_iAcademyMoney);
    if (kStorage.bKnown)
    {
        Log(kName + " " + kStorage.kLine);
        if (!kStorage.kMismatch.empty())
            Mismatch(kStorage.kMismatch);
        for (const ZoneViewMessage& kMessage : kStorage.kAnswers)
            Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
        return true;
    }
    // The chat line is only looked at; the chat goes on as every other line.
    if (iDepartment != 8 || iCommand != 1)
        return false;
    ByteReader kPeek = rkPayload;
    const size_t uiCount = kPeek.U8();
    std::string kText;
    for (size_t i = 0; i < uiCount && kPeek.Ok(); ++i)
        kText.push_back(static_cast<char>(kPeek.U8()));
    if (!kPeek.Ok())
        return false;
    if (kText == "academies")
    {
        Answer(38, 12, SampleAcademyList(), "academy list (1)");
        return false;
    }
    const AcademyServerAnswer kLine = AnswerAcademyChatLine(kText, kStartedName);
    for (const ZoneViewMessage& kMessage : kLine.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return false;
}

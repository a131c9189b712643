// The sample zone's stand-in for the guild NPC's academy page: the sample world keeps no guild NPC
// whose menu a player could open, so a chat line "academies" makes the zone send the academy list
// (38/12) as the world manager answers the page's list request (38/11). The selection window it
// opens asks the world for the ranking (38/77) and the honour list (38/73) itself.
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/academy/WorldAcademy.h"

#include "platform/os/ByteReader.h"

#include <string>

bool ZoneConnection::OnAcademyChat(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    // The chat line is only looked at; the chat goes on as every other line.
    if (iDepartment != 8 || iCommand != 1)
        return false;
    ByteReader kPeek = rkPayload;
    const size_t uiCount = kPeek.U8();
    std::string kText;
    for (size_t i = 0; i < uiCount && kPeek.Ok(); ++i)
        kText.push_back(static_cast<char>(kPeek.U8()));
    if (kPeek.Ok() && kText == "academies")
        Answer(38, 12, SampleAcademyList(), "academy list (1)");
    return false;
}

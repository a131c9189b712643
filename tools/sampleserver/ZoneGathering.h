#pragma once
// The sample zone's gathering, as a zone server plays it: the character's gathering skill and its
// tool come with the zone login's data blocks (4/61: the learned skill list; 4/71: the bag with the
// tool in cell 0), a gathering object stands in the view's spawn (7/9: a Moonleaf Bush before the
// own character), and the gathering requests are answered:
//   9/1 naming the object: its target record (9/2) with its hit points;
//   8/45 (the object's handle): 8/46 with the tool, the handle and 0x0B01 (started), or another
//        result for an object that is not there or already gathered;
//   8/50 (the bar's hit) or the gathering time running out: 8/51 with 0x0B01 and the object, then
//        the gathered herb into bag cell 1 (12/1) and the item-obtained answer (12/10, 833) that
//        tells the player;
//   8/48 (cancelled): 8/49 with the gatherer and the object.
// The object gives one herb; later requests for it are refused. Not thread-safe.
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>
#include <string>
#include <vector>

class ByteReader;

// The gathering object of the view's spawn, its monster row (type 9: gather kind 0) and its place
// relative to the own character: before the game's camera, away from the item on the ground, and
// within the gathering reach (a gathering object's reach 10 plus the margin, less than 50 units)
// so that the character gathers it where it stands.
constexpr uint16_t kGatherBushHandle = 0x4020;
constexpr uint16_t kGatherBushMobId = 40;    // "Moonleaf Bush" of the sample data set
constexpr int32_t kGatherBushDx = -35;
constexpr int32_t kGatherBushDy = -30;
// The sample data set's gathering skill, its tool and the herb it gives.
constexpr uint16_t kGatherSkillId = 20100;   // "Herbalism" (a production-range id: learned ones are kept as such)
constexpr uint16_t kGatherToolId = 2010;     // "Sickle"
constexpr uint16_t kGatheredItemId = 2011;   // "Moonleaf"
constexpr uint16_t kGatherResultOk = 0x0B01;
constexpr uint16_t kGatherResultRefused = 0x0B02;
// How long the zone lets a gathering run before it ends it (long enough to see the bar).
constexpr double kGatherSeconds = 3.0;
// Bag locations (type 9 << 10 | cell) of the tool and of the gathered herb.
constexpr uint16_t kGatherToolLocation = 0x2400;
constexpr uint16_t kGatheredLocation = 0x2401;

// 4/61 (skill points, reserved, count, the gathering skill without cool-down) and 4/71 (one
// bag entry: the tool in cell 0).
std::vector<ZoneViewMessage> GatherLoginBlocks();
// 7/9 with the one gathering object around (x, y).
ZoneViewMessage GatherBushSpawn(uint32_t uiX, uint32_t uiY);
// The zone's answer to a target request (9/1) naming the gathering object: its target record (9/2:
// kind 0, handle, HP and SP with their maximums, grade, HP stamp), which gives the game its hit
// points (an object without them is not gathered). False for other handles.
bool GatherBushTargetInfo(uint16_t usHandle, ZoneViewMessage& rkOut);
constexpr int32_t kGatherBushHp = 10;

// What a gathering request gave: the line to log, a layout mismatch (empty when none) and the
// answers to send now.
struct ZoneGatherAnswer
{
    bool bKnown = false;
    std::string kLine;
    std::string kMismatch;
    std::vector<ZoneViewMessage> kAnswers;
};

// An answer that knows its request, with its log line.
ZoneGatherAnswer KnownAnswer(const std::string& kLine);

class ZoneGathering
{
public:
    // 8/45, 8/48 and 8/50 of the zone session at the server's time; bKnown false for others.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, double dNow);
    // The gathering's end once its time ran out (empty before, and when none runs).
    std::vector<ZoneViewMessage> Tick(double dNow);

    bool IsGathering() const { return m_bGathering; }
    bool IsGathered() const { return m_bGathered; }

private:
    std::vector<ZoneViewMessage> Finish();

    bool m_bGathering = false;
    bool m_bGathered = false;
    double m_dEndsAt = 0.0;
};

#pragma once
// The sample zone's mount: the pony whistle in bag cell kSampleMountItemCell is used (12/21 with
// its bag slot); the zone accepts the use (12/22), mounts the own character on the pony (8/63 with
// the riding id) and gives the pony's hunger (8/70). A second use while mounted is accepted
// without a second mount. Other slots are not this handler's (bKnown false).
#include "tools/sampleserver/ZoneGathering.h"

#include <cstdint>

class ByteReader;

constexpr uint16_t kSampleMountItemCell = 14;
constexpr uint16_t kSampleMountHunger = 80;

class ZoneMount
{
public:
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);
    bool IsMounted() const { return m_bMounted; }

private:
    bool m_bMounted = false;
};

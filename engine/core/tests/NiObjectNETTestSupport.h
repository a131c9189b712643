#pragma once
// Test support for named objects, extra data and time controllers: a concrete named object and
// controllers that copy themselves, a loader scope over the engine start-up with the test
// classes, a byte builder for scene files of any version, and save/load helpers.
#include "SceneFileBytes.h"
#include "TestLoaderScope.h"

#include "engine/core/extradata/NiBinaryExtraData.h"
#include "engine/core/extradata/NiBooleanExtraData.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/extradata/NiColorExtraData.h"
#include "engine/core/extradata/NiExtraData.h"
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/extradata/NiFloatsExtraData.h"
#include "engine/core/extradata/NiIntegerExtraData.h"
#include "engine/core/extradata/NiIntegersExtraData.h"
#include "engine/core/object/NiObjectNET.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/extradata/NiStringExtraData.h"
#include "engine/core/extradata/NiStringsExtraData.h"
#include "engine/core/extradata/NiSwitchStringExtraData.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/extradata/NiVectorExtraData.h"
#include "engine/core/extradata/NiVertWeightsExtraData.h"

#include <string>
#include <vector>

// A named object that copies itself when cloned.
class NetTestObject : public NiObjectNET
{
    NI_DECLARE_TYPE_RECORD(NetTestObject, NiObjectNET)
public:
    static NiObject* CreateObject() { return new NetTestObject; }
    NiObject* NewCopy(NiCloningContext& kContext) override
    {
        NetTestObject* pkCopy = new NetTestObject;
        CopyInto(pkCopy, kContext);
        return pkCopy;
    }
};

// Another class of named object (for the same-class test of a clone's target).
class NetTestOtherObject : public NiObjectNET
{
    NI_DECLARE_TYPE_RECORD(NetTestOtherObject, NiObjectNET)
public:
    static NiObject* CreateObject() { return new NetTestOtherObject; }
};

// A controller that counts its updates, copies itself and keeps the legacy flags word the
// stream handed to it while loading.
class NetTestController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NetTestController, NiTimeController)
public:
    static NiObject* CreateObject() { return new NetTestController; }
    void Update(float fTime) override
    {
        if (!ShouldSkipUpdate(fTime))
            ++m_iUpdates;
    }
    bool IsTargetKindValid() const override { return GetTarget() != nullptr; }
    bool IsStreamable() const override { return m_bStreamable; }
    bool ChangesTargetData() const override { return m_bChangesData; }
    NiObject* NewCopy(NiCloningContext& kContext) override
    {
        NetTestController* pkCopy = new NetTestController;
        CopyInto(pkCopy, kContext);
        pkCopy->m_bStreamable = m_bStreamable;
        pkCopy->m_bChangesData = m_bChangesData;
        return pkCopy;
    }
    void LoadBinary(NiObjectStream& kStream) override
    {
        NiTimeController::LoadBinary(kStream);
        m_usLegacyFlags = kStream.GetLegacyControllerFlags();
    }

    int m_iUpdates = 0;
    bool m_bStreamable = true;
    bool m_bChangesData = false;
    uint16_t m_usLegacyFlags = 0;
};

// A controller that changes its target's data (as texture-coordinate and morph controllers do).
class NetTestDataController : public NetTestController
{
    NI_DECLARE_TYPE_RECORD(NetTestDataController, NetTestController)
public:
    static NiObject* CreateObject() { return new NetTestDataController; }
    NetTestDataController() { m_bChangesData = true; }
};

// Extra data that is neither written nor copied with its owner.
class NetTestPrivateExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NetTestPrivateExtraData, NiExtraData)
public:
    bool IsStreamable() const override { return false; }
    bool IsCloneable() const override { return false; }
};

// A class whose name lacks the word the automatic names cut at.
class NetTestTag : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NetTestTag, NiExtraData)
};

// Starts the engine (whose core library registers the extra-data classes) and registers the test
// classes for the lifetime of the scope.
class NetLoaderScope : public TestLoaderScope
{
public:
    NetLoaderScope()
        : TestLoaderScope({
              {"NetTestObject", &NetTestObject::CreateObject},
              {"NetTestOtherObject", &NetTestOtherObject::CreateObject},
              {"NetTestController", &NetTestController::CreateObject},
              {"NetTestDataController", &NetTestDataController::CreateObject},
          })
    {
    }
    ~NetLoaderScope()
    {
        NiTimeController::SetMarkTargetDataVolatileHook(nullptr);
        NiTimeController::SetStartAnimationsSceneHook(nullptr);
        NiTimeController::ResetScaledTimeMemo();
        CloneSettings::Reset();
    }
    NetLoaderScope(const NetLoaderScope&) = delete;
    NetLoaderScope& operator=(const NetLoaderScope&) = delete;
};

// Little-endian bytes of an object body or a whole file, and a scene file of a given version:
// objects (class name and body) and top-level link ids.
using NetBytes = SceneFileBytes;
using NetFileBuilder = SceneFileBuilder;

// Saves the objects as top-level objects of a fresh stream at the current version.
inline std::vector<unsigned char> NetSave(const std::vector<NiObject*>& kTopObjects)
{
    return SceneFileSave(kTopObjects);
}

// Loads the bytes into the stream; true on success.
inline bool NetLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kBytes)
{
    return SceneFileLoad(kStream, kBytes);
}

// The debug lines of an object as strings.
inline std::vector<std::string> NetDebugLines(const NiObject& kObject)
{
    return SceneFileDebugLines(kObject);
}

// The index of the first line equal to the text, or -1.
inline int NetFindLine(const std::vector<std::string>& kLines, const std::string& strLine)
{
    for (size_t i = 0; i < kLines.size(); ++i)
    {
        if (kLines[i] == strLine)
            return int(i);
    }
    return -1;
}

#pragma once
// Test support for named objects, extra data and time controllers: a concrete named object and
// controllers that copy themselves, a loader scope over the engine start-up with the test
// classes, a byte builder for scene files of any version, and save/load helpers.
#include "EngineStartupScope.h"

#include "engine/core/DebugLineArray.h"
#include "engine/core/NiBinaryExtraData.h"
#include "engine/core/NiBooleanExtraData.h"
#include "engine/core/NiCloningContext.h"
#include "engine/core/NiColorExtraData.h"
#include "engine/core/NiExtraData.h"
#include "engine/core/NiFloatExtraData.h"
#include "engine/core/NiFloatsExtraData.h"
#include "engine/core/NiIntegerExtraData.h"
#include "engine/core/NiIntegersExtraData.h"
#include "engine/core/NiObjectNET.h"
#include "engine/core/NiObjectStream.h"
#include "engine/core/NiStringExtraData.h"
#include "engine/core/NiStringsExtraData.h"
#include "engine/core/NiSwitchStringExtraData.h"
#include "engine/core/NiTimeController.h"
#include "engine/core/NiVectorExtraData.h"
#include "engine/core/NiVertWeightsExtraData.h"

#include <cstring>
#include <memory>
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
class NetLoaderScope
{
public:
    NetLoaderScope()
    {
        for (const Entry& kEntry : Entries())
            NiObjectStream::RegisterLoader(kEntry.pcName, kEntry.pfnCreate);
    }
    ~NetLoaderScope()
    {
        for (const Entry& kEntry : Entries())
            NiObjectStream::UnregisterLoader(kEntry.pcName);
        NiTimeController::SetMarkTargetDataVolatileHook(nullptr);
        NiTimeController::SetStartAnimationsSceneHook(nullptr);
        NiTimeController::ResetScaledTimeMemo();
        CloneSettings::Reset();
    }
    NetLoaderScope(const NetLoaderScope&) = delete;
    NetLoaderScope& operator=(const NetLoaderScope&) = delete;

private:
    struct Entry
    {
        const char* pcName;
        NiObjectStream::CreateFunction pfnCreate;
    };
    static std::vector<Entry> Entries()
    {
        return {
            {"NetTestObject", &NetTestObject::CreateObject},
            {"NetTestOtherObject", &NetTestOtherObject::CreateObject},
            {"NetTestController", &NetTestController::CreateObject},
            {"NetTestDataController", &NetTestDataController::CreateObject},
        };
    }
    // Constructed first, so the registry exists for the registrations above.
    EngineStartupScope m_kEngine;
};

// Little-endian bytes of an object body or a whole file.
class NetBytes
{
public:
    NetBytes& U8(uint8_t v)
    {
        m_kBytes.push_back(v);
        return *this;
    }
    NetBytes& U16(uint16_t v) { return Put(v, 2); }
    NetBytes& U32(uint32_t v) { return Put(v, 4); }
    NetBytes& I32(int32_t v) { return Put(uint32_t(v), 4); }
    NetBytes& F32(float f)
    {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        return Put(v, 4);
    }
    // A counted text (length 0 for null).
    NetBytes& Text(const char* pcText)
    {
        const uint32_t uiLength = pcText ? uint32_t(std::strlen(pcText)) : 0;
        U32(uiLength);
        if (uiLength > 0)
            m_kBytes.insert(m_kBytes.end(), pcText, pcText + uiLength);
        return *this;
    }
    NetBytes& Raw(const std::vector<unsigned char>& kBytes)
    {
        m_kBytes.insert(m_kBytes.end(), kBytes.begin(), kBytes.end());
        return *this;
    }
    const std::vector<unsigned char>& Get() const { return m_kBytes; }

private:
    NetBytes& Put(uint32_t v, int iBytes)
    {
        for (int i = 0; i < iBytes; ++i)
            m_kBytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    std::vector<unsigned char> m_kBytes;
};

// A scene file of a given version: objects (class name and body) and top-level link ids.
class NetFileBuilder
{
public:
    explicit NetFileBuilder(uint32_t uiVersion) : m_uiVersion(uiVersion) {}

    // The body of the NiObject part for this version (the group index where the version has one).
    NetBytes ObjectPart() const
    {
        NetBytes kBody;
        if (m_uiVersion >= NiObjectStream::PackVersion(5, 0, 0, 6) &&
            m_uiVersion <= NiObjectStream::PackVersion(10, 1, 0, 113))
            kBody.U32(0);
        return kBody;
    }
    // Appends an object; answers its link id.
    uint32_t Add(const char* pcClass, const NetBytes& kBody)
    {
        m_kObjects.push_back({pcClass, kBody.Get()});
        return uint32_t(m_kObjects.size() - 1);
    }
    void Top(uint32_t uiLinkId) { m_kTop.push_back(uiLinkId); }

    std::vector<unsigned char> Build() const
    {
        NetBytes kFile;
        const char acLine[] = "Corvexia File Format, Version 20.0.0.4\n";
        kFile.Raw(std::vector<unsigned char>(acLine, acLine + sizeof(acLine) - 1));
        kFile.U32(m_uiVersion);
        if (m_uiVersion >= NiObjectStream::PackVersion(20, 0, 0, 3))
            kFile.U8(1);
        if (m_uiVersion >= NiObjectStream::PackVersion(10, 0, 1, 8))
            kFile.U32(0);
        kFile.U32(uint32_t(m_kObjects.size()));
        const bool bClassTable = m_uiVersion >= NiObjectStream::PackVersion(5, 0, 0, 1);
        if (bClassTable)
        {
            std::vector<std::string> kNames;
            std::vector<uint16_t> kIndices;
            for (const Object& kObject : m_kObjects)
            {
                size_t i = 0;
                while (i < kNames.size() && kNames[i] != kObject.strClass)
                    ++i;
                if (i == kNames.size())
                    kNames.push_back(kObject.strClass);
                kIndices.push_back(uint16_t(i));
            }
            kFile.U16(uint16_t(kNames.size()));
            for (const std::string& strName : kNames)
                kFile.Text(strName.c_str());
            for (uint16_t usIndex : kIndices)
                kFile.U16(usIndex);
        }
        if (m_uiVersion >= NiObjectStream::PackVersion(5, 0, 0, 6))
            kFile.U32(0); // no groups
        for (const Object& kObject : m_kObjects)
        {
            if (!bClassTable)
                kFile.Text(kObject.strClass.c_str());
            kFile.Raw(kObject.kBody);
        }
        kFile.U32(uint32_t(m_kTop.size()));
        for (uint32_t uiLink : m_kTop)
            kFile.U32(uiLink);
        return kFile.Get();
    }

private:
    struct Object
    {
        std::string strClass;
        std::vector<unsigned char> kBody;
    };
    uint32_t m_uiVersion;
    std::vector<Object> m_kObjects;
    std::vector<uint32_t> m_kTop;
};

// Saves the objects as top-level objects of a fresh stream at the current version.
inline std::vector<unsigned char> NetSave(const std::vector<NiObject*>& kTopObjects)
{
    NiObjectStream kStream;
    for (NiObject* pkObject : kTopObjects)
        kStream.InsertTopLevelObject(pkObject);
    std::unique_ptr<unsigned char[]> spBuffer;
    uint32_t uiSize = 0;
    if (!kStream.Save(spBuffer, uiSize))
        return {};
    return std::vector<unsigned char>(spBuffer.get(), spBuffer.get() + uiSize);
}

// Loads the bytes into the stream; true on success.
inline bool NetLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kBytes)
{
    return kStream.Load(kBytes.data(), uint32_t(kBytes.size()));
}

// The debug lines of an object as strings.
inline std::vector<std::string> NetDebugLines(const NiObject& kObject)
{
    DebugLineArray kLines;
    kObject.GetDebugLines(kLines);
    std::vector<std::string> kTexts;
    for (uint32_t i = 0; i < kLines.GetSize(); ++i)
        kTexts.emplace_back(kLines.GetAt(i) ? kLines.GetAt(i) : "");
    return kTexts;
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

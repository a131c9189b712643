#pragma once
// Test support for the rendering properties: a loader scope over the engine's start-up that adds
// a small test texture, byte builders for property bodies and whole scene files of any version,
// a stream that reads bodies at versions older than the header accepts, and save/load helpers.
#include "EngineStartupScope.h"

#include "engine/core/DebugLineArray.h"
#include "engine/core/NiAlphaProperty.h"
#include "engine/core/NiCloningContext.h"
#include "engine/core/NiDitherProperty.h"
#include "engine/core/NiFogProperty.h"
#include "engine/core/NiMaterialProperty.h"
#include "engine/core/NiObjectStream.h"
#include "engine/core/NiRendererSpecificProperty.h"
#include "engine/core/NiShadeProperty.h"
#include "engine/core/NiSpecularProperty.h"
#include "engine/core/NiStencilProperty.h"
#include "engine/core/NiTexture.h"
#include "engine/core/NiTexturingProperty.h"
#include "engine/core/NiTimeController.h"
#include "engine/core/NiVertexColorProperty.h"
#include "engine/core/NiWireframeProperty.h"
#include "engine/core/NiZBufferProperty.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A texture told apart from others by its name.
class PropTestTexture : public NiTexture
{
    NI_DECLARE_TYPE_RECORD(PropTestTexture, NiTexture)
public:
    static NiObject* CreateObject() { return new PropTestTexture; }
    uint32_t GetWidth() const override { return 8; }
    uint32_t GetHeight() const override { return 8; }
};

// A named object of another class (a link of the wrong kind).
class PropTestOther : public NiObjectNET
{
    NI_DECLARE_TYPE_RECORD(PropTestOther, NiObjectNET)
public:
    static NiObject* CreateObject() { return new PropTestOther; }
};

// A controller that records the order of its updates in a shared log.
class PropTestController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(PropTestController, NiTimeController)
public:
    PropTestController(std::vector<int>* pkLog, int iId) : m_pkLog(pkLog), m_iId(iId) {}
    void Update(float fTime) override
    {
        m_fLastTime = fTime;
        if (m_pkLog)
            m_pkLog->push_back(m_iId);
    }
    bool IsTargetKindValid() const override { return true; }
    std::vector<int>* m_pkLog;
    int m_iId;
    float m_fLastTime = -1.0f;
};

// Starts the engine (whose core library registers the property classes) and registers the test
// classes for the lifetime of the scope.
class PropLoaderScope
{
public:
    PropLoaderScope()
    {
        for (const Entry& kEntry : Entries())
            NiObjectStream::RegisterLoader(kEntry.pcName, kEntry.pfnCreate);
    }
    ~PropLoaderScope()
    {
        for (const Entry& kEntry : Entries())
            NiObjectStream::UnregisterLoader(kEntry.pcName);
        CloneSettings::Reset();
    }
    PropLoaderScope(const PropLoaderScope&) = delete;
    PropLoaderScope& operator=(const PropLoaderScope&) = delete;

private:
    struct Entry
    {
        const char* pcName;
        NiObjectStream::CreateFunction pfnCreate;
    };
    static std::vector<Entry> Entries()
    {
        return {
            {"PropTestTexture", &PropTestTexture::CreateObject},
            {"PropTestOther", &PropTestOther::CreateObject},
        };
    }
    // Constructed first, so the registry exists for the registrations above.
    EngineStartupScope m_kEngine;
};

// Little-endian bytes.
class PropBytes
{
public:
    PropBytes& U8(uint8_t v)
    {
        m_kBytes.push_back(v);
        return *this;
    }
    PropBytes& U16(uint16_t v) { return Put(v, 2); }
    PropBytes& U32(uint32_t v) { return Put(v, 4); }
    PropBytes& F32(float f)
    {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        return Put(v, 4);
    }
    // A counted text (length 0 for null).
    PropBytes& Text(const char* pcText)
    {
        const uint32_t uiLength = pcText ? uint32_t(std::strlen(pcText)) : 0;
        U32(uiLength);
        if (uiLength > 0)
            m_kBytes.insert(m_kBytes.end(), pcText, pcText + uiLength);
        return *this;
    }
    PropBytes& Raw(const std::vector<unsigned char>& kBytes)
    {
        m_kBytes.insert(m_kBytes.end(), kBytes.begin(), kBytes.end());
        return *this;
    }
    const std::vector<unsigned char>& Get() const { return m_kBytes; }

private:
    PropBytes& Put(uint32_t v, int iBytes)
    {
        for (int i = 0; i < iBytes; ++i)
            m_kBytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    std::vector<unsigned char> m_kBytes;
};

// A scene file: objects (class name and body) in link-id order and the top-level link ids.
// uiHeaderVersion is the version written into the header; uiBodyVersion the version the bodies
// are laid out for (the same unless a PropOldVersionStream reads the file).
class PropFileBuilder
{
public:
    explicit PropFileBuilder(uint32_t uiBodyVersion, uint32_t uiHeaderVersion = 0)
        : m_uiBodyVersion(uiBodyVersion), m_uiHeaderVersion(uiHeaderVersion ? uiHeaderVersion : uiBodyVersion)
    {
    }

    uint32_t GetBodyVersion() const { return m_uiBodyVersion; }

    // The NiObject, NiObjectNET (named, no extra data, no controller) and, when usFlags is
    // given for an old file, the NiProperty part of a property body.
    PropBytes PropertyPart(const char* pcName = nullptr, uint16_t usLegacyFlags = 0) const
    {
        PropBytes kBody = NetPart(pcName);
        if (m_uiBodyVersion <= NiProperty::kLegacyFlagsVersion)
            kBody.U16(usLegacyFlags);
        return kBody;
    }
    // The NiObject and NiObjectNET parts.
    PropBytes NetPart(const char* pcName = nullptr) const
    {
        PropBytes kBody;
        if (m_uiBodyVersion >= NiObjectStream::PackVersion(5, 0, 0, 6) &&
            m_uiBodyVersion <= NiObjectStream::PackVersion(10, 1, 0, 113))
            kBody.U32(0);
        kBody.Text(pcName);
        if (m_uiBodyVersion >= NiObjectStream::PackVersion(5, 0, 0, 11))
            kBody.U32(0); // no extra data
        else
            kBody.U32(NiObjectStream::kNullLinkId);
        kBody.U32(NiObjectStream::kNullLinkId); // no controller
        return kBody;
    }
    // Appends an object; answers its link id.
    uint32_t Add(const char* pcClass, const PropBytes& kBody)
    {
        m_kObjects.push_back({pcClass, kBody.Get()});
        return uint32_t(m_kObjects.size() - 1);
    }
    void Top(uint32_t uiLinkId) { m_kTop.push_back(uiLinkId); }

    std::vector<unsigned char> Build() const
    {
        PropBytes kFile;
        const char acLine[] = "Corvexia File Format, Version 20.0.0.4\n";
        kFile.Raw(std::vector<unsigned char>(acLine, acLine + sizeof(acLine) - 1));
        kFile.U32(m_uiHeaderVersion);
        if (m_uiHeaderVersion >= NiObjectStream::PackVersion(20, 0, 0, 3))
            kFile.U8(1);
        if (m_uiHeaderVersion >= NiObjectStream::PackVersion(10, 0, 1, 8))
            kFile.U32(0);
        kFile.U32(uint32_t(m_kObjects.size()));
        const bool bClassTable = m_uiBodyVersion >= NiObjectStream::PackVersion(5, 0, 0, 1);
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
        if (m_uiBodyVersion >= NiObjectStream::PackVersion(5, 0, 0, 6))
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
    uint32_t m_uiBodyVersion;
    uint32_t m_uiHeaderVersion;
    std::vector<Object> m_kObjects;
    std::vector<uint32_t> m_kTop;
};

// A stream that reads a file whose header says an accepted version as if it were of an older
// version (the bodies of files older than the stream accepts, for the old-file paths).
class PropOldVersionStream : public NiObjectStream
{
public:
    explicit PropOldVersionStream(uint32_t uiVersion) : m_uiForcedVersion(uiVersion) {}

protected:
    bool ReadHeader() override
    {
        if (!NiObjectStream::ReadHeader())
            return false;
        m_uiFileVersion = m_uiForcedVersion;
        return true;
    }

private:
    uint32_t m_uiForcedVersion;
};

// Saves the objects as top-level objects of a fresh stream at the current version.
inline std::vector<unsigned char> PropSave(const std::vector<NiObject*>& kTopObjects)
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
inline bool PropLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kBytes)
{
    return kStream.Load(kBytes.data(), uint32_t(kBytes.size()));
}

// Saves one object and loads it back through a fresh stream; the loaded top-level object or null.
inline NiRefPtr<NiObject> PropRoundTrip(NiObject* pkObject)
{
    const std::vector<unsigned char> kBytes = PropSave({pkObject});
    NiObjectStream kStream;
    if (kBytes.empty() || !PropLoad(kStream, kBytes) || kStream.GetObjectCount() != 1)
        return nullptr;
    return kStream.GetObjectAt(0);
}

// Loads a one-object file built for the version and answers the object (null on failure).
inline NiRefPtr<NiObject> PropLoadOne(const PropFileBuilder& kBuilder, NiObjectStream& kStream)
{
    if (!PropLoad(kStream, kBuilder.Build()) || kStream.GetObjectCount() < 1)
        return nullptr;
    return kStream.GetObjectAt(0);
}

// The debug lines of an object as strings.
inline std::vector<std::string> PropDebugLines(const NiObject& kObject)
{
    DebugLineArray kLines;
    kObject.GetDebugLines(kLines);
    std::vector<std::string> kTexts;
    for (uint32_t i = 0; i < kLines.GetSize(); ++i)
        kTexts.emplace_back(kLines.GetAt(i) ? kLines.GetAt(i) : "");
    return kTexts;
}

// The index of the first line equal to the text, or -1.
inline int PropFindLine(const std::vector<std::string>& kLines, const std::string& strLine)
{
    for (size_t i = 0; i < kLines.size(); ++i)
    {
        if (kLines[i] == strLine)
            return int(i);
    }
    return -1;
}

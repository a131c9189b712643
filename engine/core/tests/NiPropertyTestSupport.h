#pragma once
// Test support for the rendering properties: a loader scope over the engine's start-up that adds
// a small test texture, byte builders for property bodies and whole scene files of any version,
// a stream that reads bodies at versions older than the header accepts, and save/load helpers.
#include "SceneFileBytes.h"
#include "TestLoaderScope.h"

#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/property/NiDitherProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/property/NiRendererSpecificProperty.h"
#include "engine/core/property/NiShadeProperty.h"
#include "engine/core/property/NiSpecularProperty.h"
#include "engine/core/property/NiStencilProperty.h"
#include "engine/core/texture/NiTexture.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/property/NiWireframeProperty.h"
#include "engine/core/property/NiZBufferProperty.h"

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
class PropLoaderScope : public TestLoaderScope
{
public:
    PropLoaderScope()
        : TestLoaderScope({
              {"PropTestTexture", &PropTestTexture::CreateObject},
              {"PropTestOther", &PropTestOther::CreateObject},
          })
    {
    }
    ~PropLoaderScope() { CloneSettings::Reset(); }
    PropLoaderScope(const PropLoaderScope&) = delete;
    PropLoaderScope& operator=(const PropLoaderScope&) = delete;
};

// Little-endian bytes.
using PropBytes = SceneFileBytes;

// A scene file: objects (class name and body) in link-id order and the top-level link ids.
// uiHeaderVersion is the version written into the header; uiBodyVersion the version the bodies
// are laid out for (the same unless a PropOldVersionStream reads the file).
class PropFileBuilder : public SceneFileBuilder
{
public:
    using SceneFileBuilder::SceneFileBuilder;

    // The NiObject, NiObjectNET (named, no extra data, no controller) and, when usFlags is
    // given for an old file, the NiProperty part of a property body.
    PropBytes PropertyPart(const char* pcName = nullptr, uint16_t usLegacyFlags = 0) const
    {
        PropBytes kBody = NetPart(pcName);
        if (GetBodyVersion() <= NiProperty::kLegacyFlagsVersion)
            kBody.U16(usLegacyFlags);
        return kBody;
    }
};

// A stream that reads a file whose header says an accepted version as if it were of an older
// version (the bodies of files older than the stream accepts, for the old-file paths).
using PropOldVersionStream = SceneFileVersionStream;

// Saves the objects as top-level objects of a fresh stream at the current version.
inline std::vector<unsigned char> PropSave(const std::vector<NiObject*>& kTopObjects)
{
    return SceneFileSave(kTopObjects);
}

// Loads the bytes into the stream; true on success.
inline bool PropLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kBytes)
{
    return SceneFileLoad(kStream, kBytes);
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
    return SceneFileDebugLines(kObject);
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

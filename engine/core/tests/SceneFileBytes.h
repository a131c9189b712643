#pragma once
// Test support shared by the core tests that make scene files by hand: a byte builder for object
// bodies and whole files (little endian, or big endian where a test asks), the NiObject and
// NiObjectNET parts of a body for any version, an assembler of whole files of any version (header,
// class table, stream groups, bodies, top-level links), a stream that reads a file as if of an
// older version, and save/load helpers.
#include "engine/core/system/DebugLineArray.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Bytes of an object body or a whole file, little endian unless switched to big endian.
class SceneFileBytes
{
public:
    explicit SceneFileBytes(bool bBigEndian = false) : m_bBigEndian(bBigEndian) {}

    // A text line with its line feed (no length before it).
    SceneFileBytes& Line(const char* pcText)
    {
        m_kBytes.insert(m_kBytes.end(), pcText, pcText + std::strlen(pcText));
        m_kBytes.push_back('\n');
        return *this;
    }
    SceneFileBytes& U8(uint8_t v)
    {
        m_kBytes.push_back(v);
        return *this;
    }
    SceneFileBytes& U16(uint16_t v) { return Put(v, 2); }
    SceneFileBytes& U32(uint32_t v) { return Put(v, 4); }
    SceneFileBytes& I32(int32_t v) { return Put(uint32_t(v), 4); }
    SceneFileBytes& F32(float f)
    {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        return Put(v, 4);
    }
    SceneFileBytes& Floats(std::initializer_list<float> kValues)
    {
        for (float f : kValues)
            F32(f);
        return *this;
    }
    SceneFileBytes& U16s(const std::vector<uint16_t>& kValues)
    {
        for (uint16_t v : kValues)
            U16(v);
        return *this;
    }
    // A counted text: uint32 length and the bytes (length 0 for null).
    SceneFileBytes& Text(const char* pcText)
    {
        const uint32_t uiLength = pcText ? uint32_t(std::strlen(pcText)) : 0;
        U32(uiLength);
        if (uiLength > 0)
            m_kBytes.insert(m_kBytes.end(), pcText, pcText + uiLength);
        return *this;
    }
    SceneFileBytes& Raw(const std::vector<unsigned char>& kBytes)
    {
        m_kBytes.insert(m_kBytes.end(), kBytes.begin(), kBytes.end());
        return *this;
    }
    // Following values in the other byte order (the header of every file is little endian).
    SceneFileBytes& BigEndian(bool bBig)
    {
        m_bBigEndian = bBig;
        return *this;
    }

    const std::vector<unsigned char>& Get() const { return m_kBytes; }
    uint32_t Size() const { return uint32_t(m_kBytes.size()); }

private:
    SceneFileBytes& Put(uint32_t v, int iBytes)
    {
        for (int i = 0; i < iBytes; ++i)
        {
            const int iShift = m_bBigEndian ? 8 * (iBytes - 1 - i) : 8 * i;
            m_kBytes.push_back(uint8_t(v >> iShift));
        }
        return *this;
    }

    std::vector<unsigned char> m_kBytes;
    bool m_bBigEndian;
};

// The NiObject part of a body laid out for the version: the group index of the versions that
// store one (5.0.0.6 to 10.1.0.113), else nothing.
inline SceneFileBytes SceneObjectPart(uint32_t uiVersion, uint32_t uiGroup = 0)
{
    SceneFileBytes kBody;
    if (uiVersion >= NiObjectStream::PackVersion(5, 0, 0, 6) && uiVersion <= NiObjectStream::PackVersion(10, 1, 0, 113))
        kBody.U32(uiGroup);
    return kBody;
}

// Appends the NiObjectNET fields for the version: the name, no extra data (an empty list from
// 5.0.0.11, a null link before) and the controller link.
inline SceneFileBytes& AppendSceneNetFields(SceneFileBytes& kBody, uint32_t uiVersion, const char* pcName,
                                            uint32_t uiController = NiObjectStream::kNullLinkId)
{
    kBody.Text(pcName);
    if (uiVersion >= NiObjectStream::PackVersion(5, 0, 0, 11))
        kBody.U32(0);
    else
        kBody.U32(NiObjectStream::kNullLinkId);
    kBody.U32(uiController);
    return kBody;
}

// The NiObject and NiObjectNET parts of a body laid out for the version.
inline SceneFileBytes SceneNetPart(uint32_t uiVersion, const char* pcName = nullptr,
                                   uint32_t uiController = NiObjectStream::kNullLinkId)
{
    SceneFileBytes kBody = SceneObjectPart(uiVersion);
    AppendSceneNetFields(kBody, uiVersion, pcName, uiController);
    return kBody;
}

// A whole scene file: objects (class name and body) in link-id order, stream groups and the
// top-level link ids. uiHeaderVersion is the version written into the header; uiBodyVersion the
// version the class table, groups and bodies are laid out for (the same unless a stream that
// forces an older version reads the file).
class SceneFileBuilder
{
public:
    explicit SceneFileBuilder(uint32_t uiBodyVersion, uint32_t uiHeaderVersion = 0)
        : m_uiBodyVersion(uiBodyVersion), m_uiHeaderVersion(uiHeaderVersion ? uiHeaderVersion : uiBodyVersion)
    {
    }

    uint32_t GetBodyVersion() const { return m_uiBodyVersion; }

    // The NiObject part of a body for the body version.
    SceneFileBytes ObjectPart() const { return SceneObjectPart(m_uiBodyVersion); }
    // The NiObject and NiObjectNET parts (named, no extra data, the controller link).
    SceneFileBytes NetPart(const char* pcName = nullptr, uint32_t uiController = NiObjectStream::kNullLinkId) const
    {
        return SceneNetPart(m_uiBodyVersion, pcName, uiController);
    }

    // Appends an object; answers its link id.
    uint32_t Add(const char* pcClass, const SceneFileBytes& kBody)
    {
        m_kObjects.push_back({pcClass, kBody.Get()});
        return uint32_t(m_kObjects.size() - 1);
    }
    // Appends a group of the size; answers its index (1 for the first).
    uint32_t AddGroup(uint32_t uiSize)
    {
        m_kGroups.push_back(uiSize);
        return uint32_t(m_kGroups.size());
    }
    void Top(uint32_t uiLinkId) { m_kTop.push_back(uiLinkId); }

    // The file: header line, version, endian byte (from 20.0.0.3), user version (from 10.0.1.8),
    // object count, class table (from 5.0.0.1; class names before each body earlier), groups
    // (from 5.0.0.6), bodies and top-level links.
    std::vector<unsigned char> Build() const
    {
        SceneFileBytes kFile;
        kFile.Line("Corvexia File Format, Version 20.0.0.4");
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
            kFile.U16s(kIndices);
        }
        if (m_uiBodyVersion >= NiObjectStream::PackVersion(5, 0, 0, 6))
        {
            kFile.U32(uint32_t(m_kGroups.size()));
            for (uint32_t uiSize : m_kGroups)
                kFile.U32(uiSize);
        }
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
    std::vector<uint32_t> m_kGroups;
    std::vector<uint32_t> m_kTop;
};

// A stream that reads a file whose header says an accepted version as if it were of another (the
// bodies of files older than the stream accepts).
class SceneFileVersionStream : public NiObjectStream
{
public:
    explicit SceneFileVersionStream(uint32_t uiVersion) : m_uiForcedVersion(uiVersion) {}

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

// Saves the objects as top-level objects of the stream (a fresh one when null) at the current
// version and, once saved, takes them off its top-level list again; the bytes of the file, empty on
// failure.
inline std::vector<unsigned char> SceneFileSave(const std::vector<NiObject*>& kTopObjects,
                                                NiObjectStream* pkStream = nullptr)
{
    NiObjectStream kOwnStream;
    NiObjectStream& kStream = pkStream != nullptr ? *pkStream : kOwnStream;
    for (NiObject* pkObject : kTopObjects)
        kStream.InsertTopLevelObject(pkObject);
    std::unique_ptr<unsigned char[]> spBuffer;
    uint32_t uiSize = 0;
    if (!kStream.Save(spBuffer, uiSize))
        return {};
    kStream.RemoveAllTopLevelObjects();
    return std::vector<unsigned char>(spBuffer.get(), spBuffer.get() + uiSize);
}

// Loads the bytes into the stream; true on success.
inline bool SceneFileLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kBytes)
{
    return kStream.Load(kBytes.data(), uint32_t(kBytes.size()));
}

// The debug lines of an object as strings (empty for a null line).
inline std::vector<std::string> SceneFileDebugLines(const NiObject& kObject)
{
    DebugLineArray kLines;
    kObject.GetDebugLines(kLines);
    std::vector<std::string> kTexts;
    for (uint32_t i = 0; i < kLines.GetSize(); ++i)
        kTexts.emplace_back(kLines.GetAt(i) ? kLines.GetAt(i) : "");
    return kTexts;
}

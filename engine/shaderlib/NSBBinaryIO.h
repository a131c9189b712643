#pragma once
// Field readers and writers of binary shader files. Every value goes through the engine stream
// with component size 4, so the stream's byte swapping (set from the file's endian byte) applies
// to numbers and lengths while text and blob bytes keep their order. Readers never trust a length
// or count from the file: each is checked against the bytes the stream still holds (and texts and
// blobs against a fixed ceiling) before anything is allocated. Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EngineStreamBase;
class NSBConstantMap;
class NSBStateGroup;

namespace NSBBinaryIO
{
constexpr uint32_t kVersionFirst = 0x00010001;
constexpr uint32_t kVersionCurrent = 0x00010010;
// Longest text a file may hold; longer ones refuse the file.
constexpr uint32_t kMaxTextLength = 65536;
// Largest data blob of one constant entry.
constexpr uint32_t kMaxBlobLength = 16u * 1024u * 1024u;

// The version of the file being read, consulted by the nested readers; set by the header reader
// and kept afterwards (initially the current version).
uint32_t GetReadVersion();
void SetReadVersion(uint32_t uiVersion);

bool ReadU32(EngineStreamBase& kStream, uint32_t& ruiValue);
bool WriteU32(EngineStreamBase& kStream, uint32_t uiValue);
bool ReadBool(EngineStreamBase& kStream, bool& rbValue);
bool WriteBool(EngineStreamBase& kStream, bool bValue);
bool ReadFloats(EngineStreamBase& kStream, float* pfValues, uint32_t uiCount);
bool WriteFloats(EngineStreamBase& kStream, const float* pfValues, uint32_t uiCount);
// Length then bytes; length 0 = no text (empty). Over-long or cut texts fail.
bool ReadString(EngineStreamBase& kStream, std::string& rkText);
bool WriteString(EngineStreamBase& kStream, const std::string& kText);
bool ReadBlob(EngineStreamBase& kStream, std::vector<unsigned char>& rkData);
bool WriteBlob(EngineStreamBase& kStream, const void* pvData, uint32_t uiSize);
// A list count whose items take at least uiMinItemBytes each: refused when the stream cannot
// hold that many.
bool ReadCount(EngineStreamBase& kStream, uint32_t& ruiCount, uint32_t uiMinItemBytes);

// Optional members: a presence flag (1 present, 0 absent) and the member's own record.
bool SaveOptionalStateGroup(EngineStreamBase& kStream, const NSBStateGroup* pkGroup);
// A 0 flag leaves the pointer as it is; a failed load leaves it null.
bool LoadOptionalStateGroup(EngineStreamBase& kStream, std::unique_ptr<NSBStateGroup>& rpkGroup);
bool SaveOptionalConstantMap(EngineStreamBase& kStream, const NSBConstantMap* pkMap);
bool LoadOptionalConstantMap(EngineStreamBase& kStream, NiRefPtr<NSBConstantMap>& rspMap);
} // namespace NSBBinaryIO

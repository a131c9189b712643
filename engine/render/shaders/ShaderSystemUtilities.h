#pragma once
// Small services the shader libraries and the constant maps share: the shader system's debug
// trace (silent), splitting of shader file paths, a string member that owns its copy, the
// length-prefixed strings and buffers of the shader files, the value-type and object-type
// tables, and the names of Direct3D 9 formats for diagnostics. No state beyond the tables; main
// thread only.
#include <cstddef>
#include <cstdint>

class EngineStreamBase;

// The shader system's debug trace: takes a format and its arguments and does nothing.
void ShaderDebugMessage(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));

// Sizes of the path parts (with their terminators), as the platform's path splitting has them.
constexpr size_t kShaderPathDriveSize = 3;
constexpr size_t kShaderPathPartSize = 256;

// Splits a path into drive (with its colon), directory (with its trailing separator), file name
// without extension and extension (with its dot), each cut to its buffer: the drive buffer holds
// kShaderPathDriveSize bytes, the others kShaderPathPartSize. Null buffers are skipped. True.
bool SplitShaderPath(const char* pcPath, char* pcDrive, char* pcDirectory, char* pcFileName, char* pcExtension);
// Drive and directory one after the other; false, with nothing written, when they do not fit
// with their terminator.
bool GetPathDirectory(const char* pcPath, char* pcOut, size_t uiOutSize);
// The file name without directory and extension; false, with nothing written, when it does not
// fit.
bool GetPathFileName(const char* pcPath, char* pcOut, size_t uiOutSize);
// The extension, cut to uiOutSize - 1 characters and terminated; true (false only for a size
// of 0).
bool GetPathExtension(const char* pcPath, char* pcOut, size_t uiOutSize);

// Gives the member (a new[] string or null) the text; returns its new capacity. Null or empty
// frees it (0). A held string whose capacity is larger than the text's length + 1 is reused
// (capacity kept); otherwise a new one of exactly length + 1 bytes replaces it.
uint32_t SetOwnedString(char*& rpcMember, uint32_t uiCapacity, const char* pcText);

// Length-prefixed values of the shader files (4-byte counts, element size 4; bytes element size 1).
// Writes the length (0 for null) and the characters without the terminator; true.
bool ShaderStreamWriteString(EngineStreamBase* pkStream, const char* pcText);
// Writes the size and the bytes; true when the size is 0 or all bytes were taken.
bool ShaderStreamWriteBuffer(EngineStreamBase* pkStream, const void* pvData, uint32_t uiSize);
// Reads a length and that many characters into a new string (capacity length + 1); 0 gives null.
// False for a length larger than the bytes left in the stream (nothing is allocated then) or a
// short read.
bool ShaderStreamReadString(EngineStreamBase* pkStream, char*& rpcMember, uint32_t& ruiCapacity);
// Reads a size and that many bytes into a new buffer; 0 gives null. False when not all bytes
// could be read (the buffer stays allocated); a size beyond 16 MB and beyond the bytes left is
// refused before allocating.
bool ShaderStreamReadBuffer(EngineStreamBase* pkStream, uint8_t*& rpucData, uint32_t& ruiSize);

// The value-type tables (identity, 14 entries, words and bytes) and their ready flag.
void InitStageIndexTables();
bool AreStageIndexTablesReady();
uint32_t StageValueTypeWord(uint32_t uiValueType);
uint8_t StageValueTypeByte(uint32_t uiValueType);
// The object-type tables: types 0-8 and each type's flag bits (type << 8).
void InitObjectTypeTables();
bool AreObjectTypeTablesReady();
// The object type in bits 8-11 of an entry's flags.
uint32_t ObjectTypeFromFlags(uint32_t uiFlags);
// The flag bits of an object type (0 for a type past 8).
uint16_t ObjectTypeFlags(uint32_t uiObjectType);

// "D3DFMT_<name>" of the listed Direct3D 9 formats, "UNKNOWN" for any other (0 included).
const char* D3DFormatName(uint32_t uiFormat);

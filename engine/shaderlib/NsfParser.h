#pragma once
// The parser of text shader files (.NSF): reads one file into binary-shader objects (NSBShader),
// one per NSFSHADER block, in the process-wide shader list that the shader library then stores as
// .NSB files and empties. Syntax errors and the counted action errors make the file fail (the
// count is answered); the actions' other reports leave the faulty item out. Bad input never ends
// the process: a block comment left open at the end of a file is a syntax error (an unclosed quote
// is skipped as a stray byte), and nesting is bounded. Process-wide state, one parse at a time; main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class NSBShader;

// One shader made by the parser.
class NsfShaderEntry
{
public:
    NsfShaderEntry();
    ~NsfShaderEntry();
    NsfShaderEntry(const NsfShaderEntry&);
    NsfShaderEntry& operator=(const NsfShaderEntry&);
    // The entry's shader, made (empty) when it has none.
    NSBShader* GetShader();

private:
    NiRefPtr<NSBShader> m_spShader;
};

// The shaders of the last parse, in the order their blocks began.
std::vector<NsfShaderEntry>& GetNsfShaderList();
// Releases every shader of the list and empties it.
void ClearNsfShaderList();

// Parses the file: 0 when it parsed without a counted error, else the number of counted errors;
// -1 without a path or when the file cannot be read. The list is emptied first.
int ParseNsfFile(const char* pcPath);
// The same over bytes in memory; the name stands for the file in messages.
int ParseNsfText(const char* pcName, const char* pcBytes, size_t uiSize);
// Counts one error and reports it with the current token and line.
void NsfReportError(const char* pcMessage);
// "DX9" 2, "XENON" 8 (any letter case); anything else 0.
uint32_t NsfPlatformFromName(const char* pcName);
// The scanner's restart before a run of files and its release after it (nothing is kept between
// files here; both only clear the scanner's input).
void NsfScannerRestart();
void NsfScannerRelease();

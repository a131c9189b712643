#pragma once
// HlslCompiler: HLSL source compiled through glslang's HLSL front end to SPIR-V, then through
// SPIRV-Cross to GLSL 1.30 shaped like the translator's output (the constants read from the
// register arrays dx_vc / dx_pc, inputs and outputs on the built-in varyings by semantic). The
// result is shader code: a version word, the constant table ("CTAB"), the GLSL block ("GLSL")
// and the end word, which the devices create shaders from and D3DXGetShaderConstantTable reads.
// Registers are given in declaration order (an explicit register is kept when it is free).
// The front end runs in a child process that hands back the SPIR-V, so that a source it can not
// read fails the compile instead of ending the program; each result is kept for the rest of the
// process. Main thread only.
#include "platform/gfx/shaders/D3DX9Shader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace d3d9
{
// Compiles the source (uiLength bytes) for the entry point and target profile. True with the
// code and the constants; false with the error text, each line "<source>(<line>): error: ...".
bool CompileHlsl(const char* pcSource, size_t uiLength, const char* pcSourceName, const char* pcEntryPoint,
                 const char* pcTarget, std::vector<uint32_t>& rkCode, std::vector<D3DXConstantRecord>& rkConstants,
                 std::string& rstrErrors);
// How many times the front end has run in a child (compiles answered from kept results do not count).
uint32_t GetHlslFrontEndRuns();
// Frees the front end's built-in tables (about 4 MB) once the program's shaders are compiled;
// a later compile makes them again first. Kept results stay.
void ReleaseHlslFrontEnd();
} // namespace d3d9

#pragma once
// ShaderAssembler: shader assembly text (the "vsh" and "psh" files, or assembly held in memory)
// turned into the Direct3D 9 token stream that the devices create shaders from. One statement
// per line: a version line (vs_1_1 .. vs_3_0, ps_1_1 .. ps_3_0, with dots or underscores), then
// declarations, definitions and instructions with their modifiers, registers, masks and
// swizzles; ";" and "//" start comments, "/* */" blocks are skipped. The text is outside input:
// it is read within its length, numbers and register indexes are range-checked, and an error
// names its line ("<source>(<line>): error: <text>", one line per error, stopping at the first).
// Pure computation; any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3d9
{
// Assembles the text (uiLength bytes, not necessarily terminated). pcSourceName names the text in
// error messages ("memory" when null). True with the tokens (end token included), else false with
// the error text.
bool AssembleShader(const char* pcText, size_t uiLength, const char* pcSourceName, std::vector<uint32_t>& rkTokens,
                    std::string& rstrErrors);
} // namespace d3d9

#pragma once
// The engine numbering of render, texture-stage and sampler states that binary and text shader
// files use, independent of the graphics interface: the name tables through which shader text is
// turned into engine numbers, and the conversions of engine states and values into Direct3D 9
// states and values. Plain tables; any thread.
#include <cstdint>

namespace NSBStateTables
{
// Known state of another platform (recognised, not supported here).
constexpr uint32_t kUnsupported = 0x7FFFFFFE;
// Unknown name, or "no value".
constexpr uint32_t kInvalid = 0x7FFFFFFF;
// Engine render-state indices 0-108.
constexpr uint32_t kRenderStateCount = 109;
constexpr uint32_t kStageStateCount = 17;
constexpr uint32_t kSamplerStateCount = 13;

// Engine index of a render-state name (any case); kUnsupported for other platforms' states;
// kInvalid for null, empty or unknown names.
uint32_t RenderStateIndexFromName(const char* pcName);
// The engine name of an index (null outside 0-108).
const char* RenderStateName(uint32_t uiIndex);
// Value 0 first; false for null or empty names, states without value names or unknown names;
// else true with the engine value (or kUnsupported).
bool RenderStateValueFromName(uint32_t uiState, const char* pcName, uint32_t& ruiValue);

// Engine render state to Direct3D 9 (false for 103-108 and the markers).
bool ConvertRenderState(uint32_t uiState, uint32_t& ruiD3DState);
// Engine value of a render state to its Direct3D 9 value (false outside the listed ranges).
bool ConvertRenderStateValue(uint32_t uiState, uint32_t uiValue, uint32_t& ruiD3DValue);
// Engine texture-stage state (0-16) to Direct3D 9.
bool ConvertStageState(uint32_t uiState, uint32_t& ruiD3DState);
bool ConvertStageStateValue(uint32_t uiState, uint32_t uiValue, uint32_t& ruiD3DValue);
// Sampler values by engine sampler index (0-12); false for indices from 13 on.
bool ConvertSamplerStateValue(uint32_t uiState, uint32_t uiValue, uint32_t& ruiD3DValue);
} // namespace NSBStateTables

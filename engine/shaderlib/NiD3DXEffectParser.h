#pragma once
// NiD3DXEffectParser: turns the description of a compiled effect into engine terms: for every
// parameter a record that says where its value comes from at draw time (an attribute, a global
// constant, a predefined engine value, a dynamic-effect object or a texture), for every
// technique a record of its annotations and shader versions. Semantics, annotation names and
// annotation texts compare without regard to case. The per-file counters number objects and
// shader maps that name no index; they are reset at the start of every file. Records are
// returned by value. Render thread only.
#include "platform/gfx/shaders/D3DXEffect.h"

#include <cstdint>
#include <optional>
#include <string>

struct ParameterParseRecord
{
    enum Kind : uint32_t
    {
        MATRIX = 1,
        VECTOR = 2,
        FLOAT = 3,
        BOOL = 4,
        INTEGER = 5,
        TEXTURE = 6,
        PREDEFINED = 7,
        OBJECT = 8,
        FLOAT_ARRAY = 9,
    };
    static constexpr uint32_t kMaxArrayElements = 20;

    Kind eKind = FLOAT;
    bool bGlobal = false;
    bool bHidden = false;
    std::string kName;
    std::string kDescription;
    // Values: matrix 16 (row-major), vector 4, scalar 1, array 80 (20 elements of 4 floats).
    float afValue[80] = {};
    float afLow[80] = {};
    float afHigh[80] = {};
    uint32_t uiRows = 1;
    uint32_t uiColumns = 1;
    bool bColor = false;
    // Float arrays: element count and format (0 scalar, 1 two, 2 three, 3 four columns, 4 colour).
    uint32_t uiElements = 0;
    uint32_t uiElementFormat = 0;
    // Textures: type 1 plain, 2 volume, 3 cube, 0 an unknown type text.
    uint32_t uiTextureType = 1;
    std::string kFileName;
    std::string kFunction;
    std::string kTarget;
    int32_t iWidth = -1, iHeight = -1, iDepth = -1;
    std::string kMapName;
    int32_t iMapIndex = -1;
    // Objects (and textures of dynamic effects): kind 1-8 and index.
    uint32_t uiObjectKind = 0;
    uint32_t uiObjectIndex = 0;
    // Predefined values and objects: the engine's mapping id; register count.
    std::string kSemantic;
    uint32_t uiMappingId = 0;
    uint32_t uiRegisterCount = 1;
};

struct TechniqueParseRecord
{
    std::string kTechniqueName;
    std::string kShaderName;
    std::string kDescription;
    uint32_t uiImplementation = 0;
    uint32_t uiPixelShaderVersion = 0;
    uint32_t uiVertexShaderVersion = 0;
    uint32_t uiUserVersion = 0;
    uint32_t uiBonesPerPartition = 0;
    uint32_t uiBinormalTangentMethod = 0;
    bool bUsesEngineRenderState = false;
    bool bUsesEngineLightState = false;
    bool bSoftwareVPRequired = false;
    bool bSoftwareVPFallback = false;
};

namespace NiD3DXEffectParser
{
// Object kinds of the "Object" annotation.
enum ObjectKind : uint32_t
{
    GENERAL_LIGHT = 1,
    POINT_LIGHT = 2,
    DIRECTIONAL_LIGHT = 3,
    SPOT_LIGHT = 4,
    ENVIRONMENT_MAP = 5,
    PROJECTED_SHADOW_MAP = 6,
    PROJECTED_LIGHT_MAP = 7,
    FOG_MAP = 8,
};

// Zeroes the shader-map and object counters (at the start of each file).
void ResetCounters();
// The record of the effect's parameter at the index; none for a parameter the engine does not
// use (or whose object semantic does not fit its object kind, reported as an error).
std::optional<ParameterParseRecord> ParseParameter(d3d9::ID3DXBaseEffect* pkEffect, uint32_t uiIndex);
// The record of the effect's technique at the index (its annotations, the highest shader versions
// of its passes).
TechniqueParseRecord ParseTechnique(d3d9::ID3DXBaseEffect* pkEffect, uint32_t uiIndex);
// The predefined id of a semantic as written, then normalised for the storage (column-stored:
// bColumns); 0 when none.
uint32_t PredefinedIdForSemantic(const char* pcSemantic, bool bColumns);
} // namespace NiD3DXEffectParser

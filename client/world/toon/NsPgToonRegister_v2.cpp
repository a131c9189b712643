/*
 * Builds the two outline shaders with their vertex layouts and tags geometry with the extra data
 * those shaders look up at draw time. The constructor prepares the loaders and the marker,
 * CreateShaders copies the directory into each shader, and Accept attaches the shared objects by
 * name. The directory therefore has to be set before CreateShaders runs, and the parameters before
 * the first Accept that should attach them.
 */
#include "client/world/toon/NsPgToonRegister_v2.h"

#include "client/world/toon/NPTR_ISShader_v2.h"
#include "client/world/toon/NsPgCatoonShader.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiParticles.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/shaders/NiGenericShaderDeclaration.h"

namespace
{
// Direct3D declaration types of the engine's packing names.
constexpr uint32_t kToonFloat2 = 1;
constexpr uint32_t kToonFloat3 = 2;
// Direct3D delivers this type as four values from 0 to 1 with red and blue swapped. The skinned
// program undoes that with its zyxw swizzle and scales up: bone 3 arrives as 3/255, and times
// 1020.01 that is just over 12, the bone's first register offset.
constexpr uint32_t kToonUByteColor = 4;
constexpr const char* kToonParametersName = "PTSEV2";
constexpr const char* kToonMarkerName = "NPTR_IS";

struct DeclarationEntry
{
    uint32_t uiRegister;
    int32_t iInput;
    uint32_t uiType;
};

// Entries fill the slots in list order, and the list's length sets the declaration's size. Null is
// returned when the declaration cannot be created.
NiD3DShaderDeclaration* MakeDeclaration(NiDX9Renderer* pkRenderer, std::initializer_list<DeclarationEntry> kEntries)
{
    NiD3DShaderDeclaration* pkDeclaration =
        NiD3DShaderDeclaration::Create(pkRenderer, static_cast<uint32_t>(kEntries.size()), 1);
    if (!pkDeclaration)
        return nullptr;
    uint32_t uiEntry = 0;
    for (const DeclarationEntry& kEntry : kEntries)
        pkDeclaration->SetEntry(uiEntry++, kEntry.uiRegister, kEntry.iInput, kEntry.uiType, 0);
    return pkDeclaration;
}
} // namespace

NsPgToonRegister_v2::NsPgToonRegister_v2()
{
    // Any loader already under these names is removed first, so the registrations below are the
    // ones in force.
    NiObjectStream::UnregisterLoader(NsPgToonExtraData::ms_kTypeRecord.GetName());
    NiObjectStream::UnregisterLoader(NPTR_ISShader_v2::ms_kTypeRecord.GetName());
    NiObjectStream::RegisterLoader(NsPgToonExtraData::ms_kTypeRecord.GetName(), &NsPgToonExtraData::CreateObject);
    NiObjectStream::RegisterLoader(NPTR_ISShader_v2::ms_kTypeRecord.GetName(), &NPTR_ISShader_v2::CreateObject);
    m_spMarker = new NPTR_ISShader_v2();
    m_spMarker->SetName(kToonMarkerName);
}

NsPgToonRegister_v2::~NsPgToonRegister_v2() = default;

void NsPgToonRegister_v2::SetToonParameters(NsPgToonExtraData* pkParameters)
{
    // Null is accepted and makes Accept attach no parameters. Geometry that already carries a
    // parameter object keeps it, since Accept does not replace one.
    m_spParameters = pkParameters;
    if (pkParameters)
        pkParameters->SetName(kToonParametersName);
}

void NsPgToonRegister_v2::CreateShaders(NiDX9Renderer* pkRenderer)
{
    using Decl = NiGenericShaderDeclaration;
    // The first number of each entry is the vertex register and has to match the program's dcl
    // lines: 0, 3 and 5 are v0, v3 and v5 in the rigid outline.
    m_spRigidDeclaration = MakeDeclaration(pkRenderer, {{0, Decl::SHADERPARAM_POSITION, kToonFloat3},
                                                        {3, Decl::SHADERPARAM_NORMAL, kToonFloat3},
                                                        {5, Decl::SHADERPARAM_TEXCOORD0, kToonFloat2}});
    m_spRigidShader = new NsPgCatoonShader(m_kShaderDirectory.c_str());
    m_spRigidShader->SetShaderDeclaration(m_spRigidDeclaration.get());
    m_spRigidShader->SetName("NsPgToonNoAni");
    // Three weights are stored per vertex and the program derives the fourth: 0.5, 0.3 and 0.1
    // leave 0.1.
    m_spSkinnedDeclaration = MakeDeclaration(pkRenderer, {{0, Decl::SHADERPARAM_POSITION, kToonFloat3},
                                                          {1, Decl::SHADERPARAM_BLEND_WEIGHTS, kToonFloat3},
                                                          {2, Decl::SHADERPARAM_BLEND_INDICES, kToonUByteColor},
                                                          {3, Decl::SHADERPARAM_NORMAL, kToonFloat3},
                                                          {5, Decl::SHADERPARAM_TEXCOORD0, kToonFloat2},
                                                          {6, Decl::SHADERPARAM_TEXCOORD0 + 1, kToonFloat2}});
    m_spSkinnedShader = new NsPgCatoonShader(m_kShaderDirectory.c_str());
    m_spSkinnedShader->SetShaderDeclaration(m_spSkinnedDeclaration.get());
    m_spSkinnedShader->SetName("NsPgToonAni");
}

bool NsPgToonRegister_v2::Accept(NiGeometry* pkGeometry)
{
    if (!pkGeometry)
        return false;
    // The particle test and the marker apply only to geometry that has a parent; without one, the
    // parameters alone are attached.
    if (pkGeometry->GetParent())
    {
        if (IsKindOf(&NiParticles::ms_kTypeRecord, pkGeometry))
            return false;
        if (!pkGeometry->GetExtraData(kToonMarkerName))
            pkGeometry->AddExtraData(m_spMarker.get());
    }
    // The lookup by name makes repeated calls harmless and lets a geometry keep parameters of its
    // own.
    if (m_spParameters && !pkGeometry->GetExtraData(kToonParametersName))
        pkGeometry->AddExtraDataWithName(kToonParametersName, m_spParameters.get());
    return true;
}

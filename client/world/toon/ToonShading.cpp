/*
 * Sets up toon shading at start-up and gives the rest of the client its access to it.
 * CreateToonShading puts the registry and the parameter object into the shared client resources,
 * and the other functions look them up there on each call, so they do nothing or return null or
 * false while those are absent. The option switch, the texture-render hooks and the scene hold all
 * write the same parameter object, so the last writer decides what the next draw sees. The outline
 * programs are kept as text and written out on request.
 */
#include "client/world/toon/ToonShading.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/NiApplication.h"
#include "client/app/helpers/ClientHelpers.h"
#include "client/app/helpers/RenderToTexture.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/options/OptionFiles.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/NsPgToonRegister_v2.h"
#include "engine/core/renderer/NiRenderer.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

namespace
{
// The rigid outline: the vertex pushed out along its normal by the line width (c4.x), placed by
// the world-view-projection (c10-c13), coloured with the line colour (c3).
constexpr const char* kLineProgram = "vs_1_1\n"
                                     "dcl_position v0\n"
                                     "dcl_normal v3\n"
                                     "dcl_texcoord v5\n"
                                     "mad r0.xyz, v3, c4.x, v0\n"
                                     "mov r0.w, c0.x\n"
                                     "m4x4 oPos, r0, c10\n"
                                     "mov oD0, c3\n"
                                     "mov oT0, v5\n";

// The skinned outline: the pushed-out vertex blended over four palette bones (indices from the
// colour-packed blend indices times 1020.01 = four registers per bone; the fourth weight is what
// the three given leave), then placed by the view-projection (c10-c13).
constexpr const char* kAniLineProgram = "vs_1_1\n"
                                        "dcl_position v0\n"
                                        "dcl_blendweight v1\n"
                                        "dcl_blendindices v2\n"
                                        "dcl_normal v3\n"
                                        "dcl_texcoord v5\n"
                                        "mul r0, v2.zyxw, c0.wwww\n"
                                        "mad r4.xyz, v3, c4.x, v0\n"
                                        "mov r4.w, c0.x\n"
                                        "dp3 r5.x, v1.xyz, c0.xxx\n"
                                        "add r5.w, c0.x, -r5.x\n"
                                        "mov a0.x, r0.x\n"
                                        "dp4 r1.x, r4, c[a0.x + 14]\n"
                                        "dp4 r1.y, r4, c[a0.x + 15]\n"
                                        "dp4 r1.z, r4, c[a0.x + 16]\n"
                                        "mul r2.xyz, r1.xyz, v1.xxx\n"
                                        "mov a0.x, r0.y\n"
                                        "dp4 r1.x, r4, c[a0.x + 14]\n"
                                        "dp4 r1.y, r4, c[a0.x + 15]\n"
                                        "dp4 r1.z, r4, c[a0.x + 16]\n"
                                        "mad r2.xyz, r1.xyz, v1.yyy, r2.xyz\n"
                                        "mov a0.x, r0.z\n"
                                        "dp4 r1.x, r4, c[a0.x + 14]\n"
                                        "dp4 r1.y, r4, c[a0.x + 15]\n"
                                        "dp4 r1.z, r4, c[a0.x + 16]\n"
                                        "mad r2.xyz, r1.xyz, v1.zzz, r2.xyz\n"
                                        "mov a0.x, r0.w\n"
                                        "dp4 r1.x, r4, c[a0.x + 14]\n"
                                        "dp4 r1.y, r4, c[a0.x + 15]\n"
                                        "dp4 r1.z, r4, c[a0.x + 16]\n"
                                        "mad r2.xyz, r1.xyz, r5.www, r2.xyz\n"
                                        "mov r2.w, c0.x\n"
                                        "m4x4 oPos, r2, c10\n"
                                        "mov oD0, c3\n"
                                        "mov oT0, v5\n";

// The resource is held as a general NiRefObject, so the cast also yields null when the slot is
// empty or holds another type.
NsPgToonRegister_v2* Registry()
{
    NiRefObject* pkObject = GetSharedClientResources().spToonShading.get();
    return dynamic_cast<NsPgToonRegister_v2*>(pkObject);
}
} // namespace

bool CreateToonShading(bool bOutlineOn)
{
    NiRefPtr<NsPgToonRegister_v2> spRegistry(new NsPgToonRegister_v2());
    // The directory goes in before Initialize, because the shaders copy it when they are
    // constructed. The trailing backslash is already the form they expect.
    spRegistry->SetShaderDirectory((std::string(GetProgramDir()) + "shader\\").c_str());
    NiRefPtr<NsPgToonExtraData> spParameters(new NsPgToonExtraData());
    spParameters->m_bOn = bOutlineOn ? 1 : 0;
    spParameters->m_fRevisionNear = ToonApplicationValues::kRevisionNear;
    spParameters->m_fRevisionFar = ToonApplicationValues::kRevisionFar;
    spParameters->m_bLineColorRevision = 0;
    spParameters->m_bLineSizeRevision = 1;
    spParameters->m_bSelfTexture = 1;
    spParameters->m_afLineColor[0] = spParameters->m_afLineColor[1] = spParameters->m_afLineColor[2] = 0.0f;
    spParameters->m_afLineColor[3] = ToonApplicationValues::kLineAlpha;
    spParameters->m_fLineSize = ToonApplicationValues::kLineSize;
    spParameters->m_fLineEnableLength = ToonApplicationValues::kLineEnableLength;
    NiApplication* pkApplication = NiApplication::GetCurrent();
    // The camera is stored without a reference and stays null when no application exists yet.
    spParameters->m_pCamera = pkApplication ? pkApplication->GetCamera() : nullptr;
    // The result is not looked at: start-up carries on whether or not the renderer can outline.
    spRegistry->Initialize(NiRenderer::GetCurrent());
    spRegistry->SetToonParameters(spParameters.get());
    SharedClientResources& kResources = GetSharedClientResources();
    // The shared resources take over here; the two local references end with this function. The
    // registry and spOutlineSettings refer to the same parameter object, so a change made through
    // either is seen by both.
    kResources.spToonShading = spRegistry.get();
    kResources.spOutlineSettings = spParameters.get();
    return true;
}

NsPgToonRegister_v2* GetToonRegistry()
{
    return Registry();
}

// Reads the parameters from their own resource slot, not through the registry, so the two lookups
// can succeed or fail independently.
NsPgToonExtraData* GetToonParameters()
{
    return dynamic_cast<NsPgToonExtraData*>(GetSharedClientResources().spOutlineSettings.get());
}

bool ApplyToonShading(NiGeometry* pkGeometry)
{
    NsPgToonRegister_v2* pkRegistry = Registry();
    // 20 matches the shader's bone block and 4 the bones the skinned program blends. At four
    // registers a bone, 20 bones from c14 end at c93, within the 96 constants vs_1_1 guarantees.
    return pkRegistry && pkRegistry->ApplyToGeometry(pkGeometry, NiRenderer::GetCurrent(), 20, 4);
}

void InstallToonShadingHooks()
{
    // A texture render sizes the outlines by its own camera for its frame.
    RenderToTexture::SetOutlineCameraHooks({[]() -> NiCamera* {
                                                // Both hooks look the parameters up when called and
                                                // capture nothing, so they can be installed before
                                                // CreateToonShading has run.
                                                const NsPgToonExtraData* pkParameters = GetToonParameters();
                                                return pkParameters != nullptr ? pkParameters->m_pCamera : nullptr;
                                            },
                                            [](NiCamera* pkCamera) {
                                                if (NsPgToonExtraData* pkParameters = GetToonParameters())
                                                    pkParameters->m_pCamera = pkCamera;
                                            }});
}

void SetToonOutlineOn(bool bOn)
{
    // Geometry shares this object, so one write is enough and no shader has to be applied again.
    if (NsPgToonExtraData* pkParameters = GetToonParameters())
        pkParameters->m_bOn = bOn ? 1 : 0;
}

bool WriteSampleToonShaders(const std::string& kFolder)
{
    std::string kRoot = kFolder;
    // The file names are appended directly, so "out" has to become "out/" to give
    // "out/PgLine.vsh". An empty folder stays empty and leaves bare, relative names.
    if (!kRoot.empty() && kRoot.back() != '/')
        kRoot += '/';
    if (!os::CreateDirectories(kRoot.c_str()))
        return false;
    const std::string kLine = kRoot + "PgLine.vsh";
    const std::string kAni = kRoot + "PgAniLine.vsh";
    // The length excludes the terminating zero, so the files hold program text only. The second
    // file is not tried when the first fails, and a failure of the second leaves the first on
    // disk.
    return os::WriteWholeFile(kLine.c_str(), kLineProgram, std::char_traits<char>::length(kLineProgram)) &&
           os::WriteWholeFile(kAni.c_str(), kAniLineProgram, std::char_traits<char>::length(kAniLineProgram));
}

// May be called again while held, to change the camera or width. The camera is kept as a plain
// pointer, and the class has no destructor that restores it, so the owner has to call Release
// while the saved camera still exists.
void ToonOutlineCameraHold::Take(NiCamera* pkCamera, float fLineSize)
{
    NsPgToonExtraData* pkToon = GetToonParameters();
    if (pkToon == nullptr)
        return;
    // Only the first Take saves. With main camera M, Take(A) then Take(B) draws by B, and Release
    // returns to M; saving each time would return to A.
    if (!m_bHeld)
    {
        m_pkSavedCamera = pkToon->m_pCamera;
        m_bHeld = true;
    }
    pkToon->m_pCamera = pkCamera;
    pkToon->m_fLineSize = fLineSize;
}

// A second call, or one without a Take before it, changes nothing.
void ToonOutlineCameraHold::Release()
{
    if (!m_bHeld)
        return;
    if (NsPgToonExtraData* pkToon = GetToonParameters())
    {
        // The width returns to the application constant, 0.00175, and not to the value found at
        // Take, which was never saved.
        pkToon->m_fLineSize = ToonApplicationValues::kLineSize;
        pkToon->m_pCamera = m_pkSavedCamera;
    }
    // The hold ends even when the parameters are already gone, so a later Take saves afresh.
    m_pkSavedCamera = nullptr;
    m_bHeld = false;
}

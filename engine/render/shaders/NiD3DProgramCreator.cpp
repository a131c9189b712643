/*
 * Turns shader source or ready-made shader code, from a file or from memory, into vertex and pixel
 * programs that hold a Direct3D 9 device shader. The assembly creator loads code into a byte array
 * and then finishes a new program around it; the object creator has loaders of its own that take
 * the bytes as they are. The HLSL creator compiles and sets up both kinds in one routine. Programs
 * keep their code, so the recreate methods need no source. Device shaders are made on the device
 * of the renderer bound to ShaderProgramFactory, so one must be bound first.
 */
#include "engine/render/shaders/NiD3DProgramCreator.h"

#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/shaders/ShaderProgramFactory.h"
#include "platform/gfx/d3d/D3DShaderBase.h"
#include "platform/gfx/shaders/D3DX9Shader.h"
#include "platform/os/File.h"

#include <cstring>

namespace
{
// Length shared by the path buffers here. FindFile takes its array by reference to exactly this
// size, so a buffer of another length does not compile and the size passed to LocateProgramFile
// matches the buffer.
constexpr size_t kPathSize = 260;
// Object files larger than this are refused rather than read.
constexpr uint64_t kMaxObjectFileBytes = 16u * 1024u * 1024u;

// Asks the factory again at each call instead of keeping the pointer, so a renderer bound later is
// picked up. Null when no renderer is bound; the two Make functions turn that into an ordinary
// failure.
d3d9::IDirect3DDevice9* BoundDevice()
{
    NiDX9Renderer* pkRenderer = ShaderProgramFactory::GetBoundRenderer();
    return pkRenderer ? pkRenderer->GetD3DDevice() : nullptr;
}

// The device shader of the code; reports the device's failure.
d3d9::IDirect3DVertexShader9* MakeVertexShader(const uint8_t* pucCode, uint32_t uiSize)
{
    d3d9::IDirect3DDevice9* pkDevice = BoundDevice();
    d3d9::IDirect3DVertexShader9* pkShader = nullptr;
    // Without a device the call is skipped and D3DERR_INVALIDCALL takes its place, so a missing
    // renderer follows the same failure path as a refusal by the device. Shader code consists of
    // 32-bit tokens, so the size is rounded down to a multiple of four: 10 bytes become 8, while
    // 12 stay 12.
    const d3d9::HRESULT hr = pkDevice ? pkDevice->CreateVertexShader(reinterpret_cast<const d3d9::DWORD*>(pucCode),
                                                                     uiSize & ~3u, &pkShader)
                                      : d3d9::D3DERR_INVALIDCALL;
    if (hr != d3d9::D3D_OK)
    {
        // The detailed text, when there is one, goes to the debug output ahead of the general
        // report, which carries only the HRESULT.
        if (!d3d9::GetLastShaderCreationError().empty())
            EngineDebugOutput("NiD3DProgramCreator> %s\n", d3d9::GetLastShaderCreationError().c_str());
        ShaderFactory::ReportError(1, false, "Failed to create vertex shader\nError 0x%08x\n", static_cast<uint32_t>(hr));
        return nullptr;
    }
    return pkShader;
}

// Pixel counterpart of MakeVertexShader, with the same size rounding, the same handling of a
// missing device and the same two-part report. A change to one normally belongs in the other too.
d3d9::IDirect3DPixelShader9* MakePixelShader(const uint8_t* pucCode, uint32_t uiSize)
{
    d3d9::IDirect3DDevice9* pkDevice = BoundDevice();
    d3d9::IDirect3DPixelShader9* pkShader = nullptr;
    const d3d9::HRESULT hr = pkDevice ? pkDevice->CreatePixelShader(reinterpret_cast<const d3d9::DWORD*>(pucCode),
                                                                    uiSize & ~3u, &pkShader)
                                      : d3d9::D3DERR_INVALIDCALL;
    if (hr != d3d9::D3D_OK)
    {
        if (!d3d9::GetLastShaderCreationError().empty())
            EngineDebugOutput("NiD3DProgramCreator> %s\n", d3d9::GetLastShaderCreationError().c_str());
        ShaderFactory::ReportError(1, false, "Failed to create pixel shader\nError 0x%08x\n", static_cast<uint32_t>(hr));
        return nullptr;
    }
    return pkShader;
}

// Returns an array made with new[], which the caller owns. It must end either in a program through
// SetCode or in delete[]; the failure branches below do the latter.
uint8_t* CopyCode(const void* pvData, size_t uiSize)
{
    auto* pucCode = new uint8_t[uiSize];
    std::memcpy(pucCode, pvData, uiSize);
    return pucCode;
}

// The found path of a program file; reports when there is none.
bool FindFile(const char* pcFileName, char (&acPath)[kPathSize])
{
    // A null or empty name is refused before the search, so it gets a message of its own and null
    // never reaches the %s of the report below.
    if (pcFileName == nullptr || *pcFileName == '\0')
    {
        ShaderFactory::ReportError(1, false, "Invalid shader file name\n");
        return false;
    }
    if (!ShaderProgramFactory::LocateProgramFile(pcFileName, acPath, kPathSize))
    {
        ShaderFactory::ReportError(1, false, "Failed to find shader program file %s\n", pcFileName);
        return false;
    }
    return true;
}

// The returned text lies inside the error buffer, so it can be used only while the caller still
// holds that buffer. Null means no buffer or an empty one; callers must test for it and choose the
// NONE REPORTED message, because null must not be passed to %s.
const char* ErrorText(d3d9::ID3DXBuffer* pkErrors)
{
    return pkErrors && pkErrors->GetBufferSize() ? static_cast<const char*>(pkErrors->GetBufferPointer()) : nullptr;
}
} // namespace

// ---- Assembly and object creators ----------------------------------------------------------------

bool NiD3DAsmProgramCreator::LoadShaderCodeFromFile(const char* pcFileName, uint8_t*& rpucCode, uint32_t& ruiCodeSize)
{
    // Both outputs are cleared before anything can fail, so a false result leaves a null pointer
    // and size 0 and the caller has nothing to free.
    rpucCode = nullptr;
    ruiCodeSize = 0;
    char acPath[kPathSize];
    if (!FindFile(pcFileName, acPath))
        return false;
    d3d9::D3DRef<d3d9::ID3DXBuffer> kCode, kErrors;
    // Only the two lowest bits of the compile flags reach the assembler: flags of 0x16 would
    // arrive as 0x2. The HLSL creator passes its flags whole. Any result other than D3D_OK counts
    // as a failure, and the error buffer is then searched for text.
    if (d3d9::D3DXAssembleShaderFromFileA(acPath, nullptr, nullptr, m_uiCompileFlags & 0x3, kCode.Out(), kErrors.Out()) !=
        d3d9::D3D_OK)
    {
        const char* pcError = ErrorText(kErrors.Get());
        if (pcError)
            ShaderFactory::ReportError(1, false, "Failed to assemble shader %s\nError: %s\n", pcFileName, pcError);
        else
            ShaderFactory::ReportError(1, false, "Failed to assemble shader %s\nError: NONE REPORTED\n", pcFileName);
        return false;
    }
    // The assembled code belongs to kCode, a local, so the caller gets a copy that outlives this
    // function.
    rpucCode = CopyCode(kCode->GetBufferPointer(), kCode->GetBufferSize());
    ruiCodeSize = kCode->GetBufferSize();
    return true;
}

// Assembles source text from memory. The length is passed along with the pointer, and the result
// is handed over as in the file version: a new[] array on true, null and 0 on false.
bool NiD3DAsmProgramCreator::LoadShaderCodeFromBuffer(const void* pvBuffer, uint32_t uiSize, uint8_t*& rpucCode,
                                                      uint32_t& ruiCodeSize)
{
    rpucCode = nullptr;
    ruiCodeSize = 0;
    // Checked after the outputs are cleared and before the assembler runs, so a null pointer or a
    // zero length is reported as a bad buffer and not as an assembly error.
    if (pvBuffer == nullptr || uiSize == 0)
    {
        ShaderFactory::ReportError(1, false, "Invalid shader buffer\n");
        return false;
    }
    d3d9::D3DRef<d3d9::ID3DXBuffer> kCode, kErrors;
    if (d3d9::D3DXAssembleShader(static_cast<const char*>(pvBuffer), uiSize, nullptr, nullptr, m_uiCompileFlags & 0x3,
                                 kCode.Out(), kErrors.Out()) != d3d9::D3D_OK)
    {
        const char* pcError = ErrorText(kErrors.Get());
        if (pcError)
            ShaderFactory::ReportError(1, false, "Failed to assemble shader from memory\nError: %s\n", pcError);
        else
            ShaderFactory::ReportError(1, false, "Failed to assemble shader from memory\nError: NONE REPORTED\n");
        return false;
    }
    rpucCode = CopyCode(kCode->GetBufferPointer(), kCode->GetBufferSize());
    ruiCodeSize = kCode->GetBufferSize();
    return true;
}

// Reads the file as finished shader code; nothing is assembled or checked here, so content that is
// not valid code is first noticed when the device is asked for the shader.
bool NiD3DObjProgramCreator::LoadShaderCodeFromFile(const char* pcFileName, uint8_t*& rpucCode, uint32_t& ruiCodeSize)
{
    rpucCode = nullptr;
    ruiCodeSize = 0;
    char acPath[kPathSize];
    if (!FindFile(pcFileName, acPath))
        return false;
    // An empty optional means the read failed, which includes a file above the size limit. The
    // report names the located path, not the name that was asked for.
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(acPath, kMaxObjectFileBytes);
    if (!kBytes)
    {
        ShaderFactory::ReportError(1, false, "Invalid shader file %s\n", acPath);
        return false;
    }
    // Four zero bytes follow the code.
    rpucCode = new uint8_t[kBytes->size() + 4]();
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes. The trailing () in the allocation above has already zeroed the whole array.
    if (!kBytes->empty())
        std::memcpy(rpucCode, kBytes->data(), kBytes->size());
    // The size leaves out the four padding bytes: a file of 12 bytes gets an array of 16 but
    // reports 12. The cast to 32 bits loses nothing, since the read is limited to 16 MB.
    ruiCodeSize = static_cast<uint32_t>(kBytes->size());
    return true;
}

bool NiD3DObjProgramCreator::LoadShaderCodeFromBuffer(const void* pvBuffer, uint32_t uiSize, uint8_t*& rpucCode,
                                                      uint32_t& ruiCodeSize)
{
    rpucCode = nullptr;
    ruiCodeSize = 0;
    if (pvBuffer == nullptr || uiSize == 0)
    {
        ShaderFactory::ReportError(1, false, "Invalid shader buffer\n");
        return false;
    }
    // The bytes are copied, so the caller may free or reuse its buffer after the call. Unlike the
    // file version, no zero bytes are added behind the code.
    rpucCode = CopyCode(pvBuffer, uiSize);
    ruiCodeSize = uiSize;
    return true;
}

// Second half of vertex creation: makes the device shader first and fills in the program only when
// that worked. It takes over both the new program and the code array, so after the call the caller
// must touch neither on a null result. The file name is null for programs made from memory.
NiD3DVertexShader* NiD3DAsmProgramCreator::FinishVertex(NiD3DVertexShader* pkProgram, const char* pcFileName,
                                                        const char* pcProgramName, uint8_t* pucCode,
                                                        uint32_t uiCodeSize, NiD3DShaderDeclaration* pkDeclaration,
                                                        uint32_t uiCreationFlags, bool bSoftwareVertexProcessing)
{
    d3d9::IDirect3DVertexShader9* pkShader = MakeVertexShader(pucCode, uiCodeSize);
    if (pkShader == nullptr)
    {
        ShaderFactory::ReportError(1, false, "Failed CreateVertexShader call on %s\n", pcProgramName ? pcProgramName : "");
        delete[] pucCode;
        // The program arrives without a reference, so taking one and dropping it again destroys
        // it. The code array was not yet given to the program and is therefore deleted separately
        // above.
        pkProgram->IncRefCount();
        pkProgram->DecRefCount();
        return nullptr;
    }
    pkProgram->SetName(pcProgramName);
    pkProgram->SetFileName(pcFileName);
    // From here on the array belongs to the program and must not be deleted here. The recreate
    // methods read it back through GetCode and GetCodeSize.
    pkProgram->SetCode(uiCodeSize, pucCode);
    // Records which creator made the program. The creator matters later because the HLSL recreate
    // methods also renew the constant table, while the assembly ones renew just the device shader.
    pkProgram->SetCreator(this);
    pkProgram->SetVertexShader(pkShader);
    pkProgram->SetCreationFlags(uiCreationFlags);
    pkProgram->SetDeclaration(pkDeclaration);
    pkProgram->SetSoftwareVertexProcessing(bSoftwareVertexProcessing);
    return pkProgram;
}

// Pixel counterpart of FinishVertex, with the same ownership rules: on failure both the code array
// and the program are destroyed, on success the program holds the array. There is no declaration,
// creation flag or software processing setting to store.
NiD3DPixelShader* NiD3DAsmProgramCreator::FinishPixel(NiD3DPixelShader* pkProgram, const char* pcFileName,
                                                      const char* pcProgramName, uint8_t* pucCode, uint32_t uiCodeSize)
{
    d3d9::IDirect3DPixelShader9* pkShader = MakePixelShader(pucCode, uiCodeSize);
    if (pkShader == nullptr)
    {
        ShaderFactory::ReportError(1, false, "Failed CreatePixelShader call on %s\n", pcProgramName ? pcProgramName : "");
        delete[] pucCode;
        pkProgram->IncRefCount();
        pkProgram->DecRefCount();
        return nullptr;
    }
    pkProgram->SetName(pcProgramName);
    pkProgram->SetFileName(pcFileName);
    pkProgram->SetCode(uiCodeSize, pucCode);
    pkProgram->SetCreator(this);
    pkProgram->SetPixelShader(pkShader);
    return pkProgram;
}

// Loads the code, then finishes the program. The two unnamed strings are the entry point and
// shader target, which only the HLSL creator uses.
NiD3DVertexShader* NiD3DAsmProgramCreator::CreateVertexShaderFromFile(const char* pcFileName, const char* pcProgramName,
                                                                      const char*, const char*,
                                                                      NiD3DShaderDeclaration* pkDeclaration,
                                                                      uint32_t uiCreationFlags,
                                                                      bool bSoftwareVertexProcessing)
{
    uint8_t* pucCode = nullptr;
    uint32_t uiSize = 0;
    if (!LoadShaderCodeFromFile(pcFileName, pucCode, uiSize))
        return nullptr;
    // The program is allocated only after the code has loaded, so a load failure can return null
    // with nothing to clean up. FinishVertex takes care of both from this point.
    return FinishVertex(new NiD3DVertexShader, pcFileName, pcProgramName, pucCode, uiSize, pkDeclaration,
                        uiCreationFlags, bSoftwareVertexProcessing);
}

NiD3DVertexShader* NiD3DAsmProgramCreator::CreateVertexShaderFromBuffer(const void* pvBuffer, uint32_t uiSize,
                                                                        const char* pcProgramName, const char*,
                                                                        const char*, NiD3DShaderDeclaration* pkDeclaration,
                                                                        uint32_t uiCreationFlags,
                                                                        bool bSoftwareVertexProcessing)
{
    uint8_t* pucCode = nullptr;
    uint32_t uiCodeSize = 0;
    if (!LoadShaderCodeFromBuffer(pvBuffer, uiSize, pucCode, uiCodeSize))
        return nullptr;
    // The null file name marks a program that has no source file; otherwise this is the same path
    // as for a file.
    return FinishVertex(new NiD3DVertexShader, nullptr, pcProgramName, pucCode, uiCodeSize, pkDeclaration,
                        uiCreationFlags, bSoftwareVertexProcessing);
}

NiD3DPixelShader* NiD3DAsmProgramCreator::CreatePixelShaderFromFile(const char* pcFileName, const char* pcProgramName,
                                                                    const char*, const char*)
{
    uint8_t* pucCode = nullptr;
    uint32_t uiSize = 0;
    if (!LoadShaderCodeFromFile(pcFileName, pucCode, uiSize))
        return nullptr;
    return FinishPixel(new NiD3DPixelShader, pcFileName, pcProgramName, pucCode, uiSize);
}

NiD3DPixelShader* NiD3DAsmProgramCreator::CreatePixelShaderFromBuffer(const void* pvBuffer, uint32_t uiSize,
                                                                      const char* pcProgramName, const char*, const char*)
{
    uint8_t* pucCode = nullptr;
    uint32_t uiCodeSize = 0;
    if (!LoadShaderCodeFromBuffer(pvBuffer, uiSize, pucCode, uiCodeSize))
        return nullptr;
    return FinishPixel(new NiD3DPixelShader, nullptr, pcProgramName, pucCode, uiCodeSize);
}

// Makes a fresh device shader on the currently bound device from the code kept in the program; no
// file is read and nothing is assembled. False when there is no program, no kept code or the
// device refuses.
bool NiD3DAsmProgramCreator::RecreateVertexShader(NiD3DVertexShader* pkProgram)
{
    if (pkProgram == nullptr || pkProgram->GetCode() == nullptr)
        return false;
    d3d9::IDirect3DVertexShader9* pkShader =
        MakeVertexShader(static_cast<const uint8_t*>(pkProgram->GetCode()), pkProgram->GetCodeSize());
    if (pkShader == nullptr)
        return false;
    // Replaced only once the new shader exists, so a failed attempt leaves the program's shader as
    // it was.
    pkProgram->SetVertexShader(pkShader);
    return true;
}

// Works as RecreateVertexShader does, for pixel programs.
bool NiD3DAsmProgramCreator::RecreatePixelShader(NiD3DPixelShader* pkProgram)
{
    if (pkProgram == nullptr || pkProgram->GetCode() == nullptr)
        return false;
    d3d9::IDirect3DPixelShader9* pkShader =
        MakePixelShader(static_cast<const uint8_t*>(pkProgram->GetCode()), pkProgram->GetCodeSize());
    if (pkShader == nullptr)
        return false;
    pkProgram->SetPixelShader(pkShader);
    return true;
}

// ---- HLSL creator ------------------------------------------------------------------------------------

NiD3DShaderProgram* NiD3DHLSLProgramCreator::Create(bool bPixel, const char* pcFileName, const void* pvBuffer,
                                                    uint32_t uiSize, const char* pcProgramName,
                                                    const char* pcEntryPoint, const char* pcShaderTarget,
                                                    uint32_t uiCreationFlags, bool bSoftwareVertexProcessing)
{
    // Created before anything is compiled, unlike in the assembly creator, so each failure below
    // has to leave through Discard. The pointer has the common base type; the same bPixel decides
    // the casts back further down, and the two choices must agree.
    NiD3DShaderProgram* pkProgram = bPixel ? static_cast<NiD3DShaderProgram*>(new NiD3DHLSLPixelShader)
                                           : static_cast<NiD3DShaderProgram*>(new NiD3DHLSLVertexShader);
    // A failed creation destroys the new program (its count goes from 0 to 1 and back).
    const auto Discard = [pkProgram]() -> NiD3DShaderProgram* {
        pkProgram->IncRefCount();
        pkProgram->DecRefCount();
        return nullptr;
    };
    // A null or empty entry point becomes "main", and a null or empty target becomes null so that
    // the next step can choose one. The values used, not the ones passed in, are later stored in
    // the program.
    const char* pcEntry = pcEntryPoint && *pcEntryPoint ? pcEntryPoint : "main";
    const char* pcTarget = pcShaderTarget && *pcShaderTarget ? pcShaderTarget : nullptr;
    // With no target given, D3DX is asked for the profile suited to the bound device, so the same
    // source may compile to different profiles on different devices.
    if (pcTarget == nullptr)
        pcTarget = bPixel ? d3d9::D3DXGetPixelShaderProfile(BoundDevice()) : d3d9::D3DXGetVertexShaderProfile(BoundDevice());

    // The code.
    d3d9::D3DRef<d3d9::ID3DXBuffer> kCode, kErrors;
    d3d9::D3DRef<d3d9::ID3DXConstantTable> kTable;
    // The file name alone selects the source: when it is not null, pvBuffer and uiSize are
    // ignored. The public methods pass either a name or a buffer.
    if (pcFileName)
    {
        char acPath[kPathSize];
        if (!FindFile(pcFileName, acPath))
            return Discard();
        // One call yields the code, any error text and the constant table belonging to that code.
        // The report has to be made before Discard returns, since the text lives in kErrors.
        if (d3d9::D3DXCompileShaderFromFileA(acPath, nullptr, nullptr, pcEntry, pcTarget, m_uiCompileFlags, kCode.Out(),
                                             kErrors.Out(), kTable.Out()) != d3d9::D3D_OK)
        {
            const char* pcError = ErrorText(kErrors.Get());
            if (pcError)
                ShaderFactory::ReportError(1, false, "Failed to compile shader %s in file %s\nError: %s\n", pcEntry,
                                           pcFileName, pcError);
            else
                ShaderFactory::ReportError(1, false, "Failed to compile shader %s in file %s\nError: NONE REPORTED\n",
                                           pcEntry, pcFileName);
            return Discard();
        }
    }
    else
    {
        if (pvBuffer == nullptr || uiSize == 0)
        {
            ShaderFactory::ReportError(1, false, "Invalid shader buffer\n");
            return Discard();
        }
        if (d3d9::D3DXCompileShader(static_cast<const char*>(pvBuffer), uiSize, nullptr, nullptr, pcEntry, pcTarget,
                                    m_uiCompileFlags, kCode.Out(), kErrors.Out(), kTable.Out()) != d3d9::D3D_OK)
        {
            const char* pcError = ErrorText(kErrors.Get());
            if (pcError)
                ShaderFactory::ReportError(1, false, "Failed to assemble shader %s from memory\nError: %s\n", pcEntry,
                                           pcError);
            else
                ShaderFactory::ReportError(1, false, "Failed to assemble shader %s from memory\nError: NONE REPORTED\n",
                                           pcEntry);
            return Discard();
        }
    }
    // Copied because the program must keep its code after kCode is gone. Until SetCode runs the
    // array is owned here, so the two device failures below delete it before discarding the
    // program.
    uint8_t* pucCode = CopyCode(kCode->GetBufferPointer(), kCode->GetBufferSize());
    const uint32_t uiCodeSize = kCode->GetBufferSize();

    // The device shader.
    if (bPixel)
    {
        d3d9::IDirect3DPixelShader9* pkShader = MakePixelShader(pucCode, uiCodeSize);
        if (pkShader == nullptr)
        {
            ShaderFactory::ReportError(1, false, "Failed CreatePixelShader call on %s\n", pcProgramName ? pcProgramName : "");
            delete[] pucCode;
            return Discard();
        }
        auto* pkPixel = static_cast<NiD3DHLSLPixelShader*>(pkProgram);
        pkPixel->SetName(pcProgramName);
        pkPixel->SetFileName(pcFileName);
        pkPixel->SetCode(uiCodeSize, pucCode);
        pkPixel->SetCreator(this);
        pkPixel->SetPixelShader(pkShader);
        pkPixel->SetEntryPoint(pcEntry);
        pkPixel->SetShaderTarget(pcTarget);
        // The table comes from the same compilation as the code, so its register assignments match
        // the device shader just set. Replacing one without the other would break that match.
        pkPixel->SetConstantTable(kTable.Get());
    }
    else
    {
        d3d9::IDirect3DVertexShader9* pkShader = MakeVertexShader(pucCode, uiCodeSize);
        if (pkShader == nullptr)
        {
            ShaderFactory::ReportError(1, false, "Failed CreateVertexShader call on %s\n", pcProgramName ? pcProgramName : "");
            delete[] pucCode;
            return Discard();
        }
        auto* pkVertex = static_cast<NiD3DHLSLVertexShader*>(pkProgram);
        pkVertex->SetName(pcProgramName);
        pkVertex->SetFileName(pcFileName);
        pkVertex->SetCode(uiCodeSize, pucCode);
        pkVertex->SetCreator(this);
        pkVertex->SetVertexShader(pkShader);
        // Creation flags and software vertex processing are set for vertex programs only; the
        // pixel branch reads neither argument.
        pkVertex->SetCreationFlags(uiCreationFlags);
        pkVertex->SetSoftwareVertexProcessing(bSoftwareVertexProcessing);
        pkVertex->SetEntryPoint(pcEntry);
        pkVertex->SetShaderTarget(pcTarget);
        pkVertex->SetConstantTable(kTable.Get());
    }
    return pkProgram;
}

NiD3DVertexShader* NiD3DHLSLProgramCreator::CreateVertexShaderFromFile(const char* pcFileName, const char* pcProgramName,
                                                                       const char* pcEntryPoint,
                                                                       const char* pcShaderTarget, NiD3DShaderDeclaration*,
                                                                       uint32_t uiCreationFlags,
                                                                       bool bSoftwareVertexProcessing)
{
    // Needed before Create, which treats a null file name as a request to compile from memory and
    // would report an invalid buffer instead. An empty name is refused here too, before a program
    // is allocated.
    if (pcFileName == nullptr || *pcFileName == '\0')
    {
        ShaderFactory::ReportError(1, false, "Invalid shader file name\n");
        return nullptr;
    }
    // The false argument makes Create build a vertex program, which is what makes this downcast
    // valid; a null result stays null. The same pairing, with true, holds for the pixel methods.
    return static_cast<NiD3DVertexShader*>(Create(false, pcFileName, nullptr, 0, pcProgramName, pcEntryPoint,
                                                  pcShaderTarget, uiCreationFlags, bSoftwareVertexProcessing));
}

NiD3DVertexShader* NiD3DHLSLProgramCreator::CreateVertexShaderFromBuffer(const void* pvBuffer, uint32_t uiSize,
                                                                         const char* pcProgramName,
                                                                         const char* pcEntryPoint,
                                                                         const char* pcShaderTarget, NiD3DShaderDeclaration*,
                                                                         uint32_t uiCreationFlags,
                                                                         bool bSoftwareVertexProcessing)
{
    // A null file name sends Create to the memory branch, where the null and zero-length checks on
    // the buffer are made.
    return static_cast<NiD3DVertexShader*>(Create(false, nullptr, pvBuffer, uiSize, pcProgramName, pcEntryPoint,
                                                  pcShaderTarget, uiCreationFlags, bSoftwareVertexProcessing));
}

NiD3DPixelShader* NiD3DHLSLProgramCreator::CreatePixelShaderFromFile(const char* pcFileName, const char* pcProgramName,
                                                                     const char* pcEntryPoint, const char* pcShaderTarget)
{
    if (pcFileName == nullptr || *pcFileName == '\0')
    {
        ShaderFactory::ReportError(1, false, "Invalid shader file name\n");
        return nullptr;
    }
    // The closing 0 and false fill the creation flags and software processing arguments, which
    // have no effect for a pixel program.
    return static_cast<NiD3DPixelShader*>(
        Create(true, pcFileName, nullptr, 0, pcProgramName, pcEntryPoint, pcShaderTarget, 0, false));
}

NiD3DPixelShader* NiD3DHLSLProgramCreator::CreatePixelShaderFromBuffer(const void* pvBuffer, uint32_t uiSize,
                                                                       const char* pcProgramName,
                                                                       const char* pcEntryPoint,
                                                                       const char* pcShaderTarget)
{
    return static_cast<NiD3DPixelShader*>(
        Create(true, nullptr, pvBuffer, uiSize, pcProgramName, pcEntryPoint, pcShaderTarget, 0, false));
}

// Rebuilds the device shader from the kept code without compiling the HLSL again, so entry point,
// target and compile flags play no part. A failure before the shader is set returns false and
// leaves the program unchanged.
bool NiD3DHLSLProgramCreator::RecreateVertexShader(NiD3DVertexShader* pkProgram)
{
    if (pkProgram == nullptr || pkProgram->GetCode() == nullptr)
        return false;
    const auto* pucCode = static_cast<const uint8_t*>(pkProgram->GetCode());
    d3d9::IDirect3DVertexShader9* pkShader = MakeVertexShader(pucCode, pkProgram->GetCodeSize());
    if (pkShader == nullptr)
        return false;
    pkProgram->SetVertexShader(pkShader);
    d3d9::D3DRef<d3d9::ID3DXConstantTable> kTable;
    // The table is read back from the compiled code itself, as no compilation supplies one here.
    // If that fails, or the program is not of the HLSL type, the table step is skipped and the
    // result is still true, because the device shader has already been renewed.
    if (d3d9::D3DXGetShaderConstantTable(reinterpret_cast<const d3d9::DWORD*>(pucCode), pkProgram->GetCodeSize(),
                                         kTable.Out()) == d3d9::D3D_OK)
        if (auto* pkHlsl = dynamic_cast<NiD3DHLSLVertexShader*>(pkProgram))
            pkHlsl->SetConstantTable(kTable.Get());
    return true;
}

// Pixel counterpart of the method above, in the same order: device shader first, then the constant
// table from the same code.
bool NiD3DHLSLProgramCreator::RecreatePixelShader(NiD3DPixelShader* pkProgram)
{
    if (pkProgram == nullptr || pkProgram->GetCode() == nullptr)
        return false;
    const auto* pucCode = static_cast<const uint8_t*>(pkProgram->GetCode());
    d3d9::IDirect3DPixelShader9* pkShader = MakePixelShader(pucCode, pkProgram->GetCodeSize());
    if (pkShader == nullptr)
        return false;
    pkProgram->SetPixelShader(pkShader);
    d3d9::D3DRef<d3d9::ID3DXConstantTable> kTable;
    if (d3d9::D3DXGetShaderConstantTable(reinterpret_cast<const d3d9::DWORD*>(pucCode), pkProgram->GetCodeSize(),
                                         kTable.Out()) == d3d9::D3D_OK)
        if (auto* pkHlsl = dynamic_cast<NiD3DHLSLPixelShader*>(pkProgram))
            pkHlsl->SetConstantTable(kTable.Get());
    return true;
}

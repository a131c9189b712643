// HLSL to shader code through SPIR-V. SPIRV-Cross writes the uniforms as one plain struct
// uniform and the stage interface as in/out variables; the text is then reshaped so that the
// struct is filled from the register array at the start of main, and the interface variables
// are read from and written to the built-in varyings at the start and end of main.
#include "platform/gfx/shaders/HlslCompiler.h"

#include "platform/gfx/d3d/D3DShaderBase.h"
#include "platform/gfx/shaders/ShaderTranslator.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace d3d9
{
namespace hlsl_compile
{
// Stage and version of a compile target. The version goes into the first word of the finished code
// and into the TranslatedShader. The stage picks the register array, the constant limit and the
// way interface variables are rewritten.
struct Target
{
    bool bPixel = false;
    uint32_t uiMajor = 0;
    uint32_t uiMinor = 0;
};

bool ParseTarget(const std::string& str, Target& rkTarget)
{
    // The match is exact and case-sensitive, so a profile not listed here is refused before the
    // front end runs. ps_2_a and ps_2_b both give 2.1; after this point only the target string
    // handed to the constant table tells them apart.
    static const struct
    {
        const char* pcName;
        bool bPixel;
        uint32_t uiMajor, uiMinor;
    } kakTargets[] = {{"vs_1_1", false, 1, 1}, {"vs_2_0", false, 2, 0}, {"vs_2_a", false, 2, 1}, {"vs_3_0", false, 3, 0},
                      {"ps_2_0", true, 2, 0},  {"ps_2_a", true, 2, 1},  {"ps_2_b", true, 2, 1},  {"ps_3_0", true, 3, 0}};
    for (const auto& kTarget : kakTargets)
        if (str == kTarget.pcName)
        {
            rkTarget = {kTarget.bPixel, kTarget.uiMajor, kTarget.uiMinor};
            return true;
        }
    // rkTarget is left as it was; the caller turns false into an "invalid target" error.
    return false;
}

// "ERROR: 0:3: 'x' : undeclared identifier" lines become "<source>(3): error: 'x' : undeclared
// identifier"; other lines are kept with the source name.
std::string ReshapeLog(const std::string& strLog, const std::string& strSource)
{
    std::istringstream kIn(strLog);
    std::string strLine, strOut;
    while (std::getline(kIn, strLine))
    {
        if (strLine.empty())
            continue;
        const char* pcKind = nullptr;
        size_t uiSkip = 0;
        if (strLine.rfind("ERROR: ", 0) == 0)
        {
            pcKind = "error";
            uiSkip = 7;
        }
        else if (strLine.rfind("WARNING: ", 0) == 0)
        {
            pcKind = "warning";
            uiSkip = 9;
        }
        // A line with neither prefix is dropped. Its text can still reach the result through the
        // fallback at the end, which applies when no line gave any output.
        if (pcKind == nullptr)
            continue;
        std::string strRest = strLine.substr(uiSkip);
        // "0:3: text" -> line 3
        const size_t uiColon1 = strRest.find(':');
        const size_t uiColon2 = uiColon1 == std::string::npos ? std::string::npos : strRest.find(':', uiColon1 + 1);
        std::string strLineNo = "1";
        if (uiColon2 != std::string::npos && uiColon1 > 0 &&
            std::all_of(strRest.begin() + static_cast<std::ptrdiff_t>(uiColon1 + 1),
                        strRest.begin() + static_cast<std::ptrdiff_t>(uiColon2),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
            uiColon2 > uiColon1 + 1)
        {
            strLineNo = strRest.substr(uiColon1 + 1, uiColon2 - uiColon1 - 1);
            strRest = strRest.substr(uiColon2 + 1);
        }
        while (!strRest.empty() && strRest[0] == ' ')
            strRest.erase(0, 1);
        if (strRest.rfind("compilation terminated", 0) == 0 || strRest.find("compilation errors") != std::string::npos)
            continue;
        strOut += strSource + "(" + strLineNo + "): " + pcKind + ": " + strRest + "\n";
    }
    // A log that is not empty gives a non-empty result, so a refusal keeps some text. An empty log
    // gives an empty string, which callers replace with a message of their own.
    if (strOut.empty() && !strLog.empty())
        strOut = strSource + "(1): error: " + strLog + "\n";
    return strOut;
}

// A semantic ("TEXCOORD3", "COLOR", "SV_Target1") as usage and index; usage 0xFF for the
// pixel-only ones (VPOS 0xFE, VFACE 0xFD).
void ParseSemantic(std::string str, uint8_t& rucUsage, uint8_t& rucIndex)
{
    for (char& c : str)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The system-value prefix is removed so both spellings share one path: SV_Position becomes
    // POSITION 0, and SV_Target1 becomes TARGET 1, mapped to COLOR 1 below.
    if (str.rfind("SV_", 0) == 0)
        str = str.substr(3);
    size_t uiDigits = str.size();
    while (uiDigits > 0 && std::isdigit(static_cast<unsigned char>(str[uiDigits - 1])))
        --uiDigits;
    // The trailing digits are the index: "TEXCOORD3" splits at 8 into TEXCOORD and 3, and "COLOR"
    // has none and gives 0. The value is capped to fit the byte, so TEXCOORD300 gives 255.
    rucIndex = uiDigits < str.size() ? static_cast<uint8_t>(std::min(255, std::atoi(str.c_str() + uiDigits))) : 0;
    const std::string strName = str.substr(0, uiDigits);
    // The position in this table is the usage number, in the order of Direct3D's D3DDECLUSAGE. The
    // interface code further down tests these numbers directly (0 position, 4 point size, 5
    // texture coordinate, 10 colour, 11 fog, 12 depth), so entries must not be reordered.
    static const char* const kapcUsages[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE",
                                             "TEXCOORD", "TANGENT",     "BINORMAL",     "TESSFACTOR", "POSITIONT",
                                             "COLOR",    "FOG",         "DEPTH",        "SAMPLE"};
    // Stays 0xFF when no name matches, which the caller reports as an unsupported semantic.
    rucUsage = 0xFF;
    for (uint8_t u = 0; u < 14; ++u)
        if (strName == kapcUsages[u])
            rucUsage = u;
    if (strName == "TARGET")
        rucUsage = 10;
    else if (strName == "VPOS")
        rucUsage = 0xFE;
    else if (strName == "VFACE" || strName == "ISFRONTFACE")
        rucUsage = 0xFD;
}

// The name depends on the usage and index alone, so a vertex and a pixel shader compiled
// separately agree on it and link: TEXCOORD8 is dx_vary_5_8 in both.
std::string GenericName(uint8_t ucUsage, uint8_t ucIndex)
{
    return "dx_vary_" + std::to_string(ucUsage) + "_" + std::to_string(ucIndex);
}

// The vec4 of a value of n components, and the value of n components of a vec4.
std::string Widen(const std::string& str, int iComponents)
{
    // Components the shader did not write take the defaults 0, 0, 0, 1, so a vec2 uv becomes
    // vec4(uv, 0.0, 1.0). Any count other than 1 to 3 returns the text unchanged, which is right
    // for a vec4.
    switch (iComponents)
    {
    case 1: return "vec4(" + str + ", 0.0, 0.0, 1.0)";
    case 2: return "vec4(" + str + ", 0.0, 1.0)";
    case 3: return "vec4(" + str + ", 1.0)";
    }
    return str;
}
std::string Narrow(const std::string& str, int iComponents)
{
    // The parentheses make the swizzle apply to the whole expression rather than to its last term.
    switch (iComponents)
    {
    case 1: return "(" + str + ").x";
    case 2: return "(" + str + ").xy";
    case 3: return "(" + str + ").xyz";
    }
    return str;
}
// Zero stands for every type that is not a float scalar or vector, such as an integer or a matrix;
// the caller refuses such an interface variable by name.
int ComponentsOf(const std::string& strType)
{
    if (strType == "float")
        return 1;
    if (strType == "vec2")
        return 2;
    if (strType == "vec3")
        return 3;
    if (strType == "vec4")
        return 4;
    return 0;
}

// One interface variable found in the GLSL text. uiLine is its index in the line list and lets the
// declaration be replaced in place later.
struct Declaration
{
    size_t uiLine = 0;
    bool bOut = false;
    std::string strType;
    std::string strName;
};

// The in/out declarations of the text (one per line as SPIRV-Cross writes them).
std::vector<Declaration> FindInterface(const std::vector<std::string>& kLines)
{
    std::vector<Declaration> kOut;
    for (size_t i = 0; i < kLines.size(); ++i)
    {
        std::istringstream kWords(kLines[i]);
        std::vector<std::string> kParts;
        std::string strWord;
        while (kWords >> strWord)
            kParts.push_back(strWord);
        // Qualifiers we accept before in/out.
        size_t k = 0;
        while (k < kParts.size() && (kParts[k] == "flat" || kParts[k] == "noperspective" || kParts[k] == "centroid" ||
                                     kParts[k] == "smooth"))
            ++k;
        // Exactly three words must be left after the qualifiers: direction, type, and name ending
        // in a semicolon. "flat in vec2 dx_hin0;" passes with k at 1, while a uniform line or a
        // statement inside a function fails on the first word or on the count.
        if (kParts.size() != k + 3 || (kParts[k] != "in" && kParts[k] != "out") || kParts[k + 2].back() != ';')
            continue;
        kOut.push_back({i, kParts[k] == "out", kParts[k + 1], kParts[k + 2].substr(0, kParts[k + 2].size() - 1)});
    }
    return kOut;
}

// ---- The front end in a child process ----------------------------------------------------------
//
// The HLSL front end stops the process on some sources it cannot read (null reads inside its
// parser): it runs in a forked copy of the process, which hands back the SPIR-V or the error log
// through a pipe. A child that dies, hangs past the time limit or answers short makes the compile
// fail with an error instead of ending the program.

// The front end's answer: SPIR-V, or the log of a refused source.
struct FrontEndResult
{
    // Tells which of the other two fields counts: the words when true, the log when false. It
    // starts false, so a result that was not filled in reads as a failure.
    bool bOk = false;
    std::vector<unsigned int> kSpirv;
    std::string strLog;
};

// Parsing and linking use the same flags: HLSL input, the SPIR-V rules, and the Direct3D 9 reading
// of samplers and semantics that effect sources of that age rely on.
const EShMessages keMessages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | EShMsgHlslDX9Compatible);
// Limit on the whole answer, not on each read, so a child that sends a little at a time gets no
// extra time.
constexpr int kiFrontEndSeconds = 30;
// Answers larger than this are not taken.
constexpr size_t kuiAnswerLimit = 64u << 20;
// Written as the last word of an answer; together with the exact length check it tells a whole
// answer from a cut one.
constexpr uint32_t kuiAnswerEnd = 0x444E4548u; // "HEND"

// Parses, links and writes SPIR-V in the calling process. The parent runs it only for the two
// fixed start-up sources; a caller's source goes through it in the forked child, where a crash
// does no harm to the program.
FrontEndResult RunFrontEnd(const std::string& strText, const std::string& strSourceName, const std::string& strEntry,
                           EShLanguage eStage)
{
    FrontEndResult kResult;
    glslang::TShader kShader(eStage);
    const char* pcText = strText.c_str();
    const int iLength = static_cast<int>(strText.size());
    const char* pcName = strSourceName.c_str();
    // The shader object keeps these pointers, so the text, length and name must stay alive until
    // parsing is done; here they last for the whole function.
    kShader.setStringsWithLengthsAndNames(&pcText, &iLength, &pcName, 1);
    kShader.setEntryPoint(strEntry.c_str());
    // The first call names the entry point in the SPIR-V and this one names the function in the
    // source. Both are given the same name.
    kShader.setSourceEntryPoint(strEntry.c_str());
    kShader.setEnvInput(glslang::EShSourceHlsl, eStage, glslang::EShClientOpenGL, 100);
    kShader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    kShader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    // Samplers without an explicit register get a binding here. The reflection step reads that
    // binding back as the sampler's register index, so it has to be assigned in the front end.
    kShader.setAutoMapBindings(true);
    kShader.setAutoMapLocations(true);
    // Makes the front end write each interface variable's HLSL semantic into the SPIR-V. Without
    // it, reflection would find no semantic strings and every shader with inputs or outputs would
    // be refused.
    kShader.setEnvTargetHlslFunctionality1();
    if (!kShader.parse(GetDefaultResources(), 100, false, keMessages))
    {
        kResult.strLog = ReshapeLog(kShader.getInfoLog(), strSourceName);
        return kResult;
    }
    // The program refers to the shader without owning it. Being declared after kShader it is
    // destroyed first, so the order of the two declarations matters.
    glslang::TProgram kProgram;
    kProgram.addShader(&kShader);
    if (!kProgram.link(keMessages) || kProgram.getIntermediate(eStage) == nullptr)
    {
        kResult.strLog = ReshapeLog(kProgram.getInfoLog(), strSourceName);
        if (kResult.strLog.empty())
            kResult.strLog = strSourceName + "(1): error: link failed\n";
        return kResult;
    }
    glslang::SpvOptions kOptions;
    glslang::GlslangToSpv(*kProgram.getIntermediate(eStage), kResult.kSpirv, &kOptions);
    kResult.bOk = true;
    return kResult;
}

// Whether the built-in tables are made; the lock also holds them from a start to the fork that
// copies them into a child, so that a release never frees them under a fork.
bool g_bFrontEndStarted = false;
// Also taken by ReleaseHlslFrontEnd and around the run counter. It is not held while a child
// works, so compiles on several threads can overlap.
std::mutex g_kFrontEndLock;

// Before the first compile (and the first after a release): the front end started and its
// built-in tables made for both stages (from two fixed sources), so that every child starts
// from them instead of building them again.
void StartFrontEnd()
{
    // The caller must hold g_kFrontEndLock, since the flag and the library's start-up are not
    // protected in here.
    if (g_bFrontEndStarted)
        return;
    glslang::InitializeProcess();
    // The results are thrown away; the calls matter for the tables they leave in the process. One
    // source per stage is needed because each stage has built-ins of its own.
    RunFrontEnd("float4 main(float4 p : POSITION) : POSITION { return p; }\n", "start", "main", EShLangVertex);
    RunFrontEnd("float4 main() : COLOR { return 1; }\n", "start", "main", EShLangFragment);
    g_bFrontEndStarted = true;
}

// Host byte order is enough, because the reader is the same program on the same machine.
void PutU32(std::string& rstr, uint32_t uiValue) { rstr.append(reinterpret_cast<const char*>(&uiValue), 4); }

// A pipe can take less than was offered, so writing goes on from where it stopped. An interrupted
// write is tried again; a write of zero bytes counts as failure, which keeps the loop from
// spinning.
bool WriteAll(int iFd, const char* pcData, size_t uiSize)
{
    while (uiSize > 0)
    {
        const ssize_t iWritten = write(iFd, pcData, uiSize);
        if (iWritten < 0 && errno == EINTR)
            continue;
        if (iWritten <= 0)
            return false;
        pcData += iWritten;
        uiSize -= static_cast<size_t>(iWritten);
    }
    return true;
}

// The child's side: the front end's answer as ok, log size, log, word count, words, end mark.
[[noreturn]] void AnswerFromChild(int iFd, const std::string& strText, const std::string& strSourceName,
                                  const std::string& strEntry, EShLanguage eStage)
{
    // A fault ends the child alone: no handler of the program (its crash report among them)
    // runs in it.
    for (int iSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
        signal(iSignal, SIG_DFL);
    const FrontEndResult kResult = RunFrontEnd(strText, strSourceName, strEntry, eStage);
    std::string strAnswer;
    PutU32(strAnswer, kResult.bOk ? 1u : 0u);
    PutU32(strAnswer, static_cast<uint32_t>(kResult.strLog.size()));
    strAnswer += kResult.strLog;
    PutU32(strAnswer, static_cast<uint32_t>(kResult.kSpirv.size()));
    if (!kResult.kSpirv.empty())
        strAnswer.append(reinterpret_cast<const char*>(kResult.kSpirv.data()), kResult.kSpirv.size() * 4);
    PutU32(strAnswer, kuiAnswerEnd);
    // _exit skips the exit handlers, static destructors and buffered output copied from the
    // parent, which would otherwise run a second time here. Status 0 means the whole answer was
    // written.
    _exit(WriteAll(iFd, strAnswer.data(), strAnswer.size()) ? 0 : 1);
}

// Reads the child's answer until the end of the pipe or the time limit; false on the limit.
bool ReadAnswer(int iFd, std::string& rstrAnswer)
{
    // The end time is fixed once, on a clock that does not follow changes of the system time. Each
    // poll below waits only for what is left of it.
    const auto kEnd = std::chrono::steady_clock::now() + std::chrono::seconds(kiFrontEndSeconds);
    char acBuffer[65536];
    for (;;)
    {
        const auto kLeft = std::chrono::duration_cast<std::chrono::milliseconds>(kEnd - std::chrono::steady_clock::now());
        if (kLeft.count() <= 0)
            return false;
        pollfd kPoll{iFd, POLLIN, 0};
        const int iReady = poll(&kPoll, 1, static_cast<int>(kLeft.count()));
        if (iReady < 0 && errno == EINTR)
            continue;
        // Zero is the time limit passing and a negative value is a failed poll. Both return false,
        // on which the caller kills the child.
        if (iReady <= 0)
            return false;
        const ssize_t iRead = read(iFd, acBuffer, sizeof(acBuffer));
        if (iRead < 0 && errno == EINTR)
            continue;
        if (iRead < 0)
            return false;
        // The end of the pipe only means that no writer is left. A child that crashed halfway ends
        // up here too, so true does not promise a whole answer; ParseAnswer and the exit status
        // decide that.
        if (iRead == 0)
            return true;
        rstrAnswer.append(acBuffer, static_cast<size_t>(iRead));
        if (rstrAnswer.size() > kuiAnswerLimit)
            return false;
    }
}

// The answer read back; false when it is not whole.
bool ParseAnswer(const std::string& strAnswer, FrontEndResult& rkResult)
{
    // uiAt never passes the size, so each "size - uiAt" below is free of wrap-around. An answer
    // with a 10-byte log and no words is 26 bytes: ok at 0, log size at 4, log at 8, word count at
    // 18, end mark at 22.
    size_t uiAt = 0;
    const auto U32 = [&](uint32_t& ruiValue) {
        if (strAnswer.size() - uiAt < 4)
            return false;
        std::memcpy(&ruiValue, strAnswer.data() + uiAt, 4);
        uiAt += 4;
        return true;
    };
    uint32_t uiOk = 0, uiLog = 0, uiWords = 0, uiEnd = 0;
    if (!U32(uiOk) || uiOk > 1 || !U32(uiLog) || strAnswer.size() - uiAt < uiLog)
        return false;
    rkResult.strLog.assign(strAnswer, uiAt, uiLog);
    uiAt += uiLog;
    // The bytes left are divided by 4 rather than the count multiplied, so a huge count can not
    // overflow and pass. The resize below then asks for no more than the answer really holds.
    if (!U32(uiWords) || (strAnswer.size() - uiAt) / 4 < uiWords)
        return false;
    rkResult.kSpirv.resize(uiWords);
    if (uiWords > 0)
        std::memcpy(rkResult.kSpirv.data(), strAnswer.data() + uiAt, static_cast<size_t>(uiWords) * 4);
    uiAt += static_cast<size_t>(uiWords) * 4;
    // The end mark must be the very last word, so bytes after it are refused just as a missing
    // mark is.
    if (!U32(uiEnd) || uiEnd != kuiAnswerEnd || uiAt != strAnswer.size())
        return false;
    // Set last, so a result that was filled only in part before a failed check does not read as a
    // success.
    rkResult.bOk = uiOk == 1;
    return true;
}

// Raised under g_kFrontEndLock before the pipe and the fork, so an attempt that fails to start
// counts too. The two start-up runs and results taken from the cache do not.
uint32_t g_uiFrontEndRuns = 0;

// The front end run in a child; false (with the error text) when no whole answer came back.
bool RunFrontEndInChild(const std::string& strText, const std::string& strSourceName, const std::string& strEntry,
                        EShLanguage eStage, FrontEndResult& rkResult, std::string& rstrFailure)
{
    // Held through the start and the fork, so the child copies complete tables. Released by hand
    // right after the fork, because waiting for the child under it would make the compiles of
    // other threads queue.
    std::unique_lock<std::mutex> kStarted(g_kFrontEndLock);
    StartFrontEnd();
    ++g_uiFrontEndRuns;
    int aiPipe[2];
    // Close-on-exec keeps the pipe out of programs started elsewhere in the process. An inherited
    // write end would hold the pipe open and delay its end.
    if (pipe2(aiPipe, O_CLOEXEC) != 0)
    {
        rstrFailure = "cannot start the HLSL front end";
        return false;
    }
    const pid_t iChild = fork();
    // Runs in the parent, also when the fork failed. The child leaves the lock held in its own
    // copy of memory and goes out through _exit, so the lock's destructor does not run there.
    if (iChild != 0)
        kStarted.unlock();
    if (iChild < 0)
    {
        close(aiPipe[0]);
        close(aiPipe[1]);
        rstrFailure = "cannot start the HLSL front end";
        return false;
    }
    if (iChild == 0)
    {
        close(aiPipe[0]);
        AnswerFromChild(aiPipe[1], strText, strSourceName, strEntry, eStage);
    }
    // The parent's copy of the write end has to go before reading; while it is open the pipe has
    // no end, and each compile would run into the time limit.
    close(aiPipe[1]);
    std::string strAnswer;
    const bool bRead = ReadAnswer(aiPipe[0], strAnswer);
    close(aiPipe[0]);
    // A stuck or overlong child is ended here, since the wait below has no time limit of its own.
    if (!bRead)
        kill(iChild, SIGKILL);
    int iStatus = 0;
    // Waiting also removes the ended child from the process table, and it is done on success and
    // failure alike. A signal may interrupt it, hence the loop.
    pid_t iWaited;
    do
        iWaited = waitpid(iChild, &iStatus, 0);
    while (iWaited < 0 && errno == EINTR);
    // A program that leaves its children to the system can not wait for them: the whole answer says.
    const bool bExited = iWaited == iChild ? WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0 : errno == ECHILD;
    // Three things must agree: the pipe ended in time, the child left with status 0 where that can
    // be known, and the answer is whole. A source the front end refused also returns true here,
    // with bOk false and the log filled.
    if (bRead && bExited && ParseAnswer(strAnswer, rkResult))
        return true;
    if (!bRead)
        rstrFailure = "the HLSL front end did not finish reading this source";
    else if (iWaited == iChild && WIFSIGNALED(iStatus))
        rstrFailure = "the HLSL front end stopped on this source (signal " + std::to_string(WTERMSIG(iStatus)) + ")";
    else
        rstrFailure = "the HLSL front end could not read this source";
    return false;
}

// ---- Compiled results kept per process --------------------------------------------------------

struct CachedCompile
{
    bool bOk = false;
    std::vector<uint32_t> kCode;
    std::vector<D3DXConstantRecord> kConstants;
    std::string strErrors;
    // The source's name the result was compiled under: a refusal's errors name it.
    std::string strSourceName;
};
// Each source, entry point and target compiles once per process (effect files compile the same
// functions for several techniques, and a device reset compiles them again). A compiled result
// names nothing of its source's name (the code and the constants are the text's alone), so the
// same text read from another file (the same effect file in another folder) takes it too; a
// refusal is kept for its own name only, since its errors name the source.
constexpr size_t kuiCacheLimit = 1024;
// Separate from the front end's lock and held only while the map is searched or changed, not
// during a compile.
std::mutex g_kCacheLock;
std::map<std::string, CachedCompile>& Cache()
{
    // Made on first use, so a compile during static initialisation finds it ready. The returned
    // map is not locked: callers hold g_kCacheLock for as long as they use it or an iterator into
    // it.
    static std::map<std::string, CachedCompile> s_kCache;
    return s_kCache;
}
} // namespace hlsl_compile
using namespace hlsl_compile;

namespace
{
// The real work behind CompileHlsl: prepare the text, get SPIR-V from the child, reflect
// constants, samplers and semantics, write GLSL, rewrite its interface and pack all of it as
// shader code. On failure rkCode is empty and rstrErrors has text, while rkConstants may already
// hold some records.
bool CompileHlslUncached(const char* pcSource, size_t uiLength, const char* pcSourceName, const char* pcEntryPoint,
                         const char* pcTarget, std::vector<uint32_t>& rkCode,
                         std::vector<D3DXConstantRecord>& rkConstants, std::string& rstrErrors)
{
    rkCode.clear();
    rkConstants.clear();
    rstrErrors.clear();
    const std::string strSourceName = pcSourceName ? pcSourceName : "memory";
    const auto Fail = [&](const std::string& strText) {
        rstrErrors = strSourceName + "(1): error: " + strText + "\n";
        return false;
    };
    Target kTarget;
    if (pcTarget == nullptr || !ParseTarget(pcTarget, kTarget))
        return Fail(std::string("invalid target '") + (pcTarget ? pcTarget : "") + "'");
    if (pcSource == nullptr || uiLength == 0)
        return Fail("empty source");
    const std::string strEntry = pcEntryPoint && *pcEntryPoint ? pcEntryPoint : "main";
    // The text is taken within its length (up to a terminator inside it).
    std::string strText(pcSource, strnlen(pcSource, uiLength));
    // One-component vector types are read as their scalars (the same values in HLSL): the front
    // end's conversions of a one-component vector in mul() end the process instead of refusing it.
    for (const char* pcWord : {"float1", "half1", "double1", "int1", "uint1", "bool1"})
    {
        // Only the final "1" is overwritten with a space, so "float1 x" becomes "float  x". The
        // text keeps its length, and the positions in error messages stay true.
        const size_t uiWord = std::strlen(pcWord);
        for (size_t uiAt = strText.find(pcWord); uiAt != std::string::npos; uiAt = strText.find(pcWord, uiAt + 1))
        {
            // Both neighbours must be outside a word: "float1x4" is left alone because an x
            // follows, and "myfloat1" because a letter stands before it.
            const auto IsWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
            const bool bStart = uiAt == 0 || !IsWordChar(strText[uiAt - 1]);
            const bool bEnd = uiAt + uiWord >= strText.size() || !IsWordChar(strText[uiAt + uiWord]);
            if (bStart && bEnd)
                strText[uiAt + uiWord - 1] = ' ';
        }
    }

    // The entry point must be a function of the text (the front end would take an empty one).
    {
        // A search of the text, not a parse: the name must start a word and be followed by "(",
        // with white space allowed between. For "main", "main (" is found, "domain(" fails on the
        // letter before and "mainPS(" on the letter after.
        bool bFound = false;
        for (size_t uiAt = strText.find(strEntry); uiAt != std::string::npos && !bFound;
             uiAt = strText.find(strEntry, uiAt + 1))
        {
            const bool bStart = uiAt == 0 || !(std::isalnum(static_cast<unsigned char>(strText[uiAt - 1])) ||
                                               strText[uiAt - 1] == '_');
            size_t uiAfter = uiAt + strEntry.size();
            while (uiAfter < strText.size() && std::isspace(static_cast<unsigned char>(strText[uiAfter])))
                ++uiAfter;
            bFound = bStart && uiAfter < strText.size() && strText[uiAfter] == '(';
        }
        if (!bFound)
            return Fail("entry point '" + strEntry + "' not found");
    }
    const EShLanguage eStage = kTarget.bPixel ? EShLangFragment : EShLangVertex;
    FrontEndResult kFrontEnd;
    std::string strFailure;
    if (!RunFrontEndInChild(strText, strSourceName, strEntry, eStage, kFrontEnd, strFailure))
        return Fail(strFailure);
    // The child did answer, but with a refusal. Its log already has the source name and line
    // numbers, so it is passed on as it is instead of going through Fail.
    if (!kFrontEnd.bOk)
    {
        rstrErrors = kFrontEnd.strLog;
        if (rstrErrors.empty())
            rstrErrors = strSourceName + "(1): error: compile failed\n";
        return false;
    }
    const std::vector<unsigned int>& kSpirv = kFrontEnd.kSpirv;

    // SPIR-V to GLSL with reflection.
    spvc_context pkContext = nullptr;
    if (spvc_context_create(&pkContext) != SPVC_SUCCESS)
        return Fail("cannot start the GLSL writer");
    // Destroys the context on every way out of the function. Handles, reflected names and the GLSL
    // text belong to the context, so whatever must outlive this call is copied into our own
    // strings.
    struct ContextHolder
    {
        spvc_context pk;
        ~ContextHolder() { spvc_context_destroy(pk); }
    } kHolder{pkContext};
    spvc_parsed_ir pkIr = nullptr;
    spvc_compiler pkCompiler = nullptr;
    spvc_compiler_options pkOptions = nullptr;
    if (spvc_context_parse_spirv(pkContext, kSpirv.data(), kSpirv.size(), &pkIr) != SPVC_SUCCESS ||
        spvc_context_create_compiler(pkContext, SPVC_BACKEND_GLSL, pkIr, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &pkCompiler) != SPVC_SUCCESS ||
        spvc_compiler_create_compiler_options(pkCompiler, &pkOptions) != SPVC_SUCCESS)
        return Fail(std::string("GLSL writer: ") + spvc_context_get_last_error_string(pkContext));
    // GLSL 1.30 has in/out variables and still offers the built-in varyings (gl_TexCoord,
    // gl_FragData) that the rewriting below maps them to.
    spvc_compiler_options_set_uint(pkOptions, SPVC_COMPILER_OPTION_GLSL_VERSION, 130);
    spvc_compiler_options_set_bool(pkOptions, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    // The globals come out as a single "uniform <struct> dx_globals;" line instead of a buffer
    // block. The reassembly at the end looks for exactly that form to turn it into a plain
    // variable.
    spvc_compiler_options_set_bool(pkOptions, SPVC_COMPILER_OPTION_GLSL_EMIT_UNIFORM_BUFFER_AS_PLAIN_UNIFORMS, SPVC_TRUE);
    spvc_compiler_install_compiler_options(pkCompiler, pkOptions);
    spvc_resources pkResources = nullptr;
    if (spvc_compiler_create_shader_resources(pkCompiler, &pkResources) != SPVC_SUCCESS)
        return Fail(std::string("GLSL writer: ") + spvc_context_get_last_error_string(pkContext));

    const uint32_t uiLimit = kTarget.bPixel ? kShaderPixelFloatConstants : kShaderVertexFloatConstants;
    const char* pcArray = kTarget.bPixel ? "dx_pc" : "dx_vc";
    std::string strFill;
    uint32_t uiNextRegister = 0;
    std::vector<bool> kUsedRegisters(uiLimit, false);
    std::string strStructVariable;
    const spvc_reflected_resource* pkList = nullptr;
    size_t uiCount = 0;
    // Loose HLSL globals arrive together as one buffer. A second one would be a cbuffer of the
    // source, for which the register array has no place.
    spvc_resources_get_resource_list_for_type(pkResources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &pkList, &uiCount);
    if (uiCount > 1)
        return Fail("constant buffers other than the global one are not supported");
    for (size_t r = 0; r < uiCount; ++r)
    {
        const spvc_type_id uiBase = pkList[r].base_type_id;
        spvc_type pkType = spvc_compiler_get_type_handle(pkCompiler, uiBase);
        strStructVariable = "dx_globals";
        // Naming has to come before spvc_compiler_compile, so that the GLSL text uses the name the
        // fill statements are built with.
        spvc_compiler_set_name(pkCompiler, pkList[r].id, strStructVariable.c_str());
        const unsigned uiMembers = spvc_type_get_num_member_types(pkType);
        for (unsigned m = 0; m < uiMembers; ++m)
        {
            const std::string strMember = spvc_compiler_get_member_name(pkCompiler, uiBase, m);
            spvc_type pkMember = spvc_compiler_get_type_handle(pkCompiler, spvc_type_get_member_type(pkType, m));
            const spvc_basetype eBase = spvc_type_get_basetype(pkMember);
            const unsigned uiVector = spvc_type_get_vector_size(pkMember);
            const unsigned uiColumns = spvc_type_get_columns(pkMember);
            const unsigned uiDims = spvc_type_get_num_array_dimensions(pkMember);
            const unsigned uiElements = uiDims == 0 ? 1 : spvc_type_get_array_dimension(pkMember, 0);
            const bool bRowMajorDecorated =
                spvc_compiler_has_member_decoration(pkCompiler, uiBase, m, SpvDecorationRowMajor) != SPVC_FALSE;
            // Refused are arrays of arrays, arrays without a size, matrices that are not square,
            // and base types other than float, int, uint and bool, which also shuts out
            // structures. The code below relies on this when it treats rows and columns as equal.
            if (uiDims > 1 || uiElements == 0 || (uiColumns > 1 && uiColumns != uiVector) ||
                (eBase != SPVC_BASETYPE_FP32 && eBase != SPVC_BASETYPE_INT32 && eBase != SPVC_BASETYPE_BOOLEAN &&
                 eBase != SPVC_BASETYPE_UINT32))
                return Fail("constant '" + strMember + "' has a type that is not supported");
            // A matrix takes one register per column and everything else one per element, with no
            // packing: float4x4 m[3] takes 12 registers and float f[5] takes 5.
            const uint32_t uiPerElement = uiColumns > 1 ? uiColumns : 1;
            const uint32_t uiRegisters = uiPerElement * uiElements;
            // An explicit register (its offset) is kept when free; else the next free one.
            unsigned uiOffset = 0;
            spvc_compiler_type_struct_member_offset(pkCompiler, pkType, m, &uiOffset);
            // Offsets are bytes and a register is 16. For three members at 0, 4 and 16, the first
            // gets register 0; 4 is no multiple of 16, so the second gets the next, 1; 16/16 is 1,
            // already passed, so the third gets 2. With the next at 2, an offset of 80 gives
            // register 5.
            uint32_t uiRegister = uiNextRegister;
            if (uiOffset % 16 == 0 && uiOffset / 16 >= uiNextRegister)
                uiRegister = uiOffset / 16;
            if (uiRegister + uiRegisters > uiLimit)
                return Fail("constant '" + strMember + "' does not fit in the constant registers");
            for (uint32_t i = 0; i < uiRegisters; ++i)
                kUsedRegisters[uiRegister + i] = true;
            // The next free register only grows, so members can not overlap; registers skipped by
            // an explicit one stay unused.
            uiNextRegister = uiRegister + uiRegisters;

            D3DXConstantRecord kRecord;
            kRecord.strName = strMember;
            // Integers and bools are recorded in the float set as well, because the generated text
            // reads every constant from the float array and converts it there.
            kRecord.eSet = D3DXRS_FLOAT4;
            kRecord.uiRegisterIndex = uiRegister;
            kRecord.uiRegisterCount = uiRegisters;
            kRecord.eType = eBase == SPVC_BASETYPE_FP32 ? D3DXPT_FLOAT : (eBase == SPVC_BASETYPE_BOOLEAN ? D3DXPT_BOOL : D3DXPT_INT);
            kRecord.uiElements = uiElements;
            kRecord.uiRows = uiColumns > 1 ? uiVector : 1;
            kRecord.uiColumns = uiColumns > 1 ? uiColumns : uiVector;
            // The front end holds an HLSL matrix as its transpose, so the layouts trade places: a
            // SPIR-V row-major decoration means that the HLSL matrix is stored by columns. The
            // fill code below makes the same choice with transpose().
            kRecord.eClass = uiColumns > 1 ? (bRowMajorDecorated ? D3DXPC_MATRIX_COLUMNS : D3DXPC_MATRIX_ROWS)
                                           : (uiVector > 1 ? D3DXPC_VECTOR : D3DXPC_SCALAR);
            rkConstants.push_back(kRecord);

            // The member's value from its registers.
            std::vector<std::string> kValues;
            for (uint32_t e = 0; e < uiElements; ++e)
            {
                // For float4x4 m[2] starting at register 4, element 1 begins at 4 + 1 * 4 = 8 and
                // is built from registers 8 to 11.
                const uint32_t uiFirst = uiRegister + e * uiPerElement;
                const auto Reg = [&](uint32_t i) { return std::string(pcArray) + "[" + std::to_string(uiFirst + i) + "]"; };
                std::string strValue;
                if (uiColumns > 1)
                {
                    const std::string strMat = "mat" + std::to_string(uiColumns);
                    std::string strArgs;
                    for (uint32_t i = 0; i < uiColumns; ++i)
                        strArgs += (i ? ", " : "") + Narrow(Reg(i), static_cast<int>(uiVector));
                    // Column-packed registers hold the columns; the text's matrix has the rows.
                    strValue = bRowMajorDecorated ? "transpose(" + strMat + "(" + strArgs + "))" : strMat + "(" + strArgs + ")";
                }
                else
                {
                    // The registers hold floats, so an int x in register 3 of a pixel shader is
                    // read as int((dx_pc[3]).x). A bool is true for any value other than zero.
                    strValue = Narrow(Reg(0), static_cast<int>(uiVector));
                    if (eBase == SPVC_BASETYPE_INT32)
                        strValue = (uiVector > 1 ? "ivec" + std::to_string(uiVector) : std::string("int")) + "(" + strValue + ")";
                    else if (eBase == SPVC_BASETYPE_UINT32)
                        strValue = (uiVector > 1 ? "uvec" + std::to_string(uiVector) : std::string("uint")) + "(" + strValue + ")";
                    else if (eBase == SPVC_BASETYPE_BOOLEAN)
                        strValue = uiVector > 1 ? "notEqual(" + strValue + ", vec" + std::to_string(uiVector) + "(0.0))"
                                                : "(" + strValue + " != 0.0)";
                }
                kValues.push_back(strValue);
            }
            std::string strAssign = "  " + strStructVariable + "." + strMember + " = ";
            if (uiDims == 0)
            {
                strAssign += kValues[0];
            }
            else
            {
                // Each array element gets a statement of its own, and the continue then skips the
                // single assignment that serves members that are not arrays.
                for (uint32_t e = 0; e < uiElements; ++e)
                    strFill += "  " + strStructVariable + "." + strMember + "[" + std::to_string(e) + "] = " + kValues[e] + ";\n";
                continue;
            }
            strFill += strAssign + ";\n";
        }
    }
    // One past the highest register in use, gaps included: a lone constant placed in register 5
    // gives 6. The uniform array is declared with this size, so each index written above is inside
    // it.
    const uint32_t uiFloatConstants = uiNextRegister;

    TranslatedShader kOut;
    kOut.bPixel = kTarget.bPixel;
    kOut.uiMajor = kTarget.uiMajor;
    kOut.uiMinor = kTarget.uiMinor;
    kOut.uiFloatConstants = uiFloatConstants;
    spvc_resources_get_resource_list_for_type(pkResources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &pkList, &uiCount);
    for (size_t r = 0; r < uiCount; ++r)
    {
        // The register the front end assigned or the source asked for. It is checked before it is
        // used as a shift count for the sampler mask.
        const unsigned uiBinding = spvc_compiler_get_decoration(pkCompiler, pkList[r].id, SpvDecorationBinding);
        if (uiBinding >= kShaderSamplers)
            return Fail(std::string("sampler '") + pkList[r].name + "' past the last sampler");
        const std::string strName = spvc_compiler_get_name(pkCompiler, pkList[r].id);
        kOut.kSamplerUniforms.push_back({strName, uiBinding});
        kOut.uiSamplerMask |= 1u << uiBinding;
        spvc_type pkType = spvc_compiler_get_type_handle(pkCompiler, pkList[r].type_id);
        const SpvDim eDim = spvc_type_get_image_dimension(pkType);
        D3DXConstantRecord kRecord;
        kRecord.strName = pkList[r].name;
        kRecord.eSet = D3DXRS_SAMPLER;
        kRecord.uiRegisterIndex = uiBinding;
        kRecord.uiRegisterCount = 1;
        kRecord.eClass = D3DXPC_OBJECT;
        // An image that is neither a cube nor a volume is recorded as 2D.
        kRecord.eType = eDim == SpvDimCube ? D3DXPT_SAMPLERCUBE : (eDim == SpvDim3D ? D3DXPT_SAMPLER3D : D3DXPT_SAMPLER2D);
        kRecord.uiRows = kRecord.uiColumns = 1;
        rkConstants.push_back(kRecord);
    }

    // Semantics of the interface variables, under names of our own in the text.
    struct Interface
    {
        std::string strName;
        uint8_t ucUsage = 0xFF;
        uint8_t ucIndex = 0;
    };
    std::vector<Interface> kInputs, kOutputs;
    // Must run before the GLSL is written, since the new names take effect only then. Inputs and
    // outputs are numbered separately, as dx_hin0 and dx_hout0, and a variable without a usable
    // semantic ends the compile here.
    for (const auto eType : {SPVC_RESOURCE_TYPE_STAGE_INPUT, SPVC_RESOURCE_TYPE_STAGE_OUTPUT})
    {
        spvc_resources_get_resource_list_for_type(pkResources, eType, &pkList, &uiCount);
        for (size_t r = 0; r < uiCount; ++r)
        {
            Interface kInterface;
            kInterface.strName = std::string(eType == SPVC_RESOURCE_TYPE_STAGE_INPUT ? "dx_hin" : "dx_hout") +
                                 std::to_string(r);
            spvc_compiler_set_name(pkCompiler, pkList[r].id, kInterface.strName.c_str());
            const char* pcSemantic = spvc_compiler_get_decoration_string(pkCompiler, pkList[r].id, SpvDecorationUserSemantic);
            if (pcSemantic == nullptr || *pcSemantic == '\0')
                return Fail(std::string("'") + pkList[r].name + "' has no semantic");
            ParseSemantic(pcSemantic, kInterface.ucUsage, kInterface.ucIndex);
            if (kInterface.ucUsage == 0xFF)
                return Fail(std::string("semantic '") + pcSemantic + "' is not supported");
            (eType == SPVC_RESOURCE_TYPE_STAGE_INPUT ? kInputs : kOutputs).push_back(kInterface);
        }
    }

    const char* pcGlsl = nullptr;
    if (spvc_compiler_compile(pkCompiler, &pcGlsl) != SPVC_SUCCESS || pcGlsl == nullptr)
        return Fail(std::string("GLSL writer: ") + spvc_context_get_last_error_string(pkContext));
    // Find the GLSL names SPIRV-Cross gave (the reflected names may have been made legal).
    std::vector<std::string> kLines;
    {
        std::istringstream kIn(pcGlsl);
        std::string strLine;
        while (std::getline(kIn, strLine))
            kLines.push_back(strLine);
    }
    // The constants come first in the prologue and the pixel inputs are added after them. The
    // epilogue collects the output writes, which must wait until the body of main has run.
    std::string strPrologue = strFill, strEpilogue;
    bool bPositionWritten = false;
    const std::vector<Declaration> kDeclarations = FindInterface(kLines);
    // The direction chooses the list. The pointer goes into a vector that no longer grows, so it
    // stays valid through the loop below.
    const auto FindInterfaceOf = [&](const std::string& strName, bool bOut) -> const Interface* {
        const std::vector<Interface>& kSet = bOut ? kOutputs : kInputs;
        for (const Interface& kInterface : kSet)
            if (kInterface.strName == strName)
                return &kInterface;
        return nullptr;
    };
    for (const Declaration& kDeclaration : kDeclarations)
    {
        const Interface* pkInterface = FindInterfaceOf(kDeclaration.strName, kDeclaration.bOut);
        if (pkInterface == nullptr)
            return Fail("interface variable '" + kDeclaration.strName + "' without a semantic");
        const int iComponents = ComponentsOf(kDeclaration.strType);
        if (iComponents == 0)
            return Fail("interface variable '" + kDeclaration.strName + "' of type " + kDeclaration.strType +
                        " is not supported");
        const uint8_t u = pkInterface->ucUsage, n = pkInterface->ucIndex;
        const std::string& strName = kDeclaration.strName;
        if (!kTarget.bPixel && !kDeclaration.bOut)
        {
            // Vertex inputs stay attributes.
            TranslatedShader::Input kInput;
            kInput.ucUsage = u;
            kInput.ucUsageIndex = n;
            // Attributes are numbered in the order their declarations appear in the text, not by
            // semantic. The "in" line itself is left untouched.
            kInput.uiRegister = static_cast<uint32_t>(kOut.kInputs.size());
            kInput.strName = strName;
            kOut.kInputs.push_back(kInput);
            continue;
        }
        // The variable loses its in/out and becomes an ordinary global, so the body of main can
        // use it unchanged. Extra declarations are joined to the same entry with a line break,
        // which keeps the line indices of the remaining declarations valid.
        kLines[kDeclaration.uiLine] = kDeclaration.strType + " " + strName + ";";
        if (!kTarget.bPixel)
        {
            // Output values are widened because the built-in varyings are vec4. Colours 0 and 1
            // are also held to 0..1, as Direct3D does for vertex colours; COLOR2 has no built-in
            // here and becomes the generic dx_vary_10_2.
            const std::string strValue = Widen(strName, iComponents);
            if (u == 0 && n == 0)
            {
                // Position is kept in dx_p rather than written at once, since the final
                // gl_Position is worked out from it at the end of the epilogue.
                strEpilogue += "  vec4 dx_p = " + strValue + ";\n";
                bPositionWritten = true;
            }
            else if (u == 10 && n < 2)
                strEpilogue += std::string("  ") + (n == 0 ? "gl_FrontColor" : "gl_FrontSecondaryColor") + " = clamp(" +
                               strValue + ", 0.0, 1.0);\n";
            else if (u == 5 && n < 8)
                strEpilogue += "  gl_TexCoord[" + std::to_string(n) + "] = " + strValue + ";\n";
            else if (u == 11)
                strEpilogue += "  gl_FogFragCoord = (" + strValue + ").x;\n";
            else if (u == 4)
                strEpilogue += "  gl_PointSize = (" + strValue + ").x;\n";
            else
            {
                // A semantic without a built-in gets an out variable of its own and is listed in
                // kGenericVaryings. A pixel shader reaching the matching branch below forms the
                // same name.
                const std::string strGeneric = GenericName(u, n);
                kLines[kDeclaration.uiLine] += "\nout vec4 " + strGeneric + ";";
                kOut.kGenericVaryings.push_back(strGeneric);
                strEpilogue += "  " + strGeneric + " = " + strValue + ";\n";
            }
            continue;
        }
        if (!kDeclaration.bOut)
        {
            // Each source is a vec4 expression, cut to the variable's size afterwards. A scalar
            // such as the facing sign is spread over all four components, so the cut works for it
            // too.
            std::string strFrom;
            if (u == 10 && n < 2)
                strFrom = n == 0 ? "gl_Color" : "gl_SecondaryColor";
            else if (u == 5 && n < 8)
                strFrom = "gl_TexCoord[" + std::to_string(n) + "]";
            else if (u == 0xFE)
                // The row from the top, as the device's row order gives it (dx_pfix.x, y).
                strFrom = "vec4(floor(gl_FragCoord.x), dx_pfix.x + dx_pfix.y * floor(gl_FragCoord.y), 0.0, 0.0)";
            else if (u == 0xFD)
                strFrom = "vec4(gl_FrontFacing ? 1.0 : -1.0)";
            else if (u == 11)
                strFrom = "vec4(gl_FogFragCoord)";
            else
            {
                // TEXCOORD9 has no built-in slot and reads dx_vary_5_9, the name the vertex side
                // gives to the same semantic.
                strFrom = GenericName(u, n);
                kLines[kDeclaration.uiLine] += "\nin vec4 " + strFrom + ";";
                kOut.kGenericVaryings.push_back(strFrom);
            }
            strPrologue += "  " + strName + " = " + Narrow(strFrom, iComponents) + ";\n";
            continue;
        }
        // Colour 0 goes through gl_FragData as well, because GLSL does not let one shader write
        // both gl_FragColor and gl_FragData. Depth is widened only so that .x is valid on a
        // scalar.
        if (u == 10 && n < 4)
            strEpilogue += "  gl_FragData[" + std::to_string(n) + "] = " + Widen(strName, iComponents) + ";\n";
        else if (u == 12)
            strEpilogue += "  gl_FragDepth = clamp((" + Widen(strName, iComponents) + ").x, 0.0, 1.0);\n";
        else
            return Fail("pixel output semantic not supported");
    }
    if (!kTarget.bPixel)
    {
        // With no declared output for POSITION0, the value the text itself wrote to gl_Position is
        // taken, so the adjustment below still applies.
        if (!bPositionWritten)
            strEpilogue += "  vec4 dx_p = gl_Position;\n";
        // Direct3D's clip depth and pixel centres, and the image turned over on dx_vfix.z 1, as
        // the translated shaders have them.
        strEpilogue += "  gl_Position = vec4(dx_p.x + dx_p.w * dx_vfix.x, "
                       "(dx_p.y + dx_p.w * dx_vfix.y) * (1.0 - 2.0 * dx_vfix.z), 2.0 * dx_p.z - dx_p.w, dx_p.w);\n";
    }

    // Reassemble: the struct uniform becomes a plain variable, the register array and the
    // adjustment uniform are declared, samplers lose their binding layouts, main gets the
    // prologue and epilogue.
    std::string strOut;
    bool bDeclared = false;
    // -1 before main is seen, 0 between its header and its opening brace, 1 once the prologue is
    // in. The last state keeps the prologue from being inserted twice.
    int iMainDepth = -1;
    size_t uiMainEnd = std::string::npos;
    // A GLSL array can not have size zero, so a shader without constants still declares one
    // register.
    std::string strDeclarations = std::string("uniform vec4 ") + pcArray + "[" + std::to_string(std::max(1u, uiFloatConstants)) +
                                  "];\nuniform vec4 " + (kTarget.bPixel ? "dx_pfix" : "dx_vfix") + ";\n";
    for (size_t i = 0; i < kLines.size(); ++i)
    {
        std::string strLine = kLines[i];
        // Matches a line that starts with "uniform " and ends with the struct's name and a
        // semicolon, then drops those first 8 characters. What is left declares a variable that
        // main can fill. The length test keeps the compare position from going below zero.
        if (!strStructVariable.empty() && strLine.rfind("uniform ", 0) == 0 &&
            strLine.size() > strStructVariable.size() + 2 &&
            strLine.compare(strLine.size() - strStructVariable.size() - 2, std::string::npos,
                            " " + strStructVariable + ";") == 0)
        {
            strLine = strLine.substr(8);
        }
        // GLSL 1.30 has no binding layouts. The sampler's register is not lost: kSamplerUniforms
        // carries it next to the name.
        if (strLine.rfind("layout(binding", 0) == 0)
        {
            const size_t uiClose = strLine.find(") ");
            if (uiClose != std::string::npos)
                strLine = strLine.substr(uiClose + 2);
        }
        // The declarations go before the first line with text that is neither a directive nor
        // right behind one. In "#version 130", an empty line, then a struct, that is the struct.
        // This keeps #version first and still declares the registers before main uses them.
        if (!bDeclared && strLine.rfind("#", 0) != 0 && strLine.find("#endif") == std::string::npos && i > 0 &&
            kLines[i - 1].rfind("#", 0) != 0 && strLine.empty() == false)
        {
            strOut += strDeclarations;
            bDeclared = true;
        }
        if (strLine == "void main()")
            iMainDepth = 0;
        strOut += strLine + "\n";
        if (iMainDepth >= 0 && strLine == "{" && iMainDepth == 0)
        {
            strOut += strPrologue;
            iMainDepth = 1;
        }
    }
    (void)uiMainEnd;
    // The last closing brace is taken as the end of main, which the GLSL writer puts last. The
    // front end calls the source's entry function from a generated main, so an early return in the
    // source does not skip the epilogue.
    const size_t uiLastBrace = strOut.rfind("}\n");
    // If any of the expected marks was not met the compile fails, rather than handing on a text
    // with missing declarations or writes.
    if (!bDeclared || iMainDepth != 1 || uiLastBrace == std::string::npos)
        return Fail("unexpected GLSL layout");
    strOut.insert(uiLastBrace, strEpilogue);
    kOut.strSource = strOut;
    if (uiFloatConstants == 0)
        kOut.uiFloatConstants = 0;

    // The code: version, constant table, GLSL, end.
    const uint32_t uiVersion = (kTarget.bPixel ? 0xFFFF0000u : 0xFFFE0000u) | (kTarget.uiMajor << 8) | kTarget.uiMinor;
    const std::vector<uint32_t> kTable = D3DXWriteConstantTable(rkConstants, uiVersion, pcTarget);
    const std::vector<uint32_t> kGlsl = EncodeGlslBlock(kOut);
    // Both blocks travel as shader comments, whose length field has 15 bits. The added 1 is the
    // four-character code that starts each block and counts towards its length.
    if (kTable.size() + 1 > 0x7FFF || kGlsl.size() + 1 > 0x7FFF)
        return Fail("shader too large");
    rkCode.push_back(uiVersion);
    // A comment word has 0xFFFE in the low half and the count of words after it in the high half:
    // a table of 20 words gives 0x0015FFFE. A reader that does not know the block can step over it
    // by that count.
    rkCode.push_back(0xFFFEu | static_cast<uint32_t>(kTable.size() + 1) << 16);
    rkCode.push_back(kShaderCtabFourCC);
    rkCode.insert(rkCode.end(), kTable.begin(), kTable.end());
    rkCode.push_back(0xFFFEu | static_cast<uint32_t>(kGlsl.size() + 1) << 16);
    rkCode.push_back(kShaderGlslFourCC);
    rkCode.insert(rkCode.end(), kGlsl.begin(), kGlsl.end());
    // The end word of Direct3D shader code; a walk over the words stops here.
    rkCode.push_back(0x0000FFFFu);
    return true;
}
} // namespace

// Looks in the cache first and compiles only on a miss. Results go through the same fields either
// way, so a hit fills the code, constants and errors just as the first compile did.
bool CompileHlsl(const char* pcSource, size_t uiLength, const char* pcSourceName, const char* pcEntryPoint,
                 const char* pcTarget, std::vector<uint32_t>& rkCode, std::vector<D3DXConstantRecord>& rkConstants,
                 std::string& rstrErrors)
{
    const std::string strSourceName = pcSourceName ? pcSourceName : "";
    std::string strKey;
    strKey += pcTarget ? pcTarget : "";
    // A zero byte can not occur inside the target or the entry name, so it separates the parts
    // without doubt: no two different requests run together into one key. The source is cut at its
    // first terminator, as the compile itself does.
    strKey += '\0';
    strKey += pcEntryPoint ? pcEntryPoint : "";
    strKey += '\0';
    if (pcSource)
        strKey.append(pcSource, strnlen(pcSource, uiLength));
    {
        std::lock_guard<std::mutex> kLock(g_kCacheLock);
        const auto kIt = Cache().find(strKey);
        // A kept refusal under another source name counts as a miss, so the text is compiled again
        // and its errors name the right source.
        if (kIt != Cache().end() && (kIt->second.bOk || kIt->second.strSourceName == strSourceName))
        {
            rkCode = kIt->second.kCode;
            rkConstants = kIt->second.kConstants;
            rstrErrors = kIt->second.strErrors;
            return kIt->second.bOk;
        }
    }
    // Done without the cache lock, since a compile can take as long as the front end's time limit.
    // Two threads may compile the same text at once; the later one replaces the earlier entry.
    CachedCompile kResult;
    kResult.strSourceName = strSourceName;
    kResult.bOk = CompileHlslUncached(pcSource, uiLength, pcSourceName, pcEntryPoint, pcTarget, kResult.kCode,
                                      kResult.kConstants, kResult.strErrors);
    // The results are copied out before kResult is moved into the map below.
    rkCode = kResult.kCode;
    rkConstants = kResult.kConstants;
    rstrErrors = kResult.strErrors;
    const bool bOk = kResult.bOk;
    std::lock_guard<std::mutex> kLock(g_kCacheLock);
    // A full cache is emptied completely instead of dropping single entries. That costs later
    // recompiles but keeps no record of use, and callers are unaffected because they hold copies.
    if (Cache().size() >= kuiCacheLimit)
        Cache().clear();
    // Assigning matters when a refusal from another source name already sits under this key; a
    // plain insert would leave the old one in place. Failures of every kind are kept, a front end
    // that ran out of time among them.
    Cache().insert_or_assign(std::move(strKey), std::move(kResult));
    return bOk;
}

uint32_t GetHlslFrontEndRuns() { return g_uiFrontEndRuns; }

// Waits for a start or fork in progress, then frees the built-in tables. Children already forked
// work on their own copies, cached results stay, and the next compile that misses the cache starts
// the front end again. Calling it when nothing was started does nothing.
void ReleaseHlslFrontEnd()
{
    std::lock_guard<std::mutex> kLock(g_kFrontEndLock);
    if (!g_bFrontEndStarted)
        return;
    glslang::FinalizeProcess();
    g_bFrontEndStarted = false;
}
} // namespace d3d9

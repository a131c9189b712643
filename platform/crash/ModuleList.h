#pragma once
// The modules (program and shared objects) loaded in the process, and the mapping of a code
// address to its module, load segment and offset. Modules come from the dynamic loader's list;
// a module's "sections" are its loadable segments in program-header order, numbered from 1.
// The lookups write into caller buffers and allocate nothing, so the fault handler can use them.
#include <cstddef>
#include <cstdint>

namespace crash
{
constexpr size_t kModulePathChars = 260;

struct ModuleInfo
{
    char acPath[kModulePathChars] = {}; // full host path, cut to 259 characters
    uintptr_t uiLoadBias = 0;           // added to the module's own addresses
    uintptr_t uiStart = 0;              // lowest mapped address of its loadable segments
    uintptr_t uiEnd = 0;                // one past the highest
};

// Finds the module whose loadable segment holds uiAddress: a segment i (from 1) holds it when
// its virtual address <= r <= virtual address + max(memory size, file size), r being the address
// less the load bias. Fills the module and *puiSection, *puiOffset (r - segment address).
// False when no module holds the address or its file name cannot be read.
bool FindModuleSection(uintptr_t uiAddress, ModuleInfo* pkModule, uint32_t* puiSection, uint32_t* puiOffset);

// Calls pfnVisit for every loaded module in the loader's order until it answers false.
using ModuleVisitor = bool (*)(const ModuleInfo& kModule, void* pvUser);
void ForEachModule(ModuleVisitor pfnVisit, void* pvUser);

// The running program file's host path into pcOut (cut to uiSize - 1); false when unknown.
bool GetProgramFilePath(char* pcOut, size_t uiSize);

// The file title of a path (the part after its last '/' or '\\').
const char* FileTitleOf(const char* pcPath);
}

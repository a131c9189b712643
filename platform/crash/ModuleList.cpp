/*
 * Turns the dynamic loader's program headers into module records and answers address lookups over
 * them. FindModuleSection and ForEachModule both hand dl_iterate_phdr a callback and a state
 * struct on their own stack, and both callbacks build the record through DescribeModule. The
 * lookup stops at the first segment that holds the address, while the visit goes on until the
 * visitor answers false.
 */
#include "platform/crash/ModuleList.h"

#include <cstring>
#include <link.h>
#include <unistd.h>

namespace crash
{
namespace
{
void CopyPath(char* pcOut, size_t uiSize, const char* pcIn)
{
    if (uiSize == 0)
        return;
    size_t i = 0;
    // One byte stays reserved for the terminator: with uiSize 4, "abcdef" becomes "abc".
    for (; pcIn[i] != '\0' && i + 1 < uiSize; ++i)
        pcOut[i] = pcIn[i];
    pcOut[i] = '\0';
}

// Fills a module record from the loader's entry; false when its file name cannot be read.
bool DescribeModule(const dl_phdr_info* pkInfo, ModuleInfo* pkModule)
{
    *pkModule = ModuleInfo();
    pkModule->uiLoadBias = pkInfo->dlpi_addr;
    bool bFirst = true;
    for (ElfW(Half) i = 0; i < pkInfo->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& kPh = pkInfo->dlpi_phdr[i];
        if (kPh.p_type != PT_LOAD)
            continue;
        const uintptr_t uiStart = pkInfo->dlpi_addr + kPh.p_vaddr;
        const uintptr_t uiEnd = uiStart + (kPh.p_memsz > kPh.p_filesz ? kPh.p_memsz : kPh.p_filesz);
        // The record starts with uiStart 0, which no segment could undercut, so the first load
        // segment sets both bounds unconditionally.
        if (bFirst || uiStart < pkModule->uiStart)
            pkModule->uiStart = uiStart;
        if (bFirst || uiEnd > pkModule->uiEnd)
            pkModule->uiEnd = uiEnd;
        bFirst = false;
    }
    const char* pcName = pkInfo->dlpi_name;
    if (pcName && pcName[0] != '\0')
    {
        CopyPath(pkModule->acPath, sizeof(pkModule->acPath), pcName);
        return true;
    }
    // The program itself is listed without a name.
    return GetProgramFilePath(pkModule->acPath, sizeof(pkModule->acPath));
}

struct SectionSearch
{
    uintptr_t uiAddress;
    ModuleInfo* pkModule;
    uint32_t uiSection;
    uint32_t uiOffset;
    bool bFound;
    bool bNamed;
};

int FindSectionCallback(dl_phdr_info* pkInfo, size_t, void* pvUser)
{
    SectionSearch& kSearch = *static_cast<SectionSearch*>(pvUser);
    // Guards the unsigned subtraction below, which would wrap to a huge value for a module loaded
    // above the address.
    if (kSearch.uiAddress < pkInfo->dlpi_addr)
        return 0;
    const uintptr_t uiRelative = kSearch.uiAddress - pkInfo->dlpi_addr;
    uint32_t uiNumber = 0;
    for (ElfW(Half) i = 0; i < pkInfo->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& kPh = pkInfo->dlpi_phdr[i];
        if (kPh.p_type != PT_LOAD)
            continue;
        // Counted after the type check, so other header types leave no gaps in the numbering.
        ++uiNumber;
        const uintptr_t uiSize = kPh.p_memsz > kPh.p_filesz ? kPh.p_memsz : kPh.p_filesz;
        // The end is inclusive: with p_vaddr 0x1000 and size 0x200, a relative address of 0x1200
        // still matches, with offset 0x200.
        if (uiRelative >= kPh.p_vaddr && uiRelative - kPh.p_vaddr <= uiSize)
        {
            kSearch.bFound = true;
            kSearch.uiSection = uiNumber;
            kSearch.uiOffset = static_cast<uint32_t>(uiRelative - kPh.p_vaddr);
            kSearch.bNamed = DescribeModule(pkInfo, kSearch.pkModule);
            return 1;
        }
    }
    return 0;
}

struct VisitState
{
    ModuleVisitor pfnVisit;
    void* pvUser;
};

int VisitCallback(dl_phdr_info* pkInfo, size_t, void* pvUser)
{
    VisitState& kState = *static_cast<VisitState*>(pvUser);
    ModuleInfo kModule;
    // The result is ignored on purpose of the walk: a module whose name cannot be read is still
    // visited, with an empty path.
    DescribeModule(pkInfo, &kModule);
    // dl_iterate_phdr goes on while the callback returns 0, the reverse of the visitor's answer.
    return kState.pfnVisit(kModule, kState.pvUser) ? 0 : 1;
}
}

bool FindModuleSection(uintptr_t uiAddress, ModuleInfo* pkModule, uint32_t* puiSection, uint32_t* puiOffset)
{
    ModuleInfo kScratch;
    SectionSearch kSearch{uiAddress, pkModule ? pkModule : &kScratch, 0, 0, false, false};
    dl_iterate_phdr(FindSectionCallback, &kSearch);
    if (!kSearch.bFound || !kSearch.bNamed)
        return false;
    if (puiSection)
        *puiSection = kSearch.uiSection;
    if (puiOffset)
        *puiOffset = kSearch.uiOffset;
    return true;
}

void ForEachModule(ModuleVisitor pfnVisit, void* pvUser)
{
    if (!pfnVisit)
        return;
    VisitState kState{pfnVisit, pvUser};
    dl_iterate_phdr(VisitCallback, &kState);
}

bool GetProgramFilePath(char* pcOut, size_t uiSize)
{
    if (uiSize == 0)
        return false;
    // readlink writes no terminator, hence the byte held back here and the one stored below.
    const ssize_t iLength = readlink("/proc/self/exe", pcOut, uiSize - 1);
    if (iLength <= 0)
    {
        pcOut[0] = '\0';
        return false;
    }
    pcOut[iLength] = '\0';
    return true;
}

const char* FileTitleOf(const char* pcPath)
{
    const char* pcTitle = pcPath;
    for (const char* pc = pcPath; *pc != '\0'; ++pc)
        if (*pc == '/' || *pc == '\\')
            pcTitle = pc + 1;
    return pcTitle;
}
}

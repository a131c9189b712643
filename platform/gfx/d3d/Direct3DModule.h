#pragma once
// Loading the Direct3D library by name and finding its creation function, as the renderer does
// at start-up. The library "D3D9.DLL" (any letter case) is this layer; its one function
// "Direct3DCreate9" makes the Direct3D object of the installed device: the OpenGL device unless a
// test installed another creation function. Main thread only.
#include "platform/gfx/d3d/D3D9Types.h"

namespace d3d9
{
class IDirect3D9;

// Makes a Direct3D object for the given SDK version, or null.
using Direct3DCreate9Function = IDirect3D9* (*)(UINT uiSdkVersion);

// A handle of the loaded library, or null when the name is not the Direct3D library or the
// library was made unavailable. Each handle is given back with FreeDirect3DLibrary.
void* LoadDirect3DLibrary(const char* pcFileName);
// The library function of that name ("Direct3DCreate9"), or null.
Direct3DCreate9Function GetDirect3DFunction(void* pvLibrary, const char* pcFunctionName);
void FreeDirect3DLibrary(void* pvLibrary);
// Number of handles not yet freed.
uint32_t GetDirect3DLibraryLoadCount();

// Replaces the creation function behind "Direct3DCreate9"; null restores the OpenGL device's.
// Answers the previous one.
Direct3DCreate9Function SetDirect3DCreateFunction(Direct3DCreate9Function pfnCreate);
// Tests: whether the library can be loaded at all (true at start).
void SetDirect3DLibraryAvailable(bool bAvailable);
} // namespace d3d9

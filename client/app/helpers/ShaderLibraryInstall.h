#pragma once
// Installs the engine's shader-library loaders into the client's shader-library seam
// (GetShaderLibraryLoaders): the text-shader parser and the binary-shader library over the shader
// folder. Called once at
// program start, before the application starts up.
void InstallShaderLibraries();

#pragma once
// Installs the engine's shader-library loaders into the client's shader-library seam
// (GetShaderLibraryLoaders): the text-shader parser, the binary-shader library and the effect library
// over the shader folder. Called once at
// program start, before the application starts up.
void InstallShaderLibraries();

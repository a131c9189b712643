#pragma once
// LoadNifAsNode: loads a scene file as one new node.
//
// Side effect: while the file loads, the process-wide release-after-upload switch of source
// textures is on (static textures of the scene drop their pixel data once their renderer data
// exists); its previous value is restored afterwards. Main thread only.
#include "engine/core/object/NiRefPtr.h"

class NiNode;
class TextureLookup;

// The path is a file path as the engine's file layer takes it (backslash paths allowed). When a
// helper is given it becomes the stream's load helper, so textures are shared with other files
// loaded through it. On success a new node named with the file's base name and extension (no
// folder) holding the file's first top-level object as its child when that is a scene object;
// the node holds the only reference to the loaded tree. Null for a null or empty path, a path
// longer than the stream takes (it would be cut and could name another file), and a file that
// does not open or load; nothing is left behind then.
NiRefPtr<NiNode> LoadNifAsNode(const char* pcPath, TextureLookup* pkHelper = nullptr);

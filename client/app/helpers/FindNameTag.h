#pragma once
// FindNameTag: finds a tag text (such as "#Hair", "#Face", "#LINK") inside an engine object's
// name, for the marked parts of character and map models. No side effects.
class NiObjectNET;

// A pointer into the object's name just after the first occurrence of the tag; null for a null
// object or tag, an unnamed object, or a name without the tag. The pointer is valid while the
// object keeps its name.
const char* FindNameTag(const NiObjectNET* pkObject, const char* pcTag);

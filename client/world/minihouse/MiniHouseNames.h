#pragma once
// Text helpers of the mini-house: the model file names of a furniture item ("sofa" + ".nif", the
// alternate "sofa_02.nif"), and numbered scene-node names ("ActPos" + two digits, "CollNode" +
// three digits) with the count of the consecutive numbered nodes a scene holds.
#include <string>

class NiAVObject;

// Kind 0 appends ".nif", kind 1 ".kfm"; other kinds change nothing.
void AppendModelExtension(std::string& rkText, int iKind);
// Inserts the second text before the last '.', when there is one after the first character.
void InsertBeforeExtension(std::string& rkText, const std::string& kInsert);
// Removes the last n characters when the text has at least n.
void EraseTail(std::string& rkText, size_t uiCount);
// Drops the first n characters and answers the decimal value of the rest (atoi rules); 0 when
// the text is shorter.
int ParseNumberAfterPrefix(const std::string& kText, size_t uiCount);
// Appends the number zero-padded to the width; nothing when the width is above 6 or the number
// is negative or above 10000.
void AppendPaddedNumber(std::string& rkText, int iNumber, int iWidth);
// The last n of prefix000, prefix001, ... (up to 99) that the node holds without a gap; -1 for a
// null node or a missing prefix000.
int CountNumberedChildren(NiAVObject* pkNode, const char* pcPrefix);

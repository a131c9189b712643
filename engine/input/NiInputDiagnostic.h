#pragma once
// Diagnostic texts of the input library: formatted into a 2048-byte buffer and discarded, so
// they have no visible effect (no engine log exists); kept so that a debugging build can route
// them somewhere with one change.

// Formats the text; the result is dropped.
void NiInputDiagnostic(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));

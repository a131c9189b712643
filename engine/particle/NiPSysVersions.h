#pragma once
// The scene-file versions at which the particle classes' layouts change.
#include "engine/core/stream/NiObjectStream.h"

#include <cstdint>

inline constexpr uint32_t kPSysVersion10100 = NiObjectStream::PackVersion(10, 1, 0, 0);
inline constexpr uint32_t kPSysVersion1010104 = NiObjectStream::PackVersion(10, 1, 0, 104);
inline constexpr uint32_t kPSysVersion10302 = NiObjectStream::PackVersion(10, 3, 0, 2);
inline constexpr uint32_t kPSysVersion10305 = NiObjectStream::PackVersion(10, 3, 0, 5);
inline constexpr uint32_t kPSysVersion1001014 = NiObjectStream::PackVersion(10, 0, 1, 14);
inline constexpr uint32_t kPSysVersion1001019 = NiObjectStream::PackVersion(10, 0, 1, 19);
inline constexpr uint32_t kPSysVersion20002 = NiObjectStream::PackVersion(20, 0, 0, 2);

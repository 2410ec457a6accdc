#pragma once
// 32-bit sums of user-entered counts and bonuses. Two's-complement wrapping
// would turn a huge bonus into a huge malus; the sum stops at the range's
// ends instead.
#include <cstdint>
#include <limits>

namespace karvelo {

inline std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace karvelo

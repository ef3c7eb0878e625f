// Tables with known values of the cyclic rule: six subtotals, then the
// final value. Shared by the unit and the end-to-end tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "transcript.h"

namespace rovnice::testing {

struct TComputationCase {
    const char* Name;
    TTable Table;
    std::array<std::int32_t, 7> Expected;
};

std::vector<TComputationCase> ComputationCases();

}  // namespace rovnice::testing

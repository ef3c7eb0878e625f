#include "computation_cases.h"

namespace rovnice::testing {

std::vector<TComputationCase> ComputationCases() {
    constexpr std::int32_t Min = -2147483647 - 1;
    const int Term12Columns[10] = {0, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    return {
        {"AllZero", TTable{}, {0, 0, 0, 0, 0, 0, 0}},
        {"Identity", MakeTable([](int R, int C) { return R == C; }), {1, 1, 1, 1, 1, 1, 1}},
        {"AllOne", MakeTable([](int R, int C) { return C < 10 ? 1 : R; }), {3, 6, 9, 8, 5, 2, 0}},
        {"AllMinusOne", MakeTable([](int, int) { return -1; }), {3, 6, 9, 8, 5, 2, 0}},
        {"AllMaximum", MakeTable([](int, int) { return 2147483647; }), {3, 6, 9, 8, 5, 2, 0}},
        {"PowersOfTwoInRowZero",
         MakeTable([](int R, int C) { return R == 0 && C < 10 ? std::int64_t{1} << C : 1; }),
         {7, 63, 511, 510, 496, 384, 0}},
        {"TenOnTheDiagonal",
         MakeTable([](int R, int C) { return R == C ? 10 : 0; }),
         {1410065408, 1410065408, 1410065408, 1410065408, 1410065408, 1410065408, 1410065408}},
        {"NineOnTheDiagonal",
         MakeTable([](int R, int C) { return R == C ? 9 : 0; }),
         {-808182895, -808182895, -808182895, -808182895, -808182895, -808182895, -808182895}},
        {"ProductWrapsToZero",
         MakeTable([](int R, int C) { return R != C  ? 0
                                             : R < 2 ? 65536
                                                     : 1; }),
         {0, 0, 0, 0, 0, 0, 0}},
        {"AllTen",
         MakeTable([](int, int) { return 10; }),
         {-64771072, -129542144, -194313216, -1604378624, -1539607552, -1474836480, 0}},
        {"SumWraps",
         MakeTable([](int R, int C) {
             return R == 0 && C == 0 ? 2147483647 : (R == C || C == (R + 1) % 10) ? 1 : 0;
         }),
         {Min, Min, Min, Min, Min, Min, Min}},
        {"OneToHundred",
         MakeTable([](int R, int C) { return C < 10 ? 10 * R + C + 1 : -R; }),
         {-40094464, 16572800, 1357932928, -59948928, -1543568640, -1198709504, -240193536}},
        {"OnlyTerm12",
         MakeTable([&](int R, int C) { return C == Term12Columns[R]; }),
         {0, 0, 0, -1, -1, -1, -1}},
        {"OnlyTerm20", MakeTable([](int R, int C) { return C == (18 - R) % 10; }), {0, 0, 0, 0, 0, 0, -1}},
        {"RightHandSidesIgnored",
         MakeTable(
             [](int R, int C) -> std::int64_t { return C == 10 ? (R % 2 == 0 ? Min : 2147483647) : R == C; }),
         {1, 1, 1, 1, 1, 1, 1}},
        {"ShiftedIdentity", MakeTable([](int R, int C) { return C == (R + 1) % 10; }), {1, 1, 1, 1, 1, 1, 1}},
        {"FirstTwoColumnsExchanged",
         MakeTable([](int R, int C) { return R < 2 ? C == 1 - R : R == C; }),
         {0, 0, 0, 0, 0, 0, 0}},
        {"AllMinimum", MakeTable([](int, int) { return Min; }), {0, 0, 0, 0, 0, 0, 0}},
    };
}

}  // namespace rovnice::testing

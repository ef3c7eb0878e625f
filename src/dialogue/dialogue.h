// The equation dialogue: the run driver and its three working phases.
#pragma once

#include <cstdint>

#include "coefficient_table.h"
#include "console.h"

namespace rovnice {

// The whole run, from the greeting to the final pause.
void RunEquationDialogue(TConsole& Console);

// The phases, in the order the driver calls them.
void EnterCoefficients(TConsole& Console, TCoefficientTable& Table);
void ShowSystemPreview(TConsole& Console, const TCoefficientTable& Table);
void ComputeCyclicDeterminant(TConsole& Console, const TCoefficientTable& Table, std::int32_t& RunningTotal);

}  // namespace rovnice

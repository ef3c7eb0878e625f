/*
 * Starts the equation dialogue on the platform's seam; RunProgram ends the process itself.
 */
#include "dialogue.h"
#include "os_seam.h"
#include "runtime.h"

int main(int ArgumentCount, char** Arguments) {
    rovnice::RunProgram(rovnice::PlatformSeam(ArgumentCount, Arguments), rovnice::RunEquationDialogue);
}

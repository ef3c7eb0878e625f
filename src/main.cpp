#include "dialogue.h"
#include "os_seam.h"
#include "runtime.h"

int main(int ArgumentCount, char** Arguments) {
    rovnice::TOsSeam& Os = rovnice::PlatformSeam(ArgumentCount, Arguments);
    Os.Exit(rovnice::RunProgram(Os, rovnice::RunEquationDialogue));
}

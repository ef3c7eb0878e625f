/*
 * Runs the dialogue from greeting to final pause, owning the table and the total that the phases
 * share. Entry fills the table, the preview prints it, and the calculation reads it, so the phases
 * must keep this order.
 */
#include "dialogue.h"

namespace rovnice {

void RunEquationDialogue(TConsole& Console) {
    // The two pieces of state of a run, zero at its start.
    TCoefficientTable Table;
    // ComputeCyclicDeterminant adds to this value instead of resetting it, so any other start
    // would shift every subtotal.
    std::int32_t RunningTotal = 0;

    Console.WriteLine("10 rovnic o 10ti neznamych");
    Console.WriteLine();
    Console.WriteLine();
    Console.WriteLine("Po stisknuti entru zadavej postupne z leva do prava bez neznamych");
    Console.WriteLine();

    EnterCoefficients(Console, Table);
    ShowSystemPreview(Console, Table);

    Console.WriteLine("Pro zahajeni vypoctu stiskni ENTER");
    Console.Pause();
    Console.WriteLine();
    Console.WriteLine();
    Console.WriteLine("Vypocet \"DETERMINANTU\" :");
    Console.WriteLine();

    ComputeCyclicDeterminant(Console, Table, RunningTotal);

    Console.Pause();
}

}  // namespace rovnice

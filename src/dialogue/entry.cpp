/*
 * Fills the coefficient table from the console, row by row: ten coefficients, then the right-hand
 * side. Each number is read straight into its cell through the reference that At returns.
 */
#include "dialogue.h"

namespace rovnice {

namespace {

constexpr const char* RowPrompts[EquationCount] = {
    "Prvni radek: ", "Druhy radek: ", "Treti radek: ", "Ctvrty radek: ", "Paty radek: ",
    "Sesty radek: ", "Sedmy radek: ", "Osmy radek: ",  "Devaty radek: ", "Desaty (posledni) radek: ",
};

}  // namespace

void EnterCoefficients(TConsole& Console, TCoefficientTable& Table) {
    for (int Row = 0; Row < EquationCount; ++Row) {
        Console.WriteLine(RowPrompts[Row]);
        for (int Column = 0; Column < UnknownCount; ++Column) Console.ReadInto(Table.At(Row, Column));
        Console.WriteLine("Za rovnitkem je cislo: ");
        Console.ReadInto(Table.At(Row, RightHandSideColumn));
        // A blank line separates the rows; none follows the tenth.
        if (Row < EquationCount - 1) Console.WriteLine();
    }
}

}  // namespace rovnice

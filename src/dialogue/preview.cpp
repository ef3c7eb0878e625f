/*
 * Prints the entered table between two rules, one equation to a line, with the right-hand side
 * after an equals sign. It only reads the table.
 */
#include "dialogue.h"

namespace rovnice {

namespace {
constexpr const char* Rule = "----------------------------------------------------------------------";
}

void ShowSystemPreview(TConsole& Console, const TCoefficientTable& Table) {
    Console.WriteLine("Vsechny cisla byla uspesne zadana. Toto je nahled: ");
    Console.WriteLine(Rule);
    for (int Row = 0; Row < EquationCount; ++Row) {
        // The first value stands outside the loop so that separators fall only between values,
        // nine for ten coefficients.
        Console.Write(Table.At(Row, 0));
        for (int Column = 1; Column < UnknownCount; ++Column) {
            Console.Write("  ");
            Console.Write(Table.At(Row, Column));
        }
        Console.Write(" = ");
        Console.Write(Table.At(Row, RightHandSideColumn));
        Console.WriteLine();
    }
    Console.WriteLine(Rule);
}

}  // namespace rovnice

#include "transcript.h"

#include <cstdio>
#include <regex>

namespace rovnice::testing {

namespace {

const char* const Prompts[10] = {
    "Prvni radek: ", "Druhy radek: ", "Treti radek: ", "Ctvrty radek: ", "Paty radek: ",
    "Sesty radek: ", "Sedmy radek: ", "Osmy radek: ",  "Devaty radek: ", "Desaty (posledni) radek: ",
};

std::string Line(const std::string& Text) {
    return Text + "\r\n";
}

std::string Text(std::int64_t Value) {
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "%lld", static_cast<long long>(Value));
    return Buffer;
}

std::int32_t Wrap(std::int64_t Value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(Value)));
}

}  // namespace

const int TermColumns[20][10] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, {2, 3, 4, 5, 6, 7, 8, 9, 0, 1},
    {3, 4, 5, 6, 7, 8, 9, 0, 1, 2}, {4, 5, 6, 7, 8, 9, 0, 1, 2, 3}, {5, 6, 7, 8, 9, 0, 1, 2, 3, 4},
    {6, 7, 8, 9, 0, 1, 2, 3, 4, 5}, {7, 8, 9, 0, 1, 2, 3, 4, 5, 6}, {8, 9, 0, 1, 2, 3, 4, 5, 6, 7},
    {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 9, 8, 7, 6, 5, 4, 3, 2, 1},
    {1, 0, 9, 8, 7, 6, 5, 4, 3, 2}, {2, 1, 0, 9, 8, 7, 6, 5, 4, 3}, {3, 2, 1, 0, 9, 8, 7, 6, 5, 4},
    {4, 3, 2, 1, 0, 9, 8, 7, 6, 5}, {5, 4, 3, 2, 1, 0, 9, 8, 7, 6}, {6, 5, 4, 3, 2, 1, 0, 9, 8, 7},
    {7, 6, 5, 4, 3, 2, 1, 0, 9, 8}, {8, 7, 6, 5, 4, 3, 2, 1, 0, 9},
};

std::array<std::int32_t, 7> CyclicValues(const TTable& Table) {
    std::array<std::int32_t, 7> Values{};
    std::int64_t Total = 0;
    int Written = 0;
    for (int Term = 0; Term < 20; ++Term) {
        std::uint64_t Product = 1;
        for (int Row = 0; Row < 10; ++Row)
            Product = (Product * static_cast<std::uint64_t>(
                                     static_cast<std::int64_t>(Table[Row][TermColumns[Term][Row]]))) &
                      0xFFFFFFFFu;
        const std::int64_t Signed = Wrap(static_cast<std::int64_t>(Product));
        Total = Wrap(Term < 10 ? Total + Signed : Total - Signed);
        if (Term % 3 == 2 && Term < 18) Values[Written++] = static_cast<std::int32_t>(Total);
    }
    Values[6] = static_cast<std::int32_t>(Total);
    return Values;
}

std::string OpeningLines() {
    return Line("10 rovnic o 10ti neznamych") + Line("") + Line("") +
           Line("Po stisknuti entru zadavej postupne z leva do prava bez neznamych") + Line("") +
           Line(Prompts[0]);
}

std::string TranscriptUntilInput(int Row, int Column) {
    std::string Out = OpeningLines();
    for (int R = 0; R <= Row; ++R) {
        if (R > 0) Out += Line(Prompts[R]);
        if (R == Row && Column < 10) return Out;
        Out += Line("Za rovnitkem je cislo: ");
        if (R == Row) return Out;
        if (R < 9) Out += Line("");
    }
    return Out;
}

std::string Transcript(const TTable& Table) {
    std::string Out = TranscriptUntilInput(9, 10);
    const std::string Rule70(70, '-');
    Out += Line("Vsechny cisla byla uspesne zadana. Toto je nahled: ");
    Out += Line(Rule70);
    for (const auto& Row : Table) {
        std::string Equation = Text(Row[0]);
        for (int C = 1; C < 10; ++C) Equation += "  " + Text(Row[C]);
        Out += Line(Equation + " = " + Text(Row[10]));
    }
    Out += Line(Rule70);
    Out += Line("Pro zahajeni vypoctu stiskni ENTER") + Line("") + Line("");
    Out += Line("Vypocet \"DETERMINANTU\" :") + Line("");
    const auto Values = CyclicValues(Table);
    for (int I = 0; I < 6; ++I) Out += Line("Mezisoucet: " + Text(Values[I]));
    Out += Line(std::string(31, '-'));
    Out += Line("Hlavni determinant je: " + Text(Values[6]));
    return Out;
}

std::string DialogueInput(const TTable& Table, const std::string& LineEnd) {
    std::string In;
    for (const auto& Row : Table)
        for (std::int32_t Cell : Row) In += Text(Cell) + LineEnd;
    return In + LineEnd + LineEnd;
}

bool IsReport(const std::string& Stderr, const std::string& Module, const std::string& Message,
              std::string* Position) {
    const std::string Prefix = "Exception EInOutError in module " + Module + " at ";
    if (Stderr.compare(0, Prefix.size(), Prefix) != 0) return false;
    const std::string Rest = Stderr.substr(Prefix.size());
    if (!std::regex_match(Rest.substr(0, 8), std::regex("[0-9A-F]{8}"))) return false;
    if (Rest.substr(8) != ".\r\n" + Message + "\r\n\r\n") return false;
    if (Position != nullptr) *Position = Rest.substr(0, 8);
    return true;
}

}  // namespace rovnice::testing

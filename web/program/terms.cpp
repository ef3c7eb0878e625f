// What the page shows of a result, term by term, from the program's own
// computation: the page puts the 110 numbers that a run read into the
// table here, and asks each term's cells, sign and product, and the
// running total after it. Nothing here reads or writes a stream.
#include <cstdint>

#include "coefficient_table.h"
#include "determinant.h"

namespace {
rovnice::TCoefficientTable TermsTable;
}

extern "C" {

__attribute__((export_name("rovnice_terms_table"))) std::int32_t* rovnice_terms_table() {
    return TermsTable.Cells;
}

__attribute__((export_name("rovnice_term_column"))) int rovnice_term_column(int Index, int Row) {
    return rovnice::TermColumn(Index, Row);
}

__attribute__((export_name("rovnice_term_subtracted"))) int rovnice_term_subtracted(int Index) {
    return rovnice::TermSubtracted(Index) ? 1 : 0;
}

__attribute__((export_name("rovnice_term_product"))) std::int32_t rovnice_term_product(int Index) {
    return rovnice::TermProduct(TermsTable, Index);
}

// The running total after terms 0 to Index.
__attribute__((export_name("rovnice_term_total"))) std::int32_t rovnice_term_total(int Index) {
    std::int32_t RunningTotal = 0;
    for (int Term = 0; Term <= Index; ++Term) RunningTotal = rovnice::AddTerm(RunningTotal, TermsTable, Term);
    return RunningTotal;
}
}

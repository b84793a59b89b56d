#pragma once

// The tables of whole rows that the windows laid out over models show.

class QTableView;

namespace Form {

// A table of whole rows in the forms' manner: the user's own selection of rows, Tab leaving the
// table, alternate row colours, no wrapping, and rows of one height, rowPadding over the text's,
// without a row header, so that no row is measured.
void setUpRowTable(QTableView *table, int rowPadding);

} // namespace Form

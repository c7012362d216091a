// The Excel 97-2003 workbook (".xls"): one sheet in the binary record format inside the compound file that
// Excel, LibreOffice and the older readers open. Example: the invoice search's selection saved as "Facturas.xls"
// holds the column titles in bold on the first row, then one row per invoice: numbers and amounts as numbers
// ("#,##0.00"), dates as dates ("yyyy/mm/dd"), everything else as the grid shows it.
#pragma once

#include <QByteArray>

namespace kv {

struct TablaGrilla;

// The file's bytes; throws std::runtime_error with a message for the user when the table does not fit a sheet
// (65,536 rows, 256 columns).
QByteArray libro_xls(const TablaGrilla& tabla);

}  // namespace kv

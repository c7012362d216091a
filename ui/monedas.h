// The currency list of the receivables and payables inquiries: the rows of TIPOS_MONEDA as "code - name", the code
// as the item's data, currency 0 chosen (added when the table lacks it); shown, with its caption, only when the
// inquiry's setting asks for currencies. Example: "0 - PESOS", "1 - DOLAR", with "0 - PESOS" chosen.
#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace kv {
class ClientDataSet;

// Opens `monedas` (TIMO_COD, TIMO_NOMBRE) and fills `lista` from it.
void llenar_monedas(QComboBox* lista, QWidget* etiqueta, ClientDataSet* monedas, bool visible);
// The chosen currency's code: "0" while the list is hidden or its item has no code.
QString moneda_elegida(const QComboBox* lista);

}  // namespace kv

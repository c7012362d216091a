/*
 * Fills a currency list from a dataset and reads the choice back, both falling back to code "0".
 */
#include "ui/monedas.h"

#include <QComboBox>

#include "data/dataset.h"

namespace kv {

void llenar_monedas(QComboBox* lista, QWidget* etiqueta, ClientDataSet* monedas, bool visible) {
  monedas->abrir();
  for (monedas->primero(); !monedas->eof(); monedas->siguiente())
    lista->addItem(monedas->texto("TIMO_COD").trimmed() + " - " + monedas->texto("TIMO_NOMBRE"),
                   monedas->texto("TIMO_COD").trimmed());
  // The trimmed codes let findData match "0"; adding it when absent keeps the next lookup from
  // returning -1.
  if (lista->findData("0") < 0) lista->insertItem(0, "0", "0");
  lista->setCurrentIndex(lista->findData("0"));
  lista->setVisible(visible);
  etiqueta->setVisible(visible);
}

QString moneda_elegida(const QComboBox* lista) {
  // isHidden tells an explicit hide, whereas isVisible would also be false before the window is
  // shown.
  const QString m = lista->isHidden() ? QString() : lista->currentData().toString();
  return m.isEmpty() ? "0" : m;
}

}  // namespace kv

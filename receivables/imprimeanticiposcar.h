// The print of a customer advance (type 45) on the layout of type 45 and the advance's prefix (never the general
// one), in one walk of the layout: no detail, no posting lines, one page; a cancelled advance carries
// "anulado.bmp" across the whole page. The run goes to the default printer, or to the one chosen in the
// print-options dialog when the preview setting offers it. The advance view opens it.
#pragma once

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimprimeanticiposcar : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprimeanticiposcar(QWidget* padre = nullptr);

  // Reads the advance named by Tfdmcar.id_anticipo and clears the field.
  bool FormCreate();
  void imprimir() override;
  void botongrabarClick() { imprimir(); }

  QString id_anticipo;
  bool documento_anulado = false;
  kv::ClientDataSet* CImpanticipo;
  QLabel* Label1 = nullptr;
  QPushButton* botongrabar = nullptr;
  QPushButton* SBSalir = nullptr;
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email", no action

  // The value of an item of the advance's vocabulary.
  kv::impresion::ValorItem item(const QString& dato);

 private:
  QString texto(const char* columna) const;
  std::optional<kv::Decimal> numero(const char* columna) const;
};

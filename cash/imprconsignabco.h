// The print of one bank deposit (Tfimprconsignabco, type 71) on its layout: the items deposited and the posting lines
// of both books, opened by the receipt's print for each deposit that took its payment documents.
// Example: a receipt with a transfer line prints, after itself, the deposit the database made for that transfer.
#pragma once

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimprconsignabco : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprconsignabco(QWidget* padre = nullptr);

  // Reads the deposit named by Tfdmbnc.id_consigna_impr and clears the field.
  void FormCreate();
  // The print command ("F2:Imprimir"); the window closes after it.
  void imprimir() override;
  void imprimirClick() { imprimir(); }

  QString id_consignacion;
  bool consignacion_anulada = false;
  kv::ClientDataSet* cconsigna;

  QLabel* Label1 = nullptr;  // "Prepare la impresora y presione Imprimir para generar el documento"
  QPushButton* imprimir_boton = nullptr;
  QPushButton* SBSalir = nullptr;

 private:
  kv::impresion::ValorItem encabezado(const QString& dato, int entrelinea);
  QString texto(const QString& columna) const;
};

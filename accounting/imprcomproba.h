// The print of one accounting voucher, its local book or (with "Cuentas NIIF") its NIIF book, on the voucher
// type's layout or on the report project "contabilidad/Reportes/comprobantes.rav"; it prints once and closes.
// Example: a voucher "CE " of 30 lines on a 25-line layout prints two pages, "PASAN" beside both totals on the first.
#pragma once

#include "printing/ventana_impresion.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimprcomproba : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprcomproba(QWidget* padre = nullptr);

  void FormCreate();
  // F2, Enter, F10: prints the voucher of Tfdmcnt.id_comprobante and closes.
  void imprimir() override;

  kv::ClientDataSet* cimpr;
  QLabel* Label1 = nullptr;        // "Prepare la impresora y presione Imprimir para generar el comprobante"
  QCheckBox* CBniif = nullptr;     // "Cuentas NIIF"
  QPushButton* BitBtn1 = nullptr;  // "F2:Imprimir"
  QPushButton* SBSalir = nullptr;

  // The stored report's file in the installation folder.
  static QString ruta_reporte();

 private:
  void imprimir_formato_comprobante();
  void imprimir_reporte();
  kv::impresion::ValorItem encabezado(const QString& dato);
  kv::impresion::ValorItem detalle(const QString& dato, int fila);
  QString texto(int fila, const QString& columna) const;
  qlonglong id_ = 0;
  kv::Decimal suma_db_, suma_cr_;
};

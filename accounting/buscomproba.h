// "Búsqueda de comprobantes" (Tfbuscomproba): the stored accounting vouchers filtered by type, prefix, number,
// dates and words, to open, print, delete or mark reviewed.
// Example: type "COMPROBANTES DE EGRESO", "Buscar": CE 000001 of the year, newest first.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

class Tfbuscomproba : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfbuscomproba(QWidget* parent = nullptr);

  kv::ClientDataSet* QComproba;
  QComboBox* LTipo;  // "Todos" (code "__") and the voucher types, by name
  QLineEdit* EPrefijo;
  QLineEdit* ENumero;
  QLineEdit* EFechaini;
  QLineEdit* EFechafin;
  QLineEdit* EConcepto;
  QLineEdit* EReferencia;
  QPushButton* SpeedButton5;  // "Buscar"
  QCheckBox* CBFiltros;       // "Habilitar filtros"
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  QFrame* Panel1;  // the buttons "F2:Imprimir" to "Esc:Salir"
  QPushButton* SBImprimir;
  QPushButton* SBModificar;
  QPushButton* SBEliminar;
  QPushButton* SBRevisado;
  QPushButton* SBOkrango;
  QPushButton* SBDoctos;
  QPushButton* SBSalir;

  // Access (option 31), the type handed over, the user's year; false closes.
  bool FormCreate();
  void FormActivate() override;
  void SpeedButton5Click();  // "Buscar"
  void SBImprimirClick();    // F2
  void SBModificarClick();   // F4
  void SBEliminarClick();    // F3
  void SBRevisadoClick();    // "F9:Revisado"
  void SBOkrangoClick();     // "F11:OK rango"
  void SBDoctosClick();      // "F8:Doctos"

 protected:
  void FormClose() override;

 private:
  int clave() const;  // ENCO_CONSEC of the current row; 0 without one
  QString valor_fila(const QString& nombre) const;
};

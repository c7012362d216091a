// "Ajuste de existencias" (Tfedtajuste): one stored stock adjustment (type 14). A counting sheet is counted here
// against the stock the system holds at its date; F2 stores the sheet, or with its tick removed moves the stock.
// Example: AJ 000002, the fridge's sheet: 1003 under "Artículo" brings 18 into "Conteo"; 17 there shows "Ajuste" -1.
#pragma once

#include <QHash>
#include <QString>

#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
class MarcoVista;
}  // namespace kv

class Tfedtajuste : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfedtajuste(QWidget* parent = nullptr);

  // Reads the adjustment of TfdmInv.id_ajuste (always cleared). false: the right was refused or there is no such
  // adjustment (the user was told).
  bool FormCreate();

  void SpeedButton1Click();  // "F2: Grabar" / "F2: Imprime"
  void SpeedButton2Click();  // "F11:Contabilidad"
  void SBSalirClick();       // "Esc:Salir"
  // A double click on a column of the current line.
  void DBGridEh1DblClick(const QString& campo);
  // The line's rules on a typed field, as the grid runs them.
  void CampoCambiado(const QString& campo);

  bool es_hoja_de_conteo() const { return conteo_; }
  qlonglong id() const;

  kv::ClientDataSet* CAjustes;
  kv::ClientDataSet* CAjusteDet;
  kv::ClientDataSet* Aux;  // one scratch row: the quantity the lot choice reads
  kv::MarcoVista* marco;
  kv::GrillaEdicion* DBGridEh1;
  QLineEdit *EPrefijo, *ENumero, *EFecha, *EBodega, *EConcepto, *EStand;
  QLabel* LStand;
  QComboBox* CBPasada;     // "Conteo:"
  QCheckBox* CBNoAjustar;  // "Sólo imprimir sin ajustar"
  QFrame* anulado;
  QLabel* Label40;  // the reason of the cancellation, beside "ANULADO"
  QLabel* LabAudit;
  QLineEdit *EArticulo, *ERef;  // "Artículo:" (the line's description) and "Ref:"
  QPlainTextEdit* EObs;
  QFrame* AdvPanel1;
  QPushButton* SpeedButton1;  // "F2: Grabar", "F2: Imprime" read-only
  QPushButton* SpeedButton2;  // "F11:Contabilidad"
  QPushButton* SBSalir;       // "Esc:Salir"

 protected:
  void FormActivate() override;
  bool FormCloseQuery() override;
  void FormClose() override;

 private:
  QString texto_linea(const char* campo) const;
  bool por_lotes(const QString& articulo);
  QString unidad_principal(const QString& articulo);
  QString bodega_linea() const;
  void decimales_lineas();  // the quantities' and values' decimals of the lines, again after each reading
  void nueva_linea();
  void antes_grabar_linea();
  void calcule_linea(kv::ClientDataSet& ds);
  void muestre_linea();
  void ArticuloChange();
  void UnidadChange();
  void ConteoChange();
  void LoteChange();
  void lea_saldo(const QString& bodega);
  void busque_articulo();
  void elegido();
  void existencias(bool con_bodega);
  void lotes();
  void pase_a_lectura();
  void recuerde_codigos();

  int id_ = 0;
  int version_ = 0;
  QDate fecha_;
  QString bodega_;
  bool conteo_ = false;     // the adjustment was a counting sheet when it opened, and still is
  bool cargando_ = false;   // from the opening until a save
  bool en_conteo_ = false;  // re-entry guard of the count's rules
  bool en_regla_ = false;
  int ultimo_item_ = 0;
  int decimales_ = 4;
  QHash<QString, bool> lotes_;        // by article: handled by lots
  QHash<QString, QString> unidades_;  // by article: its main unit
  QHash<int, QString> validado_;      // by item: the code its article was last validated from
};

// The posting review (Tfcontabiliza): the entry a posting procedure prepared for one document, in both books,
// corrected line by line and stored back before it becomes the document's voucher.
// Example: a cash receipt whose interface asks for review opens here; "?4295" picks 429581, then F5 and F2.
#pragma once

#include <QVariant>

#include "data/decimal.h"
#include "ui/ventana.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
class LineasComprobante;
}  // namespace kv

class Tfcontabiliza : public kv::Dialogo {
  Q_OBJECT
 public:
  explicit Tfcontabiliza(QWidget* parent = nullptr);

  kv::ClientDataSet* CContabiliza;   // the entry's header
  kv::ClientDataSet* CContadetalle;  // its lines in both books
  QFrame* Panel1;                    // header
  QLineEdit* DBEdit1;                // voucher type
  QLineEdit* DBEdit2;                // voucher prefix
  QLineEdit* DBEdit3;                // voucher number
  QLineEdit* DBEdit4;                // date
  QLineEdit* DBEdit5;                // concept
  QLineEdit* DBEdit6;                // reference
  QLineEdit* DBEdit7;                // principal (NIT)
  QLabel* LMandante;                 // the principal's name
  QPushButton* SBPlantilla;
  QLineEdit* ENomcuenta;   // the current line's account name
  QLineEdit* ENomtercero;  // and third party's
  QPushButton* BitBtn1;    // "F2: Grabar"
  QTabWidget* PageControl1;
  QWidget* TabSheet1;  // "Dec.2649"
  QWidget* TabSheet2;  // "NIIF"
  kv::GrillaEdicion* DBGridEh1;
  kv::GrillaEdicion* DBGridEh2;
  QGroupBox* GActivo;
  QLineEdit* EActivo;
  QLineEdit* EDescactivo;
  QPushButton* SBActivo;
  QPushButton* BContinuar;
  QTimer* Timer1;

  // Reads the document from Tfdm.tipo_doc_contab and Tfdm.id_doc_contab (and clears them) and its entry. false:
  // there is nothing to review (no local line and no review asked); hay_movimientos is then false and the
  // window is not shown.
  bool FormCreate();
  bool hay_movimientos = false;

  bool libro_niif() const;  // the tab shown is the NIIF book
  void mostrar_libro(bool niif);
  kv::GrillaEdicion* grilla() const;     // the grid of the tab shown
  kv::LineasComprobante* libro() const;  // the line rules of the tab shown
  int siguiente_item_local() const;
  int siguiente_item_niif() const;

  void BitBtn1Click();      // F2: store
  void sugerir_cuadre();    // F5
  void SBPlantillaClick();  // F9
  void Escape();
  void SBActivoClick();

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void doble_clic(kv::GrillaEdicion* grilla);
  void tomar_elecciones();
  void mostrar_nombres();
  void caja_activo(const QString& tipo);
  QString texto_cabecera(const QString& campo) const;
  void mandante_cambiado();
  void encabezado_cambiado(const QString& campo, const QString& valor);
  void totales(bool niif, kv::Decimal& debitos, kv::Decimal& creditos);
  void detener();
  bool salir_sin_grabar();

  kv::LineasComprobante* local_;
  kv::LineasComprobante* niif_;
  int tipo_ = 0;
  int id_ = 0;
  bool revisar_ = false;
  bool cerrar_sin_grabar_ = false;
  bool primera_activacion_ = true;
  bool grabado_ = false;
  bool desactivada_ = false;  // a picker or message took the activation away
  bool en_mandante_ = false;
};

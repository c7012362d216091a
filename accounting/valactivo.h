// "Nuevo valor activo" (Tfvalactivo): a revision of an asset's value against its recoverable value, an impairment
// or a surplus; F2 stores the revisions with their vouchers.
// Example: book value 1,200.00, use 1,000.00 - 100.00, sale 950.00 - 100.00: recoverable 900.00, difference -300.00.
#pragma once

#include "data/decimal.h"
#include "ui/campos_monto.h"
#include "ui/ventana.h"

class QFrame;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class FechaReferencia;
class GrillaEdicion;
}  // namespace kv

class Tfvalactivo : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfvalactivo(QWidget* parent = nullptr);

  kv::ClientDataSet* TValactivo;
  kv::GrillaEdicion* DBGrid1;
  QLineEdit* ECodigo;
  QLineEdit* EDescripcion;
  kv::FechaReferencia* Referencia;
  QLineEdit* DBEdit1;  // "Valor en libros:"
  QLineEdit* DBEdit2;  // "Valor uso producción:"
  QLineEdit* DBEdit3;  // "- Costo uso:"
  QLineEdit* EUso;     // value in use
  QLineEdit* DBEdit4;  // "Precio de venta:"
  QLineEdit* DBEdit5;  // "- Costo venta:"
  QLineEdit* ERazon;   // fair value
  QLineEdit* DBEdit6;  // "Valor recuperable:"
  QLineEdit* DBEdit7;  // "Deterioro/Superavit:"
  QLineEdit* DBEdit8;  // "Concepto:"
  QFrame* Panel1;      // the buttons "F2:Grabar" to "Esc:Cancelar"
  QPushButton* SBGrabar;
  QPushButton* SBCancela;

  void FormCreate();
  void FormActivate() override;
  void SBGrabarClick();
  // The recoverable value and the difference of a book value and the four amounts typed.
  static void recuperable(kv::Decimal valor, kv::Decimal uso, kv::Decimal costo_uso, kv::Decimal venta,
                          kv::Decimal costo_venta, kv::Decimal& recup, kv::Decimal& difer);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // Writes a typed amount (or the concept) into the current row; the computed amounts follow.
  void escribir(QLineEdit* e, const QString& campo);
  // Shows the current row in the fields.
  void mostrar();
  QString codigo_;
  kv::Decimal valor_;
  QString fecha_nueva_;                // the new row's date in the dataset
  kv::CamposMonto* montos_ = nullptr;  // the four typed amounts
};

// What the ledgers and the NIIF balances by third party share: the user's accounting period shown and moved
// (month list, year, one period back and forward through Tfdmcnt), a read-only grid with its navigator and filter
// row, the footer sums, and the doors from a ledger line to its voucher (open, new, delete). Example: with the
// period "Ajustes" 2025, the forward button shows January 2026 and stores it as the user's period.
#pragma once

#include <functional>

#include <QStringList>

#include "ui/ventana.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace kv {
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

class VentanaPeriodo : public kv::Ventana {
  Q_OBJECT
 public:
  explicit VentanaPeriodo(QWidget* parent);

  kv::ClientDataSet* CDatos;
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  QComboBox* Mes;
  QSpinBox* Ano;
  QToolButton* SBAtras;
  QToolButton* SBAdelante;
  QCheckBox* ckfiltro;

  // Reads the rows again ordered by `orden` (a column of the grid; anything else orders by the default).
  virtual void leer(const QString& orden = {}) = 0;
  // "Refrescar" of the navigator: the rows, balance and sums read again in the order last read, on the same line.
  void refrescar_libro();
  void MesChange();
  void AnoChange();
  void SBAtrasClick();
  void SBAdelanteClick();

 protected:
  // The order the rows were last read in (each window's leer keeps it).
  QString orden_leido_;
  // The period controls show Tfdmcnt's period (the month list says "Ajustes" for the adjustments period).
  void mostrar_periodo();
  // The ORDER BY of a read: the asked column when it is one of `columnas`, else `por_defecto`; then the voucher.
  QString orden_de(const QString& orden, const QStringList& columnas, const QString& por_defecto) const;
  // Ledger lines: open the current line's voucher in the editor, start a new voucher, delete the voucher.
  void abrir_comprobante();
  void nuevo_comprobante();
  void borrar_comprobante(const QString& pregunta = {});
  // Enter on the grid acts only while the filter row is hidden.
  bool enter_libre() const;
  // The ledgers' keys and buttons: F4, Enter (filter row hidden) and a double click open the line's voucher, F5
  // starts one, F3 runs `borrar`, Esc closes; Alt+Left moves forward and Alt+Right back, as the window always had
  // it; the filter check box shows the grid's filter row.
  void conectar_libro(QAbstractButton* modificar, QAbstractButton* nuevo, QAbstractButton* eliminar,
                      QAbstractButton* salir, const std::function<void()>& borrar);
  // A field with the sum of a column, for the footer.
  static QString monto(const QVariant& v);

  bool ocupada_ = false;
};

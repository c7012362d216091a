// What the asset-run windows (value revision, depreciation run, retirement) share above their own fields: the
// date typed as a day of the user's accounting month (year and month shown, "Día:" typed, "1" when empty) and
// the voucher reference under which the database is to make the entry (type, prefix, number). Each window gives
// its rules for a change of type or prefix. Example: in December 2026, day 40 becomes 31 and the date
// "20261231"; type CE, whose only prefix is CE, fills the prefix and its next number and locks the prefix.
#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace kv {
class ClientDataSet;

struct ReglasReferencia {
  // A new type clears the number, offers the type's prefixes starting at the first, refuses a type without
  // prefixes ("@Debe registrar antes los prefijos.") and, with one prefix only, takes its number and locks it.
  bool tipo_renumera = true;
  // A new prefix takes its next number.
  bool prefijo_renumera = true;
};

class FechaReferencia : public QWidget {
  Q_OBJECT
 public:
  explicit FechaReferencia(ReglasReferencia reglas, QWidget* padre = nullptr);

  ClientDataSet* CTipos;     // TIPO_COMPROBANTE by code
  ClientDataSet* CPrefijos;  // PREFIJOS_CONTA of the type shown
  QLineEdit* EAno;
  QLineEdit* EMes;
  QLineEdit* EDia;
  QComboBox* ETipo;
  QComboBox* EPrefijo;
  QLineEdit* ENumero;

  // The voucher types again and the user's period (each activation of the window).
  void refrescar();
  // The date "yyyymmdd" of the typed day in the accounting month; a day past the month's end beeps and is
  // shown as its last day.
  QString fecha();
  QString tipo() const;
  QString prefijo() const;
  QString numero() const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void tipo_cambiado();
  void prefijo_cambiado();
  void llenar_prefijos();
  QString numero_prefijo() const;
  ReglasReferencia reglas_;
};

}  // namespace kv

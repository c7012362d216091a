// "Grupos acreedores" (Tfgruprov): the supplier groups with the accounts of both books their suppliers take by
// default; F2 applies the rows typed all at once.
// Example: group 03 ASEO with "Cta. pagar" 220505 picked by a double click, then F2.
#pragma once

#include "payables/catalogo_proveedor.h"

class Tfgruprov : public CatalogoProveedor {
  Q_OBJECT
 public:
  explicit Tfgruprov(QWidget* parent = nullptr);

  kv::ClientDataSet* TGruposprv;  // the catalogue's table, by the data module's name

  void FormCreate();
  // A double click on a column: an account column opens the chart of its book; any other does nothing.
  void DBGrid1DblClick(const QString& campo);

  static const QStringList& cuentas_locales();
  static const QStringList& cuentas_niif();

 private:
  void cuenta_cambiada(const QString& campo);
  bool juzgando_ = false;
};

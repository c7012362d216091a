// The third parties data module: the shared questions about a third party, keyed by its tax number (NIT):
// whether it exists, its DIAN check digit, its name as a customer, supplier, employee or driver, a customer's
// withholdings, credit limit and overdue balance, a supplier's cost, and the fields through which windows hand a
// third party to each other. Example: dv("890903938") is 8, the check digit printed as 890.903.938-8.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include "data/decimal.h"

namespace kv {
class ClientDataSet;

// The DIAN check digit of a NIT of digits only (at most 15): weights 3, 7, 13, 17, ... from the right, r = sum
// mod 11, the digit is r when r is 0 or 1, else 11 - r. An empty NIT gives 0; a NIT with any other character
// throws the conversion error the central handler reports.
int digito_verificacion(const QString& nit);
}  // namespace kv

class Tfdmter : public QObject {
 public:
  explicit Tfdmter(QObject* parent = nullptr);

  // --- hand-offs between windows ---------------------------------------------------------------------------
  QString nit_elegido;             // chosen in the picker of third parties
  bool eleccion_mandante = false;  // the NIT chosen is the principal of a voucher, not its third party
  QString nombre_tercero;          // its name
  QString nit_tercero;             // the third party the next window opens
  QString codigo_vendedor, codigo_ciudad, id_nota_cliente, nit_documentos, sucursal_cliente, id_redencion_vendedor;
  QString codigo_cobrador, codigo_zona;  // the collector whose brackets open, the zone a picker hands back
  QString sucursal_documentos;           // the customer branch whose documents the next window lists
  QString fecha_documentos;              // ... and their cut-off date ("yyyy/MM/dd")
  bool nota_de_documento = false;        // the next customer note is about one document

  // --- look-ups (a NIT not found gives an empty text, 0 or false) -------------------------------------------
  bool existe_nit(const QString& nit);
  int dv(const QString& nit) { return kv::digito_verificacion(nit); }
  int dv_terc(const QString& nit);
  QString nom_tercero(const QString& nit);
  QString nombre_cliente(const QString& nit);
  QString nombre_proveedor(const QString& nit);
  QString valide_proveedor(const QString& nit);
  QString valide_solocliente(const QString& nit);
  QString nombre_empleado(const QString& nit);
  QString nombre_vendedor(int codigo);
  bool valide_conductor(const QString& nit);
  QString nombre_conductor(const QString& nit);
  // False also tells "Tercero <nit> Inactivo o no encontrado.".
  bool valide_tercero(const QString& nit);
  kv::Decimal base_rtfte(const QString& nit);
  kv::Decimal base_rtiva(const QString& nit);
  kv::Decimal base_rtica(const QString& nit);
  kv::Decimal base_rtfte_cli(const QString& nit);
  kv::Decimal base_rtiva_cli(const QString& nit);
  kv::Decimal descuento_max(const QString& nit);
  kv::Decimal cupo_credito(const QString& nit);
  int cobrador_cliente(const QString& nit);
  // The customer's overdue balance on the date, to two decimals.
  kv::Decimal cartera_vencida_cliente(const QString& nit, const QDate& fecha);
  // A supplier's cost of an article: texts a (article), b (supplier) and c (unit), an amount, an integer n and a
  // date, passed to the database in its order; 0 when a or b is empty.
  kv::Decimal precio_proveedor(const QString& a, const QString& b, int n, kv::Decimal monto, const QDate& fecha,
                               const QString& c);
  kv::Decimal precio_proveedor_escala(const QString& a, const QString& b, int n, kv::Decimal monto, const QDate& fecha,
                                      const QString& c);

  // --- stores -----------------------------------------------------------------------------------------------
  // Posts the row being edited and stores the pending TERCEROS row of `ds`, then, in the same transaction, a
  // CLIENTES row (code = the NIT, state 'A') when TERC_CLIE is 'S' and a PROVEEDORES row (group of CONTABILIDAD /
  // TERCEROS "CODIGO DE GRUPO PROVEEDORES", not simplified) when TERC_PROV is 'S', each only when the NIT has none.
  // A refusal is shown (a duplicate NIT as "El Nit ya está Registrado.") once the transaction is rolled back;
  // false then, with the row still pending.
  bool grabar_tercero(kv::ClientDataSet& ds);

  // --- checks that fill fields of the caller's row (a field name left empty is not filled) ----------------
  // The customer's withholding rates and salesperson; a customer in state "I" is refused with its message and
  // the name "**__INACTIVO__**".
  void valide_cliente(const QString& nit, kv::ClientDataSet& ds, const QString& rtefte, QString& nombre,
                      const QString& vendedor, const QString& cree, const QString& ica, const QString& iva);
  // The same, refusing any state other than "A" (a blocked customer cannot be invoiced).
  void valide_cliente_fac(const QString& nit, kv::ClientDataSet& ds, const QString& rtefte, QString& nombre,
                          const QString& vendedor, const QString& cree, const QString& ica, const QString& iva);
  // A supplier's rates and simplified regime; under that regime the VAT rate is the configured one.
  void valide_proveedor_ret(const QString& nit, kv::ClientDataSet& ds, const QString& rtefte, QString& nombre,
                            const QString& simplificado, const QString& cree, const QString& ica, const QString& iva);
  // An active supplier's withholding percents (PROV_RETEFTE, PROV_RTEICA, PROV_RTEIVA, PROV_RTCREE) into the row
  // and its name; a third party that is no active supplier gives an empty name and no percents.
  void valide_retenciones(const QString& nit, kv::ClientDataSet& ds, const QString& rtefte, QString& nombre,
                          const QString& ica, const QString& iva, const QString& cree);
  // A customer's rates and its collector when the collector is active.
  void valide_retenCartera(const QString& nit, kv::ClientDataSet& ds, const QString& rtefte, QString& nombre,
                           const QString& cobrador, const QString& ica, const QString& iva, const QString& cree);
  void valide_clientCartera(const QString& nit, kv::ClientDataSet& ds, const QString& cobrador, QString& nombre);

 private:
  void cliente(const QString& nit, bool solo_activos, kv::ClientDataSet& ds, const QString& rtefte, QString& nombre,
               const QString& vendedor, const QString& cree, const QString& ica, const QString& iva);
  kv::Decimal costo(const char* procedimiento, const QString& a, const QString& b, int n, kv::Decimal monto,
                    const QDate& fecha, const QString& c);
};

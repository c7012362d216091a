// The imports data module: the hand-over fields of the import windows, the posting of the import invoice and
// of its closing, and the names of the international carriers and bonded warehouses an import names.
// Example: nombre_deposito(1207) gives "DEPOSITO ADUANERO ZONA FRANCA BOGOTA S.A." and leaves 1207 in
// codigo_deposito; a code that is no bonded warehouse gives "" and 0.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "data/modulos.h"

namespace kv {
class ClientDataSet;
// The steps of Tfdmimport::grabar_gastos and anule_gasto, in order, as antes_de_paso_gasto names them: "numero"
// (the invoice locked and the next line number read; the store only), "gastos" (the lines applied), "confirmar".
const QStringList& pasos_gasto_importacion();
}  // namespace kv

class Tfdmimport : public QObject {
 public:
  explicit Tfdmimport(QObject* parent = nullptr);

  QString id_facturai;         // import invoice to open (the number check of types 132 and 137 keeps it here)
  QString id_facturai_impr;    // import invoice to print
  QString tipo_gasto_elegido;  // expense type chosen in the expense-type window
  int codigo_deposito = 0;     // bonded-warehouse code of the last look-up; 0 when it found none

  // The carriers (third parties flagged as carriers with their carrier row) and the bonded warehouses, for the
  // import windows' pick lists; opened by those windows.
  kv::ClientDataSet* CTerceros;
  kv::ClientDataSet* Cdepositos;

  // TERC_NOM of the international carrier with that NIT; empty when the third party is no carrier.
  QString nombre_transportador(const QString& nit);
  // TERC_NOM of the bonded warehouse with that code; empty when there is none. Keeps the code found (0 when
  // none) in codigo_deposito.
  QString nombre_deposito(int codigo);

  // The expense lines of import invoice `id` pending in `gastos` (FACTURA_PROFORMA_GASTOS, the line under way
  // posted first), stored in one transaction: the invoice's row locked, each new line numbered one more than the
  // highest stored, so that two desks never take one number. A closed or void invoice takes no new line (told). A
  // refusal or a failure is told, nothing is stored and the lines keep their changes; false then.
  bool grabar_gastos(kv::ClientDataSet& gastos, int id);
  // The current line voided (FPGA_ANULADO 'S') in one transaction; the row stays. False, with the line as it was,
  // when it failed (told).
  bool anule_gasto(kv::ClientDataSet& gastos);
  std::function<void(const char* paso)> antes_de_paso_gasto;  // tests stop a store or a void at a step

  // Their interfaces are chosen with Tfdmcmp::abre_interfaz (types 137 and 132).
  int contabilice_facturai(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_cierrefaci(int id_doc, int id_interfaz, const QDate& fecha);
};

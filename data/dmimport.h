// The imports data module: the hand-over fields of the import windows, the posting of the import invoice and
// of its closing, and the names of the international carriers and bonded warehouses an import names.
// Example: nombre_deposito(1207) gives "DEPOSITO ADUANERO ZONA FRANCA BOGOTA S.A." and leaves 1207 in
// codigo_deposito; a code that is no bonded warehouse gives "" and 0.
#pragma once

#include <QObject>
#include <QString>

#include "data/modulos.h"

namespace kv {
class ClientDataSet;
}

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

  // Their interfaces are chosen with Tfdmcmp::abre_interfaz (types 137 and 132).
  KV_CONTABILICE(contabilice_facturai)
  KV_CONTABILICE(contabilice_cierrefaci)
};

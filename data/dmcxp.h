// The payables data module: the hand-off fields of the supplier notes, applications and advances, the payables
// list's choice of a document and the payables posting.
// Example: a supplier debit note's view reads id_notadb.
#pragma once

#include <QObject>
#include <QString>

#include "data/modulo_area.h"

class Tfdmcxp : public QObject {
 public:
  explicit Tfdmcxp(QObject* parent = nullptr);
  QString id_notadb, id_notacr, id_aplicacion, id_anticipo;
  bool seleccion_documento = false;     // the payables list hands a document back
  bool sin_seleccion_multiple = false;  // ... and only one
  int abre_interfaz(int tipo, const QString& prefijo, bool preguntar);
  int contabilice_notadbpr(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_notacrpr(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_aplicapr(int id_doc, int id_interfaz, const QDate& fecha);
  QString nombre_copia(int tipo, int id) { return kv::nombre_copia(tipo, id); }
};

extern Tfdmcxp* fdmcxp;

// The production data module: the production interface choice, the hand-over of the labour profile chosen in
// its search, and the check of a product's resources before it is scheduled. The check explodes the
// product's tree in the company database (DISPONIBILIDAD_RECURSOS) and keeps its rows under a consolidation
// id of its own until the next check or the program's end.
// Example: recurso_insuficiente("5001", "UND", 200, today) with not enough coffee in stock warns "El artículo
// 5001 No cuenta con los recursos sufientes para ser programado " as configuration PRODUCCION/DOCUMENTOS
// "ACCION A TOMAR SI EL RECURSO ES INSUFICIENTE" says, and answers whether scheduling may go on.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include "data/decimal.h"
#include "data/modulos.h"

namespace kv {
class ClientDataSet;
}

class Tfdmpro : public QObject {
 public:
  explicit Tfdmpro(QObject* parent = nullptr);
  // Deletes the consolidation rows of both checks.
  ~Tfdmpro() override;

  QString perfil_elegido;  // PRRH_ID picked in the labour-profile search

  // The resources found short by the last check (rows of DISPONIBILIDAD_RECURSOS whose DISPONIBLE is 'N').
  kv::ClientDataSet* CValdisponrec;

  // Whether the product may be scheduled: false only when a resource falls short and the configured action is
  // "PROHIBIR". An empty article gives false. "AVISAR" warns in the status bar, "AVISARG" and "PROHIBIR" in a
  // message box, any other action lets it pass silently. The previous check's rows are deleted, the tree is
  // exploded under a new id and the short resources read, all in one transaction.
  bool recurso_insuficiente(const QString& articulo, const QString& unidad, kv::Decimal cantidad, const QDate& fecha);
  // The same for checks made from a grid: its own consolidation id; the message boxes name the date.
  bool recurso_insuficiente_grilla(const QString& articulo, const QString& unidad, kv::Decimal cantidad,
                                   const QDate& fecha);

  // The consolidation ids of the last checks (0 before the first).
  int consolidado() const { return consolidado_; }
  int consolidado_grilla() const { return consolidado_grilla_; }

  // Without an interface the whole calling action is abandoned.
  int abre_interfaz(int tipo, const QString& prefijo, bool preguntar);

 private:
  bool verifique(int& consolidado, const QString& articulo, const QString& unidad, kv::Decimal cantidad,
                 const QDate& fecha, bool grilla);
  int consolidado_ = 0;
  int consolidado_grilla_ = 0;
};

// The inventory data module: the hand-off fields of the inventory windows, the inventory posting, and the stores
// of a stock adjustment (its counting sheet) and of a transfer's delivery confirmation (data/ajustes_traslados.cpp).
// Example: an adjustment saved with "Sólo imprimir sin ajustar" off moves its stock and prepares its posting.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "data/contabilizar_vista.h"
#include "data/decimal.h"
#include "data/modulo_area.h"

class QWidget;

namespace kv {
class ClientDataSet;

// A stock adjustment (type 14) saved from its counting window: the header row and its lines, the version of the
// header as the window read it, the accounting interface chosen for it and the adjustment's date; the window
// whose review of the posting opens over it.
struct DocumentoAjuste {
  ClientDataSet* cabecera = nullptr;
  ClientDataSet* lineas = nullptr;
  int id = 0;
  int version = 0;
  int interfaz = 0;
  QDate fecha;
  QWidget* ventana = nullptr;
};
// What a save of an adjustment did.
enum class GrabacionAjuste {
  Rehusada,  // told; nothing stored, the datasets keep their changes
  Grabada,   // the sheet was stored and is still one
  Ajustada,  // the sheet stopped being one: stored, its stock moved and its posting prepared (and made when it
             // needed no review)
};
// The steps of TfdmInv::grabar_ajuste, in order, as antes_de_paso_ajuste names them.
const QStringList& pasos_grabar_ajuste();

// What the delivery confirmation of a transfer came to.
enum class ConfirmacionTraslado {
  Confirmada,
  YaConfirmada,  // another desk confirmed it first (told)
  Rehusada,      // told: cancelled, no right, another branch, the box not ticked
  Fallida,       // an error, told by the central handler; nothing stored
};
// The steps of TfdmInv::confirme_traslado, in order, as antes_de_paso_traslado names them.
const QStringList& pasos_confirmar_traslado();
}  // namespace kv

class TfdmInv : public QObject {
 public:
  explicit TfdmInv(QObject* parent = nullptr);
  QString id_cambio_costo, id_entrada, id_salida, id_traslado, id_ajuste, id_ensamble, id_desensamble;
  QString id_reserva, id_orden_mercancia, id_orden_produccion, id_entrada_produccion, id_plan_produccion;
  QString id_salida_produccion, id_devolucion_produccion;
  int abre_interfaz(int tipo, const QString& prefijo, bool preguntar);
  int contabilice_entrada(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_salida(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_traslamercancia(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_ajuste(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_ensamble(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_desensamble(int id_doc, int id_interfaz, const QDate& fecha);
  QString nombre_copia(int tipo, int id) { return kv::nombre_copia(tipo, id); }
  // Stores a counting sheet's header and lines in one transaction, after checking that it is still a counting
  // sheet and that no other desk saved it since it was read. When the header's "Sólo imprimir sin ajustar" is off
  // the same transaction writes its stock movements (MUEVA_AJUSTE) and prepares its posting in both books, which
  // becomes the voucher at once when it needs no review; after the commit the review window opens for one that
  // does. A refusal or a failure is told and nothing is stored.
  kv::GrabacionAjuste grabar_ajuste(kv::DocumentoAjuste& doc);
  // The posting row of the transfer (13) and the adjustment (14): their interface, posting method and the texts
  // another desk's posting is told with.
  static kv::FilaContableVista fila_contable(int tipo);
  std::function<void(const char* paso)> antes_de_paso_ajuste;  // tests stop the save at a step
  // The balance a counting line starts from, in the main unit at the end of `fecha`: the lot's for a lot line
  // (`lote` given), the article's in the warehouse otherwise.
  kv::Decimal saldo_conteo(const QString& articulo, const QString& bodega, const QString& lote, const QDate& fecha);
  // Records that the goods of transfer `id` arrived: with the transfer's row locked, re-checks that it is not
  // confirmed yet nor cancelled, the user's right INVENTARIO 33 and that the destination warehouse is of the user's
  // branch (any branch for branch 0), then writes TRAN_CONFIRMA 'S' and the user into TRAN_USUARIO; the database
  // records the moment in the transfer's audit rows.
  kv::ConfirmacionTraslado confirme_traslado(qlonglong id, bool confirmada);
  std::function<void(const char* paso)> antes_de_paso_traslado;
};

extern TfdmInv* fdmInv;

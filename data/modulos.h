// The area data modules, one global instance each, created at start-up after the general one in this
// order: third parties, articles, receivables, cash, banks, accounting, sales, imports, production,
// inventory, purchases, payables. Each holds the hand-off fields of its area's windows, the choice of its
// accounting interface and its posting methods; the areas fill in the rest as their windows arrive.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "data/contabilizacion.h"
#include "data/contabilizar_vista.h"
#include "data/decimal.h"

// A posting method of a data module: one row of the posting table, run by the framework.
#define KV_CONTABILICE(metodo)                                                          \
  int metodo(int id_doc, int id_interfaz, const QDate& fecha) {                         \
    return kv::contabilizar(kv::miembro_contable(#metodo), id_doc, id_interfaz, fecha); \
  }

namespace kv {
// "No se han definido interfaces para el tipo ..." for a document type and prefix.
QString mensaje_sin_interfaz(int tipo, const QString& prefijo);
// The interface of a document type and prefix in an area's table, with the common message when none exists.
int abre_interfaz_area(QObject* modulo, const TablaInterfaz& tabla, int tipo, const QString& prefijo, bool preguntar);
}  // namespace kv

class QWidget;

namespace kv {
class ClientDataSet;
struct PropuestaPrecio;
struct RevisionPrecios;

// An order (type 34) or a quotation (type 35) edited in its view: the header row and its lines, and the version
// of the header as the view read it.
struct DocumentoPedido {
  ClientDataSet* cabecera = nullptr;
  ClientDataSet* lineas = nullptr;
  bool cotizacion = false;
  int id = 0;
  int version = 0;
};
// The steps of Tfdmfact::grabar_pedido, in order, as antes_de_paso_pedido names them.
const QStringList& pasos_grabar_pedido();

// A purchase order (type 23) edited in its view: the header row and its lines, the version of the header as the view
// read it and the supplier's minimum order amount (0: none).
struct DocumentoOrdenCompra {
  ClientDataSet* cabecera = nullptr;
  ClientDataSet* lineas = nullptr;
  int id = 0;
  int version = 0;
  Decimal pedido_minimo;
};
// What a save of a purchase order came to.
enum class GrabacionOrden {
  SinLineas,  // every line had quantity 0: nothing stored (the lines are gone from the view)
  Minimo,     // the stored total is below the supplier's minimum: told, nothing stored
  Rehusada,   // another desk saved it first, or a failure: told, nothing stored, the changes kept
  Grabada,
};
// The steps of Tfdmcmp::grabar_orden, in order, as antes_de_paso_orden names them.
const QStringList& pasos_grabar_orden();
}  // namespace kv

namespace kv {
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

class Tfdmfact : public QObject {
 public:
  explicit Tfdmfact(QObject* parent = nullptr);
  QString id_factura, id_remision, id_pedido, id_devolucion, id_cotizacion, id_credito;
  // The sales document the next print window prints (it reads the field and clears it).
  QString id_factura_impr, id_remision_impr, id_pedido_impr, id_devolucion_impr, id_cotizacion_impr;
  QString id_pendiente_impr, id_bono_impr;
  QDate fecha_pendiente_impr;
  bool solo_pendientes_impr = false;  // the backorder print lists only the lines still pending
  QString id_revision_precios;
  bool impresion_automatica = false;
  // Submit the invoice electronically even when automatic submission is off (cleared by the print window),
  // and let the contingency-gated routes send while the numbering range is in contingency.
  bool enviar_fe_forzado = false;
  bool enviar_fe_en_contingencia = false;
  int abre_interfaz(int tipo, const QString& prefijo, bool preguntar);
  // A cash-sale invoice is posted online only when configuration says so.
  int contabilice_factura(int id_doc, int id_interfaz, const QDate& fecha);
  KV_CONTABILICE(contabilice_factprofv)
  KV_CONTABILICE(contabilice_devolucion)
  // Marks a sales return "Env. sin referencia a FE" in one statement, while its credit note is not sent; the mark
  // is never cleared.
  void marque_devolucion_sin_referencia(qlonglong id);
  KV_CONTABILICE(contabilice_remiclie)
  KV_CONTABILICE(contabilice_rutero)
  QString nombre_copia(int tipo, int id) { return kv::nombre_copia(tipo, id); }
  // The surcharge of a customer's branch (CLSU_RECARGO) and the customer's usual discount rate (CLIE_DTOPOR)
  // that orders and quotations price with; 0 when the branch or customer does not exist or has none.
  kv::Decimal recargo_cliente(const QString& nit, const QString& sucursal);
  kv::Decimal descuento_cliente(const QString& nit);
  // The order and quotation views open in place-editing mode, and the quotation prices at cost; set by the opener.
  bool editar_pedido = false;
  bool cotizacion_automatica = false;
  // Stores the header and lines of an order or quotation in one transaction, after checking that no other desk
  // changed it since it was read and that a quotation was not turned into another document meanwhile. A refusal
  // or a failure is told, nothing is stored and the datasets keep their changes; false then.
  bool grabar_pedido(kv::DocumentoPedido& doc);
  std::function<void(const char* paso)> antes_de_paso_pedido;  // tests stop the save at a step
  // Stores a sale-price revision (type 39) with the ticked rows as its lines, 1, 2, 3..., in one transaction: its key
  // from CAMBIE_ID_REVPRECIO, its number from the database (the next free one when another desk took the one
  // proposed). A revision taken up again keeps its row and gets the ticked rows as its lines. Gives the key and
  // the number stored back in the header; a failure is told, nothing is stored and false is returned.
  bool grabe_revision_compras(kv::RevisionPrecios& r, const std::vector<kv::PropuestaPrecio>& marcadas);
  // The revision an earlier run left keyed 0 gets a real key and is cancelled; a failure is told, false then.
  bool descarte_revision_pendiente();
  std::function<void(const char* paso)> antes_de_paso_revision;  // tests stop the save at a step
};

class TfdmInv : public QObject {
 public:
  explicit TfdmInv(QObject* parent = nullptr);
  QString id_cambio_costo, id_entrada, id_salida, id_traslado, id_ajuste, id_ensamble, id_desensamble;
  QString id_reserva, id_orden_mercancia, id_orden_produccion, id_entrada_produccion, id_plan_produccion;
  QString id_salida_produccion, id_devolucion_produccion;
  int abre_interfaz(int tipo, const QString& prefijo, bool preguntar);
  KV_CONTABILICE(contabilice_entrada)
  KV_CONTABILICE(contabilice_salida)
  KV_CONTABILICE(contabilice_traslamercancia)
  KV_CONTABILICE(contabilice_ajuste)
  KV_CONTABILICE(contabilice_ensamble)
  KV_CONTABILICE(contabilice_desensamble)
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

class Tfdmcmp : public QObject {
 public:
  explicit Tfdmcmp(QObject* parent = nullptr);
  // Purchase documents to print (those to open go in Tfdmfact's fields).
  QString id_factura_impr, id_remision_impr, id_orden_impr, id_devolucion_impr;
  QString precios_iva_incluido = "N";  // 'S': the purchase document that opened a window carries VAT in its prices
  bool sugerido_pendiente = false;     // a suggested purchase list waits to be copied into an import invoice
  kv::Decimal precio_sugerido;         // unit price of every item copied from that list
  // The suggested purchase list itself: no window of this edition writes it (the import invoice view copies it).
  struct FilaSugerida {
    QString articulo, bodega, unidad;
    kv::Decimal sugerido, costo;
  };
  std::vector<FilaSugerida> Csugerido;
  // An interface whose id is 0 is refused.
  int abre_interfaz(int tipo, const QString& prefijo, bool preguntar);
  KV_CONTABILICE(contabilice_factcomp)
  KV_CONTABILICE(contabilice_remiprov)
  KV_CONTABILICE(contabilice_devolcomp)
  QString nombre_copia(int tipo, int id) { return kv::nombre_copia(tipo, id); }
  // The purchase order view opens in place-editing mode; set by the opener.
  bool editar_orden = false;
  // Stores a purchase order edited in its view: the line being edited posted (cancelled without an article), the
  // lines of quantity 0 dropped, the supplier's minimum tested against the stored total (equal passes), then header
  // and lines in one transaction, refused when another desk saved the order after this desk read it.
  kv::GrabacionOrden grabar_orden(kv::DocumentoOrdenCompra& doc);
  std::function<void(const char* paso)> antes_de_paso_orden;  // tests stop the save at a step
};

class Tfdmcxp : public QObject {
 public:
  explicit Tfdmcxp(QObject* parent = nullptr);
  QString id_notadb, id_notacr, id_aplicacion, id_anticipo;
  bool seleccion_documento = false;     // the payables list hands a document back
  bool sin_seleccion_multiple = false;  // ... and only one
  int abre_interfaz(int tipo, const QString& prefijo, bool preguntar);
  KV_CONTABILICE(contabilice_notadbpr)
  KV_CONTABILICE(contabilice_notacrpr)
  KV_CONTABILICE(contabilice_aplicapr)
  QString nombre_copia(int tipo, int id) { return kv::nombre_copia(tipo, id); }
};

class Tfdmter;
class TfdmArt;
class Tfdmimport;
class Tfdmpro;
class Tfdmcar;
class Tfdmcja;
class Tfdmbnc;
class Tfdmcnt;

extern Tfdmter* fdmter;
extern TfdmArt* fdmArt;
extern Tfdmcar* fdmcar;
extern Tfdmcja* fdmcja;
extern Tfdmbnc* fdmbnc;
extern Tfdmcnt* fdmcnt;
extern Tfdmfact* fdmfact;
extern Tfdmimport* fdmimport;
extern Tfdmpro* fdmpro;
extern TfdmInv* fdmInv;
extern Tfdmcmp* fdmcmp;
extern Tfdmcxp* fdmcxp;

namespace kv {
// Creates the general data module and the area modules in start-up order (once per program run).
void crear_modulos_datos(QObject* dueno);
}  // namespace kv

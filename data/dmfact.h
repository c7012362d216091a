// The sales data module: the hand-off fields of the sales windows (the document to open, the one to print), the
// sales posting, the customer's surcharge and discount that orders price with, and the stores of an order or
// quotation (data/pedidos.cpp) and of a sale-price revision (data/revision_precios.cpp).
// Example: the invoice print window reads id_factura_impr and clears it.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "data/decimal.h"
#include "data/modulo_area.h"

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
  int contabilice_factprofv(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_devolucion(int id_doc, int id_interfaz, const QDate& fecha);
  // Marks a sales return "Env. sin referencia a FE" in one statement, while its credit note is not sent; the mark
  // is never cleared.
  void marque_devolucion_sin_referencia(qlonglong id);
  int contabilice_remiclie(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_rutero(int id_doc, int id_interfaz, const QDate& fecha);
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

extern Tfdmfact* fdmfact;

// The purchases data module: the purchase documents to print, the suggested purchase list an import invoice
// copies, the purchases posting and the store of a purchase order (data/pedidos.cpp).
// Example: a purchase order below the supplier's minimum is told and not stored.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "data/decimal.h"
#include "data/modulo_area.h"

namespace kv {
class ClientDataSet;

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
  int contabilice_factcomp(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_remiprov(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_devolcomp(int id_doc, int id_interfaz, const QDate& fecha);
  QString nombre_copia(int tipo, int id) { return kv::nombre_copia(tipo, id); }
  // The purchase order view opens in place-editing mode; set by the opener.
  bool editar_orden = false;
  // Stores a purchase order edited in its view: the line being edited posted (cancelled without an article), the
  // lines of quantity 0 dropped, the supplier's minimum tested against the stored total (equal passes), then header
  // and lines in one transaction, refused when another desk saved the order after this desk read it.
  kv::GrabacionOrden grabar_orden(kv::DocumentoOrdenCompra& doc);
  std::function<void(const char* paso)> antes_de_paso_orden;  // tests stop the save at a step
};

extern Tfdmcmp* fdmcmp;

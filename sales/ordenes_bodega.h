// The delivery orders of a sales document (invoice or delivery note): one print job per warehouse of the
// document's lines that has a layout of its own (the layout type's prefix is the warehouse code), always on
// paper, titled "Oerden entrega Bodega 01 factura FV00000009". The document says which warehouses its lines
// name, opens its print rows for one warehouse and gives the items that print them; a warehouse without a
// layout, or without rows, gets no order and nothing is said.
#pragma once

#include <QString>
#include <functional>

#include "printing/formato.h"
#include "printing/motor.h"

namespace kv {
class ClientDataSet;
}
namespace kv::impresion {
class VentanaImpresion;
}

namespace kv::ventas {

struct OrdenesBodega {
  int tipo_formato = 0;
  // The distinct warehouse codes of the document's lines; the document id is its one parameter.
  QString sql_bodegas;
  qlonglong id_documento = 0;
  // The rows of one warehouse's order: `abrir` opens them for the warehouse (its layout given), `items` fills
  // what the engine prints from them and how. The rows are closed after each warehouse's print.
  ClientDataSet* filas = nullptr;
  std::function<void(const QString& bodega, const impresion::FormatoImpresion& f)> abrir;
  std::function<void(const impresion::FormatoImpresion& f, impresion::DatosImpresion& datos,
                     impresion::Variante& variante)>
      items;
  // After each warehouse's print, before its rows close (e.g. what could not be printed).
  std::function<void()> despues;
};

// The job title of a warehouse's order, spelled as the warehouses expect it.
QString titulo_orden_bodega(const QString& bodega, const QString& documento);

// Prints the orders; false when the window closed for want of a printer.
bool imprimir_ordenes_bodega(impresion::VentanaImpresion& ventana, const OrdenesBodega& o);

}  // namespace kv::ventas

// A stored report project: a JSON file in the installation folder (e.g. "contabilidad/Reportes/comprobantes.rav")
// holding named reports, each with named pages of components on the layout page of 1500 x 2000 units. The
// print window picks a report, may change the text of a named component, and the layout engine draws the
// page with the window's print rows and the project's parameters. Example:
//
//   {"parametros": ["Compania", "Usuario"],
//    "reportes": [{"nombre": "Comprobante", "papel": [8.5, 11],
//      "paginas": [{"nombre": "Comprobante.Page1", "lineas": 30, "entrelinea": 40, "fuente": "Arial", "tamano": 9,
//        "componentes": [
//          {"nombre": "Text21", "clase": "texto", "x": 600, "y": 80, "texto": "Comprobante contable"},
//          {"nombre": "Line1", "clase": "linea", "x": 60, "y": 300, "ancho": 1380},
//          {"nombre": "Compania1", "clase": "parametro", "parametro": "Compania", "x": 60, "y": 80, "largo": 60},
//          {"nombre": "Cuenta1", "clase": "campo", "campo": "CUENTA", "banda": "detalle", "x": 60, "y": 340},
//          {"nombre": "Debito1", "clase": "campo", "campo": "DEBITO", "banda": "detalle", "x": 1200, "y": 340,
//           "decimales": 2},
//          {"nombre": "SumDb", "clase": "suma", "campo": "DEBITO", "x": 1200, "y": 1800}]}]}]}
//
// Classes: "texto" (fixed text), "linea", "caja", "parametro", "campo" (a column of the rows: "banda"
// "encabezado" reads the first row, "detalle" every row, "pie" the first row below the last detail line),
// "suma" (a column summed over the rows, below the last detail line) and "pagina" (the page number).
// Numbers print right-aligned at x with "decimales" decimals; texts from x, cut to "largo" characters. A "campo"
// with "formato": "fecha" holds dates as "yyyymmdd" text and prints them as "yyyy/mm/dd".
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "printing/formato.h"
#include "printing/motor.h"

namespace kv {
class ClientDataSet;
}

namespace kv::impresion {

struct PaginaReporte {
  QString nombre;
  FormatoImpresion formato;             // the page as a layout the engine draws
  QHash<QString, int> textos;           // component name -> index in formato.lineas of a fixed text
  QHash<QString, QString> componentes;  // every component name -> its class

  // Changes the text of a fixed-text component; false when the page has no such text.
  bool cambiar_texto(const QString& componente, const QString& texto);
};

struct ReporteDefinido {
  QString nombre;
  std::vector<PaginaReporte> paginas;
  PaginaReporte* pagina(const QString& nombre);
};

class ProyectoReporte {
 public:
  // Reads the project; throws std::runtime_error with a message for the user when the file is missing or
  // is not a report project.
  static ProyectoReporte abrir(const QString& ruta);
  // The same from the project's text (`ruta` names it in the messages).
  static ProyectoReporte leer(const QByteArray& texto, const QString& ruta);

  QStringList parametros;
  std::vector<ReporteDefinido> reportes;

  ReporteDefinido* reporte(const QString& nombre);
};

// What a report page draws for the print rows and parameters given: header and footer values from the first
// row, one detail line per row, sums over all rows, the page number from the engine under way.
DatosImpresion datos_reporte(const ClientDataSet& filas, const QHash<QString, QString>& parametros,
                             std::function<int()> pagina);

// Writes a project the designer changed: refused (std::runtime_error) when it would not read back; the file it
// replaces is kept beside it as ruta + ".bak"; both readable and writable by their owner only.
void guardar_proyecto_reporte(const QString& ruta, const QByteArray& texto);

// The engine's settings for a report page: plain texts, zero printed, empty skipped.
Variante variante_reporte();

}  // namespace kv::impresion

// The routes the sender runs, one per provider key, each serving every kind (the provider library, the text
// file, the SFTP record file, the six web providers), and what the library route shares with the
// representation of an invoice already submitted.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "einvoice/envio.h"

namespace kv::fe {

// A route of the table: its provider key (kRutaLibreria for the library) and what it runs.
struct RutaFe {
  const char* clave;
  void (*correr)(Envio& e);
};
// Every route; a kind's keys (ClaseFe::orden) name rows of it.
const std::vector<RutaFe>& tabla_rutas();

// The provider's library through its module.
void ruta_libreria(Envio& e);

// The working folder of the library route: the installation's "Facturacion/<salesperson>/<user>" (the invoice,
// the return), "Cartera/notas/<user>" (the customer notes).
QString carpeta_trabajo(const Envio& e);
// The installation's carpeta ("\\Cartera\\") + "<salesperson>/<user>", both through the safe-name helper; empty
// when the installation's folder cannot be made.
QString carpeta_trabajo(const QString& dir_instalacion, const QString& carpeta, const QString& vendedor,
                        const QString& usuario);

// One line of the library's answer, split at "|" before each field's blanks (and, for the invoice, its dots)
// become "_"; the authority's date and time (field 4) as it came, "yyyy-mm-dd hh:mm:ss".
struct LineaRespuesta {
  QStringList campos;
  QString fecha_dian;
};
LineaRespuesta leer_linea_respuesta(const QString& linea, bool puntos);

// The health-sector block of an invoice of e-invoice type 2; "%%%%%" for every other invoice and for none.
QString bloque_salud(kv::Attachment& db, long long id_factura);
// An invoice already submitted: its representation kept in FACT_REPGRA when configured.
void pdf_guardado(Envio& e);

}  // namespace kv::fe

// The routes the submission frame runs (one per provider key) and the representation steps they share.
#pragma once

#include <QString>
#include <QStringList>

#include "einvoice/envio_fe.h"

namespace kv::fe {

// The provider's library through its module.
void ruta_libreria(Envio& e);
// The tagged text file handed to an outside agent.
void ruta_archivo_texto(Envio& e);
// The JSON web routes (rutas_json.h has their documents).
void ruta_dataico(Envio& e);
void ruta_dianketrova(Envio& e);
void ruta_plemsi(Envio& e);
void ruta_dispapeles(Envio& e);
// The XML web routes (ruta_facturatech.h, ruta_factura1.h have their documents).
void ruta_facturatech(Envio& e);
void ruta_factura1(Envio& e);
// A web route of a later version: says in the status bar that it is not available yet.
void ruta_no_disponible(Envio& e, Ruta r);

// The working folder of the library route: the installation's "Facturacion/<salesperson>/<user>".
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
// The steps after an accepted answer line of the library (representation, annex): true when the line is done.
bool pasos_linea_aceptada(Envio& e, const QStringList& campos, const QString& codigo_adjunto);
// An invoice already submitted: its representation kept in FACT_REPGRA when configured.
void pdf_guardado(Envio& e);

}  // namespace kv::fe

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
// A web route of a later version: says in the status bar that it is not available yet.
void ruta_no_disponible(Envio& e, Ruta r);

// The working folder of the library route: the installation's "Facturacion/<salesperson>/<user>".
QString carpeta_trabajo(const Envio& e);
// The steps after an accepted answer line of the library (representation, annex): true when the line is done.
bool pasos_linea_aceptada(Envio& e, const QStringList& campos, const QString& codigo_adjunto);
// An invoice already submitted: its representation kept in FACT_REPGRA when configured.
void pdf_guardado(Envio& e);

}  // namespace kv::fe

#include "sales/extras_factura.h"

#include <QCheckBox>
#include <QGuiApplication>

#include "data/dataset.h"
#include "data/dm.h"
#include "platform/dialogos.h"
#include "printing/formato.h"
#include "sales/imprfactura.h"

using namespace kv::impresion;

namespace kv::ventas {

ExtrasFactura::ExtrasFactura(Tfimprfactura& ventana) : w_(ventana) {
  CImprcert = new ClientDataSet("CImprcert", &ventana);
}

void ExtrasFactura::informar(const QString& texto) {
  kv::dialogos().mensaje(&w_, kv::TipoMensaje::Informacion, QGuiApplication::applicationDisplayName(), texto);
}

void ExtrasFactura::al_crear() {
  ajustes_ = leer_ajustes_certificados();
  retenciones_ = leer_retenciones(fdm->Ketrova, int(w_.id_documento), *w_.CImpfactura);
  const bool certificados = ofrecer_certificados(ajustes_, retenciones_);
  w_.ckcert->setVisible(certificados);
  w_.ckcert->setChecked(certificados);
  CImprcert->cerrar();
  if (certificados) abrir_certificado(*CImprcert, fdm->Ketrova, int(w_.id_documento));
}

bool ExtrasFactura::imprimir_certificados() {
  if (w_.ckcert->isHidden() || !w_.ckcert->isChecked()) return true;
  for (Certificado c : certificados_a_imprimir(ajustes_, retenciones_))
    if (!imprimir_certificado(c)) return false;
  return true;
}

bool ExtrasFactura::imprimir_certificado(Certificado c) {
  const DefinicionCertificado& def = definicion_certificado(c);
  const auto f = primer_formato(fdm->Ketrova, def.tipo);
  if (!f) {
    informar(def.sin_formato);
    return true;
  }
  const ClientDataSet& filas = *w_.CImpfactura;
  auto texto = [&](const char* columna) {
    return filas.vacio() ? QString() : kv::texto_valor(filas.valor(0, columna)).trimmed();
  };
  // The three certificates prepare their run alike: the layout's printer and paper, a job title naming the
  // invoice, the options dialog only under preview, and the PDF file in PDF-only mode.
  Preparacion p;
  p.codigo_impresora = f->formato.FORM_IMPRE;
  p.previsualizar = w_.previsualizar == "SI";
  p.ofrecer_opciones = p.previsualizar && !w_.solo_pdf;
  p.aplicar_horizontal = false;
  p.titulo = def.titulo + texto("PREF") + texto("NUMERO");
  p.solo_pdf = w_.solo_pdf;
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), def.archivo + w_.nombre_pdf);
  DatosImpresion datos;
  datos.encabezado = [this, c](const QString& d) {
    if (es_item_comun_certificado(d)) return w_.item_comun(d);
    return item_certificado(c, *CImprcert, d);
  };
  Variante v;
  v.locale = QLocale();
  v.imprimir_ceros = w_.imprimir_ceros;
  v.numero = FormaNumero::CeroOculto;
  v.pase_cierre = false;
  return w_.imprimir_formato(*f, v, std::move(datos), p) != ResultadoImpresion::SinImpresora;
}

}  // namespace kv::ventas

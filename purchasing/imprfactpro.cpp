#include "purchasing/imprfactpro.h"

#include <QBoxLayout>
#include <QFile>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmimport.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "printing/proyecto_reporte.h"
#include "purchasing/factpro_rav.h"
#include "ui/diseno_reporte.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {

const char* kReporteFactpro = "Factpro";
const char* kPaginaFactpro = "Factpro.Page1";

ClaseDocumento clase_factpro() {
  ClaseDocumento c;
  c.tipo = 137;
  c.titulo_ventana = "Impresión de factura de importación";
  c.leyenda = "Prepare la impresora y presione Imprimir para generar la factura";
  c.procedimiento = "IMPR_FACTPRO";
  c.tabla = "FACTURA_PROFORMA";
  c.clave = "FAPO_ID";
  c.anulado = "FAPO_ANULADO";
  c.titulo = "Factura de importación No. ";
  c.con_correo = false;
  c.formato_general = false;
  c.contabilizado = false;
  c.ancho = 324;
  c.alto = 140;
  return c;
}

// The box layout that holds `boton`, searched through the nested layouts of `l`.
QBoxLayout* fila_de_boton_factpro(QLayout* l, QWidget* boton) {
  if (!l) return nullptr;
  if (auto* b = qobject_cast<QBoxLayout*>(l); b && b->indexOf(boton) >= 0) return b;
  for (int i = 0; i < l->count(); ++i)
    if (QBoxLayout* b = fila_de_boton_factpro(l->itemAt(i)->layout(), boton)) return b;
  return nullptr;
}

}  // namespace

// The print of an import purchase invoice (type 137), opened modally by its view with F2 (Tfdmimport. id_facturai_impr,
// read and cleared at creation): the rows of IMPR_FACTPRO drawn on the report template
// "importacion/reportes/factpro.rav" of the installation folder (header, one detail line per item, sums and the foot
// after the last line), the company name in its text "Memo2", then the preview (print, PDF); the window closes after
// it. A missing template prints on the one the program carries and says so in the status bar. "F3: Diseñar" edits the
// template's components (ui/diseno_reporte.h), for administrators until a right is named.
TFimprfactpro::TFimprfactpro(QWidget* padre) : VentanaDocumento(clase_factpro(), fdmimport->id_facturai_impr, padre) {
  setObjectName("Fimprfactpro");
  SBSalir->setText("ESC: Salir");
  AdvGlowButton2 = new QPushButton("F3: Diseñar", this);
  AdvGlowButton2->setObjectName("AdvGlowButton2");
  AdvGlowButton2->setAutoDefault(false);
  // Beside "ESC: Salir", in the row of the frame's buttons.
  if (QBoxLayout* barra = fila_de_boton_factpro(layout(), SBSalir))
    barra->insertWidget(barra->indexOf(SBSalir), AdvGlowButton2);
  kv::al_pulsar(AdvGlowButton2, [this] { AdvGlowButton2Click(); });
  colocar_centrada(324, 140, 140, 135);
}

QString TFimprfactpro::ruta_plantilla() {
  return kv::ruta_instalacion(fdm->diraplicacion(), "importacion/reportes/factpro.rav");
}

QByteArray TFimprfactpro::plantilla(bool* propia) {
  QFile f(ruta_plantilla());
  const bool hay = f.open(QIODevice::ReadOnly);
  if (propia) *propia = !hay;
  return hay ? f.readAll() : QByteArray(kPlantillaFactpro);
}

void TFimprfactpro::imprimir() {
  bool propia = false;
  const QByteArray contenido = plantilla(&propia);
  if (propia)
    fdm->mostrar_advertencia("No se encontró la plantilla " + ruta_plantilla() +
                             ": se imprime con la plantilla de la instalación.");
  ProyectoReporte proyecto;
  try {
    proyecto = ProyectoReporte::leer(contenido, ruta_plantilla());
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return;
  }
  ReporteDefinido* r = proyecto.reporte(kReporteFactpro);
  PaginaReporte* pagina = r ? r->pagina(kPaginaFactpro) : nullptr;
  if (!pagina) {
    fdm->ManejarError(nullptr, nullptr,
                      std::runtime_error(QStringLiteral("El reporte %1 no tiene el informe %2.")
                                             .arg(ruta_plantilla(), kReporteFactpro)
                                             .toStdString()));
    return;
  }
  // A template without "Memo2" prints without the company's name.
  pagina->cambiar_texto("Memo2", fdm->configuracion("GENERAL", "GENERAL", "NOMBRE COMPANIA"));
  Preparacion p;
  p.previsualizar = true;
  p.ofrecer_opciones = !solo_pdf;
  p.aplicar_horizontal = false;
  p.titulo = clase().titulo + texto("PREF") + " " + texto("NUMERO");
  nombre_pdf = "Factura importacion " + texto("PREF") + texto("NUMERO");
  if (solo_pdf) {
    p.solo_pdf = true;
    p.ruta_pdf = ruta_pdf_documento();
  }
  imprimir_formato(pagina->formato, variante_reporte(),
                   datos_reporte(*CEntrada, {}, [this] { return numero_pagina(); }), p);
  fin_de_comando();
}

void TFimprfactpro::AdvGlowButton2Click() {
  // Until a right is named for it, only an administrator changes the template.
  if (!fdm->principal().es_administrador) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    return;
  }
  bool propia = false;
  const QByteArray contenido = plantilla(&propia);
  if (propia)
    fdm->mostrar_advertencia("No se encontró la plantilla " + ruta_plantilla() +
                             ": se diseña sobre la plantilla de la instalación.");
  kv::ejecutar_modal(new kv::DisenoReporte(ruta_plantilla(), contenido, this));
}

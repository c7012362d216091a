#include "accounting/imprcomproba.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/proyecto_reporte.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;
using kv::Decimal;

namespace {

constexpr int kTipoComprobante = 1;

// Detail items and the print-row column each one prints.
const QHash<QString, QString> kDetalleTexto = {
    {"CUENTA", "CUENTA"},
    {"NOMBRE CUENTA", "NOMCUENTA"},
    {"NIT TERCERO", "NIT"},
    {"NOMBRE TERCERO", "NOMTERCERO"},
    {"CENTRO COSTO", "PROYECTO"},
    {"SUBCENTRO COSTO", "CENTRO"},
    {"NOMBRE CENTRO COSTO", "NOMPROY"},
    {"NOMBRE SUBCEBTRO COSTO", "NOMCENT"},
    {"CONCEPTO ITEM", "ITCONCEPTO"},
    {"ARTICULO", "ARTICULO"},
    {"DESCRIPCION ARTICULO", "NOMARTIC"},
    {"DOCUMENTO ITEM", "NUMDOC"},
    {"DOCUMENTO APLICACION", "NUMAPLICA"},
    {"DOCUMENTO VENCE", "VENCE"},
};
const QHash<QString, QString> kDetalleNumero = {
    {"DEBITO ITEM", "DEBITO"},
    {"CREDITO ITEM", "CREDITO"},
    {"BASE ITEM", "BASE"},
    {"PORCENTAJE ITEM", "PORC"},
};
const QHash<QString, QString> kEncabezadoTexto = {
    {"TIPO", "TIPO"},         {"NOMBRE TIPO", "NOMTIPO"},   {"PREFIJO", "PREF"},
    {"NUMERO", "NUMERO"},     {"FECHA", "FECHA"},           {"CONCEPTO", "CONCEPTO"},
    {"REFERENCIA", "REFER"},  {"ENCABEZADO NIT", "NITENC"}, {"ENCABEZADO NOMBRE", "NOMENC"},
    {"OBSERVACIONES", "OBS"},
};

std::optional<Decimal> decimal(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return std::nullopt;
  return v.value<Decimal>();
}

}  // namespace

// The print of one accounting voucher, its local book or (with "Cuentas NIIF") its NIIF book. The voucher type's flag
// in the print rows decides the way: on the print layout of document type 1 whose prefix is the voucher type ("0000",
// the general layout, on F10), or on the stored report project "contabilidad/Reportes/comprobantes.rav" of the
// installation folder.
//
// Opened modally by the voucher windows after they wrote the key into Tfdmcnt.id_comprobante (left as it is); it prints
// once and closes.
Tfimprcomproba::Tfimprcomproba(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprcomproba");
  setWindowTitle("Imprimir comprobante");
  cimpr = new kv::ClientDataSet("cimpr", this);
  cimpr->set_conexion(&fdm->Ketrova);
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar el comprobante"),
                casilla(CBniif, "CBniif", "Cuentas NIIF"),
                fila({boton(BitBtn1, "BitBtn1", "F2:Imprimir"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  kv::al_pulsar(BitBtn1, [this] { imprimir(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  // F2, Enter, F10 and Esc act whatever modifier is held; there is no e-mail.
  teclas->quitar(Qt::Key_F12);
  colocar_centrada(420, 150, 140, 135);
  tipo_documento = kTipoComprobante;
}

void Tfimprcomproba::FormCreate() {}

QString Tfimprcomproba::ruta_reporte() {
  return kv::ruta_instalacion(fdm->diraplicacion(), "contabilidad/Reportes/comprobantes.rav");
}

QString Tfimprcomproba::texto(int fila, const QString& columna) const {
  if (fila >= cimpr->registros()) return {};
  QString t = kv::texto_valor(cimpr->valor(fila, columna));
  while (t.endsWith(' ')) t.chop(1);
  return t;
}

void Tfimprcomproba::imprimir() {
  id_ = fdmcnt->id_comprobante.trimmed().toLongLong();
  id_documento = id_;
  cimpr->cerrar();
  cimpr->set_sql(CBniif->isChecked() ? "SELECT * FROM IMPR_COMPROBANTE_NIIF(:ID)"
                                     : "SELECT * FROM IMPR_COMPROBANTE(:ID)");
  cimpr->set_parametro("ID", id_);
  cimpr->abrir();
  if (cimpr->registros() == 0) {
    // An unknown key: a report run without rows would print an empty sheet. (A header alone has its row.)
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(),
                           QStringLiteral("No se encontró el comprobante."));
    close();
    return;
  }
  suma_db_ = suma_cr_ = Decimal();
  for (int i = 0; i < cimpr->registros(); ++i) {
    if (auto v = decimal(cimpr->valor(i, "DEBITO"))) suma_db_ += *v;
    if (auto v = decimal(cimpr->valor(i, "CREDITO"))) suma_cr_ += *v;
  }
  if (texto(0, "FTO") == "S")
    imprimir_formato_comprobante();
  else
    imprimir_reporte();
  close();
}

ValorItem Tfimprcomproba::encabezado(const QString& d) {
  auto it = kEncabezadoTexto.find(d);
  if (it != kEncabezadoTexto.end()) {
    const QString t = texto(0, *it);
    return ValorItem::texto_o_nada(t);
  }
  if (d == "TOTAL DEBITOS") return ValorItem::numero(suma_db_, true);
  if (d == "TOTAL CREDITOS") return ValorItem::numero(suma_cr_, true);
  if (d == "MONTO COMPROBANTE") return ValorItem::numero(decimal(cimpr->valor(0, "MONTO")), true);
  if (d == "MONTO LETRAS") {
    const auto monto = decimal(cimpr->valor(0, "MONTO"));
    return ValorItem::texto(fdm->numero_a_letras(monto.value_or(Decimal())));
  }
  return item_comun(d);
}

ValorItem Tfimprcomproba::detalle(const QString& d, int fila) {
  auto t = kDetalleTexto.find(d);
  if (t != kDetalleTexto.end()) return ValorItem::texto(texto(fila, *t));
  auto n = kDetalleNumero.find(d);
  if (n != kDetalleNumero.end()) return ValorItem::numero(decimal(cimpr->valor(fila, *n)));
  if (d == "ITEM") return ValorItem::texto(texto(fila, "ITEM"));
  if (d == "NETO ITEM") {
    const auto db = decimal(cimpr->valor(fila, "DEBITO")), cr = decimal(cimpr->valor(fila, "CREDITO"));
    return ValorItem::numero(db.value_or(Decimal()) - cr.value_or(Decimal()));
  }
  if (d == "REFERENCIA ITEM") {
    // A reference that is not a number prints as it stands.
    const QString r = texto(fila, "ITREFER").trimmed();
    if (r.isEmpty()) return ValorItem::nada();
    return Decimal::parse(r) ? ValorItem::numero(Decimal::parse(r)) : ValorItem::texto(r);
  }
  return ValorItem::nada();
}

void Tfimprcomproba::imprimir_formato_comprobante() {
  const QString tipo = texto(0, "TIPO");
  // The key is the voucher type, whatever "USAR TIPO DE COMPROBANTE COMO PREFIJO DEL FORMATO A IMPRIMIR" says:
  // it is the only prefix the layouts of type 1 are kept under.
  const auto f = cargar_formato(fdm->Ketrova, kTipoComprobante, prefijo_formato(formato_general, tipo));
  if (!f) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(),
                           "No se encontró el formato de impresión para el comprobante " + tipo);
    return;
  }
  // The output goes where the options dialog sends it: no printer, paper or orientation of the layout.
  FormatoImpresion fi = *f;
  fi.formato.FORM_IMPRE.clear();
  fi.formato.FORM_PAPELAN.reset();
  fi.formato.FORM_PAPELAL.reset();
  Preparacion p;
  p.ofrecer_opciones = !solo_pdf;
  p.aplicar_horizontal = false;
  p.titulo = "Comprobante " + tipo + " " + texto(0, "PREF") + texto(0, "NUMERO");
  // A PDF-only run writes the voucher's file without the options dialog.
  p.solo_pdf = solo_pdf;
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), "Comprobante " + tipo.trimmed() + texto(0, "PREF") + texto(0, "NUMERO"));

  DatosImpresion datos;
  datos.encabezado = [this](const QString& d) { return encabezado(d); };
  GrupoDetalle g;
  g.filas = cimpr->registros();
  g.valor = [this](const QString& d, int fila) { return detalle(d, fila); };
  datos.detalle = {g};
  Variante v;
  v.texto = FormaTexto::Simple;
  v.numero = FormaNumero::VacioOmitido;
  v.items_pasan = {"TOTAL DEBITOS", "TOTAL CREDITOS"};
  v.pasan_en_todos = true;
  v.locale = QLocale();
  imprimir_formato(fi, v, std::move(datos), p);
}

void Tfimprcomproba::imprimir_reporte() {
  ProyectoReporte proyecto;
  try {
    proyecto = ProyectoReporte::abrir(ruta_reporte());
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return;
  }
  const bool carta =
      kv::impresion::configuracion_impresion("CONTABILIDAD", "COMPROBANTES",
                                             "TAMANO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES") == "CARTA";
  const QString nombre = carta ? QStringLiteral("Comprobante") : QStringLiteral("Comprobantemed");
  ReporteDefinido* r = proyecto.reporte(nombre);
  PaginaReporte* pagina = r ? r->pagina(nombre + ".Page1") : nullptr;
  if (!pagina) {
    fdm->ManejarError(
        nullptr, nullptr,
        std::runtime_error(
            QStringLiteral("El reporte %1 no tiene el informe %2.").arg(ruta_reporte(), nombre).toStdString()));
    return;
  }
  if (CBniif->isChecked()) pagina->cambiar_texto("Text21", "Comprobante contable NIIF");
  const QHash<QString, QString> parametros = {
      {"Compania", fdm->configuracion("GENERAL", "GENERAL", "NOMBRE COMPANIA")},
      {"Usuario", fdm->nombre_usuario},
  };
  Preparacion p;
  p.ofrecer_opciones = true;
  p.aplicar_horizontal = false;
  p.titulo = "Comprobante " + texto(0, "TIPO") + " " + texto(0, "PREF") + texto(0, "NUMERO");
  imprimir_formato(pagina->formato, variante_reporte(),
                   datos_reporte(*cimpr, parametros, [this] { return numero_pagina(); }), p);
}

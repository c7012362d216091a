/*
 * Prints one stored cash receipt and, if asked, the bank deposits linked to it. FormCreate copies
 * the receipt id and the change from fields shared through fdmcja, opens four datasets on that id
 * and loads the posting lines of both books. The print command then turns these into one header
 * callback and five detail groups for imprimir_formato. CImpcaja serves both sides: its first row
 * holds the header and its rows are the documents paid. Deposits are handed over one at a time
 * through fdmbnc->id_consigna_impr, each to its own window. Printing relies on FormCreate having
 * returned true.
 */
#include "cash/imprrecicaja.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmbnc.h"
#include "data/dmcja.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/impresoras.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;
using kv::Decimal;

namespace {

// The constructor's SQL texts carry the same 61 as a literal, so a change here has to be made
// there as well.
constexpr int kTipoRecibo = 61;

// Keeps a missing amount apart from a real zero: null becomes nullopt, which the callers pass on
// as an empty value.
std::optional<Decimal> decimal_de(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return std::nullopt;
  return v.value<Decimal>();
}

// The documents a receipt paid, as a detail group: its own columns plus the customer branch's name and the
// total applied (the CREE withholding is not part of it).
const std::vector<ItemColumna> kItemsDocumento = {
    {"DOCUMENTO ITEM", "TIPODOC"},
    {"DOCUMENTO TIPO", "TIPODOC"},
    {"DOCUMENTO PREFIJO", "PREFDOC"},
    {"DOCUMENTO NUMERO", "NUMDOC"},
    {"DOCUMENTO SUCURSAL", "SUCURSAL"},
    {"DOCUMENTO ABONO", "ABONODOC", TipoColumna::Numero},
    {"DOCUMENTO RETEFUENTE", "RTFTEDOC", TipoColumna::Numero},
    {"DOCUMENTO RETEIVA", "RTIVADOC", TipoColumna::Numero},
    {"DOCUMENTO RETEICA", "RTICADOC", TipoColumna::Numero},
    {"DOCUMENTO RETECREE", "RTCREEDOC", TipoColumna::Numero},
    {"DOCUMENTO DESCUENTO", "DSCTODOC", TipoColumna::Numero},
    {"DOCUMENTO SALDO", "SALDODOC", TipoColumna::Numero},
    {"DOCUMENTO ANTERIOR", "ANTERDOC", TipoColumna::Numero},
};

// Names answered from CImppago, the rows of IMPR_FORMAPAGO. Entries without a third field use the
// default column type.
const std::vector<ItemColumna> kItemsPago = {
    {"PAGO ITEM", "ITEMPAGO"},
    {"PAGO FORMA", "FORPAGO"},
    {"PAGO BANCO", "BCOPAGO"},
    {"PAGO CUENTA", "CTAPAGO"},
    {"PAGO NUMERO", "NUMPAGO"},
    {"PAGO FECHA", "FECPAGO", TipoColumna::Fecha},
    {"PAGO MONTO", "MONTOPAGO", TipoColumna::Numero},
};

// Names answered from CImpCruces. "CRUCE TOTAL ABONO" is not in the list because no column holds
// it; cruces() computes it from five of them.
const std::vector<ItemColumna> kItemsCruce = {
    {"CRUCE ITEM", "ITEMDOC"},
    {"CRUCE TIPO", "TIPODOC"},
    {"CRUCE PREFIJO", "PREFDOC"},
    {"CRUCE NUMERO", "NUMDOC"},
    {"CRUCE REFERENCIA", "NUMPRV"},
    {"CRUCE ABONO", "ABONODOC", TipoColumna::Numero},
    {"CRUCE RETEFUENTE", "RTFTEDOC", TipoColumna::Numero},
    {"CRUCE RETEIVA", "RTIVADOC", TipoColumna::Numero},
    {"CRUCE RETEICA", "RTICADOC", TipoColumna::Numero},
    {"CRUCE DESCUENTO", "DSCTODOC", TipoColumna::Numero},
    {"CRUCE SALDO", "SALDODOC", TipoColumna::Numero},
    {"CRUCE ANTERIOR", "ANTERDOC", TipoColumna::Numero},
};

// ABONODOC + RTFTEDOC + RTIVADOC + RTICADOC + DSCTODOC of a row.
ValorItem total_aplicado(const kv::ClientDataSet& ds, int fila) {
  Decimal total;
  // Tells a row with no amounts from one whose amounts add up to zero. With 100, 5, null, null and
  // 2 the result is 107; with five nulls it is an empty value, not 0.
  bool alguno = false;
  for (const char* c : {"ABONODOC", "RTFTEDOC", "RTIVADOC", "RTICADOC", "DSCTODOC"}) {
    if (auto v = decimal_de(ds.valor(fila, c))) {
      total += *v;
      alguno = true;
    }
  }
  return alguno ? ValorItem::numero(total) : ValorItem::numero(std::nullopt);
}

// Prepares a dataset without opening it: the :ID in its SQL is bound later, in FormCreate. The
// window is passed as owner, so nothing here deletes the dataset.
kv::ClientDataSet* filas_procedimiento(QObject* dueno, const char* nombre, const QString& sql) {
  auto* ds = new kv::ClientDataSet(nombre, dueno);
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql(sql);
  return ds;
}

}  // namespace

// The print of one stored cash receipt (type 61): on its layout (the receipt's prefix, or "0000" after F10) with the
// documents it paid, its payment lines, its posting lines of both books and its crossings walked side by side in one
// detail pass; its copy counted, sent by e-mail as a PDF (F12), and the bank deposits that took its payment documents
// printed after it when the check box is ticked. The counter opens it right after F2 stored a receipt; the receipt
// query opens it to reprint one.
Tfimprrecicaja::Tfimprrecicaja(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprrecicaja");
  setWindowTitle("Imprimir recibo de caja");
  CImpcaja = filas_procedimiento(this, "CImpcaja", "SELECT * FROM IMPR_RECICAJA(:ID)");
  CImppago = filas_procedimiento(this, "CImppago", "SELECT * FROM IMPR_FORMAPAGO(61, :ID)");
  CImpCruces = filas_procedimiento(this, "CImpCruces", "SELECT * FROM IMPR_CRUCES(61, :ID)");
  // DISTINCT matters because several payment lines of a receipt can end up in the same deposit;
  // without it that deposit would print once per line. ORDER BY keeps the printing order fixed by
  // deposit id.
  CImpconsig = filas_procedimiento(this, "CImpconsig",
                                   "SELECT DISTINCT COFA_IDDES FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = 61 "
                                   "AND COFA_IDORI = :ID AND COFA_TIPODES = 71 ORDER BY COFA_IDDES");
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar el recibo"),
                casilla(CheckBox1, "CheckBox1", "Imprimir adicionalmente las consignaciones"),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  colocar_centrada(340, 150, 140, 125);
  tipo_documento = kTipoRecibo;
  // The deposit print sets neither these module names nor contar_paginas, as it counts no copy.
  modulo_copias = "CAJA";
  modulo_espera = "CAJA";
  contar_paginas = true;
}

// Loads everything the print needs and returns false when no printer queue is installed. In that
// case no dataset has been opened, so the other methods must not be used.
bool Tfimprrecicaja::FormCreate() {
  fdm->ConfigurarProviders(this);
  id_recibo = fdmcja->id_recibo_impr;
  cambio = fdmcja->cambio_recibo;
  // A newly opened window starts with the layout of the receipt's own prefix, not the general one.
  formato_general = false;
  if (colas_instaladas().empty()) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinImpresoras);
    // The shared id is cleared on this path too, so a failed opening does not leave it behind for
    // the next window.
    fdmcja->id_recibo_impr.clear();
    return false;
  }
  previsualizar =
      kv::impresion::configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  id_documento = id_recibo.toLongLong();
  recibo_anulado =
      kv::texto_valor(
          kv::valor_unico(fdm->Ketrova, "SELECT RECA_ANULADO FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id_documento}))
          .trimmed() == "S";
  // All four queries take the same receipt id, so id_documento has to be set before this loop. The
  // deposit count and texto() further down need the datasets open.
  for (auto* ds : {CImpcaja, CImppago, CImpCruces, CImpconsig}) {
    ds->set_parametro("ID", id_documento);
    ds->abrir();
  }
  // The posting lines of both books are read once and kept in members; imprimir only wraps them in
  // detail groups.
  CImpcontab = leer_contabilizacion(fdm->Ketrova, kTipoRecibo, id_documento, "C");
  CImpcontan = leer_contabilizacion(fdm->Ketrova, kTipoRecibo, id_documento, "N");
  const bool hay_consignaciones = CImpconsig->registros() > 0;
  // Deposits are printed by default when there are any. With none, the box is hidden and also
  // unticked, which matters because imprimir looks at the tick and not at the visibility.
  CheckBox1->setChecked(hay_consignaciones);
  CheckBox1->setVisible(hay_consignaciones);
  nombre_pdf = "Recibo de Caja No " + texto("PREFIJO") + texto("NUMERO");
  fdmcja->id_recibo_impr.clear();
  return true;
}

// Header columns come from the first row. An empty dataset gives an empty string, which the
// titles, the PDF name and the e-mail data accept as it is.
QString Tfimprrecicaja::texto(const QString& columna) const {
  if (CImpcaja->registros() == 0) return {};
  return kv::texto_valor(CImpcaja->valor(0, columna)).trimmed();
}

// Answers one header name from the first CImpcaja row, from the change, or from a query of its own
// for the customer's e-mail and balances. Those queries run only if the layout asks for the name.
// Names not handled here go to item_comun.
ValorItem Tfimprrecicaja::encabezado(const QString& d) {
  if (CImpcaja->registros() == 0) return item_comun(d);
  const auto t = &ValorItem::texto_o_nada;
  auto monto = [this](const QString& c) { return ValorItem::numero(decimal_de(CImpcaja->valor(0, c)), true); };
  const QString prefijo = texto("PREFIJO"), numero = texto("NUMERO"), nit = texto("NIT");
  const QDate fecha = CImpcaja->valor(0, "FECHA").toDate();
  if (d == "PREFIJO") return t(prefijo);
  if (d == "NUMERO") return t(numero);
  // The asterisks are the start and stop characters of Code 39: number 123 becomes *123*.
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + numero + "*");
  if (d == "NUMERO COMPLETO BARRAS") return ValorItem::texto("*" + prefijo + numero + "*");
  if (d == "FECHA") return t(fecha.isValid() ? fecha.toString("yyyy/MM/dd") : QString());
  if (d == "FECHA LETRAS") return t(fecha_letras(fecha));
  if (d == "CAJA") return t(texto("NOMCAJA"));
  if (d == "COBRADOR CODIGO") return t(texto("CODCOBR"));
  if (d == "COBRADOR NOMBRE") return t(texto("NOMCOBR"));
  if (d == "NIT") return t(nit);
  if (d == "DV") return t(texto("DV"));
  if (d == "NIT BARRAS") return ValorItem::texto("*" + nit + "*");
  if (d == "TERCERO NOMBRE") return t(texto("NOMBRE"));
  if (d == "TERCERO DIRECCION") return t(texto("DIR"));
  if (d == "TERCERO CIUDAD") return t(texto("CIU"));
  if (d == "TERCERO TELEFONO") return t(texto("TEL"));
  if (d == "TERCERO CORREO")
    return t(kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = ?", {nit}))
                 .trimmed());
  if (d == "OBSERVACIONES") return t(texto("OBS"));
  if (d == "CONCEPTO") return t(texto("CONCEPTO"));
  // What the customer handed over, change included: a MONTO of 95,000 with a change of 5,000
  // prints 100,000. A null MONTO stays empty even if there is change.
  if (d == "TOTAL RECIBIDO") {
    auto m = decimal_de(CImpcaja->valor(0, "MONTO"));
    return ValorItem::numero(m ? std::optional<Decimal>(*m + cambio) : std::nullopt, true);
  }
  if (d == "TOTAL DESCUENTO") return monto("DSCTO");
  if (d == "EXCEDENTE") return monto("EXCEDE");
  if (d == "TOTAL RETEFUENTE") return monto("RTFTE");
  if (d == "TOTAL RETENCION IVA") return monto("RTIVA");
  if (d == "TOTAL RETENCION ICA") return monto("RTICA");
  if (d == "TOTAL RETENCION CREE") return monto("RTCREE");
  // Spells out MONTO without the change, so in the same example the words say 95,000 while "TOTAL
  // RECIBIDO" shows 100,000.
  if (d == "TOTAL LETRAS") {
    auto m = decimal_de(CImpcaja->valor(0, "MONTO"));
    return m ? ValorItem::texto(fdm->numero_a_letras(*m)) : ValorItem::nada();
  }
  if (d == "TOTAL CARTERA" || d == "TOTAL CARTERA SUCURSAL") {
    // Both balance procedures receive the day after the receipt's date: a receipt of 2024/01/31
    // passes 2024/02/01.
    const QDate dia_siguiente = fecha.addDays(1);
    QVariant saldo;
    if (d == "TOTAL CARTERA") {
      saldo = kv::valor_unico(fdm->Ketrova, "SELECT SALDO FROM SALDO_CLIENTE(?, ?, 0)", {nit, dia_siguiente});
    } else {
      // The balance is asked for one branch only. MAX picks the highest branch value among the
      // receipt's detail lines, so with lines for 001 and 003 the balance printed is that of 003.
      const QVariant sucursal = kv::valor_unico(
          fdm->Ketrova, "SELECT MAX(RCDE_SUCURSAL) FROM RECIBOS_CAJA_DETALLE WHERE RECA_ID = ?", {id_documento});
      saldo = kv::valor_unico(fdm->Ketrova, "SELECT SALDO FROM SALDO_CLIENTE_SUCURSAL(?, ?, ?, 0)",
                              {nit, sucursal, dia_siguiente});
    }
    return ValorItem::numero(decimal_de(saldo), true);
  }
  if (d == "CAMBIO") return ValorItem::numero(cambio, true);
  return item_comun(d);
}

GrupoDetalle Tfimprrecicaja::documentos() {
  GrupoDetalle g = grupo_dataset(*CImpcaja, kItemsDocumento);
  // A receipt that paid no document still has its one header row; it prints no document line.
  if (g.filas == 1 && CImpcaja->valor(0, "ITEMDOC").isNull()) g.filas = 0;
  // The original lookup must be copied before g.valor is replaced; a lambda that called g.valor
  // itself would end up calling the new function without end.
  auto base = g.valor;
  const kv::ClientDataSet* ds = CImpcaja;
  // Adds two names that are not plain columns and leaves the rest to the original lookup. The
  // captured pointer is the window's own dataset, which stays open while printing.
  g.valor = [base, ds](const QString& dato, int fila) {
    if (dato == "DOCUMENTO TOTAL ABONO") return total_aplicado(*ds, fila);
    if (dato == "DOCUMENTO NOMBRE SUCURSAL") {
      // Branch codes are looked up together with the customer's NIT, both from the same row. The
      // query runs again for each line whose branch name is printed.
      const QString nombre =
          kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                          "SELECT CLSU_NOMBRE FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND "
                                          "CLCU_COD = ?",
                                          {kv::texto_valor(ds->valor(fila, "NIT")).trimmed(),
                                           kv::texto_valor(ds->valor(fila, "SUCURSAL")).trimmed()}))
              .trimmed();
      return ValorItem::texto_o_nada(nombre);
    }
    return base(dato, fila);
  };
  return g;
}

GrupoDetalle Tfimprrecicaja::pagos() { return grupo_dataset(*CImppago, kItemsPago); }

// Wraps the lookup as documentos() does, adding just the computed total. The row count is left as
// the dataset gives it, so no crossings means no lines.
GrupoDetalle Tfimprrecicaja::cruces() {
  GrupoDetalle g = grupo_dataset(*CImpCruces, kItemsCruce);
  auto base = g.valor;
  const kv::ClientDataSet* ds = CImpCruces;
  g.valor = [base, ds](const QString& dato, int fila) {
    return dato == "CRUCE TOTAL ABONO" ? total_aplicado(*ds, fila) : base(dato, fila);
  };
  return g;
}

void Tfimprrecicaja::imprimir() {
  // The function needs its full qualification because the member of the same name hides it inside
  // this class. The prefix is worked out on every print, so a change of formato_general takes
  // effect on the next one.
  prefijo_formato = kv::impresion::prefijo_formato(formato_general, texto("PREFIJO"));
  const auto f = cargar_formato(fdm->Ketrova, kTipoRecibo, prefijo_formato);
  if (!f) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
    // Even without a layout the command ends through fin_de_comando, like a completed print, and
    // no deposit is printed.
    fin_de_comando();
    return;
  }
  Preparacion p;
  p.codigo_impresora = f->formato.FORM_IMPRE;
  p.previsualizar = previsualizar == "SI";
  p.ofrecer_opciones = p.previsualizar && !solo_pdf;
  p.titulo = "Recibo de caja No. " + texto("PREFIJO") + texto("NUMERO");
  p.solo_pdf = solo_pdf;
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), nombre_pdf);

  DatosImpresion datos;
  datos.encabezado = [this](const QString& d) { return encabezado(d); };
  // Both books travel as detail groups here, using the lines FormCreate loaded, so
  // datos.contabilizacion is left unset, unlike in the deposit print.
  datos.detalle = {documentos(), pagos(), grupo_contable(CImpcontab, "C"), grupo_contable(CImpcontan, "N"), cruces()};
  datos.anulado = recibo_anulado;
  datos.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  Variante v;
  v.locale = QLocale();
  const ResultadoImpresion r = imprimir_formato(*f, v, std::move(datos), p);
  // Neither the deposits nor fin_de_comando may run after this result, since the window is already
  // closed.
  if (r == ResultadoImpresion::SinImpresora) return;  // the base closed the window
  // Deposits follow only a receipt that was really printed. Any other result skips the loop but
  // still reaches fin_de_comando.
  if (r == ResultadoImpresion::Impreso && CheckBox1->isChecked()) {
    for (int i = 0; i < CImpconsig->registros(); ++i) {
      // The id has to be in the shared field before the window is created, because the deposit's
      // FormCreate reads it from there and then clears it.
      fdmbnc->id_consigna_impr = kv::texto_valor(CImpconsig->valor(i, "COFA_IDDES")).trimmed();
      // Running each window modally keeps the shared field to one deposit at a time. If a window
      // cannot be created, that deposit is passed over and the loop continues.
      if (QWidget* w = kv::crear_ventana("Tfimprconsignabco", this)) kv::ejecutar_modal(w);
    }
  }
  fin_de_comando();
}

// Supplies the recipient and the texts for the e-mail. The address is read from TERCEROS by the
// receipt's NIT at the time of sending, and it is not checked here, so destinatarios can be empty.
std::optional<CorreoDocumento> Tfimprrecicaja::correo_documento() {
  CorreoDocumento c;
  c.destinatarios = kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = ?",
                                                    {texto("NIT")}))
                        .trimmed();
  c.nombre_cliente = texto("NOMBRE");
  c.asunto = "-RECIBO DE CAJA";
  c.frase = "Adjunto recibo de caja expedido a su nombre.";
  return c;
}

/*
 * Prints a single bank deposit. FormCreate takes the deposit id from a field shared through
 * fdmbnc, runs IMPR_CONSIGNA for it and keeps the rows open; imprimir then hands them to the
 * layout engine through callbacks. The same rows serve twice: row 0 supplies the header values,
 * and the whole set supplies the item lines and the total. The shared field must be filled before
 * FormCreate runs, because it is emptied there.
 */
#include "cash/imprconsignabco.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmbnc.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;
using kv::Decimal;

namespace {

// Selects both the layout and the posting lines. The receipt print finds its deposits with the
// same 71 in COFA_TIPODES, so the two must stay equal.
constexpr int kTipoConsignacion = 71;

// Pairs the name a layout uses with the cconsigna column that answers it. A renamed procedure
// column must be changed here too.
const std::vector<ItemColumna> kItemsCheque = {
    {"FORMA PAGO", "FORPAGO"},
    {"CODIGO BANCO CHEQUE", "DET_CODBCO"},
    {"CUENTA CHEQUE", "DET_CUENTA"},
    {"NUMERO CHEQUE", "DET_NUMERO"},
    {"FECHA PAGO", "DET_FECHA", TipoColumna::Fecha},
    {"NUMERO RECIBO", "DET_RDC"},
    {"MONTO PAGO", "DET_MONTO", TipoColumna::Numero},
};

}  // namespace

// The print of one bank deposit (type 71) on its layout: the items deposited (payment form, cheque data, the receipt
// that brought each), then the posting lines of both books. The receipt print opens it once for each deposit that took
// the receipt's payment documents; it prints once and closes, counting no copy.
Tfimprconsignabco::Tfimprconsignabco(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprconsignabco");
  setWindowTitle("Imprimir consignaciones");
  cconsigna = new kv::ClientDataSet("cconsigna", this);
  cconsigna->set_conexion(&fdm->Ketrova);
  // The :ID parameter stays unbound until FormCreate, so the dataset cannot be opened earlier.
  cconsigna->set_sql("SELECT * FROM IMPR_CONSIGNA(:ID)");
  using namespace kv::ui;
  construir(this, columna({
                      etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar el documento"),
                      fila({boton(imprimir_boton, "imprimir", "F2:Imprimir"), boton(SBSalir, "SBSalir", "ESC: Salir")}),
                  }));
  kv::al_pulsar(imprimir_boton, [this] { imprimirClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  // F2 prints and Esc closes, also with Ctrl or Shift held, never with Alt alone.
  teclas->regla = kv::ModificadoresTeclas::SinAltSolo;
  // The receipt print uses F10 for the general layout and F12 for e-mail. This window has neither,
  // so those keys and both Enter keys are taken out.
  for (int k : {Qt::Key_F10, Qt::Key_F12, Qt::Key_Return, Qt::Key_Enter}) teclas->quitar(k);
  RvSystem1.titulo_opciones = "Output Options";
  RvSystem1.titulo_estado = "Report Status";
  RvSystem1.titulo_vista = "Report Preview";
  colocar_centrada(344, 146, 140, 150);
  tipo_documento = kTipoConsignacion;
}

void Tfimprconsignabco::FormCreate() {
  fdm->ConfigurarProviders(this);
  id_consignacion = fdmbnc->id_consigna_impr;
  // toLongLong gives 0 for empty or non-numeric text, and the queries below then run with id 0.
  id_documento = id_consignacion.toLongLong();
  // Only "S" after trimming marks the deposit as void; it decides whether datos.anulado is set in
  // imprimir.
  consignacion_anulada =
      kv::texto_valor(
          kv::valor_unico(fdm->Ketrova, "SELECT CONS_ANULADO FROM CONSIGNA WHERE CONS_ID = ?", {id_documento}))
          .trimmed() == "S";
  cconsigna->set_parametro("ID", id_documento);
  cconsigna->abrir();
  // Has to follow abrir, since texto reads the open rows: PREF "A" and NUMERO "15" give
  // "Consignacion No A15".
  nombre_pdf = "Consignacion No " + texto("PREF") + texto("NUMERO");
  fdmbnc->id_consigna_impr.clear();
}

// Reads the first row only and returns an empty string when there is none, so callers can build
// titles and names without checking.
QString Tfimprconsignabco::texto(const QString& columna) const {
  if (cconsigna->registros() == 0) return {};
  return kv::texto_valor(cconsigna->valor(0, columna)).trimmed();
}

// Resolves one header name asked for by the layout. Names not matched here go to item_comun, and
// so does every name when the deposit has no rows, which keeps the reads of row 0 valid.
ValorItem Tfimprconsignabco::encabezado(const QString& d, int entrelinea) {
  const auto t = &ValorItem::texto_o_nada;
  if (cconsigna->registros() == 0) return item_comun(d);
  const QDate fecha = cconsigna->valor(0, "FECHA").toDate();
  if (d == "PREFIJO") return t(texto("PREF"));
  if (d == "NUMERO") return t(texto("NUMERO"));
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + texto("NUMERO") + "*");
  if (d == "FECHA" || d == "FECHA LETRAS") return t(fecha.isValid() ? fecha.toString("yyyy/MM/dd") : QString());
  if (d == "CONCEPTO") return t(texto("CONCEPTO"));
  if (d == "TITULAR") return t(texto("TITULAR"));
  if (d == "NUMERO CTA") return t(texto("NROCUENTA"));
  if (d == "CODIGO CTA") return t(texto("CODCUENTA"));
  if (d == "CODIGO BANCO") return t(texto("CODBANCO"));
  if (d == "BANCO") return t(texto("NOMBANCO"));
  if (d == "TOTAL") {
    // The total follows the cheque lines of the page once more than its own DAFO_POSYVAR says.
    Decimal total;
    // Null amounts are skipped: rows of 100.00, null and 50.50 add up to 150.50.
    for (int i = 0; i < cconsigna->registros(); ++i) {
      const QVariant v = cconsigna->valor(i, "DET_MONTO");
      if (!v.isNull()) total += v.value<Decimal>();
    }
    // The shift is the page's line count times the line spacing: 20 lines at a spacing of 4 lower
    // the total by 80.
    return ValorItem::numero(total).bajado(lineas_pagina() * entrelinea);
  }
  // "TOTAL FORMA PAGO 3" reads TOTALFORMA3. A null column is passed on as no value instead of
  // zero, and a number outside 1 to 4 falls through to item_comun.
  for (int n = 1; n <= 4; ++n) {
    if (d == QString("TOTAL FORMA PAGO %1").arg(n)) {
      const QVariant v = cconsigna->valor(0, QString("TOTALFORMA%1").arg(n));
      return ValorItem::numero(v.isNull() ? std::nullopt : std::optional<Decimal>(v.value<Decimal>()));
    }
  }
  return item_comun(d);
}

void Tfimprconsignabco::imprimir() {
  const auto f = cargar_formato(fdm->Ketrova, kTipoConsignacion, texto("PREF"));
  if (!f) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
    close();
    return;
  }
  previsualizar =
      kv::impresion::configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  Preparacion p;
  p.codigo_impresora = f->formato.FORM_IMPRE;
  p.previsualizar = previsualizar == "SI";
  // The options are offered only together with the preview, and not when the job just writes a
  // PDF.
  p.ofrecer_opciones = p.previsualizar && !solo_pdf;
  p.aplicar_horizontal = false;
  p.titulo = "Consignación  No. " + texto("PREF") + texto("NUMERO");
  p.solo_pdf = solo_pdf;
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), nombre_pdf);

  const int entrelinea = f->formato.FORM_ENTRELINEA;
  DatosImpresion datos;
  datos.encabezado = [this, entrelinea](const QString& d) { return encabezado(d, entrelinea); };
  datos.detalle = {grupo_dataset(*cconsigna, kItemsCheque)};
  // The local copy lets the callback capture the id alone. Posting lines are read when a book is
  // asked for, unlike in the receipt print, which loads both books beforehand.
  const qlonglong id = id_documento;
  datos.contabilizacion = [id](const QString& libro) {
    return leer_contabilizacion(fdm->Ketrova, kTipoConsignacion, id, libro);
  };
  datos.anulado = consignacion_anulada;
  datos.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  Variante v;
  v.numero = FormaNumero::SinVacio;
  v.libros = {"C", "N"};
  v.primera_linea_detalle = 1;
  v.detalle_con_cierre = true;
  v.locale = QLocale();
  imprimir_formato(*f, v, std::move(datos), p);
  // The print result is not examined: the window closes either way, and the receipt's loop can go
  // on to its next deposit.
  close();
}

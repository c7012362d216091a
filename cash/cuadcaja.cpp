/*
 * Asks for a day, a register and a remark, runs three stored-procedure queries for them and hands
 * their rows to the layout printer. The constructor prepares datasets and controls; FormCreate()
 * has to follow it, because it opens the register list and fills the combo that caja() reads.
 * imprimir() then fixes the day in dia_, opens the three datasets and notes in totales_ which row
 * holds each total. The printer gets its content through callbacks: encabezado() answers heading
 * items and the detail groups answer list items, both reading the datasets by row number, so the
 * rows must not change while printing runs.
 */
#include "cash/cuadcaja.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcja.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "printing/textos_formato.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {

// Layout type that imprimir() looks up; without a layout of this type it tells the user and closes
// without printing.
constexpr int kTipoCuadre = 131;

// Header items that print a column of the totals row as they are named.
const QHash<QString, QString>& columnas_totales() {
  // Built once, on the first call, and shared afterwards. The lambda exists so that the loop can
  // add the numbered entries before the table becomes const.
  static const QHash<QString, QString> c = [] {
    QHash<QString, QString> h{
        {"FACTURA INICIAL", "FACTMIN"},
        {"FACTURA FINAL", "FACTMAX"},
        {"DEVOLUCION INICIAL", "DEVTMIN"},
        {"DEVOLUCION FINAL", "DEVTMAX"},
        {"RECIBO INICIAL", "RECIMIN"},
        {"RECIBO FINAL", "RECIMAX"},
        {"EGRESO INICIAL", "EGREMIN"},
        {"EGRESO FINAL", "EGREMAX"},
        {"PROVISIONAL INICIAL", "RECPMIN"},
        {"PROVISIONAL FINAL", "RECPMAX"},
        {"SUMA PROVISIONALES", "RECPROV"},
        {"INGRESO VENTA EFECTIVO", "INGVTAEF"},
        {"INGRESO CARTERA EFECTIVO", "INGCXCEF"},
        {"SUMA OTRAS FORMAS PAGO", "FORMAOT"},
        {"VENTA CONTADO", "VTACONTADO"},
        {"VENTA CREDITO", "VTACREDITO"},
        {"VENTA APLICADA", "VTAAPLICA"},
        {"VENTA TOTAL", "VTATOTAL"},
        {"VENTA RETENCIONES", "VTARETS"},
        {"DEVOLUCION CONTADO", "DEVCONTADO"},
        {"DEVOLUCION CREDITO", "DEVCREDITO"},
        {"DEVOLUCION EGRESO", "DEVEGRESO"},
        {"DEVOLUCION TOTAL", "DEVTOTAL"},
        {"DEVOLUCION RETENCIONES", "DEVRETS"},
        {"DEVOLUCION OTRO DIA", "DEVOTRODIA"},
        {"NETO CONTADO", "NETOCONTADO"},
        {"NETO CREDITO", "NETOCREDITO"},
        {"NETO TOTAL", "NETOTOTAL"},
        {"NETO RETENCIONES", "NETORETS"},
        {"INGRESO CONTADO", "INGCONTADO"},
        {"INGRESO DESCUENTOS", "INGDESCTO"},
        {"INGRESO CARTERA", "INGCXC"},
        {"INGRESO OTROS", "INGOTROS"},
        {"INGRESO TOTAL", "INGTOTAL"},
        {"ANTICIPOS", "ANTICIPOS"},
        {"EGRESO CXPAGAR", "EGRCXP"},
        {"EGRESO OTROS", "EGROTROS"},
        {"EGRESO TOTAL", "EGRTOTAL"},
        {"CONSIGNACIONES", "CONSIGNA"},
        {"TRASLADOS INGRESO", "TRASLADOIN"},
        {"TRASLADOS EGRESO", "TRASLADOEG"},
        {"SALDO INICIAL", "SALDOINI"},
        {"SALDO FINAL", "SALDOFIN"},
        {"TOTAL DIA", "TOTDIA"},
        {"MOVIMIENTO DIA", "MOVDIA"},
        {"NETO EFECTIVO", "NETOEF"},
    };
    // "INGRESO FORMA PAGO 10" is FORMAP0.
    for (int i = 1; i <= 29; ++i)
      h.insert(QString("INGRESO FORMA PAGO %1").arg(i), i == 10 ? QString("FORMAP0") : QString("FORMAP%1").arg(i));
    return h;
  }();
  return c;
}

// The two lists of paid documents are one result (CUADRE_UNA_CAJA_DOCUMENTOS), the documents left without
// balance first.
const std::vector<ItemColumna> kCartera = {
    {"CARTERA TIPO", "TIPO"},
    {"CARTERA NUMERO", "NUMERO"},
    {"CARTERA NIT", "NIT"},
    {"CARTERA NOMBRE", "NOMBRE"},
    {"CARTERA MONTO", "MONTO", TipoColumna::Numero},
};
// Reads the same result columns as kCartera plus SALDO. The two groups cover different rows of one
// dataset, so the prefix of the item names is what tells the lists apart on a layout.
const std::vector<ItemColumna> kAbonos = {
    {"ABONOS TIPO", "TIPO"},
    {"ABONOS NUMERO", "NUMERO"},
    {"ABONOS NIT", "NIT"},
    {"ABONOS NOMBRE", "NOMBRE"},
    {"ABONOS MONTO", "MONTO", TipoColumna::Numero},
    {"ABONOS SALDO", "SALDO", TipoColumna::Numero},
};
// EGRMONTO is marked as a number; the other columns keep the default type of ItemColumna.
const std::vector<ItemColumna> kEgresos = {
    {"EGRESO TIPO", "EGRTIPO"},     {"EGRESO NUMERO", "EGRNUM"},    {"EGRESO NIT", "EGRNIT"},
    {"EGRESO NOMBRE", "EGRNOMBRE"}, {"EGRESO CONCEPTO", "EGRCONC"}, {"EGRESO MONTO", "EGRMONTO", TipoColumna::Numero},
};
// These columns belong to CImpfactura and are read for the rows that follow its block of totals.
const std::vector<ItemColumna> kFormasPago = {
    {"FORMA PAGO NOMBRE", "CHETIPO"},
    {"FORMA PAGO RECIBO", "CHERECIBO"},
    {"FORMA PAGO NUMERO", "CHENUMERO"},
    {"FORMA PAGO MONTO", "CHEMONTO", TipoColumna::Numero},
};

// A detail set over the rows desde .. desde + filas - 1 of a client dataset.
GrupoDetalle tramo_dataset(const kv::ClientDataSet& ds, std::vector<ItemColumna> items, int desde, int filas) {
  // The closure takes over the items but keeps a plain pointer to the dataset, which therefore has
  // to outlive the group and keep its rows. Rows are counted from the start of the stretch: with
  // desde 3 and filas 2, fila 0 and fila 1 read dataset rows 3 and 4.
  GrupoDetalle g;
  g.filas = filas;
  g.valor = [p = &ds, items = std::move(items), desde](const QString& dato, int fila) {
    return valor_columna(*p, desde + fila, items, dato);
  };
  return g;
}

}  // namespace

// The day's cash count of one cash register: the ranges of numbers issued, the sales, income, payments, balances and
// income by payment form of that day, and the lists of receivables collected, payments on account, payments made and
// payment documents received, all computed by the company database and drawn on the layout of type 131. The main window
// opens it from "Cierre" / "Cuadre caja" (Ctrl+E).
Tfcuadcaja::Tfcuadcaja(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fcuadcaja");
  setWindowTitle("Imprimir cuadre caja");
  // The datasets are children of the window, so Qt destroys them with it. They get their
  // connection and SQL here and are opened later: CCajas in FormCreate(), the others in
  // imprimir(), once date and register are known.
  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  // SUCU_ID is read for the branch filter of FormCreate(), and the order by CAJA_ID becomes the
  // order of the combo.
  CCajas = nuevo_ds(
      "CCajas", "SELECT CAJA_ID, CAJA_NOMBRE, CAJA_CUENTA, CAJA_RESP, CAJE_ID, SUCU_ID FROM CAJAS ORDER BY CAJA_ID");
  // One walk of the day's receipts gives the totals ('T', first, one a row) and the payment documents in the
  // order they print.
  CImpfactura = nuevo_ds("CImpfactura",
                         "SELECT * FROM CUADRE_UNA_CAJA_RECIBOS(:FECHA, :CAJA) "
                         "ORDER BY FILA DESC, ORDEN_PREFIJO, ORDEN_NUMERO, ORDEN_ITEM");
  // There is no ORDER BY: imprimir() counts the leading rows whose LISTA is "C" and takes the
  // remainder as the second list, so the procedure itself has to return the "C" rows first.
  CImpdocumentos = nuevo_ds("CImpdocumentos", "SELECT * FROM CUADRE_UNA_CAJA_DOCUMENTOS(:FECHA, :CAJA)");
  CImpegre = nuevo_ds("CImpegre", "SELECT * FROM CUADRE_UNA_CAJA_EGRESOS(:FECHA, :CAJA)");
  using namespace kv::ui;
  // The control pointers are null until this call, so the connections and settings below have to
  // come after it.
  construir(this,
            columna({
                formulario({{"Fecha:", fecha(Fecini, "Fecini")},
                            {"Caja:", lista(Cajaini, "Cajaini")},
                            {"Observación:", campo(EObs, "EObs")}}),
                etiqueta(Label4, "Label4", "Prepare la impresora y presione Imprimir para generar el cuadre"),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"), boton(SBSalir, "SBSalir", "ESC: Salir")}),
            }));
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  Label4->setWordWrap(true);
  teclas->quitar(Qt::Key_F10);  // this window has one layout
  colocar_centrada(350, 190, 120, 125);
}

// Sets today's date and fills the register combo. An entry shows "id - name" but carries CAJA_ID
// as its data, and both caja() and the preselection below work from that data, not from the text.
void Tfcuadcaja::FormCreate() {
  fdm->ConfigurarProviders(this);
  Fecini->setDate(QDate::currentDate());
  // The registers of the user's branch, as the log-in offers them, and the one the log-in chose (the receipts'),
  // which comes chosen.
  const int sucursal = fdm->sucursal;
  const QString elegida = fdm->principal().caja.trimmed();
  // The filter captures by value because the dataset keeps it after this method ends. The log-in's
  // register passes even when it belongs to another branch: with branch 2 and chosen register 5 of
  // branch 1, register 5 is listed beside those of branch 2.
  CCajas->set_filtro([sucursal, elegida](const kv::Registro& r) {
    return kv::caja_de_la_sucursal(r.valor("SUCU_ID"), sucursal) ||
           (!elegida.isEmpty() && kv::texto_valor(r.valor("CAJA_ID")).trimmed() == elegida);
  });
  CCajas->abrir();
  // Emptied first, so that a second call does not list the registers twice.
  Cajaini->clear();
  for (int i = 0; i < CCajas->registros(); ++i)
    Cajaini->addItem(kv::texto_valor(CCajas->valor(i, "CAJA_ID")).trimmed() + " - " +
                         kv::texto_valor(CCajas->valor(i, "CAJA_NOMBRE")).trimmed(),
                     CCajas->valor(i, "CAJA_ID"));
  // -1 means not found yet, and the loop stops at the first match. Without a match the first entry
  // is selected, as max(-1, 0) is 0; an empty combo is left with no selection.
  int i = -1;
  for (int k = 0; k < Cajaini->count() && i < 0; ++k)
    if (kv::texto_valor(Cajaini->itemData(k)).trimmed() == elegida) i = k;
  if (Cajaini->count() > 0) Cajaini->setCurrentIndex(std::max(i, 0));
}

// Gives 0 when nothing is selected, and that 0 then goes to the queries as the register.
int Tfcuadcaja::caja() const { return Cajaini->currentIndex() < 0 ? 0 : Cajaini->currentData().toInt(); }

// Resolves a heading item in steps: date and remark, then the two names looked up in the database,
// then the day's totals, and finally item_comun() for names not recognised here. It uses dia_
// instead of the date field, so the heading matches the figures.
ValorItem Tfcuadcaja::encabezado(const QString& d) {
  const QDate dia = dia_;
  const auto t = &ValorItem::texto_o_nada;
  if (d == "FECHA") return t(dia.toString("yyyy/MM/dd"));
  if (d == "FECHA LETRAS") return t(fecha_letras(dia));
  if (d == "OBSERVACION") return t(EObs->text());
  if (d == "NOMBRE CAJA")
    return t(kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT CAJA_NOMBRE FROM CAJAS WHERE CAJA_ID = ?", {caja()}))
                 .trimmed());
  // The cashier is reached through the register's CAJE_ID; with the inner join, a register without
  // a cashier yields no row.
  if (d == "CAJERO")
    return t(
        kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                        "SELECT J.CAJE_NOMBRE FROM CAJAS C JOIN CAJEROS J ON J.CAJE_ID = C.CAJE_ID "
                                        "WHERE C.CAJA_ID = ?",
                                        {caja()}))
            .trimmed());
  const auto& columnas = columnas_totales();
  // Two lookups lead to the figure: "VENTA TOTAL" gives the column VTATOTAL, and totales_ gives
  // the row where that name stood. A total the procedure did not return prints as nothing, which
  // differs from a zero.
  if (auto it = columnas.find(d); it != columnas.end()) {
    const int fila = totales_.value(*it, -1);
    if (fila < 0) return ValorItem::nada();
    // Names ending in MIN or MAX are first and last document numbers and are read as text from
    // TEXTO; the rest are amounts from VALOR. So FACTMIN takes TEXTO and VTATOTAL takes VALOR,
    // where a null becomes a number without a value.
    if (it->startsWith("FORMAP") || !(it->endsWith("MIN") || it->endsWith("MAX"))) {
      const QVariant v = CImpfactura->valor(fila, "VALOR");
      return ValorItem::numero(v.isNull() ? std::nullopt : std::optional<kv::Decimal>(v.value<kv::Decimal>()));
    }
    return t(kv::texto_valor(CImpfactura->valor(fila, "TEXTO")).trimmed());
  }
  return item_comun(d);
}

void Tfcuadcaja::imprimir() {
  // The figures and the heading are of one day, read once: the one the field shows (a date not typed whole is
  // refused before anything is printed).
  dia_ = kv::ui::fecha_del_campo(Fecini);
  const QString dia = dia_.toString("yyyy/MM/dd");
  // The three queries get the same day and register, so the totals and the lists describe the same
  // count.
  for (auto* ds : {CImpfactura, CImpdocumentos, CImpegre}) {
    ds->set_parametro("FECHA", dia_);
    ds->set_parametro("CAJA", caja());
    ds->abrir();
  }
  // Rows noted by an earlier run are dropped first. The walk ends at the first row that is not
  // "T", which works because the query sorts FILA descending. The final count is also the first
  // payment document: with 40 totals and 5 documents, rows 0 to 39 are indexed and the last group
  // starts at 40 with 5 rows.
  totales_.clear();
  int filas_totales = 0;
  while (filas_totales < CImpfactura->registros() &&
         kv::texto_valor(CImpfactura->valor(filas_totales, "FILA")) == "T") {
    totales_.insert(kv::texto_valor(CImpfactura->valor(filas_totales, "DATO")).trimmed(), filas_totales);
    ++filas_totales;
  }
  const auto f = primer_formato(fdm->Ketrova, kTipoCuadre);
  if (!f) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
    close();
    return;
  }
  previsualizar =
      kv::impresion::configuracion_impresion("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  // solo_pdf also switches off the offer of options, and a blank nombre_pdf falls back to the
  // title for the file's name.
  Preparacion p;
  p.codigo_impresora = f->formato.FORM_IMPRE;
  p.previsualizar = previsualizar == "SI";
  p.ofrecer_opciones = !solo_pdf;
  p.aplicar_horizontal = false;
  p.titulo = "CIERRE CAJA DE " + dia;
  p.solo_pdf = solo_pdf;
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), nombre_pdf.isEmpty() ? p.titulo : nombre_pdf);

  DatosImpresion datos;
  datos.encabezado = [this](const QString& d) { return encabezado(d); };
  // The leading "C" rows set the boundary between the two lists: with 3 of them in 8 rows, the
  // first group covers rows 0 to 2 and the second starts at 3 with 5 rows. With none, the first
  // group is empty.
  int canceladas = 0;
  while (canceladas < CImpdocumentos->registros() && kv::texto_valor(CImpdocumentos->valor(canceladas, "LISTA")) == "C")
    ++canceladas;
  datos.detalle = {tramo_dataset(*CImpdocumentos, kCartera, 0, canceladas),
                   tramo_dataset(*CImpdocumentos, kAbonos, canceladas, CImpdocumentos->registros() - canceladas),
                   grupo_dataset(*CImpegre, kEgresos),
                   tramo_dataset(*CImpfactura, kFormasPago, filas_totales, CImpfactura->registros() - filas_totales)};
  Variante v;
  v.numero = FormaNumero::SinVacio;
  v.pase_cierre = false;
  v.locale = QLocale();
  imprimir_formato(*f, v, std::move(datos), p);
  close();
}

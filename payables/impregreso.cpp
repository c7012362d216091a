/*
 * Turns one stored payment into printed reports. FormCreate takes the payment's id and opens the
 * queries on it; imprimir runs them again, picks a layout and starts the print with callbacks that
 * answer by item name. Header names go through the cache of datos() to item(), detail names to row
 * groups built by the helpers below. The callbacks read the datasets, valores_ and entrelinea_
 * while the pages are drawn, so these must be ready before imprimir_formato and stay untouched
 * until it returns. The payment and the extra cheque use the same callbacks, one run after the
 * other.
 */
#include "payables/impregreso.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcja.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "net/nombres_seguros.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/contabilizacion.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {

// Each entry pairs the name a layout uses with the dataset column and its type. "DOCUMENTO TOTAL
// ABONO" is absent because it is no column: grupo_impregreso computes it.
const std::vector<ItemColumna> kDocumentosImpregreso = {
    {"DOCUMENTO ITEM", "ITEMDOC", TipoColumna::Texto},         {"DOCUMENTO TIPO", "TIPODOC", TipoColumna::Texto},
    {"DOCUMENTO PREFIJO", "PREFDOC", TipoColumna::Texto},      {"DOCUMENTO NUMERO", "NUMDOC", TipoColumna::Texto},
    {"DOCUMENTO FECHA", "FECDOC", TipoColumna::Fecha},         {"DOCUMENTO CONCEPTO", "CONCDOC", TipoColumna::Texto},
    {"NUMERO PROVEEDOR", "NUMPRV", TipoColumna::Texto},        {"DOCUMENTO ABONO", "ABONODOC", TipoColumna::Numero},
    {"DOCUMENTO RETEFUENTE", "RTFTEDOC", TipoColumna::Numero}, {"DOCUMENTO RETEIVA", "RTIVADOC", TipoColumna::Numero},
    {"DOCUMENTO RETEICA", "RTICADOC", TipoColumna::Numero},    {"DOCUMENTO RETECREE", "RTCREEDOC", TipoColumna::Numero},
    {"DOCUMENTO DESCUENTO", "DSCTODOC", TipoColumna::Numero},  {"DOCUMENTO SALDO", "SALDODOC", TipoColumna::Numero},
    {"DOCUMENTO ANTERIOR", "ANTERDOC", TipoColumna::Numero},
};
const std::vector<ItemColumna> kFormasImpregreso = {
    {"PAGO ITEM", "ITEMPAGO", TipoColumna::Texto},  {"PAGO FORMA", "FORPAGO", TipoColumna::Texto},
    {"PAGO BANCO", "BCOPAGO", TipoColumna::Texto},  {"PAGO CUENTA", "CTAPAGO", TipoColumna::Texto},
    {"PAGO NUMERO", "NUMPAGO", TipoColumna::Texto}, {"PAGO FECHA", "FECPAGO", TipoColumna::Fecha},
    {"PAGO CAJA", "NOMCAJA", TipoColumna::Texto},   {"PAGO MONTO", "MONTOPAGO", TipoColumna::Numero},
};
// The crossed documents come under the same column names as the paid ones, which is why
// total_abono_impregreso serves both sets. Date, concept and CREE have no item here.
const std::vector<ItemColumna> kCrucesImpregreso = {
    {"CRUCE ITEM", "ITEMDOC", TipoColumna::Texto},         {"CRUCE TIPO", "TIPODOC", TipoColumna::Texto},
    {"CRUCE PREFIJO", "PREFDOC", TipoColumna::Texto},      {"CRUCE NUMERO", "NUMDOC", TipoColumna::Texto},
    {"CRUCE REFERENCIA", "NUMPRV", TipoColumna::Texto},    {"CRUCE ABONO", "ABONODOC", TipoColumna::Numero},
    {"CRUCE RETEFUENTE", "RTFTEDOC", TipoColumna::Numero}, {"CRUCE RETEIVA", "RTIVADOC", TipoColumna::Numero},
    {"CRUCE RETEICA", "RTICADOC", TipoColumna::Numero},    {"CRUCE DESCUENTO", "DSCTODOC", TipoColumna::Numero},
    {"CRUCE SALDO", "SALDODOC", TipoColumna::Numero},      {"CRUCE ANTERIOR", "ANTERDOC", TipoColumna::Numero},
};

// What a paid or crossed document received: its payment, withholdings and discount (the CREE self-withholding
// is no part of it).
kv::Decimal total_abono_impregreso(const kv::ClientDataSet& ds, int fila) {
  kv::Decimal t;
  // A payment of 900 with withholdings of 25, 15 and 10 and a discount of 50 gives 1000, the
  // amount by which the document was settled.
  for (const char* c : {"ABONODOC", "RTFTEDOC", "RTIVADOC", "RTICADOC", "DSCTODOC"})
    t = t + kv::decimal_de(ds.valor(fila, c));
  return t;
}

// A dataset's rows as a detail set, with the item of its total payment.
GrupoDetalle grupo_impregreso(const kv::ClientDataSet* ds, int filas, const std::vector<ItemColumna>& items,
                              const QString& total) {
  // The group starts from the plain dataset group; only the row count and the value lookup are
  // replaced. The lambda copies the item list and the total's name but keeps the dataset as a
  // pointer, so the dataset must outlive the print.
  GrupoDetalle g = grupo_dataset(*ds, items);
  // Rows are addressed from 0 to filas - 1, so a caller passing fewer than the dataset holds
  // leaves out the last ones. A payment without documents passes 0 although its dataset has one
  // row.
  g.filas = filas;
  g.valor = [ds, items, total](const QString& dato, int fila) {
    if (dato == total) return ValorItem::numero(total_abono_impregreso(*ds, fila));
    return valor_columna(*ds, fila, items, dato);
  };
  return g;
}

// The posting lines of a book with the payment's own names: "NETO CONTABLE" and the NIIF names that the other
// prints spell otherwise.
GrupoDetalle grupo_contable_impregreso(std::vector<LineaContable> lineas, const QString& libro) {
  GrupoDetalle g;
  // The count has to be taken before the lines are moved into the lambda below, which leaves the
  // parameter emptied.
  g.filas = int(lineas.size());
  const bool niif = libro != "C";
  g.valor = [lineas = std::move(lineas), libro, niif](const QString& dato, int fila) {
    const LineaContable& l = lineas.at(fila);
    // Debit less credit, an absent side counting as zero: a line with only a credit of 500 gives
    // -500. Each book answers to its own name only, so the local net never shows under the NIIF
    // item.
    if (dato == (niif ? "NETO CONTABLE NIIF" : "NETO CONTABLE"))
      return ValorItem::numero(l.DEBITO.value_or(kv::Decimal()) - l.CREDITO.value_or(kv::Decimal()));
    // The layout's spelling is translated to the one valor_contable is asked for. "NIIT" and
    // "NIFF" are lookup keys here, so correcting them would break the match.
    QString nombre = dato;
    if (niif && dato == "NOMBRE CUENTA NIIF") nombre = "NOMBRE CUENTA NIIT";
    if (niif && dato == "REFERENCIA CONTABLE NIIF") nombre = "REFERENCIA CONTABLE NIFF";
    return valor_contable(l, nombre, libro);
  };
  return g;
}

}  // namespace

// The print of a payment (type 62, Tfimpregreso "Imprimir egreso"): the layout of type 62 for the payment's prefix, or
// the cheque layout (type 72) of the bank document's prefix when CAJA/EGRESOS asks for it and the payment went out of
// the bank; F10 the general prefix "0000". Five sources print side by side on the detail lines: the paid documents, the
// payment forms, the local and the NIIF posting lines and the crossed customer documents; no "PASAN", zeros printed,
// the logo on the first page only. The extra cheque of one configured bank account prints once more on its cheque
// layout (paper runs only); "F12:Email" writes "Tesoreria/Egreso<prefix><number>.PDF" and mails it to the payee.
Tfimpregreso::Tfimpregreso(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimpregreso");
  setWindowTitle("Imprimir egreso");
  // The window is the parent of each dataset and so destroys it. Nothing is opened here, since the
  // payment is not known yet.
  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  // The single parameter of each query is the payment's id, bound in abrir_fuentes; the 62 written
  // in four of them is the payment's document type.
  CImpcaja = nuevo_ds("CImpcaja", "SELECT * FROM IMPR_EGRESO(?)");
  CImppago = nuevo_ds("CImppago", "SELECT * FROM IMPR_FORMAPAGO(62, ?)");
  CImpcontab = nuevo_ds("CImpcontab", "SELECT * FROM IMPR_CONTABILIZACION(62, ?, 'C')");
  CImpcontan = nuevo_ds("CImpcontan", "SELECT * FROM IMPR_CONTABILIZACION(62, ?, 'N')");
  CImpCruces = nuevo_ds("CImpCruces", "SELECT * FROM IMPR_CRUCES(62, ?)");
  using namespace kv::ui;
  // The button pointers are null until this call fills them, so the click connections have to come
  // after it.
  construir(this,
            columna({
                etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar el egreso"),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  kv::al_pulsar(SpeedButton1, [this] { imprimir(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  colocar_centrada(324, 140, 140, 125);
  // The document stays type 62 even when it prints on the cheque layout; only tipo_formato changes
  // to 72.
  tipo_documento = 62;
  modulo_copias = "CAJA";
  modulo_espera = "CAJA";
  carpeta_pdf = "Tesoreria";
  abierta_sin_correo = true;
  contar_paginas = true;
}

bool Tfimpregreso::FormCreate() {
  fdm->ConfigurarProviders(this);
  id_egreso = fdmcja->id_egreso_impr;
  // Empty or non-numeric text becomes 0 here, so the queries would then look for payment 0.
  id_documento = id_egreso.toLongLong();
  formato_general = false;
  // Only "S" marks the payment as cancelled. The flag is read once, when the window is prepared;
  // imprimir refreshes the datasets but not this.
  egreso_anulado = kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT EGRE_ANULADO FROM EGRESOS WHERE EGRE_ID = ?",
                                                   {id_documento}))
                       .trimmed() == "S";
  // The module's display name differs from its key in the configuration, so this one is
  // translated; the others are used as they are.
  const QString modulo = fdm->modulo == "C. X PAGAR" ? QString("CXPAGAR") : fdm->modulo;
  previsualizar = configuracion_impresion(modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  abrir_fuentes();
  fdmcja->id_egreso_impr.clear();
  return true;
}

// Used at creation and again before each print, so that a print shows the payment as it is stored
// at that moment.
void Tfimpregreso::abrir_fuentes() {
  for (kv::ClientDataSet* d : {CImpcaja, CImppago, CImpcontab, CImpcontan, CImpCruces}) {
    d->cerrar();
    d->set_parametros({id_documento});
    d->abrir();
  }
}

// Header values are taken from the first row, whatever the number of rows. An empty dataset gives
// empty text, and a date is written like 2024/03/05.
QString Tfimpregreso::texto(kv::ClientDataSet* ds, const char* columna) const {
  if (ds->vacio()) return {};
  const QVariant v = ds->valor(0, columna);
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return kv::texto_valor(v).trimmed();
}

// Keeps "no value" apart from zero: a null amount returns nothing, which lets "TOTAL LETRAS" stay
// blank where a stored 0 would be spelled out.
std::optional<kv::Decimal> Tfimpregreso::numero(kv::ClientDataSet* ds, const char* columna) const {
  if (ds->vacio() || ds->valor(0, columna).isNull()) return std::nullopt;
  return kv::decimal_de(ds->valor(0, columna));
}

// The name is looked up in the four tables first, then among the computed items, and what is still
// unknown goes to item_comun. Payment data come from CImpcaja, bank and payment form data from
// CImppago.
ValorItem Tfimpregreso::item(const QString& d) {
  const auto cadena = &ValorItem::texto_o_nada;
  static const QHash<QString, const char*> textos = {
      {"PREFIJO", "PREFIJO"},       {"NUMERO", "NUMERO"},         {"NIT", "NIT"},
      {"TERCERO NOMBRE", "NOMBRE"}, {"TERCERO DIRECCION", "DIR"}, {"TERCERO CIUDAD", "CIU"},
      {"TERCERO TELEFONO", "TEL"},  {"CONCEPTO", "CONCEPTO"},     {"OBSERVACIONES", "OBS"},
      {"FECHA", "FECHA"},
  };
  static const QHash<QString, const char*> dinero = {
      {"SALDO PROVEEDOR", "SALDOPROV"}, {"TOTAL CRUCES", "CRUCES"},         {"SUMA DEBITOS", "SUMADEB"},
      {"SUMA CREDITOS", "SUMACRE"},     {"TOTAL EGRESO", "MONTO"},          {"EXCEDENTE", "EXCEDENTE"},
      {"TOTAL DESCUENTO", "DSCTO"},     {"TOTAL RETEFUENTE", "RTFTE"},      {"TOTAL RETENCION IVA", "RTIVA"},
      {"TOTAL RETENCION ICA", "RTICA"}, {"TOTAL RETENCION CREE", "RTCREE"},
  };
  // These describe the bank document on the first payment form row; further rows reach the paper
  // only as detail lines or in "TOTAL MONTO CAJA".
  static const QHash<QString, const char*> banco = {
      {"TIPO MOV. BANCO", "TIPOBCO"},      {"PREFIJO MOV. BANCO", "PREFBCO"},
      {"NUMERO MOV. BANCO", "NUMBCO"},     {"CODIGO CUENTA BANCO", "CTABCO"},
      {"NUMERO CUENTA BANCO", "CTANRO"},   {"TITULAR CUENTA BANCO", "CTATIT"},
      {"SUCURSAL CUENTA BANCO", "CTASUC"}, {"CONTABILIDAD CUENTA BANCO", "CTACONTA"},
      {"FECHA MOV. BANCO", "FECBCO"},      {"BENEFICIARIO MOV. BANCO", "BENEFBCO"},
      {"CONCEPTO MOV. BANCO", "CONCBCO"},
  };
  // Both spellings read the same columns but are placed differently: datos() moves "TOTAL FORMA n"
  // below the detail lines and leaves "TOTAL FORMA PAGO n" where the layout puts it.
  static const QHash<QString, const char*> formas = {
      {"TOTAL FORMA 1", "TOTALFORMA1"},      {"TOTAL FORMA 2", "TOTALFORMA2"},
      {"TOTAL FORMA 3", "TOTALFORMA3"},      {"TOTAL FORMA 4", "TOTALFORMA4"},
      {"TOTAL FORMA PAGO 1", "TOTALFORMA1"}, {"TOTAL FORMA PAGO 2", "TOTALFORMA2"},
      {"TOTAL FORMA PAGO 3", "TOTALFORMA3"}, {"TOTAL FORMA PAGO 4", "TOTALFORMA4"},
  };
  const QString nit = texto(CImpcaja, "NIT");
  auto del_proveedor = [&nit](const char* sql) {
    return kv::texto_valor(kv::valor_unico(fdm->Ketrova, sql, {nit})).trimmed();
  };
  if (auto t = textos.find(d); t != textos.end()) return cadena(texto(CImpcaja, t.value()));
  if (auto m = dinero.find(d); m != dinero.end()) return ValorItem::numero(numero(CImpcaja, m.value()), true);
  if (auto b = banco.find(d); b != banco.end()) return cadena(texto(CImppago, b.value()));
  if (auto f = formas.find(d); f != formas.end()) return ValorItem::numero(numero(CImppago, f.value()));
  // The number goes between asterisks: 000002 becomes *000002*, and with prefix CE the item below
  // gives *CE000002*.
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + texto(CImpcaja, "NUMERO") + "*");
  if (d == "NUMERO COMPLETO BARRAS")
    return ValorItem::texto("*" + texto(CImpcaja, "PREFIJO") + texto(CImpcaja, "NUMERO") + "*");
  if (d == "FECHA LETRAS") {
    const QDate f = CImpcaja->vacio() ? QDate() : CImpcaja->valor(0, "FECHA").toDate();
    return f.isValid() ? ValorItem::texto(fecha_letras(f)) : ValorItem::nada();
  }
  // This and the bank items below each run a query when asked for, one reason why datos() keeps
  // the values for the whole run.
  if (d == "TERCERO CORREO") return cadena(del_proveedor("SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = ?"));
  if (d == "TERCERO BANCO")
    return cadena(del_proveedor(
        "SELECT B.BANC_NOMBRE FROM PROVEEDORES P JOIN BANCOS B ON B.BANC_COD = P.PROV_BANCO WHERE P.TERC_NIT = ?"));
  if (d == "TERCERO CUENTA") return cadena(del_proveedor("SELECT PROV_CUENTA FROM PROVEEDORES WHERE TERC_NIT = ?"));
  if (d == "TERCERO TIPO CUENTA") {
    const QString t = del_proveedor("SELECT PROV_TIPOCTA FROM PROVEEDORES WHERE TERC_NIT = ?");
    return t == "A" ? ValorItem::texto("Ahorros") : t == "C" ? ValorItem::texto("Corriente") : ValorItem::nada();
  }
  // Adds the column over all the rows of the payment: earlier balances of 300 and 200 print 500.
  // With no rows the result is zero, not a blank.
  if (d == "TOTAL SALDO ANTERIOR" || d == "TOTAL NUEVO SALDO") {
    const char* c = d == "TOTAL SALDO ANTERIOR" ? "ANTERDOC" : "SALDODOC";
    kv::Decimal s;
    for (int i = 0; i < CImpcaja->registros(); ++i) s = s + kv::decimal_de(CImpcaja->valor(i, c));
    return ValorItem::numero(s, true);
  }
  if (d == "TOTAL LETRAS") {
    const std::optional<kv::Decimal> v = numero(CImpcaja, "MONTO");
    return v ? ValorItem::texto(fdm->numero_a_letras(*v)) : ValorItem::nada();
  }
  if (d == "ANO MOV. BANCO" || d == "MES MOV. BANCO" || d == "DIA MOV. BANCO") {
    const QDate f = CImppago->vacio() ? QDate() : CImppago->valor(0, "FECBCO").toDate();
    if (!f.isValid()) return ValorItem::nada();
    // Plain numbers without leading zeros: 5 March gives "5" and "3".
    return ValorItem::texto(QString::number(d.startsWith("ANO")   ? f.year()
                                            : d.startsWith("MES") ? f.month()
                                                                  : f.day()));
  }
  if (d == "MONTO MOV. BANCO") return ValorItem::numero(numero(CImppago, "MONTOBCO"));
  if (d == "MONTO BANCO LETRAS") {
    // The words filled with asterisks so that nothing can be written after them on a cheque.
    QString t = fdm->numero_a_letras(numero(CImppago, "MONTOBCO").value_or(kv::Decimal()));
    // A zero or missing bank amount drops its words, so the item becomes 255 asterisks and nothing
    // else.
    if (numero(CImppago, "MONTOBCO").value_or(kv::Decimal()) == kv::Decimal()) t.clear();
    // Words of 40 characters get 215 asterisks; a text already of 255 or more is left whole, not
    // cut.
    if (t.size() < 255) t += QString(255 - t.size(), '*');
    return ValorItem::texto(t);
  }
  // Covers every payment form, cash included, whereas "MONTO MOV. BANCO" is the bank's amount
  // alone.
  if (d == "TOTAL MONTO CAJA") {
    kv::Decimal s;
    for (int i = 0; i < CImppago->registros(); ++i) s = s + kv::decimal_de(CImppago->valor(i, "MONTOPAGO"));
    return ValorItem::numero(s);
  }
  return item_comun(d);
}

DatosImpresion Tfimpregreso::datos() {
  DatosImpresion d;
  // The previous run's values must go: another print may follow changed data, and the extra cheque
  // starts its own run through here.
  valores_.clear();
  d.encabezado = [this](const QString& dato) {
    if (dato == "NUMERO PAGINA" || dato == "PAGINAS TOTALES") return item(dato);
    // The payment forms' totals follow the detail lines of their page.
    if (dato.startsWith("TOTAL FORMA ") && !dato.startsWith("TOTAL FORMA PAGO"))
      return item(dato).bajado(lineas_pagina() * entrelinea_);
    // The company's logo is drawn on the first page only.
    if (dato == "LOGO COMPANIA" && numero_pagina() > 1) return ValorItem::nada();
    // An item is worked out the first time it is asked for and reused on later pages. The names
    // answered above skip the cache because their value or position depends on the page; a stored
    // "TOTAL FORMA 1" would keep the first page's height.
    auto i = valores_.find(dato);
    if (i == valores_.end()) i = valores_.emplace(dato, item(dato)).first;
    return i->second;
  };
  // A payment that pays no document has one row of header alone: no detail line of its own.
  int documentos = 0;
  for (int i = 0; i < CImpcaja->registros(); ++i)
    if (!CImpcaja->valor(i, "ITEMDOC").isNull()) ++documentos;
  d.detalle.push_back(grupo_impregreso(CImpcaja, documentos, kDocumentosImpregreso, "DOCUMENTO TOTAL ABONO"));
  d.detalle.push_back(grupo_dataset(*CImppago, kFormasImpregreso));
  d.detalle.push_back(grupo_contable_impregreso(leer_contabilizacion(fdm->Ketrova, 62, id_documento, "C"), "C"));
  d.detalle.push_back(grupo_contable_impregreso(leer_contabilizacion(fdm->Ketrova, 62, id_documento, "N"), "N"));
  d.detalle.push_back(grupo_impregreso(CImpCruces, CImpCruces->registros(), kCrucesImpregreso, "CRUCE TOTAL ABONO"));
  d.anulado = egreso_anulado;
  d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  d.titulo_paginas = "Comprobante de egreso No. " + texto(CImpcaja, "PREFIJO") + texto(CImpcaja, "NUMERO");
  return d;
}

// One set of print rules for both the payment and the extra cheque. The locale is the
// application's default.
Variante Tfimpregreso::variante() const {
  Variante v;
  v.locale = QLocale();
  v.numero = FormaNumero::VacioComoCero;
  v.imprimir_ceros = true;
  v.pase_cierre = true;
  return v;
}

Preparacion Tfimpregreso::preparacion(const FormatoImpresion& f) const {
  Preparacion p;
  // The printer comes from the layout, so the extra cheque can go to a different one than the
  // payment.
  p.codigo_impresora = f.formato.FORM_IMPRE;
  p.previsualizar = previsualizar == "SI";
  // Print options are offered only together with the preview, and never when just the PDF is being
  // written.
  p.ofrecer_opciones = p.previsualizar && !solo_pdf;
  p.titulo = "Comprobante de egreso No. " + texto(CImpcaja, "PREFIJO") + texto(CImpcaja, "NUMERO");
  if (solo_pdf) {
    p.solo_pdf = true;
    p.ruta_pdf = ruta_pdf_documento();
  }
  return p;
}

// The order matters: fresh data first, then the file name and layout key taken from them, then the
// line spacing, and only then the print that reads it all.
void Tfimpregreso::imprimir() {
  abrir_fuentes();
  const QString prefijo = texto(CImpcaja, "PREFIJO");
  // Prefix and number are stored data, so the name passes through nombre_seguro before it is used
  // for a file: CE and 000002 give "EgresoCE000002" as its input.
  nombre_pdf = kv::net::nombre_seguro("Egreso" + prefijo + texto(CImpcaja, "NUMERO"));
  // The cheque's layout when the installation asks for it and the payment went out of the bank.
  tipo_formato = 62;
  prefijo_formato = prefijo;
  // A missing bank amount counts as zero, which keeps a payment made without the bank on layout
  // 62.
  const kv::Decimal banco = numero(CImppago, "MONTOBCO").value_or(kv::Decimal());
  if (configuracion_impresion("CAJA", "EGRESOS", "IMPRIMIR CON FORMATO DEL CHEQUE SI EL PAGO ES DEL BANCO", "NO") ==
          "SI" &&
      banco != kv::Decimal()) {
    tipo_formato = 72;
    prefijo_formato = texto(CImppago, "PREFBCO");
  }
  // Placed after the choice of type so that only the prefix is replaced: a bank payment still uses
  // type 72, now under "0000".
  if (formato_general) prefijo_formato = "0000";
  const std::optional<FormatoImpresion> formato = cargar_formato(fdm->Ketrova, tipo_formato, prefijo_formato);
  if (!formato) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
    fin_de_comando();
    return;
  }
  entrelinea_ = formato->formato.FORM_ENTRELINEA;
  const ResultadoImpresion r = imprimir_formato(*formato, variante(), datos(), preparacion(*formato));
  // Without a printer the run ends here: no extra cheque is tried and fin_de_comando is not
  // called.
  if (r == ResultadoImpresion::SinImpresora) return;
  // The extra cheque of one bank account, on the cheque layout of the bank document's prefix whatever F10 said.
  // Paper only: the PDF the e-mail sends is the payment, not a cheque written over it.
  const QString cuenta =
      configuracion_impresion("CAJA", "EGRESOS", "CODIGO DE LA CUENTA DEL BANCO PARA IMPRESION ADICIONAL DE CHEQUE")
          .trimmed();
  // The test for an empty setting is needed because a payment without a bank account has an empty
  // "CTABCO", which would otherwise equal an unset configuration and ask for a cheque.
  if (r == ResultadoImpresion::Impreso && !solo_pdf && !cuenta.isEmpty() && cuenta == texto(CImppago, "CTABCO")) {
    // When the cheque layout is not found, the extra cheque is skipped without a message; the
    // payment itself has already printed.
    if (const auto cheque = cargar_formato(fdm->Ketrova, 72, texto(CImppago, "PREFBCO"))) {
      // The payment counts one copy, however many reports its print makes.
      const QString copias = modulo_copias;
      modulo_copias.clear();
      // Header callbacks read this while drawing, so the cheque's spacing has to replace the
      // payment's before its run starts.
      entrelinea_ = cheque->formato.FORM_ENTRELINEA;
      imprimir_formato(*cheque, variante(), datos(), preparacion(*cheque));
      // Put back so that the next print from this same window is counted again.
      modulo_copias = copias;
    }
  }
  fin_de_comando();
}

std::optional<CorreoDocumento> Tfimpregreso::correo_documento() {
  CorreoDocumento c;
  // The address is looked up when the mail is prepared, by the payee's NIT on the payment, and is
  // not part of the payment's own rows.
  c.destinatarios = kv::texto_valor(
      kv::valor_unico(fdm->Ketrova, "SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = ?", {texto(CImpcaja, "NIT")}));
  c.nombre_cliente = texto(CImpcaja, "NOMBRE");
  c.clase_destinatario = "El beneficiario ";
  c.asunto = " - COMPROBANTE DE EGRESO";
  c.frase = "Adjunto Egreso expedido a su nombre.";
  return c;
}

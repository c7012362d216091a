/*
 * Prints a provisional cash receipt whose layout holds a header and two separate lists, the
 * documents paid and the payment lines. FormCreate takes the id from fdmcja, opens one dataset for
 * the receipt and its documents and another for the payments, and notes which receipt rows carry a
 * document. Then imprimir gives the engine three sources: item for the header, item_documento for
 * the first list and item_pago for the second. FormCreate must come first, because the lists and
 * their row counts rest on what it loaded.
 */
#include "receivables/imprreciprov.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcja.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {
// Also bound as the first parameter of IMPR_FORMAPAGO, which receives a document type along with
// the id.
constexpr int kTipoReciprovImprreciprov = 65;

// Does not check that the row exists; callers pass row 0 after testing for an empty dataset, or a
// row number within the count.
QString texto_fila_imprreciprov(const kv::ClientDataSet& ds, int fila, const char* columna) {
  return kv::texto_valor(ds.valor(fila, columna)).trimmed();
}

// Keeps a null column apart from a stored zero. The header totals pass that difference on, while
// the two lists turn null into zero.
std::optional<kv::Decimal> numero_fila_imprreciprov(const kv::ClientDataSet& ds, int fila, const char* columna) {
  const QVariant v = ds.valor(fila, columna);
  if (v.isNull()) return std::nullopt;
  return kv::decimal_de(v);
}
}  // namespace

// The print of a provisional cash receipt (type 65) on the layout of type 65 and the receipt's prefix: the header with
// the payer and the totals, a block of the documents paid, a block of the payment lines (each block with its own items
// and its own line counter, both from the top of their places) and the closing part. The window stays open for another
// copy when CAJA / DOCUMENTOS "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO" is "SI".
Tfimprreciprov::Tfimprreciprov(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprreciprov");
  setWindowTitle("Imprimir recibo provisional");
  CImpcaja = new kv::ClientDataSet("CImpcaja", this);
  CImppago = new kv::ClientDataSet("CImppago", this);
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar el recibo"),
                fila({boton(botongrabar, "botongrabar", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  kv::al_pulsar(botongrabar, [this] { imprimir(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  // F2 and Enter print and Esc closes whatever modifier is held; no general layout and no e-mail.
  teclas->quitar(Qt::Key_F10);
  teclas->quitar(Qt::Key_F12);
  colocar_centrada(324, 140, 140, 125);
  tipo_documento = kTipoReciprovImprreciprov;
  modulo_copias = "CAJA";
  modulo_espera = "CAJA";
}

// The id is trimmed before conversion, and text that is not a number becomes 0. Both datasets are
// opened with the same id, so the header and the payment lines belong to the same receipt.
bool Tfimprreciprov::FormCreate() {
  fdm->ConfigurarProviders(this);
  id_documento = fdmcja->id_reciprov_impr.trimmed().toLongLong();
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  documento_anulado =
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT RCPR_ANULADO FROM RECIBO_PROVISIONAL WHERE RCPR_ID = ?",
                                      {id_documento}))
          .trimmed() == "S";
  CImpcaja->set_conexion(&fdm->Ketrova);
  CImpcaja->set_sql("SELECT * FROM IMPR_RECIPROV(?)");
  CImpcaja->set_parametros({id_documento});
  CImppago->set_conexion(&fdm->Ketrova);
  CImppago->set_sql("SELECT * FROM IMPR_FORMAPAGO(?, ?)");
  CImppago->set_parametros({kTipoReciprovImprreciprov, id_documento});
  CImpcaja->abrir();
  CImppago->abrir();
  // Rows of CImpcaja without ITEMDOC carry no document and must not print as blank lines. If
  // ITEMDOC is 1, null and 2 in rows 0 to 2, the list becomes 0 and 2. It is emptied first so that
  // a second call does not list the documents twice.
  filas_documento_.clear();
  for (int i = 0; i < CImpcaja->registros(); ++i)
    if (!CImpcaja->valor(i, "ITEMDOC").isNull()) filas_documento_.push_back(i);
  fdmcja->id_reciprov_impr.clear();
  return true;
}

// Header fields are taken from row 0, whether or not that row carries a document.
QString Tfimprreciprov::texto(const char* columna) const {
  if (CImpcaja->vacio()) return {};
  return texto_fila_imprreciprov(*CImpcaja, 0, columna);
}

// Answers header and closing items: the maps first, then dates, barcodes and words, and finally
// item_comun. Document and payment names are not answered here but in the two methods below, which
// need a row.
ValorItem Tfimprreciprov::item(const QString& d) {
  static const QHash<QString, const char*> textos = {
      {"PREFIJO", "PREFIJO"},         {"NUMERO", "NUMERO"},           {"CAJA", "NOMCAJA"},
      {"COBRADOR CODIGO", "CODCOBR"}, {"COBRADOR NOMBRE", "NOMCOBR"}, {"NIT", "NIT"},
      {"TERCERO NOMBRE", "NOMBRE"},   {"TERCERO DIRECCION", "DIR"},   {"TERCERO CIUDAD", "CIU"},
      {"TERCERO TELEFONO", "TEL"},    {"OBSERVACIONES", "OBS"},       {"CONCEPTO", "CONCEPTO"},
  };
  static const QHash<QString, const char*> dinero = {
      {"TOTAL RECIBIDO", "MONTO"},      {"TOTAL DESCUENTO", "DSCTO"},     {"TOTAL RETEFUENTE", "RTFTE"},
      {"TOTAL RETENCION IVA", "RTIVA"}, {"TOTAL RETENCION ICA", "RTICA"}, {"TOTAL RETENCION CREE", "RCREE"},
  };
  if (auto t = textos.find(d); t != textos.end()) return ValorItem::texto_o_nada(texto(t.value()));
  // The empty check is needed because the row helper reads row 0 without testing for it.
  if (auto m = dinero.find(d); m != dinero.end())
    return CImpcaja->vacio() ? ValorItem::nada()
                             : ValorItem::numero(numero_fila_imprreciprov(*CImpcaja, 0, m.value()), true);
  const QDate fecha = CImpcaja->vacio() ? QDate() : CImpcaja->valor(0, "FECHA").toDate();
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + texto("NUMERO") + "*");
  // Prefix RP with number 000015 gives *RP000015*, asterisks included, while "NUMERO BARRAS"
  // leaves the prefix out.
  if (d == "NUMERO COMPLETO BARRAS") return ValorItem::texto("*" + texto("PREFIJO") + texto("NUMERO") + "*");
  if (d == "FECHA") return fecha.isValid() ? ValorItem::texto(fecha.toString("yyyy/MM/dd")) : ValorItem::nada();
  if (d == "FECHA LETRAS") return fecha.isValid() ? ValorItem::texto(fecha_letras(fecha)) : ValorItem::nada();
  // A receipt with a null MONTO is spelled out as zero, whereas an empty dataset prints nothing.
  if (d == "TOTAL LETRAS")
    return CImpcaja->vacio() ? ValorItem::nada()
                             : ValorItem::texto_o_nada(fdm->numero_a_letras(
                                   numero_fila_imprreciprov(*CImpcaja, 0, "MONTO").value_or(kv::Decimal())));
  return item_comun(d);
}

// Here fila is a row of CImpcaja, already translated from the line's place in the list. An unknown
// name gives nothing and does not reach item_comun, unlike in the header.
ValorItem Tfimprreciprov::item_documento(const QString& d, int fila) const {
  static const QHash<QString, const char*> textos = {{"DOCUMENTO TIPO", "TIPODOC"},
                                                     {"DOCUMENTO PREFIJO", "PREFDOC"},
                                                     {"DOCUMENTO NUMERO", "NUMDOC"},
                                                     {"DOCUMENTO SUCURSAL", "SUCURSAL"}};
  static const QHash<QString, const char*> numeros = {
      {"DOCUMENTO ITEM", "ITEMDOC"},       {"DOCUMENTO ABONO", "ABONODOC"},   {"DOCUMENTO RETEFUENTE", "RTFTEDOC"},
      {"DOCUMENTO RETEIVA", "RTIVADOC"},   {"DOCUMENTO RETEICA", "RTICADOC"}, {"DOCUMENTO RETECREE", "RCREEDOC"},
      {"DOCUMENTO DESCUENTO", "DSCTODOC"}, {"DOCUMENTO SALDO", "SALDODOC"},   {"DOCUMENTO ANTERIOR", "ANTERDOC"}};
  if (auto t = textos.find(d); t != textos.end())
    return ValorItem::texto_o_nada(texto_fila_imprreciprov(*CImpcaja, fila, t.value()));
  // A null amount becomes zero, so a document without withholding still yields a number for that
  // column.
  if (auto n = numeros.find(d); n != numeros.end())
    return ValorItem::numero(numero_fila_imprreciprov(*CImpcaja, fila, n.value()).value_or(kv::Decimal()));
  return ValorItem::nada();
}

// Reads CImppago directly, with fila as its row number, since no payment row is filtered out. Null
// item numbers and amounts become zero, but a missing date gives nothing.
ValorItem Tfimprreciprov::item_pago(const QString& d, int fila) const {
  static const QHash<QString, const char*> textos = {
      {"PAGO FORMA", "FORPAGO"}, {"PAGO BANCO", "BCOPAGO"}, {"PAGO CUENTA", "CTAPAGO"}, {"PAGO NUMERO", "NUMPAGO"}};
  if (auto t = textos.find(d); t != textos.end())
    return ValorItem::texto_o_nada(texto_fila_imprreciprov(*CImppago, fila, t.value()));
  if (d == "PAGO ITEM")
    return ValorItem::numero(numero_fila_imprreciprov(*CImppago, fila, "ITEMPAGO").value_or(kv::Decimal()));
  if (d == "PAGO MONTO")
    return ValorItem::numero(numero_fila_imprreciprov(*CImppago, fila, "MONTOPAGO").value_or(kv::Decimal()));
  if (d == "PAGO FECHA") {
    const QDate f = CImppago->valor(fila, "FECPAGO").toDate();
    return f.isValid() ? ValorItem::texto(f.toString("yyyy/MM/dd")) : ValorItem::nada();
  }
  return ValorItem::nada();
}

// Looks for the layout by the receipt's prefix, so the rows must be loaded by then. With no layout
// it shows a message and still goes on to fin_de_comando, the same end as a finished print.
void Tfimprreciprov::imprimir() {
  const std::optional<FormatoImpresion> formato =
      cargar_formato(fdm->Ketrova, kTipoReciprovImprreciprov, texto("PREFIJO"));
  if (!formato) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
  } else {
    Preparacion p;
    p.previsualizar = previsualizar == "SI";
    p.ofrecer_opciones = p.previsualizar;
    p.aplicar_horizontal = false;
    p.titulo = "Recibo provisional No. " + texto("PREFIJO") + texto("NUMERO");
    // The layout's own printer is used only for a direct print; with the preview on, the print
    // options are offered instead.
    if (!p.previsualizar) p.codigo_impresora = formato->formato.FORM_IMPRE;
    DatosImpresion d;
    d.encabezado = [this](const QString& dato) { return item(dato); };
    BloqueLineas documentos;
    documentos.filas = GrupoDetalle{int(filas_documento_.size()), [this](const QString& dato, int fila) {
                                      return item_documento(dato, filas_documento_[size_t(fila)]);
                                    }};
    BloqueLineas pagos;
    pagos.filas =
        GrupoDetalle{CImppago->registros(), [this](const QString& dato, int fila) { return item_pago(dato, fila); }};
    d.bloques.push_back(std::move(documentos));
    d.bloques.push_back(std::move(pagos));
    d.anulado = documento_anulado;
    d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
    Variante v;
    v.locale = QLocale();
    v.numero = FormaNumero::VacioComoCero;
    v.imprimir_ceros = true;
    // Leaves before fin_de_comando when there is no printer, so the window and its loaded receipt
    // remain for another try.
    if (imprimir_formato(*formato, v, std::move(d), p) == ResultadoImpresion::SinImpresora) return;
  }
  fin_de_comando();
}

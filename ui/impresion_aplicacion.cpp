/*
 * Prints one application by answering the layout's item names with values from stored-procedure
 * rows. FormCreate must run before imprimir: it takes the id from the hand-over field, opens the
 * row sets and notes which rows carry a document. imprimir then loads the layout and hands the
 * print engine callbacks, which look names up in the header, detail or cross rows. Both sides
 * share this code; their differences sit in two constant LadoAplicacion rows, and the subclasses
 * add just an object name.
 */
#include "ui/impresion_aplicacion.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {

// The values are matched to LadoAplicacion by position, so a new field there needs its value at
// the same place in both rows. The hand-over field is a function, so fdmcar is read when
// FormCreate calls it and not while this constant is being initialised.
const LadoAplicacion kClienteImpresionAplicacion{43,
                                                 [] { return &fdmcar->id_aplicacion; },
                                                 "SELECT APCL_ANULADO FROM APLICACION_CLIENTE WHERE APCL_ID = ?",
                                                 "IMPR_APLICLIE",
                                                 "",
                                                 "CARTERA",
                                                 "F2: Imprimir",
                                                 "Esc:Salir",
                                                 true,
                                                 true,
                                                 "Aplicación No. ",
                                                 "",
                                                 0,
                                                 true};
// With con_cruces false, the cross rows are never opened and no cross block is added. With cliente
// false, the supplier items are available and the logo is limited to the first page.
const LadoAplicacion kProveedorImpresionAplicacion{53,
                                                   [] { return &fdmcxp->id_aplicacion; },
                                                   "SELECT APPR_ANULADO FROM APLICACION_PROVEDOR WHERE APPR_ID = ?",
                                                   "IMPR_APLIPROV",
                                                   "CXPAGAR",
                                                   "CXPAGAR",
                                                   "F2:Imprimir",
                                                   "Esc:Cancelar ",
                                                   false,
                                                   false,
                                                   "Aplicación de crédito No. ",
                                                   "Aplicación Proveedor No. ",
                                                   1,
                                                   false};

QString texto_fila(const kv::ClientDataSet& ds, int fila, const char* columna) {
  return kv::texto_valor(ds.valor(fila, columna)).trimmed();
}

// A null column stays nullopt, distinct from zero, so that a missing amount can be left blank on
// paper. Callers that add amounts up turn it into zero themselves.
std::optional<kv::Decimal> numero_fila(const kv::ClientDataSet& ds, int fila, const char* columna) {
  const QVariant v = ds.valor(fila, columna);
  if (v.isNull()) return std::nullopt;
  return kv::decimal_de(v);
}
}  // namespace

namespace kv {
// The withholdings are added to the amount, not taken from it: 900 applied with 25, 10 and 5
// withheld gives 940.
Decimal total_abono_cruce(const Decimal& abono, const Decimal& rtfte, const Decimal& rtiva, const Decimal& rtica) {
  return abono + rtfte + rtiva + rtica;
}
}  // namespace kv

// lado_ is a reference, so the row passed in must outlive the window; the two constants above do.
ImpresionAplicacion::ImpresionAplicacion(QWidget* padre, const LadoAplicacion& lado)
    : VentanaImpresion(padre), lado_(lado) {
  setWindowTitle(QString::fromUtf8("Imprimir Aplicación"));
  CImpaplica = new kv::ClientDataSet("CImpaplica", this);
  CImpcruces = new kv::ClientDataSet("CImpcruces", this);
  using namespace kv::ui;
  // The buttons exist once construir has returned, so the click handlers are attached after it.
  // Without con_correo the mail button is not built and AdvGlowButton1 stays null; test it before
  // use.
  construir(this,
            columna({
                etiqueta(Label1, "Label1",
                         QString::fromUtf8("Prepare la impresora y presione Imprimir para generar la aplicación")),
                fila({boton(botongrabar, "botongrabar", QString::fromUtf8(lado.boton_imprimir)),
                      boton(SBSalir, "SBSalir", QString::fromUtf8(lado.boton_salir)),
                      lado.con_correo ? boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email") : nada()}),
            }));
  kv::al_pulsar(botongrabar, [this] { botongrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  usar_esquema(Esquema::Corto);
  teclas->quitar(Qt::Key_Return);
  teclas->quitar(Qt::Key_Enter);
  colocar_centrada(372, lado.con_correo ? 176 : 140, 80, 80);
  tipo_documento = lado.tipo;
  modulo_copias = QString::fromUtf8(lado.modulo_copias);
}

// An empty or non-numeric hand-over field gives id 0. The result is true even when no row is
// found; the header texts then come out empty and there are no detail lines.
bool ImpresionAplicacion::FormCreate() {
  QString* entrega = lado_.entrega();
  id_documento = entrega->trimmed().toLongLong();
  fdm->ConfigurarProviders(this);
  const QString modulo = *lado_.modulo ? QString::fromUtf8(lado_.modulo) : fdm->modulo;
  previsualizar = configuracion_impresion(modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  // Only the letter S, once trimmed, marks the application as cancelled; another value prints
  // without the mark.
  documento_anulado =
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, lado_.consulta_anulado, {id_documento})).trimmed() == "S";
  CImpaplica->set_conexion(&fdm->Ketrova);
  // A procedure name cannot be bound as a parameter, so it is put into the text from the side's
  // constant, while the id is bound.
  CImpaplica->set_sql(QString("SELECT * FROM %1(?)").arg(lado_.filas));
  CImpaplica->set_parametros({id_documento});
  CImpcruces->set_conexion(&fdm->Ketrova);
  CImpcruces->set_sql("SELECT * FROM IMPR_CRUCES(?, ?)");
  CImpcruces->set_parametros({lado_.tipo, id_documento});
  // entrega points at the data module's own string, so this empties the shared field. The queries
  // keep working because the id was already copied as a number.
  entrega->clear();
  CImpaplica->abrir();
  if (lado_.con_cruces) CImpcruces->abrir();
  // Rows with a null ITEM carry no document and are left out of the detail, though row 0 still
  // feeds the header. ITEM values 1, null, 2 give the indexes 0 and 2.
  filas_detalle_.clear();
  for (int i = 0; i < CImpaplica->registros(); ++i)
    if (!CImpaplica->valor(i, "ITEM").isNull()) filas_detalle_.push_back(i);
  return true;
}

// Header columns are read from the first row; an empty set gives an empty string.
QString ImpresionAplicacion::texto(const char* columna) const {
  if (CImpaplica->vacio()) return {};
  return texto_fila(*CImpaplica, 0, columna);
}

// The search goes from the texts both sides share to the side's own, then the computed items, and
// last item_comun. A name found in a table ends the search even if its column is blank. "CARTERA"
// is a supplier name, so on the customer's side it reaches item_comun.
ValorItem ImpresionAplicacion::item(const QString& d) {
  static const QHash<QString, const char*> textos = {
      {"PREFIJO", "PREFIJO"},        {"NUMERO", "NUMERO"},      {"CONCEPTO", "CONCEPTO"}, {"NIT", "NIT"},
      {"TERC NOMBRE", "NOMBRE"},     {"TERC DIRECCION", "DIR"}, {"TERC CIUDAD", "CIU"},   {"TERC TELEFONO", "TEL"},
      {"TERC CONTACTO", "CONTACTO"}, {"TERC FAX", "FAX"},       {"OBSERVACION", "OBS"},
  };
  static const QHash<QString, const char*> textos_cliente = {
      {"COD CLIENTE", "CLIE_COD"}, {"COD COBRADOR", "COBR_COD"}, {"NOM COBRADOR", "COBR_NOM"}};
  static const QHash<QString, const char*> textos_proveedor = {
      {"COD PROVEEDOR", "PROV_COD"}, {"CARTERA", "PROV_CARTERA"}, {"COD INTERNO", "PROV_CODIGOINT"}};
  if (auto t = textos.find(d); t != textos.end()) return ValorItem::texto_o_nada(texto(t.value()));
  const auto& propios = lado_.cliente ? textos_cliente : textos_proveedor;
  if (auto t = propios.find(d); t != propios.end()) return ValorItem::texto_o_nada(texto(t.value()));
  const QDate fecha = CImpaplica->vacio() ? QDate() : CImpaplica->valor(0, "FECHA").toDate();
  // Number 000123 becomes *000123*.
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + texto("NUMERO") + "*");
  // The sums of the applied documents' amounts, as the application's view shows them under its grid. A payables
  // application lists both sides of each crossing at the applied amount: what it applied is the sum of the charges
  // it pays (the rows the print marks CREDITO 1, the advances, notes and returns that pay them, are left out).
  static const QHash<QString, const char*> totales = {{"TOTAL ABONO", "ABONO"},
                                                      {"TOTAL RETEFUENTE", "RTFTEMONTO"},
                                                      {"TOTAL RETEIVA", "RTIVAMONTO"},
                                                      {"TOTAL RETEICA", "RTICAMONTO"}};
  // With no applied document a total stays blank instead of printing 0. Only "TOTAL ABONO" leaves
  // rows out, and only if the rows have a CREDITO column: 100 with CREDITO 0 and 100 with CREDITO
  // 1 give 100. The withholding totals add every detail row, a null amount counting as zero.
  if (auto t = totales.find(d); t != totales.end()) {
    if (filas_detalle_.empty()) return ValorItem::nada();
    const bool solo_cargos = d == "TOTAL ABONO" && CImpaplica->indice_campo("CREDITO") >= 0;
    kv::Decimal suma;
    for (int f : filas_detalle_)
      if (!solo_cargos || CImpaplica->valor(f, "CREDITO").toInt() == 0)
        suma += numero_fila(*CImpaplica, f, t.value()).value_or(kv::Decimal());
    return ValorItem::numero(suma, true);
  }
  if (d == "FECHA") return fecha.isValid() ? ValorItem::texto(fecha.toString("yyyy/MM/dd")) : ValorItem::nada();
  if (lado_.cliente && d == "FECHA LETRAS")
    return fecha.isValid() ? ValorItem::texto(fecha_letras(fecha)) : ValorItem::nada();
  return item_comun(d);
}

// fila is a row of CImpaplica, not a position in the detail; imprimir translates it first. The
// names after the cliente test exist for the supplier alone, and an unknown name gives nothing
// without asking item_comun.
ValorItem ImpresionAplicacion::item_detalle(const QString& d, int fila) const {
  const auto& ds = *CImpaplica;
  if (d == "PREFDOC") return ValorItem::texto_o_nada(texto_fila(ds, fila, "PREFDOC"));
  if (d == "NUMDOC") return ValorItem::texto_o_nada(texto_fila(ds, fila, "NUMDOC"));
  if (d == "TIPODOC") return ValorItem::texto_o_nada(texto_fila(ds, fila, "TIPODOC"));
  if (d == "ITEM") return ValorItem::numero(numero_fila(ds, fila, "ITEM"));
  static const QHash<QString, const char*> dinero = {
      {"ABONO", "ABONO"}, {"RETEFUENTE", "RTFTEMONTO"}, {"RETEIVA", "RTIVAMONTO"}, {"RETEICA", "RTICAMONTO"}};
  if (auto m = dinero.find(d); m != dinero.end()) return ValorItem::numero(numero_fila(ds, fila, m.value()), true);
  if (lado_.cliente) return ValorItem::nada();
  if (d == "NUMERO PROVEEDOR") return ValorItem::texto_o_nada(texto_fila(ds, fila, "NUMPRV"));
  if (d == "DOCUMENTO SALDO") return ValorItem::numero(numero_fila(ds, fila, "SALDODOC"), true);
  if (d == "DOCUMENTO ANTERIOR") return ValorItem::numero(numero_fila(ds, fila, "ANTERDOC"), true);
  return ValorItem::nada();
}

// Here fila indexes CImpcruces directly, as no cross row is skipped. These amounts are passed
// without the second argument that item_detalle gives its money items.
ValorItem ImpresionAplicacion::item_cruce(const QString& d, int fila) const {
  const auto& ds = *CImpcruces;
  static const QHash<QString, const char*> textos = {{"CRUCE ITEM", "ITEMDOC"},
                                                     {"CRUCE TIPO", "TIPODOC"},
                                                     {"CRUCE PREFIJO", "PREFDOC"},
                                                     {"CRUCE NUMERO", "NUMDOC"},
                                                     {"CRUCE REFERENCIA", "NUMPRV"}};
  static const QHash<QString, const char*> numeros = {{"CRUCE ABONO", "ABONODOC"},     {"CRUCE RETEFUENTE", "RTFTEDOC"},
                                                      {"CRUCE RETEIVA", "RTIVADOC"},   {"CRUCE RETEICA", "RTICADOC"},
                                                      {"CRUCE DESCUENTO", "DSCTODOC"}, {"CRUCE SALDO", "SALDODOC"},
                                                      {"CRUCE ANTERIOR", "ANTERDOC"}};
  if (auto t = textos.find(d); t != textos.end()) return ValorItem::texto_o_nada(texto_fila(ds, fila, t.value()));
  if (auto n = numeros.find(d); n != numeros.end()) return ValorItem::numero(numero_fila(ds, fila, n.value()));
  // Null parts count as zero, so 500 applied, 20 of RTIVADOC and two nulls give 520.
  if (d == "CRUCE TOTAL ABONO") {
    auto v = [&](const char* c) { return numero_fila(ds, fila, c).value_or(kv::Decimal()); };
    return ValorItem::numero(kv::total_abono_cruce(v("ABONODOC"), v("RTFTEDOC"), v("RTIVADOC"), v("RTICADOC")));
  }
  return ValorItem::nada();
}

// A missing layout shows a message and closes the window. When no printer is available the method
// returns before its own close().
void ImpresionAplicacion::imprimir() {
  // The application's own prefix only: no general layout.
  const std::optional<FormatoImpresion> formato = cargar_formato(fdm->Ketrova, lado_.tipo, texto("PREFIJO"));
  if (!formato) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
  } else {
    Preparacion p;
    p.previsualizar = previsualizar == "SI";
    p.ofrecer_opciones = p.previsualizar;
    p.aplicar_horizontal = false;
    p.titulo = QString::fromUtf8(lado_.titulo) + texto("PREFIJO") + texto("NUMERO");
    // A PDF run offers no options, whatever the preview setting says, and writes to the path from
    // ruta_pdf_documento.
    if (solo_pdf) {
      p.solo_pdf = true;
      p.ofrecer_opciones = false;
      p.ruta_pdf = ruta_pdf_documento();
    }
    // The layout's printer is used if it names one and no preview is asked for; otherwise
    // codigo_impresora keeps its default.
    if (!formato->formato.FORM_IMPRE.trimmed().isEmpty() && !p.previsualizar)
      p.codigo_impresora = formato->formato.FORM_IMPRE;
    DatosImpresion d;
    d.encabezado = [this](const QString& dato) {
      // The payables application draws the company's logo on its first page only.
      if (!lado_.cliente && dato == "LOGO COMPANIA" && numero_pagina() > 1) return ValorItem::nada();
      return item(dato);
    };
    d.detalle.push_back(GrupoDetalle{int(filas_detalle_.size()), [this](const QString& dato, int fila) {
                                       return item_detalle(dato, filas_detalle_[size_t(fila)]);
                                     }});
    if (lado_.con_cruces) {
      BloqueLineas cruces;
      cruces.filas = GrupoDetalle{CImpcruces->registros(),
                                  [this](const QString& dato, int fila) { return item_cruce(dato, fila); }};
      cruces.primera_linea = 1;
      cruces.items_encabezado = true;
      cruces.fija_lineas_pagina = false;
      d.bloques.push_back(std::move(cruces));
    }
    d.anulado = documento_anulado;
    d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
    if (*lado_.titulo_paginas)
      d.titulo_paginas = QString::fromUtf8(lado_.titulo_paginas) + texto("PREFIJO") + texto("NUMERO");
    Variante v;
    v.primera_linea_detalle = lado_.primera_linea;
    v.locale = QLocale();
    // Null amounts are left out while zeros print, which is why numero_fila keeps the two apart.
    v.numero = FormaNumero::VacioOmitido;
    v.imprimir_ceros = true;
    if (imprimir_formato(*formato, v, std::move(d), p) == ResultadoImpresion::SinImpresora) return;
  }
  close();
}

Tfimprimeplicacion::Tfimprimeplicacion(QWidget* padre) : ImpresionAplicacion(padre, kClienteImpresionAplicacion) {
  setObjectName("fimprimeplicacion");
}

Tfimpraplicacionp::Tfimpraplicacionp(QWidget* padre) : ImpresionAplicacion(padre, kProveedorImpresionAplicacion) {
  setObjectName("fimpraplicacionp");
}

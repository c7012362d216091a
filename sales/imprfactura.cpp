/*
 * Prints one stored sales invoice, on paper or as a PDF, and sends it by e-mail or to the
 * customer's phone. FormCreate takes the invoice id left in the shared fdmfact, reads the
 * settings, opens the rows and may submit the electronic invoice before the window shows. The
 * print command, imprimir, chooses a layout and hands it to una_impresion, which also renders the
 * PDF for the submission. All these runs share the rows in CImpfactura, their sums and a few run
 * flags, so code that changes one of them for a run puts it back afterwards.
 */
#include "sales/imprfactura.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "einvoice/correo_venta.h"
#include "einvoice/envio.h"
#include "einvoice/representacion_proveedor.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/documento_soporte.h"
#include "printing/impresoras.h"
#include "sales/consultas_factura.h"
#include "sales/extras_factura.h"
#include "sales/items_factura.h"
#include "sales/mensajeria.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;
using kv::Decimal;

namespace {

// The SQL of puede_imprimir and una_impresion writes this 31 out as a literal, so a change here
// has to reach those queries too.
constexpr int kTipoFactura = 31;
// Audit rows of a print carry this type in TIDO_COD instead of 31, together with operation 'I'.
constexpr int kTipoAuditoriaImpresion = 231;

// Settings the print reads: a missing one acts as not made.
QString conf_imprfactura(const char* propiedad) {
  return kv::impresion::configuracion_impresion("FACTURACION", "FACTURAS", propiedad);
}
QString conf_doc_imprfactura(const char* propiedad) {
  return kv::impresion::configuracion_impresion("FACTURACION", "DOCUMENTOS", propiedad);
}

void informar_imprfactura(QWidget* padre, const QString& texto) {
  kv::dialogos().mensaje(padre, kv::TipoMensaje::Informacion, kv::nombre_programa(), texto);
}

}  // namespace

// The print of one stored sales invoice (type 31) on its layout: the layout chosen by the invoice (AIU, item count,
// "0000" after F10, foreign currency, its own prefix), the refusal of an electronic prefix without CUFE, the copies
// with their counter and the audit mark, the second printer's copy, and the PDF copy kept in a folder. The counter
// opens it after storing a receipt when configured; the invoice views open it to reprint.
Tfimprfactura::Tfimprfactura(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprfactura");
  setWindowTitle(" Impresión de facturas");
  CImpfactura = new kv::ClientDataSet("CImpfactura", this);
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar la factura"),
                casilla(ckmoneda, "ckmoneda", "Imprimir factura en moneda extranjera"),
                casilla(ckcert, "ckcert", "Imprimir adicionalmente certificado de retención en la fuente e ICA"),
                casilla(ckOrden, "ckOrden", "Imprimir orden de entrega por bodega"),
                casilla(ckSorteo, "ckSorteo", "Imprimir boletas de sorteo"),
                casilla(ckVale, "ckVale", "Imprimir vale de entrega"),
                fila({etiqueta("Número de copias a imprimir:"), nuevo<QSpinBox>(Copias, "Copias",
                                                                                [](QSpinBox* s) {
                                                                                  // The value counts the original too: imprimir starts
                                                                                  // its loop of further copies at 1, so a 1 here
                                                                                  // prints no further copy.
                                                                                  s->setMinimum(1);
                                                                                  // The spin box clamps whatever is set by code as
                                                                                  // well, so a configured 150 becomes 99.
                                                                                  s->setMaximum(99);
                                                                                })}),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"),
                      boton(AdvGlowButton2, "AdvGlowButton2", "F7:Whatsapp"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(AdvGlowButton2, [this] { AdvGlowButton2Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  // The messaging button answers the key its caption shows.
  teclas->agregar(Qt::Key_F7, [this] { AdvGlowButton2Click(); });
  // The clicked signal is not emitted by setChecked, so ticking the box in FormCreate does not
  // reopen the rows; FormCreate opens them itself later.
  connect(ckmoneda, &QCheckBox::clicked, this, [this] { ckmonedaClick(); });
  colocar_centrada(420, 190, 140, 125);
  tipo_documento = kTipoFactura;
  extras_ = std::make_unique<kv::ventas::ExtrasFactura>(*this);
}

// Defined here, where the classes held by extras_ and consultas_ are complete, because deleting
// them needs their full definition.
Tfimprfactura::~Tfimprfactura() = default;

// The caller leaves the invoice id in fdmfact->id_factura_impr before this runs. The result is
// false when the invoice is still being closed at the point of sale; a missing printer does not
// make it false.
bool Tfimprfactura::FormCreate() {
  fdm->ConfigurarProviders(this);
  id_factura = fdmfact->id_factura_impr;
  // The shared id is emptied once read, so that a window created later does not take this invoice
  // for its own. The text stays in id_factura, to be handed on to the labels window.
  fdmfact->id_factura_impr.clear();
  // An empty or non-numeric id becomes 0; if no invoice has that id, the defaults below apply and
  // the opening goes on.
  id_documento = id_factura.toLongLong();
  formato_general = false;
  solo_pdf = false;
  segunda_impresora = false;
  nombre_pdf.clear();
  // Without a printer the window still prepares the invoice and submits it (a PDF needs no printer); it
  // closes as soon as it shows.
  const auto colas = verificar_colas();
  // No value means that the print queues could not be read, and an empty list that there are none.
  // Both set the flag, but the user gets a different message for each.
  sin_impresora = !colas || colas->empty();
  if (sin_impresora) informar_imprfactura(this, colas ? kSinImpresoras : kErrorImpresoras);
  const auto fila = kv::filas(
      fdm->Ketrova, "SELECT FACT_ANULADO, FACT_TRM, FACT_TRANSMIT, FACT_TIPOFE FROM FACTURAS WHERE FACT_ID = ?",
      {id_documento});
  // NULL and "N" mean that the invoice is closed; any other value, even a blank one, refuses the
  // print. The indexes follow the SELECT: 0 cancelled, 1 exchange rate, 2 this mark, 3 the type.
  if (!fila.empty() && kv::texto_valor(fila[0][2]).trimmed() != "N" && !fila[0][2].isNull()) {
    informar_imprfactura(
        this,
        "La factura no se ha terminado de cerrar en el POS. No podrá imprimirla hasta que se cierre correctamente.");
    return false;
  }
  if (!fila.empty()) {
    factura_anulada = kv::texto_valor(fila[0][0]).trimmed() == "S";
    // A null type counts as 10, so that it is not read as 0 when the layout is chosen.
    tipo_fe = fila[0][3].isNull() ? 10 : fila[0][3].toInt();
  }
  // A missing invoice or a null rate counts as 1, which hides the foreign currency box and leaves
  // it unticked. A rate of 4000 shows it, and the setting then decides whether it starts ticked.
  const double trm = fila.empty() || fila[0][1].isNull() ? 1.0 : fila[0][1].toDouble();
  previsualizar =
      kv::impresion::configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  imprimir_ceros = conf_doc_imprfactura("IMPRIMIR CANTIDADES Y PRECIOS EN CERO") == "SI";
  descuentos_adicionales = conf_imprfactura("COLUMNAS DE DESCUENTO POR ITEM ADICIONALES") == "SI";
  formato_por_items = conf_imprfactura("SELECCIONAR FORMATO DE IMPRESION SEGUN NUMERO DE ITEMS") == "SI";
  ckmoneda->setVisible(trm != 1.0);
  ckmoneda->setChecked(
      trm != 1.0 &&
      conf_imprfactura("IMPRIMIR EN MONEDA EXTRANJERA DE FORMA PREDETERMINADA SI TRM DIFERENTE DE 1") == "SI");
  const QString copias = conf_imprfactura("NUMERO DE COPIAS A IMPRIMIR DE LA FACTURA AUTOMATICAMENTE");
  // Only an automatic print starts with the configured number. An empty or non-numeric setting
  // converts to 0 and is raised to 1.
  Copias->setValue(fdmfact->impresion_automatica ? std::max(1, copias.toInt()) : 1);
  // Without this permission the user cannot edit the number, but the value set above still
  // applies.
  Copias->setReadOnly(!fdm->valide_acceso("FACTURACION", 23));
  // Has to follow the currency box and descuentos_adicionales, since both decide how the rows are
  // opened.
  abrir_filas();
  extras_->al_crear();
  // Room for every box the settings show.
  setFixedHeight(std::max(190, sizeHint().height()));
  // Comes after the rows are open, because the submission gives up at once when there are none. A
  // cancelled invoice is neither submitted nor e-mailed from here.
  if (!factura_anulada) enviar_factura_electronica();
  return true;
}

// The close is queued, so it runs from the event loop once the show event has finished, and not in
// the middle of showing the window.
void Tfimprfactura::showEvent(QShowEvent* e) {
  VentanaImpresion::showEvent(e);
  if (sin_impresora)
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

// The electronic invoice's submission before the window shows: at most one route, never a stop to the print.
void Tfimprfactura::enviar_factura_electronica() {
  if (CImpfactura->vacio()) return;
  // The sender applies the gate (the automatic send or the forced flag) and clears the flag.
  enviar_fe();
  // The e-mail of the sale, when configured.
  kv::fe::CorreoVenta c;
  c.db = &fdm->Ketrova;
  c.nit = texto("NIT");
  c.prefijo = texto("PREF");
  c.numero = texto("NUMERO");
  c.total = kv::decimal_de(CImpfactura->valor(0, "TOTALFAC"));
  // Passed as a callback, so the PDF is rendered when the sender asks for it and not while this
  // structure is filled.
  c.generar_pdf = [this] { return generar_pdf(); };
  c.mensaje = [this](const QString& t) { informar_imprfactura(this, t); };
  kv::fe::enviar_correo_venta(c);
}

// True means that the provider's document took the place of the layout: imprimir then returns
// before its own copy counter, audit row, further copies and extras. nombre_pdf must already be
// set, as imprimir does just before calling.
bool Tfimprfactura::representacion_proveedor(const QString& prefijo, const QString& numero) {
  kv::fe::ImpresionProveedor p;
  p.db = &fdm->Ketrova;
  p.dir_instalacion = fdm->diraplicacion();
  p.usuario = fdm->usuario;
  p.id_factura = id_documento;
  p.prefijo = prefijo;
  p.numero = numero;
  p.vendedor = texto("VENDEDOR");
  p.nombre_pdf = nombre_pdf;
  p.cola = cola_predeterminada(colas_instaladas());
  p.mensaje = [](const QString& t) { fdm->mensaje_FE(t); };
  p.aviso = [](const QString& t) { fdm->mostrar_advertencia(t); };
  return kv::fe::imprimir_representacion_proveedor(p);
}

// The callbacks below hold the local e by reference and read it when they run, so they must not be
// kept beyond the call to enviar.
void Tfimprfactura::enviar_fe() {
  kv::fe::Envio e;
  e.db = &fdm->Ketrova;
  e.dir_instalacion = fdm->diraplicacion();
  e.usuario = fdm->usuario;
  e.tipo = kTipoFactura;
  e.id = id_documento;
  e.forzado = &fdmfact->enviar_fe_forzado;
  e.enviar_en_contingencia = fdmfact->enviar_fe_en_contingencia;
  e.moneda_extranjera = ckmoneda->isChecked();
  e.mensaje = [](const QString& t) { fdm->mensaje_FE(t); };
  e.aviso = [](const QString& t) { fdm->mostrar_advertencia(t); };
  e.elegir_anexo = [this] {
    return kv::dialogos().archivo_abrir(this, "Anexo de la factura electrónica", {}, "Archivos pdf (*.pdf)");
  };
  // The representation is the invoice alone rendered to a PDF: none of the print command's copies, counter or
  // extras, which belong to the user's F2.
  e.representar = [this, &e](const QString& nombre, const QString&, bool por_items) {
    nombre_pdf = nombre;
    // por_items is looked at first. Otherwise an empty document code selects Factura1 and a filled
    // one Guardada; the code is read when the callback runs, so it reflects what the sender has
    // stored by then.
    return representar(nombre, por_items                      ? Representacion::Aceptada
                               : e.documento.codigo.isEmpty() ? Representacion::Factura1
                                                              : Representacion::Guardada);
  };
  // The labels window, hidden, prints the marked articles of this invoice to its automatic PDF.
  e.rotulos_pdf = [this, &e] {
    // The labels window gets its invoice through the same shared id as this one, so the id is put
    // back just for its creation and emptied right after.
    fdmfact->id_factura_impr = id_factura;
    fdmArt->titulo_rotulos = e.prefijo + e.numero;
    QPointer<QWidget> w = kv::crear_ventana("Tfimprarticulo", this);
    fdmfact->id_factura_impr.clear();
    if (!w) return;
    w->setProperty("imprimir_a_pdf", true);
    // Called by name because the window is known here only as a QWidget. The PDF property has to
    // be set before this click.
    QMetaObject::invokeMethod(w, "SpeedButton1Click");
    // If the window deleted itself during the click, the QPointer is null and this delete does
    // nothing.
    delete w.data();
  };
  // While this is set, imprimir only beeps and returns. The representation is not held back, since
  // representar calls una_impresion directly.
  enviando_fe = true;
  kv::fe::enviar(e);
  enviando_fe = false;
  // The name given by the sender is kept for the later print; if it is empty, imprimir builds its
  // own.
  nombre_pdf = e.nombre_pdf;
}

// Renders the invoice to a PDF for the submission. It succeeds when a layout is found, the run
// reports a print and the file is on disk. The class decides how the layout is chosen.
bool Tfimprfactura::representar(const QString& nombre, Representacion clase) {
  const auto f =
      kv::filas(fdm->Ketrova, "SELECT PREF_PRE, FACT_TIPOFE FROM FACTURAS WHERE FACT_ID = ?", {id_documento});
  if (f.empty()) return false;
  const QString prefijo = kv::texto_valor(f[0][0]).trimmed();
  // Every line of the invoice, its text lines too.
  sumas = kv::ventas::abrir_filas_factura(*CImpfactura, fdm->Ketrova, int(id_documento), ckmoneda->isChecked(),
                                          conf_imprfactura("ORDENAR ITEMS POR CODIGO DE ARTICULO"),
                                          descuentos_adicionales, std::nullopt, true);
  const QString propio = prefijo_representacion(fdm->Ketrova, kTipoFactura, prefijo);
  QString clave = propio;
  OrdenDatos orden = OrdenDatos::PorPosY;
  // The first match wins: type 9, then the item count, then the general layout, then foreign
  // currency, else the invoice's own representation prefix. A type 9 invoice in foreign currency
  // therefore uses "AIU", not "EXTR".
  if (clase == Representacion::Aceptada) {
    if (!f[0][1].isNull() && f[0][1].toInt() == 9)
      clave = "AIU";
    else if (formato_por_items)
      clave = kv::ventas::prefijo_por_items(fdm->Ketrova, prefijo, CImpfactura->registros());
    else if (formato_general)
      clave = kPrefijoGeneral;
    else if (ckmoneda->isChecked())
      clave = "EXTR";
  } else if (clase == Representacion::Factura1) {
    // Here foreign currency is the one thing that replaces the own prefix; type 9, the item count
    // and the general layout are not considered.
    if (ckmoneda->isChecked()) clave = "EXTR";
  } else {
    // A stored document keeps its own prefix even in foreign currency, and is the one class that
    // loads the layout data in this other order.
    orden = OrdenDatos::PorLiquida;
  }
  // With an empty prefix no layout is looked up, and the method ends in false.
  const auto formato = clave.isEmpty() ? std::nullopt : cargar_formato(fdm->Ketrova, kTipoFactura, clave, orden);
  const QString ruta = ruta_pdf(fdm->diraplicacion(), nombre);
  const bool hecha = formato && una_impresion(*formato, true, ruta, {}) == ResultadoImpresion::Impreso;
  // Puts back the rows and sums of the print command, which were replaced above. It has to wait
  // until the rendering is over, and also runs when that failed.
  abrir_filas();
  return hecha && QFileInfo::exists(ruta);
}

// Rows and sums are replaced together, so the totals match the rows and the currency ticked. Call
// it again after changing the box or after opening the rows in another way.
void Tfimprfactura::abrir_filas() {
  sumas =
      kv::ventas::abrir_filas_factura(*CImpfactura, fdm->Ketrova, int(id_documento), ckmoneda->isChecked(),
                                      conf_imprfactura("ORDENAR ITEMS POR CODIGO DE ARTICULO"), descuentos_adicionales);
}

void Tfimprfactura::ckmonedaClick() { abrir_filas(); }

// Reads the header value from the first row; without rows it gives an empty text.
QString Tfimprfactura::texto(const QString& columna) const {
  if (CImpfactura->vacio()) return {};
  return kv::texto_valor(CImpfactura->valor(0, columna)).trimmed();
}

// An invoice of an electronic prefix prints only with its CUFE, unless its number lies in a contingency range
// or the configuration does not ask for the signature first.
bool Tfimprfactura::puede_imprimir() {
  // The CUFE is read from the database and not from the open rows, so one stored since they were
  // opened counts.
  const auto f = kv::filas(fdm->Ketrova, "SELECT PREF_PRE, FACT_NUMERO, FACT_CUFE FROM FACTURAS WHERE FACT_ID = ?",
                           {id_documento});
  if (f.empty()) return false;
  const QString prefijo = kv::texto_valor(f[0][0]).trimmed(), numero = kv::texto_valor(f[0][1]).trimmed();
  if (!kv::texto_valor(f[0][2]).trimmed().isEmpty()) return true;
  bool numerico = false;
  // The range is compared by number: "00123" becomes 123 and fits a range from 1 to 1000. A number
  // with letters looks up no range and goes on to the refusal.
  const qlonglong n = numero.toLongLong(&numerico);
  std::vector<QVariantList> a;
  if (numerico)
    a = kv::filas(fdm->Ketrova,
                  "SELECT FIRST 1 AUTO_TOKENEMP, AUTO_CONTINGENCIA FROM AUTORIZACIONES WHERE TIDO_COD = 31 AND "
                  "PREF_PRE = ? AND CAST(AUTO_INICIAL AS BIGINT) <= ? AND CAST(AUTO_FINAL AS BIGINT) >= ? "
                  "ORDER BY AUTO_FECHA DESC",
                  {prefijo, n, n});
  // If several ranges contain the number, the latest by date decides. A range without a token is
  // not electronic and lets the invoice print; a number that lies in no range is refused.
  if (!a.empty()) {
    const bool electronico = !kv::texto_valor(a[0][0]).trimmed().isEmpty();
    const bool contingencia = kv::texto_valor(a[0][1]).trimmed() == "S";
    // Only a literal "NO" lifts the demand for a CUFE; a setting that was not made keeps it.
    if (!electronico || contingencia || conf_imprfactura("VALIDAR FIRMA DIAN ANTES DE GRABAR CUFE EN FACTURA") == "NO")
      return true;
  }
  informar_imprfactura(
      this, "No puede imprimir la factura " + prefijo + numero + " ya que es un prefijo electrónico y no tiene CUFE.");
  return false;
}

// Gives the value of one header item of the layout. The sources are asked in order and a later one
// is used when the earlier ones give nothing: the invoice's queries, the items common to sales
// invoices, and at the end those of the base window.
ValorItem Tfimprfactura::encabezado(const QString& d) {
  if (d == "NOMBRE COPIA") return ValorItem::texto(fdmfact->nombre_copia(kTipoFactura, int(id_documento)));
  kv::ventas::ContextoEncabezado c;
  c.filas = CImpfactura;
  c.sumas = sumas;
  c.segunda_impresora = segunda_impresora;
  c.mensaje_segunda = conf_imprfactura("MENSAJE PARA FACTURAS IMPRESAS EN LA SEGUNDA IMPRESORA");
  c.nroitems_formato = nroitems_propio_;
  // The invoice counts its pages by its own prefix's layout, whatever layout prints.
  if (d == "PAGINAS TOTALES") return kv::ventas::item_encabezado(c, d);
  ValorItem v = consultas_ ? consultas_->encabezado(d) : ValorItem::nada();
  if (v.clase() == ValorItem::Clase::Nada) v = kv::ventas::item_encabezado(c, d);
  // The customer's name passes through here before the test for an empty value, so the
  // highlighting receives whatever was found.
  if (d == "TERCERO NOMBRE" && !CImpfactura->vacio())
    return kv::ventas::nombre_resaltado(fdm->Ketrova, kv::texto_valor(CImpfactura->valor(0, "NIT")), v);
  if (v.clase() != ValorItem::Clase::Nada) return v;
  if (d == "PROVEEDOR TECNOLOGIGO") {
    const QString t = conf_imprfactura("NOMBRE Y NIT PROVEEDOR TECNOLOGICO FACTURAS");
    return ValorItem::texto_o_nada(t);
  }
  return item_comun(d);
}

// Makes one run of one layout, to paper or to the PDF at ruta. An empty impresora means the
// printer named in the layout. The rows must already be open.
ResultadoImpresion Tfimprfactura::una_impresion(const FormatoImpresion& f, bool pdf, const QString& ruta,
                                                const QString& impresora) {
  Preparacion p;
  p.codigo_impresora = impresora.isEmpty() ? f.formato.FORM_IMPRE : impresora;
  p.previsualizar = previsualizar == "SI";
  // The options are offered with the preview on paper, not for a PDF.
  p.ofrecer_opciones = p.previsualizar && !pdf;
  p.titulo = "Factura de venta No. " + texto("PREF") + texto("NUMERO");
  p.solo_pdf = pdf;
  p.ruta_pdf = ruta;
  DatosImpresion datos;
  datos.encabezado = [this](const QString& d) { return encabezado(d); };
  kv::ventas::AjustesConsultas aj;
  aj.observaciones_memo = conf_doc_imprfactura("IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO") == "SI";
  aj.descripcion_memo = conf_doc_imprfactura("IMPRIMIR DESCRIPCION ADICIONAL DE ARTICULO COMO MEMO O TEXTO") == "MEMO";
  aj.vigencia_meses = conf_imprfactura("INCLUIR VIGENCIA EN MESES EN DATO DE IMPRESION NUMERO AUTORIZACION") == "SI";
  aj.consulta_dian = kv::impresion::consulta_dian();
  aj.nit_compania = fdm->principal().nit_compania;
  aj.link_pago = kv::ajuste_instalacion("LinkPago");
  aj.cuotas = conf_imprfactura("PREGUNTAR CUOTAS DE CREDITO AL GRABAR FACTURAS CON FORMA DE PAGO CARTERA") == "SI";
  // Built anew for each run, and before the printing starts, because both the header and the
  // detail values ask it first.
  consultas_ = std::make_unique<kv::ventas::ConsultasFactura>(fdm->Ketrova, int(id_documento), *CImpfactura, aj);
  // Taken from the layout of the invoice's own prefix, whichever layout is printing, for the page
  // count in encabezado. A null result becomes 0.
  nroitems_propio_ =
      kv::valor_unico(fdm->Ketrova,
                      "SELECT F.FORM_NROITEMS FROM FORMATOS F JOIN FACTURAS A ON A.PREF_PRE = F.PREF_PRE "
                      "WHERE F.TIDO_COD = 31 AND A.FACT_ID = ?",
                      {id_documento})
          .toInt();
  GrupoDetalle g = kv::ventas::detalle_factura(*CImpfactura);
  // The previous function is copied into base before g.valor is overwritten; calling g.valor from
  // inside would call this same function. The raw pointer holds for this run, as consultas_ is
  // replaced at the start of the next.
  g.valor = [base = g.valor, c = consultas_.get()](const QString& d, int fila) {
    ValorItem v = c->detalle(d, fila);
    return v.clase() != ValorItem::Clase::Nada ? v : base(d, fila);
  };
  datos.detalle = {std::move(g)};
  datos.anulado = factura_anulada;
  datos.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  Variante v;
  v.locale = QLocale();
  v.imprimir_ceros = imprimir_ceros;
  v.numero = FormaNumero::CeroOculto;
  v.items_pasan = {"TOTAL FACTURA", "TOTAL A PAGAR"};
  // The flag is set for this run and then restored. When an F2 print also writes the folder's PDF,
  // solo_pdf is false again afterwards, and imprimir can still close the window at its end.
  const bool pdf_antes = solo_pdf;
  solo_pdf = pdf;
  const ResultadoImpresion r = imprimir_formato(f, v, std::move(datos), p);
  solo_pdf = pdf_antes;
  // The run collects what it could not print; it is shown once, after the run, and emptied.
  if (!consultas_->faltantes.isEmpty()) {
    informar_imprfactura(this, "La factura se imprimió sin: " + consultas_->faltantes.join("; ") + ".");
    consultas_->faltantes.clear();
  }
  return r;
}

// The full stop at the end of the setting's name is part of the key.
void Tfimprfactura::cuente_copia() {
  if (conf_doc_imprfactura("LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.") == "SI")
    kv::impresion::cuente_copia(fdm->Ketrova, kTipoFactura, id_documento);
}

// Runs the whole print command: checks, layout, original, counter and audit, second printer,
// further copies, PDF copy and extras. With solo_pdf set it skips the provider's representation,
// the counting, the paper copies and the closing.
void Tfimprfactura::imprimir() {
  if (enviando_fe) {
    QApplication::beep();
    return;
  }
  const auto factura =
      kv::filas(fdm->Ketrova, "SELECT PREF_PRE, FACT_NUMERO FROM FACTURAS WHERE FACT_ID = ?", {id_documento});
  if (factura.empty()) return;
  abrir_filas();
  const QString prefijo = kv::texto_valor(factura[0][0]).trimmed();
  const QString numero = kv::texto_valor(factura[0][1]).trimmed();
  // A name left by the submission or by an earlier print is kept. Otherwise prefix "A" and number
  // "000123" give "FVA123"; the last digit stays, so "000" gives "0".
  if (nombre_pdf.isEmpty()) {
    QString sin_ceros = numero;
    while (sin_ceros.size() > 1 && sin_ceros.startsWith('0')) sin_ceros.remove(0, 1);
    nombre_pdf = "FV" + prefijo + sin_ceros;
  }
  // An invoice already submitted may print the provider's representation instead of the layout.
  if (!solo_pdf && !formato_general && representacion_proveedor(prefijo, numero)) return;
  // Applies to a PDF-only run and to the general layout as well. The provider's representation
  // above is tried before this check.
  if (!puede_imprimir()) return;

  kv::ventas::EleccionFormato e;
  e.tipofe = tipo_fe;
  e.prefijo = prefijo;
  e.filas = CImpfactura->registros();
  e.por_items = formato_por_items;
  e.general = formato_general;
  e.moneda_extranjera = ckmoneda->isChecked();
  prefijo_elegido = kv::ventas::prefijo_formato(fdm->Ketrova, e);
  const auto formato =
      prefijo_elegido.isEmpty() ? std::nullopt : cargar_formato(fdm->Ketrova, kTipoFactura, prefijo_elegido);
  // Nothing has been printed or counted at this point; the command just ends after the message.
  if (!formato) {
    informar_imprfactura(this, kSinFormato);
    fin_de_comando();
    return;
  }
  const QString ruta = ruta_pdf(fdm->diraplicacion(), nombre_pdf);
  segunda_impresora = false;
  ResultadoImpresion r = una_impresion(*formato, solo_pdf, ruta, {});
  // Without a printer nothing after the original is attempted: no folder copy, no extras and no
  // closing of the window.
  if (r == ResultadoImpresion::SinImpresora) return;
  if (!solo_pdf && r == ResultadoImpresion::Impreso) {
    cuente_copia();
    // The audit code keeps the last 20 characters of the name, so a longer one loses its beginning
    // and not the invoice number.
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) VALUES (?, ?, 'I', ?)",
                 {kTipoAuditoriaImpresion, id_documento, nombre_pdf.right(20)});
  }
  if (!solo_pdf && r == ResultadoImpresion::Impreso) {
    // The second printer's copy (not counted), then the further copies on the printer and layout in force.
    const QString impresora2 = conf_imprfactura("CODIGO DE LA SEGUNDA IMPRESORA");
    // Set before the run because encabezado passes it on with the second printer's message. It
    // stays set during the further copies and is reset after them.
    segunda_impresora = !impresora2.isEmpty() && impresora2 != "Predeterminada";
    std::optional<FormatoImpresion> vigente = formato;
    QString impresora;
    if (segunda_impresora) {
      const QString p2 = kv::ventas::prefijo_segunda_impresora(
          fdm->Ketrova, conf_imprfactura("PREFIJO FORMATO PARA LA SEGUNDA IMPRESORA"), prefijo,
          CImpfactura->registros());
      auto f2 = p2.isEmpty() ? std::nullopt : cargar_formato(fdm->Ketrova, kTipoFactura, p2);
      // Layout and printer change together, so the further copies follow to the second printer. If
      // no layout is found, both stay as they were for the original.
      if (f2) {
        vigente = f2;
        impresora = impresora2;
        una_impresion(*vigente, false, ruta, impresora);
      }
    }
    const bool previa = previsualizar == "SI";
    // The further copies print without a preview. The member is restored after the loop so that
    // the next F2 previews again.
    previsualizar.clear();
    // The original is copy 1: with 3 in the box this runs twice. The second printer's copy is not
    // deducted, and a copy that did not print is not counted.
    for (int i = 1; i < Copias->value(); ++i)
      if (una_impresion(*vigente, false, ruta, impresora) == ResultadoImpresion::Impreso) cuente_copia();
    if (previa) previsualizar = "SI";
  }
  // The PDF copy kept in a folder: written once, so it keeps the first print.
  const QString carpeta =
      conf_imprfactura("CARPETA PARA GENERAR COPIA EN PDF DE LA FACTURA AL MOMENTO DE IMPRIMIR EL ORIGINAL");
  // The folder must already exist; it is not created here. A PDF-only run leaves its copy here
  // too.
  if (!carpeta.isEmpty() && QDir(carpeta).exists()) {
    const QString copia = ruta_pdf(carpeta, nombre_pdf);
    if (!QFileInfo::exists(copia)) una_impresion(*formato, true, copia, {});
  }
  segunda_impresora = false;
  // Each step runs only if the one before returned true. A false skips everything that follows,
  // including the labels, the delivery orders and the closing of the window.
  if (!extras_->imprimir_certificados() || !extras_->imprimir_sorteos() || !extras_->imprimir_vale()) return;
  etiquetas_articulos(prefijo, numero);
  if (!extras_->imprimir_ordenes()) return;
  // A printed run closes the window unless the user keeps it for more copies.
  if (!solo_pdf && conf_doc_imprfactura("ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS") != "SI")
    fin_de_comando();
}

std::optional<CorreoDocumento> Tfimprfactura::correo_documento() {
  CorreoDocumento c;
  // A customer without an address gives an empty recipient, and the document is still returned.
  c.destinatarios = kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = ?",
                                                    {texto("NIT")}))
                        .trimmed();
  c.nombre_cliente = texto("NOMCLIENTE");
  c.asunto = "-FACTURA DE VENTA " + texto("PREF") + texto("NUMERO");
  c.frase = "Adjunto factura de venta expedida a su nombre por valor de " + texto("TOTALFAC");
  return c;
}

void Tfimprfactura::AdvGlowButton2Click() {
  // The PDF-only run, whatever way it ends; the next F2 prints again.
  const QString ruta = generar_pdf();
  // An empty path or a file that is not there ends the command without sending, for example when
  // the print was refused for lack of a CUFE.
  if (ruta.isEmpty() || !QFileInfo::exists(ruta)) return;
  kv::ventas::EnvioFactura envio;
  envio.nit_cliente = texto("NIT");
  envio.factura = texto("PREF") + texto("NUMERO");
  envio.total = CImpfactura->vacio() ? Decimal() : CImpfactura->valor(0, "TOTALFAC").value<Decimal>();
  envio.ruta_pdf = ruta;
  const QString mensaje = kv::ventas::enviar_factura_mensajeria(envio);
  // An empty answer shows nothing.
  if (!mensaje.isEmpty()) informar_imprfactura(this, mensaje);
}

// The labels of the invoiced articles marked for it, printed from the labels window.
void Tfimprfactura::etiquetas_articulos(const QString& prefijo, const QString& numero) {
  if (conf_imprfactura("IMPRIMIR AUTOMATICAMENTE ROTULOS DE ARTICULOS FACTURADOS MARCADOS") != "SI") return;
  const QVariant marcados = kv::valor_unico(fdm->Ketrova,
                                            "SELECT COUNT(*) FROM FACTURAS_DETALLE D JOIN ARTICULO A ON "
                                            "A.ARTI_COD = D.ARTI_COD WHERE D.FACT_ID = ? AND A.ARTI_IMPLABF = 'S'",
                                            {id_documento});
  // With no marked article among the lines, the labels window is not opened at all.
  if (marcados.toInt() == 0) return;
  // Set before the window is created and emptied after the modal run, also when no window could be
  // created.
  fdmfact->id_factura_impr = id_factura;
  fdmArt->titulo_rotulos = prefijo + numero + " " + texto("NOMCLIENTE");
  if (QWidget* w = kv::crear_ventana("Tfimprarticulo", this)) kv::ejecutar_modal(w);
  fdmfact->id_factura_impr.clear();
}

/*
 * Shows a stored assembly by handing the shared document view a descriptor row of tables, columns
 * and callbacks, and adds a box for the leftover material and a send to the warehouse service. The
 * constructor passes the row and creates the box, FormCreate fills it once the base has opened the
 * document, and the button joins the header and the current line into one message. The two
 * catalogue helpers supply the items of the header's lists, and the dismantling view shares the
 * one for units.
 */
#include "inventory/edtensambles.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"

namespace {

constexpr int kTipoEnsamble = 15;

// The row is built once, before the document is read, so whatever depends on the document is given
// as a lambda. The lists of units, shifts and warehouses are fetched only when the frame asks for
// them.
kv::FilaDocumentoVista fila_ensamble() {
  kv::FilaDocumentoVista f;
  f.titulo = "Ensamble de productos";
  f.vista = {.tipo = kTipoEnsamble,
             .modulo = "INVENTARIO",
             .opcion = 51,
             .no_encontrado = "No se encuentra el ensamble solicitado.",
             .columna_anulado = "ENSA_ANULADO"};
  f.tabla = "ENSAMBLES";
  f.clave = "ENSA_ID";
  // The names of shift, operator, machine and leftover article, by the assembly's keys.
  f.columnas_cabecera =
      ", T.ENSA_NOMBRE AS NOMTURNO, O.ENOP_NOMBRE AS NOMOPERARIO, M.ENMA_NOMBRE AS NOMMAQUINA, "
      "R.ARTI_DES AS DESCRETAL";
  // Left joins keep the assembly when a key is null or its catalogue row is gone. With
  // ENSA_MAQUINA null the header still comes back and NOMMAQUINA is null, whereas an inner join
  // would lose the whole document.
  f.uniones_cabecera =
      "LEFT JOIN ENSAMBLE_TURNO T ON T.ENSA_TURNO = H.ENSA_TURNO LEFT JOIN ENSAMBLE_OPERARIO O ON O.ENOP_ID = "
      "H.ENSA_OPER LEFT JOIN ENSAMBLE_MAQUINA M ON M.ENMA_ID = H.ENSA_MAQUINA LEFT JOIN ARTICULO R ON R.ARTI_COD = "
      "H.ENSA_CODRETAL";
  f.tabla_lineas = "ENSAMBLES_DETALLE";
  f.item = "ESDE_ITEM";
  f.columna_fecha = "ENSA_FECHA";
  f.columna_observaciones = "ENSA_OBS";
  f.columna_codigo = "ESDE_CODBAR";
  f.columna_descripcion = "ESDE_DESC";
  f.columna_observacion = "ESDE_OBS";
  f.margen_ancho = 150;
  f.archivo = "EnsamProduc";
  f.titulo_impresion = "Ensamble de Productos";
  // Returns a reference, so the caller can write the shared id as well as read it. fdmInv is
  // looked up at each call. The print window below gets its id through the same string.
  f.entrega = []() -> QString& { return fdmInv->id_ensamble; };
  f.ventana_impresion = "Tfimprensamble";
  f.entrega_impresion = []() -> QString& { return fdmInv->id_ensamble; };
  f.contable = kv::fila_contable(kv::Contable::ensamble, fdmInv);
  f.tecla_contabilidad = false;
  f.derecho_impresion = kv::DerechoVista{.modulo = "INVENTARIO", .opcion = 54, .avisa = true};
  f.derecho_lineas = kv::DerechoVista{.modulo = "INVENTARIO", .opcion = 53, .avisa = false};
  f.panel_observaciones = false;
  f.titulo_referencia.clear();
  f.salta_primera_columna = true;
  using kv::EdicionCampo;
  f.encabezado = {
      {"Número: ", "PREF_PRE"},
      {"", "ENSA_NUMERO"},
      {"Fecha:", "ENSA_FECHA"},
      {"Producto:", "ENSA_CODBAR"},
      {"", "ENSA_DESC"},
      {"Cantidad :", "ENSA_CANT"},
      {.titulo = "Unidad:",
       .columna = "ENSA_UNIDAD",
       .edicion = EdicionCampo::Lista,
       .items = [](const kv::VistaDocumento& v) { return kv::inventario::unidades_producto(v.texto("ARTI_COD")); }},
      {"Bodega:", "NOMBODEGA"},
      {"Lote:", "ENSA_LOTE"},
      {"Peso total:", "ENSA_PESO"},
      {"Concepto:", "ENSA_CONC"},
      {.titulo = "Turno:",
       .columna = "NOMTURNO",
       .edicion = EdicionCampo::Lista,
       .items =
           [](const kv::VistaDocumento&) {
             // Ordered by the shift's key, so the items follow the catalogue's own sequence and
             // not the alphabet.
             return kv::inventario::nombres_catalogo("SELECT ENSA_NOMBRE FROM ENSAMBLE_TURNO ORDER BY ENSA_TURNO");
           }},
      // A warehouse list bound to no column: it shows none.
      {.titulo = "Bod. articulos:",
       .columna = "",
       .edicion = EdicionCampo::Lista,
       .items =
           [](const kv::VistaDocumento&) {
             return kv::inventario::nombres_catalogo("SELECT BODE_NOM FROM BODEGA ORDER BY BODE_COD");
           }},
      {"Operario:", "NOMOPERARIO"},
      {"Máquina:", "NOMMAQUINA"},
  };
  f.columnas = {{"ESDE_CODBAR", "Componentes"},
                {"BODE_COD", "Bodega"},
                {.campo = "ESDE_CANT", .titulo = "Cantidad", .decimales = kv::kDecimalesCantidad, .suma = true},
                {"ESDE_UNIDAD", "Unidad"},
                {"ESDE_LOTE", "Lote"},
                {.campo = "ESDE_COSTO", .titulo = "Costo", .decimales = 2},
                {.campo = "ESDE_TOTAL", .titulo = "Total", .decimales = 2, .suma = true},
                {.campo = "ESDE_PESO", .titulo = "Peso", .decimales = 4, .suma = true}};
  // The send goes by the button only.
  f.botones = {{"F11:WMS", "AdvGlowButton2", Qt::Key(0),
                [](kv::VistaDocumento& v) { static_cast<Tfedtensambles&>(v).AdvGlowButton2Click(); }}};
  return f;
}

}  // namespace

namespace kv::inventario {

// lista_unidades fills the list it is handed. The test spares that call while ARTI_COD is empty,
// and the drop-down then has no items.
QStringList unidades_producto(const QString& articulo) {
  QStringList l;
  if (!articulo.isEmpty()) fdmArt->lista_unidades(articulo, l);
  return l;
}

// The statement runs as given, with no parameters, so callers pass fixed text. Rows keep the order
// of the query, and blank or repeated names stay in the list. Columns after the first are ignored.
QStringList nombres_catalogo(const QString& sql) {
  QStringList l;
  for (const QVariantList& f : kv::filas(fdm->Ketrova, sql)) l << kv::texto_valor(f.value(0)).trimmed();
  return l;
}

}  // namespace kv::inventario

// By the time this body runs the base has built its buttons and panels from the row. The
// document's values come later, in FormCreate, so the leftover fields are created empty here.
Tfedtensambles::Tfedtensambles(QWidget* parent) : VistaDocumento(fila_ensamble(), parent) {
  setObjectName("fedtensambles");
  // The row declares a single button, so the first one is the send. A button placed before it in
  // fila_ensamble would make this pointer refer to the wrong one.
  AdvGlowButton2 = botones.front();
  ajustes_wms = kv::wms::ajustes_salidas();
  // The leftover material beside the header, where the frame keeps its check boxes.
  auto* pcasillas = findChild<QFrame*>("PCasillas");
  // The frame must already have a panel named PCasillas with a box layout, since both are used
  // directly below.
  auto* caja = new QWidget(pcasillas);
  using namespace kv::ui;
  const Opciones ro{.solo_lectura = true};
  // These calls set GBSobrante and the three field pointers, which are null until then. Anything
  // that touches the fields has to come after this statement.
  construir_capa(caja, columna({grupo(GBSobrante, "GBSobrante", "Material sobrante",
                                      formulario({{"Artículo:", campo(ECodRetal, "ECodRetal", ro)},
                                                  {"Cantidad :", campo(ECantRetal, "ECantRetal", ro)},
                                                  {"", campo(EDescRetal, "EDescRetal", ro)}}))},
                               0));
  EDescRetal->setEnabled(false);
  // Position 0 puts the box ahead of whatever the panel already holds. The panel is then shown
  // explicitly, so the box does not depend on how the frame left it.
  static_cast<QBoxLayout*>(pcasillas->layout())->insertWidget(0, caja);
  pcasillas->show();
}

// The base goes first because texto reads the header it opens. If it refuses, the result is passed
// on and the leftover fields stay empty. The texts are copied once and do not follow later changes
// of the header.
bool Tfedtensambles::FormCreate() {
  if (!VistaDocumento::FormCreate()) return false;
  ECodRetal->setText(texto("ENSA_CODRETAL"));
  ECantRetal->setText(texto("ENSA_CANTRETAL"));
  EDescRetal->setText(texto("DESCRETAL"));
  // setText leaves the cursor at the end, which would scroll a long description to its tail.
  // Position 0 shows its beginning.
  for (QLineEdit* c : {ECodRetal, ECantRetal, EDescRetal}) c->setCursorPosition(0);
  return true;
}

// The quantity goes through a decimal and its plain text. The separator the service expects is not
// applied here: the caller hands it to documento_ensamble together with these values.
kv::wms::Textos Tfedtensambles::datos_wms() const {
  kv::wms::Textos d;
  for (const char* c : {"PREF_PRE", "ENSA_FECHA", "ARTI_COD"}) d.insert(c, texto(c));
  d.insert("ENSA_NUMERO", kv::texto_valor(CEntrada->valor("ENSA_NUMERO")));
  d.insert("ENSA_CANT", kv::decimal_de(CEntrada->valor("ENSA_CANT")).toString());
  // The line under the grid's cursor: the first one fetched unless the user moved it.
  d.insert("BODE_COD_LINEA", CEntradaDet->vacio() ? QString() : CEntradaDet->texto("BODE_COD").trimmed());
  // The company is its own supplier here, so one tax number gives both the company's identity and
  // the supplier's name.
  const QString nit = fdm->principal().nit_compania;
  d.insert("NIT_COMPANIA", nit);
  d.insert("NOMBRE_PROVEEDOR", fdmter->nombre_proveedor(nit));
  return d;
}

// The cancelled state is tested before the service settings, so a cancelled assembly gets that
// message even where no service is set up. The message's data is gathered only in the last branch.
QString Tfedtensambles::AdvGlowButton2Click() {
  QString texto_visto;
  const auto acceso =
      kv::wms::acceso("COMPRAS", fdm->configuracion_o_defecto("COMPRAS", "ORDENES", "URL WEBSERVICE WMS", ""));
  if (marco->anulado()) {
    // A cancelled assembly made nothing: the warehouse is not told to expect it.
    texto_visto = "El ensamble está anulado: no se envía al WMS.";
  } else if (!acceso) {
    texto_visto = kv::wms::sin_servicio_salida("el ensamble");
  } else {
    const auto r = kv::wms::enviar(
        *acceso, kv::wms::mensaje_documentos(kv::wms::documento_ensamble(datos_wms(), kv::wms::separador_decimal())),
        "Enviar ENSAMBLE " + texto("PREF_PRE") + kv::texto_valor(CEntrada->valor("ENSA_NUMERO")),
        kv::wms::kLogArticulos, ajustes_wms);
    texto_visto = kv::wms::veredicto_salida(r, "el ensamble");
  }
  // All three branches end here, so the text shown and the text returned are the same.
  kv::mostrar(texto_visto);
  return texto_visto;
}

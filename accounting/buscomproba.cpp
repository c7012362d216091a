/*
 * Searches COMPROBANTE_ENCABEZADO with the filters on screen and acts on the voucher under the
 * cursor. FormCreate checks the access, fills the type list and proposes the dates, but runs no
 * query: the grid stays empty until SpeedButton5Click, which builds one condition for each filter
 * in use. The row actions first ask clave() for the voucher's key, where 0 means there is no row.
 * The key then goes to the editor or the printing window through Tfdmcnt.id_comprobante, which is
 * cleared again if that window does not open.
 */
#include "accounting/buscomproba.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {
const QString kTodosBuscomproba = "__";
const QString kModuloBuscomproba = "CONTABILIDAD";
const QString kSinAccesoBuscomproba = "Acceso no permitido. comuníquese con el administrador del sistema.";
}  // namespace

// "Búsqueda de comprobantes": the stored accounting vouchers filtered by type ("Todos" for every type), prefix, number
// from, dates "yyyymmdd" (the user's year with its adjustments period by default), and words of the concept and the
// reference. From the list a voucher is opened in the editor (F4, double click), printed (F2), deleted (F3), marked
// reviewed ("F9:Revisado", option 33) or its notes opened ("F8:Doctos"); "F11:OK rango" opens the approval by range.
// The voucher entry opens it with the type it shows in Tfdmcnt.tipo_comprobante.
Tfbuscomproba::Tfbuscomproba(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fbuscomproba");
  setWindowTitle("Búsqueda de comprobantes");
  colocacion = kv::Colocacion::centrada(634, 297, 140, 125);
  resize(634, 297);

  QComproba = new kv::ClientDataSet("QComproba", this);
  QComproba->set_conexion(&fdm->Ketrova);
  QComproba->set_origen("QComproba");
  // A type's year may hold tens of thousands of vouchers: the grid reads them as the user scrolls.
  QComproba->leer_a_pedido = true;
  DBGrid1 = new kv::Grilla(QComproba, "Comprobantes contables %[Today]", "BuscCompro", this);
  DBGrid1->titulos = {{"ENCO_FECHA", "Fecha"},   {"TICO_COD", "Tipo"},          {"PRCO_PREF", "Prefijo"},
                      {"ENCO_NUMERO", "Número"}, {"ENCO_CONCEPTO", "Concepto"}, {"ENCO_REFER", "Ref."},
                      {"ENCO_OK", "OK"}};
  DBNavigator1 = new kv::Navegador(QComproba, this);
  // Inserting and deleting are not offered on the navigator; a voucher is deleted through
  // SBEliminarClick, which passes its type and number to borre_comprobante.
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  // Receives its button inside construir below, and the refresh connection uses it after that.
  QToolButton* refrescar = nullptr;

  construir(
      this,
      columna({
          fila({etiqueta("Tipo:"), lista(LTipo, "LTipo", {.ancho = 200}), etiqueta("Prefijo:"),
                campo(EPrefijo, "EPrefijo", {.ancho = 50, .largo = 4}), etiqueta("Número:"),
                campo(ENumero, "ENumero", {.ancho = 70, .largo = 8}), etiqueta("Fecha desde:"),
                campo(EFechaini, "EFechaini", {.ancho = 70, .largo = 8}), etiqueta("Fecha hasta:"),
                campo(EFechafin, "EFechafin", {.ancho = 70, .largo = 8})}),
          fila({etiqueta("Concepto:"), campo(EConcepto, "EConcepto", {.largo = 60}).estirar(2), etiqueta("Referencia:"),
                campo(EReferencia, "EReferencia", {.ancho = 90, .largo = 8}),
                boton(SpeedButton5, "SpeedButton5", "Buscar"), casilla(CBFiltros, "CBFiltros", "Habilitar filtros")}),
          control(DBGrid1, "DBGrid1").estirar(1),
          fila({control(DBNavigator1, "DBNavigator1"),
                nuevo<QToolButton>(refrescar, "Refrescar",
                                   [](QToolButton* b) {
                                     b->setText("Refrescar");
                                     b->setFocusPolicy(Qt::NoFocus);
                                   }),
                estirar()}),
          panel(Panel1, "Panel1",
                fila({boton(SBImprimir, "SBImprimir", "F2:Imprimir"), boton(SBModificar, "SBModificar", "F4:Modificar"),
                      boton(SBEliminar, "SBEliminar", "F3:Eliminar"), boton(SBRevisado, "SBRevisado", "F9:Revisado"),
                      boton(SBOkrango, "SBOkrango", "F11:OK rango"), boton(SBDoctos, "SBDoctos", "F8:Doctos"),
                      estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})),
      }));

  teclas->agregar(Qt::Key_F2, [this] { SBImprimirClick(); });
  teclas->agregar(Qt::Key_F3, [this] { SBEliminarClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { LTipo->setFocus(); });
  kv::al_pulsar(SpeedButton5, [this] { SpeedButton5Click(); });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBEliminar, [this] { SBEliminarClick(); });
  kv::al_pulsar(SBRevisado, [this] { SBRevisadoClick(); });
  kv::al_pulsar(SBOkrango, [this] { SBOkrangoClick(); });
  kv::al_pulsar(SBDoctos, [this] { SBDoctosClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(refrescar, &QToolButton::clicked, this, [this] {
    kv::proteger([this] {
      if (QComproba->activo()) QComproba->refrescar();
    });
  });
  connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  // A double click takes the same path as F4, under kv::proteger.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBModificarClick(); }); });
}

// False tells the caller that the window must not be used. In that case the type left by the
// opener is cleared here, so that it does not reach a later search window.
bool Tfbuscomproba::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  if (!fdm->valide_acceso(kModuloBuscomproba, 31)) {
    kv::mostrar(kSinAccesoBuscomproba);
    fdmcnt->tipo_comprobante.clear();
    return false;
  }
  // The list shows the type's name and keeps its code as data; the search and the preselection
  // work with the code.
  LTipo->addItem("Todos", kTodosBuscomproba);
  for (const QVariantList& f :
       kv::filas(fdm->Ketrova, "SELECT TICO_COD, TICO_NOM FROM TIPO_COMPROBANTE ORDER BY TICO_NOM"))
    LTipo->addItem(kv::texto_valor(f[1]).trimmed(), kv::texto_valor(f[0]).trimmed());
  // A code that is not in the list gives index -1, which leaves nothing selected; the search reads
  // that as every type.
  LTipo->setCurrentIndex(LTipo->findData(fdmcnt->tipo_comprobante.trimmed()));
  fdmcnt->cargue_periodo();
  // The dates are compared as yyyymmdd, so month 13 sorts after December. For 2026 the range is
  // 20260101 to 20261331, which takes in both 20261231 and the adjustments dated in month 13.
  EFechaini->setText(fdmcnt->ano_contable + "0101");
  EFechafin->setText(fdmcnt->ano_contable + "1331");
  return true;
}

// Refreshes the last search, if there has been one, so that changes made in the editor or the
// approval window show on return. The filters are not read again here.
void Tfbuscomproba::FormActivate() {
  kv::proteger([this] {
    if (QComproba->activo()) QComproba->refrescar();
  });
  LTipo->setFocus();
}

// Every value is bound; the concept and reference are looked for anywhere, their own % and _ as they are.
void Tfbuscomproba::SpeedButton5Click() {
  // Conditions and values grow side by side, one value for each placeholder. Keep the pairs
  // together when adding a filter, since the values are matched by position.
  QStringList c;
  QVariantList p;
  const QString tipo = LTipo->currentIndex() >= 0 ? LTipo->currentData().toString() : QString();
  if (!tipo.isEmpty() && tipo != kTodosBuscomproba) {
    c << "TICO_COD = ?";
    p << tipo;
  }
  auto texto = [](QLineEdit* e) { return e->text().trimmed(); };
  if (!texto(EPrefijo).isEmpty()) {
    c << "PRCO_PREF = ?";
    p << texto(EPrefijo);
  }
  // A starting point and not an exact match: the vouchers from this number on are listed.
  if (!texto(ENumero).isEmpty()) {
    c << "ENCO_NUMERO >= ?";
    p << texto(ENumero);
  }
  if (!texto(EFechaini).isEmpty()) {
    c << "ENCO_FECHA >= ?";
    p << texto(EFechaini);
  }
  if (!texto(EFechafin).isEmpty()) {
    c << "ENCO_FECHA <= ?";
    p << texto(EFechafin);
  }
  for (auto [e, columna] : {std::pair{EConcepto, "ENCO_CONCEPTO"}, std::pair{EReferencia, "ENCO_REFER"}}) {
    if (e->text().isEmpty()) continue;
    // A fresh value for each round, filled by condicion_busqueda with what its condition needs.
    // The third argument, true, asks for the text anywhere in the column, as the "cualquier orden"
    // box does in the asset list.
    QVariant v;
    c << kv::condicion_busqueda(columna, e->text(), true, false, v);
    p << v;
  }
  // With one type and the proposed dates of 2026 this gives "WHERE TICO_COD = ? AND ENCO_FECHA >=
  // ? AND ENCO_FECHA <= ?" with three values. value(0) on an empty list returns an empty text, so
  // a search without filters takes the second order. ENCO_CONSEC and ENCO_TIPOREF are selected for
  // clave and the deletion, not for display.
  QComproba->set_sql(
      "SELECT ENCO_CONSEC, ENCO_FECHA, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_CONCEPTO, ENCO_REFER, ENCO_OK, "
      "ENCO_TIPOREF FROM COMPROBANTE_ENCABEZADO" +
      (c.isEmpty() ? QString() : " WHERE " + c.join(" AND ")) +
      // With one type both orders are the same; the descending one walks the type-and-date index.
      (c.value(0) == "TICO_COD = ?" ? " ORDER BY TICO_COD DESC, ENCO_FECHA DESC"
                                    : " ORDER BY TICO_COD, ENCO_FECHA DESC"));
  QComproba->set_parametros(p);
  QComproba->abrir();
  // Set after opening, once the fields of the query are known, and then applied to the grid.
  DBGrid1->ocultos = {"ENCO_CONSEC", "ENCO_TIPOREF"};
  DBGrid1->aplicar_columnas();
}

// The key of the current voucher, or 0 when nothing has been searched or nothing was found.
// Callers use it as a yes or no test before touching the row.
int Tfbuscomproba::clave() const {
  if (!QComproba->activo() || QComproba->vacio()) return 0;
  return QComproba->valor("ENCO_CONSEC").toInt();
}

// Reads the row without checking that there is one, so clave() must have been tested first. The
// text comes trimmed, ready to be compared or joined into a message.
QString Tfbuscomproba::valor_fila(const QString& nombre) const {
  return kv::texto_valor(QComproba->valor(nombre)).trimmed();
}

void Tfbuscomproba::SBModificarClick() {
  if (!clave()) return;
  // Stored before the window is created so that the editor finds it on starting. If the editor
  // does not open, the id is removed again and no later window takes it for its own.
  fdmcnt->id_comprobante = QString::number(clave());
  if (!abrir_hija("Tfedtmovimien")) fdmcnt->id_comprobante.clear();
}

// Same handover as for editing, but the printing window runs modally, so this list waits until it
// is closed.
void Tfbuscomproba::SBImprimirClick() {
  if (!clave()) return;
  fdmcnt->id_comprobante = QString::number(clave());
  if (QWidget* w = kv::crear_ventana("Tfimprcomproba", this))
    kv::ejecutar_modal(w);
  else
    fdmcnt->id_comprobante.clear();
}

// The three outcomes differ: without access the whole window closes, after a deletion the search
// runs again with the filters now on screen, and any other result leaves the list as it is.
void Tfbuscomproba::SBEliminarClick() {
  if (!clave()) return;
  const kv::ResultadoBorrado r =
      fdmcnt->borre_comprobante(clave(), QComproba->valor("ENCO_TIPOREF").toInt(), valor_fila("TICO_COD"),
                                valor_fila("PRCO_PREF"), valor_fila("ENCO_NUMERO"));
  if (r == kv::ResultadoBorrado::SinAcceso) {
    cerrar();
    return;
  }
  if (r == kv::ResultadoBorrado::Borrado) SpeedButton5Click();
}

// Lacking option 33 closes the search window altogether, even though option 31 was enough to open
// it. With access, the voucher is marked after a confirmation.
void Tfbuscomproba::SBRevisadoClick() {
  if (!fdm->valide_acceso(kModuloBuscomproba, 33)) {
    kv::mostrar(kSinAccesoBuscomproba);
    cerrar();
    return;
  }
  // The row test comes first, so valor_fila is not reached without a row. A voucher whose mark is
  // not "N" is passed over in silence.
  if (!clave() || valor_fila("ENCO_OK") != "N") return;
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Esta seguro de marcar como revisado el comprobante " + valor_fila("TICO_COD") + "-" +
                                   valor_fila("PRCO_PREF") + valor_fila("ENCO_NUMERO") + "?"))
    return;
  // ENCO_OK = 'N' is tested again in the statement because the row on screen may be old: if
  // someone else marked the voucher while the question was open, no row is changed. The refresh
  // then shows the stored state.
  kv::ejecutar(fdm->Ketrova, "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_OK = 'S' WHERE ENCO_CONSEC = ? AND ENCO_OK = 'N'",
               {clave()});
  QComproba->refrescar();
}

// Needs no current row, since the approval window works on a range. Its access rule is the one for
// marking a single voucher: without option 33 this window closes.
void Tfbuscomproba::SBOkrangoClick() {
  if (!fdm->valide_acceso(kModuloBuscomproba, 33)) {
    kv::mostrar(kSinAccesoBuscomproba);
    cerrar();
    return;
  }
  abrir_hija("Tfokmov");
}

// The voucher's key goes along in the call as text, so id_comprobante is not touched here.
void Tfbuscomproba::SBDoctosClick() {
  if (!clave()) return;
  kv::abrir_con_documento(this, "Tfnotasdoc", 1, QString::number(clave()));
}

// The type left by the voucher entry is good for one opening; clearing it keeps it from
// preselecting a type the next time.
void Tfbuscomproba::FormClose() {
  fdmcnt->tipo_comprobante.clear();
  QComproba->cerrar();
}

/*
 * Edits a product's composition: one dataset for each kind of detail row, all opened for the same
 * product, and one record of settings tied to the boxes by enlaces_. The constructor wires the
 * hooks that number, complete and check rows; FormCreate then reads the product code from fdm,
 * opens the data, sets the grids and starts the counters. Searches return through FormActivate,
 * which picks up the choice left in fdm or fdmpro. On saving, SpeedButton1Click posts each row in
 * edit, writes the boxes, removes the equivalences' filter and hands everything to
 * fdmArt->grabe_composicion. Rows must be posted before that call.
 */
#include "articles/composicion.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "articles/catalogos.h"
#include "articles/presentaciones.h"
#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmpro.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/enlace.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

const char* kSinAccesoComposicion = "Acceso no permitido. NO se grabarán los cambios.";

// Trimmed, so that a code of blanks counts as missing wherever rows are checked.
QString texto_composicion(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// Null and 0 count alike: a cell never filled in and a typed zero are both "no quantity".
bool cero(const kv::ClientDataSet& ds, const QString& campo) {
  return ds.es_nulo(campo) || ds.decimal(campo) == kv::Decimal(0);
}

// Posts the row being edited: a row without its key goes away silently and the save goes on; a refused one
// (told by the dataset's check) stays in edit and stops the save.
bool publicar_composicion(kv::ClientDataSet* ds) {
  if (!ds->editando()) return true;
  try {
    ds->grabar();
  } catch (const kv::Abortar&) {
    // The two kinds of abort are told apart by the edit state. The hooks cancel a row without its
    // key before throwing, so it is no longer in edit and the result is true; a row refused with a
    // message is only thrown, stays in edit and gives false.
    return !ds->editando();
  }
  return true;
}

// Builds a dataset limited to one product. The ARTI_COD parameter has to be set before it is
// opened, which FormCreate does for all of them. The origin swaps the first letter of the name:
// "CManoObra" becomes "QManoObra".
kv::ClientDataSet* detalle(QObject* padre, const QString& nombre, const QString& tabla, const QString& orden,
                           const QStringList& claves) {
  auto* ds = new kv::ClientDataSet(nombre, padre);
  ds->set_origen("Q" + nombre.mid(1));
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql("SELECT * FROM " + tabla + " WHERE ARTI_COD = ? ORDER BY " + orden);
  ds->set_tabla_actualizacion(tabla, claves);
  return ds;
}

}  // namespace

// The composition of a product: its components (quantity or percentage, unit, waste, sale flags) with the articles that
// may replace each, the labour by profile and minutes, other processes, the assembly steps and the product's production
// settings. F2 stores all of it in one transaction (or nothing, and the window stays open) and sends the components to
// the other companies.
Tfarticulosprod::Tfarticulosprod(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("farticulosprod");
  setWindowTitle("Composición producto");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(725, 571, 0, 0);
  resize(960, 640);
  CComponentes = detalle(this, "CComponentes", "ARTICULOS_PRODUCTO", "ARPR_ITEM", {"ARTI_COD", "ARPR_ITEM"});
  // DESC is no column of the table; al_calcular fills it from the component's code, so it needs no
  // storing.
  CComponentes->agregar_calculado("DESC", QMetaType::QString, "Desc");
  // The key has three parts because an equivalence hangs from a component line: the same PREQ_ITEM
  // may appear under different ARPR_ITEM values.
  CEquivalencias = detalle(this, "CEquivalencias", "PRODUCTO_EQUIVALENCIAS", "ARPR_ITEM, PREQ_ITEM",
                           {"ARTI_COD", "ARPR_ITEM", "PREQ_ITEM"});
  CEquivalencias->agregar_calculado("DESCEQ", QMetaType::QString, "Descripción");
  CManoObra = detalle(this, "CManoObra", "ARTICULOS_MANO_OBRA", "ARMO_ITEM", {"ARTI_COD", "ARMO_ITEM"});
  COtros = detalle(this, "COtros", "ARTICULOS_OTROS_PROCESOS", "AROP_ITEM", {"ARTI_COD", "AROP_ITEM"});
  CMontaje = detalle(this, "CMontaje", "PRODUCTO_MONTAJE", "PRMO_ITEM", {"ARTI_COD", "PRMO_ITEM"});
  CPerfiles = new kv::ClientDataSet("CPerfiles", this);
  CPerfiles->set_conexion(&fdm->Ketrova);
  CPerfiles->set_sql("SELECT PRRH_ID, PRRH_NOMBRE, PRRH_VRMINUTO FROM PERFIL_PRODUCCION ORDER BY PRRH_NOMBRE");
  // This list and CEquivalentes have neither connection nor query. They live in memory and are
  // rebuilt by UnidadesComponente and EquivalentesComponente to feed the grids' lookups.
  CUnidadesComp = new kv::ClientDataSet("CUnidadesComp", this);
  kv::Campo unidad;
  unidad.nombre = "UNIDAD";
  unidad.tipo = QMetaType::QString;
  CUnidadesComp->definir_campo(unidad);
  CUnidadesComp->crear();
  CEquivalentes = new kv::ClientDataSet("CEquivalentes", this);
  kv::Campo equivale;
  equivale.nombre = "EQUIVALE";
  equivale.tipo = QMetaType::QString;
  CEquivalentes->definir_campo(equivale);
  CEquivalentes->crear();
  CProducto = new kv::ClientDataSet("CProducto", this);
  CProducto->set_conexion(&fdm->Ketrova);
  CProducto->set_sql(
      "select arti_cod, arti_prodcant, arti_ensamble, arti_ciclo, arti_merma, arti_sobrante, arti_porcsobr, "
      "arti_reusob, arti_sobtot, arti_utilp, arti_gastost, arti_ogastos, arti_porsegmp, arti_porsegmo, arti_porsegog, "
      "ARTI_PORGFAB, ARTI_OTROSG from ARTICULO where arti_cod = ?");
  DBGrid1 = new kv::GrillaEdicion(CComponentes, this);
  DBGridEquivalencias = new kv::GrillaEdicion(CEquivalencias, this);
  DBGridManoObra = new kv::GrillaEdicion(CManoObra, this);
  DBGridOtros = new kv::GrillaEdicion(COtros, this);
  DBGridMontaje = new kv::GrillaEdicion(CMontaje, this);
  construir(
      this,
      columna(
          {formulario({{"Producto:", campo(EProducto, "EProducto", {.solo_lectura = true})}}),
           fila({casilla(CBProdCant, "CBProdCant", "Peso total de componentes igual a peso cantidad producida"),
                 casilla(CBEnsamble, "CBEnsamble", "Ensamblar automáticamente si se registra una salida"), estirar()}),
           fila({etiqueta("Ciclo:"), campo(ECiclo, "ECiclo", {.ancho = 60}), etiqueta("seg."), etiqueta("Merma:"),
                 campo(EMerma, "EMerma", {.ancho = 60}), etiqueta("%"), etiqueta("Código material sobrante:"),
                 campo(ESobrante, "ESobrante", {.ancho = 100, .largo = 15}), etiqueta("Porc:"),
                 campo(EPorcSobr, "EPorcSobr", {.ancho = 60}),
                 casilla(CBReusable, "CBReusable", "Reusable en la orden"),
                 casilla(CBTotalPeso, "CBTotalPeso", "Total peso"), estirar()}),
           fila({etiqueta("Matería prima  Porcentaje seguridad:"), campo(EPorSegMP, "EPorSegMP", {.ancho = 60}),
                 etiqueta("% Utilidad:"), campo(EUtilidad, "EUtilidad", {.ancho = 60}), etiqueta("G.transporte:"),
                 campo(EGastosT, "EGastosT", {.ancho = 90}), etiqueta("Otros gastos:"),
                 campo(EOGastos, "EOGastos", {.ancho = 90}), campo(EOtrosG, "EOtrosG", {.largo = 60}),
                 etiqueta("Porc.G.Fabricación:"), campo(EPorGFab, "EPorGFab", {.ancho = 60})}),
           control(DBGrid1->con_pie_y_navegador("PanelComponentes")).estirar(3),
           panel(PanelEquivalencias, "PanelEquivalencias",
                 columna({etiqueta(LComponente, "LComponente", "Equivalencias"),
                          control(DBGridEquivalencias->con_pie_y_navegador("PanelGrillaEq")).estirar(1),
                          fila({boton(SBContinuaEq, "SBContinuaEq", "F2:Continua"), estirar()})})),
           fila({grupo(GManoObra, "GManoObra", "Mano de obra",
                       columna({control(DBGridManoObra->con_pie_y_navegador("PanelManoObra")).estirar(1),
                                fila({etiqueta("Porcentaje seguridad:"), campo(EPorSegMO, "EPorSegMO", {.ancho = 60}),
                                      estirar()})}))
                     .estirar(1),
                 grupo(GOtros, "GOtros", "Otros procesos",
                       columna({control(DBGridOtros->con_pie_y_navegador("PanelOtros")).estirar(1),
                                fila({etiqueta("Porcentaje seguridad:"), campo(EPorSegOG, "EPorSegOG", {.ancho = 60}),
                                      estirar()})}))
                     .estirar(1)})
               .estirar(2),
           panel(PanelMontaje, "PanelMontaje",
                 columna({etiqueta("Montaje producto"),
                          control(DBGridMontaje->con_pie_y_navegador("PanelGrillaMontaje")).estirar(1),
                          fila({boton(SBContinuaMo, "SBContinuaMo", "F5:Continua"), estirar()})})),
           etiqueta(PanelEstado, "PanelEstado", {}, {.oculto = true}),
           panel(Panel1, "Panel1",
                 fila({boton(SpeedButton1, "SpeedButton1", "F2: Grabar"), boton(SBMontaje, "SBMontaje", "F8:Montaje"),
                       boton(SBEquivale, "SBEquivale", "F5:Equivale"), estirar(),
                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGridEquivalencias->setObjectName("DBGridEquivalencias");
  DBGridManoObra->setObjectName("DBGridManoObra");
  DBGridOtros->setObjectName("DBGridOtros");
  DBGridMontaje->setObjectName("DBGridMontaje");
  // Both panels start hidden. Each is opened for its own task and hidden again by its "Continua"
  // button, which also posts the row in edit.
  PanelEquivalencias->hide();
  PanelMontaje->hide();
  for (auto* g : {DBGrid1, DBGridEquivalencias, DBGridManoObra, DBGridOtros, DBGridMontaje}) {
    // Rows are selected to be copied, and pasted into this product or another one.
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QMenu* menu = kv::catalogos::menu_grilla(g, "Composición producto", "CompProducto");
    QAction* pegar = menu->addAction("&Pegar");
    pegar->setObjectName("Pegar");
    // The grid pointer is captured by value, so each menu pastes into its own grid after the loop
    // has moved on.
    connect(pegar, &QAction::triggered, this, [this, g] { kv::proteger([this, g] { this->pegar(g); }); });
  }

  // Ties each box to its column of CProducto. mostrar() fills the boxes and escribir() carries
  // their contents back, so a box changed by code needs an explicit escribir().
  enlaces_ = new kv::Enlaces(CProducto, this);
  enlaces_->casilla(CBProdCant, "ARTI_PRODCANT");
  enlaces_->casilla(CBEnsamble, "ARTI_ENSAMBLE");
  enlaces_->campo(ECiclo, "ARTI_CICLO");
  enlaces_->campo(EMerma, "ARTI_MERMA");
  enlaces_->campo(ESobrante, "ARTI_SOBRANTE");
  enlaces_->campo(EPorcSobr, "ARTI_PORCSOBR");
  enlaces_->casilla(CBReusable, "ARTI_REUSOB");
  enlaces_->casilla(CBTotalPeso, "ARTI_SOBTOT");
  enlaces_->campo(EUtilidad, "ARTI_UTILP");
  enlaces_->campo(EGastosT, "ARTI_GASTOST");
  enlaces_->campo(EOGastos, "ARTI_OGASTOS");
  enlaces_->campo(EOtrosG, "ARTI_OTROSG");
  enlaces_->campo(EPorSegMP, "ARTI_PORSEGMP");
  enlaces_->campo(EPorSegMO, "ARTI_PORSEGMO");
  enlaces_->campo(EPorSegOG, "ARTI_PORSEGOG");
  enlaces_->campo(EPorGFab, "ARTI_PORGFAB");
  // editingFinished comes with Enter and with leaving the box, and not with text set by code, so
  // FormActivate can fill ESobrante without starting SobranteExit.
  connect(EMerma, &QLineEdit::editingFinished, this, [this] { kv::proteger([this] { MermaExit(); }); });
  connect(ESobrante, &QLineEdit::editingFinished, this, [this] { kv::proteger([this] { SobranteExit(); }); });

  // Components.
  CComponentes->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    // Raising the counter first gives the number after the highest one: with items up to 7 stored,
    // the new row is 8. The counter isn't lowered when a row is dropped, so numbers may have gaps
    // but are not repeated in this window.
    ds.set_valor("ARPR_ITEM", ++item_comp_);
    ds.set_valor("ARTI_COD", producto_);
    // The general waste is the default of each new component. Text that doesn't parse as a number,
    // including an empty box, leaves the row's waste unset.
    const auto merma = kv::Decimal::parse(EMerma->text().trimmed());
    if (merma) ds.set_valor("ARPR_MERMA", QVariant::fromValue(*merma));
    for (const char* c : {"ARPR_PREGUNTAR", "ARPR_QUITAR", "ARPR_BASE", "ARPR_NOMULT", "ARPR_LLEVAR"})
      ds.set_valor(c, "N");
  };
  // The description comes from ARPR_COMP, the article found, and not from the code typed in
  // ARPR_CODBAR; without an article it is empty.
  CComponentes->al_calcular = [](kv::ClientDataSet& ds) {
    QString d;
    const QString comp = texto_composicion(ds.valor("ARPR_COMP"));
    if (!comp.isEmpty()) fdmArt->desc_articulo(comp, d);
    ds.set_valor("DESC", d);
  };
  // A line without a code is cancelled and vanishes; a line with a code but no amount is refused
  // with a message and stays in edit to be completed. Quantity 0 with percentage 25 passes, both
  // empty does not.
  CComponentes->antes_grabar = [](kv::ClientDataSet& ds) {
    if (texto_composicion(ds.valor("ARPR_CODBAR")).isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
    if (cero(ds, "ARPR_CANT") && cero(ds, "ARPR_PORC")) {
      kv::mostrar("Debe indicar una cantidad o un porcentaje para el componente.");
      throw kv::Abortar();
    }
  };
  // Only the code column starts the article lookup. ComponenteChange sets the article and its
  // unit, so the other columns need nothing here.
  DBGrid1->modelo()->al_cambiar = [this](const QString& campo) {
    if (campo == "ARPR_CODBAR") ComponenteChange();
  };
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
          [this] { kv::proteger([this] { buscar_articulo(false); }); });
  // Moving to another component changes which units may be offered. If the equivalences panel is
  // open it is also refilled, so that it doesn't go on showing the previous component's rows.
  connect(CComponentes, &kv::ClientDataSet::posicion_cambiada, this, [this] {
    kv::proteger([this] { UnidadesComponente(); });
    if (PanelEquivalencias->isVisible()) kv::proteger([this] { SBEquivaleClick(); });
  });

  // Equivalences of the current component.
  CEquivalencias->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    const QVariant item = CComponentes->valor("ARPR_ITEM");
    // Numbers each equivalence after the highest one listed: rows 1 and 3 give 4, where counting
    // the rows would give 3 again.
    int mayor_eq = 0;
    for (int i = 0; i < CEquivalencias->registros(); ++i)
      mayor_eq = std::max(mayor_eq, CEquivalencias->valor(i, "PREQ_ITEM").toInt());
    ds.set_valor("ARTI_COD", producto_);
    // The item and article of the current component tie the new row to it. SBEquivaleClick filters
    // by this same item, so a row with another value would not show in the panel.
    ds.set_valor("ARPR_ITEM", item);
    ds.set_valor("PREQ_COMPONENTE", CComponentes->valor("ARPR_COMP"));
    ds.set_valor("PREQ_ITEM", mayor_eq + 1);
  };
  CEquivalencias->al_calcular = [](kv::ClientDataSet& ds) {
    QString d;
    const QString eq = texto_composicion(ds.valor("PREQ_EQUIVALE"));
    if (!eq.isEmpty()) fdmArt->desc_articulo(eq, d);
    ds.set_valor("DESCEQ", d);
  };
  CEquivalencias->antes_grabar = [](kv::ClientDataSet& ds) {
    if (texto_composicion(ds.valor("PREQ_EQUIVALE")).isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
  };
  // An unknown article is told and its cell emptied. If the row is then posted as it is,
  // antes_grabar finds no equivalent and drops it.
  DBGridEquivalencias->modelo()->al_cambiar = [this](const QString& campo) {
    if (campo != "PREQ_EQUIVALE") return;
    const QString eq = texto_composicion(CEquivalencias->valor("PREQ_EQUIVALE"));
    if (eq.isEmpty() || fdmArt->existe_articulo(eq)) return;
    kv::mostrar("No se encontró el artículo " + eq);
    CEquivalencias->set_valor("PREQ_EQUIVALE", QVariant());
  };

  // Labour and other processes.
  CManoObra->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    // Labour, other processes and assembly steps each have their own counter, raised here in the
    // same way as the components'.
    ds.set_valor("ARMO_ITEM", ++item_mo_);
    ds.set_valor("ARTI_COD", producto_);
    ds.set_valor("ARMO_PRUNIT", QVariant::fromValue(kv::Decimal(0)));
  };
  // As with the components, a row without a service disappears silently, while one with a service
  // and no quantity is told and stays in edit. The unit price isn't checked, so a service may cost
  // 0.
  CManoObra->antes_grabar = [](kv::ClientDataSet& ds) {
    if (texto_composicion(ds.valor("ARMO_SERVICIO")).isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
    if (cero(ds, "ARMO_CANT")) {
      kv::mostrar("Debe indicar una cantidad para el servicio.");
      throw kv::Abortar();
    }
  };
  // Choosing a profile brings its price per minute and then falls into the second condition, which
  // works out the total in the same call: 30 minutes at 150 give 4500.00. If the profile isn't
  // found the price already in the row is kept.
  DBGridManoObra->modelo()->al_cambiar = [this](const QString& campo) {
    if (campo == "PRRH_ID") {
      const auto f = kv::filas(fdm->Ketrova, "SELECT PRRH_VRMINUTO FROM PERFIL_PRODUCCION WHERE PRRH_ID = ?",
                               {CManoObra->valor("PRRH_ID")});
      if (!f.empty()) CManoObra->set_valor("ARMO_PRUNIT", f.front().at(0));
    }
    if (campo == "PRRH_ID" || campo == "ARMO_CANT" || campo == "ARMO_PRUNIT")
      total(CManoObra, "ARMO_CANT", "ARMO_PRUNIT", "ARMO_TOTAL");
  };
  COtros->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("AROP_ITEM", ++item_otro_);
    ds.set_valor("ARTI_COD", producto_);
    ds.set_valor("AROP_PRUNIT", QVariant::fromValue(kv::Decimal(0)));
  };
  // Follows the labour rule: without a process the row is dropped, without a quantity it is
  // refused.
  COtros->antes_grabar = [](kv::ClientDataSet& ds) {
    if (texto_composicion(ds.valor("AROP_PROCESO")).isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
    if (cero(ds, "AROP_CANT")) {
      kv::mostrar("Debe indicar una cantidad para el gasto.");
      throw kv::Abortar();
    }
  };
  // There is no profile to look up here, so the unit price is the one typed and only the total has
  // to follow.
  DBGridOtros->modelo()->al_cambiar = [this](const QString& campo) {
    if (campo == "AROP_CANT" || campo == "AROP_PRUNIT") total(COtros, "AROP_CANT", "AROP_PRUNIT", "AROP_TOTAL");
  };
  connect(DBGridManoObra, &QAbstractItemView::doubleClicked, this,
          [this] { kv::proteger([this] { buscar_perfil(); }); });
  connect(DBGridOtros, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { buscar_perfil(); }); });

  // Assembly steps.
  CMontaje->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("PRMO_ITEM", ++item_montaje_);
    ds.set_valor("ARTI_COD", producto_);
  };

  // F2 has two meanings. With the equivalences panel open it only posts the current equivalence
  // and closes the panel; the composition is stored by pressing it again.
  teclas->agregar(Qt::Key_F2, [this] {
    if (PanelEquivalencias->isVisible()) {
      publicar_composicion(CEquivalencias);
      PanelEquivalencias->hide();
      DBGrid1->setFocus();
    } else {
      SpeedButton1Click();
    }
  });
  teclas->agregar(Qt::Key_F8, [this] {
    PanelMontaje->show();
    DBGridMontaje->setFocus();
  });
  teclas->agregar(Qt::Key_F5, [this] {
    if (!PanelMontaje->isVisible()) return;
    publicar_composicion(CMontaje);
    PanelMontaje->hide();
  });
  // The focus decides where the article goes: in the leftover material's box it fills that box,
  // anywhere else it goes to the component row.
  teclas->agregar(Qt::Key_F9, [this] { buscar_articulo(ESobrante->hasFocus()); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBMontaje, [this] {
    PanelMontaje->show();
    DBGridMontaje->setFocus();
  });
  kv::al_pulsar(SBContinuaMo, [this] {
    publicar_composicion(CMontaje);
    PanelMontaje->hide();
  });
  kv::al_pulsar(SBEquivale, [this] { SBEquivaleClick(); });
  kv::al_pulsar(SBContinuaEq, [this] {
    publicar_composicion(CEquivalencias);
    PanelEquivalencias->hide();
  });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

// Turns each clipboard line into a new row of the given grid, filling cells through the model as
// if they were typed, so the same hooks and checks apply. Cells are matched by position to the
// visible columns, from left to right.
void Tfarticulosprod::pegar(kv::GrillaEdicion* g) {
  g->terminar_edicion();
  // A line without its key is dropped by the posting, silently; one the rules refuse stays in edit.
  auto grabada = [g] { return g->grabar_linea() || !g->dataset()->editando(); };
  // If the line already in edit is refused, nothing is pasted, so the user can correct it first.
  if (g->dataset()->editando() && !grabada()) return;
  QString texto = QApplication::clipboard()->text();
  // Copied text often ends in a line break; removing it avoids an extra empty row. A clipboard of
  // line breaks only ends up empty and pastes nothing.
  texto.replace("\r\n", "\n");
  while (texto.endsWith('\n')) texto.chop(1);
  if (texto.isEmpty()) return;
  // Hidden columns take no cell, so the text must have the columns now on screen. With the price
  // column hidden, the cell after "Base" goes to "No Mult.".
  std::vector<int> columnas;
  for (int c = 0; c < g->model()->columnCount(); ++c)
    if (!g->isColumnHidden(c)) columnas.push_back(c);
  for (const QString& linea : texto.split('\n')) {
    g->insertar_linea();
    // The cells are written to the last row, so this relies on insertar_linea adding the new line
    // at the end of the grid.
    const int fila = g->model()->rowCount() - 1;
    auto c = columnas.begin();
    for (const QString& celda : linea.split('\t')) {
      // Cells beyond the last visible column are ignored, and a short line leaves its remaining
      // columns with the new row's defaults.
      if (c == columnas.end()) break;
      const int columna = *c++;
      // The item number is the new line's own.
      if (g->modelo()->campo_de_columna(columna).endsWith("_ITEM")) continue;
      const QModelIndex i = g->model()->index(fila, columna);
      // Read-only cells, such as a calculated description, are passed over but still use up their
      // place in the line, so the following cells stay aligned. Cells that already hold the value
      // are not written again.
      if (!(i.flags() & Qt::ItemIsEditable) || i.data(Qt::EditRole).toString().trimmed() == celda.trimmed()) continue;
      g->model()->setData(i, celda.trimmed());
    }
    // A refused line stops the paste there: the lines before it remain, it stays in edit, and
    // those after it are not inserted.
    if (!grabada()) return;
  }
}

// Asks the database, not the open dataset. With no rows MAX is null, toInt() makes it 0 and the
// first item becomes 1. It uses producto_, so that must be set before calling.
int Tfarticulosprod::mayor(const QString& tabla, const QString& campo) {
  return kv::valor_unico(fdm->Ketrova, "select max(" + campo + ") from " + tabla + " where arti_cod = ?", {producto_})
      .toInt();
}

void Tfarticulosprod::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  // The product is handed over once through fdm and cleared for the next window that uses the
  // field. The reload flag is likewise kept in recargar_ and held false until FormClose restores
  // it.
  producto_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  recargar_ = fdm->recargar_nuevo_articulo;
  fdm->recargar_nuevo_articulo = false;
  QString des;
  fdmArt->desc_articulo(producto_, des);
  EProducto->setText(producto_ + "  " + des);
  EProducto->setCursorPosition(0);
  CPerfiles->abrir();
  // The six datasets share one parameter, the product's code, which has to be in place before each
  // is opened.
  for (kv::ClientDataSet* ds : {CComponentes, CEquivalencias, CManoObra, COtros, CMontaje, CProducto}) {
    ds->set_parametros({producto_});
    ds->abrir();
  }
  // The component's code stands to the left of its unit. ComponenteChange replaces the unit, so in
  // a paste, which fills from left to right, the copied unit is written after the code and is not
  // lost.
  DBGrid1->set_columnas({{"ARPR_NOMCOMP", "Parte"},
                         {"ARPR_CANCOMP", "# Partes"},
                         {"ARPR_CODBAR", "Componente"},
                         {"DESC", "Desc"},
                         {"ARPR_CANT", "Cantidad"},
                         {"ARPR_UNIDAD", "Unidad"},
                         {"ARPR_PORC", "Porc."},
                         {"ARPR_MERMA", "Merma"},
                         {"ARPR_BASE", "Base"},
                         {"ARPR_PRECIO", "Precio"},
                         {"ARPR_NOMULT", "No Mult."},
                         {"ARPR_PREGUNTAR", "Cambiar"},
                         {"ARPR_QUITAR", "Quitar"},
                         {"ARPR_LLEVAR", "Solo LLevar"}});
  // These are the same five flags that a new component sets to "N".
  DBGrid1->modelo()->si_no = {"ARPR_BASE", "ARPR_NOMULT", "ARPR_PREGUNTAR", "ARPR_QUITAR", "ARPR_LLEVAR"};
  UnidadesComponente();
  DBGridEquivalencias->set_columnas({{"PREQ_ITEM", "Item"},
                                     {"PREQ_EQUIVALE", "Equivalencia"},
                                     {"DESCEQ", "Descripción"},
                                     {"PREQ_PRECIO", "Dif.Precio"}});
  DBGridManoObra->set_columnas({{"ARMO_ITEM", "Item"},
                                {"ARMO_NOMCOMP", "Parte"},
                                {"ARMO_CANCOMP", "#Parte"},
                                {"ARMO_SERVICIO", "Servicio"},
                                {"NOMPERFIL", "Nombre"},
                                {"ARMO_CANT", "Cantidad"},
                                {"ARMO_PRUNIT", "Pr.Unitario"},
                                {"ARMO_TOTAL", "Total"}});
  // The row stores only PRRH_ID; the "Nombre" column shows the PRRH_NOMBRE that CPerfiles has for
  // it, which is why CPerfiles is opened at the start.
  DBGridManoObra->modelo()->set_busqueda("NOMPERFIL", {"PRRH_ID", CPerfiles, "PRRH_ID", "PRRH_NOMBRE", {}});
  DBGridOtros->set_columnas({{"AROP_ITEM", "Item"},
                             {"AROP_PROCESO", "Proceso"},
                             {"AROP_CANT", "Minutos"},
                             {"AROP_PRUNIT", "P.Unitario"},
                             {"AROP_TOTAL", "Total"}});
  DBGridMontaje->set_columnas({{"PRMO_ITEM", "Item"}, {"PRMO_PROCESO", "Proceso"}, {"PRMO_MINUTOS", "Minutos"}});
  // Columns are hidden by position, so this comes after set_columnas. Any setting other than "SI"
  // hides the price, which also takes it out of the columns used for pasting.
  DBGrid1->setColumnHidden(
      DBGrid1->modelo()->columna("ARPR_PRECIO"),
      fdm->configuracion("FACTURACION", "FACTURAS",
                         "FACTURAR ITEMS INDIVIDUALES DEL ENSAMBLE CON PRECIO DEL ENSAMBLE") != "SI");
  // Without cost control the labour, other processes and cost boxes are hidden, not unlinked: they
  // keep their ties to CProducto. The two part columns of the components go with them.
  const bool costos =
      fdm->configuracion("INVENTARIO", "ENSAMBLES", "PREGUNTAR COSTOS DE MANO DE OBRA POR PRODUCTO") == "SI";
  for (QWidget* w :
       std::initializer_list<QWidget*>{GManoObra, GOtros, EUtilidad, EGastosT, EOGastos, EOtrosG, EPorSegMP, EPorGFab})
    w->setVisible(costos);
  for (const char* c : {"ARPR_NOMCOMP", "ARPR_CANCOMP"})
    DBGrid1->setColumnHidden(DBGrid1->modelo()->columna(c), !costos);
  if (!costos) resize(760, 520);
  const bool ordenes =
      fdm->configuracion("INVENTARIO", "ENSAMBLES", "HABILITAR EL CONTROL DE ORDENES DE PRODUCCION") == "SI";
  for (QWidget* w : std::initializer_list<QWidget*>{ECiclo, EMerma, ESobrante, EPorcSobr, CBReusable, SBMontaje})
    w->setVisible(ordenes);
  // Each counter is its own table's highest item, also for a product without components.
  item_comp_ = mayor("ARTICULOS_PRODUCTO", "arpr_item");
  item_mo_ = mayor("ARTICULOS_MANO_OBRA", "armo_item");
  item_otro_ = mayor("ARTICULOS_OTROS_PROCESOS", "arop_item");
  item_montaje_ = mayor("PRODUCTO_MONTAJE", "prmo_item");
  // The settings are put in edit so that the boxes can write into them; a product that isn't found
  // has no record to edit.
  if (!CProducto->vacio()) CProducto->editar();
  enlaces_->mostrar();
  // Taken after mostrar() has filled the box. Any earlier, MermaExit would see a change on first
  // leaving the box and ask its question without reason.
  merma_mostrada_ = EMerma->text().trimmed();
  // Must come after the counters and the waste box are ready, because agregar() runs the new-row
  // hook, which uses both. An existing composition opens on its last component, in edit.
  if (CComponentes->vacio()) {
    CComponentes->agregar();
  } else {
    CComponentes->ultimo();
    CComponentes->editar();
  }
  DBGrid1->setFocus();
}

// Receives what the searches left: an article in fdm, a profile in fdmpro. Each is cleared as soon
// as it is read, so that a later activation doesn't apply it again, and is ignored while its
// dataset is closed.
void Tfarticulosprod::FormActivate() {
  if (!fdm->codigo_articulo.trimmed().isEmpty() && CComponentes->activo()) {
    const QString codigo = fdm->codigo_articulo.trimmed();
    fdm->codigo_articulo.clear();
    if (buscando_sobrante_) {
      ESobrante->setText(codigo);
      // setText doesn't fire editingFinished, so the chosen code has to be carried to CProducto
      // here.
      enlaces_->escribir();
    } else {
      if (!CComponentes->editando()) CComponentes->agregar();
      CComponentes->set_valor("ARPR_CODBAR", codigo);
      // The value was set on the dataset and not through the grid, so the lookup of article and
      // unit is started by hand.
      ComponenteChange();
      DBGrid1->setFocus();
    }
    buscando_sobrante_ = false;
  }
  if (!fdmpro->perfil_elegido.trimmed().isEmpty() && CManoObra->activo()) {
    const QString perfil = fdmpro->perfil_elegido.trimmed();
    fdmpro->perfil_elegido.clear();
    // The profiles are read again so that the name column also finds one added since the window
    // was opened.
    CPerfiles->refrescar();
    if (!CManoObra->editando()) CManoObra->agregar();
    CManoObra->set_valor("PRRH_ID", perfil.toInt());
    // Runs the grid's own change hook, which brings the profile's price and works out the total as
    // if the profile had been chosen in the cell.
    DBGridManoObra->modelo()->al_cambiar("PRRH_ID");
    DBGridManoObra->setFocus();
  }
}

// The flag must be set before the search opens: FormActivate has only the chosen code and needs it
// to tell the leftover material from a component.
void Tfarticulosprod::buscar_articulo(bool sobrante) {
  buscando_sobrante_ = sobrante;
  abrir_eleccion("TFBuscarti", [this] { FormActivate(); });
}

void Tfarticulosprod::buscar_perfil() {
  abrir_eleccion("Tfbuscprefiles", [this] { FormActivate(); });
}

// Resolves the typed code to an article. ARPR_CODBAR keeps what was typed and ARPR_COMP receives
// the ID that VALIDE_ARTICULO returns, so the two may differ. The old unit is removed first
// because it belonged to the previous component; a code starting with "?" opens the search
// instead.
void Tfarticulosprod::ComponenteChange() {
  const QString codigo = texto_composicion(CComponentes->valor("ARPR_CODBAR"));
  CComponentes->set_valor("ARPR_UNIDAD", QVariant());
  if (codigo.isEmpty()) return;
  if (codigo.startsWith('?')) {
    buscar_articulo(false);
    return;
  }
  const auto f = kv::filas(fdm->Ketrova, "SELECT TIPO, ID, UNIDAD FROM VALIDE_ARTICULO(?)", {codigo});
  // No row and a TIPO of 0 both mean that the code doesn't exist. The article is cleared, so the
  // row doesn't keep pointing to the previous one, while the typed code stays in view to be
  // corrected.
  if (f.empty() || f.front().at(0).toInt() == 0) {
    kv::mostrar("Código no encontrado");
    CComponentes->set_valor("ARPR_COMP", QVariant());
    return;
  }
  CComponentes->set_valor("ARPR_COMP", f.front().at(1));
  CComponentes->set_valor("ARPR_UNIDAD", f.front().at(2));
  UnidadesComponente();
}

// Prepares the unit lookup for the current row. If the component has KG and GR and another row
// uses LT, the list holds KG, GR and LT, but only KG and GR are offered. It runs on each move
// between rows and after each change of component.
void Tfarticulosprod::UnidadesComponente() {
  QStringList propias;
  const QString comp =
      CComponentes->activo() && !CComponentes->vacio() ? texto_composicion(CComponentes->valor("ARPR_COMP")) : "";
  if (!comp.isEmpty()) fdmArt->lista_unidades(comp, propias);
  // The list holds every unit the rows show, so that each row keeps showing its own; only the current
  // component's units are offered.
  QStringList todas = propias;
  // Without the units of the other rows in the list, their cells would have nothing to look up and
  // their units would not be shown.
  for (int i = 0; CComponentes->activo() && i < CComponentes->registros(); ++i) {
    const QString u = texto_composicion(CComponentes->valor(i, "ARPR_UNIDAD"));
    if (!u.isEmpty() && !todas.contains(u)) todas << u;
  }
  CUnidadesComp->crear();
  for (const QString& u : todas) {
    CUnidadesComp->agregar();
    CUnidadesComp->set_valor("UNIDAD", u);
    CUnidadesComp->grabar();
  }
  if (propias.isEmpty()) propias << QString();  // nothing to offer before the component is known
  DBGrid1->modelo()->set_busqueda("ARPR_UNIDAD", {"ARPR_UNIDAD", CUnidadesComp, "UNIDAD", "UNIDAD", propias});
}

// Offers the equivalents declared for the current component. They are suggestions: the grid's
// change hook checks only that the article exists, not that it is in this list.
void Tfarticulosprod::EquivalentesComponente() {
  QStringList propias = fdmArt->lista_equivalentes(texto_composicion(CComponentes->valor("ARPR_COMP")));
  // As with the units: the list also holds what the rows already show, only the declared ones are offered.
  QStringList todas = propias;
  for (int i = 0; CEquivalencias->activo() && i < CEquivalencias->registros(); ++i) {
    const QString e = texto_composicion(CEquivalencias->valor(i, "PREQ_EQUIVALE"));
    if (!e.isEmpty() && !todas.contains(e)) todas << e;
  }
  CEquivalentes->crear();
  for (const QString& e : todas) {
    CEquivalentes->agregar();
    CEquivalentes->set_valor("EQUIVALE", e);
    CEquivalentes->grabar();
  }
  if (propias.isEmpty()) propias << QString();
  DBGridEquivalencias->modelo()->set_busqueda("PREQ_EQUIVALE",
                                              {"PREQ_EQUIVALE", CEquivalentes, "EQUIVALE", "EQUIVALE", propias});
}

// The product is exact until it is rounded to two decimals, with halves going to the even digit:
// 2.5 by 0.05 is 0.125 and becomes 0.12, while 7.5 by 0.05 is 0.375 and becomes 0.38.
void Tfarticulosprod::total(kv::ClientDataSet* ds, const QString& cantidad, const QString& unitario,
                            const QString& campo_total) {
  const kv::Decimal t = (ds->decimal(cantidad) * ds->decimal(unitario)).redondeado(2, kv::Redondeo::MitadPar);
  ds->set_valor(campo_total, QVariant::fromValue(t));
}

void Tfarticulosprod::MermaExit() {
  enlaces_->escribir();
  const QString nueva = EMerma->text().trimmed();
  // Leaving the box fires this handler even if nothing was typed; comparing with the last value
  // seen avoids asking again.
  if (nueva == merma_mostrada_) return;
  const auto valor = kv::Decimal::parse(nueva);
  // The question appears only if there are components and the box holds a number or nothing; an
  // emptied box clears the waste of each row.
  if (!CComponentes->vacio() && (valor || nueva.isEmpty()) &&
      kv::dialogos().pregunta(this, "Confirmación", "Desea asignar la nueva merma a todos los componentes?")) {
    // The row in edit is posted first, since the loop writes to the rows by index and not through
    // the current one.
    publicar_composicion(CComponentes);
    for (int i = 0; i < CComponentes->registros(); ++i)
      CComponentes->set_valor(i, "ARPR_MERMA", valor ? QVariant::fromValue(*valor) : QVariant());
  }
  // Remembered after a "no" as well, so the same value isn't asked about twice. New components
  // still take it as their default.
  merma_mostrada_ = nueva;
}

// An empty box is valid and "?" opens the search. An unknown article is told and cleared, and the
// cleared box is written to CProducto at once because clear() fires no editingFinished.
void Tfarticulosprod::SobranteExit() {
  const QString v = ESobrante->text().trimmed();
  if (v.isEmpty()) return;
  if (v.startsWith('?')) {
    buscar_articulo(true);
    return;
  }
  if (fdmArt->existe_articulo(v)) return;
  kv::mostrar("No se encontró el artículo " + v);
  ESobrante->clear();
  enlaces_->escribir();
}

// Shows the equivalences of the current component, which must already have an article. It also
// runs when the component changes with the panel open.
void Tfarticulosprod::SBEquivaleClick() {
  if (CComponentes->vacio() || texto_composicion(CComponentes->valor("ARPR_COMP")).isEmpty()) return;
  // The equivalence in edit belongs to the component shown until now, so it is posted before the
  // filter changes.
  publicar_composicion(CEquivalencias);
  const QVariant item = CComponentes->valor("ARPR_ITEM");
  CEquivalencias->set_filtro_igual("ARPR_ITEM", item);
  QString des;
  fdmArt->desc_articulo(texto_composicion(CComponentes->valor("ARPR_COMP")), des);
  LComponente->setText("Equivalencias de " + des);
  EquivalentesComponente();
  PanelEquivalencias->show();
  // A component without equivalences gets a first line ready to type in. If it is left without an
  // article, the posting drops it and nothing remains.
  if (CEquivalencias->vacio()) CEquivalencias->agregar();
  DBGridEquivalencias->setFocus();
}

// Stores the composition in a fixed order: access, rows in edit, boxes, filter, save. Each step
// may stop it with the window open and the typed data intact.
void Tfarticulosprod::SpeedButton1Click() {
  if (!fdm->valide_acceso(TfdmArt::modulo_acceso(), 0)) {
    kv::mostrar(kSinAccesoComposicion);
    return;
  }
  // A row in edit isn't part of its dataset until it is posted. The first refusal ends the save,
  // so the user corrects one row at a time.
  for (kv::ClientDataSet* ds : {CComponentes, CEquivalencias, CMontaje, CManoObra, COtros})
    if (!publicar_composicion(ds)) return;
  enlaces_->escribir();
  if (enlaces_->pendiente()) return;  // a value that is no number was told and stays to be mended
  // The filter left by the panel shows one component's equivalences; without removing it the save
  // would see only those and not the whole set.
  CEquivalencias->quitar_filtro();
  kv::ComposicionProducto c;
  c.producto = producto_;
  c.componentes = CComponentes;
  c.equivalencias = CEquivalencias;
  c.montaje = CMontaje;
  c.mano_obra = CManoObra;
  c.otros = COtros;
  c.ajustes = CProducto;
  c.aviso = kv::satelites::aviso_en(PanelEstado);
  // A refusal was told; the window stays with what was typed.
  if (fdmArt->grabe_composicion(c)) cerrar();
}

// Rows in edit are cancelled before closing, CProducto among them, since FormCreate puts it in
// edit. The reload flag then goes back to what the opener had set.
void Tfarticulosprod::FormClose() {
  for (kv::ClientDataSet* ds : {CComponentes, CEquivalencias, CManoObra, COtros, CMontaje, CProducto}) {
    if (ds->editando()) ds->cancelar();
    ds->cerrar();
  }
  fdm->recargar_nuevo_articulo = recargar_;
}

/*
 * Runs two grid editors for data that hangs from one article, its packagings and its bar codes.
 * Both follow the same path: the constructor builds the dataset, the grid and the key bindings,
 * and FormCreate takes the article code left in fdm->codigo_articulo_adic, loads its rows and puts
 * the grid in edit. Typed values go through the grid's al_cambiar handler, and a row being posted
 * goes through antes_grabar. F2 checks access, posts the open row and hands the whole dataset to
 * fdmArt, and the window closes only if that succeeds. The article code must be in fdm before
 * FormCreate runs, because the queries, the titles and the new rows all use it.
 */
#include "articles/presentaciones.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSet>

#include "articles/catalogos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

const char* kSinAccesoPresentaciones = "Acceso no permitido. NO se grabarán los cambios.";

// Trims the text, so a value made only of spaces counts as empty in the key checks below.
QString texto_presentaciones(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// Without access it shows the message and returns false; the callers then stop before posting, so
// the window stays open with the typed rows.
bool acceso_grabar_presentaciones() {
  if (fdm->valide_acceso(TfdmArt::modulo_acceso(), 0)) return true;
  kv::mostrar(kSinAccesoPresentaciones);
  return false;
}

// Posts the row being edited: a row without its key goes away silently and the save goes on; a refused one
// (told by the dataset's check) stays in edit and stops the save.
bool publicar_presentaciones(kv::ClientDataSet* ds) {
  // No row is open, so there is nothing to post and the save can go on.
  if (!ds->editando()) return true;
  try {
    ds->grabar();
  } catch (const kv::Abortar&) {
    // Both outcomes arrive as the same Abortar, and the dataset's state tells them apart. The
    // antes_grabar handlers call cancelar() before throwing for a row without its key, so
    // editando() is false and the result is true; a row with a missing factor is not cancelled, so
    // the result is false. Other exceptions pass through to the caller.
    return !ds->editando();
  }
  return true;
}

QString descripcion_presentaciones(const QString& articulo) {
  QString d;
  fdmArt->desc_articulo(articulo, d);
  return d;
}

}  // namespace

namespace kv::satelites {

// The returned function keeps the bare label pointer, so it must not be called after the label is
// gone. An empty text hides the panel. The repaint() draws the notice at once; a plain update
// would wait for the event loop, which does not run while a save is busy in the same thread.
std::function<void(const QString&)> aviso_en(QLabel* panel) {
  return [panel](const QString& t) {
    panel->setText(t);
    panel->setVisible(!t.isEmpty());
    panel->repaint();
  };
}

}  // namespace kv::satelites

// --- packagings -----------------------------------------------------------------------------------------------

// The packagings and the bar codes of one article, each kept in a grid until F2 stores them in one transaction and
// sends them to the other companies. Packagings: a box of 12 has quantity factor 12, and the price factor follows it
// unless typed apart; a deleted packaging is deleted in the other companies too. Bar codes: each stands for one unit of
// the article; a code that is already another article's bar code or main code is refused while it is typed; a bar code
// deleted here stays in the other companies.
Tfunidadarticulo::Tfunidadarticulo(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("funidadarticulo");
  setWindowTitle("Presentaciones");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(410, 206, 0, 0);
  resize(520, 260);
  CUnidades = new kv::ClientDataSet("CUnidades", this);
  CUnidades->set_origen("QUnidades");
  CUnidades->set_conexion(&fdm->Ketrova);
  CUnidades->set_sql("SELECT * FROM UNIDAD_ARTICULO WHERE ARTI_COD = ? ORDER BY UNAR_UNIDAD");
  // A stored row is found by article and unit together, since the same unit name can occur under
  // many articles.
  CUnidades->set_tabla_actualizacion("UNIDAD_ARTICULO", {"ARTI_COD", "UNAR_UNIDAD"});
  DBGrid1 = new kv::GrillaEdicion(CUnidades, this);
  construir(this, columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                           fila({etiqueta("Unidad predet. compras:"),
                                 lista(CBUnidadCompra, "CBUnidadCompra", {.ancho = 110}), estirar()}),
                           etiqueta(PanelEstado, "PanelEstado", {}, {.oculto = true}),
                           panel(Panel1, "Panel1",
                                 fila({boton(SpeedButton1, "SpeedButton1", "F2: Grabar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  kv::catalogos::menu_grilla(DBGrid1, "Presentaciones", "Presentaciones");

  // Starts each new row active, for purchase and for sale, and not highlighted. It reads articulo_
  // when the row is added, so FormCreate has to set the code before its first agregar().
  CUnidades->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("ARTI_COD", articulo_);
    ds.set_valor("UNAR_ACTIVA", "S");
    ds.set_valor("UNAR_COMPRA", "S");
    ds.set_valor("UNAR_VENTA", "S");
    ds.set_valor("UNAR_RESALTAR", "N");
  };
  // Decides the fate of a row when it is posted. The unit is tested first, so an untouched new row
  // is dropped without complaints about its factors; a row that has a unit must then have both
  // factors.
  CUnidades->antes_grabar = [](kv::ClientDataSet& ds) {
    if (texto_presentaciones(ds.valor("UNAR_UNIDAD")).isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
    // There is no cancelar() here, unlike the branch above: the row stays in edit, and
    // publicar_presentaciones reads that as a reason to stop the save.
    if (ds.es_nulo("UNAR_FACCAN")) {
      kv::mostrar("No puede dejar el factor de cantidad vacio.");
      throw kv::Abortar();
    }
    if (ds.es_nulo("UNAR_FACPRE")) {
      kv::mostrar("No puede dejar el factor de precio vacio.");
      throw kv::Abortar();
    }
  };
  DBGrid1->modelo()->al_cambiar = [this](const QString& campo) { UnidadChange(campo); };

  teclas->agregar(Qt::Key_F2, [this] { SpeedButton1Click(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfunidadarticulo::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  // The code is handed over once: it is copied and then cleared in fdm, so a window opened later
  // does not take this article by mistake.
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  // The shared flag is held in recargar_ and lowered while this window is open; FormClose puts it
  // back for whoever raised it.
  recargar_ = fdm->recargar_nuevo_articulo;
  fdm->recargar_nuevo_articulo = false;
  setWindowTitle("Presentaciones " + articulo_ + " " + descripcion_presentaciones(articulo_));
  QStringList unidades;
  fdmArt->lista_unidades(articulo_, unidades);
  // The blank first entry lets the user leave the article without a default purchase unit.
  CBUnidadCompra->addItem(QString());
  CBUnidadCompra->addItems(unidades);
  const QString compra = texto_presentaciones(
      kv::valor_unico(fdm->Ketrova, "SELECT ARTI_UNDCMP FROM ARTICULO WHERE ARTI_COD = ?", {articulo_}));
  if (!compra.isEmpty()) {
    // A stored unit that the list does not offer is added to it. On a non-editable combo box
    // setCurrentText selects only an existing entry, so without this the blank one would stay
    // selected and F2 would pass an empty unit to the save.
    if (CBUnidadCompra->findText(compra) < 0) CBUnidadCompra->addItem(compra);
    CBUnidadCompra->setCurrentText(compra);
  }
  CUnidades->set_parametros({articulo_});
  CUnidades->abrir();
  DBGrid1->set_columnas({{"UNAR_UNIDAD", "Unidad"},
                         {"UNAR_FACCAN", "Factor Cantidad"},
                         {"UNAR_FACPRE", "Factor Precio"},
                         {"UNAR_COMPRA", "Comp"},
                         {"UNAR_VENTA", "Venta"},
                         {"UNAR_BODEGA", "Bod."},
                         {"UNAR_ACTIVA", "Activa"},
                         {"UNAR_RESALTAR", "Resaltar"}});
  DBGrid1->modelo()->si_no = {"UNAR_COMPRA", "UNAR_VENTA", "UNAR_ACTIVA", "UNAR_RESALTAR"};
  // An article without packagings starts on a new row, ready to type; if no unit is entered,
  // antes_grabar discards that row when F2 posts it. Otherwise the first stored row is opened for
  // editing.
  if (CUnidades->vacio()) {
    CUnidades->agregar();
  } else {
    CUnidades->primero();
    CUnidades->editar();
  }
  DBGrid1->setFocus();
}

// Reacts to a cell typed in the grid. Typing 12 in UNAR_FACCAN writes 12 in UNAR_FACPRE too;
// typing 10 in UNAR_FACPRE afterwards keeps 10, as that field has no branch here, but a new
// quantity factor overwrites it again.
void Tfunidadarticulo::UnidadChange(const QString& campo) {
  if (campo == "UNAR_FACCAN") {
    CUnidades->set_valor("UNAR_FACPRE", CUnidades->valor("UNAR_FACCAN"));
  } else if (campo == "UNAR_BODEGA") {
    const QString bodega = texto_presentaciones(CUnidades->valor("UNAR_BODEGA"));
    if (bodega.isEmpty()) return;
    // Only an active warehouse is accepted; an unknown code and an inactive one both give no row,
    // hence the shared message. An empty warehouse is valid and has already returned above.
    if (kv::valor_unico(fdm->Ketrova, "SELECT BODE_COD FROM BODEGA WHERE BODE_ACTIVA = 'S' AND BODE_COD = ?", {bodega})
            .isNull()) {
      kv::mostrar("No se encontró la bodega indicada o esta inactiva.");
      CUnidades->set_valor("UNAR_BODEGA", QVariant());
    }
  }
}

// The order matters: access comes first, so that nothing is posted without it, and the open row is
// posted before the save, so that its values are part of the dataset handed over.
void Tfunidadarticulo::SpeedButton1Click() {
  if (!acceso_grabar_presentaciones()) return;
  if (!publicar_presentaciones(CUnidades)) return;
  const QString compra = CBUnidadCompra->currentText().trimmed();
  // The rows and the default purchase unit are stored together; a refused row keeps the window open with
  // what was typed.
  if (fdmArt->grabe_presentaciones(articulo_, CUnidades, compra, kv::satelites::aviso_en(PanelEstado))) cerrar();
}

// Drops the row still in edit before closing the dataset, then restores the flag that FormCreate
// lowered. It runs after a good save as well as after Esc.
void Tfunidadarticulo::FormClose() {
  if (CUnidades->editando()) CUnidades->cancelar();
  CUnidades->cerrar();
  fdm->recargar_nuevo_articulo = recargar_;
}

// --- bar codes ------------------------------------------------------------------------------------------------

Tfcodigosbarrart::Tfcodigosbarrart(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fcodigosbarrart");
  setWindowTitle("Códigos de barras");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(510, 200, 0, 0);
  resize(600, 260);
  CBarras = new kv::ClientDataSet("CBarras", this);
  CBarras->set_origen("QBarras");
  CBarras->set_conexion(&fdm->Ketrova);
  CBarras->set_sql("SELECT * FROM BARRAS_ARTICULO WHERE ARTI_COD = ? ORDER BY COBA_COD");
  // The bar code alone is the key, without the article, which fits CodigoChange searching for a
  // typed code across all articles.
  CBarras->set_tabla_actualizacion("BARRAS_ARTICULO", {"COBA_COD"});
  // Holds the units that the procedure UNIDADES returns for the article. It has no update table:
  // it only feeds the pick list and the default unit of new rows.
  CUnidades = new kv::ClientDataSet("CUnidadesBarras", this);
  CUnidades->set_conexion(&fdm->Ketrova);
  CUnidades->set_sql("SELECT UNIDAD FROM UNIDADES(?)");
  DBGrid1 = new kv::GrillaEdicion(CBarras, this);
  construir(this, columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                           etiqueta(PanelEstado, "PanelEstado", {}, {.oculto = true}),
                           panel(Panel1, "Panel1",
                                 fila({boton(SpeedButton1, "SpeedButton1", "F2: Grabar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  kv::catalogos::menu_grilla(DBGrid1, "Códigos de barras", "CodBarras");

  // A new bar code starts with the article's own description and the first unit of CUnidades, or a
  // null unit if the list is empty.
  CBarras->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("ARTI_COD", articulo_);
    ds.set_valor("COBA_DES", descripcion_);
    ds.set_valor("COBA_UNIDAD", CUnidades->vacio() ? QVariant() : CUnidades->valor(0, "UNIDAD"));
    ds.set_valor("COBA_ACTIVO", "S");
  };
  CBarras->antes_grabar = [](kv::ClientDataSet& ds) {
    if (texto_presentaciones(ds.valor("COBA_COD")).isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
  };
  DBGrid1->modelo()->al_cambiar = [this](const QString& campo) {
    if (campo == "COBA_COD") CodigoChange();
  };

  teclas->agregar(Qt::Key_F2, [this] { SpeedButton1Click(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfcodigosbarrart::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  descripcion_ = descripcion_presentaciones(articulo_);
  setWindowTitle("Códigos de barras " + articulo_ + " " + descripcion_);
  // The units are opened before the bar codes because the agregar() further down runs
  // al_nuevo_registro, which reads the first row of CUnidades.
  CUnidades->set_parametros({articulo_});
  CUnidades->abrir();
  // This sets only the state of the button; SpeedButton1Click makes its own access check, which
  // also covers the F2 key.
  SpeedButton1->setEnabled(fdm->valide_acceso("INVENTARIO", 0));
  CBarras->set_parametros({articulo_});
  CBarras->abrir();
  DBGrid1->set_columnas({{"COBA_COD", "Código barras"},
                         {"COBA_DES", "Descripción"},
                         {"COBA_UNIDAD", "Unidad"},
                         {"COBA_ACTIVO", "Activo"}});
  DBGrid1->modelo()->si_no = {"COBA_ACTIVO"};
  DBGrid1->modelo()->set_busqueda("COBA_UNIDAD", {"COBA_UNIDAD", CUnidades, "UNIDAD", "UNIDAD", {}});
  DBGrid1->setColumnWidth(0, 130);
  DBGrid1->setColumnWidth(1, 240);
  if (CBarras->vacio()) {
    CBarras->agregar();
  } else {
    CBarras->primero();
    CBarras->editar();
  }
  DBGrid1->setFocus();
}

// Looks for the typed code in three places and stops at the first hit: stored bar codes, main
// article codes, and the other rows of this grid. If 7701234 is already stored for article 1001,
// the message names 1001 and the cell is emptied.
void Tfcodigosbarrart::CodigoChange() {
  const QString codigo = texto_presentaciones(CBarras->valor("COBA_COD"));
  if (codigo.isEmpty()) return;
  QString mensaje;
  const QVariant otro =
      kv::valor_unico(fdm->Ketrova, "SELECT ARTI_COD FROM BARRAS_ARTICULO WHERE COBA_COD = ?", {codigo});
  if (!otro.isNull()) {
    mensaje = "El artículo " + texto_presentaciones(otro) + " ya tiene ese código de barras.";
  } else if (const QVariant des =
                 kv::valor_unico(fdm->Ketrova, "SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = ?", {codigo});
             !des.isNull()) {
    mensaje = "El código ya está asignado como código principal del artículo " + texto_presentaciones(des);
  } else {
    // A row typed in this window and not stored yet.
    const int actual = CBarras->posicion();
    // The current row is skipped because it already holds the code just typed and would match
    // itself.
    for (int i = 0; i < CBarras->registros(); ++i)
      if (i != actual && texto_presentaciones(CBarras->valor(i, "COBA_COD")) == codigo)
        mensaje = "El artículo " + articulo_ + " ya tiene ese código de barras.";
  }
  if (mensaje.isEmpty()) return;
  kv::mostrar(mensaje);
  // Once emptied, the row has no key, so antes_grabar discards it if the user posts it without
  // typing another code.
  CBarras->set_valor("COBA_COD", QVariant());
}

// The || keeps the order: without access the row is not even posted. When grabe_barras returns
// false the window stays open with its rows.
void Tfcodigosbarrart::SpeedButton1Click() {
  if (!acceso_grabar_presentaciones() || !publicar_presentaciones(CBarras)) return;
  if (fdmArt->grabe_barras(articulo_, CBarras, kv::satelites::aviso_en(PanelEstado))) cerrar();
}

// Cancels the open row before closing, so an unfinished bar code is not kept.
void Tfcodigosbarrart::FormClose() {
  if (CBarras->editando()) CBarras->cancelar();
  CBarras->cerrar();
}

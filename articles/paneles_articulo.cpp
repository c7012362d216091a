/*
 * Runs the grid panels laid over an article window through one cycle: open for an article code,
 * edit the rows, then apply or drop them. The base class creates the dataset and the grid; each
 * derived constructor adds the SQL, the update table with its key, and the layout. abrir() passes
 * the code as the query's one parameter and calls al_abrir() once the rows are read, where
 * look-ups and columns are set. Both ways out, grabar() and salir(), end with the panel hidden and
 * al_cerrar called.
 */
#include "articles/paneles_articulo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSizeGrip>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"
#include "ui/ventana.h"

using namespace kv::ui;

namespace {

// The look-up list is returned closed; it holds no rows until reabrir() is called on it.
kv::ClientDataSet* lista_paneles_articulo(const QString& nombre, const QString& sql, QObject* padre) {
  auto* ds = new kv::ClientDataSet(nombre, padre);
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql(sql);
  return ds;
}

// Closing first makes the query run again, so the list shows what the table holds now and not what
// it held at the last showing.
void reabrir(kv::ClientDataSet* ds) {
  ds->cerrar();
  ds->abrir();
}

}  // namespace

// --- the common panel ---------------------------------------------------------------------------------------

PanelDetalle::PanelDetalle(QWidget* padre, const QString& nombre_detalle) : QFrame(padre) {
  // Shown over the window's fields, as a sheet of its own; the window's buttons stay visible below it.
  setFrameShape(QFrame::StyledPanel);
  // A child widget paints no background of its own by default, so the window's fields would show
  // through the gaps of the layout.
  setAutoFillBackground(true);
  detalle_ = new kv::ClientDataSet(nombre_detalle, this);
  detalle_->set_conexion(&fdm->Ketrova);
  grilla_ = new kv::GrillaEdicion(detalle_, this);
  // A child hidden explicitly stays hidden when its window is shown; abrir() brings the panel up.
  hide();
}

void PanelDetalle::abrir(const QString& articulo) {
  // Set before the dataset opens, because al_abrir() and the new-row handlers read the code from
  // here.
  articulo_ = articulo;
  detalle_->cerrar();
  detalle_->set_parametros({articulo});
  detalle_->abrir();
  // The grid's columns are those of the open dataset.
  al_abrir();
  // Comes after al_abrir(), which sets columns and widths: the last column then takes the space
  // left over instead of the width given there.
  grilla_->horizontalHeader()->setStretchLastSection(true);
  if (QWidget* w = parentWidget(); w && !colocado_) {
    // In a window of 900 x 600 the height is min(300, 480) = 300 and the top is 600 - 300 - 80 =
    // 220, which leaves 80 pixels free at the bottom. At a height of 400 the panel shrinks to 280
    // and starts at 40.
    const int alto = std::min(300, w->height() - 120);
    setGeometry(8, std::max(0, w->height() - alto - 80), w->width() - 16, alto);
    colocado_ = true;
  }
  show();
  raise();
  grilla_->setFocus(Qt::OtherFocusReason);
}

// A refusal at either step returns before the dataset is closed, so the rows stay in the grid to
// be corrected. A panel whose dataset is not open has nothing to apply and counts as saved.
bool PanelDetalle::grabar() {
  if (!detalle_->activo()) {
    hide();
    // The callback is optional, and calling an empty std::function throws, hence the test.
    if (al_cerrar) al_cerrar();
    return true;
  }
  // The line being typed must be posted first, or its values would not be among the changes
  // applied next.
  if (!grilla_->grabar_linea()) return false;
  if (detalle_->aplicar_cambios() > 0) return false;
  detalle_->cerrar();
  hide();
  if (al_cerrar) al_cerrar();
  return true;
}

void PanelDetalle::salir() {
  if (detalle_->activo()) {
    // The line under edit is cancelled first, then the lines already posted but not applied are
    // dropped, both while the dataset is still open.
    detalle_->cancelar();
    detalle_->descartar_cambios();
    detalle_->cerrar();
  }
  hide();
  if (al_cerrar) al_cerrar();
}

// Unsaved work can sit in two places: the row under edit, which is not yet counted as a change,
// and the rows posted since the last apply.
bool PanelDetalle::pendiente() const {
  return detalle_->activo() && (detalle_->editando() || detalle_->cambios_pendientes() > 0);
}

// --- branches -----------------------------------------------------------------------------------------------

PanelSucursales::PanelSucursales(QWidget* padre) : PanelDetalle(padre, "CSucursalArt") {
  setObjectName("PSucursal");
  detalle_->set_sql("SELECT ARTI_COD, SUCU_ID FROM ARTICULOS_SUCURSAL WHERE ARTI_COD = ?");
  // The pair is the whole row, so both columns make up the key.
  detalle_->set_tabla_actualizacion("ARTICULOS_SUCURSAL", {"ARTI_COD", "SUCU_ID"});
  // articulo_ is read when the row is inserted, not when the handler is set, so it follows each
  // new abrir(). The user picks only the branch.
  detalle_->al_nuevo_registro = [this](kv::ClientDataSet& ds) { ds.set_valor("ARTI_COD", articulo_); };
  // The branch's name, shown and picked in the grid by the look-up of its column.
  detalle_->agregar_calculado("NOMSUCU", QMetaType::QString, "Sucursal");
  TSucursales =
      lista_paneles_articulo("TSucursales", "SELECT SUCU_ID, SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_NOMBRE", this);
  construir_capa(
      this,
      fila({columna({etiqueta("Activo en ", {.negrita = true}), control(grilla_->con_pie_y_navegador("GSucursales"))})
                .estirar(1),
            columna({boton(BGrabar, "BSucGrabar", "F2:Grabar"), boton(BSalir, "BSucSalir", "Esc:Salir"), estirar()})}));
  grilla_->setObjectName("GSucursalesGrilla");
  kv::al_pulsar(BGrabar, [this] { grabar(); });
  kv::al_pulsar(BSalir, [this] { salir(); });
}

void PanelSucursales::al_abrir() {
  reabrir(TSucursales);
  grilla_->set_columnas({{"NOMSUCU", "Sucursal"}});
  grilla_->setColumnWidth(0, 260);
  // Reads as: take SUCU_ID of the row, find it in the SUCU_ID of TSucursales and show SUCU_NOMBRE.
  // The stored column is the id; NOMSUCU is only calculated.
  grilla_->modelo()->set_busqueda("NOMSUCU", {"SUCU_ID", TSucursales, "SUCU_ID", "SUCU_NOMBRE", {}});
}

// --- default warehouses ------------------------------------------------------------------------------------

PanelBodegas::PanelBodegas(QWidget* padre) : PanelDetalle(padre, "CBodegaArt") {
  setObjectName("PBodega");
  detalle_->set_sql("SELECT SUCU_ID, ARTI_COD, BODE_COD FROM ARTICULO_BODEGA WHERE ARTI_COD = ? ORDER BY SUCU_ID");
  // BODE_COD stays out of the key: a row is found by article and branch, so choosing another
  // warehouse changes that row.
  detalle_->set_tabla_actualizacion("ARTICULO_BODEGA", {"ARTI_COD", "SUCU_ID"});
  detalle_->al_nuevo_registro = [this](kv::ClientDataSet& ds) { ds.set_valor("ARTI_COD", articulo_); };
  detalle_->agregar_calculado("NOMSUCU", QMetaType::QString, "Agencia");
  detalle_->agregar_calculado("NOMBODE", QMetaType::QString, "Bodega");
  detalle_->despues_abrir = [](kv::ClientDataSet& ds) {
    ds.campo("SUCU_ID").titulo = "Agencia";
    ds.campo("BODE_COD").titulo = "Bodega";
  };
  TSucursales = lista_paneles_articulo("TSucursalesBod",
                                       "SELECT SUCU_ID, SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_NOMBRE", this);
  TBodegas = lista_paneles_articulo("TBodegas", "SELECT BODE_COD, BODE_NOM FROM BODEGA ORDER BY BODE_NOM", this);
  construir_capa(
      this,
      fila({columna({etiqueta("Bodega predeterminada", {.negrita = true}),
                     control(grilla_->con_pie_y_navegador("GBodegas")),
                     formulario({{"Bod predet. compras:", lista(CBBodcmp, "CBBodcmp")}})})
                .estirar(1),
            columna({boton(BGrabar, "BBodGrabar", "F2:Grabar"), boton(BSalir, "BBodSalir", "Esc:Salir"), estirar()})}));
  grilla_->setObjectName("GBodegasGrilla");
  kv::al_pulsar(BGrabar, [this] { grabar(); });
  kv::al_pulsar(BSalir, [this] { salir(); });
}

// al_abrir() rereads the branches but not this list, so the window must call this before abrir(),
// or the NOMBODE look-up has no warehouses to work with.
void PanelBodegas::abrir_bodegas() { reabrir(TBodegas); }

void PanelBodegas::al_abrir() {
  reabrir(TSucursales);
  grilla_->set_columnas({{"NOMSUCU", "Agencia"}, {"NOMBODE", "Bodega"}});
  grilla_->setColumnWidth(0, 220);
  grilla_->setColumnWidth(1, 260);
  grilla_->modelo()->set_busqueda("NOMSUCU", {"SUCU_ID", TSucursales, "SUCU_ID", "SUCU_NOMBRE", {}});
  grilla_->modelo()->set_busqueda("NOMBODE", {"BODE_COD", TBodegas, "BODE_COD", "BODE_NOM", {}});
}

// --- specifications ----------------------------------------------------------------------------------------

PanelEspecificaciones::PanelEspecificaciones(QWidget* padre) : PanelDetalle(padre, "CEspec") {
  setObjectName("PEspec");
  detalle_->set_sql(
      "SELECT ARES_ID, ARTI_COD, ARES_ITEM, ARES_NOMBRE, ARES_TIPO, ARES_OPCIONES FROM ARTICULO_ESPEC "
      "WHERE ARTI_COD = ? ORDER BY ARES_ITEM");
  detalle_->set_tabla_actualizacion("ARTICULO_ESPEC", {"ARES_ID"});
  detalle_->agregar_calculado("NOMTIPO", QMetaType::QString, "Tipo");
  detalle_->despues_abrir = [](kv::ClientDataSet& ds) {
    ds.campo("ARES_ITEM").titulo = "#";
    ds.campo("ARES_NOMBRE").titulo = "Nombre";
    ds.campo("ARES_TIPO").titulo = "Tipo";
    ds.campo("ARES_OPCIONES").titulo = "Opciones (separar por comas)";
  };
  detalle_->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("ARES_ID", kv::valor_unico(fdm->Ketrova, "EXECUTE PROCEDURE CAMBIE_ID_ESPEC"));
    ds.set_valor("ARTI_COD", articulo_);
    // Counts on from the number al_abrir() read: with 4 as the highest, new rows get 5, then 6. A
    // new row that is cancelled leaves a gap, as the counter is not set back.
    ds.set_valor("ARES_ITEM", ++ultimo_item_);
    // A new row starts as "Texto", type 2 in TTipos.
    ds.set_valor("ARES_TIPO", 2);
  };

  Esquina = new QSizeGrip(this);
  // A list held in memory, without connection or SQL: the fields are defined first, crear() makes
  // it usable, and then the rows are added.
  TTipos = new kv::ClientDataSet("TTipos", this);
  for (auto [nombre, tipo] :
       {std::pair<const char*, int>{"ARES_TIPO", QMetaType::Int}, {"NOMBRE", QMetaType::QString}}) {
    kv::Campo c;
    c.nombre = nombre;
    c.tipo = tipo;
    TTipos->definir_campo(c);
  }
  TTipos->crear();
  for (auto [tipo, nombre] : {std::pair<int, const char*>{1, "Número"}, {2, "Texto"}, {3, "Lista"}}) {
    TTipos->agregar();
    TTipos->set_valor("ARES_TIPO", tipo);
    TTipos->set_valor("NOMBRE", nombre);
    TTipos->grabar();
  }

  construir_capa(this,
                 columna({etiqueta(LTitulo, "LTitulo", "Especificaciones", {.negrita = true}),
                          control(grilla_->con_pie_y_navegador("GEspec")),
                          fila({casilla(ckGenordped, "ckGenordped", "Generar orden producción en pedido"), estirar(),
                                boton(BContinuar, "BEspContinuar", "Continuar"), control(Esquina, "Esquina")})}));
  // A sub-window: the corner's grip resizes the panel itself, not the window.
  setWindowFlags(Qt::SubWindow);
  LTitulo->setCursor(Qt::SizeAllCursor);
  // The label gets the mouse events of its own area, so the panel has to watch them through
  // eventFilter() to be dragged by its title.
  LTitulo->installEventFilter(this);
  grilla_->setObjectName("GEspecGrilla");
  // The options belong to a list only.
  grilla_->modelo()->celda_editable = [this](int fila, const QString& campo) {
    // The type is read from the row at each question, so changing a row from 2 to 3 opens its
    // options cell.
    return campo != "ARES_OPCIONES" || detalle_->valor(fila, "ARES_TIPO").toInt() == 3;
  };
  kv::al_pulsar(BContinuar, [this] { grabar(); });
}

// The highest number is used and not the count of rows: items 1, 2 and 4 continue with 5. For an
// article without rows MAX gives null, toInt() makes it 0, and the first item is 1.
void PanelEspecificaciones::al_abrir() {
  ultimo_item_ =
      kv::valor_unico(fdm->Ketrova, "SELECT MAX(ARES_ITEM) FROM ARTICULO_ESPEC WHERE ARTI_COD = ?", {articulo_})
          .toInt();
  grilla_->set_columnas({{"ARES_ITEM", "#"},
                         {"ARES_NOMBRE", "Nombre"},
                         {"NOMTIPO", "Tipo"},
                         {"ARES_OPCIONES", "Opciones (separar por comas)"}});
  grilla_->setColumnWidth(0, 50);
  grilla_->setColumnWidth(1, 260);
  grilla_->setColumnWidth(2, 110);
  grilla_->modelo()->set_busqueda("NOMTIPO", {"ARES_TIPO", TTipos, "ARES_TIPO", "NOMBRE", {}});
}

// A press and a drag on the title are consumed by returning true; other events go on to the base
// class.
bool PanelEspecificaciones::eventFilter(QObject* o, QEvent* e) {
  const bool de_raton = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
                        e->type() == QEvent::MouseButtonRelease;
  if (o == LTitulo && parentWidget() && de_raton) {
    // Only a mouse event is one: the title label gets paint, resize and show events too.
    auto* m = static_cast<QMouseEvent*>(e);
    if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
      // Keeps the distance from the panel's corner to the pointer. With the panel at (100, 50) and
      // the pointer at (130, 60) of the parent it is (30, 10); a move to (200, 90) then puts the
      // corner at (170, 80).
      arrastre_ = mapToParent(LTitulo->mapTo(this, m->position().toPoint())) - pos();
      return true;
    }
    // In a move event button() is always NoButton, so the held button is read from buttons(). A
    // null arrastre_ means that no press on the title started this move.
    if (e->type() == QEvent::MouseMove && (m->buttons() & Qt::LeftButton) && !arrastre_.isNull()) {
      // Kept inside the window.
      const QPoint p = mapToParent(LTitulo->mapTo(this, m->position().toPoint())) - arrastre_;
      // A panel larger than its parent gives a negative size here; the max with 0 keeps the
      // clamp's limits in order, which std::clamp requires, and holds the panel at 0.
      const QSize libre = parentWidget()->size() - size();
      move(std::clamp(p.x(), 0, std::max(0, libre.width())), std::clamp(p.y(), 0, std::max(0, libre.height())));
      return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) arrastre_ = {};
  }
  return PanelDetalle::eventFilter(o, e);
}

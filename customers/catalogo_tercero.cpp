#include "customers/catalogo_tercero.h"

#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>

#include "data/ficha_tercero.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"

using namespace kv::ui;

CatalogoTercero::CatalogoTercero(QWidget* parent, Definicion d) : kv::Ventana(parent), d_(std::move(d)) {
  setObjectName(d_.objeto);
  setWindowTitle(d_.titulo);
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(d_.ancho, d_.alto, d_.margen_alto, d_.margen_ancho);
  resize(std::max(d_.ancho, 380), std::max(d_.alto, 300));
  TTabla = new kv::ClientDataSet("TTabla", this);
  TTabla->set_conexion(&fdm->Ketrova);
  TTabla->set_origen("Q" + d_.tabla.left(1) + d_.tabla.mid(1).toLower());
  TTabla->set_sql(d_.sql);
  TTabla->set_tabla_actualizacion(d_.tabla, {d_.clave});
  DBGrid1 = new kv::GrillaEdicion(TTabla, this);
  for (const QString& c : d_.si_no) DBGrid1->modelo()->si_no.insert(c);
  construir(
      this,
      columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
               panel(Panel1, "Panel1",
                     fila({boton(SBGrabar, "SBGrabar", d_.grabar), estirar(), boton(SBSalir, "SBSalir", d_.salir)}))},
              4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  kv::catalogos::menu_grilla(DBGrid1, d_.titulo, d_.archivo);
  if (d_.celda_resaltada)
    // The selected cell: blue and yellow while the grid has the focus, grey and white otherwise.
    DBGrid1->setStyleSheet(
        "QTableView::item:selected { background: gray; color: white; }"
        "QTableView::item:selected:focus { background: blue; color: yellow; }");
  // A row posted without its code is dropped, without a message.
  const QString clave = d_.clave;
  TTabla->antes_grabar = [clave](kv::ClientDataSet& ds) {
    if (kv::texto_valor(ds.valor(clave)).trimmed().isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
  };
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void CatalogoTercero::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  TTabla->abrir();
  DBGrid1->set_columnas(d_.columnas);
  // The columns take the width of what the first rows hold, and the window grows to show them all (up to a
  // thousand pixels) instead of cutting the names.
  DBGrid1->horizontalHeader()->setResizeContentsPrecision(20);
  DBGrid1->resizeColumnsToContents();
  int ancho = DBGrid1->verticalHeader()->sizeHint().width() + 2 * DBGrid1->frameWidth() +
              DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
  for (int c = 0; c < DBGrid1->horizontalHeader()->count(); ++c)
    if (!DBGrid1->isColumnHidden(c)) ancho += DBGrid1->columnWidth(c);
  DBGrid1->setMinimumWidth(std::min(ancho, 1000));
  DBGrid1->setFocus();
}

bool CatalogoTercero::SBGrabarClick() {
  DBGrid1->terminar_edicion();
  if (!fdm->valide_acceso(kv::modulo_terceros(), 10)) {
    kv::mostrar("Acceso no permitido. NO se grabarán los cambios.");
    return false;
  }
  if (TTabla->editando()) {
    try {
      TTabla->grabar();
    } catch (const kv::Abortar&) {
      // a row without its code was dropped
    }
  }
  if (!kv::aplique_juntos({TTabla})) return false;
  cerrar();
  return true;
}

void CatalogoTercero::FormClose() {
  if (TTabla->editando()) TTabla->cancelar();
  TTabla->cerrar();
}

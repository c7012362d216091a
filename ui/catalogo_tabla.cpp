/*
 * Edits one table in a grid, with its SQL, key and button captions taken from a Tabla. The
 * constructor wires dataset, grid, buttons and keys; abrir_tabla must follow to read the rows.
 * Saving closes the window only when the cell edit ends and the changes apply.
 */
#include "ui/catalogo_tabla.h"

#include <QFrame>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/modulos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

namespace kv {

using namespace ui;

VentanaCatalogo::VentanaCatalogo(QWidget* parent, ModificadoresTeclas regla, const Tabla& t) : Ventana(parent, regla) {
  setWindowFlag(Qt::Window);
  TTabla = new ClientDataSet("TTabla", this);
  // The first letter keeps its case and the rest is lowered: "MARCAS" gives "QMarcas".
  TTabla->set_conexion(&fdm->Ketrova);
  // The error messages name the table as users know it ("Marcas", "Ciudades").
  TTabla->set_origen("Q" + t.tabla.left(1) + t.tabla.mid(1).toLower());
  TTabla->set_sql(t.sql);
  TTabla->set_tabla_actualizacion(t.tabla, {t.clave});
  DBGrid1 = new GrillaEdicion(TTabla, this);
  construir(
      this,
      columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
               panel(Panel1, "Panel1",
                     fila({boton(SBGrabar, "SBGrabar", t.grabar), estirar(), boton(SBSalir, "SBSalir", t.salir)}))},
              4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  if (t.descartar_sin_clave) {
    const QString clave = t.clave;
    // The key's name is captured by copy because this handler outlives the constructor's reference
    // to t. Abortar stops the store once the keyless row is cancelled.
    TTabla->antes_grabar = [clave](ClientDataSet& ds) {
      if (texto_valor(ds.valor(clave)).trimmed().isEmpty()) {
        ds.cancelar();
        throw Abortar();
      }
    };
  }
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  al_pulsar(SBSalir, [this] { cerrar(); });
}

void VentanaCatalogo::abrir_tabla() {
  fdm->ConfigurarProviders(this);
  instalar_duracion_busquedas();
  pintar_panel(Panel1);
  TTabla->abrir();
}

bool VentanaCatalogo::grabar_fila() {
  // With no row being edited there is nothing to store, which counts as success.
  if (!TTabla->editando()) return true;
  try {
    TTabla->grabar();
  } catch (const Abortar&) {
    // a row without its code was dropped, or the row was refused and told
    return !TTabla->editando();
  }
  return true;
}

bool VentanaCatalogo::SBGrabarClick() {
  // The open cell is finished first, so that aplicar works with what was just typed.
  if (!DBGrid1->terminar_edicion()) return false;
  if (!aplicar()) return false;
  cerrar();
  return true;
}

void VentanaCatalogo::FormClose() {
  // A row still being edited is dropped, not stored, before the dataset closes.
  if (TTabla->editando()) TTabla->cancelar();
  TTabla->cerrar();
}

}  // namespace kv

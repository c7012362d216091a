#include "payables/catalogo_proveedor.h"

#include <QFrame>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"

using namespace kv::ui;

CatalogoProveedor::CatalogoProveedor(QWidget* parent, kv::ModificadoresTeclas regla, const QString& tabla,
                                     const QString& sql, const QString& clave,
                                     std::function<bool(kv::ClientDataSet&)> grabar)
    : kv::Ventana(parent, regla), grabar_(std::move(grabar)) {
  setWindowFlag(Qt::Window);
  TTabla = new kv::ClientDataSet("TTabla", this);
  TTabla->set_conexion(&fdm->Ketrova);
  TTabla->set_sql(sql);
  TTabla->set_tabla_actualizacion(tabla, {clave});
  DBGrid1 = new kv::GrillaEdicion(TTabla, this);
  construir(this, columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void CatalogoProveedor::abrir_tabla() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  TTabla->abrir();
  kv::catalogos::menu_grilla(DBGrid1, windowTitle(), objectName().mid(1));
}

bool CatalogoProveedor::SBGrabarClick() {
  DBGrid1->terminar_edicion();
  if (!DBGrid1->grabar_linea()) return false;
  if (!grabar_(*TTabla)) return false;
  cerrar();
  return true;
}

void CatalogoProveedor::FormClose() {
  if (TTabla->editando()) TTabla->cancelar();
  TTabla->cerrar();
}

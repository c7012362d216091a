#include "payables/bancos.h"

#include <QFrame>
#include <QHeaderView>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/proveedores.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"

using namespace kv::ui;

Tfbancos::Tfbancos(QWidget* parent) : kv::Ventana(parent, kv::ModificadoresTeclas::SinAltSolo) {
  setObjectName("fbancos");
  setWindowTitle("Bancos");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(421, 264, 120, 120);
  resize(421, 264);
  TBancos = new kv::ClientDataSet("TBancos", this);
  TBancos->set_conexion(&fdm->Ketrova);
  TBancos->set_sql("SELECT * FROM BANCOS ORDER BY BANC_COD");
  TBancos->set_tabla_actualizacion("BANCOS", {"BANC_COD"});
  DBGrid1 = new kv::GrillaEdicion(TBancos, this);
  construir(this, columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  kv::catalogos::menu_grilla(DBGrid1, windowTitle(), "Bancos");
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfbancos::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  TBancos->abrir();
  DBGrid1->set_columnas({{"BANC_COD", "Código"}, {"BANC_NOMBRE", "Nombre"}, {"BANC_NIT", "NIT"}});
  DBGrid1->setFocus();
}

bool Tfbancos::SBGrabarClick() {
  DBGrid1->terminar_edicion();
  if (!DBGrid1->grabar_linea()) return false;
  if (!kv::proveedores::grabe_bancos(*TBancos)) return false;
  cerrar();
  return true;
}

void Tfbancos::FormClose() {
  if (TBancos->editando()) TBancos->cancelar();
  TBancos->cerrar();
}

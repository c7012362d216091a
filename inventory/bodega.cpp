#include "inventory/bodega.h"

#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>

#include "data/bodegas.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"

using namespace kv::ui;

namespace {

// The grid's columns: field and title.
const QList<std::pair<QString, QString>>& columnas_bodega() {
  static const QList<std::pair<QString, QString>> c = {
      {"BODE_COD", "Código"},       {"BODE_NOM", "Nombre"},        {"BODE_PROY", "Centro C."},
      {"BODE_CENTRO", "Subcentro"}, {"SUCU_ID", "Agencia"},        {"BODE_USUARIO", "Usuario aviso"},
      {"BODE_ACTIVA", "Activa"},    {"BODE_LOTES", "Lotes"},       {"BODE_FACTURA", "Fact."},
      {"BODE_AUTO", "Auto"},        {"BODE_PREDET", "Pred."},      {"BODE_TERCERO", "Terc."},
      {"BODE_CODEAN", "Cod.EAN"},   {"BODE_CIUDANE", "Municipio"},
  };
  return c;
}

}  // namespace

// The warehouse catalogue: one grid row per warehouse (code, name, cost centre and sub-centre from pick lists, branch,
// notice user among the log-in company's users, six yes/no flags, EAN location and municipality) and, per warehouse,
// its valid article groups and subgroups in the panel "Grupos validos" ("F5:Grupos", Tab and Space: F5 is no key). "F2:
// Grabar" stores every change at once (kv::grabe_bodegas) and closes; Esc and every other way of closing drop what is
// pending. Sorting by a column title orders this window's rows only. Opened from the window registry, for
// administrators.
TFBodega::TFBodega(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("FBodega");
  setWindowTitle("Bodegas");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(534, 436, 130, 140);
  resize(534, 436);

  auto nuevo_ds = [this](const char* nombre, kv::Attachment& att, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&att);
    ds->set_sql(sql);
    return ds;
  };
  CBodega = nuevo_ds("CBodega", fdm->Ketrova, "SELECT * FROM BODEGA ORDER BY BODE_NOM");
  CBodega->set_tabla_actualizacion("BODEGA", {"BODE_COD"});
  CBodgrupo =
      nuevo_ds("CBodgrupo", fdm->Ketrova,
               "SELECT BODE_COD, BODG_ITEM, BODG_GRUPO, BODG_SUBG FROM BODEGA_GRUPOS ORDER BY BODE_COD, BODG_ITEM");
  CBodgrupo->set_tabla_actualizacion("BODEGA_GRUPOS", {"BODE_COD", "BODG_ITEM"});
  CProyectos = nuevo_ds("CProyectos", fdm->Ketrova, "SELECT PROY_COD, PROY_NOM FROM PROYECTOS ORDER BY PROY_COD");
  CCentros = nuevo_ds("CCentros", fdm->Ketrova,
                      "SELECT PROY_COD, CENT_COD, CENT_NOM FROM CENTROS ORDER BY PROY_COD, CENT_COD");
  CSubemp = nuevo_ds("CSubemp", fdm->Ketrova,
                     "SELECT SUCU_ID, SUCU_NOMBRE, SUCU_DIRECCION, SUCU_TELEFONOS FROM SUCURSALES ORDER BY SUCU_ID");
  CUsuarios = nuevo_ds("CUsuarios", fdm->ConGeneral,
                       "SELECT U.USUA_COD, U.USUA_NOMBRE FROM USUARIO U JOIN COMPANIA_USUARIO C ON C.USUA_COD = "
                       "U.USUA_COD WHERE C.COMP_COD = ? ORDER BY U.USUA_NOMBRE");
  CGrupo = nuevo_ds("CGrupo", fdm->Ketrova, "SELECT GRUP_COD, GRUP_NOM FROM GRUPO ORDER BY GRUP_COD");
  CSubgrupo = nuevo_ds("CSubgrupo", fdm->Ketrova,
                       "SELECT GRUP_COD, SUBG_COD, SUBG_NOM FROM SUBGRUPO ORDER BY GRUP_COD, SUBG_COD");

  DBGridEh1 = new kv::GrillaEdicion(CBodega, this);
  DBGridEh2 = new kv::GrillaEdicion(CBodgrupo, this);
  construir(
      this,
      columna({control(DBGridEh1->con_pie_y_navegador("PanelBodegas")).estirar(2),
               panel(PanelGrupos, "PanelGrupos",
                     columna({fila({etiqueta("Grupos validos", {.negrita = true}), estirar(),
                                    nuevo<QToolButton>(Cerrar, "CerrarGrupos",
                                                       [](QToolButton* b) {
                                                         b->setText("×");
                                                         b->setToolTip("Cerrar");
                                                         b->setAutoRaise(true);
                                                       })}),
                              control(DBGridEh2->con_pie_y_navegador("PanelGruposGrilla")).estirar(1),
                              fila({estirar(), boton(PngSpeedButton7, "PngSpeedButton7", "F2:Aceptar")})}))
                   .estirar(1),
               panel(Panel1, "Panel1",
                     fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), boton(SpeedButton3, "SpeedButton3", "F5:Grupos"),
                           estirar(), boton(SBCancelar, "SBCancelar", "Esc:Salir")}))},
              4));
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh2->setObjectName("DBGridEh2");
  PanelGrupos->hide();
  // "F2:Aceptar" of the panel is reached by Tab and pressed by Space: the F2 key stores everything.
  kv::catalogos::menu_grilla(DBGridEh1, "Bodegas", "CompProducto");

  CBodega->al_nuevo_registro = [](kv::ClientDataSet& ds) {
    for (const char* c : {"BODE_ACTIVA", "BODE_LOTES", "BODE_FACTURA"}) ds.set_valor(c, "S");
    for (const char* c : {"BODE_AUTO", "BODE_PREDET"}) ds.set_valor(c, "N");
  };
  // A row without code is dropped (new) or put back (changed), silently.
  CBodega->antes_grabar = [this](kv::ClientDataSet& ds) {
    const QString ahora = kv::texto_valor(ds.valor("BODE_COD")).trimmed();
    if (ahora.isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
    // A new code takes the warehouse's group rows along.
    const int fila = ds.fila_actual();
    if (fila < 0 || ds.estado() != kv::EstadoDataSet::Editando) return;
    const QString antes = kv::texto_valor(ds.original_fila(fila, ds.indice_campo("BODE_COD"))).trimmed();
    if (antes == ahora) return;
    for (int f = 0; f < CBodgrupo->filas_guardadas(); ++f)
      if (kv::texto_valor(CBodgrupo->valor_fila(f, CBodgrupo->indice_campo("BODE_COD"))).trimmed() == antes)
        CBodgrupo->set_valor_fila(f, "BODE_COD", ahora);
  };
  CBodega->despues_desplazar = [this](kv::ClientDataSet&) {
    if (!bodega_proyecto().isEmpty()) subcentros();
    filtrar_grupos();
  };
  DBGridEh1->modelo()->al_cambiar = [this](const QString& campo) {
    if (campo == "BODE_PROY") subcentros();
  };
  // A new group row: its warehouse, and the next number among that warehouse's rows (the store takes the next free
  // one when it writes it).
  CBodgrupo->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    const QString bodega = bodega_actual();
    int mayor = 0;
    for (int f = 0; f < CBodgrupo->filas_guardadas(); ++f)
      if (kv::texto_valor(CBodgrupo->valor_fila(f, CBodgrupo->indice_campo("BODE_COD"))).trimmed() == bodega)
        mayor = std::max(mayor, CBodgrupo->valor_fila(f, CBodgrupo->indice_campo("BODG_ITEM")).toInt());
    ultimo_item = mayor + 1;
    ds.set_valor("BODE_COD", bodega);
    ds.set_valor("BODG_ITEM", ultimo_item);
  };
  connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
    if (columna < 0 || columna >= columnas_bodega().size()) return;
    // A second click on the same title turns the order round.
    const QString campo = columnas_bodega()[columna].first;
    const bool descendente = orden_ == campo && !descendente_;
    kv::proteger([&] { ordenar(campo, descendente); });
  });

  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { SBCancelarClick(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCancelar, [this] { SBCancelarClick(); });
  kv::al_pulsar(SpeedButton3, [this] { SpeedButton3Click(); });
  kv::al_pulsar(PngSpeedButton7, [this] { PngSpeedButton7Click(); });
  // The panel's close box hides it as "F2:Aceptar" does.
  kv::al_pulsar(Cerrar, [this] { PngSpeedButton7Click(); });
}

bool TFBodega::FormCreate() {
  fdm->ConfigurarProviders(this);
  // No right of its own is named for the catalogue: administrators keep it.
  if (!fdm->principal().es_administrador) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    return false;
  }
  ultimo_item = 0;
  CGrupo->abrir();
  CSubgrupo->abrir();
  CSubemp->abrir();
  CUsuarios->set_parametros({fdm->principal().codigo_compania});
  CUsuarios->abrir();
  CProyectos->abrir();
  CCentros->abrir();
  for (int i = 0; i < CProyectos->registros(); ++i)
    lista_proyectos << kv::texto_valor(CProyectos->valor(i, "PROY_COD")).trimmed();
  CBodgrupo->abrir();
  CBodega->abrir();
  DBGridEh1->set_columnas(columnas_bodega());
  DBGridEh1->setColumnWidth(0, 50);
  DBGridEh1->setColumnWidth(1, 170);
  auto* m = DBGridEh1->modelo();
  m->casillas = {"BODE_ACTIVA", "BODE_LOTES", "BODE_FACTURA", "BODE_AUTO", "BODE_PREDET", "BODE_TERCERO"};
  m->set_busqueda("BODE_PROY", {"BODE_PROY", CProyectos, "PROY_COD", "PROY_COD", lista_proyectos});
  m->set_busqueda("SUCU_ID", {"SUCU_ID", CSubemp, "SUCU_ID", "SUCU_ID", {}});
  m->set_busqueda("BODE_USUARIO", {"BODE_USUARIO", CUsuarios, "USUA_COD", "USUA_NOMBRE", {}});
  DBGridEh2->set_columnas({{"BODG_GRUPO", "Grupo"}, {"BODG_SUBG", "Subgrupo"}});
  DBGridEh2->setColumnWidth(0, 170);
  DBGridEh2->horizontalHeader()->setStretchLastSection(true);
  DBGridEh2->modelo()->set_busqueda("BODG_GRUPO", {"BODG_GRUPO", CGrupo, "GRUP_COD", "GRUP_NOM", {}});
  // A subgroup is its group's: its name by the pair, the row's group's subgroups offered.
  DBGridEh2->modelo()->set_busqueda("BODG_SUBG",
                                    {"BODG_SUBG", CSubgrupo, "SUBG_COD", "SUBG_NOM", {}, "BODG_GRUPO", "GRUP_COD"});
  if (!bodega_proyecto().isEmpty()) subcentros();
  filtrar_grupos();
  kv::pintar_panel(Panel1);
  DBGridEh1->setFocus();
  return true;
}

QString TFBodega::bodega_actual() const {
  return CBodega->activo() && !CBodega->vacio() ? kv::texto_valor(CBodega->valor("BODE_COD")).trimmed() : QString();
}

QString TFBodega::bodega_proyecto() const {
  return CBodega->activo() && !CBodega->vacio() ? kv::texto_valor(CBodega->valor("BODE_PROY")).trimmed() : QString();
}

// The sub-centres of the row's project become the pick list of "Subcentro"; an unknown project offers none.
void TFBodega::subcentros() {
  const QString proyecto = bodega_proyecto();
  lista_subcentros.clear();
  for (int i = 0; i < CCentros->registros(); ++i)
    if (kv::texto_valor(CCentros->valor(i, "PROY_COD")).trimmed() == proyecto)
      lista_subcentros << kv::texto_valor(CCentros->valor(i, "CENT_COD")).trimmed();
  // An empty list of options would offer every centre: a project without sub-centres offers a blank only.
  DBGridEh1->modelo()->set_busqueda("BODE_CENTRO",
                                    {"BODE_CENTRO", CCentros, "CENT_COD", "CENT_COD",
                                     lista_subcentros.isEmpty() ? QStringList{QString()} : lista_subcentros});
}

void TFBodega::filtrar_grupos() {
  if (!CBodgrupo->activo()) return;
  CBodgrupo->set_filtro_igual("BODE_COD", bodega_actual());
}

void TFBodega::ordenar(const QString& campo, bool descendente) {
  const auto& c = columnas_bodega();
  if (std::none_of(c.begin(), c.end(), [&](const auto& p) { return p.first == campo; })) return;
  if (CBodega->editando()) CBodega->grabar();
  orden_ = campo;
  descendente_ = descendente;
  CBodega->set_orden({descendente ? campo + " DESC" : campo});
}

void TFBodega::SpeedButton3Click() {
  ultimo_item =
      kv::valor_unico(fdm->Ketrova, "SELECT COALESCE(MAX(BODG_ITEM), 0) FROM BODEGA_GRUPOS WHERE BODE_COD = ?",
                      {bodega_actual()})
          .toInt();
  filtrar_grupos();
  PanelGrupos->show();
}

void TFBodega::PngSpeedButton7Click() {
  if (CBodgrupo->editando()) CBodgrupo->grabar();
  PanelGrupos->hide();
}

void TFBodega::SBGrabarClick() {
  kv::grabe_bodegas(fdm->Ketrova, *CBodega, *CBodgrupo);
  cerrar();
}

void TFBodega::SBCancelarClick() { cerrar(); }

void TFBodega::FormClose() {
  // Whatever "F2: Grabar" did not store is dropped.
  for (auto* ds : {CBodega, CBodgrupo}) {
    if (ds->editando()) ds->cancelar();
    ds->descartar_cambios();
  }
  for (auto* ds : {CBodega, CBodgrupo, CProyectos, CCentros, CSubemp, CUsuarios, CGrupo, CSubgrupo}) ds->cerrar();
}

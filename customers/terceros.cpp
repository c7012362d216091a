#include "customers/terceros.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

const char* const kBase =
    "select TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, TERC_CLIE, TERC_PROV, TERC_EMPL, TERC_ESTADO "
    "from terceros";

}  // namespace

// The search of third parties: every active third party, found by NIT, name or contact while the user types, and handed
// back to the window that asked for one (the posting review, the voucher windows). As a picker it is a modal window;
// "Selecciona" leaves the NIT in Tfdmter.nit_elegido.
Tfterceros::Tfterceros(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fterceros");
  setWindowTitle("Busqueda de Terceros");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);
  resize(900, 520);

  CTerceros = new kv::ClientDataSet("CTerceros", this);
  CTerceros->set_conexion(&fdm->Ketrova);
  CTerceros->set_origen("QTerceros");
  DBGrid1 = new kv::Grilla(CTerceros, "Registro de Terceros", "Terceros", this);
  DBNavigator1 = new kv::Navegador(CTerceros, this);
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();

  construir(
      this,
      columna(
          {
              panel(Panel1, "Panel1",
                    rejilla({
                        {etiqueta("Texto a buscar:"), campo(Buscar, "Buscar", {.largo = 60}).estirar(1),
                         boton(SBBuscar, "SBBuscar", "Buscar")},
                        {grupo(RGBuscar, "RGBuscar", "Buscar en:",
                               fila({opcion(RaNit, "RaNit", "&NIT"),
                                     opcion(RaNombre, "RaNombre", "No&mbre", {.marcada = true}),
                                     opcion(RaContacto, "RaContacto", "Con&tacto")})),
                         // Alt+N belongs to "&NIT": this box takes Alt+P.
                         fila({casilla(CkDesorden, "CkDesorden", "Buscar en cualquier &posición", {.marcada = true}),
                               casilla(ckfiltro, "ckfiltro", "Habilitar filtros")}),
                         nada()},
                    })),
              control(DBNavigator1, "DBNavigator1"),
              control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
              etiqueta(LAyuda, "LAyuda",
                       "Para ubicar un tercero seleccione la columna por la que desea buscar y digite parte del "
                       "dato a ubicar."),
              panel(Panel2, "Panel2",
                    fila({boton(SBNuevo, "SBNuevo", "F5:Nuevo"), boton(SBModificar, "SBModificar", "F4:Modificar"),
                          boton(SBBorrar, "SBBorrar", "F3:Eliminar"), boton(SBActualizar, "SBActualizar", "Actualizar"),
                          estirar(), boton(SBSelec, "SBSelec", "Selecciona"), boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setToolTip("Haga Click sobre el nombre la columna para ordenar la consulta.");
  DBGrid1->setSortingEnabled(true);
  DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  DBGrid1->titulos = {{"TERC_NIT", "NIT"},    {"TERC_NOM", "Nombre"},    {"TERC_CONTACTO", "Contacto"},
                      {"TERC_CIU", "Ciudad"}, {"TERC_TEL", "Teléfonos"}, {"TERC_CLIE", "Cli"},
                      {"TERC_PROV", "Prv"},   {"TERC_EMPL", "Emp"},      {"TERC_ESTADO", "Activo"}};
  DBGrid1->modelo()->casillas = {"TERC_CLIE", "TERC_PROV", "TERC_EMPL", "TERC_ESTADO"};
  DBGrid1->modelo()->color_fila = [this](int fila) {
    return modo_mantenimiento_ && CTerceros->valor(fila, "TERC_ESTADO").toString() == "N" ? QColor(255, 0, 0)
                                                                                          : QColor();
  };

  Timer1 = new kv::BusquedaAlTeclear(Buscar, 1000, [this] { sbBuscarClick(); });

  // Enter searches or selects here; it does not move on as Tab.
  teclas->enter_como_tab = nullptr;
  auto salvo_caja = [](std::function<void()> f) {
    return [f] {
      if (!fdm->modo_caja) f();
    };
  };
  teclas->agregar(Qt::Key_F3, salvo_caja([this] { SBBorrarClick(); }));
  teclas->agregar(Qt::Key_F4, salvo_caja([this] { SBModificarClick(); }));
  teclas->agregar(Qt::Key_F5, salvo_caja([this] { SBNuevoClick(); }));
  teclas->agregar(Qt::Key_Return, [this] { Enter(); });
  teclas->agregar(Qt::Key_Enter, [this] { Enter(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { Buscar->setFocus(Qt::ShortcutFocusReason); });
  kv::al_pulsar(SBBuscar, [this] { sbBuscarClick(); });
  kv::al_pulsar(SBSelec, [this] { SBSelecClick(); });
  kv::al_pulsar(SBNuevo, [this] { SBNuevoClick(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBActualizar, [this] { SBActualizarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
          [this] { kv::proteger([this] { modo_mantenimiento_ ? SBModificarClick() : SBSelecClick(); }); });
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
}

void Tfterceros::FormCreate() {
  fdm->ConfigurarProviders(this);
  modo_mantenimiento_ = fdm->modo_mantenimiento;
  modo_seleccion_ = fdm->modo_seleccion;
  fdm->modo_seleccion = false;
  // A picker's Esc or close box gives its opener no choice.
  if (modo_seleccion_) kv::fijar_resultado_modal(this, QDialog::Rejected);
  kv::pintar_panel(Panel2);
  if (fdm->modo_caja)
    for (QPushButton* b : {SBNuevo, SBModificar, SBBorrar}) b->hide();
  fdmter->nombre_tercero.clear();
  inicio_en_busqueda_ = fdm->configuracion("CARTERA", "CLIENTES",
                                           "UBICAR CURSOR INCIALMENTE EN LA CASILLA DE BUSQUEDA O EN LA GRILLA DE "
                                           "DATOS") == "BUSQUEDA";
  abrir({}, {}, "terc_nom");
  SBSelec->setVisible(!modo_mantenimiento_);
  DBGrid1->ocultos = modo_mantenimiento_ ? QSet<QString>{} : QSet<QString>{"TERC_ESTADO"};
  DBGrid1->aplicar_columnas();
  (inicio_en_busqueda_ ? static_cast<QWidget*>(Buscar) : DBGrid1)->setFocus();
}

void Tfterceros::FormActivate() {
  SBActualizarClick();
  if (inicio_en_busqueda_)
    Buscar->setFocus();
  else
    DBGrid1->setFocus();
}

QString Tfterceros::modulo_acceso() const { return fdm->modulo == "C. X PAGAR" ? QString("CAJA") : fdm->modulo; }

void Tfterceros::abrir(const QString& condicion, const QVariant& parametro, const QString& orden) {
  QStringList condiciones;
  // Outside maintenance the inactive third parties are never offered.
  if (!modo_mantenimiento_) condiciones << "terc_estado = 'S'";
  if (!condicion.isEmpty()) condiciones << condicion;
  sentencia_ = QString(kBase) + (condiciones.isEmpty() ? QString() : " where " + condiciones.join(" and ")) +
               " order by " + orden;
  CTerceros->cerrar();
  CTerceros->set_sql(sentencia_);
  CTerceros->limpiar_parametros();
  if (parametro.isValid()) CTerceros->set_parametros({parametro});
  CTerceros->abrir();
}

void Tfterceros::sbBuscarClick() {
  const QString columna = RaNit->isChecked() ? "terc_nit" : RaContacto->isChecked() ? "terc_contacto" : "terc_nom";
  const QString texto = Buscar->text().trimmed();
  if (texto.isEmpty()) {
    abrir({}, {}, columna);
    return;
  }
  QVariant parametro;
  const QString condicion = kv::condicion_busqueda(columna, texto, CkDesorden->isChecked(), true, parametro);
  abrir(condicion, parametro, columna);
}

void Tfterceros::SBSelecClick() {
  const bool hay = CTerceros->activo() && !CTerceros->vacio();
  fdmter->nombre_tercero = hay ? kv::texto_valor(CTerceros->valor("TERC_NOM")).trimmed() : QString();
  fdmter->nit_elegido = hay ? kv::texto_valor(CTerceros->valor("TERC_NIT")).trimmed() : QString();
  if (modo_seleccion_)
    cerrar_con(QDialog::Accepted);
  else
    cerrar();
}

void Tfterceros::SBNuevoClick() {
  if (!fdm->valide_acceso(modulo_acceso(), 10)) {
    kv::mostrar("Acceso no permitido. Comuníquese con el administrador del sistema.");
    return;
  }
  abrir_hija("Tfnvotercero");
}

void Tfterceros::SBModificarClick() {
  if (!CTerceros->activo() || CTerceros->vacio()) return;
  fdmter->nit_tercero = kv::texto_valor(CTerceros->valor("TERC_NIT")).trimmed();
  if (!abrir_hija("Tfmodtercero")) fdmter->nit_tercero.clear();
}

void Tfterceros::SBBorrarClick() {
  if (!fdm->valide_acceso(modulo_acceso(), 12)) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    cerrar();
    return;
  }
  const QString nit =
      CTerceros->activo() && !CTerceros->vacio() ? kv::texto_valor(CTerceros->valor("TERC_NIT")).trimmed() : QString();
  if (nit.isEmpty()) return;
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Desea borrar definitivamente el tercero con NIT " + nit + " ?"))
    return;
  kv::ejecutar(fdm->Ketrova, "DELETE FROM TERCEROS WHERE TERC_NIT = ?", {nit});
  CTerceros->refrescar();
}

void Tfterceros::SBActualizarClick() {
  if (CTerceros->activo()) CTerceros->refrescar();
}

void Tfterceros::Enter() {
  if (focusWidget() == Buscar) {
    sbBuscarClick();
  } else if (!ckfiltro->isChecked()) {
    SBSelecClick();
  }
}

void Tfterceros::FormClose() {
  Timer1->timer()->stop();
  CTerceros->cerrar();
}

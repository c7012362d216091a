#include "payables/gruprov.h"

#include <QFrame>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/proveedores.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"

using namespace kv::ui;

namespace {

QString texto_gruprov(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// The four local accounts a supplier's postings withhold and owe on: judged when typed.
const QStringList kValidadasGruprov = {"GRPR_CTAPROV", "GRPR_CTARTFTE", "GRPR_CTARTIVA", "GRPR_CTARTICA"};

}  // namespace

const QStringList& Tfgruprov::cuentas_locales() {
  static const QStringList c = {"GRPR_CTAPROV", "GRPR_CTARTFTE", "GRPR_CTARTIVA", "GRPR_CTARTICA", "GRPR_CTAANTI"};
  return c;
}

const QStringList& Tfgruprov::cuentas_niif() {
  static const QStringList c = {"GRPR_CTAPROVNIIF", "GRPR_CTARFTENIIF", "GRPR_CTARIVANIIF", "GRPR_CTARICANIIF",
                                "GRPR_CTAANTINIIF"};
  return c;
}

Tfgruprov::Tfgruprov(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fgruprov");
  setWindowTitle("Grupos acreedores");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(587, 282, 140, 135);
  resize(587, 282);
  TGruposprv = new kv::ClientDataSet("TGruposprv", this);
  TGruposprv->set_conexion(&fdm->Ketrova);
  TGruposprv->set_sql("SELECT * FROM GRUPOS_PROVEEDORES ORDER BY GRPR_COD");
  TGruposprv->set_tabla_actualizacion("GRUPOS_PROVEEDORES", {"GRPR_COD"});
  DBGrid1 = new kv::GrillaEdicion(TGruposprv, this);
  construir(this, columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  DBGrid1->navegador()->Grabar->show();
  kv::catalogos::menu_grilla(DBGrid1, windowTitle(), "Gruprov");
  DBGrid1->modelo()->al_cambiar = [this](const QString& campo) { cuenta_cambiada(campo); };
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] { DBGrid1DblClick(DBGrid1->modelo()->campo_de_columna(i.column())); });
  });
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfgruprov::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  TGruposprv->abrir();
  DBGrid1->set_columnas({{"GRPR_COD", "Código"},
                         {"GRPR_NOM", "Nombre"},
                         {"GRPR_CTAPROV", "Cta. pagar"},
                         {"GRPR_CTARTFTE", "Cta. Retefte"},
                         {"GRPR_CTARTIVA", "Cta. ReteIVA"},
                         {"GRPR_CTARTICA", "Cta. Ret. ICA"},
                         {"GRPR_CTAANTI", "Cta.Anticipos"},
                         {"GRPR_CTAPROVNIIF", "Cta.pagar Niif"},
                         {"GRPR_CTARFTENIIF", "Cta.Rtfte Niif"},
                         {"GRPR_CTARIVANIIF", "Cta.RtIVA Niif"},
                         {"GRPR_CTARICANIIF", "Cta.RteICA Niif"},
                         {"GRPR_CTAANTINIIF", "Cta. Anticipo Niif"}});
  DBGrid1->setFocus();
}

void Tfgruprov::cuenta_cambiada(const QString& campo) {
  if (juzgando_ || !kValidadasGruprov.contains(campo)) return;
  const QString cuenta = texto_gruprov(TGruposprv->valor(campo));
  if (cuenta.isEmpty()) return;
  juzgando_ = true;
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{juzgando_};
  if (!fdmcnt->valide_cuenta(cuenta)) TGruposprv->set_valor(campo, QVariant());
}

void Tfgruprov::DBGrid1DblClick(const QString& campo) {
  const bool niif = cuentas_niif().contains(campo);
  if (!niif && !cuentas_locales().contains(campo)) return;
  if (TGruposprv->vacio()) return;
  DBGrid1->terminar_edicion();
  fdmcnt->cuenta_inicial.clear();
  const bool ok = kv::ejecutar_selector(niif ? "Tfcuentasniif" : "Tfcuentas", this);
  const QString cuenta = fdmcnt->cuenta_elegida;
  fdmcnt->cuenta_elegida.clear();
  fdmcnt->eleccion_niif = false;
  if (!ok) return;
  if (!TGruposprv->editando()) TGruposprv->editar();
  TGruposprv->set_valor(campo, cuenta.isEmpty() ? QVariant() : QVariant(cuenta));
}

bool Tfgruprov::SBGrabarClick() {
  DBGrid1->terminar_edicion();
  if (!DBGrid1->grabar_linea()) return false;
  if (!kv::proveedores::grabe_grupos(*TGruposprv)) return false;
  cerrar();
  return true;
}

void Tfgruprov::FormClose() {
  if (TGruposprv->editando()) TGruposprv->cancelar();
  TGruposprv->cerrar();
}

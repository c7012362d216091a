#include "accounting/calculadep.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "accounting/referencia_comprobante.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {
const QString kUnidadesCero = "Debe indicar el número de unidades/horas producidas.";
}

VentanaDepreciacion::VentanaDepreciacion(bool corrida, QWidget* parent) : kv::Ventana(parent) {
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 135);
  Referencia = new kv::FechaReferencia({.tipo_renumera = corrida, .prefijo_renumera = false}, this);
  Referencia->setObjectName("Referencia");
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
}

void VentanaDepreciacion::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCancela, [this] { cerrar(); });
  // Enter moves on from every field but the number (and the books of a run).
  for (QWidget* w :
       {static_cast<QWidget*>(Referencia->EDia), static_cast<QWidget*>(Referencia->ETipo),
        static_cast<QWidget*>(Referencia->EPrefijo), static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit2)})
    w->installEventFilter(this);
}

bool VentanaDepreciacion::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
      focusNextChild();
      return true;
    }
  }
  return kv::Ventana::eventFilter(o, e);
}

void VentanaDepreciacion::FormActivate() { Referencia->refrescar(); }

bool VentanaDepreciacion::grabe(const QString& libros, const std::vector<std::pair<QString, int>>& unidades) {
  kv::Depreciacion d;
  d.fecha = Referencia->fecha();
  d.tipo = Referencia->tipo();
  d.prefijo = Referencia->prefijo();
  d.numero = Referencia->numero();
  d.concepto = DBEdit1->text().trimmed();
  d.referencia = DBEdit2->text().trimmed();
  d.libros = libros;
  for (const auto& [activo, n] : unidades) d.unidades.push_back({activo, n});
  try {
    id_ = fdmcnt->grabe_depreciacion(d);
  } catch (const kv::Abortar&) {
    // Told already; the window keeps what the user typed.
    return false;
  }
  cerrar();
  return true;
}

// --- retirement ----------------------------------------------------------------------------------------------

// "Cálculo depreciación" and "Baja de activo": a depreciation run or a retirement recorded as one row (date in the
// user's accounting month, voucher reference, concept, reference; a run also its books and the units produced by the
// assets depreciated by units). The database makes the detail and the voucher when the row is stored
// (Tfdmcnt::grabe_depreciacion).
Tfbajaactivo::Tfbajaactivo(QWidget* parent) : VentanaDepreciacion(false, parent) {
  setObjectName("fbajaactivo");
  setWindowTitle("Baja de activo");
  construir(this, columna({control(Referencia, "Referencia"),
                           formulario({{"Concepto:", campo(DBEdit1, "DBEdit1", {.largo = 60})},
                                       {"Referencia:", campo(DBEdit2, "DBEdit2", {.ancho = 120, .largo = 10})}}),
                           estirar(),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), estirar(),
                                       boton(SBCancela, "SBCancela", "Esc:Cancelar")}))}));
  resize(560, 177);
}

void Tfbajaactivo::SBGrabarClick() { grabe({}, {}); }

// --- run -------------------------------------------------------------------------------------------------------

Tfcalculadep::Tfcalculadep(QWidget* parent) : VentanaDepreciacion(true, parent) {
  setObjectName("fcalculadep");
  setWindowTitle("Cálculo depreciación");
  CUnidades = new kv::ClientDataSet("CUnidades", this);
  auto campo_u = [&](const char* nombre, int tipo, const char* titulo, bool lectura, int largo = 0) {
    kv::Campo c;
    c.nombre = nombre;
    c.tipo = tipo;
    c.titulo = titulo;
    c.solo_lectura = lectura;
    c.longitud = largo;
    CUnidades->definir_campo(c);
  };
  campo_u("DEPU_ITEM", QMetaType::Int, "#", true);
  campo_u("ACFJ_COD", QMetaType::QString, "Activo", true, 15);
  campo_u("DESCRIPCION", QMetaType::QString, "Descripción", true, 60);
  campo_u("ULTDEP", QMetaType::QString, "Ult.Dep.", true, 8);
  campo_u("UNIREST", QMetaType::Int, "Uni.Rest.", true);
  campo_u("DEPU_UNIDADES", QMetaType::Int, "Unidades", false);
  CUnidades->crear();
  // A unit row the user posts with no units stays in edit.
  CUnidades->antes_grabar = [](kv::ClientDataSet& ds) {
    if (ds.valor("DEPU_UNIDADES").toInt() <= 0) {
      kv::mostrar(kUnidadesCero);
      throw kv::Abortar();
    }
  };
  DBGrid1 = new kv::GrillaEdicion(CUnidades, this);
  DBGrid1->set_columnas({{"DEPU_ITEM", "#"},
                         {"ACFJ_COD", "Activo"},
                         {"DESCRIPCION", "Descripción"},
                         {"ULTDEP", "Ult.Dep."},
                         {"UNIREST", "Uni.Rest."},
                         {"DEPU_UNIDADES", "Unidades"}});
  DBNavigator1 = DBGrid1->navegador();
  // The unit rows are the assets the database listed for the run's date: none is added by hand (the asset column
  // takes no typing), so the navigator offers no insert and the grid's keys add no line.
  DBNavigator1->Insertar->hide();
  DBGrid1->installEventFilter(this);
  // Room for a few unit rows: the window grows to it when the panel shows.
  DBGrid1->setMinimumHeight(DBGrid1->horizontalHeader()->sizeHint().height() +
                            4 * DBGrid1->verticalHeader()->defaultSectionSize() + 2 * DBGrid1->frameWidth());
  construir(this, columna({control(Referencia, "Referencia"),
                           formulario({{"Concepto:", campo(DBEdit1, "DBEdit1", {.largo = 60})},
                                       {"Referencia:", campo(DBEdit2, "DBEdit2", {.ancho = 120, .largo = 10})},
                                       {"Depreciar en:", lista(DBComboBox1, "DBComboBox1", {.ancho = 160})}}),
                           panel(PUnidades, "PUnidades",
                                 columna({etiqueta("Activos a depreciar en unidades/horas producción"),
                                          control(DBGrid1->con_pie_y_navegador("PGrilla")).estirar(1),
                                          fila({estirar(), boton(BContinuar, "BContinuar", "Continuar")})}))
                               .estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), estirar(),
                                       boton(SBCancela, "SBCancela", "Esc:Cancelar")}))}));
  DBComboBox1->addItem("Solo Norma local", "C");
  DBComboBox1->addItem("Solo NIIF", "N");
  DBComboBox1->addItem("Ambas", "A");
  DBComboBox1->setCurrentIndex(-1);
  PUnidades->hide();
  kv::al_pulsar(BContinuar, [this] { ContinuarClick(); });
  resize(560, 221);
}

bool Tfcalculadep::eventFilter(QObject* o, QEvent* e) {
  if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // A cell being typed has the focus itself; its keys are its own.
    const bool en_celda = QApplication::focusWidget() != DBGrid1;
    const bool ultima = CUnidades->vacio() || CUnidades->posicion() == CUnidades->registros() - 1;
    if (!en_celda && k->modifiers() == Qt::NoModifier &&
        (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && ultima)))
      return true;
  }
  return VentanaDepreciacion::eventFilter(o, e);
}

QString Tfcalculadep::libros() const { return DBComboBox1->currentData().toString(); }

void Tfcalculadep::SBGrabarClick() {
  // While the units panel shows, F2 continues as its button does.
  if (PUnidades->isVisible()) {
    ContinuarClick();
    return;
  }
  if (libros().isEmpty()) {
    kv::mostrar("Debe indicar en qué libros depreciar.");
    DBComboBox1->setFocus();
    return;
  }
  const auto filas = kv::filas(fdm->Ketrova, "SELECT ACTIVO, FECULT, UNIREST FROM ULTIMA_DEPRECIACION_UNIDADES(?)",
                               {Referencia->fecha()});
  if (filas.empty()) {
    grabe(libros(), {});
    return;
  }
  // The prepared rows take no check: their units are typed next.
  auto regla = std::move(CUnidades->antes_grabar);
  CUnidades->antes_grabar = nullptr;
  int item = 0;
  for (const QVariantList& f : filas) {
    QString descripcion;
    fdmcnt->desc_activo(kv::texto_valor(f[0]).trimmed(), descripcion);
    CUnidades->ultimo();
    CUnidades->insertar();
    CUnidades->set_valor("DEPU_ITEM", ++item);
    CUnidades->set_valor("ACFJ_COD", kv::texto_valor(f[0]).trimmed());
    CUnidades->set_valor("DESCRIPCION", descripcion);
    CUnidades->set_valor("ULTDEP", kv::texto_valor(f[1]).trimmed());
    CUnidades->set_valor("UNIREST", f[2]);
    CUnidades->set_valor("DEPU_UNIDADES", 0);
    CUnidades->grabar();
  }
  CUnidades->antes_grabar = std::move(regla);
  CUnidades->primero();
  Panel1->hide();
  PUnidades->show();
  DBGrid1->setFocus();
}

void Tfcalculadep::ContinuarClick() {
  if (CUnidades->editando() && !DBGrid1->grabar_linea()) return;
  std::vector<std::pair<QString, int>> unidades;
  for (int i = 0; i < CUnidades->registros(); ++i) {
    const int n = CUnidades->valor(i, "DEPU_UNIDADES").toInt();
    if (n <= 0) {
      kv::mostrar(kUnidadesCero);
      CUnidades->ir_a(i);
      DBGrid1->setFocus();
      return;
    }
    unidades.emplace_back(kv::texto_valor(CUnidades->valor(i, "ACFJ_COD")).trimmed(), n);
  }
  grabe(libros(), unidades);
}

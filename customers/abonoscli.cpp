#include "customers/abonoscli.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "cash/grilla.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/modulos.h"
#include "data/ventanas.h"

Tfabonoscli::Tfabonoscli(QWidget* parent) : QWidget(parent) {
  setObjectName("fabonoscli");
  setWindowTitle("Abonos al documento");
  setWindowFlag(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(455, 240);

  CAbonos = new kv::ClientDataSet("CAbonos", this);
  CAbonos->set_conexion(&fdm->Ketrova);
  CAbonos->set_sql("select * from abonos_documento_cartera(?, ?) order by FECHA");

  DBGridEh1 = new kv::Grilla(CAbonos, "Abonos al documento", "Abonos", this);
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->titulos = {{"TIPODOC", "Tipo doc."}, {"PREFIJO", "Pref."}, {"NUMERO", "Número"},
                        {"FECHA", "Fecha"},       {"ABONO", "Abono"},   {"RETES", "Retenciones"}};
  DBGridEh1->ocultos = {"TIPOAB", "IDAB"};
  DBGridEh1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  DBGridEh1->setSortingEnabled(true);

  auto* pie = new QFrame(this);
  pie->setObjectName("Pie");
  SumAbono = new QLabel(pie);
  SumAbono->setObjectName("SumAbono");
  SumAbono->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SumRetes = new QLabel(pie);
  SumRetes->setObjectName("SumRetes");
  SumRetes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* hp = new QHBoxLayout(pie);
  hp->setContentsMargins(4, 0, 4, 0);
  hp->addWidget(new QLabel("Totales", pie));
  hp->addStretch(1);
  hp->addWidget(new QLabel("Abono:", pie));
  hp->addWidget(SumAbono);
  hp->addSpacing(12);
  hp->addWidget(new QLabel("Retenciones:", pie));
  hp->addWidget(SumRetes);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  SBConsultar = new QPushButton("F4: Consultar", Panel1);
  SBConsultar->setObjectName("SBConsultar");
  SBSalir = new QPushButton("Esc:Salir", Panel1);
  SBSalir->setObjectName("SBSalir");
  auto* hb = new QHBoxLayout(Panel1);
  hb->addWidget(SBConsultar);
  hb->addStretch(1);
  hb->addWidget(SBSalir);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  v->addWidget(DBGridEh1, 1);
  v->addWidget(pie);
  v->addWidget(Panel1);

  connect(SBConsultar, &QPushButton::clicked, this, [this] { fdm->protegido([this] { SBConsultarClick(); }); });
  connect(SBSalir, &QPushButton::clicked, this, [this] { close(); });
  connect(CAbonos, &kv::ClientDataSet::estructura_cambiada, this, [this] { sumar(); });
  sumar();
}

void Tfabonoscli::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  tipo_ = fdm->tipo_doc;
  id_ = fdm->id_doc;
  fdm->tipo_doc.clear();
  fdm->id_doc.clear();
  CAbonos->set_parametros({tipo_.toInt(), id_.toInt()});
  CAbonos->abrir();
}

void Tfabonoscli::sumar() {
  bool activo = CAbonos->activo();
  SumAbono->setText((activo ? CAbonos->suma("ABONO") : kv::Decimal()).toGrouped(2));
  SumRetes->setText((activo ? CAbonos->suma("RETES") : kv::Decimal()).toGrouped(2));
}

void Tfabonoscli::SBConsultarClick() {
  if (!CAbonos->activo() || CAbonos->vacio()) return;
  const QString id = CAbonos->texto("IDAB");
  QString* campo = nullptr;
  QString clase;
  switch (CAbonos->entero("TIPOAB")) {
    case 43:
      campo = &fdmcar->id_aplicacion;
      clase = "TfaplicacionCaR";
      break;
    case 61:
      campo = &fdmcja->id_recibo;
      clase = "Tfconsrecicaja";
      break;
    case 62:
      campo = &fdmcja->id_egreso;
      clase = "Tfconsegresos";
      break;
    case 48:
      campo = &fdmfact->id_credito;
      clase = "Tfconscausacredito";
      break;
    default:
      return;
  }
  *campo = id;
  if (QWidget* w = kv::crear_ventana(clase, this))
    kv::mostrar_hija(w);
  else
    campo->clear();  // no window took the key
}

void Tfabonoscli::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void Tfabonoscli::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (ubicada_) return;
  ubicada_ = true;
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!sub || !sub->mdiArea()) return;
  QWidget* area = sub->mdiArea()->viewport();
  int arriba = int(std::ceil(area->height() / 2.0)) - 240 - 140;
  int izquierda = int(std::ceil(area->width() / 2.0)) - 455 - 125;
  sub->setGeometry(std::max(izquierda, 0), std::max(arriba, 0), 455, 240);
}

void Tfabonoscli::closeEvent(QCloseEvent* e) {
  CAbonos->cerrar();
  e->accept();
}

#include "cash/buscfactura.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "cash/grilla.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"

namespace {

const char* const kSql = "select * FROM BUSQUEDA_FACTURAS_REC(?, ?, ?, ?, ?, ?)";

}  // namespace

Tfbuscfactura::Tfbuscfactura(QWidget* parent) : QWidget(parent) {
  setObjectName("fbuscfactura");
  setWindowTitle("Búsqueda de facturas de venta");
  setWindowFlag(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(900, 500);

  CBusccomp = new kv::ClientDataSet("CBusccomp", this);
  CBusccomp->set_conexion(&fdm->Ketrova);
  CBusccomp->set_sql(kSql);

  // --- search controls ---
  auto* arriba = new QFrame(this);
  arriba->setObjectName("Panel2");
  TxBuscar = new QLineEdit(arriba);
  TxBuscar->setObjectName("TxBuscar");
  TxBuscar->setMaxLength(100);
  RaBuscar = new QGroupBox("Buscar por ", arriba);
  RaBuscar->setObjectName("RaBuscar");
  RaNumero = new QRadioButton("&Número", RaBuscar);
  RaNumero->setObjectName("RaNumero");
  RaTercero = new QRadioButton("&Tercero", RaBuscar);
  RaTercero->setObjectName("RaTercero");
  RaTercera = new QRadioButton("Vended&or", RaBuscar);
  RaTercera->setObjectName("RaTercera");
  RaTercero->setChecked(true);
  auto* hr = new QHBoxLayout(RaBuscar);
  hr->addWidget(RaNumero);
  hr->addWidget(RaTercero);
  hr->addWidget(RaTercera);
  CkDesorden = new QCheckBox("Buscar e&n cualquier posición", arriba);
  CkDesorden->setObjectName("CkDesorden");
  CkDesorden->setChecked(true);
  ckfiltro = new QCheckBox("Habilitar filtros", arriba);
  ckfiltro->setObjectName("ckfiltro");
  FecIni = new QDateEdit(arriba);
  FecIni->setObjectName("FecIni");
  FecIni->setDisplayFormat("yyyy/MM/dd");
  FecIni->setCalendarPopup(true);
  FecFin = new QDateEdit(arriba);
  FecFin->setObjectName("FecFin");
  FecFin->setDisplayFormat("yyyy/MM/dd");
  FecFin->setCalendarPopup(true);
  SBBuscar = new QPushButton("Buscar", arriba);
  SBBuscar->setObjectName("SBBuscar");

  auto* g = new QGridLayout(arriba);
  g->addWidget(new QLabel("Texto a buscar:", arriba), 0, 0);
  g->addWidget(TxBuscar, 0, 1, 1, 3);
  g->addWidget(SBBuscar, 0, 4);
  g->addWidget(RaBuscar, 1, 0, 2, 2);
  g->addWidget(CkDesorden, 1, 2);
  g->addWidget(ckfiltro, 2, 2);
  g->addWidget(new QLabel("Desde:", arriba), 1, 3);
  g->addWidget(FecIni, 1, 4);
  g->addWidget(new QLabel("Hasta:", arriba), 2, 3);
  g->addWidget(FecFin, 2, 4);
  g->setColumnStretch(1, 1);

  // --- result grid ---
  DBGrid1 = new kv::Grilla(CBusccomp, "Registro de Tercero", "Facturas", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"PREF_PRE", "Prefijo"},          {"FACT_NUMERO", "Número"}, {"FACT_FECHA", "Fecha"},
                      {"FACT_NOMCLIENTE", "Tercero"},   {"VEND_COD", "Vend."},     {"PTVT_NOM", "Punto"},
                      {"FACT_DETCLINOM", "Referencia"}, {"CIUD_COD", "Ciudad"},    {"FACT_IVAMONTO", "IVA"},
                      {"FACT_TOTAL", "Total"},          {"FACT_CUFE", "CUFE"},     {"FACT_ESTADO", "Est."},
                      {"FACT_ANULADO", "Anul."},        {"COPIAS", "Copias"}};
  DBGrid1->ocultos = {"FACT_ID", "FACT_ESTOBS", "TERC_NIT", "FACT_DETCLINOM"};
  DBGrid1->modelo()->casillas.insert("FACT_ANULADO");
  DBGrid1->modelo()->color_fila = [this](int fila) { return color_fila(fila); };

  // --- buttons ---
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  SBConsultar = new QPushButton("F4:Consultar", Panel1);
  SBConsultar->setObjectName("SBConsultar");
  SBCruces = new QPushButton("F8:Cruces", Panel1);
  SBCruces->setObjectName("SBCruces");
  SBAbonos = new QPushButton("F7: Abonos", Panel1);
  SBAbonos->setObjectName("SBAbonos");
  SBSelecciona = new QPushButton("Seleccionar", Panel1);
  SBSelecciona->setObjectName("SBSelecciona");
  SBSelecciona->hide();
  SBSalir = new QPushButton("Esc:Salir", Panel1);
  SBSalir->setObjectName("SBSalir");
  auto* hb = new QHBoxLayout(Panel1);
  hb->addWidget(SBConsultar);
  hb->addWidget(SBCruces);
  hb->addWidget(SBAbonos);
  hb->addStretch(1);
  hb->addWidget(SBSelecciona);
  hb->addWidget(SBSalir);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  v->addWidget(arriba);
  v->addWidget(kv::grilla_con_filtros(DBGrid1, this), 1);
  v->addWidget(Panel1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");

  auto protegido = [](std::function<void()> f) { return [f] { fdm->protegido(f); }; };
  connect(SBBuscar, &QPushButton::clicked, this, protegido([this] { SBBuscarClick(); }));
  connect(SBConsultar, &QPushButton::clicked, this, protegido([this] { SBConsultarClick(); }));
  connect(SBCruces, &QPushButton::clicked, this, protegido([this] { SBCrucesClick(); }));
  connect(SBAbonos, &QPushButton::clicked, this, protegido([this] { SBAbonosClick(); }));
  connect(SBSelecciona, &QPushButton::clicked, this, protegido([this] { SBSeleccionaClick(); }));
  connect(SBSalir, &QPushButton::clicked, this, [this] { close(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, protegido([this] { SBConsultarClick(); }));
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  connect(Timer1, &QTimer::timeout, this, protegido([this] { Timer1Timer(); }));
}

bool Tfbuscfactura::FormCreate() {
  fdm->ConfigurarProviders(this);
  // The flag belongs to this opening whatever happens next, so no later window inherits it.
  modo_seleccion_ = fdm->modo_mantenimiento;
  fdm->modo_mantenimiento = false;

  if (!fdm->valide_acceso("FACTURACION", 21)) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    return false;
  }
  acceso_ = true;

  const QString mod = "FACTURACION", cat = "FACTURAS";
  resaltar_ = fdm->configuracion(mod, cat, "RESALTAR FACTURAS SIN IMPRIMIR EN BUSQUEDA DE FACTURAS") == "SI";
  orden_cliente_ = fdm->configuracion(mod, cat, "PREGUNTAR ORDEN DEL CLIENTE EN FACTURA") == "SI";
  referencia_ =
      fdm->configuracion(mod, cat, "BUSCAR FACTURAS POR DETALLE DEL CLIENTE EN LUGAR DE POR VENDEDOR") == "SI";
  if (referencia_) {
    RaTercera->setText("&Referencia");
    DBGrid1->ocultos.remove("FACT_DETCLINOM");
  } else if (orden_cliente_) {
    RaTercera->setText("&Orden cliente");
  }
  periodo_ =
      fdm->configuracion_entera(mod, cat, "NUMERO DE SEGUNDOS PARA REFRESCAR AUTOMATICAMENTE CONSULTA DE FACTURAS") *
      1000;

  kv::pintar_panel(Panel1);
  SBSelecciona->setVisible(modo_seleccion_);

  QDate hoy = fdm->hoy();
  FecFin->setDate(hoy);
  FecIni->setDate(hoy.addDays(-3));

  // The first list is always the branch's; "Buscar" then applies the place setting.
  buscar(fdm->sucursal);
  if (periodo_ > 0) {
    Timer1->setInterval(periodo_);
    Timer1->start();
  }
  return true;
}

int Tfbuscfactura::opcion_busqueda() const {
  if (RaNumero->isChecked()) return 0;
  if (RaTercero->isChecked()) return 1;
  if (RaTercera->isChecked()) return 2;
  return -1;
}

void Tfbuscfactura::set_opcion_busqueda(int opcion) {
  (opcion == 0 ? RaNumero : opcion == 1 ? RaTercero : RaTercera)->setChecked(true);
}

QString Tfbuscfactura::columna_busqueda() const {
  switch (opcion_busqueda()) {
    case 0:
      return "fact_numero";
    case 1:
      return "fact_nomcliente";
    case 2:
      return referencia_ ? "fact_detclinom" : orden_cliente_ ? "fact_ordencli" : "vend_cod";
    default:
      return "fact_nomcliente";
  }
}

void Tfbuscfactura::SBBuscarClick() {
  ckfiltro->setFocus();
  int lugar = fdm->sucursal;
  QString punto = fdm->principal().punto_venta.trimmed();
  if (fdm->configuracion("CAJA", "RECIBOS",
                         "MOSTRAR EN TORNEL FACTURAS SOLO DEL PUNTO DE VENTA O DE LA AGENCIA ASIGNADA AL USUARIO") ==
          "PUNTO" &&
      punto.toInt() > 0)
    lugar = -punto.toInt();
  buscar(lugar);
}

void Tfbuscfactura::buscar(int lugar) {
  lugar_ = lugar;
  // Every value, the column name too, travels as a parameter; the procedure picks the column from its own list.
  CBusccomp->set_parametros({lugar, FecIni->date(), FecFin->date(), TxBuscar->text(), columna_busqueda(),
                             CkDesorden->isChecked() ? "S" : "N"});
  CBusccomp->cerrar();
  CBusccomp->abrir();
}

void Tfbuscfactura::Timer1Timer() {
  if (!CBusccomp->activo()) return;
  QVariant id = CBusccomp->vacio() ? QVariant() : CBusccomp->valor("FACT_ID");
  CBusccomp->refrescar();
  if (id.isValid()) CBusccomp->localizar("FACT_ID", id);
}

QColor Tfbuscfactura::color_fila(int fila) const {
  if (resaltar_ && CBusccomp->valor(fila, "COPIAS").toInt() == 0) return QColor(255, 0, 0);
  switch (CBusccomp->valor(fila, "FACT_ESTADO").toInt()) {
    case 1:
      return QColor(0, 128, 0);
    case 2:
      return QColor(255, 0, 0);
    case 3:
      return QColor(128, 128, 0);
    default:
      return QColor(0, 0, 0);
  }
}

void Tfbuscfactura::SBSeleccionaClick() {
  fdmfact->id_factura = CBusccomp->activo() && !CBusccomp->vacio() ? CBusccomp->texto("FACT_ID") : QString();
  close();
}

void Tfbuscfactura::SBConsultarClick() {
  if (!CBusccomp->activo() || CBusccomp->vacio() || CBusccomp->entero("FACT_ID") <= 0) return;
  fdmfact->id_factura = CBusccomp->texto("FACT_ID");
  if (QWidget* w = kv::crear_ventana("Tfconsfactventa", this))
    kv::mostrar_hija(w);
  else
    fdmfact->id_factura.clear();  // nobody took it: the receipt window must not read it as a choice
}

void Tfbuscfactura::SBCrucesClick() {
  if (!CBusccomp->activo() || CBusccomp->vacio()) return;
  fdm->tipo_doc = "31";
  fdm->id_doc = CBusccomp->texto("FACT_ID");
  if (QWidget* w = kv::crear_ventana("Tfcrucesdoc", this)) {
    kv::mostrar_hija(w);
  } else {
    fdm->tipo_doc.clear();
    fdm->id_doc.clear();
  }
}

void Tfbuscfactura::SBAbonosClick() {
  if (!CBusccomp->activo() || CBusccomp->vacio()) return;
  fdm->tipo_doc = "31";
  fdm->id_doc = CBusccomp->texto("FACT_ID");
  if (QWidget* w = kv::crear_ventana("Tfabonoscli", this)) {
    kv::mostrar_hija(w);
  } else {
    fdm->tipo_doc.clear();
    fdm->id_doc.clear();
  }
}

void Tfbuscfactura::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (e->key() == Qt::Key_F12 && mods == Qt::ShiftModifier) {
    TxBuscar->setFocus();
    return;
  }
  if (mods != Qt::NoModifier) {
    QWidget::keyPressEvent(e);
    return;
  }
  switch (e->key()) {
    case Qt::Key_F8:
      fdm->protegido([this] { SBCrucesClick(); });
      return;
    case Qt::Key_F7:
      fdm->protegido([this] { SBAbonosClick(); });
      return;
    case Qt::Key_F4:
      fdm->protegido([this] { SBConsultarClick(); });
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (focusWidget() == TxBuscar) {
        fdm->protegido([this] { SBBuscarClick(); });
      } else if (!ckfiltro->isChecked()) {
        if (modo_seleccion_)
          fdm->protegido([this] { SBSeleccionaClick(); });
        else
          fdm->protegido([this] { SBConsultarClick(); });
      }
      return;
    case Qt::Key_Escape:
      close();
      return;
    default:
      QWidget::keyPressEvent(e);
  }
}

void Tfbuscfactura::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (ubicada_) return;
  ubicada_ = true;
  // Each new search window steps in from the previous ones over the main window's client area.
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!sub || !sub->mdiArea()) return;
  QMdiArea* area = sub->mdiArea();
  int hijas = int(area->subWindowList().size()) - 1;
  int alto = area->viewport()->height() - 8 * hijas - 140;
  int ancho = area->viewport()->width() - 6 * hijas - 140;
  sub->setGeometry(6 * hijas, 8 * hijas, std::max(ancho, 400), std::max(alto, 250));
}

void Tfbuscfactura::closeEvent(QCloseEvent* e) {
  Timer1->stop();
  if (acceso_) CBusccomp->cerrar();
  e->accept();
}

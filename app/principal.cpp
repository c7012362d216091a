#include "app/principal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/acceso.h"
#include "app/controles.h"
#include "data/dm.h"
#include "data/ventanas.h"
#include "platform/archivos_cfg.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"

Tfprincipal* fprincipal = nullptr;

Tfprincipal::Tfprincipal(QWidget* parent) : QMainWindow(parent) {
  setObjectName("fprincipal");
  setWindowTitle("Ketrova Caja Mostrador 2026-2");
  if (!fprincipal) fprincipal = this;
  terminar = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };

  auto* central = new QWidget(this);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  AdvPanel1 = new QFrame(central);
  AdvPanel1->setObjectName("AdvPanel1");
  AdvPanel1->setFixedHeight(97);
  ECompania = kv::campo_solo_lectura(AdvPanel1, "ECompania");
  EUsuario = kv::campo_solo_lectura(AdvPanel1, "EUsuario");
  TPref = kv::campo_solo_lectura(AdvPanel1, "TPref");
  AdvGlowButton1 = new QPushButton("Recibos", AdvPanel1);
  AdvGlowButton1->setObjectName("AdvGlowButton1");
  AdvGlowButton2 = new QPushButton("Cuadre caja", AdvPanel1);
  AdvGlowButton2->setObjectName("AdvGlowButton2");
  Image1 = new QLabel("Ketrova", AdvPanel1);
  Image1->setObjectName("Image1");
  Image1->setFixedWidth(120);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setStyleSheet("font-size: 18pt; font-weight: bold; color: #1c4f8a;");
  auto* campos = new QGridLayout;
  campos->addWidget(new QLabel("Compañia:", AdvPanel1), 0, 0);
  campos->addWidget(ECompania, 0, 1);
  campos->addWidget(new QLabel("Usuario:", AdvPanel1), 1, 0);
  campos->addWidget(EUsuario, 1, 1);
  campos->addWidget(new QLabel("Prefijo:", AdvPanel1), 2, 0);
  campos->addWidget(TPref, 2, 1);
  auto* h = new QHBoxLayout(AdvPanel1);
  h->addLayout(campos, 3);
  h->addWidget(AdvGlowButton1);
  h->addWidget(AdvGlowButton2);
  h->addStretch(1);
  h->addWidget(Image1);

  mdi = new QMdiArea(central);
  mdi->setObjectName("mdi");

  AdvPanel2 = new QFrame(central);
  AdvPanel2->setObjectName("AdvPanel2");
  AdvPanel2->setFixedHeight(32);
  BarraEstado = new QLabel(AdvPanel2);
  BarraEstado->setObjectName("BarraEstado");
  BarraEstado->setFont(QFont("Tahoma"));
  BarraEstado->setAutoFillBackground(true);
  LabRevision = new QLabel("Rev: 2026/11/18 BD: ", AdvPanel2);
  LabRevision->setObjectName("LabRevision");
  LabRevision->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* hb = new QHBoxLayout(AdvPanel2);
  hb->setContentsMargins(4, 2, 4, 2);
  hb->addWidget(BarraEstado, 1);
  hb->addWidget(LabRevision);

  v->addWidget(AdvPanel1);
  v->addWidget(mdi, 1);
  v->addWidget(AdvPanel2);
  setCentralWidget(central);

  crear_menu();
  connect(AdvGlowButton1, &QPushButton::clicked, this, [this] { fdm->protegido([this] { AdvGlowButton1Click(); }); });
  connect(AdvGlowButton2, &QPushButton::clicked, this, [this] { fdm->protegido([this] { AdvGlowButton2Click(); }); });
  connect(fdm->barra(), &kv::BarraEstado::cambio, this, &Tfprincipal::pintar_barra);
  connect(mdi, &QMdiArea::subWindowActivated, this, &Tfprincipal::actualizar_menu_ventana);
  pintar_barra();
  actualizar_menu_ventana();
  kv::set_contenedor_hijas([this](QWidget* w) { agregar_hija(w); });
  FormCreate();
}

Tfprincipal::~Tfprincipal() {
  if (fdm && &fdm->principal() == this) fdm->set_principal(nullptr);
  if (fprincipal == this) {
    fprincipal = nullptr;
    kv::set_contenedor_hijas(nullptr);
  }
}

void Tfprincipal::crear_menu() {
  QMenuBar* mb = menuBar();
  QMenu* archivo = mb->addMenu("&Archivo");
  archivo->addAction("&Configurar impresora", this, [this] {
    QPrinter impresora;
    kv::dialogos().configurar_impresora(this, &impresora);
  });
  archivo->addSeparator();
  Salir1 = archivo->addAction("&Salir", this, [this] { close(); });
  QMenu* articulos = mb->addMenu("A&rtículos");
  articulos->addAction("&Nuevo Artículo");
  articulos->addAction("&Buscar artículo");
  QMenu* clientes = mb->addMenu("&Clientes");
  clientes->addAction("&Nuevo Cliente");
  clientes->addAction("&Buscar cliente  ");
  QMenu* documentos = mb->addMenu("&Documentos");
  for (const char* t :
       {" &Remisiones    ", " &Pedidos          ", " &Devoluciones   ", " &Cotizaciones    ", "&Facturas"})
    documentos->addAction(t);
  mb->addMenu("&Vendedores")->addAction("&Vendedores");
  QMenu* informes = mb->addMenu("&Informes");
  Cierre1 = informes->addAction("&Cierre", this, [this] { fdm->protegido([this] { Cierre1Click(); }); });
  Cierre1->setShortcut(QKeySequence("Ctrl+E"));
  QMenu* ventana = mb->addMenu("&Ventana");
  acciones_ventana_ << ventana->addAction("&Organizar", mdi, &QMdiArea::tileSubWindows);
  acciones_ventana_ << ventana->addAction("C&ascada", mdi, &QMdiArea::cascadeSubWindows);
  acciones_ventana_ << ventana->addAction("&Cerrar", mdi, &QMdiArea::closeActiveSubWindow);
  acciones_ventana_ << ventana->addAction("&Minimizar todas", this, [this] {
    for (auto* w : mdi->subWindowList()) w->showMinimized();
  });
  ventana->addSeparator();
  connect(ventana, &QMenu::aboutToShow, this, [this, ventana] {
    // The open child windows are listed after the commands.
    const auto acciones = ventana->actions();
    for (int i = acciones_ventana_.size() + 1; i < acciones.size(); ++i) ventana->removeAction(acciones[i]);
    for (auto* w : mdi->subWindowList()) {
      QAction* a = ventana->addAction(w->windowTitle(), this, [this, w] { mdi->setActiveSubWindow(w); });
      a->setCheckable(true);
      a->setChecked(w == mdi->activeSubWindow());
    }
  });
  QMenu* ayuda = mb->addMenu("A&yuda");
  ayuda->addAction("&Contenido");
  ayuda->addAction("&Buscar");
  ayuda->addAction("&Acerca de");
}

void Tfprincipal::actualizar_menu_ventana() {
  bool hay = !mdi->subWindowList().isEmpty();
  for (auto* a : acciones_ventana_) a->setEnabled(hay);
}

void Tfprincipal::pintar_barra() {
  kv::BarraEstado* b = fdm->barra();
  BarraEstado->setText(b->texto());
  QPalette p = BarraEstado->palette();
  p.setColor(QPalette::Window, b->color());
  BarraEstado->setPalette(p);
  AdvPanel2->setStyleSheet(QString("#AdvPanel2 { background: %1; }").arg(b->color().name()));
  // A fetch blocks the event loop right after this: paint now.
  BarraEstado->repaint();
}

void Tfprincipal::FormCreate() {
  primera_activacion = true;
  fdm->set_principal(this);
  fdm->modulo = "CAJA";
  fdm->modo_caja = true;
}

void Tfprincipal::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (primera_activacion) QTimer::singleShot(0, this, [this] { fdm->protegido([this] { FormActivate(); }); });
}

void Tfprincipal::FormActivate() {
  if (!primera_activacion) return;
  primera_activacion = false;
  separador = "/";
  Tfacceso acceso(this);
  connect(&acceso, &Tfacceso::revision_leida, this,
          [this](const QString& fecha) { LabRevision->setText("Rev: 2026/11/18 BD: " + fecha); });
  if (kv::dialogos().ejecutar(&acceso) != QDialog::Accepted) {
    terminar();
    return;
  }
  EUsuario->setText(fdm->nombre_usuario);
  ECompania->setText(fdm->configuracion("GENERAL", "GENERAL", "NOMBRE COMPANIA"));
  TPref->setText(prefijo_recibo);
  AdvPanel1->setStyleSheet(QString());
  if (!fdm->color_ventana.isEmpty()) {
    // The colour number is a Windows BGR value.
    bool ok = false;
    uint bgr = fdm->color_ventana.toUInt(&ok);
    if (!ok) throw std::runtime_error(QString("'%1' no es un color válido").arg(fdm->color_ventana).toStdString());
    QColor c(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    AdvPanel1->setStyleSheet(QString("#AdvPanel1 { background: %1; }").arg(c.name()));
  }
  QVariant pv = kv::valor_unico(fdm->Ketrova, "SELECT PTVT_ID FROM USUARIO WHERE USER_COD = ?", {usuario_acceso});
  QString punto = kv::texto_valor(pv).trimmed();
  if (!punto.isEmpty()) punto_venta = punto;
  if (QWidget* w = kv::crear_ventana("Tfrecicaja", this)) agregar_hija(w);
}

void Tfprincipal::agregar_hija(QWidget* ventana) {
  QMdiSubWindow* sub = mdi->addSubWindow(ventana);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  ventana->show();
  actualizar_menu_ventana();
  connect(sub, &QObject::destroyed, this,
          [this] { QTimer::singleShot(0, this, [this] { actualizar_menu_ventana(); }); });
}

void Tfprincipal::AdvGlowButton1Click() {
  if (QWidget* w = kv::crear_ventana("Tfrecicaja", this)) agregar_hija(w);
}

void Tfprincipal::AdvGlowButton2Click() { Cierre1Click(); }

void Tfprincipal::Cierre1Click() {
  if (!fdm->valide_acceso("CAJA", 112)) {
    kv::mostrar("Acceso no permitido. Comuníquese con el administrador del sistema.");
    return;
  }
  if (QWidget* w = kv::crear_ventana("Tfcuadcaja", this)) {
    if (auto* d = qobject_cast<QDialog*>(w)) {
      kv::dialogos().ejecutar(d);
      delete d;
    } else {
      agregar_hija(w);
    }
  }
}

void Tfprincipal::closeEvent(QCloseEvent* e) {
  if (!mdi->subWindowList().isEmpty()) {
    kv::mostrar("Cierre antes todas las ventanas abiertas.");
    e->ignore();
    return;
  }
  e->accept();
}

QString Tfprincipal::diraplicacion() { return fdm->diraplicacion(); }

QString Tfprincipal::ubicaciondb() {
  auto c = kv::leer_conexion(kv::ruta_instalacion(diraplicacion(), "conexion.cfg"));
  if (!c) {
    kv::mostrar("No se encontró el archivo de conexión con la base de datos.");
    return QString();
  }
  return *c;
}

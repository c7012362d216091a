#include "app/principal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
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
#include "data/dm.h"
#include "data/errores.h"
#include "data/ventanas.h"
#include "platform/archivos_cfg.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "ui/construir.h"

using namespace kv::ui;

Tfprincipal* fprincipal = nullptr;

// The MDI main window: the frame of every other window. It runs the log-in on its first activation, shows who is logged
// in, where and with which receipt prefix, carries the status bar, and refuses to close while a child window is open.
Tfprincipal::Tfprincipal(QWidget* parent) : QMainWindow(parent) {
  setObjectName("fprincipal");
  setWindowTitle("Ketrova Caja Mostrador 2026-2");
  if (!fprincipal) fprincipal = this;
  terminar = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };

  auto* central = new QWidget(this);
  mdi = new QMdiArea(central);
  // A child that closes hands the keys to the one used before it, which is the one on top: in the order of
  // creation the area would pick one from under the others (often the counter receipt).
  mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  const Opciones cabecera{.solo_lectura = true};
  construir(central,
            columna({panel(AdvPanel1, "AdvPanel1",
                           fila({formulario({{"Compañia:", campo(ECompania, "ECompania", cabecera)},
                                             {"Usuario:", campo(EUsuario, "EUsuario", cabecera)},
                                             {"Prefijo:", campo(TPref, "TPref", cabecera)}})
                                     .estirar(3),
                                 boton(AdvGlowButton1, "AdvGlowButton1", "Recibos"),
                                 boton(AdvGlowButton2, "AdvGlowButton2", "Cuadre caja"), estirar(),
                                 etiqueta(Image1, "Image1", "Ketrova", {.ancho = 120})})),
                     control(mdi, "mdi").estirar(1),
                     panel(AdvPanel2, "AdvPanel2",
                           fila({etiqueta(BarraEstado, "BarraEstado").estirar(1),
                                 etiqueta(LabRevision, "LabRevision", "Rev: 2026/11/18 BD: ", {.monto = true})},
                                2))},
                    0));
  static_cast<QBoxLayout*>(central->layout())->setSpacing(0);
  AdvPanel1->setFixedHeight(97);
  AdvPanel2->setFixedHeight(32);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setStyleSheet("font-size: 18pt; font-weight: bold; color: #1c4f8a;");
  BarraEstado->setFont(QFont("Tahoma"));
  // A notice of any length takes the bar as it is: its text never widens the main window.
  BarraEstado->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  BarraEstado->setMinimumWidth(1);
  BarraEstado->installEventFilter(this);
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
  // The windows inside go first, while this window is whole: each one closing activates another and updates the
  // Window menu, which the base class's destructor would run on members already destroyed.
  for (QMdiSubWindow* sub : mdi->subWindowList()) delete sub;
  disconnect(mdi, nullptr, this, nullptr);
  if (fdm) disconnect(fdm->barra(), nullptr, this, nullptr);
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
  // Entries this edition gives no command say so in the status bar, as a window not built yet does.
  auto sin_orden = [this](QMenu* menu, const QString& texto) {
    menu->addAction(texto, this, [texto] {
      if (fdm) fdm->mostrar_advertencia(kv::texto_opcion_no_disponible(texto));
    });
  };
  QMenu* articulos = mb->addMenu("A&rtículos");
  sin_orden(articulos, "&Nuevo Artículo");
  sin_orden(articulos, "&Buscar artículo");
  QMenu* clientes = mb->addMenu("&Clientes");
  sin_orden(clientes, "&Nuevo Cliente");
  sin_orden(clientes, "&Buscar cliente  ");
  QMenu* documentos = mb->addMenu("&Documentos");
  for (const char* t :
       {" &Remisiones    ", " &Pedidos          ", " &Devoluciones   ", " &Cotizaciones    ", "&Facturas"})
    sin_orden(documentos, t);
  // Alt+V belongs to "&Ventana".
  sin_orden(mb->addMenu("V&endedores"), "&Vendedores");
  QMenu* informes = mb->addMenu("&Informes");
  Cierre1 = informes->addAction("&Cierre", this, [this] { fdm->protegido([this] { Cierre1Click(); }); });
  Cierre1->setShortcut(QKeySequence("Ctrl+E"));
  // A text field takes Ctrl+E as "end of line" before the menu sees it: in this window the cash count wins.
  qApp->installEventFilter(this);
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
  for (const char* t : {"&Contenido", "&Buscar", "&Acerca de"}) sin_orden(ayuda, t);
}

void Tfprincipal::actualizar_menu_ventana() {
  bool hay = !mdi->subWindowList().isEmpty();
  for (auto* a : acciones_ventana_) a->setEnabled(hay);
}

// The bar's text cut to the bar: the whole of it in its tool tip, and, the first time a text does not fit, in the
// error log.
void Tfprincipal::cortar_barra(bool nuevo) {
  const QString texto = fdm ? fdm->barra()->texto() : QString();
  const QString visible =
      BarraEstado->fontMetrics().elidedText(texto, Qt::ElideRight, std::max(BarraEstado->contentsRect().width(), 1));
  BarraEstado->setText(visible);
  BarraEstado->setToolTip(texto);
  if (nuevo) texto_registrado_ = false;
  if (visible != texto && !texto_registrado_ && isVisible()) {
    texto_registrado_ = true;
    kv::anotar_error(texto);
  }
}

void Tfprincipal::pintar_barra() {
  kv::BarraEstado* b = fdm->barra();
  cortar_barra(true);
  BarraEstado->setStyleSheet(QString("#BarraEstado { background: %1; }").arg(b->color().name()));
  // The bottom panel shades from the idle colour to the window colour chosen for the company.
  QColor ventana = color_ventana();
  const QString reposo = kv::BarraEstado::kColorReposo.name();
  AdvPanel2->setStyleSheet(
      ventana.isValid()
          ? QString("#AdvPanel2 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }")
                .arg(reposo, ventana.name())
          : QString("#AdvPanel2 { background: %1; }").arg(reposo));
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
  // A colour that is not a number is reported; the log-in goes on to the receipt.
  fdm->protegido([this] {
    bool ok = false;
    fdm->color_ventana.toUInt(&ok);
    if (!fdm->color_ventana.isEmpty() && !ok)
      throw std::runtime_error(QString("El valor de \"COLOR VENTANA PRINCIPAL\" no es un número de color: %1")
                                   .arg(fdm->color_ventana)
                                   .toStdString());
  });
  pintar_barra();
  QVariant pv = kv::valor_unico(fdm->Ketrova, "SELECT PTVT_ID FROM USUARIO WHERE USER_COD = ?", {usuario_acceso});
  QString punto = kv::texto_valor(pv).trimmed();
  if (!punto.isEmpty()) punto_venta = punto;
  if (QWidget* w = kv::crear_ventana("Tfrecicaja", this)) agregar_hija(w);
}

QColor Tfprincipal::color_ventana() const {
  // The colour number is a Windows BGR value.
  bool ok = false;
  uint bgr = fdm->color_ventana.toUInt(&ok);
  if (fdm->color_ventana.isEmpty() || !ok) return {};
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void Tfprincipal::agregar_hija(QWidget* ventana) {
  QMdiSubWindow* sub = mdi->addSubWindow(ventana);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // Tab goes from the window's last control to its first: the frame around them is no stop where keys do nothing.
  sub->setFocusPolicy(Qt::ClickFocus);
  ventana->show();
  actualizar_menu_ventana();
  connect(sub, &QObject::destroyed, this, [this] {
    QTimer::singleShot(0, this, [this] {
      actualizar_menu_ventana();
      // With the last window gone the keys are the main window's: on "Recibos", which opens the next receipt.
      if (mdi->subWindowList().isEmpty() && isActiveWindow() && !QApplication::activeModalWidget())
        AdvGlowButton1->setFocus(Qt::OtherFocusReason);
    });
  });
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
  if (QWidget* w = kv::crear_ventana("Tfcuadcaja", this)) kv::ejecutar_modal(w);
}

bool Tfprincipal::eventFilter(QObject* o, QEvent* e) {
  if (o == BarraEstado && e->type() == QEvent::Resize) cortar_barra(false);
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w->window() == this && k->key() == Qt::Key_E &&
        (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
            Qt::ControlModifier) {
      // Not taken by the field: the shortcut runs.
      e->ignore();
      return true;
    }
  }
  return QMainWindow::eventFilter(o, e);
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

#include "ui/ventana.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "data/dm.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "printing/ventana_impresion.h"
#include "ui/grilla_edicion.h"

namespace kv {

// --- placement ---------------------------------------------------------------------------------------------

Colocacion Colocacion::centrada(int ancho, int alto, int a, int b) {
  Colocacion c;
  c.tipo = Tipo::Centrada;
  c.tamano = QSize(ancho, alto);
  c.margen_alto = a;
  c.margen_ancho = b;
  return c;
}

Colocacion Colocacion::escalonada(int a, int b) {
  Colocacion c;
  c.tipo = Tipo::Escalonada;
  c.margen_alto = a;
  c.margen_ancho = b;
  return c;
}

Colocacion Colocacion::catalogo(int a, int b, int izquierda) {
  Colocacion c;
  c.tipo = Tipo::Catalogo;
  c.margen_alto = a;
  c.margen_ancho = b;
  c.izquierda = izquierda;
  return c;
}

QRect Colocacion::geometria(QSize cliente, int hijas) const {
  switch (tipo) {
    case Tipo::Catalogo:
      return QRect(10 * hijas + izquierda, 8 * hijas, std::max(cliente.width() - margen_ancho, 200),
                   std::max(cliente.height() - margen_alto, 150));
    case Tipo::Centrada: {
      auto mitad = [](int v) { return int(std::ceil(v / 2.0)); };
      // A client area smaller than the window keeps the window's corner inside it.
      int arriba = std::max(mitad(cliente.height() - tamano.height() - margen_alto), 0);
      int izquierda = std::max(mitad(cliente.width() - tamano.width() - margen_ancho), 0);
      return QRect(QPoint(izquierda, arriba), tamano);
    }
    case Tipo::Escalonada: {
      int alto = cliente.height() - 8 * hijas - margen_alto;
      int ancho = cliente.width() - 6 * hijas - margen_ancho;
      return QRect(6 * hijas, 8 * hijas, std::max(ancho, 200), std::max(alto, 150));
    }
    case Tipo::Libre:
      break;
  }
  return {};
}

// --- focus after a modal window ---------------------------------------------------------------------------

namespace {

// Makes the frame its area's active child, when it still is one of the area's children: a frame whose window has
// closed has left the area's list, and what takes the keys then is the area's own choice.
bool activar_marco(QMdiSubWindow* m) {
  QMdiArea* a = m ? m->mdiArea() : nullptr;
  if (!a || m->isHidden() || !a->subWindowList().contains(m)) return false;
  if (a->activeSubWindow() != m) a->setActiveSubWindow(m);
  return true;
}

// The first control of a window that takes the keys by Tab.
QWidget* primer_control(QWidget* v) {
  for (QWidget* w = v->nextInFocusChain(); w && w != v; w = w->nextInFocusChain())
    if (v->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) return w;
  return nullptr;
}

// Gives the keys back to the window a modal window was opened from once it closes (a print, its options, a
// message, a search run modally): left to the window system the keyboard may stay with the window that went
// away, and keys go nowhere until a click. One watcher serves every dialog of the program.
class RetornoFoco : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
    auto* dialogo = qobject_cast<QDialog*>(o);
    if (!dialogo || !dialogo->isWindow()) return false;
    if (e->type() == QEvent::Show)
      mostrado(dialogo);
    else
      ocultado(dialogo);
    return false;
  }

 private:
  struct Origen {
    QPointer<QWidget> ventana;  // the window that had the keys
    QPointer<QWidget> foco;     // the control that had them
  };

  void mostrado(QDialog* dialogo) {
    if (origenes_.contains(dialogo)) return;
    Origen o;
    QWidget* activa = QApplication::activeWindow();
    if (activa && activa != dialogo && activa->isVisible()) {
      o.ventana = activa;
      o.foco = QApplication::focusWidget();
    } else if (dialogo->parentWidget() && dialogo->parentWidget()->window()->isVisible()) {
      o.ventana = dialogo->parentWidget()->window();
    } else {
      // Opened while the keys were on their way back from another dialog: they go on to where that one sent them.
      o.ventana = devuelta_;
    }
    if (!o.ventana) return;
    origenes_.insert(dialogo, o);
    connect(dialogo, &QObject::destroyed, this, [this, dialogo] { origenes_.remove(dialogo); });
  }

  void ocultado(QDialog* dialogo) {
    const Origen o = origenes_.take(dialogo);
    QWidget* ventana = o.ventana;
    if (!ventana || !ventana->isVisible() || ventana == dialogo) return;
    // Another window that took the keys meanwhile keeps them.
    QWidget* activa = QApplication::activeWindow();
    if (activa && activa != dialogo && activa != ventana && activa->isVisible()) return;
    devuelta_ = ventana;
    // After the code that ran the dialog has taken its answer (a picker puts the chosen value in the cell being
    // edited and gives it the keys): only keys that went nowhere are given back.
    QPointer<QWidget> antes = o.foco;
    QPointer<QWidget> destino = ventana;
    QTimer::singleShot(0, ventana, [destino, antes] {
      QWidget* ventana = destino;
      if (!ventana || !ventana->isVisible()) return;
      // Where the keys belong: the MDI child that had them (a control of the main window itself, such as its
      // buttons, is not that window's), else the window.
      QWidget* hogar = ventana;
      if (antes && antes->window() == ventana)
        for (QWidget* p = antes; p && p != ventana; p = p->parentWidget())
          if (qobject_cast<QMdiSubWindow*>(p)) hogar = p;
      // The child that had the keys has closed meanwhile, or another one became the current child (a window the
      // dialog's answer opened, the one a closed window handed over to): the area's current child keeps them.
      if (auto* sub = qobject_cast<QMdiSubWindow*>(hogar); sub && sub->mdiArea()) {
        QMdiSubWindow* actual = sub->mdiArea()->currentSubWindow();
        const bool sigue = !sub->isHidden() && sub->mdiArea()->subWindowList().contains(sub);
        if (!sigue || (actual && actual != sub)) hogar = actual ? static_cast<QWidget*>(actual) : ventana;
      }
      const auto en_hogar = [hogar](QWidget* w) {
        return w && w->isVisible() && w->isEnabled() && (w == hogar || hogar->isAncestorOf(w));
      };
      QWidget* actual = QApplication::focusWidget();
      if (en_hogar(actual)) return;
      QWidget* activa = QApplication::activeWindow();
      if (activa && activa != ventana && activa->isVisible() && !qobject_cast<QDialog*>(activa)) return;
      auto* sub = qobject_cast<QMdiSubWindow*>(hogar);
      if (sub) activar_marco(sub);
      // The control the window means to have the focus, else the one that had it, else the child's own.
      QWidget* foco = ventana->focusWidget();
      if (!en_hogar(foco)) foco = antes;
      if (!en_hogar(foco) && sub && sub->widget()) foco = sub->widget()->focusWidget();
      if (!en_hogar(foco) && sub && sub->widget()) foco = primer_control(sub->widget());
      if (en_hogar(foco)) foco->setFocus();
      ventana->activateWindow();
    });
  }

  QHash<QDialog*, Origen> origenes_;
  QPointer<QWidget> devuelta_;
};

// Alt with a letter is a control's mnemonic or nothing: in a text field a letter no control names types nothing
// (left alone, the field would take it as typed text).
class AltSinTexto : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers m = k->modifiers();
    if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier)) || k->text().isEmpty() ||
        !k->text().at(0).isPrint())
      return false;
    auto* w = qobject_cast<QWidget*>(o);
    return w && (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                 qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QComboBox*>(w));
  }
};

// The window layer's program-wide watchers, installed once by the first window or dialog made.
void instalar_vigilantes() {
  static bool instalados = false;
  if (instalados) return;
  instalados = true;
  qApp->installEventFilter(new RetornoFoco(qApp));
  qApp->installEventFilter(new AltSinTexto(qApp));
}

// The active window keeps the keys even when the control that had them went away (hidden or freed): its own
// focus control, else its first one, takes them.
void asegurar_foco(Ventana* v) {
  QWidget* f = QApplication::focusWidget();
  if (f && (f == v || v->isAncestorOf(f) || f->window() != v->window())) return;
  if (QMdiSubWindow* m = v->marco(); m && m->mdiArea() && m->mdiArea()->activeSubWindow() != m) return;
  if (!v->window()->isActiveWindow()) return;
  QWidget* objetivo = v->focusWidget();
  if (!objetivo || !objetivo->isVisible() || !objetivo->isEnabled()) objetivo = primer_control(v);
  if (objetivo) objetivo->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace

// --- shared set-up -----------------------------------------------------------------------------------------

void proteger(const std::function<void()>& accion) {
  if (fdm)
    fdm->protegido(accion);
  else
    accion();
}

void al_pulsar(QAbstractButton* boton, const std::function<void()>& accion) {
  QObject::connect(boton, &QAbstractButton::clicked, boton, [boton, accion] {
    // A print window's button is a print command, as its keys are.
    std::optional<impresion::CorridaImpresion> corrida;
    if (qobject_cast<impresion::VentanaImpresion*>(boton->window())) corrida.emplace();
    proteger(accion);
  });
}

bool boton_disponible(const QAbstractButton* boton) { return !boton->isHidden() && boton->isEnabled(); }

void tecla_de_boton(TablaTeclas* teclas, int tecla, QAbstractButton* boton, const std::function<void()>& accion) {
  teclas->agregar(tecla, [boton, accion] {
    if (boton_disponible(boton)) accion();
  });
  al_pulsar(boton, accion);
}

void preparar_teclas(TablaTeclas* teclas) {
  teclas->ejecutor = [](const std::function<void()>& accion) { proteger(accion); };
  teclas->enter_como_tab = es_campo_edicion;
}

void instalar_duracion_busquedas() {
  QApplication::setKeyboardInputInterval(fdm && fdm->duracion_busquedas > 0 ? fdm->duracion_busquedas : 400);
}

void pintar_panel(QWidget* panel) {
  if (!fdm || fdm->color_ventana.isEmpty()) return;
  bool ok = false;
  uint bgr = fdm->color_ventana.toUInt(&ok);
  if (!ok) return;
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
  panel->setPalette(p);
  panel->setAutoFillBackground(true);
}

bool ejecutar_selector(const QString& clase, QWidget* dueno, const QStringList& ocultos) {
  fdm->modo_seleccion = true;
  QWidget* w = crear_ventana(clase, dueno);
  // The flag belongs to this opening only, whether or not the picker took it.
  fdm->modo_seleccion = false;
  if (!w) return false;
  for (const QString& nombre : ocultos)
    if (auto* b = w->findChild<QWidget*>(nombre)) b->hide();
  return ejecutar_modal(w) == QDialog::Accepted;
}

// --- ordinary windows --------------------------------------------------------------------------------------

namespace {

// The frame's geometry by the window's own formula, and whether the window grew past it for its contents.
const char* const kColocado = "kv_colocado";
const char* const kAgrandada = "kv_agrandada";

// The contents of a window whose layout has moved into a scroll area (desplazar_contenido), or the window itself.
QWidget* contenido_de(QWidget* w) {
  if (auto* a = w->findChild<QScrollArea*>("Desplazamiento", Qt::FindDirectChildrenOnly); a && a->widget())
    return a->widget();
  return w;
}

// A window whose contents the room it has cannot hold whole scrolls them: its layout, with every control it holds,
// moves into a scroll area that fills the window. Controls laid over the window by hand (panels shown on top) stay
// where they were, above it.
void desplazar_contenido(QWidget* w) {
  if (contenido_de(w) != w || !w->layout()) return;
  auto* area = new QScrollArea(w);
  area->setObjectName("Desplazamiento");
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setFocusPolicy(Qt::NoFocus);
  auto* contenido = new QWidget;
  contenido->setObjectName("Contenido");
  // Reading order is Tab order: the controls keep the order they had among themselves.
  QList<QWidget*> orden;
  for (QWidget* f = w->nextInFocusChain(); f && f != w; f = f->nextInFocusChain())
    if (w->isAncestorOf(f) && (f->focusPolicy() & Qt::TabFocus)) orden << f;
  contenido->setLayout(w->layout());
  area->setWidget(contenido);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(area);
  area->lower();
  for (int i = 1; i < orden.size(); ++i) QWidget::setTabOrder(orden[i - 1], orden[i]);
  // A control that takes the focus is scrolled into sight.
  QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* ahora) {
    if (ahora && area->widget() && area->widget()->isAncestorOf(ahora)) area->ensureWidgetVisible(ahora, 8, 8);
  });
}

// The room the contents need, with the scroll area's bars once they scroll.
QSize necesita_contenido(QWidget* w) {
  QWidget* c = contenido_de(w);
  if (!c->layout()) return {};
  return c->layout()->totalMinimumSize();
}

// The size of a window placed at 'colocado' in a client area: as large as its contents need, inside the area; contents
// the area cannot hold scroll inside the window, which then takes the whole area in the direction they need. 'borde'
// is what its frame adds around it.
QSize tamano_en(QWidget* w, QSize borde, QSize colocado, QSize cliente) {
  QSize necesita = necesita_contenido(w) + borde;
  if (necesita.height() > cliente.height() || necesita.width() > cliente.width()) {
    desplazar_contenido(w);
    const int barra = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (necesita.height() > cliente.height()) necesita.rwidth() += barra;
    if (necesita.width() > cliente.width()) necesita.rheight() += barra;
  }
  return colocado.expandedTo(necesita).boundedTo(cliente.expandedTo(colocado));
}

// A window never squeezes its fields below their height: it grows, inside the main window's client area, as far as
// its contents need, and goes back to its placed geometry once they fit there again. Contents the client area
// cannot hold scroll inside the window, which then takes the whole area in the direction they need.
void ajustar_al_contenido(QWidget* w) {
  auto* m = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  const QRect colocado = w->property(kColocado).toRect();
  if (!m || !m->mdiArea() || !w->layout() || !colocado.isValid()) return;
  const QSize cliente = m->mdiArea()->viewport()->size();
  const QSize objetivo = tamano_en(w, m->size() - w->size(), colocado.size(), cliente);
  if (objetivo == colocado.size()) {
    if (w->property(kAgrandada).toBool()) m->setGeometry(colocado);
    w->setProperty(kAgrandada, false);
    return;
  }
  if (objetivo == m->size()) return;
  QRect g(m->pos(), objetivo);
  if (g.right() >= cliente.width()) g.moveLeft(std::max(cliente.width() - g.width(), 0));
  if (g.bottom() >= cliente.height()) g.moveTop(std::max(cliente.height() - g.height(), 0));
  m->setGeometry(g);
  w->setProperty(kAgrandada, true);
}

}  // namespace

Ventana::Ventana(QWidget* padre, ModificadoresTeclas regla) : QWidget(padre) {
  instalar_vigilantes();
  setAttribute(Qt::WA_DeleteOnClose);
  for (QWidget* p = padre; p; p = p->parentWidget())
    if (auto* v = qobject_cast<Ventana*>(p)) {
      abridora_ = v;
      break;
    }
  teclas = new TablaTeclas(this, regla);
  preparar_teclas(teclas);
  teclas->ejecutor = [this](const std::function<void()>& accion) {
    // A value typed into a grid cell belongs to the line before any key acts on the document.
    // A text the cell refuses stays there to be mended, and the key does nothing.
    for (GrillaEdicion* g : findChildren<GrillaEdicion*>())
      if (!g->terminar_edicion()) return;
    proteger(accion);
  };
}

Ventana::~Ventana() { callar_hijos(this); }

QMdiSubWindow* Ventana::marco() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

bool Ventana::abrir_hija(const QString& clase) {
  QWidget* w = crear_ventana(clase, this);
  if (!w) return false;
  // A modal run has ended by now: this window is the active one again.
  if (mostrar_hija(w)) activacion();
  return true;
}

bool Ventana::abrir_eleccion(const QString& clase, std::function<void()> al_volver) {
  QWidget* w = crear_ventana(clase, this);
  if (!w) return false;
  al_volver_ = std::move(al_volver);
  if (!dentro_de_modal(this)) {
    // Queued: the search has finished closing (and its frame is gone) before this window takes over.
    if (auto* v = qobject_cast<Ventana*>(w))
      connect(v, &Ventana::cerrada, this, &Ventana::volver, Qt::QueuedConnection);
    else
      connect(w, &QObject::destroyed, this, &Ventana::volver, Qt::QueuedConnection);
  }
  if (mostrar_hija(w)) activacion();
  return true;
}

void Ventana::volver() {
  // A window that closed meanwhile takes no choice and no keys.
  if (cerrada_) return;
  if (QMdiSubWindow* m = marco(); m && m->mdiArea()) {
    activar_marco(m);
  } else if (isWindow()) {
    activateWindow();
  }
  // Whatever the window system made of the activation, the choice belongs to this window.
  entregar_eleccion();
}

void Ventana::entregar_eleccion() {
  if (!al_volver_) return;
  auto f = std::move(al_volver_);
  al_volver_ = nullptr;
  proteger(f);
}

void Ventana::activacion() {
  proteger([this] { FormActivate(); });
  entregar_eleccion();
  // After the frame has given back the control it remembers: only keys that went nowhere are placed.
  QTimer::singleShot(0, this, [this] { asegurar_foco(this); });
}

void Ventana::cerrar_con(int resultado) {
  fijar_resultado_modal(this, resultado);
  cerrar();
}

void Ventana::cerrar() {
  if (QMdiSubWindow* m = marco())
    m->close();
  else
    close();
}

bool Ventana::event(QEvent* e) {
  // An MDI child learns of its activation from its frame (see showEvent); a window of its own from the
  // window system.
  if (e->type() == QEvent::WindowActivate && isWindow()) activacion();
  if (e->type() == QEvent::LayoutRequest) {
    // The layout has taken the new contents by now (a panel shown or hidden).
    const bool r = QWidget::event(e);
    if (colocada_ && colocacion.tipo != Colocacion::Tipo::Libre) ajustar_al_contenido(this);
    return r;
  }
  return QWidget::event(e);
}

void Ventana::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (colocada_) return;
  colocada_ = true;
  QMdiSubWindow* m = marco();
  // In a modal run the window is active from its first showing, as a new MDI child is; later activations of its
  // dialog (back from a message box) are not the window's: only a window it opened coming back is.
  if (!m && en_marco_modal(this)) {
    colocar_en_marco_modal();
    activacion();
  }
  if (!m) return;
  connect(m, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
    if ((ahora & Qt::WindowActive) && !(antes & Qt::WindowActive)) activacion();
  });
  colocar();
  // The frame may have become active before the window was first shown: that activation counts too.
  if (m->windowState() & Qt::WindowActive) activacion();
}

namespace {

// The main window's client area, where every window is placed, modal ones included.
QMdiArea* area_principal() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* a = w->isVisible() && !qobject_cast<QDialog*>(w) ? w->findChild<QMdiArea*>() : nullptr) return a;
  return nullptr;
}

}  // namespace

void Ventana::colocar_en_marco_modal() {
  // The dialog a modal run made around the window takes the window's placement, as its MDI frame would.
  QWidget* dialogo = window();
  QMdiArea* area = area_principal();
  if (colocacion.tipo == Colocacion::Tipo::Libre) {
    if (testAttribute(Qt::WA_Resized)) dialogo->resize(size().expandedTo(dialogo->minimumSizeHint()));
    return;
  }
  const QSize cliente = area ? area->viewport()->size() : screen()->availableSize();
  const QRect g = colocacion.geometria(cliente, 0);
  // Contents the client area cannot hold scroll inside the window, as an MDI child's do.
  const QSize objetivo = tamano_en(this, dialogo->size() - size(), g.size(), cliente);
  // The dialog's layout had made the whole contents its least size; once they scroll, the scroll area's is.
  if (dialogo->layout()) dialogo->layout()->activate();
  dialogo->resize(objetivo);
  if (!area) return;
  QRect r(g.topLeft(), objetivo);
  if (r.right() >= cliente.width()) r.moveLeft(std::max(cliente.width() - r.width(), 0));
  if (r.bottom() >= cliente.height()) r.moveTop(std::max(cliente.height() - r.height(), 0));
  dialogo->move(area->viewport()->mapToGlobal(r.topLeft()));
}

void Ventana::colocar() {
  QMdiSubWindow* m = marco();
  if (!m || !m->mdiArea()) return;
  QMdiArea* area = m->mdiArea();
  if (colocacion.tipo == Colocacion::Tipo::Libre) {
    // The frame took the window's size hint: a window that gave itself a size keeps it, inside the client area.
    if (!testAttribute(Qt::WA_Resized)) return;
    const QSize cliente = area->viewport()->size();
    const QSize borde = m->size() - size();
    const QSize objetivo = (size() + borde).expandedTo(m->minimumSizeHint()).boundedTo(cliente);
    QRect g(m->pos(), objetivo);
    if (g.right() >= cliente.width()) g.moveLeft(std::max(cliente.width() - g.width(), 0));
    if (g.bottom() >= cliente.height()) g.moveTop(std::max(cliente.height() - g.height(), 0));
    m->setGeometry(g);
    return;
  }
  int hijas = 0;
  for (QMdiSubWindow* s : area->subWindowList())
    if (s != m) ++hijas;
  const QRect g = colocacion.geometria(area->viewport()->size(), hijas);
  setProperty(kColocado, g);
  m->setGeometry(g);
  ajustar_al_contenido(this);
}

void Ventana::closeEvent(QCloseEvent* e) {
  if (cerrada_) {
    e->accept();
    return;
  }
  bool cerrar_si = true;
  proteger([&] { cerrar_si = FormCloseQuery(); });
  if (!cerrar_si) {
    e->ignore();
    return;
  }
  proteger([this] { FormClose(); });
  e->accept();
  cerrada_ = true;
  emit cerrada();
  devolver_foco();
  // The frame goes with the window: an empty frame would keep the main window from closing.
  if (QMdiSubWindow* m = marco()) m->close();
}

void Ventana::devolver_foco() {
  // Left to itself the MDI area would activate the next child in its own order (often the counter, whose keys
  // then act on another document): the opener is made active while this one still is, so nothing else is.
  // The current child is the one that had the keys, also while a dialog has them (the main window is then not the
  // active one, and the area has no active child).
  Ventana* a = abridora_;
  if (!a || a->cerrada_) return;
  QMdiSubWindow* m = marco();
  const bool activa = m && m->mdiArea() ? m->mdiArea()->currentSubWindow() == m : isActiveWindow();
  if (!activa) return;
  if (QMdiSubWindow* ma = a->marco(); ma && ma->mdiArea()) {
    if (!m || m->mdiArea() != ma->mdiArea()) ma->window()->activateWindow();
    activar_marco(ma);
  } else {
    a->window()->activateWindow();
  }
}

// --- modal windows -----------------------------------------------------------------------------------------

Dialogo::Dialogo(QWidget* padre, ModificadoresTeclas regla) : QDialog(padre) {
  instalar_vigilantes();
  teclas = new TablaTeclas(this, regla);
  preparar_teclas(teclas);
}

Dialogo::~Dialogo() { callar_hijos(this); }

}  // namespace kv

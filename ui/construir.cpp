#include "ui/construir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "ui/campo_fecha.h"

namespace kv::ui {

namespace {

// Puts a node into a box layout.
void poner(QBoxLayout* caja, QWidget* padre, const Nodo& n) {
  if (n.widget) {
    caja->addWidget(n.widget(padre), n.estiramiento_);
  } else if (n.capa) {
    caja->addLayout(n.capa(padre), n.estiramiento_);
  } else if (n.espacio >= 0) {
    caja->addSpacing(n.espacio);
  } else {
    caja->addStretch(std::max(n.estiramiento_, 1));
  }
}

Nodo caja(std::initializer_list<Nodo> hijos, int margen, bool vertical) {
  Nodo n;
  std::vector<Nodo> h(hijos);
  n.capa = [h, margen, vertical](QWidget* padre) -> QLayout* {
    QBoxLayout* l = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
    if (margen >= 0) l->setContentsMargins(margen, margen, margen, margen);
    for (const Nodo& c : h) poner(l, padre, c);
    return l;
  };
  return n;
}

template <typename W>
Nodo hacer(W*& destino, const QString& nombre, const Opciones& o, std::function<void(W*)> ajustar) {
  Nodo n;
  W** d = &destino;
  n.widget = [d, nombre, o, ajustar](QWidget* padre) -> QWidget* {
    auto* w = new W(padre);
    w->setObjectName(nombre);
    *d = w;
    if (ajustar) ajustar(w);
    aplicar(w, o);
    return w;
  };
  return n;
}

void solo_lectura(QLineEdit* e) {
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  // A line edit scrolls to its cursor, which setText leaves at the end: a long name would lose its start. The
  // cursor goes back to the start after each new text (not while the user selects in it).
  auto nuevo = std::make_shared<bool>(false);
  QObject::connect(e, &QLineEdit::textChanged, e, [e, nuevo](const QString& t) {
    *nuevo = true;
    e->setCursorPosition(0);
    e->setToolTip(t);
  });
  QObject::connect(e, &QLineEdit::cursorPositionChanged, e, [e, nuevo](int, int ahora) {
    if (!*nuevo) return;
    *nuevo = false;
    if (ahora != 0) e->setCursorPosition(0);
  });
}

// The letter a text's single "&" marks; nothing when it has none ("&&" is a literal "&").
QChar mnemonico(const QString& texto) {
  for (int i = 0; i + 1 < texto.size(); ++i) {
    if (texto[i] != '&') continue;
    if (texto[i + 1] == '&') {
      ++i;
      continue;
    }
    return texto[i + 1].toLower();
  }
  return {};
}

// A control never narrower than what it shows, as far as kAnchoLectura: one of a width of its own widens to it,
// one the layout sizes takes it as its least width. It never narrows again: the window keeps its place as rows go by.
void ensanchar(QWidget* w, int necesita) {
  necesita = std::min(necesita, kAnchoLectura);
  if (w->minimumWidth() == w->maximumWidth() && w->maximumWidth() < QWIDGETSIZE_MAX) {
    if (necesita > w->width() && necesita > w->minimumWidth()) w->setFixedWidth(necesita);
  } else if (necesita > w->minimumWidth()) {
    w->setMinimumWidth(necesita);
  }
}

// The width a line edit needs to show the text whole: the text, its frame, its inner margins and a little air.
int ancho_para(const QLineEdit* e, const QString& t) {
  const QMargins m = e->textMargins();
  return e->fontMetrics().horizontalAdvance(t) + 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8 +
         m.left() + m.right();
}

}  // namespace

void aplicar(QWidget* w, const Opciones& o) {
  if (o.ancho > 0) w->setFixedWidth(o.ancho);
  if (o.alto > 0) w->setFixedHeight(o.alto);
  if (o.oculto) w->hide();
  if (o.sin_foco) w->setFocusPolicy(Qt::NoFocus);
  if (o.junto_campo) w->setFocusPolicy(Qt::TabFocus);
  if (o.puntos != 0 || o.negrita) {
    QFont f = w->font();
    if (o.puntos != 0) f.setPointSize(f.pointSize() + o.puntos);
    if (o.negrita) f.setBold(true);
    w->setFont(f);
  }
}

Nodo columna(std::initializer_list<Nodo> hijos, int margen) { return caja(hijos, margen, true); }
Nodo fila(std::initializer_list<Nodo> hijos, int margen) { return caja(hijos, margen, false); }

Nodo rejilla(std::initializer_list<std::initializer_list<Nodo>> filas) {
  std::vector<std::vector<Nodo>> f;
  for (const auto& r : filas) f.emplace_back(r);
  return rejilla(std::move(f));
}

Nodo rejilla(std::vector<std::vector<Nodo>> f) {
  Nodo n;
  n.capa = [f](QWidget* padre) -> QLayout* {
    auto* g = new QGridLayout;
    for (int r = 0; r < int(f.size()); ++r)
      for (int c = 0; c < int(f[r].size()); ++c) {
        const Nodo& x = f[r][c];
        if (x.widget)
          g->addWidget(x.widget(padre), r, c);
        else if (x.capa)
          g->addLayout(x.capa(padre), r, c);
        if (x.estiramiento_ > 0) g->setColumnStretch(c, x.estiramiento_);
      }
    return g;
  };
  return n;
}

Nodo formulario(std::initializer_list<std::pair<QString, Nodo>> filas) {
  std::vector<std::pair<QString, Nodo>> f(filas);
  Nodo n;
  n.capa = [f](QWidget* padre) -> QLayout* {
    auto* l = new QFormLayout;
    for (const auto& [titulo, x] : f) {
      auto* rotulo = new QLabel(titulo, padre);
      if (x.widget) {
        QWidget* w = x.widget(padre);
        rotulo->setBuddy(w);
        l->addRow(rotulo, w);
      } else if (x.capa) {
        l->addRow(rotulo, x.capa(padre));
      }
    }
    return l;
  };
  return n;
}

Nodo estirar() { return Nodo{}; }

Nodo espacio(int pixeles) {
  Nodo n;
  n.espacio = pixeles;
  return n;
}

Nodo nada() {
  Nodo n;
  n.espacio = 0;
  return n;
}

Nodo panel(QFrame*& destino, const QString& nombre, Nodo contenido) {
  Nodo n;
  QFrame** d = &destino;
  n.widget = [d, nombre, contenido](QWidget* padre) -> QWidget* {
    auto* f = new QFrame(padre);
    f->setObjectName(nombre);
    *d = f;
    construir_capa(f, contenido);
    return f;
  };
  return n;
}

Nodo panel(const QString& nombre, Nodo contenido) {
  Nodo n;
  n.widget = [nombre, contenido](QWidget* padre) -> QWidget* {
    auto* f = new QFrame(padre);
    f->setObjectName(nombre);
    construir_capa(f, contenido);
    return f;
  };
  return n;
}

Nodo grupo(QGroupBox*& destino, const QString& nombre, const QString& titulo, Nodo contenido) {
  Nodo n;
  QGroupBox** d = &destino;
  n.widget = [d, nombre, titulo, contenido](QWidget* padre) -> QWidget* {
    auto* g = new QGroupBox(titulo, padre);
    g->setObjectName(nombre);
    *d = g;
    construir_capa(g, contenido);
    return g;
  };
  return n;
}

Nodo etiqueta(const QString& texto, Opciones o) {
  Nodo n;
  n.widget = [texto, o](QWidget* padre) -> QWidget* {
    auto* l = new QLabel(texto, padre);
    if (o.monto) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    aplicar(l, o);
    return l;
  };
  return n;
}

Nodo etiqueta(QLabel*& destino, const QString& nombre, const QString& texto, Opciones o) {
  return hacer<QLabel>(destino, nombre, o, [texto, o](QLabel* l) {
    l->setText(texto);
    if (o.monto) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  });
}

Nodo campo(QLineEdit*& destino, const QString& nombre, Opciones o) {
  return hacer<QLineEdit>(destino, nombre, o, [o](QLineEdit* e) {
    if (o.largo > 0) e->setMaxLength(o.largo);
    if (o.monto) e->setAlignment(Qt::AlignRight);
    if (o.clave) e->setEchoMode(QLineEdit::Password);
    if (o.solo_lectura || o.codigo) solo_lectura(e);
    if (o.codigo) {
      e->setFocusPolicy(Qt::ClickFocus);
    } else if (!o.clave) {
      // What is shown is read whole: a field only shown cannot be scrolled, and a stored text shown in a field the
      // user may change reads whole until the user types in it.
      QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
        if (e->isReadOnly() || !e->hasFocus()) ensanchar(e, ancho_para(e, t));
      });
    }
  });
}

Nodo lista(QComboBox*& destino, const QString& nombre, Opciones o) {
  return hacer<QComboBox>(destino, nombre, o, [o](QComboBox* c) {
    if (o.solo_lectura) c->setEnabled(false);
    // A closed list shows its choice whole.
    QObject::connect(c, &QComboBox::currentTextChanged, c, [c](const QString& t) {
      if (c->isEditable() || t.isEmpty()) return;
      QStyleOptionComboBox op;
      op.initFrom(c);
      op.currentText = t;
      const QSize texto(c->fontMetrics().horizontalAdvance(t) + 4, c->fontMetrics().height());
      ensanchar(c, c->style()->sizeFromContents(QStyle::CT_ComboBox, &op, texto, c).width());
    });
  });
}

Nodo fecha(QDateEdit*& destino, const QString& nombre, Opciones o) {
  Nodo n;
  QDateEdit** d = &destino;
  n.widget = [d, nombre, o](QWidget* padre) -> QWidget* {
    auto* f = new CampoFecha(padre);
    f->setObjectName(nombre);
    *d = f;
    f->setCalendarPopup(true);
    f->setReadOnly(o.solo_lectura);
    aplicar(f, o);
    return f;
  };
  return n;
}

Nodo boton(QPushButton*& destino, const QString& nombre, const QString& texto, Opciones o) {
  return hacer<QPushButton>(destino, nombre, o, [texto](QPushButton* b) {
    b->setText(texto);
    // Enter belongs to the fields (it moves on as Tab), never to a default button.
    b->setAutoDefault(false);
  });
}

Nodo boton(QToolButton*& destino, const QString& nombre, const QString& texto, Opciones o) {
  return hacer<QToolButton>(destino, nombre, o, [texto](QToolButton* b) { b->setText(texto); });
}

Nodo casilla(QCheckBox*& destino, const QString& nombre, const QString& texto, Opciones o) {
  return hacer<QCheckBox>(destino, nombre, o, [texto, o](QCheckBox* c) {
    c->setText(texto);
    c->setChecked(o.marcada);
  });
}

Nodo opcion(QRadioButton*& destino, const QString& nombre, const QString& texto, Opciones o) {
  return hacer<QRadioButton>(destino, nombre, o, [texto, o](QRadioButton* r) {
    r->setText(texto);
    r->setChecked(o.marcada);
  });
}

namespace {

// A control the window made before its tree stands first in the focus chain; the tree's own controls join the
// chain as they are made, in reading order. Placed, it moves (with what it holds) after the last control made,
// so that Tab follows the layout there too. It is taken out of the window and put back, which puts it and what it
// holds at the end of the chain in their own order: QWidget::setTabOrder leaves a scroll area (a grid) where it
// was when its viewport names it as focus proxy.
void en_orden_de_lectura(QWidget* w) {
  QWidget* padre = w->parentWidget();
  if (!padre || w->isVisible()) return;
  const Qt::WindowFlags banderas = w->windowFlags();
  w->setParent(nullptr);
  w->setParent(padre, banderas);
}

}  // namespace

Nodo control(QWidget* w, const QString& nombre) {
  Nodo n;
  n.widget = [w, nombre](QWidget* padre) -> QWidget* {
    if (!nombre.isEmpty()) w->setObjectName(nombre);
    if (w->parentWidget() != padre) w->setParent(padre);
    en_orden_de_lectura(w);
    return w;
  };
  return n;
}

QLayout* construir_capa(QWidget* padre, const Nodo& raiz) {
  QLayout* l = nullptr;
  if (raiz.capa) {
    l = raiz.capa(padre);
  } else {
    auto* v = new QVBoxLayout;
    poner(v, padre, raiz);
    l = v;
  }
  padre->setLayout(l);
  return l;
}

void construir(QWidget* ventana, const Nodo& raiz) { construir_capa(ventana, raiz); }

QLineEdit* campo_solo_lectura(QWidget* padre, const QString& nombre) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  solo_lectura(e);
  return e;
}

QString rotulo_de(const QWidget* c) {
  auto limpio = [](QString t) {
    t.replace("&&", QChar(1)).remove('&').replace(QChar(1), '&');
    t = t.trimmed();
    if (t.endsWith(':')) t.chop(1);
    return t.trimmed();
  };
  if (const QWidget* v = c->window())
    for (const QLabel* l : v->findChildren<QLabel*>())
      if (l->buddy() == c && !limpio(l->text()).isEmpty()) return limpio(l->text());
  if (const QWidget* padre = c->parentWidget()) {
    const QRect r = c->geometry();
    const QLabel* junto = nullptr;
    for (const QLabel* l : padre->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      const QRect g = l->geometry();
      if (g.right() > r.left() || g.bottom() < r.top() || g.top() > r.bottom() || limpio(l->text()).isEmpty()) continue;
      if (!junto || g.right() > junto->geometry().right()) junto = l;
    }
    if (junto) return limpio(junto->text());
  }
  return {};
}

void enfocar(QWidget* c) {
  if (!c) return;
  for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
    if (auto* t = qobject_cast<QTabWidget*>(p))
      for (int i = 0; i < t->count(); ++i)
        if (t->widget(i) == c || t->widget(i)->isAncestorOf(c)) t->setCurrentIndex(i);
  c->setFocus(Qt::OtherFocusReason);
}

std::vector<std::pair<QChar, QStringList>> mnemonicos_repetidos(QWidget* ventana) {
  QMap<QChar, QStringList> usos;
  for (QWidget* w : ventana->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(ventana) || !w->isEnabled()) continue;
    QString texto;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      texto = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
      texto = l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable())
      texto = g->title();
    QChar c = mnemonico(texto);
    if (!c.isNull()) usos[c] << texto;
  }
  std::vector<std::pair<QChar, QStringList>> r;
  for (auto it = usos.cbegin(); it != usos.cend(); ++it)
    if (it.value().size() > 1) r.emplace_back(it.key(), it.value());
  return r;
}

}  // namespace kv::ui
